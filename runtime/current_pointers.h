// The CurrentPointerTable: the one process-wide table of views on the parts of
// whatever is selected (window, panel and its sections, static item, field,
// menu, group, repeat group, font or colour record, the caller's ConverseBlock)
// and the state words behind them. Every entry is a view, pointer and size, so
// no reader can run off the part it was given.
//
// The table owns nothing: entries point into a store object or into a
// caller's block, and are valid only until that object moves or the call ends;
// whatever moves objects selects again what it needs. The Select* operations of
// each record live with that record's module and fill their entries through
// SelectElementParts. Calls only runtime/blocks.h.
#pragma once

#include <cstdint>

#include "runtime/blocks.h"

namespace kiv {

// The current field: its own part A, C and D come from its base field; an
// occurrence record of a repeat-group field brings only its own part B.
struct FieldEntries {
    ByteView a;
    ByteView baseB;
    ByteView ownB;
    ByteView baseC;
    ByteView baseD;
};

struct ConverseEntries {
    ByteView table;
    ByteView numeric;
    ByteView character;
};

// The entries, in the table's order.
struct CurrentEntries {
    ElementParts window;
    ByteView panelObject;
    ByteView panelDefinition;
    ByteView propertiesSection;  // section 1, the PanelProperties element
    ElementParts properties;
    ByteView staticSection;       // section 2
    ByteView fieldSection;        // section 3
    ByteView tabOrder;            // section 6
    ByteView repeatGroupSection;  // section 7
    ByteView groupSection;        // section 8
    ByteView fieldIndex;          // section 4
    ByteView fieldSequence;       // section 5
    ByteView runtimeArea;
    ByteView firstOccurrence;
    ElementParts staticItem;
    FieldEntries field;
    ElementParts menu;
    ElementParts group;
    ElementParts repeatGroup;
    ElementParts font;
    ConverseEntries converse;
    ByteView displayPosition;  // the DISPLAY-AND-CONVERSE block's position part
    ByteView displayOptions;   // and its option-letter part
};

// The state words behind the entries, in their order; all 0 at load except
// RowFileSlot and RuntimeMode.
struct CurrentStateWords {
    int16_t CursorRow = 0;
    int16_t CursorColumn = 0;
    int16_t PointerY = 0;
    int16_t PointerX = 0;
    int16_t PendingEvent = 0;
    int16_t PendingField = 0;
    int16_t CommandId = 0;
    int16_t SwitchWindow = 0;
    int16_t TrackingMode = 0;
    int16_t TrackingWindow = 0;
    int16_t ImageShownFlag = 0;
    int16_t InsertToggle = 0;
    int16_t RowsRefreshGuard = 0;
    int32_t RowFileSlot = -1;
    int16_t RuntimeMode = -1;
    int16_t NoFieldInView = 0;
    int16_t DrawKind = 0;
    int16_t ClickedField = 0;
    int16_t ButtonKey = 0;
    int16_t RgbOption = 0;
    int16_t PrintingFlag = 0;
    int16_t ConverseOptions = 0;
    int16_t RowsShownFlag = 0;
    const void* ListPositionOverride = nullptr;
};

struct CurrentPointerTable : CurrentEntries, CurrentStateWords {};

// Inline: every routine of the converse asks for it on every key.
namespace detail {
extern CurrentPointerTable currentPointerTable;
}
inline CurrentPointerTable& CurrentPointers() { return detail::currentPointerTable; }

// Counts the times the runtime's state may have changed other than by typing:
// a call through the call interface, a window message other than a key, a
// window switch or the help taken by the wait, a scroll, and the key loop's
// own steps beyond typing (the checks on leaving a field, word wrap's stores).
// What the loop keeps from one key to the next (how the field being typed into
// is painted) is good while the count stands still.
namespace detail {
extern uint64_t stateEpoch;
}
inline uint64_t StateEpoch() { return detail::stateEpoch; }
inline void NoteStateChange() { ++detail::stateEpoch; }

// Parts A-D of a stored element (its bytes to the end of the buffer it lies in)
// or of a caller's composite block, into one group of entries.
void SelectElementParts(ElementParts& entries, ByteView element);
void SelectElementParts(ElementParts& entries, const CompositeBlock& block);

// The converse entries: table, numeric and character part of the caller's
// ConverseBlock (a composite block without part D). Returns 0.
int SetConverseBlockParts(uint8_t* block);

// Drops every entry (the state words stay): the stores were freed and nothing
// may point into them any more.
void ClearCurrentEntries();

// Back to the values at load, entries and state words alike.
void ResetCurrentPointerTable();

}  // namespace kiv
