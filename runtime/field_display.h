// Field display by kind: what a field shows and which display operation shows
// it (text drawn by the runtime, an edit control's text, a caption, a list's
// selection, a scroll bar's position, an image), the control state its input
// state gives, and the paints built on it: a whole panel, a whole window and
// one field from the caller (REFRESH-FIELD). Owns no state; calls the field
// records and operations, the panel objects, the window list, the static
// items, groups and repeat groups and the display operations.
//
// The runtime byte of a field (field_record.h) keeps what was applied:
//  1. kFieldShown is set once the field was drawn or its control made; a
//     field not yet shown gets its control and its frame.
//  2. kFieldStateApplied and kFieldHidden remember the control state last
//     given, so that a state is applied only when it changes.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

// Control state codes of SetControlState.
inline constexpr int16_t kStateNone = 0, kStateDisabled = 1, kStateReadOnly = 2, kStateHidden = 3,
                         kStateNormal = 4;

// The current field (or occurrence) formatted and shown; creates its control
// when it is not yet shown.
int ShowFieldValue();
// Draws the current image field (image fields only).
int RepaintField();
// The state to apply to the current field's control, or kStateNone; keeps the
// runtime byte (rule 2).
int16_t ComputeControlState();
// The selection the caller's areas and data show, reconciled with `current`
// (the runtime's); 0 none.
int ReadSelectionState(int count, int current);
// Fills or selects in the current field's special list (GetSpecialListType)
// from its data. A shown file or directory list is refilled only when its
// path differs from the one kept in its value record.
void FillSpecialList(int type, bool shown);

// DISPLAY-PANEL's paint: the named panel of the current window, background,
// frames, statics and every field. keep: the FullPaintFlag survives.
int ShowPanelFields(const uint8_t* name, int keep);
// The window of that number painted again: 0; 1 no such window.
int16_t RedisplayWindow(int16_t number);
// SHOW-WINDOW: the newest window painted where needed and shown.
int16_t ShowNewestWindow();
// REFRESH-FIELD: 0; 1 field or occurrence absent.
int16_t RefreshField(uint8_t* fieldBlock);

// The current field's value edited for display into text. A panel that
// keeps its data in display form gets the formatted text back into the
// stored value, unless the action leaves without checks.
int FormatFieldValue(ByteView text, int action);

// The text field the runtime's edit loop is typing into, published while the
// loop runs so that its buffer, not the stored value, is what a paint shows.
struct ActiveEdit {
    const uint8_t* text = nullptr;
    int width = 0;
    int first = 0;        // first shown character
    int16_t fieldId = 0;  // 0: no field is being edited
    // The input's modified flag: an unchanged buffer is not committed (its
    // shown form may hold less than the data); set when a control's changed
    // text is committed.
    bool* modified = nullptr;
    // A native edit or combo control's input (text null): its text, width
    // bytes, is read into here, as the control reads once per change.
    uint8_t* controlText = nullptr;
};
void PublishActiveEdit(const ActiveEdit& edit);
const ActiveEdit* GetActiveEditBuffer();  // null when none
// Before a repeat group's rows move under the field being edited: the typed
// text goes into the row it was typed for (formatted when the panel keeps
// display-form data); a control whose text changed is stored and its input
// marked modified. 0; 1 nothing was being edited.
int CommitActiveEdit();
// Draws the published buffer into the current field (when it is the one
// edited); asked for changes only, a buffer drawn as it stands is left alone.
int PaintEditText(bool onlyChanged = false);
// During a window's paint: the field being edited drawn from its buffer again.
int RepaintActiveEditField();

}  // namespace kiv
