// The mouse: the cursor position, mouse events turned into client or
// non-client messages for the window under the mouse (or the capture),
// WM_MOUSEACTIVATE and WM_SETCURSOR before the button message, double clicks
// for CS_DBLCLKS classes, and the standard cursor shapes.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "win32/clock.h"
#include "win32/cursor_object.h"
#include "win32/focus.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/nonclient.h"
#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

// The last button press, kept to recognise a double click. The default button -1 equals no real
// button index, so an empty record matches nothing.
struct LastClick {
    int button = -1;
    HWND hwnd = 0;
    DWORD time = 0;
    POINT pt{0, 0};
};

struct PointerState {
    POINT pos{512, 384};
    LastClick last;
    HCURSOR cursor = 0;
    int showCount = 0;
    // Keyed by shape id and icon flag, so one id can have both a cursor and an icon object.
    std::map<std::pair<WORD, bool>, HCURSOR> standard;
};

PointerState& Pointer() {
    static PointerState mouse;
    return mouse;
}

// The three tables share one index: 0 left, 1 right, 2 middle. In the Windows numbering the
// release is the press message plus 1 and the double click is plus 2, for instance 0x201, 0x202
// and 0x203 for the left button.
constexpr int kButtonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kNcDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};

// A window counts as disabled when it or an ancestor below the desktop is, so the walk goes up
// through the parents.
bool Disabled(Window* w) {
    for (; w && !IsDesktop(w->handle); w = Win(w->parent))
        if (w->style & WS_DISABLED) return true;
    return false;
}

// Descends through the first visible child containing the point, so the order of the children
// decides between overlapping siblings. A point on the window's frame, outside its client area,
// stays with that window.
HWND Deepest(HWND hwnd, POINT pt) {
    Window* w = Win(hwnd);
    if (!w || !Contains(ClientRectScreen(*w), pt.x, pt.y)) return hwnd;
    for (HWND c : w->children) {
        Window* cw = Win(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !Contains(WindowRectScreen(*cw), pt.x, pt.y)) continue;
        // A disabled child leaves the click to its parent.
        if (cw->style & WS_DISABLED) return hwnd;
        return Deepest(c, pt);
    }
    return hwnd;
}

// Reads the recorded key state, so a button message shows its own button correctly only after
// SetKeyDown has run for it.
WPARAM KeyFlags() {
    WPARAM f = 0;
    if (KeyDown(VK_LBUTTON)) f |= MK_LBUTTON;
    if (KeyDown(VK_RBUTTON)) f |= MK_RBUTTON;
    if (KeyDown(VK_MBUTTON)) f |= MK_MBUTTON;
    if (KeyDown(VK_SHIFT)) f |= MK_SHIFT;
    if (KeyDown(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// The unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms. The
// metrics give the full size of the area, so half applies on either side; a width of 4 allows 2
// pixels left or right.
bool IsDoubleClick(const LastClick& last, int button, HWND hwnd, const RawInput& in) {
    return last.button == button && last.hwnd == hwnd &&
           static_cast<DWORD>(in.time - last.time) <= GetDoubleClickTime() &&
           std::abs(in.pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(in.pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

HCURSOR Standard(WORD id, bool icon) {
    HCURSOR& h = Pointer().standard[{id, icon}];
    // Makes the object on first use, and again if the stored handle no longer finds one.
    if (!FindObject(h)) {
        auto c = std::make_unique<CursorObject>();
        c->id = id;
        c->icon = icon;
        c->stock = true;
        h = AddObject(std::move(c));
    }
    return h;
}

}  // namespace

HWND WindowAtPoint(POINT pt) {
    for (HWND h : DesktopWindow().children) {
        Window* w = Win(h);
        if (!w || !(w->style & WS_VISIBLE) || !Contains(WindowRectScreen(*w), pt.x, pt.y)) continue;
        return Deepest(h, pt);
    }
    return 0;
}

namespace {

// The wheel turns for the window with the focus (its parents get it through
// DefWindowProcA).
Conversion WheelMessage(const RawInput& in, HWND filter, UINT filterMin, UINT filterMax, MSG& out) {
    HWND target = FocusWindow() ? FocusWindow() : ActiveWindow();
    if (!Win(target)) return Conversion::Dropped;
    if (!MatchesFilter(target, WM_MOUSEWHEEL, filter, filterMin, filterMax)) return Conversion::Skipped;
    // The position stays in screen coordinates. The high word holds the signed turn: -120 is
    // stored as 0xFF88, beside the key flags in the low word.
    out = MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(KeyFlags()), static_cast<WORD>(in.wheel)),
              MAKELPARAM(static_cast<WORD>(in.pt.x), static_cast<WORD>(in.pt.y)), in.time, in.pt};
    return Conversion::Taken;
}

}  // namespace

// Without remove this is a look ahead: it sends no messages and changes neither key state,
// activation nor click record. With remove the order is hit test, key state, activation,
// WM_SETCURSOR, then the message itself. Each Send can run program code that destroys the target,
// so the window is looked up again before further use.
Conversion MouseMessage(const RawInput& in, HWND filter, UINT filterMin, UINT filterMax,
                        bool remove, MSG& out) {
    if (in.type == RawInput::Wheel) return WheelMessage(in, filter, filterMin, filterMax, out);
    PointerState& m = Pointer();
    int b = in.button % 3;
    HWND capture = CaptureWindow();
    HWND target = capture ? capture : WindowAtPoint(in.pt);
    Window* w = Win(target);
    if (!w) {
        // Even with no window to receive it, a button change is recorded, so later key flags stay
        // right.
        if (remove && in.type != RawInput::MouseMove)
            SetKeyDown(kButtonKeys[b], in.type == RawInput::ButtonDown);
        return Conversion::Dropped;
    }
    int hit = HTCLIENT;
    if (!capture) {
        // A look ahead uses the default rules directly, since asking the window would run its
        // procedure.
        hit = remove ? static_cast<int>(Send(target, WM_NCHITTEST, 0,
                                             MAKELPARAM(static_cast<WORD>(in.pt.x), static_cast<WORD>(in.pt.y))))
                     : HitTest(*w, in.pt);
        if (!(w = Win(target))) return Conversion::Dropped;
    }
    bool client = capture || hit == HTCLIENT;
    bool doubleClick = false;
    UINT message;
    if (in.type == RawInput::MouseMove) {
        message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    } else if (in.type == RawInput::ButtonDown) {
        // Non-client presses can become double clicks for every class; client ones need
        // CS_DBLCLKS.
        doubleClick = IsDoubleClick(m.last, b, target, in) && (!client || (w->cls->style & CS_DBLCLKS));
        message = (client ? kDown[b] : kNcDown[b]) + (doubleClick ? 2 : 0);
    } else {
        message = (client ? kDown[b] : kNcDown[b]) + 1;
    }
    if (!MatchesFilter(target, message, filter, filterMin, filterMax)) return Conversion::Skipped;
    bool down = in.type == RawInput::ButtonDown;
    if (!remove) {
        out = MSG{target, message, 0, 0, in.time, in.pt};
        return Conversion::Taken;
    }
    // Comes after the filter test, so an event that is skipped leaves the key state alone.
    if (in.type != RawInput::MouseMove) SetKeyDown(kButtonKeys[b], down);
    // A disabled window gets no button or move message, but a press still sends WM_SETCURSOR with
    // HTERROR so that it can react. A window holding the capture is exempt.
    if (Disabled(w) && !capture) {
        if (down) Send(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<WORD>(HTERROR), static_cast<WORD>(message)));
        return Conversion::Dropped;
    }
    bool eat = false;
    if (down && !capture) {
        Window* top = TopLevelOf(w);
        HWND topHandle = top ? top->handle : 0;
        // A child of the active window is asked too, but Activate is skipped because its top-level
        // window is already active.
        if (target != ActiveWindow()) {
            LRESULT r = Send(target, WM_MOUSEACTIVATE, topHandle,
                             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
            if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && topHandle != ActiveWindow())
                Activate(topHandle, WA_CLICKACTIVE);
            // The two "eat" answers swallow the press, but only after WM_SETCURSOR has been sent
            // and the click recorded.
            eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
        }
        if (!Win(target)) return Conversion::Dropped;
    }
    if (!capture)
        Send(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (!(w = Win(target))) return Conversion::Dropped;
    if (down) {
        // Clearing the record after a double click makes a third quick press a plain one: press,
        // double, press, double.
        m.last = doubleClick ? LastClick{} : LastClick{b, target, in.time, in.pt};
    }
    if (eat) return Conversion::Dropped;
    WPARAM wp;
    LPARAM lp;
    if (client) {
        POINT o = ClientOrigin(*w);
        wp = KeyFlags();
        // Under capture the point can lie outside the client area. A coordinate of -5 is stored as
        // 0xFFFB, so the receiver must read the words as signed.
        lp = MAKELPARAM(static_cast<WORD>(in.pt.x - o.x), static_cast<WORD>(in.pt.y - o.y));
    } else {
        wp = static_cast<WPARAM>(hit);
        lp = MAKELPARAM(static_cast<WORD>(in.pt.x), static_cast<WORD>(in.pt.y));
    }
    out = MSG{target, message, wp, lp, in.time, in.pt};
    return Conversion::Taken;
}

void ResetMouse() { Pointer() = PointerState{}; }

// Only stores the position; unlike SetCursorPos it queues no mouse move.
void PlaceCursor(POINT screen) { Pointer().pos = screen; }

}  // namespace w32

using namespace w32;

extern "C" {

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    *point = Pointer().pos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    EnsureWindowSystem();
    // Clamps to the last pixel of the screen: on a width of 1024, x 2000 becomes 1023.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - 1));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - 1));
    Pointer().pos = POINT{x, y};
    RawInput in;
    in.type = RawInput::MouseMove;
    in.pt = Pointer().pos;
    in.time = Now();
    QueueInput(in);
    return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

BOOL SwapMouseButton(BOOL) { return FALSE; }

HWND WindowFromPoint(POINT point) {
    EnsureWindowSystem();
    return WindowAtPoint(point);
}

// The point is in the parent's client coordinates. Only direct children are tested, hidden and
// disabled ones included, and the parent answers when none contains the point.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = Win(parent);
    if (!p) return 0;
    if (!Contains(ClientRectLocal(*p), point.x, point.y)) return 0;
    for (HWND c : p->children)
        if (Window* cw = Win(c); cw && Contains(cw->rect, point.x, point.y))
            return c;
    return parent;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    EnsureWindowSystem();
    // Only the standard shapes; programs here carry no cursor resources.
    if (instance || !IS_INTRESOURCE(name)) return 0;
    // The id travels in the pointer value itself; the name is not a string here.
    return Standard(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), false);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    EnsureWindowSystem();
    if (instance || !IS_INTRESOURCE(name)) return 0;
    return Standard(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), true);
}

// A handle that is not a cursor object clears the cursor; the previous one is returned either way.
HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = Pointer().cursor;
    Pointer().cursor = Find<CursorObject>(cursor) ? cursor : 0;
    return old;
}

HCURSOR GetCursor() { return Pointer().cursor; }

int ShowCursor(BOOL show) { return show ? ++Pointer().showCount : --Pointer().showCount; }

// Stock objects are shared through Standard, so destroying one reports success and leaves it in
// place.
BOOL DestroyCursor(HCURSOR cursor) {
    CursorObject* c = Find<CursorObject>(cursor);
    if (!c) return FALSE;
    if (!c->stock) TakeObject(cursor);
    return TRUE;
}

BOOL DestroyIcon(HICON icon) { return DestroyCursor(icon); }

}  // extern "C"
