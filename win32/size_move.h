// The modal loops of SC_MOVE and SC_SIZE (win32/size_move.cpp). The low four
// bits of the command say how it began: HTCAPTION for a move by the mouse, the
// edge (1 left ... 8 bottom right) for a size by the mouse, 0 from the keys.
#pragma once

#include "win32/user.h"

namespace w32 {

void RunSizeMoveLoop(HWND hwnd, WPARAM command, POINT start);

}  // namespace w32
