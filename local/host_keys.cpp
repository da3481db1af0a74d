// Host key lists, control functions and extended scrolling of the display-less
// build. Until they are built no list is kept, so no key is decided by one,
// and repeat groups read their rows from the bound areas.
#include "runtime/screen_command_hooks.h"

namespace kiv {

int16_t SetHostExitKeys(uint8_t*) { return 0; }
int16_t SetHostUncheckedKeys(uint8_t*) { return 0; }
int16_t ClassifyKeyByHostLists(int16_t, int16_t) { return 0; }
int16_t RunControlFunction(uint8_t*) { return 0; }
uint8_t* GetExtendedScrollCell(int16_t) { return nullptr; }
int GetCellAttributeCode(uint8_t*, int16_t, uint8_t) { return 0; }

}  // namespace kiv
