// Window records and the WindowList: opening windows (explicit or sized from
// a panel), setting and getting records, window numbers and owners, selecting,
// scrolling, clearing and closing, captions, and the default window. Owns the
// WindowList (GlobalStore object 1), the number of the window being closed and
// the ?OWN answer (read at its first use), and gives the trace its panel-name
// look-up; calls the stores, the current pointers, the panel objects, the configuration
// (?DUP, ?OWN, ?SAV), the code-page conversion and the display operations.
//
// WindowRecord (an ElementRecord; all integers little-endian):
//   offset size  meaning
//        0    2  total length: 92 + the caption part (90 + it without a display)
//        2   10  lengths: 10, 42, 38 (36 without a display), caption part size, caption length
//       12   42  part B, 21 words: 0 number 1..49, 1 parent (0 top level), 2-3 window
//                handle, 4-5 visible columns and rows, 6-7 position row and column,
//                8-9 virtual columns and rows, 10-11 scroll origin column and row,
//                12 from the panel, 13 menu flag, 14-15 menu handle, 16-17 cell width
//                and height in pixels, 18 companion, 19-20 cell width x 8, height x 16
//       54   38  part C: 0-7 window name, 8-15 current panel, 16-23 menu name,
//                24 background colour, 25 type letter, 26-27 paint states, 28 flags,
//                29 show letter, 30 scroll-bar letter, 31 cell cursor, 32 options,
//                33 font, 34-35 from the panel, 36 state bits (with a display only)
//       92       the caption, display character set, zero-padded (at most 108 bytes)
// WindowList: length, the tag -1, then the records back to back, newest first.
// Example: the default window of LOAD-PANEL for panel "P" is a record of 172
// bytes (170 without a display): lengths 10, 42, 38, 80, 0; 80 x 25 cells of
// 8 x 16 pixels (words 19-20: 64, 256); name "P       "; paint state 1.
//
// Rules:
//  1. A change of an existing record keeps its number and its two handles:
//     they belong to the runtime and the display, not to the caller's block.
//  2. A record never passes 200 bytes; a cell size of 0 is never stored.
//  3. After any change of the list the current window is selected again by
//     its number; nothing keeps a pointer into the list across a change.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/build.h"
#include "runtime/bytes.h"

namespace kiv {

inline constexpr size_t kWindowTableSize = 10;
inline constexpr size_t kWindowPartBSize = 42;
inline constexpr size_t kWindowPartCSize = kLocalBuild ? 36 : 38;
inline constexpr size_t kWindowFixedSize = 2 + kWindowTableSize + kWindowPartBSize + kWindowPartCSize;
inline constexpr size_t kMaxCaptionPart = 108;
inline constexpr size_t kMaxWindowRecord = 200;
inline constexpr size_t kMaxCaptionText = 80;
inline constexpr int kMaxWindowNumber = 49;

// Part B word offsets (bytes) and part C byte offsets of a WindowRecord.
namespace wb {
inline constexpr size_t number = 0, parent = 2, handle = 4, visibleColumns = 8, visibleRows = 10;
inline constexpr size_t positionRow = 12, positionColumn = 14, virtualColumns = 16, virtualRows = 18;
inline constexpr size_t originColumn = 20, originRow = 22, fromPanel = 24, menuFlag = 26;
inline constexpr size_t menuHandle = 28, cellWidth = 32, cellHeight = 34, companion = 36;
inline constexpr size_t fineWidth = 38, fineHeight = 40;
}  // namespace wb
namespace wc {
inline constexpr size_t name = 0, panel = 8, menu = 16, background = 24, type = 25, paint = 26;
inline constexpr size_t paint2 = 27, flags = 28, show = 29, scrollBars = 30, cellCursorFlag = 31;
inline constexpr size_t options = 32, font = 33, stateBits = 36;
}  // namespace wc
// Part C flags bit: the window has a menu attached (its accelerators act).
inline constexpr uint8_t kWindowHasMenu = 1;

uint8_t* WindowListObject();  // the GlobalStore's first object, null without memory
uint8_t* NextWindowRecord(uint8_t* record);  // null: the newest; null after the last
uint8_t* CurrentWindowRecord();              // null when none is current
int FindWindowRecord(const uint8_t* name);   // selects; 1 newest, 2 another, 0 absent
int SelectWindowByNumber(int16_t number);    // 0; -1 absent, the selection kept
int SelectWindowRecord(uint8_t* record);
void ClearCurrentWindow();

int16_t AllocateWindowNumber(uint8_t* block);  // 1..49, 0 refused
int16_t SetWindowRecord(uint8_t* block, bool open);  // 0; 1, 3 no room
int16_t UpdateWindowRecord(uint8_t* block);          // GET-WINDOW: 0; 1 absent
int16_t OpenWindow(uint8_t* block);                  // OPEN-WINDOW: 0; 1 refused; 3
int16_t OpenPanelWindow(const uint8_t* panel, const uint8_t* moveBlock, int16_t parent, uint8_t show);
int16_t EnsureDefaultWindow(const uint8_t* name, int kind);
int SelectOwnerWindow(const uint8_t* name);  // 0 owner selected; -1 none
int16_t SelectWindowByName(const uint8_t* name);  // SELECT-WINDOW: 0; 1 absent
int16_t ActivateWindow(const uint8_t* name);      // ACTIVATE-WINDOW: 0; 1 absent
int16_t CloseWindow(int16_t number);              // 0; 1 absent
void DiscardWindowRecord(int16_t number);
void DiscardChildWindows();  // the current window's children, depth first, last first
int16_t ClearWindowPanels(int16_t number);
int16_t ScrollWindow(int action, int value);
int StoreWindowCaption(const uint8_t* text, size_t length);
// The current record's caption part made to hold `length` characters (and
// its caption length raised to it); 0, or 1 past the record's limit.
int GrowCurrentWindowCaption(size_t length);
void CloseAllWindows();

}  // namespace kiv
