// Window placement: the frame and client geometry of each style, z-order,
// SetWindowPos with its messages (WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
// WM_WINDOWPOSCHANGED, then WM_MOVE and WM_SIZE at once), showing, hiding,
// minimising and maximising. Calls the window tree, messages, painting and
// focus.
#pragma once

#include "win32/window.h"

namespace w32 {

// Width of the frame, caption and menu bar on each side of the client area
// (left, top, right, bottom), as AdjustWindowRectEx adds them.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
// Client rectangle of a window whose window rectangle would be rect (both in
// the parent's client coordinates), scroll bars included.
RECT ClientFromWindowRect(const Window& w, const RECT& rect);
// Places a new child at the top of its siblings' z-order (below topmost
// windows unless it is one).
void LinkChild(Window& parent, HWND child);
void UnlinkChild(Window& parent, HWND child);
bool PlaceWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Sends WM_MOVE and WM_SIZE for the current client rectangle.
void SendMoveAndSize(HWND hwnd);
// The rectangle CW_USEDEFAULT gives a new overlapped window.
RECT DefaultWindowRect();
void ResetPositions();

}  // namespace w32

namespace w32 {
// Brings a window to the top of its siblings without messages (activation).
void RaiseWindow(Window& w);
}  // namespace w32
