/*
 * Defines the shared table and its change count; selecting overwrites a group of views and copies
 * no element bytes.
 */
#include "runtime/current_pointers.h"

namespace kiv {
CurrentPointerTable detail::currentPointerTable;
// Kept outside the table, so a reset advances the count instead of returning it to 0.
uint64_t detail::stateEpoch = 0;
using detail::currentPointerTable;

void SelectElementParts(ElementParts& entries, ByteView element) {
    entries = ElementRecord(element).Parts();
}

void SelectElementParts(ElementParts& entries, const CompositeBlock& block) {
    entries = block.Parts();
}

int SetConverseBlockParts(uint8_t* block) {
    const CompositeBlock converse(block);
    currentPointerTable.converse = {converse.Table(), converse.PartB(), converse.PartC()};
    return 0;
}

// Assigning through the base reference replaces the entries alone; assigning the whole table would
// reset the state words too.
void ClearCurrentEntries() { static_cast<CurrentEntries&>(currentPointerTable) = CurrentEntries(); }

void ResetCurrentPointerTable() {
    currentPointerTable = CurrentPointerTable();
    NoteStateChange();
}

}  // namespace kiv
