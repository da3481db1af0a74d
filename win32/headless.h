// The test API of the headless back end: reset the window system, drive the
// clock, inject keys and mouse actions, run the message loop until it is
// idle, answer message boxes, trace the messages window procedures get, read
// the window tree, pixels, caret and cursor, and capture images (saved as PNG).
//
// Whole programs (the COBOL tests) are driven by an input script instead,
// named by the environment setting KIV_INPUT_SCRIPT (format in
// win32/input_script.h). A GetMessageA (or WaitMessage) that finds nothing
// queued plays the script's next steps; when the script is used up, or there
// is none, the program ends with a message on standard error and exit status
// kStalledExitStatus instead of waiting for ever. A program that polls with
// PeekMessageA gets the next step after 10,000 reads in a row found nothing
// since the last input, and is ended the same way after 10,000,000.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/win32.h"

namespace w32::headless {

constexpr int kStalledExitStatus = 3;

// A fresh window system: no windows, classes, objects, timers or input;
// the clock at 0; message boxes answered by closing them.
void Reset();

// The clock.
uint32_t Now();
void SetNow(uint32_t ms);
void Advance(uint32_t ms);

// Keyboard. Modifier bits for PressKey.
enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };
void KeyDown(int vk);
void KeyUp(int vk);
// Modifiers down, the key down and up, modifiers up.
void PressKey(int vk, unsigned modifiers = 0);
// Each character as a US keyboard types it; false if one has no key.
bool TypeText(std::string_view text);

// Mouse, in screen coordinates.
enum class Button { Left = 0, Right = 1, Middle = 2 };
POINT ScreenPoint(HWND hwnd, int clientX, int clientY);
void MoveMouse(POINT screen);
void ButtonDown(Button b, POINT screen);
void ButtonUp(Button b, POINT screen);
void Click(Button b, POINT screen);
void DoubleClick(Button b, POINT screen);

// Pumps queued, paint and due timer messages (PeekMessageA, TranslateMessage,
// DispatchMessageA) until none is left. Answers the number dispatched, or -1
// when the limit was reached (a window that keeps itself busy). A WM_QUIT
// taken on the way ends the run; QuitCode() then holds its code.
int RunUntilIdle(int limit = 100000);
bool QuitSeen();
int QuitCode();
// Called when GetMessageA would wait; answers true after queueing something.
void SetIdleHandler(std::function<bool()> handler);

// Message boxes.
struct MessageBoxSeen {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};
void QueueMessageBoxAnswer(int answer);
// Message boxes without a queued answer or a policy shown as windows, which
// the input then answers like any window (keys, clicks); closed when the
// input runs out.
void ShowDialogs(bool shown);
void SetMessageBoxPolicy(std::function<int(const MessageBoxSeen&)> policy);
std::vector<MessageBoxSeen> MessageBoxes();
int Beeps();

// Every call of a window procedure, sent or dispatched, in order.
struct TracedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
};
void StartMessageTrace();
std::vector<TracedMessage> StopMessageTrace();

// The window tree, top-level windows in z-order, each followed by its
// children; rectangles in screen coordinates.
struct WindowInfo {
    HWND hwnd;
    HWND parent;
    HWND owner;
    int depth;
    std::string className;
    std::string text;
    DWORD style;
    DWORD exStyle;
    RECT window;
    RECT client;
    bool visible;
    bool enabled;
};
std::vector<WindowInfo> WindowTree();
std::string WindowTreeText();

// Pixels and images (0x00RRGGBB, top row first).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// The pixel at client coordinates as the window's surface holds it, as COLORREF.
COLORREF ClientPixel(HWND hwnd, int x, int y);
Image CaptureClient(HWND hwnd);
Image CaptureWindow(HWND hwnd);  // frame included
Image CaptureScreen();           // the desktop with every visible window on it
// A memory context standing in for a printer: its LOGPIXELSX and LOGPIXELSY.
bool SetDeviceResolution(HDC hdc, int dpiX, int dpiY);
bool SavePng(const Image& image, const std::string& path);

struct CaretState {
    HWND owner;
    int x, y, width, height;
    bool visible;
};
CaretState Caret();

// A palette display of `colours` entries (NUMCOLORS, SIZEPALETTE) in place
// of true colour (0), and every RealizePalette since the last Reset: the
// context's window, its palette, the entries mapped and whether it was
// selected as a background palette.
void SetPaletteDisplay(int colours);
struct PaletteRealisation {
    HWND window;
    HPALETTE palette;
    UINT entries;
    bool background;
};
std::vector<PaletteRealisation> PaletteRealisations();

// Pens, brushes, fonts, bitmaps, regions and palettes that were created and
// not yet deleted (stock objects are not counted): what a leak shows in.
int LiveGdiObjects();
HCURSOR Cursor();

// Common dialogs: answers taken in order, one by each dialog (Cancel when
// none is queued or the next is for another kind of dialog).
struct FontChoice {
    std::string face;
    int tenthsOfPoint = 100;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};
void QueueFileChoice(std::string_view path);
void QueueFontChoice(const FontChoice& font);
void QueueColourChoice(COLORREF colour);
void QueueDialogCancel();
struct DialogSeen {
    std::string kind;  // "file", "font" or "colour"
    HWND owner;
    std::string title;
    std::vector<std::string> filters;  // description and pattern, in turn
    std::string initialFile;
    DWORD flags;
    bool chosen;
    std::string result;  // the file, the face, or the colour as RRGGBB in hex
};
std::vector<DialogSeen> Dialogs();

// Help: every WinHelpA request, in order. With a viewer a request that shows
// help answers TRUE; without one (the default) only HELP_QUIT does.
struct HelpRequest {
    HWND window;
    std::string file;
    UINT command;
};
void SetHelpViewer(bool present);
std::vector<HelpRequest> HelpRequests();

// Waits for the programs WinExec started; their exit statuses (-1 for one
// that did not exit normally), in the order they were started.
std::vector<int> WaitForStartedPrograms();

// The system clipboard: the text the process last published on it, and text
// that another program puts there.
std::string SystemClipboardText();
void SetSystemClipboardText(std::string_view text);

// An input script given as text (what KIV_INPUT_SCRIPT names as a file).
bool LoadInputScript(std::string_view text, std::string* error);

}  // namespace w32::headless
