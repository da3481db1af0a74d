// The companion window: the parent frame "$par0NNN" (NNN the owner's number)
// of a window that asks for a status bar or whose panel names a companion
// panel. It carries the status bar, the menu bar and the companion panel; the
// owner becomes its child, moved down by the companion panel's rows. Made,
// resized, selected and detached here; the menu calls work on it through
// UseOwnerWindow. Owns the window remembered by UseOwnerWindow; calls the
// window records, the panel objects and the display operations.
//
// The owner's WindowRecord part B word 18: -1 a companion is to be made or
// has no companion panel, n > 0 the rows its panel takes, 0 none; its parent
// word holds the companion's number. The companion's record: option bit 4,
// scroll-bar letter 'n', background 0, cell size 1 x 1, its own word 18 = 0.
//
// Rules:
//  1. A window is taken as a companion only when its name begins "$par" and
//     it has option bit 4; closing an owner closes only such a parent.
//  2. An owner that cannot be opened leaves no companion behind.
//  3. A copy of the owner's block is made at its own size (at most 400 bytes).
#pragma once

#include <cstdint>

namespace kiv {

inline constexpr uint8_t kCompanionOption = 4;  // WindowRecord part C byte 32

// The owner is the block (afterOpen 0, before OPEN-WINDOW stores it) or the
// current record (afterOpen 1, with the panel's companion panel name).
// Answers the companion's number, 0 when it could not be opened.
// The name of the companion of window `number` ("$par" and its number), 8 bytes.
void CompanionNameOf(int16_t number, uint8_t* name);
int16_t CreateCompanionWindow(uint8_t* ownerBlock, int afterOpen, const uint8_t* panelName);
// The current window's companion gets the owner's number in its name.
void NameCompanionWindow();
bool IsCompanionWindow();  // rule 1, of the current window

int16_t LoadCompanionPanel(uint8_t* windowBlock);  // RESIZE-COMPANION: 0; 1 no companion
int16_t SelectCompanionWindow();                   // 0; 1 no companion panel
int16_t SelectCompanionOwner();                    // 0; 1 not a companion or no owner
int16_t RemoveCompanionPanel();                    // DETACH-COMPANION: 0; 1 no companion panel
void CopyCaptionToParent();
// The owner's number a companion's name carries; 0 when the current window
// is not a companion (rule 1).
int16_t CompanionOwnerNumber();

// Answers of ConverseCompanionPanel besides 0 (go on) and the ends.
inline constexpr int kCompanionPanelHelp = 111, kCompanionFieldHelp = 112;
// CONVERSE on the current window, a companion whose owner is `ownerName`,
// for the owner's converse whose block is current; the owner's block takes
// the key, the command value and the fields. 0: the owner's converse goes
// on; kCompanionPanelHelp, kCompanionFieldHelp: it serves that help; any
// other answer ends it.
int ConverseCompanionPanel(const uint8_t* ownerName, uint8_t switchOption);
void ApplyShowModeToParent(uint8_t letter);

// 1: when the current window has a companion, it is remembered and the
// companion (its parent) selected; 0: the remembered window selected again.
void UseOwnerWindow(int on);

}  // namespace kiv
