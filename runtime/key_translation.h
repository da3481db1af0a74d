// Key translation: every key or event the converse receives becomes one
// ConverseActionCode, by the panel's key-mapping pairs, default push button,
// mnemonics, cursor-key slots, exit keys, help keys and the window's menu
// accelerators. Owns no state; reads and writes the converse state words of
// the CurrentPointerTable (CommandId, PendingField, PendingEvent,
// InsertToggle), calls the field records, the input states, the menus, the
// host key lists and the click conversion of the field navigation.
//
// ConverseActionCode: the low byte is the action (1-25 cursor and field
// moves, letters for events), the flags sit above it.
// The panel's key lists are pieces of PanelProperties part D, i16 KeyCodes:
// piece 3 the 25 cursor-key slots, piece 4 the exit keys (-k: k leaves
// without the field check), piece 5 the pairs (to, from).
#pragma once

#include <cstdint>

#include "runtime/bytes.h"
#include "runtime/input_checks.h"

namespace kiv {

inline constexpr int ACT_IN_FIELD = 0x100;
inline constexpr int ACT_FIELD_MOVE = 0x200;
inline constexpr int ACT_EXIT = 0x400;
inline constexpr int ACT_SCROLL = 0x1000;
inline constexpr int ACT_FIELD_LEFT = 0x2000;
inline int ActionLetter(int action) { return action & 0xFF; }

// EventCodes: negative key codes the event wait answers.
inline constexpr int16_t TIMEOUT_EVENT = -1;
inline constexpr int16_t CONTROL_CHANGE_EVENT = -2;
inline constexpr int16_t WINDOW_SWITCH_EVENT = -3;
inline constexpr int16_t FIELD_LEFT_EVENT = -4;
inline constexpr int16_t CLOSE_EVENT = -5;
inline constexpr int16_t MENU_EVENT = -6;
inline constexpr int16_t ROW_REQUEST_EVENT = -7;
inline constexpr int16_t DISPLAY_ONLY_BUTTON_EVENT = -8;
inline constexpr int16_t WINDOW_SIZE_EVENT = -9;
inline constexpr int16_t POINTER_EVENT = -10;
inline constexpr int16_t RIGHT_CLICK_EVENT = -11;
inline constexpr int16_t DOUBLE_CLICK_EVENT = -12;
inline constexpr int16_t RIGHT_DOUBLE_CLICK_EVENT = -13;
inline constexpr int16_t REGION_CLICK_EVENT = -14;
inline constexpr int16_t COMPANION_KEY_EVENT = -15;
inline constexpr int16_t CONTROL_NOTIFY_EVENT = -16;
inline constexpr int16_t FIELD_END_EVENT = -17;
inline constexpr int16_t FOCUS_REQUEST_EVENT = -18;
inline constexpr int16_t KEPT_INPUT_EVENT = -19;

inline constexpr int16_t kKeyEnter = 13;
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeyTab = 9;
inline constexpr int16_t kFirstAltKey = 272;  // KEY-ALT-Q
inline constexpr int16_t kLastAltKey = 306;

// The panel's key lists (PanelProperties part D pieces 3, 4 and 5).
inline constexpr int kCursorKeyPiece = 3;
inline constexpr int kExitKeyPiece = 4;
inline constexpr int kKeyPairPiece = 5;
inline constexpr int kCursorKeySlots = 25;
// Piece k (1-8) of the current panel's properties part D, cut to it.
ByteView PanelPropertiesPiece(int k);

// Mouse tracking is on for the current window.
bool MouseTrackingOnHere();
// The current window's cell-cursor flag (WindowRecord part C byte 31).
bool CellCursorFlag();
void SetCellCursorFlag(bool on);

// The ConverseActionCode of the key (which may be rewritten).
int TranslateKey(int16_t* key);
// ACT_EXIT (and maybe ACT_NO_CHECK and the host lists' flags), or 0.
int IsPanelExitKey(int16_t key, int noButtonCheck);
// ACT_NO_CHECK when the menu item of CommandId is an option item.
int MenuCommandFlags();
// 0 none, 1 found, 2 found but greyed; may rewrite the key and CommandId.
int FindPushButtonForKey(int16_t* key);
// Returns 0; the last text field with "~letter" becomes PendingField.
int FindFieldByMnemonic(int16_t* key);
// A click or space on the current field: a radio or check box changes, a
// field that returns when selected ends the converse.
int ConvertClickToFieldEvent(int16_t* key, int action);

}  // namespace kiv
