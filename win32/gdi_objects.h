// GDI objects: pens, brushes, bitmaps, regions and palettes (fonts live in
// fonts.h), the stock objects, and the brush of each system colour. Every
// object counts the device contexts it is selected into, so that one still in
// use is never deleted. Calls the handle table, fonts (for the stock fonts)
// and device contexts (for compatible bitmaps).
#pragma once

#include <memory>
#include <vector>

#include "win32/gdi.h"
#include "win32/handle_table.h"
#include "win32/region.h"
#include "win32/surface.h"

namespace w32 {

struct GdiObject : Object {
    explicit GdiObject(Kind k) : Object(k) {}
    int selected = 0;  // device contexts holding it
};

struct Pen : GdiObject {
    static constexpr Kind kKind = Kind::Pen;
    Pen() : GdiObject(kKind) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : GdiObject {
    static constexpr Kind kKind = Kind::Brush;
    Brush() : GdiObject(kKind) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<const Surface> pattern;  // BS_PATTERN: a copy of the bitmap
};

struct Bitmap : GdiObject {
    static constexpr Kind kKind = Kind::Bitmap;
    Bitmap() : GdiObject(kKind) {}
    Surface surface;
    int bitsPixel = 32;
};

struct RegionObject : GdiObject {
    static constexpr Kind kKind = Kind::Region;
    RegionObject() : GdiObject(kKind) {}
    Region region;
};

struct Palette : GdiObject {
    static constexpr Kind kKind = Kind::Palette;
    Palette() : GdiObject(kKind) {}
    std::vector<PALETTEENTRY> entries;
};

// Any pen, brush, font, bitmap, region or palette.
GdiObject* FindGdiObject(HGDIOBJ handle);
HGDIOBJ Stock(int index);
// The stock 1 x 1 monochrome bitmap of a new memory device context.
HBITMAP StockBitmap();
HBRUSH SystemColourBrush(int index, COLORREF color);
// The 8 x 8 hatch pattern: bit x of row y is set where the hatch draws.
uint8_t HatchRow(int hatch, int y);
void CreateStockObjects();
// A bitmap as CreateCompatibleBitmap (hdc 0: 32 bits) makes it, its pixels
// unset: for a caller that writes every one at once.
HBITMAP CreateBitmapToWrite(HDC hdc, int width, int height);

}  // namespace w32
