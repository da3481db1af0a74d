// The handlers of the HandlerTable, grouped by the module they forward to.
#pragma once

#include <cstdint>

namespace kiv {

// Session and services (handlers_session.cpp)
int16_t HandleNoOperation(uint8_t* block);
int16_t HandleEndSession(uint8_t* block);
int16_t HandleNotAvailable(uint8_t* block);
int16_t HandleGetVersion(uint8_t* block);
int16_t HandleQueryDisplayKind(uint8_t* block);
int16_t HandleSetPrefix(uint8_t* block);
int16_t HandleNewStoreSegment(uint8_t* block);
int16_t HandleSetConfigurationText(uint8_t* block);

}  // namespace kiv
