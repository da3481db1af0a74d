// Handlers of the panel codes: load, set, get, copy, write and restore panels,
// the enumeration of library panels, the bound caller areas and the writes
// into parts of the current window, panel or field.
#include <cstring>

#include "runtime/blocks.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/handlers.h"
#include "runtime/library_file.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

void RecordWindowPanel(const uint8_t* name) { CurrentPointers().window.c.CopyIn(wc::panel, name, kNameLength); }

int16_t LoadPanelForWindow(const uint8_t* name) {
    EnsureDefaultWindow(name, 0);
    const int16_t result = LoadPanel(name);
    if (result == RC_OK) RecordWindowPanel(name);
    return result;
}

int16_t BindArea(size_t slot, uint8_t* area) {
    if (CurrentPanelObject()) BindPanelArea(slot, area);
    return RC_NO_RESULT;
}

}  // namespace

int16_t HandleLoadPanel(uint8_t* block) { return LoadPanelForWindow(NameBlock(block).Name().data()); }

int16_t HandleSetPanel(uint8_t* block) {
    const CompositeBlock panel(block, kPartDSizeWord);
    uint8_t name[kNameLength] = {};
    panel.PartC().CopyOut(0, name, kNameLength);
    EnsureDefaultWindow(name, 0);
    uint8_t* object = FindPanelObject(name);
    if (object && PanelObjectView(object).Kind() == kMenuObjectKind) return RC_NOT_DONE;
    const int16_t result = SetPanelProperties(block, object);
    if (result == RC_OK) RecordWindowPanel(name);
    return result;
}

int16_t HandleGetPanel(uint8_t* block) {
    const CompositeBlock panel(block, kPartDSizeWord);
    uint8_t name[kNameLength] = {};
    panel.PartC().CopyOut(0, name, kNameLength);
    EnsureDefaultWindow(name, 0);
    if (SelectPanelByName(name) != 0) return RC_NOT_DONE;
    return GetPanelDefinition(block);
}

int16_t HandleSetCurrentPanel(uint8_t* block) {
    const uint8_t* name = NameBlock(block).Name().data();
    if (SelectPanelByName(name) != 0) return RC_NOT_DONE;
    RecordWindowPanel(name);
    ClearCurrentField();
    return RC_OK;
}

// 0 written; 1 no current panel (or nothing to write); 2 the write failed.
int16_t HandleWritePanel(uint8_t*) {
    const int result = WritePanel();
    ReopenLibraryFile();
    return static_cast<int16_t>(result);
}

int16_t HandleCopyPanel(uint8_t* block) { return CopyPanel(NameBlock(block).Name().data()); }

int16_t HandleBindDataArea(uint8_t* area) { return BindArea(kRuntimeDataArea, area); }
int16_t HandleBindControlArea(uint8_t* area) { return BindArea(kRuntimeControlArea, area); }
int16_t HandleBindColourArea(uint8_t* area) { return BindArea(kRuntimeColourArea, area); }
int16_t HandleBindStateArea(uint8_t* area) { return BindArea(kRuntimeStateArea, area); }

int16_t HandleRestorePanel(uint8_t* block) {
    RestorePanelDefinition(NameBlock(block).Name().data());
    return RC_OK;
}

// Members that do not load are passed over; running out of memory ends the
// walk with its own answer rather than as the end of the directory.
int16_t HandleNextLibraryPanel(uint8_t* block) {
    ByteView name = NameBlock(block).Name();
    for (;;) {
        if (NextMemberName(name, 0, nullptr, nullptr) != 0) return RC_NOT_DONE;
        const int16_t result = LoadPanelForWindow(name.data());
        if (result == RC_OK || result == RC_NO_MEMORY || result == RC_EVICTED) return result;
    }
}

int16_t HandleWriteObjectPart(uint8_t* block) { return WriteObjectPart(block); }

}  // namespace kiv
