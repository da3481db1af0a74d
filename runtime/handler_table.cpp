#include "runtime/handler_table.h"

#include <cstddef>

#include "runtime/handlers.h"

namespace kiv {
namespace {

constexpr std::array<Handler, kKivHandlerCount> BuildTable() {
    std::array<Handler, kKivHandlerCount> t{};
    t.fill(&HandleUnassignedCode);
    t[NO_OPERATION] = &HandleNoOperation;
    t[END_SESSION] = &HandleEndSession;
    t[NOT_AVAILABLE] = &HandleNotAvailable;
    t[GET_VERSION] = &HandleGetVersion;
    t[QUERY_DISPLAY_KIND] = &HandleQueryDisplayKind;
    t[SET_PREFIX] = &HandleSetPrefix;
    t[NEW_STORE_SEGMENT] = &HandleNewStoreSegment;
    t[SET_CONFIGURATION_TEXT] = &HandleSetConfigurationText;
    return t;
}

}  // namespace

// Built at compile time: no start-up work and no guard on the call road.
constinit std::array<Handler, kKivHandlerCount> detail::handlerTable = BuildTable();

Handler ReplaceHandlerForTests(int code, Handler handler) {
    Handler old = detail::handlerTable.at(static_cast<size_t>(code));
    detail::handlerTable.at(static_cast<size_t>(code)) = handler;
    return old;
}

}  // namespace kiv
