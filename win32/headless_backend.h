// What the message queue asks of the headless back end when a wait finds
// nothing to do: more input from the test's idle handler or the input script,
// or, when nothing can ever come, the end of the program with a message on
// standard error and a nonzero status.
#pragma once

#include "win32/backend.h"

namespace w32 {

Backend& HeadlessBackend();

// True when something was queued (input, a clock step that made a timer due).
bool SupplyInputWhenIdle();
// A program that polls with PeekMessageA instead of waiting gets the script
// too: after many reads in a row found nothing since the last input, the next
// step is played. With nothing left to play, a program that goes on polling
// for very long is ended like a stalled wait.
bool SupplyInputWhilePolling();
void NoteInputTaken();
[[noreturn]] void EndStalledProgram();
void LoadScriptFromEnvironment();
// The headless "system clipboard" that tests read and set.
void ConnectHeadlessClipboard();
void ResetHeadless();

}  // namespace w32
