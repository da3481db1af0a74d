// Painting, checked on pixels: invalidation and WM_PAINT, BeginPaint's clip
// and erasing with the class brush, clipping of window contexts by children
// and siblings, UpdateWindow, ScrollWindow, locking, the frame.
#include <functional>

#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

namespace hl = w32::headless;

class Painting : public Win32Test {
protected:
    // Fills a window's client area through GetDC.
    static void Fill(HWND w, COLORREF c, DWORD flags = 0) {
        HDC dc = flags ? GetDCEx(w, 0, flags) : GetDC(w);
        RECT r;
        GetClientRect(w, &r);
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(w, dc);
    }
    // Counts the client pixels of a colour.
    static int Count(HWND w, COLORREF c) {
        hl::Image img = hl::CaptureClient(w);
        int n = 0;
        uint32_t want = (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        for (uint32_t p : img.pixels) n += p == want;
        return n;
    }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

TEST_F(Painting, InvalidAreasArePaintedWhenNothingElseWaits) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    hl::RunUntilIdle();
    Fill(w, kGreen);
    SetClassLongA(w, GCL_HBRBACKGROUND, static_cast<LONG>(CreateSolidBrush(kRed)));
    RECT seen{};
    BOOL eraseAsked = TRUE;
    Handlers()[WM_PAINT] = [&](HWND h, UINT, WPARAM, LPARAM) -> LRESULT {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        seen = ps.rcPaint;
        eraseAsked = ps.fErase;
        // Painting everything changes only what was invalid.
        RECT all{0, 0, 100, 80};
        HBRUSH b = CreateSolidBrush(kBlue);
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    };
    RECT a{10, 10, 30, 20};
    InvalidateRect(w, &a, TRUE);
    PostMessageA(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    DispatchMessageA(&m);
    EXPECT_TRUE(EqualRect(&seen, &a));
    EXPECT_FALSE(eraseAsked);  // the class brush erased it
    EXPECT_EQ(Count(w, kBlue), 20 * 10);
    EXPECT_EQ(Count(w, kGreen), 100 * 80 - 20 * 10);
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
    // Two areas: both painted, the space between them not.
    Fill(w, kGreen);
    RECT b1{0, 0, 10, 10}, b2{50, 50, 60, 60};
    InvalidateRect(w, &b1, FALSE);
    InvalidateRect(w, &b2, FALSE);
    hl::RunUntilIdle();
    EXPECT_EQ(Count(w, kBlue), 200);
}

TEST_F(Painting, EraseUsesTheClassBrushOnlyWhereInvalid) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    hl::RunUntilIdle();
    Fill(w, kGreen);
    SetClassLongA(w, GCL_HBRBACKGROUND, static_cast<LONG>(COLOR_HIGHLIGHT + 1));
    RECT a{0, 0, 50, 5};
    InvalidateRect(w, &a, TRUE);
    hl::RunUntilIdle();
    EXPECT_EQ(Count(w, GetSysColor(COLOR_HIGHLIGHT)), 250);
    // Without erase the background stays.
    InvalidateRect(w, nullptr, FALSE);
    hl::RunUntilIdle();
    EXPECT_EQ(Count(w, GetSysColor(COLOR_HIGHLIGHT)), 250);
}

TEST_F(Painting, WindowContextsAreClippedByChildrenAndSiblings) {
    struct Case {
        DWORD parentStyle;
        DWORD siblingStyle;
        int parentGreen;   // pixels of the parent's colour when the parent fills
        int lowerBlue;     // pixels of the lower sibling's colour after it fills
    };
    // The parent is 100 x 100; the two children are 40 x 40 and overlap by 20 x 20.
    const Case cases[] = {
        {0, 0, 100 * 100, 40 * 40},
        {WS_CLIPCHILDREN, 0, 100 * 100 - (1600 + 1600 - 400), 40 * 40},
        {WS_CLIPCHILDREN, WS_CLIPSIBLINGS, 100 * 100 - (1600 + 1600 - 400), 1600 - 400},
    };
    for (const Case& c : cases) {
        HWND p = Make("P", WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 100, 100);
        HWND lower = Make("Lower", WS_CHILD | WS_VISIBLE | c.siblingStyle, 0, 0, 40, 40, p, 1);
        HWND upper = Make("Upper", WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, p, 2);
        hl::RunUntilIdle();
        Fill(p, kRed);
        Fill(upper, kRed);
        Fill(lower, kRed);
        Fill(p, kGreen);
        EXPECT_EQ(Count(p, kGreen), c.parentGreen) << c.parentStyle;
        Fill(upper, kRed);
        Fill(lower, kBlue);
        EXPECT_EQ(Count(p, kBlue), c.lowerBlue) << c.siblingStyle;
        DestroyWindow(p);
    }
}

// Each context is clipped by the tree as it is when it draws: a child shown,
// moved, raised over its sibling (made after it, so above it) or a sibling
// destroyed since the last context changes what the next one covers.
TEST_F(Painting, ContextsFollowTheTreeAsItChanges) {
    HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    HWND c = Make("C", WS_CHILD | WS_CLIPSIBLINGS, 10, 10, 40, 40, p, 1);
    HWND s = Make("S", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 30, 40, 40, p, 2);
    hl::RunUntilIdle();
    struct Step {
        const char* what;
        std::function<void()> change;
        int parentGreen;  // the parent's pixels after it fills
        int childBlue;    // the child's pixels after it fills
    };
    const Step steps[] = {
        {"hidden", [] {}, 100 * 100 - 1600, 0},
        {"shown", [&] { ShowWindow(c, SW_SHOWNA); }, 100 * 100 - (1600 + 1600 - 400), 1600 - 400},
        {"moved apart", [&] { SetWindowPos(c, 0, 70, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         100 * 100 - (1600 + 30 * 40), 30 * 40},
        {"moved under the sibling", [&] { SetWindowPos(c, 0, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         100 * 100 - (1600 + 1600 - 900), 1600 - 900},
        {"raised over it", [&] { SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
         100 * 100 - (1600 + 1600 - 900), 1600},
        {"sibling gone", [&] { DestroyWindow(s); }, 100 * 100 - 1600, 1600},
    };
    for (const Step& step : steps) {
        step.change();
        hl::RunUntilIdle();
        Fill(p, kRed);  // a context of the tree before the next change
        Fill(p, kGreen);
        EXPECT_EQ(Count(p, kGreen), step.parentGreen) << step.what;
        if (IsWindowVisible(c)) {
            Fill(c, kBlue);
            EXPECT_EQ(Count(c, kBlue), step.childBlue) << step.what;
        }
    }
    DestroyWindow(p);
}

TEST_F(Painting, InvalidatingAParentRepaintsChildrenUnlessItClipsThem) {
    for (DWORD style : {DWORD{0}, WS_CLIPCHILDREN}) {
        HWND p = Make("P", WS_POPUP | WS_VISIBLE | style, 0, 0, 100, 100);
        Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p, 1);
        hl::RunUntilIdle();
        hl::StartMessageTrace();
        InvalidateRect(p, nullptr, TRUE);
        hl::RunUntilIdle();
        std::vector<Step> expected{{"P", WM_PAINT}};
        if (!style) expected.push_back({"C", WM_PAINT});
        ExpectSequence(hl::StopMessageTrace(), expected, {WM_PAINT});
        DestroyWindow(p);
    }
}

TEST_F(Painting, RedrawWindowReachesEveryChildWhenAsked) {
    HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    Make("C", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p, 1);
    hl::RunUntilIdle();
    hl::StartMessageTrace();
    RedrawWindow(p, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Painted at once, the parent first.
    ExpectSequence(hl::StopMessageTrace(), {{"P", WM_PAINT}, {"P", WM_ERASEBKGND}, {"C", WM_PAINT}, {"C", WM_ERASEBKGND}},
                   {WM_PAINT, WM_ERASEBKGND});
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
    RECT r{0, 0, 5, 5};
    RedrawWindow(p, &r, 0, RDW_INVALIDATE | RDW_NOCHILDREN);
    RedrawWindow(p, &r, 0, RDW_VALIDATE);
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(Painting, UpdateWindowPaintsAtOnce) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    hl::RunUntilIdle();
    hl::StartMessageTrace();
    UpdateWindow(w);
    EXPECT_TRUE(hl::StopMessageTrace().empty());  // nothing to paint
    InvalidateRect(w, nullptr, FALSE);
    hl::StartMessageTrace();
    UpdateWindow(w);
    auto trace = hl::StopMessageTrace();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].message, WM_PAINT);
    EXPECT_FALSE(trace[0].posted);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(Painting, HiddenWindowsAreNeitherPaintedNorDrawnOn) {
    HWND w = Make("W", WS_POPUP, 0, 0, 50, 50);
    InvalidateRect(w, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
    Fill(w, kBlue);
    EXPECT_EQ(Count(w, kBlue), 0);
    ShowWindow(w, SW_SHOWNA);
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, w);
}

TEST_F(Painting, ScrollWindowMovesThePixelsAndInvalidatesTheRest) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
    hl::RunUntilIdle();
    HDC dc = GetDC(w);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(dc, x, y, RGB(x, y, 7));
    ReleaseDC(w, dc);
    ScrollWindow(w, 3, -10, nullptr, nullptr);
    EXPECT_EQ(hl::ClientPixel(w, 10, 5), RGB(7, 15, 7));
    EXPECT_EQ(hl::ClientPixel(w, 39, 29), RGB(36, 39, 7));
    RECT u;
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.left, 0);   // the column uncovered on the left and
    EXPECT_EQ(u.bottom, 40);  // the rows uncovered at the bottom
    HRGN expected = CreateRectRgn(0, 0, 3, 40), rows = CreateRectRgn(0, 30, 40, 40);
    CombineRgn(expected, expected, rows, RGN_OR);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w, update, FALSE);
    EXPECT_TRUE(EqualRgn(update, expected));
    // Children move with the contents and are told.
    Make("C", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, w, 1);
    LPARAM moved = 0;
    Handlers()[WM_MOVE] = [&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
        moved = lp;
        return 0;
    };
    ScrollWindow(w, 0, 10, nullptr, nullptr);
    EXPECT_EQ(moved, MAKELPARAM(5, 15));
}

TEST_F(Painting, ALockedWindowDrawsOnlyThroughALockContext) {
    HWND p = Make("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100);
    HWND c = Make("C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p, 1);
    hl::RunUntilIdle();
    Fill(p, kGreen);
    Fill(c, kGreen);
    ASSERT_TRUE(LockWindowUpdate(p));
    Fill(p, kRed);
    Fill(c, kRed);
    EXPECT_EQ(Count(p, kRed), 0);
    // The drag feedback context draws across the children.
    Fill(p, kBlue, DCX_PARENTCLIP | DCX_LOCKWINDOWUPDATE);
    EXPECT_EQ(Count(p, kBlue), 100 * 100);
    InvalidateRect(p, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));  // waits for the unlock
    LockWindowUpdate(0);
    EXPECT_TRUE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// A context kept across the lock and the unlock: what it may draw follows
// the lock at once, not only the next change of the window tree.
TEST_F(Painting, AKeptContextFollowsTheLockAndTheUnlock) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    hl::RunUntilIdle();
    HDC dc = GetDC(w);
    RECT r;
    GetClientRect(w, &r);
    auto fill = [&](COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    };
    fill(kGreen);
    ASSERT_EQ(Count(w, kGreen), 40 * 30);
    ASSERT_TRUE(LockWindowUpdate(w));
    fill(kRed);
    EXPECT_EQ(Count(w, kRed), 0) << "nothing reaches a locked window";
    LockWindowUpdate(0);
    fill(kBlue);
    EXPECT_EQ(Count(w, kBlue), 40 * 30) << "the unlocked window is drawn whole again";
    ReleaseDC(w, dc);
}

TEST_F(Painting, TheFrameShowsTheCaptionInTheActivationColour) {
    HWND a = Make("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    hl::RunUntilIdle();
    hl::Image img = hl::CaptureWindow(a);
    auto colour = [](int index) {
        COLORREF c = GetSysColor(index);
        return static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    EXPECT_EQ(img.At(100, 5), colour(COLOR_ACTIVECAPTION));
    HWND b = Make("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100);
    hl::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(hl::CaptureWindow(a).At(100, 5), colour(COLOR_INACTIVECAPTION));
    // The window context's origin is the frame's corner.
    HDC dc = GetWindowDC(a);
    SetPixel(dc, 0, 0, kRed);
    ReleaseDC(a, dc);
    EXPECT_EQ(hl::CaptureWindow(a).At(0, 0), 0xFF0000u);
}

TEST_F(Painting, TheScreenShowsWindowsInZOrder) {
    HWND back = Make("Back", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND front = Make("Front", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    hl::RunUntilIdle();
    Fill(back, kRed);
    Fill(front, kBlue);
    hl::Image s = hl::CaptureScreen();
    EXPECT_EQ(s.At(10, 10), 0xFF0000u);
    EXPECT_EQ(s.At(60, 60), 0x0000FFu);
    BringWindowToTop(back);
    s = hl::CaptureScreen();
    EXPECT_EQ(s.At(60, 60), 0xFF0000u);
    COLORREF desk = GetSysColor(COLOR_DESKTOP);
    EXPECT_EQ(s.At(500, 500), static_cast<uint32_t>((GetRValue(desk) << 16) | (GetGValue(desk) << 8) | GetBValue(desk)));
}

}  // namespace
}  // namespace w32test
