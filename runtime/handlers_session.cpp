// Handlers of the session and its services: identity, configuration text,
// the store segment switch and the end of the session.
#include <cstring>

#include "runtime/blocks.h"
#include "runtime/config.h"
#include "runtime/display_ops.h"
#include "runtime/handlers.h"
#include "runtime/object_store.h"
#include "runtime/results.h"
#include "runtime/session.h"

namespace kiv {

int16_t HandleNoOperation(uint8_t*) { return RC_NO_RESULT; }

int16_t HandleNotAvailable(uint8_t*) { return RC_NOT_DONE; }

int16_t HandleGetVersion(uint8_t* block) {
    const char* version = GetVersionText();
    TextBlock(block).Text().CopyIn(0, version, std::strlen(version));
    return RC_OK;
}

// The editor's answer, or 1 in a build without one.
int16_t HandleRunEditor(uint8_t* block) { return RunPanelEditor(block); }

int16_t HandleQueryDisplayKind(uint8_t*) { return static_cast<int16_t>(ReportDisplayKind()); }

int16_t HandleSetPrefix(uint8_t* block) {
    char prefix[4] = {};
    NameBlock(block).Name().CopyOut(0, prefix, 3);
    SetPrefix(prefix);
    return RC_OK;
}

int16_t HandleNewStoreSegment(uint8_t*) {
    ForceNewSegment();
    return RC_OK;
}

int16_t HandleSetConfigurationText(uint8_t* block) {
    ByteView text = TextBlock(block).Text();
    SetConfigText(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()));
    return RC_OK;
}

int16_t HandleSetTypeAhead(uint8_t* block) {
    ByteView codes = TextBlock(block).Text();
    SetTypeAheadKeys(codes.data(), static_cast<int>(codes.size()));
    return RC_OK;
}

int16_t HandleEndSession(uint8_t*) {
    EndSession();
    return RC_OK;
}

}  // namespace kiv
