// The work area on the headless window system: the current field framed by
// Enter and moved by the arrow keys and by the mouse, through the display's
// own direct manipulation, and written back into the edited panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace kiv::test
