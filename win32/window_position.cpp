/*
 * Works out frame, client, minimised and maximised rectangles, keeps siblings in z-order, and
 * builds the show, move and coordinate calls on top. Moves, resizes and visibility changes run
 * through PlaceWindow, which consults the window by message, stores the new geometry, then
 * repaints, activates and reports the result. ShowWindow first picks the state and its rectangle
 * through EnterState. A message handler may destroy the window, so a Window pointer taken before a
 * message must be looked up again by handle before further use.
 */
#include "win32/window_position.h"

#include <algorithm>

#include "win32/focus.h"
#include "win32/messages.h"
#include "win32/painting.h"
#include "win32/system.h"

namespace w32 {
namespace {

int cascadeCount = 0;

constexpr UINT kNoClientSize = 0x0800;  // the platform's own WINDOWPOS flags
constexpr UINT kNoClientMove = 0x1000;

int SizeOf(const RECT& r, bool height) { return height ? r.bottom - r.top : r.right - r.left; }

// Index where the leading run of topmost windows ends, which is the highest place for an ordinary
// top-level window. It equals the child count when all are topmost; a handle that is no longer
// live also ends the run.
size_t FirstNonTopmost(const Window& parent) {
    size_t i = 0;
    for (; i < parent.children.size(); ++i) {
        Window* c = Win(parent.children[i]);
        if (!c || !(c->exStyle & WS_EX_TOPMOST)) break;
    }
    return i;
}

// Owned windows stay just above their owner, keeping their own order.
void RaiseOwned(std::vector<HWND>& sib, HWND owner, int depth) {
    if (depth > 32) return;  // an ownership loop made through GWL_HWNDPARENT
    // Collected first because the moves below reorder sib. Each window is inserted directly before
    // the owner, so the order survives: with A and B owned by O, [O, A, B] becomes [A, O, B] and
    // then [A, B, O].
    std::vector<HWND> owned;
    for (HWND h : sib)
        if (Window* o = Win(h); o && o->owner == owner) owned.push_back(h);
    for (HWND h : owned) {
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
        sib.insert(std::find(sib.begin(), sib.end(), owner), h);
    }
    // Windows owned by the ones just moved follow in turn, so a chain of owners ends with the
    // deepest owned window on top.
    for (HWND h : owned) RaiseOwned(sib, h, depth + 1);
}

// Changes only the parent's child list and the topmost bit; callers must call GeometryChanged
// afterwards.
void MoveInZOrder(Window& w, HWND after) {
    Window* parent = Win(w.parent);
    if (!parent) return;
    std::vector<HWND>& sib = parent->children;
    // Removed before an index is computed, so the positions below count the list without this
    // window.
    sib.erase(std::remove(sib.begin(), sib.end(), w.handle), sib.end());
    bool topLevel = IsTopLevel(w);
    size_t index = 0;
    if (after == HWND_TOPMOST) {
        if (topLevel) w.exStyle |= WS_EX_TOPMOST;
    } else if (after == HWND_NOTOPMOST) {
        w.exStyle &= ~WS_EX_TOPMOST;
        index = topLevel ? FirstNonTopmost(*parent) : 0;
    } else if (after == HWND_BOTTOM) {
        index = sib.size();
    } else if (after == HWND_TOP) {
        // An ordinary top-level window goes below the topmost group; a topmost window or a child
        // goes to the very front.
        index = topLevel && !(w.exStyle & WS_EX_TOPMOST) ? FirstNonTopmost(*parent) : 0;
    } else {
        // The window goes directly below the given sibling: moving C after A in [A, B, C] leaves
        // [A, B], finds A at 0 and inserts at 1, giving [A, C, B]. A handle that is not a sibling
        // means the front.
        auto it = std::find(sib.begin(), sib.end(), after);
        index = it == sib.end() ? 0 : static_cast<size_t>(it - sib.begin()) + 1;
    }
    sib.insert(sib.begin() + static_cast<long>(index), w.handle);
    if (topLevel) RaiseOwned(sib, w.handle, 0);
}

// The window rectangle of a minimised or maximised window.
RECT MinimizedRect(const Window& w) {
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    // A minimised top-level window is parked far off the screen; a minimised child sits in the
    // bottom left corner of its parent's client area.
    if (IsTopLevel(w)) return RECT{-32000, -32000, -32000 + cx, -32000 + cy};
    Window* parent = Win(w.parent);
    int h = parent ? SizeOf(parent->client, true) : 0;
    return RECT{0, h - cy, cx, h};
}

RECT MaximizedRect(const Window& w) {
    Window* parent = Win(w.parent);
    RECT area = parent ? ClientRectLocal(*parent) : RECT{0, 0, 0, 0};
    // Only the left inset is used, so caption and menu do not matter. With an inset of 4 in an 800
    // by 600 area the result is (-4, -4, 804, 604), and the side frames fall just outside.
    int f = FrameInsets(w.style, w.exStyle, false).left;  // the frame goes outside the area
    return RECT{area.left - f, area.top - f, area.right + f, area.bottom + f};
}

}  // namespace

// Thickness of the non-client area on each side, without scroll bars. One border kind applies,
// tested from the sizing frame down, while the client and static edges add to it and to each other
// on all four sides.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
    int f = 0;
    if (style & WS_THICKFRAME) {
        f = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        f = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        f = GetSystemMetrics(SM_CXBORDER);
    }
    RECT r{f, f, f, f};
    // WS_CAPTION consists of the WS_BORDER and WS_DLGFRAME bits, so both must be set; testing for
    // either one would give plain bordered windows a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menu) r.top += GetSystemMetrics(SM_CYMENU);
    int edge = 0;
    if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
    r.left += edge;
    r.top += edge;
    r.right += edge;
    r.bottom += edge;
    return r;
}

RECT ClientFromWindowRect(const Window& w, const RECT& rect) {
    // A minimised window has an empty client area at its top left corner.
    if (w.style & WS_MINIMIZE) return RECT{rect.left, rect.top, rect.left, rect.top};
    RECT in = FrameInsets(w.style, w.exStyle, w.menu != 0 && !(w.style & WS_CHILD));
    RECT c{rect.left + in.left, rect.top + in.top, rect.right - in.right, rect.bottom - in.bottom};
    // A scroll bar takes space only where it fits. The clamps further down keep the client from
    // turning inside out when the frame is larger than the window.
    if ((w.style & WS_VSCROLL) && c.right - c.left >= GetSystemMetrics(SM_CXVSCROLL))
        c.right -= GetSystemMetrics(SM_CXVSCROLL);
    if ((w.style & WS_HSCROLL) && c.bottom - c.top >= GetSystemMetrics(SM_CYHSCROLL))
        c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

// The child's rect and topmost bit must be set beforehand, because they decide its place and its
// surface size. A top-level window gets a surface here unless it has one, with each side limited
// by SurfaceSide.
void LinkChild(Window& parent, HWND child) {
    Window* c = Win(child);
    size_t index = 0;
    if (c && IsTopLevel(*c) && !(c->exStyle & WS_EX_TOPMOST)) index = FirstNonTopmost(parent);
    parent.children.insert(parent.children.begin() + static_cast<long>(index), child);
    if (c && IsTopLevel(*c) && !c->surface)
        c->surface = std::make_unique<Surface>(SurfaceSide(SizeOf(c->rect, false)), SurfaceSide(SizeOf(c->rect, true)),
                                               PixelFromColor(GetSysColor(COLOR_WINDOW)), Surface::Shown{});
}

void UnlinkChild(Window& parent, HWND child) {
    std::vector<HWND>& sib = parent.children;
    sib.erase(std::remove(sib.begin(), sib.end(), child), sib.end());
}

// Cascades default positions in steps of 22 pixels and starts over after eight: 0, 22, 44 up to
// 154, then 0 again. The size is three quarters of the screen.
RECT DefaultWindowRect() {
    int step = 22 * (cascadeCount++ % 8);
    int cx = GetSystemMetrics(SM_CXSCREEN) * 3 / 4, cy = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    return RECT{step, step, step + cx, step + cy};
}

void ResetPositions() { cascadeCount = 0; }

void SendMoveAndSize(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return;
    // Set before the messages go out, so a PlaceWindow call made from the WM_SIZE handler already
    // sees it.
    w->sized = true;
    WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                             : SIZE_RESTORED;
    RECT c = w->client;
    Send(hwnd, WM_SIZE, kind,
         MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    // The WM_SIZE handler may have destroyed or moved the window, so both the record and the
    // client rectangle are read afresh for WM_MOVE.
    if (!(w = Win(hwnd))) return;
    c = w->client;
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
}

// Central path for position, size, z-order and visibility. Coordinates are relative to the
// parent's client area. Returns false for the desktop, for an invalid handle, or when the window
// is destroyed by a handler along the way.
bool PlaceWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return false;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = SizeOf(w->rect, false);
        wp.cy = SizeOf(w->rect, true);
    }
    // The handler receives a pointer to wp and may alter position, size, order and flags; the code
    // below therefore works from wp and not from the arguments.
    if (!(flags & SWP_NOSENDCHANGING)) {
        Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = Win(hwnd))) return false;
    }
    flags = wp.flags;
    RECT oldRect = w->rect, oldClient = w->client;
    // Negative sizes become zero, so the rectangle is never inverted.
    RECT newRect{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = SizeOf(newRect, false) != SizeOf(oldRect, false) ||
                 SizeOf(newRect, true) != SizeOf(oldRect, true);
    RECT newClient;
    // The window computes its own client area: rgrc[0] goes in as the new window rectangle and
    // comes back as the client rectangle. A pure move skips this and shifts the old client by the
    // same distance.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p{};
        p.rgrc[0] = newRect;
        p.rgrc[1] = oldRect;
        p.rgrc[2] = oldClient;
        p.lppos = &wp;
        Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        if (!(w = Win(hwnd))) return false;
        newClient = p.rgrc[0];
    } else {
        newClient = Offset(oldClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
    }
    w->rect = newRect;
    w->client = newClient;
    if (IsTopLevel(*w) && w->surface)
        w->surface->Resize(SurfaceSide(SizeOf(newRect, false)), SurfaceSide(SizeOf(newRect, true)),
                           PixelFromColor(GetSysColor(COLOR_WINDOW)));
    if (!(flags & SWP_NOZORDER)) MoveInZOrder(*w, wp.hwndInsertAfter);
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool showing = (flags & SWP_SHOWWINDOW) && !wasVisible;
    bool hiding = (flags & SWP_HIDEWINDOW) && wasVisible;
    if (showing) w->style |= WS_VISIBLE;
    if (hiding) w->style &= ~WS_VISIBLE;
    // Called once rectangles, order and visibility are all stored, so clipping is recomputed from
    // the final state and before anything is invalidated.
    GeometryChanged();

    bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
    bool clientSized = SizeOf(newClient, false) != SizeOf(oldClient, false) ||
                       SizeOf(newClient, true) != SizeOf(oldClient, true);
    if (!(flags & SWP_NOREDRAW)) {
        if (showing) {
            InvalidateWhole(*w);
        } else if (hiding) {
            ExposeInParent(*w, oldRect);
        } else if (w->style & WS_VISIBLE) {
            // A child draws into a surface shared with its parent, so the area it left must be
            // repainted along with the child. A top-level window has its own surface, and a mere
            // move needs no repainting.
            if (!IsTopLevel(*w) && (moved || sized)) {
                ExposeInParent(*w, oldRect);
                InvalidateWhole(*w);
            } else if (sized || clientSized) {
                InvalidateWhole(*w);
            } else if (flags & SWP_FRAMECHANGED) {
                w->frameDirty = true;
            }
        }
    }
    // A hidden window must not stay active, so activation passes to another one.
    if (hiding) {
        ForgetWindow(hwnd, false);
        if (ActiveWindow() == hwnd) ActivateAnotherThan(hwnd);
    } else if (!(flags & SWP_NOACTIVATE) && IsTopLevel(*w) && (w->style & WS_VISIBLE) &&
               ActiveWindow() != hwnd) {
        Activate(hwnd, WA_ACTIVE);
    }
    // Activation can run handlers that destroy the window.
    if (!(w = Win(hwnd))) return false;
    // These flags stay clear until SendMoveAndSize has run once, so the first WM_WINDOWPOSCHANGED
    // does not claim an unchanged client area even if no rectangle changed.
    if (!clientSized && w->sized) wp.flags |= kNoClientSize;
    if (!clientMoved && w->sized) wp.flags |= kNoClientMove;
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = SizeOf(w->rect, false);
    wp.cy = SizeOf(w->rect, true);
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return Win(hwnd) != nullptr;
}

}  // namespace w32

using namespace w32;

namespace {

// Puts the window into its minimised, maximised or normal state; answers the
// window rectangle of that state.
RECT EnterState(Window& w, int state) {
    bool iconic = (w.style & WS_MINIMIZE) != 0, zoomed = (w.style & WS_MAXIMIZE) != 0;
    // Saved only when leaving the normal state. A maximised window that is then minimised keeps
    // the earlier rectangle, instead of having it replaced by the maximised one.
    if (!iconic && !zoomed) w.normalRect = w.rect;
    w.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (state == SW_MINIMIZE) {
        w.style |= WS_MINIMIZE;
        return MinimizedRect(w);
    }
    if (state == SW_MAXIMIZE) {
        w.style |= WS_MAXIMIZE;
        return MaximizedRect(w);
    }
    return w.normalRect;
}

}  // namespace

extern "C" {

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (cmd == SW_HIDE) {
        if (!wasVisible) return FALSE;
        Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        // The zero coordinates and the zero sibling are ignored because of the flags; only the
        // visibility changes.
        PlaceWindow(hwnd, 0, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    int state = -1;  // keep the state
    bool activate = true;
    switch (cmd) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: state = SW_RESTORE; break;
    case SW_SHOWNOACTIVATE: state = SW_RESTORE; activate = false; break;
    case SW_SHOW: break;
    case SW_SHOWNA: activate = false; break;
    case SW_SHOWMINIMIZED: state = SW_MINIMIZE; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: state = SW_MINIMIZE; activate = false; break;
    case SW_SHOWMAXIMIZED: state = SW_MAXIMIZE; break;
    default: return wasVisible ? TRUE : FALSE;
    }
    if (!wasVisible) {
        Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = Win(hwnd))) return FALSE;
    }
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE);
    RECT r = w->rect;
    bool restoring = state == SW_RESTORE && (w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    // The state is entered only if it differs from the current one; otherwise the window is just
    // shown where it is. SWP_FRAMECHANGED forces a new client calculation even if the size happens
    // to stay the same.
    if ((state == SW_MINIMIZE && !(w->style & WS_MINIMIZE)) ||
        (state == SW_MAXIMIZE && !(w->style & WS_MAXIMIZE)) || restoring) {
        r = EnterState(*w, state == SW_RESTORE ? SW_SHOWNORMAL : state);
        flags |= SWP_FRAMECHANGED;
    } else {
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    PlaceWindow(hwnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    // SWP_NOACTIVATE leaves the activation as it was, so a window that was active while being
    // minimised has to hand it on here.
    if (state == SW_MINIMIZE && !activate && ActiveWindow() == hwnd) ActivateAnotherThan(hwnd);
    return wasVisible ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return PlaceWindow(hwnd, 0, x, y, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW))
               ? TRUE
               : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return PlaceWindow(hwnd, insertAfter, x, y, cx, cy, flags) ? TRUE : FALSE;
}

// Without SWP_NOACTIVATE a visible top-level window is also activated, not just raised.
BOOL BringWindowToTop(HWND hwnd) {
    return PlaceWindow(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) ? TRUE : FALSE;
}

// Minimises the window; it does not destroy it.
BOOL CloseWindow(HWND hwnd) {
    if (!Win(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

BOOL OpenIcon(HWND hwnd) {
    if (!Win(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_RESTORE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = Win(hwnd);
    if (!w || !rect) return FALSE;
    *rect = WindowRectScreen(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = Win(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ClientRectLocal(*w);
    return TRUE;
}

// Grows a client rectangle by the same insets that ClientFromWindowRect takes off. Scroll bars are
// not counted, so callers must add their width themselves.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = FrameInsets(style, exStyle, menu != 0);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = Win(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = Win(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOrigin(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A zero handle stands for the screen, with origin (0, 0). From a client origin of (100, 50) to
// one of (30, 20) the shift is (70, 30), so point (5, 5) becomes (75, 35). The shift is returned
// packed as two words; 0 means either no shift or an invalid window.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = Win(from);
        if (!w) return 0;
        a = ClientOrigin(*w);
    }
    if (to) {
        Window* w = Win(to);
        if (!w) return 0;
        b = ClientOrigin(*w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

}  // extern "C"

namespace w32 {
// Raises without messages or activation, unlike BringWindowToTop.
void RaiseWindow(Window& w) {
    MoveInZOrder(w, HWND_TOP);
    GeometryChanged();
}
}  // namespace w32
