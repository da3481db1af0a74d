// Font and colour tables: the process-wide FontRecords (ids 1..500) and
// ColourRecords (ids 11..255) kept as tagged sections in GlobalStore object 2,
// SET-FONT, GET-FONT, DEFINE-COLOUR, GET-COLOUR, saving either section to the
// font library and loading it from there on first use, deletion, dropping the
// font table at END-SESSION and the choice of the font for the next drawing.
// Owns no state beyond the sections; calls the GlobalStore, the library files
// (through their public operations), the current pointers, the configuration
// (the ProductPrefix) and the display operations for fonts and colours.
//
// GlobalStore object 2 (all integers little-endian):
//   offset size  meaning
//        0    2  object length
//        2    2  kind -2
//        4       sections, one after the other: i16 tag (1 fonts, 2 colours),
//                u16 L (counting itself), L - 2 bytes of records
// A library member holds one section without its tag: L, then the records.
// Members "fontsrec" (tag 1) and "colorrec" (tag 2) of the library
// "fonts." + ProductPrefix.
//
// FontRecord (an ElementRecord, 26 + D):
//   offset size  meaning
//        0    2  total length
//        2    8  part A: 8, 10, 6, D
//       10   10  part B: 0 id, 2 width, 4 height (for font creation), 6 u32 handle
//                of the created font (0 none; never aligned: byte access only)
//       20    6  part C: 0 pitch 'f', 1 weight 'b', 2 italic, 3 strike-out,
//                4 underline, 5 not compared
//       26    D  face name, blank-padded
// ColourRecord (an ElementRecord, 28 + D): part A 8, 2, 16, D; part B the id;
// part C two 8-byte ColourSpecs, foreground then background (byte 0 the
// colour-cache slot, 1 the kind, 2-7 the value); part D caller data.
// Example: font 1, 8 x 16, fixed, "Mono" is
//   1E 00 | 08 00 0A 00 06 00 04 00 | 01 00 08 00 10 00 00 00 00 00 | 66 00 00 00 00 00 | 4D 6F 6E 6F
//
// Rules:
//  1. Handles and colour-cache slots are the process's own: they are cleared
//     in what is written to the library and whenever a section is loaded.
//  2. A member is used only when its length word equals its size and its
//     records walk exactly to its end; otherwise the section starts empty.
//  3. A set that the GlobalStore cannot hold answers 3 and changes nothing.
//  4. Ids stay inside their tables: a set with an id outside them answers 1.
//  5. Saving an empty section removes the member from the library (a deleted
//     last record must not come back), and writes nothing when there is none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr int16_t kFontTag = 1;
inline constexpr int16_t kColourTag = 2;
inline constexpr int kMaxFontId = 500;
inline constexpr int kFirstColourRecordId = 11;
inline constexpr int kMaxColourId = 255;
inline constexpr size_t kFontHandle = 6;  // part B
inline constexpr size_t kColourSpecSize = 8;

int16_t SetFontRecord(uint8_t* block);  // 0; 1 rule 4 or no part B; 3 rule 3
int16_t GetFontRecord(uint8_t* block);  // 0; 1 below 1 or absent
int16_t DefineColour(uint8_t* block);   // 0; 1 rule 4 or no part B; 3 rule 3
int16_t GetColour(uint8_t* block);      // 0; 1 absent
int16_t SaveFontSection(int16_t tag);   // 0; 1 the library refused; 2 a write failed
int DeleteFontRecord(int id);           // 0; 1 below 1 or absent
int DeleteColour(int id);               // 0; 1 up to 10 or absent

// The records of a section (loaded on first use), cut to it; empty when the
// GlobalStore cannot be had.
ByteView FindFontSection(int16_t tag);
// The foreground ('f') or background spec of a colour record, its cache slot
// cleared; empty when absent.
ByteView GetColourSpec(int id, uint8_t selector);
// The record with the id, selected as the current font record; empty when absent.
ByteView FindFontRecord(int id);
void SelectFontRecord(ByteView record);
// SelectFontById: the font of the next drawing (0 the panel's, -1 fixed,
// -2 the editor's preview, other negatives stock fonts, else a FontRecord).
void SelectFontById(int id);
// END-SESSION: created fonts released, the font section removed.
void DropFontTable();
void DeleteFontSection(int16_t tag);

}  // namespace kiv
