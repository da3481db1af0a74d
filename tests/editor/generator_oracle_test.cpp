// The default template against GnuCOBOL: the copybook it generates for a
// panel compiles inside a small program, and the record's LENGTH OF, every
// item's offset and every field-id constant are what the runtime has.
#include <filesystem>

#include "runtime/view_geometry.h"
#include "tests/editor/generator_support.h"

namespace kiv {
namespace {

using test::FieldBytes;

struct Probe {
    std::string item;  // as the program names it
    int expected;
};

class CopybookOracle : public test::GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        std::filesystem::copy_file(DEFAULT_TEMPLATE, "kiv.cbx");
    }
    // Generates the copybook, compiles a program that shows each probe and
    // compares; the offsets are read from the runtime after the generation.
    void Check(const std::vector<std::pair<std::string, int>>& offsetsOf,
               const std::vector<std::pair<std::string, int>>& idsOf) {
        ASSERT_EQ(Generate(), 0);
        const std::string copybook = test::ReadFileText("GENPAN.cpy");
        ASSERT_NE(copybook, "<missing>");
        std::vector<Probe> probes;
        SelectPanelByName(test::Name8(kPanel).data());
        probes.push_back({"LENGTH OF GENPAN-DATA", PanelWord(6)});
        for (auto [item, id] : offsetsOf) probes.push_back({item, FieldById(id).Number(fb::dataOffset)});
        std::ostringstream program;
        program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. ORACLE.\n       DATA DIVISION.\n"
                << "       WORKING-STORAGE SECTION.\n       COPY \"GENPAN.cpy\".\n"
                << "       01  A0 USAGE POINTER.\n       01  A0N REDEFINES A0 USAGE BINARY-DOUBLE UNSIGNED.\n"
                << "       01  A1 USAGE POINTER.\n       01  A1N REDEFINES A1 USAGE BINARY-DOUBLE UNSIGNED.\n"
                << "       01  SHOWN PIC -9(5).\n       PROCEDURE DIVISION.\n"
                << "           SET A0 TO ADDRESS OF GENPAN-DATA\n"
                << "           MOVE LENGTH OF GENPAN-DATA TO SHOWN DISPLAY SHOWN\n";
        for (size_t i = 1; i < probes.size(); ++i)
            program << "           SET A1 TO ADDRESS OF " << probes[i].item << "\n"
                    << "           COMPUTE SHOWN = A1N - A0N DISPLAY SHOWN\n";
        for (auto [item, id] : idsOf) {
            program << "           MOVE " << item << " TO SHOWN DISPLAY SHOWN\n";
            probes.push_back({item, id});
        }
        program << "           MOVE GENPAN-DATA-LENGTH TO SHOWN DISPLAY SHOWN\n           STOP RUN.\n";
        probes.push_back({"GENPAN-DATA-LENGTH", PanelWord(6)});
        std::ofstream("oracle.cob") << program.str();
        const std::string compile = std::string(COBC_PATH) + " -x -I . -o oracle oracle.cob 2>cobc.err";
        ASSERT_EQ(std::system(compile.c_str()), 0) << test::ReadFileText("cobc.err") << copybook;
        FILE* p = popen("./oracle", "r");
        ASSERT_NE(p, nullptr);
        std::vector<int> shown, expected;
        char line[64];
        while (fgets(line, sizeof line, p)) shown.push_back(std::stoi(line));
        pclose(p);
        for (const Probe& probe : probes) expected.push_back(probe.expected);
        EXPECT_EQ(shown, expected) << copybook;
    }
};

TEST_F(CopybookOracle, FieldsOfEveryPictureKind) {
    Add(1, 1, 1, "X(12)", "CUSTOMER-NAME");
    Add(2, 1, 20, "-ZZ9.99", "BALANCE", 'n');
    Add(3, 2, 1, "ZZZ9.99", "PRICE", 'n');
    Add(4, 2, 20, "MM/DD/YYYY", "ORDER-DATE", 'd');
    Add(5, 3, 1, ".99", "RATE", 'n');
    Add(6, 3, 20, "+Z(3)9.99", "DELTA", 'n');
    Add(7, 4, 1, "X", "");  // no name: FIELD-ID-7
    Add(8, 4, 5, "Z(5)9", "COUNT OF", 'n');  // a blank inside: COUNT-OF
    Add(9, 5, 1, "X(3)", "PUSH", 0, 'p');  // push buttons have no data
    Check({{"GENPAN-CUSTOMER-NAME", 1}, {"GENPAN-BALANCE", 2}, {"GENPAN-PRICE", 3}, {"GENPAN-ORDER-DATE", 4},
           {"GENPAN-RATE", 5}, {"GENPAN-DELTA", 6}, {"GENPAN-FIELD-ID-7", 7}, {"GENPAN-COUNT-OF", 8}},
          {{"GENPAN-ID-CUSTOMER-NAME", 1}, {"GENPAN-ID-FIELD-ID-7", 7}, {"GENPAN-ID-PUSH", 9}});
}

TEST_F(CopybookOracle, RadioAndCheckGroups) {
    Add(1, 1, 1, "X(4)", "CODE");  // a COBOL word alone
    Add(2, 2, 1, "X", "PAY-CASH", 0, 'r');  // a radio group keeps one shared item
    Add(3, 2, 8, "X", "PAY-CARD", 0, 'r');
    Add(4, 3, 1, "X", "GIFT-WRAP", 0, 'c');  // a check group an item each
    Add(5, 3, 8, "X", "EXPRESS", 0, 'c');
    Add(6, 4, 1, "9(3)", "QTY", 'n');
    for (int id : {2, 3}) FieldById(id).SetNumber(fb::groupId, 1);
    for (int id : {4, 5}) FieldById(id).SetNumber(fb::groupId, 2);
    for (auto [id, kind] : {std::pair<int, uint8_t>{1, 'a'}, {2, 'c'}}) {
        std::vector<uint8_t> g = NewElement({12, 14, 48, 0, 0, 0});
        const ElementRecord e(ByteView(g.data(), g.size()));
        e.PartB().SetI16(gb::id, static_cast<int16_t>(id));
        e.PartC().SetByte(gc::kind, kind);
        AddElement(kGroupSection, g);
    }
    Check({{"GENPAN-CODE", 1}, {"GENPAN-PAY-CASH", 2}, {"GENPAN-GIFT-WRAP", 4}, {"GENPAN-EXPRESS", 5}, {"GENPAN-QTY", 6}},
          {{"GENPAN-ID-PAY-CARD", 3}, {"GENPAN-ID-QTY", 6}});
    EXPECT_EQ(FieldById(3).Number(fb::dataOffset), FieldById(2).Number(fb::dataOffset));
}

TEST_F(CopybookOracle, RepeatGroupWithOccurs) {
    Add(1, 1, 1, "X(6)", "TITLE");
    Add(10, 3, 1, "9(3)", "LINE-NO", 'n');
    Add(11, 3, 10, "X(7)", "ITEM");
    AddOccurrence(12, 10, 2, 4, 1);
    AddOccurrence(13, 11, 2, 4, 10);
    Add(14, 9, 1, "9(5)", "TOTAL", 'n');
    for (int id : {10, 11}) FieldById(id).SetNumber(fb::repeatGroupId, 1);
    std::vector<uint8_t> r = NewElement({10, 44, 4, 4, 4});
    const ElementRecord re(ByteView(r.data(), r.size()));
    re.PartB().SetI16(rb::id, 1);
    re.PartB().SetI16(rb::rowCount, 5);
    re.PartB().SetI16(rb::visibleRows, 2);
    re.PartB().SetI16(rb::columnCount, 1);
    re.PartB().SetI16(rb::memberCount, 2);
    re.PartD().SetI16(0, 10);
    re.PartD().SetI16(2, 11);
    AddElement(kRepeatGroupSection, r);
    Check({{"GENPAN-TITLE", 1}, {"GENPAN-LINE-NO(1)", 10}, {"GENPAN-ITEM(1)", 11}, {"GENPAN-LINE-NO(2)", 12}, {"GENPAN-ITEM(2)", 13}, {"GENPAN-TOTAL", 14}},
          {{"GENPAN-ID-LINE-NO", 10}, {"GENPAN-ID-TOTAL", 14}});
}

}  // namespace
}  // namespace kiv
