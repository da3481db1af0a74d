// Message boxes, help and the common dialogs of KIV. Until they are built no
// box is shown (the caller goes on as after No) and the dialogs count as
// switched off.
#include "runtime/display_ops.h"

namespace kiv {

int ShowMessageBox(const char*, const char*) { return 0; }
int ShowDefinedMessageBox(uint8_t*) { return 0; }
int16_t ShowHelp(int16_t, ByteView) { return 0; }
int16_t ShowFontDialog(uint8_t*) { return 1; }
int16_t ShowColourDialog(uint8_t*) { return 1; }
int16_t ShowFileDialog(uint8_t*) { return 1; }

}  // namespace kiv
