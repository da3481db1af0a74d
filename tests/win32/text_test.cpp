// Fonts and text: the stock fonts' fixed metrics, fonts fitted to a cell,
// faces and their fallbacks, extents consistent with what is drawn, opaque
// and transparent text, and DrawTextA's layout.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

// Measures and draws text through one memory device context backed by a 300 by 120 bitmap, then
// reads the pixels back, so that reported metrics and extents can be held against the ink that
// really lands. SetUp leaves the bitmap white, and the pixel scans cover all of it, so a test that
// draws again has to call Clear first or it measures the earlier text too. The font helpers select
// a font just for one query and put the former one back. Tests that create fonts have to get them
// out of the context before they delete them.
class Text : public Win32Test {
protected:
    // The base resets the window system, so it runs first and the context and bitmap belong to the
    // fresh one.
    void SetUp() override {
        Win32Test::SetUp();
        dc_ = CreateCompatibleDC(0);
        HDC screen = GetDC(0);
        // The bitmap is matched to the screen and not to dc_: a new memory context holds a
        // monochrome bitmap, and one compatible with that would lose the colours the tests look
        // for.
        bitmap_ = CreateCompatibleBitmap(screen, kW, kH);
        ReleaseDC(0, screen);
        old_ = SelectObject(dc_, bitmap_);
        Clear();
    }
    // The order matters: the first bitmap goes back into the context so that bitmap_ is no longer
    // selected when it is deleted, and the base resets the system only after both are gone.
    void TearDown() override {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
        Win32Test::TearDown();
    }
    void Clear() {
        RECT r{0, 0, kW, kH};
        FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The box around every pixel that is not white; empty when there is none.
    RECT Ink(COLORREF background = RGB(255, 255, 255)) const {
        // The box starts inside out, so the first hit sets all four sides: a lone pixel at 10, 5
        // gives {10, 5, 11, 6}. Right and bottom are exclusive. With no hit it stays {300, 120, 0,
        // 0}, which IsRectEmpty reports as empty.
        RECT b{kW, kH, 0, 0};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (GetPixel(dc_, x, y) != background) {
                    b.left = std::min<LONG>(b.left, x);
                    b.top = std::min<LONG>(b.top, y);
                    b.right = std::max<LONG>(b.right, x + 1);
                    b.bottom = std::max<LONG>(b.bottom, y + 1);
                }
        return b;
    }
    // Counts exact matches only; a blended or nearly equal shade is not counted.
    int CountOf(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += GetPixel(dc_, x, y) == c;
        return n;
    }
    // Restoring the former font lets the caller delete the queried one straight away and keeps the
    // test's own selection. The zeroed struct makes a failed query show up as zeros instead of
    // stray values.
    TEXTMETRICA Metrics(HGDIOBJ font) {
        HGDIOBJ old = SelectObject(dc_, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        SelectObject(dc_, old);
        return tm;
    }
    // Same select and restore as in Metrics. The buffer starts zeroed, so a failed call yields an
    // empty name.
    std::string Face(HGDIOBJ font) {
        HGDIOBJ old = SelectObject(dc_, font);
        char face[100] = {};
        GetTextFaceA(dc_, sizeof face, face);
        SelectObject(dc_, old);
        return face;
    }

    static constexpr int kW = 300, kH = 120;
    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    // The bitmap the context was created with, kept only so that TearDown can select it back.
    HGDIOBJ old_ = 0;
};

TEST_F(Text, StockFontsHaveTheirFixedMetrics) {
    struct Case {
        int stock;
        const char* face;
        LONG height, average;
        // Expected pitch, checked twice below: through the pitch flag and through the widths.
        bool fixed;
        BYTE charSet;
    };
    const Case cases[] = {
        {SYSTEM_FONT, "System", 16, 7, false, ANSI_CHARSET},
        {SYSTEM_FIXED_FONT, "Fixedsys", 15, 8, true, ANSI_CHARSET},
        {ANSI_FIXED_FONT, "Courier", 13, 8, true, ANSI_CHARSET},
        {ANSI_VAR_FONT, "MS Sans Serif", 13, 5, false, ANSI_CHARSET},
        {OEM_FIXED_FONT, "Terminal", 12, 8, true, OEM_CHARSET},
    };
    for (const Case& c : cases) {
        TEXTMETRICA tm = Metrics(GetStockObject(c.stock));
        EXPECT_EQ(tm.tmHeight, c.height) << c.face;
        EXPECT_EQ(tm.tmAveCharWidth, c.average) << c.face;
        // Ascent and descent split the cell at the baseline with no row left over.
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.face;
        // Set means variable pitch, as on the platform.
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed) << c.face;
        // In a fixed font the widest character is as wide as the average one; in a proportional
        // font the two must differ.
        EXPECT_EQ(tm.tmMaxCharWidth == tm.tmAveCharWidth, c.fixed) << c.face;
        EXPECT_EQ(tm.tmCharSet, c.charSet) << c.face;
        // Face returns a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(Face(GetStockObject(c.stock)), c.face);
    }
    EXPECT_EQ(Metrics(GetStockObject(SYSTEM_FONT)).tmWeight, FW_BOLD);
}

TEST_F(Text, FontsFitTheCellTheyAskFor) {
    // A positive height is the cell; it shrinks one pixel per step as the
    // fitting of fonts to cells expects.
    for (int h = 6; h <= 40; ++h) {
        // A width of 0 leaves the width to the font mapper, so only the height is constrained
        // here.
        HFONT f = CreateFontA(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
        EXPECT_EQ(Metrics(f).tmHeight, h);
        DeleteObject(f);
    }
    // A width is the average character width.
    for (int w = 4; w <= 16; ++w) {
        // The height stays at 16 while the width runs from 4 to 16, so the face has to be squeezed
        // and stretched away from its natural proportions.
        HFONT f = CreateFontA(16, w, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH, "Arial");
        EXPECT_EQ(Metrics(f).tmAveCharWidth, w);
        DeleteObject(f);
    }
    // A negative height is the character height: the cell is larger.
    HFONT em = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    TEXTMETRICA tm = Metrics(em);
    EXPECT_GT(tm.tmHeight, 16);
    EXPECT_GT(tm.tmInternalLeading, 0);
    DeleteObject(em);
}

TEST_F(Text, FacesAndTheirFallbacks) {
    struct Case {
        const char* asked;
        BYTE pitch;
        const char* got;
        bool fixed;
    };
    // The lower case "arial" must be found and reported with its proper spelling. For a face that
    // does not exist the pitch decides: fixed gives Courier New, variable gives Arial.
    const Case cases[] = {
        {"Courier New", 0, "Courier New", true},
        {"arial", 0, "Arial", false},
        {"Times New Roman", 0, "Times New Roman", false},
        {"No Such Face", FIXED_PITCH, "Courier New", true},
        {"No Such Face", VARIABLE_PITCH, "Arial", false},
        {"", FF_ROMAN, "Times New Roman", false},
        {"DejaVu Sans Mono", 0, "DejaVu Sans Mono", true},
    };
    for (const Case& c : cases) {
        HFONT f = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, c.pitch, c.asked);
        EXPECT_EQ(Face(f), c.got) << c.asked;
        EXPECT_EQ((Metrics(f).tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed) << c.asked;
        DeleteObject(f);
    }
    // The faces the system offers, the TrueType ones among them.
    static std::vector<std::pair<std::string, DWORD>> listed;
    // The list is static because the callbacks are plain function pointers, so their lambdas
    // cannot capture a local. It outlives the test body, and a repeated run in the same process
    // would otherwise start with old entries.
    listed.clear();
    // A null family name asks for the families as a whole, not for the styles of one of them.
    EnumFontFamiliesA(dc_, nullptr,
                      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM) -> int {
                          listed.push_back({lf->lfFaceName, type});
                          // A nonzero answer continues the enumeration; 0 would end it after the
                          // first font.
                          return 1;
                      },
                      0);
    // Name and type must both match, and the name comparison is case-sensitive.
    auto has = [](const char* name, DWORD type) {
        return std::find(listed.begin(), listed.end(), std::pair<std::string, DWORD>{name, type}) != listed.end();
    };
    EXPECT_TRUE(has("Courier New", TRUETYPE_FONTTYPE));
    EXPECT_TRUE(has("Arial", TRUETYPE_FONTTYPE));
    EXPECT_TRUE(has("System", RASTER_FONTTYPE));
    listed.clear();
    EnumFontFamiliesA(dc_, "Arial", [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM) -> int {
        listed.push_back({lf->lfFaceName, type});
        return 1;
    }, 0);
    // Naming a family lists the fonts within it, and here Arial is expected to come back as a
    // single entry.
    EXPECT_EQ(listed.size(), 1u);
}

TEST_F(Text, ExtentsMatchWhatIsDrawn) {
    const char* samples[] = {"Hello, world", "0123456789", "MMMMiiii", "g_y|"};
    for (int stock : {SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT}) {
        SelectObject(dc_, GetStockObject(stock));
        TEXTMETRICA tm;
        GetTextMetricsA(dc_, &tm);
        for (const char* s : samples) {
            int n = static_cast<int>(std::strlen(s));
            SIZE size;
            // An assertion, because size is not initialised and the checks below would read it
            // after a failure.
            ASSERT_TRUE(GetTextExtentPointA(dc_, s, n, &size));
            EXPECT_EQ(size.cy, tm.tmHeight);
            int sum = 0;
            for (int i = 0; i < n; ++i) {
                int w;
                // First and last are the same character, so exactly one width is written to w. The
                // cast to BYTE keeps a negative char from turning into a huge character code.
                GetCharWidthA(dc_, static_cast<BYTE>(s[i]), static_cast<BYTE>(s[i]), &w);
                sum += w;
            }
            // The extent is the plain sum of the character widths, so no kerning or extra spacing
            // may enter into it.
            EXPECT_EQ(size.cx, sum) << s;
            Clear();
            // Without a filled background the ink is the glyphs alone, and the bounds below test
            // that no glyph sticks out of its measured cell on any side.
            SetBkMode(dc_, TRANSPARENT);
            TextOutA(dc_, 20, 30, s, n);
            RECT ink = Ink();
            ASSERT_FALSE(IsRectEmpty(&ink)) << s;
            EXPECT_GE(ink.left, 20) << s;
            EXPECT_LE(ink.right, 20 + size.cx) << s;
            EXPECT_GE(ink.top, 30) << s;
            EXPECT_LE(ink.bottom, 30 + tm.tmHeight) << s;
            // Wide text is measured wider.
            if (std::strcmp(s, "MMMMiiii") == 0 && stock != ANSI_FIXED_FONT) {
                // In a proportional font four M must be wider than four i. The fixed font is left
                // out because there both measure the same.
                SIZE m, i;
                GetTextExtentPointA(dc_, "MMMM", 4, &m);
                GetTextExtentPointA(dc_, "iiii", 4, &i);
                EXPECT_GT(m.cx, i.cx);
            }
        }
    }
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, OpaqueAndTransparentText) {
    SelectObject(dc_, GetStockObject(ANSI_FIXED_FONT));
    SetTextColor(dc_, RGB(0, 0, 0));
    // Blue differs from the white of Clear, so Ink sees the filled background as well as the
    // glyphs. The text starts at 10, 10, which puts the right edge at 10 + 16 = 26 and the bottom
    // at 10 + 13 = 23.
    SetBkColor(dc_, RGB(0, 0, 255));
    SetBkMode(dc_, OPAQUE);
    TextOutA(dc_, 10, 10, "ab", 2);
    // The text's cell is filled: 2 characters of 8 x 13.
    RECT ink = Ink();
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.right, 26);
    EXPECT_EQ(ink.bottom, 23);
    Clear();
    // ExtTextOutA paints its rectangle and clips the text to it.
    RECT box{5, 5, 60, 40};
    SetBkMode(dc_, TRANSPARENT);
    // Six characters of 8 pixels from x = 50 would reach 98, but the box ends at 60, so the clip
    // has to cut them. ETO_OPAQUE fills the box with the background colour even though the mode is
    // transparent.
    ExtTextOutA(dc_, 50, 10, ETO_OPAQUE | ETO_CLIPPED, &box, "XXXXXX", 6, nullptr);
    ink = Ink();
    EXPECT_TRUE(EqualRect(&ink, &box));
    EXPECT_EQ(GetPixel(dc_, 6, 6), RGB(0, 0, 255));
    EXPECT_LT(CountOf(RGB(0, 0, 255)), 55 * 35);  // the text is there
    for (int y = 0; y < kH; ++y)
        for (int x = 60; x < kW; ++x) ASSERT_EQ(GetPixel(dc_, x, y), RGB(255, 255, 255));
    // Right alignment ends the text at x.
    Clear();
    SetTextAlign(dc_, TA_RIGHT | TA_TOP);
    // One character is 8 pixels wide, so with its right edge at 100 its cell spans 92 to 100.
    TextOutA(dc_, 100, 10, "W", 1);
    // Alignment is state of the context and would shift whatever is drawn next.
    SetTextAlign(dc_, TA_LEFT | TA_TOP);
    ink = Ink();
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.left, 92);
}

TEST_F(Text, DrawTextLaysOutLines) {
    SelectObject(dc_, GetStockObject(ANSI_FIXED_FONT));  // 8 x 13
    SetBkMode(dc_, TRANSPARENT);
    const char* words = "one two three four";
    // The box is 10 characters wide. "one two three" would need 13 * 8 = 104 pixels, so the line
    // breaks after "two"; "three four" needs exactly 80.
    RECT r{0, 0, 80, 0};
    // DT_CALCRECT draws nothing: it returns the height and writes the measured right and bottom
    // into r, which starts with a height of 0.
    int h = DrawTextA(dc_, words, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // "one two" fits 10 characters, "three four" just fits.
    EXPECT_EQ(h, 2 * 13);
    EXPECT_EQ(r.bottom, 26);
    EXPECT_EQ(r.right, 80);
    // 40 pixels hold 5 characters. "three" just fits and no two words fit together, so each word
    // takes a line of its own.
    RECT narrow{0, 0, 40, 0};
    EXPECT_EQ(DrawTextA(dc_, words, -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 4 * 13);
    RECT single{0, 0, 0, 0};
    EXPECT_EQ(DrawTextA(dc_, "abc", 3, &single, DT_CALCRECT | DT_SINGLELINE), 13);
    EXPECT_EQ(single.right, 24);
    // Right and centred, inside the box.
    struct Case {
        UINT format;
        LONG left, right;  // where the ink may lie
    };
    // "abc" is 24 wide in a box 100 wide. Centring leaves (100 - 24) / 2 = 38 on each side, so the
    // ink lies between 138 and 162.
    for (Case c : {Case{DT_RIGHT, 200 - 24, 200}, Case{DT_CENTER, 100 + 38, 100 + 62}, Case{DT_LEFT, 100, 124}}) {
        Clear();
        RECT box{100, 20, 200, 60};
        DrawTextA(dc_, "abc", 3, &box, c.format | DT_SINGLELINE | DT_NOPREFIX);
        RECT ink = Ink();
        EXPECT_GE(ink.left, c.left) << c.format;
        EXPECT_LE(ink.right, c.right) << c.format;
    }
    // A prefix underlines its character; with DT_NOPREFIX the '&' shows.
    Clear();
    RECT box{10, 10, 200, 40};
    DrawTextA(dc_, "&File", -1, &box, DT_SINGLELINE);
    RECT ink = Ink();
    // The ink begins at the box's left edge, so the '&' takes up no room.
    EXPECT_EQ(ink.left, 10);
    int underlined = 0;
    for (int x = 10; x < 18; ++x) underlined += GetPixel(dc_, x, 10 + 10 + 2) == RGB(0, 0, 0);
    TEXTMETRICA tm;
    GetTextMetricsA(dc_, &tm);
    RECT calc{0, 0, 0, 0};
    DrawTextA(dc_, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The prefix is not measured, which leaves 4 characters; with DT_NOPREFIX it counts as the
    // fifth.
    EXPECT_EQ(calc.right, 4 * 8);
    DrawTextA(dc_, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, 5 * 8);
    // The underline lies under the 'F', below the baseline.
    int row = 10 + tm.tmAscent;
    // Ascent counts the rows above the baseline, so the scan starts with the first row under it.
    // 'F' has no descender, so black pixels there come from the underline, which must cover at
    // least 6 pixels within the 8 of the character.
    int under = 0;
    for (int y = row; y < 10 + tm.tmHeight; ++y)
        for (int x = 10; x < 18; ++x) under += GetPixel(dc_, x, y) == RGB(0, 0, 0);
    EXPECT_GE(under, 6);
    (void)underlined;
}

TEST_F(Text, BoldAndOemCharacters) {
    // Clears before drawing, so calls are independent and may be evaluated in either order within
    // one check. It leaves a stock font selected, which frees f for deletion by the test.
    auto inkOf = [&](HFONT f, const char* s) {
        Clear();
        SelectObject(dc_, f);
        SetBkMode(dc_, TRANSPARENT);
        TextOutA(dc_, 5, 5, s, static_cast<int>(std::strlen(s)));
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += GetPixel(dc_, x, y) != RGB(255, 255, 255);
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        return n;
    };
    HFONT regular = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT bold = CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(Metrics(bold).tmWeight, FW_BOLD);
    EXPECT_GT(inkOf(bold, "Heavy"), inkOf(regular, "Heavy"));
    // The PC code page's line characters exist in the OEM font.
    const char line[] = {static_cast<char>(0xC4), static_cast<char>(0xC4), 0};
    EXPECT_GT(inkOf(static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT)), line), 0);
    DeleteObject(regular);
    DeleteObject(bold);
}

// Opaque text comes from cells composed once per font and colour pair; each
// must show what drawing the glyphs over the filled background shows, for
// every colour pair in turn (a stale composed cell shows the last pair), for
// another size of the face, and cut by the clip through its characters.
TEST_F(Text, ComposedCellsMatchGlyphsDrawnOverTheirBackground) {
    HFONT small = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT large = CreateFontA(22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    struct Case {
        HFONT font;
        COLORREF fg, bg;
        RECT clip;   // the clip of ExtTextOutA; empty: none
        RECT carve;  // cut out of the context's clip; empty: none
    };
    const RECT none{0, 0, 0, 0};
    // The first colour pair comes back in the third row after another pair has been used, and the
    // fourth row repeats the second's colours at the larger size. Those are the changes a wrongly
    // reused cell would survive.
    const Case cases[] = {
        {small, RGB(0, 0, 0), RGB(255, 255, 255), none, none},
        {small, RGB(200, 0, 0), RGB(0, 0, 160), none, none},
        {small, RGB(0, 0, 0), RGB(255, 255, 255), none, none},
        {large, RGB(200, 0, 0), RGB(0, 0, 160), none, none},
        {small, RGB(0, 120, 0), RGB(240, 240, 0), RECT{14, 13, 47, 24}, none},
        {small, RGB(0, 120, 0), RGB(240, 240, 0), RECT{19, 0, 52, 21}, none},
        {small, RGB(0, 120, 0), RGB(240, 240, 0), RECT{33, 10, 61, kH}, none},
        {large, RGB(0, 0, 0), RGB(255, 255, 255), none, RECT{20, 0, 27, kH}},
    };
    const char text[] = "Ab1 9gW";
    const int n = static_cast<int>(sizeof text - 1);
    // Pixels are stored row by row, so index i stands for x = i % 300 and y = i / 300 in both
    // pictures.
    auto pixels = [&] {
        std::vector<COLORREF> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) out.push_back(GetPixel(dc_, x, y));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fg " << c.fg << " bg " << c.bg << " clip " << c.clip.left);
        SelectObject(dc_, c.font);
        SetTextColor(dc_, c.fg);
        SetBkColor(dc_, c.bg);
        const RECT* clip = IsRectEmpty(&c.clip) ? nullptr : &c.clip;
        // Must run after Clear: the context's clip also holds for FillRect, and an excluded strip
        // would keep the pixels of the previous picture.
        auto carve = [&] {
            if (!IsRectEmpty(&c.carve)) ExcludeClipRect(dc_, c.carve.left, c.carve.top, c.carve.right, c.carve.bottom);
        };
        Clear();
        carve();
        SetBkMode(dc_, OPAQUE);
        ExtTextOutA(dc_, 10, 8, clip ? ETO_CLIPPED : 0, clip, text, n, nullptr);
        // Drops the excluded strip again, so that the next Clear reaches the whole bitmap.
        SelectClipRgn(dc_, 0);
        const std::vector<COLORREF> composed = pixels();
        // The same text drawn glyph by glyph over its cell filled by hand.
        SIZE size;
        GetTextExtentPointA(dc_, text, n, &size);
        RECT cell{10, 8, 10 + size.cx, 8 + size.cy};
        // The opaque call fills only inside its clip, so the fill by hand is cut the same way.
        // With the clip that starts at 14, 13 the cell loses its first 4 columns and 5 rows.
        if (clip) IntersectRect(&cell, &cell, clip);
        HBRUSH bg = CreateSolidBrush(c.bg);
        Clear();
        carve();
        FillRect(dc_, &cell, bg);
        SetBkMode(dc_, TRANSPARENT);
        ExtTextOutA(dc_, 10, 8, clip ? ETO_CLIPPED : 0, clip, text, n, nullptr);
        SelectClipRgn(dc_, 0);
        DeleteObject(bg);
        const std::vector<COLORREF> drawn = pixels();
        size_t differ = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differ += drawn[i] != composed[i];
        EXPECT_EQ(differ, 0u);
        // Two blank pictures would also be equal, so at least one of the 36000 pixels has to
        // differ from white.
        EXPECT_LT(std::count(composed.begin(), composed.end(), RGB(255, 255, 255)), kW * kH);
    }
    // Takes the last test font out of the context before both fonts are deleted.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc_, OPAQUE);
    DeleteObject(small);
    DeleteObject(large);
}

}  // namespace
}  // namespace w32test
