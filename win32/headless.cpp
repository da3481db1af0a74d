// The headless back end: the test API, the input script played when a wait
// finds the queue dry, the end of a program that waits for input nothing can
// give, and images of windows and of the whole screen.
#include "win32/headless.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "win32/caret.h"
#include "win32/clipboard_backend.h"
#include "win32/dialogs/dialog_answers.h"
#include "win32/clock.h"
#include "win32/focus.h"
#include "win32/handle_table.h"
#include "win32/headless_backend.h"
#include "win32/input.h"
#include "win32/input_script.h"
#include "win32/message_box.h"
#include "win32/messages.h"
#include "win32/png_writer.h"
#include "win32/screen.h"
#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

// State of one headless run. ResetHeadless assigns a default-built value over it, so the initial
// values here are also what holds after a reset. A new field needs an initial value that means
// "nothing has happened yet".
struct HeadlessSession {
    std::function<bool()> idle;
    std::vector<ScriptStep> script;
    // Tells an empty script from none at all, which script.size() cannot. EndStalledProgram picks
    // its message by it.
    bool hasScript = false;
    std::string scriptName;
    // Index of the next step to play; equal to script.size() once all are used up. Played steps
    // stay in the vector, so their number can still be reported.
    size_t next = 0;
    bool quitSeen = false;
    int quitCode = 0;
    // The trace sink is given the address of this vector, so it has to be detached before the
    // entries are read out or replaced.
    std::vector<TraceEntry> trace;
    // Empty polls in a row. Taking input sets it back to 0, and so does a call of PlayNextSteps,
    // even one that queues nothing.
    long dryPolls = 0;
};

constexpr long kPollsPerStep = 10000;
// Matters only once the script is used up: while steps remain, the count starts again at every
// kPollsPerStep polls and never gets this far.
constexpr long kPollsBeforeStall = 10000000;

HeadlessSession& Session() {
    static HeadlessSession h;
    return h;
}

// The system clipboard as other programs share it.
struct HeadlessClipboard : SystemClipboard {
    std::string text;
    // True from SetSystemClipboardText until the text is taken once or Publish replaces it.
    bool foreign = false;
    void Publish(const std::string& t) override {
        text = t;
        foreign = false;
    }
    // Hands over another program's text once; a second call answers false and leaves t alone. The
    // text itself stays, so SystemClipboardText can still read it.
    bool TakeForeign(std::string& t) override {
        if (!foreign) return false;
        foreign = false;
        t = text;
        return true;
    }
};

HeadlessClipboard& SystemText() {
    static HeadlessClipboard clipboard;
    return clipboard;
}

// The common way in for injected input, from tests and script steps alike. Each event carries the
// clock's time at the moment it is queued, so moving the clock between two calls sets them apart
// in time.
void Queue(RawInput::Type type, int vk, int button, POINT pt) {
    EnsureWindowSystem();
    RawInput in;
    in.type = type;
    in.vk = vk;
    in.button = button;
    in.pt = pt;
    in.time = Now();
    // Key events carry an unused POINT{}; without this test every key would move the cursor to
    // (0,0).
    if (type != RawInput::KeyDown && type != RawInput::KeyUp) PlaceCursor(pt);
    QueueInput(in);
}

// The part of r that the surface holds.
void CopyInto(headless::Image& img, const Surface& s, RECT r) {
    // Clipping makes the image smaller rather than padding it: on a 100 x 80 surface,
    // (90,70)-(120,90) becomes (90,70)-(100,80), a 10 x 10 image.
    r = Intersect(r, RECT{0, 0, s.width, s.height});
    // An empty intersection must not give a negative size, which the casts to size_t below would
    // turn into a huge one.
    img.width = std::max(0L, static_cast<long>(r.right - r.left));
    img.height = std::max(0L, static_cast<long>(r.bottom - r.top));
    img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (s.Inside(r.left + x, r.top + y)) img.pixels[static_cast<size_t>(y) * img.width + x] = s.At(r.left + x, r.top + y);
}

// Shows the caret, inverted, where it lies inside the image.
void DrawCaret(headless::Image& img, POINT imageOrigin) {
    // The caret is drawn into the captured image only, so the window's surface stays as the
    // program painted it. imageOrigin is the screen position of the image's top left pixel.
    CaretInfo c = CurrentCaret();
    Window* w = Win(c.owner);
    if (!c.visible || !w || !IsShown(c.owner)) return;
    POINT o = ClientOrigin(*w);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // From caret to client to screen to image coordinates: with the client origin at x
            // 100, the caret at 10, its column 2 and the image origin at 96, ix is 100 + 10 + 2 -
            // 96 = 16.
            int ix = o.x + c.x + x - imageOrigin.x, iy = o.y + c.y + y - imageOrigin.y;
            // The pixel is inverted by exclusive or, so drawing the caret twice into one image
            // would remove it again.
            if (ix >= 0 && iy >= 0 && ix < img.width && iy < img.height)
                img.pixels[static_cast<size_t>(iy) * img.width + ix] ^= kPixelMask;
        }
}

// Script mouse positions are relative to the client area of the window active when the step is
// played, not when the script was loaded. With no active window they are taken as screen
// coordinates.
POINT InActive(int x, int y) {
    POINT p{x, y};
    if (Window* w = Win(ActiveWindow())) {
        POINT o = ClientOrigin(*w);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

// Carries out one step. Steps that inject input go through Queue; others move the clock, store an
// answer for a later dialog or write an image, and PlayNextSteps looks at the queue afterwards to
// see whether the program has something to do.
void Play(const ScriptStep& s) {
    using headless::Button;
    switch (s.kind) {
    case ScriptStep::Key:
        for (int vk : s.keys) Queue(RawInput::KeyDown, vk, 0, POINT{});
        // Keys go up in reverse order, as a hand releases a chord: Ctrl and S give Ctrl down, S
        // down, S up, Ctrl up.
        for (auto it = s.keys.rbegin(); it != s.keys.rend(); ++it) Queue(RawInput::KeyUp, *it, 0, POINT{});
        break;
    // keys[0] is read unchecked, here and for KeyUp, so such a step must hold at least one key.
    case ScriptStep::KeyDown: Queue(RawInput::KeyDown, s.keys[0], 0, POINT{}); break;
    case ScriptStep::KeyUp: Queue(RawInput::KeyUp, s.keys[0], 0, POINT{}); break;
    case ScriptStep::Type: headless::TypeText(s.text); break;
    case ScriptStep::Click: headless::Click(Button::Left, InActive(s.x, s.y)); break;
    case ScriptStep::RightClick: headless::Click(Button::Right, InActive(s.x, s.y)); break;
    case ScriptStep::DoubleClick: headless::DoubleClick(Button::Left, InActive(s.x, s.y)); break;
    case ScriptStep::Press: headless::ButtonDown(Button::Left, InActive(s.x, s.y)); break;
    case ScriptStep::Release: headless::ButtonUp(Button::Left, InActive(s.x, s.y)); break;
    case ScriptStep::Move: headless::MoveMouse(InActive(s.x, s.y)); break;
    case ScriptStep::Wait: AdvanceClock(s.ms); break;
    case ScriptStep::Answer: QueueMessageBoxAnswer(s.answer); break;
    case ScriptStep::ChooseFile: QueueDialogAnswer(DialogAnswer{DialogAnswer::File, s.text}); break;
    case ScriptStep::ChooseFont: {
        DialogAnswer a{DialogAnswer::Font, s.text};
        a.tenthsOfPoint = s.tenthsOfPoint;
        a.bold = s.fontStyle & ScriptStep::kBold;
        a.italic = s.fontStyle & ScriptStep::kItalic;
        a.underline = s.fontStyle & ScriptStep::kUnderline;
        a.strikeOut = s.fontStyle & ScriptStep::kStrikeOut;
        QueueDialogAnswer(a);
        break;
    }
    case ScriptStep::ChooseColour: {
        DialogAnswer a{DialogAnswer::Colour, {}};
        a.colour = s.colour;
        QueueDialogAnswer(a);
        break;
    }
    case ScriptStep::CancelDialog: QueueDialogAnswer(DialogAnswer{}); break;
    case ScriptStep::ShowDialogs: SetDialogsShown(s.on); break;
    case ScriptStep::Capture:
    case ScriptStep::CaptureScreen: {
        // A Capture step with no active window falls back to the whole screen.
        headless::Image img = s.kind == ScriptStep::Capture && Win(ActiveWindow())
                                  ? headless::CaptureWindow(ActiveWindow())
                                  : headless::CaptureScreen();
        // A failed write is reported with the script's line, and the script goes on.
        if (!headless::SavePng(img, s.text))
            std::fprintf(stderr, "input script line %d: cannot write image %s\n", s.line, s.text.c_str());
        break;
    }
    }
}

}  // namespace

// Stops at the first step that leaves the queue with work, so the program reacts to one step
// before the next is played. A Capture that leaves the queue idle is followed by the next step in
// the same call. False means the script ran out without giving the program anything to do.
bool PlayNextSteps() {
    HeadlessSession& h = Session();
    h.dryPolls = 0;
    while (h.next < h.script.size()) {
        Play(h.script[h.next++]);
        if (!QueueIdle()) return true;
    }
    return false;
}

bool SupplyInputWhenIdle() {
    HeadlessSession& h = Session();
    // The handler comes before the script, and its true counts only if the queue really has
    // something; otherwise the script gets its turn.
    if (h.idle && h.idle() && !QueueIdle()) return true;
    return PlayNextSteps();
}

bool SupplyInputWhilePolling() {
    HeadlessSession& h = Session();
    // The first 9,999 empty polls answer false here; the 10,000th goes on to the script.
    if (++h.dryPolls < kPollsPerStep) return false;
    if (h.next < h.script.size()) return PlayNextSteps();
    // With no steps left the count is no longer set back at each 10,000, so it can climb to this
    // limit unless input is taken.
    if (h.dryPolls >= kPollsBeforeStall) {
        std::fprintf(stderr, "win32: the program keeps polling for input that can never come\n");
        EndStalledProgram();
    }
    return false;
}

void NoteInputTaken() { Session().dryPolls = 0; }

void EndStalledProgram() {
    HeadlessSession& h = Session();
    if (h.hasScript) {
        std::fprintf(stderr,
                     "win32: the program waits for input, but the input script %s is used up "
                     "after %zu steps\n",
                     h.scriptName.c_str(), h.script.size());
    } else {
        std::fprintf(stderr,
                     "win32: the program waits for input, but there is no input script "
                     "(name one with KIV_INPUT_SCRIPT)\n");
    }
    std::fflush(stderr);
    // std::exit does not unwind the stack: locals of the callers waiting for input are not
    // destroyed.
    std::exit(headless::kStalledExitStatus);
}

void LoadScriptFromEnvironment() {
    const char* name = std::getenv("KIV_INPUT_SCRIPT");
    // Unset and empty both mean that there is no script, which is not an error.
    if (!name || !*name) return;
    // Binary mode hands the parser the line endings just as the file has them.
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // The stream is tested first, so a file that could not be opened is never parsed as an empty
    // script; the message below tells the two failures apart by the same test.
    if (!in || !headless::LoadInputScript(text.str(), &error)) {
        std::fprintf(stderr, "win32: input script %s: %s\n", name, in ? error.c_str() : "cannot be read");
        std::fflush(stderr);
        std::exit(headless::kStalledExitStatus);
    }
    // Has to follow LoadInputScript, which fills in a placeholder while the name is empty.
    Session().scriptName = name;
}

void ResetHeadless() {
    // Detach first: the sink may still point at the trace in the session replaced next.
    SetTraceSink(nullptr);
    Session() = HeadlessSession{};
    // Assigned in place, so the address ConnectHeadlessClipboard passed on still names the same
    // object.
    SystemText() = HeadlessClipboard{};
}

void ConnectHeadlessClipboard() { SetSystemClipboard(&SystemText()); }

namespace {
struct Headless final : Backend {
    // The w32:: is needed in these forwarders: the bare name would find the member itself and
    // recurse for ever.
    bool SupplyInputWhenIdle() override { return w32::SupplyInputWhenIdle(); }
    bool SupplyInputWhilePolling() override { return w32::SupplyInputWhilePolling(); }
    void NoteInputTaken() override { w32::NoteInputTaken(); }
    [[noreturn]] void EndStalledProgram() override { w32::EndStalledProgram(); }
};
}  // namespace

Backend& HeadlessBackend() {
    static Headless backend;
    return backend;
}

}  // namespace w32

namespace w32::headless {

void Reset() { ResetWindowSystem(); }

uint32_t Now() { return w32::Now(); }
void SetNow(uint32_t ms) { SetClock(ms); }
void Advance(uint32_t ms) { AdvanceClock(ms); }

void KeyDown(int vk) { Queue(RawInput::KeyDown, vk, 0, POINT{}); }
void KeyUp(int vk) { Queue(RawInput::KeyUp, vk, 0, POINT{}); }

// Modifiers are released in the reverse of the order they were pressed: kCtrl | kShift gives Ctrl
// down, Shift down, key down, key up, Shift up, Ctrl up.
void PressKey(int vk, unsigned modifiers) {
    if (modifiers & kCtrl) KeyDown(VK_CONTROL);
    if (modifiers & kShift) KeyDown(VK_SHIFT);
    if (modifiers & kAlt) KeyDown(VK_MENU);
    KeyDown(vk);
    KeyUp(vk);
    if (modifiers & kAlt) KeyUp(VK_MENU);
    if (modifiers & kShift) KeyUp(VK_SHIFT);
    if (modifiers & kCtrl) KeyUp(VK_CONTROL);
}

bool TypeText(std::string_view text) {
    bool all = true;
    for (char c : text) {
        int vk;
        bool shift;
        // vk and shift start unset and are read only after this answers true. A character without
        // a key is skipped and the rest is still typed, so false does not mean that nothing was
        // queued.
        if (!KeyForCharacter(c, vk, shift)) {
            all = false;
            continue;
        }
        PressKey(vk, shift ? unsigned{kShift} : 0u);
    }
    return all;
}

POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void MoveMouse(POINT screen) { Queue(RawInput::MouseMove, 0, 0, screen); }
void ButtonDown(Button b, POINT screen) { Queue(RawInput::ButtonDown, 0, static_cast<int>(b), screen); }
void ButtonUp(Button b, POINT screen) { Queue(RawInput::ButtonUp, 0, static_cast<int>(b), screen); }

void Click(Button b, POINT screen) {
    ButtonDown(b, screen);
    ButtonUp(b, screen);
}

// Nothing here moves the clock between the two clicks, and both use the same point.
void DoubleClick(Button b, POINT screen) {
    Click(b, screen);
    Click(b, screen);
}

int RunUntilIdle(int limit) {
    EnsureWindowSystem();
    MSG m;
    int n = 0;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // WM_QUIT is neither dispatched nor counted, and messages behind it stay queued. The
            // flag is not cleared by a later run, only by a reset.
            Session().quitSeen = true;
            Session().quitCode = static_cast<int>(m.wParam);
            return n;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        // Tested after the dispatch: with a limit of 5 the fifth message is still delivered, and
        // the answer is -1 even if it was the last one.
        if (++n >= limit) return -1;
    }
    return n;
}

bool QuitSeen() { return Session().quitSeen; }
int QuitCode() { return Session().quitCode; }

// An empty function removes the handler, as SupplyInputWhenIdle tests it before calling.
void SetIdleHandler(std::function<bool()> handler) { Session().idle = std::move(handler); }

void QueueMessageBoxAnswer(int answer) { w32::QueueMessageBoxAnswer(answer); }

void ShowDialogs(bool shown) { SetDialogsShown(shown); }

void SetMessageBoxPolicy(std::function<int(const MessageBoxSeen&)> policy) {
    // An empty policy must be passed on as null: wrapped in the lambda below it would look set,
    // and calling it would throw std::bad_function_call.
    if (!policy) {
        w32::SetMessageBoxPolicy(nullptr);
        return;
    }
    w32::SetMessageBoxPolicy([policy](const MessageBoxRecord& r) {
        return policy(MessageBoxSeen{r.owner, r.text, r.caption, r.type, r.answer});
    });
}

std::vector<MessageBoxSeen> MessageBoxes() {
    std::vector<MessageBoxSeen> out;
    for (const MessageBoxRecord& r : MessageBoxLog())
        out.push_back(MessageBoxSeen{r.owner, r.text, r.caption, r.type, r.answer});
    return out;
}

int Beeps() { return BeepCount(); }

void StartMessageTrace() {
    Session().trace.clear();
    SetTraceSink(&Session().trace);
}

std::vector<TracedMessage> StopMessageTrace() {
    // Detached before copying, so the entries are complete and the cleared vector gets no more.
    SetTraceSink(nullptr);
    std::vector<TracedMessage> out;
    for (const TraceEntry& e : Session().trace) out.push_back(TracedMessage{e.hwnd, e.message, e.wParam, e.lParam, e.posted});
    Session().trace.clear();
    return out;
}

namespace {

// Goes depth first, parent before children, so depth alone is enough for WindowTreeText to show
// the nesting.
void Collect(HWND hwnd, int depth, std::vector<WindowInfo>& out) {
    Window* w = Win(hwnd);
    if (!w) return;
    // A top-level window is reported with parent 0, though it is listed among the desktop's
    // children. The last value looks only at the window's own WS_DISABLED bit, so a child of a
    // disabled window can still read as enabled.
    out.push_back(WindowInfo{hwnd, IsTopLevel(*w) ? 0 : w->parent, w->owner, depth, w->cls->name, w->text,
                             w->style, w->exStyle, WindowRectScreen(*w), ClientRectScreen(*w),
                             IsShown(hwnd), !(w->style & WS_DISABLED)});
    for (HWND c : w->children) Collect(c, depth + 1, out);
}

}  // namespace

std::vector<WindowInfo> WindowTree() {
    EnsureWindowSystem();
    std::vector<WindowInfo> out;
    // The desktop itself is left out; its children start at depth 0.
    for (HWND h : DesktopWindow().children) Collect(h, 0, out);
    return out;
}

std::string WindowTreeText() {
    std::string out;
    char line[512];
    for (const WindowInfo& i : WindowTree()) {
        // The "%*s" with an empty string pads to depth * 2 blanks: a window at depth 2 is indented
        // by 4.
        std::snprintf(line, sizeof line, "%*s%s \"%s\" (%ld,%ld)-(%ld,%ld) style %08X%s%s\n", i.depth * 2, "",
                      i.className.c_str(), i.text.c_str(), static_cast<long>(i.window.left),
                      static_cast<long>(i.window.top), static_cast<long>(i.window.right),
                      static_cast<long>(i.window.bottom), static_cast<unsigned>(i.style),
                      i.visible ? "" : " hidden", i.enabled ? "" : " disabled");
        out += line;
    }
    return out;
}

COLORREF ClientPixel(HWND hwnd, int x, int y) {
    Window* w = Win(hwnd);
    if (!w) return CLR_INVALID;
    POINT client{}, whole{};
    Surface* s = SurfaceOf(*w, client, whole);
    // The test is against the surface, not the client rectangle, so x = -1 is answered too if the
    // surface holds a pixel there.
    if (!s || !s->Inside(client.x + x, client.y + y)) return CLR_INVALID;
    // Pixels are 0x00RRGGBB and COLORREF is 0x00BBGGRR: pure red turns from 0x00FF0000 into
    // 0x000000FF.
    return ColorFromPixel(s->At(client.x + x, client.y + y));
}

Image CaptureClient(HWND hwnd) {
    Image img;
    Window* w = Win(hwnd);
    // A failed capture is an empty image, 0 x 0, here and in CaptureWindow.
    if (!w) return img;
    POINT client{}, whole{};
    Surface* s = SurfaceOf(*w, client, whole);
    if (!s) return img;
    RECT c = ClientRectLocal(*w);
    // The surface may begin somewhere other than at the client area; SurfaceOf sets client to
    // where that area starts within it.
    CopyInto(img, *s, Offset(c, client.x, client.y));
    POINT o = ClientOrigin(*w);
    DrawCaret(img, o);
    return img;
}

Image CaptureWindow(HWND hwnd) {
    Image img;
    Window* w = Win(hwnd);
    if (!w) return img;
    // The desktop's picture is composed from the windows on it, so it takes the screen path
    // instead of a surface of its own.
    if (IsDesktop(hwnd)) return CaptureScreen();
    POINT client{}, whole{};
    Surface* s = SurfaceOf(*w, client, whole);
    if (!s) return img;
    // Only the size is taken from the window's rectangle: (100,50)-(400,250) gives
    // (0,0)-(300,200), which is then moved to the window's place in its surface.
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    CopyInto(img, *s, Offset(r, whole.x, whole.y));
    DrawCaret(img, WindowOrigin(*w));
    return img;
}

Image CaptureScreen() {
    Surface screen = ComposedScreen();
    Image img;
    CopyInto(img, screen, RECT{0, 0, screen.width, screen.height});
    DrawCaret(img, POINT{0, 0});
    return img;
}

bool SavePng(const Image& image, const std::string& path) {
    return WritePng(path, image.width, image.height, image.pixels);
}

CaretState Caret() {
    CaretInfo c = CurrentCaret();
    return CaretState{c.owner, c.x, c.y, c.width, c.height, c.visible};
}

int LiveGdiObjects() {
    int n = 0;
    // A new kind of GDI object has to be added to this list, or its leaks go uncounted.
    for (Kind k : {Kind::Pen, Kind::Brush, Kind::Font, Kind::Bitmap, Kind::Region, Kind::Palette})
        for (uint32_t h : HandlesOfKind(k))
            if (const Object* o = FindObject(h); o && !o->stock) ++n;
    return n;
}

HCURSOR Cursor() { return GetCursor(); }

std::string SystemClipboardText() { return SystemText().text; }

void QueueFileChoice(std::string_view path) { QueueDialogAnswer(DialogAnswer{DialogAnswer::File, std::string(path)}); }

void QueueFontChoice(const FontChoice& f) {
    DialogAnswer a{DialogAnswer::Font, f.face};
    a.tenthsOfPoint = f.tenthsOfPoint;
    a.bold = f.bold;
    a.italic = f.italic;
    a.underline = f.underline;
    a.strikeOut = f.strikeOut;
    QueueDialogAnswer(a);
}

void QueueColourChoice(COLORREF colour) {
    DialogAnswer a{DialogAnswer::Colour, {}};
    a.colour = colour;
    QueueDialogAnswer(a);
}

void QueueDialogCancel() { QueueDialogAnswer(DialogAnswer{}); }

std::vector<DialogSeen> Dialogs() {
    // Indexed by the record's kind, so the order must match the values of that enumeration.
    static const char* const kKinds[] = {"cancel", "file", "font", "colour"};
    std::vector<DialogSeen> out;
    for (const DialogRecord& r : DialogLog())
        out.push_back(DialogSeen{kKinds[r.kind], r.owner, r.title, r.filters, r.initialFile, r.flags, r.chosen,
                                 r.result});
    return out;
}

void SetSystemClipboardText(std::string_view text) {
    SystemText().text = std::string(text);
    // Marks the text as coming from outside, so that the next TakeForeign hands it over.
    SystemText().foreign = true;
}

bool LoadInputScript(std::string_view text, std::string* error) {
    std::vector<ScriptStep> steps;
    std::string why;
    // Parsed into a local vector first: a script with an error leaves the loaded one and its
    // position as they were.
    if (!ParseInputScript(text, steps, why)) {
        if (error) *error = why;
        return false;
    }
    Session().script = std::move(steps);
    Session().hasScript = true;
    Session().next = 0;
    // Kept for the message of EndStalledProgram; a name already set stays, even when new text is
    // loaded.
    if (Session().scriptName.empty()) Session().scriptName = "(given as text)";
    return true;
}

}  // namespace w32::headless
