#include "runtime/handler_table.h"

#include <array>

#include "runtime/handlers.h"

#include <cstddef>

namespace kiv {
namespace {

std::array<Handler, kKivHandlerCount> BuildTable() {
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

std::array<Handler, kKivHandlerCount>& Table() {
    static std::array<Handler, kKivHandlerCount> table = BuildTable();
    return table;
}

}  // namespace

const Handler* HandlerTable() { return Table().data(); }

Handler ReplaceHandlerForTests(int code, Handler handler) {
    Handler old = Table().at(static_cast<size_t>(code));
    Table().at(static_cast<size_t>(code)) = handler;
    return old;
}

}  // namespace kiv
