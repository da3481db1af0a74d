// Field navigation and hit tests: the field below or above a cell, the first
// field in view, and the tests that map a cell to a field or a static item.
// Owns no state; calls the field records, the input states and the window
// records through the CurrentPointerTable. Every routine that walks the
// fields selects the field that was current again, unless it says otherwise.
//
// Rows and columns are panel-relative cells unless a routine says
// window-relative (panel origin included: properties part B words 2 and 3).
#pragma once

#include <cstdint>

#include "runtime/current_pointers.h"
#include "runtime/field_record.h"

namespace kiv {

// Puts back the field selection it found when it ends.
class KeepCurrentField {
public:
    KeepCurrentField() : saved_(CurrentPointers().field) {}
    ~KeepCurrentField() { CurrentPointers().field = saved_; }
    KeepCurrentField(const KeepCurrentField&) = delete;
    KeepCurrentField& operator=(const KeepCurrentField&) = delete;

private:
    FieldEntries saved_;
};

// Selects each field record of section 3 in turn and calls visit while it
// answers true.
template <typename Visit>
void WalkFields(Visit visit) {
    for (size_t at = 0;;) {
        const size_t step = SelectFieldAtOffset(at);
        if (step == 0 || !visit(CurrentField())) return;
        at += step;
    }
}

// The enterable field on the nearest row below (above) the cell; wraps to the
// top (bottom) unless the panel forbids it (letter 25 'n': the current field).
int FindFieldBelow(int row, int column);
int FindFieldAbove(int row, int column);
// PendingField := the first enterable field whose first cell is in view,
// the current field first; 0 when none. Returns the field found.
int FocusFirstVisibleField();

// The window's cell size in pixels, at least 1.
int CellHeightPixels();
int CellWidthPixels();
// The panel origin in the window (properties part B words 2 and 3): inline,
// since the caret placement asks on every key.
inline int PanelOriginRow() { return PanelWord(2); }
inline int PanelOriginColumn() { return PanelWord(3); }

// Panel-relative cell in the selected field (exact: the pointer's fraction
// of the cell counts too).
int IsCellInField(int row, int column, int exact);
// Window-relative cell: the field id there, or 0; leaves the field found
// selected (the earlier in section order, the later one when the panel's
// image fields lie underneath, letter 30 bit 0x80).
int FindFieldAtCell(int row, int column, int exact);
// Window-relative cell: 1 and the item's row and column, or 0.
int FindStaticItemAtCell(int row, int column, int* itemRow, int* itemColumn);

}  // namespace kiv
