// Drawing text, lines, boxes and field frames in KIV's windows: everything of
// a panel that is not a native control, on the drawing target's context.
// Positions are cells relative to the window's scroll origin; sizes tenths.
//
// Rules:
//  1. A highlight run is cut to the text it marks: it never reads past it.
//  2. A one-character text is drawn from a local copy with a blank after it.
//  3. A design cell of 0 counts as 8 x 16, so no stored size divides by 0.
#include <strings.h>

#include <algorithm>
#include <vector>
#include <cstring>

#include "display/device_rendering.h"
#include "display/drawing_support.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/converse.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/display_ops.h"
#include "runtime/field_navigation.h"
#include "runtime/field_record.h"
#include "runtime/repeat_group.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// -1 means the key has not been looked up yet. GetThreeDLevel then stores 0 or 1, and a later
// change of the key goes unseen.
int threeDRequest = -1;  // ?U3D, read once
// This has to match the screen exactly, because the same XOR both draws and removes the frame. A
// wrong value would make an erase draw one.
uint8_t focusFrameState = 0;  // 0 none, 1 drawn, 2 taken away while the application is inactive

// The part is looked up afresh on each call, so the helpers built on it follow a change of the
// current window.
ByteView WindowB() { return CurrentPointers().window.b; }
ByteView WindowC() { return CurrentPointers().window.c; }
// Rule 3.
int DesignWidth() { return WindowB().I16(wb::cellWidth) > 0 ? WindowB().I16(wb::cellWidth) : 8; }
int DesignHeight() { return WindowB().I16(wb::cellHeight) > 0 ? WindowB().I16(wb::cellHeight) : 16; }
int ScrollColumn() { return WindowB().I16(wb::originColumn); }
int ScrollRow() { return WindowB().I16(wb::originRow); }
// The scroll origin is taken off in cells before the conversion, so callers pass positions as if
// nothing were scrolled. FineRect takes the origin off in pixels instead.
int CellX(int column) { return ColumnsToPixels(column - ScrollColumn()); }
int CellY(int row) { return RowsToPixels(row - ScrollRow()); }
// Colour id 4 stands for the window's own background id; other ids pass through unchanged.
uint8_t WindowColour(uint8_t colour) { return colour == 4 ? WindowC().Byte(wc::background) : colour; }

HFONT CurrentFontHandle() { return static_cast<HFONT>(CurrentPointers().font.b.U32(6)); }

// A null text or a length of 0 measures as 0 by 0, so callers can measure an empty prefix without
// a test of their own.
SIZE Extent(HDC dc, const uint8_t* text, int length) {
    SIZE s{};
    if (text && length > 0) GetTextExtentPoint32A(dc, reinterpret_cast<const char*>(text), length, &s);
    return s;
}

bool IsEmbossed(uint8_t letter) { return (letter >= 'a' && letter <= 'e') || (letter >= 'A' && letter <= 'E'); }

// LineTo leaves out its end pixel: a line from x 10 to x 18 paints 10 to 17. The callers'
// coordinates count on that. The former pen goes back into the context afterwards.
void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
    HGDIOBJ before = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, before);
}

// Draws two joined strokes with the corner at the middle point. Like LineTo, Polyline does not
// paint the last point, so callers often end one pixel beyond the last pixel they want.
void Edge(HDC dc, HPEN pen, const POINT (&p)[3]) {
    HGDIOBJ before = SelectObject(dc, pen);
    Polyline(dc, p, 3);
    SelectObject(dc, before);
}

// A repeat group's 3-D frame takes in its one scroll bar; with both bars, or
// a bar that is gone, it stays round the rows. Only the current group's own
// frame (same cell) is widened.
void WidenForScrollBar(RECT& r, int row, int column) {
    // A block too short to hold the group's fields means there is no usable group, and the
    // rectangle stays as it is.
    const ByteView g = CurrentPointers().repeatGroup.b;
    if (g.size() < kRepeatGroupPartBSize) return;
    // The group's position is relative to the panel, so the panel origin is added before it is
    // compared with the frame's cell.
    if (PanelOriginRow() + g.I16(rb::row) != row || PanelOriginColumn() + g.I16(rb::column) != column) return;
    const int vertical = g.I16(rb::verticalBarField), horizontal = g.I16(rb::horizontalBarField);
    // True when neither bar or both bars exist; the frame is moved for exactly one bar.
    if ((vertical != 0) == (horizontal != 0)) return;
    const FieldView bar = FieldById(vertical ? vertical : horizontal);
    if (!bar.Exists()) return;
    // Only the side the bar lies on moves: the right edge for a vertical bar, the bottom for a
    // horizontal one, each to 2 pixels past the bar's far side.
    if (vertical)
        r.right = CellX(PanelOriginColumn() + bar.Number(fb::column)) + ColumnTenthsToPixels(bar.Number(fb::widthTenths)) + 2;
    else
        r.bottom = CellY(PanelOriginRow() + bar.Number(fb::row)) + RowTenthsToPixels(bar.Number(fb::heightTenths)) + 2;
}

// The frame round the current field's control ('S', 'T'), from the control's
// own rectangle by its class; false when the field has no control.
bool ControlFrame(RECT& r, uint8_t letter, int16_t height) {
    // All refusals come before r is written, so on false the caller keeps the rectangle it worked
    // out from cells.
    const HWND control = CurrentField().ControlHandle();
    if (!control || !IsWindow(control) || !windowLayer.TargetWindow || CurrentPointers().PrintingFlag) return false;
    GetWindowRect(control, &r);
    // GetWindowRect answers in screen coordinates. The frame is drawn in the panel window, so both
    // corners are mapped into it as two points.
    MapWindowPoints(0, windowLayer.TargetWindow, reinterpret_cast<POINT*>(&r), 2);
    // A class name longer than 15 characters is cut but still ended by a zero, so it simply
    // matches none of the three names below.
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    const bool thin = letter == 'T', known = GetStandardControlHeight() != 0;
    // The offsets move the upper-left corner and grow is added to the size. An EDIT 100 wide gets
    // its left edge 2 pixels out and its right edge 2 pixels out (-2 + 104). Other classes get a
    // frame 2 pixels smaller than the control.
    int dx0 = 0, dy0 = 0, grow = -2;
    if (strcasecmp(name, "EDIT") == 0) {
        dx0 = -2, dy0 = thin ? -2 : -3, grow = 4;
    } else if (strcasecmp(name, "COMBOBOX") == 0) {
        dx0 = thin && known ? -2 : -1, dy0 = thin ? -2 : -1, grow = 3;
    } else if (strcasecmp(name, "LISTBOX") == 0) {
        dx0 = thin && known ? -2 : -3, dy0 = thin ? -2 : -3, grow = 4;
    }
    // The size is taken before the corner moves; right and bottom are then built from the moved
    // corner, so the offsets do not change the size.
    const int width = r.right - r.left, tall = r.bottom - r.top;
    r.left += dx0;
    r.top += dy0;
    r.right = r.left + width + grow;
    // With field height 0 and a known standard height, a 'T' frame follows that standard height
    // and not the control's real one.
    r.bottom = thin && known && height == 0 ? r.top + GetStandardControlHeight() + 2 : r.top + tall + grow;
    return true;
}

// A standard pair's pen (9 button highlight/shadow, 5 white/dark grey, 4 black, 8 face).
HPEN PairPen(uint8_t pair, uint8_t plane) { return GetColourPen(pair, plane); }

}  // namespace

// Answers 2 for the 3-D look and 0 for the flat one. Either the configuration key beginning with
// '1' or bit 0 of the window's options turns it on. The option bit is read on each call, so the
// answer can differ between windows.
int GetThreeDLevel() {
    if (threeDRequest < 0) {
        const char* v = LookupConfigKey("?U3D");
        threeDRequest = v && v[0] == '1' ? 1 : 0;
    }
    return (threeDRequest || (WindowC().Byte(wc::options) & 1)) ? 2 : 0;
}

// Builds the pixel rectangle from cells and tenths, insets it for the border, narrows it to the
// highlight run if one is set, then paints background and text. It works on a copy of the request,
// so the caller's box is not changed.
int DrawFieldText(const FieldTextBox& in) {
    FieldTextBox box = in;
    HDC dc = windowLayer.DrawingContext;
    // These refusals come before FitDeviceFont(0), which has to stay paired with the
    // FitDeviceFont(1) at the end.
    if (box.width == 0 || !dc || !box.text || box.length <= 0) return 0;
    const bool device = CurrentPointers().PrintingFlag != 0;
    if (device) FitDeviceFont(0);
    // The top bit of the border byte asks for word wrap. It is stripped before the letter is
    // compared: 0xEC is 'l' (0x6C) with wrapping.
    const bool wrapped = (box.border & 0x80) != 0;
    box.border &= 0x7F;
    uint8_t pair[2];
    if (box.length == 1) {  // rule 2
        pair[0] = box.text[0];
        pair[1] = ' ';
        box.text = pair;
        box.length = 2;
    }
    const int level = GetThreeDLevel();
    const bool lined = box.border == 'l' || box.border == 'a';
    const int control = GetStandardControlHeight();
    int fixedHeight = 0;
    // Height 0 means a default in tenths of a row: with a design cell 16 high, 240 / 16 = 15 is
    // one and a half rows for a lined field, and 160 / 16 = 10 is one row. A known standard
    // control height then overrides this in pixels for 'l' and 't'.
    if (box.height == 0) {
        box.height = static_cast<int16_t>((lined ? 240 : 160) / DesignHeight());
        if (control && box.border == 'l') fixedHeight = control - (level == 0 ? 1 : 0);
        if (control && box.border == 't') fixedHeight = control - 2;
    }
    HGDIOBJ fontBefore = SelectObject(dc, CurrentFontHandle());
    RECT r;
    r.top = CellY(box.row);
    r.bottom = fixedHeight ? r.top + fixedHeight : r.top + RowTenthsToPixels(box.height);
    r.left = CellX(box.column);
    r.right = r.left + ColumnTenthsToPixels(box.width);
    int offset = 0, vertical = 0;
    // The inset keeps the background off the frame lines. 'a' is inset at top and bottom only, 'l'
    // on all four sides with one more pixel before the text.
    if (lined) {
        const int dx = box.border == 'l' ? (level == 2 ? 2 : 1) : 0;
        const int dy = level == 2 ? 2 : 1;
        r.left += dx;
        r.right -= dx;
        r.top += dy;
        r.bottom -= dy;
        if (box.border == 'l') offset = 1;
        vertical = level == 2 ? 3 : 4;
    } else if (box.border == '3') {
        // FillRect leaves out the right column and bottom row of a rectangle, so this covers one
        // more pixel each way.
        r.right += 1;
        r.bottom += 1;
    }
    uint8_t colour = box.colour;
    const uint8_t* text = box.text;
    int length = box.length;
    // While a run is set, just the marked part of the text is drawn, in the run's own colour; the
    // rest of the field is left as it is on the screen.
    if (const auto* run = static_cast<const uint8_t*>(CurrentPointers().ListPositionOverride)) {
        // HighlightRun: i16 start, i16 length, colour id. Rule 1.
        const int start = std::clamp<int>(static_cast<int16_t>(run[0] | run[1] << 8), 0, length);
        // The count is limited by what is left after start: for a text of 10, start 7 and count 9
        // give 3 characters. Negative values become 0, and then nothing is drawn.
        const int count = std::clamp<int>(static_cast<int16_t>(run[2] | run[3] << 8), 0, length - start);
        const int before = Extent(dc, text, start).cx;
        offset += before;
        r.left += before + (box.border == 'l' ? 1 : 0);
        text += start;
        length = count;
        // The highlight ends with its last character, or at the box's edge if the text is wider
        // than the box.
        r.right = std::min<LONG>(r.right, r.left + Extent(dc, text, length).cx);
        // The vertical padding moves from the text into the rectangle. With top 20 and padding 3
        // the text stays at 23, but the highlight now starts at 23 too and no longer fills the
        // padding.
        r.top += vertical;
        r.bottom -= vertical;
        colour = run[4];
        offset -= before;
        vertical = 0;
    }
    // Resolved after the run has had its chance to replace the colour, so id 4 works in a run as
    // well.
    colour = WindowColour(colour);
    SetTextColor(dc, GetColourValue(colour, 'f'));
    SetBkMode(dc, TRANSPARENT);
    // An inset can use up a very small box. Such a box is skipped, but the font and the device fit
    // below are still restored.
    if (r.top < r.bottom && r.left < r.right && length > 0) {
        const char* chars = reinterpret_cast<const char*>(text);
        // Two ways to paint: fill with a brush and draw under a clip region, or let one
        // ExtTextOutA call do both. Wrapped text needs the first, since ExtTextOutA does not break
        // lines.
        if (CurrentPointers().RgbOption >= 2 || CurrentPointers().PrintingFlag || colour == 10 || wrapped) {
            FillRect(dc, &r, GetColourBrush(colour, 'b'));
            HRGN clip = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            SelectClipRgn(dc, clip);
            if (wrapped) {
                // DT_NOPREFIX keeps '&' an ordinary character; without it DrawTextA would drop it
                // and underline the next one.
                UINT format = DT_WORDBREAK | DT_NOPREFIX;
                if (CurrentPointers().DrawKind == 'r') format |= DT_RIGHT;
                if (CurrentPointers().DrawKind == 'c') format |= DT_CENTER;
                RECT t = r;
                DrawTextA(dc, chars, length, &t, format);
            } else {
                int x = offset;
                // AlignTextRun also moves chars and length past the outer blanks, so it has to run
                // before the output call reads them.
                if (CurrentPointers().DrawKind) x += AlignTextRun(dc, chars, length, r.right - r.left);
                TextOutA(dc, r.left + x, r.top + vertical, chars, length);
            }
            // The clip has to come off before anything else is drawn on this context.
            // SelectClipRgn worked on a copy, so the region itself still has to be deleted.
            SelectClipRgn(dc, 0);
            DeleteObject(clip);
        } else {
            UINT options = ETO_CLIPPED;
            // A hollow background brush means no background: without ETO_OPAQUE the rectangle only
            // clips, and what lies behind the text shows through.
            if (GetColourBrush(colour, 'b') != GetHollowBrush()) {
                options |= ETO_OPAQUE;
                SetBkColor(dc, GetColourValue(colour, 'b'));
            }
            int x = offset;
            if (CurrentPointers().DrawKind) x += AlignTextRun(dc, chars, length, r.right - r.left);
            ExtTextOutA(dc, r.left + x, r.top + vertical, options, &r, chars, static_cast<UINT>(length), nullptr);
        }
    }
    SelectObject(dc, fontBefore);
    if (device) FitDeviceFont(1);
    return 0;
}

// Trims the run in place and answers how far to shift it. Six characters "  ab  " become "ab"; if
// that is 16 pixels wide in a space of 100, 'r' gives 84 and 'c' gives 42. A run wider than the
// space gives a negative shift, so right-aligned text keeps its end in view. Zero bytes are cut at
// the end only.
int AlignTextRun(HDC dc, const char*& text, int& length, int available) {
    int start = 0, end = length;
    while (start < end && text[start] == ' ') ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == 0)) --end;
    text += start;
    length = end - start;
    const int run = Extent(dc, reinterpret_cast<const uint8_t*>(text), length).cx;
    const int kind = CurrentPointers().DrawKind;
    return kind == 'r' ? available - run : kind == 'c' ? (available - run) / 2 : 0;
}

// For colour 4 the window's own colours are set in the context before the fill, and they stay set
// afterwards. The brush is still asked for by id 4.
int FillRectangleWithColour(const RECT& r, uint8_t colour) {
    HDC dc = windowLayer.DrawingContext;
    if (!dc) return 0;
    if (colour == 4) {
        const uint8_t own = WindowC().Byte(wc::background);
        SetTextColor(dc, GetColourValue(own, 'f'));
        SetBkColor(dc, GetColourValue(own, 'b'));
    }
    FillRect(dc, &r, GetColourBrush(colour, 'b'));
    return 0;
}

// The offset lets the rectangle start inside a row: row 2 with offset 5 begins half a row below
// the top of row 2. Nothing is filled while printing.
int FillCellRectangle(int16_t row, int16_t offsetTenths, int16_t column, int16_t width, int16_t height,
                      uint8_t colour) {
    if (CurrentPointers().PrintingFlag) return 0;
    RECT r;
    r.top = CellY(row) + RowTenthsToPixels(offsetTenths);
    r.left = CellX(column);
    r.right = r.left + ColumnTenthsToPixels(width);
    r.bottom = r.top + RowTenthsToPixels(height);
    return FillRectangleWithColour(r, colour);
}

namespace {
// Scales design units to pixels by the window's measured size of 8 columns and 16 rows. With a
// design width of 8 and fineWidth 80, left 32 becomes 32 * 80 / 64 = 40 before scrolling is taken
// off.
RECT FineRect(int top, int left, int width, int height) {
    // The lower limit of 1 covers a window whose fine sizes are still 0, and 64-bit arithmetic
    // keeps the products from overflowing.
    const int64_t fw = std::max<int>(WindowB().I16(wb::fineWidth), 1), fh = std::max<int>(WindowB().I16(wb::fineHeight), 1);
    const int64_t dw = DesignWidth() * 8, dh = DesignHeight() * 16;
    RECT r;
    r.left = static_cast<LONG>(left * fw / dw) - ColumnsToPixels(ScrollColumn());
    r.top = static_cast<LONG>(top * fh / dh) - RowsToPixels(ScrollRow());
    // The far edge is scaled from the sum, so rounding does not add up. At 80 / 64, left 11 and
    // width 5 end at 20; scaling the two apart would give 13 + 6 = 19. The extra pixel covers the
    // fraction the division drops.
    r.right = static_cast<LONG>((left + width) * fw / dw) - ColumnsToPixels(ScrollColumn()) + 1;
    r.bottom = static_cast<LONG>((top + height) * fh / dh) - RowsToPixels(ScrollRow()) + 1;
    return r;
}
}  // namespace

int FillFineRectangle(int16_t top, int16_t left, int16_t width, int16_t height, uint8_t colour) {
    if (CurrentPointers().PrintingFlag) return 0;
    return FillRectangleWithColour(FineRect(top, left, width, height), colour);
}

// Takes the same units as FillFineRectangle; width -1 means the whole window. The missing-window
// test matters because InvalidateRect with a null window repaints all windows on the screen.
int InvalidatePanelArea(int top, int left, int width, int height) {
    if (!windowLayer.TargetWindow) return 0;
    if (width == -1) return InvalidateRect(windowLayer.TargetWindow, nullptr, TRUE), 0;
    const RECT r = FineRect(top, left, width, height);
    InvalidateRect(windowLayer.TargetWindow, &r, TRUE);
    return 0;
}

// Finds the caret's pixel place from the text before it, stores it, and shows the caret if its
// state allows. Answers 1 when the caret would fall outside an unaligned box, otherwise 0.
// CaretState 0 means no caret yet, 1 hidden, 2 shown, and 3 that the place is kept but not shown.
int16_t PlaceTextCaret(const CaretRequest& caret) {
    HWND window = windowLayer.TargetWindow;
    if (caret.caret == 'n') {
        // Windows counts hides, and each needs a show to undo it, so the caret is hidden only when
        // it is shown.
        if (windowLayer.CaretState == 2) {
            HideCaret(windowLayer.caretWindow);
            windowLayer.CaretState = 1;
        }
        // -1 marks that the caret has no place at present.
        windowLayer.caretY = -1;
        return 0;
    }
    windowLayer.caretX = windowLayer.caretY = 0;
    windowLayer.caretWindow = window;
    if (!window) return 0;
    // Accept letters that take no keys leave the focus where it is, and so
    // does a pending focus request: its field takes the focus next.
    const uint8_t accept = CurrentPointers().converse.character.Byte(cc::acceptLetter);
    // The test of accept itself is needed: strchr also finds the closing zero, so a letter of 0
    // would otherwise count as one of the four.
    const bool keepFocus = (accept && std::strchr("scub", accept)) || CurrentPointers().PendingField != 0 ||
                           windowLayer.tabFocusState == 2;
    if (!keepFocus && GetFocus() != window) SetFocus(window);
    int width = 8, height = 1, vertical = RowsToPixels(1) - 1;
    HDC dc = GetDC(window);
    HGDIOBJ before = SelectObject(dc, CurrentFontHandle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const FieldView field = CurrentField();
    const bool onField = field.Exists() && !CellCursorFlag();
    int borderX = 0;
    bool secure = false;
    if (onField) {
        const int fontHeight = tm.tmHeight;
        if (caret.caret == 'b') width = 8, height = fontHeight, vertical = 0;
        else if (caret.caret == 'v') width = 2, height = fontHeight, vertical = 0;
        else vertical = fontHeight - 1;
        // The same distance DrawFieldText puts before an 'l' field's text: an inset of 2 or 1
        // pixels plus 1 more.
        if (field.Letter(fc::borderStyle) == 'l') {
            borderX = GetThreeDLevel() == 2 ? 3 : 2;
            vertical += 4;
        }
        secure = GetOccurrenceInputState(-1) == 's';
    }
    // A secure field's caret follows the stars it shows.
    std::vector<uint8_t> stars;
    // The stars live in a vector declared outside the block, because text points at them until the
    // measuring below.
    const uint8_t* text = caret.text;
    if (secure && text && caret.before > 0) {
        stars.assign(static_cast<size_t>(caret.before), '*');
        text = stars.data();
    }
    int offset = 0;
    if (caret.before > 0 && text) offset = Extent(dc, text, caret.before).cx;
    const int inner = ColumnTenthsToPixels(caret.widthTenths) - 2 * borderX;
    const int kind = CurrentPointers().DrawKind;
    if (kind && caret.text) {
        // Aligned as drawn: the text that fits the box, trimmed, then moved.
        const char* t = reinterpret_cast<const char*>(caret.text);
        // The width of '0' estimates how many characters fit; the minimum of 1 avoids a division
        // by zero.
        const int zero = std::max<int>(Extent(dc, reinterpret_cast<const uint8_t*>("0"), 1).cx, 1);
        int n = std::max(0, inner / zero);
        const char* run = t;
        const int shift = AlignTextRun(dc, run, n, inner);
        // caret.before counts from the untrimmed text, so the leading blanks AlignTextRun skipped
        // are taken off: position 5 after two blanks is 3 in the run. The result is kept between 0
        // and the run's length.
        const int inRun = std::clamp<int>(caret.before - static_cast<int>(run - t), 0, n);
        offset = shift + Extent(dc, reinterpret_cast<const uint8_t*>(run), inRun).cx;
    }
    SelectObject(dc, before);
    ReleaseDC(window, dc);
    // Unaligned text answers 1 here with the stored place still 0, 0. Aligned text pins the caret
    // to the right edge instead: an inner width of 80 and a caret of 8 give 72.
    if (offset + width > inner) {
        if (!kind) return 1;
        offset = inner - width;
    }
    windowLayer.caretX = static_cast<int16_t>(CellX(caret.column) + offset + borderX);
    windowLayer.caretY = static_cast<int16_t>(CellY(caret.row) + vertical);
    if (windowLayer.CaretState == 0) return 0;  // made when the window takes the focus
    // CreateCaret destroys the old caret and makes a new, hidden one, so it is called only when
    // the shape changes. ShowCaret below then brings it into view.
    if (width != windowLayer.caretWidth || height != windowLayer.caretHeight) {
        windowLayer.caretWidth = static_cast<int16_t>(width);
        windowLayer.caretHeight = static_cast<int16_t>(height);
        CreateCaret(window, 0, width, height);
    }
    if (windowLayer.CaretState == 3) return 0;
    SetCaretPos(windowLayer.caretX, windowLayer.caretY);
    ShowCaret(window);
    windowLayer.CaretState = 2;
    return 0;
}

// Forgets the place only; the caret on the screen and CaretState are left alone. PlaceTextCaret
// with 'n' is the call that hides it.
int ClearCaretPosition() {
    windowLayer.caretY = -1;
    return 0;
}

namespace {
// The current field's control rectangle in the panel window, one pixel larger.
bool FocusRect(RECT& r) {
    // The rectangle is worked out afresh each time. An XOR frame disappears only over the same
    // pixels, so it has to be erased before the control moves or another field becomes current.
    const HWND control = CurrentField().ControlHandle();
    if (!control || !IsWindow(control) || !windowLayer.TargetWindow) return false;
    GetWindowRect(control, &r);
    MapWindowPoints(0, windowLayer.TargetWindow, reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, 1, 1);
    return true;
}
}  // namespace

// The frame is an XOR: drawing it twice takes it away.
int DrawFocusFrame() {
    RECT r;
    // A frame in state 1 or 2 is left alone; a second XOR would wipe out the one on the screen.
    if (focusFrameState != 0 || !windowLayer.DrawingContext || !FocusRect(r)) return 0;
    DrawFocusRect(windowLayer.DrawingContext, &r);
    focusFrameState = 1;
    return 0;
}

int EraseFocusFrame() {
    RECT r;
    // In state 2 the frame is already off the screen, so another XOR would draw it; forgetting it
    // is enough.
    if (focusFrameState == 2) focusFrameState = 0;  // taken away already
    if (focusFrameState == 0 || !windowLayer.DrawingContext) return 0;
    // Cleared even when the control has gone and no rectangle can be found, so that the next field
    // can get a frame.
    focusFrameState = 0;
    if (FocusRect(r)) DrawFocusRect(windowLayer.DrawingContext, &r);
    return 0;
}

int FocusFrameOnAppActivate(bool active) {
    // Activation acts only on a frame taken away (2), deactivation only on a drawn one (1).
    // Repeated messages therefore change nothing.
    if (focusFrameState != (active ? 2 : 1)) return 0;
    RECT r;
    const int16_t took = BeginWindowDrawing();
    // Only a frame actually drawn over changes state: the next XOR must match the screen.
    if (windowLayer.DrawingContext && FocusRect(r)) {
        DrawFocusRect(windowLayer.DrawingContext, &r);
        focusFrameState = active ? 1 : 2;
    }
    EndWindowDrawing(took);
    return 0;
}

// Puts the frame back after its area has been painted over. The state stays 1, so calling this
// while the frame is still visible would remove it.
int RedrawFocusFrame() {
    RECT r;
    if (focusFrameState == 1 && windowLayer.DrawingContext && FocusRect(r)) DrawFocusRect(windowLayer.DrawingContext, &r);
    return 0;
}

// Settles the letter first, since the 3-D level can turn one border into another, then the
// rectangle, the fill, and last the upper-left and lower-right edges. The edges come last so that
// the fill cannot cover them.
int DrawFieldFrame(int16_t row, int16_t column, int16_t width, int16_t height, uint8_t border, uint8_t erase,
                   uint8_t fillColour) {
    HDC dc = windowLayer.DrawingContext;
    // With no border, an erase letter or the lack of a fill colour means erasing. No border with a
    // fill colour and no erase letter is a plain fill.
    const bool erasing = border == 0 && (erase != 0 || fillColour == 0);
    uint8_t letter = erasing ? erase : border;
    const int level = GetThreeDLevel();
    const int W = ColumnsToPixels(1), H = RowsToPixels(1);
    int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0, fixed = 0;
    const int control = GetStandardControlHeight();
    // Remembered before the letter becomes 'P', because only a repeat group's frame is widened for
    // a scroll bar later.
    const bool groupFrame = letter == 'R' && level == 2;
    if (groupFrame) letter = 'P';
    if (letter == 'Q' && level == 2) letter = 'd';
    if (letter == 'l') {
        if (height == 0) {
            height = static_cast<int16_t>(240 / DesignHeight());
            if (control) fixed = control;
        }
        if (level == 2) letter = 'P';
    }
    if (letter == 'Q' || letter == 'R' || letter == 'P' || IsEmbossed(letter)) {
        // These frames run through the middle of the surrounding cells. With a cell 8 wide the
        // left edge is at 4 - 8 = -4, and a width of 80 pixels ends at -4 + 80 + 9 = 85.
        dx0 = W / 2 - W;
        dy0 = H / 2 - H;
        dx1 = W + 1;
        dy1 = H + 1;
    } else if (letter == '3' || letter == 't') {
        if (height == 0) {
            height = static_cast<int16_t>(160 / DesignHeight());
            if (letter == 't' && control) fixed = control + 2;
        }
        dx0 = dy0 = -2;
        dx1 = dy1 = letter == '3' ? 5 : 4;
    } else if (letter == 'T' && height == 0 && control) {
        fixed = control + 2;
    }
    RECT r;
    r.top = CellY(row) + dy0;
    r.bottom = fixed ? r.top + fixed : r.top + RowTenthsToPixels(height) + dy1;
    r.left = CellX(column) + dx0;
    r.right = r.left + ColumnTenthsToPixels(width) + dx1;
    if (groupFrame) WidenForScrollBar(r, row, column);
    // The result is not needed: without a usable control the rectangle from the cells stands.
    if (letter == 'S' || letter == 'T') ControlFrame(r, letter, height);
    if (erasing) {
        // Erasing reuses the rectangle the erase letter would have had and lets the window repaint
        // it. It needs no drawing context, so it comes before that test.
        if (windowLayer.TargetWindow) InvalidateRect(windowLayer.TargetWindow, &r, TRUE);
        return 0;
    }
    if (!dc) return 0;
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // These letters get no Rectangle outline, just a fill here and edges below. Letter 0 has a
    // fill and nothing else.
    const bool fillOnly = strchr("tTPbBcC", letter) != nullptr || letter == 0;
    if (fillOnly) {
        if (fillColour) {
            RECT inside = r;
            // One pixel is left free on each side for the edge lines.
            if (letter != 0) InflateRect(&inside, -1, -1);
            FillRect(dc, &inside, GetColourBrush(fillColour, 'b'));
        }
    } else {
        // Rectangle also fills its inside, so the hollow brush is needed to keep the contents when
        // no fill colour is given.
        HBRUSH brush = fillColour ? GetColourBrush(fillColour, 'b') : GetHollowBrush();
        HPEN pen = (letter == 'd' || letter == 'D' || letter == 'E') ? PairPen(9, 'b')
                   : letter == 'e'                                   ? PairPen(9, 'f')
                                                                     : PairPen(4, 'f');
        RECT box = r;
        // Leaves the last column and row free for the lower-right edge drawn at R and B further
        // down.
        if (strchr("dDeE", letter)) --box.right, --box.bottom;
        if (letter == 'D' || letter == 'E') {
            HPEN outer = letter == 'E' ? PairPen(9, 'f') : PairPen(4, 'f');
            Edge(dc, outer, {{L, B - 1}, {L, T}, {R, T}});
            Edge(dc, outer, {{L + 2, B - 2}, {R - 2, B - 2}, {R - 2, T + 1}});
            pen = PairPen(9, 'b');
            ++box.left, ++box.top;
        }
        HGDIOBJ penBefore = SelectObject(dc, pen), brushBefore = SelectObject(dc, brush);
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, penBefore);
        SelectObject(dc, brushBefore);
    }
    const bool edged = strchr("3StTP", letter) != nullptr || (IsEmbossed(letter) && letter != 'a');
    // strchr would find letter 0 in each list below, so it has to leave here. Letters without
    // edges, such as 'Q', 'R' and 'a', are finished with their rectangle.
    if (letter == 0 || !edged) return 0;
    // Upper-left edge.
    HPEN upper = letter == '3'                  ? PairPen(5, 'b')
                 : letter == 'P'                ? PairPen(9, 'b')
                 : strchr("bBdD", letter)       ? PairPen(9, 'f')
                 : strchr("tTAE", letter)       ? PairPen(4, 'f')
                                                : PairPen(9, 'b');
    // This family draws on the rim itself, and the doubled letters add a second line one pixel
    // further in. The others start one pixel inside the rim.
    const bool outerFamily = strchr("bBcCP", letter) != nullptr;
    const bool doubled = strchr("BCP", letter) != nullptr;
    if (outerFamily) {
        Edge(dc, upper, {{L, B - 2}, {L, T}, {R - 1, T}});
        if (doubled) Edge(dc, letter == 'P' ? PairPen(4, 'f') : upper, {{L + 1, B - 3}, {L + 1, T + 1}, {R - 2, T + 1}});
    } else if (letter == 'D' || letter == 'E') {
        Edge(dc, upper, {{L + 2, B - 3}, {L + 2, T + 2}, {R - 2, T + 2}});
    } else {
        const int rx = strchr("tTA", letter) ? R - 2 : R - 1;
        Edge(dc, upper, {{L + 1, B - 2}, {L + 1, T + 1}, {rx, T + 1}});
    }
    // Lower-right edge.
    HPEN lower = strchr("3tT", letter)  ? PairPen(5, 'f')
                 : strchr("ebB", letter) ? PairPen(9, 'b')
                 : strchr("EA", letter)  ? PairPen(4, 'f')
                                         : PairPen(9, 'f');
    if (outerFamily) {
        // The last point is not painted, so the stroke aims at T - 1 to reach the pixel at T.
        Edge(dc, lower, {{L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}});
        if (doubled) Edge(dc, letter == 'P' ? PairPen(8, 'b') : lower, {{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T}});
    } else if (strchr("dDeE", letter)) {
        Edge(dc, lower, {{L, B}, {R, B}, {R, T - 1}});
    } else {
        const int ty = (strchr("tT", letter) || IsEmbossed(letter)) ? T : T + 1;
        Edge(dc, lower, {{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, ty}});
    }
    return 0;
}

// Measures the text up to the character and then through it, so the line starts and ends where the
// character was drawn. An index outside the text draws nothing. The line sits on the lowest pixel
// row of the font's height.
int UnderlineMnemonic(int16_t row, int16_t column, int16_t index, ByteView text, uint8_t colour) {
    HDC dc = windowLayer.DrawingContext;
    if (!dc || index < 0 || static_cast<size_t>(index) >= text.size()) return 0;
    HGDIOBJ before = SelectObject(dc, CurrentFontHandle());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int x = CellX(column), y = CellY(row) + tm.tmHeight - 1;
    const int from = Extent(dc, text.data(), index).cx, to = Extent(dc, text.data(), index + 1).cx;
    Line(dc, GetColourPen(WindowColour(colour), 'f'), x + from, y, x + to, y);
    SelectObject(dc, before);
    return 0;
}

namespace {
// Runs through the middle of the cell. In the 3-D look two lines replace it, one pixel to either
// side: a vertical line at x 20 becomes lines at 19 and 21, and the colour passed is not used.
int CellLine(bool vertical, int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border) {
    HDC dc = windowLayer.DrawingContext;
    if (!dc) return 0;
    const int x = CellX(column), y = CellY(row);
    const int cx = x + ColumnsToPixels(1) / 2, cy = y + RowsToPixels(1) / 2;
    const int x1 = vertical ? cx : x + ColumnTenthsToPixels(length);
    const int y1 = vertical ? y + RowTenthsToPixels(length) : cy;
    const int x0 = vertical ? cx : x, y0 = vertical ? y : cy;
    if (border && GetThreeDLevel() == 2) {
        const int sx = vertical ? 1 : 0, sy = vertical ? 0 : 1;
        Line(dc, GetColourPen(9, 'b'), x0 - sx, y0 - sy, x1 - sx, y1 - sy);
        Line(dc, GetColourPen(9, 'f'), x0 + sx, y0 + sy, x1 + sx, y1 + sy);
    } else {
        Line(dc, GetColourPen(WindowColour(colour), 'f'), x0, y0, x1, y1);
    }
    return 0;
}
}  // namespace

int DrawVerticalCellLine(int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border) {
    return CellLine(true, row, column, length, colour, border);
}
int DrawHorizontalCellLine(int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border) {
    return CellLine(false, row, column, length, colour, border);
}

// The answers are the case numbers of DrawBoxCharacter. Single and double lines share a shape: 196
// and 205 both give 6. A character outside 176 to 223 counts as 176, which is drawn as a plain
// vertical line.
int BoxShape(uint8_t character) {  // the shape of a code page 437 box character
    static constexpr int8_t kShapes[48] = {
        // 176..223
        10, 10, 10, 10, 7, 7, 7, 0, 0, 7, 10, 0, 3, 3, 3, 0,  // 176-191
        2, 9, 5, 8, 6, 4, 8, 8, 2, 1, 9, 5, 8, 6, 4, 9,       // 192-207
        9, 5, 5, 2, 2, 1, 1, 4, 4, 3, 1, 10, 6, 10, 10, 6,    // 208-223
    };
    if (character < 176 || character > 223) character = 176;
    return kShapes[character - 176];
}

int DrawBoxCharacter(int16_t row, int16_t column, uint8_t character, uint8_t colour) {
    HDC dc = windowLayer.DrawingContext;
    if (!dc) return 0;
    HPEN pen = GetColourPen(WindowColour(colour), 'f');
    const int x = CellX(column), y = CellY(row);
    const int w = ColumnsToPixels(1), h = RowsToPixels(1);
    // bottom is one pixel below the cell; as LineTo leaves that pixel out, vertical strokes meet
    // those of the next row without a gap.
    const int cx = x + w / 2, cy = y + h / 2, right = x + w - 1, bottom = y + h;
    // Lines stopping at the cell's right edge end a pixel short.
    switch (BoxShape(character)) {
        case 0: Line(dc, pen, x, cy, cx, cy), Line(dc, pen, cx, cy, cx, bottom); break;
        case 1: Line(dc, pen, cx, cy, right, cy), Line(dc, pen, cx, cy, cx, bottom); break;
        case 2: Line(dc, pen, cx, y, cx, cy), Line(dc, pen, cx, cy, right, cy); break;
        case 3: Line(dc, pen, x, cy, cx, cy), Line(dc, pen, cx, cy, cx, y); break;
        case 4: Line(dc, pen, x, cy, right, cy), Line(dc, pen, cx, y, cx, bottom); break;
        case 5: Line(dc, pen, x, cy, right, cy), Line(dc, pen, cx, cy, cx, bottom); break;
        case 6: Line(dc, pen, x, cy, right, cy); break;
        case 7: Line(dc, pen, cx, y, cx, bottom), Line(dc, pen, x, cy, cx, cy); break;
        case 8: Line(dc, pen, cx, y, cx, bottom), Line(dc, pen, cx, cy, right, cy); break;
        case 9: Line(dc, pen, x, cy, right, cy), Line(dc, pen, cx, cy, cx, y); break;
        default: Line(dc, pen, cx, y, cx, bottom); break;
    }
    return 0;
}

int DrawLabelText(int16_t row, int16_t column, const uint8_t* text, int length, uint8_t border, uint8_t erase) {
    HDC dc = windowLayer.DrawingContext;
    if (!dc || !text || length <= 0) return 0;
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == 0)) --length;
    // When erasing, the old border's letter gives the same position the label was drawn at.
    const uint8_t letter = border ? border : erase;
    HGDIOBJ before = SelectObject(dc, CurrentFontHandle());
    const SIZE s = Extent(dc, text, length);
    const int W = ColumnsToPixels(1), H = RowsToPixels(1);
    // Starts 8 pixels right of the frame's left edge, which DrawFieldFrame also puts at W / 2 - W
    // from the cell.
    const int x = CellX(column) + W / 2 - W + 8;
    // For 'R' the label is centred on the frame's upper line: with a row and a text both 16 high
    // that is -8 - 8 = -16. Embossed frames keep it in the cell's own row, and the rest put it
    // just above.
    int top = letter == 'R'          ? H / 2 - H - s.cy / 2
              : IsEmbossed(letter)   ? 0
              : letter == '3'        ? -(s.cy + 2)
                                     : -(s.cy + 1);
    const int y = CellY(row) + top;
    RECT r{x, y, x + s.cx + 4, y + s.cy};
    if (border == 0) {
        if (windowLayer.TargetWindow) InvalidateRect(windowLayer.TargetWindow, &r, TRUE);
    } else {
        const uint8_t colour = WindowColour(4);
        SetTextColor(dc, GetColourValue(colour, 'f'));
        SetBkColor(dc, GetColourValue(colour, 'b'));
        // The opaque rectangle blots out the frame line behind the label, with 2 spare pixels on
        // each side of the text. The frame therefore has to be drawn first.
        ExtTextOutA(dc, x + 2, y, ETO_OPAQUE | ETO_CLIPPED, &r, reinterpret_cast<const char*>(text),
                    static_cast<UINT>(length), nullptr);
    }
    SelectObject(dc, before);
    return 0;
}

namespace {
// 0 none, 1 drawn, 3 taken away for a while by RestoreSelectionFrame.
int selectionFrame = 0;

// An XOR rectangle 3 pixels wide around the current field: drawn twice it is gone.
void DrawSelectionRectangle() {
    HDC dc = windowLayer.DrawingContext;
    const FieldView f = CurrentField();
    if (!dc || !f.Exists()) return;
    const int x = CellX(PanelWord(3) + f.Number(fb::column)), y = CellY(PanelWord(2) + f.Number(fb::row));
    const int w = ColumnTenthsToPixels(f.Number(fb::widthTenths)), h = RowTenthsToPixels(f.Number(fb::heightTenths));
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetHollowBrush());
    // R2_NOT inverts what is on the screen, so the pen's black does not matter, just its width.
    const int rop = SetROP2(dc, R2_NOT);
    Rectangle(dc, x - 2, y - 2, x + w + 2, y + h + 2);
    SetROP2(dc, rop);
    SelectObject(dc, oldBrush);
    // The old pen goes back first, because GDI does not delete an object that is still selected.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
}  // namespace

int SelectionFrameState() { return selectionFrame; }

// Going from 0 to 1 or from 1 to 0 draws the same inverting rectangle. From 3 the XOR gives 2,
// which means the frame is off the screen already, so the state becomes 0 and nothing is drawn.
int ToggleSelectionFrame() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.Letter(fc::editMode) == 'n') return 0;
    selectionFrame ^= 1;
    if (selectionFrame == 2) {  // from 3: it was taken away already
        selectionFrame = 0;
        return 0;
    }
    const int16_t took = BeginWindowDrawing();
    DrawSelectionRectangle();
    EndWindowDrawing(took);
    return 0;
}

// Event 0 takes a drawn frame away and notes 3; event 1 brings that frame back. Event 2 draws it
// again after its pixels were painted over. Setting the state to 0 first makes the toggle draw and
// end at 1.
int RestoreSelectionFrame(HWND window, int event) {
    if (window != windowLayer.TargetWindow) return 0;
    if (event == 0 && selectionFrame == 1) {
        ToggleSelectionFrame();
        selectionFrame = 3;
    } else if ((event == 1 && selectionFrame == 3) || (event == 2 && selectionFrame == 1)) {
        selectionFrame = 0;
        ToggleSelectionFrame();
    }
    return 0;
}

int ResizeFieldControl() {
    const FieldView field = CurrentField();
    const HWND control = field.ControlHandle();
    if (!control || !IsWindow(control)) return 0;
    // Position and stacking order stay, and SWP_NOREDRAW means nothing is repainted here, so that
    // is left to the caller.
    SetWindowPos(control, 0, 0, 0, ColumnTenthsToPixels(field.Number(fb::widthTenths)),
                 RowTenthsToPixels(field.Number(fb::heightTenths)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    return 0;
}

// Stores the measured size of 8 columns and 16 rows, then turns the visible columns and rows from
// cells into pixels in place. A second run on the same block would convert those pixels again.
int ComputeWindowCellSize() {
    ByteView b = CurrentPointers().window.b, c = CurrentPointers().window.c;
    if (b.size() < kWindowPartBSize || c.size() <= wc::font) return 0;
    // A block that leaves the design cell 0 means the default 8 x 16.
    const int cellWidth = b.I16(wb::cellWidth) > 0 ? b.I16(wb::cellWidth) : 8;
    const int cellHeight = b.I16(wb::cellHeight) > 0 ? b.I16(wb::cellHeight) : 16;
    // These start values are the design size, 64 and 256 for the default cell. They stand wherever
    // the measuring does not replace them.
    int width8 = 8 * cellWidth, height16 = 16 * cellHeight;
    const int code = c.Byte(wc::font);
    MeasureFontCell(code, &width8, &height16);
    // Both parts are fetched again after the measuring instead of using the views taken before it.
    b = CurrentPointers().window.b;
    c = CurrentPointers().window.c;
    // The block holds 16-bit values, so larger sizes are capped at 32767 and do not wrap to
    // negative.
    b.SetI16(wb::fineWidth, static_cast<int16_t>(std::min(width8, 32767)));
    b.SetI16(wb::fineHeight, static_cast<int16_t>(std::min(height16, 32767)));
    b.SetI16(wb::visibleColumns, static_cast<int16_t>(std::clamp(ColumnsToPixels(b.I16(wb::visibleColumns)), 0, 32767)));
    b.SetI16(wb::visibleRows, static_cast<int16_t>(std::clamp(RowsToPixels(b.I16(wb::visibleRows)), 0, 32767)));
    if (code >= 3 && code <= 8) {
        c.SetByte(34, 0);
        c.SetByte(35, 0);
        c.SetByte(wc::font, 255);  // measured
    }
    return 0;
}

}  // namespace kiv
