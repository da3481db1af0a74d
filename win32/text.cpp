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

uint32_t Blend(uint32_t d, uint32_t s, unsigned a) {
    if (a >= 255) return s;
    unsigned ia = 255 - a;
    uint32_t r = ((((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * ia + 127) / 255) << 16;
    uint32_t g = ((((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia + 127) / 255) << 8;
    uint32_t b = (((s & 0xFF) * a + (d & 0xFF) * ia + 127) / 255);
    return r | g | b;
}

bool Inside(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Ink {
    uint32_t fg = 0;
    bool mono = false;
    RECT knownBackground{0, 0, 0, 0};  // already filled with the background colour
    uint32_t lut[256];                 // fg over the background, by coverage
};

void DrawGlyph(const Target& t, const std::vector<RECT>& clip, const Glyph& g, int gx, int gy,
               const Ink& ink) {
    if (g.width <= 0 || g.height <= 0) return;
    RECT box{gx, gy, gx + g.width, gy + g.height};
    for (const RECT& c : clip) {
        RECT a = Intersect(box, c);
        if (RectEmpty(a)) continue;
        bool onBackground = Inside(ink.knownBackground, a);
        for (int y = a.top; y < a.bottom; ++y) {
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
            uint32_t* row = t.surface->Row(y);
            for (int x = a.left; x < a.right; ++x) {
                unsigned v = cov[x - gx];
                if (!v) continue;
                if (ink.mono) {
                    if (v >= 128) row[x] = ink.fg;
                } else {
                    row[x] = onBackground ? ink.lut[v] : Blend(row[x], ink.fg, v);
                }
            }
        }
    }
}

std::vector<RECT> ClipWith(const Target& t, const RECT* extra) {
    if (!extra) return *t.clip;
    std::vector<RECT> out;
    for (const RECT& c : *t.clip) {
        RECT a = Intersect(c, *extra);
        if (!RectEmpty(a)) out.push_back(a);
    }
    return out;
}

RECT ToSurface(const DeviceContext& dc, const Target& t, const RECT& r) {
    RECT out{DevX(dc, r.left) + t.ox, DevY(dc, r.top) + t.oy, DevX(dc, r.right) + t.ox,
             DevY(dc, r.bottom) + t.oy};
    if (out.left > out.right) std::swap(out.left, out.right);
    if (out.top > out.bottom) std::swap(out.top, out.bottom);
    return out;
}

// One run of text at logical (x, y) as the context's alignment places it.
// clipRect and opaqueRect are logical; dx, when given, holds the advances.
void DrawRun(DeviceContext& dc, int x, int y, const char* text, size_t n, const INT* dx,
             const RECT* clipRect, const RECT* opaqueRect) {
    RealizedFont& font = FontOfDc(dc.handle);
    const TEXTMETRICA& m = font.metrics;
    int width = 0;
    for (size_t i = 0; i < n; ++i)
        width += dx ? dx[i] : font.advance[static_cast<uint8_t>(text[i])] + dc.state.charExtra;
    UINT align = dc.state.textAlign;
    if (align & TA_UPDATECP) {
        x = dc.state.position.x;
        y = dc.state.position.y;
    }
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER) {
        left = x - width / 2;
    } else if (align & TA_RIGHT) {
        left = x - width;
    }
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top = y - m.tmAscent;
    } else if (align & TA_BOTTOM) {
        top = y - m.tmHeight;
    }
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) != TA_CENTER) dc.state.position.x += (align & TA_RIGHT) ? -width : width;
    }
    Target t;
    if (!PrepareTarget(dc, t)) return;
    Ink ink;
    ink.mono = t.surface->mono;
    ink.fg = TargetPixel(t, dc.state.text);
    uint32_t bk = TargetPixel(t, dc.state.bk);
    if (opaqueRect) {
        RECT r = ToSurface(dc, t, *opaqueRect);
        FillSolid(t, r, bk, RasterOp{true, 0xF0});
        ink.knownBackground = r;
    }
    RECT clipSurface{};
    if (clipRect) clipSurface = ToSurface(dc, t, *clipRect);
    std::vector<RECT> clip = ClipWith(t, clipRect ? &clipSurface : nullptr);
    if (clip.empty()) return;
    Target clipped = t;
    clipped.clip = &clip;
    int sx = DevX(dc, left) + t.ox, sy = DevY(dc, top) + t.oy;
    RECT box{sx, sy, sx + width, sy + m.tmHeight};
    // Glyphs stay inside the rows of their cell, so that text on one row
    // never reaches into the next.
    std::vector<RECT> glyphClip;
    for (const RECT& c : clip) {
        RECT a = Intersect(c, RECT{c.left, sy, c.right, sy + m.tmHeight});
        if (!RectEmpty(a)) glyphClip.push_back(a);
    }
    if (dc.state.bkMode == OPAQUE) {
        FillSolid(clipped, box, bk, RasterOp{true, 0xF0});
        ink.knownBackground = box;
    }
    for (unsigned v = 0; v < 256; ++v) ink.lut[v] = Blend(bk, ink.fg, v);
    int pen = sx, baseline = sy + m.tmAscent;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        const Glyph& g = font.GlyphOf(c);
        DrawGlyph(t, glyphClip, g, pen + g.left, baseline - g.top, ink);
        pen += dx ? dx[i] : font.advance[c] + dc.state.charExtra;
    }
    if (m.tmUnderlined)
        FillSolid(clipped, RECT{sx, baseline + font.underlineTop, sx + width,
                                baseline + font.underlineTop + font.underlineHeight},
                  ink.fg, RasterOp{true, 0xF0});
    if (m.tmStruckOut)
        FillSolid(clipped, RECT{sx, baseline - font.strikeTop, sx + width,
                                baseline - font.strikeTop + font.strikeHeight},
                  ink.fg, RasterOp{true, 0xF0});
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
            std::vector<RECT> rects = ClipWith(t, &c);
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
