// Repainting an 80 x 25 window full of text (one opaque ExtTextOutA per row,
// in an 8 x 16 cell font, through InvalidateRect and UpdateWindow) against a
// memcpy of a surface of the same size, in the same run. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "win32/headless.h"
#include "bench/support/surface_copy.h"

namespace {

constexpr int kColumns = 80, kRows = 25, kCellWidth = 8, kCellHeight = 16;
constexpr int kWidth = kColumns * kCellWidth, kHeight = kRows * kCellHeight;

// MakeWindow fills font and lines before it creates the window, because TextProc reads both at the
// first WM_PAINT.
HFONT font = 0;
std::vector<std::string> lines;

LRESULT CALLBACK TextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    for (int row = 0; row < kRows; ++row) {
        // Together the rows tile the client area, the last one running from 384 to 400, which is
        // kHeight. The opaque fill therefore replaces every old pixel, and no separate erase is
        // needed.
        RECT r{0, row * kCellHeight, kWidth, (row + 1) * kCellHeight};
        ExtTextOutA(dc, 0, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, lines[row].data(), kColumns, nullptr);
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

HWND MakeWindow() {
    w32::headless::Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = TextProc;
    wc.lpszClassName = "BenchText";
    RegisterClassA(&wc);
    font = CreateFontA(kCellHeight, kCellWidth, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                       FIXED_PITCH, "Courier New");
    lines.clear();
    for (int row = 0; row < kRows; ++row) {
        std::string s;
        // Each row starts seven characters after the one above: row 0 at '!', row 1 at '('. The
        // modulo stays within the 94 printable characters from '!' to '~', so no cell is blank.
        // Each string must be kColumns long, the count TextProc passes on.
        for (int c = 0; c < kColumns; ++c) s += static_cast<char>('!' + (row * 7 + c) % 94);
        lines.push_back(s);
    }
    HWND hwnd = CreateWindowExA(0, "BenchText", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0,
                                0, nullptr);
    w32::headless::RunUntilIdle();
    return hwnd;
}

void BM_RepaintTextWindow(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    for (auto _ : state) {
        // UpdateWindow paints only when there is an update region, so each iteration has to
        // invalidate first. It then calls TextProc directly, before it returns, which keeps the
        // whole repaint inside the iteration.
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        benchmark::ClobberMemory();
    }
    // The text really was drawn: some pixels are black.
    w32::headless::Image img = w32::headless::CaptureClient(hwnd);
    size_t ink = 0;
    for (uint32_t p : img.pixels) ink += p != 0xFFFFFF;
    if (ink == 0) state.SkipWithError("nothing drawn");
    DestroyWindow(hwnd);
}
BENCHMARK(BM_RepaintTextWindow);

void BM_MemcpySurface(benchmark::State& state) { bench::CopySurface(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpySurface);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A later run of the same name replaces the earlier time.
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A benchmark left out by a filter reads as 0 here, which suppresses the ratio and the
        // division. Both benchmarks use the default time unit, so their times divide directly.
        double paint = times_["BM_RepaintTextWindow"], copy = times_["BM_MemcpySurface"];
        if (paint > 0 && copy > 0)
            std::printf("ratio repaint of 80 x 25 text / memcpy of its surface: %.2f (target: at most 10)\n",
                        paint / copy);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
