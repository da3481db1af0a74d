// Bitmap files of any bytes: refused, or a header, table and rows that lie
// inside the file, which the window system then turns into a bitmap without
// reading past the rows (they are copied to a buffer of exactly their size).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/bitmap_file.h"
#include "win32/win32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv::BitmapFileImage image;
    if (!kiv::ParseBitmapFile(data, size, image)) return 0;
    if (image.bits < data || image.bits + image.bitsSize > data + size) std::abort();
    if (image.info.size() != 40 + 4 * static_cast<size_t>(image.colours)) std::abort();
    std::vector<uint8_t> rows(image.bits, image.bits + image.bitsSize);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.info.data());
    HBITMAP bitmap = CreateDIBitmap(0, &info->bmiHeader, CBM_INIT, rows.data(), info, DIB_RGB_COLORS);
    if (!bitmap) std::abort();  // every parsed bitmap is one the window system takes
    DeleteObject(bitmap);
    return 0;
}
