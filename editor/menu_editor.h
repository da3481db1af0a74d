// The menu editor: a panel's menu bar edited as text in "$menupan".
//
// Menu block (the editor's copy of the menu, a GET-MENU/SET-MENU block):
//   offset size  meaning
//        0    2  result word
//        2   18  LengthsTable: 0 size, 1 count part, 2 name part, 3 item area,
//                4 numeric piece, 5 letter piece, 6 text piece, 7 text offset
//                in the text piece, 8 text length
//       20    2  item count
//       22   18  menu name (8 bytes)
//       40       item records: id, parent id, value (words); type letter,
//                state letter; further data, then the text
//
// Menu text: 600 lines of 47 bytes, blank-filled:
//   0-39  one '=' per level, then the text ('-' alone: a separator)
//   40-42 id, 43-45 value (blank when 0), 46 'x' ticked
// Example: "~File" id 1, "=~Open" id 21 is File with letter 's' and
// Open under it.
//
// Rules:
//  1. Levels are 0 to 9; deeper lines are clamped to 9, and a line more than
//     one level below its predecessor hangs under the nearest open level.
//  2. A text never runs past column 39; walks stop at the item area, the
//     block and 600 items.
//  3. Turning text back keeps the state letter and further data of the item
//     with the same id, and an id or value that did not fit in three digits
//     when its column was left as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::editor {

inline constexpr size_t kMenuBlockSize = 28840;
inline constexpr size_t kMenuBlockName = 22;  // the menu's name in the block
inline constexpr size_t kMenuLines = 600, kMenuLineSize = 47, kMenuTextSize = kMenuLines * kMenuLineSize;
inline constexpr int kMenuLevels = 10;

// A new empty menu "$menu000" in a block of kMenuBlockSize bytes.
void BuildDefaultMenuBlock(std::vector<uint8_t>& block);
// The menu as text (kMenuTextSize bytes); a menu without items gives
// "~File" 001 and "=~Open" 021.
void MenuToText(const std::vector<uint8_t>& block, uint8_t* text);
// The text as the menu: the block's items, count and text length replaced.
void TextToMenu(const uint8_t* text, std::vector<uint8_t>& block);
// The text of the menu line drawn on the menu-bar window.
std::string MenuBarLine(const std::vector<uint8_t>& block);

// The dialog "$menupan" on the editor's menu block: 13 when the user accepted
// the text (the block then holds it), 27 when the menu was left as it was.
// Keys: Enter the next line (accepts off the lines), F2 inserts a line, F3
// deletes it, F4 on the value column takes the next key pressed, F5 ticks.
int RunMenuEditor();

}  // namespace kiv::editor
