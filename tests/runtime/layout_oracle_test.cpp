// The data record laid out by AssignDataOffsets against GnuCOBOL: a panel's
// fields of every picture kind, a radio group, a check group and a repeat
// group, each field's PICTURE from BuildCobolPicture in a COBOL record that
// cobc compiles; the record's LENGTH OF and every item's offset must be what
// the runtime gave the fields.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/panel_object.h"
#include "runtime/picture.h"
#include "runtime/section_edit.h"
#include "runtime/view_geometry.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Call;
using test::FieldBytes;

// Writes the program into a fresh temporary directory, compiles it with cobc, runs it and returns
// what it printed, one string per line without the newline. A failed mkdtemp, compile or popen
// gives an empty vector, so callers must check the line count.
std::vector<std::string> RunCobol(const std::string& source) {
    char dir[] = "/tmp/layout_oracle_XXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string base = std::string(dir) + "/layout";
    std::ofstream(base + ".cob") << source;
    // Free format lets the generated text start in column 1, and -x builds an executable that can
    // be run directly. The messages go to a file so that a failure can quote them.
    const std::string compile = std::string(COBC_PATH) + " -free -x -o " + base + " " + base + ".cob 2>" + base + ".err";
    std::vector<std::string> lines;
    if (std::system(compile.c_str()) != 0) {
        std::ifstream err(base + ".err");
        ADD_FAILURE() << "cobc failed:\n" << std::string(std::istreambuf_iterator<char>(err), {}) << source;
    } else if (FILE* p = popen(base.c_str(), "r")) {
        char line[256];
        while (fgets(line, sizeof line, p)) lines.push_back(std::string(line, strcspn(line, "\n")));
        pclose(p);
    }
    std::system(("rm -rf " + std::string(dir)).c_str());
    return lines;
}

class LayoutOracle : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        test::Block panel = test::PanelBlock("LAYOUT", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    // A field with its stored length as its data length.
    void Add(int id, int row, int column, const std::string& picture, uint8_t dataClass = 0, uint8_t kind = 0) {
        // The width is the picture's character count, which can differ from the stored size:
        // "X(12)" is 5 characters wide but describes 12.
        FieldBytes f;
        f.Id(id).At(row, column).Name("F" + std::to_string(id)).Number(fb::widthChars, static_cast<int>(picture.size()))
            .Letter(fc::dataClass, dataClass).Letter(fc::controlKind, kind).Piece(1, picture);
        std::vector<uint8_t> b = f.Block();
        ASSERT_EQ(Call(SET_FIELD, b), 0);
        ASSERT_EQ(SelectFieldById(id), 0);
        // With no input and an empty output view, only the returned length matters. It is taken
        // for the current field, so the field must be selected first.
        const int stored = DeEditFieldInput(CurrentPictureField(), nullptr, 0, 'p', ByteView());
        ASSERT_GT(stored, 0) << picture;
        CurrentField().SetNumber(fb::dataLength, static_cast<int16_t>(stored));
    }
    // Selects the field as a side effect. A result of zero or less becomes an empty string.
    std::string Picture(int id) {
        EXPECT_EQ(SelectFieldById(id), 0);
        char out[32] = {};
        const int n = BuildCobolPicture(CurrentPictureField(), ByteView(out, sizeof out));
        return std::string(out, static_cast<size_t>(n > 0 ? n : 0));
    }
    void AddElement(int section, std::vector<uint8_t> e) {
        // The section's present size is the insert position and nothing is replaced, so elements
        // stay in call order.
        ASSERT_TRUE(ReplaceSectionElement(section, CurrentSection(section).size(), 0, e));
    }
};

TEST_F(LayoutOracle, DataOffsetsMatchTheCobolRecord) {
    Add(1, 1, 1, "X(12)");
    Add(2, 1, 20, "S9(4)V99", 'n');
    Add(3, 2, 1, "ZZZ9.99", 'n');
    Add(4, 2, 20, "MM/DD/YYYY", 'd');
    Add(5, 3, 1, "X", 0, 'r');  // radio group 'a': one shared item
    Add(6, 3, 5, "X", 0, 'r');
    Add(7, 3, 9, "X", 0, 'r');
    Add(8, 4, 1, "X", 0, 'c');  // check group 'c': an item each
    Add(9, 4, 5, "X", 0, 'c');
    Add(10, 6, 1, "9(3)", 'n');  // repeat group: 5 rows, 2 of them fields
    Add(11, 6, 10, "X(7)");
    FieldBytes o1, o2;
    // The second row's fields name their first-row field and the occurrence number. They get no
    // picture or data length here.
    o1.Id(12).At(7, 1).OccurrenceOf(10, 2);
    o2.Id(13).At(7, 10).OccurrenceOf(11, 2);
    for (FieldBytes* o : {&o1, &o2}) {
        std::vector<uint8_t> b = o->Block();
        ASSERT_EQ(Call(SET_FIELD, b), 0);
    }
    Add(14, 12, 1, "9(5)", 'n');
    for (int id : {5, 6, 7}) FieldById(id).SetNumber(fb::groupId, 1);
    for (int id : {8, 9}) FieldById(id).SetNumber(fb::groupId, 2);
    for (int id : {10, 11}) FieldById(id).SetNumber(fb::repeatGroupId, 1);
    for (auto [id, kind] : {std::pair<int, uint8_t>{1, 'a'}, {2, 'c'}}) {
        std::vector<uint8_t> g = NewElement({12, 14, 48, 0, 0, 0});
        // The record is a view of g, so setting values through it fills the vector that is added
        // below.
        const ElementRecord e(ByteView(g.data(), g.size()));
        e.PartB().SetI16(gb::id, static_cast<int16_t>(id));
        e.PartC().SetByte(gc::kind, kind);
        AddElement(kGroupSection, g);
    }
    std::vector<uint8_t> r = NewElement({10, 44, 4, 4, 4});
    const ElementRecord re(ByteView(r.data(), r.size()));
    re.PartB().SetI16(rb::id, 1);
    re.PartB().SetI16(rb::rowCount, 5);
    re.PartB().SetI16(rb::visibleRows, 2);
    re.PartB().SetI16(rb::columnCount, 1);
    re.PartB().SetI16(rb::memberCount, 2);
    // Part D lists the two member fields as 16-bit ids, at bytes 0 and 2, in step with the member
    // count.
    re.PartD().SetI16(0, 10);
    re.PartD().SetI16(2, 11);
    AddElement(kRepeatGroupSection, r);
    SelectPanel(CurrentPanelObject());
    // Lengths, group ids and group elements must all be in place before offsets are assigned.
    ASSERT_EQ(AssignDataOffsets(0), 0);

    // The COBOL record these fields describe, and the offset of each item.
    struct Item {
        std::string name;
        int field;
    };
    std::ostringstream data, procedure;
    std::vector<Item> items;
    data << "01 REC.\n";
    // Declares one item and remembers it with the field whose offset it must match. The order of
    // calls is the order of the record.
    auto item = [&](const std::string& name, int field, const std::string& level = "05") {
        data << level << " " << name << " PIC " << Picture(field) << ".\n";
        items.push_back({name, field});
    };
    item("F1", 1);
    item("F2", 2);
    item("F3", 3);
    item("F4", 4);
    item("PAYMENT", 5);  // the radio group's one item
    item("F8", 8);
    item("F9", 9);
    data << "05 ROWS OCCURS 5 TIMES.\n";
    // Written without item() because a name under OCCURS needs a subscript in the offset query.
    // With 9(3) and X(7) a row takes 10 bytes, so five rows put F14 50 bytes after F10(1).
    data << "10 F10 PIC " << Picture(10) << ".\n10 F11 PIC " << Picture(11) << ".\n";
    item("F14", 14);
    // Redefining the pointers as unsigned 64-bit integers allows subtracting addresses. These are
    // separate 01 levels, so they add nothing to REC's length.
    data << "01 ADDRESSES.\n05 A0 USAGE POINTER.\n05 A0N REDEFINES A0 USAGE BINARY-DOUBLE UNSIGNED.\n"
         << "05 A1 USAGE POINTER.\n05 A1N REDEFINES A1 USAGE BINARY-DOUBLE UNSIGNED.\n01 SHOWN PIC 9(5).\n";
    procedure << "SET A0 TO ADDRESS OF REC\nMOVE LENGTH OF REC TO SHOWN DISPLAY SHOWN\n";
    // Each call makes the program print one more line, so the calls must follow the order of the
    // runtime vector below.
    auto offsetOf = [&](const std::string& name) {
        procedure << "SET A1 TO ADDRESS OF " << name << "\nCOMPUTE SHOWN = A1N - A0N DISPLAY SHOWN\n";
    };
    for (const Item& i : items) offsetOf(i.name);
    offsetOf("F10(1)");
    offsetOf("F11(1)");
    offsetOf("F10(2)");
    offsetOf("F11(2)");
    // The record length comes first, as in the COBOL output, then eight single items and four
    // repeat fields: 13 values.
    std::vector<int> runtime = {PanelWord(6)};
    for (const Item& i : items) runtime.push_back(FieldById(i.field).Number(fb::dataOffset));
    for (int id : {10, 11, 12, 13}) runtime.push_back(FieldById(id).Number(fb::dataOffset));
    // Fields 6 and 7 have no COBOL item of their own, so their shared offset is checked against
    // field 5.
    for (int id : {6, 7}) EXPECT_EQ(FieldById(id).Number(fb::dataOffset), FieldById(5).Number(fb::dataOffset));

    const std::string program = "IDENTIFICATION DIVISION.\nPROGRAM-ID. LAYOUT.\nDATA DIVISION.\n"
                                "WORKING-STORAGE SECTION.\n" + data.str() + "PROCEDURE DIVISION.\n" +
                                procedure.str() + "STOP RUN.\n";
    const std::vector<std::string> lines = RunCobol(program);
    // Stops here when the program did not compile or run, before values are compared by position.
    ASSERT_EQ(lines.size(), runtime.size()) << program;
    std::vector<int> cobol;
    for (const std::string& l : lines) cobol.push_back(std::stoi(l));
    EXPECT_EQ(cobol, runtime) << program;
}

}  // namespace
}  // namespace kiv
