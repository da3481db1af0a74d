// The call interface: the HandlerTable, DispatchCall (the exports' road, with
// the trace and the abort question) and DispatchInternalCall (the editor's).
#pragma once

#include <cstdint>

#include "runtime/build.h"

namespace kiv {

using Handler = int16_t (*)(uint8_t* block);

// The handler of a code; codes outside the table give HandleUnassignedCode.
Handler HandlerFor(int code);
int16_t HandleUnassignedCode(uint8_t* block);

int32_t DispatchCall(const void* codeBlock, void* parameterBlock);
int16_t DispatchInternalCall(int16_t code, void* parameterBlock);
int ShowCallErrorBox(int16_t code, int16_t result);
bool IsErrorBoxEnabled();

}  // namespace kiv

namespace kiv {
// Puts a handler into the table for a test; returns the one it replaced.
Handler ReplaceHandlerForTests(int code, Handler handler);
}  // namespace kiv
