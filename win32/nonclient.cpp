/*
 * Works out where the parts of a window's frame lie, tells which part a point is on, and draws
 * them. LayoutFrame turns styles and rectangles into part rectangles in window coordinates; hit
 * testing, scroll bar tests and painting all use it, so what is drawn and what answers the mouse
 * agree. An empty rectangle stands for a part the window lacks. Thumb is shared in the same way
 * between drawing a bar and testing a point on it. No layout is cached, so a change of style or
 * size shows at the next call.
 */
#include "win32/nonclient.h"

#include <algorithm>

#include "win32/gdi.h"
#include "win32/menu_model.h"
#include "win32/services.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

// The order of the tests matters. WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a
// captioned window without a sizing frame gets the dialog width, and WS_THICKFRAME wins over both.
int FrameWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Moves a rectangle from the coordinates that w.rect uses to ones starting at the window's top
// left corner.
RECT Local(const Window& w, const RECT& inParent) {
    return Offset(inParent, -w.rect.left, -w.rect.top);
}

}  // namespace

// Where the thumb of a scroll bar lies along its track.
bool Thumb(const ScrollBarState& s, int trackStart, int trackLength, int& start, int& length) {
    int range = s.max - s.min;
    if (range <= 0 || trackLength <= 0) return false;
    int page = static_cast<int>(s.page);
    // With min 0, max 99, page 10 and a track of 200, the length is 200 * 10 / 100 = 20. A page of
    // 0 means no proportional thumb, so a fixed length is used. The minimum of 8 keeps the thumb
    // of a long document usable.
    length = page > 0 ? std::max(8, static_cast<int>(static_cast<long>(trackLength) * page / (range + 1)))
                      : std::min(trackLength, GetSystemMetrics(SM_CYVTHUMB));
    length = std::min(length, trackLength);
    // The last reachable position is one page short of the end. In the same example span is 99 - 9
    // = 90, so position 90 gives offset 90 * 180 / 90 = 180 and the thumb ends exactly at 200.
    int span = range - std::max(page - 1, 0);
    int offset = span > 0 ? static_cast<int>(static_cast<long>(s.pos - s.min) * (trackLength - length) / span) : 0;
    // Keeps the thumb on the track even when pos lies outside its range.
    start = trackStart + std::clamp(offset, 0, trackLength - length);
    return true;
}

// Draws a one-pixel border in two strokes, light up the left and along the top, dark down the
// right and back along the bottom. LineTo leaves out its end point, so the dark stroke also covers
// the top right corner and must run to r.left - 1 to reach the bottom left. Swapping the two
// colours makes the edge look sunken.
void Edge(HDC hdc, RECT r, int topLeft, int bottomRight) {
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(topLeft));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(bottomRight));
    HGDIOBJ old = SelectObject(hdc, light);
    MoveToEx(hdc, r.left, r.bottom - 1, nullptr);
    LineTo(hdc, r.left, r.top);
    LineTo(hdc, r.right - 1, r.top);
    SelectObject(hdc, dark);
    LineTo(hdc, r.right - 1, r.bottom - 1);
    LineTo(hdc, r.left - 1, r.bottom - 1);
    // The pens must be out of the device context before they are deleted.
    SelectObject(hdc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

RECT Deflate(RECT r, int n) { return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n}; }

void RaisedBox(HDC hdc, RECT r) {
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    Edge(hdc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Edge(hdc, Deflate(r, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

void Line(HDC hdc, int x0, int y0, int x1, int y1) {
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

// A small filled triangle pointing in direction d (0 up, 1 down, 2 left, 3 right).
void Arrow(HDC hdc, RECT r, int d) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    // Stroke i is 2 * i + 1 pixels long, so the four strokes measure 1, 3, 5 and 7 pixels from the
    // tip to the base.
    for (int i = 0; i < 4; ++i) {
        switch (d) {
        case 0: Line(hdc, cx - i, cy - 2 + i, cx + i + 1, cy - 2 + i); break;
        case 1: Line(hdc, cx - i, cy + 1 - i, cx + i + 1, cy + 1 - i); break;
        case 2: Line(hdc, cx - 2 + i, cy - i, cx - 2 + i, cy + i + 1); break;
        default: Line(hdc, cx + 1 - i, cy - i, cx + 1 - i, cy + i + 1); break;
        }
    }
    SelectObject(hdc, old);
}

void PaintScrollBar(HDC hdc, const ScrollBarState& s, RECT r, bool vertical, HBRUSH trackBrush) {
    // The thickness of the bar is also the length of its end buttons, which makes them square.
    // ScrollBarPart uses the same rule.
    int a = vertical ? r.right - r.left : r.bottom - r.top;
    RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + a} : RECT{r.left, r.top, r.left + a, r.bottom};
    RECT last = vertical ? RECT{r.left, r.bottom - a, r.right, r.bottom}
                         : RECT{r.right - a, r.top, r.right, r.bottom};
    RECT track = vertical ? RECT{r.left, first.bottom, r.right, last.top}
                          : RECT{first.right, r.top, last.left, r.bottom};
    FillRect(hdc, &track, trackBrush ? trackBrush : GetSysColorBrush(COLOR_SCROLLBAR));
    RaisedBox(hdc, first);
    RaisedBox(hdc, last);
    Arrow(hdc, first, vertical ? 0 : 2);
    Arrow(hdc, last, vertical ? 1 : 3);
    int start, length;
    int trackStart = vertical ? track.top : track.left;
    int trackLength = vertical ? track.bottom - track.top : track.right - track.left;
    // A bar without a range still shows its track and both buttons, just no thumb.
    if (Thumb(s, trackStart, trackLength, start, length)) {
        RECT t = vertical ? RECT{r.left, start, r.right, start + length}
                          : RECT{start, r.top, start + length, r.bottom};
        RaisedBox(hdc, t);
    }
}

// Fills in only the parts that the styles ask for and leaves the others empty. The y offset grows
// past the caption so that the menu bar lands below it.
FrameLayout LayoutFrame(const Window& w) {
    FrameLayout l;
    int width = w.rect.right - w.rect.left;
    int f = FrameWidth(w.style, w.exStyle);
    int y = f;
    // WS_CAPTION is two bits, and either one alone is only a border style, so both are required.
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        int h = GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        l.caption = RECT{f, f, width - f, f + h};
        y += h;
        // Boxes are placed from the right. With width 200, f 4 and SM_CXSIZE 18, bw is 16 and x
        // starts at 194: close takes 178 to 194, a gap of 2 follows, maximize takes 160 to 176 and
        // minimize 144 to 160.
        int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = h - 4;
        int x = width - f - 2;
        if (w.style & WS_SYSMENU) {
            l.closeBox = RECT{x - bw, f + 2, x, f + 2 + bh};
            x -= bw + 2;
            l.sysMenu = RECT{f + 2, f + 1, f + 2 + 16, f + 1 + 16};
            // Either style gives both boxes their place.
            if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
                l.maxBox = RECT{x - bw, f + 2, x, f + 2 + bh};
                l.minBox = RECT{x - 2 * bw, f + 2, x - bw, f + 2 + bh};
            }
        }
    }
    if (w.menu && !(w.style & WS_CHILD)) l.menuBar = RECT{f, y, width - f, y + GetSystemMetrics(SM_CYMENU)};
    // The scroll bars sit directly right of and below the client area, so w.client must already
    // leave room for them.
    RECT c = Local(w, w.client);
    if (w.style & WS_VSCROLL) l.vscroll = RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    if (w.style & WS_HSCROLL) l.hscroll = RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL))
        l.sizeBox = RECT{l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom};
    return l;
}

// Takes a point in screen coordinates. The caption buttons and system menu lie inside the caption
// rectangle, so they are tested before it; otherwise they would all answer HTCAPTION.
int HitTest(const Window& w, POINT screen) {
    RECT wr = WindowRectScreen(w);
    if (!Contains(wr, screen.x, screen.y)) return HTNOWHERE;
    // All of a minimized window acts as its caption.
    if (w.style & WS_MINIMIZE) return HTCAPTION;
    int x = screen.x - wr.left, y = screen.y - wr.top;
    if (Contains(Local(w, w.client), x, y)) return HTCLIENT;
    FrameLayout l = LayoutFrame(w);
    if (Contains(l.sizeBox, x, y)) return HTGROWBOX;
    if (Contains(l.vscroll, x, y)) return HTVSCROLL;
    if (Contains(l.hscroll, x, y)) return HTHSCROLL;
    if (Contains(l.closeBox, x, y)) return HTCLOSE;
    if (Contains(l.maxBox, x, y)) return HTMAXBUTTON;
    if (Contains(l.minBox, x, y)) return HTMINBUTTON;
    if (Contains(l.sysMenu, x, y)) return HTSYSMENU;
    if (Contains(l.caption, x, y)) return HTCAPTION;
    if (Contains(l.menuBar, x, y)) return HTMENU;
    if (!(w.style & WS_THICKFRAME)) return HTBORDER;
    // A corner reaches further along the edge than the frame is thick, which makes it easier to
    // grab. With a frame of 4 and a caption height of 18, the point (10, 2) is HTTOPLEFT while
    // (30, 2) is HTTOP.
    int width = wr.right - wr.left, height = wr.bottom - wr.top, corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = x < corner, right = x >= width - corner, top = y < corner, bottom = y >= height - corner;
    int f = GetSystemMetrics(SM_CXFRAME);
    if (y < f) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (y >= height - f) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (x < f) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (x >= width - f) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    return HTBORDER;
}

// The vertical codes serve horizontal bars too, because SB_LINELEFT, SB_PAGELEFT and their
// partners have the same values.
int ScrollBarPart(const Window& w, int bar, POINT p) {
    FrameLayout l = LayoutFrame(w);
    bool vertical = bar == SB_VERT;
    RECT r = vertical ? l.vscroll : l.hscroll;
    if (!Contains(r, p.x, p.y)) return -1;
    int a = vertical ? r.right - r.left : r.bottom - r.top;
    int along = vertical ? p.y : p.x, from = vertical ? r.top : r.left, to = vertical ? r.bottom : r.right;
    if (along < from + a) return SB_LINEUP;
    if (along >= to - a) return SB_LINEDOWN;
    int start, length;
    // The track starts after the first button and is two buttons shorter than the bar, as in
    // PaintScrollBar. Without a range the track answers -1, though the end buttons still answer.
    if (!Thumb(vertical ? w.vscroll : w.hscroll, from + a, to - from - 2 * a, start, length)) return -1;
    if (along < start) return SB_PAGEUP;
    if (along >= start + length) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// Draws from the outside in: border, caption with icon and buttons, menu bar, then the edges
// around the client area and the scroll bars. The window device context has its origin at the
// window's corner, matching the layout.
void PaintFrame(HWND hwnd, bool active) {
    Window* w = Win(hwnd);
    if (!w) return;
    HDC hdc = GetWindowDC(hwnd);
    Window& win = *w;
    RECT all{0, 0, win.rect.right - win.rect.left, win.rect.bottom - win.rect.top};
    int f = FrameWidth(win.style, win.exStyle);
    if (f == 1) {
        FrameRect(hdc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
    } else if (f > 1) {
        // The face between the edges and the caption or client area.
        for (int i = 2; i < f; ++i) {
            // The outermost two rings belong to the Edge calls below, so a frame of 4 fills rings
            // 2 and 3 here.
            RECT ring = Deflate(all, i);
            FrameRect(hdc, &ring, GetSysColorBrush(active || !(win.style & WS_THICKFRAME) ? COLOR_BTNFACE : COLOR_INACTIVEBORDER));
        }
        Edge(hdc, all, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        Edge(hdc, Deflate(all, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
    FrameLayout l = LayoutFrame(win);
    if (!RectEmpty(l.caption)) {
        FillRect(hdc, &l.caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                 VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        HGDIOBJ oldFont = SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text = l.caption;
        // The title runs from the icon, or the caption's left end, to the leftmost button, with 2
        // pixels free on either side.
        text.left = (RectEmpty(l.sysMenu) ? l.caption.left : l.sysMenu.right) + 2;
        if (!RectEmpty(l.minBox)) {
            text.right = l.minBox.left - 2;
        } else if (!RectEmpty(l.closeBox)) {
            text.right = l.closeBox.left - 2;
        }
        DrawTextA(hdc, win.text.c_str(), static_cast<int>(win.text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(hdc, oldFont);
        DeleteObject(font);
        if (!RectEmpty(l.sysMenu)) {
            // The class icon, small; a class without one shows the standard one.
            HICON icon = win.cls->smallIcon ? win.cls->smallIcon : win.cls->icon;
            if (!DrawIconEx(hdc, l.sysMenu.left, l.sysMenu.top, icon, l.sysMenu.right - l.sysMenu.left,
                            l.sysMenu.bottom - l.sysMenu.top, 0, 0, DI_NORMAL))
                DrawIconEx(hdc, l.sysMenu.left, l.sysMenu.top, LoadIconA(0, IDI_APPLICATION),
                           l.sysMenu.right - l.sysMenu.left, l.sysMenu.bottom - l.sysMenu.top, 0, 0, DI_NORMAL);
        }
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        if (!RectEmpty(l.closeBox)) {
            RaisedBox(hdc, l.closeBox);
            RECT g = Deflate(l.closeBox, 4);
            Line(hdc, g.left, g.top, g.right, g.bottom);
            // The right edge is exclusive, so this diagonal starts one pixel in and its uncounted
            // end point lies one pixel beyond the left.
            Line(hdc, g.right - 1, g.top, g.left - 1, g.bottom);
        }
        if (!RectEmpty(l.maxBox)) {
            RaisedBox(hdc, l.maxBox);
            RECT g = Deflate(l.maxBox, 3);
            FrameRect(hdc, &g, GetSysColorBrush(COLOR_BTNTEXT));
            // A second line under the top of the frame gives the little window a title bar.
            Line(hdc, g.left, g.top + 1, g.right, g.top + 1);
        }
        if (!RectEmpty(l.minBox)) {
            RaisedBox(hdc, l.minBox);
            RECT g = Deflate(l.minBox, 4);
            Line(hdc, g.left, g.bottom - 1, g.right, g.bottom - 1);
            Line(hdc, g.left, g.bottom - 2, g.right, g.bottom - 2);
        }
        SelectObject(hdc, oldPen);
    }
    if (!RectEmpty(l.menuBar)) PaintMenuBarInto(hdc, win, l.menuBar, HotBarItem(hwnd));
    RECT client = Local(win, win.client);
    int edge = 0;
    if (win.exStyle & WS_EX_CLIENTEDGE) {
        // The sunken edge takes 2 pixels outside the client area and is widened to enclose the
        // scroll bars along with it.
        RECT outer{client.left - 2, client.top - 2, client.right + 2, client.bottom + 2};
        if (!RectEmpty(l.vscroll)) outer.right = l.vscroll.right + 2;
        if (!RectEmpty(l.hscroll)) outer.bottom = l.hscroll.bottom + 2;
        Edge(hdc, outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Edge(hdc, Deflate(outer, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        // Moves a static edge outward by the 2 pixels already used, so the two do not overlap
        // around the client area.
        edge = 2;
    }
    if (win.exStyle & WS_EX_STATICEDGE) {
        RECT outer{client.left - 1 - edge, client.top - 1 - edge, client.right + 1 + edge, client.bottom + 1 + edge};
        Edge(hdc, outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    }
    if (!RectEmpty(l.vscroll)) PaintScrollBar(hdc, win.vscroll, l.vscroll, true);
    if (!RectEmpty(l.hscroll)) PaintScrollBar(hdc, win.hscroll, l.hscroll, false);
    if (!RectEmpty(l.sizeBox)) FillRect(hdc, &l.sizeBox, GetSysColorBrush(COLOR_BTNFACE));
    ReleaseDC(hwnd, hdc);
}

}  // namespace w32
