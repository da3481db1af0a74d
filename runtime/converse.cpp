/*
 * Waits for the user's input on a panel and reports in the caller's block how the wait ended.
 * Converse puts a ConverseBlockScope around the call, which works on a copy of the block and
 * brings back the outer converse's state, then selects the panel and runs ConverseLoop. Each pass
 * of that loop picks a start field, takes input for a field, group or bare cell, notes the field
 * left and picks the next, until an action carries an ending flag and WriteEnd fills the
 * out-words. Converse then decides whether a window switch or a help request ends the call or
 * leads to another pass. The steps share the CurrentPointers table, whose selected window, panel
 * and field each of them may move, so selections are restored by number, name or id.
 */
#include "runtime/converse.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/companion_window.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_converse.h"
#include "runtime/group_record.h"
#include "runtime/help_popup.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_converse.h"
#include "runtime/results.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr size_t kArrowLetter = 20, kHundredthsLetter = 66;
constexpr uint8_t kMeasuresHundredths = 2;
// The first two are tested as bits of the options word. kOffsetInField is compared with the whole
// word, so it counts only when no other option is set.
constexpr int kStartAtCursor = 1, kCellCursorOption = 4, kOffsetInField = 2;

// A companion a window switch went to, conversed on the next pass of this
// CONVERSE or of the next one.
int16_t pendingCompanion = 0;
// The next converse keeps the pending event and field (CarryPendingRequest).
bool carryPendingRequest = false;

// The views are fetched at each call and not kept, because a nested converse or a help pop-up can
// replace the table's converse entries while this code runs.
ByteView Numeric() { return CurrentPointers().converse.numeric; }
ByteView Character() { return CurrentPointers().converse.character; }
// The cv positions count 16-bit words and not bytes: word 3 lies at byte 6. SetWord cuts its value
// to 16 bits.
int16_t Word(size_t w) { return Numeric().I16(2 * w); }
void SetWord(size_t w, int v) { Numeric().SetI16(2 * w, static_cast<int16_t>(v)); }

// The converse state words a nested converse may change.
struct StateWords {
    int16_t cursorRow, cursorColumn, pendingEvent, pendingField, commandId, insertToggle, converseOptions, noFieldInView;
    // The values are matched to the members by position, so a new word must take the same place
    // here as in the member list, and Put needs it too.
    static StateWords Take() {
        const CurrentPointerTable& t = CurrentPointers();
        return {t.CursorRow, t.CursorColumn, t.PendingEvent, t.PendingField, t.CommandId, t.InsertToggle,
                t.ConverseOptions, t.NoFieldInView};
    }
    void Put() const {
        CurrentPointerTable& t = CurrentPointers();
        t.CursorRow = cursorRow;
        t.CursorColumn = cursorColumn;
        t.PendingEvent = pendingEvent;
        t.PendingField = pendingField;
        t.CommandId = commandId;
        t.InsertToggle = insertToggle;
        t.ConverseOptions = converseOptions;
        t.NoFieldInView = noFieldInView;
    }
};

// Ids of 0 and below mean no field and are turned away before the lookup.
bool FieldExists(int id) { return id > 0 && FieldById(id).Exists(); }

void CopyName(size_t at, const FieldView& f) {
    const ByteView to = Character().Sub(at, kFieldNameSize), name = f.Name();
    // Both whole, as on every field left: a copy of known size, not a library call. The
    // converse's own copy of the block and the panel's record never overlap.
    if (to.size() == kFieldNameSize && name.size() == kFieldNameSize) std::memcpy(to.data(), name.data(), kFieldNameSize);
    else CopyPart(to, name);
}

// A width of 0 in word 14 falls back to word 0, which is taken as cells without conversion. The
// hundredths flag applies to words 14 and 15 alone; both are passed since the conversion takes a
// width and a height together.
int PanelWidthCells() {
    int16_t width = PanelWord(14), height = PanelWord(15);
    if (width == 0) return PanelWord(0);
    if (PanelLetter(kHundredthsLetter) & kMeasuresHundredths) ConvertHundredthsToCells(&width, &height);
    return width;
}
int PanelHeightCells() {
    int16_t width = PanelWord(14), height = PanelWord(15);
    if (height == 0) return PanelWord(1);
    if (PanelLetter(kHundredthsLetter) & kMeasuresHundredths) ConvertHundredthsToCells(&width, &height);
    return height;
}

// Records the field whose input just ended as the last field.
void NoteFieldLeft(int action) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return;
    const uint8_t kind = f.Letter(fc::controlKind);
    const int letter = ActionLetter(action);
    // A window switch notes the button it came from, only with a display.
    const bool switched = !kLocalBuild && letter == 'k';
    // Controls of kind 'p' and 'i' normally leave the last field as it was, so pressing such a
    // button still tells the caller where the user had been. ServeHelp relies on this to find the
    // field that a 'p' button asks help for.
    if ((kind == 'p' || kind == 'i') && !(action & ACT_FIELD_LEFT) && !switched) return;
    SetWord(cv::lastFieldId, f.BaseId());
    // The finders count from 0 and the block from 1, so the third field of the sequence is
    // reported as 3. ChooseStartField takes the 1 off again.
    SetWord(cv::lastFieldNumber, FindInFieldSequence(f.Id()) + 1);
    SetWord(cv::lastTabPosition, FindInTabOrder(f.Id()) + 1);
    // With 12 occurrences scrolled past, the field in visible occurrence 3 is reported as 15. An
    // occurrence of 0 counts as 1.
    if (f.Number(fb::repeatGroupId) != 0) {
        // Absolute: the visible occurrence plus the rows scrolled past when it was left.
        SetWord(cv::lastOccurrence, std::max<int>(f.Number(fb::occurrence), 1) + Word(cv::leftFirstOccurrence));
    } else {
        SetWord(cv::lastOccurrence, 0);
        // An edit control's selection stands there in position mode 2.
        if (Word(cv::positionMode) != 2 || kind != 'e') SetWord(cv::leftFirstOccurrence, 0);
    }
    // ConverseLoop clears the options after its first pass, so this form is written only for a
    // field left in that pass. The column is then the distance from the field's start: cursor
    // column 17 in a field at column 12 gives 5.
    if (CurrentPointers().ConverseOptions == kOffsetInField) {
        SetWord(cv::pointRow, 0);
        SetWord(cv::pointColumn, CurrentPointers().CursorColumn - f.Number(fb::column));
    } else {
        SetWord(cv::pointRow, f.Number(fb::row));
        SetWord(cv::pointColumn, f.Number(fb::column));
    }
    CopyName(cc::lastFieldName, f);
}

// The next field by the action's letter, into cursorFieldId; the field a
// request of the window named, 0 when the move was not one.
int ChooseNextField(int action) {
    CurrentPointerTable& t = CurrentPointers();
    const int current = CurrentField().Exists() ? CurrentField().Id() : 0;
    // An action that is no move keeps the field the block already names, so the next pass starts
    // there again.
    int next = Word(cv::cursorFieldId);
    switch (ActionLetter(action)) {
    case 'e':
        // Taken once: a request left standing would be answered again.
        next = t.PendingField;
        // The result goes on to ConverseGroup in the next pass, which is how a group learns that
        // the window asked for one of its fields.
        t.PendingField = 0;
        SetWord(cv::cursorFieldId, next);
        return next;
    case 5:
    case 'm': next = NextFieldInTabOrder(current); break;
    case 6: {
        next = PreviousFieldInTabOrder(current);
        // Backtab into a group that Tab leaves as a whole lands on its first member.
        const FieldView to = FieldById(next);
        const int group = to.Exists() ? to.Number(fb::groupId) : 0;
        if (group != 0 && group != CurrentField().Number(fb::groupId) && SelectGroup(group) == 0 &&
            t.group.c.Byte(gc::tab) == 'n') {
            // The search for the first member works from the selected field, so the target is
            // selected for it and the field left is put back afterwards. The group selected above
            // stays selected.
            const FieldEntries kept = t.field;
            if (SelectFieldById(next) == 0) {
                const int member = FindFirstGroupMember();
                if (member != 0) next = member;
            }
            t.field = kept;
        }
        break;
    }
    // An empty tab order has no first or last entry, so the field stays the same; the same test
    // guards the next case.
    case 24: next = TabOrderCount() > 0 ? TabOrderEntry(0) : next; break;
    case 25: next = TabOrderCount() > 0 ? TabOrderEntry(TabOrderCount() - 1) : next; break;
    case 3:
    case 4:
        // Up and down move by position on the panel only when the panel's arrow letter is 'v'.
        // With another letter they leave the cursor on its field.
        if (PanelLetter(kArrowLetter) == 'v')
            next = ActionLetter(action) == 3 ? FindFieldAbove(t.CursorRow, t.CursorColumn)
                                             : FindFieldBelow(t.CursorRow, t.CursorColumn);
        break;
    default: break;
    }
    SetWord(cv::cursorFieldId, next);
    return 0;
}

// The start occurrence brought into view, and the group's scroll position
// taken from the block (position mode 1) or given to it.
void EnterRepeatGroup(int first, int* positionMode) {
    // The group's firstOccurrence is the number of occurrences scrolled past, so the visible ones
    // run from start + 1 to start + v, where v is columns times visible rows. currentOccurrence
    // counts from 1 within that range. A record shorter than a full part B is left untouched.
    ByteView b = CurrentPointers().repeatGroup.b;
    if (b.size() < kRepeatGroupPartBSize) return;
    const int columns = std::max<int>(b.I16(rb::columnCount), 1);
    const int rows = std::max<int>(b.I16(rb::rowCount), 1);
    const int v = columns * std::max<int>(b.I16(rb::visibleRows), 1);
    const int start = b.I16(rb::firstOccurrence);
    const int oldCurrent = b.I16(rb::currentOccurrence);
    int occurrence = Word(cv::cursorOccurrence);
    if (first && occurrence > 0) {
        // An occurrence above the view becomes its first: with 12 scrolled past, asking for 8 sets
        // the scroll position to 7 and the current occurrence to 1. Setting the mode to 1 makes
        // the code below apply that position, and the block's text offset with it.
        if (occurrence <= start) {
            SetWord(cv::firstOccurrence, occurrence - 1);
            b.SetI16(rb::currentOccurrence, 1);
            *positionMode = 1;
        } else if (occurrence > start + v) {
            // An occurrence below the view becomes its last. In one column of 40 rows with 10
            // visible, asking for 25 gives scroll position 15 and current occurrence 10. A request
            // past the end is first cut to the last occurrence.
            occurrence = std::min(occurrence, columns * rows);
            SetWord(cv::cursorOccurrence, occurrence);
            SetWord(cv::firstOccurrence, std::max(occurrence - v, 0));
            b.SetI16(rb::currentOccurrence, static_cast<int16_t>(std::min(v, occurrence)));
            *positionMode = 1;
        } else {
            // Already in view, so nothing scrolls: with 20 scrolled past, occurrence 25 is the
            // fifth visible one.
            b.SetI16(rb::currentOccurrence, static_cast<int16_t>(occurrence - start));
        }
    }
    if (b.I16(rb::currentOccurrence) != oldCurrent) {
        // The held highlight leaves the occurrence the cursor no longer starts on.
        const int id = b.I16(rb::id);
        ShowHoldGroupFields(CurrentField().Number(fb::groupId), kGroupPlain, oldCurrent);
        // Showing the held fields may move the selection, so the group is selected again by id and
        // its view fetched anew before the scroll position is touched.
        if (SelectRepeatGroup(id) != 0) return;
        b = CurrentPointers().repeatGroup.b;
    }
    if (*positionMode == 1) {
        // The position the caller gave is brought into the group's range and written back, so the
        // block holds the value that was really used.
        const int wantFirst = std::clamp<int>(Word(cv::firstOccurrence), 0, LastFirstOccurrence(b));
        SetWord(cv::firstOccurrence, wantFirst);
        // The group is refreshed only when its position or text offset changes. Both must be
        // stored before the refresh, and the group and field selections are put back after it
        // because ProcessFieldKey goes on with them.
        if (wantFirst != b.I16(rb::firstOccurrence) || Word(cv::textOffset) != b.I16(rb::textOffset)) {
            const FieldEntries kept = CurrentPointers().field;
            const int id = b.I16(rb::id);
            b.SetI16(rb::firstOccurrence, static_cast<int16_t>(wantFirst));
            b.SetI16(rb::textOffset, Word(cv::textOffset));
            RefreshRepeatGroup(2);
            SelectRepeatGroup(id);
            CurrentPointers().field = kept;
        }
    } else {
        SetWord(cv::firstOccurrence, b.I16(rb::firstOccurrence));
        SetWord(cv::textOffset, b.I16(rb::textOffset));
    }
}

// Takes one input with no field selected, the cursor being a bare cell of the panel. It moves
// CursorRow and CursorColumn itself; the next pass of ConverseLoop brings the new cell into view.
void CellModeInput(int* action) {
    CurrentPointerTable& t = CurrentPointers();
    ShowStatusLineText(0, -1);
    FocusCurrentWindow();
    ClearCurrentField();
    *action = WaitAndTranslate();
    const int letter = ActionLetter(*action);
    if (letter == 'e' && !(*action & ACT_IN_FIELD)) {
        const FieldView f = FieldById(t.PendingField);
        t.PendingField = 0;  // taken once, as in field mode
        if (f.Exists()) {
            t.CursorRow = f.Number(fb::row);
            t.CursorColumn = f.Number(fb::column);
        }
    } else if (*action & ACT_SCROLL) {
        // The cursor follows the scrolled view to its origin. Left on its old cell, it could make
        // ScrollCellIntoView in the next pass undo the scroll.
        ScrollWindow(letter, 0);
        t.CursorRow = t.window.b.I16(wb::originRow);
        t.CursorColumn = t.window.b.I16(wb::originColumn);
    } else if (*action & ACT_IN_FIELD) {
        switch (letter) {
        // Letters 1 to 4 move left, right, up and down and stop at the panel's edges: a panel 80
        // cells wide allows columns 0 to 79. A panel of size 0 keeps the cursor at 0.
        case 1: t.CursorColumn = static_cast<int16_t>(std::max(t.CursorColumn - 1, 0)); break;
        case 2: t.CursorColumn = static_cast<int16_t>(std::min(t.CursorColumn + 1, std::max(PanelWidthCells() - 1, 0))); break;
        case 3: t.CursorRow = static_cast<int16_t>(std::max(t.CursorRow - 1, 0)); break;
        case 4: t.CursorRow = static_cast<int16_t>(std::min(t.CursorRow + 1, std::max(PanelHeightCells() - 1, 0))); break;
        case 'f':
            // Pixels become window cells, and taking off the panel's origin makes them panel
            // cells: a pointer at y 96 with cells 16 pixels high and origin row 2 gives row 4.
            t.CursorRow = static_cast<int16_t>(t.PointerY / CellHeightPixels() - PanelOriginRow());
            t.CursorColumn = static_cast<int16_t>(t.PointerX / CellWidthPixels() - PanelOriginColumn());
            break;
        default: break;
        }
    }
}

// The out-words of an ended converse.
void WriteEnd(int action, bool fieldMode) {
    CurrentPointerTable& t = CurrentPointers();
    SetWord(cv::commandValue, 0);
    if (action & ACT_FIELD_LEFT) {
        // The key that left the field moves to the command value before the event code takes its
        // place. The other order would lose the key.
        SetWord(cv::commandValue, Word(cv::keyCode));
        SetWord(cv::keyCode, FIELD_LEFT_EVENT);
    } else {
        switch (ActionLetter(action)) {
        case 'l':
        case 'r':
        case 's': SetWord(cv::commandValue, t.CommandId); break;
        case 'n':
            if (t.PendingField != 0) SetWord(cv::cursorFieldId, t.PendingField);
            break;
        case 'q':
            SetWord(cv::pointRow, t.PointerY / CellHeightPixels() - PanelOriginRow());
            SetWord(cv::pointColumn, t.PointerX / CellWidthPixels() - PanelOriginColumn());
            break;
        case 't':  // a window switch too: the field's text waits for the user's return
        case 'k':
            // This comes first because it may select another window. The panel name copied next,
            // and the field looked up further down, then belong to the window the user went to.
            RestoreConverseSelection();
            CopyPart(Character().Sub(cc::panelName, kNameLength), t.window.c.Sub(wc::panel, kNameLength));
            SetWord(cv::cursorFieldId, t.PendingField);
            if (t.PendingEvent == MENU_EVENT) SetWord(cv::commandValue, t.CommandId);
            if (ActionLetter(action) == 't') SetWord(cv::keyCode, KEPT_INPUT_EVENT);
            break;
        default: break;
        }
    }
    // From here on the block describes the field the cursor goes to. In field mode its cell
    // replaces the cursor position; after a wait in cell mode the cursor words keep the cell the
    // user reached.
    const int id = Word(cv::cursorFieldId);
    if (fieldMode && FieldExists(id)) {
        const FieldView f = FieldById(id);
        t.CursorRow = f.Number(fb::row);
        t.CursorColumn = f.Number(fb::column);
        SetWord(cv::cursorFieldNumber, FindInFieldSequence(id) + 1);
        SetWord(cv::cursorTabPosition, FindInTabOrder(id) + 1);
        SetWord(cv::cursorOccurrence, 0);
        const int group = f.Number(fb::repeatGroupId);
        const int letter = ActionLetter(action);
        const FieldView left = CurrentField();
        const int leftGroup = left.Exists() && letter != 'k' ? left.Number(fb::repeatGroupId) : 0;
        if (group != 0 && SelectRepeatGroup(group) == 0) {
            const ByteView b = t.repeatGroup.b;
            const ByteView c = t.repeatGroup.c;
            // The field's own occurrence counts when the user stayed in the group, when the group
            // has a tabbing letter, or when the field was asked for directly. Otherwise the cursor
            // enters at the group's current occurrence.
            const bool own = group == leftGroup || (c.size() > rc::tabbing && c.Byte(rc::tabbing) != 0) ||
                             letter == 'e' || letter == 'k';
            const int occurrence =
                std::max<int>(own ? f.Number(fb::occurrence) : b.I16(rb::currentOccurrence), 1);
            // Reported as an absolute number: visible occurrence 3 with 12 scrolled past is 15.
            // Past the first visible occurrence the id given is the base field's, and the
            // occurrence word tells which copy is meant.
            SetWord(cv::cursorOccurrence, occurrence + b.I16(rb::firstOccurrence));
            SetWord(cv::cursorFieldId, occurrence > 1 ? f.BaseId() : id);
        } else {
            SetWord(cv::cursorFieldId, f.BaseId());
        }
        CopyName(cc::cursorFieldName, f);
    }
    SetWord(cv::cursorRow, t.CursorRow);
    SetWord(cv::cursorColumn, t.CursorColumn);
}

}  // namespace

struct ConverseBlockScope::Saved {
    ConverseEntries entries;
    StateWords words;
    // These views point into the caller's block, which receives the results only in the
    // destructor. The block must therefore outlive the scope.
    ByteView callerNumeric, callerCharacter;
    std::array<uint8_t, kConverseNumericSize> numeric{};
    std::array<uint8_t, kConverseCharacterSize> character{};
    // The selection of an outer converse, chosen again by number, name and id
    // since the objects may move while the inner one runs.
    bool nested = false;
    int16_t window = 0;
    bool hadPanel = false;
    std::array<uint8_t, kNameLength> panel{};
    int field = 0;
};

void CarryPendingRequest() { carryPendingRequest = true; }

ConverseBlockScope::ConverseBlockScope(uint8_t* block) : saved_(new Saved) {
    CurrentPointerTable& t = CurrentPointers();
    saved_->entries = t.converse;
    saved_->words = StateWords::Take();
    // Converse entries already in the table mean that another converse is running. This must be
    // read from the saved entries, since the next steps replace those in the table.
    saved_->nested = !saved_->entries.numeric.empty();
    saved_->window = CurrentWindowNumber();
    if (uint8_t* panel = CurrentPanelObject()) {
        saved_->hadPanel = true;
        std::memcpy(saved_->panel.data(), PanelObjectView(panel).Name().data(), kNameLength);
    }
    saved_->field = CurrentField().Exists() ? CurrentField().Id() : 0;
    SetConverseBlockParts(block);
    saved_->callerNumeric = t.converse.numeric;
    saved_->callerCharacter = t.converse.character;
    // The working arrays start as zeros and have the full size, so a caller's part that is shorter
    // reads as zeros beyond its end.
    CopyPart(ByteView(saved_->numeric.data(), saved_->numeric.size()), saved_->callerNumeric);
    CopyPart(ByteView(saved_->character.data(), saved_->character.size()), saved_->callerCharacter);
    t.converse.numeric = ByteView(saved_->numeric.data(), saved_->numeric.size());
    // A new converse follows no request left by the one it is nested in,
    // unless that request was made for it.
    if (!carryPendingRequest) t.PendingField = t.PendingEvent = 0;
    // The request is good for one scope, used or not. Words cleared above return to the outer
    // converse through the saved state words.
    carryPendingRequest = false;
    // Writes past the caller's part stay in the copy (rule 1).
    t.converse.character = ByteView(saved_->character.data(), saved_->character.size());
}

ConverseBlockScope::~ConverseBlockScope() {
    // The wait's one-shot letters change the accept letter for this converse
    // only: the caller's block keeps the letter it gave.
    if (saved_->callerCharacter.size() > cc::acceptLetter)
        saved_->character[cc::acceptLetter] = saved_->callerCharacter.Byte(cc::acceptLetter);
    CopyPart(saved_->callerNumeric, ByteView(saved_->numeric.data(), saved_->numeric.size()));
    CopyPart(saved_->callerCharacter, ByteView(saved_->character.data(), saved_->character.size()));
    CurrentPointers().converse = saved_->entries;
    // Comes after the block is copied back, so the results are out before the outer converse's
    // cursor and pending words return.
    saved_->words.Put();
    // Window, then panel, then field, as a field id is looked up in the selected panel. An
    // outermost converse restores no selection, so the caller finds the window and panel at which
    // the call ended.
    if (saved_->nested) {
        if (saved_->window != 0) SelectWindowByNumber(saved_->window);
        if (saved_->hadPanel) SelectPanelByName(saved_->panel.data());
        if (saved_->field != 0) SelectFieldById(saved_->field);
    }
    delete saved_;
}

void SetConverseMouseMode() {
    CurrentPointerTable& t = CurrentPointers();
    const uint8_t letter = Character().Byte(cc::trackingLetter);
    // The letter is a single order. Converse calls this function on each pass, and a letter left
    // standing would set the mode again after a help pop-up or a visit to the companion.
    Character().SetByte(cc::trackingLetter, 0);
    const int16_t here = CurrentWindowNumber();
    if (letter == 'n') {
        if (t.TrackingMode != 0) SetMouseTracking(0, 0);
        return;
    }
    const bool region = !kLocalBuild && (letter == 'w' || letter == 'v');
    // Any other letter leaves tracking as it stands; stopping it takes an 'n'.
    if (letter != 'y' && letter != 'd' && letter != 'x' && !region) return;
    // Tracking is on one window at a time.
    if (t.TrackingMode != 0 && t.TrackingWindow != here && SelectWindowByNumber(t.TrackingWindow) == 0) {
        SetMouseTracking(0, 0);
        SelectWindowByNumber(here);
    }
    // Letters 'y' and 'd' share request 1. The region letters 'w' and 'v' also hand over the
    // command value, which the others replace with 0.
    const int16_t request = letter == 'x' ? 3 : letter == 'w' ? 4 : letter == 'v' ? 5 : 1;
    SetMouseTracking(request, region ? Word(cv::commandValue) : 0);
}

bool SelectSwitchTargetWindow() {
    CurrentPointerTable& t = CurrentPointers();
    // The switch is taken once: left standing, every later wait would
    // answer it again.
    const int16_t target = t.SwitchWindow;
    t.SwitchWindow = 0;
    const bool selected = target != 0 && SelectWindowByNumber(target) == 0;
    if (selected && GetConverseSwitchOption() != 0) {
        // A companion stands for its owner; its panel is conversed next.
        const int16_t owner = CompanionOwnerNumber();
        if (owner != 0 && SelectWindowByNumber(owner) == 0) pendingCompanion = target;
    }
    // True says that the switch was followed, though the window now selected may be the
    // companion's owner and not the target. Without the switch option the companion itself stays
    // selected, and Converse recognises it by its number.
    return selected;
}

void RestoreConverseSelection() {
    CurrentPointerTable& t = CurrentPointers();
    const bool selected = SelectSwitchTargetWindow();
    // The window's own panel is selected by name. When the switch failed or the window names no
    // panel, the current panel is selected again instead.
    if (selected && t.window.c.Byte(wc::panel) > ' ') {
        uint8_t panel[kNameLength];
        t.window.c.CopyOut(wc::panel, panel, kNameLength);
        SelectPanelByName(panel);
    } else if (uint8_t* panel = CurrentPanelObject()) {
        SelectPanel(panel);
    }
}

// The piece begins with a word that is 0 when there are no exit keys; a piece too short to hold it
// counts the same. ConverseLoop then does not wait for input, unless the accept letter says
// otherwise.
int IsKeyTableEmpty() {
    const ByteView exits = PanelPropertiesPiece(kExitKeyPiece);
    return exits.size() < 2 || exits.I16(0) == 0 ? 1 : 0;
}

// Settles where input begins: on a field, named by cursorFieldId and selected, or on a bare cell,
// marked by the cell cursor flag. ConverseLoop reads that flag straight afterwards to choose the
// kind of input.
int ChooseStartField(int options, int first) {
    (void)first;
    CurrentPointerTable& t = CurrentPointers();
    SetCellCursorFlag(false);
    bool cell = TabOrderCount() == 0 || MouseTrackingOnHere() || (options & kCellCursorOption);
    if (!cell) {
        // The block's cursor is relative to the panel, so the panel's origin is added for the
        // search. A cell without a field falls through to the field the block names.
        if ((options & kStartAtCursor) &&
            FindFieldAtCell(t.CursorRow + PanelOriginRow(), t.CursorColumn + PanelOriginColumn(), 0) != 0) {
            SetWord(cv::cursorFieldId, CurrentField().Id());
        } else {
            int id = Word(cv::cursorFieldId);
            // The id is tried first, then the tab position, the field number and last the name. A
            // position out of range is passed over in favour of the next way.
            if (id == 0) {
                const int tab = Word(cv::cursorTabPosition), number = Word(cv::cursorFieldNumber);
                if (tab >= 1 && tab <= TabOrderCount()) id = TabOrderEntry(tab - 1);
                else if (number >= 1 && number <= FieldSequenceCount()) id = FieldSequenceEntry(number - 1);
                else if (Character().Byte(cc::cursorFieldName) > ' ')
                    id = FindFieldByName(Character().Sub(cc::cursorFieldName, kFieldNameSize).data());
            }
            int skipped = 0;
            if (id != 0 && SelectFieldById(id) == 0) {
                if (GetFieldNavigationState() == 'y') {
                    // A field with navigation state 'y' cannot take the cursor, so the search goes
                    // on behind it: at tab index 3, skipped is 4, the first pass tries entries
                    // from 4 on and the second starts over at 0.
                    skipped = FindInTabOrder(id) + 1;
                    id = 0;
                }
            } else {
                id = 0;
            }
            if (id == 0) {
                const int n = TabOrderCount();
                for (int pass = 0; pass < 2 && id == 0; ++pass) {
                    for (int i = pass == 0 ? skipped : 0; i < n && id == 0; ++i) {
                        const int candidate = TabOrderEntry(i);
                        if (candidate != 0 && SelectFieldById(candidate) == 0 && GetFieldNavigationState() != 'y')
                            id = candidate;
                    }
                    // The first pass began at entry 0 and has tried the whole order, so a second
                    // would find nothing new.
                    if (skipped == 0) break;
                }
            }
            if (id != 0) {
                // Selected just above. A state query that grew TabOrder selected it
                // again itself, so the selection holds.
                SetWord(cv::cursorFieldId, id);
                const FieldView f = CurrentField();
                t.CursorRow = f.Number(fb::row);
                // The reverse of the offset NoteFieldLeft writes: a field at column 12 with cursor
                // column 5 puts the cursor at 17.
                t.CursorColumn = static_cast<int16_t>(f.Number(fb::column) +
                                                      (options == kOffsetInField ? Word(cv::cursorColumn) : 0));
            } else {
                // No field can take the cursor, so the wait falls back to a cell at the window's
                // origin.
                SetWord(cv::cursorFieldId, 0);
                t.CursorRow = t.window.b.I16(wb::originRow);
                t.CursorColumn = t.window.b.I16(wb::originColumn);
                ClearCurrentField();
                cell = true;
            }
        }
    }
    if (cell) {
        if (options & kCellCursorOption || TabOrderCount() == 0 || MouseTrackingOnHere()) ClearCurrentField();
        SetCellCursorFlag(true);
        ScrollCellIntoView(t.CursorRow + PanelOriginRow(), t.CursorColumn + PanelOriginColumn(), nullptr, 0, 0);
    }
    return 0;
}

int ConverseLoop() {
    CurrentPointerTable& t = CurrentPointers();
    t.CursorRow = t.CursorColumn = 0;
    const int options = Word(cv::options);
    t.ConverseOptions = static_cast<int16_t>(options);
    if (options & kStartAtCursor) {
        // A negative word leaves the cursor at 0, except while the mouse is tracked here, when
        // negative cells are accepted too.
        if (Word(cv::cursorRow) >= 0 || MouseTrackingOnHere()) t.CursorRow = Word(cv::cursorRow);
        if (Word(cv::cursorColumn) >= 0 || MouseTrackingOnHere()) t.CursorColumn = Word(cv::cursorColumn);
    }
    const uint8_t accept = Character().Byte(cc::acceptLetter);
    const bool noInput = accept == 'n' || (accept == 0 && IsKeyTableEmpty());
    int first = 1, action = 0, positionMode = Word(cv::positionMode), requested = 0;
    for (;;) {
        ChooseStartField(t.ConverseOptions, first);
        if (noInput) {
            // The start field is already chosen and shown in cursorFieldId, but WriteEnd is
            // skipped. An action of 0 asks for neither a switch nor help, so Converse ends as
            // well.
            action = 0;
            break;
        }
        const bool fieldMode = !CellCursorFlag();
        if (fieldMode) {
            t.InsertToggle = 0;
            const FieldView f = CurrentField();
            // The repeat group is tried before the plain group, since a field may carry both ids
            // and EnterRepeatGroup must settle the scroll position before any key is handled.
            if (f.Number(fb::repeatGroupId) != 0 && SelectRepeatGroup(f.Number(fb::repeatGroupId)) == 0) {
                EnterRepeatGroup(first, &positionMode);
                action = ProcessFieldKey(first);
            } else if (f.Number(fb::groupId) != 0 && SelectGroup(f.Number(fb::groupId)) == 0) {
                action = ConverseGroup(requested);
            } else {
                // The caller's text range in an edit control, first pass only.
                action = ConverseField(positionMode == 2 && f.Letter(fc::controlKind) == 'e');
            }
            if (action & ACT_SCROLL) {
                ScrollWindow(ActionLetter(action), 0);
                // Cleared before a visible field is looked for, because the 'e' put into the
                // action makes ChooseNextField take whatever field is pending, and an older
                // request would win.
                t.PendingField = 0;
                if (FocusFirstVisibleField() == 0) t.NoFieldInView = 1;
                else action = (action & ~0xFF) | 'e';
            }
            // Noted before the next field is chosen, while the field left is still the selected
            // one. Choosing comes before the test for the end, so WriteEnd can report where the
            // cursor would have gone.
            NoteFieldLeft(action);
            requested = ChooseNextField(action);
        } else {
            CellModeInput(&action);
        }
        if (action & (ACT_EXIT | ACT_FIELD_LEFT)) {
            WriteEnd(action, fieldMode);
            break;
        }
        // The caller's options, start occurrence and position mode describe the start of the call.
        // Kept for later passes, they would pull the cursor back after each move.
        t.ConverseOptions = 0;
        first = 0;
        positionMode = 0;
    }
    t.NoFieldInView = 0;
    return action;
}

}  // namespace kiv

namespace kiv {

namespace {

constexpr int16_t kHelpCommand = 998;
// A converse that goes back and forth between a window and its companion
// without an end still ends.
constexpr int kMaxCompanionPasses = 10000;
constexpr size_t kPanelHelpName = 40;
constexpr int kPanelHelpPiece = 8;

constexpr size_t kHelpNameLetters = 40;  // field part C and properties part C, 8 bytes
constexpr uint8_t kHelpNameIsList = 1;    // field displayFlags: the help name is a pick list

// A name whose first byte is a blank or a control byte counts as no name.
bool NamesHelp(ByteView name) { return name.size() == kNameLength && name.Byte(0) > ' '; }

// The help the ended action asks for; true when it was shown.
bool ServeHelp(int action) {
    const int letter = ActionLetter(action);
    if (letter == 'p') {
        // Falls back to the block's cursor field when no field is selected. For a 'p' button the
        // last field noted by NoteFieldLeft stands in, as the help wanted is about that field and
        // not the button.
        int id = CurrentField().Exists() ? CurrentField().Id() : Word(cv::cursorFieldId);
        FieldView f = FieldById(id);
        if (f.Exists() && (f.Letter(fc::controlKind) == 'p')) f = FieldById(Word(cv::lastFieldId));
        if (!f.Exists()) return false;
        const ByteView name = f.Entries().baseC.Sub(kHelpNameLetters, kNameLength);
        // A copy of the name is used because the pop-up runs a converse of its own, during which
        // the field's record may move.
        std::array<uint8_t, kNameLength> help{};
        CopyPart(ByteView(help.data(), help.size()), name);
        if ((f.Letter(fc::displayFlags) & kHelpNameIsList) && NamesHelp(name)) {
            SelectFieldById(f.Id());
            return RunSelectionPopup(help.data()) == 0;
        }
        ByteView text = f.Piece(kHelpKeyPiece);
        if (text.empty()) text = f.Name();
        // An answer other than 0 settles the request. At 0 the help named by the field is tried,
        // and only when that fails too does the caller learn that no help was shown.
        if (ShowHelp(1, text) != 0) return true;
        return NamesHelp(name) && ShowFieldHelp(help.data()) == 0;
    }
    // Panel help: its text piece.
    const ByteView name = CurrentPointers().properties.c.Sub(kPanelHelpName, kNameLength);
    std::array<uint8_t, kNameLength> help{};
    CopyPart(ByteView(help.data(), help.size()), name);
    ByteView text = PanelPropertiesPiece(kPanelHelpPiece);
    // The same order as for a field: the panel's help text piece first, with the help name as its
    // substitute, then the named help itself.
    if (text.empty()) text = name;
    if (ShowHelp(1, text) != 0) return true;
    return NamesHelp(name) && ShowFieldHelp(help.data()) == 0;
}

// Counts the Converse calls in progress: 1 in the outermost, which alone sets the switch letter
// that the nested ones go by.
int converseNesting = 0;

void CopyCurrentPanelName() {
    if (CurrentWindowRecord())
        CopyPart(Character().Sub(cc::panelName, kNameLength), CurrentPointers().window.c.Sub(wc::panel, kNameLength));
}

void ActivateCurrent() {
    uint8_t name[kNameLength];
    CurrentPointers().window.c.CopyOut(wc::name, name, kNameLength);
    ActivateWindow(name);
}

// The pending companion selected and activated, when it is still the
// companion of the window `owner`.
bool TakePendingCompanion(int16_t owner) {
    const int16_t companion = pendingCompanion;
    // Forgotten whether or not it can be used, so a companion of another owner is not tried again
    // later.
    pendingCompanion = 0;
    if (companion == 0 || owner == 0) return false;
    const int16_t here = CurrentWindowNumber();
    // The window may have been closed, or its number may now belong to another, since the switch
    // was noted; so the owner is read from its name again. On failure the former window is
    // selected once more.
    if (SelectWindowByNumber(companion) != 0 || CompanionOwnerNumber() != owner) {
        SelectWindowByNumber(here);
        return false;
    }
    ActivateCurrent();
    return true;
}

}  // namespace

// RC_NOT_DONE means that there was no current window or its panel could not be selected. Any other
// end gives RC_OK, and the block's words tell the reason.
int16_t Converse(uint8_t* block) {
    CurrentPointerTable& t = CurrentPointers();
    const uint8_t outerSwitch = GetConverseSwitchOption();

    int16_t result = RC_OK;
    {
        ConverseBlockScope scope(block);
        // Cleared once for the call and not in each pass, so a change made before a help pop-up or
        // a visit to the companion still shows at the end.
        Character().SetByte(cc::modifiedFlag, 0);
        if (++converseNesting == 1) SetConverseSwitchLetter(Character().Byte(cc::switchLetter));
        const uint8_t allowed = GetConverseSwitchOption();
        const bool nested = converseNesting > 1;
        // A window with a companion lets input go to it for the call: the
        // block's letter opens the windows to input, while the remembered
        // outermost letter still says whether a switch may end the call.
        int16_t owner = 0, companion = 0;
        std::array<uint8_t, kNameLength> ownerName{};
        const uint8_t blockSwitch = Character().Byte(cc::switchLetter);
        if (CurrentWindowRecord() && t.window.b.I16(wb::companion) != 0 && t.window.b.I16(wb::parent) > 0) {
            Character().SetByte(cc::switchLetter, 'y');
            owner = CurrentWindowNumber();
            companion = t.window.b.I16(wb::parent);
            t.window.c.CopyOut(wc::name, ownerName.data(), kNameLength);
        }
        for (int passes = 0;; ++passes) {
            std::array<uint8_t, kNameLength> name{};
            CopyPart(ByteView(name.data(), name.size()), Character().Sub(cc::panelName, kNameLength));
            if (name[0] <= ' ') {
                if (!CurrentWindowRecord() || t.window.c.Byte(wc::panel) <= ' ') {
                    result = RC_NOT_DONE;
                    break;
                }
                // The block may leave the panel name blank and so converse on the panel the window
                // already shows.
                CopyPart(ByteView(name.data(), name.size()), t.window.c.Sub(wc::panel, kNameLength));
            }
            if (!CurrentWindowRecord() || SelectPanelByName(name.data()) != 0) {
                result = RC_NOT_DONE;
                break;
            }
            // The window's record takes the panel name, so a later call with a blank name finds
            // the same panel.
            t.window.c.CopyIn(wc::panel, name.data(), kNameLength);
            SetConverseMouseMode();
            // A companion left pending by a switch is handled as if the switch had just happened,
            // without waiting on the owner's panel first.
            int action = TakePendingCompanion(owner) ? ('k' | ACT_EXIT) : ConverseLoop();
            int letter = ActionLetter(action);
            if (letter == 'k') {
                if (companion == 0 || CurrentWindowNumber() != companion) {
                    // A switch to some other window ends the call when switching is allowed, in a
                    // nested converse, or when there is no owner to go back to. Otherwise the
                    // owner is selected again and the wait goes on.
                    if (allowed != 0 || nested || owner == 0 || SelectWindowByNumber(owner) != 0) break;
                    // Input stays with this window: only its companion may take it.
                    ActivateCurrent();
                    CopyCurrentPanelName();
                    continue;
                }
                // With no switch allowed, SelectSwitchTargetWindow leaves the companion selected
                // and sets nothing pending, so TakePendingCompanion has not activated it.
                if (allowed == 0) ActivateCurrent();
                const int answer = ConverseCompanionPanel(ownerName.data(), allowed);
                CopyCurrentPanelName();
                if (answer == 0 && passes < kMaxCompanionPasses) continue;
                if (answer != kCompanionPanelHelp && answer != kCompanionFieldHelp) break;
                // Help asked for on the companion's panel becomes the matching action letter and
                // is served below like the owner's own.
                action = answer == kCompanionPanelHelp ? 'o' : 'p';
                letter = action;
            }
            const bool help = letter == 'o' || letter == 'p' || (letter == 'l' && Word(cv::commandValue) == kHelpCommand);
            if (!help) break;
            // The pop-up opens a window of its own, which lets go of the
            // converse's block: this converse goes on with it.
            const ConverseEntries kept = t.converse;
            const bool served = ServeHelp(action);
            t.converse = kept;
            // Help that could not be shown ends the call, which leaves the request to the caller.
            // After help was shown, the next pass selects the panel again.
            if (!served) break;
        }
        // Put back before the scope closes, as its destructor copies the character part to the
        // caller, who would otherwise find the 'y' set above.
        Character().SetByte(cc::switchLetter, blockSwitch);
        if (converseNesting == 1) SetConverseSwitchLetter(outerSwitch);
        --converseNesting;
    }
    return result;
}

}  // namespace kiv
