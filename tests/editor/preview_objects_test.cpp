// The colour and font under edit as the display draws them (colour id 6,
// font id -2) on the headless window system: they show the editor's
// blocks, and a thousand previews leave no font or colour slot behind,
// counted in the window system's object table.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/colour_font_editing.h"
#include "runtime/font_colour_tables.h"
#include "tests/display/drawing_test_support.h"

namespace kiv::test {
namespace {

class PreviewObjectsTest : public DrawingTest {
protected:
    void SetColour(uint8_t red, uint8_t green, uint8_t blue) {
        std::vector<uint8_t>& b = editor::ColourBlock();
        std::memset(&b[12], 0, 8);
        b[12 + 1] = 'r';
        b[12 + 4] = red, b[12 + 5] = green, b[12 + 6] = blue;
    }
    void SetFont(int width, int height, char bold) {
        std::vector<uint8_t>& b = editor::FontBlock();
        const int16_t table[4] = {8, 10, 6, 30};
        for (size_t i = 0; i < 4; ++i) StoreI16(&b[2 + 2 * i], table[i]);
        StoreI16(&b[10], -2);
        StoreI16(&b[12], static_cast<int16_t>(width));
        StoreI16(&b[14], static_cast<int16_t>(height));
        b[20] = 'f';
        b[21] = static_cast<uint8_t>(bold);
        std::memcpy(&b[26], "Mono                          ", 30);
    }
};

TEST_F(PreviewObjectsTest, ColourSixShowsTheColourUnderEditAndAThousandChangesKeepOneSlot) {
    OpenWindow();
    SetColour(1, 2, 3);
    EXPECT_EQ(GetColourValue(6, 'f'), RGB(1, 2, 3));
    const int slots = UsedColourSlots();
    const size_t objects = LiveGdiObjects();
    for (int i = 0; i < 1000; ++i) {
        SetColour(static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i / 256), 7);
        ASSERT_EQ(GetColourValue(6, 'f'), RGB(i % 256, i / 256, 7)) << i;
        GetColourBrush(6, 'f');
    }
    EXPECT_EQ(UsedColourSlots(), slots);
    EXPECT_EQ(LiveGdiObjects(), objects);
    FreePreviewColourSlots();
    EXPECT_EQ(UsedColourSlots(), slots - 1);
}

TEST_F(PreviewObjectsTest, FontMinusTwoIsMadeOncePerDefinitionAndGoesWithThePreview) {
    OpenWindow();
    const size_t before = LiveGdiObjects();
    SetFont(8, 16, 'b');
    for (int i = 0; i < 1000; ++i) SelectFontById(-2);
    EXPECT_EQ(LiveGdiObjects(), before + 1);
    EXPECT_NE(editor::FontBlock()[16] | editor::FontBlock()[17], 0);  // the handle kept in the block
    for (int i = 0; i < 1000; ++i) {
        SetFont(6 + i % 5, 12 + i % 7, i % 2 ? 'b' : 0);
        SelectFontById(-2);
    }
    EXPECT_EQ(LiveGdiObjects(), before + 1);
    editor::EndFontPreview();
    EXPECT_EQ(LiveGdiObjects(), before);
}

}  // namespace
}  // namespace kiv::test
