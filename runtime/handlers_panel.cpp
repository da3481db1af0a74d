// Handlers of the panel codes: load, set, get, copy, write and restore panels,
// the enumeration of library panels, the bound caller areas, the writes
// into parts of the current window, panel or field, and showing, closing and
// showing-once of panels.
#include <cstring>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/handlers.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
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

bool IsCurrentWindowPanel(const uint8_t* name) {
    uint8_t current[kNameLength];
    CurrentPointers().window.c.CopyOut(wc::panel, current, kNameLength);
    return CurrentPanelObject() && std::memcmp(current, name, kNameLength) == 0;
}

// The panel's object copied to the end of the store and the old one deleted,
// so that it comes last in the window's panel order. 0; 3 no room.
int16_t MovePanelToEnd(uint8_t* object) {
    const ByteView old = StoreObjectView(object);
    const std::vector<uint8_t> bytes(old.data(), old.data() + old.size());
    uint8_t* copy = AllocateObject(static_cast<uint16_t>(bytes.size()));
    if (!copy) return RC_NO_MEMORY;
    StoreObjectView(copy).CopyIn(0, bytes.data(), bytes.size());
    ClearCurrentPanel();
    DeleteObject(object);
    return RC_OK;
}

// The window's last panel, or null.
uint8_t* LastPanelOfWindow(int16_t owner) {
    uint8_t* last = nullptr;
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        const PanelObjectView v(o);
        if (v.Owner() == owner && v.Kind() != kMenuObjectKind) last = o;
    }
    return last;
}

uint8_t* UnownedPanel(const uint8_t* name) {
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        const PanelObjectView v(o);
        if (v.Owner() == 0 && v.Kind() != kMenuObjectKind && std::memcmp(v.Name().data(), name, kNameLength) == 0)
            return o;
    }
    return nullptr;
}

// Every image field of the current panel drawn with the image its initial
// text names.
void RepaintImageFields() {
    const int ids = CurrentPointers().runtimeArea.U16(kRuntimeFieldCount);
    for (int id = 1; id <= ids; ++id) {
        if (SelectFieldById(id) != 0 || CurrentField().Letter(fc::controlKind) != 'i') continue;
        DrawImageField(GetFieldInitialText().From(kImageNameAt), 0);
        DrainMessages();
    }
    ClearCurrentField();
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

// The images stay on the window; the panel does not, unless the application
// had it loaded before: that one is its own and stays as it was.
int16_t HandleLoadAndShowPanel(uint8_t* block) {
    const uint8_t* name = NameBlock(block).Name().data();
    EnsureDefaultWindow(name, 0);
    const bool loadedBefore = FindPanelObjectOfWindow(name, CurrentWindowNumber()) != nullptr;
    const int16_t result = LoadPanel(name);
    if (result != RC_OK) return result;
    if (loadedBefore) {
        RepaintImageFields();
        return RC_OK;
    }
    // Owned by no window while it draws, so that no repaint of the window
    // takes it for one of its panels.
    const int16_t owner = PanelObjectView(CurrentPanelObject()).Owner();
    PanelObjectView(CurrentPanelObject()).bytes.SetI16(kPanelOwner, 0);
    RepaintImageFields();
    if (uint8_t* object = UnownedPanel(name)) {
        PanelObjectView(object).bytes.SetI16(kPanelOwner, owner);
        DropObject(object);
    }
    return RC_OK;
}

int16_t HandleDisplayPanel(uint8_t* block) {
    const uint8_t* name = NameBlock(block).Name().data();
    if (!IsCurrentWindowPanel(name)) {
        uint8_t* object = FindPanelObjectOfWindow(name, CurrentWindowNumber());
        if (!object || PanelObjectView(object).Kind() == kMenuObjectKind) return RC_NOT_DONE;
        if (MovePanelToEnd(object) != RC_OK) return RC_NO_MEMORY;
        if (SelectPanelByName(name) != 0) return RC_NOT_DONE;
        RecordWindowPanel(name);
        ClearCurrentField();
        CurrentPointers().properties.c.SetByte(kFullPaintFlag, 1);
    }
    ShowPanelFields(name, 0);
    return RC_OK;
}

int16_t HandleClosePanel(uint8_t* block) {
    const uint8_t* name = NameBlock(block).Name().data();
    if (!CurrentWindowRecord() || SelectPanelByName(name) != 0) return RC_NOT_DONE;
    const ByteView b = CurrentPointers().properties.b, window = CurrentPointers().window.b;
    const int cw = window.I16(wb::cellWidth), ch = window.I16(wb::cellHeight);
    const int width = b.I16(0) * cw, height = b.I16(2) * ch, top = b.I16(4) * ch, left = b.I16(6) * cw;
    StopPanelMedia(0);
    DestroyPanelControls(name);
    DropPanelObject(name);
    if (uint8_t* last = LastPanelOfWindow(CurrentWindowNumber())) {
        SelectPanel(last);
        RecordWindowPanel(PanelObjectView(last).Name().data());
    } else {
        CurrentPointers().window.c.Sub(wc::panel, kNameLength).Fill(0);
        ClearCurrentPanel();
    }
    ClearCurrentField();
    if (CurrentPointers().window.c.Byte(wc::show) != 'y') InvalidatePanelArea(top, left, width, height);
    return RC_OK;
}

}  // namespace kiv
