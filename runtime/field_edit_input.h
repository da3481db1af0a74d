// Edit-field input: the runtime's own keyboard loop for a field it draws
// itself. The display text of the value is edited in a 500-byte buffer laid
// out by the picture: insert and overtype, picture literals stepped over,
// clearing on the first key, the jump to the decimal point, automatic skip at
// the end, cursor keys and clicks, the check of each typed character and of
// the whole field on leaving, and the store of a changed value into the
// DataArea. Owns no state; calls the key translation, the input checks, the
// picture engine, the field operations and the event wait.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr int kEditBufferSize = 500;
// Automatic skip to the next field: a field move with letter 'm'.
inline constexpr int kAutoSkipAction = 0x200 | 'm';

// The input of the current field by its kind; returns the action. With
// keepSelection an edit control takes the text range of the ConverseBlock's
// words 16 and 18 (position mode 2).
int ConverseField(bool keepSelection = false);
int EditFieldInput();
// Input through the field's native edit or combo control; the text is read
// from the control when the field is left.
int EditInNativeControl(bool keepSelection = false);

// The field moves on: ACT_FIELD_LEFT for the program-control letters that
// return, and the block's modified flag.
int MarkExitFlags(int action, bool modified);

// Picture literal at a buffer position of the current field.
bool IsPictureLiteral(int position);
// The current field's justify letter 'r' or 'c', typed left-justified; 0
// otherwise, and with asked also when the panel realigns input itself.
uint8_t GetTypingAlignment(int asked);
bool NeedsInputRealign();

// The next event into the ConverseBlock's keyCode, translated. A display that
// answers no event at all for long is taken as a time-out, so a converse
// nothing can answer ends. With enterKey, Enter (and with spaceToo the
// space bar) becomes that key before translation.
int WaitAndTranslate(int16_t enterKey = 0, bool spaceToo = false);
// Whether the last of those waits timed out, even where the time-out was
// mapped to another key.
bool WaitTimedOut();

// The edit buffer into the field's stored form in the DataArea (no area
// bound: nothing is stored); 0, or -1 when the text does not de-edit.
int StoreFieldInput(ByteView text);

}  // namespace kiv
