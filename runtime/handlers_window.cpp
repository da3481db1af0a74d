// Handlers of the window codes: open, set, get, select, activate, show,
// refresh, clear and close windows, and the outside parent window.
#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/companion_window.h"
#include "runtime/current_pointers.h"
#include "runtime/field_display.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/handlers.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// The companion's current panel painted in full at its next display.
void MarkCompanionPanel() {
    ByteView c = CurrentPointers().window.c;
    if (!c.Byte(wc::paint)) return;
    c.SetByte(wc::paint, 0);
    if constexpr (!kLocalBuild) {
        uint8_t panel[kNameLength];
        c.CopyOut(wc::panel, panel, kNameLength);
        if (panel[0] > ' ') SelectPanelByName(panel);
    }
    if (CurrentPanelObject()) CurrentPointers().properties.c.SetByte(kFullPaintFlag, 1);
}

}  // namespace

int16_t HandleRefreshWindow(uint8_t*) {
    if (!CurrentWindowRecord()) return RC_OK;
    const int16_t companion = CurrentPointers().window.b.I16(wb::companion);
    if (companion == -1) {
        UseOwnerWindow(1);
        ShowCurrentWindow();
        UseOwnerWindow(0);
        return RC_OK;
    }
    if (companion <= 0) return RC_OK;
    // The owner's list flags and areas outlive the companion's selection.
    const bool keep = !(CurrentPointers().RuntimeMode & 1) && CurrentPanelObject();
    const uint8_t listFlags = CurrentPointers().runtimeArea.Byte(kRuntimeListFlags);
    const void* colours = keep ? BoundPanelArea(kRuntimeColourArea) : nullptr;
    const void* states = keep ? BoundPanelArea(kRuntimeStateArea) : nullptr;
    if (SelectCompanionWindow() != 0) return RC_OK;
    MarkCompanionPanel();
    ShowCurrentWindow();
    SelectCompanionOwner();
    if (keep && CurrentPanelObject()) {
        CurrentPointers().runtimeArea.SetByte(kRuntimeListFlags, listFlags);
        BindPanelArea(kRuntimeColourArea, colours);
        BindPanelArea(kRuntimeStateArea, states);
    }
    NotifyDisplayUpdated();
    return RC_OK;
}

// SHOW-WINDOW's steps before the newest window is shown: a window still to
// be painted is refreshed with its companion, else the companion's menu is
// built again.
static void PrepareNewestWindow() {
    uint8_t* newest = NextWindowRecord(nullptr);
    if (!newest) return;
    SelectWindowRecord(newest);
    if (CurrentPointers().window.c.Byte(wc::type) == 'm') return;
    if (CurrentPointers().window.c.Byte(wc::paint)) {
        HandleRefreshWindow(nullptr);
    } else if (CurrentPointers().window.b.I16(wb::companion) != 0) {
        UseOwnerWindow(1);
        RebuildWindowMenu();
        UseOwnerWindow(0);
    }
}

int16_t HandleOpenWindow(uint8_t* block) { return OpenWindow(block); }

int16_t HandleSetWindow(uint8_t* block) { return SetWindowRecord(block, false); }

int16_t HandleGetWindow(uint8_t* block) { return UpdateWindowRecord(block); }

int16_t HandleSelectWindow(uint8_t* block) { return SelectWindowByName(NameBlock(block).Name().data()); }

int16_t HandleActivateWindow(uint8_t* block) { return ActivateWindow(NameBlock(block).Name().data()); }

int16_t HandleClearWindow(uint8_t*) {
    if (CurrentWindowRecord()) ClearWindowPanels(CurrentPointers().window.b.I16(wb::number));
    return RC_OK;
}

int16_t HandleShowWindow(uint8_t*) {
    PrepareNewestWindow();
    return ShowNewestWindow();
}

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
