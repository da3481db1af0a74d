// Video and audio fields of KIV, not yet built: nothing plays.
#include "runtime/display_ops.h"

namespace kiv {

int StartFieldMedia(ByteView) { return 0; }
int CloseWindowMedia(int) { return 0; }

}  // namespace kiv
