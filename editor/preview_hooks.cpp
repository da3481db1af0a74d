// The display's hooks for the editor's font and colour under edit. They
// live beside the editor's entry, so that builds without the editor (and
// the tests' scripted display) bind their own.
#include "editor/colour_font_editing.h"
#include "runtime/display_ops.h"

namespace kiv {

ByteView GetPreviewFontRecord() { return editor::PreviewFontRecord(); }
ByteView GetPreviewColourSpec(uint8_t plane) { return editor::PreviewColourSpec(plane); }

}  // namespace kiv
