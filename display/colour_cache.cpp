// The colour model of KIV: colour ids to ColourSpecs, and each distinct
// colour realised once as a brush, a one-pixel pen and a COLORREF in a cache
// of 50 slots that lives until the window layer ends. Callers select what it
// hands out but never delete it.
//
// ColourSpec (8 bytes): 0 cache slot 1..50 (0 unresolved), 1 kind ('r' RGB,
// 't' palette index, 'g' grey pattern, else system colour), 2 system code
// 0..12, 3 palette index 0..15, 4-6 red, green, blue, 7 unused.
//
// Rules:
//  1. The key of a slot is bytes 1-6 with a system code 0 replaced by the
//     concrete code of its plane and 3-D level, so that the default colour's
//     text and fill never share one slot.
//  2. A slot number kept between calls (the standard pairs) is used only while
//     that slot still holds the same key; otherwise it is resolved again.
//  3. Codes and indexes from stored or caller specs are bounded before they
//     index a table: an unknown system code is the default, a palette index
//     is taken modulo 16.
//  4. A full cache answers slot 1 and creates nothing.
#include <algorithm>
#include <array>
#include <cstring>

#include "display/drawing_support.h"
#include "display/window_layer.h"
#include "runtime/blocks.h"
#include "runtime/current_pointers.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"
#include "runtime/display_ops.h"
#include "runtime/font_colour_tables.h"
#include "runtime/view_geometry.h"

namespace kiv {

namespace {

using Spec = std::array<uint8_t, 8>;

struct ColourSlot {
    Spec key{};  // byte 0: the slot number when used, 0 when free
    HBRUSH brush = 0;
    HPEN pen = 0;
    COLORREF value = 0;
};

struct StandardPair {
    Spec foreground;
    Spec background;
};

constexpr Spec System(uint8_t code) { return {0, 0, code, 0, 0, 0, 0, 0}; }
constexpr Spec Palette(uint8_t index) { return {0, 't', 0, index, 0, 0, 0, 0}; }
constexpr Spec kGreyPattern = {0, 'g', 0, 0, 0, 0, 0, 0};
constexpr Spec kEmpty = {};

constexpr std::array<StandardPair, 10> kStandardPairs = {{
    {System(1), System(2)},
    {System(3), System(4)},
    {System(5), System(6)},
    {Palette(0), kGreyPattern},
    {Palette(15), Palette(8)},
    {kEmpty, kEmpty},
    {kEmpty, kEmpty},
    {System(7), System(8)},
    {System(9), System(10)},
    {System(11), System(12)},
}};

constexpr int kSystemColours[13] = {
    -1,         COLOR_WINDOWTEXT, COLOR_WINDOW,  COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT,
    COLOR_MENUTEXT, COLOR_MENU,   COLOR_BTNTEXT, COLOR_BTNFACE,       COLOR_BTNHIGHLIGHT,
    COLOR_BTNSHADOW, COLOR_GRAYTEXT, COLOR_WINDOW,
};

constexpr uint8_t kBasicPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xCC, 0xCC, 0xCC},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

// Eight rows of one pattern byte and one pad byte.
constexpr uint8_t kGreyBits[16] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFE, 0};

struct ColourCache {
    std::array<ColourSlot, kColourSlots> slots{};
    std::array<StandardPair, 10> pairs = kStandardPairs;
    HBITMAP greyBitmap = 0;
    HBRUSH hintBrush = 0;
    HPEN devicePen = 0;
    int devicePenSlot = -1;
    int previewSlots[2] = {0, 0};
    HWND activeInputControl = 0;
};
ColourCache colourCache;

bool IsSystemKind(uint8_t kind) { return kind != 'r' && kind != 't' && kind != 'g'; }

// Rules 1 and 3: the key a spec is compared by.
Spec KeyOf(const uint8_t* spec, uint8_t plane) {
    Spec key{};
    std::memcpy(key.data() + 1, spec + 1, 6);
    if (IsSystemKind(key[1])) {
        key[1] = 0;
        if (key[2] == 0 || key[2] > 12) {
            const bool threeD = GetThreeDLevel() != 0;
            key[2] = plane == 'f' ? (threeD ? 7 : 1) : (threeD ? 8 : 2);
        }
        std::memset(key.data() + 3, 0, 4);
    } else if (key[1] == 't') {
        key[3] &= 15;
    }
    return key;
}

bool SameKey(const Spec& a, const Spec& b) { return std::memcmp(a.data() + 1, b.data() + 1, 6) == 0; }

HDC MatchingContext() { return windowLayer.DrawingContext; }

void Realise(ColourSlot& slot) {
    const Spec& k = slot.key;
    slot.brush = 0;
    if (k[1] == 'g') {
        if (!colourCache.greyBitmap) colourCache.greyBitmap = CreateBitmap(8, 8, 1, 1, kGreyBits);
        slot.brush = CreatePatternBrush(colourCache.greyBitmap);
        slot.value = 0;
    } else if (k[1] == 't') {
        const uint8_t* rgb = kBasicPalette[k[3]];
        slot.value = RGB(rgb[0], rgb[1], rgb[2]);
        if (HDC dc = MatchingContext()) slot.value = GetNearestColor(dc, slot.value);
    } else if (k[1] == 'r') {
        slot.value = RGB(k[4], k[5], k[6]);
    } else {
        slot.value = GetSysColor(kSystemColours[k[2]]);
        if (k[2] == 12) slot.brush = GetHollowBrush();
    }
    if (!slot.brush) slot.brush = CreateSolidBrush(slot.value);
    slot.pen = CreatePen(PS_SOLID, 1, slot.value);
}

// Rule 2.
bool SlotStillHolds(int number, const uint8_t* spec, uint8_t plane) {
    if (number < 1 || number > kColourSlots) return false;
    const ColourSlot& slot = colourCache.slots[number - 1];
    return slot.key[0] == number && SameKey(slot.key, KeyOf(spec, plane));
}

const ColourSlot& SlotOf(uint8_t colourId, uint8_t plane) {
    return colourCache.slots[ResolveColourSlot(colourId, plane) - 1];
}

void FreeSlot(ColourSlot& slot) {
    if (slot.key[0] == 0) return;
    if (slot.brush && slot.brush != GetHollowBrush()) DeleteObject(slot.brush);
    if (slot.pen) DeleteObject(slot.pen);
    slot = ColourSlot{};
}

}  // namespace

int CreateColourSlot(uint8_t* spec, uint8_t plane) {
    const Spec key = KeyOf(spec, plane);
    int free = 0;
    for (int i = 0; i < kColourSlots; ++i) {
        const ColourSlot& slot = colourCache.slots[i];
        if (slot.key[0] == 0) {
            if (!free) free = i + 1;
        } else if (SameKey(slot.key, key)) {
            spec[0] = static_cast<uint8_t>(i + 1);
            return 0;
        }
    }
    if (!free) {  // rule 4
        spec[0] = 1;
        return 0;
    }
    ColourSlot& slot = colourCache.slots[free - 1];
    slot.key = key;
    slot.key[0] = static_cast<uint8_t>(free);
    Realise(slot);
    spec[0] = static_cast<uint8_t>(free);
    return 1;
}

int ResolveColourSlot(uint8_t colourId, uint8_t plane) {
    const bool fore = plane == 'f';
    if (colourId == 7) colourId = 1;
    Spec local{};
    uint8_t* spec = nullptr;
    if (colourId > 10) {
        const ByteView stored = GetColourSpec(colourId, fore ? 'f' : 'b');
        if (stored.size() >= 7) {
            stored.CopyOut(0, local.data(), local.size());
            local[0] = 0;
            spec = local.data();
        } else {
            colourId = 1;
        }
    }
    // Id 6 is the editor's colour under edit; without the editor it shows as id 1.
    const bool preview = colourId == 6;
    if (preview) {
        const ByteView edited = GetPreviewColourSpec(fore ? 'f' : 'b');
        if (edited.size() >= local.size()) {
            edited.CopyOut(0, local.data(), local.size());
            local[0] = 0;
            spec = local.data();
        } else {
            colourId = 1;
        }
    }
    if (!spec) {
        if (CurrentPointers().PrintingFlag != 0 && colourId <= 1) {
            spec = fore ? colourCache.pairs[3].foreground.data() : colourCache.pairs[4].foreground.data();
        } else {
            if (colourId == 0) colourId = GetThreeDLevel() != 0 ? 8 : 1;
            StandardPair& pair = colourCache.pairs[colourId - 1];
            spec = fore ? pair.foreground.data() : pair.background.data();
        }
        if (!SlotStillHolds(spec[0], spec, plane)) spec[0] = 0;
    }
    if (spec[0] == 0 && CreateColourSlot(spec, plane) == 1 && preview) {
        // One preview slot per plane: the one it replaces goes first, so
        // a changing preview never fills the cache.
        int& remembered = colourCache.previewSlots[fore ? 0 : 1];
        if (remembered && remembered != spec[0]) FreeSlot(colourCache.slots[remembered - 1]);
        remembered = spec[0];
    }
    return spec[0];
}

COLORREF GetColourValue(uint8_t colourId, uint8_t plane) { return SlotOf(colourId, plane).value; }

namespace {

// Keeps the grey pattern in place against the panel when it is scrolled.
int AlignBrushOrigin(HBRUSH brush) {
    const ByteView b = CurrentPointers().window.b;
    const int x = ColumnsToPixels(b.I16(20));
    const int y = RowsToPixels(b.I16(22));
    UnrealizeObject(brush);
    SetBrushOrgEx(windowLayer.DrawingContext, ((-x) % 8 + 8) % 8, ((-y) % 8 + 8) % 8, nullptr);
    return 0;
}

}  // namespace

HBRUSH GetColourBrush(uint8_t colourId, uint8_t plane) {
    const ColourSlot& slot = SlotOf(colourId, plane);
    if (colourId == 4 && plane != 'f' && windowLayer.DrawingContext) AlignBrushOrigin(slot.brush);
    return slot.brush;
}

HPEN GetColourPen(uint8_t colourId, uint8_t plane) {
    const int number = ResolveColourSlot(colourId, plane);
    const ColourSlot& slot = colourCache.slots[number - 1];
    if (CurrentPointers().PrintingFlag == 0 || !windowLayer.DrawingContext) return slot.pen;
    if (colourCache.devicePen && colourCache.devicePenSlot == number) return colourCache.devicePen;
    const int width = std::max(1, GetDeviceCaps(windowLayer.DrawingContext, LOGPIXELSX) / 96);
    HPEN pen = CreatePen(PS_SOLID, width, slot.value);
    ReleaseDevicePen(pen);
    colourCache.devicePen = pen;
    colourCache.devicePenSlot = number;
    return pen;
}

int ReleaseDevicePen(HPEN replacement) {
    HDC dc = windowLayer.DrawingContext;
    if (dc) SelectObject(dc, replacement ? replacement : GetStockObject(BLACK_PEN));
    if (colourCache.devicePen) DeleteObject(colourCache.devicePen);
    colourCache.devicePen = 0;
    colourCache.devicePenSlot = -1;
    return 0;
}

HBRUSH GetHollowBrush() { return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)); }

HBRUSH GetHintBrush() {
    if (!colourCache.hintBrush) colourCache.hintBrush = CreateSolidBrush(RGB(255, 255, 225));
    return colourCache.hintBrush;
}

int MarkActiveInputControl(int remember) {
    const FieldView f = CurrentField();
    colourCache.activeInputControl = remember && f.Exists() ? f.ControlHandle() : 0;
    return 0;
}

// Controls in the colours of their fields carry 1500 + the field's id.
constexpr int kOwnColourControlBase = 1500;

HBRUSH GetControlColourBrush(HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    if (id <= kOwnColourControlBase) return 0;
    const HWND parent = GetParent(control);
    const bool other = parent != windowLayer.TargetWindow;
    const int kept = CurrentField().Exists() ? CurrentField().Id() : 0;
    if (other) {
        if (PushWindowContext(parent) != 0) return 0;
        uint8_t name[kNameLength];
        CurrentPointers().window.c.CopyOut(wc::panel, name, kNameLength);
        if (SelectPanelByName(name) != 0) {
            PopWindowContext();
            return 0;
        }
    }
    HBRUSH brush = 0;
    if (SelectFieldById(id - kOwnColourControlBase) == 0) {
        const FieldView f = CurrentField();
        const uint8_t kind = f.Letter(fc::controlKind);
        int colour = control == colourCache.activeInputControl ? GetActiveInputColour() : GetFieldColourId();
        if (colour != 0 || kind == 'p' || kind == 'r' || kind == 'c' || (kind == 'o' && f.Letter(fc::inputState) == 0)) {
            if (colour == 0) colour = ResolveColourIndex(0);
            if (colour == 4) colour = CurrentPointers().window.c.Byte(wc::background);
            const auto c = static_cast<uint8_t>(colour);
            SetBkColor(dc, GetColourValue(c, 'b'));
            SetTextColor(dc, GetColourValue(c, 'f'));
            brush = GetColourBrush(c, 'b');
            if (kind == 'l' && GetFieldInputState() == 'y' && SendMessageA(control, LB_GETTOPINDEX, 0, 0) != 0)
                PostMessageA(control, LB_SETTOPINDEX, 0, 0);
        }
    }
    if (other) PopWindowContext();
    else if (kept == 0 || SelectFieldById(kept) != 0) ClearCurrentField();
    return brush;
}

int FreePreviewColourSlots() {
    for (int& number : colourCache.previewSlots) {
        if (number) FreeSlot(colourCache.slots[number - 1]);
        number = 0;
    }
    return 0;
}

int FreeColourCache() {
    ReleaseDevicePen(0);
    for (ColourSlot& slot : colourCache.slots) FreeSlot(slot);
    if (colourCache.greyBitmap) DeleteObject(colourCache.greyBitmap);
    colourCache.greyBitmap = 0;
    if (colourCache.hintBrush) DeleteObject(colourCache.hintBrush);
    colourCache.hintBrush = 0;
    for (StandardPair& pair : colourCache.pairs) pair.foreground[0] = pair.background[0] = 0;
    colourCache.previewSlots[0] = colourCache.previewSlots[1] = 0;
    colourCache.activeInputControl = 0;
    return 0;
}

int UsedColourSlots() {
    int used = 0;
    for (const ColourSlot& slot : colourCache.slots) used += slot.key[0] != 0;
    return used;
}

int16_t ExportStandardColourPair(uint8_t colourId, ByteView colourSpecs) {
    if (colourId == 6) return 1;
    for (int plane = 0; plane < 2; ++plane) {
        const ColourSlot& slot = SlotOf(colourId, plane == 0 ? 'f' : 'b');
        const ByteView out = colourSpecs.Sub(plane * 8, 8);
        out.SetByte(1, 'r');
        out.SetByte(4, GetRValue(slot.value));
        out.SetByte(5, GetGValue(slot.value));
        out.SetByte(6, GetBValue(slot.value));
    }
    return 0;
}

}  // namespace kiv
