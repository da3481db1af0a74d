// The caller's blocks of the display services: where the message box, the
// clipboard, the file dialog, the custom-control requests and DRAW-PANEL
// keep what they read and write. Composite blocks (blocks.h) with part D
// sized by LengthsTable word 3. All integers little-endian.
//
// MESSAGE-BOX: table {12, 2, 4, D, title length, line length}
//   part B word 0      number of lines
//   part C 0-3         icon letter, button letter, third-button letter, answer
//   part D             the title, then the lines back to back
// Example: a box "Saved." titled "Orders" in one line of 10 is
//   00 00 | 0C 00 02 00 04 00 14 00 0A 00 0A 00 | 01 00 | "i", " ", " ", " " |
//   "Orders    Saved.    "; OK writes "o" over part C byte 3.
// PUT-CLIPBOARD, GET-CLIPBOARD: table {8, B, C, text length}; part D the
//   text. After a GET, word 3 holds the number of characters copied.
// FILE-DIALOG: table {8, B, 2, buffer size}; part C 0 title letter, 1 option
//   bits; part D the file name (with title letter 't' the second half holds
//   the title).
// CUSTOM-CONTROL-REQUEST-2 and -3: part B word 0 the field id; the whole
//   block goes to the control.
// DRAW-PANEL: no result word; bytes 0, 4, 8 the target, reference and
//   alternative device contexts (32-bit), 14 the offset flag, 16 and 18 the
//   row and column offsets.
#pragma once

#include <cstddef>

namespace kiv {

inline constexpr int kMessageTitleLengthWord = 4;
inline constexpr int kMessageLineLengthWord = 5;
inline constexpr size_t kMessageLineCount = 0;  // part B
inline constexpr size_t kMessageIcon = 0, kMessageButtons = 1, kMessageThird = 2, kMessageAnswer = 3;  // part C

inline constexpr int kClipboardLengthWord = 3;

inline constexpr size_t kFileDialogTitleLetter = 0, kFileDialogOptions = 1;  // part C

inline constexpr size_t kCustomControlFieldId = 0;  // part B

inline constexpr size_t kDrawTargetContext = 0, kDrawReferenceContext = 4, kDrawAlternativeContext = 8;
inline constexpr size_t kDrawOffsetFlag = 14, kDrawRowOffset = 16, kDrawColumnOffset = 18;

}  // namespace kiv
