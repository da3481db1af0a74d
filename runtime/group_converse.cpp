/*
 * Runs the input of one group as a loop around ConverseField. The starting member is settled
 * first, then each action that comes back is turned into the next field, and the loop ends when
 * that field lies outside the group or the action has to go to the caller. Everything passes
 * through CurrentPointers: the selected field and group, the converse record, PendingField and
 * PendingEvent. The helpers put the field selection back after looking at other members, while the
 * group is selected again after calls that may have replaced it.
 */
#include "runtime/group_converse.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/repeat_group.h"

namespace kiv {

namespace {

// cv::cursorFieldId counts words and SetI16 takes a byte offset, hence the factor 2.
void SetCursorField(int id) { CurrentPointers().converse.numeric.SetI16(2 * cv::cursorFieldId, static_cast<int16_t>(id)); }
// Reads as 0 when the caller's character area is too short to hold the flag; SetModifiedFlag drops
// the write in that case.
uint8_t ModifiedFlag() {
    const ByteView c = CurrentPointers().converse.character;
    return c.size() > cc::modifiedFlag ? c.Byte(cc::modifiedFlag) : 0;
}
void SetModifiedFlag(uint8_t v) {
    const ByteView c = CurrentPointers().converse.character;
    if (c.size() > cc::modifiedFlag) c.SetByte(cc::modifiedFlag, v);
}

// A field outside a repeat group may hold 0 here. Counting it as occurrence 1 lets it match the
// group's base members.
int OccurrenceOf(const FieldView& f) { return std::max<int>(f.Number(fb::occurrence), 1); }
int CurrentId() { return CurrentField().Exists() ? CurrentField().Id() : 0; }

// 0 stands for no field in PendingField, requested and CurrentId, so it is refused before the
// search.
bool IsMember(const std::vector<int>& members, int id) {
    return id != 0 && std::find(members.begin(), members.end(), id) != members.end();
}

// GetFieldNavigationState looks at the current field, so the candidate has to be selected for the
// test and the old selection restored.
bool Enterable(int id) {
    const FieldEntries kept = CurrentPointers().field;
    const bool ok = SelectFieldById(id) == 0 && GetFieldNavigationState() != 'y';
    CurrentPointers().field = kept;
    return ok;
}

// Selects or deselects a member, its radio control with it.
void SetMemberSelected(int id, bool on, int occurrence) {
    // Callers pass 0 when no member was selected before.
    if (id == 0) return;
    const FieldEntries kept = CurrentPointers().field;
    if (SelectFieldById(id) == 0) {
        SetSelectionState(on ? 1 : 0, occurrence);
        const FieldView f = CurrentField();
        if (f.Letter(fc::controlKind) == 'r' && f.ControlHandle() != 0) SetControlCheck(on ? 1 : 0, ByteView());
    }
    CurrentPointers().field = kept;
}

// The first selected member in group order, or 0 when none is.
int SelectedMember(const std::vector<int>& members, int occurrence) {
    const FieldEntries kept = CurrentPointers().field;
    int selected = 0;
    for (int id : members)
        if (SelectFieldById(id) == 0 && IsFieldSelected(occurrence)) {
            selected = id;
            break;
        }
    CurrentPointers().field = kept;
    return selected;
}

// The member before (direction -1) or after (+1) the field, cycling, that
// takes the cursor; the field itself when none does.
int CycleMember(const std::vector<int>& members, int id, int direction) {
    const int n = static_cast<int>(members.size());
    const auto at = std::find(members.begin(), members.end(), id);
    if (at == members.end() || n == 0) return id;
    const int start = static_cast<int>(at - members.begin());
    for (int step = 1; step < n; ++step) {
        // The extra + n keeps the index in range when going backwards: with 3 members, start 0 and
        // direction -1, step 1 gives -1 % 3 = -1, then 2, the last member.
        const int candidate = members[static_cast<size_t>(((start + direction * step) % n + n) % n)];
        if (Enterable(candidate)) return candidate;
    }
    return id;
}

}  // namespace

// Needs the member to be the current field. When that field has no group, or its group record
// cannot be found, this is a plain ConverseField.
int ConverseGroup(int requested) {
    CurrentPointerTable& t = CurrentPointers();
    const FieldView start = CurrentField();
    const int groupId = start.Number(fb::groupId), k = OccurrenceOf(start);
    if (groupId == 0 || SelectGroup(groupId) != 0) return ConverseField();
    const uint8_t kind = t.group.c.Byte(gc::kind), tab = t.group.c.Byte(gc::tab);
    const int repeatGroup = start.Number(fb::repeatGroupId);
    const bool inRepeat = repeatGroup != 0;
    const std::vector<int> members = GroupMembersOf(groupId, k);
    const bool colourKind = kind == 'c' || kind == 't' || kind == 'h';
    // Whether the repeat group scrolled during the input: its rows are drawn again then.
    auto repeatPosition = [&] {
        const ByteView b = RepeatGroupElement(repeatGroup).PartB();
        return b.size() > rb::textOffset ? std::pair<int, int>(b.I16(rb::firstOccurrence), b.I16(rb::textOffset))
                                         : std::pair<int, int>(0, 0);
    };
    const std::pair<int, int> position = inRepeat ? repeatPosition() : std::pair<int, int>();

    int current = start.Id();
    int selected = 0;
    if (kind == 'a') {
        selected = SelectedMember(members, k);
        // A pending field wins over the requested one, then the member already selected, then the
        // field the input started on.
        int target = IsMember(members, t.PendingField) ? t.PendingField
                     : IsMember(members, requested)     ? requested
                     : selected != 0                    ? selected
                                                        : current;
        if (!Enterable(target)) target = current;
        if (target != selected) {
            // A click on another member is the user's change; entering an
            // unselected group is not.
            if (selected != 0 && (target == t.PendingField || target == requested)) SetModifiedFlag('y');
            SetMemberSelected(selected, false, k);
            SetMemberSelected(target, true, k);
            selected = target;
        }
        current = target;
        // SetMemberSelected restores the old field, so the target has to be made current
        // explicitly.
        SelectFieldById(current);
    }
    SetCursorField(current);
    if (colourKind) {
        SelectGroup(groupId);
        ShowGroupFields(kGroupHighlighted, k);
    }

    int action = 0, leaveFrom = current;
    while (IsMember(members, CurrentId())) {
        current = CurrentId();
        // Reached when the cursor has moved to another member since the last round: in an
        // auto-select group the selection moves along and counts as a change by the user.
        if (kind == 'a' && current != selected) {
            SetMemberSelected(selected, false, k);
            SetMemberSelected(current, true, k);
            selected = current;
            SetModifiedFlag('y');
            const uint8_t control = CurrentField().Letter(fc::programControl);
            if (control == 's' || control == 'o') t.PendingEvent = CONTROL_CHANGE_EVENT;
        }
        t.CursorRow = CurrentField().Number(fb::row);
        t.CursorColumn = CurrentField().Number(fb::column);
        const uint8_t before = ModifiedFlag();
        // Cleared so that a 'y' after ConverseField can only come from this input. If it made no
        // change, the earlier value is put back and a previous change is not lost.
        SetModifiedFlag(0);
        action = ConverseField();
        const bool modified = ModifiedFlag() == 'y';
        if (!modified) SetModifiedFlag(before);
        SelectGroup(groupId);
        leaveFrom = current;
        int letter = ActionLetter(action);
        // Letters 3 and 4 would leave the field; turned into an in-field action they reach the
        // cycling branch below. Inside a repeat group they keep their move.
        if (tab == 'n' && !inRepeat && (letter == 3 || letter == 4) && (action & ACT_FIELD_MOVE))
            action = (action & ~ACT_FIELD_MOVE) | ACT_IN_FIELD;

        int next = current;
        bool ends = false;
        if (!(action & ACT_IN_FIELD)) {
            if (letter == 5 || letter == 'm') {
                const int from = letter == 5 && tab == 'n' ? GetLastGroupMemberInTabOrder() : current;
                if (tab == 'n') leaveFrom = from;
                next = NextFieldInTabOrder(from);
                ends = next == current;
            } else if (letter == 6) {
                int from = current;
                if (tab == 'n') {
                    from = current;
                    // Positions count from 1 and TabOrderEntry from 0. From position 4, p starts
                    // at 3 and entry 2 is the field just before. The walk stops at the first field
                    // of another group, so the move back starts from the group's first
                    // neighbouring member.
                    for (int p = GetTabOrderPosition(current) - 1; p > 0; --p) {
                        if (FieldById(TabOrderEntry(p - 1)).Number(fb::groupId) != groupId) break;
                        from = TabOrderEntry(p - 1);
                    }
                    leaveFrom = from;
                }
                next = PreviousFieldInTabOrder(from);
                ends = next == current;
            } else if (action & ACT_FIELD_MOVE) {
                // Only an existing field outside any repeat group is followed here. Otherwise the
                // loop ends and PendingField is left for the caller.
                const FieldView pending = FieldById(t.PendingField);
                if (t.PendingField != 0 && pending.Exists() && pending.Number(fb::repeatGroupId) == 0) next = t.PendingField;
                else ends = true;
            }
        } else if (tab == 'n' && (letter >= 1 && letter <= 4)) {
            next = CycleMember(members, current, letter == 1 || letter == 3 ? -1 : 1);
            // The arrow letter is replaced by 'e' with a field move, so the step looks like a
            // requested move to the pending field.
            action = MarkExitFlags((action & ~(0xFF | ACT_IN_FIELD)) | ACT_FIELD_MOVE | 'e', modified);
            t.PendingField = static_cast<int16_t>(next);
        }
        if (kind == 's' && letter == 'g') {
            // Clearing comes first, or the member just chosen would be cleared too. The result is
            // 0 when nothing was selected, which also counts as a change.
            const int was = ClearGroupSelection();
            SetMemberSelected(current, true, k);
            if (was != current) SetModifiedFlag('y');
        }
        if (ends) break;
        if (IsMember(members, next) && ActionLetter(action) == 'e' && t.PendingField == next) t.PendingField = 0;
        SetCursorField(next);
        // A next field that cannot be selected leaves the input on the present member.
        if (SelectFieldById(next) != 0) SelectFieldById(current);
        SelectGroup(groupId);
        if (action & ACT_EXIT) break;
        // An auto-select group handles a move between its own members in this loop; in other
        // groups leaving the field ends it.
        if ((action & ACT_FIELD_LEFT) && !(kind == 'a' && IsMember(members, CurrentId()))) {
            // The converse takes the move to the member it ends on.
            if (ActionLetter(action) == 'e') t.PendingField = static_cast<int16_t>(next);
            break;
        }
    }
    SelectFieldById(leaveFrom);
    SetCursorField(leaveFrom);
    // The highlight is undone only if the repeat group still shows the same first occurrence and
    // text offset.
    if (colourKind && (!inRepeat || repeatPosition() == position) && SelectGroup(groupId) == 0)
        ShowGroupFields(kGroupPlain, k);
    return action;
}

}  // namespace kiv
