// Value markers, each with the panel facts it reads: one template line per
// case, run inside a loop over the item it needs.
#include "runtime/font_colour_tables.h"
#include "tests/editor/generator_support.h"

namespace kiv {
namespace {

class ValueMarkers : public test::GeneratorTest {
protected:
    // The line written for field `id` (a $019 loop writes one per field).
    std::string ForField(int id, const std::string& line) {
        return Run("$019\n$027$017=(" + std::to_string(id) + ")\n" + line + "\n$028\n$008\n");
    }
};

TEST_F(ValueMarkers, FieldRecordAccessAndNames) {
    FieldView customer = Add(1, 2, 3, "X(8)", "CUSTOMER");
    Add(2, 3, 1, "X", "");
    Add(3, 4, 1, "-ZZ9.99", "PRICE", 'n', 0, "01250");
    Add(4, 5, 1, "X(3)", "BAD NAME!");
    customer.SetLetter(72, 9);
    AddOccurrence(12, 1, 2, 6, 3);
    struct Case {
        int field;
        std::string line, expected;
    };
    const Case cases[] = {
        {1, "$026C0(30)", "CUSTOMER\n"},
        {2, "$026C0(30)", "SP\n"},
        {2, "$026C72(1)", "LV\n"},
        {1, "$026C72(1)", "X'09'\n"},
        {1, "$026N10(2) $026N12(N)", "2 3\n"},  // row, column
        {1, "$026L2(2) $026L0(7)", "44 0\n"},   // lengths table; another length gives 0
        {1, "$026VA0(4)", "X(8)\n"},            // piece 1, the picture
        {1, "$026N9000(2)", ""},                // beyond the part: nothing, line dropped
        {1, "$026VA2(50)", "8)\n"},             // cut to the part's end
        {1, "$026C0(0)", ""},
        {1, "$026Q0(2)", ""},
        {1, "$050$041=(2)\n$026C0($041)", "CU\n"},  // a text variable as the length
        {1, "$026C$0360(3)", "CUS\n"},              // a '$' that is no operand counts as 0
        {1, "$009 $017", "CUSTOMER 1\n"},
        {2, "$009", "FIELD-ID-2\n"},                // no name
        {4, "$009", "BAD-NAME\n"},                  // made a COBOL word
        {3, "$010", "S9(03)V9(02)\n"},
        {3, "$090", "12.50\n"},
        {1, "$013", "1\n"},  // not in a repeat group
        {1, "$024", "0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ForField(c.field, c.line), c.expected);
    }
    // The second occurrence of field 1, in the loop that takes occurrences.
    EXPECT_EQ(Run("$091\n$027$017=(12)\n$009\n$028\n$008\n"), "FIELD-ID-12\n");
    SetConfig("HTM", "xx1");
    EXPECT_EQ(Run("$091\n$027$017=(12)\n$009\n$028\n$008\n"), "FIELD_ID_12\n");
    // After $100 the escapes are off for good.
    EXPECT_EQ(ForField(2, "$100\n$026C0(30)"), " \n");
}

TEST_F(ValueMarkers, SignClauseWrittenBeforeTheRestOfTheLine) {
    Add(1, 1, 1, "-ZZ9", "QTY", 'n');
    SetConfig("SGN", "1");
    ForgetNationalOptions();
    LoadNationalOptions();
    EXPECT_EQ(ForField(1, "  05 $009 PIC $010."), "  05 QTY PIC S9(003)\r\n             SIGN TRAILING SEPARATE.\n");
    ForgetNationalOptions();
}

TEST_F(ValueMarkers, TextVariablesInThirtyTwoBits) {
    struct Case {
        std::string lines, expected;
    };
    const Case cases[] = {
        {"$050$040=(ABC)\n$040", "ABC\n"},
        {"$050$040=(ABC)\n$050$040+(5)\n$040", "5\n"},  // ABC has no digits
        {"$050$040=(5)\n$050$040-(9)\n$040", "-4\n"},
        {"$050$040=(-4)\n$050$040+(1)\n$040", "5\n"},   // the sign is not read back
        {"$050$041=(7)\n$050$041/(0)\n$041", "0\n"},
        {"$050$041=(7)\n$050$041%(0)\n$041", "0\n"},
        {"$050$041=(12)\n$050$041&(10)\n$041", "8\n"},
        {"$050$041=(30000)\n$050$041+(30000)\n$041", "60000\n"},  // no 16-bit wrap
        {"$050$041=(32768)\n$050$041/(1)\n$041", "32768\n"},
        {"$050$041=(99999999999)\n$050$041*(99999)\n$041", "2147483647\n"},  // saturates
        {"$050$042#(X'41')\n$042", "65\n"},
        {"$050$042#(SP)\n$050$043#(LV)\n$042 $043", "32 0\n"},
        {"$050$072=(" + std::string(60, 'v') + ")\n$050$072=($072" + std::string(60, 'w') + ")\n$072",
         std::string(60, 'v') + std::string(19, 'w') + "\n"},  // cut at 79
        {"$050$040=(7)\n$037$040", "8\n"},
        {"$037x", ""},  // not followed by an operand marker: nothing
        {"$050$040=(123)\n$035$040", "12.3\n"},
        {"$050$040=(a~b c~d)\n$055$040|$097$040", "a&b c&d|cd\n"},
        {"$050$040=(3)\n$038$040 $039$040", "2 4\n"},  // 3 tenths of 8 and 16 pixels
        {"$050$040=(3)\n$080$040", "0\n"},  // a standard colour id
        {"$036$087$102", "$.)\n"},
        {"$001 $002 $003 $022", "GENPAN 0 0 /libs/app.pan\n"},
        {"$050$044\n$044", ""},  // no operator: empty, so nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ResetGeneratorPersistentState();
        EXPECT_EQ(Run(c.lines + "\n"), c.expected);
    }
}

TEST_F(ValueMarkers, PositionsAndSizesInFractionsOfCells) {
    SetPanelLetter(31, 1);  // columns in halves
    SetPanelLetter(32, 1);  // rows in halves
    EXPECT_EQ(Run("$050$040=(5)\n$083$040 $089$040\n$050$040=(35)\n$085$040\n"), "3.50 2.50\n1.75\n");
}

TEST_F(ValueMarkers, LayoutGridMeasures) {
    // Two text items on row 1 at columns 2 and 10; a field below the first,
    // ten columns wide, reaching under the second.
    AddStatic(1, 1, 2, "Name");
    AddStatic(2, 1, 10, "Town");
    AddStatic(3, 4, 0, "-", 'l');  // lines take no part
    Add(1, 2, 2, "X(6)", "NAME");
    FieldById(1).SetNumber(fb::widthTenths, 100);
    FieldById(1).SetNumber(fb::heightTenths, 10);
    struct Case {
        std::string lines, expected;
    };
    const Case cases[] = {
        {"$092", "16\n"},                // variable 70 empty: 2 columns of 8 pixels left of the grid
        {"$050$070=(1)\n$092", "64\n"},  // column 2 to 10
        {"$050$070=(2)\n$092", "32\n"},  // column 10 to the closing entry 14
        {"$050$070=(3)\n$092", "-1\n"},  // beyond the last column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ResetGeneratorPersistentState();
        EXPECT_EQ(Run(c.lines + "\n"), c.expected);
    }
    // The cells of a $091 loop, statics and fields merged by row and column:
    // the row's first occupied column, column span, row span, band height.
    EXPECT_EQ(Run("$091\n$034VA0(4) c$096 s$094 r$095 h$093\n$026C0(4) c$096 s$094 r$095 h$093\n$008\n"),
              "Name c1 s1 r1 h16\nTown c1 s1 r1 h16\nNAME c1 s2 r1 h16\n");
}

TEST_F(ValueMarkers, ColourNamesAndAttributeValues) {
    // A colour of the table: foreground palette 12, background palette 1.
    test::Block colour({0, 2, 16, 0}, 0);
    colour.C(1) = 't';
    colour.C(2) = 12;
    colour.C(9) = 't';
    colour.C(10) = 1;
    ASSERT_EQ(Call(DEFINE_COLOUR, colour), 0);
    const int id = colour.B(0);
    ASSERT_GE(id, 11);
    FieldView f = Add(1, 1, 1, "X(3)", "A");
    f.SetLetter(fc::colourId, static_cast<uint8_t>(id));
    Add(2, 2, 1, "X(3)", "B");
    FieldById(2).SetLetter(fc::colourId, 3);
    struct Case {
        int field;
        std::string line, expected;
    };
    const Case cases[] = {
        {1, "$080$026C70(1)", std::to_string(5 + 4096 + 64 + 65536) + "\n"},
        {1, "$081$026C70(1) $082$026C70(1)", std::to_string(5 + 4096) + " " + std::to_string(2 + 2048) + "\n"},
        {2, "$080$026C70(1)", "0\n"},  // a standard colour
        {1, "$058 $059", "Pink Blue\n"},
        {2, "$058 $059", "Default Default\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ForField(c.field, c.line), c.expected);
    }
    // Outside loops the panel's colour is the context.
    EXPECT_EQ(Run("$058\n"), "Default\n");
}

TEST_F(ValueMarkers, FontRecordOfTheCurrentItem) {
    test::Block font({0, 10, 6, 4}, 4);
    font.SetB(0, 7);
    font.SetB(1, 9);
    font.SetB(2, 18);
    font.SetC(0, "f");
    font.SetD(0, "Mono");
    ASSERT_EQ(Call(SET_FONT, font), 0);
    // A static item and a field in font 7, a static item in none.
    for (auto [id, fontId] : {std::pair<int, int>{1, 7}, {2, 0}}) {
        std::vector<uint8_t> e = NewElement({10, 12, 4, 2, 2});
        const ElementRecord s(ByteView(e.data(), e.size()));
        s.PartB().SetI16(sb::id, static_cast<int16_t>(id));
        s.PartB().SetI16(sb::row, static_cast<int16_t>(id));
        s.PartB().SetI16(sb::font, static_cast<int16_t>(fontId));
        s.PartC().SetByte(sc::kind, 't');
        s.PartD().CopyIn(0, "Hi", 2);
        AddElement(kStaticSection, e);
    }
    Add(1, 5, 1, "X(3)", "A").SetNumber(fb::fontId, 7);
    const std::string line = "$101N0(2) $101N2(2) $101L6(2) $101VA0(4)";
    // Font 7's record; for no font the default record of zeros (parts 8, 12, 6, 1).
    EXPECT_EQ(Run("$033\n" + line + " $101L2(2)\n$008\n"), "7 9 4 Mono 10\n0 0 1 LV 12\n");
    EXPECT_EQ(ForField(1, line), "7 9 4 Mono\n");
    EXPECT_EQ(Run(line + "\n"), "");  // outside the loops: nothing, the line dropped
}

TEST_F(ValueMarkers, MenuRecordOfThePanelsMenu) {
    const std::string line = "$054N0(2) $054C0(8) $054L8(N)\n";
    EXPECT_EQ(Run(line), "");  // no menu: nothing, the line dropped
    // Two items of 22 bytes: id, parent, key; type, state; data, a 10-character label.
    constexpr int16_t kItem = 22;
    test::Block menu({0, 2, 18, 2 * kItem, 6, 2, 14, 4, 10}, 2 * kItem);
    menu.SetB(0, 2);
    menu.SetC(0, "GENMENU ");
    const std::pair<int16_t, std::string> items[] = {{31, "File"}, {32, "Save"}};
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* at = &menu.bytes[menu.DAt() + kItem * i];
        StoreI16(at, items[i].first);
        StoreI16(at + 2, static_cast<int16_t>(i == 0 ? 0 : 31));
        at[6] = 'i';
        std::string label = items[i].second;
        label.resize(10, ' ');
        std::memcpy(at + 12, label.data(), 10);
    }
    ASSERT_EQ(Call(SET_MENU, menu), 0);
    // The count, the name, the item layout; the first item's id and label by
    // their pieces, the second item's id and parent past the first piece.
    EXPECT_EQ(Run(line), "2 GENMENU 6\n");
    EXPECT_EQ(Run("$054VA0(N) $054VC4(10) $054VA22(N) $054VA24(N) $054VB0(1)\n"), "31 File 32 31 i\n");
    EXPECT_EQ(Run("$054VA9000(N)\n"), "");  // beyond the items: nothing
}

TEST_F(ValueMarkers, DecimalCommaInNumbersAndInitialValues) {
    SetPanelLetter(31, 1);
    SetPanelLetter(32, 1);
    Add(1, 1, 1, "ZZ,ZZ9.99", "AMOUNT", 'n', 0, "0123450");
    const std::string lines = "$087\n$050$040=(5)\n$083$040 $089$040\n$050$040=(35)\n$085$040 $035$040\n";
    EXPECT_EQ(Run(lines), ".\n3.50 2.50\n1.75 3.5\n");
    EXPECT_EQ(ForField(1, "$090"), "1234.50\n");
    SetConfig("DEC", "1");
    ForgetNationalOptions();
    LoadNationalOptions();
    EXPECT_EQ(Run(lines), ",\n3,50 2,50\n1,75 3,5\n");
    // The initial value keeps its decimal character, the grouping goes.
    EXPECT_EQ(ForField(1, "$090"), "1234,50\n");
    ForgetNationalOptions();
}

}  // namespace
}  // namespace kiv
