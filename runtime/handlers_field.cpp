// Handlers of the field codes: setting, getting, deleting and enumerating
// fields, the text highlight and the live value of a field's control.
#include "runtime/blocks.h"
#include "runtime/field_define.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/handlers.h"
#include "runtime/repeat_group.h"
#include "runtime/results.h"

namespace kiv {

int16_t HandleSetField(uint8_t* block) { return SetField(block); }

int16_t HandleGetField(uint8_t* block) { return GetFieldDefinition(block); }

// An unknown id changes nothing and is no failure.
int16_t HandleDeleteField(uint8_t* block) {
    DeleteField(block);
    return RC_OK;
}

int16_t HandleNextField(uint8_t* block) { return NextField(block); }

int16_t HandleSetListPosition(uint8_t* block) {
    int selected = SelectFieldOccurrence(block);
    const FieldView in(FieldBlockView(block).Parts());
    if (selected == 2) {
        // An occurrence below the visible rows: the group scrolls to it first.
        const int asked = in.Number(fb::occurrence);
        const int shown = ScrollOccurrenceIntoView(CurrentField().Number(fb::repeatGroupId), asked);
        in.SetNumber(fb::occurrence, static_cast<int16_t>(shown));
        selected = shown != 0 ? SelectFieldOccurrence(block) : 1;
        in.SetNumber(fb::occurrence, static_cast<int16_t>(asked));
    }
    if (selected != 0) return RC_NOT_DONE;
    // Start in part B word 7, length in word 14, colour in part C byte 70.
    SetListPosition(in.Number(fb::dataOffset), in.Number(fb::dataLength), in.Letter(fc::colourId));
    return RC_OK;
}

// The value goes into the block's piece 3, its length into table word 6.
int16_t HandleGetControlValue(uint8_t* block) {
    if (SelectFieldOccurrence(block) == 1) return RC_NOT_DONE;
    const FieldView in(FieldBlockView(block).Parts());
    const int length = GetControlValue(in.Piece(kInitialValuePiece));
    in.Entries().a.SetI16(2 * 6, static_cast<int16_t>(length));
    return RC_OK;
}

int16_t HandleRefreshField(uint8_t* block) { return RefreshField(block); }

}  // namespace kiv
