// The "STATIC" class: text (left, centred, right, one line or wrapped),
// filled and framed rectangles, and an icon (SS_ICON, set with STM_SETICON). It takes no focus; with SS_NOTIFY
// a click sends STN_CLICKED (a double click STN_DBLCLK).
#include "win32/controls/control_support.h"
#include "win32/services.h"

namespace w32 {
namespace {

// Both handles are kept as given, and nothing in this class destroys them.
struct StaticState : ControlState {
    HFONT font = 0;
    HICON icon = 0;
};

// The kind is a number in the low style bits, not a set of flags, so it is compared as a whole;
// SS_NOTIFY, SS_SUNKEN and the like lie outside the mask.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnPaint(HWND hwnd);
LRESULT OnSetText(HWND hwnd, LPARAM text);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonDown(HWND hwnd);
LRESULT OnLButtonDblClk(HWND hwnd);
LRESULT OnEnable(HWND hwnd, WPARAM enabled);
LRESULT OnSetIcon(HWND hwnd, WPARAM icon);
LRESULT OnGetIcon(HWND hwnd);

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NCCREATE && !StateOf<StaticState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_PAINT: return OnPaint(hwnd);
    // OnPaint does the filling itself, with the brush the parent's colour message leads to.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return OnSetText(hwnd, lParam);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    case WM_NCHITTEST: return OnNcHitTest(hwnd, lParam);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(hwnd);
    case WM_ENABLE: return OnEnable(hwnd, wParam);
    // Tells a dialog that this is a static control, one that takes no keyboard input.
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: return OnSetIcon(hwnd, wParam);
    case STM_GETICON: return OnGetIcon(hwnd);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    AttachState<StaticState>(hwnd);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

void PaintText(HDC hdc, HWND hwnd, RECT r) {
    DWORD style = StyleOf(hwnd);
    DWORD kind = Kind(hwnd);
    UINT format = 0;
    if (kind == SS_CENTER) format |= DT_CENTER;
    if (kind == SS_RIGHT) format |= DT_RIGHT;
    // These two kinds stay on one line; the others wrap at words.
    if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) {
        format |= DT_SINGLELINE;
    } else {
        format |= DT_WORDBREAK;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER has an effect only together with DT_SINGLELINE, so a vertically centred text is
    // drawn on one line even for a kind that would wrap.
    if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
    // Comes after the parent's colour handling in OnPaint, so grey replaces whatever text colour
    // the parent chose.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    const std::string& text = Win(hwnd)->text;
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// The black kinds keep the starting colour. A rectangle is filled, while a frame draws just its
// border and leaves the inside as it was.
void PaintShape(HDC hdc, HWND hwnd, RECT r) {
    DWORD kind = Kind(hwnd);
    int colour = COLOR_WINDOWFRAME;
    if (kind == SS_GRAYRECT || kind == SS_GRAYFRAME) colour = COLOR_BTNSHADOW;
    if (kind == SS_WHITERECT || kind == SS_WHITEFRAME) colour = COLOR_BTNHIGHLIGHT;
    if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
        FillRect(hdc, &r, GetSysColorBrush(colour));
    } else {
        FrameRect(hdc, &r, GetSysColorBrush(colour));
    }
}

LRESULT OnPaint(HWND hwnd) {
    // A copy, not a reference: the font and icon handles stay readable whatever the parent does
    // while it handles the colour message below.
    StaticState s = *StateOf<StaticState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD kind = Kind(hwnd);
    // The six rectangle and frame kinds have consecutive values from SS_BLACKRECT to
    // SS_WHITEFRAME, so one range test finds them.
    bool shape = kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME;
    if (!shape) {
        // Must run before PaintText, because the parent may set the text colour in this hdc.
        // Shapes do not ask for colours.
        HBRUSH brush = ControlColours(hwnd, hdc, WM_CTLCOLORSTATIC);
        // The parent's handler may have destroyed the window, in which case there is nothing left
        // to paint.
        if (!Win(hwnd)) return 0;
        FillRect(hdc, &r, brush);
    }
    if (StyleOf(hwnd) & SS_SUNKEN) {
        Edge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        // Moves the content inside the one-pixel edge so that it does not draw over it.
        r = Deflate(r, 1);
    }
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    if (shape) {
        PaintShape(hdc, hwnd, r);
    } else if (kind == SS_ICON) {
        if (s.icon) DrawIcon(hdc, r.left, r.top, s.icon);
    } else {
        PaintText(hdc, hwnd, r);
    }
    // The font is taken out of the DC again before EndPaint gives the DC back.
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnSetText(HWND hwnd, LPARAM text) { return SetTextAndRedraw(hwnd, text); }

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    // KeepFont works on the font field itself, the same one OnPaint and OnGetFont read.
    return KeepFont(hwnd, StateOf<StaticState>(hwnd)->font, font, redraw);
}

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(StateOf<StaticState>(hwnd)->font); }

// Without SS_NOTIFY the mouse goes through to the window underneath.
LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam) {
    if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
    return DefWindowProcA(hwnd, WM_NCHITTEST, 0, lParam);
}

LRESULT OnLButtonDown(HWND hwnd) {
    // Tested here too, since a click message can be sent straight to the window without a hit
    // test.
    if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
    return 0;
}

LRESULT OnLButtonDblClk(HWND hwnd) {
    // A double click follows a normal press, so the parent gets STN_CLICKED first and then
    // STN_DBLCLK.
    if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
    return 0;
}

LRESULT OnEnable(HWND hwnd, WPARAM enabled) {
    if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, enabled ? STN_ENABLE : STN_DISABLE);
    // Needed with or without SS_NOTIFY, as PaintText draws disabled text in grey.
    Redraw(hwnd);
    return 0;
}

LRESULT OnSetIcon(HWND hwnd, WPARAM icon) {
    StaticState& s = *StateOf<StaticState>(hwnd);
    HICON old = s.icon;
    s.icon = static_cast<HICON>(icon);
    Redraw(hwnd);
    // The former icon goes back to the caller, who can then free it; it is 0 if none was set.
    return static_cast<LRESULT>(old);
}

LRESULT OnGetIcon(HWND hwnd) { return static_cast<LRESULT>(StateOf<StaticState>(hwnd)->icon); }

}  // namespace

void RegisterStaticClass() { AddControlClass("STATIC", StaticProc, CS_DBLCLKS); }

}  // namespace w32
