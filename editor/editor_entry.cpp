// The panel editor's entry. The editor is not built yet: RUN-EDITOR answers 1,
// as in a build without one.
#include "runtime/display_ops.h"

namespace kiv {

int16_t RunPanelEditor(uint8_t*) { return 1; }

}  // namespace kiv
