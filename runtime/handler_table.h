// The HandlerTable: one handler per FunctionCode. The handlers are thin: each
// forwards to the module that owns its operation.
#pragma once

#include <array>

#include "runtime/call_interface.h"

namespace kiv {

namespace detail {
extern std::array<Handler, kKivHandlerCount> handlerTable;
}
// kKivHandlerCount entries; DM6LOCAL dispatches only the first kLocalHandlerCount.
inline const Handler* HandlerTable() { return detail::handlerTable.data(); }

}  // namespace kiv
