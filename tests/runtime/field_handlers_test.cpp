// The field codes through the dispatcher, as a COBOL program reaches them:
// a panel's fields set, read back by name, enumerated, written to a library
// and loaded in a new session, deleted; the highlight and control values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Call;
using test::FieldBytes;
using test::PanelBlock;
using Bytes = std::vector<uint8_t>;

// Sends field function codes through Call against a panel named ORDER, which SetUp puts in place
// before each test. SetF turns a FieldBytes into a caller's block, sends SET_FIELD and looks for
// panel faults, whether or not the block was accepted. Reader builds the blocks for reading: the
// id or name says which field is meant, and the piece lengths say how much room the answer has.
// The answer comes back in the same bytes and is read through FieldView.
class FieldHandlers : public test::RuntimeTest {
protected:
    // The base SetUp has to run first. If the panel cannot be set, the fatal assertion keeps the
    // test body from running against no panel.
    void SetUp() override {
        RuntimeTest::SetUp();
        test::Block panel = PanelBlock("ORDER", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    int16_t SetF(const FieldBytes& f) {
        Bytes b = f.Block();
        const int16_t r = Call(SET_FIELD, b);
        EXPECT_EQ(test::PanelFaults(), "");
        return r;
    }
    // A block that reads a field: full parts, pieces 1 and 3 of the given lengths.
    Bytes Reader(int id, const std::string& name = "", int piece1 = 0, int piece3 = 0) {
        FieldBytes f;
        f.Id(id).Name(name).Piece(1, std::string(static_cast<size_t>(piece1), ' '))
            .Piece(3, std::string(static_cast<size_t>(piece3), ' '));
        return f.Block();
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> t;
        for (const auto& b : scripted::MessageBoxes()) t.push_back(b.text);
        return t;
    }
};

// The width is the length of the picture text, not what the picture describes: X(20) gives 5. No
// id is given, so fields are numbered in the order they are set.
FieldBytes Field(int row, const std::string& name, const std::string& picture) {
    return FieldBytes().At(row, 2).Name(name).Number(fb::widthChars, static_cast<int>(picture.size())).Piece(1, picture);
}

TEST_F(FieldHandlers, SetGetAndEnumerate) {
    // The rows come in as 3, 1, 2 and get the ids 1, 2, 3, so the enumeration below shows that it
    // follows the rows and not the ids.
    ASSERT_EQ(SetF(Field(3, "AMOUNT", "ZZZ9.99").Letter(fc::dataClass, 'n')), 0);
    ASSERT_EQ(SetF(Field(1, "CUSTOMER", "X(20)").Piece(3, "new customer")), 0);
    ASSERT_EQ(SetF(Field(2, "DATE", "MM/DD/YYYY").Letter(fc::dataClass, 'd')), 0);

    Bytes byName = Reader(0, "CUSTOMER", 5, 20);
    EXPECT_EQ(Call(GET_FIELD, byName), 0);
    const FieldView got(FieldBlockView(byName.data()).Parts());
    EXPECT_EQ(got.Id(), 2);
    EXPECT_EQ(test::Text(got.Piece(1)), "X(20)");
    EXPECT_EQ(test::Text(got.Piece(3)), "new customer        ");  // the caller's room, the rest untouched
    Bytes absent = Reader(0, "NOBODY");
    EXPECT_EQ(Call(GET_FIELD, absent), 1);

    std::vector<std::string> names;
    Bytes next = Reader(0);
    // A first word of -1 starts the enumeration. It is stored once, before the loop; storing it
    // again after a call would start over at CUSTOMER.
    StoreI16(next.data(), -1);
    while (Call(NEXT_FIELD, next) == 0)
        names.push_back(test::Text(FieldView(FieldBlockView(next.data()).Parts()).Name()).substr(0, 8));
    EXPECT_EQ(names, (std::vector<std::string>{"CUSTOMER", "DATE    ", "AMOUNT  "}));
    EXPECT_TRUE(Boxes().empty());  // the end of an enumeration is no failure to ask about
}

TEST_F(FieldHandlers, FieldsSurviveALibraryRoundTrip) {
    ASSERT_EQ(CreateLib("fields.pan"), 0);
    ASSERT_EQ(SetF(Field(1, "NAME", "X(10)").Piece(3, "anonymous")), 0);
    ASSERT_EQ(SetF(Field(2, "QTY", "ZZ9").Letter(fc::dataClass, 'n').Number(fb::tabPosition, 4)), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    auto report = test::ValidateLibraryFile("fields.pan");
    ASSERT_TRUE(report.Ok()) << report.Text();
    // The session ends after the write, so that the fields read below come from the library and
    // not from the panel set above.
    ASSERT_EQ(Call(END_SESSION), 0);

    ASSERT_EQ(OpenLib("fields.pan", "r "), 0);
    auto load = test::NameBlock("ORDER");
    ASSERT_EQ(Call(LOAD_PANEL, load), 0);
    EXPECT_EQ(test::PanelFaults(), "");
    Bytes qty = Reader(0, "QTY", 3);
    ASSERT_EQ(Call(GET_FIELD, qty), 0);
    const FieldView f(FieldBlockView(qty.data()).Parts());
    EXPECT_EQ(f.Id(), 2);
    EXPECT_EQ(f.Number(fb::tabPosition), 4);
    EXPECT_EQ(test::Text(f.Piece(1)), "ZZ9");
    // QTY asked for tab position 4 with one other field present, so positions 2 and 3 stay as
    // zeros, and the library keeps these gaps.
    EXPECT_EQ(test::Ids(CurrentPointers().tabOrder), (std::vector<int>{1, 0, 0, 2}));
}

TEST_F(FieldHandlers, DeleteAnswersZeroEvenForAnUnknownId) {
    ASSERT_EQ(SetF(Field(1, "A", "X")), 0);
    // DeleteField itself answers RC_NOT_DONE for an id that is not there. The program gets 0 all
    // the same, so the section ids have to show that nothing was removed.
    Bytes unknown = Reader(7);
    EXPECT_EQ(Call(DELETE_FIELD, unknown), 0);
    EXPECT_EQ(test::SectionIds(), std::vector<int>{1});
    Bytes known = Reader(1);
    EXPECT_EQ(Call(DELETE_FIELD, known), 0);
    EXPECT_TRUE(test::SectionIds().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FieldHandlers, RefusedFieldBlocksAnswerAndLeaveThePanel) {
    ASSERT_EQ(SetF(Field(1, "A", "X")), 0);
    EXPECT_EQ(SetF(Field(2, "B", "X").Id(-4)), 1);
    EXPECT_EQ(SetF(Field(2, "B", "X").Number(fb::tabPosition, 32000)), 1);
    EXPECT_EQ(test::SectionIds(), std::vector<int>{1});
}

TEST_F(FieldHandlers, ControlValueOfACheckBox) {
    ASSERT_EQ(SetF(FieldBytes().At(1, 1).Name("OK").Letter(fc::controlKind, 'c').Number(fb::dataLength, 1)
                       .Piece(kValueListPiece, "YN")),
              0);
    Bytes read = Reader(0, "OK", 0, 4);
    ASSERT_EQ(Call(GET_CONTROL_VALUE, read), 0);
    FieldView v(FieldBlockView(read.data()).Parts());
    // Part A holds four two-byte lengths and then the piece lengths, so offset 12 is the length of
    // piece 3: 4 bytes were offered and 1 was used.
    EXPECT_EQ(v.Entries().a.I16(12), 1);
    EXPECT_EQ(read[read.size() - 4], 'N');
    ASSERT_EQ(SelectFieldById(1), 0);
    // State 3 selects without writing the caller's areas, so the Y below comes from the remembered
    // state. SetSelectionState works on the current field, hence the select before it.
    SetSelectionState(2 + 1, 1);
    // The block is built anew because the last call left 1 as the length of piece 3; used again,
    // it would offer 1 byte instead of 4.
    read = Reader(0, "OK", 0, 4);
    ASSERT_EQ(Call(GET_CONTROL_VALUE, read), 0);
    EXPECT_EQ(read[read.size() - 4], 'Y');
    EXPECT_EQ(test::Text(FieldView(FieldBlockView(read.data()).Parts()).Piece(3)), "Y");
    Bytes absent = Reader(9, "", 0, 4);
    EXPECT_EQ(Call(GET_CONTROL_VALUE, absent), 1);
}

TEST_F(FieldHandlers, ListPositionOfAField) {
    ASSERT_EQ(SetF(Field(1, "A", "X(10)")), 0);
    Bytes b = FieldBytes().Name("A").Number(fb::dataOffset, 2).Number(fb::dataLength, 3).Letter(fc::colourId, 6).Block();
    EXPECT_EQ(Call(SET_LIST_POSITION, b), 0);
    // Bit 0 is on while a highlight stands; SetListPosition(0, 0, 0) takes it off again.
    EXPECT_EQ(CurrentPointers().runtimeArea.Byte(kRuntimeListFlags) & 1, 1);
    Bytes absent = FieldBytes().Name("ZZ").Letter(fc::colourId, 6).Block();
    EXPECT_EQ(Call(SET_LIST_POSITION, absent), 1);
}

}  // namespace
}  // namespace kiv
