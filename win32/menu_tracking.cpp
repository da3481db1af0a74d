// The modal menu loop: the menu bar with its pop-ups, the system menu, and
// TrackPopupMenu. It holds the mouse for a hidden window of the menu class
// and takes every message itself: mouse and keys move the selection, open
// and close pop-ups and choose; everything else is dispatched as usual. The
// owner hears WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
// WM_MENUCHAR and WM_EXITMENULOOP, then gets the command posted.
#include <algorithm>
#include <cctype>

#include "win32/gdi.h"
#include "win32/menu_model.h"
#include "win32/messages.h"
#include "win32/modal_loop.h"
#include "win32/nonclient.h"

namespace w32 {
namespace {

// RunMenuLoop puts a Loop on the stack, and Run drives it: it builds the bar level, takes the
// mouse, tells the owner, opens what the start asks for and pumps messages until done_ is set.
// Open menus form a stack, levels_, whose first level is the bar or the tracked pop-up; keys act
// on the last level, the mouse on whichever level lies under it. Handlers only change this state,
// and the command goes out after all pop-ups are gone. While the loop runs, current lets the
// window procedure and the free functions reach it.
constexpr const char* kMenuClass = "#32768";

// A copy of an item taken when its level is built. Hit testing and choosing use the copy, while
// painting reads the live menu, so a change made while the level is open shows on screen but does
// not alter what a click does.
struct Entry {
    HMENU menu = 0;    // the menu the item belongs to
    int position = 0;  // its index there
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU sub = 0;
    char mnemonic = 0;
    RECT rect{};          // screen coordinates
    bool system = false;  // the system menu's icon on the bar
};

struct Level {
    HMENU menu = 0;
    HWND window = 0;  // the pop-up; 0 for the bar
    bool system = false;
    std::vector<Entry> entries;
    // The same rectangles as in entries, but in the pop-up's own coordinates for painting; empty
    // for the bar.
    std::vector<RECT> clientRects;
    int width = 0;
    int selected = -1;
};

bool Greyed(const Entry& e) { return (e.flags & (MF_GRAYED | MF_DISABLED)) != 0; }
bool Selectable(const Entry& e) { return !(e.flags & MF_SEPARATOR); }

class Loop;
// Set only while Run is at work, and so also the guard against a second loop inside the first.
Loop* current = nullptr;

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class Loop {
public:
    explicit Loop(const MenuLoopStart& s) : start_(s), owner_(s.owner), bar_(!s.popupMode) {}

    UINT_PTR Run();
    // The bar has window 0 and is never matched, nor is the holder window, which belongs to no
    // level.
    const Level* LevelOf(HWND window) const {
        for (const Level& l : levels_)
            if (l.window && l.window == window) return &l;
        return nullptr;
    }
    int HotBarItem(HWND hwnd) const {
        if (!bar_ || hwnd != owner_ || levels_.empty()) return -1;
        const Level& b = levels_[0];
        if (b.selected < 0 || b.entries[static_cast<size_t>(b.selected)].system) return -1;
        // The entry index is not the menu position once the system menu's icon is in front: with
        // the icon at entry 0, the first menu item is entry 1 but position 0.
        return b.entries[static_cast<size_t>(b.selected)].position;
    }
    // Only sets the flag, so it may be called from inside a message the loop has sent; Run closes
    // the pop-ups when it next tests it.
    void Cancel() { done_ = true; }

private:
    // False when the owner no longer exists. Its handler may destroy it during any of these
    // messages, so callers that go on using it must look at the answer. TPM_NONOTIFY drops the
    // message but not the check.
    bool Notify(UINT message, WPARAM wParam, LPARAM lParam) {
        if (!(start_.tpmFlags & TPM_NONOTIFY)) Send(owner_, message, wParam, lParam);
        return Win(owner_) != nullptr;
    }
    bool InBar(size_t level) const { return bar_ && level == 0; }
    void BuildBar();
    void Begin();
    void Handle(MSG& m);
    void OnKey(int vk);
    void OnChar(char c);
    void OnMouse(UINT message, POINT pt, DWORD time);
    bool Find(POINT pt, size_t& level, int& index) const;
    void Select(size_t level, int index, bool mouse);
    void Open(size_t level, bool selectFirst);
    void OpenLevel(HMENU menu, bool system, RECT anchor, bool below, int position);
    void CloseAbove(size_t level);
    void Step(size_t level, int delta);
    int BarNeighbour(int delta) const;
    void Choose(size_t level, int index);
    void Execute(const Level& l, const Entry& e);
    void MenuChar(size_t level, char c);
    void Redraw(size_t level);

    MenuLoopStart start_;
    HWND owner_;
    bool bar_;
    // Hidden window that holds the mouse capture, so that clicks outside the menu arrive here as
    // well.
    HWND holder_ = 0;
    std::vector<Level> levels_;
    bool done_ = false;
    // Means something only when chosen_ is set, since an item's id may itself be 0.
    UINT_PTR command_ = 0;
    bool systemCommand_ = false;
    bool chosen_ = false;
    DWORD startTime_ = 0;
};

void Loop::BuildBar() {
    Level bar;
    Window* w = Win(owner_);
    // With no level pushed, Run gives up at once.
    if (!w) return;
    FrameLayout l = LayoutFrame(*w);
    POINT o = WindowOrigin(*w);
    if ((w->style & WS_SYSMENU) && !RectEmpty(l.sysMenu)) {
        Entry e;
        e.sub = e.menu = GetSystemMenu(owner_, FALSE);
        e.flags = MF_POPUP;
        e.rect = Offset(l.sysMenu, o.x, o.y);
        e.system = true;
        // Alt+Space comes in through start_.mnemonic and finds the icon by this; spaces typed
        // later are dropped in Handle.
        e.mnemonic = ' ';
        bar.entries.push_back(e);
    }
    if (Menu* m = MenuBarOf(*w)) {
        bar.menu = w->menu;
        HDC hdc = GetWindowDC(owner_);
        HFONT font = CreateMenuFont();
        HGDIOBJ old = SelectObject(hdc, font);
        std::vector<RECT> rects = MenuBarItemRects(hdc, *m, l.menuBar);
        SelectObject(hdc, old);
        DeleteObject(font);
        ReleaseDC(owner_, hdc);
        for (size_t i = 0; i < m->items.size(); ++i) {
            const MenuItem& it = m->items[i];
            Entry e{w->menu, static_cast<int>(i), it.flags, it.id, it.sub, Mnemonic(it.text),
                    Offset(rects[i], o.x, o.y), false};
            if (RectEmpty(rects[i])) e.flags |= MF_SEPARATOR;  // not on the bar: cannot be reached
            bar.entries.push_back(e);
        }
    } else if (!bar.entries.empty()) {
        // With no menu bar the level stands for the system menu, so WM_INITMENU and WM_MENUCHAR
        // name that menu.
        bar.menu = bar.entries[0].menu;
        bar.system = true;
    }
    levels_.push_back(std::move(bar));
}

void Loop::Begin() {
    if (!bar_) {
        // The anchor is an empty rectangle at the asked point, so its bottom left corner is the
        // point itself.
        OpenLevel(start_.popup, start_.system, RECT{start_.at.x, start_.at.y, start_.at.x, start_.at.y}, true, 0);
        // The pop-up may fail to open, for example when the owner destroys the menu in
        // WM_INITMENUPOPUP; there is then nothing to wait for.
        if (levels_.empty()) done_ = true;
        return;
    }
    Level& b = levels_[0];
    auto firstBarItem = [&]() {
        for (size_t i = 0; i < b.entries.size(); ++i)
            if (!b.entries[i].system && Selectable(b.entries[i])) return static_cast<int>(i);
        // When no item can be reached, entry 0 is taken, which may be the system menu's icon.
        return b.entries.empty() ? -1 : 0;
    };
    if (!start_.keyboard) {
        int index = -1;
        if (start_.hit == HTSYSMENU) {
            for (size_t i = 0; i < b.entries.size(); ++i)
                if (b.entries[i].system) index = static_cast<int>(i);
        } else {
            size_t level;
            if (!Find(start_.at, level, index)) index = -1;
        }
        if (index < 0) {
            done_ = true;
            return;
        }
        // Open works on the selected entry, so the selection has to come first.
        Select(0, index, true);
        Open(0, false);
        return;
    }
    if (start_.mnemonic == 0) {
        Select(0, firstBarItem(), false);
        return;
    }
    OnChar(start_.mnemonic);
    // A letter that opened or selected nothing leaves the menu at once.
    if (levels_.size() == 1 && !chosen_ && levels_[0].selected < 0) done_ = true;
}

UINT_PTR Loop::Run() {
    // The class is added on the first run and found on later ones.
    if (!FindClass(kMenuClass)) {
        WNDCLASSA wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = MenuWindowProc;
        wc.lpszClassName = kMenuClass;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_MENU + 1);
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        AddSystemClass(wc);
    }
    HMENU first = start_.popup;
    if (bar_) {
        BuildBar();
        if (levels_.empty()) return 0;
        first = levels_[0].menu;
        // Alt alone in a window with neither a menu bar nor a system menu.
        if (start_.keyboard && !start_.mnemonic && levels_[0].entries.empty()) return 0;
    }
    holder_ = CreateWindowExA(WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, 0, 0, 0, 0, owner_, 0, 0, nullptr);
    if (!holder_) return 0;
    // Time of the message that started the menu, kept for telling a double click on the system
    // menu's icon.
    startTime_ = static_cast<DWORD>(GetMessageTime());
    current = this;
    SetCapture(holder_);
    // Each message can end the owner, so the next one, and Begin, follow only while it still
    // exists.
    if (Notify(WM_ENTERMENULOOP, bar_ ? FALSE : TRUE, 0) && Notify(WM_INITMENU, first, 0)) Begin();
    MSG m;
    while (!done_ && Win(owner_)) {
        if (!NextModalMessage(m)) break;
        Handle(m);
    }
    // This leaves the first level. For a tracked pop-up that level has a window of its own,
    // destroyed separately below.
    CloseAbove(0);
    // Asked before levels_ is cleared, which would make the answer false.
    bool hadBar = bar_ && !levels_.empty();
    if (!levels_.empty() && levels_[0].window) DestroyWindow(levels_[0].window);
    levels_.clear();
    if (hadBar && Win(owner_)) PaintMenuBar(owner_, -1);
    // Cleared before the closing messages, so an owner that handles them no longer finds a menu
    // running.
    current = nullptr;
    // Another window may have taken the capture meanwhile, and then it keeps it.
    if (GetCapture() == holder_) ReleaseCapture();
    DestroyWindow(holder_);
    if (!Win(owner_)) return 0;
    // Flags of 0xFFFF with a menu of 0 are the sign that the menu has closed.
    Notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    Notify(WM_EXITMENULOOP, bar_ ? FALSE : TRUE, 0);
    // The closing messages may have destroyed the owner, so it is checked once more before
    // anything is posted.
    if (!chosen_ || !Win(owner_)) return 0;
    // With TPM_RETURNCMD the caller gets the command as the answer and no message is posted.
    if (!bar_ && (start_.tpmFlags & TPM_RETURNCMD)) return command_;
    if (systemCommand_) {
        POINT pt{0, 0};
        GetCursorPos(&pt);
        Post(owner_, WM_SYSCOMMAND, command_, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    } else {
        Post(owner_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command_), 0), 0);
    }
    return command_;
}

void Loop::Handle(MSG& m) {
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The translation posts the character message that later brings a letter to OnChar; OnKey
        // deals with the key itself.
        TranslateMessage(&m);
        OnKey(static_cast<int>(m.wParam));
        return;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Enter, Escape and other control characters were already handled as keys. The unsigned
        // cast lets letters above 127 through, which as signed chars would be negative.
        if (static_cast<unsigned char>(m.wParam) > ' ') OnChar(static_cast<char>(m.wParam));
        return;
    case WM_KEYUP:
    // Key releases are swallowed, so that letting go of Alt does not reach the owner.
    case WM_SYSKEYUP: return;
    default: break;
    }
    bool mouse = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                 (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK);
    if (mouse && m.hwnd == holder_) {
        OnMouse(m.message, m.pt, m.time);
        return;
    }
    DispatchMessageA(&m);
}

bool Loop::Find(POINT pt, size_t& level, int& index) const {
    // The last level is tried first because pop-ups opened later lie over the earlier ones.
    for (size_t l = levels_.size(); l-- > 0;) {
        const Level& L = levels_[l];
        if (L.window) {
            Window* w = Win(L.window);
            if (!w || !Contains(WindowRectScreen(*w), pt.x, pt.y)) continue;
        }
        // A point on a pop-up's frame is inside the level yet on no item: the answer is true with
        // an index of -1.
        index = -1;
        for (size_t i = 0; i < L.entries.size(); ++i)
            if (Contains(L.entries[i].rect, pt.x, pt.y)) index = static_cast<int>(i);
        if (!L.window && index < 0) continue;  // the bar counts only on its items
        level = l;
        return true;
    }
    return false;
}

void Loop::Redraw(size_t level) {
    const Level& L = levels_[level];
    if (L.window) {
        InvalidateRect(L.window, nullptr, FALSE);
        // Paints at once instead of waiting for the queue, so the highlight keeps up with the
        // mouse.
        UpdateWindow(L.window);
    } else if (bar_ && level == 0) {
        PaintMenuBar(owner_, HotBarItem(owner_));
    }
}

void Loop::Select(size_t level, int index, bool mouse) {
    if (level >= levels_.size()) return;
    Level& L = levels_[level];
    if (index < -1 || index >= static_cast<int>(L.entries.size())) return;
    // Selecting the same item again sends no second WM_MENUSELECT.
    if (L.selected == index) return;
    // Set before Redraw, because painting reads the selection from the level.
    L.selected = index;
    Redraw(level);
    if (index < 0) return;
    const Entry& e = L.entries[static_cast<size_t>(index)];
    UINT flags = (e.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_BITMAP |
                             MF_OWNERDRAW | MF_HELP | MF_DEFAULT)) |
                 MF_HILITE | (mouse ? MF_MOUSESELECT : 0) | (e.system || L.system ? MF_SYSMENU : 0);
    // An item that opens a submenu is reported by its position, any other by its id: a submenu at
    // index 2 sends 2 whatever its id.
    WPARAM item = (e.flags & MF_POPUP) ? static_cast<WPARAM>(e.position) : e.id;
    Notify(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(item), static_cast<WORD>(flags)),
           static_cast<LPARAM>(e.system ? e.sub : e.menu));
}

void Loop::CloseAbove(size_t level) {
    // The level leaves the stack before its window is destroyed, so a paint during the destruction
    // no longer finds it.
    while (levels_.size() > level + 1) {
        HWND w = levels_.back().window;
        levels_.pop_back();
        if (w) DestroyWindow(w);
    }
}

void Loop::OpenLevel(HMENU menu, bool system, RECT anchor, bool below, int position) {
    // Comes before WM_INITMENUPOPUP so that the owner can still change the states set here.
    if (system) UpdateSystemMenu(owner_, menu);
    if (!Notify(WM_INITMENUPOPUP, menu, MAKELPARAM(static_cast<WORD>(position), system ? 1 : 0))) return;
    // Looked up only after the message, since the owner may have destroyed the menu or changed its
    // items while handling it.
    Menu* m = MenuOf(menu);
    if (!m || done_) return;
    Level L;
    L.menu = menu;
    L.system = system;
    // The pop-up's size is needed to create its window, so the text is measured in the holder's
    // DC.
    HDC hdc = GetDC(holder_);
    HFONT font = CreateMenuFont();
    HGDIOBJ old = SelectObject(hdc, font);
    SIZE size{};
    L.clientRects = PopupItemRects(hdc, *m, size);
    SelectObject(hdc, old);
    DeleteObject(font);
    ReleaseDC(holder_, hdc);
    L.width = size.cx;
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    int cx = size.cx + 2 * frame, cy = size.cy + 2 * frame;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int x, y;
    if (below) {
        x = anchor.left;
        y = anchor.bottom;
        if (!bar_) {
            // For a pop-up 100 wide asked at x = 300, centring gives 250 and right alignment 200.
            if (start_.tpmFlags & TPM_CENTERALIGN) x -= cx / 2;
            else if (start_.tpmFlags & TPM_RIGHTALIGN) x -= cx;
            if (start_.tpmFlags & TPM_BOTTOMALIGN) y -= cy;
            else if (start_.tpmFlags & TPM_VCENTERALIGN) y -= cy / 2;
        }
        // Opens above the anchor when there is no room below but enough above: on a screen 600
        // high, an anchor at 500..520 and a height of 150 would end at 670, so y becomes 350.
        if (y + cy > sh && anchor.top - cy >= 0) y = anchor.top - cy;
    } else {
        // The pop-up overlaps its parent item by one frame width, and moving it up by as much puts
        // its first item level with the parent item.
        x = anchor.right - frame;
        y = anchor.top - frame;
        if (x + cx > sw) x = anchor.left - cx + frame;  // no room on the right: open leftwards
    }
    // The inner max keeps the upper limit from going below 0, which clamp does not allow, when the
    // pop-up is larger than the screen.
    x = std::clamp(x, 0, std::max(0, sw - cx));
    y = std::clamp(y, 0, std::max(0, sh - cy));
    L.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, kMenuClass, "",
                               WS_POPUP, x, y, cx, cy, owner_, 0, 0, nullptr);
    if (!L.window) return;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        RECT r = L.clientRects[i];
        // Items start inside the frame, hence the frame width added to the window's corner.
        L.entries.push_back(Entry{menu, static_cast<int>(i), it.flags, it.id, it.sub, Mnemonic(it.text),
                                  Offset(r, x + frame, y + frame), false});
    }
    HWND window = L.window;
    // On the stack before it is shown, because the window procedure finds what to paint through
    // LevelOf. The handle is copied first, as L is moved from.
    levels_.push_back(std::move(L));
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(window);
}

void Loop::Open(size_t level, bool selectFirst) {
    if (level >= levels_.size()) return;
    Level& L = levels_[level];
    if (L.selected < 0) return;
    // A copy, since OpenLevel adds to levels_ and may move the levels, which would leave a
    // reference dangling.
    Entry e = L.entries[static_cast<size_t>(L.selected)];
    if (!(e.flags & MF_POPUP) || Greyed(e) || !MenuOf(e.sub)) return;
    CloseAbove(level);
    bool system = e.system || L.system;
    OpenLevel(e.sub, system, e.rect, InBar(level), e.position);
    // The level count shows whether the pop-up really opened; otherwise there is nothing to step
    // into.
    if (selectFirst && levels_.size() == level + 2) Step(level + 1, 1);
}

void Loop::Step(size_t level, int delta) {
    Level& L = levels_[level];
    int n = static_cast<int>(L.entries.size());
    if (n == 0) return;
    int i = L.selected;
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the remainder from going negative: with 5 entries, down from 4 gives 10 %
        // 5 = 0 and up from 0 gives 4 % 5 = 4. With no selection, down starts at the first entry
        // and up at the last.
        i = i < 0 ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
        // Separators are passed over but greyed items are not, so they can be highlighted. At most
        // n tries end the search in a menu of separators only.
        if (Selectable(L.entries[static_cast<size_t>(i)])) {
            Select(level, i, false);
            return;
        }
    }
}

// Only finds the entry and selects nothing, so callers can ask before they close the open pop-ups.
// When every other entry is a separator, it comes round to the current one.
int Loop::BarNeighbour(int delta) const {
    const Level& b = levels_[0];
    int n = static_cast<int>(b.entries.size());
    int i = b.selected;
    for (int tries = 0; tries < n; ++tries) {
        i = (i + delta + n) % n;
        if (Selectable(b.entries[static_cast<size_t>(i)])) return i;
    }
    return b.selected;
}

// Sends nothing itself: Run posts the command once the pop-ups are closed and the owner has heard
// of the end.
void Loop::Execute(const Level& l, const Entry& e) {
    chosen_ = true;
    command_ = e.id;
    systemCommand_ = l.system;
    done_ = true;
}

void Loop::Choose(size_t level, int index) {
    Select(level, index, false);
    const Level& L = levels_[level];
    const Entry& e = L.entries[static_cast<size_t>(index)];
    // A submenu opens with its first item selected, as suits the keyboard; a greyed item is
    // selected and nothing more.
    if (e.flags & MF_POPUP) {
        Open(level, true);
    } else if (!Greyed(e)) {
        Execute(L, e);
    }
}

void Loop::MenuChar(size_t level, char c) {
    const Level& L = levels_[level];
    WORD flags = static_cast<WORD>((InBar(level) ? 0 : MF_POPUP) | (L.system ? MF_SYSMENU : 0));
    LRESULT r = Send(owner_, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(c), flags), static_cast<LPARAM>(L.menu));
    // The owner's handler may have ended the window or closed levels, so the old reference L is
    // not used from here on.
    if (!Win(owner_) || level >= levels_.size()) return;
    WORD position = LOWORD(static_cast<DWORD>(r));
    // The owner answers with a menu position in the low word and the action in the high word. The
    // position is matched to an entry, leaving out the icon, which shifts the bar's entries by
    // one.
    int index = -1;
    for (size_t i = 0; i < levels_[level].entries.size(); ++i)
        if (!levels_[level].entries[i].system && levels_[level].entries[i].position == position) index = static_cast<int>(i);
    switch (HIWORD(static_cast<DWORD>(r))) {
    case MNC_CLOSE: done_ = true; break;
    case MNC_EXECUTE:
        if (index >= 0) Choose(level, index);
        break;
    case MNC_SELECT: Select(level, index, false); break;
    default: MessageBeep(0); break;
    }
}

void Loop::OnChar(char c) {
    size_t top = levels_.size() - 1;
    const Level& L = levels_[top];
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<int> matches;
    for (size_t i = 0; i < L.entries.size(); ++i)
        if (L.entries[i].mnemonic == lower && Selectable(L.entries[i])) matches.push_back(static_cast<int>(i));
    // A letter that is no item's mnemonic is put to the owner.
    if (matches.empty()) {
        MenuChar(top, c);
    } else if (matches.size() == 1) {
        Choose(top, matches[0]);
    } else {
        // Several items share the letter: each press selects the next one.
        auto next = std::upper_bound(matches.begin(), matches.end(), L.selected);
        Select(top, next == matches.end() ? matches[0] : *next, false);
    }
}

void Loop::OnKey(int vk) {
    size_t top = levels_.size() - 1;
    Level& L = levels_[top];
    const Entry* sel = L.selected >= 0 ? &L.entries[static_cast<size_t>(L.selected)] : nullptr;
    switch (vk) {
    case VK_ESCAPE:
        if (top == 0) {
            done_ = true;
        } else {
            // Closes only the last pop-up, and its parent has the keys again.
            CloseAbove(top - 1);
        }
        break;
    case VK_MENU:
    case VK_F10: done_ = true; break;
    case VK_UP:
    case VK_DOWN:
        if (InBar(top)) {
            // On the bar both arrows open the pop-up below with its first item selected.
            Open(0, true);
        } else {
            Step(top, vk == VK_DOWN ? 1 : -1);
        }
        break;
    case VK_LEFT:
        if (InBar(top)) {
            Select(0, BarNeighbour(-1), false);
        } else if (bar_ && top == 1) {
            // In the first pop-up under the bar, Left goes to the neighbouring bar item and opens
            // that one; deeper down it only closes one level.
            int i = BarNeighbour(-1);
            CloseAbove(0);
            Select(0, i, false);
            Open(0, true);
        } else if (top > 0) {
            CloseAbove(top - 1);
        }
        break;
    case VK_RIGHT:
        if (InBar(top)) {
            Select(0, BarNeighbour(1), false);
        } else if (sel && (sel->flags & MF_POPUP) && !Greyed(*sel)) {
            Open(top, true);
        } else if (bar_) {
            // From any depth, an item without a usable submenu sends Right on to the next bar
            // item, closing the whole chain of pop-ups.
            int i = BarNeighbour(1);
            CloseAbove(0);
            Select(0, i, false);
            Open(0, true);
        }
        break;
    case VK_RETURN:
        if (!sel) break;
        if (sel->flags & MF_POPUP) {
            Open(top, true);
        } else if (Greyed(*sel)) {
            // Enter on a greyed item closes the menu with no command.
            done_ = true;
        } else {
            Execute(L, *sel);
        }
        break;
    default: break;
    }
}

void Loop::OnMouse(UINT message, POINT pt, DWORD time) {
    bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK;
    // The right button counts on a menu bar, but on a tracked pop-up only when TPM_RIGHTBUTTON was
    // given.
    bool buttons = !right || bar_ || (start_.tpmFlags & TPM_RIGHTBUTTON);
    bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
                message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
    bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP;
    bool move = message == WM_MOUSEMOVE;
    size_t level = 0;
    int index = -1;
    bool inside = Find(pt, level, index);
    if (down && !inside) {
        done_ = true;  // a click elsewhere closes the menu and is not passed on
        return;
    }
    if (!inside || (!buttons && !move) || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) return;
    if (InBar(level)) {
        if (index < 0) return;
        Level& b = levels_[0];
        const Entry& e = b.entries[static_cast<size_t>(index)];
        bool open = levels_.size() > 1;
        if (down) {
            // The first press started the loop, so the second one is seen here and has to be timed
            // by hand. The unsigned difference stays right when the tick count wraps: 5 -
            // 0xFFFFFFFB is 10.
            if (e.system && start_.hit == HTSYSMENU && time - startTime_ <= GetDoubleClickTime()) {
                // A double click on the system menu's icon closes the window.
                chosen_ = systemCommand_ = true;
                command_ = SC_CLOSE;
                done_ = true;
                return;
            }
            // A press on the bar item whose pop-up is open closes the menu.
            if (index == b.selected && open) {
                done_ = true;
                return;
            }
            CloseAbove(0);
            Select(0, index, true);
            Open(0, false);
        } else if (move) {
            if (index == b.selected) return;
            // Moving along the bar opens the next pop-up only if one was open already; otherwise
            // just the highlight moves.
            if (open) CloseAbove(0);
            Select(0, index, true);
            if (open) Open(0, false);
        } else if (up && !(e.flags & MF_POPUP) && !Greyed(e) && index == b.selected) {
            Execute(b, e);
        }
        return;
    }
    Level& L = levels_[level];
    if (index < 0) return;
    // Copied because the calls below can change levels_ and the owner may act in between.
    const Entry e = L.entries[static_cast<size_t>(index)];
    if (move || down) {
        // Staying on the same item does nothing, so its open submenu is kept when the mouse comes
        // back to it.
        if (index != L.selected) {
            CloseAbove(level);
            Select(level, index, true);
            if ((e.flags & MF_POPUP) && !Greyed(e)) Open(level, false);
        }
        return;
    }
    // Releasing over a submenu item, a separator or a greyed item leaves the menu open, so a press
    // and release on the bar does not close what it opened.
    if (up && !(e.flags & (MF_POPUP | MF_SEPARATOR)) && !Greyed(e)) Execute(L, e);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The owner stays the active window while its menus are clicked.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Claims the background is erased, since WM_PAINT fills the whole client area; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // The holder and a pop-up already off the stack have no level: they are validated but
        // nothing is drawn.
        const Level* l = current ? current->LevelOf(hwnd) : nullptr;
        if (Menu* m = l ? MenuOf(l->menu) : nullptr) {
            RECT c;
            GetClientRect(hwnd, &c);
            FillRect(hdc, &c, GetSysColorBrush(COLOR_MENU));
            PaintPopup(hdc, *m, l->clientRects, l->selected, l->width);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

UINT_PTR RunMenuLoop(const MenuLoopStart& start) {
    // One loop at a time. Run clears current before it returns, so the pointer never outlives the
    // Loop on this stack.
    if (current || !Win(start.owner)) return 0;
    Loop loop(start);
    return loop.Run();
}

bool MenuLoopRunning() { return current != nullptr; }

void CancelMenuLoop() {
    if (current) current->Cancel();
}

int HotBarItem(HWND hwnd) { return current ? current->HotBarItem(hwnd) : -1; }

}  // namespace w32

using namespace w32;

extern "C" {

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!MenuOf(menu) || !Win(owner) || MenuLoopRunning()) return FALSE;
    MenuLoopStart s;
    s.owner = owner;
    s.popupMode = true;
    s.popup = menu;
    s.at = POINT{x, y};
    s.tpmFlags = flags;
    UINT_PTR chosen = RunMenuLoop(s);
    // The answer is the command here, or 0 when the menu was dismissed. Without the flag it is
    // TRUE even if nothing was chosen, as the command travels by message.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    return TRUE;
}

BOOL EndMenu() {
    if (!MenuLoopRunning()) return FALSE;
    // The menu is still open on return; it closes when control gets back to the loop.
    CancelMenuLoop();
    return TRUE;
}

}  // extern "C"
