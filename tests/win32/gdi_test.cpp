// GDI on memory bitmaps, checked on pixels: each raster operation against its
// truth table, figures and their edges, brushes, clipping, origins, blits,
// device-independent bitmaps, object lifetime, device capabilities.
#include <cstring>
#include <functional>

#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

// A memory context with a 32-bit bitmap of its own.
class Canvas {
public:
    // The bitmap is made compatible with the screen because a new memory context holds a
    // monochrome one, and a bitmap made to match that would be monochrome too. The context's own
    // bitmap is kept for the destructor.
    Canvas(int w, int h) : w_(w), h_(h) {
        dc_ = CreateCompatibleDC(0);
        HDC screen = GetDC(0);
        bitmap_ = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(0, screen);
        old_ = SelectObject(dc_, bitmap_);
        Clear(RGB(255, 255, 255));
    }
    // The order matters: a bitmap can't be deleted while it is selected, so the old one goes back
    // in first.
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // Draws through the context, so a clip region or a moved origin limits or shifts it. Tests
    // that set either take it off before clearing. FillRect leaves out the right and bottom edge,
    // so w_ and h_ cover the bitmap exactly.
    void Clear(COLORREF c) {
        RECT r{0, 0, w_, h_};
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc_, &r, b);
        DeleteObject(b);
    }
    // Takes logical coordinates and gives CLR_INVALID outside the clip region, which matches none
    // of the colours that the tests count.
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) n += At(x, y) == c;
        return n;
    }
    // Row by row from the top, so pixel (x, y) is at y * w_ + x and two snapshots can be compared
    // as a whole.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> v;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) v.push_back(At(x, y));
        return v;
    }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

class Gdi : public Win32Test {};

// The ~ operator also sets the top byte, which is 0 in a COLORREF. Masking removes it: ~0 is
// 0xFFFFFFFF, and with the mask 0xFFFFFF, which is white.
constexpr uint32_t M = 0xFFFFFF;  // the colour bits of a pixel

using Fn2 = std::function<uint32_t(uint32_t p, uint32_t d)>;
using Fn3 = std::function<uint32_t(uint32_t p, uint32_t s, uint32_t d)>;

TEST_F(Gdi, BinaryRasterOperationsFollowTheirTruthTables) {
    struct Case {
        int rop;
        const char* name;
        Fn2 f;
    };
    // Each function computes the expected pixel from pen and destination. The operations work on
    // single bits, so one pair of colours that contains all bit pairs tests the whole table. In
    // the red byte 0xF0 and 0xAA give 0x5A for XORPEN and 0xA0 for MASKPEN.
    const Case cases[] = {
        {R2_BLACK, "BLACK", [](uint32_t, uint32_t) { return 0u; }},
        {R2_NOTMERGEPEN, "NOTMERGEPEN", [](uint32_t p, uint32_t d) { return ~(p | d) & M; }},
        {R2_MASKNOTPEN, "MASKNOTPEN", [](uint32_t p, uint32_t d) { return d & ~p & M; }},
        {R2_NOTCOPYPEN, "NOTCOPYPEN", [](uint32_t p, uint32_t) { return ~p & M; }},
        {R2_MASKPENNOT, "MASKPENNOT", [](uint32_t p, uint32_t d) { return p & ~d & M; }},
        {R2_NOT, "NOT", [](uint32_t, uint32_t d) { return ~d & M; }},
        {R2_XORPEN, "XORPEN", [](uint32_t p, uint32_t d) { return p ^ d; }},
        {R2_NOTMASKPEN, "NOTMASKPEN", [](uint32_t p, uint32_t d) { return ~(p & d) & M; }},
        {R2_MASKPEN, "MASKPEN", [](uint32_t p, uint32_t d) { return p & d; }},
        {R2_NOTXORPEN, "NOTXORPEN", [](uint32_t p, uint32_t d) { return ~(p ^ d) & M; }},
        {R2_NOP, "NOP", [](uint32_t, uint32_t d) { return d; }},
        {R2_MERGENOTPEN, "MERGENOTPEN", [](uint32_t p, uint32_t d) { return (d | ~p) & M; }},
        {R2_COPYPEN, "COPYPEN", [](uint32_t p, uint32_t) { return p; }},
        {R2_MERGEPENNOT, "MERGEPENNOT", [](uint32_t p, uint32_t d) { return (p | ~d) & M; }},
        {R2_MERGEPEN, "MERGEPEN", [](uint32_t p, uint32_t d) { return p | d; }},
        {R2_WHITE, "WHITE", [](uint32_t, uint32_t) { return M; }},
    };
    // Pen and destination bits in all four combinations, in one colour each.
    const COLORREF pen = RGB(0xF0, 0xCC, 0x35), dst = RGB(0xAA, 0x3C, 0x5C);
    // Four pixels are enough: the line covers 0 and 1, and pixel 2 shows that the end point is
    // left out.
    Canvas c(4, 1);
    for (const Case& k : cases) {
        // The operations read the destination, so each case has to start from the same colour and
        // not from the result of the last one.
        c.Clear(dst);
        HPEN p = CreatePen(PS_SOLID, 1, pen);
        HGDIOBJ old = SelectObject(c.dc(), p);
        SetROP2(c.dc(), k.rop);
        MoveToEx(c.dc(), 0, 0, nullptr);
        LineTo(c.dc(), 2, 0);
        // The drawing mode belongs to the context, which is shared by all the cases, so it goes
        // back to the default.
        SetROP2(c.dc(), R2_COPYPEN);
        // The pen has to be out of the context before it can be deleted.
        SelectObject(c.dc(), old);
        DeleteObject(p);
        EXPECT_EQ(c.At(1, 0), k.f(pen, dst)) << k.name;
        EXPECT_EQ(c.At(2, 0), dst) << k.name << ": the end point is not drawn";
    }
}

TEST_F(Gdi, TernaryRasterOperationsFollowTheirTruthTables) {
    struct Case {
        DWORD rop;
        const char* name;
        Fn3 f;
    };
    // The last two have no named constant and are given by code. Both use the source as a mask. In
    // ((d ^ p) & s) ^ p a source bit of 1 gives d and a 0 gives p; the other expression keeps d
    // where the source is 0 and takes p where it is 1.
    const Case cases[] = {
        {SRCCOPY, "SRCCOPY", [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {SRCPAINT, "SRCPAINT", [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {SRCAND, "SRCAND", [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {SRCINVERT, "SRCINVERT", [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {SRCERASE, "SRCERASE", [](uint32_t, uint32_t s, uint32_t d) { return s & ~d & M; }},
        {NOTSRCCOPY, "NOTSRCCOPY", [](uint32_t, uint32_t s, uint32_t) { return ~s & M; }},
        {NOTSRCERASE, "NOTSRCERASE", [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d) & M; }},
        {MERGECOPY, "MERGECOPY", [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {MERGEPAINT, "MERGEPAINT", [](uint32_t, uint32_t s, uint32_t d) { return (~s | d) & M; }},
        {PATCOPY, "PATCOPY", [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {PATPAINT, "PATPAINT", [](uint32_t p, uint32_t s, uint32_t d) { return (p | ~s | d) & M; }},
        {PATINVERT, "PATINVERT", [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {DSTINVERT, "DSTINVERT", [](uint32_t, uint32_t, uint32_t d) { return ~d & M; }},
        {BLACKNESS, "BLACKNESS", [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {WHITENESS, "WHITENESS", [](uint32_t, uint32_t, uint32_t) { return M; }},
        {0x00B8074A, "PSDPxax", [](uint32_t p, uint32_t s, uint32_t d) { return ((d ^ p) & s) ^ p; }},
        {0x00E20746, "DSPDxax", [](uint32_t p, uint32_t s, uint32_t d) { return ((p ^ d) & s) ^ d; }},
    };
    // The green bytes 0xCC, 0xAA and 0x3C line up so that their eight bit positions hold all eight
    // combinations of pattern, source and destination. One pixel therefore tests a complete truth
    // table.
    const COLORREF pat = RGB(0xF0, 0xCC, 0x35), src = RGB(0x0F, 0xAA, 0x99), dst = RGB(0x66, 0x3C, 0x5C);
    Canvas source(2, 2), target(2, 2);
    source.Clear(src);
    HBRUSH brush = CreateSolidBrush(pat);
    // Stays selected for the whole loop as the pattern. Clear passes its own brush to FillRect and
    // does not disturb it.
    SelectObject(target.dc(), brush);
    // Turns 0x00BBGGRR into 0x00RRGGBB: RGB(0xF0, 0xCC, 0x35) becomes 0xF0CC35. Expected and
    // actual values both go through it, and as the operations are bitwise the comparison holds in
    // either order.
    auto swap = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    for (const Case& k : cases) {
        target.Clear(dst);
        BitBlt(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, k.rop);
        uint32_t expected = k.f(swap(pat), swap(src), swap(dst));
        EXPECT_EQ(swap(target.At(1, 1)), expected) << k.name;
    }
    // PatBlt takes no source: the pattern operations only.
    target.Clear(dst);
    EXPECT_TRUE(PatBlt(target.dc(), 0, 0, 1, 1, PATINVERT));
    // 0xF0CC35 ^ 0x663C5C = 0x96F069. The neighbouring pixel, outside the 1 x 1 area, must keep
    // its colour.
    EXPECT_EQ(swap(target.At(0, 0)), swap(pat) ^ swap(dst));
    EXPECT_EQ(target.At(1, 0), dst);
    // SRCCOPY needs a source, and PatBlt has none to give, so the call must fail.
    EXPECT_FALSE(PatBlt(target.dc(), 0, 0, 1, 1, SRCCOPY));
    // A stock brush takes the place of the test's own, which can then be deleted.
    SelectObject(target.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST_F(Gdi, RectanglesDrawTheirEdgeWithThePenAndFillWithTheBrush) {
    Canvas c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc(), pen);
    SelectObject(c.dc(), brush);
    // Right and bottom are exclusive: the figure covers x 2 to 5 and y 2 to 6, which is 4 x 5
    // pixels.
    Rectangle(c.dc(), 2, 2, 6, 7);
    EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(c.At(5, 6), RGB(255, 0, 0));  // right and bottom edges inside
    EXPECT_EQ(c.At(6, 6), RGB(255, 255, 255));
    EXPECT_EQ(c.At(3, 3), RGB(0, 0, 255));
    // Top and bottom edges have 4 pixels each; left and right add 3 each without the corners.
    // These 14 and the 2 x 3 inside make up the 20 pixels of the figure.
    EXPECT_EQ(c.Count(RGB(255, 0, 0)), 4 + 4 + 3 + 3);
    EXPECT_EQ(c.Count(RGB(0, 0, 255)), 2 * 3);
    // A hollow brush leaves the inside; a null pen leaves the edge off and
    // makes the figure a pixel smaller.
    c.Clear(RGB(255, 255, 255));
    SelectObject(c.dc(), GetStockObject(HOLLOW_BRUSH));
    Rectangle(c.dc(), 2, 2, 6, 7);
    EXPECT_EQ(c.At(3, 3), RGB(255, 255, 255));
    c.Clear(RGB(255, 255, 255));
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SelectObject(c.dc(), brush);
    Rectangle(c.dc(), 2, 2, 6, 7);
    // Without an edge the fill covers x 2 to 4 and y 2 to 5, which is 3 x 4.
    EXPECT_EQ(c.Count(RGB(0, 0, 255)), 3 * 4);
    // Pen and brush are replaced by stock objects first, since objects in use are not deleted.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(Gdi, InvertingFiguresDrawnTwiceLeaveNoTrace) {
    Canvas c(40, 40);
    // A colour that changes with the position, with no channel above 234. A byte never equals its
    // own complement, so an inverted pixel always counts as changed, whatever colour it had.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(c.dc(), x, y, RGB(x * 6, y * 6, (x + y) * 3));
    std::vector<COLORREF> before = c.Pixels();
    // The selection frame: a 3-pixel black pen, the hollow brush, R2_NOT.
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(c.dc(), thick);
    SelectObject(c.dc(), GetStockObject(HOLLOW_BRUSH));
    // R2_NOT ignores the pen colour and flips the destination bits, so drawing the same figure
    // again brings back the first picture.
    SetROP2(c.dc(), R2_NOT);
    Rectangle(c.dc(), 5, 5, 30, 25);
    int changed = 0;
    std::vector<COLORREF> once = c.Pixels();
    for (size_t i = 0; i < once.size(); ++i) changed += once[i] != before[i];
    // Every pixel of a 3-pixel frame is inverted exactly once.
    EXPECT_EQ(changed, 27 * 22 - 21 * 16);  // the pen centred on the figure's edge
    Rectangle(c.dc(), 5, 5, 30, 25);
    EXPECT_EQ(c.Pixels(), before);
    // The splitter line, far longer than the bitmap.
    MoveToEx(c.dc(), 0, 20, nullptr);
    // Everything past x = 39 is clipped. LineTo also moves the current position to its end, so the
    // second pass needs its own MoveToEx to cover the same pixels.
    LineTo(c.dc(), 10000, 20);
    // Shows that the line was drawn at all; otherwise the check after the second pass would prove
    // nothing.
    EXPECT_NE(c.Pixels(), before);
    MoveToEx(c.dc(), 0, 20, nullptr);
    LineTo(c.dc(), 10000, 20);
    EXPECT_EQ(c.Pixels(), before);
    // Back to normal drawing and a stock pen, so that the thick pen can be deleted and the focus
    // rectangle starts from default settings.
    SetROP2(c.dc(), R2_COPYPEN);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(thick);
    // The focus rectangle.
    RECT f{3, 3, 20, 12};
    DrawFocusRect(c.dc(), &f);
    std::vector<COLORREF> dotted = c.Pixels();
    changed = 0;
    for (size_t i = 0; i < dotted.size(); ++i) changed += dotted[i] != before[i];
    // The rectangle is 17 x 9, so its border has 17 * 2 + 7 * 2 = 48 pixels. Every second one is
    // inverted, which gives 24.
    EXPECT_EQ(changed, (17 * 2 + 7 * 2) / 2);
    // The focus rectangle is drawn by inversion too, so a second call with the same rectangle
    // removes it.
    DrawFocusRect(c.dc(), &f);
    EXPECT_EQ(c.Pixels(), before);
}

TEST_F(Gdi, LinesAndPolylines) {
    Canvas c(20, 20);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 10, 5);
    POINT p;
    GetCurrentPositionEx(c.dc(), &p);
    // The current position moves to the end point even though that pixel is not drawn, so a
    // following LineTo would start there without a gap.
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 10);  // one pixel per column, the end left out
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(10, 5), RGB(255, 255, 255));
    c.Clear(RGB(255, 255, 255));
    POINT pts[] = {{1, 1}, {1, 8}, {8, 8}};
    Polyline(c.dc(), pts, 3);
    // Each segment gives 7 pixels. The corner (1, 8) belongs to the second segment only, and the
    // last point (8, 8) is left out, so the sum is 14.
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 14);
    // A dotted pen leaves gaps.
    c.Clear(RGB(255, 255, 255));
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(c.dc(), dot);
    // In transparent mode the gaps of the pen leave the canvas as it is instead of taking the
    // background colour.
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 12, 0);
    // The line covers x 0 to 11, and half of these 12 pixels are dots.
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 6);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

TEST_F(Gdi, CoordinatesAtTheEndsOfTheirRangeDrawOnlyWhatCanBeSeen) {
    Canvas c(10, 10);
    // The lowest int is written as a subtraction because 0x80000000 doesn't fit in an int.
    const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
    // The width, big - small, is 4294967295 and overflows an int. These calls must work out their
    // extents without wrapping and stop at the canvas instead of walking the whole range.
    Ellipse(c.dc(), small, small, big, big);
    Rectangle(c.dc(), small, 5, big, big);
    MoveToEx(c.dc(), small, small, nullptr);
    LineTo(c.dc(), big, big);
    // Starts at the lowest int and is big wide, so it ends at -1, just short of the canvas. It
    // must not blacken anything.
    PatBlt(c.dc(), small, small, big, big, BLACKNESS);
    StretchBlt(c.dc(), 0, 0, small, big, c.dc(), 0, 0, 1, 1, SRCCOPY);
    // Origin and coordinate are both at the maximum here, so their sum overflows as well. The
    // origin is reset afterwards because At reads through it.
    SetViewportOrgEx(c.dc(), big, big, nullptr);
    TextOutA(c.dc(), big, big, "x", 1);
    SetViewportOrgEx(c.dc(), 0, 0, nullptr);
    HRGN r = CreateRectRgn(0, 0, 5, 5);
    OffsetRgn(r, big, big);
    // The first offset already brings the left side to the maximum; the second would push it past.
    OffsetRgn(r, big, big);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, big);  // saturated, not wrapped
    DeleteObject(r);
    // The point lies on the top edge of the rectangle at y = 5 and on the diagonal line, both
    // drawn with the black pen. It shows that the visible part of a huge figure is still drawn.
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 0));
}

TEST_F(Gdi, HatchAndPatternBrushes) {
    Canvas c(16, 16);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 0, 0));
    // Opaque is the default background mode, so the gaps in the hatch are filled with this colour.
    SetBkColor(c.dc(), RGB(0, 255, 0));
    RECT all{0, 0, 16, 16};
    FillRect(c.dc(), &all, hatch);
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(7, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 0), RGB(0, 255, 0));  // opaque gaps take the background colour
    // Two diagonals cross each 8 x 8 tile without sharing a pixel, which makes 16 pixels a tile,
    // and the canvas holds four tiles.
    EXPECT_EQ(c.Count(RGB(255, 0, 0)), 4 * 16);
    c.Clear(RGB(255, 255, 255));
    SetBkMode(c.dc(), TRANSPARENT);
    FillRect(c.dc(), &all, hatch);
    // In transparent mode the gaps keep the white from the clear.
    EXPECT_EQ(c.At(3, 0), RGB(255, 255, 255));
    DeleteObject(hatch);
    // The grey pattern: eight rows of a pattern byte and a pad byte; 1 bits
    // take the background colour, 0 bits the text colour.
    const uint8_t grey[16] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFE, 0};
    // Rows of a CreateBitmap bitmap are aligned to 16 bits, hence the pad bytes. Only the last
    // row, 0xFE, has a 0 bit, and it is the rightmost one, so the one odd pixel of the tile is at
    // (7, 7).
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, grey);
    HBRUSH pattern = CreatePatternBrush(bits);
    SetTextColor(c.dc(), RGB(1, 2, 3));
    SetBkColor(c.dc(), RGB(9, 9, 9));
    FillRect(c.dc(), &all, pattern);
    EXPECT_EQ(c.At(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(c.At(7, 7), RGB(1, 2, 3));
    EXPECT_EQ(c.At(15, 15), RGB(1, 2, 3));
    // One pixel for each of the four tiles: (7, 7), (15, 7), (7, 15) and (15, 15).
    EXPECT_EQ(c.Count(RGB(1, 2, 3)), 4);
    // The brush origin moves the pattern.
    SetBrushOrgEx(c.dc(), 1, 1, nullptr);
    FillRect(c.dc(), &all, pattern);
    // With the origin at (1, 1) the odd pixel moves from (7, 7) to (8, 8).
    EXPECT_EQ(c.At(8, 8), RGB(1, 2, 3));
    EXPECT_EQ(c.At(7, 7), RGB(9, 9, 9));
    DeleteObject(pattern);
    // Deleting a pattern brush does not delete the bitmap it was made from, so both need a call.
    DeleteObject(bits);
}

TEST_F(Gdi, ClipRegionsAndOrigins) {
    Canvas c(20, 20);
    HRGN r = CreateRectRgn(5, 5, 10, 10);
    // The context takes a copy of the region. That is why r can be selected again further down,
    // unchanged by ExcludeClipRect, and deleted by the test.
    EXPECT_EQ(SelectClipRgn(c.dc(), r), SIMPLEREGION);
    RECT all{0, 0, 20, 20};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Only the 5 x 5 pixels inside the region are filled, although the rectangle covers the
    // canvas.
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 25);
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), CLR_INVALID);  // outside the clip
    // A null region removes the clip. This has to come before Clear, which would otherwise whiten
    // only the part inside the region.
    SelectClipRgn(c.dc(), 0);
    c.Clear(RGB(255, 255, 255));
    SelectClipRgn(c.dc(), r);
    ExcludeClipRect(c.dc(), 5, 5, 6, 6);
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectClipRgn(c.dc(), 0);
    // Excluding (5, 5) to (6, 6) takes one pixel away from the 25. The clip is lifted first so
    // that the count sees the whole canvas.
    EXPECT_EQ(c.Count(RGB(0, 0, 0)), 24);
    DeleteObject(r);
    // The viewport origin moves logical (0,0).
    c.Clear(RGB(255, 255, 255));
    SetViewportOrgEx(c.dc(), 7, 3, nullptr);
    SetPixel(c.dc(), 0, 0, RGB(255, 0, 0));
    POINT old;
    // Puts the origin back and fetches the previous one in a single call. At uses logical
    // coordinates, so (7, 3) below names the real pixel only after this.
    SetViewportOrgEx(c.dc(), 0, 0, &old);
    EXPECT_EQ(old.x, 7);
    EXPECT_EQ(c.At(7, 3), RGB(255, 0, 0));
    // SaveDC and RestoreDC bring the state back.
    int saved = SaveDC(c.dc());
    // Changes one thing from each group, the text colour, the origin and the clip, so that the
    // checks after RestoreDC cover all three.
    SetTextColor(c.dc(), RGB(5, 5, 5));
    SetViewportOrgEx(c.dc(), 2, 2, nullptr);
    IntersectClipRect(c.dc(), 0, 0, 1, 1);
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
    POINT vp;
    GetViewportOrgEx(c.dc(), &vp);
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    // The clip box is the full width of the bitmap again, so the 1 x 1 clip is gone.
    EXPECT_EQ(box.right, 20);
}

TEST_F(Gdi, BlitsStretchAndConvertMonochrome) {
    Canvas src(2, 2), dst(4, 4);
    SetPixel(src.dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc(), 1, 0, RGB(0, 255, 0));
    SetPixel(src.dc(), 0, 1, RGB(0, 0, 255));
    SetPixel(src.dc(), 1, 1, RGB(0, 0, 0));
    // Each source pixel becomes a 2 x 2 block. The probes sit at block borders: (1, 1) is the last
    // pixel of the red block and (2, 1) the first column of the green one.
    StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(dst.At(1, 3), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(3, 3), RGB(0, 0, 0));
    // Mirrored by a negative width.
    StretchBlt(dst.dc(), 3, 0, -2, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
    // The two pixels left of x = 3 are drawn from right to left, so the first source pixel, red,
    // lands at 2. The stretch before had left green there, so the check can't pass on old
    // contents.
    EXPECT_EQ(dst.At(2, 0), RGB(255, 0, 0));
    // A monochrome source: 0 bits take the text colour, 1 bits the background.
    const uint8_t bits[2] = {0x80, 0};
    // 0x80 has its highest bit set, which is the leftmost pixel: the first is 1 and the second 0.
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mdc, mono);
    // A memory context takes its colour depth from the bitmap selected into it.
    EXPECT_EQ(GetDeviceCaps(mdc, BITSPIXEL), 1);
    SetTextColor(dst.dc(), RGB(10, 20, 30));
    SetBkColor(dst.dc(), RGB(40, 50, 60));
    BitBlt(dst.dc(), 0, 0, 2, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(40, 50, 60));
    EXPECT_EQ(dst.At(1, 0), RGB(10, 20, 30));
    // Colour onto monochrome: the source's background colour becomes white.
    SetBkColor(src.dc(), RGB(255, 0, 0));
    BitBlt(mdc, 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(0, 0, 0));
    // A bitmap lives in one memory context at a time.
    HDC other = CreateCompatibleDC(0);
    // The bitmap is still selected in mdc, so the second context must refuse it with 0. Once mdc
    // has its old bitmap back, the same call succeeds.
    EXPECT_EQ(SelectObject(other, mono), 0u);
    SelectObject(mdc, old);
    EXPECT_NE(SelectObject(other, mono), 0u);
    // The bitmap is still selected here. Deleting the context releases it, so it can be deleted
    // afterwards.
    DeleteDC(other);
    DeleteDC(mdc);
    DeleteObject(mono);
}

TEST_F(Gdi, DeviceIndependentBitmapsKeepTheirRowOrder) {
    // 2 x 2, 24 bits, bottom-up: the first row in memory is the bottom row.
    uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,     // bottom: red, green
                        255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
    // Zeroed first, so the fields not set below, such as the compression, hold 0, which means
    // plain uncompressed rows.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    HDC screen = GetDC(0);
    HBITMAP b = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    ASSERT_NE(b, 0u);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, b);
    // The top left pixel comes from the second row in memory, 255, 0, 0. The bytes are in the
    // order blue, green, red, so this is blue. Two pixels take 6 bytes, and each row is padded to
    // 8.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    // Read back as 32 bits, top-down.
    BITMAPINFO out{};
    out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    out.bmiHeader.biBitCount = 32;
    // A negative height asks for the top row first, the opposite of the order in which the bitmap
    // was given.
    out.bmiHeader.biHeight = -2;
    uint8_t back[16] = {};
    // GetDIBits needs a bitmap that is not selected into a context, so it comes out first.
    SelectObject(dc, old);
    EXPECT_EQ(GetDIBits(screen, b, 0, 2, back, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(back[2], 0);    // top left is blue: red byte 0
    EXPECT_EQ(back[0], 255);  // blue byte
    // A row of two 32-bit pixels takes 8 bytes, so the bottom row starts at 8, and the red byte is
    // the third of its pixel.
    EXPECT_EQ(back[8 + 2], 255);  // bottom left red
    // Onto a device, stretched.
    Canvas c(4, 4);
    // Here the bottom row in memory must also end up at the bottom: red at (0, 3), white from the
    // upper row at (3, 0).
    StretchDIBits(c.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(c.At(0, 3), RGB(255, 0, 0));
    EXPECT_EQ(c.At(3, 0), RGB(255, 255, 255));
    // A header that lies about its size is refused.
    info.bmiHeader.biWidth = -5;
    EXPECT_EQ(CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS), 0u);
    info.bmiHeader.biWidth = 100000;
    EXPECT_EQ(CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS), 0u);
    DeleteDC(dc);
    DeleteObject(b);
    ReleaseDC(0, screen);
}

// A bitmap made from a DIB is not cleared before decoding: every pixel must
// come from the bits, whatever memory the bitmap took over. A white bitmap of
// the same size is freed first so its memory is likely reused.
TEST_F(Gdi, DecodedBitmapsHoldOnlyTheirBits) {
    // BITMAPINFO itself has room for one colour only. This layout puts a second entry right behind
    // the header, where the decoder looks for the table.
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    };
    constexpr int kW = 7, kH = 5;  // odd: the tails of the row loops
    HDC screen = GetDC(0);
    for (WORD bits : {1, 4, 8, 16, 24, 32}) {
        // Round 0 stores the rows bottom-up, round 1 top-down through a negative height, so both
        // row orders are decoded for each depth.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::to_string(bits) + " bits, round " + std::to_string(round));
            {
                Canvas old(kW, kH);  // white, then freed
            }
            Info info{};
            info.header.biSize = sizeof(BITMAPINFOHEADER);
            info.header.biWidth = kW;
            info.header.biHeight = round ? -kH : kH;
            info.header.biPlanes = 1;
            info.header.biBitCount = bits;
            // Only depths up to 8 bits have a colour table; for the others 0 says that none
            // follows.
            info.header.biClrUsed = bits <= 8 ? 2 : 0;
            // Rows are rounded up to 32 bits: 7 pixels at 24 bits are 168 bits, which gives 24
            // bytes, and at 1 bit they still take 4. Zeros mean black at all the depths, directly
            // or through the first entry of the zeroed table, so a white pixel would be left over
            // from old memory.
            const std::vector<uint8_t> zeros(((kW * bits + 31) / 32) * 4 * kH, 0);
            const auto* bi = static_cast<const BITMAPINFO*>(static_cast<const void*>(&info));
            HBITMAP b = CreateDIBitmap(screen, &info.header, CBM_INIT, zeros.data(), bi, DIB_RGB_COLORS);
            ASSERT_NE(b, 0u);
            HDC dc = CreateCompatibleDC(screen);
            HGDIOBJ before = SelectObject(dc, b);
            int black = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
            EXPECT_EQ(black, kW * kH);
            SelectObject(dc, before);
            DeleteDC(dc);
            DeleteObject(b);
        }
    }
    // A 24-bit row long enough for the wide path and a tail: every byte in its place.
    constexpr int kLong = 13;
    // 13 pixels take 39 bytes, and rounding makes 40, so one pad byte follows the pixels.
    uint8_t row[((kLong * 24 + 31) / 32) * 4] = {};
    // As 11 is odd, the 39 values stay distinct even after wrapping at 256. A byte that is swapped
    // or shifted to another place therefore shows up as a wrong colour.
    for (size_t i = 0; i < 3 * kLong; ++i) row[i] = static_cast<uint8_t>(i * 11 + 1);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kLong;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    HBITMAP b = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, row, &info, DIB_RGB_COLORS);
    ASSERT_NE(b, 0u);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ before = SelectObject(dc, b);
    for (int x = 0; x < kLong; ++x)
        EXPECT_EQ(GetPixel(dc, x, 0), RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x])) << "x " << x;
    SelectObject(dc, before);
    DeleteDC(dc);
    DeleteObject(b);
    ReleaseDC(0, screen);
}

TEST_F(Gdi, PalettedDibsTakeTheirColourTable) {
    struct Info {
        BITMAPINFOHEADER header;
        RGBQUAD colours[4];
    };
    struct Case {
        WORD bits;
        uint8_t row[4];  // one row of four pixels, padded to 32 bits
        int expected[4];  // index into the colour table
    };
    // The leftmost pixel is in the highest bits: 0xA0 starts with the bits 1010, and 0x21 gives 2
    // and then 1. The 8-bit row ends with index 9, which a table of four can't hold.
    const Case cases[] = {
        {1, {0xA0, 0, 0, 0}, {1, 0, 1, 0}},
        {4, {0x21, 0x03, 0, 0}, {2, 1, 0, 3}},
        {8, {3, 2, 1, 9}, {3, 2, 1, 3}},  // an index past the table takes its last entry
    };
    // RGBQUAD stores blue first, so {0, 0, 255, 0} is red. The COLORREF list below has the same
    // colours in the same order and serves as the expected values.
    const RGBQUAD table[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    const COLORREF colour[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (const Case& c : cases) {
        Info info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = 4;
        info.header.biHeight = 1;
        info.header.biPlanes = 1;
        info.header.biBitCount = c.bits;
        info.header.biClrUsed = 4;
        std::memcpy(info.colours, table, sizeof table);
        // Goes through void because Info is a type of its own with the same layout as a BITMAPINFO
        // followed by further colours.
        BITMAPINFO* bi = static_cast<BITMAPINFO*>(static_cast<void*>(&info));
        Canvas canvas(4, 1);
        // The result is the number of rows copied, and the bitmap has one. On failure the pixel
        // checks would tell nothing, so the test stops.
        ASSERT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 1, 0, 0, 4, 1, c.row, bi, DIB_RGB_COLORS, SRCCOPY), 1);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, 0), colour[c.expected[x]]) << c.bits << " bits, x " << x;
    }
}

TEST_F(Gdi, ObjectsInUseAreNotDeleted) {
    Canvas c(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    HGDIOBJ old = SelectObject(c.dc(), pen);
    EXPECT_FALSE(DeleteObject(pen));
    // The refused call must leave the pen fully usable, not half deleted.
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    SelectObject(c.dc(), old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    // The handle was valid a moment ago. Selecting it now must fail and leave the current pen in
    // place.
    EXPECT_EQ(SelectObject(c.dc(), pen), 0u);  // stale
    // Stock objects outlive DeleteObject.
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // The call reports success but has no effect, so code may pass stock objects to DeleteObject
    // like its own.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
    LOGBRUSH lb;
    // The result is the number of bytes written, here the complete LOGBRUSH.
    EXPECT_EQ(GetObjectA(black, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
    EXPECT_EQ(GetObjectType(GetStockObject(HOLLOW_BRUSH)), OBJ_BRUSH);
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetObjectType(c.dc()), OBJ_MEMDC);
}

TEST_F(Gdi, TheDisplayIsTrueColourAtNinetySixDotsPerInch) {
    HDC dc = GetDC(0);
    // GetDeviceCaps gives -1 as the number of colours for a device with more than 8 bits per
    // pixel.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    // With no palette to match against, a colour comes back unchanged.
    EXPECT_EQ(GetNearestColor(dc, RGB(1, 2, 3)), RGB(1, 2, 3));
    PALETTEENTRY entries[4];
    // Palette calls must answer with 0 entries on such a display and not pretend to have a
    // palette.
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 4, entries), 0u);
    EXPECT_EQ(RealizePalette(dc), 0u);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_NE(display, 0u);
    EXPECT_EQ(GetDeviceCaps(display, NUMCOLORS), -1);
    // A context from CreateDCA is deleted, while one from GetDC is released; the two calls can't
    // be exchanged.
    DeleteDC(display);
    EXPECT_EQ(CreateDCA("WINSPOOL", "printer", nullptr, nullptr), 0u);
    ReleaseDC(0, dc);
}

TEST_F(Gdi, RegionsCombine) {
    // CombineRgn writes into an existing region, so out is created empty first.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode;
        int complexity;
        // One point that must be inside the result and one that must be outside.
        POINT in, out;
    };
    // a covers 0 to 9 and b 5 to 14 on both axes. (7, 7) lies in both, (2, 2) only in a, (12, 12)
    // only in b, and (12, 2) in neither, though inside the box around both. For XOR the overlap
    // drops out, so (12, 12) is in and (7, 7) is out.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_DIFF, COMPLEXREGION, {2, 2}, {7, 7}},
        {RGN_XOR, COMPLEXREGION, {12, 12}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {2, 2}, {12, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        EXPECT_TRUE(PtInRegion(out, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(out, c.out.x, c.out.y)) << c.mode;
    }
    HRGN same = CreateRectRgn(0, 0, 10, 5), lower = CreateRectRgn(0, 5, 10, 10);
    // The target is also one of the sources, so the result must be complete before it replaces the
    // old region.
    CombineRgn(same, same, lower, RGN_OR);
    EXPECT_TRUE(EqualRgn(same, a));
    RECT box;
    EXPECT_EQ(GetRgnBox(same, &box), SIMPLEREGION);  // the two halves make one rectangle
    OffsetRgn(same, 3, 4);
    GetRgnBox(same, &box);
    EXPECT_EQ(box.left, 3);
    // The joined region is 10 high, and moving it down by 4 puts its bottom at 14.
    EXPECT_EQ(box.bottom, 14);
    for (HRGN r : {a, b, out, same, lower}) DeleteObject(r);
}

}  // namespace
}  // namespace w32test
