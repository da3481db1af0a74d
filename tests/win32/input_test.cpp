// Input: the messages keys become (as TranslateMessage makes them), key state
// as of the message, mouse activation, clicks and double clicks, capture,
// the frame's hit areas, and the caret.
#include <sstream>

#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

namespace hl = w32::headless;

class Input : public Win32Test {
protected:
    // Makes the window that receives the keys and checks that showing it gave it the focus. The
    // function returns a value, so gtest's ASSERT macros cannot be used here and a failed check
    // lets the test go on.
    HWND Focused() {
        HWND w = Make("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
        EXPECT_EQ(GetFocus(), w);
        return w;
    }
};

// Turns a message and its wParam into text, so that a failed comparison shows readable names
// instead of numbers.
std::string KeyLine(UINT m, WPARAM wp) {
    std::ostringstream s;
    s << MessageName(m) << " " << wp;
    return s.str();
}

TEST_F(Input, KeysBecomeTheMessagesTranslateMessageMakes) {
    struct Case {
        const char* what;
        int vk;
        unsigned mods;
        std::vector<std::pair<UINT, WPARAM>> expected;
    };
    const UINT D = WM_KEYDOWN, U = WM_KEYUP, C = WM_CHAR, SD = WM_SYSKEYDOWN, SU = WM_SYSKEYUP,
               SC = WM_SYSCHAR;
    // Ctrl with a letter gives the letter's control code, so 'C' (67) becomes 3. Ctrl+Enter gives
    // 10 where Enter alone gives 13, and Ctrl+Tab gives no character. With Alt the messages are
    // the system ones, but after another key the release of Alt arrives as a plain WM_KEYUP; only
    // Alt pressed by itself ends in WM_SYSKEYUP. Ctrl and Alt together give plain key messages and
    // no character. Modifiers are released in the reverse order of pressing.
    const Case cases[] = {
        {"a", 'A', 0, {{D, 'A'}, {C, 'a'}, {U, 'A'}}},
        {"Shift+A", 'A', hl::kShift, {{D, VK_SHIFT}, {D, 'A'}, {C, 'A'}, {U, 'A'}, {U, VK_SHIFT}}},
        {"Ctrl+C", 'C', hl::kCtrl, {{D, VK_CONTROL}, {D, 'C'}, {C, 3}, {U, 'C'}, {U, VK_CONTROL}}},
        {"Ctrl+V", 'V', hl::kCtrl, {{D, VK_CONTROL}, {D, 'V'}, {C, 22}, {U, 'V'}, {U, VK_CONTROL}}},
        {"Ctrl+X", 'X', hl::kCtrl, {{D, VK_CONTROL}, {D, 'X'}, {C, 24}, {U, 'X'}, {U, VK_CONTROL}}},
        {"Ctrl+Shift+Z", 'Z', hl::kCtrl | hl::kShift,
         {{D, VK_CONTROL}, {D, VK_SHIFT}, {D, 'Z'}, {C, 26}, {U, 'Z'}, {U, VK_SHIFT}, {U, VK_CONTROL}}},
        {"Tab", VK_TAB, 0, {{D, VK_TAB}, {C, 9}, {U, VK_TAB}}},
        {"Shift+Tab", VK_TAB, hl::kShift, {{D, VK_SHIFT}, {D, VK_TAB}, {C, 9}, {U, VK_TAB}, {U, VK_SHIFT}}},
        {"Ctrl+Tab", VK_TAB, hl::kCtrl, {{D, VK_CONTROL}, {D, VK_TAB}, {U, VK_TAB}, {U, VK_CONTROL}}},
        {"Alt+A", 'A', hl::kAlt, {{SD, VK_MENU}, {SD, 'A'}, {SC, 'a'}, {SU, 'A'}, {U, VK_MENU}}},
        {"Alt+1", '1', hl::kAlt, {{SD, VK_MENU}, {SD, '1'}, {SC, '1'}, {SU, '1'}, {U, VK_MENU}}},
        {"Ctrl+Alt+A", 'A', hl::kCtrl | hl::kAlt,
         {{D, VK_CONTROL}, {D, VK_MENU}, {D, 'A'}, {U, 'A'}, {U, VK_MENU}, {U, VK_CONTROL}}},
        {"Alt alone", VK_MENU, 0, {{SD, VK_MENU}, {SU, VK_MENU}}},
        {"F10", VK_F10, 0, {{SD, VK_F10}, {SU, VK_F10}}},
        {"Shift+1", '1', hl::kShift, {{D, VK_SHIFT}, {D, '1'}, {C, '!'}, {U, '1'}, {U, VK_SHIFT}}},
        {"Enter", VK_RETURN, 0, {{D, VK_RETURN}, {C, 13}, {U, VK_RETURN}}},
        {"Ctrl+Enter", VK_RETURN, hl::kCtrl, {{D, VK_CONTROL}, {D, VK_RETURN}, {C, 10}, {U, VK_RETURN}, {U, VK_CONTROL}}},
        {"Esc", VK_ESCAPE, 0, {{D, VK_ESCAPE}, {C, 27}, {U, VK_ESCAPE}}},
        {"Backspace", VK_BACK, 0, {{D, VK_BACK}, {C, 8}, {U, VK_BACK}}},
        {"F1", VK_F1, 0, {{D, VK_F1}, {U, VK_F1}}},
        {"Delete", VK_DELETE, 0, {{D, VK_DELETE}, {U, VK_DELETE}}},
        {"keypad .", VK_DECIMAL, 0, {{D, VK_DECIMAL}, {C, '.'}, {U, VK_DECIMAL}}},
        {"Ctrl+[", VK_OEM_4, hl::kCtrl, {{D, VK_CONTROL}, {D, VK_OEM_4}, {C, 27}, {U, VK_OEM_4}, {U, VK_CONTROL}}},
    };
    // The focus matters here: without it, even plain keys would arrive as system keys, as a later
    // test shows.
    Focused();
    for (const Case& c : cases) {
        // The key press only queues input. The messages are made and delivered in RunUntilIdle, so
        // starting the trace after this line loses nothing.
        hl::PressKey(c.vk, c.mods);
        hl::StartMessageTrace();
        hl::RunUntilIdle();
        std::vector<std::string> got, want;
        // Keeps the posted messages between WM_KEYDOWN and WM_SYSCHAR, a range that holds the
        // plain and the system key and character messages. Sent messages and unrelated ones, such
        // as those for painting, drop out.
        for (const auto& t : hl::StopMessageTrace())
            if (t.posted && t.message >= WM_KEYDOWN && t.message <= WM_SYSCHAR)
                got.push_back(KeyLine(t.message, t.wParam));
        for (auto [m, wp] : c.expected) want.push_back(KeyLine(m, wp));
        EXPECT_EQ(Joined(got), Joined(want)) << c.what;
    }
}

TEST_F(Input, KeyDataCarriesScanCodeAndFlags) {
    struct Case {
        int vk;
        unsigned mods;
        UINT message;
        DWORD lParam;
    };
    // The low word is the repeat count, bits 16 to 23 are the scan code, bit 24 marks an extended
    // key, bit 29 says Alt is down, and bits 30 and 31 are set on release. So 0xC01E0001 is one
    // release of scan code 0x1E. Delete and the keypad's point share scan code 0x53 and differ
    // only in bit 24.
    const Case cases[] = {
        {'A', 0, WM_KEYDOWN, 0x001E0001},
        {'A', 0, WM_KEYUP, 0xC01E0001},
        {VK_DELETE, 0, WM_KEYDOWN, 0x01530001},  // extended key
        {VK_DECIMAL, 0, WM_KEYDOWN, 0x00530001}, // the keypad's own key
        {VK_DECIMAL, 0, WM_CHAR, 0x00530001},
        {'A', hl::kAlt, WM_SYSKEYDOWN, 0x201E0001},
        {VK_OEM_MINUS, 0, WM_KEYDOWN, 0x000C0001},
        {VK_OEM_PLUS, 0, WM_KEYDOWN, 0x000D0001},
    };
    Focused();
    for (const Case& c : cases) {
        hl::PressKey(c.vk, c.mods);
        hl::StartMessageTrace();
        hl::RunUntilIdle();
        // Without this flag a case whose message never came would pass unnoticed, since the
        // comparison in the loop would not run.
        bool found = false;
        // A key message carries the key code in wParam, but WM_CHAR carries the character. The '.'
        // fits the single WM_CHAR case in the table; another one needs its own expected character.
        // Matching wParam also skips the messages of the Alt key itself.
        for (const auto& t : hl::StopMessageTrace())
            if (t.message == c.message && static_cast<int>(t.wParam) == (c.message == WM_CHAR ? '.' : c.vk)) {
                EXPECT_EQ(static_cast<DWORD>(t.lParam), c.lParam) << MessageName(c.message) << " " << c.vk;
                found = true;
            }
        EXPECT_TRUE(found) << MessageName(c.message) << " " << c.vk;
    }
}

TEST_F(Input, KeyStateIsAsOfTheMessageBeingHandled) {
    Focused();
    SHORT shiftDuring = 0, physicalDuring = 0;
    Handlers()[WM_KEYDOWN] = [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        // The Shift key sends its own WM_KEYDOWN first, so the states are taken only when the 'A'
        // is handled.
        if (wp == 'A') {
            // GetKeyState follows the messages taken from the queue, while GetAsyncKeyState
            // follows the keyboard itself. A key that is down sets the top bit, which makes the
            // SHORT negative.
            shiftDuring = GetKeyState(VK_SHIFT);
            physicalDuring = GetAsyncKeyState(VK_SHIFT);
        }
        return 0;
    };
    // All typed before the program reads any of it.
    hl::PressKey('A', hl::kShift);
    // Shift has been pressed and released, but none of its messages has been handled yet, so the
    // program still sees it as up.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    hl::RunUntilIdle();
    EXPECT_LT(shiftDuring, 0);       // down as of the 'A'
    EXPECT_EQ(physicalDuring, 0);    // long since let go on the keyboard
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // Caps Lock toggles the low bit and the case of letters.
    hl::PressKey(VK_CAPITAL);
    hl::RunUntilIdle();
    // The low bit is the toggle state and stays set after the key is released, unlike the top bit.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    std::vector<WPARAM> chars;
    Handlers()[WM_CHAR] = [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        chars.push_back(wp);
        return 0;
    };
    hl::PressKey('Q');
    hl::PressKey('Q', hl::kShift);
    hl::RunUntilIdle();
    // With Caps Lock on, the plain key gives the capital and Shift turns it back into the small
    // letter.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'Q', 'q'}));
}

TEST_F(Input, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys) {
    Focused();
    Handlers()[WM_SETFOCUS] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    // Takes the focus away but leaves W the active window, which is where the keys then go.
    SetFocus(0);
    hl::PressKey('B');
    hl::StartMessageTrace();
    hl::RunUntilIdle();
    // The last argument lists the kinds of message to compare. It includes the plain key messages,
    // so that one of them turning up would count as a difference.
    ExpectSequence(hl::StopMessageTrace(), {{"W", WM_SYSKEYDOWN}, {"W", WM_SYSCHAR}, {"W", WM_SYSKEYUP}},
                   {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR});
}

TEST_F(Input, AClickActivatesBeforeTheButtonMessage) {
    HWND front = Make("Front", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100);
    HWND back = Make("Back", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND child = Make("Child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, back, 1);
    // Back was created last and would already be active, so Front is activated to give the click
    // something to change.
    SetActiveWindow(front);
    hl::Click(hl::Button::Left, hl::ScreenPoint(child, 5, 5));
    hl::StartMessageTrace();
    hl::RunUntilIdle();
    auto trace = hl::StopMessageTrace();
    // Child is asked first, and default handling passes WM_MOUSEACTIVATE and WM_SETCURSOR on to
    // its parent, which is why Back follows each time. Front hears that it loses the activation
    // before Back hears that it gains it, and only then does the button message reach Child. The
    // release asks for the cursor again, but not for activation.
    ExpectSequence(trace, {{"Child", WM_MOUSEACTIVATE},
                           {"Back", WM_MOUSEACTIVATE},
                           {"Front", WM_ACTIVATE},
                           {"Back", WM_ACTIVATE},
                           {"Child", WM_SETCURSOR},
                           {"Back", WM_SETCURSOR},
                           {"Child", WM_LBUTTONDOWN},
                           {"Child", WM_SETCURSOR},
                           {"Back", WM_SETCURSOR},
                           {"Child", WM_LBUTTONUP}},
                   {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(GetActiveWindow(), back);
    // The activation names the top-level window, the hit and the mouse message.
    auto first = std::find_if(trace.begin(), trace.end(),
                              [](const auto& t) { return t.message == WM_MOUSEACTIVATE; });
    ASSERT_NE(first, trace.end());
    EXPECT_EQ(static_cast<HWND>(first->wParam), back);
    EXPECT_EQ(static_cast<LPARAM>(first->lParam), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // In the active window a click into a child still asks the child; one on
    // the window itself does not.
    hl::Click(hl::Button::Left, hl::ScreenPoint(back, 200, 150));
    hl::StartMessageTrace();
    hl::RunUntilIdle();
    // WM_MOUSEACTIVATE is among the compared messages but not expected, so this checks that Back,
    // being active already, is not asked.
    ExpectSequence(hl::StopMessageTrace(), {{"Back", WM_LBUTTONDOWN}, {"Back", WM_LBUTTONUP}},
                   {WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    hl::Click(hl::Button::Left, hl::ScreenPoint(child, 5, 5));
    hl::StartMessageTrace();
    hl::RunUntilIdle();
    ExpectSequence(hl::StopMessageTrace(),
                   {{"Child", WM_MOUSEACTIVATE}, {"Back", WM_MOUSEACTIVATE}, {"Child", WM_LBUTTONDOWN}, {"Child", WM_LBUTTONUP}},
                   {WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
}

TEST_F(Input, NoActivateAndEatSuppressesTheClick) {
    HWND front = Make("Front", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100);
    HWND back = Make("Back", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    SetActiveWindow(front);
    // This answer refuses the activation and throws away the button press as well.
    Handlers()[WM_MOUSEACTIVATE] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATEANDEAT; };
    hl::Click(hl::Button::Left, hl::ScreenPoint(back, 5, 5));
    hl::StartMessageTrace();
    hl::RunUntilIdle();
    // Only the press is swallowed; the release still reaches Back. WM_ACTIVATE and WM_LBUTTONDOWN
    // are compared but not expected, so their absence is tested.
    ExpectSequence(hl::StopMessageTrace(), {{"Back", WM_MOUSEACTIVATE}, {"Back", WM_LBUTTONUP}},
                   {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(GetActiveWindow(), front);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
    struct Case {
        const char* cls;
        uint32_t gap;  // ms between the clicks
        std::vector<UINT> expected;
    };
    // For a class that asks for double clicks, the second press arrives as WM_LBUTTONDBLCLK in
    // place of WM_LBUTTONDOWN, not in addition to it. The other class gets two plain clicks at the
    // same 100 ms gap, and at 600 ms the second click comes too late to count.
    const Case cases[] = {
        {kDoubleClickClass, 100, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {kClass, 100, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {kDoubleClickClass, 600, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, c.cls);
        // Both clicks use the same point, because a double click also requires the two presses to
        // be close together on the screen.
        POINT p = hl::ScreenPoint(w, 10, 10);
        hl::StartMessageTrace();
        hl::Click(hl::Button::Left, p);
        hl::RunUntilIdle();
        // Moves the simulated clock instead of sleeping, so the gap is exact and the test does not
        // have to wait for it.
        hl::Advance(c.gap);
        hl::Click(hl::Button::Left, p);
        hl::RunUntilIdle();
        std::vector<UINT> got;
        for (const auto& t : hl::StopMessageTrace())
            if (t.posted && t.message >= WM_LBUTTONDOWN && t.message <= WM_LBUTTONDBLCLK) got.push_back(t.message);
        EXPECT_EQ(got, c.expected) << c.cls << " " << c.gap;
        DestroyWindow(w);
        // Puts enough time between the cases that the first click of the next one cannot pair with
        // the last click of this one.
        hl::Advance(1000);
    }
}

TEST_F(Input, MouseMessagesCarryClientPointsAndKeys) {
    Make("W", WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100, 200, 200);
    LPARAM where = 0;
    WPARAM keys = 0;
    Handlers()[WM_LBUTTONDOWN] = [&](HWND, UINT, WPARAM wp, LPARAM lp) -> LRESULT {
        where = lp;
        keys = wp;
        return 0;
    };
    // Held down and not released before the click, so that the button message reports it in
    // wParam.
    hl::KeyDown(VK_CONTROL);
    hl::ButtonDown(hl::Button::Left, POINT{111, 122});
    hl::RunUntilIdle();
    // The window starts at 100 and its border takes one more pixel: 111 - 100 - 1 is 10, and 122 -
    // 100 - 1 is 21.
    EXPECT_EQ(where, MAKELPARAM(10, 21));
    // The button's own flag is already set in its press message.
    EXPECT_EQ(keys, MK_LBUTTON | MK_CONTROL);
    // The class cursor was set on the way.
    EXPECT_EQ(hl::Cursor(), LoadCursorA(0, IDC_ARROW));
}

TEST_F(Input, CaptureTakesTheMouseWhereverItIs) {
    HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    LPARAM at = 0;
    HWND to = 0;
    Handlers()[WM_MOUSEMOVE] = [&](HWND h, UINT, WPARAM, LPARAM lp) -> LRESULT {
        to = h;
        at = lp;
        return 0;
    };
    SetCapture(a);
    // The point lies over B, at (210,10) on the screen, and outside A.
    hl::MoveMouse(hl::ScreenPoint(b, 10, 10));
    hl::RunUntilIdle();
    EXPECT_EQ(to, a);
    // The point is still given in the client coordinates of the window with the capture. A starts
    // at (0,0) without a border, so they equal the screen's, and 210 lies beyond A's width of 100.
    EXPECT_EQ(at, MAKELPARAM(210, 10));
    HWND lost = 0;
    Handlers()[WM_CAPTURECHANGED] = [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        lost = h;
        return 0;
    };
    ReleaseCapture();
    // There is no RunUntilIdle in between: WM_CAPTURECHANGED is sent during ReleaseCapture, not
    // posted.
    EXPECT_EQ(lost, a);
    EXPECT_EQ(GetCapture(), 0u);
    hl::MoveMouse(hl::ScreenPoint(b, 20, 10));
    hl::RunUntilIdle();
    // Until now this variable held A, so the change shows that the mouse goes to the window under
    // it again.
    EXPECT_EQ(to, b);
}

TEST_F(Input, DisabledChildrenLeaveTheClickToTheirParent) {
    HWND p = Make("P", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 50, 50, p, 1);
    // The point is (15,15) in P. The hit test passes over a disabled child, so P gets both
    // messages as if the child were not there.
    hl::Click(hl::Button::Left, hl::ScreenPoint(c, 5, 5));
    hl::StartMessageTrace();
    hl::RunUntilIdle();
    ExpectSequence(hl::StopMessageTrace(), {{"P", WM_LBUTTONDOWN}, {"P", WM_LBUTTONUP}},
                   {WM_LBUTTONDOWN, WM_LBUTTONUP});
}

TEST_F(Input, FrameAreasAnswerTheirHitCodes) {
    HWND w = Make("W", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100, 100, 300, 200);
    // WM_NCHITTEST takes screen coordinates, so the window's corner is added to each point in the
    // table: (150,60) is sent as (250,160).
    RECT r;
    GetWindowRect(w, &r);
    struct Case {
        int x, y;  // window coordinates
        int hit;
    };
    // The points go from the middle of the window out to its edges and corners. The close box is
    // tested at x = 286, the same point that is clicked below. The last point lies just outside
    // the window and so belongs to no area.
    const Case cases[] = {
        {150, 60, HTCLIENT},   {150, 10, HTCAPTION},  {1, 100, HTLEFT},      {298, 100, HTRIGHT},
        {150, 198, HTBOTTOM},  {1, 1, HTTOPLEFT},     {297, 197, HTBOTTOMRIGHT},
        {300 - 4 - 2 - 8, 12, HTCLOSE}, {288, 60, HTVSCROLL}, {8, 12, HTSYSMENU},
        {-1, -1, HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + c.x, r.top + c.y)), c.hit)
            << c.x << "," << c.y;
    // A click on the close box closes the window.
    hl::Click(hl::Button::Left, POINT{r.left + 300 - 4 - 2 - 8, r.top + 12});
    hl::RunUntilIdle();
    // No handler is installed for WM_CLOSE, so default handling destroys the window. A program
    // that handles the message itself could keep it open.
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Input, TheCaretBelongsToOneWindow) {
    HWND a = Make("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    // A bitmap handle of 0 asks for a solid caret, here 8 wide and 2 high.
    ASSERT_TRUE(CreateCaret(a, 0, 8, 2));
    EXPECT_FALSE(hl::Caret().visible);  // a new caret is hidden
    EXPECT_TRUE(ShowCaret(a));
    EXPECT_TRUE(hl::Caret().visible);
    EXPECT_FALSE(ShowCaret(b));  // not its caret
    // Two hides need two shows: after the first ShowCaret the caret is still hidden, and the
    // second brings it back.
    HideCaret(a);
    HideCaret(a);
    ShowCaret(a);
    EXPECT_FALSE(hl::Caret().visible);  // hides count
    ShowCaret(a);
    SetCaretPos(12, 34);
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
    auto c = hl::Caret();
    EXPECT_EQ(c.owner, a);
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.height, 2);
    // The caret shows in images, inverted.
    hl::RunUntilIdle();
    hl::Image img = hl::CaptureClient(a);
    // The caret covers rows 34 and 35 from x = 12, and inverting the white background there gives
    // black. Row 36 is the first one below it and stays white, which also checks the height.
    EXPECT_EQ(img.At(12, 34), 0x000000u);
    EXPECT_EQ(img.At(12, 36), 0xFFFFFFu);
    DestroyWindow(a);
    // Destroying the owner takes the caret with it, so the DestroyCaret that follows finds nothing
    // to destroy and returns false.
    EXPECT_EQ(hl::Caret().owner, 0u);
    EXPECT_FALSE(DestroyCaret());
}

}  // namespace
}  // namespace w32test
