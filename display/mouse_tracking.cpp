// Mouse tracking and clicks of KIV, not yet built: nothing is tracked.
#include "runtime/display_ops.h"

namespace kiv {

int SetMouseTracking(int16_t, int16_t) { return 0; }

}  // namespace kiv
