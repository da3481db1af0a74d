// The "BUTTON" class: push and default push buttons, check boxes (two and
// three states, automatic or not), radio buttons, group boxes and owner-drawn
// buttons. A click is a press (mouse button or space) released over the
// button; it sends BN_CLICKED to the parent. A radio button that takes the
// focus while it is not checked, other than by a click, sends BN_CLICKED
// too, as on the platform.
#include <algorithm>
#include <string>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

// What one button keeps between messages. Its kind is not here: that is read from the window style
// each time, so a style change takes effect at once.
struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed
    bool tracking = false; // mouse button held since a press on the button
    // Set by a space press on this button and cleared when the focus leaves, so that a key release
    // whose press went elsewhere does not click.
    bool spaceDown = false;
    bool focused = false;
    HFONT font = 0;
};

DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
// Owner-drawn buttons are not counted here; OnPaint and OnGetDlgCode treat them apart.
bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON; }

// No erase is asked for: WM_ERASEBKGND is answered without painting, and the painters fill the
// background they need.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The other automatic radio buttons of the group lose their check.
void UncheckGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    // A group runs from one child with WS_GROUP up to the next. The list restarts at each such
    // child until the group just ended holds this button. With children A (group), B, C (group), D
    // and E, and D clicked, A and B are dropped at C, and C, D and E remain. The list is complete
    // before a message is sent, so a handler that changes the child windows cannot disturb the
    // walk.
    std::vector<HWND> group;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (StyleOf(c) & WS_GROUP) {
            if (std::find(group.begin(), group.end(), hwnd) != group.end()) break;
            group.clear();
        }
        group.push_back(c);
    }
    // The style bits alone can mean something else in another class, so a sibling must also have a
    // button's state.
    for (HWND c : group)
        if (c != hwnd && (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON && StateOf<ButtonState>(c))
            SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
}

// What a click does before BN_CLICKED: automatic kinds change their check.
void Click(HWND hwnd) {
    DWORD kind = Kind(hwnd);
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    // The check is changed by message rather than in place, so a window procedure put in front of
    // this one sees the change too.
    if (kind == BS_AUTOCHECKBOX) SendMessageA(hwnd, BM_SETCHECK, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    // Steps from unchecked (0) to checked (1) to indeterminate (2) and back: (2 + 1) % 3 is 0.
    if (kind == BS_AUTO3STATE) SendMessageA(hwnd, BM_SETCHECK, (s.check + 1) % 3, 0);
    if (kind == BS_AUTORADIOBUTTON) {
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(hwnd);
    }
    // Sent last, so the parent reads the new check when it asks. Its handler may destroy the
    // button, so nothing here touches the state afterwards.
    NotifyParent(hwnd, BN_CLICKED);
}

// Does nothing when the state is gone, which lets callers use it after messages that may have
// destroyed the button. An unchanged look causes no repaint.
void SetPushed(HWND hwnd, bool pushed) {
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s || s->pushed == pushed) return;
    s->pushed = pushed;
    Redraw(hwnd);
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnPaint(HWND hwnd);
LRESULT OnLButtonDown(HWND hwnd);
LRESULT OnMouseMove(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonUp(HWND hwnd, LPARAM lParam);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk);
LRESULT OnKeyUp(HWND hwnd, WPARAM vk);
LRESULT OnSetFocus(HWND hwnd);
LRESULT OnKillFocus(HWND hwnd);
LRESULT OnCaptureChanged(HWND hwnd);
LRESULT OnGetCheck(HWND hwnd);
LRESULT OnSetCheck(HWND hwnd, WPARAM check);
LRESULT OnGetState(HWND hwnd);
LRESULT OnSetState(HWND hwnd, WPARAM pushed);
LRESULT OnSetStyle(HWND hwnd, WPARAM style, LPARAM redraw);
LRESULT OnClick(HWND hwnd);
LRESULT OnSetText(HWND hwnd, LPARAM text);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnGetDlgCode(HWND hwnd);
LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam);

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state exists from WM_NCCREATE on. Because of this test the handlers below take the state
    // without a check on entry; after a call that can run other code they must look again.
    if (message != WM_NCCREATE && !StateOf<ButtonState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd);
    // The class asks for double clicks, so the second of two quick presses arrives as this
    // message. It must count as a press, or fast clicking would lose every second click.
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam);
    case WM_KEYUP: return OnKeyUp(hwnd, wParam);
    case WM_SETFOCUS: return OnSetFocus(hwnd);
    case WM_KILLFOCUS: return OnKillFocus(hwnd);
    case WM_CAPTURECHANGED: return OnCaptureChanged(hwnd);
    case WM_SETTEXT: return OnSetText(hwnd, lParam);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd);
    case WM_NCHITTEST: return OnNcHitTest(hwnd, lParam);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case BM_GETCHECK: return OnGetCheck(hwnd);
    case BM_SETCHECK: return OnSetCheck(hwnd, wParam);
    case BM_GETSTATE: return OnGetState(hwnd);
    case BM_SETSTATE: return OnSetState(hwnd, wParam);
    case BM_SETSTYLE: return OnSetStyle(hwnd, wParam, lParam);
    case BM_CLICK: return OnClick(hwnd);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    AttachState<ButtonState>(hwnd);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

// The caption: '&' underlines the next character, "&&" shows one '&'.
void DrawCaption(HDC hdc, HWND hwnd, RECT r, UINT format, bool enabled) {
    Window* w = Win(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    // Disabled text is drawn twice: a light copy one pixel right and down, then the grey text over
    // it. The order matters, as the grey must end on top.
    if (!enabled) {
        RECT shadow = Offset(r, 1, 1);
        SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &shadow, format);
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &r, format);
}

// The rectangle the caption really covers, with a margin of one pixel. Only the size is taken from
// DT_CALCRECT; the place is worked out here, centred vertically. A text of 40 by 13 aligned left
// in {17, 0, 100, 20} has its top at (0 + 20 - 13) / 2 = 3 and gives {16, 2, 58, 17}.
RECT CaptionBounds(HDC hdc, HWND hwnd, RECT r, UINT format) {
    Window* w = Win(hwnd);
    RECT calc = r;
    DrawTextA(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &calc, format | DT_CALCRECT);
    int width = calc.right - calc.left, height = calc.bottom - calc.top;
    int left = (format & DT_CENTER) ? (r.left + r.right - width) / 2 : r.left;
    int top = (r.top + r.bottom - height) / 2;
    return RECT{left - 1, top - 1, left + width + 1, top + height + 1};
}

void PaintPush(HDC hdc, HWND hwnd, const ButtonState& s, RECT r, bool enabled) {
    bool isDefault = Kind(hwnd) == BS_DEFPUSHBUTTON;
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (isDefault) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The default button's dark frame takes the outermost pixel, so the edges, caption and
        // focus rectangle all move in by one.
        r = Deflate(r, 1);
    }
    if (s.pushed) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        Edge(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        Edge(hdc, Deflate(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    RECT text = Deflate(r, 2);
    // The caption moves with the face, one pixel right and down, while the button is pressed.
    if (s.pushed) text = Offset(text, 1, 1);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawCaption(hdc, hwnd, text, format, enabled);
    if (s.focused) {
        RECT focus = Deflate(r, 3);
        DrawFocusRect(hdc, &focus);
    }
}

// The 13-pixel box or circle, the caption beside it.
void PaintCheckOrRadio(HDC hdc, HWND hwnd, const ButtonState& s, RECT r, bool enabled, HBRUSH background) {
    FillRect(hdc, &r, background);
    DWORD style = StyleOf(hwnd);
    constexpr int kBox = 13;
    int top = (r.top + r.bottom - kBox) / 2;
    bool leftText = style & BS_LEFTTEXT;
    // In a client area of 100 by 20, top is (20 - 13) / 2 = 3. The box is {0, 3, 13, 16} and the
    // text starts at 17, leaving a gap of 4. With BS_LEFTTEXT the box is {87, 3, 100, 16} and the
    // text ends at 83.
    RECT box = leftText ? RECT{r.right - kBox, top, r.right, top + kBox} : RECT{r.left, top, r.left + kBox, top + kBox};
    RECT text = leftText ? RECT{r.left, r.top, box.left - 4, r.bottom} : RECT{box.right + 4, r.top, r.right, r.bottom};
    // The inside takes the face colour while the button is pressed or disabled, which is the only
    // sign of a press these kinds show.
    HBRUSH inside = GetSysColorBrush(s.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (IsRadio(Kind(hwnd))) {
        HGDIOBJ oldBrush = SelectObject(hdc, inside);
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        if (s.check == BST_CHECKED) {
            SelectObject(hdc, GetStockObject(BLACK_BRUSH));
            // An inset of 4 on each side leaves a 5-pixel square of the 13 for the dot.
            Ellipse(hdc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        }
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
    } else {
        FillRect(hdc, &box, inside);
        Edge(hdc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Edge(hdc, Deflate(box, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        if (s.check != BST_UNCHECKED) {
            // The indeterminate state shows the same tick as the checked one, but in grey, as does
            // a disabled box.
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(s.check == BST_CHECKED && enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            HGDIOBJ old = SelectObject(hdc, pen);
            // The tick is a short stroke down and a longer one up, drawn three times, each one
            // pixel lower, to make it three pixels thick.
            for (int i = 0; i < 3; ++i) {
                Line(hdc, box.left + 3, box.top + 5 + i, box.left + 5, box.top + 7 + i);
                Line(hdc, box.left + 5, box.top + 7 + i, box.left + 10, box.top + 2 + i);
            }
            // The pen was created here, so it is taken out of the device context before it is
            // deleted.
            SelectObject(hdc, old);
            DeleteObject(pen);
        }
    }
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawCaption(hdc, hwnd, text, format, enabled);
    // Without a caption there is nothing to put the focus rectangle around.
    if (s.focused && !Win(hwnd)->text.empty()) {
        RECT focus = CaptionBounds(hdc, hwnd, text, format);
        DrawFocusRect(hdc, &focus);
    }
}

void PaintGroupBox(HDC hdc, HWND hwnd, RECT r, bool enabled, HBRUSH background) {
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    // The top line runs through the middle of the caption's height: with a font 16 high it lies 8
    // pixels below the top.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    Edge(hdc, frame, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    // The same edge one pixel further in with its two colours swapped makes the frame look like a
    // groove.
    Edge(hdc, Deflate(frame, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    const std::string& text = Win(hwnd)->text;
    if (text.empty()) return;
    RECT t{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
    RECT bounds = CaptionBounds(hdc, hwnd, t, DT_LEFT | DT_SINGLELINE);
    // The background is filled behind the caption to break the top line there. For a text 40 wide
    // in a box starting at 0, t.left is 8 and the measured right side is 49, so the gap runs from
    // 6 to 50. A long caption is cut at t.right, which keeps the corner of the frame.
    bounds.left = t.left - 2;
    bounds.right = std::min(bounds.right + 1, t.right);
    FillRect(hdc, &bounds, background);
    DrawCaption(hdc, hwnd, t, DT_LEFT | DT_SINGLELINE | DT_TOP, enabled);
}

void PaintOwnerDrawn(HDC hdc, HWND hwnd, const ButtonState& s, RECT r, bool enabled) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_BUTTON;
    d.CtlID = static_cast<UINT>(ControlId(hwnd));
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = (s.pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (s.focused ? ODS_FOCUS : 0);
    d.hwndItem = hwnd;
    d.hDC = hdc;
    d.rcItem = r;
    // The target draws during this call. SendMessageA returns only when the handler is done, so
    // handing over the address of a local structure is enough.
    if (HWND target = NotifyTarget(hwnd)) SendMessageA(target, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

LRESULT OnPaint(HWND hwnd) {
    // A copy, not a reference: asking for the colours below sends a message to another window,
    // whose handler may destroy this button and its state. That is also why the window is looked
    // up again before drawing goes on.
    ButtonState s = *StateOf<ButtonState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    DWORD kind = Kind(hwnd);
    // Push buttons ask with WM_CTLCOLORBTN; the kinds drawn on the parent's
    // background ask as static text does.
    HBRUSH background = ControlColours(hwnd, hdc, IsPush(kind) || kind == BS_OWNERDRAW ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    if (!Win(hwnd)) return 0;
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    if (enabled && !IsPush(kind)) SetTextColor(hdc, GetTextColor(hdc));
    // A push button uses the system's text colour, whatever the answer to WM_CTLCOLORBTN set;
    // PaintPush fills its face with a system colour in the same way.
    if (enabled && IsPush(kind)) SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    if (kind == BS_OWNERDRAW) {
        PaintOwnerDrawn(hdc, hwnd, s, r, enabled);
    } else if (kind == BS_GROUPBOX) {
        PaintGroupBox(hdc, hwnd, r, enabled, background);
    } else if (IsCheck(kind) || IsRadio(kind)) {
        PaintCheckOrRadio(hdc, hwnd, s, r, enabled, background);
    } else {
        PaintPush(hdc, hwnd, s, r, enabled);
    }
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd) {
    if (Kind(hwnd) == BS_GROUPBOX) return 0;
    // Capture first: a radio button focused by the click is clicked by the
    // release, not by the focus.
    SetCapture(hwnd);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // Moving the focus runs handlers of other windows and may notify the parent, so the state is
    // fetched only now and may be gone.
    ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s) return 0;
    s->tracking = true;
    SetPushed(hwnd, true);
    return 0;
}

// Takes client coordinates, which are signed: with the mouse captured, a point one pixel left of
// the button arrives as 0xFFFF and must read as -1 to count as outside.
bool Over(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT OnMouseMove(HWND hwnd, LPARAM lParam) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    // Dragging off the button raises it and dragging back presses it again; the capture is what
    // brings the moves from outside.
    if (s.tracking && GetCapture() == hwnd) SetPushed(hwnd, Over(hwnd, lParam));
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, LPARAM lParam) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    if (!s.tracking) return 0;
    // Cleared before the capture is released, so that OnCaptureChanged finds no press left to
    // cancel.
    s.tracking = false;
    bool inside = Over(hwnd, lParam);
    SetPushed(hwnd, false);
    if (GetCapture() == hwnd) ReleaseCapture();
    // Releasing outside the button cancels the click. The state is checked again because releasing
    // the capture can run other code.
    if (inside && StateOf<ButtonState>(hwnd)) Click(hwnd);
    return 0;
}

// When the capture goes while a press is still tracked, the press is dropped: the button rises and
// no BN_CLICKED is sent.
LRESULT OnCaptureChanged(HWND hwnd) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    if (s.tracking) {
        s.tracking = false;
        SetPushed(hwnd, false);
    }
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    if (vk != VK_SPACE || Kind(hwnd) == BS_GROUPBOX) return 0;
    s.spaceDown = true;
    // A held key repeats this message; SetPushed ignores the repeats, so the button is not
    // repainted for each.
    SetPushed(hwnd, true);
    return 0;
}

LRESULT OnKeyUp(HWND hwnd, WPARAM vk) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    if (vk != VK_SPACE || !s.spaceDown) return 0;
    // Cleared before the click, whose handler in the parent may run for long or destroy the
    // button.
    s.spaceDown = false;
    SetPushed(hwnd, false);
    Click(hwnd);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    s.focused = true;
    Redraw(hwnd);
    if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
    // The parent may have destroyed the button while handling BN_SETFOCUS.
    if (!StateOf<ButtonState>(hwnd)) return 0;
    if (IsRadio(Kind(hwnd)) && GetCapture() != hwnd && s.check != BST_CHECKED) Click(hwnd);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    s.focused = false;
    s.spaceDown = false;
    // The tracking flag is left set here, so that OnCaptureChanged treats the release as a
    // cancelled press and clears it. The SetPushed below then covers a press made with the space
    // key.
    if (s.tracking && GetCapture() == hwnd) ReleaseCapture();
    SetPushed(hwnd, false);
    Redraw(hwnd);
    if (StyleOf(hwnd) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
    return 0;
}

LRESULT OnGetCheck(HWND hwnd) {
    DWORD kind = Kind(hwnd);
    if (!IsCheck(kind) && !IsRadio(kind)) return BST_UNCHECKED;
    return static_cast<LRESULT>(StateOf<ButtonState>(hwnd)->check);
}

LRESULT OnSetCheck(HWND hwnd, WPARAM check) {
    DWORD kind = Kind(hwnd);
    if (!IsCheck(kind) && !IsRadio(kind)) return 0;
    bool threeState = kind == BS_3STATE || kind == BS_AUTO3STATE;
    // A box with two states has no indeterminate look, so a request for 2 becomes checked (1)
    // there, while a three-state box keeps it.
    WPARAM value = check == BST_INDETERMINATE && !threeState ? BST_CHECKED : std::min<WPARAM>(check, BST_INDETERMINATE);
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    // Only the look changes; the parent is not told. BN_CLICKED comes from Click alone, so a
    // program can set checks, and UncheckGroup clear them, without causing notifications.
    if (s.check != value) {
        s.check = value;
        Redraw(hwnd);
    }
    // A checked radio button is the one Tab reaches in its group.
    if (IsRadio(kind)) {
        Window* w = Win(hwnd);
        w->style = value == BST_CHECKED ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
    }
    return 0;
}

// The check sits in the low two bits with the flags above it: a checked button held down without
// the focus gives 1 | 4 = 5.
LRESULT OnGetState(HWND hwnd) {
    ButtonState& s = *StateOf<ButtonState>(hwnd);
    return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0));
}

// Changes the look only: no press is tracked and no click follows.
LRESULT OnSetState(HWND hwnd, WPARAM pushed) {
    SetPushed(hwnd, pushed != 0);
    return 0;
}

LRESULT OnSetStyle(HWND hwnd, WPARAM style, LPARAM redraw) {
    Window* w = Win(hwnd);
    // Only the low 16 bits, which hold the button's own styles, are replaced; the general window
    // styles above them stay. A style of 0x50010000 given 1 becomes 0x50010001.
    w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(style) & 0xFFFFu);
    if (redraw) Redraw(hwnd);
    return 0;
}

LRESULT OnClick(HWND hwnd) {
    // This message can be sent straight to a disabled button, so the test is made here.
    if (!IsWindowEnabled(hwnd)) return 0;
    SetPushed(hwnd, true);
    SetPushed(hwnd, false);
    Click(hwnd);
    return 0;
}

LRESULT OnSetText(HWND hwnd, LPARAM text) { return SetTextAndRedraw(hwnd, text); }

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    return KeepFont(hwnd, StateOf<ButtonState>(hwnd)->font, font, redraw);
}

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(StateOf<ButtonState>(hwnd)->font); }

// Tells the dialog code how to treat the button: a group box is passed over like static text, and
// the default and plain push codes let it move the default frame between buttons. BS_DEFPUSHBUTTON
// is tested before IsPush, which would accept it too.
LRESULT OnGetDlgCode(HWND hwnd) {
    DWORD kind = Kind(hwnd);
    if (kind == BS_GROUPBOX) return DLGC_STATIC;
    if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (IsPush(kind)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    return DLGC_BUTTON;
}

// A group box lets the mouse through to what lies under it.
LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam) {
    if (Kind(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
    return DefWindowProcA(hwnd, WM_NCHITTEST, 0, lParam);
}

}  // namespace

void RegisterButtonClass() { AddControlClass("BUTTON", ButtonProc, CS_DBLCLKS); }

}  // namespace w32
