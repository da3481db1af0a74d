// The window scroll bars (SB_HORZ, SB_VERT): their range, page and position,
// showing and hiding them (the client area changes, so WM_SIZE follows at
// once), and SB_CTL calls passed on to the scroll-bar control itself.
#include <algorithm>

#include "win32/messages.h"
#include "win32/window.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

// Points into the window's own state, so a change through it is stored at once. SB_CTL, SB_BOTH
// and unknown values give null, which callers report as failure; they pass SB_CTL to the control
// before coming here.
ScrollBarState* BarOf(Window& w, int bar) {
    if (bar == SB_HORZ) return &w.hscroll;
    if (bar == SB_VERT) return &w.vscroll;
    return nullptr;
}

DWORD StyleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL; }

// Keeps the last page within the range: with min 0, max 99 and page 10 the highest position is 90,
// so 95 becomes 90. A page of 0 lets the position reach max. When max is below min, the upper
// bound becomes min, because std::clamp needs bounds in order, and the position ends at min.
void Clamp(ScrollBarState& s) {
    int range = std::max(s.max - s.min, 0);
    s.page = std::min<UINT>(s.page, static_cast<UINT>(range) + 1);
    int top = s.max - std::max(static_cast<int>(s.page) - 1, 0);
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, top));
}

bool Show(HWND hwnd, int bar, bool show) {
    Window* w = Win(hwnd);
    if (!w) return false;
    DWORD bits = StyleOf(bar);
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // A style that already matches ends here, so repeated calls neither place the window again nor
    // send it size messages.
    if (style == w->style) return true;
    w->style = style;
    GeometryChanged();
    // The zeros for position and size are ignored because of the flags; SWP_FRAMECHANGED has the
    // client area worked out again for the new style. Window procedures may run inside this call,
    // so w is not used after it.
    return PlaceWindow(hwnd, 0, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A standard bar shows while its range is not empty, as on the platform.
void FollowRange(HWND hwnd, int bar, const ScrollBarState& s, bool keep) {
    Window* w = Win(hwnd);
    if (!w) return;
    bool visible = (w->style & StyleOf(bar)) != 0;
    // A page that covers the whole range leaves nothing to scroll: for 0 to 99 a page of 99 needs
    // the bar, a page of 100 does not.
    bool needed = s.max > s.min && (s.page == 0 || static_cast<int>(s.page) <= s.max - s.min);
    // With keep, a bar already visible stays although it is not needed, but a hidden one is not
    // brought up for that reason.
    if (needed != visible && !(keep && visible)) Show(hwnd, bar, needed);
}

// Only marks the frame as needing paint. The window is looked up again because handlers run by
// Show may have destroyed it since the caller's lookup.
void Redraw(HWND hwnd, BOOL redraw) {
    if (Window* w = Win(hwnd); w && redraw) w->frameDirty = true;
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!Win(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
    // SB_BOTH changes both style bits in one step, so the window is placed once rather than twice.
    return Show(hwnd, bar, show != 0) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    if (bar == SB_CTL) return static_cast<int>(Send(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    ScrollBarState* s = BarOf(*w, bar);
    if (!s) return 0;
    // Callers get the position from before the change, while the new one may be stored clamped.
    int old = s->pos;
    s->pos = pos;
    Clamp(*s);
    Redraw(hwnd, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    if (bar == SB_CTL) return static_cast<int>(Send(hwnd, SBM_GETPOS, 0, 0));
    ScrollBarState* s = BarOf(*w, bar);
    return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    if (bar == SB_CTL) {
        Send(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
        return TRUE;
    }
    ScrollBarState* s = BarOf(*w, bar);
    if (!s) return FALSE;
    s->min = minPos;
    s->max = maxPos;
    Clamp(*s);
    // FollowRange can run window procedures that change or destroy the window, so it works from a
    // copy and s is not touched afterwards.
    ScrollBarState copy = *s;
    FollowRange(hwnd, bar, copy, false);
    Redraw(hwnd, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    Window* w = Win(hwnd);
    if (!w || !minPos || !maxPos) return FALSE;
    if (bar == SB_CTL) {
        Send(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    ScrollBarState* s = BarOf(*w, bar);
    if (!s) return FALSE;
    *minPos = s->min;
    *maxPos = s->max;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    Window* w = Win(hwnd);
    if (!w || !info) return 0;
    if (bar == SB_CTL) return static_cast<int>(Send(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    ScrollBarState* s = BarOf(*w, bar);
    if (!s) return 0;
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s->page = info->nPage;
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    // Clamping waits until all the masked fields are in, so a new position is measured against the
    // new range and page: going from 0..99 to 0..199 with position 150 and page 0 keeps 150.
    Clamp(*s);
    ScrollBarState copy = *s;
    // A position alone cannot change whether the bar is needed, so SIF_POS by itself leaves its
    // visibility alone.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) FollowRange(hwnd, bar, copy, (info->fMask & SIF_DISABLENOSCROLL) != 0);
    Redraw(hwnd, redraw);
    return copy.pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    Window* w = Win(hwnd);
    if (!w || !info) return FALSE;
    if (bar == SB_CTL) return Send(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
    ScrollBarState* s = BarOf(*w, bar);
    if (!s) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s->page;
    if (info->fMask & SIF_POS) info->nPos = s->pos;
    // No separate drag position is kept for a window bar, so the tracking position equals the
    // stored one.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->pos;
    return TRUE;
}

}  // extern "C"
