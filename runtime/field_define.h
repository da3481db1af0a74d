// Field definition and the field lists: SET-FIELD (adding a field to the
// current panel or replacing one, in row and column order), the upkeep of
// FieldIndex, FieldSequence and TabOrder and of the per-field runtime byte,
// the growth of the panel's sections and RuntimeArea that this needs, and the
// walks through TabOrder. Every list operation on fields lives here. Owns no
// state; calls the field records, the field operations (value sources and the
// display of a changed field), the panel objects (selection), the ObjectStore
// (growth), the national options (code pages) and the display operations.
//
// Rules every change keeps:
//  1. A change that needs more room than the ObjectStore gives is refused
//     whole: the panel object is put back byte for byte and the answer is
//     RC_NO_MEMORY.
//  2. Ids and tab positions are 1..kMaxFieldId; a block asking for others is
//     refused (RC_NOT_DONE) before anything changes.
//  3. A stored record keeps the format's part sizes: part A at most 26 bytes,
//     part B 44 (20 for an occurrence record), part C 74; only part D grows.
//     An occurrence record takes nothing from the block but its 20 numbers,
//     and its base must be a field record of the panel.
//  4. A field copied in from a block never brings a control handle: a new
//     field has none, an existing one keeps its own.
//  5. Every growth re-selects the panel, its RuntimeArea and the field being
//     set before the next step reads a pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

// SET-FIELD on the current panel: RC_OK; RC_NOT_DONE (rule 2, no panel, a
// block without part B, or an occurrence without its base); RC_NO_MEMORY
// (rule 1). The field just set is
// current afterwards.
int16_t SetField(uint8_t* fieldBlock);

// The id of the next or previous enterable field in TabOrder; 0 when TabOrder
// is empty. The current selection is kept.
int NextFieldInTabOrder(int fieldId);
int PreviousFieldInTabOrder(int fieldId);

// The lists. Each keeps the current field selected (re-pointed after growth).
// InsertFieldInTabOrder: 0, or -1 when the panel could not grow.
int InsertFieldInTabOrder(int fieldId);
void RemoveFromTabOrder(int fieldId);        // every entry; tabPosition becomes 0
void FindFieldSequencePosition();            // the current field's sequencePosition
int GetTabOrderPosition(int fieldId);        // 1-based, 0 when not in TabOrder
int PlaceFieldOccurrences(int previousId, int fieldId);  // 0, or -1 when refused
int RebuildFieldIndex();

// Growth of the current panel object, keeping its frame and re-selecting it
// (rule 5): n > 0 opens n zero bytes at offset inside section 1-8, n < 0
// removes -n bytes from there. The section size, the definition's total
// length and the object's definition length follow. false when refused.
bool ResizePanelSection(int section, size_t offset, int n);
// The same for the RuntimeArea, at an offset from its start.
bool ResizeRuntimeArea(size_t offset, int n);
// Makes sure the per-field byte table reaches the id and sets that byte to 0.
bool ReserveFieldRuntimeByte(int fieldId);

// Runs after a field was set (1 new, 0 changed) or deleted (100); does nothing.
int OnFieldChanged(int how);

}  // namespace kiv
