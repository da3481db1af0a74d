/*
 * Turns the bytes of an icon, cursor or animated cursor file into pixel images with the top row
 * first. ReadIconFile looks at the first four bytes: RIFF data goes to ReadAnimated, which walks
 * the chunks until one satisfies ReadDirectory, and other data goes to ReadDirectory at once.
 * ReadDirectory hands the byte range of an entry to ReadBitmap and keeps the images that decode.
 * Bytes checks a range only when Has or Tag is asked, so a range must be proved before U16, U32 or
 * S32 reads it. BestImage then chooses among the results by width.
 */
#include "win32/icon_files.h"

#include <cstring>
#include <cstdlib>

namespace w32 {
namespace {

// Little-endian reads that never leave [data, data + size).
struct Bytes {
    const uint8_t* data;
    size_t size;
    // Subtracting after the first test keeps the sum from wrapping: with size 100 and offset 90, a
    // length of 0xFFFFFFFF is compared with 10 and refused.
    bool Has(size_t offset, size_t n) const { return offset <= size && n <= size - offset; }
    uint32_t U16(size_t o) const { return data[o] | (data[o + 1] << 8); }
    uint32_t U32(size_t o) const {
        return static_cast<uint32_t>(data[o]) | (static_cast<uint32_t>(data[o + 1]) << 8) |
               (static_cast<uint32_t>(data[o + 2]) << 16) | (static_cast<uint32_t>(data[o + 3]) << 24);
    }
    int32_t S32(size_t o) const { return static_cast<int32_t>(U32(o)); }
    bool Tag(size_t o, const char* t) const { return Has(o, 4) && std::memcmp(data + o, t, 4) == 0; }
};

constexpr size_t kDirectoryHeader = 6, kDirectoryEntry = 16, kBitmapHeader = 40;
constexpr int kMaxImages = 64;

// Rows are padded to whole 32-bit words: 17 pixels at 1 bit take 4 bytes, 5 pixels at 24 bits take
// 16.
size_t Stride(long width, int bits) { return static_cast<size_t>((width * bits + 31) / 32) * 4; }

// One image: a bitmap header, its palette, the colour rows and the mask rows
// (both bottom-up), inside [offset, offset + length).
bool ReadBitmap(const Bytes& b, size_t offset, size_t length, IconImage& out) {
    if (!b.Has(offset, length) || length < kBitmapHeader) return false;
    // Offsets count from the image's own start from here on, so the checks stop at the end of this
    // entry and not at the end of the file.
    Bytes img{b.data + offset, length};
    if (img.Has(0, 8) && img.data[0] == 0x89 && img.data[1] == 'P') return false;  // PNG
    uint32_t headerSize = img.U32(0);
    int32_t width = img.S32(4), doubled = img.S32(8);
    uint32_t planes = img.U16(12), bits = img.U16(14), compression = img.U32(16), used = img.U32(32);
    if (headerSize < kBitmapHeader || headerSize > length) return false;
    // The stored height counts colour rows and mask rows together, so a 32 by 32 image says 64 and
    // an odd value is refused. The side limit also keeps the size products below small.
    if (width <= 0 || width > kMaxIconSide || doubled <= 0 || doubled % 2 || doubled / 2 > kMaxIconSide)
        return false;
    if (planes != 1 || compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    int height = doubled / 2;
    size_t colours = 0;
    if (bits <= 8) {
        size_t full = size_t{1} << bits;
        // A count of zero means the full palette, 16 entries at 4 bits.
        colours = used ? used : full;
        if (colours > full) return false;
    } else if (used > 256) {
        return false;
    } else {
        // Pixels of 24 and 32 bits do not index a palette, but one may still lie between header
        // and rows and has to be stepped over.
        colours = used;
    }
    size_t paletteAt = headerSize;
    if (!img.Has(paletteAt, colours * 4)) return false;
    size_t xorAt = paletteAt + colours * 4, xorStride = Stride(width, static_cast<int>(bits));
    size_t xorSize = xorStride * static_cast<size_t>(height);
    if (!img.Has(xorAt, xorSize)) return false;
    size_t andAt = xorAt + xorSize, andStride = Stride(width, 1), andSize = andStride * static_cast<size_t>(height);
    // A 32-bit image carries its transparency as alpha and may leave the mask out.
    bool mask = img.Has(andAt, andSize);
    if (!mask && bits != 32) return false;
    out.width = width;
    out.height = height;
    out.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = img.data + xorAt + xorStride * static_cast<size_t>(height - 1 - y);
        const uint8_t* mrow = mask ? img.data + andAt + andStride * static_cast<size_t>(height - 1 - y) : nullptr;
        for (int x = 0; x < width; ++x) {
            uint32_t c;
            if (bits <= 8) {
                // The leftmost pixel sits in the highest bits: at 4 bits the byte 0xA3 gives index
                // 10, then 3.
                size_t index = bits == 8 ? row[x]
                               : bits == 4 ? (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F
                                           : (row[x / 8] >> (7 - x % 8)) & 1;
                // A palette may be shorter than the index range. By now out is partly written, so
                // the caller must discard it on false.
                if (index >= colours) return false;
                size_t p = paletteAt + index * 4;
                c = 0xFF000000u | (img.data[p + 2] << 16) | (img.data[p + 1] << 8) | img.data[p];
            } else if (bits == 24) {
                const uint8_t* p = row + x * 3;
                c = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
            } else {
                const uint8_t* p = row + x * 4;
                c = (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
                // This notes the stored alpha before the mask clears any, so an image with real
                // alpha is not mistaken for one without.
                anyAlpha |= p[3] != 0;
            }
            bool transparent = mrow && ((mrow[x / 8] >> (7 - x % 8)) & 1);
            if (transparent) c &= 0x00FFFFFFu;
            out.argb[static_cast<size_t>(y) * width + x] = c;
        }
    }
    // A 32-bit image whose alpha is all zero means its mask alone.
    if (bits == 32 && !anyAlpha && mask) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* mrow = img.data + andAt + andStride * static_cast<size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x)
                if (!((mrow[x / 8] >> (7 - x % 8)) & 1)) out.argb[static_cast<size_t>(y) * width + x] |= 0xFF000000u;
        }
    }
    return true;
}

bool ReadDirectory(const Bytes& b, IconFile& out) {
    if (!b.Has(0, kDirectoryHeader)) return false;
    uint32_t reserved = b.U16(0), type = b.U16(2), count = b.U16(4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0 || count > kMaxImages) return false;
    if (!b.Has(kDirectoryHeader, kDirectoryEntry * count)) return false;
    out.cursor = type == 2;
    size_t dataStart = kDirectoryHeader + kDirectoryEntry * count;
    for (uint32_t i = 0; i < count; ++i) {
        size_t e = kDirectoryHeader + kDirectoryEntry * i;
        uint32_t length = b.U32(e + 8), offset = b.U32(e + 12);
        // Pixel data may not overlap the directory. A bad entry costs only itself, and the loop
        // goes on to the next.
        if (offset < dataStart || !b.Has(offset, length)) continue;
        IconImage img;
        if (!ReadBitmap(b, offset, length, img)) continue;
        if (out.cursor) {
            // In a cursor these two entry fields hold the hot spot, which must lie inside the
            // decoded image.
            img.hotX = static_cast<int>(b.U16(e + 4));
            img.hotY = static_cast<int>(b.U16(e + 6));
            if (img.hotX >= img.width || img.hotY >= img.height) continue;
        }
        out.images.push_back(std::move(img));
    }
    return !out.images.empty();
}

// An animated cursor: RIFF "ACON" whose "fram" list holds "icon" chunks; the
// first frame that reads is the cursor.
bool ReadAnimated(const Bytes& b, size_t from, size_t to, IconFile& out, int depth) {
    // The outermost call has depth 0, so lists nested in the file cannot drive the recursion
    // deeper than this limit.
    if (depth > 4) return false;
    size_t at = from;
    while (at + 8 <= to) {
        uint32_t length = b.U32(at + 4);
        size_t body = at + 8;
        // The loop condition guarantees body <= to, so the subtraction cannot wrap. Inside a list,
        // false ends only that list's walk.
        if (length > to - body) return false;
        if (b.Tag(at, "icon")) {
            // A separate frame keeps a failed attempt from leaving anything in out.
            IconFile frame;
            if (ReadDirectory(Bytes{b.data + body, length}, frame)) {
                out.cursor = true;
                out.images = std::move(frame.images);
                return true;
            }
        } else if (b.Tag(at, "LIST") && length >= 4) {
            if (ReadAnimated(b, body + 4, body + length, out, depth + 1)) return true;
        }
        // Chunks are padded to an even length: 5 bytes of data move the walk on by 6.
        at = body + length + (length & 1);
    }
    return false;
}

}  // namespace

bool ReadIconFile(const uint8_t* data, size_t size, IconFile& out) {
    out = IconFile{};
    Bytes b{data, size};
    if (b.Tag(0, "RIFF")) {
        if (!b.Has(0, 12) || !b.Tag(8, "ACON")) return false;
        // The RIFF length counts from byte 8 and includes the ACON tag, hence the minimum of 4 and
        // the end at 8 + length.
        uint32_t length = b.U32(4);
        if (length < 4 || !b.Has(8, length)) return false;
        return ReadAnimated(b, 12, 8 + static_cast<size_t>(length), out, 0);
    }
    return ReadDirectory(b, out);
}

// The result points into file.images, so it lasts only while that vector is unchanged; it is null
// when there are no images.
const IconImage* BestImage(const IconFile& file, int side) {
    const IconImage* best = nullptr;
    for (const IconImage& img : file.images) {
        if (!best) {
            best = &img;
            continue;
        }
        // Only widths are compared: for side 32, widths 16 and 48 are both 16 away and 48 wins.
        // Among equal widths the first stays.
        int d = std::abs(img.width - side), bd = std::abs(best->width - side);
        if (d < bd || (d == bd && img.width > best->width)) best = &img;
    }
    return best;
}

}  // namespace w32
