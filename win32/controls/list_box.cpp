// The "LISTBOX" class: a list of strings, sorted (LBS_SORT, without regard to
// case) or in the order given, with single, multiple (LBS_MULTIPLESEL: a
// click or space toggles) or extended selection (LBS_EXTENDEDSEL: Shift
// extends from the anchor, Ctrl toggles; it wins when both are given), tab
// stops, item data, and LB_DIR over a POSIX directory.
//
// Notifications: LBN_SETFOCUS and LBN_KILLFOCUS always; with LBS_NOTIFY
// LBN_SELCHANGE when the user changed the selection (never for a message
// from the program) and LBN_DBLCLK. LBS_WANTKEYBOARDINPUT asks the parent
// with WM_VKEYTOITEM before a key is handled.
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/controls/control_support.h"

namespace w32 {
namespace {

// One row of the list. Its flag and data live with the text, so they move along when rows are
// inserted or deleted before it.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    // Read only for multiple and extended selection; in the other modes ListBoxState::current
    // decides, see IsSelected.
    bool selected = false;
};

// Everything one list box keeps between messages. The caret is an index into items, or 0 while the
// list is empty; code that removes items has to pull current, caret, anchor and top back into
// range itself.
struct ListBoxState : ControlState {
    std::vector<Item> items;
    int current = -1;  // single selection: the selected item
    int caret = 0;     // the item with the focus rectangle
    int anchor = 0;    // extended selection: where Shift ranges start
    // The first row shown. SetTop keeps it between 0 and the item count less the whole rows that
    // fit, so the last page stays full.
    int top = 0;
    int itemHeight = 0;  // 0 until the font is known
    // Pixels by which the text is shifted left. It moves the text only: the highlight and the
    // focus rectangle span the client width.
    int scrollX = 0;
    int extent = 0;                 // LB_SETHORIZONTALEXTENT
    std::vector<int> tabStops;      // dialog units; empty: every 32
    HFONT font = 0;
    // True from a button press on an item until the release; mouse moves are ignored otherwise.
    bool tracking = false;
    bool changed = false;  // the selection changed while the mouse was down
};

// None stands for LBS_NOSEL: clicks select nothing, though the caret can still be moved by key.
enum class Mode { Single, Multiple, Extended, None };

// The order of the tests is the precedence when several styles are set: LBS_NOSEL beats both
// selection styles, and extended beats multiple. The style is read at each call, so nothing has to
// be updated when it changes.
Mode ModeOf(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    if (style & LBS_NOSEL) return Mode::None;
    if (style & LBS_EXTENDEDSEL) return Mode::Extended;
    if (style & LBS_MULTIPLESEL) return Mode::Multiple;
    return Mode::Single;
}
bool Multi(HWND hwnd) { Mode m = ModeOf(hwnd); return m == Mode::Multiple || m == Mode::Extended; }
int Count(const ListBoxState& s) { return static_cast<int>(s.items.size()); }
// The index is narrowed to int before the test, so a program's -1, which is a huge WPARAM, is seen
// as negative and refused.
bool Valid(const ListBoxState& s, WPARAM index) { return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(s); }

int ItemHeight(ListBoxState& s) {
    // Measured on first use and then kept; OnSetFont puts it back to 0 to force a new measurement.
    // At least 1, because Visible and ItemAt divide by it.
    if (s.itemHeight <= 0) s.itemHeight = std::max(1, TextHeightOf(ControlFont(s.font)));
    return s.itemHeight;
}

// The number of whole rows that fit: a client area 150 pixels high with rows of 16 gives 9, and
// the cut-off tenth is not counted. Never less than 1, so that a very low window still pages and
// scrolls by a row.
int Visible(HWND hwnd, ListBoxState& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, r.bottom / ItemHeight(s));
}

// Brings the bars in line with the item count, window size and scroll positions. Call it after any
// of these has changed.
void UpdateScrollBar(HWND hwnd, ListBoxState& s) {
    if (!(StyleOf(hwnd) & WS_VSCROLL) && !(StyleOf(hwnd) & WS_HSCROLL)) return;
    // The range ends at the last index and the page is the visible row count, so the thumb stops
    // at range end - page + 1. With 100 items and 10 rows that is 99 - 10 + 1 = 90, the same limit
    // SetTop clamps to.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(s) - 1),
                  static_cast<UINT>(Visible(hwnd, s)), s.top, 0};
    if (StyleOf(hwnd) & WS_VSCROLL) SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    RECT r;
    GetClientRect(hwnd, &r);
    // The horizontal bar works in pixels and only once the program has given an extent. An extent
    // of 400 in a client area 150 wide lets the thumb reach 399 - 150 + 1 = 250, as in OnHScroll.
    if (s.extent > 0) {
        SCROLLINFO h{sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s.extent - 1, static_cast<UINT>(r.right), s.scrollX, 0};
        SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
    }
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The way to scroll vertically: callers may pass any number, even a negative one, and it is
// brought into range here. Nothing is redrawn when the top stays where it was.
void SetTop(HWND hwnd, ListBoxState& s, int top) {
    top = std::clamp(top, 0, std::max(0, Count(s) - Visible(hwnd, s)));
    if (top == s.top) return;
    s.top = top;
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
}

// Scrolls just far enough to bring a row into view: to the top edge if it lies above, to the
// bottom edge if below. With 10 rows visible from 0, item 14 gives top 14 - 10 + 1 = 5, so rows 5
// to 14 show.
void ShowItem(HWND hwnd, ListBoxState& s, int index) {
    if (index < 0) return;
    int visible = Visible(hwnd, s);
    if (index < s.top) SetTop(hwnd, s, index);
    if (index >= s.top + visible) SetTop(hwnd, s, index - visible + 1);
}

// Called only from the mouse and keyboard handlers, and as their last step: the parent may answer
// by changing or destroying the list, so the state must not be used afterwards.
void Changed(HWND hwnd) {
    if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
}

// The one place that knows where a selection is stored: per item for multiple and extended lists,
// in current for the others. The index must be valid.
bool IsSelected(HWND hwnd, const ListBoxState& s, int i) {
    return Multi(hwnd) ? s.items[static_cast<size_t>(i)].selected : i == s.current;
}

// The extended or multiple selection made to be exactly the range from a to b.
void SelectOnly(ListBoxState& s, int a, int b) {
    // The anchor may lie on either side of the caret, so the ends are put in order first: 7 and 3
    // select items 3 to 7 and clear the rest.
    if (a > b) std::swap(a, b);
    for (int i = 0; i < Count(s); ++i) s.items[static_cast<size_t>(i)].selected = i >= a && i <= b;
}

int CompareText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

// Adds an item for both LB_ADDSTRING and LB_INSERTSTRING and returns where it went. An index out
// of range appends. The selection and the caret stay on the items they were on, not on their old
// numbers.
int Insert(HWND hwnd, ListBoxState& s, int index, std::string text) {
    if (index < 0 || index > Count(s)) index = Count(s);
    s.items.insert(s.items.begin() + index, Item{std::move(text)});
    // With item 4 selected, an insertion at 2 makes it item 5. No selection, -1, is below any
    // index and stays as it is.
    if (s.current >= index) ++s.current;
    // The count already includes the new item. The first item of an empty list leaves the caret at
    // 0; without the test it would move to 1, past the end.
    if (s.caret >= index && Count(s) > 1) ++s.caret;
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
    return index;
}

// Searches from the item after start, wraps round and looks at start itself last; with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. Case is ignored, and exact compares whole strings instead of
// beginnings. Returns LB_ERR when nothing fits.
int FindPrefix(const ListBoxState& s, WPARAM start, const char* text, bool exact) {
    int n = Count(s);
    if (n == 0 || !text) return static_cast<int>(LB_ERR);
    int from = static_cast<int>(start);
    // A start of -1 or out of range searches the whole list from item 0, since the first index
    // tried is from + 1.
    if (from < -1 || from >= n) from = -1;
    size_t length = std::strlen(text);
    for (int k = 1; k <= n; ++k) {
        int i = (from + k) % n;
        const std::string& t = s.items[static_cast<size_t>(i)].text;
        if (exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, length) == 0) return i;
    }
    return static_cast<int>(LB_ERR);
}

// Moves the caret as a key does in each selection mode; true when the
// selection changed.
bool MoveTo(HWND hwnd, ListBoxState& s, int to, bool shift, bool ctrl) {
    // Must come before the clamp, which needs an upper bound not below 0.
    if (Count(s) == 0) return false;
    to = std::clamp(to, 0, Count(s) - 1);
    bool changed = false;
    switch (ModeOf(hwnd)) {
    case Mode::Single:
        changed = s.current != to;
        s.current = to;
        break;
    case Mode::Extended:
        // With Ctrl only the caret moves, so that a later Ctrl+Space can toggle an item away from
        // the present selection.
        if (!ctrl) {
            // Without Shift the anchor follows and the range shrinks to the one item. With Shift
            // it stays: anchor 3 and a move to 6 select 3 to 6, and a further move to 2 selects 2
            // to 3.
            if (!shift) s.anchor = to;
            // The old flags are kept for comparison, so that a move which ends with the same items
            // selected is not reported as a change.
            std::vector<bool> before;
            for (const Item& i : s.items) before.push_back(i.selected);
            SelectOnly(s, s.anchor, to);
            for (size_t i = 0; i < before.size(); ++i) changed |= before[i] != s.items[i].selected;
        }
        break;
    // A move only shifts the caret here; in a multiple list the selection is changed by space or a
    // click.
    case Mode::Multiple:
    case Mode::None: break;
    }
    s.caret = to;
    ShowItem(hwnd, s, to);
    Redraw(hwnd);
    return changed;
}

// The row at a client y, not checked against the item count: below the last item the result is
// Count or more, and callers test or clamp it.
int ItemAt(HWND hwnd, ListBoxState& s, int y) {
    (void)hwnd;
    // Above the client area the answer is the row just before the top one, so dragging upwards out
    // of the list scrolls by one row for each mouse move.
    if (y < 0) return s.top > 0 ? s.top - 1 : 0;
    return s.top + y / ItemHeight(s);
}

// DOS wildcards on POSIX names: '*' and '?', and a pattern ending in ".*"
// also takes names without a dot ("*.*" takes every name).
bool Matches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    // For a pattern such as "read.*" and the name "read", fnmatch alone fails for want of a dot,
    // so the part before ".*" is tried by itself.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return fnmatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str(), 0) == 0;
    return false;
}

// LB_DIR. The directory part is taken with '\' or '/' as separator. Files
// are read-only when nobody may write them, hidden when their name begins
// with '.'. Directories are listed whatever the pattern, as "[name]", the
// parent as "[..]" (not at the root). Linux has no drives: DDL_DRIVES adds
// nothing. Without LBS_SORT files come first in name order, then directories.
LRESULT AddDirectory(HWND hwnd, UINT attributes, const char* spec) {
    std::string path = spec ? spec : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    // A specification that ends in a separator names just a directory and lists everything in it.
    if (pattern.empty()) pattern.push_back('*');
    struct stat ds;
    if (stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return LB_ERR;
    DIR* d = opendir(dir.c_str());
    if (!d) return LB_ERR;
    struct stat root;
    // The root is recognised by device and inode, not by spelling, so a path like "/usr/.." counts
    // as the root too.
    bool atRoot = stat("/", &root) == 0 && root.st_ino == ds.st_ino && root.st_dev == ds.st_dev;
    std::vector<std::string> files, dirs;
    bool exclusive = attributes & DDL_EXCLUSIVE;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || (name == ".." && atRoot)) continue;
        struct stat st;
        // stat follows symbolic links, so a link to a directory is listed as a directory, and a
        // link whose target is gone is left out.
        if (stat((dir + "/" + name).c_str(), &st) != 0) continue;
        bool hidden = name[0] == '.' && name != "..";
        // Applies to directories as well as files, which is why it stands before the split; ".."
        // was exempted above.
        if (hidden && !(attributes & DDL_HIDDEN)) continue;
        if (S_ISDIR(st.st_mode)) {
            if (attributes & DDL_DIRECTORY) dirs.push_back("[" + name + "]");
            // A directory never reaches the pattern or the file attributes, whether it was listed
            // or not.
            continue;
        }
        if (!Matches(pattern, name)) continue;
        bool readOnly = !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
        // A read-only or hidden file needs its own attribute to be listed, and DDL_ARCHIVE admits
        // any file. Ordinary files come in by default, but DDL_EXCLUSIVE shuts them out unless
        // DDL_ARCHIVE is given too.
        bool wanted = (readOnly && (attributes & DDL_READONLY)) || (hidden && (attributes & DDL_HIDDEN)) ||
                      (attributes & DDL_ARCHIVE);
        bool plain = !readOnly && !hidden;
        if (wanted || (plain && !exclusive)) files.push_back(name);
    }
    closedir(d);
    // readdir gives no useful order. This sort goes by byte value, so capitals precede small
    // letters; a list with LBS_SORT then puts each name in its own place.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    // The result is the index of the name added last, or LB_ERR when no name was taken. Adding
    // goes through LB_ADDSTRING so that LBS_SORT is respected.
    LRESULT last = LB_ERR;
    for (const std::vector<std::string>* group : {&files, &dirs})
        for (const std::string& name : *group) last = SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    return last;
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam);
LRESULT OnPaint(HWND hwnd);
LRESULT OnAddString(HWND hwnd, LPARAM text);
LRESULT OnInsertString(HWND hwnd, WPARAM index, LPARAM text);
LRESULT OnDeleteString(HWND hwnd, WPARAM index);
LRESULT OnResetContent(HWND hwnd);
LRESULT OnSetCurSel(HWND hwnd, WPARAM index);
LRESULT OnGetCurSel(HWND hwnd);
LRESULT OnSetSel(HWND hwnd, WPARAM select, LPARAM index);
LRESULT OnGetSel(HWND hwnd, WPARAM index);
LRESULT OnGetSelCount(HWND hwnd);
LRESULT OnGetSelItems(HWND hwnd, WPARAM max, LPARAM out);
LRESULT OnSelItemRange(HWND hwnd, WPARAM select, LPARAM range);
LRESULT OnSelItemRangeEx(HWND hwnd, WPARAM first, LPARAM last);
LRESULT OnGetText(HWND hwnd, WPARAM index, LPARAM buffer);
LRESULT OnGetTextLen(HWND hwnd, WPARAM index);
LRESULT OnGetCount(HWND hwnd);
LRESULT OnFindString(HWND hwnd, WPARAM start, LPARAM text, bool exact);
LRESULT OnSelectString(HWND hwnd, WPARAM start, LPARAM text);
LRESULT OnDir(HWND hwnd, WPARAM attributes, LPARAM spec);
LRESULT OnGetTopIndex(HWND hwnd);
LRESULT OnSetTopIndex(HWND hwnd, WPARAM index);
LRESULT OnGetItemHeight(HWND hwnd);
LRESULT OnSetItemHeight(HWND hwnd, LPARAM height);
LRESULT OnGetItemData(HWND hwnd, WPARAM index);
LRESULT OnSetItemData(HWND hwnd, WPARAM index, LPARAM data);
LRESULT OnGetItemRect(HWND hwnd, WPARAM index, LPARAM rect);
LRESULT OnItemFromPoint(HWND hwnd, LPARAM point);
LRESULT OnSetTabStops(HWND hwnd, WPARAM count, LPARAM stops);
LRESULT OnSetHorizontalExtent(HWND hwnd, WPARAM extent);
LRESULT OnGetHorizontalExtent(HWND hwnd);
LRESULT OnSetCaretIndex(HWND hwnd, WPARAM index);
LRESULT OnGetCaretIndex(HWND hwnd);
LRESULT OnSetAnchorIndex(HWND hwnd, WPARAM index);
LRESULT OnGetAnchorIndex(HWND hwnd);
LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw);
LRESULT OnGetFont(HWND hwnd);
LRESULT OnSetFocus(HWND hwnd);
LRESULT OnKillFocus(HWND hwnd);
LRESULT OnLButtonDown(HWND hwnd, WPARAM keys, LPARAM lParam);
LRESULT OnMouseMove(HWND hwnd, LPARAM lParam);
LRESULT OnLButtonUp(HWND hwnd);
LRESULT OnLButtonDblClk(HWND hwnd, WPARAM keys, LPARAM lParam);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk);
LRESULT OnChar(HWND hwnd, WPARAM ch);
LRESULT OnVScroll(HWND hwnd, WPARAM code);
LRESULT OnHScroll(HWND hwnd, WPARAM code);
LRESULT OnSize(HWND hwnd);

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages arrive before WM_NCCREATE has attached the state, and others may come after it
    // is gone; those get the default treatment. The handlers rely on this test and use the state
    // unchecked on entry.
    if (message != WM_NCCREATE && !StateOf<ListBoxState>(hwnd)) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: return OnNcCreate(hwnd, lParam);
    case WM_PAINT: return OnPaint(hwnd);
    // Claims the background as erased, since OnPaint fills the whole client area itself; erasing
    // here as well would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: return OnSetFont(hwnd, wParam, lParam);
    case WM_GETFONT: return OnGetFont(hwnd);
    case WM_SETFOCUS: return OnSetFocus(hwnd);
    case WM_KILLFOCUS: return OnKillFocus(hwnd);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(hwnd, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam);
    case WM_CHAR: return OnChar(hwnd, wParam);
    case WM_VSCROLL: return OnVScroll(hwnd, wParam);
    case WM_HSCROLL: return OnHScroll(hwnd, wParam);
    case WM_SIZE: return OnSize(hwnd);
    // The text colour depends on whether the window is enabled, so it must be painted again.
    case WM_ENABLE: Redraw(hwnd); return 0;
    // In a dialog the arrow keys would otherwise move the focus to another control, and letters
    // could be taken as mnemonics.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: return OnAddString(hwnd, lParam);
    case LB_INSERTSTRING: return OnInsertString(hwnd, wParam, lParam);
    case LB_DELETESTRING: return OnDeleteString(hwnd, wParam);
    case LB_RESETCONTENT: return OnResetContent(hwnd);
    case LB_SETCURSEL: return OnSetCurSel(hwnd, wParam);
    case LB_GETCURSEL: return OnGetCurSel(hwnd);
    case LB_SETSEL: return OnSetSel(hwnd, wParam, lParam);
    case LB_GETSEL: return OnGetSel(hwnd, wParam);
    case LB_GETSELCOUNT: return OnGetSelCount(hwnd);
    case LB_GETSELITEMS: return OnGetSelItems(hwnd, wParam, lParam);
    case LB_SELITEMRANGE: return OnSelItemRange(hwnd, wParam, lParam);
    case LB_SELITEMRANGEEX: return OnSelItemRangeEx(hwnd, wParam, lParam);
    case LB_GETTEXT: return OnGetText(hwnd, wParam, lParam);
    case LB_GETTEXTLEN: return OnGetTextLen(hwnd, wParam);
    case LB_GETCOUNT: return OnGetCount(hwnd);
    case LB_FINDSTRING: return OnFindString(hwnd, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return OnFindString(hwnd, wParam, lParam, true);
    case LB_SELECTSTRING: return OnSelectString(hwnd, wParam, lParam);
    case LB_DIR: return OnDir(hwnd, wParam, lParam);
    case LB_GETTOPINDEX: return OnGetTopIndex(hwnd);
    case LB_SETTOPINDEX: return OnSetTopIndex(hwnd, wParam);
    case LB_GETITEMHEIGHT: return OnGetItemHeight(hwnd);
    case LB_SETITEMHEIGHT: return OnSetItemHeight(hwnd, lParam);
    case LB_GETITEMDATA: return OnGetItemData(hwnd, wParam);
    case LB_SETITEMDATA: return OnSetItemData(hwnd, wParam, lParam);
    case LB_GETITEMRECT: return OnGetItemRect(hwnd, wParam, lParam);
    case LB_ITEMFROMPOINT: return OnItemFromPoint(hwnd, lParam);
    case LB_SETTABSTOPS: return OnSetTabStops(hwnd, wParam, lParam);
    case LB_SETHORIZONTALEXTENT: return OnSetHorizontalExtent(hwnd, wParam);
    case LB_GETHORIZONTALEXTENT: return OnGetHorizontalExtent(hwnd);
    case LB_SETCARETINDEX: return OnSetCaretIndex(hwnd, wParam);
    case LB_GETCARETINDEX: return OnGetCaretIndex(hwnd);
    case LB_SETANCHORINDEX: return OnSetAnchorIndex(hwnd, wParam);
    case LB_GETANCHORINDEX: return OnGetAnchorIndex(hwnd);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT OnNcCreate(HWND hwnd, LPARAM lParam) {
    // The state has to exist before any other message is handled, see the test at the start of
    // ListBoxProc.
    AttachState<ListBoxState>(hwnd);
    return DefWindowProcA(hwnd, WM_NCCREATE, 0, lParam);
}

// Tabs jump to the next stop; stops are in dialog units, four to the
// average character width.
void DrawItemText(HDC hdc, HWND hwnd, const ListBoxState& s, const std::string& text, int x, int y) {
    if (!(StyleOf(hwnd) & LBS_USETABSTOPS) || text.find('\t') == std::string::npos) {
        TextOutA(hdc, x, y, text.data(), static_cast<int>(text.size()));
        return;
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    // Gives the first tab stop beyond a position, both in pixels from the start of the text; x is
    // added only when drawing, so scrolling sideways does not change the columns.
    auto stopAfter = [&](int at) {
        int unit = static_cast<int>(tm.tmAveCharWidth);
        if (s.tabStops.size() <= 1) {
            // No stop means one every 32 units, a single stop is repeated. With an average width
            // of 8, 32 units are 32 * 8 / 4 = 64 pixels, and text ending at 70 goes on at (70 / 64
            // + 1) * 64 = 128. At least 1, as it is a divisor.
            int every = std::max(1, (s.tabStops.empty() ? 32 : s.tabStops[0]) * unit / 4);
            return (at / every + 1) * every;
        }
        for (int stop : s.tabStops)
            if (stop * unit / 4 > at) return stop * unit / 4;
        // Past the last of several stops a tab is just one average character wide.
        return at + unit;
    };
    size_t begin = 0;
    int pen = 0;
    // Each round draws the piece up to the next tab and measures it to know where the tab starts.
    // The comparison is <= so that a text ending in a tab finishes with an empty piece and leaves
    // by the break.
    while (begin <= text.size()) {
        size_t tab = text.find('\t', begin);
        size_t end = tab == std::string::npos ? text.size() : tab;
        TextOutA(hdc, x + pen, y, text.data() + begin, static_cast<int>(end - begin));
        SIZE size{};
        GetTextExtentPointA(hdc, text.data() + begin, static_cast<int>(end - begin), &size);
        pen += size.cx;
        if (tab == std::string::npos) break;
        pen = stopAfter(pen);
        begin = tab + 1;
    }
}

LRESULT OnPaint(HWND hwnd) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH brush = ControlColours(hwnd, hdc, WM_CTLCOLORLISTBOX);
    // Read after ControlColours, so a text colour set in the device context during that call is
    // used. A disabled list is grey whatever was set.
    COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(hdc, &r, brush);
    HGDIOBJ old = SelectObject(hdc, ControlFont(s.font));
    SetBkMode(hdc, TRANSPARENT);
    int h = ItemHeight(s);
    // Unlike Visible, this also draws a last row that is only partly in view.
    for (int i = s.top; i < Count(s) && (i - s.top) * h < r.bottom; ++i) {
        RECT item{0, (i - s.top) * h, r.right, (i - s.top + 1) * h};
        bool selected = IsSelected(hwnd, s, i);
        if (selected) FillRect(hdc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        // The text starts 2 pixels in from the edge, less the horizontal scroll.
        DrawItemText(hdc, hwnd, s, s.items[static_cast<size_t>(i)].text, 2 - s.scrollX, item.top);
        if (i == s.caret && GetFocus() == hwnd) DrawFocusRect(hdc, &item);
    }
    // The old font goes back in before EndPaint, so the device context is not released with the
    // control's font still selected.
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnAddString(HWND hwnd, LPARAM text) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    std::string t = text ? reinterpret_cast<const char*>(text) : "";
    int index = Count(s);
    // The binary search relies on the items being in order already. upper_bound puts a text behind
    // its equals: "b" added to "A", "B", "c" gets index 2.
    if (StyleOf(hwnd) & LBS_SORT) {
        auto at = std::upper_bound(s.items.begin(), s.items.end(), t,
                                   [](const std::string& v, const Item& i) { return CompareText(v, i.text) < 0; });
        index = static_cast<int>(at - s.items.begin());
    }
    return Insert(hwnd, s, index, std::move(t));
}

// Puts the text exactly where asked, even in a list with LBS_SORT. A negative index appends, one
// equal to the count does too, and a larger one is an error.
LRESULT OnInsertString(HWND hwnd, WPARAM index, LPARAM text) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    int at = static_cast<int>(index);
    if (at > Count(s)) return LB_ERR;
    return Insert(hwnd, s, at, text ? reinterpret_cast<const char*>(text) : "");
}

// Returns the number of items left. The indices kept in the state are mended after the erase, so
// Count below is already the new count.
LRESULT OnDeleteString(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    int i = static_cast<int>(index);
    s.items.erase(s.items.begin() + i);
    // Deleting the selected item leaves no selection; its neighbour does not take over. A
    // selection further down moves up by one: 5 becomes 4 when item 2 goes.
    if (s.current == i) s.current = -1;
    if (s.current > i) --s.current;
    // A caret on the deleted item stays at that number and so lands on the following item, or
    // steps back when the last item was deleted. In an emptied list it ends at 0.
    if (s.caret > i || s.caret >= Count(s)) s.caret = std::max(0, s.caret - 1);
    if (s.anchor >= Count(s)) s.anchor = std::max(0, Count(s) - 1);
    // Set directly and not through SetTop, because the scroll bar has to be updated even when the
    // top stays the same.
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - Visible(hwnd, s)));
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
    return Count(s);
}

// Only the items and the positions in them are dropped; font, row height, tab stops and horizontal
// extent stay.
LRESULT OnResetContent(HWND hwnd) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    s.items.clear();
    s.current = -1;
    s.caret = s.anchor = s.top = 0;
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
    return 0;
}

LRESULT OnSetCurSel(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (Multi(hwnd)) return LB_ERR;
    int i = static_cast<int>(index);
    // Passing -1 is the way to clear the selection, and it returns LB_ERR although it worked.
    // Other indices out of range clear it as well.
    if (!Valid(s, index)) {
        s.current = -1;
        Redraw(hwnd);
        return LB_ERR;
    }
    s.current = s.caret = i;
    ShowItem(hwnd, s, i);
    Redraw(hwnd);
    return i;
}

LRESULT OnGetCurSel(HWND hwnd) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    // With several items selected there is no single answer, so the caret is given, whether that
    // item is selected or not.
    if (Multi(hwnd)) return Count(s) ? s.caret : LB_ERR;
    return s.current;
}

LRESULT OnSetSel(HWND hwnd, WPARAM select, LPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Multi(hwnd)) return LB_ERR;
    int i = static_cast<int>(index);
    // An index of -1 means all items, and leaves caret and anchor alone. Setting one item moves
    // both to it, so a later Shift range starts there.
    if (i == -1) {
        for (Item& item : s.items) item.selected = select != 0;
    } else {
        if (!Valid(s, static_cast<WPARAM>(i))) return LB_ERR;
        s.items[static_cast<size_t>(i)].selected = select != 0;
        s.caret = s.anchor = i;
    }
    Redraw(hwnd);
    return 0;
}

LRESULT OnGetSel(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    return IsSelected(hwnd, s, static_cast<int>(index)) ? 1 : 0;
}

LRESULT OnGetSelCount(HWND hwnd) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Multi(hwnd)) return LB_ERR;
    return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
}

// Writes the selected indices in rising order, at most max of them, and returns how many. The
// buffer must have room for max ints; without one the items are only counted, up to the same
// limit.
LRESULT OnGetSelItems(HWND hwnd, WPARAM max, LPARAM out) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Multi(hwnd)) return LB_ERR;
    int* indices = reinterpret_cast<int*>(out);
    LRESULT n = 0;
    for (int i = 0; i < Count(s) && n < static_cast<LRESULT>(max); ++i)
        if (s.items[static_cast<size_t>(i)].selected) {
            if (indices) indices[n] = i;
            ++n;
        }
    return n;
}

LRESULT OnSelItemRange(HWND hwnd, WPARAM select, LPARAM range) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Multi(hwnd)) return LB_ERR;
    // Both ends are included and travel as 16-bit halves of one parameter. An end past the last
    // item is cut off by the loop, and a first above last changes nothing.
    int first = LOWORD(static_cast<DWORD>(range)), last = HIWORD(static_cast<DWORD>(range));
    for (int i = std::max(0, first); i <= last && i < Count(s); ++i) s.items[static_cast<size_t>(i)].selected = select != 0;
    Redraw(hwnd);
    return 0;
}

// The order of the ends carries the command: 3 and 7 select items 3 to 7, while 7 and 3 deselect
// the same items.
LRESULT OnSelItemRangeEx(HWND hwnd, WPARAM first, LPARAM last) {
    int a = static_cast<int>(first), b = static_cast<int>(last);
    if (a <= b) return OnSelItemRange(hwnd, TRUE, MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(b)));
    return OnSelItemRange(hwnd, FALSE, MAKELPARAM(static_cast<WORD>(b), static_cast<WORD>(a)));
}

LRESULT OnGetText(HWND hwnd, WPARAM index, LPARAM buffer) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index) || !buffer) return LB_ERR;
    const std::string& t = s.items[index].text;
    // Copies the closing zero too, so the buffer needs one byte more than LB_GETTEXTLEN reports.
    // The buffer size is not known here; providing enough is up to the caller.
    std::memcpy(reinterpret_cast<char*>(buffer), t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
}

LRESULT OnGetTextLen(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    return static_cast<LRESULT>(s.items[index].text.size());
}

LRESULT OnGetCount(HWND hwnd) { return Count(*StateOf<ListBoxState>(hwnd)); }

LRESULT OnFindString(HWND hwnd, WPARAM start, LPARAM text, bool exact) {
    return FindPrefix(*StateOf<ListBoxState>(hwnd), start, reinterpret_cast<const char*>(text), exact);
}

// Looks for a beginning in the manner of LB_FINDSTRING and selects what it finds. In a multiple or
// extended list the item is added to the selection, the others stay selected.
LRESULT OnSelectString(HWND hwnd, WPARAM start, LPARAM text) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    int i = FindPrefix(s, start, reinterpret_cast<const char*>(text), false);
    if (i < 0) return LB_ERR;
    if (Multi(hwnd)) {
        s.items[static_cast<size_t>(i)].selected = true;
        s.caret = s.anchor = i;
    } else {
        s.current = s.caret = i;
    }
    ShowItem(hwnd, s, i);
    Redraw(hwnd);
    return i;
}

LRESULT OnDir(HWND hwnd, WPARAM attributes, LPARAM spec) {
    return AddDirectory(hwnd, static_cast<UINT>(attributes), reinterpret_cast<const char*>(spec));
}

LRESULT OnGetTopIndex(HWND hwnd) { return StateOf<ListBoxState>(hwnd)->top; }

// The index must name an item, but the list may not scroll that far: with 20 items and 10 rows, 15
// gives top 10.
LRESULT OnSetTopIndex(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    SetTop(hwnd, s, static_cast<int>(index));
    return 0;
}

LRESULT OnGetItemHeight(HWND hwnd) { return ItemHeight(*StateOf<ListBoxState>(hwnd)); }

LRESULT OnSetItemHeight(HWND hwnd, LPARAM height) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    // A height of 1 to 255 pixels is accepted. It replaces the height measured from the font until
    // the next WM_SETFONT.
    if (LOWORD(static_cast<DWORD>(height)) == 0 || LOWORD(static_cast<DWORD>(height)) > 255) return LB_ERR;
    s.itemHeight = LOWORD(static_cast<DWORD>(height));
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
    return 0;
}

LRESULT OnGetItemData(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    // A stored value of -1 cannot be told from LB_ERR.
    return static_cast<LRESULT>(s.items[index].data);
}

LRESULT OnSetItemData(HWND hwnd, WPARAM index, LPARAM data) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    s.items[index].data = static_cast<ULONG_PTR>(data);
    return 0;
}

// The rectangle is in client coordinates and is computed for items out of view too. With top 5 and
// rows of 16, item 3 lies from (3 - 5) * 16 = -32 to -16.
LRESULT OnGetItemRect(HWND hwnd, WPARAM index, LPARAM rect) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index) || !rect) return LB_ERR;
    RECT r;
    GetClientRect(hwnd, &r);
    int h = ItemHeight(s), i = static_cast<int>(index);
    *reinterpret_cast<RECT*>(rect) = RECT{0, (i - s.top) * h, r.right, (i - s.top + 1) * h};
    return 0;
}

// The nearest item, with the high word 1 when the point is outside the client area.
LRESULT OnItemFromPoint(HWND hwnd, LPARAM point) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    // Clamped so that a point above or below the items still gives the nearest one; in an empty
    // list the index is 0.
    int i = std::clamp(ItemAt(hwnd, s, y), 0, std::max(0, Count(s) - 1));
    // The space below the last item counts as outside as well, and so does every point in an empty
    // list.
    bool outside = !PtInRect(&r, POINT{x, y}) || ItemAt(hwnd, s, y) >= Count(s);
    return MAKELRESULT(static_cast<WORD>(i), outside ? 1 : 0);
}

// The stops are copied, so the program's array need not outlive the call. No stops, or a null
// pointer, brings back the default spacing.
LRESULT OnSetTabStops(HWND hwnd, WPARAM count, LPARAM stops) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!(StyleOf(hwnd) & LBS_USETABSTOPS)) return FALSE;
    s.tabStops.clear();
    const int* p = reinterpret_cast<const int*>(stops);
    for (WPARAM i = 0; p && i < count; ++i) s.tabStops.push_back(p[i]);
    Redraw(hwnd);
    return TRUE;
}

// The width in pixels that can be scrolled over. It is taken from the program alone; the list does
// not measure its texts.
LRESULT OnSetHorizontalExtent(HWND hwnd, WPARAM extent) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    s.extent = static_cast<int>(extent);
    UpdateScrollBar(hwnd, s);
    return 0;
}

LRESULT OnGetHorizontalExtent(HWND hwnd) { return StateOf<ListBoxState>(hwnd)->extent; }

// Moves the focus rectangle and scrolls to it without touching the selection or the anchor.
LRESULT OnSetCaretIndex(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    s.caret = static_cast<int>(index);
    ShowItem(hwnd, s, s.caret);
    Redraw(hwnd);
    return 0;
}

LRESULT OnGetCaretIndex(HWND hwnd) { return StateOf<ListBoxState>(hwnd)->caret; }

// No redraw is needed, as the anchor is not shown; it matters only for the next Shift range.
LRESULT OnSetAnchorIndex(HWND hwnd, WPARAM index) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!Valid(s, index)) return LB_ERR;
    s.anchor = static_cast<int>(index);
    return 0;
}

LRESULT OnGetAnchorIndex(HWND hwnd) { return StateOf<ListBoxState>(hwnd)->anchor; }

LRESULT OnSetFont(HWND hwnd, WPARAM font, LPARAM redraw) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    // Forgets the measured height, and one set with LB_SETITEMHEIGHT too. UpdateScrollBar measures
    // again, so it has to come after KeepFont has dealt with the new font.
    s.itemHeight = 0;
    KeepFont(hwnd, s.font, font, redraw);
    UpdateScrollBar(hwnd, s);
    return 0;
}

LRESULT OnGetFont(HWND hwnd) { return static_cast<LRESULT>(StateOf<ListBoxState>(hwnd)->font); }

// The focus rectangle is painted only while the window has the focus, hence the redraw on gaining
// and on losing it. It is asked for before the parent is told, who may destroy the list.
LRESULT OnSetFocus(HWND hwnd) {
    Redraw(hwnd);
    NotifyParent(hwnd, LBN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd) {
    Redraw(hwnd);
    NotifyParent(hwnd, LBN_KILLFOCUS);
    return 0;
}

// What a click on item i does in each mode; true when the selection changed.
bool ClickItem(HWND hwnd, ListBoxState& s, int i, WPARAM keys) {
    switch (ModeOf(hwnd)) {
    case Mode::Single: return MoveTo(hwnd, s, i, false, false);
    case Mode::Multiple:
        s.items[static_cast<size_t>(i)].selected = !s.items[static_cast<size_t>(i)].selected;
        s.caret = s.anchor = i;
        Redraw(hwnd);
        return true;
    case Mode::Extended:
        // Ctrl is tested first, so Ctrl with Shift toggles a single item and does not extend a
        // range.
        if (keys & MK_CONTROL) {
            s.items[static_cast<size_t>(i)].selected = !s.items[static_cast<size_t>(i)].selected;
            // The toggled item becomes the anchor, so a following Shift click extends from here.
            s.caret = s.anchor = i;
            Redraw(hwnd);
            return true;
        }
        return MoveTo(hwnd, s, i, (keys & MK_SHIFT) != 0, false);
    case Mode::None: break;
    }
    return false;
}

LRESULT OnLButtonDown(HWND hwnd, WPARAM keys, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // The state is fetched only after SetFocus, because that notifies the parent, who may destroy
    // the list; the pointer may then be null.
    ListBoxState* s = StateOf<ListBoxState>(hwnd);
    if (!s) return 0;
    int i = ItemAt(hwnd, *s, GET_Y_LPARAM(lParam));
    // A click below the last item takes the focus but leaves the selection alone and starts no
    // drag.
    if (i < 0 || i >= Count(*s)) return 0;
    // Only noted here. The parent hears of it in OnLButtonUp, so a drag over many items gives one
    // LBN_SELCHANGE.
    s->changed = ClickItem(hwnd, *s, i, keys);
    s->tracking = true;
    SetCapture(hwnd);
    return 0;
}

// Dragging in a single or extended list moves the selection with the pointer.
LRESULT OnMouseMove(HWND hwnd, LPARAM lParam) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!s.tracking || GetCapture() != hwnd || Count(s) == 0) return 0;
    Mode mode = ModeOf(hwnd);
    if (mode != Mode::Single && mode != Mode::Extended) return 0;
    int i = std::clamp(ItemAt(hwnd, s, GET_Y_LPARAM(lParam)), 0, Count(s) - 1);
    // An extended list drags as if Shift were held: the press has set the anchor and the range
    // grows from there. The changes add up with |=, so that a later move without one does not
    // erase an earlier one. ShowItem in MoveTo scrolls when the pointer leaves the list.
    if (i != s.caret) s.changed |= MoveTo(hwnd, s, i, mode == Mode::Extended, false);
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (!s.tracking) return 0;
    // Cleared before the capture is released, so that a message sent by the release finds the drag
    // already over.
    s.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    // The state is looked up again because ReleaseCapture sends messages, during which the window
    // may go away.
    if (StateOf<ListBoxState>(hwnd) && s.changed) Changed(hwnd);
    return 0;
}

LRESULT OnLButtonDblClk(HWND hwnd, WPARAM keys, LPARAM lParam) {
    // The second press of a double click acts as an ordinary one, so in a multiple list it toggles
    // the item again. LBN_DBLCLK therefore goes out before the release and its LBN_SELCHANGE.
    OnLButtonDown(hwnd, keys, lParam);
    if (StateOf<ListBoxState>(hwnd) && (StyleOf(hwnd) & LBS_NOTIFY)) NotifyParent(hwnd, LBN_DBLCLK);
    return 0;
}

// The item a key leads to, not yet brought into range; -1 also stands for a key that moves
// nothing. A page is one row less than fits, so one row stays in view: with 10 rows, Page Down
// goes from 5 to 14.
int KeyTarget(HWND hwnd, ListBoxState& s, WPARAM vk) {
    int page = Visible(hwnd, s);
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return s.caret - 1;
    case VK_DOWN:
    case VK_RIGHT: return s.caret + 1;
    case VK_PRIOR: return s.caret - page + 1;
    case VK_NEXT: return s.caret + page - 1;
    case VK_HOME: return 0;
    case VK_END: return Count(s) - 1;
    default: return -1;
    }
}

LRESULT OnKeyDown(HWND hwnd, WPARAM vk) {
    // The parent may take over the key: -2 means it has done everything, 0 or more names the item
    // to go to, and any other negative answer leaves the key to the list.
    if ((StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) && NotifyTarget(hwnd)) {
        ListBoxState& asked = *StateOf<ListBoxState>(hwnd);
        LRESULT answer = SendMessageA(NotifyTarget(hwnd), WM_VKEYTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(asked.caret)),
                                      static_cast<LPARAM>(hwnd));
        // The parent may have destroyed the list while answering, so this test comes before asked
        // is used again.
        if (!StateOf<ListBoxState>(hwnd) || answer == -2) return 0;
        if (answer >= 0) {
            if (MoveTo(hwnd, asked, static_cast<int>(answer), false, false)) Changed(hwnd);
            return 0;
        }
    }
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (Count(s) == 0) return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (vk == VK_SPACE && Multi(hwnd)) {
        // In an extended list space toggles only together with Ctrl; in a multiple list it always
        // does.
        if (ModeOf(hwnd) == Mode::Extended && !ctrl) return 0;
        Item& item = s.items[static_cast<size_t>(s.caret)];
        item.selected = !item.selected;
        s.anchor = s.caret;
        Redraw(hwnd);
        Changed(hwnd);
        return 0;
    }
    int to = KeyTarget(hwnd, s, vk);
    // Up from item 0 gives -1 just like an unknown key, so the keys that move backwards are let
    // through and end at 0. That way Up in a single list with nothing selected still selects item
    // 0.
    if (to < 0 && vk != VK_UP && vk != VK_LEFT && vk != VK_PRIOR) return 0;
    if (MoveTo(hwnd, s, std::max(to, 0), shift, ctrl)) Changed(hwnd);
    return 0;
}

// A character selects the next item that begins with it.
LRESULT OnChar(HWND hwnd, WPARAM ch) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    if (ch < 0x20) return 0;
    char text[2] = {static_cast<char>(ch), 0};
    // The search starts after the caret, so typing the same letter again steps through the items
    // that begin with it and then wraps round.
    int i = FindPrefix(s, static_cast<WPARAM>(s.caret), text, false);
    if (i >= 0 && MoveTo(hwnd, s, i, false, false)) Changed(hwnd);
    return 0;
}

// Shared by both bars: the result is in rows for the vertical one and in pixels for the horizontal
// one. It may be out of range; the callers clamp it. Codes that move nothing, such as
// SB_ENDSCROLL, return the present position.
int ScrollTarget(WPARAM code, int now, int page, int last) {
    switch (LOWORD(code)) {
    case SB_LINEUP: return now - 1;
    case SB_LINEDOWN: return now + 1;
    case SB_PAGEUP: return now - page;
    case SB_PAGEDOWN: return now + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return HIWORD(code);
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    default: return now;
    }
}

LRESULT OnVScroll(HWND hwnd, WPARAM code) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    // The item count serves as the bottom and SetTop cuts it back: with 100 items and 10 rows,
    // SB_BOTTOM gives top 90.
    SetTop(hwnd, s, ScrollTarget(code, s.top, Visible(hwnd, s), Count(s)));
    return 0;
}

LRESULT OnHScroll(HWND hwnd, WPARAM code) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    int to = ScrollTarget(code, s.scrollX, std::max(1, r.right), s.extent);
    // A single pixel per arrow click would be too slow, so the step of one is stretched to 8
    // pixels. Page and thumb positions are in pixels already.
    if (LOWORD(code) == SB_LINEUP || LOWORD(code) == SB_LINEDOWN) to = s.scrollX + (to - s.scrollX) * 8;
    s.scrollX = std::clamp(to, 0, std::max(0, s.extent - static_cast<int>(r.right)));
    UpdateScrollBar(hwnd, s);
    Redraw(hwnd);
    return 0;
}

// The height decides how many rows make a page and the width how far the text can scroll, so the
// bars need new values.
LRESULT OnSize(HWND hwnd) {
    ListBoxState& s = *StateOf<ListBoxState>(hwnd);
    UpdateScrollBar(hwnd, s);
    return 0;
}

}  // namespace

// CS_DBLCLKS is needed for LBN_DBLCLK: without it Windows sends a second WM_LBUTTONDOWN in place
// of WM_LBUTTONDBLCLK.
void RegisterListBoxClass() { AddControlClass("LISTBOX", ListBoxProc, CS_DBLCLKS); }

}  // namespace w32
