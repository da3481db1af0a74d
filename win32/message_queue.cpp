// The message queue. GetMessageA and PeekMessageA take, in this order: posted
// messages, input (turned into messages as it is read), WM_QUIT, WM_PAINT for
// the first window that needs it, then WM_TIMER for a due timer. A
// GetMessageA that finds nothing waits for a clip that plays with a
// notification, else asks the back end for input; when none can come the
// program ends instead of waiting for ever.
#include <algorithm>
#include <deque>

#include "win32/clock.h"
#include "win32/backend.h"
#include "win32/input.h"
#include "win32/media_clip.h"
#include "win32/messages.h"
#include "win32/painting.h"
#include "win32/system.h"
#include "win32/timers.h"
#include "win32/window.h"

namespace w32 {
namespace {

// State of the one queue. Quit is a flag and not a queued message, which lets posted messages and
// input go first. The last time and position belong to the latest message removed, and the trace
// list belongs to whoever set it.
struct MessageQueue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    int depth = 0;
    DWORD lastTime = 0;
    POINT lastPos{0, 0};
    std::vector<TraceEntry>* trace = nullptr;
};

MessageQueue& ThreadQueue() {
    static MessageQueue queue;
    return queue;
}

POINT CursorNow() {
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
}

// Takes the oldest message that passes the filter. Those skipped keep their place for a later
// call.
bool TakePosted(HWND filter, UINT min, UINT max, bool remove, MSG& out) {
    std::deque<MSG>& posted = ThreadQueue().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!MatchesFilter(it->hwnd, it->message, filter, min, max)) continue;
        out = *it;
        if (remove) posted.erase(it);
        return true;
    }
    return false;
}

// Both limits are inclusive, and 0 with 0 means no limit.
bool InRange(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// Makes one attempt and never waits for input itself; GetMessageA and PeekMessageA decide what to
// do when it finds nothing. Each source is tried only if those before it gave nothing.
bool Retrieve(MSG& out, HWND filter, UINT min, UINT max, bool remove) {
    EnsureWindowSystem();
    ReleaseKeptObjects();
    PollMedia();
    bool found = TakePosted(filter, min, max, remove, out);
    if (!found && TakeInputMessage(filter, min, max, remove, out)) {
        found = true;
        if (remove) CurrentBackend().NoteInputTaken();
    }
    if (!found && ThreadQueue().quit && InRange(WM_QUIT, min, max)) {
        out = MSG{0, WM_QUIT, static_cast<WPARAM>(ThreadQueue().quitCode), 0, Now(), CursorNow()};
        // Clearing the flag on removal delivers WM_QUIT once. A peek leaves it set. The window
        // filter is not consulted, only the message range.
        if (remove) ThreadQueue().quit = false;
        found = true;
    }
    if (!found && InRange(WM_PAINT, min, max)) {
        // WM_PAINT is made from the windows' state, so remove takes nothing away here. The same
        // window can be reported again until it no longer needs painting.
        if (HWND h = NextWindowToPaint(filter)) {
            out = MSG{h, WM_PAINT, 0, 0, Now(), CursorNow()};
            found = true;
        }
    }
    if (!found) found = TakeDueTimer(filter, min, max, remove, out);
    if (found && remove) {
        ThreadQueue().lastTime = out.time;
        ThreadQueue().lastPos = out.pt;
    }
    return found;
}

}  // namespace

// A window filter also accepts messages for its descendants. The filter 0xFFFFFFFF accepts only
// messages without a window, such as those from PostThreadMessageA.
bool MatchesFilter(HWND hwnd, UINT message, HWND filter, UINT min, UINT max) {
    if (!InRange(message, min, max)) return false;
    if (filter == 0) return true;
    if (filter == 0xFFFFFFFF) return hwnd == 0;
    return hwnd == filter || IsDescendant(filter, hwnd);
}

// Window procedures are called through here by both Send and DispatchMessageA. The trace entry is
// written before the call, so messages sent from inside the procedure appear after the one that
// caused them. The depth counts calls still running.
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                 bool posted) {
    if (!proc) return 0;
    MessageQueue& q = ThreadQueue();
    if (q.trace) q.trace->push_back(TraceEntry{hwnd, message, wParam, lParam, posted});
    ++q.depth;
    LRESULT r = proc(hwnd, message, wParam, lParam);
    --q.depth;
    return r;
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    return CallProc(w->proc, hwnd, message, wParam, lParam, false);
}

bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    EnsureWindowSystem();
    if (hwnd == HWND_BROADCAST) {
        // Posting runs no window procedure, so the live list of top-level windows cannot change
        // during this loop.
        for (HWND h : DesktopWindow().children) Post(h, message, wParam, lParam);
        return true;
    }
    if (hwnd && !Win(hwnd)) return false;
    // Time and cursor position are those of the posting, not of the later retrieval.
    ThreadQueue().posted.push_back(MSG{hwnd, message, wParam, lParam, Now(), CursorNow()});
    return true;
}

void DropMessagesFor(HWND hwnd) {
    std::deque<MSG>& posted = ThreadQueue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                 posted.end());
}

int CallDepth() { return ThreadQueue().depth; }

// Checks the same sources as Retrieve but without a filter, so a source added there is needed here
// too. A message that a caller's filter hides still makes the queue busy.
bool QueueIdle() {
    return ThreadQueue().posted.empty() && !InputPending() && !ThreadQueue().quit && NextWindowToPaint(0) == 0 &&
           !AnyTimerDue();
}

void SetTraceSink(std::vector<TraceEntry>* sink) { ThreadQueue().trace = sink; }

void ResetQueue() {
    // The trace sink outlives a reset, so a recording goes on across it.
    std::vector<TraceEntry>* trace = ThreadQueue().trace;
    ThreadQueue() = MessageQueue{};
    ThreadQueue().trace = trace;
}

}  // namespace w32

using namespace w32;

extern "C" {

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // The list is copied because the procedures called may create or destroy windows. One
        // destroyed before its turn is skipped by the check in Send.
        std::vector<HWND> list = Win(Desktop())->children;
        for (HWND h : list) Send(h, message, wParam, lParam);
        return 0;
    }
    return Send(hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Post(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
    return Post(0, message, wParam, lParam) ? TRUE : FALSE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (Retrieve(*msg, hwnd, filterMin, filterMax, remove)) return TRUE;
    // The back end is asked only when nothing at all is pending, and after it supplies input there
    // is just one more try, so a peek doesn't loop.
    if (QueueIdle() && CurrentBackend().SupplyInputWhilePolling()) return Retrieve(*msg, hwnd, filterMin, filterMax, remove) ? TRUE : FALSE;
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    // A filter naming a window that no longer exists is an error, reported as -1. That is nonzero,
    // so a loop testing only for zero does not end on it.
    if (hwnd && hwnd != 0xFFFFFFFF && !Win(hwnd)) return -1;
    for (;;) {
        if (Retrieve(*msg, hwnd, filterMin, filterMax, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // A running clip's end comes before input; on a real display input may still come meanwhile.
        if (MediaAwaited()) {
            AwaitMedia(RealTime() ? 5 : 2);
            if (RealTime()) CurrentBackend().SupplyInputWhilePolling();
            continue;
        }
        if (!CurrentBackend().SupplyInputWhenIdle()) CurrentBackend().EndStalledProgram();
    }
}

// Takes no message and asks the back end at most once, leaving whatever arrived for the next
// retrieval.
BOOL WaitMessage() {
    EnsureWindowSystem();
    if (QueueIdle() && !CurrentBackend().SupplyInputWhenIdle()) CurrentBackend().EndStalledProgram();
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // The pointer comes from the message, so it is called only if IsTimerProc accepts it for
        // this window and timer id. Such a call bypasses CallProc and so leaves no trace entry. A
        // WM_TIMER with lParam 0 goes to the window procedure.
        if (!IsTimerProc(msg->hwnd, msg->wParam, proc)) return 0;
        proc(msg->hwnd, WM_TIMER, msg->wParam, Now());
        return 0;
    }
    Window* w = Win(msg->hwnd);
    if (!w) return 0;
    if (msg->message == WM_PAINT) w->painted = false;
    LRESULT r = CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam, true);
    // The procedure may have destroyed the window, so w is not used after the call and the handle
    // is passed instead.
    if (msg->message == WM_PAINT) FinishPaintMessage(msg->hwnd);
    return r;
}

// Only sets the flag. A second call before WM_QUIT is taken replaces the exit code.
void PostQuitMessage(int exitCode) {
    EnsureWindowSystem();
    ThreadQueue().quit = true;
    ThreadQueue().quitCode = exitCode;
}

DWORD GetQueueStatus(UINT flags) {
    EnsureWindowSystem();
    DWORD status = 0;
    if (!ThreadQueue().posted.empty()) status |= QS_POSTMESSAGE;
    if (InputPending()) status |= QS_INPUT;
    if (NextWindowToPaint(0)) status |= QS_PAINT;
    if (AnyTimerDue()) status |= QS_TIMER;
    status &= flags;
    // Both halves carry the same filtered bits, since new and old messages are not told apart.
    return (status << 16) | status;
}

DWORD GetMessagePos() {
    // Packs x into the low word and y into the high word: (10, 20) gives 0x0014000A. A negative
    // coordinate keeps its low 16 bits, so callers must read each word as signed.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(ThreadQueue().lastPos.x), static_cast<WORD>(ThreadQueue().lastPos.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(ThreadQueue().lastTime); }

BOOL InSendMessage() { return FALSE; }

}  // extern "C"
