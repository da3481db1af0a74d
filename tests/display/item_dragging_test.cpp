// Direct manipulation: the selection frame around a field, static item,
// group or repeat group, its hit codes, drags that move an item by cells or
// resize it snapped to tenths, the key nudges, the item's record after the
// commit (with a field's text drawn at the new place), the rectangle drawn
// to select a block, and the dividing line dragged between two panes.
#include <string>

#include "display/item_dragging.h"
#include "runtime/field_display.h"
#include "runtime/group_record.h"
#include "runtime/static_items.h"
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

// The window's paint erases and draws over the frame where it paints; a frame
// that is drawn comes back with the paint, one set aside for a scroll does not.
TEST_F(ItemDragging, APaintKeepsADrawnFrameOnTheWindow) {
    CurrentPointers().window.c.SetByte(wc::paint2, 2);  // shown: paints redraw the panel
    const COLORREF plain = hl::ClientPixel(window_, 22, 40), plainTop = hl::ClientPixel(window_, 60, 30);
    ASSERT_EQ(FrameSelectedItem(1, 0, 0), 0);
    const COLORREF framed = hl::ClientPixel(window_, 22, 40), framedTop = hl::ClientPixel(window_, 60, 30);
    ASSERT_NE(framed, plain);
    const RECT leftStrip{0, 0, 40, 200};
    struct Case {
        const char* what;
        const RECT* area;
    } cases[] = {{"the whole window", nullptr}, {"a strip over the frame's left edge", &leftStrip}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InvalidateRect(window_, c.area, TRUE);
        UpdateWindow(window_);
        EXPECT_EQ(hl::ClientPixel(window_, 22, 40), framed);
        EXPECT_EQ(hl::ClientPixel(window_, 60, 30), framedTop) << "outside the strip the frame stays once";
        EXPECT_GT(Ink(2, 3, 10), 10) << "the field's text is painted too";
    }
    ASSERT_EQ(SuspendItemFrame(1), 0);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    EXPECT_EQ(hl::ClientPixel(window_, 22, 40), plain) << "set aside: not painted";
    SuspendItemFrame(0);
    EXPECT_EQ(hl::ClientPixel(window_, 22, 40), framed);
    ASSERT_EQ(FrameSelectedItem(1, 1, 0), 0);
    EXPECT_EQ(hl::ClientPixel(window_, 22, 40), plain) << "removed without a trace";
    EXPECT_EQ(hl::ClientPixel(window_, 60, 30), plainTop);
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

TEST_F(ItemDragging, KeysWithoutAFrameSelectARectangleThatCtrlArrowsSizeByCells) {
    ASSERT_EQ(ItemFrameState(), 0);
    // Ctrl+Right on cell (4, 17): that cell and the next; Ctrl+Down a row
    // more; Ctrl+Left twice takes one column and stops at one.
    EXPECT_EQ(NudgeSelectedItem(372, 0, 0, 4, 17), 0);
    EXPECT_EQ(ItemFrameState(), 1);
    EXPECT_EQ(NudgeSelectedItem(401, 0, 0, 4, 17), 0);
    EXPECT_EQ(NudgeSelectedItem(371, 0, 0, 4, 17), 0);
    EXPECT_EQ(NudgeSelectedItem(371, 0, 0, 4, 17), 0);
    EXPECT_EQ(NudgeSelectedItem(333, 0, 0, 4, 17), 1) << "an arrow does not fit the sizing";
    int16_t cells[4] = {};
    EXPECT_EQ(GetDraggedRectangle(cells), '3');
    EXPECT_EQ(std::vector<int16_t>(cells, cells + 4), (std::vector<int16_t>{17, 4, 1, 2}));
    // Framed and finished, the arrows move it by whole cells.
    EXPECT_EQ(NudgeSelectedItem(333, 0, 0, 5, 17), 0);
    EXPECT_EQ(NudgeSelectedItem(336, 0, 0, 5, 17), 0);
    EXPECT_EQ(GetDraggedRectangle(cells), 'i');
    EXPECT_EQ(cells[0], 1);
    EXPECT_EQ(cells[1], 1);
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

// A static "Name" at (row, column), 4 columns wide, made current.
void AddStatic(int16_t id, int16_t row, int16_t column) {
    Block item({0, 12, 4, 4, 4}, 4);
    item.SetB(0, id);
    item.SetB(1, row);
    item.SetB(2, column);
    item.SetB(3, 40);
    item.SetD(0, "Name");
    ASSERT_EQ(Call(SET_STATIC_ITEM, item), 0);
    for (ElementRecord e : SectionElements(CurrentPointers().staticSection))
        if (e.PartB().I16(sb::row) == row && e.PartB().I16(sb::column) == column) SelectStaticItem(e.Bytes());
}

// GET-STATIC-ITEM by id, or (id 0) by place: {row, column, width}, or {-1} when absent.
std::vector<int16_t> StaticAt(int16_t id, int16_t row, int16_t column) {
    Block item({0, 12, 4, 4, 4}, 4);
    item.SetB(0, id);
    item.SetB(1, row);
    item.SetB(2, column);
    if (Call(GET_STATIC_ITEM, item) != 0 || item.DText(0, 4) != "Name") return {-1};
    return {item.B(1), item.B(2), item.B(3)};
}

Block GroupBlock(int16_t id) {
    Block g({0, 14, 48, 8, 0, 0}, 8);
    g.SetB(0, id);
    return g;
}

TEST_F(ItemDragging, AStaticItemIsMovedAndSizedWithOrWithoutAnId) {
    struct Case {
        int16_t id, row;
        int dx;       // pixels the mouse goes right
        bool resize;  // on the right edge, else inside
        int16_t column, width;
    } cases[] = {
        {0, 5, 16, false, 6, 40},  // known by its place only: found again at the new one
        {7, 7, 16, false, 6, 40},
        {7, 7, 8, true, 6, 50},  // where the last left it, the right edge a cell further: 10 tenths wider
    };
    for (const Case& c : cases) {
        const int16_t column = c.resize ? 6 : 4;
        AddStatic(c.id, c.row, column);
        ASSERT_EQ(FrameSelectedItem(-1, 0, 0), 0);
        const RECT r = ItemFrameRectangle();
        EXPECT_EQ(r.left, column * 8 - 2);
        EXPECT_EQ(r.top, c.row * 16 - 2);
        EXPECT_EQ(r.right, column * 8 + 32 + 2);
        EXPECT_EQ(r.bottom, c.row * 16 + 16 + 2) << "a height of 0 is one text line";
        const int x = c.resize ? r.right - 2 : r.left + 10, y = r.top + 8;
        ASSERT_EQ(HandleFramePress(x, y), 1);
        HandleFrameDrag(x + c.dx, y, 1);
        uint8_t work[8] = {};
        ASSERT_EQ(CommitItemGeometry(work), 0);
        EXPECT_EQ(LoadI16(&work[0]), c.row);
        EXPECT_EQ(LoadI16(&work[2]), c.column);
        EXPECT_EQ(StaticAt(c.id, c.row, c.column), (std::vector<int16_t>{c.row, c.column, c.width})) << c.id;
        if (!c.resize && c.id == 0) {
            EXPECT_EQ(StaticAt(0, c.row, 4), std::vector<int16_t>{-1}) << "nothing stays behind";
        }
    }
}

TEST_F(ItemDragging, GroupFramesEncloseTheirDrawnFramesAndAResizeIsSetAgain) {
    // Group 3 at row 3, column 5, 10 columns by 3 rows: its box is pixels 40..120 by 48..96.
    struct Case {
        uint8_t letter;
        RECT frame;
    } cases[] = {
        {0, {38, 46, 123, 99}},
        {'l', {34, 38, 127, 107}},  // out by half a cell over the drawn frame
        {'B', {34, 38, 127, 107}},
        {'3', {36, 44, 125, 101}},
        {'t', {37, 45, 124, 100}},
    };
    for (const Case& c : cases) {
        Block g = GroupBlock(3);
        g.SetB(1, 3);
        g.SetB(2, 5);
        g.SetB(3, 100);
        g.SetB(4, 30);
        g.C(gc::frame) = c.letter;
        ASSERT_EQ(Call(SET_GROUP, g), 0);
        ASSERT_EQ(FrameSelectedItem(-2, 0, 3), 0);
        const RECT r = ItemFrameRectangle();
        EXPECT_TRUE(EqualRect(&r, &c.frame)) << c.letter << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        FrameSelectedItem(-2, 1, 3);
    }
    // The bottom-right corner a cell right and two rows down.
    ASSERT_EQ(FrameSelectedItem(-2, 0, 3), 0);
    const RECT r = ItemFrameRectangle();
    ASSERT_EQ(HitTestFrame(r.right - 2, r.bottom - 2), '3');
    HandleFramePress(r.right - 2, r.bottom - 2);
    HandleFrameDrag(r.right - 2 + 8, r.bottom - 2 + 32, 1);
    ASSERT_EQ(CommitItemGeometry(nullptr), 0);
    Block got = GroupBlock(3);
    ASSERT_EQ(Call(GET_GROUP, got), 0);
    EXPECT_EQ(got.B(1), 3);
    EXPECT_EQ(got.B(2), 5);
    EXPECT_EQ(got.B(3), 110);
    EXPECT_EQ(got.B(4), 50);
    EXPECT_EQ(CommitItemGeometry(nullptr), -1) << "nothing dragged since";
    EXPECT_EQ(FrameSelectedItem(-2, 0, 9), -1) << "no such group";
}

TEST_F(ItemDragging, ARepeatGroupIsDraggedTwoCellsRight) {
    Block g({0, 44, 4, 4, 0}, 4);
    g.SetB(0, 2);
    g.SetB(1, 5);
    g.SetB(2, 2);
    g.SetB(3, 100);
    g.SetB(4, 20);
    g.SetB(5, 3);  // rows
    g.SetB(6, 1);  // visible rows
    ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    ASSERT_EQ(FrameSelectedItem(-3, 0, 2), 0);
    const RECT r = ItemFrameRectangle();
    EXPECT_EQ(r.left, 2 * 8 - 2);
    EXPECT_EQ(r.top, 5 * 16 - 2);
    HandleFramePress(r.left + 20, r.top + 10);
    HandleFrameDrag(r.left + 36, r.top + 10, 1);
    ASSERT_EQ(CommitItemGeometry(nullptr), 0);
    Block got({0, 44, 4, 4, 0}, 4);
    got.SetB(0, 2);
    ASSERT_EQ(Call(GET_REPEAT_GROUP, got), 0);
    EXPECT_EQ(got.B(1), 5);
    EXPECT_EQ(got.B(2), 4);
    EXPECT_EQ(got.B(3), 100);
}

TEST_F(ItemDragging, ARectangleDrawnWithTheMouseSelectsCellsAndIsDraggedAsOne) {
    hl::MoveMouse(hl::ScreenPoint(window_, 140, 70));
    SetMouseTracking(1, 0);
    ASSERT_EQ(CurrentPointers().TrackingMode, 1);
    // A press that hardly moves draws nothing.
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(window_, 140, 70));
    hl::MoveMouse(hl::ScreenPoint(window_, 144, 74));
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(window_, 144, 74));
    hl::RunUntilIdle();
    EXPECT_EQ(ItemFrameState(), 0);
    EXPECT_EQ(TakeWords().event, -10);
    GetDraggedRectangle(nullptr);

    // From cell (4, 17) to (7, 25); a second apart, the presses are no double
    // click. Once drawn, its corner follows in tenths: 32 pixels are 40 and 20.
    hl::Advance(1000);
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(window_, 140, 70));
    hl::MoveMouse(hl::ScreenPoint(window_, 170, 90));
    hl::MoveMouse(hl::ScreenPoint(window_, 202, 122));
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(window_, 202, 122));
    hl::RunUntilIdle();
    EXPECT_EQ(TakeWords().event, -10) << "the release ends the wait";
    ASSERT_EQ(ItemFrameState(), 1);
    int16_t cells[4] = {};
    EXPECT_EQ(GetDraggedRectangle(cells), '3');
    EXPECT_EQ(std::vector<int16_t>(cells, cells + 4), (std::vector<int16_t>{17, 4, 9, 4}));

    // Pressed inside, it moves by whole cells: two right, one down.
    hl::Advance(1000);
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(window_, 170, 90));
    hl::MoveMouse(hl::ScreenPoint(window_, 186, 106));
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(window_, 186, 106));
    hl::RunUntilIdle();
    EXPECT_EQ(GetDraggedRectangle(cells), 'i');
    EXPECT_EQ(cells[0], 2);
    EXPECT_EQ(cells[1], 1);
    EXPECT_EQ(CommitItemGeometry(nullptr), -1) << "a rectangle is no item";
    SetMouseTracking(0, 0);
}

// Two panes of one parent, the upper one 2 rows high; tracking on the lower.
class DividingLine : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        const int16_t parent = Open("FRAME", 40, 12);
        Block upper = WindowBlock("UPPER", 40, 2);
        upper.SetB(1, parent);
        upperNumber_ = Open(upper);
        Block lower = WindowBlock("LOWER", 40, 4);
        lower.SetB(1, parent);
        lower.SetB(6, 8);  // 32 pixels down: right under the upper pane
        Open(lower);
        upper_ = HandleOf("UPPER");
        lower_ = HandleOf("LOWER");
        ASSERT_NE(upper_, 0u);
        auto n = NameBlock("LOWER");
        ASSERT_EQ(Call(SELECT_WINDOW, n), 0);
        LoadTargetWindow();
        hl::MoveMouse(hl::ScreenPoint(lower_, 50, 20));
        SetMouseTracking(1, 0);
    }
    void TearDown() override {
        SetMouseTracking(0, 0);
        DisplayTest::TearDown();
    }
    HWND upper_ = 0, lower_ = 0;
    int16_t upperNumber_ = 0;
};

TEST_F(DividingLine, TheLineAboveTheLowerPaneIsDraggedInStepsOfFourPixels) {
    ASSERT_EQ(CurrentPointers().TrackingMode, 1);
    EXPECT_EQ(SplitterDragState(), 1) << "armed on the line to the upper pane";
    EXPECT_EQ(SplitterLinePosition(), -2);
    hl::MoveMouse(hl::ScreenPoint(lower_, 50, -1));
    EXPECT_NE(windowLayer.ActivePointer, HCURSOR{}) << "the up-down pointer over the line";
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(lower_, 50, -1));
    hl::RunUntilIdle();
    ASSERT_EQ(SplitterDragState(), 2);
    EXPECT_EQ(GetSplitterDistance(nullptr), 1) << "asked without a place: still dragging";
    hl::MoveMouse(hl::ScreenPoint(lower_, 50, -14));
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(lower_, 50, -14));
    hl::RunUntilIdle();
    int16_t distance = 0;
    EXPECT_EQ(GetSplitterDistance(&distance), 1);
    EXPECT_EQ(distance, -12) << "three steps of 4: the last 1 pixel is no step";
    EXPECT_EQ(SplitterDragState(), 1);
    EXPECT_EQ(GetSplitterDistance(&distance), 0) << "the drag ended";
}

TEST_F(DividingLine, APressInTheUpperPaneAwayFromTheLineIsAClickThere) {
    Converse('y');
    CurrentPointers().SwitchWindow = 0;
    hl::ButtonDown(hl::Button::Left, hl::ScreenPoint(lower_, 50, -20));
    hl::RunUntilIdle();
    EXPECT_EQ(SplitterDragState(), 1) << "no drag off the line";
    EXPECT_EQ(CurrentPointers().SwitchWindow, upperNumber_) << "the lower pane holds the mouse, the click is the upper's";
    hl::ButtonUp(hl::Button::Left, hl::ScreenPoint(lower_, 50, -20));
    hl::RunUntilIdle();
}

}  // namespace
}  // namespace kiv::test
