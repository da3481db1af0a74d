/*
 * Keeps the group records of the current panel's group section: finding, creating, changing,
 * reading, deleting and enumerating them, drawing their frames and showing their members in
 * colour. SetGroup and GetGroup move data between a caller's block and the stored element; the
 * other functions mostly work from the group and field held in CurrentPointers. Those pointers
 * lead into panel data that can move, so offsets and parts are taken again after an edit or a
 * show. Queries about members restore the current field before they return. The one variable held
 * here is the enumeration offset.
 */
#include "runtime/group_record.h"

#include <algorithm>

#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_display.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/results.h"
#include "runtime/section_edit.h"
#include "runtime/static_items.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

constexpr int16_t kControlChangeEvent = -2;
// Lies above the low byte, so it can be combined with an action letter in one int.
constexpr int kActFieldMove = 0x200;

// Byte offset in the group section where the next NextGroup call continues. It is shared by all
// callers, so two enumerations cannot be interleaved.
size_t enumerationOffset = 0;

ByteView Section() { return CurrentSection(kGroupSection); }
bool WindowIsDrawn() { return CurrentPointers().window.c.Byte(wc::paint2) == 2; }

struct Found {
    bool found = false;
    size_t offset = 0;
};

// Gives an offset instead of a record because the section edits, PutOrderedElement and
// CutSectionElement, take one.
Found FindGroup(int id) {
    const ByteView s = Section();
    for (SectionElements::Iterator it = SectionElements(s).begin(), end = SectionElements(s).end(); !(it == end);
         ++it)
        if ((*it).PartB().I16(gb::id) == id) return {true, it.Offset()};
    return {};
}

// The member-id bytes of an element: A word 4, or all of D for an 8-byte part A.
size_t MemberBytes(const ElementRecord& g) {
    // Bounds the stored count by the real size of part D, so ids and title derived from it stay
    // inside the element.
    const size_t d = g.PartD().size();
    return g.HasWord(kGroupMemberBytesWord) ? std::min(ClampSize(g.Word(kGroupMemberBytesWord)), d) : d;
}

// Drawing and erasing both translate through here, so that a frame is removed with the same letter
// it was drawn with.
uint8_t FrameLetter(uint8_t letter) { return letter == 'l' ? 'Q' : letter; }

int GroupCount() {
    int n = 0;
    for (ElementRecord g : SectionElements(Section())) n += g.TotalLength() > 0;
    return n;
}

int OccurrenceOf(const FieldView& f) { return std::max<int>(f.Number(fb::occurrence), 1); }

// Every field (occurrence records too) of a group and occurrence, in section order.
template <typename Each>
void ForEachMember(int group, int occurrence, Each each) {
    // The member is the current field while the callback runs, and callbacks rely on that for
    // GetFieldNavigationState, IsFieldSelected and SetControlCheck. A callback returns false to
    // stop the walk; the old selection comes back either way.
    const FieldEntries kept = CurrentPointers().field;
    for (size_t at = 0, step; (step = SelectFieldAtOffset(at)) != 0; at += step) {
        const FieldView f = CurrentField();
        if (f.Number(fb::groupId) == group && OccurrenceOf(f) == occurrence && !each(f)) break;
    }
    CurrentPointers().field = kept;
}

}  // namespace

ElementRecord GroupElement(int id) {
    // An absent group gives an empty record, which callers recognise by Bytes().empty().
    const Found f = FindGroup(id);
    return f.found ? SectionElementAt(Section(), f.offset) : ElementRecord(ByteView());
}

std::vector<int> GroupMembers(const ElementRecord& g) {
    std::vector<int> ids;
    // The smaller of the two counts wins: a member count of 5 with 6 member bytes gives 3 ids.
    const size_t count = std::min(ClampSize(g.PartB().I16(gb::memberCount)), MemberBytes(g) / 2);
    for (size_t i = 0; i < count; ++i) ids.push_back(g.PartD().I16(2 * i));
    return ids;
}

ByteView GroupTitle(const ElementRecord& g) {
    if (!g.HasWord(kGroupTitleWord)) return ByteView();
    // The title lies directly behind the member ids in part D: with 6 member bytes and a title
    // word of 4 it is bytes 6 to 9.
    return g.PartD().Sub(MemberBytes(g), ClampSize(g.Word(kGroupTitleWord)));
}

int SelectGroup(int id) {
    const ElementRecord g = GroupElement(id);
    if (g.Bytes().empty()) {
        // A failed selection also drops the previous group, so callers that need it must select it
        // again.
        CurrentPointers().group = {};
        return -1;
    }
    SelectElementParts(CurrentPointers().group, g.Bytes());
    return 0;
}

// The result is the step to the next record: the caller adds it to the offset and stops at 0. At
// the end the current group stays as it was.
size_t SelectNextGroup(size_t offset) {
    const ElementRecord g = SectionElementAt(Section(), offset);
    if (g.Bytes().empty()) return 0;
    SelectElementParts(CurrentPointers().group, g.Bytes());
    return g.TotalLength();
}

int FindFreeGroupId() {
    bool used[kMaxGroupId + 1] = {};
    for (ElementRecord g : SectionElements(Section())) {
        const int id = g.PartB().I16(gb::id);
        // An id outside 1..kMaxGroupId, such as kEditorMarkGroupId, can be stored too and must not
        // index the array.
        if (id >= 1 && id <= kMaxGroupId) used[id] = true;
    }
    for (int id = 1; id <= kMaxGroupId; ++id)
        if (!used[id]) return id;
    return 0;
}

// Creates the group or changes the one with that id. A complete new element is built beside the
// section, from the old record overlaid with the caller's parts, and put in by a single call. The
// old frame is erased before that and the new one drawn after it, since each needs its own record
// to be current.
int16_t SetGroup(uint8_t* block) {
    if (!CurrentPanelObject() || !Section().data()) return RC_NOT_DONE;
    const CompositeBlock in(block, kPartDSizeWord);
    if (in.PartB().empty()) return RC_NOT_DONE;
    int id = in.PartB().I16(gb::id);
    if (id == 0) id = FindFreeGroupId();
    // kEditorMarkGroupId is the one id accepted outside the normal range.
    if (id == 0 || ((id < 1 || id > kMaxGroupId) && id != kEditorMarkGroupId)) return RC_NOT_DONE;
    const Found found = FindGroup(id);
    // The limit applies to new groups only; an existing one can still be changed when the section
    // is full.
    if (!found.found && GroupCount() >= kMaxGroupId) return RC_NOT_DONE;

    const ElementRecord old = found.found ? SectionElementAt(Section(), found.offset) : ElementRecord(ByteView());
    // Read now because old points into the section, which the put below changes.
    const int oldMembers = found.found ? old.PartB().I16(gb::memberCount) : 0;
    const size_t blockTable = ClampSize(in.Word(0));
    const size_t a = found.found ? std::max(old.Table().size(), std::min(blockTable & ~size_t{1}, kGroupTableSize))
                                 : kGroupTableSize;
    const size_t b = std::max(old.PartB().size(), found.found ? std::min(in.PartB().size(), kGroupPartBSize) : kGroupPartBSize);
    const size_t c = std::max(old.PartC().size(), found.found ? std::min(in.PartC().size(), kGroupPartCSize) : kGroupPartCSize);
    // No part becomes smaller than it was in the stored record; a block with less data leaves the
    // size alone.
    const size_t d = std::max(old.PartD().size(), EvenSize(in.PartD().size()));
    std::vector<int16_t> table(a / 2, 0);
    // Carries over the table words a shorter caller table does not give. The four size words are
    // then overwritten with the sizes just worked out.
    for (size_t k = 0; found.found && k < table.size(); ++k) table[k] = old.Word(static_cast<int>(k));
    table[0] = static_cast<int16_t>(a);
    table[1] = static_cast<int16_t>(b);
    table[2] = static_cast<int16_t>(c);
    table[3] = static_cast<int16_t>(d);
    std::vector<uint8_t> element = NewElement(table);
    const ElementRecord e(ByteView(element.data(), element.size()));
    // Starts behind the size words and stops at the end of the shorter table.
    for (int k = kGroupMemberBytesWord; in.HasWord(k) && e.HasWord(k); ++k) e.SetWord(k, in.Word(k));
    if (found.found) CopyPart(e.PartB(), old.PartB());
    CopyPart(e.PartB(), in.PartB());
    // Written after the copy because the caller's part B may still hold the 0 that asked for a
    // free id.
    e.PartB().SetI16(gb::id, static_cast<int16_t>(id));
    if (found.found) CopyPart(e.PartC(), old.PartC());
    CopyPart(e.PartC(), in.PartC());
    CopyPart(e.PartD(), in.PartD());
    // Rule 1: the counts in part A never claim more than part D; a caller of
    // the older table gives member ids only.
    if (e.HasWord(kGroupMemberBytesWord)) {
        // Without a count of its own, a new group gets two bytes for each member: 3 members give
        // 6.
        if (!in.HasWord(kGroupMemberBytesWord) && !found.found)
            e.SetWord(kGroupMemberBytesWord, static_cast<int16_t>(2 * ClampSize(e.PartB().I16(gb::memberCount))));
        const size_t members = std::min(ClampSize(e.Word(kGroupMemberBytesWord)), d) & ~size_t{1};
        e.SetWord(kGroupMemberBytesWord, static_cast<int16_t>(members));
        // The title gets at most what the ids leave: part D of 10 bytes with 6 for the ids cuts a
        // title word of 8 down to 4.
        if (e.HasWord(kGroupTitleWord))
            e.SetWord(kGroupTitleWord, static_cast<int16_t>(std::min(ClampSize(e.Word(kGroupTitleWord)), d - members)));
    }
    // The title is held in the display's character set.
    const ByteView title = GroupTitle(e);
    // Converted in place, in the new element only; the caller's block keeps its text.
    if (!title.empty()) ConvertOemToAnsi(static_cast<int>(title.size()), title.data(), title.data());

    bool eraseFirst = false, frameChanged = !found.found;
    if (found.found) {
        const bool sameFrame = old.PartC().Byte(gc::frame) == e.PartC().Byte(gc::frame) &&
                               old.PartC().Byte(gc::areaColour) == e.PartC().Byte(gc::areaColour);
        frameChanged = old.PartC().Byte(gc::frame) != e.PartC().Byte(gc::frame);
        // The erase is skipped only when frame and area colour are unchanged and there was no old
        // title, for then nothing on the screen has to go.
        eraseFirst = !(sameFrame && GroupTitle(old).empty());
    }
    if (eraseFirst) {
        // EraseGroupFrame works on the current group, which must still be the old record at this
        // point.
        SelectElementParts(CurrentPointers().group, old.Bytes());
        EraseGroupFrame();
    }
    size_t at = 0;
    if (!PutOrderedElement(kGroupSection, found.found, found.offset, element, &at)) {
        CurrentPointers().group = {};
        return RC_NO_MEMORY;
    }
    // Taken from the section at its new offset: the pointers may still lead to the old record, and
    // element ends with this call.
    SelectElementParts(CurrentPointers().group, SectionElementAt(Section(), at).Bytes());
    const ElementRecord stored = SectionElementAt(Section(), at);
    if (WindowIsDrawn() && (frameChanged || stored.PartC().Byte(gc::areaColour) != 0 || !GroupTitle(stored).empty()))
        DrawGroupFrame();
    // Needed for a new group and for one that had no members, since this call also writes the
    // group id into the member fields.
    if (!found.found || oldMembers == 0) OrderGroupMembers();
    OnGroupChanged(found.found ? 0 : 1);
    return RC_OK;
}

// The caller names the group by the id in its part B. The first table word is the table's length
// in bytes, so word 4 is there from a length of 10 and word 5 from 12, which is what the tests
// against 9 and 11 check.
int16_t GetGroup(uint8_t* block) {
    const CompositeBlock out(block, kPartDSizeWord);
    const ElementRecord g = GroupElement(out.PartB().I16(gb::id));
    if (g.Bytes().empty()) return RC_NOT_DONE;
    CopyPart(out.PartB(), g.PartB());
    CopyPart(out.PartC(), g.PartC());
    const int l0 = out.Word(0), l4 = out.Word(kGroupMemberBytesWord), l5 = out.Word(kGroupTitleWord);
    const bool fullTable = g.Table().size() >= kGroupTableSize;
    const size_t members = MemberBytes(g);
    const ByteView title = GroupTitle(g);
    if (out.PartD().empty() || (l0 > 8 && l4 != 0) || (l0 > 10 && l5 != 0)) {
        // Rule 4: the caller's counts, inside its part D.
        size_t n = 0;
        if (l0 > 9) n = out.PartD().CopyIn(0, g.PartD().data(), std::min(ClampSize(l4), members));
        if (l0 > 11 && fullTable) {
            // The title follows the ids actually copied: if the group has 6 member bytes and the
            // caller allows 4, it starts at byte 4.
            const ByteView to = out.PartD().Sub(n, std::min(ClampSize(l5), title.size()));
            ConvertAnsiToOem(static_cast<int>(to.size()), title.data(), to.data());
        }
    } else {
        // With no counts from the caller, all of part D that fits is copied and the counts are
        // filled in for it.
        const size_t n = out.PartD().CopyIn(0, g.PartD().data(), g.PartD().size());
        if (g.PartD().size() < out.PartD().size()) out.SetWord(kPartDSizeWord, static_cast<int16_t>(g.PartD().size()));
        if (l0 > 9) out.SetWord(kGroupMemberBytesWord, static_cast<int16_t>(members));
        if (l0 > 11 && fullTable && !title.empty()) {
            out.SetWord(kGroupTitleWord, static_cast<int16_t>(title.size()));
            // Only title bytes that reached the caller are converted: with 8 bytes copied, 6 of
            // them ids, and a title of 4, that is 2. The title word still gives the full length.
            const ByteView to = out.PartD().Sub(members, std::min(title.size(), n > members ? n - members : 0));
            ConvertAnsiToOem(static_cast<int>(to.size()), to.data(), to.data());
        }
    }
    return RC_OK;
}

// The frame is erased and the member fields are released while the record still exists; the cut
// comes last.
int16_t DeleteGroup(uint8_t* block) {
    const CompositeBlock in(block, kPartDSizeWord);
    const int id = in.PartB().I16(gb::id);
    const Found found = FindGroup(id);
    if (!found.found) return RC_NOT_DONE;
    OnGroupChanged(100);
    SelectGroup(id);
    EraseGroupFrame();
    ClearMemberGroupIds(id);
    // Dropped before the cut because these pointers lead into the element being removed.
    CurrentPointers().group = {};
    // The offset is looked up again, after the drawing and field calls, instead of using the one
    // found at the start.
    return CutSectionElement(kGroupSection, FindGroup(id).offset) ? RC_OK : RC_NOT_DONE;
}

void ResetGroupEnumeration() { enumerationOffset = 0; }

int16_t NextGroup(uint8_t* block) {
    if (!block) return RC_NOT_DONE;
    // The first word of the block doubles as the restart signal.
    if (LoadI16(block) == -1) enumerationOffset = 0;
    const ElementRecord g = NextSectionElement(Section(), &enumerationOffset);
    if (g.Bytes().empty()) return RC_NOT_DONE;
    // The id found is put into the block so that GetGroup can fill in the rest as for a direct
    // request.
    CompositeBlock(block, kPartDSizeWord).PartB().SetI16(gb::id, g.PartB().I16(gb::id));
    return GetGroup(block);
}

// Gives the members of the current group their group id and places the enterable ones next to each
// other in the tab order, in the order of the member list. The first enterable member keeps its
// place and the others are moved behind it.
void OrderGroupMembers() {
    const ElementParts& current = CurrentPointers().group;
    const ElementRecord g(current.a.data() ? ByteView(current.a.data() - 2, 2 + current.a.size() + current.b.size() +
                                                                            current.c.size() + current.d.size())
                                           : ByteView());
    const int id = g.PartB().I16(gb::id);
    if (id == 0) return;
    const std::vector<int> members = GroupMembers(g);
    const FieldEntries kept = CurrentPointers().field;
    int previous = 0;
    for (int m : members) {
        const FieldView f = FieldById(m);
        if (!f.Exists()) continue;
        // Done before the tests below, so members that cannot be entered belong to the group as
        // well.
        f.SetNumber(fb::groupId, static_cast<int16_t>(id));
        if (f.Letter(fc::inputState) == 'y' || GetTabOrderPosition(m) == 0) continue;
        if (previous == 0) {
            previous = m;
            continue;
        }
        // Each later enterable member follows the one before it.
        RemoveFromTabOrder(m);
        // The position of the previous member is read after the removal, which may have shifted
        // it: with previous at 5 and m at 2, previous is at 4 once m is out, and m goes to 5.
        FieldById(m).SetNumber(fb::tabPosition, static_cast<int16_t>(GetTabOrderPosition(previous) + 1));
        if (InsertFieldInTabOrder(m) != 0) break;
        previous = m;
    }
    CurrentPointers().field = kept;
    SelectGroup(id);
}

void ClearMemberGroupIds(int id) {
    for (ElementRecord r : SectionElements(CurrentPointers().fieldSection)) {
        if (r.PartB().size() < kFieldPartBSize) continue;  // occurrence records share their base's
        if (r.PartB().I16(fb::groupId) == id) r.PartB().SetI16(fb::groupId, 0);
    }
}

// Draws the current group's frame and area colour, then its title at the same cell. A group with
// neither frame nor colour draws nothing, not even a title.
void DrawGroupFrame() {
    const ElementParts g = CurrentPointers().group;
    const uint8_t frame = g.c.Byte(gc::frame), colour = g.c.Byte(gc::areaColour);
    if (g.b.empty() || (frame == 0 && colour == 0)) return;
    // Group positions are relative to the panel: panel row 3 and group row 2 give row 5.
    const auto row = static_cast<int16_t>(PanelWord(2) + g.b.I16(gb::row));
    const auto column = static_cast<int16_t>(PanelWord(3) + g.b.I16(gb::column));
    SelectFontById(0);
    DrawFieldFrame(row, column, g.b.I16(gb::width), g.b.I16(gb::height), FrameLetter(frame), 0, colour);
    // The parts lie one after the other behind the 2-byte total length, so stepping back 2 from
    // part A gives the whole element.
    const ElementRecord e(ByteView(g.a.data() - 2, 2 + g.a.size() + g.b.size() + g.c.size() + g.d.size()));
    const ByteView title = GroupTitle(e);
    if (e.Table().size() >= kGroupTableSize && title.size() > 0 && !IsAllBlank(title))
        DrawLabelText(row, column, title.data(), static_cast<int>(title.size()), FrameLetter(frame), 0);
}

void EraseGroupFrame() {
    const ElementParts g = CurrentPointers().group;
    if (g.b.empty()) return;
    const uint8_t frame = g.c.Byte(gc::frame);
    ResolveColourIndex(0);
    const auto row = static_cast<int16_t>(PanelWord(2) + g.b.I16(gb::row));
    const auto column = static_cast<int16_t>(PanelWord(3) + g.b.I16(gb::column));
    // Writes into the stored record: the frame letter reads 0 while the title and the frame are
    // taken off the screen, and the saved letter is put back at the end.
    g.c.SetByte(gc::frame, 0);
    const ElementRecord e(ByteView(g.a.data() - 2, 2 + g.a.size() + g.b.size() + g.c.size() + g.d.size()));
    const ByteView title = GroupTitle(e);
    if (!title.empty()) DrawLabelText(row, column, title.data(), static_cast<int>(title.size()), 0, FrameLetter(frame));
    DrawFieldFrame(row, column, g.b.I16(gb::width), g.b.I16(gb::height), 0, FrameLetter(frame), 0);
    g.c.SetByte(gc::frame, frame);
}

// Gives the highlight colour for a current field in a group of kind 'c', 't' or 'h', with 2 when
// the group names none, and 0 for other fields. ShowGroupFields uses the same default.
int GetGroupCheckStyle() {
    // Asked on every key: a field in no group needs no record read.
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Number(fb::groupId) == 0) return 0;
    const ElementRecord g = GroupElement(f.Number(fb::groupId));
    const uint8_t kind = g.PartC().Byte(gc::kind);
    if (kind != 'c' && kind != 't' && kind != 'h') return 0;
    const uint8_t colour = g.PartC().Byte(gc::highlight);
    return colour ? colour : 2;
}

// The group record lists base field ids. For a higher occurrence each is replaced by the
// occurrence record with that base, keeping the order; members {11, 12} at occurrence 3 become the
// two records based on 11 and 12.
std::vector<int> GroupMembersOf(int group, int occurrence) {
    std::vector<int> ids = GroupMembers(GroupElement(group));
    if (occurrence <= 1) return ids;
    const FieldEntries kept = CurrentPointers().field;
    for (int& id : ids) {
        const int base = id;
        // Stays 0 when the occurrence has no record for this member; such entries are removed at
        // the end.
        id = 0;
        WalkFields([&](const FieldView& f) {
            if (!f.IsOccurrence() || f.BaseId() != base || OccurrenceOf(f) != occurrence) return true;
            id = f.Id();
            return false;
        });
    }
    CurrentPointers().field = kept;
    ids.erase(std::remove(ids.begin(), ids.end(), 0), ids.end());
    return ids;
}

namespace {

// A static item placed at the field's cell in that colour: the member sits on
// a coloured background, which the plain show must keep.
bool StaticAtCellInColour(const FieldView& f, uint8_t colour) {
    for (ElementRecord s : SectionElements(CurrentSection(kStaticSection)))
        if (s.PartB().I16(sb::row) == f.Number(fb::row) && s.PartB().I16(sb::column) == f.Number(fb::column) &&
            s.PartC().Byte(sc::colour) == colour)
            return true;
    return false;
}

// One member shown in `colour` with the caller's colour areas set aside.
void ShowMemberInColour(int id, uint8_t colour) {
    // Changes the colour letter, the attribute flag and the colour area just for one
    // ShowFieldValue, then restores all three. A colour area left in place could otherwise decide
    // the colour instead of the one asked for.
    if (SelectFieldById(id) != 0) return;
    const FieldView f = CurrentField();
    const int base = f.BaseId();
    const uint8_t own = f.Letter(fc::colourId), flags = FieldRuntimeFlags(base);
    const uint64_t area = CurrentPointers().runtimeArea.U64(kRuntimeColourArea);
    f.SetLetter(fc::colourId, colour);
    SetFieldRuntimeFlags(base, static_cast<uint8_t>(flags & ~kFieldHasAttributes));
    CurrentPointers().runtimeArea.SetU64(kRuntimeColourArea, 0);
    ShowFieldValue();
    // The show may have moved the panel: everything is taken again.
    CurrentPointers().runtimeArea.SetU64(kRuntimeColourArea, area);
    // Puts back the attribute bit alone; the other flags keep what the show made of them.
    SetFieldRuntimeFlags(base, static_cast<uint8_t>((FieldRuntimeFlags(base) & ~kFieldHasAttributes) |
                                                    (flags & kFieldHasAttributes)));
    if (SelectFieldById(id) == 0) CurrentField().SetLetter(fc::colourId, own);
}

}  // namespace

// Shows the members of the current group for one occurrence, highlighted or plain, after filling
// the background strips for kinds 't' and 'h'. With kGroupFillsOnly the fields themselves are left
// out. The current field, repeat group and group are selected again by id at the end.
int ShowGroupFields(int mode, int occurrence) {
    CurrentPointerTable& t = CurrentPointers();
    const ElementParts g = t.group;
    if (g.b.size() < kGroupPartBSize || g.c.size() <= gc::kind) return 0;
    // Everything needed later is copied out here, because showing a field may move the panel and
    // leave g pointing at old data.
    const int id = g.b.I16(gb::id);
    const uint8_t kind = g.c.Byte(gc::kind);
    const int groupRow = g.b.I16(gb::row), groupColumn = g.b.I16(gb::column), groupWidth = g.b.I16(gb::width);
    const uint8_t highlight = g.c.Byte(gc::highlight) ? g.c.Byte(gc::highlight) : 2;
    const int current = CurrentField().Exists() ? CurrentField().Id() : 0;
    const int repeatGroup = t.repeatGroup.b.size() > rb::id ? t.repeatGroup.b.I16(rb::id) : 0;
    const std::vector<int> members = GroupMembersOf(id, occurrence);

    bool inColour = mode == kGroupHighlighted;
    uint8_t colour = inColour ? highlight : ResolveColourIndex(0);
    if (mode == kGroupPlain && !members.empty()) {
        const FieldView first = FieldById(members.front());
        const uint8_t own = first.Exists() ? first.Letter(fc::colourId) : 0;
        // A first member on a static item of its own colour is shown in that colour, so the plain
        // show does not wipe the coloured background.
        if (own != 0 && StaticAtCellInColour(first, own)) colour = own, inColour = true;
    }
    // Paired with EndWindowDrawing below; a return added in between would skip it.
    const int16_t release = BeginWindowDrawing();
    if ((kind == 't' || kind == 'h') && !members.empty()) {
        // From the group's top (moved down with the occurrence's row), each
        // member further down fills the strip above it and its own row.
        const FieldView first = FieldById(members.front());
        const FieldView firstBase = FieldById(first.BaseId());
        // Counted in tenths of a row: group row 2, first member on row 7 and its base on row 5
        // give 10 * (2 + 7 - 5) = 40.
        long top = 10L * (groupRow + first.Number(fb::row) - firstBase.Number(fb::row));
        for (int m : members) {
            const FieldView f = FieldById(m);
            if (!f.Exists()) continue;
            // Without a height of its own a member is taken as 16 pixels high: 10 tenths for a
            // 16-pixel cell, 8 for one of 20.
            const int height = f.Number(fb::heightTenths) > 0 ? f.Number(fb::heightTenths) : 160 / CellHeightPixels();
            const long bottom = 10L * f.Number(fb::row) + height;
            // A member that ends no lower than the last strip, such as one on the same row, is
            // covered already.
            if (bottom <= top) continue;
            // The strip reaches from top to this member's bottom: with top 40 and a member of
            // height 10 on row 5 it starts at row 4, tenth 0, and is 20 tenths high.
            FillCellRectangle(static_cast<int16_t>(PanelWord(2) + top / 10), static_cast<int16_t>(top % 10),
                              static_cast<int16_t>(PanelWord(3) + groupColumn), static_cast<int16_t>(groupWidth),
                              static_cast<int16_t>(std::min<long>(bottom - top, 32767)), colour);
            top = bottom;
        }
    }
    if (mode != kGroupFillsOnly) {
        for (int m : members) {
            if (inColour) {
                ShowMemberInColour(m, colour);
            } else if (SelectFieldById(m) == 0) {
                ShowFieldValue();
            }
        }
    }
    EndWindowDrawing(release);
    if (current == 0 || SelectFieldById(current) != 0) ClearCurrentField();
    if (repeatGroup != 0) SelectRepeatGroup(repeatGroup);
    SelectGroup(id);
    return 0;
}

// Acts only on a group of kind 'h'. The group that was current is selected again afterwards, or
// the pointers are cleared when there was none.
void ShowHoldGroupFields(int id, int mode, int occurrence) {
    if (id == 0 || occurrence < 1) return;
    const int kept = CurrentPointers().group.b.size() > gb::id ? CurrentPointers().group.b.I16(gb::id) : 0;
    if (SelectGroup(id) == 0 && CurrentPointers().group.c.Byte(gc::kind) == 'h') ShowGroupFields(mode, occurrence);
    if (kept == 0 || SelectGroup(kept) != 0) CurrentPointers().group = {};
}

// Judged by the second member of the repeat group alone; with fewer than two members the answer is
// 0.
int HoldGroupOfRepeatGroup(int id) {
    const std::vector<int> members = RepeatGroupMembers(RepeatGroupElement(id));
    if (members.size() < 2) return 0;
    const int group = FieldById(members[1]).Number(fb::groupId);
    return group != 0 && GroupElement(group).PartC().Byte(gc::kind) == 'h' ? group : 0;
}

// First in section order, which may differ from the order of the group's member list. Gives 0 when
// no member of this occurrence can be entered.
int FindFirstGroupMember() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Number(fb::groupId) == 0) return 0;
    int first = 0;
    ForEachMember(f.Number(fb::groupId), OccurrenceOf(f), [&](const FieldView& m) {
        if (GetFieldNavigationState() == 'y') return true;
        first = m.Id();
        return false;
    });
    return first;
}

int GetLastGroupMemberInTabOrder() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Number(fb::groupId) == 0) return 0;
    const int group = f.Number(fb::groupId);
    int last = f.Id();
    // Positions count from 1 and entries from 0, so the position of a field is the index of the
    // one after it. A field outside the tab order has position 0 and is returned itself.
    for (int i = GetTabOrderPosition(f.Id()); i > 0 && i < TabOrderCount(); ++i) {
        const int next = TabOrderEntry(i);
        if (FieldById(next).Number(fb::groupId) != group) break;
        last = next;
    }
    return last;
}

// Deselects all selected members of the current field's occurrence and gives the id of the last
// one cleared, or 0; ConverseGroup compares it with the new choice to detect a change.
int ClearGroupSelection() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Number(fb::groupId) == 0) return 0;
    int last = 0;
    ForEachMember(f.Number(fb::groupId), OccurrenceOf(f), [&](const FieldView& m) {
        if (IsFieldSelected(OccurrenceOf(m))) {
            SetSelectionState(0, OccurrenceOf(m));
            if (m.Letter(fc::controlKind) == 'r' && m.ControlHandle() != 0) SetControlCheck(0, ByteView());
            last = m.Id();
        }
        return true;
    });
    return last;
}

// Does not move the cursor itself: it posts the member as PendingField with a control change event
// and leaves the move to the converse. When no enterable member has the letter, it returns 0 and
// changes nothing.
int FindGroupMemberByLetter(uint8_t letter, int* action) {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Number(fb::groupId) == 0) return 0;
    int found = 0;
    ForEachMember(f.Number(fb::groupId), OccurrenceOf(f), [&](const FieldView& m) {
        if (m.Letter(fc::keyLetter) != letter || GetFieldNavigationState() == 'y') return true;
        found = m.Id();
        return false;
    });
    if (found == 0) return 0;
    CurrentPointers().PendingField = static_cast<int16_t>(found);
    // 'e' is 0x65, so the action becomes 0x265: the letter in the low byte and the field move
    // above it.
    if (action) *action = 'e' | kActFieldMove;
    CurrentPointers().PendingEvent = kControlChangeEvent;
    return 1;
}

// Does nothing with its argument; SetGroup and DeleteGroup ignore the result.
int OnGroupChanged(int) { return 0; }

}  // namespace kiv
