// List and combo box controls of KIV: fields of kind 'l' are LISTBOX and of
// kind 'o' COMBOBOX controls, filled from the field's value (fixed-width
// items, or a list the runtime fills itself: files, directories, fonts,
// registered controls),
// with the item matching the value selected and the selection read back.
//
// Rules:
//  1. Items and values are at most 500 characters, copied into 501-byte
//     buffers; an item width is taken as 1..500.
//  2. A directory pattern is built in a buffer of its own, never in the
//     caller's path; '/' ends a directory as '\' does. The path comes from
//     field data: the user may list any directory the process can read.
//  3. Read-back texts go through a buffer of one item and are cut to the
//     caller's area; a drive entry is written at its position.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "display/custom_controls.h"
#include "display/drawing_support.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_kind_input.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/text_routines.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

constexpr int kMaxFillItems = 50;
WNDPROC comboClassProc = nullptr;

CurrentPointerTable& Cp() { return CurrentPointers(); }
// The current field's own control when it has one: a caller that selected
// the field without making its control the target still reaches it.
HWND Target() {
    const FieldView f = CurrentField();
    const HWND own = f.Exists() ? f.ControlHandle() : 0;
    return own && IsWindow(own) ? own : windowLayer.TargetControl;
}

int ItemWidth() { return std::clamp<int>(CurrentField().Number(fb::itemWidth), 1, kListTextLimit); }
bool TabList() {
    const uint8_t f = CurrentField().Letter(fc::specialFormat);
    return f == 't' || f == 'h';
}


// TabifyListText: every pair of blanks becomes one tab.
void Tabify(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (in[0] == ' ' && in[1] == ' ') {
            *out++ = '\t';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = 0;
}

// UntabifyListText: every tab becomes two blanks, within `capacity` bytes.
std::string Untabify(const char* text) {
    std::string out;
    for (; *text; ++text) {
        if (*text == '\t') out += "  ";
        else out += *text;
    }
    return out;
}

// The item text padded to the item width and ended there (rule 1).
void PrepareItem(char (&item)[kListTextLimit + 1], int width, const uint8_t* text) {
    const int itemWidth = ItemWidth();
    std::memset(item, ' ', sizeof item);
    std::memcpy(item, text, static_cast<size_t>(std::clamp(width, 0, itemWidth)));
    item[itemWidth] = 0;
}

// Each item of the value, the last partial one when not blank.
template <typename Add>
int ForEachItem(const uint8_t* value, int length, Add add) {
    if (!value || length <= 0) return 0;
    const int width = ItemWidth();
    int count = 0;
    int at = 0;
    for (; at + width <= length; at += width, ++count) add(width, value + at);
    const int rest = TrimmedLength(value + at, length - at);
    if (rest > 0) {
        add(rest, value + at);
        ++count;
    }
    return count;
}

int AddListItem(int width, const uint8_t* text) {
    char item[kListTextLimit + 1];
    PrepareItem(item, width, text);
    if (TabList()) Tabify(item);
    SendMessageA(Target(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return 0;
}

int AddComboItem(int width, const uint8_t* text) {
    char item[kListTextLimit + 1];
    PrepareItem(item, width, text);
    SendMessageA(Target(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return 0;
}

int CALLBACK AddFontFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM list) {
    SendMessageA(static_cast<HWND>(list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}

int FillFontList() {
    const HWND list = Target();
    const HDC dc = GetDC(windowLayer.TargetWindow);
    EnumFontFamiliesA(dc, nullptr, AddFontFace, static_cast<LPARAM>(list));
    ReleaseDC(windowLayer.TargetWindow, dc);
    return 0;
}

int FillFromValue(const uint8_t* value, int length) {
    switch (value ? GetSpecialListType(value, length) : 0) {
        case 1:
        case 2: return 0;  // the field core fills them
        case 3: return FillFontList();
        case 4: return FillControlList(Target());
        default: return ForEachItem(value, length, AddListItem);
    }
}

// The combo box's own parts ask it for their colours: those of its field.
LRESULT CALLBACK ComboSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteStateChange();
    switch (message) {
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
            if (HBRUSH brush = GetControlColourBrush(static_cast<HDC>(wParam), hwnd)) return static_cast<LRESULT>(brush);
            break;
        default: break;
    }
    return CallWindowProcA(comboClassProc, hwnd, message, wParam, lParam);
}

// GetListItemText: the item at `position` of the area of `size` bytes (rule 3).
int16_t ListItemText(int index, uint8_t* area, int size, int position, int kind) {
    const int width = ItemWidth();
    if (!area || position < 0 || position >= size) return 0;
    const int room = std::min(width, size - position);
    char raw[kListTextLimit * 2 + 2] = {};
    const LRESULT got = SendMessageA(Target(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (got == LB_ERR || got < 0 || got > kListTextLimit * 2) return 0;
    if (SendMessageA(Target(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(raw)) == LB_ERR) return 0;
    std::string text = Untabify(raw);
    int16_t answer = -2;
    if (kind == 2 && !text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        const std::string inner = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (inner == "..") {
            text = "..";
        } else if (inner.size() == 3 && inner[0] == '-' && inner[2] == '-' && std::isalpha(static_cast<unsigned char>(inner[1]))) {
            text = std::string(1, inner[1]) + ":";
            answer = -1;
        } else {
            text = inner;
        }
    }
    const int n = std::min<int>(static_cast<int>(text.size()), room);
    std::memcpy(area + position, text.data(), static_cast<size_t>(n));
    return answer == -1 ? answer : static_cast<int16_t>(n);
}

}  // namespace

int CreateListBox(const uint8_t* value, int length) {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const uint8_t sub = f.Letter(fc::subKind), format = f.Letter(fc::specialFormat), border = f.Letter(fc::borderStyle);
    DWORD style = WS_CHILD | WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | LBS_USETABSTOPS;
    if (sub != 'o' && sub != 'n') style |= LBS_SORT;
    if (sub == 'm' || sub == 'n') style |= LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
    if (format == 'h' || format == 'n') style |= WS_HSCROLL;
    ControlBox box = FieldControlBox(f.Number(fb::heightTenths));
    if (border == 'l') {
        style |= WS_BORDER;
        if (windowLayer.StandardControlHeight && !GetThreeDLevel()) box.x += 1;
    } else if (border == 't') {
        box.y += 1;
        if (windowLayer.StandardControlHeight) box.x += 1;
    }
    const int id = (GetFieldColourId() > 1 ? kColouredControlBase : kFieldControlBase) + f.Id();
    CreateFieldControl("LISTBOX", "", style, box, id);
    const HWND list = Target();
    if (!list) return 0;
    FillFromValue(value, length);
    if (border == '3' || border == 't') {
        // Blank items up to two past what fits show whether the list scrolls; they go again at once.
        const int itemHeight = std::max<int>(1, static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)));
        const int fits = box.height / itemHeight + 2;
        int added = 0;
        for (int items = length / ItemWidth(); items + added < fits && added < kMaxFillItems; ++added)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" "));
        const int total = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < added; ++i) SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(total - 1 - i), 0);
    }
    const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT r{};
    GetWindowRect(list, &r);
    for (int h = r.bottom - r.top; h < itemHeight && h < 1000; ++h)
        SetWindowPos(list, 0, 0, 0, r.right - r.left, h + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (format == 'h' || format == 'n') {
        const HDC dc = GetDC(list);
        HGDIOBJ before = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
        SIZE a{};
        GetTextExtentPoint32A(dc, "A", 1, &a);
        SelectObject(dc, before);
        ReleaseDC(list, dc);
        SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(ItemWidth() * a.cx), 0);
    }
    ShowWindow(list, SW_SHOWNA);
    UpdateWindow(list);
    return 0;
}

int FillListItems(const uint8_t* value, int length) {
    SendMessageA(Target(), LB_RESETCONTENT, 0, 0);
    FillFromValue(value, length);
    return 0;
}

int FillDirectoryList(uint8_t* path, int pathLength, int kind) {
    // Rule 2: the caller's path stays as it is.
    std::string pattern(reinterpret_cast<const char*>(path ? path : reinterpret_cast<const uint8_t*>("")),
                        static_cast<size_t>(std::clamp(pathLength, 0, 4096)));
    pattern.resize(static_cast<size_t>(TrimmedLength(reinterpret_cast<const uint8_t*>(pattern.data()),
                                                     static_cast<int>(pattern.size()))));
    if (pattern.empty() || pattern.back() == '\\' || pattern.back() == '/') pattern += "*.*";
    SendMessageA(Target(), LB_RESETCONTENT, 0, 0);
    const UINT attributes = kind == 2 ? DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY : 0;
    SendMessageA(Target(), LB_DIR, attributes, reinterpret_cast<LPARAM>(pattern.c_str()));
    return 0;
}

int SelectListValue(ByteView values, int16_t occurrence) {
    if (occurrence <= 0) {
        SendMessageA(Target(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return 0;
    }
    const size_t at = static_cast<size_t>(occurrence - 1) * static_cast<size_t>(ItemWidth());
    if (at >= values.size()) return 0;
    char item[kListTextLimit + 1];
    PrepareItem(item, static_cast<int>(std::min<size_t>(values.size() - at, static_cast<size_t>(ItemWidth()))),
                values.data() + at);
    if (TabList()) Tabify(item);
    SendMessageA(Target(), LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
    return 0;
}

int SelectListString(ByteView text) {
    char item[kListTextLimit + 1] = {};
    std::memcpy(item, text.data(), std::min<size_t>(text.size(), kListTextLimit));
    SendMessageA(Target(), LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
    return 0;
}

int16_t GetListSelectionText(uint8_t* output, int position, int kind) {
    const int index = static_cast<int>(SendMessageA(Target(), LB_GETCURSEL, 0, 0));
    // The caller's area is one item from the position on.
    return ListItemText(index, output, position + ItemWidth(), position, kind);
}

int16_t GetListSelections(uint8_t* output, int length, int kind) {
    const int width = ItemWidth();
    const int most = std::max(0, length / width);
    if (!output || most == 0) return 0;
    std::vector<int> indices(static_cast<size_t>(most));
    const int count = std::clamp(static_cast<int>(SendMessageA(Target(), LB_GETSELITEMS, static_cast<WPARAM>(most),
                                                              reinterpret_cast<LPARAM>(indices.data()))),
                                 0, most);
    int used = 0;
    for (int i = 0; i < count && used + width <= length; ++i, used += width) {
        std::memset(output + used, ' ', static_cast<size_t>(width));
        ListItemText(indices[static_cast<size_t>(i)], output, length, used, kind);
    }
    return static_cast<int16_t>(used);
}

int RefreshEditControl() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Letter(fc::controlKind) != 'e') return 0;
    const uint8_t sub = f.Letter(fc::subKind), justify = f.Letter(fc::justify);
    if (sub == 'm' || sub == 's' || sub == 'h' || justify == 'r' || justify == 'c') UpdateWindow(Target());
    return 0;
}

int CreateComboBox(const uint8_t* value, int length) {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    const uint8_t cls = f.Letter(fc::dataClass), state = f.Letter(fc::inputState), border = f.Letter(fc::borderStyle);
    DWORD style = WS_CHILD | WS_VSCROLL;
    if (cls == 2) style |= CBS_SIMPLE;
    else if (cls == 1 || state == 'p') style |= CBS_DROPDOWNLIST;
    else style |= CBS_DROPDOWN;
    if (f.Letter(fc::subKind) == 'o') style |= CBS_SORT;
    ControlBox box = FieldControlBox(f.Number(fb::heightTenths));
    if (border == 't') box.y -= 1;
    if (windowLayer.StandardControlHeight && (border == 't' || border == 0)) {
        box.y -= 1;
        box.x -= 1;
    }
    // No 3-D control library draws here, so only the field's colours ask for the second id.
    const int id = (GetFieldColourId() > 1 ? kColouredControlBase : kFieldControlBase) + f.Id();
    CreateFieldControl("COMBOBOX", "", style, box, id);
    const HWND combo = Target();
    if (!combo) return 0;
    if (id >= kColouredControlBase) {
        const WNDPROC previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboSubclassProc)));
        if (!comboClassProc) comboClassProc = previous;
    }
    ForEachItem(value, length, AddComboItem);
    ShowWindow(combo, SW_SHOWNA);
    if (Cp().window.c.size() > wc::paint && Cp().window.c.Byte(wc::paint)) UpdateWindow(combo);
    return 0;
}

int FillComboItems(const uint8_t* value, int length) {
    SendMessageA(Target(), CB_RESETCONTENT, 0, 0);
    ForEachItem(value, length, AddComboItem);
    return 0;
}

int SelectComboValue(const uint8_t* value, int length) {
    const FieldView f = CurrentField();
    char text[kListTextLimit + 1] = {};
    const int n = std::clamp(length, 0, kListTextLimit);
    if (value) std::memcpy(text, value, static_cast<size_t>(n));
    const uint8_t cls = f.Letter(fc::dataClass);
    if (cls == 1 || (cls == 0 && f.Letter(fc::inputState) == 'p'))
        SendMessageA(Target(), CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    else
        SetControlText(0, reinterpret_cast<const uint8_t*>(text), n);
    return 0;
}

}  // namespace kiv
