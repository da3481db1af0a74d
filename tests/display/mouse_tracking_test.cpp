// Clicks and tracking in a panel window, hot spots over image fields with
// their hover hints, and splitter drags: the events, field and pointer
// words each leaves, by the messages the window system delivers.
#include <string>

#include "runtime/library_file.h"
#include "runtime/window_list.h"
#include "tests/display/control_test_support.h"

namespace kiv::test {
namespace {

// Packs a client position as mouse messages carry it. A negative value keeps its low 16 bits, so
// -3 travels as 0xFFFD and is -3 again when the word is read as signed.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Fixture with a window in conversation: entry field 1 is current, and image fields 2 and 3 lie
// below it. Tests send mouse messages and compare what TakeWords() returns: the event, the field
// asked for, and for a display-only button its field and key. TakeWords() also clears these, so
// each check sees what happened since the last one.
class MouseTracking : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        Add(Field(1, 'e', 1, 1, 10));
        // Image fields at rows 3 and 5, columns 1-5: display only and enterable, both with key 27.
        Add(Field(2, 'i', 3, 1, 5).Number(fb::heightTenths, 10).Letter(fc::inputState, 'y').Number(fb::buttonKey, 27)
                .Header(26).Piece(7, "Shows the whole order"));
        Add(Field(3, 'i', 5, 1, 5).Number(fb::heightTenths, 10).Number(fb::buttonKey, 27));
        // The fields added last would otherwise be current, and the tests expect field 1 to stay
        // so throughout.
        SelectFieldById(1);
        Converse('y');
        // Drops whatever the set-up left behind, so that the first check starts from empty words.
        TakeWords();
    }
    // SendMessageA returns after the window has handled the message, so the results can be read on
    // the next line without pumping.
    void Send(HWND h, UINT message, int x, int y, WPARAM flags = 0) { SendMessageA(h, message, flags, At(x, y)); }
    void Click(HWND h, int x, int y) {
        Send(h, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Send(h, WM_LBUTTONUP, x, y);
    }
    // Makes a child window over columns 1 to 5 of a row, 40 x 16 pixels, as a hot spot. The field
    // it stands for is given by its child id, 1000 plus the field's id.
    HWND HotSpot(int field, int row) {
        return CreateWindowExA(0, windowLayer.IconClass, "", WS_CHILD | WS_VISIBLE, 8, row * 16, 40, 16, window_,
                               static_cast<HMENU>(1000 + field), 0, nullptr);
    }
};

TEST_F(MouseTracking, ClicksLeaveTheirEventAndField) {
    struct Case {
        const char* what;
        int x, y;
        Words expected;
    } cases[] = {
        {"empty space is a pointer event", 200, 140, {-10}},
        {"another enterable field is asked for", 30, 88, {27, 3}},
        {"a display-only image with a key", 12, 50, {-8, 0, 2, 27}},
        {"the current field itself", 12, 20, {-10}},
    };
    for (const Case& c : cases) {
        Click(window_, c.x, c.y);
        EXPECT_EQ(TakeWords(), c.expected) << c.what;
        // Stops the test here if the click cleared the current field, since its id is read next.
        ASSERT_TRUE(CurrentField().Exists()) << c.what;
        EXPECT_EQ(CurrentField().Id(), 1) << c.what << ": the current field is kept";
    }
    Click(window_, 200, 140);
    EXPECT_EQ(CurrentPointers().PointerX, 200);
    EXPECT_EQ(CurrentPointers().PointerY, 140) << "nominal units of 8 x 16 cells";
}

// A double click arrives as press, release, double-click message, release. The double-click
// message only sets a mark, which the next release turns into -12 instead of -10 and uses up.
TEST_F(MouseTracking, DoubleClickEndsAsDoubleClickOnItsRelease) {
    Click(window_, 200, 140);
    EXPECT_EQ(TakeWords().event, -10);
    Send(window_, WM_LBUTTONDBLCLK, 200, 140, MK_LBUTTON);
    EXPECT_EQ(CurrentPointers().PendingEvent, 0) << "the double click itself waits for its release";
    Send(window_, WM_LBUTTONUP, 200, 140);
    EXPECT_EQ(TakeWords().event, -12);
    Click(window_, 200, 140);
    EXPECT_EQ(TakeWords().event, -10) << "the mark is used up";
    Send(window_, WM_LBUTTONUP, 200, 140);
    EXPECT_EQ(TakeWords().event, 0) << "a release without its press changes nothing";
}

// For the right button the release is what reports. It gives -11, or -13 when a double click came
// before it, and needs the letter 'r' in the conversation. ClickedField is set over a field and 0
// over empty space.
TEST_F(MouseTracking, RightClicksAreReportedWhenThePointerLetterAsks) {
    Send(window_, WM_RBUTTONUP, 12, 88);
    EXPECT_EQ(TakeWords().event, 0) << "no pointer letter, no outside parent";
    converse_[100] = 'r';
    Send(window_, WM_RBUTTONUP, 12, 88);
    EXPECT_EQ(TakeWords().event, -11);
    EXPECT_EQ(CurrentPointers().ClickedField, 3);
    EXPECT_EQ(CurrentField().Id(), 1);
    Send(window_, WM_RBUTTONDBLCLK, 200, 140);
    Send(window_, WM_RBUTTONUP, 200, 140);
    EXPECT_EQ(TakeWords().event, -13);
    EXPECT_EQ(CurrentPointers().ClickedField, 0);
    Send(window_, WM_RBUTTONUP, 200, 140);
    EXPECT_EQ(TakeWords().event, -11);
}

TEST_F(MouseTracking, UnderAnOutsideParentARightClickPopsUpTheWindowsMenu) {
    const HWND outside = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0, nullptr);
    // The style has to become WS_CHILD, because for a popup window GetParent would give the owner
    // and not the parent.
    SetWindowLongA(window_, GWL_STYLE, static_cast<LONG>((Style(window_) & ~WS_POPUP) | WS_CHILD));  // hosted
    SetParent(window_, outside);
    ASSERT_EQ(GetParent(window_), outside);
    windowLayer.OutsideParent = outside;
    const HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 7, "Seven");
    CurrentPointers().window.b.SetU32(wb::menuHandle, menu);
    // Cleared so that a menu handle found here later can only come from the clicks below.
    windowLayer.CurrentMenuHandle = 0;
    Send(window_, WM_RBUTTONUP, 12, 88);
    EXPECT_EQ(windowLayer.CurrentMenuHandle, 0u) << "over a field nothing pops up";
    EXPECT_EQ(CurrentPointers().ClickedField, 3);
    Send(window_, WM_RBUTTONUP, 200, 140);
    EXPECT_EQ(windowLayer.CurrentMenuHandle, menu) << "empty space: the window's own menu";
    EXPECT_EQ(TakeWords().event, 0) << "no right-click event without the pointer letter";
    // The outside parent is shared state and is put back for later tests. The window gives up its
    // menu handle before the menu is destroyed, so that it does not keep a dead one.
    windowLayer.OutsideParent = 0;
    CurrentPointers().window.b.SetU32(wb::menuHandle, 0);
    DestroyMenu(menu);
}

// Mode 3 holds the capture so that clicks beyond the client area reach the window too. Those give
// -14, and clicks inside stay -10.
TEST_F(MouseTracking, RegionModeReportsClicksOutside) {
    SetMouseTracking(3, 0);
    EXPECT_EQ(CurrentPointers().TrackingMode, 3);
    EXPECT_EQ(GetCapture(), window_);
    RECT client{};
    GetClientRect(window_, &client);
    Click(window_, client.right + 5, 10);
    EXPECT_EQ(TakeWords().event, -14);
    Click(window_, 200, 140);
    EXPECT_EQ(TakeWords().event, -10) << "inside it is an ordinary click";
    // A second argument other than 0 concerns a key and does not touch mode 3. Both arguments must
    // be 0 to end it and release the capture.
    SetMouseTracking(0, 2);
    EXPECT_EQ(CurrentPointers().TrackingMode, 3) << "a key leaves region mode as it is";
    SetMouseTracking(0, 0);
    EXPECT_EQ(CurrentPointers().TrackingMode, 0);
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(MouseTracking, TrackingCapturesInsideAndClampsReleases) {
    // The pointer is placed inside first, because tracking that starts with the pointer outside is
    // suspended at once, as the end of this test shows.
    w32::headless::MoveMouse(w32::headless::ScreenPoint(window_, 20, 20));
    SetMouseTracking(1, 0);
    EXPECT_EQ(CurrentPointers().TrackingMode, 1);
    EXPECT_EQ(GetCapture(), window_);
    Send(window_, WM_LBUTTONDOWN, 200, 140, MK_LBUTTON);
    // The release is outside the rectangle by 3 pixels and is still reported as a click, with x
    // brought back to 0.
    Send(window_, WM_LBUTTONUP, -3, 140);
    EXPECT_EQ(TakeWords().event, -10);
    EXPECT_EQ(CurrentPointers().PointerX, 0) << "clamped to the rectangle";
    // The pointer leaving suspends tracking; coming back resumes it.
    Send(window_, WM_MOUSEMOVE, -20, 30);
    EXPECT_EQ(CurrentPointers().TrackingMode, 2);
    EXPECT_EQ(GetCapture(), 0u);
    w32::headless::MoveMouse(w32::headless::ScreenPoint(window_, 20, 20));
    Send(window_, WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(CurrentPointers().TrackingMode, 1);
    EXPECT_EQ(GetCapture(), window_);

    // Outside when tracking starts: suspended at once.
    SetMouseTracking(0, 0);
    w32::headless::MoveMouse(w32::headless::ScreenPoint(window_, -50, -50));
    SetMouseTracking(1, 0);
    EXPECT_EQ(CurrentPointers().TrackingMode, 2);
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(MouseTracking, ASystemKeySuspendsTrackingAndTheFocusResumesIt) {
    w32::headless::MoveMouse(w32::headless::ScreenPoint(window_, 20, 20));
    SetMouseTracking(1, 0);
    ASSERT_EQ(CurrentPointers().TrackingMode, 1);
    // The capture is given up without ending the tracking: mode 2 remembers it, and the focus
    // coming back with the pointer still inside returns it to mode 1.
    SendMessageA(window_, WM_SYSKEYDOWN, VK_MENU, 0);
    EXPECT_EQ(CurrentPointers().TrackingMode, 2);
    EXPECT_EQ(GetCapture(), 0u);
    SendMessageA(window_, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(CurrentPointers().TrackingMode, 1);
    EXPECT_EQ(GetCapture(), window_);
}

TEST_F(MouseTracking, DraggingPastTheEdgeScrollsOneStepPerFiftyMilliseconds) {
    ByteView b = CurrentPointers().window.b;
    // Two columns more than are visible leave room for exactly two steps, origin 0 to 1 to 2.
    b.SetI16(wb::virtualColumns, b.I16(wb::visibleColumns) + 2);
    // The clock is set by hand, so that the 50 ms limit does not depend on how fast the test runs.
    w32::headless::SetNow(1000);
    w32::headless::MoveMouse(w32::headless::ScreenPoint(window_, 20, 20));
    SetMouseTracking(1, 0);
    Send(window_, WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    RECT client{};
    GetClientRect(window_, &client);
    const int beyond = client.right + 4;
    // The first move past the edge scrolls at once. The second comes at the same clock time and is
    // held back.
    Send(window_, WM_MOUSEMOVE, beyond, 20, MK_LBUTTON);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::originColumn), 1);
    Send(window_, WM_MOUSEMOVE, beyond, 20, MK_LBUTTON);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::originColumn), 1) << "within 50 ms: no step";
    w32::headless::Advance(60);
    Send(window_, WM_MOUSEMOVE, beyond, 20, MK_LBUTTON);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::originColumn), 2);
    // The interval has passed here too, so it is the last column and not the clock that stops the
    // scrolling.
    w32::headless::Advance(60);
    Send(window_, WM_MOUSEMOVE, beyond, 20, MK_LBUTTON);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::originColumn), 2) << "the last column: nothing scrolls";
    EXPECT_EQ(CurrentPointers().TrackingMode, 1) << "still tracking";
}

TEST_F(MouseTracking, HotSpotRaisesItsKeyOnlyForAReleaseInside) {
    const HWND spot = HotSpot(3, 5);
    // The press already asks for the enterable field 3, but the key 27 waits for a release inside
    // the hot spot.
    Send(spot, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), spot);
    EXPECT_EQ(TakeWords(), (Words{0, 3})) << "the enterable field is asked for";
    Send(spot, WM_MOUSEMOVE, -5, -5, MK_LBUTTON);
    Send(spot, WM_LBUTTONUP, -5, -5);
    EXPECT_EQ(TakeWords(), Words{}) << "released outside: nothing";
    EXPECT_EQ(GetCapture(), 0u);

    Send(spot, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(spot, WM_MOUSEMOVE, -5, -5, MK_LBUTTON);
    Send(spot, WM_MOUSEMOVE, 5, 5, MK_LBUTTON);
    // Discards the field asked for by the press, so that the next check sees the release alone.
    TakeWords();
    Send(spot, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(TakeWords(), (Words{27})) << "dragged back in and released";
    EXPECT_EQ(CurrentField().Id(), 1);
}

// A display-only button is not asked for as a field. Its release gives -8 with field 2 and key 27,
// and the release that ends a double click gives nothing more.
TEST_F(MouseTracking, HotSpotDoubleClickOnADisplayOnlyButton) {
    const HWND spot = HotSpot(2, 3);
    Send(spot, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(spot, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(TakeWords(), (Words{-8, 0, 2, 27}));
    Send(spot, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
    Send(spot, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(TakeWords(), Words{}) << "no double-click event for a display-only button";
}

TEST_F(MouseTracking, HoverHintAppearsAfterTheDelayBelowTheHotSpot) {
    SetActiveWindow(window_);
    const HWND spot = HotSpot(2, 3);
    EXPECT_EQ(GetHintDelay(), 500);
    Send(spot, WM_MOUSEMOVE, 5, 5);
    EXPECT_EQ(GetCapture(), spot) << "waiting for the timer";
    // The hint popup has the same window class as the hot spots, so it is told apart by not being
    // the spot itself and by being visible.
    auto popups = [&] {
        int n = 0;
        for (const auto& w : w32::headless::WindowTree())
            if (w.className == windowLayer.IconClass && w.hwnd != spot && w.visible) ++n;
        return n;
    };
    EXPECT_EQ(popups(), 0);
    // Moving the clock makes the timer due, and running until idle delivers it. Neither alone
    // would show the hint.
    w32::headless::Advance(500);
    w32::headless::RunUntilIdle();
    ASSERT_EQ(popups(), 1);
    HWND popup = 0;
    for (const auto& w : w32::headless::WindowTree())
        if (w.className == windowLayer.IconClass && w.hwnd != spot) popup = w.hwnd;
    RECT hint{}, below{};
    GetWindowRect(popup, &hint);
    GetWindowRect(spot, &below);
    EXPECT_EQ(hint.top, below.bottom) << "the upper half of the screen: below the hot spot";
    EXPECT_EQ(hint.left, below.left);
    Send(spot, WM_MOUSEMOVE, -5, -5);
    EXPECT_EQ(popups(), 0) << "leaving ends the hint";
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(MouseTracking, LongHintsWrapAndStayOnTheScreen) {
    // A hint several hundred pixels long, in a window near the screen's bottom right.
    const std::string hint = "Shows every line of the order with its amount, its tax, the customer it is for and the day it is due";
    Add(Field(4, 'i', 7, 1, 5).Number(fb::heightTenths, 10).Letter(fc::inputState, 'y').Header(26).Piece(7, hint));
    SetWindowPos(window_, 0, 900, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetActiveWindow(window_);
    const HWND spot = HotSpot(4, 7);
    HDC dc = GetDC(spot);
    // Measures the hint as a single line in the font assumed for hints, to work out the width to
    // expect. The old font is selected again before the context is released.
    HGDIOBJ before = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    SIZE whole{};
    GetTextExtentPoint32A(dc, hint.data(), static_cast<int>(hint.size()), &whole);
    SelectObject(dc, before);
    ReleaseDC(spot, dc);
    // The wrapping check needs a long text: above 400 pixels the divisor below is at least 3.
    ASSERT_GT(whole.cx, 400);
    Send(spot, WM_MOUSEMOVE, 5, 5);
    w32::headless::Advance(500);
    w32::headless::RunUntilIdle();
    HWND popup = 0;
    for (const auto& w : w32::headless::WindowTree())
        if (w.className == windowLayer.IconClass && w.hwnd != spot) popup = w.hwnd;
    ASSERT_NE(popup, 0u);
    RECT hintRect{}, spotRect{};
    GetWindowRect(popup, &hintRect);
    GetWindowRect(spot, &spotRect);
    // The width is divided by one more than the whole 200s in it, plus 20. A text of 650 pixels
    // gives 650 / 4 = 162 and then 182. The check below allows 3 pixels more.
    const int wrapped = static_cast<int>(whole.cx / (whole.cx / 200 + 1) + 20);
    EXPECT_LE(hintRect.right - hintRect.left, wrapped + 3) << "wrapped to a part of its width";
    EXPECT_GT(hintRect.bottom - hintRect.top, 20) << "on more than one line";
    // The window was moved near the bottom, so the popup's bottom edge meets the spot's top edge,
    // the reverse of the short hint's place.
    EXPECT_EQ(hintRect.bottom, spotRect.top) << "the lower half of the screen: above the hot spot";
    EXPECT_LE(hintRect.right, GetSystemMetrics(SM_CXSCREEN)) << "moved left to stay on the screen";
    EXPECT_LT(hintRect.left, spotRect.left);
}

TEST_F(MouseTracking, HotSpotsWithAnActiveColourShowTheApplicationsCursor) {
    Add(Field(5, 'i', 8, 1, 5).Number(fb::heightTenths, 10).Letter(fc::activeColour, 3).Number(fb::buttonKey, 27));
    const HWND spot = HotSpot(5, 8);
    // No cursor file beside the icon base name: the up arrow.
    ResetIconBaseName();
    // With a base name that has no cursor file beside it, the hot spot has to fall back to the
    // system's up arrow.
    SetIconBaseName(reinterpret_cast<const uint8_t*>("NOFILES "));
    Send(spot, WM_MOUSEMOVE, 5, 5, MK_LBUTTON);
    EXPECT_EQ(w32::headless::Cursor(), LoadCursorA(0, IDC_UPARROW));
    // A field without an active colour leaves the pointer as it is.
    SetCursor(LoadCursorA(0, IDC_ARROW));
    Send(HotSpot(3, 5), WM_MOUSEMOVE, 5, 5, MK_LBUTTON);
    EXPECT_EQ(w32::headless::Cursor(), LoadCursorA(0, IDC_ARROW));
    // The base name is shared state and is put back for later tests.
    ResetIconBaseName();
}

TEST_F(MouseTracking, HintDelayOfZeroIsOneMillisecond) {
    SetConfig("HIN", "0");
    EXPECT_EQ(GetHintDelay(), 1);
}

TEST_F(MouseTracking, SplitterReleaseReportsTheDragRectanglesCorner) {
    const HWND bar = CreateWindowExA(0, windowLayer.SplitterClass, "", WS_CHILD | WS_VISIBLE, 100, 0, 4, 160, window_,
                                     0, 0, nullptr);
    SetWindowLongPtrA(bar, GWLP_USERDATA, 1);
    // Kept so that the panel window can be made the target again at the end.
    const HWND panel = windowLayer.TargetWindow;
    windowLayer.TargetWindow = bar;  // the bar's own window is the current one
    Send(bar, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    // The pointer goes from x = 1 to 31, so the bar's left edge goes from 100 to 130. The 4 pixels
    // downwards are ignored and the top stays 0.
    Send(bar, WM_MOUSEMOVE, 31, 5, MK_LBUTTON);
    Send(bar, WM_LBUTTONUP, 31, 5);
    EXPECT_EQ(CurrentPointers().PendingEvent, -10);
    EXPECT_EQ(CurrentPointers().PointerX, 130) << "moved sideways by 30";
    EXPECT_EQ(CurrentPointers().PointerY, 0) << "a vertical bar keeps its top";
    EXPECT_EQ(GetCapture(), 0u);
    // One window at a time can be locked against updates, so this succeeds only if the drag has
    // given up its own lock. The test then has to undo its lock, or the next drag could not take
    // one.
    EXPECT_TRUE(LockWindowUpdate(window_)) << "the parent was unlocked";
    LockWindowUpdate(0);

    // A drag that loses the capture ends without an event and unlocks.
    TakeWords();
    Send(bar, WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    // Losing the capture is announced to the bar, which must end the drag there. Otherwise the
    // parent would stay locked and stop painting.
    ReleaseCapture();
    EXPECT_TRUE(LockWindowUpdate(window_));
    LockWindowUpdate(0);
    EXPECT_EQ(CurrentPointers().PendingEvent, 0);
    windowLayer.TargetWindow = panel;
}

TEST_F(MouseTracking, ANewWindowWithdrawsAWaitingOrShownHint) {
    struct Case {
        uint32_t wait;
        int stateBefore;
    } cases[] = {{0, 3}, {500, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateBefore);
        // The pass before left its newly opened window current, so the first window is selected
        // again before a hot spot is put on it.
        SelectWindowByNumber(1);
        LoadTargetWindow();
        SetActiveWindow(window_);
        const HWND spot = HotSpot(2, 3);
        Send(spot, WM_MOUSEMOVE, 5, 5);
        w32::headless::Advance(c.wait);
        w32::headless::RunUntilIdle();
        ASSERT_EQ(HintStateNow(), c.stateBefore);
        Open(c.wait ? "LATER" : "SOON");
        // Opening a window must end the hint in both states: state 0, no capture held by the spot,
        // and no popup left.
        EXPECT_EQ(HintStateNow(), 0);
        EXPECT_NE(GetCapture(), spot);
        for (const auto& w : w32::headless::WindowTree())
            EXPECT_FALSE(w.className == windowLayer.IconClass && w.hwnd != spot) << "no hint popup is left";
        // The spot shares its class with the popups. If it were left, the next pass would take it
        // for a hint, as it is not that pass's own spot.
        DestroyWindow(spot);
    }
}

TEST_F(MouseTracking, AWaitingHintDoesNotHoldACheckForKeyWait) {
    SetActiveWindow(window_);
    const HWND spot = HotSpot(2, 3);
    Send(spot, WM_MOUSEMOVE, 5, 5);
    ASSERT_EQ(GetCapture(), spot) << "the hint waits for its timer with the capture";
    Converse('y', 'k');
    // A conversation that just checks for a key has to return -1 at once when there is no event,
    // even though the waiting hint holds the capture.
    EXPECT_EQ(WaitForEvent(), -1);
}

TEST_F(MouseTracking, AMessageBoxReleasesAPressedHotSpot) {
    const HWND spot = HotSpot(3, 5);
    Send(spot, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    ASSERT_EQ(GetCapture(), spot);
    ASSERT_EQ(PressedHotSpot(), spot);
    TakeWords();
    // The answer is queued before the box opens, so that the box is closed without a user.
    w32::headless::QueueMessageBoxAnswer(IDOK);
    ShowMessageBox("Stock is low", "Orders");
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(PressedHotSpot(), 0u);
    // The box has already cleared the pressed hot spot, so this late release has no press to
    // complete and key 27 is not raised.
    Send(spot, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(TakeWords(), Words{}) << "the release after the box is no click";
}

}  // namespace
}  // namespace kiv::test
