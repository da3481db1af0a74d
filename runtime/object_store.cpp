/*
 * Keeps variable-length objects packed end to end in large blocks, and adds, resizes and removes
 * them by moving the bytes that lie behind. Operations that change an existing object start with
 * Locate, which turns a bare pointer into block, offset and length; ChainEnd then tells how many
 * bytes have to move. Both stores are file-level state: segments are created in index order on
 * demand, the global block on first use. There is no table of objects, so the length words are the
 * only links, and a wrong one misplaces everything behind it.
 */
#include "runtime/object_store.h"

#include <cstring>
#include <functional>

#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/library_file.h"
#include "runtime/memory.h"

namespace kiv {
namespace {

// Segments are created from index 0 upwards without holes, so a loop up to lastSegment meets only
// created ones; with -1 such a loop runs zero times.
struct ObjectStore {
    uint8_t* segments[kStoreSegmentCount] = {};
    size_t segmentSizes[kStoreSegmentCount] = {};
    int lastSegment = -1;
    bool forceNewSegment = false;
};

struct GlobalStore {
    uint8_t* block = nullptr;
    size_t size = 0;
};

ObjectStore objectStore;
GlobalStore globalStore;

constexpr int kGlobalBlock = -1;  // block index of the GlobalStore

ByteView Segment(int i) { return ByteView(objectStore.segments[i], objectStore.segmentSizes[i]); }

// True when an object starts at `at`: its length word fits the block (rule 3;
// U16 reads 0 otherwise) and so does its length. A length that passes the
// block ends a walk like the end word: nothing behind it is ever touched.
bool ObjectAt(ByteView block, size_t at) {
    const size_t length = block.U16(at);
    return length >= kMinObjectLength && block.Holds(at, length);
}

// End of the chain, walking from the object at `from`.
size_t ChainEnd(ByteView block, size_t from) {
    // A fresh GlobalStore walks 0, 4, 8 and answers 8, where the end word stands. If no object
    // starts at `from`, the answer is `from` itself, which is how an empty segment gives 0.
    size_t at = from;
    while (ObjectAt(block, at)) at += block.U16(at);
    return at;
}

bool Inside(const uint8_t* p, ByteView block) {
    // std::less and std::greater_equal order pointers into unrelated blocks too, which the
    // built-in operators leave unspecified. A block not yet created has null data and holds
    // nothing.
    return block.data() && std::greater_equal<const uint8_t*>()(p, block.data()) &&
           std::less<const uint8_t*>()(p, block.data() + block.size());
}

// An object of one of the stores, with its place in its chain.
struct Located {
    ByteView block;
    int index = 0;  // segment index, or kGlobalBlock
    size_t offset = 0;
    size_t length = 0;
    size_t end = 0;  // offset + length
    uint8_t* At(size_t off) const { return block.data() + off; }
    size_t EndOfChain() const { return ChainEnd(block, offset); }
    // The object behind this one in the chain, or null at its end.
    uint8_t* Next() const { return ObjectAt(block, end) ? At(end) : nullptr; }
};

// Tries the GlobalStore first, then the created segments. Only the length word at the pointer is
// tested, not that a walk from the block's start reaches it, so callers must pass the first byte
// of an object. `out` is written on success alone.
bool Locate(const uint8_t* object, Located* out) {
    if (!object) return false;
    Located at;
    at.index = kGlobalBlock;
    at.block = ByteView(globalStore.block, globalStore.size);
    if (!Inside(object, at.block)) {
        at.index = 0;
        while (at.index <= objectStore.lastSegment && !Inside(object, Segment(at.index))) ++at.index;
        if (at.index > objectStore.lastSegment) return false;
        at.block = Segment(at.index);
    }
    at.offset = static_cast<size_t>(object - at.block.data());
    if (!ObjectAt(at.block, at.offset)) return false;
    at.length = at.block.U16(at.offset);
    at.end = at.offset + at.length;
    *out = at;
    return true;
}

// Writes a new object at the chain's end (the caller checked the room).
uint8_t* PlaceObject(ByteView block, size_t chainEnd, uint16_t length) {
    uint8_t* object = block.data() + chainEnd;
    std::memset(object, 0, length);
    StoreU16(object, length);
    return object;
}

bool CreateSegment(int i) {
    size_t size = kStoreSegmentSize;
    void* block = AllocateStoreBlock(&size);
    if (!block) return false;
    objectStore.segments[i] = static_cast<uint8_t*>(block);
    objectStore.segmentSizes[i] = size;
    if (i > objectStore.lastSegment) objectStore.lastSegment = i;
    return true;
}

// The first object at or after segment i, skipping empty segments.
uint8_t* FirstObjectFrom(int i) {
    for (; i <= objectStore.lastSegment; ++i) {
        if (ObjectAt(Segment(i), 0)) return objectStore.segments[i];
    }
    return nullptr;
}

}  // namespace

uint8_t* AllocateObject(uint16_t length) {
    if (length < kMinObjectLength) return nullptr;
    for (int i = 0; i < kStoreSegmentCount; ++i) {
        if (!objectStore.segments[i] && !CreateSegment(i)) break;  // as full as no room
        ByteView seg = Segment(i);
        const size_t used = ChainEnd(seg, 0);
        // In a 65,536-byte segment with 40,000 bytes used, room is 25,536: an object of 9,152
        // bytes still leaves the reserve of 16,384, one of 9,153 sends the search on to the next
        // segment.
        const size_t room = seg.size() - used;
        // Rule 4: an empty segment takes any object that fits.
        const bool takes = used == 0 ? length <= room
                                     : !objectStore.forceNewSegment && room >= length + kSegmentReserve;
        if (!takes) continue;
        objectStore.forceNewSegment = false;
        return PlaceObject(seg, used, length);
    }
    // A request for a new segment lasts for one search, even one that finds no room.
    objectStore.forceNewSegment = false;
    return nullptr;
}

bool GrowObject(uint8_t* object, uint16_t n) {
    Located at;
    if (!Locate(object, &at)) return false;
    if (n == 0) return true;
    // Rule 2.
    if (at.length + n > kMaxObjectLength) {
        ShowMessageBox("object length will exceed 64k", "Fatal memory error");
        return false;
    }
    // With an object of 10 bytes at 0, one of 6 behind it and n = 4, the chain ends at 16: bytes
    // 10-15 go to 14-19, bytes 10-13 become zero and the length word becomes 14. ChainEnd has to
    // run before that word changes, as it walks by it.
    const size_t chainEnd = at.EndOfChain();
    if (n > at.block.size() - chainEnd) return false;
    std::memmove(at.At(at.end + n), at.At(at.end), chainEnd - at.end);
    std::memset(at.At(at.end), 0, n);
    StoreU16(object, static_cast<uint16_t>(at.length + n));
    return true;
}

bool ShrinkObject(uint8_t* object, uint16_t n) {
    Located at;
    if (!Locate(object, &at) || n > at.length - kMinObjectLength) return false;
    const size_t chainEnd = at.EndOfChain();
    std::memmove(at.At(at.end - n), at.At(at.end), chainEnd - at.end);
    std::memset(at.At(chainEnd - n), 0, n);  // rule 1
    StoreU16(object, static_cast<uint16_t>(at.length - n));
    return true;
}

bool ShiftObjectBytes(uint8_t* object, uint8_t* position, int n) {
    Located at;
    if (!Locate(object, &at) || !Inside(position, at.block)) return false;
    const size_t pos = static_cast<size_t>(position - at.block.data());
    const size_t first = at.offset + kMinObjectLength;  // the length word stays
    if (pos < first || pos >= at.end || n == 0) return false;
    if (n > 0) {
        // The object's length stays fixed, so bytes pushed past its end are lost: in 20 bytes, n =
        // 3 at 12 moves 12-16 to 15-19 and drops 17-19, which are the zeros of a preceding
        // GrowObject.
        const size_t gap = std::min(static_cast<size_t>(n), at.end - pos);
        std::memmove(at.At(pos + gap), at.At(pos), at.end - pos - gap);
        std::memset(at.At(pos), 0, gap);
    } else {
        // Widening first lets even the lowest int be negated. In 20 bytes, n = -3 at 12 moves
        // 12-19 to 9-16 and zeroes 17-19, ready for ShrinkObject.
        const size_t gap = static_cast<size_t>(-static_cast<int64_t>(n));
        if (gap > pos - first) return false;
        std::memmove(at.At(pos - gap), at.At(pos), at.end - pos);
        std::memset(at.At(at.end - gap), 0, gap);
    }
    return true;
}

bool DeleteObject(uint8_t* object) {
    Located at;
    if (!Locate(object, &at)) return false;
    const size_t chainEnd = at.EndOfChain();
    // The next object, if there is one, now starts at the deleted one's address.
    std::memmove(at.At(at.offset), at.At(at.end), chainEnd - at.end);
    std::memset(at.At(chainEnd - at.length), 0, at.length);  // rule 1
    return true;
}

size_t GetChainLength(const uint8_t* object) {
    Located at;
    return Locate(object, &at) ? at.EndOfChain() - at.offset : 0;
}

uint8_t* NextStoreObject(uint8_t* object) {
    if (!object) {
        // The first walk creates segment 0.
        if (!objectStore.segments[0] && !CreateSegment(0)) return nullptr;
        return FirstObjectFrom(0);
    }
    Located at;
    // A GlobalStore object passes Locate but belongs to another chain; its index of -1 plus 1
    // would otherwise lead the walk into segment 0.
    if (!Locate(object, &at) || at.index == kGlobalBlock) return nullptr;
    if (uint8_t* next = at.Next()) return next;
    return FirstObjectFrom(at.index + 1);
}

void ForceNewSegment() { objectStore.forceNewSegment = true; }

void FreeObjectStore() {
    CloseAllLibraries();
    for (uint8_t* segment : objectStore.segments) FreeMemory(segment);
    objectStore = ObjectStore();
    FreeGlobalStore();
    ClearCurrentEntries();
}

bool CreateGlobalStore() {
    if (globalStore.block) return true;
    size_t size = kStoreSegmentSize;
    void* block = AllocateStoreBlock(&size);
    if (!block) return false;
    globalStore.block = static_cast<uint8_t*>(block);
    globalStore.size = size;
    ByteView g = GlobalStoreBlock();
    // Object 1, the WindowList, and object 2, the font and colour sections.
    g.SetU16(0, 4);
    g.SetI16(2, -1);
    g.SetU16(4, 4);
    g.SetI16(6, -2);
    return true;
}

void FreeGlobalStore() {
    FreeMemory(globalStore.block);
    globalStore = GlobalStore();
}

uint8_t* NextGlobalObject(uint8_t* object) {
    if (!object) return CreateGlobalStore() ? globalStore.block : nullptr;
    Located at;
    if (!Locate(object, &at) || at.index != kGlobalBlock) return nullptr;
    return at.Next();
}

uint8_t* NextNamedGlobalObject(uint8_t* object) {
    uint8_t* first = NextGlobalObject(nullptr);
    uint8_t* second = NextGlobalObject(first);
    if (!second) return nullptr;
    // Stepping from object 2 gives object 3, so a null start, object 1 and object 2 all lead to
    // the first named object.
    if (!object || object == first) object = second;
    return NextGlobalObject(object);
}

uint8_t* AppendGlobalObject(uint16_t length) {
    if (length < kMinObjectLength || !CreateGlobalStore()) return nullptr;
    ByteView g = GlobalStoreBlock();
    const size_t used = ChainEnd(g, 0);
    // A fresh store has 8 bytes used; with 65,536 in the block the longest object accepted is
    // 61,432.
    if (g.size() - used < length + kGlobalReserve) return nullptr;  // rule 4
    return PlaceObject(g, used, length);
}

int IsGlobalStoreSeparate() { return 1; }

ByteView StoreObjectView(uint8_t* object) {
    Located at;
    return Locate(object, &at) ? at.block.Sub(at.offset, at.length) : ByteView();
}

int SegmentIndexOf(const uint8_t* object) {
    for (int i = 0; i <= objectStore.lastSegment; ++i)
        if (Inside(object, Segment(i))) return i;
    return -1;
}

ByteView StoreSegment(int index) {
    if (index < 0 || index >= kStoreSegmentCount) return ByteView();
    return Segment(index);
}

ByteView GlobalStoreBlock() { return ByteView(globalStore.block, globalStore.size); }

}  // namespace kiv
