// Fonts: the font objects behind HFONT, the faces the system offers (each
// backed by a DejaVu font through FreeType: "Courier New" and the fixed
// faces by DejaVu Sans Mono, "Arial" and the variable faces by DejaVu Sans,
// "Times New Roman" by DejaVu Serif), the stock fonts, and realised fonts:
// metrics, advance widths and cached glyph coverage for one face at one size.
// Text measured with a realised font is laid out with the same advances it is
// drawn with. Calls FreeType, the GDI objects, device contexts (for the font
// selected into one) and the code pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/gdi_objects.h"

namespace w32 {

struct Glyph {
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // 0..255, width x height
};

class RealizedFont {
public:
    TEXTMETRICA metrics{};
    std::string face;
    int advance[256] = {};
    int underlineTop = 0;  // rows below the baseline
    int underlineHeight = 1;
    int strikeTop = 0;  // rows above the baseline
    int strikeHeight = 1;

    const Glyph& GlyphOf(uint8_t c);

    // Glyphs composed in one colour over one background, each a cell of its
    // advance by the font's height, for opaque text; a few pairs are kept.
    struct Tiles {
        uint32_t fg = 0;
        uint32_t bg = 0;
        uint32_t lut[256] = {};  // fg over bg by coverage
        bool made[256] = {};
        std::vector<uint32_t> cell[256];  // empty: the glyph leaves its cell
    };
    Tiles& TilesFor(uint32_t fg, uint32_t bg);
    // The composed cell of a character, or null when its glyph reaches
    // outside the cell and must be drawn on its own.
    const std::vector<uint32_t>* TileOf(Tiles& t, uint8_t c) {
        if (!t.made[c]) MakeTile(t, c);
        return t.cell[c].empty() ? nullptr : &t.cell[c];
    }
    std::vector<std::unique_ptr<Tiles>> tiles;

    void MakeTile(Tiles& t, uint8_t c);
    // FreeType state, kept out of this header.
    struct Engine;
    std::shared_ptr<Engine> engine;
    bool loaded[256] = {};
    Glyph glyphs[256];
};

struct Font : GdiObject {
    static constexpr Kind kKind = Kind::Font;
    Font() : GdiObject(kKind) {}
    LOGFONTA lf{};
    std::shared_ptr<RealizedFont> realized;
};

LOGFONTA StockFontDescription(int index);
RealizedFont& Realize(Font& font);
// The realised font selected into a context (the system font when none).
RealizedFont& FontOfDc(HDC hdc);
int TextWidth(const RealizedFont& f, const char* text, size_t length, int charExtra);

}  // namespace w32
