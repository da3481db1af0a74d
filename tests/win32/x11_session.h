// An Xvfb server started on a free display for the whole program and stopped
// at its end, a second X client (the "user") that types and clicks with XTEST
// and reads windows back, and a message pump that runs the program's side
// until a condition holds. Shared by the X11 tests and benchmarks.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "win32/win32.h"

// Gives the tests both ends of an X session: a server process and a client that acts on it from
// outside. Xvfb spawns the server and reads the chosen display number from a pipe, and User
// connects to that display to send input and to ask the server what it holds. The program under
// test runs in the test's own thread, so nothing the User does reaches it until PumpUntil or Pump
// dispatches messages. Tests therefore act through User, pump until a condition holds, and then
// compare.
extern char** environ;

namespace x11test {

// Tries each colon-separated entry of PATH in turn. The loop runs while start <= size, so the last
// entry, which has no colon after it, is tried too: for "/bin:/usr/bin" the second find fails and
// end becomes the string's length.
inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string file = p.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// One Xvfb for the test program (and one without shared memory, as a remote
// display is); it picks a free display number itself.
class Xvfb {
public:
    // The server starts at the first call and is stopped when the program's statics are destroyed.
    // The two servers are separate, so one that no test asks for is not started.
    static Xvfb& Instance() {
        static Xvfb x(false);
        return x;
    }
    static Xvfb& WithoutSharedMemory() {
        static Xvfb x(true);
        return x;
    }
    // Both parts are needed: a process can have been spawned and still not have reported a
    // display. In that case Why() tells the reason and the destructor still stops the process.
    bool Running() const { return pid_ > 0 && !display_.empty(); }
    const std::string& Display() const { return display_; }
    const std::string& Why() const { return why_; }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    explicit Xvfb(bool noSharedMemory) {
        if (!OnPath("Xvfb")) {
            why_ = "Xvfb is not installed (tools/deps.sh installs it)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe";
            return;
        }
        // The child inherits the write end under the same number, so that number can be passed as
        // text. The server writes its display number and a newline there once it is ready.
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                         "-noreset"};
        if (noSharedMemory) args.insert(args.end(), {"-extension", "MIT-SHM"});
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);  // its log
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy has to go before the read: with it open, a server that dies would not
        // give end of file, and the loop would wait out its ten seconds.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        // The newline has been left out, so a server that wrote "7" and a newline gives ":7".
        display_ = ":" + number;
    }
    pid_t pid_ = 0;
    std::string display_;
    std::string why_;
};

// Runs the program's side: messages dispatched, the back end polled, until
// done() holds or the time is up.
template <class Done>
bool PumpUntil(Done done, int ms = 5000) {
    // done() is asked after the queue is drained and before the clock is checked, so it runs at
    // least once, even with ms = 0. It is called about once a millisecond and must bear repeating.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(1000);
    }
}

// Uses up the whole time even when nothing arrives. It is for letting late or surplus messages
// come in where there is no condition to wait for.
inline void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The user's own X connection.
class User {
public:
    // d_ is null if the display can't be opened. Only the destructor allows for that; the other
    // methods need an open connection.
    explicit User(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
    ~User() {
        // A keyboard mapping belongs to the server and outlives the client that set it, so the
        // saved ones are put back before the connection closes.
        if (!d_) return;
        for (auto& [code, syms] : saved_)
            XChangeKeyboardMapping(d_, code, static_cast<int>(syms.size()), syms.data(), 1);
        XCloseDisplay(d_);
    }
    ::Display* dpy() const { return d_; }
    ::Window Root() const { return DefaultRootWindow(d_); }

    // The X window that shows a window of the program, 0 before it exists.
    ::Window WindowOf(HWND hwnd) const {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        ::Window found = 0;
        // The program's windows are told apart by this property, which holds the HWND. Only direct
        // children of the root are searched.
        Atom prop = XInternAtom(d_, "_KIV_WINDOW", False);
        if (!XQueryTree(d_, Root(), &root, &parent, &children, &n)) return 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d_, children[i], prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                   &data) == Success && data) {
                // Xlib hands out 32-bit property items as longs, whatever the size of long, hence
                // the cast.
                if (count == 1 && static_cast<HWND>(reinterpret_cast<long*>(data)[0]) == hwnd) found = children[i];
                XFree(data);
            }
        }
        if (children) XFree(children);
        return found;
    }
    bool Viewable(::Window w) const {
        XWindowAttributes a{};
        return w && XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable;
    }
    XWindowAttributes Attributes(::Window w) const {
        XWindowAttributes a{};
        XGetWindowAttributes(d_, w, &a);
        return a;
    }
    std::string Property(::Window w, const char* name, const char* type) const {
        Atom t = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string out;
        if (XGetWindowProperty(d_, w, XInternAtom(d_, name, False), 0, 4096, False, XInternAtom(d_, type, False), &t,
                               &format, &count, &after, &data) == Success && data) {
            // count is in items, which equals bytes for 8-bit text. A property that is missing or
            // of another type gives an empty string.
            out.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return out;
    }
    // The window as the server shows it, as 0x00RRGGBB.
    std::vector<uint32_t> Image(::Window w, int& width, int& height) const {
        // The window must be viewable and lie within the screen, or XGetImage raises an X error.
        // The size is fetched first because the caller needs it to compare.
        XWindowAttributes a = Attributes(w);
        width = a.width;
        height = a.height;
        std::vector<uint32_t> out;
        XImage* im = XGetImage(d_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                               ZPixmap);
        if (!im) return out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(im, x, y) & 0xFFFFFF));
        XDestroyImage(im);
        return out;
    }

    void Key(KeySym sym, bool down) {
        // A keysym only selects the physical key here: XK_a with no Shift held types a small a.
        // The XSync makes sure the server has handled the event before the caller starts to pump.
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, sym), down ? True : False, CurrentTime);
        XSync(d_, False);
    }
    void Tap(KeySym sym, std::vector<KeySym> modifiers = {}) {
        for (KeySym m : modifiers) Key(m, true);
        Key(sym, true);
        Key(sym, false);
        // Modifiers come up in the reverse of the order they went down, as with a hand: Ctrl,
        // Shift, key, then Shift up, Ctrl up.
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) Key(*it, false);
    }
    // Takes coordinates of the root window, which is what ClientToScreen gives the tests.
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(d_, DefaultScreen(d_), x, y, CurrentTime);
        XSync(d_, False);
    }
    void Button(unsigned button, bool down) {
        XTestFakeButtonEvent(d_, button, down ? True : False, CurrentTime);
        XSync(d_, False);
    }
    void Click(int x, int y) {
        // The move comes first because a button event goes to wherever the pointer is.
        MoveTo(x, y);
        Button(1, true);
        Button(1, false);
    }
    // The key of a letter made to give another keysym (as a national
    // layout's key would), until the user is gone.
    void Remap(KeyCode code, KeySym sym) {
        int per = 0;
        KeySym* old = XGetKeyboardMapping(d_, code, 1, &per);
        if (old) {
            bool seen = false;
            for (auto& entry : saved_) seen = seen || entry.first == code;
            // Only the first mapping of a key is kept. A second Remap of the same key finds the
            // replacement in place, and saving that would lose the original.
            if (!seen) saved_.push_back({code, std::vector<KeySym>(old, old + per)});
            XFree(old);
        }
        // The same keysym with and without Shift.
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(d_, code, 2, syms, 1);
        XSync(d_, False);
    }
    // Works by keycode, since after Remap the key can't be found by the letter it used to give.
    void TapCode(KeyCode code) {
        XTestFakeKeyEvent(d_, code, True, CurrentTime);
        XTestFakeKeyEvent(d_, code, False, CurrentTime);
        XSync(d_, False);
    }

private:
    ::Display* d_;
    std::vector<std::pair<KeyCode, std::vector<KeySym>>> saved_;
};

}  // namespace x11test
