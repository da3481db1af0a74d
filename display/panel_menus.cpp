// Window menus of KIV, not yet built: no menu is made.
#include "runtime/display_ops.h"

namespace kiv {

int BuildWindowMenu() { return 0; }
int ChangeMenuItem(ByteView, int16_t, int16_t, uint8_t) { return 0; }

}  // namespace kiv
