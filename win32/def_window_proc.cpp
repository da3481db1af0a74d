// DefWindowProcA: the platform's standard answers. Child windows pass
// WM_MOUSEACTIVATE, WM_SETCURSOR, WM_HELP and WM_CONTEXTMENU to their parent
// first; the frame is measured, hit-tested and drawn here; WM_WINDOWPOSCHANGED
// sends WM_SIZE and WM_MOVE at once; WM_CLOSE destroys the window.
#include <algorithm>
#include <cstring>

#include "win32/focus.h"
#include "win32/gdi.h"
#include "win32/menu_model.h"
#include "win32/messages.h"
#include "win32/nonclient.h"
#include "win32/painting.h"
#include "win32/size_move.h"
#include "win32/text_buffer.h"
#include "win32/window.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

// Tested in WINDOWPOS.flags by OnWindowPosChanged: when set, the client size did not change and
// WM_SIZE is left out.
constexpr UINT kNoClientSize = 0x0800;
// The same for the client position: when set, WM_MOVE is left out.
constexpr UINT kNoClientMove = 0x1000;

bool IsChildWindow(const Window& w) { return (w.style & WS_CHILD) != 0; }

// Falls back to the window's own handle when no top-level window is found, so callers have a
// handle to send to.
HWND TopOf(Window& w) {
    Window* top = TopLevelOf(&w);
    return top ? top->handle : w.handle;
}

// Both forms of the message rewrite a window rectangle in place as the client rectangle. With
// wParam set, only rgrc[0] is changed and the other two rectangles stay as they came.
LRESULT OnNcCalcSize(Window& w, WPARAM wParam, LPARAM lParam) {
    if (!lParam) return 0;
    if (wParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        p->rgrc[0] = ClientFromWindowRect(w, p->rgrc[0]);
    } else {
        auto* r = reinterpret_cast<RECT*>(lParam);
        *r = ClientFromWindowRect(w, *r);
    }
    return 0;
}

// The parent is asked first and a nonzero answer ends the matter, so a parent can override the
// cursor of its children.
LRESULT OnSetCursor(Window& w, WPARAM wParam, LPARAM lParam) {
    if (IsChildWindow(w) && Send(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The hit code is signed. HTERROR is -2 and arrives as 0xFFFE, so without the cast through
    // SHORT it would read as 65534 and miss its case.
    int hit = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
    UINT mouse = HIWORD(static_cast<DWORD>(lParam));
    switch (hit) {
    case HTERROR:
        // The high word names the mouse message behind this one. Only a button press beeps; mere
        // movement over the window stays silent.
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
    case HTCLIENT:
        if (w.cls->cursor) SetCursor(w.cls->cursor);
        return TRUE;
    case HTLEFT:
    case HTRIGHT: SetCursor(LoadCursorA(0, IDC_SIZEWE)); return TRUE;
    case HTTOP:
    case HTBOTTOM: SetCursor(LoadCursorA(0, IDC_SIZENS)); return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: SetCursor(LoadCursorA(0, IDC_SIZENWSE)); return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: SetCursor(LoadCursorA(0, IDC_SIZENESW)); return TRUE;
    default: SetCursor(LoadCursorA(0, IDC_ARROW)); return TRUE;
    }
}

// Without a class brush the answer is 0, which tells the sender that the background has not been
// erased.
LRESULT OnEraseBackground(Window& w, WPARAM wParam) {
    HBRUSH brush = w.cls->background;
    if (!brush) return 0;
    RECT r = ClientRectLocal(w);
    FillRect(static_cast<HDC>(wParam), &r, brush);
    return 1;
}

LRESULT OnGetText(Window& w, WPARAM wParam, LPARAM lParam) {
    return CopyOut(w.text, reinterpret_cast<char*>(lParam), static_cast<size_t>(wParam));
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    MenuLoopStart menu;
    menu.owner = hwnd;
    // The low four bits carry a detail, not the command. SC_MOVE + HTCAPTION is 0xF012 and must be
    // masked to 0xF010 to match SC_MOVE.
    switch (wParam & 0xFFF0) {
    case SC_KEYMENU:
        menu.keyboard = true;
        // The mnemonic is 0 when WM_SYSKEYUP started the menu, and the typed character when
        // WM_SYSCHAR did.
        menu.mnemonic = static_cast<char>(lParam);
        RunMenuLoop(menu);
        break;
    case SC_MOUSEMENU:
        // The hit code sits in the bits masked off above: SC_MOUSEMENU + HTMENU is 0xF095, which
        // gives 5.
        menu.hit = static_cast<int>(wParam & 0x000F);
        menu.at = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RunMenuLoop(menu);
        break;
    case SC_CLOSE: Send(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    // The whole wParam is handed on, since its low bits tell the loop which edge or corner was
    // taken.
    case SC_SIZE: RunSizeMoveLoop(hwnd, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
    default: break;
    }
    return 0;
}

// Turns one press on a frame scroll bar into one scroll message followed by SB_ENDSCROLL. The
// point comes in screen coordinates and is made relative to the window's origin before the part is
// looked up.
void ScrollFromFrame(HWND hwnd, Window& w, int bar, POINT screen) {
    POINT o = WindowOrigin(w);
    int part = ScrollBarPart(w, bar, POINT{screen.x - o.x, screen.y - o.y});
    if (part < 0) return;
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // A press on the thumb reports the bar's current position as SB_THUMBPOSITION; the other parts
    // are passed on under their own code.
    if (part == SB_THUMBTRACK) {
        int pos = bar == SB_VERT ? w.vscroll.pos : w.hscroll.pos;
        Send(hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), 0);
    } else {
        Send(hwnd, message, MAKEWPARAM(static_cast<WORD>(part), 0), 0);
    }
    // The scroll handler may have destroyed the window, so the handle is looked up again before
    // the closing message.
    if (Win(hwnd)) Send(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// Most presses become a WM_SYSCOMMAND sent to the window itself, so its own procedure can act on
// or swallow the command before OnSysCommand carries it out.
LRESULT OnNcLeftButtonDown(HWND hwnd, Window& w, WPARAM hit, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (static_cast<int>(hit)) {
    case HTCLOSE: Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
    case HTMINBUTTON: Send(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
    case HTMAXBUTTON: Send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam); break;
    case HTVSCROLL: ScrollFromFrame(hwnd, w, SB_VERT, pt); break;
    case HTHSCROLL: ScrollFromFrame(hwnd, w, SB_HORZ, pt); break;
    case HTCAPTION:
        // Activation comes before the move loop. It runs window procedures that may destroy this
        // window, hence the check on the next line.
        if (ActiveWindow() != TopOf(w)) SetActiveWindow(TopOf(w));
        if (Win(hwnd)) Send(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    // Maps the hit codes, which run in sequence from HTLEFT (10), to edges counted from 1: HTLEFT
    // gives SC_SIZE + 1 and HTBOTTOMRIGHT (17) gives SC_SIZE + 8.
    case HTBOTTOMRIGHT: Send(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lParam); break;
    // The grow box sizes like the bottom right corner, which is edge 8.
    case HTGROWBOX: Send(hwnd, WM_SYSCOMMAND, SC_SIZE + 8, lParam); break;
    case HTMENU:
    case HTSYSMENU: Send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + hit, lParam); break;
    default: break;
    }
    return 0;
}

// A right click on the caption or the icon shows the system menu there.
void OnContextMenu(HWND hwnd, Window& w, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The hit code is worked out again from the point, because wParam of WM_CONTEXTMENU holds a
    // window handle and not a hit code.
    int hit = HitTest(w, pt);
    if ((hit != HTCAPTION && hit != HTSYSMENU) || !(w.style & WS_SYSMENU)) return;
    MenuLoopStart menu;
    menu.owner = hwnd;
    menu.popupMode = true;
    menu.popup = GetSystemMenu(hwnd, FALSE);
    menu.system = true;
    menu.at = pt;
    menu.tpmFlags = TPM_RIGHTBUTTON;
    RunMenuLoop(menu);
}

LRESULT OnWindowPosChanged(HWND hwnd, LPARAM lParam) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    Window* w = Win(hwnd);
    if (!wp || !w) return 0;
    // Minimized is tested first, so a window with both style bits set reports SIZE_MINIMIZED.
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    if (!(wp->flags & kNoClientSize)) {
        w->sized = true;
        RECT c = w->client;
        // Width goes in the low word and height in the high word: a 640 by 480 client area gives
        // 0x01E00280.
        Send(hwnd, WM_SIZE, kind,
             MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    }
    // The WM_SIZE handler may have destroyed or moved the window, so it is looked up again and the
    // position is read fresh.
    if (!(wp->flags & kNoClientMove) && (w = Win(hwnd))) {
        RECT c = w->client;
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)));
    }
    return 0;
}

// Sets the text and background colours in the control's context and returns the matching system
// brush, so text cells and the filled background agree. Edit and list boxes get the window colour,
// scroll bars their own brush, and the rest the button face.
LRESULT OnControlColour(UINT message, WPARAM wParam) {
    auto hdc = static_cast<HDC>(wParam);
    int back = COLOR_BTNFACE;
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) back = COLOR_WINDOW;
    if (message == WM_CTLCOLORSCROLLBAR) {
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        return GetSysColorBrush(COLOR_SCROLLBAR);
    }
    SetBkColor(hdc, GetSysColor(back));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    return GetSysColorBrush(back);
}

LRESULT OnKeyF1(HWND hwnd) {
    HELPINFO hi{};
    hi.cbSize = sizeof hi;
    hi.iContextType = HELPINFO_WINDOW;
    hi.iCtrlId = GetDlgCtrlID(hwnd);
    hi.hItemHandle = hwnd;
    GetCursorPos(&hi.MousePos);
    // The structure lives on this stack frame, so its pointer is good only until the send returns.
    // A handler that wants it later must copy it.
    Send(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
    return 0;
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Win(hwnd);
    // A handle that names no window gets 0 for every message.
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // The name may be a small integer resource id in place of a pointer, which must not be
        // read as a string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        // Zero here would make window creation fail.
        return TRUE;
    }
    case WM_NCCALCSIZE: return OnNcCalcSize(*w, wParam, lParam);
    case WM_NCHITTEST: return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintFrame(hwnd, w->captionActive); return 0;
    case WM_NCACTIVATE:
        // Stored before painting, so that a later WM_NCPAINT draws the caption in the same state.
        w->captionActive = wParam != 0;
        // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the full mask
        // keeps a window with only a border from counting as captioned.
        if ((w->style & WS_CAPTION) == WS_CAPTION) PaintFrame(hwnd, w->captionActive);
        return TRUE;
    case WM_ACTIVATE:
        // The high word is nonzero for a minimized window, which does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        if (IsChildWindow(*w)) {
            if (LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: return OnSetCursor(*w, wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBackground(*w, wParam);
    case WM_PAINT: {
        // The empty pair validates the update region; without it WM_PAINT would keep coming back.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The frame is only marked here, not painted at once.
        if ((w->style & WS_CAPTION) == WS_CAPTION) w->frameDirty = true;
        return TRUE;
    case WM_GETTEXT: return OnGetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SYSCOMMAND: return OnSysCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        // 0x2000 in the high word is bit 29 of lParam, set while Alt is held. Alt+F4 closes the
        // top-level window even when a child has the focus.
        if ((HIWORD(static_cast<DWORD>(lParam)) & 0x2000) && wParam == static_cast<WPARAM>(VK_F4))
            Send(TopOf(*w), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // Releasing Alt or F10 starts the menu from the keyboard with no mnemonic.
        if (wParam == static_cast<WPARAM>(VK_MENU) || wParam == static_cast<WPARAM>(VK_F10))
            Send(TopOf(*w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR: Send(TopOf(*w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam)); return 0;
    case WM_KEYF1: return OnKeyF1(hwnd);
    case WM_HELP:
        // Help climbs through parents, then owners, with lParam unchanged, so hItemHandle still
        // names the window where F1 was pressed.
        if (IsChildWindow(*w)) return Send(w->parent, WM_HELP, wParam, lParam);
        if (w->owner) return Send(w->owner, WM_HELP, wParam, lParam);
        return TRUE;
    case WM_CONTEXTMENU:
        if (IsChildWindow(*w)) {
            Send(w->parent, WM_CONTEXTMENU, wParam, lParam);
        } else {
            OnContextMenu(hwnd, *w, lParam);
        }
        return 0;
    // The point of a nonclient message is already in screen coordinates, as WM_CONTEXTMENU
    // expects. WM_RBUTTONUP below has client coordinates and must convert them first.
    case WM_NCRBUTTONUP: Send(hwnd, WM_CONTEXTMENU, hwnd, lParam); return 0;
    case WM_RBUTTONUP: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        Send(hwnd, WM_CONTEXTMENU, hwnd, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return 0;
    }
    case WM_NCLBUTTONDOWN: return OnNcLeftButtonDown(hwnd, *w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (wParam == static_cast<WPARAM>(HTCAPTION) && (w->style & WS_MAXIMIZEBOX))
            Send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        if (wParam == static_cast<WPARAM>(HTSYSMENU)) Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(hwnd, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return OnControlColour(message, wParam);
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SETREDRAW:
        // As on the platform: the visible bit goes, nothing is repainted.
        if (wParam) {
            w->style |= WS_VISIBLE;
        } else {
            w->style &= ~WS_VISIBLE;
        }
        GeometryChanged();
        return 0;
    case WM_VKEYTOITEM:
    // -1 tells the list box to carry out its own default action for the key.
    case WM_CHARTOITEM: return -1;
    // The wheel climbs from parent to parent and ends with 0 at a top-level window.
    case WM_MOUSEWHEEL: return IsTopLevel(*w) ? 0 : Send(w->parent, message, wParam, lParam);
    default: return 0;
    }
}
