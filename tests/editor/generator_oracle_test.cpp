// The default template against GnuCOBOL: the copybook it generates for a
// panel compiles inside a small program, and the record's LENGTH OF, every
// item's offset and every field-id constant are what the runtime has. The
// program then loads the panel through dm6local, binds the generated record,
// converses with accept letter 'n' and reads every plain field's value back:
// each is its item's bytes, and the record is left as it was. Last, every
// field's generated control-value position is held against GET-FIELD. The
// panel is laid out and written as the editor's save does before the
// generator lays it out again, so that what the program reads back is the
// save's numbering and not the generator's own.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>

#include "editor/editor_ops.h"
#include "runtime/library_file.h"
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
    // The bytes each field's format stores, as the editor sets them when the
    // format is typed; the generator works them out again on its own.
    void StoredLengths(std::initializer_list<std::pair<int, int>> lengths) {
        for (auto [id, length] : lengths) FieldById(id).SetNumber(fb::dataLength, static_cast<int16_t>(length));
    }
    // Lays the panel out as a save does and writes it to genpan.pan, takes
    // the offsets from there, generates the copybook, compiles a program
    // that shows each probe and compares. positionsOf names the items of
    // the positions table: every field with a control-value position.
    void Check(const std::vector<std::pair<std::string, int>>& offsetsOf,
               const std::vector<std::pair<std::string, int>>& idsOf,
               const std::vector<std::pair<std::string, int>>& positionsOf) {
        SelectPanelByName(test::Name8(kPanel).data());
        editor::LayOutSavedRecord(0, 1);
        ASSERT_EQ(CreateLib("genpan.pan"), 0);
        SelectPanelByName(test::Name8(kPanel).data());
        ASSERT_EQ(test::Call(WRITE_PANEL), 0);
        CloseAllLibraries();  // written with "w ", which no other process may share
        SelectPanelByName(test::Name8(kPanel).data());
        std::vector<Probe> probes;
        probes.push_back({"LENGTH OF GENPAN-DATA", PanelWord(6)});
        for (auto [item, id] : offsetsOf) probes.push_back({item, FieldById(id).Number(fb::dataOffset)});
        const std::map<int, int> saved = SavedPositions();
        for (auto [item, id] : offsetsOf) savedLength_[id] = FieldById(id).Number(fb::dataLength);
        ASSERT_EQ(Generate(), 0);
        const std::string copybook = test::ReadFileText("GENPAN.cpy");
        ASSERT_NE(copybook, "<missing>");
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
        program << "           MOVE GENPAN-DATA-LENGTH TO SHOWN DISPLAY SHOWN\n";
        probes.push_back({"GENPAN-DATA-LENGTH", probes[0].expected});
        Converse(program, offsetsOf, probes);
        Positions(program, positionsOf, probes);
        program << "           STOP RUN.\n";
        std::string text = program.str();
        text.replace(text.find("       PROCEDURE"), 0, kConverseItems);
        std::ofstream("oracle.cob") << text;
        const std::string compile = std::string(COBC_PATH) + " -x -fstatic-call -I . -I " KIV_COPYBOOKS +
                                    " -o oracle oracle.cob -L " DM6LOCAL_DIR " -ldm6local -Q -Wl,-rpath," DM6LOCAL_DIR
                                    " 2>cobc.err";
        ASSERT_EQ(std::system(compile.c_str()), 0) << test::ReadFileText("cobc.err") << copybook;
        FILE* p = popen(ORACLE_ENV "./oracle", "r");
        ASSERT_NE(p, nullptr);
        std::vector<int> shown, expected;
        char line[64];
        while (fgets(line, sizeof line, p)) shown.push_back(std::stoi(line));
        pclose(p);
        ASSERT_GE(shown.size(), probes.size()) << copybook;
        const std::vector<int> positions(shown.begin() + static_cast<long>(probes.size()), shown.end());
        shown.resize(probes.size());
        for (const Probe& probe : probes) expected.push_back(probe.expected);
        EXPECT_EQ(shown, expected) << copybook;
        CheckPositions(positions, positionsOf, saved, copybook);
    }

    // The saved area index of every field that holds a control-value byte.
    static std::map<int, int> SavedPositions() {
        std::map<int, int> held;
        for (size_t offset = 0, step; (step = SelectFieldAtOffset(offset)) != 0; offset += step) {
            const FieldView f = CurrentField();
            if (!f.IsOccurrence() && f.Number(fb::areaIndex) != 0) held[f.Id()] = f.Number(fb::areaIndex);
        }
        return held;
    }

    // The table holds one item a field; for each item GET-FIELD's result,
    // the generated position and the area index of the loaded panel.
    static void Positions(std::ostringstream& program, const std::vector<std::pair<std::string, int>>& positionsOf,
                          std::vector<Probe>& probes) {
        program << "           COMPUTE SHOWN = LENGTH OF GENPAN-POSITIONS / 2 DISPLAY SHOWN\n";
        probes.push_back({"items of GENPAN-POSITIONS", static_cast<int>(positionsOf.size())});
        for (auto [item, id] : positionsOf)
            program << "           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE\n"
                    << "           MOVE " << id << " TO KIV-FLD-ID\n"
                    << "           SET KIV-GET-FIELD TO TRUE\n"
                    << "           CALL \"dm6local\" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK\n"
                    << "           MOVE KIV-FLD-RESULT TO SHOWN DISPLAY SHOWN\n"
                    << "           MOVE " << item << " TO SHOWN DISPLAY SHOWN\n"
                    << "           MOVE KIV-FLD-AREA-INDEX TO SHOWN DISPLAY SHOWN\n";
    }

    // The listed fields are the ones the save numbered, each generated
    // position is the one the saved panel reports, and the first is 1.
    static void CheckPositions(const std::vector<int>& shown, const std::vector<std::pair<std::string, int>>& positionsOf,
                               const std::map<int, int>& saved, const std::string& copybook) {
        ASSERT_EQ(shown.size(), 3 * positionsOf.size()) << copybook;
        std::map<int, int> generated, runtime;
        for (size_t i = 0; i < positionsOf.size(); ++i) {
            EXPECT_EQ(shown[3 * i], 0) << "GET-FIELD of " << positionsOf[i].first;
            generated[positionsOf[i].second] = shown[3 * i + 1];
            runtime[positionsOf[i].second] = shown[3 * i + 2];
        }
        EXPECT_FALSE(saved.empty());
        EXPECT_EQ(runtime, saved) << copybook;
        EXPECT_EQ(generated, runtime) << copybook;
        int first = INT_MAX;
        for (auto [id, position] : generated) first = std::min(first, position);
        EXPECT_EQ(first, 1) << copybook;
    }

    std::map<int, int> savedLength_;  // data lengths as saved, by field id
    static constexpr const char* kConverseItems =
        "       COPY KIVCALL.\n       COPY KIVLIB.\n       COPY KIVCONV.\n       COPY KIVFIELD.\n"
        "       01  I PIC 9(5) COMP-5.\n       01  OFS PIC 9(5) COMP-5.\n       01  LEN PIC 9(5) COMP-5.\n"
        "       01  SAVED PIC X(4000).\n";

    // The panel from genpan.pan; the program fills the record with
    // bytes that differ from place to place, converses, and shows each
    // answer, 1 for a record left as it was, and for each plain field its
    // item's length and 1 when the field's value is the item's bytes.
    void Converse(std::ostringstream& program, const std::vector<std::pair<std::string, int>>& offsetsOf,
                  std::vector<Probe>& probes) {
        auto call = [&](const char* code, const char* block, const char* result) {
            program << "           SET KIV-" << code << " TO TRUE\n"
                    << "           CALL \"dm6local\" USING KIV-CODE-BLOCK " << block << "\n"
                    << "           MOVE " << result << " TO SHOWN DISPLAY SHOWN\n";
            probes.push_back({code, 0});
        };
        program << "           PERFORM VARYING I FROM 1 BY 1\n"
                << "                   UNTIL I > LENGTH OF GENPAN-DATA\n"
                << "               MOVE FUNCTION CHAR(49 + FUNCTION MOD(I, 75))\n"
                << "                 TO GENPAN-DATA(I:1)\n"
                << "           END-PERFORM\n           MOVE GENPAN-DATA TO SAVED\n"
                << "           INITIALIZE KIV-LIBRARY-BLOCK ALL TO VALUE\n"
                << "           MOVE \"genpan.pan\" TO KIV-LIB-FILE-NAME\n";
        call("OPEN-LIBRARY", "KIV-LIBRARY-BLOCK", "KIV-LIB-RESULT");
        program << "           MOVE \"GENPAN\" TO KIV-NAME\n";
        call("LOAD-PANEL", "KIV-NAME-BLOCK", "KIV-NAME-RESULT");
        program << "           SET KIV-BIND-DATA-AREA TO TRUE\n"
                << "           CALL \"dm6local\" USING KIV-CODE-BLOCK GENPAN-DATA\n"
                << "           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE\n"
                << "           MOVE \"GENPAN\" TO KIV-CNV-PANEL\n           MOVE \"n\" TO KIV-CNV-ACCEPT\n";
        call("CONVERSE", "KIV-CONVERSE-BLOCK", "KIV-CNV-RESULT");
        program << "           IF GENPAN-DATA = SAVED(1:LENGTH OF GENPAN-DATA)\n"
                << "               DISPLAY 1\n           ELSE\n               DISPLAY 0\n           END-IF\n";
        probes.push_back({"record left as it was", 1});
        for (auto [item, id] : offsetsOf) {
            const FieldView f = FieldById(id);
            const uint8_t kind = f.Letter(fc::controlKind);
            if (kind == 'r' || kind == 'c') continue;  // these answer from their value lists
            // An occurrence is asked for by its base field and its number.
            program << "           SET A1 TO ADDRESS OF " << item << "\n"
                    << "           COMPUTE OFS = A1N - A0N + 1\n           MOVE LENGTH OF " << item << " TO LEN\n"
                    << "           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE\n"
                    << "           MOVE " << f.BaseId() << " TO KIV-FLD-ID\n"
                    << "           MOVE " << f.Number(fb::occurrence) << " TO KIV-FLD-OCCURRENCE\n"
                    << "           MOVE LEN TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE\n";
            call("GET-CONTROL-VALUE", "KIV-FIELD-BLOCK", "KIV-FLD-RESULT");
            program << "           MOVE LEN TO SHOWN DISPLAY SHOWN\n"
                    << "           IF KIV-FLD-TEXTS(1:LEN) = GENPAN-DATA(OFS:LEN)\n"
                    << "               DISPLAY 1\n           ELSE\n               DISPLAY 0\n           END-IF\n";
            probes.push_back({item + " length", savedLength_[id]});
            probes.push_back({item + " value", 1});
        }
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
    StoredLengths({{1, 12}, {2, 5}, {3, 6}, {4, 8}, {5, 2}, {6, 6}, {7, 1}, {8, 6}});
    Check({{"GENPAN-CUSTOMER-NAME", 1}, {"GENPAN-BALANCE", 2}, {"GENPAN-PRICE", 3}, {"GENPAN-ORDER-DATE", 4},
           {"GENPAN-RATE", 5}, {"GENPAN-DELTA", 6}, {"GENPAN-FIELD-ID-7", 7}, {"GENPAN-COUNT-OF", 8}},
          {{"GENPAN-ID-CUSTOMER-NAME", 1}, {"GENPAN-ID-FIELD-ID-7", 7}, {"GENPAN-ID-PUSH", 9}},
          // A push button has no data but a control value.
          {{"GENPAN-POS-CUSTOMER-NAME", 1}, {"GENPAN-POS-BALANCE", 2}, {"GENPAN-POS-PRICE", 3},
           {"GENPAN-POS-ORDER-DATE", 4}, {"GENPAN-POS-RATE", 5}, {"GENPAN-POS-DELTA", 6},
           {"GENPAN-POS-FIELD-ID-7", 7}, {"GENPAN-POS-COUNT-OF", 8}, {"GENPAN-POS-PUSH", 9}});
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
    StoredLengths({{1, 4}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 3}});
    for (auto [id, kind] : {std::pair<int, uint8_t>{1, 'a'}, {2, 'c'}}) {
        std::vector<uint8_t> g = NewElement({12, 14, 48, 0, 0, 0});
        const ElementRecord e(ByteView(g.data(), g.size()));
        e.PartB().SetI16(gb::id, static_cast<int16_t>(id));
        e.PartC().SetByte(gc::kind, kind);
        AddElement(kGroupSection, g);
    }
    Check({{"GENPAN-CODE", 1}, {"GENPAN-PAY-CASH", 2}, {"GENPAN-GIFT-WRAP", 4}, {"GENPAN-EXPRESS", 5}, {"GENPAN-QTY", 6}},
          {{"GENPAN-ID-PAY-CARD", 3}, {"GENPAN-ID-QTY", 6}},
          // Radio buttons share their data item but each has its control value.
          {{"GENPAN-POS-CODE", 1}, {"GENPAN-POS-PAY-CASH", 2}, {"GENPAN-POS-PAY-CARD", 3},
           {"GENPAN-POS-GIFT-WRAP", 4}, {"GENPAN-POS-EXPRESS", 5}, {"GENPAN-POS-QTY", 6}});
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
    StoredLengths({{1, 6}, {10, 3}, {11, 7}, {14, 5}});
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
          {{"GENPAN-ID-LINE-NO", 10}, {"GENPAN-ID-TOTAL", 14}},
          // A repeat group's later occurrences are numbered from its members'.
          {{"GENPAN-POS-TITLE", 1}, {"GENPAN-POS-LINE-NO", 10}, {"GENPAN-POS-ITEM", 11}, {"GENPAN-POS-TOTAL", 14}});
}

}  // namespace
}  // namespace kiv
