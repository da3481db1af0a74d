// Edit, button and scroll-bar controls of KIV: a field of these kinds is a
// child window of its panel window, with the values moved in and out, the
// focus given before input, captions converted and scroll-bar messages turned
// into scrolling and events.
//
// Rules:
//  1. The caller's storage is never written past or converted in place:
//     texts are set and read through local copies.
//  2. A spin range is clamped to the up-down control's 32-bit range.
//  3. Mnemonic conversion writes at most 2 * length + 1 bytes.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/drawing_support.h"
#include "display/device_rendering.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_kind_input.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/text_routines.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

// Keeps the child windows of a panel in step with the current field. Most routines take no handle
// but work on CurrentField and windowLayer.TargetControl, so the field and its control must be
// selected before the call. The Create functions work out box, style and identifier; the
// identifier tells coloured and spin controls apart, and HandleScrollMessage turns it back into a
// field number. The focus routines use up the window switch or pending field that the event wait
// left behind. UpdateGuard is 1 just while SetControlText replaces a text.
uint8_t UpdateGuard = 0;

namespace {

CurrentPointerTable& Cp() { return CurrentPointers(); }
ByteView WindowB() { return Cp().window.b; }
int CellHeight() { return CellHeightPixels(); }
bool Printing() { return Cp().PrintingFlag != 0; }
uint8_t AcceptLetter() { return Cp().converse.character.size() > 102 ? Cp().converse.character.Byte(102) : 0; }
// These are the one-time letters that WaitForEvent replaces by 0, k, t and a; until then the focus
// routines leave the focus where it is.
bool AcceptWithoutFocus() {
    const uint8_t a = AcceptLetter();
    return a == 's' || a == 'c' || a == 'u' || a == 'b';
}
bool MultiLineKind(uint8_t subKind) { return subKind == 'm' || subKind == 's' || subKind == 'h'; }

// The font handle lies in bytes 6 to 9, so a shorter part means that no font is loaded.
HFONT CurrentFont() { return Cp().font.b.size() >= 10 ? static_cast<HFONT>(Cp().font.b.U32(6)) : 0; }

bool IsClass(HWND control, const char* name) {
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls - 1);
    return std::strcmp(cls, name) == 0;
}

// The default is given in tenths of a pixel and becomes tenths of a row: 240 with a cell of 16
// pixels gives 15, that is 1.5 rows or 24 pixels. A height of the field's own goes first.
int HeightOr(int16_t tenths, int numerator) {
    return tenths != 0 ? tenths : numerator / std::max(1, CellHeight());
}

bool CallerAreaBound() { return !BoundDataArea().empty() && !(Cp().RuntimeMode & 1); }

// Nine digits are the most whose power of ten, 1000000000, still fits a 32-bit int.
int16_t SpinDigits(int16_t length) { return std::clamp<int16_t>(length, 0, 9); }

}  // namespace

ControlBox FieldControlBox(int heightTenths) {
    const FieldView f = CurrentField();
    ControlBox b;
    // The window's origin is taken off, so the box follows the scrolling: panel origin 2, field
    // column 5 and window origin 3 give 4 columns. The result may be negative for a field scrolled
    // out of view.
    b.x = ColumnsToPixels(PanelOriginColumn() + f.Number(fb::column) - WindowB().I16(wb::originColumn));
    b.y = RowsToPixels(PanelOriginRow() + f.Number(fb::row) - WindowB().I16(wb::originRow));
    b.width = ColumnTenthsToPixels(f.Number(fb::widthTenths));
    b.height = RowTenthsToPixels(heightTenths);
    return b;
}

// The answer is 0 even when no window was made; callers look at TargetControl for that.
int CreateFieldControl(const char* className, const char* text, DWORD style, ControlBox box, int id) {
    FieldView f = CurrentField();
    DWORD extended = 0;
    if (GetThreeDLevel() != 0 && std::strcmp(className, "BUTTON") != 0 && f.Letter(fc::borderStyle) == 'l') {
        extended = WS_EX_CLIENTEDGE;
        if (std::strcmp(className, "EDIT") == 0) {
            box.y -= 1;
            if (windowLayer.StandardControlHeight) box.x -= 1;
        }
    }
    const HWND control = CreateWindowExA(extended, className, text, style, box.x, box.y, box.width, box.height,
                                         windowLayer.TargetWindow, static_cast<HMENU>(id), GetModuleHandleA(nullptr),
                                         nullptr);
    // A null handle is stored as well. FocusFieldControl then gives the keys to the panel window
    // instead.
    if (f.Exists()) f.SetControlHandle(control);
    windowLayer.TargetControl = control;
    if (control && CurrentFont()) SendMessageA(control, WM_SETFONT, CurrentFont(), FALSE);
    return 0;
}

// Mode 1 makes '~' the mnemonic mark '&' and doubles an '&' that stands alone, so that it shows as
// a character: "~File" becomes "&File" and "A & B" becomes "A && B". Other modes just drop the
// '~'. The answer is the length without the closing 0.
int16_t ConvertMnemonics(int length, const uint8_t* source, uint8_t* destination, int mode) {
    int out = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t c = source[i];
        if (mode == 1) {
            if (c == '~') {
                destination[out++] = '&';
            } else if (c == '&') {
                // The start and the end of the text count as blanks, so a text of a single '&' is
                // doubled too.
                const bool blankBefore = i == 0 || source[i - 1] == ' ';
                const bool blankAfter = i + 1 >= length || source[i + 1] == ' ';
                destination[out++] = '&';
                if (blankBefore && blankAfter) destination[out++] = '&';
            } else {
                destination[out++] = c;
            }
        } else if (c != '~') {
            destination[out++] = c;
        }
    }
    destination[out] = 0;
    return static_cast<int16_t>(out);
}

// The answer may point one byte into the buffer, so callers must use it and not the buffer, and
// keep the buffer alive. One blank at the end goes just when one at the front went: " OK " gives
// "OK", but "OK " stays as it is.
char* MakeCaption(const uint8_t* text, char* buffer, int length) {
    auto* b = reinterpret_cast<uint8_t*>(buffer);
    int n = text && length > 0 ? ConvertMnemonics(length, text, b, 1) : (b[0] = 0, 0);
    if (n > 0 && buffer[0] == ' ') {
        ++buffer;
        --n;
        // A text of one blank has n = 0 here; without the test the byte before the caption would
        // be read.
        if (n > 0 && buffer[n - 1] == ' ') buffer[--n] = 0;
    }
    return buffer;
}

int GetDisplayKind() { return 1; }

int CreateEditControl() {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const uint8_t border = f.Letter(fc::borderStyle), sub = f.Letter(fc::subKind), state = f.Letter(fc::inputState);
    const int16_t ownHeight = f.Number(fb::heightTenths);
    int tenths = HeightOr(ownHeight, border == 'l' ? 240 : 192);
    if (border == 't' && ownHeight != 0) ++tenths;
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (border == 'l') style |= WS_BORDER;
    if (MultiLineKind(sub)) {
        style |= ES_MULTILINE;
        if (sub == 's' || sub == 'h') style |= ES_AUTOVSCROLL | WS_VSCROLL;
        if (sub == 'h') style |= ES_AUTOHSCROLL | WS_HSCROLL;
        // The same condition under which ToPanel leaves Enter with the edit. The two must change
        // together, or Enter reaches a control that does not use it.
        if (state == 0) style |= ES_WANTRETURN;
    } else {
        style |= ES_AUTOHSCROLL;
    }
    const uint8_t justify = f.Letter(fc::justify);
    // Alignment brings the multi-line style with it, even for a field of one line. ES_MULTILINE
    // therefore does not tell whether MultiLineKind holds.
    if (justify == 'r') style |= ES_MULTILINE | ES_RIGHT;
    if (justify == 'c') style |= ES_MULTILINE | ES_CENTER;
    if (state == 's') style |= ES_PASSWORD;
    if (f.Letter(fc::caseOption) == 'u') style |= ES_UPPERCASE;
    if (f.Letter(fc::caseOption) == 'l') style |= ES_LOWERCASE;
    if (WindowB().I16(wb::parent) != 0) style |= WS_CLIPSIBLINGS;
    // The base carries the colour choice: GetControlColourBrush knows controls with colours of
    // their own by the higher identifier.
    const int id = (GetFieldColourId() > 0 || GetFieldColour(f.Letter(fc::activeColour)) != 0 ? kColouredControlBase
                                                                                              : kFieldControlBase) +
                   f.Id();
    ControlBox box = FieldControlBox(tenths);
    const int standard = windowLayer.StandardControlHeight;
    // Applies to fields without a height of their own. A standard height of 24 gives 26 for border
    // 'l' with 3-D, 24 without it, and 22 for border 't'.
    if (standard && ownHeight == 0 && (border == 'l' || border == 't'))
        box.height = border == 'l' ? standard + (GetThreeDLevel() ? 2 : 0) : standard - 2;
    CreateFieldControl("EDIT", "", style, box, id);
    const HWND edit = windowLayer.TargetControl;
    if (sub == 'b' && edit) {
        int upper = 1;
        // Three digits give upper = 1000 and a range of 0 to 999.
        for (int i = 0; i < SpinDigits(f.Number(fb::dataLength)); ++i) upper *= 10;
        const int height = box.height - (GetThreeDLevel() ? 2 : 0);
        CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, box.x + box.width,
                            box.y, box.height, height, windowLayer.TargetWindow, kSpinControlBase + f.Id(),
                            GetModuleHandleA(nullptr), edit, upper - 1, 0, 0);
        // The edit and not its arrows must be the target, because SetControlText and
        // ReadControlText work on TargetControl.
        windowLayer.TargetControl = edit;
    }
    if (!(style & ES_MULTILINE) && edit) UpdateWindow(edit);
    return 0;
}

int CreatePushButton(ByteView caption) {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const int tenths = HeightOr(f.Number(fb::heightTenths), 240);
    // The caption is cut to the field's width in characters before it is converted, so added '&'
    // signs do not count. A negative width counts as 0.
    const int length = std::min<int>(static_cast<int>(caption.size()), std::max<int>(0, f.Number(fb::widthChars)));
    // Room for each character doubled plus the closing 0.
    std::vector<char> buffer(2 * static_cast<size_t>(length) + 2);
    const char* text = MakeCaption(caption.data(), buffer.data(), length);
    const int resolved = GetFieldColourId(true);
    const int id = (resolved > 1 || (resolved == 0 && GetThreeDLevel()) ? kColouredControlBase : kFieldControlBase) + f.Id();
    CreateFieldControl("BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, FieldControlBox(tenths), id);
    if (windowLayer.TargetControl) UpdateWindow(windowLayer.TargetControl);
    return 0;
}

// The argument is not used; the caption comes from the field's own piece. While rendering no
// control is made, since SetControlCheck draws the box itself.
int CreateCheckOrRadioButton(ByteView) {
    FieldView f = CurrentField();
    if (!f.Exists() || Printing()) return 0;
    const int tenths = HeightOr(f.Number(fb::heightTenths), 160);
    const ByteView piece = f.Piece(kCaptionPiece);
    const int length = TrimmedLength(piece.data(), static_cast<int>(piece.size()));
    std::vector<uint8_t> caption(2 * static_cast<size_t>(length) + 1);
    ConvertMnemonics(length, piece.data(), caption.data(), 1);
    const DWORD style = WS_CHILD | WS_VISIBLE | (f.Letter(fc::controlKind) == 'r' ? BS_RADIOBUTTON : BS_CHECKBOX);
    const int colour = GetFieldColourId();
    const int id = (colour > 1 || (colour == 0 && GetThreeDLevel()) ? kColouredControlBase : kFieldControlBase) + f.Id();
    CreateFieldControl("BUTTON", reinterpret_cast<const char*>(caption.data()), style, FieldControlBox(tenths), id);
    if (windowLayer.TargetControl) UpdateWindow(windowLayer.TargetControl);
    return 0;
}

int SetControlCaption(const uint8_t* text, int length) {
    const HWND control = windowLayer.TargetControl;
    if (!control || length < 0) return 0;
    // The vector starts as zeros, so a null text on a field other than a push button gives an
    // empty caption.
    std::vector<char> buffer(2 * static_cast<size_t>(length) + 2);
    const char* caption = buffer.data();
    if (CurrentField().Letter(fc::controlKind) == 'p') {
        caption = MakeCaption(text, buffer.data(), length);
    } else if (text) {
        ConvertMnemonics(TrimmedLength(text, length), text, reinterpret_cast<uint8_t*>(buffer.data()), 1);
    }
    SetWindowTextA(control, caption);
    return 0;
}

int SetControlText(int16_t, const uint8_t* text, int length) {
    const HWND control = windowLayer.TargetControl;
    FieldView f = CurrentField();
    if (!control || !f.Exists()) return 0;
    if (!text || length < 0) length = 0;
    std::string copy(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const uint8_t*>("")),
                     static_cast<size_t>(length));
    const bool multi = MultiLineKind(f.Letter(fc::subKind));
    if (multi && CallerAreaBound()) {
        // One byte less than the data length is used: a field of 80 shows at most 79 characters.
        const int limit = std::max<int>(0, f.Number(fb::dataLength) - 1);
        if (static_cast<int>(copy.size()) > limit) copy.resize(static_cast<size_t>(limit));
    }
    // Comes after the cut, which may itself leave blanks at the end, and before the conversion, so
    // that just the text shown is converted.
    copy.resize(static_cast<size_t>(TrimmedLength(reinterpret_cast<const uint8_t*>(copy.data()),
                                                  static_cast<int>(copy.size()))));
    if (multi && CallerAreaBound()) {
        std::string shown(copy.size(), '\0');
        ConvertOemToAnsi(static_cast<int>(copy.size()), reinterpret_cast<const uint8_t*>(copy.data()),
                         reinterpret_cast<uint8_t*>(shown.data()));
        copy = shown;
    }
    const uint8_t justify = f.Letter(fc::justify);
    if (justify == 'r' || justify == 'c') {
        // The control aligns the text itself; leading blanks would count as text and push it out
        // of place.
        const size_t lead = copy.find_first_not_of(' ');
        copy = lead == std::string::npos ? std::string() : copy.substr(lead);
    }
    // An edit may report its new text to the parent during the next call, so the guard must be up
    // before it and down after it.
    UpdateGuard = 1;
    SetWindowTextA(control, copy.c_str());
    UpdateGuard = 0;
    return 0;
}

// Answers 1 when the buffer was filled and 0 when it was left as it is, which includes an edit
// whose text has not changed since the last read.
int16_t ReadControlText(ByteView buffer) {
    const HWND control = windowLayer.TargetControl;
    FieldView f = CurrentField();
    if (!control || !f.Exists() || buffer.empty()) return 0;
    const bool edit = f.Letter(fc::controlKind) == 'e' || IsClass(control, "EDIT");
    int limit = static_cast<int>(buffer.size());
    bool convert = false;
    if (edit) {
        if (!SendMessageA(control, EM_GETMODIFY, 0, 0)) return 0;
        if (MultiLineKind(f.Letter(fc::subKind))) {
            // With EM_FMTLINES the edit puts its soft line breaks into the text that it hands out,
            // so this must come before the text is read.
            if (f.Letter(fc::specialFormat) == 'e') SendMessageA(control, EM_FMTLINES, TRUE, 0);
            convert = CallerAreaBound();
            // A bound caller's area is limited by the data length, other multi-line fields by
            // their width in characters; the clamp below keeps both within the buffer.
            limit = convert ? f.Number(fb::dataLength) : f.Number(fb::widthChars);
        } else {
            limit = kListTextLimit;
        }
        limit = std::clamp(limit, 0, static_cast<int>(buffer.size()));
    }
    std::vector<char> text(static_cast<size_t>(limit) + 1, 0);
    // GetWindowTextA counts the closing 0, hence limit + 1. It lands in the local vector and does
    // not reach the caller's buffer.
    const int n = std::clamp(GetWindowTextA(control, text.data(), limit + 1), 0, limit);
    if (convert) ConvertAnsiToOem(n, reinterpret_cast<const uint8_t*>(text.data()), buffer.data());
    else std::memcpy(buffer.data(), text.data(), static_cast<size_t>(n));
    // The whole rest is blanked, so nothing of a longer earlier text remains.
    std::memset(buffer.data() + n, ' ', buffer.size() - static_cast<size_t>(n));
    // Without this the next read would take the same text for a new change.
    if (edit) SendMessageA(control, EM_SETMODIFY, FALSE, 0);
    return 1;
}

// The capacity includes the closing 0, so 10 bytes hold at most 9 characters. Unlike
// ReadControlText, it neither looks at the change mark nor fills up with blanks.
int16_t GetControlText(uint8_t* buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    return static_cast<int16_t>(GetWindowTextA(windowLayer.TargetControl, reinterpret_cast<char*>(buffer), capacity));
}

// Length 0 selects everything and -1 just sets the caret at `start`; start 3 with length 2 selects
// from 3 to 5.
int SelectControlText(int16_t start, int16_t length) {
    const HWND control = windowLayer.TargetControl;
    // Everything is (0, -1): a start of -1 would take the selection away.
    if (length == 0) SendMessageA(control, EM_SETSEL, 0, -1);
    else if (length == -1) SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(start), start);
    else SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(start), start + length);
    return 0;
}

// Either pointer may be null. A bare caret comes back as length 0, which SelectControlText would
// take as everything, so the pair cannot be passed on unchanged.
int GetControlSelection(int16_t* start, int16_t* length) {
    DWORD from = 0, to = 0;
    SendMessageA(windowLayer.TargetControl, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (start) *start = static_cast<int16_t>(from);
    if (length) *length = static_cast<int16_t>(to - from);
    return 0;
}

// States 1 to 3 do not undo one another: a hidden control set to 1 stays hidden. Another value,
// such as 0, must come between to show and enable it again.
int SetControlState(int16_t state) {
    const HWND control = windowLayer.TargetControl;
    if (Printing() || !control) return 0;
    const bool edit = IsClass(control, "EDIT");
    switch (state) {
        case 1: EnableWindow(control, FALSE); break;
        case 2: SendMessageA(control, EM_SETREADONLY, TRUE, 0); break;
        case 3: ShowWindow(control, SW_HIDE); break;
        default:
            ShowWindow(control, SW_SHOWNA);
            EnableWindow(control, TRUE);
            if (edit) SendMessageA(control, EM_SETREADONLY, FALSE, 0);
            break;
    }
    return 0;
}

int SetControlCheck(int16_t check, ByteView) {
    const uint8_t kind = CurrentField().Letter(fc::controlKind);
    // Stands before any use of the control, because none is made while rendering.
    if (Printing()) return DrawCheckOrRadioOnDevice(check, CurrentField().Piece(kCaptionPiece), windowLayer.DrawingContext);
    if (kind == 'r' || kind == 'c') SendMessageA(windowLayer.TargetControl, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    return 0;
}

int SetDefaultButtonStyle(int16_t on) {
    const HWND button = windowLayer.TargetControl;
    if (!button) return 0;
    // The button type is a number in the low bits and not a single flag, so it must be masked
    // before it is compared.
    const bool isDefault = (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (on) {
        if (isDefault) return 0;
        SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else {
        // The numeric part is gone outside a converse: then the style is taken off.
        const ByteView numeric = Cp().converse.numeric;
        // A first word of -1 in the block keeps the default style on the button.
        if (numeric.size() >= 2 && numeric.I16(0) == -1) return 0;
        SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    UpdateWindow(button);
    return 0;
}

// Answers 1 when the tab control has or gets the focus, and the callers then must not set it
// elsewhere. State 1 asks for the focus and 2 means given; a missing tab or a focus that has moved
// on puts the state back to 0.
int FocusTabControl() {
    if (windowLayer.tabFocusState == 0) return 0;
    const HWND parent = GetParent(windowLayer.TargetWindow);
    const HWND tab = parent ? FindTabControl(parent, 0) : 0;
    if (tab && windowLayer.tabFocusState == 1) {
        SetFocus(tab);
        windowLayer.tabFocusState = 2;
        return 1;
    }
    if (tab && windowLayer.tabFocusState == 2 && GetFocus() == tab) return 1;
    windowLayer.tabFocusState = 0;
    return 0;
}

namespace {

// Step 1 of both focus routines: 1 when a field asked for stops here.
bool TakeWindowSwitch() {
    if (Cp().SwitchWindow != 0) {
        // Uses up the number that WaitForEvent left set when it answered -3; otherwise the next
        // wait would end at once.
        Cp().SwitchWindow = 0;
        if (Cp().PendingField != 0) return true;
    } else {
        // Without a switch the focus is being given now, so an older request for a field has no
        // more use.
        Cp().PendingField = 0;
    }
    return false;
}

void ActivateChildCaption() {
    if (WindowB().size() > wb::parent + 1 && WindowB().I16(wb::parent) != 0 && !windowLayer.CaptionChainWindow)
        SetCaptionActivation(windowLayer.TargetWindow);
}

}  // namespace

int FocusFieldControl() {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const HWND control = f.ControlHandle();
    // Set before the early return below, so that the text routines work on this field's control
    // even when the focus does not move.
    windowLayer.TargetControl = control;
    if (TakeWindowSwitch()) return 0;
    if (!(f.Letter(fc::displayFlags) & 8)) BringWindowToTop(control);
    // A field whose control could not be made keeps the keys on its panel,
    // where its exit keys still end the input.
    const HWND target = control && IsWindow(control) ? control : windowLayer.TargetWindow;
    if (!AcceptWithoutFocus() && (GetFocus() != target || windowLayer.tabFocusState != 0)) {
        const uint8_t kind = f.Letter(fc::controlKind);
        // A radio button can report a click merely because it gets the focus. The flag marks that
        // click, so that it does not count as a choice.
        if (kind == 'r' && !(FieldRuntimeFlags(f.BaseId()) & kFieldSelected)) windowLayer.IgnoreNextButtonClick = 1;
        // While its list is open, the focus is left alone, since moving it would close the list.
        // The test comes before FocusTabControl, which would change the tab state.
        const bool dropped = kind == 'o' && f.Letter(fc::inputState) != 'p' && SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0);
        if (!dropped && !FocusTabControl()) SetFocus(target);
    }
    ActivateChildCaption();
    return 0;
}

int FocusCurrentWindow() {
    if (TakeWindowSwitch()) return 0;
    LoadTargetWindow();
    if (!AcceptWithoutFocus()) {
        if (!FocusTabControl()) SetFocus(windowLayer.TargetWindow);
        SetMousePointer(-1);
    }
    ActivateChildCaption();
    return 0;
}

int EndControlInput() { return 0; }

int16_t FindCharacterAtMouse(const FieldTextBox& box) {
    HDC dc = windowLayer.DrawingContext;
    bool own = false;
    if (!dc) {
        dc = GetDC(windowLayer.TargetWindow);
        own = true;
    }
    // The widths below are measured in the font selected here, so it must be the field's; the old
    // one goes back before the context is released.
    HGDIOBJ before = CurrentFont() ? SelectObject(dc, CurrentFont()) : 0;
    const char* text = reinterpret_cast<const char*>(box.text);
    int length = text ? box.length : 0;
    int lead = 0;
    if ((Cp().DrawKind & 0xFF) == 'r' || (Cp().DrawKind & 0xFF) == 'c')
        lead = AlignTextRun(dc, text, length, ColumnTenthsToPixels(box.width));
    // AlignTextRun moves `text` past leading blanks. The offset adds them again, so the answer
    // counts from the start of box.text.
    const int offset = text ? static_cast<int>(text - reinterpret_cast<const char*>(box.text)) : 0;
    const int cellWidth = std::max<int>(1, WindowB().I16(wb::cellWidth));
    const int eighths = std::max<int>(1, WindowB().I16(wb::fineWidth));
    // Scales the pointer from whole cell pixels to the finer width in eighths: x = 40 with a cell
    // of 8 and a fine width of 68 gives 40 * 68 / 64 = 42.
    const int pointer = Cp().PointerX * eighths / (cellWidth * 8);
    const int target = pointer - ColumnsToPixels(PanelOriginColumn() + box.column - WindowB().I16(wb::originColumn)) - lead;
    int n = 0;
    // Counts the characters that end at or before the pointer: with widths of 8 and a target of 20
    // the ends 8 and 16 count and 24 does not, so n is 2. Left of the text gives 0, right of it
    // the full length.
    while (n < length) {
        SIZE s{};
        GetTextExtentPoint32A(dc, text, n + 1, &s);
        if (s.cx > target) break;
        ++n;
    }
    if (before) SelectObject(dc, before);
    if (own) ReleaseDC(windowLayer.TargetWindow, dc);
    return static_cast<int16_t>(offset + n);
}

int SetScrollBarPosition(int16_t position, uint8_t letter) {
    if (letter == 'v' || letter == 'h') SetScrollPos(windowLayer.TargetWindow, letter == 'v' ? SB_VERT : SB_HORZ, position, TRUE);
    else if (const HWND own = CurrentField().Exists() ? CurrentField().ControlHandle() : 0)
        SetScrollPos(own, SB_CTL, position, TRUE);  // the selected bar's, whatever drew last
    else SetScrollPos(windowLayer.TargetControl, SB_CTL, position, TRUE);
    return 0;
}

int CreateScrollBarControl() {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const bool vertical = f.Letter(fc::controlKind) == 'v';
    ControlBox box = FieldControlBox(f.Number(fb::heightTenths));
    const int group = f.Number(fb::repeatGroupId);
    if (group > 0) {
        const ElementRecord g = RepeatGroupElement(group);
        // The bar of a repeat group with border 'l' is moved onto the group's frame; other bars
        // keep the box of their field.
        if (!g.PartB().empty() && g.PartC().size() > rc::frame && g.PartC().Byte(rc::frame) == 'l') {
            const int cellW = CellWidthPixels(), cellH = CellHeight();
            const bool level2 = GetThreeDLevel() == 2;
            const ByteView gb = g.PartB();
            const int gRow = gb.I16(rb::row), gColumn = gb.I16(rb::column);
            const int gWidth = gb.I16(rb::width), gHeight = gb.I16(rb::height);
            if (vertical) {
                // The bar grows by half a cell at each end: a cell of 16 moves it up 8 pixels and
                // adds 17 to its height.
                box.y += cellH / 2 - cellH;
                box.height += cellH + 1;
                const FieldView other = FieldById(gb.I16(rb::horizontalBarField));
                if (gb.I16(rb::horizontalBarField) && other.Exists()) {
                    box.x = ColumnsToPixels(gColumn + PanelOriginColumn() - WindowB().I16(wb::originColumn)) +
                            ColumnTenthsToPixels(gWidth) + ColumnsToPixels(1) / 2 + 1 - box.width;
                    // Leaves the corner to the horizontal bar, with one pixel of overlap so that
                    // the edges join.
                    box.height -= RowTenthsToPixels(other.Number(fb::heightTenths)) - 1;
                    if (level2) box.x -= 2;
                }
                if (level2) {
                    // Two pixels are left free at each end, which is why the height loses four.
                    box.y += 2;
                    box.height -= 4;
                }
            } else {
                box.x += cellW / 2 - cellW;
                box.width += cellW + 1;
                const FieldView other = FieldById(gb.I16(rb::verticalBarField));
                if (gb.I16(rb::verticalBarField) && other.Exists()) {
                    box.y = RowsToPixels(gRow + PanelOriginRow() - WindowB().I16(wb::originRow)) +
                            RowTenthsToPixels(gHeight) + RowsToPixels(1) / 2 + 1 - box.height;
                    box.width -= ColumnTenthsToPixels(other.Number(fb::widthTenths)) - 1;
                    if (level2) box.y -= 2;
                }
                if (level2) {
                    box.x += 2;
                    box.width -= 4;
                }
            }
        }
    }
    const int id = (GetFieldColourId() >= 2 ? kColouredControlBase : kFieldControlBase) + f.Id();
    const HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), box.x,
                                     box.y, box.width, box.height, windowLayer.TargetWindow, static_cast<HMENU>(id),
                                     GetModuleHandleA(nullptr), nullptr);
    f.SetControlHandle(bar);
    windowLayer.TargetControl = bar;
    // The range is fixed at 0 to 100, so positions set for this bar must be on that scale and not
    // row or column numbers.
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    UpdateWindow(bar);
    return 0;
}

}  // namespace kiv

namespace kiv {

namespace {

bool ConverseRunning() { return Cp().converse.character.size() > 102; }

// The first member of the current repeat group that takes the cursor.
int16_t FirstEnterableGroupField() {
    const ElementRecord g = CurrentRepeatGroup();
    // The search selects each member as it goes and leaves the last one current;
    // HandleScrollMessage selects the earlier field again afterwards.
    for (int id : RepeatGroupMembers(g)) {
        if (SelectFieldById(id) != 0) continue;
        if (GetFieldNavigationState() != 'y') return static_cast<int16_t>(id);
    }
    return 0;
}

// The block's position words belong to the group the cursor is in; a group
// scrolled from its own bar lends its words to the block for the call.
void ExchangeGroupPosition() {
    const ByteView n = Cp().converse.numeric;
    const ByteView b = Cp().repeatGroup.b;
    if (!n.Holds(2 * cv::textOffset, 2) || b.size() < kRepeatGroupPartBSize) return;
    // `word` counts 16-bit words in the block and is doubled to bytes, while the group's offsets
    // are bytes already. As the values are swapped, a second call puts both sides back.
    for (const auto& [word, offset] : {std::pair{cv::firstOccurrence, rb::firstOccurrence}, {cv::textOffset, rb::textOffset}}) {
        const int16_t block = n.I16(2 * word);
        n.SetI16(2 * word, b.I16(offset));
        b.SetI16(offset, block);
    }
}

// The thumb codes 104 and 105 need a position as well. Codes not listed, such as the end of a
// scroll, give 0 and scroll nothing.
int ScrollAction(WORD code, uint8_t plane) {
    const bool v = plane == 'v';
    switch (code) {
        case SB_LINEUP: return v ? 3 : 1;
        case SB_LINEDOWN: return v ? 4 : 2;
        case SB_PAGEUP: return v ? 15 : 17;
        case SB_PAGEDOWN: return v ? 16 : 18;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: return v ? 104 : 105;
        default: return 0;
    }
}

}  // namespace

// Works in steps: find the field from the control, switch to the window the message came from,
// decide what the bar moves, scroll, then put the earlier field, group and control back. Control 0
// means the window's own bars.
int HandleScrollMessage(HWND window, WPARAM wParam, HWND control, uint8_t plane) {
    int field = 0;
    if (control) {
        const int id = GetDlgCtrlID(control);
        field = id - kFieldControlBase;
        // Coloured controls lie 500 above the plain ones, so the two bases must stay 500 apart.
        // Spin controls keep a high number, by which they are known below.
        if (id > kColouredControlBase && id <= kSpinControlBase) field -= 500;
    }
    const bool other = window != windowLayer.TargetWindow;
    if (other) {
        if (!CheckWindowInput(window)) return 0;
        // Left set on purpose: it ends the wait with -3, so that the caller learns of the other
        // window.
        Cp().SwitchWindow = WindowB().I16(wb::number);
        uint8_t panel[8];
        Cp().window.c.CopyOut(wc::panel, panel, 8);
        if (panel[0]) LoadPanel(panel);
    }
    const FieldView current = CurrentField();
    const int16_t previous = current.Exists() ? current.Id() : 0;
    const int16_t previousGroup = current.Exists() ? current.Number(fb::repeatGroupId) : 0;
    bool act = true;
    bool displayOnly = false;
    int16_t group = previousGroup;
    if (field > kFieldControlBase) {
        // A spin control: its edit counts as changed; the up-down moves the value itself.
        act = false;
        // ReadControlText passes over an edit without the change mark, so without this a value set
        // by the arrows would not be read.
        if (HWND buddy = static_cast<HWND>(SendMessageA(control, UDM_GETBUDDY, 0, 0)))
            SendMessageA(buddy, EM_SETMODIFY, TRUE, 0);
    } else if (field > 0 && field != previous) {
        if (SelectFieldById(field) == 0) {
            const uint8_t state = GetFieldNavigationState();
            group = CurrentField().Number(fb::repeatGroupId);
            // A bar that takes the cursor becomes the pending field. A display-only one stands for
            // its repeat group and has nothing to move when it has none.
            if (state != 'y') Cp().PendingField = static_cast<int16_t>(field);
            else if (group == 0) act = false;
            else if (group != previousGroup) SelectRepeatGroup(group);
            displayOnly = state == 'y';
        } else {
            act = false;
        }
    } else if (field > 0) {
        displayOnly = GetFieldNavigationState() == 'y';
    }
    int action = 0, position = 0;
    if (act) {
        action = ScrollAction(LOWORD(wParam), plane);
        if (action == 104 || action == 105) position = HIWORD(wParam);
    }
    // Finding the bar's field has changed the current field. For the same group the cursor's field
    // is put back before the scrolling.
    if (field > 0 && displayOnly && group == previousGroup && previous) SelectFieldById(previous);
    if (action != 0) {
        const ByteView wcPart = Cp().window.c;
        if (field == 0) {
            // With 'r' the window's vertical bar moves the repeat group and not the panel,
            // provided that there is a group section.
            const bool rows = plane == 'v' && wcPart.size() > wc::scrollBars && wcPart.Byte(wc::scrollBars) == 'r' &&
                              !Cp().repeatGroupSection.empty();
            if (rows) {
                if (ConverseRunning() && SelectNextRepeatGroup(0) != 0) {
                    ScrollRepeatGroup(action, position);
                    Cp().PendingField = 0;
                    FocusFirstVisibleField();
                }
            } else {
                ScrollWindow(action, position);
                if (!other) {
                    const bool cellCursor = wcPart.size() > wc::cellCursorFlag && wcPart.Byte(wc::cellCursorFlag) != 0;
                    if (cellCursor || !CurrentField().Exists()) {
                        SetPointerFromPixels(0, 0);
                        Cp().PendingEvent = -10;  // POINTER-EVENT
                    } else {
                        Cp().PendingField = 0;
                        FocusFirstVisibleField();
                    }
                }
            }
        } else if (!displayOnly) {
            windowLayer.TargetControl = control;
            // This bar holds a value of its own: the value moves and the wait ends with 32, the
            // same code that a typed blank gives.
            MoveScrollBarValue(action, position);
            Cp().PendingEvent = 32;
        } else if (ConverseRunning() && SelectRepeatGroup(group) == 0) {
            const bool lent = group != previousGroup;
            if (lent) ExchangeGroupPosition();
            ScrollRepeatGroup(action, position);
            // The group is selected again because scrolling may have changed the selection. The
            // second exchange must reach the same group, or the block would keep foreign
            // positions.
            if (lent && SelectRepeatGroup(group) == 0) ExchangeGroupPosition();
            if (Cp().PendingField == 0) {
                if (plane == 'v') {
                    // After a vertical scroll the cursor goes to the first member that takes it,
                    // and the flag turns the answer into -18. A horizontal scroll leaves it in its
                    // earlier field.
                    Cp().PendingField = FirstEnterableGroupField();
                    windowLayer.ScrollFocusFlag = 1;
                } else {
                    Cp().PendingField = previous;
                }
            }
        }
    }
    if (other) {
        PopWindowContext();
    } else if (previous) {
        SelectFieldById(previous);
        if (previousGroup) SelectRepeatGroup(previousGroup);
        // Moving a bar's value made that bar the target, so the target must return to the control
        // of the earlier field.
        windowLayer.TargetControl = CurrentField().Exists() ? CurrentField().ControlHandle() : 0;
    } else {
        ClearCurrentField();
    }
    return 0;
}

}  // namespace kiv
