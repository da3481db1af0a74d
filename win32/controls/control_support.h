// What the control classes share: registration of every built-in class, the
// private record behind a control window, notifications to the parent, the
// control's font and colours, and the classic 3-D drawing. Calls the window
// tree, messages and GDI; owns nothing.
#pragma once

#include <memory>
#include <string>

#include "win32/controls/controls.h"
#include "win32/gdi.h"
#include "win32/nonclient.h"
#include "win32/window.h"

namespace w32 {

// Registers the built-in control classes (called when the window system starts).
void RegisterControlClasses();

// Each control class registers itself through one of these.
void RegisterEditClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterTabClass();
void RegisterStatusBarClass();
void RegisterUpDownClass();
void AddControlClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor = 0);

// The private record of a control: made at WM_NCCREATE, null once the window
// is gone (so every handler looks it up again after sending a message).
template <class State>
State* StateOf(HWND hwnd) {
    Window* w = Win(hwnd);
    return w ? dynamic_cast<State*>(w->control.get()) : nullptr;
}
template <class State>
State& AttachState(HWND hwnd) {
    Window* w = Win(hwnd);
    w->control = std::make_unique<State>();
    return static_cast<State&>(*w->control);
}

DWORD StyleOf(HWND hwnd);
int ControlId(HWND hwnd);
// Where a control's notifications go: its parent, the owner of a popup, or
// the window named for it (a combo box's dropped list tells the combo box).
HWND NotifyTarget(HWND hwnd);
void SetNotifyTarget(HWND control, HWND target);
void ClearNotifyTarget(HWND control);
// WM_COMMAND (id, code) with the control as lParam.
void NotifyParent(HWND hwnd, WORD code);
// WM_NOTIFY with the header filled in; answers the parent's result.
LRESULT NotifyParentHeader(HWND hwnd, NMHDR& header, UINT code);

// The font a control draws with: the one WM_SETFONT gave, else the system font.
HFONT ControlFont(HFONT chosen);
// WM_SETFONT: keeps the font in the control's slot, redraws when asked.
LRESULT KeepFont(HWND hwnd, HFONT& slot, WPARAM font, LPARAM redraw);
// WM_SETTEXT of a control that draws its own text: the text kept, a redraw.
LRESULT SetTextAndRedraw(HWND hwnd, LPARAM text);
// WM_GETTEXT of a control that keeps its text elsewhere: at most size - 1
// bytes and an end byte; answers the bytes copied.
LRESULT CopyTextOut(const std::string& text, WPARAM size, LPARAM buffer);
// Asks the parent for the control's colours (WM_CTLCOLOR...); answers the brush.
HBRUSH ControlColours(HWND hwnd, HDC hdc, UINT message);

// The two sunken edges of a field or a pressed button (the rest of the
// classic drawing is in nonclient.h).
void SunkenEdges(HDC hdc, RECT r);
int TextHeightOf(HFONT font);

// A byte that may start a word (for word moves and double-click selection).
bool IsWordByte(char c);

}  // namespace w32
