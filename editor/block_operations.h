// Block operations of the editor: cut, copy, paste, delete and align of the
// items inside the selection rectangle, through one scratch file. Owns the
// scratch file's name and its format; calls the runtime through
// DispatchInternalCall for every item it reads, writes or deletes, the file
// layer for the scratch file, and reads the edited panel's sections only to
// list the items inside the rectangle.
//
// Scratch file (all integers 16-bit little-endian):
//   offset size  meaning
//        0    2  cell width of the panel the block came from
//        2    2  cell height
//        4       the entries
// Item record: u16 L counting itself, then the item's block as its get
// operation filled it from the LengthsTable on: table (T), parts B, C, D,
// L - 2 = T + B + C + D; row and column relative to the selection's top-left.
//   kind          T   B   C   D at most
//   static item  10  12   4   500 (text)
//   field        26  44  74   11000 (pieces)
//   group        12  14  48   200 (member ids, title)
//   repeat group 10  44   4   500 (member ids, then its texts or file)
// Copy layout: statics, 0; fields outside groups, 0; per group its record
// and one field record per member (its memberCount), 0 after the last;
// per repeat group its record, one field record per member (word 21), then
// one for each nonzero field id of its words 10 and 16; the file ends there.
// Align layout: every item in screen order, each a tag 's', 'f', 'g' or 'r'
// and its record, a group's or repeat group's member records after it.
// Example: a copied static "AB" at the rectangle's corner on 8 x 16 cells:
//   08 00 10 00 | 1E 00 | 0A 00 0C 00 04 00 02 00 02 00 | 12 zero bytes (B)
//   | 00 00 00 00 (C) | 41 42 | 00 00 | 00 00 | 00 00
// (40 bytes: no fields, no groups, no repeat groups).
//
// Rules:
//  1. The file is created new (never through an existing name or a link),
//     private to the user, and emptied by removing it and creating it new.
//  2. Every record is checked before use: its kind's T, B and C, its D within
//     the kind's block, and T + B + C + D = L - 2. A record that fails, or a
//     length word of 0 or past the end, ends the reading.
//  3. A pasted field whose id is in use gets a new one, and so does a pasted
//     group or repeat group (the original keeps its members and place).
//  4. Cut deletes the items only once the block is on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bytes.h"

namespace kiv::editor {

inline constexpr int kScratchCopyLayout = 0, kScratchAlignLayout = 1;

struct ScratchRecord {
    uint8_t kind = 0;            // 's', 'f', 'g', 'r'
    std::vector<uint8_t> block;  // result word, table, parts: ready for its set
};
struct ScratchEntry {
    ScratchRecord item;
    std::vector<ScratchRecord> members;  // fields, for a group or repeat group
};
struct ScratchContents {
    int16_t cellWidth = 0, cellHeight = 0;
    std::vector<ScratchEntry> entries;
};
// false for fewer than 4 bytes; otherwise the entries read until rule 2
// stopped the reading.
bool ReadScratchContents(ByteView file, int layout, ScratchContents& out);

// The selection rectangle in cells; width 0 no block, -1 the current item.
// The work area sets it when the user drags over the panel.
struct BlockRectangle {
    int16_t column = 0, row = 0, width = 0, height = 0;
};
BlockRectangle CurrentBlockSelection();
void SetBlockSelection(const BlockRectangle& r);

// Align options: the "$align  " dialog's data record, first 9 bytes used.
struct AlignOptions {
    uint8_t edge = 0;            // 'l', 'r', 'c', 't', other: keep places
    bool stackDown = false, stackRight = false;
    int rowGap = 0, columnGap = 0;
    bool sameHeight = false, sameWidth = false;
};
AlignOptions ParseAlignOptions(const uint8_t* data);

int CreateScratchFile();  // 0, or -1 when no name could be created
int EmptyScratchFile();   // 0, -1
int DeleteScratchFile();
const std::string& ScratchFileName();  // empty: none

int CopyBlock(int layout);   // 0 no block or not written; 1 written; 2 and more: items written + 1 (align)
int DeleteBlock(int layout);
int PasteBlock(int16_t column, int16_t row, const AlignOptions* align);  // items added
int AlignBlock();
// A block dragged to its new top-left cell.
int MoveBlock(int16_t column, int16_t row);
int RunBlockCommand(int16_t menuId);  // 161 cut, 162 copy, 163 paste, 164 delete, 166 align

}  // namespace kiv::editor
