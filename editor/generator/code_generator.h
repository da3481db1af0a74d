// The code generator: runs the template "kiv.cbx" line by line over the panel
// the runtime holds for the editor and writes the files the template names.
// Works only through the editor's three blocks and the runtime's selection
// routines; it has no window of its own.
//
// Editor blocks it is given:
//   panel block  the GET-PANEL ParameterBlock of the edited panel
//                (LengthsTable 24, 40, 76, 2500)
//   work block   kGeneratorWorkSize bytes: 0-499 the progress panel's dialog
//                block, from 1000 on the output line
//   menu block   the editor's block for the panel's menu (LengthsTable of 18
//                bytes, parts of 2 and 18 bytes, then the items)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv {

inline constexpr size_t kGeneratorPanelBlockSize = 2654;
inline constexpr size_t kGeneratorWorkSize = 30182;
inline constexpr size_t kGeneratorMenuBlockSize = 28840;
inline constexpr size_t kGeneratorOutputAt = 1000;
inline constexpr const char* kTemplateFileName = "kiv.cbx";

// Bounds that keep a template from running away.
inline constexpr int kMaxRepeatPasses = 10000;    // passes of one repeated section
inline constexpr int kMaxTemplateNesting = 200;   // conditions, loops and sections inside each other
inline constexpr long long kDefaultOutputLimit = 64LL << 20;  // bytes written by one generation
inline constexpr long long kDefaultLineLimit = 20000000;      // template and section lines read by one generation

// What the editor does around a run; a null member is left out (a run
// without the editor).
struct GeneratorEditorHooks {
    void (*designProperties)() = nullptr;   // the panel block: design values in place of the editing ones
    void (*editingProperties)() = nullptr;  // and back
    void (*editWindowCurrent)() = nullptr;
    void (*editWindowShowLetter)(uint8_t letter) = nullptr;
};

// -1 when the template cannot be opened, else 0. menuBlock may be null (the
// panel has no menu).
int RunCodeGenerator(uint8_t* panelBlock, uint8_t* workBlock, uint8_t* menuBlock,
                     const GeneratorEditorHooks* hooks = nullptr);

// The editor's road for a panel the runtime holds: makes the named panel
// current, fills the editor's blocks through GET-PANEL and GET-MENU as the
// editor does and runs the generator. libraryPath is what $022 gives.
int GenerateForPanel(const uint8_t* panelName, const std::string& libraryPath = std::string());

// The editor's own road: its blocks as they are (the panel block's name and
// LengthsTable set, the menu block null without a menu bar) and its hooks.
int GenerateWithEditorBlocks(uint8_t* panelBlock, uint8_t* workBlock, uint8_t* menuBlock,
                             const std::string& libraryPath, const GeneratorEditorHooks& hooks);

// The byte bound on what one generation writes (targets and sign lines);
// reaching it stops the generation with a message.
void SetGeneratorOutputLimit(long long bytes);
// The bound on lines read (loops inside loops multiply them); 0 restores the
// default.
void SetGeneratorLineLimit(long long lines);

// The text variables and the escape switch live as long as the library; tests
// start from the state at load.
void ResetGeneratorPersistentState();

}  // namespace kiv
