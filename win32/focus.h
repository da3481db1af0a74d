// Keyboard focus, activation and mouse capture: which window has the focus,
// which top-level window is active, which window holds the mouse, and the
// message sequences that move them (WM_KILLFOCUS naming the new focus,
// WM_NCACTIVATE and WM_ACTIVATE, WM_ACTIVATEAPP, WM_CAPTURECHANGED). Calls
// the window tree, positioning (z-order) and messages.
#pragma once

#include "win32/user.h"

namespace w32 {

HWND FocusWindow();
HWND ActiveWindow();
HWND CaptureWindow();
// Activates a top-level window (WA_ACTIVE or WA_CLICKACTIVE); 0 deactivates.
void Activate(HWND topLevel, WORD how);
// The active window is going away (hidden, minimised, destroyed): the next
// visible, enabled top-level window in z-order, the owner first, takes over.
void ActivateAnotherThan(HWND leaving);
// A window and its children are being destroyed or hidden.
void ForgetWindow(HWND hwnd, bool destroying);
void ResetFocus();

}  // namespace w32
