// Edit, button and scroll-bar controls of KIV: fields are real controls
// (display kind 1). Until the controls are built nothing is created.
#include "runtime/display_ops.h"

namespace kiv {

int GetDisplayKind() { return 1; }
int CreateEditControl() { return 0; }
int SetControlText(int16_t, const uint8_t*, int) { return 0; }
int SelectControlText(int16_t, int16_t) { return 0; }
int GetControlSelection(int16_t*, int16_t*) { return 0; }
int SetControlState(int16_t) { return 0; }
int SetControlCheck(int16_t, ByteView) { return 0; }
int FocusFieldControl() { return 0; }
int EndControlInput() { return 0; }
int FocusCurrentWindow() { return 0; }
int16_t ReadControlText(ByteView) { return 0; }
int16_t GetControlText(uint8_t*, int) { return 0; }
int CreatePushButton(ByteView) { return 0; }
int16_t FindCharacterAtMouse(const FieldTextBox&) { return 0; }
int CreateCheckOrRadioButton(ByteView) { return 0; }
int SetControlCaption(const uint8_t*, int) { return 0; }
int SetDefaultButtonStyle(int16_t) { return 0; }
int CreateScrollBarControl() { return 0; }
int SetScrollBarPosition(int16_t, uint8_t) { return 0; }

}  // namespace kiv
