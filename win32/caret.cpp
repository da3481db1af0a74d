/*
 * Keeps the process's one caret as plain numbers in a single static record. The C calls change
 * that record, and CurrentCaret copies it out for whoever shows the caret. The owner is looked up
 * in the window tree at use, so a caret whose window has gone is neither reported nor moved by
 * SetCaretPos.
 */
#include "win32/caret.h"

#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

struct Caret {
    HWND owner = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // The caret is visible only at 0. Hides nest: after two HideCaret calls it takes two ShowCaret
    // calls to see it again.
    int hideCount = 0;
    UINT blinkTime = 530;
};

Caret& SystemCaret() {
    static Caret caret;
    return caret;
}

// A window handle of 0 stands for whichever window owns the caret.
bool Owns(HWND hwnd) { return SystemCaret().owner && (hwnd == 0 || hwnd == SystemCaret().owner) && Win(SystemCaret().owner); }

}  // namespace

CaretInfo CurrentCaret() {
    Caret& c = SystemCaret();
    CaretInfo info;
    if (!Win(c.owner)) return info;
    info.owner = c.owner;
    info.x = c.x;
    info.y = c.y;
    info.width = c.width;
    info.height = c.height;
    info.visible = c.hideCount == 0;
    return info;
}

void DestroyCaretOf(HWND hwnd) {
    if (SystemCaret().owner == hwnd) SystemCaret().owner = 0;
}

// The caret follows a scroll only when its own corner lies in the scrolled area; its size is not
// considered.
void MoveCaretWithScroll(HWND hwnd, const RECT& area, int dx, int dy) {
    Caret& c = SystemCaret();
    if (c.owner == hwnd && Contains(area, c.x, c.y)) {
        c.x += dx;
        c.y += dy;
    }
}

void ResetCaret() {
    // The blink time outlives the reset; the rest returns to its defaults.
    UINT blink = SystemCaret().blinkTime;
    SystemCaret() = Caret{};
    SystemCaret().blinkTime = blink;
}

}  // namespace w32

using namespace w32;

extern "C" {

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    EnsureWindowSystem();
    if (!Win(hwnd)) return FALSE;
    Caret& c = SystemCaret();
    c.owner = hwnd;
    // A size of zero or less falls back to the width of a window border.
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.x = c.y = 0;
    c.hideCount = 1;  // a new caret is hidden
    return TRUE;
}

BOOL DestroyCaret() {
    if (!SystemCaret().owner) return FALSE;
    SystemCaret().owner = 0;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    if (!Owns(hwnd)) return FALSE;
    if (SystemCaret().hideCount > 0) --SystemCaret().hideCount;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    if (!Owns(hwnd)) return FALSE;
    ++SystemCaret().hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!Owns(0)) return FALSE;
    SystemCaret().x = x;
    SystemCaret().y = y;
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point || !Owns(0)) return FALSE;
    point->x = SystemCaret().x;
    point->y = SystemCaret().y;
    return TRUE;
}

UINT GetCaretBlinkTime() { return SystemCaret().blinkTime; }

BOOL SetCaretBlinkTime(UINT ms) {
    SystemCaret().blinkTime = ms;
    return TRUE;
}

}  // extern "C"
