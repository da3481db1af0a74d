// Inserting items into the edited panel: a text item or a control field at
// the editor cursor or at a cell the user points at, a group or repeat group,
// the menu bar (and its drawing on the menu-bar window) and the toolbar, a
// second panel edited in "$tbarwin" above the main one.
//
// Rules:
//  1. An insertion the panel cannot hold (no free group id, or a set the
//     runtime refuses for want of room) says so and changes nothing.
//  2. The toolbar's separator is a line item on its last pixel row; its
//     3-D bit lies in the line-style byte of the item.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "editor/menu_editor.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

// A block is two leading bytes, a table of 16-bit words, part B with numbers, part C with letters
// and part D with the variable text. The table's first word is its own size, so the field's 26
// bytes are 13 words and put B at 28, C at 72 and D at 146.
constexpr size_t kFieldB = 2 + 26, kFieldC = kFieldB + 44, kFieldD = kFieldC + 74;
constexpr size_t kStaticB = 2 + 10, kStaticC = kStaticB + 12, kStaticD = kStaticC + 4;
constexpr size_t kGroupB = 2 + 12, kGroupC = kGroupB + 14;
constexpr size_t kRepeatB = 2 + 10, kRepeatC = kRepeatB + 44;
constexpr size_t kToolbarName = 57;  // the panel's companion name, character bytes 57-64
constexpr int16_t kNewToolbarHeight = 32;
constexpr int kMinToolbarHeight = 2;
const char* const kNoRoom = "The panel cannot hold another item";

// After a set of a new item: shown with the cursor on it, or refused (rule 1).
int Placed(int answer, int16_t row, int16_t column) {
    EditorState& e = Editor();
    // A refusal sends the cursor to (0, 0) instead of the wanted cell, and the return value is 0
    // either way, so callers cannot tell from it whether the item was placed.
    if (answer != 0) {
        ShowEditorMessage(kNoRoom, "Error", 's', 'o', 0);
        row = column = 0;
    } else {
        ShowEditorWindow();
    }
    e.cursorRow = row;
    e.cursorColumn = column;
    return 0;
}

// The two sizes are ten times the pixel size, so that dividing by the cell size gives tenths of a
// cell: 400 with cells 8 wide is 50 tenths, five columns or 40 pixels.
struct ControlDefaults {
    int16_t key;
    uint8_t kind;
    int widthPixels, heightPixels;
    int16_t characters, dataLength, word15, buttonKey;
    uint8_t state, border;
    int piece;  // 2 caption, 3 value, 0 none
    const char* text;
};

// The padding blanks in the combobox and listbox texts count. With an item width of 5, the 30
// characters are six slots, such as "One  " and "Three"; dropping one blank would shift the items
// after it.
constexpr ControlDefaults kControls[] = {
    {502, 0, 400, 0, 10, 10, 0, 0, 0, 'l', 0, ""},
    {503, 'e', 400, 0, 10, 10, 0, 0, 0, 'l', 0, ""},
    {504, 'p', 320, 0, 2, 0, 0, 13, 0, 0, 3, "Ok"},
    {505, 'r', 560, 0, 0, 0, 0, 0, 0, 0, 2, "Yes"},
    {506, 'c', 800, 0, 0, 0, 0, 0, 0, 0, 2, "Option"},
    {507, 'o', 800, 800, 30, 5, 5, 0, 'p', 'l', 3, "One  One  Two  ThreeFour Five "},
    {508, 'l', 800, 800, 30, 5, 5, 0, 0, 'l', 3, "One  Two  ThreeFour Five Six  "},
    {509, 'i', 240, 224, 0, 0, 0, 0, 'y', 0, 0, ""},
    {510, 'v', 160, 800, 0, 0, 0, 0, 'p', 0, 0, ""},
    {511, 'h', 800, 160, 0, 0, 0, 0, 'p', 0, 0, ""},
};

// Both cell sizes are used as divisors below, so a target without a cell size yet is taken as 8 by
// 16.
int CellWidth() { return Editor().Target().cellWidth > 0 ? Editor().Target().cellWidth : 8; }
int CellHeight() { return Editor().Target().cellHeight > 0 ? Editor().Target().cellHeight : 16; }

// The cell for a new item: the editor cursor (mode 2) or where the user
// clicks (mode 1); false when there is none.
bool CellFor(int mode, int16_t& row, int16_t& column) {
    EditorState& e = Editor();
    if (mode == 2) {
        row = e.cursorRow;
        column = e.cursorColumn;
    } else {
        PickCell(row, column);
    }
    // PickCell leaves -99 in both values when there was no click, which ends here too. The cursor
    // goes home, so a later insertion at the cursor does not reuse a bad cell.
    if (row < 0 || column < 0) {
        e.cursorRow = e.cursorColumn = 0;
        return false;
    }
    return true;
}

}  // namespace

// Turns one click (event -10) into a cell. Whatever else ends the converse gives -99 in both
// values and -1; DeleteAtCursor relies on -99, since it reads other negative rows as lying on the
// menu bar above the panel.
int PickCell(int16_t& row, int16_t& column) {
    EditorState& e = Editor();
    MakeEditWindowCurrent();
    GetEditWindow();
    SetConverseWord(cv::cursorOption, 1);
    SetConverseWord(cv::cursorRow, WindowWord(wb::originRow));
    SetConverseWord(cv::cursorColumn, WindowWord(wb::originColumn));
    SetConverseLetters('y', 0, 'y', 'x', '1', 'n');
    SetMousePointer(1);
    int event = Converse();
    // A click into the other panel (toolbar or main) makes it the target and asks once more.
    if (event == -3 || (event == -10 && !SameName(ConversePanel(), e.editPanel.data()))) {
        // The target is switched before the second converse, so the cell belongs to the panel
        // clicked last. Callers must therefore read the edit window and the cell size after
        // PickCell, not before. A second change of panel is not followed and ends as no click.
        const bool toolbar = SameName(ConversePanel(), e.toolbarPanel.data()) && e.toolbarHeight != 0;
        const bool main = SameName(ConversePanel(), e.mainPanel.data());
        if (toolbar || main) {
            SwitchEditTarget(toolbar ? 't' : 'm', 1);
            MakeEditWindowCurrent();
            SetConverseLetter(cv::trackingLetter, 'x');
            event = Converse();
        }
    }
    SetMousePointer(0);
    const bool clicked = event == -10;
    row = clicked ? ConverseWord(cv::cursorRow) : int16_t{-99};
    column = clicked ? ConverseWord(cv::cursorColumn) : int16_t{-99};
    return clicked ? 0 : -1;
}

// Nothing is inserted where a static item starts at exactly this cell, as the start cell is what
// identifies it. A cell further along an existing text is accepted.
int InsertTextItem(int mode) {
    EditorState& e = Editor();
    int16_t row = 0, column = 0;
    if (!CellFor(mode, row, column)) return 0;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    const ItemAtCellResult there = ItemAtCell(row, column);
    if (there.item == kItemStatic && there.staticRow == row && there.staticColumn == column) {
        e.cursorRow = e.cursorColumn = 0;
        return 0;
    }
    ClearBlock(e.staticBlock, 530);
    // The last two words are the size of part D and the text length, both 4 for "Text". With cells
    // of 8 by 16 the item gets 320 / 8 = 40 tenths, four columns, and 160 / 16 = 10 tenths, one
    // row.
    SetTable(e.staticBlock, {10, 12, 4, 4, 4});
    StoreI16(&e.staticBlock[12 + 2], row);
    StoreI16(&e.staticBlock[12 + 4], column);
    StoreI16(&e.staticBlock[12 + 6], static_cast<int16_t>(320 / CellWidth()));
    StoreI16(&e.staticBlock[12 + 8], static_cast<int16_t>(160 / CellHeight()));
    std::memcpy(&e.staticBlock[28], "Text", 4);
    return Placed(Run(SET_STATIC_ITEM, e.staticBlock), row, column);
}

int InsertControl(int mode, int16_t key) {
    EditorState& e = Editor();
    const ControlDefaults* d = nullptr;
    for (const ControlDefaults& c : kControls)
        if (c.key == key) d = &c;
    // Checked before a cell is asked for, so an unknown key neither waits for a click nor moves
    // the cursor.
    if (!d) return 0;
    int16_t row = 0, column = 0;
    if (!CellFor(mode, row, column)) return 0;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    const ItemAtCellResult there = ItemAtCell(row, column);
    if (FieldBeginsAt(there.item, row, column)) {
        e.cursorRow = e.cursorColumn = 0;
        return 0;
    }
    const size_t textLength = std::strlen(d->text);
    ClearBlock(e.fieldBlock, 11156);
    // Word 3 is the size of part D and word 3 + n the length of piece n. "Option" puts 6 into word
    // 5 as a caption, "Ok" puts 2 into word 6 as a value. The other pieces are empty, so the text
    // starts at the beginning of part D in both cases.
    SetTable(e.fieldBlock, {26, 44, 74, static_cast<int16_t>(textLength), 0, d->piece == 2 ? static_cast<int16_t>(textLength) : int16_t{0},
                            d->piece == 3 ? static_cast<int16_t>(textLength) : int16_t{0}});
    StoreI16(&e.fieldBlock[kFieldB + fb::row], row);
    StoreI16(&e.fieldBlock[kFieldB + fb::column], column);
    StoreI16(&e.fieldBlock[kFieldB + fb::widthTenths], static_cast<int16_t>(d->widthPixels / CellWidth()));
    StoreI16(&e.fieldBlock[kFieldB + fb::heightTenths], static_cast<int16_t>(d->heightPixels / CellHeight()));
    StoreI16(&e.fieldBlock[kFieldB + fb::widthChars], d->characters);
    StoreI16(&e.fieldBlock[kFieldB + fb::dataLength], d->dataLength);
    StoreI16(&e.fieldBlock[kFieldB + fb::itemWidth], d->word15);
    StoreI16(&e.fieldBlock[kFieldB + fb::buttonKey], d->buttonKey);
    e.fieldBlock[kFieldC + fc::inputState] = d->state;
    e.fieldBlock[kFieldC + fc::controlKind] = d->kind;
    e.fieldBlock[kFieldC + fc::borderStyle] = d->border;
    // A blank first character is how DescribeField recognises a field without a name, for which it
    // shows a text such as "Unnamed edit field".
    std::memset(&e.fieldBlock[kFieldC + fc::fieldName], ' ', kFieldNameSize);
    std::memcpy(&e.fieldBlock[kFieldD], d->text, textLength);
    return Placed(Run(SET_FIELD, e.fieldBlock), row, column);
}

int RefuseRepeatGroupInToolbar() {
    if (!Editor().targetIsToolbar) return 0;
    ShowEditorMessage("Repeat groups not allowed in toolbar", "Error", 's', 'o', 0);
    return 1;
}

// Keys 513 and 81 make a group, other keys a repeat group. It is first stored with a starting
// rectangle so that the move routines have something to work on, then placed by the user, then
// given its frame.
int CreateGroupAt(int mode, int16_t key) {
    EditorState& e = Editor();
    const bool group = key == 513 || key == 81;
    if (!group && RefuseRepeatGroupInToolbar()) return 0;
    int16_t row = 0, column = 0;
    if (!CellFor(mode, row, column)) return 0;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    const int16_t width = static_cast<int16_t>(400 / CellWidth()), height = static_cast<int16_t>(160 / CellHeight());
    std::vector<uint8_t>& block = group ? e.groupBlock : e.repeatGroupBlock;
    const int16_t id = static_cast<int16_t>(group ? FindFreeGroupId() : FindFreeRepeatGroupId());
    // Starts as a failure, so that running out of free ids takes the same path to the refusal
    // message as a set the runtime rejects.
    int answer = 1;
    if (id > 0) {
        if (group) {
            ClearBlock(block, 280);
            SetTable(block, {12, 14, 48, 0, 0, 0});
            StoreI16(&block[kGroupB + gb::id], id);
            StoreI16(&block[kGroupB + gb::row], row);
            StoreI16(&block[kGroupB + gb::column], column);
            StoreI16(&block[kGroupB + gb::width], width);
            StoreI16(&block[kGroupB + gb::height], height);
            block[kGroupC + gc::tab] = 'n';
            block[kGroupC + gc::kind] = 'n';
            answer = Run(SET_GROUP, block);
        } else {
            ClearBlock(block, 568);
            SetTable(block, {10, 44, 4, 0, 0});
            StoreI16(&block[kRepeatB + rb::id], id);
            StoreI16(&block[kRepeatB + rb::row], row);
            StoreI16(&block[kRepeatB + rb::column], column);
            StoreI16(&block[kRepeatB + rb::width], width);
            StoreI16(&block[kRepeatB + rb::height], height);
            answer = Run(SET_REPEAT_GROUP, block);
        }
    }
    if (answer != 0) return Placed(answer, row, column);
    // The user places and sizes it; a cancelled placement takes it away again.
    e.currentItem = group ? kItemGroup : kItemRepeatGroup;
    if ((group ? MoveGroup() : MoveRepeatGroup()) != 0) {
        // The event and the panel name are taken before the deletion and redraw, because they are
        // needed after those calls. With event -3 the user went to another window, which is
        // activated again once the provisional group is gone.
        const bool switched = ConverseWord(cv::eventCode) == -3;
        Name other{};
        std::memcpy(other.data(), ConversePanel(), kNameSize);
        RunNamed(SELECT_WINDOW, e.editWindow.data());
        if (group) DeleteGroupById(id);
        else DeleteRepeatGroupById(id);
        ShowEditorWindow();
        if (switched) {
            RunNamed(ACTIVATE_WINDOW, other.data());
            SetConversePanel(other.data());
        }
        e.currentItem = 0;
        return Placed(0, row, column);
    }
    // Its frame is drawn from now on.
    if (group) {
        // The record is read again by id, with room for its members, so that the frame letter is
        // added to the group as the user placed it and not to the starting rectangle. If the read
        // fails, the group stays without a frame.
        ClearBlock(block, 280);
        SetTable(block, {12, 14, 48, 100});
        StoreI16(&block[kGroupB + gb::id], id);
        if (Run(GET_GROUP, block) == 0) {
            block[kGroupC + gc::frame] = 'l';
            Run(SET_GROUP, block);
        }
    } else {
        ClearBlock(block, 568);
        SetTable(block, {10, 44, 4, 500});
        StoreI16(&block[kRepeatB + rb::id], id);
        if (Run(GET_REPEAT_GROUP, block) == 0) {
            block[kRepeatC + rc::frame] = 'l';
            Run(SET_REPEAT_GROUP, block);
        }
    }
    e.currentItem = 0;
    return Placed(0, row, column);
}

namespace {

// A static item of the current panel: kind, row, column, width, height, the text.
int SetStaticItemNow(uint8_t kind, int16_t row, int16_t column, int16_t width, int16_t height, const std::string& text,
                     uint8_t lineStyle = 0) {
    std::vector<uint8_t> block(kStaticD + text.size() + 2, 0);
    // Part D is given an even size while the text length stays exact: a one-character line has
    // size 2 and length 1. The two spare bytes of the block hold the padding.
    SetTable(block, {10, 12, 4, static_cast<int16_t>((text.size() + 1) & ~size_t{1}), static_cast<int16_t>(text.size())});
    StoreI16(&block[kStaticB + sb::row], row);
    StoreI16(&block[kStaticB + sb::column], column);
    StoreI16(&block[kStaticB + sb::width], width);
    StoreI16(&block[kStaticB + sb::height], height);
    block[kStaticC + sc::kind] = kind;
    block[kStaticC + sc::lineStyle] = lineStyle;
    std::memcpy(&block[kStaticD], text.data(), text.size());
    return Run(SET_STATIC_ITEM, block);
}

// The static item at a cell of the current panel: 0 removed; its line-style byte through `lineStyle`.
int DeleteStaticItemAt(int16_t row, int16_t column, uint8_t* lineStyle = nullptr) {
    std::vector<uint8_t> block(kStaticD + 4, 0);
    SetTable(block, {10, 12, 4, 2, 0});
    StoreI16(&block[kStaticB + sb::row], row);
    StoreI16(&block[kStaticB + sb::column], column);
    // The style has to be read before the deletion. When the read fails the caller's byte keeps
    // its value, so callers set a default first.
    if (lineStyle && Run(GET_STATIC_ITEM, block) == 0) *lineStyle = block[kStaticC + sc::lineStyle];
    return Run(DELETE_STATIC_ITEM, block);
}

const std::string kHorizontalLine(1, static_cast<char>(196));  // code page 437

// The converse cell and the editor cursor at (0, 0).
void CursorHome() {
    SetConverseWord(cv::cursorRow, 0);
    SetConverseWord(cv::cursorColumn, 0);
    Editor().cursorRow = Editor().cursorColumn = 0;
}

bool WindowedDisplay() { return IsWindowedRuntime() != 0; }

// The toolbar window's row: below the menu bar when there is one.
void PlaceToolbarWindow(int16_t row) {
    // GetToolbarWindow stands last because it loads the window block that the next lines change
    // and store; the cheap tests keep it from running when there is no toolbar.
    if (Editor().toolbarHeight == 0 || !WindowedDisplay() || GetToolbarWindow() != 0) return;
    SetWindowWord(wb::positionRow, row);
    SetWindowFromBlock();
}

}  // namespace

// Leaves "$mscrwin" selected, so ToggleMenuBar makes the edit window current afterwards. The items
// start at (2, 0) and (19, 0), and RemoveMenuBar deletes them by these cells: change the two
// places together.
int DrawMenuBar(bool withFrame) {
    EditorState& e = Editor();
    const std::vector<uint8_t> kept = e.staticBlock;
    RunNamed(SELECT_WINDOW, MakeName("$mscrwin").data());
    if (e.menuBlock.size() < kMenuBlockSize) BuildDefaultMenuBlock(e.menuBlock);
    // The frame's box has no byte in a static item; the menu line and the
    // line below it draw the bar.
    SetStaticItemNow(0, 2, 0, 10000, 170, MenuBarLine(e.menuBlock));
    if (withFrame && e.smallLayout) SetStaticItemNow('l', 19, 0, 10000, 10, kHorizontalLine);
    ShowEditorWindow();
    e.staticBlock = kept;
    return 0;
}

// A panel that already has a bar is not stripped of it here: the menu editor opens and the bar is
// redrawn. Taking the bar away is left to RemoveMenuBar.
int ToggleMenuBar() {
    EditorState& e = Editor();
    if (e.panelHasMenuBar) {
        RunMenuEditor();
        MakeMenuBarWindowCurrent();
        DrawMenuBar(false);
        MakeEditWindowCurrent();
    } else {
        PlaceToolbarWindow(5);
        BuildDefaultMenuBlock(e.menuBlock);
        // The changes stay in the panel block until SET_PANEL stores them below, once the edit
        // window is current again. Reading the panel block anew in between would lose them.
        ReadPanelBlock();
        SetPanelWord(13, -1);
        NameMenuInPanel();
        e.panelHasMenuBar = true;
        RefitEditorWindows();
        MakeMenuBarWindowCurrent();
        DrawMenuBar(true);
        MakeEditWindowCurrent();
        Run(SET_PANEL, e.panelBlock);
        MarkModified();
    }
    CursorHome();
    return 0;
}

int RemoveMenuBar() {
    EditorState& e = Editor();
    PlaceToolbarWindow(0);
    ReadPanelBlock();
    SetPanelWord(13, 0);
    for (size_t i = 0; i < kNameSize; ++i) SetPanelLetter(8 + i, 0);
    e.panelHasMenuBar = false;
    MakeMenuBarWindowCurrent();
    // The bar drawn on the menu-bar window goes with it.
    RunNamed(SELECT_WINDOW, MakeName("$mscrwin").data());
    DeleteStaticItemAt(2, 0);
    DeleteStaticItemAt(19, 0);
    ShowEditorWindow();
    RefitEditorWindows();
    MakeEditWindowCurrent();
    Run(SET_PANEL, e.panelBlock);
    MarkModified();
    return 0;
}

int GetToolbarWindow() { return GetWindowNamed(MakeName("$tbarwin").data()); }

// Works on the selected window, so the toolbar's must be selected first. The row comes from the
// present height, 31 for a height of 32, so an old separator has to be removed before the height
// changes.
int SetToolbarSeparator(int remove, uint8_t* flag) {
    EditorState& e = Editor();
    if (!WindowedDisplay()) return 0;
    const int16_t row = static_cast<int16_t>(std::max<int>(e.toolbarHeight - 1, 0));
    if (remove) return DeleteStaticItemAt(row, 0, flag);
    const uint8_t style = flag ? *flag : (e.toolbarState.colour != 0 ? 0 : 1);
    return SetStaticItemNow('l', row, 0, 10000, 10, kHorizontalLine, style);
}

int CreateToolbarWindow() {
    EditorState& e = Editor();
    if (!WindowedDisplay()) return 0;
    MakeMenuBarWindowCurrent();
    GetMenuBarWindow();
    const bool threeD = (PanelLetter(66) & 1) != 0;
    // A height other than 0 is what marks a toolbar as present, so it is put back to 0 when the
    // window cannot be opened.
    e.toolbarHeight = kNewToolbarHeight;
    if (OpenChildWindow("$tbarwin", nullptr, {1280, kNewToolbarHeight, static_cast<int16_t>(e.panelHasMenuBar ? 5 : 0), 0}, 1, 1) != 0) {
        e.toolbarHeight = 0;
        MakeEditWindowCurrent();
        return -1;
    }
    GetToolbarWindow();
    SetWindowWord(wb::virtualColumns, 1280);
    SetWindowWord(wb::virtualRows, kNewToolbarHeight);
    SetWindowLetter(wc::type, 'n');
    SetWindowLetter(wc::scrollBars, 'n');
    SetWindowLetter(wc::options, static_cast<uint8_t>((WindowLetter(wc::options) & ~1) | (threeD ? 1 : 0)));
    SetWindowFromBlock();

    // The toolbar's panel, loaded or (as "$tbar000") made new, with its own state.
    const bool fresh = SameName(e.toolbarPanel.data(), MakeName("$tbar000").data());
    // The edit target is the toolbar from here until the main panel is put back below, because the
    // load, build and separator steps work on the current target.
    e.editPanel = e.toolbarPanel;
    e.editWindow = MakeName("$tbarwin");
    e.targetIsToolbar = true;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    EditTargetState& s = e.toolbarState;
    if (fresh) {
        // Built here: no library is asked for a toolbar that has none yet.
        BuildDefaultPanel();
        ReadPanelBlock();
        TakeDesignProperties();
        s.row = s.column = 0;
        s.width = 1280;
        s.height = kNewToolbarHeight;
        // Cells of one pixel make the toolbar's rows and columns pixel positions, which is why its
        // size is given as 1280 by 32.
        s.cellWidth = s.cellHeight = 1;
        s.optionE = 'n';
        SetPanelWord(17, 1);
        SetPanelWord(18, 1);
        SetEditingProperties();
        Run(SET_PANEL, e.panelBlock);
        SetToolbarSeparator(0, nullptr);
    } else {
        LoadEditedPanel();
        const int16_t height = std::max<int16_t>(s.height, 1);
        SetPanelWord(1, height);
        Run(SET_PANEL, e.panelBlock);
        GetToolbarWindow();
        SetWindowWord(wb::visibleRows, height);
        SetWindowWord(wb::virtualRows, height);
        if (s.colour != 0) SetWindowLetter(wc::background, s.colour);
        SetWindowFromBlock();
        e.toolbarHeight = height;
    }
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    ShowEditorWindow();

    e.editPanel = e.mainPanel;
    e.editWindow = MakeName("$tempwin");
    e.targetIsToolbar = false;
    MakeEditWindowCurrent();
    // The panel block still names the toolbar's panel. The main panel's name must be in it before
    // ReadPanelBlock, or the companion name would be written into the toolbar's own record.
    std::memcpy(&e.panelBlock[2 + 24 + 40], e.mainPanel.data(), kNameSize);
    ReadPanelBlock();
    for (size_t i = 0; i < kNameSize; ++i) SetPanelLetter(kToolbarName + i, e.toolbarPanel[i]);
    Run(SET_PANEL, e.panelBlock);
    RefitEditorWindows();
    MakeEditWindowCurrent();
    MarkModified();
    return 0;
}

int ResizeToolbar(int distance) {
    EditorState& e = Editor();
    if (!WindowedDisplay() || e.toolbarHeight == 0 || distance == 0) return 0;
    const bool wasToolbar = e.targetIsToolbar;
    SwitchEditTarget('t', 0);
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    uint8_t style = 0;
    // Removed while the old height still points at its row; its style byte is kept so that the new
    // separator looks the same.
    SetToolbarSeparator(1, &style);
    // A row for the tools and the separator's own row stay.
    const int16_t height = static_cast<int16_t>(std::clamp(e.toolbarHeight + distance, kMinToolbarHeight, 960));
    // The height is held in the window block, the panel record and these two fields, and all are
    // changed together. From 32, a distance of -40 gives -8, which the clamp raises to 2.
    e.toolbarHeight = e.toolbarState.height = height;
    GetToolbarWindow();
    SetWindowWord(wb::visibleRows, height);
    SetWindowFromBlock();
    ReadPanelBlock();
    SetPanelWord(1, height);
    Run(SET_PANEL, e.panelBlock);
    SetToolbarSeparator(0, &style);
    MarkModified();
    SwitchEditTarget('m', 0);
    RefitEditorWindows();
    if (wasToolbar) SwitchEditTarget('t', 0);
    return 0;
}

int StartToolbar() {
    EditorState& e = Editor();
    if (!WindowedDisplay()) return 0;
    if (e.toolbarHeight == 0) {
        // This name tells CreateToolbarWindow to build an empty panel instead of loading one.
        e.toolbarPanel = MakeName("$tbar000");
        if (CreateToolbarWindow() != 0) return 0;
    }
    SwitchEditTarget('t', 1);
    MakeEditWindowCurrent();
    CursorHome();
    return 0;
}

int RemoveToolbar() {
    EditorState& e = Editor();
    if (e.toolbarHeight == 0) return 0;
    // The main panel becomes the target before the toolbar's window closes, so that the editor is
    // not left working on a closed window.
    if (e.targetIsToolbar) SwitchEditTarget('m', 1);
    RunNamed(ACTIVATE_WINDOW, MakeName("$tbarwin").data());
    CloseEditorWindow();
    e.toolbarHeight = 0;
    MakeEditWindowCurrent();
    std::memcpy(&e.panelBlock[2 + 24 + 40], e.mainPanel.data(), kNameSize);
    ReadPanelBlock();
    for (size_t i = 0; i < kNameSize; ++i) SetPanelLetter(kToolbarName + i, 0);
    Run(SET_PANEL, e.panelBlock);
    RefitEditorWindows();
    MakeEditWindowCurrent();
    MarkModified();
    e.cursorRow = e.cursorColumn = 0;
    return 0;
}

}  // namespace kiv::editor
