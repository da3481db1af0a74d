// Colour and font editing in the editor: the colour and font lists, the
// definition dialogs, the RGB dialog, the preview panel, and the colour and
// font under edit that the display draws as colour id 6 and font id -2.
// Owns the colour block and the font block (kept for the editor's life) and
// the preview font's handle; calls the runtime through DispatchInternalCall,
// the font and colour tables for their sections and deletions, and the
// display operations that free the preview's fonts and colour slots.
//
// Colour block (60 bytes, the DEFINE-COLOUR / GET-COLOUR block):
//   0 result | 2 table 8, 2, 16, 30 | 10 id | 12 foreground ColourSpec (8)
//   | 20 background ColourSpec (8) | 28 name (30)
// Font block (58 bytes, the SET-FONT / GET-FONT block):
//   0 result | 2 table 8, 10, 6, 30 | 10 id (-2 while under edit) | 12 cell
//   width | 14 cell height | 16 u32 font handle | 20 pitch 'f' | 21 bold 'b'
//   | 22 italic 'y' | 23 strike-out 'y' | 24 underline 'y' | 25 character set
//   | 26 face name (30)
// Dialog block (DISPLAY-AND-CONVERSE): 0 result | 2 table 20, 40, 106, 6, 2,
//   data length | 22 numeric words | 62 character part (panel name first) |
//   168 position part | 174 letters (open, display) | 176 the data record
//
// Rules:
//  1. A preview without the editor's block shows the default: colour id 6
//     reads as no colour and font -2 as no font.
//  2. The preview font is created once per definition: it is reused while
//     the definition stays the same and deleted when it changes or the
//     preview ends, so repeated drawing never adds fonts.
//  3. Typed numbers are clamped to their ranges: percentages 0-100, cell
//     sizes 1-99.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_ops.h"
#include "runtime/bytes.h"

namespace kiv::editor {

inline constexpr size_t kColourBlockSize = 60, kFontBlockSize = 58;
inline constexpr size_t kListRows = 200;
inline constexpr size_t kColourRowWidth = 70, kFontRowWidth = 60;
using RowIds = std::array<int16_t, kListRows>;

// The dialog block.
inline constexpr size_t kDialogNumeric = 22, kDialogCharacter = 62, kDialogLetters = 174, kDialogData = 176;
std::vector<uint8_t> NewDialogBlock(const char* panel, size_t dataLength);
int16_t DialogWord(const std::vector<uint8_t>& block, int word);
void SetDialogWord(std::vector<uint8_t>& block, int word, int16_t v);
// One DISPLAY-AND-CONVERSE; the first-display letter cleared; the exit key,
// 27 when the dialog could not be shown.
int ShowDialog(std::vector<uint8_t>& block);
// The dialog's window opened without a converse, for statics set before it shows.
int OpenDialogWindow(std::vector<uint8_t>& block);
// The static at the cell of the current window's panel, read into the block
// (table 10, 12, 4, 100); 0 when it is there.
int ReadStaticAt(std::vector<uint8_t>& block, int16_t row, int16_t column);
// A text blank-padded into its width; one trimmed of blanks and zeros;
// a number in digits with leading zeros ("-01" for -1 in 3).
void Put(uint8_t* at, size_t width, const std::string& text);
std::string Trimmed(const uint8_t* at, size_t width);
std::string Digits(int v, int width);
// The list starts with the cursor on the current entry's row, when listed.
void StartOnRow(const RowIds& ids, size_t rows, int current, std::vector<uint8_t>& dialog);
// The list row under the cursor when the dialog ended (1-based), 0 none.
size_t ChosenRow(const std::vector<uint8_t>& dialog);
// A list dialog: F2 defines, F3 previews the row's id, F4 deletes it after
// asking (ids from firstDeletable on); on Enter with a row chosen is its id.
struct ListActions {
    std::function<void(RowIds&, std::vector<uint8_t>&)> build;
    std::function<void(const RowIds&)> define;
    std::function<void(int16_t)> preview, remove;
    int16_t firstDeletable = 1;
};
int RunListDialog(const char* panel, size_t dataLength, const ListActions& actions, int16_t& chosen);
// A static item, group or field at a cell read into a block of its kind,
// with the code that writes it back; 0 when read.
int ReadPointedItem(const ItemAtCellResult& item, std::vector<uint8_t>& block, int16_t& setCode);
// The editor's cursor and current item, put back when it goes.
struct KeptCursor {
    KeptCursor();
    ~KeptCursor();
    int16_t row, column, item;
};

// colour_editing.cpp
std::vector<uint8_t>& ColourBlock();        // allocated on first use
ByteView PreviewColourSpec(uint8_t plane);  // 'f' foreground, else background; rule 1
int EditItemColour();                       // key 526
int ColourListDialog(uint8_t& colour);      // the exit key
int BuildColourList(RowIds& ids, int current, std::vector<uint8_t>& dialog);  // rows written
int EditColourDefinition(uint8_t& colour, const RowIds& ids);                 // the exit key
int RgbColourDialog(int plane);             // 0 foreground, 1 background; the exit key
int ShowPreviewPanel(uint8_t letter);       // 'c' colour, 'f' font

// font_editing.cpp
std::vector<uint8_t>& FontBlock();          // allocated on first use
ByteView PreviewFontRecord();               // rules 1 and 2
void EndFontPreview();                      // the preview font deleted
int EditItemFont();                         // key 520
int FontListDialog(int16_t& font);          // the exit key
int BuildFontList(RowIds& ids, int current, std::vector<uint8_t>& dialog);
int EditFontDefinition(int16_t& font);      // the exit key; 13 with a font defined

}  // namespace kiv::editor
