// Handlers of the static-item codes.
#include "runtime/handlers.h"
#include "runtime/static_items.h"

namespace kiv {

int16_t HandleSetStaticItem(uint8_t* block) { return SetStaticItem(block); }
int16_t HandleGetStaticItem(uint8_t* block) { return GetStaticItem(block); }
int16_t HandleNextStaticItem(uint8_t* block) { return NextStaticItem(block); }
// Unlike the field, group and repeat-group deletes, this one passes on the callee's own answer, so
// whatever DeleteStaticItem reports reaches the caller.
int16_t HandleDeleteStaticItem(uint8_t* block) { return DeleteStaticItem(block); }

}  // namespace kiv
