// KIV's event wait, its key services and the clock of the process. Until the
// event loop is built the wait finds no input. The process clock is the window
// system's, so a test or an input script that moves it moves the runtime's
// lock retries with it.
#include "runtime/display_ops.h"
#include "runtime/runtime_clock.h"
#include "win32/kernel.h"

namespace kiv {

namespace {
struct WindowSystemClock final : RuntimeClock {
    // The headless window system's Sleep only moves its clock; the real wait
    // keeps a retry against another process from spinning.
    void SleepSeconds(int seconds) override {
        if (seconds <= 0) return;
        Sleep(static_cast<DWORD>(seconds) * 1000);
        SystemClock().SleepSeconds(seconds);
    }
    uint64_t NowMilliseconds() override { return GetTickCount(); }
};
WindowSystemClock windowSystemClock;
}  // namespace

RuntimeClock& ProcessClock() { return windowSystemClock; }

// TIMEOUT-EVENT: a converse ends as a check for a key that found none.
int16_t WaitForEvent() { return -1; }
uint8_t AltKeyToLetter(int16_t) { return 0; }
int SetTypeAheadKeys(const uint8_t*, int) { return 0; }

}  // namespace kiv
