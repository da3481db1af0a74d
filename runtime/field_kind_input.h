// Input of the fields the runtime does not type into: push buttons, check
// boxes and radio buttons, list boxes, scroll bars and image fields. Each
// loop gives the field the focus, waits, translates, turns the events of its
// kind into a change of the field's selection, value or scroll position, and
// returns the action that ends it (a field move or an exit). Owns no state;
// calls the key translation, the field operations (selection, occurrence
// records), the groups and the display operations.
//
// A scroll bar's value is 0..100: kept in its value record (occurrence 1),
// in its ControlValueArea byte and, when it has a data item, in the DataArea
// as dataLength digits with leading zeros.
// Special lists (piece 3 begins with the name): "FILELIST" 1, "DIRLIST" 2,
// "FONTLIST" 3, "OCXLIST" 4; the window layer fills them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/bytes.h"
#include "runtime/field_record.h"

namespace kiv {

int ConversePushButton();
int ConverseCheckOrRadio();
int ConverseListBox();
int ConverseScrollBar();
int ConverseImageField();

// One scroll action (1/3 -1, 2/4 +1, 15/17 -10, 16/18 +10, 104/105 the
// thumb) on the current scroll bar; the new value.
int MoveScrollBarValue(int action, int thumb);
int GetScrollBarValue();
int GetSpecialListType(const uint8_t* text, int length);  // 0 an ordinary list
// The field's data item in the DataArea, empty when it has none.
ByteView DataItem(const FieldView& f);
std::string Trimmed(ByteView v);  // without trailing blanks and zeros
// The special list's choice into the field's data item.
void ApplySpecialListChoice(ByteView choice, int type);
// 1-based number of the value's item equal to the text, 0 when none.
int CompareWithFieldValue(ByteView text);

}  // namespace kiv
