// The caret: one per process, owned by a window, with its size, position and
// hide count. Headless, it is never drawn into a surface; images taken for
// tests show it. Calls the window tree.
#pragma once

#include "win32/user.h"

namespace w32 {

struct CaretInfo {
    HWND owner = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;  // created and shown (hide count 0)
};

CaretInfo CurrentCaret();
void DestroyCaretOf(HWND hwnd);
void MoveCaretWithScroll(HWND hwnd, const RECT& area, int dx, int dy);
void ResetCaret();

}  // namespace w32
