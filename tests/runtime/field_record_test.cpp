// Field records: the format and its pieces, selection by offset, record and
// id with the occurrence rule, finding by name, and the check of a loaded
// panel's field section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/field_record.h"
#include "tests/runtime/field_test_support.h"

namespace kiv {
namespace {

using test::Bytes;
using test::FieldBytes;
using test::ListPanel;
using test::Text;

class FieldRecords : public ::testing::Test {
protected:
    void SetUp() override { ResetCurrentPointerTable(); }
    void TearDown() override { ResetCurrentPointerTable(); }
};

TEST_F(FieldRecords, TheWorkedExampleDecodes) {
    Bytes r = FieldBytes().Id(1).At(2, 3).Name("A").Piece(kFormatPiece, "99").Record();
    ASSERT_EQ(r.size(), 148u);
    const uint8_t head[] = {0x94, 0x00, 0x1A, 0x00, 0x2C, 0x00, 0x4A, 0x00, 0x02, 0x00, 0x02, 0x00};
    EXPECT_EQ(std::memcmp(r.data(), head, sizeof head), 0);
    EXPECT_EQ(r[28], 0x01);           // fieldId
    EXPECT_EQ(r[72], 'A');            // part C starts at 72
    EXPECT_EQ(r[146], '9');           // part D at 146
    FieldView f(ElementRecord(ByteView(r.data(), r.size())).Parts());
    EXPECT_EQ(f.Id(), 1);
    EXPECT_EQ(f.Number(fb::row), 2);
    EXPECT_EQ(f.Number(fb::column), 3);
    EXPECT_EQ(Text(f.Piece(kFormatPiece)), "99");
    EXPECT_EQ(Text(f.Name()), "A" + std::string(29, ' '));
}

// Older headers end after piece 6, 7 or 8: the later pieces are absent even
// when the bytes behind them hold something.
TEST_F(FieldRecords, PiecesFollowTheHeaderLength) {
    struct Case {
        int lengthA;
        int pieces;
    } cases[] = {{20, 6}, {22, 7}, {24, 8}, {26, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthA);
        FieldBytes b;
        b.Id(1).Header(c.lengthA);
        for (int p = 1; p <= 9; ++p) b.Piece(p, std::string(1, static_cast<char>('0' + p)));
        Bytes r = b.Record();
        FieldView f(ElementRecord(ByteView(r.data(), r.size())).Parts());
        EXPECT_EQ(f.PieceCount(), c.pieces);
        for (int p = 1; p <= 9; ++p)
            EXPECT_EQ(Text(f.Piece(p)), p <= c.pieces ? std::string(1, static_cast<char>('0' + p)) : "") << p;
        EXPECT_EQ(f.Letter(fc::controlKind), 0);  // part C begins behind the short header
    }
}

// Piece lengths that pass part D are cut to it; negative lengths count as 0.
TEST_F(FieldRecords, PieceLengthsNeverReachPastPartD) {
    Bytes r = FieldBytes().Id(1).Piece(1, "abc").Piece(2, "de").Record();
    StoreI16(&r[2 + 8], 40);   // piece 1 claims 40 bytes of a 5-byte part D
    StoreI16(&r[2 + 10], -7);  // piece 2 is negative
    FieldView f(ElementRecord(ByteView(r.data(), r.size())).Parts());
    EXPECT_EQ(Text(f.Piece(1)), "abcde");
    EXPECT_TRUE(f.Piece(2).empty());
    EXPECT_TRUE(f.Piece(3).empty());
}

struct ThreeFields : FieldRecords {
    ListPanel panel;
    void SetUp() override {
        FieldRecords::SetUp();
        panel.Add(FieldBytes().Id(1).At(0, 0).Name("FIRST").Number(fb::widthChars, 5).Piece(1, "XXXXX").Record());
        panel.Add(FieldBytes().Id(2).At(1, 0).Name("SECOND").Number(fb::widthChars, 8).Number(fb::repeatGroupId, 1)
                      .Piece(1, "99999999").Piece(3, "init").Record());
        panel.Add(FieldBytes().Id(4).At(2, 0).Name("THIRD").Record());
        // An occurrence of field 2 with id 5, one row down.
        panel.Add(FieldBytes().Id(5).At(3, 7).Number(fb::dataOffset, 30).OccurrenceOf(2, 2).Record());
        panel.Point();
    }
};

// The place of an id in TabOrder and in the field sequence: the first one
// equal, wherever it lies against the blocks the lists are read in.
TEST_F(FieldRecords, AListGivesTheFirstPlaceOfTheId) {
    // Read in blocks of several words: a second block with a repeat inside it
    // and one in the words after the last block.
    const std::vector<int16_t> words = {5, 0, -3, 9, 12, 7, 9, 300, 1, 4464, 2, 41, 42, 42, 44, 45, 46, 41, 47, 48, 49, 50};
    struct Case {
        int id, place;
    } cases[] = {{5, 0},   {0, 1},   {-3, 2},  {9, 3},   {7, 5},   {300, 7},    {1, 8},       {4464, 9},
                 {2, 10},  {41, 11}, {42, 12}, {44, 14}, {45, 15}, {46, 16},    {50, 21},     {8, -1},
                 {70000, -1}, {-32768, -1}, {4464 - 65536, -1}};
    Bytes list(2 * words.size() + 1, 0x7F);  // an odd byte at the end is no word
    for (size_t i = 0; i < words.size(); ++i) StoreI16(&list[2 * i], words[i]);
    CurrentPointers().tabOrder = ByteView(list.data(), list.size());
    CurrentPointers().fieldSequence = ByteView(list.data(), 2 * 4);  // the first block only
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FindInTabOrder(c.id), c.place);
        EXPECT_EQ(FindInFieldSequence(c.id), c.place >= 0 && c.place < 4 ? c.place : -1);
    }
    // Bytes of two neighbouring words never make one.
    Bytes pair(8, 0);
    StoreI16(&pair[0], 0x0100);
    StoreI16(&pair[2], 0x0002);
    CurrentPointers().tabOrder = ByteView(pair.data(), pair.size());
    EXPECT_EQ(FindInTabOrder(0x0201), -1);
    EXPECT_EQ(FindInTabOrder(0), 2);
    CurrentPointers().tabOrder = ByteView();
    EXPECT_EQ(FindInTabOrder(0), -1);
}

TEST_F(ThreeFields, SelectionByIdKeepsThePreviousOneOnFailure) {
    ASSERT_EQ(SelectFieldById(1), 0);
    // Entry 3 is unused; entry 6 is beyond the index; an entry that leads into
    // the middle of a record or to another id is no field (rule 2).
    panel.index.resize(2 * 7, 0);
    StoreU16(&panel.index[2 * 5], 3);                    // id 6 -> inside record 1
    StoreU16(&panel.index[2 * 6], static_cast<uint16_t>(1));  // id 7 -> record of id 1
    panel.Point();
    ASSERT_EQ(SelectFieldById(1), 0);
    for (int id : {0, -1, -32768, 3, 6, 7, 8, 2001, 32767}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(SelectFieldById(id), -1);
        EXPECT_EQ(CurrentField().Id(), 1);
    }
    EXPECT_EQ(SelectFieldById(4), 0);
    EXPECT_EQ(CurrentField().Id(), 4);
}

TEST_F(ThreeFields, AnOccurrenceHasItsOwnPlaceAndTheBaseDefinition) {
    ASSERT_EQ(SelectFieldById(5), 0);
    FieldView f = CurrentField();
    EXPECT_EQ(f.Id(), 5);
    EXPECT_EQ(f.BaseId(), 2);
    EXPECT_TRUE(f.IsOccurrence());
    EXPECT_EQ(f.Number(fb::row), 3);
    EXPECT_EQ(f.Number(fb::column), 7);
    EXPECT_EQ(f.Number(fb::dataOffset), 30);
    EXPECT_EQ(f.Number(fb::widthChars), 8);       // from the base's part B
    EXPECT_EQ(f.Number(fb::repeatGroupId), 1);
    EXPECT_EQ(Text(f.Piece(kInitialValuePiece)), "init");
    EXPECT_EQ(Text(f.Name()).substr(0, 6), "SECOND");
}

TEST_F(ThreeFields, AnOccurrenceWithoutABaseCannotBeSelected) {
    for (int base : {0, 3, 5, 99}) {  // none, unused, itself, beyond the index
        SCOPED_TRACE(base);
        StoreI16(&panel.fields[panel.fields.size() - 26 + 6 + fb::baseFieldId], static_cast<int16_t>(base));
        panel.Point();
        ASSERT_EQ(SelectFieldById(1), 0);
        EXPECT_EQ(SelectFieldById(5), -1);
        EXPECT_EQ(CurrentField().Id(), 1);
        EXPECT_EQ(CheckPanelFields(), -1);
    }
}

TEST_F(ThreeFields, IterationStepsByRecordLength) {
    std::vector<int> ids;
    size_t offset = 0;
    while (size_t step = SelectFieldAtOffset(offset)) {
        ids.push_back(CurrentField().Id());
        offset += step;
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(offset, panel.fields.size());
    // A record whose length passes the section ends the walk there.
    StoreU16(&panel.fields[0], 60000);
    panel.Point();
    EXPECT_EQ(SelectFieldAtOffset(0), 0u);
}

TEST_F(ThreeFields, FindingByNameMatchesAllThirtyBytes) {
    auto name = [](const std::string& s) {
        std::string n = s;
        n.resize(kFieldNameSize, ' ');
        return n;
    };
    struct Case {
        std::string name;
        int id;
    } cases[] = {{name("SECOND"), 2}, {name("THIRD"), 4}, {name("SECON"), 0},
                 {name(" SECOND"), 0}, {name(""), 0}, {std::string("\0SECOND", 7) + std::string(23, ' '), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindFieldByName(reinterpret_cast<const uint8_t*>(c.name.data())), c.id);
    }
    // The occurrence record has no name of its own: its part C bytes are not read.
    EXPECT_EQ(FindFieldByName(nullptr), 0);
}

TEST_F(ThreeFields, TheCheckOfALoadedPanel) {
    EXPECT_EQ(CheckPanelFields(), 0);
    struct Case {
        const char* what;
        size_t offset;  // into the first record
        int value;
    } cases[] = {
        {"lengthA 18", 2, 18},
        {"lengthB 40", 4, 40},
        {"lengthC 70", 6, 70},
        {"pieces beyond part D", 10, 200},
        {"id 0", 2 + 26 + fb::fieldId, 0},
        {"id beyond the limit", 2 + 26 + fb::fieldId, kMaxFieldId + 1},
        {"total length short of the fixed part", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListPanel broken = panel;
        StoreI16(&broken.fields[c.offset], static_cast<int16_t>(c.value));
        broken.Point();
        EXPECT_EQ(CheckPanelFields(), -1);
    }
    // An index entry that does not lead to its record.
    ListPanel moved = panel;
    StoreU16(&moved.index[0], 3);
    moved.Point();
    EXPECT_EQ(CheckPanelFields(), -1);
}

}  // namespace
}  // namespace kiv
