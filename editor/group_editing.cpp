// Groups and repeat groups in the editor: made, moved and kept up to date.
// Members are never kept by hand: they are the fields whose top-left cell
// lies inside the rectangle, collected again whenever the rectangle changes.
// Member lists stay inside the blocks that carry them; a repeat group's texts
// are put back against its new member list by member id.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "editor/field_options.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "runtime/view_geometry.h"

namespace kiv::editor {
namespace {

// The lengths passed to SetTable must agree with these offsets: a leading word, a part of 26
// bytes, part B of 44 bytes from byte 28, and part C from byte 72.
constexpr size_t kFieldBlockSize = 11156;
constexpr size_t kFieldB = 2 + 26, kFieldC = kFieldB + 44;

// These accessors take offsets within part B and fetch the editor's block on each call, so they
// show whichever group was read last. Reading another group changes what they return.
int16_t GroupWord(size_t at) { return LoadI16(&Editor().groupBlock[kGroupPartB + at]); }
void SetGroupWord(size_t at, int16_t v) { StoreI16(&Editor().groupBlock[kGroupPartB + at], v); }
int16_t RepeatWord(size_t at) { return LoadI16(&Editor().repeatGroupBlock[kRepeatPartB + at]); }
void SetRepeatWord(size_t at, int16_t v) { StoreI16(&Editor().repeatGroupBlock[kRepeatPartB + at], v); }

struct Rectangle {
    int row = 0, column = 0, width = 0, height = 0;
};

// Heights and widths in tenths are rounded up to whole cells; the end is exclusive.
bool Inside(const Rectangle& r, int row, int column) {
    // A height of 15 tenths gives (15 + 9) / 10 = 2 rows, so a rectangle at row 4 holds rows 4 and
    // 5 but not 6. A height or width of 0 gives no cells, and nothing is inside.
    const int rows = (r.height + 9) / 10, columns = (r.width + 9) / 10;
    return row >= r.row && row < r.row + rows && column >= r.column && column < r.column + columns;
}

// The rectangle is returned by value, so a caller can keep the old one while the block's words are
// overwritten.
Rectangle GroupRectangle() { return {GroupWord(gb::row), GroupWord(gb::column), GroupWord(gb::width), GroupWord(gb::height)}; }
Rectangle RepeatRectangle() {
    return {RepeatWord(rb::row), RepeatWord(rb::column), RepeatWord(rb::width), RepeatWord(rb::height)};
}

// What the walk needs of one field record, read before anything changes:
// the field walk's position is process-wide and moves with the section.
struct FieldFacts {
    int16_t id = 0, occurrence = 0, row = 0, column = 0, repeatGroupId = 0;
    uint8_t kind = 0;
};

// Steps NEXT_FIELD through one reused block until it returns a nonzero status, with the guard
// bounding the walk at 65536 steps. The list is complete before it is returned, so callers may
// delete and set fields while looping over it.
std::vector<FieldFacts> WalkFields() {
    std::vector<FieldFacts> out;
    std::vector<uint8_t> block;
    ClearBlock(block, kFieldBlockSize);
    SetTable(block, {26, 44, 74, 0});
    StoreI16(block.data(), -1);  // from the start
    for (size_t guard = 0; guard < 65536 && Run(NEXT_FIELD, block) == 0; ++guard) {
        FieldFacts f;
        f.id = LoadI16(&block[kFieldB + fb::fieldId]);
        f.occurrence = LoadI16(&block[kFieldB + fb::occurrence]);
        f.row = LoadI16(&block[kFieldB + fb::row]);
        f.column = LoadI16(&block[kFieldB + fb::column]);
        f.repeatGroupId = LoadI16(&block[kFieldB + fb::repeatGroupId]);
        f.kind = block[kFieldC + fc::controlKind];
        out.push_back(f);
        // The start marker must go after the first step, or the next one would begin again at the
        // first field.
        StoreI16(block.data(), 0);
    }
    return out;
}

// Finds the field by id alone and also asks for the fourth part, which WalkFields leaves at length
// 0, because callers hand this block back to SET_FIELD. A nonzero result means there is no field
// to work on, and callers skip that id.
int ReadFieldInto(std::vector<uint8_t>& block, int16_t id) {
    ClearBlock(block, kFieldBlockSize);
    SetTable(block, {26, 44, 74, 11000});
    StoreI16(&block[kFieldB + fb::fieldId], id);
    return Run(GET_FIELD, block);
}

// A field deleted and set again from its copy: it gets a control of its own,
// never the handle the copy still carries.
void ResetField(std::vector<uint8_t>& block) {
    // The block must already hold the whole field: once the delete has run, this copy is what
    // SET_FIELD rebuilds it from.
    Run(DELETE_FIELD, block);
    std::memset(&block[kFieldB + fb::controlHandle], 0, 4);
    Run(SET_FIELD, block);
}

// Shifts a field by rows and columns; its place in the tab order goes.
void ShiftField(int16_t id, int dRow, int dColumn) {
    std::vector<uint8_t> block;
    if (ReadFieldInto(block, id) != 0) return;
    StoreI16(&block[kFieldB + fb::row], static_cast<int16_t>(LoadI16(&block[kFieldB + fb::row]) + dRow));
    StoreI16(&block[kFieldB + fb::column], static_cast<int16_t>(LoadI16(&block[kFieldB + fb::column]) + dColumn));
    StoreI16(&block[kFieldB + fb::tabPosition], 0);
    ResetField(block);
}

void SelectEditWindow() { RunNamed(SELECT_WINDOW, Editor().editWindow.data()); }

// The stored count is clamped before it is used as a loop bound or an offset: -1 counts as 0, and
// a count that is too large stops at kMaxGroupMembers.
size_t GroupMemberCount() { return static_cast<size_t>(std::clamp<int>(GroupWord(gb::memberCount), 0, kMaxGroupMembers)); }
int16_t GroupMember(size_t i) { return LoadI16(&Editor().groupBlock[kGroupPartD + 2 * i]); }
size_t RepeatMemberCount() {
    return static_cast<size_t>(std::clamp<int>(RepeatWord(kRepeatMemberCount), 0, kMaxRepeatGroupMembers));
}
int16_t RepeatMember(size_t i) { return LoadI16(&Editor().repeatGroupBlock[kRepeatPartD + 2 * i]); }

// The group's title rides behind its member ids; it is kept across a new list.
std::vector<uint8_t> GroupTitle() {
    const std::vector<uint8_t>& b = Editor().groupBlock;
    const size_t members = 2 * GroupMemberCount();
    // The title length comes from the sixth word of the block's table and is cut to what part D
    // has left behind the ids.
    const size_t length = std::min<size_t>(ClampSize(LoadI16(&b[2 + 2 * 5])), kGroupDSize - std::min(members, kGroupDSize));
    return std::vector<uint8_t>(b.begin() + static_cast<long>(kGroupPartD + members),
                                b.begin() + static_cast<long>(kGroupPartD + members + length));
}

// SET-GROUP of the group block: the member list sized to its count, the title behind it.
int WriteGroup(const std::vector<uint8_t>& title) {
    EditorState& e = Editor();
    const size_t members = 2 * GroupMemberCount();
    const size_t t = std::min(title.size(), kGroupDSize - members);
    if (t) std::memcpy(&e.groupBlock[kGroupPartD + members], title.data(), t);
    // The three table words are the used length of part D, the bytes of ids and the bytes of
    // title. With 3 members and a title of 5 bytes they become 11, 6 and 5.
    StoreI16(&e.groupBlock[2 + 2 * 3], static_cast<int16_t>(members + t));
    StoreI16(&e.groupBlock[2 + 2 * 4], static_cast<int16_t>(members));
    StoreI16(&e.groupBlock[2 + 2 * 5], static_cast<int16_t>(t));
    return Run(SET_GROUP, e.groupBlock);
}

// The editor's frame step for a group or repeat group: the rectangle follows
// the arrow keys (Ctrl with an arrow sizes it by a cell) or a click on the
// cell for its corner; Enter places it, Esc or another window cancels. On a
// display with direct manipulation the frame drawn around the item follows
// the keys and the mouse as well, and what its commit gives is taken.
bool PlaceRectangle(Rectangle& r, int16_t item, int16_t id) {
    EditorState& e = Editor();
    MakeEditWindowCurrent();
    FrameSelectedItem(item, 0, id);
    bool placed = false, done = false;
    // Nothing answering (no input can come) counts as cancelled.
    for (e.idleConverses = 0; !done && e.idleConverses < 50;) {
        // The cursor is set on the rectangle's corner before every turn, so it follows the arrow
        // keys.
        SetConverseWord(cv::cursorOption, 1);
        SetConverseWord(cv::cursorRow, static_cast<int16_t>(r.row));
        SetConverseWord(cv::cursorColumn, static_cast<int16_t>(r.column));
        SetConverseLetters('y', 0, 'y', 'y', '1', 'n');
        const int16_t event = static_cast<int16_t>(Converse());
        // The display's frame follows the key too; its commit below has the last word.
        NudgeSelectedItem(event, ConverseWord(cv::mouseRow), ConverseWord(cv::mouseColumn), ConverseWord(cv::cursorRow),
                          ConverseWord(cv::cursorColumn));
        switch (event) {
        case 13: placed = done = true; break;
        case 27: case -3: done = true; break;
        // Row and column stop at 0; there is no upper bound here.
        case 328: r.row = std::max(0, r.row - 1); break;
        case 336: ++r.row; break;
        case 331: r.column = std::max(0, r.column - 1); break;
        case 333: ++r.column; break;
        // Sizes are in tenths, so a step of 10 is one cell, and one cell is also the smallest
        // size: a width of 25 goes to 15, then to 10, and stays there.
        case 371: r.width = std::max(10, r.width - 10); break;
        case 372: r.width += 10; break;
        case 397: r.height = std::max(10, r.height - 10); break;
        case 401: r.height += 10; break;
        case -10:
            r.row = std::max<int>(0, ConverseWord(cv::cursorRow));
            r.column = std::max<int>(0, ConverseWord(cv::cursorColumn));
            break;
        default: break;
        }
    }
    e.idleConverses = 0;
    // A frame dragged on the display: its commit writes the rectangle over this one.
    if (FrameSelectedItem(item, 1, id) == 0 && placed) {
        const int16_t words[4] = {static_cast<int16_t>(r.row), static_cast<int16_t>(r.column), static_cast<int16_t>(r.width),
                                  static_cast<int16_t>(r.height)};
        // The work block is filled with the rectangle reached by the keys before the commit. If
        // the commit returns a nonzero status, that rectangle stands.
        for (size_t k = 0; k < 4; ++k) StoreI16(&e.workBlock[2 * k], words[k]);
        if (CommitItemGeometry(e.workBlock.data()) == 0)
            r = {LoadI16(&e.workBlock[0]), LoadI16(&e.workBlock[2]), LoadI16(&e.workBlock[4]), LoadI16(&e.workBlock[6])};
    }
    return placed;
}

// The groups the walk finds for the members of a moved repeat group; each
// is shifted once. The set is bounded by the panel's 100 groups.
void ShiftGroupsOf(const std::vector<int16_t>& members, int dRow, int dColumn) {
    std::vector<int16_t> groups;
    std::vector<uint8_t> field;
    for (int16_t id : members) {
        if (ReadFieldInto(field, id) != 0) continue;
        const int16_t g = LoadI16(&field[kFieldB + fb::groupId]);
        if (g > 0 && g <= kMaxGroupId && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    // ReadGroupBlock overwrites the editor's one group block, so its content is set aside here and
    // put back after the loop.
    std::vector<uint8_t> kept = Editor().groupBlock;
    for (int16_t g : groups) {
        if (ReadGroupBlock(g) != 0) continue;
        const std::vector<uint8_t> title = GroupTitle();
        Run(DELETE_GROUP, Editor().groupBlock);
        SetGroupWord(gb::row, static_cast<int16_t>(GroupWord(gb::row) + dRow));
        SetGroupWord(gb::column, static_cast<int16_t>(GroupWord(gb::column) + dColumn));
        WriteGroup(title);
    }
    Editor().groupBlock = std::move(kept);
}

// A scroll-bar field moved to its place at the repeat group and made display only.
void PlaceScrollBar(int16_t id, bool vertical, const Rectangle& r) {
    std::vector<uint8_t> block;
    if (id == 0 || ReadFieldInto(block, id) != 0) return;
    if (vertical) {
        StoreI16(&block[kFieldB + fb::row], static_cast<int16_t>(r.row));
        StoreI16(&block[kFieldB + fb::heightTenths], static_cast<int16_t>(r.height));
    } else {
        StoreI16(&block[kFieldB + fb::column], static_cast<int16_t>(r.column));
        StoreI16(&block[kFieldB + fb::widthTenths], static_cast<int16_t>(r.width));
    }
    block[kFieldC + fc::inputState] = 'y';
    ResetField(block);
}

void ResetScrollBar(int16_t id) {
    std::vector<uint8_t> block;
    if (id == 0 || ReadFieldInto(block, id) != 0) return;
    ResetField(block);
    Run(REFRESH_FIELD, block);
}

}  // namespace

// Loads the group into the editor's shared block, replacing what was there even when the read
// fails. A caller that needs the former group must note its id or copy the block first.
int ReadGroupBlock(int16_t id) {
    EditorState& e = Editor();
    ClearBlock(e.groupBlock, kGroupBlockSize);
    // The table has six words, hence its own length of 12. Part D is offered at full size because
    // the number of ids and the title length are known only after the read.
    SetTable(e.groupBlock, {12, 14, 48, static_cast<int16_t>(kGroupDSize), 0, 0});
    SetGroupWord(gb::id, id);
    SelectEditWindow();
    return Run(GET_GROUP, e.groupBlock);
}

// Works like ReadGroupBlock on the repeat group's own block, so reading a repeat group leaves the
// current group's block alone.
int ReadRepeatGroupBlock(int16_t id) {
    EditorState& e = Editor();
    ClearBlock(e.repeatGroupBlock, kRepeatGroupBlockSize);
    // This table has five words, one fewer than a group's: word 3 is the used length of part D and
    // word 4 the bytes taken by member ids.
    SetTable(e.repeatGroupBlock, {10, 44, 4, static_cast<int16_t>(kRepeatDSize), 0});
    SetRepeatWord(rb::id, id);
    SelectEditWindow();
    return Run(GET_REPEAT_GROUP, e.repeatGroupBlock);
}

int ReportMoveInGroup() {
    ShowEditorMessage("Cannot move items within a group", "Editor", 's', 0, 0);
    return 0;
}

// Adds to the list already in the block and skips ids it holds; for a fresh list the caller sets
// the count to 0 first. Returns the repeat group id of the last field added that has one, or 0, so
// the caller can bring that repeat group up to date too.
int CollectGroupMembers() {
    EditorState& e = Editor();
    const Rectangle r = GroupRectangle();
    size_t n = GroupMemberCount();
    int16_t repeat = 0;
    bool full = false;
    for (const FieldFacts& f : WalkFields()) {
        // Only the first occurrence of a repeated field is considered, so the field enters the
        // list once however many records it has.
        if (f.occurrence > 1 || !Inside(r, f.row, f.column)) continue;
        bool known = false;
        for (size_t i = 0; i < n; ++i) known = known || GroupMember(i) == f.id;
        if (known) continue;
        if (n >= kMaxGroupMembers) {
            full = true;
            continue;
        }
        // New ids are written where the title stood behind the old list, so the title must have
        // been taken with GroupTitle before this runs.
        StoreI16(&e.groupBlock[kGroupPartD + 2 * n], f.id);
        ++n;
        if (f.repeatGroupId > 0) repeat = f.repeatGroupId;
    }
    SetGroupWord(gb::memberCount, static_cast<int16_t>(n));
    if (full) ShowEditorMessage("A group holds at most 50 fields; the others were left out", "Group", 'i', 0, 0);
    return repeat;
}

// Starts from an empty list, unlike CollectGroupMembers, and clears all of part D including the
// texts. SaveRepeatGroupTexts must run before it if the texts are to survive.
int CollectRepeatGroupMembers() {
    EditorState& e = Editor();
    const Rectangle r = RepeatRectangle();
    SetRepeatWord(kRepeatMemberCount, 0);
    SetRepeatWord(rb::verticalBarField, 0);
    SetRepeatWord(rb::horizontalBarField, 0);
    std::memset(&e.repeatGroupBlock[kRepeatPartD], 0, kRepeatDSize);
    size_t n = 0;
    bool full = false;
    for (const FieldFacts& f : WalkFields()) {
        // Occurrence records belong to their own repeat group, never to this one.
        if (f.occurrence > 1) continue;
        // A horizontal bar may also lie one row below the rectangle. With row 5 and height 30 the
        // group covers rows 5 to 7, and a bar on row 8 is accepted because 8 - 1 is inside.
        const bool inside = Inside(r, f.row, f.column) || (f.kind == 'h' && Inside(r, f.row - 1, f.column));
        if (!inside) continue;
        // Bars get words of their own and stay out of the member list, so they have no entry in
        // the text tables and do not count towards the limit. If two bars of one kind are inside,
        // the later one in the walk is kept.
        if (f.kind == 'v') SetRepeatWord(rb::verticalBarField, f.id);
        else if (f.kind == 'h') SetRepeatWord(rb::horizontalBarField, f.id);
        else if (f.kind == 'l') continue;
        else if (n >= kMaxRepeatGroupMembers) full = true;
        else StoreI16(&e.repeatGroupBlock[kRepeatPartD + 2 * n++], f.id);
    }
    SetRepeatWord(kRepeatMemberCount, static_cast<int16_t>(n));
    StoreI16(&e.repeatGroupBlock[2 + 2 * 4], static_cast<int16_t>(2 * n));
    // The bars are moved only now, when the walk is finished and both ids are settled, because
    // placing one deletes its field and sets it again.
    PlaceScrollBar(RepeatWord(rb::verticalBarField), true, r);
    PlaceScrollBar(RepeatWord(rb::horizontalBarField), false, r);
    if (full) ShowEditorMessage("A repeat group holds at most 250 fields; the others were left out", "Repeat group", 'i', 0, 0);
    return 0;
}

// Decodes what follows the member ids in part D: either a file name behind a -1 marker or a table
// of texts. The member ids are filled in even when neither is found, and MoveRepeatGroupTo relies
// on them.
RepeatGroupTexts SaveRepeatGroupTexts() {
    const std::vector<uint8_t>& b = Editor().repeatGroupBlock;
    RepeatGroupTexts t;
    const size_t m = RepeatMemberCount();
    for (size_t i = 0; i < m; ++i) t.members.push_back(RepeatMember(i));
    const size_t after = kRepeatPartD + 2 * m, end = kRepeatPartD + kRepeatDSize;
    if (after + 2 > end) return t;
    // The marker cannot be mistaken for a table, whose first word is a count and may not be
    // negative.
    if (LoadI16(&b[after]) == -1) {
        if (after + 4 > end) return t;
        const size_t length = std::min<size_t>(ClampSize(LoadI16(&b[after + 2])), end - after - 4);
        if (length == 0) return t;
        t.kind = RepeatGroupTexts::kFile;
        t.fileName.assign(b.begin() + static_cast<long>(after + 4), b.begin() + static_cast<long>(after + 4 + length));
        return t;
    }
    // counts[m], widths[m], then the texts; a table that does not fit the part is no table.
    if (after + 4 * m > end) return t;
    size_t total = 0;
    for (size_t i = 0; i < m; ++i) {
        const int count = LoadI16(&b[after + 2 * i]), width = LoadI16(&b[after + 2 * m + 2 * i]);
        if (count < 0 || width < 0) return t;
        t.counts.push_back(static_cast<int16_t>(count));
        t.widths.push_back(static_cast<int16_t>(width));
        total += static_cast<size_t>(count) * static_cast<size_t>(width);
    }
    if (total == 0 || after + 4 * m + total > end) {
        t.counts.clear();
        t.widths.clear();
        return t;
    }
    size_t at = after + 4 * m;
    for (size_t i = 0; i < m; ++i) {
        const size_t n = static_cast<size_t>(t.counts[i]) * static_cast<size_t>(t.widths[i]);
        t.texts.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        at += n;
    }
    // The kind is set last, after every length has been checked, so a table refused halfway is not
    // marked as texts.
    t.kind = RepeatGroupTexts::kTexts;
    return t;
}

// Rebuilds the part behind the ids, so the new member list and its count must be in the block
// first. If the saved content does not fit, or there is none, only the ids are kept. Returns the
// bytes of part D in use.
size_t LayOutRepeatGroupTexts(const RepeatGroupTexts& t) {
    std::vector<uint8_t>& b = Editor().repeatGroupBlock;
    const size_t m = RepeatMemberCount();
    const size_t after = kRepeatPartD + 2 * m, end = kRepeatPartD + kRepeatDSize;
    std::memset(&b[after], 0, end - after);
    size_t used = 2 * m;
    if (t.kind == RepeatGroupTexts::kFile && after + 4 + t.fileName.size() <= end) {
        SetRepeatWord(rb::rowCount, 999);
        SetRepeatWord(rb::bufferSlot, 0);
        StoreI16(&b[after], -1);
        StoreI16(&b[after + 2], static_cast<int16_t>(t.fileName.size()));
        std::memcpy(&b[after + 4], t.fileName.data(), t.fileName.size());
        // With 3 members and a file name of 8 characters the used length is 6 + 4 + 8 = 18.
        used += 4 + t.fileName.size();
    } else if (t.kind == RepeatGroupTexts::kTexts) {
        // Each member keeps its own texts: matched by id, not by place, so a
        // changed member list never reads another member's table.
        std::vector<size_t> from(m, SIZE_MAX);
        size_t total = 4 * m;
        const size_t known = std::min({t.members.size(), t.texts.size(), t.counts.size(), t.widths.size()});
        for (size_t i = 0; i < m; ++i)
            for (size_t j = 0; j < known; ++j)
                if (t.members[j] == RepeatMember(i)) {
                    from[i] = j;
                    total += t.texts[j].size();
                    break;
                }
        bool any = false;
        for (size_t i = 0; i < m; ++i) any = any || from[i] != SIZE_MAX;
        // Either all matched texts go in or none do; without a match, or without room, no table is
        // written and the used length stays at the ids alone.
        if (any && after + total <= end) {
            size_t at = after + 4 * m;
            for (size_t i = 0; i < m; ++i) {
                if (from[i] == SIZE_MAX) continue;
                StoreI16(&b[after + 2 * i], t.counts[from[i]]);
                StoreI16(&b[after + 2 * m + 2 * i], t.widths[from[i]]);
                if (!t.texts[from[i]].empty()) std::memcpy(&b[at], t.texts[from[i]].data(), t.texts[from[i]].size());
                at += t.texts[from[i]].size();
            }
            // The used length is rounded up to an even number: 2 members with 45 bytes of text end
            // at 12 + 45 = 57, which becomes 58, while 58 would stay 58.
            used = (at - kRepeatPartD + 1) & ~size_t{1};
        }
    }
    StoreI16(&b[2 + 2 * 3], static_cast<int16_t>(used));
    StoreI16(&b[2 + 2 * 4], static_cast<int16_t>(2 * m));
    return used;
}

// Stores the group held in the block, so its rectangle, members and bar ids must be final by now.
// The bars are set again only after the group is stored, and the repeat group is refreshed after
// that.
int RestoreRepeatGroupTexts(const RepeatGroupTexts& t) {
    std::vector<uint8_t>& b = Editor().repeatGroupBlock;
    LayOutRepeatGroupTexts(t);
    const int16_t id = RepeatWord(rb::id);
    SelectEditWindow();
    Run(SET_REPEAT_GROUP, b);
    ResetScrollBar(RepeatWord(rb::verticalBarField));
    ResetScrollBar(RepeatWord(rb::horizontalBarField));
    RefreshRepeatGroup(id, 2);
    // The block shows what was stored, with the id a new group was given.
    ReadRepeatGroupBlock(id);
    return 0;
}

// The refresh takes a mode but no id and so works on the selected repeat group; if the selection
// fails, nothing is refreshed and -1 is returned.
int RefreshRepeatGroup(int16_t id, int mode) {
    if (SelectRepeatGroup(id) != 0) return -1;
    // The qualifier is needed: inside this namespace the plain name finds the two-argument
    // function above and hides the outer one.
    kiv::RefreshRepeatGroup(mode);
    return 0;
}

// After the delete the block still holds the group as it was read. RefreshGroupMembers builds on
// this: it deletes by id and then sets the group again from that block.
int DeleteGroupById(int16_t id) {
    if (ReadGroupBlock(id) != 0) return -1;
    return Run(DELETE_GROUP, Editor().groupBlock);
}

// The title is taken before the count is zeroed, as its place depends on the count. A group of
// kind 'n' is written back with an empty list, whatever fields lie in its rectangle.
int RebuildGroupFromRectangle() {
    const std::vector<uint8_t> title = GroupTitle();
    SetGroupWord(gb::memberCount, 0);
    std::memset(&Editor().groupBlock[kGroupPartD], 0, kGroupDSize);
    if (Editor().groupBlock[kGroupPartC + gc::kind] != 'n') CollectGroupMembers();
    return WriteGroup(title);
}

int DeleteRepeatGroupById(int16_t id) {
    if (ReadRepeatGroupBlock(id) != 0) return -1;
    return Run(DELETE_REPEAT_GROUP, Editor().repeatGroupBlock);
}

// The texts must be saved before collecting, which wipes them from the block; they are then
// matched to the new members by id.
int RebuildRepeatGroupFromRectangle() {
    const RepeatGroupTexts texts = SaveRepeatGroupTexts();
    CollectRepeatGroupMembers();
    return RestoreRepeatGroupTexts(texts);
}

int RefreshGroupMembers(int16_t id) {
    EditorState& e = Editor();
    const int16_t item = e.currentItem;
    const std::vector<uint8_t> kept = e.groupBlock;
    if (DeleteGroupById(id) == 0) RebuildGroupFromRectangle();
    e.currentItem = item;
    // If another group was current, it is read again by id rather than restored from the copy, so
    // the block shows it as now stored and not as it was before the rebuild.
    if (item == kItemGroup && LoadI16(&kept[kGroupPartB + gb::id]) != id) ReadGroupBlock(LoadI16(&kept[kGroupPartB + gb::id]));
    return 0;
}

int RefreshRepeatGroupMembers(int16_t id) {
    EditorState& e = Editor();
    const int16_t item = e.currentItem;
    // The current id is noted first, because DeleteRepeatGroupById reads the other repeat group
    // over this block.
    const int16_t current = LoadI16(&e.repeatGroupBlock[kRepeatPartB + rb::id]);
    if (DeleteRepeatGroupById(id) == 0) RebuildRepeatGroupFromRectangle();
    e.currentItem = item;
    if (item == kItemRepeatGroup && current != id) ReadRepeatGroupBlock(current);
    return 0;
}

// Works on the group in the editor's block. A plain move shifts the members and keeps the list; a
// new size, an unchanged rectangle or an empty list leads to collecting afresh. From row 5 to row
// 8, dRow is 3 and a member on row 6 goes to row 9.
int MoveGroupTo(int row, int column, int width, int height) {
    EditorState& e = Editor();
    const Rectangle old = GroupRectangle();
    const int16_t id = GroupWord(gb::id);
    std::vector<int16_t> members;
    for (size_t i = 0; i < GroupMemberCount(); ++i) members.push_back(GroupMember(i));
    SetGroupWord(gb::row, static_cast<int16_t>(row));
    SetGroupWord(gb::column, static_cast<int16_t>(column));
    SetGroupWord(gb::width, static_cast<int16_t>(width));
    SetGroupWord(gb::height, static_cast<int16_t>(height));
    SelectEditWindow();
    Run(SET_GROUP, e.groupBlock);
    ReadGroupBlock(id);
    // Taken from the block just read back, while the count still matches the title's place; the
    // branch below may clear both.
    const std::vector<uint8_t> title = GroupTitle();
    const int dRow = row - old.row, dColumn = column - old.column;
    const bool resized = width != old.width || height != old.height;
    int16_t repeat = 0;
    bool moved = false;
    if (e.groupBlock[kGroupPartC + gc::kind] == 'n') {
        // No member: nothing follows the rectangle.
    } else if (resized || (dRow == 0 && dColumn == 0) || members.empty()) {
        // Set anew, so the fields that left carry no id and the new ones carry it.
        Run(DELETE_GROUP, e.groupBlock);
        SetGroupWord(gb::memberCount, 0);
        std::memset(&e.groupBlock[kGroupPartD], 0, kGroupDSize);
        repeat = static_cast<int16_t>(CollectGroupMembers());
    } else {
        std::vector<uint8_t> field;
        for (int16_t m : members) {
            if (ReadFieldInto(field, m) != 0) continue;
            if (LoadI16(&field[kFieldB + fb::repeatGroupId]) > 0) repeat = LoadI16(&field[kFieldB + fb::repeatGroupId]);
            ShiftField(m, dRow, dColumn);
        }
        moved = true;
    }
    // After a plain move the list in the block still names the same ids, though each field was
    // deleted and set again, so writing the group stores that list anew.
    WriteGroup(title);
    if (moved) ShowEditorWindow();
    // This comes after the fields have moved and the group is stored, since the repeat group
    // collects its members by where the fields lie now.
    if (repeat > 0) RefreshRepeatGroupMembers(repeat);
    ReadGroupBlock(id);
    e.cursorRow = static_cast<int16_t>(row);
    e.cursorColumn = static_cast<int16_t>(column);
    return 0;
}

// Returns -1 both when no group is the current item and when the placement is cancelled; the
// group's rectangle is untouched in either case.
int MoveGroup() {
    EditorState& e = Editor();
    if (e.currentItem != kItemGroup) return -1;
    Rectangle r = GroupRectangle();
    if (e.cursorRow < r.row) e.cursorRow = static_cast<int16_t>(r.row);
    if (e.cursorColumn < r.column) e.cursorColumn = static_cast<int16_t>(r.column);
    if (!PlaceRectangle(r, kItemGroup, GroupWord(gb::id))) return -1;
    return MoveGroupTo(r.row, r.column, r.width, r.height);
}

// Takes the group from the editor's block, as MoveGroupTo does, but deletes it before its fields
// are touched. RestoreRepeatGroupTexts stores it again at the end for both branches, so no path
// may return in between.
int MoveRepeatGroupTo(int row, int column, int width, int height) {
    EditorState& e = Editor();
    const Rectangle old = RepeatRectangle();
    const RepeatGroupTexts texts = SaveRepeatGroupTexts();
    std::vector<int16_t> members = texts.members;
    const int16_t vertical = RepeatWord(rb::verticalBarField), horizontal = RepeatWord(rb::horizontalBarField);
    SelectEditWindow();
    Run(DELETE_REPEAT_GROUP, e.repeatGroupBlock);
    SetRepeatWord(rb::row, static_cast<int16_t>(row));
    SetRepeatWord(rb::column, static_cast<int16_t>(column));
    SetRepeatWord(rb::width, static_cast<int16_t>(width));
    SetRepeatWord(rb::height, static_cast<int16_t>(height));
    const int dRow = row - old.row, dColumn = column - old.column;
    const bool resized = width != old.width || height != old.height;
    if (resized || (dRow == 0 && dColumn == 0) || members.empty()) {
        // Collecting also puts the scroll bars in place for the new rectangle, so only the other
        // branch has to shift them.
        CollectRepeatGroupMembers();
    } else {
        for (int16_t m : members) ShiftField(m, dRow, dColumn);
        // Groups whose members moved along need their rectangles shifted by the same amount, or
        // those fields would lie outside them at the next collection.
        ShiftGroupsOf(members, dRow, dColumn);
        // The bars are not in the member list, so the loop over the members does not reach them.
        if (vertical) ShiftField(vertical, dRow, dColumn);
        if (horizontal) ShiftField(horizontal, dRow, dColumn);
        ShowEditorWindow();
    }
    RestoreRepeatGroupTexts(texts);
    e.cursorRow = static_cast<int16_t>(row);
    e.cursorColumn = static_cast<int16_t>(column);
    return 0;
}

int MoveRepeatGroup() {
    EditorState& e = Editor();
    if (e.currentItem != kItemRepeatGroup) return -1;
    Rectangle r = RepeatRectangle();
    if (e.cursorRow < r.row) e.cursorRow = static_cast<int16_t>(r.row);
    if (e.cursorColumn < r.column) e.cursorColumn = static_cast<int16_t>(r.column);
    if (!PlaceRectangle(r, kItemRepeatGroup, RepeatWord(rb::id))) return -1;
    return MoveRepeatGroupTo(r.row, r.column, r.width, r.height);
}

namespace {
// The group (repeat group) under the cursor: its options, then the move on
// the dialog's move key; none there: the offer of a new one.
int EditAtCursor(bool repeat) {
    EditorState& e = Editor();
    if (repeat && RefuseRepeatGroupInToolbar()) return 0;
    SelectEditWindow();
    const int id = repeat ? FindRepeatGroupAtCell(e.cursorRow, e.cursorColumn)
                          : FindGroupAtCell(e.cursorRow, e.cursorColumn, 0);
    if (id <= 0) {
        const char* text = repeat ? "Cursor is not within a repeat group - create a new one?"
                                  : "Cursor is not within a group - create a new one?";
        if (ShowEditorMessage(text, repeat ? "Repeat group" : "Group", 'q', 'y', 0) == 'y')
            return CreateGroupAt(2, repeat ? 82 : 81);
        return 0;
    }
    // The current item and the block must be set before the options run: the move functions check
    // the item, and options and move both work on the block.
    e.currentItem = repeat ? kItemRepeatGroup : kItemGroup;
    if (repeat) ReadRepeatGroupBlock(static_cast<int16_t>(id));
    else ReadGroupBlock(static_cast<int16_t>(id));
    const int moveKey = repeat ? 316 : 317;
    const int key = repeat ? RunRepeatGroupOptions(e.repeatGroupBlock) : RunGroupOptions(e.groupBlock);
    if (key == 13 || key == moveKey) RefreshItemDescription();
    // The move runs only on the move key. When it succeeds, the cursor goes to the corner held in
    // the block, which the move has read back from the store; after a cancel the cursor is not set
    // here.
    if (key == moveKey && (repeat ? MoveRepeatGroup() : MoveGroup()) == 0) {
        e.cursorRow = repeat ? RepeatWord(rb::row) : GroupWord(gb::row);
        e.cursorColumn = repeat ? RepeatWord(rb::column) : GroupWord(gb::column);
    }
    return 0;
}
}  // namespace

int EditGroupAtCursor() { return EditAtCursor(false); }
int EditRepeatGroupAtCursor() { return EditAtCursor(true); }

}  // namespace kiv::editor
