// Fonts on screen in KIV: FontRecords turned into fonts that fit their cell,
// the stock fonts panels name by kind ('f' fixed, else variable) and by the
// codes -3 to -8, and their release. The current font record
// (CurrentPointers().font) is what every drawing routine selects.
//
// Rules:
//  1. A cell is clamped to 1..kMaxCellPixels before fonts are made for it, so
//     a stored or caller size never asks the rasteriser for a huge font.
//  2. Stock records keep their kind mark in the fourth length word: 1 holds a
//     stock object (never deleted), 2 a font made by the fitting.
//  3. Releasing the fonts marks every stock record unbuilt, the bold stock
//     codes among them, so no record keeps a deleted handle.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "display/drawing_support.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/font_colour_tables.h"

namespace kiv {

namespace {

constexpr int kMaxCellPixels = 200;  // rule 1
constexpr size_t kStockRecordSize = 28;

// Offsets in a FontRecord.
constexpr size_t kMarkWord = 8, kPartB = 10, kPartC = 20;
constexpr size_t kCellWidth = kPartB + 2, kCellHeight = kPartB + 4, kHandle = kPartB + kFontHandle;
constexpr size_t kPitch = kPartC, kBold = kPartC + 1, kItalic = kPartC + 2, kStrikeOut = kPartC + 3,
                 kUnderline = kPartC + 4;

struct StockRecord {
    std::array<uint8_t, kStockRecordSize> bytes{};
    bool built = false;
    ByteView View() { return ByteView(bytes.data(), bytes.size()); }
};

struct StockFonts {
    StockRecord kinds[4];  // fixed ANSI, fixed system, variable ANSI, variable system
    StockRecord codes[5];  // -3 .. -7; -8 is -4
    HFONT boldVariant = 0;
};
StockFonts stockFonts;

ByteView CurrentFont() { return CurrentPointers().font.b; }

// The current record's part B and part C as the drawing code sees them.
int CellWidthOf(ByteView b) { return std::clamp<int>(b.I16(2), 1, kMaxCellPixels); }
int CellHeightOf(ByteView b) { return std::clamp<int>(b.I16(4), 1, kMaxCellPixels); }

void InitStockRecord(StockRecord& r, uint8_t pitch, HGDIOBJ font, uint8_t mark) {
    r.bytes.fill(0);
    const ByteView v = r.View();
    v.SetU16(0, static_cast<uint16_t>(26 + mark));
    v.SetU16(2, 8);
    v.SetU16(4, 10);
    v.SetU16(6, 6);
    v.SetU16(kMarkWord, mark);
    v.SetI16(kCellWidth, 8);
    v.SetI16(kCellHeight, 16);
    v.SetU32(kHandle, static_cast<uint32_t>(font));
    v.SetByte(kPitch, pitch);
}

struct Context {
    HDC dc = 0;
    HWND released = 0;  // the window whose context we took, 0 when borrowed
};

Context TakeMeasuringContext() {
    if (HDC held = windowLayer.DrawingContext) return {held, 0};
    HWND desk = GetDesktopWindow();
    return {GetDC(desk), desk};
}
void GiveBack(const Context& c) {
    if (c.released) ReleaseDC(c.released, c.dc);
}

HFONT MakeFont(int height, int width, int weight, ByteView c, const char* face, BYTE charset) {
    return CreateFontA(height, width, 0, 0, weight, c.Byte(2), c.Byte(4), c.Byte(3), charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

bool IsFixed(const TEXTMETRICA& tm) {
    return (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0 || tm.tmMaxCharWidth == tm.tmAveCharWidth;
}

// The record's face name without trailing blanks and NULs, at most 255.
std::string FaceOf(ByteView record) {
    const ByteView d = record.From(26).Sub(0, std::min<size_t>(record.U16(8), 255));
    size_t n = d.size();
    while (n > 0 && (d.Byte(n - 1) == ' ' || d.Byte(n - 1) == 0)) --n;
    return std::string(reinterpret_cast<const char*>(d.data()), n);
}

// Shrinks or replaces `font` until it fits the current record's cell and
// answers the font that fits. `face` is null for stock fonts.
HFONT FitFontToCell(bool stock, HFONT font, const char* face, BYTE charset, ByteView record) {
    const ByteView b = record.Sub(kPartB, 10), c = record.Sub(kPartC, 6);
    const int H = CellHeightOf(b), W = CellWidthOf(b);
    const bool askedFixed = c.Byte(0) == 'f';
    const int weight = stock ? (GetThreeDLevel() == 0 ? FW_BOLD : FW_NORMAL) : (c.Byte(1) == 'b' ? FW_BOLD : FW_NORMAL);
    const char* fallback = askedFixed ? "Courier New" : "Arial";
    const Context ctx = TakeMeasuringContext();
    HGDIOBJ before = SelectObject(ctx.dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(ctx.dc, &tm);

    enum class Pass { Own, Fallback, Third } pass = Pass::Own;
    bool first = true;
    int reqH = H, reqW = W;
    int ownH = 0, ownW = 0;
    for (;;) {
        const bool fits = (tm.tmHeight <= H && tm.tmAveCharWidth <= W) || reqH < 2 || reqW < 2;
        if (!fits) {
            SelectObject(ctx.dc, before);
            if (!(stock && first)) DeleteObject(font);
            if (tm.tmHeight > H) --reqH;
            if (tm.tmAveCharWidth > W) --reqW;
            const bool own = !stock && pass != Pass::Fallback;
            const char* name = own ? (face && *face ? face : nullptr) : fallback;
            font = MakeFont(reqH, reqW, weight, c, name, own && !(face && *face) ? ANSI_CHARSET : DEFAULT_CHARSET);
            if (stock) record.SetU16(kMarkWord, 2);
            SelectObject(ctx.dc, font);
            GetTextMetricsA(ctx.dc, &tm);
            first = false;
            continue;
        }
        const bool wrongPitch = askedFixed && !IsFixed(tm);
        // A face of the wrong pitch is not kept just because it fits at once.
        if ((first && !wrongPitch) || stock || pass == Pass::Third) break;
        if (pass == Pass::Own) {
            ownH = wrongPitch ? 0 : tm.tmHeight;
            ownW = wrongPitch ? 0 : tm.tmAveCharWidth;
            SelectObject(ctx.dc, before);
            DeleteObject(font);
            pass = Pass::Fallback;
            reqH = H + 1;
            reqW = W + 1;
            font = MakeFont(reqH, reqW, weight, c, fallback, DEFAULT_CHARSET);
            SelectObject(ctx.dc, font);
            GetTextMetricsA(ctx.dc, &tm);
            continue;
        }
        // The fallback fits: the own face again when it came out larger.
        const bool larger = ownW > reqW || (ownW == reqW && ownH > reqH);
        if (!(larger && ownW <= W && ownH <= H)) break;
        SelectObject(ctx.dc, before);
        DeleteObject(font);
        pass = Pass::Third;
        reqH = ownH + 1;
        reqW = ownW + 1;
        font = MakeFont(reqH, reqW, weight, c, face && *face ? face : nullptr,
                        face && *face ? DEFAULT_CHARSET : ANSI_CHARSET);
        SelectObject(ctx.dc, font);
        GetTextMetricsA(ctx.dc, &tm);
    }
    record.SetByte(kPitch, IsFixed(tm) ? 'f' : 0);
    SelectObject(ctx.dc, before);
    GiveBack(ctx);
    if (stock) {
        record.SetI16(kCellWidth, static_cast<int16_t>(tm.tmAveCharWidth));
        record.SetI16(kCellHeight, static_cast<int16_t>(tm.tmHeight));
    }
    return font;
}

int StockObjectOfCode(int code) {
    switch (code) {
        case -3: return SYSTEM_FONT;
        case -6: return OEM_FIXED_FONT;
        case -7: return SYSTEM_FIXED_FONT;
        default: return ANSI_VAR_FONT;  // -4, -5, -8
    }
}

// UseStockFontCode: the record of a stock code made current, built on first use.
int UseStockFontCode(int code, HDC dc) {
    if (code == 0) {
        if (stockFonts.boldVariant) DeleteObject(stockFonts.boldVariant);
        stockFonts.boldVariant = 0;
        stockFonts.codes[1].built = false;  // rule 3
        return 1;
    }
    if (code == -8) code = -4;
    StockRecord& r = stockFonts.codes[-3 - code];
    if (!r.built) {
        HGDIOBJ stock = GetStockObject(StockObjectOfCode(code));
        InitStockRecord(r, 0, stock, 1);
        const Context ctx = dc ? Context{dc, 0} : TakeMeasuringContext();
        HGDIOBJ before = SelectObject(ctx.dc, stock);
        TEXTMETRICA tm{};
        GetTextMetricsA(ctx.dc, &tm);
        const ByteView v = r.View();
        v.SetByte(kPitch, tm.tmMaxCharWidth == tm.tmAveCharWidth ? 'f' : 0);
        v.SetI16(kCellWidth, static_cast<int16_t>(tm.tmAveCharWidth));
        v.SetI16(kCellHeight, static_cast<int16_t>(tm.tmHeight));
        if (code == -4) {
            char face[100] = {};
            GetTextFaceA(ctx.dc, sizeof face, face);
            stockFonts.boldVariant =
                CreateFontA(tm.tmHeight, tm.tmAveCharWidth, 0, 0, FW_BOLD, tm.tmItalic, tm.tmUnderlined,
                            tm.tmStruckOut, tm.tmCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH, face);
            v.SetU32(kHandle, static_cast<uint32_t>(stockFonts.boldVariant));
            v.SetU16(kMarkWord, 2);
        }
        SelectObject(ctx.dc, before);
        if (!dc) GiveBack(ctx);
        r.built = true;
    }
    SelectFontRecord(r.View());
    return 1;
}

}  // namespace

int GetStockFontForKind(uint8_t kind) {
    const bool fixed = kind == 'f';
    const bool ansi = GetThreeDLevel() != 0;
    StockRecord& r = stockFonts.kinds[(fixed ? 0 : 2) + (ansi ? 0 : 1)];
    if (!r.built) {
        HGDIOBJ stock =
            GetStockObject(fixed ? (ansi ? ANSI_FIXED_FONT : SYSTEM_FIXED_FONT) : (ansi ? ANSI_VAR_FONT : SYSTEM_FONT));
        InitStockRecord(r, fixed ? 'f' : kind, stock, 1);
        const HFONT fitted = FitFontToCell(true, static_cast<HFONT>(stock), nullptr, ANSI_CHARSET, r.View());
        const ByteView v = r.View();
        v.SetU32(kHandle, static_cast<uint32_t>(fitted));
        v.SetI16(kCellWidth, 8);
        v.SetI16(kCellHeight, 16);
        r.built = true;
    }
    SelectFontRecord(r.View());
    return 0;
}

int MeasureFontCell(int fontCode, int* width8, int* height16) {
    if (fontCode < 3 || fontCode > 8) return 0;
    UseStockFontCode(-fontCode, windowLayer.DrawingContext);
    const Context ctx = TakeMeasuringContext();
    HGDIOBJ before = SelectObject(ctx.dc, static_cast<HFONT>(CurrentPointers().font.b.U32(6)));
    TEXTMETRICA tm{};
    GetTextMetricsA(ctx.dc, &tm);
    SIZE digits{};
    GetTextExtentPoint32A(ctx.dc, "0123456789", 10, &digits);
    SelectObject(ctx.dc, before);
    GiveBack(ctx);
    int h = (tm.tmHeight + tm.tmExternalLeading) * 16, w = std::max<int>(digits.cx / 10, tm.tmAveCharWidth) * 8;
    // The window's cell-halving counts (part C bytes 34 and 35).
    const ByteView c = CurrentPointers().window.c;
    const int halveWidth = std::min<int>(c.Byte(34), 15), halveHeight = std::min<int>(c.Byte(35), 15);
    if (halveWidth) w >>= halveWidth;
    if (halveHeight) h >>= halveHeight;
    *width8 = std::max(w, 1);
    *height16 = std::max(h, 1);
    return 0;
}

int UseStockFont(int16_t code) {
    if (code < -8 || code > -3) return GetStockFontForKind('v');
    UseStockFontCode(code, windowLayer.DrawingContext);
    return 0;
}

int CreateDefinedFont() {
    const ElementParts& f = CurrentPointers().font;
    if (f.b.size() < 10) return 0;
    // The whole record: part B lies 10 bytes into it.
    const ByteView record(f.b.data() - kPartB, kPartB + f.b.size() + f.c.size() + f.d.size());
    const ByteView c = record.Sub(kPartC, 6);
    const int weight = c.Byte(1) == 'b' ? FW_BOLD : FW_NORMAL;
    const std::string face = FaceOf(record);
    const BYTE charset = face.empty() ? ANSI_CHARSET : DEFAULT_CHARSET;
    const ByteView b = record.Sub(kPartB, 10);
    HFONT font;
    if (CurrentPointers().PrintingFlag == 2) {
        font = CreateFontA(b.I16(4), b.I16(2), 0, 0, weight, c.Byte(2), c.Byte(4), c.Byte(3), charset,
                           OUT_TT_PRECIS, 0, DRAFT_QUALITY, c.Byte(0) == 'f' ? FIXED_PITCH : VARIABLE_PITCH,
                           face.empty() ? nullptr : face.c_str());
    } else {
        font = CreateFontA(CellHeightOf(b), CellWidthOf(b), 0, 0, weight, c.Byte(2), c.Byte(4), c.Byte(3), charset,
                           OUT_DEFAULT_PRECIS, 0, DEFAULT_QUALITY, c.Byte(0) == 'f' ? FIXED_PITCH : VARIABLE_PITCH,
                           face.empty() ? nullptr : face.c_str());
        font = FitFontToCell(false, font, face.c_str(), charset, record);
    }
    record.SetU32(kHandle, static_cast<uint32_t>(font));
    return 0;
}

int DeleteAllFonts() {
    const ByteView section = FindFontSection(kFontTag);
    for (size_t at = 0; at + 2 <= section.size();) {
        const size_t length = section.U16(at);
        if (length < 26 || at + length > section.size()) break;
        const ByteView record = section.Sub(at, length);
        if (const uint32_t handle = record.U32(kHandle)) {
            DeleteObject(static_cast<HGDIOBJ>(handle));
            record.SetU32(kHandle, 0);
        }
        at += length;
    }
    for (StockRecord& r : stockFonts.kinds) {
        if (r.built && r.View().U16(kMarkWord) == 2) DeleteObject(static_cast<HGDIOBJ>(r.View().U32(kHandle)));
        r.built = false;
    }
    UseStockFontCode(0, 0);
    return 0;
}

int DeleteFontObject(ByteView fontRecord) {
    if (const uint32_t handle = fontRecord.U32(kHandle)) {
        DeleteObject(static_cast<HGDIOBJ>(handle));
        fontRecord.SetU32(kHandle, 0);
    }
    return 0;
}

int16_t MeasureStaticTextWidth(const uint8_t* text, int length, int16_t fontId) {
    if (!text || length <= 0) return 1;
    SelectFontById(fontId);
    const Context ctx = TakeMeasuringContext();
    HGDIOBJ before = SelectObject(ctx.dc, static_cast<HGDIOBJ>(CurrentFont().U32(kFontHandle)));
    SIZE extent{};
    GetTextExtentPoint32A(ctx.dc, reinterpret_cast<const char*>(text), length, &extent);
    SelectObject(ctx.dc, before);
    GiveBack(ctx);
    const ByteView w = CurrentPointers().window.b;
    const int cell = std::max<int>(w.I16(32), 1);
    return static_cast<int16_t>(std::min(32767, extent.cx * 10 / cell + 1));
}

}  // namespace kiv
