/*
 * Starts the window system once and can rebuild it. Repeated calls of EnsureWindowSystem do
 * nothing; ResetWindowSystem stops the backend, clears the modules' state, then runs the same
 * start again, so its caller gets back a running system.
 */
#include "win32/system.h"

#include "win32/backend.h"
#include "win32/caret.h"
#include "win32/clipboard_backend.h"
#include "win32/dialogs/dialog_answers.h"
#include "win32/clock.h"
#include "win32/controls/control_support.h"
#include "win32/device_context.h"
#include "win32/focus.h"
#include "win32/gdi_objects.h"
#include "win32/handle_table.h"
#include "win32/headless_backend.h"
#include "win32/input.h"
#include "win32/media_clip.h"
#include "win32/menu_model.h"
#include "win32/message_box.h"
#include "win32/messages.h"
#include "win32/painting.h"
#include "win32/services.h"
#include "win32/timers.h"
#include "win32/window.h"
#include "win32/window_position.h"

namespace w32 {
namespace {
bool started = false;
}

void EnsureWindowSystem() {
    if (started) return;
    // Set before the steps below, so that a nested call from one of them returns at once.
    started = true;
    CreateStockObjects();
    CreateDesktop();
    RegisterControlClasses();
    StartBackend();
}

void ResetWindowSystem() {
    StopBackend();
    ResetQueue();
    ResetTimers();
    ResetFocus();
    ResetCaret();
    ResetInput();
    ResetPainting();
    ResetPositions();
    ResetMessageBoxes();
    ResetClipboard();
    ResetMenus();
    ResetDialogs();
    ResetMedia();
    ResetHelp();
    ResetPalettes();
    ResetHeadless();
    SetClock(0);
    ClearHandleTable();
    ResetWindows();
    ResetClasses();
    // Without this the next call would return at once, leaving no desktop or control classes.
    started = false;
    EnsureWindowSystem();
}

}  // namespace w32
