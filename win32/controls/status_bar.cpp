// The status bar "msctls_statusbar32": a bar along the bottom of its parent
// (CCS_TOP: the top), in parts whose right edges SB_SETPARTS gives (-1: to
// the end), each with a text drawn sunken (SBT_NOBORDERS: flat, SBT_POPOUT:
// raised), or one simple text over the whole bar (SB_SIMPLE). With
// SBARS_SIZEGRIP it draws the size grip in its bottom right corner. It puts
// itself in place when it is made and whenever it is sent WM_SIZE (the
// parent passes its own WM_SIZE on).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

// The most parts SB_SETPARTS accepts; a larger count is refused as a whole.
constexpr int kMaxParts = 256;
// kBorderY is the strip left free above the parts, and kGap the space between one part's right
// edge and the next part's left.
constexpr int kBorderX = 0, kBorderY = 2, kGap = 2;  // SB_GETBORDERS

struct Part {
    // In client coordinates of the bar, not a width.
    int right = -1;
    std::string text;
    WORD type = 0;  // SBT_ flags
};

struct StatusBarState : ControlState {
    // Starts with one part, and OnSetParts refuses a count of 0, so parts[0] exists at all times.
    // The WM_SETTEXT and WM_GETTEXT handlers depend on that.
    std::vector<Part> parts = std::vector<Part>(1);
    bool simple = false;
    // Held apart from the parts, so switching SB_SIMPLE on and off loses neither text.
    Part simplePart;
    int minHeight = 0;
    // Set while the bar moves itself. The move sends WM_SIZE, which leads back to PlaceInParent,
    // and this flag ends that circle.
    bool placing = false;
    HFONT font = 0;
};

int GripSize() { return GetSystemMetrics(SM_CXVSCROLL); }

int BarHeight(const StatusBarState& s) {
    // A text height of 13 gives 13 + 4 + 4 = 21, unless SB_SETMINHEIGHT asked for more.
    return std::max(s.minHeight, TextHeightOf(ControlFont(s.font)) + 2 * kBorderY + 4);
}

// Along the parent's bottom (or top), its client width wide.
void PlaceInParent(HWND hwnd) {
    StatusBarState* s = StateOf<StatusBarState>(hwnd);
    DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    // Does nothing during its own move, without a parent, or when CCS_NORESIZE leaves size and
    // place to the owner.
    if (!s || s->placing || !parent || (style & CCS_NORESIZE)) return;
    RECT client;
    GetClientRect(parent, &client);
    int h = BarHeight(*s);
    // CCS_BOTTOM includes the bit of CCS_TOP, so the two can be told apart only by masking with
    // CCS_BOTTOM and comparing. Any other value, 0 included, means the bottom.
    bool top = (style & CCS_BOTTOM) == CCS_TOP;
    s->placing = true;
    // With CCS_NOPARENTALIGN the bar keeps its place and width and only the height is set;
    // SWP_NOMOVE makes the zero coordinates count for nothing.
    if (style & CCS_NOPARENTALIGN) {
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, 0, 0, 0, r.right - r.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // In a parent with a client height of 300, a bar of 21 is put at y 279.
        MoveWindow(hwnd, 0, top ? 0 : client.bottom - h, client.right, h, TRUE);
    }
    // Moving sends messages, so the state is looked up again before the flag is cleared.
    if (StatusBarState* live = StateOf<StatusBarState>(hwnd)) live->placing = false;
}

// The rectangle of part i in the bar's client area.
RECT PartRect(HWND hwnd, const StatusBarState& s, size_t i) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The simple text covers the whole bar, so i is not looked at. Otherwise i must be below the
    // number of parts.
    if (s.simple) return RECT{0, kBorderY, client.right, client.bottom};
    // With edges 100, 200 and -1 in a bar 300 wide, the parts run from 0 to 100, 102 to 200 and
    // 202 to 300.
    int left = i == 0 ? 0 : s.parts[i - 1].right + kGap;
    int right = s.parts[i].right < 0 ? client.right : s.parts[i].right;
    // A part after one that reaches the end has no room left and starts at the bar's right edge.
    if (i > 0 && s.parts[i - 1].right < 0) left = client.right;
    // An edge left of the part's own start gives an empty rectangle, not one with negative width.
    return RECT{left, kBorderY, std::max(left, right), client.bottom};
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Only the low byte names the part, as the byte above it carries the SBT_ type in SB_SETTEXT.
// SB_SIMPLEID is tested first, since it is not an index into parts. The pointer lasts until
// OnSetParts replaces the vector; null means there is no such part.
Part* PartAt(StatusBarState& s, WPARAM index) {
    int i = LOBYTE(static_cast<WORD>(index));
    if (i == SB_SIMPLEID) return &s.simplePart;
    if (i >= static_cast<int>(s.parts.size())) return nullptr;
    return &s.parts[static_cast<size_t>(i)];
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnCreate(HWND hwnd, LPARAM lParam);
LRESULT OnPaint(HWND hwnd);
LRESULT OnSize(HWND hwnd);
LRESULT OnSetText(HWND hwnd, LPARAM text);
LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer);
LRESULT OnGetTextLength(HWND hwnd);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnSetParts(HWND hwnd, WPARAM count, LPARAM rights);
LRESULT OnGetParts(HWND hwnd, WPARAM count, LPARAM rights);
LRESULT OnSetPartText(HWND hwnd, WPARAM index, LPARAM text);
LRESULT OnGetPartText(HWND hwnd, WPARAM index, LPARAM buffer);
LRESULT OnGetPartTextLength(HWND hwnd, WPARAM index);
LRESULT OnGetRect(HWND hwnd, WPARAM index, LPARAM rect);
LRESULT OnGetBorders(HWND hwnd, LPARAM borders);
LRESULT OnSetMinHeight(HWND hwnd, WPARAM height);
LRESULT OnSimple(HWND hwnd, WPARAM on);
LRESULT OnIsSimple(HWND hwnd);

LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NCCREATE && !StateOf<StatusBarState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_CREATE: return OnCreate(hwnd, lParam);
    case WM_PAINT: return OnPaint(hwnd);
    // OnPaint fills the whole client area first, so a separate erase would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: return OnSize(hwnd);
    case WM_SETTEXT: return OnSetText(hwnd, lParam);
    case WM_GETTEXT: return OnGetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(hwnd);
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    case SB_SETPARTS: return OnSetParts(hwnd, wParam, lParam);
    case SB_GETPARTS: return OnGetParts(hwnd, wParam, lParam);
    case SB_SETTEXTA: return OnSetPartText(hwnd, wParam, lParam);
    case SB_GETTEXTA: return OnGetPartText(hwnd, wParam, lParam);
    case SB_GETTEXTLENGTHA: return OnGetPartTextLength(hwnd, wParam);
    case SB_GETRECT: return OnGetRect(hwnd, wParam, lParam);
    case SB_GETBORDERS: return OnGetBorders(hwnd, lParam);
    case SB_SETMINHEIGHT: return OnSetMinHeight(hwnd, wParam);
    case SB_SIMPLE: return OnSimple(hwnd, wParam);
    case SB_ISSIMPLE: return OnIsSimple(hwnd);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    AttachState<StatusBarState>(hwnd);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

LRESULT OnCreate(HWND hwnd, LPARAM lParam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // The window title given at creation becomes the text of the first part, where OnGetText looks
    // for it.
    if (cs && cs->lpszName) StateOf<StatusBarState>(hwnd)->parts[0].text = cs->lpszName;
    PlaceInParent(hwnd);
    return 0;
}

void PaintPart(HDC hdc, const Part& part, RECT r) {
    // SBT_POPOUT is tested first and so wins over SBT_NOBORDERS if both are set. Raised and sunken
    // differ just in which side gets the light colour.
    if (part.type & SBT_POPOUT) {
        Edge(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    } else if (!(part.type & SBT_NOBORDERS)) {
        Edge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    }
    // Keeps the text clear of the edge, 3 pixels at the sides and 1 above and below.
    RECT text{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
    DrawTextA(hdc, part.text.c_str(), static_cast<int>(part.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
}

// Three pairs of diagonal lines, light and shadow, in the corner.
void PaintGrip(HDC hdc, RECT client) {
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(hdc, shadow);
    int x = client.right - 1, y = client.bottom - 1;
    // d is the distance from the corner: 3, 7 and 11. Each step draws a light line at d + 2 and a
    // shadow two pixels wide at d and d - 1.
    for (int d = 3; d <= 11; d += 4) {
        SelectObject(hdc, light);
        Line(hdc, x - d - 2, y, x, y - d - 2);
        SelectObject(hdc, shadow);
        Line(hdc, x - d, y, x, y - d);
        Line(hdc, x - d + 1, y, x, y - d + 1);
    }
    // The pens must be out of the DC before they are deleted, because a selected pen cannot be.
    SelectObject(hdc, old);
    DeleteObject(light);
    DeleteObject(shadow);
}

LRESULT OnPaint(HWND hwnd) {
    StatusBarState& s = *StateOf<StatusBarState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    bool grip = StyleOf(hwnd) & SBARS_SIZEGRIP;
    if (s.simple) {
        PaintPart(hdc, s.simplePart, PartRect(hwnd, s, 0));
    } else {
        for (size_t i = 0; i < s.parts.size(); ++i) {
            RECT r = PartRect(hwnd, s, i);
            // Only a part that runs to the end is shortened to make room for the grip; one with a
            // fixed edge keeps it. std::max stops a narrow part at zero width.
            if (grip && s.parts[i].right < 0) r.right = std::max(r.left, r.right - GripSize());
            // Empty parts are skipped, so no edge is drawn for them.
            if (r.right > r.left) PaintPart(hdc, s.parts[i], r);
        }
    }
    // Drawn after the parts, so the lines lie on top of anything that reaches the corner.
    if (grip) PaintGrip(hdc, client);
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnSize(HWND hwnd) {
    PlaceInParent(hwnd);
    // Redraws even when PlaceInParent left the bar alone, since a part with edge -1 and the grip
    // depend on the bar's size.
    Redraw(hwnd);
    return 0;
}

// wParam is replaced by 0, which means part 0 with no SBT_ flags, so the text is drawn sunken
// again whatever type the part had.
LRESULT OnSetText(HWND hwnd, LPARAM text) { return OnSetPartText(hwnd, 0, text); }

LRESULT OnGetText(HWND hwnd, WPARAM size, LPARAM buffer) {
    return CopyTextOut(StateOf<StatusBarState>(hwnd)->parts[0].text, size, buffer);
}

LRESULT OnGetTextLength(HWND hwnd) { return static_cast<LRESULT>(StateOf<StatusBarState>(hwnd)->parts[0].text.size()); }

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    KeepFont(hwnd, StateOf<StatusBarState>(hwnd)->font, font, redraw);
    // The bar's height follows from the font, so it has to be placed again after a change.
    PlaceInParent(hwnd);
    return 0;
}

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(StateOf<StatusBarState>(hwnd)->font); }

LRESULT OnSetParts(HWND hwnd, WPARAM count, LPARAM rights) {
    StatusBarState& s = *StateOf<StatusBarState>(hwnd);
    const int* edges = reinterpret_cast<const int*>(rights);
    if (count == 0 || count > kMaxParts || !edges) return FALSE;
    // The new list is built apart and then takes the old one's place. Parts keep text and type by
    // index: going from two parts to three leaves the third empty, and going down to one drops the
    // second text.
    std::vector<Part> parts(count);
    for (size_t i = 0; i < count; ++i) {
        parts[i].right = edges[i];
        if (i < s.parts.size()) {
            parts[i].text = s.parts[i].text;
            parts[i].type = s.parts[i].type;
        }
    }
    s.parts = std::move(parts);
    Redraw(hwnd);
    return TRUE;
}

LRESULT OnGetParts(HWND hwnd, WPARAM count, LPARAM rights) {
    StatusBarState& s = *StateOf<StatusBarState>(hwnd);
    int* edges = reinterpret_cast<int*>(rights);
    // Writes no more edges than the caller has room for or the bar has. The return value is the
    // full number of parts, so a null array can be used to ask for the count alone.
    for (size_t i = 0; edges && i < std::min<size_t>(count, s.parts.size()); ++i) edges[i] = s.parts[i].right;
    return static_cast<LRESULT>(s.parts.size());
}

// The part is the low byte of wParam, the SBT_ type the high byte of its low word.
LRESULT OnSetPartText(HWND hwnd, WPARAM index, LPARAM text) {
    StatusBarState& s = *StateOf<StatusBarState>(hwnd);
    Part* part = PartAt(s, index);
    if (!part) return FALSE;
    // A null text clears the part.
    part->text = text ? reinterpret_cast<const char*>(text) : "";
    // The SBT_ flags lie in the high byte already, so they are masked and not shifted: 0x0201 sets
    // part 1 with type 0x0200, which is SBT_POPOUT.
    part->type = static_cast<WORD>(index & 0xFF00);
    // SB_SIMPLEID is no index into parts, so 0 is passed in its place.
    RECT r = PartRect(hwnd, s, LOBYTE(static_cast<WORD>(index)) == SB_SIMPLEID ? 0 : LOBYTE(static_cast<WORD>(index)));
    InvalidateRect(hwnd, &r, TRUE);
    return TRUE;
}

LRESULT OnGetPartText(HWND hwnd, WPARAM index, LPARAM buffer) {
    Part* part = PartAt(*StateOf<StatusBarState>(hwnd), index);
    if (!part) return 0;
    // The extra byte is the terminating null, so the buffer needs room for one char more than the
    // length returned.
    if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), part->text.c_str(), part->text.size() + 1);
    // The length is in the low word and the SBT_ type in the high word, so callers must take the
    // low word to get the length. OnGetPartTextLength answers in the same form.
    return MAKELRESULT(static_cast<WORD>(part->text.size()), part->type);
}

LRESULT OnGetPartTextLength(HWND hwnd, WPARAM index) {
    Part* part = PartAt(*StateOf<StatusBarState>(hwnd), index);
    if (!part) return 0;
    return MAKELRESULT(static_cast<WORD>(part->text.size()), part->type);
}

LRESULT OnGetRect(HWND hwnd, WPARAM index, LPARAM rect) {
    StatusBarState& s = *StateOf<StatusBarState>(hwnd);
    // In simple mode any index is accepted and gives the rectangle of the whole bar.
    if (!rect || (!s.simple && index >= s.parts.size())) return FALSE;
    *reinterpret_cast<RECT*>(rect) = PartRect(hwnd, s, s.simple ? 0 : index);
    return TRUE;
}

LRESULT OnGetBorders(HWND, LPARAM borders) {
    int* b = reinterpret_cast<int*>(borders);
    if (!b) return FALSE;
    b[0] = kBorderX;
    b[1] = kBorderY;
    b[2] = kGap;
    return TRUE;
}

LRESULT OnSetMinHeight(HWND hwnd, WPARAM height) {
    // Only stored here; the height changes when PlaceInParent next runs, for example on a WM_SIZE
    // from the parent.
    StateOf<StatusBarState>(hwnd)->minHeight = static_cast<int>(height);
    return 0;
}

LRESULT OnSimple(HWND hwnd, WPARAM on) {
    // Changes only which texts are drawn; the parts and their edges stay as they are.
    StateOf<StatusBarState>(hwnd)->simple = on != 0;
    Redraw(hwnd);
    return 0;
}

LRESULT OnIsSimple(HWND hwnd) { return StateOf<StatusBarState>(hwnd)->simple ? TRUE : FALSE; }

}  // namespace

// The two redraw styles repaint the whole bar on a change of size, as the last part and the grip
// move with its right and bottom edges.
void RegisterStatusBarClass() { AddControlClass(STATUSCLASSNAMEA, StatusBarProc, CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW); }

}  // namespace w32

// Position and size are passed as 0 because OnCreate puts the bar in its place. The id goes in the
// menu argument, which for a child window is its identifier.
extern "C" HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
    return CreateWindowExA(0, STATUSCLASSNAMEA, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                           static_cast<HMENU>(id), 0, nullptr);
}
