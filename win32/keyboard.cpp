// The keyboard: key state (physical, and as of the message being handled),
// key events turned into WM_KEYDOWN, WM_KEYUP and the WM_SYS* messages with
// PC scan codes in lParam, and TranslateMessage's characters on a US layout.
#include <cstring>

#include "win32/focus.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

// Two key tables are kept because an event can arrive well before its message is read: KeyMessage
// moves state when it removes an event, SetPhysicalKeyDown moves physical. A program that reads
// its queue late still finds Shift as it was for the message in hand. Num Lock starts on in both
// tables, and ResetKeyboard returns to that.
struct KeyboardState {
    uint8_t state[256] = {};     // as of the last message read: 0x80 down, 0x01 toggled
    uint8_t physical[256] = {};  // as the events were injected
    // Written at each key down read and left alone by key ups, so when Alt is released it tells a
    // lone Alt from the end of Alt+F.
    bool altAlone = false;       // Alt went down and nothing else since
    // The back end's character for the last key down read, for TranslateMessage.
    int character = RawInput::kLayoutCharacter;
    // Key and time of that key down. TranslateMessage compares both, so the character is not given
    // to a message for another key or moment.
    int characterVk = 0;
    DWORD characterTime = 0;
    KeyboardState() { state[VK_NUMLOCK] = physical[VK_NUMLOCK] = 0x01; }
};

KeyboardState& Keys() {
    static KeyboardState k;
    return k;
}

struct ScanEntry {
    int vk;
    UINT scan;
    bool extended;
};

// The extended flag tells apart keys that share a scan code: 0x4D is VK_NUMPAD6 without it and
// VK_RIGHT with it. Order matters to MapVirtualKeyA, which takes the first match for a scan code:
// VK_SHIFT, VK_CONTROL and VK_MENU stand before their left-hand forms, so 0x2A gives VK_SHIFT and
// not VK_LSHIFT.
constexpr ScanEntry kScanCodes[] = {
    {VK_ESCAPE, 0x01, false}, {'1', 0x02, false},        {'2', 0x03, false},
    {'3', 0x04, false},       {'4', 0x05, false},        {'5', 0x06, false},
    {'6', 0x07, false},       {'7', 0x08, false},        {'8', 0x09, false},
    {'9', 0x0A, false},       {'0', 0x0B, false},        {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false},  {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},       {'W', 0x11, false},        {'E', 0x12, false},
    {'R', 0x13, false},       {'T', 0x14, false},        {'Y', 0x15, false},
    {'U', 0x16, false},       {'I', 0x17, false},        {'O', 0x18, false},
    {'P', 0x19, false},       {VK_OEM_4, 0x1A, false},   {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false}, {VK_CONTROL, 0x1D, false}, {VK_LCONTROL, 0x1D, false},
    {VK_RCONTROL, 0x1D, true}, {'A', 0x1E, false},       {'S', 0x1F, false},
    {'D', 0x20, false},       {'F', 0x21, false},        {'G', 0x22, false},
    {'H', 0x23, false},       {'J', 0x24, false},        {'K', 0x25, false},
    {'L', 0x26, false},       {VK_OEM_1, 0x27, false},   {VK_OEM_7, 0x28, false},
    {VK_OEM_3, 0x29, false},  {VK_SHIFT, 0x2A, false},   {VK_LSHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},  {'Z', 0x2C, false},        {'X', 0x2D, false},
    {'C', 0x2E, false},       {'V', 0x2F, false},        {'B', 0x30, false},
    {'N', 0x31, false},       {'M', 0x32, false},        {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false}, {VK_DIVIDE, 0x35, true},
    {VK_RSHIFT, 0x36, false}, {VK_MULTIPLY, 0x37, false}, {VK_MENU, 0x38, false},
    {VK_LMENU, 0x38, false},  {VK_RMENU, 0x38, true},    {VK_SPACE, 0x39, false},
    {VK_CAPITAL, 0x3A, false}, {VK_F1, 0x3B, false},     {VK_F2, 0x3C, false},
    {VK_F3, 0x3D, false},     {VK_F4, 0x3E, false},      {VK_F5, 0x3F, false},
    {VK_F6, 0x40, false},     {VK_F7, 0x41, false},      {VK_F8, 0x42, false},
    {VK_F9, 0x43, false},     {VK_F10, 0x44, false},     {VK_NUMLOCK, 0x45, true},
    {VK_SCROLL, 0x46, false}, {VK_NUMPAD7, 0x47, false}, {VK_HOME, 0x47, true},
    {VK_NUMPAD8, 0x48, false}, {VK_UP, 0x48, true},      {VK_NUMPAD9, 0x49, false},
    {VK_PRIOR, 0x49, true},   {VK_SUBTRACT, 0x4A, false}, {VK_NUMPAD4, 0x4B, false},
    {VK_LEFT, 0x4B, true},    {VK_NUMPAD5, 0x4C, false}, {VK_CLEAR, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false}, {VK_RIGHT, 0x4D, true},   {VK_ADD, 0x4E, false},
    {VK_NUMPAD1, 0x4F, false}, {VK_END, 0x4F, true},     {VK_NUMPAD2, 0x50, false},
    {VK_DOWN, 0x50, true},    {VK_NUMPAD3, 0x51, false}, {VK_NEXT, 0x51, true},
    {VK_NUMPAD0, 0x52, false}, {VK_INSERT, 0x52, true},  {VK_DECIMAL, 0x53, false},
    {VK_DELETE, 0x53, true},  {VK_F11, 0x57, false},     {VK_F12, 0x58, false},
    {VK_LWIN, 0x5B, true},    {VK_RWIN, 0x5C, true},     {VK_APPS, 0x5D, true},
    {VK_F13, 0x64, false},    {VK_F14, 0x65, false},     {VK_F15, 0x66, false},
    {VK_F16, 0x67, false},    {VK_F17, 0x68, false},     {VK_F18, 0x69, false},
    {VK_F19, 0x6A, false},    {VK_F20, 0x6B, false},     {VK_F21, 0x6C, false},
    {VK_F22, 0x6D, false},    {VK_F23, 0x6E, false},     {VK_F24, 0x76, false},
};

struct OemChar {
    int vk;
    char plain;
    char shifted;
    int control;  // with Ctrl, -1 for none
};

constexpr OemChar kOemChars[] = {
    {VK_OEM_1, ';', ':', -1},    {VK_OEM_PLUS, '=', '+', -1}, {VK_OEM_COMMA, ',', '<', -1},
    {VK_OEM_MINUS, '-', '_', 0x1F}, {VK_OEM_PERIOD, '.', '>', -1}, {VK_OEM_2, '/', '?', -1},
    {VK_OEM_3, '`', '~', -1},    {VK_OEM_4, '[', '{', 0x1B}, {VK_OEM_5, '\\', '|', 0x1C},
    {VK_OEM_6, ']', '}', 0x1D},  {VK_OEM_7, '\'', '"', -1},
};

bool Down(const uint8_t* s, int vk) { return (s[vk & 0xFF] & 0x80) != 0; }

// The character a key makes on the US layout, or -1.
int CharacterOf(int vk, bool shift, bool ctrl, bool alt, bool caps, bool numLock) {
    // Tested first so that no later branch sees Ctrl and Alt together. Alt alone changes nothing
    // here: Alt+F still yields 'f', which TranslateMessage posts as WM_SYSCHAR.
    if (ctrl && alt) return -1;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+A to Ctrl+Z give 1 to 26, whatever Shift and Caps Lock say: 'C' is 67 - 65 + 1 = 3.
        if (ctrl) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other: with both, 'A' (65) becomes 97, 'a'.
        return (shift != caps) ? vk : vk + 32;
    }
    if (vk >= '0' && vk <= '9') {
        if (ctrl) {
            // 0 is a real character here, which is why "none" has to be -1 and callers test the
            // sign.
            if (shift && vk == '2') return 0;
            if (shift && vk == '6') return 0x1E;
            return -1;
        }
        // Indexed by the digit's value, so the string begins with the character of Shift+0; '7'
        // picks index 7, '&'.
        return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    }
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_BACK: return ctrl ? 127 : 8;
    case VK_TAB: return ctrl ? -1 : 9;
    case VK_ESCAPE: return 27;
    case VK_CANCEL: return ctrl ? 3 : -1;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    default: break;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return numLock ? '0' + (vk - VK_NUMPAD0) : -1;
    if (vk == VK_DECIMAL) return numLock ? '.' : -1;
    for (const OemChar& o : kOemChars)
        if (o.vk == vk) {
            // The minus key needs Shift as well for its control character: Ctrl+Shift+minus gives
            // 0x1F, Ctrl+minus nothing. The other keys take their table value with or without
            // Shift, so Ctrl+[ gives 0x1B.
            if (ctrl) return shift && vk == VK_OEM_MINUS ? 0x1F : (vk == VK_OEM_MINUS ? -1 : o.control);
            return shift ? o.shifted : o.plain;
        }
    return -1;
}

// Applies one press or release to a table and keeps the generic modifier codes in step with the
// left and right ones. vk indexes the table directly, so it must lie in 0 to 255.
void UpdateState(uint8_t* s, int vk, bool down) {
    auto set = [&](int k) {
        if (down) {
            // Auto-repeat sends further downs for a held key; testing 0x80 first keeps them from
            // flipping the toggle again. From 0x00 a press gives 0x81, the release 0x01, the next
            // press 0x80.
            if (!(s[k] & 0x80)) s[k] ^= 0x01;  // toggles on each press
            s[k] |= 0x80;
        } else {
            s[k] &= static_cast<uint8_t>(~0x80);
        }
    };
    set(vk);
    // An event that names just the generic modifier is recorded as the left key too.
    if (vk == VK_SHIFT) set(VK_LSHIFT);
    if (vk == VK_CONTROL) set(VK_LCONTROL);
    if (vk == VK_MENU) set(VK_LMENU);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL ||
        vk == VK_LMENU || vk == VK_RMENU) {
        // Relies on the codes running left Shift, right Shift, left Ctrl, right Ctrl, left Alt,
        // right Alt.
        int generic = vk <= VK_RSHIFT ? VK_SHIFT : vk <= VK_RCONTROL ? VK_CONTROL : VK_MENU;
        // The generic key stays down while either side is held: with both Shifts pressed,
        // releasing the left one leaves VK_SHIFT down because VK_RSHIFT still has 0x80.
        bool any = Down(s, generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU) ||
                   Down(s, generic == VK_SHIFT ? VK_RSHIFT : generic == VK_CONTROL ? VK_RCONTROL : VK_RMENU);
        if (any) {
            s[generic] |= 0x80;
        } else {
            s[generic] &= static_cast<uint8_t>(~0x80);
        }
    }
}

}  // namespace

// A key outside the table gives 0 and not extended; extended is written on both paths, so callers
// need not set it.
UINT ScanCodeOf(int vk, bool& extended) {
    for (const ScanEntry& e : kScanCodes)
        if (e.vk == vk) {
            extended = e.extended;
            return e.scan;
        }
    extended = false;
    return 0;
}

bool KeyDown(int vk) { return Down(Keys().state, vk); }
// Goes through UpdateState, so the toggle bit and the paired modifier codes move as well; altAlone
// and the stored character do not.
void SetKeyDown(int vk, bool down) { UpdateState(Keys().state, vk, down); }
bool PhysicalKeyDown(int vk) { return Down(Keys().physical, vk); }
void SetPhysicalKeyDown(int vk, bool down) { UpdateState(Keys().physical, vk, down); }

// Changes bit 0x01 in both tables and leaves 0x80 as it was, so setting a lock does not look like
// a press.
void SetKeyToggled(int vk, bool on) {
    for (uint8_t* s : {Keys().state, Keys().physical}) {
        uint8_t& v = s[vk & 0xFF];
        v = static_cast<uint8_t>(on ? v | 0x01 : v & ~0x01);
    }
}

Conversion KeyMessage(const RawInput& in, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                      MSG& out) {
    KeyboardState& k = Keys();
    bool down = in.type == RawInput::KeyDown;
    int vk = in.vk & 0xFF;
    // The table still holds the time before this event, so when the key is Alt itself its new
    // position comes from the event.
    bool altAfter = vk == VK_MENU ? down : Down(k.state, VK_MENU);
    bool ctrl = Down(k.state, VK_CONTROL);
    HWND focus = FocusWindow();
    HWND target = focus ? focus : ActiveWindow();
    // With Alt (and without Ctrl), and for F10, keys are system keys; so are
    // all keys while no window has the focus. Alt let go alone stays one.
    bool sys = (altAfter && !ctrl) || vk == VK_F10 || !focus;
    // On Alt's release altAfter is already false, so the choice rests on altAlone: Alt tapped
    // alone ends in WM_SYSKEYUP, Alt released after Alt+F in WM_KEYUP.
    if (vk == VK_MENU && !down) sys = k.altAlone || !focus;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    bool extended = false;
    UINT scan = ScanCodeOf(vk, extended);
    // Bit 29 says Alt is involved. It stays clear for a plain F10 and for system keys that go to
    // the active window because nothing has the focus.
    bool context = sys && focus && (altAfter || (vk == VK_MENU && !down && k.altAlone));
    bool previous = down ? Down(k.state, vk) : true;
    // Repeat count 1, scan code from bit 16, then the flags. The first press of 'A' (scan 0x1E)
    // gives 0x001E0001, a repeat 0x401E0001, the release 0xC01E0001; Alt+F4 (scan 0x3E) gives
    // 0x203E0001.
    DWORD lp = 1u | (scan << 16) | (extended ? 1u << 24 : 0u) | (context ? 1u << 29 : 0u) |
               (previous ? 1u << 30 : 0u) | (down ? 0u : 1u << 31);
    // Checked before any state changes: a skipped event must still find the keyboard as it was
    // when it is read later.
    if (target && !MatchesFilter(target, message, filter, filterMin, filterMax))
        return Conversion::Skipped;
    // A look without removal leaves the state alone, otherwise the same press read again would
    // appear as a repeat with bit 30 set.
    if (remove) {
        UpdateState(k.state, vk, down);
        if (down) {
            k.altAlone = vk == VK_MENU;
            k.character = in.character;
            k.characterVk = vk;
            k.characterTime = in.time;
        }
    }
    // Comes after the update on purpose: a removed event that has no window to go to still moves
    // the key table.
    if (!target || !Win(target)) return Conversion::Dropped;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    out = MSG{target, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(lp), in.time, pt};
    return Conversion::Taken;
}

void ResetKeyboard() { Keys() = KeyboardState{}; }

}  // namespace w32

using namespace w32;

extern "C" {

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    UINT m = msg->message;
    // Key ups report TRUE but post nothing.
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
    int vk = static_cast<int>(msg->wParam & 0xFF);
    KeyboardState& k = Keys();
    const uint8_t* s = k.state;
    // Uses the state as of the last message read, so it should run before the next key message is
    // taken from the queue.
    int ch = CharacterOf(vk, Down(s, VK_SHIFT), Down(s, VK_CONTROL), Down(s, VK_MENU),
                         (s[VK_CAPITAL] & 1) != 0, (s[VK_NUMLOCK] & 1) != 0);
    // The back end's character replaces the US layout's for this very key down; kNoCharacter
    // suppresses the character altogether.
    if (k.character != RawInput::kLayoutCharacter && k.characterVk == vk && k.characterTime == msg->time)
        ch = k.character == RawInput::kNoCharacter ? -1 : k.character;
    if (ch >= 0)
        Post(msg->hwnd, m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), msg->lParam);
    // F1 asks for help through WM_HELP (DefWindowProcA answers WM_KEYF1).
    if (vk == VK_F1 && m == WM_KEYDOWN && !Down(s, VK_SHIFT) && !Down(s, VK_CONTROL))
        Post(msg->hwnd, WM_KEYF1, 0, 0);
    return TRUE;
}

SHORT GetKeyState(int vk) {
    const uint8_t v = Keys().state[vk & 0xFF];
    // A held key has to come out negative as a SHORT: 0xFF80, or 0xFF81 when also toggled. A key
    // that is up gives 0 or 1.
    return static_cast<SHORT>(((v & 0x80) ? 0xFF80 : 0) | (v & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    // Reads the physical table, so it can be ahead of GetKeyState; the low bit is not reported.
    return static_cast<SHORT>(PhysicalKeyDown(vk) ? 0x8000 : 0);
}

BOOL GetKeyboardState(LPBYTE state) {
    if (!state) return FALSE;
    std::memcpy(state, Keys().state, 256);
    return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
    switch (mapType) {
    case 0: {  // virtual key to scan code
        // The extended flag is dropped, so VK_RIGHT and VK_NUMPAD6 both answer 0x4D.
        bool ext;
        return ScanCodeOf(static_cast<int>(code), ext);
    }
    case 1:  // scan code to virtual key
        for (const ScanEntry& e : kScanCodes)
            if (e.scan == code && !e.extended) return static_cast<UINT>(e.vk);
        return 0;
    case 2: {  // virtual key to unshifted character
        // Num Lock is passed as on so that keypad digits map to their digits. Letters come back in
        // lower case and are raised again: 'A' gives 97, then 65.
        int ch = CharacterOf(static_cast<int>(code), false, false, false, false, true);
        return ch < 0 ? 0 : static_cast<UINT>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    }
    default: return 0;
    }
}

}  // extern "C"
