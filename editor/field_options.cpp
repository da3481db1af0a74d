// The field option dialogs: the editor dialog block every editor dialog is
// built on, the field-options command (menu ids 61-65) and the dialogs of
// fields, static items, groups and repeat groups. Each dialog's data record
// is laid out by one table of slots that both fills it from the item and
// writes the answers back, so the two directions cannot drift apart.
#include "editor/field_options.h"

#include <algorithm>
#include <cstring>

#include "editor/colour_font_editing.h"
#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/national.h"

namespace kiv::editor {

// ---- the editor dialog block ---------------------------------------------

namespace {
// Shows the option dialogs for the editor's current item and for groups, and stores the accepted
// answers in the item's block. A run function encodes the block into the dialog's data record
// through a slot table, shows the dialog until a key ends it, and decodes the record into the same
// block only when that key accepts. What a slot cannot express, such as a chosen display colour or
// a help text, is handled around those two steps. Field and static blocks are shared through
// Editor() and set by the menu command afterwards; group blocks come from the caller and are set
// here.
constexpr size_t kNumericPart = 2 + 20, kCharacterPart = kNumericPart + 40, kWindowPart = kCharacterPart + 106,
                 kLetterPart = kWindowPart + 6, kDataPart = kLetterPart + 2;
}  // namespace

// Both lengths also go into 16-bit words of the lengths table, so neither may pass 32,767.
EditorDialog::EditorDialog(const char* panel, size_t dataLength, size_t stateLength)
    : data_(dataLength), state_(stateLength) {
    ClearBlock(bytes_, kDataPart + dataLength + stateLength);
    SetTable(bytes_, {20, 40, 106, 6, 2, static_cast<int16_t>(dataLength), 0, static_cast<int16_t>(stateLength)});
    std::memcpy(&bytes_[kCharacterPart], MakeName(panel).data(), kNameSize);
    bytes_[kLetterPart] = 'y';
    // Blanks are the base that encoding writes over. Bytes without a slot stay blank unless a
    // dialog fills them itself, and short texts need no padding.
    std::memset(Data(), ' ', dataLength);
}

uint8_t* EditorDialog::Data() { return &bytes_[kDataPart]; }
// Without a state area this address would be the end of the vector. Null tells EncodeOptions and
// ToggleDataNumber to leave out the greying.
uint8_t* EditorDialog::State() { return state_ ? &bytes_[kDataPart + data_] : nullptr; }
// The words read here are those left by the last display, so they mean something only after Show.
int16_t EditorDialog::Key() const { return LoadI16(&bytes_[kNumericPart]); }
int16_t EditorDialog::LastTab() const { return LoadI16(&bytes_[kNumericPart + 2 * cv::tabPosition]); }
int16_t EditorDialog::LastField() const { return LoadI16(&bytes_[kNumericPart + 2 * cv::endField]); }
int16_t EditorDialog::LastFieldNumber() const { return LoadI16(&bytes_[kNumericPart + 2 * (cv::endField + 1)]); }
void EditorDialog::StartAt(int16_t fieldId) { StoreI16(&bytes_[kNumericPart + 2 * cv::startField], fieldId); }

// The count of timeouts, key -1, starts afresh with each call. Callers handle a key, call Show
// again on the same object, and call Close once after their loop.
int16_t EditorDialog::Show() {
    // A dialog that cannot be shown, or that no one answers, is cancelled.
    for (int timeouts = 0; timeouts < 50; ++timeouts) {
        if (Run(DISPLAY_AND_CONVERSE, bytes_) != 0) return 27;
        // The 'y' set by the constructor is for the first display alone. It is cleared here so
        // that showing again, after a timeout or a handled key, does not count as a first display.
        bytes_[kLetterPart] = 0;
        if (const int16_t key = Key(); key != -1) return key;
    }
    return 27;
}

void EditorDialog::Close() { CloseEditorWindow(); }

// ---- slots -----------------------------------------------------------------

namespace {

uint8_t* Place(uint8_t* block, const ItemParts& parts, const OptionSlot& s) {
    return block + (s.part == 'B' ? parts.b : parts.c) + s.offset;
}

// Part B holds signed words and part C unsigned bytes, so a C value reads as 0 to 255. A number
// that may be negative therefore needs a B slot.
int ReadValue(uint8_t* block, const ItemParts& parts, const OptionSlot& s) {
    uint8_t* at = Place(block, parts, s);
    return s.part == 'B' ? LoadI16(at) : *at;
}
void WriteValue(uint8_t* block, const ItemParts& parts, const OptionSlot& s, int v) {
    uint8_t* at = Place(block, parts, s);
    if (s.part == 'B') StoreI16(at, static_cast<int16_t>(v));
    else *at = static_cast<uint8_t>(v);
}

void Digits(uint8_t* out, int v, size_t width) {
    char d[6] = {};
    WriteDecimalDigits(v, d, static_cast<int>(width));
    std::memcpy(out, d, width);
}

// A number that the slot shows cut (a data length of 1,500 in three digits)
// is kept when its digits were left as they were shown.
bool NumberUnchanged(const uint8_t* text, int value, size_t width) {
    // Five digits is the widest number in the tables. A wider slot would need this buffer
    // enlarged, and also those in Digits and in the Signed case of DecodeOptions.
    uint8_t shown[5];
    Digits(shown, value, width);
    return std::memcmp(shown, text, width) == 0;
}

int ParseText(const uint8_t* text, size_t width) {
    return ParseDigits(reinterpret_cast<const char*>(text), static_cast<int>(width));
}

}  // namespace

// The block is only read here; it is not const because Place also serves decoding. The state
// pointer may be null, and BitNumber slots alone write through it.
void EncodeOptions(std::span<const OptionSlot> slots, uint8_t* block, const ItemParts& parts, uint8_t* data,
                   uint8_t* state) {
    for (const OptionSlot& s : slots) {
        uint8_t* d = data + s.at;
        // A Text slot is a run of bytes, so there is no single value to read for it.
        const int v = s.form == OptionForm::Text ? 0 : ReadValue(block, parts, s);
        switch (s.form) {
        case OptionForm::Letter: *d = v == 0 ? 'B' : static_cast<uint8_t>(v); break;
        case OptionForm::Flag: *d = v != 0 ? 'y' : 'n'; break;
        case OptionForm::NotFlag: *d = v == 0 ? 'y' : 'n'; break;
        case OptionForm::Bit: *d = (v & s.value) ? 'y' : 'n'; break;
        case OptionForm::Number: Digits(d, v, s.width); break;
        case OptionForm::Signed: {
            // The magnitude goes in first and the sign then into its last digit: -12 in three
            // places is 012 with the 2 overpunched. The sign so takes no column of its own.
            Digits(d, v < 0 ? -v : v, s.width);
            EncodeSignOverpunch(d, static_cast<int>(s.width), 'p', v < 0);
            break;
        }
        case OptionForm::BitNumber: {
            // The flag byte is in part C even when the number is a B word. With the bit off the
            // old number stays in the block but is shown blank. stateField counts from 1, so that
            // 0 can mean there is no field to grey.
            const int flags = block[parts.c + s.value2];
            if (flags & s.value) {
                Digits(d, v, s.width);
            } else {
                std::memset(d, ' ', s.width);
                if (state && s.stateField) state[s.stateField - 1] = 'o';
            }
            break;
        }
        case OptionForm::Pad: {
            const uint8_t dflt = block[parts.c + s.value2] != 0 ? '0' : ' ';
            *d = v == 0 ? dflt : static_cast<uint8_t>(v);
            break;
        }
        case OptionForm::Text: std::memcpy(d, Place(block, parts, s), s.width); break;
        }
    }
}

// Slots are worked in table order and write straight into the block, so a slot can depend on what
// an earlier one has just stored.
void DecodeOptions(std::span<const OptionSlot> slots, uint8_t* block, const ItemParts& parts, const uint8_t* data) {
    for (const OptionSlot& s : slots) {
        const uint8_t* d = data + s.at;
        switch (s.form) {
        // An answer left blank counts like 'B', and both store 0.
        case OptionForm::Letter: WriteValue(block, parts, s, *d == 'B' || *d == ' ' ? 0 : *d); break;
        // The slot's value replaces whatever stood there: a colour id of 7 is shown as 'y' and
        // would come back as 1. RunDisplayDialog therefore saves its ids before decoding.
        case OptionForm::Flag: WriteValue(block, parts, s, *d == 'y' ? s.value : 0); break;
        case OptionForm::NotFlag: WriteValue(block, parts, s, *d == 'y' ? 0 : s.value); break;
        case OptionForm::Bit: {
            // The byte is read again for each slot, because several slots share it. Five of them
            // change layoutFlags in turn, and each must keep the bits the others wrote.
            const int v = ReadValue(block, parts, s);
            WriteValue(block, parts, s, *d == 'y' ? (v | s.value) : (v & ~s.value));
            break;
        }
        case OptionForm::Number:
            if (!NumberUnchanged(d, ReadValue(block, parts, s), s.width)) WriteValue(block, parts, s, ParseText(d, s.width));
            break;
        case OptionForm::Signed: {
            // The sign is taken out of a copy, since the record is const here and ParseText needs
            // plain digits.
            uint8_t digits[5];
            std::memcpy(digits, d, s.width);
            const bool negative = DecodeSignOverpunch(digits, static_cast<int>(s.width), 'p') != 0;
            const int v = ParseText(digits, s.width);
            WriteValue(block, parts, s, negative ? -v : v);
            break;
        }
        case OptionForm::BitNumber:
            // Stored only when its answer is 'y' (the answer's bit is written by its own slot).
            if ((block[parts.c + s.value2] & s.value) && !NumberUnchanged(d, ReadValue(block, parts, s), s.width))
                WriteValue(block, parts, s, ParseText(d, s.width));
            break;
        case OptionForm::Pad: {
            const uint8_t dflt = block[parts.c + s.value2] != 0 ? '0' : ' ';
            // Typing the default stores 0, so the item goes on following its default. With the
            // byte at value2 set, '0' stores 0 and a blank stores 32; with it clear, a blank
            // stores 0 and '0' stores 48.
            WriteValue(block, parts, s, *d == dflt ? 0 : *d);
            break;
        }
        case OptionForm::Text: std::memcpy(Place(block, parts, s), d, s.width); break;
        }
    }
}

// ---- the dialogs' tables -----------------------------------------------------

namespace {

using F = OptionForm;
// Part B follows the first word and the lengths table, and part C follows part B. For a field that
// is 2 + 26 = 28 and 28 + 44 = 72; a static item has 12 and 24, a group 14 and 28, a repeat group
// 12 and 56.
constexpr ItemParts kFieldParts{2 + 26, 2 + 26 + 44};
constexpr ItemParts kStaticParts{2 + 10, 2 + 10 + 12};
constexpr ItemParts kGroupParts{2 + 12, 2 + 12 + 14};
constexpr ItemParts kRepeatParts{2 + 10, 2 + 10 + 44};

// Colour and font are shown as answers here; what they store is settled by
// the dialog (a chosen id, or its default).
constexpr OptionSlot kFieldDisplay[] = {
    {0, 1, F::Flag, 'C', fc::colourId, 1},   {1, 1, F::Flag, 'B', fb::fontId, 1},
    {2, 1, F::Flag, 'C', fc::blankWhenZero, 'y'}, {3, 1, F::Letter, 'C', fc::justify},
    {4, 5, F::Number, 'B', fb::widthTenths}, {9, 5, F::Number, 'B', fb::heightTenths},
};
// These slots fill the same panel as a field's, from the static block's offsets. Record byte 2 has
// no slot, so RunDisplayDialog fills it.
constexpr OptionSlot kStaticDisplay[] = {
    {0, 1, F::Flag, 'C', 0, 1},    {1, 1, F::Flag, 'B', 10, 1}, {3, 1, F::Letter, 'C', 2},
    {4, 5, F::Number, 'B', 6},     {9, 5, F::Number, 'B', 8},
};
// A Flag slot names the byte that 'y' stores, which need not be 'y' itself: the answer at 5 stores
// 'n' and the one at 6 stores 2.
constexpr OptionSlot kFieldInput[] = {
    {0, 1, F::Letter, 'C', fc::caseOption},
    {1, 1, F::Letter, 'C', fc::editMode},
    {2, 1, F::Letter, 'C', fc::subKind},
    {3, 1, F::Pad, 'C', fc::padCharacter, 0, fc::dataClass},
    {4, 1, F::Flag, 'C', fc::clearOnFirstKey, 'y'},
    {5, 1, F::Flag, 'C', fc::noEmbeddedBlanks, 'n'},
    {6, 1, F::Flag, 'C', fc::activeColour, 2},
    {7, 1, F::Bit, 'C', fc::displayFlags, 1},
    {8, 1, F::Letter, 'C', fc::zeroFill},
};
// The data layout: each number only where its bit of the flag byte is set;
// the answers come first so that a decode reads the flags just rebuilt.
constexpr OptionSlot kFieldData[] = {
    {0, 1, F::Bit, 'C', fc::layoutFlags, kLayoutOwnDataOffset},
    {6, 1, F::Bit, 'C', fc::layoutFlags, kLayoutDataLength},
    {10, 1, F::Bit, 'C', fc::layoutFlags, kLayoutOwnAreaIndex},
    {14, 1, F::Bit, 'C', fc::layoutFlags, kLayoutStoredDecimals},
    {17, 1, F::Bit, 'C', fc::layoutFlags, kLayoutOnItsOwn},
    {1, 5, F::BitNumber, 'B', fb::dataOffset, kLayoutOwnDataOffset, fc::layoutFlags, 2},
    {7, 3, F::BitNumber, 'B', fb::dataLength, kLayoutDataLength, fc::layoutFlags, 4},
    {11, 3, F::BitNumber, 'B', fb::areaIndex, kLayoutOwnAreaIndex, fc::layoutFlags, 6},
    {15, 2, F::BitNumber, 'C', fc::storedDecimals, kLayoutStoredDecimals, fc::layoutFlags, 8},
};
// The table covers the first 11 characters only. RunSupportOptions moves the two texts of 80
// characters that follow at 11 and 91.
constexpr OptionSlot kFieldSupport[] = {
    {0, 3, F::Number, 'B', fb::buttonKey},
    {3, 8, F::Text, 'C', fc::helpName},
};
// Record byte 32, the colour answer, has no slot, because the byte its colour belongs in depends
// on the action letter at offset 33.
constexpr OptionSlot kGroupOptions[] = {
    {0, 30, F::Text, 'C', 0},
    {30, 1, F::Letter, 'C', 33},
    {31, 1, F::Letter, 'C', 46},
    {33, 1, F::NotFlag, 'C', 30, 'n'},
};
constexpr OptionSlot kRepeatGroupOptions[] = {
    {0, 3, F::Number, 'B', 10},  {3, 3, F::Signed, 'B', 14}, {6, 3, F::Number, 'B', 22},
    {9, 3, F::Signed, 'B', 26},  {12, 1, F::Letter, 'C', 1}, {13, 1, F::Letter, 'C', 0},
};

}  // namespace

// The names are compared as strings, since equal literals need not share an address. An unknown
// name gives an empty span, with which encoding and decoding do nothing.
std::span<const OptionSlot> OptionTable(const char* dialog) {
    const std::string d = dialog;
    if (d == "$flddisp") return kFieldDisplay;
    if (d == "$flddisp static") return kStaticDisplay;
    if (d == "$fldinpt") return kFieldInput;
    if (d == "$flddata") return kFieldData;
    if (d == "$fldsupp") return kFieldSupport;
    if (d == "$fldgrps") return kGroupOptions;
    if (d == "$repgrps") return kRepeatGroupOptions;
    return {};
}

// A name not listed gets the field's parts. A dialog for another kind of item needs a line here as
// well as in OptionTable, or its slots would address the wrong bytes.
ItemParts OptionParts(const char* dialog) {
    const std::string d = dialog;
    if (d == "$flddisp static") return kStaticParts;
    if (d == "$fldgrps") return kGroupParts;
    if (d == "$repgrps") return kRepeatParts;
    return kFieldParts;
}

// ---- running the dialogs -----------------------------------------------------

namespace {

// The support record needs more than 100 bytes, because its second text starts at 91 and runs to
// 170.
constexpr size_t kSmallData = 100, kSupportData = 200, kStates = 100;

// F2 and F3 of the dialogs: the colour list or the font list from the
// current (or already chosen) one; a choice there answers 'y' for it.
struct Chosen {
    // Font ids can be negative, so no font value is free to mean that nothing was chosen, and a
    // flag says it instead. Colours are bytes, which leaves -1 free.
    int colour = -1, font = 0;
    bool fontChosen = false;
    // The list opens on a colour already chosen in this dialog, or else on the item's own. Leaving
    // it with a key other than 13 changes neither the choice nor the answer.
    bool PickColour(uint8_t current, uint8_t* answer) {
        uint8_t c = colour >= 0 ? static_cast<uint8_t>(colour) : current;
        if (ColourListDialog(c) != 13) return false;
        colour = c;
        *answer = 'y';
        return true;
    }
    bool PickFont(int16_t current, uint8_t* answer) {
        int16_t f = fontChosen ? static_cast<int16_t>(font) : current;
        if (FontListDialog(f) != 13) return false;
        font = f;
        fontChosen = true;
        *answer = 'y';
        return true;
    }
};

int16_t RunDisplayDialog(uint8_t* block, bool isStatic) {
    const char* table = isStatic ? "$flddisp static" : "$flddisp";
    const ItemParts parts = OptionParts(table);
    const size_t colourAt = isStatic ? parts.c + 0 : parts.c + fc::colourId;
    const size_t fontAt = isStatic ? parts.b + 10 : parts.b + fb::fontId;
    EditorDialog dialog("$flddisp", kSmallData, 0);
    EncodeOptions(OptionTable(table), block, parts, dialog.Data(), nullptr);
    // The static table has no slot for this answer, so it is given a fixed 'n', and decoding
    // ignores it.
    if (isStatic) dialog.Data()[2] = 'n';
    Chosen chosen;
    int16_t key;
    // A list can be opened any number of times before the dialog is ended. Choices collect in
    // chosen and the block stays untouched, so leaving with another key than 13 needs no undoing.
    for (;;) {
        key = dialog.Show();
        if (key == 316) chosen.PickColour(block[colourAt], dialog.Data());
        else if (key == 317) chosen.PickFont(LoadI16(&block[fontAt]), dialog.Data() + 1);
        else break;
    }
    dialog.Close();
    if (key != 13) return key;
    // Both ids must be read before DecodeOptions, whose Flag slots overwrite them with 1 or 0. For
    // font -3 answered 'y', decoding writes 1 and the store below puts -3 back; answered 'n', the
    // result is 0 whatever was chosen.
    const uint8_t colour = chosen.colour >= 0 ? static_cast<uint8_t>(chosen.colour) : block[colourAt];
    const int16_t font = chosen.fontChosen ? static_cast<int16_t>(chosen.font) : LoadI16(&block[fontAt]);
    DecodeOptions(OptionTable(table), block, parts, dialog.Data());
    // 'y' keeps the chosen or current id; without one the defaults 1 and -1.
    block[colourAt] = dialog.Data()[0] == 'y' ? (colour == 0 ? uint8_t{1} : colour) : uint8_t{0};
    StoreI16(&block[fontAt], static_cast<int16_t>(dialog.Data()[1] == 'y' ? (font == 0 ? -1 : font) : 0));
    return key;
}

// "$flddata": an answer changed greys or ungreys its number, blank or
// zeros. A control reports the change with -2; the typed answers of our
// panel with -4, left changed. The cursor goes on to the number switched
// on, or past the one switched off (field ids are the tab positions).
bool ToggleDataNumber(EditorDialog& dialog, std::span<const OptionSlot> table) {
    if (dialog.Key() != -2 && dialog.Key() != -4) return false;
    const int16_t tab = dialog.LastTab();
    if (tab != 1 && tab != 3 && tab != 5 && tab != 7) return false;
    // The table holds five answers and then the four numbers in the same order. Tab 3 gives
    // table[6], the number at 7 with its answer at 6; switched on, state byte 3 is cleared and the
    // cursor goes to field 4, switched off it goes to 5. Reordering kFieldData would break this.
    const OptionSlot& number = table[5 + static_cast<size_t>(tab - 1) / 2];
    const bool on = dialog.Data()[number.at - 1] == 'y';
    std::memset(dialog.Data() + number.at, on ? '0' : ' ', number.width);
    if (dialog.State()) dialog.State()[number.stateField - 1] = on ? 0 : 'o';
    dialog.StartAt(static_cast<int16_t>(on ? tab + 1 : tab + 2));
    return true;
}

// A dialog that is its table; the keys in accept write it back.
int16_t RunTableDialog(const char* panel, uint8_t* block, size_t data, size_t states,
                       std::initializer_list<int16_t> accept = {13}) {
    const std::span<const OptionSlot> table = OptionTable(panel);
    const ItemParts parts = OptionParts(panel);
    EditorDialog dialog(panel, data, states);
    EncodeOptions(table, block, parts, dialog.Data(), dialog.State());
    const bool isData = std::strcmp(panel, "$flddata") == 0, isInput = std::strcmp(panel, "$fldinpt") == 0;
    Chosen chosen;
    int16_t key;
    for (;;) {
        key = dialog.Show();
        // The toggle has changed the record, the state area and the start field, so the dialog is
        // shown again to display them.
        if (isData && ToggleDataNumber(dialog, table)) continue;
        if (key == 316 && isInput) {
            chosen.PickColour(block[parts.c + fc::activeColour], dialog.Data() + 6);
            continue;
        }
        break;
    }
    dialog.Close();
    // A key outside accept leaves the block as it was. The record belongs to the dialog object, so
    // it can still be read after the window is closed.
    if (std::find(accept.begin(), accept.end(), key) != accept.end()) {
        DecodeOptions(table, block, parts, dialog.Data());
        // The input colour answered 'y' takes the chosen one over the table's default.
        if (isInput && chosen.colour > 0 && dialog.Data()[6] == 'y')
            block[parts.c + fc::activeColour] = static_cast<uint8_t>(chosen.colour);
    }
    return key;
}

}  // namespace

int16_t RunDisplayOptions() {
    EditorState& e = Editor();
    return e.currentItem == kItemStatic ? RunDisplayDialog(e.staticBlock.data(), true)
                                        : RunDisplayDialog(e.fieldBlock.data(), false);
}

int16_t RunInputOptions() {
    EditorState& e = Editor();
    const uint8_t colour = e.fieldBlock[kFieldParts.c + fc::activeColour];
    const int16_t key = RunTableDialog("$fldinpt", e.fieldBlock.data(), kSmallData, 0);
    // 'y' keeps an input colour already chosen; the table's 2 is for a new one.
    if (key == 13 && colour != 0 && e.fieldBlock[kFieldParts.c + fc::activeColour] != 0)
        e.fieldBlock[kFieldParts.c + fc::activeColour] = colour;
    return key;
}

// The state area is what lets this dialog grey the numbers whose answer is not 'y'.
int16_t RunDataOptions() { return RunTableDialog("$flddata", Editor().fieldBlock.data(), kSmallData, kStates); }

int16_t RunSupportOptions() {
    EditorState& e = Editor();
    uint8_t* block = e.fieldBlock.data();
    EditorDialog dialog("$fldsupp", kSupportData, kStates);
    const std::span<const OptionSlot> table = OptionTable("$fldsupp");
    EncodeOptions(table, block, kFieldParts, dialog.Data(), dialog.State());
    // The help key and the hint are pieces of the field and not bytes of part C, so they are
    // copied by hand beside the table.
    const FieldView f(FieldBlockView(block).Parts());
    const ByteView help = f.Piece(kHelpKeyPiece), hint = f.Piece(kHintPiece);
    // The limit of 80 keeps this text within 11 to 90 and the next within 91 to 170, so neither
    // runs into its neighbour.
    if (!help.empty()) std::memcpy(dialog.Data() + 11, help.data(), std::min<size_t>(help.size(), 80));
    if (!hint.empty()) std::memcpy(dialog.Data() + 91, hint.data(), std::min<size_t>(hint.size(), 80));
    int16_t key;
    for (;;) {
        key = dialog.Show();
        if (key == 316 && dialog.LastField() == 1) {
            CaptureKeyInto(1, dialog.Data(), 0);
            dialog.StartAt(1);
            continue;
        }
        break;
    }
    dialog.Close();
    if (key != 13) return key;
    DecodeOptions(table, block, kFieldParts, dialog.Data());
    // The trimmed length leaves out the blank fill, so a piece is stored only as long as its text.
    SetFieldPiece(kHintPiece, dialog.Data() + 91, TrimmedLength(reinterpret_cast<const char*>(dialog.Data() + 91), 80));
    SetFieldPiece(kHelpKeyPiece, dialog.Data() + 11, TrimmedLength(reinterpret_cast<const char*>(dialog.Data() + 11), 80));
    return key;
}

int16_t RunGroupOptions(std::vector<uint8_t>& group) {
    uint8_t* block = group.data();
    const ItemParts parts = kGroupParts;
    EditorDialog dialog("$fldgrps", kSmallData, kStates);
    const std::span<const OptionSlot> table = OptionTable("$fldgrps");
    EncodeOptions(table, block, parts, dialog.Data(), dialog.State());
    const uint8_t oldAction = block[parts.c + 33];
    // The colour stands in byte 31 for the actions c, t and h, and in byte 44 for the others. The
    // old action decides which one is shown, the new one where the answer is stored.
    auto colourByte = [&](uint8_t action) { return (action == 'c' || action == 't' || action == 'h') ? 31 : 44; };
    dialog.Data()[32] = block[parts.c + colourByte(oldAction)] != 0 ? 'y' : 'n';
    Chosen chosen;
    int16_t key;
    for (;;) {
        key = dialog.Show();
        if (key != 316) break;
        chosen.PickColour(block[parts.c + colourByte(oldAction)], dialog.Data() + 32);
    }
    dialog.Close();
    if (key != 13 && key != 317) return key;
    // The colour is taken before decoding changes the action and before both bytes are cleared.
    // Going from 'c' with colour 5 to 'n', still answered 'y', leaves byte 31 at 0 and byte 44 at
    // 5.
    const uint8_t colour = chosen.colour >= 0 ? static_cast<uint8_t>(chosen.colour) : block[parts.c + colourByte(oldAction)];
    DecodeOptions(table, block, parts, dialog.Data());
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    // A name that starts with a blank is stored as 30 zeros, in place of the blanks the Text slot
    // has just copied.
    if (dialog.Data()[0] <= ' ') std::memset(&block[parts.c], 0, 30);
    const uint8_t action = block[parts.c + 33];
    block[parts.c + 31] = block[parts.c + 44] = 0;
    if (dialog.Data()[32] == 'y') block[parts.c + colourByte(action)] = colour != 0 ? colour : 2;
    // A change to or from 'n' empties the group: its count becomes 0 and everything from byte 76
    // on is cleared. A change between other actions keeps the members.
    if ((oldAction == 'n') != (action == 'n')) {
        Run(DELETE_GROUP, group);
        StoreI16(&block[parts.b + 10], 0);
        std::fill(group.begin() + static_cast<long>(2 + 12 + 14 + 48), group.end(), 0);
    }
    // Two words of the lengths table follow the member count at two bytes a member, so 3 members
    // make both 6. They must agree with the count before SET_GROUP gets the block; a negative
    // count is taken as 0.
    const int16_t members = std::max<int16_t>(LoadI16(&block[parts.b + 10]), 0);
    StoreI16(&block[2 + 6], static_cast<int16_t>(2 * members));
    StoreI16(&block[2 + 8], static_cast<int16_t>(2 * members));
    Run(SET_GROUP, group);
    return key;
}

int16_t RunRepeatGroupOptions(std::vector<uint8_t>& repeat) {
    const int16_t key = RunTableDialog("$repgrps", repeat.data(), kSmallData, kStates, {13, 316});
    if (key != 13 && key != 316) return key;
    RunNamed(SELECT_WINDOW, Editor().editWindow.data());
    // The group is deleted first and then set again from the changed block. The key is returned so
    // that the caller can tell 316 from 13.
    Run(DELETE_REPEAT_GROUP, repeat);
    Run(SET_REPEAT_GROUP, repeat);
    return key;
}

int RunFieldOptions(int16_t menuId) {
    EditorState& e = Editor();
    const int16_t item = e.currentItem;
    if (item == 0 || item == kItemNone || item < kItemStatic) {
        ShowEditorMessage("Cursor must be positioned on a field", "Field options", 'e', 'o', 0);
        return 0;
    }
    // The input, data and support dialogs work on the field block, which does not hold a static
    // item; only the display dialog has a table for one.
    if (item == kItemStatic && menuId != 61) {
        ShowEditorMessage("Cursor must be positioned on a non-static field", "Field options", 'e', 'o', 0);
        return 0;
    }
    int16_t key = 27;
    switch (menuId) {
    case 61: key = RunDisplayOptions(); break;
    case 62: key = RunInputOptions(); break;
    case 63: key = RunDataOptions(); break;
    case 64: key = RunValuesDialog(); break;
    case 65: key = RunSupportOptions(); break;
    default: return 0;
    }
    // Any other key leaves here, before the modified mark is set and before the item is set again.
    if (key != 13) return 0;
    MarkModified();
    // The dialog ran in a window of its own, so the edit window is selected again before the item
    // is set in it.
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    if (item == kItemStatic) Run(SET_STATIC_ITEM, e.staticBlock);
    else Run(SET_FIELD, e.fieldBlock);
    ShowEditorWindow();
    RefreshItemDescription();
    return 1;
}

}  // namespace kiv::editor
