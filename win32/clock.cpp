#include "win32/clock.h"

namespace w32 {
namespace {
uint32_t now = 0;
}

uint32_t Now() { return now; }
void AdvanceClock(uint32_t ms) { now += ms; }  // wraps like the platform's counter
void SetClock(uint32_t ms) { now = ms; }

}  // namespace w32
