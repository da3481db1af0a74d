/*
 * Keeps a pixel set as a list of disjoint half-open rectangles. Adding and subtracting both go
 * through Cut, which splits a rectangle into the pieces outside another, and Coalesce then merges
 * neighbours to keep the list short. The list is no canonical form: two regions covering the same
 * pixels may hold different rectangles, so SameArea decides equality by subtracting each way.
 */
#include "win32/region.h"

#include <algorithm>
#include <cstdint>

namespace w32 {

namespace {
// Sums in 64 bits and clamps to the 32-bit range, so an edge moved too far stops at the limit
// instead of wrapping: 2147483640 + 100 gives 2147483647.
LONG Add(LONG a, long long d) {
    long long v = a + d;
    return static_cast<LONG>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}
}  // namespace

RECT Offset(RECT r, int dx, int dy) {
    r.left = Add(r.left, dx);
    r.right = Add(r.right, dx);
    r.top = Add(r.top, dy);
    r.bottom = Add(r.bottom, dy);
    return r;
}

bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_[0];
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::Complexity() const {
    if (rects_.empty()) return 1;   // NULLREGION
    if (rects_.size() == 1) return 2;  // SIMPLEREGION
    return 3;                          // COMPLEXREGION
}

bool Region::Contains(int x, int y) const {
    for (const RECT& r : rects_)
        if (w32::Contains(r, x, y)) return true;
    return false;
}

bool Region::Touches(const RECT& r) const {
    for (const RECT& q : rects_)
        if (!RectEmpty(Intersect(q, r))) return true;
    return false;
}

namespace {

// The parts of r outside cut, appended to out (at most four rectangles).
void Cut(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
    RECT i = Intersect(r, cut);
    if (RectEmpty(i)) {
        out.push_back(r);
        return;
    }
    // The strips above and below take the full width of r, the side pieces only the rows of the
    // overlap, so no two pieces share a pixel. Cutting {3,3,6,6} from {0,0,10,10} gives
    // {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
    if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
}

}  // namespace

void Region::Subtract(const RECT& cut) {
    if (RectEmpty(cut) || rects_.empty()) return;
    std::vector<RECT> out;
    out.reserve(rects_.size() + 4);
    for (const RECT& r : rects_) Cut(r, cut, out);
    rects_.swap(out);
    Coalesce();
}

void Region::Subtract(const Region& other) {
    for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Add(const RECT& r) {
    if (RectEmpty(r)) return;
    // Keep the rectangles disjoint: add only what is not covered yet.
    std::vector<RECT> pieces{r};
    // Each rectangle already held trims what is left of r; once nothing is left, r was covered and
    // the list stays unchanged.
    for (const RECT& have : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) Cut(p, have, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    Coalesce();
}

void Region::Add(const Region& other) {
    for (const RECT& r : other.rects_) Add(r);
}

void Region::IntersectWith(const RECT& clip) {
    std::vector<RECT> out;
    for (const RECT& r : rects_) {
        RECT i = Intersect(r, clip);
        if (!RectEmpty(i)) out.push_back(i);
    }
    rects_.swap(out);
}

// Both lists are disjoint, so the overlaps of their pairs are disjoint too and need no Cut.
void Region::IntersectWith(const Region& other) {
    std::vector<RECT> out;
    for (const RECT& a : rects_)
        for (const RECT& b : other.rects_) {
            RECT i = Intersect(a, b);
            if (!RectEmpty(i)) out.push_back(i);
        }
    rects_.swap(out);
    Coalesce();
}

void Region::Xor(const Region& other) {
    // The part found only in other has to be worked out before this region loses the shared
    // pixels.
    Region onlyOther = other;
    onlyOther.Subtract(*this);
    Subtract(other);
    Add(onlyOther);
}

void Region::Move(int dx, int dy) {
    for (RECT& r : rects_) r = Offset(r, dx, dy);
}

bool Region::SameArea(const Region& other) const {
    Region a = *this;
    a.Subtract(other);
    if (!a.Empty()) return false;
    Region b = other;
    b.Subtract(*this);
    return b.Empty();
}

void Region::Simplify(size_t n) {
    if (rects_.size() > n) {
        RECT b = Bounds();
        rects_.assign(1, b);
    }
}

// Sorting puts rectangles that can merge next to each other, and the second pass builds on the
// wider ones from the first. {0,0,5,10}, {5,0,10,10} and {0,10,10,20} become {0,0,10,10} and
// {0,10,10,20}, then {0,0,10,20}.
void Region::Coalesce() {
    if (rects_.size() < 2) return;
    // Side by side in one band, then one above the other with equal sides.
    auto mergeRuns = [this](auto order, auto adjacent, auto join) {
        std::sort(rects_.begin(), rects_.end(), order);
        std::vector<RECT> out;
        out.reserve(rects_.size());
        for (const RECT& r : rects_) {
            // Compares with the last output rectangle, which has already grown, so a run of three
            // or more joins into one.
            if (!out.empty() && adjacent(out.back(), r)) {
                join(out.back(), r);
            } else {
                out.push_back(r);
            }
        }
        rects_.swap(out);
    };
    mergeRuns(
        [](const RECT& a, const RECT& b) {
            if (a.top != b.top) return a.top < b.top;
            if (a.bottom != b.bottom) return a.bottom < b.bottom;
            return a.left < b.left;
        },
        [](const RECT& a, const RECT& b) {
            return a.top == b.top && a.bottom == b.bottom && a.right == b.left;
        },
        [](RECT& a, const RECT& b) { a.right = b.right; });
    mergeRuns(
        [](const RECT& a, const RECT& b) {
            if (a.left != b.left) return a.left < b.left;
            if (a.right != b.right) return a.right < b.right;
            return a.top < b.top;
        },
        [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.right == b.right && a.bottom == b.top;
        },
        [](RECT& a, const RECT& b) { a.bottom = b.bottom; });
}

}  // namespace w32
