// Raw keyboard and mouse input waiting in the queue, turned into window
// messages when the queue is read: the target is chosen then (focus, capture,
// the window under the mouse), WM_MOUSEACTIVATE and WM_SETCURSOR are sent
// before a button message, double clicks are found, and the key state that
// GetKeyState answers moves to the state as of that message. Calls the window
// tree, focus and messages.
#pragma once

#include "win32/user.h"

namespace w32 {

struct RawInput {
    enum Type : uint8_t { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, Wheel };
    Type type = KeyDown;
    int vk = 0;      // keys
    int button = 0;  // 0 left, 1 right, 2 middle
    POINT pt{0, 0};  // screen coordinates
    int wheel = 0;   // turns of the wheel in WHEEL_DELTA steps, away from the user positive
    DWORD time = 0;
    // The character a key down gives, in the window code page, when the back
    // end's own layout knows it: kLayoutCharacter leaves it to the US layout
    // rules, kNoCharacter gives none.
    int character = kLayoutCharacter;
    static constexpr int kLayoutCharacter = -1, kNoCharacter = -2;
};

void QueueInput(RawInput input);
// Key state as of the message being handled, and the physical state.
bool KeyDown(int vk);
void SetKeyDown(int vk, bool down);
bool PhysicalKeyDown(int vk);
void SetPhysicalKeyDown(int vk, bool down);
// The toggle of a lock key, as the back end's keyboard reports it.
void SetKeyToggled(int vk, bool on);
// Turning one raw event into a message: Taken, Skipped (kept for a later
// read that matches the filter) or Dropped (eaten or without a target).
enum class Conversion { Taken, Skipped, Dropped };
Conversion KeyMessage(const RawInput& in, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                      MSG& out);
Conversion MouseMessage(const RawInput& in, HWND filter, UINT filterMin, UINT filterMax,
                        bool remove, MSG& out);
// The window under a screen point as the mouse finds it, and its hit-test
// code by the default rules.
HWND WindowAtPoint(POINT screen);
// Puts the mouse at a screen point without an event (the event follows).
void PlaceCursor(POINT screen);
void ResetKeyboard();
void ResetMouse();
bool InputPending();
bool TakeInputMessage(HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG& out);
// Scan code of a virtual key on the PC keyboard, and whether it is an extended key.
UINT ScanCodeOf(int vk, bool& extended);
void ResetInput();

}  // namespace w32
