// The up-down control "msctls_updown32": two arrows that step a position
// within a range (the default range is 100 down to 0, as on the platform).
// A step asks the parent with UDN_DELTAPOS (a nonzero answer refuses it),
// then tells WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION and the
// new position; a held arrow repeats on a timer; the release tells
// SB_ENDSCROLL. With UDS_SETBUDDYINT the
// buddy window shows the position (thousands separated by ',' unless
// UDS_NOTHOUSANDS) and UDM_GETPOS reads it back from there; UDS_ALIGNRIGHT
// and UDS_ALIGNLEFT put the control inside the buddy's edge; UDS_ARROWKEYS
// lets Up and Down in the buddy step it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds. The longer first wait keeps a short click to a single step.
constexpr UINT kFirstRepeat = 400, kNextRepeat = 100;

// lower may be the larger number, as it is by default, so limits have to be taken through Low and
// High. The direction from lower to upper decides which way the up arrow counts. Setting a range
// does not touch pos; the next step or UDM_SETPOS brings it inside.
struct UpDownState : ControlState {
    int lower = 100, upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = 0;
    int pressed = 0;  // +1 up arrow held, -1 down arrow held, 0 none
};

// Buddies whose keys come here first: the buddy, its control and its own procedure.
struct BuddyLink {
    HWND upDown;
    WNDPROC own;
};
// Keyed by the buddy, because BuddyProc is called with the buddy's handle and must find its
// control from that. A buddy can have only one link at a time.
std::map<HWND, BuddyLink>& BuddyLinks() {
    static std::map<HWND, BuddyLink> links;
    return links;
}

bool Horizontal(HWND hwnd) { return StyleOf(hwnd) & UDS_HORZ; }

std::string Formatted(HWND hwnd, const UpDownState& s) {
    char digits[32];
    if (s.base == 16) {
        // Hexadecimal text gets no separators, and a negative position appears as its unsigned bit
        // pattern: -1 is 0xFFFFFFFF.
        std::snprintf(digits, sizeof digits, "0x%X", static_cast<unsigned>(s.pos));
        return digits;
    }
    // The sign is kept apart so that only digits are counted for the separators; -1234 becomes
    // "-1,234".
    std::snprintf(digits, sizeof digits, "%d", s.pos < 0 ? -s.pos : s.pos);
    bool separate = !(StyleOf(hwnd) & UDS_NOTHOUSANDS);
    std::string text = s.pos < 0 ? "-" : "";
    size_t n = std::strlen(digits);
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. For 1234567
        // that is at i = 1, with six left, and at i = 4, with three left, giving 1,234,567. The
        // test i > 0 prevents a comma in front of 123.
        if (separate && i > 0 && (n - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

void ShowInBuddy(HWND hwnd, const UpDownState& s) {
    if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && IsWindow(s.buddy)) SetWindowTextA(s.buddy, Formatted(hwnd, s).c_str());
}

// The buddy's number, read as UDM_GETPOS reads it; false when it is none.
bool ReadBuddy(const UpDownState& s, int& value) {
    char text[64] = {};
    GetWindowTextA(s.buddy, text, sizeof text);
    std::string digits;
    // Drops the separators that Formatted puts in, so "1,250" reads as 1250.
    for (const char* p = text; *p; ++p)
        if (*p != ',' && *p != ' ') digits += *p;
    if (digits.empty()) return false;
    char* end = nullptr;
    // Base 16 accepts the "0x" that Formatted writes, so "0x1F" gives 31. The whole text has to be
    // used up: "12a" in base 10 stops at the a and counts as no number. On failure value keeps
    // what it had, which Step relies on.
    long v = std::strtol(digits.c_str(), &end, s.base == 16 ? 16 : 10);
    if (!end || *end) return false;
    value = static_cast<int>(v);
    return true;
}

int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }

// The position has only the high word of WPARAM, so 70000 arrives as 4464. A parent with a larger
// range has to ask with UDM_GETPOS32.
void Tell(HWND hwnd, WORD code, int pos) {
    HWND target = NotifyTarget(hwnd);
    if (target)
        SendMessageA(target, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     static_cast<LPARAM>(hwnd));
}

// One step of the up arrow (+1) or the down arrow (-1): towards the upper
// end of the range or the lower.
void Step(HWND hwnd, int arrow) {
    UpDownState* s = StateOf<UpDownState>(hwnd);
    if (!s) return;
    // Picks up what the user typed since the last step. If the text is no number, the stored
    // position stays and the step counts from there.
    if (StyleOf(hwnd) & UDS_SETBUDDYINT) ReadBuddy(*s, s->pos);
    // In the default range, upper is 0 and lower 100, so the up arrow has delta -1 and takes 50 to
    // 49. With lower 0 and upper 100 it goes to 51.
    int delta = s->upper >= s->lower ? arrow : -arrow;
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = delta;
    if (NotifyParentHeader(hwnd, nm.hdr, UDN_DELTAPOS)) return;
    // The parent may have destroyed the control while answering, so the state is looked up again.
    // nm.iDelta is also read only after the answer, so a different step written there by the
    // parent is the one taken.
    s = StateOf<UpDownState>(hwnd);
    if (!s) return;
    int next = s->pos + nm.iDelta;
    // In a range of 0 to 10, a step up from 10 gives 11, which becomes 0 with UDS_WRAP and stays
    // 10 without. An overshoot is not carried over: 9 plus 5 also wraps to 0.
    if (next > High(*s)) next = (StyleOf(hwnd) & UDS_WRAP) ? Low(*s) : High(*s);
    if (next < Low(*s)) next = (StyleOf(hwnd) & UDS_WRAP) ? High(*s) : Low(*s);
    // At the end of the range without UDS_WRAP nothing moves, so neither the buddy nor the parent
    // gets a message.
    if (next == s->pos) return;
    s->pos = next;
    // The buddy is updated before the parent is told, so a parent that reads the buddy's text in
    // its scroll handler finds the new number.
    ShowInBuddy(hwnd, *s);
    Tell(hwnd, SB_THUMBPOSITION, next);
}

// Inside the buddy's right (or left) edge, as high as the buddy; the buddy
// gives up the room.
void AlignWithBuddy(HWND hwnd, const UpDownState& s) {
    DWORD style = StyleOf(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !IsWindow(s.buddy)) return;
    RECT mine, buddy;
    GetWindowRect(hwnd, &mine);
    GetWindowRect(s.buddy, &buddy);
    HWND parent = GetParent(s.buddy);
    // GetWindowRect gives screen coordinates, but MoveWindow wants those of the parent for a child
    // window. Both windows are placed in the coordinates of the buddy's parent, so the control has
    // to be a child of the same parent.
    MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&buddy), 2);
    int width = mine.right - mine.left, height = buddy.bottom - buddy.top;
    // A buddy from 100 to 200 with a control 16 wide shrinks to 84. On the right the control then
    // starts at 184; on the left it takes 100 and the buddy starts at 116. A buddy narrower than
    // the control ends with width 0, not a negative one.
    int buddyWidth = std::max(0, static_cast<int>(buddy.right - buddy.left) - width);
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(s.buddy, buddy.left, buddy.top, buddyWidth, height, TRUE);
        MoveWindow(hwnd, buddy.left + buddyWidth, buddy.top, width, height, TRUE);
    } else {
        MoveWindow(s.buddy, buddy.left + width, buddy.top, buddyWidth, height, TRUE);
        MoveWindow(hwnd, buddy.left, buddy.top, width, height, TRUE);
    }
}

LRESULT CALLBACK BuddyProc(HWND buddy, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = BuddyLinks().find(buddy);
    if (it == BuddyLinks().end()) return DefWindowProcA(buddy, message, wParam, lParam);
    // A copy, since WM_NCDESTROY erases the map entry below and link.own is still needed for the
    // last call.
    BuddyLink link = it->second;
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(link.upDown)) {
        Step(link.upDown, wParam == VK_UP ? 1 : -1);
        // The key ends here, so the buddy's own procedure does not act on Up or Down as well. The
        // release is swallowed in the same way and reported as the end of scrolling.
        return 0;
    }
    if (message == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(link.upDown)) {
        if (UpDownState* s = StateOf<UpDownState>(link.upDown)) Tell(link.upDown, SB_ENDSCROLL, s->pos);
        return 0;
    }
    if (message == WM_NCDESTROY) BuddyLinks().erase(buddy);
    return CallWindowProcA(link.own, buddy, message, wParam, lParam);
}

// Does nothing for a window without a link, so it may be called for a buddy that was set without
// UDS_ARROWKEYS or for none. The entry goes even if the window is already destroyed; only the
// procedure is then left alone.
void Unlink(HWND buddy) {
    auto it = BuddyLinks().find(buddy);
    if (it == BuddyLinks().end()) return;
    if (IsWindow(buddy)) SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.own));
    BuddyLinks().erase(it);
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnDestroy(HWND hwnd);
LRESULT OnPaint(HWND hwnd);
LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonUp(HWND hwnd);
LRESULT OnTimer(HWND hwnd, WPARAM id);
LRESULT OnSetRange(HWND hwnd, LPARAM range);
LRESULT OnGetRange(HWND hwnd);
LRESULT OnSetRange32(HWND hwnd, WPARAM lower, LPARAM upper);
LRESULT OnGetRange32(HWND hwnd, WPARAM lower, LPARAM upper);
LRESULT OnSetPos(HWND hwnd, int pos);
LRESULT OnGetPos(HWND hwnd);
LRESULT OnGetPos32(HWND hwnd, LPARAM error);
LRESULT OnSetBuddy(HWND hwnd, WPARAM buddy);
LRESULT OnGetBuddy(HWND hwnd);
LRESULT OnSetBase(HWND hwnd, WPARAM base);
LRESULT OnGetBase(HWND hwnd);

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NCCREATE && !StateOf<UpDownState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_DESTROY: return OnDestroy(hwnd);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, lParam);
    // The class has CS_DBLCLKS, so the second press of a fast pair comes as a double click.
    // Handled as a press, it still makes its step.
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd);
    case WM_TIMER: return OnTimer(hwnd, wParam);
    case UDM_SETRANGE: return OnSetRange(hwnd, lParam);
    case UDM_GETRANGE: return OnGetRange(hwnd);
    case UDM_SETRANGE32: return OnSetRange32(hwnd, wParam, lParam);
    case UDM_GETRANGE32: return OnGetRange32(hwnd, wParam, lParam);
    // This message carries a signed 16-bit position: a low word of 0xFFFF means -1. UDM_SETPOS32
    // takes the full value.
    case UDM_SETPOS: return OnSetPos(hwnd, static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))));
    case UDM_GETPOS: return OnGetPos(hwnd);
    case UDM_SETPOS32: return OnSetPos(hwnd, static_cast<int>(lParam));
    case UDM_GETPOS32: return OnGetPos32(hwnd, lParam);
    case UDM_SETBUDDY: return OnSetBuddy(hwnd, wParam);
    case UDM_GETBUDDY: return OnGetBuddy(hwnd);
    case UDM_SETBASE: return OnSetBase(hwnd, wParam);
    case UDM_GETBASE: return OnGetBase(hwnd);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    AttachState<UpDownState>(hwnd);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

LRESULT OnDestroy(HWND hwnd) {
    // Gives the buddy its own procedure back while the state still holds its handle, so its arrow
    // keys no longer come to a control that is going away.
    Unlink(StateOf<UpDownState>(hwnd)->buddy);
    return 0;
}

LRESULT OnPaint(HWND hwnd) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    bool horizontal = Horizontal(hwnd);
    // ArrowAt splits the client area at the same halves, and the two must stay in step. With an
    // odd height of 15, up has rows 0 to 6 and down has 7 to 14.
    RECT up = horizontal ? RECT{r.right / 2, 0, r.right, r.bottom} : RECT{0, 0, r.right, r.bottom / 2};
    RECT down = horizontal ? RECT{0, 0, r.right / 2, r.bottom} : RECT{0, r.bottom / 2, r.right, r.bottom};
    for (int arrow : {1, -1}) {
        RECT box = arrow > 0 ? up : down;
        if (s.pressed == arrow) {
            FillRect(hdc, &box, GetSysColorBrush(COLOR_BTNFACE));
            FrameRect(hdc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            RaisedBox(hdc, box);
        }
        Arrow(hdc, s.pressed == arrow ? Offset(box, 1, 1) : box, horizontal ? (arrow > 0 ? 3 : 2) : (arrow > 0 ? 0 : 1));
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The arrow under a client point: +1 up (right), -1 down (left), 0 outside.
int ArrowAt(HWND hwnd, POINT p) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (!PtInRect(&r, p)) return 0;
    return Horizontal(hwnd) ? (p.x >= r.right / 2 ? 1 : -1) : (p.y < r.bottom / 2 ? 1 : -1);
}

LRESULT OnLButtonDown(HWND hwnd, LPARAM lParam) {
    int arrow = ArrowAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (!arrow) return 0;
    // The capture brings the button's release here even if the pointer has left the control by
    // then; without it the arrow would stay pressed.
    SetCapture(hwnd);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
    UpDownState* s = StateOf<UpDownState>(hwnd);
    if (!s) return 0;
    // Set before Step, whose messages run the parent's code: a release handled in the meantime
    // finds the arrow pressed and can end it.
    s->pressed = arrow;
    InvalidateRect(hwnd, nullptr, FALSE);
    Step(hwnd, arrow);
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    // A release without a press that began on an arrow is ignored, so the parent gets no
    // SB_ENDSCROLL for it.
    if (!s.pressed) return 0;
    s.pressed = 0;
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    Tell(hwnd, SB_ENDSCROLL, s.pos);
    return 0;
}

// A held arrow steps again while the pointer stays on it.
LRESULT OnTimer(HWND hwnd, WPARAM id) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    if (id != kRepeatTimer || !s.pressed) return 0;
    // Setting the same timer id again replaces the first interval of 400 with 100. It comes before
    // Step, after which the window may be gone.
    SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    // When the pointer slides off the arrow the timer goes on but makes no steps; they start again
    // when it returns.
    if (ArrowAt(hwnd, p) == s.pressed) Step(hwnd, s.pressed);
    return 0;
}

// MAKELONG(upper, lower).
LRESULT OnSetRange(HWND hwnd, LPARAM range) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    // Both halves are signed 16-bit numbers, widened here: 0xFFFF becomes -1.
    s.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD>(range)));
    s.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD>(range)));
    return 0;
}

LRESULT OnGetRange(HWND hwnd) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    // Each limit is cut to 16 bits, so a wider range set with UDM_SETRANGE32 comes back whole only
    // from UDM_GETRANGE32.
    return MAKELRESULT(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
}

LRESULT OnSetRange32(HWND hwnd, WPARAM lower, LPARAM upper) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    s.lower = static_cast<int>(lower);
    s.upper = static_cast<int>(upper);
    return 0;
}

LRESULT OnGetRange32(HWND hwnd, WPARAM lower, LPARAM upper) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    // Either pointer may be null if the caller wants just one limit.
    if (lower) *reinterpret_cast<int*>(lower) = s.lower;
    if (upper) *reinterpret_cast<int*>(upper) = s.upper;
    return 0;
}

LRESULT OnSetPos(HWND hwnd, int pos) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    int old = s.pos;
    // std::clamp needs its limits in rising order, hence Low and High. In the default range 150 is
    // stored as 100. The parent is not notified, and the previous position is returned.
    s.pos = std::clamp(pos, Low(s), High(s));
    ShowInBuddy(hwnd, s);
    return old;
}

// The position, from the buddy's text with UDS_SETBUDDYINT; the high word
// is 1 when that text is no number.
LRESULT OnGetPos(HWND hwnd) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    bool error = false;
    if ((StyleOf(hwnd) & UDS_SETBUDDYINT) && IsWindow(s.buddy)) {
        int value = s.pos;
        // A number outside the range counts as an error too. In both cases the last good position
        // is kept and returned along with the error flag.
        error = !ReadBuddy(s, value) || value < Low(s) || value > High(s);
        if (!error) s.pos = value;
    }
    return MAKELRESULT(static_cast<WORD>(s.pos), error ? 1 : 0);
}

LRESULT OnGetPos32(HWND hwnd, LPARAM error) {
    // Called first because it reads the buddy and may update pos; the full 32-bit position is then
    // taken from the state, not from the packed result.
    LRESULT both = OnGetPos(hwnd);
    if (error) *reinterpret_cast<BOOL*>(error) = HIWORD(static_cast<DWORD>(both)) != 0;
    return StateOf<UpDownState>(hwnd)->pos;
}

LRESULT OnSetBuddy(HWND hwnd, WPARAM buddy) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    HWND old = s.buddy;
    // The old buddy is released first; otherwise its arrow keys would go on stepping this control.
    Unlink(old);
    s.buddy = static_cast<HWND>(buddy);
    if (!IsWindow(s.buddy)) return static_cast<LRESULT>(old);
    if (StyleOf(hwnd) & UDS_ARROWKEYS) {
        // SetWindowLongPtrA returns the procedure it replaces. BuddyProc passes all other messages
        // on to it, and Unlink puts it back.
        auto own = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc)));
        BuddyLinks()[s.buddy] = BuddyLink{hwnd, own};
    }
    AlignWithBuddy(hwnd, s);
    ShowInBuddy(hwnd, s);
    return static_cast<LRESULT>(old);
}

LRESULT OnGetBuddy(HWND hwnd) { return static_cast<LRESULT>(StateOf<UpDownState>(hwnd)->buddy); }

LRESULT OnSetBase(HWND hwnd, WPARAM base) {
    UpDownState& s = *StateOf<UpDownState>(hwnd);
    // Any other base is refused with 0 and changes nothing. A valid one rewrites the buddy at
    // once: 255 turns into 0xFF.
    if (base != 10 && base != 16) return 0;
    int old = s.base;
    s.base = static_cast<int>(base);
    ShowInBuddy(hwnd, s);
    return old;
}

LRESULT OnGetBase(HWND hwnd) { return StateOf<UpDownState>(hwnd)->base; }

}  // namespace

void RegisterUpDownClass() {
    BuddyLinks().clear();
    AddControlClass(UPDOWN_CLASSA, UpDownProc, CS_DBLCLKS);
}

}  // namespace w32

extern "C" HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, HINSTANCE instance,
                                    HWND buddy, int upper, int lower, int pos) {
    HWND hwnd = CreateWindowExA(0, UPDOWN_CLASSA, "", style, x, y, cx, cy, parent, static_cast<HMENU>(id), instance, nullptr);
    if (!hwnd) return 0;
    // 32-bit, so that a range of five digits or more survives.
    SendMessageA(hwnd, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    // The range has to come first, because the position is clamped to it: 500 sent while the
    // default range holds would become 100. The buddy follows last, so it is first filled with the
    // final position.
    SendMessageA(hwnd, UDM_SETPOS32, 0, pos);
    if (buddy) SendMessageA(hwnd, UDM_SETBUDDY, buddy, 0);
    return hwnd;
}
