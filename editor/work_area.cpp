// The work area: the edit window's converse that moves the editor cursor over
// the edited panel, the item under a cell, the converses of the two frame
// windows.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "editor/menu_editor.h"
#include "runtime/field_navigation.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/text_routines.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

constexpr size_t kFieldB = 2 + 26;

int16_t staticRow = -1, staticColumn = -1, currentGroupId = 0;

// Reads the field into the field block; 0 when it is there.
int ReadField(int16_t id) {
    EditorState& e = Editor();
    ClearBlock(e.fieldBlock, 11156);
    SetTable(e.fieldBlock, {26, 44, 74, 11000});
    StoreI16(&e.fieldBlock[kFieldB + fb::fieldId], id);
    return Run(GET_FIELD, e.fieldBlock);
}

}  // namespace

ItemAtCellResult ItemAtCell(int row, int column) {
    ItemAtCellResult r;
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    const int field = FindFieldAtCell(row, column, 0);
    if (field > 0 && ReadField(static_cast<int16_t>(field)) == 0) {
        if (LoadI16(&Editor().fieldBlock[kFieldB + fb::occurrence]) <= 1) {
            r.item = static_cast<int16_t>(field);
            return r;
        }
    }
    int itemRow = 0, itemColumn = 0;
    if (FindStaticItemAtCell(row, column, &itemRow, &itemColumn) == 1) {
        r.item = kItemStatic;
        r.staticRow = static_cast<int16_t>(itemRow);
        r.staticColumn = static_cast<int16_t>(itemColumn);
    } else if (const int group = FindGroupAtCell(row, column, 0); group > 0) {
        r.item = kItemGroup;
        r.groupId = static_cast<int16_t>(group);
    } else if (const int repeat = FindRepeatGroupAtCell(row, column); repeat > 0) {
        r.item = kItemRepeatGroup;
        r.groupId = static_cast<int16_t>(repeat);
    }
    return r;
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

int WorkAreaConverse() {
    EditorState& e = Editor();
    if (e.lastEvent == -3 && GetEditWindow() == 0) {
        const int16_t originRow = WindowWord(wb::originRow), originColumn = WindowWord(wb::originColumn);
        const int16_t rows = WindowWord(wb::visibleRows), columns = WindowWord(wb::visibleColumns);
        if (e.cursorRow < originRow || e.cursorRow > originRow + rows - 1) e.cursorRow = originRow;
        if (e.cursorColumn < originColumn || e.cursorColumn > originColumn + columns - 1) e.cursorColumn = originColumn;
    }
    for (;;) {
        SetConverseWord(cv::cursorRow, e.cursorRow);
        SetConverseWord(cv::cursorColumn, e.cursorColumn);
        const ItemAtCellResult item = ItemAtCell(e.cursorRow, e.cursorColumn);
        const bool changed = item.item != e.currentItem ||
                             (item.item == kItemStatic && (item.staticRow != staticRow || item.staticColumn != staticColumn)) ||
                             ((item.item == kItemGroup || item.item == kItemRepeatGroup) && item.groupId != currentGroupId);
        if (changed) {
            e.currentItem = item.item;
            staticRow = item.item == kItemStatic ? item.staticRow : -1;
            staticColumn = item.item == kItemStatic ? item.staticColumn : -1;
            currentGroupId = item.groupId;
            if (item.item > 0) ReadField(item.item);
            RefreshItemDescription();
        }
        SetConverseWord(cv::cursorOption, 1);
        SetConverseLetters('y', 'n', e.rightClickLetter, 'y', '1', 'y');
        SetConversePanel(e.editPanel.data());
        const int16_t event = static_cast<int16_t>(Converse());
        e.lastEvent = event;
        if (event == 13 && e.currentItem != kItemNone && e.currentItem != 0) {
            MarkModified();
            ReportNotBuilt("Moving and sizing items");
        } else if (event == 397 && ConverseWord(cv::cursorRow) <= 0) {
            SetConverseWord(cv::cursorRow, static_cast<int16_t>(ConverseWord(cv::cursorRow) - 1));
        } else if (event == 371 && ConverseWord(cv::cursorColumn) <= 0) {
            SetConverseWord(cv::cursorColumn, static_cast<int16_t>(ConverseWord(cv::cursorColumn) - 1));
        } else if (event == -3) {
            return 0;
        }
        if (event != -10 && event != 372 && event != 401) e.selectionWidth = 0;
        if (event == 27 || event == -1) {
            MakeMainWindowCurrent();
            SetConverseWord(cv::startField, 27);
            return 0;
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
