// Fonts fitted to their cells: defined faces, a variable face asked for fixed
// pitch, missing and huge and tiny cells; the stock codes and kinds; and no
// font left once they are released.
#include <string>
#include <vector>

#include "runtime/font_colour_tables.h"
#include "tests/display/drawing_test_support.h"

namespace kiv {
namespace {

using test::DrawingTest;
using test::LiveGdiObjects;

// Builds the record in one buffer: 26 fixed bytes, then the face name without a terminating zero.
// The first word holds the total length. The words 10, 6 and the face's size match the spans that
// follow: numbers from offset 10, style letters from 20, face from 26. A style longer than 6 bytes
// would run into the face.
std::vector<uint8_t> FontRecordBytes(int width, int height, const std::string& face, const std::string& style) {
    std::vector<uint8_t> r(26 + face.size(), 0);
    const ByteView v(r.data(), r.size());
    v.SetU16(0, static_cast<uint16_t>(r.size()));
    v.SetU16(2, 8), v.SetU16(4, 10), v.SetU16(6, 6), v.SetU16(8, static_cast<uint16_t>(face.size()));
    v.SetI16(10, 1), v.SetI16(12, static_cast<int16_t>(width)), v.SetI16(14, static_cast<int16_t>(height));
    v.CopyIn(20, style.data(), style.size());
    v.CopyIn(26, face.data(), face.size());
    return r;
}

struct Measured {
    TEXTMETRICA tm{};
    std::string face;
};
// Reports the font GDI really realised, which can differ in size and face from the one asked for.
// The earlier font goes back into the device context before its release, so the measured font is
// selected nowhere when a test later deletes it.
Measured Measure(HFONT font) {
    Measured m;
    HDC dc = GetDC(0);
    HGDIOBJ before = SelectObject(dc, font);
    GetTextMetricsA(dc, &m.tm);
    char face[64] = {};
    GetTextFaceA(dc, sizeof face, face);
    m.face = face;
    SelectObject(dc, before);
    ReleaseDC(0, dc);
    return m;
}

// The font's b area keeps the handle as a 32-bit number. It is read afresh on each call, because
// every font selection may replace it.
HFONT CurrentFontHandle() { return static_cast<HFONT>(CurrentPointers().font.b.U32(kFontHandle)); }

class ScreenFonts : public DrawingTest {};

TEST_F(ScreenFonts, DefinedFontsFitTheirCells) {
    struct Case {
        int width, height;
        const char* face;
        const char* style;
        // Kept apart from the requested cell because a clamped request has other bounds: 32767 by
        // 32767 must end within 200 by 200.
        int maxWidth, maxHeight;  // what the font must stay within
        const char* endFace;      // nullptr: any
    };
    const Case cases[] = {
        {8, 16, "Courier New", "f", 8, 16, "Courier New"},
        {10, 20, "Courier New", "f", 10, 20, "Courier New"},
        {7, 14, "Arial", "v", 7, 14, nullptr},
        {8, 16, "Arial", "f", 8, 16, "Courier New"},  // asked fixed, the face is not
        {6, 12, "Courier New", "fb", 6, 12, nullptr},
        {9, 18, "No Such Face", "v", 9, 18, nullptr},
        {8, 16, "", "f", 8, 16, nullptr},
        {32767, 32767, "Courier New", "f", 200, 200, nullptr},  // clamped
        {12, 30, "Courier New   ", "f", 12, 30, "Courier New"},  // trailing blanks are no part of the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " \"" << c.face << "\" " << c.style);
        std::vector<uint8_t> record = FontRecordBytes(c.width, c.height, c.face, c.style);
        // CreateDefinedFont takes no arguments and works on the record selected here, so this call
        // has to come first.
        SelectFontRecord(ByteView(record.data(), record.size()));
        CreateDefinedFont();
        const HFONT font = CurrentFontHandle();
        ASSERT_NE(font, 0u);
        const Measured m = Measure(font);
        EXPECT_LE(m.tm.tmHeight, c.maxHeight);
        EXPECT_LE(m.tm.tmAveCharWidth, c.maxWidth);
        // With the check above, this brackets the height: an 8 by 16 cell accepts 8 to 16, and the
        // clamped case 100 to 200.
        EXPECT_GE(m.tm.tmHeight, c.maxHeight / 2);  // fitted, not shrunk away
        if (c.endFace) { EXPECT_EQ(m.face, c.endFace); }
        // Each case deletes its own font through the same record, so that the object count after
        // the loop can be back at the baseline.
        DeleteFontObject(ByteView(record.data(), record.size()));
    }
    EXPECT_EQ(LiveGdiObjects(), baseline_);
}

// No size is checked for a 1 by 1 cell. The test asks that fitting ends with a live font object
// instead of none, and that deleting it leaves no earlier attempt behind.
TEST_F(ScreenFonts, TinyCellEndsWithTheLastFontMade) {
    std::vector<uint8_t> record = FontRecordBytes(1, 1, "Arial", "v");
    SelectFontRecord(ByteView(record.data(), record.size()));
    CreateDefinedFont();
    EXPECT_EQ(GetObjectType(CurrentFontHandle()), OBJ_FONT);
    DeleteFontObject(ByteView(record.data(), record.size()));
    EXPECT_EQ(LiveGdiObjects(), baseline_);
}

TEST_F(ScreenFonts, StockCodesAndKinds) {
    UseStockFont(-4);
    const HFONT bold = CurrentFontHandle();
    UseStockFont(-8);
    // Codes -4 and -8 must share one handle, not merely look alike.
    EXPECT_EQ(CurrentFontHandle(), bold);
    EXPECT_EQ(Measure(bold).tm.tmWeight, FW_BOLD);
    UseStockFont(-5);
    EXPECT_EQ(CurrentFontHandle(), GetStockObject(ANSI_VAR_FONT));
    const TEXTMETRICA var = Measure(CurrentFontHandle()).tm;
    // For a stock code the recorded cell is the measured size of the font: width at offset 2,
    // height at offset 4.
    EXPECT_EQ(CurrentPointers().font.b.I16(2), var.tmAveCharWidth);
    EXPECT_EQ(CurrentPointers().font.b.I16(4), var.tmHeight);
    UseStockFont(-7);
    EXPECT_EQ(CurrentFontHandle(), GetStockObject(SYSTEM_FIXED_FONT));
    EXPECT_EQ(CurrentPointers().font.c.Byte(0), 'f');

    for (const uint8_t kind : {uint8_t('f'), uint8_t('v')}) {
        SCOPED_TRACE(kind);
        GetStockFontForKind(kind);
        const TEXTMETRICA tm = Measure(CurrentFontHandle()).tm;
        EXPECT_LE(tm.tmHeight, 16);
        EXPECT_LE(tm.tmAveCharWidth, 8);
        // Chosen by kind, the recorded cell is 8 by 16 even when the font itself measures smaller,
        // unlike the stock codes above.
        EXPECT_EQ(CurrentPointers().font.b.I16(2), 8);
        EXPECT_EQ(CurrentPointers().font.b.I16(4), 16);
    }
}

TEST_F(ScreenFonts, ReleasedFontsAreRebuiltOnFirstUse) {
    SetOptions(0);  // flat: the system fonts, fitted by new fonts
    GetStockFontForKind('v');
    UseStockFont(-4);
    DeleteAllFonts();
    EXPECT_EQ(LiveGdiObjects(), baseline_);
    // The handles from before the release are dead. Asking again, now in the opposite order, must
    // yield a live font, which GetObjectType confirms.
    UseStockFont(-4);
    EXPECT_EQ(GetObjectType(CurrentFontHandle()), OBJ_FONT);
    GetStockFontForKind('v');
    EXPECT_EQ(GetObjectType(CurrentFontHandle()), OBJ_FONT);
}


TEST_F(ScreenFonts, FontCellOfAStockFontAndTheWindowCell) {
    struct Case {
        int code;
        int halve;  // the window's halving counts
        bool measured;
    } cases[] = {{0, 0, false}, {9, 0, false}, {3, 0, true}, {6, 0, true}, {3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        WindowC().SetByte(34, static_cast<uint8_t>(c.halve));
        WindowC().SetByte(35, static_cast<uint8_t>(c.halve));
        // Marker values: codes 0 and 9 must leave both untouched, which shows that the function
        // writes nothing when it does not measure.
        int w = 77, h = 99;
        MeasureFontCell(c.code, &w, &h);
        if (!c.measured) {
            EXPECT_EQ(w, 77);
            EXPECT_EQ(h, 99);
            continue;
        }
        // MeasureFontCell takes the code as a positive number and UseStockFont as a negative one,
        // so code 3 is selected here as -3.
        UseStockFont(static_cast<int16_t>(-c.code));
        TEXTMETRICA tm{};
        HDC dc = GetDC(GetDesktopWindow());
        HGDIOBJ before = SelectObject(dc, static_cast<HGDIOBJ>(CurrentPointers().font.b.U32(6)));
        GetTextMetricsA(dc, &tm);
        SIZE digits{};
        GetTextExtentPoint32A(dc, "0123456789", 10, &digits);
        SelectObject(dc, before);
        ReleaseDC(GetDesktopWindow(), dc);
        // Heights count 16 units to a pixel, and each halving shifts once: a 16 pixel line without
        // leading gives 256, or 128 when halved.
        EXPECT_EQ(h, ((tm.tmHeight + tm.tmExternalLeading) * 16) >> c.halve);
        // Widths count 8 units to a pixel and take the wider of the average digit and the average
        // character: digits 80 pixels long in all and an average of 7 give 8, hence 64.
        EXPECT_EQ(w, (std::max<int>(digits.cx / 10, tm.tmAveCharWidth) * 8) >> c.halve);
    }
    // The window's cell from its font: fine sizes measured, visible size in pixels.
    WindowC().SetByte(34, 0);
    WindowC().SetByte(35, 0);
    WindowC().SetByte(wc::font, 3);
    int w = 64, h = 256;
    MeasureFontCell(3, &w, &h);
    ASSERT_EQ(ComputeWindowCellSize(), 0);
    const ByteView b = CurrentPointers().window.b;
    EXPECT_EQ(b.I16(wb::fineWidth), w);
    EXPECT_EQ(b.I16(wb::fineHeight), h);
    // Turns fine units back into pixels: a cell of 64 by 256 gives 80 * 64 / 8 = 640 across and 25
    // * 256 / 16 = 400 down.
    EXPECT_EQ(b.I16(wb::visibleColumns), (80 * w) >> 3);
    EXPECT_EQ(b.I16(wb::visibleRows), (25 * h) >> 4);
    EXPECT_EQ(WindowC().Byte(wc::font), 255);
}

}  // namespace
}  // namespace kiv
