// SET-FIELD and the field lists: ids, row and column order, part sizes, the
// TabOrder and FieldSequence places, the TabOrder walks, refused changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/field_define.h"
#include "runtime/field_ops.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/results.h"
#include "tests/runtime/field_test_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using test::Bytes;
using test::FieldBytes;
using test::Ids;
using test::PanelBytes;
using test::PanelFaults;
using test::SectionIds;
using Vec = std::vector<int>;

class FieldDefine : public test::StorePanelTest {
protected:
    Vec Tab() { return Ids(CurrentPointers().tabOrder); }
    Vec Sequence() { return Ids(CurrentPointers().fieldSequence); }
};

FieldBytes At(int row, int column) { return FieldBytes().At(row, column).Number(fb::widthChars, 3).Piece(1, "XXX"); }

TEST_F(FieldDefine, AutomaticIdsFillTheFirstFreeEntry) {
    EXPECT_EQ(Set(At(0, 0)), 1);
    EXPECT_EQ(Set(At(1, 0)), 2);
    EXPECT_EQ(Set(At(2, 0).Id(4)), 4);
    EXPECT_EQ(FieldIndexCount(), 4);
    EXPECT_EQ(Set(At(3, 0)), 3);  // the hole first
    EXPECT_EQ(Set(At(4, 0)), 5);  // then one beyond the index, which grows by one
    EXPECT_EQ(FieldIndexCount(), 5);
    EXPECT_EQ(PanelWord(4), 5);
    EXPECT_EQ(PanelWord(5), 5);
    EXPECT_EQ(SectionIds(), (Vec{1, 2, 4, 3, 5}));
    EXPECT_EQ(Sequence(), (Vec{1, 2, 4, 3, 5}));
}

TEST_F(FieldDefine, AnUnusedIdGrowsTheIndexAndLeavesHoles) {
    for (int i = 0; i < 3; ++i) Set(At(i, 0));
    EXPECT_EQ(Set(At(5, 0).Id(10)), 10);
    EXPECT_EQ(FieldIndexCount(), 10);
    for (int id = 4; id <= 9; ++id) EXPECT_EQ(CurrentPointers().fieldIndex.U16(2 * static_cast<size_t>(id - 1)), 0) << id;
    EXPECT_GE(RuntimeFieldCount(), 10);
    EXPECT_EQ(Set(At(6, 0)), 4);
}

TEST_F(FieldDefine, RecordsStayInRowAndColumnOrder) {
    Set(At(5, 10).Name("A"));
    Set(At(2, 0).Name("B"));
    Set(At(5, 2).Name("C"));
    Set(At(5, 10).Name("D"));  // same place: behind the earlier one
    Set(At(9, 0).Name("E"));
    EXPECT_EQ(SectionIds(), (Vec{2, 3, 1, 4, 5}));
    // FieldSequence follows the same order; every new field is also in TabOrder.
    EXPECT_EQ(Sequence(), (Vec{2, 3, 1, 4, 5}));
    EXPECT_EQ(Tab(), (Vec{2, 3, 1, 4, 5}));
    for (int id = 1; id <= 5; ++id) {
        ASSERT_EQ(SelectFieldById(id), 0);
        FindFieldSequencePosition();
        EXPECT_EQ(CurrentField().Number(fb::sequencePosition), FindInFieldSequence(id) + 1);
    }
}

TEST_F(FieldDefine, PartSizesOfNewAndChangedRecords) {
    // Part C longer than 74 is cut; part D of 15 is stored as 16.
    FieldBytes wide = At(0, 0).Piece(1, std::string(15, '9'));
    Bytes block = wide.Block();
    block.insert(block.begin() + 2 + 26 + 44 + 74, 6, 'c');  // six more letters
    StoreI16(&block[2 + 4], 80);
    ASSERT_EQ(SetField(block.data()), RC_OK);
    EXPECT_EQ(PanelFaults(), "");
    ElementRecord r = FieldRecordAt(0);
    EXPECT_EQ(r.PartC().size(), 74u);
    EXPECT_EQ(r.Table().I16(6), 16);
    EXPECT_EQ(r.TotalLength(), 146 + 16);
    EXPECT_EQ(test::Text(FieldView(r.Parts()).Piece(1)), std::string(15, '9'));

    // A larger part D grows only part D; smaller parts keep the stored sizes.
    Set(At(0, 0).Id(1).Piece(1, std::string(40, '9')).Piece(2, "caption"));
    r = FieldRecordAt(0);
    EXPECT_EQ(r.Table().I16(0), 26);
    EXPECT_EQ(r.Table().I16(6), 48);
    EXPECT_EQ(test::Text(FieldView(r.Parts()).Piece(2)), "caption");
    Set(At(0, 0).Id(1).Piece(1, "99").Header(20));
    r = FieldRecordAt(0);
    EXPECT_EQ(r.Table().I16(0), 26);
    EXPECT_EQ(r.Table().I16(6), 48);
    EXPECT_EQ(r.PartB().size(), 44u);
    EXPECT_EQ(test::Text(FieldView(r.Parts()).Piece(1)), "99");
}

// A caller whose header ends after piece 6 knows nothing of pieces 7 to 9:
// the stored field no longer has them.
TEST_F(FieldDefine, AnOlderHeaderEmptiesThePiecesItLacks) {
    Set(At(0, 0).Piece(7, "hint").Piece(9, "help"));
    ASSERT_EQ(test::Text(CurrentField().Piece(kHintPiece)), "hint");
    Set(At(0, 0).Id(1).Header(20).Piece(1, "XX"));
    EXPECT_TRUE(CurrentField().Piece(kHintPiece).empty());
    EXPECT_TRUE(CurrentField().Piece(kHelpKeyPiece).empty());
    EXPECT_EQ(test::Text(CurrentField().Piece(kFormatPiece)), "XX");
}

TEST_F(FieldDefine, InputStatesDecideTheTabOrder) {
    Set(At(0, 0));
    Set(At(1, 0).Letter(fc::inputState, 'y'));
    Set(At(2, 0).Letter(fc::inputState, 'g'));
    Set(At(3, 0));
    EXPECT_EQ(Sequence(), (Vec{1, 2, 3, 4}));
    EXPECT_EQ(Tab(), (Vec{1, 3, 4}));
    EXPECT_EQ(NextFieldInTabOrder(1), 4);  // 'g' is skipped
    EXPECT_EQ(PreviousFieldInTabOrder(4), 1);
    // Opening the display-only field enters it in TabOrder, closing it takes it out.
    Set(At(1, 0).Id(2));
    EXPECT_EQ(Tab(), (Vec{1, 2, 3, 4}));
    Set(At(1, 0).Id(2).Letter(fc::inputState, 'y'));
    EXPECT_EQ(Tab(), (Vec{1, 3, 4}));
}

TEST_F(FieldDefine, AnExplicitTabPositionLeavesHolesThatWalksSkip) {
    for (int i = 0; i < 3; ++i) Set(At(i, 0));
    EXPECT_EQ(Set(At(5, 0).Number(fb::tabPosition, 8)), 4);
    EXPECT_EQ(Tab(), (Vec{1, 2, 3, 0, 0, 0, 0, 4}));
    EXPECT_EQ(NextFieldInTabOrder(3), 4);
    EXPECT_EQ(NextFieldInTabOrder(4), 1);
    EXPECT_EQ(PreviousFieldInTabOrder(4), 3);
    EXPECT_EQ(Set(At(6, 0).Number(fb::tabPosition, 5)), 5);  // the hole is reused
    EXPECT_EQ(Tab(), (Vec{1, 2, 3, 0, 5, 0, 0, 4}));
    // Moving a field to another tab position.
    Set(At(0, 0).Id(1).Number(fb::tabPosition, 6));
    EXPECT_EQ(Tab(), (Vec{2, 3, 0, 5, 0, 1, 4}));
}

TEST_F(FieldDefine, WalksWrapUnlessThePanelForbidsIt) {
    EXPECT_EQ(NextFieldInTabOrder(1), 0);  // empty TabOrder
    for (int i = 0; i < 3; ++i) Set(At(i, 0));
    ASSERT_EQ(SelectFieldById(2), 0);
    EXPECT_EQ(NextFieldInTabOrder(3), 1);
    EXPECT_EQ(PreviousFieldInTabOrder(1), 3);
    EXPECT_EQ(CurrentField().Id(), 2);  // the selection is kept
    CurrentPointers().properties.c.SetByte(25, 'n');
    EXPECT_EQ(NextFieldInTabOrder(3), 3);
    EXPECT_EQ(PreviousFieldInTabOrder(1), 1);
    // Nothing enterable: the walk ends where it began.
    CurrentPointers().properties.c.SetByte(25, 0);
    for (int id = 1; id <= 3; ++id) FieldById(id).SetLetter(fc::inputState, 'g');
    EXPECT_EQ(NextFieldInTabOrder(2), 2);
}

TEST_F(FieldDefine, ListWidthsAndLoneScrollBars) {
    Set(At(0, 0).Letter(fc::controlKind, 'l'));
    EXPECT_EQ(CurrentField().Number(fb::itemWidth), kLocalBuild ? 0 : 1);
    Set(At(1, 0).Letter(fc::controlKind, 'v').Letter(fc::layoutFlags, kLayoutOnItsOwn));
    EXPECT_EQ(Sequence(), (Vec{1}));
    EXPECT_EQ(CurrentField().Number(fb::sequencePosition), 0);
    Set(At(2, 0).Letter(fc::controlKind, 'v'));
    EXPECT_EQ(Sequence(), (Vec{1, 3}));
}

TEST_F(FieldDefine, ABlockNeverBringsAControlHandle) {
    Set(At(0, 0).Number(fb::controlHandle, 0x1234));
    EXPECT_EQ(CurrentField().ControlHandle(), 0u);
    CurrentField().SetControlHandle(0x00050007);
    Set(At(0, 0).Id(1).Number(fb::controlHandle, 0x4321));
    EXPECT_EQ(CurrentField().ControlHandle(), 0x00050007u);
}

TEST_F(FieldDefine, TheDataRecordCoversEveryField) {
    Set(At(0, 0).Number(fb::dataOffset, 10).Number(fb::dataLength, 5));
    EXPECT_EQ(PanelWord(6), 15);
    Set(At(1, 0).Number(fb::dataOffset, 0).Number(fb::dataLength, 4));
    EXPECT_EQ(PanelWord(6), 15);
}

TEST_F(FieldDefine, RefusedBlocksChangeNothing) {
    Set(At(0, 0));
    const Bytes before = PanelBytes();
    struct Case {
        const char* what;
        FieldBytes field;
        int16_t result;
    } cases[] = {
        {"negative id", At(1, 0).Id(-5), RC_NOT_DONE},
        {"id beyond the limit", At(1, 0).Id(kMaxFieldId + 1), RC_NOT_DONE},
        {"huge id", At(1, 0).Id(30000), RC_NOT_DONE},
        {"negative tab position", At(1, 0).Number(fb::tabPosition, -3), RC_NOT_DONE},
        {"huge tab position", At(1, 0).Number(fb::tabPosition, 30000), RC_NOT_DONE},
        {"occurrence without a base", FieldBytes().At(1, 0).OccurrenceOf(7, 2), RC_NOT_DONE},
        {"occurrence of an occurrence's id", FieldBytes().Id(1).At(1, 0).OccurrenceOf(1, 2), RC_NOT_DONE},
        {"a part D the panel cannot hold", At(1, 0).Piece(1, std::string(30000, '9')).Piece(2, std::string(30000, 'c')),
         RC_NO_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes block = c.field.Block();
        EXPECT_EQ(SetField(block.data()), c.result);
        EXPECT_EQ(PanelBytes(), before);
        EXPECT_EQ(PanelFaults(), "");
    }
}

// A growth refused half-way (the record goes in, its FieldSequence entry no
// longer fits) puts the panel back as it was.
TEST_F(FieldDefine, ARefusalHalfWayPutsThePanelBack) {
    Set(At(0, 0).Piece(1, std::string(30000, '9')));
    Set(At(0, 1).Piece(1, std::string(30000, '9')));
    const size_t room = kMaxObjectLength - StoreObjectView(CurrentPanelObject()).size();
    // FieldIndex takes 2 bytes, then the record: 1 byte short for the list entry.
    const size_t d = (room - 2 - 146 - 1) & ~size_t{1};
    ASSERT_LT(d, 32768u);
    const Bytes before = PanelBytes();
    Bytes block = At(1, 0).Piece(1, std::string(d, '9')).Block();
    EXPECT_EQ(SetField(block.data()), RC_NO_MEMORY);
    EXPECT_EQ(PanelBytes(), before);
    EXPECT_EQ(PanelFaults(), "");
    // With room to spare the same field goes in.
    Bytes smaller = At(1, 0).Piece(1, std::string(d - 100, '9')).Block();
    EXPECT_EQ(SetField(smaller.data()), RC_OK);
    EXPECT_EQ(PanelFaults(), "");
}

TEST_F(FieldDefine, OccurrencesFollowTheirRepeatGroup) {
    // Members 1 and 2 of group 1 in row 0, a field after them, then the
    // occurrences of the members in row 1.
    Set(At(0, 0).Number(fb::repeatGroupId, 1));
    Set(At(0, 5).Number(fb::repeatGroupId, 1));
    Set(At(0, 9));
    EXPECT_EQ(Set(FieldBytes().At(1, 0).OccurrenceOf(1, 2)), 4);
    EXPECT_EQ(CurrentField().Number(fb::repeatGroupId), 1);  // from the base
    EXPECT_EQ(Set(FieldBytes().At(1, 5).OccurrenceOf(2, 2)), 5);
    if constexpr (kLocalBuild) {
        EXPECT_EQ(Sequence(), (Vec{1, 4, 2, 5, 3}));
    } else {
        EXPECT_EQ(Sequence(), (Vec{1, 2, 4, 5, 3}));
    }
    EXPECT_EQ(SectionIds(), (Vec{1, 2, 3, 4, 5}));
    // Setting an occurrence again changes only its own numbers.
    Set(FieldBytes().Id(4).At(1, 0).Number(fb::dataOffset, 33).OccurrenceOf(1, 2));
    EXPECT_EQ(FieldRecordAt(static_cast<size_t>(FieldRecordOffset(4))).TotalLength(), 26);
    EXPECT_EQ(CurrentField().Number(fb::dataOffset), 33);
    // A full block for an occurrence's id, or an occurrence block for a field, is refused.
    Set(At(1, 0).Id(4), RC_NOT_DONE);
    Set(FieldBytes().Id(3).At(0, 9).OccurrenceOf(1, 2), RC_NOT_DONE);
}

TEST_F(FieldDefine, TextPiecesAreConvertedButTheBytePiecesAreNot) {
    const std::string text = std::string(GetPrefix()) + "IBM=1";
    SetConfigText(text.c_str(), static_cast<int>(text.size()));
    LoadNationalOptions();
    Set(At(0, 0).Piece(2, "\x81").Piece(4, "\x81").Piece(8, "\x81").Piece(9, "\x81"));
    const bool converts = kLocalBuild;  // ?IBM converts field text only without a display
    EXPECT_EQ(test::Text(CurrentField().Piece(kCaptionPiece)), converts ? "\xFC" : "\x81");
    for (int p : {kRawPiece, kPiece8, kHelpKeyPiece}) EXPECT_EQ(test::Text(CurrentField().Piece(p)), "\x81") << p;
}

}  // namespace
}  // namespace kiv
