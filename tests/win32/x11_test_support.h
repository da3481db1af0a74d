// Test support for the X11 back end: the Xvfb session and a fixture that
// starts every test's window system on its display.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/win32/x11_session.h"
#include "win32/headless.h"

namespace x11test {

// Every test starts the window system on the X display, and ends it headless.
class X11Test : public ::testing::Test {
protected:
    void SetUp() override { StartOn(Xvfb::Instance()); }
    void StartOn(Xvfb& x) {
        user_.reset();
        if (!x.Running()) GTEST_SKIP() << "no X server for the X11 tests: " << x.Why();
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("KIV_DISPLAY", "x11", 1);
        w32::headless::Reset();
        user_ = std::make_unique<User>(x.Display());
        ASSERT_NE(user_->dpy(), nullptr);
    }
    void TearDown() override {
        user_.reset();
        setenv("KIV_DISPLAY", "headless", 1);
        w32::headless::Reset();
    }
    User& user() { return *user_; }
    std::unique_ptr<User> user_;
};

}  // namespace x11test
