// Value markers: what each marker other than the control markers puts into
// the output line. Every record read is bounded by the part it reads.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/generator/code_generator.h"
#include "editor/generator/generator_state.h"
#include "runtime/config.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/national.h"
#include "runtime/picture.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"

namespace kiv::gen {
namespace {

// The size counts the closing zero, so a text variable holds at most 79 characters.
constexpr size_t kVariableSize = 80;
// Slots 0 to 9 belong to markers 40 to 49 and slots 10 to 19 to markers 70 to 79, as TextVariable
// maps them. The contents stay from one line to the next until ResetGeneratorPersistentState
// clears them.
char variables[20][kVariableSize];
// While this is on, FormatCharacterValue writes LV and SP in place of zero and blank values.
// Marker 100 turns it off for everything that follows, until ResetGeneratorPersistentState.
bool escapesOn = true;

const char* const kPaletteNames[16] = {"Black",      "Blue",        "Green",      "Cyan",
                                       "Red",        "Magenta",     "Brown",      "Light grey",
                                       "Dark grey",  "Light blue",  "Light green", "Light cyan",
                                       "Pink",       "Light magenta", "Yellow",   "White"};

OutputLine& Out() { return State().out; }
const ScanLine& Line() { return State().line; }

// The result is measured from the growth of the line, not from the text, so callers report what
// was really added.
int Put(const std::string& text) {
    const size_t before = Out().length;
    Out().Append(text);
    return static_cast<int>(Out().length - before);
}

// Reads at most n bytes and never past the view, then drops blanks and zero bytes from the end
// only; those inside the text stay.
std::string Trimmed(ByteView bytes, size_t n) {
    std::string s(reinterpret_cast<const char*>(bytes.data()), std::min(n, bytes.size()));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// These markers are followed by access text, such as C12(30), which ExpandRecordAccess must
// consume together with the marker.
bool IsRecordMarker(int m) { return m == 26 || m == 30 || m == 32 || m == 34 || m == 54 || m == 101; }
bool IsVariableMarker(int m) { return (m >= 40 && m <= 49) || (m >= 70 && m <= 79); }

// --- records ---------------------------------------------------------------

struct Record {
    // An absent record still has its access text parsed, but nothing is written for it.
    bool present = false;
    ByteView table, numeric, character, variable;
    // For marker 26 the numeric view points into this buffer, so a copy of such a record would
    // still look at the original's bytes. RecordFor therefore fills the caller's record in place.
    uint8_t fieldNumeric[kFieldPartBSize];  // a field's part B seen through its occurrence
};

// Builds the record used when no font is found: the table words 8, 12, 6 and 1 are the sizes of
// the table and of the three zeroed parts cut from one buffer. The storage is static, so the views
// in the returned copies stay valid.
Record& FontDefault() {
    static Record r;
    static uint8_t table[8], parts[12 + 6 + 1];
    StoreI16(table, 8);
    StoreI16(table + 2, 12);
    StoreI16(table + 4, 6);
    StoreI16(table + 6, 1);
    std::memset(parts, 0, sizeof parts);
    r.present = true;
    r.table = ByteView(table, 8);
    r.numeric = ByteView(parts, 12);
    r.character = ByteView(parts + 12, 6);
    r.variable = ByteView(parts + 18, 1);
    return r;
}

Record FromParts(const ElementParts& p) {
    Record r;
    // An element counts as present when it has a part B; the other parts may be empty.
    r.present = !p.b.empty();
    r.table = p.a, r.numeric = p.b, r.character = p.c, r.variable = p.d;
    return r;
}

// Points r at the record the marker stands for in the current selection. When there is nothing to
// point at, r is left as it came, so callers pass a fresh Record whose present is false.
void RecordFor(int marker, Record& r) {
    GeneratorState& s = State();
    const CurrentPointerTable& t = CurrentPointers();
    switch (marker) {
    case 26: {
        const FieldEntries& f = t.field;
        if (s.staticCurrent || f.ownB.empty()) return;
        // Zeroing first gives bytes that neither source supplies a defined value of 0.
        std::memset(r.fieldNumeric, 0, sizeof r.fieldNumeric);
        f.baseB.CopyOut(0, r.fieldNumeric, std::min(f.baseB.size(), sizeof r.fieldNumeric));
        // The occurrence's own bytes must be copied after the base field's, because they replace
        // the start of it; the rest of the base's part B shows through.
        f.ownB.CopyOut(0, r.fieldNumeric, std::min<size_t>(f.ownB.size(), kOccurrencePartBSize));
        r.present = true;
        r.table = f.a, r.numeric = ByteView(r.fieldNumeric, sizeof r.fieldNumeric);
        r.character = f.baseC, r.variable = f.baseD;
        return;
    }
    case 30:
        if (!s.staticCurrent && s.groupSelected) r = FromParts(t.group);
        return;
    case 32:
        r.present = true;
        r.table = PanelBlockTable(), r.numeric = PanelBlockPart(1), r.character = PanelBlockPart(2);
        r.variable = PanelBlockPart(3);
        return;
    case 34:
        if (s.staticCurrent) r = FromParts(t.staticItem);
        return;
    case 54:
        // A menu record needs both the flag and the block; without either, the access writes
        // nothing.
        if (s.menuPresent && s.menuBlock) {
            const CompositeBlock m(s.menuBlock, kPartDSizeWord);
            r = FromParts(m.Parts());
        }
        return;
    case 101: {
        int id = 0;
        // The static item is asked before the field, so a current static item wins even inside a
        // field loop. Outside both loops no font is chosen and the record stays absent.
        if ((s.loopBits & kStaticLoopBit) || s.staticCurrent) id = t.staticItem.b.I16(sb::font);
        else if (s.loopBits & kFieldLoopBit) id = CurrentField().Number(fb::fontId);
        else return;
        // Font id 0 or below is not looked up and, like an id that is not found, ends in the
        // default record.
        const ByteView font = id > 0 ? FindFontRecord(id) : ByteView();
        if (font.empty()) {
            r = FontDefault();
            return;
        }
        const ElementRecord e(font);
        r = FromParts(e.Parts());
        return;
    }
    default:
        return;
    }
}

// Declared ahead because it and AccessNumber call each other: an offset or length may itself
// contain a record access.
int ExpandRecordAccess(int* p, const Record& r);

// An offset or length: characters up to a stop, operand markers giving the
// digits of what they produce. "N" alone is reported by isN.
int32_t AccessNumber(int* p, const char* stops, const Record& r, bool* isN) {
    std::string text;
    const ScanLine line = Line();
    // The stop character is left for the caller to skip. A zero byte also ends the scan, because
    // strchr matches the terminator of stops.
    while (*p < line.length && !std::strchr(stops, line.text[*p])) {
        const char c = line.text[*p];
        if (c != '$') {
            text += c;
            ++*p;
            continue;
        }
        const int m = MarkerNumberAt(*p);
        if (!IsOperandMarker(m)) {
            *p = MarkerEnd(*p);  // counts as 0
            continue;
        }
        // The end of the output line serves as scratch space: the operand is expanded there, read
        // back from this position and cut off again, so the line ends up as it was.
        const size_t at = Out().length;
        if (IsRecordMarker(m)) {
            *p = MarkerEnd(*p);
            // A nested access reads from the same record as the outer one; the number of the
            // nested marker does not choose another.
            ExpandRecordAccess(p, r);
        } else {
            ExpandValueMarker(m, p, 1);
        }
        text += Out().From(at);
        Out().Cut(at);
    }
    if (isN) *isN = text == "N";
    // DigitsValue skips everything but digits, so a lone N gives 0 and callers must look at isN to
    // tell it from a written 0.
    return DigitsValue(text);
}

// FormatCharacterValue
int FormatCharacterValue(int length, const uint8_t* source) {
    // A length of zero or less still yields one blank, not an empty result.
    if (length <= 0) return Put(" ");
    if (escapesOn) {
        // Only the first byte is tested for LV, while SP needs every byte to be blank. As this
        // comes before the hex form, a single zero byte gives LV with escapes on and X'00' with
        // escapes off.
        if (source[0] == 0) return Put("LV");
        if (std::all_of(source, source + length, [](uint8_t c) { return c == ' '; })) return Put("SP");
    }
    if (length == 1 && (source[0] < 32 || source[0] > 126)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "X'%02X'", source[0]);
        return Put(hex);
    }
    int n = length;
    while (n > 0 && (source[n - 1] == ' ' || source[n - 1] == 0)) --n;
    // Text made up only of blanks and zero bytes shrinks to one blank. With escapes on, all blanks
    // has already been written as SP.
    if (n == 0) return Put(" ");
    return Put(std::string(reinterpret_cast<const char*>(source), static_cast<size_t>(n)));
}

// Bytes at offset of a part, cut to the part; nothing beyond it.
int PartBytes(ByteView part, int32_t offset, int32_t length) {
    if (offset < 0 || static_cast<size_t>(offset) >= part.size()) return 0;
    // A read that runs over the end is shortened: offset 28 with length 10 in a 30-byte part gives
    // 2 bytes.
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), part.size() - static_cast<size_t>(offset)));
    return FormatCharacterValue(n, part.data() + offset);
}

int PartWord(ByteView part, int32_t offset) {
    // Both bytes of the word must lie inside the part; a word cut by its end writes nothing.
    if (offset < 0 || !part.Holds(static_cast<size_t>(offset), 2)) return 0;
    return Put(SignedDecimal(part.I16(static_cast<size_t>(offset))));
}

// Parses a letter, a second letter after V, an offset, an opening bracket, a length and a closing
// bracket, then writes the value. N4(2) writes the word at byte 4 of the numeric part, and C12(30)
// writes up to 30 characters from byte 12 of the character part. The position moves along with the
// parsing, and a line that ends before the closing bracket writes nothing.
int ExpandRecordAccess(int* p, const Record& r) {
    const ScanLine line = Line();
    if (*p >= line.length) return 0;
    const char letter = line.text[(*p)++];
    char second = 0;
    if (letter == 'V' && *p < line.length) second = line.text[(*p)++];
    const int32_t offset = AccessNumber(p, "(", r, nullptr);
    if (*p >= line.length) return 0;
    ++*p;
    bool isN = false;
    const int32_t length = AccessNumber(p, ")", r, &isN);
    if (*p >= line.length) return 0;
    ++*p;
    // Tested only after the whole access is parsed, so that the access text of an absent record is
    // consumed and does not reach the output as plain text.
    if (!r.present) return 0;
    if (length == 0 && !isN) return 0;
    switch (letter) {
    case 'N':
    case 'L': {
        const ByteView part = letter == 'N' ? r.numeric : r.table;
        // Numbers are read as 16-bit words, with length N or 2; any other nonzero length writes 0.
        if (isN || length == 2) return PartWord(part, offset);
        return Put("0");
    }
    case 'C':
        return PartBytes(r.character, offset, length);
    case 'V': {
        if (second < 'A' || second > 'Z') return 0;
        size_t start = 0;
        // Table words from 4 on hold the sizes of the variable pieces, so a piece starts at the
        // sum of the sizes before it. With sizes 10 and 5 for A and B, VC starts at byte 15. The
        // sum stops at the first word the table does not hold.
        for (int k = 0; k < second - 'A'; ++k) {
            const size_t word = 4 + static_cast<size_t>(k);
            if (!r.table.Holds(2 * word, 2)) break;
            start += ClampSize(r.table.I16(2 * word));
        }
        if (start >= r.variable.size()) return 0;
        const ByteView piece = r.variable.From(start);
        return isN ? PartWord(piece, offset) : PartBytes(piece, offset, length);
    }
    default:
        return 0;
    }
}

// --- names, pictures, values ---------------------------------------------

// A stored name as a COBOL word: characters a word cannot hold become '-',
// and a name with no letter left falls back to the id form.
std::string CobolWord(std::string name) {
    // Replacement comes before stripping, so a bad character at either end disappears: "(Name)"
    // becomes "-Name-" and then "Name". A name like "12/3" has no letter and comes back empty.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '-';
    while (!name.empty() && name.front() == '-') name.erase(name.begin());
    while (!name.empty() && name.back() == '-') name.pop_back();
    const bool letter = std::any_of(name.begin(), name.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    return letter ? name : std::string();
}

int PutDataName(std::string name, const char* fallback, int id) {
    name = CobolWord(name);
    // An unusable name becomes the prefix plus the id, for example FIELD-ID-7.
    if (name.empty()) name = fallback + std::to_string(id);
    const char* htm = LookupConfigKey("?HTM");
    // When the third character of the ?HTM setting is 1, hyphens become underscores. This follows
    // the fallback so that id names are changed too, as in FIELD_ID_7.
    if (htm && std::strlen(htm) > 2 && htm[2] == '1') std::replace(name.begin(), name.end(), '-', '_');
    return Put(name);
}

int GenerateFieldName() {
    if (State().staticCurrent) return Put(" ");
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    // Occurrences after the first pass an empty name and so get the id form, which keeps them from
    // repeating the name of the first.
    const std::string name = f.Number(fb::occurrence) > 1 ? std::string() : Trimmed(f.Name(), kFieldNameSize);
    return PutDataName(name, "FIELD-ID-", f.Id());
}

int GenerateGroupName() {
    const GeneratorState& s = State();
    if (s.staticCurrent || !s.groupSelected) return 0;
    const ElementParts& g = CurrentPointers().group;
    return PutDataName(Trimmed(g.c, 30), "GROUP-ID-", g.b.I16(0));
}

// Writes the current field's picture and returns the characters put on the line, 0 when there is
// no picture, or -1 when writing fails.
int GeneratePicture(int writeFlag) {
    GeneratorState& s = State();
    if (s.staticCurrent || !CurrentField().Exists()) return 0;
    char picture[64] = {};
    // The last byte of the zeroed buffer is not offered, so the picture stays zero-terminated.
    const int n = DeEditFieldInput(CurrentPictureField(), nullptr, 0, 'p', ByteView(picture, sizeof picture - 1));
    if (n <= 0) return 0;
    const size_t markerAt = s.out.length;
    const int put = Put(std::string(picture, static_cast<size_t>(std::min<int>(n, sizeof picture - 1))));
    // The sign clause needs a real write, a picture starting with S and the sign option. Without
    // writeFlag the picture stays on the line, because this branch sends output out immediately.
    if (!(writeFlag && picture[0] == 'S' && GetSignOption())) return put;
    // The picture's line goes out at once; the sign clause takes its place.
    s.out.Append("\r\n", 2);
    if (!WriteRaw(s.out.text, s.out.length)) return -1;
    s.out.length = 0;
    // Blanks up to the column where the picture began line the clause up under it: a picture that
    // began after 20 characters gives 20 blanks.
    s.out.Append(std::string(markerAt, ' '));
    return Put("SIGN TRAILING SEPARATE");
}

int GenerateInitialValue() {
    if (State().staticCurrent) return 0;
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const PictureField pf = CurrentPictureField();
    const ByteView piece = f.Piece(kInitialValuePiece);
    std::vector<uint8_t> value(piece.data(), piece.data() + piece.size());
    // The closing zero is added to the copy only; the length passed on below does not count it.
    value.push_back(0);
    uint8_t text[kDisplayTextSize];
    std::memset(text, ' ', sizeof text);
    EditValueForDisplay(pf, value.data(), static_cast<int>(piece.size()), 'd', ByteView(text, sizeof text));
    // The width is held to the size of text, because that many bytes are read from it on the next
    // line.
    const int width = std::clamp(GetFieldWidth(pf), 0, static_cast<int>(kDisplayTextSize));
    std::string shown(reinterpret_cast<const char*>(text), static_cast<size_t>(width));
    if (f.Letter(fc::dataClass) == 'n') {
        // The decimal character stays, whichever it is: with a decimal comma
        // a kept '.' would be the grouping and the ',' lost.
        std::string kept;
        for (char c : shown)
            if ((c >= '0' && c <= '9') || c == State().decimal || c == '-' || c == '+') kept += c;
        // Padding back to the old length only adds blanks at the end, which are stripped below.
        // With '.' as decimal character, "1,234.50" ends as "1234.50".
        kept.resize(shown.size(), ' ');
        shown = kept;
    }
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return Put(shown);
}

// --- text variables --------------------------------------------------------

int CharacterCodeOfValue(const std::string& text) {
    // Turns the forms written by FormatCharacterValue back into a code: X'1F' gives 31, SP 32 and
    // LV 0. Other text gives its first byte and empty text 0. Only capital hex digits are
    // accepted, which is what the formatter writes.
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (text.size() == 5 && text[0] == 'X' && text[1] == '\'' && text[4] == '\'' && hex(text[2]) && hex(text[3]))
        return static_cast<int>(std::stoi(text.substr(2, 2), nullptr, 16));
    if (text == "SP") return 32;
    if (text == "LV") return 0;
    return text.empty() ? 0 : static_cast<uint8_t>(text[0]);
}

void SetVariable(char* v, const std::string& text) {
    const size_t n = std::min(text.size(), kVariableSize - 1);  // longer texts are cut
    std::memcpy(v, text.data(), n);
    v[n] = '\0';
}

// Handles a variable marker, an operator and a bracketed expression, and stores the result in the
// variable. It adds nothing to the line and returns 0, or -1 when an inner marker fails. If no
// variable marker follows, the position does not move.
int AssignTextVariable(int* p, int writeFlag) {
    const ScanLine line = Line();
    if (*p >= line.length || line.text[*p] != '$') return 0;
    const int target = MarkerNumberAt(*p);
    if (!IsVariableMarker(target)) return 0;
    *p = MarkerEnd(*p);
    char op = 0;
    while (*p < line.length && !op) {
        const char c = line.text[(*p)++];
        // Characters before the operator are skipped. The test of c is needed because strchr would
        // also match a zero byte.
        if (std::strchr("=+-*/%#&", c) && c) op = c;
    }
    while (*p < line.length && line.text[*p] != '(') ++*p;
    if (*p < line.length) ++*p;
    const size_t at = Out().length;
    // A plain closing bracket ends the expression; marker 102 puts one into it, since expanded
    // text is not scanned here.
    while (*p < line.length && line.text[*p] != ')') {
        if (line.text[*p] == '$') {
            if (ExpandMarker(p, 1) < 0) return -1;
            // Expanding a marker may change the shared scan line, so the saved copy is put back
            // before scanning goes on.
            State().line = line;
            continue;
        }
        Out().Append(line.text[(*p)++]);
    }
    if (*p < line.length) ++*p;
    const std::string expression = Out().From(at);
    Out().Cut(at);
    // The expression is consumed even when nothing is to be stored, so the position ends up the
    // same in both cases.
    if (!writeFlag) return 0;
    char* v = TextVariable(target);
    // With no operator found, the variable is emptied.
    if (!op) {
        v[0] = '\0';
        return 0;
    }
    if (op == '=') {
        SetVariable(v, expression);
        return 0;
    }
    if (op == '#') {
        SetVariable(v, std::to_string(CharacterCodeOfValue(expression)));
        return 0;
    }
    // 32-bit arithmetic: no wrap at 16 bits, no trap on division.
    const int64_t a = DigitsValue(v), b = DigitsValue(expression);
    int64_t r = 0;
    switch (op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '/': r = b == 0 ? 0 : a / b; break;
    case '%': r = b == 0 ? 0 : a % b; break;
    case '&': r = a & b; break;
    }
    // Both operands fit in 32 bits, so the 64-bit result cannot overflow before it is limited
    // here.
    r = std::clamp<int64_t>(r, INT32_MIN, INT32_MAX);
    SetVariable(v, SignedDecimal(r));
    return 0;
}

// --- units, colours ---------------------------------------------------------

std::string Fraction(int64_t whole, int64_t hundredths) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld%c%02lld", static_cast<long long>(whole), State().decimal,
                  static_cast<long long>(hundredths % 100));
    return buffer;
}

// The innermost context is asked first: group loop, then static item, then field loop. Outside all
// of them the panel's own colour is used.
int ColourContext() {
    const GeneratorState& s = State();
    const CurrentPointerTable& t = CurrentPointers();
    if (s.loopBits & kGroupLoopBit) return t.group.c.Byte(44);
    if ((s.loopBits & kStaticLoopBit) || s.staticCurrent) return t.staticItem.c.Byte(sc::colour);
    if (s.loopBits & kFieldLoopBit) return CurrentField().Letter(fc::colourId);
    return PanelBlockPart(2).Byte(38);
}

// The palette index of a colour spec of kind 't', or -1.
int PaletteIndex(ByteView spec) {
    if (spec.size() < 3 || spec.Byte(1) != 't') return -1;
    return spec.Byte(2);
}

int GeneratePaletteColourName(int number) {
    const int id = ColourContext();
    // Ids below 10 are not looked up; they give Default, as does a spec that is not a palette
    // colour.
    if (id >= 10) {
        const int i = PaletteIndex(GetColourSpec(id, number == 58 ? 'f' : 'b'));
        if (i >= 0 && i < 16) return Put(kPaletteNames[i]);
    }
    return Put("Default");
}

int ComputeColourAttribute(int id, int number) {
    if (id < 10) return Put("0");
    int32_t v = 0;
    const int i = PaletteIndex(GetColourSpec(id, number == 82 ? 'b' : 'f'));
    // The low bits hold the colour within its half of the palette, counted from 1, and a flag
    // tells the halves apart. Index 12 gives 12 % 8 + 1 = 5 with 4096, which is 4101.
    if (i >= 0) v |= (i % 8 + 1) | (i >= 8 ? 4096 : 2048);
    if (number == 80) {
        const int j = PaletteIndex(GetColourSpec(id, 'b'));
        // Marker 80 adds the second colour in higher bits. Index 1 gives 2 * 32 = 64 with 65536,
        // so together with index 12 above the result is 69701.
        if (j >= 0) v |= ((j % 8 + 1) * 32) | (j >= 8 ? 131072 : 65536);
    }
    return Put(SignedDecimal(v));
}

// Expands the operand marker that follows, takes its text off the line again and writes the
// converted form instead. A missing operand leaves the position alone and writes nothing.
int ExpandOperandConversion(int number, int* p) {
    const ScanLine line = Line();
    if (*p >= line.length || line.text[*p] != '$') return 0;
    const int operand = MarkerNumberAt(*p);
    if (!IsOperandMarker(operand)) return 0;
    const size_t at = Out().length;
    const int r = ExpandMarker(p, 1);
    State().line = line;
    // An operand that wrote nothing gives no converted value either, not even 0; a failure is
    // passed on as -1.
    if (r <= 0) {
        Out().Cut(at);
        return r;
    }
    const std::string text = Out().From(at);
    Out().Cut(at);
    const int64_t v = DigitsValue(text);
    const ByteView chars = PanelBlockPart(2);
    const int columnShift = std::min<int>(chars.Byte(31), 4), rowShift = std::min<int>(chars.Byte(32), 4);
    // Divides by 2 to the power s and shows the remainder as hundredths. For v = 7, s = 2 and from
    // = 1 it writes 2.75: one whole unit, plus 1, and 3 * 100 / 4.
    auto position = [&](int s, int from) {
        const int64_t q = v >> s;
        return Put(Fraction(q + from, ((v - (q << s)) * 100) >> s));
    };
    // Does the same for a value in tenths: 70 with s = 2 is 7 divided by 4 and gives 1.75.
    auto size = [&](int s) {
        const int64_t q = (v / 10) >> s;
        return Put(Fraction(q, ((v - q * 10 * (int64_t{1} << s)) * 10) >> s));
    };
    switch (number) {
    case 35: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld%c%lld", static_cast<long long>(v / 10), State().decimal,
                      static_cast<long long>(v % 10));
        return Put(buffer);
    }
    case 37: return Put(SignedDecimal(v + 1));
    // The operand is in tenths of a cell: 125 with a cell width of 8 gives 100.
    case 38: return Put(SignedDecimal(v * PanelBlockWord(17) / 10));
    case 39: return Put(SignedDecimal(v * PanelBlockWord(18) / 10));
    case 55: {
        std::string t = text;
        std::replace(t.begin(), t.end(), '~', '&');
        return Put(t);
    }
    case 80:
    case 81:
    case 82: return ComputeColourAttribute(CharacterCodeOfValue(text), number);
    case 83: return position(rowShift, 1);
    case 84: return position(columnShift, 1);
    case 85: return size(columnShift);
    case 86: return size(rowShift);
    case 88: return position(columnShift, 0);
    case 89: return position(rowShift, 0);
    case 97: {
        // Everything up to the first blank is dropped, then each '~': "1 ~Open" becomes "Open".
        // Text without a blank is kept from its start.
        const size_t blank = text.find(' ');
        std::string t = blank == std::string::npos ? text : text.substr(blank + 1);
        t.erase(std::remove(t.begin(), t.end(), '~'), t.end());
        return Put(t);
    }
    default: return 0;
    }
}

// --- layout grid -------------------------------------------------------------

void InsertGridPosition(std::vector<int>& set, int value) {
    // Keeps the set sorted and free of duplicates, which the binary searches here and in
    // PlaceLayoutCell rely on. Once the set is full, new positions are dropped.
    const auto at = std::lower_bound(set.begin(), set.end(), value);
    if (at != set.end() && *at == value) return;
    if (static_cast<int>(set.size()) >= kMaxGridPositions) return;  // the tables' bound
    set.insert(at, value);
}

int GenerateLayoutMeasure(int number) {
    GeneratorState& s = State();
    // The grid is built on first use; the measures for 93 to 99 describe the cell last placed by
    // PlaceLayoutCell.
    if (!s.layoutBuilt) BuildLayoutGrid();
    const LayoutGrid& g = s.grid;
    switch (number) {
    case 92: {
        // Text variable 70 chooses the column: 0 gives the distance to the first one, 1 up to the
        // count gives the width of that column, and more gives -1. With columns 2, 10 and 30,
        // right edge 40 and cell width 8, the values 0, 1, 3 and 4 give 16, 64, 80 and -1.
        const int64_t k = DigitsValue(TextVariable(70));
        const int cellWidth = PanelBlockWord(17);
        if (k == 0) return Put(SignedDecimal(int64_t{g.columns.empty() ? 0 : g.columns[0]} * cellWidth));
        if (k <= g.columnCount)
            return Put(SignedDecimal(int64_t{g.columns[static_cast<size_t>(k)] - g.columns[static_cast<size_t>(k - 1)]} * cellWidth));
        return Put("-1");
    }
    case 93: return Put(SignedDecimal(g.bandHeight));
    case 94: return Put(SignedDecimal(g.columnSpan));
    case 95: return Put(SignedDecimal(g.rowSpan));
    case 96: return Put(SignedDecimal(g.firstColumn));
    case 99: return Put(SignedDecimal(g.gapColumns));
    default: return 0;
    }
}

int RepeatOccurrences() {
    if (State().staticCurrent) return 0;
    const ByteView rg = CurrentPointers().repeatGroup.b;
    int a = 1, b = 1;
    if (State().repeatGroupSelected) {
        // A stored count of 0 means one, so 3 and 0 give 3 occurrences; without a selected repeat
        // group the result is 1.
        a = rg.I16(10) != 0 ? rg.I16(10) : 1;
        b = rg.I16(22) != 0 ? rg.I16(22) : 1;
    }
    return Put(SignedDecimal(int64_t{a} * b));
}

}  // namespace

// Returns the writable 80-byte slot, or null for a number outside both ranges, so callers check
// the marker first.
char* TextVariable(int marker) {
    if (marker >= 40 && marker <= 49) return variables[marker - 40];
    if (marker >= 70 && marker <= 79) return variables[marker - 60];
    return nullptr;
}
bool EscapesOn() { return escapesOn; }
void SetEscapesOff() { escapesOn = false; }

bool IsOperandMarker(int m) { return IsRecordMarker(m) || IsVariableMarker(m); }

// A marker takes four characters, '$' and three more, or fewer at the end of the line.
int MarkerEnd(int p) { return std::min(p + 4, Line().length); }

// Other characters inside the marker are skipped, so $058 gives 58 and a marker with no digits
// gives 0.
int MarkerNumberAt(int p) {
    int value = 0;
    for (int i = p + 1; i < MarkerEnd(p); ++i)
        if (Line().text[i] >= '0' && Line().text[i] <= '9') value = value * 10 + (Line().text[i] - '0');
    return value;
}

// Collects the digits and ignores everything else, signs and decimal marks included: "12.5" gives
// 125. The limit is applied at each digit, so a long run of digits stops at INT32_MAX and cannot
// overflow.
int32_t DigitsValue(const std::string& text) {
    int64_t v = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
    return static_cast<int32_t>(v);
}

std::string SignedDecimal(int64_t value) { return std::to_string(value); }

ByteView PanelBlockTable() { return CompositeBlock(State().panelBlock, kPartDSizeWord).Table(); }
ByteView PanelBlockPart(int part) {
    const CompositeBlock b(State().panelBlock, kPartDSizeWord);
    // Part 1 is B and part 2 is C; every other number gives D.
    return part == 1 ? b.PartB() : (part == 2 ? b.PartC() : b.PartD());
}
int16_t PanelBlockWord(int word) { return PanelBlockPart(1).I16(2 * static_cast<size_t>(word)); }

void SelectRepeatGroupOf(int id) {
    // SelectRepeatGroup returns 0 for success, and id 0 means no group. Without a selection the
    // pointers are cleared too, so that no earlier group's parts are left behind.
    State().repeatGroupSelected = id != 0 && SelectRepeatGroup(id) == 0;
    if (!State().repeatGroupSelected) CurrentPointers().repeatGroup = {};
}

// Heights are stored in tenths of a cell: 15 with a cell height of 18 gives 27 pixels. A field
// with no height falls back to 24 or 16 by its kind, while a static item returns its result even
// when it is 0.
int ItemHeightPixels() {
    const int cellHeight = PanelBlockWord(18);
    if (State().staticCurrent) return cellHeight * CurrentPointers().staticItem.b.I16(sb::height) / 10;
    const FieldView f = CurrentField();
    const uint8_t kind = f.Letter(fc::controlKind);
    if (kind == 'o') return 24;
    const int h = cellHeight * f.Number(fb::heightTenths) / 10;
    if (h != 0) return h;
    return kind == 'p' || ((kind == 0 || kind == 'e') && f.Letter(fc::borderStyle) == 'l') ? 24 : 16;
}

void BuildLayoutGrid() {
    LayoutGrid& g = State().grid;
    g = LayoutGrid();
    int rowEnd = 0, columnEnd = 0;
    // Collects one item's start position and pushes out the far edges, which are kept in tenths so
    // that partial cells count.
    auto take = [&](int row, int column, int widthTenths, int heightTenths) {
        InsertGridPosition(g.columns, column);
        InsertGridPosition(g.rows, row);
        rowEnd = std::max(rowEnd, row * 10 + heightTenths);
        columnEnd = std::max(columnEnd, column * 10 + widthTenths);
    };
    // A step of 0 ends the walk. Each item is read through the shared current pointers, so the
    // select call must come before the reads.
    for (size_t offset = 0, step; (step = SelectNextStaticItem(offset)) != 0; offset += step) {
        const ElementParts& st = CurrentPointers().staticItem;
        if (st.c.Byte(sc::kind) == 'l') continue;
        take(st.b.I16(sb::row), st.b.I16(sb::column), st.b.I16(sb::width), st.b.I16(sb::height));
    }
    for (size_t offset = 0, step; (step = SelectFieldAtOffset(offset)) != 0; offset += step) {
        const FieldView f = CurrentField();
        take(f.Number(fb::row), f.Number(fb::column), f.Number(fb::widthTenths), f.Number(fb::heightTenths));
    }
    // The counts are taken before the edges are appended, so they cover start positions only,
    // while each table has one more entry that closes its last band.
    g.rowCount = static_cast<int>(g.rows.size());
    g.columnCount = static_cast<int>(g.columns.size());
    // Tenths are rounded up, so an edge at 401 becomes 41.
    g.rows.push_back((rowEnd + 9) / 10);
    g.columns.push_back((columnEnd + 9) / 10);
    State().layoutBuilt = true;
}

// Works out the spans and gaps for one cell and stores them in the grid for GenerateLayoutMeasure.
// Only cells placed earlier are taken into account, so the order of calls affects the result.
void PlaceLayoutCell(int row, int column, int widthTenths, int height, int nextRow, int nextColumn) {
    LayoutGrid& g = State().grid;
    if (!State().layoutBuilt) BuildLayoutGrid();
    const int cellHeight = PanelBlockWord(18);
    const int width = widthTenths / 10;
    auto indexIn = [](const std::vector<int>& set, int count, int v) {
        const auto at = std::lower_bound(set.begin(), set.begin() + count, v);
        return static_cast<int>(at - set.begin());
    };
    const int c = indexIn(g.columns, g.columnCount, column), r = indexIn(g.rows, g.rowCount, row);
    g.firstColumn = c + 1;
    g.gapColumns = c + 1;
    // For the last row this is the bottom edge added by BuildLayoutGrid.
    const int nextRowPosition = static_cast<size_t>(r + 1) < g.rows.size() ? g.rows[static_cast<size_t>(r + 1)] : row;
    g.bandHeight = (nextRowPosition - row) * cellHeight;
    int endColumn = nextColumn;
    // A cell reaches to the next item only when that item is on the same row and the cell fits its
    // band; otherwise its own width sets the end.
    if (nextRow > row || g.bandHeight < height) endColumn = column + width;
    g.columnSpan = 0;
    for (int k = c; k < g.columnCount && g.columns[static_cast<size_t>(k)] < endColumn; ++k) ++g.columnSpan;
    g.rowSpan = 1;
    if (g.bandHeight < height) {
        g.rowSpan = 0;
        // Counts the rows that start above the cell's lower edge. With rows 1, 3 and 6, cell
        // height 16 and height 60, a cell in row 1 spans 2, because row 6 starts at 80.
        for (int k = r; k < g.rowCount && (g.rows[static_cast<size_t>(k)] - row) * cellHeight < height; ++k) ++g.rowSpan;
    }
    for (const GridCell& cell : g.cells) {
        if (cell.column < c && cell.row <= r && cell.row + cell.rowSpan > r) {
            g.firstColumn = std::min(g.firstColumn, cell.column + 1);
            // Keeps the distance to the nearest cell on the left that covers this row: for c = 5,
            // a cell at 1 spanning 2 ends at 3 and leaves 2.
            if (cell.column + cell.columnSpan >= c - g.gapColumns) g.gapColumns = c - (cell.column + cell.columnSpan);
        } else if (cell.column > c && cell.column < c + g.columnSpan && cell.row < r && cell.row + cell.rowSpan > r) {
            // A cell from a row above that reaches down into this one blocks the way, so the span
            // stops just before it.
            g.columnSpan = cell.column - c;
        }
    }
    // The starting value c + 1 survives only when no cell on the left covers this row, and then
    // becomes 0.
    if (g.gapColumns > c) g.gapColumns = 0;
    // When the list is full the measures still stand, but later cells will not take this one into
    // account.
    if (static_cast<int>(g.cells.size()) < kMaxGridCells) g.cells.push_back({r, g.rowSpan, c, g.columnSpan});
}

// Moves the position past the marker and any operand, and returns the characters added, or -1 on
// failure. The position must be on the marker's '$' at the call.
int ExpandValueMarker(int number, int* p, int writeFlag) {
    GeneratorState& s = State();
    const int start = *p;
    *p = MarkerEnd(*p);
    const FieldView field = CurrentField();
    switch (number) {
    case 1: return Put(Trimmed(PanelBlockPart(2), kNameLength));
    case 2: return Put(SignedDecimal(PanelBlockWord(6)));
    case 3: return Put(SignedDecimal(PanelBlockWord(5)));
    case 9: return GenerateFieldName();
    case 10: return GeneratePicture(writeFlag);
    case 13: return RepeatOccurrences();
    case 17: return s.staticCurrent || !field.Exists() ? 0 : Put(SignedDecimal(field.Id()));
    case 22: return Put(Trimmed(ByteView(s.libraryPath.data(), std::min<size_t>(s.libraryPath.size(), 260)), 260));
    case 24: return Put(SignedDecimal(s.gapCounter));
    case 26:
    case 30:
    case 32:
    case 34:
    case 54:
    case 101: {
        Record r;
        RecordFor(number, r);
        return ExpandRecordAccess(p, r);
    }
    case 35: case 37: case 38: case 39: case 55: case 80: case 81: case 82:
    case 83: case 84: case 85: case 86: case 88: case 89: case 97:
        return ExpandOperandConversion(number, p);
    // Writes a plain '$', which in the scan line would start a marker.
    case 36: return Put("$");
    case 50: return AssignTextVariable(p, writeFlag);
    case 58:
    case 59: return GeneratePaletteColourName(number);
    case 87: return Put(std::string(1, s.decimal));
    case 90: return GenerateInitialValue();
    case 92: case 93: case 94: case 95: case 96: case 99:
        return GenerateLayoutMeasure(number);
    case 98: return GenerateGroupName();
    case 100:
        SetEscapesOff();
        return 0;
    case 102: return Put(")");
    default:
        if (IsVariableMarker(number)) {
            const char* v = TextVariable(number);
            return Put(std::string(v, strnlen(v, kVariableSize)));
        }
        // An unknown marker is copied to the output as it stands.
        return Put(std::string(Line().text + start, static_cast<size_t>(*p - start)));
    }
}

}  // namespace kiv::gen

namespace kiv {

// Variables and the escape switch outlive a single line, so this must run before a generation that
// should not see values left by the one before.
void ResetGeneratorPersistentState() {
    std::memset(gen::variables, 0, sizeof gen::variables);
    gen::escapesOn = true;
}

}  // namespace kiv
