/*
 * Runs a separate input loop for push buttons, check or radio fields, list boxes, scroll bars and
 * images. Each loop sets the focus, then waits for translated events until the action carries the
 * field-move or exit bit; grouped fields can end sooner. The loops share the current field, the
 * last key and the pending event through CurrentPointers, so the key must be read after the wait
 * that set it. Choices and positions are written to the field's data item and to its occurrence
 * records. On leaving, MarkExitFlags adds the exit flags and the modified state to the action.
 */
#include "runtime/field_kind_input.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/build.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/key_translation.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"

namespace kiv {

namespace {

// The panel word holds the field id of the default button; 0 means the panel has none.
constexpr int kDefaultButtonWord = 11;
constexpr uint8_t kXControlImage = 5;  // image kind of an X control

int16_t Key() { return CurrentPointers().converse.numeric.I16(0); }
void SetKey(int16_t k) { CurrentPointers().converse.numeric.SetI16(0, k); }
bool Ends(int action) { return (action & (ACT_FIELD_MOVE | ACT_EXIT)) != 0; }
// A field that does not repeat may hold 0 here and counts as occurrence 1.
int Occurrence(const FieldView& f) { return std::max<int>(f.Number(fb::occurrence), 1); }
uint8_t Upper(int16_t k) { return static_cast<uint8_t>(k >= 'a' && k <= 'z' ? k - 32 : k); }
// Program data for the caller: converted from the display code page.
void ToProgramCodePage(ByteView text) {
    // Source and destination are the same buffer, so the text is converted in place.
    if (!text.empty()) ConvertAnsiToOem(static_cast<int>(text.size()), text.data(), text.data());
}
bool IsLetterOrDigit(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The next event, with Enter (and for images space) replaced by the field's
// button key first.
int WaitWithButtonKey(const FieldView& f, bool space) {
    return WaitAndTranslate(f.Number(fb::buttonKey), space);
}

}  // namespace

// The field's data item in the DataArea, empty when it has none.
ByteView DataItem(const FieldView& f) {
    const size_t length = ClampSize(f.Number(fb::dataLength));
    if (length == 0) return ByteView();
    const ByteView item = BoundDataArea().Sub(ClampSize(f.Number(fb::dataOffset)), length);
    // An item that does not fit wholly inside the bound area is refused, so callers need only test
    // for empty before writing.
    return item.size() == length ? item : ByteView();
}

std::string Trimmed(ByteView v) {
    size_t n = v.size();
    while (n > 0 && (v.Byte(n - 1) == ' ' || v.Byte(n - 1) == 0)) --n;
    return std::string(reinterpret_cast<const char*>(v.data()), n);
}

namespace {

// Blanks the whole item first so that no tail of a longer old value remains. Text beyond the
// item's length is cut, and only the bytes copied in are converted.
void StoreText(const FieldView& f, const std::string& text) {
    const ByteView item = DataItem(f);
    if (item.empty()) return;
    item.Fill(' ');
    item.CopyIn(0, reinterpret_cast<const uint8_t*>(text.data()), std::min(text.size(), item.size()));
    ToProgramCodePage(item.Sub(0, std::min(text.size(), item.size())));
}

}  // namespace

int ConversePushButton() {
    const FieldView f = CurrentField();
    const bool isDefault = PanelWord(kDefaultButtonWord) == f.Id();
    // True when another field is the panel's default. With word 7 and current field 9, the default
    // highlight goes off and field 9 takes the default style; the end of the function reverses
    // both.
    const bool ownStyle = !isDefault && PanelWord(kDefaultButtonWord) != 0;
    if (isDefault) SetDefaultButtonHighlight(1);
    else {
        if (ownStyle) SetDefaultButtonHighlight(0);
        SetDefaultButtonStyle(1);
    }
    FocusFieldControl();
    const bool grouped = f.Number(fb::groupId) != 0;
    int action = 0;
    for (;;) {
        action = WaitWithButtonKey(f, false);
        // An in-field action ends the input of a grouped button, while a button without a group
        // ignores it and waits again.
        if (Ends(action) || (grouped && (action & ACT_IN_FIELD))) break;
        if (action & ACT_IN_FIELD) continue;
        int16_t key = Key();
        const uint8_t letter = Upper(key);
        if (letter >= 'A' && letter <= 'Z') {
            key = letter;
            // A letter can choose another button of the panel. The search takes the key by
            // address, so the key it leaves is stored back before it is translated, and stored
            // again afterwards because TranslateKey also receives its address.
            if (FindPushButtonForKey(&key) == 1) {
                SetKey(key);
                action = TranslateKey(&key) | ACT_EXIT;
                SetKey(key);
                break;
            }
        }
    }
    if (!(action & ACT_EXIT)) action = MarkExitFlags(action, false);
    EndControlInput();
    // After a time-out the button styles stay as they are.
    if (Key() != TIMEOUT_EVENT) {
        if (isDefault) SetDefaultButtonHighlight(0);
        else {
            SetDefaultButtonStyle(0);
            if (ownStyle) SetDefaultButtonHighlight(1);
        }
    }
    return action;
}

int ConverseCheckOrRadio() {
    const FieldView f = CurrentField();
    FocusFieldControl();
    const bool frame = f.Piece(kCaptionPiece).empty();
    if (frame) DrawFocusFrame();
    const int group = f.Number(fb::groupId);
    // The kind is read before the loop, straight after SelectGroup has made the group current; it
    // stays 0 without a group or when the selection fails.
    const uint8_t kind = group != 0 && SelectGroup(group) == 0 ? CurrentPointers().group.c.Byte(gc::kind) : 0;
    bool modified = false;
    int action = 0;
    for (;;) {
        action = WaitAndTranslate();
        const int letter = ActionLetter(action);
        if (action & ACT_IN_FIELD) {
            // The group's own rule takes the change of a radio group.
            if (group != 0 && (letter != 'g' || kind == 'a' || kind == 's')) break;
            if (letter == 'g') {
                const int occurrence = Occurrence(f);
                // Holds the new state, not the present one: an unselected occurrence becomes
                // selected and the reverse.
                const bool selected = IsFieldSelected(occurrence) == 0;
                SetSelectionState(selected ? 1 : 0, occurrence);
                if (f.ControlHandle() != 0) SetControlCheck(selected ? 1 : 0, DataItem(f));
                modified = true;
            }
            if (Ends(action)) break;
            continue;
        }
        if (Ends(action)) break;
        const uint8_t c = Upper(Key());
        // The range test is needed because Upper keeps only the low byte: key 0x141 would
        // otherwise pass as 'A'.
        if (Key() > 0 && Key() < 256 && IsLetterOrDigit(c)) {
            if (group != 0) {
                // The search receives the action by address, so on a match the loop ends with
                // whatever action it left there.
                if (FindGroupMemberByLetter(c, &action) == 1) break;
            } else if (f.Letter(fc::keyLetter) != 0 && Upper(f.Letter(fc::keyLetter)) == c) {
                // The letter does not change the selection here. It leaves a change event pending
                // and the loop waits again, so the in-field branch remains the one place that
                // toggles.
                CurrentPointers().PendingEvent = CONTROL_CHANGE_EVENT;
            }
        }
    }
    action = MarkExitFlags(action, modified);
    EndControlInput();
    if (frame) EraseFocusFrame();
    return action;
}

// Matches by prefix and case: "FILELIST" followed by more text still gives 1, "filelist" gives 0.
// The length is tested first, so a short or empty text is never read past its end.
int GetSpecialListType(const uint8_t* text, int length) {
    static const struct {
        const char* name;
        int type;
    } kLists[] = {{"FILELIST", 1}, {"DIRLIST", 2}, {"FONTLIST", 3}, {"OCXLIST", 4}};
    for (const auto& l : kLists) {
        // The display-less build knows no control list: such a value is list text.
        if (kLocalBuild && l.type == 4) continue;
        const int n = static_cast<int>(std::strlen(l.name));
        if (length >= n && std::memcmp(text, l.name, static_cast<size_t>(n)) == 0) return l.type;
    }
    return 0;
}

// Returns the 1-based number of the first equal item, or 0. The shorter side counts as
// blank-padded: with width 3 and value "AB CD ", the text "CD" gives 2. Text beyond the width is
// ignored.
int CompareWithFieldValue(ByteView text) {
    const FieldView f = CurrentField();
    const size_t width = ClampSize(f.Number(fb::itemWidth));
    if (width == 0) return 0;
    char form = 0;
    const ByteView value = GetFieldValue(&form);
    for (size_t at = 0, n = 1; at < value.size(); at += width, ++n) {
        const ByteView item = value.Sub(at, width);
        bool equal = true;
        for (size_t i = 0; i < width && equal; ++i) {
            const uint8_t a = i < item.size() ? item.Byte(i) : ' ', b = i < text.size() ? text.Byte(i) : ' ';
            equal = a == b;
        }
        if (equal) return static_cast<int>(n);
    }
    return 0;
}

namespace {

// The path a file or directory list was filled for, in the data's form; the
// data itself before the list was ever filled.
std::string ListedPath() {
    const ByteView remembered = FindOccurrenceRecord(kValueRecord, -1);
    size_t n = 0;
    while (n < remembered.size() && remembered.Byte(n) != 0) ++n;
    // Only the remembered path has its backslashes turned into slashes; the field's own data is
    // just trimmed.
    if (n == 0) {
        char form = 0;
        return Trimmed(GetFieldValue(&form));
    }
    std::string path(reinterpret_cast<const char*>(remembered.data()), n);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

void ApplySpecialListChoice(ByteView choice, int type) {
    const FieldView f = CurrentField();
    if (DataItem(f).empty()) return;
    const std::string chosen = Trimmed(choice);
    // No control lists without a display: nothing to apply.
    if (kLocalBuild && type == 4) return;
    if (type == 3 || type == 4) {
        StoreText(f, chosen);
        return;
    }
    // Each choice starts from the path the list shows, not from the data an
    // earlier choice in the same list already changed.
    std::string path = ListedPath();
    // A file name replaces what follows the last slash: "/src/a.c" with choice "b.c" becomes
    // "/src/b.c". Without a slash the choice stands alone.
    if (type == 1) {
        const size_t slash = path.rfind('/');
        StoreText(f, (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + chosen);
        return;
    }
    if (!path.empty() && path.back() != '/') path += '/';
    if (chosen == "..") {
        // Up one directory, never above the root.
        if (path.size() > 1) {
            // Starting at size() - 2 skips the closing slash, so "/a/b/" becomes "/a/". The size
            // test above keeps this subtraction from wrapping; a relative "a/" becomes empty.
            const size_t slash = path.rfind('/', path.size() - 2);
            path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
    } else if (!chosen.empty() && chosen != ".") {
        // A choice that begins with a slash replaces the path, any other is appended; an empty
        // choice or "." leaves the path unchanged.
        path = chosen.front() == '/' ? chosen : path + chosen;
        if (path.back() != '/') path += '/';
    }
    StoreText(f, path);
}

int ConverseListBox() {
    const FieldView f = CurrentField();
    FocusFieldControl();
    const ByteView initial = f.Piece(kInitialValuePiece);
    const int special = GetSpecialListType(initial.data(), static_cast<int>(initial.size()));
    bool modified = false;
    int action = 0;
    for (;;) {
        action = WaitAndTranslate();
        if (ActionLetter(action) == 'g' || Key() == kKeyEnter) {
            modified = true;
            uint8_t text[kEditBufferSize + 2] = {};
            // The clamp turns a negative result into an empty choice and bounds the length by the
            // buffer.
            const int got = std::clamp<int>(GetListSelectionText(text, 0, special == 2 ? 2 : 0), 0, kEditBufferSize);
            const ByteView choice(text, static_cast<size_t>(got));
            if (special != 0) {
                ApplySpecialListChoice(choice, special);
            } else if (const ByteView item = DataItem(f); !item.empty()) {
                // Only the first item-width bytes are replaced. With width 5, a 20-byte item and
                // choice "AB", bytes 0 to 4 become "AB" and three blanks, and the other 15 keep
                // their content.
                const size_t width = f.Number(fb::itemWidth) > 0 ? ClampSize(f.Number(fb::itemWidth)) : item.size();
                const size_t n = std::min({choice.size(), item.size(), width});
                item.Sub(0, std::min(item.size(), width)).Fill(' ');
                item.CopyIn(0, choice.data(), n);
                ToProgramCodePage(item.Sub(0, n));
            }
            if (special == 0 && GetDisplayKind() != 0) {
                const int number = CompareWithFieldValue(choice);
                // Item selections live in the field's own records only.
                for (int n, guard = 0; (n = IsFieldSelected(0)) > 0 && guard < 1000; ++guard) SetSelectionState(2, n);
                // The loop above drops the earlier selections one at a time, capped at 1000 rounds
                // so that one which stays selected cannot hang it. Without a match nothing new is
                // selected.
                if (number > 0) SetSelectionState(3, number);
            }
        }
        if (Ends(action)) break;
    }
    action = MarkExitFlags(action, modified);
    EndControlInput();
    return action;
}

// The position lives in the field's occurrence record 1; before the first move there is no record
// and the value is 0.
int GetScrollBarValue() {
    const ByteView kept = FindOccurrenceRecord(kValueRecord, 1);
    return kept.size() >= 2 ? std::clamp<int>(kept.I16(0), 0, 100) : 0;
}

// Letters step by 1 or 10, or take the thumb position, and the result is held to 0..100: 95 plus
// 10 gives 100. Any other letter returns the current value before anything is stored or redrawn.
int MoveScrollBarValue(int action, int thumb) {
    const FieldView f = CurrentField();
    int value = GetScrollBarValue();
    switch (ActionLetter(action)) {
    case 1: case 3: value -= 1; break;
    case 2: case 4: value += 1; break;
    case 15: case 17: value -= 10; break;
    case 16: case 18: value += 10; break;
    case 104: case 105: value = thumb; break;
    default: return value;
    }
    value = std::clamp(value, 0, 100);
    SetScrollBarPosition(static_cast<int16_t>(value), 0);
    ByteView kept = FindOccurrenceRecord(kValueRecord, 1);
    if (kept.empty()) kept = AddOccurrenceRecord(kValueRecord, 1);
    if (kept.size() >= 2) kept.SetI16(0, static_cast<int16_t>(value));
    if (uint8_t* byte = BoundAreaByte(kRuntimeControlArea, f.Number(fb::areaIndex), 1)) *byte = static_cast<uint8_t>(value);
    if (const ByteView item = DataItem(f); !item.empty()) {
        // Digits with leading zeros; a short item keeps the low digits.
        int v = value;
        for (size_t i = item.size(); i-- > 0;) {
            // Filled from the right: 45 in a four-byte item gives "0045", and 100 in a two-byte
            // item gives "00".
            item.SetByte(i, static_cast<uint8_t>('0' + v % 10));
            v /= 10;
        }
        ToProgramCodePage(item);
    }
    return value;
}

int ConverseScrollBar() {
    FocusFieldControl();
    const bool native = GetDisplayKind() != 4;
    bool modified = false;
    int action = 0;
    for (int events = 0;; ++events) {
        action = WaitAndTranslate();
        // Leaving on the very first event reports no change; once an earlier event has been
        // handled the field counts as modified, even if the value stayed the same.
        if (events > 0) modified = true;
        if (Ends(action)) break;
        if (native) MoveScrollBarValue(action, 0);
    }
    // On display kind 4 the loop moves nothing, so the action that ended it is applied once here.
    if (!native) MoveScrollBarValue(action, 0);
    action = MarkExitFlags(action, modified);
    EndControlInput();
    return action;
}

int ConverseImageField() {
    const FieldView f = CurrentField();
    // X controls (image kind 5) and windowed images take the keyboard
    // themselves; the build without a display treats them as plain images
    // and leaves the space bar alone.
    const bool xControl = !kLocalBuild && f.Letter(fc::dataClass) == kXControlImage;
    const bool windowed = !kLocalBuild && f.Letter(fc::subKind) == 'w';
    const bool control = xControl || windowed;
    // A plain image gets the frame unless its edit mode is 'n'; an X control gets one only if it
    // is also windowed.
    const bool frame = windowed || (!control && f.Letter(fc::editMode) != 'n');
    if (control) FocusFieldControl();
    else FocusCurrentWindow();
    if (frame) ToggleSelectionFrame();
    int action = 0;
    do action = WaitWithButtonKey(f, !kLocalBuild);
    while (!Ends(action));
    if (!(action & ACT_EXIT)) action = MarkExitFlags(action, false);
    if (control) EndControlInput();
    // The second toggle takes away the frame drawn before the loop, so both calls must depend on
    // the same flag.
    if (frame) ToggleSelectionFrame();
    return action;
}

}  // namespace kiv
