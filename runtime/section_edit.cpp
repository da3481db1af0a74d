/*
 * Edits single element records inside a section of the current panel's object. Each change goes
 * through ResizePanelSection, which opens or closes a gap, and the new bytes are then copied in.
 * PutOrderedElement builds on this to keep elements sorted by row and column, while the walkers
 * rely on each record's total length to reach the next one. A resize can move the object, so a
 * section view taken before it must not be used afterwards.
 */
#include "runtime/section_edit.h"

#include "runtime/field_define.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"

namespace kiv {

ByteView CurrentSection(int n) {
    uint8_t* object = CurrentPanelObject();
    if (!object) return ByteView();
    return DefinitionSection(PanelObjectView(object).Definition(), n);
}

bool ReplaceSectionElement(int section, size_t offset, size_t oldLength, const std::vector<uint8_t>& element) {
    const ByteView s = CurrentSection(section);
    // The second test subtracts instead of adding, so a huge oldLength cannot wrap around and
    // pass.
    if (offset > s.size() || oldLength > s.size() - offset || element.size() > kMaxObjectLength) return false;
    const long delta = static_cast<long>(element.size()) - static_cast<long>(oldLength);
    // Growth opens the gap behind the old element, shrinking cuts the surplus behind the new
    // length. Replacing 20 bytes at 40 by 26 inserts 6 at 60; replacing them by 14 cuts 6 at 54.
    if (delta > 0 && !ResizePanelSection(section, offset + oldLength, static_cast<int>(delta))) return false;
    if (delta < 0 && !ResizePanelSection(section, offset + element.size(), static_cast<int>(delta))) return false;
    // The section is fetched again because the resize may have moved it.
    CurrentSection(section).CopyIn(offset, element.data(), element.size());
    return true;
}

bool CutSectionElement(int section, size_t offset) {
    const ElementRecord e = SectionElementAt(CurrentSection(section), offset);
    if (e.Bytes().empty()) return false;
    return ResizePanelSection(section, offset, -static_cast<int>(e.TotalLength()));
}

std::vector<uint8_t> NewElement(const std::vector<int16_t>& table) {
    // The total counts its own 2 bytes, the table and parts B to D. Table {8, 6, 2, 4} gives 2 + 8
    // + 6 + 2 + 4 = 22.
    size_t size = 2 + 2 * table.size();
    for (size_t k = 1; k < 4 && k < table.size(); ++k) size += ClampSize(table[k]);
    std::vector<uint8_t> e(size, 0);
    StoreU16(e.data(), static_cast<uint16_t>(size));
    for (size_t k = 0; k < table.size(); ++k) StoreI16(&e[2 + 2 * k], table[k]);
    return e;
}

size_t OrderedPlace(ByteView section, int row, int column) {
    for (SectionElements::Iterator it = SectionElements(section).begin(), end = SectionElements(section).end();
         !(it == end); ++it) {
        const ByteView b = (*it).PartB();
        const int r = b.I16(2), c = b.I16(4);
        // The comparison is strict, so an element with an equal position goes behind those already
        // there.
        if (r > row || (r == row && c > column)) return it.Offset();
    }
    return section.size();
}

bool PutOrderedElement(int section, bool found, size_t oldOffset, const std::vector<uint8_t>& element, size_t* at) {
    const ElementRecord e(ByteView(const_cast<uint8_t*>(element.data()), element.size()));
    const int row = e.PartB().I16(2), column = e.PartB().I16(4);
    const ByteView s = CurrentSection(section);
    if (!found) {
        const size_t place = OrderedPlace(s, row, column);
        *at = place;
        return ReplaceSectionElement(section, place, 0, element);
    }
    const ElementRecord old = SectionElementAt(s, oldOffset);
    const size_t oldLength = old.TotalLength();
    // Without a change of position the old offset is kept, so elements sharing a position do not
    // swap order.
    const bool moved = old.PartB().I16(2) != row || old.PartB().I16(4) != column;
    const size_t place = moved ? OrderedPlace(s, row, column) : oldOffset;
    // An element whose place is next to its own stays where it is.
    if (place == oldOffset || place == oldOffset + oldLength) {
        *at = oldOffset;
        return ReplaceSectionElement(section, oldOffset, oldLength, element);
    }
    // The copy goes in first, so that a refusal leaves the old one.
    if (!ReplaceSectionElement(section, place, 0, element)) return false;
    // A copy inserted before the old element pushes that one back by the copy's size. If it went
    // in behind, the cut moves the copy forward instead: an old element of 20 bytes at 40 and a
    // place of 100 leave the new one at 80.
    CutSectionElement(section, place < oldOffset ? oldOffset + element.size() : oldOffset);
    *at = place < oldOffset ? place : place - oldLength;
    return true;
}

ElementRecord NextSectionElement(ByteView section, size_t* position) {
    size_t at = 0;
    // Walks from the start to the first boundary not below *position, so an offset left inside a
    // record moves on to the next record.
    for (SectionElements::Iterator it = SectionElements(section).begin(), end = SectionElements(section).end();
         !(it == end) && it.Offset() < *position; ++it)
        at = it.Offset() + (*it).TotalLength();
    const ElementRecord e = SectionElementAt(section, at);
    *position = e.Bytes().empty() ? section.size() : at + e.TotalLength();
    return e;
}

bool ElementSectionIsSound(ByteView section, size_t minTable) {
    size_t end = 0;
    for (SectionElements::Iterator it = SectionElements(section).begin(), stop = SectionElements(section).end();
         !(it == stop); ++it) {
        const ElementRecord e = *it;
        const size_t table = ClampSize(e.Word(0));
        if (table < minTable || e.Table().size() < table) return false;
        if (2 + table + ClampSize(e.Word(1)) + ClampSize(e.Word(2)) > e.TotalLength()) return false;
        end = it.Offset() + e.TotalLength();
    }
    // The walk must end exactly at the section's size, so leftover bytes that form no record fail.
    // An empty section passes.
    return end == section.size();
}

}  // namespace kiv
