// The "COMBOBOX" class: the three kinds, the notifications and their order
// for dropping, choosing, cancelling, typing and focus; the drop-down state;
// the field height; pixels of a drop-down list.
#include "tests/win32/controls_test_support.h"

namespace {

using namespace w32test;

class ComboBoxTest : public ControlTest {
protected:
    HWND Combo(DWORD kind, DWORD extra = 0) {
        HWND combo = Control("combo", "COMBOBOX", kind | WS_VSCROLL | extra, 10, 10, 150, 200, 11);
        for (const char* i : {"red", "green", "blue"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
        headless::RunUntilIdle();
        return combo;
    }
    static HWND DroppedList() {
        for (const auto& info : headless::WindowTree())
            if (info.className == "ComboLBox") return info.hwnd;
        return 0;
    }
    static std::vector<std::string> Notes(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("combo CBN_", 0) == 0) out.push_back(e);
        return out;
    }
    int ListItemY(int index) {
        return static_cast<int>(SendMessageA(DroppedList(), LB_GETITEMHEIGHT, 0, 0)) * index + 2;
    }
};

TEST_F(ComboBoxTest, ADropDownListDropsChoosesAndCancels) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    // Items in the order given; the list shows them as added.
    EXPECT_EQ(Joined(Notes(Play(combo, {ClickAt(20, 5)}))), Joined({"combo CBN_SETFOCUS", "combo CBN_DROPDOWN"}));
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList();
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetFocus(), combo);  // the list never takes the focus
    EXPECT_EQ(Joined(Notes(Play(list, {ClickAt(10, ListItemY(1))}))),
              Joined({"combo CBN_SELCHANGE", "combo CBN_SELENDOK", "combo CBN_CLOSEUP"}));
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "green");
    // F4 drops, the arrows move, Escape puts the selection back.
    EXPECT_EQ(Joined(Notes(Play(combo, {Pressed(VK_F4), Pressed(VK_DOWN), Pressed(VK_ESCAPE)}))),
              Joined({"combo CBN_DROPDOWN", "combo CBN_SELCHANGE", "combo CBN_SELENDCANCEL", "combo CBN_CLOSEUP"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    // Closed, the arrows and letters select at once.
    EXPECT_EQ(Joined(Notes(Play(combo, {Pressed(VK_UP), Typed("b")}))), Joined({"combo CBN_SELCHANGE", "combo CBN_SELCHANGE"}));
    EXPECT_EQ(Text(combo), "blue");
    // Enter chooses in the dropped list.
    EXPECT_EQ(Joined(Notes(Play(combo, {Pressed(VK_DOWN, headless::kAlt), Pressed(VK_UP), Pressed(VK_RETURN)}))),
              Joined({"combo CBN_DROPDOWN", "combo CBN_SELCHANGE", "combo CBN_SELENDOK", "combo CBN_CLOSEUP"}));
    EXPECT_EQ(Text(combo), "green");
    // Losing the focus closes the list.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(Joined(Notes(Play(panel_, {Focused()}))),
              Joined({"combo CBN_SELENDCANCEL", "combo CBN_CLOSEUP", "combo CBN_KILLFOCUS"}));
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, AnEditableComboBoxTellsTheEditsChanges) {
    HWND combo = Combo(CBS_DROPDOWN);
    EXPECT_EQ(Joined(Notes(Play(combo, {Focused(), Typed("gr")}))),
              Joined({"combo CBN_SETFOCUS", "combo CBN_EDITUPDATE", "combo CBN_EDITCHANGE", "combo CBN_EDITUPDATE",
                      "combo CBN_EDITCHANGE"}));
    EXPECT_EQ(Text(combo), "gr");
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, 0u);
    EXPECT_EQ(GetFocus(), edit);
    // Down in the edit moves the selection and shows it in the edit.
    std::vector<std::string> notes = Notes(Play(combo, {Pressed(VK_DOWN)}));
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "combo CBN_SELCHANGE");
    EXPECT_EQ(Text(combo), "red");
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BL")), 2);
    EXPECT_EQ(Text(combo), "blue");
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(Text(combo), "");
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Joined(Notes(Play(panel_, {Focused()}))), Joined({"combo CBN_KILLFOCUS"}));
}

TEST_F(ComboBoxTest, ASimpleComboBoxShowsItsListAlways) {
    HWND combo = Combo(CBS_SIMPLE);
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, 200);
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(Joined(Notes(Play(list, {ClickAt(10, h * 2 + 2)}))), Joined({"combo CBN_SETFOCUS", "combo CBN_SELCHANGE"}));
    EXPECT_EQ(Text(combo), "blue");
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, TheDropDownKindsAreAsHighAsTheirField) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, {"red", "green", "blue"}},
        {"drop-down, sorted", CBS_DROPDOWN | CBS_SORT, {"blue", "green", "red"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND combo = Combo(c.style);
        RECT r;
        GetWindowRect(combo, &r);
        EXPECT_LT(r.bottom - r.top, 40);
        EXPECT_GT(r.bottom - r.top, 12);
        RECT dropped;
        SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        EXPECT_EQ(dropped.bottom - dropped.top, 200);
        // A new height from the program is the dropped height again.
        MoveWindow(combo, 10, 10, 150, 120, TRUE);
        GetWindowRect(combo, &r);
        EXPECT_LT(r.bottom - r.top, 40);
        SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        EXPECT_EQ(dropped.bottom - dropped.top, 120);
        std::vector<std::string> order;
        char buffer[16];
        for (int i = 0; i < 3; ++i) {
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
            order.push_back(buffer);
        }
        EXPECT_EQ(order, c.order);
        // WS_VSCROLL is the list's: the box has no scroll bar of its own.
        RECT client, frame;
        GetClientRect(combo, &client);
        GetWindowRect(combo, &frame);
        EXPECT_EQ(client.right, frame.right - frame.left);
        DestroyWindow(combo);
        EXPECT_EQ(DroppedList(), 0u);  // the popup list goes with it
    }
}

TEST_F(ComboBoxTest, PixelsOfADropDownList) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), ink = GetSysColor(COLOR_WINDOWTEXT),
                   grey = GetSysColor(COLOR_GRAYTEXT);
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    headless::RunUntilIdle();
    RECT r = ClientOf(combo);
    RECT field{4, 4, r.right - 20, r.bottom - 4};
    EXPECT_GT(CountColour(combo, field, ink), 5);
    EXPECT_EQ(CountColour(combo, field, highlight), 0);
    // Focused: the selected item highlighted.
    SetFocus(combo);
    headless::RunUntilIdle();
    EXPECT_GT(CountColour(combo, field, highlight), 50);
    // The button: a raised box with the arrow in black.
    RECT button{r.right - 18, 2, r.right - 2, r.bottom - 2};
    EXPECT_GT(CountColour(combo, button, RGB(0, 0, 0)), 5);
    // Dropped: the list shows the items, the selected one highlighted.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    headless::RunUntilIdle();
    HWND list = DroppedList();
    ASSERT_NE(list, 0u);
    EXPECT_GT(CountColour(list, RECT{0, 0, 100, ListItemY(1) - 2}, highlight), 50);
    EXPECT_GT(CountColour(list, RECT{0, ListItemY(1) - 2, 100, ListItemY(3)}, ink), 5);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SetFocus(panel_);
    EnableWindow(combo, FALSE);
    headless::RunUntilIdle();
    EXPECT_EQ(CountColour(combo, field, ink), 0);
    EXPECT_GT(CountColour(combo, field, grey), 5);
}

}  // namespace
