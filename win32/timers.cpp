/*
 * Keeps timers as objects in the handle table, with a list of their handles that fixes the firing
 * order. Nothing runs in the background: a timer fires only when TakeDueTimer is polled, which
 * builds the WM_TIMER message and, on removal, starts the next period. SetTimer adds or re-arms a
 * timer; KillTimer and KillTimersOf drop it from list and table together through Remove.
 */
#include "win32/timers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "win32/clock.h"
#include "win32/handle_table.h"
#include "win32/messages.h"
#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

struct Timer : Object {
    static constexpr Kind kKind = Kind::Timer;
    Timer() : Object(kKind) {}
    HWND hwnd = 0;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    uint32_t due = 0;
};

// Handles of the timers in the order they were set: due timers fire in it.
std::vector<uint32_t>& Order() {
    static std::vector<uint32_t> order;
    return order;
}

Timer* FindTimer(HWND hwnd, UINT_PTR id) {
    for (uint32_t h : Order())
        if (Timer* t = Find<Timer>(h); t && t->hwnd == hwnd && t->id == id) return t;
    return nullptr;
}

// The signed difference survives the tick count wrapping: now 0xFFFFFFFB less due 0x00000005 is
// -10, so not yet due.
bool Due(const Timer& t) { return static_cast<int32_t>(Now() - t.due) >= 0; }

void Remove(uint32_t handle) {
    std::vector<uint32_t>& order = Order();
    order.erase(std::remove(order.begin(), order.end(), handle), order.end());
    TakeObject(handle);
}

}  // namespace

bool TakeDueTimer(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG& out) {
    for (uint32_t h : Order()) {
        Timer* t = Find<Timer>(h);
        if (!t || !Due(*t) || !MatchesFilter(t->hwnd, WM_TIMER, filter, filterMin, filterMax))
            continue;
        POINT pt{0, 0};
        GetCursorPos(&pt);
        out = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), Now(), pt};
        // The next period counts from this read, not from the old due time, so periods missed by a
        // late reader are not made up.
        if (remove) t->due = Now() + t->elapse;
        return true;
    }
    return false;
}

bool AnyTimerDue() {
    for (uint32_t h : Order())
        if (Timer* t = Find<Timer>(h); t && Due(*t)) return true;
    return false;
}

bool TimeToNextTimer(uint32_t& ms) {
    bool any = false;
    for (uint32_t h : Order()) {
        Timer* t = Find<Timer>(h);
        if (!t) continue;
        int32_t left = static_cast<int32_t>(t->due - Now());
        uint32_t wait = left > 0 ? static_cast<uint32_t>(left) : 0;
        if (!any || wait < ms) ms = wait;
        any = true;
    }
    return any;
}

bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    Timer* t = FindTimer(hwnd, id);
    return t && t->proc == proc;
}

void KillTimersOf(HWND hwnd) {
    // Walks a copy, because Remove erases from the list itself.
    std::vector<uint32_t> order = Order();
    for (uint32_t h : order)
        if (Timer* t = Find<Timer>(h); t && t->hwnd == hwnd) Remove(h);
}

void ResetTimers() { Order().clear(); }

}  // namespace w32

using namespace w32;

extern "C" {

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    EnsureWindowSystem();
    if (hwnd && !Win(hwnd)) return 0;
    // The upper bound keeps the period positive as a signed 32-bit number, which the comparisons
    // in Due and TimeToNextTimer rely on.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
    Timer* t = FindTimer(hwnd, id);
    // A known window and id pair skips this block: it is re-armed in place and keeps its turn in
    // the order.
    if (!t || (!hwnd && id == 0)) {
        auto fresh = std::make_unique<Timer>();
        t = fresh.get();
        uint32_t handle = AddObject(std::move(fresh));
        if (!handle) return 0;
        Order().push_back(handle);
        t->hwnd = hwnd;
        // A timer without a window is named by its handle.
        t->id = hwnd ? id : handle;
    }
    t->elapse = elapse;
    t->proc = proc;
    t->due = Now() + elapse;
    // Zero means failure to the caller, so a window's timer with id 0 answers 1.
    return t->id ? t->id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Timer* t = FindTimer(hwnd, id);
    if (!t) return FALSE;
    Remove(t->handle);
    return TRUE;
}

}  // extern "C"
