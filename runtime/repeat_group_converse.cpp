/*
 * Runs the converse of one repeat group as a loop: a field takes input, the action that ends it is
 * turned into a next field or a scroll, and the loop goes on while the current field belongs to
 * the group. The scroll position is held twice, in the group's part B and in the ConverseBlock, so
 * a scroll made here is followed by StorePosition to bring the two together. The helpers
 * communicate largely through the current field pointer, and several move it while probing, so
 * callers save it or select again afterwards.
 */
#include "runtime/repeat_group_converse.h"

#include <algorithm>

#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_navigation.h"
#include "runtime/field_record.h"
#include "runtime/group_converse.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/repeat_group.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// Word indexes, not byte offsets: Word and SetWord double them, so index 16 is byte 32 of the
// numeric part. The rb constants are already byte offsets, and rb::firstOccurrence is also 16, so
// the two sets must not be mixed.
constexpr size_t kCursorFieldId = 1, kCursorOccurrence = 4, kLastOccurrence = 8;
constexpr size_t kFirstOccurrence = 16, kLeftFirstOccurrence = 17, kTextOffset = 18, kLeftTextOffset = 19;

int16_t Word(size_t w) { return CurrentPointers().converse.numeric.I16(2 * w); }
void SetWord(size_t w, int v) { CurrentPointers().converse.numeric.SetI16(2 * w, static_cast<int16_t>(v)); }

ByteView GroupB() { return CurrentPointers().repeatGroup.b; }
// A part B shorter than 44 bytes reads as 0, and SetGroupWord drops the write, so a cleared group
// pointer is harmless here.
int GroupWord(size_t w) { return GroupB().size() >= kRepeatGroupPartBSize ? GroupB().I16(w) : 0; }
void SetGroupWord(size_t w, int v) {
    if (GroupB().size() >= kRepeatGroupPartBSize) GroupB().SetI16(w, static_cast<int16_t>(v));
}
int GroupId() { return GroupWord(rb::id); }
uint8_t TabbingLetter() {
    const ByteView c = CurrentPointers().repeatGroup.c;
    return c.size() > rc::tabbing ? c.Byte(rc::tabbing) : 0;
}
int Columns() { return std::max(GroupWord(rb::columnCount), 1); }
bool SideScrolls() {
    const int side = GroupWord(rb::sidePageStep);
    // A step of -2 does not count as side scrolling; ProcessFieldKey takes it as the sign to keep
    // the same member when moving between rows.
    return side != 0 && side != -2;
}
bool CanScrollDown() { return GroupWord(rb::firstOccurrence) < LastFirstOccurrence(GroupB()); }
bool CanScrollUp() { return GroupWord(rb::firstOccurrence) > 0; }

int CurrentId() { return CurrentField().Exists() ? CurrentField().Id() : 0; }
bool InGroup(const FieldView& f, int group) { return f.Exists() && f.Number(fb::repeatGroupId) == group; }
int OccurrenceOf(const FieldView& f) { return std::max<int>(f.Number(fb::occurrence), 1); }

// Selects the field and tells whether it takes the cursor.
bool SelectEnterable(int id) { return id > 0 && SelectFieldById(id) == 0 && GetFieldNavigationState() != 'y'; }

// The group's position words follow the ConverseBlock's (the converse keeps
// the requested position there while it scrolls).
void StorePosition() {
    SetGroupWord(rb::firstOccurrence, Word(kFirstOccurrence));
    SetGroupWord(rb::textOffset, Word(kTextOffset));
}

void TakeLeftPosition() {
    // Records where the group stood when a field was left. It reads the current field for the
    // occurrence, so that field must still be the one being left.
    SetWord(kLeftFirstOccurrence, GroupWord(rb::firstOccurrence));
    SetWord(kLeftTextOffset, GroupWord(rb::textOffset));
    SetWord(kLastOccurrence, FieldOccurrence());
}

// Scrolls the group one occurrence; true when it moved.
bool ScrollOne(int direction) {
    const int group = GroupId(), before = Word(kFirstOccurrence);
    // The field pointers are put back after the scroll, and the group is selected again by id, so
    // the caller's selection does not depend on what the redraw leaves current.
    const FieldEntries kept = CurrentPointers().field;
    ScrollRepeatGroup(direction > 0 ? 4 : 3, 0);
    SelectRepeatGroup(group);
    CurrentPointers().field = kept;
    StorePosition();
    return Word(kFirstOccurrence) != before;
}

// Of the TabOrder entry at a position: the field in this group, or none.
FieldView GroupEntry(int position, int group) {
    // The range check lets callers probe one position past either end; the loop in
    // LastRepeatGroupTabEntry ends through it.
    if (position < 0 || position >= TabOrderCount()) return FieldView();
    const FieldView f = FieldById(TabOrderEntry(position));
    return InGroup(f, group) ? f : FieldView();
}

// The first (last) enterable field of an occurrence in tab order; mode 2
// the member with this base id when it is enterable there.
int FieldOfOccurrence(int occurrence, int group, bool last, int baseId) {
    // Walks the whole TabOrder. With last set it does not stop at a hit, so the final enterable
    // field wins. The probing changes the current field, and the caller has to select the result
    // itself.
    int found = 0;
    for (int i = 0; i < TabOrderCount(); ++i) {
        const FieldView f = GroupEntry(i, group);
        if (!f.Exists() || OccurrenceOf(f) != occurrence) continue;
        const int id = f.Id();
        if (baseId != 0 && f.BaseId() != baseId) continue;
        if (!SelectEnterable(id)) continue;
        found = id;
        if (!last) break;
    }
    return found;
}

}  // namespace

int FieldOccurrence() { return CurrentField().Exists() ? OccurrenceOf(CurrentField()) : 1; }

// A field matches by its own id, by the base id, or as an occurrence of that base. With exact set
// only the given occurrence will do, whatever its navigation state; otherwise the first match in
// walk order at or after it that is not in state 'y' is taken. Asking for 3 with row 3 in state
// 'y' can thus give row 4.
int FindFieldInRepeatGroup(int id, int baseId, int occurrence, int exact) {
    const FieldEntries kept = CurrentPointers().field;
    const int group = GroupId();
    occurrence = std::max(occurrence, 1);
    int found = 0;
    WalkFields([&](const FieldView& f) {
        if (f.Number(fb::repeatGroupId) != group) return true;
        const bool named = f.Id() == id || f.Id() == baseId || (f.IsOccurrence() && f.BaseId() == baseId);
        if (!named) return true;
        const int n = OccurrenceOf(f);
        if (exact ? n == occurrence : (n >= occurrence && GetFieldNavigationState() != 'y')) {
            found = f.Id();
            return false;
        }
        return true;
    });
    if (found != 0 && SelectFieldById(found) == 0) return 0;
    // Reached when nothing matched and also when the match could not be selected, so a result of 1
    // leaves the caller's field current.
    CurrentPointers().field = kept;
    return 1;
}

// Steps back while the neighbouring entry has the same occurrence. With two members per row,
// positions 2 and 3 are occurrence 2, so 3 gives 2. A position outside the group comes back
// unchanged.
int FirstTabPositionOfOccurrence(int position) {
    const int group = GroupId();
    const FieldView at = GroupEntry(position, group);
    if (!at.Exists()) return position;
    const int n = OccurrenceOf(at);
    while (position > 0) {
        const FieldView before = GroupEntry(position - 1, group);
        if (!before.Exists() || OccurrenceOf(before) != n) break;
        --position;
    }
    return position;
}

// The forward counterpart: with two members per row, position 2 gives 3.
int LastTabPositionOfOccurrence(int position) {
    const int group = GroupId();
    const FieldView at = GroupEntry(position, group);
    if (!at.Exists()) return position;
    const int n = OccurrenceOf(at);
    while (position + 1 < TabOrderCount()) {
        const FieldView after = GroupEntry(position + 1, group);
        if (!after.Exists() || OccurrenceOf(after) != n) break;
        ++position;
    }
    return position;
}

int LastRepeatGroupTabEntry() {
    const int group = GroupId();
    int p = FindInTabOrder(CurrentId());
    // A current field that is not in the TabOrder has no neighbours to walk, so its own id is the
    // answer.
    if (p < 0) return CurrentId();
    while (GroupEntry(p + 1, group).Exists()) ++p;
    return TabOrderEntry(p);
}

int FirstRepeatGroupTabEntry() {
    const int group = GroupId();
    int p = FindInTabOrder(CurrentId());
    if (p < 0) return CurrentId();
    while (p > 0 && GroupEntry(p - 1, group).Exists()) --p;
    return TabOrderEntry(p);
}

// Searches in field walk order, not tab order, passing over scroll bars and fields in state 'y'.
// When none is left it falls back to the first member id, which may itself not take the cursor, or
// to 0 for a group without members.
int GetFirstRepeatGroupField() {
    const FieldEntries kept = CurrentPointers().field;
    const int group = GroupId();
    const std::vector<int> members = RepeatGroupMembers(CurrentRepeatGroup());
    int found = 0;
    WalkFields([&](const FieldView& f) {
        if (f.Number(fb::repeatGroupId) != group || IsScrollBarKind(f.Letter(fc::controlKind))) return true;
        if (GetFieldNavigationState() == 'y') return true;
        found = f.Id();
        return false;
    });
    CurrentPointers().field = kept;
    return found != 0 ? found : (members.empty() ? 0 : members.front());
}

// Looks along the TabOrder for an enterable field of another occurrence, then lets land choose the
// field within that row. Only when the rows in view offer none does it scroll. With no way to
// move, the starting field is selected and returned, so a result equal to the start means the
// cursor stayed.
int MoveToAdjacentRow(int direction, int mode) {
    const FieldView start = CurrentField();
    if (!start.Exists()) return 0;
    const int group = GroupId(), startId = start.Id(), occurrence = OccurrenceOf(start), base = start.BaseId();
    const int startFirst = Word(kFirstOccurrence);
    auto land = [&](int target) {
        const bool last = direction < 0 && mode == 1;
        int id = 0;
        // When the same member is not enterable in the target row, the search falls through to any
        // enterable field there.
        if (mode == 2) id = FieldOfOccurrence(target, group, false, base);
        if (id == 0) id = FieldOfOccurrence(target, group, last, 0);
        return id;
    };
    int result = 0;
    // The adjacent occurrence among the rows that exist as fields.
    for (int p = FindInTabOrder(startId) + direction; p >= 0 && p < TabOrderCount(); p += direction) {
        const FieldView f = GroupEntry(p, group);
        if (!f.Exists()) break;
        // SelectEnterable moves the current field, which is why the start's id, occurrence and
        // base were copied before the loop.
        if (OccurrenceOf(f) == occurrence || !SelectEnterable(f.Id())) continue;
        result = land(OccurrenceOf(f));
        break;
    }
    // Off the rows in view: the group scrolls one occurrence and the cursor
    // stays on the row at its edge, which now shows the next one.
    if (result == 0 && (direction > 0 ? CanScrollDown() : CanScrollUp()) && ScrollOne(direction))
        result = land(occurrence);
    if (result == 0) {
        // Puts the first occurrence from before the attempt back into both the ConverseBlock and
        // the group.
        SetWord(kFirstOccurrence, startFirst);
        StorePosition();
        result = startId;
    }
    SelectFieldById(result);
    return result;
}

// Called after the tab step has been made, with the new field current. A forward step that left
// the group, went nowhere or fell back to an earlier row means the bottom was passed. With 10 rows
// in view, Tab from the last field of occurrence 10 reselects that field, scrolls by one and lands
// on the first enterable field of occurrence 10, now showing the next row. The caller uses the
// selected field, not the return value.
int WrapRepeatGroupTab(int action, int currentOccurrence, int previousField, bool* moved) {
    const int letter = ActionLetter(action);
    const FieldView now = CurrentField();
    const int group = GroupId();
    const bool left = !InGroup(now, group) || now.Id() == previousField;
    if ((letter == 5 || letter == 'm' || letter == 2) && CanScrollDown() &&
        (left || OccurrenceOf(now) < currentOccurrence)) {
        // MoveToAdjacentRow starts from the current field, so the field that was left must be
        // current again first.
        SelectFieldById(previousField);
        *moved = true;
        return MoveToAdjacentRow(1, 1);
    }
    if ((letter == 6 || letter == 1) && CanScrollUp() && (left || OccurrenceOf(now) > currentOccurrence)) {
        SelectFieldById(previousField);
        *moved = true;
        return MoveToAdjacentRow(-1, 1);
    }
    return CurrentId();
}

// Each pass places the cursor, takes input, picks the next field and stores the position. After
// the loop the outcome is handed on in one of three ways: the group's edge field when Tab leaves
// it, an 'e' action with PendingField when the cursor moved, or simply the field last left.
int ProcessFieldKey(int first) {
    CurrentPointerTable& t = CurrentPointers();
    const int group = CurrentField().Number(fb::repeatGroupId);
    if (SelectRepeatGroup(group) != 0) return ConverseField();
    const uint8_t tabbing = TabbingLetter();
    int carry = 0;
    // The start is moved to the row the group was last in, or a later one if that row's member is
    // in state 'y'.
    if ((first && Word(kCursorOccurrence) != 0) || (tabbing == 0 && t.PendingField == 0)) {
        const FieldView f = CurrentField();
        const int id = f.Id(), base = f.BaseId(), column = f.Number(fb::column);
        // The caller's column holds in whichever row of the member it names.
        if (FindFieldInRepeatGroup(id, base, std::max(GroupWord(rb::currentOccurrence), 1), 0) == 0 && first &&
            CurrentField().BaseId() == base)
            carry = std::max(t.CursorColumn - column, 0);
    }
    SetWord(kCursorFieldId, CurrentId());
    int previous = CurrentId();
    TakeLeftPosition();
    // Zero means no occurrence has been current yet; occurrences count from 1.
    if (GroupWord(rb::currentOccurrence) == 0) SetGroupWord(rb::currentOccurrence, 1);

    int action = 0, leaving = 0;
    bool moved = false;
    while (InGroup(CurrentField(), group)) {
        // Reset on each pass, so only a move made in the last pass is reported to the caller.
        moved = false;
        const FieldView f = CurrentField();
        t.CursorRow = f.Number(fb::row);
        // The carry is a column offset inside the field, used for one pass and then cleared:
        // column 10 with a carry of 2 puts the cursor at 12.
        t.CursorColumn = static_cast<int16_t>(f.Number(fb::column) + carry);
        carry = 0;
        if (t.PendingEvent == ROW_REQUEST_EVENT) {
            // The event is consumed and run through the key translation in place of a wait for
            // input. The key word is stored again afterwards because TranslateKey gets a pointer
            // and may change the key.
            t.PendingEvent = 0;
            int16_t key = ROW_REQUEST_EVENT;
            t.converse.numeric.SetI16(0, key);
            action = TranslateKey(&key);
            t.converse.numeric.SetI16(0, key);
        } else if (GetFieldNavigationState() == 'y') {
            // A field in state 'y' takes no input of its own, so the cursor is only brought into
            // view and a key awaited.
            FocusCurrentWindow();
            ScrollCellIntoView(t.CursorRow + PanelOriginRow(), t.CursorColumn + PanelOriginColumn(), nullptr, 0, 0);
            action = WaitAndTranslate();
        } else if (f.Number(fb::groupId) != 0 && SelectGroup(f.Number(fb::groupId)) == 0) {
            // A held highlight stays behind on the occurrence the cursor came from.
            const int groupId = f.Number(fb::groupId), from = GroupWord(rb::currentOccurrence);
            if (from != FieldOccurrence()) {
                ShowHoldGroupFields(groupId, kGroupPlain, from);
                SelectGroup(groupId);
            }
            action = ConverseGroup();
        } else {
            action = ConverseField();
        }
        SelectRepeatGroup(group);
        // Must follow the input: until here the word still names the row the cursor came from,
        // which the highlight handling above compares with the new one.
        SetGroupWord(rb::currentOccurrence, FieldOccurrence());
        if (ActionLetter(action) != 'n') {
            previous = CurrentId();
            TakeLeftPosition();
        }
        const int letter = ActionLetter(action);
        // The default is to stay on the field just left; cases that set no next field rely on it.
        int next = previous;
        bool ends = false;
        switch (letter) {
        case 'e':
            next = t.PendingField;
            // A request outside the group is the converse loop's to take.
            if (InGroup(FieldById(next), group)) t.PendingField = 0;
            if (SideScrolls()) carry = Word(kTextOffset);
            break;
        case 5:
        case 'm':
        case 2:
            next = NextFieldInTabOrder(previous);
            if (letter == 'm' && tabbing == 'w') carry = std::max(t.CursorColumn - f.Number(fb::column), 0);
            break;
        case 6:
        case 1:
            next = PreviousFieldInTabOrder(previous);
            if (letter == 1) carry = std::max(CurrentField().Number(fb::widthChars) - 1, 0);
            break;
        case 3:
        case 4:
            if (!(action & ACT_FIELD_MOVE)) break;
            // With several columns and at most one row there is no row above or below, so Up and
            // Down end the group's input when it has a tabbing letter.
            if (Columns() > 1 && GroupWord(rb::rowCount) <= 1 && tabbing != 0) {
                ends = true;
                break;
            }
            if (SideScrolls() || tabbing == 'w') carry = std::max(t.CursorColumn - f.Number(fb::column), 0);
            next = MoveToAdjacentRow(letter == 4 ? 1 : -1, GroupWord(rb::sidePageStep) == -2 ? 2 : 0);
            moved = true;
            break;
        case 15:
        case 16:
            ScrollRepeatGroup(letter, 0);
            SelectRepeatGroup(group);
            StorePosition();
            // A field requested during the scroll takes precedence; the request is cleared here so
            // that it is not acted on twice.
            next = t.PendingField;
            t.PendingField = 0;
            if (next == 0) {
                if (t.window.c.Byte(wc::scrollBars) == 'r' && FocusFirstVisibleField() != 0) {
                    next = t.PendingField;
                    t.PendingField = 0;
                } else {
                    next = GetFirstRepeatGroupField();
                }
            }
            if (SideScrolls()) carry = std::max(t.CursorColumn - f.Number(fb::column), 0);
            // The scroll has been carried out, so its flag is removed before the action goes back
            // to the caller.
            action &= ~ACT_SCROLL;
            moved = true;
            break;
        case 17:
        case 18:
            // Without side scrolling, a horizontal page key ends the group's input only if it also
            // asks for a field move.
            if (!SideScrolls()) {
                ends = (action & ACT_FIELD_MOVE) != 0;
                break;
            }
            ScrollRepeatGroup(letter, 0);
            SelectRepeatGroup(group);
            StorePosition();
            action &= ~ACT_SCROLL;
            carry = Word(kTextOffset);
            break;
        default: ends = (action & ACT_FIELD_MOVE) != 0; break;
        }
        if (ends) break;
        SetWord(kCursorFieldId, next);
        // A next field that cannot be selected leaves the cursor on the previous one.
        if (SelectFieldById(next) != 0) SelectFieldById(previous);
        SelectRepeatGroup(group);
        if (tabbing == 'a' || tabbing == 'w') WrapRepeatGroupTab(action, OccurrenceOf(f), previous, &moved);
        // Read back from the current field, since the wrap may have chosen a different one than
        // next.
        SetWord(kCursorFieldId, CurrentId());
        StorePosition();
        const FieldView now = CurrentField();
        // With tabbing 0 or 'w', letters 5 and 6 do not carry on into another row. From row 3, a
        // step to row 4 becomes a departure from the group's last tab entry, so the next entry in
        // tab order lies beyond the group. The previous field is selected first because the edge
        // search starts from the current field.
        if (InGroup(now, group) && OccurrenceOf(now) != OccurrenceOf(f) && (tabbing == 0 || tabbing == 'w') &&
            (letter == 5 || letter == 6)) {
            SelectFieldById(previous);
            leaving = letter == 5 ? LastRepeatGroupTabEntry() : FirstRepeatGroupTabEntry();
            break;
        }
        if (action & (ACT_EXIT | ACT_FIELD_LEFT)) break;
    }
    SelectRepeatGroup(group);
    if (leaving != 0) {
        SetWord(kCursorFieldId, leaving);
    } else if (moved) {
        // Keeps the flags and replaces only the low byte, so 0x0104 would become 0x0165. The
        // target travels in PendingField, while the cursor field word goes back to the field that
        // was left.
        action = (action & ~0xFF) | 'e';
        t.PendingField = static_cast<int16_t>(Word(kCursorFieldId));
        // The next pass starts on the row moved to.
        if (SelectFieldById(t.PendingField) == 0 && InGroup(CurrentField(), group))
            SetGroupWord(rb::currentOccurrence, FieldOccurrence());
        SetWord(kCursorFieldId, previous);
    } else {
        SetWord(kCursorFieldId, previous);
    }
    // Makes the selected field agree with the cursor field word on each of the three outcomes.
    SelectFieldById(Word(kCursorFieldId));
    return action;
}

}  // namespace kiv
