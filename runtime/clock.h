// The runtime's clock. The file-lock retry waits on it; tests replace it so that
// no test sleeps for real seconds.
#pragma once

#include <cstdint>

namespace kiv {

struct RuntimeClock {
    virtual ~RuntimeClock() = default;
    virtual void SleepSeconds(int seconds) = 0;
    virtual uint64_t NowMilliseconds() = 0;
};

RuntimeClock& Clock();
// Installs a clock (null restores the real one); returns the previous clock.
RuntimeClock* SetClock(RuntimeClock* clock);

}  // namespace kiv
