// The tab control "SysTabControl32": a row of tabs (more rows with
// TCS_MULTILINE when they do not fit) over a display area. A click on
// another tab asks the parent with TCN_SELCHANGING (a nonzero answer keeps
// the old tab), selects it and tells TCN_SELCHANGE, both in WM_NOTIFY;
// TCM_SETCURSEL tells nothing. With the focus, Left and Right do the same as
// a click on the neighbour. It takes the focus on a click only with
// TCS_FOCUSONBUTTONDOWN, never with TCS_FOCUSNEVER.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

// Places adds this twice to a tab's width and PaintTab takes it off each side again for the text,
// so both must use the same value.
constexpr int kPadding = 6;  // each side of a tab's text
// The gap left of the first tab and above the first row, and the margin kept free at the right
// when rows wrap. OnAdjustRect builds its insets from it too.
constexpr int kBorder = 2;

// The image index is only stored and handed back; PaintTab draws nothing but the text.
struct TabItem {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// Tabs are known only by their index in items, so code that inserts or removes one must also
// correct current, which is -1 when no tab is selected. Rectangles are not kept here: Places works
// them out anew from the texts, the font and the window's width, so after a change a Redraw is
// enough to bring the layout up to date.
struct TabState : ControlState {
    std::vector<TabItem> items;
    int current = -1;
    int focusItem = 0;
    HFONT font = 0;
};

struct TabPlace {
    RECT rect;
    int row;
};

int TabHeight(const TabState& s) { return TextHeightOf(ControlFont(s.font)) + 6; }

// Where each tab is: left to right from the top row; with TCS_MULTILINE a
// tab that does not fit starts a new row.
std::vector<TabPlace> Places(HWND hwnd, const TabState& s) {
    // Text is measured in a screen DC with the control's own font, so the layout can be asked for
    // outside WM_PAINT as well. The old font goes back in before the DC is released.
    RECT client;
    GetClientRect(hwnd, &client);
    HDC hdc = GetDC(0);
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    std::vector<TabPlace> out;
    int x = kBorder, row = 0, h = TabHeight(s);
    bool multi = StyleOf(hwnd) & TCS_MULTILINE;
    for (const TabItem& item : s.items) {
        SIZE size{};
        GetTextExtentPointA(hdc, item.text.data(), static_cast<int>(item.text.size()), &size);
        int w = size.cx + 2 * kPadding;
        // The test x > kBorder keeps a tab wider than the whole window on the row it starts, where
        // it would otherwise leave an empty row behind. With a client width of 100 and three tabs
        // of 40, the tabs start at 2 and 42; the third would end at 122, past 98, so it goes to x
        // = 2 in row 1.
        if (multi && x > kBorder && x + w > client.right - kBorder) {
            x = kBorder;
            ++row;
        }
        // With a tab height of 19, row 0 covers y from 2 to 21 and row 1 from 21 to 40. The rows
        // touch but do not overlap.
        out.push_back(TabPlace{RECT{x, kBorder + row * h, x + w, kBorder + (row + 1) * h}, row});
        x += w;
    }
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    return out;
}

// Row numbers only grow from tab to tab, so the last tab has the highest. An empty control still
// counts one row, which keeps the display area where it will be once the first tab is in.
int Rows(const std::vector<TabPlace>& places) { return places.empty() ? 1 : places.back().row + 1; }

int TabsBottom(HWND hwnd, const TabState& s) { return kBorder + Rows(Places(hwnd, s)) * TabHeight(s); }

// Tests the plain rectangles, not the enlarged one that PaintTab draws for the selected tab.
// PtInRect leaves out the right and bottom edges, so a point between two neighbours belongs to
// just one of them. The -1 for a miss may go straight to UserSelects, which ignores it.
int HitTab(HWND hwnd, const TabState& s, POINT p) {
    std::vector<TabPlace> places = Places(hwnd, s);
    for (size_t i = 0; i < places.size(); ++i)
        if (PtInRect(&places[i].rect, p)) return static_cast<int>(i);
    return -1;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The user's change of tab, which the parent may refuse.
void UserSelects(HWND hwnd, int index) {
    TabState* s = StateOf<TabState>(hwnd);
    // Out-of-range indexes end here without a message, so callers may pass a miss from HitTab or a
    // neighbour beyond either end.
    if (!s || index < 0 || index >= static_cast<int>(s->items.size()) || index == s->current) return;
    NMHDR header{};
    if (NotifyParentHeader(hwnd, header, TCN_SELCHANGING)) return;
    // The parent runs its own code while it answers and may delete tabs or destroy this window.
    // The state pointer is therefore fetched again and the index checked again before anything is
    // written.
    s = StateOf<TabState>(hwnd);
    if (!s || index >= static_cast<int>(s->items.size())) return;
    // Set before TCN_SELCHANGE goes out, so a parent that sends TCM_GETCURSEL gets the old tab
    // during TCN_SELCHANGING and the new one during TCN_SELCHANGE. The state is not touched after
    // that last call.
    s->current = s->focusItem = index;
    Redraw(hwnd);
    NMHDR changed{};
    NotifyParentHeader(hwnd, changed, TCN_SELCHANGE);
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnPaint(HWND hwnd);
LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk);
LRESULT OnFocusChange(HWND hwnd);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnInsertItem(HWND hwnd, WPARAM index, LPARAM item);
LRESULT OnSetItem(HWND hwnd, WPARAM index, LPARAM item);
LRESULT OnGetItem(HWND hwnd, WPARAM index, LPARAM item);
LRESULT OnDeleteItem(HWND hwnd, WPARAM index);
LRESULT OnDeleteAllItems(HWND hwnd);
LRESULT OnGetItemCount(HWND hwnd);
LRESULT OnGetCurSel(HWND hwnd);
LRESULT OnSetCurSel(HWND hwnd, WPARAM index);
LRESULT OnGetItemRect(HWND hwnd, WPARAM index, LPARAM rect);
LRESULT OnAdjustRect(HWND hwnd, WPARAM larger, LPARAM rect);
LRESULT OnGetRowCount(HWND hwnd);
LRESULT OnGetCurFocus(HWND hwnd);
LRESULT OnSetCurFocus(HWND hwnd, WPARAM index);

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Most handlers below use the result of StateOf without a check and rely on this line.
    // Messages that come while no state is attached get the default treatment.
    if (message != WM_NCCREATE && !StateOf<TabState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_PAINT: return OnPaint(hwnd);
    // OnPaint fills the whole client area itself; erasing it first would only make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam);
    case WM_SETFOCUS: return OnFocusChange(hwnd);
    case WM_KILLFOCUS: return OnFocusChange(hwnd);
    // The width decides where rows wrap, so the whole control is drawn again, not only the part
    // newly uncovered.
    case WM_SIZE: Redraw(hwnd); return 0;
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    // Without this answer a dialog would use the arrow keys to move between its controls, and
    // OnKeyDown would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_INSERTITEMA: return OnInsertItem(hwnd, wParam, lParam);
    case TCM_SETITEMA: return OnSetItem(hwnd, wParam, lParam);
    case TCM_GETITEMA: return OnGetItem(hwnd, wParam, lParam);
    case TCM_DELETEITEM: return OnDeleteItem(hwnd, wParam);
    case TCM_DELETEALLITEMS: return OnDeleteAllItems(hwnd);
    case TCM_GETITEMCOUNT: return OnGetItemCount(hwnd);
    case TCM_GETCURSEL: return OnGetCurSel(hwnd);
    case TCM_SETCURSEL: return OnSetCurSel(hwnd, wParam);
    case TCM_GETITEMRECT: return OnGetItemRect(hwnd, wParam, lParam);
    case TCM_ADJUSTRECT: return OnAdjustRect(hwnd, wParam, lParam);
    case TCM_GETROWCOUNT: return OnGetRowCount(hwnd);
    case TCM_GETCURFOCUS: return OnGetCurFocus(hwnd);
    case TCM_SETCURFOCUS: return OnSetCurFocus(hwnd, wParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    AttachState<TabState>(hwnd);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

// A tab: raised on three sides; the selected one stands out and opens
// into the display area.
void PaintTab(HDC hdc, const TabItem& item, RECT r, bool selected, bool focused) {
    // A selected tab in a slot of 42, 2, 82, 21 is drawn at 40, 0, 84, 22: two pixels over each
    // neighbour and, in the lowest row, one pixel over the top line of the display area, which
    // makes the opening.
    if (selected) r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    HGDIOBJ old = SelectObject(hdc, light);
    // Light lines go up the left side, over the cut corner and along the top; dark ones go down
    // the right. The bottom gets none.
    Line(hdc, r.left, r.bottom, r.left, r.top + 2);
    Line(hdc, r.left, r.top + 2, r.left + 2, r.top);
    Line(hdc, r.left + 2, r.top, r.right - 2, r.top);
    SelectObject(hdc, dark);
    Line(hdc, r.right - 2, r.top + 1, r.right - 1, r.top + 2);
    Line(hdc, r.right - 1, r.top + 2, r.right - 1, r.bottom);
    // The old pen must be back in the DC before the two pens are deleted, since a pen still
    // selected cannot be deleted properly.
    SelectObject(hdc, old);
    DeleteObject(light);
    DeleteObject(dark);
    RECT text{r.left + kPadding, r.top + 2, r.right - kPadding, r.bottom};
    SetBkMode(hdc, TRANSPARENT);
    DrawTextA(hdc, item.text.c_str(), static_cast<int>(item.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (focused) {
        RECT f = Deflate(r, 3);
        DrawFocusRect(hdc, &f);
    }
}

LRESULT OnPaint(HWND hwnd) {
    TabState& s = *StateOf<TabState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::vector<TabPlace> places = Places(hwnd, s);
    // The top equals the bottom of the last row from Places. It is worked out from the places
    // already at hand, where TabsBottom would measure all the texts again.
    RECT area{0, kBorder + Rows(places) * TabHeight(s), r.right, r.bottom};
    Edge(hdc, area, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Edge(hdc, Deflate(area, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    bool focused = GetFocus() == hwnd;
    // The selected tab is left for last because its larger rectangle covers parts of its
    // neighbours; drawn earlier, it would be cut by them.
    for (size_t i = 0; i < places.size(); ++i)
        if (static_cast<int>(i) != s.current) PaintTab(hdc, s.items[i], places[i].rect, false, false);
    if (s.current >= 0 && s.current < static_cast<int>(places.size()))
        PaintTab(hdc, s.items[static_cast<size_t>(s.current)], places[static_cast<size_t>(s.current)].rect, true, focused);
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam) {
    DWORD style = StyleOf(hwnd);
    if ((style & TCS_FOCUSONBUTTONDOWN) && !(style & TCS_FOCUSNEVER) && GetFocus() != hwnd) SetFocus(hwnd);
    // SetFocus sends messages at once, and their handlers may destroy this window, so the state is
    // fetched only afterwards and may be null.
    TabState* s = StateOf<TabState>(hwnd);
    if (!s) return 0;
    UserSelects(hwnd, HitTab(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
    TabState& s = *StateOf<TabState>(hwnd);
    // There is no wrap at the ends: Left on tab 0 asks for -1, which UserSelects drops. With no
    // selection, current is -1, so Right picks tab 0 and Left does nothing.
    if (vk == VK_LEFT) UserSelects(hwnd, s.current - 1);
    if (vk == VK_RIGHT) UserSelects(hwnd, s.current + 1);
    return 0;
}

LRESULT OnFocusChange(HWND hwnd) {
    Redraw(hwnd);
    return 0;
}

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) { return KeepFont(hwnd, StateOf<TabState>(hwnd)->font, font, redraw); }

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(StateOf<TabState>(hwnd)->font); }

// Shared by insert and set. Fields whose mask bit is missing keep their value, which for a new tab
// is the default in TabItem.
void Apply(TabItem& item, const TCITEMA& from) {
    if ((from.mask & TCIF_TEXT) && from.pszText) item.text = from.pszText;
    if (from.mask & TCIF_IMAGE) item.image = from.iImage;
    if (from.mask & TCIF_PARAM) item.param = from.lParam;
    // Only bits in dwStateMask change: state 1 with mask 2 and new value 3 gives (1 & ~2) | (3 &
    // 2) = 3.
    if (from.mask & TCIF_STATE) item.state = (item.state & ~from.dwStateMask) | (from.dwState & from.dwStateMask);
}

LRESULT OnInsertItem(HWND hwnd, WPARAM index, LPARAM item) {
    TabState& s = *StateOf<TabState>(hwnd);
    const auto* from = reinterpret_cast<const TCITEMA*>(item);
    if (!from || static_cast<int>(index) < 0) return -1;
    // An index past the end appends. The result is the place really used, so inserting at 99 into
    // three tabs returns 3.
    size_t at = std::min(static_cast<size_t>(index), s.items.size());
    TabItem t;
    Apply(t, *from);
    s.items.insert(s.items.begin() + static_cast<long>(at), t);
    // The first tab is selected; a tab put before the selection moves it on.
    if (s.current < 0) {
        s.current = 0;
    } else if (static_cast<int>(at) <= s.current) {
        // The selection stays with the same tab: if tab 2 is selected and a new one goes in at 2,
        // the old one is now number 3.
        ++s.current;
    }
    Redraw(hwnd);
    return static_cast<LRESULT>(at);
}

LRESULT OnSetItem(HWND hwnd, WPARAM index, LPARAM item) {
    TabState& s = *StateOf<TabState>(hwnd);
    const auto* from = reinterpret_cast<const TCITEMA*>(item);
    // WPARAM is unsigned, so an index of -1 arrives as a huge number and fails this test too.
    if (!from || index >= s.items.size()) return FALSE;
    Apply(s.items[index], *from);
    Redraw(hwnd);
    return TRUE;
}

LRESULT OnGetItem(HWND hwnd, WPARAM index, LPARAM item) {
    TabState& s = *StateOf<TabState>(hwnd);
    auto* to = reinterpret_cast<TCITEMA*>(item);
    if (!to || index >= s.items.size()) return FALSE;
    const TabItem& t = s.items[index];
    if ((to->mask & TCIF_TEXT) && to->pszText && to->cchTextMax > 0) {
        // cchTextMax counts the closing zero: "Settings" into a buffer of 5 gives "Sett" and the
        // zero. The text goes into the caller's buffer; pszText itself is not changed.
        size_t n = std::min(t.text.size(), static_cast<size_t>(to->cchTextMax - 1));
        std::memcpy(to->pszText, t.text.data(), n);
        to->pszText[n] = 0;
    }
    if (to->mask & TCIF_IMAGE) to->iImage = t.image;
    if (to->mask & TCIF_PARAM) to->lParam = t.param;
    if (to->mask & TCIF_STATE) to->dwState = t.state & to->dwStateMask;
    return TRUE;
}

LRESULT OnDeleteItem(HWND hwnd, WPARAM index) {
    TabState& s = *StateOf<TabState>(hwnd);
    if (index >= s.items.size()) return FALSE;
    int i = static_cast<int>(index);
    s.items.erase(s.items.begin() + i);
    // Removing the selected tab leaves none selected, and the parent is not told. Otherwise a
    // selection behind the gap moves down: with 3 selected, deleting 1 makes it 2. The -1 set here
    // cannot pass the next test, as i is at least 0.
    if (s.current == i) s.current = -1;
    if (s.current > i) --s.current;
    // The inner max keeps the upper limit at 0 for an empty list, because std::clamp needs limits
    // in order. With three tabs and focusItem 2, a deletion brings it to 1.
    s.focusItem = std::clamp(s.focusItem, 0, std::max(0, static_cast<int>(s.items.size()) - 1));
    Redraw(hwnd);
    return TRUE;
}

LRESULT OnDeleteAllItems(HWND hwnd) {
    TabState& s = *StateOf<TabState>(hwnd);
    s.items.clear();
    s.current = -1;
    s.focusItem = 0;
    Redraw(hwnd);
    return TRUE;
}

LRESULT OnGetItemCount(HWND hwnd) { return static_cast<LRESULT>(StateOf<TabState>(hwnd)->items.size()); }

LRESULT OnGetCurSel(HWND hwnd) { return StateOf<TabState>(hwnd)->current; }

// Returns the tab selected before, which is -1 if there was none; a bad index also gives -1 and
// leaves the selection alone.
LRESULT OnSetCurSel(HWND hwnd, WPARAM index) {
    TabState& s = *StateOf<TabState>(hwnd);
    int old = s.current;
    if (index >= s.items.size()) return -1;
    s.current = s.focusItem = static_cast<int>(index);
    Redraw(hwnd);
    return old;
}

LRESULT OnGetItemRect(HWND hwnd, WPARAM index, LPARAM rect) {
    TabState& s = *StateOf<TabState>(hwnd);
    if (index >= s.items.size() || !rect) return FALSE;
    *reinterpret_cast<RECT*>(rect) = Places(hwnd, s)[index].rect;
    return TRUE;
}

// Between the window rectangle and the display area under the tabs:
// FALSE makes a window rectangle into the display area, TRUE the reverse.
LRESULT OnAdjustRect(HWND hwnd, WPARAM larger, LPARAM rect) {
    auto* r = reinterpret_cast<RECT*>(rect);
    if (!r) return 0;
    // With a tab height of 19 and one row, TabsBottom is 21, top is 23 and side is 4, so a window
    // rectangle of 0, 0, 200, 100 becomes 4, 23, 196, 96. The rows are counted for the control's
    // present width, not for the rectangle passed in, so with TCS_MULTILINE the control needs its
    // size first.
    int top = TabsBottom(hwnd, *StateOf<TabState>(hwnd)) + kBorder;
    int side = 2 * kBorder;
    if (larger) {
        *r = RECT{r->left - side, r->top - top, r->right + side, r->bottom + side};
    } else {
        *r = RECT{r->left + side, r->top + top, r->right - side, r->bottom - side};
    }
    return 0;
}

LRESULT OnGetRowCount(HWND hwnd) { return Rows(Places(hwnd, *StateOf<TabState>(hwnd))); }

LRESULT OnGetCurFocus(HWND hwnd) { return StateOf<TabState>(hwnd)->focusItem; }

// Moves focusItem only; the selection stays and the parent hears nothing.
LRESULT OnSetCurFocus(HWND hwnd, WPARAM index) {
    TabState& s = *StateOf<TabState>(hwnd);
    if (index < s.items.size()) s.focusItem = static_cast<int>(index);
    Redraw(hwnd);
    return 0;
}

}  // namespace

void RegisterTabClass() { AddControlClass(WC_TABCONTROLA, TabProc, CS_DBLCLKS); }

}  // namespace w32
