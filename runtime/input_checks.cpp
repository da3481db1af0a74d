/*
 * Checks what the user types into a panel field, by character and then as a whole when the field
 * is left, and shows a message when something is refused. ValidateField takes the edit text
 * through justification, case, de-edit, range and list steps; each refusal there goes to
 * ReportInputError and then to AdjustFieldStateFlags, which settles the result. The checks read
 * the current field, so it must be selected before the call. Two stores are shared: the message
 * table, filled at the first request, and the saved input area, where text refused during a window
 * switch waits for RestoreSavedInput. Input states and today's date value are worked out here too.
 */
#include "runtime/input_checks.h"

#include <algorithm>
#include <cstring>

#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_define.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/picture.h"
#include "runtime/text_routines.h"

namespace kiv {
namespace {

// The order is fixed by the kMsg numbers: message n sits at index n - 1, so kMsgRequired (4) is
// the fourth text. Moving an entry would show the wrong text and would also shift the lines of the
// message file.
constexpr const char* kBuiltInMessages[kInputMessageCount] = {
    "Input must be numeric",
    "Invalid value entered",
    "Input is out of range",
    "Input is required",
    "Input must be alphabetic",
    "Input exceeds field size",
    "Input must be a valid date",
    "Input must not have embedded blanks",
    "Please exit active application",
    "End session",
};
// The '?' stays only until GetInputMessage first runs and writes an 'I' over it.
constexpr const char* kBuiltInTitle = "?nput error";
constexpr size_t kMessageFileBlock = 80;
// Must stay below both kInputMessageSize (61) and kInputTitleSize (64), because StoreLine relies
// on at least one zero byte remaining after the copied text.
constexpr size_t kMessageLineLimit = 60;

struct InputMessageTable {
    char slots[kInputMessageCount][kInputMessageSize];
    char title[kInputTitleSize];
    bool filled;
    bool fileRead;  // the title's 'I' in place of '?' says the same
};
InputMessageTable inputMessages;

// Byte 0 doubles as the "held" mark read by SavedInputHeld. savedInputWritten is kept apart from
// it, so that a text starting with a zero byte is still wiped although it does not count as held.
uint8_t savedInputArea[kSavedInputSize];
bool savedInputWritten = false;  // false: every byte is 0, nothing to wipe
// Only 'x' has an effect here: together with action 'k' it makes ValidateField save the text
// before checking it.
uint8_t converseSwitchLetter = 0;

// Today's stored date value: up to two-digit months and days, four-digit year and two separators.
uint8_t todayValue[kPictureLimit];

// Zeroing the whole table first and copying one byte less than each size keeps every text
// terminated. Resetting fileRead is what makes the message file be read again after
// ForgetInputMessages.
void FillBuiltInTexts() {
    std::memset(&inputMessages, 0, sizeof inputMessages);
    for (int i = 0; i < kInputMessageCount; ++i)
        std::strncpy(inputMessages.slots[i], kBuiltInMessages[i], kInputMessageSize - 1);
    std::strncpy(inputMessages.title, kBuiltInTitle, kInputTitleSize - 1);
    inputMessages.filled = true;
    inputMessages.fileRead = false;
}

void StoreLine(int line, const uint8_t* text, size_t length) {
    uint8_t converted[kMessageLineLimit];
    length = std::min(length, kMessageLineLimit);
    if (length == 0) return;  // an empty line keeps the built-in text
    ConvertMessageFileText(static_cast<int>(length), text, converted);
    if (line == 0) {
        std::memset(inputMessages.title, 0, sizeof inputMessages.title);
        std::memcpy(inputMessages.title, converted, length);
    } else {
        char* slot = inputMessages.slots[line - 1];
        std::memset(slot, 0, kInputMessageSize);
        std::memcpy(slot, converted, length);
    }
}

// Reads the ?MSG file as the header describes it.
void ReadMessageFile() {
    const char* name = LookupConfigKey("?MSG");
    if (!name || !*name || std::strlen(name) > kMessageFileNameLimit) return;
    char path[kMessageFileNameLimit + 1];
    std::strncpy(path, name, sizeof path - 1);
    path[sizeof path - 1] = 0;
    const int slot = OpenDataFile(path, 0);
    if (slot < 0) return;

    // These live outside the read loop because a line may run across two blocks; the characters
    // kept so far and the line number carry over to the next read.
    uint8_t line[kMessageLineLimit];
    size_t kept = 0;
    int lineNumber = -1;  // -1: the first line is not known to be a title yet
    bool first = true;
    auto endLine = [&]() {
        if (lineNumber == 0 || (lineNumber >= 1 && lineNumber <= kInputMessageCount))
            StoreLine(lineNumber, line, kept);
        kept = 0;
        ++lineNumber;
    };
    uint8_t block[kMessageFileBlock];
    for (;;) {
        const uint16_t got = ReadDataFile(slot, block, kMessageFileBlock);
        // A count larger than the block cannot be a real length, so it ends the reading just as 0
        // does, before it could be used as the loop bound.
        if (got == 0 || got > kMessageFileBlock) break;
        size_t i = 0;
        if (first) {
            first = false;
            // Only the very first byte of the file is tested. With '-' the count starts at 0 and
            // the dash is skipped; otherwise the first line is already message 1 and the title
            // stays as it is.
            if (block[0] == '-') {
                lineNumber = 0;
                i = 1;
            } else {
                lineNumber = 1;
            }
        }
        for (; i < got && lineNumber <= kInputMessageCount; ++i) {
            const uint8_t c = block[i];
            if (c == '\r') continue;
            if (c == '\n') {
                endLine();
                continue;
            }
            // Characters past the 60th are dropped one at a time until the line feed, so an
            // overlong line does not spill into the next message.
            if (kept < kMessageLineLimit) line[kept++] = c;
        }
        if (lineNumber > kInputMessageCount) break;
    }
    // A last line without a line feed is still stored. An empty file leaves lineNumber at -1 and
    // stores nothing.
    if (kept > 0 && lineNumber >= 0 && lineNumber <= kInputMessageCount) endLine();
    CloseDataFile(slot);
}

bool IsBlank(uint8_t c) { return c == ' '; }

size_t TrimmedSize(ByteView text) {
    size_t n = text.size();
    while (n > 0 && IsBlank(text.Byte(n - 1))) --n;
    return n;
}

FieldView Field() { return CurrentField(); }

// The clamp keeps the width from being negative, which the later casts to size_t would turn into a
// huge length.
int FieldWidth(const PictureField& p) { return std::clamp(GetFieldWidth(p), 0, kPictureLimit); }

// Either 'n', the field's own or the panel's letter 26, switches zero filling off.
bool FieldZeroFilled(const FieldView& f) { return f.Letter(fc::zeroFill) != 'n' && PanelLetter(26) != 'n'; }

bool SavedInputHeld() { return !kLocalBuild && savedInputArea[0] != 0; }

// A stored number's sign and digits: the sign is a separate trailing byte, or
// overpunched in the last digit in any of the forms the runtime writes
// (display, program, EBCDIC). Blanks count as zeros. False for anything else.
struct StoredNumber {
    bool negative = false;
    uint8_t digits[kPictureLimit];
    size_t count = 0;
};

// Each range maps onto '0' to '9'. For a 5: '5' and 'E' are positive, while '%' (0x25 + 16), 'u'
// (0x75 - 0x40) and 'N' ('1' + 4) are negative. The character comes in by value, so digit may
// point at the caller's own copy of it, as ReadStoredNumber does.
bool OverpunchDigit(uint8_t c, uint8_t* digit, bool* negative) {
    *negative = false;
    if (c >= '0' && c <= '9') *digit = c;
    else if (c >= 0x20 && c <= 0x29) *digit = static_cast<uint8_t>(c + 16), *negative = true;
    else if (c >= 'p' && c <= 'y') *digit = static_cast<uint8_t>(c - 0x40), *negative = true;
    else if (c == '}') *digit = '0', *negative = true;
    else if (c >= 'J' && c <= 'R') *digit = static_cast<uint8_t>('1' + (c - 'J')), *negative = true;
    else if (c == '{') *digit = '0';
    else if (c >= 'A' && c <= 'I') *digit = static_cast<uint8_t>('1' + (c - 'A'));
    else return false;
    return true;
}

// With an overpunched sign, "12N" gives the digits 125 and negative; with a separate sign, "125-"
// gives the same. On false, out may be partly filled and must not be used.
bool ReadStoredNumber(ByteView v, bool separateSign, StoredNumber& out) {
    size_t n = std::min(v.size(), static_cast<size_t>(kPictureLimit));
    if (n == 0) return false;
    bool negative = false;
    if (separateSign) {
        const uint8_t s = v.Byte(n - 1);
        if (s != '+' && s != '-') return false;
        negative = s == '-';
        --n;
    }
    bool significant = false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = v.Byte(i);
        const bool last = !separateSign && i + 1 == n;
        if (c == ' ' && !last) c = '0';  // a last blank is the display form of -0
        if (last) {
            bool minus = false;
            if (!OverpunchDigit(c, &c, &minus)) return false;
            negative = minus;
        } else if (c < '0' || c > '9') {
            return false;
        }
        // Remembers whether any digit is not zero, so that minus zero is stored as plain zero:
        // "00}" and "000" then compare as equal.
        if (c != '0') significant = true;
        out.digits[i] = c;
    }
    out.count = n;
    out.negative = negative && significant;
    return true;
}

// <0, 0, >0 as a stored value compares with a bound of the same length:
// numerically for numbers (so that negative values order below positive
// ones), else byte by byte as unsigned bytes.
int CompareStored(ByteView value, ByteView bound, bool numeric) {
    // Both sides are cut to the same length and read with the same sign option, so their digit
    // counts agree and memcmp orders the digits numerically.
    const size_t n = std::min(value.size(), bound.size());
    if (numeric) {
        const bool separate = GetNationalOptions().separateSign;
        StoredNumber a, b;
        if (ReadStoredNumber(value.Sub(0, n), separate, a) && ReadStoredNumber(bound.Sub(0, n), separate, b)) {
            if (a.negative != b.negative) return a.negative ? -1 : 1;
            const int c = std::memcmp(a.digits, b.digits, a.count);
            // Among negatives the larger digits are the smaller value: -125 against -120 gives c >
            // 0, returned as below 0. If either side cannot be read as a number, the byte
            // comparison below decides instead.
            return a.negative ? -c : c;
        }
    }
    return std::memcmp(value.data(), bound.data(), n);
}

// 1 in range, 0 out of range, -1 when the range decides nothing.
int CheckRange(const FieldView& f, ByteView stored) {
    // The piece holds the low bound and then the high bound, each as long as the stored value. For
    // a 3-byte value, "010200" means 010 to 200, both ends included. A bound that is absent or
    // starts with a zero byte is open, and two open bounds decide nothing.
    const ByteView range = f.Piece(kRangePiece);
    const size_t n = stored.size();
    if (range.empty() || n == 0) return -1;
    const ByteView low = range.Holds(0, n) ? range.Sub(0, n) : ByteView();
    const ByteView high = range.Holds(n, n) ? range.Sub(n, n) : ByteView();
    const bool lowOpen = low.empty() || low.Byte(0) == 0;
    const bool highOpen = high.empty() || high.Byte(0) == 0;
    if (lowOpen && highOpen) return -1;
    const bool numeric = f.Letter(fc::dataClass) == 'n';
    if (!lowOpen && CompareStored(stored, low, numeric) < 0) return 0;
    if (!highOpen && CompareStored(stored, high, numeric) > 0) return 0;
    return 1;
}

// 1 when the value is one of the list's entries, 0 when not, -1 without a list.
int CheckValueList(const FieldView& f, ByteView stored) {
    // The entries stand end to end without separators, each as long as the stored value: "02" in
    // "0102" is found at offset 2. An empty value returns early, because a step of 0 would never
    // move through the list.
    const ByteView list = f.Piece(kValueListPiece);
    const size_t n = stored.size();
    if (list.empty() || list.Byte(0) == 0) return -1;
    if (n == 0) return 0;
    for (size_t at = 0; list.Holds(at, n); at += n)
        if (std::memcmp(list.data() + at, stored.data(), n) == 0) return 1;
    return 0;
}

// Applies only when the panel's letter 27 is 'a' or 'b'. Actions 6 and 8 then skip the check
// outright, while 'e' skips it only when moving backwards: with the pending field at tab position
// 3 and this one at 5, the check is skipped. If either field is not in the tab order, the check
// stands.
bool RequiredCheckSkipped(const FieldView& f, int action) {
    const uint8_t letter = PanelLetter(27);
    if (letter != 'a' && letter != 'b') return false;
    const int act = action & 0xFF;
    if (act == 6 || act == 8) return true;
    if (act != 'e') return false;
    // PendingField can carry a minus sign; only its size is the field id.
    int pending = CurrentPointers().PendingField;
    if (pending < 0) pending = -pending;
    const int pendingAt = FindInTabOrder(pending);
    const int hereAt = FindInTabOrder(f.Id());
    return pendingAt >= 0 && hereAt >= 0 && pendingAt < hereAt;
}

}  // namespace

const char* GetInputMessage(int n) {
    if (!inputMessages.filled) FillBuiltInTexts();
    if (!inputMessages.fileRead) {
        // The flag is set before the loading, so a missing file is not tried again at each
        // message.
        inputMessages.fileRead = true;
        LoadNationalOptions();
        // Written before the file is read, so that a title line from the file replaces the whole
        // title, this letter included.
        inputMessages.title[0] = 'I';
        ReadMessageFile();
    }
    // The number is tested after the loading, so even a call with an unused number brings in the
    // file's texts and title.
    if (n < 1 || n > kInputMessageCount) return "";
    return inputMessages.slots[n - 1];
}

const char* GetInputErrorTitle() {
    if (!inputMessages.filled) FillBuiltInTexts();
    return inputMessages.title;
}

// Clearing filled is enough, since the refill resets fileRead. Pointers handed out earlier still
// point into the table, but their text changes at the next request.
void ForgetInputMessages() { inputMessages.filled = false; }

void ShowInputMessage(int n) {
    if (PanelLetter(70) == 'n') return;
    // The message must be fetched before the title, because this call is what loads the title.
    const char* text = GetInputMessage(n);
    ShowMessageBox(text, GetInputErrorTitle());
    if (Field().Letter(fc::controlKind) == 'e') FocusFieldControl();
    else FocusCurrentWindow();
}

// Class 'n' takes digits, signs, comma and point, and class 'd' digits only; both take a blank
// unless the field is zero-filled. Other classes follow the format's letters, and a field without
// a format accepts everything.
int CheckInputCharacter(uint8_t c, int position) {
    // The current field read in place: a view copy costs more than this check
    // on every key typed.
    const FieldEntries& f = CurrentPointers().field;
    const uint8_t cls = f.baseC.Byte(fc::dataClass);
    // Asked only of a blank: digits are what is typed there.
    auto blankAllowed = [&] { return !FieldZeroFilled(FieldView(f)); };
    int message = 0;
    if (cls == 'n') {
        const bool ok = (c >= '0' && c <= '9') || c == '+' || c == ',' || c == '-' || c == '.' ||
                        (c == ' ' && blankAllowed());
        if (!ok) message = kMsgNotNumeric;
    } else if (cls == 'd') {
        if (!((c >= '0' && c <= '9') || (c == ' ' && blankAllowed()))) message = kMsgNotNumeric;
    } else {
        const ByteView format = FieldView(f).Piece(kFormatPiece);
        if (!format.empty()) {
            // Only a special format is matched position by position. With "A99" and special format
            // 'y', position 1 asks for a digit; without it, the first letter 'A' governs every
            // position.
            const size_t at = f.baseC.Byte(fc::specialFormat) == 'y' && position > 0 ? static_cast<size_t>(position) : 0;
            const uint8_t p = format.Byte(at);
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
            const bool digit = (c >= '0' && c <= '9') || c == ' ';
            if ((p == 'A' || p == 'a') && !letter) message = kMsgNotAlphabetic;
            else if (p == '9' && !digit) message = kMsgNotNumeric;
        }
    }
    if (message == 0) return 1;
    const int16_t drawKind = CurrentPointers().DrawKind;
    ShowInputMessage(message);
    CurrentPointers().DrawKind = drawKind;
    return 0;
}

int AdjustFieldStateFlags(int result, int* action) {
    if (result != 0 && (*action & ACT_NO_CHECK)) result = 0;
    if (result == 0) {
        // The no-check flag is dropped only on this passing path, and only when the panel's letter
        // 66 has bit 128; otherwise it stays in the action for the caller.
        if (PanelLetter(66) & 128) *action &= ~ACT_NO_CHECK;
        ClearSavedInput();
        return 0;
    }
    // The text was saved for a window switch, so the refusal becomes a pass and the saved copy is
    // left for RestoreSavedInput. The action's low byte is rewritten: 'k' (0x6B) & 0x94 is 0, and
    // | 0x74 makes it 't'. The higher bits are kept.
    if (SavedInputHeld()) {
        const int low = ((*action & 0xFF) & 0x94) | 0x74;
        *action = (*action & ~0xFF) | low;
        return 0;
    }
    return -1;
}

int ReportInputError(int n, ByteView text, int* cursor, int* firstShown, int /*colour*/, int action) {
    // No box appears when checking is off or the text has been saved; the cursor and first shown
    // position then keep their values.
    if ((action & ACT_NO_CHECK) || SavedInputHeld()) return 0;
    CurrentPointerTable& t = CurrentPointers();
    *cursor = 0;
    *firstShown = 0;
    const FieldView f = Field();
    const bool drawn = f.Letter(fc::controlKind) == 0;
    const int width = FieldWidth(CurrentPictureField());
    // The text is moved left in the caller's buffer and the cursor goes just behind its last
    // non-blank: "  12 " becomes "12" with the cursor at 2.
    if (t.DrawKind != 0 && drawn) {
        const ByteView shown = text.Sub(0, static_cast<size_t>(width));
        LeftJustifyText(shown.data(), static_cast<int>(shown.size()));
        *cursor = static_cast<int>(TrimmedSize(shown));
    }
    // Drops the pending event, the field to go to and the window switch, so that the refused field
    // is not left through a request made before the error.
    t.PendingEvent = 0;
    t.PendingField = 0;
    t.SwitchWindow = 0;
    if (drawn) {
        // The refused text, from its first character, is what the user sees under the message.
        const ActiveEdit* published = GetActiveEditBuffer();
        // Copied before the refused text is published, so that the earlier edit, or an empty one
        // when there was none, can be put back after the painting.
        const ActiveEdit kept = published ? *published : ActiveEdit{};
        PublishActiveEdit({text.data(), static_cast<int>(text.size()), 0, f.Id()});
        PaintEditText();
        PublishActiveEdit(kept);
    }
    const int16_t drawKind = t.DrawKind;
    ShowInputMessage(n);
    t.DrawKind = drawKind;
    return 0;
}

// The steps run in a fixed order: required, blank, justify and case, embedded blanks, length,
// stored form, range, list. The first refusal ends the check, so one message at most is shown per
// call.
int ValidateField(ByteView text, int* action, int* cursor, int* firstShown, int colour) {
    const FieldView f = Field();
    const PictureField picture = CurrentPictureField();
    // The panel checks nothing; free text is never refused.
    if (PanelLetter(30) & 2) {
        *action |= ACT_NO_CHECK;
        return 0;
    }
    if (IsFreeTextField(picture)) return 0;
    // The text of a field left for another window is kept (KIV).
    if constexpr (!kLocalBuild) {
        // The copy is taken before the text is justified and case-converted, so it holds what was
        // typed. The checks still run: a pass wipes the copy again and only a refusal leaves it
        // behind.
        if (converseSwitchLetter == 'x' && (*action & 0xFF) == 'k') {
            std::memset(savedInputArea, 0, sizeof savedInputArea);
            text.CopyOut(0, savedInputArea, kSavedInputSize);
            savedInputWritten = true;
        } else {
            ClearSavedInput();
        }
    }
    const int width = FieldWidth(picture);
    const ByteView shown = text.Sub(0, static_cast<size_t>(width));
    // The report must come first. AdjustFieldStateFlags can clear the no-check flag and the saved
    // input, and ReportInputError looks at both to decide whether to stay silent.
    auto refuse = [&](int message) {
        ReportInputError(message, text, cursor, firstShown, colour, *action);
        return AdjustFieldStateFlags(-1, action);
    };
    const uint8_t cls = f.Letter(fc::dataClass);
    const bool number = cls == 'n' || cls == 'd';
    // A required field must hold something; an empty one passes the rest.
    if (f.Letter(fc::required) == 'y' && !RequiredCheckSkipped(f, *action)) {
        // In a zero-filled number a zero counts as not entered, so "0.00" in a required field is
        // refused like blanks.
        const bool empty = IsAllBlank(shown) ||
                           (number && FieldZeroFilled(f) &&
                            IsZeroValue(shown.data(), static_cast<int>(shown.size())));
        if (empty) return refuse(kMsgRequired);
    }
    // An empty field that may be empty passes here, before the range and list could refuse it.
    if (IsAllBlank(shown)) return AdjustFieldStateFlags(0, action);
    // The text is justified and case-converted in place before the checks.
    switch (f.Letter(fc::justify)) {
        case 'l': LeftJustifyText(shown.data(), static_cast<int>(shown.size())); break;
        case 'r': RightJustifyText(shown.data(), static_cast<int>(shown.size())); break;
        case 'c': CentreText(shown.data(), static_cast<int>(shown.size())); break;
        default: break;
    }
    switch (f.Letter(fc::caseOption)) {
        case 'u': UpperCaseText(shown.data(), CaseConversionLength(picture, static_cast<int>(shown.size()))); break;
        case 'l': LowerCaseText(shown.data(), CaseConversionLength(picture, static_cast<int>(shown.size()))); break;
        case 'f': CapitalizeFirstLetter(shown); break;
        default: break;
    }
    // Embedded blanks, and an edit control's text beyond the field.
    if (f.Letter(fc::noEmbeddedBlanks) == 'n' && HasEmbeddedBlank(shown) < 0) return refuse(kMsgEmbeddedBlank);
    if (f.Letter(fc::controlKind) == 'e') {
        // Measures the whole text, because shown is already cut to the width. With width 5,
        // "ABCDEFG" is refused, while "ABC" followed by blanks passes.
        if (TrimmedSize(text.Sub(0, kDisplayTextSize)) > static_cast<size_t>(width)) return refuse(kMsgTooLong);
    }
    // The stored form, as the program would receive it.
    uint8_t scratch[kPictureLimit + 2];  // the de-edit writes all it returns
    const int stored = DeEditFieldInput(picture, shown.data(), static_cast<int>(shown.size()), 'v',
                                        ByteView(scratch, sizeof scratch));
    // A negative result is a message number with its sign changed, so -1 shows kMsgNotNumeric.
    if (stored < 0) return refuse(-stored);
    const ByteView value(scratch, static_cast<size_t>(std::min(stored, kPictureLimit + 2)));
    // A value in range passes; out of range it may still be in the list.
    const int range = CheckRange(f, value);
    if (range == 1) return AdjustFieldStateFlags(0, action);
    const int list = CheckValueList(f, value);
    // With the range 010 to 200 and the list "300", 150 has already passed by the range, 300
    // passes by the list and 250 gets kMsgInvalidValue. Without a list, 250 gets kMsgOutOfRange.
    // With neither range nor list, the value passes.
    if (range == 0 && list < 0) return refuse(kMsgOutOfRange);
    if (list == 0) return refuse(kMsgInvalidValue);
    return AdjustFieldStateFlags(0, action);
}

void SetConverseSwitchLetter(uint8_t letter) { converseSwitchLetter = letter; }
uint8_t GetConverseSwitchOption() { return converseSwitchLetter; }

// Works once per saved text: the area is cleared after the copy, so a second call returns 0 and
// leaves the buffer and PendingField alone.
int RestoreSavedInput(ByteView editBuffer) {
    if (!SavedInputHeld()) return 0;
    editBuffer.CopyIn(0, savedInputArea, kSavedInputSize);
    ClearSavedInput();
    CurrentPointers().PendingField = Field().Id();
    return 1;
}

bool HasSavedInput() { return SavedInputHeld(); }

// The saved text may be a secure field's: never left behind.
void ClearSavedInput() {
    if (!savedInputWritten) return;  // cleared on every field left: mostly clear already
    std::memset(savedInputArea, 0, sizeof savedInputArea);
    savedInputWritten = false;
}

// Asking for the state can change the tab order: a field whose own state is 'y' is entered there
// when its area byte is 'd', 'i', 'n' or 'p'. The search beforehand keeps it from being entered
// twice.
uint8_t OccurrenceInputStateOf(const FieldView& f, int occurrence) {
    const uint8_t own = f.Letter(fc::inputState);
    if (occurrence < 0) occurrence = std::max<int>(f.Number(fb::occurrence), 1);
    // Repeat-group occurrences keep their states in the group's own buffers.
    const uint8_t* byte = !(CurrentPointers().RuntimeMode & 1) && f.Number(fb::repeatGroupId) == 0
                              ? BoundAreaByte(kRuntimeStateArea, f.Number(fb::areaIndex), 1)
                              : nullptr;
    // Without a StateArea byte the hidden flag decides; with one, the byte
    // does, and 0 or a letter not listed means the field's own state.
    if (!byte) return (FieldRuntimeFlags(f.Id()) & kFieldHidden) ? 'h' : own;
    switch (*byte) {
        case 'o':
        case 'y': return 'y';
        case 'g': return 'g';
        case 'h': return 'h';
        case 's': return 's';
        case 'd':
        case 'i':
        case 'n':
        case 'p':
            if (own == 'y' && FindInTabOrder(f.Id()) < 0) {
                f.SetNumber(fb::tabPosition, 0);
                InsertFieldInTabOrder(f.Id());
            }
            return *byte == 'p' ? 'p' : 0;
        default: return own;
    }
}

uint8_t GetOccurrenceInputState(int occurrence) { return OccurrenceInputStateOf(CurrentField(), occurrence); }

uint8_t GetFieldInputState() {
    const uint8_t state = GetOccurrenceInputState(-1);
    return state == 'h' ? 'g' : state;
}

uint8_t FieldNavigationStateOf(const FieldView& f) {
    const uint8_t state = OccurrenceInputStateOf(f, -1);
    return state == 'h' || state == 'g' ? 'y' : state;
}

uint8_t GetFieldNavigationState() { return FieldNavigationStateOf(CurrentField()); }

// Walks the expanded picture letter by letter, takes the matching digit of today's date and writes
// it where LocateDatePart places that letter in the stored order.
ByteView GetTodayAsDateValue() {
    const PictureField p = CurrentPictureField();
    ExpandedPicture e;
    ExpandFieldFormat(p.format, p.formatLength, p, e);
    int months = 0, days = 0, years = 0;
    CountDatePictureLetters(e.text, std::min(e.length, FieldWidth(p)), &months, &days, &years);
    const bool slashes = p.dateOrder == '/';
    const int length = std::min(months + days + years + (slashes ? 2 : 0), kPictureLimit);
    // Filling with '/' first means the separators need no step of their own: they are the
    // positions that no digit overwrites.
    std::memset(todayValue, slashes ? '/' : '0', static_cast<size_t>(length));
    char today[10];  // "mm/dd/yyyy"
    FormatCurrentDate(today);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < e.length; ++i) {
        // Clearing bit 0x20 makes lower-case picture letters count like capitals.
        const uint8_t c = static_cast<uint8_t>(e.text[i] & ~0x20);
        const int part = c == 'M' ? 0 : c == 'D' ? 1 : c == 'Y' ? 2 : -1;
        if (part < 0) continue;
        const int k = seen[part]++;
        char digit = '0';
        if (part == 0 && k < 2) digit = today[k];
        if (part == 1 && k < 2) digit = today[3 + k];
        // Takes the last digits of the year: for 2024 and two year letters, k = 0 reads today[8] =
        // '2' and k = 1 reads today[9] = '4'. Letters beyond four get leading zeros.
        if (part == 2 && years - k <= 4) digit = today[6 + 4 - years + k];
        const int at = LocateDatePart(e.text, i, months, days, years, p.dateOrder);
        if (at >= 0 && at < length) todayValue[at] = static_cast<uint8_t>(digit);
    }
    return ByteView(todayValue, static_cast<size_t>(length));
}

// Only the first non-blank is looked at, so "1st" stays unchanged. Besides a to z, the Latin-1
// small letters 0xE0 to 0xFE are raised by 32 (0xE9 to 0xC9); 0xF7 is the division sign, not a
// letter.
void CapitalizeFirstLetter(ByteView text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = text.Byte(i);
        if (c == ' ') continue;
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            text.SetByte(i, static_cast<uint8_t>(c - 32));
        return;
    }
}

// Leading and trailing blanks are allowed: " AB " gives 0 and "A B" gives -1.
int HasEmbeddedBlank(ByteView text) {
    bool seenText = false, blankAfterText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool blank = IsBlank(text.Byte(i));
        if (!blank && blankAfterText) return -1;
        if (!blank) seenText = true;
        else if (seenText) blankAfterText = true;
    }
    return 0;
}

// Looks only for digits 1 to 9, so "-0.00", a null pointer and an empty text all count as zero.
int IsZeroValue(const uint8_t* text, int length) {
    for (int i = 0; text && i < length; ++i)
        if (text[i] >= '1' && text[i] <= '9') return 0;
    return 1;
}

// An empty view counts as blank, so a field of width 0 is treated as empty.
bool IsAllBlank(ByteView text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsBlank(text.Byte(i))) return false;
    return true;
}

}  // namespace kiv
