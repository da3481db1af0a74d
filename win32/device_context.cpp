/*
 * Keeps device contexts as handle-table objects, each with a current drawing state and a stack of
 * saved ones. Objects named by a state are counted in their selected field, so whatever copies or
 * drops a state must adjust the counts through Hold or HoldState. PrepareTarget turns a context
 * into a surface, an origin and a list of clip rectangles, and caches that list until the clip is
 * marked dirty or the window geometry epoch moves. Code that changes the clip or the selected
 * bitmap must therefore call InvalidateClip. Logical coordinates differ from device coordinates
 * only by the window and viewport origins.
 */
#include "win32/device_context.h"

#include <strings.h>

#include <algorithm>

#include "win32/headless.h"
#include "win32/painting.h"
#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

// The display stands in for a palette display while colours > 0 (tests).
struct PaletteState {
    // 0 means true colour, where RealizePalette maps no entries.
    int colours = 0;
    HPALETTE system = 0;  // the last foreground palette realised
    // One record for each RealizePalette call on a valid context, including calls that map
    // nothing.
    std::vector<headless::PaletteRealisation> realised;
};
PaletteState palettes;

// Stands for "no limit" when a context without a clip is first intersected or excluded, since both
// operations need a region to start from.
constexpr RECT kEverywhere{-32768, -32768, 32767, 32767};

// Counts the states that refer to an object. Handles that name no object are skipped, so an empty
// slot needs no test by the caller.
void Hold(HGDIOBJ handle, int delta) {
    if (GdiObject* o = FindGdiObject(handle)) o->selected += delta;
}

// Covers all five handles of one state. Call it with +1 for each copy of a state that is kept and
// with -1 for each copy dropped, or the counts drift.
void HoldState(const DcState& s, int delta) {
    Hold(s.pen, delta);
    Hold(s.brush, delta);
    Hold(s.font, delta);
    Hold(s.palette, delta);
    Hold(s.bitmap, delta);
}

// Takes no holds itself; AddDc does that. Only memory contexts get a bitmap, because the others
// draw on a window's surface.
DcState DefaultState(bool memory) {
    DcState s;
    s.pen = Stock(BLACK_PEN);
    s.brush = Stock(WHITE_BRUSH);
    s.font = Stock(SYSTEM_FONT);
    s.palette = Stock(DEFAULT_PALETTE);
    if (memory) s.bitmap = StockBitmap();
    return s;
}

HDC AddDc(std::unique_ptr<DeviceContext> dc) {
    // Taken just before the table becomes the owner; the destructor gives the same holds back.
    HoldState(dc->state, +1);
    return AddObject(std::move(dc));
}

// The clip of a context in its own device coordinates, for GetClipBox.
Region DeviceClip(DeviceContext& dc) {
    Target t;
    // No surface and a fully clipped context both come out as an empty region.
    if (!PrepareTarget(dc, t)) return Region();
    Region r;
    // The cached rectangles are in surface coordinates. With the origin at 100, a rectangle from
    // 100 to 300 becomes 0 to 200 in the context's own device coordinates.
    for (const RECT& c : *t.clip) r.Add(Offset(c, -t.ox, -t.oy));
    return r;
}

RECT ToDevice(const DeviceContext& dc, int l, int t, int r, int b) {
    return RECT{DevX(dc, l), DevY(dc, t), DevX(dc, r), DevY(dc, b)};
}

// Undoes the origin shift: with windowOrg.x 0 and viewportOrg.x 10, device x 15 becomes logical x
// 5.
RECT ToLogical(const DeviceContext& dc, RECT d) {
    int dx = dc.state.windowOrg.x - dc.state.viewportOrg.x;
    int dy = dc.state.windowOrg.y - dc.state.viewportOrg.y;
    return Offset(d, dx, dy);
}

}  // namespace

DeviceContext::~DeviceContext() {
    // Saved states hold their objects just as the current one does, so contexts destroyed with
    // levels still on the stack must release those too.
    HoldState(state, -1);
    for (const DcState& s : saved) HoldState(s, -1);
}

DeviceContext* FindDc(HDC hdc) { return Find<DeviceContext>(hdc); }

HDC CreateWindowDc(HWND hwnd, bool wholeWindow, DWORD flags) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    auto dc = std::make_unique<DeviceContext>();
    dc->type = DcType::Window;
    dc->hwnd = hwnd;
    dc->wholeWindow = wholeWindow;
    dc->parentClip = (flags & DCX_PARENTCLIP) != 0;
    // DCX_PARENTCLIP wins over child clipping, even when the window has WS_CLIPCHILDREN. The style
    // is read now, when the context is made.
    dc->clipChildren = !dc->parentClip && ((w->style & WS_CLIPCHILDREN) || (flags & DCX_CLIPCHILDREN));
    dc->lockOverride = (flags & DCX_LOCKWINDOWUPDATE) != 0;
    dc->state = DefaultState(false);
    return AddDc(std::move(dc));
}

HDC CreateMemoryDc() {
    auto dc = std::make_unique<DeviceContext>();
    dc->type = DcType::Memory;
    dc->state = DefaultState(true);
    return AddDc(std::move(dc));
}

// Returns the pixels behind a context, with ox and oy set to where its device point (0, 0) lies on
// them. A memory context starts at the bitmap's corner; a window context starts at the client
// corner, or at the window's corner when it covers the whole window. Null means the bitmap or
// window can't be found.
Surface* SourceSurface(DeviceContext& dc, int& ox, int& oy) {
    ox = oy = 0;
    if (dc.type == DcType::Memory) {
        Bitmap* b = Find<Bitmap>(dc.state.bitmap);
        return b ? &b->surface : nullptr;
    }
    Window* w = Win(dc.type == DcType::Display ? Desktop() : dc.hwnd);
    if (!w) return nullptr;
    POINT client{}, whole{};
    Surface* s = SurfaceOf(*w, client, whole);
    POINT o = dc.wholeWindow ? whole : client;
    ox = o.x;
    oy = o.y;
    return s;
}

// Fills out for drawing and returns whether there is anything to draw on. Without a surface, out
// is left untouched; with an empty clip it is filled but the result is still false, so callers
// must test the result.
bool PrepareTarget(DeviceContext& dc, Target& out) {
    int ox = 0, oy = 0;
    Surface* surface = SourceSurface(dc, ox, oy);
    if (!surface) return false;
    uint64_t epoch = GeometryEpoch();
    // Rebuilding the region is the costly part, so it happens only after InvalidateClip or a
    // change of window geometry.
    if (dc.clipDirty || dc.clipEpoch != epoch) {
        Region vis;
        if (dc.type == DcType::Memory) {
            vis = Region(RECT{0, 0, surface->width, surface->height});
        } else {
            Window* w = Win(dc.type == DcType::Display ? Desktop() : dc.hwnd);
            if (!w) return false;
            // The desktop gets its whole surface and does not go through VisibleRegion.
            if (IsDesktop(w->handle)) {
                vis = Region(RECT{0, 0, surface->width, surface->height});
            } else {
                vis = VisibleRegion(*w, dc.wholeWindow, dc.clipChildren, dc.lockOverride);
            }
            // The paint region is kept in client coordinates, so it moves by the client origin
            // even when the context covers the whole window.
            if (dc.hasPaintRegion) {
                POINT client{}, whole{};
                SurfaceOf(*w, client, whole);
                Region paint = dc.paintRegion;
                paint.Move(client.x, client.y);
                vis.IntersectWith(paint);
            }
        }
        // The program's clip is in device coordinates and is moved by the context's own origin,
        // which may differ from the client origin used above.
        if (dc.state.hasClip) {
            Region clip = dc.state.clip;
            clip.Move(ox, oy);
            vis.IntersectWith(clip);
        }
        // Keeps every rectangle within the surface, whatever the regions above contained.
        vis.IntersectWith(RECT{0, 0, surface->width, surface->height});
        dc.clipRects = vis.Rects();
        dc.clipEpoch = epoch;
        dc.clipDirty = false;
    }
    out.surface = surface;
    out.ox = ox;
    out.oy = oy;
    // Points into the context, so the target must not outlive it or be used after the next rebuild
    // of the clip.
    out.clip = &dc.clipRects;
    // The smallest rectangle around the clip list, or all zeros when the list is empty.
    RECT b{0, 0, 0, 0};
    if (!dc.clipRects.empty()) {
        b = dc.clipRects[0];
        for (const RECT& r : dc.clipRects) {
            b.left = std::min(b.left, r.left);
            b.top = std::min(b.top, r.top);
            b.right = std::max(b.right, r.right);
            b.bottom = std::max(b.bottom, r.bottom);
        }
    }
    out.bounds = b;
    surface->Changed(out.bounds);  // what may be drawn now: the display takes it next
    return !dc.clipRects.empty();
}

// Drops the window contexts that belong to one window. Display contexts stay, even though they
// carry the desktop's handle, because of the type test.
void ReleaseWindowDcsOf(HWND hwnd) {
    for (uint32_t h : HandlesOfKind(Kind::DeviceContext))
        if (DeviceContext* dc = FindDc(h); dc && dc->type == DcType::Window && dc->hwnd == hwnd)
            TakeObject(h);
}

DWORD DeviceContextObjectType(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    return dc->type == DcType::Memory ? OBJ_MEMDC : OBJ_DC;
}

// The pointer to member lets one function serve the viewport, window and brush origins. The clip
// needs no rebuild here: it is stored in device coordinates, which these origins do not move.
BOOL SetDcPoint(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.*member;
    dc->state.*member = POINT{x, y};
    return TRUE;
}

BOOL GetDcPoint(HDC hdc, POINT DcState::*member, LPPOINT point) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !point) return FALSE;
    *point = dc->state.*member;
    return TRUE;
}

bool DeviceContextIsValid(HDC hdc) { return FindDc(hdc) != nullptr; }

// Only a memory context with a mono bitmap counts; window and display contexts give false.
bool DeviceContextIsMono(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->type != DcType::Memory) return false;
    Bitmap* b = Find<Bitmap>(dc->state.bitmap);
    return b && b->surface.mono;
}

}  // namespace w32

namespace w32 {
void ResetPalettes() { palettes = PaletteState{}; }
}  // namespace w32

namespace w32::headless {

// Negative counts become 0, which is true colour. The realised list and the system palette are
// kept; ResetPalettes clears them.
void SetPaletteDisplay(int colours) { palettes.colours = colours > 0 ? colours : 0; }
std::vector<PaletteRealisation> PaletteRealisations() { return palettes.realised; }

// Accepted for memory contexts only, with both values above zero. GetDeviceCaps reports them as
// LOGPIXELSX and LOGPIXELSY.
bool SetDeviceResolution(HDC hdc, int dpiX, int dpiY) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->type != DcType::Memory || dpiX <= 0 || dpiY <= 0) return false;
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    return true;
}

}  // namespace w32::headless

using namespace w32;

extern "C" {

HDC CreateCompatibleDC(HDC hdc) {
    EnsureWindowSystem();
    // 0 is allowed and stands for the display. Any other handle must name a context, but the new
    // one copies nothing from it.
    if (hdc && !FindDc(hdc)) return 0;
    return CreateMemoryDc();
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    EnsureWindowSystem();
    // The device name counts only when the driver is null; the comparison ignores case.
    LPCSTR name = driver ? driver : device;
    if (!name || strcasecmp(name, "DISPLAY") != 0) return 0;  // no printers here
    auto dc = std::make_unique<DeviceContext>();
    dc->type = DcType::Display;
    dc->hwnd = Desktop();
    dc->state = DefaultState(false);
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    // Window contexts are refused here; ReleaseWindowDcsOf removes them along with their window.
    if (!dc || dc->type == DcType::Window) return FALSE;
    TakeObject(hdc);
    return TRUE;
}

int SaveDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    HoldState(dc->state, +1);
    // The level returned counts from 1, so 0 is free to mean failure.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest: with 3 saved, -1 gives 3 and -3 gives 1. Level 0
    // and anything beyond the stack fail with nothing changed.
    int target = level < 0 ? n + 1 + level : level;
    if (target < 1 || target > n) return FALSE;
    // Levels above the target are thrown away, and their holds with them.
    while (static_cast<int>(dc->saved.size()) > target) {
        HoldState(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    // The current state gives up its holds before it is overwritten. The saved state's holds pass
    // to the current one along with the copy, so nothing is added for it.
    HoldState(dc->state, -1);
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    // The restored state may bring a different clip or bitmap.
    InvalidateClip(*dc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    if (!FindDc(hdc)) return 0;
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 dots per inch: 25.4 / 96 written in whole numbers. 1920 pixels give 508.
    // Multiplying first keeps the precision that integer division would lose.
    case HORZSIZE: return cx * 254 / 960;
    case VERTSIZE: return cy * 254 / 960;
    case HORZRES: return cx;
    case VERTRES: return cy;
    case BITSPIXEL: return DeviceContextIsMono(hdc) ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return palettes.colours > 0 ? palettes.colours : -1;  // -1: true colour
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (palettes.colours > 0 ? RC_PALETTE : 0);
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two values above: the square root of 36² + 36² is about 50.9.
    case ASPECTXY: return 51;
    // The second lookup can't be null, since the handle was tested on entry.
    case LOGPIXELSX: return FindDc(hdc)->dpiX;
    case LOGPIXELSY: return FindDc(hdc)->dpiY;
    case SIZEPALETTE: return palettes.colours > 0 ? palettes.colours : 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default: return 0;
    }
}

// Picks the slot by the object's kind, swaps the handle and returns the old one, so the caller can
// put it back. Palettes fall to the default case and fail; they go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    DeviceContext* dc = FindDc(hdc);
    GdiObject* o = FindGdiObject(object);
    if (!dc || !o) return 0;
    DcState& s = dc->state;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case Kind::Pen: slot = &s.pen; break;
    case Kind::Brush: slot = &s.brush; break;
    case Kind::Font: slot = &s.font; break;
    case Kind::Bitmap:
        if (dc->type != DcType::Memory) return 0;
        // A bitmap lives in one memory context at a time.
        if (o->selected > 0 && s.bitmap != object && !o->stock) return 0;
        slot = &s.bitmap;
        // The new bitmap may differ in size, and the cached clip is cut to the surface.
        InvalidateClip(*dc);
        break;
    // The region is copied and not held, so the caller keeps its own object. The result is the
    // complexity of the region and not a previous handle.
    case Kind::Region: {
        s.hasClip = true;
        s.clip = static_cast<RegionObject*>(o)->region;
        InvalidateClip(*dc);
        return static_cast<HGDIOBJ>(s.clip.Complexity());
    }
    default: return 0;
    }
    HGDIOBJ old = *slot;
    // Selecting the same object again leaves its count alone.
    if (old == object) return old;
    Hold(old, -1);
    Hold(object, +1);
    *slot = object;
    return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_PAL: return dc->state.palette;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return 0;
    }
}

int SetROP2(HDC hdc, int rop2) {
    DeviceContext* dc = FindDc(hdc);
    // The valid modes run from 1 to 16, so a result of 0 can only mean failure.
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    int old = dc->state.rop2;
    dc->state.rop2 = rop2;
    return old;
}

int GetROP2(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->state.rop2 : 0;
}

int SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->state.bkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.bk;
    // Only the bits in kPixelMask are kept, so GetBkColor may return less than was passed in.
    dc->state.bk = color & kPixelMask;
    return old;
}

COLORREF GetBkColor(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->state.bk : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->state.text;
    dc->state.text = color & kPixelMask;
    return old;
}

COLORREF GetTextColor(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->state.text : CLR_INVALID;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = FindDc(hdc);
    // 0 is a valid alignment (left and top), so failure needs a value of its own.
    if (!dc) return GDI_ERROR;
    UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

int SetStretchBltMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return 0;
    int old = dc->state.stretchMode;
    dc->state.stretchMode = mode;
    return old;
}

int SetMapMode(HDC hdc, int mode) {
    // Only MM_TEXT: one logical unit is one pixel.
    return FindDc(hdc) && mode == MM_TEXT ? MM_TEXT : 0;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetDcPoint(hdc, &DcState::viewportOrg, x, y, old);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT point) { return GetDcPoint(hdc, &DcState::viewportOrg, point); }

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewportOrg;
    dc->state.viewportOrg.x += dx;
    dc->state.viewportOrg.y += dy;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetDcPoint(hdc, &DcState::windowOrg, x, y, old);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT point) { return GetDcPoint(hdc, &DcState::windowOrg, point); }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    return SetDcPoint(hdc, &DcState::brushOrg, x, y, old);
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT point) { return GetDcPoint(hdc, &DcState::brushOrg, point); }

// With windowOrg.x 100 and viewportOrg.x 10, device x 15 becomes 105. A null array changes nothing
// and still succeeds.
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    for (int i = 0; points && i < count; ++i) {
        points[i].x += dc->state.windowOrg.x - dc->state.viewportOrg.x;
        points[i].y += dc->state.windowOrg.y - dc->state.viewportOrg.y;
    }
    return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    for (int i = 0; points && i < count; ++i) {
        points[i].x = DevX(*dc, points[i].x);
        points[i].y = DevY(*dc, points[i].y);
    }
    return TRUE;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    if (!FindDc(hdc)) return CLR_INVALID;
    color &= kPixelMask;
    // On a mono bitmap the colour takes the round trip through a mono pixel, so the answer is one
    // that such a bitmap can hold.
    if (DeviceContextIsMono(hdc)) return ColorFromPixel(MonoPixel(PixelFromColor(color)));
    return color;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !Find<Palette>(palette)) return 0;
    HPALETTE old = dc->state.palette;
    // No test for the same palette is needed: releasing and holding it again leaves its count as
    // it was.
    Hold(old, -1);
    Hold(palette, +1);
    dc->state.palette = palette;
    dc->state.paletteBackground = background != FALSE;
    return old;
}

// True colour maps nothing. On a palette display a window's foreground
// palette that differs from the system's becomes it, and every top-level
// window is told which window changed it.
UINT RealizePalette(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return GDI_ERROR;
    const Palette* p = Find<Palette>(dc->state.palette);
    UINT entries = 0;
    // Stock palettes and true colour displays map nothing. Otherwise the count is capped by the
    // display: 300 entries on a 256 colour display give 256.
    if (palettes.colours > 0 && p && !p->stock)
        entries = static_cast<UINT>(std::min<size_t>(p->entries.size(), static_cast<size_t>(palettes.colours)));
    palettes.realised.push_back({dc->hwnd, dc->state.palette, entries, dc->state.paletteBackground});
    if (entries && dc->hwnd && !dc->state.paletteBackground && palettes.system != dc->state.palette) {
        // Set before the messages go out, so a window that realises this same palette in its
        // handler does not start another round.
        palettes.system = dc->state.palette;
        // Copied out because a handler may destroy the context while the messages are being sent.
        const HWND realiser = dc->hwnd;
        // A copy of the list, since handlers may create or destroy windows during the loop.
        // IsWindow skips those that have gone in the meantime.
        const std::vector<HWND> topLevel = DesktopWindow().children;
        for (HWND w : topLevel)
            if (IsWindow(w)) SendMessageA(w, WM_PALETTECHANGED, static_cast<WPARAM>(realiser), 0);
    }
    return entries;
}

UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; }

int SelectClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return ERROR;
    InvalidateClip(*dc);
    // No region means no clip of the program's own: drawing is again limited only by what is
    // visible.
    if (!region) {
        dc->state.hasClip = false;
        dc->state.clip.Clear();
        return SIMPLEREGION;
    }
    auto* r = Find<RegionObject>(region);
    if (!r) return ERROR;
    dc->state.hasClip = true;
    // Copied, so later changes to the caller's region do not reach the context.
    dc->state.clip = r->region;
    return dc->state.clip.Complexity();
}

int GetClipBox(HDC hdc, LPRECT rect) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect) return ERROR;
    Region r = DeviceClip(*dc);
    *rect = r.Empty() ? RECT{0, 0, 0, 0} : ToLogical(*dc, r.Bounds());
    return r.Complexity();
}

int GetClipRgn(HDC hdc, HRGN region) {
    DeviceContext* dc = FindDc(hdc);
    auto* r = Find<RegionObject>(region);
    if (!dc || !r) return -1;
    // 0 means no clip is set and leaves the caller's region unchanged; -1 above is the error.
    if (!dc->state.hasClip) return 0;
    r->region = dc->state.clip;
    return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return ERROR;
    if (!dc->state.hasClip) {
        dc->state.hasClip = true;
        dc->state.clip = Region(kEverywhere);
    }
    // Converted with the origins in force now, so moving an origin later does not move the clip.
    dc->state.clip.IntersectWith(ToDevice(*dc, left, top, right, bottom));
    InvalidateClip(*dc);
    // Describes the program's clip alone, before it is cut to the visible part of the window.
    return dc->state.clip.Complexity();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return ERROR;
    // Without a clip, excluding starts from the unlimited region, leaving everything but the
    // rectangle.
    if (!dc->state.hasClip) {
        dc->state.hasClip = true;
        dc->state.clip = Region(kEverywhere);
    }
    dc->state.clip.Subtract(ToDevice(*dc, left, top, right, bottom));
    InvalidateClip(*dc);
    return dc->state.clip.Complexity();
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return FALSE;
    return DeviceClip(*dc).Contains(DevX(*dc, x), DevY(*dc, y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect) return FALSE;
    // Any overlap is enough; the rectangle need not be wholly visible.
    return DeviceClip(*dc).Touches(ToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom))
               ? TRUE
               : FALSE;
}

}  // extern "C"
