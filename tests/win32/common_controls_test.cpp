// The common controls: the tab control (selection by click and keys with
// TCN_SELCHANGING and TCN_SELCHANGE, items, the display area), the status
// bar (placement, parts, texts, size grip) and the up-down control (steps
// with UDN_DELTAPOS and the scroll codes, the buddy's number, the arrow keys).
#include "tests/win32/controls_test_support.h"

namespace {

using namespace w32test;

// NMHDR::code is unsigned, but the panel's WM_NOTIFY handler prints it cast to int. Signed
// constants therefore give the same text as the recorded lines, such as "tab WM_NOTIFY -551".
constexpr int kSelChanging = -552, kSelChange = -551, kDeltaPos = -722;

class TabTest : public ControlTest {
protected:
    // Makes a tab control with three tabs whose item data is the first letter of the text: 'O',
    // 'T' and 'T'. InitCommonControls comes first because it registers the window class that
    // Control then asks for. Inserting at the current item count keeps the tabs in list order.
    HWND Tabs(DWORD style = 0, int width = 300) {
        InitCommonControls();
        HWND tab = Control("tab", WC_TABCONTROLA, style, 10, 10, width, 150, 50);
        for (const char* t : {"One", "Two", "Three"}) {
            TCITEMA item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<char*>(t);
            item.lParam = static_cast<LPARAM>(t[0]);
            SendMessageA(tab, TCM_INSERTITEMA, SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
        }
        headless::RunUntilIdle();
        return tab;
    }
    // The item rectangle is in the tab control's client coordinates, which is what a ClickAt step
    // takes. The control is asked for it because tab widths depend on text and font.
    static POINT Middle(HWND tab, int index) {
        RECT r{};
        SendMessageA(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Drops the paint lines, since the cases do not state repaints. Other events stay in, so an
    // unexpected notification still fails a case.
    static std::vector<std::string> Notes(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.find("WM_PAINT") == std::string::npos) out.push_back(e);
        return out;
    }
};

// Each case gets a new tab control with tab 0 selected. Clicks and keys ask with TCN_SELCHANGING
// and then tell with TCN_SELCHANGE, while a TCM_SETCURSEL from the program sends neither.
TEST_F(TabTest, SelectionAsksThenTells) {
    struct Case {
        const char* name;
        DWORD style;
        bool refuse;
        // Builds the steps late, because the click points come from the tab rectangles of a
        // control that does not exist yet when the table is written.
        std::function<std::vector<Input>(HWND)> steps;
        std::vector<std::string> events;
        int selected;
        bool focused;
    };
    const std::string changing = "tab WM_NOTIFY " + std::to_string(kSelChanging),
                      change = "tab WM_NOTIFY " + std::to_string(kSelChange);
    // In the key case three presses of Right start from tab 0: two of them move to 1 and 2 with a
    // pair of notifications each, and the third finds no further tab and sends nothing, hence four
    // lines. A refused change ends after TCN_SELCHANGING. TCS_FOCUSNEVER wins when both focus
    // styles are set.
    const Case cases[] = {
        {"a click on another tab", 0, false, [](HWND t) { POINT p = Middle(t, 2); return std::vector<Input>{ClickAt(p.x, p.y)}; },
         {changing, change}, 2, false},
        {"the parent refuses", 0, true, [](HWND t) { POINT p = Middle(t, 1); return std::vector<Input>{ClickAt(p.x, p.y)}; },
         {changing}, 0, false},
        {"a click on the selected tab", 0, false, [](HWND t) { POINT p = Middle(t, 0); return std::vector<Input>{ClickAt(p.x, p.y)}; },
         {}, 0, false},
        {"the program's selection", 0, false, [](HWND) { return std::vector<Input>{Sent(TCM_SETCURSEL, 1)}; }, {}, 1, false},
        {"keys with the focus", 0, false, [](HWND) { return std::vector<Input>{Focused(), Pressed(VK_RIGHT), Pressed(VK_RIGHT), Pressed(VK_RIGHT)}; },
         {changing, change, changing, change}, 2, true},
        {"focus on a click when asked", TCS_FOCUSONBUTTONDOWN, false,
         [](HWND t) { POINT p = Middle(t, 1); return std::vector<Input>{ClickAt(p.x, p.y)}; }, {changing, change}, 1, true},
        {"never the focus", TCS_FOCUSNEVER | TCS_FOCUSONBUTTONDOWN, false,
         [](HWND t) { POINT p = Middle(t, 1); return std::vector<Input>{ClickAt(p.x, p.y)}; }, {changing, change}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND tab = Tabs(c.style);
        notifyAnswer_ = [&](const NMHDR& h) -> LRESULT { return c.refuse && static_cast<int>(h.code) == kSelChanging; };
        EXPECT_EQ(Joined(Notes(Play(tab, c.steps(tab)))), Joined(c.events));
        EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ(GetFocus() == tab, c.focused);
        // The handler refers to this round's case, so it is taken out before the control goes and
        // the case ends.
        notifyAnswer_ = nullptr;
        DestroyWindow(tab);
        // Some cases leave the focus on the tab control that was just destroyed. Giving it to the
        // panel lets the next case start from a known focus.
        SetFocus(panel_);
    }
}

TEST_F(TabTest, ItemsAndTheDisplayArea) {
    HWND tab = Tabs();
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);  // the first tab came selected
    char text[16] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Two");
    EXPECT_EQ(item.lParam, 'T');
    TCITEMA rename{};
    rename.mask = TCIF_TEXT;
    rename.pszText = const_cast<char*>("Second");
    SendMessageA(tab, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&rename));
    SendMessageA(tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "Second");
    EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMA, 7, reinterpret_cast<LPARAM>(&item)));
    // Selects "Three" at index 2, then deletes index 0. The other tabs move down by one, and the
    // selection must follow its tab to index 1.
    SendMessageA(tab, TCM_SETCURSEL, 2, 0);
    SendMessageA(tab, TCM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);  // still "Three"
    // The display area lies under the tabs; the two directions undo each other.
    RECT window{0, 0, 300, 150}, area = window;
    // FALSE turns a window rectangle into the display area inside it, and TRUE below goes the
    // other way. The round trip has to give back exactly 0, 0, 300, 150.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT first{};
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_GE(area.top, first.bottom);
    EXPECT_GT(area.left, 0);
    SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_TRUE(EqualRect(&area, &window));
    EXPECT_EQ(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0), 1);
}

// Both controls have the same tabs and style, so width alone decides: 300 pixels hold the tabs in
// one row, 60 do not.
TEST_F(TabTest, ManyLinesWhenTheTabsDoNotFit) {
    HWND wide = Tabs(TCS_MULTILINE, 300);
    HWND narrow = Tabs(TCS_MULTILINE, 60);
    EXPECT_EQ(SendMessageA(wide, TCM_GETROWCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessageA(narrow, TCM_GETROWCOUNT, 0, 0), 1);
    RECT a{0, 0, 60, 150}, b{0, 0, 60, 150};
    SendMessageA(wide, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&a));
    SendMessageA(narrow, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&b));
    EXPECT_GT(b.top, a.top);
}

TEST_F(TabTest, TheSelectedTabStandsOut) {
    HWND tab = Tabs();
    RECT selected{}, other{};
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&selected));
    SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&other));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    // Two pixels above the item rectangle is a row that the selected tab reaches with its
    // highlight edge. Over the other tab that row still shows the plain button face.
    int y = selected.top - 2;
    EXPECT_EQ(headless::ClientPixel(tab, (selected.left + selected.right) / 2, y), light);
    EXPECT_EQ(headless::ClientPixel(tab, (other.left + other.right) / 2, y), face);
    SendMessageA(tab, TCM_SETCURSEL, 1, 0);
    // Pixels show what has been drawn, so the repaint must run before they are read. The probe
    // points stay as they were and their colours swap.
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ClientPixel(tab, (selected.left + selected.right) / 2, y), face);
    EXPECT_EQ(headless::ClientPixel(tab, (other.left + other.right) / 2, y), light);
}

class StatusBarTest : public ControlTest {};

TEST_F(StatusBarTest, SitsAlongTheBottomAndKeepsItsParts) {
    HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "Ready", panel_, 3000);
    ASSERT_NE(bar, 0u);
    Name("bar", bar);
    headless::RunUntilIdle();
    RECT client, r;
    GetClientRect(panel_, &client);
    GetWindowRect(bar, &r);
    // GetWindowRect answers in screen coordinates. Mapping two points converts both corners, so
    // the result can be compared with the panel's client area.
    MapWindowPoints(0, panel_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, client.right);
    EXPECT_GT(r.bottom - r.top, 10);
    EXPECT_EQ(GetDlgCtrlID(bar), 3000);
    EXPECT_EQ(Text(bar), "Ready");
    // Each number is the right edge of a part, and -1 stretches the last part to the end of the
    // bar.
    int rights[] = {100, 200, -1};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    int back[3] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
    EXPECT_EQ(back[1], 200);
    EXPECT_EQ(back[2], -1);
    SendMessageA(bar, SB_SETTEXTA, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("Two"));
    char text[16] = {};
    // The answer packs the text length into the low word and the drawing style into the high word,
    // so 3 is the length of "Two".
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text)), MAKELRESULT(3, SBT_NOBORDERS));
    EXPECT_STREQ(text, "Two");
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0), MAKELRESULT(5, 0));  // part 0 kept "Ready"
    EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 9, reinterpret_cast<LPARAM>("x")));
    // The parent grows and passes WM_SIZE on: the bar follows.
    MoveWindow(panel_, 0, 0, 500, 400, TRUE);
    SendMessageA(bar, WM_SIZE, 0, 0);
    GetClientRect(panel_, &client);
    GetWindowRect(bar, &r);
    MapWindowPoints(0, panel_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_EQ(r.right, client.right);
}

TEST_F(StatusBarTest, PixelsOfPartsTextsAndTheGrip) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE),
                   ink = GetSysColor(COLOR_BTNTEXT);
    HWND grip = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", panel_, 1);
    int rights[] = {100, -1};
    SendMessageA(grip, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
    SendMessageA(grip, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Left"));
    SendMessageA(grip, SB_SETTEXTA, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(""));
    headless::RunUntilIdle();
    RECT all = ClientOf(grip), part0{}, part1{};
    SendMessageA(grip, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part0));
    SendMessageA(grip, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part1));
    EXPECT_GT(CountColour(grip, part0, ink), 5);
    EXPECT_EQ(headless::ClientPixel(grip, part0.left + 20, part0.top), shadow);  // sunken
    EXPECT_EQ(headless::ClientPixel(grip, part1.left + 20, part1.top), face);    // no borders
    // Part 1 has neither borders nor text, so shadow pixels in this 12 by 12 corner come from the
    // size grip.
    RECT corner{all.right - 12, all.bottom - 12, all.right, all.bottom};
    EXPECT_GT(CountColour(grip, corner, shadow), 5);
    HWND plain = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_TOP, "", panel_, 2);
    headless::RunUntilIdle();
    RECT r = ClientOf(plain);
    // Leaves out the last three columns and the last row of the bar, so 9 by 11 pixels are
    // searched for shadow.
    RECT plainCorner{r.right - 12, r.bottom - 12, r.right - 3, r.bottom - 1};
    EXPECT_EQ(CountColour(plain, plainCorner, shadow), 0);
    RECT w;
    GetWindowRect(plain, &w);
    MapWindowPoints(0, panel_, reinterpret_cast<POINT*>(&w), 2);
    EXPECT_EQ(w.top, 0);  // CCS_TOP
    SendMessageA(plain, SB_SIMPLE, TRUE, 0);
    SendMessageA(plain, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("Simple"));
    headless::RunUntilIdle();
    EXPECT_GT(CountColour(plain, r, ink), 5);
}

class UpDownTest : public ControlTest {
protected:
    // The base class comes first because both controls are children of its panel, and the edit
    // precedes the up-down control, which takes it as its buddy. The last three numbers are upper
    // limit, lower limit and start.
    void SetUp() override {
        ControlTest::SetUp();
        edit_ = Control("edit", "EDIT", ES_AUTOHSCROLL, 10, 10, 100, 24, 1001);
        spin_ = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 110, 10,
                                    24, 24, panel_, 2001, 0, edit_, 9999, 0, 0);
        ASSERT_NE(spin_, 0u);
        Name("spin", spin_);
        headless::RunUntilIdle();
    }
    // Keeps the lines that begin with "spin ". A step also changes the buddy's text, and the
    // edit's notifications about that would mix into the sequence.
    std::vector<std::string> Notes(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("spin ", 0) == 0 && e.find("WM_PAINT") == std::string::npos) out.push_back(e);
        return out;
    }
    HWND edit_ = 0, spin_ = 0;
};

TEST_F(UpDownTest, SitsInsideItsBuddyAndShowsTheNumber) {
    RECT e, s;
    GetWindowRect(edit_, &e);
    GetWindowRect(spin_, &s);
    EXPECT_EQ(s.left, e.right);
    // The edit was made 100 wide. UDS_ALIGNRIGHT takes the 24 pixels of the up-down control from
    // it, which leaves 76.
    EXPECT_EQ(e.right - e.left, 76);
    EXPECT_EQ(s.top, e.top);
    EXPECT_EQ(s.bottom - s.top, e.bottom - e.top);
    EXPECT_EQ(Text(edit_), "0");
    EXPECT_EQ(static_cast<HWND>(SendMessageA(spin_, UDM_GETBUDDY, 0, 0)), edit_);
    int lower = -1, upper = -1;
    SendMessageA(spin_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 9999);
    SendMessageA(spin_, UDM_SETPOS, 0, 9999);
    EXPECT_EQ(Text(edit_), "9,999");
    // The number is read back from the buddy.
    SetWindowTextA(edit_, "12");
    EXPECT_EQ(SendMessageA(spin_, UDM_GETPOS, 0, 0), MAKELRESULT(12, 0));
    SetWindowTextA(edit_, "x");
    // The high word of the answer is an error flag: 0 for a readable number such as 12 above,
    // nonzero for a text that is not one.
    EXPECT_EQ(HIWORD(static_cast<DWORD>(SendMessageA(spin_, UDM_GETPOS, 0, 0))), 1);
}

TEST_F(UpDownTest, StepsAskThenTell) {
    struct Case {
        const char* name;
        DWORD extra;     // style bits added
        int start;
        bool refuse;
        std::vector<Input> steps;  // against the up-down control
        std::vector<std::string> events;
        const char* text;
    };
    const std::string delta = "spin WM_NOTIFY " + std::to_string(kDeltaPos);
    // The control is 24 pixels high, so y 3 hits the upper arrow and y 20 the lower. Each click
    // asks with UDN_DELTAPOS, even at a limit, and ends with SB_ENDSCROLL; SB_THUMBPOSITION
    // appears only if the position changed. With UDS_WRAP a step up from 9999 lands on 0.
    const Case cases[] = {
        {"the up arrow", 0, 0, false, {ClickAt(5, 3)},
         {delta, "spin WM_VSCROLL SB_THUMBPOSITION", "spin WM_VSCROLL SB_ENDSCROLL"}, "1"},
        {"the down arrow at the bottom", 0, 0, false, {ClickAt(5, 20)}, {delta, "spin WM_VSCROLL SB_ENDSCROLL"}, "0"},
        {"the up arrow at the top", 0, 9999, false, {ClickAt(5, 3)}, {delta, "spin WM_VSCROLL SB_ENDSCROLL"}, "9,999"},
        {"wrapping round", UDS_WRAP, 9999, false, {ClickAt(5, 3)},
         {delta, "spin WM_VSCROLL SB_THUMBPOSITION", "spin WM_VSCROLL SB_ENDSCROLL"}, "0"},
        {"the parent refuses", 0, 5, true, {ClickAt(5, 3)}, {delta, "spin WM_VSCROLL SB_ENDSCROLL"}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one control, so a case's style bits are set here and cleared at the end
        // of its round.
        SetWindowLongA(spin_, GWL_STYLE, GetWindowLongA(spin_, GWL_STYLE) | static_cast<LONG>(c.extra));
        SendMessageA(spin_, UDM_SETPOS32, 0, c.start);
        notifyAnswer_ = [&](const NMHDR&) -> LRESULT { return c.refuse ? 1 : 0; };
        EXPECT_EQ(Joined(Notes(Play(spin_, c.steps))), Joined(c.events));
        EXPECT_EQ(Text(edit_), c.text);
        SetWindowLongA(spin_, GWL_STYLE, GetWindowLongA(spin_, GWL_STYLE) & ~static_cast<LONG>(c.extra));
        notifyAnswer_ = nullptr;
    }
}

TEST_F(UpDownTest, TheArrowKeysInTheBuddyStep) {
    // The up-down control steps on keys that reach its buddy, because of UDS_ARROWKEYS, so the
    // edit needs the focus. From 0 the keys give 1, 2 and 1.
    SetFocus(edit_);
    Play(edit_, {Pressed(VK_UP), Pressed(VK_UP), Pressed(VK_DOWN)});
    EXPECT_EQ(Text(edit_), "1");
    EXPECT_EQ(GetFocus(), edit_);
    // Other keys are the edit's own.
    Play(edit_, {Pressed(VK_END), Typed("5")});
    EXPECT_EQ(Text(edit_), "15");
    EXPECT_EQ(SendMessageA(spin_, UDM_GETPOS, 0, 0), MAKELRESULT(15, 0));
}

TEST_F(UpDownTest, AHeldArrowRepeatsUntilLetGo) {
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(spin_, 5, 3));
    headless::RunUntilIdle();
    EXPECT_EQ(Text(edit_), "1");
    // The press itself made the first step. The clock then moves on by 400 and by 100, and two
    // repeats bring the number from 1 to 3.
    headless::Advance(400);
    headless::RunUntilIdle();
    headless::Advance(100);
    headless::RunUntilIdle();
    EXPECT_EQ(Text(edit_), "3");
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(spin_, 5, 3));
    headless::RunUntilIdle();
    // A full second after the release must add nothing, so the repeat has to end with the button.
    headless::Advance(1000);
    headless::RunUntilIdle();
    EXPECT_EQ(Text(edit_), "3");
}

TEST_F(UpDownTest, TheHeldArrowIsDrawnPressed) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF before = headless::ClientPixel(spin_, 1, 1);
    headless::ButtonDown(headless::Button::Left, headless::ScreenPoint(spin_, 5, 3));
    headless::RunUntilIdle();
    EXPECT_NE(headless::ClientPixel(spin_, 1, 1), before);
    headless::ButtonUp(headless::Button::Left, headless::ScreenPoint(spin_, 5, 3));
    headless::RunUntilIdle();
    EXPECT_EQ(headless::ClientPixel(spin_, 1, 1), before);
    EXPECT_EQ(before, light);  // raised when not held
}

}  // namespace
