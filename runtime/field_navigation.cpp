/*
 * Finds fields by position: the nearest enterable field above or below a cell, the first one in
 * view, and the field or static item under a cell. The field searches walk the field records in
 * section order, which moves the field selection; the vertical and in-view searches put it back,
 * while the hit test leaves the field it found selected. Records hold panel-relative cells and
 * sizes in tenths of a cell, so the hit tests take the panel origin off the window cell first.
 */
#include "runtime/field_navigation.h"

#include <algorithm>

#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr size_t kNoWrapLetter = 25, kImageLayerLetter = 30;
constexpr uint8_t kImagesUnderneath = 0x80;
constexpr int kDefaultCellWidth = 8, kDefaultCellHeight = 16;

// The nearest row past `row` in the direction (+1 below, -1 above) that holds
// an enterable field, and on it the field for the column; 0 when none.
int FindFieldOnNextRow(int row, int column, int direction) {
    // A nearer row resets both candidates. On the best row the last field in section order that
    // starts at or left of the column wins, else the first one met there: with fields at columns
    // 5, 20 and 40, column 25 gives the one at 20 and column 2 the one at 5.
    int bestRow = 0, found = 0, firstOnRow = 0;
    bool haveRow = false;
    WalkFields([&](const FieldView& f) {
        if (GetFieldNavigationState() == 'y') return true;
        const int r = f.Number(fb::row), c = f.Number(fb::column);
        if ((r - row) * direction <= 0) return true;
        if (!haveRow || (r - bestRow) * direction < 0) {
            haveRow = true;
            bestRow = r;
            found = 0;
            firstOnRow = f.Id();
        }
        if (r == bestRow && c <= column) found = f.Id();
        return true;
    });
    if (!haveRow) return 0;
    return found != 0 ? found : firstOnRow;
}

int FindFieldVertically(int row, int column, int direction) {
    KeepCurrentField keep;
    const int current = CurrentField().Exists() ? CurrentField().Id() : 0;
    int id = FindFieldOnNextRow(row, column, direction);
    if (id == 0) {
        if (PanelLetter(kNoWrapLetter) == 'n') return current;
        // Starting far outside the panel makes the opposite edge the nearest row, so going down
        // from the last row lands on the top one. The starting row takes part again, so a single
        // field can be found from itself.
        id = FindFieldOnNextRow(direction > 0 ? -9999 : 9999, column, direction);
    }
    return id;
}

bool OriginInView(const FieldView& f) {
    const ByteView w = CurrentPointers().window.b;
    const int row = PanelOriginRow() + f.Number(fb::row), column = PanelOriginColumn() + f.Number(fb::column);
    const int top = w.I16(wb::originRow), left = w.I16(wb::originColumn);
    return row >= top && row < top + w.I16(wb::visibleRows) && column >= left &&
           column < left + w.I16(wb::visibleColumns);
}

}  // namespace

int FindFieldBelow(int row, int column) { return FindFieldVertically(row, column, 1); }
int FindFieldAbove(int row, int column) { return FindFieldVertically(row, column, -1); }

int FocusFirstVisibleField() {
    KeepCurrentField keep;
    CurrentPointerTable& t = CurrentPointers();
    auto takes = [](const FieldView& f) { return f.Exists() && GetFieldNavigationState() != 'y' && OriginInView(f); };
    int found = takes(CurrentField()) ? CurrentField().Id() : 0;
    if (found == 0)
        WalkFields([&](const FieldView& f) {
            if (!takes(f)) return true;
            found = f.Id();
            return false;
        });
    // PendingField keeps its old value when nothing is in view.
    if (found != 0) t.PendingField = static_cast<int16_t>(found);
    return found;
}

int CellHeightPixels() {
    const int16_t h = CurrentPointers().window.b.I16(wb::cellHeight);
    return h > 0 ? h : kDefaultCellHeight;
}
int CellWidthPixels() {
    const int16_t w = CurrentPointers().window.b.I16(wb::cellWidth);
    return w > 0 ? w : kDefaultCellWidth;
}

int IsCellInField(int row, int column, int exact) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const int ch = CellHeightPixels(), cw = CellWidthPixels();
    const uint8_t kind = f.Letter(fc::controlKind);
    int h = f.Number(fb::heightTenths);
    // Heights are tenths of a cell: 160 / ch stands for 16 pixels, 10 tenths in a 16-pixel cell,
    // and 240 / ch gives 15. Kind 'o' ignores its stored height here.
    if (kind == 'o') h = 160 / ch;
    else if (h == 0) h = (kind == 'p' || f.Letter(fc::borderStyle) == 'l' ? 240 : 160) / ch;
    const int w = f.Number(fb::widthTenths);
    int fr = 0, fcol = 0;
    if (exact) {
        fcol = (CurrentPointers().PointerX % cw) * 10 / cw;
        fr = (CurrentPointers().PointerY % ch) * 10 / ch;
    } else if (h >= 10) {
        // Without the pointer's fraction a row must be covered almost fully: a 16-pixel cell gives
        // 9, so a field of 15 tenths holds its first row (9) but not its second (19).
        fr = ((ch * 5 - 5) * 2) / ch;
    }
    const int r0 = f.Number(fb::row), c0 = f.Number(fb::column);
    return row >= r0 && (row - r0) * 10 + fr < h && column >= c0 && (column - c0) * 10 + fcol < w ? 1 : 0;
}

int FindFieldAtCell(int row, int column, int exact) {
    row -= PanelOriginRow();
    column -= PanelOriginColumn();
    const bool lastWins = (PanelLetter(kImageLayerLetter) & kImagesUnderneath) != 0;
    const FieldEntries before = CurrentPointers().field;
    FieldEntries hit{};
    int found = 0;
    WalkFields([&](const FieldView& f) {
        // Stopping at the first field below the cell relies on the section being in row order.
        if (f.Number(fb::row) > row) return false;
        if (!IsCellInField(row, column, exact)) return true;
        found = f.Id();
        hit = CurrentPointers().field;
        return lastWins;
    });
    CurrentPointers().field = found != 0 ? hit : before;
    return found;
}

int FindStaticItemAtCell(int row, int column, int* itemRow, int* itemColumn) {
    row -= PanelOriginRow();
    column -= PanelOriginColumn();
    const int ch = CellHeightPixels();
    for (ElementRecord item : SectionElements(CurrentPointers().staticSection)) {
        const ByteView b = item.PartB();
        const int r = b.I16(2), c = b.I16(4);
        if (r > row) return 0;
        int h = b.I16(8);
        if (h == 0) h = 160 / ch;
        const int w = std::max<int>(b.I16(6), 10);
        // At least one whole cell, since the division below drops fractions: 160 / 20 gives 8
        // tenths, which would cover no row.
        h = std::max(h, 10);
        if (row >= r && row < r + h / 10 && column >= c && column < c + w / 10) {
            *itemRow = r;
            *itemColumn = c;
            return 1;
        }
    }
    return 0;
}

}  // namespace kiv
