// The move and size loops: dragging the caption and the frame with the
// mouse, moving and sizing with the keys from the system menu, Esc putting
// the window back, and the minimum size the window asks for.
#include <functional>

#include "tests/win32/win32_test_support.h"

namespace {

using namespace w32test;
using w32::headless::Button;

// Drives the modal loops that move and size a window, then compares its rectangle before and
// after. MakeMain gives a known start, 300 by 200 at (100,100), and Drag plays a press, two moves
// and a release before the messages are run. The keyboard tests queue their keys first and then
// send the system command, which keeps control until the loop ends. Expected values are thus
// worked out from the start rectangle and the distance moved.
class SizeMoveTest : public Win32Test {
protected:
    HWND MakeMain(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        HWND w = Make("main", style, 100, 100, 300, 200);
        w32::headless::RunUntilIdle();
        return w;
    }
    static RECT WindowRect(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r;
    }
    static POINT Caption(HWND w) {
        RECT r = WindowRect(w);
        // Lies 8 pixels below the frame, inside the caption, and far enough right to miss the
        // system menu icon.
        return POINT{r.left + 100, r.top + GetSystemMetrics(SM_CXFRAME) + 8};
    }
    void Drag(POINT from, POINT to) {
        w32::headless::ButtonDown(Button::Left, from);
        // Stopping halfway gives the loop two moves, so tracking is seen to continue after the
        // first one.
        w32::headless::MoveMouse(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        w32::headless::MoveMouse(to);
        w32::headless::ButtonUp(Button::Left, to);
        w32::headless::RunUntilIdle();
    }
    void Keys(std::vector<int> vks) {
        for (int vk : vks) w32::headless::PressKey(vk);
        w32::headless::RunUntilIdle();
    }
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SizeMoveTest, DraggingTheCaptionMovesTheWindow) {
    HWND w = MakeMain();
    POINT from = Caption(w);
    w32::headless::StartMessageTrace();
    Drag(from, POINT{from.x + 30, from.y + 20});
    auto trace = w32::headless::StopMessageTrace();
    RECT r = WindowRect(w);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 300);
    // The two moves of Drag each give a WM_MOVING followed by a WM_MOVE, between one enter and one
    // exit message.
    ExpectSequence(trace,
                   {{"main", WM_SYSCOMMAND}, {"main", WM_ENTERSIZEMOVE}, {"main", WM_MOVING}, {"main", WM_MOVE},
                    {"main", WM_MOVING}, {"main", WM_MOVE}, {"main", WM_EXITSIZEMOVE}},
                   {WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_SIZING, WM_MOVE, WM_SIZE, WM_EXITSIZEMOVE});
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(SizeMoveTest, AClickOnTheCaptionLeavesTheWindowWhereItIs) {
    HWND w = MakeMain();
    RECT before = WindowRect(w);
    w32::headless::Click(Button::Left, Caption(w));
    w32::headless::RunUntilIdle();
    EXPECT_TRUE(Same(WindowRect(w), before));
}

TEST_F(SizeMoveTest, DraggingTheFrameSizesWithinTheMinimumTheWindowAsks) {
    HWND w = MakeMain();
    Handlers()[WM_GETMINMAXINFO] = [](HWND, UINT, WPARAM, LPARAM lp) {
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT{200, 150};
        return LRESULT{0};
    };
    std::vector<WPARAM> edges;
    Handlers()[WM_SIZING] = [&](HWND, UINT, WPARAM wp, LPARAM) { edges.push_back(wp); return LRESULT{TRUE}; };
    RECT r = WindowRect(w);
    // Takes hold one pixel inside the bottom right corner and moves by 40 and 10, so 300 by 200
    // becomes 340 by 210.
    Drag(POINT{r.right - 1, r.bottom - 1}, POINT{r.right + 39, r.bottom + 9});
    RECT grown = WindowRect(w);
    EXPECT_EQ(grown.right - grown.left, 340);
    EXPECT_EQ(grown.bottom - grown.top, 210);
    EXPECT_EQ(grown.left, r.left) << "the top left corner stays";
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges[0], WMSZ_BOTTOMRIGHT);
    // The left edge pulled far to the right stops at the minimum width.
    r = grown;
    // Half-way down the side, clear of the corners. A pull of 300 would leave 340 - 300 = 40, so
    // the width stops at 200 and the right edge must not be pushed along.
    Drag(POINT{r.left, r.top + 100}, POINT{r.left + 300, r.top + 100});
    RECT shrunk = WindowRect(w);
    EXPECT_EQ(shrunk.right, r.right);
    EXPECT_EQ(shrunk.right - shrunk.left, 200);
}

TEST_F(SizeMoveTest, TheKeysMoveAndSizeFromTheSystemMenu) {
    struct Case {
        const char* name;
        WPARAM command;
        std::vector<int> keys;
        RECT expected;  // relative to where the window was
    };
    // An arrow moves by 8 pixels, so two to the right and one down give 16 and 8. In sizing the
    // first arrow only picks the edge: three to the right widen by 16. Each list ends with Enter
    // or Esc, which ends the loop.
    const std::vector<Case> cases = {
        {"move right twice and down", SC_MOVE, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, {16, 8, 16, 8}},
        {"Esc puts it back", SC_MOVE, {VK_RIGHT, VK_UP, VK_ESCAPE}, {0, 0, 0, 0}},
        {"size: the first arrow picks the right edge", SC_SIZE, {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN},
         {0, 0, 16, 0}},
        {"size: the top edge", SC_SIZE, {VK_UP, VK_UP, VK_RETURN}, {0, -8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh desktop, so no window or key of the previous one is left.
        w32::headless::Reset();
        SetUp();
        HWND w = MakeMain();
        RECT before = WindowRect(w);
        // The keys must be queued beforehand, because SendMessageA returns only when the loop has
        // read the one that ends it.
        for (int vk : c.keys) w32::headless::PressKey(vk);
        SendMessageA(w, WM_SYSCOMMAND, c.command, 0);
        w32::headless::RunUntilIdle();
        RECT r = WindowRect(w);
        EXPECT_EQ(r.left - before.left, c.expected.left);
        EXPECT_EQ(r.top - before.top, c.expected.top);
        EXPECT_EQ(r.right - before.right, c.expected.right);
        EXPECT_EQ(r.bottom - before.bottom, c.expected.bottom);
    }
}

TEST_F(SizeMoveTest, MaximisedAndFixedFramesRefuseTheLoops) {
    HWND w = MakeMain();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    RECT before = WindowRect(w);
    // An arrow is waiting, so a move loop that did start would shift the window and be noticed.
    w32::headless::PressKey(VK_RIGHT);
    SendMessageA(w, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_TRUE(Same(WindowRect(w), before));
    HWND fixed = Make("fixed", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 200, 100);
    before = WindowRect(fixed);
    SendMessageA(fixed, WM_SYSCOMMAND, SC_SIZE, 0);
    w32::headless::RunUntilIdle();
    EXPECT_TRUE(Same(WindowRect(fixed), before)) << "no thick frame, no sizing";
}

}  // namespace
