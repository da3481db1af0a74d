// The screen as a user sees it: the desktop with every visible, not
// minimised top-level window on it, bottom of the z-order first. What the
// desktop's device contexts read, and what a snapshot of the screen shows.
// Calls the window tree.
#pragma once

#include "win32/surface.h"
#include "win32/device_context.h"

namespace w32 {

Surface ComposedScreen();
// A context that draws on the desktop (GetDC(0), CreateDCA("DISPLAY")).
bool IsScreenContext(const DeviceContext& dc);

}  // namespace w32
