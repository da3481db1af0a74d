// The one seam between the window core and what shows its windows and gives
// it input: the headless back end (tests, input scripts, no display) or a
// real display. The back end is chosen when the window system starts: a real
// display when the environment names one (DISPLAY), headless without one, for
// a program given an input script, or when KIV_DISPLAY=headless asks for it
// (KIV_DISPLAY=x11 insists on the display). The core knows nothing of how a
// back end works.
#pragma once

#include "win32/user.h"

namespace w32 {

struct Backend {
    virtual ~Backend() = default;
    // A wait found the queue idle: true once something may have been queued,
    // false when nothing can ever come.
    virtual bool SupplyInputWhenIdle() = 0;
    // A PeekMessageA found nothing: true when something was queued.
    virtual bool SupplyInputWhilePolling() = 0;
    virtual void NoteInputTaken() {}
    // A GetMessageA that can never get a message.
    [[noreturn]] virtual void EndStalledProgram() = 0;
    // GdiFlush: what was drawn goes to the screen now.
    virtual void Flush() {}
    // A move or size by the mouse (edge 0 moves; WMSZ_* sizes) that the back
    // end hands to its window manager; false lets the core run its own loop.
    virtual bool HandOverSizeMove(HWND, WPARAM, POINT) { return false; }
};

Backend& CurrentBackend();
bool HeadlessBackendChosen();
void StartBackend();
void StopBackend();

}  // namespace w32
