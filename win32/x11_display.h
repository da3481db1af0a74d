// What the X11 back end's files share: the connection, its atoms, and one
// record per top-level window that has an X window.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/region.h"
#include "win32/user.h"

namespace w32::x11 {

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, wmTransientFor;
    Atom netWmName, netWmIconName, utf8String, netSupported, netMoveResize, netActiveWindow, netWmPid;
    Atom netWmWindowType, typeNormal, typeDialog, typePopupMenu, typeDropdownMenu, typeTooltip;
    Atom netWmState, stateModal, motifHints, kivWindow;
    Atom clipboard, targets, text, kivSelection, incr;
};

// A copy of a surface's pixels in the server's layout, sent with each put.
struct Picture {
    XImage* image = nullptr;
};

struct TopWindow {
    HWND hwnd = 0;
    ::Window xid = 0;
    XIC ic = nullptr;
    RECT rect{};             // screen rectangle the server was last given or reported
    bool mapped = false;     // we asked for it to be shown
    bool viewable = false;   // the server shows it (MapNotify seen)
    bool iconic = false;     // we asked the window manager to minimise it
    bool overrideRedirect = false;
    std::string title;
    HWND transientFor = 0;
    Picture picture;             // a copy of the surface, when the server cannot read it
    XImage* surfaceImage = nullptr;  // the surface itself, in a segment the server reads
    XShmSegmentInfo segment{};
    bool pictureValid = false;  // the server shows what was last presented
    RECT caret{};               // where the server shows the caret inverted
    std::vector<RECT> exposed;  // waiting for the next present
};

struct Connection {
    Display* dpy = nullptr;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    GC xorGc = nullptr;  // inverts the caret over the window's pixels
    bool shm = false;          // the server takes MIT-SHM pictures
    bool moveResize = false;   // the window manager offers _NET_WM_MOVERESIZE
    XIM im = nullptr;
    Atoms atoms{};
    std::vector<std::unique_ptr<TopWindow>> windows;
    bool windowManager = false;  // one runs (it names itself on the root window)
    HWND focusAsked = 0;       // the window we last gave the X input focus
    std::vector<HWND> stacking;  // the z-order last given to the server
};

Connection& Conn();

// Text between the window code page and UTF-8 (x11_clipboard.cpp); characters
// the code page lacks are dropped.
std::string Utf8FromAnsi(std::string_view ansi);
std::string AnsiFromUtf8(std::string_view utf8);
// Code points of UTF-8 text; broken bytes are dropped.
std::vector<uint32_t> CodePoints(std::string_view utf8);

// Errors of the server are expected at times (a window gone meanwhile): they
// are counted, not fatal.
unsigned long ErrorCount();

// Windows (x11_windows.cpp).
TopWindow* WindowOfXid(::Window xid);
TopWindow* WindowOfHwnd(HWND hwnd);
void SyncWindows();
void Present();
void DestroyWindows();
void OnExpose(const XExposeEvent& e);
void OnConfigure(const XConfigureEvent& e);
void OnMapped(TopWindow& t, bool mapped);

// Keys (x11_keys.cpp).
int VirtualKeyOf(KeySym sym);
void OnKey(TopWindow& t, XKeyEvent& e);
void SyncLockKeys(unsigned state);

// Clipboard (x11_clipboard.cpp).
void ConnectClipboard();
void DisconnectClipboard();
void OnSelectionRequest(const XSelectionRequestEvent& e);
void OnSelectionClear(const XSelectionClearEvent& e);

}  // namespace w32::x11
