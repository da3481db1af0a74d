// Trace lines are fixed-width templates, each ending in one line feed:
//   "func=00"                    code, 2 digits
//   "return=00"                  result, 2 digits
//   "key=0000 panel=00000000"    sign, 3 digits of the event code, panel name
//   "switch=00000000"            panel name of the window switched to
// Digits are the last n decimal digits of the value as unsigned 16 bits.
#include "runtime/call_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/config.h"
#include "runtime/file_layer.h"
#include "runtime/function_codes.h"
#include "runtime/text_routines.h"

namespace kiv {

constinit detail::CallTrace detail::callTrace;

namespace {
using detail::callTrace;

void WriteLine(const char* line, size_t length) {
    if (callTrace.fileSlot >= 0) WriteDataFile(callTrace.fileSlot, line, static_cast<uint16_t>(length));
}

// Finds the first free name PREFIXDBG.nnn and creates it; an existing file is
// never truncated, even when another process takes a name first.
int CreateTraceFile() {
    char name[11];
    std::memcpy(name, GetPrefix(), 3);
    std::memcpy(name + 3, "DBG.000", 8);
    for (int n = 0; n <= 999; ++n) {
        WriteDecimalDigits(n, name + 7, 3);
        char probe[260];
        std::snprintf(probe, sizeof probe, "%s", name);
        if (FileExistsOnPath(probe, -1) == 0) continue;
        int slot = CreateNewDataFile(name);
        if (slot >= 0) return slot;
        std::snprintf(probe, sizeof probe, "%s", name);
        if (FileExistsOnPath(probe, -1) != 0) return -1;  // cannot be created at all
    }
    return -1;
}

void DecideTrace() {
    callTrace.errorBoxEnabled = false;
    callTrace.state = TraceState::Off;
    const char* value = LookupConfigKey("?DBG");
    if (value) {
        if (value[0] == '2') callTrace.state = TraceState::On;
        else if (value[0] == '1') callTrace.errorBoxEnabled = true;
    } else if (std::strncmp(GetPrefix(), "ORW", 3) == 0) {
        callTrace.errorBoxEnabled = true;
    }
    if (callTrace.state == TraceState::On) {
        callTrace.fileSlot = CreateTraceFile();
        if (callTrace.fileSlot < 0) callTrace.state = TraceState::Off;
    }
}

void PanelNameOf(int windowNumber, char name[8]) {
    std::memset(name, ' ', 8);
    if (callTrace.panelNames) callTrace.panelNames(windowNumber, name);
}

}  // namespace

bool TraceErrorBoxEnabled() { return callTrace.errorBoxEnabled; }
void SetTracePanelNames(TracePanelNames lookup) { callTrace.panelNames = lookup; }

void CloseCallTrace() {
    if (callTrace.fileSlot >= 0) CloseDataFile(callTrace.fileSlot);
    callTrace.fileSlot = -1;
    if (callTrace.state == TraceState::On) callTrace.state = TraceState::Undecided;
}

TraceState BeginCallTrace(int16_t code) {
    if (callTrace.state == TraceState::Undecided) {
        // The application may change the prefix before the key is read under it.
        if (code == SET_PREFIX) return callTrace.state;
        DecideTrace();
    }
    if (callTrace.state == TraceState::On) {
        char line[] = "func=00\n";
        WriteDecimalDigits(code, line + 5, 2);
        WriteLine(line, sizeof line - 1);
        if (code == END_SESSION) CloseCallTrace();
    }
    return callTrace.state;
}

int TraceCallResult(int16_t, int16_t result) {
    if (callTrace.state != TraceState::On) return 0;
    char line[] = "return=00\n";
    WriteDecimalDigits(result, line + 7, 2);
    WriteLine(line, sizeof line - 1);
    return 0;
}

TraceState TraceConverseKey(int16_t eventCode) {
    if (callTrace.state == TraceState::Undecided) callTrace.state = TraceState::Off;
    if (callTrace.state != TraceState::On) return callTrace.state;
    char line[] = "key=0000 panel=00000000\n";
    line[4] = eventCode < 0 ? '-' : '0';
    WriteDecimalDigits(eventCode < 0 ? -eventCode : eventCode, line + 5, 3);
    PanelNameOf(kCurrentWindow, line + 15);
    WriteLine(line, sizeof line - 1);
    if (eventCode == kWindowSwitchEvent) {
        char sw[] = "switch=00000000\n";
        PanelNameOf(kSwitchWindow, sw + 7);
        WriteLine(sw, sizeof sw - 1);
    }
    return callTrace.state;
}

void ResetCallTraceForTests() {
    CloseCallTrace();
    callTrace.state = TraceState::Undecided;
    callTrace.errorBoxEnabled = false;
}

}  // namespace kiv
