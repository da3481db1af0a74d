// Direct manipulation: the selection frame around a field, its hit codes,
// drags that move a field by cells or resize it snapped to tenths, the key
// nudges, and the field's record after the commit, with its text drawn at
// the new place.
#include <string>

#include "display/item_dragging.h"
#include "runtime/field_display.h"
#include "tests/display/control_test_support.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;

class ItemDragging : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
        // A text field at row 2, column 3, 10 columns wide: pixels 24..104 by 32..48.
        Add(Field(1, 0, 2, 3, 10).Letter(fc::controlKind, 0).Header(26).Piece(1, "X(10)").Piece(3, "MMMMMMMMMM"));
        ShowFieldValue();
        DrainMessages();
    }
    void TearDown() override {
        if (ItemFrameState() == 1) FrameSelectedItem(0, 1, 0);
        ControlTest::TearDown();
    }
    static FieldView Selected() {
        SelectFieldById(1);
        return CurrentField();
    }
    // Ink of the field's text in cells (row, column .. column + count).
    int Ink(int row, int column, int count) {
        int n = 0;
        for (int y = row * 16 + 3; y < row * 16 + 13; ++y)
            for (int x = column * 8; x < (column + count) * 8; ++x)
                n += hl::ClientPixel(window_, x, y) == RGB(0, 0, 0);
        return n;
    }
};

TEST_F(ItemDragging, TheFrameIsDrawnAroundTheFieldAndTellsItsEdges) {
    EXPECT_EQ(FrameSelectedItem(1, 1, 0), -1) << "nothing to remove";
    const COLORREF before = hl::ClientPixel(window_, 22, 40);
    ASSERT_EQ(FrameSelectedItem(1, 0, 0), 0);
    const RECT r = ItemFrameRectangle();
    EXPECT_EQ(r.left, 22);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 106);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_NE(hl::ClientPixel(window_, 22, 40), before) << "inverted by the frame";
    struct Case {
        int x, y;
        uint8_t code;
    } cases[] = {
        {24, 40, 'l'}, {25, 40, 'i'},   // 2 pixels inside the left edge resizes, 3 moves
        {103, 40, 'r'}, {102, 40, 'i'},
        {60, 32, 't'}, {60, 33, 'i'}, {60, 47, 'b'},
        {22, 30, '1'}, {105, 31, '2'}, {104, 48, '3'}, {23, 49, '4'},
        {21, 40, 'l'}, {20, 40, 'o'}, {60, 52, 'o'},  // one pixel outside still counts
    };
    for (const Case& c : cases) EXPECT_EQ(HitTestFrame(c.x, c.y), c.code) << c.x << "," << c.y;
    EXPECT_EQ(FrameSelectedItem(1, 1, 0), 0);
    EXPECT_EQ(hl::ClientPixel(window_, 22, 40), before) << "drawn twice: gone";
}

TEST_F(ItemDragging, DraggingAFieldTwoCellsRightMovesItThere) {
    FrameSelectedItem(1, 0, 0);
    // Cells count rounded up: pixels 57 to 64 are cell 8.
    ASSERT_EQ(HandleFramePress(58, 40), 1);
    HandleFrameDrag(64, 40, 1);
    EXPECT_EQ(ItemFrameRectangle().left, 22) << "still in the same cell";
    HandleFrameDrag(58 + 16, 41, 1);
    EXPECT_EQ(ItemFrameRectangle().left, 22 + 16);
    EXPECT_EQ(CommitItemGeometry(nullptr), 0);
    const FieldView f = Selected();
    EXPECT_EQ(f.Number(fb::column), 5);
    EXPECT_EQ(f.Number(fb::row), 2);
    EXPECT_EQ(f.Number(fb::widthTenths), 100);
    EXPECT_EQ(Ink(2, 3, 2), 0) << "the old place is erased";
    EXPECT_GT(Ink(2, 13, 2), 10) << "the text reaches two cells further";
}

TEST_F(ItemDragging, TheMouseDragsAFieldAndResizesABoxWhileTracking) {
    hl::MoveMouse(hl::ScreenPoint(window_, 60, 40));
    SetMouseTracking(1, 0);
    ASSERT_EQ(CurrentPointers().TrackingMode, 1);
    FrameSelectedItem(1, 0, 0);
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(window_, 60, 40));
    hl::MoveMouse(hl::ScreenPoint(window_, 68, 40));
    hl::MoveMouse(hl::ScreenPoint(window_, 76, 41));
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(window_, 76, 41));
    hl::RunUntilIdle();
    EXPECT_EQ(ItemFrameRectangle().left, 22 + 16);
    ASSERT_EQ(CommitItemGeometry(nullptr), 0);
    EXPECT_EQ(Selected().Number(fb::column), 5) << "two cells right";

    // The box's bottom-right corner 16 pixels right and down: a tenth of a row is 1.6 pixels.
    FrameSelectedItem(1, 0, 0);
    const RECT r = ItemFrameRectangle();
    hl::MoveMouse(hl::ScreenPoint(window_, r.right - 2, r.bottom - 2));
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(window_, r.right - 2, r.bottom - 2));
    hl::MoveMouse(hl::ScreenPoint(window_, r.right + 14, r.bottom + 14));
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(window_, r.right + 14, r.bottom + 14));
    hl::RunUntilIdle();
    ASSERT_EQ(CommitItemGeometry(nullptr), 0);
    EXPECT_EQ(Selected().Number(fb::widthTenths), 100 + 20);
    EXPECT_EQ(Selected().Number(fb::heightTenths), 10 + 10);
    EXPECT_EQ(Selected().Number(fb::column), 5);
    SetMouseTracking(0, 0);
}

TEST_F(ItemDragging, ResizingSnapsToTenthsAndCommitsWhatWasDragged) {
    struct Case {
        int drag;  // pixels down on the bottom edge, in one move
        int frameGrowth, heightTenths;
    } cases[] = {
        {32, 32, 10 + 20},
        {37, 36, 10 + 22},  // 37 snaps to 36 (23 tenths back to pixels); 36 px commit as 22 tenths
    };
    for (const Case& c : cases) {
        Selected().SetNumber(fb::heightTenths, 10);
        FrameSelectedItem(1, 0, 0);
        const RECT before = ItemFrameRectangle();
        ASSERT_EQ(HitTestFrame(60, before.bottom - 2), 'b');
        HandleFramePress(60, before.bottom - 2);
        HandleFrameDrag(60, before.bottom - 2 + c.drag, 1);
        EXPECT_EQ(ItemFrameRectangle().bottom - before.bottom, c.frameGrowth) << c.drag;
        CommitItemGeometry(nullptr);
        EXPECT_EQ(Selected().Number(fb::heightTenths), c.heightTenths) << c.drag;
    }
}

TEST_F(ItemDragging, AFrameIsNeverShrunkToFourPixels) {
    FrameSelectedItem(1, 0, 0);
    const RECT before = ItemFrameRectangle();
    HandleFramePress(before.right - 2, 40);
    for (int x = before.right - 2; x > 0; --x) HandleFrameDrag(x, 40, 1);
    const RECT after = ItemFrameRectangle();
    EXPECT_GT(after.right - after.left, 4);
    EXPECT_LE(after.right - after.left, 6) << "it went as far as it may";
}

TEST_F(ItemDragging, KeysNudgeByACellOrATenth) {
    FrameSelectedItem(1, 0, 0);
    EXPECT_EQ(NudgeSelectedItem(65, 0, 0, 0, 0), 2) << "not a nudge key";
    EXPECT_EQ(NudgeSelectedItem(333, 0, 0, 2, 4), 0);  // Right
    EXPECT_EQ(NudgeSelectedItem(336, 0, 0, 3, 4), 0);  // Down
    EXPECT_EQ(NudgeSelectedItem(401, 0, 0, 0, 0), 1) << "an edge key while moving";
    CommitItemGeometry(nullptr);
    EXPECT_EQ(Selected().Number(fb::column), 4);
    EXPECT_EQ(Selected().Number(fb::row), 3);

    FrameSelectedItem(1, 0, 0);
    EXPECT_EQ(NudgeSelectedItem(372, 0, 0, 0, 0), 0);  // Ctrl+Right picks the right edge
    EXPECT_EQ(NudgeSelectedItem(372, 0, 0, 0, 0), 0);
    EXPECT_EQ(NudgeSelectedItem(371, 0, 0, 0, 0), 0) << "and moves it either way";
    EXPECT_EQ(NudgeSelectedItem(397, 0, 0, 0, 0), 1) << "a horizontal edge key now";
    CommitItemGeometry(nullptr);
    EXPECT_EQ(Selected().Number(fb::widthTenths), 101);
    EXPECT_EQ(Selected().Number(fb::column), 4);
}

TEST_F(ItemDragging, AScrollDuringADragKeepsTheFrameOnTheItem) {
    FrameSelectedItem(1, 0, 0);
    const RECT before = ItemFrameRectangle();
    SuspendItemFrame(1);
    EXPECT_EQ(ItemFrameState(), 2);
    CurrentPointers().window.b.SetI16(wb::originColumn, 1);
    SuspendItemFrame(0);
    EXPECT_EQ(ItemFrameState(), 1);
    EXPECT_EQ(ItemFrameRectangle().left, before.left - 8);
    CurrentPointers().window.b.SetI16(wb::originColumn, 0);
}

}  // namespace
}  // namespace kiv::test
