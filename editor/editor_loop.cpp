// The editor's main loop: one converse at a time in the window the last one
// ended in, the main window's menu commands and keys dispatched, the early
// returns through the caller's lists, and the edit-target switch.
#include <cstring>

#include "editor/block_operations.h"
#include "editor/colour_font_editing.h"
#include "editor/generator/code_generator.h"
#include "editor/editor_ops.h"
#include "editor/field_options.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

// Converses in a row that nothing answered (no input can come): the call
// returns with TIMEOUT-EVENT and the editor stays active with the work kept,
// rather than spinning or ending the editing unasked.
constexpr int kMaxIdleConverses = 50;
// Converse also stores this value itself when the call is refused, so a lost window and plain
// silence run into the same limit.
constexpr int16_t kTimeoutEvent = -1;

bool IsIn(int16_t v, std::initializer_list<int> list) {
    for (int x : list)
        if (x == v) return true;
    return false;
}

// The gate in front of RunMenuCommand: an id missing here is ignored by the main window's loop
// unless the caller lists it, so a new command has to be added in both places. Ids 41 to 52 are
// absent because they insert items and are caught earlier.
bool IsCommand(int16_t id) {
    return (id >= 21 && id <= 30) || id == 53 || id == 54 || (id >= 61 && id <= 65) || (id >= 81 && id <= 87) ||
           (id >= 101 && id <= 113) || id == 121 || id == 122 || id == 142 || id == 999 || (id >= 161 && id <= 166);
}

// These ids work on whichever panel is under edit, toolbar or main. For other commands the main
// window's loop switches back to the main panel before running them.
bool KeepsMainPanel(int16_t id) {
    return id == 30 || id == 53 || (id >= 61 && id <= 65) || id == 81 || id == 82 || id == 86 || id == 87 ||
           (id >= 161 && id <= 164) || id == 166;
}

// Commands that neither change the panel nor take a snapshot.
bool TakesNoSnapshot(int16_t event, int16_t id) {
    if (event == -3 || event == 13) return true;
    return event == -6 && IsIn(id, {21, 22, 23, 24, 25, 26, 27, 28, 29, 121, 142, 999, 165});
}

bool EndedInEditedPanel() { return SameName(ConversePanel(), Editor().editPanel.data()); }

// The typed description is applied to its item, with the edit window current, before
// DescribeCurrentItem fills the page anew; the other way round the typing would be overwritten.
void ShowPropertyPage(int16_t key) {
    MakeEditWindowCurrent();
    ApplyItemDescription();
    MakeMainWindowCurrent();
    Editor().pageOnShow = key;
    DescribeCurrentItem();
    ShowEditorWindow();
}

int GenerateEditedPanel() {
    EditorState& e = Editor();
    // The block read afresh for the panel being edited, whatever a dialog left in it.
    std::memcpy(&e.panelBlock[2 + 24 + 40], e.editPanel.data(), e.editPanel.size());
    ReadPanelBlock();
    GeneratorEditorHooks hooks;
    // The hooks let the generator call back into the editor's own functions for the window and its
    // properties instead of reaching for them itself.
    hooks.designProperties = [] { SetDesignProperties(); };
    hooks.editingProperties = [] { SetEditingProperties(); };
    hooks.editWindowCurrent = [] { MakeEditWindowCurrent(); };
    hooks.editWindowShowLetter = [](uint8_t letter) { SetEditWindowShowLetter(letter); };
    return GenerateWithEditorBlocks(e.panelBlock.data(), e.workBlock.data(),
                                    e.panelHasMenuBar ? e.menuBlock.data() : nullptr, TrimmedPath(e.userPath), hooks);
}

// The caller looks at the result for id 28 only, where 1 ends the session. The other commands can
// return their own values, such as the 13 or 27 of the file dialogs, without effect.
int RunMenuCommand(int16_t id) {
    EditorState& e = Editor();
    switch (id) {
    case 23:
        // The old library is closed only once another one is open.
        e.openListPosition = 0;
        return ChooseLibraryFile(e.userPath, "pan", 0);
    case 24:
        e.openListPosition = 0;
        return NewLibraryFile(e.userPath);
    case 25:
        GenerateEditedPanel();
        // The editor's own library is opened again whatever the generation returned.
        OpenEditorLibrary();
        return 0;
    case 30: return ChooseImageFieldFile();
    case 81: return EditGroupAtCursor();
    case 82: return EditRepeatGroupAtCursor();
    case 85:
        // Must come before the switch: without a toolbar SwitchEditTarget returns -1 and leaves
        // the main panel as the target, and the options dialog would then work on that.
        if (e.toolbarHeight == 0) {
            ShowEditorMessage("No toolbar present", "Toolbar options", 'b', 'o', 0);
            return 0;
        }
        // The dialog works on the toolbar's panel and state.
        SwitchEditTarget('t', 1);
        EditToolbarOptions();
        // The separator is made again so that it follows the new colour.
        RunNamed(SELECT_WINDOW, e.editWindow.data());
        SetToolbarSeparator(1, nullptr);
        SetToolbarSeparator(0, nullptr);
        ShowEditorWindow();
        SwitchEditTarget('m', 1);
        return 0;
    case 53: case 54: case 86: case 87: return DeleteAtCursor(id);
    case 83: return StartToolbar();
    case 84: return RemoveToolbar();
    case 106: case 109: return 0;  // no operation
    case 101: case 102: case 103: case 104: case 105: case 107: case 108: case 110: case 112: case 113:
        return RunPanelPropertyCommand(id);
    case 142: case 999: return RunHelpCommand(id);
    case 165: return UndoLastChange();
    case 61: case 62: case 63: case 64: case 65: return RunFieldOptions(id);
    case 111: NumberTabOrderByPointing(-6); return 0;
    case 21: case 22: case 26: case 27: case 28: case 29: case 121: case 122: return RunPanelCommand(id);
    default: break;
    }
    // 165 never arrives here, because the switch above has already taken it as undo.
    if (id >= 161 && id <= 166) return RunBlockCommand(id);
    ReportNotBuilt(id >= 101 ? "Panel properties" : "This command");
    return 0;
}

// Keys 520, 521 and 524 to 526 have commands here. A key the caller listed for the editor to
// handle as well may be none of these, and then passes without effect.
int RunKeyCommand(int16_t key) {
    switch (key) {
    case 520: EditItemFont(); break;
    case 521: DeleteAtCursor(521); break;
    case 524: NumberTabOrderByPointing(key); break;
    case 525: EditFieldValuesAtCursor(); break;
    case 526: EditItemColour(); break;
    default: break;
    }
    return 0;
}

}  // namespace

void NoteNotBuilt(const char* what) { Editor().statusText = std::string(what) + " is not available in this editor yet"; }

void ReportNotBuilt(const char* what) {
    NoteNotBuilt(what);
    ShowEditorMessage(Editor().statusText, "KIV", 'i', 0, 0);
}

// Counts unanswered converses in a row; any other event sets the count back to zero. The count
// belongs to the editor's state, so it runs on across its windows.
int Converse() {
    EditorState& e = Editor();
    // A converse refused (its window gone) counts as one that nothing answered.
    if (Run(CONVERSE, e.converse.data()) != 0) SetConverseWord(cv::eventCode, kTimeoutEvent);
    if (ConverseWord(cv::eventCode) == kTimeoutEvent) ++e.idleConverses;
    else e.idleConverses = 0;
    return ConverseWord(cv::eventCode);
}

// Runs the shared converse block once with accept letter 'n' and the editor's own cursor cell. The
// five settings it changes are put back, but event code and panel stay as the run left them. It
// bypasses Converse, so it does not touch the idle count.
int ConverseWithoutInput(uint8_t trackingLetter) {
    EditorState& e = Editor();
    const int16_t option = ConverseWord(cv::cursorOption), row = ConverseWord(cv::cursorRow),
                  column = ConverseWord(cv::cursorColumn);
    const uint8_t tracking = ConverseLetter(cv::trackingLetter), accept = ConverseLetter(cv::acceptLetter);
    SetConverseWord(cv::cursorOption, 5);
    SetConverseWord(cv::cursorRow, e.cursorRow);
    SetConverseWord(cv::cursorColumn, e.cursorColumn);
    SetConverseLetter(cv::trackingLetter, trackingLetter);
    SetConverseLetter(cv::acceptLetter, 'n');
    Run(CONVERSE, e.converse.data());
    SetConverseWord(cv::cursorOption, option);
    SetConverseWord(cv::cursorRow, row);
    SetConverseWord(cv::cursorColumn, column);
    SetConverseLetter(cv::trackingLetter, tracking);
    SetConverseLetter(cv::acceptLetter, accept);
    return 0;
}

// Returns 1 after a switch, 0 when the panel was the target already, and -1 when a toolbar is
// asked for and there is none. With `activate` 0 the window is left alone, for a converse that has
// already ended in it.
int SwitchEditTarget(uint8_t letter, int activate) {
    EditorState& e = Editor();
    if (letter == 't' && e.toolbarHeight == 0) return -1;
    const Name panel = letter == 't' ? e.toolbarPanel : e.mainPanel;
    const Name window = MakeName(letter == 't' ? "$tbarwin" : "$tempwin");
    if (SameName(panel.data(), e.editPanel.data())) return 0;
    e.editPanel = panel;
    e.editWindow = window;
    if (activate) RunNamed(ACTIVATE_WINDOW, window.data());
    std::memcpy(&e.panelBlock[2 + 24 + 40], panel.data(), kNameSize);
    ReadPanelBlock();
    // The window has to be read before its origin words are used: the cursor starts at the origin
    // of the new window, since the old cell belonged to the other panel.
    GetEditWindow();
    e.cursorRow = WindowWord(wb::originRow);
    e.cursorColumn = WindowWord(wb::originColumn);
    e.targetIsToolbar = letter == 't';
    SetConversePanel(panel.data());
    return 1;
}

int CyclePropertyPage() {
    EditorState& e = Editor();
    int at = 0;
    for (int i = 0; i < 7; ++i)
        if (kPropertyPages[i] == e.pageOnShow) at = i;
    const int16_t key = static_cast<int16_t>(ConverseWord(cv::eventCode));
    // Adding 6 modulo 7 is one step back without a negative value: from page 0 it gives 6. A page
    // not found in the list counts as page 0.
    at = (key == 371 || key == 16) ? (at + 6) % 7 : (at + 1) % 7;
    // The page's key replaces the event, so the main window's loop goes on as if that key had been
    // pressed.
    SetConverseWord(cv::eventCode, static_cast<int16_t>(kPropertyPages[at]));
    return 0;
}

int CaptureItemKey() {
    EditorState& e = Editor();
    constexpr size_t kKind = 2 + 26 + 44 + 69;
    // Only with the cursor in field 29 and an item of kind 'p' or 'i' is there a key to capture.
    // The size test guards the read of the kind byte at 141.
    if (ConverseWord(cv::endField) != 29 || e.currentItem <= 0 || e.fieldBlock.size() <= kKind) return 0;
    if (e.fieldBlock[kKind] != 'p' && e.fieldBlock[kKind] != 'i') return 0;
    // The cursor is placed in the edit window, so that one is made current for the moment; the key
    // field itself is in the main window.
    MakeEditWindowCurrent();
    PlaceCursorQuietly();
    MakeMainWindowCurrent();
    CaptureKeyInto(29, e.description.data() + 530, 0);
    ShowEditorWindow();
    MakeEditWindowCurrent();
    SetConverseWord(cv::cursorOption, 1);
    SetConverseWord(cv::cursorRow, e.cursorRow);
    SetConverseWord(cv::cursorColumn, e.cursorColumn);
    SetConverseLetter(cv::trackingLetter, 'y');
    SetConverseLetter(cv::acceptLetter, 'n');
    Run(CONVERSE, e.converse.data());
    MakeMainWindowCurrent();
    // The next converse in the main window starts in the field just filled, and the cursor option
    // and letters borrowed for the edit window are cleared for it.
    SetConverseWord(cv::startField, 29);
    SetConverseWord(cv::cursorOption, 0);
    SetConverseLetter(cv::trackingLetter, 0);
    SetConverseLetter(cv::acceptLetter, 0);
    return 0;
}

// Returns 0 when the caller does not list the event, 1 when the caller takes it over, and 2 when
// the editor handles it first and then reports it. The second kind is listed with 1000 added: an
// entry 520 answers event 520 with 1, an entry 1520 with 2.
int MatchCallerKey() {
    EditorState& e = Editor();
    const int16_t event = ConverseWord(cv::eventCode);
    for (size_t i = 0; i < e.caller.KeyCount(); ++i) {
        const int16_t k = e.caller.Key(i);
        if (k == 0) continue;  // an unused slot
        if (k != event && k - 1000 != event) continue;
        // Above 500 the item is the one at the editor's own cursor, so that cell replaces whatever
        // the converse ended with. For -11 and -13 it is the mouse cell, which also becomes the
        // editor's cursor.
        if (event > 500) {
            MakeEditWindowCurrent();
            SetConverseWord(cv::cursorRow, e.cursorRow);
            SetConverseWord(cv::cursorColumn, e.cursorColumn);
        } else if (event == -11 || event == -13) {
            e.cursorRow = ConverseWord(cv::mouseRow);
            e.cursorColumn = ConverseWord(cv::mouseColumn);
            SetConverseWord(cv::cursorRow, e.cursorRow);
            SetConverseWord(cv::cursorColumn, e.cursorColumn);
        }
        e.caller.SetResult(0, event);
        WriteItemResult(ConverseWord(cv::cursorRow), ConverseWord(cv::cursorColumn));
        return k > 1000 ? 2 : 1;
    }
    return 0;
}

// The menu counterpart of MatchCallerKey, with the same results and the same 1000 added. It
// reports both the event and the id, and takes the cell from the editor's cursor.
int MatchCallerMenuId() {
    EditorState& e = Editor();
    const int16_t id = ConverseWord(cv::menuId);
    for (size_t i = 0; i < e.caller.MenuIdCount(); ++i) {
        const int16_t m = e.caller.MenuId(i);
        if (m == 0) continue;
        if (m != id && m - 1000 != id) continue;
        MakeEditWindowCurrent();
        e.caller.SetResult(0, ConverseWord(cv::eventCode));
        e.caller.SetResult(1, id);
        WriteItemResult(e.cursorRow, e.cursorColumn);
        return m > 1000 ? 2 : 1;
    }
    return 0;
}

// Returns 0 to go on, 1 when command 28 ends the session, 2 when the caller gets the event at
// once, and 3 when it gets it after the editor has done its part. Inside, `r` holds the caller's
// claim and `insert` tells a menu insertion (2) from a key (1).
int RunMainWindowCommand() {
    EditorState& e = Editor();
    SetConverseWord(cv::cursorOption, 0);
    SetConverseLetters('y', 'y', 0, 0, 0, 0);
    bool apply = false, backToMain = false;
    int insert = 0, r = 0;
    int16_t event = 0, id = 0;
    for (;;) {
        event = static_cast<int16_t>(Converse());
        // Once set it stays set for the whole loop, because a later converse may report no change
        // while the earlier typing is still to be applied.
        if (ConverseLetter(cv::modifiedFlag)) apply = true;
        id = ConverseWord(cv::menuId);
        // A block selection survives only the menu commands 161, 162, 164 and 166; any other event
        // drops it.
        if (e.selectionWidth != 0 && !(event == -6 && IsIn(id, {161, 162, 164, 166}))) ClearBlockSelection();
        if (event == kTimeoutEvent && e.idleConverses >= kMaxIdleConverses) {
            // Set back so that the caller's next call gets a full count of its own rather than
            // returning at the first silence.
            e.idleConverses = 0;
            e.lastEvent = kTimeoutEvent;
            e.caller.SetResult(0, kTimeoutEvent);
            return 2;
        }
        // Rewritten in the converse words too, since MatchCallerMenuId reads them there. Event -5
        // thus passes through the caller's list and command 28 like a menu choice.
        if (event == -5) {
            event = -6;
            id = 28;
            SetConverseWord(cv::eventCode, event);
            SetConverseWord(cv::menuId, id);
        }
        if (event == -6) {
            // The caller's list is asked before the editor's own ids, so a caller can replace a
            // command the editor knows.
            if (e.caller.HasParts()) {
                const int m = MatchCallerMenuId();
                if (m == 1) {
                    r = 2;
                    break;
                }
                if (m == 2) r = 3;
            }
            if (id >= 41 && id <= 52) {
                insert = 2;
                if (id == 52) backToMain = true;
                break;
            }
            if (IsCommand(id)) {
                if (!KeepsMainPanel(id)) backToMain = true;
                break;
            }
            if (r == 3) break;
            continue;
        }
        if (event == 13 || event == -3) break;
        if (event == 316) {
            CaptureItemKey();
            apply = true;
        } else if (IsIn(event, {371, 372, 16, 14}) && ConverseWord(cv::tabPosition) == 4) {
            CyclePropertyPage();
            // Read again because CyclePropertyPage has put a page key there; the tests below then
            // show that page.
            event = ConverseWord(cv::eventCode);
        } else if (event == -9) {
            FitScreenWindow();
        }
        if (event > 500) {
            if (e.caller.HasParts()) {
                const int m = MatchCallerKey();
                if (m == 1) {
                    r = 2;
                    backToMain = true;
                    break;
                }
                if (m == 2) r = 3;
            }
            if (event >= 501 && event <= 514) {
                insert = 1;
                if (event == 512) backToMain = true;
                break;
            }
            // A page change stays in the main window and converses again, unless the caller also
            // wants the key.
            if (IsIn(event, {515, 516, 517, 518, 519, 522, 523})) {
                ShowPropertyPage(event);
                if (r == 3) break;
                continue;
            }
            if (IsIn(event, {520, 521, 524, 525, 526})) break;
        }
        if (r == 3) break;
    }

    e.lastEvent = event;
    e.lastMenuId = event == -6 ? id : e.lastMenuId;
    const bool inEdited = EndedInEditedPanel();
    const bool inMenuBar = SameName(ConversePanel(), MakeName("$mscrwin").data());
    // After -3 the user has already moved to another window, so it is left current. Only pending
    // typing needs the edit window for a moment, and the menu bar window is then selected again if
    // the converse ended there.
    if (event == -3) {
        if (apply) {
            if (!inEdited) RunNamed(SELECT_WINDOW, e.editWindow.data());
            ApplyItemDescription();
            if (inMenuBar) RunNamed(SELECT_WINDOW, MakeName("$mscrwin").data());
            else if (!inEdited) RunNamed(SELECT_WINDOW, e.editWindow.data());
        }
    } else {
        if (!inEdited) MakeEditWindowCurrent();
        if (apply) ApplyItemDescription();
    }
    if (backToMain) SwitchEditTarget('m', 1);
    // The main loop goes on with the menu bar window's own converse, so no command is run and no
    // change is marked.
    if (inMenuBar) return r;
    // A command the caller takes over changes nothing here: no mark.
    if (r == 2) return 2;
    // Marked before the command runs, so that the snapshot shows the panel as it was before the
    // change.
    if (!TakesNoSnapshot(event, id)) MarkModified();

    int result = 0;
    if (insert) {
        // Menu ids map onto the insertion keys by adding 460: 41 becomes 501, a text item, and 52
        // becomes 512, the menu bar. Keys 513 and 514 have no such id and go to CreateGroupAt.
        const int16_t key = insert == 2 ? static_cast<int16_t>(id + 460) : event;
        if (key == 501) InsertTextItem(insert);
        else if (key >= 502 && key <= 511) InsertControl(insert, key);
        else if (key == 512) ToggleMenuBar();
        else CreateGroupAt(insert, key);
    } else if (event == -6) {
        const int answer = RunMenuCommand(id);
        if (id == 28 && answer == 1) result = 1;
    } else if (event > 500) {
        RunKeyCommand(event);
    }
    // The cell of the edited panel, not the main window's cursor cell that
    // the converse words hold after a main-window converse.
    if (r == 3) {
        WriteItemResult(e.cursorRow, e.cursorColumn);
        return 3;
    }
    return result;
}

// Each round is handed to the window whose panel the last converse ended in, so that name drives
// the whole loop. A nonzero result of the main window's command ends it, as does a nonzero answer
// from the work area, which is reported as 0.
int EditorMainLoop() {
    EditorState& e = Editor();
    int result = 0;
    for (;;) {
        const Name ended = [] {
            Name n;
            // Copied, because switching the target changes the converse's panel name while the
            // comparisons still need the old one.
            std::memcpy(n.data(), ConversePanel(), kNameSize);
            return n;
        }();
        if (SameName(ended.data(), MakeName("$mainwin").data())) {
            result = RunMainWindowCommand();
            if (result != 0) break;
        } else if (SameName(ended.data(), MakeName("$scrnwin").data())) {
            ScreenWindowConverse();
        } else if (SameName(ended.data(), MakeName("$mscrwin").data())) {
            // A result of 1 means the toolbar was under edit and the main panel's window has just
            // been activated, so the menu bar window must be made current again.
            if (SwitchEditTarget('m', 1) == 1) MakeMenuBarWindowCurrent();
            MenuBarWindowConverse();
        } else if (SameName(ended.data(), e.editPanel.data()) || SameName(ended.data(), e.toolbarPanel.data()) ||
                   SameName(ended.data(), e.mainPanel.data())) {
            // No activation, as the converse has already ended in that window; only the editor's
            // blocks and cursor have to follow.
            if (SameName(ended.data(), e.toolbarPanel.data())) SwitchEditTarget('t', 0);
            else if (!SameName(ended.data(), e.editPanel.data())) SwitchEditTarget('m', 0);
            if (WorkAreaConverse() != 0) {
                result = 0;
                break;
            }
        } else if (e.caller.HasParts()) {
            e.caller.SetPanelName(ended.data());
            result = 0;
            break;
        } else {
            // A plain call cannot report the foreign window: back to the main window.
            MakeMainWindowCurrent();
        }
        // Only the main window's command loop turns the idle limit into a return. With 50 reached
        // elsewhere the main window is made current, and one more unanswered converse there hands
        // control back to the caller.
        if (e.idleConverses >= kMaxIdleConverses && !SameName(ConversePanel(), MakeName("$mainwin").data()))
            MakeMainWindowCurrent();
    }
    if (result == 1 || EndedInEditedPanel()) PlaceCursorQuietly();
    return result;
}

}  // namespace kiv::editor
