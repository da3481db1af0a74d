/*
 * Creates, looks up, describes and deletes the pens, brushes, fonts, bitmaps and palettes behind
 * graphics handles. A creating function checks its arguments, registers an empty object through
 * NewObject, fills it in through the pointer it gets back and returns the handle. Later calls
 * resolve the handle again and check the object's kind before casting. Stock objects live in one
 * static table that CreateStockObjects fills, and their flag makes DeleteObject leave them alone.
 * Code that reads that table on behalf of callers runs EnsureWindowSystem first.
 */
#include "win32/gdi_objects.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <map>

#include "runtime/bytes.h"
#include "win32/backend.h"
#include "win32/device_context.h"
#include "win32/fonts.h"
#include "win32/window.h"

namespace w32 {
namespace {

// Indexed, not searched: every new context takes five of them.
struct StockTable {
    // Indices run from 0 to 17. No constant uses 9, so that slot stays 0 and asking for it yields
    // no object.
    std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> objects{};
    // Kept outside the array because no stock index names it; StockBitmap is the way to reach it.
    HBITMAP bitmap = 0;
    // Filled on demand by SystemColourBrush, keyed by system colour index.
    std::map<int, HBRUSH> systemBrushes;
};

// The static inside the function is built on first use, so the table exists whenever it is asked
// for, whatever the order of static initialisation.
StockTable& StockObjects() {
    static StockTable table;
    return table;
}

// AddObject takes ownership, so the raw pointer is taken before the move and is only for filling
// the object in. When no handle is given out the result is null and the handle is 0, which lets
// callers return the handle without a separate failure path.
template <class T>
T* NewObject(HGDIOBJ& handle) {
    auto object = std::make_unique<T>();
    T* raw = object.get();
    handle = AddObject(std::move(object));
    return handle ? raw : nullptr;
}

// The flag must be set before the object is handed over, because the pointer is empty after the
// move.
HGDIOBJ MakeStock(std::unique_ptr<GdiObject> object) {
    object->stock = true;
    return AddObject(std::move(object));
}

HGDIOBJ StockBrush(COLORREF color, UINT style) {
    auto b = std::make_unique<Brush>();
    b->color = color;
    b->style = style;
    return MakeStock(std::move(b));
}

HGDIOBJ StockPen(COLORREF color, int style) {
    auto p = std::make_unique<Pen>();
    p->color = color;
    p->style = style;
    return MakeStock(std::move(p));
}

// 16,777,216 pixels, so 4096 x 4096 just passes. Pixels take 32 bits even in monochrome surfaces,
// which puts the largest at 64 MiB.
constexpr size_t kMaxBitmapPixels = size_t{1} << 24;

// The signs are tested first because a negative int would turn into a huge size_t. Multiplying as
// size_t rather than int keeps a large product from overflowing int before it is compared.
bool BitmapSizeOk(int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<size_t>(width) * static_cast<size_t>(height) <= kMaxBitmapPixels;
}

}  // namespace

// Device contexts and other objects answer to handles from the same lookup, so the kind is checked
// before the downcast. A handle of another kind is treated like an unknown one.
GdiObject* FindGdiObject(HGDIOBJ handle) {
    Object* o = FindObject(handle);
    if (!o) return nullptr;
    switch (o->kind) {
    case Kind::Pen:
    case Kind::Brush:
    case Kind::Font:
    case Kind::Bitmap:
    case Kind::Region:
    case Kind::Palette:
        return static_cast<GdiObject*>(o);
    default:
        return nullptr;
    }
}

void CreateStockObjects() {
    StockTable& s = StockObjects();
    // Starting from a fresh table also forgets the cached system colour brushes, so no handle from
    // an earlier set is given out again.
    s = StockTable{};
    s.objects[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255), BS_SOLID);
    s.objects[LTGRAY_BRUSH] = StockBrush(RGB(0xC0, 0xC0, 0xC0), BS_SOLID);
    s.objects[GRAY_BRUSH] = StockBrush(RGB(0x80, 0x80, 0x80), BS_SOLID);
    s.objects[DKGRAY_BRUSH] = StockBrush(RGB(0x40, 0x40, 0x40), BS_SOLID);
    s.objects[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0), BS_SOLID);
    s.objects[NULL_BRUSH] = StockBrush(0, BS_NULL);
    s.objects[WHITE_PEN] = StockPen(RGB(255, 255, 255), PS_SOLID);
    s.objects[BLACK_PEN] = StockPen(RGB(0, 0, 0), PS_SOLID);
    s.objects[NULL_PEN] = StockPen(0, PS_NULL);
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                      DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
        auto font = std::make_unique<Font>();
        // Only the description is stored; the realised font stays empty at this point.
        font->lf = StockFontDescription(index);
        s.objects[index] = MakeStock(std::move(font));
    }
    auto palette = std::make_unique<Palette>();
    static const BYTE kVga[16][3] = {{0, 0, 0},       {0x80, 0, 0},    {0, 0x80, 0},
                                     {0x80, 0x80, 0}, {0, 0, 0x80},    {0x80, 0, 0x80},
                                     {0, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80},
                                     {0xFF, 0, 0},    {0, 0xFF, 0},    {0xFF, 0xFF, 0},
                                     {0, 0, 0xFF},    {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF},
                                     {0xFF, 0xFF, 0xFF}};
    for (const auto& c : kVga) palette->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    s.objects[DEFAULT_PALETTE] = MakeStock(std::move(palette));
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->surface = Surface(1, 1, 0);
    // Monochrome is recorded twice: here for the surface and in bitsPixel for what GetObjectA
    // reports. The two must agree.
    bitmap->surface.mono = true;
    bitmap->bitsPixel = 1;
    s.bitmap = MakeStock(std::move(bitmap));
}

HGDIOBJ Stock(int index) {
    EnsureWindowSystem();
    const auto& objects = StockObjects().objects;
    // The test for a negative index comes first, since the cast would otherwise turn it into a
    // large unsigned value.
    return index >= 0 && static_cast<size_t>(index) < objects.size() ? objects[static_cast<size_t>(index)] : 0;
}

HBITMAP StockBitmap() {
    EnsureWindowSystem();
    return StockObjects().bitmap;
}

HBRUSH SystemColourBrush(int index, COLORREF color) {
    EnsureWindowSystem();
    // A new index inserts a zero handle, which the lookup below is expected not to find, so the
    // first use makes the brush. Storing through the reference updates the map, and color matters
    // only when a brush is made.
    HBRUSH& b = StockObjects().systemBrushes[index];
    if (!FindObject(b)) b = StockBrush(color, BS_SOLID);
    return b;
}

uint8_t HatchRow(int hatch, int y) {
    // Repeats the pattern every 8 rows, above the origin too: y = 9 gives row 1 and y = -1 gives
    // row 7. In row 1 the two diagonals are 0x02 and 0x40, and HS_DIAGCROSS combines them to 0x42.
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7 ? 0xFF : 0;
    case HS_VERTICAL: return 0x01;
    case HS_FDIAGONAL: return static_cast<uint8_t>(1u << y);            // top left to bottom right
    case HS_BDIAGONAL: return static_cast<uint8_t>(0x80u >> y);         // bottom left to top right
    case HS_CROSS: return y == 7 ? 0xFF : 0x01;
    case HS_DIAGCROSS: return static_cast<uint8_t>((1u << y) | (0x80u >> y));
    default: return 0;
    }
}

HBITMAP CreateBitmapToWrite(HDC hdc, int width, int height) {
    EnsureWindowSystem();
    // A zero context is accepted and gives a 32-bit bitmap; a nonzero one must be valid.
    if ((hdc && !DeviceContextIsValid(hdc)) || !BitmapSizeOk(width, height)) return 0;
    HGDIOBJ h = 0;
    Bitmap* bm = NewObject<Bitmap>(h);
    if (!bm) return 0;
    const bool mono = hdc && DeviceContextIsMono(hdc);
    bm->bitsPixel = mono ? 1 : 32;
    // No fill colour is given, unlike in CreateBitmap without bits, so the caller must write the
    // pixels before anything reads them.
    bm->surface = Surface(width, height, Surface::Unset{});
    bm->surface.mono = mono;
    return h;
}

}  // namespace w32

using namespace w32;

extern "C" {

HGDIOBJ GetStockObject(int index) { return Stock(index); }

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* o = FindGdiObject(handle);
    if (!o) return FALSE;
    // Tested before the selection count, so a stock object answers TRUE even while it is selected.
    if (o->stock) return TRUE;
    if (o->selected > 0) return FALSE;  // still selected into a device context
    TakeObject(handle);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    // Uses the general lookup, not FindGdiObject, because device contexts have a type to report
    // here as well.
    Object* o = FindObject(handle);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::DeviceContext: return DeviceContextObjectType(handle);
    default: return 0;
    }
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
    GdiObject* o = FindGdiObject(handle);
    if (!o) return 0;
    // The null test comes before size is looked at, so size may be anything in a query. Otherwise
    // the smaller of the two sizes is copied: size 28 for a 60-byte LOGFONTA copies 28 bytes, and
    // a size of 0 or less copies nothing.
    auto give = [&](const void* data, int n) {
        if (!buffer) return n;
        if (size < n) n = size;
        if (n <= 0) return 0;
        std::memcpy(buffer, data, static_cast<size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
        return give(&lb, sizeof lb);
    }
    case Kind::Font: return give(&static_cast<Font*>(o)->lf, sizeof(LOGFONTA));
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        BITMAP bm{};
        bm.bmWidth = b->surface.width;
        bm.bmHeight = b->surface.height;
        // A monochrome row 17 pixels wide gives (17 + 15) / 16 = 2 words, or 4 bytes; a 32-bit row
        // of 10 pixels gives 40 bytes.
        bm.bmWidthBytes = b->bitsPixel == 1 ? ((b->surface.width + 15) / 16) * 2 : b->surface.width * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
        return give(&bm, sizeof bm);
    }
    case Kind::Palette: {
        // A palette reports only its entry count, as one WORD; the colours come from
        // GetPaletteEntries.
        WORD n = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return give(&n, sizeof n);
    }
    // Regions pass the lookup above but have no structure to copy, so they end here with 0.
    default: return 0;
    }
}

// Changes nothing; the answer only tells whether the handle names a graphics object.
BOOL UnrealizeObject(HGDIOBJ handle) { return FindGdiObject(handle) ? TRUE : FALSE; }

HPEN CreatePen(int style, int width, COLORREF color) {
    EnsureWindowSystem();
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return 0;
    HGDIOBJ h = 0;
    if (Pen* p = NewObject<Pen>(h)) {
        p->style = style;
        // Widths of 0 and below become 1, so a stored pen is at least one pixel wide.
        p->width = width < 1 ? 1 : width;
        // Keeps only the bits a surface pixel uses, so flag bits in a COLORREF do not reach the
        // drawing code.
        p->color = color & kPixelMask;
    }
    return h;
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    EnsureWindowSystem();
    HGDIOBJ h = 0;
    if (Brush* b = NewObject<Brush>(h)) b->color = color & kPixelMask;
    return h;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    EnsureWindowSystem();
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    HGDIOBJ h = 0;
    if (Brush* b = NewObject<Brush>(h)) {
        b->style = BS_HATCHED;
        b->hatch = hatch;
        b->color = color & kPixelMask;
    }
    return h;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    Bitmap* bm = Find<Bitmap>(bitmap);
    if (!bm || bm->surface.width <= 0 || bm->surface.height <= 0) return 0;
    HGDIOBJ h = 0;
    if (Brush* b = NewObject<Brush>(h)) {
        b->style = BS_PATTERN;
        // The brush holds its own copy of the surface and keeps no link to the bitmap's handle, so
        // the bitmap can be deleted afterwards.
        b->pattern = std::make_shared<const Surface>(bm->surface);
    }
    return h;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return 0;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Returns the shared stock brush instead of a new object; the caller may still pass it to
    // DeleteObject.
    case BS_NULL: return Stock(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(static_cast<HBITMAP>(lb->lbHatch));
    default: return 0;
    }
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    EnsureWindowSystem();
    if (!BitmapSizeOk(width, height) || planes != 1) return 0;
    HGDIOBJ h = 0;
    Bitmap* bm = NewObject<Bitmap>(h);
    if (!bm) return 0;
    bool mono = bitsPerPixel == 1;
    bm->bitsPixel = mono ? 1 : 32;
    // Zero filling is skipped when bits are supplied, because the loop below writes every pixel.
    bm->surface = bits ? Surface(width, height, Surface::Unset{}) : Surface(width, height, 0);
    bm->surface.mono = mono;
    if (!bits) return h;
    // Rows of a device bitmap are padded to 16 bits.
    const auto* src = static_cast<const uint8_t*>(bits);
    // Five pixels at 24 bits are 120 bits: (120 + 15) / 16 = 8 words, so rows start 16 bytes apart
    // although the pixels fill only 15.
    size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = src + stride * static_cast<size_t>(y);
        uint32_t* out = bm->surface.Row(y);
        for (int x = 0; x < width; ++x) {
            switch (bitsPerPixel) {
            // The highest bit of a byte is the leftmost pixel: x = 10 reads byte 1 with mask 0x80
            // >> 2 = 0x20. A set bit becomes white and a clear one black.
            case 1: out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? kPixelMask : 0; break;
            case 24: out[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16); break;
            case 32: out[x] = kiv::LoadU32(row + x * 4) & kPixelMask; break;
            // Other depths are not converted; the bitmap is still created, with all pixels black.
            default: out[x] = 0; break;
            }
        }
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (!DeviceContextIsValid(hdc)) return 0;
    // A zero dimension is not an error here and gives a 1 x 1 monochrome bitmap. Negative sizes go
    // on to CreateBitmap, which rejects them.
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    return CreateBitmap(width, height, 1, DeviceContextIsMono(hdc) ? 1 : 32, nullptr);
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    EnsureWindowSystem();
    if (!lp || lp->palNumEntries == 0) return 0;
    HGDIOBJ h = 0;
    if (Palette* p = NewObject<Palette>(h)) {
        // The entries follow the header in the caller's block.
        const auto* bytes = static_cast<const uint8_t*>(static_cast<const void*>(lp)) +
                            offsetof(LOGPALETTE, palPalEntry);
        // The vector must have its full size before the copy, since memcpy writes straight into
        // its storage.
        p->entries.resize(lp->palNumEntries);
        std::memcpy(p->entries.data(), bytes, sizeof(PALETTEENTRY) * lp->palNumEntries);
    }
    return h;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    Palette* p = Find<Palette>(palette);
    if (!p) return 0;
    UINT n = static_cast<UINT>(p->entries.size());
    if (!entries) return n;
    if (start >= n) return 0;
    // Comparing with n - start avoids the overflow that start + count could have: with n = 256 and
    // start = 250, a count of 0xFFFFFFFF is cut to 6. The check above guarantees that the
    // subtraction does not wrap.
    if (count > n - start) count = n - start;
    for (UINT i = 0; i < count; ++i) entries[i] = p->entries[start + i];
    return count;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    Palette* p = Find<Palette>(palette);
    // CLR_INVALID marks failure because 0 is a valid index.
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    long bestDistance = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color),
             db = e.peBlue - GetBValue(color);
        // Squared distance orders colours as the true distance would, without a root. Grey 0x90 is
        // 3 * 16 * 16 = 768 from grey 0x80 but 3 * 48 * 48 = 6912 from grey 0xC0.
        long d = dr * dr + dg * dg + db * db;
        // The negative start value lets the first entry win unconditionally. The strict comparison
        // then keeps the lowest index when distances are equal.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

BOOL GdiFlush() {
    // Passes the request to the current backend and reports success whatever happens there.
    CurrentBackend().Flush();
    return TRUE;
}

}  // extern "C"
