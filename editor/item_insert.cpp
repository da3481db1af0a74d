// Inserting a text item or a control field at the editor cursor or at a
// cell the user points at. Groups, the menu bar, the toolbar and deleting
// come with the editor's item commands proper.
#include <cstring>

#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

constexpr size_t kFieldB = 2 + 26, kFieldC = kFieldB + 44, kFieldD = kFieldC + 74;

struct ControlDefaults {
    int16_t key;
    uint8_t kind;
    int widthPixels, heightPixels;
    int16_t characters, dataLength, word15, buttonKey;
    uint8_t state, border;
    int piece;  // 2 caption, 3 value, 0 none
    const char* text;
};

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
        MakeEditWindowCurrent();
        GetEditWindow();
        SetConverseWord(cv::cursorOption, 1);
        SetConverseWord(cv::cursorRow, WindowWord(wb::originRow));
        SetConverseWord(cv::cursorColumn, WindowWord(wb::originColumn));
        SetConverseLetters('y', 0, 'y', 'x', '1', 'n');
        const bool clicked = Converse() == -10;
        row = clicked ? ConverseWord(cv::cursorRow) : -99;
        column = clicked ? ConverseWord(cv::cursorColumn) : -99;
    }
    if (row < 0 || column < 0) {
        e.cursorRow = e.cursorColumn = 0;
        return false;
    }
    return true;
}

}  // namespace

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
    SetTable(e.staticBlock, {10, 12, 4, 4, 4});
    StoreI16(&e.staticBlock[12 + 2], row);
    StoreI16(&e.staticBlock[12 + 4], column);
    StoreI16(&e.staticBlock[12 + 6], static_cast<int16_t>(320 / CellWidth()));
    StoreI16(&e.staticBlock[12 + 8], static_cast<int16_t>(160 / CellHeight()));
    std::memcpy(&e.staticBlock[28], "Text", 4);
    Run(SET_STATIC_ITEM, e.staticBlock);
    ShowEditorWindow();
    e.cursorRow = row;
    e.cursorColumn = column;
    return 0;
}

int InsertControl(int mode, int16_t key) {
    EditorState& e = Editor();
    const ControlDefaults* d = nullptr;
    for (const ControlDefaults& c : kControls)
        if (c.key == key) d = &c;
    if (!d) return 0;
    int16_t row = 0, column = 0;
    if (!CellFor(mode, row, column)) return 0;
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    const ItemAtCellResult there = ItemAtCell(row, column);
    if (there.item > 0 && LoadI16(&e.fieldBlock[kFieldB + fb::row]) == row &&
        LoadI16(&e.fieldBlock[kFieldB + fb::column]) == column) {
        e.cursorRow = e.cursorColumn = 0;
        return 0;
    }
    const size_t textLength = std::strlen(d->text);
    ClearBlock(e.fieldBlock, 11156);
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
    std::memset(&e.fieldBlock[kFieldC + fc::fieldName], ' ', kFieldNameSize);
    std::memcpy(&e.fieldBlock[kFieldD], d->text, textLength);
    Run(SET_FIELD, e.fieldBlock);
    ShowEditorWindow();
    e.cursorRow = row;
    e.cursorColumn = column;
    return 0;
}

}  // namespace kiv::editor
