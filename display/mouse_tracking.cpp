// Mouse tracking and clicks of KIV: a click in a panel window ends the wait
// with its position, the field under it and an event (click, double click,
// right click, image button, a click outside the region); the tracking modes
// hold the capture while the pointer is inside the tracked rectangle and
// scroll the window while the left button drags past its edges.
//
// Rules:
//  1. The hit test reads the tracked window's own record, whichever window
//     the message came from.
//  2. The capture never reaches another process: it is the window system's.
#include <algorithm>
#include <cstring>

#include "display/field_controls.h"
#include "display/item_dragging.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_navigation.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/input_checks.h"
#include "runtime/key_translation.h"
#include "runtime/panel_object.h"
#include "runtime/screen_command_hooks.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// What must survive from one mouse message to the next. The rectangle is in client pixels of the
// tracked window and may reach over a neighbour pane; the mode itself is kept apart, in the
// pointer table's TrackingMode.
struct TrackingState {
    HWND TrackingWindowHandle = 0;
    int16_t left = 0, top = 0, width = 0, height = 0;  // TrackingRectangle
    HWND NeighbourPaneWindow = 0;
    HWND RegionWindow = 0;
    int16_t regionWidth = 0, regionHeight = 0;  // RegionSize
    // Set in mode 3 by a press inside the rectangle; until then OnMouseMove neither scrolls nor
    // tests for leaving.
    uint8_t PressedInsideFlag = 0;
    uint8_t LeftButtonDown = 0;
    // Set by the double click message and consumed by the release after it, which then posts the
    // double click event instead of the plain one.
    uint8_t LeftDoubleClickMark = 0;
    uint8_t RightDoubleClickMark = 0;
    uint32_t LastAutoScrollTime = 0;
};
TrackingState tracking;

CurrentPointerTable& Cp() { return CurrentPointers(); }
// 0 is off, 1 and 3 track with the capture held, 2 waits without it for the pointer to come back.
// Mode 3 keeps the capture even when the pointer leaves.
int16_t& Mode() { return Cp().TrackingMode; }
bool OddMode() { return Mode() & 1; }
ByteView WindowB() { return Cp().window.b; }

// Part B of a record lies behind two bytes and the window table, so it can be read without making
// that window current.
ByteView RecordB(uint8_t* record) { return ByteView(record + 2 + kWindowTableSize, kWindowPartBSize); }
int16_t CurrentNumber() { return WindowB().size() >= 2 ? WindowB().I16(wb::number) : 0; }

// Walks the window list and leaves the current window as it is. Number 0 ends the loop before its
// first step and gives nullptr.
uint8_t* RecordByNumber(int16_t number) {
    for (uint8_t* r = NextWindowRecord(nullptr); r && number; r = NextWindowRecord(r))
        if (RecordB(r).I16(wb::number) == number) return r;
    return nullptr;
}

bool CellCursor() { return Cp().window.c.size() > wc::cellCursorFlag && Cp().window.c.Byte(wc::cellCursorFlag) != 0; }
// The size test also covers the read of byte 100 in HandleRightClick.
bool ConverseRunning() { return Cp().converse.character.size() > 102; }

// The client size of a window.
SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Runs `work` with the numbered window's record current, then selects the previous one again.
template <typename Work>
void WithWindow(int16_t number, Work work) {
    const int16_t before = CurrentNumber();
    // When the window cannot be selected, the work is skipped and nothing needs restoring, so
    // callers keep their old values.
    if (SelectWindowByNumber(number) != 0) return;
    work();
    // With no window current before, the numbered one stays selected.
    if (before) SelectWindowByNumber(before);
}

int SetRegionWindow(int16_t number) {
    WithWindow(number, [] {
        tracking.RegionWindow = WindowB().U32(wb::handle);
        const SIZE s = ClientSize(tracking.RegionWindow);
        tracking.regionWidth = static_cast<int16_t>(s.cx);
        tracking.regionHeight = static_cast<int16_t>(s.cy);
    });
    return 0;
}

// The right and bottom edges are exclusive: with left 0 and width 640, x 639 is inside and 640 is
// outside.
bool Outside(int x, int y) {
    return x < tracking.left || x >= tracking.left + tracking.width || y < tracking.top ||
           y >= tracking.top + tracking.height;
}

void ActivateChildCaption(HWND window) {
    if (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD) SetCaptionActivation(window);
}

// Step 5b: the field under the pointer, selected; 0 for none.
int16_t FieldUnderPointer() {
    // While the capture is held a click counts as a position and not as a field.
    if (OddMode()) return 0;
    // The lower bound of 1 keeps the divisions below from dividing by zero. With cells 8 pixels
    // wide, PointerX 25 falls in column 3.
    const int cellW = std::max<int>(1, WindowB().I16(wb::cellWidth));
    const int cellH = std::max<int>(1, WindowB().I16(wb::cellHeight));
    const int field = FindFieldAtCell(Cp().PointerY / cellH, Cp().PointerX / cellW, 1);
    if (field && CellCursor()) {
        const uint8_t kind = CurrentField().Letter(fc::controlKind);
        if (kind != 'p' && kind != 'i') return 0;
    }
    return static_cast<int16_t>(field);
}

// The selection to put back after a click, since the hit test moves the current field.
struct PreviousField {
    int16_t id = 0, group = 0, occurrence = 0, key = 0;
};

void RestorePrevious(const PreviousField& p) {
    if (p.id && SelectFieldById(p.id) == 0) windowLayer.TargetControl = CurrentField().ControlHandle();
    else ClearCurrentField();
}

}  // namespace

// Starts, rearms or ends tracking. With keep 0 a start measures everything afresh; a nonzero keep
// reuses the stored rectangle and windows and becomes the new mode. For requests 4 and 5 keep
// carries the number of the region window instead.
int SetMouseTracking(int16_t request, int16_t keep) {
    LoadTargetWindow();
    if (request == 0) {
        // Mode 3 holds on to the capture when the caller asks to keep tracking, which is what
        // makes SetMouseTracking(0, 2) harmless to it.
        if (Mode() != 0 && !(Mode() == 3 && keep)) ReleaseCapture();
        if (keep == 0) tracking.RegionWindow = tracking.NeighbourPaneWindow = 0;
    } else {
        int16_t number = 0;
        if (request == 4 || request == 5) {
            number = keep;
            keep = 0;
        }
        if (keep == 0) {
            // Cleared before the two calls below, which fill them in again; if either finds
            // nothing to set, no handle of an earlier tracking remains.
            tracking.RegionWindow = tracking.NeighbourPaneWindow = 0;
            Cp().TrackingWindow = CurrentNumber();
            RecomputeTrackingRegion();
            if (request == 4 || request == 5) {
                SetRegionWindow(number);
                // Requests 4 and 5 are modes 1 and 3 with a region window: request 5 with keep 7
                // runs as mode 3 with window 7 as the region.
                request = request == 4 ? 1 : 3;
            }
            tracking.TrackingWindowHandle = windowLayer.TargetWindow;
        }
        if (!OddMode()) {
            if (request == 3) {
                // Mode 3 takes the capture wherever the pointer is.
                SetCapture(tracking.TrackingWindowHandle);
                tracking.PressedInsideFlag = 0;
            } else {
                POINT p{};
                GetCursorPos(&p);
                ScreenToClient(tracking.TrackingWindowHandle, &p);
                const bool inside = TrackingHitTest(p.x, p.y) >= 0;
                if (inside) SetCapture(tracking.TrackingWindowHandle);
                // With the pointer outside, or the capture not obtained, the tracking starts in
                // mode 2 and OnMouseMove takes the capture when the pointer enters.
                if (!inside || GetCapture() != tracking.TrackingWindowHandle) keep = 2;
            }
        }
    }
    if (keep == 0) Mode() = request;
    else if (Mode() != 3) Mode() = keep;
    return 0;
}

int RecomputeTrackingRegion() {
    // If the tracked window can no longer be selected, the last rectangle stays in force.
    WithWindow(Cp().TrackingWindow, [] {
        const SIZE s = ClientSize(WindowB().U32(wb::handle));
        tracking.left = 0;
        tracking.top = 0;
        tracking.width = static_cast<int16_t>(s.cx);
        tracking.height = static_cast<int16_t>(s.cy);
        // A pane of a parent: the rectangle reaches over its neighbour pane, past the dividing line.
        if (const int16_t parent = WindowB().I16(wb::parent); parent != 0) {
            // The pane's top in pixels: row 10 with a unit of 16 gives 160.
            const int16_t paneTop = static_cast<int16_t>(WindowB().I16(wb::positionRow) * GetPositionUnitY());
            BeginSplitterDrag(&tracking.top, &tracking.height, paneTop, CurrentNumber(), &tracking.NeighbourPaneWindow,
                              parent);
        } else {
            BeginSplitterDrag(nullptr, nullptr, 0, 0, nullptr, 0);
        }
    });
    return 0;
}

int RecomputeTrackingRegionFor(int16_t window) {
    // Other windows may change size without touching the rectangle, which belongs to the tracked
    // one.
    if (Mode() != 0 && window != 0 && Cp().TrackingWindow == window) RecomputeTrackingRegion();
    return 0;
}

// Gives -1 outside, 0 inside, or the direction to scroll: 1 left, 2 right, 3 up, 4 down. Columns
// are tested before rows, so a drag past a corner scrolls sideways. At the end of the scroll range
// the answer is 0 and not -1, which keeps the capture during the drag.
int TrackingHitTest(int x, int y) {
    uint8_t* record = RecordByNumber(Cp().TrackingWindow);
    if (!record) return Outside(x, y) ? -1 : 0;
    const ByteView b = RecordB(record);
    // Dragging past an edge scrolls only while no splitter distance is in play.
    const bool scroll = tracking.LeftButtonDown != 0 && GetSplitterDistance(nullptr) == 0;
    const int firstColumn = b.I16(wb::originColumn), firstRow = b.I16(wb::originRow);
    if (x < 0 && scroll) return firstColumn > 0 ? 1 : 0;
    if (x < tracking.left) return -1;
    if (y < 0 && scroll) return firstRow > 0 ? 3 : 0;
    if (y < tracking.top) return -1;
    // With 120 virtual and 80 visible columns the window scrolls right while its first column is
    // below 40.
    if (x >= tracking.left + tracking.width && scroll)
        return firstColumn < b.I16(wb::virtualColumns) - b.I16(wb::visibleColumns) ? 2 : 0;
    if (x >= tracking.left + tracking.width) return -1;
    if (y >= tracking.top + tracking.height && scroll)
        return firstRow < b.I16(wb::virtualRows) - b.I16(wb::visibleRows) ? 4 : 0;
    if (y >= tracking.top + tracking.height) return -1;
    return 0;
}

int OnMouseMove(HWND window, WPARAM flags, int x, int y) {
    // A release may have gone to another window; the button state in the move itself corrects the
    // flag.
    if (!(flags & MK_LBUTTON)) tracking.LeftButtonDown = 0;
    if (HintStateNow() != 0) {
        // The owner is read while the hint still stands, because HotSpotAction needs it after
        // EndHint.
        const HWND owner = HintOwner();
        EndHint(2);
        HotSpotAction(owner, -3);
    }
    if (Mode() == 1 || Mode() == 3) {
        int d = 0;
        if (Mode() == 3 && tracking.PressedInsideFlag == 0) {
            d = 0;
        } else if (window == tracking.RegionWindow && tracking.RegionWindow) {
            // Here the coordinates belong to the region window, so they are held against its own
            // size and not against the tracked rectangle.
            if (x < 0 || y < 0 || x >= tracking.regionWidth || y >= tracking.regionHeight) {
                ReleaseCapture();
                Mode() = 2;
            }
        } else {
            d = TrackingHitTest(x, y);
        }
        if (d >= 1 && d <= 4) {
            const uint32_t now = GetTickCount();
            // At most one scroll step in 50 ms, however fast the moves arrive. The second test
            // covers the tick counter's wrap: from 0xFFFFFFF0 to 10 only 26 ms pass, but the step
            // is taken at once.
            if (now - tracking.LastAutoScrollTime > 50 || now < tracking.LastAutoScrollTime) {
                tracking.LastAutoScrollTime = now;
                WithWindow(Cp().TrackingWindow, [d] {
                    SuspendItemFrame(1);
                    ScrollWindow(d, 0);
                    // Repaints at once, while the item frame is still suspended, so that the frame
                    // comes back over the scrolled contents.
                    UpdateWindow(WindowB().U32(wb::handle));
                    SuspendItemFrame(0);
                });
            }
        } else if (d == -1) {
            // Mode 1 gives up the capture and becomes 2; mode 3 stays as it is.
            SetMouseTracking(0, 2);
        }
    } else if (Mode() == 2) {
        if (window == tracking.RegionWindow && tracking.RegionWindow) {
            SetCapture(tracking.RegionWindow);
            Mode() = 1;
        } else if (window == tracking.TrackingWindowHandle || window == tracking.NeighbourPaneWindow ||
                   IsChild(tracking.TrackingWindowHandle, window)) {
            // Keeps the stored rectangle and checks the cursor again, so a pointer over the window
            // but outside the rectangle leaves the mode at 2.
            SetMouseTracking(1, 1);
        }
    }
    // Messages of other windows carry their own coordinates.
    if (window == tracking.TrackingWindowHandle || window == windowLayer.TargetWindow)
        HandleFrameDrag(x, y, tracking.LeftButtonDown);
    if (windowLayer.ActivePointer) {
        SetCursor(windowLayer.ActivePointer);
        // 1 tells the caller that the cursor has been set here.
        return 1;
    }
    return 0;
}

int OnLeftButtonDown(HWND window, int x, int y) {
    // Tested before LeftButtonDown is set. With the flag already on, a press left of a window
    // scrolled fully left would give 0 and pass for one inside.
    if (Mode() == 3) tracking.PressedInsideFlag = TrackingHitTest(x, y) == 0 ? 1 : 0;
    tracking.LeftButtonDown = 1;
    if (OddMode()) {
        bool beyond = false;
        // Measured against the pane's own visible rows, since the tracked rectangle can include
        // the neighbour pane.
        WithWindow(Cp().TrackingWindow, [y, &beyond] { beyond = y < 0 || y >= RowsToPixels(WindowB().I16(wb::visibleRows)); });
        // Above or below the pane: the dividing line there, then the click.
        if (beyond) {
            HandleSplitterPress(y);
            return HandleLeftClick(window, x, y, 0);
        }
    }
    // A press on the editor's selection frame starts its drag and goes no further.
    if (OddMode() && window == windowLayer.TargetWindow && HandleFramePress(x, y)) return 0;
    return HandleLeftClick(window, x, y, 0);
}

// Kind 0 is the press, 1 the release and 2 the double click. A double click arrives as press,
// release, double click, release: the first release posts the plain event, the third message sets
// the mark, and the last release posts the double click event.
int HandleLeftClick(HWND window, int x, int y, int kind) {
    if (kind == 0) ActivateChildCaption(window);
    else if (kind == 1 && tracking.LeftButtonDown == 0) return 0;
    // The capture delivers clicks from anywhere on the screen, so the position may lie outside the
    // rectangle.
    if (OddMode() && Outside(x, y)) {
        bool taken = false;
        if (Mode() == 3 && tracking.RegionWindow) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            RECT r{};
            GetWindowRect(tracking.RegionWindow, &r);
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
                // The click goes on as one in the region window, with the position in that
                // window's client pixels.
                ScreenToClient(tracking.RegionWindow, &p);
                window = tracking.RegionWindow;
                x = p.x;
                y = p.y;
                taken = true;
            }
        }
        if (!taken && kind == 1 && window == tracking.TrackingWindowHandle) {
            if (Mode() == 3) {
                // This way out skips the update of the flag further down, so it is cleared here.
                tracking.LeftButtonDown = 0;
                Cp().PendingEvent = -14;  // REGION-CLICK-EVENT
                return 0;
            }
            // In mode 1 a drag released outside counts at the nearest edge: with left 0 and width
            // 640, x 700 becomes 639.
            if (x < tracking.left) x = 0;
            if (x >= tracking.left + tracking.width) x = tracking.left + tracking.width - 1;
            if (y < tracking.top) y = 0;
            if (y >= tracking.top + tracking.height) y = tracking.top + tracking.height - 1;
        }
    } else if (OddMode() && tracking.NeighbourPaneWindow && window == tracking.TrackingWindowHandle) {
        int at = y;
        if (ClampSplitterPosition(&at, tracking.top, tracking.height, kind) == 1) {
            // Over the neighbour pane: a click there.
            window = tracking.NeighbourPaneWindow;
        }
        // The call may have moved the position through its pointer, so it is taken back whether or
        // not the click changed windows.
        y = at;
    }
    const bool other = window != windowLayer.TargetWindow;
    PreviousField previous;
    bool panel = !Cp().properties.b.empty();
    if (other) {
        // Past this check there is no early return, so the PopWindowContext at the end is reached
        // on each path.
        if (!CheckWindowInput(window)) return 0;
        Cp().SwitchWindow = CurrentNumber();
        uint8_t name[8];
        Cp().window.c.CopyOut(wc::panel, name, 8);
        // Without a panel name, or when the panel does not load, the field search and the events
        // below are skipped.
        panel = name[0] && LoadPanel(name) == 0;
    } else if (CurrentField().Exists()) {
        CloseComboDropDown();
        const FieldView f = CurrentField();
        previous.id = f.Id();
        previous.group = f.Number(fb::groupId);
        previous.occurrence = f.Number(fb::occurrence);
        if (!CellCursor()) previous.key = f.Number(fb::buttonKey);
    }
    // Set for the double click as well, or the release after it would be dropped at the top.
    tracking.LeftButtonDown = kind == 1 ? 0 : 1;
    if (WindowB().I16(wb::visibleColumns) > 0 && panel) {
        SetPointerFromPixels(x, y);
        int16_t field = FieldUnderPointer();
        if (other || (field != previous.id && !CellCursor())) {
            // A press leaves PendingField alone; the move to the field comes with the release or
            // the double click.
            if (field && kind != 0) {
                if (GetFieldNavigationState() != 'y') {
                    Cp().PendingField = field;
                } else if (CurrentField().Number(fb::groupId) != 0) {
                    // Read first, because the group search can move the current field; the clicked
                    // one is selected again after it.
                    const uint8_t flags = CurrentField().Letter(fc::displayFlags);
                    const int first = FindFirstGroupMember();
                    SelectFieldById(field);
                    if (first) Cp().PendingField = static_cast<int16_t>(first);
                    else if (flags & 2) field = 0;
                }
            }
            const FieldView f = CurrentField();
            if (!other && field && f.Letter(fc::controlKind) == 'i' && f.Number(fb::buttonKey) && Cp().PendingField > 0) {
                const int16_t key = f.Number(fb::buttonKey);
                // For these keys the pending field is stored negated, field 12 as -12. The test
                // for a positive value above keeps it from being negated twice.
                if (key == PanelWord(7) || key == PanelWord(8) || key == previous.key || IsPanelExitKey(key, 0x800))
                    Cp().PendingField = static_cast<int16_t>(-Cp().PendingField);
            }
        }
        const FieldView f = CurrentField();
        if (field && f.Exists() && f.Letter(fc::controlKind) == 'i' && GetFieldInputState() != 'g') {
            const uint8_t state = GetFieldInputState();
            const int16_t key = f.Number(fb::buttonKey);
            if (kind == 0) {
                // The press and the release form a pair: 1 here, 0 when the button comes up.
                ClickImageField(1);
            } else if (kind == 1 && tracking.LeftDoubleClickMark) {
                if (!(state == 'y' && key)) Cp().PendingEvent = -12;  // DOUBLE-CLICK-EVENT
                tracking.LeftDoubleClickMark = 0;
            } else if (kind == 1) {
                ClickImageField(0);
                // A button in state 'y' reports a fixed event with its key and field beside it;
                // otherwise the key itself becomes the event.
                if (state == 'y' && key) {
                    Cp().PendingEvent = -8;  // DISPLAY-ONLY-BUTTON-EVENT
                    Cp().ButtonKey = key;
                    Cp().CommandId = field;
                } else {
                    Cp().PendingEvent = key;
                }
            } else {
                tracking.LeftDoubleClickMark = 1;
            }
        } else if (kind == 1 && tracking.LeftDoubleClickMark) {
            Cp().PendingEvent = -12;
            tracking.LeftDoubleClickMark = 0;
            NotifyMouseEvent(2);
        } else if (kind == 1) {
            Cp().PendingEvent = -10;  // POINTER-EVENT
            NotifyMouseEvent(3);
        } else if (kind == 2) {
            tracking.LeftDoubleClickMark = 1;
        }
    }
    // The hit test and the group search moved the selection, so the state from before the click
    // comes back on both paths.
    if (other) PopWindowContext();
    else RestorePrevious(previous);
    return 0;
}

// Kinds are those of HandleLeftClick. For pointer letters 'r' and 'o' the release posts an event;
// for others a right click can open a menu, but just in a child (source 1) or grandchild (source
// 2) of the outside parent.
int HandleRightClick(HWND window, int x, int y, int kind) {
    if (!ConverseRunning()) return 0;
    const uint8_t pointer = Cp().converse.character.Byte(100);
    int source = 0;
    if (pointer != 'r' && pointer != 'o') {
        const HWND outside = windowLayer.OutsideParent;
        const HWND parent = GetParent(window);
        if (outside && parent == outside) source = 1;
        else if (outside && parent && GetParent(parent) == outside) source = 2;
        else return 0;
    }
    if ((Mode() == 3 && (x < 0 || x >= tracking.width || y < 0 || y >= tracking.height)) ||
        window != windowLayer.TargetWindow)
        return 0;
    PreviousField previous;
    if (CurrentField().Exists()) previous.id = CurrentField().Id();
    int16_t field = 0;
    if (WindowB().I16(wb::visibleColumns) > 0 && !Cp().properties.b.empty()) {
        SetPointerFromPixels(x, y);
        field = FieldUnderPointer();
        // Recorded for each kind, and 0 when the click hits no field.
        Cp().ClickedField = field;
    }
    if (kind == 1) {
        if (source == 0) {
            // As on the left side, the mark set by the double click picks the event at the release
            // after it.
            Cp().PendingEvent = tracking.RightDoubleClickMark ? -13 : -11;  // RIGHT-(DOUBLE-)CLICK-EVENT
        } else if (!tracking.RightDoubleClickMark && field == 0) {
            HMENU menu = 0;
            if (source == 1) {
                menu = WindowB().U32(wb::menuHandle);
            } else if (uint8_t* parentRecord = RecordByNumber(WindowB().I16(wb::parent))) {
                // A grandchild shows the menu of its parent's record, read without selecting that
                // window.
                menu = RecordB(parentRecord).U32(wb::menuHandle);
            }
            // Stored before the menu opens, because TrackPopupMenu returns only after the menu has
            // closed. It is set to 0 when there is no menu.
            windowLayer.CurrentMenuHandle = menu;
            POINT p{x, y};
            // TrackPopupMenu takes screen coordinates.
            ClientToScreen(window, &p);
            if (menu) TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
        }
        tracking.RightDoubleClickMark = 0;
    } else if (kind == 2) {
        tracking.RightDoubleClickMark = 1;
    }
    RestorePrevious(previous);
    return 0;
}

}  // namespace kiv
