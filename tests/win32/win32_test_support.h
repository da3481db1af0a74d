// Test support for the window system: a fixture that starts every test from
// a fresh window system, a window class whose procedure a test can override
// message by message, and message sequences written as data
// ({window name, message}) compared against the trace.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win32/headless.h"
#include "win32/win32.h"

namespace w32test {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Handlers by message; a message without one goes to DefWindowProcA.
inline std::map<UINT, Handler>& Handlers() {
    // One map for the whole test program, made on first use. Handlers therefore outlive the test
    // that set them unless the fixture clears them.
    static std::map<UINT, Handler> handlers;
    return handlers;
}

// The lookup happens per message, so a test can add or replace a handler while its windows exist.
// A handler replaces the default processing and hears from windows of both classes, so it must
// compare hwnd if only one matters. It must not erase its own entry while running, since the call
// goes through the stored function.
inline LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = Handlers().find(message);
    if (it != Handlers().end()) return it->second(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

constexpr const char* kClass = "TestWindow";
constexpr const char* kDoubleClickClass = "TestDblClk";

struct Step {
    const char* window;  // a name given with Name()
    UINT message;
};

// The macro quotes its argument unexpanded, so the text is the constant's name and not its number.
// Messages outside the list share "WM_?" and so cannot be told apart in a compared sequence.
inline const char* MessageName(UINT m) {
    switch (m) {
#define W32_NAME(x) \
    case x: return #x;
        W32_NAME(WM_CREATE) W32_NAME(WM_DESTROY) W32_NAME(WM_MOVE) W32_NAME(WM_SIZE) W32_NAME(WM_ACTIVATE)
        W32_NAME(WM_SETFOCUS) W32_NAME(WM_KILLFOCUS) W32_NAME(WM_ENABLE) W32_NAME(WM_SETTEXT) W32_NAME(WM_GETTEXT)
        W32_NAME(WM_PAINT) W32_NAME(WM_CLOSE) W32_NAME(WM_ERASEBKGND) W32_NAME(WM_SHOWWINDOW)
        W32_NAME(WM_ACTIVATEAPP) W32_NAME(WM_CANCELMODE) W32_NAME(WM_SETCURSOR) W32_NAME(WM_MOUSEACTIVATE)
        W32_NAME(WM_GETMINMAXINFO) W32_NAME(WM_WINDOWPOSCHANGING) W32_NAME(WM_WINDOWPOSCHANGED)
        W32_NAME(WM_NCCREATE) W32_NAME(WM_NCDESTROY) W32_NAME(WM_NCCALCSIZE) W32_NAME(WM_NCHITTEST)
        W32_NAME(WM_NCPAINT) W32_NAME(WM_NCACTIVATE) W32_NAME(WM_KEYDOWN) W32_NAME(WM_KEYUP) W32_NAME(WM_CHAR)
        W32_NAME(WM_SYSKEYDOWN) W32_NAME(WM_SYSKEYUP) W32_NAME(WM_SYSCHAR) W32_NAME(WM_SYSCOMMAND)
        W32_NAME(WM_TIMER) W32_NAME(WM_MOUSEMOVE) W32_NAME(WM_LBUTTONDOWN) W32_NAME(WM_LBUTTONUP)
        W32_NAME(WM_LBUTTONDBLCLK) W32_NAME(WM_RBUTTONDOWN) W32_NAME(WM_RBUTTONUP) W32_NAME(WM_PARENTNOTIFY)
        W32_NAME(WM_CAPTURECHANGED) W32_NAME(WM_CONTEXTMENU) W32_NAME(WM_HELP) W32_NAME(WM_KEYF1)
        W32_NAME(WM_NCLBUTTONDOWN) W32_NAME(WM_NCMOUSEMOVE) W32_NAME(WM_USER) W32_NAME(WM_VSCROLL)
        W32_NAME(WM_HSCROLL) W32_NAME(WM_COMMAND) W32_NAME(WM_INITMENU) W32_NAME(WM_INITMENUPOPUP)
        W32_NAME(WM_MENUSELECT) W32_NAME(WM_MENUCHAR) W32_NAME(WM_ENTERMENULOOP) W32_NAME(WM_EXITMENULOOP)
        W32_NAME(WM_NCLBUTTONUP) W32_NAME(WM_ENTERSIZEMOVE) W32_NAME(WM_EXITSIZEMOVE) W32_NAME(WM_MOVING)
        W32_NAME(WM_SIZING)
#undef W32_NAME
    default: return "WM_?";
    }
}

// A derived fixture that overrides SetUp or TearDown has to call these, or it has no window
// classes and inherits the state of the test before it.
class Win32Test : public ::testing::Test {
protected:
    void SetUp() override {
        w32::headless::Reset();
        Handlers().clear();
        for (const char* name : {kClass, kDoubleClickClass}) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = TestProc;
            wc.lpszClassName = name;
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            wc.hCursor = LoadCursorA(0, IDC_ARROW);
            // Compares pointers, which works because the loop runs over these same two constants.
            wc.style = name == kDoubleClickClass ? CS_DBLCLKS : 0;
            // A failure here leaves only this function: a derived SetUp carries on, though the
            // test body is then not run.
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
    }
    void TearDown() override {
        // Handlers often hold references to locals of the test body, which are gone by now. They
        // are removed before Reset so that no message sent meanwhile can reach them.
        w32::headless::StopMessageTrace();
        Handlers().clear();
        w32::headless::Reset();
    }

    // The name is also the window's caption, so a window called "W" has a text length of 1. For a
    // child, id travels in the menu parameter. A failed creation is recorded but does not stop the
    // test, and 0 is returned.
    HWND Make(const char* name, DWORD style, int x, int y, int w, int h, HWND parent = 0,
              int id = 0, DWORD exStyle = 0, const char* cls = kClass) {
        HWND hwnd = CreateWindowExA(exStyle, cls, name, style, x, y, w, h, parent,
                                    static_cast<HMENU>(id), 0, nullptr);
        EXPECT_NE(hwnd, 0u) << name;
        Name(name, hwnd);
        return hwnd;
    }
    void Name(const char* name, HWND hwnd) { names_[hwnd] = name; }

    // Names stay after a window is destroyed, so traces of a destruction remain readable.
    std::string NameOf(HWND hwnd) const {
        auto it = names_.find(hwnd);
        return it == names_.end() ? "?" : it->second;
    }

    // The traced messages as "window message" lines, keeping only those in
    // `only` (all when empty).
    std::vector<std::string> Lines(const std::vector<w32::headless::TracedMessage>& trace,
                                   const std::vector<UINT>& only = {}) const {
        std::vector<std::string> out;
        for (const auto& t : trace) {
            // An empty filter keeps every message.
            if (!only.empty() && std::find(only.begin(), only.end(), t.message) == only.end()) continue;
            out.push_back(NameOf(t.hwnd) + " " + MessageName(t.message));
        }
        return out;
    }
    static std::vector<std::string> Lines(const std::vector<Step>& steps) {
        std::vector<std::string> out;
        for (const Step& s : steps) out.push_back(std::string(s.window) + " " + MessageName(s.message));
        return out;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string s;
        // One string with a line per message lets the test framework show a mismatch as a
        // difference between texts.
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    // The filter applies to the trace alone. A step in expected whose message is not in only can
    // never match, so the two lists have to be kept in agreement.
    void ExpectSequence(const std::vector<w32::headless::TracedMessage>& trace,
                        const std::vector<Step>& expected, const std::vector<UINT>& only = {}) {
        EXPECT_EQ(Joined(Lines(trace, only)), Joined(Lines(expected)));
    }

    std::map<HWND, std::string> names_;
};

}  // namespace w32test
