// Drawing on a window's surface, checked by probe points: a field's text at
// its cell in its colours, transparent text, a highlighted run, a frame of
// each letter, box characters, cell lines, a mnemonic underline, the caret's
// place, and repeated drawing that makes no GDI objects.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runtime/field_record.h"
#include "runtime/repeat_group.h"
#include "tests/display/drawing_test_support.h"
#include "tests/runtime/field_test_support.h"

namespace kiv {
namespace {

using test::DrawingTest;
using test::LiveGdiObjects;

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(0x80, 0x80, 0x80);

class FieldDrawing : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        OpenWindow(kBlue);
        GetStockFontForKind('f');
    }
    FieldTextBox Box(int row, int column, int widthTenths, const std::string& text, uint8_t colour,
                     uint8_t border = 0) {
        text_ = text;
        FieldTextBox b;
        b.row = static_cast<int16_t>(row);
        b.column = static_cast<int16_t>(column);
        b.width = static_cast<int16_t>(widthTenths);
        b.text = reinterpret_cast<const uint8_t*>(text_.data());
        b.length = static_cast<int16_t>(text_.size());
        b.colour = colour;
        b.border = border;
        return b;
    }
    // Whether any pixel of the rectangle has the colour.
    bool Any(int left, int top, int right, int bottom, COLORREF c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Pixel(x, y) == c) return true;
        return false;
    }
    int Advance(const char* text, int n) {
        HDC dc = windowLayer.DrawingContext;
        HGDIOBJ before = SelectObject(dc, static_cast<HGDIOBJ>(CurrentPointers().font.b.U32(6)));
        SIZE s{};
        GetTextExtentPoint32A(dc, text, n, &s);
        SelectObject(dc, before);
        return s.cx;
    }
    std::string text_;
};

TEST_F(FieldDrawing, FieldTextAtItsCellInItsColours) {
    DrawFieldText(Box(2, 3, 100, "HI", 5));  // white on dark grey, 10 columns at (24, 32)
    EXPECT_EQ(Pixel(24 + 79, 32 + 8), kGrey);   // the box's last column
    EXPECT_EQ(Pixel(24 + 80, 32 + 8), kBlue);   // and no further
    EXPECT_EQ(Pixel(23, 32 + 8), kBlue);
    EXPECT_EQ(Pixel(30, 31), kBlue);
    EXPECT_TRUE(Any(24, 32, 32, 48, kWhite));   // the H in its cell
    EXPECT_FALSE(Any(24 + 24, 32, 24 + 80, 48, kWhite));

    // Colour 10 has the hollow background: text only, the window shows through.
    DrawFieldText(Box(5, 0, 100, "HI", 10));
    EXPECT_EQ(Pixel(70, 80 + 8), kBlue);
    EXPECT_TRUE(Any(0, 80, 8, 96, GetSysColor(COLOR_GRAYTEXT)));

    // A width of 0 draws nothing.
    DrawFieldText(Box(8, 0, 0, "HI", 5));
    EXPECT_FALSE(Any(0, 128, 40, 144, kGrey));
}

// The blank after a lone character comes from a copy: the sanitizers catch a
// read past the one byte given.
TEST_F(FieldDrawing, OneCharacterIsDrawnWithABlankAfterIt) {
    const std::unique_ptr<uint8_t[]> one(new uint8_t[1]{'H'});
    FieldTextBox b = Box(1, 0, 100, "", 5);
    b.text = one.get();
    b.length = 1;
    DrawFieldText(b);
    const int first = Advance("H", 1), two = Advance("H ", 2);
    EXPECT_TRUE(Any(0, 16, first, 32, kWhite));
    EXPECT_FALSE(Any(first, 16, two, 32, kWhite));
    EXPECT_EQ(Pixel(two - 1, 16 + 8), kGrey);
}

TEST_F(FieldDrawing, HighlightedRunOnly) {
    uint8_t run[5] = {2, 0, 2, 0, 2};  // characters 2 and 3 in highlighted text
    CurrentPointers().ListPositionOverride = run;
    DrawFieldText(Box(3, 0, 100, "ABCDEF", 1));
    CurrentPointers().ListPositionOverride = nullptr;
    const int before = Advance("AB", 2), through = Advance("ABCD", 4);
    EXPECT_EQ(Pixel(before, 48 + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(through - 1, 48 + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(through, 48 + 1), kBlue);
    EXPECT_EQ(Pixel(before - 1, 48 + 1), kBlue);

    // A run past the text's end is cut to it.
    uint8_t wild[5] = {4, 0, 0x10, 0x27, 2};
    CurrentPointers().ListPositionOverride = wild;
    DrawFieldText(Box(6, 0, 300, "ABCDEF", 1));
    CurrentPointers().ListPositionOverride = nullptr;
    EXPECT_EQ(Pixel(Advance("ABCDEF", 6), 96 + 1), kBlue);
}

// Frames of every letter at row 5, column 10, 20 columns by 2 rows, flat.
TEST_F(FieldDrawing, FrameOfEachLetter) {
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Probe {
        int anchor;  // 0 from the left edge, 1 from the right edge
        int dx;
        COLORREF colour;
    };
    struct Case {
        uint8_t letter;
        int grow;  // 0: half a cell around (embossed, Q, R, P), else the -2/+grow of '3' and 't'
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {'3', 5, {{0, 0, kBlack}, {0, 1, kGrey}, {1, -2, kWhite}, {1, -1, kBlack}}},
        {'t', 4, {{0, 0, kBlue}, {0, 1, kBlack}, {1, -2, kWhite}, {1, -1, kBlue}}},
        {'a', 0, {{0, 0, kBlack}, {0, 1, kBlue}, {1, -1, kBlack}}},
        {'A', 0, {{0, 0, kBlack}, {0, 1, kBlack}, {1, -2, kBlack}, {1, -1, kBlack}}},
        {'b', 0, {{0, 0, hi}, {0, 1, kBlue}, {1, -1, shadow}}},
        {'B', 0, {{0, 0, hi}, {0, 1, hi}, {1, -2, shadow}, {1, -1, shadow}}},
        {'c', 0, {{0, 0, shadow}, {0, 1, kBlue}, {1, -1, hi}}},
        {'C', 0, {{0, 0, shadow}, {0, 1, shadow}, {1, -2, hi}, {1, -1, hi}}},
        {'d', 0, {{0, 0, shadow}, {0, 1, hi}, {1, -2, shadow}, {1, 0, hi}}},
        {'D', 0, {{0, 0, kBlack}, {0, 1, shadow}, {0, 2, hi}, {1, 0, hi}}},
        {'e', 0, {{0, 0, hi}, {0, 1, shadow}, {1, -2, hi}, {1, 0, shadow}}},
        {'E', 0, {{0, 0, hi}, {0, 1, shadow}, {0, 2, kBlack}, {1, 0, kBlack}}},
        {'P', 0, {{0, 0, shadow}, {0, 1, kBlack}, {1, -2, face}, {1, -1, hi}}},
        {'Q', 0, {{0, 0, kBlack}, {0, 1, kBlue}, {1, -1, kBlack}}},
        {'R', 0, {{0, 0, kBlack}, {0, 1, kBlue}, {1, -1, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "letter " << c.letter);
        Clear(kBlue);
        DrawFieldFrame(5, 10, 200, 20, c.letter, 0, 0);
        const int left = 80 + (c.grow ? -2 : -4), top = 80 + (c.grow ? -2 : -8);
        const int right = left + 160 + (c.grow ? c.grow : 9), bottom = top + 32 + (c.grow ? c.grow : 17);
        const int y = (top + bottom) / 2;
        for (const Probe& p : c.probes) {
            const int x = p.anchor == 0 ? left + p.dx : right + p.dx;
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            EXPECT_EQ(Pixel(x, y), p.colour);
        }
        EXPECT_EQ(Pixel((left + right) / 2, y), kBlue);  // no fill colour: the inside stays
    }
}

// A 3-D repeat group frame at row 5, column 10, 20 columns by 2 rows takes in
// its one scroll bar: field 9 at column 31, 2 columns wide (right edge 266),
// or field 8 at row 7, one row high (bottom 130).
TEST_F(FieldDrawing, RepeatGroupFrameTakesInItsScrollBar) {
    test::ListPanel panel;
    panel.Add(test::FieldBytes().Id(9).At(5, 31).Number(fb::widthTenths, 20).Number(fb::heightTenths, 20).Record());
    panel.Add(test::FieldBytes().Id(8).At(7, 10).Number(fb::widthTenths, 200).Number(fb::heightTenths, 10).Record());
    panel.Point();
    std::array<uint8_t, kRepeatGroupPartBSize> groupB{};
    std::array<uint8_t, 4> groupC{'R', 0, 0, 0};
    const ByteView gb(groupB.data(), groupB.size());
    gb.SetI16(rb::id, 1);
    gb.SetI16(rb::row, 5);
    gb.SetI16(rb::column, 10);
    CurrentPointers().repeatGroup = ElementParts{{}, gb, ByteView(groupC.data(), groupC.size()), {}};
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Case {
        const char* what;
        uint8_t options;
        int vertical, horizontal, row;
        int right, bottom;  // the frame's, the lower-right edge one pixel inside
    };
    const Case cases[] = {
        {"vertical bar: to its right edge + 2", 1, 9, 0, 5, 266, 121},
        {"horizontal bar: to its bottom + 2", 1, 0, 8, 5, 245, 130},
        {"both bars: as computed", 1, 9, 8, 5, 245, 121},
        {"no bar", 1, 0, 0, 5, 245, 121},
        {"a bar field that is gone", 1, 7, 0, 5, 245, 121},
        {"flat: an 'R' frame stays", 0, 9, 0, 5, 245, 121},
        {"another item's frame", 1, 9, 0, 4, 245, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(kBlue);
        SetOptions(c.options);
        gb.SetI16(rb::verticalBarField, static_cast<int16_t>(c.vertical));
        gb.SetI16(rb::horizontalBarField, static_cast<int16_t>(c.horizontal));
        DrawFieldFrame(static_cast<int16_t>(c.row), 10, 200, 20, 'R', 0, 0);
        const int top = c.bottom - 49, y = top + 20;
        if (c.options) {
            EXPECT_EQ(Pixel(c.right - 1, y), hi);
            EXPECT_EQ(Pixel(140, c.bottom - 1), hi);
        } else {
            EXPECT_EQ(Pixel(c.right - 1, y), kBlack);
            EXPECT_EQ(Pixel(140, c.bottom - 1), kBlack);
        }
        EXPECT_EQ(Pixel(c.right, y), kBlue) << "nothing past the right edge";
        EXPECT_EQ(Pixel(140, c.bottom), kBlue) << "nothing below the bottom";
        if (c.right != 245) {
            EXPECT_EQ(Pixel(244, y), kBlue) << "no edge at the unwidened place";
        }
        if (c.bottom == 130) {
            EXPECT_EQ(Pixel(140, 120), kBlue) << "no edge at the unwidened place";
        }
    }
}

TEST_F(FieldDrawing, FillAndErase) {
    DrawFieldFrame(5, 10, 200, 20, 't', 0, 5);  // filled inside the edges
    EXPECT_EQ(Pixel(150, 90), kGrey);
    // Erasing with border 0 and erase letter '3' invalidates what the '3' frame covered.
    ValidateRect(window_, nullptr);
    DrawFieldFrame(10, 10, 200, 20, 0, '3', 0);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
    EXPECT_EQ(update.left, 78);
    EXPECT_EQ(update.top, 158);
    EXPECT_EQ(update.right, 78 + 165);
    EXPECT_EQ(update.bottom, 158 + 37);
}

TEST_F(FieldDrawing, BoxCharactersAndCellLines) {
    struct Case {
        uint8_t character;
        bool up, down, left, right;  // which half lines from the cell's centre show
    };
    const Case cases[] = {
        {200, true, false, false, true},   // lower-left corner, a double line drawn single
        {218, false, true, false, true},   // upper-left
        {191, false, true, true, false},   // upper-right
        {217, true, false, true, false},   // lower-right
        {197, true, true, true, true},     // cross
        {196, false, false, true, true},   // horizontal
        {179, true, true, false, false},   // vertical
        {65, true, true, false, false},    // outside the box range: vertical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.character));
        Clear(kBlue);
        DrawBoxCharacter(4, 6, c.character, 1);
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        const int cx = 48 + 4, cy = 64 + 8;
        EXPECT_EQ(Pixel(cx, 64 + 1) == ink, c.up);
        EXPECT_EQ(Pixel(cx, 64 + 15) == ink, c.down);
        EXPECT_EQ(Pixel(48, cy) == ink, c.left);
        EXPECT_EQ(Pixel(48 + 6, cy) == ink, c.right);
        EXPECT_EQ(Pixel(48 + 8, cy), kBlue);  // never into the next cell
    }
    Clear(kBlue);
    DrawHorizontalCellLine(2, 1, 50, 1, 0);  // 5 columns through the row's middle
    EXPECT_EQ(Pixel(8, 40), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(8 + 39, 40), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(8 + 41, 40), kBlue);
    EXPECT_EQ(Pixel(8 + 10, 39), kBlue);
    DrawVerticalCellLine(6, 1, 20, 1, 0);  // 2 rows through the column's centre
    EXPECT_EQ(Pixel(12, 96), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(12, 96 + 31), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(13, 100), kBlue);
}

TEST_F(FieldDrawing, MnemonicUnderlineAndLabel) {
    const std::string text = "File";
    UnderlineMnemonic(3, 2, 1, ByteView(const_cast<char*>(text.data()), text.size()), 1);
    TEXTMETRICA tm{};
    HDC dc = windowLayer.DrawingContext;
    SelectObject(dc, static_cast<HGDIOBJ>(CurrentPointers().font.b.U32(6)));
    GetTextMetricsA(dc, &tm);
    const int y = 48 + tm.tmHeight - 1, from = 16 + Advance("F", 1), to = 16 + Advance("Fi", 2);
    EXPECT_EQ(Pixel(from, y), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(to - 1, y), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(Pixel(from - 1, y), kBlue);
    EXPECT_EQ(Pixel(to + 1, y), kBlue);

    // A group caption just above its row, opaque in the window's colour (0: the default).
    Clear(kBlue);
    const std::string caption = "Totals  ";
    DrawLabelText(10, 4, reinterpret_cast<const uint8_t*>(caption.data()), static_cast<int>(caption.size()), 'Q', 0);
    const int x = 32 + 4 - 8 + 8;
    EXPECT_EQ(Pixel(x + 1, 160 - 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(x - 1, 160 - 2), kBlue);
    EXPECT_EQ(Pixel(x + 1, 160 + 1), kBlue);
}

// An underline caret after two characters of the text, in a field of 10
// columns at row 3, column 4.
CaretRequest CaretAfterTwo(const std::string& text) {
    CaretRequest c;
    c.row = 3;
    c.column = 4;
    c.before = 2;
    c.text = reinterpret_cast<const uint8_t*>(text.data());
    c.widthTenths = 100;
    c.caret = 'u';
    return c;
}

TEST_F(FieldDrawing, CaretPlace) {
    const std::string text = "AB      ";
    CaretRequest c = CaretAfterTwo(text);
    ASSERT_EQ(PlaceTextCaret(c), 0);
    const w32::headless::CaretState caret = w32::headless::Caret();
    EXPECT_EQ(caret.owner, window_);
    EXPECT_EQ(caret.x, 32 + Advance("AB", 2));
    EXPECT_EQ(caret.y, 48 + 15);  // no current field: the row's last pixel line
    EXPECT_EQ(caret.width, 8);
    EXPECT_EQ(caret.height, 1);
    EXPECT_TRUE(caret.visible);

    c.before = 12;  // beyond the field's 80 pixels
    EXPECT_EQ(PlaceTextCaret(c), 1);

    // Right-aligned: the caret never leaves the box.
    CurrentPointers().DrawKind = 'r';
    c.before = 8;
    EXPECT_EQ(PlaceTextCaret(c), 0);
    CurrentPointers().DrawKind = 0;
    EXPECT_LE(w32::headless::Caret().x + 8, 32 + 80);

    c.caret = 'n';
    PlaceTextCaret(c);
    EXPECT_FALSE(w32::headless::Caret().visible);
}

TEST_F(FieldDrawing, RepaintingMakesNoObjects) {
    auto paint = [&] {
        for (int i = 0; i < 5; ++i) {
            DrawFieldText(Box(i, 0, 100, "VALUE", static_cast<uint8_t>(i + 1), 'l'));
            DrawFieldFrame(static_cast<int16_t>(i + 6), 2, 100, 10, "3tbDE"[i], 0, 8);
            DrawBoxCharacter(static_cast<int16_t>(i), 40, static_cast<uint8_t>(196 + i), 5);
        }
        FillCellRectangle(20, 0, 0, 100, 10, 4);
    };
    paint();
    const size_t warm = LiveGdiObjects();
    paint();
    EXPECT_EQ(LiveGdiObjects(), warm);
    ReleaseDC(window_, windowLayer.DrawingContext);
    test::SetTarget(0, 0);
    FreeColourCache();
    DeleteAllFonts();
    EXPECT_EQ(LiveGdiObjects(), baseline_);
    test::SetTarget(window_, GetDC(window_));
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The current field's control: sized from the field, framed and unframed.
class FieldControlFrame : public test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        OpenWindow(kBlue);
        control_ = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 40, 48, 30, 10, window_, 0, 0, nullptr);
        const ByteView b(partB_.data(), partB_.size());
        b.SetU32(fb::controlHandle, control_);
        b.SetI16(fb::widthTenths, 100);
        b.SetI16(fb::heightTenths, 20);
        CurrentPointers().field = FieldEntries{{}, b, b, ByteView(partC_.data(), partC_.size()), {}};
    }
    void TearDown() override {
        CurrentPointers().field = {};
        DrawingTest::TearDown();
    }
    HWND control_ = 0;
    std::array<uint8_t, 44> partB_{};
    std::array<uint8_t, 74> partC_{};
};

TEST_F(FieldControlFrame, ResizedToTheFieldKeepingItsCorner) {
    ResizeFieldControl();
    RECT r;
    GetWindowRect(control_, &r);
    MapWindowPoints(0, window_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 48);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 32);
}

TEST_F(FieldControlFrame, FocusFrameDrawnOnceAndTakenAway) {
    const COLORREF before = Pixel(39, 50);
    DrawFocusFrame();
    DrawFocusFrame();  // shown already: not drawn again (that would erase it)
    EXPECT_FALSE(Pixel(39, 50) == before && Pixel(39, 51) == before && Pixel(40, 47) == before);
    EraseFocusFrame();
    EXPECT_EQ(Pixel(39, 50), before);
    EXPECT_EQ(Pixel(39, 51), before);
    EXPECT_EQ(Pixel(40, 47), before);

    // A field without a control has no frame.
    partB_.fill(0);
    DrawFocusFrame();
    EraseFocusFrame();
    EXPECT_EQ(Pixel(39, 50), before);
}

// The frame's left edge, where the dotted line runs.
std::vector<COLORREF> LeftEdge() {
    std::vector<COLORREF> pixels;
    for (int y = 47; y < 59; ++y) pixels.push_back(w32::headless::ClientPixel(windowLayer.TargetWindow, 39, y));
    return pixels;
}

TEST_F(FieldControlFrame, FocusFrameLeavesWithTheApplicationAndComesBack) {
    const auto before = LeftEdge();
    DrawFocusFrame();
    const auto framed = LeftEdge();
    ASSERT_NE(framed, before);
    struct Step {
        const char* what;
        bool active;
        bool erase;     // the control's input ends first
        bool noTarget;  // told while no window is current
        bool framedAfter;
    } steps[] = {
        {"away while no window is current: the frame stays", false, false, true, true},
        {"so it is not drawn over on the way back", true, false, false, true},
        {"another application is active", false, false, false, false},
        {"told again by the next top-level window", false, false, false, false},
        {"back", true, false, false, true},
        {"told again", true, false, false, true},
        {"away once more", false, false, false, false},
        {"the input ended meanwhile: nothing comes back", true, true, false, false},
    };
    for (const Step& s : steps) {
        if (s.erase) EraseFocusFrame();
        if (s.noTarget) windowLayer.TargetWindow = 0;
        PanelWindowProc(window_, WM_ACTIVATEAPP, s.active ? TRUE : FALSE, 0);
        windowLayer.TargetWindow = window_;
        EXPECT_EQ(LeftEdge(), s.framedAfter ? framed : before) << s.what;
    }
    DrawFocusFrame();
    EXPECT_EQ(LeftEdge(), framed) << "a new input draws its frame";
    EraseFocusFrame();
}

TEST_F(FieldControlFrame, RepaintDrawsTheFocusFrameAgain) {
    const auto before = LeftEdge();
    DrawFocusFrame();
    const auto framed = LeftEdge();
    Clear(kBlue);  // the panel painted again under the frame
    InvalidateRect(window_, nullptr, FALSE);
    PanelWindowProc(window_, WM_PAINT, 0, 0);
    EXPECT_EQ(LeftEdge(), framed);
    RECT away{300, 300, 320, 320};
    InvalidateRect(window_, &away, FALSE);
    PanelWindowProc(window_, WM_PAINT, 0, 0);
    EXPECT_EQ(LeftEdge(), framed) << "a paint elsewhere leaves the frame alone";
    EraseFocusFrame();
    EXPECT_EQ(LeftEdge(), before);
}

TEST_F(FieldDrawing, CaretOfABorderedAndOfASecureField) {
    GetStockFontForKind('v');  // a font where '*' and 'i' differ
    // A field of 10 columns at row 3, column 4, border 'l', and then secure.
    test::Bytes record = test::FieldBytes().Id(1).At(3, 4).Number(fb::widthTenths, 100)
                             .Letter(fc::borderStyle, 'l').Record();
    ASSERT_EQ(SelectFieldRecord(ByteView(record.data(), record.size())), 0);
    const std::string text = "ii      ";
    CaretRequest c = CaretAfterTwo(text);
    ASSERT_EQ(PlaceTextCaret(c), 0);
    const int border = GetThreeDLevel() == 2 ? 3 : 2;
    TEXTMETRICA tm{};
    HGDIOBJ before = SelectObject(windowLayer.DrawingContext, static_cast<HGDIOBJ>(CurrentPointers().font.b.U32(6)));
    GetTextMetricsA(windowLayer.DrawingContext, &tm);
    SelectObject(windowLayer.DrawingContext, before);
    EXPECT_EQ(w32::headless::Caret().x, 32 + border + Advance("ii", 2));
    EXPECT_EQ(w32::headless::Caret().y, 48 + tm.tmHeight - 1 + 4);
    // Secure: the caret stands after the stars shown, not after the letters.
    CurrentField().SetLetter(fc::inputState, 's');
    ASSERT_EQ(PlaceTextCaret(c), 0);
    EXPECT_EQ(w32::headless::Caret().x, 32 + border + Advance("**", 2));
    ASSERT_NE(Advance("**", 2), Advance("ii", 2));
    ClearCurrentField();
}

TEST_F(FieldDrawing, CaretKeepsTheFocusForAcceptLettersWithoutKeys) {
    HWND other = CreateWindowExA(0, "DrawTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    std::array<uint8_t, 106> letters{};
    CurrentPointers().converse.character = ByteView(letters.data(), letters.size());
    CaretRequest c;
    c.row = 1;
    c.widthTenths = 100;
    c.caret = 'u';
    for (uint8_t accept : {uint8_t{'s'}, uint8_t{'c'}, uint8_t{'u'}, uint8_t{'b'}, uint8_t{0}}) {
        SCOPED_TRACE(accept);
        SetFocus(other);
        letters[102] = accept;
        PlaceTextCaret(c);
        EXPECT_EQ(GetFocus(), accept ? other : window_);
    }
    SetFocus(other);
    CurrentPointers().PendingField = 2;
    PlaceTextCaret(c);
    EXPECT_EQ(GetFocus(), other) << "a pending focus request keeps the focus for its field";
    CurrentPointers().PendingField = 0;
    CurrentPointers().converse.character = ByteView();
    DestroyWindow(other);
}

TEST_F(FieldDrawing, SelectionFrameIsAnInvertedRingThatFocusTakesAwayAndGivesBack) {
    Clear(kWhite);
    test::Bytes record = test::FieldBytes().Id(1).At(5, 10).Number(fb::widthTenths, 40).Number(fb::heightTenths, 10)
                             .Record();
    ASSERT_EQ(SelectFieldRecord(ByteView(record.data(), record.size())), 0);
    // The ring lies 2 pixels outside the field's 32 x 16 pixels at (80, 80).
    auto ring = [&] { return Pixel(78, 90); };
    ToggleSelectionFrame();
    EXPECT_EQ(ring(), kBlack);
    EXPECT_EQ(Pixel(90, 88), kWhite) << "the field itself is left alone";
    EXPECT_EQ(SelectionFrameState(), 1);
    RestoreSelectionFrame(window_, 0);  // focus lost
    EXPECT_EQ(ring(), kWhite);
    EXPECT_EQ(SelectionFrameState(), 3);
    RestoreSelectionFrame(window_, 1);  // focus back
    EXPECT_EQ(ring(), kBlack);
    ToggleSelectionFrame();
    EXPECT_EQ(ring(), kWhite);
    EXPECT_EQ(SelectionFrameState(), 0);
    // A field whose letter says so gets none.
    CurrentField().SetLetter(fc::editMode, 'n');
    ToggleSelectionFrame();
    EXPECT_EQ(ring(), kWhite);
    ClearCurrentField();
}

}  // namespace
}  // namespace kiv
