/*
 * Polls the queue itself and, once nothing is pending, asks the back end for input, which the next
 * pass then takes like other messages.
 */
#include "win32/modal_loop.h"

#include "win32/backend.h"
#include "win32/messages.h"

namespace w32 {

bool NextModalMessage(MSG& m) {
    for (;;) {
        if (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message != WM_QUIT) return true;
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        if (QueueIdle() && !CurrentBackend().SupplyInputWhenIdle()) return false;
    }
}

}  // namespace w32
