/*
 * Shows one small centred message window, lets its text be replaced and takes it down again. All
 * functions share the state in shown: a second show does nothing while a window is up, and closing
 * resets the state so that the next show starts afresh. If the window cannot be made, the
 * functions simply do nothing further.
 */
#include "client/download_window.h"

#include <string>

#include "client/client_config.h"
#include "win32/win32.h"

namespace talv {
namespace {

constexpr int kTextColumns = 40;

struct DownloadWindowState {
    HWND window = 0;
    HWND text = 0;
    bool classOfOurOwn = false;  // registered here, for this window only
};
DownloadWindowState shown;  // the window on the screen, if any

bool EnsureWindowClass(HINSTANCE instance) {
    WNDCLASSA existing;
    // A class that is already registered is used as it is and left registered on closing.
    if (GetClassInfoA(instance, kClientWindowClass, &existing)) return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    // A system colour is passed as its index plus one, so that index 0 is not taken for "no
    // brush".
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClientWindowClass;
    if (!RegisterClassA(&wc)) return false;
    shown.classOfOurOwn = true;
    return true;
}

}  // namespace

void ShowDownloadWindow() {
    if (shown.window) return;
    const ClientSettings& s = GetClientSettings();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!EnsureWindowClass(instance)) return;
    HWND w = CreateWindowA(kClientWindowClass, s.downloadMessageTitle.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 0, 0,
                           0, 0, instance, nullptr);
    if (!w) {
        // No window is recorded yet, so this only unregisters a class registered just above.
        CloseDownloadWindow();
        return;
    }
    shown.window = w;
    TEXTMETRICA tm{};
    HDC dc = GetDC(w);
    GetTextMetricsA(dc, &tm);
    ReleaseDC(w, dc);
    // The window is created with no size because the font must be measured first. An average width
    // of 7 and a height of 16 give 300 by 66, with a margin of 10 around the text.
    const int width = kTextColumns * tm.tmAveCharWidth + 20;
    const int height = tm.tmHeight + 50;
    MoveWindow(w, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
               height, FALSE);
    RECT client{};
    GetClientRect(w, &client);
    CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, w, 0, instance, nullptr);
    shown.text = CreateWindowA("STATIC", s.downloadMessageText.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER, 10,
                                   10, kTextColumns * tm.tmAveCharWidth, height - 20, w, 0, instance, nullptr);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
}

void SetDownloadWindowText(std::string_view text) {
    // A text set in the configuration wins over the caller's.
    if (!shown.text || !GetClientSettings().downloadMessageText.empty()) return;
    SetWindowTextA(shown.text, std::string(text).c_str());
}

void CloseDownloadWindow() {
    if (shown.window) DestroyWindow(shown.window);
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    if (shown.classOfOurOwn) UnregisterClassA(kClientWindowClass, GetModuleHandleA(nullptr));
    shown = DownloadWindowState{};
}

HWND DownloadWindow() { return shown.window; }

}  // namespace talv
