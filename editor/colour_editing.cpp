// Colour editing: the colour list "$colrlis", the definition dialog
// "$colrpan", the RGB dialog "$rgbcolr" and the preview "$preview" (blocks in
// colour_font_editing.h).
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
#include "runtime/group_record.h"
#include "runtime/static_items.h"
#include "runtime/text_routines.h"
#include "runtime/window_list.h"

namespace kiv::editor {
namespace {

// Lets the user give the static item, field or group under a picked cell another colour, and
// define, preview or delete colours on the way. EditItemColour reads the item's block, runs the
// colour list on its colour byte and writes the block back only after Enter. One shared colour
// block carries a definition between the list, the definition dialog, the RGB dialog and the
// preview, so it is cleared or filled before each use. The dialog helpers in the middle build,
// open and show the panels. Esc, a panel that fails to open and a failed display all come back as
// key 27.
constexpr size_t kColourId = 10, kForeground = 12, kBackground = 20, kColourName = 28, kColourNameSize = 30;
constexpr int kPreviewColour = 6;
constexpr size_t kColourListData = kListRows * kColourRowWidth;

constexpr const char* kPaletteNames[16] = {"Black",      "Blue",        "Green",      "Cyan",
                                           "Red",        "Magenta",     "Brown",      "Light grey",
                                           "Dark grey",  "Light blue",  "Light green", "Light cyan",
                                           "Pink",       "Light magenta", "Yellow",   "White"};
constexpr const char* kSystemNames[7] = {"Default",   "Default text", "Default window", "Highlight text",
                                         "Highlight", "Menu text",    "Menu"};

// Assigned only while empty, by ColourBlock(), at its full size.
std::vector<uint8_t> colourBlock;

// The name a ColourSpec shows in the list.
std::string PlaneName(ByteView spec) {
    // Byte 1 picks the form: 't' takes the palette index in byte 3, 'r' the three levels in bytes
    // 4 to 6, and anything else the code in byte 2.
    const uint8_t kind = spec.Byte(1);
    if (kind == 't') return kPaletteNames[spec.Byte(3) & 15];
    // Levels are shown as stored, 0 to 255: 255, 0, 128 gives "R-255G-000B-128", 15 characters,
    // which fits the list's 20-wide column.
    if (kind == 'r') return "R-" + Digits(spec.Byte(4), 3) + "G-" + Digits(spec.Byte(5), 3) + "B-" + Digits(spec.Byte(6), 3);
    const uint8_t code = spec.Byte(2);
    if (code <= 6) return kSystemNames[code];
    if (code == 12) return "Transparent";
    return "Bad color - delete";
}

// Empties the block and writes its four part sizes again: 8 table bytes from offset 2, 2 for the
// id at 10, 16 for the two planes at 12 and 20, and 30 for the name at 28.
void ClearColourBlock() {
    std::vector<uint8_t>& b = ColourBlock();
    std::fill(b.begin(), b.end(), 0);
    StoreI16(&b[2], 8);
    StoreI16(&b[4], 2);
    StoreI16(&b[6], 16);
    StoreI16(&b[8], static_cast<int16_t>(kColourNameSize));
}

// A plane's name field read back into its ColourSpec; any other text leaves
// the plane as it was.
void ReadPlaneName(const uint8_t* field, size_t plane) {
    uint8_t* spec = &ColourBlock()[plane == 0 ? kForeground : kBackground];
    const std::string name = Trimmed(field, 20);
    auto set = [&](uint8_t kind, uint8_t code, uint8_t index) {
        std::memset(spec, 0, 8);
        spec[1] = kind;
        spec[2] = code;
        spec[3] = index;
    };
    // Two blanks after the word are compared so that "Default text", which has only one, does not
    // pass as plain "Default".
    if (std::memcmp(field, "Default  ", 9) == 0 || name == "Default") return set(0, 0, 0);
    if (name == "Transparent") return set(0, 12, 0);
    // Steps through the names of one plane only: codes 1, 3, 5 for the foreground and 2, 4, 6 for
    // the background. "Highlight" is therefore accepted as a background but not as a foreground.
    for (uint8_t code = static_cast<uint8_t>(1 + plane); code <= 6; code += 2)
        if (name == kSystemNames[code]) return set(0, code, 0);
    for (uint8_t i = 0; i < 16; ++i)
        if (name == kPaletteNames[i]) return set('t', 0, i);
}

}  // namespace

// ---- what the colour and font dialogs share ----

void Put(uint8_t* at, size_t width, const std::string& text) {
    // Pads with blanks and cuts longer text at width; no terminating zero is written, so the bytes
    // after the field stay untouched.
    std::memset(at, ' ', width);
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

// Drops blanks and zero bytes from the end only; a field of nothing else gives an empty string.
std::string Trimmed(const uint8_t* at, size_t width) {
    size_t n = width;
    while (n > 0 && (at[n - 1] == ' ' || at[n - 1] == 0)) --n;
    return std::string(reinterpret_cast<const char*>(at), n);
}

// Clips the value so that three digits are enough: with width 3, 7 gives "007", 1200 gives "999"
// and -5 gives "-05".
std::string Digits(int v, int width) {
    char text[8];
    if (v < 0) std::snprintf(text, sizeof text, "-%0*d", width - 1, std::min(-v, 99));
    else std::snprintf(text, sizeof text, "%0*d", width, std::min(v, 999));
    return text;
}

// Rows count from 1 in the dialog and from 0 in ids. The first match wins, and without a match the
// dialog's words stay as they are.
void StartOnRow(const RowIds& ids, size_t rows, int current, std::vector<uint8_t>& dialog) {
    for (size_t i = 0; i < rows; ++i)
        if (ids[i] == current) {
            SetDialogWord(dialog, 4, static_cast<int16_t>(i + 1));
            SetDialogWord(dialog, 1, 1);
            return;
        }
}

// Gives the row counted from 1, or 0 for none or out of range, so callers test it first and then
// index ids with row - 1.
size_t ChosenRow(const std::vector<uint8_t>& dialog) {
    const int n = DialogWord(dialog, 8);
    return n > 0 && static_cast<size_t>(n) <= kListRows ? static_cast<size_t>(n) : 0;
}

std::vector<uint8_t> NewDialogBlock(const char* panel, size_t dataLength) {
    std::vector<uint8_t> b(kDialogData + dataLength, 0);
    // The first word is the table's own size, ten words or 20 bytes; the sixth is the data length,
    // which has to fit in 16 bits.
    const int16_t table[10] = {20, 40, 106, 6, 2, static_cast<int16_t>(dataLength), 0, 0, 0, 0};
    for (size_t i = 0; i < 10; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    Put(&b[kDialogCharacter], kNameSize, panel);
    // Goes with the first display of this block. ShowDialog clears it afterwards, so a loop that
    // shows the block again needs just one CloseEditorWindow at its end.
    b[kDialogLetters] = 'y';
    return b;
}

int16_t DialogWord(const std::vector<uint8_t>& block, int word) {
    return LoadI16(&block[kDialogNumeric + 2 * static_cast<size_t>(word)]);
}
void SetDialogWord(std::vector<uint8_t>& block, int word, int16_t v) {
    StoreI16(&block[kDialogNumeric + 2 * static_cast<size_t>(word)], v);
}

int ShowDialog(std::vector<uint8_t>& block) {
    if (Run(DISPLAY_AND_CONVERSE, block) != 0) return 27;
    block[kDialogLetters] = block[kDialogLetters + 1] = 0;
    const int16_t key = DialogWord(block, 0);
    // Nothing can answer (no input comes): the dialog counts as cancelled.
    return key == -1 ? 27 : key;
}

// Puts the panel up ahead of ShowDialog, so that the caller can read and change a static item on
// it before the user is asked for input. Both letters are cleared so the next ShowDialog does not
// repeat the request.
int OpenDialogWindow(std::vector<uint8_t>& block) {
    block[kDialogLetters] = 'y';
    block[kDialogLetters + 1] = 'o';
    const int opened = Run(DISPLAY_AND_CONVERSE, block);
    block[kDialogLetters] = block[kDialogLetters + 1] = 0;
    return opened;
}

int ReadStaticAt(std::vector<uint8_t>& block, int16_t row, int16_t column) {
    // Result word, table and parts B, C and D; part B therefore starts at 2 + 10 = 12, where the
    // wanted row and column go before the get.
    block.assign(2 + 10 + 12 + 4 + 100, 0);
    const int16_t table[5] = {10, 12, 4, 100, 0};
    for (size_t i = 0; i < 5; ++i) StoreI16(&block[2 + 2 * i], table[i]);
    StoreI16(&block[12 + sb::row], row);
    StoreI16(&block[12 + sb::column], column);
    return Run(GET_STATIC_ITEM, block);
}

std::vector<uint8_t>& ColourBlock() {
    if (colourBlock.empty()) colourBlock.assign(kColourBlockSize, 0);
    return colourBlock;
}

// Gives a view into the shared block, not a copy, so clearing byte 0 changes the block too. Before
// the block's first use the view is empty.
ByteView PreviewColourSpec(uint8_t plane) {
    if (colourBlock.empty()) return ByteView();
    const ByteView spec(colourBlock.data() + (plane == 'f' ? kForeground : kBackground), 8);
    spec.SetByte(0, 0);
    return spec;
}

int BuildColourList(RowIds& ids, int current, std::vector<uint8_t>& dialog) {
    ids.fill(0);
    uint8_t* data = &dialog[kDialogData];
    // Blanks the whole list first, since a rebuild after a deletion has fewer rows and the old
    // last row would otherwise stay on screen.
    std::memset(data, ' ', kColourListData);
    struct Fixed {
        int16_t id;
        const char *foreground, *background;
    };
    static constexpr Fixed kFixed[] = {{0, "Default", "Default"},
                                       {1, "Default text", "Default window"},
                                       {2, "Highlight text", "Highlight"},
                                       {3, "Menu text", "Menu"},
                                       {8, "Button text", "Button"}};
    size_t row = 0;
    auto write = [&](int16_t id, const std::string& name, const std::string& fore, const std::string& back) {
        // A row is 3 characters of id, 27 of name and 20 for each plane.
        uint8_t* r = data + row * kColourRowWidth;
        Put(r, 3, Digits(id, 3));
        Put(r + 3, 27, name.substr(0, 27));
        Put(r + 30, 20, fore);
        Put(r + 50, 20, back);
        ids[row++] = id;
    };
    for (const Fixed& f : kFixed) write(f.id, "", f.foreground, f.background);
    for (ElementRecord e : SectionElements(FindFontSection(kColourTag))) {
        // The fixed rows count towards the limit too; elements past kListRows are not listed,
        // which keeps data and ids within bounds.
        if (row == kListRows) break;
        const ByteView c = e.PartC(), d = e.PartD();
        write(e.PartB().I16(0), Trimmed(d.data(), d.size()), PlaneName(c.Sub(0, 8)), PlaneName(c.Sub(8, 8)));
    }
    StartOnRow(ids, row, current, dialog);
    return static_cast<int>(row);
}

int ShowPreviewPanel(uint8_t letter) {
    std::vector<uint8_t> dialog = NewDialogBlock("$preview", 0);
    if (OpenDialogWindow(dialog) != 0) return 27;
    std::vector<uint8_t> item;
    if (ReadStaticAt(item, 1, 2) == 0) {
        const CompositeBlock s(item.data(), kPartDSizeWord);
        if (letter == 'c') {
            const int16_t id = LoadI16(&ColourBlock()[kColourId]);
            // Ids 0 to 10 are set as they are; any other id is shown through kPreviewColour, with
            // its definition in the shared block. Id 3 stays 3, id 25 becomes 6.
            s.PartC().SetByte(sc::colour, static_cast<uint8_t>(id >= 0 && id < 11 ? id : kPreviewColour));
        } else {
            s.PartB().SetI16(sb::font, -2);
        }
        Run(SET_STATIC_ITEM, item);
    }
    const int key = ShowDialog(dialog);
    CloseEditorWindow();
    return key;
}

int RgbColourDialog(int plane) {
    std::vector<uint8_t> dialog = NewDialogBlock("$rgbcolr", 9);
    uint8_t* digits = &dialog[kDialogData];
    // Three percentages of three digits each, red, green, blue: the foreground starts at black,
    // the background at white.
    std::memcpy(digits, plane == 0 ? "000000000" : "100100100", 9);
    uint8_t* spec = &ColourBlock()[plane == 0 ? kForeground : kBackground];
    // Kept because each round of the loop writes the typed colour into the shared block, and Esc
    // has to undo that.
    uint8_t saved[8];
    std::memcpy(saved, spec, 8);
    if (OpenDialogWindow(dialog) != 0) return 27;
    std::vector<uint8_t> preview;
    const bool hasPreview = ReadStaticAt(preview, 9, 4) == 0;
    if (hasPreview) CompositeBlock(preview.data()).PartC().SetByte(sc::colour, kPreviewColour);
    auto take = [&] {
        std::memset(spec, 0, 8);
        spec[1] = 'r';
        for (int i = 0; i < 3; ++i) {
            // Rule 3: a percentage past 100 would wrap in a byte.
            const int percent = std::clamp<int>(ParseDigits(reinterpret_cast<const char*>(digits + 3 * i), 3), 0, 100);
            // Scales 0 to 100 percent to 0 to 255, rounding down: "050" gives 50 * 255 / 100 =
            // 127, "100" gives 255.
            spec[4 + i] = static_cast<uint8_t>(percent * 255 / 100);
        }
    };
    int key = 0;
    while (key != 13 && key != 27) {
        // Takes the digits and sets the sample before waiting for a key, so each round shows the
        // colour typed in the round before.
        take();
        if (hasPreview) Run(SET_STATIC_ITEM, preview);
        key = ShowDialog(dialog);
        FreePreviewColourSlots();
    }
    CloseEditorWindow();
    // Enter takes what was typed last, Esc what the plane was.
    if (key == 13) take();
    else std::memcpy(spec, saved, 8);
    return key;
}

int EditColourDefinition(uint8_t& colour, const RowIds& ids) {
    std::vector<uint8_t> dialog = NewDialogBlock("$colrpan", 200);
    uint8_t* data = &dialog[kDialogData];
    std::memset(data, ' ', 200);
    Put(data + 30, 20, "Default text");
    Put(data + 50, 20, "Default window");
    ClearColourBlock();
    // Codes 1 and 2 are the ones named "Default text" and "Default window", so the block agrees
    // with the two texts just put in the fields.
    ColourBlock()[kForeground + 2] = 1;
    ColourBlock()[kBackground + 2] = 2;
    if (OpenDialogWindow(dialog) != 0) return 27;
    std::vector<uint8_t> preview;
    const bool hasPreview = ReadStaticAt(preview, 8, 3) == 0;
    if (hasPreview) CompositeBlock(preview.data()).PartC().SetByte(sc::colour, kPreviewColour);
    int key = 0;
    for (;;) {
        if (hasPreview) Run(SET_STATIC_ITEM, preview);
        key = ShowDialog(dialog);
        FreePreviewColourSlots();
        if (key == 27) break;
        Put(&ColourBlock()[kColourName], kColourNameSize, Trimmed(data, 30));
        // The planes are read before Enter ends, so a name typed last counts.
        ReadPlaneName(data + 30, 0);
        ReadPlaneName(data + 50, 1);
        if (key == 13) break;
        if (key == 316) {
            // Word 5 tells which plane is meant: 2 is the foreground, anything else the
            // background. The refresh below uses the matching numbers 2 and 3.
            const int plane = DialogWord(dialog, 5) == 2 ? 0 : 1;
            uint8_t* spec = &ColourBlock()[plane == 0 ? kForeground : kBackground];
            const uint8_t kind = spec[1];
            // A marker that shows whether COLOUR_DIALOG chose anything: if it succeeds and '?' is
            // still there, the plane gets its old kind back.
            spec[1] = '?';
            if (Run(COLOUR_DIALOG, ColourBlock()) != 0) {
                // Has to come before RgbColourDialog, which saves the plane for Esc; otherwise Esc
                // would bring the '?' back.
                spec[1] = kind;
                RgbColourDialog(plane);
            } else if (spec[1] == '?') {
                spec[1] = kind;
            }
            if (spec[1] == 'r') {
                spec[2] = spec[3] = 0;
                // This text matches no name in ReadPlaneName, so the next round leaves the chosen
                // RGB values in place.
                Put(data + (plane == 0 ? 30 : 50), 20, "RGB-specific");
                std::vector<uint8_t> refresh(2 + 2, 0);
                StoreI16(&refresh[2], static_cast<int16_t>(plane == 0 ? 2 : 3));
                Run(REFRESH_FIELD, refresh);
            }
        }
    }
    CloseEditorWindow();
    if (key != 13) return key;
    // Set to 0 for the call; the id of the colour is read back from the same word afterwards.
    StoreI16(&ColourBlock()[kColourId], 0);
    if (Run(DEFINE_COLOUR, ColourBlock()) != 0) return 27;
    const int16_t id = LoadI16(&ColourBlock()[kColourId]);
    // Only a colour that was not listed yet is written (the list's first 50 rows).
    if (std::find(ids.begin(), ids.begin() + 50, id) == ids.begin() + 50) RunPlain(SAVE_COLOUR_TABLE);
    // Changes the caller's colour, so the list, when rebuilt, starts on the colour just defined.
    colour = static_cast<uint8_t>(id);
    return key;
}

int RunListDialog(const char* panel, size_t dataLength, const ListActions& actions, int16_t& chosen) {
    PlaceCursorQuietly();
    std::vector<uint8_t> dialog = NewDialogBlock(panel, dataLength);
    RowIds ids{};
    int key = 0;
    while (key != 13 && key != 27) {
        // Built anew each round, so that a colour just defined or deleted shows at once and ids
        // matches the rows on screen.
        actions.build(ids, dialog);
        key = ShowDialog(dialog);
        const size_t row = ChosenRow(dialog);
        if (key == 316) {
            actions.define(ids);
        } else if (key == 317 && row) {
            actions.preview(ids[row - 1]);
        } else if (key == 318 && row && ids[row - 1] >= actions.firstDeletable &&
                   ShowEditorMessage("Are you sure?", "Delete", 'q', 'n', 0) == 'y') {
            actions.remove(ids[row - 1]);
            // Forgets the row, since after the rebuild another item may stand there and the next
            // key would act on it.
            SetDialogWord(dialog, 8, 0);
        }
    }
    CloseEditorWindow();
    // Enter without a valid row leaves chosen as the caller set it.
    if (key == 13 && ChosenRow(dialog)) chosen = ids[ChosenRow(dialog) - 1];
    return key;
}

int ColourListDialog(uint8_t& colour) {
    ListActions actions;
    actions.build = [&](RowIds& ids, std::vector<uint8_t>& dialog) { BuildColourList(ids, colour, dialog); };
    actions.define = [&](const RowIds& ids) { EditColourDefinition(colour, ids); };
    actions.preview = [](int16_t id) {
        // The order matters: clearing restores the part sizes and removes the last definition,
        // then the id tells GET_COLOUR what to fill in for the preview.
        ClearColourBlock();
        StoreI16(&ColourBlock()[kColourId], id);
        Run(GET_COLOUR, ColourBlock());
        ShowPreviewPanel('c');
        FreePreviewColourSlots();
    };
    // The default colour and the standard pairs stay.
    actions.firstDeletable = kFirstColourRecordId;
    // The table is saved right after each deletion, so leaving the list with Esc does not bring
    // the colour back.
    actions.remove = [](int16_t id) {
        DeleteColour(id);
        RunPlain(SAVE_COLOUR_TABLE);
    };
    // Copied before the dialog runs: after Esc the caller's colour gets this value again, even if
    // a definition changed it meanwhile.
    int16_t chosen = colour;
    const int key = RunListDialog("$colrlis", kColourListData, actions, chosen);
    colour = static_cast<uint8_t>(chosen);
    return key;
}

int ReadPointedItem(const ItemAtCellResult& item, std::vector<uint8_t>& block, int16_t& setCode) {
    int16_t getCode = 0;
    // A block of table words, sized by its parts B, C and D.
    auto make = [&](std::initializer_list<int16_t> table) {
        // The first four words are the byte sizes of the table and parts B, C and D, with 2 more
        // bytes for the result word. A static item takes 2 + 10 + 12 + 4 + 502 = 530 bytes.
        const int16_t* w = table.begin();
        block.assign(2 + static_cast<size_t>(w[0] + w[1] + w[2] + w[3]), 0);
        size_t at = 2;
        for (int16_t v : table) StoreI16(&block[at], v), at += 2;
    };
    if (item.item == kItemStatic) {
        make({10, 12, 4, 502, 0});
        StoreI16(&block[12 + sb::row], item.staticRow);
        StoreI16(&block[12 + sb::column], item.staticColumn);
        getCode = GET_STATIC_ITEM, setCode = SET_STATIC_ITEM;
    } else if (item.item == kItemGroup) {
        make({12, 14, 48, 200, 0, 0});
        StoreI16(&block[14 + gb::id], item.groupId);
        getCode = GET_GROUP, setCode = SET_GROUP;
    } else if (item.item > 0) {
        // Only four words are given; the rest of the 26-byte table stays zero from the assign, and
        // part B starts at 2 + 26 = 28.
        make({26, 44, 74, 11000});
        StoreI16(&block[28 + fb::fieldId], item.item);
        getCode = GET_FIELD, setCode = SET_FIELD;
    }
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    // An item of no known kind leaves getCode at 0 and gives -1, as a failed get does; the caller
    // must not use the block then.
    return getCode != 0 && Run(getCode, block) == 0 ? 0 : -1;
}

KeptCursor::KeptCursor()
    : row(Editor().cursorRow), column(Editor().cursorColumn), item(Editor().currentItem) {}
// Puts the cursor and current item back on every way out of the function that holds the object,
// early returns included.
KeptCursor::~KeptCursor() {
    Editor().cursorRow = row;
    Editor().cursorColumn = column;
    Editor().currentItem = item;
}

int EditItemColour() {
    const KeptCursor kept;
    int16_t row = 0, column = 0;
    if (PickCell(row, column) != 0) return 0;
    const ItemAtCellResult item = ItemAtCell(row, column);
    if (item.item != kItemStatic && item.item != kItemGroup && item.item <= 0) return 0;
    std::vector<uint8_t> block;
    int16_t setCode = 0;
    if (ReadPointedItem(item, block, setCode) != 0) return 0;
    // Each offset is the start of part C, after the result word, table and part B: 2 + 10 + 12 =
    // 24 for a static item, 2 + 12 + 14 = 28 for a group, 2 + 26 + 44 = 72 for a field.
    const size_t at = item.item == kItemStatic ? 24 + sc::colour : item.item == kItemGroup ? 28 + gc::areaColour
                                                                                          : 72 + fc::colourId;
    // Groups that colour their current member keep their own colours.
    const uint8_t mode = item.item == kItemGroup ? block[28 + gc::kind] : 0;
    if (mode == 'c' || mode == 't' || mode == 'h') return 0;
    uint8_t colour = block[at];
    if (ColourListDialog(colour) == 13) {
        block[at] = colour;
        // The list has opened and closed windows since the item was read, so the edit window is
        // selected again before the set.
        RunNamed(SELECT_WINDOW, Editor().editWindow.data());
        // The whole block goes back with one byte changed; the panel counts as modified only if
        // the set succeeded.
        if (Run(setCode, block) == 0) MarkModified();
        if (item.item != kItemGroup) RunPlain(SHOW_WINDOW);
    }
    return 0;
}

}  // namespace kiv::editor
