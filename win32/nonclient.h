// The frame of a window: hit testing (WM_NCHITTEST by the default rules),
// the rectangles of the caption, its buttons, the menu bar and the window
// scroll bars, and drawing them (WM_NCPAINT), in the classic grey look.
// Calls the window tree, positioning, device contexts and drawing.
#pragma once

#include "win32/window.h"

namespace w32 {

struct FrameLayout {
    RECT caption{};   // window coordinates; empty without a caption
    RECT sysMenu{};
    RECT closeBox{};
    RECT maxBox{};
    RECT minBox{};
    RECT menuBar{};
    RECT vscroll{};
    RECT hscroll{};
    RECT sizeBox{};  // where both scroll bars meet
};

FrameLayout LayoutFrame(const Window& w);
int HitTest(const Window& w, POINT screen);
void PaintFrame(HWND hwnd, bool active);
// Which part of a window scroll bar a point (window coordinates) is on: an
// SB_ code, SB_THUMBTRACK for the thumb, or -1.
int ScrollBarPart(const Window& w, int bar, POINT inWindow);

// The classic grey drawing, shared with the controls.
// Where the thumb of a bar lies along its track; false when there is none.
bool Thumb(const ScrollBarState& s, int trackStart, int trackLength, int& start, int& length);
void Edge(HDC hdc, RECT r, int topLeft, int bottomRight);  // system colour indexes
RECT Deflate(RECT r, int n);
void RaisedBox(HDC hdc, RECT r);  // face filled, two raised edges
void Line(HDC hdc, int x0, int y0, int x1, int y1);
void Arrow(HDC hdc, RECT r, int direction);  // 0 up, 1 down, 2 left, 3 right
// The track takes trackBrush, or the system's scroll-bar colour when it is 0.
void PaintScrollBar(HDC hdc, const ScrollBarState& s, RECT r, bool vertical, HBRUSH trackBrush = 0);

}  // namespace w32
