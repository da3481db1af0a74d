// Sending and posting messages, the message queue with its priorities
// (posted, input, quit, paint, timers), and the trace that tests read. Owns
// the posted queue and the quit state; calls the window tree, input (for
// keyboard and mouse messages), painting (for WM_PAINT), timers, and the
// headless back end when a wait finds nothing to do.
#pragma once

#include <functional>
#include <vector>

#include "win32/user.h"

namespace w32 {

struct TraceEntry {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;  // taken from the queue and dispatched, not sent
};

// Calls the window's procedure; 0 for a window that does not exist.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure for a window, traced as sent or dispatched.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted);
bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Drops the posted messages of a window that is being destroyed.
void DropMessagesFor(HWND hwnd);
// Window procedures running now (0 between messages).
int CallDepth();
// True when nothing is posted, no input waits, no window needs painting and no
// timer is due.
bool QueueIdle();

void SetTraceSink(std::vector<TraceEntry>* sink);
void ResetQueue();

}  // namespace w32

namespace w32 {
// Whether a queued message passes GetMessage's window and range filter: the
// window itself or one of its children (filter 0: any; 0xFFFFFFFF: only
// messages without a window).
bool MatchesFilter(HWND hwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax);
}  // namespace w32
