/*
 * Turns LOGFONTA descriptions into measured, drawable fonts by mapping the requested face to a
 * DejaVu file opened through FreeType. Creating a font stores only its description; the first
 * Realize builds a RealizedFont, or takes one from a shared cache, and keeps it in the Font.
 * Metrics and the 256 advances are computed at that point, while glyph bitmaps and coloured tiles
 * are made one character at a time when asked for. Fonts of different sizes share one FT_Face, so
 * its active size and transform must be set before each glyph is loaded.
 */
#include "win32/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_SIZES_H

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "win32/code_pages.h"
#include "win32/device_context.h"
#include "win32/system.h"
#include "win32/text_buffer.h"

namespace w32 {
namespace {

enum class Family { Mono, Sans, Serif };

struct FaceInfo {
    const char* name;
    Family family;
    BYTE pitchAndFamily;
    DWORD type;
    // Makes character codes go through the OEM code page instead of the ANSI one, whatever
    // character set was requested.
    bool oem;
};

// The faces the system offers; the first three are what unknown faces fall
// back to, by pitch and family.
constexpr FaceInfo kFaces[] = {
    {"Courier New", Family::Mono, FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE, false},
    {"Arial", Family::Sans, VARIABLE_PITCH | FF_SWISS, TRUETYPE_FONTTYPE, false},
    {"Times New Roman", Family::Serif, VARIABLE_PITCH | FF_ROMAN, TRUETYPE_FONTTYPE, false},
    {"DejaVu Sans Mono", Family::Mono, FIXED_PITCH | FF_MODERN, TRUETYPE_FONTTYPE, false},
    {"DejaVu Sans", Family::Sans, VARIABLE_PITCH | FF_SWISS, TRUETYPE_FONTTYPE, false},
    {"DejaVu Serif", Family::Serif, VARIABLE_PITCH | FF_ROMAN, TRUETYPE_FONTTYPE, false},
    {"System", Family::Sans, VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE, false},
    {"Fixedsys", Family::Mono, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, false},
    {"Terminal", Family::Mono, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, true},
    {"MS Sans Serif", Family::Sans, VARIABLE_PITCH | FF_SWISS, RASTER_FONTTYPE, false},
    {"Courier", Family::Mono, FIXED_PITCH | FF_MODERN, RASTER_FONTTYPE, false},
    {"MS Serif", Family::Serif, VARIABLE_PITCH | FF_ROMAN, RASTER_FONTTYPE, false},
};

// There are files for two weights and no italics; GlyphOf slants the upright outlines instead.
const char* FileOf(Family family, bool bold) {
    switch (family) {
    case Family::Mono: return bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    case Family::Serif: return bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf";
    default: return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    }
}

std::string FontDirectory() {
    const char* dir = std::getenv("KIV_FONT_DIR");
    // An empty variable counts as unset. The directory is not part of the key in FaceFile, so a
    // later change affects only files not yet asked for.
    return dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
}

// faces is keyed by file name and also holds null for files that did not open; realized is keyed
// by the string from KeyOf. The failed flag stops a second attempt to start FreeType.
struct FontLibrary {
    FT_Library ft = nullptr;
    bool failed = false;
    std::map<std::string, FT_Face> faces;
    std::map<std::string, std::shared_ptr<RealizedFont>> realized;
};

// Never destroyed: fonts held by objects of the handle table use it to the end.
FontLibrary& Fonts() {
    static FontLibrary* library = new FontLibrary;
    return *library;
}

FT_Face FaceFile(const std::string& file) {
    FontLibrary& l = Fonts();
    if (!l.ft && !l.failed && FT_Init_FreeType(&l.ft) != 0) l.failed = true;
    if (l.failed) return nullptr;
    auto it = l.faces.find(file);
    if (it != l.faces.end()) return it->second;
    FT_Face face = nullptr;
    std::string path = FontDirectory() + "/" + file;
    if (FT_New_Face(l.ft, path.c_str(), 0, &face) != 0) face = nullptr;
    // Failures are stored too, so a missing file is tried once and afterwards yields null from the
    // map.
    l.faces[file] = face;
    return face;
}

// An exact name wins, ignoring case; otherwise character set, pitch and family decide. The
// fallbacks index kFaces by position, so the first three entries and Terminal at index 8 must keep
// their places.
const FaceInfo& ChooseFace(const LOGFONTA& lf) {
    // The extra zero byte ends a name that fills all LF_FACESIZE characters.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
    for (const FaceInfo& f : kFaces)
        if (strcasecmp(f.name, name) == 0) return f;
    // The system's own choice for a face it does not have.
    if (!name[0] && lf.lfCharSet == OEM_CHARSET) return kFaces[8];
    // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first,
    // so FIXED_PITCH with FF_ROMAN gives Courier New, not Times New Roman.
    BYTE pitch = lf.lfPitchAndFamily & 3, family = lf.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || family == FF_MODERN) return kFaces[0];
    if (family == FF_ROMAN) return kFaces[2];
    return kFaces[1];
}

}  // namespace

// Borrows the face from the FontLibrary map, where other fonts may share it, but owns the size.
// The destructor therefore releases only the size, and the face must still be open at that point.
struct RealizedFont::Engine {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    bool mono = false;
    bool italic = false;
    bool oem = false;
    ~Engine() {
        if (size) FT_Done_Size(size);
    }
};

namespace {

uint32_t CharOf(const RealizedFont::Engine& e, uint8_t c) {
    return e.oem ? UnicodeFromOem(c) : UnicodeFromAnsi(c);
}

// Stands in when no scalable face could be opened. A height of -12 gives a cell of 12 * 116 / 100
// = 13, an ascent of 10, a descent of 3 and a width of 6. The engine stays null, so GlyphOf
// renders nothing for such a font.
void SyntheticMetrics(RealizedFont& f, const LOGFONTA& lf, bool fixed) {
    int h = lf.lfHeight > 0 ? lf.lfHeight : lf.lfHeight < 0 ? -lf.lfHeight * 116 / 100 : 16;
    int w = lf.lfWidth > 0 ? lf.lfWidth : std::max(1, h / 2);
    TEXTMETRICA& m = f.metrics;
    m.tmHeight = h;
    m.tmAscent = h * 8 / 10;
    m.tmDescent = h - m.tmAscent;
    m.tmAveCharWidth = w;
    m.tmMaxCharWidth = fixed ? w : w * 2;
    for (int& a : f.advance) a = w;
    f.underlineTop = 1;
    f.strikeTop = m.tmAscent / 3;
}

std::shared_ptr<RealizedFont> Build(const LOGFONTA& lf) {
    const FaceInfo& info = ChooseFace(lf);
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    auto f = std::make_shared<RealizedFont>();
    f->face = info.name;
    bool fixed = info.family == Family::Mono;
    TEXTMETRICA& m = f->metrics;
    FT_Face face = FaceFile(FileOf(info.family, bold));
    if (!face || !FT_IS_SCALABLE(face)) {
        SyntheticMetrics(*f, lf, fixed);
    } else {
        auto e = std::make_shared<RealizedFont::Engine>();
        e->face = face;
        e->mono = lf.lfQuality == NONANTIALIASED_QUALITY;
        e->italic = lf.lfItalic != 0;
        e->oem = info.oem || lf.lfCharSet == OEM_CHARSET;
        double upem = face->units_per_EM;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The OS/2 descent counts downwards as a positive number, while FreeType's descender is
        // normally negative, hence the minus sign in the fallback.
        double asc = os2 ? os2->usWinAscent : face->ascender;
        double desc = os2 ? os2->usWinDescent : -face->descender;
        double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
        // A positive height is the cell; a negative one the character height.
        double yem;
        int height;
        // Both branches find the em size in pixels and the cell height. With 2048 units per em,
        // asc 2048 and desc 512, a height of 20 gives an em of 20 * 2048 / 2560 = 16; a height of
        // -16 takes 16 as the em and gets a cell of 16 + 4 = 20.
        if (lf.lfHeight > 0) {
            height = lf.lfHeight;
            yem = height * upem / (asc + desc);
        } else {
            yem = lf.lfHeight < 0 ? -lf.lfHeight : 16.0;  // 0: the default of 12 points
            height = static_cast<int>(std::lround(asc * yem / upem) + std::lround(desc * yem / upem));
        }
        // lfWidth asks for an average character width, so the horizontal em is solved from it:
        // with 2048 units per em and an average of 1024, a width of 8 gives 16. Zero or a negative
        // width keeps the natural proportions.
        double xem = lf.lfWidth > 0 ? lf.lfWidth * upem / avg : yem;
        m.tmHeight = height;
        m.tmAscent = static_cast<LONG>(std::lround(asc * yem / upem));
        // Taken as the remainder, so ascent and descent add up to the height however the ascent
        // was rounded.
        m.tmDescent = height - m.tmAscent;
        m.tmInternalLeading = std::max<LONG>(0, height - static_cast<LONG>(std::lround(yem)));
        double lineGap = face->height - (face->ascender - face->descender);
        // The OS/2 cell may already cover part of the line gap, and only the rest is external
        // leading. A gap of 100 units with a cell 60 units taller than ascender to descender
        // leaves 40; a negative rest becomes 0.
        double external = std::max(0.0, lineGap - ((asc + desc) - (face->ascender - face->descender)));
        m.tmExternalLeading = static_cast<LONG>(std::lround(external * yem / upem));
        m.tmAveCharWidth = std::max<LONG>(1, std::lround(avg * xem / upem));
        m.tmMaxCharWidth = std::max<LONG>(1, std::lround(face->max_advance_width * xem / upem));
        // A size object of its own keeps this font's scale apart from others on the same face. It
        // must be activated first, because FT_Set_Char_Size changes whichever size is active.
        if (FT_New_Size(face, &e->size) == 0) {
            FT_Activate_Size(e->size);
            // Sizes are in 1/64 point, and at 72 dpi one point is one pixel, so an em of 16 pixels
            // is passed as 1024.
            FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(xem * 64)),
                             static_cast<FT_F26Dot6>(std::lround(yem * 64)), 72, 72);
        } else {
            // Advances below come from unscaled units and still work without a size; only the
            // glyph images are lost.
            e->size = nullptr;
        }
        // Advances are scaled from font units and rounded per character, so hinting does not alter
        // them. Codes below 0x20 take the width of glyph 0, and a failed query leaves a width of
        // 0.
        for (int c = 0; c < 256; ++c) {
            FT_UInt g = c < 0x20 ? 0 : FT_Get_Char_Index(face, CharOf(*e, static_cast<uint8_t>(c)));
            FT_Fixed units = 0;
            FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &units);
            f->advance[c] = static_cast<int>(std::lround(units * xem / upem));
        }
        // The reported width of a fixed font must equal the step used when measuring text, which
        // separate rounding of the average might miss by a pixel.
        if (fixed) m.tmMaxCharWidth = m.tmAveCharWidth = f->advance[static_cast<int>('0')];
        // FreeType gives the underline position as negative below the baseline; the sign is turned
        // to get a distance downwards. Both the distance and the thickness are at least one pixel,
        // so small fonts keep a visible line.
        f->underlineTop = std::max(1, static_cast<int>(std::lround(-face->underline_position * yem / upem)));
        f->underlineHeight = std::max(1, static_cast<int>(std::lround(face->underline_thickness * yem / upem)));
        if (os2 && os2->yStrikeoutSize > 0) {
            f->strikeTop = static_cast<int>(std::lround(os2->yStrikeoutPosition * yem / upem));
            f->strikeHeight = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * yem / upem)));
        } else {
            f->strikeTop = m.tmAscent / 3;
        }
        f->engine = e;
    }
    m.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmItalic = lf.lfItalic ? 1 : 0;
    m.tmUnderlined = lf.lfUnderline ? 1 : 0;
    m.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // Only the family bits carry over, because the low bits mean different things in LOGFONTA and
    // TEXTMETRICA.
    BYTE pf = info.pitchAndFamily & 0xF0;
    if (!fixed) pf |= TMPF_FIXED_PITCH;  // set means variable pitch
    if (info.type == TRUETYPE_FONTTYPE) pf |= TMPF_TRUETYPE | TMPF_VECTOR;
    m.tmPitchAndFamily = pf;
    m.tmCharSet = (info.oem || lf.lfCharSet == OEM_CHARSET) ? OEM_CHARSET
                  : lf.lfCharSet == SYMBOL_CHARSET        ? SYMBOL_CHARSET
                                                          : ANSI_CHARSET;
    return f;
}

// Uses the resolved face name, so different unknown names that fall back to Arial can share one
// realized font. The weight shrinks to a bold flag, so 400 and 500 share too. The last number
// packs two flags: 1 for no antialiasing, 2 for the OEM character set, 3 for both.
std::string KeyOf(const LOGFONTA& lf) {
    const FaceInfo& info = ChooseFace(lf);
    char key[160];
    std::snprintf(key, sizeof key, "%s|%ld|%ld|%d|%d|%d|%d|%d", info.name, static_cast<long>(lf.lfHeight),
                  static_cast<long>(lf.lfWidth), lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0,
                  lf.lfUnderline != 0, lf.lfStrikeOut != 0,
                  (lf.lfQuality == NONANTIALIASED_QUALITY) | (lf.lfCharSet == OEM_CHARSET) << 1);
    return key;
}

LOGFONTA Describe(LONG height, LONG width, LONG weight, BYTE charSet, BYTE pitch, const char* face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitch;
    // The structure starts zeroed and the last byte is never written, so a long name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

}  // namespace

const Glyph& RealizedFont::GlyphOf(uint8_t c) {
    Glyph& g = glyphs[c];
    if (loaded[c]) return g;
    // Set before anything can fail, so a character that cannot be rendered is not tried again on
    // each draw.
    loaded[c] = true;
    Engine* e = engine.get();
    if (!e || !e->size) return g;
    FT_Face face = e->face;
    // Another font on the same face may have activated its own size since the last call.
    FT_Activate_Size(e->size);
    // The matrix is in 16.16 fixed point, where 0x3333 is about 0.2: a point 10 pixels above the
    // baseline moves 2 pixels to the right.
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
    FT_Set_Transform(face, e->italic ? &shear : nullptr, nullptr);
    FT_UInt index = c < 0x20 ? 0 : FT_Get_Char_Index(face, CharOf(*e, c));
    FT_Int32 load = FT_LOAD_NO_BITMAP | (e->mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    bool ok = FT_Load_Glyph(face, index, load) == 0 &&
              FT_Render_Glyph(face->glyph, e->mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_LIGHT) == 0;
    // Reset before the failure check, so the slant does not stay on the shared face in either
    // case.
    FT_Set_Transform(face, nullptr, nullptr);
    if (!ok) return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows are pitch bytes apart, which may differ from the width because of packing or
        // padding.
        const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            // Monochrome rows hold eight pixels per byte, leftmost in the high bit. Pixel 10 is in
            // byte 1, shifted right by 5, and becomes 0 or 255 to match the antialiased range.
            unsigned v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                              : row[x];
            g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(v);
        }
    }
    return g;
}

// Keeps tiles for at most 8 colour pairs and drops the one created first, even if it was used
// recently. A returned reference can therefore go stale after a later call with a new pair.
RealizedFont::Tiles& RealizedFont::TilesFor(uint32_t fg, uint32_t bg) {
    for (auto& t : tiles)
        if (t->fg == fg && t->bg == bg) return *t;
    if (tiles.size() >= 8) tiles.erase(tiles.begin());
    auto t = std::make_unique<Tiles>();
    t->fg = fg;
    t->bg = bg;
    // Blends once per coverage value, so filling a tile takes one table lookup per pixel.
    for (unsigned v = 0; v < 256; ++v) t->lut[v] = BlendPixel(bg, fg, v);
    tiles.push_back(std::move(t));
    return *tiles.back();
}

// A glyph that reaches outside its advance gets no tile, because a cell cannot hold pixels that
// belong over a neighbour: with an advance of 8, left 1 and width 8 reach column 9. The made flag
// is set anyway, so an empty cell with made set means there is no tile.
void RealizedFont::MakeTile(Tiles& t, uint8_t c) {
    t.made[c] = true;
    const Glyph& g = GlyphOf(c);
    int w = advance[c], h = metrics.tmHeight;
    if (w <= 0 || h <= 0 || g.left < 0 || g.left + g.width > w) return;
    std::vector<uint32_t>& cell = t.cell[c];
    cell.assign(static_cast<size_t>(w) * static_cast<size_t>(h), t.bg);
    for (int y = 0; y < g.height; ++y) {
        // The glyph's top counts rows above the baseline, so an ascent of 12 and a top of 9 put
        // its first row at row 3 of the cell.
        int cy = metrics.tmAscent - g.top + y;
        if (cy < 0 || cy >= h) continue;  // glyphs stay in their cell's rows
        for (int x = 0; x < g.width; ++x)
            cell[static_cast<size_t>(cy) * w + g.left + x] = t.lut[g.coverage[static_cast<size_t>(y) * g.width + x]];
    }
}

// Positive heights here are cell heights; only DEFAULT_GUI_FONT uses a negative one, for the
// character height. An index without a case of its own gets the bold System font.
LOGFONTA StockFontDescription(int index) {
    switch (index) {
    case OEM_FIXED_FONT: return Describe(12, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal");
    case ANSI_FIXED_FONT: return Describe(13, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier");
    case ANSI_VAR_FONT:
        return Describe(13, 5, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    case SYSTEM_FIXED_FONT:
        return Describe(15, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys");
    case DEFAULT_GUI_FONT:
        return Describe(-11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    default: return Describe(16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System");
    }
}

// Once set, the realized pointer is returned without comparing lf again, so later edits to the
// description have no effect while it stays set.
RealizedFont& Realize(Font& font) {
    if (font.realized) return *font.realized;
    std::string key = KeyOf(font.lf);
    auto& cache = Fonts().realized;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 512) cache.clear();  // fonts in use keep their own reference
        it = cache.emplace(key, Build(font.lf)).first;
    }
    font.realized = it->second;
    return *font.realized;
}

RealizedFont& FontOfDc(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    Font* f = dc ? Find<Font>(dc->state.font) : nullptr;
    // An unknown DC or a font handle that no longer resolves falls back to the system font, so
    // callers that must reject a bad DC check it themselves.
    if (!f) f = Find<Font>(Stock(SYSTEM_FONT));
    return Realize(*f);
}

int TextWidth(const RealizedFont& f, const char* text, size_t length, int charExtra) {
    int w = 0;
    // The cast matters where char is signed, since bytes from 0x80 up would index below the table.
    // The extra spacing follows the last character too: three characters of width 8 with an extra
    // of 2 measure 30.
    for (size_t i = 0; i < length; ++i) w += f.advance[static_cast<uint8_t>(text[i])] + charExtra;
    return w;
}

}  // namespace w32

using namespace w32;

extern "C" {

// Opens no font file; that waits until the font is first realized. The description is copied, so
// the caller may reuse its structure.
HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    EnsureWindowSystem();
    if (!lf) return 0;
    auto font = std::make_unique<Font>();
    font->lf = *lf;
    font->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(std::move(font));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics) {
    // Tests the DC here because FontOfDc would quietly answer for the system font.
    if (!FindDc(hdc) || !metrics) return FALSE;
    *metrics = FontOfDc(hdc).metrics;
    return TRUE;
}

int GetTextFaceA(HDC hdc, int size, LPSTR face) {
    if (!FindDc(hdc)) return 0;
    const std::string& name = FontOfDc(hdc).face;
    // A null buffer asks for the size needed, terminator included: 6 for Arial. The name is the
    // one ChooseFace settled on, which may differ from the one requested.
    if (!face) return static_cast<int>(name.size()) + 1;
    if (size <= 0) return 0;
    return CopyOut(name, face, static_cast<size_t>(size));
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
    DeviceContext* dc = FindDc(hdc);
    // Null text is accepted with a length of 0, which gives a width of 0 but still the full font
    // height.
    if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
    RealizedFont& f = FontOfDc(hdc);
    size->cx = TextWidth(f, text, static_cast<size_t>(length), dc->state.charExtra);
    size->cy = f.metrics.tmHeight;
    return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int length, LPSIZE size) {
    return GetTextExtentPoint32A(hdc, text, length, size);
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths) {
    // Both ends of the range are included, so the caller's array needs last - first + 1 entries.
    // The limit of 255 matches the advance table, and the DC's extra spacing is not added.
    if (!FindDc(hdc) || !widths || first > last || last > 255) return FALSE;
    RealizedFont& f = FontOfDc(hdc);
    for (UINT c = first; c <= last; ++c) widths[c - first] = f.advance[c];
    return TRUE;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
    DeviceContext* dc = FindDc(hdc);
    // The error value is the lowest int rather than 0, because 0 is an ordinary previous spacing.
    if (!dc) return static_cast<int>(0x80000000u);
    int old = dc->state.charExtra;
    dc->state.charExtra = extra;
    return old;
}

// Calls proc for the table entries matching family, or for the whole table when it is null.
// Returns the last callback's result and stops at the first 0; with no match it returns 1.
int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
    if (!FindDc(hdc) || !proc) return 0;
    int result = 1;
    for (const FaceInfo& info : kFaces) {
        if (family && strcasecmp(family, info.name) != 0) continue;
        LOGFONTA lf = Describe(16, 0, FW_NORMAL, info.oem ? OEM_CHARSET : ANSI_CHARSET,
                               info.pitchAndFamily, info.name);
        Font probe;
        probe.lf = lf;
        // The metrics are copied out, so the callback works on its own copy and not on the cached
        // font that later callers share.
        TEXTMETRICA tm = Realize(probe).metrics;
        // The description asked for width 0, so the measured average is filled in before the
        // callback sees it.
        lf.lfWidth = tm.tmAveCharWidth;
        result = proc(&lf, &tm, info.type, lParam);
        if (!result) break;
    }
    return result;
}

}  // extern "C"
