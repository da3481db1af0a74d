// The "SCROLLBAR" class: a bar of its own (SBS_HORZ, SBS_VERT) with a range,
// a page and a position. It moves nothing itself: arrows, track and keys
// send WM_HSCROLL or WM_VSCROLL to the parent with the SB_ code, the bar as
// lParam, and SB_ENDSCROLL when the press or key ends; the thumb sends
// SB_THUMBTRACK while it is dragged and SB_THUMBPOSITION where it is let go.
// A held arrow or track repeats on a timer, as on the platform.
#include <algorithm>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

// Id of the repeat timer. OnTimer ignores a WM_TIMER with another id, and setting the timer again
// under this id replaces the running one instead of adding a second.
constexpr UINT_PTR kRepeatTimer = 1;
// In milliseconds: a held arrow or track acts at once, again after 400, then every 50, so about 20
// times a second.
constexpr UINT kFirstRepeat = 400, kNextRepeat = 50;

// Attached to the window at WM_NCCREATE. A message sent to the parent can end in the window being
// destroyed, so fetch the state again with StateOf before using it after such a call.
struct ScrollBarControl : ControlState {
    ScrollBarState bar;
    // SB_LINEUP is 0, so the tests for a held part compare with 0 and do not take the value as
    // true or false.
    int pressed = -1;  // the SB_ code of the part held, SB_THUMBTRACK for the thumb, -1
    int grab = 0;      // thumb: the pointer's distance from the thumb's start
};

bool Vertical(HWND hwnd) { return StyleOf(hwnd) & SBS_VERT; }
UINT ScrollMessage(HWND hwnd) { return Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL; }

// Restores the rules the rest relies on: min <= max, a page no longer than the range, and a
// position that leaves a full page in view. With 0..100 and a page of 11 the last position is 100
// - 10 = 90; a page of 0 or 1 lets the position reach 100. The setters call it after their last
// change, not between changes.
void Clamp(ScrollBarState& s) {
    if (s.max < s.min) s.max = s.min;
    s.page = std::min<UINT>(s.page, static_cast<UINT>(s.max - s.min) + 1);
    int top = s.max - std::max(static_cast<int>(s.page) - 1, 0);
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, top));
}

// The code goes in the low word of wParam and the position in the high word, so only 16 bits of it
// arrive: 70000 is sent as 4464. A parent with a longer range gets the full value from
// SBM_GETSCROLLINFO with SIF_TRACKPOS during a drag. Without a target nothing is sent.
void Tell(HWND hwnd, WORD code, int pos = 0) {
    HWND target = NotifyTarget(hwnd);
    if (target)
        SendMessageA(target, ScrollMessage(hwnd), MAKEWPARAM(code, static_cast<WORD>(pos)), static_cast<LPARAM>(hwnd));
}

// The track between the arrows, along the bar: [start, start + length).
void Track(HWND hwnd, int& start, int& length, int& arrow) {
    RECT r;
    GetClientRect(hwnd, &r);
    bool vertical = Vertical(hwnd);
    int along = vertical ? r.bottom : r.right;
    // Arrows are as long as the bar is thick, but two never take more than the bar has. A bar of
    // 200 by 16 gets arrows of 16 and a track from 16 of length 168; one of 20 by 16 gets arrows
    // of 10 and a track of length 0.
    arrow = std::min(vertical ? r.right : r.bottom, along / 2);
    start = arrow;
    length = std::max(0, along - 2 * arrow);
}

// Tests from the arrows inwards, with each part holding its first pixel but not its last edge.
// Only the coordinate along the bar counts, so a pointer beside the bar still hits a part. Gives
// -1 between the arrows when Thumb finds no thumb to show.
int PartAt(HWND hwnd, const ScrollBarControl& s, POINT p) {
    int start, length, arrow;
    Track(hwnd, start, length, arrow);
    int along = Vertical(hwnd) ? p.y : p.x;
    if (along < arrow) return SB_LINEUP;
    if (along >= start + length) return SB_LINEDOWN;
    int thumbStart, thumbLength;
    if (!Thumb(s.bar, start, length, thumbStart, thumbLength)) return -1;
    if (along < thumbStart) return SB_PAGEUP;
    if (along >= thumbStart + thumbLength) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// The position a thumb starting at `at` along the bar stands for.
int PositionAt(HWND hwnd, const ScrollBarControl& s, int at) {
    int start, length, arrow, thumbStart, thumbLength;
    Track(hwnd, start, length, arrow);
    if (!Thumb(s.bar, start, length, thumbStart, thumbLength)) return s.bar.pos;
    // The number of steps the thumb can take, by the same last position as in Clamp: 0..100 with a
    // page of 11 gives 90.
    int span = s.bar.max - s.bar.min - std::max(static_cast<int>(s.bar.page) - 1, 0);
    int room = length - thumbLength;
    // A thumb that fills the track, or a range with one position, leaves nothing to choose from;
    // returning here also keeps room from being a zero divisor below.
    if (room <= 0 || span <= 0) return s.bar.min;
    int offset = std::clamp(at - start, 0, room);
    // Adding half of room rounds to the nearest position. With start 16, room 150 and span 90, a
    // thumb at 92 has offset 76, and (76 * 90 + 75) / 150 gives 46, where the exact value is 45.6.
    return s.bar.min + static_cast<int>((static_cast<long>(offset) * span + room / 2) / room);
}

void Redraw(HWND hwnd, bool redraw) {
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnPaint(HWND hwnd);
LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam);
LRESULT OnMouseMove(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonUp(HWND hwnd);
LRESULT OnTimer(HWND hwnd, WPARAM id);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk);
LRESULT OnKeyUp(HWND hwnd, WPARAM vk);
LRESULT OnSetPos(HWND hwnd, WPARAM pos, LPARAM redraw);
LRESULT OnGetPos(HWND hwnd);
LRESULT OnSetRange(HWND hwnd, WPARAM min, LPARAM max, bool redraw);
LRESULT OnGetRange(HWND hwnd, WPARAM min, LPARAM max);
LRESULT OnSetScrollInfo(HWND hwnd, WPARAM redraw, LPARAM info);
LRESULT OnGetScrollInfo(HWND hwnd, LPARAM info);

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages come before WM_NCCREATE has attached the state, and some may come after it is
    // gone. They get default handling here, which is why the handlers below use StateOf without a
    // null test.
    if (message != WM_NCCREATE && !StateOf<ScrollBarControl>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_PAINT: return OnPaint(hwnd);
    // Reports the background as erased, so that the bar is not wiped before WM_PAINT draws it.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, lParam);
    // With CS_DBLCLKS the second press of a quick pair arrives as a double click. Treating it as a
    // press keeps fast clicking on an arrow from losing every other step.
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd);
    case WM_TIMER: return OnTimer(hwnd, wParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam);
    case WM_KEYUP: return OnKeyUp(hwnd, wParam);
    // Keeps a dialog from using the arrow keys to move the focus, so that they reach OnKeyDown.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: Redraw(hwnd, true); return 0;
    case SBM_SETPOS: return OnSetPos(hwnd, wParam, lParam);
    case SBM_GETPOS: return OnGetPos(hwnd);
    case SBM_SETRANGE: return OnSetRange(hwnd, wParam, lParam, false);
    case SBM_SETRANGEREDRAW: return OnSetRange(hwnd, wParam, lParam, true);
    case SBM_GETRANGE: return OnGetRange(hwnd, wParam, lParam);
    case SBM_SETSCROLLINFO: return OnSetScrollInfo(hwnd, wParam, lParam);
    case SBM_GETSCROLLINFO: return OnGetScrollInfo(hwnd, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    // The state has to exist before any other handler runs. A new bar starts with 100 as its
    // maximum.
    AttachState<ScrollBarControl>(hwnd).bar.max = 100;
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

// The part held down is drawn inverted.
void PaintPressedPart(HDC hdc, HWND hwnd, const ScrollBarControl& s, RECT r) {
    if (s.pressed < 0 || s.pressed == SB_THUMBTRACK) return;
    int start, length, arrow;
    Track(hwnd, start, length, arrow);
    int along = Vertical(hwnd) ? r.bottom : r.right;
    // Arrow parts run from the bar's end to the track; a page part starts as the whole track and
    // is cut back at the thumb below. With a track from 16 to 184 and a thumb from 60 to 80,
    // SB_PAGEUP inverts 16 to 60 and SB_PAGEDOWN 80 to 184.
    int from = s.pressed == SB_LINEUP ? 0 : s.pressed == SB_LINEDOWN ? start + length : start;
    int to = s.pressed == SB_LINEUP ? arrow : s.pressed == SB_LINEDOWN ? along : start + length;
    int thumbStart, thumbLength;
    if ((s.pressed == SB_PAGEUP || s.pressed == SB_PAGEDOWN) && Thumb(s.bar, start, length, thumbStart, thumbLength)) {
        if (s.pressed == SB_PAGEUP) to = thumbStart;
        if (s.pressed == SB_PAGEDOWN) from = thumbStart + thumbLength;
    }
    RECT part = Vertical(hwnd) ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
    InvertRect(hdc, &part);
}

LRESULT OnPaint(HWND hwnd) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // A copy, so that hiding the thumb of a disabled bar does not lose the real range, which is
    // needed again once the bar is enabled.
    ScrollBarState shown = s.bar;
    if (!IsWindowEnabled(hwnd)) shown.max = shown.min;  // a disabled bar shows no thumb
    // The parent may colour the track (WM_CTLCOLORSCROLLBAR).
    HBRUSH track = ControlColours(hwnd, hdc, WM_CTLCOLORSCROLLBAR);
    // The parent's colour handler may have destroyed the window, and s with it.
    if (!StateOf<ScrollBarControl>(hwnd)) return 0;
    PaintScrollBar(hdc, shown, r, Vertical(hwnd), track);
    PaintPressedPart(hdc, hwnd, s, r);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int part = PartAt(hwnd, s, p);
    if (part < 0) return 0;
    if ((StyleOf(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
    SetCapture(hwnd);
    // SetFocus and SetCapture send messages to other code, which may destroy the window, so the
    // state is looked up again and s is not used below this point.
    ScrollBarControl* live = StateOf<ScrollBarControl>(hwnd);
    if (!live) return 0;
    live->pressed = part;
    if (part == SB_THUMBTRACK) {
        int start, length, arrow, thumbStart, thumbLength;
        Track(hwnd, start, length, arrow);
        Thumb(live->bar, start, length, thumbStart, thumbLength);
        // Keeping the distance from the thumb's start lets the thumb follow the pointer without
        // jumping: a press at 70 on a thumb starting at 60 gives 10, which OnMouseMove takes off
        // each pointer coordinate.
        live->grab = (Vertical(hwnd) ? p.y : p.x) - thumbStart;
        // Starts the drag at the current position, so that a move too small to change it sends
        // nothing.
        live->bar.trackPos = live->bar.pos;
        return 0;
    }
    Redraw(hwnd, true);
    Tell(hwnd, static_cast<WORD>(part));
    SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, LPARAM lParam) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    // The capture test ends tracking once another window has taken the mouse, even if no button
    // release came here.
    if (s.pressed != SB_THUMBTRACK || GetCapture() != hwnd) return 0;
    int at = (Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - s.grab;
    int pos = PositionAt(hwnd, s, at);
    if (pos == s.bar.trackPos) return 0;
    // Stored before the parent is told, so that SIF_TRACKPOS asked for inside its handler gives
    // the new value. bar.pos stays as it was: the parent decides whether to set it.
    s.bar.trackPos = pos;
    Tell(hwnd, SB_THUMBTRACK, pos);
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    int part = s.pressed;
    if (part < 0) return 0;
    // Cleared, with the part and track position copied, before the calls that can run other code.
    // A message that comes in meanwhile finds no part held, and the two sends at the end need
    // nothing from s.
    s.pressed = -1;
    int track = s.bar.trackPos;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    Redraw(hwnd, true);
    if (part == SB_THUMBTRACK) Tell(hwnd, SB_THUMBPOSITION, track);
    Tell(hwnd, SB_ENDSCROLL);
    return 0;
}

// A held arrow or track repeats while the pointer stays on the part pressed.
LRESULT OnTimer(HWND hwnd, WPARAM id) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    if (id != kRepeatTimer || s.pressed < 0 || s.pressed == SB_THUMBTRACK) return 0;
    // The same timer again with the short delay, so the long first wait happens once per press.
    SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    // Asks for the pointer's place now, not where the press was. When paging brings the thumb
    // under the pointer, PartAt gives SB_THUMBTRACK and the repeats stop; they resume if the
    // pointer returns to the part still held.
    if (PartAt(hwnd, s, p) == s.pressed) Tell(hwnd, static_cast<WORD>(s.pressed));
    return 0;
}

// Both arrow pairs work whatever way the bar runs. Other keys give -1, since 0 is already
// SB_LINEUP.
int KeyCode(WPARAM vk) {
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
    int code = KeyCode(vk);
    // No timer is needed here: a held key makes the system send WM_KEYDOWN again and again, and
    // OnKeyUp ends the run with one SB_ENDSCROLL.
    if (code >= 0) Tell(hwnd, static_cast<WORD>(code));
    return 0;
}

LRESULT OnKeyUp(HWND hwnd, WPARAM vk) {
    if (KeyCode(vk) >= 0) Tell(hwnd, SB_ENDSCROLL);
    return 0;
}

// Returns the position from before the call. The new one is cut to the range, and the parent is
// not told of it.
LRESULT OnSetPos(HWND hwnd, WPARAM pos, LPARAM redraw) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    int old = s.bar.pos;
    s.bar.pos = static_cast<int>(pos);
    Clamp(s.bar);
    Redraw(hwnd, redraw != 0);
    return old;
}

LRESULT OnGetPos(HWND hwnd) { return StateOf<ScrollBarControl>(hwnd)->bar.pos; }

// A narrower range can move the position through Clamp; the value returned is the one from before
// that.
LRESULT OnSetRange(HWND hwnd, WPARAM min, LPARAM max, bool redraw) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    int old = s.bar.pos;
    s.bar.min = static_cast<int>(min);
    s.bar.max = static_cast<int>(max);
    Clamp(s.bar);
    Redraw(hwnd, redraw);
    return old;
}

LRESULT OnGetRange(HWND hwnd, WPARAM min, LPARAM max) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    // wParam and lParam carry the addresses of two ints here, and either may be null.
    if (min) *reinterpret_cast<int*>(min) = s.bar.min;
    if (max) *reinterpret_cast<int*>(max) = s.bar.max;
    return 0;
}

LRESULT OnSetScrollInfo(HWND hwnd, WPARAM redraw, LPARAM info) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    const auto* i = reinterpret_cast<const SCROLLINFO*>(info);
    if (!i) return s.bar.pos;
    if (i->fMask & SIF_RANGE) {
        s.bar.min = i->nMin;
        s.bar.max = i->nMax;
    }
    if (i->fMask & SIF_PAGE) s.bar.page = i->nPage;
    if (i->fMask & SIF_POS) s.bar.pos = i->nPos;
    // Clamped once, after all the fields are in. Going from 0..100 to 0..500 with position 300 in
    // one call would stop at 100 if the position were checked against the old range.
    Clamp(s.bar);
    Redraw(hwnd, redraw != 0);
    return s.bar.pos;
}

LRESULT OnGetScrollInfo(HWND hwnd, LPARAM info) {
    ScrollBarControl& s = *StateOf<ScrollBarControl>(hwnd);
    auto* i = reinterpret_cast<SCROLLINFO*>(info);
    if (!i) return FALSE;
    if (i->fMask & SIF_RANGE) {
        i->nMin = s.bar.min;
        i->nMax = s.bar.max;
    }
    if (i->fMask & SIF_PAGE) i->nPage = s.bar.page;
    if (i->fMask & SIF_POS) i->nPos = s.bar.pos;
    // Outside a drag trackPos is left over from the last one, so the settled position is given
    // instead.
    if (i->fMask & SIF_TRACKPOS) i->nTrackPos = s.pressed == SB_THUMBTRACK ? s.bar.trackPos : s.bar.pos;
    return TRUE;
}

}  // namespace

// CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, which ScrollBarProc handles as another press.
void RegisterScrollBarClass() { AddControlClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS); }

}  // namespace w32
