// Field operations: where the current field's value, caption and colour come
// from, copying a field out to the caller (GET-FIELD, NEXT-FIELD), deleting a
// field, the live value of a field's control, the text highlight of
// SET-LIST-POSITION, the OccurrenceRecords that remember values, selections
// and colours of fields and of repeat-group occurrences, the selection state
// built on them, and the small services the field Parts share (erasing and
// invalidating a field's area, the value list and range pieces, the default
// push button's look). Owns no state beyond the process-wide NEXT-FIELD
// position; calls the field records and field definition, the panel objects,
// the picture engine, the national options, the input checks (today's date)
// and the display operations.
//
// OccurrenceRecord (in the RuntimeArea behind the per-field bytes, one after
// the other; all integers little-endian):
//   offset size  meaning
//        0    2  record length, even
//        2    2  field id (the base field's id for an occurrence)
//        4    2  occurrence: absolute row of a repeat-group field, item
//                number of a list box, else 1; -1 for the text highlight
//        6    1  flags: 1 a value follows, 2 selected
//        7    1  remembered colour id (0 none)
//        8    n  the value (a value record), or 2 spare bytes (an attribute record)
// Value sizes n: 2 for scroll bars, itemWidth + 2 for list boxes, itemWidth
// for combo boxes, the larger of widthChars and dataLength for the others.
// Example: an attribute record of field 3, occurrence 1, selected, colour 5:
//   0A 00 03 00 01 00 02 05 00 00
// The pseudo field -1 holds the panel's one text highlight (a value record of
// occurrence 1, n = 10): field id, absolute row, start, length, colour (i16 each).
//
// Rules every reader keeps:
//  1. A record is read only inside its own length and the area's total: a
//     value that is shorter than the field now needs reads as shorter, never
//     into the next record.
//  2. A record length below 8 or past the area ends the walk.
//  3. Writes into the caller's areas stay inside them: ControlValueArea and
//     StateArea bytes only for area indexes 1 to the panel's slot count, the
//     DataArea only inside the panel's data record length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"
#include "runtime/field_record.h"
#include "runtime/panel_object.h"

namespace kiv {

inline constexpr int kAttributeRecord = 4;
inline constexpr int kValueRecord = 2;
inline constexpr uint8_t kOccurrenceHasValue = 1;
inline constexpr uint8_t kOccurrenceSelected = 2;
inline constexpr int kHighlightFieldId = -1;
inline constexpr size_t kCaptionLimit = 500;

// Value sources of the current field or occurrence. GetFieldValue: the value
// and its form ('p' program data in the caller's code page, else 0).
ByteView GetFieldValue(char* form);
ByteView GetFieldInitialText();  // piece 3 without trailing blanks (or today for a 't' date)
ByteView GetFieldCaption();      // piece 2, whole
// The colour id of the current field or occurrence; resolved: the colour
// actually used (the panel's or the window's for 0), with the colour table
// loaded for a defined colour.
int GetFieldColourId(bool resolve = false);
// The colour typing shows the current field in: its group's highlight in a
// colour group, else its active colour; 0 when it keeps its own.
int GetActiveInputColour();
// Sets the current control's caption, converted from the caller's code page
// first when form is 'p'; at most kCaptionLimit bytes.
int SetControlCaptionText(const uint8_t* text, int length, char form);

// The bound caller areas of the current panel, each cut to what the panel
// says of it (rule 3); empty when not bound.
// Inline: every field entered and left asks.
inline ByteView BoundDataArea() {
    const void* address = BoundPanelArea(kRuntimeDataArea);
    if (!address) return ByteView();
    return ByteView(const_cast<void*>(address), ClampSize(PanelWord(6)));
}
// Null outside. Inline: the paint and the input states ask on every key.
inline uint8_t* BoundAreaByte(size_t slot, int areaIndex, int occurrence) {
    const void* address = BoundPanelArea(slot);
    const int at = areaIndex + occurrence - 2;
    if (!address || areaIndex < 1 || at < 0 || at >= PanelWord(5)) return nullptr;
    return static_cast<uint8_t*>(const_cast<void*>(address)) + at;
}

// SelectFieldOccurrence: the field of a FieldBlock (its id, or its name when
// the id is 0) and, in a repeat group, its occurrence (part B word 3, counted
// from the group's first visible row): 0; 1 no such field; 2 no such
// occurrence among the rows that exist as fields.
int SelectFieldOccurrence(uint8_t* fieldBlock);

int16_t GetFieldDefinition(uint8_t* fieldBlock);  // RC_OK, RC_NOT_DONE
int16_t DeleteField(uint8_t* fieldBlock);         // RC_OK, RC_NOT_DONE
// NEXT-FIELD: -1 in the block's result word restarts the enumeration.
int16_t NextField(uint8_t* fieldBlock);           // RC_OK, RC_NOT_DONE at the end
void ResetFieldEnumeration();

// The control's live value into the buffer (the rest blanked, converted to the
// program's code page); returns the length filled.
int GetControlValue(ByteView buffer);
int SetListPosition(int start, int length, int colour);

// OccurrenceRecords of the current field (occurrence rule applied): the
// attribute bytes (kind 4: flags, colour) or the value (kind 2).
ByteView FindOccurrenceRecord(int kind, int occurrence);
ByteView AddOccurrenceRecord(int kind, int occurrence);  // empty when the panel cannot grow
// how: 1 select, 0 deselect; 2 and 3 the same without writing the caller's areas.
void SetSelectionState(int how, int occurrence);
int IsFieldSelected(int occurrence);
int GetBaseFieldId();

void EraseFieldDisplay();
void InvalidateFieldArea();
ByteView GetFieldValueList();
ByteView GetFieldRange();
void SetDefaultButtonHighlight(int on);
// A list or combo box on display gets its items again from its value.
void RefillListControl();

}  // namespace kiv
