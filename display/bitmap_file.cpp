// Bitmap files: the head's sizes and offsets, the info header's shape and
// the colour table are checked against the file's real size; the table is
// what the header says or what the bits allow, never more than is there.
#include "display/bitmap_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/bytes.h"

namespace kiv {

namespace {

constexpr uint32_t kCompressionRgb = 0, kCompressionBitFields = 3;

bool ValidBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

int ParseBitmapFile(const uint8_t* file, size_t size, BitmapFileImage& image) {
    image = BitmapFileImage{};
    if (!file || size < kBitmapFileHead + 12 || file[0] != 'B' || file[1] != 'M') return 0;
    // A stated file size of 0 means "to the end"; one past the end is cut to it.
    const uint32_t stated = LoadU32(file + 2);
    size_t end = size;
    if (stated != 0) {
        if (stated < kBitmapFileHead + 12) return 0;
        end = std::min<size_t>(stated, size);
    }
    const uint32_t offBits = LoadU32(file + 10);
    const uint32_t headerSize = LoadU32(file + kBitmapFileHead);
    const bool core = headerSize < 13;
    if (core ? headerSize != 12 : headerSize < 40) return 0;
    if (headerSize > end - kBitmapFileHead) return 0;
    const uint8_t* h = file + kBitmapFileHead;
    int64_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = kCompressionRgb, used = 0;
    if (core) {
        width = LoadU16(h + 4);
        height = LoadU16(h + 6);
        if (LoadU16(h + 8) != 1) return 0;
        bits = LoadU16(h + 10);
    } else {
        width = static_cast<int32_t>(LoadU32(h + 4));
        height = static_cast<int32_t>(LoadU32(h + 8));
        if (LoadU16(h + 12) != 1) return 0;
        bits = LoadU16(h + 14);
        compression = LoadU32(h + 16);
        used = LoadU32(h + 32);
    }
    if (!ValidBitCount(bits)) return 0;
    if (compression != kCompressionRgb && !(compression == kCompressionBitFields && (bits == 16 || bits == 32))) return 0;
    const int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || width > kBitmapMaxSide || rows == 0 || rows > kBitmapMaxSide) return 0;
    if (static_cast<size_t>(width) * static_cast<size_t>(rows) > kBitmapMaxPixels) return 0;

    size_t tableAt = kBitmapFileHead + headerSize;
    if (compression == kCompressionBitFields && headerSize == 40) tableAt += 12;  // the three masks
    if (tableAt > end) return 0;
    const size_t entry = core ? 3 : 4;
    int colours = 0;
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        colours = static_cast<int>(used > 0 && used <= most ? used : most);
        // A table cut short by the pixel offset keeps the entries that are there.
        const size_t limit = offBits > tableAt ? std::min<size_t>(offBits, end) : end;
        const size_t room = (limit - tableAt) / entry;
        colours = static_cast<int>(std::min<size_t>(static_cast<size_t>(colours), room));
        if (colours == 0) return 0;
    }
    const size_t bitsAt = offBits != 0 ? offBits : tableAt + static_cast<size_t>(colours) * entry;
    if (bitsAt < tableAt || bitsAt > end) return 0;
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    const size_t bitsSize = stride * static_cast<size_t>(rows);
    if (bitsSize > end - bitsAt) return 0;

    image.info.assign(40 + 4 * static_cast<size_t>(colours), 0);
    uint8_t* i = image.info.data();
    StoreU32(i, 40);
    StoreU32(i + 4, static_cast<uint32_t>(width));
    StoreU32(i + 8, static_cast<uint32_t>(static_cast<int32_t>(core ? rows : height)));
    StoreU16(i + 12, 1);
    StoreU16(i + 14, static_cast<uint16_t>(bits));
    StoreU32(i + 16, kCompressionRgb);
    StoreU32(i + 32, static_cast<uint32_t>(colours));
    for (int c = 0; c < colours; ++c) {
        const uint8_t* from = file + tableAt + static_cast<size_t>(c) * entry;
        std::memcpy(i + 40 + 4 * static_cast<size_t>(c), from, 3);
    }
    image.bits = file + bitsAt;
    image.bitsSize = bitsSize;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(core ? rows : height);
    image.bitCount = bits;
    image.colours = colours;
    return 1;
}

}  // namespace kiv
