// Repeat-group row buffers and file rows: the two buffer slots of a panel's
// RuntimeArea, BIND-REPEAT-GROUP-AREAS and GET-REPEAT-GROUP-POSITION, the
// row requests when scrolling leaves the held rows, where an occurrence's
// data, colour and state bytes are, and the lines of a text file shown in a
// group. Owns nothing beyond the RuntimeArea's slots and slot records; calls
// the repeat groups, the field records and operations, the panel objects, the
// file layer and the display operations.
//
// Addresses are 8 bytes on this platform, and every place that holds one has
// room for 8: the RuntimeArea's slots (see panel_object.h) keep three 8-byte
// references each, and a caller passes its buffers as USAGE POINTER items.
// Nothing is ever kept in 32 bits, so no side table is needed.
//
// Buffer slot n (RuntimeArea offset 36 + 32 x (n - 1)):
//   offset size  meaning
//        0    8  data reference: 0 none, 1 the panel's own areas, 2 the host
//                screen, else the address of a caller buffer
//        8    8  colour reference, the same values
//       16    8  state reference, the same values
//       24    2  rows held
//       26    2  first held row (occurrence offset; -1: nothing valid held)
//       28    2  data offset of the group's first member
//       30    2  the group that owns the slot (0: free)
//
// Slot records (among the OccurrenceRecords, under their own negative keys,
// apart from the text highlight's -1):
//   position record, key -10 - n, 16 bytes: u16 16, i16 key, i32 mode (2 =
//     large positions in use), i32 base, i32 total rows
//   file-rows record, key -20 - n: u16 length, i16 key, byte end of file seen,
//     byte spare, i32 file slot, i32 line offsets [visibleRows + 1], then the
//     shown lines, occurrenceDataLength bytes each
//
// BindRepeatGroupBlock (function code 57), the copybook KIVRGBND:
//   result word; LengthsTable {L0 (16), L1 .. L7}; then parts 1 to 7 at the
//   sizes L1 .. L7:
//   part 1, i16 words: 0 group id (0 means 1), 1 current occurrence
//     (absolute; 0 = from part 7), 2 first-row mode (1 word 3, -1 part 7),
//     3 first visible occurrence, 4 buffer kind, 5 first held row, 6 rows
//     held, 7 row-count mode (1 word 8, -1 part 7), 8 row count
//   part 2: not read
//   part 3 (kind 1): three USAGE POINTER items, 24 bytes: data, colours,
//     states (a null pointer binds nothing for that area)
//   parts 4, 5, 6 (kind 2): the data, colour and state rows themselves
//   part 7 (L0 >= 16): four i32: current occurrence, first visible
//     occurrence, first held row, total rows, all absolute
// Buffer kinds: 1 part 3, 2 parts 4-6, 3 the panel's own areas, 4 the host
// screen, 0 nothing; negative: the first held row from part 7.
//
// Rules:
//  1. A slot belongs to the group its owner word names; a group whose slot
//     word points at a slot that is free or owned by another group (a panel
//     written while bound, then loaded again) has no slot.
//  2. An occurrence's data, colour and state are read only for rows that are
//     held: a row outside the held rows is no data, never a read past the
//     caller's buffer.
//  3. File lines are read into the record only; a line longer than the row
//     is cut, control bytes show as blanks, a file that shrank below the
//     shown lines is read again from its start (its last page when the row
//     asked for is gone), a missing file shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr int kBufferSlotCount = 2;
inline constexpr int16_t kRowRequestEvent = -7;
inline constexpr int kMaxFirstHeld = 16000;
inline constexpr int kMaxRowCount = 32000;

int16_t BindRepeatGroupData(uint8_t* block);     // 0; 1 no group, both slots taken, a short part 3
int16_t GetRepeatGroupPosition(uint8_t* block);  // 0; 1 short table, no group, no position record

// Of the current repeat group.
struct LargePosition {
    bool used = false;
    int32_t base = 0;
    int32_t totalRows = 0;
};
LargePosition RepeatGroupLargePosition();
int RepeatGroupSlot();        // 1 or 2 under rule 1, else 0
int GetRepeatGroupRowLimit();  // 0 held rows cover the visible ones, -1 rows missing
void InvalidateHeldRows();
void ReleaseRepeatGroupSlot();
// Before the visible rows are shown: 0 to show them, -1 when a row request
// was raised (PendingEvent) instead. File rows are read here.
int PrepareRepeatGroupRows();
int TransferRepeatGroupRows();  // 0; -1 when the file cannot be opened
// The next transfer reads the shown lines again and asks the file for its
// size (a refresh: the file may have changed).
void ReloadRepeatGroupRows();

// Of the current field (its occurrence; in a repeat group relative to the
// group's first visible row): the data, cut to the field's data length and
// to what is held; empty when there is none.
ByteView GetOccurrenceData();
// The same member's data in another row of its group, counted from the
// group's first row (0-based, absolute); empty when that row is not held.
ByteView GetOccurrenceRowData(int row);
// The colour ('a') or state ('t') byte of the current field's occurrence
// (occurrence -1: the field's own) from the area byte given for a field
// outside repeat groups; 0 when there is none.
uint8_t GetOccurrenceByte(const uint8_t* areaByte, uint8_t kind, int occurrence);
// Shows the current field's occurrence value.
void ShowOccurrenceValue();

}  // namespace kiv
