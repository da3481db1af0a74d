// Window menus of KIV: the window's menu bar (or pop-up menu for a menu
// window) built from its MenuDefinition, single items changed in the live
// menu, and the menu text made from an item's label. Commands reach the
// converse as MENU-EVENT through the panel window procedure.
//
// Rules:
//  1. A walk over the items keeps at most ten menus open: the window's menu
//     and nine pop-up levels; an item nested deeper goes into the deepest
//     pop-up, so no stack is overrun.
//  2. The live menu mirrors the definition item for item, except separators
//     directly on the menu bar, which are never added; positions are counted
//     the same way when an item is looked up.
//  3. A rebuilt menu starts empty, so that building twice never shows an item
//     twice.
#include <string>
#include <vector>

#include "display/panel_menus.h"
#include "display/window_layer.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/menu_object.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

constexpr size_t kMenuStackLimit = 10;

using ItemLayout = MenuItemLayout;

ItemLayout LayoutOfCurrentMenu() { return MenuLayoutOf(CurrentPointers().menu.a); }

struct MenuItemView {
    ByteView bytes;
    ItemLayout l;
    int16_t Id() const { return bytes.I16(0); }
    int16_t Parent() const { return bytes.I16(2); }
    int16_t Key() const { return bytes.I16(4); }
    uint8_t Type() const { return bytes.Byte(l.part1); }
    uint8_t State() const { return bytes.Byte(l.part1 + 1) & 0x7F; }
    ByteView Label() const { return bytes.Sub(l.LabelAt(), l.label); }
};

std::vector<MenuItemView> CurrentMenuItems(const ItemLayout& l) {
    std::vector<MenuItemView> items;
    const ByteView d = CurrentPointers().menu.d;
    if (!l.Sound()) return items;
    const size_t count = ClampSize(CurrentPointers().menu.b.I16(0));
    for (size_t i = 0; i < count && (i + 1) * l.Size() <= d.size(); ++i) items.push_back({d.Sub(i * l.Size(), l.Size()), l});
    return items;
}

HMENU WindowMenuHandle() { return CurrentPointers().window.b.U32(wb::menuHandle); }

HMENU CreateMenuHandle() {
    HWND window = windowLayer.TargetWindow;
    const HWND owner = window ? GetParent(window) : 0;
    if (CurrentPointers().window.c.Byte(wc::show) == 'm' || (owner && owner == windowLayer.OutsideParent))
        return CreatePopupMenu();
    HMENU menu = CreateMenu();
    if (window) ::SetMenu(window, menu);
    return menu;
}

// Where each item lives in the live menu (rule 2).
struct LivePlace {
    int16_t id = 0;
    HMENU menu = 0;  // the menu that holds the item
    int position = -1;
    HMENU popup = 0;  // an 's' item's own pop-up
};

std::vector<LivePlace> WalkLiveMenu(const std::vector<MenuItemView>& items) {
    std::vector<LivePlace> places;
    struct Level {
        HMENU menu;
        int16_t id;
        int count;
    };
    std::vector<Level> stack = {{WindowMenuHandle(), 0, 0}};
    for (const MenuItemView& item : items) {
        while (stack.size() > 1 && stack.back().id != item.Parent()) stack.pop_back();
        if (item.Type() == 'l' && item.Parent() == 0) {
            places.push_back({item.Id(), 0, -1, 0});
            continue;
        }
        Level& top = stack.back();
        LivePlace place{item.Id(), top.menu, top.count++, 0};
        if (item.Type() == 's') {
            place.popup = GetSubMenu(top.menu, place.position);
            if (stack.size() < kMenuStackLimit) stack.push_back({place.popup, item.Id(), 0});
        }
        places.push_back(place);
    }
    return places;
}

UINT ItemFlags(const MenuItemView& item) {
    if (item.Type() == 'l') return MF_SEPARATOR;
    UINT flags = MF_STRING;
    if (item.State() == 'g') flags |= MF_GRAYED;
    if (item.State() == 'c' && item.Type() != 's') flags |= MF_CHECKED;
    return flags;
}

std::string LabelText(const MenuItemView& item) {
    const ByteView label = item.Label();
    return MakeMenuLabel(std::string(reinterpret_cast<const char*>(label.data()), label.size()), item.Key() != 0);
}

}  // namespace

std::string MakeMenuLabel(const std::string& label, bool hasKey) {
    size_t end = label.size();
    while (end > 0 && static_cast<uint8_t>(label[end - 1]) < '!') --end;
    size_t begin = 0;
    while (begin < end && label[begin] == ' ') ++begin;
    std::string out;
    bool tabbed = false;
    for (size_t i = begin; i < end; ++i) {
        const char c = label[i];
        if (c == '~') {
            out += '&';
        } else if (c == '&') {
            const bool alone = (i == begin || label[i - 1] == ' ') && (i + 1 == end || label[i + 1] == ' ');
            out += alone ? "&&" : "&";
        } else if (c == ' ' && hasKey && (tabbed || (i > begin && label[i - 1] == ' ') ||
                                          (i >= begin + 2 && label[i - 1] == '.' && label[i - 2] == '.'))) {
            // The key text stands right-aligned after the tab; blanks before it go.
            if (!tabbed) {
                while (!out.empty() && out.back() == ' ') out.pop_back();
                out += '\t';
                tabbed = true;
            }
        } else {
            out += c;
        }
    }
    return out;
}

int BuildWindowMenu() {
    if (!CurrentWindowRecord() || !SelectWindowMenu()) return 0;
    LoadTargetWindow();
    HMENU menu = WindowMenuHandle();
    if (!menu || !IsMenu(menu)) {
        menu = CreateMenuHandle();
        CurrentPointers().window.b.SetU32(wb::menuHandle, menu);
    }
    // Rule 3.
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    const std::vector<MenuItemView> items = CurrentMenuItems(LayoutOfCurrentMenu());
    struct Level {
        HMENU menu;
        int16_t id;
    };
    std::vector<Level> stack = {{menu, 0}};
    for (const MenuItemView& item : items) {
        while (stack.size() > 1 && stack.back().id != item.Parent()) stack.pop_back();
        if (item.Type() == 'l' && item.Parent() == 0) continue;
        const std::string text = LabelText(item);
        if (item.Type() == 's') {
            HMENU popup = CreatePopupMenu();
            AppendMenuA(stack.back().menu, MF_POPUP | ItemFlags(item), popup, text.c_str());
            if (stack.size() < kMenuStackLimit) stack.push_back({popup, item.Id()});
        } else {
            AppendMenuA(stack.back().menu, ItemFlags(item), static_cast<UINT_PTR>(static_cast<uint16_t>(item.Id())),
                        item.Type() == 'l' ? nullptr : text.c_str());
        }
    }
    if (windowLayer.TargetWindow && GetMenu(windowLayer.TargetWindow) == menu) DrawMenuBar(windowLayer.TargetWindow);
    return 0;
}

// The core asks with its own operations: 'd' delete, 'i' insert before the
// item `where`, 0 set (the item `where`, or a new one when it is 0); the
// codes -1 modify, -2 insert and -3 delete mean the same.
int ChangeMenuItem(ByteView itemBytes, int16_t operation, int16_t where, uint8_t) {
    if (!CurrentWindowRecord() || !SelectWindowMenu()) return 0;
    LoadTargetWindow();
    HMENU menu = WindowMenuHandle();
    if (!menu || !IsMenu(menu)) return BuildWindowMenu();
    const ItemLayout l = LayoutOfCurrentMenu();
    if (!l.Sound() || itemBytes.size() < l.Size()) return 0;
    const MenuItemView item{itemBytes, l};
    const std::vector<LivePlace> places = WalkLiveMenu(CurrentMenuItems(l));
    auto placeOf = [&](int16_t id) {
        for (const LivePlace& p : places)
            if (p.id == id) return p;
        return LivePlace{};
    };
    const bool remove = operation == 'd' || operation == -3;
    const bool insert = operation == 'i' || operation == -2;
    const bool modify = operation == -1 || (operation == 0 && where != 0);
    const std::string text = LabelText(item);
    const char* label = item.Type() == 'l' ? nullptr : text.c_str();
    if (remove || modify || insert) {
        const LivePlace at = placeOf(where);
        if (!at.menu || at.position < 0) return 0;
        const UINT byPosition = MF_BYPOSITION | ItemFlags(item);
        if (remove) {
            DeleteMenu(at.menu, static_cast<UINT>(at.position), MF_BYPOSITION);
        } else if (item.Type() == 's') {
            HMENU popup = modify && at.popup ? at.popup : CreatePopupMenu();
            if (modify) ModifyMenuA(at.menu, static_cast<UINT>(at.position), byPosition | MF_POPUP, popup, label);
            else InsertMenuA(at.menu, static_cast<UINT>(at.position), byPosition | MF_POPUP, popup, label);
        } else {
            const UINT_PTR id = static_cast<uint16_t>(item.Id());
            if (modify) ModifyMenuA(at.menu, static_cast<UINT>(at.position), byPosition, id, label);
            else InsertMenuA(at.menu, static_cast<UINT>(at.position), byPosition, id, label);
        }
    } else {
        if (item.Type() == 'l' && item.Parent() == 0) return 0;
        HMENU target = item.Parent() == 0 ? menu : placeOf(item.Parent()).popup;
        if (!target) return 0;
        if (item.Type() == 's') AppendMenuA(target, MF_POPUP | ItemFlags(item), CreatePopupMenu(), label);
        else AppendMenuA(target, ItemFlags(item), static_cast<uint16_t>(item.Id()), label);
    }
    if (GetMenu(windowLayer.TargetWindow) == menu) DrawMenuBar(windowLayer.TargetWindow);
    return 0;
}

void ClearWindowMenuChangedMark() {
    if (SelectWindowMenu()) CurrentPointers().menu.c.SetByte(kMenuChangedFlag, 0);
}

}  // namespace kiv
