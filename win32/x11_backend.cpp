// The X11 back end: the connection, its events turned into the core's input,
// focus and window changes, and the wait that blocks on the connection until
// an event comes or the next timer falls due.
#include "win32/x11_backend.h"

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/clock.h"
#include "win32/focus.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/surface.h"
#include "win32/timers.h"
#include "win32/window.h"
#include "win32/x11_display.h"

namespace w32::x11 {

Connection& Conn() {
    static Connection c;
    return c;
}

namespace {

unsigned long errors = 0;

int CountError(Display*, XErrorEvent*) {
    ++errors;
    return 0;
}

int LostConnection(Display*) {
    std::fprintf(stderr, "win32: the connection to the X display was lost\n");
    std::fflush(stderr);
    std::exit(1);
}

// Polling programs see their windows brought up to date this often.
constexpr uint32_t kPollPresentMs = 10;

Atom Intern(const char* name) { return XInternAtom(Conn().dpy, name, False); }

void InternAtoms() {
    Atoms& a = Conn().atoms;
    a.wmProtocols = Intern("WM_PROTOCOLS");
    a.wmDeleteWindow = Intern("WM_DELETE_WINDOW");
    a.wmState = Intern("WM_STATE");
    a.wmTransientFor = Intern("WM_TRANSIENT_FOR");
    a.netWmName = Intern("_NET_WM_NAME");
    a.netWmIconName = Intern("_NET_WM_ICON_NAME");
    a.utf8String = Intern("UTF8_STRING");
    a.netSupported = Intern("_NET_SUPPORTED");
    a.netMoveResize = Intern("_NET_WM_MOVERESIZE");
    a.netActiveWindow = Intern("_NET_ACTIVE_WINDOW");
    a.netWmPid = Intern("_NET_WM_PID");
    a.netWmWindowType = Intern("_NET_WM_WINDOW_TYPE");
    a.typeNormal = Intern("_NET_WM_WINDOW_TYPE_NORMAL");
    a.typeDialog = Intern("_NET_WM_WINDOW_TYPE_DIALOG");
    a.typePopupMenu = Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    a.typeDropdownMenu = Intern("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
    a.typeTooltip = Intern("_NET_WM_WINDOW_TYPE_TOOLTIP");
    a.netWmState = Intern("_NET_WM_STATE");
    a.stateModal = Intern("_NET_WM_STATE_MODAL");
    a.motifHints = Intern("_MOTIF_WM_HINTS");
    a.kivWindow = Intern("_KIV_WINDOW");
    a.clipboard = Intern("CLIPBOARD");
    a.targets = Intern("TARGETS");
    a.text = Intern("TEXT");
    a.kivSelection = Intern("_KIV_SELECTION");
    a.incr = Intern("INCR");
}

// What the window manager offers, read once: whether one runs, and whether
// it moves and sizes windows for clients.
void ReadWindowManager() {
    Connection& c = Conn();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.dpy, c.root, Intern("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success && data) {
        c.windowManager = count == 1;
        XFree(data);
    }
    data = nullptr;
    if (!c.windowManager ||
        XGetWindowProperty(c.dpy, c.root, c.atoms.netSupported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success || !data)
        return;
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
        if (atoms[i] == c.atoms.netMoveResize) c.moveResize = true;
    XFree(data);
}

// Input methods give UTF-8 only in a locale that has it; otherwise keys give
// Latin-1 text, which is the code page's upper half.
void OpenInputMethod() {
    Connection& c = Conn();
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (!ctype || !std::strcmp(ctype, "C") || !std::strcmp(ctype, "POSIX") || !XSupportsLocale()) return;
    XSetLocaleModifiers("");
    c.im = XOpenIM(c.dpy, nullptr, nullptr, nullptr);
}

POINT ScreenPoint(const TopWindow& t, int x, int y) {
    Window* w = Win(t.hwnd);
    POINT o = w ? WindowOrigin(*w) : POINT{t.rect.left, t.rect.top};
    return POINT{o.x + x, o.y + y};
}

void QueueMouse(RawInput::Type type, int button, POINT pt) {
    RawInput in;
    in.type = type;
    in.button = button;
    in.pt = pt;
    in.time = Now();
    PlaceCursor(pt);
    QueueInput(in);
}

// The server's stacking is what the user sees: a click on a window the core
// keeps below another brings it up first.
void RaiseIfCovered(const TopWindow& t, POINT pt) {
    HWND under = WindowAtPoint(pt);
    Window* u = Win(under);
    if (u && TopLevelOf(u)->handle == t.hwnd) return;
    SetWindowPos(t.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Conn().stacking.clear();
}

void OnButton(TopWindow& t, const XButtonEvent& e) {
    static const int kButtons[4] = {-1, 0, 2, 1};  // X left, middle, right
    POINT pt = ScreenPoint(t, e.x, e.y);
    // Buttons 4 and 5 are the wheel's turns away from and towards the user.
    if ((e.button == Button4 || e.button == Button5) && e.type == ButtonPress) {
        RawInput in;
        in.type = RawInput::Wheel;
        in.wheel = e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
        in.pt = pt;
        in.time = Now();
        QueueInput(in);
        return;
    }
    if (e.button < 1 || e.button > 3) return;
    if (e.type == ButtonPress) RaiseIfCovered(t, pt);
    QueueMouse(e.type == ButtonPress ? RawInput::ButtonDown : RawInput::ButtonUp, kButtons[e.button], pt);
}

void SyncModifiers() {
    Connection& c = Conn();
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(c.dpy, c.root, &root, &child, &rx, &ry, &x, &y, &mask)) return;
    for (auto [vk, bit] : {std::pair{VK_SHIFT, ShiftMask}, std::pair{VK_CONTROL, ControlMask}, std::pair{VK_MENU, Mod1Mask}}) {
        bool down = (mask & static_cast<unsigned>(bit)) != 0;
        SetKeyDown(vk, down);
        SetPhysicalKeyDown(vk, down);
    }
    SyncLockKeys(mask);
}

bool deactivating = false;

void OnFocus(TopWindow& t, const XFocusChangeEvent& e) {
    if (e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyInferior || e.detail == NotifyPointer)
        return;
    if (e.type == FocusOut) {
        deactivating = true;
        return;
    }
    deactivating = false;
    SyncModifiers();
    Window* w = Win(t.hwnd);
    if (!w || t.overrideRedirect || ActiveWindow() == t.hwnd) return;
    // A disabled window (the owner of a modal one) does not take the focus:
    // the next sync gives it back to the active window.
    if (w->style & WS_DISABLED) {
        Conn().focusAsked = 0;
        return;
    }
    Activate(t.hwnd, WA_ACTIVE);
    Conn().focusAsked = t.hwnd;
}

// Whether the window manager shows the window as an icon.
bool Iconic(const TopWindow& t) {
    Connection& c = Conn();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.dpy, t.xid, c.atoms.wmState, 0, 2, False, c.atoms.wmState, &type, &format, &count,
                           &after, &data) != Success || !data)
        return false;
    bool iconic = count >= 1 && format == 32 && reinterpret_cast<long*>(data)[0] == IconicState;
    XFree(data);
    return iconic;
}

void OnMap(TopWindow& t, bool mapped) {
    OnMapped(t, mapped);
    Window* w = Win(t.hwnd);
    if (!w || !Conn().windowManager) return;
    bool minimised = (w->style & WS_MINIMIZE) != 0;
    if (!mapped && !minimised && t.mapped && Iconic(t)) {
        t.mapped = false;
        t.iconic = true;
        ShowWindow(t.hwnd, SW_SHOWMINNOACTIVE);
    } else if (mapped && minimised && t.iconic) {
        t.mapped = true;
        t.iconic = false;
        ShowWindow(t.hwnd, SW_RESTORE);
    }
}

void OnClientMessage(TopWindow& t, const XClientMessageEvent& e) {
    Connection& c = Conn();
    if (e.message_type != c.atoms.wmProtocols || static_cast<Atom>(e.data.l[0]) != c.atoms.wmDeleteWindow) return;
    Window* w = Win(t.hwnd);
    // The close box of the window manager is the close box of the frame.
    if (w && !(w->style & WS_DISABLED)) Post(t.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Dispatch(XEvent& e) {
    if (XFilterEvent(&e, None)) return;
    switch (e.type) {
    case SelectionRequest: OnSelectionRequest(e.xselectionrequest); return;
    case SelectionClear: OnSelectionClear(e.xselectionclear); return;
    case MappingNotify: XRefreshKeyboardMapping(&e.xmapping); return;
    default: break;
    }
    TopWindow* t = WindowOfXid(e.xany.window);
    if (!t) return;
    switch (e.type) {
    case KeyPress:
    case KeyRelease: OnKey(*t, e.xkey); break;
    case ButtonPress:
    case ButtonRelease: OnButton(*t, e.xbutton); break;
    case MotionNotify: QueueMouse(RawInput::MouseMove, 0, ScreenPoint(*t, e.xmotion.x, e.xmotion.y)); break;
    case Expose: OnExpose(e.xexpose); break;
    case FocusIn:
    case FocusOut: OnFocus(*t, e.xfocus); break;
    case ConfigureNotify: OnConfigure(e.xconfigure); break;
    case MapNotify: OnMap(*t, true); break;
    case UnmapNotify: OnMap(*t, false); break;
    case ClientMessage: OnClientMessage(*t, e.xclient); break;
    default: break;
    }
}

// Handles every event that has arrived; true when there was one.
bool DrainEvents() {
    Display* d = Conn().dpy;
    bool any = false;
    while (XEventsQueued(d, QueuedAfterReading) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        Dispatch(e);
        any = true;
    }
    if (deactivating) {
        deactivating = false;
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (!WindowOfXid(focus) && ActiveWindow()) {
            Activate(0, WA_INACTIVE);
            Conn().focusAsked = 0;
        }
    }
    return any;
}

void Update() {
    SyncWindows();
    Present();
}

struct X11Backend final : Backend {
    uint32_t lastPollPresent = 0;
    bool inputTaken = false;

    explicit X11Backend(Display* d) {
        Connection& c = Conn();
        c = Connection{};
        c.dpy = d;
        c.screen = DefaultScreen(d);
        c.root = RootWindow(d, c.screen);
        c.visual = DefaultVisual(d, c.screen);
        c.depth = DefaultDepth(d, c.screen);
        c.gc = XCreateGC(d, c.root, 0, nullptr);
        int major = 0, minor = 0;
        Bool pixmaps = False;
        int opcode = 0, event = 0, error = 0;
        c.shm = XQueryExtension(d, "MIT-SHM", &opcode, &event, &error) && XShmQueryVersion(d, &major, &minor, &pixmaps);
        c.xorGc = XCreateGC(d, c.root, 0, nullptr);
        XSetFunction(d, c.xorGc, GXxor);
        XSetForeground(d, c.xorGc, c.visual->red_mask | c.visual->green_mask | c.visual->blue_mask);
        ShareWindowPixels(c.shm);
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(d, True, &detectable);  // a held key repeats presses only
        InternAtoms();
        ReadWindowManager();
        OpenInputMethod();
        ConnectClipboard();
        UseRealTime(true);
    }

    ~X11Backend() override {
        Connection& c = Conn();
        DisconnectClipboard();
        DestroyWindows();
        if (c.im) XCloseIM(c.im);
        XFreeGC(c.dpy, c.gc);
        XFreeGC(c.dpy, c.xorGc);
        ShareWindowPixels(false);
        XCloseDisplay(c.dpy);
        c = Connection{};
        UseRealTime(false);
    }

    bool SupplyInputWhenIdle() override {
        for (;;) {
            Update();
            if (DrainEvents()) return true;
            int timeout = -1;
            uint32_t ms = 0;
            if (TimeToNextTimer(ms)) {
                // A due timer the caller's filter leaves out: wait a little, not at all would spin.
                if (ms == 0 && !QueueIdle()) return true;
                timeout = static_cast<int>(std::min<uint32_t>(std::max<uint32_t>(ms, 1), INT_MAX));
            }
            pollfd p{ConnectionNumber(Conn().dpy), POLLIN, 0};
            int r = poll(&p, 1, timeout);
            if (r == 0 && timeout >= 0) return true;  // a timer fell due
        }
    }

    // A polling program's windows are brought up to date when it has taken
    // input since (its answer is painted by now), and at least every few
    // milliseconds.
    bool SupplyInputWhilePolling() override {
        uint32_t now = Now();
        if (inputTaken || now - lastPollPresent >= kPollPresentMs) {
            Update();
            lastPollPresent = now;
            inputTaken = false;
        }
        DrainEvents();
        return !QueueIdle();
    }

    void NoteInputTaken() override { inputTaken = true; }

    void Flush() override { Update(); }

    [[noreturn]] void EndStalledProgram() override {
        std::fprintf(stderr, "win32: the program waits for input that the display can never give\n");
        std::fflush(stderr);
        std::exit(1);
    }

    bool HandOverSizeMove(HWND hwnd, WPARAM edge, POINT start) override {
        Connection& c = Conn();
        TopWindow* t = WindowOfHwnd(hwnd);
        if (!c.moveResize || !t || t->overrideRedirect || edge > 8) return false;
        // Edges in the core's order (left, right, top, top left, top right,
        // bottom, bottom left, bottom right) as the window manager numbers them.
        static const long kDirection[9] = {8, 7, 3, 1, 0, 2, 5, 6, 4};
        XUngrabPointer(c.dpy, CurrentTime);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = t->xid;
        e.xclient.message_type = c.atoms.netMoveResize;
        e.xclient.format = 32;
        e.xclient.data.l[0] = start.x;
        e.xclient.data.l[1] = start.y;
        e.xclient.data.l[2] = kDirection[edge];
        e.xclient.data.l[3] = Button1;
        e.xclient.data.l[4] = 1;
        XSendEvent(c.dpy, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(c.dpy);
        // The window manager takes the button's release.
        SetKeyDown(VK_LBUTTON, false);
        SetPhysicalKeyDown(VK_LBUTTON, false);
        return true;
    }
};

}  // namespace

unsigned long ErrorCount() { return errors; }

}  // namespace w32::x11

namespace w32 {

std::unique_ptr<Backend> OpenX11Backend(const std::string& name, std::string& why) {
    Display* d = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!d) {
        why = "it cannot be opened";
        return nullptr;
    }
    Visual* v = DefaultVisual(d, DefaultScreen(d));
    if (v->c_class != TrueColor || DefaultDepth(d, DefaultScreen(d)) < 15) {
        XCloseDisplay(d);
        why = "its screen has no true-colour visual";
        return nullptr;
    }
    XSetErrorHandler(x11::CountError);
    XSetIOErrorHandler(x11::LostConnection);
    return std::make_unique<x11::X11Backend>(d);
}

}  // namespace w32
