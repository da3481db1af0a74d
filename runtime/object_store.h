// The ObjectStore (up to 20 segments of 64 KB holding panel objects) and the
// GlobalStore (one 64 KB block: the WindowList, the font and colour sections,
// loaded menus). Both hold chains of length-prefixed objects edited in place;
// objects behind a changed one move, so no pointer into a store survives a
// growth, shrink or delete before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

inline constexpr int kStoreSegmentCount = 20;
inline constexpr size_t kStoreSegmentSize = 65536;
inline constexpr size_t kSegmentReserve = 16384;
inline constexpr size_t kGlobalReserve = 4096;
inline constexpr size_t kMaxObjectLength = 65535;

// ObjectStore
uint8_t* AllocateObject(uint16_t length);
// Growth is refused (false, nothing changed) when the object would pass 65,535
// bytes or its block has no room; callers treat that as a failed operation.
bool GrowObject(uint8_t* object, uint16_t n);
void ShrinkObject(uint8_t* object, uint16_t n);
void ShiftObjectBytes(uint8_t* object, uint8_t* position, int n);
void DeleteObject(uint8_t* object);
size_t GetChainLength(const uint8_t* object);
uint8_t* NextStoreObject(uint8_t* object);
void ForceNewSegment();
void FreeObjectStore();

// GlobalStore (GrowObject, ShrinkObject, ShiftObjectBytes and DeleteObject work
// on its objects too)
uint8_t* NextGlobalObject(uint8_t* object);
uint8_t* AppendGlobalObject(uint16_t length);
bool CreateGlobalStore();
void FreeGlobalStore();

int IsGlobalStoreSeparate();  // 1: font and colour sections never move panel objects

}  // namespace kiv
