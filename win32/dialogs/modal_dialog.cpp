/*
 * Runs a dialog to its end inside one call: RunModalDialog builds the window and its controls,
 * disables the windows that must wait, and pumps messages until a record on its stack is marked
 * done. The records form a chain through running, so a dialog opened from another one's hook finds
 * its own spec, and the outer one is current again when it returns. Each message goes to DialogKey
 * first, and what that leaves is dispatched to DialogProc or a control. A button, a key or the
 * close box ends the dialog through End, where the closing hook may refuse.
 */
#include "win32/dialogs/modal_dialog.h"

#include <algorithm>
#include <strings.h>

#include <cctype>

#include "win32/controls/controls.h"
#include "win32/gdi.h"
#include "win32/menu_model.h"
#include "win32/messages.h"
#include "win32/modal_loop.h"
#include "win32/window.h"

namespace w32 {
namespace {

constexpr const char* kDialogClass = "#32770";

struct Running {
    const DialogSpec* spec = nullptr;
    HWND dialog = 0;
    bool done = false;
    int result = 0;
    Running* outer = nullptr;
};
// Innermost dialog first. The records live on the stack of RunModalDialog, which must unlink its
// own before it returns.
Running* running = nullptr;

// A null result is normal: the dialog's window gets messages during its creation, before its
// record is linked, and during its destruction, after it is unlinked.
Running* RunningFor(HWND dialog) {
    for (Running* r = running; r; r = r->outer)
        if (r->dialog == dialog) return r;
    return nullptr;
}

bool IsButton(HWND h) {
    char name[16] = {};
    GetClassNameA(h, name, sizeof name);
    return strcasecmp(name, "BUTTON") == 0;
}

bool IsPushButton(HWND h) {
    if (!IsButton(h)) return false;
    DWORD kind = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void End(Running& r, int id) {
    // The first id to get through stays the result, and later calls do not ask the hook again. A
    // refusal changes nothing, so a later try can still end the dialog.
    if (r.done) return;
    if (r.spec->closing && !r.spec->closing(r.dialog, id)) return;
    r.done = true;
    r.result = id;
}

bool IsStatic(HWND h) {
    char name[16] = {};
    GetClassNameA(h, name, sizeof name);
    return strcasecmp(name, "STATIC") == 0;
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Running* r = RunningFor(hwnd);
    switch (message) {
    case WM_COMMAND:
        // Push buttons end the dialog; check boxes only change.
        if (r && HIWORD(wParam) == BN_CLICKED && lParam && IsPushButton(static_cast<HWND>(lParam))) {
            End(*r, LOWORD(wParam));
        } else if (r && r->spec->command) {
            r->spec->command(hwnd, LOWORD(wParam), HIWORD(wParam));
        }
        return 0;
    case WM_CLOSE:
        // With cancelId 0 the message is swallowed: passing it to DefWindowProcA would destroy the
        // window.
        if (r && r->spec->cancelId) End(*r, r->spec->cancelId);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (r && r->spec->paint) r->spec->paint(hdc, hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

bool Focusable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// The next control in creation order that takes the focus (tab stops, or
// buttons for the arrows).
HWND Next(HWND dialog, HWND from, int step, bool buttonsOnly) {
    std::vector<HWND> all = Controls(dialog);
    if (all.empty()) return 0;
    auto it = std::find(all.begin(), all.end(), from);
    // A window not in the list starts just outside it: going forward, -1 makes index 0 the first
    // one tried, and going back, 0 makes it the last.
    long i = it == all.end() ? (step > 0 ? -1 : 0) : it - all.begin();
    long n = static_cast<long>(all.size());
    for (long k = 0; k < n; ++k) {
        // The double remainder wraps both ways: with four controls, 3 + 1 gives 0 and 0 - 1 gives
        // 3. The start itself is tried last, so a lone tab stop gets the focus back.
        i = ((i + step) % n + n) % n;
        HWND h = all[static_cast<size_t>(i)];
        bool wanted = buttonsOnly ? IsPushButton(h) : (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) != 0;
        if (wanted && Focusable(h)) return h;
    }
    return 0;
}

// A push button with the focus is the default one; otherwise the dialog's.
void MarkDefault(HWND dialog, HWND focus, int defaultId) {
    HWND def = IsPushButton(focus) ? focus : GetDlgItem(dialog, defaultId);
    for (HWND c : Controls(dialog)) {
        if (!IsPushButton(c)) continue;
        DWORD want = c == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE)) & 0x0F) != want) SendMessageA(c, BM_SETSTYLE, want, TRUE);
    }
}

void Focus(Running& r, HWND h) {
    if (!h) return;
    SetFocus(h);
    // An edit reached from the keyboard has its text selected, to be typed over.
    if (SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(h, EM_SETSEL, 0, -1);
    MarkDefault(r.dialog, h, r.spec->defaultId);
}

void Click(Running& r, int id) {
    HWND b = GetDlgItem(r.dialog, id);
    // An id with no control still ends the dialog, so Esc works with a cancelId that no button
    // carries. A disabled button blocks it.
    if (b && !IsWindowEnabled(b)) return;
    End(r, id);
}

char MnemonicOf(HWND h) {
    char text[128] = {};
    GetWindowTextA(h, text, sizeof text);
    return Mnemonic(text);
}

// The keys a dialog keeps from its controls. True when the message was used.
bool DialogKey(Running& r, const MSG& m) {
    if (m.hwnd != r.dialog && !IsChild(r.dialog, m.hwnd)) return false;
    HWND focus = GetFocus();
    LRESULT code = focus ? SendMessageA(focus, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)) : 0;
    if (code & DLGC_WANTMESSAGE) return false;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (m.message == WM_KEYDOWN) {
        switch (m.wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            Focus(r, Next(r.dialog, focus, shift ? -1 : 1, false));
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) return false;
            Focus(r, Next(r.dialog, focus, m.wParam == VK_LEFT || m.wParam == VK_UP ? -1 : 1, true));
            return true;
        case VK_RETURN: {
            HWND def = IsPushButton(focus) ? focus : GetDlgItem(r.dialog, r.spec->defaultId);
            if (def) Click(r, GetDlgCtrlID(def));
            return true;
        }
        case VK_ESCAPE:
            if (r.spec->cancelId) Click(r, r.spec->cancelId);
            return true;
        default: return false;
        }
    }
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        if (m.message == WM_CHAR && (code & DLGC_WANTCHARS)) return false;
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(m.wParam)));
        // Space and control characters are no mnemonics. Alt+Space comes as WM_SYSCHAR and returns
        // false here, so it is still dispatched and can open the system menu.
        if (c <= ' ') return m.message == WM_CHAR && (m.wParam == '\r' || m.wParam == 27 || m.wParam == '\t');
        for (HWND h : Controls(r.dialog)) {
            if (!Focusable(h) || MnemonicOf(h) != c) continue;
            // Push buttons must be tested first, because IsButton is true for them too; the second
            // branch is then left with check boxes and the like.
            if (IsPushButton(h)) {
                Click(r, GetDlgCtrlID(h));
            } else if (IsButton(h)) {
                SetFocus(h);
                SendMessageA(h, BM_CLICK, 0, 0);
            } else if (IsStatic(h)) {
                Focus(r, Next(r.dialog, h, 1, false));
            } else {
                continue;
            }
            return true;
        }
        return m.message == WM_SYSCHAR;
    }
    return false;
}

void EnsureDialogClass() {
    if (FindClass(kDialogClass)) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DialogProc;
    wc.lpszClassName = kDialogClass;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    wc.style = CS_SAVEBITS;
    AddSystemClass(wc);
}

}  // namespace

HFONT CreateDialogFont() {
    // A negative height asks for the height of the characters, not of the cell: 8 point at 96 dots
    // per inch is 8 * 96 / 72 = 10.67, rounded to 11. The caller owns the font and must delete it.
    return CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                       "MS Sans Serif");
}

int RunModalDialog(HWND owner, const DialogSpec& spec) {
    EnsureDialogClass();
    // Checked before any window or font is made, so -1 leaves nothing to undo.
    for (const DialogItem& item : spec.items)
        if (!FindClass(item.cls.c_str())) return -1;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    RECT frame{0, 0, spec.client.cx, spec.client.cy};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    int cx = frame.right - frame.left, cy = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) GetWindowRect(owner, &area);
    // Centred on the owner, then kept on the screen: an owner from 100 to 500 and a width of 200
    // give (100 + 500 - 200) / 2 = 200. The inner max keeps the upper bound from going below 0, as
    // std::clamp needs, so a dialog wider than the screen starts at 0.
    int x = std::clamp<int>((area.left + area.right - cx) / 2, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - cx));
    int y = std::clamp<int>((area.top + area.bottom - cy) / 2, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - cy));
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, spec.caption.c_str(), style, x, y, cx, cy,
                                  owner, 0, 0, nullptr);
    if (!dialog) return -1;
    Running r;
    r.spec = &spec;
    r.dialog = dialog;
    r.outer = running;
    // Linked before the controls are made and init runs, so that notifications they cause reach
    // the command hook.
    running = &r;
    HFONT font = CreateDialogFont();
    for (const DialogItem& item : spec.items) {
        HWND c = CreateWindowExA(0, item.cls.c_str(), item.text.c_str(), item.style | WS_CHILD | WS_VISIBLE,
                                 item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                                 item.rect.bottom - item.rect.top, dialog, static_cast<HMENU>(item.id), 0, nullptr);
        if (!c) continue;
        // Controls keep the order they were made in, which is the tab order.
        SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(c, WM_SETFONT, font, FALSE);
    }
    if (spec.init) spec.init(dialog);
    if (!spec.cancelId) EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // Who waits while the dialog runs.
    std::vector<HWND> disabled;
    std::vector<HWND> candidates;
    if (owner && IsWindow(owner)) candidates.push_back(owner);
    if (!owner && spec.disableTask)
        for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) candidates.push_back(h);
    // Windows already disabled are not recorded, so one that an outer dialog holds back stays
    // disabled when this one ends.
    for (HWND h : candidates)
        if (h != dialog && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            disabled.push_back(h);
        }
    // Shown before the focus is chosen: IsWindowVisible is false for the children of a hidden
    // parent, and Next would find nothing.
    ShowWindow(dialog, SW_SHOW);
    HWND first = GetDlgItem(dialog, spec.focusId ? spec.focusId : spec.defaultId);
    Focus(r, first ? first : Next(dialog, 0, 1, false));
    UpdateWindow(dialog);
    MSG m;
    while (!r.done && IsWindow(dialog)) {
        if (!NextModalMessage(m)) {
            End(r, spec.cancelId ? spec.cancelId : spec.defaultId);
            break;
        }
        if (DialogKey(r, m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // Enabled again before the dialog goes, so that activation can return to the owner; a disabled
    // window cannot take it.
    for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    // Unlinked before DestroyWindow, so the messages of the destruction reach no hook.
    running = r.outer;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DeleteObject(font);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return r.result;
}

}  // namespace w32
