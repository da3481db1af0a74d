// The companion window: the parent frame "$par0NNN" of a window that asks for
// a status bar or whose panel names a companion panel; it carries the status
// bar, the menu bar and the companion panel. Made, resized, selected and
// detached here; the menu calls work on it through UseOwnerWindow. Owns the
// window remembered by UseOwnerWindow; calls the window records, the panel
// objects and the display operations.
#pragma once

#include <cstdint>

namespace kiv {

// 1: when the current window has a companion, it is remembered and the
// companion (its parent) selected; 0: the remembered window selected again.
void UseOwnerWindow(int on);

}  // namespace kiv
