// Direct manipulation of panel items, for the panel editor and the mouse
// tracking: the selection frame, its hit test, the drag, the key nudges and
// the commit. The state lives in item_dragging.cpp.
#pragma once

#include <cstdint>

#include "win32/win32.h"

namespace kiv {

// item: a field id. 0 (-1 with removeOnly when no frame is drawn).
int FrameSelectedItem(int16_t item, int16_t removeOnly, int16_t groupId);
int DrawItemFrame(HDC dc, int16_t force);
uint8_t HitTestFrame(int x, int y);  // 'o', 'i', 'l', 'r', 't', 'b', '1'..'4'
int HandleFramePress(int x, int y);  // 1 when taken
int HandleFrameDrag(int x, int y, int16_t buttonDown);
int CommitItemGeometry(uint8_t* workBuffer);  // 0; -1 nothing to commit
int SuspendItemFrame(int16_t beforeScroll);
// 0 done, 1 the key does not fit the drag, 2 not a nudge key.
int NudgeSelectedItem(int16_t key, int16_t mouseRow, int16_t mouseColumn, int16_t row, int16_t column);
// The cells moved (column, row, 0, 0); answers and clears the drag mode.
uint8_t GetDraggedRectangle(int16_t* rectangle);
int16_t MeasureItemTextWidth(const uint8_t* text, int length, int16_t fontId);
int GetVerticalScrollBarWidth();
int GetHorizontalScrollBarHeight();
int RunBuilderIdleHook();
int ItemFrameState();  // 0 not drawn, 1 drawn, 2 suspended
RECT ItemFrameRectangle();

}  // namespace kiv
