/*
 * Flattens the desktop and the visible windows on it into one picture, and tells which device
 * contexts stand for the whole screen.
 */
#include "win32/screen.h"

#include "win32/window.h"

namespace w32 {

Surface ComposedScreen() {
    EnsureWindowSystem();
    Window& desk = DesktopWindow();
    Surface screen = *desk.surface;
    // Walks the children from last to first, so where windows overlap the pixels of the earlier
    // child are written last and stay on top.
    for (auto it = desk.children.rbegin(); it != desk.children.rend(); ++it) {
        Window* w = Win(*it);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !w->surface) continue;
        POINT o = WindowOrigin(*w);
        for (int y = 0; y < w->surface->height; ++y) {
            if (o.y + y < 0 || o.y + y >= screen.height) continue;
            for (int x = 0; x < w->surface->width; ++x)
                if (screen.Inside(o.x + x, o.y + y)) screen.Row(o.y + y)[o.x + x] = w->surface->At(x, y);
        }
    }
    return screen;
}

bool IsScreenContext(const DeviceContext& dc) {
    return dc.type == DcType::Display || (dc.type == DcType::Window && IsDesktop(dc.hwnd));
}

}  // namespace w32
