// Window classes and panel windows of KIV: the three classes of the process,
// a WindowRecord turned into a system window (frame, owner or host, status
// bar, placement on the cell grid, caption, show mode), the target window the
// other display files act on, the drawing bracket, and the end of the window
// layer, which destroys every window it made.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/device_rendering.h"
#include "display/drawing_support.h"
#include "display/field_controls.h"
#include "display/media_fields.h"
#include "display/panel_menus.h"
#include "display/window_layer.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/file_layer.h"
#include "runtime/font_colour_tables.h"
#include "runtime/library_file.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/text_routines.h"
#include "runtime/view_geometry.h"
#include "runtime/window_list.h"

namespace kiv {

// Takes the current window record from CurrentPointers() and keeps a system window in step with it
// from creation to destruction. Operations on an existing window start by copying the record's
// handle into windowLayer.TargetWindow, and helpers such as the drawing bracket then act on that
// target. CreatePanelWindow registers the classes, works out style and host, and then places,
// captions and shows the window, while a tab page branches off to CreateTabPage. ShowCurrentWindow
// paints the panel later and tells a first show from a redisplay by bytes in the record. Selecting
// another record changes what the Record helpers return, so code that looks at an owner or parent
// must select its own record again. ShutdownWindowLayer takes windows down before classes, and the
// object store last.
WindowLayerState windowLayer;

namespace {

// Caption and system menu without sizing border or minimise and maximise boxes. The frame style is
// compared with this exact value, so an extra bit in it would miss the dialog frame in creation
// and placement.
constexpr DWORD kCaptionFrame = WS_CAPTION | WS_SYSMENU;

ByteView RecordB() { return CurrentPointers().window.b; }
ByteView RecordC() { return CurrentPointers().window.c; }
// Guards the fixed offsets read below: part B must be complete and part C must reach the options
// byte. Bytes of part C beyond that one need their own size check, as CreatePanelWindow does for
// stateBits.
bool HaveRecord() { return RecordB().size() >= kWindowPartBSize && RecordC().size() > wc::options; }
uint8_t TypeLetter() { return RecordC().Byte(wc::type); }
uint8_t Options() { return RecordC().Byte(wc::options); }
// Zero stands both for no usable record and for a record without a window, so one test on the
// result covers both.
HWND RecordHandle() { return HaveRecord() ? RecordB().U32(wb::handle) : 0; }

HINSTANCE Module() { return GetModuleHandleA(nullptr); }

// Every system window this layer made, so that the end of the layer can take
// down what the application left open.
std::vector<HWND>& MadeWindows() {
    // Built on first use. Handles may go stale here when a parent takes its children down;
    // DestroyCurrentWindow prunes dead ones, and the shutdown tests each handle before destroying
    // it.
    static std::vector<HWND> made;
    return made;
}

// Asks for the window's own copy of the system menu, so other windows keep theirs. Separators
// report id 0 and go as well, which leaves just Move and Close.
void TrimSystemMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    // Runs backwards because deleting an entry shifts those after it; going forwards would skip
    // the neighbour of each deleted entry.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id != SC_MOVE && id != SC_CLOSE) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

// WS_CAPTION consists of two bits, one of them WS_BORDER. Comparing with the full mask keeps a
// merely bordered window from counting as captioned.
bool HasCaption(HWND window) { return (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CAPTION) == WS_CAPTION; }

}  // namespace

// The owner or parent for the current record; flag 1: without the record's name.
HWND GetOwnerWindowHandle(int flag) {
    if (!HaveRecord()) return 0;
    // With parent -1 the menuHandle slot carries the host window's handle. CreatePanelWindow later
    // writes the menu into the same slot, so the host must be fetched before that.
    if (RecordB().I16(wb::number) != 0 && RecordB().I16(wb::parent) == -1) {
        const HWND host = RecordB().U32(wb::menuHandle);
        return IsWindow(host) ? host : 0;  // only a live window of ours hosts
    }
    // The number and name are taken while this record is still current, since selecting the owner
    // moves RecordB and RecordC to the owner's record. The last selection puts the caller's record
    // back whether or not an owner was found.
    const int16_t before = RecordB().I16(wb::number);
    uint8_t name[8];
    RecordC().CopyOut(wc::name, name, 8);
    HWND owner = 0;
    if (SelectOwnerWindow(flag ? nullptr : name) == 0) owner = RecordB().U32(wb::handle);
    SelectWindowByNumber(before);
    return owner;
}

namespace {

// A child window cannot carry a menu bar, and a window placed in the outside parent is created as
// a child. It therefore gets a pop-up menu like a menu window, and SetMenu is left out.
HMENU CreateMenuHandle(HWND owner) {
    if (RecordC().Byte(wc::show) == 'm' || (owner && owner == windowLayer.OutsideParent)) return CreatePopupMenu();
    HMENU menu = CreateMenu();
    SetMenu(windowLayer.TargetWindow, menu);
    return menu;
}

// An edit mode counts only when its first character is 1 to 6, otherwise it is 0. A missing ?CHK
// gives a poll count of 1000, while a present one is parsed over its full length.
void ReadWindowOptions() {
    const char* edit = LookupConfigKey("?EDT");
    windowLayer.EditMode = (edit && edit[0] >= '1' && edit[0] <= '6') ? static_cast<uint8_t>(edit[0] - '0') : 0;
    const char* check = LookupConfigKey("?CHK");
    windowLayer.CheckPollCount = check ? ParseDigits(check, static_cast<int>(std::strlen(check))) : 1000;
}

}  // namespace

void BuildClassName(char* destination, const char* literal) { BuildClassName(destination, literal, GetCurrentProcessId()); }

// The result is three letters, eight hex digits and a terminator, so the destination needs 12
// bytes and the literal at least three characters. The process id goes in low byte first: id
// 0x1234 with "KIV" gives KIV34120000.
void BuildClassName(char* destination, const char* literal, DWORD pid) {
    static const char hex[] = "0123456789ABCDEF";
    std::memcpy(destination, literal, 3);
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = static_cast<uint8_t>(pid >> (8 * i));
        destination[3 + 2 * i] = hex[byte >> 4];
        destination[4 + 2 * i] = hex[byte & 15];
    }
    destination[11] = 0;
}

// The panel windows' icon: the application's icon file, found along ?DIR,
// else the standard one.
static HICON classIcon = 0;

// Only an extracted icon is kept in classIcon, because the shutdown destroys what stands there.
// The standard icon is shared by the system and must not be destroyed, so it is returned without
// being stored.
static HICON LoadClassIcon() {
    char path[kPathCapacity] = {};
    std::snprintf(path, sizeof path, "%s", MakeIconFileName("ico").c_str());
    HICON icon = FileExistsOnPath(path, kSearchDirListGivePath) == kFileFound ? ExtractIconA(Module(), path, 0) : 0;
    if (icon > 1) return classIcon = icon;  // 1: the file holds no icon
    return LoadIconA(0, IDI_APPLICATION);
}

// Returns 1 just for the call that did the registration. CreatePanelWindow uses that answer to
// measure the control height a single time, once it has a window to measure in.
int16_t RegisterWindowClasses() {
    if (windowLayer.RegisteredFlag) return 0;
    windowLayer.RegisteredFlag = 1;
    BuildClassName(windowLayer.PanelClass, "KIV");
    BuildClassName(windowLayer.SplitterClass, "SPL");
    BuildClassName(windowLayer.IconClass, "ICO");
    if (!windowLayer.IconBackgroundBrush) windowLayer.IconBackgroundBrush = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    // One structure serves three registrations: each later class changes its name and procedure
    // and inherits the rest, and the icon class also swaps the brush. The order of the assignments
    // therefore matters.
    WNDCLASSA wc{};
    // Without this style the windows would get two single clicks instead of a double-click
    // message.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = PanelWindowProc;
    wc.hInstance = Module();
    wc.hIcon = LoadClassIcon();
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = windowLayer.PanelClass;
    RegisterClassA(&wc);
    wc.lpszClassName = windowLayer.SplitterClass;
    wc.lpfnWndProc = SplitterWindowProc;
    RegisterClassA(&wc);
    wc.lpszClassName = windowLayer.IconClass;
    wc.lpfnWndProc = IconWindowProc;
    wc.hbrBackground = windowLayer.IconBackgroundBrush;
    RegisterClassA(&wc);
    ReadWindowOptions();
    return 1;
}

// A result of 0 means there is nothing to act on. The old target is overwritten in that case too,
// so a failed lookup never leaves the previous window as target.
HWND LoadTargetWindow() {
    windowLayer.TargetWindow = RecordHandle();
    return windowLayer.TargetWindow;
}

// Pixels per position unit. Option bit 0x80 makes positions plain pixels; otherwise column 10 lies
// at pixel 20 and row 10 at pixel 40.
int GetPositionUnitX() { return HaveRecord() && (Options() & 0x80) ? 1 : 2; }
int GetPositionUnitY() { return HaveRecord() && (Options() & 0x80) ? 1 : 4; }

// Derived afresh from the record at each call, so PlacePanelWindow reckons with the frame the
// window was created with as long as type, menuFlag and fromPanel stay unchanged. Type 0 is
// decided by its fields: a menu gives the full overlapped frame, a window from a panel gives the
// caption frame, anything else a plain border.
DWORD GetWindowFrameStyle() {
    if (!HaveRecord()) return WS_BORDER;
    switch (TypeLetter()) {
        case 0:
            if (RecordB().I16(wb::menuFlag)) return WS_OVERLAPPEDWINDOW;
            return RecordB().I16(wb::fromPanel) ? kCaptionFrame : WS_BORDER;
        case 'p':
        case 't': return WS_BORDER;
        case 'd':
        case 'o': return kCaptionFrame;
        case 'n':
        case 's':
        case 'e':
        case 'v':
        case 'h': return 0;
        default: return WS_OVERLAPPEDWINDOW;
    }
}

// ?ALN names the font whose drop-down combo box gives every control its
// height; measured once, when the classes are registered.
void MeasureControlHeight() {
    const char* value = LookupConfigKey("?ALN");
    if (!value || !*value) return;
    int number = 0;
    // Characters other than digits are skipped, and the value is capped at 32767 after each digit,
    // so a long string cannot overflow. "-12" yields 12 here and -12 once the sign is applied.
    for (const char* p = value; *p; ++p)
        if (*p >= '0' && *p <= '9') number = std::min(number * 10 + (*p - '0'), 32767);
    if (value[0] == '-') number = -number;
    int width8 = 8 * std::max<int>(RecordB().I16(wb::cellWidth), 1), height16 = 16 * std::max<int>(RecordB().I16(wb::cellHeight), 1);
    MeasureFontCell(RecordC().Byte(wc::font), &width8, &height16);
    SelectFontById(number);
    // The combo box is never made visible and lives just long enough to be measured. The 100 is
    // the room for its drop-down list; the window rectangle gives the closed height, which follows
    // the font, so the font has to be set first.
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100,
                                 windowLayer.TargetWindow, 0, Module(), nullptr);
    if (!combo) return;
    SendMessageA(combo, WM_SETFONT, static_cast<WPARAM>(CurrentPointers().font.b.U32(6)), FALSE);
    RECT r{};
    GetWindowRect(combo, &r);
    windowLayer.StandardControlHeight = static_cast<int16_t>(r.bottom - r.top);
    DestroyWindow(combo);
}

// ?TAB, read once: bit 1 lets the tabs take the focus, bit 2 puts them on several rows.
uint8_t TabStyle() {
    // 255 marks a value not read yet. Only the first character counts, so "3" switches on both
    // bits and a missing or non-digit value gives 0.
    if (windowLayer.TabStyleDigit == 255) {
        const char* value = LookupConfigKey("?TAB");
        windowLayer.TabStyleDigit = value && *value >= '0' && *value <= '9' ? static_cast<uint8_t>(*value - '0') : 0;
    }
    return windowLayer.TabStyleDigit;
}

// The page of the tab at index, 0 when there is no such tab.
static HWND TabPageAt(HWND tab, int index) {
    // The page handle travels in the tab's lParam, put there by CreateTabPage. The test for a
    // negative index matters because the control reports -1 when no tab is selected.
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (index < 0 || !SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return 0;
    return static_cast<HWND>(item.lParam);
}

// Gives 0 both for the first tab and for a page that has no tab. Code that would do harm to the
// wrong tab must check the page at that index, as DestroyCurrentWindow does before deleting.
int FindTabIndex(HWND tab, HWND page) {
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (TabPageAt(tab, i) == page) return i;
    return 0;
}

// A window of type 't' with a parent is a page of its parent's tab control,
// which the first page makes.
int CreateTabPage(HWND host) {
    // Both numbers, the size and the caption are read now, while the page's record is current;
    // further down the parent's record takes its place.
    const int16_t pageNumber = RecordB().I16(wb::number), parentNumber = RecordB().I16(wb::parent);
    int width8 = RecordB().I16(wb::fineWidth), height16 = RecordB().I16(wb::fineHeight);
    MeasureFontCell(RecordC().Byte(wc::font), &width8, &height16);
    RECT r{0, 0, ColumnsToPixels(RecordB().I16(wb::visibleColumns)), RowsToPixels(RecordB().I16(wb::visibleRows))};
    char caption[256] = {};
    {
        const ByteView a = CurrentPointers().window.a, d = CurrentPointers().window.d;
        // The stored length is held between 0 and the bytes present, and to 255 so that the zeroed
        // buffer keeps its terminator. A length of -3 counts as 0. Trailing blanks and control
        // characters are cut off.
        size_t n = a.size() >= 10 ? std::min<size_t>(std::min<size_t>(std::max<int>(a.I16(8), 0), d.size()), 255) : 0;
        while (n > 0 && d.Byte(n - 1) <= ' ') --n;
        d.CopyOut(0, reinterpret_cast<uint8_t*>(caption), n);
    }
    HWND tab = 0;
    // From here until the page is selected again, options, frame style and companion are those of
    // the parent.
    if (SelectWindowByNumber(parentNumber) == 0 && host) {
        // Bit 0x08 in the parent's options says that its tab control has been made. The search
        // also hides the parent's other panel children, so the new page does not share the area
        // with an older one. The size is then taken from the control, not from the page.
        if (RecordC().Byte(wc::options) & 0x08) {
            tab = FindTabControl(host, 1);
            if (tab) {
                GetWindowRect(tab, &r);
                OffsetRect(&r, -r.left, -r.top);
            }
        }
        if (!tab) {
            InitCommonControls();
            DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
            if (!(TabStyle() & 1)) style |= TCS_FOCUSNEVER;
            if (TabStyle() & 2) style |= TCS_MULTILINE;
            RECT client;
            GetClientRect(host, &client);
            // An overlapped or companion parent has its whole client area filled by the tab
            // control. For other parents the size comes from the first page.
            const bool overlapped = GetWindowFrameStyle() == WS_OVERLAPPEDWINDOW || RecordB().I16(wb::companion) > 0;
            if (overlapped) r = client;
            tab = CreateWindowExA(0, "SysTabControl32", "", style, 0, 0, r.right - r.left, r.bottom - r.top, host, 0,
                                  Module(), nullptr);
            if (tab && !overlapped) {
                // The page's size is the display area: the control grows around it.
                SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
                // The enlarged rectangle can start at negative coordinates, so it is moved back to
                // 0,0 and right and bottom become width and height. A result of -4,-24,404,304
                // turns into 408 by 328; the width is then replaced by that of the client area.
                OffsetRect(&r, -r.left, -r.top);
                r.right = client.right;
                MoveWindow(tab, 0, 0, r.right, r.bottom, FALSE);
            }
            // Recorded in the parent, which is still current, so that the next page finds this
            // control instead of making a second one.
            RecordC().SetByte(wc::options, static_cast<uint8_t>(RecordC().Byte(wc::options) | 0x08));
            if (CurrentPanelObject()) {
                SelectFontById(0);
                SendMessageA(tab, WM_SETFONT, static_cast<WPARAM>(CurrentPointers().font.b.U32(6)), FALSE);
            }
        }
    }
    // The page's record must be current again before its handle is stored, and it is restored even
    // when no tab control could be had.
    SelectWindowByNumber(pageNumber);
    if (!tab) return 0;
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.iImage = -1;
    item.pszText = caption;
    const int index = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    // The tab goes in before the page exists because a new tab can change the number of rows, and
    // with it the display area measured next. Its lParam is filled in once the page has a handle.
    SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    RECT area{0, 0, r.right - r.left, r.bottom - r.top};
    // FALSE turns the control's rectangle into its display area. The page is a child of the host
    // and a sibling of the control, yet the coordinates fit because the control sits at 0,0 in the
    // host.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    HWND page = CreateWindowExA(0, windowLayer.PanelClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area.left,
                                area.top, area.right - area.left, area.bottom - area.top, host, 0, Module(), nullptr);
    if (!page) return 0;
    MadeWindows().push_back(page);
    RecordB().SetU32(wb::handle, page);
    windowLayer.TargetWindow = page;
    // A new row of tabs shrinks the display area of the pages made before.
    if (TabStyle() & 2) FitTabPages(host, area);
    BringWindowToTop(page);
    item.mask = TCIF_PARAM;
    item.lParam = static_cast<LPARAM>(page);
    SendMessageA(tab, TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // Selecting by message raises no TCN_SELCHANGE, so this does not come back through
    // HandleTabSelChange as a request to switch.
    SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return 0;
}

int CreatePanelWindow() {
    if (!HaveRecord()) return 0;
    const int16_t first = RegisterWindowClasses();
    // A hint left over an older window would stay above the new one.
    if (HintStateNow() != 0) {
        const HWND spot = HintOwner();
        EndHint(0);
        if (spot && IsWindow(spot)) HotSpotAction(spot, -3);
    }
    const uint8_t type = TypeLetter();
    // The record check does not reach this byte, so a shorter part C counts as having no style
    // bits.
    const uint8_t styleBits = RecordC().size() > wc::stateBits ? RecordC().Byte(wc::stateBits) : 0;
    DWORD style = GetWindowFrameStyle();
    const DWORD frame = style;
    DWORD exStyle = (styleBits & 1) ? WS_EX_CONTEXTHELP : 0;
    if (type == 's') exStyle |= WS_EX_CLIENTEDGE;
    if (type == 'e') exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    // Bars are possible only on overlapped and frameless windows, and never on types 's' and 'e'.
    // These bits enter the style only when there is no extended style; PlacePanelWindow decides
    // afterwards which bars really show.
    const DWORD scroll = (RecordC().Byte(wc::scrollBars) != 'n' && type != 's' && type != 'e' &&
                          (frame == WS_OVERLAPPEDWINDOW || frame == 0))
                             ? WS_HSCROLL | WS_VSCROLL : 0;
    const char* className = (type == 'v' || type == 'h') ? windowLayer.SplitterClass : windowLayer.PanelClass;
    // Parent -2 asks for the foreground window as owner. The record is set to 0 at once, so that
    // the rest of the code treats the window as a top-level one.
    const bool foregroundOwner = RecordB().I16(wb::parent) == -2;
    if (foregroundOwner) RecordB().SetI16(wb::parent, 0);
    const int16_t parent = RecordB().I16(wb::parent);
    HWND host = 0;
    if (parent != 0) {
        style |= WS_CHILD | WS_CLIPSIBLINGS;
        host = GetOwnerWindowHandle(0);
        // The system does not switch the captions of child windows by itself. The child now on top
        // is drawn inactive by hand before the new one is drawn active further down.
        if (parent == -1 && host) {
            HWND top = GetTopWindow(host);
            if (top && HasCaption(top)) SendMessageA(top, WM_NCACTIVATE, FALSE, 0);
        }
    } else if (windowLayer.OutsideParent && !GetOwnerWindowHandle(1)) {
        // Without an owner of its own, the window becomes a child of the outside parent. The style
        // is replaced, not extended, so the frame is lost, and position 0,0 lets PlacePanelWindow
        // fill the host from its corner.
        host = windowLayer.OutsideParent;
        style = WS_CHILD | WS_CLIPSIBLINGS;
        RecordB().SetI16(wb::positionRow, 0);
        RecordB().SetI16(wb::positionColumn, 0);
    } else {
        // Main windows stand alone: overlapped frames other than type 'r', and type 'o'. Other
        // types take the owner found through the record.
        const bool ownerless = (frame == WS_OVERLAPPEDWINDOW && type != 'r') || type == 'o';
        if (!ownerless) host = GetOwnerWindowHandle(0);
        if (!host && foregroundOwner) {
            HWND fg = GetForegroundWindow();
            DWORD pid = 0;
            // The foreground window may belong to another program, so it becomes owner only if its
            // process id is our own.
            if (fg) GetWindowThreadProcessId(fg, &pid);
            if (fg && pid == GetCurrentProcessId()) host = fg;
        }
        // A window that is neither child nor pop-up is an overlapped one, and Windows would give
        // it a caption. WS_POPUP keeps bordered and frameless windows as asked.
        if (frame == WS_BORDER || frame == 0) style |= WS_POPUP;
    }
    if (frame == kCaptionFrame) exStyle |= WS_EX_DLGMODALFRAME;
    if (styleBits & 2) style |= WS_CLIPCHILDREN;
    // No target is set while creation sends its messages, so they are not taken for events of the
    // previous window. CreateTabPage or the code below sets the new one.
    windowLayer.TargetWindow = 0;
    if (type == 't' && parent != 0) return CreateTabPage(host);
    if (!exStyle) style |= scroll;
    // Size and position are left to the system for now; PlacePanelWindow computes the real ones
    // from the record once the window exists.
    HWND window = CreateWindowExA(exStyle, className, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, host, 0, Module(), nullptr);
    if (window && exStyle) TrimSystemMenu(window);
    if (window) MadeWindows().push_back(window);
    // Stored even when creation failed, so the record then holds 0 and later operations on it
    // return early.
    RecordB().SetU32(wb::handle, window);
    windowLayer.TargetWindow = window;
    if (!window) return 0;
    // A splitter keeps its direction in the user data, 1 for 'v' and 2 for 'h'. PlacePanelWindow
    // leaves the user data of these two types alone for that reason.
    if (type == 'v') SetWindowLongPtrA(window, GWLP_USERDATA, 1);
    if (type == 'h') SetWindowLongPtrA(window, GWLP_USERDATA, 2);
    if (first) MeasureControlHeight();
    // The status bar has to exist before the placement, which adds its height to the window. Only
    // an overlapped window gets the size grip.
    if (Options() & 0x20)
        CreateStatusWindowA(static_cast<LONG>(WS_CHILD | WS_VISIBLE | (frame == WS_OVERLAPPEDWINDOW ? SBARS_SIZEGRIP : 0)),
                            "", window, kStatusBarId);
    PlacePanelWindow(1);
    if (RecordB().I16(wb::fromPanel)) SetWindowCaption();
    // Created after the placement, which already allows for the menu bar through menuFlag. Storing
    // the menu overwrites the host handle that a window with parent -1 had in this slot, and the
    // host is no longer needed by then.
    HMENU menu = RecordB().I16(wb::menuFlag) ? CreateMenuHandle(host) : 0;
    RecordB().SetU32(wb::menuHandle, menu);
    windowLayer.CurrentMenuHandle = menu;
    const uint8_t show = RecordC().Byte(wc::show);
    if (show != 'x' && show != 'm' && !GetNationalOptions().hideWindows) ApplyShowMode(show);
    // Child windows need their captions and stacking order arranged by hand. A hosted child
    // becomes ActiveChildWindow; for another child the old caption chain is switched off before
    // the new one is switched on. A top-level window is left to the system.
    if (parent == -1) {
        BringWindowToTop(window);
        if (HasCaption(window)) SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
        windowLayer.ActiveChildWindow = window;
    } else if (parent != 0) {
        if (windowLayer.CaptionChainWindow) SetCaptionActivation(0);
        SetActiveWindow(window);
        BringWindowToTop(window);
        SetCaptionActivation(window);
    }
    return 0;
}

int PlacePanelWindow(int16_t first) {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    ByteView b = RecordB();
    const uint8_t type = TypeLetter();
    const DWORD frame = GetWindowFrameStyle();
    // At least 1, because both values are divisors below.
    const int fineW = std::max<int>(b.I16(wb::fineWidth), 1), fineH = std::max<int>(b.I16(wb::fineHeight), 1);
    int hRows = 0, vCols = 0;
    bool hBar = false, vBar = false;
    if ((frame == WS_OVERLAPPEDWINDOW || frame == 0) && type != 's' && type != 'e' &&
        RecordC().Byte(wc::scrollBars) != 'n') {
        if (b.I16(wb::visibleColumns) < b.I16(wb::virtualColumns)) {
            hBar = true;
            const int bar = GetSystemMetrics(SM_CYHSCROLL);
            // The bar's height in whole rows, rounded up. With a bar of 17 pixels and fineH 256,
            // 17 * 16 / 256 gives 1; if that row is 16 pixels high, it does not match the bar and
            // the count becomes 2. The vertical bar is treated alike with eighths of a pixel.
            hRows = bar * 16 / fineH;
            if (RowsToPixels(hRows) != bar) ++hRows;
        }
        if (b.I16(wb::visibleRows) < b.I16(wb::virtualRows)) {
            vBar = true;
            const int bar = GetSystemMetrics(SM_CXVSCROLL);
            vCols = bar * 8 / fineW;
            if (ColumnsToPixels(vCols) != bar) ++vCols;
        }
    }
    RECT r;
    r.top = b.I16(wb::positionRow) * GetPositionUnitY();
    r.left = b.I16(wb::positionColumn) * GetPositionUnitX();
    // Rows covered by the bar are taken off here and the bar's exact pixels are added afterwards,
    // so the window keeps about its recorded size. Twenty rows of 16 pixels with a bar of 17 give
    // 18 * 16 + 17 = 305 pixels instead of 337. The count never falls below 0.
    r.bottom = r.top + RowsToPixels(std::max(b.I16(wb::visibleRows) - hRows, 0));
    r.right = r.left + ColumnsToPixels(std::max(b.I16(wb::visibleColumns) - vCols, 0));
    // WM_SIZE from the bars is not the user's sizing.
    windowLayer.TargetWindow = 0;
    ShowScrollBar(window, SB_HORZ, hBar);
    // Added by hand because AdjustWindowRect and AdjustWindowRectEx leave scroll bars out of their
    // reckoning.
    if (hBar) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    ShowScrollBar(window, SB_VERT, vBar);
    if (vBar) r.right += GetSystemMetrics(SM_CXVSCROLL);
    const BOOL menu = b.I16(wb::menuFlag) != 0;
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // The extended styles repeat those chosen at creation for the same frame and type. If the two
    // places differ, the client area no longer matches the rows and columns.
    if (frame == kCaptionFrame) AdjustWindowRectEx(&r, style, menu, WS_EX_DLGMODALFRAME);
    else if (frame == 0 && type == 's') AdjustWindowRectEx(&r, style, menu, WS_EX_CLIENTEDGE);
    else if (frame == 0 && type == 'e') AdjustWindowRectEx(&r, style, menu, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    else AdjustWindowRect(&r, style, menu);
    const bool child = (style & WS_CHILD) != 0;
    if (first || (child && IsZoomed(window))) {
        // The overhang moves the window to 0 and the record's position by whole units.
        if (r.top < 0) {
            // With a unit of 4, a top of -30 raises the row by 7 and the remaining 2 pixels are
            // dropped. The bottom moves by the same 30 pixels, so the height is kept.
            b.SetI16(wb::positionRow, static_cast<int16_t>(b.I16(wb::positionRow) + (-r.top) / GetPositionUnitY()));
            r.bottom -= r.top;
            r.top = 0;
        }
        if (r.left < 0) {
            b.SetI16(wb::positionColumn, static_cast<int16_t>(b.I16(wb::positionColumn) + (-r.left) / GetPositionUnitX()));
            r.right -= r.left;
            r.left = 0;
        }
        if (menu) r.bottom += 1;
    }
    HWND parentWindow = GetParent(window);
    LONG userData = 0;
    if (b.I16(wb::companion) > 0 && child && parentWindow) {
        // The window fills its parent down to the status bar. A minimised parent has no useful
        // client area, so the move is skipped until the parent is open.
        if (!IsIconic(parentWindow)) {
            RECT c;
            GetClientRect(parentWindow, &c);
            if (HWND bar = GetDlgItem(parentWindow, kStatusBarId)) {
                RECT s;
                GetClientRect(bar, &s);
                c.bottom -= s.bottom;
            }
            MoveWindow(window, r.left, r.top, c.right - r.left, c.bottom - r.top, TRUE);
        }
    } else if (parentWindow && parentWindow == windowLayer.OutsideParent) {
        RECT c;
        GetClientRect(parentWindow, &c);
        MoveWindow(window, r.left, r.top, c.right - r.left, c.bottom - r.top, TRUE);
    } else {
        if (first && (Options() & 0x20)) {
            if (HWND bar = GetDlgItem(window, kStatusBarId)) {
                RECT s;
                GetClientRect(bar, &s);
                r.bottom += s.bottom;
            }
        }
        MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        // Outer height in the high word and width in the low word: 640 by 480 is stored as
        // 0x01E00280. The value is written to the window at its first placement only.
        if (Options() & 0x10) userData = ((r.bottom - r.top) << 16) | ((r.right - r.left) & 0xFFFF);
    }
    if (first && type != 'v' && type != 'h') SetWindowLongPtrA(window, GWLP_USERDATA, userData);
    RECT client;
    GetClientRect(window, &client);
    if (HWND bar = (Options() & 0x20) ? GetDlgItem(window, kStatusBarId) : 0) {
        RECT s;
        GetClientRect(bar, &s);
        client.bottom = std::max<LONG>(client.bottom - s.bottom, 0);
    }
    // The record takes over what really fits, and a partly visible cell counts as a whole one. A
    // client width of 645 pixels with fineW 64 gives (5160 + 63) / 64 = 81 columns.
    b.SetI16(wb::visibleColumns, static_cast<int16_t>((client.right * 8 + fineW - 1) / fineW));
    b.SetI16(wb::visibleRows, static_cast<int16_t>((client.bottom * 16 + fineH - 1) / fineH));
    RecomputeTrackingRegionFor(b.I16(wb::number));
    windowLayer.TargetWindow = window;
    return 0;
}

int SetWindowCaption() {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    const ByteView a = CurrentPointers().window.a;
    const ByteView d = CurrentPointers().window.d;
    // The text length stands at offset 8 of part A. A text that is empty after trimming returns
    // below without touching the title the window has.
    if (a.size() < 10) return 0;
    size_t n = std::min<size_t>(std::min<size_t>(std::max<int>(a.I16(8), 0), d.size()), 255);
    while (n > 0 && d.Byte(n - 1) <= ' ') --n;
    if (n == 0) return 0;
    char text[256];
    d.CopyOut(0, reinterpret_cast<uint8_t*>(text), n);
    text[n] = 0;
    SetWindowTextA(window, text);
    // A page shows its title on the tab, so the tab label is changed together with the window
    // text.
    if (TypeLetter() == 't' && RecordB().I16(wb::parent) != 0)
        if (HWND tab = FindTabControl(GetParent(window), 0)) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            SendMessageA(tab, TCM_SETITEMA, static_cast<WPARAM>(FindTabIndex(tab, window)), reinterpret_cast<LPARAM>(&item));
        }
    return 0;
}

int SelectWindowHandle() {
    LoadTargetWindow();
    return 0;
}
int SelectClosingWindowHandle() {
    LoadTargetWindow();
    return 0;
}

// With a window, the captions from it up through its child ancestors are drawn active, and the
// nearest captioned one is remembered. With 0, the walk starts from the remembered window, draws
// the same chain inactive and forgets it. Callers switch the old chain off first, since a new
// start overwrites the memory.
int SetCaptionActivation(HWND window) {
    if (window && window == windowLayer.ActiveChildWindow) return 0;
    HWND from = window ? window : windowLayer.CaptionChainWindow;
    bool firstFound = false;
    // The walk ends at the first window that is not a child, because the system itself draws the
    // captions of top-level windows.
    for (HWND w = from; w && (static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & WS_CHILD); w = GetParent(w)) {
        if (!HasCaption(w)) continue;
        SendMessageA(w, WM_NCACTIVATE, window ? TRUE : FALSE, 0);
        if (window && !firstFound) windowLayer.CaptionChainWindow = w;
        firstFound = true;
    }
    if (!window) windowLayer.CaptionChainWindow = 0;
    return 0;
}

// Goes through the direct children to the end, even after a match, because with hide set the panel
// windows after the tab control must be hidden too. If there were several tab controls, the last
// one would be returned.
HWND FindTabControl(HWND window, int hide) {
    HWND found = 0;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[81] = {};
        GetClassNameA(c, name, 80);
        if (std::strcmp(name, "SysTabControl32") == 0) found = c;
        else if (hide && std::strcmp(name, windowLayer.PanelClass) == 0) ShowWindow(c, SW_HIDE);
    }
    return found;
}

int HandleTabSelChange(const NMHDR* notification) {
    if (!notification || notification->code != TCN_SELCHANGE) return 0;
    const HWND page = TabPageAt(notification->hwndFrom,
                                static_cast<int>(SendMessageA(notification->hwndFrom, TCM_GETCURSEL, 0, 0)));
    // The page is not shown from here. It is noted as candidate and a switch is requested; a click
    // on the page that is already the target asks for nothing.
    if (page && page != windowLayer.TargetWindow) {
        windowLayer.SwitchCandidate = page;
        RequestWindowSwitch();
    }
    return 0;
}

// Expects the page to be the target window already, and sends the selection only when another tab
// is chosen.
int SelectTabOfWindow(HWND tab) {
    if (TabPageAt(tab, static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0))) != windowLayer.TargetWindow)
        SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(FindTabIndex(tab, windowLayer.TargetWindow)), 0);
    return 0;
}

int ActivateCurrentWindow() {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    // The old chain must go dark before a new window overwrites CaptionChainWindow, otherwise its
    // captions would stay drawn as active.
    if (windowLayer.CaptionChainWindow && windowLayer.CaptionChainWindow != window) SetCaptionActivation(0);
    SetActiveWindow(window);
    if (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD) {
        if (TypeLetter() == 't' && RecordB().I16(wb::parent) != 0) {
            // The search hides all panel children of the parent, this page included, so the page
            // has to be shown again right after it.
            if (HWND tab = FindTabControl(GetParent(window), 1)) SelectTabOfWindow(tab);
            ShowWindow(window, SW_SHOWNORMAL);
        }
        BringWindowToTop(window);
        SetCaptionActivation(window);
    }
    // With a window switch pending, the current field and the waiting messages are left for
    // whoever handles the switch.
    if (CurrentPointers().SwitchWindow == 0) {
        ClearCurrentField();
        DrainMessages();
    }
    return 0;
}

int ShowCurrentWindow() {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    ByteView c = RecordC();
    // Read before the bytes are set below, because the end of the routine still needs to know
    // whether this was the first show.
    const bool shownBefore = c.Byte(wc::paint2) == 2;
    const uint8_t show = c.Byte(wc::show);
    const int16_t number = RecordB().I16(wb::number);
    if (!shownBefore) {
        c.SetByte(wc::paint, 2);
        c.SetByte(wc::paint2, 2);
        // The brush belongs to the window class, so this changes it for other windows of the class
        // as well. FillWindowBackground later reads it from the same place.
        SetClassLongPtrA(window, GCLP_HBRBACKGROUND,
                         static_cast<LONG_PTR>(GetColourBrush(c.Byte(wc::background), 'b')));
        // CreatePanelWindow left such a window unshown. The panel is drawn first and the show mode
        // applied afterwards, except for 'x', which stays hidden.
        if (show == 'x' || GetNationalOptions().hideWindows) {
            const int16_t took = BeginWindowDrawing();
            RedisplayWindow(number);
            EndWindowDrawing(took);
            if (show != 'x') ApplyShowMode(show);
        }
        // A paint before the first show was only noted: the whole window is due now.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    } else {
        const int16_t took = BeginWindowDrawing();
        // A nonzero paint byte means that the whole panel is due. It is read before
        // RedisplayWindow runs, and the answer decides whether the child controls need repainting
        // afterwards.
        const bool whole = RecordC().Byte(wc::paint) != 0;
        if (whole) RecordC().SetByte(wc::paint, 2);
        RedisplayWindow(number);
        EndWindowDrawing(took);
        // The panel was painted over its controls: they draw themselves again.
        if (whole)
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                InvalidateRect(child, nullptr, TRUE);
                UpdateWindow(child);
            }
    }
    if (CurrentPointers().SwitchWindow == 0 && CurrentPointers().PendingEvent != -7) {
        DrainMessages();
    }
    // Messages handled during the first show may have left an event or a switch request; the
    // window starts its dialogue with none.
    if (!shownBefore) {
        CurrentPointers().PendingEvent = 0;
        CurrentPointers().PendingField = 0;
        CurrentPointers().SwitchWindow = 0;
    }
    return 0;
}

int ApplyShowMode(uint8_t letter) {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    if (letter == 'x') {
        ShowWindow(window, SW_HIDE);
        return 0;
    }
    // Only 'i' and 'a' change the size; other letters show the window normally. Only 'g' disables
    // it, so applying a different letter later enables it again.
    ShowWindow(window, letter == 'i' ? SW_MINIMIZE : letter == 'a' ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    EnableWindow(window, letter != 'g');
    return 0;
}

int ShowWindowMenu() {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    ClearWindowMenuChangedMark();
    if (RecordC().Byte(wc::show) != 'm') {
        DrawMenuBar(window);
        return 0;
    }
    HMENU menu = RecordB().U32(wb::menuHandle);
    POINT p{RecordB().I16(wb::positionColumn) * GetPositionUnitX(), RecordB().I16(wb::positionRow) * GetPositionUnitY()};
    // The position counts from the owner's client area, while TrackPopupMenu wants screen
    // coordinates. Without an owner the position is taken as a screen position.
    if (HWND owner = GetWindow(window, GW_OWNER)) ClientToScreen(owner, &p);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
    MSG m;
    // The call above returns when the menu has closed, and a choice then waits in the queue as
    // WM_COMMAND. The message is only looked at, not removed, so that the normal pump still
    // delivers it.
    if (CurrentPointers().SwitchWindow == 0 && CurrentPointers().PendingEvent == 0 &&
        !PeekMessageA(&m, window, WM_COMMAND, WM_COMMAND, PM_NOREMOVE))
        CurrentPointers().PendingEvent = -5;  // CLOSE-EVENT: closed without a choice
    return 0;
}

// A redisplay shows the record's menu bar again: the same menu, not built
// anew, so a paint never moves the changed mark the program reads.
int AttachWindowMenu() {
    if (!HaveRecord() || RecordB().I16(wb::menuFlag) == 0) return 0;
    const uint8_t show = RecordC().Byte(wc::show);
    HWND window = LoadTargetWindow();
    // Pop-up menus and child windows have no menu bar to restore, and show mode 'y' is left out as
    // well.
    if (!window || show == 'm' || show == 'y' || (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD))
        return 0;
    HMENU menu = RecordB().U32(wb::menuHandle);
    if (!menu || !IsMenu(menu) || GetMenu(window) == menu) return 0;
    SetMenu(window, menu);
    DrawMenuBar(window);
    return 0;
}

int RemoveWindowMenu() {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    HMENU menu = RecordB().U32(wb::menuHandle);
    // Detached before it is destroyed, so the window never holds a dead menu. Clearing the slot
    // lets BuildWindowMenu see that it has to create a new one.
    SetMenu(window, 0);
    if (menu) DestroyMenu(menu);
    RecordB().SetU32(wb::menuHandle, 0);
    return 0;
}

int DestroyCurrentWindow() {
    HWND window = LoadTargetWindow();
    // The window may already have gone together with its parent. Its child windows are then still
    // discarded, but there is no menu, tab or handle to take down.
    if (!window || !IsWindow(window)) {
        DiscardChildWindows();
        return 0;
    }
    SetClassLongPtrA(window, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(windowLayer.IconBackgroundBrush));
    if (HMENU menu = RecordB().I16(wb::menuFlag) ? RecordB().U32(wb::menuHandle) : 0) {
        // Destroying a window frees only the menu attached to it. Detaching first and destroying
        // by hand treats a menu bar and an unattached pop-up menu alike, without freeing either
        // twice.
        if (GetMenu(window) == menu) SetMenu(window, 0);
        DestroyMenu(menu);
        RecordB().SetU32(wb::menuHandle, 0);
    }
    CloseHelp();
    // No tab may be left that would switch to a destroyed page.
    if (TypeLetter() == 't' && RecordB().I16(wb::parent) != 0)
        if (HWND tab = FindTabControl(GetParent(window), 0)) {
            const int index = FindTabIndex(tab, window);
            if (TabPageAt(tab, index) == window) SendMessageA(tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
        }
    if (RecordB().I16(wb::parent) == 0)
        if (HWND owner = GetWindow(window, GW_OWNER)) SetActiveWindow(owner);
    // A kept window inside the outside parent stays alive and in the list; its menu and tab have
    // been taken down by now.
    if (windowLayer.KeepHostedWindows && windowLayer.OutsideParent && IsChild(windowLayer.OutsideParent, window))
        return 0;
    DestroyWindow(window);
    auto& made = MadeWindows();
    // Destroying a window takes its children with it, so all dead handles are removed, not just
    // this one.
    made.erase(std::remove_if(made.begin(), made.end(), [](HWND w) { return !IsWindow(w); }), made.end());
    windowLayer.TargetWindow = 0;
    return 0;
}

int FillWindowBackground() {
    HWND window = LoadTargetWindow();
    if (!window) return 0;
    const int16_t took = BeginWindowDrawing();
    RECT r;
    GetClientRect(window, &r);
    FillRect(windowLayer.DrawingContext, &r, static_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND)));
    EndWindowDrawing(took);
    return 0;
}

// Brackets may be nested: only the call that obtained the device context returns 1, and inner
// calls get 0 and share it. Hiding the caret is counted by the system, so each call needs its
// matching EndWindowDrawing even when it returned 0.
int16_t BeginWindowDrawing() {
    if (windowLayer.CaretState == 2) HideCaret(windowLayer.TargetWindow);
    if (windowLayer.DrawingContext) return 0;
    if (!windowLayer.TargetWindow) return 0;
    windowLayer.DrawingContext = GetDC(windowLayer.TargetWindow);
    return windowLayer.DrawingContext ? 1 : 0;
}

// Pass the value BeginWindowDrawing returned, and keep the same target in between, because the
// context is released against the current TargetWindow.
int EndWindowDrawing(int16_t release) {
    if (windowLayer.CaretState == 2) ShowCaret(windowLayer.TargetWindow);
    if (release && windowLayer.DrawingContext) {
        ReleaseDC(windowLayer.TargetWindow, windowLayer.DrawingContext);
        windowLayer.DrawingContext = 0;
    }
    return 0;
}

int DrainMessages() {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE)) {
        // The quit message is only peeked at and stays in the queue, so the loop that should end
        // on it still finds it.
        if (m.message == WM_QUIT) break;
        PumpOneMessage(true);
    }
    return 0;
}

int16_t GetStandardControlHeight() { return windowLayer.StandardControlHeight; }

int16_t StopAtTabControl(int16_t flag) {
    if (!HaveRecord() || TypeLetter() != 't' || RecordB().I16(wb::parent) == 0) return 0;
    // Reads the digit without loading it: as long as TabStyle has not run, or when bit 1 is off,
    // the tabs cannot take the focus and there is nothing to stop at.
    if (windowLayer.TabStyleDigit == 255 || !(windowLayer.TabStyleDigit & 1)) return 0;
    // State 2 is used up by this call, which answers whether the tab control really has the focus.
    // Otherwise a nonzero flag sets state 1 and returns 1.
    if (windowLayer.tabFocusState == 2) {
        windowLayer.tabFocusState = 0;
        HWND parent = GetParent(windowLayer.TargetWindow);
        HWND tab = parent ? FindTabControl(parent, 0) : 0;
        return tab && GetFocus() == tab ? 1 : 0;
    }
    if (flag) {
        windowLayer.tabFocusState = 1;
        return 1;
    }
    return 0;
}

int HoldWindowRedraw(int16_t) { return 0; }

int SetOutsideParentWindow(uint32_t handle) {
    // A handle from the caller counts only while it names a window.
    if (handle == 0) windowLayer.KeepHostedWindows = 1;
    else if (IsWindow(static_cast<HWND>(handle))) windowLayer.OutsideParent = static_cast<HWND>(handle);
    return 0;
}

int ShutdownWindowLayer() {
    if (windowLayer.RegisteredFlag) {
        DrainMessages();
        // Windows the application left open go now: their classes are
        // unregistered below and a later session registers them again.
        auto made = MadeWindows();
        // The list is emptied before the first window goes, and the loop runs over a copy, so
        // handlers called during destruction cannot disturb it. Newest first takes children before
        // their parents; those already gone are skipped.
        MadeWindows().clear();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (IsWindow(*it)) DestroyWindow(*it);
        // The records outlive their windows for the moment, so their handles are cleared to keep
        // later operations from using dead ones.
        for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) {
            ElementRecord rec(ByteView(r, LoadU16(r)));
            rec.PartB().SetU32(wb::handle, 0);
        }
        // Messages left over from the destroyed windows are handled before the classes go. The
        // posted quit message gives the loop below its end.
        PostQuitMessage(0);
        while (PumpOneMessage(false)) {
        }
        // A class cannot be unregistered while a window of it exists, which is why the windows
        // were destroyed first. The icon follows once no class refers to it.
        UnregisterClassA(windowLayer.PanelClass, Module());
        UnregisterClassA(windowLayer.SplitterClass, Module());
        UnregisterClassA(windowLayer.IconClass, Module());
        if (classIcon) DestroyIcon(classIcon);
        classIcon = 0;
        windowLayer.RegisteredFlag = 0;
    }
    // Done even when no class was ever registered, because images, media and the drawing library
    // do not depend on that flag.
    FreeAllImages();
    ShutdownMedia();
    CallCustomControl(1, nullptr);
    UnloadDrawingLibrary();
    ResetHotSpots();
    windowLayer.OutsideParent = 0;
    windowLayer.KeepHostedWindows = 0;
    windowLayer.TargetWindow = 0;
    windowLayer.TargetControl = 0;
    windowLayer.DrawingContext = 0;
    windowLayer.CaretState = 0;
    windowLayer.AcceptTimerWindow = 0;
    windowLayer.SwitchCandidate = 0;
    windowLayer.ActiveChildWindow = 0;
    windowLayer.CaptionChainWindow = 0;
    FreeColourCache();
    // Comes last, after the walk over the window records and the other releases.
    FreeObjectStore();
    return 0;
}

}  // namespace kiv
