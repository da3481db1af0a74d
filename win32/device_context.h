// Device contexts: the drawing state behind HDC (selected objects, colours,
// modes, origins, clip region, saved states) and the drawing target that a
// context resolves to: a surface, the surface position of device point (0,0)
// and the clip rectangles in surface coordinates. Window contexts clip to the
// window's visible region (from painting.h) and, from BeginPaint, to the update
// region; memory contexts draw into their selected bitmap. Calls the handle
// table, the GDI objects, fonts, the window tree and painting.
#pragma once

#include <vector>

#include "win32/gdi.h"
#include "win32/gdi_objects.h"
#include "win32/handle_table.h"
#include "win32/region.h"
#include "win32/surface.h"

namespace w32 {

enum class DcType { Window, Memory, Display };

struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HPALETTE palette = 0;
    bool paletteBackground = false;  // selected with bForceBackground
    HBITMAP bitmap = 0;  // memory contexts
    COLORREF text = 0;
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    bool hasClip = false;
    Region clip;  // device coordinates
};

struct DeviceContext : Object {
    static constexpr Kind kKind = Kind::DeviceContext;
    DeviceContext() : Object(kKind) {}
    ~DeviceContext() override;

    DcType type = DcType::Window;
    int dpiX = 96, dpiY = 96;  // LOGPIXELSX/Y; a test sets a printer's on a memory context
    HWND hwnd = 0;
    bool wholeWindow = false;   // GetWindowDC: origin at the window's top left
    bool parentClip = false;    // DCX_PARENTCLIP: children are not cut out
    bool clipChildren = false;  // WS_CLIPCHILDREN or DCX_CLIPCHILDREN
    bool lockOverride = false;  // DCX_LOCKWINDOWUPDATE
    bool fromBeginPaint = false;
    bool hasPaintRegion = false;
    Region paintRegion;  // client coordinates, from BeginPaint or GetDCEx
    DcState state;
    std::vector<DcState> saved;

    // Resolved clip, in surface coordinates, kept until something changes.
    uint64_t clipEpoch = ~uint64_t{0};
    bool clipDirty = true;
    std::vector<RECT> clipRects;
};

struct Target {
    Surface* surface = nullptr;
    int ox = 0;  // surface position of device point (0,0)
    int oy = 0;
    const std::vector<RECT>* clip = nullptr;  // surface coordinates
    RECT bounds{};                            // union of the clip rectangles
};

DeviceContext* FindDc(HDC hdc);
// Palette display and realisations back to true colour and none.
void ResetPalettes();
HDC CreateWindowDc(HWND hwnd, bool wholeWindow, DWORD flags);
HDC CreateMemoryDc();
// Prepares the drawing target; false when nothing can be drawn.
bool PrepareTarget(DeviceContext& dc, Target& out);
// Logical to device coordinates, kept within 27 bits as the platform keeps
// them, so that no caller's value overflows on the way to a pixel.
inline int Coordinate(long long v) {
    constexpr long long kLimit = (1LL << 27) - 1;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}
inline int DevX(const DeviceContext& dc, int x) {
    return Coordinate(static_cast<long long>(x) - dc.state.windowOrg.x + dc.state.viewportOrg.x);
}
inline int DevY(const DeviceContext& dc, int y) {
    return Coordinate(static_cast<long long>(y) - dc.state.windowOrg.y + dc.state.viewportOrg.y);
}
inline void InvalidateClip(DeviceContext& dc) { dc.clipDirty = true; }
// The surface behind a context (memory bitmap or window), for reading pixels.
Surface* SourceSurface(DeviceContext& dc, int& ox, int& oy);
void ReleaseWindowDcsOf(HWND hwnd);
// Sets or reads one of the context's points: an origin or the current position.
BOOL SetDcPoint(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT old);
BOOL GetDcPoint(HDC hdc, POINT DcState::*member, LPPOINT point);

// Used by the GDI objects module.
DWORD DeviceContextObjectType(HDC hdc);
bool DeviceContextIsValid(HDC hdc);
bool DeviceContextIsMono(HDC hdc);

}  // namespace w32
