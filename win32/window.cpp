// The window tree: lookup, geometry helpers, creation with the platform's
// message order, destruction (owned windows first, then WM_DESTROY from the
// window down through its children, then WM_NCDESTROY from the children up),
// and the queries over parents, owners, children and z-order.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "win32/caret.h"
#include "win32/device_context.h"
#include "win32/focus.h"
#include "win32/kernel.h"
#include "win32/menu_model.h"
#include "win32/messages.h"
#include "win32/painting.h"
#include "win32/system.h"
#include "win32/timers.h"
#include "win32/window.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

// Handles, not pointers, link the windows to each other; the tree itself holds the desktop's
// handle, 0 until CreateDesktop has run.
struct WindowTree {
    HWND desktop = 0;
    uint64_t epoch = 1;
    // Windows already taken out of the handle table but not yet deleted, because a call in
    // progress may still hold a pointer to them.
    std::vector<std::unique_ptr<Object>> kept;
};

WindowTree& Tree() {
    static WindowTree tree;
    return tree;
}

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// WM_DESTROY to the window, then to each child, depth first.
void SendDestroyMessages(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return;
    Send(hwnd, WM_DESTROY, 0, 0);
    // The handler may have destroyed the window, so the pointer from before the Send must not be
    // used again.
    w = Win(hwnd);
    if (!w) return;
    // A copy, because the handlers called in the loop can add or remove children of this window.
    std::vector<HWND> children = w->children;
    for (HWND c : children) SendDestroyMessages(c);
}

// Flags the whole subtree before any WM_DESTROY goes out. A handler that calls DestroyWindow on a
// window of the subtree then gets TRUE at once instead of starting a second teardown.
void MarkDestroying(Window& w) {
    w.destroying = true;
    for (HWND c : w.children)
        if (Window* cw = Win(c)) MarkDestroying(*cw);
}

// Children first, each told with WM_NCDESTROY, then the window itself.
void FreeTree(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return;
    // A copy is needed: each FreeTree below ends in FreeWindowRecord, which unlinks the child from
    // this very list.
    std::vector<HWND> children = w->children;
    for (HWND c : children) FreeTree(c);
    Send(hwnd, WM_NCDESTROY, 0, 0);
    FreeWindowRecord(hwnd);
}

// A child needs a live parent; any other window hangs under the desktop and is
// owned by the top-level window of the parent it was given.
bool PlaceInTree(DWORD& style, DWORD& exStyle, HWND& parent, HWND& owner) {
    owner = 0;
    if (style & WS_CHILD) {
        if (!Win(parent)) return false;
    } else {
        if (parent && !Win(parent)) return false;
        // The given parent may be a nested child. With a button inside a dialog as parent, the
        // dialog becomes the owner; the desktop as parent gives no owner.
        if (Window* p = Win(parent); p && !IsDesktop(parent)) owner = TopLevelOf(p)->handle;
        parent = Desktop();
        // Neither child nor popup means overlapped, and such a window gets a caption whether or
        // not the caller asked for one.
        if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so it is compared whole; a plain border
    // alone must not earn the window edge.
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME) ||
        (exStyle & WS_EX_DLGMODALFRAME))
        exStyle |= WS_EX_WINDOWEDGE;
    return true;
}

// CW_USEDEFAULT: a cascaded place and size for overlapped windows, 0 for others.
RECT InitialRect(DWORD style, int x, int y, int width, int height) {
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    RECT def = DefaultWindowRect();
    // CW_USEDEFAULT in x decides for both coordinates, and the y passed with it is ignored. Width
    // rules height below in the same way.
    if (x == CW_USEDEFAULT) {
        x = overlapped ? def.left : 0;
        y = overlapped ? def.top : 0;
    }
    if (width == CW_USEDEFAULT) {
        width = overlapped ? def.right - def.left : 0;
        height = overlapped ? def.bottom - def.top : 0;
    }
    // Negative sizes become 0, so right and bottom never lie before left and top: x 10 with width
    // -5 gives left 10 and right 10.
    return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// The record in the handle table, linked as the parent's topmost child.
HWND AddWindowRecord(WindowClass& cls, DWORD style, DWORD exStyle, const RECT& rect, HWND parent,
                     HWND owner, HMENU menu, HINSTANCE instance) {
    auto object = std::make_unique<Window>();
    Window* w = object.get();
    w->cls = &cls;
    w->parent = parent;
    w->owner = owner;
    // The window starts hidden even if WS_VISIBLE was asked for. ShowCreated turns it visible
    // after the creation messages, so handlers of those messages run on a window that is not
    // shown.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    // The client area equals the whole window until the answer to WM_NCCALCSIZE replaces it.
    w->rect = w->normalRect = w->client = rect;
    w->instance = instance;
    w->proc = cls.proc;
    w->extra.assign(static_cast<size_t>(cls.windowExtra), 0);
    if (style & WS_CHILD) {
        // For a child window the menu argument carries its control id, not a menu handle.
        w->id = static_cast<LONG_PTR>(menu);
    } else {
        w->menu = menu;
    }
    HWND hwnd = AddObject(std::move(object));
    if (!hwnd) return 0;
    // PlaceInTree has already made sure that the parent exists, so the lookup is dereferenced
    // without a test.
    LinkChild(*Win(parent), hwnd);
    GeometryChanged();
    return hwnd;
}

// WM_GETMINMAXINFO (top-level only), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
// WM_PARENTNOTIFY, then WM_MOVE and WM_SIZE. False when creation was refused
// or the window died on the way; a refused window is gone.
bool SendCreationMessages(HWND hwnd, CREATESTRUCTA& cs) {
    DWORD style = static_cast<DWORD>(cs.style);
    if (!(style & WS_CHILD)) {
        MINMAXINFO mmi{};
        mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        mmi.ptMaxPosition = POINT{-4, -4};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    // Zero from WM_NCCREATE refuses the window. FreeTree is called directly, so the window gets
    // WM_NCDESTROY but no WM_DESTROY.
    if (!Win(hwnd) || !Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Win(hwnd)) FreeTree(hwnd);
        return false;
    }
    if (!Win(hwnd)) return false;
    NCCALCSIZE_PARAMS calc{};
    calc.rgrc[0] = Win(hwnd)->rect;
    // With wParam FALSE, lParam points to a single rectangle: the window rectangle goes in and the
    // client rectangle comes back in the same place, both in the coordinates of the parent's
    // client area.
    Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc.rgrc[0]));
    if (Window* cw = Win(hwnd)) cw->client = calc.rgrc[0];
    if (!Win(hwnd)) return false;
    // A refusal at this point takes the full DestroyWindow path, so unlike a refused WM_NCCREATE
    // the window does see WM_DESTROY.
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return false;
    }
    if (!Win(hwnd)) return false;
    if ((style & WS_CHILD) && !(cs.dwExStyle & WS_EX_NOPARENTNOTIFY))
        Send(Win(hwnd)->parent, WM_PARENTNOTIFY,
             MAKEWPARAM(WM_CREATE, LOWORD(static_cast<DWORD>(cs.hMenu))), static_cast<LPARAM>(hwnd));
    if (!Win(hwnd)) return false;
    SendMoveAndSize(hwnd);
    return Win(hwnd) != nullptr;
}

// The minimize test comes last, so a style with both WS_MAXIMIZE and WS_MINIMIZE starts minimized.
void ShowCreated(HWND hwnd, DWORD style) {
    if (!(style & WS_VISIBLE)) return;
    int cmd = SW_SHOW;
    if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
    if (style & WS_MINIMIZE) cmd = SW_SHOWMINIMIZED;
    ShowWindow(hwnd, cmd);
}

}  // namespace

// Null when the handle names no live window. Any message sent can destroy windows, so code in this
// file looks its handles up again after a Send instead of keeping the pointer.
Window* Win(HWND hwnd) { return Find<Window>(hwnd); }

HWND Desktop() {
    EnsureWindowSystem();
    return Tree().desktop;
}

Window& DesktopWindow() { return *Win(Desktop()); }

// Reads the stored handle directly and so, unlike Desktop(), does not start the window system. The
// test against 0 keeps a null handle from matching before the desktop exists.
bool IsDesktop(HWND hwnd) { return hwnd != 0 && hwnd == Tree().desktop; }

bool IsTopLevel(const Window& w) { return w.parent != 0 && w.parent == Tree().desktop; }

// Climbs until the parent is the desktop. The desktop itself has no parent and is returned as it
// is; a broken chain gives null.
Window* TopLevelOf(Window* w) {
    while (w && w->parent && !IsDesktop(w->parent)) w = Win(w->parent);
    return w;
}

// A window is not its own descendant, while the desktop counts as an ancestor of every window
// linked below it.
bool IsDescendant(HWND ancestor, HWND hwnd) {
    Window* w = Win(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = Win(w->parent);
    }
    return false;
}

// True only if the climb reaches the desktop with WS_VISIBLE set at each step on the way.
bool IsShown(HWND hwnd) {
    for (Window* w = Win(hwnd); w; w = Win(w->parent)) {
        if (IsDesktop(w->handle)) return true;
        if (!(w->style & WS_VISIBLE)) return false;
        // A minimized ancestor hides what is inside it, but a minimized window itself still counts
        // as shown.
        if ((w->style & WS_MINIMIZE) && w->handle != hwnd) return false;
    }
    return false;
}

// Each client rectangle is relative to the client area of the parent, so the screen position is
// the sum up the chain. A child client at left 12 in a top-level client at left 104 starts at
// screen x 116.
POINT ClientOrigin(const Window& w) {
    POINT p{w.client.left, w.client.top};
    for (Window* a = Win(w.parent); a; a = Win(a->parent)) {
        p.x += a->client.left;
        p.y += a->client.top;
    }
    return p;
}

// The window rectangle also counts from the parent's client area, so the parent's ClientOrigin is
// added and not its WindowOrigin.
POINT WindowOrigin(const Window& w) {
    POINT p{w.rect.left, w.rect.top};
    if (Window* parent = Win(w.parent)) {
        POINT o = ClientOrigin(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

RECT ClientRectLocal(const Window& w) {
    return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

RECT WindowRectScreen(const Window& w) {
    POINT o = WindowOrigin(w);
    return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

RECT ClientRectScreen(const Window& w) {
    POINT o = ClientOrigin(w);
    return RECT{o.x, o.y, o.x + (w.client.right - w.client.left),
                o.y + (w.client.bottom - w.client.top)};
}

// Children draw into the surface of their top-level window, whose pixel 0,0 is that window's outer
// corner. With the top-level window at 100,50, its client at 104,73, and a child with rect at
// 10,10 and client at 12,12, windowOffset is 14,33 and clientOffset is 16,35. Null if the
// top-level window has no surface.
Surface* SurfaceOf(const Window& w, POINT& clientOffset, POINT& windowOffset) {
    Window* top = TopLevelOf(const_cast<Window*>(&w));
    if (!top || !top->surface) return nullptr;
    POINT base = IsDesktop(top->handle) ? POINT{0, 0} : WindowOrigin(*top);
    POINT c = ClientOrigin(w), o = WindowOrigin(w);
    if (IsDesktop(w.handle)) o = POINT{0, 0};
    clientOffset = POINT{c.x - base.x, c.y - base.y};
    windowOffset = POINT{o.x - base.x, o.y - base.y};
    return top->surface.get();
}

// A changed number tells holders of derived positions that the tree or a rectangle may have
// changed since they computed them.
void GeometryChanged() { ++Tree().epoch; }
uint64_t GeometryEpoch() { return Tree().epoch; }

// The desktop's parent stays 0, which is what ends the upward walks in this file.
void CreateDesktop() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DesktopProc;
    wc.lpszClassName = "#32769";
    // A class background may be a system colour index plus one in place of a real brush handle.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    AddSystemClass(wc);
    auto w = std::make_unique<Window>();
    w->cls = FindClass("#32769");
    w->proc = DesktopProc;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    w->rect = w->client = w->normalRect = RECT{0, 0, cx, cy};
    w->surface = std::make_unique<Surface>(cx, cy, PixelFromColor(GetSysColor(COLOR_BACKGROUND)));
    w->sized = true;
    Tree().desktop = AddObject(std::move(w));
}

void ResetWindows() {
    Tree().desktop = 0;
    Tree().kept.clear();
    // The epoch is raised rather than reset, so a number remembered from before cannot match by
    // chance.
    GeometryChanged();
}

// Timers, queued messages, caret and device contexts go while the handle still resolves; the
// record leaves the table last. Sends no WM_DESTROY or WM_NCDESTROY, that is the callers' part.
void FreeWindowRecord(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return;
    KillTimersOf(hwnd);
    DropMessagesFor(hwnd);
    DestroyCaretOf(hwnd);
    ReleaseWindowDcsOf(hwnd);
    if (Window* parent = Win(w->parent)) UnlinkChild(*parent, hwnd);
    // Windows that survive their owner must not keep its handle, which GetParent and GetAncestor
    // would otherwise return or follow.
    for (uint32_t h : HandlesOfKind(Kind::Window))
        if (Window* o = Win(h); o && o->owner == hwnd) o->owner = 0;
    GeometryChanged();
    // From here on Win(hwnd) finds nothing, though the memory may live on.
    KeepUntilIdle(TakeObject(hwnd));
}

// Takes ownership. With no call in progress the object is deleted on return; otherwise it waits
// for ReleaseKeptObjects, since functions further up the stack may still hold its address.
void KeepUntilIdle(std::unique_ptr<Object> object) {
    if (!object) return;
    if (CallDepth() == 0) return;  // nobody can still be looking at it
    Tree().kept.push_back(std::move(object));
}

void ReleaseKeptObjects() {
    if (CallDepth() == 0) Tree().kept.clear();
}

}  // namespace w32

using namespace w32;

extern "C" {

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    EnsureWindowSystem();
    WindowClass* cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return 0;
    }
    HWND owner = 0;
    // May rewrite style, exStyle and parent, so the record, the messages and the CREATESTRUCTA
    // below all carry the adjusted values.
    if (!PlaceInTree(style, exStyle, parent, owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    RECT rect = InitialRect(style, x, y, width, height);
    HWND hwnd = AddWindowRecord(*cls, style, exStyle, rect, parent, owner, menu, instance);
    if (!hwnd) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The structure lists height before width and y before x. A window placed under the desktop
    // reports its owner as the parent, 0 if it has none.
    CREATESTRUCTA cs{param, instance, menu, IsDesktop(parent) ? owner : parent,
                     rect.bottom - rect.top, rect.right - rect.left, rect.top, rect.left,
                     static_cast<LONG>(style), windowName, className, exStyle};
    if (!SendCreationMessages(hwnd, cs)) return 0;
    ShowCreated(hwnd, style);
    // Showing the window runs its handlers too, and they may have destroyed it.
    return Win(hwnd) ? hwnd : 0;
}

HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu,
                           instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    bool child = (w->style & WS_CHILD) != 0;
    if (child && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        Send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, LOWORD(static_cast<DWORD>(w->id))),
             static_cast<LPARAM>(hwnd));
    // The parent may have destroyed the window while handling the notice; then the work is done or
    // under way, which counts as success. The same test follows each later step that can run
    // handlers.
    if (!(w = Win(hwnd)) || w->destroying) return TRUE;
    // Hidden while still intact, before WM_DESTROY. Hiding a child must not move the activation,
    // hence SWP_NOACTIVATE.
    if (w->style & WS_VISIBLE)
        PlaceWindow(hwnd, 0, 0, 0, 0, 0,
                    SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                        (child ? SWP_NOACTIVATE : 0));
    if (!(w = Win(hwnd)) || w->destroying) return TRUE;
    // Owned windows go first.
    for (uint32_t h : HandlesOfKind(Kind::Window))
        if (Window* o = Win(h); o && o->owner == hwnd && !o->destroying) DestroyWindow(h);
    if (!(w = Win(hwnd)) || w->destroying) return TRUE;
    MarkDestroying(*w);
    ForgetWindow(hwnd, true);
    if (ActiveWindow() == hwnd) ActivateAnotherThan(hwnd);
    SendDestroyMessages(hwnd);
    // Repeated because the WM_DESTROY handlers have run since the first call and may have tied the
    // window to such state again.
    ForgetWindow(hwnd, true);
    // Has to come before FreeTree, after which the handle no longer resolves.
    DestroyMenusOf(hwnd);
    FreeTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Win(hwnd) ? TRUE : FALSE; }

// Ancestors count: a window with WS_VISIBLE inside a hidden parent gives FALSE.
BOOL IsWindowVisible(HWND hwnd) { return IsShown(hwnd) ? TRUE : FALSE; }

// Looks at the window's own style bit only; a disabled parent makes no difference here.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Win(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Win(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = Win(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    // Only a chain of child windows links a window to its parent here.
    for (Window* w = Win(hwnd); w && (w->style & WS_CHILD); w = Win(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

// A popup reports its owner, not the desktop it hangs under, and an overlapped window reports 0
// even when it has an owner.
HWND GetParent(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return 0;
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return 0;
}

// Returns the former parent. The result 0 is ambiguous: it stands for failure and also for a
// window that was under the desktop.
HWND SetParent(HWND hwnd, HWND newParent) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return 0;
    if (!newParent) newParent = Desktop();
    Window* np = Win(newParent);
    // Moving a window under itself or under one of its descendants would close a loop, and the
    // upward walks would never end.
    if (!np || newParent == hwnd || IsDescendant(hwnd, newParent)) return 0;
    HWND old = w->parent;
    // Taken before the window is unlinked, as the position depends on the old chain of parents.
    POINT screen = WindowOrigin(*w);
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible) ShowWindow(hwnd, SW_HIDE);
    // Hiding sends messages, so both windows are looked up afresh.
    if (!(w = Win(hwnd)) || !(np = Win(newParent))) return 0;
    if (Window* op = Win(old)) UnlinkChild(*op, hwnd);
    w->parent = newParent;
    LinkChild(*np, hwnd);
    // Keep the window where it was on the screen.
    POINT base = ClientOrigin(*np);
    // With the window at screen 300,200, the new client origin at 100,50 and the old rect at
    // 20,30, dx is 180 and dy is 120, which puts the rect at 200,150 in the new parent.
    int dx = screen.x - base.x - w->rect.left, dy = screen.y - base.y - w->rect.top;
    w->rect = Offset(w->rect, dx, dy);
    w->client = Offset(w->client, dx, dy);
    // A top-level window needs a surface of its own; under any other parent it draws into the one
    // SurfaceOf finds, so its own is dropped.
    if (IsTopLevel(*w)) {
        w->surface = std::make_unique<Surface>(SurfaceSide(w->rect.right - w->rect.left),
                                               SurfaceSide(w->rect.bottom - w->rect.top), 0, Surface::Shown{});
    } else {
        w->surface.reset();
    }
    GeometryChanged();
    if (visible) ShowWindow(hwnd, SW_SHOWNA);
    return IsDesktop(old) ? 0 : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return 0;
    switch (flags) {
    // Gives the desktop for a top-level window, where GetParent gives an owner or 0.
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelOf(w)->handle;
    // Climbs to the top-level window first, then from owner to owner until one has none.
    case GA_ROOTOWNER: {
        Window* top = TopLevelOf(w);
        while (top && top->owner) top = Win(top->owner);
        return top ? top->handle : 0;
    }
    default: return 0;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    if (cmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_ENABLEDPOPUP) return 0;
    Window* parent = Win(w->parent);
    if (!parent) return 0;
    // The children are kept in z-order with the topmost at the front, so next means below and
    // previous means above.
    const std::vector<HWND>& sib = parent->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    if (it == sib.end()) return 0;
    switch (cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it + 1 == sib.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? 0 : *(it - 1);
    default: return 0;
    }
}

HWND GetTopWindow(HWND hwnd) {
    Window* w = Win(hwnd ? hwnd : Desktop());
    return w && !w->children.empty() ? w->children.front() : 0;
}

HWND GetDesktopWindow() { return Desktop(); }

// Searches direct children only; if several share the id, the topmost wins.
HWND GetDlgItem(HWND parent, int id) {
    Window* p = Win(parent);
    if (!p) return 0;
    for (HWND c : p->children)
        if (Window* w = Win(c); w && static_cast<int>(w->id) == id) return c;
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Win(hwnd);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

// A null class name or window name matches anything, but a class name that is not registered
// matches nothing. Only top-level windows are searched, topmost first, hidden ones included.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    WindowClass* cls = className ? FindClass(className) : nullptr;
    if (className && !cls) return 0;
    for (HWND h : DesktopWindow().children) {
        Window* w = Win(h);
        if (!w || (cls && w->cls != cls)) continue;
        if (windowName && w->text != windowName) continue;
        return h;
    }
    return 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    // The callback may create or destroy windows, so it walks a copy and skips handles that have
    // died meanwhile. Windows created during the walk are not visited.
    std::vector<HWND> list = DesktopWindow().children;
    for (HWND h : list)
        if (Win(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

namespace {
// Visits each window before its own children. A false from the callback ends the whole walk
// through all levels, whereas a window destroyed by its callback merely has no children left to
// visit.
static bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* p = Win(parent);
    if (!p) return true;
    std::vector<HWND> list = p->children;
    for (HWND h : list) {
        if (!Win(h)) continue;
        if (!proc(h, lParam)) return false;
        if (!EnumChildren(h, proc, lParam)) return false;
    }
    return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    return EnumChildren(parent ? parent : Desktop(), proc, lParam) ? TRUE : FALSE;
}

// The ids are those of the running process and the calling thread; nothing is stored per window.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    if (!Win(hwnd)) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return GetCurrentThreadId();
}

}  // extern "C"
