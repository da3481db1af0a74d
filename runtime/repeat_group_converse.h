// Input inside a repeat group: the loop that takes a field's input and moves
// the cursor from occurrence to occurrence (Up and Down to the adjacent row,
// scrolling the group by one occurrence at its edges; page keys; Tab through
// one row, the visible rows or all rows by the group's tabbing letter), with
// the helpers that walk a group's entries in the TabOrder. Owns no state;
// reads and writes the repeat group's currentOccurrence, firstOccurrence and
// textOffset words and the ConverseBlock's position words (16-19, 8); calls
// the field records, the input states, the edit input, the key translation
// and the repeat-group scrolling.
//
// Occurrences are counted 1-based from the first visible row; the member
// itself is occurrence 1 (its occurrence word 0 or 1). The TabOrder holds the
// members of one occurrence one after the other, occurrence after occurrence.
#pragma once

namespace kiv {

// The input of the current field, which lies in a repeat group; the action
// that ended it. Leaves cursorFieldId's field selected.
int ProcessFieldKey(int first);

// The field's occurrence, at least 1.
int FieldOccurrence();

// 0 and the field selected, or 1 (the current field kept).
int FindFieldInRepeatGroup(int id, int baseId, int occurrence, int exact);
// Up (-1) or down (+1) to the adjacent occurrence of the current repeat
// group, scrolling it at its edges; mode 2 keeps the member, mode 0 going up
// lands on the occurrence's first field, mode 1 on its last. The field id.
int MoveToAdjacentRow(int direction, int mode);
int FirstTabPositionOfOccurrence(int position);  // 0-based TabOrder positions
int LastTabPositionOfOccurrence(int position);
int LastRepeatGroupTabEntry();   // field ids
int FirstRepeatGroupTabEntry();
int GetFirstRepeatGroupField();
// Tab past the end (start) of a row in a group that tabs through all rows.
int WrapRepeatGroupTab(int action, int currentOccurrence, int previousField, bool* moved);

}  // namespace kiv
