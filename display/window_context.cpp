// The window context stack of KIV's window procedure. Nothing is pushed until
// the panel window procedure exists, so a moved store has nothing to follow.
#include "runtime/display_ops.h"

namespace kiv {

int RelocateContextStack(int32_t) { return 0; }

}  // namespace kiv
