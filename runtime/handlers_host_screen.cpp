// Handlers of the screen-command interpreter's codes. KIV binds the hooks to
// empty ones; the display-less build runs the interpreter behind them.
#include "runtime/handlers.h"
#include "runtime/screen_command_hooks.h"

namespace kiv {
namespace {
bool hostScreenControlUsed = false;
}

int16_t HandleHostScreenCommand(uint8_t* block) {
    RunScreenCommand(block);
    return -1;
}

int16_t HandleSetHostKeyList(uint8_t* block) {
    SetHostExitKeys(block);
    return -1;
}

int16_t HandleSetHostSecondKeyList(uint8_t* block) {
    SetHostUncheckedKeys(block);
    return -1;
}

// The answer is the sub-function's own, so a refused CTL-OPEN-WINDOW is not
// stored over as a success.
int16_t HandleControlHostScreen(uint8_t* block) {
    hostScreenControlUsed = true;
    return RunControlFunction(block);
}

bool HostScreenControlUsed() { return hostScreenControlUsed; }

}  // namespace kiv
