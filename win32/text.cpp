// Text output: TextOutA, ExtTextOutA and DrawTextA with the context's font,
// colours, background mode and alignment. Glyphs are the realised font's
// cached coverage, laid out with the advances that GetTextExtentPointA adds
// up, so what is measured is what is drawn.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/fonts.h"
#include "win32/raster.h"
#include "win32/user.h"

namespace w32 {
namespace {

bool Inside(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Ink {
    uint32_t fg = 0;
    bool mono = false;
    RECT knownBackground{0, 0, 0, 0};  // already filled with the background colour
    const uint32_t* lut = nullptr;     // fg over the background, by coverage
};

void DrawGlyph(const Target& t, const std::vector<RECT>& clip, const Glyph& g, int gx, int gy,
               const Ink& ink) {
    if (g.width <= 0 || g.height <= 0) return;
    RECT box{gx, gy, gx + g.width, gy + g.height};
    for (const RECT& c : clip) {
        RECT a = Intersect(box, c);
        if (RectEmpty(a)) continue;
        bool onBackground = ink.lut && Inside(ink.knownBackground, a);
        int n = a.right - a.left;
        for (int y = a.top; y < a.bottom; ++y) {
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width + (a.left - gx);
            uint32_t* row = t.surface->Row(y) + a.left;
            if (ink.mono) {
                for (int x = 0; x < n; ++x)
                    if (cov[x] >= 128) row[x] = ink.fg;
            } else if (onBackground) {
                for (int x = 0; x < n; ++x)
                    if (cov[x]) row[x] = ink.lut[cov[x]];
            } else {
                for (int x = 0; x < n; ++x)
                    if (cov[x]) row[x] = BlendPixel(row[x], ink.fg, cov[x]);
            }
        }
    }
}

// Cells are a few pixels wide: two fixed-size copies that overlap in the
// middle cover any width from 4 to 16 without a call or a loop.
inline void CopyPixels(uint32_t* to, const uint32_t* from, int n) {
    constexpr size_t k4 = 4 * sizeof(uint32_t), k8 = 8 * sizeof(uint32_t);
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, k8);
        std::memcpy(to + n - 8, from + n - 8, k8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, k4);
        std::memcpy(to + n - 4, from + n - 4, k4);
    } else if (n > 16) {
        std::memcpy(to, from, static_cast<size_t>(n) * sizeof(uint32_t));
    } else {
        for (int x = 0; x < n; ++x) to[x] = from[x];
    }
}

void CopyTile(const Target& t, const std::vector<RECT>& clip, const std::vector<uint32_t>& tile,
              const RECT& cell) {
    int w = cell.right - cell.left;
    for (const RECT& c : clip) {
        RECT a = Intersect(cell, c);
        if (RectEmpty(a)) continue;
        int n = a.right - a.left;
        for (int y = a.top; y < a.bottom; ++y) {
            const uint32_t* from = tile.data() + static_cast<size_t>(y - cell.top) * w + (a.left - cell.left);
            CopyPixels(t.surface->Row(y) + a.left, from, n);
        }
    }
}

void ClipWith(const Target& t, const RECT* extra, std::vector<RECT>& out) {
    out.clear();
    for (const RECT& c : *t.clip) {
        RECT a = extra ? Intersect(c, *extra) : c;
        if (!RectEmpty(a)) out.push_back(a);
    }
}

RECT ToSurface(const DeviceContext& dc, const Target& t, const RECT& r) {
    RECT out{DevX(dc, r.left) + t.ox, DevY(dc, r.top) + t.oy, DevX(dc, r.right) + t.ox,
             DevY(dc, r.bottom) + t.oy};
    if (out.left > out.right) std::swap(out.left, out.right);
    if (out.top > out.bottom) std::swap(out.top, out.bottom);
    return out;
}

int RunWidth(const DeviceContext& dc, const RealizedFont& font, const char* text, size_t n,
             const INT* dx) {
    int width = 0;
    for (size_t i = 0; i < n; ++i)
        width += dx ? dx[i] : font.advance[static_cast<uint8_t>(text[i])] + dc.state.charExtra;
    return width;
}

// The logical top left of a run as the context's alignment places it; with
// TA_UPDATECP the run starts at the current position and moves it on.
POINT PlaceRun(DeviceContext& dc, const TEXTMETRICA& m, int x, int y, int width) {
    UINT align = dc.state.textAlign;
    if (align & TA_UPDATECP) {
        x = dc.state.position.x;
        y = dc.state.position.y;
    }
    POINT at{x, y};
    if ((align & TA_CENTER) == TA_CENTER) {
        at.x = x - width / 2;
    } else if (align & TA_RIGHT) {
        at.x = x - width;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) {
        at.y = y - m.tmAscent;
    } else if (align & TA_BOTTOM) {
        at.y = y - m.tmHeight;
    }
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        dc.state.position.x += (align & TA_RIGHT) ? -width : width;
    return at;
}

// Where each character goes, and which come whole from the composed tiles
// because they sit on the known background.
struct RunCells {
    struct Cell {
        size_t index;
        int at;
        const std::vector<uint32_t>* tile;
    };
    std::vector<Cell> cells;
    std::vector<RECT> tiledRuns;  // joined cells drawn from tiles
};

void LayOutCells(const DeviceContext& dc, RealizedFont& font, const char* text, size_t n, const INT* dx,
                 int sx, int sy, RealizedFont::Tiles* tiles, const Ink& ink, RunCells& out) {
    out.cells.clear();
    out.tiledRuns.clear();
    int height = font.metrics.tmHeight;
    int pen = sx;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        int advance = dx ? dx[i] : font.advance[c] + dc.state.charExtra;
        RECT cell{pen, sy, pen + font.advance[c], sy + height};
        const std::vector<uint32_t>* tile =
            tiles && advance == font.advance[c] && Inside(ink.knownBackground, cell) ? font.TileOf(*tiles, c)
                                                                                     : nullptr;
        out.cells.push_back(RunCells::Cell{i, pen, tile});
        if (tile) {
            if (!out.tiledRuns.empty() && out.tiledRuns.back().right == cell.left) {
                out.tiledRuns.back().right = cell.right;
            } else {
                out.tiledRuns.push_back(cell);
            }
        }
        pen += advance;
    }
}

// The background around the tiled cells (the tiles bring their own).
void FillAroundTiles(const Target& on, const RECT& area, const RunCells& layout, uint32_t bk) {
    const RasterOp copy{true, 0xF0};
    if (layout.tiledRuns.size() <= 1) {
        // The usual case, one run: the bands above and below it and the
        // pieces left and right, without building a region.
        RECT run = layout.tiledRuns.empty() ? RECT{0, 0, 0, 0} : Intersect(layout.tiledRuns[0], area);
        if (RectEmpty(run)) {
            FillSolid(on, area, bk, copy);
            return;
        }
        const RECT pieces[] = {{area.left, area.top, area.right, run.top},
                               {area.left, run.bottom, area.right, area.bottom},
                               {area.left, run.top, run.left, run.bottom},
                               {run.right, run.top, area.right, run.bottom}};
        for (const RECT& r : pieces)
            if (!RectEmpty(r)) FillSolid(on, r, bk, copy);
        return;
    }
    Region rest(area);
    for (const RECT& r : layout.tiledRuns) rest.Subtract(r);
    for (const RECT& r : rest.Rects()) FillSolid(on, r, bk, copy);
}

// The part of a tiled cell inside the clip: its first surface column, its
// width, the tile's row length and the tile pixel under that first column.
struct TileSpan {
    int x, n, stride;
    const uint32_t* from;
};

// Tiled cells inside one clip rectangle, row by row: each surface row is
// written left to right once. Cells of a run never overlap.
void CopyTilesInRect(const Target& t, const RECT& clip, const RealizedFont& font, const char* text,
                     const RunCells& layout, int sy, std::vector<TileSpan>& spans) {
    const int top = std::max<int>(sy, clip.top), bottom = std::min<int>(sy + font.metrics.tmHeight, clip.bottom);
    if (top >= bottom) return;
    spans.clear();
    for (const RunCells::Cell& c : layout.cells) {
        if (!c.tile) continue;
        const int w = font.advance[static_cast<uint8_t>(text[c.index])];
        const int l = std::max<int>(c.at, clip.left), r = std::min<int>(c.at + w, clip.right);
        if (l < r) spans.push_back(TileSpan{l, r - l, w, c.tile->data() + (l - c.at)});
    }
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = t.surface->Row(y);
        const size_t line = static_cast<size_t>(y - sy);
        for (const TileSpan& sp : spans) CopyPixels(row + sp.x, sp.from + line * static_cast<size_t>(sp.stride), sp.n);
    }
}

void DrawCells(const Target& t, const std::vector<RECT>& glyphClip, RealizedFont& font,
               const char* text, const RunCells& layout, int sy, const Ink& ink,
               std::vector<TileSpan>& spans) {
    int height = font.metrics.tmHeight;
    if (glyphClip.size() == 1) {
        CopyTilesInRect(t, glyphClip[0], font, text, layout, sy, spans);
    } else {
        for (const RunCells::Cell& c : layout.cells) {
            if (!c.tile) continue;
            uint8_t ch = static_cast<uint8_t>(text[c.index]);
            CopyTile(t, glyphClip, *c.tile, RECT{c.at, sy, c.at + font.advance[ch], sy + height});
        }
    }
    // Glyphs that leave their cell are drawn last, over their neighbours.
    int baseline = sy + font.metrics.tmAscent;
    for (const RunCells::Cell& c : layout.cells) {
        if (c.tile) continue;
        const Glyph& g = font.GlyphOf(static_cast<uint8_t>(text[c.index]));
        DrawGlyph(t, glyphClip, g, c.at + g.left, baseline - g.top, ink);
    }
}

void DrawUnderlineAndStrike(const Target& clipped, const RealizedFont& font, int sx, int sy,
                            int width, uint32_t fg) {
    const TEXTMETRICA& m = font.metrics;
    int baseline = sy + m.tmAscent;
    if (m.tmUnderlined)
        FillSolid(clipped, RECT{sx, baseline + font.underlineTop, sx + width,
                                baseline + font.underlineTop + font.underlineHeight},
                  fg, RasterOp{true, 0xF0});
    if (m.tmStruckOut)
        FillSolid(clipped, RECT{sx, baseline - font.strikeTop, sx + width,
                                baseline - font.strikeTop + font.strikeHeight},
                  fg, RasterOp{true, 0xF0});
}

// Glyphs stay inside the rows of their cell, so that text on one row never
// reaches into the next.
void RowClip(const std::vector<RECT>& clip, int top, int height, std::vector<RECT>& out) {
    out.clear();
    for (const RECT& c : clip) {
        RECT a = Intersect(c, RECT{c.left, top, c.right, top + height});
        if (!RectEmpty(a)) out.push_back(a);
    }
}

// Kept between runs so that drawing text allocates nothing once warm; a run
// calls nothing that draws text again.
struct RunScratch {
    std::vector<RECT> clip, glyphClip;
    RunCells layout;
    std::vector<TileSpan> spans;
};

// One run of text at logical (x, y) as the context's alignment places it.
// clipRect and opaqueRect are logical; dx, when given, holds the advances.
void DrawRun(DeviceContext& dc, int x, int y, const char* text, size_t n, const INT* dx,
             const RECT* clipRect, const RECT* opaqueRect) {
    RealizedFont& font = FontOfDc(dc.handle);
    const TEXTMETRICA& m = font.metrics;
    int width = RunWidth(dc, font, text, n, dx);
    POINT at = PlaceRun(dc, m, x, y, width);
    Target t;
    if (!PrepareTarget(dc, t)) return;
    Ink ink;
    ink.mono = t.surface->mono;
    ink.fg = TargetPixel(t, dc.state.text);
    uint32_t bk = TargetPixel(t, dc.state.bk);
    RECT opaqueSurface{};
    if (opaqueRect) {
        opaqueSurface = ToSurface(dc, t, *opaqueRect);
        ink.knownBackground = opaqueSurface;
    }
    RECT clipSurface{};
    if (clipRect) clipSurface = ToSurface(dc, t, *clipRect);
    static thread_local RunScratch scratch;
    std::vector<RECT>& clip = scratch.clip;
    ClipWith(t, clipRect ? &clipSurface : nullptr, clip);
    Target clipped = t;
    clipped.clip = &clip;
    int sx = DevX(dc, at.x) + t.ox, sy = DevY(dc, at.y) + t.oy;
    RECT box{sx, sy, sx + width, sy + m.tmHeight};
    std::vector<RECT>& glyphClip = scratch.glyphClip;
    RowClip(clip, sy, m.tmHeight, glyphClip);
    // The text's own cell takes the background colour, unless the opaque
    // rectangle already holds it there.
    bool fillBox = dc.state.bkMode == OPAQUE && !(opaqueRect && Inside(opaqueSurface, box));
    if (fillBox) ink.knownBackground = box;
    bool opaque = !ink.mono && !RectEmpty(ink.knownBackground);
    RealizedFont::Tiles* tiles = opaque ? &font.TilesFor(ink.fg, bk) : nullptr;
    if (tiles) ink.lut = tiles->lut;
    RunCells& layout = scratch.layout;
    LayOutCells(dc, font, text, n, dx, sx, sy, tiles, ink, layout);
    if (opaqueRect) FillAroundTiles(t, opaqueSurface, layout, bk);
    if (clip.empty()) return;
    if (fillBox) FillAroundTiles(clipped, box, layout, bk);
    DrawCells(t, glyphClip, font, text, layout, sy, ink, scratch.spans);
    DrawUnderlineAndStrike(clipped, font, sx, sy, width, ink.fg);
}

// DrawTextA's lines: the characters shown and which of them are underlined.
struct Layout {
    std::string chars;
    std::vector<bool> underline;
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end)
};

void TakePrefixes(const char* text, size_t n, bool prefixes, Layout& out) {
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (prefixes && c == '&') {
            if (i + 1 >= n) break;  // a lone '&' at the end shows nothing
            c = text[++i];
            out.chars.push_back(c);
            out.underline.push_back(c != '&');
            continue;
        }
        out.chars.push_back(c);
        out.underline.push_back(false);
    }
}

int SpanWidth(const RealizedFont& f, const std::string& s, size_t b, size_t e, int tab) {
    int w = 0;
    for (size_t i = b; i < e; ++i) {
        if (tab > 0 && s[i] == '\t') {
            w = (w / tab + 1) * tab;
        } else {
            w += f.advance[static_cast<uint8_t>(s[i])];
        }
    }
    return w;
}

void BreakLines(const RealizedFont& f, UINT format, int maxWidth, int tab, Layout& l) {
    const std::string& s = l.chars;
    std::vector<std::pair<size_t, size_t>> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.push_back({0, s.size()});
    } else {
        size_t b = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == '\n' || s[i] == '\r') {
                paragraphs.push_back({b, i});
                if (i + 1 < s.size() && s[i] == '\r' && s[i + 1] == '\n') ++i;
                b = i + 1;
            }
        }
        if (!s.empty() && (s.back() == '\n' || s.back() == '\r')) paragraphs.pop_back();
    }
    for (auto [b, e] : paragraphs) {
        if (!(format & DT_WORDBREAK)) {
            l.lines.push_back({b, e});
            continue;
        }
        // Greedy by words; a word wider than the box stands on a line of its own.
        size_t lineStart = b, i = b;
        while (i < e) {
            size_t wordEnd = i;
            while (wordEnd < e && s[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < e && s[wordEnd] != ' ') ++wordEnd;
            if (i > lineStart && SpanWidth(f, s, lineStart, wordEnd, tab) > maxWidth) {
                size_t end = i;
                while (end > lineStart && s[end - 1] == ' ') --end;
                l.lines.push_back({lineStart, end});
                while (i < e && s[i] == ' ') ++i;
                lineStart = i;
                continue;
            }
            i = wordEnd;
        }
        if (lineStart < e || lineStart == b) l.lines.push_back({lineStart, e});
    }
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || length < 0 || (!text && length > 0)) return FALSE;
    DrawRun(*dc, x, y, text, static_cast<size_t>(length), nullptr, nullptr, nullptr);
    return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || (!text && length > 0)) return FALSE;
    const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    const RECT* opaque = (options & ETO_OPAQUE) && rect ? rect : nullptr;
    DrawRun(*dc, x, y, text ? text : "", length, dx, clip, opaque);
    return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect || !text) return 0;
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    RealizedFont& f = FontOfDc(hdc);
    const TEXTMETRICA& m = f.metrics;
    int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    int tab = (format & DT_EXPANDTABS) ? std::max(1, tabChars) * m.tmAveCharWidth : 0;
    Layout l;
    TakePrefixes(text, n, !(format & DT_NOPREFIX), l);
    BreakLines(f, format, rect->right - rect->left, tab, l);
    int lineHeight = m.tmHeight + ((format & DT_EXTERNALLEADING) ? m.tmExternalLeading : 0);
    int total = lineHeight * static_cast<int>(l.lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (auto [b, e] : l.lines) widest = std::max(widest, SpanWidth(f, l.chars, b, e, tab));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect->bottom - lineHeight;
        }
    }
    UINT savedAlign = dc->state.textAlign;
    dc->state.textAlign = TA_LEFT | TA_TOP;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (auto [b, e] : l.lines) {
        int w = SpanWidth(f, l.chars, b, e, tab);
        int x = rect->left;
        if (format & DT_CENTER) {
            x = rect->left + (rect->right - rect->left - w) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - w;
        }
        // Pieces between tabs, each at its tab stop.
        size_t piece = b;
        for (size_t i = b; i <= e; ++i) {
            if (i < e && !(tab > 0 && l.chars[i] == '\t')) continue;
            int at = x + SpanWidth(f, l.chars, b, piece, tab);
            DrawRun(*dc, at, y, l.chars.data() + piece, i - piece, nullptr, clip, nullptr);
            piece = i + 1;
        }
        for (size_t i = b; i < e; ++i) {
            if (!l.underline[i]) continue;
            int from = x + SpanWidth(f, l.chars, b, i, tab);
            int to = from + f.advance[static_cast<uint8_t>(l.chars[i])];
            Target t;
            if (!PrepareTarget(*dc, t)) continue;
            RECT line{from, y + m.tmAscent + f.underlineTop, to,
                      y + m.tmAscent + f.underlineTop + f.underlineHeight};
            RECT s = ToSurface(*dc, t, line);
            RECT c = clip ? ToSurface(*dc, t, *clip) : s;
            std::vector<RECT> rects;
            ClipWith(t, &c, rects);
            Target clipped = t;
            clipped.clip = &rects;
            FillSolid(clipped, s, TargetPixel(t, dc->state.text), RasterOp{true, 0xF0});
        }
        y += lineHeight;
    }
    dc->state.textAlign = savedAlign;
    return total;
}

}  // extern "C"
