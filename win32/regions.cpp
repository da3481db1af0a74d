// Region objects (HRGN) and the rectangle helpers of the window system.
#include <algorithm>

#include "win32/gdi_objects.h"
#include "win32/system.h"
#include "win32/user.h"

using namespace w32;

namespace {

// Puts corners given in either order the right way round: 10,10,0,0 becomes {0,0,10,10}. Without
// the swap, Region would take such a rectangle for an empty one.
RECT Normal(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l, t, r, b};
}

}  // namespace

extern "C" {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    EnsureWindowSystem();
    auto r = std::make_unique<RegionObject>();
    // Equal left and right, or equal top and bottom, still make an object, with an empty region in
    // it.
    r->region = Region(Normal(left, top, right, bottom));
    return AddObject(std::move(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto* r = Find<RegionObject>(region);
    if (!r) return FALSE;
    r->region = Region(Normal(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto* d = Find<RegionObject>(dst);
    auto* ra = Find<RegionObject>(a);
    auto* rb = Find<RegionObject>(b);
    // The second source is needed for every mode but RGN_COPY, which ignores it.
    if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
    // Works on a copy, so dst may be the same handle as a or b, and an unknown mode returns with
    // dst untouched.
    Region result = ra->region;
    switch (mode) {
    case RGN_AND: result.IntersectWith(rb->region); break;
    case RGN_OR: result.Add(rb->region); break;
    case RGN_XOR: result.Xor(rb->region); break;
    case RGN_DIFF: result.Subtract(rb->region); break;
    case RGN_COPY: break;
    default: return ERROR;
    }
    d->region = result;
    return d->region.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto* r = Find<RegionObject>(region);
    if (!r) return ERROR;
    r->region.Move(dx, dy);
    return r->region.Complexity();
}

// An empty region is no error: the box becomes all zeros and the result is NULLREGION.
int GetRgnBox(HRGN region, LPRECT rect) {
    auto* r = Find<RegionObject>(region);
    if (!r || !rect) return ERROR;
    *rect = r->region.Bounds();
    return r->region.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto* r = Find<RegionObject>(region);
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
    auto* r = Find<RegionObject>(region);
    return r && rect && r->region.Touches(Normal(rect->left, rect->top, rect->right, rect->bottom))
               ? TRUE
               : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto* ra = Find<RegionObject>(a);
    auto* rb = Find<RegionObject>(b);
    // ERROR is 0 in Win32, so a bad handle reads as "not equal" to the caller.
    if (!ra || !rb) return ERROR;
    return ra->region.SameArea(rb->region) ? TRUE : FALSE;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

// A null pointer counts as empty, as does a rectangle whose sides are reversed.
BOOL IsRectEmpty(const RECT* rect) { return !rect || RectEmpty(*rect) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
                   a->bottom == b->bottom
               ? TRUE
               : FALSE;
}

// Right and bottom are excluded: in {0,0,10,10} the point 9,9 is inside and 10,5 is not.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && Contains(*rect, point.x, point.y) ? TRUE : FALSE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = Offset(*rect, dx, dy);
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    // Intersect returns a new rectangle, so dst may be a or b. Sources that don't overlap leave
    // zeros in dst and return FALSE.
    if (!dst || !a || !b) return FALSE;
    *dst = Intersect(*a, *b);
    return RectEmpty(*dst) ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // An empty source is left out, so it can't stretch the box: {0,0,0,0} with {5,5,10,10} gives
    // {5,5,10,10}, not {0,0,10,10}.
    if (RectEmpty(*a)) {
        *dst = *b;
    } else if (RectEmpty(*b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return RectEmpty(*dst) ? FALSE : TRUE;
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // Only a cut that leaves a rectangle changes a.
    Region r(*a);
    // Taking {0,0,4,10} from {0,0,10,10} leaves the single rectangle {4,0,10,10}, which is stored.
    // Taking {0,0,4,4} leaves an L shape of two rectangles, so dst receives a unchanged.
    r.Subtract(*b);
    *dst = r.Complexity() == SIMPLEREGION ? r.Bounds() : *a;
    // A cut that covers a leaves no rectangle, and the line above has stored a in that case, so it
    // is replaced with zeros here.
    if (r.Empty()) *dst = RECT{0, 0, 0, 0};
    return RectEmpty(*dst) ? FALSE : TRUE;
}

}  // extern "C"
