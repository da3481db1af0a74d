// The editor's font editing. Without an editor there is no preview font
// record, so a field asking for it falls back to the stock font.
#include "runtime/display_ops.h"

namespace kiv {

ByteView GetPreviewFontRecord() { return ByteView(); }

}  // namespace kiv
