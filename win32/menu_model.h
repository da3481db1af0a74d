// The menus behind HMENU: items and their states, lookup by command (through
// submenus) or by position, the system menu of each window, the layout and
// drawing of menu bars and pop-up menus, and the modal menu loop that
// win32/menu_tracking.cpp runs. Calls the handle table and the window tree.
#pragma once

#include <string>
#include <vector>

#include "win32/handle_table.h"
#include "win32/menus.h"
#include "win32/window.h"

namespace w32 {

struct MenuItem {
    UINT flags = 0;  // MF_ state and type bits, MF_BYPOSITION never
    UINT_PTR id = 0;
    HMENU sub = 0;
    std::string text;
};

struct Menu : Object {
    static constexpr Kind kKind = Kind::Menu;
    Menu() : Object(kKind) {}
    bool popup = false;
    HWND systemOf = 0;  // the window whose system menu this is
    std::vector<MenuItem> items;
};

Menu* MenuOf(HMENU menu);
// The mnemonic of a label (the letter after a single '&'), lower case, or 0.
char Mnemonic(const std::string& text);
// The window's menu bar when it has one it may show (top-level windows only).
Menu* MenuBarOf(const Window& w);
// Destroys the menu bar and system menu of a window that is going away.
void DestroyMenusOf(HWND hwnd);
// The system menu's items, greyed as the window's state asks.
void UpdateSystemMenu(HWND hwnd, HMENU menu);

// Drawing: the font of menus, item sizes and the items themselves.
HFONT CreateMenuFont();
// Item rectangles of a menu bar laid out in `bar` (window coordinates).
std::vector<RECT> MenuBarItemRects(HDC hdc, const Menu& m, const RECT& bar);
// Draws the bar; `hot` is the highlighted item or -1.
void PaintMenuBar(HWND hwnd, int hot);
void PaintMenuBarInto(HDC hdc, const Window& w, const RECT& bar, int hot);
// Pop-up layout in client coordinates and its drawing.
std::vector<RECT> PopupItemRects(HDC hdc, const Menu& m, SIZE& size);
void PaintPopup(HDC hdc, const Menu& m, const std::vector<RECT>& rects, int selected, int width);

// The modal loop. Answers the chosen command (0 when none).
struct MenuLoopStart {
    HWND owner = 0;
    bool popupMode = false;  // TrackPopupMenu
    HMENU popup = 0;         // TrackPopupMenu's menu
    bool system = false;     // the popup is the window's system menu
    POINT at{0, 0};
    UINT tpmFlags = 0;
    bool keyboard = false;   // Alt or F10: the bar item highlighted, nothing open
    char mnemonic = 0;       // Alt+letter
    int hit = 0;             // HTMENU or HTSYSMENU for a mouse start
};
UINT_PTR RunMenuLoop(const MenuLoopStart& start);
bool MenuLoopRunning();
void CancelMenuLoop();

// The bar item the menu loop highlights in a window, or -1.
int HotBarItem(HWND hwnd);
void ResetMenus();

}  // namespace w32
