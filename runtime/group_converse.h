// Input inside a group: the loop over the members of the current field's
// group, with the radio rule of an auto-select group (the selection follows
// the cursor), the single-select rule (a control change selects the member
// and clears the others), and the arrow keys that cycle through the members
// of a group that Tab leaves as a whole (tab letter 'n'). Owns no state;
// calls the group records, the field selection, the edit input and the
// display operations.
#pragma once

namespace kiv {

// The input of the current field, which is a member of a group; the action
// that ended it, with cursorFieldId the field the converse moves on from.
// requested: the field the converse moved to on a request of the window
// (a click), which a radio group selects like a PendingField.
int ConverseGroup(int requested = 0);

}  // namespace kiv
