// A full repaint of a panel of 80 x 25 cells with 100 fields (text in its
// colours, every other field with a default border, a frame around each
// fourth) through the display's drawing operations, and the same panel set
// through the call interface and repainted by its own window's paint, against
// a memcpy of the window's surface, in the same run. Prints the ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "bench/support/surface_copy.h"
#include "display/drawing_support.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/display_ops.h"
#include "runtime/window_list.h"
#include "win32/headless.h"

namespace {

// Times two ways of painting 100 fields on a 640 x 400 surface and sets each against a plain copy
// of that surface. The first builds a window record by hand, makes it current and lets PanelProc
// call the drawing operations. The second fills call blocks, sends them through Call and lets the
// window created behind the interface paint itself. Both loops invalidate the window and force the
// paint at once, then look for grey pixels in a capture after the timing. The current window, the
// drawing layer and the headless desktop are shared state, so each setup begins with a reset.
constexpr int kColumns = 80, kRows = 25, kWidth = kColumns * 8, kHeight = kRows * 16;
std::array<uint8_t, 92> windowRecord{};
std::vector<std::string> values;

// Lays out 92 bytes: 2 of length, a 10-byte table of part lengths, 42 of part B from byte 12 and
// 38 of part C from byte 54. The record has static storage, so a view of it stays valid after the
// return.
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
    // The drawing operations take no window or context as arguments, so both must be in
    // windowLayer before the first of them is called.
    kiv::windowLayer.TargetWindow = hwnd;
    kiv::windowLayer.DrawingContext = dc;
    kiv::GetStockFontForKind('f');
    kiv::FillCellRectangle(0, 0, 0, kColumns * 10, kRows * 10, 1);
    for (int i = 0; i < 100; ++i) {
        kiv::FieldTextBox box;
        // Four fields to a row, 20 cells apart: i = 99 gives row 24, column 61. Widths are in
        // tenths of a cell, so 180 covers 18 cells and the last field ends before column 80.
        box.row = static_cast<int16_t>(i / 4);
        box.column = static_cast<int16_t>((i % 4) * 20 + 1);
        box.width = 180;
        // Only a pointer is stored here, so values must hold all 100 strings before a WM_PAINT can
        // arrive.
        box.text = reinterpret_cast<const uint8_t*>(values[i].data());
        box.length = static_cast<int16_t>(values[i].size());
        box.colour = static_cast<uint8_t>(i % 3 == 0 ? 5 : 1);
        box.border = i % 2 ? 'l' : 0;
        kiv::DrawFieldText(box);
        if (i % 4 == 0) kiv::DrawFieldFrame(box.row, box.column, box.width, 10, 't', 0, 0);
    }
    // The context from BeginPaint is valid only until EndPaint, so the shared handle is cleared
    // first.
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
    // Filled before the window exists, because a visible window can get its first WM_PAINT in
    // RunUntilIdle. The numbers run from 1000 to 4663, so each string has 13 characters.
    values.clear();
    for (int i = 0; i < 100; ++i) values.push_back("VALUE " + std::to_string(1000 + i * 37) + " OK");
    // A popup without border or caption, so its client area is the full 640 x 400 that the memcpy
    // covers.
    HWND hwnd = CreateWindowExA(0, "BenchPanel", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    w32::headless::RunUntilIdle();
    return hwnd;
}

void BM_RepaintPanel(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    for (auto _ : state) {
        // UpdateWindow sends WM_PAINT only when part of the window is invalid, and returns after
        // the paint. Without this line the loop would time empty calls.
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

// The code travels in a two-byte block of its own. The result is read from the first two bytes of
// the parameter block, which the callers leave free for it.
int16_t Call(int16_t code, std::vector<uint8_t>& block) {
    uint8_t codeBlock[2];
    kiv::StoreI16(codeBlock, code);
    kiv::DispatchCall(codeBlock, block.data());
    return kiv::LoadI16(block.data());
}

// A FieldBlock: table {26, 44, 74, D, pieces}, parts B, C and D (picture, value).
std::vector<uint8_t> FieldBlock(int id, int row, int column, uint8_t colour, uint8_t border, const std::string& value) {
    // For "VALUE 1000 OK" the picture is X(13), so part D takes 5 + 13 = 18 bytes and the block 2
    // + 26 + 44 + 74 + 18 = 164. Parts B, C and D start at bytes 28, 72 and 146.
    const std::string picture = "X(" + std::to_string(value.size()) + ")";
    std::vector<uint8_t> b(2 + 26 + 44 + 74 + picture.size() + value.size(), 0);
    const kiv::ByteView v(b.data(), b.size());
    const int16_t table[] = {26, 44, 74, static_cast<int16_t>(picture.size() + value.size()),
                             static_cast<int16_t>(picture.size()), 0, static_cast<int16_t>(value.size())};
    for (size_t i = 0; i < std::size(table); ++i) v.SetI16(2 + 2 * i, table[i]);
    const kiv::ByteView partB = v.Sub(28, 44), partC = v.Sub(72, 74);
    partB.SetI16(kiv::fb::fieldId, static_cast<int16_t>(id));
    partB.SetI16(kiv::fb::row, static_cast<int16_t>(row));
    partB.SetI16(kiv::fb::column, static_cast<int16_t>(column));
    partB.SetI16(kiv::fb::widthTenths, 180);
    partB.SetI16(kiv::fb::widthChars, static_cast<int16_t>(value.size()));
    // The two fills cover the whole of part C, spaces up to dataClass and zeros from there on, so
    // they must come before the single bytes are set.
    partC.Fill(' ');
    partC.Sub(kiv::fc::dataClass, 74 - kiv::fc::dataClass).Fill(0);
    // Two digits keep 100 names distinct: ids 1 to 99 give F01 to F99, and 100 gives F00.
    partC.SetByte(0, 'F');
    partC.SetByte(1, static_cast<uint8_t>('0' + id / 10 % 10));
    partC.SetByte(2, static_cast<uint8_t>('0' + id % 10));
    partC.SetByte(kiv::fc::colourId, colour);
    partC.SetByte(kiv::fc::borderStyle, border);
    std::memcpy(b.data() + 146, picture.data(), picture.size());
    std::memcpy(b.data() + 146 + picture.size(), value.data(), value.size());
    return b;
}

// The panel of BM_RepaintPanel as a program makes it: a window, a panel and
// 100 fields through the call interface, the window shown.
HWND MakePanelWindow() {
    w32::headless::Reset();
    std::vector<uint8_t> end(16, 0);
    Call(kiv::END_SESSION, end);
    // WindowBlock: table {10, 42, C, caption part 0, caption length 0}.
    std::vector<uint8_t> window(2 + 10 + 42 + kiv::kWindowPartCSize, 0);
    const kiv::ByteView w(window.data(), window.size());
    const int16_t wt[] = {10, 42, static_cast<int16_t>(kiv::kWindowPartCSize), 0, 0};
    for (size_t i = 0; i < std::size(wt); ++i) w.SetI16(2 + 2 * i, wt[i]);
    w.SetI16(12 + kiv::wb::visibleColumns, kColumns);
    w.SetI16(12 + kiv::wb::visibleRows, kRows);
    std::memcpy(window.data() + 54, "BENCH   ", 8);
    Call(kiv::OPEN_WINDOW, window);
    // PanelBlock: table {24, 40, 76, 0, pieces}, the name in part C.
    std::vector<uint8_t> panel(2 + 24 + 40 + 76, 0);
    const kiv::ByteView pv(panel.data(), panel.size());
    // Only three lengths are set; the rest of the table stays zero, so there is no part D. Part B
    // starts at byte 26 and part C at 66.
    const int16_t pt[] = {24, 40, 76};
    for (size_t i = 0; i < std::size(pt); ++i) pv.SetI16(2 + 2 * i, pt[i]);
    pv.SetI16(26, kColumns);
    pv.SetI16(28, kRows);
    std::memcpy(panel.data() + 66, "BENCH   ", 8);
    Call(kiv::SET_PANEL, panel);
    for (int i = 0; i < 100; ++i) {
        std::vector<uint8_t> field =
            FieldBlock(i + 1, i / 4, (i % 4) * 20 + 1, static_cast<uint8_t>(i % 3 == 0 ? 5 : 1),
                       static_cast<uint8_t>(i % 2 ? 'l' : 0), "VALUE " + std::to_string(1000 + i * 37) + " OK");
        Call(kiv::SET_FIELD, field);
    }
    std::vector<uint8_t> show(16, 0);
    Call(kiv::SHOW_WINDOW, show);
    w32::headless::RunUntilIdle();
    return kiv::CurrentPointers().window.b.U32(kiv::wb::handle);
}

void BM_RepaintPanelWindow(benchmark::State& state) {
    HWND hwnd = MakePanelWindow();
    for (auto _ : state) {
        // TRUE also asks for the background to be erased, which BM_RepaintPanel does not, so an
        // erase can be part of this time.
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        benchmark::ClobberMemory();
    }
    const w32::headless::Image img = w32::headless::CaptureClient(hwnd);
    size_t grey = 0;
    for (uint32_t p : img.pixels) grey += p == 0x808080;
    if (grey == 0) state.SkipWithError("nothing drawn");
    std::vector<uint8_t> end(16, 0);
    Call(kiv::END_SESSION, end);
}
BENCHMARK(BM_RepaintPanelWindow);

void BM_MemcpySurface(benchmark::State& state) { bench::CopySurface(state, kWidth, kHeight); }
BENCHMARK(BM_MemcpySurface);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv, {{"repaint of a panel of 100 fields / memcpy of its surface", "BM_RepaintPanel", "BM_MemcpySurface", 15},
                     {"window paint of a panel of 100 fields set by calls / memcpy of its surface",
                      "BM_RepaintPanelWindow", "BM_MemcpySurface", 15}});
}
