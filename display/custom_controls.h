// What the window procedure and the tests call of the custom-control
// libraries besides the display operations (runtime/display_ops.h).
#pragma once

#include "win32/win32.h"

namespace kiv {

// WM_CONTROL_DATA (0x360) of a panel window: the parameter to the library
// used last; 0.
inline constexpr UINT WM_CONTROL_DATA = 0x360;
int ForwardControlData(HWND window, LPARAM parameter);
int CustomControlLibraryCount();  // libraries loaded now
// The registered controls as items of the list box; 0.
int FillControlList(HWND list);

}  // namespace kiv
