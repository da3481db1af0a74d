// Handlers of the window codes: open, set, get, select, activate, clear and
// close windows.
#include "runtime/blocks.h"
#include "runtime/current_pointers.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/handlers.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {

int16_t HandleOpenWindow(uint8_t* block) { return OpenWindow(block); }

int16_t HandleSetWindow(uint8_t* block) { return SetWindowRecord(block, false); }

int16_t HandleGetWindow(uint8_t* block) { return UpdateWindowRecord(block); }

int16_t HandleSelectWindow(uint8_t* block) { return SelectWindowByName(NameBlock(block).Name().data()); }

int16_t HandleActivateWindow(uint8_t* block) { return ActivateWindow(NameBlock(block).Name().data()); }

int16_t HandleClearWindow(uint8_t*) {
    if (CurrentWindowRecord()) ClearWindowPanels(CurrentPointers().window.b.I16(wb::number));
    return RC_OK;
}

int16_t HandleShowWindow(uint8_t*) { return ShowNewestWindow(); }

int16_t HandleCloseWindow(uint8_t*) {
    CurrentPointers().converse.numeric = {};
    if (!CurrentWindowRecord()) return RC_NOT_DONE;
    CloseWindow(CurrentPointers().window.b.I16(wb::number));
    ClearCurrentPanel();
    if (CurrentWindowRecord()) {
        uint8_t panel[kNameLength];
        CurrentPointers().window.c.CopyOut(wc::panel, panel, kNameLength);
        if (panel[0]) SelectPanelByName(panel);
    }
    ClearCurrentField();
    return RC_OK;
}

}  // namespace kiv
