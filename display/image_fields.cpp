// Image fields and the image library of KIV, not yet built: no image is
// loaded or drawn.
#include "runtime/display_ops.h"

namespace kiv {

int LoadFieldImage(ByteView) { return 0; }
int DrawImageField(ByteView, int16_t) { return 0; }

}  // namespace kiv
