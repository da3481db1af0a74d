/*
 * Keeps the repeat groups of the current panel: tables in which a few member fields repeat over
 * rows and columns. A group is one element of the panel object's repeat-group section, and its
 * part D begins with the member ids. SetRepeatGroup stores the element and BuildOccurrences adds a
 * field for each further visible occurrence; the scrolling functions move no fields, they change
 * the first occurrence or text offset and show the values again. Work goes through the current
 * group in CurrentPointers, whose views point into the panel object, so code selects the group
 * again by its id after calls that may move or resize the object.
 */
#include "runtime/repeat_group.h"

#include <algorithm>
#include <cstring>

#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/results.h"
#include "runtime/section_edit.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

// Without a display part C holds only the frame and tabbing letters.
constexpr size_t kPartCSize = kLocalBuild ? 2 : 4;
constexpr size_t kWindowCellWidth = 32;  // window part B words 16 and 17
constexpr size_t kWindowCellHeight = 34;
// The ConverseBlock's numeric words 16 and 18, as byte offsets.
constexpr size_t kConverseFirst = 2 * 16;
constexpr size_t kConverseText = 2 * 18;
// BuildOccurrences adds to this word for the rows that get no fields of their own.
constexpr size_t kAreaCountWord = 5;  // properties part B

// Taken anew at each call, because replacing or cutting an element can move or resize the section.
ByteView Section() { return CurrentSection(kRepeatGroupSection); }
bool WindowIsDrawn() { return CurrentPointers().window.c.Byte(wc::paint2) == 2; }

// Offset 0 is a real place, the first element of the section, so the flag alone tells whether the
// search succeeded.
struct Found {
    bool found = false;
    size_t offset = 0;
};

Found FindRepeatGroup(int id) {
    const ByteView s = Section();
    for (SectionElements::Iterator it = SectionElements(s).begin(), end = SectionElements(s).end(); !(it == end);
         ++it)
        if ((*it).PartB().I16(rb::id) == id) return {true, it.Offset()};
    return {};
}

// Bytes of part D taken by member ids, limited to what part D holds and rounded down to whole
// words: a stored 7 with a part D of 10 bytes gives 6. An element without the word has no member
// ids.
size_t MemberBytes(const ElementRecord& g) {
    const size_t d = g.PartD().size();
    return g.HasWord(kRepeatMemberBytesWord) ? std::min(ClampSize(g.Word(kRepeatMemberBytesWord)), d) & ~size_t{1}
                                             : 0;
}

// The marker word stands directly behind the member ids, at offset 6 for three members. Without
// it, that place holds the table of initial texts.
bool HoldsFileRows(const ElementRecord& g) {
    const size_t at = MemberBytes(g);
    return g.PartD().Holds(at, 2) && g.PartD().I16(at) == kFileRowsMarker;
}

// Positions and lengths are computed in long and stored as 16-bit words; an overflow stops at the
// limit instead of wrapping to the other sign.
int Clamp16(long v) { return static_cast<int>(std::clamp<long>(v, -32768, 32767)); }

// A whole panel object kept before a change that adds fields: a refusal puts
// it back byte for byte (rule 2).
class ObjectSnapshot {
public:
    ObjectSnapshot() : object_(CurrentPanelObject()) {
        const ByteView v = StoreObjectView(object_);
        bytes_.assign(v.data(), v.data() + v.size());
    }
    ObjectSnapshot(const ObjectSnapshot&) = delete;
    ObjectSnapshot& operator=(const ObjectSnapshot&) = delete;
    // Brings the object back to its saved size first, because the copy writes the full saved
    // length. The selections are then made anew, since their views belong to the layout just
    // overwritten. Afterwards there is no current field and no current group.
    void Restore() {
        const size_t now = StoreObjectView(object_).size();
        if (now > bytes_.size()) ShrinkObject(object_, static_cast<uint16_t>(now - bytes_.size()));
        else if (now < bytes_.size()) GrowObject(object_, static_cast<uint16_t>(bytes_.size() - now));
        StoreObjectView(object_).CopyIn(0, bytes_.data(), bytes_.size());
        SelectPanel(object_);
        SelectRuntimeArea(object_);
        ClearCurrentField();
        CurrentPointers().repeatGroup = {};
    }

private:
    uint8_t* object_;
    std::vector<uint8_t> bytes_;
};

// The requested position: the ConverseBlock's words during a converse, else
// the group's own (rule 5).
struct Position {
    // words is a view into live data, so a Position must be requested again after anything that
    // may move the panel. first and text are byte offsets in it; converse tells
    // RedrawRepeatGroupRows to put the group's own words back.
    ByteView words;
    size_t first, text;
    bool converse;
};
// Testing the text word is enough for both, as it lies behind the first-occurrence word.
Position RequestedPosition() {
    const ByteView n = CurrentPointers().converse.numeric;
    if (n.Holds(kConverseText, 2)) return {n, kConverseFirst, kConverseText, true};
    return {CurrentPointers().repeatGroup.b, rb::firstOccurrence, rb::textOffset, false};
}

// The fallbacks here and in CellHeight also keep the divisions in BuildOccurrences from dividing
// by zero.
int CellWidth() {
    const int w = CurrentPointers().window.b.I16(kWindowCellWidth);
    return w > 0 ? w : 8;
}
int CellHeight() {
    const int h = CurrentPointers().window.b.I16(kWindowCellHeight);
    return h > 0 ? h : 16;
}

// Falls back to the width in tenths: 125 gives 12 characters, 5 gives 1. The result is at least 1,
// so the callers' width minus one is never negative.
int WidthInCharacters(const FieldView& f) {
    const int chars = f.Number(fb::widthChars);
    return chars > 0 ? chars : std::max(f.Number(fb::widthTenths) / 10, 1);
}

// A 26-byte FieldBlock of an occurrence record: result word, table {4, 20}, B.
struct OccurrenceBlock {
    uint8_t bytes[2 + kOccurrenceHeaderSize + kOccurrencePartBSize] = {};
    OccurrenceBlock() {
        StoreI16(bytes + 2, static_cast<int16_t>(kOccurrenceHeaderSize));
        StoreI16(bytes + 4, static_cast<int16_t>(kOccurrencePartBSize));
    }
    // Part B starts at byte 6, behind the result word and the two-word table. Words that are not
    // set stay 0.
    void Set(size_t offset, int v) { StoreI16(bytes + 6 + offset, static_cast<int16_t>(v)); }
};

}  // namespace

ElementRecord RepeatGroupElement(int id) {
    const Found f = FindRepeatGroup(id);
    return f.found ? SectionElementAt(Section(), f.offset) : ElementRecord(ByteView());
}

// Rebuilds the whole element from its selected parts. This relies on the parts lying side by side
// in the order a, b, c, d, with the two-byte total length directly before part a.
ElementRecord CurrentRepeatGroup() {
    const ElementParts& g = CurrentPointers().repeatGroup;
    if (!g.a.data()) return ElementRecord(ByteView());
    return ElementRecord(ByteView(g.a.data() - 2, 2 + g.a.size() + g.b.size() + g.c.size() + g.d.size()));
}

// Takes the smaller of the stated count and the ids that are really there: a count of 5 with 6
// bytes of ids gives 3 members.
std::vector<int> RepeatGroupMembers(const ElementRecord& g) {
    std::vector<int> ids;
    const size_t count = std::min(ClampSize(g.PartB().I16(rb::memberCount)), MemberBytes(g) / 2);
    for (size_t i = 0; i < count; ++i) ids.push_back(g.PartD().I16(2 * i));
    return ids;
}

// Behind the marker come a length word and the name. With three members the ids take bytes 0 to 5,
// the marker 6, the length 8, and the name starts at 10. The length is cut to what part D holds,
// and trailing blanks and zero bytes are dropped. The result is a view into the panel object, not
// a copy.
ByteView RepeatGroupFileName(const ElementRecord& g) {
    if (!HoldsFileRows(g)) return ByteView();
    const size_t at = MemberBytes(g) + 2;
    const ByteView d = g.PartD();
    size_t n = std::min(ClampSize(d.I16(at)), d.size() > at + 2 ? d.size() - at - 2 : 0);
    if (!d.Holds(at, 2)) n = 0;
    const ByteView name = d.Sub(at + 2, n);
    n = name.size();
    while (n > 0 && (name.Byte(n - 1) == ' ' || name.Byte(n - 1) == 0)) --n;
    return name.Sub(0, n);
}

// Also used to renew the views of a group already selected. An unknown id leaves no group selected
// and returns -1.
int SelectRepeatGroup(int id) {
    const ElementRecord g = RepeatGroupElement(id);
    if (g.Bytes().empty()) {
        CurrentPointers().repeatGroup = {};
        return -1;
    }
    SelectElementParts(CurrentPointers().repeatGroup, g.Bytes());
    return 0;
}

// Returns the element's length, which the caller adds to the offset to reach the next group. At
// the end it returns 0 and leaves the selection as it was.
size_t SelectNextRepeatGroup(size_t offset) {
    const ElementRecord g = SectionElementAt(Section(), offset);
    if (g.Bytes().empty()) return 0;
    SelectElementParts(CurrentPointers().repeatGroup, g.Bytes());
    return g.TotalLength();
}

// Gives the lowest unused id, or 0 when all are taken.
int FindFreeRepeatGroupId() {
    bool used[kMaxRepeatGroupId + 1] = {};
    for (ElementRecord g : SectionElements(Section())) {
        const int id = g.PartB().I16(rb::id);
        if (id >= 1 && id <= kMaxRepeatGroupId) used[id] = true;
    }
    for (int id = 1; id <= kMaxRepeatGroupId; ++id)
        if (!used[id]) return id;
    return 0;
}

// Creates a group or changes the one with the same id; id 0 asks for a new one. The new element is
// put together outside the object and then swapped in, so the old one stays readable until then.
// Occurrences are built only for a new group or one that had no members; a changed group with
// members keeps the occurrence fields it has.
int16_t SetRepeatGroup(uint8_t* block) {
    if (!block || !CurrentPanelObject() || !Section().data()) return RC_NOT_DONE;
    const CompositeBlock in(block, kPartDSizeWord);
    if (in.PartB().empty()) return RC_NOT_DONE;
    int id = in.PartB().I16(rb::id);
    if (id == 0) id = FindFreeRepeatGroupId();
    if (id < 1 || id > kMaxRepeatGroupId) return RC_NOT_DONE;
    const Found found = FindRepeatGroup(id);
    int count = 0;
    for (ElementRecord g : SectionElements(Section())) count += g.TotalLength() > 0;
    if (!found.found && count >= kMaxRepeatGroupId) return RC_NOT_DONE;

    // Must come before the first change to the object, since Restore returns to exactly this
    // state.
    ObjectSnapshot snapshot;
    const ElementRecord old = found.found ? SectionElementAt(Section(), found.offset) : ElementRecord(ByteView());
    const size_t oldMembers = found.found ? RepeatGroupMembers(old).size() : 0;
    // Kept as a value, like the member count, because old is a view into the section and no longer
    // describes the old group once the element has been replaced.
    const uint8_t oldFrame = old.PartC().Byte(rc::frame);
    // Parts never shrink; a caller's larger part grows the stored one up to the format's size.
    const size_t b = std::max(old.PartB().size(), found.found ? std::min(in.PartB().size(), kRepeatGroupPartBSize)
                                                              : kRepeatGroupPartBSize);
    const size_t c = std::max(old.PartC().size(), found.found ? std::min(in.PartC().size(), kPartCSize) : kPartCSize);
    const size_t d = std::max(old.PartD().size(), EvenSize(in.PartD().size()));
    std::vector<uint8_t> element = NewElement({static_cast<int16_t>(kRepeatGroupTableSize), static_cast<int16_t>(b),
                                               static_cast<int16_t>(c), static_cast<int16_t>(d), 0});
    const ElementRecord e(ByteView(element.data(), element.size()));
    if (found.found) {
        // The stored contents go in first and the caller's are laid over them below, so the order
        // of the copies decides which one wins.
        e.SetWord(kRepeatMemberBytesWord, old.Word(kRepeatMemberBytesWord));
        CopyPart(e.PartB(), old.PartB());
        CopyPart(e.PartC(), old.PartC());
        // A caller's part D replaces the whole stored one.
        if (in.PartD().empty()) CopyPart(e.PartD(), old.PartD());
    }
    // The caller's word wins over the stored one. A new group whose block lacks it gets two bytes
    // for each member, so 3 members give 6.
    if (in.HasWord(kRepeatMemberBytesWord)) e.SetWord(kRepeatMemberBytesWord, in.Word(kRepeatMemberBytesWord));
    else if (!found.found) e.SetWord(kRepeatMemberBytesWord, static_cast<int16_t>(2 * ClampSize(in.PartB().I16(rb::memberCount))));
    CopyPart(e.PartB(), in.PartB());
    CopyPart(e.PartC(), in.PartC());
    CopyPart(e.PartD(), in.PartD());
    // Rule 1: the member-id bytes never claim more than part D.
    e.SetWord(kRepeatMemberBytesWord, static_cast<int16_t>(MemberBytes(e)));
    // The id is written back because the caller may have passed 0. Row and column counts are at
    // least 1, and a group with file rows has exactly one column.
    const ByteView nb = e.PartB();
    nb.SetI16(rb::id, static_cast<int16_t>(id));
    if (nb.I16(rb::rowCount) < 1) nb.SetI16(rb::rowCount, 1);
    if (nb.I16(rb::columnCount) < 1 || HoldsFileRows(e)) nb.SetI16(rb::columnCount, 1);

    // A new group is added at the end of the section, replacing 0 bytes.
    if (!ReplaceSectionElement(kRepeatGroupSection, found.found ? found.offset : Section().size(),
                               found.found ? old.TotalLength() : 0, element)) {
        CurrentPointers().repeatGroup = {};
        return RC_NO_MEMORY;
    }
    SelectRepeatGroup(id);
    if ((!found.found || oldMembers == 0) && BuildOccurrences() != 0) {
        snapshot.Restore();
        return RC_NO_MEMORY;
    }
    // Adding occurrence fields may have moved the object, so the group is selected again before
    // its words are read.
    SelectRepeatGroup(id);
    // The scroll bars carry the group's id just as the members do. ShowRepeatGroupRows therefore
    // has to skip them, and RemoveOccurrences has to release them.
    for (size_t bar : {rb::verticalBarField, rb::horizontalBarField}) {
        const FieldView f = FieldById(CurrentPointers().repeatGroup.b.I16(bar));
        if (f.Exists()) f.SetNumber(fb::repeatGroupId, static_cast<int16_t>(id));
    }
    if (WindowIsDrawn()) {
        const uint8_t frame = CurrentPointers().repeatGroup.c.Byte(rc::frame);
        if (!found.found) {
            DrawRepeatGroupFrame();
        } else if (frame != oldFrame) {
            // EraseRepeatGroupFrame reads the letter from the group itself, so the old one is put
            // back for the erasing and the new one set again for the drawing.
            CurrentPointers().repeatGroup.c.SetByte(rc::frame, oldFrame);
            EraseRepeatGroupFrame();
            CurrentPointers().repeatGroup.c.SetByte(rc::frame, frame);
            DrawRepeatGroupFrame();
        } else if (HoldsFileRows(CurrentRepeatGroup())) {
            ReloadRepeatGroupRows();
            TransferRepeatGroupRows();
        }
    }
    OnRepeatGroupChanged(found.found ? 0 : 1);
    return RC_OK;
}

// The data record reaches to the last row's end, rows without fields too,
// as laying out the record would make it; a program binding one table for
// all rows need not give the length itself.
namespace {
// Takes the furthest end of a member's data and adds the remaining occurrences. Members at offsets
// 0 and 10 with lengths 10 and 5 end at 15; four occurrences of 15 bytes need 15 + 3 * 15 = 60.
// The record length is only ever raised, and a result above 32767 leaves it as it is.
void CoverRowsInDataRecord(const std::vector<int>& members, long occurrences, long occurrenceLength) {
    long end = 0;
    for (int m : members) {
        const FieldView f = FieldById(m);
        if (f.Exists() && !f.IsOccurrence() && f.Number(fb::dataLength) > 0)
            end = std::max<long>(end, f.Number(fb::dataOffset) + f.Number(fb::dataLength));
    }
    if (end == 0) return;
    end += (occurrences - 1) * occurrenceLength;
    if (end > PanelWord(6) && end <= 32767) SetPanelWord(6, static_cast<int16_t>(end));
}
}  // namespace

// Works in two passes: the first ties the members to the group and derives the row step, data
// length and tab order from them, the second adds fields for occurrences 2 and up. On RC_NO_MEMORY
// the panel is left half built, and SetRepeatGroup restores its snapshot.
int BuildOccurrences() {
    const ElementRecord g = CurrentRepeatGroup();
    if (g.PartB().size() < kRepeatGroupPartBSize) return 0;
    const int id = g.PartB().I16(rb::id);
    const std::vector<int> members = RepeatGroupMembers(g);
    // A function instead of a stored view, because the calls below can move the panel object.
    auto group = [] { return CurrentPointers().repeatGroup.b; };
    const int rowCount = std::max<int>(group().I16(rb::rowCount), 1);
    const int columns = std::max<int>(group().I16(rb::columnCount), 1);
    group().SetI16(rb::occurrenceDataLength, 0);
    group().SetI16(rb::visibleRows, static_cast<int16_t>(rowCount));

    // Occurrence 1: the members themselves.
    int limit = group().I16(rb::row) + group().I16(rb::height) / 10;
    // The limit is the first row below the group: row 5 with a height of 60 tenths gives 11. A
    // horizontal bar takes away at least one row, and a bar of 25 tenths takes two.
    const FieldView hbar = FieldById(group().I16(rb::horizontalBarField));
    if (hbar.Exists()) limit -= hbar.Number(fb::heightTenths) < 11 ? 1 : hbar.Number(fb::heightTenths) / 10;
    long occurrenceLength = 0;
    int baseRow = 0, height = 1, factor = 1, gap = 0, previous = 0, lastTab = 0;
    bool first = true;
    for (int m : members) {
        const FieldView f = FieldById(m);
        if (!f.Exists() || f.IsOccurrence()) continue;
        f.SetNumber(fb::repeatGroupId, static_cast<int16_t>(id));
        occurrenceLength += std::max<int>(f.Number(fb::dataLength), 0);
        const ByteView b = group();
        int spacing = b.I16(rb::rowSpacing);
        const bool blankRows = kPartCSize > 2 && (CurrentPointers().repeatGroup.c.Byte(rc::spacingFlags) & 1);
        if (first) {
            // The first member that exists sets the row step and the column gap for the whole
            // group.
            first = false;
            baseRow = f.Number(fb::row);
            height = f.Number(fb::heightTenths) / 10;
            // Here the height comes from the cell size instead: 16 / 16 gives 1 row, 16 / 8 gives
            // 2.
            if (height == 0 || f.Letter(fc::controlKind) == 'o') height = 16 / CellHeight();
            // height is a divisor further down, so it must not be 0.
            height = std::max(height, 1);
            // The row step is factor * height. A negative spacing takes one row off: height 3
            // steps by 2. With the blank-rows flag the spacing is added: height 2 and spacing 1
            // step by 3. Otherwise it multiplies: height 2 and spacing 1 step by 4.
            if (spacing < 0) factor = 1, height = std::max(height - 1, 1);  // rule 4
            else if (blankRows) factor = 1, height = std::max(height + spacing, 1);
            else factor = spacing + 1;
            // The gap is converted from units of 8 to window cells: 2 stays 2 with cells 8 wide
            // and becomes 4 with cells 4 wide. A negative gap makes neighbouring columns overlap
            // by one.
            gap = b.I16(rb::columnGap) < 0 ? -1 : b.I16(rb::columnGap) * 8 / CellWidth();
        } else if (spacing >= 0 && !blankRows && spacing * height < f.Number(fb::row) - baseRow) {
            // A member on a later row widens the occurrence.
            spacing = (f.Number(fb::row) - baseRow) / height;
            // With height 1 and spacing 0, a member two rows below the first raises the spacing to
            // 2, so each occurrence takes 3 rows. The wider spacing is stored in the group.
            b.SetI16(rb::rowSpacing, static_cast<int16_t>(spacing));
            factor = spacing + 1;
        }
        if (f.Letter(fc::inputState) == 'y' || GetTabOrderPosition(m) == 0) continue;
        // Each tabbing member is placed directly after the one before it, so tabbing follows the
        // order of the member list. lastTab ends at the last of them, and the occurrences continue
        // from there.
        if (previous != 0) {
            RemoveFromTabOrder(m);
            FieldById(m).SetNumber(fb::tabPosition, static_cast<int16_t>(GetTabOrderPosition(previous) + 1));
            if (InsertFieldInTabOrder(m) != 0) return RC_NO_MEMORY;
        }
        previous = m;
        lastTab = GetTabOrderPosition(m);
    }
    SelectRepeatGroup(id);
    group().SetI16(rb::occurrenceDataLength, static_cast<int16_t>(Clamp16(occurrenceLength)));

    // Occurrences 2 on, row by row.
    int n = 0;
    for (int r = 0; r < rowCount; ++r) {
        // A row is built only if its lower edge stays within the limit; row 0 is always built.
        // With base row 5, a step of 1 and limit 11, r = 5 gives 11 and fits, r = 6 gives 12, so 6
        // rows are visible.
        if (r > 0 && static_cast<long>(r + 1) * factor * height + baseRow > limit) {
            group().SetI16(rb::visibleRows, static_cast<int16_t>(r));
            // Rows that exist only in the caller's areas still take area indexes.
            const long rest = static_cast<long>(rowCount - r) * columns * static_cast<long>(members.size());
            // With 20 rows, 6 of them visible, one column and two members, 28 is added.
            SetPanelWord(kAreaCountWord, static_cast<int16_t>(Clamp16(PanelWord(kAreaCountWord) + rest)));
            if (!HoldsFileRows(CurrentRepeatGroup())) CoverRowsInDataRecord(members, rowCount * columns, occurrenceLength);
            break;
        }
        for (int c = 0; c < columns; ++c) {
            // Occurrence 1 is the members themselves and gets no new fields. Numbers run across
            // the columns first: with three columns the second row starts at occurrence 4.
            if (++n == 1) continue;
            for (int m : members) {
                const FieldView f = FieldById(m);
                if (!f.Exists() || f.IsOccurrence()) continue;
                OccurrenceBlock o;
                o.Set(fb::occurrence, n);
                o.Set(fb::baseFieldId, m);
                o.Set(fb::row, Clamp16(static_cast<long>(r) * factor * height + f.Number(fb::row)));
                // The column step is the member's own width plus the gap: 120 tenths and a gap of
                // 2 put the third column 28 to the right of the first.
                o.Set(fb::column, Clamp16(static_cast<long>(f.Number(fb::widthTenths) / 10 + gap) * c + f.Number(fb::column)));
                // An occurrence's data lies whole occurrences behind the member's: with 15 bytes
                // per occurrence, a member at offset 10 has its fourth occurrence at 3 * 15 + 10 =
                // 55.
                if (f.Number(fb::dataLength) > 0)
                    o.Set(fb::dataOffset, Clamp16(static_cast<long>(n - 1) * occurrenceLength + f.Number(fb::dataOffset)));
                // lastTab is 0 when no member takes part in tabbing; the occurrences then get no
                // tab position either.
                if (f.Letter(fc::inputState) != 'y' && lastTab > 0) o.Set(fb::tabPosition, ++lastTab);
                const int16_t result = SetField(o.bytes);
                SelectRepeatGroup(id);
                if (result != RC_OK) return RC_NO_MEMORY;
            }
        }
    }
    // The fields moved while occurrences were added.
    ClearCurrentField();
    return 0;
}

// Occurrences are recognised by the group id of their base field, so the members must keep that id
// until the occurrences are gone. The ids are collected first because deleting a field changes the
// section being walked.
void RemoveOccurrences() {
    const ElementRecord g = CurrentRepeatGroup();
    const int id = g.PartB().I16(rb::id);
    if (id == 0) return;
    std::vector<int> occurrences;
    for (ElementRecord r : SectionElements(CurrentPointers().fieldSection)) {
        const FieldView o(r.Parts());
        if (!o.IsOccurrence()) continue;
        const FieldView base = FieldById(o.Number(fb::baseFieldId));
        if (base.Exists() && base.Number(fb::repeatGroupId) == id) occurrences.push_back(o.Id());
    }
    for (int o : occurrences) {
        OccurrenceBlock b;
        b.Set(fb::fieldId, o);
        DeleteField(b.bytes);
    }
    SelectRepeatGroup(id);
    const ElementRecord now = CurrentRepeatGroup();
    std::vector<int> released = RepeatGroupMembers(now);
    released.push_back(now.PartB().I16(rb::verticalBarField));
    released.push_back(now.PartB().I16(rb::horizontalBarField));
    for (int m : released) {
        const FieldView f = FieldById(m);
        // Only fields that still name this group are released; a member or bar that now carries
        // another group's id keeps it.
        if (f.Exists() && f.Number(fb::repeatGroupId) == id) f.SetNumber(fb::repeatGroupId, 0);
    }
}

// The block is both request and answer: part B names the id on entry and receives the stored part
// on return.
int16_t GetRepeatGroup(uint8_t* block) {
    if (!block) return RC_NOT_DONE;
    const CompositeBlock out(block, kPartDSizeWord);
    const ElementRecord g = RepeatGroupElement(out.PartB().I16(rb::id));
    if (g.Bytes().empty() || out.PartB().empty()) return RC_NOT_DONE;
    CopyPart(out.PartB(), g.PartB());
    CopyPart(out.PartC(), g.PartC());
    const size_t members = MemberBytes(g);
    const int l4 = out.Word(kRepeatMemberBytesWord);
    // A nonzero word from the caller fixes where the rest of part D begins. With 10 there and 6
    // stored bytes of ids, the ids go to 0 and the rest to 10; bytes 6 to 9 are left as they were.
    if (out.PartD().empty() || l4 != 0) {
        // The caller's member-id bytes, then the rest of D behind them.
        const size_t n = out.PartD().CopyIn(0, g.PartD().data(), std::min(ClampSize(l4), members));
        (void)n;
        const ByteView rest = g.PartD().Sub(members, g.PartD().size() - members);
        const size_t room = out.PartD().size() > ClampSize(l4) ? out.PartD().size() - ClampSize(l4) : 0;
        out.PartD().CopyIn(ClampSize(l4), rest.data(), std::min(rest.size(), room));
    } else {
        // With 0 in the word, part D is copied as stored, and the word tells the caller where the
        // ids end.
        out.PartD().CopyIn(0, g.PartD().data(), g.PartD().size());
        out.SetWord(kRepeatMemberBytesWord, static_cast<int16_t>(members));
    }
    return RC_OK;
}

int16_t DeleteRepeatGroup(uint8_t* block) {
    if (!block) return RC_NOT_DONE;
    const CompositeBlock in(block, kPartDSizeWord);
    const int id = in.PartB().I16(rb::id);
    if (!FindRepeatGroup(id).found) return RC_NOT_DONE;
    // The change call, the erasing and the release of the slot need the group still in place, so
    // they come before its element is cut. The offset is looked up again for the cut, after the
    // field deletions.
    OnRepeatGroupChanged(100);
    SelectRepeatGroup(id);
    EraseRepeatGroupFrame();
    ReleaseRepeatGroupSlot();
    RemoveOccurrences();
    CurrentPointers().repeatGroup = {};
    return CutSectionElement(kRepeatGroupSection, FindRepeatGroup(id).offset) ? RC_OK : RC_NOT_DONE;
}

// The group's row and column are relative to the panel, whose words 2 and 3 are added. File rows
// are transferred even when the group has no frame.
void DrawRepeatGroupFrame() {
    const ElementParts g = CurrentPointers().repeatGroup;
    if (g.b.empty()) return;
    const uint8_t frame = g.c.Byte(rc::frame);
    if (frame != 0) {
        SelectFontById(0);
        DrawFieldFrame(static_cast<int16_t>(PanelWord(2) + g.b.I16(rb::row)),
                       static_cast<int16_t>(PanelWord(3) + g.b.I16(rb::column)), g.b.I16(rb::width),
                       g.b.I16(rb::height), frame == 'l' ? 'R' : frame, 0, 0);
    }
    if (HoldsFileRows(CurrentRepeatGroup())) TransferRepeatGroupRows();
}

void EraseRepeatGroupFrame() {
    const ElementParts g = CurrentPointers().repeatGroup;
    if (g.b.empty()) return;
    const uint8_t frame = g.c.Byte(rc::frame);
    if (frame == 0) return;
    const int id = g.b.I16(rb::id);
    // Same call as for drawing, but with the frame letter in the sixth argument and 0 in the
    // fifth.
    DrawFieldFrame(static_cast<int16_t>(PanelWord(2) + g.b.I16(rb::row)),
                   static_cast<int16_t>(PanelWord(3) + g.b.I16(rb::column)), g.b.I16(rb::width), g.b.I16(rb::height),
                   0, frame == 'l' ? 'R' : frame, 0);
    SelectRepeatGroup(id);
}

namespace {
// The occurrences the first visible one can move over, in 32 bits.
long ScrollRange(const ByteView& b, long rows) {
    // Counted in occurrences, not rows: 20 rows with 6 visible and two columns give 14 * 2 = 28.
    // The result is 0 when all rows are visible.
    const long visible = std::max<int>(b.I16(rb::visibleRows), 1), columns = std::max<int>(b.I16(rb::columnCount), 1);
    return std::max(rows - visible, 0L) * columns;
}
}  // namespace

// The highest value firstOccurrence may take; it counts from 0.
int LastFirstOccurrence(const ByteView& b) { return Clamp16(ScrollRange(b, std::max<int>(b.I16(rb::rowCount), 1))); }

// For a large position, the base is added and the range spans all its rows, so the percentage
// refers to the whole set. A range of 0 is replaced by 1 to avoid dividing by zero.
int GetVerticalScrollPercent() {
    const ByteView b = CurrentPointers().repeatGroup.b;
    long first = b.I16(rb::firstOccurrence), range = ScrollRange(b, std::max<int>(b.I16(rb::rowCount), 1));
    const LargePosition large = RepeatGroupLargePosition();
    if (large.used) {
        first += large.base;
        range = ScrollRange(b, large.totalRows);
    }
    if (range == 0) range = 1;
    return static_cast<int>(std::clamp(first * 100 / range, 0L, 100L));
}

// The reverse of GetVerticalScrollPercent, but both round down: in a range of 14, offset 1 gives 7
// percent, and 7 percent gives offset 0. For a large position the base is subtracted; a target
// outside the rows held now drops them and returns 0.
int ScrollPercentToOffset(int percent) {
    const ByteView b = CurrentPointers().repeatGroup.b;
    const LargePosition large = RepeatGroupLargePosition();
    if (!large.used) return static_cast<int>(ScrollRange(b, std::max<int>(b.I16(rb::rowCount), 1)) * percent / 100);
    const long offset = ScrollRange(b, large.totalRows) * percent / 100 - large.base;
    if (offset < 0 || offset > LastFirstOccurrence(b)) {
        InvalidateHeldRows();
        return 0;
    }
    return static_cast<int>(offset);
}

// Actions 3 and 4 move by one occurrence, 1 and 2 by one character, 15 and 16 by a page, 17 and 18
// by a side page; 104 and 105 take a percentage in value. Other actions do nothing. The new
// position is limited to its range before it is compared with the old one.
void ScrollRepeatGroup(int action, int value) {
    const ElementRecord g = CurrentRepeatGroup();
    if (g.PartB().size() < kRepeatGroupPartBSize) return;
    const ByteView b = g.PartB();
    const int id = b.I16(rb::id);
    Position p = RequestedPosition();
    const long oldF = p.words.I16(p.first), oldT = p.words.I16(p.text);
    const long visible = std::max<int>(b.I16(rb::visibleRows), 1), columns = std::max<int>(b.I16(rb::columnCount), 1);
    const long page = b.I16(rb::pageStep) >= 1 ? b.I16(rb::pageStep) : visible * columns;
    // 0 and -2 turn side paging off; another value below 1 means 5 characters.
    const int side = b.I16(rb::sidePageStep);
    const bool sideScrolls = side != 0 && side != -2;
    const FieldView current = CurrentField();
    const std::vector<int> members = RepeatGroupMembers(g);
    const FieldView firstMember = FieldById(members.empty() ? 0 : members.front());
    const int firstWidth = firstMember.Exists() ? WidthInCharacters(firstMember) : 1;
    const int width = current.Exists() ? WidthInCharacters(current) : firstWidth;
    long f = oldF, t = oldT;
    switch (action) {
        case 3: --f; break;
        case 1: --t; break;
        case 4: ++f; break;
        case 2: ++t; break;
        case 15: f -= page; break;
        case 16: f += page; break;
        case 17: case 18:
            if (sideScrolls) t += (action == 17 ? -1 : 1) * (side < 1 ? 5 : side);
            break;
        case 104:
            if (visible < b.I16(rb::rowCount)) f = ScrollPercentToOffset(value);
            break;
        case 105: t = static_cast<long>(firstWidth - 1) * value / 100; break;
        default: return;
    }
    f = std::clamp(f, 0L, static_cast<long>(LastFirstOccurrence(b)));
    t = std::clamp(t, 0L, static_cast<long>(std::max(width - 1, 0)));
    // Percentage actions go on even when the position is unchanged: the bar still has to be set,
    // and ScrollPercentToOffset may have dropped the held rows and returned a 0 that equals the
    // old position.
    const bool percentage = action == 104 || action == 105;
    if (f == oldF && t == oldT && !percentage) return;
    // What is being typed belongs to the row shown now, not to the one that
    // moves under the field. The commit may grow the panel: views taken again.
    const bool showsOld = b.I16(rb::firstOccurrence) == oldF;
    if (showsOld && CommitActiveEdit() == 0) {
        SelectRepeatGroup(id);
        p = RequestedPosition();
    }
    // A colour group's highlight would stay behind on the row that moves away.
    const FieldView edited = CurrentField();
    if (edited.Exists() && showsOld && GetGroupCheckStyle() != 0) {
        const int field = edited.Id(), occurrence = std::max<int>(edited.Number(fb::occurrence), 1);
        if (SelectGroup(edited.Number(fb::groupId)) == 0) ShowGroupFields(kGroupPlain, occurrence);
        if (SelectFieldById(field) != 0) ClearCurrentField();
        SelectRepeatGroup(id);
        p = RequestedPosition();
    }
    // The old value is put back at the end, so when scrolling runs inside another refresh only the
    // outermost one sends the notification.
    const int16_t guard = CurrentPointers().RowsRefreshGuard;
    CurrentPointers().RowsRefreshGuard = 1;
    p.words.SetI16(p.first, static_cast<int16_t>(f));
    p.words.SetI16(p.text, static_cast<int16_t>(t));
    RedrawRepeatGroupRows();
    SelectRepeatGroup(id);
    const ByteView now = CurrentPointers().repeatGroup.b;
    // The thumb shows the new position at once, though in a converse the
    // group's own words take it only when the input loop stores them.
    p = RequestedPosition();
    // GetVerticalScrollPercent and SetRepeatGroupSideScrollPos read the group's own words, so
    // these take the requested position while the bars are set and get their own values back
    // afterwards.
    const int16_t ownFirst = now.I16(rb::firstOccurrence), ownText = now.I16(rb::textOffset);
    now.SetI16(rb::firstOccurrence, p.words.I16(p.first));
    now.SetI16(rb::textOffset, p.words.I16(p.text));
    const bool vertical = (f != oldF || action == 104);
    const bool noVerticalBar = now.I16(rb::verticalBarField) == 0 && CurrentPointers().window.c.Byte(wc::scrollBars) != 'r';
    if (!vertical || noVerticalBar) {
        if ((t != oldT || action == 105) && now.I16(rb::horizontalBarField) != 0)
            SetRepeatGroupSideScrollPos(action == 105 ? value : -1);
    } else {
        // The caller's percentage is passed on unchanged, as one recomputed from the rounded
        // offset could move the thumb.
        SetRepeatGroupScrollPos(action == 104 ? value : -1);
    }
    SelectRepeatGroup(id);
    CurrentPointers().repeatGroup.b.SetI16(rb::firstOccurrence, ownFirst);
    CurrentPointers().repeatGroup.b.SetI16(rb::textOffset, ownText);
    CurrentPointers().RowsRefreshGuard = guard;
    if (guard == 0) NotifyDisplayUpdated();
}

// Showing reads the group's own words, so the requested position is put there first. In a converse
// the old words come back afterwards, and the converse block receives the first occurrence that
// the group had after showing.
void RedrawRepeatGroupRows() {
    const ElementRecord g = CurrentRepeatGroup();
    if (g.PartB().size() < kRepeatGroupPartBSize) return;
    const int id = g.PartB().I16(rb::id);
    const Position p = RequestedPosition();
    const int16_t oldFirst = g.PartB().I16(rb::firstOccurrence), oldText = g.PartB().I16(rb::textOffset);
    g.PartB().SetI16(rb::firstOccurrence, p.words.I16(p.first));
    g.PartB().SetI16(rb::textOffset, p.words.I16(p.text));
    ShowRepeatGroupRows();
    UpdateCurrentWindow();
    SelectRepeatGroup(id);
    const ByteView b = CurrentPointers().repeatGroup.b;
    if (p.converse) {
        // The group's words take the new position when the input loop stores it.
        p.words.SetI16(p.first, b.I16(rb::firstOccurrence));
        b.SetI16(rb::firstOccurrence, oldFirst);
        b.SetI16(rb::textOffset, oldText);
    }
}

// Walks all fields of the panel and shows those that carry the group's id. The current field and
// the shown flag are saved before and restored after, because the walk selects one field after
// another.
void ShowRepeatGroupRows() {
    const ElementRecord g = CurrentRepeatGroup();
    if (g.PartB().size() < kRepeatGroupPartBSize) return;
    const int id = g.PartB().I16(rb::id);
    // If the rows cannot be prepared, nothing is drawn.
    if (PrepareRepeatGroupRows() != 0) return;
    SelectRepeatGroup(id);
    const FieldEntries kept = CurrentPointers().field;
    const int16_t release = BeginWindowDrawing();
    const int16_t shown = CurrentPointers().RowsShownFlag;
    CurrentPointers().RowsShownFlag = 1;
    // SelectFieldAtOffset returns the length of the field's element, and 0 at the end of the
    // section stops the loop.
    for (size_t at = 0, step; (step = SelectFieldAtOffset(at)) != 0; at += step) {
        const FieldView f = CurrentField();
        if (f.Number(fb::repeatGroupId) != id || IsScrollBarKind(f.Letter(fc::controlKind))) continue;
        ShowOccurrenceValue();
    }
    CurrentPointers().RowsShownFlag = shown;
    EndWindowDrawing(release);
    CurrentPointers().field = kept;
    SelectRepeatGroup(id);
}

// Mode 2 loads the rows again and sets both scroll bars; any other mode only redraws at the
// requested position.
void RefreshRepeatGroup(int mode) {
    const ElementRecord g = CurrentRepeatGroup();
    if (g.PartB().size() < kRepeatGroupPartBSize) return;
    const int16_t guard = CurrentPointers().RowsRefreshGuard;
    CurrentPointers().RowsRefreshGuard = 1;
    if (mode == 2) {
        ReloadRepeatGroupRows();
        ShowRepeatGroupRows();
        SetRepeatGroupScrollPos(-1);
        SetRepeatGroupSideScrollPos(-1);
    } else {
        RedrawRepeatGroupRows();
    }
    CurrentPointers().RowsRefreshGuard = guard;
    if (guard == 0) NotifyDisplayUpdated();
}

// A negative position means the percentage is computed from the group. The bar is the group's own
// field or, without one, the window's vertical bar when its letter is 'r'.
void SetRepeatGroupScrollPos(int position) {
    const ByteView b = CurrentPointers().repeatGroup.b;
    if (b.size() < kRepeatGroupPartBSize) return;
    const int bar = b.I16(rb::verticalBarField);
    if (bar == 0 && CurrentPointers().window.c.Byte(wc::scrollBars) != 'r') return;
    if (position < 0) position = GetVerticalScrollPercent();
    const FieldEntries kept = CurrentPointers().field;
    if (bar != 0 && SelectFieldById(bar) == 0) SetScrollBarPosition(static_cast<int16_t>(position), 0);
    else if (bar == 0) SetScrollBarPosition(static_cast<int16_t>(position), 'v');
    CurrentPointers().field = kept;
}

void SetRepeatGroupSideScrollPos(int position) {
    const ElementRecord g = CurrentRepeatGroup();
    const ByteView b = g.PartB();
    if (b.size() < kRepeatGroupPartBSize) return;
    const int side = b.I16(rb::sidePageStep), bar = b.I16(rb::horizontalBarField);
    if (side == 0 || side == -2 || bar == 0) return;
    if (position < 0) {
        const std::vector<int> members = RepeatGroupMembers(g);
        const FieldView first = FieldById(members.empty() ? 0 : members.front());
        // The span is the last text offset that still shows a character: a member 11 wide has a
        // span of 10, and offset 5 gives 50 percent.
        const int span = (first.Exists() ? WidthInCharacters(first) : 1) - 1;
        // A one-character member has nowhere to scroll: it stays at 0.
        position = span > 0 ? std::clamp(b.I16(rb::textOffset) * 100 / span, 0, 100) : 0;
    }
    const FieldEntries kept = CurrentPointers().field;
    if (SelectFieldById(bar) == 0) SetScrollBarPosition(static_cast<int16_t>(position), 0);
    CurrentPointers().field = kept;
}

// Returns where the wanted occurrence now stands, counted from 1, or 0 without a group. With
// firstOccurrence 4, occurrence 3 has target 6; if the last possible first is 5, the group shows
// from 5 and the result is 2.
int ScrollOccurrenceIntoView(int id, int occurrence) {
    if (SelectRepeatGroup(id) != 0 || CurrentPointers().repeatGroup.b.size() < kRepeatGroupPartBSize) return 0;
    const ByteView b = CurrentPointers().repeatGroup.b;
    const long target = static_cast<long>(b.I16(rb::firstOccurrence)) + std::max(occurrence, 1) - 1;
    const long first = std::clamp(target, 0L, static_cast<long>(LastFirstOccurrence(b)));
    const Position p = RequestedPosition();
    // Both the requested words and the group's own are set, so the refresh shows the new position
    // during a converse too.
    p.words.SetI16(p.first, static_cast<int16_t>(first));
    b.SetI16(rb::firstOccurrence, static_cast<int16_t>(first));
    RefreshRepeatGroup(2);
    return static_cast<int>(target - first + 1);
}

// Behind the member ids part D holds one word per member with its number of texts, then one per
// member with its text length, then the texts member by member. With two members, counts 3 and 3
// and lengths 10 and 5, the texts start at 4 + 8 = 12, and the second text of the second member is
// at 12 + 30 + 5 = 47.
ByteView GetOccurrenceInitialText() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Number(fb::repeatGroupId) == 0) return ByteView();
    const ElementRecord g = RepeatGroupElement(f.Number(fb::repeatGroupId));
    if (g.Bytes().empty() || HoldsFileRows(g)) return ByteView();
    const std::vector<int> members = RepeatGroupMembers(g);
    // BaseId leads from an occurrence field to its member, which is the id listed in the group.
    const auto it = std::find(members.begin(), members.end(), f.BaseId());
    if (it == members.end()) return ByteView();
    const size_t j = static_cast<size_t>(it - members.begin()), count = members.size();
    const ByteView d = g.PartD();
    const size_t table = MemberBytes(g);
    if (!d.Holds(table, 4 * count)) return ByteView();
    const long counts = d.I16(table + 2 * j), length = d.I16(table + 2 * (count + j));
    const long k = std::max<int>(f.Number(fb::occurrence), 1);
    const long index = g.PartB().I16(rb::firstOccurrence) + k - 1;  // 0-based: occurrence 1 at the top is text 0
    if (length <= 0 || counts <= index || index < 0) return ByteView();
    // Rule 1: a table that claims more texts than part D holds gives none.
    size_t at = table + 4 * count, end = at;
    for (size_t i = 0; i < count; ++i) {
        const size_t bytes = ClampSize(d.I16(table + 2 * i)) * ClampSize(d.I16(table + 2 * (count + i)));
        // at sums only the members before this one, end sums all of them for the size check below.
        if (i < j) at += bytes;
        end += bytes;
    }
    if (end > d.size()) return ByteView();
    at += static_cast<size_t>(index) * static_cast<size_t>(length);
    return d.Sub(at, static_cast<size_t>(length));
}

// Receives 1 for a new group, 0 for a changed one and 100 just before a deletion.
int OnRepeatGroupChanged(int) { return 0; }

}  // namespace kiv
