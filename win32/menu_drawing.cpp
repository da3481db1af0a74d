// Menu bars and pop-up menus on screen: item sizes from the menu font, the
// bar in the window's frame, pop-up items with check marks, submenu arrows,
// separators, greyed text and the highlighted item.
#include <algorithm>

#include "win32/gdi.h"
#include "win32/menu_model.h"
#include "win32/nonclient.h"

namespace w32 {
namespace {

// Layout and painting share one rule: the rectangle at index i belongs to item i. MenuBarItemRects
// and PopupItemRects measure with the font the caller has selected into the DC, so it must be the
// one from CreateMenuFont or the text may not fit its rectangle. PaintMenuBar finds the bar in the
// window's frame and hands over to PaintMenuBarInto, which lays out and draws in one go, while
// PaintPopup takes rectangles measured earlier. Both split an item's text at the tab and draw it
// through DrawLabel.
constexpr int kBarPadding = 6;     // each side of a bar item's text
constexpr int kCheckMargin = 17;   // left of a pop-up item's text
constexpr int kArrowMargin = 17;   // right of it
constexpr int kKeyGap = 16;        // between the label and the key text
constexpr int kSeparatorHeight = 8;

// Without a tab find gives npos, and substr then keeps the whole text.
std::string Label(const std::string& text) { return text.substr(0, text.find('\t')); }

std::string KeyText(const std::string& text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Width of a label as DrawTextA shows it, '&' marks taken out.
int TextWidth(HDC hdc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

int ItemHeight() { return GetSystemMetrics(SM_CYMENU); }

bool Greyed(const MenuItem& it) { return (it.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

void DrawLabel(HDC hdc, const std::string& text, RECT r, UINT format, bool greyed, bool hot) {
    // Greyed text gets the light copy only off the highlight; the copy goes first so that the grey
    // text lies over it.
    if (greyed && !hot) {
        // The etched look: a light copy one pixel down and right.
        RECT shadow = Offset(r, 1, 1);
        SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    } else if (greyed) {
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(hdc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void FillWith(HDC hdc, const RECT& r, int colour) { FillRect(hdc, &r, GetSysColorBrush(colour)); }

void CheckMark(HDC hdc, int x, int y, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(hdc, pen);
    // Three equal strokes one pixel apart make the mark three pixels thick; the short arm falls
    // two pixels, the long one rises five.
    for (int i = 0; i < 3; ++i) {
        MoveToEx(hdc, x, y + 2 + i, nullptr);
        LineTo(hdc, x + 2, y + 4 + i);
        LineTo(hdc, x + 7, y - 1 + i);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void SubmenuArrow(HDC hdc, int x, int y, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(hdc, pen);
    // LineTo leaves out its end point, so the columns are 7, 5, 3 and 1 pixels high and centred on
    // y: for i = 1 from y - 2 to y + 2.
    for (int i = 0; i < 4; ++i) {
        MoveToEx(hdc, x + i, y - 3 + i, nullptr);
        LineTo(hdc, x + i, y + 4 - i);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

}  // namespace

HFONT CreateMenuFont() {
    return CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                       "MS Sans Serif");
}

std::vector<RECT> MenuBarItemRects(HDC hdc, const Menu& m, const RECT& bar) {
    std::vector<RECT> rects;
    int x = bar.left;
    for (const MenuItem& it : m.items) {
        // A separator takes no width but still gets a rectangle, which keeps the indices in step
        // with m.items.
        int w = (it.flags & MF_SEPARATOR) ? 0 : TextWidth(hdc, Label(it.text)) + 2 * kBarPadding;
        // What does not fit on the one row of the bar is not shown.
        int left = std::min<int>(x, bar.right), right = std::min<int>(x + w, bar.right);
        // With bar.right at 200, an item at x = 180 and 40 wide is cut to 180..200, and the next
        // becomes the empty 200..200, which painting skips.
        rects.push_back(RECT{left, bar.top, right, bar.bottom});
        x += w;
    }
    return rects;
}

void PaintMenuBarInto(HDC hdc, const Window& w, const RECT& bar, int hot) {
    FillWith(hdc, bar, COLOR_MENU);
    const Menu* m = MenuBarOf(w);
    if (!m) return;
    HFONT font = CreateMenuFont();
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    std::vector<RECT> rects = MenuBarItemRects(hdc, *m, bar);
    for (size_t i = 0; i < rects.size(); ++i) {
        const MenuItem& it = m->items[i];
        if ((it.flags & MF_SEPARATOR) || RectEmpty(rects[i])) continue;
        // A hot of -1 equals no index, so nothing is lit.
        bool lit = static_cast<int>(i) == hot;
        if (lit) FillWith(hdc, rects[i], COLOR_HIGHLIGHT);
        DrawLabel(hdc, Label(it.text), rects[i], DT_SINGLELINE | DT_CENTER | DT_VCENTER, Greyed(it), lit);
    }
    // The font must be out of the DC before it is deleted.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
}

void PaintMenuBar(HWND hwnd, int hot) {
    Window* w = Win(hwnd);
    if (!w) return;
    FrameLayout l = LayoutFrame(*w);
    if (RectEmpty(l.menuBar)) return;
    HDC hdc = GetWindowDC(hwnd);
    PaintMenuBarInto(hdc, *w, l.menuBar, hot);
    ReleaseDC(hwnd, hdc);
}

std::vector<RECT> PopupItemRects(HDC hdc, const Menu& m, SIZE& size) {
    int label = 0, key = 0;
    for (const MenuItem& it : m.items) {
        if (it.flags & MF_SEPARATOR) continue;
        label = std::max(label, TextWidth(hdc, Label(it.text)));
        std::string k = KeyText(it.text);
        if (!k.empty()) key = std::max(key, TextWidth(hdc, k));
    }
    // A label of 50 and a key text of 30 give 17 + 50 + 16 + 30 + 17 = 130; with no key text in
    // the menu the gap goes too, leaving 84.
    int width = kCheckMargin + label + (key ? kKeyGap + key : 0) + kArrowMargin;
    std::vector<RECT> rects;
    int y = 0;
    for (const MenuItem& it : m.items) {
        int h = (it.flags & MF_SEPARATOR) ? kSeparatorHeight : ItemHeight();
        rects.push_back(RECT{0, y, width, y + h});
        y += h;
    }
    // A menu without items still gets a height of 2.
    size = SIZE{width, std::max(y, 2)};
    return rects;
}

void PaintPopup(HDC hdc, const Menu& m, const std::vector<RECT>& rects, int selected, int width) {
    HFONT font = CreateMenuFont();
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    // The rectangles may be older than the menu, so both counts bound the loop.
    for (size_t i = 0; i < rects.size() && i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        RECT r = rects[i];
        r.right = std::max<LONG>(r.right, width);
        bool lit = static_cast<int>(i) == selected && !(it.flags & MF_SEPARATOR);
        FillWith(hdc, r, lit ? COLOR_HIGHLIGHT : COLOR_MENU);
        if (it.flags & MF_SEPARATOR) {
            // In a separator of height 8 starting at 0 the groove is a dark row at 3 and a light
            // one at 4.
            int y = (r.top + r.bottom) / 2 - 1;
            FillWith(hdc, RECT{r.left + 1, y, r.right - 1, y + 1}, COLOR_BTNSHADOW);
            FillWith(hdc, RECT{r.left + 1, y + 1, r.right - 1, y + 2}, COLOR_BTNHIGHLIGHT);
            continue;
        }
        COLORREF ink = GetSysColor(Greyed(it) ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        int mid = (r.top + r.bottom) / 2;
        if (it.flags & MF_CHECKED) CheckMark(hdc, r.left + 5, mid - 3, ink);
        if (it.flags & MF_POPUP) SubmenuArrow(hdc, r.right - 11, mid, ink);
        RECT text{r.left + kCheckMargin, r.top, r.right - kArrowMargin, r.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER;
        DrawLabel(hdc, Label(it.text), text, format | DT_LEFT, Greyed(it), lit);
        std::string k = KeyText(it.text);
        if (!k.empty()) DrawLabel(hdc, k, text, format | DT_RIGHT | DT_NOPREFIX, Greyed(it), lit);
    }
    SelectObject(hdc, oldFont);
    DeleteObject(font);
}

}  // namespace w32
