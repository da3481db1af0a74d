// A fresh runtime and window system per display test, windows opened through
// the call interface, and a ConverseBlock's character part the wait reads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/function_codes.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "tests/runtime/panel_test_support.h"
#include "win32/headless.h"

namespace kiv::test {

// Gives each display test a cleared runtime and headless window system, before it runs and again
// after it ends. Windows are opened through calls and become the current window, whose record then
// supplies the handle and number. A test plays a converse by filling bytes it owns and pointing
// the current pointers at them, so the pointer table is reset while those bytes still exist.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    // An idle handler may capture the test object, as EventLoop's does, so it is dropped here
    // before that object is destroyed.
    void Fresh() {
        Call(END_SESSION);
        ResetEventLoop();
        ResetCurrentPointerTable();
        SetConfigText("", 0);
        ForgetNationalOptions();
        SetConverseSwitchLetter(0);
        w32::headless::SetIdleHandler(nullptr);
        w32::headless::Reset();
        converse_.fill(0);
    }
    // The text grows with each call and is handed over whole, so earlier settings stay in it; the
    // trailing blank separates entries.
    void SetConfig(const std::string& key, const std::string& value) {
        config_ += std::string(GetPrefix()) + key + "=" + value + " ";
        SetConfigText(config_.c_str(), static_cast<int>(config_.size()));
    }
    // OPEN-WINDOW; the window's number.
    int16_t Open(Block& b) {
        EXPECT_EQ(Call(OPEN_WINDOW, b), 0);
        return CurrentPointers().window.b.I16(wb::number);
    }
    int16_t Open(const std::string& name, int16_t columns = 40, int16_t rows = 10) {
        Block b = WindowBlock(name, columns, rows);
        return Open(b);
    }
    static HWND Handle() { return CurrentPointers().window.b.U32(wb::handle); }
    static int16_t Number() { return CurrentPointers().window.b.I16(wb::number); }
    // Selecting by name moves the current window, so the former one is selected again by number
    // before returning. A failed select gives 0.
    static HWND HandleOf(const std::string& name) {
        auto n = NameBlock(name);
        const int16_t before = Number();
        if (Call(SELECT_WINDOW, n) != 0) return 0;
        const HWND h = Handle();
        SelectWindowByNumber(before);
        LoadTargetWindow();
        return h;
    }
    static w32::headless::WindowInfo Info(HWND h) {
        for (const auto& w : w32::headless::WindowTree())
            if (w.hwnd == h) return w;
        return {};
    }
    // An outermost converse is running with these letters in its character
    // part; it remembers its switch letter as a CONVERSE does.
    void Converse(uint8_t switchLetter, uint8_t acceptLetter = 0, uint8_t seconds = 0, uint8_t sizeLetter = 0) {
        SetConverseSwitchLetter(switchLetter);
        converse_[98] = switchLetter;
        converse_[99] = sizeLetter;
        converse_[102] = acceptLetter;
        converse_[105] = seconds;
        CurrentPointers().converse.character = ByteView(converse_.data(), converse_.size());
    }
    std::array<uint8_t, 106> converse_{};
    std::string config_;
};

}  // namespace kiv::test
