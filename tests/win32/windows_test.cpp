// Windows: handles, creation and destruction order, focus and activation,
// sizing, frame geometry, window data and subclassing, the tree.
#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

using w32::headless::StartMessageTrace;
using w32::headless::StopMessageTrace;

// Builds small window trees, makes one call on them and checks its result, the state it leaves and
// the messages it sends. Message tests start the trace after the windows they need exist, unless
// creation itself is under test, and stop it before comparing, so that only the call's own
// messages are seen. Handles become names at comparison time, which lets a window be named even
// after it is gone. Handlers record message parameters in the test's locals. Windows still open at
// the end are left to the fixture's reset.
class Windows : public Win32Test {};

TEST_F(Windows, StaleAndForeignHandlesAreRefused) {
    HWND a = Make("A", WS_OVERLAPPED, 0, 0, 100, 100);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A brush is not a window, a window is not a GDI object.
    EXPECT_FALSE(IsWindow(brush));
    // Sending to something that is not a window calls no procedure and answers 0.
    EXPECT_EQ(SendMessageA(brush, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(DeleteObject(a));
    EXPECT_EQ(GetObjectType(a), 0u);
    // An assertion, since everything that follows needs the handle to be stale.
    ASSERT_TRUE(DestroyWindow(a));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(DestroyWindow(a));
    RECT r;
    EXPECT_FALSE(GetWindowRect(a, &r));
    EXPECT_FALSE(PostMessageA(a, WM_USER, 0, 0));
    // A new window never takes the old id.
    for (int i = 0; i < 300; ++i) {
        // Each round frees its window again, so an implementation that reuses freed places has 300
        // chances to hand out the old handle.
        HWND n = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
        ASSERT_NE(n, a);
        DestroyWindow(n);
    }
    EXPECT_TRUE(DeleteObject(brush));
    // A deleted brush handle is stale just like a destroyed window's.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(IsWindow(0xFFFFFFFFu));
}

TEST_F(Windows, CreationSendsThePlatformsMessagesInOrder) {
    // Tracing starts before the windows exist, because creation is what is tested. No filter is
    // given below, so one extra or missing message fails the test; neither window is visible, so
    // nothing about showing or activation appears.
    StartMessageTrace();
    HWND top = Make("Top", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    // The parent hears of the child between the child's WM_CREATE and its first WM_SIZE.
    HWND child = Make("Child", WS_CHILD, 5, 5, 50, 40, top, 7);
    auto trace = StopMessageTrace();
    ExpectSequence(trace, {{"Top", WM_GETMINMAXINFO},
                           {"Top", WM_NCCREATE},
                           {"Top", WM_NCCALCSIZE},
                           {"Top", WM_CREATE},
                           {"Top", WM_SIZE},
                           {"Top", WM_MOVE},
                           {"Child", WM_NCCREATE},
                           {"Child", WM_NCCALCSIZE},
                           {"Child", WM_CREATE},
                           {"Top", WM_PARENTNOTIFY},
                           {"Child", WM_SIZE},
                           {"Child", WM_MOVE}});
    char text[16];
    GetWindowTextA(top, text, sizeof text);
    EXPECT_STREQ(text, "Top");  // set by DefWindowProcA's WM_NCCREATE
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    // The id lookup works under an ordinary window, not just under a dialog.
    EXPECT_EQ(GetDlgItem(top, 7), child);
}

TEST_F(Windows, ACreateAnswerOfMinusOneDestroysTheWindow) {
    HWND seen = 0;
    // The handler is the one place where the handle can be seen, because the creation call returns
    // 0 in the end.
    Handlers()[WM_CREATE] = [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        seen = h;
        return -1;
    };
    StartMessageTrace();
    // Called directly because Make would report the expected 0 as a failure.
    HWND h = CreateWindowExA(0, kClass, "X", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    auto trace = StopMessageTrace();
    EXPECT_EQ(h, 0u);
    // Naming the window after the trace is early enough, since names are looked up when the
    // sequence is compared.
    Name("X", seen);
    EXPECT_FALSE(IsWindow(seen));
    ExpectSequence(trace, {{"X", WM_CREATE}, {"X", WM_DESTROY}, {"X", WM_NCDESTROY}},
                   {WM_CREATE, WM_DESTROY, WM_NCDESTROY});
}

TEST_F(Windows, VisibleCreationShowsAndActivates) {
    StartMessageTrace();
    HWND w = Make("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    auto trace = StopMessageTrace();
    // Activation and focus fall between the two position messages: the window is active before it
    // hears that its position has changed.
    ExpectSequence(trace, {{"W", WM_SHOWWINDOW},
                           {"W", WM_WINDOWPOSCHANGING},
                           {"W", WM_ACTIVATEAPP},
                           {"W", WM_NCACTIVATE},
                           {"W", WM_ACTIVATE},
                           {"W", WM_SETFOCUS},
                           {"W", WM_WINDOWPOSCHANGED}},
                   {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                    WM_SETFOCUS, WM_WINDOWPOSCHANGED});
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(Windows, DestroyingAParentDestroysItsChildrenEachTold) {
    HWND owner = Make("Owner", WS_OVERLAPPED, 0, 0, 300, 300);
    // For a popup the parent argument names its owner, while for the WS_CHILD windows below it
    // names the real parent. That puts P in the middle: owned by Owner, parent of C1 and C2, and
    // owner of Owned.
    HWND p = Make("P", WS_POPUP, 0, 0, 200, 200, owner);
    HWND c1 = Make("C1", WS_CHILD, 0, 0, 50, 50, p, 1);
    HWND c2 = Make("C2", WS_CHILD, 60, 0, 50, 50, p, 2);
    HWND g = Make("G", WS_CHILD, 0, 0, 10, 10, c1, 3);
    HWND owned = Make("Owned", WS_POPUP, 0, 0, 20, 20, p);
    StartMessageTrace();
    ASSERT_TRUE(DestroyWindow(p));
    auto trace = StopMessageTrace();
    // Owned windows first; then WM_DESTROY from the window down, children in
    // z-order (the newest on top), then WM_NCDESTROY from the children up.
    ExpectSequence(trace, {{"Owned", WM_DESTROY},
                           {"Owned", WM_NCDESTROY},
                           {"P", WM_DESTROY},
                           {"C2", WM_DESTROY},
                           {"C1", WM_DESTROY},
                           {"G", WM_DESTROY},
                           {"C2", WM_NCDESTROY},
                           {"G", WM_NCDESTROY},
                           {"C1", WM_NCDESTROY},
                           {"P", WM_NCDESTROY}},
                   {WM_DESTROY, WM_NCDESTROY});
    // p is gone together with everything it contains or owns, two levels down in the case of G.
    for (HWND h : {p, c1, c2, g, owned}) EXPECT_FALSE(IsWindow(h)) << NameOf(h);
    // Destruction never travels up to the owner.
    EXPECT_TRUE(IsWindow(owner));
}

TEST_F(Windows, DestroyingAChildTellsItsParent) {
    HWND p = Make("P", WS_POPUP, 0, 0, 200, 200);
    HWND c = Make("C", WS_CHILD, 0, 0, 50, 50, p, 9);
    WPARAM notice = 0;
    LPARAM who = 0;
    // Set after both windows exist, so the notice about the child's creation is not recorded. The
    // low word of wParam holds the event, the high word the child's id, and lParam its handle.
    Handlers()[WM_PARENTNOTIFY] = [&](HWND, UINT, WPARAM wp, LPARAM lp) -> LRESULT {
        notice = wp;
        who = lp;
        return 0;
    };
    DestroyWindow(c);
    EXPECT_EQ(LOWORD(notice), WM_DESTROY);
    EXPECT_EQ(HIWORD(notice), 9);
    EXPECT_EQ(static_cast<HWND>(who), c);
}

TEST_F(Windows, FocusMessagesNameTheOtherWindow) {
    HWND top = Make("Top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300);
    HWND a = Make("A", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 1);
    HWND b = Make("B", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top, 2);
    // Moves the focus to a before tracing, so that the trace holds just the change from a to b.
    SetFocus(a);
    StartMessageTrace();
    EXPECT_EQ(SetFocus(b), a);
    auto trace = StopMessageTrace();
    // An assertion, because the two entries are read by index below.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].hwnd, a);
    EXPECT_EQ(trace[0].message, WM_KILLFOCUS);
    // Each message names the other side: the loser is told who gains the focus, the winner who had
    // it.
    EXPECT_EQ(static_cast<HWND>(trace[0].wParam), b);
    EXPECT_EQ(trace[1].hwnd, b);
    EXPECT_EQ(trace[1].message, WM_SETFOCUS);
    EXPECT_EQ(static_cast<HWND>(trace[1].wParam), a);
    EXPECT_EQ(GetFocus(), b);
    // A disabled window takes no focus; disabling the focus window removes it.
    EnableWindow(a, FALSE);
    // The refused call returns 0 and leaves the focus with b.
    EXPECT_EQ(SetFocus(a), 0u);
    EXPECT_EQ(GetFocus(), b);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(Windows, ActivationMovesFromOneWindowToTheOther) {
    HWND x = Make("X", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100);
    HWND y = Make("Y", WS_OVERLAPPED, 200, 0, 100, 100);
    // Shows Y without activating it, so X is still active when the traced call starts.
    ShowWindow(y, SW_SHOWNA);
    ASSERT_EQ(GetActiveWindow(), x);
    StartMessageTrace();
    EXPECT_EQ(SetActiveWindow(y), x);
    auto trace = StopMessageTrace();
    // Both windows learn of the activation before the focus moves.
    ExpectSequence(trace, {{"X", WM_NCACTIVATE},
                           {"X", WM_ACTIVATE},
                           {"Y", WM_NCACTIVATE},
                           {"Y", WM_ACTIVATE},
                           {"X", WM_KILLFOCUS},
                           {"Y", WM_SETFOCUS}},
                   {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
    // These indexes go into the raw trace, not the filtered one, so they hold only while no other
    // message is recorded among the first five.
    EXPECT_EQ(LOWORD(trace[1].wParam), WA_INACTIVE);
    // lParam of WM_ACTIVATE is the other window: the one taking over for X, the one giving way for
    // Y.
    EXPECT_EQ(static_cast<HWND>(trace[1].lParam), y);
    EXPECT_EQ(LOWORD(trace[3].wParam), WA_ACTIVE);
    EXPECT_EQ(static_cast<HWND>(trace[3].lParam), x);
    EXPECT_EQ(static_cast<HWND>(trace[4].wParam), y);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), y);  // brought to the top
    // Hiding the active window activates the next one.
    ShowWindow(y, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), x);
}

TEST_F(Windows, MoveWindowSendsSizeAndMoveAtOnce) {
    HWND p = Make("P", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p, 1);
    LPARAM size = 0, move = 0;
    // Parent and child share the window procedure, so the handler has to pick out c.
    Handlers()[WM_SIZE] = [&](HWND h, UINT, WPARAM, LPARAM lp) -> LRESULT {
        if (h == c) size = lp;
        return 0;
    };
    Handlers()[WM_MOVE] = [&](HWND h, UINT, WPARAM, LPARAM lp) -> LRESULT {
        if (h == c) move = lp;
        return 0;
    };
    StartMessageTrace();
    MoveWindow(c, 20, 30, 70, 80, TRUE);
    auto trace = StopMessageTrace();
    ExpectSequence(trace, {{"C", WM_WINDOWPOSCHANGING},
                           {"C", WM_NCCALCSIZE},
                           {"C", WM_WINDOWPOSCHANGED},
                           {"C", WM_SIZE},
                           {"C", WM_MOVE}});
    // The child has no border, so its client size equals its window size of 70 by 80.
    EXPECT_EQ(size, MAKELPARAM(70, 80));
    EXPECT_EQ(move, MAKELPARAM(20, 30));
    // Moving only: WM_MOVE, no WM_SIZE.
    StartMessageTrace();
    // Only x changes, from 20 to 25.
    MoveWindow(c, 25, 30, 70, 80, TRUE);
    ExpectSequence(StopMessageTrace(), {{"C", WM_MOVE}}, {WM_SIZE, WM_MOVE});
    // A window scroll bar takes its width from the client area.
    StartMessageTrace();
    ShowScrollBar(c, SB_VERT, TRUE);
    ExpectSequence(StopMessageTrace(), {{"C", WM_SIZE}}, {WM_SIZE, WM_MOVE});
    // With the scroll bar 16 pixels wide, 54 of the 70 remain; the height is untouched.
    EXPECT_EQ(size, MAKELPARAM(70 - GetSystemMetrics(SM_CXVSCROLL), 80));
    ShowScrollBar(c, SB_VERT, FALSE);
    // Hiding the bar must send another WM_SIZE, or size would still hold the narrow value.
    EXPECT_EQ(size, MAKELPARAM(70, 80));
}

TEST_F(Windows, FrameGeometryMatchesAdjustWindowRect) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT insets;  // left, top, right, bottom
    };
    // The top insets add up from the system metrics: a frame of 4 and a caption of 18 give 22, a
    // menu of 18 more gives 40, and a dialog frame of 3 with the caption gives 21.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {4, 22, 4, 4}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {4, 40, 4, 4}},
        {WS_CAPTION | WS_SYSMENU, 0, FALSE, {3, 21, 3, 3}},
        {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, FALSE, {3, 21, 3, 3}},
        {WS_BORDER, 0, FALSE, {1, 1, 1, 1}},
        {WS_POPUP, WS_EX_CLIENTEDGE, FALSE, {2, 2, 2, 2}},
        {WS_POPUP, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, FALSE, {3, 3, 3, 3}},
        {WS_POPUP, 0, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The wanted client area, 100 by 50 with its corner at 100, 100.
        RECT r{100, 100, 200, 150};
        AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle);
        // How far each edge was pushed outwards: a left edge moved from 100 to 96 counts as 4.
        RECT got{100 - r.left, 100 - r.top, r.right - 200, r.bottom - 150};
        EXPECT_TRUE(EqualRect(&got, &c.insets))
            << std::hex << c.style << " " << c.exStyle << ": " << std::dec << got.left << ","
            << got.top << "," << got.right << "," << got.bottom;
        // The windows below are created without a menu, so they could not match a rectangle that
        // leaves room for one.
        if (c.menu) continue;
        // A window of that style has exactly that client area.
        HWND w = CreateWindowExA(c.exStyle, kClass, "", c.style | WS_POPUP, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, 0, 0, 0, nullptr);
        RECT client, screen;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 100);
        EXPECT_EQ(client.bottom, 50);
        // The client size alone would not show a frame split wrongly between opposite sides; the
        // position of its origin does.
        POINT o{0, 0};
        ClientToScreen(w, &o);
        EXPECT_EQ(o.x, 100);
        EXPECT_EQ(o.y, 100);
        GetWindowRect(w, &screen);
        EXPECT_TRUE(EqualRect(&screen, &r));
        DestroyWindow(w);
    }
}

TEST_F(Windows, CoordinatesMapThroughTheTree) {
    // The border shifts P's client area by 1 in both directions, so children are placed from 101,
    // 51 on the screen.
    HWND p = Make("P", WS_POPUP | WS_BORDER, 100, 50, 300, 300);
    HWND c = Make("C", WS_CHILD, 10, 20, 100, 100, p, 1);
    POINT pt{5, 6};
    ClientToScreen(c, &pt);
    EXPECT_EQ(pt.x, 100 + 1 + 10 + 5);
    EXPECT_EQ(pt.y, 50 + 1 + 20 + 6);
    // Takes P's client origin off again: 116 - 101 = 15 and 77 - 51 = 26.
    ScreenToClient(p, &pt);
    EXPECT_EQ(pt.x, 15);
    EXPECT_EQ(pt.y, 26);
    POINT pts[2] = {{0, 0}, {1, 1}};
    // Maps between two windows directly. The child's offset of 10, 20 is added to each point, so
    // 1, 1 becomes 11, 21.
    MapWindowPoints(c, p, pts, 2);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[1].y, 21);
    RECT r;
    GetWindowRect(c, &r);
    // 100 + 1 + 10 across and, for the top, 50 + 1 + 20 down.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 71);
}

TEST_F(Windows, ParentOwnerChildrenAndZOrder) {
    HWND top = Make("Top", WS_OVERLAPPED, 0, 0, 300, 300);
    HWND popup = Make("Popup", WS_POPUP, 0, 0, 50, 50, top);
    // Created with the same parent argument as Popup, yet GetParent answers differently for the
    // two; only GW_OWNER finds the owner here.
    HWND tool = Make("Tool", WS_OVERLAPPED, 0, 0, 50, 50, top);
    HWND a = Make("A", WS_CHILD, 0, 0, 10, 10, top, 1);
    HWND b = Make("B", WS_CHILD, 0, 0, 10, 10, top, 2);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(popup), top);  // a popup's owner
    EXPECT_EQ(GetParent(tool), 0u);    // an overlapped window's owner is not its parent
    EXPECT_EQ(GetWindow(tool, GW_OWNER), top);
    EXPECT_TRUE(IsChild(top, a));
    // Owned windows are not part of the tree below their owner.
    EXPECT_FALSE(IsChild(top, popup));
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);  // the newest child is on top
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), 0u);
    BringWindowToTop(a);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    // The flags make the call ignore the four zeros, so only the stacking order changes.
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetAncestor(a, GA_ROOT), top);
}

TEST_F(Windows, SetParentKeepsTheWindowWhereItIs) {
    HWND a = Make("A", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND b = Make("B", WS_POPUP | WS_VISIBLE, 400, 100, 200, 200);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, a, 1);
    // Returns the former parent, as the later calls do, while 0 stands for a refusal.
    EXPECT_EQ(SetParent(c, b), a);
    EXPECT_EQ(GetParent(c), b);
    EXPECT_EQ(GetWindow(a, GW_CHILD), 0u);
    RECT r;
    GetWindowRect(c, &r);
    // B starts at 400, so keeping the screen position puts the child at -290 within its new
    // parent.
    EXPECT_EQ(r.left, 110);  // same place on the screen
    // c lies inside b, so b under c would make each an ancestor of the other.
    EXPECT_EQ(SetParent(b, c), 0u);  // no loops
    // A parent of 0 makes the window a top-level one.
    EXPECT_EQ(SetParent(c, 0), b);
    EXPECT_TRUE(IsWindowVisible(c));
}

TEST_F(Windows, WindowDataAndSubclassing) {
    HWND w = Make("W", WS_POPUP | WS_BORDER, 0, 0, 100, 100);
    // The result is the value held before, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongA(w, GWL_USERDATA, 0x12345678), 0);
    EXPECT_EQ(GetWindowLongA(w, GWL_USERDATA), 0x12345678);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), WS_POPUP | WS_BORDER);
    // Subclass: the new procedure sees the message first and passes it on.
    static LONG_PTR previous = 0;
    // Static like previous, because a lambda converts to a window procedure only when it captures
    // nothing.
    static std::vector<UINT> seen;
    seen.clear();
    WNDPROC sub = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        seen.push_back(m);
        // Answered here without being passed on, so 42 proves that the new procedure is in place.
        if (m == WM_USER + 5) return 42;
        return CallWindowProcA(reinterpret_cast<WNDPROC>(previous), h, m, wp, lp);
    };
    // A procedure address may not fit the 32 bits returned here, so the value is an id to be
    // handed back to the window calls and not a pointer to call.
    LONG id = GetWindowLongA(w, GWL_WNDPROC);
    EXPECT_NE(id, 0);
    // The full-width call returns the real address. Until the assignment is done, sub would
    // forward to whatever previous held, so no message may arrive in between.
    previous = SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(sub));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(previous), &TestProc);
    EXPECT_EQ(SendMessageA(w, WM_USER + 5, 0, 0), 42);
    EXPECT_EQ(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0), 1);  // through to the old procedure
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 5, WM_GETTEXTLENGTH}));
    // The 32-bit id restores the old procedure; it also works with CallWindowProcA.
    EXPECT_NE(SetWindowLongA(w, GWL_WNDPROC, id), 0);
    // Back at the old procedure the message has no handler, and the default answer is 0 instead of
    // 42.
    EXPECT_EQ(SendMessageA(w, WM_USER + 5, 0, 0), 0);
    // Going through DWORD widens the id with zeros; straight from LONG, an id with its top bit set
    // would gain a row of ones above it.
    EXPECT_EQ(CallWindowProcA(reinterpret_cast<WNDPROC>(static_cast<ULONG_PTR>(static_cast<DWORD>(id))), w,
                              WM_GETTEXTLENGTH, 0, 0),
              1);
    // A truncated pointer is no procedure: refused, the procedure stays.
    EXPECT_EQ(SetWindowLongA(w, GWL_WNDPROC, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TestProc));
    // Extra bytes are checked against the class's size.
    EXPECT_EQ(GetWindowLongA(w, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(Windows, WindowText) {
    HWND w = Make("first", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(SetWindowTextA(w, "a longer caption"));
    EXPECT_EQ(GetWindowTextLengthA(w), 16);
    char small[6];
    // Six bytes hold five characters and the terminator, and the terminator is not counted in the
    // result.
    EXPECT_EQ(GetWindowTextA(w, small, sizeof small), 5);
    EXPECT_STREQ(small, "a lon");
    char name[32];
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 10);
    EXPECT_STREQ(name, kClass);
}

TEST_F(Windows, ClassesRegisterOnceAndUnregisterWithoutWindows) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "testwindow";  // names compare without case
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    HWND w = Make("W", WS_POPUP, 0, 0, 10, 10);
    // Refused while a window of the class exists; the same call succeeds once that window is
    // destroyed.
    EXPECT_FALSE(UnregisterClassA(kClass, 0));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA(kClass, 0));
    // The name is unknown from here on, so the rest of the test uses the other class.
    EXPECT_EQ(CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0u);
    // The class background is read and set as GCL_HBRBACKGROUND.
    HWND d = Make("D", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, kDoubleClickClass);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The change goes through a window but belongs to its class.
    SetClassLongA(d, GCL_HBRBACKGROUND, static_cast<LONG>(red));
    EXPECT_EQ(GetClassLongA(d, GCL_HBRBACKGROUND), red);
    EXPECT_EQ(GetClassLongA(d, GCL_STYLE), CS_DBLCLKS);
}

TEST_F(Windows, ShowStatesAndSizeKinds) {
    HWND w = Make("W", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300);
    // 99 is none of the size kinds, so a WM_SIZE that never comes cannot pass for a correct one.
    WPARAM kind = 99;
    Handlers()[WM_SIZE] = [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        kind = wp;
        return 0;
    };
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(kind, SIZE_MAXIMIZED);
    RECT c;
    GetClientRect(w, &c);
    // The maximised client area spans the full screen width, with nothing lost to the frame at the
    // sides.
    EXPECT_EQ(c.right, GetSystemMetrics(SM_CXSCREEN));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(kind, SIZE_MINIMIZED);
    // Minimising also gives up activation.
    EXPECT_NE(GetActiveWindow(), w);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(kind, SIZE_RESTORED);
    RECT r;
    GetWindowRect(w, &r);
    // The place and width from creation have to survive both the maximised and the minimised
    // state.
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(Windows, AHugeWindowIsNoHugeAllocation) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, -50000, -50000, 1000000, 1000000);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 1000000);  // the window keeps its size
    HDC dc = GetDC(w);
    // Far larger than anything that could sensibly be stored pixel by pixel, yet the fill must
    // report success.
    RECT all{0, 0, 1000000, 1000000};
    EXPECT_TRUE(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    ReleaseDC(w, dc);
    // A pixel near the client origin shows that the fill took effect and was not merely accepted.
    EXPECT_EQ(w32::headless::ClientPixel(w, 10, 10), RGB(0, 0, 0));
    // The captured picture is limited to 4096 columns, although the window itself reports its full
    // width.
    EXPECT_EQ(w32::headless::CaptureWindow(w).width, 4096);
    // Two billion is close to the largest 32-bit signed value, so adding to such an edge can
    // easily overflow.
    EXPECT_TRUE(MoveWindow(w, 0, 0, 2000000000, 10, TRUE));
}

TEST_F(Windows, SystemMetricsAndColoursAreFixed) {
    struct Case {
        int index;
        int value;
    };
    // Other tests rely on these numbers: the frame insets are sums of the frame, caption and menu
    // sizes, and the client width beside a scroll bar depends on its 16 pixels.
    for (Case c : {Case{SM_CXSCREEN, 1024}, Case{SM_CYSCREEN, 768}, Case{SM_CXVSCROLL, 16},
                   Case{SM_CYHSCROLL, 16}, Case{SM_CYCAPTION, 18}, Case{SM_CYMENU, 18},
                   Case{SM_CXFRAME, 4}, Case{SM_CXDLGFRAME, 3}, Case{SM_CXBORDER, 1}})
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 0x80));
}

}  // namespace
}  // namespace w32test
