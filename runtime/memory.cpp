/*
 * Hands out zero-filled blocks from the C heap, all of them through ZeroedBlock, so an armed test
 * count can make each allocating call answer null.
 */
#include "runtime/memory.h"

#include <cstdlib>

#include "runtime/display_ops.h"

namespace kiv {
namespace {
int failuresLeft = 0;

// A request for zero bytes still takes one byte, so null means a failure and not an empty block.
void* ZeroedBlock(size_t n) {
    if (failuresLeft > 0) {
        --failuresLeft;
        return nullptr;
    }
    return std::calloc(n ? n : 1, 1);
}
}  // namespace

void FailNextAllocationsForTests(int n) { failuresLeft = n; }

void* AllocateGlobalBlock(uint16_t count, uint16_t size) {
    return ZeroedBlock(static_cast<size_t>(count) * size);
}

void FreeGlobalBlock(void* block) { std::free(block); }

void* AllocateMemory(uint16_t count, uint16_t size) {
    void* block = AllocateGlobalBlock(count, size);
    // A Yes ends the application inside the box; No gives the caller null.
    if (!block && count != 0) ShowMessageBox("$Abort?", "$malloc failed");
    return block;
}

void FreeMemory(void* block) { FreeGlobalBlock(block); }

// On failure the size goes to 0 along with the null answer.
void* AllocateStoreBlock(size_t* size) {
    void* block = ZeroedBlock(*size);
    if (!block) {
        ShowMessageBox("$Abort?", "$malloc failed");
        *size = 0;
    }
    return block;
}

void* AllocateBlockChecked(uint16_t count, uint16_t size) { return AllocateMemory(count, size); }

}  // namespace kiv
