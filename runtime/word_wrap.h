// Word wrap across the rows of a repeat group whose tabbing letter is 'w':
// the rows of one text member make one running text. A word typed past a
// row's end is carried to the row below, Enter splits a row and marks its
// end with a hard line end, and a deletion pulls the next rows' words up
// again. Owns no state; works on the current field's rows in the bound
// data (the group's rows that are held) and redraws the group's rows.
//
// Rows are counted from the group's first row, 0-based; the current row is
// the field's occurrence plus the group's first visible offset. A row is the
// member's first `RowWidth()` bytes: the field's width, at most its data
// length and the edit buffer. A row whose first byte is 0 was never written
// and counts as blank.
//
// Rules:
//  1. Only the member's own bytes of rows that exist and are held are read
//     or written; a row below them counts as no row.
//  2. A carried word is held in a buffer of the largest row, so no word
//     overruns it.
//  3. A carry past the last row, and the last row's text when a row is
//     opened, fall off: the group is full.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr uint8_t kHardLineEnd = 0xB6;

// Word wrap applies to the current field: a text field of a repeat group
// with tabbing letter 'w', a DataArea bound and RuntimeMode bit 0 clear.
bool WordWrapOn();
bool HasRowBelow();
bool HasRowAbove();
// The characters of a row the wrap works with, 0 when word wrap is off.
int WrapRowWidth();
// The current row, -1 when word wrap is off.
int CurrentWrapRow();

// The current row, its text stored: when its last character is not a blank
// its last word goes to the start of the next row, and so on down. 0 with
// *moved 0 when the row ends in a blank, -1 on the last row (or word wrap
// off: 0 and *moved untouched); 1 with *moved the cut word's length (0 when
// the row holds no blank and nothing moved).
int WrapLastWord(int* moved);
// Opens a blank row below the current one and moves the text from the
// cursor into it; the cursor becomes 0. False when there is no row below.
bool SplitRowAtCursor(int* cursor);
// After a deletion: the words of the rows below move up while they fit.
void PullWordsUp();
// The first word of a row: its length, and the blanks before it.
int MeasureFirstWord(ByteView row, int* leading);

}  // namespace kiv
