// The ObjectStore (up to 20 segments of 64 KB holding panel objects) and the
// GlobalStore (one 64 KB block: the WindowList, the font and colour sections,
// loaded menus). Owns both stores; calls runtime/memory.h for the blocks,
// runtime/display_ops.h for the 64k message and runtime/current_pointers.h to
// drop the entries when the stores are freed.
//
// A store block is a chain of objects; all integers little-endian:
//   offset  size  meaning
//        0     2  length L1 of object 1, this word included (2..65,535)
//        2  L1-2  the object's own bytes
//       L1     2  length of object 2, and so on
//        c     2  0: the end of the chain (c = the chain length)
// Objects looked up by name begin: length u16, owner i16 (window number, 0
// none), name char[8] blank-padded, kind i16 (-1 menu; panels their own).
//
// Rules every operation keeps:
//  1. Every byte behind the chain is zero, so an object appended at the end is
//     followed by the end word without writing it.
//  2. No object passes 65,535 bytes or the end of its block: a growth that
//     would is refused, and then nothing has changed.
//  3. A walk never reads a word that passes its block: a chain that fills its
//     block to its last byte or two ends there.
//  4. A segment that holds objects takes a new one only when n + 16,384 bytes
//     stay free (the room its objects grow into); the GlobalStore takes one
//     only when n + 4,096 stay free.
//
// Example: a fresh GlobalStore begins 04 00 FF FF 04 00 FE FF 00 00: object 1
// (the WindowList, tag -1), object 2 (the font and colour sections, tag -2),
// the end word.
//
// Objects move when an object before them in the same chain grows, shrinks or
// is deleted: no pointer into a store survives such a change.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr int kStoreSegmentCount = 20;
inline constexpr size_t kStoreSegmentSize = 65536;
inline constexpr size_t kSegmentReserve = 16384;
inline constexpr size_t kGlobalReserve = 4096;
inline constexpr size_t kMaxObjectLength = 65535;
inline constexpr size_t kMinObjectLength = 2;  // the length word alone

// ObjectStore

// A new zero-filled object of `length` bytes with its length word set, at the
// end of the chain of the first segment that takes it (rule 4; an empty
// segment always does). Null when no segment takes it, when a segment cannot
// be allocated, or for a length below 2.
uint8_t* AllocateObject(uint16_t length);

// The operations on one object work on objects of either store. An object
// that is not in a store is left alone (false).

// Enlarges the object by n zero bytes at its end; the objects behind it move
// up. Refused (false, nothing changed) when it would pass 65,535 bytes (after
// the OK box "object length will exceed 64k") or its block has no room.
bool GrowObject(uint8_t* object, uint16_t n);
// Shortens the object by n bytes at its end; the objects behind it move down.
// Refused when fewer than 2 bytes would stay.
bool ShrinkObject(uint8_t* object, uint16_t n);
// n > 0 opens a zero gap of n bytes at position (the caller has grown the
// object by n); n < 0 closes the gap of -n bytes that ends at position (the
// caller shrinks afterwards). The length word never changes. Nothing happens
// (false) when position is not among the object's bytes behind its length
// word, or when the gap would reach into the length word.
bool ShiftObjectBytes(uint8_t* object, uint8_t* position, int n);
bool DeleteObject(uint8_t* object);
// Bytes from the object to the end of its chain; 0 outside the stores.
size_t GetChainLength(const uint8_t* object);
// Null: the first object of the store; else the object after it, through the
// segments in order; null after the last.
uint8_t* NextStoreObject(uint8_t* object);
// NEW-STORE-SEGMENT: the next AllocateObject skips the segments that hold
// objects.
void ForceNewSegment();
// Frees every segment and the GlobalStore and drops the current entries.
void FreeObjectStore();

// GlobalStore

// Null: object 1, the WindowList (the store is created on first use); else the
// next object; null at the end. Objects 1 and 2 have no named head (their
// "owner" is the tag -1 or -2): a look-up by name walks with
// NextNamedGlobalObject, which never returns them.
uint8_t* NextGlobalObject(uint8_t* object);
uint8_t* NextNamedGlobalObject(uint8_t* object);
// A zero-filled object of `length` bytes behind the last; null unless
// length + 4,096 bytes stay free after it.
uint8_t* AppendGlobalObject(uint16_t length);
bool CreateGlobalStore();
void FreeGlobalStore();

int IsGlobalStoreSeparate();  // 1: font and colour sections never move panel objects

// The object's bytes, cut to its block; empty outside the stores.
ByteView StoreObjectView(uint8_t* object);
// Index of the segment that holds the object, -1 for none.
int SegmentIndexOf(const uint8_t* object);
// A whole segment or the GlobalStore block; empty when not created.
ByteView StoreSegment(int index);
ByteView GlobalStoreBlock();

}  // namespace kiv
