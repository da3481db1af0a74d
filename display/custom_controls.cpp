// Custom-control libraries of KIV, not yet loaded: no control takes a
// request or an event.
#include "runtime/display_ops.h"

namespace kiv {

int16_t CallCustomControl(int16_t, uint8_t*) { return 0; }
int16_t SendCustomControlEvent(int16_t*, int16_t, ByteView) { return 0; }

}  // namespace kiv
