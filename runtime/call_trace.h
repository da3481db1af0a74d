// The call trace: the decision on ?DBG, the trace file ProductPrefix + "DBG.nnn"
// and its fixed-width lines. Owns the trace's state (TraceState,
// ErrorBoxEnabled, the trace file and the panel-name look-up) as one object.
#pragma once

#include <cstdint>

namespace kiv {

enum class TraceState : uint8_t { Undecided, Off, On };

// The key lines name the current-panel name of a window. The window list
// answers without changing the current selection: kCurrentWindow asks for the
// current window, kSwitchWindow for the window in the SwitchWindow state word.
inline constexpr int kCurrentWindow = 0;
inline constexpr int kSwitchWindow = -1;
inline constexpr int16_t kWindowSwitchEvent = -3;
using TracePanelNames = void (*)(int which, char name[8]);
void SetTracePanelNames(TracePanelNames lookup);

namespace detail {
struct CallTrace {
    TraceState state = TraceState::Undecided;
    bool errorBoxEnabled = false;
    int fileSlot = -1;
    TracePanelNames panelNames = nullptr;
};
extern constinit CallTrace callTrace;
}  // namespace detail
// Read on every call: inline, so the call road stays short.
inline TraceState CurrentTraceState() { return detail::callTrace.state; }
TraceState BeginCallTrace(int16_t code);
int TraceCallResult(int16_t code, int16_t result);
TraceState TraceConverseKey(int16_t eventCode);
bool TraceErrorBoxEnabled();
// Closes an open trace file and makes the next call decide again.
void CloseCallTrace();
// Back to the state at load (tests).
void ResetCallTraceForTests();

}  // namespace kiv
