// The generator's entry for a panel the runtime holds: the editor's blocks
// filled the way the editor fills them, through the runtime's own calls.
#include <cstring>
#include <vector>

#include "editor/generator/code_generator.h"
#include "editor/generator/generator_state.h"
#include "runtime/call_interface.h"
#include "runtime/function_codes.h"

namespace kiv {

// Fills zeroed panel and menu blocks through GET-PANEL and GET-MENU, or takes blocks the caller
// brings, and hands them to RunCodeGenerator. Both roads store libraryPath in the shared state
// first, because Generate keeps that one member when it resets the rest. A failing GET-PANEL
// returns -1 before anything runs, while a failing GET-MENU only means that the menu is passed as
// null.
int GenerateForPanel(const uint8_t* panelName, const std::string& libraryPath) {
    std::vector<uint8_t> panel(kGeneratorPanelBlockSize, 0), work(kGeneratorWorkSize, 0),
        menu(kGeneratorMenuBlockSize, 0);
    const int16_t panelTable[12] = {24, 40, 76, 2500};
    for (int i = 0; i < 12; ++i) StoreI16(&panel[2 + 2 * i], panelTable[i]);
    std::memcpy(&panel[2 + 24 + 40], panelName, kNameLength);
    if (DispatchInternalCall(GET_PANEL, panel.data()) != 0) return -1;
    // The fourth length is what remains of the block: 28840 - 2 - 18 - 2 - 18 = 28800 bytes for
    // the items.
    const int16_t menuTable[9] = {18, 2, 18, static_cast<int16_t>(kGeneratorMenuBlockSize - 2 - 18 - 2 - 18)};
    for (int i = 0; i < 9; ++i) StoreI16(&menu[2 + 2 * i], menuTable[i]);
    const bool menuPresent = DispatchInternalCall(GET_MENU, menu.data()) == 0;
    gen::State().libraryPath = libraryPath;
    return RunCodeGenerator(panel.data(), work.data(), menuPresent ? menu.data() : nullptr);
}

int GenerateWithEditorBlocks(uint8_t* panelBlock, uint8_t* workBlock, uint8_t* menuBlock,
                             const std::string& libraryPath, const GeneratorEditorHooks& hooks) {
    gen::State().libraryPath = libraryPath;
    return RunCodeGenerator(panelBlock, workBlock, menuBlock, &hooks);
}

}  // namespace kiv
