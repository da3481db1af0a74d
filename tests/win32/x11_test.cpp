// The X11 back end under Xvfb, driven by a second X client as the user.
#include <X11/keysym.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <map>
#include <thread>

#include "tests/win32/x11_test_support.h"

namespace {

using x11test::PumpUntil;
namespace hl = w32::headless;

// The one record all tests here share. RecordingProc appends to it while messages are dispatched,
// and CountOf and KeyMessages read it. SetUp empties it, and a test that measures one action
// clears it again just before that action, so that creation and focus messages don't count.
std::vector<hl::TracedMessage>& Seen() {
    static std::vector<hl::TracedMessage> seen;
    return seen;
}

// Records what reaches it and lets DefWindowProcA do the rest, but a close is
// only noted.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_COMMAND:
    case WM_PAINT:
    case WM_TIMER:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL: Seen().push_back({hwnd, message, wParam, lParam, true}); break;
    // Returning here keeps DefWindowProcA from destroying the window, so a test can still look at
    // it after the close.
    case WM_CLOSE: Seen().push_back({hwnd, message, wParam, lParam, true}); return 0;
    default: break;
    }
    // WM_PAINT has to get here as well: the default handling validates the window, and without it
    // the paint would be asked for again and again.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

size_t CountOf(UINT message) {
    size_t n = 0;
    for (const auto& s : Seen()) n += s.message == message;
    return n;
}

// Called again after hl::Reset and StartOn, which the tests use to begin afresh. A failed ASSERT
// leaves only this function, not the test that called it.
void RegisterRecordingClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "X11Test";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    ASSERT_NE(RegisterClassA(&wc), 0);
}

// Fixture for the tests below. The usual order is Shown to create the window, Mapped to wait for
// the server, then input through user() and a PumpUntil on what should follow.
class X11Windows : public x11test::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before windows are used.
        if (IsSkipped()) return;
        Seen().clear();
        RegisterRecordingClass();
    }

    // UpdateWindow has the first WM_PAINT handled before this returns, but the server may not show
    // the window yet; use Mapped for that. The checks are EXPECT because an ASSERT can't be used
    // in a function that returns a value.
    HWND Shown(const char* title, DWORD style, int x, int y, int w, int h, HWND owner = 0, DWORD exStyle = 0) {
        HWND hwnd = CreateWindowExA(exStyle, "X11Test", title, style, x, y, w, h, owner, 0, 0, nullptr);
        EXPECT_NE(hwnd, 0u);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        return hwnd;
    }

    // The window's X window once the server shows it, and has given it the
    // keyboard if it is the active window.
    ::Window Mapped(HWND hwnd) {
        ::Window w = 0;
        // The X window is looked up anew each round because it may not exist at first. After a
        // time-out the last value found is returned, which can be 0.
        EXPECT_TRUE(PumpUntil([&] {
            if (!user().Viewable(w = user().WindowOf(hwnd))) return false;
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(user().dpy(), &focus, &revert);
            // Keys go to the window with the X focus, so typing into the active window before it
            // has it would lose them. A window that isn't active, such as a popup, need only be
            // viewable.
            return GetActiveWindow() != hwnd || focus == w;
        })) << "never mapped";
        return w;
    }

    void TypeCharacters(KeyCode key);

    // Waits until the server shows what the core would capture of the window.
    bool ShowsCapture(::Window xw, HWND hwnd, std::string* why = nullptr) {
        // Both pictures are taken again each round, as the pumping in between can still paint and
        // change the capture. The comparison is exact, size first and then each pixel.
        bool same = PumpUntil([&] {
            hl::Image want = hl::CaptureWindow(hwnd);
            int w = 0, h = 0;
            std::vector<uint32_t> got = user().Image(xw, w, h);
            return w == want.width && h == want.height && got == want.pixels;
        });
        // why is written only on failure. The pictures are taken once more for it, and where the
        // sizes differ only the pixels up to the shorter length are counted.
        if (!same && why) {
            hl::Image want = hl::CaptureWindow(hwnd);
            int w = 0, h = 0;
            std::vector<uint32_t> got = user().Image(xw, w, h);
            size_t diff = 0;
            for (size_t i = 0; i < got.size() && i < want.pixels.size(); ++i) diff += got[i] != want.pixels[i];
            *why = std::to_string(w) + "x" + std::to_string(h) + " against " + std::to_string(want.width) + "x" +
                   std::to_string(want.height) + ", " + std::to_string(diff) + " pixels differ";
        }
        return same;
    }
};

TEST_F(X11Windows, TopLevelWindowMapsWithItsPlaceSizeAndTitle) {
    HWND hwnd = Shown("Caf\xE9 panel", WS_OVERLAPPEDWINDOW, 100, 80, 300, 200);
    ::Window xw = Mapped(hwnd);
    ASSERT_NE(xw, 0u);
    XWindowAttributes a = user().Attributes(xw);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // The X window is a child of the root, so its position can be compared with screen coordinates
    // directly.
    EXPECT_EQ(a.x, r.left);
    EXPECT_EQ(a.y, r.top);
    // The full 300 by 200 passed to CreateWindowExA: the X window covers the frame and caption
    // too, not just the client area.
    EXPECT_EQ(a.width, 300);
    EXPECT_EQ(a.height, 200);
    // The byte E9 becomes the two bytes C3 A9 in UTF-8, while WM_NAME of type STRING is Latin-1
    // and keeps it as it is.
    EXPECT_EQ(user().Property(xw, "_NET_WM_NAME", "UTF8_STRING"), "Caf\xC3\xA9 panel");
    EXPECT_EQ(user().Property(xw, "WM_NAME", "STRING"), "Caf\xE9 panel");
    EXPECT_FALSE(a.override_redirect) << "a framed window is the window manager's";

    // Moved, renamed and hidden by the program: the X window follows.
    SetWindowPos(hwnd, 0, 150, 120, 320, 240, SWP_NOZORDER);
    SetWindowTextA(hwnd, "Renamed");
    // All four values are awaited together, since the server may show a move and a resize one
    // after the other.
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes b = user().Attributes(xw);
        return b.x == 150 && b.y == 120 && b.width == 320 && b.height == 240;
    }));
    EXPECT_EQ(user().Property(xw, "_NET_WM_NAME", "UTF8_STRING"), "Renamed");
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return !user().Viewable(xw); }));
    DestroyWindow(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return user().WindowOf(hwnd) == 0; })) << "the X window goes with the window";
}

TEST_F(X11Windows, OwnedWindowsAreTransientAndPopupsBypassTheWindowManager) {
    HWND main = Shown("Main", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300);
    ::Window xmain = Mapped(main);
    struct Case {
        const char* name;
        DWORD style, exStyle;
        // Whether override_redirect is expected. Of the three cases only the one with a caption is
        // left to the window manager.
        bool unmanaged;
    } cases[] = {
        {"owned dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, false},
        {"owned hint", WS_POPUP | WS_BORDER, 0, true},
        {"tool popup", WS_POPUP, WS_EX_TOOLWINDOW, true},
    };
    for (const Case& c : cases) {
        HWND hwnd = Shown(c.name, c.style, 80, 90, 120, 60, main, c.exStyle);
        ::Window xw = Mapped(hwnd);
        EXPECT_EQ(user().Attributes(xw).override_redirect != 0, c.unmanaged) << c.name;
        ::Window transient = 0;
        // Leaves transient at 0 if the hint is missing, which then fails against xmain.
        XGetTransientForHint(user().dpy(), xw, &transient);
        EXPECT_EQ(transient, xmain) << c.name;
        DestroyWindow(hwnd);
    }
}

// Keys as the user types them, and the messages the headless back end gives
// for the same keys: the two must agree.
struct KeyCase {
    // Also the key of the expected messages in the test below, so it must be unique.
    const char* name;
    // The keysym without modifiers: "shift a" has XK_a, because Shift is pressed as a key of its
    // own.
    KeySym sym;
    int vk;
    unsigned modifiers;  // hl::kShift, kCtrl, kAlt
};

const KeyCase kKeyCases[] = {
    {"a", XK_a, 'A', 0},
    {"shift a", XK_a, 'A', hl::kShift},
    {"digit", XK_1, '1', 0},
    {"shift digit", XK_1, '1', hl::kShift},
    {"semicolon", XK_semicolon, VK_OEM_1, 0},
    {"space", XK_space, VK_SPACE, 0},
    {"return", XK_Return, VK_RETURN, 0},
    {"tab", XK_Tab, VK_TAB, 0},
    {"shift tab", XK_Tab, VK_TAB, hl::kShift},
    {"ctrl tab", XK_Tab, VK_TAB, hl::kCtrl},
    {"ctrl c", XK_c, 'C', hl::kCtrl},
    {"alt f", XK_f, 'F', hl::kAlt},
    {"backspace", XK_BackSpace, VK_BACK, 0},
    {"escape", XK_Escape, VK_ESCAPE, 0},
    {"f5", XK_F5, VK_F5, 0},
    {"left", XK_Left, VK_LEFT, 0},
    {"delete", XK_Delete, VK_DELETE, 0},
    {"page down", XK_Next, VK_NEXT, 0},
};

// Gives the order in which Tap presses them. Modifier messages are part of the compared traces, so
// a case with two modifiers would need the order hl::PressKey uses.
std::vector<KeySym> XModifiers(unsigned m) {
    std::vector<KeySym> out;
    if (m & hl::kCtrl) out.push_back(XK_Control_L);
    if (m & hl::kShift) out.push_back(XK_Shift_L);
    if (m & hl::kAlt) out.push_back(XK_Alt_L);
    return out;
}

// Puts the key messages into text, one line each, so that two traces compare as strings and a
// failure shows them readably. The lParam is included, so repeat count, scan code and the up and
// down bits must agree as well.
std::string KeyMessages(const std::vector<hl::TracedMessage>& trace) {
    std::string out;
    char line[96];
    for (const auto& t : trace) {
        // The range runs from 0x0100 to 0x0106 and holds the key and character messages, plain and
        // system; paints, timers and mouse messages fall out.
        if (t.message < WM_KEYDOWN || t.message > WM_SYSCHAR) continue;
        std::snprintf(line, sizeof line, "%04X %02X %08X\n", static_cast<unsigned>(t.message),
                      static_cast<unsigned>(t.wParam), static_cast<unsigned>(t.lParam));
        out += line;
    }
    return out;
}

size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST_F(X11Windows, TypedKeysGiveTheSameMessagesAsHeadless) {
    // Headless first: the expected messages for every case.
    std::map<std::string, std::string> expected;
    // Set before hl::Reset, so that the fresh start uses the back end named here.
    setenv("KIV_DISPLAY", "headless", 1);
    for (const KeyCase& c : kKeyCases) {
        // A new start for each case keeps key state from one out of the next.
        hl::Reset();
        RegisterRecordingClass();
        HWND hwnd = Shown("Keys", WS_OVERLAPPEDWINDOW, 100, 100, 200, 100);
        SetFocus(hwnd);
        hl::RunUntilIdle();
        // Drops what creating and focusing the window recorded, leaving only the key's own
        // messages.
        Seen().clear();
        hl::PressKey(c.vk, c.modifiers);
        hl::RunUntilIdle();
        expected[c.name] = KeyMessages(Seen());
    }
    setenv("KIV_DISPLAY", "x11", 1);
    hl::Reset();
    RegisterRecordingClass();
    HWND hwnd = Shown("Keys", WS_OVERLAPPEDWINDOW, 100, 100, 200, 100);
    // Without this wait the first keys could be typed before the window has the X focus.
    Mapped(hwnd);
    SetFocus(hwnd);
    for (const KeyCase& c : kKeyCases) {
        Seen().clear();
        user().Tap(c.sym, XModifiers(c.modifiers));
        size_t want = Lines(expected[c.name]);
        // The result isn't needed: if messages are missing, the comparison below fails and shows
        // which.
        PumpUntil([&] { return Lines(KeyMessages(Seen())) >= want; }, 2000);
        // Leaves time for messages beyond the expected ones. If three lines are wanted, the wait
        // ends at the third, and a fourth would otherwise go unseen.
        x11test::Pump(20);
        EXPECT_EQ(KeyMessages(Seen()), expected[c.name]) << c.name;
    }
}

// Gives one physical key a different keysym for each case and checks the character that comes out.
// Needs a registered class and a fresh window system, which the caller sets up for each locale.
void X11Windows::TypeCharacters(KeyCode code) {
    HWND hwnd = Shown("Chars", WS_OVERLAPPEDWINDOW, 100, 100, 200, 100);
    Mapped(hwnd);
    SetFocus(hwnd);
    struct Case {
        const char* name;
        KeySym sym;
        int character;  // -1: no WM_CHAR
    } cases[] = {
        {"e acute", XK_eacute, 0xE9},
        {"euro sign", XK_EuroSign, 0x80},
        {"cyrillic zhe, not in the code page", XK_Cyrillic_zhe, -1},
    };
    for (const Case& c : cases) {
        user().Remap(code, c.sym);
        // The server tells all clients of a changed mapping; the program must have taken that in
        // before the key is typed.
        x11test::Pump(30);
        Seen().clear();
        user().TapCode(code);
        // The key's release comes last, so the WM_KEYDOWN has been recorded by then. The short
        // pump after it catches a character that comes late.
        ASSERT_TRUE(PumpUntil([] { return CountOf(WM_KEYUP) > 0; }, 2000)) << c.name;
        x11test::Pump(30);
        std::vector<int> chars;
        for (const auto& s : Seen()) {
            if (s.message == WM_KEYDOWN) {
                // The virtual key follows the key's position and not the keysym it now gives.
                EXPECT_EQ(s.wParam, WPARAM{'Q'}) << c.name << ": the key is where Q is";
            }
            if (s.message == WM_CHAR) chars.push_back(static_cast<int>(s.wParam));
        }
        // A character the code page lacks must give no WM_CHAR at all, not even a substitute.
        if (c.character < 0) {
            EXPECT_TRUE(chars.empty()) << c.name << " gave " << (chars.empty() ? 0 : chars[0]);
        } else {
            EXPECT_EQ(chars, std::vector<int>{c.character}) << c.name;
        }
    }
}

// In the C locale keys give Latin-1 text; in a UTF-8 locale the input
// method gives UTF-8. Either way the program gets the code page's character.
TEST_F(X11Windows, CharactersGoThroughTheCodePage) {
    // Copied, because a later setlocale may overwrite the string it returned.
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    // Looked up once, before the first Remap takes XK_q off the key.
    KeyCode q = XKeysymToKeycode(user().dpy(), XK_q);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        // A locale the system doesn't have is passed over.
        if (!std::setlocale(LC_CTYPE, locale)) continue;
        hl::Reset();  // the input method opens with the window system
        RegisterRecordingClass();
        TypeCharacters(q);
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST_F(X11Windows, ClickOnAButtonGivesBnClicked) {
    HWND hwnd = Shown("Buttons", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200);
    HWND button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80, 24, hwnd,
                                  static_cast<HMENU>(7), 0, nullptr);
    ASSERT_NE(button, 0u);
    Mapped(hwnd);
    // The middle of the button, which is 80 by 24, in its own client coordinates.
    POINT p{40, 12};
    ClientToScreen(button, &p);
    user().Click(p.x, p.y);
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_COMMAND) > 0; }));
    for (const auto& s : Seen())
        if (s.message == WM_COMMAND) {
            // The low word is the control's id, 7, and the high word the notification.
            EXPECT_EQ(s.wParam, MAKEWPARAM(7, BN_CLICKED));
            EXPECT_EQ(static_cast<HWND>(s.lParam), button);
        }
}

TEST_F(X11Windows, TheWheelTurnsForTheFocusAndItsParents) {
    HWND hwnd = Shown("Wheel", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 20, 20, 120, 24, hwnd, static_cast<HMENU>(3), 0,
                                nullptr);
    Mapped(hwnd);
    SetFocus(edit);
    // A point in the window but off the edit control, which spans 20 to 140 across and 20 to 44
    // down. The edit has the focus all the same.
    POINT p{150, 100};
    ClientToScreen(hwnd, &p);
    user().MoveTo(p.x, p.y);
    // X reports the wheel as buttons: 4 is a turn up and 5 a turn down, each a press and a
    // release.
    for (unsigned button : {4u, 5u}) {
        user().Button(button, true);
        user().Button(button, false);
    }
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_MOUSEWHEEL) == 2; }));
    std::vector<int> turns;
    for (const auto& s : Seen())
        if (s.message == WM_MOUSEWHEEL) {
            EXPECT_EQ(s.hwnd, hwnd) << "the edit control passes it on";
            // Wheel messages carry screen coordinates, unlike the other mouse messages.
            EXPECT_EQ(s.lParam, MAKELPARAM(p.x, p.y));
            // The cast brings back the sign: a turn down has the high word 0xFF88, which is 65416
            // unsigned and -120 as a short.
            turns.push_back(static_cast<short>(HIWORD(s.wParam)));
        }
    EXPECT_EQ(turns, (std::vector<int>{WHEEL_DELTA, -WHEEL_DELTA}));
}

TEST_F(X11Windows, TheWindowManagersCloseAsksWmClose) {
    HWND hwnd = Shown("Closing", WS_OVERLAPPEDWINDOW, 60, 60, 200, 100);
    ::Window xw = Mapped(hwnd);
    // Builds the message a window manager sends when the user closes a window; the test plays that
    // part itself.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xw;
    e.xclient.message_type = XInternAtom(user().dpy(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(user().dpy(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask the server delivers the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(user().dpy(), xw, False, NoEventMask, &e);
    XSync(user().dpy(), False);
    EXPECT_TRUE(PumpUntil([] { return CountOf(WM_CLOSE) == 1; }));
    EXPECT_TRUE(IsWindow(hwnd)) << "the program decides whether to close";
}

// What the window shows on the server, checked after each change the
// program makes; on a server that reads the surface's shared memory and on
// one that is sent copies.
TEST_F(X11Windows, TheServerShowsTheSurfacePixelForPixel) {
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared memory" : "copies");
        // Moves the test to the given server, which can end in a skip if that server isn't
        // running; hence the check after it.
        StartOn(shared ? x11test::Xvfb::Instance() : x11test::Xvfb::WithoutSharedMemory());
        if (IsSkipped()) return;
        RegisterRecordingClass();
        HWND hwnd = Shown("Pixels", WS_OVERLAPPEDWINDOW, 40, 40, 360, 240);
        CreateWindowExA(0, "BUTTON", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 90, 26, hwnd,
                        static_cast<HMENU>(1), 0, nullptr);
        HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "Some text", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10,
                                    50, 200, 24, hwnd, static_cast<HMENU>(2), 0, nullptr);
        ::Window xw = Mapped(hwnd);
        SetFocus(edit);  // the caret shows too
        std::string why;
        ASSERT_TRUE(ShowsCapture(xw, hwnd, &why)) << "first paint: " << why;

        // Drawing through GetDC brings no WM_PAINT, so the change must reach the server without
        // one.
        HDC dc = GetDC(hwnd);
        RECT band{10, 100, 300, 140};
        HBRUSH brush = CreateSolidBrush(RGB(200, 30, 90));
        FillRect(dc, &band, brush);
        // FillRect was given the brush directly and it was never selected into dc, so it can go
        // before dc is released.
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        EXPECT_TRUE(ShowsCapture(xw, hwnd, &why)) << "drawn outside a paint: " << why;

        // An empty selection after the fourth character: "Some text" becomes "Some more text".
        SendMessageA(edit, EM_SETSEL, 4, 4);
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(" more"));
        EXPECT_TRUE(ShowsCapture(xw, hwnd, &why)) << "text typed, the caret moved: " << why;

        // The band drawn at 100 to 140 moves down 15 to 115 to 155, still inside the area, and the
        // strip from 90 to 105 is uncovered.
        RECT area{0, 90, 340, 160};
        ScrollWindowEx(hwnd, 0, 15, &area, &area, 0, nullptr, SW_INVALIDATE);
        EXPECT_TRUE(ShowsCapture(xw, hwnd, &why)) << "scrolled: " << why;

        // SWP_NOMOVE makes the two zeros count for nothing; only the size changes.
        SetWindowPos(hwnd, 0, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(ShowsCapture(xw, hwnd, &why)) << "resized: " << why;
        DestroyWindow(hwnd);
    }
}

// Another window covers part of it and goes: the server asks for the part
// again, and the back end gives it from the surface.
TEST_F(X11Windows, AnExposeRepaintsFromTheSurfaceWithoutWmPaint) {
    HWND hwnd = Shown("Exposed", WS_OVERLAPPEDWINDOW, 40, 40, 360, 240);
    CreateWindowExA(0, "BUTTON", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 90, 26, hwnd,
                    static_cast<HMENU>(1), 0, nullptr);
    ::Window xw = Mapped(hwnd);
    std::string why;
    ASSERT_TRUE(ShowsCapture(xw, hwnd, &why)) << why;
    // Counted once the window has settled, so that the first paint isn't taken for an answer to
    // the expose.
    size_t paints = CountOf(WM_PAINT);
    XSetWindowAttributes a{};
    // Keeps a window manager from placing or framing the cover, so it lands where it is put.
    a.override_redirect = True;
    // A colour of its own, so that any part not repainted would differ from the capture.
    a.background_pixel = 0x00FF00;
    ::Window cover = XCreateWindow(user().dpy(), user().Root(), 60, 60, 200, 120, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(user().dpy(), cover);
    XSync(user().dpy(), False);
    // The cover spans 60 to 260 across and 60 to 180 down, wholly inside the program's window. The
    // pump lets the program run while it is covered.
    x11test::Pump(50);
    XDestroyWindow(user().dpy(), cover);
    XSync(user().dpy(), False);
    // This must come before the count: its pumping is what lets the program handle the expose.
    EXPECT_TRUE(ShowsCapture(xw, hwnd, &why)) << why;
    EXPECT_EQ(CountOf(WM_PAINT), paints) << "an expose is not a paint";
}

TEST_F(X11Windows, ClipboardTextGoesBothWaysWithAnotherClient) {
    if (!x11test::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed (tools/deps.sh installs it)";
    HWND hwnd = Shown("Clipboard", WS_OVERLAPPEDWINDOW, 60, 60, 200, 100);
    Mapped(hwnd);
    // The program's text, read by the other client as UTF-8.
    ASSERT_TRUE(OpenClipboard(hwnd));
    EmptyClipboard();
    const char text[] = "Gr\xFC\xDF \x80 5";
    // The clipboard takes a movable block, and sizeof includes the ending zero that CF_TEXT needs.
    // After SetClipboardData the block belongs to the clipboard and isn't freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* readArgs[] = {"xclip", "-selection", "clipboard", "-o", nullptr};
    pid_t reader = 0;
    ASSERT_EQ(posix_spawnp(&reader, "xclip", &actions, nullptr, const_cast<char**>(readArgs), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must be closed, or the read loop below would never see the end of
    // the output.
    close(out[1]);
    int status = 0;
    // The program itself has to answer xclip's request for the text, so it must pump while it
    // waits; a blocking waitpid would hold both up for good. The output is short enough to stay in
    // the pipe until it is read.
    PumpUntil([&] { return waitpid(reader, &status, WNOHANG) == reader; });
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    // FC and DF become two bytes each, and 80, the euro sign in the code page, becomes the three
    // bytes E2 82 AC.
    EXPECT_EQ(got, "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC 5");

    // The other client's text, read by the program in its code page; a
    // character the page lacks is dropped.
    // Our own hold of the clipboard, read before the other client starts: it
    // may take the clipboard before the first look.
    Atom clipboard = XInternAtom(user().dpy(), "CLIPBOARD", False);
    const ::Window ours = XGetSelectionOwner(user().dpy(), clipboard);
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    // With -quiet xclip stays in the foreground, so writer is the process that owns the selection;
    // -loops 1 has it serve one request and exit.
    const char* writeArgs[] = {"xclip", "-selection", "clipboard", "-i", "-loops", "1", "-quiet", nullptr};
    pid_t writer = 0;
    ASSERT_EQ(posix_spawnp(&writer, "xclip", &actions, nullptr, const_cast<char**>(writeArgs), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    const char utf8[] = "Caf\xC3\xA9 \xD0\x96!";
    ASSERT_EQ(write(in[1], utf8, sizeof utf8 - 1), static_cast<ssize_t>(sizeof utf8 - 1));
    // xclip reads to the end of its input before it takes the clipboard, so this close is what
    // lets it go on.
    close(in[1]);
    ASSERT_TRUE(PumpUntil([&] {
        const ::Window owner = XGetSelectionOwner(user().dpy(), clipboard);
        return owner != None && owner != ours;
    })) << "xclip never took the clipboard";
    ASSERT_TRUE(OpenClipboard(hwnd));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, 0u);
    // The bytes D0 96 are a Cyrillic letter the code page doesn't have; it is gone, and the space
    // before it and the mark after it remain.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "Caf\xE9 !");
    GlobalUnlock(data);
    CloseClipboard();
    PumpUntil([&] { return waitpid(writer, &status, WNOHANG) == writer; }, 2000);
    kill(writer, SIGTERM);
    waitpid(writer, &status, WNOHANG);
}

// Processor time of the whole process, all threads together. It stands still while the process
// sleeps, which is what the idle test relies on.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST_F(X11Windows, AnIdleProgramBlocksUntilItsTimerIsDue) {
    HWND hwnd = Shown("Idle", WS_OVERLAPPEDWINDOW, 60, 60, 200, 100);
    Mapped(hwnd);
    ASSERT_NE(SetTimer(hwnd, 5, 1500, nullptr), 0u);
    // Taken after SetTimer, so the measured wait can be a little under 1500 ms; the lower limits
    // of 1450 leave room for that.
    DWORD start = GetTickCount();
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = CpuSeconds();
    MSG m;
    for (;;) {
        // Blocks until there is a message. Others may come before the timer's and are dispatched,
        // and the loop goes on.
        ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
        DispatchMessageA(&m);
        if (m.message == WM_TIMER) break;
    }
    double cpu = CpuSeconds() - cpuStart;
    auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    EXPECT_GE(wall, 1.45) << "the timer came early";
    EXPECT_LT(wall, 3.0);
    EXPECT_GE(GetTickCount() - start, 1450u) << "the clock runs in real time";
    // Waiting in a busy loop would use about as much processor time as the wait lasts, some 1.5
    // seconds, ten times this limit.
    EXPECT_LT(cpu, 0.15) << "waiting used the processor";
    KillTimer(hwnd, 5);
}

TEST_F(X11Windows, DraggingTheCaptionMovesTheXWindow) {
    HWND hwnd = Shown("Drag me", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200);
    ::Window xw = Mapped(hwnd);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // A point in the caption: below the top frame by 6 pixels, and far enough from the left to
    // miss the window's corner.
    int x = static_cast<int>(r.left) + 60, y = static_cast<int>(r.top) + GetSystemMetrics(SM_CYFRAME) + 6;
    // The core's move loop holds the program until the button goes up: the
    // user drags from a thread of its own, on a connection of its own.
    std::thread drag([x, y] {
        x11test::User hand(x11test::Xvfb::Instance().Display());
        hand.MoveTo(x, y);
        hand.Button(1, true);
        // Five steps of 10 and 8 pixels end at 50 across and 40 down, the distance checked below.
        // The pauses let the program see separate moves rather than one jump.
        for (int step = 1; step <= 5; ++step) {
            usleep(20000);
            hand.MoveTo(x + step * 10, y + step * 8);
        }
        usleep(20000);
        hand.Button(1, false);
    });
    // The drag takes about 120 ms, five pauses and one more before the release, so 400 ms leaves
    // room for it to start and finish.
    PumpUntil([] { return false; }, 400);
    drag.join();
    // The server's view is awaited first; then the program's own rectangle must agree with it.
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes a = user().Attributes(xw);
        return a.x == r.left + 50 && a.y == r.top + 40;
    })) << "at " << user().Attributes(xw).x << "," << user().Attributes(xw).y;
    RECT now{};
    GetWindowRect(hwnd, &now);
    EXPECT_EQ(now.left, r.left + 50);
    EXPECT_EQ(now.top, r.top + 40);
}

}  // namespace
