/*
 * Stores, reads, deletes, enumerates and draws the static items of the current panel, kept as
 * element records sorted by row and column in one section of the panel object. A request finds its
 * item by id or position, and the section edits then change the bytes. Drawing and erasing take no
 * item: they work on the staticItem parts in CurrentPointers, so an item must be selected first,
 * and selected again once an edit may have moved the object. Screen work is done only when the
 * window is marked as drawn.
 */
#include "runtime/static_items.h"

#include <algorithm>
#include <vector>

#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/section_edit.h"
#include "runtime/view_geometry.h"
#include "runtime/font_colour_tables.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

// Section offset where NextStaticItem continues; one value for the whole process, not one per
// panel.
size_t enumerationOffset = 0;
// Set after the first lookup, so the configuration key is read once only.
bool rgbRead = false;

ByteView Section() { return CurrentSection(kStaticSection); }

bool WindowIsDrawn() { return CurrentPointers().window.c.Byte(wc::paint2) == 2; }

struct Match {
    bool found = false;
    size_t offset = 0;  // of the match, else of the ordered place
};

// Rule 1: id anywhere, or position; without a match the ordered place.
Match FindStaticMatch(ByteView blockB) {
    const int id = blockB.I16(sb::id), row = blockB.I16(sb::row), column = blockB.I16(sb::column);
    const ByteView s = Section();
    for (SectionElements::Iterator it = SectionElements(s).begin(), end = SectionElements(s).end(); !(it == end);
         ++it) {
        const ByteView b = (*it).PartB();
        // A nonzero id decides alone, even if the position differs; with id 0 only row and column
        // count.
        if (id != 0 ? b.I16(sb::id) == id : (b.I16(sb::row) == row && b.I16(sb::column) == column))
            return {true, it.Offset()};
    }
    return {false, OrderedPlace(s, row, column)};
}

// The high bit is the erasing mark, so it is masked off before the kind is compared.
bool IsLineKind(uint8_t kind) { return (kind & 0x7F) == 'l'; }

void CopyText(ByteView dst, ByteView src, size_t n, bool raw, bool toAnsi) {
    // Clipping to both views lets callers pass a wanted length without checking either buffer.
    n = std::min({n, dst.size(), src.size()});
    if (n == 0) return;
    if (raw) dst.CopyIn(0, src.data(), n);
    else if (toAnsi) ConvertOemToAnsi(static_cast<int>(n), src.data(), dst.data());
    else ConvertAnsiToOem(static_cast<int>(n), src.data(), dst.data());
}

// Text length without trailing blanks and zeros.
size_t TrimmedLength(ByteView text) {
    size_t n = text.size();
    while (n > 0 && (text.Byte(n - 1) == ' ' || text.Byte(n - 1) == 0)) --n;
    return n;
}

}  // namespace

void SelectStaticItem(ByteView element) { SelectElementParts(CurrentPointers().staticItem, element); }

// Returns the length to add to offset for the next item. 0 means the end, and the earlier
// selection then stays.
size_t SelectNextStaticItem(size_t offset) {
    const ElementRecord e = SectionElementAt(Section(), offset);
    if (e.Bytes().empty()) return 0;
    SelectStaticItem(e.Bytes());
    return e.TotalLength();
}

// Builds the complete new record in a local buffer first, then puts it into the section in one
// step, so a refused growth leaves the stored item as it was.
int16_t SetStaticItem(uint8_t* block) {
    if (!CurrentPanelObject() || Section().data() == nullptr) return RC_NOT_DONE;
    const CompositeBlock in(block, kPartDSizeWord);
    if (in.PartB().empty()) return RC_NOT_DONE;
    const Match match = FindStaticMatch(in.PartB());
    const int row = in.PartB().I16(sb::row), column = in.PartB().I16(sb::column);

    std::vector<uint8_t> element;
    int16_t oldWidth = 0, oldHeight = 0;
    if (match.found) {
        // Rule 3: parts grow to the block's sizes within the format, never shrink.
        const ElementRecord old = SectionElementAt(Section(), match.offset);
        oldWidth = old.PartB().I16(sb::width);
        oldHeight = old.PartB().I16(sb::height);
        // Each part takes the larger of the stored and the given size, with parts B and C of the
        // block capped at the format's sizes. A stored part D of 10 bytes stays 10 for a text of
        // 5, and becomes 14 for one of 13 because part D is kept even.
        const size_t a = std::max<size_t>(old.Table().size(), 2);
        const size_t b = std::max(old.PartB().size(), std::min(in.PartB().size(), kStaticPartBSize));
        const size_t c = std::max(old.PartC().size(), std::min(in.PartC().size(), kStaticPartCSize));
        const size_t d = std::max(old.PartD().size(), EvenSize(in.PartD().size()));
        std::vector<int16_t> table(a / 2, 0);
        // The old words are copied first so that those behind the part sizes survive; the sizes
        // are then overwritten as far as the table reaches.
        for (size_t k = 0; k < table.size(); ++k) table[k] = old.Word(static_cast<int>(k));
        table[0] = static_cast<int16_t>(a);
        if (table.size() > 1) table[1] = static_cast<int16_t>(b);
        if (table.size() > 2) table[2] = static_cast<int16_t>(c);
        if (table.size() > 3) table[3] = static_cast<int16_t>(d);
        element = NewElement(table);
        const ElementRecord e(ByteView(element.data(), element.size()));
        // Old contents go in before the block's, so bytes that a shorter block does not supply
        // keep their stored values.
        CopyPart(e.PartB(), old.PartB());
        CopyPart(e.PartC(), old.PartC());
    } else {
        element = NewElement({static_cast<int16_t>(kStaticTableSize), static_cast<int16_t>(kStaticPartBSize),
                              static_cast<int16_t>(kStaticPartCSize),
                              static_cast<int16_t>(EvenSize(in.PartD().size())), 0});
    }
    const ElementRecord e(ByteView(element.data(), element.size()));
    // Starts behind the part sizes, which must keep describing the record just built, and stops at
    // the shorter table.
    for (int k = kStaticTextLengthWord; in.HasWord(k) && e.HasWord(k); ++k) e.SetWord(k, in.Word(k));
    CopyPart(e.PartB(), in.PartB());
    CopyPart(e.PartC(), in.PartC());
    // An erasing mark in the caller's byte would keep the item from ever being drawn.
    e.PartC().SetByte(sc::kind, e.PartC().Byte(sc::kind) & 0x7F);
    e.PartD().Fill(0);
    // Line items keep their part D bytes unchanged; other text is stored as ANSI and turned back
    // to OEM by GetStaticItem.
    CopyText(e.PartD(), in.PartD(), in.PartD().size(), IsLineKind(e.PartC().Byte(sc::kind)), true);
    if constexpr (!kLocalBuild) {
        // Width 0 asks for the width to be measured from the trimmed text in the item's font.
        if (e.PartB().I16(sb::width) == 0 && !IsLineKind(e.PartC().Byte(sc::kind)))
            e.PartB().SetI16(sb::width,
                             MeasureStaticTextWidth(e.PartD().data(), static_cast<int>(TrimmedLength(e.PartD())),
                                                    e.PartB().I16(sb::font)));
    }

    // Rule 1: an item found by id at another place moves to its ordered place.
    if (match.found && WindowIsDrawn()) {
        // Erasing uses the row and column in the stored record, so it has to happen before the
        // record is moved or overwritten.
        const ElementRecord old = SectionElementAt(Section(), match.offset);
        if (old.PartB().I16(sb::row) != row || old.PartB().I16(sb::column) != column) {
            SelectStaticItem(old.Bytes());
            EraseStaticItem();
        }
    }
    size_t at = 0;
    if (!PutOrderedElement(kStaticSection, match.found, match.offset, element, &at)) return RC_NO_MEMORY;

    ClearCurrentField();
    // The edit may have moved the object, so the item is selected from a fresh section view at its
    // new offset.
    SelectStaticItem(SectionElementAt(Section(), at).Bytes());
    if (WindowIsDrawn()) {
        if (!match.found) {
            DrawStaticItem();
        } else {
            // The larger of the old and new rectangles goes first.
            ByteView b = CurrentPointers().staticItem.b;
            const int16_t width = b.I16(sb::width), height = b.I16(sb::height);
            // The stored record is enlarged for the erase only and then restored. Going from width
            // 100 to 60 erases 100, so no end of the old text stays on the screen.
            b.SetI16(sb::width, std::max(width, oldWidth));
            b.SetI16(sb::height, std::max(height, oldHeight));
            EraseStaticItem();
            b.SetI16(sb::width, width);
            b.SetI16(sb::height, height);
            const int kind = GetDisplayKind();
            if (kind == 0 || kind == 3) InvalidateStaticItem();
        }
    }
    // The hook gets 0 for a changed item, 1 for a new one and 100 from DeleteStaticItem.
    OnStaticItemChanged(match.found ? 0 : 1);
    return RC_OK;
}

int16_t GetStaticItem(uint8_t* block) {
    const ElementParts kept = CurrentPointers().staticItem;
    const CompositeBlock out(block, kPartDSizeWord);
    const Match match = FindStaticMatch(out.PartB());
    if (!match.found) return RC_NOT_DONE;
    const ElementRecord e = SectionElementAt(Section(), match.offset);
    CopyPart(out.PartB(), e.PartB());
    CopyPart(out.PartC(), e.PartC());
    const bool raw = IsLineKind(e.PartC().Byte(sc::kind));
    const int16_t wanted = out.Word(kStaticTextLengthWord);
    // Rule 4: whichever count asks, part D bounds the copy.
    if (out.PartD().empty() || wanted != 0) {
        // A nonzero count is limited to the stored text length: asking for 20 of a 12-character
        // text copies 12.
        const size_t n = std::min(ClampSize(wanted), ClampSize(e.Word(kStaticTextLengthWord)));
        CopyText(out.PartD(), e.PartD(), n, raw, false);
    } else {
        CopyText(out.PartD(), e.PartD(), e.PartD().size(), raw, false);
        // The size word is changed only if the whole stored part D fitted, so it never claims more
        // room than the caller gave.
        if (e.PartD().size() <= out.PartD().size()) out.SetWord(kPartDSizeWord, static_cast<int16_t>(e.PartD().size()));
        out.SetWord(kStaticTextLengthWord, e.Word(kStaticTextLengthWord));
    }
    CurrentPointers().staticItem = kept;
    return RC_OK;
}

int16_t DeleteStaticItem(uint8_t* block) {
    const CompositeBlock in(block, kPartDSizeWord);
    const Match match = FindStaticMatch(in.PartB());
    if (!match.found) return RC_NOT_DONE;
    // The hook and the erase both come before the cut, while the record still exists.
    OnStaticItemChanged(100);
    if (WindowIsDrawn()) {
        SelectStaticItem(SectionElementAt(Section(), match.offset).Bytes());
        EraseStaticItem();
    }
    // The selected parts point into the record about to be cut, so they are cleared.
    CurrentPointers().staticItem = {};
    return CutSectionElement(kStaticSection, match.offset) ? RC_OK : RC_NOT_DONE;
}

void ResetStaticEnumeration() { enumerationOffset = 0; }

int16_t NextStaticItem(uint8_t* block) {
    if (!block) return RC_NOT_DONE;
    // A result word of -1 on entry restarts the enumeration. After the last item the offset stays
    // at the section's end and calls return RC_NOT_DONE until such a restart or a reset.
    if (LoadI16(block) == -1) enumerationOffset = 0;
    const ElementRecord e = NextSectionElement(Section(), &enumerationOffset);
    if (e.Bytes().empty()) return RC_NOT_DONE;
    const CompositeBlock out(block, kPartDSizeWord);
    // Id, row and column: the item is found again whatever its id.
    for (size_t w = 0; w < 3; ++w) out.PartB().SetI16(2 * w, e.PartB().I16(2 * w));
    return GetStaticItem(block);
}

void DrawStaticItem() {
    const ElementParts item = CurrentPointers().staticItem;
    const uint8_t kind = item.c.Byte(sc::kind);
    // A draw that runs during EraseStaticItem sees the mark and leaves the item out, so only its
    // background appears.
    if (item.b.empty() || (kind & kStaticErasing)) return;
    // Loads the option if this is its first use, since a later load would overwrite the raised
    // value. The increment lasts for this draw only and is undone at the end.
    GetRgbOption();
    ++CurrentPointers().RgbOption;
    const uint8_t colour = ResolveColourIndex(item.c.Byte(sc::colour));
    SelectFontById(item.b.I16(sb::font));
    // A shorter part C may lack the alignment and line style bytes, so these are used only when
    // the part has its full size.
    const bool fullC = item.c.size() >= kStaticPartCSize;
    const uint8_t align = fullC ? item.c.Byte(sc::align) : 0;
    CurrentPointers().DrawKind = static_cast<int16_t>(align == 'r' || align == 'c' ? align : 0);
    // Without a display the text is drawn from a copy of at most 512 bytes.
    std::vector<uint8_t> text(item.d.data(), item.d.data() + item.d.size());
    if (kLocalBuild && text.size() > 512) text.resize(512);
    const ByteView t(text.data(), text.size());
    // Lines carry no text and pass -1; other kinds pass the length without trailing blanks and
    // zeros.
    const int length = kind == 'l' ? -1 : static_cast<int>(TrimmedLength(t));
    int style = 0;
    if (kind == 'a') style = 'a';
    else if (kind == 'm') style = 0x80;
    else if (kind == 'l' && fullC) style = item.c.Byte(sc::lineStyle) & 1;
    // Item positions are relative to the panel, so the panel's own row and column are added.
    DrawBoxCharacters(PanelWord(2) + item.b.I16(sb::row), PanelWord(3) + item.b.I16(sb::column),
                      item.b.I16(sb::width), item.b.I16(sb::height), text.data(), colour, length, style);
    CurrentPointers().DrawKind = 0;
    --CurrentPointers().RgbOption;
}

void EraseStaticItem() {
    ByteView c = CurrentPointers().staticItem.c;
    // The mark must be set before the area is invalidated and removed afterwards, or the item
    // would stay hidden from later draws.
    c.SetByte(sc::kind, c.Byte(sc::kind) | kStaticErasing);
    InvalidateStaticItem();
    c.SetByte(sc::kind, c.Byte(sc::kind) & 0x7F);
}

void InvalidateStaticItem() {
    const ByteView b = CurrentPointers().staticItem.b;
    if (b.empty()) return;
    const ByteView w = CurrentPointers().window.b;
    // At least 1, because the default height below divides by the cell height.
    const int cellWidth = std::max<int>(w.I16(wb::cellWidth), 1), cellHeight = std::max<int>(w.I16(wb::cellHeight), 1);
    const uint8_t kind = CurrentPointers().staticItem.c.Byte(sc::kind) & 0x7F;
    const int panelRow = PanelWord(2), panelColumn = PanelWord(3);
    int top = (panelRow + b.I16(sb::row)) * cellHeight;
    // A line's area starts one unit higher than its row.
    if (kind == 'l') top -= 1;
    const int left = (panelColumn + b.I16(sb::column)) * cellWidth;
    // Width and height are stored in tenths of a cell: width 60 with cells 8 wide gives 48.
    const int width = b.I16(sb::width) * cellWidth / 10;
    int height = b.I16(sb::height) * cellHeight / 10;
    // Height 0 means a default, rounded down to whole cells before the division by 10. With cells
    // 18 high, kind 'a' gives 240 / 18 = 13, then 13 * 18 / 10 = 23.
    if (b.I16(sb::height) == 0) height = ((kind == 'a' ? 240 : 160) / cellHeight) * cellHeight / 10;
    InvalidatePanelArea(top, left, width, height);
}

int GetRgbOption() {
    if (!rgbRead) {
        const char* v = LookupConfigKey("?RGB");
        // Only the first character counts, and it must be a digit; a missing key or any other
        // character gives -1.
        CurrentPointers().RgbOption = static_cast<int16_t>(v && *v >= '0' && *v <= '9' ? *v - '0' : -1);
        rgbRead = true;
    }
    return CurrentPointers().RgbOption;
}

int OnStaticItemChanged(int) { return 0; }

}  // namespace kiv
