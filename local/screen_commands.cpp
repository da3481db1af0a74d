// The screen-command interpreter of the display-less build. Until its commands
// are built a command does nothing and answers 0, as in KIV.
#include "runtime/screen_command_hooks.h"

namespace kiv {

int16_t RunScreenCommand(uint8_t*) { return 0; }

}  // namespace kiv
