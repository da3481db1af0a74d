/*
 * Runs a client with a hidden window that passes server messages to a function loaded from a
 * library. WinMain reads the command line, registers the window class, creates the window and
 * connects, and a first WM_SERVER_MESSAGE starts the cycle. Handling one message posts the next
 * WM_SERVER_MESSAGE, until a failure or an end result breaks the chain. The window's destruction
 * then posts the quit message that ends the loop in WinMain. The functions share the state in
 * thinClient.
 */
#include "client/thin_client.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/connection.h"
#include "client/download_window.h"
#include "client/exported_calls.h"
#include "client/scramble.h"
#include "client/wire.h"
#include "client/window_hooks.h"
#include "runtime/bytes.h"
#include "win32/profile.h"

namespace talv {
namespace {

constexpr size_t kCommandLineLimit = 199;
constexpr size_t kPayloadLimit = 127;
constexpr size_t kServerNameLimit = 79;
constexpr char kLibraryName[] = "dm6unbuf.dll";
constexpr char kEntryName[] = DM6_PROCESS_ENTRY_NAME;

struct ThinClientState {
    bool debug = false;
    std::string payload;  // ConnectPayload
    HWND window = 0;
    int socket = kNoSocket;
    // Used in both directions: a message's payload is copied in, the library's function works on
    // it in place, and the reply is sent from the same bytes.
    std::vector<uint8_t> panelBuffer;
    HMODULE library = 0;
    ProcessDM6DataEntry entry = nullptr;
};
ThinClientState thinClient;

void Debug(const char* text) {
    if (thinClient.debug) ShowClientMessage(text, "Debug Message");
}

// A byte that, read as a signed 8-bit number, is 32 or less ends a word.
bool Separates(char c) { return static_cast<int8_t>(c) <= 32; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Ends the run: the library freed, the socket closed, the window destroyed
// (whose destruction posts the quit message).
void StopRun() {
    if (thinClient.library) FreeLibrary(thinClient.library);
    thinClient.library = 0;
    thinClient.entry = nullptr;
    CloseSocketIfOpen(thinClient.socket);
    thinClient.socket = kNoSocket;
    // ClientWindowProc compares the handle with thinClient.window while DestroyWindow runs, and
    // clears it there. Clearing it before this call would make that comparison fail, and no quit
    // message would be posted.
    if (thinClient.window) DestroyWindow(thinClient.window);
}

bool LoadOutsideLibrary() {
    try {
        // The buffer comes first and the entry is set last, so a non-null entry implies a buffer
        // of full size. If the entry lookup fails, the library stays loaded until the caller's
        // StopRun frees it.
        thinClient.panelBuffer.assign(kPanelBufferSize, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    thinClient.library = LoadLibraryA(kLibraryName);
    if (!thinClient.library) return false;
    FARPROC proc = GetProcAddress(thinClient.library, kEntryName);
    if (!proc) return false;
    // Through void (*)(): a function pointer of another type is what the entry is.
    thinClient.entry = reinterpret_cast<ProcessDM6DataEntry>(reinterpret_cast<void (*)()>(proc));
    return true;
}

}  // namespace

// Sorts the words into switches and payload, and joins the payload words with single spaces. "-d
// 195  ab -nosave" turns debug on and leaves the payload "195 ab".
int ParseClientCommandLine(std::string_view commandLine) {
    std::string line(commandLine.substr(0, kCommandLineLimit));
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && Separates(line[at])) ++at;
        size_t end = at;
        while (end < line.size() && !Separates(line[end])) ++end;
        if (end == at) break;
        std::string_view word(line.data() + at, end - at);
        if (SameIgnoringCase(word, "-D")) {
            thinClient.debug = true;
        } else if (!SameIgnoringCase(word, "-NOSAVE")) {
            if (!thinClient.payload.empty()) thinClient.payload += ' ';
            thinClient.payload += word;
            // The limit is applied after each added word, so the last word that fits only partly
            // is cut in the middle.
            if (thinClient.payload.size() > kPayloadLimit) thinClient.payload.resize(kPayloadLimit);
        }
        at = end;
    }
    return 0;
}

// The first word is a checksum over the rest. For "195 ab" the bytes 97 and 98 add up to 195, so
// the result is 1 and payload becomes "ab". The number is stripped even when the check fails.
int CheckCommandLinePayload(std::string& payload) {
    if (payload.empty()) return 0;
    size_t end = 0;
    while (end < payload.size() && !Separates(payload[end])) ++end;
    const long number = std::strtol(payload.substr(0, end).c_str(), nullptr, 10);
    // Just one separator is skipped after the number; further ones stay at the front of the rest.
    const std::string rest = end < payload.size() ? payload.substr(end + 1) : "";
    uint16_t sum = 0;
    // Only bytes 33 to 127 count towards the sum, so spaces can change without breaking the check.
    for (char c : rest)
        if (static_cast<int8_t>(c) > 32) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    payload = rest;
    const auto check = static_cast<uint16_t>(number);
    // A first word that is no number gives 0 and is refused, and so is a rest with nothing to add
    // up.
    return check != 0 && check == sum ? 1 : 0;
}

int RegisterClientWindowClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ClientWindowProc;
    wc.hInstance = instance;
    // Win32 takes a system colour index plus one in place of a brush handle, which keeps colour 0
    // apart from a null brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClientWindowClass;
    if (!RegisterClassA(&wc)) {
        ShowClientMessage("Could not register the window class", "Error Message");
        return 0;
    }
    Debug("Registered Window Class");
    return 1;
}

int CreateClientWindowAndConnect(HINSTANCE instance) {
    thinClient.window = CreateWindowA(kClientWindowClass, kClientWindowClass, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance, nullptr);
    if (!thinClient.window) {
        ShowClientMessage("Could not create the main window", "Error Message");
        // WinMain returns at once when this function fails and skips its own UnregisterClassA, so
        // the class is removed here.
        UnregisterClassA(kClientWindowClass, instance);
        return 0;
    }
    Debug("Created Main Window");
    ShowWindow(thinClient.window, SW_HIDE);
    UpdateWindow(thinClient.window);
    const std::string ini = GetIniFileName();
    char server[kServerNameLimit + 1] = {};
    GetPrivateProfileStringA("ClientConfig", "DefaultServer", "", server, sizeof server, ini.c_str());
    const int port = static_cast<int>(GetPrivateProfileIntA("ServerConfig", "Port", 5000, ini.c_str()));
    // The check changes its argument, so it works on a copy and ConnectPayload still returns the
    // text with its number.
    std::string payload = thinClient.payload;
    const bool accepted = CheckCommandLinePayload(payload);
    // A failed check does not stop the connect; the payload is just not passed along.
    thinClient.socket = ConnectToRPCServer(server, port, accepted ? payload : "");
    if (thinClient.socket != 0 && thinClient.socket != kNoSocket) {
        Debug("Connected to server");
        // Posted rather than sent, so the first receive happens inside WinMain's message loop and
        // not during start-up.
        PostMessageA(thinClient.window, WM_SERVER_MESSAGE, 0, 0);
        return 1;
    }
    thinClient.socket = kNoSocket;
    ShowClientMessage("Could not connect to server", "Talverin Error");
    DestroyWindow(thinClient.window);
    thinClient.window = 0;
    UnregisterClassA(kClientWindowClass, instance);
    return 0;
}

LRESULT CALLBACK ClientWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Only the main window may end the program. Clearing the handle first also keeps a later
        // StopRun from destroying the window twice.
        if (hwnd == thinClient.window) {
            thinClient.window = 0;
            PostQuitMessage(0);
        }
        return 0;
    case WM_SERVER_MESSAGE:
        if (hwnd == thinClient.window) OnServerMessage();
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void OnServerMessage() {
    uint32_t length = 0;
    HGLOBAL message = GetDataFromRPCServer(thinClient.socket, length);
    if (!message) {
        ShowClientMessage("Get from server failed", "Talverin Error");
        PostQuitMessage(0);
        return;
    }
    Debug("Message received from server");
    // The message handle passes to ProcessRPCMessage, which frees it on each of its paths.
    ProcessRPCMessage(message, length);
}

void ProcessRPCMessage(HGLOBAL message, uint32_t length) {
    // The library is loaded when the first message arrives, whatever its type, and then kept until
    // StopRun.
    if (!thinClient.entry && !LoadOutsideLibrary()) {
        GlobalFree(message);
        ShowClientMessage("Failed to load dm6unbuf.dll", "Talverin Error");
        StopRun();
        return;
    }
    // The test for less than 2 must come first: length is unsigned, so for 1 the subtraction would
    // wrap to 4,294,967,295.
    if (length < 2 || length - 2 > kPanelBufferSize) {
        GlobalFree(message);
        LogClientError("A panel message that does not fit the panel buffer was refused in ProcessRPCMessage");
        StopRun();
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(message));
    const uint16_t type = kiv::LoadU16(bytes);
    const size_t payloadLength = length - 2;
    std::memcpy(thinClient.panelBuffer.data(), bytes + 2, payloadLength);
    GlobalUnlock(message);
    uint8_t* buffer = thinClient.panelBuffer.data();

    // A key message never reaches the library, so this starting value lets it pass without a reply
    // and the run goes on to the next message.
    int result = kProcessResultNoReply;
    int16_t replyLength = 0;
    // A key message is read without unscrambling, even when an earlier key is active. Its tables
    // apply from the next message on.
    if (type == kMsgScrambleKey) {
        ScrambleKey key;
        if (DecodeScrambleKey(key, buffer, payloadLength)) BuildScrambleTables(key);
        else LogClientError("A scramble key message shorter than its key was ignored in ProcessRPCMessage");
    } else {
        if (ScramblingOn()) UnscrambleBuffer(buffer, payloadLength);
        // Goes in as the payload's length and comes back as the reply's length, as the library's
        // function leaves it.
        replyLength = static_cast<int16_t>(payloadLength);
        result = thinClient.entry(static_cast<int16_t>(type), buffer, &replyLength);
    }
    GlobalFree(message);

    // An end result still goes through the reply branch below, so the last reply is sent before
    // StopRun closes the socket.
    bool stop = result == kProcessResultEnd;
    if (result != kProcessResultNoReply) {
        if (replyLength < 0) {
            LogClientError("A reply length below 0 was refused in ProcessRPCMessage");
            stop = true;
        } else {
            if (ScramblingOn()) ScrambleBuffer(buffer, static_cast<size_t>(replyLength));
            if (!SendDataToRPCServer(thinClient.socket, buffer, static_cast<uint32_t>(replyLength))) {
                LogClientError("Cannot send data in ProcessRPCMessage");
                stop = true;
            }
        }
    }
    // After StopRun no further message is posted, as the window and the socket are gone.
    if (stop) StopRun();
    else PostMessageA(thinClient.window, WM_SERVER_MESSAGE, 0, 0);
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int) {
    InstallClientWindowHooks();
    ParseClientCommandLine(commandLine ? commandLine : "");
    // With a previous instance the class is taken as registered already, and this step is skipped.
    if (!previous && !RegisterClientWindowClass(instance)) return 0;
    if (!CreateClientWindowAndConnect(instance)) return 0;
    MSG msg{};
    // GetMessageA returns 0 for the quit message and -1 for an error; comparing with 0 ends the
    // loop on both.
    while (GetMessageA(&msg, 0, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UnregisterClassA(kClientWindowClass, instance);
    return static_cast<int>(msg.wParam);
}

bool ClientDebugOn() { return thinClient.debug; }
const std::string& ConnectPayload() { return thinClient.payload; }
HWND ClientWindow() { return thinClient.window; }

// Only resets the variables. The library, socket and window are released by StopRun, which has to
// run first if they are still held.
void ForgetThinClient() { thinClient = ThinClientState{}; }

}  // namespace talv
