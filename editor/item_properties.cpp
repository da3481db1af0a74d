// The current item's properties as the main window shows them: its name,
// text, format and one property choice in the item description, the
// description written back into the field, static item, group or repeat
// group, the choice tables between choice texts and the records' letters,
// tab order by pointing and the values dialog.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "editor/editor_ops.h"
#include "editor/field_options.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/picture.h"
#include "runtime/repeat_group.h"
#include "runtime/text_routines.h"

namespace kiv::editor {
namespace {

// The item blocks: where each part starts.
constexpr size_t kFieldB = 2 + 26, kFieldC = kFieldB + 44, kFieldD = kFieldC + 74, kFieldDMax = 11000;
// In these blocks the word at 2 + 6 is the size of part D. The word at 2 + 8 is the text length of
// a static item, and the byte length of the member id list for groups and repeat groups. The last
// constants are the room that part D has.
constexpr size_t kStaticB = 2 + 10, kStaticC = kStaticB + 12, kStaticD = kStaticC + 4, kStaticDMax = 500;
constexpr size_t kGroupB = 2 + 12, kGroupC = kGroupB + 14, kGroupD = kGroupC + 48, kGroupDMax = 100;
constexpr size_t kRepeatB = 2 + 10, kRepeatC = kRepeatB + 44, kRepeatD = kRepeatC + 4, kRepeatDMax = 500;
// Repeat-group part B words the editor reads (byte offsets).
constexpr size_t kRepeatRows = 10, kRepeatColumns = 22, kRepeatKind = 30, kRepeatBufferSlot = 38,
                 kRepeatMembers = 42;
// The item description.
constexpr size_t kName = 0, kNameWidth = 30, kText = 30, kTextWidth = 500, kFormat = 530, kFormatWidth = 30,
                 kChoice = 560, kChoiceWidth = 20, kDescribed = 580;
constexpr int16_t kChoiceField = 30;
constexpr size_t kListLimit = 10000;

// What the description held when it was last filled: an unchanged one is not
// written back, so that leaving it never changes the item or marks the panel.
std::array<uint8_t, kDescribed> described{};

uint8_t* Desc() { return Editor().description.data(); }

// Fills the whole width, so a shorter text leaves no rest of the previous one; a longer text is
// cut. For n = 0 the area becomes blank.
void Put(size_t at, size_t width, const void* text, size_t n) {
    uint8_t* d = Desc() + at;
    std::memset(d, ' ', width);
    std::memcpy(d, text, std::min(n, width));
}
void Put(size_t at, size_t width, const std::string& s) { Put(at, width, s.data(), s.size()); }

size_t Trimmed(const uint8_t* text, size_t n) {
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
    return n;
}
// Compares the beginning only. "Unnamed" thus stands for every text of UnnamedFieldName, and a
// name typed as "Unnamed2" counts as no name too.
bool Begins(size_t at, const char* word) { return std::memcmp(Desc() + at, word, std::strlen(word)) == 0; }
bool AllBlank(const uint8_t* text, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (text[i] != ' ' && text[i] != 0) return false;
    return true;
}

// At least three digits, more when the number needs them: a width or length
// over 999 is never cut to its last three digits.
std::string Digits(int v) {
    // Negative numbers become 0: -4 gives "000", 7 gives "007" and 1200 stays "1200".
    std::string s = std::to_string(std::max(v, 0));
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}

// ---- the field block -------------------------------------------------------

std::vector<uint8_t>& FB() { return Editor().fieldBlock; }
// This is a reference into the block's storage, so it must not be held across a call that resizes
// the block.
uint8_t& Letter(size_t at) { return FB()[kFieldC + at]; }
int16_t Number(size_t at) { return LoadI16(&FB()[kFieldB + at]); }
void SetNumber(size_t at, int16_t v) { StoreI16(&FB()[kFieldB + at], v); }
size_t PieceLength(int n) { return ClampSize(LoadI16(&FB()[2 + 2 * static_cast<size_t>(3 + n)])); }
// Pieces lie one behind the other without stored positions, so each start is the sum of the
// lengths before it. With pieces 1 and 2 of 4 and 6 bytes, piece 3 starts at 146 + 10 = 156.
// Changing an earlier piece moves it, so positions must be worked out again.
size_t PieceAt(int n) {
    size_t at = kFieldD;
    for (int i = 1; i < n; ++i) at += PieceLength(i);
    return at;
}
size_t PartDSize() { return ClampSize(LoadI16(&FB()[2 + 6])); }
uint8_t Kind() { return Letter(fc::controlKind); }
bool IsKind(std::initializer_list<uint8_t> kinds) { return std::find(kinds.begin(), kinds.end(), Kind()) != kinds.end(); }

// The format is not copied: the result points into the field block and follows neither a resize of
// the block nor a move of the format piece.
PictureField BlockPicture() {
    PictureField p = MakePictureField(FieldView(FieldBlockView(FB().data()).Parts()));
    p.format = &FB()[PieceAt(kFormatPiece)];
    p.formatLength = static_cast<int>(PieceLength(kFormatPiece));
    return p;
}

// Sets piece n to the text, moving the pieces after it; false (nothing
// changed) when part D would pass its size.
bool SetPiece(int n, const uint8_t* text, size_t length) {
    // Position and old length are taken from the table before it changes. The resize moves the
    // following pieces, then the text is copied, and the length word comes last so that PieceAt
    // fits the new layout. A null text is allowed with length 0, which removes the piece.
    const size_t at = PieceAt(n), old = PieceLength(n);
    if (ResizeFieldPiece(static_cast<int>(length), at, static_cast<int>(old)) != 0) return false;
    if (length) std::memmove(&FB()[at], text, length);
    StoreI16(&FB()[2 + 2 * static_cast<size_t>(3 + n)], static_cast<int16_t>(length));
    return true;
}

int RunFieldBlock(int16_t code) { return Run(code, FB()); }

// ---- the choice tables -----------------------------------------------------

using ChoiceRow = ChoiceRowText;
using Rows = std::span<const ChoiceRowText>;

// In these tables the first row is the default: it is shown for a code that no row has, and its
// code is taken for a text that no row matches. A row text over 20 characters would not be
// recognised when read back.
constexpr ChoiceRow kClass[] = {{"Alphanumeric", 0}, {"Numeric", 'n'}, {"Date", 'd'}};
// The trailing blanks of "Bitmap  " matter. Rows are matched by their own length and the first
// match wins, so a bare "Bitmap" would also catch "Bitmap-exact" and the rows after it.
constexpr ChoiceRow kImageSubtype[] = {{"Bitmap  ", 0},           {"Bitmap-exact", 1},     {"Bitmap-pushbutton", 2},
                                       {"Bitmap-radiobutton", 3}, {"Bitmap-checkbox", 4}, {"X Control  ", 5},
                                       {"Video-play", 'v'},       {"Video-hold", 'w'},     {"Audio-play", 'a'},
                                       {"Audio-hold", 'b'}};
constexpr ChoiceRow kPushButton[] = {{"Regular pushbutton", 0}, {"Default pushbutton", 1}};
constexpr ChoiceRow kInputState[] = {
    {"Unprotected", 0}, {"Protected", 'p'}, {"Display only", 'y'}, {"Greyed out", 'g'}, {"Secure", 's'}};
constexpr ChoiceRow kProgramControl[] = {{"No program control", 0}, {"Return on exit", 'a'}, {"Return if modified", 'm'},
                                         {"Return if selected", 's'}, {"Exit or select", 'o'}};
constexpr ChoiceRow kRequired[] = {{"Not required", 0}, {"Required", 'y'}};
constexpr ChoiceRow kFormatKind[] = {{"Standard format", 0}, {"Special format", 'y'}};
constexpr ChoiceRow kImageSizing[] = {{"Size field to image", 0}, {"Size image to field", 'f'}};
constexpr ChoiceRow kImageClipping[] = {
    {"Clip image to field", 0}, {"Size field to image", 'i'}, {"Size image to field", 'f'}};
constexpr ChoiceRow kReformatting[] = {{"No reformatting", 0}, {"Mark end-of-lines", 'e'}};
constexpr ChoiceRow kListFormatting[] = {
    {"No reformatting", 0}, {"Use tabstops", 't'}, {"Horizontal scroll", 'h'}, {"Horizontal/no tabs", 'n'}};
// The order counts: fields and repeat groups are offered the first four rows, groups the whole
// table. An unrecognised text gives 'l', the first row's code, and not 0.
constexpr ChoiceRow kBorder[] = {{"Default border", 'l'},    {"No border", 0},          {"3d border", '3'},
                                 {"Thin 3d border", 't'},     {"System 3d border", 'P'}, {"Line border", 'a'},
                                 {"Thick border", 'A'},       {"Raised border", 'b'},    {"Raised and thick", 'B'},
                                 {"Lowered border", 'c'},     {"Lowered and thick", 'C'}, {"Engraved border", 'd'},
                                 {"Engraved and thick", 'D'}, {"Rimmed border", 'e'},    {"Rimmed and thick", 'E'}};
constexpr ChoiceRow kButtonBorder[] = {{"No border", 0},        {"Rounded border", 'r'}, {"Square border", 's'},
                                       {"Rounded within", 'p'}, {"Square within", 'q'}};
constexpr ChoiceRow kAutoskip[] = {
    {"Panel autoskip", 0}, {"Autoskip on", 'y'}, {"Autoskip off", 'n'}, {"Multi-line display", 'm'}};
constexpr ChoiceRow kEditKind[] = {{"Single-line", 0}, {"Multi-line", 'm'}, {"Multi-scroll", 's'}, {"Spin-button", 'b'}};
constexpr ChoiceRow kListBoxKind[] = {
    {"Sorted listbox", 0}, {"Unsorted listbox", 'o'}, {"Sorted/multi-sel", 'm'}, {"Unsorted/multi-sel", 'n'}};
constexpr ChoiceRow kComboBoxKind[] = {{"Unsorted combobox", 0}, {"Sorted combobox", 'o'}};
constexpr ChoiceRow kPushButtonReturn[] = {{"Return normally", 0}, {"Return immediately", 'i'}};
constexpr ChoiceRow kWindowing[] = {{"Not windowed", 0}, {"Windowed", 'w'}};
constexpr ChoiceRow kTabTrapping[] = {{"Normal tab/enter", 0}, {"Trap tab/enter", 't'}};
constexpr ChoiceRow kNone[] = {{"No characteristics", 0}};
// Codes 0, 'a' and 'm' are kinds of text and are stored in the kind byte. The others are lines:
// the kind byte becomes 'l' and the line character is stored as the item's text. '3' is handled
// apart in ApplyStaticChoice and is not stored as a code.
constexpr ChoiceRow kStaticKind[] = {{"Text", 0},        {"Aligned text", 'a'}, {"Multi-line text", 'm'},
                                     {"Horizontal line", 196}, {"Vertical line", 179}, {"Normal/3d line", '3'},
                                     {"Top left", 218},    {"Top right", 191},    {"Bottom left", 192},
                                     {"Bottom right", 217}, {"Top-T", 194},       {"Left-T", 195},
                                     {"Right-T", 180},     {"Bottom-T", 193},     {"Cross", 197}};
constexpr ChoiceRow kGroupAction[] = {{"Auto-select", 'a'},      {"Multi-select", 'm'},     {"Single-select", 's'},
                                      {"Color-if-current", 'c'}, {"Color-contiguous", 't'}, {"Color-hold", 'h'},
                                      {"No action", 0},          {"No member", 'n'}};
constexpr ChoiceRow kGroupTabbing[] = {{"Tab within", 0}, {"Do not tab within", 'n'}};
constexpr ChoiceRow kRepeatTabbing[] = {
    {"Tab one row", 0}, {"Tab visible rows", 'v'}, {"Tab all rows", 'a'}, {"Word wrap", 'w'}};
constexpr ChoiceRow kRepeatKindRows[] = {{"Regular repeat", 0}, {"Horizontal scroll", 1}, {"Column repeat", 2}};

// The table and the letter of the item that a page edits; letter null: the
// page has no characteristics for the item.
struct Choice {
    Rows rows{kNone};
    uint8_t* letter = nullptr;
};

// The same byte has different meanings by control kind; the data class byte, for instance, holds
// the image subtype of an icon. A page without a table for the kind falls through to an empty
// Choice, whose null letter tells the writers to change nothing.
Choice FieldChoice(int16_t page) {
    const uint8_t kind = Kind(), sub = Letter(fc::dataClass), edit = Letter(fc::subKind);
    auto at = [](size_t byte) { return &Letter(byte); };
    switch (page) {
    case 515:
        if (kind == 'i') return {kImageSubtype, at(fc::dataClass)};
        if (kind == 'p') return {kPushButton, at(fc::dataClass)};
        return {kClass, at(fc::dataClass)};
    case 516: return {kInputState, at(fc::inputState)};
    case 517: return {kProgramControl, at(fc::programControl)};
    case 518:
        if (kind == 0 || kind == 'e') return {kRequired, at(fc::required)};
        break;
    case 519:
        // The multi-line edit kinds must be tested before the general edit case below, which would
        // otherwise offer them the standard or special format.
        if (kind == 'e' && (edit == 'm' || edit == 's')) return {kReformatting, at(fc::specialFormat)};
        if (kind == 0 || kind == 'e') return {kFormatKind, at(fc::specialFormat)};
        if (kind == 'i' && sub >= 'v' && sub <= 'x') return {kImageSizing, at(fc::specialFormat)};
        if (kind == 'i' && sub <= 1) return {kImageClipping, at(fc::specialFormat)};
        if (kind == 'l') return {kListFormatting, at(fc::specialFormat)};
        break;
    case 522:
        if (kind == 'i' && sub >= 2 && sub <= 4) return {kButtonBorder, at(fc::borderStyle)};
        if (kind != 'i') return {Rows(kBorder).first(4), at(fc::borderStyle)};
        break;
    case 523:
        if (kind == 0) return {kAutoskip, at(fc::subKind)};
        if (kind == 'e') return {kEditKind, at(fc::subKind)};
        if (kind == 'l') return {kListBoxKind, at(fc::subKind)};
        if (kind == 'o') return {kComboBoxKind, at(fc::subKind)};
        if (kind == 'p') return {kPushButtonReturn, at(fc::subKind)};
        // Subtype 5 has to come before the range test, which includes it and would show the
        // windowing rows instead of tab trapping.
        if (kind == 'i' && sub == 5) return {kTabTrapping, at(fc::subKind)};
        if (kind == 'i' && sub <= 10) return {kWindowing, at(fc::subKind)};
        break;
    default: break;
    }
    return {};
}

// The repeat kind is kept in a word, not a letter: it is read into this byte.
uint8_t repeatKindLetter = 0;

Choice ItemChoice(int16_t page) {
    EditorState& e = Editor();
    switch (e.currentItem) {
    case kItemStatic: {
        if (page != 515) return {};
        uint8_t& kind = e.staticBlock[kStaticC + 1];
        // For a line the code to compare is the drawn character in part D, since the kind byte
        // only says 'l'.
        return {kStaticKind, kind == 'l' ? &e.staticBlock[kStaticD] : &kind};
    }
    case kItemGroup:
        if (page == 515) return {kGroupAction, &e.groupBlock[kGroupC + 33]};
        if (page == 522) return {kBorder, &e.groupBlock[kGroupC + 46]};
        if (page == 523) return {kGroupTabbing, &e.groupBlock[kGroupC + 30]};
        return {};
    case kItemRepeatGroup:
        if (page == 515) {
            const int16_t w = LoadI16(&e.repeatGroupBlock[kRepeatB + kRepeatKind]);
            // This is a copy: -2 becomes 2, another word that is not 0 becomes 1. Writing through
            // the pointer does not change the block, so ApplyRepeatGroupChoice recognises it by
            // address and stores the word itself.
            repeatKindLetter = w == -2 ? 2 : w != 0 ? 1 : 0;
            return {kRepeatKindRows, &repeatKindLetter};
        }
        if (page == 522) return {Rows(kBorder).first(4), &e.repeatGroupBlock[kRepeatC + 0]};
        if (page == 523) return {kRepeatTabbing, &e.repeatGroupBlock[kRepeatC + 1]};
        return {};
    default:
        // Only positive items are field ids. The size test keeps FieldChoice from reading a field
        // block that has not been set up.
        if (e.currentItem > 0 && e.fieldBlock.size() > kFieldD) return FieldChoice(page);
        return {};
    }
}

// The description's choice field back into a code.
uint8_t ChosenCode(Rows rows) { return ChoiceCodeOfText(rows, Desc() + kChoice); }

// ---- text forms ------------------------------------------------------------

std::string ListItemsText() {
    const uint8_t* v = &FB()[PieceAt(kInitialValuePiece)];
    const size_t n = PieceLength(kInitialValuePiece);
    for (const char* word : {"FILELIST", "DIRLIST"})
        if (n >= std::strlen(word) && std::memcmp(v, word, std::strlen(word)) == 0) return word;
    // A width of 0 means slots of 10, which also keeps the loop moving. With a width of 5 the
    // stored "One  Two  Three" becomes "One,Two,Three". StoreListItems uses the same default, so
    // both cut the value alike.
    size_t slot = ClampSize(Number(fb::itemWidth));
    if (slot == 0) slot = 10;
    std::string out;
    for (size_t at = 0; at < n && out.size() < kTextWidth; at += slot) {
        if (!out.empty()) out += ',';
        out.append(reinterpret_cast<const char*>(v + at), Trimmed(v + at, std::min(slot, n - at)));
    }
    return out;
}

// The parts joined by ','; the third part only when there is one, since it is
// stored with its commas as typed: a comma after it would grow it each time
// the text is written back.
std::string ImagePartsText() {
    const uint8_t* v = &FB()[PieceAt(kInitialValuePiece)];
    const size_t n = PieceLength(kInitialValuePiece);
    auto part = [&](size_t from, size_t width) {
        if (from >= n) return std::string();
        return std::string(reinterpret_cast<const char*>(v + from), Trimmed(v + from, std::min(width, n - from)));
    };
    // The parts are at bytes 0 to 7, 8 to 19 and from 20 on, each without its padding. "ABC" in
    // the first slot and "DEF" in the second give "ABC,DEF".
    std::string out = part(0, 8) + ',' + part(8, 12);
    const std::string rest = part(20, kTextWidth);
    if (!rest.empty()) out += ',' + rest;
    return out;
}

// The repeat group's member texts, member by member, one per occurrence.
struct RepeatTexts {
    size_t members = 0, tableAt = 0;  // member count; where the counts start in the block
    bool fileMark = false, any = false;
};
RepeatTexts ReadRepeatTexts() {
    // Part D starts with the member ids, then come a count for each member, a width for each
    // member and the texts. With three members the ids take bytes 0 to 5, the counts 6 to 11, the
    // widths 12 to 17, and the texts start at 18.
    std::vector<uint8_t>& r = Editor().repeatGroupBlock;
    RepeatTexts t;
    const size_t dSize = std::min<size_t>(ClampSize(LoadI16(&r[2 + 6])), kRepeatDMax);
    t.members = std::min<size_t>(ClampSize(LoadI16(&r[2 + 8])) / 2, ClampSize(LoadI16(&r[kRepeatB + kRepeatMembers])));
    t.tableAt = kRepeatD + 2 * t.members;
    // A group filled from a file has the marker where the first count would stand, then the name's
    // length and the name. The size test keeps the read within part D.
    if (2 * t.members + 2 <= dSize) t.fileMark = LoadI16(&r[t.tableAt]) == kFileRowsMarker;
    for (size_t i = 2 * t.members; i < dSize; ++i)
        if (r[kRepeatD + i] != 0) t.any = true;
    return t;
}

std::string RepeatGroupText() {
    std::vector<uint8_t>& r = Editor().repeatGroupBlock;
    const RepeatTexts t = ReadRepeatTexts();
    const size_t dEnd = kRepeatD + std::min<size_t>(ClampSize(LoadI16(&r[2 + 6])), kRepeatDMax);
    if (t.fileMark) {
        const size_t n = std::min<size_t>(ClampSize(LoadI16(&r[t.tableAt + 2])), dEnd - std::min(dEnd, t.tableAt + 4));
        return "FILE=" + std::string(reinterpret_cast<const char*>(&r[t.tableAt + 4]), n);
    }
    if (!t.any || t.tableAt + 4 * t.members > dEnd) return "";
    // A comma follows each occurrence, even one without a stored text, so that the place in the
    // line tells member and row. Two members over two rows, holding "A" and "B", and "C", give
    // "A,B,C,,".
    const size_t occurrences = ClampSize(LoadI16(&r[kRepeatB + kRepeatRows])) *
                               std::max<size_t>(1, ClampSize(LoadI16(&r[kRepeatB + kRepeatColumns])));
    std::string out;
    size_t at = t.tableAt + 4 * t.members;
    for (size_t m = 0; m < t.members; ++m) {
        const size_t count = ClampSize(LoadI16(&r[t.tableAt + 2 * m]));
        const size_t width = ClampSize(LoadI16(&r[t.tableAt + 2 * (t.members + m)]));
        for (size_t k = 0; k < occurrences && out.size() < kTextWidth; ++k) {
            if (k < count && at + width <= dEnd) out.append(reinterpret_cast<const char*>(&r[at]), Trimmed(&r[at], width));
            if (k < count) at += width;
            out += ',';
        }
        // Texts stored beyond the visible occurrences are skipped, not shown; without this step
        // the next member would start reading in the middle of them.
        if (count > occurrences) at += (count - occurrences) * width;
    }
    return out;
}

const char* UnnamedFieldName(uint8_t kind) {
    switch (kind) {
    case 0: return "Unnamed custom field";
    case 'e': return "Unnamed edit field";
    case 'p': return "Unnamed pushbutton";
    case 'r': return "Unnamed radiobutton";
    case 'c': return "Unnamed checkbox";
    case 'o': return "Unnamed combobox";
    case 'l': return "Unnamed listbox";
    case 'i': return "Unnamed icon";
    case 'v': case 'h': return "Unnamed scrollbar";
    default: return nullptr;
    }
}

// Fills in what the field has and leaves the "No name", "No text" and "No format" that
// DescribeCurrentItem put there for the rest.
void DescribeField() {
    const uint8_t kind = Kind();
    const uint8_t* name = &Letter(fc::fieldName);
    if (name[0] > ' ') Put(kName, kNameWidth, name, kNameWidth);
    else if (const char* unnamed = UnnamedFieldName(kind)) Put(kName, kNameWidth, std::string(unnamed));

    const size_t caption = PieceLength(kCaptionPiece), value = PieceLength(kInitialValuePiece);
    const uint8_t* valueText = &FB()[PieceAt(kInitialValuePiece)];
    if (kind == 'r' || kind == 'c') {
        if (caption && FB()[PieceAt(kCaptionPiece)] != 0) Put(kText, kTextWidth, &FB()[PieceAt(kCaptionPiece)], caption);
    } else if (value && valueText[0] != 0) {
        if (kind == 'o' || kind == 'l') {
            Put(kText, kTextWidth, ListItemsText());
        } else if (kind == 'i') {
            Put(kText, kTextWidth, ImagePartsText());
        } else if ((kind == 0 || kind == 'e') && (Letter(fc::dataClass) != 0 || Letter(fc::specialFormat) == 'y')) {
            // A value with a data class or a special format is stored without its editing, so it
            // is passed through the field's picture and shown the way the field would show it.
            // ApplyFieldText makes the opposite conversion.
            std::vector<uint8_t> stored(valueText, valueText + value), shown(kDisplayTextSize, ' ');
            EditValueForDisplay(BlockPicture(), stored.data(), static_cast<int>(value), 'p',
                                ByteView(shown.data(), shown.size()));
            Put(kText, kTextWidth, shown.data(), shown.size());
        } else {
            Put(kText, kTextWidth, valueText, value);
        }
    }

    if (kind == 'p' || kind == 'i') {
        // The three zeros are overwritten with the key number. ApplyFormatField reads those same
        // three characters back, so the number must stay in front.
        char key[] = "000 (F2=Easy-key)";
        WriteDecimalDigits(Number(fb::buttonKey), key, 3);
        Put(kFormat, kFormatWidth, key, sizeof key - 1);
        return;
    }
    // The width stays -1 for a control kind without a format, which keeps "No format" on show.
    // Lists use the item width, again with 10 in place of 0.
    int width = -1;
    if (IsKind({0, 'e', 'r', 'c', 'v', 'h'})) width = Number(fb::widthChars);
    else if (kind == 'o' || kind == 'l') width = Number(fb::itemWidth) == 0 ? 10 : Number(fb::itemWidth);
    if (width < 0) return;
    const size_t format = std::min(PieceLength(kFormatPiece), kFormatWidth);
    if (format && !AllBlank(&FB()[PieceAt(kFormatPiece)], format)) {
        Put(kFormat, kFormatWidth, &FB()[PieceAt(kFormatPiece)], format);
    } else if (Letter(fc::dataClass) == 'n') {
        Put(kFormat, kFormatWidth, "9(" + Digits(width) + ")");
    } else if (Letter(fc::dataClass) == 'd') {
        // The date pattern is cut to the field's width: 8 gives "MM/DD/YY" and 5 gives "MM/DD".
        // The defaults made here are display only, and ApplyField stores a format only after it
        // was typed over.
        Put(kFormat, kFormatWidth, std::string("MM/DD/YYYY").substr(0, static_cast<size_t>(std::min(width, 10))));
    } else {
        Put(kFormat, kFormatWidth, "X(" + Digits(width) + ")");
    }
}

void DescribeOther() {
    EditorState& e = Editor();
    if (e.currentItem == kItemStatic) {
        Put(kName, kNameWidth, std::string("Static "));
        const std::vector<uint8_t>& s = e.staticBlock;
        // The line character is not shown as text. ApplyStatic skips the text of lines, so the
        // word "Line" is not stored in its place.
        if (s[kStaticC + 1] == 'l') Put(kText, kTextWidth, std::string("Line   "));
        else if (s[kStaticD] != 0)
            Put(kText, kTextWidth, &s[kStaticD], std::min<size_t>(ClampSize(LoadI16(&s[2 + 8])), kStaticDMax));
    } else if (e.currentItem == kItemGroup) {
        if (e.groupBlock[kGroupC] != 0) Put(kName, kNameWidth, &e.groupBlock[kGroupC], kNameWidth);
        else Put(kName, kNameWidth, std::string("Unnamed group"));
    } else if (e.currentItem == kItemRepeatGroup) {
        Put(kName, kNameWidth, std::string("Unnamed repeat"));
        const std::string text = RepeatGroupText();
        if (!text.empty()) Put(kText, kTextWidth, text);
        Put(kFormat, kFormatWidth, Digits(LoadI16(&e.repeatGroupBlock[kRepeatB + kRepeatRows])) + " vertical occurs");
    }
}

// ---- writing back ----------------------------------------------------------

// The panel's cell width, never 0 (it divides).
int CellWidth() { return std::max<int>(1, Editor().Target().cellWidth); }
int CellHeight() { return std::max<int>(1, Editor().Target().cellHeight); }

// The text's width in tenths of a column, an accelerator's '~' not counted.
int MeasureText(const uint8_t* text, size_t n, int16_t font) {
    // "~File" is measured as "File". A '~' at the end or before a blank marks no key and keeps its
    // width.
    std::vector<uint8_t> shown;
    for (size_t i = 0; i < n; ++i)
        if (!(text[i] == '~' && i + 1 < n && text[i + 1] > ' ')) shown.push_back(text[i]);
    return MeasureStaticTextWidth(shown.data(), static_cast<int>(shown.size()), font);
}

// Fields grow with their text but do not shrink, so a width the user chose larger is kept. The cap
// keeps the number within 16 bits.
void GrowWidthTo(int tenths) {
    if (Number(fb::widthTenths) < tenths) SetNumber(fb::widthTenths, static_cast<int16_t>(std::min(tenths, 32767)));
}

int StoreListItems(const uint8_t* text, size_t n) {
    // A keyword is stored alone, without padding to the item width and without what follows it, as
    // ListItemsText compares it at the start of the value.
    for (const char* word : {"FILELIST", "DIRLIST", "FONTLIST"}) {
        const size_t w = std::strlen(word);
        if (n >= w && std::memcmp(text, word, w) == 0) return SetPiece(kInitialValuePiece, text, w) ? 0 : -1;
    }
    size_t slot = ClampSize(Number(fb::itemWidth));
    if (slot == 0) slot = 10;
    // Bounded by the list limit and by the room part D has beside the other pieces.
    const size_t room = kFieldDMax - (PartDSize() - PieceLength(kInitialValuePiece));
    // The value is replaced, so its old bytes count as free room. The loop adds whole slots and
    // stops before the one that would pass the limit, leaving no half item.
    const size_t limit = std::min(kListLimit, room);
    std::vector<uint8_t> area;
    size_t from = 0;
    for (;;) {
        size_t end = from;
        while (end < n && text[end] != ',') ++end;
        if (area.size() + slot > limit) break;
        area.resize(area.size() + slot, ' ');
        // The slot was filled with blanks before, so "One" becomes "One  " at width 5 and a longer
        // item is cut. A trailing comma gives one more, blank slot.
        std::memcpy(&area[area.size() - slot], text + from, std::min(slot, end - from));
        if (end >= n) break;
        from = end + 1;
    }
    return SetPiece(kInitialValuePiece, area.data(), area.size()) ? 0 : -1;
}

int StoreImageParts(const uint8_t* text, size_t n) {
    std::vector<uint8_t> area(kTextWidth, ' ');
    // `used` reaches at least the second slot's start: "ABC" alone is stored as eight bytes,
    // padded with blanks. The stored length ends with the last part that was typed.
    size_t used = 0, from = 0;
    for (const size_t at : {size_t{0}, size_t{8}}) {
        size_t end = from;
        while (end < n && text[end] != ',') ++end;
        // A part longer than its slot runs into the next one.
        const size_t len = std::min(end - from, kTextWidth - at);
        std::memcpy(&area[at], text + from, len);
        used = std::max(used, at + len);
        from = std::min(end + 1, n);
    }
    // What follows the second comma goes to byte 20 as typed, further commas included, matching
    // the way ImagePartsText shows it.
    if (from < n) {
        const size_t len = std::min(n - from, kTextWidth - 20);
        std::memcpy(&area[20], text + from, len);
        used = 20 + len;
    }
    return SetPiece(kInitialValuePiece, area.data(), used) ? 0 : -1;
}

// Reads the member into a block of its own, because the shared field block may hold the field
// being edited. A member that cannot be read has width 0.
int16_t MemberWidth(int16_t id) {
    std::vector<uint8_t> b;
    ClearBlock(b, 2 + 26 + 44 + 74);
    SetTable(b, {26, 44, 74, 0});
    StoreI16(&b[kFieldB + fb::fieldId], id);
    if (Run(GET_FIELD, b) != 0) return 0;
    return LoadI16(&b[kFieldB + fb::widthChars]);
}

int StoreRepeatGroupTexts(const uint8_t* text, size_t n) {
    std::vector<uint8_t>& r = Editor().repeatGroupBlock;
    const RepeatTexts t = ReadRepeatTexts();
    const size_t occurrences = ClampSize(LoadI16(&r[kRepeatB + kRepeatRows])) *
                               std::max<size_t>(1, ClampSize(LoadI16(&r[kRepeatB + kRepeatColumns])));
    const size_t limit = kRepeatD + kRepeatDMax;
    // The member ids lie before this position and are kept; counts, widths and texts are built
    // anew.
    std::fill(r.begin() + static_cast<long>(t.tableAt), r.begin() + static_cast<long>(limit), 0);
    size_t at = t.tableAt + 4 * t.members, from = 0;
    if (at > limit) return -1;
    for (size_t m = 0; m < t.members; ++m) {
        const size_t width = ClampSize(MemberWidth(LoadI16(&r[kRepeatD + 2 * m])));
        size_t count = 0;
        // A position equal to n still counts as one empty text, which lets a text end in a comma.
        // After the last item `from` is n + 1 and the loops stop: "A,B,C" over two rows gives the
        // first member two texts and the second one.
        for (size_t k = 0; k < occurrences && from <= n && at + width <= limit; ++k) {
            size_t end = from;
            while (end < n && text[end] != ',') ++end;
            std::memset(&r[at], ' ', width);
            std::memcpy(&r[at], text + from, std::min(width, end - from));
            at += width;
            ++count;
            from = end + 1;
        }
        StoreI16(&r[t.tableAt + 2 * m], static_cast<int16_t>(count));
        StoreI16(&r[t.tableAt + 2 * (t.members + m)], static_cast<int16_t>(width));
    }
    // The size is rounded up to an even number. Two members with three texts of width 3 take 12 +
    // 9 = 21 bytes, stored as 22.
    StoreI16(&r[2 + 6], static_cast<int16_t>((at - kRepeatD + 1) & ~size_t{1}));
    return 0;
}

void ApplyFieldText() {
    const size_t n = std::min(Trimmed(Desc() + kText, kTextWidth), kTextWidth);
    const uint8_t* text = Desc() + kText;
    const uint8_t kind = Kind();
    const int16_t font = Number(fb::fontId);
    // Radio buttons and checkboxes show their caption, while the value piece is what they stand
    // for, so typing changes the caption only. At 8 pixels a cell, 320 / 8 = 40 tenths add four
    // columns beside the text.
    if (kind == 'r' || kind == 'c') {
        SetPiece(kCaptionPiece, text, n);
        TakeAccelerator(text, n);
        GrowWidthTo(MeasureText(text, n, font) + 320 / CellWidth());
    } else if (kind == 'p') {
        // A leading blank asks for a margin on both sides, and the trimmed one at the end is put
        // back. " Ok" is kept as four characters, but only "Ok" is measured, before 160 / 8 = 20
        // tenths are added.
        const size_t kept = text[0] == ' ' ? std::min(n + 1, kTextWidth) : n;
        SetPiece(kInitialValuePiece, text, kept);
        SetNumber(fb::widthChars, static_cast<int16_t>(kept));
        TakeAccelerator(text, kept);
        const int measured = text[0] == ' ' && kept >= 2 ? MeasureText(text + 1, kept - 2, font) : MeasureText(text, kept, font);
        GrowWidthTo(measured + 160 / CellWidth());
    } else if (kind == 'o' || kind == 'l') {
        StoreListItems(text, n);
    } else if (kind == 'i') {
        StoreImageParts(text, n);
    } else if ((kind == 0 || kind == 'e') && (Letter(fc::dataClass) != 0 || Letter(fc::specialFormat) == 'y')) {
        // Typed as shown: into the stored value the field keeps.
        const PictureField picture = BlockPicture();
        std::vector<uint8_t> stored(kDisplayTextSize, ' ');
        const int length = DeEditFieldInput(picture, text, static_cast<int>(n), 'p', ByteView(stored.data(), stored.size()));
        // A length of 0 or less means that the input gave no value, and the stored one stays as it
        // was.
        if (length > 0) SetPiece(kInitialValuePiece, stored.data(), std::min<size_t>(static_cast<size_t>(length), kTextWidth));
    } else {
        SetPiece(kInitialValuePiece, text, n);
    }
}

bool Changed(size_t at, size_t n) { return std::memcmp(described.data() + at, Desc() + at, n) != 0; }

// Only what was changed is written back: a name, format or text shown as
// the field holds it is taken again only when typed over, so a default
// format ("X(1200)") or a value shown edited never rewrites the field.
void ApplyField() {
    EditorState& e = Editor();
    // The later occurrences in a repeat group are not written from here.
    if (Number(fb::occurrence) > 1) return;
    // "No name" is what an unknown kind shows: it is no name to store either.
    if (Changed(kName, kNameWidth) && !Begins(kName, "Unnamed") && !Begins(kName, "No name"))
        std::memcpy(&Letter(fc::fieldName), Desc() + kName, kNameWidth);
    // The choice comes first because it can delete the field, and with it the repeat group, from
    // the panel. SET_FIELD then brings the field back from the block, and the repeat group is set
    // again after it.
    const int repeatAgain = ApplyFieldChoice();
    if (IsKind({0, 'e', 'o', 'l', 'p', 'i', 'r', 'c', 'v', 'h'})) {
        RunFieldBlock(SET_FIELD);
        if (Changed(kFormat, kFormatWidth)) ApplyFormatField();
        RunFieldBlock(SET_FIELD);
        if (repeatAgain == 1) Run(SET_REPEAT_GROUP, e.repeatGroupBlock);
    }
    // The text comes after choice and format, since both decide how it is stored: a typed value is
    // converted by the picture, and list items are cut by the item width that ApplyFormatField
    // sets.
    if (Changed(kText, kTextWidth) && !Begins(kText, "No text")) ApplyFieldText();
    RunFieldBlock(SET_FIELD);
    ShowEditorWindow();
}

void ApplyStatic() {
    EditorState& e = Editor();
    std::vector<uint8_t>& s = e.staticBlock;
    // Comes before the text: changing a line into a text puts "Text" into the description, which
    // is then stored below as if it had been typed.
    ApplyStaticChoice();
    if (s[kStaticC + 1] != 'l') {
        const size_t n = Trimmed(Desc() + kText, kTextWidth);
        StoreI16(&s[2 + 8], static_cast<int16_t>(n));
        if (n >= 1) std::memcpy(&s[kStaticD], Desc() + kText, n);
        // A multi-line text keeps its width, while the other kinds are widened when the text needs
        // more room. A width that is already larger stays.
        if (s[kStaticC + 1] != 'm') {
            const int measured = MeasureStaticTextWidth(&s[kStaticD], static_cast<int>(n), LoadI16(&s[kStaticB + 10]));
            if (LoadI16(&s[kStaticB + 6]) < measured) StoreI16(&s[kStaticB + 6], static_cast<int16_t>(measured));
        }
    }
    Run(SET_STATIC_ITEM, s);
}

void ApplyGroup() {
    EditorState& e = Editor();
    if (!Begins(kName, "Unnamed")) {
        std::memcpy(&e.groupBlock[kGroupC], Desc() + kName, kNameWidth);
        Run(SET_GROUP, e.groupBlock);
    }
    ApplyGroupChoice();
}

void ApplyRepeatGroup() {
    EditorState& e = Editor();
    std::vector<uint8_t>& r = e.repeatGroupBlock;
    // Taken before the block is overwritten, because the tests below need to know whether there
    // were texts or a file name and where the count table began.
    const RepeatTexts before = ReadRepeatTexts();
    if (!Begins(kText, "FILE=")) {
        if (!Begins(kText, "No text")) {
            StoreRepeatGroupTexts(Desc() + kText, Trimmed(Desc() + kText, kTextWidth));
        } else {
            std::fill(r.begin() + static_cast<long>(before.tableAt), r.begin() + static_cast<long>(kRepeatD + kRepeatDMax), 0);
            // Without texts, part D ends after the member ids, at two bytes a member.
            StoreI16(&r[2 + 6], static_cast<int16_t>(2 * before.members));
        }
        const int16_t rows = ParseDigits(reinterpret_cast<const char*>(Desc() + kFormat), 3);
        const RepeatTexts after = ReadRepeatTexts();
        // The rows come from the first three characters of the format, as in "005 vertical
        // occurs". The group is deleted and set again when that number differs or when texts exist
        // before or after the change; at least one row is stored.
        if (rows != LoadI16(&r[kRepeatB + kRepeatRows]) || after.any || before.any) {
            Run(DELETE_REPEAT_GROUP, r);
            StoreI16(&r[kRepeatB + kRepeatRows], std::max<int16_t>(rows, 1));
            RunNamed(SELECT_WINDOW, e.editWindow.data());
            Run(SET_REPEAT_GROUP, r);
        }
    } else {
        const uint8_t* name = Desc() + kText + 5;
        const size_t n = Trimmed(name, 80);
        const size_t room = kRepeatDMax - std::min(kRepeatDMax, 2 * before.members + 4);
        const bool same = before.fileMark && ClampSize(LoadI16(&r[before.tableAt + 2])) == n &&
                          std::memcmp(&r[before.tableAt + 4], name, n) == 0;
        // A name that is unchanged or does not fit behind the ids, marker and length leaves the
        // group as it is. For two members and a name of 7 characters, part D takes 4 + 4 + 7 = 15
        // bytes, stored as 16.
        if (!same && n <= room) {
            Run(DELETE_REPEAT_GROUP, r);
            StoreI16(&r[kRepeatB + kRepeatRows], 999);
            StoreI16(&r[kRepeatB + kRepeatBufferSlot], 0);
            std::fill(r.begin() + static_cast<long>(before.tableAt), r.begin() + static_cast<long>(kRepeatD + kRepeatDMax), 0);
            StoreI16(&r[before.tableAt], kFileRowsMarker);
            StoreI16(&r[before.tableAt + 2], static_cast<int16_t>(n));
            std::memcpy(&r[before.tableAt + 4], name, n);
            StoreI16(&r[2 + 6], static_cast<int16_t>((2 * before.members + 4 + n + 1) & ~size_t{1}));
            Run(SET_REPEAT_GROUP, r);
        }
    }
    ApplyRepeatGroupChoice();
}

// The main window's data record must reach over the whole description, or
// what is typed there is never stored into it.
void CoverDescription() {
    std::vector<uint8_t> p;
    ClearBlock(p, 2 + 24 + 40 + 76 + 2500);
    SetTable(p, {24, 40, 76, 2500});
    std::memcpy(&p[2 + 24 + 40], MakeName("$mainwin").data(), kNameSize);
    // The length is only raised to 580; a longer record is left as it is, and the panel is not
    // stored again.
    if (Run(GET_PANEL, p) != 0 || LoadI16(&p[2 + 24 + 12]) >= static_cast<int16_t>(kDescribed)) return;
    StoreI16(&p[2 + 24 + 12], static_cast<int16_t>(kDescribed));
    Run(SET_PANEL, p);
}

}  // namespace

// Takes the first row whose text begins the choice field. Without a match the default row's code
// is returned, so a mistyped choice counts as the default; an empty table gives 0.
uint8_t ChoiceCodeOfText(std::span<const ChoiceRowText> rows, const uint8_t* choice) {
    for (const ChoiceRowText& row : rows) {
        const size_t n = std::strlen(row.text);
        if (n <= kChoiceWidth && std::memcmp(choice, row.text, n) == 0) return row.code;
    }
    return rows.empty() ? 0 : rows.front().code;
}

int ShowChoiceRows(std::span<const ChoiceRowText> rows, uint8_t code) {
    size_t selected = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].code == code) {
            selected = i;
            break;
        }
    // The chosen row stands in the description, so that leaving it untouched keeps the letter.
    Put(kChoice, kChoiceWidth, std::string(rows.empty() ? "" : rows[selected].text));
    // A list field gets the rows to choose from; its place and size stay its own.
    std::vector<uint8_t>& c = Editor().choiceBlock;
    ClearBlock(c, 656);
    SetTable(c, {26, 44, 74, 500});
    StoreI16(&c[kFieldB + fb::fieldId], kChoiceField);
    // Only a combobox or listbox can take the rows. If field 30 is something else or missing, the
    // chosen text in the description is the whole result.
    if (Run(GET_FIELD, c) != 0 || (c[kFieldC + fc::controlKind] != 'o' && c[kFieldC + fc::controlKind] != 'l')) return 0;
    // The first slot holds the current choice and the rows follow, so three rows take 80 bytes.
    // The 500 bytes of part D allow up to 24 rows in a table.
    const size_t length = kChoiceWidth + kChoiceWidth * rows.size();
    std::memset(&c[kFieldD], ' ', 500);
    if (!rows.empty()) std::memcpy(&c[kFieldD], rows[selected].text, std::strlen(rows[selected].text));
    for (size_t i = 0; i < rows.size(); ++i)
        std::memcpy(&c[kFieldD + kChoiceWidth * (i + 1)], rows[i].text, std::min(std::strlen(rows[i].text), kChoiceWidth));
    // The other pieces are emptied because the value is written at the start of part D, where it
    // belongs only if nothing comes before it.
    for (int p = 1; p <= 9; ++p) StoreI16(&c[2 + 2 * static_cast<size_t>(3 + p)], 0);
    StoreI16(&c[2 + 2 * static_cast<size_t>(3 + kInitialValuePiece)], static_cast<int16_t>(length));
    StoreI16(&c[2 + 6], static_cast<int16_t>(length));
    StoreI16(&c[kFieldB + fb::itemWidth], static_cast<int16_t>(kChoiceWidth));
    return Run(SET_FIELD, c);
}

int FillChoiceList() {
    const Choice c = ItemChoice(Editor().pageOnShow);
    return ShowChoiceRows(c.rows, c.letter ? *c.letter : 0);
}

// Changes the room of a piece and the size of part D, but not the piece's length word, which the
// caller must set. The tests come before the move, so -1 leaves the block untouched.
int ResizeFieldPiece(int newLength, size_t position, int oldLength) {
    std::vector<uint8_t>& b = FB();
    const size_t dSize = PartDSize(), now = static_cast<size_t>(std::max(oldLength, 0)),
                 wanted = static_cast<size_t>(std::max(newLength, 0));
    if (position < kFieldD || position + now > kFieldD + dSize) return -1;
    // Part D keeps an even size. Growing a piece from 4 to 7 bytes in a part of 10 gives 13,
    // rounded to 14, and the extra last byte is zeroed.
    const size_t newSize = ((dSize - now + wanted) + 1) & ~size_t{1};
    if (newSize > kFieldDMax || kFieldD + newSize > b.size()) return -1;
    const size_t tail = kFieldD + dSize - (position + now);
    std::memmove(&b[position + wanted], &b[position + now], tail);
    if (newSize > dSize - now + wanted) b[kFieldD + newSize - 1] = 0;
    StoreI16(&b[2 + 6], static_cast<int16_t>(newSize));
    return 0;
}

// The first '~' before a visible character decides: "E~xit" gives 'X'. Without one the result is 0
// and the field keeps the key letter it had.
int TakeAccelerator(const uint8_t* text, size_t length) {
    for (size_t i = 0; i + 1 < length; ++i)
        if (text[i] == '~' && text[i + 1] > ' ') {
            Letter(fc::keyLetter) = static_cast<uint8_t>(ToUpperAscii(static_cast<char>(text[i + 1])));
            return 1;
        }
    return 0;
}

int AddButtonKeyToExitKeys(int16_t key) {
    if (key == 0) return 0;  // a cleared key is no key to leave by
    EditorState& e = Editor();
    ReadPanelBlock();
    std::vector<uint8_t>& p = e.panelBlock;
    constexpr size_t kPanelD = 2 + 24 + 40 + 76, kPanelDMax = 2500;
    auto piece = [&](int n) { return ClampSize(LoadI16(&p[2 + 2 * static_cast<size_t>(3 + n)])); };
    // The exit keys are the fourth piece of the panel's part D, two bytes a key, so their start is
    // found by adding the three lengths before them. A key already listed is not added twice.
    size_t at = kPanelD;
    for (int i = 1; i < 4; ++i) at += piece(i);
    const size_t keys = piece(4), dSize = ClampSize(LoadI16(&p[2 + 6]));
    for (size_t i = 0; i + 1 < keys; i += 2)
        if (LoadI16(&p[at + i]) == key) return 0;
    // The panel's variable part has a fixed room: a full one takes no more keys.
    if (dSize + 2 > kPanelDMax || kPanelD + dSize + 2 > p.size()) return -1;
    const size_t end = at + keys;
    // The pieces behind the keys move up by two bytes to make room at the end of the list. Both
    // the list's length and the size of part D must grow with it, or the later pieces would be
    // read from the wrong place.
    std::memmove(&p[end + 2], &p[end], kPanelD + dSize - end);
    StoreI16(&p[end], key);
    StoreI16(&p[2 + 2 * (3 + 4)], static_cast<int16_t>(keys + 2));
    StoreI16(&p[2 + 6], static_cast<int16_t>(dSize + 2));
    return Run(SET_PANEL, p);
}

int ExpandedFormatLength() {
    ExpandedPicture expanded;
    return ExpandFieldFormat(&FB()[PieceAt(kFormatPiece)], static_cast<int>(PieceLength(kFormatPiece)), BlockPicture(),
                             expanded);
}

int ApplyFormatField() {
    const uint8_t kind = Kind();
    const uint8_t* format = Desc() + kFormat;
    if (kind == 'p' || kind == 'i') {
        const int16_t key = ParseDigits(reinterpret_cast<const char*>(format), 3);
        // A changed key is also entered among the panel's exit keys. The key it replaces is not
        // taken out of that list.
        if (key != Number(fb::buttonKey)) {
            SetNumber(fb::buttonKey, key);
            AddButtonKeyToExitKeys(key);
        }
        return 0;
    }
    size_t n = std::min(Trimmed(format, kFormatWidth), kFormatWidth);
    // A text starting with "No" is the "No format" placeholder, which removes the format instead
    // of storing it.
    if (n > 1 && format[0] == 'N' && format[1] == 'o') n = 0;
    SetPiece(kFormatPiece, format, n);
    int length = ExpandedFormatLength();
    const bool ownLength = (Letter(fc::layoutFlags) & kLayoutDataLength) != 0;
    // Called without input, the conversion returns only the length a stored value has under the
    // current picture.
    auto storedLength = [&] { return DeEditFieldInput(BlockPicture(), nullptr, 0, 'p', ByteView()); };
    if (IsKind({0, 'e', 'r', 'c', 'v', 'h'})) {
        SetNumber(fb::widthChars, static_cast<int16_t>(length));
        ReadPanelBlock();
        // A field with a data length of its own keeps it. Otherwise the panel decides: letter 'n'
        // takes the length as displayed, other letters the length of the value stored without its
        // editing.
        if (!ownLength) SetNumber(fb::dataLength, static_cast<int16_t>(PanelLetter(24) == 'n' ? length : storedLength()));
    } else if (kind == 'o' || kind == 'l') {
        const uint8_t first = n ? static_cast<uint8_t>(ToUpperAscii(static_cast<char>(format[0]))) : 'X';
        if (first != 'X' && first != 'A') {
            ShowEditorMessage("Non-alphanumeric format will be ignored", "Combobox or listbox", 'e', 'o', 0);
            // The rejected format is replaced by as many 'X' as its expanded length, so the item
            // keeps its width although the numeric or date form is dropped.
            std::vector<uint8_t> xs(static_cast<size_t>(std::max(length, 0)), 'X');
            SetPiece(kFormatPiece, xs.data(), xs.size());
            length = ExpandedFormatLength();
        }
        int16_t stored = static_cast<int16_t>(storedLength());
        if (stored == 0) stored = 10;
        SetNumber(fb::itemWidth, stored);
        if (!ownLength) SetNumber(fb::dataLength, stored);
    }
    return 0;
}

// Writes the chosen letter into the field block and returns 1 when the field's repeat group was
// deleted and must be set again. It may leave the field itself deleted, so the caller has to
// follow with SET_FIELD as ApplyField does.
int ApplyFieldChoice() {
    EditorState& e = Editor();
    const int16_t page = e.pageOnShow;
    const Choice c = FieldChoice(page);
    if (!c.letter) return 0;
    const uint8_t old = *c.letter, code = ChosenCode(c.rows);
    int answer = 0;
    *c.letter = code;
    if (page == 516 && Kind() == 'o') {
        // For a combobox the protected state is also kept in the data class byte. The other states
        // leave that byte alone.
        if (code == 'p') Letter(fc::dataClass) = 1;
        else if (code == 0) Letter(fc::dataClass) = 0;
        if (code != old) RunFieldBlock(DELETE_FIELD);
    } else if (page == 522 && code != old) {
        const int16_t repeat = Number(fb::repeatGroupId);
        if (Kind() == 0 && repeat != 0) {
            // The repeat group is read whole before it is deleted, because ApplyField sets it
            // again from this very block.
            ClearBlock(e.repeatGroupBlock, 568);
            SetTable(e.repeatGroupBlock, {10, 44, 4, 500});
            StoreI16(&e.repeatGroupBlock[kRepeatB], repeat);
            if (Run(GET_REPEAT_GROUP, e.repeatGroupBlock) == 0) {
                Run(DELETE_REPEAT_GROUP, e.repeatGroupBlock);
                answer = 1;
            }
        }
        RunFieldBlock(DELETE_FIELD);
    } else if (page == 523 && Kind() == 'e' && code != old) {
        RunFieldBlock(DELETE_FIELD);
    }
    return answer;
}

int ApplyStaticChoice() {
    EditorState& e = Editor();
    if (e.pageOnShow != 515) return 0;
    std::vector<uint8_t>& s = e.staticBlock;
    uint8_t& kind = s[kStaticC + 1];
    const bool wasLine = kind == 'l';
    const uint8_t old = wasLine ? s[kStaticD] : kind;
    const uint8_t code = ChosenCode(kStaticKind);
    if (code == old) return 0;
    if (code != 0 && code != 'a' && code != 'm') {
        kind = 'l';
        if (code == '3') {
            s[kStaticD] = 196;
            // A 3-D line is stored as character 196 like a plain horizontal one, so '3' is not
            // found equal to the old code. Choosing it again on a line flips the 3-D bit; on a
            // text turned into a line the bit starts cleared.
            if (wasLine) s[kStaticC + 3] ^= 1;
            else s[kStaticC + 3] &= static_cast<uint8_t>(~1);
        } else {
            s[kStaticD] = code;
        }
        StoreI16(&s[2 + 8], 1);
        // A line is one cell, 10 tenths, thick. A horizontal line keeps its width and a vertical
        // one its height, while corners and crossings are set to one cell both ways.
        if (s[kStaticD] != 196) StoreI16(&s[kStaticB + 6], 10);
        if (s[kStaticD] != 179) StoreI16(&s[kStaticB + 8], 10);
    } else {
        kind = code;
        if (wasLine) {
            // The item's text was the line character, which makes no sense as a text. The
            // description gets the same word because ApplyStatic takes the text from there next.
            std::memcpy(&s[kStaticD], "Text", 4);
            StoreI16(&s[2 + 8], 4);
            Put(kText, kTextWidth, std::string("Text"));
        }
        const int16_t height = LoadI16(&s[kStaticB + 8]);
        // Aligned text gets more height: 80 / 16 = 5 tenths, half a row, with cells 16 high. A
        // height of 0 is left alone.
        if (code == 'a' && height != 0) StoreI16(&s[kStaticB + 8], static_cast<int16_t>(height + 80 / CellHeight()));
    }
    return 1;
}

int ApplyGroupChoice() {
    EditorState& e = Editor();
    const int16_t page = e.pageOnShow;
    const Choice c = ItemChoice(page);
    if (!c.letter) return 0;
    std::vector<uint8_t>& g = e.groupBlock;
    const uint8_t old = *c.letter, code = ChosenCode(c.rows);
    if (code == old) return 0;
    *c.letter = code;
    if (page == 515) {
        g[kGroupC + ((code == 'c' || code == 't' || code == 'h') ? 44 : 31)] = 0;
        // Going to or from "No member" changes whether the group has members, so the group is
        // deleted first and then set again with an empty list.
        if (old == 'n' || code == 'n') {
            Run(DELETE_GROUP, g);
            // Members are taken again from the rectangle by the group editing;
            // here the list is emptied so that no stale ids remain.
            StoreI16(&g[kGroupB + 10], 0);
            std::fill(g.begin() + static_cast<long>(kGroupD), g.begin() + static_cast<long>(kGroupD + kGroupDMax), 0);
        }
    } else if (page == 523) {
        Run(DELETE_GROUP, g);
    }
    const int16_t members = LoadI16(&g[kGroupB + 10]);
    // Both the size of part D and the length of the id list follow from the member count at two
    // bytes an id: five members give 10. After the list was emptied above, both are 0.
    StoreI16(&g[2 + 6], static_cast<int16_t>(std::max<int16_t>(2 * members, 0)));
    StoreI16(&g[2 + 8], static_cast<int16_t>(std::max<int16_t>(2 * members, 0)));
    return Run(SET_GROUP, g);
}

int ApplyRepeatGroupChoice() {
    EditorState& e = Editor();
    const Choice c = ItemChoice(e.pageOnShow);
    if (!c.letter) return 0;
    std::vector<uint8_t>& r = e.repeatGroupBlock;
    const uint8_t old = *c.letter, code = ChosenCode(c.rows);
    if (code == old) return 0;
    *c.letter = code;
    if (c.letter == &repeatKindLetter) {
        // The kind lives in the side-page word; the member count stays as it is.
        const int16_t w = LoadI16(&r[kRepeatB + kRepeatKind]);
        // Column repeat is stored as -2 and regular repeat as 0; changing a regular repeat to
        // horizontal scroll stores -1.
        StoreI16(&r[kRepeatB + kRepeatKind], code == 2 ? int16_t{-2} : code == 0 ? int16_t{0} : w > 0 ? w : int16_t{-1});
    }
    return Run(SET_REPEAT_GROUP, r);
}

int SetFieldPiece(int piece, const uint8_t* text, size_t length) { return SetPiece(piece, text, length) ? 0 : -1; }

namespace {

// The dialog's data are lines of 80 characters: the lower limit at 0, the upper one at 80, then a
// hundred values from 160 on, 8160 bytes together.
constexpr size_t kValueWidth = 80, kValueLines = 100, kValuesData = 2 * kValueWidth + kValueLines * kValueWidth;

// A stored value as the dialog shows it, in its 80-character line.
void ShowValue(const PictureField& picture, const uint8_t* value, size_t n, uint8_t* line) {
    std::vector<uint8_t> stored(value, value + n);
    EditValueForDisplay(picture, stored.data(), static_cast<int>(n), 'p', ByteView(line, kValueWidth));
}

// A line as typed into the field's stored form, n bytes.
std::vector<uint8_t> StoredValue(const PictureField& picture, const uint8_t* line, size_t n) {
    std::vector<uint8_t> typed(kDisplayTextSize, ' '), stored(std::max<size_t>(n, kDisplayTextSize), ' ');
    std::memcpy(typed.data(), line, kValueWidth);
    ExpandedPicture expanded;
    // Only as many typed characters are converted as the format displays, at least one. The result
    // is then cut to n bytes, so values can be strung together without separators.
    const int width = std::max(1, ExpandFieldFormat(picture.format, picture.formatLength, picture, expanded));
    DeEditFieldInput(picture, typed.data(), std::min(width, static_cast<int>(kDisplayTextSize)), 'p',
                     ByteView(stored.data(), stored.size()));
    stored.resize(n);
    return stored;
}

}  // namespace

// Returns the key that closed the dialog. Only Enter, 13, changes the range and the value list,
// and only in the field block; the caller has to store the field.
int16_t RunValuesDialog() {
    EditorState& e = Editor();
    const uint8_t kind = Kind(), sub = Letter(fc::dataClass);
    if (kind == 'r' || kind == 'c' || (kind == 'i' && (sub == 3 || sub == 4))) {
        // These controls may have no width or length yet, and a value could then have no size
        // either. One character is the least that lets them carry a value.
        if (Number(fb::widthChars) == 0 || Number(fb::dataLength) == 0) {
            if (Number(fb::widthChars) == 0) SetNumber(fb::widthChars, 1);
            if (Number(fb::dataLength) == 0) SetNumber(fb::dataLength, 1);
            RunNamed(SELECT_WINDOW, e.editWindow.data());
            RunFieldBlock(SET_FIELD);
            ShowEditorWindow();
        }
    }
    const PictureField picture = BlockPicture();
    const size_t n = ClampSize(DeEditFieldInput(picture, nullptr, 0, 'p', ByteView()));
    // Besides telling the user, this keeps n from being 0 where it divides the value list below.
    if (n == 0) {
        ShowEditorMessage("Current field format cannot accept values", "Values", 'e', 'o', 0);
        return 0;
    }
    EditorDialog dialog("$fldvals", kValuesData, 0);
    uint8_t* data = dialog.Data();
    // Each value is shown within its own line, whatever the field's length.
    const size_t range = PieceLength(kRangePiece), list = PieceLength(kValueListPiece);
    // Both pieces are copied because they are removed from the block before the new ones are
    // built, and unchanged lines take their values from these copies.
    const std::vector<uint8_t> limits(&FB()[PieceAt(kRangePiece)], &FB()[PieceAt(kRangePiece)] + range);
    const std::vector<uint8_t> values(&FB()[PieceAt(kValueListPiece)], &FB()[PieceAt(kValueListPiece)] + list);
    if (range) ShowValue(picture, limits.data(), std::min(n, range), data);
    if (range > n) ShowValue(picture, limits.data() + n, std::min(n, range - n), data + kValueWidth);
    const size_t count = list / n, shownCount = std::min(count, kValueLines);
    for (size_t i = 0; i < shownCount; ++i) ShowValue(picture, values.data() + i * n, n, data + 2 * kValueWidth + i * kValueWidth);
    const std::vector<uint8_t> shown(data, data + kValuesData);
    const int16_t key = dialog.Show();
    dialog.Close();
    if (key != 13) return key;

    // A line left as it was shown keeps its value whole: a value longer than
    // its line is not cut, and values past the hundredth are kept after the rest.
    auto unchanged = [&](size_t at) { return std::memcmp(data + at, shown.data() + at, kValueWidth) == 0; };
    auto valueOf = [&](size_t at, const uint8_t* original, size_t originalLength) {
        if (original && unchanged(at)) {
            std::vector<uint8_t> v(original, original + originalLength);
            v.resize(n, 0);
            return v;
        }
        return StoredValue(picture, data + at, n);
    };
    SetPiece(kValueListPiece, nullptr, 0);
    SetPiece(kRangePiece, nullptr, 0);
    const bool lowBlank = AllBlank(data, kValueWidth), highBlank = AllBlank(data + kValueWidth, kValueWidth);
    if (!lowBlank || !highBlank) {
        // The range holds the lower limit and then the upper one, n bytes each. With n = 4 the
        // upper limit starts at byte 4; a limit left blank becomes zero bytes, and with both blank
        // there is no range.
        std::vector<uint8_t> both(2 * n, 0);
        if (!lowBlank) std::ranges::copy(valueOf(0, range ? limits.data() : nullptr, std::min(n, range)), both.begin());
        if (!highBlank)
            std::ranges::copy(valueOf(kValueWidth, range > n ? limits.data() + n : nullptr, range > n ? std::min(n, range - n) : 0),
                              both.begin() + static_cast<long>(n));
        SetPiece(kRangePiece, both.data(), both.size());
    }
    const size_t width = std::min<size_t>(std::max<int16_t>(Number(fb::widthChars), 1), kValueWidth);
    std::vector<uint8_t> listed;
    for (size_t i = 0; i < kValueLines; ++i) {
        const size_t at = 2 * kValueWidth + i * kValueWidth;
        // Blank lines are dropped, so the values after them move up in the stored list.
        if (data[at] == 0 || AllBlank(data + at, width)) continue;
        const std::vector<uint8_t> v = valueOf(at, i < shownCount ? values.data() + i * n : nullptr, n);
        listed.insert(listed.end(), v.begin(), v.end());
    }
    // With 120 values, the first hundred come from the dialog and the last 20 are added here
    // unchanged.
    listed.insert(listed.end(), values.begin() + static_cast<long>(shownCount * n), values.begin() + static_cast<long>(count * n));
    // The list goes in only as far as part D has room beside the other pieces.
    const size_t room = kFieldDMax - std::min(kFieldDMax, PartDSize() + 1);
    // The list is cut to whole values: with room for 1003 bytes and n = 10, it takes 1000. The one
    // byte subtracted above leaves space for rounding part D to an even size.
    listed.resize(std::min(listed.size(), room - room % n));
    SetPiece(kValueListPiece, listed.data(), listed.size());
    return key;
}

namespace {

// A field's block read by id (parts A to C only), for the tab-order walk.
struct FieldNumbers {
    std::vector<uint8_t> b;
    explicit FieldNumbers(int16_t id) {
        ClearBlock(b, kFieldD);
        SetTable(b, {26, 44, 74, 0});
        StoreI16(&b[kFieldB + fb::fieldId], id);
        ok = Run(GET_FIELD, b) == 0;
    }
    int16_t Word(size_t at) const { return LoadI16(&b[kFieldB + at]); }
    uint8_t State() const { return b[kFieldC + fc::inputState]; }
    bool ok = false;
};

// The member ids of a group or repeat group block, within its counts.
std::vector<int16_t> MemberIds(const std::vector<uint8_t>& block, size_t d, size_t countAt, size_t dMax) {
    // The smallest of the three bounds counts, so that an id count too large for the list or for
    // part D does not lead to reading past the ids.
    const size_t n = std::min({ClampSize(LoadI16(&block[2 + 8])) / 2, ClampSize(LoadI16(&block[countAt])), dMax / 2});
    std::vector<int16_t> ids;
    for (size_t i = 0; i < n; ++i) ids.push_back(LoadI16(&block[d + 2 * i]));
    return ids;
}

// `counter` is the last tab position given out. The next field gets counter + 1, and a field whose
// position is not above the counter is taken as numbered already.
struct TabWalk {
    int counter = 0;

    // Numbers the field at the cell; false when the cell holds no field.
    bool Take(int row, int column) {
        const ItemAtCellResult item = ItemAtCell(row, column);
        if (item.item <= 0) return false;
        int16_t id = item.item;
        FieldNumbers f(id);
        if (!f.ok) return false;
        std::vector<uint8_t> group;
        int16_t groupCode = 0;
        std::vector<int16_t> members;
        // A repeat group goes before a group when a field belongs to both. Its block is kept
        // because the group is deleted and set again around the renumbering.
        if (const int16_t repeat = f.Word(fb::repeatGroupId); repeat != 0) {
            ClearBlock(group, 568);
            SetTable(group, {10, 44, 4, 500});
            StoreI16(&group[kRepeatB], repeat);
            if (Run(GET_REPEAT_GROUP, group) == 0) {
                groupCode = SET_REPEAT_GROUP;
                members = MemberIds(group, kRepeatD, kRepeatB + kRepeatMembers, kRepeatDMax);
            }
        } else if (const int16_t g = f.Word(fb::groupId); g != 0) {
            ClearBlock(group, 280);
            SetTable(group, {12, 14, 48, 100});
            StoreI16(&group[kGroupB], g);
            if (Run(GET_GROUP, group) == 0) {
                groupCode = SET_GROUP;
                members = MemberIds(group, kGroupD, kGroupB + 10, kGroupDMax);
            }
        }
        // A group is numbered from its first member that takes input.
        std::vector<int16_t> entered;
        for (int16_t m : members)
            if (FieldNumbers(m).State() != 'y') entered.push_back(m);
        // Pointing at one member stands for the whole group, so the numbering starts at its first
        // member that is not display only.
        if (groupCode && !entered.empty()) id = entered.front();
        FieldNumbers first(id);
        // These cases return true because the cell does hold a field: pointing at it has no
        // effect, but the walk goes on.
        if (!first.ok || first.State() == 'y' || first.Word(fb::tabPosition) <= counter) return true;
        if (groupCode == SET_REPEAT_GROUP) Run(DELETE_REPEAT_GROUP, group);
        if (groupCode == SET_GROUP) Run(DELETE_GROUP, group);
        std::vector<uint8_t>& b = FB();
        ClearBlock(b, 11156);
        SetTable(b, {26, 44, 74, 11000});
        StoreI16(&b[kFieldB + fb::fieldId], id);
        if (Run(GET_FIELD, b) != 0) return true;
        SetNumber(fb::tabPosition, static_cast<int16_t>(counter + 1));
        RunFieldBlock(SET_FIELD);
        // The position is read back instead of assumed, so the walk continues from what was
        // stored.
        counter = FieldNumbers(id).Word(fb::tabPosition);
        if (groupCode == SET_REPEAT_GROUP) {
            Run(SET_REPEAT_GROUP, group);
            const int occurrences = std::max<int>(1, LoadI16(&group[kRepeatB + 12]));
            // The occurrences are numbered too. A first member at 5, with two input members over
            // three occurrences, ends at 5 + 3 * 2 - 1 = 10, and the next field gets 11.
            counter += occurrences * static_cast<int>(entered.size()) - 1;
        } else if (groupCode == SET_GROUP) {
            Run(SET_GROUP, group);
            if (!entered.empty()) counter = FieldNumbers(entered.back()).Word(fb::tabPosition);
        }
        return true;
    }
};

}  // namespace

// With a start key other than -6, only the field at the cursor is numbered. Otherwise the user
// points at fields in turn, and the cursor, selection and current item are put back at the end.
// The result is the last position given.
int NumberTabOrderByPointing(int16_t startKey) {
    EditorState& e = Editor();
    const int16_t row = e.cursorRow, column = e.cursorColumn, item = e.currentItem, selection = e.selectionWidth;
    MakeEditWindowCurrent();
    TabWalk walk;
    if (startKey != -6) {
        walk.Take(e.cursorRow, e.cursorColumn);
    } else {
        std::vector<uint8_t> pointer(16, 0);
        StoreI16(pointer.data(), 1);
        Run(SET_MOUSE_POINTER, pointer);
        SetConverseWord(cv::cursorRow, e.cursorRow);
        SetConverseWord(cv::cursorColumn, e.cursorColumn);
        for (;;) {
            // The cell cursor: a click gives its cell, whether a field is there or not.
            SetConverseWord(cv::cursorOption, 5);
            SetConverseLetters('y', 0, 'y', 'x', '1', 'n');
            const int16_t key = static_cast<int16_t>(Converse());
            if (key == 328 || key == 336 || key == 331 || key == 333) continue;
            // A blank or a click takes the field at the cell. Other keys end the walk, and so does
            // pointing at a cell without a field.
            if (key != 32 && key != -10) break;
            if (!walk.Take(ConverseWord(cv::cursorRow), ConverseWord(cv::cursorColumn))) break;
        }
        StoreI16(pointer.data(), 0);
        Run(SET_MOUSE_POINTER, pointer);
    }
    e.cursorRow = row;
    e.cursorColumn = column;
    e.selectionWidth = selection;
    e.currentItem = item;
    // The walk read other fields into the shared field block, so the current item's record is
    // loaded again before someone uses it.
    if (item > 0) {
        ClearBlock(FB(), 11156);
        SetTable(FB(), {26, 44, 74, 11000});
        StoreI16(&FB()[kFieldB + fb::fieldId], item);
        RunFieldBlock(GET_FIELD);
    }
    MarkModified();
    return walk.counter;
}

// Returns 1 only when the dialog ended with Enter and the field was sent to the panel; leaving it
// with another key stores nothing.
int EditFieldValuesAtCursor() {
    EditorState& e = Editor();
    if (e.currentItem <= 0) {
        ShowEditorMessage("Cursor must be positioned on a field", "Values", 'e', 'o', 0);
        return 0;
    }
    if (RunValuesDialog() != 13) return 0;
    MarkModified();
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    RunFieldBlock(SET_FIELD);
    ShowEditorWindow();
    return 1;
}

int DescribeCurrentItem() {
    EditorState& e = Editor();
    // The first byte is zero only before the first filling, as a name or "No name" stands there
    // afterwards. The main window is thus bound to the description once.
    if (e.description[0] == 0) {
        RunNamed(SELECT_WINDOW, MakeName("$mainwin").data());
        CoverDescription();
        Run(BIND_DATA_AREA, e.description.data());
    }
    // The choice part is left out because FillChoiceList below always writes it.
    std::memset(e.description.data(), ' ', kChoice);
    Put(kName, kNameWidth, std::string("No name"));
    Put(kText, kTextWidth, std::string("No text"));
    Put(kFormat, kFormatWidth, std::string("No format"));
    if (e.currentItem > 0 && e.fieldBlock.size() > kFieldD) DescribeField();
    else if (e.currentItem == kItemStatic || e.currentItem == kItemGroup || e.currentItem == kItemRepeatGroup)
        DescribeOther();
    FillChoiceList();
    // The snapshot comes last, after the choice is in place; taken earlier, it would differ from
    // the description and make an untouched item look edited.
    std::memcpy(described.data(), e.description.data(), kDescribed);
    return 0;
}

int ApplyItemDescription() {
    EditorState& e = Editor();
    const int16_t item = e.currentItem;
    if (item == kItemNone || item == 0) return 0;
    if (std::memcmp(described.data(), e.description.data(), kDescribed) == 0) return 0;
    if (item > 0 && Number(fb::occurrence) > 1) return 0;
    MarkModified();
    // The records are set in the selected window, so the edit window has to be selected before one
    // of the apply routines runs.
    RunNamed(SELECT_WINDOW, e.editWindow.data());
    if (item > 0) ApplyField();
    else if (item == kItemStatic) ApplyStatic();
    else if (item == kItemGroup) ApplyGroup();
    else if (item == kItemRepeatGroup) ApplyRepeatGroup();
    // With the new snapshot, a second call without further typing finds nothing to write.
    std::memcpy(described.data(), e.description.data(), kDescribed);
    return 1;
}

}  // namespace kiv::editor
