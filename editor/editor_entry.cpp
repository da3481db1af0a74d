// The panel editor's entry, bound with the display operations of KIV.
#include "editor/editor_ops.h"
#include "runtime/display_ops.h"

namespace kiv {

int16_t RunPanelEditor(uint8_t* block) { return editor::RunEditorSession(block); }

}  // namespace kiv
