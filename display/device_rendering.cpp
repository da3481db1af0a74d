// Rendering panels onto a caller's device context (DRAW-PANEL): the current
// window is redisplayed with the drawing context, the scaling and the fonts
// of the device, PrintingFlag set, so that the screen's own painting code
// draws the panel in device pixels, black on white for the window colours,
// with device fonts fitted to the screen fonts' widths and check marks drawn
// by hand or by the outside drawing library.
//
// DRAW-PANEL block (20 bytes): 0 target context, 4 reference context, 8 the
// alternative context (used when the target is 0), 14 offset flag, 16 row
// and 18 column offset of the panel (only with the alternative context).
// Contexts are 32-bit ids of the window system; one that names no device
// context draws nothing.
//
// The drawing library's entries, in their 64-bit form (contexts are ids,
// files are open descriptors, rectangles four int32 values):
//     int32_t _xeb_DoBitmap(int32_t letter, int32_t file, uint32_t dc, const int32_t* ltwh);
//     int32_t _xeb_DoRadioButton(const int32_t* ltrb, uint32_t dc, int32_t file, int32_t checked, int32_t zero);
//     int32_t _xeb_DoCheckBox(const int32_t* ltrb, uint32_t dc, int32_t checked);
//     int32_t _xeb_GetHdc(uint32_t* dc);
//
// Rules:
//  1. Everything the rendering changes in the window record, the panel and
//     the window layer is put back afterwards: the on-screen window keeps
//     its handle, cell and panel offset, so it can still be painted, moved
//     and closed.
//  2. Device units divide as integers (300 dpi: 8 x 16 pixels become
//     25 x 50); a device below 96 dpi still gets pens 1 pixel wide.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "display/device_rendering.h"
#include "display/drawing_support.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/panel_object.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

// Lets the ordinary screen display code draw a panel on another device by swapping in that
// device's measures for the length of one redisplay. RenderPanelToDevice saves the window state,
// fills the shared record `device`, replaces the scaling table and the drawing context,
// redisplays, and undoes it all. The font, button and snapshot functions read `device` and do
// nothing outside such a rendering. Font fitting comes in pairs, phase 0 before a text and phase 1
// after it. A second shared record, `drawing`, keeps the outside library and its entries across
// renderings until it is unloaded.
constexpr size_t kBlockSize = 20;
// Stands in the window record and in TargetWindow during a rendering; DrawWindowSnapshot
// recognises it and takes device.windowHandle instead.
constexpr uint32_t kPlaceholderWindow = 1;
// Word indexes, not byte offsets: reaching word 3 takes 2 * (3 + 1) = 8 bytes, which is what
// havePanel tests.
constexpr int kPanelRow = 2, kPanelColumn = 3;          // properties part B words
constexpr size_t kDesignWidth = 34, kDesignHeight = 36;  // properties part B bytes
// Byte offsets into part B of the font record. The handle fills bytes 6 to 9, hence the test for
// at least 10 bytes in FitDeviceFont.
constexpr size_t kFontWidth = 2, kFontHeight = 4, kFontHandle = 6;

// Replaced by a fresh value at the start and the end of each rendering, so the ?FNT settings and
// the fitted font size last for one rendering only.
struct DeviceState {
    bool active = false;
    HDC reference = 0;
    uint32_t windowHandle = 0;  // the rendered window's own, while its record holds the placeholder
    int dpiX = 96, dpiY = 96;
    // Design cell width times 8 and height times 16; the defaults 64 and 256 describe a cell of 8
    // x 16 pixels.
    int w8 = 64, h16 = 256;
    // The device font.
    bool fontSettingsRead = false;
    // Text whose width is compared between screen and device. It has no closing NUL, so its length
    // is passed as sizeof.
    char sample[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // Percent taken off the width the device font may reach, 0 to 9.
    int reduction = 0;
    // The screen font that fittedWidth and fittedHeight belong to. 0 means none, so a text in the
    // stock font (handle 0) is measured anew each time.
    HFONT fittedScreenFont = 0;
    int fittedWidth = 0, fittedHeight = 0;
    BYTE charSet = ANSI_CHARSET;
    bool bold = false;
    // What FitDeviceFont(1) puts back.
    int depth = 0;
    int16_t savedWidth = 0, savedHeight = 0;
    uint32_t savedFont = 0;
    // Owned here: deleted by the outermost FitDeviceFont(1), or during fitting when a narrower
    // font replaces it.
    HFONT deviceFont = 0;
};
DeviceState device;

using BitmapEntry = int32_t (*)(int32_t, int32_t, uint32_t, const int32_t*);
using RadioEntry = int32_t (*)(const int32_t*, uint32_t, int32_t, int32_t, int32_t);
using CheckEntry = int32_t (*)(const int32_t*, uint32_t, int32_t);
using HdcEntry = int32_t (*)(uint32_t*);

// The "looked" flags are separate from the pointers so that an entry found to be absent is not
// searched for again at each button or bitmap.
struct DrawingLibrary {
    bool tried = false;
    HMODULE module = 0;
    BitmapEntry bitmap = nullptr;
    RadioEntry radio = nullptr;
    CheckEntry check = nullptr;
    HdcEntry hdc = nullptr;
    bool bitmapLooked = false, radioLooked = false, checkLooked = false, hdcLooked = false;
};
DrawingLibrary drawing;

CurrentPointerTable& Cp() { return CurrentPointers(); }

// Multiplies before dividing, in 64 bits, so that nothing is lost early or overflows: 5 pixels at
// 600 dpi give 3000 / 96 = 31.
int DeviceX(int a) { return static_cast<int>(static_cast<int64_t>(device.dpiX) * a / 96); }
int DeviceY(int a) { return static_cast<int>(static_cast<int64_t>(device.dpiY) * a / 96); }

// Goes to design pixels first and to device pixels second, cutting off at both steps. With a 7
// pixel cell (w8 = 56), 3 columns are 168 / 8 = 21 pixels, and at 300 dpi 6300 / 96 = 65.
int DeviceColumnsToPixels(int v) { return DeviceX(static_cast<int>(static_cast<int64_t>(v) * device.w8 / 8)); }
int DeviceRowsToPixels(int v) { return DeviceY(static_cast<int>(static_cast<int64_t>(v) * device.h16 / 16)); }
// The divisor 80 is the 8 in w8 times ten for the tenths: 25 tenths of an 8 pixel column are 1600
// / 80 = 20 pixels, 62 at 300 dpi.
int DeviceColumnTenthsToPixels(int v) { return DeviceX(static_cast<int>(static_cast<int64_t>(v) * device.w8 / 80)); }
int DeviceRowTenthsToPixels(int v) { return DeviceY(static_cast<int>(static_cast<int64_t>(v) * device.h16 / 160)); }

// Accepts ordinary and memory contexts only; metafile contexts and ids of other objects are turned
// down.
bool IsDeviceContext(HDC dc) {
    if (!dc) return false;
    const DWORD type = GetObjectType(dc);
    return type == OBJ_DC || type == OBJ_MEMDC;
}

// Looks an entry up on first use and caches the answer in its slot. The flag is set before the
// attempt, so a failure also stays cached until UnloadDrawingLibrary clears both.
template <typename T>
T Entry(T& slot, bool& looked, const char* name) {
    if (!looked) {
        looked = true;
        if (LoadDrawingLibrary() && drawing.module)
            slot = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(drawing.module, name)));
    }
    return slot;
}

// An open descriptor of the file found along ?DIR, -1 when there is none.
int OpenAlongDirectories(const char* name) {
    char path[kPathCapacity + 1] = {};
    // A name that does not fit with its NUL is refused before the copy.
    if (std::strlen(name) >= sizeof path) return -1;
    std::strcpy(path, name);
    if (FileExistsOnPath(path, kSearchDirListGivePath) != kFileFound) return -1;
    // The caller owns the descriptor and must close it; O_CLOEXEC keeps it out of programs started
    // meanwhile.
    return open(path, O_RDONLY | O_CLOEXEC);
}

// A value of "W-5" makes the sample ten times W and the reduction 5 percent. Without a value the
// digits stay; anything after the third character is ignored. The flag is set first, so a missing
// key is not looked up again in the same rendering.
void ReadFontSettings() {
    device.fontSettingsRead = true;
    const char* v = LookupConfigKey("?FNT");
    if (!v || !v[0]) return;
    std::memset(device.sample, v[0], sizeof device.sample);
    if (std::strlen(v) >= 3 && v[1] == '-' && std::isdigit(static_cast<unsigned char>(v[2]))) device.reduction = v[2] - '0';
}

int SampleWidth(HDC dc, HFONT font) {
    HGDIOBJ before = SelectObject(dc, font);
    SIZE s{};
    GetTextExtentPoint32A(dc, device.sample, static_cast<int>(sizeof device.sample), &s);
    // The font must not stay selected, because the fitting loop deletes it when it proves too
    // wide.
    SelectObject(dc, before);
    return s.cx;
}

// Passes the wanted size through the current font record: width and height are written there,
// CreateDefinedFont runs, and the new handle is read back from the same record. The caller must
// have saved these three fields beforehand.
HFONT MakeDeviceFont(const ByteView& b, int width, int height) {
    b.SetI16(kFontWidth, static_cast<int16_t>(width));
    b.SetI16(kFontHeight, static_cast<int16_t>(-height));  // a character height
    // A bold screen font (the stock ones are) prints bold, whatever the record says.
    const ByteView c = Cp().font.c;
    const uint8_t bold = c.size() > 1 ? c.Byte(1) : 0;
    if (device.bold && c.size() > 1) c.SetByte(1, 'b');
    // The value 2 holds only during the creation; the 1 set afterwards is the value the whole
    // rendering runs with.
    Cp().PrintingFlag = 2;
    CreateDefinedFont();
    Cp().PrintingFlag = 1;
    if (c.size() > 1) c.SetByte(1, bold);
    return static_cast<HFONT>(b.U32(kFontHandle));
}

}  // namespace

// Phase 0 fits and selects a device font for the current font record, any other phase undoes it.
// Each phase 0 needs its phase 1, with the drawing context set both times, or the depth no longer
// matches.
int FitDeviceFont(int phase) {
    const ByteView b = Cp().font.b;
    const HDC dc = windowLayer.DrawingContext;
    if (!device.active || b.size() < 10 || !dc) return 0;
    if (phase != 0) {
        if (device.depth == 0) return 0;
        // Only the outermost release goes on. For a caption inside a check box the depth runs 1,
        // 2, 1, 0, and the font is deleted at 0.
        if (--device.depth > 0) return 0;
        if (device.deviceFont) {
            // A font still selected into a context cannot be deleted, so the stock font takes its
            // place first.
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            DeleteObject(device.deviceFont);
            device.deviceFont = 0;
        }
        b.SetI16(kFontWidth, device.savedWidth);
        b.SetI16(kFontHeight, device.savedHeight);
        b.SetU32(kFontHandle, device.savedFont);
        return 0;
    }
    // Nested texts (a caption inside a check box) keep the font already fitted.
    if (device.depth++ > 0) return 0;
    // Must be read before MakeDeviceFont, which overwrites all three fields.
    device.savedWidth = b.I16(kFontWidth);
    device.savedHeight = b.I16(kFontHeight);
    device.savedFont = b.U32(kFontHandle);
    const auto screenFont = static_cast<HFONT>(device.savedFont);
    if (!device.fontSettingsRead) ReadFontSettings();
    // The same screen font as last time skips the measuring and the shrinking. The font itself was
    // deleted at the last release and is made again; device.bold still holds for it, being set in
    // the same measurement.
    if (screenFont && screenFont == device.fittedScreenFont) {
        device.deviceFont = MakeDeviceFont(b, device.fittedWidth, device.fittedHeight);
    } else {
        const HDC reference = device.reference;
        // The screen font is measured in the reference context, whose resolution it was made for,
        // not in the target.
        HGDIOBJ before = SelectObject(reference, screenFont ? screenFont : GetStockObject(SYSTEM_FONT));
        TEXTMETRICA tm{};
        GetTextMetricsA(reference, &tm);
        device.charSet = tm.tmCharSet;
        device.bold = tm.tmWeight >= FW_BOLD;
        SIZE target{};
        GetTextExtentPoint32A(reference, device.sample, static_cast<int>(sizeof device.sample), &target);
        SelectObject(reference, before);
        // A screen font 8 wide and 16 high with 3 of internal leading becomes, at 300 dpi, 25 wide
        // and 13 * 300 / 96 = 40 high. Leading is left out because the height is passed on as a
        // character height.
        int width = DeviceX(tm.tmAveCharWidth);
        const int height = DeviceY(tm.tmHeight - tm.tmInternalLeading);
        device.deviceFont = MakeDeviceFont(b, width, height);
        // A sample 80 pixels wide on the screen may take 250 at 300 dpi, or 237 with a reduction
        // of 5.
        const int goal = DeviceX(target.cx) * (100 - device.reduction) / 100;
        // Narrows the font one unit at a time until the sample fits. The lower limit ends the loop
        // at width 3 even when the text is still too wide; the height stays unchanged.
        while (device.deviceFont && SampleWidth(dc, device.deviceFont) > goal && width >= 4) {
            DeleteObject(device.deviceFont);
            --width;
            device.deviceFont = MakeDeviceFont(b, width, height);
        }
        // Stored after the loop, so the next text in this font starts from the width that was
        // found to fit.
        device.fittedScreenFont = screenFont;
        device.fittedWidth = width;
        device.fittedHeight = height;
    }
    // MakeDeviceFont left the height negative in the record; while the font is in use the record
    // shows it positive.
    b.SetI16(kFontHeight, static_cast<int16_t>(std::abs(b.I16(kFontHeight))));
    if (device.deviceFont) SelectObject(dc, device.deviceFont);
    return 0;
}

// Draws the current window on the context named in the block and returns 0 in every case. A call
// made while a rendering is running does nothing, since there is only one `device` to hold the
// state.
int RenderPanelToDevice(uint8_t* block) {
    if (!block || device.active) return 0;
    const HDC target = LoadU32(block), reference = LoadU32(block + 4), alternative = LoadU32(block + 8);
    // The alternative counts only when the target is 0. A nonzero target that is no device context
    // ends the call without falling back to it.
    const HDC dc = target ? target : alternative;
    if (!IsDeviceContext(dc) || !CurrentWindowRecord()) return 0;
    CurrentPointerTable& t = Cp();
    const ByteView wb = t.window.b;
    // Kept so that this window can be selected again after the redisplay, before its record is
    // restored.
    const int16_t number = wb.I16(wb::number);

    // Rule 1: what is changed, and put back afterwards.
    const ScalingTable scaling = ActiveScaling();
    const HDC drawingBefore = windowLayer.DrawingContext;
    const HWND targetBefore = windowLayer.TargetWindow;
    const int16_t printingBefore = t.PrintingFlag;
    const uint32_t handle = wb.U32(wb::handle);
    const int16_t cellW = wb.I16(wb::cellWidth), cellH = wb.I16(wb::cellHeight);
    const int16_t fineW = wb.I16(wb::fineWidth), fineH = wb.I16(wb::fineHeight);
    // A copy of the name, not a view, because the redisplay may move to another panel.
    std::array<uint8_t, kNameLength> panel{};
    t.window.c.CopyOut(wc::panel, panel.data(), kNameLength);
    const bool havePanel = t.properties.b.size() >= 2 * (kPanelColumn + 1);
    const int16_t panelRow = havePanel ? PanelWord(kPanelRow) : 0;
    const int16_t panelColumn = havePanel ? PanelWord(kPanelColumn) : 0;

    device = DeviceState{};
    device.active = true;
    device.windowHandle = handle;
    // The resolution comes from the context drawn on; the reference context serves only for
    // measuring fonts.
    device.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    device.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    HDC screen = 0;
    if (IsDeviceContext(reference)) {
        device.reference = reference;
    } else {
        // Without a usable reference the screen's context is borrowed. Only this one is released
        // at the end; a reference from the block stays the caller's.
        screen = GetDC(0);
        device.reference = screen;
    }
    // The cell size is the panel's design size, else the window's present cell, else 8 x 16. The
    // four conversions depend on it, so it must be settled before they are installed.
    int designW = t.properties.b.size() > kDesignWidth + 1 ? t.properties.b.I16(kDesignWidth) : 0;
    int designH = t.properties.b.size() > kDesignHeight + 1 ? t.properties.b.I16(kDesignHeight) : 0;
    if (designW <= 0) designW = cellW > 0 ? cellW : 8;
    if (designH <= 0) designH = cellH > 0 ? cellH : 16;
    device.w8 = designW * 8;
    device.h16 = designH * 16;

    ActiveScaling() = ScalingTable{&DeviceColumnsToPixels, &DeviceRowsToPixels, &DeviceColumnTenthsToPixels, &DeviceRowTenthsToPixels};
    windowLayer.DrawingContext = dc;
    // The real handle is already in device.windowHandle and in the local copy, from which it comes
    // back at the end.
    wb.SetU32(wb::handle, kPlaceholderWindow);
    windowLayer.TargetWindow = kPlaceholderWindow;
    t.PrintingFlag = 1;
    wb.SetI16(wb::cellWidth, static_cast<int16_t>(designW));
    wb.SetI16(wb::cellHeight, static_cast<int16_t>(designH));
    // The cell fields hold design pixels but the fine ones device pixels, for 8 columns and 16
    // rows: an 8 x 16 cell at 300 dpi gives 200 and 800. The clamp keeps the value within 16 bits
    // and above 0.
    wb.SetI16(wb::fineWidth, static_cast<int16_t>(std::clamp(DeviceX(device.w8), 1, 32767)));
    wb.SetI16(wb::fineHeight, static_cast<int16_t>(std::clamp(DeviceY(device.h16), 1, 32767)));
    if (havePanel) {
        const bool offsets = !target && LoadI16(block + 14) != 0;
        // Panel offsets are zeroed for the rendering unless the alternative context is in use and
        // the offset flag is set.
        SetPanelWord(kPanelRow, offsets ? LoadI16(block + 16) : 0);
        SetPanelWord(kPanelColumn, offsets ? LoadI16(block + 18) : 0);
    }
    // The window paints fully, as a newly shown one does, check marks included.
    const uint8_t paint = t.window.c.Byte(wc::paint);
    t.window.c.SetByte(wc::paint, 2);
    const int16_t rowsShown = t.RowsShownFlag;
    t.RowsShownFlag = 1;
    // All drawing happens inside this call, so everything swapped above must be in place before it
    // and nothing may be put back earlier.
    RedisplayWindow(number);

    // Back to the screen.
    SelectWindowByNumber(number);
    // The record views are fetched again after the selection, so that the saved values go into the
    // window they came from.
    CurrentPointerTable& after = Cp();
    const ByteView b2 = after.window.b;
    after.window.c.SetByte(wc::paint, paint);
    // The panel must be current before its two words are written back, or they would land in
    // another panel. A name starting with a blank or a lower code means there was none.
    if (panel[0] > ' ') SelectPanelByName(panel.data());
    if (havePanel && after.properties.b.size() >= 2 * (kPanelColumn + 1)) {
        SetPanelWord(kPanelRow, panelRow);
        SetPanelWord(kPanelColumn, panelColumn);
    }
    ReleaseDevicePen(0);
    // Leaves the caller's context with a stock font, holding none of the fonts made here.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    after.PrintingFlag = printingBefore;
    after.RowsShownFlag = rowsShown;
    windowLayer.DrawingContext = drawingBefore;
    windowLayer.TargetWindow = targetBefore;
    ActiveScaling() = scaling;
    b2.SetU32(wb::handle, handle);
    b2.SetI16(wb::cellWidth, cellW);
    b2.SetI16(wb::cellHeight, cellH);
    b2.SetI16(wb::fineWidth, fineW);
    b2.SetI16(wb::fineHeight, fineH);
    if (screen) ReleaseDC(0, screen);
    // Ends the rendering: `active` is false again, and the next call may start.
    device = DeviceState{};
    return 0;
}

// Draws the mark as a square as high as the font's ascent and the caption to its right. The font
// is therefore fitted before anything is measured, and released after the caption.
int DrawCheckOrRadioOnDevice(int16_t checked, ByteView caption, HDC dc) {
    const FieldView f = CurrentField();
    if (!device.active || !dc || !f.Exists()) return 0;
    const ByteView wb = Cp().window.b;
    const int designH = std::max<int>(1, wb.I16(wb::cellHeight));
    // A field without a height gets 16 design pixels in tenths of a row: 10 for a cell 16 high, 20
    // for one 8 high.
    const int16_t height = f.Number(fb::heightTenths) ? f.Number(fb::heightTenths) : static_cast<int16_t>(160 / designH);
    const int row = PanelOriginRow() + f.Number(fb::row), column = PanelOriginColumn() + f.Number(fb::column);
    FitDeviceFont(0);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int ascent = std::max<int>(1, tm.tmAscent);
    // The window's origin is taken off here for the mark, while DrawFieldText below is given row
    // and column with the origin still in them.
    RECT box;
    box.left = ColumnsToPixels(column - wb.I16(wb::originColumn));
    box.top = RowsToPixels(row - wb.I16(wb::originRow));
    box.right = box.left + ascent;
    box.bottom = box.top + ascent;
    const bool radio = f.Letter(fc::controlKind) == 'r';
    const uint8_t colour = static_cast<uint8_t>(GetFieldColourId());
    // A radio button on a hollow background is drawn here with circles; the other buttons go to
    // the drawing library.
    const bool selfDrawn = radio && GetColourBrush(colour, 'b') == GetHollowBrush();
    // Rule 2 for the gap: a cell narrower than a pixel counts as one.
    const int fine = std::max<int>(1, wb.I16(wb::fineWidth));
    // One and a half ascents, turned into whole columns. The fine width spans 8 columns, hence the
    // factor 8: an ascent of 40 with a fine width of 200 gives 60 * 8 / 200 = 2 columns.
    const int gap = std::max(1, ascent * 3 / 2 * 8 / fine);
    // Room for the text to grow in ConvertMnemonics: a caption of 10 bytes gets 22. Blanks at both
    // ends and trailing NULs are left out of the conversion.
    std::vector<uint8_t> text(2 * caption.size() + 2, 0);
    int length = static_cast<int>(caption.size());
    while (length > 0 && (caption.Byte(static_cast<size_t>(length) - 1) == ' ' || caption.Byte(static_cast<size_t>(length) - 1) == 0))
        --length;
    int start = 0;
    while (start < length && caption.Byte(static_cast<size_t>(start)) == ' ') ++start;
    const int converted = ConvertMnemonics(length - start, caption.data() + start, text.data(), 0);
    // The gap is in columns and the width in tenths: 150 tenths with a gap of 2 leave 130.
    const auto width = static_cast<int16_t>(f.Number(fb::widthTenths) - gap * 10);
    if (selfDrawn) {
        // Takes a tenth of the ascent off each side, so an ascent of 40 gives a circle 32 wide.
        InflateRect(&box, -(ascent / 10), -(ascent / 10));
        std::vector<uint8_t> blanks(static_cast<size_t>(std::max<int>(1, f.Number(fb::widthChars))), ' ');
        // A run of blanks goes over the caption's place first, one at least, so that the text box
        // is not empty when the field has no width in characters.
        DrawFieldText(FieldTextBox{static_cast<int16_t>(row), static_cast<int16_t>(column + gap), width, height,
                                   blanks.data(), 1, static_cast<int16_t>(blanks.size()), 0});
        HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
        HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (checked) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            // With an ascent of 40 the dot stays 8 inside the circle of 32 and is 16 wide.
            const int in = ascent / 5;
            Ellipse(dc, box.left + in, box.top + in, box.right - in, box.bottom - in);
        }
        // `brush` is what the context held before the white one, so this undoes the black brush as
        // well. Stock objects need no deleting.
        SelectObject(dc, brush);
        SelectObject(dc, pen);
    } else {
        const int32_t r[4] = {box.left, box.top, box.right, box.bottom};
        DrawButtonOnDevice(dc, checked, r);
    }
    if (converted > 0)
        DrawFieldText(FieldTextBox{static_cast<int16_t>(row), static_cast<int16_t>(column + gap), width, height,
                                   text.data(), colour, static_cast<int16_t>(converted), 0});
    FitDeviceFont(1);
    return 0;
}

namespace {

// The selection a snapshot of another window moves away from.
struct KeptSelection {
    // Takes the name and the id by value, since views into the records would follow the selection.
    // 0 stands for no window or no field.
    KeptSelection() {
        number = CurrentWindowNumber();
        if (uint8_t* object = CurrentPanelObject()) PanelObjectView(object).Name().CopyOut(0, panel.data(), kNameLength);
        field = CurrentField().Exists() ? CurrentField().Id() : 0;
    }
    // Runs on every way out of DrawWindowSnapshot. The order is window, panel, field, and a window
    // that can no longer be selected ends the restoring there.
    ~KeptSelection() {
        if (number == 0 || SelectWindowByNumber(number) != 0) return;
        if (panel[0] > ' ') {
            if (uint8_t* object = FindPanelObject(panel.data())) SelectPanel(object);
        }
        if (field) SelectFieldById(field);
    }
    int16_t number = 0;
    std::array<uint8_t, kNameLength> panel{};
    int field = 0;
};

// A window not shown yet is shown on the screen, in screen units.
void ShowOnScreen() {
    CurrentPointerTable& t = Cp();
    const ScalingTable scaling = ActiveScaling();
    const HDC drawing = windowLayer.DrawingContext;
    const HWND target = windowLayer.TargetWindow;
    const int16_t printing = t.PrintingFlag;
    ActiveScaling() = ScreenScaling();
    // Without a drawing context FitDeviceFont and GetDevicePenWidth fall back to doing nothing and
    // to 1, although the rendering is still active.
    windowLayer.DrawingContext = 0;
    t.PrintingFlag = 0;
    ShowCurrentWindow();
    // The rendering's values come back here, so the panel goes on in device units after the window
    // has been shown.
    Cp().PrintingFlag = printing;
    windowLayer.DrawingContext = drawing;
    windowLayer.TargetWindow = target;
    ActiveScaling() = scaling;
}

// The copy of the source's w x h pixels, stretched into the box of dc.
void StretchCopy(HDC source, int w, int h, HDC dc, const RECT& box) {
    // At most 2^26 pixels, which at four bytes each is 256 MiB in `bits`; 8192 x 8192 is just
    // allowed. The product is formed in 64 bits so that it cannot overflow before the test.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (int64_t{1} << 26)) return;
    const HDC memory = CreateCompatibleDC(source);
    const HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
    if (memory && bitmap) {
        HGDIOBJ before = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
        // GetDIBits requires that the bitmap is not selected into a context, so it is taken out
        // before the pixels are read.
        SelectObject(memory, before);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // At 32 bits a pixel the rows need no padding, so w * h words are exactly enough. The same
        // header serves for reading and drawing, which keeps the row order consistent.
        std::vector<uint32_t> bits(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), bits.data(), &info, DIB_RGB_COLORS) > 0)
            StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, w, h, bits.data(),
                          &info, DIB_RGB_COLORS, SRCCOPY);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
}

}  // namespace

// Copies the pixels of the screen or of a named window into the box on the drawing context. Works
// only during a rendering; a window that cannot be found or has no valid handle draws nothing.
int DrawWindowSnapshot(const std::string& name, RECT box) {
    const HDC dc = windowLayer.DrawingContext;
    if (!device.active || !dc) return 0;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Read while the field being drawn is still the current one; the window lookup below may
    // change the selection.
    const bool sizeToCopy = CurrentField().Exists() && CurrentField().Letter(fc::specialFormat) == 'i';
    HDC source = 0;
    HWND window = 0;
    int w = 0, h = 0;
    KeptSelection keep;
    // Only the beginning is compared, in upper case, so "desktop.bmp" also means the screen.
    // Window names further down keep their case.
    if (upper.rfind("DESKTOP", 0) == 0) {
        // The screen here holds only this process's own windows.
        source = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        w = GetDeviceCaps(source, HORZRES);
        h = GetDeviceCaps(source, VERTRES);
    } else {
        std::array<uint8_t, kNameLength> wanted;
        // The name is padded with blanks and ends at the first dot: "MAIN.WIN" looks for MAIN.
        wanted.fill(' ');
        for (size_t i = 0; i < name.size() && i < kNameLength && name[i] != '.'; ++i)
            wanted[i] = static_cast<uint8_t>(name[i]);
        // A blank name would pick the newest window; it names none.
        if (wanted[0] == ' ' || FindWindowRecord(wanted.data()) == 0) return 0;
        if (Cp().window.c.Byte(wc::paint2) != 2) ShowOnScreen();
        uint32_t handle = Cp().window.b.U32(wb::handle);
        if (handle == kPlaceholderWindow) handle = device.windowHandle;  // the window being rendered
        window = handle;
        RECT r{};
        // The rectangle covers the frame too, matching GetWindowDC, which also gives access to the
        // whole window.
        if (!window || !IsWindow(window) || !GetWindowRect(window, &r)) return 0;
        source = GetWindowDC(window);
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    if (!source) return 0;
    if (sizeToCopy) {
        // The copy keeps its screen size in device units: 320 pixels become 1000 at 300 dpi.
        // Otherwise it is stretched to the box that was passed in.
        box.right = box.left + DeviceX(w);
        box.bottom = box.top + DeviceY(h);
    }
    StretchCopy(source, w, h, dc, box);
    // A window's context is released, the one created for the screen is deleted; `window` is 0
    // only in the screen case.
    if (window) ReleaseDC(window, source);
    else DeleteDC(source);
    return 0;
}

// One pen pixel for each full 96 dpi: 300 dpi gives 3, 600 gives 6, and 72 would give 0 and is
// raised to 1.
int GetDevicePenWidth() {
    if (!device.active || !windowLayer.DrawingContext) return 1;
    return std::max(1, GetDeviceCaps(windowLayer.DrawingContext, LOGPIXELSX) / 96);
}

HDC GetReferenceContext() { return device.active ? device.reference : 0; }
// Set when FitDeviceFont measures a screen font; ANSI_CHARSET before the first measurement and
// outside a rendering.
BYTE GetDeviceCharSet() { return device.charSet; }

// The object selected before is not handed back, so a caller that needs it must get it some other
// way.
int SelectIntoDrawingContext(HGDIOBJ object) {
    if (windowLayer.DrawingContext) SelectObject(windowLayer.DrawingContext, object);
    return 0;
}

// Tries once and remembers the result, a failure included, until UnloadDrawingLibrary. The first
// letter of the prefix decides between the two library names.
int LoadDrawingLibrary() {
    if (!drawing.tried) {
        drawing.tried = true;
        const char* prefix = GetPrefix();
        drawing.module = LoadLibraryA(prefix && prefix[0] == 'X' ? "xee.dll" : "xeb.dll");
    }
    return drawing.module ? 1 : 0;
}

int UnloadDrawingLibrary() {
    if (drawing.module) FreeLibrary(drawing.module);
    // Clears the cached entries together with the module, as they would point into unloaded code,
    // and lets the next use load the library again.
    drawing = DrawingLibrary{};
    return 0;
}

int DrawBitmapOnDevice(const char* fileName, HDC dc, const int32_t rectangle[4]) {
    const BitmapEntry entry = Entry(drawing.bitmap, drawing.bitmapLooked, "_xeb_DoBitmap");
    if (!entry || !fileName) return 0;
    const int file = OpenAlongDirectories(fileName);
    if (file < 0) return 0;
    entry('y', file, dc, rectangle);
    // The library only borrows the descriptor for the call; it is closed here whatever the entry
    // answered.
    close(file);
    return 0;
}

// Takes the kind of button from the current field, so the field being drawn must still be
// selected. A radio button needs a bitmap file for its state, and without it nothing is drawn; a
// check box needs no file.
int DrawButtonOnDevice(HDC dc, int checked, const int32_t rectangle[4]) {
    if (CurrentField().Letter(fc::controlKind) == 'r') {
        const RadioEntry entry = Entry(drawing.radio, drawing.radioLooked, "_xeb_DoRadioButton");
        if (!entry) return 0;
        const int file = OpenAlongDirectories(checked ? "ron.bmp" : "roff.bmp");
        if (file < 0) return 0;
        entry(rectangle, dc, file, checked, 0);
        close(file);
        return 0;
    }
    const CheckEntry entry = Entry(drawing.check, drawing.checkLooked, "_xeb_DoCheckBox");
    if (entry) entry(rectangle, dc, checked);
    return 0;
}

int GetPrinterContext(HDC* dc) {
    const HdcEntry entry = Entry(drawing.hdc, drawing.hdcLooked, "_xeb_GetHdc");
    if (!entry || !dc) return 0;
    uint32_t id = 0;
    const int32_t answer = entry(&id);
    // The caller's variable changes only on success; on failure it keeps its value and the result
    // is 0.
    if (answer) *dc = id;
    return answer ? 1 : 0;
}

}  // namespace kiv
