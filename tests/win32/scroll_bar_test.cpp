// The "SCROLLBAR" class: the WM_VSCROLL and WM_HSCROLL codes for clicks on
// each part, a held arrow, a dragged thumb and the keys; the SBM_ messages;
// where the thumb is drawn.
#include "tests/win32/controls_test_support.h"

namespace {

using namespace w32test;

// Plays mouse and key input on a scroll bar and checks what its parent is told, where the position
// stands and which colours are drawn. Bar makes the control; input comes from a list of steps
// given to Play, or from headless calls with RunUntilIdle to pump the queue. The bar reports a
// request but leaves its position alone, so the tests move it with SBM_SETPOS or SetScrollPos.
// Clicks and pixels are given in the bar's own client coordinates.
class ScrollBarTest : public ControlTest {
protected:
    // A vertical bar 16 wide and 160 high: arrows of 16, a track of 128.
    HWND Bar(DWORD style = SBS_VERT, int w = 16, int h = 160) {
        // At the default size rows 0 to 15 are the up arrow, 16 to 143 the track and 144 to 159
        // the down arrow. The rows clicked and read in the tests depend on this.
        HWND bar = Control("bar", "SCROLLBAR", style, 50, 10, w, h, 9);
        return bar;
    }
};

TEST_F(ScrollBarTest, EachPartSendsItsCode) {
    struct Case {
        const char* name;
        DWORD style;
        // Decides which side of the thumb a click on the track falls: at 0 the thumb is at the
        // top, so row 120 is below it; at 100 it is at the bottom, so row 30 is above it.
        int pos;  // set first
        std::vector<Input> steps;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"the up arrow", SBS_VERT, 50, {ClickAt(8, 4)}, {"bar WM_VSCROLL SB_LINEUP", "bar WM_VSCROLL SB_ENDSCROLL"}},
        {"the down arrow", SBS_VERT, 50, {ClickAt(8, 155)}, {"bar WM_VSCROLL SB_LINEDOWN", "bar WM_VSCROLL SB_ENDSCROLL"}},
        {"the track below the thumb", SBS_VERT, 0, {ClickAt(8, 120)}, {"bar WM_VSCROLL SB_PAGEDOWN", "bar WM_VSCROLL SB_ENDSCROLL"}},
        {"the track above the thumb", SBS_VERT, 100, {ClickAt(8, 30)}, {"bar WM_VSCROLL SB_PAGEUP", "bar WM_VSCROLL SB_ENDSCROLL"}},
        {"a horizontal bar", SBS_HORZ, 50, {ClickAt(4, 8)}, {"bar WM_HSCROLL SB_LINEUP", "bar WM_HSCROLL SB_ENDSCROLL"}},
        {"keys", SBS_VERT, 50, {Focused(), Pressed(VK_DOWN), Pressed(VK_PRIOR), Pressed(VK_HOME), Pressed(VK_END)},
         {"bar WM_VSCROLL SB_LINEDOWN", "bar WM_VSCROLL SB_ENDSCROLL", "bar WM_VSCROLL SB_PAGEUP",
          "bar WM_VSCROLL SB_ENDSCROLL", "bar WM_VSCROLL SB_TOP", "bar WM_VSCROLL SB_ENDSCROLL",
          "bar WM_VSCROLL SB_BOTTOM", "bar WM_VSCROLL SB_ENDSCROLL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SBS_HORZ is zero and cannot be tested as a bit, so the vertical style decides; the two
        // sizes are swapped to match.
        bool vertical = c.style & SBS_VERT;
        HWND bar = Bar(c.style, vertical ? 16 : 160, vertical ? 160 : 16);
        SendMessageA(bar, SBM_SETPOS, c.pos, TRUE);
        headless::RunUntilIdle();
        std::vector<std::string> events;
        // Paint events are left out, since the check is about the codes sent and their order.
        for (const std::string& e : Play(bar, c.steps))
            if (e.find("WM_PAINT") == std::string::npos) events.push_back(e);
        EXPECT_EQ(Joined(events), Joined(c.events));
        // The bar moves only when the program says so.
        EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), c.pos);
        // The bar takes the mouse while a button is down and must give it back on release, or
        // later input would still go to it.
        EXPECT_EQ(GetCapture(), 0u);
        // The next case makes a bar under the same name.
        DestroyWindow(bar);
    }
}

// The press sends SB_LINEUP at once, and the waits of 400, 50 and 50 add one each: four in all,
// then SB_ENDSCROLL on release.
TEST_F(ScrollBarTest, AHeldArrowRepeats) {
    HWND bar = Bar();
    SendMessageA(bar, SBM_SETPOS, 50, FALSE);
    headless::StartMessageTrace();
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(bar, 8, 4));
    headless::RunUntilIdle();
    for (int i = 0; i < 3; ++i) {
        // The first repeat comes after a longer delay than the rest. The queue is pumped after
        // each step, because a timer several periods late gives a single message.
        headless::Advance(i == 0 ? 400 : 50);
        headless::RunUntilIdle();
    }
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(bar, 8, 4));
    headless::RunUntilIdle();
    // A repeat timer left running after the release would add another SB_LINEUP here.
    headless::Advance(1000);
    headless::RunUntilIdle();
    std::vector<std::string> events;
    for (const std::string& e : Events(headless::StopMessageTrace()))
        if (e.find("WM_PAINT") == std::string::npos) events.push_back(e);
    EXPECT_EQ(Joined(events), Joined({"bar WM_VSCROLL SB_LINEUP", "bar WM_VSCROLL SB_LINEUP", "bar WM_VSCROLL SB_LINEUP",
                                      "bar WM_VSCROLL SB_LINEUP", "bar WM_VSCROLL SB_ENDSCROLL"}));
}

TEST_F(ScrollBarTest, TheDraggedThumbTracksAndIsLetGo) {
    HWND bar = Bar();
    SendMessageA(bar, SBM_SETRANGE, 0, 100);
    std::vector<int> positions;
    std::vector<WORD> codes;
    // Notes the codes and, for the two thumb codes, the position in the high word. It never sets
    // the bar's position, which is why the bar still answers 0 at the end.
    Handlers()[WM_VSCROLL] = [&](HWND, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        codes.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) positions.push_back(HIWORD(wParam));
        return 0;
    };
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(bar, 8, 20));  // on the thumb at the top
    // The thumb is taken at row 20 and moved 60 rows along a track of 128, near the middle of the
    // range. The bounds of 30 and 70 leave room for the length of the thumb.
    headless::MoveMouse(headless::ScreenPoint(bar, 8, 80));
    // Row 300 lies outside the bar, which still gets the move because it holds the mouse during
    // the drag.
    headless::MoveMouse(headless::ScreenPoint(bar, 8, 300));  // beyond the end
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(bar, 8, 300));
    headless::RunUntilIdle();
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    // The final position comes before the end code. The ASSERT_GE above keeps this index inside
    // the list.
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    ASSERT_GE(positions.size(), 3u);
    EXPECT_GT(positions[0], 30);
    EXPECT_LT(positions[0], 70);
    EXPECT_EQ(positions.back(), 100);  // held at the end of the range
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    SendMessageA(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
    EXPECT_EQ(si.nPos, 0);
}

TEST_F(ScrollBarTest, RangePositionAndPage) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 30, FALSE), 0);  // the old position
    // The answer is the position before the change, 30; the new range of 0 to 20 then pulls it
    // down to 20.
    EXPECT_EQ(SendMessageA(bar, SBM_SETRANGE, 0, 20), 30);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 20);  // kept inside the range
    // -5 is below the range and is held at 0; the answer is again the old position.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, TRUE), 20);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    // A page of 10 shortens the travel: the last position is 99 - 10 + 1 = 90, so the 95 asked for
    // becomes 90.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    EXPECT_EQ(SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 90);  // max - page + 1
    // Both start outside the expected range, so the checks show that they were written.
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 99);
}

// Where the thumb is: the face colour at the top of the track at 0, at the
// bottom at the end; no thumb when disabled; an arrow held down inverted.
TEST_F(ScrollBarTest, PixelsInEachState) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), track = GetSysColor(COLOR_SCROLLBAR);
    HWND bar = Bar();
    headless::RunUntilIdle();
    // Row 20 is near the top of the track and row 135 near its bottom. The thumb covers one of
    // them at either end of the range, and the two swap colours when the position goes from 0 to
    // 100.
    EXPECT_EQ(headless::ClientPixel(bar, 8, 20), face);
    EXPECT_EQ(headless::ClientPixel(bar, 8, 135), track);
    SendMessageA(bar, SBM_SETPOS, 100, TRUE);
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ClientPixel(bar, 8, 20), track);
    EXPECT_EQ(headless::ClientPixel(bar, 8, 135), face);
    // Taken before the press, so the pressed and released states are compared with the arrow's own
    // colour and not a fixed one.
    COLORREF arrow = headless::ClientPixel(bar, 3, 3);
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(bar, 8, 4));
    headless::RunUntilIdle();
    EXPECT_NE(headless::ClientPixel(bar, 3, 3), arrow);
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(bar, 8, 4));
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ClientPixel(bar, 3, 3), arrow);
    // The position is still 100, so row 135 would show the thumb if the bar were enabled.
    EnableWindow(bar, FALSE);
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ClientPixel(bar, 8, 135), track);
    EXPECT_EQ(headless::ClientPixel(bar, 8, 20), track);
}

// The track takes the brush the parent answers to WM_CTLCOLORSCROLLBAR.
TEST_F(ScrollBarTest, TheParentColoursTheTrack) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HWND asked = 0;
    // In place before the bar is made, so its first paint already asks. lParam carries the handle
    // of the control that asks, and the brush goes back as the result.
    Handlers()[WM_CTLCOLORSCROLLBAR] = [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        asked = static_cast<HWND>(lParam);
        return static_cast<LRESULT>(red);
    };
    HWND bar = Bar();
    EXPECT_EQ(asked, bar);
    EXPECT_EQ(headless::ClientPixel(bar, 8, 135), RGB(255, 0, 0));
    EXPECT_EQ(headless::ClientPixel(bar, 8, 20), GetSysColor(COLOR_BTNFACE));  // the thumb keeps its face
    // The bar goes first because it paints its track with this brush; the test made the brush and
    // deletes it.
    DestroyWindow(bar);
    DeleteObject(red);
}

}  // namespace
