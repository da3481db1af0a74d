// The raw input queue: keyboard and mouse events wait here in the order they
// happened and become messages only when the queue is read.
#include <algorithm>
#include <deque>

#include "win32/input.h"

namespace w32 {
namespace {

std::deque<RawInput>& Events() {
    static std::deque<RawInput> events;
    return events;
}

}  // namespace

// The physical key state changes as soon as the event arrives, ahead of the message that a later
// read makes of it.
void QueueInput(RawInput input) {
    switch (input.type) {
    case RawInput::KeyDown: SetPhysicalKeyDown(input.vk, true); break;
    case RawInput::KeyUp: SetPhysicalKeyDown(input.vk, false); break;
    case RawInput::ButtonDown:
    case RawInput::ButtonUp: {
        static const int kButtons[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        SetPhysicalKeyDown(kButtons[input.button % 3], input.type == RawInput::ButtonDown);
        break;
    }
    default: break;
    }
    Events().push_back(input);
}

bool InputPending() { return !Events().empty(); }

static Conversion Convert(const RawInput& in, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                   MSG& out) {
    bool key = in.type == RawInput::KeyDown || in.type == RawInput::KeyUp;
    return key ? KeyMessage(in, filter, filterMin, filterMax, remove, out)
               : MouseMessage(in, filter, filterMin, filterMax, remove, out);
}

bool TakeInputMessage(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG& out) {
    std::deque<RawInput>& events = Events();
    for (size_t i = 0; i < events.size();) {
        RawInput in = events[i];
        // A trial conversion without removal decides whether this event fits the filter while it
        // still stands in the queue.
        Conversion c = Convert(in, filter, filterMin, filterMax, false, out);
        // A read that only peeks steps over a dropped event and leaves it for a removing read to
        // discard.
        if (c == Conversion::Skipped || (!remove && c == Conversion::Dropped)) {
            ++i;
            continue;
        }
        if (!remove) return true;
        // Out of the queue before any message is sent: handlers may read it.
        events.erase(events.begin() + static_cast<long>(i));
        // The real conversion works on the copy, and its answer may differ from the trial's.
        c = Convert(in, filter, filterMin, filterMax, true, out);
        if (c == Conversion::Taken) return true;
        if (c == Conversion::Skipped) {
            // Handlers may have shortened the queue meanwhile: with i at 3 and one event left, the
            // event goes back in at position 1.
            events.insert(events.begin() + static_cast<long>(std::min(i, events.size())), in);
            ++i;
            continue;
        }
        // The event was dropped and the queue may have changed under the scan, so it starts again
        // from the front.
        i = 0;
    }
    return false;
}

void ResetInput() {
    Events().clear();
    ResetKeyboard();
    ResetMouse();
}

}  // namespace w32
