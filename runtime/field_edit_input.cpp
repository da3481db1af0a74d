#include "runtime/field_edit_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/build.h"
#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_kind_input.h"
#include "runtime/field_display.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/help_popup.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/national.h"
#include "runtime/picture.h"
#include "runtime/repeat_group_rows.h"
#include "runtime/scratch_bytes.h"
#include "runtime/view_geometry.h"
#include "runtime/word_wrap.h"

namespace kiv {

namespace {

constexpr size_t kAutoSkipLetter = 18, kEditModePanelLetter = 19, kClearNumbersLetter = 22;
constexpr int kQuietWaitLimit = 1000;

// Whether the last wait itself timed out, whatever key it was mapped to.
bool waitTimedOut = false;

constexpr size_t kDefaultButtonWord = 11;
constexpr int16_t kAutoSkipEvent = 90;
constexpr int kOffsetInField = 2;
constexpr int kKeptInputLetter = 't';

int16_t Word(size_t w) { return CurrentPointers().converse.numeric.I16(2 * w); }
void SetWord(size_t w, int v) { CurrentPointers().converse.numeric.SetI16(2 * w, static_cast<int16_t>(v)); }

bool IsFormatLiteral(const FieldView& f, int position) {
    const ByteView format = f.Piece(kFormatPiece);
    if (position < 0 || static_cast<size_t>(position) >= format.size()) return false;
    const uint8_t c = format.Byte(static_cast<size_t>(position));
    if (f.Letter(fc::specialFormat) == 'y') return c != '9' && c != 'A' && c != 'X';
    return c != '9' && c != 'D' && c != 'M' && c != 'X' && c != 'Y';
}

// Asked for every position the cursor passes: most fields hold no literals,
// and that test stays in the caller.
inline bool IsLiteralOf(const FieldView& f, int position) {
    return (f.Letter(fc::specialFormat) == 'y' || f.Letter(fc::dataClass) == 'd') && IsFormatLiteral(f, position);
}

struct EditState {
    FieldView field;
    uint8_t text[kEditBufferSize];
    int width = 1;
    int cursor = 0;
    bool modified = false, typed = false, clearFirst = false, insert = false, locked = false;
    bool protectedField = false, autoSkip = false, drawn = false, aligned = false;
    // Word wrap: a deletion to carry out at the top of the next pass, and a
    // backspace at a row's start that hands its deletion to the row above.
    bool wrap = false, deletionAbove = false;
    int pendingDeletion = 0;

    bool Literal(int p) const { return IsLiteralOf(field, p); }
    int Trimmed() const {
        int n = width;
        while (n > 0 && text[n - 1] == ' ') --n;
        return n;
    }
    // Input positions from p in the direction; -1 when none is left.
    int InputAt(int p, int direction) const {
        for (; p >= 0 && p < width; p += direction)
            if (!Literal(p)) return p;
        return -1;
    }
    void Delete(int from, bool toEnd) {
        for (int p = from; p < width; ++p) {
            if (Literal(p)) continue;
            if (toEnd) {
                text[p] = ' ';
                continue;
            }
            const int next = InputAt(p + 1, 1);
            text[p] = next < 0 ? ' ' : text[next];
        }
    }
    void OpenSpace(int at) {
        int p = InputAt(width - 1, -1);
        while (p > at) {
            const int before = InputAt(p - 1, -1);
            if (before < at) break;
            text[p] = text[before];
            p = before;
        }
        if (!Literal(at)) text[at] = ' ';
    }
};

uint8_t QueryEditMode(const FieldView& f) {
    if (f.Letter(fc::controlKind) == 'i') return 'n';
    const uint8_t block = CurrentPointers().converse.character.Byte(cc::editModeLetter);
    if (block != 0) return block;
    if (f.Letter(fc::editMode) != 0) return f.Letter(fc::editMode);
    return PanelLetter(kEditModePanelLetter);
}

uint8_t CaseConverted(const FieldView& f, uint8_t c) {
    // Without a display the case is set only when the value is checked.
    if constexpr (kLocalBuild) return c;
    const uint8_t option = f.Letter(fc::caseOption);
    if (option == 'u' && c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    if (option == 'l' && c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
    return c;
}

constexpr size_t kRealignLetter = 21;

uint8_t DecimalCharacter() { return (GetNationalOptions().decimalFlags > 0 && (GetNationalOptions().decimalFlags & 1)) ? ',' : '.'; }

// The check on leaving; true when input ends.
bool LeaveField(EditState& s, int* action) {
    NoteStateChange();  // the checks go beyond the typing
    if (s.protectedField || (*action & ACT_NO_CHECK)) return true;
    int first = 0;
    if (ValidateField(ByteView(s.text, static_cast<size_t>(s.width)), action, &s.cursor, &first, 0) == 0) return true;
    // Nobody is there to mend a refused field after a time-out: the converse
    // ends, and the refused text is not stored.
    if (WaitTimedOut()) {
        *action |= ACT_NO_CHECK;
        return true;
    }
    s.clearFirst = s.field.Letter(fc::clearOnFirstKey) == 'y';
    return false;
}

// After a move, the cursor off picture literals: onward in the direction,
// else back the other way. At the right end after typing this is an
// automatic skip (true).
bool StepOverLiterals(EditState& s, int direction) {
    if (!s.Literal(s.cursor)) return false;
    const int onward = s.InputAt(s.cursor, direction);
    if (onward >= 0) {
        s.cursor = onward;
        return false;
    }
    if (direction > 0 && s.typed && s.autoSkip) return true;
    const int back = s.InputAt(s.cursor, -direction);
    if (back >= 0) s.cursor = back;
    else s.locked = true;  // literals only: the field takes no typing
    return false;
}

// With ?CEN, typing on the first of a date's four year letters starts the
// year afresh.
void BlankDateYearPart(EditState& s) {
    if (s.field.Letter(fc::dataClass) != 'd' || GetCenturyPivot(nullptr) == 0) return;
    const ByteView format = s.field.Piece(kFormatPiece);
    auto year = [&](size_t i) { return format.Byte(i) == 'Y' || format.Byte(i) == 'y'; };
    const size_t at = static_cast<size_t>(s.cursor);
    if (at >= format.size() || !year(at) || (at > 0 && format.Byte(at - 1) == format.Byte(at))) return;
    int letters = 0;
    for (size_t i = 0; i < format.size(); ++i) letters += year(i) ? 1 : 0;
    if (letters != 4) return;
    for (int p = s.cursor; p < s.cursor + 4 && p < s.width; ++p) s.text[p] = ' ';
}

// The caret at the cursor, the cell kept in view.
void PlaceEditCaret(const EditState& s) {
    const FieldView& f = s.field;
    ScrollCellIntoView(PanelOriginRow() + f.Number(fb::row), PanelOriginColumn() + f.Number(fb::column), s.text,
                       s.cursor, f.Number(fb::widthTenths));
}

// The field's value as the edit buffer shows it.
void LoadValueText(const PictureField& edited, uint8_t* text, int width) {
    char form = 0;
    const ByteView value = GetFieldValue(&form);
    ScratchBytes<kEditBufferSize> copy(value.data(), value.size());
    EditValueForDisplay(edited, copy.data(), static_cast<int>(copy.size()), form, ByteView(text, static_cast<size_t>(width)));
}

// A backspace at the start of a word-wrap row deletes the last character of
// the row above: the member and the row that is to take it.
struct RowAboveDeletion {
    int member = 0, row = -1;
};
RowAboveDeletion rowAboveDeletion;

// Word wrap stores the rows as it goes, which is more than typing.
void StoreEditText(EditState& s) {
    NoteStateChange();
    StoreFieldInput(ByteView(s.text, static_cast<size_t>(s.width)));
}

// A deletion at the cursor; in a word-wrap field the rows below close up.
void DeleteAndPullUp(EditState& s, const PictureField& edited, bool toEnd) {
    s.Delete(s.cursor, toEnd);
    s.modified = true;
    if (!s.wrap) return;
    StoreEditText(s);
    PullWordsUp();
    LoadValueText(edited, s.text, s.width);
}

// Enter in a word-wrap field: the text from the cursor goes to a new row
// below and a hard line end marks where this row ends. False on the last row.
bool SplitEditRow(EditState& s, const PictureField& edited) {
    StoreEditText(s);
    const int at = s.cursor;
    if (!SplitRowAtCursor(&s.cursor)) return false;
    LoadValueText(edited, s.text, s.width);
    s.text[at] = kHardLineEnd;
    s.modified = true;
    return true;
}

// Insert mode in a full word-wrap row: its last word goes down first. When
// the cursor was in that word it follows it, and the key is typed there.
bool WrapBeforeInsert(EditState& s, const PictureField& edited, int16_t key) {
    if (s.text[s.width - 1] == ' ') return false;
    StoreEditText(s);
    int moved = 0;
    if (WrapLastWord(&moved) != 1 || moved <= 0) return false;
    LoadValueText(edited, s.text, s.width);
    const int start = s.width - moved;
    if (s.cursor < start) return false;
    s.cursor -= start;
    CurrentPointers().PendingEvent = key;
    s.modified = true;
    return true;
}

// Typed on a word-wrap row's last position: the last word goes down and the
// cursor follows it on the row below (to 0 when nothing moved). False on the
// last row, where the cursor stays.
bool WrapAtRowEnd(EditState& s, const PictureField& edited) {
    StoreEditText(s);
    int moved = 0;
    WrapLastWord(&moved);
    if (moved < 0) return false;
    LoadValueText(edited, s.text, s.width);
    s.cursor = moved;
    return true;
}

}  // namespace

bool IsPictureLiteral(int position) { return IsLiteralOf(CurrentField(), position); }

uint8_t GetTypingAlignment(int asked) {
    const uint8_t justify = CurrentField().Letter(fc::justify);
    if (justify != 'r' && justify != 'c') return 0;
    return asked && PanelLetter(kRealignLetter) == 'y' ? 0 : justify;
}

bool NeedsInputRealign() {
    const FieldView f = CurrentField();
    const uint8_t justify = f.Letter(fc::justify);
    if (justify == 's') return true;
    return PanelLetter(kRealignLetter) == 'y' && (f.Letter(fc::dataClass) == 'n' || justify == 'r' || justify == 'c');
}

bool WaitTimedOut() { return waitTimedOut; }

int WaitAndTranslate(int16_t enterKey, bool spaceToo) {
    ByteView numeric = CurrentPointers().converse.numeric;
    int16_t key;
    for (int quiet = 0; (key = static_cast<int16_t>(WaitForInputEvent())) == 0; ++quiet)
        if (quiet >= kQuietWaitLimit) {
            key = TIMEOUT_EVENT;
            break;
        }
    // Kept apart from the key: the panel's key pairs may map the time-out.
    waitTimedOut = key == TIMEOUT_EVENT;
    if (enterKey != 0 && (key == kKeyEnter || (spaceToo && key == ' '))) key = enterKey;
    numeric.SetI16(0, key);
    int action = TranslateKey(&key);
    // Without a display every wait times out, so a time-out mapped to a key
    // that goes on would be answered the same way for ever.
    if (kLocalBuild && waitTimedOut && !(action & ACT_EXIT)) {
        key = TIMEOUT_EVENT;
        action = ACT_EXIT;
    }
    numeric.SetI16(0, key);
    return action;
}

int MarkExitFlags(int action, bool modified) {
    const CurrentPointerTable& t = CurrentPointers();
    if (modified && t.converse.character.size() > cc::modifiedFlag) t.converse.character.SetByte(cc::modifiedFlag, 'y');
    if (action & ACT_FIELD_MOVE) {
        const uint8_t control = CurrentField().Letter(fc::programControl);
        if (control == 'a' || control == 'o' || (control == 'm' && modified)) action |= ACT_FIELD_LEFT;
    }
    return action;
}

int StoreFieldInput(ByteView text) {
    const FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const size_t length = ClampSize(f.Number(fb::dataLength));
    // A repeat group's occurrence stores into the row it shows, not the
    // visible row's place in the record.
    ByteView item;
    if (length > 0 && f.Number(fb::repeatGroupId) != 0) {
        const ElementParts group = CurrentPointers().repeatGroup;
        item = GetOccurrenceData();
        CurrentPointers().repeatGroup = group;
    } else if (length > 0) {
        item = BoundDataArea().Sub(ClampSize(f.Number(fb::dataOffset)), length);
    }
    const bool hasItem = length > 0 && item.size() == length;
    const PictureField p = MakePictureField(f);
    ScratchBytes<kEditBufferSize> stored(std::max<size_t>(length, kEditBufferSize));  // written by the de-edit
    const int n = DeEditFieldInput(p, text.data(), static_cast<int>(text.size()), 'p',
                                   ByteView(stored.data(), stored.size()));
    if (n < 0) return -1;
    const size_t storedLength = std::min(static_cast<size_t>(n), stored.size());
    size_t copied = std::min(length, storedLength);
    if (f.Letter(fc::controlKind) == 'o' && f.Number(fb::itemWidth) >= 0)
        copied = std::min(copied, ClampSize(f.Number(fb::itemWidth)));
    if (hasItem && copied) std::memcpy(item.data(), stored.data(), copied);
    // Without a place in the caller's data, or too long for it, the value is kept for the field.
    if (!hasItem || storedLength > length || CurrentPointers().RuntimeMode != 0) {
        ByteView keep = FindOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        if (keep.empty()) keep = AddOccurrenceRecord(kValueRecord, f.Number(fb::occurrence));
        keep.Fill(' ');
        keep.CopyIn(0, stored.data(), std::min(keep.size(), storedLength));
    }
    return 0;
}

int EditFieldInput() {
    CurrentPointerTable& t = CurrentPointers();
    EditState s;
    s.field = CurrentField();
    const FieldView& f = s.field;
    const PictureField picture = MakePictureField(f);
    s.width = std::clamp(GetFieldWidth(picture), 1, kEditBufferSize);
    FillWide(s.text, ' ', sizeof s.text);
    const bool suspendedBlank = f.Letter(fc::required) == 'y' && f.Letter(fc::blankWhenZero) == 'y';
    // A required field shows its zeros while it is edited.
    PictureField edited = picture;
    if (suspendedBlank) edited.blankWhenZero = 0;
    // The text kept when a window switch left the field refused comes back.
    if (RestoreSavedInput(ByteView(s.text, kEditBufferSize)) == 1) {
        s.modified = true;
        std::replace(s.text, s.text + kEditBufferSize, uint8_t{0}, uint8_t{' '});
        if (f.Letter(fc::controlKind) == 0) LeftJustifyText(s.text, s.width);
    } else {
        LoadValueText(edited, s.text, s.width);
    }
    const uint8_t state = GetFieldInputState();
    s.protectedField = state == 'p';
    // Fields the runtime draws show the typing as it goes.
    s.drawn = f.Letter(fc::controlKind) == 0 || GetDisplayKind() == 4;
    s.clearFirst = f.Letter(fc::clearOnFirstKey) == 'y' ||
                   (f.Letter(fc::dataClass) == 'n' && !s.protectedField && PanelLetter(kClearNumbersLetter) != 'n');
    s.insert = (t.InsertToggle != 0) != (QueryEditMode(f) == 'v');
    const uint8_t sub = f.Letter(fc::subKind);
    s.autoSkip = sub == 'y' || (sub != 'n' && PanelLetter(kAutoSkipLetter) != 'n');
    s.locked = sub == 'm';
    // A right-justified or centred field is typed left-justified and
    // justified again when it is left.
    s.aligned = GetTypingAlignment(1) != 0;
    t.DrawKind = s.aligned ? f.Letter(fc::justify) : 0;
    const bool realign = s.aligned || NeedsInputRealign();
    if (realign) LeftJustifyText(s.text, s.width);
    s.cursor = s.locked    ? 0
               : s.aligned ? std::min(s.Trimmed(), s.width - 1)
                           : std::clamp(t.CursorColumn - f.Number(fb::column), 0, s.width - 1);
    // Word wrap needs the row and the buffer to be one width.
    s.wrap = !s.locked && WrapRowWidth() == s.width;
    const int wrapRow = s.wrap ? CurrentWrapRow() : -1;
    if (s.wrap && rowAboveDeletion.member == f.BaseId() && rowAboveDeletion.row == wrapRow) {
        // The last character of this row is the one deleted.
        s.cursor = std::max(s.Trimmed() - 1, 0);
        s.pendingDeletion = 1;
    }
    rowAboveDeletion = {};
    FocusCurrentWindow();

    int action = 0;
    bool done = false;
    // Published while typing, so that a paint shows the buffer.
    PublishActiveEdit({s.text, s.width, 0, f.Id(), &s.modified});
    if (!s.locked && StepOverLiterals(s, 1)) action = kAutoSkipAction;
    while (!done) {
        if (action != kAutoSkipAction) {
            if (s.pendingDeletion != 0) {
                DeleteAndPullUp(s, edited, s.pendingDeletion == 2);
                s.pendingDeletion = 0;
            }
            s.deletionAbove = false;
            PaintEditText(true);
            PlaceEditCaret(s);
            action = WaitAndTranslate();
        }
        int16_t key = t.converse.numeric.I16(0);
        if (action == kAutoSkipAction) {
            done = LeaveField(s, &action);
            if (!done) action = 0;
            continue;
        }
        if (action & ACT_IN_FIELD) {
            s.clearFirst = false;
            switch (ActionLetter(action)) {
            case 10:
                if (s.wrap && !s.protectedField) {
                    // Nothing lies before the first row's start.
                    if (s.cursor > 0) {
                        --s.cursor;
                        s.pendingDeletion = 1;
                    } else if (HasRowAbove()) {
                        action = ACT_FIELD_MOVE | 1;
                        s.deletionAbove = true;
                    }
                } else if (!s.protectedField && s.cursor > 0) {
                    const int before = s.InputAt(s.cursor - 1, -1);
                    if (before >= 0) {
                        s.cursor = before;
                        s.Delete(s.cursor, false);
                        s.modified = true;
                    }
                }
                break;
            case 1:
                if (!s.locked && s.cursor > 0) {
                    const int before = s.InputAt(s.cursor - 1, -1);
                    if (before >= 0) s.cursor = before;
                } else if (s.wrap && HasRowAbove()) {
                    action = ACT_FIELD_MOVE | 1;
                }
                break;
            case 2:
                if (!s.locked && s.cursor < (s.aligned ? std::min(s.Trimmed(), s.width - 1) : s.width - 1)) {
                    const int after = s.InputAt(s.cursor + 1, 1);
                    if (after >= 0) s.cursor = after;
                } else if (s.wrap && HasRowBelow()) {
                    action = ACT_FIELD_MOVE | 2;
                }
                break;
            case 9:
            case 11:
                if (!s.protectedField) DeleteAndPullUp(s, edited, ActionLetter(action) == 11);
                break;
            case 12: s.insert = !s.insert; break;
            case 13: s.cursor = s.locked ? 0 : std::max(s.InputAt(0, 1), 0); break;
            case 14: s.cursor = s.locked ? 0 : std::min(s.Trimmed(), s.width - 1); break;
            case 'f': {
                const int row = t.PointerY / CellHeightPixels() - PanelOriginRow();
                const int column = t.PointerX / CellWidthPixels() - PanelOriginColumn();
                if (!s.locked && IsCellInField(row, column, 0))
                    s.cursor = std::clamp(column - f.Number(fb::column), 0, s.width - 1);
                break;
            }
            case 'g':
                if (f.Letter(fc::controlKind) == 'o') s.modified = true;
                break;
            default: break;
            }
        }
        // Enter in a word-wrap field is typed: it splits the row.
        const bool wrapEnter = s.wrap && !s.protectedField && key == kKeyEnter && !(action & ACT_IN_FIELD);
        if (wrapEnter) action &= ~(ACT_FIELD_MOVE | ACT_EXIT);
        if (action & (ACT_FIELD_MOVE | ACT_EXIT)) {
            done = LeaveField(s, &action);
            continue;
        }
        if ((action & ACT_IN_FIELD) || s.protectedField || s.locked || ((key < 32 || key > 255) && !wrapEnter))
            continue;

        // A typed character.
        s.typed = true;
        if (s.cursor >= s.width || (!wrapEnter && CheckInputCharacter(static_cast<uint8_t>(key), s.cursor) == 0))
            continue;
        // Typing on after a hard line end at the end of the text goes on with the line.
        if (s.wrap && s.cursor > 0 && s.text[s.cursor - 1] == kHardLineEnd && s.Trimmed() == s.cursor)
            s.text[s.cursor - 1] = ' ';
        if (wrapEnter) {
            s.clearFirst = false;
            if (SplitEditRow(s, edited)) action = kAutoSkipAction;
            continue;
        }
        if (s.clearFirst) {
            s.clearFirst = false;
            const uint8_t* point = f.Letter(fc::dataClass) == 'n' && key == DecimalCharacter() &&
                                           !(GetNationalOptions().decimalFlags > 0 && (GetNationalOptions().decimalFlags & 2))
                                       ? static_cast<const uint8_t*>(std::memchr(s.text, key, static_cast<size_t>(s.width)))
                                       : nullptr;
            if (point) {
                s.cursor = static_cast<int>(point - s.text);
            } else {
                for (int p = 0; p < s.width; ++p)
                    if (!s.Literal(p)) s.text[p] = ' ';
                if (s.aligned) s.cursor = 0;
            }
        } else {
            BlankDateYearPart(s);
            if (s.insert && s.wrap && WrapBeforeInsert(s, edited, key)) {
                action = kAutoSkipAction;
                continue;
            }
            if (s.insert) s.OpenSpace(s.cursor);
        }
        s.text[s.cursor] = CaseConverted(f, static_cast<uint8_t>(key));
        s.modified = true;
        if (s.cursor == s.width - 1) {
            if (s.autoSkip && (!s.wrap || WrapAtRowEnd(s, edited))) action = kAutoSkipAction;
            continue;
        }
        ++s.cursor;
        if (StepOverLiterals(s, 1)) action = kAutoSkipAction;
    }

    if (s.deletionAbove && (action & ACT_FIELD_MOVE) && ActionLetter(action) == 1)
        rowAboveDeletion = {f.BaseId(), wrapRow - 1};
    action = MarkExitFlags(action, s.modified);
    // Text kept for a window switch was refused: it waits for the user's return, unstored.
    const bool kept = ActionLetter(action) == kKeptInputLetter;
    if (s.modified && !s.protectedField && !(action & ACT_NO_CHECK) && !kept) {
        StoreFieldInput(ByteView(s.text, static_cast<size_t>(s.width)));
        FormatFieldValue(ByteView(s.text, static_cast<size_t>(s.width)), action);  // shown as stored
    }
    PaintEditText();
    PublishActiveEdit({});
    // An exit without checks shows the stored value again, whatever was typed,
    // and so does a field that showed its zeros only while edited.
    const bool showStored = (s.modified && !s.protectedField && (action & ACT_NO_CHECK)) ||
                            ((suspendedBlank || realign) && !s.modified);
    if (showStored && s.drawn && CurrentField().Exists() && CurrentField().Id() == f.Id()) ShowFieldValue();
    t.CursorColumn = static_cast<int16_t>(f.Number(fb::column) + s.cursor);
    t.DrawKind = 0;
    return action;
}

int EditInNativeControl(bool keepSelection) {
    CurrentPointerTable& t = CurrentPointers();
    const FieldView f = CurrentField();
    const uint8_t kind = f.Letter(fc::controlKind);
    const PictureField picture = MakePictureField(f);
    const bool freeText = IsFreeTextField(picture);
    const bool protectedField = GetFieldInputState() == 'p';
    const bool required = f.Letter(fc::required) == 'y';
    const int occurrence = std::max<int>(f.Number(fb::occurrence), 1);
    const int width = std::clamp(GetFieldWidth(picture), 1, kEditBufferSize);
    uint8_t text[kEditBufferSize], shown[kEditBufferSize];
    std::memset(text, ' ', sizeof text);
    bool modified = false;
    char form = 0;
    if (freeText) {
        // The control holds the text; a value that is not program data is kept for the field.
        GetFieldValue(&form);
        if (form != 'p' && FindOccurrenceRecord(kValueRecord, occurrence).empty())
            AddOccurrenceRecord(kValueRecord, occurrence);
    } else if (RestoreSavedInput(ByteView(text, kEditBufferSize)) == 1) {
        modified = true;
        std::replace(text, text + kEditBufferSize, uint8_t{0}, uint8_t{' '});
        SetControlText(static_cast<int16_t>(occurrence), text, width);
    } else {
        const ByteView value = GetFieldValue(&form);
        std::vector<uint8_t> copy(value.data(), value.data() + value.size());
        EditValueForDisplay(picture, copy.data(), static_cast<int>(copy.size()), form, ByteView(text, static_cast<size_t>(width)));
    }
    std::memcpy(shown, text, sizeof shown);
    ExchangeControlHandle(0);  // the selection calls work on this field's control
    // Without a display the field's own colour carries its input colour
    // while the input lasts; with one, its control is marked and painted in it.
    const uint8_t inputColour = kLocalBuild ? GetFieldColour(f.Letter(fc::activeColour)) : 0;
    const uint8_t ownColour = f.Letter(fc::colourId);
    const bool marked = !kLocalBuild && GetActiveInputColour() != 0;
    if (inputColour != 0) f.SetLetter(fc::colourId, inputColour);
    if (marked) MarkActiveInputControl(1);
    if (inputColour != 0 || marked) {
        RepaintFieldControl();
    }
    if (keepSelection) {
        SelectControlText(Word(cv::firstOccurrence), Word(cv::textOffset));
    } else if (kind == 'e' && !freeText && !marked) {
        if (t.ConverseOptions == kOffsetInField)
            SelectControlText(static_cast<int16_t>(std::max(t.CursorColumn - f.Number(fb::column), 0)), -1);
        else if (t.PendingField == 0 && t.SwitchWindow == 0) {
            int last = width;
            while (last > 0 && text[last - 1] == ' ') --last;
            SelectControlText(0, static_cast<int16_t>(last));
        }
    }
    FocusFieldControl();
    int action = 0;
    for (;;) {
        // Free text stays in its control and is never stored here; a check's
        // message may have replaced what was published.
        if (!freeText && !protectedField) PublishActiveEdit({nullptr, width, 0, f.Id(), &modified, text});
        action = WaitAndTranslate();
        const int16_t key = t.converse.numeric.I16(0);
        if (ActionLetter(action) == 'g') modified = true;
        if (freeText && key == kKeyEnter) {
            modified = true;
            continue;
        }
        if (key == kAutoSkipEvent) action = kAutoSkipAction;
        if (!(action & (ACT_FIELD_MOVE | ACT_EXIT))) continue;
        if (protectedField && !modified) break;
        const bool read = ReadControlText(ByteView(text, static_cast<size_t>(width))) != 0;
        const bool changed = read && std::memcmp(text, shown, static_cast<size_t>(width)) != 0;
        if (!changed && !modified && !required) break;
        modified = true;
        if (freeText || protectedField) break;
        int cursor = 0, first = 0;
        if (ValidateField(ByteView(text, static_cast<size_t>(width)), &action, &cursor, &first, 0) == 0) break;
        // Nobody is there to mend a refused field after a time-out.
        if (WaitTimedOut()) {
            action |= ACT_NO_CHECK;
            break;
        }
        FocusFieldControl();
    }
    PublishActiveEdit({});
    if (inputColour != 0) {
        const KeepCurrentField keep;
        if (SelectFieldById(f.Id()) == 0) CurrentField().SetLetter(fc::colourId, ownColour);
    }
    action = MarkExitFlags(action, modified);
    if (modified && !freeText && !protectedField && ActionLetter(action) != kKeptInputLetter && CurrentField().Exists() &&
        CurrentField().Id() == f.Id()) {
        const ByteView typed(text, static_cast<size_t>(width));
        if (action & ACT_NO_CHECK) {
            ShowFieldValue();
        } else if (kind == 'o') {
            StoreFieldInput(typed);
        } else {
            StoreFieldInput(typed);
            FormatFieldValue(typed, action);
            SetControlText(static_cast<int16_t>(occurrence), text, width);
        }
    }
    if (marked) {
        MarkActiveInputControl(0);
        RepaintFieldControl();
    }
    if (kind == 'e') {
        int16_t start = 0, length = 0;
        GetControlSelection(&start, &length);
        if (Word(cv::positionMode) == 2) {
            SetWord(cv::leftFirstOccurrence, start);
            SetWord(cv::leftTextOffset, length);
        }
        if (t.ConverseOptions == kOffsetInField)
            t.CursorColumn = static_cast<int16_t>(f.Number(fb::column) + start + length);
        SelectControlText(0, -1);
    }
    EndControlInput();
    return action;
}

int ConverseField(bool keepSelection) {
    const FieldView f = CurrentField();
    const uint8_t kind = f.Letter(fc::controlKind);
    waitTimedOut = false;  // a check before this field's first wait is no time-out's
    ShowStatusLineText(0, f.Id());
    if (kind != 'p' && PanelWord(kDefaultButtonWord) != 0) SetDefaultButtonHighlight(1);
    if (kind != 0)
        ScrollCellIntoView(f.Number(fb::row) + PanelOriginRow(), f.Number(fb::column) + PanelOriginColumn(), nullptr, 0,
                           0);
    int action = 0;
    switch (kind) {
    case 'p': action = ConversePushButton(); break;
    case 'c':
    case 'r': action = ConverseCheckOrRadio(); break;
    case 'l': action = ConverseListBox(); break;
    case 'v':
    case 'h': action = ConverseScrollBar(); break;
    case 'i': action = ConverseImageField(); break;
    case 'e':
    case 'o':
        // Both builds answer a display kind: without a display the control
        // calls reach their substitutes, as with one.
        action = GetDisplayKind() != 0 ? EditInNativeControl(keepSelection) : EditFieldInput();
        break;
    default: action = EditFieldInput(); break;
    }
    CurrentPointers().NoFieldInView = 0;
    return action;
}

}  // namespace kiv
