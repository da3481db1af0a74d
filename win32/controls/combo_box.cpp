// The "COMBOBOX" class: a field over a list. CBS_SIMPLE shows an edit and
// the list under it all the time; CBS_DROPDOWN an edit and a button that
// drops the list down; CBS_DROPDOWNLIST the selected item and the button.
// The height given at creation is the height with the list dropped: the
// window itself is as high as its field.
//
// The edit is a child "EDIT" (id 1001); the list a list box of the class
// "ComboLBox", a child (id 1000) of a simple combo box or, for the drop-down
// kinds, a popup that shows below the field; it never takes the focus. The combo box keeps the focus
// (or its edit does) while the list is down and passes the keys on.
//
// Notifications: CBN_SETFOCUS, CBN_KILLFOCUS, CBN_EDITUPDATE and
// CBN_EDITCHANGE (from the edit's EN_UPDATE and EN_CHANGE), CBN_DROPDOWN
// before the list shows, CBN_SELCHANGE when the user moves the selection,
// then on closing CBN_SELENDOK (an item chosen) or CBN_SELENDCANCEL, and
// CBN_CLOSEUP.
#include <algorithm>
#include <string>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

constexpr int kEditId = 1001, kListId = 1000;

// State kept for one combo box window, attached in OnNcCreate and fetched through ComboOf. Sent
// messages and notifications can run the parent's code, so a pointer to it is only good until the
// next one; several methods look it up again for that reason.
struct ComboState : ControlState {
    HWND edit = 0;
    HWND list = 0;
    bool dropped = false;
    int droppedHeight = 0;  // the whole height with the list down
    // Text height plus 8, worked out anew in OnSetFont; for the drop-down kinds it is also the
    // height of the window.
    int fieldHeight = 0;
    // What CloseUp goes back to when the list is cancelled; -1 if nothing was selected when it
    // dropped.
    int selectionAtDrop = -1;
    bool focused = false;
    // True while ShrinkToField resizes the window, so that OnSize does not take the field's height
    // for a new dropped height.
    bool sizing = false;
    bool settingText = false;  // the edit's notifications are ours, not the user's
    HFONT font = 0;
    WNDPROC editProc = nullptr;  // the edit's own procedure, under ours
};

// The kind is a number in the low two bits, not a set of flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2
// and CBS_DROPDOWNLIST 3, so it has to be compared whole.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool Drops(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWN || Kind(hwnd) == CBS_DROPDOWNLIST; }
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

ComboState* ComboOf(HWND hwnd) { return StateOf<ComboState>(hwnd); }

// Without state or list the answer is CB_ERR, which is -1 like LB_ERR, so callers need one test
// for a negative result. This is also what they get once OnDestroy has cleared the list handle.
LRESULT ToList(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    ComboState* s = ComboOf(hwnd);
    return s && s->list ? SendMessageA(s->list, message, wParam, lParam) : CB_ERR;
}

int Selection(HWND hwnd) { return static_cast<int>(ToList(hwnd, LB_GETCURSEL)); }

// Asks for the length first, then reads into a buffer with one byte more for the terminator and
// cuts that byte off: "abc" gives n = 3, a buffer of 4 and a string of 3. A bad index gives an
// empty string.
std::string ItemText(HWND hwnd, int index) {
    LRESULT n = ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (n < 0) return "";
    std::string t(static_cast<size_t>(n) + 1, '\0');
    ToList(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<size_t>(n));
    return t;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The edit shows the selected item, all of it selected.
void ShowSelection(HWND hwnd) {
    ComboState* s = ComboOf(hwnd);
    if (!s) return;
    if (s->edit) {
        int i = Selection(hwnd);
        // SetWindowTextA makes the edit send EN_UPDATE and EN_CHANGE; with this flag up OnCommand
        // does not pass them to the parent as the user's typing.
        s->settingText = true;
        SetWindowTextA(s->edit, i >= 0 ? ItemText(hwnd, i).c_str() : "");
        if (ComboState* live = ComboOf(hwnd)) live->settingText = false;
        SendMessageA(s->edit, EM_SETSEL, 0, -1);
    }
    Redraw(hwnd);
}

// A move of the selection made by the user.
void UserSelects(HWND hwnd, int index) {
    int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT));
    // Covers an empty list as well as the -1 of a missing one; std::clamp below needs an upper
    // bound that is not under the lower.
    if (count <= 0) return;
    // Callers may pass an index beyond either end: with 10 items, Page Down from 5 asks for 13 and
    // gets 9, Page Up asks for -3 and gets 0.
    index = std::clamp(index, 0, count - 1);
    // No change means no notification, so Down on the last item stays silent.
    if (index == Selection(hwnd)) return;
    ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(index));
    // The edit is brought up to date before the parent is told, so a CBN_SELCHANGE handler that
    // reads the text gets the new item.
    ShowSelection(hwnd);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

// In client coordinates, 2 pixels in from the edges to leave room for the sunken border. With a
// client area of 100 by 24 and a button 16 wide it is left 82, top 2, right 98, bottom 22.
RECT ButtonRect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return RECT{r.right - ButtonWidth() - 2, 2, r.right - 2, r.bottom - 2};
}

// Does nothing for a simple combo box or a list already down, so dropped never becomes true for
// CBS_SIMPLE.
void Drop(HWND hwnd) {
    ComboState* s = ComboOf(hwnd);
    if (!s || !Drops(hwnd) || s->dropped) return;
    // The parent may fill the list now, or even destroy the combo box. That is why the state is
    // fetched again and why item height and selection are read only afterwards.
    NotifyParent(hwnd, CBN_DROPDOWN);
    s = ComboOf(hwnd);
    if (!s) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    int itemHeight = static_cast<int>(ToList(hwnd, LB_GETITEMHEIGHT));
    // The list gets what the dropped height leaves under the field: 120 less 24 is 96. A combo box
    // created no higher than its field would leave nothing, so there is room for at least one item
    // and the 2 pixels of border.
    int height = std::max(s->droppedHeight - s->fieldHeight, itemHeight + 2);
    s->dropped = true;
    s->selectionAtDrop = Selection(hwnd);
    // The list is a popup, so it is placed in screen coordinates, right under the window.
    // SWP_NOACTIVATE leaves activation, and with it the focus, where it was.
    SetWindowPos(s->list, HWND_TOPMOST, r.left, r.bottom, r.right - r.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (s->selectionAtDrop >= 0) ToList(hwnd, LB_SETTOPINDEX, static_cast<WPARAM>(s->selectionAtDrop));
    Redraw(hwnd);
}

// Closes the list; when nothing was chosen, the selection goes back to the one it had on dropping.
// Does nothing if the list is not down, so callers need not check, and a simple combo box is left
// alone.
void CloseUp(HWND hwnd, bool chosen) {
    ComboState* s = ComboOf(hwnd);
    if (!s || !s->dropped) return;
    // Cleared before anything is sent, so that a CloseUp reached again from the hiding or the
    // notifications below returns at once and the parent hears of one closing.
    s->dropped = false;
    ShowWindow(s->list, SW_HIDE);
    if (!chosen && Selection(hwnd) != s->selectionAtDrop) {
        // Set directly and not through UserSelects: going back is not a choice by the user and
        // sends no CBN_SELCHANGE.
        ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(s->selectionAtDrop));
        ShowSelection(hwnd);
    }
    Redraw(hwnd);
    NotifyParent(hwnd, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    NotifyParent(hwnd, CBN_CLOSEUP);
}

// Keys for the combo box, whether it or its edit has the focus; false for
// keys it leaves to the edit.
bool HandleKey(HWND hwnd, WPARAM vk, bool alt) {
    ComboState* s = ComboOf(hwnd);
    if (!s) return false;
    // F4 and Alt with an arrow toggle the list. Closing it this way keeps the selection, as Enter
    // does.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (s->dropped) {
            CloseUp(hwnd, true);
        } else {
            Drop(hwnd);
        }
        return true;
    }
    if (s->dropped && vk == VK_RETURN) {
        CloseUp(hwnd, true);
        return true;
    }
    if (s->dropped && vk == VK_ESCAPE) {
        CloseUp(hwnd, false);
        return true;
    }
    int now = Selection(hwnd), count = static_cast<int>(ToList(hwnd, LB_GETCOUNT));
    // A fixed step in items, whatever number of rows the list shows.
    int page = 8;
    switch (vk) {
    // With nothing selected now is -1: Up has to name item 0 itself, while Down reaches it by
    // adding 1. These four keys count as handled even if the selection cannot move, so the edit
    // does not see them.
    case VK_UP: UserSelects(hwnd, now < 0 ? 0 : now - 1); return true;
    case VK_DOWN: UserSelects(hwnd, now + 1); return true;
    case VK_PRIOR: UserSelects(hwnd, now - page); return true;
    case VK_NEXT: UserSelects(hwnd, now + page); return true;
    default: break;
    }
    // Home and End are left to the edit, where they move the caret; without an edit they go to the
    // first and last item.
    if (s->edit) return false;
    if (vk == VK_HOME) UserSelects(hwnd, 0);
    if (vk == VK_END) UserSelects(hwnd, count - 1);
    return vk == VK_HOME || vk == VK_END;
}

// Under the edit's own procedure: the arrows, F4, Enter and Escape go to the
// combo box.
LRESULT CALLBACK ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    ComboState* s = ComboOf(combo);
    WNDPROC own = s ? s->editProc : nullptr;
    // There is no saved procedure until OnCreate has stored it, nor once the combo box has lost
    // its state; the default procedure takes the messages then.
    if (!own) return DefWindowProcA(edit, message, wParam, lParam);
    bool key = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // Enter and Escape count only while the list is down; otherwise they go on to the edit like
    // other keys.
    bool comboKey = wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT ||
                    wParam == VK_F4 || ((wParam == VK_RETURN || wParam == VK_ESCAPE) && s->dropped);
    if (key && comboKey && HandleKey(combo, wParam, message == WM_SYSKEYDOWN)) return 0;
    if (message == WM_CHAR && (wParam == '\r' || wParam == 27) && s->dropped) return 0;
    return CallWindowProcA(own, edit, message, wParam, lParam);
}

// The list of a combo box (dropped or, for CBS_SIMPLE, under the edit): it
// never takes the focus; the pointer moves the selection, the release
// chooses, a double click in a simple combo box is told.
LRESULT CALLBACK ComboListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Whatever is not handled here goes to the list box's own procedure. It is looked up for each
    // message, so the order in which the classes are registered does not matter.
    WindowClass* listBox = FindClass("LISTBOX");
    WNDPROC own = listBox ? listBox->proc : DefWindowProcA;
    // For a popup list this is the target set in OnCreate, for the child list of a simple combo
    // box its parent.
    HWND combo = NotifyTarget(list);
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
        // Plain hovering leaves the selection alone; the pointer moves it only with the left
        // button held.
        if (message == WM_MOUSEMOVE && !(wParam & MK_LBUTTON)) return 0;
        ComboState* s = ComboOf(combo);
        if (!s) return 0;
        // The focus belongs in the edit, or in the combo box if it has none. A press puts it
        // there; a drag does not touch it.
        HWND focus = s->edit ? s->edit : combo;
        if (message != WM_MOUSEMOVE && GetFocus() != focus) SetFocus(focus);
        // LB_ITEMFROMPOINT gives the item in the low word and a nonzero high word for a point
        // outside the client area, in which case the selection stays.
        LRESULT at = SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(static_cast<DWORD>(at)) == 0 && ComboOf(combo)) UserSelects(combo, LOWORD(static_cast<DWORD>(at)));
        if (message == WM_LBUTTONDBLCLK && !Drops(combo) && ComboOf(combo)) NotifyParent(combo, CBN_DBLCLK);
        // The list box's own procedure does not get these messages, so its own handling of the
        // mouse does not run beside this one.
        return 0;
    }
    case WM_LBUTTONUP:
        // Accepts the item selected at that moment, wherever the button is let go. In a simple
        // combo box CloseUp does nothing, as its list is not dropped.
        if (combo) CloseUp(combo, true);
        return 0;
    default: return CallWindowProcA(own, list, message, wParam, lParam);
    }
}

// Room for the text with 4 pixels above and below: a text height of 16 gives a field of 24, from
// which Layout takes 6 and leaves the edit 18.
int FieldHeight(HFONT font) { return TextHeightOf(ControlFont(font)) + 8; }

// Back to the field's height; the WM_SIZE this sends keeps the dropped height.
void ShrinkToField(HWND hwnd) {
    ComboState* s = ComboOf(hwnd);
    RECT w;
    GetWindowRect(hwnd, &w);
    s->sizing = true;
    SetWindowPos(hwnd, 0, 0, 0, w.right - w.left, s->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (ComboState* live = ComboOf(hwnd)) live->sizing = false;
}

// Places the children in the client area; called after each change of size or font. The popup list
// is not placed here but in Drop.
void Layout(HWND hwnd) {
    ComboState* s = ComboOf(hwnd);
    if (!s) return;
    RECT r;
    GetClientRect(hwnd, &r);
    // With a client width of 100 and a button of 16 this is 82, the button's left edge; the edit
    // starts at 3, is 78 wide and so ends one pixel before the button.
    int editRight = Drops(hwnd) ? r.right - ButtonWidth() - 2 : r.right;
    int fieldHeight = Drops(hwnd) ? r.bottom : s->fieldHeight;
    if (s->edit) MoveWindow(s->edit, 3, 3, std::max(0, editRight - 4), std::max(0, fieldHeight - 6), TRUE);
    // In a simple combo box the list fills what is left under the field: with a window 120 high
    // and a field of 24 it starts at 24 and is 96 high.
    if (!Drops(hwnd) && s->list)
        MoveWindow(s->list, 0, s->fieldHeight, r.right, std::max(0, static_cast<int>(r.bottom) - s->fieldHeight), TRUE);
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnCreate(HWND hwnd, LPARAM lParam);
LRESULT OnDestroy(HWND hwnd);
LRESULT OnPaint(HWND hwnd);
LRESULT OnSize(HWND hwnd);
LRESULT OnSetFocus(HWND hwnd);
LRESULT OnKillFocus(HWND hwnd, WPARAM next);
LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk, bool alt);
LRESULT OnChar(HWND hwnd, WPARAM ch);
LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT OnSetText(HWND hwnd, LPARAM text);
LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer);
LRESULT OnGetTextLength(HWND hwnd);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnEnable(HWND hwnd, WPARAM enabled);
LRESULT OnAddString(HWND hwnd, LPARAM text);
LRESULT OnInsertString(HWND hwnd, WPARAM index, LPARAM text);
LRESULT OnDeleteString(HWND hwnd, WPARAM index);
LRESULT OnResetContent(HWND hwnd);
LRESULT OnSetCurSel(HWND hwnd, WPARAM index);
LRESULT OnSelectString(HWND hwnd, WPARAM start, LPARAM text);
LRESULT OnShowDropDown(HWND hwnd, WPARAM show);
LRESULT OnGetDroppedState(HWND hwnd);
LRESULT OnGetDroppedControlRect(HWND hwnd, LPARAM rect);
LRESULT OnGetItemHeight(HWND hwnd, WPARAM which);
LRESULT OnLimitText(HWND hwnd, WPARAM limit);
LRESULT OnGetEditSel(HWND hwnd, WPARAM start, LPARAM end);
LRESULT OnSetEditSel(HWND hwnd, LPARAM range);

LRESULT CALLBACK ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handlers below dereference ComboOf without a test and rely on this check. Messages that
    // come before WM_NCCREATE has attached the state, or after it is gone, get the default
    // treatment.
    if (message != WM_NCCREATE && !ComboOf(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_CREATE: return OnCreate(hwnd, lParam);
    case WM_DESTROY: return OnDestroy(hwnd);
    case WM_PAINT: return OnPaint(hwnd);
    // OnPaint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: return OnSize(hwnd);
    case WM_SETFOCUS: return OnSetFocus(hwnd);
    case WM_KILLFOCUS: return OnKillFocus(hwnd, wParam);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, lParam);
    // The class has CS_DBLCLKS, so the second of two quick presses comes as a double click;
    // treating it as a press lets each click toggle the list.
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam, false);
    case WM_SYSKEYDOWN: return OnKeyDown(hwnd, wParam, true);
    case WM_CHAR: return OnChar(hwnd, wParam);
    case WM_COMMAND: return OnCommand(hwnd, wParam, lParam);
    case WM_SETTEXT: return OnSetText(hwnd, lParam);
    case WM_GETTEXT: return OnGetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(hwnd);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    case WM_ENABLE: return OnEnable(hwnd, wParam);
    // Keeps a dialog from taking the arrows to move between its controls and characters as
    // mnemonics.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_ADDSTRING: return OnAddString(hwnd, lParam);
    case CB_INSERTSTRING: return OnInsertString(hwnd, wParam, lParam);
    case CB_DELETESTRING: return OnDeleteString(hwnd, wParam);
    case CB_RESETCONTENT: return OnResetContent(hwnd);
    case CB_GETCOUNT: return ToList(hwnd, LB_GETCOUNT);
    case CB_GETCURSEL: return ToList(hwnd, LB_GETCURSEL);
    case CB_SETCURSEL: return OnSetCurSel(hwnd, wParam);
    case CB_GETLBTEXT: return ToList(hwnd, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(hwnd, LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING: return ToList(hwnd, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(hwnd, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: return OnSelectString(hwnd, wParam, lParam);
    case CB_GETITEMDATA: return ToList(hwnd, LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA: return ToList(hwnd, LB_SETITEMDATA, wParam, lParam);
    case CB_DIR: return ToList(hwnd, LB_DIR, wParam, lParam);
    case CB_SHOWDROPDOWN: return OnShowDropDown(hwnd, wParam);
    case CB_GETDROPPEDSTATE: return OnGetDroppedState(hwnd);
    case CB_GETDROPPEDCONTROLRECT: return OnGetDroppedControlRect(hwnd, lParam);
    case CB_GETITEMHEIGHT: return OnGetItemHeight(hwnd, wParam);
    case CB_SETITEMHEIGHT: return ToList(hwnd, LB_SETITEMHEIGHT, 0, lParam);
    case CB_LIMITTEXT: return OnLimitText(hwnd, wParam);
    case CB_GETEDITSEL: return OnGetEditSel(hwnd, wParam, lParam);
    case CB_SETEDITSEL: return OnSetEditSel(hwnd, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    // Has to come before WM_CREATE, which ComboProc would otherwise hand to the default procedure.
    AttachState<ComboState>(hwnd);
    // The scroll-bar styles are the list's: the box itself draws none.
    if (Window* w = Win(hwnd)) w->style &= ~(WS_VSCROLL | WS_HSCROLL);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

LRESULT OnCreate(HWND hwnd, LPARAM lParam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    ComboState& s = *ComboOf(hwnd);
    DWORD style = StyleOf(hwnd);
    // No font has been set yet, so this measures the system font; OnSetFont corrects it later.
    s.fieldHeight = FieldHeight(0);
    s.droppedHeight = cs ? cs->cy : s.fieldHeight;
    DWORD listStyle = WS_VSCROLL | WS_BORDER | LBS_NOTIFY | ((style & CBS_SORT) ? LBS_SORT : 0);
    HINSTANCE instance = cs ? cs->hInstance : 0;
    if (Drops(hwnd)) {
        // Created without WS_VISIBLE and without a size: it stays hidden until Drop places and
        // shows it.
        s.list = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP | listStyle, 0, 0, 0, 0, hwnd, 0,
                                 instance, nullptr);
        // ComboListProc finds its combo box through this entry, whatever window is recorded as the
        // popup's owner. OnDestroy removes it.
        SetNotifyTarget(s.list, hwnd);
    } else {
        s.list = CreateWindowExA(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | listStyle, 0, 0, 0, 0, hwnd,
                                 static_cast<HMENU>(kListId), instance, nullptr);
    }
    // -1 from WM_CREATE makes the creation of the combo box fail.
    if (!s.list) return -1;
    // A drop-down list has no edit; elsewhere a zero edit handle is the sign of that kind.
    if (Kind(hwnd) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((style & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                          ((style & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        s.edit = CreateWindowExA(0, "EDIT", "", editStyle, 0, 0, 0, 0, hwnd, static_cast<HMENU>(kEditId), instance,
                                 nullptr);
        if (!s.edit) return -1;
        // Puts ComboEditProc in front of the edit and keeps the procedure it had, to which the
        // other messages are passed.
        s.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
    }
    // Comes after the children exist, since the resize leads through WM_SIZE to Layout, which
    // places them.
    if (Drops(hwnd)) ShrinkToField(hwnd);
    Layout(hwnd);
    return 0;
}

LRESULT OnDestroy(HWND hwnd) {
    ComboState& s = *ComboOf(hwnd);
    HWND list = s.list;
    // Cleared before the window is destroyed, so that messages arriving meanwhile get CB_ERR from
    // ToList and do not reach a dying list.
    s.list = 0;
    // A popup is not a child and has to be destroyed here; the list of a simple combo box goes
    // with its parent.
    if (list && Drops(hwnd)) {
        ClearNotifyTarget(list);
        DestroyWindow(list);
    }
    return 0;
}

void PaintButton(HDC hdc, HWND hwnd, const ComboState& s) {
    RECT b = ButtonRect(hwnd);
    if (s.dropped) {
        FillRect(hdc, &b, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(hdc, &b, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        RaisedBox(hdc, b);
    }
    Arrow(hdc, s.dropped ? Offset(b, 1, 1) : b, 1);
}

// The field of a drop-down list: the selected item, highlighted while the
// combo box has the focus and its list is up.
void PaintSelection(HDC hdc, HWND hwnd, const ComboState& s, RECT field) {
    // The parent may choose the colours and set them in the device context, so the text colour is
    // read after this call. A disabled combo box shows grey text regardless.
    HBRUSH brush = ControlColours(hwnd, hdc, WM_CTLCOLORLISTBOX);
    COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    FillRect(hdc, &field, brush);
    int i = Selection(hwnd);
    RECT item = Deflate(field, 1);
    // The highlight is drawn while the combo box has the focus and the list is closed; with the
    // list down the field is plain.
    bool hot = s.focused && !s.dropped;
    if (hot) {
        FillRect(hdc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    if (i >= 0) {
        std::string t = ItemText(hwnd, i);
        HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, text);
        RECT r = item;
        r.left += 2;
        DrawTextA(hdc, t.c_str(), static_cast<int>(t.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(hdc, old);
    }
    if (hot) DrawFocusRect(hdc, &item);
}

LRESULT OnPaint(HWND hwnd) {
    // A copy, as painting may ask the parent for colours and so run its code; the drawing then
    // does not depend on the state staying in place.
    ComboState s = *ComboOf(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    RECT field = Drops(hwnd) ? r : RECT{0, 0, r.right, s.fieldHeight};
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    SunkenEdges(hdc, field);
    RECT inside = Deflate(field, 2);
    if (Drops(hwnd)) inside.right = ButtonRect(hwnd).left;
    if (Kind(hwnd) == CBS_DROPDOWNLIST) {
        PaintSelection(hdc, hwnd, s, inside);
    } else {
        // The edit paints itself; this colours the margin Layout leaves around it.
        FillRect(hdc, &inside, GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    if (Drops(hwnd)) PaintButton(hdc, hwnd, s);
    EndPaint(hwnd, &ps);
    return 0;
}

// A drop-down kind stays as high as its field: a new height is the height
// with the list down.
LRESULT OnSize(HWND hwnd) {
    ComboState& s = *ComboOf(hwnd);
    RECT w;
    GetWindowRect(hwnd, &w);
    // With a field of 24, a resize to 200 makes 200 the dropped height and the window goes back to
    // 24. A resize to exactly 24 leaves the dropped height as it was.
    if (Drops(hwnd) && !s.sizing && w.bottom - w.top != s.fieldHeight) {
        s.droppedHeight = w.bottom - w.top;
        ShrinkToField(hwnd);
    }
    Layout(hwnd);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd) {
    ComboState& s = *ComboOf(hwnd);
    if (s.edit) {
        SetFocus(s.edit);  // its EN_SETFOCUS tells the parent
        return 0;
    }
    s.focused = true;
    Redraw(hwnd);
    NotifyParent(hwnd, CBN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, WPARAM next) {
    ComboState& s = *ComboOf(hwnd);
    // The focus going into its own edit is no loss to the combo box as a whole.
    if (s.edit && static_cast<HWND>(next) == s.edit) return 0;
    CloseUp(hwnd, false);
    if (ComboState* live = ComboOf(hwnd)) live->focused = false;
    Redraw(hwnd);
    NotifyParent(hwnd, CBN_KILLFOCUS);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam) {
    HWND focus = ComboOf(hwnd)->edit ? ComboOf(hwnd)->edit : hwnd;
    if (GetFocus() != focus) SetFocus(focus);
    ComboState* s = ComboOf(hwnd);
    if (!s || !Drops(hwnd)) return 0;
    RECT b = ButtonRect(hwnd);
    bool onButton = PtInRect(&b, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // With an edit only the button drops the list; in a drop-down list the whole field does.
    if (Kind(hwnd) == CBS_DROPDOWN && !onButton) return 0;
    if (s->dropped) {
        // Clicking again is a cancel: the selection from before the drop comes back.
        CloseUp(hwnd, false);
    } else {
        Drop(hwnd);
    }
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk, bool alt) {
    // Alt combinations not used here go on to the default procedure, which handles things such as
    // the menu keys.
    if (!HandleKey(hwnd, vk, alt) && alt) return DefWindowProcA(hwnd, WM_SYSKEYDOWN, vk, 0);
    return 0;
}

// In a drop-down list a character selects the next item beginning with it.
LRESULT OnChar(HWND hwnd, WPARAM ch) {
    if (ComboOf(hwnd)->edit || ch < 0x20) return 0;
    char text[2] = {static_cast<char>(ch), 0};
    // The search starts after the selected item and wraps round, so repeating a letter steps
    // through the matches: with Ant, Bee, Ape and Ant selected, "a" goes to Ape and then back to
    // Ant.
    LRESULT i = ToList(hwnd, LB_FINDSTRING, static_cast<WPARAM>(Selection(hwnd)), reinterpret_cast<LPARAM>(text));
    if (i >= 0) UserSelects(hwnd, static_cast<int>(i));
    return 0;
}

// What the edit tells the combo box.
LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    ComboState& s = *ComboOf(hwnd);
    HWND from = static_cast<HWND>(lParam);
    WORD code = HIWORD(wParam);
    if (from == s.edit) {
        if (code == EN_UPDATE && !s.settingText) NotifyParent(hwnd, CBN_EDITUPDATE);
        if (code == EN_CHANGE && !s.settingText) NotifyParent(hwnd, CBN_EDITCHANGE);
        // The edit's focus stands for that of the combo box, so its gain and loss are passed on as
        // CBN_SETFOCUS and CBN_KILLFOCUS.
        if (code == EN_SETFOCUS) {
            s.focused = true;
            NotifyParent(hwnd, CBN_SETFOCUS);
        }
        if (code == EN_KILLFOCUS) {
            CloseUp(hwnd, false);
            if (ComboState* live = ComboOf(hwnd)) live->focused = false;
            NotifyParent(hwnd, CBN_KILLFOCUS);
        }
    }
    return 0;
}

LRESULT OnSetText(HWND hwnd, LPARAM text) {
    ComboState& s = *ComboOf(hwnd);
    if (s.edit) return SendMessageA(s.edit, WM_SETTEXT, 0, text);
    // Without an edit the text can only be one of the items. -1 searches the whole list, and text
    // that is not there changes nothing and returns CB_ERR.
    LRESULT i = ToList(hwnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
    if (i < 0) return CB_ERR;
    ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(i));
    Redraw(hwnd);
    return TRUE;
}

// The text the field shows, from the edit or else from the selected item; both WM_GETTEXT and
// WM_GETTEXTLENGTH use it and so agree.
std::string FieldText(HWND hwnd) {
    ComboState& s = *ComboOf(hwnd);
    if (s.edit) {
        int n = GetWindowTextLengthA(s.edit);
        std::string t(static_cast<size_t>(n) + 1, '\0');
        GetWindowTextA(s.edit, t.data(), n + 1);
        t.resize(static_cast<size_t>(n));
        return t;
    }
    int i = Selection(hwnd);
    return i >= 0 ? ItemText(hwnd, i) : "";
}

LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer) { return CopyTextOut(FieldText(hwnd), size, buffer); }

LRESULT OnGetTextLength(HWND hwnd) { return static_cast<LRESULT>(FieldText(hwnd).size()); }

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    ComboState& s = *ComboOf(hwnd);
    KeepFont(hwnd, s.font, font, redraw);
    if (s.edit) SendMessageA(s.edit, WM_SETFONT, font, redraw);
    if (s.list) SendMessageA(s.list, WM_SETFONT, font, redraw);
    // Needs the font KeepFont has just stored. The dropped height stays, so a larger font leaves
    // less for the list.
    s.fieldHeight = FieldHeight(s.font);
    if (Drops(hwnd)) ShrinkToField(hwnd);
    Layout(hwnd);
    return 0;
}

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(ComboOf(hwnd)->font); }

LRESULT OnEnable(HWND hwnd, WPARAM enabled) {
    ComboState& s = *ComboOf(hwnd);
    // Edit and list are windows that take input themselves, so each has to be switched too.
    if (s.edit) EnableWindow(s.edit, enabled != 0);
    if (s.list) EnableWindow(s.list, enabled != 0);
    Redraw(hwnd);
    return 0;
}

LRESULT OnAddString(HWND hwnd, LPARAM text) { return ToList(hwnd, LB_ADDSTRING, 0, text); }

LRESULT OnInsertString(HWND hwnd, WPARAM index, LPARAM text) { return ToList(hwnd, LB_INSERTSTRING, index, text); }

LRESULT OnDeleteString(HWND hwnd, WPARAM index) {
    LRESULT n = ToList(hwnd, LB_DELETESTRING, index);
    Redraw(hwnd);
    return n;
}

LRESULT OnResetContent(HWND hwnd) {
    ToList(hwnd, LB_RESETCONTENT);
    if (ComboState* s = ComboOf(hwnd); s && s->edit) SetWindowTextA(s->edit, "");
    Redraw(hwnd);
    return CB_OKAY;
}

// Selection by the program: the field follows, but no CBN_SELCHANGE is sent. An index of -1 clears
// the selection and empties the edit, and the list's LB_ERR is returned for it.
LRESULT OnSetCurSel(HWND hwnd, WPARAM index) {
    LRESULT r = ToList(hwnd, LB_SETCURSEL, index);
    ShowSelection(hwnd);
    return r;
}

LRESULT OnSelectString(HWND hwnd, WPARAM start, LPARAM text) {
    LRESULT i = ToList(hwnd, LB_FINDSTRING, start, text);
    if (i < 0) return CB_ERR;
    OnSetCurSel(hwnd, static_cast<WPARAM>(i));
    return i;
}

LRESULT OnShowDropDown(HWND hwnd, WPARAM show) {
    if (show) {
        Drop(hwnd);
    } else {
        // Hiding by message is a cancel and restores the selection from before the drop.
        CloseUp(hwnd, false);
    }
    return TRUE;
}

LRESULT OnGetDroppedState(HWND hwnd) { return ComboOf(hwnd)->dropped ? TRUE : FALSE; }

LRESULT OnGetDroppedControlRect(HWND hwnd, LPARAM rect) {
    if (!rect) return CB_ERR;
    ComboState& s = *ComboOf(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    // Field and list together in screen coordinates, whether or not the list is down: top 50 and a
    // dropped height of 120 give bottom 170.
    r.bottom = r.top + std::max(s.droppedHeight, s.fieldHeight);
    *reinterpret_cast<RECT*>(rect) = r;
    return CB_OKAY;
}

// -1 asks for the field, anything else for the list's items.
LRESULT OnGetItemHeight(HWND hwnd, WPARAM which) {
    // The field without the 6 pixels Layout keeps round the edit: 24 gives 18.
    if (static_cast<int>(which) == -1) return ComboOf(hwnd)->fieldHeight - 6;
    return ToList(hwnd, LB_GETITEMHEIGHT);
}

LRESULT OnLimitText(HWND hwnd, WPARAM limit) {
    ComboState& s = *ComboOf(hwnd);
    if (!s.edit) return CB_ERR;
    SendMessageA(s.edit, EM_LIMITTEXT, limit, 0);
    return TRUE;
}

LRESULT OnGetEditSel(HWND hwnd, WPARAM start, LPARAM end) {
    ComboState& s = *ComboOf(hwnd);
    if (!s.edit) return CB_ERR;
    return SendMessageA(s.edit, EM_GETSEL, start, end);
}

LRESULT OnSetEditSel(HWND hwnd, LPARAM range) {
    ComboState& s = *ComboOf(hwnd);
    if (!s.edit) return CB_ERR;
    // Start is in the low word, end in the high word. Going through SHORT keeps the sign, so
    // 0xFFFF becomes -1: a start of 0 and an end of 0xFFFF select everything.
    SendMessageA(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(range)))),
                 static_cast<SHORT>(HIWORD(static_cast<DWORD>(range))));
    return TRUE;
}

}  // namespace

void RegisterComboBoxClass() {
    // Without CS_DBLCLKS neither procedure would be sent WM_LBUTTONDBLCLK.
    AddControlClass("COMBOBOX", ComboProc, CS_DBLCLKS);
    AddControlClass("ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace w32
