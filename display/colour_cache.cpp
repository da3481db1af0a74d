// The colour model and the brush and pen cache of KIV, not yet built.
#include "runtime/display_ops.h"

namespace kiv {

int16_t ExportStandardColourPair(uint8_t, ByteView) { return 0; }

}  // namespace kiv
