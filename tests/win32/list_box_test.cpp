// The "LISTBOX" class: notifications for clicks, keys and focus in each
// selection mode, sorting and searching, LB_DIR against a fixture
// directory, tab stops and pixels.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/win32/controls_test_support.h"

namespace {

using namespace w32test;

// Sends input and messages to real list boxes and compares what comes back: the notifications the
// parent received, the selection, the item texts and the pixels drawn. A test gets a filled
// control from List, drives it through Play or SendMessageA, and reads the outcome with Selected
// or an LB_ query. Most scenarios are rows of a table, and each row builds its own list and
// destroys it, so no selection or anchor carries over. ListBoxDirTest adds a temporary directory
// on disk for the LB_DIR tests.
class ListBoxTest : public ControlTest {
protected:
    // Items go in through LB_ADDSTRING, so the style decides whether they keep the order given or
    // are sorted. Pending work is run before returning, so a test starts from a settled list. Pass
    // {} for an empty one.
    HWND List(DWORD style, std::vector<const char*> items = {"apple", "banana", "cherry", "date"}) {
        HWND list = Control("list", "LISTBOX", style, 10, 10, 150, 120, 5);
        for (const char* i : items) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i));
        headless::RunUntilIdle();
        return list;
    }
public:
    // Gives a y two pixels below the top of the row: with a height of 16, index 2 gives 34. It
    // counts from the first item, so it holds only while the list is not scrolled.
    static int ItemY(HWND list, int index) {
        return static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)) * index + 2;
    }
protected:
    // LB_GETSELITEMS answers LB_ERR for a single-selection list, and the negative count switches
    // to LB_GETCURSEL. A single-selection list with nothing selected therefore yields {-1}, while
    // a multiple-selection one yields an empty vector. The buffer holds at most 32 indices.
    std::vector<int> Selected(HWND list) {
        int out[32];
        LRESULT n = SendMessageA(list, LB_GETSELITEMS, 32, reinterpret_cast<LPARAM>(out));
        if (n < 0) return {static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0))};
        return std::vector<int>(out, out + n);
    }
    // Repaints may fall anywhere between the notifications, so they are dropped before comparing;
    // the order of the remaining events is kept.
    static std::vector<std::string> WithoutPaint(const std::vector<std::string>& events) {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.find("WM_PAINT") == std::string::npos) out.push_back(e);
        return out;
    }
};

TEST_F(ListBoxTest, NotificationsAndSelectionByMode) {
    struct Case {
        const char* name;
        DWORD style;
        // The input is built by a function because click positions depend on the item height,
        // which can only be asked of a list that already exists.
        std::function<std::vector<Input>(ListBoxTest&, HWND)> steps;
        std::vector<std::string> events;
        std::vector<int> selected;
    };
    const DWORD notify = LBS_NOTIFY;
    // The expected events are complete and in order, so an extra notification fails a row just as
    // a missing one does. The last field is what Selected returns, which is why single-selection
    // rows hold exactly one index.
    const Case cases[] = {
        {"a click in a single list", notify, [](ListBoxTest& t, HWND l) { return std::vector<Input>{ClickAt(5, t.ItemY(l, 1))}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE"}, {1}},
        {"without LBS_NOTIFY only the focus is told", 0,
         [](ListBoxTest& t, HWND l) { return std::vector<Input>{ClickAt(5, t.ItemY(l, 1))}; }, {"list LBN_SETFOCUS"}, {1}},
        {"down from the selection", notify,
         [](ListBoxTest&, HWND) { return std::vector<Input>{Focused(), Sent(LB_SETCURSEL, 1), Pressed(VK_DOWN)}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE"}, {2}},
        {"end and home", notify,
         [](ListBoxTest&, HWND) { return std::vector<Input>{Focused(), Pressed(VK_END), Pressed(VK_HOME)}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE", "list LBN_SELCHANGE"}, {0}},
        {"the program's selection is not told", notify,
         [](ListBoxTest&, HWND) { return std::vector<Input>{Sent(LB_SETCURSEL, 3)}; }, {}, {3}},
        {"a double click", notify,
         [](ListBoxTest& t, HWND l) { return std::vector<Input>{DoubleClickAt(5, t.ItemY(l, 2))}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE", "list LBN_DBLCLK"}, {2}},
        {"a typed letter finds the item", notify,
         [](ListBoxTest&, HWND) { return std::vector<Input>{Focused(), Typed("c")}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE"}, {2}},
        {"multiple: clicks toggle", notify | LBS_MULTIPLESEL,
         [](ListBoxTest& t, HWND l) {
             // The selection goes {0}, {0, 2}, {2}: the third click hits an item already on and
             // turns it off, yet still sends LBN_SELCHANGE.
             return std::vector<Input>{ClickAt(5, t.ItemY(l, 0)), ClickAt(5, t.ItemY(l, 2)), ClickAt(5, t.ItemY(l, 0))};
         },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE", "list LBN_SELCHANGE", "list LBN_SELCHANGE"}, {2}},
        {"multiple: space toggles, arrows only move", notify | LBS_MULTIPLESEL,
         [](ListBoxTest&, HWND) { return std::vector<Input>{Focused(), Pressed(VK_SPACE), Pressed(VK_DOWN), Pressed(VK_DOWN), Pressed(VK_SPACE)}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE", "list LBN_SELCHANGE"}, {0, 2}},
        {"extended: shift+down extends", notify | LBS_EXTENDEDSEL,
         [](ListBoxTest&, HWND) {
             // Home selects item 0 and makes it the anchor. Each Shift+Down then moves only the
             // far end, giving {0}, {0, 1}, {0, 1, 2} and one LBN_SELCHANGE per key.
             return std::vector<Input>{Focused(), Pressed(VK_HOME), Pressed(VK_DOWN, headless::kShift), Pressed(VK_DOWN, headless::kShift)};
         },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE", "list LBN_SELCHANGE", "list LBN_SELCHANGE"}, {0, 1, 2}},
        {"both multi styles: extended wins", notify | LBS_EXTENDEDSEL | LBS_MULTIPLESEL,
         [](ListBoxTest& t, HWND l) { return std::vector<Input>{ClickAt(5, t.ItemY(l, 0)), ClickAt(5, t.ItemY(l, 1))}; },
         {"list LBN_SETFOCUS", "list LBN_SELCHANGE", "list LBN_SELCHANGE"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = List(c.style);
        EXPECT_EQ(Joined(WithoutPaint(Play(list, c.steps(*this, list)))), Joined(c.events));
        EXPECT_EQ(Selected(list), c.selected);
        DestroyWindow(list);
        // Moves the focus off the list box class before the next row, since rows that click or
        // focus their list expect a fresh LBN_SETFOCUS as the first event.
        SetFocus(panel_);
    }
}

// The mouse keys come with the click: Shift takes the range from the
// anchor, Ctrl toggles one item.
TEST_F(ListBoxTest, ExtendedShiftClickTakesTheRangeFromTheAnchor) {
    // The messages are sent directly so that wParam can carry MK_SHIFT and MK_CONTROL. The three
    // clicks build on each other: the plain one on row 0 sets the anchor that the Shift click on
    // row 2 measures from.
    HWND list = List(LBS_NOTIFY | LBS_EXTENDEDSEL);
    SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(5, static_cast<WORD>(ItemY(list, 0))));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, static_cast<WORD>(ItemY(list, 0))));
    SendMessageA(list, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(5, static_cast<WORD>(ItemY(list, 2))));
    SendMessageA(list, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(5, static_cast<WORD>(ItemY(list, 2))));
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
    // Row 1 is already inside the range, so the Ctrl click takes it out and leaves a gap, which a
    // range selection alone could not produce.
    SendMessageA(list, WM_LBUTTONDOWN, MK_CONTROL, MAKELPARAM(5, static_cast<WORD>(ItemY(list, 1))));
    SendMessageA(list, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(5, static_cast<WORD>(ItemY(list, 1))));
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
    // After the last button up no window may still hold the mouse, or later mouse input would go
    // on reaching the list.
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(ListBoxTest, TheParentMayTakeKeysFirst) {
    HWND list = List(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT);
    std::vector<std::pair<WORD, WORD>> asked;
    // The parent's answer steers the key: -2 says it is fully handled, -1 asks for the list's own
    // action, and zero or more names the item to select. The handler captures this variable by
    // reference, so changing it affects the next key.
    LRESULT answer = -2;
    Handlers()[WM_VKEYTOITEM] = [&](HWND, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        asked.push_back({LOWORD(wParam), HIWORD(wParam)});
        return answer;
    };
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SetFocus(list);
    Play(list, {Pressed(VK_DOWN)});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);  // handled by the parent
    answer = -1;
    Play(list, {Pressed(VK_DOWN)});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);  // the default action
    answer = 0;
    Play(list, {Pressed(VK_DOWN)});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);  // the item the parent named
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], (std::pair<WORD, WORD>{VK_DOWN, 1}));
    // The high word is the caret item. It is still 1 on the second key because the answer -2 to
    // the first left the caret in place.
    EXPECT_EQ(asked[1], (std::pair<WORD, WORD>{VK_DOWN, 1}));
}

TEST_F(ListBoxTest, SortingSearchingAndDeleting) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"sorted without regard to case", LBS_SORT, {"Apple", "banana", "Cherry", "pear"}},
        {"in the order given", 0, {"pear", "Cherry", "Apple", "banana"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = List(c.style, {"pear", "Cherry", "Apple", "banana"});
        std::vector<std::string> order;
        char buffer[32];
        for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            // Both messages return the length without the terminating zero, so they must agree for
            // every item.
            EXPECT_EQ(SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer)),
                      SendMessageA(list, LB_GETTEXTLEN, i, 0));
            order.push_back(buffer);
        }
        EXPECT_EQ(order, c.order);
        DestroyWindow(list);
    }
    // Sorting gives alpha, Alpine, beta, gamma, and the indices in the checks below rest on that
    // order.
    HWND list = List(LBS_SORT, {"alpha", "beta", "Alpine", "gamma"});
    // The search starts after the index passed, so -1 starts at item 0, while passing 0 skips
    // "alpha" and finds "Alpine" at 1.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AL")), 0);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("al")), 1);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("al")), 0);  // wraps round
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BETA")), 2);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gam")), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    // LB_DELETESTRING returns the number of items left, here 3 of 4. The selection follows its
    // item, so "gamma" moves from index 3 to 2; deleting the selected item itself then leaves no
    // selection.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);  // still "gamma"
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 2, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 9, 0), LB_ERR);
    // The index is out of range, so the call must fail without writing through the null buffer.
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(nullptr)), LB_ERR);
    SendMessageA(list, LB_SETITEMDATA, 1, 77);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 77);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")), 0);  // no sorting
    // The inserted item pushes "beta" from index 1 to 2, and its data has to move with it.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 77);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
}

class ListBoxDirTest : public ListBoxTest {
protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lbdirXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The files are created out of alphabetical order so that the listing's own ordering
        // shows. Names with a leading dot stand for hidden entries, and "notes" has no extension,
        // to test that "*.*" still matches it.
        for (const char* f : {"b.txt", "a.txt", "notes", "c.dat", ".hidden.txt", "ro.txt"}) std::ofstream(dir_ + "/" + f) << "x";
        chmod((dir_ + "/ro.txt").c_str(), 0444);
        std::filesystem::create_directory(dir_ + "/sub");
        std::filesystem::create_directory(dir_ + "/.git");
    }
    // The directory is removed before the base fixture is torn down, the reverse of SetUp. The
    // read-only file does not hinder this, because deleting depends on the permissions of its
    // directory.
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        ListBoxTest::TearDown();
    }
    std::string dir_;
};

TEST_F(ListBoxDirTest, ListsTheDirectoryAsTheAttributesAsk) {
    struct Case {
        const char* name;
        DWORD style;
        const char* pattern;  // after the directory
        UINT attributes;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"read-write files matching", 0, "/*.txt", DDL_READWRITE, {"a.txt", "b.txt"}},
        {"every name", 0, "/*.*", DDL_READWRITE, {"a.txt", "b.txt", "c.dat", "notes"}},
        {"read-only files too", 0, "/*.txt", DDL_READONLY, {"a.txt", "b.txt", "ro.txt"}},
        {"read-only files only", 0, "/*.txt", DDL_READONLY | DDL_EXCLUSIVE, {"ro.txt"}},
        {"hidden files", 0, "/*.txt", DDL_HIDDEN, {".hidden.txt", "a.txt", "b.txt"}},
        {"files, then directories", 0, "/*.dat", DDL_DIRECTORY, {"c.dat", "[..]", "[sub]"}},
        {"directories and drives only", 0, "/*.*", DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY, {"[..]", "[sub]"}},
        {"hidden directories with DDL_HIDDEN", 0, "/*.*", DDL_EXCLUSIVE | DDL_DIRECTORY | DDL_HIDDEN,
         {".hidden.txt", "[..]", "[.git]", "[sub]"}},
        {"a sorted list sorts the entries", LBS_SORT, "/*.*", DDL_DIRECTORY,
         {"[..]", "[sub]", "a.txt", "b.txt", "c.dat", "notes"}},
        {"backslashes separate too", 0, "\\*.dat", 0, {"c.dat"}},
        {"a name without a wildcard", 0, "/notes", 0, {"notes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = List(c.style, {});
        std::string spec = dir_ + c.pattern;
        LRESULT last = SendMessageA(list, LB_DIR, c.attributes, reinterpret_cast<LPARAM>(spec.c_str()));
        std::vector<std::string> items;
        char buffer[256];
        for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
            items.push_back(buffer);
        }
        EXPECT_EQ(items, c.items);
        // LB_DIR returns the index of the last name added. Unsorted, that is the end of the list,
        // 1 for two items; in a sorted list it can land anywhere, so it is not checked.
        if (!(c.style & LBS_SORT)) {
            EXPECT_EQ(last, static_cast<LRESULT>(c.items.size()) - 1);
        }
        DestroyWindow(list);
    }
}

TEST_F(ListBoxDirTest, AMissingDirectoryIsAnError) {
    HWND list = List(0, {});
    std::string spec = dir_ + "/none/*.*";
    // Nothing is added on failure, not even the "[..]" that DDL_DIRECTORY would otherwise bring.
    EXPECT_EQ(SendMessageA(list, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>(spec.c_str())), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    HWND root = List(0, {});
    SendMessageA(root, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("/*.*"));
    // The root has no parent, so "[..]" must be absent. The count checked next shows that the
    // listing did work; no names are expected, since they depend on the machine.
    EXPECT_EQ(SendMessageA(root, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[..]")), LB_ERR);
    EXPECT_GT(SendMessageA(root, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, PixelsInEachState) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), ink = GetSysColor(COLOR_WINDOWTEXT),
                   highlight = GetSysColor(COLOR_HIGHLIGHT), grey = GetSysColor(COLOR_GRAYTEXT);
    HWND list = List(LBS_NOTIFY);
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // The first two rows, limited to 100 pixels in width. Glyph pixels are compared with loose
    // minimums, so the checks do not depend on the exact shape of the letters.
    RECT first{0, 0, 100, h}, second{0, h, 100, 2 * h};
    EXPECT_GT(CountColour(list, first, ink), 5);
    EXPECT_EQ(CountColour(list, first, highlight), 0);
    EXPECT_EQ(headless::ClientPixel(list, 140, 1), window);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    headless::RunUntilIdle();
    EXPECT_GT(CountColour(list, second, highlight), 100);
    // Selected text is drawn in another colour, so no normal ink may remain in the row.
    EXPECT_EQ(CountColour(list, second, ink), 0);
    // The focus rectangle goes round the caret item.
    int before = CountColour(list, RECT{0, h, 140, h + 1}, highlight);
    // The strip is the top pixel line of the selected row, counted before the focus arrives. The
    // focus rectangle overwrites part of its highlight, so the count must fall.
    SetFocus(list);
    headless::RunUntilIdle();
    EXPECT_LT(CountColour(list, RECT{0, h, 140, h + 1}, highlight), before);
    EnableWindow(list, FALSE);
    headless::RunUntilIdle();
    // Row 0 is used because it is not selected: its text must change entirely from the normal
    // colour to grey.
    EXPECT_EQ(CountColour(list, first, ink), 0);
    EXPECT_GT(CountColour(list, first, grey), 5);
}

TEST_F(ListBoxTest, TabStopsPlaceTheColumns) {
    HWND tabbed = Control("tabbed", "LISTBOX", LBS_USETABSTOPS, 10, 10, 300, 60, 1);
    SendMessageA(tabbed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a\tb"));
    int stops[] = {80};  // dialog units: 20 average characters
    HWND custom = Control("custom", "LISTBOX", LBS_USETABSTOPS, 10, 80, 300, 60, 2);
    SendMessageA(custom, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
    SendMessageA(custom, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a\tb"));
    headless::RunUntilIdle();
    HDC hdc = GetDC(tabbed);
    // The columns are multiples of the average character width, so it has to be measured in the
    // font the list draws with.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    ReleaseDC(tabbed, hdc);
    int ave = tm.tmAveCharWidth, h = static_cast<int>(SendMessageA(tabbed, LB_GETITEMHEIGHT, 0, 0));
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // Default stops every 32 dialog units (8 characters): "b" at 2 + 8 ave.
    EXPECT_EQ(CountColour(tabbed, RECT{2 + 2 * ave, 0, 2 + 8 * ave, h}, ink), 0);
    // Text starts 2 pixels in. With an average width of 7, "b" is looked for from x = 58 to 67,
    // and the gap from x = 16 up to there must be empty.
    EXPECT_GT(CountColour(tabbed, RECT{2 + 8 * ave, 0, 2 + 9 * ave + 2, h}, ink), 3);
    // A custom stop replaces the default ones: 80 units are 20 characters, so with a width of 7
    // nothing may be drawn before x = 142, including at the default stop at 58.
    EXPECT_EQ(CountColour(custom, RECT{2 + 2 * ave, 0, 2 + 20 * ave, h}, ink), 0);
    EXPECT_GT(CountColour(custom, RECT{2 + 20 * ave, 0, 2 + 21 * ave + 2, h}, ink), 3);
}

}  // namespace
