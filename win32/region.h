// Regions: a set of pixels kept as disjoint rectangles, used for update
// regions, visible regions and clip regions, and the region objects behind
// HRGN. Rectangles are half-open (right and bottom excluded). Calls nothing
// else of ours.
#pragma once

#include <algorithm>
#include <vector>

#include "win32/base_types.h"

namespace w32 {

// Inline: text and fills test every cell against the clip.
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}
RECT Offset(RECT r, int dx, int dy);
bool Contains(const RECT& r, int x, int y);

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r) { if (!RectEmpty(r)) rects_.push_back(r); }

    const std::vector<RECT>& Rects() const { return rects_; }
    bool Empty() const { return rects_.empty(); }
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    bool Contains(int x, int y) const;
    bool Touches(const RECT& r) const;

    void Clear() { rects_.clear(); }
    void Add(const RECT& r);
    void Add(const Region& other);
    void Subtract(const RECT& r);
    void Subtract(const Region& other);
    void IntersectWith(const RECT& r);
    void IntersectWith(const Region& other);
    void Xor(const Region& other);
    void Move(int dx, int dy);
    bool SameArea(const Region& other) const;
    // Keeps at most n rectangles by falling back to the bounding box; used for
    // update regions, where painting a little more is harmless.
    void Simplify(size_t n);

private:
    void Coalesce();
    std::vector<RECT> rects_;
};

}  // namespace w32
