// The work area on the headless window system: the current field framed by
// Enter and moved by the arrow keys and by the mouse, through the display's
// own direct manipulation, and written back into the edited panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/block_operations.h"
#include "editor/editor_ops.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/window_session_support.h"
#include "win32/headless.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;

class WorkAreaWindowTest : public WindowSessionTest {
protected:
    void SetUp() override {
        WindowSessionTest::SetUp();
        library_ = dir_.path() + "/app.pan";
        std::vector<uint8_t> library = LibraryBlockFor(library_, "w ");
        ASSERT_EQ(Call(CREATE_LIBRARY, library), 0);
        Call(CLOSE_LIBRARY);
    }
    // The editor up on ORDERS with a plain field at (2, 3), the current item.
    void StartWithField() {
        EditorBlock block("ORDERS", "nn", {324}, {}, library_);
        ASSERT_EQ(RunPanelEditor(block.data()), 0);
        ASSERT_EQ(editor::Editor().active, 1);
        editor::Editor().cursorRow = 2;
        editor::Editor().cursorColumn = 3;
        editor::InsertControl(2, 502);
        hl::RunUntilIdle();
    }
    // Resumes the editor with the input script's steps played as it waits;
    // F10, listed, ends the call.
    void Resume(const std::string& steps) {
        std::string error;
        ASSERT_TRUE(hl::LoadInputScript(steps + "key F10\n", &error)) << error;
        EditorBlock resume("", "", {324}, {}, "");
        ASSERT_EQ(RunPanelEditor(resume.data()), 0);
        ASSERT_EQ(resume.Result(0), 324);
    }
    static int16_t FieldHeight() {
        std::vector<uint8_t> select = NameBlock("$tempwin");
        Call(SELECT_WINDOW, select);
        Block f({0, 44, 74, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 200);
        f.SetB(0, 1);
        return Call(GET_FIELD, f) == 0 ? f.B(static_cast<int>(fb::heightTenths / 2)) : int16_t{-1};
    }
    static std::pair<int16_t, int16_t> FieldPlace() {
        std::vector<uint8_t> select = NameBlock("$tempwin");
        Call(SELECT_WINDOW, select);
        Block f({0, 44, 74, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 200);
        f.SetB(0, 1);
        if (Call(GET_FIELD, f) != 0) return {-1, -1};
        return {f.B(static_cast<int>(fb::row / 2)), f.B(static_cast<int>(fb::column / 2))};
    }
    // A point of the edit window as the input script gives it: relative to
    // the active (main) window's client area.
    static std::string Point(int x, int y) {
        HWND frame = 0, edit = 0;
        for (const hl::WindowInfo& w : hl::WindowTree()) {
            if (w.text == "ORDERS") frame = w.hwnd;
            else if (frame && w.parent == frame) edit = w.hwnd;
        }
        const POINT p = hl::ScreenPoint(edit, x, y), origin = hl::ScreenPoint(GetActiveWindow(), 0, 0);
        return std::to_string(p.x - origin.x) + " " + std::to_string(p.y - origin.y);
    }
    // A point of the named editor window as the input script gives it.
    static std::string PointIn(const char* window, int x, int y) {
        std::vector<uint8_t> select = NameBlock(window);
        if (Call(SELECT_WINDOW, select) != 0) return "0 0";
        const HWND h = CurrentPointers().window.b.U32(wb::handle);
        const POINT p = hl::ScreenPoint(h, x, y), origin = hl::ScreenPoint(GetActiveWindow(), 0, 0);
        return std::to_string(p.x - origin.x) + " " + std::to_string(p.y - origin.y);
    }
    static int16_t VisibleRowsOf(const char* window) {
        Block w = WindowBlock(window, 0, 0, "", 80);
        return Call(GET_WINDOW, w) == 0 ? w.B(5) : int16_t{-1};
    }
    void MoveFramedBlockByArrows(const std::string& steps, int16_t column, int16_t row, int16_t height);
    std::string library_;
};

TEST_F(WorkAreaWindowTest, EnterFramesTheFieldAndArrowKeysMoveIt) {
    StartWithField();
    ASSERT_EQ(FieldPlace(), std::make_pair(int16_t{2}, int16_t{3}));
    Resume("key Enter\nkey Right\nkey Right\nkey Down\nkey Enter\n");
    EXPECT_EQ(FieldPlace(), std::make_pair(int16_t{3}, int16_t{5}));
    EXPECT_EQ(editor::Editor().cursorRow, 3) << "the cursor follows the field";
    EXPECT_EQ(editor::Editor().cursorColumn, 5);
    EXPECT_EQ(editor::Editor().modified, 1);
}

TEST_F(WorkAreaWindowTest, AnEdgeKeyAfterAMoveResizesTheField) {
    StartWithField();
    // Right moves; Ctrl+Down does not fit the move, so the move is kept and
    // the same key picks the bottom edge of a new frame; the next one moves
    // that edge down (a lost key would leave the height as it was).
    Resume("key Enter\nkey Right\nkey Ctrl+Down\nkey Ctrl+Down\nkey Enter\n");
    EXPECT_EQ(FieldPlace(), std::make_pair(int16_t{2}, int16_t{4}));
    EXPECT_EQ(FieldHeight(), 15 + 1) << "a tenth taller than the default height";
}

TEST_F(WorkAreaWindowTest, AMouseDragInsideTheFrameMovesTheFieldByWholeCells) {
    StartWithField();
    // The field's box is pixels 24 to 64 across and 32 to 56 down; the
    // pointer comes in, a press well inside moves, and 16 pixels right are
    // two cells.
    Resume("key Enter\nmove " + Point(40, 40) + "\npress " + Point(40, 40) + "\nmove " + Point(48, 41) + "\nmove " + Point(56, 41) +
           "\nrelease " + Point(56, 41) + "\n");
    EXPECT_EQ(FieldPlace(), std::make_pair(int16_t{2}, int16_t{5}));
}

TEST_F(WorkAreaWindowTest, DraggingTheLineUnderTheToolbarChangesItsHeightByTheDistance) {
    StartWithField();
    editor::StartToolbar();
    editor::SwitchEditTarget('m', 1);
    ASSERT_EQ(editor::Editor().toolbarHeight, 32);
    // The work area holds the mouse over the toolbar too; the line lies just
    // above the panel. 16 pixels down are four steps of 4.
    Resume("move " + PointIn("$tempwin", 60, 20) + "\nmove " + PointIn("$tempwin", 60, -1) + "\npress " +
           PointIn("$tempwin", 60, -1) + "\nmove " + PointIn("$tempwin", 60, 7) + "\nmove " + PointIn("$tempwin", 60, 15) +
           "\nrelease " + PointIn("$tempwin", 60, 15) + "\n");
    EXPECT_EQ(editor::Editor().toolbarHeight, 48);
    EXPECT_EQ(VisibleRowsOf("$tbarwin"), 48);
    EXPECT_EQ(editor::Editor().modified, 1);
    EXPECT_EQ(FieldPlace(), std::make_pair(int16_t{2}, int16_t{3})) << "the field stays where it was";
}

TEST_F(WorkAreaWindowTest, ARectangleDrawnOverAFieldSelectsItAndDraggingItMovesTheField) {
    StartWithField();
    // From cell (1, 1) to (3, 12) over the field at (2, 3); then the
    // selection pressed inside and dragged two cells right.
    Resume("move " + Point(12, 20) + "\npress " + Point(12, 20) + "\nmove " + Point(60, 40) + "\nmove " + Point(100, 60) +
           "\nrelease " + Point(100, 60) + "\nmove " + Point(50, 40) + "\npress " + Point(50, 40) + "\nmove " +
           Point(58, 40) + "\nmove " + Point(66, 40) + "\nrelease " + Point(66, 40) + "\n");
    EXPECT_EQ(FieldPlace(), std::make_pair(int16_t{2}, int16_t{5}));
    const editor::BlockRectangle s = editor::CurrentBlockSelection();
    EXPECT_EQ(s.column, 3) << "the selection went with it";
    EXPECT_EQ(s.row, 1);
}

// Framed by the steps, the block with the field at (2, 3) is moved two
// cells right by the arrow keys and dropped by Enter; the selection goes
// with it (the F10 that ends the call clears its width).
void WorkAreaWindowTest::MoveFramedBlockByArrows(const std::string& steps, int16_t column, int16_t row, int16_t height) {
    Resume(steps + "key Right\nkey Right\nkey Enter\n");
    EXPECT_EQ(FieldPlace(), std::make_pair(int16_t{2}, int16_t{5}));
    const editor::BlockRectangle s = editor::CurrentBlockSelection();
    EXPECT_EQ(s.column, column);
    EXPECT_EQ(s.row, row);
    EXPECT_EQ(s.height, height);
    EXPECT_EQ(editor::Editor().modified, 1);
}

TEST_F(WorkAreaWindowTest, ABlockFramedByKeysIsMovedByTheArrowKeys) {
    StartWithField();
    // Ctrl+Down frames the cursor's cell and the one below, each Ctrl+Right a column more.
    MoveFramedBlockByArrows("key Ctrl+Down\nkey Ctrl+Right\nkey Ctrl+Right\n", 5, 2, 2);
}

TEST_F(WorkAreaWindowTest, ABlockFramedByTheMouseIsMovedByTheArrowKeys) {
    StartWithField();
    // A rectangle drawn from cell (1, 1) to (3, 12).
    MoveFramedBlockByArrows("move " + Point(12, 20) + "\npress " + Point(12, 20) + "\nmove " + Point(60, 40) + "\nmove " +
                                Point(100, 60) + "\nrelease " + Point(100, 60) + "\n",
                            3, 1, 3);
}

TEST_F(WorkAreaWindowTest, EnterOnAGroupDragsItByItsFrame) {
    StartWithField();
    std::vector<uint8_t> select = NameBlock("$tempwin");
    ASSERT_EQ(Call(SELECT_WINDOW, select), 0);
    // Group 1 at (1, 1), 20 columns by 3 rows: pixels 8..168 by 16..64.
    Block group({0, 14, 48, 8, 0, 0}, 8);
    group.SetB(0, 1);
    group.SetB(1, 1);
    group.SetB(2, 1);
    group.SetB(3, 200);
    group.SetB(4, 30);
    ASSERT_EQ(Call(SET_GROUP, group), 0);
    editor::Editor().cursorRow = 1;
    editor::Editor().cursorColumn = 1;
    // Pressed well inside, the frame goes two cells right and a row down.
    Resume("key Enter\nmove " + Point(40, 30) + "\npress " + Point(40, 30) + "\nmove " + Point(48, 38) + "\nmove " +
           Point(56, 46) + "\nrelease " + Point(56, 46) + "\nkey Enter\n");
    ASSERT_EQ(Call(SELECT_WINDOW, select), 0);
    Block got({0, 14, 48, 8, 0, 0}, 8);
    got.SetB(0, 1);
    ASSERT_EQ(Call(GET_GROUP, got), 0);
    EXPECT_EQ(got.B(1), 2);
    EXPECT_EQ(got.B(2), 3);
    EXPECT_EQ(got.B(3), 200);
    EXPECT_EQ(got.B(4), 30);
}

TEST_F(WorkAreaWindowTest, EnterOnATextItemDragsItTwoCellsRight) {
    StartWithField();
    editor::Editor().cursorRow = 5;
    editor::Editor().cursorColumn = 2;
    ASSERT_EQ(editor::InsertTextItem(2), 0);
    editor::Editor().cursorRow = 5;
    editor::Editor().cursorColumn = 2;
    // "Text" is pixels 16..48 by 80..96.
    Resume("key Enter\nmove " + Point(30, 88) + "\npress " + Point(30, 88) + "\nmove " + Point(38, 88) + "\nmove " +
           Point(46, 88) + "\nrelease " + Point(46, 88) + "\nkey Enter\n");
    std::vector<uint8_t> select = NameBlock("$tempwin");
    ASSERT_EQ(Call(SELECT_WINDOW, select), 0);
    for (const auto& [column, there] : {std::pair{2, false}, std::pair{4, true}}) {
        Block item({0, 12, 4, 4, 4}, 4);
        item.SetB(1, 5);
        item.SetB(2, static_cast<int16_t>(column));
        EXPECT_EQ(Call(GET_STATIC_ITEM, item) == 0 && item.DText(0, 4) == "Text", there) << column;
    }
    EXPECT_EQ(editor::Editor().cursorColumn, 4) << "the cursor follows the item";
}

}  // namespace
}  // namespace kiv::test
