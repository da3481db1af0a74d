// The runtime's allocator. AllocateMemory asks "$malloc failed" when memory runs
// out; every block is zero-filled. Owns only the count of allocations a test
// asked to fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

void* AllocateGlobalBlock(uint16_t count, uint16_t size);
void FreeGlobalBlock(void* block);
void* AllocateMemory(uint16_t count, uint16_t size);
void FreeMemory(void* block);
void* AllocateStoreBlock(size_t* size);
void* AllocateBlockChecked(uint16_t count, uint16_t size);

// Tests make the next n allocations fail.
void FailNextAllocationsForTests(int n);

}  // namespace kiv
