// Rendering panels onto a device context in KIV, not yet built: nothing is
// drawn.
#include "runtime/display_ops.h"

namespace kiv {

int RenderPanelToDevice(uint8_t*) { return 0; }

}  // namespace kiv
