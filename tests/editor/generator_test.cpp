// Template passes and control markers: which lines are written, where they
// go, and the bounds that keep a template from running away.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/editor/generator_support.h"

namespace kiv {
namespace {

using test::FileExists;
using test::ReadFileText;

class TemplatePasses : public test::GeneratorTest {};

TEST_F(TemplatePasses, LinesWrittenByModesConditionsAndLoops) {
    Add(1, 1, 1, "X(4)", "NAME");
    Add(2, 2, 1, "9(3)", "AMOUNT", 'n');
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"plain lines, line ends copied as data", "a\r\nb\n", "a\r\nb\n"},
        {"a marker that yields nothing drops its line", "x$040y\nz\n", "z\n"},
        {"text before a control marker is lost", "lost$050$040=(AB)\n$040\n", "AB\n"},
        {"condition true writes up to ELSE", "$050$040=(AB)\n$027$040=(AB)\nyes\n$031\nno\n$028\nend\n", "yes\nend\n"},
        {"condition false with the variable empty", "$027$040=(AB)\nyes\n$031\nno\n$028\n", "no\n"},
        {"numeric compare: 10 < 9 is false", "$050$040=(10)\n$027$040<(9)\nyes\n$031\nno\n$028\n", "no\n"},
        {"negative numbers compare as numbers", "$050$040=(-5)\n$027$040<(-2)\nyes\n$028\n", "yes\n"},
        {"text compare", "$027A<(B)\nyes\n$028\n", "yes\n"},
        {"equal needs equal lengths", "$027AB=(AB )\nyes\n$031\nno\n$028\n", "no\n"},
        {"an empty left operand is false", "$027=()\nyes\n$031\nno\n$028\n", "no\n"},
        {"no closed right operand is false", "$027A=(A\nyes\n$031\nno\n$028\n", "no\n"},
        {">= and <=", "$027B>=(B)\nge\n$028\n$027A<=(B)\nle\n$028\n", "ge\nle\n"},
        {"nested conditions inside a false branch write nothing",
         "$027A=(B)\n$027A=(A)\ninner\n$028\nouter\n$028\nend\n", "end\n"},
        {"static loop over no statics consumes its lines", "$033\nS\n$008\nafter\n", "after\n"},
        {"field loop in section order; $021 once, as four blanks", "$019\n$021head\n$009 $017\n$008\n",
         "    head\nNAME 1\nAMOUNT 2\n"},
        {"group loop over no groups", "$057\n$098\n$008\nend\n", "end\n"},
        {"repeated section ends when $052 is written", "$051\nonce\n$052\n$053\nend\n", "once\nend\n"},
        {"repeated section counts with a variable",
         "$050$041=(0)\n$051\n$050$041+(1)\n$041\n$027$041=(3)\n$052\n$028\n$053\n", "1\n2\n3\n"},
        {"nested repeated sections stay inside", "$051\n$051\ni\n$052\n$053\no\n$052\n$053\n", "i\no\n"},
        {"toolbar section without a toolbar writes nothing", "$060\ntool\n$061\nend\n", "end\n"},
        {"$020 produces nothing", "$020\nend\n", "end\n"},
        {"unknown markers stay as they are", "$999 x\n", "$999 x\n"},
        {"a loop without its end line stops at the input's end", "$019\n$009\n", "NAME\nAMOUNT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("out.txt");
        ResetGeneratorPersistentState();
        EXPECT_EQ(Run(c.body), c.expected);
    }
}

TEST_F(TemplatePasses, TargetFiles) {
    WriteTemplate("no target\n");
    EXPECT_EQ(Generate(), 0);
    EXPECT_FALSE(FileExists("no target"));

    WriteTemplate("x$000out.txt\nA\n");  // text before the marker is part of the name
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(ReadFileText("xout.txt"), "A\n");

    WriteTemplate("$000$001.cbl\nB\n$000second.txt   \nC\n");  // the panel's name; trailing blanks dropped
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(ReadFileText("GENPAN.cbl"), "B\n");
    EXPECT_EQ(ReadFileText("second.txt"), "C\n");

    WriteTemplate("$abcdollar.txt\nD\n");  // three non-digits are marker 0
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(ReadFileText("dollar.txt"), "D\n");

    const std::string longName(100, 'n');  // cut at 79 characters
    WriteTemplate("$000" + longName.substr(0, 90) + "\nE\n");
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(ReadFileText(longName.substr(0, 79)), "E\n");

    std::ofstream("kept.txt") << "old";  // headless, the question is answered No
    WriteTemplate("$029kept.txt\nF\n$029fresh.txt\nG\n");
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(ReadFileText("kept.txt"), "old");
    EXPECT_EQ(ReadFileText("fresh.txt"), "G\n");

    WriteTemplate("$000missing/dir/out.txt\nH\n$000after.txt\nI\n");
    EXPECT_EQ(Generate(), 0);
    EXPECT_EQ(ReadFileText("after.txt"), "I\n");
    EXPECT_NE(std::find(Messages().begin(), Messages().end(), "Failed to open target file"), Messages().end());

    WriteTemplate("$000end.txt\nJ$");  // a '$' at the very end of the template
    EXPECT_EQ(Generate(), 0);
    EXPECT_TRUE(FileExists("J"));
}

TEST_F(TemplatePasses, MissingTemplateAnswersMinusOne) {
    EXPECT_EQ(Generate(), -1);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), "Cannot open template file");
}

TEST_F(TemplatePasses, WithoutItsProgressPanelTheGeneratorClosesNoWindow) {
    // No open library holds "$genpanl": the program's window current before
    // the run is still there after it.
    test::Block w = test::WindowBlock("USERWIN", 40, 10);
    ASSERT_EQ(test::Call(OPEN_WINDOW, w), 0);
    ASSERT_EQ(test::Call(SET_PANEL, panel_), 0);
    scripted::DisplayCalls().clear();
    EXPECT_EQ(Run("A\n"), "A\n");
    EXPECT_TRUE(scripted::CallsNamed({"DestroyCurrentWindow"}).empty());
    std::vector<uint8_t> select = test::NameBlock("USERWIN");
    EXPECT_EQ(test::Call(SELECT_WINDOW, select), 0);
}

TEST_F(TemplatePasses, FieldLoopOrdersAndDropsEqualOffsets) {
    // Three radio fields share one data item; $007 goes by data offset.
    Add(1, 3, 1, "X(5)", "LAST");
    Add(2, 1, 1, "X", "R1", 0, 'r');
    Add(3, 1, 5, "X", "R2", 0, 'r');
    Add(4, 2, 1, "X(2)", "MID");
    for (int id : {2, 3}) FieldById(id).SetNumber(fb::groupId, 1);
    std::vector<uint8_t> g = NewElement({12, 14, 48, 0, 0, 0});
    const ElementRecord e(ByteView(g.data(), g.size()));
    e.PartB().SetI16(gb::id, 1);
    e.PartC().SetByte(gc::kind, 'a');
    AddElement(kGroupSection, g);
    const std::string loop = "$007\n$009 $024\n$008\n";
    // By data offset, equal offsets in section order; the gap counter is what
    // lies free before each item (the second radio field overlaps the first).
    EXPECT_EQ(Run(loop), "R1 0\nR2 -1\nMID 0\nLAST 0\n");
    // After a copied loop line that begins with $023 only the first of equal
    // offsets comes out, in later loops of the generation too.
    EXPECT_EQ(Run("$019\n$023\n$008\n" + loop), "R1 0\nMID 0\nLAST 0\n");
}

TEST_F(TemplatePasses, ControlValuePositionsStartAtOneAndGapsCountTheFreeOnes) {
    // Positions index the program's control-value area from its first byte,
    // so the first field takes 1; B keeps its own 6, leaving 2-5 free.
    Add(1, 1, 1, "X", "A");
    FieldView b = Add(2, 2, 1, "X", "B");
    b.SetLetter(fc::layoutFlags, kLayoutOwnAreaIndex);
    b.SetNumber(fb::areaIndex, 6);
    Add(3, 3, 1, "X", "C");
    EXPECT_EQ(Run("$018\n$009 $026N20(2) $024\n$008\n$003\n"), "A 1 0\nB 6 4\nC 7 0\n7\n");
}

TEST_F(TemplatePasses, TheToolbarsDataAndPositionsFollowThePanels) {
    Add(1, 1, 1, "X", "A");
    Add(2, 2, 1, "X(3)", "B");
    test::Block toolbar = test::PanelBlock("GENTBAR", {0, 0});
    ASSERT_EQ(test::Call(SET_PANEL, toolbar), 0);
    Add(5, 1, 1, "X(2)", "SAVE");
    panel_.SetC(57, "GENTBAR ");
    ASSERT_EQ(test::Call(SET_PANEL, panel_), 0);
    // The panel holds positions 1-2 and bytes 0-3; the toolbar goes on from there.
    EXPECT_EQ(Run("$060\n$019\n$009 $026N20(2) $026N14(2)\n$008\n$061\n$019\n$009 $026N20(2)\n$008\n"),
              "SAVE 3 4\nA 1\nB 2\n");
}

TEST_F(TemplatePasses, SectionFilesAreNumberedLikeAStackAndRemoved) {
    Add(1, 1, 1, "X", "A");
    AddStatic(1, 5, 1, "Hi");
    // A planted link in the first section file's place is passed over, never
    // followed or written through.
    std::ofstream("victim.txt") << "safe";
    ASSERT_EQ(symlink("victim.txt", "KIVgen.001"), 0);
    // The static loop's section ends at the first $008 line: the field loop
    // inside it copies the rest of that section into a file of its own.
    const std::string nested = Run("$033\n$019\n$009\n$008\n$019\n$009\n$008\n");
    EXPECT_EQ(nested, "A\nA\n");
    EXPECT_EQ(ReadFileText("victim.txt"), "safe");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("KIVgen.", 0) == 0) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"KIVgen.001"});  // only the planted link is left
}

TEST_F(TemplatePasses, EndlessRepetitionStopsWithAMessage) {
    const std::string out = Run("$051\nx\n$053\nnever\n");
    EXPECT_EQ(out.size(), 2u * kMaxRepeatPasses);
    EXPECT_EQ(out.find("never"), std::string::npos);
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back().find("Repeated section stopped"), std::string::npos);
}

TEST_F(TemplatePasses, OutputAndNestingAreBounded) {
    for (int id = 1; id <= 20; ++id) Add(id, id, 1, "X", "F" + std::to_string(id));
    SetGeneratorOutputLimit(100);
    const std::string out = Run("$019\n$019\n0123456789\n$008\n$008\n");
    EXPECT_LE(out.size(), 100u);
    EXPECT_NE(Messages().back().find("size limit"), std::string::npos);
    SetGeneratorOutputLimit(0);

    // Loops inside loops multiply the lines read: bounded too.
    SetGeneratorLineLimit(5000);
    Run("$019\n$019\n$019\n$019\n$008\n");
    EXPECT_NE(Messages().back().find("work limit"), std::string::npos);
    SetGeneratorLineLimit(0);

    std::string deep;
    for (int i = 0; i < 3 * kMaxTemplateNesting; ++i) deep += "$027A=(A)\n";
    deep += "inside\n";
    EXPECT_EQ(Run(deep).find("inside"), std::string::npos);
    EXPECT_NE(Messages().back().find("nested too deeply"), std::string::npos);
}

TEST_F(TemplatePasses, LongLinesContinueAsLinesOfTheirOwn) {
    const std::string plain(150, 'p');
    EXPECT_EQ(Run(plain + "\n"), plain + "\n");
    // A marker cut by the 99-character limit is read from what the line
    // holds: a '$' with nothing after it is marker 0, naming a target by the
    // text before it, and the continuation goes there.
    const std::string text(98, 'a');
    EXPECT_EQ(Run(text + "$036\n"), "");
    EXPECT_EQ(ReadFileText(std::string(79, 'a')), "036\n");  // names hold 79 characters
}

// A field with a place in the tab order and an input state, as the editor sets them.
FieldView AddInTabOrder(int id, int row, int tab, uint8_t state = 0) {
    test::FieldBytes f;
    f.Id(id).At(row, 1).Name("T" + std::to_string(id)).Number(fb::widthChars, 2).Number(fb::widthTenths, 20)
        .Number(fb::tabPosition, static_cast<int16_t>(tab)).Letter(fc::inputState, state).Piece(1, "X(2)");
    std::vector<uint8_t> b = f.Block();
    EXPECT_EQ(test::Call(SET_FIELD, b), 0);
    return FieldById(id);
}

TEST_F(TemplatePasses, TabOrderLoopSkipsHolesSkippedFieldsAndOccurrences) {
    AddInTabOrder(1, 1, 3);
    AddInTabOrder(2, 2, 1);
    AddInTabOrder(3, 3, 2, 'g');  // taken by the cursor only through the mouse
    AddInTabOrder(4, 4, 5);       // leaves the tab order's place 4 empty
    AddOccurrence(12, 1, 2, 6, 1);
    EXPECT_EQ(Run("$056\n$017\n$008\n"), "2\n1\n4\n");
    EXPECT_EQ(Run("$019\n$017\n$008\n"), "1\n2\n3\n4\n");  // section order, for contrast
}

}  // namespace
}  // namespace kiv
