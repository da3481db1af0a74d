// Field operations: GET-FIELD and NEXT-FIELD, DELETE-FIELD, value sources,
// OccurrenceRecords and selection states, control values, the highlight.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/field_define.h"
#include "runtime/field_ops.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/object_store.h"
#include "runtime/results.h"
#include "runtime/text_routines.h"
#include "tests/runtime/field_test_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using test::Bytes;
using test::FieldBytes;
using test::Ids;
using test::PanelFaults;
using test::SectionIds;
using test::Text;
using Vec = std::vector<int>;

// Calls the field operations directly, below the dispatcher, on a panel held in the store. Fields
// go in through Set with a FieldBytes; ReadBlock lays out the blocks for reading by hand, so that
// each part can be given just the room a test wants. Value, selection and highlight calls take no
// field id and work on the current field, so SelectFieldById comes before them. Several tests put
// marker bytes around a buffer to catch writes outside it, and many end with PanelFaults to show
// that the panel is still consistent.
class FieldOps : public test::StorePanelTest {
protected:
    void Bind(size_t slot, void* area) { BindPanelArea(slot, area); }
};

FieldBytes Text3(int row, const char* name) {
    // No id is given, so the first field set gets 1, the next 2, and so on. A later Number or
    // Piece call on the result replaces the value set here.
    return FieldBytes().At(row, 0).Name(name).Number(fb::widthChars, 3).Piece(1, "XXX");
}

// A block to read a field into: the given part sizes and piece lengths.
Bytes ReadBlock(int id, const std::string& name, int partB, int partC, int partD, std::vector<int> pieces) {
    // Part A is four lengths of two bytes each and one more for each piece: 26 bytes for nine
    // pieces.
    const int lengthA = 8 + 2 * static_cast<int>(pieces.size());
    // The two bytes in front of part A are the word that NextField looks at. With nine pieces,
    // parts of 44 and 74 bytes and no part D, the block is 2 + 26 + 44 + 74 = 146 bytes.
    Bytes b(2 + static_cast<size_t>(lengthA + partB + partC + partD), 0);
    StoreI16(&b[2], static_cast<int16_t>(lengthA));
    StoreI16(&b[4], static_cast<int16_t>(partB));
    StoreI16(&b[6], static_cast<int16_t>(partC));
    StoreI16(&b[8], static_cast<int16_t>(partD));
    for (size_t i = 0; i < pieces.size(); ++i) StoreI16(&b[10 + 2 * i], static_cast<int16_t>(pieces[i]));
    // The id is the first word of part B, so it is written only if that part has room for it.
    if (partB >= 2) StoreI16(&b[2 + static_cast<size_t>(lengthA)], static_cast<int16_t>(id));
    // The name is cut to the length of part C. If it is shorter, the rest stays zero bytes and is
    // not filled with blanks; tests that want blanks pass them in.
    for (size_t i = 0; i < name.size() && static_cast<int>(i) < partC; ++i)
        b[2 + static_cast<size_t>(lengthA + partB) + i] = static_cast<uint8_t>(name[i]);
    return b;
}

TEST_F(FieldOps, GetFieldByIdOrName) {
    Set(Text3(0, "FIRST"));
    Set(Text3(1, "SECOND").Piece(1, "ABCDEFGH").Piece(3, "init"));
    // Field 1 is made current so that the check further down can show that reading field 2 by name
    // does not move the selection.
    ASSERT_EQ(SelectFieldById(1), 0);

    // Id 0 asks for a search by name, and a name of blanks finds nothing.
    Bytes blank = ReadBlock(0, std::string(30, ' '), 44, 74, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(GetFieldDefinition(blank.data()), RC_NOT_DONE);

    Bytes byName = ReadBlock(0, "SECOND" + std::string(24, ' '), 44, 74, 0, {5, 0, 0, 0, 0, 0, 0, 0, 0});
    // The block was built without part D. Five bytes are added at the end and entered as the
    // length of part D, to hold the 5 bytes asked for from piece 1, which is 8 long.
    byName.resize(byName.size() + 5, 0);
    StoreI16(&byName[8], 5);
    EXPECT_EQ(GetFieldDefinition(byName.data()), RC_OK);
    const FieldView got(FieldBlockView(byName.data()).Parts());
    EXPECT_EQ(got.Id(), 2);
    EXPECT_EQ(got.Number(fb::row), 1);
    EXPECT_EQ(Text(got.Piece(1)), "ABCDE");
    EXPECT_EQ(CurrentField().Id(), 1);  // the selection is kept

    // No pieces asked: the whole part D and the piece lengths.
    Bytes whole = ReadBlock(2, "", 44, 74, 40, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(GetFieldDefinition(whole.data()), RC_OK);
    const FieldView all(FieldBlockView(whole.data()).Parts());
    // Offset 6 of part A is the length of part D. Of the 40 bytes offered 12 are used: 8 for piece
    // 1 and 4 for piece 3.
    EXPECT_EQ(all.Entries().a.I16(6), 12);
    EXPECT_EQ(all.PieceLength(1), 8);
    EXPECT_EQ(all.PieceLength(3), 4);
    EXPECT_EQ(Text(all.Piece(3)), "init");

    // A short caller layout gets only what it has room for.
    Bytes shortB = ReadBlock(2, "", 12, 10, 0, {0, 0, 0, 0, 0, 0});
    // These bytes lie behind the end that the block states. If the field were copied with its full
    // part lengths instead of the caller's 12 and 10, they would be overwritten.
    const Bytes tail(8, 0xEE);
    shortB.insert(shortB.end(), tail.begin(), tail.end());
    EXPECT_EQ(GetFieldDefinition(shortB.data()), RC_OK);
    EXPECT_EQ(Text(FieldView(FieldBlockView(shortB.data()).Parts()).Name()).substr(0, 10), "SECOND    ");
    EXPECT_EQ(Bytes(shortB.end() - 8, shortB.end()), tail);
}

TEST_F(FieldOps, GetFieldReportsPositionsAndTheOccurrencesOwnNumbers) {
    // The second width replaces the 3 from Text3. It is unusual on purpose, so that a 7 read back
    // from field 3 can only come from here.
    Set(Text3(0, "A").Number(fb::repeatGroupId, 1).Number(fb::widthChars, 7));
    Set(Text3(0, "B").At(0, 9));
    // This becomes field 3. It has its own row 1 and offset 40 but no name or width, so the name A
    // and the width 7 are filled in from the field it repeats.
    Set(FieldBytes().At(1, 0).Number(fb::dataOffset, 40).OccurrenceOf(1, 2));
    Set(Text3(2, "D").Letter(fc::inputState, 'y'));
    Bytes b = ReadBlock(3, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    ASSERT_EQ(GetFieldDefinition(b.data()), RC_OK);
    const FieldView f(FieldBlockView(b.data()).Parts());
    EXPECT_EQ(f.Id(), 3);
    EXPECT_EQ(f.Number(fb::row), 1);
    EXPECT_EQ(f.Number(fb::dataOffset), 40);
    EXPECT_EQ(f.Number(fb::widthChars), 7);
    EXPECT_EQ(Text(f.Name()).substr(0, 1), "A");
    // The position reported is one more than the index FindInFieldSequence gives, while the tab
    // position below is reported as GetTabOrderPosition returns it.
    EXPECT_EQ(f.Number(fb::sequencePosition), FindInFieldSequence(3) + 1);
    EXPECT_EQ(f.Number(fb::tabPosition), GetTabOrderPosition(3));
    Bytes d = ReadBlock(4, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    ASSERT_EQ(GetFieldDefinition(d.data()), RC_OK);
    // Field 4 was set with input state y and has no place in the tab order, which is reported as
    // 0.
    EXPECT_EQ(FieldView(FieldBlockView(d.data()).Parts()).Number(fb::tabPosition), 0);
}

TEST_F(FieldOps, NextFieldEnumeratesInSectionOrder) {
    // The ids 1, 2, 3 go to rows 3, 1, 2, so going by rows gives 2, 3, 1.
    Set(Text3(3, "C"));
    Set(Text3(1, "A"));
    Set(Text3(2, "B"));
    Vec seen;
    Bytes b = ReadBlock(0, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    StoreI16(b.data(), -1);
    while (NextField(b.data()) == RC_OK) {
        seen.push_back(FieldView(FieldBlockView(b.data()).Parts()).Id());
        // Overwriting the word with 0 does not disturb the enumeration, so the place reached is
        // not kept in the caller's block. Only -1 starts again.
        StoreI16(b.data(), 0);
    }
    EXPECT_EQ(seen, (Vec{2, 3, 1}));
    EXPECT_EQ(NextField(b.data()), RC_NOT_DONE);
    StoreI16(b.data(), -1);
    EXPECT_EQ(NextField(b.data()), RC_OK);
    EXPECT_EQ(FieldView(FieldBlockView(b.data()).Parts()).Id(), 2);
    // A panel changed between calls: the position is still a record boundary.
    Set(Text3(0, "Z"));
    // Z goes to row 0, ahead of the record the enumeration had reached, and so moves it. Which
    // field comes next is left open; the call has to succeed and the panel stay whole.
    EXPECT_EQ(NextField(b.data()), RC_OK);
    EXPECT_EQ(PanelFaults(), "");
}

TEST_F(FieldOps, DeletingTheHighestIdDropsTheZeroEntriesBelowIt) {
    // The ids are 1, 2, 3 and then 6, so the index has six entries, with zeros for 4 and 5.
    for (int i = 0; i < 3; ++i) Set(Text3(i, "F"));
    Set(Text3(5, "G").Id(6));
    Bytes gone = ReadBlock(3, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(DeleteField(gone.data()), RC_OK);
    EXPECT_EQ(PanelFaults(), "");
    // Deleting 3 only zeroes its entry, because 6 still needs the entries up to its own.
    EXPECT_EQ(FieldIndexCount(), 6);
    Bytes last = ReadBlock(6, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(DeleteField(last.data()), RC_OK);
    EXPECT_EQ(PanelFaults(), "");
    // With 6 gone, the entries for 5, 4 and 3 are zero as well and go with it, which leaves 2.
    EXPECT_EQ(FieldIndexCount(), 2);
    EXPECT_EQ(SectionIds(), (Vec{1, 2}));
    EXPECT_EQ(Ids(CurrentPointers().fieldSequence), (Vec{1, 2}));
    EXPECT_EQ(Ids(CurrentPointers().tabOrder), (Vec{1, 2}));
    EXPECT_EQ(PanelWord(4), 2);
    EXPECT_EQ(PanelWord(5), 2);
    EXPECT_FALSE(CurrentField().Exists());
    Bytes unknown = ReadBlock(9, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(DeleteField(unknown.data()), RC_NOT_DONE);
}

TEST_F(FieldOps, DeletingALoneScrollBarLeavesTheOtherListsAlone) {
    Set(Text3(0, "A"));
    Set(Text3(1, "S").Letter(fc::controlKind, 'v').Letter(fc::layoutFlags, kLayoutOnItsOwn));
    Set(Text3(2, "B"));
    ASSERT_EQ(SelectFieldById(1), 0);
    // A record that belongs to another field is added so that the test can see whether deleting
    // the scroll bar takes away too much.
    AddOccurrenceRecord(kAttributeRecord, 1);
    // Both lists are noted before the deletion. That the sequence is the same afterwards also
    // shows that a control on its own was not in it to begin with.
    const Vec sequence = Ids(CurrentPointers().fieldSequence);
    const size_t records = Ids(CurrentPointers().firstOccurrence).size();
    Bytes b = ReadBlock(2, "", 44, 74, 0, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(DeleteField(b.data()), RC_OK);
    EXPECT_EQ(PanelFaults(), "");
    EXPECT_EQ(Ids(CurrentPointers().fieldSequence), sequence);
    EXPECT_EQ(Ids(CurrentPointers().firstOccurrence).size(), records);
    EXPECT_EQ(SectionIds(), (Vec{1, 3}));
}

TEST_F(FieldOps, OccurrenceRecordsHoldValuesAndAttributes) {
    Set(Text3(0, "A").Number(fb::widthChars, 4));
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_TRUE(FindOccurrenceRecord(kAttributeRecord, 1).empty());
    ByteView a = AddOccurrenceRecord(kAttributeRecord, 1);
    ASSERT_EQ(a.size(), 2u);
    // The byte is set before the value is added and read back afterwards, to show that the record
    // keeps its attributes when it grows.
    a.SetByte(1, 5);
    // The value goes into the same record, behind its head.
    ByteView v = AddOccurrenceRecord(kValueRecord, 1);
    ASSERT_EQ(v.size(), 4u);
    v.CopyIn(0, "wxyz", 4);
    EXPECT_EQ(Text(FindOccurrenceRecord(kValueRecord, 0)), "wxyz");  // occurrence 0 means 1
    // The attributes are looked up again and not read through the earlier view, since adding the
    // value changed the record.
    EXPECT_EQ(FindOccurrenceRecord(kAttributeRecord, 1).Byte(1), 5);
    EXPECT_EQ(FieldRuntimeFlags(1) & (kFieldHasValue | kFieldHasAttributes), kFieldHasValue | kFieldHasAttributes);
    const ByteView records = CurrentPointers().firstOccurrence;
    EXPECT_EQ(records.U16(0), 14u);  // 10 + 4
    // Another field's value record: 9 + n rounded up.
    Set(Text3(1, "B").Number(fb::widthChars, 6));
    ASSERT_EQ(SelectFieldById(2), 0);
    EXPECT_EQ(AddOccurrenceRecord(kValueRecord, 1).size(), 6u);
    // The second record starts where the first ends, at 14. Its length is 9 + 6 = 15, rounded up
    // to 16; by the same rule the first was 9 + 4 = 13, rounded up to 14.
    EXPECT_EQ(CurrentPointers().firstOccurrence.U16(14), 16u);
    // Rule 1: a field that grew reads its old value no further than the record.
    Set(Text3(0, "A").Id(1).Number(fb::widthChars, 40));
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_EQ(Text(FindOccurrenceRecord(kValueRecord, 1)).substr(0, 4), "wxyz");
    // The record is still the 14 bytes made for a width of 4. Less its head of 8 that leaves 6,
    // however wide the field is now.
    EXPECT_LE(FindOccurrenceRecord(kValueRecord, 1).size(), 6u);
}

TEST_F(FieldOps, ValueSourcesOfAField) {
    char today[10];
    FormatCurrentDate(today);
    // Fields 1 and 2 differ in their zero fill letter and in their place in the data: from the
    // same zero bytes the first shows "000" and the second blanks.
    Set(FieldBytes().At(0, 0).Letter(fc::dataClass, 'n').Number(fb::widthChars, 3).Number(fb::dataLength, 3).Piece(1, "999"));
    Set(FieldBytes().At(1, 0).Letter(fc::dataClass, 'n').Letter(fc::zeroFill, 'n').Number(fb::dataOffset, 3)
            .Number(fb::widthChars, 3).Number(fb::dataLength, 3).Piece(1, "999"));
    Set(FieldBytes().At(2, 0).Letter(fc::dataClass, 'd').Number(fb::widthChars, 10).Piece(1, "MM/DD/YYYY")
            .Piece(3, "t"));
    Set(FieldBytes().At(3, 0).Number(fb::widthChars, 5).Piece(3, "ab   "));
    // The first six bytes belong to fields 1 and 2, three each. The two behind them are markers.
    uint8_t data[8] = {0, 0, 0, 0, 0, 0, 0xEE, 0xEE};
    Bind(kRuntimeDataArea, data);
    // The form starts as a letter that is not expected, so that both p and 0 below must have been
    // written by the call.
    char form = 'x';
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_EQ(Text(GetFieldValue(&form)), "000");
    EXPECT_EQ(form, 'p');
    ASSERT_EQ(SelectFieldById(2), 0);
    EXPECT_EQ(Text(GetFieldValue(&form)), "   ");
    EXPECT_EQ(data[6], 0xEE);  // nothing written past the data record
    ASSERT_EQ(SelectFieldById(3), 0);
    // The panel's date order letter is unset: year, month, day.
    EXPECT_EQ(Text(GetFieldValue(&form)), std::string(today + 6, 4) + std::string(today, 2) + std::string(today + 3, 2));
    EXPECT_EQ(form, 0);
    ASSERT_EQ(SelectFieldById(4), 0);
    // The blanks at the end of the initial value are not part of the value.
    EXPECT_EQ(Text(GetFieldValue(&form)), "ab");
}

TEST_F(FieldOps, SelectionStatesWriteTheCallersAreasInsideThem) {
    Set(FieldBytes().At(0, 0).Letter(fc::controlKind, 'c').Number(fb::areaIndex, 1).Number(fb::dataLength, 1)
            .Piece(kValueListPiece, "YN"));
    Set(FieldBytes().At(1, 0).Letter(fc::controlKind, 'c').Number(fb::dataOffset, 1).Number(fb::dataLength, 3)
            .Piece(kValueListPiece, "ON"));  // areaIndex 0: no area byte
    // The area is bound one byte into this array, so the byte before it can be watched. Area
    // indexes count from 1: index 1 is control[1], and an index of 0 taken as a position would hit
    // control[0].
    uint8_t control[4] = {0xEE, '.', '.', 0xEE};
    uint8_t data[6] = {'?', '?', '?', '?', 0xEE, 0xEE};
    Bind(kRuntimeControlArea, control + 1);
    Bind(kRuntimeDataArea, data);
    ASSERT_EQ(SelectFieldById(1), 0);
    SetSelectionState(1, 1);
    EXPECT_EQ(control[1], 'y');
    EXPECT_EQ(data[0], 'Y');
    EXPECT_EQ(IsFieldSelected(1), 1);
    uint8_t value[4];
    EXPECT_EQ(GetControlValue(ByteView(value, sizeof value)), 1);
    // The answer is 1 byte long, and the rest of the caller's room is filled with blanks.
    EXPECT_EQ(std::string(value, value + 4), "Y   ");
    SetSelectionState(0, 1);
    EXPECT_EQ(control[1], 'n');
    EXPECT_EQ(data[0], 'N');
    EXPECT_EQ(GetControlValue(ByteView(value, sizeof value)), 1);
    EXPECT_EQ(value[0], 'N');
    SetSelectionState(3, 1);  // selects without writing the areas
    EXPECT_EQ(IsFieldSelected(1), 1);
    EXPECT_EQ(control[1], 'n');

    ASSERT_EQ(SelectFieldById(2), 0);
    // The data item is 3 bytes long, so "ON" is one short entry here and not two letters as "YN"
    // is for field 1. Bytes 1 to 3 are written, and the marker at 4 stays.
    SetSelectionState(1, 1);
    EXPECT_EQ(control[0], 0xEE);  // no byte before the area
    EXPECT_EQ(std::string(data + 1, data + 4), "ON ");  // a short list entry is padded
    SetSelectionState(0, 1);
    EXPECT_EQ(std::string(data + 1, data + 4), "   ");  // no second entry
    EXPECT_EQ(data[4], 0xEE);
}

TEST_F(FieldOps, ListBoxesRememberTheirSelectedItem) {
    Set(FieldBytes().At(0, 0).Letter(fc::controlKind, 'l').Number(fb::itemWidth, 4));
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_EQ(IsFieldSelected(0), 0);
    // For a list the second argument is the number of the selected item and not an occurrence, and
    // IsFieldSelected gives that number back.
    SetSelectionState(3, 7);
    EXPECT_EQ(IsFieldSelected(0), 7);
    scripted::SetControlText("item");
    uint8_t value[6];
    EXPECT_EQ(GetControlValue(ByteView(value, sizeof value)), 4);
    EXPECT_EQ(std::string(value, value + 6), "item  ");
}

TEST_F(FieldOps, AHighlightMovesFromFieldToField) {
    Set(Text3(0, "A"));
    Set(Text3(1, "B"));
    auto highlight = [] {
        const ByteView r = CurrentPointers().firstOccurrence;
        // Each record starts with its length, which leads to the next, and has its field id at
        // offset 2. A length below the 8 bytes of a head ends the walk; a zero would otherwise
        // keep it in place for ever.
        for (size_t at = 0; r.Holds(at, 8) && r.U16(at) >= 8; at += r.U16(at))
            if (r.I16(at + 2) == kHighlightFieldId) return Vec{r.I16(at + 8), r.I16(at + 12), r.I16(at + 14), r.I16(at + 16)};
        return Vec{};
    };
    ASSERT_EQ(SelectFieldById(1), 0);
    SetListPosition(1, 2, 9);
    EXPECT_EQ(highlight(), (Vec{1, 1, 2, 9}));
    ASSERT_EQ(SelectFieldById(2), 0);
    SetListPosition(0, 3, 4);
    // The walk returns the first highlight record it meets. That it now names field 2 shows that
    // no record for field 1 is left ahead of it.
    EXPECT_EQ(highlight(), (Vec{2, 0, 3, 4}));
    // A last argument of 0 takes the highlight off: the record may stay, but its last word is 0
    // and the flag bit is cleared.
    SetListPosition(0, 0, 0);
    EXPECT_EQ(highlight()[3], 0);
    EXPECT_EQ(CurrentPointers().runtimeArea.Byte(kRuntimeListFlags) & 1, 0);
}

TEST_F(FieldOps, InvalidatingAFieldClampsTheCellSize) {
    Set(Text3(2, "A").At(2, 3).Number(fb::widthTenths, 50).Number(fb::heightTenths, 0).Letter(fc::borderStyle, '3'));
    ASSERT_EQ(SelectFieldById(1), 0);
    Bytes window(42, 0);  // no window: a cell of 0 x 0 counts as 1 x 1
    // The test lends its own bytes as the window record. The view is emptied at the end, before
    // the vector they belong to goes away.
    CurrentPointers().window.b = ByteView(window.data(), window.size());
    InvalidateFieldArea();
    // The words at 32 and 34 are the width and height of a cell, now 8 by 16.
    StoreI16(&window[32], 8);
    StoreI16(&window[34], 16);
    InvalidateFieldArea();
    const auto& calls = scripted::DisplayCalls();
    ASSERT_GE(calls.size(), 2u);
    // The numbers fit row 2 x 16 - 2 = 30, column 3 x 8 - 2 = 22, five cells x 8 + 5 = 45 and one
    // row of 16 + 5 = 21. The field's height of 0 thus counts as one row.
    EXPECT_EQ(calls[calls.size() - 1], "InvalidatePanelArea(30,22,45,21)");
    CurrentPointers().window.b = ByteView();
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// Widths, lengths and offsets past every limit, and caller sizes that are
// negative, stay inside the buffers they describe.
TEST_F(FieldOps, HugeAndNegativeSizesStayInside) {
    // Field 1 is too large in width, data length and area index, with a negative item width. Field
    // 2 below has a data offset of -40, which lies before the start of the data.
    test::StorePanelTest::Set(FieldBytes().At(0, 0).Letter(fc::controlKind, 'e').Number(fb::widthChars, 30000)
                                  .Number(fb::dataLength, 30000).Number(fb::itemWidth, -5).Number(fb::areaIndex, 30000)
                                  .Piece(kFormatPiece, std::string(600, 'X')).Piece(kValueListPiece, "Y"));
    test::StorePanelTest::Set(FieldBytes().At(1, 0).Letter(fc::controlKind, 'o').Number(fb::itemWidth, 30000)
                                  .Number(fb::dataOffset, -40).Number(fb::dataLength, 9));
    // The buffer really holds the 30000 bytes that field 1 claims, so reading its whole length
    // stays inside the vector.
    std::vector<uint8_t> data(30000 + 16, 0);
    BindPanelArea(kRuntimeDataArea, data.data());
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(SelectFieldById(id), 0);
        char form = 0;
        EXPECT_LE(GetFieldValue(&form).size(), 30000u);
        uint8_t small[3] = {1, 2, 3};
        EXPECT_LE(GetControlValue(ByteView(small, sizeof small)), 3);
        // The text is longer than the 600 characters of the picture, so the check meets input that
        // goes on after the picture has ended.
        std::string text(700, 'a');
        int action = 'e', cursor = 0, first = 0;
        ValidateField(ByteView(text.data(), text.size()), &action, &cursor, &first, 0);
        SetSelectionState(1, 30000);
        AddOccurrenceRecord(kValueRecord, 1);
        EXPECT_EQ(PanelFaults(), "");
    }
    Bytes negative = FieldBytes().Id(1).Block();
    // The block is sound at first; then the four part lengths, the words at offsets 2 to 8, are
    // each made negative.
    for (size_t w = 0; w < 4; ++w) StoreI16(&negative[2 + 2 * w], -100);
    EXPECT_EQ(GetFieldDefinition(negative.data()), RC_NOT_DONE);  // no part B: no id to read
    EXPECT_EQ(SetField(negative.data()), RC_NOT_DONE);
    EXPECT_EQ(PanelFaults(), "");
}

}  // namespace
}  // namespace kiv
