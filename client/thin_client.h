// The program dm6cl32 run as a thin client: its command line, the hidden window
// "dm6cl16" whose message loop does the work one server message at a time, and
// the relay of panel messages between the server and the outside panel-request
// library "dm6unbuf.dll" (entry "_ProcessDM6Data"), scrambled once the server
// has sent a scramble key. Owns the process-wide state of the run: the debug
// flag, the ConnectPayload, the window, the kept socket, the PanelBuffer and
// the outside library. Calls the window system, the exported connection
// functions, the scrambling, the configuration and the error log.
//
// Panel message (the data of an OP-PANEL-DATA message), little-endian:
//   offset size meaning
//        0    2  message type (115: a scramble key, answered by nothing)
//        2    n  payload, n <= 32,767 (the PanelBuffer)
// A reply is the bytes the library leaves in the PanelBuffer, without a type.
// Entry: int16 _ProcessDM6Data(int type, void* buffer, int16* length); result
// -1 sends no reply, 16 sends the reply and ends the run.
//
// A message that does not fit the PanelBuffer (or has no type), a key message
// shorter than a key, and a reply length below 0 are refused: the first and
// the last end the run (logged), a short key is logged and changes nothing.
// Only the hidden window's destruction ends the message loop: the download
// window of the same class may come and go during the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/panel_request.h"
#include "win32/win32.h"

namespace talv {

constexpr UINT WM_SERVER_MESSAGE = WM_USER + 1;
constexpr size_t kPanelBufferSize = DM6_PANEL_BUFFER_SIZE;
constexpr uint16_t kMsgScrambleKey = 115;  // MSG-SCRAMBLE-KEY
constexpr int kProcessResultNoReply = DM6_PROCESS_NO_REPLY;
constexpr int kProcessResultEnd = DM6_PROCESS_END;

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showState);
int ParseClientCommandLine(std::string_view commandLine);
// 1 when the payload's first word is a check number that matches the rest;
// the rest is then what the payload holds.
int CheckCommandLinePayload(std::string& payload);
int RegisterClientWindowClass(HINSTANCE instance);
int CreateClientWindowAndConnect(HINSTANCE instance);
LRESULT CALLBACK ClientWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void OnServerMessage();
void ProcessRPCMessage(HGLOBAL message, uint32_t length);

// What the command line set.
bool ClientDebugOn();
const std::string& ConnectPayload();
// The hidden window, 0 when there is none.
HWND ClientWindow();
// Forgets the run's state (nothing is closed), as at process start.
void ForgetThinClient();

}  // namespace talv
