// Modal dialogs built from controls, as the message box and the common
// dialogs show them when dialogs are shown: a "#32770" window with its
// children, the owner (or the whole task) disabled while it runs, and the
// keys of a dialog: Tab and Shift+Tab between controls, the arrows between
// buttons, Enter for the default button, Esc for Cancel, and mnemonics: a
// button's presses it, a label's moves to the control after it. Calls the window system, the controls and the modal loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win32/user.h"

namespace w32 {

struct DialogItem {
    std::string cls;
    std::string text;
    DWORD style = 0;
    int id = 0;
    RECT rect{};  // client coordinates
};

struct DialogSpec {
    std::string caption;
    SIZE client{0, 0};
    std::vector<DialogItem> items;
    int defaultId = IDOK;  // Enter
    int focusId = 0;       // the control that starts with the focus; 0: the default button
    int cancelId = IDCANCEL;  // Esc and the close box; 0: the dialog cannot be closed so
    bool disableTask = false;  // no owner given: every top-level window waits
    std::function<void(HDC, HWND)> paint;  // draws what the items do not (an icon)
    std::function<void(HWND dialog)> init;  // fills the controls before the dialog is shown
    // Asked before the dialog ends with a button's id, while its controls can
    // still be read; false keeps it open.
    std::function<bool(HWND dialog, int id)> closing;
    // A control's notification (WM_COMMAND) other than a push button's click.
    std::function<void(HWND dialog, int id, WORD code)> command;
};

// The id of the button that ended the dialog; cancelId (or the default when
// the dialog cannot be cancelled) when no more input can come. -1 when the
// dialog cannot be made (a control class is missing).
int RunModalDialog(HWND owner, const DialogSpec& spec);
// The font of dialogs: 8 point "MS Sans Serif".
HFONT CreateDialogFont();

}  // namespace w32
