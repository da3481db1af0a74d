#include "runtime/current_pointers.h"

namespace kiv {
namespace {
CurrentPointerTable table;
}  // namespace

CurrentPointerTable& CurrentPointers() { return table; }

void SelectElementParts(ElementParts& entries, ByteView element) {
    entries = ElementRecord(element).Parts();
}

void SelectElementParts(ElementParts& entries, const CompositeBlock& block) {
    entries = block.Parts();
}

int SetConverseBlockParts(uint8_t* block) {
    const CompositeBlock converse(block);
    table.converse = {converse.Table(), converse.PartB(), converse.PartC()};
    return 0;
}

void ClearCurrentEntries() { static_cast<CurrentEntries&>(table) = CurrentEntries(); }

void ResetCurrentPointerTable() { table = CurrentPointerTable(); }

}  // namespace kiv
