// The HandlerTable: one handler per FunctionCode. The handlers are thin: each
// forwards to the module that owns its operation.
#pragma once

#include "runtime/call_interface.h"

namespace kiv {

// kKivHandlerCount entries; DM6LOCAL dispatches only the first kLocalHandlerCount.
const Handler* HandlerTable();

}  // namespace kiv
