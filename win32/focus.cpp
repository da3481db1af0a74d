/*
 * Keeps one shared record of the focused, active and capturing windows, and changes it by sending
 * the messages that go with each move. SetFocus activates the top-level window first and only then
 * moves the focus, while Activate drops a focus that lies outside the new active window. Send runs
 * window procedures that may call back into this code or destroy windows, so handles are looked up
 * again after many of the sends.
 */
#include "win32/focus.h"

#include "win32/kernel.h"
#include "win32/messages.h"
#include "win32/system.h"
#include "win32/window.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

struct FocusState {
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    // Remembers what TellApplication last announced, so WM_ACTIVATEAPP goes out only when the
    // program changes between having an active window and having none.
    bool appActive = false;
};

FocusState& Focus() {
    static FocusState state;
    return state;
}

// A null hwnd is in no tree, so callers may pass an empty focus or capture.
bool InTree(HWND root, HWND hwnd) { return hwnd && (hwnd == root || IsDescendant(root, hwnd)); }

void KillFocus() {
    HWND old = Focus().focus;
    if (!old) return;
    // Cleared before the send, so a handler that asks for the focus finds none and a nested
    // KillFocus returns at once.
    Focus().focus = 0;
    Send(old, WM_KILLFOCUS, 0, 0);
}

void TellApplication(bool active) {
    Focus().appActive = active;
    // Loops over a copy, because a handler may create or destroy top-level windows.
    std::vector<HWND> tops = DesktopWindow().children;
    for (HWND h : tops) Send(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, GetCurrentThreadId());
}

bool CanActivate(const Window& w) {
    return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !w.destroying;
}

}  // namespace

HWND FocusWindow() { return Focus().focus; }
HWND ActiveWindow() { return Focus().active; }
HWND CaptureWindow() { return Focus().capture; }

void Activate(HWND top, WORD how) {
    FocusState& f = Focus();
    if (top && !Win(top)) return;
    HWND old = f.active;
    if (old == top) return;
    if (old && Win(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
             static_cast<LPARAM>(top));
    }
    // The deactivation messages may have destroyed the new window; the call then goes on as a
    // plain deactivation.
    if (top && !Win(top)) top = 0;
    if (top && !f.appActive) TellApplication(true);
    if (!top && f.appActive) TellApplication(false);
    f.active = top;
    if (!top) {
        KillFocus();
        return;
    }
    RaiseWindow(*Win(top));
    Send(top, WM_NCACTIVATE, TRUE, 0);
    // The handler may have activated another window or destroyed this one, and then WM_ACTIVATE no
    // longer applies.
    if (f.active != top || !Win(top)) return;
    Send(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top) ? 1 : 0), static_cast<LPARAM>(old));
    // Keys go to the active window when the focus is not inside it.
    if (f.active == top && f.focus && !InTree(top, f.focus)) KillFocus();
}

void ActivateAnotherThan(HWND leaving) {
    Window* w = Win(leaving);
    if (w && w->owner) {
        Window* o = Win(w->owner);
        if (o && CanActivate(*o) && !(o->style & WS_MINIMIZE)) {
            Activate(o->handle, WA_ACTIVE);
            return;
        }
    }
    std::vector<HWND> tops = DesktopWindow().children;
    for (HWND h : tops) {
        Window* c = Win(h);
        if (!c || h == leaving || !CanActivate(*c) || (c->style & WS_MINIMIZE)) continue;
        // Windows owned by the leaving one are passed over even when visible and enabled.
        if (c->owner == leaving) continue;
        Activate(h, WA_ACTIVE);
        return;
    }
    Activate(0, WA_INACTIVE);
}

// Releases the capture first, then the focus. A child hands the focus to its parent; an active
// top-level window keeps it here, since the later change of activation drops it.
void ForgetWindow(HWND hwnd, bool destroying) {
    FocusState& f = Focus();
    Window* w = Win(hwnd);
    if (!w) return;
    if (InTree(hwnd, f.capture)) {
        HWND old = f.capture;
        f.capture = 0;
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    // Looked up again because the WM_CAPTURECHANGED handler may have destroyed the window.
    if (!(w = Win(hwnd)) || !InTree(hwnd, f.focus)) return;
    if (w->style & WS_CHILD) {
        Window* parent = Win(w->parent);
        if (parent && !parent->destroying && !IsDesktop(parent->handle)) {
            SetFocus(parent->handle);
            return;
        }
        KillFocus();
    } else if (destroying && f.active != hwnd) {
        KillFocus();
    }
}

void ResetFocus() { Focus() = FocusState{}; }

}  // namespace w32

using namespace w32;

extern "C" {

HWND SetFocus(HWND hwnd) {
    EnsureWindowSystem();
    FocusState& f = Focus();
    if (!hwnd) {
        HWND old = f.focus;
        KillFocus();
        return old;
    }
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd) || (w->style & WS_DISABLED)) return 0;
    HWND top = TopLevelOf(w)->handle;
    if (top != f.active) {
        Activate(top, WA_ACTIVE);
        if (!Win(hwnd)) return 0;
    }
    // Read after Activate, which may already have dropped or moved the focus.
    HWND old = f.focus;
    if (old == hwnd) return old;
    if (old) {
        Send(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
        if (f.focus != old || !Win(hwnd)) return old;  // the handler moved the focus itself
    }
    f.focus = hwnd;
    Send(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() { return Focus().focus; }

HWND SetActiveWindow(HWND hwnd) {
    EnsureWindowSystem();
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return 0;
    Window* top = TopLevelOf(w);
    if (top->style & WS_DISABLED) return 0;
    HWND old = Focus().active;
    Activate(top->handle, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() { return Focus().active; }
HWND GetForegroundWindow() { return Focus().active; }

// The second test covers success when no window was active before, where SetActiveWindow returns
// 0.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd; }

HWND SetCapture(HWND hwnd) {
    EnsureWindowSystem();
    FocusState& f = Focus();
    HWND old = f.capture;
    if (!Win(hwnd) || hwnd == old) return old;
    // Stored before the send, so the old holder's handler already sees the new one.
    f.capture = hwnd;
    if (old) Send(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    FocusState& f = Focus();
    HWND old = f.capture;
    if (old) {
        f.capture = 0;
        Send(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() { return Focus().capture; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled; the handler may destroy it, hence the new lookup
        // before the style is written.
        Send(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = Win(hwnd))) return FALSE;
        w->style |= WS_DISABLED;
        if (InTree(hwnd, Focus().focus)) KillFocus();
        if (InTree(hwnd, Focus().capture)) ReleaseCapture();
        Send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

}  // extern "C"
