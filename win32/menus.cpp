// Menu handles and their items: creation, the item calls by command (which
// search submenus too) or by position, item states, the system menu of each
// window, and the window's menu bar.
#include <cctype>
#include <cstring>
#include <map>

#include "win32/menu_model.h"
#include "win32/system.h"
#include "win32/user.h"
#include "win32/window_position.h"

namespace w32 {
namespace {

// Menus nest at most this deep: a submenu that contains its own ancestor
// would otherwise make every walk endless.
constexpr int kMaxDepth = 32;

// The map holds the handle each window's system menu was built under. GetSystemMenu adds the
// entry, and Destroy erases it through the menu's systemOf field.
struct Menus {
    std::map<HWND, HMENU> systemMenus;
};

Menus& S() {
    static Menus menus;
    return menus;
}

// An item's location: the menu that really holds it and its index there. After a search by command
// this menu may be a submenu of the one the caller named. A Place is good only until that menu is
// destroyed or its items change.
struct Place {
    Menu* menu = nullptr;
    size_t index = 0;
};

// Searches depth first in item order, so a match inside an earlier item's submenu wins over a
// later item of the same menu: if item 0 opens a submenu holding id 5 and item 1 also has id 5,
// the one in the submenu is found. Separators are skipped because they all carry id 0.
bool FindByCommand(Menu& m, UINT id, Place& out, int depth) {
    if (depth > kMaxDepth) return false;
    for (size_t i = 0; i < m.items.size(); ++i) {
        MenuItem& it = m.items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == id) {
            out = Place{&m, i};
            return true;
        }
        if (Menu* sub = MenuOf(it.sub); sub && FindByCommand(*sub, id, out, depth + 1)) return true;
    }
    // A pop-up item can be addressed by its submenu's handle.
    for (size_t i = 0; i < m.items.size(); ++i)
        if ((m.items[i].flags & MF_POPUP) && m.items[i].sub == id) {
            out = Place{&m, i};
            return true;
        }
    return false;
}

// Turns a caller's item number into a Place for the item calls. By position only the named menu's
// own items count; without MF_BYPOSITION the number is a command and submenus are searched too. On
// false, out is left as it was.
bool Locate(HMENU menu, UINT item, UINT flags, Place& out) {
    Menu* m = MenuOf(menu);
    if (!m) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        out = Place{m, item};
        return true;
    }
    return FindByCommand(*m, item, out, 0);
}

// A menu counts as containing itself, which is how MakeItem also refuses to put a menu directly
// into itself.
bool ContainsMenu(HMENU in, HMENU wanted, int depth) {
    if (in == wanted) return true;
    Menu* m = MenuOf(in);
    if (!m || depth > kMaxDepth) return false;
    for (const MenuItem& it : m->items)
        if (it.sub && ContainsMenu(it.sub, wanted, depth + 1)) return true;
    return false;
}

// The item a caller describes; false for a pop-up without a live submenu or
// one that would contain the menu it goes into.
bool MakeItem(HMENU into, UINT flags, UINT_PTR id, LPCSTR text, MenuItem& out) {
    // Only flags that describe the item are stored. MF_BYPOSITION tells how to find an item, so
    // the mask drops it.
    out.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK |
                         MF_MENUBARBREAK | MF_HELP | MF_DEFAULT | MF_HILITE | MF_BITMAP | MF_OWNERDRAW);
    out.id = 0;
    out.sub = 0;
    out.text.clear();
    if (flags & MF_POPUP) {
        HMENU sub = static_cast<HMENU>(id);
        // The walk starts at the new submenu and looks for the menu it goes into, since finding it
        // there would close a cycle.
        if (!MenuOf(sub) || ContainsMenu(sub, into, 0)) return false;
        out.sub = sub;
        out.id = sub;
    } else if (!(flags & MF_SEPARATOR)) {
        out.id = id;
    }
    // Bitmap and owner-drawn items carry a value, not a text.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) out.text = text;
    return true;
}

// Marks the frame of windows whose bar is this very menu. A submenu's handle matches no bar, so
// callers pass the handle they were given and not the submenu in which the item was found.
void RedrawBarOf(HMENU menu) {
    for (uint32_t h : HandlesOfKind(Kind::Window))
        if (Window* w = Win(h); w && w->menu == menu) w->frameDirty = true;
}

void Destroy(HMENU menu, int depth) {
    Menu* m = MenuOf(menu);
    if (!m) return;
    // The submenu handles are copied first because m must not be used once TakeObject has taken
    // the menu out of the table. Taking the parent out before its children also stops a cycle: on
    // the way back MenuOf no longer finds it.
    std::vector<HMENU> subs;
    for (const MenuItem& it : m->items)
        if (it.sub) subs.push_back(it.sub);
    if (m->systemOf) S().systemMenus.erase(m->systemOf);
    TakeObject(menu);
    if (depth < kMaxDepth)
        for (HMENU s : subs) Destroy(s, depth + 1);
}

HMENU NewMenu(bool popup) {
    EnsureWindowSystem();
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    return AddObject(std::move(m));
}

// An id of 0 asks for a separator, for which MakeItem ignores the text.
void AddSystemItem(HMENU menu, UINT_PTR id, const char* text) {
    AppendMenuA(menu, id ? MF_STRING : MF_SEPARATOR, id, text);
}

}  // namespace

Menu* MenuOf(HMENU menu) { return Find<Menu>(menu); }

// Gives the lower-case letter after the first single '&', or 0 if there is none. A doubled "&&" is
// skipped as a pair: in "A&&B&Cd" the pair at 1 and 2 is passed over and the '&' at 4 gives 'c'. A
// '&' at the very end marks nothing.
char Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// A child window never has a bar, whatever its menu field holds, so the style is tested before the
// field is read as a menu handle.
Menu* MenuBarOf(const Window& w) {
    if (w.style & WS_CHILD) return nullptr;
    return MenuOf(w.menu);
}

void DestroyMenusOf(HWND hwnd) {
    Window* w = Win(hwnd);
    if (w && !(w->style & WS_CHILD) && MenuOf(w->menu)) {
        Destroy(w->menu, 0);
        w->menu = 0;
    }
    auto it = S().systemMenus.find(hwnd);
    // Destroy erases this map entry itself, which makes the iterator invalid, so it must not be
    // used afterwards.
    if (it != S().systemMenus.end()) Destroy(it->second, 0);
}

// Works out each command's state afresh from the window's style. For a maximized window with a
// sizing frame and both boxes, Restore, Minimize and Close are enabled while Move, Size and
// Maximize are greyed. Items are addressed by command, so their order doesn't matter, and one the
// program has removed is passed over.
void UpdateSystemMenu(HWND hwnd, HMENU menu) {
    Window* w = Win(hwnd);
    if (!w) return;
    bool iconic = (w->style & WS_MINIMIZE) != 0, zoomed = (w->style & WS_MAXIMIZE) != 0;
    auto set = [&](UINT id, bool on) { EnableMenuItem(menu, id, on ? MF_ENABLED : MF_GRAYED); };
    set(SC_RESTORE, iconic || zoomed);
    set(SC_MOVE, !zoomed);
    set(SC_SIZE, !iconic && !zoomed && (w->style & WS_THICKFRAME));
    set(SC_MINIMIZE, !iconic && (w->style & WS_MINIMIZEBOX));
    set(SC_MAXIMIZE, !zoomed && (w->style & WS_MAXIMIZEBOX));
    set(SC_CLOSE, !(w->cls->style & CS_NOCLOSE));
}

void ResetMenus() { S() = Menus{}; }

}  // namespace w32

using namespace w32;

extern "C" {

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

// Submenus go too. A window that had this menu as its bar keeps the old handle, so readers of that
// field check it with MenuOf.
BOOL DestroyMenu(HMENU menu) {
    if (!MenuOf(menu)) return FALSE;
    Destroy(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return MenuOf(menu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
    Menu* m = MenuOf(menu);
    MenuItem item;
    // The item is complete before the list is touched, so a refused one leaves the menu unchanged.
    if (!m || !MakeItem(menu, flags, idNewItem, text, item)) return FALSE;
    m->items.push_back(std::move(item));
    RedrawBarOf(menu);
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
    Menu* m = MenuOf(menu);
    if (!m) return FALSE;
    // The default place is the end. With three items, position 1 by position inserts before item
    // 1, while 3 or more appends. By command the item must exist, and the new one goes in front of
    // it.
    Place p{m, m->items.size()};
    // Position -1 by position appends.
    if ((flags & MF_BYPOSITION) ? position < m->items.size() : true) {
        if (!Locate(menu, position, flags, p)) return FALSE;
    }
    MenuItem item;
    if (!MakeItem(menu, flags & ~MF_BYPOSITION, idNewItem, text, item)) return FALSE;
    p.menu->items.insert(p.menu->items.begin() + static_cast<long>(p.index), std::move(item));
    RedrawBarOf(menu);
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR text) {
    Place p;
    MenuItem item;
    // The cycle check uses the menu that holds the item, which may be a submenu of the one passed
    // in. The new flags replace the old ones entirely, so a check mark or greying is lost unless
    // passed again.
    if (!Locate(menu, position, flags, p) || !MakeItem(p.menu->handle, flags & ~MF_BYPOSITION, idNewItem, text, item))
        return FALSE;
    HMENU old = p.menu->items[p.index].sub;
    p.menu->items[p.index] = std::move(item);
    // A submenu the item no longer opens is destroyed with the old item.
    if (old && old != p.menu->items[p.index].sub) Destroy(old, 0);
    RedrawBarOf(menu);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Place p;
    if (!Locate(menu, position, flags, p)) return FALSE;
    // The submenu's handle is read before the erase, which ends the item that holds it.
    HMENU sub = p.menu->items[p.index].sub;
    p.menu->items.erase(p.menu->items.begin() + static_cast<long>(p.index));
    if (sub) Destroy(sub, 0);
    RedrawBarOf(menu);
    return TRUE;
}

// Unlike DeleteMenu, this leaves the item's submenu alive. Once detached it is no longer destroyed
// along with this menu, so the caller has to reuse or destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Place p;
    if (!Locate(menu, position, flags, p)) return FALSE;
    p.menu->items.erase(p.menu->items.begin() + static_cast<long>(p.index));
    RedrawBarOf(menu);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = MenuOf(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) && MenuOf(it.sub) ? it.sub : 0;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = MenuOf(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Pop-up items give the same value as a bad position, although they store their submenu's handle
// as id. A separator gives 0.
UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = MenuOf(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    if (it.flags & MF_POPUP) return 0xFFFFFFFFu;
    return static_cast<UINT>(it.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Place p;
    if (!Locate(menu, item, flags, p)) return 0xFFFFFFFFu;
    const MenuItem& it = p.menu->items[p.index];
    if (it.flags & MF_POPUP) {
        Menu* sub = MenuOf(it.sub);
        // For a pop-up item the second byte is the submenu's item count, capped at 255 to fit, and
        // the low byte its flags: a greyed pop-up with three items gives 0x0311.
        UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 0xFF)) : 0;
        return (count << 8) | (it.flags & 0xFF);
    }
    return it.flags & 0xFFFF;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Place p;
    if (!Locate(menu, item, flags, p)) return 0;
    const std::string& text = p.menu->items[p.index].text;
    // Without a usable buffer the full length is returned. The test also ensures size is at least
    // 1, so size - 1 below cannot wrap. With "Open" and size 3, "Op" and a terminator are stored
    // and 2 is returned.
    if (!buffer || size <= 0) return static_cast<int>(text.size());
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// The check argument carries both the new state and the way to find the item. The result is the
// former MF_CHECKED bit, or all ones if there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    Place p;
    if (!Locate(menu, item, check, p)) return 0xFFFFFFFFu;
    MenuItem& it = p.menu->items[p.index];
    DWORD old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    Place p;
    if (!Locate(menu, item, enable, p)) return -1;
    MenuItem& it = p.menu->items[p.index];
    UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    // The frame is marked only on a real change, so setting the same state again causes no
    // repaint.
    if (old != (it.flags & (MF_GRAYED | MF_DISABLED))) RedrawBarOf(menu);
    return static_cast<BOOL>(old);
}

// The menu is built on first request and the same handle is returned from then on, so a program's
// changes to it last. Reverting destroys it and returns 0, and the next plain call builds a fresh
// one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd)) return 0;
    auto it = S().systemMenus.find(hwnd);
    if (revert) {
        if (it != S().systemMenus.end()) Destroy(it->second, 0);
        return 0;
    }
    if (it != S().systemMenus.end() && MenuOf(it->second)) return it->second;
    HMENU menu = NewMenu(true);
    if (!menu) return 0;
    AddSystemItem(menu, SC_RESTORE, "&Restore");
    AddSystemItem(menu, SC_MOVE, "&Move");
    AddSystemItem(menu, SC_SIZE, "&Size");
    AddSystemItem(menu, SC_MINIMIZE, "Mi&nimize");
    AddSystemItem(menu, SC_MAXIMIZE, "Ma&ximize");
    AddSystemItem(menu, 0, nullptr);
    AddSystemItem(menu, SC_CLOSE, "&Close\tAlt+F4");
    // This back link lets Destroy clear the map entry however the menu comes to be destroyed.
    MenuOf(menu)->systemOf = hwnd;
    S().systemMenus[hwnd] = menu;
    return menu;
}

// The previous menu is only detached, not destroyed, so it remains the caller's. A handle of 0
// takes the bar away.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = Win(hwnd);
    if (!w || IsDesktop(hwnd) || (w->style & WS_CHILD)) return FALSE;
    if (menu && !MenuOf(menu)) return FALSE;
    w->menu = menu;
    // The client area gives room to the bar, or takes it back.
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || (w->style & WS_CHILD)) return 0;
    return MenuOf(w->menu) ? w->menu : 0;
}

BOOL DrawMenuBar(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || !MenuBarOf(*w)) return FALSE;
    if (IsShown(hwnd)) PaintMenuBar(hwnd, -1);
    return TRUE;
}

}  // extern "C"
