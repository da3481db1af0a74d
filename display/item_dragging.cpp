// Direct manipulation of panel items in KIV's windows, and the build's
// answer to whether it has them.
#include "runtime/display_ops.h"

namespace kiv {

int IsWindowedRuntime() { return 1; }

}  // namespace kiv
