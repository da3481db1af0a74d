// Timers: SetTimer and KillTimer, and the WM_TIMER messages that fall due on
// the one clock. A timer that is due gives one WM_TIMER when the queue is read,
// and starts its next period then. Every timer has an entry in the handle
// table; a timer without a window is named by that id. Calls the clock, the
// handle table and the window tree.
#pragma once

#include "win32/user.h"

namespace w32 {

// The first due timer matching the filter becomes a WM_TIMER; with remove,
// its next period starts.
bool TakeDueTimer(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG& out);
bool AnyTimerDue();
// Milliseconds until the first timer falls due (0 when one is due); false
// when no timer is set.
bool TimeToNextTimer(uint32_t& ms);
bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);
void KillTimersOf(HWND hwnd);
void ResetTimers();

}  // namespace w32
