// Loading and drawing a 1024 x 768 24-bit bitmap image field (the file read
// through the file layer, checked, made a bitmap and copied onto the window)
// against reading the same file with fread and a memcpy of its pixels, in
// the same run. Prints the ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/window_list.h"
#include "win32/headless.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// A bitmap file pads each row to a multiple of 4 bytes. 1024 * 3 = 3072 already is one, so no
// padding is written; another width might need it.
constexpr size_t kStride = kWidth * 3;
// A relative name: the writer, the image loader and the fread reference all find the file through
// the current directory, which main changes before any of them runs.
const char* const kName = "BENCH.BMP";
// The records are selected through views of these bytes, so they live at namespace scope and
// outlast the function that fills them.
std::array<uint8_t, 92> windowRecord{};
std::vector<uint8_t> fieldRecord;
std::string directory;

// Stores the low bytes of v, least significant first, as the bitmap format requires: 1024 in 4
// bytes becomes 00 04 00 00. The caller must leave room for them.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void WriteBitmap() {
    std::vector<uint8_t> b(54 + kStride * kHeight);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<uint32_t>(b.size()), 4);
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, kWidth, 4);
    // A positive height means the rows are stored bottom up, so the last row in the file is the
    // top one on the screen. The drawing check relies on this.
    Put(b, 22, kHeight, 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 24, 2);
    for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
    FILE* f = std::fopen(kName, "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

void SelectWindowAndField() {
    const kiv::ByteView r(windowRecord.data(), windowRecord.size());
    r.SetU16(0, 92);
    // The parts follow the 2-byte size and this 10-byte table, so the first starts at 12, and 2 +
    // 10 + 42 + 38 gives the record's 92 bytes.
    const uint16_t lengths[5] = {10, 42, 38, 0, 0};
    for (int i = 0; i < 5; ++i) r.SetU16(2 + 2 * i, lengths[i]);
    const kiv::ByteView b = r.Sub(12, 42);
    b.SetI16(kiv::wb::visibleColumns, kWidth / 8);
    b.SetI16(kiv::wb::visibleRows, kHeight / 16);
    b.SetI16(kiv::wb::cellWidth, 8);
    b.SetI16(kiv::wb::cellHeight, 16);
    b.SetI16(kiv::wb::fineWidth, 64);
    b.SetI16(kiv::wb::fineHeight, 256);
    kiv::SelectElementParts(kiv::CurrentPointers().window, r);
    // An image field of kind 0 over the whole window.
    fieldRecord.assign(kiv::kFieldFixedSize, 0);
    const kiv::ByteView f(fieldRecord.data(), fieldRecord.size());
    f.SetU16(0, static_cast<uint16_t>(kiv::kFieldFixedSize));
    f.SetU16(2, 26);
    f.SetU16(4, 44);
    f.SetU16(6, 74);
    // The same layout with a 26-byte table: the parts start at 2 + 26 = 28 and 28 + 44 = 72.
    const kiv::ByteView fb = f.Sub(28, 44), fc = f.Sub(72, 74);
    fb.SetI16(kiv::fb::fieldId, 1);
    // The size is in tenths of a cell: 1024 * 10 / 8 = 1280 is 128 columns of 8 pixels, and the
    // height of 480 is 48 rows of 16. Together they cover the window exactly.
    fb.SetI16(kiv::fb::widthTenths, kWidth * 10 / 8);
    fb.SetI16(kiv::fb::heightTenths, kHeight * 10 / 16);
    fc.SetByte(kiv::fc::controlKind, 'i');
    kiv::SelectFieldRecord(f);
}

// Starts from a reset window system, and handles the waiting messages before the drawing context
// is taken. The caller has to release that context and destroy the window.
HWND MakeWindow() {
    w32::headless::Reset();
    SelectWindowAndField();
    HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    w32::headless::RunUntilIdle();
    kiv::windowLayer.TargetWindow = hwnd;
    kiv::windowLayer.DrawingContext = GetDC(hwnd);
    return hwnd;
}

void BM_LoadAndDrawImage(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    const kiv::ByteView name(reinterpret_cast<uint8_t*>(const_cast<char*>(kName)), std::strlen(kName));
    for (auto _ : state) {
        kiv::FreeAllImages();  // read again every time
        kiv::DrawImageField(name, 0);
        benchmark::ClobberMemory();
    }
    // The pixels really were drawn: the file's bytes show at the top left.
    const uint8_t top = static_cast<uint8_t>((54 + kStride * (kHeight - 1)) * 7);
    // Blue is the first byte of a pixel in the file and sits in bits 16 to 23 of the colour read
    // back. The top row starts at offset 54 + 3072 * 767 = 2,356,278, and seven times that leaves
    // 122 in the low byte.
    if ((w32::headless::ClientPixel(hwnd, 0, 0) & 0xFF0000) >> 16 != top) state.SkipWithError("nothing drawn");
    kiv::FreeAllImages();
    // The context is released while its window still exists, and the shared handle is cleared so
    // that no later drawing uses a released one.
    ReleaseDC(hwnd, kiv::windowLayer.DrawingContext);
    kiv::windowLayer.DrawingContext = 0;
    DestroyWindow(hwnd);
}
BENCHMARK(BM_LoadAndDrawImage)->Unit(benchmark::kMicrosecond);

void BM_DrawCachedImage(benchmark::State& state) {
    HWND hwnd = MakeWindow();
    const kiv::ByteView name(reinterpret_cast<uint8_t*>(const_cast<char*>(kName)), std::strlen(kName));
    // The first draw loads the file outside the timed loop. With no FreeAllImages between
    // iterations, the loop times the drawing of an image already loaded.
    kiv::DrawImageField(name, 0);
    for (auto _ : state) {
        kiv::DrawImageField(name, 0);
        benchmark::ClobberMemory();
    }
    kiv::FreeAllImages();
    ReleaseDC(hwnd, kiv::windowLayer.DrawingContext);
    kiv::windowLayer.DrawingContext = 0;
    DestroyWindow(hwnd);
}
BENCHMARK(BM_DrawCachedImage)->Unit(benchmark::kMicrosecond);

void BM_FreadAndMemcpy(benchmark::State& state) {
    // Both buffers are allocated once, so the loop times only the open, the read, the close and
    // the copy of the pixels behind the 54 header bytes.
    std::vector<uint8_t> file(54 + kStride * kHeight), pixels(kStride * kHeight);
    for (auto _ : state) {
        FILE* f = std::fopen(kName, "rb");
        const size_t got = std::fread(file.data(), 1, file.size(), f);
        std::fclose(f);
        std::memcpy(pixels.data(), file.data() + 54, std::min(pixels.size(), got - 54));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FreadAndMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    char dir[] = "/tmp/kiv_image_bench_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
    WriteBitmap();
    // The result is kept while the directory is cleared away: rmdir needs it empty, so the bitmap
    // goes first, and the process moves out before removing it.
    const int rc = bench::RunWithRatios(
        argc, argv,
        {{"load and draw of a 1024 x 768 24-bit image / fread and memcpy", "BM_LoadAndDrawImage", "BM_FreadAndMemcpy", 4}});
    std::remove(kName);
    if (chdir("/") == 0) rmdir(dir);
    return rc;
}
