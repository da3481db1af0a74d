/*
 * Turns brushes into pixel values and combines them with a target's surface through a raster
 * operation, inside the target's clip rectangles. ResolveBrush converts colours to the target's
 * own pixel form first, so the fill loops need no conversion. FillArea passes solid brushes to
 * FillSolid and asks a pattern for each pixel. FillSolid and Plot take a finished pixel, such as
 * TargetPixel gives.
 */
#include "win32/raster.h"

#include <algorithm>

namespace w32 {

uint32_t TargetPixel(const Target& t, COLORREF color) {
    uint32_t p = PixelFromColor(color & kPixelMask);
    return t.surface && t.surface->mono ? MonoPixel(p) : p;
}

BrushFill ResolveBrush(const DeviceContext& dc, const Target& t, HBRUSH handle) {
    BrushFill f;
    Brush* b = Find<Brush>(handle);
    // An unknown handle or a null brush returns the untouched default fill.
    if (!b || b->style == BS_NULL) return f;
    // The origin is in surface coordinates, so neighbouring fills with the same brush line up.
    f.orgX = t.ox + dc.state.brushOrg.x;
    f.orgY = t.oy + dc.state.brushOrg.y;
    if (b->style == BS_SOLID) {
        f.mode = BrushFill::Solid;
        f.color = TargetPixel(t, b->color);
        return f;
    }
    f.mode = BrushFill::Pattern;
    if (b->style == BS_HATCHED) {
        uint32_t fg = TargetPixel(t, b->color), bg = TargetPixel(t, dc.state.bk);
        bool opaque = dc.state.bkMode == OPAQUE;
        for (int y = 0; y < 8; ++y) {
            uint8_t row = HatchRow(b->hatch, y);
            for (int x = 0; x < 8; ++x) {
                // The lowest bit is the leftmost pixel: a row of 0x01 sets only x = 0.
                bool line = (row >> x) & 1;
                f.pattern[y * 8 + x] = line ? fg : bg;
                // Gaps between the lines are painted only in OPAQUE mode; otherwise the surface
                // shows through.
                f.draws[y * 8 + x] = line || opaque;
            }
        }
        return f;
    }
    // A pattern: a monochrome bitmap paints its 0 bits in the text colour
    // and its 1 bits in the background colour.
    const Surface& p = *b->pattern;
    uint32_t text = TargetPixel(t, dc.state.text), bk = TargetPixel(t, dc.state.bk);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // A smaller bitmap repeats, so with width 4 column 5 reads column 1. Of a larger one
            // only the top left 8 by 8 pixels are used.
            uint32_t px = p.At(x % p.width, y % p.height);
            if (p.mono) px = px ? bk : text;
            // A monochrome pattern is left out because text and bk already went through
            // TargetPixel.
            if (t.surface && t.surface->mono && !p.mono) px = MonoPixel(px);
            f.pattern[y * 8 + x] = px;
            f.draws[y * 8 + x] = true;
        }
    return f;
}

void FillArea(const Target& t, RECT r, const BrushFill& b, RasterOp op) {
    if (b.mode == BrushFill::None || !t.surface) return;
    if (b.mode == BrushFill::Solid) {
        FillSolid(t, r, b.color, op);
        return;
    }
    // The clip rectangles must not overlap: an operation that reads the destination would be
    // applied twice where they do.
    for (const RECT& c : *t.clip) {
        RECT a = Intersect(r, c);
        for (int y = a.top; y < a.bottom; ++y) {
            uint32_t* row = t.surface->Row(y);
            for (int x = a.left; x < a.right; ++x) {
                uint32_t p;
                if (b.Paints(x, y, p)) row[x] = op.Apply(p, row[x]);
            }
        }
    }
}

void FillSolid(const Target& t, RECT r, uint32_t pixel, RasterOp op) {
    if (!t.surface) return;
    for (const RECT& c : *t.clip) {
        RECT a = Intersect(r, c);
        // std::fill needs a left edge that is not beyond the right one, so empty overlaps are
        // skipped.
        if (RectEmpty(a)) continue;
        for (int y = a.top; y < a.bottom; ++y) {
            uint32_t* row = t.surface->Row(y);
            if (op.IsCopy()) {
                std::fill(row + a.left, row + a.right, pixel);
            } else {
                for (int x = a.left; x < a.right; ++x) row[x] = op.Apply(pixel, row[x]);
            }
        }
    }
}

bool Visible(const Target& t, int x, int y) {
    if (!Contains(t.bounds, x, y)) return false;
    for (const RECT& c : *t.clip)
        if (Contains(c, x, y)) return true;
    return false;
}

void Plot(const Target& t, int x, int y, uint32_t pixel, RasterOp op) {
    // Row and x are used unchecked below, so the bounds and clip test must come first.
    if (!t.surface || !Visible(t, x, y)) return;
    uint32_t& d = t.surface->Row(y)[x];
    d = op.Apply(pixel, d);
}

}  // namespace w32
