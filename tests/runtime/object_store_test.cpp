// The ObjectStore and the GlobalStore: where objects go, growth that is
// refused without harm, gaps, deletes and the walks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/current_pointers.h"
#include "runtime/memory.h"
#include "runtime/object_store.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes a snapshot of the bytes; the view itself keeps showing the store as it changes.
Bytes Copy(ByteView v) { return Bytes(v.data(), v.data() + v.size()); }

// Counts the message boxes with exactly this title; scripted::Reset starts the count anew.
int BoxesTitled(const char* title) {
    int n = 0;
    for (const auto& box : scripted::MessageBoxes()) n += box.title == title;
    return n;
}

// Tests the bytes from the given offset to the end of the view and is true when none are left.
// Callers pass 2 to skip an object's length word.
bool AllZero(ByteView v, size_t from = 0) {
    for (size_t i = from; i < v.size(); ++i)
        if (v.Byte(i)) return false;
    return true;
}

// Fills an object's bytes behind its length word with a pattern of its own.
void Paint(uint8_t* object, uint8_t seed) {
    ByteView v = StoreObjectView(object);
    // Starts at 2 because overwriting the length word would break the chain of objects. The
    // pattern wraps at 256, so long objects repeat it.
    for (size_t i = 2; i < v.size(); ++i) v.SetByte(i, static_cast<uint8_t>(seed + i));
}

class Stores : public ::testing::Test {
protected:
    // Each test starts without stores, without an armed allocation failure and without recorded
    // boxes. TearDown repeats the first two, so a test that stops early cannot pass a failure on
    // to the next.
    void SetUp() override {
        FreeObjectStore();
        FailNextAllocationsForTests(0);
        scripted::Reset();
    }
    void TearDown() override {
        FailNextAllocationsForTests(0);
        FreeObjectStore();
    }
};

TEST_F(Stores, AllocationChoosesTheSegment) {
    // Each case is a small script. Force calls ForceNewSegment, FailNext arms failing allocations,
    // and Delete removes the object made by an earlier step.
    enum Kind { Alloc, Force, FailNext, Delete };
    struct Step {
        Kind kind;
        int n;            // Alloc: length; FailNext: count; Delete: index of an earlier step
        int segment = 0;  // Alloc: expected segment, -1 for none
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Every segment holds one object of 60,000 bytes, which leaves 5,536 of its 65,536 free. That
    // is below the 16,384 that must stay free in a segment already in use, so not even 2 bytes
    // fit.
    std::vector<Step> fullStore;
    for (int i = 0; i < kStoreSegmentCount; ++i) fullStore.push_back({Alloc, 60000, i});
    // Takes its first list by value, so fullStore is not changed and can begin several cases.
    auto then = [](std::vector<Step> a, std::vector<Step> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The free-space rule holds for segments in use, not for empty ones: 40,000 + 9,152 leaves
    // exactly 16,384 and is accepted, one byte more goes to segment 1. A forced new segment counts
    // for one allocation, whether an empty one is found or not; the next looks from segment 0
    // again.
    const Case cases[] = {
        {"an empty segment takes any length", {{Alloc, 65535, 0}, {Alloc, 2, 1}}},
        {"16,384 bytes stay free", {{Alloc, 40000, 0}, {Alloc, 9152, 0}}},
        {"16,383 bytes would stay free", {{Alloc, 40000, 0}, {Alloc, 9153, 1}}},
        {"new segment though segment 0 has room",
         {{Alloc, 30000, 0}, {Alloc, 30000, 1}, {Alloc, 30000, 2}, {Force, 0},
          {Alloc, 100, 3}, {Alloc, 100, 0}}},
        {"new segment takes an emptied one",
         {{Alloc, 30000, 0}, {Alloc, 30000, 1}, {Alloc, 30000, 2}, {Delete, 1}, {Force, 0},
          {Alloc, 100, 1}}},
        {"store full", then(fullStore, {{Alloc, 2, -1}})},
        {"a new segment that finds none is dropped",
         then(fullStore, {{Delete, 0}, {Alloc, 30000, 0}, {Force, 0}, {Alloc, 100, -1},
                          {Alloc, 100, 0}})},
        {"segment 0 cannot be allocated", {{FailNext, 1}, {Alloc, 10, -1}, {Alloc, 10, 0}}},
        {"segment 1 cannot be allocated",
         {{Alloc, 60000, 0}, {FailNext, 1}, {Alloc, 10, -1}, {Alloc, 10, 1}}},
        {"too short for a length word", {{Alloc, 0, -1}, {Alloc, 1, -1}, {Alloc, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeObjectStore();
        scripted::Reset();
        // There is one slot for each step, not for each object, so the index in a Delete step
        // counts Force and FailNext steps as well.
        std::vector<uint8_t*> made(c.steps.size(), nullptr);
        int failures = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            switch (s.kind) {
                case Force: ForceNewSegment(); break;
                // Each armed failure must show exactly one box, which is what the count after the
                // loop compares.
                case FailNext: FailNextAllocationsForTests(s.n); failures += s.n; break;
                case Delete: ASSERT_TRUE(DeleteObject(made[s.n])); break;
                case Alloc: {
                    uint8_t* object = AllocateObject(static_cast<uint16_t>(s.n));
                    made[i] = object;
                    // Also right for a refused allocation: a null object belongs to no segment and
                    // gives -1.
                    EXPECT_EQ(SegmentIndexOf(object), s.segment);
                    if (!object) break;
                    ByteView v = StoreObjectView(object);
                    EXPECT_EQ(v.size(), static_cast<size_t>(s.n));
                    EXPECT_EQ(LoadU16(object), s.n);
                    EXPECT_TRUE(AllZero(v, 2));
                    // The chain length runs from this object to the last one, so it equals the
                    // object's own length only when nothing follows.
                    EXPECT_EQ(GetChainLength(object), static_cast<size_t>(s.n));  // at the end
                    break;
                }
            }
        }
        EXPECT_EQ(BoxesTitled("$malloc failed"), failures);
    }
}

// A growth that cannot be done changes no byte of its block.
TEST_F(Stores, RefusedGrowthLeavesEveryObjectIntact) {
    // The amounts are one byte too many where room is short: 65,536 - 49,000 = 16,536 in a
    // segment, and 65,536 - 50,008 = 15,528 in the GlobalStore, whose two tables take 8 bytes. In
    // the first row the object would reach 65,536, more than its length word can hold.
    struct Case {
        const char* what;
        bool global;
        std::vector<uint16_t> objects;
        int grown;  // index into objects; -1 the WindowList
        uint16_t n;
        bool box;
    } cases[] = {
        {"object would pass 65,535 bytes", false, {65000}, 0, 536, true},
        {"largest growth of a small object", false, {100, 200}, 0, 65535, true},
        {"segment has no room", false, {30000, 19000}, 0, 16537, false},
        {"segment has no room, last object", false, {30000, 19000}, 1, 16537, false},
        {"GlobalStore has no room", true, {50000}, -1, 15529, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeObjectStore();
        scripted::Reset();
        std::vector<uint8_t*> objects;
        for (uint16_t n : c.objects) {
            objects.push_back(c.global ? AppendGlobalObject(n) : AllocateObject(n));
            ASSERT_NE(objects.back(), nullptr);
            // The seeds differ (40, 80), so bytes moved from one object into another would be
            // noticed.
            Paint(objects.back(), static_cast<uint8_t>(objects.size() * 40));
        }
        // The WindowList is the first object of the GlobalStore, so growing it would have to move
        // the object behind it.
        uint8_t* grown = c.grown < 0 ? NextGlobalObject(nullptr) : objects[c.grown];
        ByteView block = c.global ? GlobalStoreBlock() : StoreSegment(SegmentIndexOf(grown));
        // The whole block is copied, free space included, so a partial move shows up wherever it
        // happens.
        const Bytes before = Copy(block);

        EXPECT_FALSE(GrowObject(grown, c.n));
        EXPECT_TRUE(Copy(block) == before) << "bytes changed";
        // A box appears only when the object itself would become too long; a full block is refused
        // silently.
        EXPECT_EQ(BoxesTitled("Fatal memory error"), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(scripted::MessageBoxes().back().text, "object length will exceed 64k");
        } else {
            // The room is exactly one byte short: one byte less fills the block.
            EXPECT_TRUE(GrowObject(grown, static_cast<uint16_t>(c.n - 1)));
            // From the first object on, the chain now covers the block to its last byte.
            EXPECT_EQ(GetChainLength(block.data()), block.size());
        }
    }
}

TEST_F(Stores, GrowthAndShrinkMoveTheObjectsBehind) {
    uint8_t* a = AllocateObject(20);
    uint8_t* b = AllocateObject(30);
    ASSERT_EQ(SegmentIndexOf(b), 0);
    // a takes bytes 0 to 19 and b 20 to 49. Different patterns make it visible which object a byte
    // came from.
    Paint(a, 1);
    Paint(b, 100);
    const Bytes aBefore = Copy(StoreObjectView(a));
    const Bytes bBefore = Copy(StoreObjectView(b));

    ASSERT_TRUE(GrowObject(a, 10));
    EXPECT_EQ(LoadU16(a), 30);
    ByteView grownA = StoreObjectView(a);
    // The 18 old bytes behind the length word keep their place; the 10 new ones at 20 to 29 are
    // zero.
    EXPECT_EQ(std::memcmp(grownA.data() + 2, aBefore.data() + 2, 18), 0);
    EXPECT_TRUE(AllZero(grownA, 20));
    // Growing a has moved the object behind it by 10, so the pointer b no longer marks its start.
    // A caller that keeps pointers must look them up again after a growth.
    uint8_t* movedB = NextStoreObject(a);
    ASSERT_EQ(movedB, b + 10);
    EXPECT_EQ(Copy(StoreObjectView(movedB)), bBefore);
    EXPECT_EQ(GetChainLength(a), 60u);
    // 30 + 30 = 60 bytes are in use, and what follows must be zero because a zero length ends the
    // chain.
    EXPECT_TRUE(AllZero(StoreSegment(0), 60));

    // The shrink takes the bytes from the end of a and moves the other object back, so the old
    // pointer b is right again.
    ASSERT_TRUE(ShrinkObject(a, 10));
    EXPECT_EQ(Copy(StoreObjectView(a)), aBefore);
    EXPECT_EQ(Copy(StoreObjectView(b)), bBefore);
    // The 10 bytes set free at 50 to 59 must be cleared too, or a walk would take them for an
    // object.
    EXPECT_TRUE(AllZero(StoreSegment(0), 50));

    // A shrink below the length word, or anything outside the stores, is refused.
    const Bytes segment = Copy(StoreSegment(0));
    // 20 - 19 would leave 1 byte, less than the length word needs.
    EXPECT_FALSE(ShrinkObject(a, 19));
    // Looks like an object of 8 bytes, so it can be refused only because its address lies in no
    // store.
    uint8_t outside[8] = {8, 0};
    EXPECT_FALSE(GrowObject(outside, 2));
    EXPECT_FALSE(DeleteObject(outside));
    EXPECT_EQ(GetChainLength(outside), 0u);
    EXPECT_EQ(Copy(StoreSegment(0)), segment);
    EXPECT_EQ(outside[0], 8);

    // The GlobalStore's objects grow the same way: object 2 moves behind object 1.
    uint8_t* windowList = NextGlobalObject(nullptr);
    // The table grows from 4 to 96 bytes. The -2 that marks the second table is then found 96
    // bytes on, which shows that it moved whole.
    ASSERT_TRUE(GrowObject(windowList, 92));
    uint8_t* fonts = NextGlobalObject(windowList);
    ASSERT_EQ(fonts, windowList + 96);
    EXPECT_EQ(LoadI16(fonts + 2), -2);
}

TEST_F(Stores, ShiftObjectBytesOpensAndClosesGaps) {
    // The untouched pattern, in which each byte holds its own offset; it is what a refused shift
    // must leave.
    std::vector<uint8_t> same;
    for (uint8_t i = 2; i < 20; ++i) same.push_back(i);
    // A positive n opens a gap at the position and loses what is pushed past the end: at 10 with
    // 4, bytes 10 to 15 move to 14 and 16 to 19 are gone. A negative n pulls the bytes from the
    // position forward: at 10 with -4 they land at 6, and 6 to 9 are gone. A target below 2 is
    // refused, such as 5 - 4 = 1.
    struct Case {
        const char* what;
        int position;  // offset inside the object of 20 bytes
        int n;
        bool changes;
        std::vector<uint8_t> after;  // bytes 2..19
    } cases[] = {
        {"gap inside", 10, 4, true, {2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 10, 11, 12, 13, 14, 15}},
        {"gap cut at the end", 18, 4, true, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 0}},
        {"close inside", 10, -4, true, {2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0}},
        {"close down to the head", 6, -4, true, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0}},
        {"close into the length word", 5, -4, false, same},
        {"at the end", 20, 4, false, same},
        {"after the end", 25, 4, false, same},
        {"after the end, closing", 24, -4, false, same},
        {"in the length word", 1, 2, false, same},
        {"zero", 10, 0, false, same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeObjectStore();
        uint8_t* a = AllocateObject(20);
        // The neighbour shows that a shift ends with its own object and does not push bytes into
        // the next.
        uint8_t* b = AllocateObject(30);
        for (uint8_t i = 2; i < 20; ++i) a[i] = i;
        Paint(b, 100);
        const Bytes bBefore = Copy(StoreObjectView(b));

        EXPECT_EQ(ShiftObjectBytes(a, a + c.position, c.n), c.changes);
        // A shift does not touch the length; making room for more bytes is GrowObject's work.
        EXPECT_EQ(LoadU16(a), 20);
        EXPECT_EQ(std::vector<uint8_t>(a + 2, a + 20), c.after);
        EXPECT_EQ(Copy(StoreObjectView(b)), bBefore);
    }
}

TEST_F(Stores, WalksSkipEmptySegmentsAndStayInsideFullOnes) {
    uint8_t* a = AllocateObject(65535);  // fills segment 0 to its last byte
    uint8_t* b = AllocateObject(60000);
    uint8_t* c = AllocateObject(60000);
    ASSERT_EQ(SegmentIndexOf(a), 0);
    ASSERT_EQ(SegmentIndexOf(b), 1);
    ASSERT_EQ(SegmentIndexOf(c), 2);
    // One byte is left behind the object, too few for a length word, so the walk has to stop
    // without reading one there.
    EXPECT_EQ(GetChainLength(a), 65535u);
    EXPECT_EQ(NextStoreObject(nullptr), a);
    // The walk goes on into the next segment when the chain of the first has ended.
    EXPECT_EQ(NextStoreObject(a), b);

    ASSERT_TRUE(DeleteObject(b));  // the last object of segment 1
    EXPECT_TRUE(AllZero(StoreSegment(1)));
    // Segment 1 is still allocated but has no object, so the walk passes over it to segment 2.
    EXPECT_EQ(NextStoreObject(a), c);
    EXPECT_EQ(NextStoreObject(c), nullptr);
    ASSERT_TRUE(DeleteObject(a));
    // Starting from null must skip an empty segment 0 in the same way.
    EXPECT_EQ(NextStoreObject(nullptr), c);

    // Deleting inside a chain closes the gap and zeroes the freed tail.
    FreeObjectStore();
    uint8_t* x = AllocateObject(10);
    uint8_t* y = AllocateObject(12);
    uint8_t* z = AllocateObject(14);
    Paint(z, 7);
    const Bytes zBefore = Copy(StoreObjectView(z));
    ASSERT_TRUE(DeleteObject(y));
    // z has moved to the address y had, so the old pointer y now names the object that was behind
    // it.
    EXPECT_EQ(NextStoreObject(x), y);
    EXPECT_EQ(Copy(StoreObjectView(y)), zBefore);
    EXPECT_EQ(NextStoreObject(y), nullptr);
    // 10 + 14 = 24 bytes remain in use.
    EXPECT_TRUE(AllZero(StoreSegment(0), 24));
    (void)z;
}

TEST_F(Stores, GlobalStoreBeginsWithItsTwoTables) {
    EXPECT_TRUE(GlobalStoreBlock().empty());
    // The first walk creates the GlobalStore, which is empty until then.
    uint8_t* windowList = NextGlobalObject(nullptr);
    ASSERT_NE(windowList, nullptr);
    // Two objects of length 4 with the low byte first, marked -1 and -2, and then a length of 0
    // that ends the chain.
    const Bytes example = {0x04, 0x00, 0xFF, 0xFF, 0x04, 0x00, 0xFE, 0xFF, 0x00, 0x00};
    EXPECT_EQ(Copy(GlobalStoreBlock().Sub(0, example.size())), example);
    EXPECT_EQ(GlobalStoreBlock().size(), kStoreSegmentSize);
    uint8_t* fonts = NextGlobalObject(windowList);
    EXPECT_EQ(fonts, windowList + 4);
    EXPECT_EQ(NextGlobalObject(fonts), nullptr);
    EXPECT_EQ(NextNamedGlobalObject(nullptr), nullptr);
    // SegmentIndexOf knows the ObjectStore only, so an object of the GlobalStore answers -1 like a
    // foreign address.
    EXPECT_EQ(SegmentIndexOf(windowList), -1);
    EXPECT_EQ(NextStoreObject(windowList), nullptr);  // not an ObjectStore walk

    // A look-up by name sees only what was appended.
    uint8_t* menu1 = AppendGlobalObject(40);
    uint8_t* menu2 = AppendGlobalObject(50);
    ASSERT_EQ(menu1, fonts + 4);
    std::vector<uint8_t*> named;
    for (uint8_t* o = NextNamedGlobalObject(nullptr); o; o = NextNamedGlobalObject(o))
        named.push_back(o);
    EXPECT_EQ(named, (std::vector<uint8_t*>{menu1, menu2}));
    // Starting from either table leads to the first appended object, so the tables do not turn up
    // in a look-up by name.
    EXPECT_EQ(NextNamedGlobalObject(windowList), menu1);
    EXPECT_EQ(NextNamedGlobalObject(fonts), menu1);
}

TEST_F(Stores, AppendKeepsItsReserve) {
    // The largest total that can be appended: the store less the two tables of 4 bytes and the
    // reserve.
    const uint16_t most = static_cast<uint16_t>(kStoreSegmentSize - 8 - kGlobalReserve);
    // The limit applies to the sum of the appends, however it is divided. Lengths 1 and 0 are
    // refused as too short for a length word and do not hinder the append that follows.
    struct Case {
        std::vector<uint16_t> lengths;
        std::vector<bool> made;
    } cases[] = {
        {{most}, {true}},
        {{static_cast<uint16_t>(most + 1)}, {false}},
        {{most, 2}, {true, false}},
        {{30000, static_cast<uint16_t>(most - 30000), 2}, {true, true, false}},
        {{1, 0, 2}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengths[0]);
        FreeObjectStore();
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            uint8_t* o = AppendGlobalObject(c.lengths[i]);
            EXPECT_EQ(o != nullptr, c.made[i]) << "append " << i;
            if (o) {
                EXPECT_TRUE(AllZero(StoreObjectView(o), 2));
            }
        }
    }
}

TEST_F(Stores, StoresThatCannotBeAllocatedAreFull) {
    // Armed again before each call, since one failed allocation uses it up.
    FailNextAllocationsForTests(1);
    EXPECT_EQ(NextGlobalObject(nullptr), nullptr);
    FailNextAllocationsForTests(1);
    EXPECT_EQ(AppendGlobalObject(10), nullptr);
    FailNextAllocationsForTests(1);
    EXPECT_EQ(NextStoreObject(nullptr), nullptr);
    EXPECT_EQ(BoxesTitled("$malloc failed"), 3);
    // A failure is not remembered: the next call allocates the store and succeeds.
    EXPECT_NE(AppendGlobalObject(10), nullptr);
}

TEST_F(Stores, FreeingDropsBothStoresAndTheEntriesIntoThem) {
    uint8_t* panel = AllocateObject(100);
    ASSERT_NE(AppendGlobalObject(100), nullptr);
    CurrentPointerTable& t = CurrentPointers();
    // Points table entries into both stores, which makes the clearing of each visible.
    t.panelObject = StoreObjectView(panel);
    t.window.b = StoreObjectView(NextGlobalObject(nullptr));
    // A plain number and no view into a store, so freeing must leave it alone.
    t.PendingEvent = 5;

    FreeObjectStore();
    EXPECT_TRUE(StoreSegment(0).empty());
    EXPECT_TRUE(GlobalStoreBlock().empty());
    EXPECT_FALSE(t.panelObject);
    EXPECT_FALSE(t.window.b);
    EXPECT_EQ(t.PendingEvent, 5);

    // A later walk starts with empty, fresh stores.
    EXPECT_EQ(NextStoreObject(nullptr), nullptr);
    // The walk found no object but has allocated segment 0.
    EXPECT_FALSE(StoreSegment(0).empty());
    uint8_t* windowList = NextGlobalObject(nullptr);
    ASSERT_NE(windowList, nullptr);
    // Just the two tables are there; the object of 100 bytes appended before is gone.
    EXPECT_EQ(NextGlobalObject(NextGlobalObject(windowList)), nullptr);
    // Removes the 5 in PendingEvent and the view entries, which would otherwise stay in the shared
    // table for later tests.
    ResetCurrentPointerTable();
}

}  // namespace
}  // namespace kiv
