// Cursors and icons from files, and drawing icons: file images scaled to the
// size asked, the standard shapes as small pictures of their own.
#include <algorithm>
#include <cstdio>
#include <string>

#include "win32/cursor_object.h"
#include "win32/gdi.h"
#include "win32/icon_files.h"
#include "win32/services.h"
#include "win32/system.h"

namespace w32 {
namespace {

// Cursor and icon files are small; a larger file is refused unread.
constexpr long kMaxFileSize = 1 << 20;

// Missing and NotIcon are kept apart for ExtractIconA, which answers 0 for the one and 1 for the
// other. A null or empty name counts as Missing.
enum class Read { Missing, NotIcon, Ok };

Read ReadFile(LPCSTR name, IconFile& out) {
    if (!name || !*name) return Read::Missing;
    std::string path(name);
    // Backslashes become slashes so that fopen finds Windows-style paths on systems that separate
    // with '/'.
    std::replace(path.begin(), path.end(), '\\', '/');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Read::Missing;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Reading stops with the first chunk that passes the limit, so a huge file costs at most
        // one chunk more than kMaxFileSize in memory. A file of exactly that size is accepted.
        if (bytes.size() > static_cast<size_t>(kMaxFileSize)) break;
    }
    std::fclose(f);
    if (bytes.size() > static_cast<size_t>(kMaxFileSize)) return Read::NotIcon;
    return ReadIconFile(bytes.data(), bytes.size(), out) ? Read::Ok : Read::NotIcon;
}

// Copies the pixels, so the IconFile may go away afterwards; the new object is handed over to
// AddObject.
HCURSOR Make(const IconImage& img, bool icon, POINT hotspot) {
    auto c = std::make_unique<CursorObject>();
    c->icon = icon;
    c->width = img.width;
    c->height = img.height;
    c->hotspot = hotspot;
    c->argb = img.argb;
    return AddObject(std::move(c));
}

void Box(HDC hdc, int l, int t, int r, int b, int colour) {
    RECT rc{l, t, r, b};
    FillRect(hdc, &rc, GetSysColorBrush(colour));
}

// The standard shapes drawn as a window: a frame, a title bar and a face.
void DrawStandard(HDC hdc, int x, int y, int cx, int cy) {
    // Each box covers part of the one before, so the order matters. At 32 by 32 the frame runs
    // from 4 to 28, the face from 5 to 27, and the title bar takes rows 5 to 10 of it. The max
    // keeps the bar at least two pixels high in small sizes.
    Box(hdc, x + cx / 8, y + cy / 8, x + cx - cx / 8, y + cy - cy / 8, COLOR_WINDOWFRAME);
    Box(hdc, x + cx / 8 + 1, y + cy / 8 + 1, x + cx - cx / 8 - 1, y + cy - cy / 8 - 1, COLOR_WINDOW);
    Box(hdc, x + cx / 8 + 1, y + cy / 8 + 1, x + cx - cx / 8 - 1, y + cy / 8 + 1 + std::max(2, cy / 5),
        COLOR_ACTIVECAPTION);
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

HCURSOR LoadCursorFromFileA(LPCSTR fileName) {
    EnsureWindowSystem();
    IconFile file;
    if (ReadFile(fileName, file) != Read::Ok) return 0;
    const IconImage* img = BestImage(file, GetSystemMetrics(SM_CXCURSOR));
    // An icon file makes a cursor whose hot spot is its middle.
    POINT hot = file.cursor ? POINT{img->hotX, img->hotY} : POINT{img->width / 2, img->height / 2};
    return Make(*img, false, hot);
}

HICON ExtractIconA(HINSTANCE, LPCSTR fileName, UINT index) {
    EnsureWindowSystem();
    IconFile file;
    Read r = ReadFile(fileName, file);
    if (r == Read::Missing) return 0;
    if (r == Read::NotIcon) return 1;
    // This index asks for the number of icons, so the 1 is a count and not a handle. It must be
    // tested before the next line, which turns away all indexes but 0.
    if (index == 0xFFFFFFFFu) return 1;  // an icon file holds one icon
    if (index != 0) return 0;
    return Make(*BestImage(file, GetSystemMetrics(SM_CXICON)), true, POINT{0, 0});
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags) {
    CursorObject* c = Find<CursorObject>(icon);
    if (!c) return FALSE;
    int natural = GetSystemMetrics(c->icon ? SM_CXICON : SM_CXCURSOR);
    // An object without pixels is a standard shape and takes the system size. Otherwise the
    // picture's own size is used, unless DI_DEFAULTSIZE asks for the system size.
    int iw = c->argb.empty() ? natural : c->width, ih = c->argb.empty() ? natural : c->height;
    if (width == 0) width = (flags & DI_DEFAULTSIZE) ? natural : iw;
    if (height == 0) height = (flags & DI_DEFAULTSIZE) ? natural : ih;
    if (width <= 0 || height <= 0) return FALSE;
    if (background) {
        RECT r{x, y, x + width, y + height};
        FillRect(hdc, &r, background);
    }
    if (c->argb.empty()) {
        DrawStandard(hdc, x, y, width, height);
        return TRUE;
    }
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx) {
            // Takes the nearest source pixel, multiplying before dividing to keep the fraction:
            // from 16 to 32 wide, dx = 31 reads column 31 * 16 / 32 = 15, the last one.
            uint32_t p = c->argb[static_cast<size_t>(dy * ih / height) * c->width + dx * iw / width];
            // Alpha is a plain yes or no at one half; pixels are not blended with what lies
            // beneath.
            if ((p >> 24) < 0x80) continue;  // transparent
            SetPixel(hdc, x + dx, y + dy, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, 0, DI_NORMAL | DI_DEFAULTSIZE); }

}  // extern "C"
