// Handlers of the repeat-group codes.
#include "runtime/handlers.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/results.h"

namespace kiv {

int16_t HandleSetRepeatGroup(uint8_t* block) { return SetRepeatGroup(block); }
int16_t HandleGetRepeatGroup(uint8_t* block) { return GetRepeatGroup(block); }
int16_t HandleBindRepeatGroupAreas(uint8_t* block) { return BindRepeatGroupData(block); }
int16_t HandleGetRepeatGroupPosition(uint8_t* block) { return GetRepeatGroupPosition(block); }

// An unknown id changes nothing and is no failure.
int16_t HandleDeleteRepeatGroup(uint8_t* block) {
    DeleteRepeatGroup(block);
    return RC_OK;
}

}  // namespace kiv
