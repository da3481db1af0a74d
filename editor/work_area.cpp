// The work area: the edit window's converse that moves the editor cursor over
// the edited panel, the item under a cell, the converses of the two frame
// windows.
#include <algorithm>
#include <cstring>

#include "editor/block_operations.h"
#include "editor/editor_ops.h"
#include "editor/menu_editor.h"
#include "runtime/display_ops.h"
#include "runtime/field_navigation.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"
#include "runtime/text_routines.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

constexpr size_t kFieldB = 2 + 26, kFieldC = kFieldB + 44;

int16_t staticRow = -1, staticColumn = -1, currentGroupId = 0;

int ReadFieldInto(std::vector<uint8_t>& block, int16_t id) {
    ClearBlock(block, 11156);
    SetTable(block, {26, 44, 74, 11000});
    StoreI16(&block[kFieldB + fb::fieldId], id);
    return Run(GET_FIELD, block);
}

// Reads the field into the field block; 0 when it is there.
int ReadField(int16_t id) { return ReadFieldInto(Editor().fieldBlock, id); }

int ReadGroupInto(std::vector<uint8_t>& block, int16_t id) {
    ClearBlock(block, 280);
    SetTable(block, {12, 14, 48, 100});
    StoreI16(&block[2 + 12 + gb::id], id);
    return Run(GET_GROUP, block);
}

int ReadRepeatGroupInto(std::vector<uint8_t>& block, int16_t id) {
    ClearBlock(block, 568);
    SetTable(block, {10, 44, 4, 500});
    StoreI16(&block[2 + 10 + rb::id], id);
    return Run(GET_REPEAT_GROUP, block);
}

}  // namespace

ItemAtCellResult ItemAtCell(int row, int column) {
    EditorState& e = Editor();
    ItemAtCellResult r;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    // The probe reads into a block of its own: the field block holds the current item.
    static std::vector<uint8_t> probe;
    int16_t image = 0, imageRow = 0, imageColumn = 0;
    const int field = FindFieldAtCell(row, column, 0);
    if (field > 0 && ReadFieldInto(probe, static_cast<int16_t>(field)) == 0 &&
        LoadI16(&probe[kFieldB + fb::occurrence]) <= 1) {
        const bool background = probe[kFieldC + fc::controlKind] == 'i' && (PanelLetter(30) & 0x80) != 0;
        if (!background) {
            r.item = static_cast<int16_t>(field);
            return r;
        }
        image = static_cast<int16_t>(field);
        imageRow = LoadI16(&probe[kFieldB + fb::row]);
        imageColumn = LoadI16(&probe[kFieldB + fb::column]);
    }
    int itemRow = 0, itemColumn = 0, foundRow = 0, foundColumn = 0;
    if (FindStaticItemAtCell(row, column, &itemRow, &itemColumn) == 1) {
        r.item = kItemStatic;
        r.staticRow = static_cast<int16_t>(itemRow);
        r.staticColumn = static_cast<int16_t>(itemColumn);
        foundRow = itemRow;
        foundColumn = itemColumn;
    } else if (const int group = FindGroupAtCell(row, column, 0); group > 0) {
        r.item = kItemGroup;
        r.groupId = static_cast<int16_t>(group);
        if (image && ReadGroupInto(probe, r.groupId) == 0) {
            foundRow = LoadI16(&probe[2 + 12 + gb::row]);
            foundColumn = LoadI16(&probe[2 + 12 + gb::column]);
        }
    } else if (const int repeat = FindRepeatGroupAtCell(row, column); repeat > 0) {
        r.item = kItemRepeatGroup;
        r.groupId = static_cast<int16_t>(repeat);
        if (image && ReadRepeatGroupInto(probe, r.groupId) == 0) {
            foundRow = LoadI16(&probe[2 + 10 + rb::row]);
            foundColumn = LoadI16(&probe[2 + 10 + rb::column]);
        }
    }
    // Over a background image an item counts only where it does not begin above or left of the image.
    if (image && (r.item == 0 || foundRow < imageRow || foundColumn < imageColumn)) r = ItemAtCellResult{image};
    return r;
}

bool FieldBeginsAt(int16_t id, int row, int column) {
    static std::vector<uint8_t> probe;
    return id > 0 && ReadFieldInto(probe, id) == 0 && LoadI16(&probe[kFieldB + fb::row]) == row &&
           LoadI16(&probe[kFieldB + fb::column]) == column;
}

void SetCurrentItem(const ItemAtCellResult& item) {
    Editor().currentItem = item.item;
    staticRow = item.item == kItemStatic ? item.staticRow : -1;
    staticColumn = item.item == kItemStatic ? item.staticColumn : -1;
    currentGroupId = item.groupId;
}

int ReadCurrentItem() {
    EditorState& e = Editor();
    switch (e.currentItem) {
    case kItemStatic: {
        ClearBlock(e.staticBlock, 530);
        SetTable(e.staticBlock, {10, 12, 4, 500});
        StoreI16(&e.staticBlock[12 + sb::row], staticRow);
        StoreI16(&e.staticBlock[12 + sb::column], staticColumn);
        return Run(GET_STATIC_ITEM, e.staticBlock);
    }
    case kItemGroup: return ReadGroupInto(e.groupBlock, currentGroupId);
    case kItemRepeatGroup: {
        const int r = ReadRepeatGroupInto(e.repeatGroupBlock, currentGroupId);
        // A group of file rows keeps its name in the text part: its length is the name's.
        const size_t d = 2 + 10 + 44 + 4;
        const size_t members = ClampSize(LoadI16(&e.repeatGroupBlock[2 + 2 * kRepeatMemberBytesWord]));
        if (r == 0 && members + 2 <= 500 && LoadI16(&e.repeatGroupBlock[d + members]) == kFileRowsMarker) {
            size_t n = 500;
            while (n > 0 && (e.repeatGroupBlock[d + n - 1] == ' ' || e.repeatGroupBlock[d + n - 1] == 0)) --n;
            StoreI16(&e.repeatGroupBlock[2 + 6], static_cast<int16_t>(n));
        }
        return r;
    }
    default: return e.currentItem > 0 ? ReadField(e.currentItem) : 0;
    }
}

void WriteItemResult(int row, int column) {
    const RunEditorBlock& caller = Editor().caller;
    caller.SetResult(2, static_cast<int16_t>(row));
    caller.SetResult(3, static_cast<int16_t>(column));
    const ItemAtCellResult item = ItemAtCell(row, column);
    caller.SetResult(4, item.item);
    if (item.item == kItemStatic) {
        caller.SetResult(5, item.staticRow);
        caller.SetResult(6, item.staticColumn);
    }
    if (item.item == kItemGroup || item.item == kItemRepeatGroup) caller.SetResult(7, item.groupId);
}

int RefreshItemDescription() {
    RunNamed(SELECT_WINDOW, MakeName("$mainwin").data());
    DescribeCurrentItem();
    ShowEditorWindow();
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    return 0;
}

int SetEditWindowShowLetter(uint8_t letter) {
    if (GetEditWindow() != 0) return -1;
    SetWindowLetter(wc::show, letter);
    return SetWindowFromBlock();
}


namespace {

// An editor cursor outside the visible part of the edit window moves to its scroll origin.
void KeepCursorVisible(int16_t& row, int16_t& column) {
    if (GetEditWindow() != 0) return;
    const int16_t originRow = WindowWord(wb::originRow), originColumn = WindowWord(wb::originColumn);
    const int16_t rows = WindowWord(wb::visibleRows), columns = WindowWord(wb::visibleColumns);
    if (row < originRow || row > originRow + rows - 1) row = originRow;
    if (column < originColumn || column > originColumn + columns - 1) column = originColumn;
}

bool IsEditorWindowName(const uint8_t* name) {
    for (const char* n : {"$mainwin", "$scrnwin", "$mscrwin", "$tempwin", "$tbarwin"})
        if (SameName(name, MakeName(n).data())) return true;
    return false;
}

}  // namespace

namespace {

// The frame loop's EventCode between loops: the key that ended one loop
// without fitting its drag starts the next. A switch to another window is
// carried out when the whole operation ends.
struct FrameLoopState {
    int16_t event = 0;
    bool pending = false;
    int16_t menuId = 0;  // the menu command the switch came with
    bool switched = false;
    Name switchedTo{};
};
FrameLoopState frameLoop;

bool IsArrowKey(int16_t key) { return key == 328 || key == 331 || key == 333 || key == 336; }
bool IsNudgeKey(int16_t key) { return IsArrowKey(key) || key == 371 || key == 372 || key == 397 || key == 401; }

// Commands that work on the block the user has just framed.
bool UsesBlock(int16_t menuId) { return menuId == 161 || menuId == 162 || menuId == 164 || menuId == 166; }

void BeginFrameOperation(int16_t event, bool pending) {
    frameLoop = FrameLoopState{};
    frameLoop.event = event;
    frameLoop.pending = pending;
}

// The window the user went to during the operation becomes current again.
void EndFrameOperation() {
    if (frameLoop.switched && IsEditorWindowName(frameLoop.switchedTo.data()))
        RunNamed(SELECT_WINDOW, frameLoop.switchedTo.data());
    frameLoop.switched = false;
}

}  // namespace

// The frame's keys and mouse drags until one that is no nudge of the
// current drag: 1 the key did not fit the drag (it is handed to the next
// loop), 2 any other EventCode. In block mode the kind is the drag mode
// letter with the rectangle or distance; 0 after a switch to another
// window unless a block command came with it.
int RunFrameLoop(bool blockMode, uint8_t* kind, int16_t* rectangle) {
    EditorState& e = Editor();
    SetConverseWord(cv::cursorOption, 1);
    SetConverseLetters('y', 'y', 'y', 'y', '1', 'n');
    SetConverseWord(cv::cursorRow, e.cursorRow);
    SetConverseWord(cv::cursorColumn, e.cursorColumn);
    int answer = 0;
    for (;;) {
        const int16_t event = frameLoop.pending ? frameLoop.event : static_cast<int16_t>(Converse());
        frameLoop.pending = false;
        frameLoop.event = event;
        answer = NudgeSelectedItem(event, ConverseWord(cv::mouseRow), ConverseWord(cv::mouseColumn),
                                   ConverseWord(cv::cursorRow), ConverseWord(cv::cursorColumn));
        if (answer != 0) break;
        // A nudge is never a place the cursor moved to: the frame keeps the start cell.
        SetConverseWord(cv::cursorRow, e.cursorRow);
        SetConverseWord(cv::cursorColumn, e.cursorColumn);
    }
    const bool switched = frameLoop.event == -3;
    frameLoop.menuId = switched ? ConverseWord(cv::menuId) : int16_t{0};
    if (switched) {
        // The converse cell is the other window's now; the rest of the operation is the edit window's.
        frameLoop.switched = true;
        std::memcpy(frameLoop.switchedTo.data(), ConversePanel(), kNameSize);
        RunNamed(SELECT_WINDOW, e.editWindow.data());
    } else {
        e.cursorRow = ConverseWord(cv::cursorRow);
        e.cursorColumn = ConverseWord(cv::cursorColumn);
    }
    if (blockMode) {
        // Taken in any case, so that no drag mode outlives the loop.
        *kind = GetDraggedRectangle(rectangle);
        if (switched && !UsesBlock(frameLoop.menuId)) *kind = 0;
    } else if (switched) {
        e.selectionWidth = -1;
    }
    // The display keeps the frame drawn across a switch: nothing to draw again.
    return answer;
}

namespace {

// The display frames the static item of the current pointers.
void SelectStaticAt(int16_t row, int16_t column) {
    for (ElementRecord item : SectionElements(CurrentPointers().staticSection)) {
        if (item.PartB().I16(sb::row) == row && item.PartB().I16(sb::column) == column) {
            SelectStaticItem(item.Bytes());
            return;
        }
    }
}

// A rectangle in cells from the scroll origin becomes the block selection.
void SelectDraggedRectangle(const int16_t* r, bool cursorToCorner) {
    if (r[2] <= 0 || r[3] <= 0) return;
    EditorState& e = Editor();
    const bool window = GetEditWindow() == 0;
    const int16_t originRow = window ? WindowWord(wb::originRow) : int16_t{0};
    const int16_t originColumn = window ? WindowWord(wb::originColumn) : int16_t{0};
    const BlockRectangle s{static_cast<int16_t>(originColumn + r[0]), static_cast<int16_t>(originRow + r[1]), r[2], r[3]};
    SetBlockSelection(s);
    if (!cursorToCorner) return;
    e.cursorRow = static_cast<int16_t>(s.row + s.height - 1);
    e.cursorColumn = static_cast<int16_t>(s.column + s.width - 1);
    SetConverseWord(cv::cursorRow, e.cursorRow);
    SetConverseWord(cv::cursorColumn, e.cursorColumn);
}

// The selection dragged by a distance: copied to the scratch file, taken
// off the panel and pasted at its new place, the frame kept off the repaint.
void MoveSelection(const int16_t* distance) {
    EditorState& e = Editor();
    BlockRectangle s = CurrentBlockSelection();
    MarkModified();
    s.column = static_cast<int16_t>(std::max(0, s.column + distance[0]));
    s.row = static_cast<int16_t>(std::max(0, s.row + distance[1]));
    MoveBlock(s.column, s.row);
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    ShowEditorWindow();
    SuspendItemFrame(0);
    SetBlockSelection(s);
}

}  // namespace

void ClearBlockSelection() {
    EditorState& e = Editor();
    if (e.selectionWidth == 0) return;
    // The rectangle's frame goes with the selection.
    FrameSelectedItem(0, 1, 0);
    e.selectionWidth = 0;
}

// Enter on a field or static item: moved or sized by keys and mouse, then
// written back into the panel. The last EventCode.
int16_t EditItemFrame() {
    EditorState& e = Editor();
    if (e.currentItem == kItemGroup || e.currentItem == kItemRepeatGroup) {
        if (e.currentItem == kItemGroup) MoveGroup();
        else MoveRepeatGroup();
        return 13;
    }
    BeginFrameOperation(13, false);
    for (;;) {
        if (e.currentItem == kItemStatic) SelectStaticAt(staticRow, staticColumn);
        FrameSelectedItem(e.currentItem, 0, currentGroupId);
        // The cursor follows the item, not the cells the loop went over.
        const int16_t row = e.cursorRow, column = e.cursorColumn;
        const int loop = RunFrameLoop(false, nullptr, nullptr);
        e.cursorRow = row;
        e.cursorColumn = column;
        // The commit writes the new place over the old one in the work block.
        StoreI16(&e.workBlock[0], staticRow);
        StoreI16(&e.workBlock[2], staticColumn);
        const int removed = FrameSelectedItem(e.currentItem, 1, currentGroupId);
        if (removed == -2) ReportMoveInGroup();
        if (removed == 0 && CommitItemGeometry(e.workBlock.data()) == 0) {
            if (e.currentItem == kItemStatic) {
                staticRow = LoadI16(&e.workBlock[0]);
                staticColumn = LoadI16(&e.workBlock[2]);
            }
            ReadCurrentItem();
            if (e.currentItem > 0) {
                e.cursorRow = LoadI16(&e.fieldBlock[kFieldB + fb::row]);
                e.cursorColumn = LoadI16(&e.fieldBlock[kFieldB + fb::column]);
                // The moved field's groups take their members from their rectangles again.
                const int16_t group = LoadI16(&e.fieldBlock[kFieldB + fb::groupId]);
                const int16_t repeat = LoadI16(&e.fieldBlock[kFieldB + fb::repeatGroupId]);
                if (group > 0) RefreshGroupMembers(group);
                if (repeat > 0) RefreshRepeatGroupMembers(repeat);
                ReadCurrentItem();
            } else if (e.currentItem == kItemStatic) {
                staticRow = e.cursorRow = LoadI16(&e.staticBlock[12 + sb::row]);
                staticColumn = e.cursorColumn = LoadI16(&e.staticBlock[12 + sb::column]);
            }
            RefreshItemDescription();
        }
        if (loop != 1 || frameLoop.event == -3) break;
        frameLoop.pending = true;
    }
    EndFrameOperation();
    return frameLoop.event;
}

// A click or a drag over the panel, or Ctrl+Right or Ctrl+Down there: a
// rectangle dragged or sized by keys becomes the block selection, a
// selection dragged by the mouse or the arrow keys is moved by the cells it
// went; a plain click only moves the cursor. The last EventCode.
int16_t DragBlock(int16_t event) {
    EditorState& e = Editor();
    uint8_t kind = 0;
    int16_t r[4] = {};
    const bool mouse = event == -10;
    if (mouse) {
        // The line between toolbar and panel dragged: the toolbar's height follows.
        int16_t distance = 0;
        if (e.toolbarHeight > 0 && GetSplitterDistance(&distance) == 1) {
            if (distance != 0) ResizeToolbar(distance);
            return event;
        }
        // The drag that ended with this click is the first loop's answer.
        kind = GetDraggedRectangle(r);
        const bool dragged = (kind == '3' && r[2] > 0 && r[3] > 0) || (kind == 'i' && (r[0] != 0 || r[1] != 0));
        if (!dragged) return event;
    }
    // The key goes to the frame loop; the click was answered above.
    BeginFrameOperation(event, !mouse);
    e.cursorRow = ConverseWord(cv::cursorRow);
    e.cursorColumn = ConverseWord(cv::cursorColumn);
    bool framed = false;  // the selection's frame drawn here
    for (bool first = true;; first = false) {
        if (framed) FrameSelectedItem(0, 1, 0);
        framed = false;
        const int answer = first && mouse ? 2 : RunFrameLoop(true, &kind, r);
        const int16_t last = frameLoop.event;
        if (kind == '3' && (last == -10 || IsArrowKey(last))) {
            // The arrow that ended the rectangle goes on to move it.
            SelectDraggedRectangle(r, true);
            frameLoop.pending = last != -10;
            continue;
        }
        if (last == -3) {
            // Off to the command the user chose; it works on the framed block.
            if (kind == '3') SelectDraggedRectangle(r, false);
            break;
        }
        if (kind == '3') SelectDraggedRectangle(r, false);
        const int suspended = SuspendItemFrame(1);
        if (suspended == -2) ReportMoveInGroup();
        if (suspended == 0 && kind == 'i' && (last == -10 || last == 13) && (r[0] != 0 || r[1] != 0) &&
            e.selectionWidth != 0) {
            MoveSelection(r);
        } else if (suspended == 0) {
            SuspendItemFrame(0);
        } else if (suspended != -2 && e.selectionWidth > 0) {
            FrameSelectedItem(0, 0, 0);
            framed = true;
        }
        if (answer != 1) break;
        frameLoop.pending = true;
    }
    EmptyScratchFile();
    EndFrameOperation();
    return frameLoop.event;
}

int WorkAreaConverse() {
    EditorState& e = Editor();
    if (e.lastEvent == -3) KeepCursorVisible(e.cursorRow, e.cursorColumn);
    for (;;) {
        SetConverseWord(cv::cursorRow, e.cursorRow);
        SetConverseWord(cv::cursorColumn, e.cursorColumn);
        const ItemAtCellResult item = ItemAtCell(e.cursorRow, e.cursorColumn);
        const bool changed = item.item != e.currentItem ||
                             (item.item == kItemStatic && (item.staticRow != staticRow || item.staticColumn != staticColumn)) ||
                             ((item.item == kItemGroup || item.item == kItemRepeatGroup) && item.groupId != currentGroupId);
        if (changed) {
            SetCurrentItem(item);
            if (item.item != 0) ReadCurrentItem();
            RefreshItemDescription();
            if (e.lastEvent == -10) {
                int16_t row = e.cursorRow, column = e.cursorColumn;
                KeepCursorVisible(row, column);
                SetConverseWord(cv::cursorRow, row);
                SetConverseWord(cv::cursorColumn, column);
            }
        }
        SetConverseWord(cv::cursorOption, 1);
        SetConverseLetters('y', 'n', e.rightClickLetter, 'y', '1', 'y');
        SetConversePanel(e.editPanel.data());
        int16_t event = static_cast<int16_t>(Converse());
        e.lastEvent = event;
        const bool hasItem = e.currentItem != kItemNone && e.currentItem != 0;
        if (event == -10 || event == 372 || event == 401) {
            // A key that ended the frame without a use there is the work area's.
            if (const int16_t ended = DragBlock(event); ended != -10 && ended != 13 && !IsNudgeKey(ended)) {
                event = ended;
                e.lastEvent = event;
                if (event == -3) return 0;
            }
        } else if (event == 13 && hasItem) {
            MarkModified();
            if (e.currentItem == kItemStatic) {
                int itemRow = 0, itemColumn = 0;
                if (FindStaticItemAtCell(ConverseWord(cv::cursorRow), ConverseWord(cv::cursorColumn), &itemRow, &itemColumn) == 1) {
                    staticRow = static_cast<int16_t>(itemRow);
                    staticColumn = static_cast<int16_t>(itemColumn);
                }
            }
            event = EditItemFrame();
            e.lastEvent = event;
            SetConverseWord(cv::cursorRow, e.cursorRow);
            SetConverseWord(cv::cursorColumn, e.cursorColumn);
            if (event == -3) return 0;
        } else if (event == 397 && ConverseWord(cv::cursorRow) <= 0) {
            SetConverseWord(cv::cursorRow, static_cast<int16_t>(ConverseWord(cv::cursorRow) - 1));
        } else if (event == 371 && ConverseWord(cv::cursorColumn) <= 0) {
            SetConverseWord(cv::cursorColumn, static_cast<int16_t>(ConverseWord(cv::cursorColumn) - 1));
        } else if (event == -3) {
            return 0;
        }
        if (event != -10 && event != 372 && event != 401) ClearBlockSelection();
        if (event == 27 || event == -1) {
            MakeMainWindowCurrent();
            SetConverseWord(cv::startField, 27);
            return 0;
        }
        if (event == 315) {
            static uint8_t keyword[] = "Panel Editor Use";
            ShowHelp(2, ByteView(keyword, sizeof keyword - 1));
        }
        if (e.caller.HasParts() && MatchCallerKey() != 0) return 1;
        e.cursorRow = ConverseWord(cv::cursorRow);
        e.cursorColumn = ConverseWord(cv::cursorColumn);
    }
}

int ScreenWindowConverse() {
    if (GetScreenWindow() != 0) {
        MakeMainWindowCurrent();
        return 0;
    }
    const int16_t row = WindowWord(wb::originRow), column = WindowWord(wb::originColumn);
    SetConversePanel(MakeName("$scrnwin").data());
    for (;;) {
        SetConverseWord(cv::cursorOption, 1);
        SetConverseWord(cv::cursorRow, row);
        SetConverseWord(cv::cursorColumn, column);
        SetConverseWord(cv::startField, 0);
        SetConverseLetters('y', 'y', 0, 0, '1', 'n');
        const int event = Converse();
        if (event == -3) return 0;
        if (event == -1) {
            MakeMainWindowCurrent();
            return 0;
        }
    }
}

int MenuBarWindowConverse() {
    for (;;) {
        SetConverseWord(cv::cursorOption, 1);
        SetConverseWord(cv::cursorRow, 0);
        SetConverseWord(cv::cursorColumn, 0);
        SetConverseWord(cv::startField, 0);
        SetConverseLetters('y', 'y', 'y', 0, '1', 'n');
        const int event = Converse();
        if (event == -3) return 0;
        if (event == -9) {
            RefitEditorWindows();
            MakeEditWindowCurrent();
            return 0;
        }
        if (event == -10 && Editor().panelHasMenuBar && ConverseWord(cv::cursorRow) < 20) {
            MakeEditWindowCurrent();
            MarkModified();
            RunMenuEditor();
            MakeMenuBarWindowCurrent();
            DrawMenuBar(false);
            MakeEditWindowCurrent();
            SetConverseWord(cv::cursorRow, 0);
            SetConverseWord(cv::cursorColumn, 0);
            return 0;
        }
        if (event == -1) {
            MakeMainWindowCurrent();
            return 0;
        }
    }
}

}  // namespace kiv::editor
