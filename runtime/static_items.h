// Static items: the fixed texts, lines and box characters of a panel, kept in
// section 2 of its definition in (row, column) order. SET-, GET-, NEXT- and
// DELETE-STATIC-ITEM, drawing and erasing an item, and the ?RGB level. Owns
// the NEXT-STATIC-ITEM position and the ?RGB level; calls the section edits,
// the panel objects, the current pointers, the code-page conversion, the
// configuration and the display operations.
//
// StaticItemRecord (an ElementRecord; the same bytes in the library member;
// all integers little-endian, signed 16-bit):
//   offset size  meaning
//        0    2  total length (28 + D for a record made here)
//        2   10  part A: 10, 12 (B), 4 (C), D (even), text length
//       12   12  part B: 0 id (0: known by its position only), 2 row, 4 column
//                (panel-relative), 6 width in tenths of a column (0: measure
//                the text), 8 height in tenths of a row (0: one text line),
//                10 font id (0: the panel's)
//       24    4  part C: 0 colour id (0: the panel's), 1 kind ('l' line or box
//                character, 'a' label style, 'm' style 0x80, else plain text;
//                bit 0x80 only while the item is erased), 2 alignment ('r',
//                'c'), 3 bit 1: line style (lines)
//       28    D  the text, ANSI code page while held; for 'l' one byte of code
//                page 437, never converted
// StaticItemBlock: the result word in place of the total length; part D is
// sized by table word 3.
// Example: a text "AB" with id 1 at row 2, column 3 is the record
//   1E 00 | 0A 00 0C 00 04 00 02 00 02 00 | 01 00 02 00 03 00 00 00 00 00 00 00
//   | 00 00 00 00 | 41 42
//
// Rules:
//  1. An item is matched by its id anywhere in the section, or (id 0) by its
//     row and column; a set that moves an item by id keeps the section in
//     (row, column) order, so ids stay unique.
//  2. A set that the panel object cannot hold answers 3 and changes nothing.
//  3. Stored parts keep the format's sizes (B 12, C 4, A 10); part D only grows.
//  4. Copies to and from a caller's block stay inside its parts: the text
//     length word never lets a copy pass part D.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/blocks.h"

namespace kiv {

inline constexpr int kStaticSection = 2;
inline constexpr size_t kStaticTableSize = 10;
inline constexpr size_t kStaticPartBSize = 12;
inline constexpr size_t kStaticPartCSize = 4;
inline constexpr size_t kStaticFixedSize = 2 + 10 + 12 + 4;  // 28

namespace sb {
inline constexpr size_t id = 0, row = 2, column = 4, width = 6, height = 8, font = 10;
}
namespace sc {
inline constexpr size_t colour = 0, kind = 1, align = 2, lineStyle = 3;
}
inline constexpr int kStaticTextLengthWord = 4;
inline constexpr uint8_t kStaticErasing = 0x80;

int16_t SetStaticItem(uint8_t* block);     // 0; 1 no panel or no part B; 3 rule 2
int16_t GetStaticItem(uint8_t* block);     // 0; 1 no match
int16_t DeleteStaticItem(uint8_t* block);  // 0; 1 no match
// NEXT-STATIC-ITEM: -1 in the result word restarts at the first item.
int16_t NextStaticItem(uint8_t* block);    // 0; 1 at the end
void ResetStaticEnumeration();

// The parts of an element in the current pointers (static entries).
void SelectStaticItem(ByteView element);
// Enumeration step: selects the item at offset, its total length; 0 at the end.
size_t SelectNextStaticItem(size_t offset);

// Drawing of the current static item (the static entries).
void DrawStaticItem();
void EraseStaticItem();
void InvalidateStaticItem();

// ?RGB: its first digit, -1 when not set; read once into RgbOption.
int GetRgbOption();

int OnStaticItemChanged(int how);  // 1 new, 0 changed, 100 deleted; does nothing

}  // namespace kiv
