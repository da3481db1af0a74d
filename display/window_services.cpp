// Window geometry, panes and window services of KIV: the size and move
// handlers that keep a WindowRecord's cells in step with its system window,
// scrolling to a new cell origin (with the panes that follow), status texts,
// mouse pointer shapes, the field control services and the conversion of
// hundredths of an inch into cells.
#include <algorithm>
#include <cstring>

#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/panel_object.h"
#include "runtime/screen_command_hooks.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// B() and C() fetch the view on each call, so after a SelectWindowByNumber they show the newly
// selected window. A view kept in a local variable stays on the record it was taken from.
CurrentPointerTable& Cp() { return CurrentPointers(); }
ByteView B() { return Cp().window.b; }
ByteView C() { return Cp().window.c; }
// The handlers read fixed offsets without further tests, so part B must have its full size and
// part C must reach at least its options byte.
bool HaveRecord() { return B().size() >= kWindowPartBSize && C().size() > wc::options; }

// IDC_ numbers of the shapes 1 to 10.
constexpr int kSystemPointerTable[10] = {32516, 32642, 32645, 32643, 32644, 32514, 32642, 32645, 32643, 32644};

// Makes the parent current just long enough to read its options byte, then selects the own window
// again by the number read beforehand. No parent, or a parent that cannot be selected, gives 0,
// which callers read as no option set.
uint8_t ParentOptions() {
    const int16_t parent = B().I16(wb::parent);
    if (parent <= 0) return 0;
    const int16_t own = B().I16(wb::number);
    uint8_t options = 0;
    if (SelectWindowByNumber(parent) == 0) options = C().Byte(wc::options);
    SelectWindowByNumber(own);
    return options;
}

// The size is tested first because the converse's character part may be shorter than 100 bytes;
// then no size event counts as asked for.
bool SizeEventAsked() { return Cp().converse.character.size() > 99 && Cp().converse.character.Byte(99) != 0; }

// The walk starts at the window itself and keeps the last match, so the outermost one wins. For D
// owned by B owned by A, with minimise boxes on D and A, the answer is A. The result can be the
// window itself, which is why callers compare the two before acting.
HWND OutermostMinimisableOwner(HWND window) {
    HWND found = 0;
    for (HWND w = window; w; w = GetWindow(w, GW_OWNER))
        if (static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & WS_MINIMIZEBOX) found = w;
    return found;
}

bool ShowsStatusLine() { return Cp().properties.b.size() > 32 && Cp().properties.b.I16(32) < 0; }

// The first child window of a companion window fills it, less its status bar.
int FitCompanionChild(HWND companion, int width, int height) {
    // The client rectangle starts at 0, so its bottom is the bar's height, which is taken off the
    // space left for the child.
    if (HWND bar = GetDlgItem(companion, kStatusBarId)) {
        RECT s;
        GetClientRect(bar, &s);
        height -= s.bottom;
    }
    // Records are matched by parent number and the loop ends at the first match, so further
    // children keep their place. Without a child nothing is moved.
    const int16_t own = B().I16(wb::number);
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) {
        ElementRecord rec(ByteView(r, LoadU16(r)));
        if (rec.PartB().I16(wb::parent) != own) continue;
        const HWND child = rec.PartB().U32(wb::handle);
        int x = 0, y = 0;
        // A child of this type keeps its own position inside the companion. The position units are
        // asked for while the child's record is current, and the companion is selected again
        // before the move.
        if (rec.PartC().Byte(wc::type) == 'n') {
            SelectWindowRecord(r);
            x = rec.PartB().I16(wb::positionColumn) * GetPositionUnitX();
            y = rec.PartB().I16(wb::positionRow) * GetPositionUnitY();
            SelectWindowByNumber(own);
        }
        // The child's offset is taken off its size, so it ends at the companion's right and lower
        // edges. A companion smaller than the offset gives size 0, not a negative one.
        if (child) MoveWindow(child, x, y, std::max(width - x, 0), std::max(height - y, 0), TRUE);
        break;
    }
    return 0;
}

}  // namespace

// Every page of a tab control takes the control's display area.
int FitTabPages(HWND parent, const RECT& area) {
    // Direct children alone are visited. The class name decides which of them are pages, so the
    // tab control itself and other controls are left where they are.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[81] = {};
        GetClassNameA(c, name, 80);
        if (std::strcmp(name, windowLayer.PanelClass) == 0)
            MoveWindow(c, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    return 0;
}

namespace {

// The control first fills the client area; TCM_ADJUSTRECT with FALSE then turns that rectangle
// into the part below or beside the tabs, which the pages take. A window without a tab control is
// left alone.
int ResizeTabControl(HWND window, int width, int height) {
    HWND tab = FindTabControl(window, 0);
    if (!tab) return 0;
    MoveWindow(tab, 0, 0, width, height, TRUE);
    RECT area{0, 0, width, height};
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return FitTabPages(window, area);
}

}  // namespace

// Brings the record of the sized window up to date: the window is made current if it is not the
// target, the visible cells are recomputed, scroll bars and origin are corrected, inner windows
// are fitted, and a size event is left for the converse. PopWindowContext at the end runs for both
// ways of making another window current.
int OnWindowSized(HWND window, WPARAM type, int width, int height) {
    if (!windowLayer.TargetWindow) return 0;
    const bool other = window != windowLayer.TargetWindow;
    bool admitted = false;
    if (other) {
        admitted = CheckWindowInput(window) == 1;
        if (admitted) {
            const uint8_t parentOptions = ParentOptions();
            // A tab window, or a child of a window with option 0x04, does not count as a switch by
            // the user: the candidate is dropped. Otherwise its number is left in SwitchWindow,
            // which the event test near the end also looks at.
            if (C().Byte(wc::type) == 't' || (parentOptions & 0x04)) windowLayer.SwitchCandidate = 0;
            else Cp().SwitchWindow = B().I16(wb::number);
        } else if (PushWindowContext(window) != 0) {
            return 0;  // no record for it: nothing pushed, nothing to pop
        }
    }
    ByteView b = B(), c = C();
    // The old counts must be read before they are overwritten: they show which scroll bars were
    // needed before, and 0 by 0 marks a window that was minimised.
    const int16_t oldColumns = b.I16(wb::visibleColumns), oldRows = b.I16(wb::visibleRows);
    const bool hBefore = oldColumns < b.I16(wb::virtualColumns), vBefore = oldRows < b.I16(wb::virtualRows);
    // A minimised window gets 0 visible cells. That is the mark a later restore looks for, and it
    // also keeps the size event below from being raised.
    if (type == SIZE_MINIMIZED) {
        b.SetI16(wb::visibleColumns, 0);
        b.SetI16(wb::visibleRows, 0);
        c.SetByte(wc::show, 'i');
        // Where the converse lets the user switch windows, the others stay up to switch to.
        if (!(admitted && GetConverseSwitchOption() != 0))
            if (HWND owner = OutermostMinimisableOwner(window); owner && owner != window) ShowWindow(owner, SW_MINIMIZE);
    } else {
        if (type == SIZE_MAXIMIZED) c.SetByte(wc::show, 'a');
        else if (c.Byte(wc::paint2) == 2 && c.Byte(wc::show) != 'x') c.SetByte(wc::show, 0);
        // The counterpart of the minimising above: when this window comes back from 0 by 0 cells,
        // its minimised outermost owner is restored too.
        if (oldColumns == 0 && oldRows == 0 && !admitted)
            if (HWND owner = OutermostMinimisableOwner(window); owner && owner != window && IsIconic(owner))
                ShowWindow(owner, SW_RESTORE);
        // The lower limit of 1 keeps the divisions below from dividing by zero while a record has
        // no cell size yet.
        const int fineW = std::max<int>(b.I16(wb::fineWidth), 1), fineH = std::max<int>(b.I16(wb::fineHeight), 1);
        int clientHeight = height;
        if (c.Byte(wc::options) & 0x20)
            if (HWND bar = GetDlgItem(window, kStatusBarId)) {
                RECT s;
                GetClientRect(bar, &s);
                clientHeight = std::max<int>(clientHeight - s.bottom, 0);
            }
        // The fine sizes are divided into eight times the width and sixteen times the height. With
        // fineWidth 64, a client width of 640 gives 640 * 8 / 64 = 80 columns; a part of a column
        // at the edge is dropped.
        b.SetI16(wb::visibleColumns, static_cast<int16_t>(static_cast<uint16_t>(width * 8 / fineW)));
        b.SetI16(wb::visibleRows, static_cast<int16_t>(static_cast<uint16_t>(clientHeight * 16 / fineH)));
        const uint8_t t = c.Byte(wc::type);
        if (c.Byte(wc::scrollBars) != 'n' && !(c.Byte(wc::options) & 0x08) && t != 't' && t != 's' && t != 'e') {
            const bool hNow = b.I16(wb::visibleColumns) < b.I16(wb::virtualColumns);
            const bool vNow = b.I16(wb::visibleRows) < b.I16(wb::virtualRows);
            // The bars change the client size: the handler must not see itself.
            const HWND target = windowLayer.TargetWindow;
            // With the target at 0, a size or move message sent from inside ShowScrollBar returns
            // at the handler's first test. The old value must go back before ScrollWindowCells and
            // the event test below.
            windowLayer.TargetWindow = 0;
            if (hNow != hBefore) ShowScrollBar(window, SB_HORZ, hNow);
            if (vNow != vBefore) ShowScrollBar(window, SB_VERT, vNow);
            windowLayer.TargetWindow = target;
        }
        const int16_t oldOriginColumn = b.I16(wb::originColumn), oldOriginRow = b.I16(wb::originRow);
        bool moved = false;
        // A larger window may show space past the last virtual column. With 100 virtual and 80
        // visible columns an origin of 30 would reach 110, so it goes back to 20. An origin of 0
        // is left alone even when the window is wider than its contents.
        if (oldOriginColumn > 0 && oldOriginColumn + b.I16(wb::visibleColumns) > b.I16(wb::virtualColumns)) {
            b.SetI16(wb::originColumn, static_cast<int16_t>(std::max(b.I16(wb::virtualColumns) - b.I16(wb::visibleColumns), 0)));
            moved = true;
        }
        if (oldOriginRow > 0 && oldOriginRow + b.I16(wb::visibleRows) > b.I16(wb::virtualRows)) {
            b.SetI16(wb::originRow, static_cast<int16_t>(std::max(b.I16(wb::virtualRows) - b.I16(wb::visibleRows), 0)));
            moved = true;
        }
        if (moved) {
            InvalidateRect(window, nullptr, TRUE);
            // The record already holds the new origin, so the old one has to be passed on; the
            // difference gives the distance to scroll.
            ScrollWindowCells(oldOriginRow, oldOriginColumn);
        } else if (ShowsStatusLine() && c.Byte(wc::paint2) == 2) {
            InvalidateRect(window, nullptr, TRUE);
        }
        // This takes the full height, not clientHeight, because FitCompanionChild subtracts the
        // status bar itself. Passing the reduced height would take the bar off twice.
        if (c.Byte(wc::options) & 0x04) FitCompanionChild(window, width, height);
        if ((c.Byte(wc::options) & 0x08) && (b.I16(wb::companion) != 0 || GetWindowFrameStyle() == WS_OVERLAPPEDWINDOW))
            ResizeTabControl(window, width, height);
        // On WM_SIZE a status bar fits itself to the lower edge of its parent, so no coordinates
        // are needed.
        if (c.Byte(wc::options) & 0x20)
            if (HWND bar = GetDlgItem(window, kStatusBarId)) SendMessageA(bar, WM_SIZE, 0, 0);
    }
    RecomputeTrackingRegionFor(b.I16(wb::number));
    if ((window == windowLayer.TargetWindow || Cp().SwitchWindow) && b.I16(wb::visibleColumns) > 0 &&
        !(c.Byte(wc::options) & 0x04) && SizeEventAsked())
        Cp().PendingEvent = -9;  // WINDOW-SIZE-EVENT
    if (other) PopWindowContext();
    return 0;
}

// Turns the new pixel position into position units in the window's record. As in OnWindowSized,
// another window is made current for the duration and popped at the end, and a target of 0
// switches the handler off.
int OnWindowMoved(HWND window, int x, int y) {
    if (!windowLayer.TargetWindow) return 0;
    const bool other = window != windowLayer.TargetWindow;
    if (other && PushWindowContext(window) != 0) return 0;
    // A child of a window with option 0x04 is placed by FitCompanionChild, which for one type
    // reads the recorded position. Storing the resulting pixels here would feed that placement
    // back into its own input.
    if (!(ParentOptions() & 0x04)) {
        B().SetI16(wb::positionColumn, static_cast<int16_t>(x / GetPositionUnitX()));
        B().SetI16(wb::positionRow, static_cast<int16_t>(y / GetPositionUnitY()));
    }
    RecomputeTrackingRegionFor(B().I16(wb::number));
    // Unlike the size handler, which leaves windows with option 0x04 out, a move of such a window
    // does raise the event.
    if ((window == windowLayer.TargetWindow || Cp().SwitchWindow || (C().Byte(wc::options) & 0x04)) &&
        B().I16(wb::visibleColumns) > 0 && SizeEventAsked())
        Cp().PendingEvent = -9;
    if (other) PopWindowContext();
    return 0;
}

// SwitchCandidate is a window handle while SwitchWindow holds a record number. The context is
// pushed just to look the number up; a handle without a record changes nothing.
int RequestWindowSwitch() {
    if (PushWindowContext(windowLayer.SwitchCandidate) != 0) return 0;
    Cp().SwitchWindow = B().I16(wb::number);
    PopWindowContext();
    return 0;
}

namespace {

// The sibling panes follow, each in its own cells; the own window stays the target.
int ScrollSiblingPanes(int16_t own, int16_t parent, int colPixels, int rowPixels, int dx, int dy) {
    // Selecting the own window again at the end may change the target, so the target is kept here
    // and put back after it.
    const HWND window = windowLayer.TargetWindow;
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) {
        ElementRecord rec(ByteView(r, LoadU16(r)));
        ByteView rb = rec.PartB(), rc = rec.PartC();
        // Skipped are the window that started the scroll, windows of another parent, and panes
        // whose show state is not 0, such as 'i' for minimised.
        if (rb.I16(wb::number) == own || rb.I16(wb::parent) != parent || rc.Byte(wc::show) != 0) continue;
        const HWND pane = rb.U32(wb::handle);
        // A pane with more visible columns than rows follows sideways, as a heading strip does;
        // the others, including those with equal counts, follow up and down.
        if (rb.I16(wb::visibleColumns) > rb.I16(wb::visibleRows)) {
            // The origin arrives in pixels because panes may have other cell sizes. Column 10 of 8
            // pixels is 80; in a pane with cells 16 wide that becomes column 5.
            rb.SetI16(wb::originColumn, static_cast<int16_t>(colPixels / std::max<int>(rb.I16(wb::cellWidth), 1)));
            if (pane) ::ScrollWindow(pane, dx, 0, nullptr, nullptr);
        } else {
            rb.SetI16(wb::originRow, static_cast<int16_t>(rowPixels / std::max<int>(rb.I16(wb::cellHeight), 1)));
            if (pane) ::ScrollWindow(pane, 0, dy, nullptr, nullptr);
        }
    }
    SelectWindowByNumber(own);
    windowLayer.TargetWindow = window;
    return 0;
}

}  // namespace

// Precondition: the record already holds the new origin, and the arguments are the old one. The
// existing pixels are shifted and the uncovered strip is painted at once by UpdateWindow.
int ScrollWindowCells(int16_t oldRow, int16_t oldColumn) {
    HWND window = LoadTargetWindow();
    if (!window || !HaveRecord()) return 0;
    const bool caretShown = windowLayer.CaretState == 2;
    // A visible caret would be shifted along with the pixels and leave a stray image. It is hidden
    // first, with state 1 meaning hidden and 2 shown, and comes back after the painting.
    if (caretShown) {
        HideCaret(window);
        windowLayer.CaretState = 1;
    }
    const int16_t column = B().I16(wb::originColumn), row = B().I16(wb::originRow);
    // Old minus new gives the direction: going from column 0 to 3 with 8-pixel columns gives -24,
    // so the contents move left.
    const int dx = ColumnsToPixels(oldColumn) - ColumnsToPixels(column);
    const int dy = RowsToPixels(oldRow) - RowsToPixels(row);
    ::ScrollWindow(window, dx, dy, nullptr, nullptr);
    if (C().Byte(wc::options) & 0x40)
        ScrollSiblingPanes(B().I16(wb::number), B().I16(wb::parent), column * B().I16(wb::cellWidth),
                           row * B().I16(wb::cellHeight), dx, dy);
    // The status line is drawn in the same client area and has just moved with the contents, so
    // the whole window is painted again.
    if (ShowsStatusLine()) InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    if (caretShown) {
        ShowCaret(window);
        windowLayer.CaretState = 2;
    }
    return 0;
}

// Leaves the field without a handle and TargetControl at 0, so later calls do not use a destroyed
// window. The IsWindow test covers a control that has already gone, for instance together with its
// parent.
int DestroyFieldControl() {
    FieldView f = CurrentField();
    if (!f.Exists()) return 0;
    windowLayer.TargetControl = f.ControlHandle();
    // An edit field of this sub-kind has a second window, its spin control, found under the id
    // 2000 plus the field's id. It is not reached through the field's handle, so it is destroyed
    // separately.
    if (f.Letter(fc::controlKind) == 'e' && f.Letter(fc::subKind) == 'b' && windowLayer.TargetWindow)
        if (HWND spin = GetDlgItem(windowLayer.TargetWindow, 2000 + f.Id())) DestroyWindow(spin);
    if (windowLayer.TargetControl && IsWindow(windowLayer.TargetControl)) DestroyWindow(windowLayer.TargetControl);
    windowLayer.TargetControl = 0;
    f.SetControlHandle(0);
    return 0;
}

int StopPanelMedia(int16_t flag) {
    if (flag) CloseWindowMedia(0);
    return 0;
}

int RepaintFieldControl() {
    FieldView f = CurrentField();
    const HWND control = f.Exists() ? f.ControlHandle() : 0;
    if (!control) return 0;
    // InvalidateRect just marks the area; UpdateWindow makes the control paint before the call
    // returns.
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    return 0;
}

int UpdateCurrentWindow() {
    if (HWND window = LoadTargetWindow()) UpdateWindow(window);
    return 0;
}

int CloseComboDropDown() {
    // While the cell cursor flag is set the list is left as it is. The size test comes first
    // because part C may end before the flag.
    const bool cellCursor = C().size() > wc::cellCursorFlag && C().Byte(wc::cellCursorFlag);
    FieldView f = CurrentField();
    if (!cellCursor && f.Exists() && f.Letter(fc::controlKind) == 'o' && f.ControlHandle())
        SendMessageA(f.ControlHandle(), CB_SHOWDROPDOWN, FALSE, 0);
    return 0;
}

// Shows the text in one of two ways: in a status bar control, as a whole or split into parts, or
// drawn as a line at the bottom of the window itself. The properties of the current panel decide
// which.
int SetStatusBarText(int16_t rule, const uint8_t* text, int length) {
    HWND window = LoadTargetWindow();
    if (!window || !HaveRecord() || !text) return 0;
    // At most 255 characters, copied and ended.
    char copy[256];
    const int n = std::clamp(length, 0, 255);
    std::memcpy(copy, text, static_cast<size_t>(n));
    copy[n] = 0;
    const ByteView pb = Cp().properties.b, pc = Cp().properties.c;
    const int16_t status = pb.size() > 32 ? pb.I16(32) : 0;
    const bool barCase = (pc.size() > 67 && (pc.Byte(67) & 4)) || status == -2;
    if (barCase) {
        HWND owner = window;
        // With -2 the bar belongs to the outermost window, so the parent numbers are followed
        // upwards until there is none. The guard ends the loop even if the numbers form a circle,
        // and the own window is selected again afterwards.
        if (status == -2) {
            const int16_t own = B().I16(wb::number);
            for (int guard = 0; guard < kMaxWindowNumber && B().I16(wb::parent) > 0; ++guard)
                if (SelectWindowByNumber(B().I16(wb::parent)) != 0) break;
            owner = B().U32(wb::handle);
            SelectWindowByNumber(own);
        } else if (B().I16(wb::companion) != 0 && GetParent(window)) {
            owner = GetParent(window);  // its companion window carries the bar
        }
        HWND bar = owner ? GetDlgItem(owner, kStatusBarId) : 0;
        if (!bar) return 0;
        if (copy[0] != '/') {
            SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(copy));
            return 0;
        }
        // /width/letter/text/ for each part; width -1 reaches the right border.
        int edges[20];
        char texts[20][256];
        int styles[20];
        int parts = 0, right = 0;
        const char* p = copy + 1;
        // For "/10/n/Name/-1/b/Rest/" the first part is 10 tenths of a column wide, without
        // borders, showing Name; the second runs to the right border and shows Rest. A part whose
        // closing slash is missing is dropped together with what follows it.
        while (*p && parts < 20) {
            const char* end = std::strchr(p, '/');
            if (!end) break;
            const bool negative = *p == '-';
            int width = 0;
            for (const char* q = p; q < end; ++q)
                if (*q >= '0' && *q <= '9') width = width * 10 + (*q - '0');
            p = end + 1;
            end = std::strchr(p, '/');
            if (!end) break;
            const char style = *p;
            p = end + 1;
            end = std::strchr(p, '/');
            if (!end) break;
            const size_t len = static_cast<size_t>(end - p);
            // The source copy holds at most 255 characters, so a text and its end mark fit in one
            // row of 256.
            std::memcpy(texts[parts], p, len);
            texts[parts][len] = 0;
            styles[parts] = style == 'n' ? SBT_NOBORDERS : 0;
            p = end + 1;
            if (negative && width == 1) {
                edges[parts++] = -1;
                break;
            }
            // The control wants right edges, not widths, so the widths are added up: parts of 50
            // and 30 pixels give the edges 50 and 80.
            right += ColumnTenthsToPixels(width);
            edges[parts++] = right;
        }
        if (parts == 0) return 0;
        // The parts must exist before their texts are set. The border style travels in the same
        // argument as the part's index, so the two are combined.
        SendMessageA(bar, SB_SETPARTS, static_cast<WPARAM>(parts), reinterpret_cast<LPARAM>(edges));
        for (int i = 0; i < parts; ++i)
            SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(i | styles[i]), reinterpret_cast<LPARAM>(texts[i]));
        return 0;
    }
    // The status line drawn in the window; not in a window that scrolls vertically.
    if (B().I16(wb::visibleRows) < B().I16(wb::virtualRows) && C().Byte(wc::type) != 't') return 0;
    NotifyStatusBarText(0);
    const int16_t took = BeginWindowDrawing();
    HDC dc = windowLayer.DrawingContext;
    if (dc) {
        RECT client;
        GetClientRect(window, &client);
        // The line is at least 19 pixels high, even where the window's cells are lower.
        const int lineHeight = std::max(19, static_cast<int>(B().I16(wb::cellHeight)));
        if (rule) {
            MoveToEx(dc, 0, client.bottom - lineHeight - 1, nullptr);
            LineTo(dc, client.right, client.bottom - lineHeight - 1);
        }
        RECT band{0, client.bottom - lineHeight, client.right, client.bottom};
        // The band is filled with the class background first; the text is drawn transparently and
        // would otherwise lie over the previous one.
        FillRect(dc, &band, static_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND)));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 8, band.top, copy, n);
    }
    EndWindowDrawing(took);
    NotifyStatusBarText(1);
    return 0;
}

// The numbers 1 to 10 set a shape, -2 asks whether one is active, -1 keeps an active one, and the
// remaining numbers up to 0 go back to the arrow. Apart from the query, 0 means done and 1 means a
// number above 10, which changes nothing.
int16_t SetMousePointer(int16_t number) {
    if (number > 10) return 1;
    if (number == -2) return windowLayer.ActivePointer ? 1 : 0;
    if (number >= 1) {
        windowLayer.ActivePointer = LoadCursorA(0, MAKEINTRESOURCEA(kSystemPointerTable[number - 1]));
        SetCursor(windowLayer.ActivePointer);
        return 0;
    }
    if (number == -1 && windowLayer.ActivePointer) return 0;  // the shape stays
    SetCursor(LoadCursorA(0, IDC_ARROW));
    windowLayer.ActivePointer = 0;
    return 0;
}

// A direction other than 0 stores TargetControl in the current field; 0 loads it from there, or
// clears it when there is no field. The result tells whether TargetControl is now set.
int16_t ExchangeControlHandle(int16_t direction) {
    FieldView f = CurrentField();
    if (direction) {
        if (f.Exists()) f.SetControlHandle(windowLayer.TargetControl);
    } else {
        windowLayer.TargetControl = f.Exists() ? f.ControlHandle() : 0;
    }
    return windowLayer.TargetControl ? 1 : 0;
}

int ConvertHundredthsToCells(int16_t* width, int16_t* height) {
    // 96 pixels to the inch; a window without a cell size yet converts nothing.
    const int cellW = HaveRecord() ? B().I16(wb::cellWidth) : 0;
    const int cellH = HaveRecord() ? B().I16(wb::cellHeight) : 0;
    // Converted in place: 250 hundredths are 240 pixels, and with cells 8 wide 250 * 96 / 800
    // gives 30 columns. Fractions are cut off.
    if (width && cellW > 0) *width = static_cast<int16_t>(*width * 96 / (cellW * 100));
    if (height && cellH > 0) *height = static_cast<int16_t>(*height * 96 / (cellH * 100));
    return 0;
}

// The first placement's size (kept in the user data when the window asked
// for it) is as small as the user may size it; a child stays inside its parent.
int AnswerMinMaxInfo(HWND window, MINMAXINFO* info) {
    if (!info) return 0;
    int filled = 0;
    // The two sizes share one 32-bit value, width in the low half and height in the high half:
    // 0x012C0190 is 400 wide and 300 high. If either is 0, no minimum is set.
    const auto data = static_cast<uint32_t>(GetWindowLongPtrA(window, GWLP_USERDATA));
    const LONG width = data & 0xFFFF, height = data >> 16;
    if (width && height) {
        info->ptMinTrackSize = POINT{width, height};
        filled = 1;
    }
    HWND parent = GetParent(window);
    // GetParent also returns the owner of a window that is no child, so the style is tested as
    // well; an owned window may grow beyond its owner.
    if (parent && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        RECT c;
        GetClientRect(parent, &c);
        info->ptMaxSize = info->ptMaxTrackSize = POINT{c.right, c.bottom};
        info->ptMaxPosition = POINT{0, 0};
        filled = 1;
    }
    return filled;
}

// Another program's palette changed the colours our images are drawn with:
// every window is drawn again. Our own realisations need nothing.
int OnPaletteChanged(HWND realiser) {
    if (!SharedImagePalette() || !HaveRecord()) return 0;
    const int16_t own = B().I16(wb::number);
    // A window counts as ours when a record carries its handle. The caller also tries the parent,
    // because a control inside one of our windows may have realised the palette and has no record
    // of its own.
    auto ours = [](HWND window) {
        if (!window) return false;
        for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
            if (ElementRecord(ByteView(r, LoadU16(r))).PartB().U32(wb::handle) == window) return true;
        return false;
    };
    if (!ours(realiser) && !ours(GetParent(realiser))) {
        for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
            if (const HWND w = ElementRecord(ByteView(r, LoadU16(r))).PartB().U32(wb::handle)) InvalidateRect(w, nullptr, TRUE);
    }
    SelectWindowByNumber(own);
    return 0;
}

}  // namespace kiv
