// The call trace: the decision on ?DBG, the trace file ProductPrefix + "DBG.nnn"
// and its fixed-width lines. Owns TraceState and ErrorBoxEnabled.
#pragma once

#include <cstdint>

namespace kiv {

enum class TraceState : uint8_t { Undecided, Off, On };

TraceState CurrentTraceState();
TraceState BeginCallTrace(int16_t code);
int TraceCallResult(int16_t code, int16_t result);
TraceState TraceConverseKey(int16_t eventCode);
bool TraceErrorBoxEnabled();
// Closes an open trace file and makes the next call decide again.
void CloseCallTrace();
// Back to the state at load (tests).
void ResetCallTraceForTests();

}  // namespace kiv
