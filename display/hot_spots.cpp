// Splitter bars, hot-spot windows and hover hints of KIV. A splitter bar is
// dragged with the mouse and reports its new place as POINTER-EVENT; a hot
// spot lies over an image field, draws it, acts as a button, changes the
// pointer and, for a display-only field, shows the field's hint in a popup
// of its own class after the ?HIN delay.
//
// Rules:
//  1. A hot spot raises its button event only for a release while it holds
//     the capture: dragging out and releasing outside gives nothing.
//  2. A splitter drag that loses the capture without a release ends at once:
//     the parent is unlocked and the device context given back.
#include <algorithm>
#include <cstring>
#include <string>

#include "display/drawing_support.h"
#include "display/field_controls.h"
#include "display/window_layer.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/input_checks.h"
#include "runtime/library_file.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// Two window procedures turn mouse, timer and paint messages into steps on two shared records, one
// for the bar being dragged and one for the hot spot in play. TrackSplitterDrag runs a drag
// through numbered phases, and HotSpotMouseMove, HintStep and HotSpotAction share the capture and
// the hint state between them. Results are left as pending values in the current-pointer table,
// not returned. Work on a field first pushes the window's context, then selects its panel and
// field, and pops the context at the end, so each successful push needs its pop.
struct SplitterDrag {
    HWND bar = 0;
    HWND parent = 0;
    HDC dc = 0;
    // In the bar's own client coordinates, while both rectangles below are in the parent's.
    POINT press{};
    RECT barRect{}, dragRect{};
    // What the device context held before the drag, put back before it is released.
    HGDIOBJ pen = 0, brush = 0;
    int rop = 0;
};
SplitterDrag drag;

// One record serves all hot spots, since only one of them can hold the capture or own a hint at a
// time.
struct HotSpotState {
    HWND pressed = 0;
    // Set while a held press has been dragged outside, so that leaving and coming back each act
    // once.
    uint8_t pointerLeft = 0;
    // Set by a double click and used up by the release that follows it.
    uint8_t doubleClick = 0;
    HCURSOR cursor = 0;  // loaded once
    // Nonzero while a hot spot's pointer is in force; it stays set when the pointer is only
    // suspended.
    HCURSOR shown = 0;
    uint8_t HintState = 0;  // 0 none, 1 nothing to show, 2 shown, 3 waiting, 4 ending
    HWND owner = 0;
    HWND popup = 0;
    // The popup has no control number to derive a field from, so its field and the window of that
    // field are kept here for painting.
    int16_t field = 0;
    HWND window = 0;
    // 0 means not read yet.
    int16_t delay = 0;
};
HotSpotState hot;

CurrentPointerTable& Cp() { return CurrentPointers(); }
ByteView WindowB() { return Cp().window.b; }
int16_t CurrentNumber() { return WindowB().size() >= 2 ? WindowB().I16(wb::number) : 0; }

// The casts keep the sign: with the capture held, a point left of or above the window is negative,
// so 0xFFFB must become -5 and not 65531.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// Kind 2 moves up and down; any other stored value counts as 1, which moves sideways.
int BarKind(HWND bar) {
    const LONG_PTR data = GetWindowLongPtrA(bar, GWLP_USERDATA);
    return data == 2 ? 2 : 1;
}

// The window's current panel selected; false when it cannot be.
bool SelectWindowPanel() {
    uint8_t name[8];
    if (Cp().window.c.size() < wc::panel + 8) return false;
    Cp().window.c.CopyOut(wc::panel, name, 8);
    return name[0] && LoadPanel(name) == 0;
}

// Undoes the numbering of the control windows: a control id of kFieldControlBase + 7 gives field
// 7.
int16_t HotSpotField(HWND window) { return static_cast<int16_t>(GetDlgCtrlID(window) - kFieldControlBase); }

// The hint text of the current field, trailing blanks cut.
std::string HintText() {
    const FieldView f = CurrentField();
    if (!f.Exists() || f.HeaderLength() <= 20) return {};
    const ByteView piece = f.Piece(kHintPiece);
    std::string text(reinterpret_cast<const char*>(piece.data()), piece.size());
    while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
    return text;
}

// Phase 0 starts, 1 moves, 2 ends with a new place, and 3 ends without one. The outline is drawn
// by inverting pixels, so drawing the same rectangle twice restores the screen. For that reason
// the later phases first redraw the last rectangle to erase it.
void TrackSplitterDrag(int phase, HWND bar, POINT point) {
    if (phase == 0) {
        drag = SplitterDrag{};
        drag.bar = bar;
        drag.parent = GetParent(bar);
        drag.press = point;
        RECT r{};
        GetWindowRect(bar, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(drag.parent, &a);
        ScreenToClient(drag.parent, &b);
        drag.barRect = RECT{a.x, a.y, b.x, b.y};
        LockWindowUpdate(drag.parent);
        // Ordinary drawing in the parent is held back by the lock just set; the
        // DCX_LOCKWINDOWUPDATE flag lets this context draw all the same.
        drag.dc = GetDCEx(drag.parent, 0, DCX_PARENTCLIP | DCX_LOCKWINDOWUPDATE);
        drag.rop = SetROP2(drag.dc, R2_NOT);
        drag.pen = SelectObject(drag.dc, GetStockObject(BLACK_PEN));
        drag.brush = SelectObject(drag.dc, GetStockObject(BLACK_BRUSH));
        drag.dragRect = drag.barRect;
        Rectangle(drag.dc, drag.dragRect.left, drag.dragRect.top, drag.dragRect.right, drag.dragRect.bottom);
        return;
    }
    // A zero context means no drag is running, which makes a late move or a second end harmless.
    if (!drag.dc) return;
    Rectangle(drag.dc, drag.dragRect.left, drag.dragRect.top, drag.dragRect.right, drag.dragRect.bottom);
    if (phase == 1) {
        // Each move starts from the bar's own place and adds the whole distance since the press,
        // so no error builds up. Pressed at x 3 and now at 40, a bar with left edge 100 is
        // outlined at 137.
        drag.dragRect = drag.barRect;
        if (BarKind(bar) == 2) OffsetRect(&drag.dragRect, 0, point.y - drag.press.y);
        else OffsetRect(&drag.dragRect, point.x - drag.press.x, 0);
        Rectangle(drag.dc, drag.dragRect.left, drag.dragRect.top, drag.dragRect.right, drag.dragRect.bottom);
        return;
    }
    SelectObject(drag.dc, drag.pen);
    SelectObject(drag.dc, drag.brush);
    SetROP2(drag.dc, drag.rop);
    ReleaseDC(drag.parent, drag.dc);
    LockWindowUpdate(0);
    // Copied out first, because the reset on the next line clears the rectangle that phase 2 still
    // needs.
    const RECT last = drag.dragRect;
    drag = SplitterDrag{};
    if (phase == 2) SetPointerFromPixels(last.left, last.top);
}

// Mode 1 enters a hot spot, 2 shows its pointer again, 3 suspends it while a press is dragged
// outside, and 0 drops it. Mode 3 keeps the shown cursor so that mode 2 can bring it back; after
// mode 0 only mode 1 can.
void SetHotSpotCursor(HWND window, int mode) {
    if (mode == 0 || mode == 3) {
        if (!hot.shown) return;
        if (mode == 0) hot.shown = 0;
        SetMousePointer(-1);
        if (windowLayer.ActivePointer) SetCursor(windowLayer.ActivePointer);
    } else if (mode == 1) {
        if (PushWindowContext(GetParent(window)) != 0) return;
        if (SelectWindowPanel() && SelectFieldById(HotSpotField(window)) == 0 &&
            CurrentField().Letter(fc::activeColour) != 0) {
            // The search order is the "cur" file, then the same name ending in "ani", then the
            // system's up arrow. The result is kept, so the files are searched for once until a
            // reset.
            if (!hot.cursor) {
                char path[kPathCapacity] = {};
                std::string name = MakeIconFileName("cur");
                std::snprintf(path, sizeof path, "%s", name.c_str());
                if (FileExistsOnPath(path, kSearchDirListGivePath) == kFileFound) hot.cursor = LoadCursorFromFileA(path);
                if (!hot.cursor && name.size() >= 3) {
                    name.replace(name.size() - 3, 3, "ani");
                    std::snprintf(path, sizeof path, "%s", name.c_str());
                    if (FileExistsOnPath(path, kSearchDirListGivePath) == kFileFound) hot.cursor = LoadCursorFromFileA(path);
                }
                if (!hot.cursor) hot.cursor = LoadCursorA(0, IDC_UPARROW);
            }
            hot.shown = hot.cursor;
            SetCursor(hot.shown);
        }
        PopWindowContext();
    } else if (mode == 2 && hot.shown) {
        SetCursor(hot.shown);
    }
}

void ShowHintPopup(HWND window, const std::string& text) {
    HDC dc = GetDC(window);
    HGDIOBJ before = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
    int width = r.right - r.left;
    // Long text is split into roughly equal lines. A width of 450 gives 450 / 3 + 20 = 170, and
    // the second measurement then finds the height needed with word breaks.
    if (width > 200) {
        width = width / (width / 200 + 1) + 20;
        r = RECT{0, 0, width, 0};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
        width = r.right - r.left;
    }
    SelectObject(dc, before);
    ReleaseDC(window, dc);
    const int w = width + 3, h = (r.bottom - r.top) + 3;
    RECT spot{};
    GetWindowRect(window, &spot);
    int x = spot.left;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // Shifts the popup left by just the part that would pass the right edge: x 1900 with width 173
    // on a 1920 screen becomes 1747.
    if (x + w > screenWidth) x -= x + w - screenWidth;
    // In the lower half of the screen the popup goes above the spot, otherwise below it, so it
    // does not cover the spot.
    const int y = spot.top > GetSystemMetrics(SM_CYSCREEN) / 2 ? spot.top - h : spot.bottom;
    const HWND parent = GetParent(window);
    hot.popup = CreateWindowExA(0, windowLayer.IconClass, "", WS_POPUP | WS_BORDER, x, y, w, h, parent, 0,
                                GetModuleHandleA(nullptr), nullptr);
    // Shown without activation, so the panel window keeps the keyboard focus.
    ShowWindow(hot.popup, SW_SHOWNA);
    hot.field = CurrentField().Id();
    hot.HintState = 2;
    hot.window = parent;
}

// Code 1 starts or restarts the wait, 3 is the timer running out, 0 ends the hint and gives up the
// capture, and 2 ends it but leaves the capture alone for a button press.
void HintStep(HWND window, int code) {
    // Windows timers repeat until killed, so this makes the wait fire once and lets a restart
    // count from zero.
    if (hot.HintState == 3) KillTimer(window, kTimerId);
    if (code == 1) {
        const HWND parent = GetParent(window);
        if (parent != windowLayer.TargetWindow) {
            const ByteView c = Cp().converse.character;
            if (c.size() <= 102 || c.Byte(98) == 0) return;
        }
        const HWND active = GetActiveWindow();
        if (!active || (active != parent && !IsChild(active, window))) return;
        if (hot.HintState != 3) {
            // The capture is taken for the wait itself, so that the hot spot still gets mouse
            // moves once the pointer is outside and can end the hint.
            SetCapture(window);
            hot.HintState = 3;
        }
        SetTimer(window, kTimerId, static_cast<UINT>(GetHintDelay()), nullptr);
        hot.owner = window;
    } else if (code == 3) {
        if (GetCapture() != window) {
            hot.HintState = 0;
            HotSpotAction(hot.owner, -3);
            return;
        }
        // Set before the field is looked at: if there is no hint to show, state 1 keeps moves
        // inside the spot from starting the wait again. ShowHintPopup raises it to 2.
        hot.HintState = 1;
        if (PushWindowContext(GetParent(window)) != 0) return;
        if (SelectWindowPanel() && SelectFieldById(HotSpotField(window)) == 0 && GetFieldInputState() == 'y') {
            const std::string text = HintText();
            if (!text.empty()) ShowHintPopup(window, text);
        }
        PopWindowContext();
    } else {
        if (hot.HintState == 2 && hot.popup) DestroyWindow(hot.popup);
        hot.popup = 0;
        if (code == 0 && GetCapture() == window) {
            // Releasing the capture can bring further messages in. State 4 tells HotSpotMouseMove
            // not to end this hint a second time or start a new wait meanwhile.
            hot.HintState = 4;
            ReleaseCapture();
        }
        hot.HintState = 0;
    }
}

// Paints both the hot spots and the hint popup. A popup takes its context and field from the
// stored values, a hot spot from its parent and control number.
void PaintIconWindow(HWND window) {
    const bool popup = window == hot.popup && hot.HintState == 2;
    const bool pushed = PushWindowContext(popup ? hot.window : GetParent(window)) == 0;
    const HDC saved = windowLayer.DrawingContext;
    PAINTSTRUCT ps{};
    // Done even when the context push failed, since without BeginPaint the region stays invalid
    // and WM_PAINT keeps coming.
    const HDC dc = BeginPaint(window, &ps);
    if (pushed && SelectWindowPanel()) {
        RECT client{};
        GetClientRect(window, &client);
        windowLayer.DrawingContext = dc;
        if (popup) {
            if (SelectFieldById(hot.field) == 0) {
                FillRect(dc, &client, GetHintBrush());
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, GetColourValue(4, 'f'));
                // The same font ShowHintPopup measured with; another one would break the lines
                // differently and not fit the window.
                HGDIOBJ before = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
                const std::string text = HintText();
                DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_WORDBREAK | DT_NOPREFIX);
                SelectObject(dc, before);
            }
        } else if (SelectFieldById(HotSpotField(window)) == 0) {
            ByteView c = Cp().properties.c;
            const uint8_t mark = c.size() > 75 ? c.Byte(75) : 0;
            // Marked only for the length of the repaint; the earlier value goes back afterwards.
            if (c.size() > 75) c.SetByte(75, 1);
            uint8_t colour = c.size() > 38 ? c.Byte(38) : 0;
            // Colour 4 stands for the window's background here and is replaced before the brush is
            // chosen.
            if (colour == 4) colour = Cp().window.c.Byte(wc::background);
            FillRect(dc, &client, GetColourBrush(colour, 'b'));
            RepaintField();
            if (c.size() > 75) c.SetByte(75, mark);
        }
    }
    EndPaint(window, &ps);
    windowLayer.DrawingContext = saved;
    if (pushed) PopWindowContext();
}

// Works by three cases: captured and inside, captured and outside, and not captured. The capture
// may belong to a hint wait or to a held button, and the hint state tells which.
void HotSpotMouseMove(HWND window, WPARAM flags, POINT p) {
    const SIZE size = [&] {
        RECT r{};
        GetClientRect(window, &r);
        return SIZE{r.right, r.bottom};
    }();
    const bool inside = p.x >= 0 && p.x < size.cx && p.y >= 0 && p.y < size.cy;
    if (GetCapture() == window && inside) {
        SetHotSpotCursor(window, 2);
        if (hot.HintState == 3) {
            // Each move restarts the delay, so the hint appears only after the pointer has rested.
            HintStep(window, 1);
        } else if (hot.pointerLeft) {
            HotSpotAction(window, -2);
            hot.pointerLeft = 0;
        }
    } else if (GetCapture() == window) {
        // Here the capture served the hint, so it is given up. In the other branch a button is
        // held and the capture stays, because the pointer may come back.
        if (hot.HintState != 0) {
            SetHotSpotCursor(window, 0);
            EndHint(0);
            HotSpotAction(window, -3);
        } else {
            SetHotSpotCursor(window, 3);
            if (!hot.pointerLeft) {
                HotSpotAction(window, -1);
                hot.pointerLeft = 1;
            }
        }
    } else {
        SetHotSpotCursor(window, 1);
        if (hot.HintState != 0 && hot.HintState != 4) EndHint(2);
        // With the button down, the pointer was dragged in from elsewhere, so no wait starts.
        if (hot.HintState == 0 && !(flags & MK_LBUTTON)) {
            HintStep(window, 1);
            HotSpotAction(window, -3);
        }
    }
}

}  // namespace

// Scales pixels relative to the window by its fine units and adds its origin in cells. With
// cellWidth 8, fineWidth 64, originColumn 2 and x 20, PointerX is 8 * 20 * 8 / 64 + 8 * 2 = 36.
// The measures are those of the current window, so its context must be in place. Too short a
// window part leaves the pointer fields unchanged.
int SetPointerFromPixels(int x, int y) {
    const ByteView b = WindowB();
    if (b.size() < kWindowPartBSize) return 0;
    const int cellW = b.I16(wb::cellWidth), cellH = b.I16(wb::cellHeight);
    // At least 1, so that a zero measure cannot divide by zero.
    const int eighths = std::max<int>(1, b.I16(wb::fineWidth)), sixteenths = std::max<int>(1, b.I16(wb::fineHeight));
    Cp().PointerX = static_cast<int16_t>(cellW * x * 8 / eighths + cellW * b.I16(wb::originColumn));
    Cp().PointerY = static_cast<int16_t>(cellH * y * 16 / sixteenths + cellH * b.I16(wb::originRow));
    return 0;
}

LRESULT CALLBACK SplitterWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteStateChange();
    switch (message) {
        case WM_MOUSEMOVE:
            SetCursor(LoadCursorA(0, BarKind(hwnd) == 2 ? IDC_SIZENS : IDC_SIZEWE));
            if (GetCapture() == hwnd) TrackSplitterDrag(1, hwnd, PointOf(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            SetCapture(hwnd);
            TrackSplitterDrag(0, hwnd, PointOf(lParam));
            return DefWindowProcA(hwnd, message, wParam, lParam);
        case WM_LBUTTONUP: {
            bool pushed = false;
            if (hwnd == windowLayer.TargetWindow) {
                Cp().PendingEvent = -10;  // POINTER-EVENT
            } else if (CheckWindowInput(hwnd)) {
                pushed = true;
                Cp().SwitchWindow = CurrentNumber();
                Cp().PendingEvent = -10;
            }
            // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once: by then the
            // drag is closed and phase 3 is skipped. It also precedes the pop, as the new place is
            // worked out with the pushed window's measures.
            TrackSplitterDrag(2, hwnd, PointOf(lParam));
            ReleaseCapture();
            if (pushed) PopWindowContext();
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        case WM_CAPTURECHANGED:
            // Rule 2: the drag ends without a place.
            if (drag.bar == hwnd && drag.dc) TrackSplitterDrag(3, hwnd, POINT{});
            return 0;
        default: return PanelWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK IconWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteStateChange();
    switch (message) {
        case WM_CREATE: return 0;
        case WM_PAINT: PaintIconWindow(hwnd); return 0;
        case WM_LBUTTONDOWN:
            // Code 2 keeps the capture the press relies on. A field in state 'g' takes no press,
            // so its hint is left running.
            if (HotSpotAction(hwnd, 0) != 'g' && hot.HintState != 0) EndHint(2);
            break;
        case WM_LBUTTONUP:
            // Releasing outside gives up the capture before HotSpotAction looks for it, so the
            // image is reset but no button event is raised.
            if (hot.pointerLeft) {
                SetHotSpotCursor(hwnd, 0);
                ReleaseCapture();
                hot.pointerLeft = 0;
            }
            HotSpotAction(hwnd, 1);
            break;
        case WM_LBUTTONDBLCLK: HotSpotAction(hwnd, 2); break;
        case WM_MOUSEMOVE: HotSpotMouseMove(hwnd, wParam, PointOf(lParam)); break;
        case WM_TIMER: HintStep(hwnd, 3); break;
        case WM_DESTROY:
            if (hwnd == hot.popup) hot.popup = 0;
            if (hwnd == hot.owner) {
                // EndHint works on the stored owner, so the owner is cleared only afterwards.
                if (hot.HintState != 0) EndHint(0);
                hot.owner = 0;
            }
            if (hwnd == hot.pressed) hot.pressed = 0;
            break;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Codes: 0 press, 1 release, 2 double click, -1 pointer dragged out, -2 pointer back in, -3 image
// let go for border style 'd' only. A null window means the last one pressed. Returns the field's
// input state letter, or 0 when the field was not reached.
uint8_t HotSpotAction(HWND window, int code) {
    if (!window) window = hot.pressed;
    if (!window) return 0;
    const HWND parent = GetParent(window);
    if (!parent) return 0;
    int16_t previous = 0;
    if (parent != windowLayer.TargetWindow && code != -3) {
        // On success this leaves a context to pop, as the push in the other branch does, so the
        // single PopWindowContext at the end serves both.
        if (!CheckWindowInput(parent)) return 0;
        if (code >= 0) Cp().SwitchWindow = CurrentNumber();
    } else {
        // Read before the push and the selection below change the current field.
        if (code == 0 && CurrentField().Exists()) previous = CurrentField().Id();
        if (PushWindowContext(parent) != 0) return 0;
    }
    uint8_t s = 0;
    const int16_t field = HotSpotField(window);
    if (SelectWindowPanel() && SelectFieldById(field) == 0) {
        s = GetFieldInputState();
        const FieldView f = CurrentField();
        if (code != -3 || f.Letter(fc::borderStyle) == 'd') {
            const HDC saved = windowLayer.DrawingContext;
            windowLayer.DrawingContext = GetDC(window);
            const int16_t key = f.Number(fb::buttonKey);
            if (code == 0 || code == -2) {
                if (s != 'g') {
                    // While a hint is shown the capture is already held from the wait.
                    if (code == 0 && hot.HintState != 2) SetCapture(window);
                    ClickImageField(1);
                    hot.pressed = window;
                }
                // The cursor is sent to the field only if that changes something: a press on the
                // field that is already current in the target window is not a move.
                if (code == 0 && GetFieldNavigationState() != 'y' && (Cp().SwitchWindow != 0 || field != previous))
                    Cp().PendingField = field;
            } else if (code == 1 || code == -1 || code == -3) {
                // Windows sends down, up, double click, up. The first release has raised the
                // button event, so the second is taken here and can raise only the double-click
                // event. A display-only field with a key raises none.
                if (hot.doubleClick) {
                    if (code == 1 && s != 'g' && (s != 'y' || key == 0)) Cp().PendingEvent = -12;  // DOUBLE-CLICK-EVENT
                    hot.doubleClick = 0;
                } else if (GetCapture() == window && code == 1) {
                    ReleaseCapture();
                    // With key 120, a display-only field reports -8 and passes 120 in ButtonKey,
                    // while an enterable one reports 120 itself.
                    if (s == 'y' && key) {
                        Cp().PendingEvent = -8;  // DISPLAY-ONLY-BUTTON-EVENT
                        Cp().ButtonKey = key;
                        Cp().CommandId = field;
                    } else if (s != 'g') {
                        Cp().PendingEvent = key;
                    }
                }
                // Only a release picks the image; a pointer that left it lets it go.
                ClickImageField(code == 1 ? 0 : -1);
                hot.pressed = 0;
            } else if (code == 2) {
                hot.doubleClick = 1;
            }
            ReleaseDC(window, windowLayer.DrawingContext);
            windowLayer.DrawingContext = saved;
        }
    }
    PopWindowContext();
    return s;
}

// Read from the configuration once and then kept. Reading stops at the first character that is not
// a digit, so "750ms" gives 750; no entry gives 500.
int16_t GetHintDelay() {
    if (hot.delay == 0) {
        const char* v = LookupConfigKey("?HIN");
        if (!v) {
            hot.delay = 500;
        } else {
            uint16_t n = 0;
            for (const char* p = v; *p >= '0' && *p <= '9'; ++p) n = static_cast<uint16_t>(n * 10 + (*p - '0'));
            // A result of 0 becomes 1, because 0 in the stored delay would mean it still has to be
            // read.
            hot.delay = static_cast<int16_t>(n == 0 ? 1 : n);
        }
    }
    return hot.delay;
}

// Acts on the hint's owner, which need not be the window that got the message; without a hint it
// does nothing.
int EndHint(int code) {
    if (hot.HintState != 0) HintStep(hot.owner, code);
    return 0;
}

HWND HintOwner() { return hot.owner; }
HWND PressedHotSpot() { return hot.pressed; }
int HintStateNow() { return hot.HintState; }

// A running drag is closed first, so the parent does not stay locked. Clearing the hot-spot record
// also makes the cursor and the delay be looked up again on next use.
void ResetHotSpots() {
    if (drag.dc) TrackSplitterDrag(3, drag.bar, POINT{});
    hot = HotSpotState{};
}

}  // namespace kiv
