// The help and selection pop-up: a panel of the library named by a field's or
// panel's help name, or, when the library has no such member, a default
// window of 70 x 15 cells titled "Help" that lists the lines of the text file
// <help name>.<ProductPrefix> through a repeat group of file rows. A
// selection request puts the line picked with Enter into the field that
// asked. Also the status-line text of the current field or panel. Owns no
// state; calls the window list, the panel objects, the field records, the
// repeat groups, the converse, the library file and the display operations.
//
// Help names are 8 bytes, blank-padded.
#pragma once

#include <cstdint>

namespace kiv {

inline constexpr int kHelpLineLength = 80;

// Shows and converses the pop-up; 0 when it ran, and the key that ended it.
int RunHelpPopup(const uint8_t* name, int16_t* key);
// A help request: the pop-up, closed again after it ran.
int ShowFieldHelp(const uint8_t* name);
// A selection request of the current field: the line picked with Enter (or
// a control change) goes into the field through its picture. The field and
// the caller's converse stay selected.
int RunSelectionPopup(const uint8_t* name);

int BuildHelpWindow(const uint8_t* name);
int BuildHelpPanel(const uint8_t* name, bool pickWithEnter = false);  // Enter also ends a pick list
int BuildHelpFields(const uint8_t* name);

// The field's status-line text (piece 7), else the panel's (piece 6), into
// the status bar of a panel that shows one; without force only when the
// field differs from the one shown last. Returns 0.
int ShowStatusLineText(int force, int id);

}  // namespace kiv
