/*
 * Counts milliseconds in 32 bits, moved by hand or along the monotonic clock. In real time the
 * count is now plus what has passed since realBase, so SetClock sets both together.
 */
#include "win32/clock.h"

#include <cerrno>
#include <ctime>

namespace w32 {
namespace {

uint32_t now = 0;
bool real = false;
uint64_t realBase = 0;  // monotonic milliseconds when now was last set

uint64_t Monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

}  // namespace

// Both wrap like the platform's counter.
uint32_t Now() { return real ? now + static_cast<uint32_t>(Monotonic() - realBase) : now; }
void AdvanceClock(uint32_t ms) { now += ms; }

void SetClock(uint32_t ms) {
    now = ms;
    realBase = Monotonic();
}

void UseRealTime(bool on) {
    if (on == real) return;
    // Read before the mode flips and set again after it, so a count of 5000 goes on from 5000.
    uint32_t current = Now();
    real = on;
    SetClock(current);
}

bool RealTime() { return real; }

void SleepFor(uint32_t ms) {
    if (!real) {
        AdvanceClock(ms);
        return;
    }
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted wait leaves the remainder in t, and the loop sleeps only that.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace w32
