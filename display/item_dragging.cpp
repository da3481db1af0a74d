// Direct manipulation of panel items in KIV's windows, for the panel editor:
// the selection frame around a field or static item, the hit test of its
// edges, the drag that follows the mouse snapped to tenths of a cell (or
// whole cells for a move), the key nudges, and the commit that writes the
// dragged frame back into the item's row, column and size.
//
// Results the editor reads: FrameSelectedItem answers 0, or -1 when asked
// only to remove a frame that is not drawn; HandleFramePress answers 1 when
// it took the press; NudgeSelectedItem 0 done, 1 the key does not fit the
// drag, 2 not a nudge key; CommitItemGeometry 0, or -1 when nothing was
// selected or dragged.
//
// Rules:
//  1. The commit changes the item in place (erased, resized or moved, shown
//     again) instead of deleting it and setting it anew, so a store that is
//     full can never lose the item; it keeps its place in the tab order.
//  2. No move or resize leaves the frame 4 pixels or less wide or high.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "display/drawing_support.h"
#include "display/field_controls.h"
#include "display/item_dragging.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_navigation.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

struct DragState {
    int16_t item = 0;  // field id; 0 none
    uint8_t frameState = 0;  // 0 not drawn, 1 drawn, 2 drawn and suspended
    RECT frame{};
    HWND window = 0;
    uint8_t mode = 0;  // drag mode letter
    uint8_t hoverCode = 0;
    POINT press{}, last{};          // pixels
    POINT pressCell{}, lastCell{};  // cells, rounded up
    POINT origin{};                 // the window's scroll origin at the press
    bool freeDrag = false;
    uint8_t nudgeEdge = 0;
};
DragState drag;

CurrentPointerTable& Cp() { return CurrentPointers(); }
int FineWidth() { return std::max<int>(1, Cp().window.b.I16(wb::fineWidth)); }
int FineHeight() { return std::max<int>(1, Cp().window.b.I16(wb::fineHeight)); }
int DesignHeight() { return Cp().window.b.I16(wb::cellHeight) > 0 ? Cp().window.b.I16(wb::cellHeight) : 16; }
int CellsAcross(int px) { return (px * 8 + FineWidth() - 1) / FineWidth(); }
int CellsDown(int px) { return (px * 16 + FineHeight() - 1) / FineHeight(); }
int TenthsAcross(int px) { return px * 80 / FineWidth(); }
int TenthsDown(int px) { return px * 160 / FineHeight(); }

bool IsControlKind(uint8_t kind) { return kind != 0 && kind != 'i'; }

// The item's height in tenths, a stored 0 replaced by its kind's default.
int ItemHeightTenths(const FieldView& f) {
    if (const int h = f.Number(fb::heightTenths); h > 0) return h;
    const uint8_t kind = f.Letter(fc::controlKind), border = f.Letter(fc::borderStyle);
    if (kind == 'p' || ((kind == 0 || kind == 'e') && border == 'l')) return 240 / DesignHeight();
    if (kind == 'e') return 192 / DesignHeight();
    if (kind == 0 || kind == 'r' || kind == 'c') return 160 / DesignHeight();
    return (drag.frame.bottom - drag.frame.top) * 160 / FineHeight();
}

RECT FieldBox(const FieldView& f) {
    RECT r;
    r.left = ColumnsToPixels(PanelOriginColumn() + f.Number(fb::column) - Cp().window.b.I16(wb::originColumn));
    r.top = RowsToPixels(PanelOriginRow() + f.Number(fb::row) - Cp().window.b.I16(wb::originRow));
    const uint8_t border = f.Letter(fc::borderStyle);
    const int height = f.Number(fb::heightTenths) ? f.Number(fb::heightTenths) : (border == 'l' ? 240 : 160) / DesignHeight();
    r.right = r.left + ColumnTenthsToPixels(f.Number(fb::widthTenths));
    r.bottom = r.top + RowTenthsToPixels(height);
    return r;
}

RECT FrameOfField(const FieldView& f) {
    const uint8_t kind = f.Letter(fc::controlKind), border = f.Letter(fc::borderStyle);
    RECT r;
    const HWND control = f.ControlHandle();
    if (IsControlKind(kind) && control && IsWindow(control)) {
        GetWindowRect(control, &r);
        MapWindowPoints(0, windowLayer.TargetWindow, reinterpret_cast<POINT*>(&r), 2);
        if (kind == 'o') r.bottom = r.top + RowTenthsToPixels(ItemHeightTenths(f));  // not the drop-down
        InflateRect(&r, 2, 2);
        if (border == '3' || border == 't') {
            if (kind == 'e') InflateRect(&r, 4, 4);
            if (kind == 'o') r.left -= 3, r.top -= 3, r.right += 4, r.bottom += 4;
            if (kind == 'l') InflateRect(&r, 5, 5);
        }
    } else {
        r = FieldBox(f);
        InflateRect(&r, 2, 2);
        if (border == '3' || border == 't') {
            r.left -= 2;
            r.top -= 2;
            r.right += border == '3' ? 3 : 2;
            r.bottom += border == '3' ? 3 : 2;
        }
    }
    if (border == 't') InflateRect(&r, -1, -1);
    return r;
}

void DrawFrame() {
    const HWND window = drag.window;
    if (!window || !IsWindow(window)) return;
    const HDC dc = GetDC(window);
    DrawItemFrame(dc, 1);
    ReleaseDC(window, dc);
}

void Toggle() {
    DrawFrame();
    drag.frameState = drag.frameState ? 0 : 1;
}

// Rule 2, and an edge dragged only within the frame's extent along it.
bool Acceptable(const RECT& r) { return r.right - r.left > 4 && r.bottom - r.top > 4; }

void ChangeFrame(const RECT& r) {
    if (!Acceptable(r) || EqualRect(&r, &drag.frame)) return;
    DrawFrame();  // R2_NOT: off
    drag.frame = r;
    DrawFrame();
}

int PointerFor(uint8_t code) {
    switch (code) {
        case 'l': return 10;
        case 'r': return 5;
        case 't': return 3;
        case 'b': return 8;
        case '1': return 2;
        case '2': return 4;
        case '3': return 7;
        case '4': return 9;
        default: return 0;
    }
}

void ResizeBy(int dx, int dy, int x, int y) {
    RECT r = drag.frame;
    const uint8_t m = drag.mode;
    const bool left = m == 'l' || m == '1' || m == '4', right = m == 'r' || m == '2' || m == '3';
    const bool top = m == 't' || m == '1' || m == '2', bottom = m == 'b' || m == '3' || m == '4';
    const bool across = drag.freeDrag || (x >= r.left + 2 && x <= r.right - 3) || left || right;
    const bool down = drag.freeDrag || (y >= r.top + 2 && y <= r.bottom - 3) || top || bottom;
    if (!(m == 't' || m == 'b') || across) {
        if (left) r.left += dx;
        if (right) r.right += dx;
    }
    if (!(m == 'l' || m == 'r') || down) {
        if (top) r.top += dy;
        if (bottom) r.bottom += dy;
    }
    ChangeFrame(r);
}

}  // namespace

int FrameSelectedItem(int16_t item, int16_t removeOnly, int16_t) {
    if (removeOnly) {
        if (drag.frameState != 1) return -1;
        Toggle();
        return 0;
    }
    if (drag.frameState == 0) {
        drag = DragState{};
        drag.item = item;
        drag.window = windowLayer.TargetWindow;
        if (item > 0) {
            if (SelectFieldById(item) != 0 || !CurrentField().Exists()) return -1;
            drag.frame = FrameOfField(CurrentField());
        }
    }
    Toggle();
    return 0;
}

int DrawItemFrame(HDC dc, int16_t force) {
    if (!dc || (!force && drag.frameState == 0)) return 0;
    HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 0)));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    const int rop = SetROP2(dc, R2_NOT);
    Rectangle(dc, drag.frame.left, drag.frame.top, drag.frame.right, drag.frame.bottom);
    SetROP2(dc, rop);
    SelectObject(dc, brush);
    DeleteObject(SelectObject(dc, pen));
    return 0;
}

uint8_t HitTestFrame(int x, int y) {
    const RECT& r = drag.frame;
    if (x < r.left - 1 || x > r.right + 1 || y < r.top - 1 || y > r.bottom + 1) return 'o';
    const int across = x <= r.left + 2 ? 1 : x >= r.right - 3 ? 2 : 0;
    const int down = y <= r.top + 2 ? 1 : y >= r.bottom - 3 ? 2 : 0;
    static const uint8_t codes[3][3] = {{'i', 't', 'b'}, {'l', '1', '4'}, {'r', '2', '3'}};
    return codes[across][down];
}

int HandleFramePress(int x, int y) {
    if (drag.frameState != 1) return 0;
    drag.origin = {Cp().window.b.I16(wb::originColumn), Cp().window.b.I16(wb::originRow)};
    drag.press = drag.last = {x, y};
    drag.pressCell = drag.lastCell = {CellsAcross(x), CellsDown(y)};
    drag.mode = drag.item ? HitTestFrame(x, y) : 'i';
    if (drag.mode == 'o' && !drag.freeDrag) {
        Toggle();
        drag.mode = 0;
        SetMousePointer(0);
        return 1;
    }
    return 1;
}

int HandleFrameDrag(int x, int y, int16_t buttonDown) {
    if (drag.frameState != 1) return 0;
    RECT client{};
    if (drag.window) GetClientRect(drag.window, &client);
    x = std::min<int>(x, std::max<LONG>(0, client.right - 1));
    y = std::min<int>(y, std::max<LONG>(0, client.bottom - 1));
    if (x < 0 && drag.mode != 'r') x = 0;
    if (y < 0 && drag.mode != 'b') y = 0;
    if (!buttonDown || drag.mode == 0) {
        const uint8_t code = HitTestFrame(x, y);
        if (code != drag.hoverCode) {
            drag.hoverCode = code;
            SetMousePointer(static_cast<int16_t>(PointerFor(code)));
        }
        return 0;
    }
    if (drag.mode == 'i' || drag.mode == 'o') {
        const POINT cell{CellsAcross(x), CellsDown(y)};
        if (cell.x != drag.lastCell.x || cell.y != drag.lastCell.y) {
            RECT r = drag.frame;
            OffsetRect(&r, ColumnsToPixels(cell.x - drag.lastCell.x), RowsToPixels(cell.y - drag.lastCell.y));
            ChangeFrame(r);
            drag.lastCell = cell;
        }
        drag.last = {x, y};
        return 0;
    }
    // Snapped to tenths of a cell.
    int dx = ColumnTenthsToPixels(TenthsAcross(x - drag.last.x));
    int dy = RowTenthsToPixels(TenthsDown(y - drag.last.y));
    // A key's tenth narrower than a pixel still moves the edge by one.
    if (drag.freeDrag && dx == 0 && dy == 0) {
        dx = x - drag.last.x;
        dy = y - drag.last.y;
    }
    if (dx == 0 && dy == 0) return 0;
    const RECT before = drag.frame;
    ResizeBy(dx, dy, x, y);
    if (!EqualRect(&before, &drag.frame)) {
        drag.last.x += dx;
        drag.last.y += dy;
        drag.lastCell = {CellsAcross(drag.last.x), CellsDown(drag.last.y)};
    }
    return 0;
}

int CommitItemGeometry(uint8_t*) {
    if (drag.item <= 0 || drag.mode == 0 || SelectFieldById(drag.item) != 0) return -1;
    const FieldView f = CurrentField();
    if (!f.Exists()) return -1;
    int row = f.Number(fb::row), column = f.Number(fb::column);
    int width = f.Number(fb::widthTenths), height = ItemHeightTenths(f);
    const int dx = drag.last.x - drag.press.x, dy = drag.last.y - drag.press.y;
    const uint8_t m = drag.mode;
    if (m == 'o') {
        row = drag.lastCell.y - 1 + drag.origin.y - PanelOriginRow();
        column = drag.lastCell.x - 1 + drag.origin.x - PanelOriginColumn();
    } else if (m == 'i') {
        row += drag.lastCell.y - drag.pressCell.y;
        column += drag.lastCell.x - drag.pressCell.x;
    } else {
        const bool left = m == 'l' || m == '1' || m == '4', right = m == 'r' || m == '2' || m == '3';
        const bool top = m == 't' || m == '1' || m == '2', bottom = m == 'b' || m == '3' || m == '4';
        if (top) {
            row += dy * 16 / FineHeight();
            height -= dy * 160 / FineHeight();
        }
        if (bottom) height += dy * 160 / FineHeight();
        if (left) {
            column += dx * 8 / FineWidth();
            width -= dx * 80 / FineWidth();
        }
        if (right) width += dx * 80 / FineWidth();
    }
    // The frame goes first, so the repaint below leaves no trace of it.
    if (drag.frameState == 1) Toggle();
    // Rule 1.
    RECT old = FieldBox(f);
    InflateRect(&old, 1, 1);
    const int16_t release = BeginWindowDrawing();
    EraseFieldDisplay();
    // The old place takes the panel's background: the window paints no background of its own.
    if (windowLayer.DrawingContext) FillRectangleWithColour(old, ResolveColourIndex(0));
    SetFieldRuntimeFlags(f.BaseId(), static_cast<uint8_t>(FieldRuntimeFlags(f.BaseId()) & ~kFieldShown));
    const FieldView now = CurrentField();
    now.SetNumber(fb::row, static_cast<int16_t>(std::max(0, row)));
    now.SetNumber(fb::column, static_cast<int16_t>(std::max(0, column)));
    now.SetNumber(fb::widthTenths, static_cast<int16_t>(std::max(1, width)));
    if (m != 'i' && m != 'o') now.SetNumber(fb::heightTenths, static_cast<int16_t>(std::max(1, height)));
    EndWindowDrawing(release);
    if (drag.window) UpdateWindow(drag.window);
    ShowFieldValue();
    drag.mode = 0;
    DrainMessages();
    return 0;
}

int SuspendItemFrame(int16_t before) {
    if (before) {
        if (drag.frameState != 1) return 0;
        DrawFrame();
        drag.frameState = 2;
        drag.origin = {Cp().window.b.I16(wb::originColumn), Cp().window.b.I16(wb::originRow)};
        return 0;
    }
    if (drag.frameState != 2) return 0;
    const int columns = Cp().window.b.I16(wb::originColumn) - drag.origin.x;
    const int rows = Cp().window.b.I16(wb::originRow) - drag.origin.y;
    const int px = -ColumnsToPixels(columns), py = -RowsToPixels(rows);
    OffsetRect(&drag.frame, px, py);
    drag.press.x += px, drag.press.y += py, drag.last.x += px, drag.last.y += py;
    drag.pressCell.x -= columns, drag.pressCell.y -= rows, drag.lastCell.x -= columns, drag.lastCell.y -= rows;
    drag.frameState = 1;
    DrawFrame();
    return 0;
}

int NudgeSelectedItem(int16_t key, int16_t, int16_t, int16_t, int16_t) {
    const bool arrow = key == 328 || key == 336 || key == 331 || key == 333;
    const bool edge = key == 397 || key == 401 || key == 371 || key == 372;
    if (!arrow && !edge) return 2;
    if (drag.frameState != 1 || drag.item <= 0) return 1;
    int answer = 0;
    drag.freeDrag = true;
    if (arrow) {
        if (drag.mode == 0) {
            HandleFramePress((drag.frame.left + drag.frame.right) / 2, (drag.frame.top + drag.frame.bottom) / 2);
            drag.mode = 'i';
        }
        if (drag.mode == 'i') {
            const int dx = key == 331 ? -1 : key == 333 ? 1 : 0, dy = key == 328 ? -1 : key == 336 ? 1 : 0;
            HandleFrameDrag(drag.last.x + ColumnsToPixels(1) * dx, drag.last.y + RowsToPixels(1) * dy, 1);
        } else {
            answer = 1;
        }
    } else {
        const bool vertical = key == 397 || key == 401;
        if (drag.nudgeEdge == 0 && drag.mode == 0) {
            // The first key picks the edge; later ones move it either way.
            drag.nudgeEdge = key == 397 ? 't' : key == 401 ? 'b' : key == 371 ? 'l' : 'r';
            drag.mode = drag.nudgeEdge;
            drag.press = drag.last = {drag.nudgeEdge == 'r' ? drag.frame.right : drag.frame.left,
                                      drag.nudgeEdge == 'b' ? drag.frame.bottom : drag.frame.top};
            drag.pressCell = drag.lastCell = {CellsAcross(drag.press.x), CellsDown(drag.press.y)};
        }
        if (drag.nudgeEdge == 0 || (drag.nudgeEdge == 't' || drag.nudgeEdge == 'b') != vertical) {
            answer = 1;
        } else {
            const int sign = (key == 397 || key == 371) ? -1 : 1;
            // One tenth: a pixel at a time until the tenths change.
            int step = 0;
            if (vertical) {
                const int start = TenthsDown(drag.last.y - drag.press.y);
                do step += sign;
                while (TenthsDown(drag.last.y + step - drag.press.y) == start && std::abs(step) < 1000);
                HandleFrameDrag(drag.last.x, drag.last.y + step, 1);
            } else {
                const int start = TenthsAcross(drag.last.x - drag.press.x);
                do step += sign;
                while (TenthsAcross(drag.last.x + step - drag.press.x) == start && std::abs(step) < 1000);
                HandleFrameDrag(drag.last.x + step, drag.last.y, 1);
            }
        }
    }
    drag.freeDrag = false;
    return answer;
}

uint8_t GetDraggedRectangle(int16_t* rectangle) {
    if (rectangle) {
        rectangle[0] = static_cast<int16_t>(drag.lastCell.x - drag.pressCell.x);
        rectangle[1] = static_cast<int16_t>(drag.lastCell.y - drag.pressCell.y);
        rectangle[2] = rectangle[3] = 0;
    }
    const uint8_t mode = drag.mode;
    drag.mode = 0;
    return mode;
}

int16_t MeasureItemTextWidth(const uint8_t* text, int length, int16_t fontId) {
    if (!text || length <= 0) return 1;
    std::vector<uint8_t> converted(2 * static_cast<size_t>(length) + 1);
    const int n = ConvertMnemonics(length, text, converted.data(), 0);
    return MeasureStaticTextWidth(converted.data(), n, fontId);
}

int GetVerticalScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int GetHorizontalScrollBarHeight() { return GetSystemMetrics(SM_CYHSCROLL); }
int IsWindowedRuntime() { return 1; }
int RunBuilderIdleHook() { return 0; }
int ItemFrameState() { return drag.frameState; }
RECT ItemFrameRectangle() { return drag.frame; }

}  // namespace kiv
