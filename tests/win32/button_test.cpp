// The "BUTTON" and "STATIC" classes: clicks by mouse and space, the click a
// radio button sends when it takes the focus, check states, styles set
// later, and pixels in the normal, focused, pressed and disabled states.
#include "tests/win32/controls_test_support.h"

namespace {

using namespace w32test;

// Exercises button and static controls through simulated input and direct messages, then checks
// what a program can observe: the notifications sent to the parent, the check or pushed state, and
// the pixels drawn. A test makes its control on the fixture's panel, plays steps against it and
// compares the joined events, or sends a message and reads the state back. Painting waits in the
// message queue, so a test that changes a control and looks for its new appearance runs the queue
// until idle first.
class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, ClicksAndFocusSendTheNotificationsInOrder) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<Input> steps;
        // Notifications expected in exactly this order; an empty list demands that none arrive.
        std::vector<std::string> events;
        LRESULT check;  // BM_GETCHECK afterwards
    };
    // Each case starts from a new, unchecked button. For the three-state one, the first click
    // takes the check from 0 to 1 and the second from 1 to BST_INDETERMINATE, which is 2.
    const Case cases[] = {
        {"a mouse click on a push button", BS_PUSHBUTTON, {ClickAt(5, 5)}, {"button BN_CLICKED"}, BST_UNCHECKED},
        {"space on a push button", BS_PUSHBUTTON, {Focused(), Pressed(VK_SPACE)}, {"button BN_CLICKED"}, BST_UNCHECKED},
        {"BM_CLICK", BS_DEFPUSHBUTTON, {Sent(BM_CLICK)}, {"button BN_CLICKED"}, BST_UNCHECKED},
        {"a plain check box leaves its check to the program", BS_CHECKBOX, {ClickAt(5, 5)}, {"button BN_CLICKED"}, BST_UNCHECKED},
        {"an automatic check box checks itself", BS_AUTOCHECKBOX, {ClickAt(5, 5)}, {"button BN_CLICKED"}, BST_CHECKED},
        {"and unchecks on the second click", BS_AUTOCHECKBOX, {ClickAt(5, 5), ClickAt(5, 5)},
         {"button BN_CLICKED", "button BN_CLICKED"}, BST_UNCHECKED},
        {"three states go round", BS_AUTO3STATE, {ClickAt(5, 5), ClickAt(5, 5)},
         {"button BN_CLICKED", "button BN_CLICKED"}, BST_INDETERMINATE},
        // The system clicks a radio button that takes the focus unchecked...
        {"a radio button given the focus", BS_RADIOBUTTON, {Focused()}, {"button BN_CLICKED"}, BST_UNCHECKED},
        // ...but a mouse click makes one click, from the release.
        {"a radio button clicked", BS_RADIOBUTTON, {ClickAt(5, 5)}, {"button BN_CLICKED"}, BST_UNCHECKED},
        {"a checked radio button given the focus", BS_RADIOBUTTON, {Sent(BM_SETCHECK, BST_CHECKED), Focused()}, {},
         BST_CHECKED},
        {"BS_NOTIFY tells the focus", BS_PUSHBUTTON | BS_NOTIFY, {Focused(), ClickAt(5, 5)},
         {"button BN_SETFOCUS", "button BN_CLICKED"}, BST_UNCHECKED},
        {"a group box takes no click", BS_GROUPBOX, {ClickAt(5, 5)}, {}, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND button = Control("button", "BUTTON", c.style, 10, 10, 120, 30, 7, "Go");
        std::vector<std::string> events = Play(button, c.steps);
        std::vector<std::string> notes;
        // Paint entries are dropped because the number of repaints is not what the table is about.
        for (const std::string& e : events)
            if (e.find("WM_PAINT") == std::string::npos) notes.push_back(e);
        EXPECT_EQ(Joined(notes), Joined(c.events));
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.check);
        DestroyWindow(button);
        // Puts the focus back on the panel, so that a case that depends on gaining the focus, such
        // as the unchecked radio button, really sees it arrive.
        SetFocus(panel_);
    }
}

TEST_F(ButtonTest, ReleasingOutsideIsNoClick) {
    HWND button = Control("button", "BUTTON", BS_PUSHBUTTON, 10, 10, 120, 30, 7, "Go");
    headless::StartMessageTrace();
    // The press captures the mouse. That is why the later move and release at x 300, well outside
    // the 120-pixel button, still reach it.
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(button, 5, 5));
    headless::RunUntilIdle();
    // While the mouse is held inside, the button must show as pushed; otherwise the cleared bit
    // after the release would prove nothing.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, static_cast<LRESULT>(BST_PUSHED));
    headless::MoveMouse(headless::ScreenPoint(button, 300, 5));
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(button, 300, 5));
    headless::RunUntilIdle();
    std::vector<std::string> events = Events(headless::StopMessageTrace());
    for (const std::string& e : events) EXPECT_EQ(e.find("BN_CLICKED"), std::string::npos);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // The capture must end with the release even though no click came of it, or later mouse input
    // would keep going to this button.
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheRestOfTheirGroup) {
    // Groups run in z-order, from a WS_GROUP window to the next; the newest
    // window is on top, so this makes the groups {a, b} and {c}.
    HWND c = Control("c", "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 20, 3, "C");
    // Made after c and before a, b lies between them in z-order. Without WS_GROUP it belongs to
    // the group that a starts.
    HWND b = Control("b", "BUTTON", BS_AUTORADIOBUTTON, 10, 40, 100, 20, 2, "B");
    HWND a = Control("a", "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1, "A");
    // BM_SETCHECK changes only the button it is sent to, so a and c both start checked. The click
    // on b then has one button to uncheck and one to leave alone.
    SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(c, BM_SETCHECK, BST_CHECKED, 0);
    Play(b, {ClickAt(5, 5)});
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
}

TEST_F(ButtonTest, SetStyleMakesADefaultButton) {
    HWND button = Control("button", "BUTTON", BS_PUSHBUTTON, 10, 10, 120, 30, 7, "Go");
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    // The point (60, 0) is halfway along the top row of the 120-pixel button, where a default
    // button has its frame and a plain one its raised edge.
    EXPECT_NE(headless::ClientPixel(button, 60, 0), frame);
    // TRUE asks for a redraw along with the new style, which gives the next run of the queue
    // something to paint.
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    headless::RunUntilIdle();
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(headless::ClientPixel(button, 60, 0), frame);
    // A dialog finds its default button by this code, so the answer has to follow the style set
    // later and not the one at creation.
    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
}

// Probe points of a push button and a check box in each state.
TEST_F(ButtonTest, PixelsInEachState) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   shadow = GetSysColor(COLOR_BTNSHADOW), text = GetSysColor(COLOR_BTNTEXT),
                   grey = GetSysColor(COLOR_GRAYTEXT), window = GetSysColor(COLOR_WINDOW);
    HWND button = Control("button", "BUTTON", BS_PUSHBUTTON, 10, 10, 120, 30, 7, "Go");
    RECT inside{3, 3, 117, 27};  // within the edges, whose dark side is black too
    // Normal: a raised edge (light top left), the face, dark ink.
    EXPECT_EQ(headless::ClientPixel(button, 0, 0), light);
    // Far enough left of the centred caption to hit bare face.
    EXPECT_EQ(headless::ClientPixel(button, 10, 15), face);
    EXPECT_GT(CountColour(button, inside, text), 10);
    // Pressed: the top left turns to shadow.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ClientPixel(button, 0, 0), shadow);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    // Focused: the dotted focus rectangle inside the edges.
    int before = CountColour(button, RECT{3, 3, 117, 4}, face);
    SetFocus(button);
    headless::RunUntilIdle();
    EXPECT_LT(CountColour(button, RECT{3, 3, 117, 4}, face), before);
    // Disabled: grey ink only.
    SetFocus(panel_);
    EnableWindow(button, FALSE);
    headless::RunUntilIdle();
    // No pixel may keep the normal text colour, which shows that the caption was redrawn in grey
    // and not drawn over.
    EXPECT_EQ(CountColour(button, inside, text), 0);
    EXPECT_GT(CountColour(button, inside, grey), 5);

    HWND check = Control("check", "BUTTON", BS_CHECKBOX, 10, 50, 120, 20, 8, "Yes");
    // Seven by seven, so 49 pixels in all: over 20 must be window colour when unchecked, and more
    // than 5 must turn to ink once checked.
    RECT box{3, 6, 10, 13};  // the middle of the 13-pixel box
    EXPECT_EQ(CountColour(check, box, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(CountColour(check, box, window), 20);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    headless::RunUntilIdle();
    EXPECT_GT(CountColour(check, box, GetSysColor(COLOR_WINDOWTEXT)), 5);
}

// An owner-drawn button leaves its drawing to the parent, with its state.
TEST_F(ButtonTest, AnOwnerDrawnButtonAsksTheParentToDraw) {
    std::vector<UINT> states;
    // Stands in for the parent's drawing code: it fills the item black and notes the state of each
    // request, so states lists the draws in order.
    Handlers()[WM_DRAWITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(d->CtlType, ODT_BUTTON);
        EXPECT_EQ(d->CtlID, 7u);
        FillRect(d->hDC, &d->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        states.push_back(d->itemState);
        return TRUE;
    };
    HWND button = Control("button", "BUTTON", BS_OWNERDRAW, 10, 10, 60, 20, 7, "Own");
    // The black can only come from the handler above, so this shows that the parent's drawing
    // reached the button.
    EXPECT_EQ(headless::ClientPixel(button, 30, 10), RGB(0, 0, 0));
    // Each change is followed by its own run of the queue; made together, they could merge into
    // one paint and leave fewer states to check.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    headless::RunUntilIdle();
    SetFocus(button);
    headless::RunUntilIdle();
    EnableWindow(button, FALSE);
    headless::RunUntilIdle();
    // Normal, selected, focused and disabled make four draws at least. More are allowed, which is
    // why the disabled state is looked for in the last one. The assertion also guards the indexing
    // below.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[0], 0u);
    EXPECT_EQ(states[1], static_cast<UINT>(ODS_SELECTED));
    // Masked, because the button is still held in its pushed state and other bits may be set
    // beside the focus.
    EXPECT_EQ(states[2] & ODS_FOCUS, static_cast<UINT>(ODS_FOCUS));
    EXPECT_EQ(states.back() & ODS_DISABLED, static_cast<UINT>(ODS_DISABLED));
    EXPECT_EQ(Joined(Play(button, {Sent(BM_CLICK)})), "");  // disabled: no click
}

class StaticTest : public ControlTest {};

TEST_F(StaticTest, TextIsDrawnWhereItsStyleSays) {
    struct Case {
        const char* name;
        DWORD style;
        RECT inked;  // where ink must be
        RECT clear;  // where none may be
    };
    // The label is 200 pixels wide. Centred text, for example, must leave ink between x 80 and 119
    // and none between x 0 and 39.
    const Case cases[] = {
        {"left", SS_LEFT, RECT{0, 0, 40, 20}, RECT{120, 0, 200, 20}},
        {"centred", SS_CENTER, RECT{80, 0, 120, 20}, RECT{0, 0, 40, 20}},
        {"right", SS_RIGHT, RECT{160, 0, 200, 20}, RECT{0, 0, 40, 20}},
    };
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND label = Control("label", "STATIC", c.style, 10, 10, 200, 20, 0, "Label");
        EXPECT_GT(CountColour(label, c.inked, ink), 5);
        EXPECT_EQ(CountColour(label, c.clear, ink), 0);
        SetWindowTextA(label, "");
        headless::RunUntilIdle();
        // The whole client area is counted, so letters left over from the old text would fail
        // here.
        EXPECT_EQ(CountColour(label, ClientOf(label), ink), 0);
        DestroyWindow(label);
    }
}

TEST_F(StaticTest, AnIconStaticDrawsItsIcon) {
    HWND icon = Control("icon", "STATIC", SS_ICON, 10, 10, 40, 40, 3);
    RECT r = ClientOf(icon);
    COLORREF back = headless::ClientPixel(icon, 0, 0);
    // The corner pixel gives the background colour; if its count equals the area, the control is
    // blank.
    EXPECT_EQ(CountColour(icon, r, back), (r.right - r.left) * (r.bottom - r.top));  // nothing yet
    HICON shape = LoadIconA(0, IDI_APPLICATION);
    ASSERT_NE(shape, 0u);
    // The message answers with the icon held before, and there was none.
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, shape, 0), 0);
    headless::RunUntilIdle();
    EXPECT_EQ(static_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), shape);
    // More than 20 pixels must differ from the background, which asks for a visible shape without
    // fixing its look.
    EXPECT_LT(CountColour(icon, r, back), (r.right - r.left) * (r.bottom - r.top) - 20);
}

TEST_F(StaticTest, NotifyStyleTellsClicks) {
    HWND quiet = Control("quiet", "STATIC", SS_LEFT, 10, 10, 100, 20, 1, "a");
    HWND loud = Control("loud", "STATIC", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 2, "b");
    EXPECT_EQ(Joined(Play(quiet, {ClickAt(5, 5)})), "");
    EXPECT_EQ(Joined(Play(loud, {ClickAt(5, 5)})), Joined({"loud STN_CLICKED"}));
    // Even a static control that reports its clicks must not take the focus from them.
    EXPECT_NE(GetFocus(), loud);
}

}  // namespace
