// Views over caller blocks and stored elements, the copy rule, the section walk
// and the current-pointer table.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/bytes.h"
#include "runtime/current_pointers.h"

namespace kiv {
namespace {

using Bytes = std::vector<uint8_t>;

// Offset of a view inside a buffer, or -1 when the view is empty.
long OffsetIn(const Bytes& buffer, ByteView v) {
    // The -1 for an empty view lets a case table state an absent part as a plain number, whatever
    // pointer the empty view holds.
    return v.empty() ? -1 : static_cast<long>(v.data() - buffer.data());
}

// Copies by the view's size, not to a terminator, so blank padding stays in the result.
std::string Text(ByteView v) { return std::string(v.data(), v.data() + v.size()); }

// Stores consecutive two-byte words from byte offset at, narrowing each int to 16 bits. The buffer
// is not grown, so the caller must size it for the last word first.
void PutWords(Bytes& b, size_t at, std::initializer_list<int> words) {
    for (int w : words) {
        StoreI16(&b[at], static_cast<int16_t>(w));
        at += 2;
    }
}

// The same parts are laid out twice, as a caller's block and as a stored element, and must decode
// alike although the two headers differ.
TEST(Blocks, TheWorkedExampleDecodes) {
    // After two leading bytes the table {8, 4, 2, 3} starts at offset 2. Part B therefore starts
    // at 2 + 8 = 10, part C at 14 and part D at 16. The two 0xEE bytes lie past the end.
    Bytes block = {0x00, 0x00, 0x08, 0x00, 0x04, 0x00, 0x02, 0x00, 0x03, 0x00, 0x01, 0x00,
                   0x02, 0x00, 0x61, 0x62, 0x78, 0x79, 0x7A, 0xEE, 0xEE};
    CompositeBlock composite(block.data(), kPartDSizeWord);
    // 2 leading bytes + 8 of table + 4 + 2 + 3 = 19, which leaves the 0xEE bytes out.
    EXPECT_EQ(composite.Bytes().size(), 19u);
    EXPECT_EQ(composite.PartB().I16(0), 1);
    EXPECT_EQ(composite.PartB().I16(2), 2);
    EXPECT_EQ(Text(composite.PartC()), "ab");
    EXPECT_EQ(Text(composite.PartD()), "xyz");

    // The element opens with its total length, 17, and its table {6, 4, 2} has no size for part D.
    // Part B starts at 8 and part C at 12, so part D is the remainder, 17 - 14 = 3 bytes.
    Bytes stored = {0x11, 0x00, 0x06, 0x00, 0x04, 0x00, 0x02, 0x00, 0x01, 0x00,
                    0x02, 0x00, 0x61, 0x62, 0x78, 0x79, 0x7A, 0xEE, 0xEE};
    ElementRecord element(ByteView(stored.data(), stored.size()));
    EXPECT_EQ(element.TotalLength(), 17);
    EXPECT_EQ(element.Bytes().size(), 17u);
    for (auto [caller, mine] : {std::pair{composite.PartB(), element.PartB()},
                                {composite.PartC(), element.PartC()},
                                {composite.PartD(), element.PartD()}}) {
        // Must stop the test on a mismatch, because memcmp below reads mine.size() bytes from both
        // sides.
        ASSERT_EQ(caller.size(), mine.size());
        EXPECT_EQ(std::memcmp(caller.data(), mine.data(), mine.size()), 0);
    }
}

TEST(Blocks, NameAndTextBlocksStayInsideTheirSizes) {
    Bytes name = {0, 0, 'P', 'A', 'N', 'E', 'L', '1', ' ', ' ', 0xEE};
    NameBlock n(name.data());
    // Two leading bytes and eight of name; the 0xEE behind them must stay outside the view.
    EXPECT_EQ(n.Bytes().size(), 10u);
    EXPECT_EQ(Text(n.Name()), "PANEL1  ");

    struct Case {
        int16_t length;
        size_t textSize;
    } cases[] = {{5, 5}, {0, 0}, {-1, 0}, {-32768, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes text(16, 0xEE);
        PutWords(text, 2, {c.length});
        TextBlock t(text.data());
        // Length() reports the stored word unchanged, even when negative, while Text() treats a
        // negative length as empty.
        EXPECT_EQ(t.Length(), c.length);
        EXPECT_EQ(t.Text().size(), c.textSize);
        if (c.textSize) {
            EXPECT_EQ(OffsetIn(text, t.Text()), 4);
        }
    }
}

// The caller's part sizes decide what the block holds; part D needs a word.
TEST(Blocks, CompositePartsFollowTheTable) {
    struct Case {
        const char* what;
        std::initializer_list<int> table;  // word 0 first
        int partDWord;
        long b, c, d;           // sizes
        long bAt, cAt, dAt;     // offsets, -1 for an empty part
        long extent;
    } cases[] = {
        {"three words: no part D", {6, 4, 2}, kPartDSizeWord, 4, 2, 0, 8, 12, -1, 14},
        {"part D sized by word 3", {10, 4, 2, 5, 0}, kPartDSizeWord, 4, 2, 5, 12, 16, 18, 23},
        {"negative part D", {10, 4, 2, -3, 0}, kPartDSizeWord, 4, 2, 0, 12, 16, -1, 18},
        {"block type without part D", {10, 4, 2, 5, 0}, kNoPartDWord, 4, 2, 0, 12, 16, -1, 18},
        {"part D sized by word 4", {10, 4, 2, 5, 7}, 4, 4, 2, 7, 12, 16, 18, 25},
        {"negative part B", {6, -4, 2}, kNoPartDWord, 0, 2, 0, -1, 8, -1, 10},
        {"empty table", {0, 4, 2, 5}, kPartDSizeWord, 0, 0, 0, -1, -1, -1, 2},
        {"negative table size", {-8, 4, 2, 5}, kPartDSizeWord, 0, 0, 0, -1, -1, -1, 2},
        {"table without word 2", {4, 4, 2, 5}, kPartDSizeWord, 4, 0, 0, 6, -1, -1, 10},
        {"odd table size", {7, 4, 2, 5}, kPartDSizeWord, 4, 2, 0, 9, 13, -1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler makes a stray read visible: a size word taken from beyond the written table
        // would be 0xEEEE, not a harmless zero.
        Bytes block(64, 0xEE);
        PutWords(block, 2, c.table);
        // Part B starts at 2 + word 0, with C and D following directly. Word k counts only if the
        // table size covers it, that is at least 2 * (k + 1) bytes: a table of 7 holds word 2 but
        // not word 3, so part D is empty and part B starts at the odd offset 9.
        CompositeBlock v(block.data(), c.partDWord);
        EXPECT_EQ(static_cast<long>(v.PartB().size()), c.b);
        EXPECT_EQ(static_cast<long>(v.PartC().size()), c.c);
        EXPECT_EQ(static_cast<long>(v.PartD().size()), c.d);
        EXPECT_EQ(OffsetIn(block, v.PartB()), c.bAt);
        EXPECT_EQ(OffsetIn(block, v.PartC()), c.cAt);
        EXPECT_EQ(OffsetIn(block, v.PartD()), c.dAt);
        // The extent is 2 plus the table and part sizes, with negative ones counted as zero: {10,
        // 4, 2, -3, 0} gives 2 + 10 + 4 + 2 = 18.
        EXPECT_EQ(static_cast<long>(v.Bytes().size()), c.extent);
    }
}

TEST(Blocks, TableWordsOutsideTheTableAreAbsent) {
    Bytes block(32, 0xEE);
    PutWords(block, 2, {6, 4, 2});
    // A snapshot of the whole block, so that a refused write is caught wherever it might land.
    const Bytes before = block;
    CompositeBlock v(block.data(), kPartDSizeWord);
    EXPECT_TRUE(v.HasWord(2));
    EXPECT_FALSE(v.HasWord(3));
    // An absent word reads as 0, not as the 0xEEEE that lies at its offset, 2 + 2 * 3 = 8.
    EXPECT_EQ(v.Word(3), 0);
    v.SetWord(3, 0x1234);  // would land in part B
    // Index -1 would fall on the two bytes ahead of the table.
    v.SetWord(-1, 0x1234);
    EXPECT_EQ(block, before);
    v.SetWord(2, 9);
    // Word 2 is inside the six-byte table, at offset 2 + 2 * 2 = 6, so this write does go through.
    EXPECT_EQ(LoadI16(&block[6]), 9);
}

// A stored element's parts never pass its total length or the buffer.
TEST(Blocks, ElementPartsAreCutToTheElementAndTheBuffer) {
    struct Case {
        const char* what;
        int total, table, b, c;
        size_t buffer;
        long a, bSize, cSize, d;
    } cases[] = {
        {"well formed", 17, 6, 4, 2, 32, 6, 4, 2, 3},
        {"total passes the buffer", 40, 6, 4, 2, 20, 6, 4, 2, 6},
        {"part B passes the total", 15, 6, 100, 2, 32, 6, 7, 0, 0},
        {"negative part B", 15, 6, -4, 2, 32, 6, 0, 2, 5},
        {"table passes the total", 15, 40, 4, 2, 32, 13, 0, 0, 0},
        {"negative table size", 15, -2, 4, 2, 32, 0, 0, 0, 13},
        {"total of one", 1, 6, 4, 2, 32, 0, 0, 0, 0},
        {"buffer of one byte", 15, 6, 4, 2, 1, 0, 0, 0, 0},
        {"parts fill the total, no part D", 14, 6, 4, 2, 32, 6, 4, 2, 0},
        {"part C one past the total", 14, 6, 4, 3, 32, 6, 4, 2, 0},
        {"total exactly the buffer", 20, 6, 4, 2, 20, 6, 4, 2, 6},
        {"a table of two words has no part C size", 17, 4, 4, 2, 32, 4, 4, 0, 7},
        {"total of seven", 7, 6, 0, 0, 32, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector keeps 32 bytes in every case so the four header words always fit; the shorter
        // buffer is simulated by the size of the view below.
        Bytes buffer(32, 0xEE);
        PutWords(buffer, 0, {c.total, c.table, c.b, c.c});
        ElementRecord e(ByteView(buffer.data(), c.buffer));
        // Each part gets the smaller of its stated size and what is left before the limit. With
        // total 15 and table 6, part B starts at 8, so a stated 100 is cut to 7 and nothing
        // remains for C and D.
        const ElementParts p = e.Parts();
        EXPECT_EQ(static_cast<long>(p.a.size()), c.a);
        EXPECT_EQ(static_cast<long>(p.b.size()), c.bSize);
        EXPECT_EQ(static_cast<long>(p.c.size()), c.cSize);
        // Part D has no stored size and takes the remainder: a total of 40 in a 20-byte buffer
        // gives 20 - 14 = 6.
        EXPECT_EQ(static_cast<long>(p.d.size()), c.d);
        // Each part, empty or not, begins where the one before it ends.
        EXPECT_EQ(p.b.data(), p.a.data() + p.a.size());
        EXPECT_EQ(p.c.data(), p.b.data() + p.b.size());
        EXPECT_EQ(p.d.data(), p.c.data() + p.c.size());
        const size_t limit = std::min(static_cast<size_t>(c.total), c.buffer);
        for (ByteView part : {p.a, p.b, p.c, p.d}) {
            // OffsetIn gives -1 for an empty part, which would fail the lower bound below.
            if (part.empty()) continue;
            // Offsets 0 and 1 hold the total length, which belongs to no part.
            EXPECT_GE(OffsetIn(buffer, part), 2);
            EXPECT_LE(OffsetIn(buffer, part) + static_cast<long>(part.size()),
                      static_cast<long>(limit));
        }
    }
}

// A caller built for a shorter or longer layout gets and gives only what both
// parts hold; a negative size moves nothing.
TEST(Blocks, CopyRuleMovesTheSmallerSize) {
    struct Case {
        int16_t callerB;
        size_t copied;
    } cases[] = {{20, 20}, {42, 42}, {60, 42}, {0, 0}, {-5, 0}, {-32768, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callerB);
        // A stored window record: table {10, 42, 38, 0, 0}, part B 42 bytes.
        Bytes stored(92, 0);
        // The total is 2 + 10 + 42 + 38 = 92, and part B starts at 2 + 10 = 12.
        PutWords(stored, 0, {92, 10, 42, 38, 0, 0});
        // Values 1 to 42 are distinct and differ from the 0xEE filler, so a shifted or missing
        // byte shows.
        for (size_t i = 0; i < 42; ++i) stored[12 + i] = static_cast<uint8_t>(i + 1);
        ElementRecord record(ByteView(stored.data(), stored.size()));

        Bytes caller(200, 0xEE);
        // A six-byte table puts the caller's part B at offset 8. The 200-byte buffer leaves room
        // to notice a copy that runs past it.
        PutWords(caller, 2, {6, c.callerB, 0});
        const Bytes callerBefore = caller;
        CompositeBlock block(caller.data());

        // The destination comes first. The result is the number of bytes moved: a caller's 60
        // against the stored 42 gives 42, and a negative size gives 0.
        EXPECT_EQ(CopyPart(block.PartB(), record.PartB()), c.copied);
        for (size_t i = 0; i < caller.size(); ++i) {
            const bool inPart = i >= 8 && i < 8 + c.copied;
            ASSERT_EQ(caller[i], inPart ? stored[12 + i - 8] : callerBefore[i]) << "byte " << i;
        }

        // And back: the stored part keeps its bytes beyond the caller's.
        for (size_t i = 0; i < c.copied; ++i) caller[8 + i] = 0xA0;
        // 0xA0 does not occur among the stored values, so the comparison with this snapshot
        // separates copied bytes from kept ones. For a caller's 20, bytes 12 to 31 change and 32
        // to 53 stay.
        const Bytes storedBefore = stored;
        EXPECT_EQ(CopyPart(record.PartB(), block.PartB()), c.copied);
        for (size_t i = 0; i < stored.size(); ++i) {
            const bool inPart = i >= 12 && i < 12 + c.copied;
            ASSERT_EQ(stored[i], inPart ? 0xA0 : storedBefore[i]) << "byte " << i;
        }
    }
}

// Builds a section from pairs of stated total length and bytes really laid down. The two may
// disagree, which is how the malformed elements are made; an element of one byte gets just the low
// half of its length word.
Bytes Section(std::initializer_list<std::pair<int, size_t>> elements) {
    Bytes s;
    for (auto [total, bytes] : elements) {
        size_t at = s.size();
        s.resize(at + bytes, 0x5A);
        if (bytes >= 2) StoreU16(&s[at], static_cast<uint16_t>(total));
        else if (bytes == 1) s[at] = static_cast<uint8_t>(total);
    }
    return s;
}

// A malformed member must never loop or read outside its section.
TEST(Blocks, SectionWalkStopsAtMalformedElements) {
    struct Case {
        const char* what;
        Bytes section;
        size_t size;  // the section's stated size (the buffer may be larger)
        std::vector<size_t> offsets;
    } cases[] = {
        {"three elements", Section({{10, 10}, {4, 4}, {6, 6}}), 20, {0, 10, 14}},
        {"zero total length", Section({{10, 10}, {0, 2}, {6, 6}}), 18, {0}},
        {"total length of one", Section({{10, 10}, {1, 2}, {6, 6}}), 18, {0}},
        {"passes the section end", Section({{10, 10}, {30, 10}}), 20, {0}},
        {"odd byte at the end", Section({{10, 10}, {4, 1}}), 11, {0}},
        {"stated size ends inside an element", Section({{10, 10}, {10, 10}}), 15, {0}},
        {"element of its length word alone", Section({{2, 2}, {4, 4}}), 6, {0, 2}},
        {"empty section", Bytes(4, 0), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view is built on a mutable pointer, hence the cast; the loops below only read. Its
        // size is the stated one, so in the 15-byte case the second element claims 10 bytes with 5
        // left and is not visited.
        ByteView section(const_cast<uint8_t*>(c.section.data()), c.size);
        std::vector<size_t> seen;
        // Iterators are used directly because the test needs Offset(). Begin and end come from
        // separate temporary ranges, so they must compare by position and not depend on the range
        // object living on.
        for (auto it = SectionElements(section).begin(); !(it == SectionElements(section).end());
             ++it) {
            ElementRecord e = *it;
            ASSERT_LE(it.Offset() + e.Bytes().size(), c.size);
            seen.push_back(it.Offset());
            // Every valid element takes at least two bytes, so more visits than bytes means the
            // walk is not advancing; the assertion ends it instead of hanging.
            ASSERT_LE(seen.size(), c.size) << "the walk does not end";
        }
        EXPECT_EQ(seen, c.offsets);
        size_t count = 0;
        // A second walk through range-for must visit the same number of elements, each with a
        // positive total.
        for (ElementRecord e : SectionElements(section)) count += e.TotalLength() > 0;
        EXPECT_EQ(count, c.offsets.size());
    }
}

TEST(CurrentPointers, StateWordsStartAtTheirLoadValues) {
    // The table is shared by the whole process, so values left by an earlier test have to go
    // first.
    ResetCurrentPointerTable();
    const CurrentPointerTable& t = CurrentPointers();
    EXPECT_EQ(t.RowFileSlot, -1);
    EXPECT_EQ(t.RuntimeMode, -1);
    const int16_t zeros[] = {t.CursorRow, t.CursorColumn, t.PointerY, t.PointerX,
                             t.PendingEvent, t.PendingField, t.CommandId, t.SwitchWindow,
                             t.TrackingMode, t.TrackingWindow, t.ImageShownFlag, t.InsertToggle,
                             t.RowsRefreshGuard, t.NoFieldInView, t.DrawKind, t.ClickedField,
                             t.ButtonKey, t.RgbOption, t.PrintingFlag, t.ConverseOptions,
                             t.RowsShownFlag};
    for (int16_t w : zeros) EXPECT_EQ(w, 0);
    EXPECT_EQ(t.ListPositionOverride, nullptr);
}

TEST(CurrentPointers, ClearingEntriesKeepsTheStateWords) {
    Bytes stored = {0x11, 0x00, 0x06, 0x00, 0x04, 0x00, 0x02, 0x00, 0x01, 0x00,
                    0x02, 0x00, 0x61, 0x62, 0x78, 0x79, 0x7A};
    CurrentPointerTable& t = CurrentPointers();
    ResetCurrentPointerTable();
    // Fills the group entry with views into stored, not copies: part B is found at offset 8 of
    // that very buffer.
    SelectElementParts(t.group, ByteView(stored.data(), stored.size()));
    EXPECT_EQ(OffsetIn(stored, t.group.b), 8);
    EXPECT_EQ(t.group.d.size(), 3u);
    t.fieldSection = ByteView(stored.data(), stored.size());
    // Both values differ from the load values, 0 and -1, so a clear that reset the state words as
    // well would be noticed.
    t.PendingEvent = 27;
    t.RuntimeMode = 0;

    ClearCurrentEntries();
    EXPECT_TRUE(t.group.b.empty());
    EXPECT_FALSE(t.group.b);
    EXPECT_FALSE(t.fieldSection);
    EXPECT_EQ(t.PendingEvent, 27);
    EXPECT_EQ(t.RuntimeMode, 0);
    // Leaves the load values for the next test and drops whatever views the table still holds
    // before stored goes away.
    ResetCurrentPointerTable();
}

// The converse entries take the caller's sizes, however short.
TEST(CurrentPointers, ConverseEntriesFollowTheCallersTable) {
    struct Case {
        int numeric, character;
    } cases[] = {{40, 106}, {20, 50}, {-2, 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numeric);
        Bytes block(200, 0);
        PutWords(block, 2, {6, c.numeric, c.character});
        // Negative sizes are accepted too: the call still returns 0 and the part becomes empty.
        EXPECT_EQ(SetConverseBlockParts(block.data()), 0);
        const ConverseEntries& e = CurrentPointers().converse;
        const size_t numeric = ClampSize(c.numeric);
        EXPECT_EQ(OffsetIn(block, e.table), 2);
        EXPECT_EQ(e.table.size(), 6u);
        EXPECT_EQ(e.numeric.size(), numeric);
        // The character part follows the two leading bytes, the six-byte table and the numeric
        // part: 8 + 40 = 48, or 8 when the numeric size is -2 and counts as zero.
        EXPECT_EQ(OffsetIn(block, e.character), static_cast<long>(8 + numeric));
        EXPECT_EQ(e.character.size(), ClampSize(c.character));
    }
    // The entries still point into the last block, which was destroyed with its loop pass, so they
    // must not outlive this test.
    ResetCurrentPointerTable();
}

}  // namespace
}  // namespace kiv
