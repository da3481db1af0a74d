// The editor on the window system as a user sees it: its main window in the
// layout's size with the item description's labels, frames and buttons, and
// the edited panel's grid in the edit window inside the screen window,
// checked by probe points of the captured client area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_ops.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/editor/editor_support.h"
#include "tests/editor/window_session_support.h"
#include "win32/headless.h"

namespace kiv::test {
namespace {

class EditorWindowTest : public WindowSessionTest {
protected:
    static HWND WindowCaptioned(const std::string& caption) {
        for (const w32::headless::WindowInfo& w : w32::headless::WindowTree())
            if (w.text == caption && w.parent == 0) return w.hwnd;
        return 0;
    }
};

TEST_F(EditorWindowTest, TheMainWindowShowsTheItemDescriptionInItsLayout) {
    std::vector<uint8_t> library = LibraryBlockFor(dir_.path() + "/app.pan", "w ");
    ASSERT_EQ(Call(CREATE_LIBRARY, library), 0);
    Call(CLOSE_LIBRARY);
    // Return at once: the editor stays up with its windows shown.
    EditorBlock block("ORDERS", "nn", {}, {}, dir_.path() + "/app.pan");
    ASSERT_EQ(RunPanelEditor(block.data()), 0);
    ASSERT_EQ(editor::Editor().active, 1);
    w32::headless::RunUntilIdle();

    const HWND main = WindowCaptioned("KIV");
    ASSERT_NE(main, 0u);
    const w32::headless::Image image = w32::headless::CaptureClient(main);
    // 312 x 84 cells of 2 x 4 pixels (the window system may round the height up).
    ASSERT_EQ(image.width, 624);
    ASSERT_GE(image.height, 336);
    ASSERT_LE(image.height, 340);
    const uint32_t background = image.At(300, 80);  // the screen window above the edited panel
    auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.At(x, y) != background) return true;
        return false;
    };
    struct Probe {
        const char* what;
        int x0, y0, x1, y1;
        bool inked;
    } probes[] = {
        {"the label Name", 4, 0, 32, 16, true},
        {"the label Text", 4, 16, 32, 32, true},
        {"the label Format", 236, 0, 284, 16, true},
        {"the name field's frame", 34, 0, 40, 16, true},
        {"the two rows of command buttons", 4, 34, 600, 62, true},
        {"the screen window's margin above the edit window", 100, 70, 500, 90, false},
        {"the edited panel's cell grid", 30, 120, 580, 280, true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(inked(p.x0, p.y0, p.x1, p.y1), p.inked);
    }
}

}  // namespace
}  // namespace kiv::test
