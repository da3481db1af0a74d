// The move and size loops of SC_MOVE and SC_SIZE: the window follows the
// mouse (or the arrow keys) until the button goes up or Enter is pressed;
// Esc puts it back. The window hears WM_ENTERSIZEMOVE, WM_GETMINMAXINFO,
// WM_MOVING or WM_SIZING with the rectangle it may change, the moves and
// sizes themselves, and WM_EXITSIZEMOVE.
#include <algorithm>

#include "win32/backend.h"
#include "win32/messages.h"
#include "win32/modal_loop.h"
#include "win32/size_move.h"
#include "win32/window.h"

namespace w32 {
namespace {

constexpr int kKeyStep = 8;
bool MovesLeft(WPARAM e) { return e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT; }
bool MovesRight(WPARAM e) { return e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT; }
bool MovesTop(WPARAM e) { return e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT; }
bool MovesBottom(WPARAM e) { return e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT; }

class SizeMove {
public:
    SizeMove(HWND hwnd, bool size, WPARAM edge) : hwnd_(hwnd), size_(size), edge_(edge) {}

    void Run(POINT start) {
        Window* w = Win(hwnd_);
        if (!w) return;
        original_ = WindowRectScreen(*w);
        MINMAXINFO mm{};
        mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (size_) Send(hwnd_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        min_ = mm.ptMinTrackSize;
        max_ = mm.ptMaxTrackSize;
        Send(hwnd_, WM_ENTERSIZEMOVE, 0, 0);
        SetCapture(hwnd_);
        anchor_ = start;
        bool done = false;
        MSG m;
        while (!done && Win(hwnd_)) {
            if (!NextModalMessage(m)) break;
            switch (m.message) {
            case WM_MOUSEMOVE:
                if (!size_ || edge_) Track(m.pt);
                break;
            case WM_LBUTTONUP:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN: done = true; break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: done = Key(static_cast<int>(m.wParam)); break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR: break;
            default: DispatchMessageA(&m); break;
            }
        }
        if (GetCapture() == hwnd_) ReleaseCapture();
        if (Win(hwnd_)) Send(hwnd_, WM_EXITSIZEMOVE, 0, 0);
    }

private:
    // The window rectangle for a mouse (or key) offset from where the loop began.
    RECT Moved(int dx, int dy) const {
        RECT r = original_;
        if (!size_) return Offset(r, dx, dy);
        if (MovesLeft(edge_)) r.left = std::clamp<LONG>(r.left + dx, r.right - max_.x, r.right - min_.x);
        if (MovesRight(edge_)) r.right = std::clamp<LONG>(r.right + dx, r.left + min_.x, r.left + max_.x);
        if (MovesTop(edge_)) r.top = std::clamp<LONG>(r.top + dy, r.bottom - max_.y, r.bottom - min_.y);
        if (MovesBottom(edge_)) r.bottom = std::clamp<LONG>(r.bottom + dy, r.top + min_.y, r.top + max_.y);
        return r;
    }

    void Place(RECT r) {
        Send(hwnd_, size_ ? WM_SIZING : WM_MOVING, edge_, reinterpret_cast<LPARAM>(&r));
        Window* w = Win(hwnd_);
        if (!w) return;
        // Children are placed in their parent's client coordinates.
        POINT o{0, 0};
        if (Window* p = Win(w->parent); p && !IsDesktop(w->parent)) o = ClientOrigin(*p);
        SetWindowPos(hwnd_, 0, r.left - o.x, r.top - o.y, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (size_ ? 0 : SWP_NOSIZE));
    }

    void Track(POINT pt) {
        offset_ = POINT{pt.x - anchor_.x, pt.y - anchor_.y};
        Place(Moved(offset_.x, offset_.y));
    }

    // Arrow keys move (or size by the edge the first arrow chose); Enter
    // keeps the place, Esc goes back. True when the loop ends.
    bool Key(int vk) {
        int dx = 0, dy = 0;
        switch (vk) {
        case VK_RETURN: return true;
        case VK_ESCAPE: {
            RECT r = original_;
            Place(r);
            return true;
        }
        case VK_LEFT: dx = -kKeyStep; break;
        case VK_RIGHT: dx = kKeyStep; break;
        case VK_UP: dy = -kKeyStep; break;
        case VK_DOWN: dy = kKeyStep; break;
        default: return false;
        }
        if (size_ && edge_ == 0) {
            edge_ = dx < 0 ? WMSZ_LEFT : dx > 0 ? WMSZ_RIGHT : dy < 0 ? WMSZ_TOP : WMSZ_BOTTOM;
            return false;
        }
        offset_.x += dx;
        offset_.y += dy;
        Place(Moved(offset_.x, offset_.y));
        return false;
    }

    HWND hwnd_;
    bool size_;
    WPARAM edge_;
    RECT original_{};
    POINT anchor_{0, 0}, offset_{0, 0}, min_{0, 0}, max_{0, 0};
};

}  // namespace

void RunSizeMoveLoop(HWND hwnd, WPARAM command, POINT start) {
    Window* w = Win(hwnd);
    if (!w || (w->style & WS_MAXIMIZE)) return;
    bool size = (command & 0xFFF0) == SC_SIZE;
    if (size && !(w->style & WS_THICKFRAME)) return;
    WPARAM low = command & 0x000F;
    // From the system menu the loop starts where the mouse is.
    bool byMouse = size ? low != 0 : low == static_cast<WPARAM>(HTCAPTION);
    if (!byMouse) GetCursorPos(&start);
    if (byMouse && CurrentBackend().HandOverSizeMove(hwnd, size ? low : 0, start)) return;
    SizeMove loop(hwnd, size, size ? low : 0);
    loop.Run(start);
}

}  // namespace w32
