/*
 * Turns cells into pixels, keeps the caret's cell visible by scrolling the window, finds the group
 * under a cell and gives the fields of a panel their data offsets and area indexes. Nearly
 * everything works on the current pointers, so the window, properties and sections must be
 * selected before a call. Scrolling first computes the wanted origins in a look that stores
 * nothing in the window words itself, then writes them and redraws only if they differ. The layout
 * likewise walks the fields twice, once to measure and once to write.
 */
#include "runtime/view_geometry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

// Rule 1. The fine cell size: width in eighths, height in sixteenths of a pixel.
int64_t FineWidth() { return CurrentPointers().window.b.I16(wb::fineWidth); }
int64_t FineHeight() { return CurrentPointers().window.b.I16(wb::fineHeight); }
// A 16-bit cell size times an int cannot overflow 64 bits; the result is then held to the int
// range instead of wrapping.
int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The shift rounds down also below zero, while the tenths forms divide and round toward zero. With
// a fine width of 65, -1 column gives -9 pixels but -10 tenths give -8.
int ScreenColumns(int v) { return Clamp32((FineWidth() * v) >> 3); }
int ScreenRows(int v) { return Clamp32((FineHeight() * v) >> 4); }
int ScreenColumnTenths(int v) { return Clamp32(FineWidth() * v / 80); }
int ScreenRowTenths(int v) { return Clamp32(FineHeight() * v / 160); }

constexpr ScalingTable kScreenScaling = {&ScreenColumns, &ScreenRows, &ScreenColumnTenths, &ScreenRowTenths};
// The conversions below go through this copy, so whoever changes it through ActiveScaling changes
// them all; kScreenScaling stays constant as the set to return to.
ScalingTable activeScaling = kScreenScaling;

// At least 1, because MarginCells divides by the size and takes 0 as "nothing kept yet".
int CellWidth() { return std::max<int>(CurrentPointers().window.b.I16(wb::cellWidth), 1); }
int CellHeight() { return std::max<int>(CurrentPointers().window.b.I16(wb::cellHeight), 1); }

}  // namespace

ScalingTable& ActiveScaling() { return activeScaling; }
const ScalingTable& ScreenScaling() { return kScreenScaling; }
int ColumnsToPixels(int v) { return activeScaling.columns(v); }
int RowsToPixels(int v) { return activeScaling.rows(v); }
int ColumnTenthsToPixels(int v) { return activeScaling.columnTenths(v); }
int RowTenthsToPixels(int v) { return activeScaling.rowTenths(v); }

uint8_t ResolveColourIndex(uint8_t colour) {
    // Colour 0 falls through two defaults: the panel's byte, passed over while printing, then the
    // window's background. The result is still 0 if both are 0.
    if (colour == 0 && CurrentPointers().PrintingFlag == 0) colour = CurrentPointers().properties.c.Byte(38);
    if (colour == 0) colour = CurrentPointers().window.c.Byte(wc::background);
    return colour;
}

uint8_t GetFieldColour(uint8_t colour) {
    // With this flag set and a display kind other than 0, even a colour of the field's own gives
    // way to 0.
    if ((CurrentPointers().properties.c.Byte(30) & 4) && GetDisplayKind() != 0) return 0;
    return colour ? colour : CurrentPointers().properties.c.Byte(17);
}

void DrawBoxCharacters(int row, int column, int width, int height, const uint8_t* text, int colour, int length,
                       int style) {
    // Length -1 marks a box character instead of a text. The single and double bars of code page
    // 437 become lines, vertical ones using only the height and horizontal ones only the width;
    // other codes are drawn as one character, code 0 for a null text.
    if (length == -1) {
        const uint8_t c = text ? text[0] : 0;
        const auto r = static_cast<int16_t>(row), col = static_cast<int16_t>(column);
        const auto colourId = static_cast<uint8_t>(colour), border = static_cast<uint8_t>(style);
        if (c == 0xB3 || c == 0xBA) DrawVerticalCellLine(r, col, static_cast<int16_t>(height), colourId, border);
        else if (c == 0xC4 || c == 0xCD) DrawHorizontalCellLine(r, col, static_cast<int16_t>(width), colourId, border);
        else DrawBoxCharacter(r, col, c, colourId);
        return;
    }
    FieldTextBox box;
    box.row = static_cast<int16_t>(row);
    box.column = static_cast<int16_t>(column);
    box.width = static_cast<int16_t>(width);
    box.height = static_cast<int16_t>(height);
    box.text = text;
    box.colour = static_cast<uint8_t>(colour);
    box.length = static_cast<int16_t>(length);
    box.border = static_cast<uint8_t>(style);
    DrawFieldText(box);
}

void PaintPanelBackground() {
    if (!CurrentPanelObject()) return;
    const ByteView b = CurrentPointers().properties.b;
    int16_t width = b.I16(2 * 14), height = b.I16(2 * 15);
    // A width other than 0 in word 14 selects the size in words 14 and 15, converted in place if
    // the flag says it is in hundredths. Otherwise the size in words 0 and 1 is used, already in
    // cells.
    if (width != 0) {
        if (CurrentPointers().properties.c.Byte(66) & 2) ConvertHundredthsToCells(&width, &height);
    } else {
        width = b.I16(0);
        height = b.I16(2);
    }
    const int64_t cw = CellWidth(), ch = CellHeight();
    // Large panels are cut to the 16-bit range rather than wrapping to a negative size: 400 rows
    // of 100 give 32767, not -25536.
    auto fine = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    FillFineRectangle(fine(b.I16(4) * ch), fine(b.I16(6) * cw), fine(width * cw), fine(height * ch),
                      ResolveColourIndex(0));
}

namespace {
// 96 and 32 pixels in cells of the size: the caret is placed on every key,
// and the cell size seldom changes, so the two divisions are kept for the last one.
struct MarginCells {
    int cell = 0, least = 0, margin = 0;
    int For(int size, int visible) {
        // For a size of 16, least is 6 and margin 2: a view of 6 or more cells keeps 2 cells of
        // margin, a smaller one none. A size above 32 gives margin 0.
        if (size != cell) {
            cell = size;
            least = 96 / size;
            margin = 32 / size;
        }
        return visible >= least ? margin : 0;
    }
};
// One for each axis: with a shared one, differing cell width and height would force the divisions
// again at each change of axis.
MarginCells rowMargin, columnMargin;
}  // namespace

int VerticalScrollMargin() { return rowMargin.For(CellHeight(), CurrentPointers().window.b.I16(wb::visibleRows)); }
int HorizontalScrollMargin() {
    return columnMargin.For(CellWidth(), CurrentPointers().window.b.I16(wb::visibleColumns));
}

namespace {

// One axis of ScrollCellIntoView: the new origin. The margin is asked only
// when the axis scrolls, which most keys never do.
template <typename Margin>
int KeepInView(int cell, int origin, int visible, int virtualSize, Margin margin) {
    // When everything fits in the view, an origin left over from a smaller view goes back to 0
    // before the cell is tested.
    if (origin > 0 && virtualSize <= visible) origin = 0;
    // Toward the start, the margin is left before the cell but the origin stops at 0: cell 5 with
    // origin 10 and margin 2 gives 3, cell 1 gives 0.
    if (cell < origin) {
        origin = cell;
        if (origin > 0) origin = std::max(origin - margin(), 0);
    } else if (cell >= origin + visible) {
        // Toward the end, cell 30 in a view of 25 with margin 2 gives origin 8: cells 8 to 32
        // show, two of them after the cell. The origin may pass the virtual size, which
        // ScrollToCell then enlarges.
        origin = cell - visible + margin() + 1;
    }
    return origin;
}

// The current field's caret: whether the runtime draws it as text (no
// current field, an edit field without control, an image field, or an edit or
// combo field without a display kind) and its edit mode letter.
struct FieldCaret {
    bool textDrawn = true;
    uint8_t letter = 0;
};
[[gnu::always_inline]] inline FieldCaret CurrentFieldCaret() {
    // The current field's parts read in place: a FieldView copy costs more
    // than the two letters.
    const FieldEntries& f = CurrentPointers().field;
    // No current field: the defaults let the caret be drawn as text, with letter 0.
    if (f.ownB.empty()) return {};
    const uint8_t kind = f.baseC.Byte(fc::controlKind), letter = f.baseC.Byte(fc::editMode);
    return {kind == 0 || kind == 'i' || ((kind == 'e' || kind == 'o') && GetDisplayKind() == 0), letter};
}

struct CellInView {
    int row, column;
    // Borrowed from the caller of ScrollCellIntoView, so it must stay valid until that call
    // returns.
    const uint8_t* text;
    int textLength, widthTenths;
    FieldCaret field;
};

CaretRequest CaretAt(const CellInView& cell, int originRow, int originColumn, int widthTenths, uint8_t letter) {
    // The position is relative to the view, so a request belongs to the origins it was built with
    // and must be changed or rebuilt when they move.
    CaretRequest c;
    c.row = static_cast<int16_t>(cell.row - originRow);
    c.column = static_cast<int16_t>(cell.column - originColumn);
    c.before = static_cast<int16_t>(cell.textLength);
    c.text = cell.text;
    c.widthTenths = static_cast<int16_t>(widthTenths);
    c.caret = letter;
    return c;
}

// One look at the window: the origins that show the cell and the caret there.
struct ViewLook {
    int visibleRows, visibleColumns, originRow, originColumn, caret;
};
[[gnu::always_inline]] inline ViewLook LookAtCell(const ByteView w, const CellInView& cell) {
    ViewLook look;
    look.visibleRows = w.I16(wb::visibleRows);
    look.visibleColumns = w.I16(wb::visibleColumns);
    // Passed as functions so that KeepInView pays for the margin only on a scroll; the local build
    // scrolls without one.
    const auto vMargin = [] { return kLocalBuild ? 0 : VerticalScrollMargin(); };
    const auto hMargin = [] { return kLocalBuild ? 0 : HorizontalScrollMargin(); };
    look.originRow = KeepInView(cell.row, w.I16(wb::originRow), look.visibleRows, w.I16(wb::virtualRows), vMargin);
    look.originColumn =
        KeepInView(cell.column, w.I16(wb::originColumn), look.visibleColumns, w.I16(wb::virtualColumns), hMargin);
    look.caret = 0;
    // A field with a control of its own gets no text caret here: caret stays 0 and the origins are
    // those of the cell alone.
    if (!cell.field.textDrawn) return look;
    // The room in tenths from the cell to the right edge of the view, at most the field's width.
    // With 80 columns visible, origin 0, cell column 70 and width 200, it is 100.
    int room = std::min((look.visibleColumns - (cell.column - look.originColumn)) * 10, cell.widthTenths);
    // Built once: each widening moves only its column and room.
    CaretRequest c = CaretAt(cell, look.originRow, look.originColumn, room, cell.field.letter);
    for (int step = 0; step < 1000; ++step) {
        look.caret = PlaceTextCaret(c);
        // An answer of 0 ends the search, as does a room that already covers the whole field; the
        // test comes before the origin moves, so the origin stays the one the caret was placed
        // with.
        if (look.caret == 0 || room >= cell.widthTenths) break;
        // Each step scrolls one column to the right and so wins ten tenths of room. In the example
        // above, at most ten steps bring the room to 200 and the origin to 10.
        room += 10;
        ++look.originColumn;
        c.column = static_cast<int16_t>(cell.column - look.originColumn);
        c.widthTenths = static_cast<int16_t>(room);
    }
    return look;
}

// The window moves to the look's origins: out of the way of the key loop,
// which seldom scrolls.
[[gnu::noinline, gnu::cold]] int ScrollToCell(const ByteView w, const CellInView& cell, ViewLook look, int oldRow,
                                              int oldColumn) {
    bool replaced = false;
    for (int pass = 0; pass < 3; ++pass) {  // rule 3
        // The first pass uses the caller's look; a later one looks again, since PlacePanelWindow
        // may have changed the number of visible cells.
        if (pass > 0) look = LookAtCell(w, cell);
        if (look.originRow == w.I16(wb::originRow) && look.originColumn == w.I16(wb::originColumn)) break;
        // A window of type 't' keeps its origins: the caret goes back without the scroll mark.
        if (CurrentPointers().window.c.Byte(wc::type) == 't') return look.caret;
        NoteStateChange();
        w.SetI16(wb::originRow, static_cast<int16_t>(look.originRow));
        w.SetI16(wb::originColumn, static_cast<int16_t>(look.originColumn));
        bool grew = false, fitted = false;
        // Keeps origin plus visible cells within the virtual size: origin 8 with 25 visible rows
        // raises a virtual size of 30 to 33. The old size is compared first, because fitted asks
        // whether the axis had no need to scroll before it grew.
        if (look.originRow + look.visibleRows > w.I16(wb::virtualRows)) {
            fitted = fitted || w.I16(wb::virtualRows) <= look.visibleRows;
            w.SetI16(wb::virtualRows, static_cast<int16_t>(look.originRow + look.visibleRows));
            grew = true;
        }
        if (look.originColumn + look.visibleColumns > w.I16(wb::virtualColumns)) {
            fitted = fitted || w.I16(wb::virtualColumns) <= look.visibleColumns;
            w.SetI16(wb::virtualColumns, static_cast<int16_t>(look.originColumn + look.visibleColumns));
            grew = true;
        }
        // Only an axis that fitted before and now has to scroll calls for a new placement, and
        // replaced allows one per call, so placing and looking cannot chase each other.
        if (!(grew && fitted) || replaced || pass == 2) break;
        // Scroll bars may now take room: place the window and look again.
        replaced = true;
        PlacePanelWindow(0);
    }
    // The stored origins may have ended where they began; then nothing is redrawn and the result
    // carries no scroll mark.
    if (w.I16(wb::originRow) == oldRow && w.I16(wb::originColumn) == oldColumn) return look.caret;
    // The window already holds the new origins, so the old ones are passed for the distance of the
    // move.
    ScrollWindowCells(static_cast<int16_t>(oldRow), static_cast<int16_t>(oldColumn));
    int caret = look.caret;
    // The caret is placed again for the stored origins, this time with the full width of the field
    // instead of the room found while looking.
    const FieldCaret field = CurrentFieldCaret();
    if (field.textDrawn)
        caret = PlaceTextCaret(
            CaretAt(cell, w.I16(wb::originRow), w.I16(wb::originColumn), cell.widthTenths, field.letter));
    // The number of positions an origin can take beyond 0, turned into a percentage: origin 3 with
    // 33 rows, 21 of them visible, gives 3 * 100 / 12 = 25. A range of 0 is skipped, which also
    // avoids dividing by it.
    const int vr = w.I16(wb::virtualRows) - w.I16(wb::visibleRows);
    const int vc = w.I16(wb::virtualColumns) - w.I16(wb::visibleColumns);
    if (vr > 0) SetScrollBarPosition(static_cast<int16_t>(w.I16(wb::originRow) * 100 / vr), 'v');
    if (vc > 0) SetScrollBarPosition(static_cast<int16_t>(w.I16(wb::originColumn) * 100 / vc), 'h');
    // 0x100 tells the caller that the window scrolled; the other returns give the caret result
    // alone.
    return caret + 0x100;
}

}  // namespace

int ScrollCellIntoView(int row, int column, const uint8_t* text, int textLength, int widthTenths) {
    const ByteView w = CurrentPointers().window.b;
    // A window record holds all its words, so one test stands for no window
    // and lets the reads below go unchecked.
    if (!w.Holds(0, wb::originRow + 2) || w.I16(wb::visibleRows) <= 0 || w.I16(wb::visibleColumns) <= 0 ||
        CurrentPointers().NoFieldInView)
        return 0;
    // Read before the look: they serve both to detect a move and as the starting point handed to
    // ScrollWindowCells.
    const int oldRow = w.I16(wb::originRow), oldColumn = w.I16(wb::originColumn);
    // Nothing in the looks selects another field.
    const CellInView cell{row, column, text, textLength, widthTenths, CurrentFieldCaret()};
    const ViewLook look = LookAtCell(w, cell);
    // Most keys: the cell is in view and nothing moved while the caret was placed.
    if (look.originRow == oldRow && look.originColumn == oldColumn && w.I16(wb::originRow) == oldRow &&
        w.I16(wb::originColumn) == oldColumn)
        return look.caret;
    return ScrollToCell(w, cell, look, oldRow, oldColumn);
}

int WaitForInputEvent() {
    constexpr int kMenuEvent = -6, kHelpCommand = 999;
    for (;;) {
        const int event = WaitForEvent();
        // Only the help command from a menu is handled here. If ShowHelp answers other than 0 the
        // wait goes on and the caller does not see the event; on 0 the caller gets it.
        if (event != kMenuEvent || CurrentPointers().CommandId != kHelpCommand) return event;
        NoteStateChange();  // the help is a converse of its own
        if (ShowHelp(1, ByteView()) == 0) return event;
    }
}

namespace {

// The cell is inside the rectangle of (row, column, width and height in tenths).
bool Holds(int top, int left, int widthTenths, int heightTenths, int row, int column) {
    // The far edges are outside, and a cell counts if its start lies inside: left 10 with width 25
    // holds columns 10, 11 and 12, since 20 < 25 but 30 is not.
    return row >= top && column >= left && (row - top) * 10 < heightTenths && (column - left) * 10 < widthTenths;
}

}  // namespace

int FindGroupAtCell(int row, int column, int filter) {
    int found = 0;
    size_t at = 0;
    // An explicit iterator, because the offset of the match is needed after the loop to select the
    // group.
    for (SectionElements::Iterator it = SectionElements(CurrentPointers().groupSection).begin(),
                                    end = SectionElements(CurrentPointers().groupSection).end();
         !(it == end); ++it) {
        const ElementRecord g = *it;
        const ByteView b = g.PartB(), c = g.PartC();
        const int id = b.I16(gb::id);
        const bool none = c.Byte(gc::kind) == 'n';
        // Filter 1 passes over groups of kind 'n', filter 2 considers no others, and other values
        // take both.
        if (id == kEditorMarkGroupId || (filter == 1 && none) || (filter == 2 && !none)) continue;
        int top = b.I16(gb::row), left = b.I16(gb::column), width = b.I16(gb::width), height = b.I16(gb::height);
        // A frame lies one cell outside the group on each side: row 5 with height 30 covers rows 5
        // to 7, and with the frame 4 to 8. A group less than one row high is widened too, so that
        // it can be hit.
        if (c.Byte(gc::frame) != 0 || height < 10) {
            --top;
            --left;
            width += 20;
            height += 20;
        }
        if (Holds(top, left, width, height, row, column)) {
            // No stop at the first match: where groups overlap, the last one in the section wins.
            found = id;
            at = it.Offset();
        }
    }
    CurrentPointerTable& pointers = CurrentPointers();
    // Without a match the current group stays as it was.
    if (found) SelectElementParts(pointers.group, SectionElementAt(pointers.groupSection, at).Bytes());
    return found;
}

int FindRepeatGroupAtCell(int row, int column) {
    for (ElementRecord g : SectionElements(CurrentPointers().repeatGroupSection)) {
        const ByteView b = g.PartB();
        int top = b.I16(rb::row), left = b.I16(rb::column), width = b.I16(rb::width), height = b.I16(rb::height);
        if (g.PartC().Byte(0) != 0) {
            --top;
            --left;
            width += 20;
            height += 20;
        }
        // Unlike FindGroupAtCell, this search ends at the first match, and selects it before
        // returning its id.
        if (Holds(top, left, width, height, row, column)) {
            SelectElementParts(CurrentPointers().repeatGroup, g.Bytes());
            return b.I16(rb::id);
        }
    }
    return 0;
}

namespace {

struct RepeatGroupLayout {
    int rowCount = 0, visibleRows = 0, columnCount = 1, memberCount = 0;
    bool fileRows = false;
    // A view of the record itself, not a copy: LayOut stores the row count and occurrence length
    // through it.
    ByteView b;
};

RepeatGroupLayout RepeatGroupOf(int id) {
    for (ElementRecord g : SectionElements(CurrentPointers().repeatGroupSection)) {
        if (g.PartB().I16(rb::id) != id) continue;
        RepeatGroupLayout l;
        l.b = g.PartB();
        l.rowCount = l.b.I16(rb::rowCount);
        l.visibleRows = l.b.I16(rb::visibleRows);
        l.columnCount = std::max<int>(l.b.I16(rb::columnCount), 1);
        l.memberCount = l.b.I16(rb::memberCount);
        const size_t idBytes = ClampSize(g.Word(4));
        // The word after the leading bytes of part D, whose number is in Word(4), marks such rows
        // by -1; Holds keeps a part too short for that word from counting.
        l.fileRows = g.PartD().I16(idBytes) == -1 && g.PartD().Holds(idBytes, 2);
        return l;
    }
    // An unknown id gives an empty layout with one column and no rows, which adds no room after
    // the visible fields.
    return {};
}

uint8_t GroupKind(int id) {
    for (ElementRecord g : SectionElements(CurrentPointers().groupSection))
        if (g.PartB().I16(gb::id) == id) return g.PartC().Byte(gc::kind);
    return 0;
}

// The walk of AssignDataOffsets (data) and AssignAreaIndexes (!data); with
// write false it only measures (rule 2). Returns the final position or -1.
long LayOut(int start, bool data, bool write) {
    // The walk selects one field after another as the current one, so the caller's field is kept
    // here and put back at the end.
    const FieldEntries kept = CurrentPointers().field;
    const uint8_t ownBit = data ? kLayoutOwnDataOffset : kLayoutOwnAreaIndex;
    const size_t word = data ? fb::dataOffset : fb::areaIndex;
    std::vector<int> groupsDone, repeatsDone;
    // True if the id was met before. A group is laid out whole at its first field, and its later
    // fields are then passed over.
    auto done = [](std::vector<int>& list, int id) {
        if (std::find(list.begin(), list.end(), id) != list.end()) return true;
        if (list.size() < 100) list.push_back(id);
        return false;
    };
    long running = start;
    bool overflow = false;
    // Values above the 16-bit range are noted also while measuring, so the callers can refuse the
    // layout before anything is stored.
    auto put = [&](const FieldView& f, long value) {
        if (value > INT16_MAX) overflow = true;
        if (write) f.SetNumber(word, static_cast<int16_t>(value));
    };
    // Fields of section 3 from an offset on, selected one after the other.
    auto fieldsFrom = [&](size_t from, auto&& each) {
        // A selection answers the length of the element, which leads to the next one, or 0 at the
        // end.
        for (size_t at = from, step; (step = SelectFieldAtOffset(at)) != 0; at += step) each(CurrentField());
    };
    // In the data walk a field takes its data length, in the index walk one place. Fields without
    // data are left out of the first but counted in the second.
    auto size = [&](const FieldView& f) { return data ? std::max<int>(f.Number(fb::dataLength), 0) : 1; };
    auto counts = [&](const FieldView& f) { return !data || f.Number(fb::dataLength) > 0; };

    for (size_t at = 0, step; (step = SelectFieldAtOffset(at)) != 0; at += step) {
        const FieldView f = CurrentField();
        if (!counts(f)) continue;
        // Where the walk stood before this field, for the comparison at the end of the step.
        const long remembered = running;
        const int group = f.Number(fb::groupId), repeat = f.Number(fb::repeatGroupId);
        const bool scrollBar = IsScrollBarKind(f.Letter(fc::controlKind));
        const bool alone = (f.Letter(fc::layoutFlags) & kLayoutOnItsOwn) != 0;
        if (repeat != 0 && !alone) {
            if (done(repeatsDone, repeat)) continue;
            RepeatGroupLayout g = RepeatGroupOf(repeat);
            // A first field with a position of its own moves the start of the whole repeat group
            // there.
            if (f.Letter(fc::layoutFlags) & ownBit) running = f.Number(word);
            if (data && write) g.b.SetI16(rb::occurrenceDataLength, 0);
            // With the row count equal to the visible rows, the later sum adds no room for further
            // rows.
            if (data && g.fileRows && write) g.b.SetI16(rb::rowCount, static_cast<int16_t>(g.visibleRows));
            long occurrenceLength = 0;
            fieldsFrom(at, [&](const FieldView& m) {
                if (m.Number(fb::repeatGroupId) != repeat || !counts(m)) return;
                // Occurrences are the repeated copies of the members. They take up room like
                // members, but only members count toward the length of one occurrence.
                const bool member = !m.IsOccurrence();
                // Scroll bars take no area index of their own: a member gets 0 and the position
                // does not advance.
                if (!data && IsScrollBarKind(m.Letter(fc::controlKind))) {
                    if (member) put(m, 0);
                    return;
                }
                // Without a display such a field is passed over and keeps its index.
                if (!data && kLocalBuild && member && (m.Letter(fc::layoutFlags) & kLayoutOwnAreaIndex)) return;
                if (member) put(m, running);
                else if (data) put(m, running);
                running += size(m);
                if (member) occurrenceLength += size(m);
            });
            // Read again, since the row count may have been changed above and g holds the old
            // number.
            g = RepeatGroupOf(repeat);
            const long rows = std::max(g.rowCount - g.visibleRows, 0);
            if (data && write) g.b.SetI16(rb::occurrenceDataLength, static_cast<int16_t>(occurrenceLength));
            // The visible rows were counted through their fields, so only the rest is added: 10
            // rows with 4 visible, one column and 20 bytes per occurrence add 6 * 20 = 120.
            running += rows * g.columnCount * (data ? occurrenceLength : g.memberCount);
        } else if (group != 0 && !alone) {
            if (done(groupsDone, group)) continue;
            if (f.Letter(fc::layoutFlags) & ownBit) running = f.Number(word);
            const uint8_t kind = GroupKind(group);
            // In these kinds the members share one piece of data: each gets the same offset, and
            // the room of the first is added once after the loop. Area indexes stay separate.
            const bool shared = data && (kind == 'a' || kind == 's');
            const long first = size(f);
            fieldsFrom(at, [&](const FieldView& m) {
                // Members that also belong to a repeat group, or that stand on their own, are left
                // to their own step of the outer loop.
                if (m.Number(fb::groupId) != group || !counts(m) || m.Number(fb::repeatGroupId) != 0) return;
                if (m.Letter(fc::layoutFlags) & kLayoutOnItsOwn) return;
                put(m, running);
                if (!shared) running += size(m);
            });
            if (shared) running += first;
        } else if (!data && scrollBar && alone) {
            put(f, 0);
        } else if (f.Letter(fc::layoutFlags) & ownBit) {
            // The field keeps its stored position, so nothing is put; the walk goes on behind it.
            running = f.Number(word) + size(f);
        } else {
            put(f, running);
            running += size(f);
        }
        // A position of its own may lie further back, but may not pull later fields over earlier
        // ones: at 50, a field of length 4 at offset 10 ends at 14, and the walk stays at 50.
        running = std::max(running, remembered);
    }
    CurrentPointers().field = kept;
    // The end is tested as well as each position, because the last field can start within the
    // range and end beyond it.
    if (overflow || running > INT16_MAX) return -1;
    return running;
}

}  // namespace

int AssignDataOffsets(int start) {
    // The measuring walk comes first, so a layout that does not fit answers -1 with no field
    // changed.
    if (!CurrentPanelObject() || LayOut(start, true, false) < 0) return -1;
    const long end = LayOut(start, true, true);
    // The property holds the length from start on, not the end position.
    CurrentPointers().properties.b.SetI16(2 * 6, static_cast<int16_t>(end - start));
    return 0;
}

int AssignAreaIndexes(int start) {
    if (!CurrentPanelObject() || LayOut(start, false, false) < 0) return -1;
    const long end = LayOut(start, false, true);
    // The same for the area indexes, kept in word 5: the number of places used from start on, rows
    // out of view included.
    CurrentPointers().properties.b.SetI16(2 * 5, static_cast<int16_t>(end - start));
    return 0;
}

}  // namespace kiv
