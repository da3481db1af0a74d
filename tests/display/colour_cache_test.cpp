// The colour cache: one slot per distinct colour and plane, a full cache
// falling back to slot 1 without new objects, the standard pairs' values,
// the 3-D default and printing, bounded stored bytes, GET-COLOUR's export and
// no GDI object left after the cache is freed.
#include <array>
#include <set>

#include "tests/display/drawing_test_support.h"

namespace kiv {
namespace {

using test::DrawingTest;
using test::LiveGdiObjects;

using Spec = std::array<uint8_t, 8>;
// Builds an explicit-colour spec: kind letter in byte 1, red, green and blue in bytes 4 to 6. Byte
// 0 starts at zero because CreateColourSlot writes the slot number there.
Spec Rgb(uint8_t r, uint8_t g, uint8_t b) { return {0, 'r', 0, 0, r, g, b, 0}; }

class ColourCache : public DrawingTest {};

TEST_F(ColourCache, EqualColoursShareASlotAndTheFiftyFirstTakesSlotOne) {
    Spec a = Rgb(1, 2, 3), same = Rgb(1, 2, 3);
    same[7] = 99;  // byte 7 never takes part
    EXPECT_EQ(CreateColourSlot(a.data(), 'f'), 1);
    // The answer is 1 when a new slot is made and 0 when an existing one serves. An explicit
    // colour is found again even for the other plane, unlike the default system code tested
    // further down.
    EXPECT_EQ(CreateColourSlot(same.data(), 'b'), 0);
    EXPECT_EQ(same[0], a[0]);
    // Varying red alone keeps the fillers distinct from each other and from the first colour,
    // whose green is 2. Each pass must therefore take a fresh slot, or the loop would not end.
    for (int i = 1; UsedColourSlots() < kColourSlots; ++i) {
        Spec s = Rgb(static_cast<uint8_t>(i), 200, 0);
        CreateColourSlot(s.data(), 'f');
    }
    // Counted only once the cache is full, so that any object made for the extra colour would show
    // as a difference.
    const size_t full = LiveGdiObjects();
    Spec extra = Rgb(9, 9, 9);
    EXPECT_EQ(CreateColourSlot(extra.data(), 'f'), 0);
    EXPECT_EQ(extra[0], 1);
    EXPECT_EQ(LiveGdiObjects(), full);
    FreeColourCache();
    EXPECT_EQ(UsedColourSlots(), 0);
    EXPECT_EQ(LiveGdiObjects(), baseline_);
}

TEST_F(ColourCache, StandardPairsAndTheDefaultColour) {
    struct Case {
        uint8_t id;
        uint8_t plane;
        uint8_t options;   // 1: the window asks for the 3-D look
        int16_t printing;
        COLORREF value;
    };
    // Expected system colours are read at run time, so the table holds under any colour scheme. Id
    // 0 follows the window colours with options 0 and the button colours with options 1; printing
    // overrides both with black text on white.
    const Case cases[] = {
        {1, 'f', 0, 0, GetSysColor(COLOR_WINDOWTEXT)},
        {1, 'b', 0, 0, GetSysColor(COLOR_WINDOW)},
        {2, 'b', 0, 0, GetSysColor(COLOR_HIGHLIGHT)},
        {4, 'f', 0, 0, RGB(0, 0, 0)},
        {4, 'b', 0, 0, RGB(0, 0, 0)},  // the grey pattern
        {5, 'f', 0, 0, RGB(255, 255, 255)},
        {5, 'b', 0, 0, RGB(0x80, 0x80, 0x80)},
        {7, 'b', 0, 0, GetSysColor(COLOR_WINDOW)},  // 7 is 1
        {6, 'f', 0, 0, GetSysColor(COLOR_WINDOWTEXT)},  // no editor: as 1
        {9, 'b', 0, 0, GetSysColor(COLOR_BTNSHADOW)},
        {10, 'f', 0, 0, GetSysColor(COLOR_GRAYTEXT)},
        {10, 'b', 0, 0, GetSysColor(COLOR_WINDOW)},
        {0, 'f', 0, 0, GetSysColor(COLOR_WINDOWTEXT)},
        {0, 'b', 0, 0, GetSysColor(COLOR_WINDOW)},
        {0, 'f', 1, 0, GetSysColor(COLOR_BTNTEXT)},
        {0, 'b', 1, 0, GetSysColor(COLOR_BTNFACE)},
        {0, 'f', 1, 1, RGB(0, 0, 0)},
        {1, 'b', 0, 1, RGB(255, 255, 255)},
        {200, 'f', 0, 0, GetSysColor(COLOR_WINDOWTEXT)},  // no record: as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << int(c.id) << " plane " << c.plane << " options "
                                        << int(c.options) << " printing " << c.printing);
        SetOptions(c.options);
        CurrentPointers().PrintingFlag = c.printing;
        EXPECT_EQ(GetColourValue(c.id, c.plane), c.value);
        // The flag is shared state, so it is cleared before the brush checks after the loop, which
        // expect screen behaviour.
        CurrentPointers().PrintingFlag = 0;
    }
    // A colour's value and its brush can differ: id 10 reports the window colour as its
    // background, yet fills with the hollow brush.
    EXPECT_EQ(GetColourBrush(10, 'b'), GetHollowBrush());
    EXPECT_NE(GetColourBrush(4, 'b'), GetColourBrush(1, 'b'));
}

// The default colour's text and fill are two colours, not one slot.
TEST_F(ColourCache, DefaultSystemCodeIsKeyedByPlane) {
    // Both specs start from identical bytes, so only the plane argument can separate their slots.
    Spec fore = {0, 0, 0, 0, 0, 0, 0, 0}, back = fore;
    CreateColourSlot(fore.data(), 'f');
    CreateColourSlot(back.data(), 'b');
    EXPECT_NE(fore[0], back[0]);
}

TEST_F(ColourCache, OutOfRangeStoredBytesAreBounded) {
    Spec palette = {0, 't', 0, 200, 0, 0, 0, 0};  // 200 & 15 = 8
    Spec grey = {0, 't', 0, 8, 0, 0, 0, 0};
    CreateColourSlot(palette.data(), 'f');
    CreateColourSlot(grey.data(), 'f');
    EXPECT_EQ(palette[0], grey[0]);
    Spec code = {0, 0, 77, 0, 0, 0, 0, 0};  // unknown code: the default
    Spec text = {0, 0, 1, 0, 0, 0, 0, 0};
    CreateColourSlot(code.data(), 'f');
    CreateColourSlot(text.data(), 'f');
    EXPECT_EQ(code[0], text[0]);
}

TEST_F(ColourCache, RepeatedResolutionMakesNoObjects) {
    // Resolves the pens and brushes of ids 0 to 10 once, since first use may create objects; the
    // count taken next is then the steady state.
    for (uint8_t id = 0; id <= 10; ++id) GetColourPen(id, 'f'), GetColourBrush(id, 'b');
    const size_t warm = LiveGdiObjects();
    std::set<int> slots;
    for (int round = 0; round < 3; ++round)
        for (uint8_t id = 0; id <= 10; ++id) slots.insert(ResolveColourSlot(id, 'f'));
    EXPECT_EQ(LiveGdiObjects(), warm);
    GetHintBrush();
    GetHintBrush();
    // Two calls add one object, so the second reuses the first brush. FreeColourCache must release
    // it too for the count to return to the baseline.
    EXPECT_EQ(LiveGdiObjects(), warm + 1);
    FreeColourCache();
    EXPECT_EQ(LiveGdiObjects(), baseline_);
}

TEST_F(ColourCache, ExportStandardPairAsRgb) {
    uint8_t specs[16];
    // The 0xEE filling exposes stray writes: in each 8-byte spec only the kind byte and the three
    // colour bytes may change, at 1 and 4 to 6 for the text, 9 and 12 to 14 for the face.
    std::fill(std::begin(specs), std::end(specs), 0xEE);
    ASSERT_EQ(ExportStandardColourPair(8, ByteView(specs, sizeof specs)), 0);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
    const uint8_t expected[16] = {0xEE, 'r', 0xEE, 0xEE, GetRValue(text), GetGValue(text), GetBValue(text), 0xEE,
                                  0xEE, 'r', 0xEE, 0xEE, GetRValue(face), GetGValue(face), GetBValue(face), 0xEE};
    EXPECT_TRUE(std::equal(std::begin(specs), std::end(specs), std::begin(expected)));
    // Id 6 is refused with 1, although GetColourValue answers for it as for id 1.
    EXPECT_EQ(ExportStandardColourPair(6, ByteView(specs, sizeof specs)), 1);
}

}  // namespace
}  // namespace kiv
