// The X11 back end under an Xvfb of its own: presenting a repainted 1024 x 768
// window against a bare XShmPutImage of as many pixels in the same run, and a
// typed character (a key sent with XTEST) until the window read back from
// the server shows it. Prints the ratio and the latency.
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

#include "bench/support/ratio_reporter.h"
#include "tests/win32/x11_session.h"
#include "win32/headless.h"

#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// Stepped before each timed present or put by both benchmarks, so that successive pictures differ.
uint32_t shade = 0;

LRESULT CALLBACK FillProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Every row differs from the last repaint's: the whole window is presented.
    HBRUSH brush = CreateSolidBrush(RGB(shade & 0xFF, (shade * 7) & 0xFF, 90));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

// On false the state already carries the error, and the caller must return without entering its
// loop. The environment is set before Reset and before the caller creates a window, so whatever
// reads it from then on finds this display.
bool StartOnXvfb(benchmark::State& state) {
    x11test::Xvfb& x = x11test::Xvfb::Instance();
    if (!x.Running()) {
        state.SkipWithError(("no X server: " + x.Why()).c_str());
        return false;
    }
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("KIV_DISPLAY", "x11", 1);
    w32::headless::Reset();
    return true;
}

void BM_PresentRepaintedWindow(benchmark::State& state) {
    if (!StartOnXvfb(state)) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "BenchFill";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "BenchFill", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    x11test::User user(x11test::Xvfb::Instance().Display());
    // Creating the window does not mean the server has mapped it yet, and only a viewable window
    // has pixels to read back at the end.
    if (!x11test::PumpUntil([&] { return user.Viewable(user.WindowOf(hwnd)); })) {
        state.SkipWithError("the window never showed");
        return;
    }
    for (auto _ : state) {
        // FillProc runs inside UpdateWindow, so the drawing falls in the paused part and only
        // GdiFlush is timed. The bare put likewise leaves the filling of its image outside the
        // time.
        state.PauseTiming();
        ++shade;
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        state.ResumeTiming();
        GdiFlush();
    }
    // The server shows the last repaint, corner to corner.
    int w = 0, h = 0;
    std::vector<uint32_t> shown = user.Image(user.WindowOf(hwnd), w, h);
    // The server's pixel has red in the high byte, whereas RGB() puts it in the low one, so the
    // colour is put together again here. With shade 1 the parts are 1, 7 and 90, giving 0x01075A.
    uint32_t want = ((shade & 0xFF) << 16) | (((shade * 7) & 0xFF) << 8) | 90;
    // The size tests come first: the corner pixels are looked at only when width and height are
    // right.
    if (w != kWidth || h != kHeight || shown.front() != want || shown.back() != want)
        state.SkipWithError(("the window does not show its surface: " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(shown.empty() ? 0 : shown.front()) + " for " + std::to_string(want)).c_str());
    DestroyWindow(hwnd);
    w32::headless::Reset();
}
BENCHMARK(BM_PresentRepaintedWindow)->Unit(benchmark::kMicrosecond);

void BM_BareShmPutImage(benchmark::State& state) {
    x11test::Xvfb& x = x11test::Xvfb::Instance();
    Display* d = x.Running() ? XOpenDisplay(x.Display().c_str()) : nullptr;
    if (!d || !XShmQueryExtension(d)) {
        state.SkipWithError("no X server with MIT-SHM");
        return;
    }
    int screen = DefaultScreen(d);
    XSetWindowAttributes a{};
    // Keeps a window manager from intercepting the map request, so XMapWindow takes effect
    // directly.
    a.override_redirect = True;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect, &a);
    XMapWindow(d, w);
    XSync(d, False);
    XShmSegmentInfo shm{};
    XImage* im = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                 nullptr, &shm, kWidth, kHeight);
    // XShmCreateImage allocates no pixel memory. The segment is sized from the row length the
    // image reports, which may include padding; at four bytes a pixel without padding it is 4096 *
    // 768 = 3,145,728 bytes.
    size_t bytes = static_cast<size_t>(im->bytes_per_line) * kHeight;
    shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    shm.shmaddr = im->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(d, &shm);
    // The server must have attached before the segment is marked for removal below. Once marked,
    // it lives until the last detach, so nothing is left behind if the program ends early.
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    GC gc = XCreateGC(d, w, 0, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(im->data, static_cast<int>(++shade & 0xFF), bytes);
        state.ResumeTiming();
        // The put is only queued by this call. The XSync after it waits for the server, so the
        // time includes the copy and the next memset cannot change pixels still being read.
        XShmPutImage(d, w, gc, im, 0, 0, 0, 0, kWidth, kHeight, False);
        XSync(d, False);
    }
    XShmDetach(d, &shm);
    // The pixels belong to the shared segment, not to the image. shm.shmaddr keeps the address for
    // shmdt.
    im->data = nullptr;
    XDestroyImage(im);
    shmdt(shm.shmaddr);
    XFreeGC(d, gc);
    XCloseDisplay(d);
}
// The unit has to match BM_PresentRepaintedWindow, because the reporter divides the two times as
// they stand.
BENCHMARK(BM_BareShmPutImage)->Unit(benchmark::kMicrosecond);

// One key typed (alternately a letter and Backspace) until the pixels of the
// edit control, read back from the server, have changed.
void BM_TypedCharacterToPixels(benchmark::State& state) {
    if (!StartOnXvfb(state)) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchEdit";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "BenchEdit", "Latency", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 120, 0, 0,
                                0, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 24, hwnd,
                                static_cast<HMENU>(1), 0, nullptr);
    SetFocus(edit);
    x11test::User user(x11test::Xvfb::Instance().Display());
    Window xw = 0;
    // A key sent with XTEST goes to whichever window holds the focus, so typing must wait for it.
    // The lambda also sets xw, which the readbacks below use.
    if (!x11test::PumpUntil([&] {
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(user.dpy(), &focus, &revert);
            return user.Viewable(xw = user.WindowOf(hwnd)) && focus == xw;
        })) {
        state.SkipWithError("the window never took the keyboard");
        return;
    }
    int w = 0, h = 0;
    std::vector<uint32_t> before = user.Image(xw, w, h);
    bool letter = true;
    for (auto _ : state) {
        // Backspace takes the letter away again, so the text never grows beyond one character and
        // each tap changes the picture.
        user.Tap(letter ? XK_a : XK_BackSpace);
        letter = !letter;
        MSG m;
        // TranslateMessage turns the key press into WM_CHAR, for Backspace too. The test follows
        // the dispatch, so the edit control has already had the character when the loop ends.
        do {
            if (!GetMessageA(&m, 0, 0, 0)) break;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        } while (m.message != WM_CHAR);
        std::vector<uint32_t> now;
        // Handles what the character left in the queue, presents, and compares the whole window
        // with the last picture. The readbacks count towards the measured latency.
        for (int tries = 0; tries < 1000; ++tries) {
            while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            GdiFlush();
            now = user.Image(xw, w, h);
            if (now != before) break;
        }
        if (now == before) {
            state.SkipWithError("the character never showed");
            break;
        }
        // The picture just read is the baseline for the next key, which saves another readback.
        before = std::move(now);
    }
    DestroyWindow(hwnd);
    w32::headless::Reset();
}
BENCHMARK(BM_TypedCharacterToPixels)->Unit(benchmark::kMicrosecond)->Iterations(200);

class LatencyReporter : public bench::RatioReporter {
public:
    using bench::RatioReporter::RatioReporter;
    // The fixed iteration count is appended to the benchmark's name, hence the match on its
    // beginning. The time is in microseconds: 2500 becomes 2.5 ms.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.benchmark_name().find("BM_TypedCharacterToPixels") == 0 && r.iterations > 0)
                latencyMs_ = r.GetAdjustedRealTime() / 1000.0;
        bench::RatioReporter::ReportRuns(runs);
    }
    void Finalize() override {
        bench::RatioReporter::Finalize();
        if (latencyMs_ > 0) std::printf("typed character to its pixels: %.2f ms (target: under 5 ms)\n", latencyMs_);
    }

private:
    // Stays 0 when the benchmark did not run, and then no latency line is printed.
    double latencyMs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LatencyReporter reporter({{"present of a repainted 1024 x 768 window / bare XShmPutImage", "BM_PresentRepaintedWindow",
                               "BM_BareShmPutImage", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
