/*
 * Passes client messages to a modal box and pumps the thread's queue without blocking.
 */
#include "client/window_hooks.h"

#include <string>
#include <string_view>

#include "client/client_log.h"
#include "client/socket_io.h"
#include "win32/win32.h"

namespace talv {
namespace {

void ShowMessageBox(std::string_view text, std::string_view title) {
    // A view need not end in zero, so temporary strings supply the terminator.
    MessageBoxA(0, std::string(text).c_str(), std::string(title).c_str(), MB_OK);
}

}  // namespace

int PumpOneWindowMessage() {
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) return 0;
    if (m.message == WM_QUIT) {
        // PM_REMOVE already took the quit, so it is posted again with its exit code.
        PostQuitMessage(static_cast<int>(m.wParam));
        return 0;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    return 1;
}

void InstallClientWindowHooks() {
    SetClientMessageBox(ShowMessageBox);
    SetClientMessagePump(PumpOneWindowMessage);
}

}  // namespace talv
