// Drawing on device contexts: lines and polylines with the pen, rectangles
// and ellipses (pen outline, brush inside), pixels, rectangle fills, frames,
// inversions and focus rectangles, and the blits PatBlt, BitBlt, StretchBlt.
// Every pixel of one figure is touched once, so XOR-like raster operations
// drawn twice leave the surface as it was.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win32/raster.h"
#include "win32/screen.h"
#include "win32/user.h"

namespace w32 {
namespace {

// The default is no pen: ResolvePen returns it untouched for PS_NULL or a handle that names no
// pen, and DrawLine then does nothing.
struct PenInfo {
    bool none = true;
    int style = PS_SOLID;
    int width = 1;
    uint32_t pixel = 0;
};

PenInfo ResolvePen(const DeviceContext& dc, const Target& t) {
    PenInfo p;
    Pen* pen = Find<Pen>(dc.state.pen);
    if (!pen || pen->style == PS_NULL) return p;
    p.none = false;
    p.style = pen->style;
    p.width = std::max(1, pen->width);
    p.pixel = TargetPixel(t, pen->color);
    return p;
}

// On and off lengths of the cosmetic styles, in pixels.
const std::vector<int>& DashPattern(int style) {
    // Built once and returned by reference, so callers may keep the reference. An empty pattern
    // means no gaps; styles not listed below, PS_INSIDEFRAME among them, get it.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3}, solid{};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

bool DashOn(const std::vector<int>& pattern, long step) {
    if (pattern.empty()) return true;
    int total = 0;
    for (int n : pattern) total += n;
    // Lengths alternate on and off, starting with on. For the pattern {18, 6}, step 20 passes the
    // first 18 with 2 left, which lies in entry 1, so it is a gap; step 24 starts over at 0.
    long pos = step % total;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

// A line from (x0,y0) to (x1,y1) in surface coordinates, the end point left
// out. The pixel at step k of the major axis is found by a formula, so only
// the steps inside the clip are walked, however long the line is.
void DrawLine(const DeviceContext& dc, const Target& t, const PenInfo& pen, int x0, int y0, int x1,
              int y1) {
    if (pen.none || (x0 == x1 && y0 == y1)) return;
    RasterOp op = Binary(dc.state.rop2);
    long dx = x1 - x0, dy = y1 - y0;
    // The major axis is the longer one and advances one pixel per step, so the line has no holes
    // and no two steps touch the same pixel.
    bool xMajor = std::labs(dx) >= std::labs(dy);
    long major = xMajor ? std::labs(dx) : std::labs(dy);
    long minor = xMajor ? std::labs(dy) : std::labs(dx);
    int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    int start = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    int lo = (xMajor ? t.bounds.left : t.bounds.top) - pen.width;
    int hi = (xMajor ? t.bounds.right : t.bounds.bottom) + pen.width;
    // Steps k with start + majorSign * k inside [lo, hi).
    long kFrom = 0, kTo = major;  // kTo excluded: the end point is not drawn
    if (majorSign > 0) {
        kFrom = std::max<long>(kFrom, lo - start);
        kTo = std::min<long>(kTo, hi - start);
    } else {
        // Going towards smaller coordinates, the two limits swap roles: with start 50 and hi 41,
        // the first step that counts is 50 - 41 + 1 = 10, at 40.
        kFrom = std::max<long>(kFrom, start - hi + 1);
        kTo = std::min<long>(kTo, start - lo + 1);
    }
    // Wide pens are drawn solid whatever their style.
    const std::vector<int>& dashes = pen.width == 1 ? DashPattern(pen.style) : DashPattern(PS_SOLID);
    bool opaqueGaps = dc.state.bkMode == OPAQUE;
    uint32_t gap = TargetPixel(t, dc.state.bk);
    int half = pen.width / 2;
    for (long k = kFrom; k < kTo; ++k) {
        // Rounds k * minor / major to the nearest integer without fractions. From (0,0) to (10,4),
        // step 3 gives (24 + 10) / 20 = 1 and step 4 gives (32 + 10) / 20 = 2.
        long m = minorStart + minorSign * ((2 * k * minor + major) / (2 * major));
        long a = start + majorSign * k;
        // Counted from the line's start and not from the first visible step, so the dashes stay in
        // place when the clip changes.
        bool on = DashOn(dashes, k);
        if (!on && !opaqueGaps) continue;
        uint32_t px = on ? pen.pixel : gap;
        for (int w = 0; w < pen.width; ++w) {
            // Width 3 covers m - 1 to m + 1; width 2 covers m - 1 and m.
            long across = m - half + w;
            int x = static_cast<int>(xMajor ? a : across), y = static_cast<int>(xMajor ? across : a);
            Plot(t, x, y, px, op);
        }
    }
}

// False has two meanings: no such context, or nothing to draw on. Callers that report them
// differently test FindDc first and treat a later false as success.
bool Prepare(HDC hdc, DeviceContext*& dc, Target& t) {
    dc = FindDc(hdc);
    return dc && PrepareTarget(*dc, t);
}

RECT SurfaceRect(const DeviceContext& dc, const Target& t, int l, int tp, int r, int b) {
    RECT out{DevX(dc, l) + t.ox, DevY(dc, tp) + t.oy, DevX(dc, r) + t.ox, DevY(dc, b) + t.oy};  // 27 bits: no overflow
    if (out.left > out.right) std::swap(out.left, out.right);
    if (out.top > out.bottom) std::swap(out.top, out.bottom);
    return out;
}

// A real brush wins over a colour index with the same value. COLOR_WINDOW + 1 is 6 and gives
// system colour 5.
HBRUSH BrushArgument(HBRUSH brush) {
    // FillRect and friends take a system colour index + 1 in place of a brush.
    if (brush > 0 && brush <= COLOR_INFOBK + 1 && !Find<Brush>(brush))
        return GetSysColorBrush(static_cast<int>(brush) - 1);
    return brush;
}

// Fills outer without inner in four strips that do not overlap: top and bottom take the full
// width, the sides just the rows between. A 10 by 10 frame one pixel wide thus gets 10 + 10 + 8 +
// 8 = 36 pixels, each once, as an XOR needs. With nothing left inside, outer is filled whole.
void FillFrame(const Target& t, const RECT& outer, const RECT& inner, const BrushFill& b,
               RasterOp op) {
    RECT in = Intersect(inner, outer);
    if (RectEmpty(in)) {
        FillArea(t, outer, b, op);
        return;
    }
    FillArea(t, RECT{outer.left, outer.top, outer.right, in.top}, b, op);
    FillArea(t, RECT{outer.left, in.bottom, outer.right, outer.bottom}, b, op);
    FillArea(t, RECT{outer.left, in.top, in.left, in.bottom}, b, op);
    FillArea(t, RECT{in.right, in.top, outer.right, in.bottom}, b, op);
}

// Reads the source pixel for a blit, converted for the destination.
struct SourceReader {
    Surface* surface = nullptr;
    bool sameAsTarget = false;
    Surface copy;  // taken first when source and target are one surface
    int ox = 0, oy = 0;
    bool monoToColour = false, colourToMono = false;
    uint32_t text = 0, bk = 0, srcBk = 0;

    // False means that the point lies outside the source, and the caller leaves the destination
    // pixel alone. A mono source turns its zero pixels into the text colour and the rest into the
    // background; toward a mono target just the source's background colour becomes set.
    bool Read(int x, int y, uint32_t& out) const {
        const Surface& s = sameAsTarget ? copy : *surface;
        int sx = x + ox, sy = y + oy;
        if (!s.Inside(sx, sy)) return false;
        uint32_t p = s.At(sx, sy);
        if (monoToColour) p = p ? bk : text;
        if (colourToMono) p = p == srcBk ? kPixelMask : 0;
        out = p;
        return true;
    }
};

bool MakeReader(DeviceContext& dst, const Target& t, HDC srcDc, int srcX, int srcY,
                SourceReader& r) {
    DeviceContext* src = FindDc(srcDc);
    if (!src) return false;
    int ox = 0, oy = 0;
    r.surface = SourceSurface(*src, ox, oy);
    if (!r.surface) return false;
    r.ox = ox + DevX(*src, srcX);
    r.oy = oy + DevY(*src, srcY);
    // The screen is read as it is seen, windows included; a surface read
    // while it is written is read from a copy.
    r.sameAsTarget = r.surface == t.surface || IsScreenContext(*src);
    if (IsScreenContext(*src)) {
        r.copy = ComposedScreen();
    } else if (r.sameAsTarget) {
        r.copy = *r.surface;
    }
    bool dstMono = t.surface->mono;
    r.monoToColour = r.surface->mono && !dstMono;
    r.colourToMono = !r.surface->mono && dstMono;
    r.text = PixelFromColor(dst.state.text);
    r.bk = PixelFromColor(dst.state.bk);
    r.srcBk = PixelFromColor(src->state.bk);
    return true;
}

// The general blit: destination rectangle (surface coordinates) from the
// source rectangle of the same or another size, nearest pixel.
BOOL Blit(HDC hdc, int x, int y, int w, int h, HDC srcDc, int sx, int sy, int sw, int sh,
          DWORD rop) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!FindDc(hdc)) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;  // nothing visible: done
    unsigned code = Rop3Code(rop);
    bool usesSource = Rop3UsesSource(code);
    SourceReader reader;
    if (usesSource && !MakeReader(*dc, t, srcDc, sx, sy, reader)) return FALSE;
    BrushFill brush = ResolveBrush(*dc, t, dc->state.brush);
    if (brush.mode == BrushFill::None) {
        brush.mode = BrushFill::Solid;  // a hollow brush paints as black
        brush.color = 0;
    }
    int left = DevX(*dc, x) + t.ox, top = DevY(*dc, y) + t.oy;
    // Two negative widths cancel out; the image is mirrored when just one is negative. A negative
    // w reaches to the left: x 20 with w -10 covers 10 to 19.
    bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    // Widened first, because the absolute value of the lowest int does not fit in an int.
    int aw = Coordinate(std::llabs(static_cast<long long>(w))), ah = Coordinate(std::llabs(static_cast<long long>(h)));
    int asw = Coordinate(std::llabs(static_cast<long long>(sw))), ash = Coordinate(std::llabs(static_cast<long long>(sh)));
    if (w < 0) left -= aw;
    if (h < 0) top -= ah;
    int srcLeft = sw < 0 ? -asw : 0, srcTop = sh < 0 ? -ash : 0;
    RECT dst{left, top, left + aw, top + ah};
    // A plain copy of the same size moves whole runs of the row.
    const bool plainCopy = usesSource && code == 0xCC && aw == asw && ah == ash && !flipX && !flipY &&
                           !reader.monoToColour && !reader.colourToMono;
    for (const RECT& c : *t.clip) {
        RECT a = Intersect(dst, c);
        for (int py = a.top; py < a.bottom; ++py) {
            int j = py - top;
            if (flipY) j = ah - 1 - j;
            // Takes the source row under the centre of the destination row. Two rows stretched to
            // four give 1 * 2 / 8 = 0, 3 * 2 / 8 = 0, 5 * 2 / 8 = 1 and 7 * 2 / 8 = 1. A height of
            // 0 does not divide here, as dst is then empty.
            int srcRow = srcTop + (ah == ash ? j : static_cast<int>((2L * j + 1) * ash / (2L * ah)));
            uint32_t* row = t.surface->Row(py);
            if (plainCopy) {
                // The memcpy below needs ranges that do not overlap; the reader's copy provides
                // that when source and target are one surface.
                const Surface& s = reader.sameAsTarget ? reader.copy : *reader.surface;
                const int sy = srcRow + reader.oy, shift = srcLeft + reader.ox - left;  // source x = px + shift
                if (sy < 0 || sy >= s.height) continue;
                // Limits px so that px + shift stays within the source row: with left 10 and
                // source column 3, shift is -7 and px must be at least 7. Pixels beyond the source
                // stay as they are.
                const int lo = std::max<int>(a.left, -shift), hi = std::min<int>(a.right, s.width - shift);
                if (lo < hi) std::memcpy(row + lo, s.Row(sy) + lo + shift, static_cast<size_t>(hi - lo) * sizeof(uint32_t));
                continue;
            }
            for (int px = a.left; px < a.right; ++px) {
                int i = px - left;
                if (flipX) i = aw - 1 - i;
                uint32_t s = 0, p = 0;
                if (usesSource) {
                    int srcCol = srcLeft + (aw == asw ? i : static_cast<int>((2L * i + 1) * asw / (2L * aw)));
                    if (!reader.Read(srcCol, srcRow, s)) continue;
                }
                // Where the brush leaves a pixel out, the destination stands in for the pattern,
                // so PATCOPY keeps it.
                if (!brush.Paints(px, py, p)) p = row[px];
                row[px] = Rop3(code, p, s, row[px]);
            }
        }
    }
    return TRUE;
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

// Sets the point from which LineTo starts; both work on DcState::position.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) { return SetDcPoint(hdc, &DcState::position, x, y, old); }

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) { return GetDcPoint(hdc, &DcState::position, point); }

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    POINT from = dc->state.position;
    // Moved before the target is prepared, so the next line starts at the right place even when
    // this one cannot be seen.
    dc->state.position = POINT{x, y};
    Target t;
    if (!PrepareTarget(*dc, t)) return TRUE;
    DrawLine(*dc, t, ResolvePen(*dc, t), DevX(*dc, from.x) + t.ox, DevY(*dc, from.y) + t.oy,
             DevX(*dc, x) + t.ox, DevY(*dc, y) + t.oy);
    return TRUE;
}

// Leaves the current position alone. Each segment omits its end, which the next one draws as its
// start, so a one-pixel joint is not plotted twice. The last segment's end stays undrawn, and
// dashes begin anew at every segment.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    Target t;
    if (!PrepareTarget(*dc, t)) return TRUE;
    PenInfo pen = ResolvePen(*dc, t);
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(*dc, t, pen, DevX(*dc, points[i].x) + t.ox, DevY(*dc, points[i].y) + t.oy,
                 DevX(*dc, points[i + 1].x) + t.ox, DevY(*dc, points[i + 1].y) + t.oy);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!FindDc(hdc)) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;
    RECT r = SurfaceRect(*dc, t, left, top, right, bottom);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    PenInfo pen = ResolvePen(*dc, t);
    BrushFill brush = ResolveBrush(*dc, t, dc->state.brush);
    RasterOp op = Binary(dc->state.rop2);
    if (pen.none) {
        // Without a pen the figure is one pixel smaller on the right and bottom.
        FillArea(t, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush, op);
        return TRUE;
    }
    if (pen.width == 1 && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
        FillArea(t, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush, op);
        // The far sides lie on the last row and column inside the rectangle. Going round, each
        // side omits the corner at which the next one starts.
        int l = r.left, tp = r.top, rr = r.right - 1, b = r.bottom - 1;
        DrawLine(*dc, t, pen, l, tp, rr, tp);
        DrawLine(*dc, t, pen, rr, tp, rr, b);
        DrawLine(*dc, t, pen, rr, b, l, b);
        DrawLine(*dc, t, pen, l, b, l, tp);
        return TRUE;
    }
    RECT outer = r;
    if (pen.style != PS_INSIDEFRAME && pen.width > 1) {
        // Centres the pen on the border pixels. Left 10, right 20 and width 3 give an outer range
        // of 9 to 21, end excluded: the left side covers 9 to 11 and the right one 18 to 20,
        // around pixel 19.
        int half = pen.width / 2;
        outer = RECT{r.left - half, r.top - half, r.right - 1 - half + pen.width,
                     r.bottom - 1 - half + pen.width};
    }
    RECT inner{outer.left + pen.width, outer.top + pen.width, outer.right - pen.width,
               outer.bottom - pen.width};
    BrushFill penFill;
    penFill.mode = BrushFill::Solid;
    penFill.color = pen.pixel;
    FillFrame(t, outer, inner, penFill, op);
    // A pen too thick for the figure leaves inner empty or inverted; FillFrame has then painted
    // the whole of outer, and the brush has no place.
    if (!RectEmpty(inner)) FillArea(t, inner, brush, op);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!FindDc(hdc)) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;
    RECT r = SurfaceRect(*dc, t, left, top, right, bottom);
    // One less than the size, because the spans include both ends: left 0 and right 11 give w 10,
    // centre 5 and a middle row from 0 to 10.
    long w = static_cast<long>(r.right) - r.left - 1, h = static_cast<long>(r.bottom) - r.top - 1;
    // Also keeps b above 0, by which span divides. A figure one pixel wide or high draws nothing.
    if (w < 1 || h < 1) return TRUE;
    // The span of the ellipse on row y, inclusive; empty outside it.
    double a = w / 2.0, b = h / 2.0, cx = r.left + a, cy = r.top + b;
    auto span = [&](long y, long& from, long& to) {
        if (y < r.top || y > r.top + h) return false;
        double dy = (y - cy) / b;
        // Keeps the root's argument from going below 0 when rounding takes dy just past 1.
        double s = dy * dy <= 1 ? a * std::sqrt(1 - dy * dy) : 0;
        from = std::lround(cx - s);
        to = std::lround(cx + s);
        return true;
    };
    auto inside = [&](long x, long y) {
        long from, to;
        return span(y, from, to) && x >= from && x <= to;
    };
    PenInfo pen = ResolvePen(*dc, t);
    BrushFill brush = ResolveBrush(*dc, t, dc->state.brush);
    RasterOp op = Binary(dc->state.rop2);
    // The outline grows inwards from the edge; without a pen no pixel counts as edge and the brush
    // gets the full span.
    int rim = pen.none ? 0 : pen.width;
    // Only the rows and columns that can be seen are walked.
    long yFrom = std::max<long>(r.top, t.bounds.top), yTo = std::min<long>(r.top + h, t.bounds.bottom - 1);
    for (long y = yFrom; y <= yTo; ++y) {
        long from = 0, to = -1;
        span(y, from, to);
        for (long x = std::max<long>(from, t.bounds.left); x <= std::min<long>(to, t.bounds.right - 1); ++x) {
            // A pixel within the pen's width of the edge belongs to the outline.
            bool edge = false;
            for (int d = 1; d <= rim && !edge; ++d)
                edge = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
            int px = static_cast<int>(x), py = static_cast<int>(y);
            uint32_t p;
            if (edge) {
                Plot(t, px, py, pen.pixel, op);
            } else if (Visible(t, px, py) && brush.Paints(px, py, p)) {
                uint32_t& d = t.surface->Row(py)[px];
                d = op.Apply(p, d);
            }
        }
    }
    return TRUE;
}

// Writes the pixel directly, without the context's raster operation, and returns the colour as the
// target holds it, which may differ from the one asked for.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!Prepare(hdc, dc, t)) return CLR_INVALID;
    int sx = DevX(*dc, x) + t.ox, sy = DevY(*dc, y) + t.oy;
    if (!Visible(t, sx, sy)) return CLR_INVALID;
    uint32_t p = TargetPixel(t, color);
    t.surface->Row(sy)[sx] = p;
    return ColorFromPixel(p);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = nullptr;
    Target t;
    if (DeviceContext* screen = FindDc(hdc); screen && IsScreenContext(*screen)) {
        Surface seen = ComposedScreen();
        int sx = DevX(*screen, x), sy = DevY(*screen, y);
        return seen.Inside(sx, sy) ? ColorFromPixel(seen.At(sx, sy)) : CLR_INVALID;
    }
    if (!Prepare(hdc, dc, t)) return CLR_INVALID;
    int sx = DevX(*dc, x) + t.ox, sy = DevY(*dc, y) + t.oy;
    if (!Visible(t, sx, sy)) return CLR_INVALID;
    return ColorFromPixel(t.surface->At(sx, sy));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!FindDc(hdc)) return FALSE;
    // There is no source context here, so an operation that reads one is refused.
    if (Rop3UsesSource(Rop3Code(rop))) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;
    RECT r = SurfaceRect(*dc, t, x, y, x + width, y + height);
    BrushFill brush = ResolveBrush(*dc, t, dc->state.brush);
    if (brush.mode == BrushFill::None) {
        brush.mode = BrushFill::Solid;  // a hollow brush paints as black
        brush.color = 0;
    }
    FillArea(t, r, brush, Ternary(rop));
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return Blit(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    if (srcWidth == 0 || srcHeight == 0) return FALSE;
    return Blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!rect || !FindDc(hdc)) return 0;
    if (!Prepare(hdc, dc, t)) return 1;
    RECT r = SurfaceRect(*dc, t, rect->left, rect->top, rect->right, rect->bottom);
    FillArea(t, r, ResolveBrush(*dc, t, BrushArgument(brush)), Ternary(PATCOPY));
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!rect || !FindDc(hdc)) return 0;
    if (!Prepare(hdc, dc, t)) return 1;
    RECT r = SurfaceRect(*dc, t, rect->left, rect->top, rect->right, rect->bottom);
    if (RectEmpty(r)) return 1;
    // Rectangles up to two pixels wide or high have an empty inner part and are filled whole.
    FillFrame(t, r, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
              ResolveBrush(*dc, t, BrushArgument(brush)), Ternary(PATCOPY));
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!rect || !FindDc(hdc)) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;
    // DSTINVERT reads just the destination, so the colour 0 has no effect.
    FillSolid(t, SurfaceRect(*dc, t, rect->left, rect->top, rect->right, rect->bottom), 0,
              Ternary(DSTINVERT));
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    DeviceContext* dc = nullptr;
    Target t;
    if (!rect || !FindDc(hdc)) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;
    RECT r = SurfaceRect(*dc, t, rect->left, rect->top, rect->right, rect->bottom);
    if (RectEmpty(r)) return TRUE;
    // Every other pixel of a one-pixel frame, inverted.
    BrushFill dots;
    dots.mode = BrushFill::Pattern;
    // Ties the dots to the context's origin, so a second call with the same rectangle hits the
    // same pixels and takes the frame away again.
    dots.orgX = t.ox;
    dots.orgY = t.oy;
    for (int i = 0; i < 64; ++i) {
        dots.pattern[i] = kPixelMask;
        // Row i >> 3 plus column i & 7 must be even, which makes a chequerboard: i 0 and 9 are
        // drawn, i 1 and 8 are not.
        dots.draws[i] = (((i >> 3) + (i & 7)) & 1) == 0;
    }
    FillFrame(t, r, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, dots, Binary(R2_XORPEN));
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    DeviceContext* dc = nullptr;
    Target t;
    auto* r = Find<RegionObject>(region);
    if (!r || !FindDc(hdc)) return FALSE;
    if (!Prepare(hdc, dc, t)) return TRUE;
    BrushFill fill = ResolveBrush(*dc, t, BrushArgument(brush));
    // The region's rectangles are taken as logical coordinates, so each goes through the same
    // conversion as the rectangle of FillRect.
    for (const RECT& part : r->region.Rects())
        FillArea(t, SurfaceRect(*dc, t, part.left, part.top, part.right, part.bottom), fill, Ternary(PATCOPY));
    return TRUE;
}

}  // extern "C"
