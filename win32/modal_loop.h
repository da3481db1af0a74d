// What the modal loops (menus, moving and sizing, dialogs) share: they take
// every message themselves, waiting as GetMessageA waits. When no input can
// ever come (headless, with the script used up) the wait answers false and
// the loop ends as cancelled, so the program goes on to its own wait.
#pragma once

#include "win32/user.h"

namespace w32 {

// The next message, removed from the queue; false when none can come. A
// WM_QUIT taken here is put back for the program's own loop and answers false.
bool NextModalMessage(MSG& m);

}  // namespace w32
