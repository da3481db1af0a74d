// Repeat groups: the RepeatGroupRecord in section 7 of a panel's definition,
// SET-, GET- and DELETE-REPEAT-GROUP, the occurrence fields built for the
// members' further rows and columns and removed with the group, frames,
// scrolling by row, page and percentage with the scroll-bar positions, the
// redraw of the visible rows and the members' initial texts per occurrence.
// Owns no state; calls the section edits, the field records, definition and
// operations, the panel objects, the current pointers, the row buffers and
// the display operations.
//
// RepeatGroupRecord (an ElementRecord; new ones go to the end of section 7;
// the same bytes in the library member; integers little-endian, signed
// 16-bit):
//   offset size  meaning
//        0    2  total length (60 + D for a record made here; 58 + D without
//                a display, whose part C has 2 bytes)
//        2   10  part A: 10, 44 (B), 4 (C; 2 without a display), D (even),
//                member-id bytes
//       12   44  part B: words in namespace rb (byte offsets)
//       56    4  part C: 0 frame letter ('l' drawn as 'R'), 1 tabbing letter
//                (0, 'v', 'a', 'w'), 2 bit 1: rowSpacing counts blank rows, 3 -
//       60    D  member field ids (i16), then either -1, an i16 length and a
//                file name (file rows), or an initial-text table: i16
//                counts[members], i16 lengths[members], then for member j
//                counts[j] texts of lengths[j] bytes
// RepeatGroupBlock: result word, table {L0, B, C, D, member-id bytes}, parts
// B, C, D (D sized by L3).
// Example: group 1 at row 2, column 1, 400 x 50 tenths, 10 rows, members 4
// and 5, no initial texts:
//   40 00 | 0A 00 2C 00 04 00 04 00 04 00 | 01 00 02 00 01 00 90 01 32 00
//   0A 00 ... (44 bytes of B) | 00 00 00 00 | 04 00 05 00
//
// Occurrence n > 1 of member m is an occurrence record (see field_record.h)
// with base m, its own row, column, data offset and tab position.
//
// Rules:
//  1. Member ids are read only inside both counts (memberCount and the
//     member-id bytes) and part D; an initial text only inside part D.
//  2. A set the panel object cannot hold answers 3 and leaves the panel as it
//     was (occurrence fields included).
//  3. Ids are 1..100; another id, or a new group in a panel that holds 100,
//     answers 1.
//  4. Positions, page sizes and percentages are computed in 32 bits and
//     clamped on store; a group always has at least one visible row, and an
//     occurrence height of at least one row.
//  5. Scrolling outside a converse works on the group's own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/group_record.h"

namespace kiv {

inline constexpr size_t kRepeatGroupTableSize = 10;
inline constexpr size_t kRepeatGroupPartBSize = 44;
inline constexpr int kMaxRepeatGroupId = 100;
inline constexpr int kRepeatMemberBytesWord = 4;
inline constexpr int16_t kFileRowsMarker = -1;

// The part B words beyond those group_record.h names (byte offsets).
namespace rb {
inline constexpr size_t rowSpacing = 14, firstOccurrence = 16, pageStep = 18, verticalBarField = 20;
inline constexpr size_t columnGap = 26, textOffset = 28, sidePageStep = 30, horizontalBarField = 32;
inline constexpr size_t currentOccurrence = 34, bufferSlot = 38;
}  // namespace rb
namespace rc {
inline constexpr size_t frame = 0, tabbing = 1, spacingFlags = 2;
}

int16_t SetRepeatGroup(uint8_t* block);     // 0; 1 rule 3, no panel or no part B; 3 rule 2
int16_t GetRepeatGroup(uint8_t* block);     // 0; 1 no such id
int16_t DeleteRepeatGroup(uint8_t* block);  // 0; 1 absent

// The group's parts into the current pointers: 0, or -1 (cleared).
int SelectRepeatGroup(int id);
size_t SelectNextRepeatGroup(size_t offset);  // the element's total length, 0 at the end
int FindFreeRepeatGroupId();                  // 0 when all 100 are used
ElementRecord RepeatGroupElement(int id);     // empty when none
ElementRecord CurrentRepeatGroup();           // of the current pointers, empty when none

std::vector<int> RepeatGroupMembers(const ElementRecord& group);
// Where part D's file name lies, empty when the group shows no file.
ByteView RepeatGroupFileName(const ElementRecord& group);

// Of the current repeat group.
int BuildOccurrences();  // 0, or RC_NO_MEMORY
void RemoveOccurrences();
void DrawRepeatGroupFrame();
void EraseRepeatGroupFrame();

// Scroll actions: 3 up, 4 down, 1 left, 2 right, 15 page up, 16 page down,
// 17/18 a horizontal page, 104 a vertical and 105 a horizontal percentage.
void ScrollRepeatGroup(int action, int value);
void ShowRepeatGroupRows();
void RefreshRepeatGroup(int mode);
void RedrawRepeatGroupRows();
void SetRepeatGroupScrollPos(int position);
void SetRepeatGroupSideScrollPos(int position);
int GetVerticalScrollPercent();
int ScrollPercentToOffset(int percent);
// The last firstOccurrence that still shows a whole page.
int LastFirstOccurrence(const ByteView& partB);

// Scrolls group `id` so that an occurrence counted from its first visible
// row (beyond the rows that exist as fields) is shown; the occurrence's
// number among the visible rows afterwards, 0 when the group is absent.
int ScrollOccurrenceIntoView(int id, int occurrence);

// The current field's initial text for its occurrence, empty when none.
ByteView GetOccurrenceInitialText();

int OnRepeatGroupChanged(int how);  // does nothing

}  // namespace kiv
