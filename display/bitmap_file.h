// Bitmap (.bmp) files as the image fields read them: the file head, a core
// (12-byte) or Windows info header, the colour table and the pixel rows,
// each checked against the bytes really there before anything is read.
// Owns nothing; the image cache in image_fields.cpp holds what it makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

inline constexpr size_t kBitmapFileHead = 14;
inline constexpr int kBitmapMaxSide = 16384;
inline constexpr size_t kBitmapMaxPixels = size_t{1} << 24;

struct BitmapFileImage {
    // A 40-byte info header (uncompressed, biClrUsed = colours) and the
    // colour table in 4-byte entries, as CreateDIBitmap takes them.
    std::vector<uint8_t> info;
    const uint8_t* bits = nullptr;  // into the file's bytes
    size_t bitsSize = 0;            // stride x rows
    int width = 0;
    int height = 0;  // rows; negative for a top-down file
    int bitCount = 0;
    int colours = 0;  // entries in the table (0 above 8 bits per pixel)
};

// 1 when the file's bytes hold a bitmap whose every header field agrees
// with them; 0 otherwise (nothing is read past `size`).
int ParseBitmapFile(const uint8_t* file, size_t size, BitmapFileImage& image);

}  // namespace kiv
