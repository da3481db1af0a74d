// Deleting items of the edited panel: the item at the editor cursor or at a
// cell the user points at (a field, static item, group or repeat group), and
// the menu bar when the cell lies on it.
#include <algorithm>

#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/view_geometry.h"

namespace kiv::editor {

// The field's group and repeat group take their members from their
// rectangles again, so no member list names the deleted field.
int DeleteFieldItem() {
    EditorState& e = Editor();
    if (ReadCurrentItem() != 0) return -1;
    const int16_t group = LoadI16(&e.fieldBlock[2 + 26 + fb::groupId]);
    const int16_t repeat = LoadI16(&e.fieldBlock[2 + 26 + fb::repeatGroupId]);
    const int answer = Run(DELETE_FIELD, e.fieldBlock);
    if (answer == 0 && group > 0) RefreshGroupMembers(group);
    if (answer == 0 && repeat > 0) RefreshRepeatGroupMembers(repeat);
    return answer;
}

int DeleteAtCursor(int16_t command) {
    EditorState& e = Editor();
    int16_t row = e.cursorRow, column = e.cursorColumn;
    if (command == 54) row = -1;
    if (command == 521) PickCell(row, column);
    const int ch = std::max<int>(e.Target().cellHeight, 1);
    // The rows above the panel that the 20-pixel menu bar covers (at least one, whatever the cell).
    const int barRows = std::max(1, (20 + ch - 1) / ch);
    if (row < 0 && row != -99 && e.panelHasMenuBar && -row <= barRows && !e.targetIsToolbar) {
        RemoveMenuBar();
    } else if (row >= 0 && column >= 0) {
        ItemAtCellResult item;
        if (command == 86) {
            const int group = FindGroupAtCell(row, column, 0);
            item = group > 0 ? ItemAtCellResult{kItemGroup, 0, 0, static_cast<int16_t>(group)} : ItemAtCellResult{};
        } else if (command == 87) {
            const int group = FindRepeatGroupAtCell(row, column);
            item = group > 0 ? ItemAtCellResult{kItemRepeatGroup, 0, 0, static_cast<int16_t>(group)} : ItemAtCellResult{};
        } else {
            item = ItemAtCell(row, column);
            if (command == 53 && (item.item == kItemGroup || item.item == kItemRepeatGroup)) item = ItemAtCellResult{};
        }
        SetCurrentItem(item);
        if (item.item > 0) {
            DeleteFieldItem();
        } else if (item.item == kItemStatic && ReadCurrentItem() == 0) {
            Run(DELETE_STATIC_ITEM, e.staticBlock);
        } else if (item.item == kItemGroup && ReadCurrentItem() == 0) {
            Run(DELETE_GROUP, e.groupBlock);
        } else if (item.item == kItemRepeatGroup && ReadCurrentItem() == 0) {
            Run(DELETE_REPEAT_GROUP, e.repeatGroupBlock);
        }
        if (item.item != 0) ShowEditorWindow();
        SetCurrentItem(ItemAtCellResult{});
        RefreshItemDescription();
    }
    if (row < 0 || column < 0) row = column = 0;
    e.cursorRow = row;
    e.cursorColumn = column;
    return 0;
}

}  // namespace kiv::editor
