// Drawing text, lines, boxes and field frames in KIV's windows, not yet
// built: nothing is drawn.
#include "runtime/display_ops.h"

namespace kiv {

int DrawFieldText(const FieldTextBox&) { return 0; }
int FillCellRectangle(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t) { return 0; }
int FillFineRectangle(int16_t, int16_t, int16_t, int16_t, uint8_t) { return 0; }
int InvalidatePanelArea(int, int, int, int) { return 0; }
int16_t PlaceTextCaret(const CaretRequest&) { return 0; }
int ClearCaretPosition() { return 0; }
int DrawFocusFrame() { return 0; }
int EraseFocusFrame() { return 0; }
int DrawFieldFrame(int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t) { return 0; }
int UnderlineMnemonic(int16_t, int16_t, int16_t, ByteView, uint8_t) { return 0; }
int DrawVerticalCellLine(int16_t, int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int DrawHorizontalCellLine(int16_t, int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int DrawBoxCharacter(int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int DrawLabelText(int16_t, int16_t, const uint8_t*, int, uint8_t, uint8_t) { return 0; }
int ToggleSelectionFrame() { return 0; }
int ResizeFieldControl() { return 0; }
int ComputeWindowCellSize() { return 0; }

}  // namespace kiv
