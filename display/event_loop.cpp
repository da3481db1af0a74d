// KIV's event wait, its key maps, the type-ahead buffer and the clock of the
// process. WaitForEvent pumps window messages until a window procedure has
// left an event in the CurrentPointerTable; keyboard messages go either to the
// current field's control or to the panel window, which maps them to KeyCodes.
// The process clock is the window system's, so a test or an input script that
// moves it moves the runtime's lock retries with it.
#include <cstring>
#include <vector>

#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/call_trace.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/key_translation.h"
#include "runtime/national.h"
#include "runtime/runtime_clock.h"
#include "runtime/window_list.h"
#include "win32/kernel.h"

namespace kiv {

namespace {

// Turns window messages into one 16-bit answer per call of WaitForEvent. The wait pumps messages
// until a pending event, a pending field or a window switch stands in the shared pointer table,
// then picks one of them in a fixed order. Before a key message is translated, PumpOneMessage
// takes a snapshot of the current field and may send the message to the panel window instead of
// the control. The Map functions turn keys into codes: characters up to 255, the other keys mostly
// above. Typed-ahead keys pass through a buffer that the wait looks into before its loop and after
// each round.
struct WindowSystemClock final : RuntimeClock {
    // The headless window system's Sleep only moves its clock; the real wait
    // keeps a retry against another process from spinning.
    void SleepSeconds(int seconds) override {
        // A negative count cast to DWORD would become a wait of many days, so anything below one
        // second returns at once.
        if (seconds <= 0) return;
        Sleep(static_cast<DWORD>(seconds) * 1000);
        SystemClock().SleepSeconds(seconds);
    }
    uint64_t NowMilliseconds() override { return GetTickCount(); }
};
WindowSystemClock windowSystemClock;

// Keys typed ahead: 0 marks an empty entry, the first entry is the oldest.
struct TypeAheadBuffer {
    uint8_t state = 0;  // 0 ?KBF unread, 'n' off, 'y' on
    // The length stays fixed once set: PopTypeAheadKey adds a 0 at the end for each code it takes
    // from the front.
    std::vector<int16_t> codes;
};
TypeAheadBuffer typeAhead;
// Stays 1 until TraceConverseKey answers Off; after that WaitForEvent no longer asks, until
// ResetEventLoop sets it again.
uint8_t traceByte = 1;

// Position i stands for code 272 + i. The repeated P and L fill gaps, so that A falls on 14 (286)
// and Z on 28 (300); removing one shifts the codes behind it.
constexpr char kAltLetters[] = "QWERTYUIOPPPPPASDFGHJKLLLLLLZXCVBNM";

struct KeyRoutingRecord {
    uint8_t kind = 0, state = 0, subKind = 0, dataClass = 0;
    HWND window = 0, control = 0;
};

CurrentPointerTable& Cp() { return CurrentPointers(); }

// The high bit of GetKeyState means held down; the low bit is the toggle state and must not count.
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
int Modifiers() { return (Down(VK_CONTROL) ? 1 : 0) | (Down(VK_SHIFT) ? 2 : 0); }

// Kind 0 means that no field control is involved, either because the cell cursor is on or because
// no field is current. PumpOneMessage then reroutes keys just while the tab control has the focus.
KeyRoutingRecord BuildKeyRoutingRecord() {
    KeyRoutingRecord r;
    r.window = windowLayer.TargetWindow;
    const bool cellCursor = Cp().window.c.size() > wc::cellCursorFlag && Cp().window.c.Byte(wc::cellCursorFlag) != 0;
    FieldView f = CurrentField();
    if (cellCursor || !f.Exists()) return r;
    r.kind = f.Letter(fc::controlKind);
    r.state = f.Letter(fc::inputState);
    r.subKind = f.Letter(fc::subKind);
    r.dataClass = f.Letter(fc::dataClass);
    r.control = windowLayer.TargetControl;
    return r;
}

bool IsExitKey(int16_t code) { return IsPanelExitKey(code, 1) != 0; }

bool MultiLine(uint8_t subKind) { return subKind == 'm' || subKind == 's' || subKind == 'h'; }

// Whether a key message for the field's control goes to the panel instead.
bool ToPanel(const KeyRoutingRecord& r, const MSG& m) {
    const bool keyMessage = m.message == WM_KEYDOWN || m.message == WM_KEYUP;
    const WPARAM vk = m.wParam;
    const bool fkey = vk >= VK_F1 && vk <= VK_F24;
    switch (r.kind) {
        case 'e':
        case 'l':
        case 'o':
            if (m.message == WM_CHAR) {
                if (vk >= 32 || vk == 8) return false;
                // The same condition as for VK_RETURN below, so that the key-down and the
                // character of Enter go to the same window.
                if (vk == 13 && r.kind == 'e' && MultiLine(r.subKind) && r.state == 0) return false;
                // Characters 3, 22 and 24 are Ctrl+C, Ctrl+V and Ctrl+X; with this mode bit they
                // stay with the control for the clipboard.
                if ((windowLayer.EditMode & 4) && (vk == 3 || vk == 22 || vk == 24)) return false;
                return true;
            }
            if (!keyMessage) return false;
            if (vk == VK_LEFT || vk == VK_RIGHT) return r.kind != 'e' && r.state == 'p';
            // These keys leave the control when their code without modifiers is an exit key, Up
            // for instance as 328. Multi-line and spin edits keep them for their own use.
            if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT)
                return IsExitKey(MapExtendedKey(vk, 0)) && (r.kind != 'e' || !(MultiLine(r.subKind) || r.subKind == 'b'));
            if (vk == VK_RETURN) return !(r.kind == 'e' && MultiLine(r.subKind) && r.state == 0);
            if (vk == VK_TAB || vk == VK_ESCAPE) return true;
            if (fkey) {
                // A side effect of the routing test: the flag is set when F1 goes down and cleared
                // when it comes up.
                if (vk == VK_F1) windowLayer.HelpFromControl = m.message == WM_KEYDOWN;
                return true;
            }
            if (vk == VK_INSERT) return !((windowLayer.EditMode & 4) && (Down(VK_SHIFT) || Down(VK_CONTROL)));
            if ((vk == VK_BACK || vk == VK_DELETE) && m.message == WM_KEYDOWN && r.kind == 'e')
                windowLayer.DeletePending = 1;
            return false;
        case 'p':
        case 'r':
        case 'c': {
            if (!keyMessage || vk == VK_SPACE) return false;
            const UINT scan = (static_cast<UINT>(m.lParam) >> 16) & 0xFF;
            // A check box may use plus and minus itself, on the keypad or on the main keys with
            // these two scan codes, so they are not taken from it.
            if (r.kind == 'c' && (vk == VK_ADD || vk == VK_SUBTRACT || scan == 0x0C || scan == 0x0D)) return false;
            return true;
        }
        case 'v':
        case 'h':
            return keyMessage && !(vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR ||
                                   vk == VK_NEXT);
        case 'i':
            if (!keyMessage) return false;
            if (r.dataClass != 5) return true;
            if (vk == VK_ESCAPE || fkey) return true;
            if (vk == VK_TAB || vk == VK_RETURN) return r.subKind != 't';
            if (vk == VK_PRIOR || vk == VK_NEXT) return IsExitKey(MapExtendedKey(vk, 0));
            return false;
        default:
            // Left and right stay where they are, so that a focused tab control can still change
            // its tab.
            return keyMessage && vk != VK_LEFT && vk != VK_RIGHT;
    }
}

}  // namespace

RuntimeClock& ProcessClock() { return windowSystemClock; }

int16_t MapExtendedKey(WPARAM vk, int modifiers) {
    const bool ctrl = modifiers & 1;
    switch (vk) {
        case VK_UP: return ctrl ? 397 : 328;
        case VK_DOWN: return ctrl ? 401 : 336;
        case VK_PRIOR: return ctrl ? 388 : 329;
        case VK_NEXT: return ctrl ? 374 : 337;
        default: return 0;
    }
}

int16_t MapKeyDown(WPARAM vk, LPARAM, int16_t) {
    const int mods = Modifiers();
    const bool ctrl = mods & 1, shift = mods & 2;
    if (vk >= VK_F1 && vk <= VK_F10) {
        const int i = static_cast<int>(vk - VK_F1);
        // Each modifier state has a run of ten codes: Shift+F3 has i = 2 and gives 342, plain F10
        // gives 324. F11 and F12 do not continue these runs and are mapped in pairs below.
        return static_cast<int16_t>((ctrl && shift ? 360 : ctrl ? 350 : shift ? 340 : 315) + i);
    }
    if (vk == VK_F11 || vk == VK_F12) {
        const int i = vk == VK_F11 ? 0 : 1;
        return static_cast<int16_t>((ctrl && shift ? 395 : ctrl ? 393 : shift ? 391 : 389) + i);
    }
    switch (vk) {
        case VK_TAB: return ctrl ? 404 : 0;  // else the character follows
        case VK_ESCAPE: return 27;
        case VK_HOME: return ctrl ? 375 : 327;
        case VK_LEFT: return ctrl ? 371 : 331;
        case VK_RIGHT: return ctrl ? 372 : 333;
        case VK_END: return ctrl ? 373 : 335;
        case VK_INSERT: return ctrl ? 402 : 338;
        case VK_DELETE: return ctrl ? 403 : 339;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: return MapExtendedKey(vk, mods);
        default: return 0;
    }
}

// `previous` is an earlier code, by which a Tab or Escape character is matched with its key-down.
// Character 27 without a previous 27, as Ctrl+[ makes it, gives 0.
int16_t MapCharKey(WPARAM character, LPARAM keyData, int16_t previous) {
    if (character == 9) {
        if (previous == 404) return 404;  // Ctrl+Tab already has its code
        return Down(VK_SHIFT) ? 271 : 9;
    }
    if (character == 27) return previous == 27 ? 27 : 0;
    const UINT scan = (static_cast<UINT>(keyData) >> 16) & 0xFF;
    // Scan code 0x53 is the decimal key of the keypad; the full stop of the main keys has another
    // one and stays a full stop.
    if (character == '.' && scan == 0x53 && IsDecimalComma()) return ',';
    return static_cast<int16_t>(character & 0xFF);
}

int16_t MapAltKey(WPARAM vk, int16_t previous) {
    if (vk < 'A' || vk > 'Z') return previous;
    // The range test above ensures that strchr finds the letter, since all 26 are in the table. It
    // finds the first place, so P gives 281 and L gives 294.
    return static_cast<int16_t>(272 + (std::strchr(kAltLetters, static_cast<int>(vk)) - kAltLetters));
}

uint8_t AltKeyToLetter(int16_t code) {
    // 306 is 272 plus 34, the last place in the table. Codes in the gaps answer too: 283 gives P,
    // although MapAltKey makes 281 of P.
    if (code < 272 || code > 306) return 0;
    return static_cast<uint8_t>(kAltLetters[code - 272]);
}

int QueueTypeAheadKey() {
    if (typeAhead.state == 0) {
        const char* kbf = LookupConfigKey("?KBF");
        typeAhead.state = kbf && std::strcmp(kbf, "1") == 0 ? 'y' : 'n';
        if (typeAhead.state == 'y') typeAhead.codes.assign(20, 0);
    }
    if (typeAhead.state != 'y') return 0;
    // The first empty entry takes the key, which keeps the oldest in front. With no empty entry
    // left the key is dropped, as the event is cleared either way.
    for (int16_t& entry : typeAhead.codes)
        if (entry == 0) {
            entry = Cp().PendingEvent;
            break;
        }
    Cp().PendingEvent = 0;  // keys reach the converse only through the buffer
    return 0;
}

// Hands out a key just when no event is pending, so that an event from a window procedure is not
// overwritten.
int PopTypeAheadKey() {
    if (typeAhead.state != 'y' || Cp().PendingEvent != 0 || typeAhead.codes.empty() || typeAhead.codes[0] == 0)
        return 0;
    Cp().PendingEvent = typeAhead.codes[0];
    typeAhead.codes.erase(typeAhead.codes.begin());
    typeAhead.codes.push_back(0);
    return 0;
}

// Switches the buffer on whatever ?KBF says. The length counts bytes, two to a code, so 5 bytes
// give 2 codes; null or a shorter length leaves an empty list.
int SetTypeAheadKeys(const uint8_t* codes, int length) {
    typeAhead.state = 'y';
    typeAhead.codes.assign(length >= 2 && codes ? static_cast<size_t>(length / 2) : 0, 0);
    for (size_t i = 0; i < typeAhead.codes.size(); ++i) typeAhead.codes[i] = LoadI16(codes + 2 * i);
    return 0;
}

void ResetEventLoop() {
    typeAhead = TypeAheadBuffer{};
    traceByte = 1;
}

int PumpOneMessage(bool route) {
    MSG m;
    if (!GetMessageA(&m, 0, 0, 0)) return 0;
    // Alt with a letter goes to the panel window whichever control has the focus, and even when
    // `route` is false.
    if ((m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP) && m.wParam >= 'A' && m.wParam <= 'Z' &&
        windowLayer.TargetWindow) {
        m.hwnd = windowLayer.TargetWindow;
    } else if (route && m.hwnd && m.hwnd != windowLayer.TargetWindow &&
               (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR)) {
        const KeyRoutingRecord r = BuildKeyRoutingRecord();
        const bool routed = r.kind != 0 || windowLayer.tabFocusState == 2;
        if (routed && r.window && ToPanel(r, m)) m.hwnd = r.window;
    }
    // Has to follow the rerouting: the character message is made for the window in m.hwnd, so it
    // goes where the key-down went.
    TranslateMessage(&m);
    DispatchMessageA(&m);
    return 1;
}

int16_t WaitForEvent() {
    HWND window = LoadTargetWindow();
    // No window of ours can take input: a check for a key that found none.
    if (!window || !IsWindow(window)) return -1;
    ByteView character = Cp().converse.character;
    uint8_t letter = character.size() > 102 ? character.Byte(102) : 0;
    const uint8_t asked = letter;
    if (character.size() > 102) {
        // The letters s, c, u and b hold for one wait: the block gets 0, k, t or a for the next.
        // `asked` keeps the original, since the byte is already replaced when the loop starts.
        uint8_t next = letter == 's' ? 0 : letter == 'c' ? 'k' : letter == 'u' ? 't' : letter == 'b' ? 'a' : letter;
        character.SetByte(102, next);
        letter = next;
    }
    const bool keepFocus = asked == 's' || asked == 'c' || asked == 'u' || asked == 'b';
    const bool polling = asked == 'k' || asked == 'c';
    int pollCounter = 0;
    // Byte 105 holds seconds, so 3 starts a timer of 3000 ms. A running timer is not started
    // again: with 't' it runs on over several waits, while 'a' stops it at the end of each.
    if (!polling && (letter == 'a' || letter == 't')) {
        const uint8_t seconds = character.size() > 105 ? character.Byte(105) : 0;
        if (seconds && !windowLayer.AcceptTimerWindow) {
            windowLayer.AcceptTimerWindow = window;
            SetTimer(window, kTimerId, seconds * 1000u, nullptr);
        } else if (!seconds && windowLayer.AcceptTimerWindow) {
            KillTimer(windowLayer.AcceptTimerWindow, kTimerId);
            windowLayer.AcceptTimerWindow = 0;
        }
    }
    PopTypeAheadKey();
    while (Cp().SwitchWindow == 0 && Cp().PendingField == 0 && Cp().PendingEvent == 0) {
        if (windowLayer.SwitchCandidate) {
            NoteStateChange();
            if (windowLayer.SwitchCandidate != windowLayer.TargetWindow) {
                // Set just for the call of ActivateCurrentWindow. Left set, it would end the loop
                // with -3.
                Cp().SwitchWindow = Cp().window.b.size() > 2 ? Cp().window.b.I16(wb::number) : 0;
                ActivateCurrentWindow();
                Cp().SwitchWindow = 0;
            }
            if (!keepFocus) {
                FieldView f = CurrentField();
                const bool cellCursor = Cp().window.c.size() > wc::cellCursorFlag && Cp().window.c.Byte(wc::cellCursorFlag);
                const uint8_t kind = f.Exists() ? f.Letter(fc::controlKind) : 0;
                if (!cellCursor && kind != 0 && kind != 'i' && f.ControlHandle()) FocusFieldControl();
                else FocusCurrentWindow();
            }
            windowLayer.SwitchCandidate = 0;
        }
        MSG peek;
        if (windowLayer.CaretState == 3 && !PeekMessageA(&peek, 0, 0, 0, PM_NOREMOVE))
            PostMessageA(windowLayer.TargetWindow, WM_USER, USER_CARET_RESTORE, 0);
        // A polling wait does not block. With CheckPollCount 2, the first three looks at an empty
        // queue raise the counter to 3 and the fourth posts the timeout.
        if (polling) {
            if (PeekMessageA(&peek, 0, 0, 0, PM_NOREMOVE)) {
                pollCounter = 0;
                PumpOneMessage(true);
            } else if ((Cp().TrackingMode & 1) == 0 && HintStateNow() == 0 && GetCapture()) {
                // While the mouse is captured the count starts afresh, so that no timeout falls
                // into a drag.
                pollCounter = 0;
            } else if (pollCounter > windowLayer.CheckPollCount || (Cp().TrackingMode & 1)) {
                PostMessageA(window, WM_USER, USER_TIMEOUT, 0);
            } else {
                ++pollCounter;
            }
        } else {
            PumpOneMessage(true);
        }
        // A key queued during the dispatch has had its PendingEvent cleared; without this call the
        // loop would not notice it.
        PopTypeAheadKey();
    }
    int16_t answer;
    // Event -7 goes before a window switch, a switch before a field, a field before other events.
    // SwitchWindow and PendingField stay set for the caller, and an event passed over waits for a
    // later call.
    if (Cp().PendingEvent == -7) {
        answer = -7;
        Cp().PendingEvent = 0;
    } else if (Cp().SwitchWindow != 0) {
        answer = -3;
    } else if (Cp().PendingField != 0) {
        // HandleScrollMessage sets the flag when a vertical scroll moved the cursor, which gives
        // -18 instead of -10.
        answer = windowLayer.ScrollFocusFlag ? -18 : -10;
        windowLayer.ScrollFocusFlag = 0;
    } else {
        answer = Cp().PendingEvent;
        Cp().PendingEvent = 0;
    }
    if (letter == 'a' && windowLayer.AcceptTimerWindow) {
        KillTimer(windowLayer.AcceptTimerWindow, kTimerId);
        windowLayer.AcceptTimerWindow = 0;
    }
    if (traceByte) traceByte = TraceConverseKey(answer) == TraceState::Off ? 0 : 1;
    return answer;
}

}  // namespace kiv
