// Device-independent bitmaps: decoding a BITMAPINFO and its bits (1, 4, 8,
// 16, 24 and 32 bits per pixel, uncompressed, rows bottom-up or top-down)
// into a bitmap or onto a device, and encoding a bitmap back. The caller's
// header is checked before any bit is read: sizes out of range are refused.
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "runtime/bytes.h"
#include "win32/device_context.h"
#include "win32/gdi_objects.h"
#include "win32/system.h"

namespace w32 {
namespace {

constexpr long kMaxSide = 32768;
constexpr size_t kMaxPixels = size_t{1} << 24;

// The checked form of a BITMAPINFOHEADER, filled by ShapeOf and used for decoding in place of the
// header. The height is positive, with the row order kept in topDown; stride is the byte length of
// a stored row, padding included; colours stays 0 above 8 bits.
struct DibShape {
    int width = 0;
    int height = 0;  // rows
    bool topDown = false;
    int bits = 0;
    size_t stride = 0;
    int colours = 0;
};

bool ShapeOf(const BITMAPINFOHEADER& h, DibShape& s) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    // Both ends of the height are tested before the sign is taken off below: the lowest integer
    // has no positive counterpart.
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight > kMaxSide ||
        h.biHeight < -kMaxSide)
        return false;
    s.width = h.biWidth;
    s.topDown = h.biHeight < 0;
    s.height = s.topDown ? -h.biHeight : h.biHeight;
    // Each side alone may pass while the product is too much: 32768 by 512 is just at the limit of
    // 2^24 pixels, 32768 by 513 is refused.
    if (static_cast<size_t>(s.width) * static_cast<size_t>(s.height) > kMaxPixels) return false;
    s.bits = h.biBitCount;
    if (s.bits != 1 && s.bits != 4 && s.bits != 8 && s.bits != 16 && s.bits != 24 && s.bits != 32) return false;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
    // 12 bytes for 9 used.
    s.stride = ((static_cast<size_t>(s.width) * static_cast<size_t>(s.bits) + 31) / 32) * 4;
    if (s.bits <= 8) {
        int max = 1 << s.bits;
        // A count of 0, or one beyond the depth's range, means the full table: at 4 bits, 10 stays
        // 10, while 0 and 300 give 16.
        s.colours = h.biClrUsed > 0 && h.biClrUsed <= static_cast<DWORD>(max) ? static_cast<int>(h.biClrUsed) : max;
    }
    return true;
}

// The colour table as pixels; with DIB_PAL_COLORS it holds indices into the
// context's palette.
std::vector<uint32_t> ColourTable(const BITMAPINFO* info, const DibShape& s, UINT usage, HDC hdc) {
    std::vector<uint32_t> table(static_cast<size_t>(s.colours), 0);
    // The table follows the header in the caller's block.
    const auto* base = static_cast<const uint8_t*>(static_cast<const void*>(info)) + info->bmiHeader.biSize;
    for (int i = 0; i < s.colours; ++i) {
        if (usage == DIB_PAL_COLORS) {
            uint16_t index = kiv::LoadU16(base + 2 * i);
            // An unknown context, a missing palette or an index past its end gives black, through
            // this zeroed entry.
            PALETTEENTRY e{};
            DeviceContext* dc = FindDc(hdc);
            Palette* p = dc ? Find<Palette>(dc->state.palette) : nullptr;
            if (p && index < p->entries.size()) e = p->entries[index];
            table[static_cast<size_t>(i)] = (e.peRed << 16) | (e.peGreen << 8) | e.peBlue;
        } else {
            const uint8_t* q = base + 4 * i;
            table[static_cast<size_t>(i)] = (q[2] << 16) | (q[1] << 8) | q[0];
        }
    }
    return table;
}

#if defined(__x86_64__)
// The common 24-bit row, four pixels to a byte shuffle while 16 bytes can be
// read inside the row's pixels; the first pixel left is returned.
__attribute__((target("ssse3"))) int Spread24(const uint8_t* row, int width, uint32_t* dst) {
    // Each -1 puts a zero in the top byte, so three source bytes become one pixel of four.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    // A load takes 16 bytes though 12 are used, so the test keeps it from running past the row's
    // pixels. Width 8 does one step and returns 4, as 12 + 16 is over 24; width 5 does none.
    for (; 3 * static_cast<size_t>(x) + 16 <= 3 * static_cast<size_t>(width); x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * static_cast<size_t>(x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_shuffle_epi8(in, spread));
    }
    return x;
}

// Must be asked before Spread24 is called, which is compiled for SSSE3 whatever the rest of the
// build targets. The static keeps the answer after the first call.
bool CanSpread24() {
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

// Decodes rows [first, first + count) of the DIB (counted as stored) into the
// surface, which has the DIB's size and is top row first.
void Decode(const BITMAPINFO* info, const void* bits, UINT usage, HDC hdc, const DibShape& s,
            int first, int count, Surface& out) {
    std::vector<uint32_t> table = ColourTable(info, s, usage, hdc);
    const auto* src = static_cast<const uint8_t*>(bits);
    for (int n = 0; n < count; ++n) {
        int stored = first + n;
        if (stored < 0 || stored >= s.height) continue;
        // The bits start with row first, not with row 0 of the DIB, so the offset counts from n.
        const uint8_t* row = src + static_cast<size_t>(n) * s.stride;
        // Bottom-up, stored row 0 is the lowest one: with height 10 it lands on y 9.
        int y = s.topDown ? stored : s.height - 1 - stored;
        uint32_t* dst = out.Row(y);
        if (s.bits == 24 && !out.mono) {  // the common file format: four pixels from three words
            int x = 0;
#if defined(__x86_64__)
            if (CanSpread24()) x = Spread24(row, s.width, dst);
#endif
            for (; x + 4 <= s.width; x += 4) {
                const uint8_t* q = row + 3 * x;
                // Twelve bytes hold four pixels, lowest byte first: a carries pixel 0 and the blue
                // of pixel 1, b the rest of pixel 1 and the blue and green of pixel 2, c the red
                // of pixel 2 and all of pixel 3.
                const uint32_t a = kiv::LoadU32(q), b = kiv::LoadU32(q + 4), c = kiv::LoadU32(q + 8);
                dst[x] = a & 0xFFFFFF;
                dst[x + 1] = (a >> 24) | ((b & 0xFFFF) << 8);
                dst[x + 2] = (b >> 16) | ((c & 0xFF) << 16);
                dst[x + 3] = c >> 8;
            }
            for (; x < s.width; ++x) dst[x] = (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
            continue;
        }
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = 0;
            switch (s.bits) {
            // The leftmost pixel is in the highest bit: x 10 is bit 5 of byte 1. An index past a
            // short table takes its last entry, here and in the next two cases.
            case 1: p = table.empty() ? 0 : table[std::min<size_t>((row[x >> 3] >> (7 - (x & 7))) & 1, table.size() - 1)]; break;
            case 4: p = table.empty() ? 0 : table[std::min<size_t>((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, table.size() - 1)]; break;
            case 8: p = table.empty() ? 0 : table[std::min<size_t>(row[x], table.size() - 1)]; break;
            case 16: {
                uint16_t v = kiv::LoadU16(row + 2 * x);
                // Five bits per channel, stretched so that 31 becomes 255; 16 becomes 16 * 255 /
                // 31 = 131.
                p = (((v >> 10) & 31) * 255 / 31) << 16 | (((v >> 5) & 31) * 255 / 31) << 8 | ((v & 31) * 255 / 31);
                break;
            }
            case 24: p = (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
            default: p = kiv::LoadU32(row + 4 * x) & kPixelMask; break;
            }
            dst[x] = out.mono ? MonoPixel(p) : p;
        }
    }
}

// A memory context holding a copy of the DIB, to blit from.
struct TempSource {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    // The bitmap is selected out before anything is deleted, since one still selected in a context
    // cannot be deleted. A source given up halfway has dc 0 and frees just the bitmap.
    ~TempSource() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
};

bool MakeSource(const BITMAPINFO* info, const void* bits, UINT usage, HDC hdc, int startScan, int lines,
                TempSource& t, DibShape& s) {
    if (!info || !bits || !ShapeOf(info->bmiHeader, s)) return false;
    t.bitmap = CreateBitmap(s.width, s.height, 1, 32, nullptr);
    Bitmap* b = Find<Bitmap>(t.bitmap);
    if (!b) return false;
    Decode(info, bits, usage, hdc, s, startScan, lines < 0 ? s.height : lines, b->surface);
    t.dc = CreateCompatibleDC(0);
    t.old = SelectObject(t.dc, t.bitmap);
    return true;
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    EnsureWindowSystem();
    DibShape s;
    if (!header || !ShapeOf(*header, s)) return 0;
    // Decoding sets every pixel: a bitmap made for it is not cleared first.
    const bool decode = (init & CBM_INIT) && bits && info;
    HBITMAP h = decode ? CreateBitmapToWrite(hdc, s.width, s.height)
                : hdc  ? CreateCompatibleBitmap(hdc, s.width, s.height)
                       : CreateBitmap(s.width, s.height, 1, 32, nullptr);
    Bitmap* b = Find<Bitmap>(h);
    if (!b) return 0;
    if (decode) {
        // The size comes from header, but depth, row order and colours from info. The two sizes
        // must agree, because Decode writes si.height rows of si.width pixels into a surface of
        // header's size. On a mismatch the bitmap is deleted, as its pixels were not cleared.
        DibShape si;
        if (!ShapeOf(info->bmiHeader, si) || si.width != s.width || si.height != s.height) {
            DeleteObject(h);
            return 0;
        }
        Decode(info, bits, usage, hdc, si, 0, si.height, b->surface);
    }
    return h;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT) {
    Bitmap* b = Find<Bitmap>(bitmap);
    if (!FindDc(hdc) || !b || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    int width = b->surface.width, height = b->surface.height;
    // A query without a buffer and with bit count 0: the header is filled in with the bitmap's
    // size as 32 bits, bottom-up, and 1 is returned rather than a row count.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
        return 1;
    }
    if (h.biBitCount != 24 && h.biBitCount != 32) return 0;  // only the colour formats are written
    h.biWidth = width;
    // The caller's sign of biHeight chooses the row order and is read before the size overwrites
    // it.
    bool topDown = h.biHeight < 0;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    size_t stride = ((static_cast<size_t>(width) * h.biBitCount + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
    if (!bits) return height;
    if (start >= static_cast<UINT>(height)) return 0;
    UINT count = std::min<UINT>(lines, static_cast<UINT>(height) - start);
    auto* out = static_cast<uint8_t*>(bits);
    for (UINT n = 0; n < count; ++n) {
        int stored = static_cast<int>(start + n);
        int y = topDown ? stored : height - 1 - stored;
        const uint32_t* row = b->surface.Row(y);
        uint8_t* dst = out + stride * n;
        // Clears the padding too: at width 5 and 24 bits a row has 15 bytes of pixels in a stride
        // of 16.
        std::memset(dst, 0, stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            if (h.biBitCount == 32) {
                kiv::StoreU32(dst + 4 * x, p);
            } else {
                dst[3 * x] = static_cast<uint8_t>(p);
                dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
                dst[3 * x + 2] = static_cast<uint8_t>(p >> 16);
            }
        }
    }
    return static_cast<int>(count);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    TempSource t;
    DibShape s;
    if (!FindDc(hdc) || !MakeSource(info, bits, usage, hdc, static_cast<int>(startScan), static_cast<int>(lines), t, s))
        return 0;
    // A bottom-up DIB counts its source rows from the bottom.
    int top = s.topDown ? srcY : s.height - srcY - static_cast<int>(height);
    // With a bottom-up DIB of 100 rows, srcY 10 and height 20, top is 100 - 10 - 20 = 70.
    BitBlt(hdc, x, y, static_cast<int>(width), static_cast<int>(height), t.dc, srcX, top, SRCCOPY);
    return static_cast<int>(lines);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    TempSource t;
    DibShape s;
    if (!FindDc(hdc) || !MakeSource(info, bits, usage, hdc, 0, -1, t, s)) return 0;
    int top = s.topDown ? srcY : s.height - srcY - srcHeight;
    if (!StretchBlt(hdc, x, y, width, height, t.dc, srcX, top, srcWidth, srcHeight, rop)) return 0;
    // The result is the number of rows in the DIB, not of rows drawn.
    return s.height;
}

}  // extern "C"
