// Handlers of the group codes.
#include "runtime/group_record.h"
#include "runtime/handlers.h"
#include "runtime/results.h"

namespace kiv {

int16_t HandleSetGroup(uint8_t* block) { return SetGroup(block); }
int16_t HandleGetGroup(uint8_t* block) { return GetGroup(block); }
int16_t HandleNextGroup(uint8_t* block) { return NextGroup(block); }

// An unknown id changes nothing and is no failure.
int16_t HandleDeleteGroup(uint8_t* block) {
    DeleteGroup(block);
    return RC_OK;
}

}  // namespace kiv
