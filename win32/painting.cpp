/*
 * Keeps each window's pending repaint as an update region plus separate erase and frame flags, and
 * turns it into WM_PAINT work. Invalidate and its relatives add to that state, NextWindowToPaint
 * and UpdateTree look for windows where NeedsPaint holds, and BeginPaint takes the state out of
 * the window and hands the region to a device context. VisibleRegion works out where a window may
 * draw and keeps recent answers; these answers and the update lock share one static PaintState. A
 * message handler may destroy windows, so code that goes on using a window after Send looks its
 * handle up again.
 */
#include "win32/painting.h"

#include <algorithm>
#include <array>

#include "win32/caret.h"
#include "win32/device_context.h"
#include "win32/messages.h"
#include "win32/system.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

// A window's visible region as last computed, until the window tree changes.
struct VisibleEntry {
    HWND hwnd = 0;
    bool wholeWindow = false;
    bool clipChildren = false;
    // GeometryEpoch() when the region was worked out. An entry with another epoch is not matched,
    // so stale entries need no clearing.
    uint64_t epoch = 0;
    Region region;
};

struct PaintState {
    HWND locked = 0;
    // Set when VisibleRegion refuses a region because of the lock; LockWindowUpdate reads it on
    // unlocking to decide whether to repaint.
    bool drawnWhileLocked = false;
    // Every new context asks (GetDC on each key): a few are kept.
    std::array<VisibleEntry, 4> visible{};
    // The slot to overwrite next, going round 0, 1, 2, 3, 0: the oldest entry goes first, even if
    // it was just used.
    size_t nextVisible = 0;
};

PaintState& Painting() {
    static PaintState state;
    return state;
}

bool InLockedTree(const Window& w) {
    HWND l = Painting().locked;
    return l && (w.handle == l || IsDescendant(l, w.handle));
}

// A region of a window's client area, as seen by a child in its own client
// coordinates; frame tells whether it also touches the child's frame.
Region ForChild(const Region& parentClient, const Window& child, bool& frame) {
    // The child's rect and client are both in the parent's client coordinates. Example: rect
    // (10,10)-(60,60), client (12,30)-(58,58), area (0,0)-(40,40). The overlap is (10,10)-(40,40);
    // its client part (12,30)-(40,40) moves to (0,0)-(28,10), and the rest lies on the frame, so
    // frame becomes true.
    Region r = parentClient;
    r.IntersectWith(child.rect);
    Region inClient = r;
    inClient.IntersectWith(child.client);
    Region outside = r;
    outside.Subtract(child.client);
    frame = !outside.Empty();
    inClient.Move(-child.client.left, -child.client.top);
    return inClient;
}

// Replaces the update region instead of adding to it, and goes down to visible children even under
// WS_CLIPCHILDREN. Hidden children are left out with their whole subtree.
void InvalidateAll(Window& w) {
    w.update = Region(ClientRectLocal(w));
    w.erase = true;
    w.frameDirty = true;
    for (HWND c : w.children)
        if (Window* cw = Win(c); cw && (cw->style & WS_VISIBLE)) InvalidateAll(*cw);
}

HWND FindToPaint(HWND hwnd, HWND filter) {
    Window* w = Win(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    // A window that needs painting but fails the filter does not end the search: its children are
    // still tried.
    if (NeedsPaint(*w) && MatchesFilter(hwnd, WM_PAINT, filter, 0, 0)) return hwnd;
    // A minimized window may be painted itself, but its children are not looked at.
    if (w->style & WS_MINIMIZE) return 0;
    for (HWND c : w->children)
        if (HWND h = FindToPaint(c, filter)) return h;
    return 0;
}

void UpdateTree(HWND hwnd, bool children) {
    Window* w = Win(hwnd);
    if (!w) return;
    if (NeedsPaint(*w)) {
        // BeginPaint sets this flag. If it is still false after WM_PAINT, FinishPaintMessage
        // validates the window, so the same request does not come back.
        w->painted = false;
        Send(hwnd, WM_PAINT, 0, 0);
        FinishPaintMessage(hwnd);
    }
    // The WM_PAINT handler may have destroyed the window, so the old pointer is not used again.
    if (!children || !(w = Win(hwnd))) return;
    // A copy, because paint handlers may create, destroy or reorder children during the loop.
    std::vector<HWND> list = w->children;
    for (HWND c : list) UpdateTree(c, true);
}

// A region handle wins over a rectangle. A handle that names no region gives an empty region, not
// the whole client area; only when both are null is the whole client area meant.
Region RegionArgument(const Window& w, const RECT* rect, HRGN rgn) {
    if (rgn) {
        auto* r = Find<RegionObject>(rgn);
        return r ? r->region : Region();
    }
    return Region(rect ? *rect : ClientRectLocal(w));
}

}  // namespace

void Invalidate(Window& w, const Region* client, bool erase, bool frame) {
    Region area = client ? *client : Region(ClientRectLocal(w));
    area.IntersectWith(ClientRectLocal(w));
    w.update.Add(area);
    w.update.Simplify(32);
    // The flag is only ever raised here: a later call without erase does not cancel an erase
    // already asked for. An empty area asks for none.
    if (erase && !area.Empty()) w.erase = true;
    if (frame) w.frameDirty = true;
    if (w.style & WS_CLIPCHILDREN) return;
    // What the parent paints there covers its children, which paint again.
    for (HWND c : w.children) {
        Window* cw = Win(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        bool childFrame = false;
        Region sub = ForChild(area, *cw, childFrame);
        // sub is passed even when it is empty, because a null pointer would mean the whole client
        // area. This happens when only the child's frame was touched.
        if (!sub.Empty() || childFrame) Invalidate(*cw, &sub, erase, childFrame);
    }
}

void InvalidateWhole(Window& w) { InvalidateAll(w); }

void ExposeInParent(Window& w, const RECT& rectInParent) {
    Window* parent = Win(w.parent);
    if (!parent || IsDesktop(parent->handle)) return;  // top-level windows keep their own surface
    Region area(rectInParent);
    Invalidate(*parent, &area, true, false);
    // Without WS_CLIPCHILDREN the call above has already reached the children. With it they were
    // left out, so the siblings are invalidated one by one here.
    if (!(parent->style & WS_CLIPCHILDREN)) return;
    for (HWND c : parent->children) {
        Window* s = Win(c);
        if (!s || s == &w || !(s->style & WS_VISIBLE)) continue;
        bool frame = false;
        Region sub = ForChild(area, *s, frame);
        if (!sub.Empty() || frame) Invalidate(*s, &sub, true, frame);
    }
}

// Works on this window alone, not on its children, and leaves frameDirty as it is; callers that
// have dealt with the frame clear that flag themselves.
void Validate(Window& w, const Region* client) {
    if (!client) {
        w.update.Clear();
        w.erase = false;
        return;
    }
    w.update.Subtract(*client);
    // A partial validation keeps the erase request as long as some area is still waiting.
    if (w.update.Empty()) w.erase = false;
}

bool NeedsPaint(const Window& w) {
    // A dirty frame is enough, even with an empty update region. A locked or hidden window keeps
    // its pending state and asks again once it is unlocked or shown.
    return (!w.update.Empty() || w.frameDirty) && !InLockedTree(w) && IsShown(w.handle);
}

HWND NextWindowToPaint(HWND filter) {
    Window& desk = DesktopWindow();
    for (HWND h : desk.children)
        if (HWND found = FindToPaint(h, filter)) return found;
    return 0;
}

void FinishPaintMessage(HWND hwnd) {
    Window* w = Win(hwnd);
    // When painted is set, BeginPaint has already taken the old state. Whatever is pending now was
    // added later and must stay for the next WM_PAINT.
    if (!w || w->painted) return;
    Validate(*w, nullptr);
    w->frameDirty = false;
}

Region VisibleRegion(const Window& w, bool wholeWindow, bool clipChildren, bool lockOverride) {
    if (!IsShown(w.handle)) return Region();
    // Checked before the stored answers, since lockOverride is not part of their key: a region
    // worked out with the override must not reach a caller without it. A hidden window has
    // returned already and does not count as drawn while locked.
    if (InLockedTree(w) && !lockOverride) {
        Painting().drawnWhileLocked = true;
        return Region();
    }
    PaintState& p = Painting();
    const uint64_t epoch = GeometryEpoch();
    for (const VisibleEntry& e : p.visible)
        if (e.hwnd == w.handle && e.epoch == epoch && e.wholeWindow == wholeWindow && e.clipChildren == clipChildren)
            return e.region;
    Window* top = TopLevelOf(const_cast<Window*>(&w));
    // All the cutting is done in screen coordinates; the result moves to surface coordinates only
    // at the end.
    Region r(wholeWindow ? WindowRectScreen(w) : ClientRectScreen(w));
    for (Window* a = Win(w.parent); a && !IsDesktop(a->handle); a = Win(a->parent))
        r.IntersectWith(ClientRectScreen(*a));
    // Goes up level by level, because a sibling lying over an ancestor hides this window too. Each
    // level follows its own WS_CLIPSIBLINGS style.
    for (const Window* c = &w; c && !IsTopLevel(*c) && !IsDesktop(c->handle); c = Win(c->parent)) {
        if (!(c->style & WS_CLIPSIBLINGS)) continue;
        Window* parent = Win(c->parent);
        if (!parent) break;
        for (HWND s : parent->children) {
            // Children are listed from the top of the z-order down, so only those before this one
            // can cover it.
            if (s == c->handle) break;
            Window* sw = Win(s);
            if (sw && (sw->style & WS_VISIBLE)) r.Subtract(WindowRectScreen(*sw));
        }
    }
    if (clipChildren)
        for (HWND k : w.children)
            if (Window* kw = Win(k); kw && (kw->style & WS_VISIBLE)) r.Subtract(WindowRectScreen(*kw));
    if (top && !IsDesktop(top->handle)) {
        // Example: with the top-level window at (100,50) on the screen, a region starting at
        // (110,80) starts at (10,30) on its surface.
        POINT base = WindowOrigin(*top);
        r.Move(-base.x, -base.y);
    }
    p.visible[p.nextVisible] = VisibleEntry{w.handle, wholeWindow, clipChildren, epoch, r};
    p.nextVisible = (p.nextVisible + 1) % p.visible.size();
    return r;
}

void ResetPainting() { Painting() = PaintState{}; }

}  // namespace w32

using namespace w32;

extern "C" {

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = Win(hwnd);
    if (!w || !ps) return 0;
    *ps = PAINTSTRUCT{};
    w->painted = true;
    // The state is taken before WM_NCPAINT and WM_ERASEBKGND go out. What their handlers
    // invalidate is then new work for another WM_PAINT and is not wiped out here.
    Region region = w->update;
    bool erase = w->erase, frame = w->frameDirty;
    w->update.Clear();
    w->erase = false;
    w->frameDirty = false;
    if (frame) {
        Send(hwnd, WM_NCPAINT, 1, 0);
        if (!Win(hwnd)) return 0;
    }
    HDC hdc = CreateWindowDc(hwnd, false, 0);
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    dc->fromBeginPaint = true;
    dc->hasPaintRegion = true;
    dc->paintRegion = region;
    ps->hdc = hdc;
    ps->rcPaint = region.Bounds();
    // A handler that returns 0 did not erase, so fErase tells the caller to do it. With an empty
    // region no erase message is sent.
    if (erase && !region.Empty()) ps->fErase = Send(hwnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    // Only the context is left to give back: BeginPaint already emptied the update region.
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    EnsureWindowSystem();
    // A null window means all top-level windows, each invalidated whole with erase and frame; rect
    // and erase are not looked at.
    if (!hwnd) {
        for (HWND h : DesktopWindow().children)
            if (Window* w = Win(h)) InvalidateWhole(*w);
        return TRUE;
    }
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    Region r = RegionArgument(*w, rect, 0);
    Invalidate(*w, &r, erase != 0, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    Region r = RegionArgument(*w, nullptr, region);
    Invalidate(*w, &r, erase != 0, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    if (!rect) {
        Validate(*w, nullptr);
        return TRUE;
    }
    Region r(*rect);
    Validate(*w, &r);
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    if (!region) {
        Validate(*w, nullptr);
        return TRUE;
    }
    Region r = RegionArgument(*w, nullptr, region);
    Validate(*w, &r);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->update.Bounds();
    bool any = !w->update.Empty();
    if (any && erase && w->erase) {
        // Cleared before the message goes out, so that a following BeginPaint does not erase a
        // second time. The update region itself stays pending.
        w->erase = false;
        HDC hdc = CreateWindowDc(hwnd, false, 0);
        if (DeviceContext* dc = FindDc(hdc)) {
            dc->hasPaintRegion = true;
            dc->paintRegion = w->update;
        }
        Send(hwnd, WM_ERASEBKGND, hdc, 0);
        ReleaseDC(hwnd, hdc);
    }
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = Win(hwnd);
    auto* r = Find<RegionObject>(region);
    if (!w || !r) return ERROR;
    // Copied before the erase message, whose handler may change the update region.
    r->region = w->update;
    RECT ignored;
    if (erase) GetUpdateRect(hwnd, &ignored, TRUE);
    return r->region.Complexity();
}

BOOL UpdateWindow(HWND hwnd) {
    if (!Win(hwnd)) return FALSE;
    UpdateTree(hwnd, true);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    EnsureWindowSystem();
    Window* w = Win(hwnd ? hwnd : Desktop());
    if (!w) return FALSE;
    Region r = RegionArgument(*w, rect, region);
    r.IntersectWith(ClientRectLocal(*w));
    if (flags & RDW_INVALIDATE) {
        if (flags & RDW_ALLCHILDREN) {
            // Every descendant under the area repaints, whatever the clipping.
            std::vector<std::pair<Window*, Region>> stack{{w, r}};
            while (!stack.empty()) {
                // The pair is copied out, because pop_back ends the element and later pushes may
                // move the others.
                auto [cur, area] = stack.back();
                stack.pop_back();
                cur->update.Add(area);
                cur->update.Simplify(32);
                if ((flags & RDW_ERASE) && !area.Empty()) cur->erase = true;
                if (flags & RDW_FRAME) cur->frameDirty = true;
                for (HWND c : cur->children)
                    if (Window* cw = Win(c); cw && (cw->style & WS_VISIBLE)) {
                        bool frame = false;
                        Region sub = ForChild(area, *cw, frame);
                        // The frame result only decides whether the child is visited; its
                        // frameDirty is set by RDW_FRAME alone.
                        if (!sub.Empty() || frame) stack.push_back({cw, sub});
                    }
            }
        } else if (flags & RDW_NOCHILDREN) {
            w->update.Add(r);
            w->update.Simplify(32);
            if ((flags & RDW_ERASE) && !r.Empty()) w->erase = true;
            if (flags & RDW_FRAME) w->frameDirty = true;
        } else {
            Invalidate(*w, &r, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
        }
    }
    // With neither rect nor region given, null is passed so that the erase flag goes too, whatever
    // the update region holds.
    if (flags & RDW_VALIDATE) Validate(*w, rect || region ? &r : nullptr);
    if (flags & RDW_NOERASE) w->erase = false;
    if (flags & RDW_NOFRAME) w->frameDirty = false;
    // Either flag sends WM_PAINT before the call returns. The handle comes from w, since hwnd may
    // be null for the desktop.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateTree(w->handle, !(flags & RDW_NOCHILDREN));
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    PaintState& p = Painting();
    if (hwnd) {
        // One window can be locked at a time. Locking the same one again succeeds and forgets what
        // was drawn so far.
        if (!Win(hwnd) || (p.locked && p.locked != hwnd)) return FALSE;
        p.locked = hwnd;
        p.drawnWhileLocked = false;
        // What may be drawn changed: no region worked out before stays in use.
        GeometryChanged();
        return TRUE;
    }
    HWND was = p.locked;
    p.locked = 0;
    GeometryChanged();
    // What was drawn while locked was lost: the window paints again.
    if (Window* w = Win(was); w && p.drawnWhileLocked) InvalidateWhole(*w);
    p.drawnWhileLocked = false;
    return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
    Window* w = Win(hwnd);
    if (!w) return ERROR;
    RECT clientArea = ClientRectLocal(*w);
    // Pixels are taken from scrollRect and may land only in area, which clip can make smaller.
    RECT scrollRect = rect ? Intersect(*rect, clientArea) : clientArea;
    RECT area = clip ? Intersect(scrollRect, *clip) : scrollRect;

    POINT clientOffset{}, windowOffset{};
    Surface* surface = SurfaceOf(*w, clientOffset, windowOffset);
    Region visible = VisibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0, false);
    visible.Move(-clientOffset.x, -clientOffset.y);  // client coordinates

    Region source = visible;
    source.IntersectWith(scrollRect);
    // A pixel is moved only if it can be seen at both its old and its new place. Where the source
    // was covered, the surface holds other content, so the destination must be painted instead.
    Region moved = source;
    moved.Move(dx, dy);
    moved.IntersectWith(area);
    moved.IntersectWith(visible);
    if (surface && !moved.Empty()) {
        RECT b = source.Bounds();
        // Source and destination usually overlap. Without this copy the loop would read pixels it
        // had already overwritten.
        Surface copy(b.right - b.left, b.bottom - b.top, 0);
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                int sx = x + clientOffset.x, sy = y + clientOffset.y;
                if (surface->Inside(sx, sy)) copy.Row(y - b.top)[x - b.left] = surface->At(sx, sy);
            }
        for (const RECT& d : moved.Rects())
            for (int y = d.top; y < d.bottom; ++y)
                for (int x = d.left; x < d.right; ++x) {
                    // Looks back to where the pixel came from: with b.left 0 and dx 5, column 12
                    // is filled from column 7.
                    int fx = x - dx - b.left, fy = y - dy - b.top;
                    int tx = x + clientOffset.x, ty = y + clientOffset.y;
                    if (copy.Inside(fx, fy) && surface->Inside(tx, ty))
                        surface->Row(ty)[tx] = copy.At(fx, fy);
                }
        surface->Changed(Offset(moved.Bounds(), clientOffset.x, clientOffset.y));
    }
    // What received no moved pixels must be painted. Example: a fully visible 100 by 100 client
    // area scrolled by dy -10 keeps rows 0 to 89 and leaves rows 90 to 99 invalid.
    Region invalid(area);
    invalid.Subtract(moved);

    // What was waiting to be painted moved with the contents.
    Region inside = w->update;
    inside.IntersectWith(area);
    // Pending parts outside area stay where they are; those inside are shifted, and what leaves
    // area is dropped. With dy -10, waiting rows 20 to 29 become rows 10 to 19.
    w->update.Subtract(area);
    inside.Move(dx, dy);
    inside.IntersectWith(area);
    w->update.Add(inside);

    if (flags & SW_SCROLLCHILDREN) {
        // A copy, because the WM_MOVE handlers may change the list of children.
        std::vector<HWND> kids = w->children;
        for (HWND k : kids) {
            Window* kw = Win(k);
            if (!kw) continue;
            RECT inParent = kw->rect;
            // With a rect given, only children that touch the scrolled part move; without one, all
            // of them do.
            if (rect && RectEmpty(Intersect(inParent, scrollRect))) continue;
            kw->rect = Offset(kw->rect, dx, dy);
            kw->client = Offset(kw->client, dx, dy);
            kw->normalRect = Offset(kw->normalRect, dx, dy);
            GeometryChanged();
            if (kw->style & WS_VISIBLE) InvalidateWhole(*kw);
            RECT c = kw->client;
            Send(k, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
        }
    }
    if (!(w = Win(hwnd))) return ERROR;
    MoveCaretWithScroll(hwnd, area, dx, dy);
    // SW_INVALIDATE decides only whether the uncovered area becomes pending. The caller's region,
    // rectangle and the returned complexity report it either way.
    if (flags & SW_INVALIDATE) Invalidate(*w, &invalid, (flags & SW_ERASE) != 0, false);
    if (auto* r = Find<RegionObject>(update)) r->region = invalid;
    if (updateRect) *updateRect = invalid.Bounds();
    return invalid.Complexity();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip) {
    // Children move along only when the whole client area scrolls.
    UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, rect, clip, 0, nullptr, flags) != ERROR ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    EnsureWindowSystem();
    if (hwnd && !Win(hwnd)) return 0;
    return CreateWindowDc(hwnd ? hwnd : Desktop(), false, 0);
}

HDC GetWindowDC(HWND hwnd) {
    EnsureWindowSystem();
    if (hwnd && !Win(hwnd)) return 0;
    return CreateWindowDc(hwnd ? hwnd : Desktop(), true, 0);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    EnsureWindowSystem();
    if (hwnd && !Win(hwnd)) return 0;
    HDC hdc = CreateWindowDc(hwnd ? hwnd : Desktop(), (flags & DCX_WINDOW) != 0, flags);
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    auto* r = Find<RegionObject>(clip);
    if (r && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        Window* w = Win(dc->hwnd);
        Region area = w ? Region(ClientRectLocal(*w)) : Region();
        // If both flags are given, intersecting wins.
        if (flags & DCX_INTERSECTRGN) {
            area.IntersectWith(r->region);
        } else {
            area.Subtract(r->region);
        }
        dc->hasPaintRegion = true;
        dc->paintRegion = area;
    }
    return hdc;
}

// The window argument is not used. A context of another type is refused with 0 and stays alive.
int ReleaseDC(HWND, HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->type != DcType::Window) return 0;
    TakeObject(hdc);
    return 1;
}

HWND WindowFromDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc && dc->type == DcType::Window ? dc->hwnd : 0;
}

}  // extern "C"
