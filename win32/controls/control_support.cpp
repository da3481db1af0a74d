/*
 * Registers the control classes and holds the helpers they share for notifications, fonts, text
 * and drawing. A control reports through NotifyParent or NotifyParentHeader, and both ask
 * NotifyTarget where to send; ControlColours asks it too. A table of redirects, shared by all
 * controls, can name another target, so an entry has to be cleared when its control goes.
 */
#include "win32/controls/control_support.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "win32/messages.h"

namespace w32 {
namespace {

// Controls whose notifications go elsewhere than to their parent or owner.
std::map<HWND, HWND>& NotifyRedirects() {
    static std::map<HWND, HWND> redirects;
    return redirects;
}

}  // namespace

void RegisterControlClasses() {
    // Entries left from an earlier registration could otherwise apply to new windows with the same
    // handles.
    NotifyRedirects().clear();
    RegisterEditClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterScrollBarClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterTabClass();
    RegisterStatusBarClass();
    RegisterUpDownClass();
}

void AddControlClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor) {
    WNDCLASSA wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = cursor ? cursor : LoadCursorA(0, IDC_ARROW);
    AddSystemClass(wc);
}

DWORD StyleOf(HWND hwnd) {
    Window* w = Win(hwnd);
    return w ? w->style : 0;
}

int ControlId(HWND hwnd) {
    Window* w = Win(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

void SetNotifyTarget(HWND control, HWND target) { NotifyRedirects()[control] = target; }

void ClearNotifyTarget(HWND control) { NotifyRedirects().erase(control); }

HWND NotifyTarget(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    // A redirect counts only while its target is still a window; otherwise a child reports to its
    // parent and other windows to their owner.
    if (auto it = NotifyRedirects().find(hwnd); it != NotifyRedirects().end() && Win(it->second)) return it->second;
    if (!(w->style & WS_CHILD)) return w->owner;
    return w->parent;
}

void NotifyParent(HWND hwnd, WORD code) {
    HWND target = NotifyTarget(hwnd);
    if (!target) return;
    // The id goes in the low word and the code in the high word: id 1001 with CBN_SELCHANGE (1)
    // gives 0x000103E9.
    Send(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(hwnd)), code),
         static_cast<LPARAM>(hwnd));
}

LRESULT NotifyParentHeader(HWND hwnd, NMHDR& header, UINT code) {
    // The header is filled in even if there is no target to send it to.
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(ControlId(hwnd));
    header.code = code;
    HWND target = NotifyTarget(hwnd);
    if (!target) return 0;
    return Send(target, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

HFONT ControlFont(HFONT chosen) {
    // A handle that no longer names a font falls back to the system font, so controls can keep the
    // handle they were given unchecked.
    if (chosen && GetObjectType(chosen) == OBJ_FONT) return chosen;
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

LRESULT KeepFont(HWND hwnd, HFONT& slot, WPARAM font, LPARAM redraw) {
    slot = static_cast<HFONT>(font);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT SetTextAndRedraw(HWND hwnd, LPARAM text) {
    DefWindowProcA(hwnd, WM_SETTEXT, 0, text);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT CopyTextOut(const std::string& text, WPARAM size, LPARAM buffer) {
    if (!buffer || size == 0) return 0;
    // The size includes the terminator: "hello" with size 4 copies "hel" and returns 3.
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
    reinterpret_cast<char*>(buffer)[n] = 0;
    return static_cast<LRESULT>(n);
}

HBRUSH ControlColours(HWND hwnd, HDC hdc, UINT message) {
    HWND target = NotifyTarget(hwnd);
    LRESULT brush = target ? Send(target, message, hdc, static_cast<LPARAM>(hwnd))
                           : DefWindowProcA(hwnd, message, hdc, static_cast<LPARAM>(hwnd));
    // A target that returns no brush leaves the choice to the default procedure.
    if (!brush) brush = DefWindowProcA(hwnd, message, hdc, static_cast<LPARAM>(hwnd));
    return static_cast<HBRUSH>(brush);
}

void SunkenEdges(HDC hdc, RECT r) {
    Edge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    // The second ring lies one pixel inside the first, so content starts 2 pixels in.
    Edge(hdc, Deflate(r, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

int TextHeightOf(HFONT font) {
    HDC hdc = GetDC(0);
    HGDIOBJ old = SelectObject(hdc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    // The old font goes back before the device context is released.
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    return tm.tmHeight;
}

bool IsWordByte(char c) {
    // std::isalnum is undefined for negative values, which a plain char above 0x7F may have.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

}  // namespace w32

// The common control classes are there from the start; this only makes
// sure the window system is.
extern "C" void InitCommonControls() { w32::EnsureWindowSystem(); }
