// Groups and repeat groups in the editor: members collected from the
// rectangle, moves that take the members along, texts kept by member when
// the member list changes, and the group command run through the editor on
// a panel read from a library on disk.
#include <gtest/gtest.h>

#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Command;
using scripted::Key;

struct FieldSpec {
    int16_t id, row, column;
    uint8_t kind;
    int16_t width = 10;
};

Block FieldBlock(const FieldSpec& f) {
    Block b({0, 44, 74, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 2);
    b.SetB(0, f.id);
    b.SetB(5, f.row);
    b.SetB(6, f.column);
    b.SetB(11, f.width);
    b.SetB(12, 10);
    b.SetB(13, 1);
    b.SetB(14, 1);
    b.SetC(0, "F" + std::to_string(f.id));
    b.C(fc::controlKind) = f.kind;
    b.SetD(0, "X9");
    return b;
}

// The fields' rows, columns and group ids, as the runtime holds them.
struct FieldState {
    int16_t row = -1, column = -1, group = -1, repeat = -1;
};
FieldState FieldNow(int16_t id) {
    Block b = FieldBlock({id, 0, 0, 0});
    FieldState s;
    if (Call(GET_FIELD, b) != 0) return s;
    return {b.B(5), b.B(6), b.B(19), b.B(20)};
}

Block GroupBlock(int16_t id) {
    Block b({0, 14, 48, 204, 0, 0}, 204);
    b.SetB(0, id);
    return b;
}
std::vector<int16_t> Members(Block& g, int countWord, size_t at = 0) {
    std::vector<int16_t> m;
    for (int i = 0; i < g.B(countWord); ++i) m.push_back(LoadI16(&g.bytes[g.DAt() + at + 2 * static_cast<size_t>(i)]));
    return m;
}

// A repeat group of id 1 on row 2 from column 2, one row high, with part D's words and texts.
Block RepeatGroup(int16_t width, const std::vector<int16_t>& words, const std::string& texts) {
    Block r({0, 44, 4, 500, 4}, 500);
    r.SetB(0, 1);
    r.SetB(1, 2);
    r.SetB(2, 2);
    r.SetB(3, width);
    r.SetB(4, 10);
    r.SetB(5, 3);
    r.SetB(21, 2);
    for (size_t i = 0; i < words.size(); ++i) StoreI16(&r.bytes[r.DAt() + 2 * i], words[i]);
    r.SetD(2 * words.size(), texts);
    return r;
}

// The edited panel in "$tempwin", as the editor holds it, with the fields given.
class GroupFixture : public EditorTest {
protected:
    void OpenPanel(const std::vector<FieldSpec>& fields) {
        Block window = WindowBlock("$tempwin", 80, 25);
        ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
        Block panel = PanelBlock("GROUPS", {});
        panel.SetB(0, 80);
        panel.SetB(1, 25);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        for (const FieldSpec& f : fields) {
            Block b = FieldBlock(f);
            ASSERT_EQ(Call(SET_FIELD, b), 0) << f.id;
        }
        editor::Editor().editWindow = editor::MakeName("$tempwin");
        editor::Editor().editPanel = editor::MakeName("GROUPS");
    }
    // A group of kind 'a' set as a program would; its id.
    int16_t AddGroup(int16_t row, int16_t column, int16_t width, int16_t height, uint8_t kind = 'a') {
        Block g = GroupBlock(1);
        g.SetB(1, row);
        g.SetB(2, column);
        g.SetB(3, width);
        g.SetB(4, height);
        g.C(gc::kind) = kind;
        StoreI16(&g.bytes[2 + 2 * 3], 0);
        EXPECT_EQ(Call(SET_GROUP, g), 0);
        return g.B(0);
    }
};

TEST_F(GroupFixture, MembersAreTheFieldsWhoseTopLeftCellLiesInTheRectangle) {
    // A group 25 tenths high at row 3 reaches rows 3 to 5; 30 tenths wide at column 10, columns 10 to 12.
    OpenPanel({{1, 3, 10, 'r'}, {2, 5, 12, 'r'}, {3, 6, 10, 'r'}, {4, 4, 9, 'r', 40}, {5, 4, 13, 'r'},
               {6, 4, 11, 'e', 200}});
    const int16_t id = AddGroup(3, 10, 30, 25);
    ASSERT_EQ(editor::ReadGroupBlock(id), 0);
    ASSERT_EQ(editor::RebuildGroupFromRectangle(), 0);
    Block g = GroupBlock(id);
    ASSERT_EQ(Call(GET_GROUP, g), 0);
    // 4 starts left of it though it reaches in; 6 starts inside though it reaches out.
    EXPECT_EQ(Members(g, 5), (std::vector<int16_t>{1, 6, 2}));  // in section order
    EXPECT_EQ(FieldNow(1).group, id);
    EXPECT_EQ(FieldNow(4).group, 0);
}

TEST_F(GroupFixture, AGroupHoldsNoMoreMembersThanItsBlockReadsBack) {
    std::vector<FieldSpec> fields;
    for (int16_t i = 0; i < 60; ++i) fields.push_back({static_cast<int16_t>(i + 1), static_cast<int16_t>(i / 10), static_cast<int16_t>(i % 10), 'c'});
    OpenPanel(fields);
    const int16_t id = AddGroup(0, 0, 100, 60);
    Dialogs().answers = {'o'};
    ASSERT_EQ(editor::ReadGroupBlock(id), 0);
    editor::RebuildGroupFromRectangle();
    Block g = GroupBlock(id);
    ASSERT_EQ(Call(GET_GROUP, g), 0);
    EXPECT_EQ(g.B(5), static_cast<int16_t>(editor::kMaxGroupMembers));
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_EQ(FieldNow(51).group, 0);
}

TEST_F(GroupFixture, AMoveTakesTheMembersAlongOrCollectsThemAgain) {
    struct Case {
        const char* what;
        uint8_t kind;
        int16_t row, column, width, height;
        std::vector<int16_t> members;    // after the move
        int16_t field1Row, field1Column;  // where field 1 went
    } cases[] = {
        {"moved: the members follow", 'a', 6, 8, 30, 20, {1, 2}, 7, 8},
        {"resized: collected again where it lies", 'a', 1, 2, 60, 20, {1, 2, 3}, 2, 2},
        {"kind n: no field moves", 'n', 6, 8, 30, 20, {}, 2, 2},
        {"not moved: collected again", 'a', 1, 2, 30, 20, {1}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshRuntime();
        OpenPanel({{1, 2, 2, 'r'}, {2, 2, 4, 'r'}, {3, 2, 6, 'r'}});
        const int16_t id = AddGroup(1, 2, 30, 20, c.kind);
        ASSERT_EQ(editor::ReadGroupBlock(id), 0);
        if (c.kind != 'n') editor::RebuildGroupFromRectangle();
        if (c.kind == 'a' && c.members.size() == 1u) {
            // Field 2 moved away while the list still names it: a stay in place recollects.
            Block f = FieldBlock({2, 20, 20, 'r'});
            Call(GET_FIELD, f);
            f.SetB(5, 20);
            Call(DELETE_FIELD, f);
            Call(SET_FIELD, f);
        }
        ASSERT_EQ(editor::ReadGroupBlock(id), 0);
        ASSERT_EQ(editor::MoveGroupTo(c.row, c.column, c.width, c.height), 0);
        Block g = GroupBlock(id);
        ASSERT_EQ(Call(GET_GROUP, g), 0);
        EXPECT_EQ(Members(g, 5), c.members);
        EXPECT_EQ(g.B(1), c.row);
        EXPECT_EQ(FieldNow(1).row, c.field1Row);
        EXPECT_EQ(FieldNow(1).column, c.field1Column);
        for (int16_t m : c.members) EXPECT_EQ(FieldNow(m).group, id) << m;
    }
}

TEST_F(GroupFixture, AMovedRepeatGroupKeepsEachMembersTextsWhenItsMembersChange) {
    OpenPanel({{1, 2, 2, 'e'}, {2, 2, 6, 'e'}, {3, 2, 9, 'e'}, {4, 3, 3, 'h', 40}});
    // Members 1 and 2 with texts: member 1 two texts "AB", "CD"; member 2 one text "XYZ".
    Block r = RepeatGroup(60, {1, 2, 2, 1, 2, 3}, "ABCDXYZ");
    StoreI16(&r.bytes[2 + 2 * 3], 20);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, r), 0);
    const int16_t id = r.B(0);
    ASSERT_EQ(editor::ReadRepeatGroupBlock(id), 0);
    editor::Editor().currentItem = editor::kItemRepeatGroup;
    // Widened: field 3 comes in; the horizontal bar on the row below becomes its bar.
    ASSERT_EQ(editor::MoveRepeatGroupTo(2, 2, 90, 10), 0);
    Block after({0, 44, 4, 500, 0}, 500);
    after.SetB(0, id);
    ASSERT_EQ(Call(GET_REPEAT_GROUP, after), 0);
    ASSERT_EQ(after.B(21), 3);
    EXPECT_EQ(after.B(16), 4);  // the horizontal scroll bar
    std::vector<int16_t> words;
    for (size_t i = 0; i < 9; ++i) words.push_back(LoadI16(&after.bytes[after.DAt() + 2 * i]));
    EXPECT_EQ(words, (std::vector<int16_t>{1, 2, 3, 2, 1, 0, 2, 3, 0}));
    EXPECT_EQ(after.DText(18, 7), "ABCDXYZ");
    // The bar was moved to the group's column and given its width.
    EXPECT_EQ(FieldNow(4).column, 2);
}

TEST_F(GroupFixture, TextsOfAMemberThatLeftAreDroppedAndNoneAreReadPastThePart) {
    OpenPanel({{1, 2, 2, 'e'}, {2, 2, 6, 'e'}});
    // A table whose counts claim more than the part holds: no table.
    Block r = RepeatGroup(80, {1, 2, 200, 1, 100, 3}, "");
    ASSERT_EQ(Call(SET_REPEAT_GROUP, r), 0);
    ASSERT_EQ(editor::ReadRepeatGroupBlock(r.B(0)), 0);
    const editor::RepeatGroupTexts t = editor::SaveRepeatGroupTexts();
    EXPECT_EQ(t.kind, editor::RepeatGroupTexts::kNone);
    EXPECT_EQ(t.members, (std::vector<int16_t>{1, 2}));
}

TEST_F(GroupFixture, DeletingAGroupKeepsItsMembers) {
    OpenPanel({{1, 2, 2, 'r'}, {2, 3, 2, 'r'}, {3, 4, 2, 'r'}});
    const int16_t id = AddGroup(2, 2, 20, 30);
    ASSERT_EQ(editor::ReadGroupBlock(id), 0);
    editor::RebuildGroupFromRectangle();
    ASSERT_EQ(FieldNow(3).group, id);
    ASSERT_EQ(editor::DeleteGroupById(id), 0);
    Block g = GroupBlock(id);
    EXPECT_NE(Call(GET_GROUP, g), 0);
    for (int16_t f : {1, 2, 3}) {
        EXPECT_EQ(FieldNow(f).row, f + 1);
        EXPECT_EQ(FieldNow(f).group, 0);
    }
    EXPECT_EQ(editor::DeleteGroupById(id), -1);
}

// The editor on a panel of three radio buttons read from the library.
class GroupSessionTest : public EditorTest {
protected:
    void WriteRadioPanel() {
        WritePanel("RADIOS", {{1, 2, 3, 'r'}, {2, 3, 3, 'r'}, {3, 4, 3, 'r'}, {4, 9, 3, 'e'}});
    }
    void WritePanel(const std::string& name, const std::vector<FieldSpec>& fields) {
        MakeLibrary();
        ASSERT_EQ(OpenLib(library_), 0);
        Block window = WindowBlock("APPWIN", 80, 25);
        ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
        Block panel = PanelBlock(name, {});
        panel.SetB(0, 60);
        panel.SetB(1, 20);
        panel.SetB(17, 8);
        panel.SetB(18, 16);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        for (const FieldSpec& f : fields) {
            Block b = FieldBlock(f);
            ASSERT_EQ(Call(SET_FIELD, b), 0);
        }
        ASSERT_EQ(Call(WRITE_PANEL), 0);
        Call(CLOSE_WINDOW);
        Call(CLOSE_LIBRARY);
    }
    // The panel as saved, loaded into a window of the test's.
    void LoadStored(const std::string& panel) {
        EXPECT_EQ(OpenLib(library_), 0);
        Block window = WindowBlock("READBACK", 80, 25);
        Call(OPEN_WINDOW, window);
        std::vector<uint8_t> name = NameBlock(panel);
        EXPECT_EQ(Call(LOAD_PANEL, name), 0);
    }
    Block StoredGroup(int16_t id) {
        LoadStored("RADIOS");
        Block g = GroupBlock(id);
        EXPECT_EQ(Call(GET_GROUP, g), 0);
        return g;
    }
};

TEST_F(GroupSessionTest, AGroupMadeOverThreeRadioButtonsIsMovedWithThemAndSaved) {
    WriteRadioPanel();
    // Group command at the cursor (0, 0): no group there, so a new one,
    // placed where it is by Enter; the command again on it, F3 in its
    // options, moves it with the arrows to row 2, column 3 and makes it
    // three rows high; then Save.
    EditorBlock block("RADIOS", "n", {}, {26}, library_);
    scripted::QueueEvents({Key(27), Command(81), Key(13), Key(27), Command(81), Key(317), Key(336), Key(336),
                           Key(333), Key(333), Key(333), Key(401), Key(401), Key(13), Key(27), Command(26)});
    Dialogs().answers = {'y'};
    ASSERT_EQ(RunEditor(block), 0);
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts()[0], "Cursor is not within a group - create a new one?");
    EXPECT_EQ(Dialogs().asked[0].title, "Group");
    // The new group takes no member ("No member") until it is given a kind;
    // the program gives it one as the options dialog would.
    std::vector<uint8_t> select = NameBlock("$tempwin");
    ASSERT_EQ(Call(SELECT_WINDOW, select), 0);
    Block g = GroupBlock(1);
    ASSERT_EQ(Call(GET_GROUP, g), 0);
    EXPECT_EQ(g.B(1), 2);
    EXPECT_EQ(g.B(2), 3);
    EXPECT_EQ(g.B(4), 30);
    EXPECT_EQ(g.B(5), 0);
    EXPECT_EQ(g.C(gc::frame), 'l');
    g.C(gc::kind) = 'a';
    ASSERT_EQ(Call(SET_GROUP, g), 0);

    // The group at the cursor placed where it is (its members collected), then
    // moved three rows down; saved and left.
    EditorBlock resume("", "", {}, {}, "");
    // F3 (317) in the group's options dialog is its move.
    scripted::QueueEvents({Key(27), Command(81), Key(317), Key(13), Key(27), Command(81), Key(317), Key(336), Key(336),
                           Key(336), Key(13), Key(27), Command(26), Key(27), Command(28)});
    ASSERT_EQ(RunEditor(resume), 0);
    Block stored = StoredGroup(1);
    EXPECT_EQ(stored.B(1), 5);
    EXPECT_EQ(Members(stored, 5), (std::vector<int16_t>{1, 2, 3}));
    for (int16_t f : {1, 2, 3}) {
        EXPECT_EQ(FieldNow(f).row, f + 4) << f;
        EXPECT_EQ(FieldNow(f).group, 1) << f;
    }
    EXPECT_EQ(FieldNow(4).row, 9);
}

TEST_F(GroupSessionTest, ARepeatGroupWidenedOverThreeFieldsTakesThemAndTheirScrollBarAndMovesWithThem) {
    WritePanel("ROWS", {{1, 2, 2, 'e', 40}, {2, 2, 8, 'e', 40}, {3, 2, 14, 'e', 40}, {4, 3, 4, 'h', 100}});
    // Made at the cursor (0, 0), 5 columns wide, placed there; then moved to row 2, column 2
    // and widened by 15 columns; saved.
    std::vector<scripted::Event> events = {Key(27), Command(82), Key(13), Key(27), Command(82), Key(316), Key(336),
                                           Key(336), Key(333), Key(333)};
    for (int i = 0; i < 15; ++i) events.push_back(Key(372));
    events.insert(events.end(), {Key(13), Key(27), Command(26)});
    EditorBlock block("ROWS", "n", {}, {26}, library_);
    scripted::QueueEvents(events);
    Dialogs().answers = {'y'};
    ASSERT_EQ(RunEditor(block), 0);
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts()[0], "Cursor is not within a repeat group - create a new one?");
    std::vector<uint8_t> select = NameBlock("$tempwin");
    ASSERT_EQ(Call(SELECT_WINDOW, select), 0);
    Block r({0, 44, 4, 500, 0}, 500);
    r.SetB(0, 1);
    ASSERT_EQ(Call(GET_REPEAT_GROUP, r), 0);
    EXPECT_EQ(r.B(3), 200);
    EXPECT_EQ(Members(r, 21), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(r.B(16), 4);
    EXPECT_EQ(FieldNow(4).column, 2);  // the bar put under the group's first column

    // Moved three rows down with its members and its bar; saved and left.
    EditorBlock resume("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(82), Key(316), Key(336), Key(336), Key(336), Key(13), Key(27), Command(26),
                           Key(27), Command(28)});
    ASSERT_EQ(RunEditor(resume), 0);
    LoadStored("ROWS");
    Block after({0, 44, 4, 500, 0}, 500);
    after.SetB(0, 1);
    ASSERT_EQ(Call(GET_REPEAT_GROUP, after), 0);
    EXPECT_EQ(after.B(1), 5);
    EXPECT_EQ(Members(after, 21), (std::vector<int16_t>{1, 2, 3}));
    for (int16_t f : {1, 2, 3}) EXPECT_EQ(FieldNow(f).row, 5) << f;
    EXPECT_EQ(FieldNow(4).row, 6);
}

TEST_F(GroupSessionTest, AMoveCancelledWithEscLeavesTheGroupWhereItWas) {
    WriteRadioPanel();
    EditorBlock block("RADIOS", "n", {}, {1026}, library_);
    scripted::QueueEvents(
        {Key(27), Command(81), Key(13), Key(27), Command(81), Key(317), Key(336), Key(333), Key(27), Key(27), Command(26)});
    Dialogs().answers = {'y'};
    ASSERT_EQ(RunEditor(block), 0);
    std::vector<uint8_t> select = NameBlock("$tempwin");
    ASSERT_EQ(Call(SELECT_WINDOW, select), 0);
    Block g = GroupBlock(1);
    ASSERT_EQ(Call(GET_GROUP, g), 0);
    EXPECT_EQ(g.B(1), 0);
    EXPECT_EQ(g.B(2), 0);
}

}  // namespace
}  // namespace kiv::test
