/*
 * Gives the process its time source: SetClock puts a caller's clock in front, and Clock falls back
 * to ProcessClock while none is installed. An installed clock is only pointed to, so it must
 * outlive its use.
 */
#include "runtime/runtime_clock.h"

#include <cerrno>
#include <ctime>

#include "runtime/display_ops.h"

namespace kiv {
namespace {

struct RealTimeClock final : RuntimeClock {
    void SleepSeconds(int seconds) override {
        if (seconds <= 0) return;
        timespec left{seconds, 0};
        // A signal ends nanosleep early and leaves the unslept time in left, so the loop sleeps
        // only the remainder.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    uint64_t NowMilliseconds() override {
        // Monotonic time has no calendar meaning; only differences are useful.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    }
};

RealTimeClock realTime;
RuntimeClock* installed = nullptr;

}  // namespace

RuntimeClock& SystemClock() { return realTime; }

RuntimeClock& Clock() { return installed ? *installed : ProcessClock(); }

RuntimeClock* SetClock(RuntimeClock* clock) {
    RuntimeClock* previous = installed;
    installed = clock;
    return previous;
}

}  // namespace kiv
