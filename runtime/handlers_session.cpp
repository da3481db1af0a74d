// Handlers of the session and its services: identity, configuration text,
// the store segment switch and the end of the session.
#include <algorithm>
#include <cstring>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/display_ops.h"
#include "runtime/handlers.h"
#include "runtime/object_store.h"
#include "runtime/results.h"
#include "runtime/session.h"

namespace kiv {
namespace {
// A TextBlock: result word, signed length word, then the text.
constexpr size_t kTextLengthOffset = 2;
constexpr size_t kTextOffset = 4;
}  // namespace

int16_t HandleNoOperation(uint8_t*) { return RC_NO_RESULT; }

int16_t HandleNotAvailable(uint8_t*) { return RC_NOT_DONE; }

int16_t HandleGetVersion(uint8_t* block) {
    const char* version = GetVersionText();
    size_t n = std::min(ClampSize(LoadI16(block + kTextLengthOffset)), std::strlen(version));
    std::memcpy(block + kTextOffset, version, n);
    return RC_OK;
}

int16_t HandleQueryDisplayKind(uint8_t*) { return static_cast<int16_t>(ReportDisplayKind()); }

int16_t HandleSetPrefix(uint8_t* block) {
    char prefix[4] = {};
    std::memcpy(prefix, block + 2, 3);
    SetPrefix(prefix);
    return RC_OK;
}

int16_t HandleNewStoreSegment(uint8_t*) {
    ForceNewSegment();
    return RC_OK;
}

int16_t HandleSetConfigurationText(uint8_t* block) {
    int length = static_cast<int>(ClampSize(LoadI16(block + kTextLengthOffset)));
    SetConfigText(reinterpret_cast<const char*>(block + kTextOffset), length);
    return RC_OK;
}

int16_t HandleEndSession(uint8_t*) {
    EndSession();
    return RC_OK;
}

}  // namespace kiv
