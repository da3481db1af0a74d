// In KIV the runtime's clock is the window system's: what a test or an input
// script does to the one shows in the other.
#include <gtest/gtest.h>

#include "runtime/runtime_clock.h"
#include "win32/headless.h"

namespace kiv {
namespace {

TEST(WindowClock, MovingTheWindowSystemClockMovesTheRuntimeClock) {
    w32::headless::Reset();
    ASSERT_EQ(SetClock(nullptr), nullptr);
    const uint64_t start = Clock().NowMilliseconds();
    w32::headless::Advance(2500);
    EXPECT_EQ(Clock().NowMilliseconds(), start + 2500);
    w32::headless::SetNow(100);
    EXPECT_EQ(Clock().NowMilliseconds(), 100u);
    w32::headless::Reset();
}

}  // namespace
}  // namespace kiv
