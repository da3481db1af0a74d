// The one clock of the window system, in milliseconds. GetTickCount, Sleep,
// timers, message times and double clicks all read it; only tests, the input
// script and Sleep move it, so that nothing waits for real time.
#pragma once

#include <cstdint>

namespace w32 {

uint32_t Now();
void AdvanceClock(uint32_t ms);
void SetClock(uint32_t ms);

}  // namespace w32
