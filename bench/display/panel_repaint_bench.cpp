// A full repaint of a panel of 80 x 25 cells with 100 fields (text in its
// colours, every other field with a default border, a frame around each
// fourth) through the display's drawing operations, against a memcpy of the
// window's surface, in the same run. Prints the ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/support/surface_copy.h"
#include "display/drawing_support.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/window_list.h"
#include "win32/headless.h"

namespace {

constexpr int kColumns = 80, kRows = 25, kWidth = kColumns * 8, kHeight = kRows * 16;
std::array<uint8_t, 92> windowRecord{};
std::vector<std::string> values;

void SelectWindow() {
    const kiv::ByteView r(windowRecord.data(), windowRecord.size());
    r.SetU16(0, 92);
    const uint16_t lengths[5] = {10, 42, 38, 0, 0};
    for (int i = 0; i < 5; ++i) r.SetU16(2 + 2 * i, lengths[i]);
    const kiv::ByteView b = r.Sub(12, 42);
    b.SetI16(kiv::wb::visibleColumns, kColumns);
    b.SetI16(kiv::wb::visibleRows, kRows);
    b.SetI16(kiv::wb::cellWidth, 8);
    b.SetI16(kiv::wb::cellHeight, 16);
    b.SetI16(kiv::wb::fineWidth, 64);
    b.SetI16(kiv::wb::fineHeight, 256);
    kiv::SelectElementParts(kiv::CurrentPointers().window, r);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    kiv::windowLayer.TargetWindow = hwnd;
    kiv::windowLayer.DrawingContext = dc;
    kiv::GetStockFontForKind('f');
    kiv::FillCellRectangle(0, 0, 0, kColumns * 10, kRows * 10, 1);
    for (int i = 0; i < 100; ++i) {
        kiv::FieldTextBox box;
        box.row = static_cast<int16_t>(i / 4);
        box.column = static_cast<int16_t>((i % 4) * 20 + 1);
        box.width = 180;
        box.text = reinterpret_cast<const uint8_t*>(values[i].data());
        box.length = static_cast<int16_t>(values[i].size());
        box.colour = static_cast<uint8_t>(i % 3 == 0 ? 5 : 1);
        box.border = i % 2 ? 'l' : 0;
        kiv::DrawFieldText(box);
        if (i % 4 == 0) kiv::DrawFieldFrame(box.row, box.column, box.width, 10, 't', 0, 0);
    }
    kiv::windowLayer.DrawingContext = 0;
    EndPaint(hwnd, &ps);
    return 0;
}

HWND MakeWindow() {
    w32::headless::Reset();
    SelectWindow();
    WNDCLASSA wc{};
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = "BenchPanel";
    RegisterClassA(&wc);
    values.clear();
    for (int i = 0; i < 100; ++i) values.push_back("VALUE " + std::to_string(1000 + i * 37) + " OK");
    HWND hwnd = CreateWindowExA(0, "BenchPanel", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    w32::headless::RunUntilIdle();
    return hwnd;
}

void BM_RepaintPanel(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    for (auto _ : state) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        benchmark::ClobberMemory();
    }
    // The fields really were drawn: the dark grey of colour 5 shows.
    const w32::headless::Image img = w32::headless::CaptureClient(hwnd);
    size_t grey = 0;
    for (uint32_t p : img.pixels) grey += p == 0x808080;
    if (grey == 0) state.SkipWithError("nothing drawn");
    DestroyWindow(hwnd);
    kiv::FreeColourCache();
    kiv::DeleteAllFonts();
}
BENCHMARK(BM_RepaintPanel);

void BM_MemcpySurface(benchmark::State& state) { bench::CopySurface(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpySurface);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv, {{"repaint of a panel of 100 fields / memcpy of its surface", "BM_RepaintPanel", "BM_MemcpySurface", 15}});
}
