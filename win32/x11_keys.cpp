// X key events as the core's key input: the keysym of the key's first level
// gives the virtual key (keys the table lacks, such as a national layout's
// letters, go by their PC scan code), and the text the input method gives
// is the character, in the window code page.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "win32/clock.h"
#include "win32/code_pages.h"
#include "win32/input.h"
#include "win32/x11_display.h"

namespace w32::x11 {
namespace {

// The platform's key for a character that no key of its own makes.
constexpr int kPacketKey = 0xE7;

struct KeyEntry {
    KeySym sym;
    int vk;
};

constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},  {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_Pause, VK_PAUSE},      {XK_Break, VK_CANCEL},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Print, VK_SNAPSHOT},   {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},      {XK_Home, VK_HOME},        {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},        {XK_Next, VK_NEXT},        {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},
    {XK_Clear, VK_CLEAR},        {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},  {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},         {XK_Meta_L, VK_MENU},      {XK_Meta_R, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},  {XK_Num_Lock, VK_NUMLOCK}, {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},       {XK_Menu, VK_APPS},        {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Delete, VK_DELETE},
    {XK_KP_Insert, VK_INSERT},   {XK_KP_Home, VK_HOME},     {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},     {XK_KP_Next, VK_NEXT},     {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},           {XK_KP_Right, VK_RIGHT},   {XK_KP_Down, VK_DOWN},
    {XK_KP_Begin, VK_CLEAR},     {XK_semicolon, VK_OEM_1},  {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},    {XK_minus, VK_OEM_MINUS},  {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},        {XK_grave, VK_OEM_3},      {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
};

void QueueKey(RawInput::Type type, int vk, int character = RawInput::kLayoutCharacter) {
    RawInput in;
    in.type = type;
    in.vk = vk;
    in.time = Now();
    in.character = character;
    QueueInput(in);
}

// The character for a typed code point: printable ones as the code page has
// them (or none), control characters by the layout rules.
int CharacterFor(uint32_t u) {
    if (u < 0x20 || u == 0x7F) return RawInput::kLayoutCharacter;
    uint8_t c = 0;
    return AnsiFromUnicode(u, c) ? c : RawInput::kNoCharacter;
}

}  // namespace

int VirtualKeyOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>('0' + (sym - XK_0));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (sym - XK_KP_0));
    if (sym >= XK_F1 && sym <= XK_F24) return static_cast<int>(VK_F1 + (sym - XK_F1));
    for (const KeyEntry& k : kKeys)
        if (k.sym == sym) return k.vk;
    return 0;
}

void SyncLockKeys(unsigned state) {
    SetKeyToggled(VK_CAPITAL, (state & LockMask) != 0);
    SetKeyToggled(VK_NUMLOCK, (state & Mod2Mask) != 0);
}

void OnKey(TopWindow& t, XKeyEvent& e) {
    bool press = e.type == KeyPress;
    char text[64] = {};
    KeySym looked = NoSymbol;
    int length = 0;
    if (press) {
        Status status = 0;
        length = t.ic ? Xutf8LookupString(t.ic, &e, text, sizeof text - 1, &looked, &status)
                      : XLookupString(&e, text, sizeof text - 1, &looked, nullptr);
        if (length < 0 || (t.ic && status == XBufferOverflow)) length = 0;
        if (!InputPending()) SyncLockKeys(e.state);
    }
    KeySym first = e.keycode ? XLookupKeysym(&e, 0) : NoSymbol;
    // The keypad follows Num Lock: its second level is the digit.
    if (IsKeypadKey(first) && press && looked != NoSymbol) first = looked;
    if (IsKeypadKey(first) && !press) {
        KeySym digit = XLookupKeysym(&e, 1);
        if ((e.state & Mod2Mask) && digit >= XK_KP_0 && digit <= XK_KP_9) first = digit;
    }
    int vk = VirtualKeyOf(first);
    if (!vk && e.keycode >= 8) vk = static_cast<int>(MapVirtualKeyA(e.keycode - 8, 1));
    if (!press) {
        if (vk) QueueKey(RawInput::KeyUp, vk);
        return;
    }
    std::vector<uint32_t> typed;
    if (t.ic) {
        typed = CodePoints(std::string_view(text, static_cast<size_t>(length)));
    } else {
        for (int i = 0; i < length; ++i) typed.push_back(static_cast<unsigned char>(text[i]));
        // Latin-1 lookups know no other characters; these keysyms name theirs.
        if (typed.empty() && looked == XK_EuroSign) typed.push_back(0x20AC);
        if (typed.empty() && (looked & 0xFF000000) == 0x01000000) typed.push_back(static_cast<uint32_t>(looked & 0xFFFFFF));
    }
    // With Ctrl or Alt the layout rules decide, as the core's menus and
    // accelerators expect.
    bool chord = (e.state & (ControlMask | Mod1Mask)) != 0;
    size_t used = 0;
    if (vk) {
        int character = RawInput::kLayoutCharacter;
        if (chord) {
            used = typed.size();
        } else if (!typed.empty()) {
            character = CharacterFor(typed[0]);
            used = 1;
        } else if (looked != NoSymbol && (looked < 0xFE00 || (looked >= XK_dead_grave && looked <= XK_dead_greek))) {
            // A character the lookup could not give (another script), or a
            // dead key waiting for the next: not the US key's character.
            character = RawInput::kNoCharacter;
        }
        QueueKey(RawInput::KeyDown, vk, character);
    }
    // What no key stands for (a composed text, a key the table lacks).
    for (size_t i = used; i < typed.size(); ++i) {
        int character = CharacterFor(typed[i]);
        if (character < 0) continue;
        QueueKey(RawInput::KeyDown, kPacketKey, character);
        QueueKey(RawInput::KeyUp, kPacketKey);
    }
}

}  // namespace w32::x11
