// Invalidation and painting: update regions, the choice of the next window
// to get WM_PAINT, BeginPaint and EndPaint with WM_NCPAINT and WM_ERASEBKGND,
// visible regions (what of a window can be seen inside its top-level surface),
// window locking, and scrolling of window contents. Calls the window tree,
// messages, device contexts and the caret.
#pragma once

#include "win32/region.h"
#include "win32/window.h"

namespace w32 {

// Adds to the update region: client (client coordinates, null for all of it),
// optionally the frame, and visible children when the window does not clip
// them.
void Invalidate(Window& w, const Region* client, bool erase, bool frame);
void InvalidateWhole(Window& w);
// An area of a window's parent, in the parent's client coordinates, was
// uncovered: the parent and the siblings under it repaint there.
void ExposeInParent(Window& w, const RECT& rectInParent);
void Validate(Window& w, const Region* client);
bool NeedsPaint(const Window& w);
// The first window (parents before children, top-level windows in z-order)
// that needs painting and matches the filter, or 0.
HWND NextWindowToPaint(HWND filter);
// After WM_PAINT was handled without BeginPaint, the window is validated so
// that it does not ask again for ever.
void FinishPaintMessage(HWND hwnd);
// Visible part of a window, in the surface coordinates of its top-level
// window: the client area (or the whole window), cut by its ancestors, by
// siblings above it where WS_CLIPSIBLINGS asks, and by its children when
// clipChildren is set. Empty when the window or an ancestor is not shown or
// the window is locked.
Region VisibleRegion(const Window& w, bool wholeWindow, bool clipChildren, bool lockOverride);
void ResetPainting();

}  // namespace w32
