// The work area and the item commands through the real editor: groups and
// repeat groups inserted where the user points, items deleted by pointing
// and at the cursor, the menu bar and the toolbar added and taken away, the
// current item moved through its frame, and insertions the panel cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "editor/block_operations.h"
#include "editor/editor_state.h"
#include "runtime/group_record.h"
#include "runtime/repeat_group.h"
#include "runtime/static_items.h"
#include "tests/editor/editor_support.h"
#include "tests/support/library_validator.h"

namespace kiv::test {
namespace {

using scripted::Click;
using scripted::Command;
using scripted::Key;

void SelectWindow(const std::string& name) {
    std::vector<uint8_t> b = NameBlock(name);
    Call(SELECT_WINDOW, b);
}

// GET-GROUP (or GET-REPEAT-GROUP) of the panel in a window; the block, result 1 when absent.
Block GroupIn(const std::string& window, int16_t id, bool repeat = false) {
    SelectWindow(window);
    Block b = repeat ? Block({0, 44, 4, 100, 0}, 100) : Block({0, 14, 48, 100, 0, 0}, 100);
    b.SetB(0, id);
    Call(repeat ? GET_REPEAT_GROUP : GET_GROUP, b);
    return b;
}

// GET-STATIC-ITEM at a cell of the panel in a window; "" with found false when there is none.
std::string StaticIn(const std::string& window, int16_t row, int16_t column, bool* found, uint8_t* kind = nullptr,
                     uint8_t* lineStyle = nullptr) {
    SelectWindow(window);
    Block b({0, 12, 4, 80, 0}, 80);
    b.SetB(1, row);
    b.SetB(2, column);
    *found = Call(GET_STATIC_ITEM, b) == 0;
    if (kind) *kind = b.C(sc::kind);
    if (lineStyle) *lineStyle = b.C(sc::lineStyle);
    return *found ? b.DText(0, static_cast<size_t>(b.Word(4))) : "";
}

Block PanelIn(const std::string& window, const std::string& panel) {
    SelectWindow(window);
    Block b = PanelBlock(panel, {}, 200);
    Call(GET_PANEL, b);
    return b;
}

class WorkAreaTest : public EditorTest {
protected:
    // Runs the editor on ORDERS with the events; a listed Save (26) ends the call.
    void Run(std::vector<scripted::Event> events) {
        events.push_back(Key(27));
        events.push_back(Command(26));
        scripted::QueueEvents(events);
        EditorBlock block(first_ ? "ORDERS" : "", first_ ? "n" : "", {}, {26}, first_ ? library_ : "");
        first_ = false;
        ASSERT_EQ(RunEditor(block), 0);
        ASSERT_EQ(block.Result(1), 26) << "the call ended before the events did";
    }
    bool first_ = true;
};

TEST_F(WorkAreaTest, GroupsAndRepeatGroupsGoWhereTheUserPointsWithTheirDefaults) {
    MakeLibrary();
    // Cells of 8 x 16 pixels: the click at (80, 32) is row 2, column 10.
    // Enter takes each where it was put.
    Run({Key(27), Key(513), Click(0, 80, 32), Key(13), Key(27), Key(514), Click(0, 160, 96), Key(13)});
    const Block group = GroupIn("$tempwin", 1);
    ASSERT_EQ(group.Result(), 0);
    EXPECT_EQ(group.B(1), 2);
    EXPECT_EQ(group.B(2), 10);
    EXPECT_EQ(group.B(3), 400 / 8);
    EXPECT_EQ(group.B(4), 160 / 16);
    Block g = group;
    EXPECT_EQ(g.C(gc::tab), 'n');
    EXPECT_EQ(g.C(gc::kind), 'n');
    EXPECT_EQ(g.C(gc::frame), 'l');
    Block repeat = GroupIn("$tempwin", 1, true);
    ASSERT_EQ(repeat.Result(), 0);
    EXPECT_EQ(repeat.B(1), 6);
    EXPECT_EQ(repeat.B(2), 20);
    EXPECT_EQ(repeat.B(3), 50);
    EXPECT_EQ(repeat.C(rc::frame), 'l');
    EXPECT_EQ(editor::Editor().cursorRow, 6);
    EXPECT_EQ(editor::Editor().cursorColumn, 20);
    EXPECT_TRUE(AskedTexts().empty());

    // Pointing anywhere but the panel cancels: no second group, the cursor at (0, 0).
    Run({Key(27), Key(513), Key(27)});
    EXPECT_EQ(GroupIn("$tempwin", 2).Result(), 1);
    EXPECT_EQ(editor::Editor().cursorRow, 0);
    EXPECT_EQ(editor::Editor().cursorColumn, 0);
}

TEST_F(WorkAreaTest, ACancelledPlacementTakesTheNewGroupAwayAgain) {
    MakeLibrary();
    Run({});
    Block main = WindowBlock("$mainwin", 0, 0, "", 80);
    ASSERT_EQ(Call(GET_WINDOW, main), 0);
    scripted::Event toMain;
    toMain.switchWindow = main.B(0);
    // Esc while placing, then a switch to the main window while placing.
    Run({Key(27), Key(513), Click(0, 80, 32), Key(27), Key(27), Key(514), Click(0, 80, 32), toMain});
    EXPECT_EQ(GroupIn("$tempwin", 1).Result(), 1);
    EXPECT_EQ(GroupIn("$tempwin", 1, true).Result(), 1);
    EXPECT_TRUE(AskedTexts().empty());
}

TEST_F(WorkAreaTest, ADeletedFieldLeavesItsGroupsMemberList) {
    MakeLibrary();
    // A radio button at (2, 10) inside a group of 5 columns there (the group of kind 'n' takes no members).
    Run({Key(27), Key(513), Click(0, 72, 32), Key(13), Key(27), Key(505), Click(0, 80, 32)});
    SelectWindow("$tempwin");
    Block g = GroupIn("$tempwin", 1);
    ASSERT_EQ(g.Result(), 0);
    g.C(gc::kind) = 0;  // a group that collects its members
    g.SetB(5, 0);
    ASSERT_EQ(Call(SET_GROUP, g), 0);
    ASSERT_EQ(editor::RefreshGroupMembers(1), 0);
    ASSERT_EQ(GroupIn("$tempwin", 1).B(5), 1) << "the radio button is its member";
    editor::Editor().cursorRow = 2;
    editor::Editor().cursorColumn = 10;
    Run({Key(27), Command(53)});
    const Block after = GroupIn("$tempwin", 1);
    ASSERT_EQ(after.Result(), 0);
    EXPECT_EQ(after.B(5), 0) << "no member names the deleted field";
}

TEST_F(WorkAreaTest, ItemsAreDeletedByPointingAndAtTheCursorByKind) {
    MakeLibrary();
    // A text at (0, 0), a group at (2, 10); then Delete by pointing at the text.
    Run({Key(27), Command(41), Key(27), Key(513), Click(0, 80, 32), Key(13)});
    bool found = false;
    StaticIn("$tempwin", 0, 0, &found);
    ASSERT_TRUE(found);
    Run({Key(27), Key(521), Click(0, 4, 4)});
    StaticIn("$tempwin", 0, 0, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(editor::Editor().currentItem, 0);

    // The cursor inside the group, on no field or text: 53 deletes nothing, 86 the group.
    editor::Editor().cursorRow = 2;
    editor::Editor().cursorColumn = 11;
    Run({Key(27), Command(53)});
    EXPECT_EQ(GroupIn("$tempwin", 1).Result(), 0);
    editor::Editor().cursorRow = 2;
    editor::Editor().cursorColumn = 11;
    Run({Key(27), Command(86)});
    EXPECT_EQ(GroupIn("$tempwin", 1).Result(), 1);
}

TEST_F(WorkAreaTest, ADraggedRectangleSelectsABlockAndDraggingItMovesTheItems) {
    MakeLibrary();
    // The scratch file of an earlier test went with its directory: the start-up makes a new one.
    editor::DeleteScratchFile();
    // Texts at (0, 0) and (1, 0); in the work area a plain click drags
    // nothing, then a rectangle of 6 x 2 cells, then the selection dragged
    // 3 right and 2 down.
    scripted::QueueDraggedRectangle(0, 0, 0);
    scripted::QueueDraggedRectangle('3', 0, 0, 6, 2);
    scripted::QueueDraggedRectangle('i', 3, 2);
    Run({Key(27), Command(41), Key(27), Key(501), Click(0, 0, 16), Click(0, 8, 8), Click(0, 8, 8), Click(0, 40, 40)});
    bool found = false;
    for (int16_t row : {0, 1}) {
        StaticIn("$tempwin", row, 0, &found);
        EXPECT_FALSE(found) << row;
        StaticIn("$tempwin", static_cast<int16_t>(row + 2), 3, &found);
        EXPECT_TRUE(found) << row;
    }
    // The selection went with the items; the Esc that left the work area cleared it.
    const editor::BlockRectangle s = editor::CurrentBlockSelection();
    EXPECT_EQ(s.column, 3);
    EXPECT_EQ(s.row, 2);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.width, 0);
}

// The block scratch file as it is on disk (its name is written with '\').
std::vector<uint8_t> ScratchBytes() {
    std::string name = editor::ScratchFileName();
    std::replace(name.begin(), name.end(), '\\', '/');
    std::ifstream in(name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entries of the scratch file in the copy layout.
size_t ScratchEntries() {
    editor::ScratchContents c;
    std::vector<uint8_t> file = ScratchBytes();
    editor::ReadScratchContents(ByteView(file.data(), file.size()), editor::kScratchCopyLayout, c);
    return c.entries.size();
}

// Ctrl+Down starts a rectangle over both texts of the block tests; the user
// goes to the main window with a command while it is framed, and there
// chooses Copy, which the call lists to run and then return: the scratch
// file shows whether the rectangle became the selection.
int16_t FrameBothTextsAndCopyAfter(int16_t menuId) {
    Block main = WindowBlock("$mainwin", 0, 0, "", 80);
    if (Call(GET_WINDOW, main) != 0) return -1;
    scripted::QueueDraggedRectangle('3', 0, 0, 6, 2);
    scripted::Event command = Command(menuId);
    command.switchWindow = main.B(0);
    scripted::QueueEvents({Key(401), command, Command(162)});
    EditorBlock block("", "", {}, {1162}, "");
    editor::RunEditorSession(block.data());
    return block.Result(1);
}

// The two texts of the block tests, at (0, 0) and, placed by a click, (1, 0).
const std::vector<scripted::Event> kTwoTexts = {Key(27), Command(41), Key(27), Key(501), Click(0, 0, 16)};

TEST_F(WorkAreaTest, ARectangleSizedByKeysIsMovedByTheArrowsAndUndoneAsOneChange) {
    MakeLibrary();
    editor::DeleteScratchFile();
    // Ctrl+Down at the cursor starts a rectangle and Ctrl+Right sizes it;
    // the Right that does not fit the sizing makes it the selection and
    // then moves it, with the next Right and Down; Enter drops it there.
    for (int answer : {0, 0, 1, 0, 0, 0}) scripted::QueueNudgeAnswer(answer);
    scripted::QueueDraggedRectangle('3', 0, 0, 6, 2);
    scripted::QueueDraggedRectangle('i', 2, 1);
    std::vector<scripted::Event> events = kTwoTexts;
    for (int16_t k : {401, 372, 333, 333, 336, 13}) events.push_back(Key(k));
    Run(events);
    const std::vector<std::string> nudges = scripted::CallsNamed({"NudgeSelectedItem"});
    std::vector<std::string> keys;
    for (const std::string& n : nudges) keys.push_back(n.substr(0, n.find(',')));
    const std::vector<std::string> expected = {"NudgeSelectedItem(401", "NudgeSelectedItem(372", "NudgeSelectedItem(333",
                                               "NudgeSelectedItem(333", "NudgeSelectedItem(333", "NudgeSelectedItem(336",
                                               "NudgeSelectedItem(13"};
    EXPECT_EQ(keys, expected) << "the Right that ended the sizing is handed on";
    bool found = false;
    for (int16_t row : {0, 1}) {
        StaticIn("$tempwin", row, 0, &found);
        EXPECT_FALSE(found) << row;
        StaticIn("$tempwin", static_cast<int16_t>(row + 1), 2, &found);
        EXPECT_TRUE(found) << row;
    }
    EXPECT_EQ(editor::Editor().modified, 1);
    EXPECT_LT(ScratchBytes().size(), 4u) << "the scratch file is emptied after the drag";
    // One Undo puts both texts back: the snapshot was taken before the move.
    Run({Key(27), Command(165)});
    for (int16_t row : {0, 1}) {
        StaticIn("$tempwin", row, 0, &found);
        EXPECT_TRUE(found) << row;
    }
}

TEST_F(WorkAreaTest, ASwitchToAMenuCommandKeepsTheFramedBlockOnlyForBlockCommands) {
    MakeLibrary();
    editor::DeleteScratchFile();
    Run(kTwoTexts);
    struct Case {
        int16_t menuId;  // the command the switch came with
        size_t copied;   // entries the Copy that follows finds in the block
    };
    const Case cases[] = {{26, 0}, {41, 0}, {161, 2}, {162, 2}, {164, 2}, {166, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuId);
        EXPECT_EQ(FrameBothTextsAndCopyAfter(c.menuId), 162) << "the Copy came to the main window";
        EXPECT_EQ(ScratchEntries(), c.copied);
    }
}

TEST_F(WorkAreaTest, APlainClickKeepsACopiedBlockAndADraggedOneEmptiesTheScratchFile) {
    MakeLibrary();
    editor::DeleteScratchFile();
    Run(kTwoTexts);
    ASSERT_EQ(FrameBothTextsAndCopyAfter(162), 162);
    ASSERT_EQ(ScratchEntries(), 2u);
    // A click that drags nothing; then a rectangle drawn with the mouse.
    Run({Click(0, 40, 40)});
    EXPECT_EQ(ScratchEntries(), 2u) << "a plain click";
    scripted::QueueDraggedRectangle('3', 0, 0, 6, 2);
    Run({Click(0, 40, 40)});
    EXPECT_EQ(ScratchEntries(), 0u) << "after a drag";
}

TEST_F(WorkAreaTest, ABlockTheFrameCannotLetGoIsNotMovedAndSaysWhy) {
    MakeLibrary();
    scripted::SetAnswer("SuspendItemFrame", -2);
    scripted::QueueDraggedRectangle('3', 0, 0, 6, 2);
    scripted::QueueDraggedRectangle('i', 3, 2);
    std::vector<scripted::Event> events = kTwoTexts;
    events.push_back(Click(0, 8, 8));
    events.push_back(Click(0, 8, 8));
    Run(events);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Cannot move items within a group"});
    bool found = false;
    StaticIn("$tempwin", 0, 0, &found);
    EXPECT_TRUE(found) << "not moved";
}

TEST_F(WorkAreaTest, TheLineUnderTheToolbarDraggedByAClickResizesTheToolbar) {
    MakeLibrary();
    Run({Key(27), Command(83)});
    editor::EditorState& e = editor::Editor();
    ASSERT_EQ(e.toolbarHeight, 32);
    editor::SwitchEditTarget('m', 1);
    // The click that ends the drag of the line, 16 pixels down; then a click without one.
    scripted::QueueSplitterDistance(16);
    Run({Click(0, 8, 40), Click(0, 8, 40)});
    EXPECT_EQ(e.toolbarHeight, 48);
    Block window = WindowBlock("$tbarwin", 0, 0, "", 80);
    ASSERT_EQ(Call(GET_WINDOW, window), 0);
    EXPECT_EQ(window.B(5), 48);
    EXPECT_EQ(PanelIn("$tbarwin", "$tbar000").B(1), 48) << "the toolbar panel's height";
    EXPECT_FALSE(e.targetIsToolbar) << "the panel stays the target";
    bool found = false;
    StaticIn("$tbarwin", 47, 0, &found);
    EXPECT_TRUE(found) << "the separator moved to the new last row";
}

TEST_F(WorkAreaTest, AColourChosenInTheToolbarOptionsFlattensTheSeparator) {
    MakeLibrary();
    Run({Key(27), Command(83)});
    uint8_t style = 0;
    bool found = false;
    StaticIn("$tbarwin", 31, 0, &found, nullptr, &style);
    ASSERT_TRUE(found);
    ASSERT_EQ(style, 1) << "a toolbar without a colour has the raised line";
    // The options: F2 for the colour list, down to the next colour, Enter takes
    // it; Enter accepts the options.
    Run({Key(27), Command(85), Key(316), Key(336), Key(13), Key(13)});
    ASSERT_NE(editor::Editor().toolbarState.colour, 0);
    StaticIn("$tbarwin", 31, 0, &found, nullptr, &style);
    ASSERT_TRUE(found);
    EXPECT_EQ(style, 0);
}

TEST_F(WorkAreaTest, TheMenuBarComesWithAnEmptyMenuAndGoesWithTheRowAboveThePanel) {
    MakeLibrary();
    Run({Key(27), Command(52)});
    Block panel = PanelIn("$tempwin", "ORDERS");
    ASSERT_EQ(panel.Result(), 0);
    EXPECT_EQ(panel.B(13), -1);
    EXPECT_EQ(panel.CText(8, 8), "$menu000");
    EXPECT_TRUE(editor::Editor().panelHasMenuBar);
    bool found = false;
    StaticIn("$mscrwin", 2, 0, &found);
    EXPECT_TRUE(found) << "the menu line drawn on the menu-bar window";
    EXPECT_EQ(editor::Editor().modified, 1);

    // Delete the menu bar (54): the flag, the name and the drawn line go.
    Run({Key(27), Command(54)});
    panel = PanelIn("$tempwin", "ORDERS");
    EXPECT_EQ(panel.B(13), 0);
    EXPECT_EQ(panel.CText(8, 8), std::string(8, '\0'));
    EXPECT_FALSE(editor::Editor().panelHasMenuBar);
    StaticIn("$mscrwin", 2, 0, &found);
    EXPECT_FALSE(found);
}

TEST_F(WorkAreaTest, TheMenuBarRowIsReachedOnCellsTallerThanTheBar) {
    MakeLibrary();
    Run({Key(27), Command(52)});
    // Cells of 32 pixels: the 20-pixel bar still covers row -1.
    editor::Editor().mainState.cellHeight = 32;
    Run({Key(27), Command(54)});
    EXPECT_EQ(PanelIn("$tempwin", "ORDERS").B(13), 0);
    EXPECT_FALSE(editor::Editor().panelHasMenuBar);
}

TEST_F(WorkAreaTest, TheToolbarIsASecondPanelWithItsSeparatorAndRefusesRepeatGroups) {
    MakeLibrary();
    Run({Key(27), Command(83)});
    editor::EditorState& e = editor::Editor();
    EXPECT_EQ(e.toolbarHeight, 32);
    EXPECT_TRUE(e.targetIsToolbar);
    Block window = WindowBlock("$tbarwin", 0, 0, "", 80);
    ASSERT_EQ(Call(GET_WINDOW, window), 0);
    EXPECT_EQ(window.B(4), 1280);
    EXPECT_EQ(window.B(5), 32);
    bool found = false;
    uint8_t kind = 0;
    const std::string line = StaticIn("$tbarwin", 31, 0, &found, &kind);
    ASSERT_TRUE(found) << "the separator on the toolbar's last pixel row";
    EXPECT_EQ(kind, 'l');
    EXPECT_EQ(line, std::string(1, static_cast<char>(196)));
    EXPECT_EQ(PanelIn("$tempwin", "ORDERS").CText(57, 8), "$tbar000");

    // A repeat group while the toolbar is the target is refused.
    Dialogs().answers = {'o'};
    Run({Key(27), Key(514)});
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts()[0], "Repeat groups not allowed in toolbar");
    EXPECT_EQ(Dialogs().asked[0].title, "Error");
    EXPECT_EQ(GroupIn("$tbarwin", 1, true).Result(), 1);

    Run({Key(27), Command(84)});
    EXPECT_EQ(e.toolbarHeight, 0);
    EXPECT_FALSE(e.targetIsToolbar);
    Block gone = WindowBlock("$tbarwin", 0, 0, "", 80);
    EXPECT_NE(Call(GET_WINDOW, gone), 0);
    EXPECT_EQ(PanelIn("$tempwin", "ORDERS").CText(57, 8), std::string(8, '\0'));
}

TEST_F(WorkAreaTest, EnterOnAnItemFramesItNudgesItAndCommitsTheNewPlace) {
    MakeLibrary();
    // A plain field at (0, 0); Enter, Right, Down, Enter.
    Run({Key(27), Command(42), Key(13), Key(333), Key(336), Key(13)});
    const std::vector<std::string> calls =
        scripted::CallsNamed({"FrameSelectedItem", "NudgeSelectedItem", "CommitItemGeometry"});
    const std::vector<std::string> expected = {
        "FrameSelectedItem(1,0,0)",   "NudgeSelectedItem(333,0,0,0,0)", "NudgeSelectedItem(336,0,0,0,0)",
        "NudgeSelectedItem(13,0,0,0,0)", "FrameSelectedItem(1,1,0)",    "CommitItemGeometry"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(editor::Editor().modified, 1);
}

TEST_F(WorkAreaTest, AGroupThePanelCannotHoldIsRefusedWithAMessage) {
    MakeLibrary();
    Run({});
    SelectWindow("$tempwin");
    for (int16_t id = 1; id <= 100; ++id) {
        Block g({0, 14, 48, 0, 0, 0}, 0);
        g.SetB(0, id);
        g.SetB(1, static_cast<int16_t>(id));
        g.SetB(3, 10);
        g.SetB(4, 10);
        ASSERT_EQ(Call(SET_GROUP, g), 0) << id;
    }
    Dialogs().answers = {'o'};
    Run({Key(27), Key(513), Click(0, 80, 32)});
    ASSERT_FALSE(AskedTexts().empty());
    EXPECT_EQ(AskedTexts()[0], "The panel cannot hold another item");
    EXPECT_EQ(GroupIn("$tempwin", 100).B(1), 100) << "the groups there are kept";
    EXPECT_EQ(editor::Editor().cursorRow, 0);
}

TEST_F(WorkAreaTest, AGroupAMenuBarAndAToolbarAreSavedAndReadBack) {
    MakeLibrary();
    Run({Key(27), Key(513), Click(0, 80, 32), Key(13), Key(27), Command(52), Key(27), Command(83)});
    // Saved by the unlisted Save of the next call, which ends with Exit listed.
    EditorBlock save("", "", {}, {28}, "");
    scripted::QueueEvents({Key(27), Command(26), Key(27), Command(28)});
    ASSERT_EQ(RunEditor(save), 0);
    ASSERT_EQ(save.Result(1), 28);
    EXPECT_EQ(editor::Editor().modified, 0) << "saved";
    EXPECT_TRUE(AskedTexts().empty());

    // Left, and opened again: the menu bar and the toolbar come back with it.
    EditorBlock leave("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(28)});
    ASSERT_EQ(RunEditor(leave), 0);
    ASSERT_EQ(editor::Editor().active, 0);
    EditorBlock reopen("ORDERS", "n", {}, {28}, library_);
    scripted::QueueEvents({Key(27), Command(28)});
    ASSERT_EQ(RunEditor(reopen), 0);
    EXPECT_TRUE(editor::Editor().panelHasMenuBar);
    EXPECT_EQ(editor::Editor().toolbarHeight, 32);
    Block reopened = WindowBlock("$tbarwin", 0, 0, "", 80);
    ASSERT_EQ(Call(GET_WINDOW, reopened), 0);
    EXPECT_EQ(reopened.B(5), 32);
    bool drawn = false;
    StaticIn("$mscrwin", 2, 0, &drawn);
    EXPECT_TRUE(drawn) << "the menu line";
    scripted::QueueEvents({Key(27), Command(28)});
    ASSERT_EQ(RunEditor(leave), 0);
    ASSERT_EQ(editor::Editor().active, 0);

    const LibraryReport report = ValidateLibraryFile(library_);
    ASSERT_TRUE(report.Ok()) << report.Text();
    ASSERT_EQ(OpenLib(library_), 0);
    Block window = WindowBlock("CHECK", 80, 25);
    ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
    std::vector<uint8_t> name = NameBlock("ORDERS");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    Block panel = PanelIn("CHECK", "ORDERS");
    EXPECT_EQ(panel.B(13), -1);
    EXPECT_EQ(panel.CText(8, 5), "$menu");
    const std::string toolbar = panel.CText(57, 8);
    EXPECT_EQ(toolbar.substr(0, 5), "$tbar");
    const Block group = GroupIn("CHECK", 1);
    ASSERT_EQ(group.Result(), 0);
    EXPECT_EQ(group.B(1), 2);
    EXPECT_EQ(group.B(2), 10);
    // The toolbar is a panel of its own in the library, with its separator.
    ASSERT_NE(report.Find(toolbar), nullptr);
    std::vector<uint8_t> bar = NameBlock(toolbar);
    ASSERT_EQ(Call(LOAD_PANEL, bar), 0);
    bool found = false;
    uint8_t kind = 0;
    StaticIn("CHECK", 31, 0, &found, &kind);
    EXPECT_TRUE(found);
    EXPECT_EQ(kind, 'l');
}

TEST_F(WorkAreaTest, TheToolbarWindowMovesBelowTheMenuBarAndBackUp) {
    MakeLibrary();
    auto toolbarRow = [] {
        Block window = WindowBlock("$tbarwin", 0, 0, "", 80);
        return Call(GET_WINDOW, window) == 0 ? window.B(6) : int16_t{-1};
    };
    Run({Key(27), Command(83)});
    EXPECT_EQ(toolbarRow(), 0);
    Run({Key(27), Command(52)});
    EXPECT_EQ(toolbarRow(), 5);
    Run({Key(27), Command(54)});
    EXPECT_EQ(toolbarRow(), 0);
    // A toolbar made under a menu bar starts below it.
    Run({Key(27), Command(84), Key(27), Command(52), Key(27), Command(83)});
    EXPECT_EQ(toolbarRow(), 5);
}

TEST_F(WorkAreaTest, ResizingTheToolbarMovesItsSeparatorAndKeepsTwoRows) {
    MakeLibrary();
    Run({Key(27), Command(83)});
    struct Case {
        int distance;
        int16_t height;
    } cases[] = {{8, 40}, {-30, 10}, {-100, 2}, {0, 2}};
    int16_t before = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        editor::ResizeToolbar(c.distance);
        EXPECT_EQ(editor::Editor().toolbarHeight, c.height);
        Block window = WindowBlock("$tbarwin", 0, 0, "", 80);
        ASSERT_EQ(Call(GET_WINDOW, window), 0);
        EXPECT_EQ(window.B(5), c.height);
        EXPECT_EQ(PanelIn("$tbarwin", "$tbar000").B(1), c.height);
        bool found = false;
        StaticIn("$tbarwin", static_cast<int16_t>(c.height - 1), 0, &found);
        EXPECT_TRUE(found) << "the separator on the new last row";
        if (before != c.height) {
            StaticIn("$tbarwin", static_cast<int16_t>(before - 1), 0, &found);
            EXPECT_FALSE(found) << "none left on the old one";
        }
        before = c.height;
    }
}

TEST_F(WorkAreaTest, OverABackgroundImageAnItemCountsWhereItBeginsInsideTheImage) {
    MakeLibrary();
    // An image at (1, 2), 3 columns by 1.4 rows; a text at (1, 4) inside it,
    // one at (0, 2) above it and one at (1, 0) that runs into it from the left.
    Run({Key(27), Key(509), Click(0, 16, 16), Key(27), Key(501), Click(0, 32, 16), Key(27), Key(501), Click(0, 16, 0),
         Key(27), Key(501), Click(0, 0, 16)});
    struct Case {
        int row, column;
        int16_t plain, background;  // the item without and with the background flag
    } cases[] = {
        {1, 2, 1, 1},    // the image, over the text that began left of it
        {1, 3, 1, 1},
        {1, 0, -1, -1},  // that text outside the image
        {1, 4, 1, -1},   // the text inside it: behind the image unless it is the background
        {0, 2, -1, -1},  // the text above it, where there is no image
    };
    for (bool background : {false, true}) {
        editor::SetPanelLetter(30, background ? 0x80 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.row << "," << c.column << (background ? " background" : ""));
            EXPECT_EQ(editor::ItemAtCell(c.row, c.column).item, background ? c.background : c.plain);
        }
    }
}

}  // namespace
}  // namespace kiv::test
