// Handlers of the companion-window codes.
#include "runtime/companion_window.h"
#include "runtime/handlers.h"

namespace kiv {

// Only this handler hands its block on; the other three ignore theirs, and each returns its
// callee's answer unchanged.
int16_t HandleResizeCompanion(uint8_t* block) { return LoadCompanionPanel(block); }
int16_t HandleSelectCompanion(uint8_t*) { return SelectCompanionWindow(); }
int16_t HandleSelectCompanionOwner(uint8_t*) { return SelectCompanionOwner(); }
int16_t HandleDetachCompanion(uint8_t*) { return RemoveCompanionPanel(); }

}  // namespace kiv
