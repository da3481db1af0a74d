// The runtime's clock: the file-lock retry waits on it. By default it is the
// clock of the process, which the binding of the display operations gives
// (ProcessClock): the window system's in KIV, real time without a display, the
// scripted display's in the tests. A test may install its own over it.
#pragma once

#include <cstdint>

namespace kiv {

struct RuntimeClock {
    virtual ~RuntimeClock() = default;
    virtual void SleepSeconds(int seconds) = 0;
    virtual uint64_t NowMilliseconds() = 0;
};

RuntimeClock& Clock();
// Installs a clock (null goes back to the process clock); returns the clock
// installed before, null when that was the process clock.
RuntimeClock* SetClock(RuntimeClock* clock);

// Real time: waits for real and reads the monotonic clock.
RuntimeClock& SystemClock();

}  // namespace kiv
