// Pixel work on a prepared drawing target: filling clipped rectangles and
// spans with a context's brush under a raster operation, plotting pen pixels,
// and resolving a brush (solid, hatched, pattern, hollow) into the colours it
// paints with on that context. Calls the device contexts and GDI objects.
#pragma once

#include <cstdint>

#include "win32/device_context.h"

namespace w32 {

// A raster operation: binary (pen or brush against the destination) or
// ternary without a source (PatBlt, FillRect).
struct RasterOp {
    bool ternary = false;
    unsigned code = 13;  // R2_COPYPEN
    uint32_t Apply(uint32_t p, uint32_t d) const { return ternary ? Rop3(code, p, 0, d) : Rop2(static_cast<int>(code), p, d); }
    bool IsCopy() const { return ternary ? code == 0xF0 : code == 13; }
};
inline RasterOp Binary(int rop2) { return RasterOp{false, static_cast<unsigned>(rop2)}; }
inline RasterOp Ternary(DWORD rop) { return RasterOp{true, Rop3Code(rop)}; }

struct BrushFill {
    enum Mode { None, Solid, Pattern } mode = None;
    uint32_t color = 0;
    uint32_t pattern[64] = {};  // 8 x 8
    bool draws[64] = {};        // false: a hatch gap left as it is (transparent)
    int orgX = 0;               // surface position of pattern pixel (0,0)
    int orgY = 0;
    bool Paints(int x, int y, uint32_t& out) const {
        if (mode == Solid) {
            out = color;
            return true;
        }
        int i = (((y - orgY) & 7) << 3) | ((x - orgX) & 7);
        out = pattern[i];
        return draws[i];
    }
};

BrushFill ResolveBrush(const DeviceContext& dc, const Target& t, HBRUSH brush);
// Colour as the target stores it (black or white on a monochrome surface).
uint32_t TargetPixel(const Target& t, COLORREF color);
// Fills r (surface coordinates) inside the clip.
void FillArea(const Target& t, RECT r, const BrushFill& b, RasterOp op);
void FillSolid(const Target& t, RECT r, uint32_t pixel, RasterOp op);
// One pixel inside the clip.
void Plot(const Target& t, int x, int y, uint32_t pixel, RasterOp op);
bool Visible(const Target& t, int x, int y);

}  // namespace w32
