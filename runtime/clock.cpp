/*
 * Supplies the real clock and holds the pointer through which callers reach the installed one.
 */
#include "runtime/clock.h"

#include <cerrno>
#include <ctime>

namespace kiv {
namespace {

struct SystemClock final : RuntimeClock {
    void SleepSeconds(int seconds) override {
        if (seconds <= 0) return;
        timespec left{seconds, 0};
        // A signal ends nanosleep early and leaves the unslept time in left, so only the rest is
        // slept; other failures end the wait.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    uint64_t NowMilliseconds() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    }
};

SystemClock systemClock;
RuntimeClock* current = &systemClock;

}  // namespace

RuntimeClock& Clock() { return *current; }

RuntimeClock* SetClock(RuntimeClock* clock) {
    RuntimeClock* previous = current;
    current = clock ? clock : &systemClock;
    return previous;
}

}  // namespace kiv
