// The clipboard and small services of KIV. Until they are built the
// clipboard cannot be opened and no program is started: both say so.
#include "runtime/display_ops.h"

namespace kiv {

int16_t PutClipboardText(uint8_t*) { return 1; }
int16_t GetClipboardText(uint8_t*) { return 1; }
int16_t RunProgram(const char*) { return 1; }
int ReportDisplayKind() { return GetDisplayKind(); }
int NotifyDisplayUpdated() { return 0; }

}  // namespace kiv
