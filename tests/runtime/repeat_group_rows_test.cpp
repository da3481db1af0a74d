// Row buffers and file rows of repeat groups: a caller's table bound by
// address or in the block, the rows it holds and the row request for those
// it does not, the slots and their owners (a stale slot word after a reload
// reads as none), colour and state bytes of held rows, and the lines of
// text files: line ends, long lines, control bytes, the end of the file,
// a missing file, a file that shrinks while shown, and a file of 1,000,000
// lines paged to its end and back; the rows of random jumps and scrolls over
// a file of odd lines, against a plain reading of the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/runtime/repeat_group_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::FieldBytes;
using test::RepeatGroupBlock;

using test::BindBlock;

class RowBuffers : public test::RepeatGroupTest {
protected:
    void SetUp() override {
        RepeatGroupTest::SetUp();
        ASSERT_EQ(Set(Group()), 0);
        for (int k = 0; k < 20; ++k)
            for (int m = 1; m <= 3; ++m) table_ += test::RowText(k, m);
    }
    int16_t Bind(BindBlock& b) { return Call(BIND_REPEAT_GROUP_AREAS, b.bytes); }
    // What occurrence n of a member holds now.
    static std::string Value(int member, int n) {
        SelectOccurrence(member, n);
        return test::Text(GetOccurrenceData());
    }
    std::string table_;
};

TEST_F(RowBuffers, ABoundTableIsShownAndRowsItDoesNotHoldAreAskedFor) {
    BindBlock b(1, 1, 0, 10);
    b.Address(0, table_.data());
    b.FirstVisible(2);
    b.Word(7, 1);  // the group's rows are the table's 20
    b.Word(8, 20);
    ASSERT_EQ(Bind(b), 0);
    EXPECT_EQ(Value(1, 1), "R02M1");
    EXPECT_EQ(Value(3, 4), "R05M3");
    // Page down to 6: rows 6-9 are held.
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    scripted::Reset();
    ScrollRepeatGroup(16, 0);
    EXPECT_EQ(GroupB(1).I16(rb::firstOccurrence), 6);
    EXPECT_EQ(FirstMemberTexts(test::ShownTexts()), (std::vector<std::string>{"R06M1", "R07M1", "R08M1", "R09M1"}));
    EXPECT_EQ(CurrentPointers().PendingEvent, 0);
    // One further row is not held: nothing is drawn, the rows are asked for.
    scripted::Reset();
    ScrollRepeatGroup(4, 0);
    EXPECT_TRUE(test::ShownTexts().empty());
    EXPECT_EQ(CurrentPointers().PendingEvent, kRowRequestEvent);
    EXPECT_EQ(GetRepeatGroupRowLimit(), -1);
    EXPECT_EQ(Value(1, 4), "");  // past the held rows: no data, never past the table
    // Bound again from row 7, the rows are there.
    BindBlock again(1, 1, 7, 13);
    again.Address(0, table_.data() + 7 * 15);
    ASSERT_EQ(Bind(again), 0);
    EXPECT_EQ(Value(1, 4), "R10M1");
}

// A row scrolled away while its field is being edited keeps what was typed:
// the edit buffer or the control's changed text goes into the row it was
// typed for before the rows move; what was not changed is left alone.
TEST_F(RowBuffers, TextBeingEditedGoesIntoItsRowBeforeTheRowsMove) {
    struct Case {
        const char* what;
        bool control, modified;
        int controlAnswer;  // ReadControlText: 1 the control's text changed
        const char* row2;   // member 1 of table row 2 afterwards
        bool modifiedAfter;
    } cases[] = {
        {"a typed buffer", false, true, 0, "TYPED", true},
        {"a buffer nothing was typed into", false, false, 0, "R02M1", false},
        {"a control whose text changed", true, false, 1, "CTRL1", true},
        {"a control left as it was", true, false, 0, "R02M1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string table = table_;
        BindBlock b(1, 1, 0, 20);
        b.Address(0, table.data());
        b.FirstVisible(2);
        ASSERT_EQ(Bind(b), 0);
        scripted::Reset();
        scripted::SetAnswer("ReadControlText", c.controlAnswer);
        scripted::SetControlText("CTRL1");
        uint8_t typed[5] = {'T', 'Y', 'P', 'E', 'D'};
        uint8_t controlText[5] = {};
        bool modified = c.modified;
        // The first visible row of member 1 is being edited.
        if (c.control) PublishActiveEdit({nullptr, 5, 0, 1, &modified, controlText});
        else PublishActiveEdit({typed, 5, 0, 1, &modified});
        ASSERT_EQ(SelectFieldById(1), 0);
        ASSERT_EQ(SelectRepeatGroup(1), 0);
        ScrollRepeatGroup(4, 0);
        PublishActiveEdit({});
        EXPECT_EQ(table.substr(2 * 15, 5), c.row2);
        EXPECT_EQ(table.substr(3 * 15, 5), "R03M1") << "the row that moved under the field";
        EXPECT_EQ(modified, c.modifiedAfter);
        EXPECT_EQ(GroupB(1).I16(rb::firstOccurrence), 3);
        EXPECT_EQ(FirstMemberTexts(test::ShownTexts()).front(), "R03M1");
    }
}

TEST_F(RowBuffers, BindingAnswersByGroupSlotAndReferences) {
    for (int id : {2, 3}) {
        RepeatGroupBlock g(id, 20 + id, 0, {});
        ASSERT_EQ(Set(g), 0);
    }
    struct Case {
        const char* what;
        int group, part3;
        uint32_t small;  // a 32-bit reference in a 12-byte part 3
        int16_t result;
    } cases[] = {
        {"no such group", 9, 24, 0, 1},
        {"an address in 32 bits", 1, 12, 0x12345678, 1},
        {"the panel's areas in 32 bits", 1, 12, 1, 0},
        {"the second slot", 2, 24, 0, 0},
        {"a third group", 3, 24, 0, 1},
        {"group 1 keeps its slot", 1, 24, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BindBlock b(c.group, 1, 0, 10, c.part3);
        if (c.part3 == 12) b.Small(0, c.small);
        else b.Address(0, table_.data());
        EXPECT_EQ(Bind(b), c.result);
    }
    EXPECT_EQ(GroupB(1).I16(rb::bufferSlot), 1);
    EXPECT_EQ(GroupB(2).I16(rb::bufferSlot), 2);
    EXPECT_EQ(GroupB(3).I16(rb::bufferSlot), 0);
}

TEST_F(RowBuffers, RowsInTheBlockAreHeldOnlyAsFarAsItsPartsReach) {
    // Rows held says 10, the block carries 2 rows of data.
    BindBlock b(1, 2, 0, 10, 0, {table_.substr(0, 30)});
    ASSERT_EQ(Bind(b), 0);
    EXPECT_EQ(Value(2, 2), "R01M2");
    EXPECT_EQ(Value(1, 3), "");
}

TEST_F(RowBuffers, ColourAndStateBytesComeFromTheHeldRows) {
    // One byte per member of each held row, from row 5 on.
    std::vector<uint8_t> colours(3 * 10), states(3 * 10);
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<uint8_t>(100 + i);
        states[i] = static_cast<uint8_t>('a' + i % 26);
    }
    BindBlock b(1, 1, 5, 10);
    b.Address(1, colours.data());
    b.Address(2, states.data());
    b.FirstVisible(6);
    ASSERT_EQ(Bind(b), 0);
    struct Case {
        int member, n;
        uint8_t kind;
        int want;
    } cases[] = {
        {1, 1, 'a', 103},        // row 6 is the second held row
        {2, 1, 'a', 104},
        {3, 4, 'a', 100 + 4 * 3 + 2},
        {2, 2, 't', 'a' + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        SelectOccurrence(c.member, c.n);
        EXPECT_EQ(GetOccurrenceByte(nullptr, c.kind, -1), c.want);
    }
    SelectOccurrence(1, 1);
    EXPECT_EQ(GetOccurrenceByte(nullptr, 'a', 3), 0);   // row 2: before the held rows
    EXPECT_EQ(GetOccurrenceByte(nullptr, 't', 11), 'o');  // past every row: display only
}

// A panel the screen-command interpreter shows (properties part C byte 66,
// bit 0x20) has its cell states mapped by it; KIV leaves them as stored.
TEST_F(RowBuffers, StateBytesOfAHostScreenPanelGoThroughTheCellAttributeHook) {
    std::vector<uint8_t> states(3 * 10, '1');
    states[0] = 0x33;  // both halves equal
    BindBlock b(1, 1, 0, 10);
    b.Address(2, states.data());
    ASSERT_EQ(Bind(b), 0);
    const ByteView c = CurrentPointers().properties.c;
    ASSERT_GT(c.size(), 66u);
    struct Case {
        int member;
        bool host;
        int want;
    } cases[] = {
        {1, false, 0x33},
        {1, true, kLocalBuild ? 104 : 0x33},
        {2, true, '1'},  // nothing to map
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.member * 10 + k.host);
        c.SetByte(66, static_cast<uint8_t>(k.host ? c.Byte(66) | 0x20 : c.Byte(66) & ~0x20));
        SelectOccurrence(k.member, 1);
        EXPECT_EQ(GetOccurrenceByte(nullptr, 't', -1), k.want);
    }
}

TEST_F(RowBuffers, ASlotWordThatOutlivedItsBindingReadsAsNone) {
    ASSERT_EQ(CreateLib("rows.pan"), 0);
    BindBlock b(1, 1, 0, 20);
    b.Address(0, table_.data());
    ASSERT_EQ(Bind(b), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    ASSERT_EQ(Call(END_SESSION), 0);
    ASSERT_EQ(OpenLib("rows.pan", "r "), 0);
    auto load = test::NameBlock("ROWS");
    ASSERT_EQ(Call(LOAD_PANEL, load), 0);
    CurrentPointers().RuntimeMode = 0;
    EXPECT_EQ(GroupB(1).I16(rb::bufferSlot), 1);  // as written
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    EXPECT_EQ(RepeatGroupSlot(), 0);
    // Without a slot the rows come from the panel's own data record.
    FillDataRecord(10);
    EXPECT_EQ(Value(1, 2), "R01M1");
    // A second group takes the free slot; group 1 still has none.
    RepeatGroupBlock two(2, 20, 0, {});
    ASSERT_EQ(Set(two), 0);
    const std::string other(15 * 4, 'x');
    BindBlock b2(2, 1, 0, 4);
    b2.Address(0, other.data());
    ASSERT_EQ(Bind(b2), 0);
    EXPECT_EQ(GroupB(2).I16(rb::bufferSlot), 1);
    EXPECT_EQ(Value(1, 2), "R01M1");
}

// ---- file rows -------------------------------------------------------------

class FileRows : public test::RepeatGroupTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Block panel = test::PanelBlock("FILE", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        FieldBytes f;
        f.Id(1).At(3, 1).Name("LINE").Number(fb::widthChars, 8).Number(fb::widthTenths, 80)
            .Number(fb::heightTenths, 10).Number(fb::dataLength, 8);
        test::Bytes block = f.Block();
        ASSERT_EQ(Call(SET_FIELD, block), 0);
        CurrentPointers().RuntimeMode = 0;
    }
    void Write(const std::string& name, const std::string& text) {
        FILE* out = std::fopen(name.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    // A group of 4 visible rows over the file.
    void Show(const std::string& name) {
        RepeatGroupBlock g(1, 2, 0, {1});
        g.SetB(rb::width / 2, 100);
        g.SetB(rb::height / 2, 50);
        g.SetB(rb::rowCount / 2, 4);
        g.FileRows(name);
        ASSERT_EQ(Set(g), 0);
        ASSERT_EQ(SelectRepeatGroup(1), 0);
        RefreshRepeatGroup(2);
    }
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int n = 1; n <= 4; ++n) {
            SelectOccurrence(1, n);
            rows.push_back(test::Text(GetOccurrenceData()));
        }
        EXPECT_EQ(SelectRepeatGroup(1), 0);
        return rows;
    }
    static int First() { return GroupB(1).I16(rb::firstOccurrence); }
    static int RowCount() { return GroupB(1).I16(rb::rowCount); }
};

TEST_F(FileRows, LineEndsLongLinesAndControlBytesGiveDefinedRows) {
    Write("mixed.txt", "one\r\ntwo\nthree is a long line\fform\n\x01" "b\x7" "n\n\nlast");
    Show("mixed.txt");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"one     ", "two     ", "three is", "form    "}));
    ScrollRepeatGroup(16, 0);
    // Seven lines: the last page is lines 4 to 7, the group knows its end.
    EXPECT_EQ(First(), 3);
    EXPECT_EQ(RowCount(), 7);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"form    ", " b n    ", "        ", "last    "}));
    ScrollRepeatGroup(4, 0);
    EXPECT_EQ(First(), 3);  // the end: nothing changes
    ScrollRepeatGroup(3, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"three is", "form    ", " b n    ", "        "}));
}

TEST_F(FileRows, TenLinesInFourRowsEndAtLinesSevenToTen) {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += "line " + std::to_string(i) + "\n";
    Write("ten.txt", text);
    Show("ten.txt");
    EXPECT_EQ(Rows()[0], "line 1  ");
    for (int i = 0; i < 5; ++i) ScrollRepeatGroup(16, 0);
    EXPECT_EQ(RowCount(), 10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"line 7  ", "line 8  ", "line 9  ", "line 10 "}));
    ScrollRepeatGroup(15, 0);
    EXPECT_EQ(Rows()[0], "line 3  ");
}

TEST_F(FileRows, AMissingFileShowsNothingAndAShrunkFileIsReadAgainOnRefresh) {
    Show("absent.txt");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"", "", "", ""}));

    std::string text;
    for (int i = 1; i <= 30; ++i) text += "row " + std::to_string(i) + "\n";
    Write("shrinks.txt", text);
    RepeatGroupBlock del(1, 0, 0, {});
    ASSERT_EQ(Call(DELETE_REPEAT_GROUP, del), 0);
    Show("shrinks.txt");
    for (int i = 0; i < 5; ++i) ScrollRepeatGroup(16, 0);
    EXPECT_EQ(Rows()[0], "row 21  ");
    ASSERT_EQ(truncate("shrinks.txt", 36), 0);  // "row 1" to "row 6"
    RefreshRepeatGroup(2);  // a refresh reads the file again
    EXPECT_EQ(Rows(), (std::vector<std::string>{"row 3   ", "row 4   ", "row 5   ", "row 6   "}));
    EXPECT_EQ(RowCount(), 6);
}

// The rows the group must show, read from the file in the plainest way: a
// line ends at '\n' or '\f', '\r' is dropped, other control bytes show as
// blanks, a last line without its end counts when it holds something.
std::vector<std::string> PlainRows(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (unsigned char c : text) {
        if (c == '\n' || c == '\f') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else if (c != '\r') {
            line += c < ' ' ? ' ' : static_cast<char>(c);
            open = true;
        }
    }
    if (open) lines.push_back(line);
    for (std::string& l : lines) l = (l + std::string(width, ' ')).substr(0, width);
    return lines;
}

TEST_F(FileRows, JumpsAndScrollsOverOddLinesShowThePlainReadingsRows) {
    // Lines of every length up to past the row, past the read block, bytes
    // above 0x7F, lone '\r', '\f', other control bytes, no line end at the end.
    std::mt19937 random(7);
    std::string text;
    const std::string odd = "\r\f\x01\x1f\x7f\x80\xff\t";
    for (int i = 0; i < 30000; ++i) {
        const int length = i == 12345 ? 70000 : static_cast<int>(random() % 23);
        for (int k = 0; k < length; ++k)
            text += random() % 9 == 0 ? odd[random() % odd.size()] : static_cast<char>('a' + random() % 26);
        text += random() % 50 == 0 ? "\r\n" : "\n";
    }
    text += "tail";
    Write("odd.txt", text);
    const std::vector<std::string> lines = PlainRows(text, 8);
    const long total = static_cast<long>(lines.size());
    Show("odd.txt");
    auto start = [] { return First() + RepeatGroupLargePosition().base; };
    auto expectRowsFrom = [&](long from, const std::string& what) {
        std::vector<std::string> want;
        for (long k = from; k < from + 4; ++k) want.push_back(k < total ? lines[static_cast<size_t>(k)] : "        ");
        EXPECT_EQ(Rows(), want) << what << " at line " << from;
    };
    expectRowsFrom(0, "first page");
    for (int step = 0; step < 400 && !HasFailure(); ++step) {
        const long now = start(), base = RepeatGroupLargePosition().base;
        const int kind = static_cast<int>(random() % 4);
        if (kind == 0) {
            const long target = std::min<long>(base + 32767, base + static_cast<long>(random() % static_cast<unsigned>(total + 10 - base)));
            GroupB(1).SetI16(rb::firstOccurrence, static_cast<int16_t>(target - base));
            ASSERT_EQ(TransferRepeatGroupRows(), 0);
            EXPECT_EQ(start(), std::min(target, std::max(0L, total - 4))) << "jump to " << target;
            expectRowsFrom(start(), "jump");
        } else if (kind == 1) {
            const long target = std::max(base, now + static_cast<long>(random() % 11) - 5);
            GroupB(1).SetI16(rb::firstOccurrence, static_cast<int16_t>(target - base));
            ASSERT_EQ(TransferRepeatGroupRows(), 0);
            EXPECT_EQ(start(), std::min(target, std::max(0L, total - 4))) << "step to " << target;
            expectRowsFrom(start(), "step");
        } else {
            ScrollRepeatGroup(kind == 2 ? 16 : 15, 0);
            if (step % 50 == 0) scripted::Reset();
            EXPECT_LE(start(), std::max(0L, total - 4));
            expectRowsFrom(start(), kind == 2 ? "page down" : "page up");
        }
    }
    // Past the end: the last page, and the file's length is known.
    const long base = RepeatGroupLargePosition().base;
    ASSERT_LE(total + 5 - base, 32767);
    GroupB(1).SetI16(rb::firstOccurrence, static_cast<int16_t>(total + 5 - base));
    ASSERT_EQ(TransferRepeatGroupRows(), 0);
    EXPECT_EQ(start(), total - 4);
    EXPECT_EQ(RepeatGroupLargePosition().totalRows, total);
}

TEST_F(FileRows, AMillionLinesPageToTheEndAndBack) {
    {
        FILE* out = std::fopen("million.txt", "wb");
        ASSERT_NE(out, nullptr);
        for (int i = 1; i <= 1000000; ++i) std::fprintf(out, "%d\n", i);
        std::fclose(out);
    }
    Show("million.txt");
    int pages = 0, last = -1;
    while (pages < 300000) {
        ScrollRepeatGroup(16, 0);
        if (++pages % 1000 == 0) scripted::Reset();  // the recorded calls would fill memory
        const LargePosition p = RepeatGroupLargePosition();
        const int now = First() + p.base;
        if (now == last) break;
        last = now;
    }
    EXPECT_EQ(last, 1000000 - 4);
    EXPECT_EQ(RepeatGroupLargePosition().totalRows, 1000000);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"999997  ", "999998  ", "999999  ", "1000000 "}));
    EXPECT_EQ(GetVerticalScrollPercent(), 100);
    for (int i = 0; i < pages; ++i) {
        ScrollRepeatGroup(15, 0);
        if (i % 1000 == 0) scripted::Reset();
    }
    EXPECT_EQ(First() + RepeatGroupLargePosition().base, 0);
    EXPECT_EQ(Rows()[0], "1       ");
}

}  // namespace
}  // namespace kiv
