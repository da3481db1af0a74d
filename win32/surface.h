// Surfaces: 32-bit RGB pixel arrays (0x00RRGGBB, top row first) that windows
// and bitmaps draw into, and the raster operations that combine pen, brush,
// source and destination pixels. Calls nothing else of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "win32/base_types.h"

namespace w32 {

constexpr uint32_t kPixelMask = 0x00FFFFFF;

// Pixel memory: the heap, or for the surfaces of top-level windows, while a
// display that can read the program's memory asks for it, a System V shared
// segment, so that the display reads the surface itself. A copy of a surface
// is on the heap.
struct PixelAllocator {
    using value_type = uint32_t;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    template <class U>
    struct rebind {
        using other = PixelAllocator;
    };
    bool shown = false;
    PixelAllocator() = default;
    explicit PixelAllocator(bool s) : shown(s) {}
    // A vector sized without a value is left unset, for a writer that sets
    // every pixel; a value given still fills.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    uint32_t* allocate(size_t n);
    void deallocate(uint32_t* p, size_t n);
    PixelAllocator select_on_container_copy_construction() const { return PixelAllocator{}; }
    bool operator==(const PixelAllocator& o) const { return shown == o.shown; }
};
using PixelVector = std::vector<uint32_t, PixelAllocator>;

// Whether the surfaces of windows made from now on are shared segments.
void ShareWindowPixels(bool on);
// The shared segment that holds pixels, if any.
bool SharedSegmentOf(const uint32_t* pixels, int& shmid);

inline uint32_t PixelFromColor(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

struct Surface {
    int width = 0;
    int height = 0;
    bool mono = false;  // a monochrome bitmap: every pixel is 0 or 0xFFFFFF
    PixelVector pixels;
    // What was drawn since the display last took it (surface coordinates).
    RECT changed{0, 0, 0, 0};

    Surface() = default;
    Surface(int w, int h, uint32_t fill = 0) { Resize(w, h, fill); }
    // Pixels left unset: the caller writes every one before any is read.
    struct Unset {};
    Surface(int w, int h, Unset)
        : width(std::max(w, 0)), height(std::max(h, 0)),
          pixels(static_cast<size_t>(width) * static_cast<size_t>(height)), changed{0, 0, width, height} {}
    // The surface of a top-level window, which a display may show.
    struct Shown {};
    Surface(int w, int h, uint32_t fill, Shown) : pixels(PixelAllocator(true)) { Resize(w, h, fill); }
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const {
        return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Keeps the old pixels at the top left; new ones take fill.
    void Resize(int w, int h, uint32_t fill);
    void Changed(const RECT& r) {
        if (r.right <= r.left || r.bottom <= r.top) return;
        if (changed.right <= changed.left || changed.bottom <= changed.top) {
            changed = r;
            return;
        }
        if (r.left < changed.left) changed.left = r.left;
        if (r.top < changed.top) changed.top = r.top;
        if (r.right > changed.right) changed.right = r.right;
        if (r.bottom > changed.bottom) changed.bottom = r.bottom;
    }
};

// s over d with coverage a (0..255).
inline uint32_t BlendPixel(uint32_t d, uint32_t s, unsigned a) {
    if (a >= 255) return s;
    unsigned ia = 255 - a;
    uint32_t r = ((((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * ia + 127) / 255) << 16;
    uint32_t g = ((((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia + 127) / 255) << 8;
    uint32_t b = (((s & 0xFF) * a + (d & 0xFF) * ia + 127) / 255);
    return r | g | b;
}

// A monochrome surface takes white where a colour is nearer white, else black.
inline uint32_t MonoPixel(uint32_t p) {
    unsigned lum = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
    return lum >= 128 * 100 ? kPixelMask : 0;
}

// Binary raster operation: bit i of (code - 1) is the result for pen bit P and
// destination bit D with i = 2P + D.
inline uint32_t Rop2(int code, uint32_t pen, uint32_t dst) {
    switch (code) {
    case 1: return 0;                      // R2_BLACK
    case 6: return ~dst & kPixelMask;      // R2_NOT
    case 7: return (dst ^ pen) & kPixelMask;
    case 9: return dst & pen;
    case 11: return dst;                   // R2_NOP
    case 13: return pen;                   // R2_COPYPEN
    case 15: return dst | pen;
    case 16: return kPixelMask;            // R2_WHITE
    default: break;
    }
    unsigned table = static_cast<unsigned>(code - 1) & 0xF;
    uint32_t r = 0;
    if (table & 1) r |= ~pen & ~dst;
    if (table & 2) r |= ~pen & dst;
    if (table & 4) r |= pen & ~dst;
    if (table & 8) r |= pen & dst;
    return r & kPixelMask;
}

// Ternary raster operation: bit i of the code (bits 16-23 of the ROP) is the
// result for pattern P, source S and destination D with i = 4P + 2S + D.
inline uint32_t Rop3(unsigned code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0xCC: return s;                  // SRCCOPY
    case 0xF0: return p;                  // PATCOPY
    case 0xAA: return d;
    case 0x00: return 0;                  // BLACKNESS
    case 0xFF: return kPixelMask;         // WHITENESS
    case 0x88: return s & d;              // SRCAND
    case 0xEE: return s | d;              // SRCPAINT
    case 0x66: return s ^ d;              // SRCINVERT
    case 0x55: return ~d & kPixelMask;    // DSTINVERT
    case 0x5A: return p ^ d;              // PATINVERT
    case 0x33: return ~s & kPixelMask;    // NOTSRCCOPY
    default: break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
        r |= term;
    }
    return r & kPixelMask;
}
inline unsigned Rop3Code(DWORD rop) { return (rop >> 16) & 0xFF; }
inline bool Rop3UsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool Rop3UsesPattern(unsigned code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

}  // namespace w32
