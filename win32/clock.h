// The one clock of the window system, in milliseconds. GetTickCount, Sleep,
// timers, message times and double clicks all read it. Headless, only tests,
// the input script and Sleep move it, so that nothing waits for real time; a
// back end with a real display switches it to real time.
#pragma once

#include <cstdint>

namespace w32 {

uint32_t Now();
void AdvanceClock(uint32_t ms);
void SetClock(uint32_t ms);
// Real time: Now() follows the monotonic clock from its value at the switch.
void UseRealTime(bool real);
bool RealTime();
// Sleep's wait: moves the test clock, or really sleeps.
void SleepFor(uint32_t ms);

}  // namespace w32
