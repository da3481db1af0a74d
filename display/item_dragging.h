// Direct manipulation of panel items, for the panel editor and the mouse
// tracking: the selection frame, its hit test, the drag, the key nudges and
// the commit. The state lives in item_dragging.cpp.
#pragma once

#include <cstdint>

#include "win32/win32.h"

namespace kiv {

// item: a field id, -1 the current static item, -2 a group, -3 a repeat
// group (groupId names them), 0 the last rectangle selection. 0 (-1 with
// removeOnly when no frame is drawn, or when the item is gone).
int FrameSelectedItem(int16_t item, int16_t removeOnly, int16_t groupId);
int DrawItemFrame(HDC dc, int16_t force);
int PaintItemFrame(HWND window, HDC dc);  // from the window's paint: a frame drawn on it
uint8_t HitTestFrame(int x, int y);  // 'o', 'i', 'l', 'r', 't', 'b', '1'..'4'
int HandleFramePress(int x, int y);  // 1 when taken
int HandleFrameDrag(int x, int y, int16_t buttonDown);
// 0, the new row, column, width and height (i16) at the start of the
// buffer when one is given; -1 nothing to commit.
int CommitItemGeometry(uint8_t* workBuffer);
int SuspendItemFrame(int16_t beforeScroll);  // 1: 0, or -1 when no frame is drawn
// 0 done, 1 the key does not fit the drag, 2 not a nudge key. Without a
// frame the key starts a rectangle selection on the cell (row, column);
// Ctrl with an arrow sizes a rectangle by whole cells.
int NudgeSelectedItem(int16_t key, int16_t mouseRow, int16_t mouseColumn, int16_t row, int16_t column);
// After a rectangle selection ('3') its cells (column, row, width, height)
// from the scroll origin; else the cells moved (column, row, 0, 0).
// Answers and clears the drag mode.
uint8_t GetDraggedRectangle(int16_t* rectangle);
// The dividing line between the tracked pane and the other pane of its
// parent: armed by the tracking region, which it stretches over that pane.
int BeginSplitterDrag(int16_t* top, int16_t* height, int16_t paneTop, int16_t number, HWND* neighbour, int16_t parent);
int HandleSplitterPress(int y);
int ClampSplitterPosition(int* y, int top, int height, int kind);  // 1: y is in the neighbour now
// 1 while the line is dragged; given a place, the distance dragged goes
// there and the drag ends.
int GetSplitterDistance(int16_t* distance);
int DrawSplitterLine();
int SplitterDragState();     // 0 none, 1 armed, 2 dragging
int SplitterLinePosition();  // y in the pane, negative above it
int16_t MeasureItemTextWidth(const uint8_t* text, int length, int16_t fontId);
int GetVerticalScrollBarWidth();
int GetHorizontalScrollBarHeight();
int RunBuilderIdleHook();
int ItemFrameState();  // 0 not drawn, 1 drawn, 2 suspended
RECT ItemFrameRectangle();

}  // namespace kiv
