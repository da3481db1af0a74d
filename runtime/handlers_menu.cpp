// Handlers of the menu codes. A window with a companion keeps its menu on the
// companion, so each menu call works there.
#include "runtime/blocks.h"
#include "runtime/companion_window.h"
#include "runtime/handlers.h"
#include "runtime/library_file.h"
#include "runtime/menu_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

template <typename Operation>
int16_t OnOwnerWindow(Operation operation) {
    UseOwnerWindow(1);
    const int16_t result = operation();
    UseOwnerWindow(0);
    return result;
}

}  // namespace

int16_t HandleSetMenu(uint8_t* block) {
    uint8_t name[kNameLength] = {};
    CompositeBlock(block, kPartDSizeWord).PartC().CopyOut(0, name, kNameLength);
    EnsureDefaultWindow(name, 1);
    return OnOwnerWindow([&] { return SetMenu(block); });
}

int16_t HandleLoadMenu(uint8_t* block) {
    const uint8_t* name = NameBlock(block).Name().data();
    EnsureDefaultWindow(name, 1);
    return OnOwnerWindow([&] { return LoadMenu(name); });
}

// 0 written; 1 no menu or the library refused; 2 the write failed.
int16_t HandleWriteMenu(uint8_t*) {
    const int16_t result = OnOwnerWindow([] { return WriteMenu(); });
    ReopenLibraryFile();
    return result;
}

int16_t HandleGetMenu(uint8_t* block) { return OnOwnerWindow([&] { return GetMenuDefinition(block); }); }
int16_t HandleSetMenuItem(uint8_t* block) { return OnOwnerWindow([&] { return EditMenuItem(block, 0); }); }
int16_t HandleGetMenuItem(uint8_t* block) { return OnOwnerWindow([&] { return GetMenuItemRecord(block); }); }
int16_t HandleInsertMenuItem(uint8_t* block) { return OnOwnerWindow([&] { return EditMenuItem(block, 'i'); }); }
int16_t HandleDeleteMenuItem(uint8_t* block) { return OnOwnerWindow([&] { return EditMenuItem(block, 'd'); }); }
int16_t HandleRemoveMenu(uint8_t*) { return OnOwnerWindow([] { return DropWindowMenu(); }); }

}  // namespace kiv
