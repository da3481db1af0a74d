// View routines between the panel model and the display: the scaling table
// (cells and tenths into pixels), drawing a static text or box character,
// the panel background, keeping the cursor cell in view, the wait for input,
// the field and resolved colours, hit tests for groups and repeat groups,
// and the layout of the COBOL data record (data offsets) and of the caller
// areas (area indexes). Owns the scaling tables; calls the current pointers,
// the field records, the window records and the display operations.
//
// Rules:
//  1. Scaling multiplies in 32 bits: a large tenths value never wraps.
//  2. The layouts are 16-bit offsets: a layout that would pass 32,767 is
//     refused whole (-1) and no field changes.
//  3. Re-placing a window while scrolling a cell into view repeats at most
//     twice.
#pragma once

#include <cstdint>

namespace kiv {

// The scaling table: four routines every drawing routine goes through.
using ScaleRoutine = int (*)(int value);
struct ScalingTable {
    ScaleRoutine columns;
    ScaleRoutine rows;
    ScaleRoutine columnTenths;
    ScaleRoutine rowTenths;
};
ScalingTable& ActiveScaling();
const ScalingTable& ScreenScaling();  // the routines put back after device drawing
int ColumnsToPixels(int columns);
int RowsToPixels(int rows);
int ColumnTenthsToPixels(int tenths);
int RowTenthsToPixels(int tenths);

// ResolveColourIndex: the colour, else the panel's (not while printing), else
// the window's.
uint8_t ResolveColourIndex(uint8_t colour);
uint8_t GetFieldColour(uint8_t colour);

// Length -1 draws the line or box character of the first text byte.
void DrawBoxCharacters(int row, int column, int width, int height, const uint8_t* text, int colour, int length,
                       int style);
void PaintPanelBackground();

int VerticalScrollMargin();    // rows
int HorizontalScrollMargin();  // columns
// Window-relative cell: the caret placement answer, + 0x100 when the window scrolled.
int ScrollCellIntoView(int row, int column, const uint8_t* text, int textLength, int widthTenths);
int WaitForInputEvent();

// Panel-relative cells. FindGroupAtCell filter: 0 all, 1 kinds other than
// 'n', 2 only 'n'. Both leave the group found selected; 0 when none.
int FindGroupAtCell(int row, int column, int filter);
int FindRepeatGroupAtCell(int row, int column);

// The data record's layout from `start`: 0, or -1 (rule 2).
int AssignDataOffsets(int start);
// The area positions numbered from `start`, the first field's own: callers
// pass 1, since position 0 means a field without an area byte.
int AssignAreaIndexes(int start);

}  // namespace kiv
