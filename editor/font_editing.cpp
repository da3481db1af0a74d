// Font editing: the font list "$fontlis", the font definition through the
// common font dialog or "$fontpan", and the font under edit drawn as font
// -2 (blocks and rules in colour_font_editing.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/colour_font_editing.h"
#include "editor/editor_ops.h"
#include "runtime/blocks.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/function_codes.h"
#include "runtime/static_items.h"
#include "runtime/text_routines.h"

namespace kiv::editor {
namespace {

// Lets the user pick, define, preview and delete fonts, and gives a picked font to an item on the
// panel. Defining and previewing share one module-level font block, which carries the definition
// together with the handle of the font made to draw it. That handle must be released before the
// block is cleared or saved, so the functions end the preview first. A new definition is set under
// id 0, the id it receives is read back, and the font table is saved.
constexpr size_t kFontId = 10, kCellWidth = 12, kCellHeight = 14, kHandle = 16, kPitch = 20, kBold = 21,
                 kItalic = 22, kStrikeOut = 23, kUnderline = 24, kCharacterSet = 25, kFace = 26, kFaceSize = 30;
constexpr int16_t kFontUnderEdit = -2;
constexpr size_t kFontListData = kListRows * kFontRowWidth;

std::vector<uint8_t> fontBlock;
// Rule 2: the definition the preview font was made for.
std::vector<uint8_t> previewDefinition;

// The cell size and everything from the pitch on: the handle between is not
// part of what a font is defined by.
std::vector<uint8_t> Definition() {
    // The block must already have its full size, since an empty one would make this subtraction
    // wrap. The inner copy returns where it stopped, and the outer one goes on from there.
    std::vector<uint8_t> d(kHandle - kCellWidth + fontBlock.size() - kPitch);
    std::copy(fontBlock.begin() + kPitch, fontBlock.end(),
              std::copy(fontBlock.begin() + kCellWidth, fontBlock.begin() + kHandle, d.begin()));
    return d;
}


void ClearFontBlock() {
    // This comes before the fill, because zeroing the handle first would lose the font object it
    // stands for.
    EndFontPreview();
    std::vector<uint8_t>& b = FontBlock();
    std::fill(b.begin(), b.end(), 0);
    // The four words are the lengths of what follows: 8 for this table, 10 from the font id on, 6
    // from the pitch on, and the face name.
    StoreI16(&b[2], 8);
    StoreI16(&b[4], 10);
    StoreI16(&b[6], 6);
    StoreI16(&b[8], static_cast<int16_t>(kFaceSize));
}

// "$fontpan"'s record into the font block: face (30), width and height
// (2 digits), then the bold, italic, strike-out and underline letters.
void TakeFontPanel(const uint8_t* data) {
    std::vector<uint8_t>& b = FontBlock();
    Put(&b[kFace], kFaceSize, Trimmed(data, 30));
    auto number = [&](size_t at) {
        // The clamp keeps a cell from having no size: 00 becomes 1.
        return static_cast<int16_t>(std::clamp<int>(ParseDigits(reinterpret_cast<const char*>(data + at), 2), 1, 99));
    };
    StoreI16(&b[kCellWidth], number(30));
    StoreI16(&b[kCellHeight], number(32));
    b[kBold] = data[34] == 'b' ? 'b' : 0;
    b[kItalic] = data[35] == 'y' ? 'y' : 0;
    b[kStrikeOut] = data[36] == 'y' ? 'y' : 0;
    b[kUnderline] = data[37] == 'y' ? 'y' : 0;
    StoreI16(&b[kFontId], kFontUnderEdit);
}

}  // namespace

// The block is sized on first use only, so later calls return the same storage with its contents.
std::vector<uint8_t>& FontBlock() {
    if (fontBlock.empty()) fontBlock.assign(kFontBlockSize, 0);
    return fontBlock;
}

ByteView PreviewFontRecord() {
    if (fontBlock.empty()) return ByteView();
    const ByteView record(fontBlock.data(), fontBlock.size());
    // As a record its first word is the total length, where calls leave their result.
    record.SetU16(0, static_cast<uint16_t>(fontBlock.size()));
    // Rule 2: a font made for another definition goes before the next is made.
    if (record.U32(kHandle) != 0 && Definition() != previewDefinition) DeleteFontObject(record);
    // Without a handle the next font will be made from the present definition, so that is
    // remembered. While it stays the same, the existing font is used again.
    if (record.U32(kHandle) == 0) previewDefinition = Definition();
    return record;
}

void EndFontPreview() {
    if (fontBlock.empty()) return;
    const ByteView record(fontBlock.data(), fontBlock.size());
    if (record.U32(kHandle) != 0) DeleteFontObject(record);
    // With the handle at 0 a second call deletes nothing, so callers may end a preview that never
    // began.
    record.SetU32(kHandle, 0);
    previewDefinition.clear();
}

int BuildFontList(RowIds& ids, int current, std::vector<uint8_t>& dialog) {
    ids.fill(0);
    uint8_t* data = &dialog[kDialogData];
    std::memset(data, ' ', kFontListData);
    size_t row = 0;
    struct Fixed {
        int16_t id;
        const char *name, *width, *height, *pitch, *weight;
    };
    static constexpr Fixed kFixed[] = {
        {0, "System", "08", "16", "var", ""},           {-1, "System", "08", "16", "fix", ""},
        {-3, "Stock font (large)", "", "", "var", ""},  {-4, "Stock font (small/bold)", "", "", "var", "bol"},
        {-5, "Stock font (small)", "", "", "var", ""},  {-7, "Stock font (fixed)", "", "", "fix", ""},
    };
    // Writes the row's id and name, records the id for that row and moves on to the next. The
    // returned pointer is still the row just written, for its other columns.
    auto cells = [&](int16_t id, const std::string& name) {
        uint8_t* r = data + row * kFontRowWidth;
        Put(r, 3, Digits(id, 3));
        Put(r + 3, 27, name.substr(0, 27));
        ids[row++] = id;
        return r;
    };
    for (const Fixed& f : kFixed) {
        uint8_t* r = cells(f.id, f.name);
        Put(r + 30, 2, f.width);
        Put(r + 33, 2, f.height);
        Put(r + 36, 3, f.pitch);
        Put(r + 40, 3, f.weight);
    }
    for (ElementRecord e : SectionElements(FindFontSection(kFontTag))) {
        // The test comes before cells, which would write past the list. The fixed fonts have
        // already taken six rows.
        if (row == kListRows) break;
        const ByteView b = e.PartB(), c = e.PartC(), d = e.PartD();
        uint8_t* r = cells(b.I16(0), Trimmed(d.data(), d.size()));
        Put(r + 30, 2, Digits(b.I16(2), 2));
        Put(r + 33, 2, Digits(b.I16(4), 2));
        Put(r + 36, 3, c.Byte(0) == 'f' ? "fix" : "var");
        Put(r + 40, 3, c.Byte(1) == 'b' ? "bol" : "nor");
        if (c.Byte(2) == 'y') r[44] = 'x';
        if (c.Byte(3) == 'y') r[47] = 'x';
        if (c.Byte(4) == 'y') r[50] = 'x';
        if (c.Byte(5) != 0) r[53] = 'x';
    }
    StartOnRow(ids, row, current, dialog);
    return static_cast<int>(row);
}

// The common font dialog is tried first, and the panel serves when that call fails. The caller's
// font changes only when the new one has been set.
int EditFontDefinition(int16_t& font) {
    ClearFontBlock();
    std::vector<uint8_t>& b = FontBlock();
    b[kCharacterSet] = 1;
    bool chosen = false;
    int key = 13;
    if (Run(FONT_DIALOG, b) == 0) {
        chosen = LoadI16(&b[kCellHeight]) != 0;
        if (!chosen) key = 27;
    } else {
        std::vector<uint8_t> dialog = NewDialogBlock("$fontpan", 100);
        uint8_t* data = &dialog[kDialogData];
        std::memset(data, ' ', 100);
        // Starting values at 30 to 37: width 08, height 16 and four letters 'n', which
        // TakeFontPanel reads as all off.
        std::memcpy(data + 30, "0816nnnn", 8);
        for (;;) {
            key = ShowDialog(dialog);
            if (key == 27) break;
            TakeFontPanel(data);
            // Key 13 with a blank face name does not end the loop; the panel is shown again.
            if (key == 13 && data[0] > ' ') {
                chosen = true;
                break;
            }
            if (key == 316) {
                ShowPreviewPanel('f');
                EndFontPreview();
            }
        }
        CloseEditorWindow();
    }
    if (!chosen) return 27;
    EndFontPreview();
    // The id goes from -2 to 0 before the font is set, and the id then found in the block is
    // handed to the caller.
    StoreI16(&b[kFontId], 0);
    if (Run(SET_FONT, b) != 0) return 27;
    RunPlain(SAVE_FONT_TABLE);
    font = LoadI16(&b[kFontId]);
    return 13;
}

int FontListDialog(int16_t& font) {
    ListActions actions;
    // font is captured by reference, so a font just defined is the current one when the list is
    // built again.
    actions.build = [&](RowIds& ids, std::vector<uint8_t>& dialog) { BuildFontList(ids, font, dialog); };
    actions.define = [&](const RowIds&) { EditFontDefinition(font); };
    actions.preview = [](int16_t id) {
        ClearFontBlock();
        std::vector<uint8_t>& b = FontBlock();
        StoreI16(&b[kFontId], id);
        if (id > 0 && Run(GET_FONT, b) == 0) {
            StoreI16(&b[kFontId], kFontUnderEdit);
            // The record's own font stays the record's: the preview makes its own.
            StoreU32(&b[kHandle], 0);
        }
        ShowPreviewPanel('f');
        // Only a stored font that was read is previewed as -2. Ids of 0 and below are shown under
        // their own number, with no preview font to end.
        if (LoadI16(&b[kFontId]) == kFontUnderEdit) EndFontPreview();
    };
    // Stock fonts (0 and below) stay.
    actions.firstDeletable = 1;
    actions.remove = [](int16_t id) {
        DeleteFontRecord(id);
        RunPlain(SAVE_FONT_TABLE);
    };
    return RunListDialog("$fontlis", kFontListData, actions, font);
}

int EditItemFont() {
    const KeptCursor kept;
    int16_t row = 0, column = 0;
    if (PickCell(row, column) != 0) return 0;
    const ItemAtCellResult item = ItemAtCell(row, column);
    if (item.item != kItemStatic && item.item <= 0) return 0;
    std::vector<uint8_t> block;
    int16_t setCode = 0;
    if (ReadPointedItem(item, block, setCode) != 0) return 0;
    // The parts of the block start at different places: the font word is counted from 12 in a
    // static item and from 28 in a field.
    const size_t at = item.item == kItemStatic ? 12 + sb::font : 28 + fb::fontId;
    int16_t font = LoadI16(&block[at]);
    if (FontListDialog(font) == 13) {
        StoreI16(&block[at], font);
        RunNamed(SELECT_WINDOW, Editor().editWindow.data());
        if (Run(setCode, block) == 0) MarkModified();
        RunPlain(SHOW_WINDOW);
    }
    return 0;
}

}  // namespace kiv::editor
