// Menus: the MenuDefinition, menu objects in the GlobalStore and menu members
// in panel libraries, and the operations behind SET-MENU, LOAD-MENU,
// WRITE-MENU, GET-MENU, SET-, GET-, INSERT- and DELETE-MENU-ITEM and
// REMOVE-MENU. Owns no state; calls the GlobalStore, the library files, the
// current pointers (window and menu entries), the code-page conversion and
// the display operations for the system menu.
//
// Menu object (all integers little-endian):
//   offset size  meaning
//        0    2  object length (58 + D)
//        2    2  owner: window number
//        4    8  menu name
//       12    2  kind -1
//       14    2  member length: object length - 14
//       16    2  member mark -1 (a member whose second word is -1 is a menu)
//       18       MenuDefinition, an ElementRecord:
//       18    2    total length (40 + D)
//       20   18    part A: 18, 2, 18, D, then the item layout: 4 size of item
//                  part 1, 5 of part 2, 6 of part 3, 7 bytes of part 3 before
//                  the label, 8 label length
//       38    2    part B: number of items
//       40   18    part C: 0-7 menu name, 8 changed flag (1 after every change)
//       58    D    the items back to back, in menu order
// Menu member: the object from byte 14 on (member length, -1, definition).
// MenuItem: part 1 words 0 id, 1 parent id (0 top level), 2 accelerator key;
// part 2 bytes 0 type ('s' pop-up, 'l' separator, 'o' option), 1 state ('g'
// greyed, 'c' checked; bit 7 ignored); part 3 data, then the label.
// Example: menu "MAIN" with no items is the object of 58 bytes
//   3A 00 | 01 00 | MAIN____ | FF FF | 2C 00 | FF FF | 28 00 12 00 02 00 12 00 00 00 ...
//
// Rules:
//  1. Items are read and written only when the layout is sound (part 1 at
//     least 6 bytes, part 2 at least 2, the label inside part 3) and only as
//     many as part D holds whole.
//  2. A menu that the GlobalStore cannot hold answers 3 and leaves the store
//     as it was; a member that is no sound menu reads as absent (1).
//  3. Deleting an item takes its sub-items with it: the count and the lengths
//     fall by every item removed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr size_t kMenuHeadSize = 14;  // the named head: length, owner, name, kind
inline constexpr size_t kMenuDefinitionAt = 18;
inline constexpr size_t kMenuFixedSize = 58;
inline constexpr size_t kMenuTableSize = 18;
inline constexpr size_t kMenuPartCSize = 18;
inline constexpr size_t kMenuChangedFlag = 8;  // part C

// The item layout of a MenuDefinition's table, words 4-8 (rule 1).
struct MenuItemLayout {
    size_t part1 = 0, part2 = 0, part3 = 0, before = 0, label = 0;
    size_t Size() const { return part1 + part2 + part3; }
    size_t LabelAt() const { return part1 + part2 + part3 - label; }
    bool Sound() const { return part1 >= 6 && part2 >= 2 && before + label <= part3; }
};
MenuItemLayout MenuLayoutOf(ByteView table);

int16_t SetMenu(uint8_t* block);          // SET-MENU on the current window: 0; 1 no part C; 3
int16_t LoadMenu(const uint8_t* name);    // 0; 1 absent or not a menu; 3
int16_t WriteMenu();                      // a WriteMember answer; 1 without menu
int16_t GetMenuDefinition(uint8_t* block);  // 0; 1 without menu
// op 0 set, 'i' insert before, 'd' delete: 0; 1 absent, no menu or no sound layout; 3
int16_t EditMenuItem(uint8_t* block, int op);
int16_t GetMenuItemRecord(uint8_t* block);  // 0; 1 absent
int16_t DropWindowMenu();                 // 0
// A window with a menu bar gets the menu named in its record again.
int RebuildWindowMenu();                  // 0

// The menu named in the current window record, selected (menu entries); null
// and the entries cleared when there is none.
uint8_t* SelectWindowMenu();
int FindMenuItemByKey(int key);  // id of an item with that accelerator, 0 none
int IsMenuCommandChecked();      // 1: the item of CommandId is an option item
// The item position behind the item at `position` and every item after it
// whose parent is among these items.
size_t FindSubtreeEnd(size_t position, size_t itemSize);

}  // namespace kiv
