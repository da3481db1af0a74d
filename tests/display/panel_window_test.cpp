// Panel windows: the classes of the process, the system window a record gets
// (frame, owner, size on the cell grid, caption, show mode), and the end of
// the window layer.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "runtime/field_define.h"
#include "runtime/library_file.h"
#include "tests/display/display_test_support.h"
#include "tests/runtime/field_test_support.h"

namespace kiv::test {
namespace {

using PanelWindows = DisplayTest;
namespace hl = w32::headless;

bool Registered(const char* name) {
    WNDCLASSA wc{};
    return GetClassInfoA(GetModuleHandleA(nullptr), name, &wc) != 0;
}

TEST_F(PanelWindows, ClassNamesCarryTheProcessIdLowestByteFirst) {
    struct Case {
        const char* literal;
        DWORD pid;
        const char* expected;
    } cases[] = {
        {"KIV", 0x0000ABCD, "KIVCDAB0000"},
        {"SPL", 0x0000ABCD, "SPLCDAB0000"},
        {"ICO", 0x0000ABCD, "ICOCDAB0000"},
        {"KIV", 0x00001234, "KIV34120000"},
        {"KIV", 0xFEDCBA98, "KIV98BADCFE"},
    };
    for (const Case& c : cases) {
        // Three letters, eight hex digits and the end mark fill the 12 characters. For 0x0000ABCD
        // the bytes are taken as CD, AB, 00, 00, which gives KIVCDAB0000.
        char name[12];
        BuildClassName(name, c.literal, c.pid);
        EXPECT_STREQ(name, c.expected) << c.literal << " " << c.pid;
    }
}

TEST_F(PanelWindows, ClassesRegisterOnceAndAgainAfterEndSession) {
    // 1 means the classes were registered by this call, 0 that they were there already.
    EXPECT_EQ(RegisterWindowClasses(), 1);
    EXPECT_EQ(RegisterWindowClasses(), 0);
    // Copied into strings, as the names are compared again after END-SESSION. The process id has
    // not changed by then, so the window opened last brings back the same names without a call to
    // RegisterWindowClasses here.
    const std::string panel = windowLayer.PanelClass, splitter = windowLayer.SplitterClass,
                      icon = windowLayer.IconClass;
    for (const std::string& name : {panel, splitter, icon}) EXPECT_TRUE(Registered(name.c_str())) << name;
    ASSERT_EQ(Call(END_SESSION), 0);
    for (const std::string& name : {panel, splitter, icon}) EXPECT_FALSE(Registered(name.c_str())) << name;
    Open("AGAIN");
    for (const std::string& name : {panel, splitter, icon}) EXPECT_TRUE(Registered(name.c_str())) << name;
    EXPECT_EQ(Info(Handle()).className, panel);
}

TEST_F(PanelWindows, TypeLettersChooseFrameAndExtendedStyle) {
    // Masks the style down to the frame, so that bits such as WS_VISIBLE or the scroll styles do
    // not disturb the comparison. WS_CAPTION includes WS_BORDER, so a captioned frame differs from
    // a bordered pop-up by the other bits.
    constexpr DWORD kFrameBits = WS_OVERLAPPEDWINDOW | WS_BORDER | WS_POPUP;
    struct Case {
        uint8_t type;
        int16_t menuFlag, captionFlag;
        DWORD frame, exStyle;
    } cases[] = {
        {0, 0, 0, WS_BORDER | WS_POPUP, 0},
        {0, 0, -1, WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
        {0, 1, 0, WS_OVERLAPPEDWINDOW, 0},
        {'p', 0, 0, WS_BORDER | WS_POPUP, 0},
        {'d', 0, 0, WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
        {'o', 0, 0, WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
        {'n', 0, 0, WS_POPUP, 0},
        {'s', 0, 0, WS_POPUP, WS_EX_CLIENTEDGE},
        {'e', 0, 0, WS_POPUP, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE},
        {'r', 0, 0, WS_OVERLAPPEDWINDOW, 0},
        {'z', 0, 0, WS_OVERLAPPEDWINDOW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " menu " << c.menuFlag);
        Block b = WindowBlock("W", 20, 5);
        b.C(wc::type) = c.type;
        // Type 0 leaves the choice to the two flags: neither gives a bordered pop-up, caption -1 a
        // dialog frame, menu 1 the full overlapped frame. With a letter the flags are 0 here, so
        // the letter alone decides.
        b.SetB(13, c.menuFlag);
        b.SetB(12, c.captionFlag);
        Open(b);
        const hl::WindowInfo w = Info(Handle());
        ASSERT_NE(w.hwnd, 0u);
        EXPECT_EQ(w.style & kFrameBits, c.frame);
        // The window system adds the window edge to framed windows itself.
        EXPECT_EQ(w.exStyle & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE), c.exStyle & ~WS_EX_WINDOWEDGE);
        if (c.exStyle & WS_EX_WINDOWEDGE) { EXPECT_TRUE(w.exStyle & WS_EX_WINDOWEDGE); }
        // Scroll styles only where no extended style is set.
        if (c.exStyle) { EXPECT_EQ(w.style & (WS_HSCROLL | WS_VSCROLL), 0u); }
        ASSERT_EQ(Call(CLOSE_WINDOW), 0);
        EXPECT_FALSE(IsWindow(w.hwnd));
    }
}

TEST_F(PanelWindows, CaptionWindowKeepsOnlyMoveAndClose) {
    Block b = WindowBlock("DLG", 20, 5);
    b.C(wc::type) = 'o';
    Open(b);
    HMENU menu = GetSystemMenu(Handle(), FALSE);
    ASSERT_NE(menu, 0u);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(ids, (std::vector<UINT>{SC_MOVE, SC_CLOSE}));
    EXPECT_EQ(Info(Handle()).owner, 0u) << "type o never has an owner";
}

TEST_F(PanelWindows, WindowFitsItsCellsAndShowsItsCaption) {
    Block b = WindowBlock("MAIN", 40, 10, "Orders  ");
    b.SetB(12, -1);
    b.SetB(6, 20);  // row units of 4 pixels
    b.SetB(7, 30);  // column units of 2 pixels
    Open(b);
    const hl::WindowInfo w = Info(Handle());
    EXPECT_EQ(w.client.right - w.client.left, 40 * 8);
    EXPECT_EQ(w.client.bottom - w.client.top, 10 * 16);
    EXPECT_EQ(w.text, "Orders") << "trailing blanks are cut";
    // Row 20 times 4 is 80 and column 30 times 2 is 60: the record places the client area there,
    // 320 by 160 pixels for 40 by 10 cells of 8 by 16. The frame is laid around it, so the window
    // itself starts further up and left.
    RECT outer{60, 80, 60 + 320, 80 + 160};
    AdjustWindowRectEx(&outer, w.style, FALSE, w.exStyle);
    EXPECT_EQ(w.window.left, outer.left);
    EXPECT_EQ(w.window.top, outer.top);
    EXPECT_TRUE(w.visible);
    // GET-WINDOW hands the caller the record with the system window's handle.
    Block got = WindowBlock("MAIN", 0, 0);
    ASSERT_EQ(Call(GET_WINDOW, got), 0);
    // Word 2 holds the low half of the handle and word 3 the high half. The cast to uint16_t comes
    // first because a word of 0x8000 or more is negative and would spread ones over the upper
    // half.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<uint16_t>(got.B(2)) | (static_cast<uint16_t>(got.B(3)) << 16)), w.hwnd);
    EXPECT_EQ(got.B(4), 40);
    EXPECT_EQ(got.B(5), 10);
}

TEST_F(PanelWindows, OverhangAboveTheScreenMovesToZeroAndRaisesTheRow) {
    Block b = WindowBlock("HIGH", 20, 5);
    b.SetB(12, -1);
    b.SetB(6, -3);
    Open(b);
    const hl::WindowInfo w = Info(Handle());
    RECT outer{0, -12, 160, -12 + 80};
    AdjustWindowRectEx(&outer, w.style, FALSE, w.exStyle);
    EXPECT_EQ(w.window.top, 0);
    // The window moved down by -outer.top pixels, and the row grows by the whole units of 4 in
    // that. With a frame reaching 23 pixels above the client area, outer.top is -35 and the row
    // becomes -3 + 8 = 5.
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::positionRow), -3 + (-outer.top) / 4);
}

TEST_F(PanelWindows, ChildWindowLivesInItsParent) {
    const int16_t one = Open("ONE");
    const HWND parent = Handle();
    Block b = WindowBlock("TWO", 10, 3);
    b.SetB(1, one);
    Open(b);
    const hl::WindowInfo w = Info(Handle());
    EXPECT_TRUE(w.style & WS_CHILD);
    EXPECT_EQ(w.parent, parent);
    // Closing the parent takes the child with it, system window and record.
    const HWND child = Handle();
    // TWO is current after its opening, so the parent has to be selected before CLOSE-WINDOW,
    // which closes the current window.
    auto name = NameBlock("ONE");
    ASSERT_EQ(Call(SELECT_WINDOW, name), 0);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_EQ(NextWindowRecord(nullptr), nullptr);
}

// Only the show letter changes: x hides the window, g shows it disabled, i minimises it and a
// maximises it. A minimised window still counts as visible for IsWindowVisible.
TEST_F(PanelWindows, ShowLetters) {
    struct Case {
        uint8_t show;
        bool visible, enabled, iconic, zoomed;
    } cases[] = {
        {0, true, true, false, false},
        {'x', false, true, false, false},
        {'g', true, false, false, false},
        {'i', true, true, true, false},
        {'a', true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "show " << c.show);
        Block b = WindowBlock("S", 20, 5);
        b.C(wc::show) = c.show;
        b.C(wc::type) = 'r';
        Open(b);
        const HWND h = Handle();
        EXPECT_EQ(IsWindowVisible(h) != 0, c.visible);
        EXPECT_EQ(IsWindowEnabled(h) != 0, c.enabled);
        EXPECT_EQ(IsIconic(h) != 0, c.iconic);
        EXPECT_EQ(IsZoomed(h) != 0, c.zoomed);
        ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    }
}

// The record is opened without a system window, so code that takes a handle from a record has to
// allow for 0.
TEST_F(PanelWindows, NoSystemWindowForShowLetterY) {
    Block b = WindowBlock("Y", 20, 5);
    b.C(wc::show) = 'y';
    Open(b);
    EXPECT_EQ(Handle(), 0u);
}

TEST_F(PanelWindows, EndSessionDestroysEveryWindowItMade) {
    Open("ONE");
    Open("TWO");
    const HWND one = HandleOf("ONE"), two = HandleOf("TWO");
    ASSERT_TRUE(IsWindow(one) && IsWindow(two));
    ASSERT_EQ(Call(END_SESSION), 0);
    EXPECT_FALSE(IsWindow(one));
    EXPECT_FALSE(IsWindow(two));
    // The whole tree is checked, so a helper window made along the way would show up as well.
    EXPECT_TRUE(hl::WindowTree().empty()) << hl::WindowTreeText();
    EXPECT_EQ(windowLayer.TargetWindow, 0u);
}

TEST_F(PanelWindows, StatusBarGoesOnTheCompanionAndThePanelKeepsItsCells) {
    Block b = WindowBlock("BAR", 30, 6);
    // Bit 0x20 of the options asks for the status bar. The panel then becomes a child of a
    // companion window that also holds the bar, so GetParent leads from the panel to it.
    b.C(wc::options) = 0x20;
    Open(b);
    const HWND panel = HandleOf("BAR");
    const HWND companion = GetParent(panel);
    ASSERT_NE(companion, 0u) << hl::WindowTreeText();
    EXPECT_NE(GetDlgItem(companion, kStatusBarId), 0u) << hl::WindowTreeText();
    RECT client;
    GetClientRect(panel, &client);
    EXPECT_EQ(client.right, 30 * 8);
    EXPECT_EQ(client.bottom, 6 * 16);
    // The companion is measured in pixels: it holds the panel and its status bar.
    RECT outer, bar;
    GetClientRect(companion, &outer);
    GetWindowRect(GetDlgItem(companion, kStatusBarId), &bar);
    // The width is the panel's 240 pixels exactly; the height is at least 96 plus the bar. The
    // bar's rectangle is in screen coordinates, so only its height is used.
    EXPECT_EQ(outer.right, 30 * 8);
    EXPECT_GE(outer.bottom, 6 * 16 + (bar.bottom - bar.top));
}

TEST_F(PanelWindows, OutsideParentHostsTheWindowsOpenedLater) {
    HWND application = CreateWindowExA(0, "STATIC", "app", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                                       GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(application);
    SetOutsideParentWindow(0x7FFF1234);  // no window: ignored
    EXPECT_EQ(windowLayer.OutsideParent, HWND{0});
    SetOutsideParentWindow(application);
    Open("HOSTED");
    const HWND hosted = Handle();
    EXPECT_EQ(GetParent(hosted), application);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongA(hosted, GWL_STYLE)) & WS_CHILD);
    RECT client, inner;
    GetClientRect(application, &client);
    GetWindowRect(hosted, &inner);
    // GetWindowRect answers in screen coordinates, so the corner is converted before it can be
    // compared with the client origin. The hosted window takes the application's client size here,
    // not one worked out from its cells.
    POINT corner{inner.left, inner.top};
    ScreenToClient(application, &corner);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    EXPECT_EQ(inner.right - inner.left, client.right);
    EXPECT_EQ(inner.bottom - inner.top, client.bottom);
    // A null handle keeps the hosted windows when they are closed.
    SetOutsideParentWindow(0);
    EXPECT_EQ(windowLayer.KeepHostedWindows, 1);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_TRUE(IsWindow(hosted));
    // Takes the hosted window, its child, along; CLOSE-WINDOW had left it standing.
    DestroyWindow(application);
}

TEST_F(PanelWindows, ControlHeightIsMeasuredOnceWithTheAlignmentFont) {
    // Clears a height measured earlier in the process, which would otherwise hide that PLAIN
    // measures nothing.
    windowLayer.StandardControlHeight = 0;
    Open("PLAIN");
    EXPECT_EQ(GetStandardControlHeight(), 0) << "not measured without ?ALN";
    // Measuring is tied to the registration of the classes. END-SESSION takes the classes away, so
    // opening FIRST registers them again and measures with ALN set.
    ASSERT_EQ(Call(END_SESSION), 0);
    SetConfig("ALN", "0");
    Open("FIRST");
    const int16_t height = GetStandardControlHeight();
    EXPECT_GT(height, 0);
    // A drop-down list of the panel font is that high.
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | 3, 0, 0, 100, 100, Handle(), 0, 0, nullptr);
    RECT r{};
    // The 100 pixels asked for include the list that drops down; while it is closed the rectangle
    // covers the box alone. Style 3 is CBS_DROPDOWNLIST.
    GetWindowRect(combo, &r);
    DestroyWindow(combo);
    EXPECT_EQ(height, r.bottom - r.top);
    windowLayer.StandardControlHeight = 0;
    Open("SECOND");
    EXPECT_EQ(GetStandardControlHeight(), 0) << "the classes were registered already";
}

TEST_F(PanelWindows, TabPagesShareTheirParentsTabControl) {
    const int16_t book = Open("BOOK", 60, 20);
    const HWND host = Handle();
    auto page = [&](const std::string& name, const std::string& caption) {
        Block b = WindowBlock(name, 40, 10, caption);
        b.SetB(1, book);
        b.C(wc::type) = 't';
        Open(b);
        return Handle();
    };
    const HWND first = page("FIRST", "Address"), second = page("SECOND", "Orders");
    const HWND tab = FindTabControl(host, 0);
    ASSERT_TRUE(tab);
    EXPECT_EQ(GetParent(first), host);
    EXPECT_EQ(GetParent(second), host);
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1) << "the new page's tab is selected";
    struct Item {
        HWND page;
        const char* text;
    } items[] = {{first, "Address"}, {second, "Orders"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        char text[40] = {};
        TCITEMA item{};
        // Both parts are asked for: the caption, and lParam, which holds the page's handle. That
        // is the link from a tab to its window; FindTabIndex goes the other way.
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(static_cast<HWND>(item.lParam), items[i].page);
        EXPECT_STREQ(text, items[i].text);
        EXPECT_EQ(FindTabIndex(tab, items[i].page), i);
    }
    EXPECT_FALSE(IsWindowVisible(first)) << "a new page hides the others";
    EXPECT_TRUE(IsWindowVisible(second));
    // The page lies in the control's display area.
    RECT area, inner;
    GetWindowRect(tab, &area);
    // Turns the control's outer rectangle into its display area. Both rectangles are in screen
    // coordinates, so they compare directly.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    GetWindowRect(second, &inner);
    EXPECT_EQ(inner.left, area.left);
    EXPECT_EQ(inner.top, area.top);
}

// With tabs on several rows a new row lowers the display area: the pages made
// before move down with it instead of hiding under the tabs.
TEST_F(PanelWindows, ANewRowOfTabsRefitsEveryPage) {
    // The tab style digit is kept once read; 255 makes it be read again, without which the setting
    // on the next line might not count. Digit 2 leads to TCS_MULTILINE.
    windowLayer.TabStyleDigit = 255;
    SetConfig("TAB", "2");
    const int16_t book = Open("BOOK", 24, 12);
    const HWND host = Handle();
    std::vector<HWND> pages;
    for (const char* caption : {"Customer address", "Open orders", "Payment terms"}) {
        Block b = WindowBlock(std::string("P") + std::to_string(pages.size()), 20, 8, caption);
        b.SetB(1, book);
        b.C(wc::type) = 't';
        Open(b);
        pages.push_back(Handle());
    }
    const HWND tab = FindTabControl(host, 0);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(GetWindowLongA(tab, GWL_STYLE) & TCS_MULTILINE);
    // A guard for the test itself: with one row the display area would not have moved and the
    // checks below would prove nothing. The host is 24 cells, 192 pixels, wide to force the wrap.
    ASSERT_GT(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0), 1) << "the captions must not fit on one row";
    RECT area;
    // Measured from the control's own corner while the pages are measured from the host's, so the
    // tops agree only if the control lies at the top of the host.
    GetClientRect(tab, &area);
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        RECT r;
        GetWindowRect(pages[i], &r);
        POINT top{r.left, r.top};
        ScreenToClient(host, &top);
        EXPECT_EQ(top.y, area.top);
        EXPECT_EQ(r.bottom - r.top, area.bottom - area.top);
    }
}

// A 16 x 16 icon file of one colour (4 bits a pixel, no mask).
std::vector<uint8_t> OneColourIcon() {
    // 296 bytes: a header of 40, 16 colours of 4, 16 rows of 8 for the pixels and 16 rows of 4 for
    // the mask. The image starts at 22, after a header of 6 and one directory entry of 16.
    const size_t image = 40 + 16 * 4 + 8 * 16 + 4 * 16, at = 6 + 16;
    std::vector<uint8_t> b(at + image, 0);
    auto put = [&](size_t p, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[p + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(2, 1, 2);  // icon
    put(4, 1, 2);  // one image
    b[6] = b[7] = 16;
    b[8] = 16;
    put(10, 1, 2);
    put(12, 4, 2);
    put(14, static_cast<uint32_t>(image), 4);
    put(18, static_cast<uint32_t>(at), 4);
    put(at, 40, 4);
    put(at + 4, 16, 4);
    // The height counts the pixel rows and the mask rows together, 2 times 16.
    put(at + 8, 32, 4);
    put(at + 12, 1, 2);
    put(at + 14, 4, 2);
    // Colours are stored blue, green, red, so the third byte is red. The pixels stay zero and so
    // name colour 0, and the zero mask lets them show in full.
    b[at + 40 + 2] = 0xFF;  // colour 0: red
    return b;
}

TEST_F(PanelWindows, WindowsWearTheApplicationsIconFile) {
    // An array and not a pointer to a literal, as mkdtemp writes the final name over the X's.
    char dir[] = "/tmp/kiv_iconXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::vector<uint8_t> icon = OneColourIcon();
    std::ofstream(std::string(dir) + "/ORDERS.ico", std::ios::binary)
        .write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    struct Case {
        const char* base;
        bool own;
    } cases[] = {{"ORDERS  ", true}, {"NOICON  ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // The icon is read from the window class below, so each case starts afresh; directory and
        // base name are set before the window is opened.
        Fresh();
        config_.clear();
        SetConfig("DIR", dir);
        SetIconBaseName(reinterpret_cast<const uint8_t*>(c.base));
        Open("ONE");
        const auto shown = static_cast<HICON>(GetClassLongPtrA(Handle(), GCLP_HICON));
        ASSERT_NE(shown, 0u);
        EXPECT_EQ(shown != LoadIconA(0, IDI_APPLICATION), c.own);
        if (c.own) {
            HDC dc = GetDC(Handle());
            ASSERT_TRUE(DrawIconEx(dc, 0, 0, shown, 16, 16, 0, 0, DI_NORMAL));
            EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
            ReleaseDC(Handle(), dc);
        }
    }
    ResetIconBaseName();
    std::remove((std::string(dir) + "/ORDERS.ico").c_str());
    rmdir(dir);
}

TEST_F(PanelWindows, TabsThatTakeTheFocusStopTheFieldWalkOfAPage) {
    struct Case {
        const char* tab;  // ?TAB
        int16_t afterLast;
        uint8_t state;
    } cases[] = {{"0", 1, 0}, {"1", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Fresh();
        windowLayer.TabStyleDigit = 255;  // read again
        config_.clear();
        SetConfig("TAB", c.tab);
        const int16_t book = Open("BOOK", 60, 20);
        Block b = WindowBlock("PAGE", 40, 10, "Page");
        b.SetB(1, book);
        b.C(wc::type) = 't';
        Open(b);
        Block panel = PanelBlock("PAGE", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        for (int id = 1; id <= 2; ++id) {
            Bytes f = FieldBytes().Id(id).At(id, 2).Name("F" + std::to_string(id)).Number(fb::widthChars, 4)
                          .Piece(1, "X(4)").Block();
            ASSERT_EQ(Call(SET_FIELD, f), 0);
        }
        // State 0 at the start. With digit 0 the walk wraps from field 2 to field 1 and the state
        // stays 0; with digit 1 the answer remains 2 and state 1 marks that the tabs are next.
        windowLayer.tabFocusState = 0;
        EXPECT_EQ(NextFieldInTabOrder(1), 2);
        EXPECT_EQ(NextFieldInTabOrder(2), c.afterLast) << "past the last field";
        EXPECT_EQ(windowLayer.tabFocusState, c.state);
        if (c.state == 0) continue;
        // Back from the tabs, which hold the focus: the walk starts at its field again.
        windowLayer.tabFocusState = 2;
        SetFocus(FindTabControl(GetParent(Handle()), 0));
        // From state 2 the same call that gave 2 above gives 1, and the state drops back to 0, so
        // the walk after that is an ordinary one.
        EXPECT_EQ(NextFieldInTabOrder(1), 1);
        EXPECT_EQ(windowLayer.tabFocusState, 0);
    }
    windowLayer.TabStyleDigit = 255;
}

// The style byte: context help in the caption and children clipped out of
// the window's own painting.
TEST_F(PanelWindows, StyleByteAddsContextHelpAndClipChildren) {
    struct Case {
        uint8_t bits;
        bool contextHelp, clipChildren;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.bits));
        Block b = WindowBlock("W", 20, 5);
        b.C(wc::type) = 'z';
        b.C(wc::stateBits) = c.bits;
        Open(b);
        ASSERT_EQ(CurrentPointers().window.c.Byte(wc::stateBits), c.bits);
        const hl::WindowInfo w = Info(Handle());
        EXPECT_EQ((w.exStyle & WS_EX_CONTEXTHELP) != 0, c.contextHelp);
        EXPECT_EQ((w.style & WS_CLIPCHILDREN) != 0, c.clipChildren);
        // With the help button the system menu is cut to Move and Close, though type z otherwise
        // has the full overlapped frame: Windows does not show that button beside the minimise and
        // maximise buttons.
        if (c.contextHelp) {
            HMENU menu = GetSystemMenu(Handle(), FALSE);
            std::vector<UINT> ids;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
            EXPECT_EQ(ids, (std::vector<UINT>{SC_MOVE, SC_CLOSE}));
        }
        ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    }
}

// A host with three pages. While no page is closed, the index in pages_ is also the index of the
// tab, which lets the tests name a page by number.
class TabPages : public PanelWindows {
protected:
    void SetUp() override {
        PanelWindows::SetUp();
        book_ = Open("BOOK", 60, 20);
        host_ = Handle();
        pages_[0] = Page("FIRST", "Address");
        pages_[1] = Page("SECOND", "Orders");
        pages_[2] = Page("THIRD", "Notes");
        tab_ = FindTabControl(host_, 0);
        ASSERT_TRUE(tab_);
    }
    HWND Page(const std::string& name, const std::string& caption) {
        Block b = WindowBlock(name, 40, 10, caption);
        b.SetB(1, book_);
        b.C(wc::type) = 't';
        Open(b);
        return Handle();
    }
    // Reads the page handles back from the items' lParam. The count is asked anew on each call, so
    // it also follows tabs that were taken away; with none left the list is empty.
    std::vector<HWND> TabPagesInOrder() {
        std::vector<HWND> pages;
        const int count = static_cast<int>(SendMessageA(tab_, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TCITEMA item{};
            item.mask = TCIF_PARAM;
            SendMessageA(tab_, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            pages.push_back(static_cast<HWND>(item.lParam));
        }
        return pages;
    }
    int16_t book_ = 0;
    HWND host_ = 0, tab_ = 0;
    HWND pages_[3] = {};
};

// The order covers a jump over a page, a step back, a page activated while it is already shown,
// and the return to the first.
TEST_F(TabPages, ActivatingAPageSelectsItsTabAndHidesTheOthers) {
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"FIRST", 0}, {"THIRD", 2}, {"SECOND", 1}, {"SECOND", 1}, {"FIRST", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto name = NameBlock(c.name);
        ASSERT_EQ(Call(ACTIVATE_WINDOW, name), 0);
        hl::RunUntilIdle();
        EXPECT_EQ(SendMessageA(tab_, TCM_GETCURSEL, 0, 0), c.index);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(IsWindowVisible(pages_[i]) != 0, i == c.index) << "page " << i;
        EXPECT_EQ(CurrentPointers().SwitchWindow, 0) << "the program's own choice is no switch";
    }
}

TEST_F(TabPages, ClosingAPageTakesItsTabAway) {
    // The cases build on each other: from tabs 0, 1, 2 the middle page is closed first, then the
    // first, then the last one left, so the lists shrink from {0, 2} to {2} to nothing.
    struct Case {
        const char* name;
        std::vector<int> left;  // the pages whose tabs stay, in order
    } cases[] = {{"SECOND", {0, 2}}, {"FIRST", {2}}, {"THIRD", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto name = NameBlock(c.name);
        ASSERT_EQ(Call(SELECT_WINDOW, name), 0);
        ASSERT_EQ(Call(CLOSE_WINDOW), 0);
        std::vector<HWND> expected;
        for (int i : c.left) expected.push_back(pages_[i]);
        EXPECT_EQ(TabPagesInOrder(), expected);
        for (HWND page : TabPagesInOrder()) EXPECT_TRUE(IsWindow(page));
    }
    // A tab the user picks now cannot lead to a page that is gone.
    EXPECT_EQ(SendMessageA(tab_, TCM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(PanelWindows, ClosingAWindowClosesTheHelpItOpened) {
    char dir[] = "/tmp/kiv_help_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string file = std::string(dir) + "/ORDERS.hlp";
    std::ofstream(file) << "help";
    SetConfig("DIR", dir);
    hl::SetHelpViewer(true);
    Open("MAIN");
    Open("OTHER");
    auto quits = [] {
        int n = 0;
        for (const hl::HelpRequest& r : hl::HelpRequests()) n += r.command == HELP_QUIT;
        return n;
    };
    // Closes OTHER, the current window, before any help was shown; MAIN is current afterwards and
    // becomes the owner of the help.
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_EQ(quits(), 0) << "no help was open";
    const std::string reference = "/ORDERS/Amounts";
    ASSERT_EQ(ShowHelp(2, ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(reference.data())), reference.size())), 1);
    // Read before closing, since the quit request has to name the window that is gone by then.
    const HWND main = Handle();
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    ASSERT_EQ(quits(), 1);
    EXPECT_EQ(hl::HelpRequests().back().window, main);
    Open("LAST");
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_EQ(quits(), 1) << "closed once: the next window has none to close";
    std::remove(file.c_str());
    rmdir(dir);
}

TEST_F(PanelWindows, AMessageBoxOverAChildWindowHoldsWindowSwitchesAndGivesTheFocusBack) {
    const int16_t main = Open("MAIN", 60, 20);
    const HWND mainHandle = Handle();
    Block b = WindowBlock("PANE", 20, 5);
    b.SetB(1, main);
    Open(b);
    const HWND pane = Handle();
    Converse('y');
    int letterDuringBox = -1;
    hl::SetMessageBoxPolicy([&](const hl::MessageBoxSeen&) {
        // Runs while the box is up, the one moment when the cleared letter can be seen;
        // ShowMessageBox has put it back by the time it returns.
        letterDuringBox = converse_[98];
        return IDOK;
    });
    // The focus is moved off the pane on purpose: finding it there after the box shows that
    // ShowMessageBox set it. The active window is the parent, as a child window cannot be active.
    SetFocus(mainHandle);
    ShowMessageBox("Stock is low", "Orders");
    EXPECT_EQ(letterDuringBox, 0) << "no window switch while the box is up";
    EXPECT_EQ(converse_[98], 'y');
    EXPECT_EQ(GetFocus(), pane);
    EXPECT_EQ(GetActiveWindow(), mainHandle);
    // A top-level window: the letter stays, and the box's owner is the window's owner.
    Open("TOP");
    const HWND top = Handle();
    ShowMessageBox("Stock is low", "Orders");
    EXPECT_EQ(letterDuringBox, 'y');
    const auto boxes = hl::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, mainHandle) << "a pane's box belongs to its parent";
    EXPECT_NE(boxes[1].owner, top);
    EXPECT_EQ(boxes[1].owner, HandleOf("PANE")) << "the window opened before owns the new one";
}

// A paint with nothing to update does not redisplay the window, except a
// tab page. A redisplay clears the window's button-state mark (0x80 of byte
// 28): while it stays set, nothing was redisplayed.
TEST_F(TabPages, APaintWithAnEmptyUpdateRedisplaysOnlyATabPage) {
    struct Case {
        const char* name;
        bool invalidate;
        bool redisplayed;
    } cases[] = {{"BOOK", false, false}, {"BOOK", true, true}, {"FIRST", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.invalidate ? " invalidated" : ""));
        auto name = NameBlock(c.name);
        ASSERT_EQ(Call(SELECT_WINDOW, name), 0);
        LoadTargetWindow();
        // Delivers paints still waiting, so that the update region is empty when the mark is set
        // and only the invalidate below can fill it.
        hl::RunUntilIdle();
        const ByteView record = CurrentPointers().window.c;
        record.SetByte(wc::paint2, 2);  // shown
        record.SetByte(wc::flags, static_cast<uint8_t>(record.Byte(wc::flags) | 0x80));
        if (c.invalidate) InvalidateRect(Handle(), nullptr, FALSE);
        // Sent directly, because the window system itself produces no WM_PAINT for a window with
        // nothing to update.
        SendMessageA(Handle(), WM_PAINT, 0, 0);
        EXPECT_EQ((CurrentPointers().window.c.Byte(wc::flags) & 0x80) == 0, c.redisplayed);
    }
}

}  // namespace
}  // namespace kiv::test
