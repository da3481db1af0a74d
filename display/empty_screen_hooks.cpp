// KIV has no screen-command interpreter: its hooks do nothing and answer 0.
#include "runtime/screen_command_hooks.h"

namespace kiv {

int16_t RunScreenCommand(uint8_t*) { return 0; }
int16_t SetHostExitKeys(uint8_t*) { return 0; }
int16_t SetHostUncheckedKeys(uint8_t*) { return 0; }
int16_t ClassifyKeyByHostLists(int16_t, int16_t) { return 0; }
int16_t RunControlFunction(uint8_t*) { return 0; }
uint8_t* GetExtendedScrollCell(int16_t) { return nullptr; }
int GetCellAttributeCode(uint8_t*, int16_t, uint8_t) { return 0; }
int NotifyMouseEvent(int16_t) { return 0; }
int NotifyStatusBarText(int16_t) { return 0; }

}  // namespace kiv
