// The desktop's device contexts read the screen as a user sees it: windows
// on the desktop, the topmost one where they overlap, hidden and minimised
// windows not at all.
#include "tests/win32/win32_test_support.h"

namespace {

using namespace w32test;

class ScreenTest : public Win32Test {
protected:
    HWND Coloured(const char* name, COLORREF colour, int x, int y) {
        Handlers()[WM_ERASEBKGND] = [](HWND h, UINT, WPARAM wp, LPARAM) {
            RECT r;
            GetClientRect(h, &r);
            HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongA(h, GWL_USERDATA)));
            FillRect(static_cast<HDC>(wp), &r, b);
            DeleteObject(b);
            return LRESULT{1};
        };
        HWND w = CreateWindowExA(0, kClass, name, WS_POPUP | WS_BORDER, x, y, 100, 80, 0, 0, 0, nullptr);
        SetWindowLongA(w, GWL_USERDATA, static_cast<LONG>(colour));
        ShowWindow(w, SW_SHOWNA);
        Name(name, w);
        w32::headless::RunUntilIdle();
        return w;
    }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

TEST_F(ScreenTest, TheDesktopContextsReadTheWindowsOnIt) {
    HWND red = Coloured("red", kRed, 100, 100);
    HWND green = Coloured("green", kGreen, 150, 120);  // on top, over part of red
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    HDC screen = GetDC(0);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    for (HDC hdc : {screen, display}) {
        EXPECT_EQ(GetPixel(hdc, 120, 120), kRed);
        EXPECT_EQ(GetPixel(hdc, 170, 150), kGreen) << "the window on top";
        EXPECT_EQ(GetPixel(hdc, 100, 100), RGB(0, 0, 0)) << "red's border";
        EXPECT_EQ(GetPixel(hdc, 20, 20), desktop);
    }
    // A snapshot as a drawing library takes one: blit the screen into a bitmap.
    HDC mem = CreateCompatibleDC(display);
    HBITMAP bmp = CreateCompatibleBitmap(display, 300, 300);
    SelectObject(mem, bmp);
    ASSERT_TRUE(BitBlt(mem, 0, 0, 300, 300, display, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mem, 120, 120), kRed);
    EXPECT_EQ(GetPixel(mem, 170, 150), kGreen);
    EXPECT_EQ(GetPixel(mem, 20, 20), desktop);
    ShowWindow(green, SW_HIDE);
    ShowWindow(red, SW_MINIMIZE);
    w32::headless::RunUntilIdle();
    BitBlt(mem, 0, 0, 300, 300, screen, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 170, 150), desktop) << "hidden and minimised windows are not seen";
    EXPECT_EQ(GetPixel(mem, 120, 120), desktop);
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteDC(display);
    ReleaseDC(0, screen);
}

}  // namespace
