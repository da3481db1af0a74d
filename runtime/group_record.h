// Groups: the GroupRecord in section 8 of a panel's definition, SET-, GET-,
// NEXT- and DELETE-GROUP, member order in TabOrder, frames and titles, the
// drawing of the members, radio and check selection, and the walks over a
// group's members. Owns the NEXT-GROUP position; calls the section edits, the
// field records, definition and operations, the panel objects, the current
// pointers, the code-page conversion, the field display and the display
// operations.
//
// GroupRecord (an ElementRecord in (row, column) order; the same bytes in the
// library member; integers little-endian, signed 16-bit):
//   offset size  meaning
//        0    2  total length (76 + D for a record made here)
//        2   12  part A: 12, 14 (B), 48 (C), D (even), member-id bytes, title
//                length (older records: 8 bytes, no title, D only member ids)
//       14   14  part B: 0 id 1..100, 2 row, 4 column, 6 width in tenths of a
//                column, 8 height in tenths of a row, 10 memberCount, 12 reserved
//       28   48  part C: 0-29 name, 30 tab letter (0 or 'n'), 31 highlight colour
//                (0: colour 2), 33 kind ('a' auto-select, 's' single-select,
//                'm' multi-select, 'c' colour-if-current, 't' colour-contiguous,
//                'h' colour-hold, 'n' no member, 0 no action), 44 area colour,
//                46 frame letter ('l' drawn as 'Q')
//       76    D  member field ids (i16), then the title
// GroupBlock: result word, table {L0, B, C, D, member-id bytes, title length},
// parts B, C, D (D sized by L3).
// Example: group 1 at 2, 3, 40 x 20 tenths, two members 4 and 5, title "T":
//   52 00 | 0C 00 0E 00 30 00 06 00 04 00 01 00 | 01 00 02 00 03 00 28 00 14 00
//   02 00 00 00 | 48 bytes of C | 04 00 05 00 54 00
//
// Rules:
//  1. Member ids are read only inside both counts (memberCount and the
//     member-id bytes) and part D; a title only inside part D.
//  2. A set that the panel object cannot hold answers 3 and changes nothing.
//  3. Ids are 1..100 (and 999, the editor's mark); a set with another id, or
//     a new group in a panel that holds 100, answers 1.
//  4. Copies between a caller's block and a record stay inside both parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/blocks.h"

namespace kiv {

inline constexpr int kGroupSection = 8;
inline constexpr int kRepeatGroupSection = 7;
inline constexpr size_t kGroupTableSize = 12;
inline constexpr size_t kGroupPartBSize = 14;
inline constexpr size_t kGroupPartCSize = 48;
inline constexpr int kMaxGroupId = 100;
inline constexpr int kEditorMarkGroupId = 999;

namespace gb {
inline constexpr size_t id = 0, row = 2, column = 4, width = 6, height = 8, memberCount = 10;
}
namespace gc {
inline constexpr size_t tab = 30, highlight = 31, kind = 33, areaColour = 44, frame = 46;
}
inline constexpr int kGroupMemberBytesWord = 4;
inline constexpr int kGroupTitleWord = 5;

// Repeat-group part B words this module and the layout read (byte offsets).
namespace rb {
inline constexpr size_t id = 0, row = 2, column = 4, width = 6, height = 8, rowCount = 10, visibleRows = 12;
inline constexpr size_t columnCount = 22, occurrenceDataLength = 40, memberCount = 42;
}

int16_t SetGroup(uint8_t* block);     // 0; 1 rule 3, no panel or no part B; 3 rule 2
int16_t GetGroup(uint8_t* block);     // 0; 1 no such id
int16_t DeleteGroup(uint8_t* block);  // 0; 1 absent
int16_t NextGroup(uint8_t* block);    // 0; 1 at the end (-1 in the result word restarts)
void ResetGroupEnumeration();

// SelectGroup: the group's parts into the current pointers; 0, or -1 (cleared).
int SelectGroup(int id);
size_t SelectNextGroup(size_t offset);  // the element's total length, 0 at the end
int FindFreeGroupId();                  // 0 when all 100 are used

// The member ids of a group element (rule 1) and its title.
std::vector<int> GroupMembers(const ElementRecord& group);
ByteView GroupTitle(const ElementRecord& group);
// The element of a group id, empty when none.
ElementRecord GroupElement(int id);

void OrderGroupMembers();  // of the current group
void ClearMemberGroupIds(int id);
void DrawGroupFrame();   // of the current group
void EraseGroupFrame();

int GetGroupCheckStyle();  // highlight colour of a 'c', 't' or 'h' group, else 0

// The member fields of a group for one occurrence (1 means the members
// themselves), in the group's order.
std::vector<int> GroupMembersOf(int group, int occurrence);
// The current group's members of an occurrence shown: mode 0 plain, 1 in the
// highlight colour (the caller's colours set aside), 2 only the row fills of
// the kinds 't' and 'h'. The current field, group and repeat group stay
// selected.
inline constexpr int kGroupPlain = 0, kGroupHighlighted = 1, kGroupFillsOnly = 2;
int ShowGroupFields(int mode, int occurrence);
// ShowGroupFields of group `id` when it is a colour-hold group ('h').
void ShowHoldGroupFields(int id, int mode, int occurrence);
// The colour-hold group the second member of repeat group `id` lies in, 0 none.
int HoldGroupOfRepeatGroup(int id);

// Members of the current field's group.
int FindFirstGroupMember();
int GetLastGroupMemberInTabOrder();
int ClearGroupSelection();  // the member that was selected, 0 when none
int FindGroupMemberByLetter(uint8_t letter, int* action);

int OnGroupChanged(int how);  // does nothing

}  // namespace kiv
