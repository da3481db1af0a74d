// What the drawing files of the display share: the colour model (colour ids to cached pens, brushes and values), the 3-D
// level and the stock fonts. Owns the drawing target; the colour cache lives
// in colour_cache.cpp, the fonts in screen_fonts.cpp. Calls win32/ and the
// runtime's current pointers and tables.
#pragma once

#include <cstdint>

#include "display/window_layer.h"
#include "win32/win32.h"

namespace kiv {

// Colour model. Plane 'f' foreground (text, lines), else background (fills).
inline constexpr int kColourSlots = 50;
int ResolveColourSlot(uint8_t colourId, uint8_t plane);  // slot 1..50
// 1 when a slot was made, 0 when one was found or the cache is full; byte 0
// of the spec gets the slot.
int CreateColourSlot(uint8_t* spec, uint8_t plane);
COLORREF GetColourValue(uint8_t colourId, uint8_t plane);
HBRUSH GetColourBrush(uint8_t colourId, uint8_t plane);
HPEN GetColourPen(uint8_t colourId, uint8_t plane);
int ReleaseDevicePen(HPEN replacement);
HBRUSH GetHollowBrush();
HBRUSH GetHintBrush();
// WM_CTLCOLOR*: the background brush of a field control that has colours of
// its own (identifier above 1500), with the context's colours set; null for
// the system's colours.
HBRUSH GetControlColourBrush(HDC dc, HWND control);
int FreeColourCache();
int UsedColourSlots();  // slots in use, for the cache's own checks

// Trims the text to its non-blank run and answers the x offset that right-
// aligns ('r') or centres ('c') it in `available` pixels, by DrawKind.
int AlignTextRun(HDC dc, const char*& text, int& length, int available);
int FillRectangleWithColour(const RECT& r, uint8_t colour);
int BoxShape(uint8_t character);  // 0..10; outside 176..223 as 176

// The selection frame around the current field: 0 none, 1 drawn, 3 taken
// away while the window has no focus.
int RestoreSelectionFrame(HWND window, int event);  // 0 focus lost, 1 gained, 2 repainted
int SelectionFrameState();
// The focus frame of a control without a caption: taken away while the
// application is inactive and drawn again when it comes back.
int FocusFrameOnAppActivate(bool active);
// Drawn again over a repaint, which painted over the frame's XOR.
int RedrawFocusFrame();

// The cell of a window's stock font (codes 3 to 8 for -3 to -8), in eighths
// and sixteenths of a pixel; other codes leave both as they are.
int MeasureFontCell(int fontCode, int* width8, int* height16);

// 0 flat, 2 full 3-D (this window system always draws 3-D controls).
int GetThreeDLevel();

}  // namespace kiv
