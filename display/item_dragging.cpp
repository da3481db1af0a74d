// Direct manipulation of panel items in KIV's windows, for the panel editor:
// the selection frame around a field, static item, group or repeat group,
// the hit test of its edges, the drag that follows the mouse snapped to
// tenths of a cell (or whole cells for a move), the rectangle drawn to
// select a block, the key nudges, the commit that writes the dragged frame
// back into the item's row, column and size, and the dividing line dragged
// between two panes of one parent.
//
// Results the editor reads: FrameSelectedItem answers 0, or -1 when asked
// only to remove a frame that is not drawn (or the item is gone);
// HandleFramePress answers 1 when it took the press; NudgeSelectedItem 0
// done, 1 the key does not fit the drag, 2 not a nudge key;
// CommitItemGeometry 0, or -1 when nothing was selected or dragged, and
// writes the item's new row, column, width and height (four i16) at the
// start of the work buffer; SuspendItemFrame(1) 0 when it took a drawn frame
// away, -1 when none was drawn; GetSplitterDistance 1 while the dividing
// line is dragged.
//
// Rules:
//  1. The commit never deletes an item before its new record is in place: a
//     field changes in place (it keeps its place in the tab order); a static
//     item, group or repeat group is set again by its id from a copy (a set
//     the panel cannot hold changes nothing); a static without an id, which
//     only its place names, is deleted and set, and put back as it was when
//     the set fails.
//  2. No move or resize leaves the frame 4 pixels or less wide or high.
//  3. The rectangle of a finished selection is given relative to the
//     window's scroll origin now, as the editor adds that origin.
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
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

struct DragState {
    int16_t item = 0;  // field id; -1 static, -2 group, -3 repeat group; 0 none (a rectangle)
    int16_t groupId = 0;
    int16_t staticId = 0, staticRow = 0, staticColumn = 0;  // the static item framed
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

// The dividing line between the tracked pane and its neighbour.
struct SplitterState {
    uint8_t state = 0;  // 0 none, 1 armed, 2 dragging
    int line = 0;       // y in the pane's client pixels; negative: above it
    HWND pane = 0, neighbour = 0;
    int paneHeight = 0;  // the pane's visible rows in pixels
    int press = 0, last = 0;
    bool drawn = false, pointerShown = false;
};
SplitterState splitter;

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

int StaticHeightTenths(const ElementRecord& item) {
    if (const int h = item.PartB().I16(sb::height); h > 0) return h;
    return ((item.PartC().Byte(sc::kind) & 0x7F) == 'a' ? 240 : 160) / DesignHeight();
}

// Rows and columns are panel-relative; width and height in tenths.
struct Geometry {
    int row = 0, column = 0, width = 0, height = 0;
};

// The box of a geometry in the window's client pixels.
RECT BoxOf(const Geometry& g) {
    RECT r;
    r.left = ColumnsToPixels(PanelOriginColumn() + g.column - Cp().window.b.I16(wb::originColumn));
    r.top = RowsToPixels(PanelOriginRow() + g.row - Cp().window.b.I16(wb::originRow));
    r.right = r.left + ColumnTenthsToPixels(g.width);
    r.bottom = r.top + RowTenthsToPixels(g.height);
    return r;
}

RECT FieldBox(const FieldView& f) {
    const uint8_t border = f.Letter(fc::borderStyle);
    const int height = f.Number(fb::heightTenths) ? f.Number(fb::heightTenths) : (border == 'l' ? 240 : 160) / DesignHeight();
    return BoxOf({f.Number(fb::row), f.Number(fb::column), f.Number(fb::widthTenths), height});
}

// The framed static item: by its id, or (id 0) by its place.
ElementRecord FramedStatic() {
    for (ElementRecord item : SectionElements(Cp().staticSection)) {
        const ByteView b = item.PartB();
        if (drag.staticId ? b.I16(sb::id) == drag.staticId
                          : b.I16(sb::row) == drag.staticRow && b.I16(sb::column) == drag.staticColumn)
            return item;
    }
    return ElementRecord(ByteView());
}

ElementRecord FramedGroup() {
    return drag.item == -2 ? GroupElement(drag.groupId) : RepeatGroupElement(drag.groupId);
}

bool ReadGeometry(Geometry& g) {
    if (drag.item > 0) {
        if (SelectFieldById(drag.item) != 0 || !CurrentField().Exists()) return false;
        const FieldView f = CurrentField();
        g = {f.Number(fb::row), f.Number(fb::column), f.Number(fb::widthTenths), ItemHeightTenths(f)};
        return true;
    }
    const ElementRecord e = drag.item == -1 ? FramedStatic() : FramedGroup();
    if (drag.item >= 0 || e.Bytes().empty()) return false;
    const ByteView b = e.PartB();
    // Groups and repeat groups share the places of row, column, width and height.
    g = {b.I16(sb::row), b.I16(sb::column), b.I16(sb::width), drag.item == -1 ? StaticHeightTenths(e) : b.I16(sb::height)};
    return true;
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

bool EnclosesDrawnFrame(uint8_t letter, bool group) {
    if (letter == 'l') return true;
    return group && ((letter >= 'a' && letter <= 'e') || (letter >= 'A' && letter <= 'E') || letter == 'P');
}

// Groups and repeat groups: 2 pixels outside the box, 3 on the far edges,
// and out over the frame the panel draws for them.
RECT FrameOfGroup(const ElementRecord& e) {
    Geometry g{e.PartB().I16(sb::row), e.PartB().I16(sb::column), e.PartB().I16(sb::width), e.PartB().I16(sb::height)};
    const RECT box = BoxOf(g);
    RECT r{box.left - 2, box.top - 2, 0, 0};
    r.right = r.left + (box.right - box.left) + 5;
    r.bottom = r.top + (box.bottom - box.top) + 5;
    const bool group = drag.item == -2;
    const uint8_t letter = e.PartC().Byte(group ? gc::frame : rc::frame);
    if (EnclosesDrawnFrame(letter, group)) {
        const int w = ColumnsToPixels(1), h = RowsToPixels(1);
        r.left -= w - w / 2;
        r.top -= h - h / 2;
        r.right += w / 2;
        r.bottom += h / 2;
    } else if (letter == '3') {
        InflateRect(&r, 2, 2);
    } else if (letter == 't') {
        InflateRect(&r, 1, 1);
    }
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

int FrameSelectedItem(int16_t item, int16_t removeOnly, int16_t groupId) {
    if (removeOnly) {
        if (drag.frameState != 1) return -1;
        Toggle();
        return 0;
    }
    if (drag.frameState == 0) {
        const RECT last = drag.frame;
        drag = DragState{};
        // Item 0 draws the frame of the last rectangle selection again.
        if (item == 0) drag.frame = last;
        drag.item = item;
        drag.groupId = groupId;
        drag.window = windowLayer.TargetWindow;
        if (item > 0) {
            if (SelectFieldById(item) != 0 || !CurrentField().Exists()) return -1;
            drag.frame = FrameOfField(CurrentField());
        } else if (item == -1) {
            // The static item the caller made current.
            const ByteView b = Cp().staticItem.b;
            if (b.size() < kStaticPartBSize) return -1;
            drag.staticId = b.I16(sb::id);
            drag.staticRow = b.I16(sb::row);
            drag.staticColumn = b.I16(sb::column);
            const ElementRecord e = FramedStatic();
            if (e.Bytes().empty()) return -1;
            Geometry g{drag.staticRow, drag.staticColumn, e.PartB().I16(sb::width), StaticHeightTenths(e)};
            drag.frame = BoxOf(g);
            InflateRect(&drag.frame, 2, 2);
        } else if (item == -2 || item == -3) {
            const ElementRecord e = FramedGroup();
            if (e.Bytes().empty()) return -1;
            drag.frame = FrameOfGroup(e);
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

// The window's paint has drawn over the frame inside its update region; drawn
// once more on the paint's context (clipped to that region) it is whole again.
int PaintItemFrame(HWND window, HDC dc) {
    if (drag.frameState != 1 || drag.window != window) return 0;
    return DrawItemFrame(dc, 0);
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
    if (drag.frameState == 0) {
        if (Cp().TrackingMode != 1) return 0;
        if (splitter.state == 1 && y >= splitter.line && y <= splitter.line + 2) {
            splitter.state = 2;
            splitter.press = splitter.last = y;
            DrawSplitterLine();
            return 0;
        }
        // A rectangle selection may start here.
        const RECT last = drag.frame;
        drag = DragState{};
        drag.frame = last;
        drag.window = windowLayer.TargetWindow;
        drag.mode = 's';
        drag.origin = {Cp().window.b.I16(wb::originColumn), Cp().window.b.I16(wb::originRow)};
        drag.press = drag.last = {x, y};
        drag.pressCell = drag.lastCell = {CellsAcross(x), CellsDown(y)};
        return 0;
    }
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

namespace {

// An armed line shows the up-down pointer over it; a dragged one follows
// the mouse in steps of 4 pixels.
void FollowSplitter(int y, int16_t buttonDown) {
    if (splitter.state == 1) {
        const bool over = y >= splitter.line && y <= splitter.line + 2;
        if (over != splitter.pointerShown) {
            splitter.pointerShown = over;
            SetMousePointer(over ? 3 : 0);
        }
    } else if (splitter.state == 2 && buttonDown && std::abs(y - splitter.last) > 3) {
        if (splitter.drawn) DrawSplitterLine();
        while (std::abs(y - splitter.last) > 3) splitter.last += y > splitter.last ? 4 : -4;
        DrawSplitterLine();
    }
}

}  // namespace

int HandleFrameDrag(int x, int y, int16_t buttonDown) {
    if (drag.frameState == 0) {
        FollowSplitter(y, buttonDown);
        if (buttonDown && drag.mode == 's' && Cp().TrackingMode == 1 && splitter.state != 2 &&
            x > drag.press.x + 4 && y >= drag.press.y + 5) {
            // The rectangle selection: its bottom-right corner follows the mouse.
            drag.item = 0;
            drag.frame = {drag.press.x - 2, drag.press.y - 2, x + 2, y + 2};
            drag.mode = '3';
            drag.last = {x, y};
            drag.lastCell = {CellsAcross(x), CellsDown(y)};
            Toggle();
        }
        return 0;
    }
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

namespace {

// The caller's form of an element (a result word in place of its length), as
// GET- reads it: texts come out in the caller's character set.
std::vector<uint8_t> BlockOf(const ElementRecord& e, int16_t (*get)(uint8_t*)) {
    std::vector<uint8_t> block(e.Bytes().data(), e.Bytes().data() + e.Bytes().size());
    if (block.size() < 2) return {};
    block[0] = block[1] = 0;
    return get(block.data()) == 0 ? block : std::vector<uint8_t>{};
}

void PutGeometry(std::vector<uint8_t>& block, const Geometry& g) {
    const ByteView b = CompositeBlock(block.data(), kPartDSizeWord).PartB();
    b.SetI16(sb::row, static_cast<int16_t>(std::max(0, g.row)));
    b.SetI16(sb::column, static_cast<int16_t>(std::max(0, g.column)));
    b.SetI16(sb::width, static_cast<int16_t>(std::max(1, g.width)));
    b.SetI16(sb::height, static_cast<int16_t>(std::max(1, g.height)));
}

// Rule 1 for a static item.
int CommitStatic(const Geometry& g, bool moved) {
    const std::vector<uint8_t> original = BlockOf(FramedStatic(), GetStaticItem);
    if (original.empty()) return -1;
    std::vector<uint8_t> block = original;
    PutGeometry(block, g);
    const int16_t release = BeginWindowDrawing();
    int16_t rc;
    if (moved && drag.staticId == 0) {
        std::vector<uint8_t> old = original;
        DeleteStaticItem(old.data());
        rc = SetStaticItem(block.data());
        if (rc != 0) {
            old = original;
            SetStaticItem(old.data());
        }
    } else {
        rc = SetStaticItem(block.data());
    }
    EndWindowDrawing(release);
    if (rc != 0) return -1;
    drag.staticRow = static_cast<int16_t>(std::max(0, g.row));
    drag.staticColumn = static_cast<int16_t>(std::max(0, g.column));
    return 0;
}

// A group or repeat group set again by its id, its frame drawn at the new place.
int CommitGroup(const Geometry& g) {
    const bool group = drag.item == -2;
    std::vector<uint8_t> block = BlockOf(FramedGroup(), group ? GetGroup : GetRepeatGroup);
    if (block.empty()) return -1;
    PutGeometry(block, g);
    const int16_t release = BeginWindowDrawing();
    if (group) {
        if (SelectGroup(drag.groupId) == 0) EraseGroupFrame();
    } else if (SelectRepeatGroup(drag.groupId) == 0) {
        EraseRepeatGroupFrame();
    }
    const int16_t rc = group ? SetGroup(block.data()) : SetRepeatGroup(block.data());
    if (group) {
        if (SelectGroup(drag.groupId) == 0) DrawGroupFrame();
    } else if (SelectRepeatGroup(drag.groupId) == 0) {
        DrawRepeatGroupFrame();
    }
    EndWindowDrawing(release);
    return rc == 0 ? 0 : -1;
}

// Rule 1 for a field.
void CommitField(const FieldView& f, const Geometry& g, bool sized) {
    RECT old = FieldBox(f);
    InflateRect(&old, 1, 1);
    const int16_t release = BeginWindowDrawing();
    EraseFieldDisplay();
    // The old place takes the panel's background: the window paints no background of its own.
    if (windowLayer.DrawingContext) FillRectangleWithColour(old, ResolveColourIndex(0));
    SetFieldRuntimeFlags(f.Id(), static_cast<uint8_t>(FieldRuntimeFlags(f.Id()) & ~kFieldShown));
    const FieldView now = CurrentField();
    now.SetNumber(fb::row, static_cast<int16_t>(std::max(0, g.row)));
    now.SetNumber(fb::column, static_cast<int16_t>(std::max(0, g.column)));
    now.SetNumber(fb::widthTenths, static_cast<int16_t>(std::max(1, g.width)));
    if (sized) now.SetNumber(fb::heightTenths, static_cast<int16_t>(std::max(1, g.height)));
    EndWindowDrawing(release);
    if (drag.window) UpdateWindow(drag.window);
    ShowFieldValue();
}

}  // namespace

int CommitItemGeometry(uint8_t* workBuffer) {
    Geometry g;
    if (drag.item == 0 || drag.mode == 0 || !ReadGeometry(g)) return -1;
    const Geometry before = g;
    const int dx = drag.last.x - drag.press.x, dy = drag.last.y - drag.press.y;
    const uint8_t m = drag.mode;
    if (m == 'o') {
        g.row = drag.lastCell.y - 1 + drag.origin.y - PanelOriginRow();
        g.column = drag.lastCell.x - 1 + drag.origin.x - PanelOriginColumn();
    } else if (m == 'i') {
        g.row += drag.lastCell.y - drag.pressCell.y;
        g.column += drag.lastCell.x - drag.pressCell.x;
    } else {
        const bool left = m == 'l' || m == '1' || m == '4', right = m == 'r' || m == '2' || m == '3';
        const bool top = m == 't' || m == '1' || m == '2', bottom = m == 'b' || m == '3' || m == '4';
        if (top) {
            g.row += dy * 16 / FineHeight();
            g.height -= dy * 160 / FineHeight();
        }
        if (bottom) g.height += dy * 160 / FineHeight();
        if (left) {
            g.column += dx * 8 / FineWidth();
            g.width -= dx * 80 / FineWidth();
        }
        if (right) g.width += dx * 80 / FineWidth();
    }
    // The frame goes first, so the repaint below leaves no trace of it.
    if (drag.frameState == 1) Toggle();
    int rc = 0;
    if (drag.item > 0) CommitField(CurrentField(), g, m != 'i' && m != 'o');
    else if (drag.item == -1) rc = CommitStatic(g, g.row != before.row || g.column != before.column || m == 'o');
    else rc = CommitGroup(g);
    if (drag.window) UpdateWindow(drag.window);
    drag.mode = 0;
    DrainMessages();
    if (rc != 0) return -1;
    if (workBuffer) {
        const int16_t words[4] = {static_cast<int16_t>(std::max(0, g.row)), static_cast<int16_t>(std::max(0, g.column)),
                                  static_cast<int16_t>(std::max(1, g.width)), static_cast<int16_t>(std::max(1, g.height))};
        for (int k = 0; k < 4; ++k) StoreI16(workBuffer + 2 * k, words[k]);
    }
    return 0;
}

int SuspendItemFrame(int16_t before) {
    if (before) {
        if (drag.frameState != 1) return -1;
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

namespace {

// A key without a frame: a rectangle selection of the one cell given,
// as a press and a drag to the cell's far corner would draw it.
void StartKeySelection(int16_t row, int16_t column) {
    drag = DragState{};
    drag.window = windowLayer.TargetWindow;
    drag.origin = {Cp().window.b.I16(wb::originColumn), Cp().window.b.I16(wb::originRow)};
    const int x = ColumnsToPixels(column - drag.origin.x), y = RowsToPixels(row - drag.origin.y);
    drag.press = drag.last = {x, y};
    drag.pressCell = drag.lastCell = {CellsAcross(x), CellsDown(y)};
    drag.frame = {x - 2, y - 2, x + ColumnsToPixels(1) + 1, y + RowsToPixels(1) + 1};
    drag.mode = '3';
    Toggle();
}

// An edge key on a rectangle selection moves its far corner by a whole
// cell; it never gets smaller than one cell.
void GrowKeySelection(int16_t key) {
    RECT r = drag.frame;
    if (key == 372) r.right += ColumnsToPixels(1);
    if (key == 371) r.right -= ColumnsToPixels(1);
    if (key == 401) r.bottom += RowsToPixels(1);
    if (key == 397) r.bottom -= RowsToPixels(1);
    if (r.right - r.left < ColumnsToPixels(1) + 3 || r.bottom - r.top < RowsToPixels(1) + 3) return;
    drag.mode = '3';
    ChangeFrame(r);
}

}  // namespace

int NudgeSelectedItem(int16_t key, int16_t, int16_t, int16_t row, int16_t column) {
    const bool arrow = key == 328 || key == 336 || key == 331 || key == 333;
    const bool edge = key == 397 || key == 401 || key == 371 || key == 372;
    if (!arrow && !edge) return 2;
    if (drag.frameState == 0 && splitter.state != 2) {
        StartKeySelection(row, column);
        if (edge) GrowKeySelection(key);
        return 0;
    }
    if (drag.frameState != 1) return 1;
    // The keys of a rectangle selection: Ctrl with an arrow sizes it by cells.
    if (drag.item == 0 && edge && (drag.mode == 0 || drag.mode == '3')) {
        GrowKeySelection(key);
        return 0;
    }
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
        if (drag.mode == '3' && drag.item == 0) {
            // Rule 3: the cells from the press point to the mouse point, both included.
            const int column = std::max(0, drag.frame.left + 2) * 8 / FineWidth();
            const int row = std::max(0, drag.frame.top + 2) * 16 / FineHeight();
            rectangle[0] = static_cast<int16_t>(column);
            rectangle[1] = static_cast<int16_t>(row);
            rectangle[2] = static_cast<int16_t>(std::max(0, drag.frame.right - 2) * 8 / FineWidth() - column + 1);
            rectangle[3] = static_cast<int16_t>(std::max(0, drag.frame.bottom - 2) * 16 / FineHeight() - row + 1);
        } else {
            rectangle[0] = static_cast<int16_t>(drag.lastCell.x - drag.pressCell.x);
            rectangle[1] = static_cast<int16_t>(drag.lastCell.y - drag.pressCell.y);
            rectangle[2] = rectangle[3] = 0;
        }
    }
    const uint8_t mode = drag.mode;
    drag.mode = 0;
    return mode;
}

namespace {

uint8_t* NextRecord(uint8_t* r) { return NextWindowRecord(r); }
ByteView RecordB(uint8_t* record) { return ByteView(record + 2 + kWindowTableSize, kWindowPartBSize); }
ByteView RecordC(uint8_t* record) { return ByteView(record + 2 + kWindowTableSize + kWindowPartBSize, kWindowPartCSize); }

// Position rows count 4 pixels, or one for a window placed in pixels.
int PositionUnitOf(uint8_t* record) { return (RecordC(record).Byte(wc::options) & 0x80) ? 1 : 4; }

}  // namespace

int BeginSplitterDrag(int16_t* top, int16_t* height, int16_t paneTop, int16_t number, HWND* neighbour, int16_t parent) {
    if (splitter.drawn) DrawSplitterLine();
    if (splitter.pointerShown) SetMousePointer(0);
    splitter = SplitterState{};
    if (neighbour) *neighbour = 0;
    if (!top || !height) return 0;
    uint8_t* pane = CurrentWindowRecord();
    if (!pane) return 0;
    splitter.pane = RecordB(pane).U32(wb::handle);
    splitter.paneHeight = RowsToPixels(RecordB(pane).I16(wb::visibleRows));
    for (uint8_t* r = NextRecord(nullptr); r; r = NextRecord(r)) {
        const ByteView b = RecordB(r);
        if (b.I16(wb::number) == number || b.I16(wb::parent) != parent) continue;
        const int otherTop = b.I16(wb::positionRow) * PositionUnitOf(r);
        if (otherTop < paneTop) {
            splitter.line = -2;
            *top = static_cast<int16_t>(*top - (paneTop - otherTop));
            *height = static_cast<int16_t>(*height + (paneTop - otherTop));
        } else if (paneTop + *height <= otherTop) {
            splitter.line = *height - 2;
            SelectWindowRecord(r);
            const int otherBottom = otherTop + RowsToPixels(b.I16(wb::visibleRows));
            SelectWindowRecord(pane);
            *height = static_cast<int16_t>(otherBottom - paneTop);
        } else {
            continue;
        }
        splitter.state = 1;
        splitter.neighbour = b.U32(wb::handle);
        if (neighbour) *neighbour = splitter.neighbour;
        break;
    }
    return 0;
}

int HandleSplitterPress(int y) {
    if (drag.frameState == 1) {
        // The press ends the frame drag.
        Toggle();
        drag.mode = 0;
        SetMousePointer(0);
        return 0;
    }
    if (splitter.state == 1 && y >= splitter.line && y <= splitter.line + 2) {
        splitter.state = 2;
        splitter.press = splitter.last = y;
        DrawSplitterLine();
    }
    return 0;
}

int ClampSplitterPosition(int* y, int top, int height, int kind) {
    if (!y) return 0;
    if (splitter.state == 2) {
        *y = splitter.line < 0 ? 0 : std::max(0, *y - 4);
        return 0;
    }
    if (*y < 0 && *y >= top) {
        if (kind == 1) {
            *y = 0;
            return 0;
        }
        *y -= top;
        return 1;
    }
    if (*y >= splitter.paneHeight && *y < top + height) {
        if (kind == 1) {
            *y = splitter.paneHeight - 1;
            return 0;
        }
        *y -= splitter.paneHeight;
        return 1;
    }
    return 0;
}

int GetSplitterDistance(int16_t* distance) {
    if (splitter.state != 2) return 0;
    if (distance) {
        if (splitter.drawn) DrawSplitterLine();
        *distance = static_cast<int16_t>(splitter.last - splitter.press);
        splitter.state = 1;
        splitter.pointerShown = false;
        SetMousePointer(0);
    }
    return 1;
}

int DrawSplitterLine() {
    HWND window = splitter.pane;
    int y = splitter.last;
    if (y < 0) {
        window = splitter.neighbour;
        RECT r{};
        GetClientRect(window, &r);
        y += r.bottom - r.top;
    } else if (y >= splitter.paneHeight) {
        window = splitter.neighbour;
        y -= splitter.paneHeight;
    }
    splitter.drawn = !splitter.drawn;
    if (!window || !IsWindow(window)) return 0;
    const HDC dc = GetDC(window);
    HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 0)));
    const int rop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, 10000, y);
    SetROP2(dc, rop);
    DeleteObject(SelectObject(dc, pen));
    ReleaseDC(window, dc);
    return 0;
}

int SplitterDragState() { return splitter.state; }
int SplitterLinePosition() { return splitter.line; }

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
