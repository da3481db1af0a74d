// Services of the screen-command interpreter: the request sink and the one
// seam in front of it, the screen flags of ?QSV, the debug file "qsv.dbg",
// message texts from message libraries, the control requests the interpreter
// sends itself, and the routines that read the current panel for the host.
// Owns the flags, the seam and the interpreter's HostControlBlock; calls the
// configuration lookup, the file layer, the library files, the panel objects,
// the field records and the menus.
//
// HostControlBlock (CONTROL-HOST-SCREEN), 26 bytes, i16 words:
//   0 result, 2 length 26, 4 subFunction 1-8, 6 windowName (8 characters),
//   14 positionFlag, 16 column4, 18 row4, 20 windowMode, 22 pointerY, 24 pointerX
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/bytes.h"

namespace kiv {

// The sink: accepts a request in the calling form of the library's entry and
// does nothing in this build; 0.
int16_t SendScreenRequest(const uint8_t* code, uint8_t* block);

// The seam every request passes: by default it hands the request to
// SendScreenRequest. A test puts its own recorder or responder in its place.
using ScreenRequestSink = int16_t (*)(const uint8_t* code, uint8_t* block, size_t size);
ScreenRequestSink ReplaceScreenRequestSink(ScreenRequestSink sink);

// Sends one request; the block's result word afterwards.
int16_t SendRequest(int16_t code, uint8_t* block, size_t size);
inline int16_t SendRequest(int16_t code, ByteView block) { return SendRequest(code, block.data(), block.size()); }

// Screen flags: 1 when flag n (0-10) is on.
int GetScreenFlag(int n);
inline constexpr int ScreenFlagDebugLog = 0, ScreenFlagAutoRestore = 1, ScreenFlagPopUp = 2;
inline constexpr int ScreenFlagOverlapTest = 3, ScreenFlagAutoVirtual = 4, ScreenFlagBindAttributes = 5;
inline constexpr int ScreenFlagValueText = 6, ScreenFlagDeferShow = 7, ScreenFlagKeepField = 8;
inline constexpr int ScreenFlagMessageByName = 9, ScreenFlagModeAfterSave = 10;

// One line of the debug file (CR LF added), when flag 0 is on.
void WriteScreenDebugLog(const uint8_t* bytes, size_t count);
void LogScreenText(std::string_view text);
void LogScreenNumber(std::string_view label, int value);  // label and 3 digits, '-' and 2 when negative

// Control sub-functions.
inline constexpr int16_t CTL_OPEN_WINDOW = 1, CTL_CREATE_WINDOW = 2, CTL_PLACE_WINDOW = 3;
inline constexpr int16_t CTL_SET_POINTER = 4, CTL_MOVE_ROWS = 5, CTL_CLEAR_EVENT = 6;
inline constexpr int16_t CTL_DRAIN_MESSAGES = 7, CTL_INIT = 8;
inline constexpr size_t kHostControlBlockSize = 26;
namespace hc {
inline constexpr size_t result = 0, length = 2, subFunction = 4, windowName = 6, positionFlag = 14;
inline constexpr size_t column4 = 16, row4 = 18, windowMode = 20, pointerY = 22, pointerX = 24;
}  // namespace hc

// The interpreter's own HostControlBlock, and sending it with a sub-function;
// its result word afterwards.
ByteView InterpreterControlBlock();
int16_t SendControlRequest(int16_t subFunction);
bool ControlRequestSent();

// The message of a reference: 1 and the text (at most 80 characters), or 0.
int LookupScreenMessage(ByteView reference, uint8_t (&text)[80], size_t* length);

// The cursor field's value and the host buffer (the field's data length):
// direction 1 before the converse, 0 after it.
void ExchangeScreenFieldData(uint8_t* buffer, int direction);
// The current panel for the host (kWindowInfoSize bytes).
void GetScreenWindowInfo(ByteView info);
void SendTopLineText();
void SetMenuItemStatesFromText(ByteView letters);
void SelectFirstMarkedField(ByteView letters);
int CheckSpaceKeyAccepted(int flag);
int GetMenuItemPosition(int itemId);

// The current panel's area positions: how many letters the types and
// attributes areas hold.
size_t CurrentPanelAreaCount();

// Extended scrolling through the host's ExtendedScrollRecord (host_keys.cpp).
void SetUpExtendedScroll(uint8_t* record);
void UpdateExtendedScrollOffset(uint8_t* record);
void ResetHostKeysForTests();
void ResetScreenCommandsForTests();

// Back to the state at load: flags unread, no control request sent.
void ResetScreenServicesForTests();

}  // namespace kiv
