// Test support for the drawing files: a fresh window system and runtime, a
// current window record of 80 x 25 cells of 8 x 16 pixels, and a plain
// window whose device context is the drawing target.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "display/drawing_support.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "win32/headless.h"
#include "win32/win32.h"

namespace kiv::test {

inline size_t LiveGdiObjects() { return static_cast<size_t>(w32::headless::LiveGdiObjects()); }

inline void SetTarget(HWND window, HDC dc) {
    windowLayer.TargetWindow = window;
    windowLayer.DrawingContext = dc;
}

// A panel window's part in the caret: it is made when the window takes the focus.
inline LRESULT CALLBACK TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) {
        CreateCaret(hwnd, 0, windowLayer.caretWidth, windowLayer.caretHeight);
        windowLayer.CaretState = 1;
    } else if (message == WM_KILLFOCUS) {
        DestroyCaret();
        windowLayer.CaretState = 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fresh();
        // WindowRecord: lengths 10, 42, 38, no caption.
        const ByteView r(record_.data(), record_.size());
        r.SetU16(0, 92);
        const uint16_t lengths[5] = {10, 42, 38, 0, 0};
        for (int i = 0; i < 5; ++i) r.SetU16(2 + 2 * i, lengths[i]);
        const ByteView b = r.Sub(12, 42);
        b.SetI16(wb::number, 1);
        b.SetI16(wb::visibleColumns, 80);
        b.SetI16(wb::visibleRows, 25);
        b.SetI16(wb::cellWidth, 8);
        b.SetI16(wb::cellHeight, 16);
        b.SetI16(wb::fineWidth, 64);
        b.SetI16(wb::fineHeight, 256);
        SelectElementParts(CurrentPointers().window, r);
        ASSERT_EQ(CurrentPointers().window.b.size(), 42u);
        baseline_ = LiveGdiObjects();
    }
    void TearDown() override {
        if (window_) {
            ReleaseDC(window_, windowLayer.DrawingContext);
            DestroyWindow(window_);
        }
        Fresh();
    }
    static void Fresh() {
        SetTarget(0, 0);
        FreeColourCache();
        DeleteAllFonts();
        ResetCurrentPointerTable();
        FreeObjectStore();
        SetConfigText("", 0);
        w32::headless::Reset();
    }
    ByteView WindowC() { return CurrentPointers().window.c; }
    void SetOptions(uint8_t bits) { WindowC().SetByte(wc::options, bits); }

    // A 640 x 400 window filled with `background`, drawn on through its DC.
    HWND OpenWindow(COLORREF background = RGB(0, 0, 255)) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TargetProc;
        wc.lpszClassName = "DrawTarget";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "DrawTarget", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, 0, 0, 0, nullptr);
        UpdateWindow(window_);
        SetTarget(window_, GetDC(window_));
        Clear(background);
        return window_;
    }
    void Clear(COLORREF background) {
        RECT all{0, 0, 640, 400};
        HBRUSH b = CreateSolidBrush(background);
        FillRect(windowLayer.DrawingContext, &all, b);
        ::DeleteObject(b);
    }
    COLORREF Pixel(int x, int y) { return w32::headless::ClientPixel(window_, x, y); }

    std::array<uint8_t, 92> record_{};
    HWND window_ = 0;
    size_t baseline_ = 0;
};

}  // namespace kiv::test
