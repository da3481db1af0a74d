// The hooks of the screen-command interpreter, declared once. The display-less
// build defines them in local/ (screen_commands.cpp, host_keys.cpp); KIV has no
// interpreter and binds them in display/empty_screen_hooks.cpp, where each one
// answers 0 and does nothing.
#pragma once

#include <cstdint>

namespace kiv {

// HOST-SCREEN-COMMAND: runs the command of a ScreenCommandDescriptor; 0 or a
// failure number.
int16_t RunScreenCommand(uint8_t* descriptor);

// SET-HOST-KEY-LIST and SET-HOST-SECOND-KEY-LIST: keep the block as list A or B.
int16_t SetHostExitKeys(uint8_t* block);
int16_t SetHostUncheckedKeys(uint8_t* block);

// The converse's exit-key test: action bits, 0 when the lists do not decide.
int16_t ClassifyKeyByHostLists(int16_t key, int16_t flag);

// CONTROL-HOST-SCREEN: runs a HostControlBlock; its result.
int16_t RunControlFunction(uint8_t* block);

// Repeat-group rows kept in the host's extended-scroll buffers: the address of
// an occurrence's data, or null when it lies outside them.
uint8_t* GetExtendedScrollCell(int16_t occurrence);

// A repeat-group cell's attribute byte, replaced by its code when one applies.
int GetCellAttributeCode(uint8_t* attribute, int16_t occurrence, uint8_t mode);

// Told by KIV's display only, so the display-less build has none: a click
// ended the wait (2 a double click's release, 3 another release), and the
// status line is drawn (0 before, 1 after).
int NotifyMouseEvent(int16_t kind);
int NotifyStatusBarText(int16_t after);

}  // namespace kiv
