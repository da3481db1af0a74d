// Window classes and the window tree: the records behind HWND, their classes,
// parent, owner, children in z-order, styles, rectangles, text, data and the
// surface of each top-level window. Geometry helpers map between client,
// window, screen and surface coordinates. Owns the class list and the desktop;
// calls the handle table and the message module (to send creation and
// destruction messages).
//
// Coordinates: a window's rect and client are kept in its parent's client
// coordinates; the desktop's client is the screen. Every top-level window (a
// child of the desktop) owns a surface of its window size; its children draw
// into that surface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/handle_table.h"
#include "win32/region.h"
#include "win32/surface.h"
#include "win32/user.h"

namespace w32 {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HICON smallIcon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;  // a brush, or a system colour index + 1
    std::string menuName;
    std::vector<uint8_t> extra;
    bool system = false;  // registered by the window system itself
};

struct ScrollBarState {
    int min = 0;
    int max = 100;
    int pos = 0;
    UINT page = 0;
    int trackPos = 0;
};

// The private record of a built-in control class, freed with its window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window : Object {
    static constexpr Kind kKind = Kind::Window;
    Window() : Object(kKind) {}

    WindowClass* cls = nullptr;
    HWND parent = 0;  // the desktop for top-level windows; 0 only for the desktop
    HWND owner = 0;
    std::vector<HWND> children;  // z-order, topmost first
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};        // window rectangle, parent's client coordinates
    RECT client{};      // client rectangle, parent's client coordinates
    RECT normalRect{};  // rectangle to restore from minimised or maximised
    std::string text;
    LONG_PTR id = 0;  // control id of a child; unused for top-level windows
    HMENU menu = 0;   // menu bar of a top-level window
    HINSTANCE instance = 0;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    ScrollBarState hscroll, vscroll;

    // Painting: the update region in client coordinates, whether the next
    // BeginPaint erases, whether the frame needs drawing.
    Region update;
    bool erase = false;
    bool frameDirty = false;
    bool painted = false;  // BeginPaint ran during the current WM_PAINT
    bool sized = false;    // WM_SIZE was sent at least once
    bool destroying = false;
    bool captionActive = false;  // as the last WM_NCACTIVATE asked

    std::unique_ptr<Surface> surface;  // top-level windows only
    std::unique_ptr<ControlState> control;
};

// A top-level window's surface covers at most this much of the window: more
// can never be seen on the screen, and a huge size from a caller must not
// become a huge allocation.
constexpr int kMaxSurfaceSide = 4096;
inline int SurfaceSide(long size) {
    return static_cast<int>(size < 0 ? 0 : size > kMaxSurfaceSide ? kMaxSurfaceSide : size);
}

// Lookup of a live window, refusing stale and foreign ids.
Window* Win(HWND hwnd);
HWND Desktop();
Window& DesktopWindow();
bool IsDesktop(HWND hwnd);
bool IsTopLevel(const Window& w);
Window* TopLevelOf(Window* w);
bool IsDescendant(HWND ancestor, HWND hwnd);  // hwnd inside ancestor, not equal
bool IsShown(HWND hwnd);  // visible with every ancestor visible and not minimised

// Geometry.
POINT ClientOrigin(const Window& w);  // screen coordinates of client (0,0)
POINT WindowOrigin(const Window& w);  // screen coordinates of the window's top left
RECT ClientRectLocal(const Window& w);  // (0, 0, width, height) of the client
RECT WindowRectScreen(const Window& w);
RECT ClientRectScreen(const Window& w);
// Surface of the window's top-level window and the offset of the client (or
// the whole window) inside it; null for the desktop or windows without one.
Surface* SurfaceOf(const Window& w, POINT& clientOffset, POINT& windowOffset);

// Classes.
WindowClass* FindClass(LPCSTR name);  // by name or by atom
ATOM AddSystemClass(const WNDCLASSA& wc);
void ResetClasses();

// Extra bytes of a class or a window by byte offset and width (2, 4 or 8),
// little-endian; false when the slot does not lie inside them.
bool ReadExtra(const std::vector<uint8_t>& extra, int index, size_t width, uint64_t& value);
bool WriteExtra(std::vector<uint8_t>& extra, int index, size_t width, uint64_t value, uint64_t& old);

// Procedure ids carried by the 32-bit window-long calls.
LONG ProcedureId(WNDPROC proc);
WNDPROC ProcedureFromId(LONG id);
bool IsProcedureId(ULONG_PTR value);

// Called by the geometry code whenever the window tree, a rectangle, a
// visibility or a z-order changes; device contexts recompute their clipping.
void GeometryChanged();
uint64_t GeometryEpoch();

// Lifecycle of the whole window system (tests start from a fresh one).
void EnsureWindowSystem();
void ResetWindows();

// Unlinks and frees a window; used by destruction only.
void FreeWindowRecord(HWND hwnd);
// Windows destroyed while a message for them was still being handled are kept
// here until the outermost message call returns.
void KeepUntilIdle(std::unique_ptr<Object> object);
void ReleaseKeptObjects();

}  // namespace w32
