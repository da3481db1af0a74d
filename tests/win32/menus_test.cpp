// Menus: the item calls and their states, the system menu, the menu bar in
// the frame (pixels), and the modal menu loop opened by the mouse, by Alt,
// F10 and Alt+letter, and by TrackPopupMenu, with the owner's messages in
// order and the command that is posted.
#include <functional>
#include <string>

#include "tests/win32/win32_test_support.h"

namespace {

using namespace w32test;
using w32::headless::Button;

// Exercises the Win32 menu functions on a headless window system and compares return values, owner
// messages, posted commands and pixels. The fixture's handlers record WM_MENUCHAR, WM_MENUSELECT
// and WM_COMMAND, while scripted steps supply the input a modal menu loop waits for. The loop
// blocks its caller, so a script has to be in place before the key, click or TrackPopupMenu call
// that opens the menu. Chosen commands are posted, so they show up in the records after the queue
// has been pumped. Tests that walk a table of cases reset the headless system and run the
// fixture's setup again before each case.
constexpr UINT kOpen = 101, kSave = 102, kExit = 103, kCut = 201, kPaste = 202, kZoom = 301;

// "&File" (Open, Save, separator, Exit), "&Edit" (Cut, greyed Paste, a
// "&View" submenu with Zoom).
HMENU MakeBar(HMENU* file = nullptr, HMENU* edit = nullptr, HMENU* view = nullptr) {
    HMENU bar = CreateMenu();
    HMENU f = CreatePopupMenu(), e = CreatePopupMenu(), v = CreatePopupMenu();
    AppendMenuA(f, MF_STRING, kOpen, "&Open...\tCtrl+O");
    // Save starts out checked. The state tests count on it for the first old state returned, and
    // the mouse test for MF_CHECKED in the selection message.
    AppendMenuA(f, MF_STRING | MF_CHECKED, kSave, "&Save");
    AppendMenuA(f, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(f, MF_STRING, kExit, "E&xit");
    AppendMenuA(e, MF_STRING, kCut, "Cu&t");
    AppendMenuA(e, MF_STRING | MF_GRAYED, kPaste, "&Paste");
    AppendMenuA(v, MF_STRING, kZoom, "&Zoom");
    // View lands at position 2 of Edit, below the greyed Paste. Tests address it by that position,
    // and by Up from Cut, which wraps round to it.
    AppendMenuA(e, MF_POPUP, v, "&View");
    // From here on the bar owns the pop-ups: destroying it destroys File and Edit, and View
    // through Edit. The optional out parameters hand back plain handles, not ownership.
    AppendMenuA(bar, MF_POPUP, f, "&File");
    AppendMenuA(bar, MF_POPUP, e, "&Edit");
    if (file) *file = f;
    if (edit) *edit = e;
    if (view) *view = v;
    return bar;
}

// Records what the menu code tells its owner and feeds the menu loop with input. The handlers and
// the script's idle handler capture this, so they work on the members of the running test.
class MenuTest : public Win32Test {
protected:
    void SetUp() override {
        Win32Test::SetUp();
        // Table tests call SetUp once more for each case, so the records must be emptied here or
        // commands of one case would be counted in the next.
        menuChars_.clear();
        selects_.clear();
        commands_.clear();
        // A callback set by a test may refer to that test's locals, so it is dropped before a new
        // run.
        onSelect_ = nullptr;
        Handlers()[WM_MENUCHAR] = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) {
            menuChars_.push_back({wp, lp});
            // A zero answer falls through to DefWindowProcA, so a test that wants MNC_IGNORE,
            // which is 0, gets the default handling instead of a value returned from here.
            return menuCharAnswer_ ? menuCharAnswer_ : DefWindowProcA(h, m, wp, lp);
        };
        Handlers()[WM_MENUSELECT] = [this](HWND, UINT, WPARAM wp, LPARAM lp) {
            selects_.push_back({wp, lp});
            if (onSelect_) onSelect_();
            return LRESULT{0};
        };
        Handlers()[WM_COMMAND] = [this](HWND, UINT, WPARAM wp, LPARAM) {
            // The low word of wParam is the command identifier; the high word, 0 for a menu, is
            // left out of the record.
            commands_.push_back(LOWORD(wp));
            return LRESULT{0};
        };
    }

    // Pass 0 for a window without a menu bar. The name given here is the one the expected
    // sequences use, and running until idle gets the creation and first paint messages out of the
    // way before a trace starts.
    HWND MakeMain(HMENU menu) {
        HWND w = CreateWindowExA(0, kClass, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 320, 200, 0,
                                 menu, 0, nullptr);
        EXPECT_NE(w, 0u);
        Name("main", w);
        w32::headless::RunUntilIdle();
        return w;
    }

    // Screen point inside the first item of the menu bar.
    POINT FirstBarItem(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        int f = GetSystemMetrics(SM_CXFRAME);
        // The bar's row lies below the frame and the caption: the point is 8 pixels into the row
        // from the left and halfway down it.
        return POINT{r.left + f + 8, r.top + f + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) / 2};
    }

    // The visible pop-up menus, topmost first.
    static std::vector<HWND> Popups() {
        std::vector<HWND> out;
        // "#32768" is the window class of menus. The depth test keeps top-level windows, and
        // callers take element 0 as the innermost open pop-up, so the order of the tree must be
        // kept.
        for (const auto& i : w32::headless::WindowTree())
            if (i.className == "#32768" && i.visible && i.depth == 0) out.push_back(i.hwnd);
        return out;
    }
    // Screen point of item `index` of the topmost pop-up (items are SM_CYMENU
    // high; a separator is 8).
    static POINT PopupItem(int index, int separatorsAbove = 0) {
        std::vector<HWND> p = Popups();
        // The off-screen answer lets a test notice that no pop-up was open, as the mouse test does
        // by checking x >= 0.
        if (p.empty()) return POINT{-1, -1};
        RECT c;
        GetClientRect(p[0], &c);
        POINT o{0, 0};
        ClientToScreen(p[0], &o);
        // The index counts separators as full rows, and each one above is then corrected to its 8
        // pixels. For PopupItem(3, 1) with row height h, y is 3h + (8 - h) + 9 = 2h + 17. Exit
        // begins at 2h + 8, so the point is 9 pixels inside it.
        return POINT{o.x + 20, o.y + index * GetSystemMetrics(SM_CYMENU) + separatorsAbove * (8 - GetSystemMetrics(SM_CYMENU)) + 9};
    }

    // Steps played one by one whenever the menu loop waits for input.
    void Script(std::vector<std::function<void()>> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        w32::headless::SetIdleHandler([this] {
            // Returning false reports that no step was left to play; true reports that one was.
            if (next_ >= steps_.size()) return false;
            // The index moves on before the step runs, so a step that makes the system idle again
            // gets the next step and not itself. Afterwards next_ equals the number of steps
            // played.
            steps_[next_++]();
            return true;
        });
    }

    // Posted commands the owner receives once the loop is over.
    void Pump() { w32::headless::RunUntilIdle(); }

    // Pairs of wParam and lParam in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> menuChars_, selects_;
    std::vector<UINT> commands_;
    // Zero means no answer of its own. SetUp leaves this value alone, so a test that loops over
    // answers has to assign it in each round.
    LRESULT menuCharAnswer_ = 0;
    // Runs inside WM_MENUSELECT, while the menu loop is still active, which gives a test a moment
    // to look at the screen with the menu up.
    std::function<void()> onSelect_;
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
};

// The messages the sequence checks compare. Mouse, paint and other traffic in a trace stays out of
// them.
const std::vector<UINT> kMenuMessages = {WM_SYSCOMMAND,    WM_ENTERMENULOOP, WM_INITMENU,     WM_INITMENUPOPUP,
                                         WM_MENUSELECT,    WM_MENUCHAR,      WM_EXITMENULOOP, WM_COMMAND};

// ---- the item calls ----

TEST_F(MenuTest, ItemsAreFoundByCommandThroughSubmenusAndByPosition) {
    HMENU file, edit, view;
    HMENU bar = MakeBar(&file, &edit, &view);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetSubMenu(bar, 1), edit);
    EXPECT_EQ(GetSubMenu(edit, 2), view);
    EXPECT_EQ(GetSubMenu(edit, 0), 0u) << "a command item has no submenu";
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu) << "a pop-up item has no command";
    EXPECT_EQ(GetMenuItemID(file, 3), kExit);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u) << "a separator";
    // Position 9 is past File's four items. The answer is the same as for a pop-up item, so this
    // value alone does not tell the two apart.
    EXPECT_EQ(GetMenuItemID(file, 9), 0xFFFFFFFFu);
    // By command from the bar: the search goes down into the pop-ups.
    EXPECT_EQ(GetMenuState(bar, kZoom, MF_BYCOMMAND), MF_STRING);
    EXPECT_EQ(GetMenuState(bar, kPaste, MF_BYCOMMAND), MF_GRAYED);
    // Edit has three items, so the value is 3 << 8 with MF_POPUP (0x10) added: 0x310.
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (3u << 8) | MF_POPUP) << "item count in the high byte";
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
    char text[32];
    // The length counts the ampersand and the tab but not the terminator: 8 for "&Open...", 1 for
    // the tab and 6 for "Ctrl+O" make 15.
    EXPECT_EQ(GetMenuStringA(bar, kOpen, text, sizeof text, MF_BYCOMMAND), 15);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuStringA(bar, kOpen, text, 4, MF_BYCOMMAND), 3) << "cut to the buffer";
    EXPECT_STREQ(text, "&Op");
}

TEST_F(MenuTest, StatesChangeAndAnswerWhatTheyWere) {
    HMENU bar = MakeBar();
    EXPECT_EQ(CheckMenuItem(bar, kSave, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // The old state returned here is also the proof that the call before it really cleared the
    // check mark.
    EXPECT_EQ(CheckMenuItem(bar, kSave, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(EnableMenuItem(bar, kPaste, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(bar, kPaste, MF_BYCOMMAND), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND | MF_GRAYED), -1);
    // The bar has two items, so position 5 does not exist. CheckMenuItem reports that as an
    // unsigned 0xFFFFFFFF, EnableMenuItem as -1.
    EXPECT_EQ(CheckMenuItem(bar, 5, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu);
}

TEST_F(MenuTest, InsertModifyDeleteAndRemove) {
    HMENU file, edit, view;
    HMENU bar = MakeBar(&file, &edit, &view);
    ASSERT_TRUE(InsertMenuA(bar, kSave, MF_BYCOMMAND | MF_STRING, 150, "Save &As"));
    EXPECT_EQ(GetMenuItemID(file, 1), 150u) << "inserted before Save, inside File";
    // File holds five items after the first insertion, at positions 0 to 4, so the appended one
    // must be found at 5.
    ASSERT_TRUE(InsertMenuA(file, 0xFFFFFFFF, MF_BYPOSITION | MF_STRING, 160, "Last"));
    EXPECT_EQ(GetMenuItemID(file, 5), 160u) << "position -1 appends";
    // An unknown command gives no place to insert before, and the call fails rather than
    // appending.
    EXPECT_FALSE(InsertMenuA(bar, 999, MF_BYCOMMAND, 1, "x"));
    // Modifying replaces the identifier as well, so from here on the item is found as 170 and no
    // longer as kOpen.
    ASSERT_TRUE(ModifyMenuA(bar, kOpen, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 170, "Reopen"));
    EXPECT_EQ(GetMenuState(bar, 170, MF_BYCOMMAND), MF_GRAYED);
    // Replacing a pop-up item destroys the submenu it opened.
    ASSERT_TRUE(ModifyMenuA(edit, 2, MF_BYPOSITION | MF_STRING, 180, "Plain"));
    EXPECT_FALSE(IsMenu(view));
    // DeleteMenu destroys a submenu, RemoveMenu leaves it to the caller.
    HMENU sub = CreatePopupMenu();
    AppendMenuA(file, MF_POPUP, sub, "Sub");
    // Removing only detaches the item, which is why the same submenu can be appended a second time
    // below.
    ASSERT_TRUE(RemoveMenu(file, GetMenuItemCount(file) - 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    AppendMenuA(file, MF_POPUP, sub, "Sub");
    ASSERT_TRUE(DeleteMenu(file, GetMenuItemCount(file) - 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(DeleteMenu(bar, 999, MF_BYCOMMAND));
}

TEST_F(MenuTest, HandlesAreCheckedAndAMenuCannotContainItself) {
    HMENU file, edit;
    HMENU bar = MakeBar(&file, &edit);
    // File already hangs under the bar, so this checks for a cycle through a parent; the next call
    // checks the direct case.
    EXPECT_FALSE(AppendMenuA(file, MF_POPUP, bar, "loop")) << "the bar would be inside itself";
    EXPECT_FALSE(AppendMenuA(file, MF_POPUP, file, "self"));
    EXPECT_FALSE(AppendMenuA(file, MF_POPUP, 0xDEAD0003, "stale"));
    HWND w = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    EXPECT_FALSE(AppendMenuA(w, MF_STRING, 1, "a window is not a menu"));
    // A handle of the wrong kind gives -1, which keeps it distinct from an empty menu with 0
    // items.
    EXPECT_EQ(GetMenuItemCount(w), -1);
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file)) << "submenus go with their menu";
    EXPECT_FALSE(IsMenu(edit));
    EXPECT_FALSE(DestroyMenu(bar));
}

// ---- system menu and menu bar ----

TEST_F(MenuTest, SystemMenuIsTheWindowsOwnCopy) {
    HWND w = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_NE(sys, 0u);
    // The first call makes the window's copy and later ones return the same handle, so changes to
    // it last until the menu is reverted.
    EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(sys); ++i) ids.push_back(GetMenuItemID(sys, i));
    // The 0 in the list is the separator above Close, which makes seven entries in all.
    EXPECT_EQ(ids, (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}));
    // Kept: Move and Close only, separators go too.
    for (int i = GetMenuItemCount(sys) - 1; i >= 0; --i) {
        // Going from the last position down means a deletion shifts only items already visited;
        // going up would skip the neighbour of each deleted item.
        UINT id = GetMenuItemID(sys, i);
        if (id != SC_MOVE && id != SC_CLOSE) DeleteMenu(sys, i, MF_BYPOSITION);
    }
    EXPECT_EQ(GetMenuItemCount(sys), 2);
    EXPECT_EQ(GetSystemMenu(w, TRUE), 0u);
    EXPECT_FALSE(IsMenu(sys)) << "reverting drops the copy";
    // After the revert the next request makes a fresh copy with the seven standard entries, not
    // the two that were kept before.
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(w, FALSE)), 7);
    HMENU again = GetSystemMenu(w, FALSE);
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(again));
}

TEST_F(MenuTest, TheMenuBarTakesItsRowFromTheClientAndGoesWithTheWindow) {
    HWND w = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    RECT before, after;
    GetClientRect(w, &before);
    HMENU bar = MakeBar();
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    ASSERT_TRUE(SetMenu(w, 0));
    GetClientRect(w, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_TRUE(IsMenu(bar)) << "SetMenu leaves the old menu alive";
    HWND child = Make("child", WS_CHILD, 0, 0, 50, 50, w);
    // A child window uses its menu parameter for the child identifier, so it cannot carry a menu
    // bar.
    EXPECT_FALSE(SetMenu(child, bar));
    // The bar has to be attached again first: a detached one belongs to the caller and would
    // outlive the window.
    ASSERT_TRUE(SetMenu(w, bar));
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(bar)) << "the menu bar is destroyed with its window";
}

// The bar's row of pixels: the menu colour, item text in the menu text colour,
// greyed items in grey, and the item the menu loop highlights.
TEST_F(MenuTest, MenuBarPixels) {
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&Go");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 2, "Stop");
    HWND w = MakeMain(bar);
    // The captured image starts at the window's outer corner, so the bar's row begins below frame
    // and caption, not at y = 0.
    int f = GetSystemMetrics(SM_CXFRAME), top = f + GetSystemMetrics(SM_CYCAPTION), h = GetSystemMetrics(SM_CYMENU);
    // Counts pixels within the bar's row between two columns. A COLORREF keeps red in the low byte
    // while the image keeps it in the high one, so RGB(255, 0, 0), which is 0x0000FF, is looked
    // for as 0xFF0000.
    auto count = [&](const w32::headless::Image& img, int x0, int x1, COLORREF c) {
        int n = 0;
        for (int y = top; y < top + h; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.At(x, y) == static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c))) ++n;
        return n;
    };
    w32::headless::Image img = w32::headless::CaptureWindow(w);
    int right = img.width - f;
    // Three quarters leaves room for the letters drawn over the background.
    EXPECT_GT(count(img, f, right, GetSysColor(COLOR_MENU)), (right - f) * h * 3 / 4);
    // The column ranges assume that "Go" fits in the first 30 pixels of the row and that "Stop"
    // shows within the next 50. A wider font or more padding would need new limits.
    EXPECT_GT(count(img, f, f + 30, GetSysColor(COLOR_MENUTEXT)), 5) << "\"Go\" is written";
    EXPECT_GT(count(img, f + 30, f + 80, GetSysColor(COLOR_GRAYTEXT)), 5) << "\"Stop\" is greyed";
    EXPECT_EQ(count(img, f + 30, right, GetSysColor(COLOR_MENUTEXT)), 0);
    EXPECT_EQ(count(img, f, right, GetSysColor(COLOR_HIGHLIGHT)), 0);
    // While the keyboard holds the menu, the first item is highlighted.
    w32::headless::Image during;
    // The picture has to be taken from inside the loop, because the highlight is gone once the key
    // press and the pump are over.
    onSelect_ = [&] {
        if (!during.width) during = w32::headless::CaptureWindow(w);  // the first selection, not the closing one
    };
    Script({[] { w32::headless::PressKey(VK_ESCAPE); }});
    w32::headless::PressKey(VK_F10);
    Pump();
    ASSERT_GT(during.width, 0);
    EXPECT_GT(count(during, f, f + 30, GetSysColor(COLOR_HIGHLIGHT)), 100);
    EXPECT_GT(count(during, f, f + 30, GetSysColor(COLOR_HIGHLIGHTTEXT)), 5);
    img = w32::headless::CaptureWindow(w);
    EXPECT_EQ(count(img, f, right, GetSysColor(COLOR_HIGHLIGHT)), 0) << "the highlight goes with the menu";
}

// A pop-up's pixels: the selected item highlighted, a check mark by the
// checked item, the separator's etched line, greyed text, the submenu arrow.
TEST_F(MenuTest, PopupPixels) {
    HWND w = MakeMain(0);
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 9, "Deep");
    AppendMenuA(popup, MF_STRING, 1, "&Open");
    AppendMenuA(popup, MF_STRING | MF_CHECKED, 2, "&Save");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 3, "&Paste");
    AppendMenuA(popup, MF_POPUP, sub, "&More");
    w32::headless::Image img;
    // Down and the capture are separate steps so that the loop handles the key and draws the
    // selection before the picture is taken. The capture in turn comes before Escape, which closes
    // the pop-up.
    Script({[&] {
        w32::headless::PressKey(VK_DOWN);  // Open selected
    }, [&] {
        img = w32::headless::CaptureClient(Popups()[0]);
        w32::headless::PressKey(VK_ESCAPE);
    }});
    POINT at = w32::headless::ScreenPoint(w, 10, 10);
    // Returns only when the loop has ended, so the image is filled by the time it is examined.
    TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, w, nullptr);
    ASSERT_GT(img.width, 0);
    int h = GetSystemMetrics(SM_CYMENU);
    auto rgb = [](int colour) {
        COLORREF c = GetSysColor(colour);
        return static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    auto count = [&](int x0, int x1, int y0, int y1, uint32_t c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += img.At(x, y) == c;
        return n;
    };
    // Open and Save take two rows, the separator 8 pixels and Paste another row, so Paste begins
    // at 2h + 8 and More at 3h + 8.
    int sepTop = 2 * h, pasteTop = 2 * h + 8, moreTop = 3 * h + 8;
    EXPECT_GT(count(0, img.width, 0, h, rgb(COLOR_HIGHLIGHT)), img.width * h / 2) << "Open is selected";
    EXPECT_EQ(count(0, img.width, h, img.height, rgb(COLOR_HIGHLIGHT)), 0) << "nothing else is";
    // The first 17 columns are the check mark's; the submenu arrow is looked for in the last 17.
    EXPECT_GT(count(0, 17, h, 2 * h, rgb(COLOR_MENUTEXT)), 10) << "the check mark of Save";
    // Open is the selected item, so a mark beside it would be drawn in the highlight text colour,
    // not the menu text colour.
    EXPECT_EQ(count(0, 17, 0, h, rgb(COLOR_HIGHLIGHTTEXT)), 0) << "no check mark by Open";
    EXPECT_GT(count(2, img.width - 2, sepTop, sepTop + 8, rgb(COLOR_BTNSHADOW)), img.width / 2) << "the separator";
    EXPECT_GT(count(17, img.width, pasteTop, pasteTop + h, rgb(COLOR_GRAYTEXT)), 5) << "Paste is greyed";
    EXPECT_EQ(count(17, img.width, pasteTop, pasteTop + h, rgb(COLOR_MENUTEXT)), 0);
    EXPECT_GT(count(img.width - 17, img.width, moreTop, moreTop + h, rgb(COLOR_MENUTEXT)), 5) << "the submenu arrow";
}

// ---- the menu loop ----

TEST_F(MenuTest, MouseOpensTheBarItemAndAClickChoosesACommand) {
    HMENU file;
    HWND w = MakeMain(MakeBar(&file));
    POINT item = FirstBarItem(w);
    std::vector<POINT> shown;
    // The first step hovers over Save without clicking; the second clicks Exit, at position 3 with
    // one separator above it.
    Script({
        [&] { shown.push_back(PopupItem(0)); w32::headless::MoveMouse(PopupItem(1)); },
        [&] { w32::headless::Click(Button::Left, PopupItem(3, 1)); },
    });
    w32::headless::StartMessageTrace();
    w32::headless::Click(Button::Left, item);
    // The command is posted, so the trace must run on through the pump for WM_COMMAND to be its
    // last entry.
    Pump();
    auto trace = w32::headless::StopMessageTrace();
    ExpectSequence(trace,
                   {{"main", WM_SYSCOMMAND}, {"main", WM_ENTERMENULOOP}, {"main", WM_INITMENU},
                    {"main", WM_MENUSELECT}, {"main", WM_INITMENUPOPUP}, {"main", WM_MENUSELECT},
                    {"main", WM_MENUSELECT}, {"main", WM_MENUSELECT}, {"main", WM_EXITMENULOOP},
                    {"main", WM_COMMAND}},
                   kMenuMessages);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GE(shown[0].x, 0) << "the pop-up was on the screen";
    EXPECT_EQ(commands_, std::vector<UINT>{kExit});
    ASSERT_EQ(selects_.size(), 4u);
    // For an item that opens a pop-up the low word is its position, here 0 for File, and lParam is
    // the menu that contains it. A command item, as in the next check, gives its identifier
    // instead.
    EXPECT_EQ(selects_[0], (std::pair<WPARAM, LPARAM>{MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_MOUSESELECT),
                                                     static_cast<LPARAM>(GetMenu(w))}));
    EXPECT_EQ(selects_[1], (std::pair<WPARAM, LPARAM>{MAKEWPARAM(kSave, MF_CHECKED | MF_HILITE | MF_MOUSESELECT),
                                                     static_cast<LPARAM>(file)}));
    EXPECT_EQ(LOWORD(selects_[2].first), kExit);
    // Flags of 0xFFFF with a zero menu handle are how WM_MENUSELECT says that the menu has closed.
    EXPECT_EQ(selects_[3], (std::pair<WPARAM, LPARAM>{MAKEWPARAM(0, 0xFFFF), 0})) << "the menu closed";
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(MenuTest, KeyboardMenuSequences) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, unsigned>> keys;  // after the menu opened
        std::pair<int, unsigned> opener;
        std::vector<UINT> commands;
        int beeps;
    };
    using w32::headless::kAlt;
    // Alt or F10 alone only activates the bar, so the first Down opens the pop-up with its first
    // item selected. Alt with a letter opens it with that item selected already: after Alt+F one
    // Up goes from Open round to Exit, and after Alt+E one Down reaches the greyed Paste. A letter
    // without a match leaves the menu open, so that row still needs two Escapes, one for the
    // pop-up and one for the bar.
    const std::vector<Case> cases = {
        {"Alt, Down, Down, Enter", {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, {VK_MENU, 0}, {kSave}, 0},
        {"F10, Right, Down: Cut", {{VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, {VK_F10, 0}, {kCut}, 0},
        {"Alt+F then the mnemonic x", {{'X', 0}}, {'F', kAlt}, {kExit}, 0},
        {"Alt+E, View by Right, Zoom by Enter",
         {{VK_UP, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}, {'E', kAlt}, {kZoom}, 0},
        {"Up from the first item wraps past the separator", {{VK_UP, 0}, {VK_RETURN, 0}}, {'F', kAlt}, {kExit}, 0},
        {"Enter on a greyed item closes", {{VK_DOWN, 0}, {VK_RETURN, 0}}, {'E', kAlt}, {}, 0},
        {"Esc closes the pop-up, then the menu", {{VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, {'F', kAlt}, {}, 0},
        {"Left from File: the system menu, then round to Edit", {{VK_LEFT, 0}, {VK_LEFT, 0}, {VK_RETURN, 0}},
         {'F', kAlt}, {kCut}, 0},
        {"a letter no item has beeps", {{'Q', 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, {'F', kAlt}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w32::headless::Reset();
        // Must follow Reset, so that the handlers are installed and the records emptied for the
        // case about to run.
        SetUp();
        MakeMain(MakeBar());
        std::vector<std::function<void()>> steps;
        // The key is captured by value because the step runs later, after the loop variable has
        // gone.
        for (const auto& key : c.keys) steps.push_back([key] { w32::headless::PressKey(key.first, key.second); });
        Script(steps);
        w32::headless::PressKey(c.opener.first, c.opener.second);
        Pump();
        EXPECT_EQ(next_, steps_.size()) << "every key went to the menu";
        EXPECT_EQ(commands_, c.commands);
        EXPECT_EQ(w32::headless::Beeps(), c.beeps);
        EXPECT_TRUE(Popups().empty());
    }
}

TEST_F(MenuTest, AltLetterWithoutAMnemonicAsksTheOwner) {
    struct Case {
        LRESULT answer;
        std::vector<UINT> commands;
        int beeps;
    };
    // The high word of the answer is the action and the low word an item position. The zero row
    // goes through the fixture's fallback to DefWindowProcA, and the beep comes from that path.
    const std::vector<Case> cases = {
        {MAKELRESULT(0, MNC_CLOSE), {}, 0},
        {0, {}, 1},  // MNC_IGNORE
        {MAKELRESULT(0, MNC_EXECUTE), {}, 0},  // position 0 of the bar is a pop-up: it opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        w32::headless::Reset();
        SetUp();
        menuCharAnswer_ = c.answer;
        HWND w = MakeMain(MakeBar());
        // Two Escapes cover the longest case, where MNC_EXECUTE opens File and both the pop-up and
        // the bar must be closed. The other cases may need fewer, so the number of steps played is
        // not checked.
        Script({[] { w32::headless::PressKey(VK_ESCAPE); }, [] { w32::headless::PressKey(VK_ESCAPE); }});
        w32::headless::PressKey('Q', w32::headless::kAlt);
        Pump();
        ASSERT_EQ(menuChars_.size(), 1u);
        EXPECT_EQ(menuChars_[0].first, MAKEWPARAM('q', 0)) << "the bar: no MF_POPUP";
        EXPECT_EQ(menuChars_[0].second, static_cast<LPARAM>(GetMenu(w)));
        EXPECT_EQ(commands_, c.commands);
        EXPECT_EQ(w32::headless::Beeps(), c.beeps);
    }
}

TEST_F(MenuTest, AltAloneInAWindowWithoutMenusDoesNothing) {
    // Without WS_SYSMENU and without a menu bar there is nothing for Alt to activate.
    HWND w = Make("plain", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 100, 80);
    SetFocus(w);
    w32::headless::StartMessageTrace();
    w32::headless::PressKey(VK_MENU);
    Pump();
    auto trace = w32::headless::StopMessageTrace();
    // The key still produces WM_SYSCOMMAND, but no WM_ENTERMENULOOP follows: the loop is never
    // entered.
    ExpectSequence(trace, {{"plain", WM_SYSCOMMAND}}, kMenuMessages);
}

TEST_F(MenuTest, AltSpaceOpensTheSystemMenuAndItsCommandIsASystemCommand) {
    HWND w = MakeMain(0);
    // Fetched before the key press so that the window's own copy exists and can be compared with
    // the menu the loop opens.
    HMENU sysMenu = GetSystemMenu(w, FALSE);
    std::vector<WPARAM> sys;
    Handlers()[WM_SYSCOMMAND] = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        // The system uses the low four bits of wParam for itself, so they are masked off before
        // comparing with an SC_ value.
        sys.push_back(wp & 0xFFF0);
        // Passing the message on is essential here: the default handling of SC_KEYMENU opens the
        // menu and that of SC_CLOSE closes the window.
        return DefWindowProcA(h, m, wp, lp);
    };
    std::vector<std::pair<WPARAM, LPARAM>> popups;
    Handlers()[WM_INITMENUPOPUP] = [&](HWND, UINT, WPARAM wp, LPARAM lp) {
        popups.push_back({wp, lp});
        return LRESULT{0};
    };
    Script({[] { w32::headless::PressKey('C'); }});
    w32::headless::PressKey(VK_SPACE, w32::headless::kAlt);
    Pump();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].first, sysMenu);
    EXPECT_EQ(HIWORD(popups[0].second), 1) << "the system menu";
    // SC_KEYMENU comes from Alt+Space, and the chosen item arrives as a second WM_SYSCOMMAND, not
    // as WM_COMMAND.
    EXPECT_EQ(sys, (std::vector<WPARAM>{SC_KEYMENU, SC_CLOSE}));
    EXPECT_FALSE(IsWindow(w)) << "Close closed the window";
}

TEST_F(MenuTest, ARightClickOnTheCaptionShowsTheSystemMenu) {
    HWND w = MakeMain(0);
    std::vector<WPARAM> sys;
    Handlers()[WM_SYSCOMMAND] = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        sys.push_back(wp & 0xFFF0);
        return DefWindowProcA(h, m, wp, lp);
    };
    RECT r;
    GetWindowRect(w, &r);
    POINT caption{r.left + 100, r.top + GetSystemMetrics(SM_CXFRAME) + 8};
    // Close is at position 6 of the system menu, with the separator at position 5 above it.
    Script({[] { w32::headless::Click(Button::Left, PopupItem(6, 1)); }});  // Close, below the separator
    w32::headless::Click(Button::Right, caption);
    Pump();
    // Unlike Alt+Space, the right click opens the menu without a WM_SYSCOMMAND of its own, so the
    // chosen command is the only entry.
    EXPECT_EQ(sys, std::vector<WPARAM>{SC_CLOSE});
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(MenuTest, TrackPopupMenuIsAnsweredByAClick) {
    HWND w = MakeMain(0);
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 11, "&One");
    AppendMenuA(popup, MF_STRING, 12, "&Two");
    POINT at = w32::headless::ScreenPoint(w, 30, 30);
    Script({[] { w32::headless::Click(Button::Left, PopupItem(1)); }});
    w32::headless::StartMessageTrace();
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, w, nullptr));
    // The trace ends before the queue is pumped, so the expected sequence has no WM_COMMAND. It
    // has no WM_SYSCOMMAND either, since the program opened the menu itself.
    auto trace = w32::headless::StopMessageTrace();
    ExpectSequence(trace,
                   {{"main", WM_ENTERMENULOOP}, {"main", WM_INITMENU}, {"main", WM_INITMENUPOPUP},
                    {"main", WM_MENUSELECT}, {"main", WM_MENUSELECT}, {"main", WM_EXITMENULOOP}},
                   kMenuMessages);
    MSG m;
    // PM_NOREMOVE leaves the command in the queue, so the pump below can still deliver it to the
    // handler.
    ASSERT_TRUE(PeekMessageA(&m, w, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "the command is queued";
    EXPECT_EQ(m.wParam, MAKEWPARAM(12, 0));
    Pump();
    EXPECT_EQ(commands_, std::vector<UINT>{12});
}

TEST_F(MenuTest, TrackPopupMenuEndings) {
    struct Case {
        const char* name;
        UINT flags;
        std::function<void()> act;
        // With TPM_RETURNCMD this holds the chosen identifier, or 0 for none, in spite of its
        // type. Without the flag it is TRUE even when nothing was chosen.
        BOOL result;
        std::vector<UINT> commands;
        bool clickReachesWindow;
    };
    // The window covers x from 40 to 360 and y from 30 to 230, so the click at (5, 700) falls
    // outside it as well as outside the pop-up.
    const std::vector<Case> cases = {
        {"Escape", 0, [] { w32::headless::PressKey(VK_ESCAPE); }, TRUE, {}, false},
        {"a click elsewhere is eaten", 0,
         [] { w32::headless::Click(Button::Left, POINT{5, 700}); }, TRUE, {}, false},
        {"the command returned, nothing posted", TPM_RETURNCMD,
         [] { w32::headless::Click(Button::Left, PopupItem(0)); }, 11, {}, false},
        {"Escape with TPM_RETURNCMD answers 0", TPM_RETURNCMD, [] { w32::headless::PressKey(VK_ESCAPE); }, 0, {},
         false},
        {"a mnemonic chooses", 0, [] { w32::headless::PressKey('T'); }, TRUE, {12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w32::headless::Reset();
        SetUp();
        HWND w = MakeMain(0);
        int clicks = 0;
        // Installed after SetUp and for each case, because it refers to the counter that lives in
        // this round of the loop.
        Handlers()[WM_LBUTTONDOWN] = [&](HWND, UINT, WPARAM, LPARAM) { ++clicks; return LRESULT{0}; };
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 11, "&One");
        AppendMenuA(popup, MF_STRING, 12, "&Two");
        POINT at = w32::headless::ScreenPoint(w, 30, 30);
        Script({c.act});
        EXPECT_EQ(TrackPopupMenu(popup, c.flags, at.x, at.y, 0, w, nullptr), c.result);
        Pump();
        EXPECT_EQ(commands_, c.commands);
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(Popups().empty());
        EXPECT_TRUE(IsMenu(popup)) << "the caller's menu stays";
    }
}

TEST_F(MenuTest, TheRightButtonChoosesOnlyWithTpmRightButton) {
    for (UINT flags : {0u, static_cast<UINT>(TPM_RIGHTBUTTON)}) {
        SCOPED_TRACE(flags);
        w32::headless::Reset();
        SetUp();
        HWND w = MakeMain(0);
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 11, "&One");
        POINT at = w32::headless::ScreenPoint(w, 30, 30);
        Script({[] { w32::headless::Click(Button::Right, PopupItem(0)); },
                [] { w32::headless::PressKey(VK_ESCAPE); }});
        TrackPopupMenu(popup, flags | TPM_RETURNCMD, at.x, at.y, 0, w, nullptr);
        // With the flag the right click chooses the item and ends the loop after one step. Without
        // it the click changes nothing, and Escape is needed as the second step.
        EXPECT_EQ(next_, flags ? 1u : 2u);
    }
}

TEST_F(MenuTest, SubmenusOpenOnHoverAndAClickInThemChooses) {
    HMENU edit;
    HWND w = MakeMain(0);
    // The bar is never attached to a window; it is here to build and own Edit, which is then
    // opened directly.
    HMENU bar = MakeBar(nullptr, &edit);
    POINT at = w32::headless::ScreenPoint(w, 10, 10);
    std::vector<size_t> open;
    // Hover and click are separate steps so that the submenu can open in between. In the second
    // step the topmost pop-up is View's, so position 0 there is Zoom and not Cut.
    Script({
        [&] { w32::headless::MoveMouse(PopupItem(2)); },  // View: its submenu opens
        [&] { open.push_back(Popups().size()); w32::headless::Click(Button::Left, PopupItem(0)); },
    });
    EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, at.x, at.y, 0, w, nullptr), static_cast<BOOL>(kZoom));
    EXPECT_EQ(open, std::vector<size_t>{2});
    // No window owns this bar, so the test destroys it, and Edit and View go with it.
    DestroyMenu(bar);
}

}  // namespace
