// Every FunctionCode through the export's dispatcher with the build's own
// display binding: each assigned code reaches a handler of its own and, with
// a small valid block, answers what its table gives in this build; the codes
// without an operation answer 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/call_interface.h"
#include "runtime/function_codes.h"
#include "tests/runtime/panel_test_support.h"
#if !KIV_LOCAL_BUILD
#include "win32/headless.h"
#endif

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::NameBlock;
using test::WindowBlock;

// Written into the answer word before a call so that a handler which writes nothing can be told
// from one which answers. It must differ from every answer the rows expect (0, 1 and 4) and from
// kNoResult.
constexpr int16_t kUntouched = 0x7777;
// A mark for the table only. The run loop turns it into a comparison with kUntouched, so a row
// cannot use it to expect a real answer of -1.
constexpr int16_t kNoResult = -1;

// Codes whose operations other parts of the system bring: their own tests
// cover them (field display, the editor, the screen commands).
const std::set<int> kCoveredElsewhere = {REFRESH_FIELD, RUN_EDITOR, HOST_SCREEN_COMMAND, SET_HOST_KEY_LIST,
                                          SET_HOST_SECOND_KEY_LIST, CONTROL_HOST_SCREEN};
// Used three ways: these codes are left out of the check for distinct handlers, must map to
// HandleUnassignedCode, and must answer 1 when called. The gaps count too: 106 and 117 are not
// listed, so each needs a handler of its own and a row, unless it is covered elsewhere. A code
// that gains an operation has to leave this set and get a row.
const std::set<int> kUnassigned = {87, 90, 91, 98, 99, 100, 101, 102, 103, 104, 105, 107, 108,
                                   109, 110, 111, 112, 113, 114, 115, 116, 118};

// A text block: answer word at 0, length word at 2, characters from 4 with no terminator. "12345"
// gives 9 bytes with 5 in the length word.
std::vector<uint8_t> Text(const std::string& text) {
    std::vector<uint8_t> b(4 + text.size(), 0);
    StoreI16(&b[2], static_cast<int16_t>(text.size()));
    std::memcpy(&b[4], text.data(), text.size());
    return b;
}

// For rows that pass no arguments. The 16 zero bytes leave room for the answer word, which the run
// loop overwrites before the call and reads after it.
std::vector<uint8_t> Plain() { return std::vector<uint8_t>(16, 0); }

// A composite block with these table words; parts zero.
std::vector<uint8_t> Composite(std::vector<int16_t> words, size_t d = 0) { return Block(std::move(words), d).bytes; }

// The 'n' at part C offset 102 asks for no input, so the call can return although nobody is at the
// keyboard. The panel name is padded because it fills a fixed field at the start of part C.
std::vector<uint8_t> ConverseNoInput(const std::string& panel) {
    Block b({0, 40, 106}, 0);
    b.SetC(0, test::PaddedName(panel));
    b.C(102) = 'n';
    return b.bytes;
}

// The sizes have to agree: one item takes 6 + 2 + 12 = 20 bytes, which is both the part D size in
// the table and the room given to Block. The label starts at 10 and its ten characters, blanks
// included, end exactly at 20.
std::vector<uint8_t> MenuWithOneItem() {
    // MenuDefinition layout: items of 6 + 2 + 12 bytes, labels of 10.
    Block b({0, 2, 18, 20, 6, 2, 12, 2, 10}, 20);
    b.SetB(0, 1);
    b.SetC(0, "MAINMENU");
    StoreI16(&b.bytes[b.DAt()], 7);  // item id 7 at the top level
    b.bytes[b.DAt() + 6] = 'c';
    b.SetD(10, "~File     ");
    return b.bytes;
}

// For an insertion, `before` names the item the new one goes in front of: MenuItem(9, 7) puts 9
// ahead of the item 7 made by MenuWithOneItem. The other rows pass 0. The ten-character label from
// offset 2 fills the 12 bytes of part D.
std::vector<uint8_t> MenuItem(int16_t id, int16_t before) {
    Block b({0, 6, 2, 12, 2}, 12);
    b.SetB(0, id);
    b.SetB(1, before);
    b.SetD(2, "Other     ");
    return b.bytes;
}

// Title and text share part D without a separator; the last two table words, 10 and 10, say where
// one ends and the other starts. The fourth letter of part C begins as '?' so that a check can see
// whether the call replaced it with the chosen button.
std::vector<uint8_t> MessageBox() {
    Block b({0, 2, 4, 20, 10, 10}, 20);
    b.SetB(0, 1);
    b.SetC(0, "i  ?");
    b.SetD(0, "Title     Saved.    ");
    return b.bytes;
}

// `room` is both the part D size in the table and the bytes reserved. A put passes the text's own
// length (6 for "copied"); a get passes the space it offers (20) and reads the real length back
// from the same table word.
std::vector<uint8_t> Clipboard(const std::string& text, size_t room) {
    Block b({0, 0, 0, static_cast<int16_t>(room)}, room);
    b.SetD(0, text);
    return b.bytes;
}

// Part D starts at 12: the answer word (2), four table words (8) and part C (2). The row's check
// reads b[12], the first character of the pattern, to see whether the buffer was emptied.
std::vector<uint8_t> FileDialog() {
    Block b({0, 0, 2, 20}, 20);
    b.SetD(0, "*.pan");
    return b.bytes;
}

// The rows use 9 and 42 as ids of fields that do not exist. What that answers depends on the code:
// GET_FIELD expects 1 for field 9, while DELETE_FIELD expects 0.
std::vector<uint8_t> FieldWithId(int16_t id) {
    Block b({0, 44, 80, 0}, 0);
    b.SetB(0, id);
    return b.bytes;
}

// The whole block is one word, read as the pointer number and overwritten with the answer, so it
// cannot hold the kUntouched mark as well. A call that wrote nothing would still fail its row: 2
// and 11 are never the expected answers.
std::vector<uint8_t> MousePointer(int16_t number) {
    std::vector<uint8_t> b(2, 0);
    StoreI16(b.data(), number);
    return b;
}

// One call and its expected outcome. The block is a function rather than bytes, so it is built
// when the row runs; `check`, when given, sees the block after the call and can compare more than
// the answer word.
struct Row {
    int16_t code;
    std::function<std::vector<uint8_t>()> block;
    int16_t kiv, dm6;  // the answer, or kNoResult: the result word untouched
    std::function<void(const std::vector<uint8_t>&)> check = nullptr;
};

class CallTable : public ::testing::Test {
protected:
    static void Fresh() { test::FreshRuntime(); }
    void TearDown() override { Fresh(); }
    // Leaves t.pan on disk with panels P and R and a fresh runtime that has not opened it. A
    // failed ASSERT here keeps the test body from running, so the rows never start without their
    // library.
    void SetUp() override {
        Fresh();
#if !KIV_LOCAL_BUILD
        w32::headless::Reset();
#endif
        auto create = test::LibraryBlockFor("t.pan", "w ");
        ASSERT_EQ(Call(CREATE_LIBRARY, create), 0);
        // A library with the panels P and R, made in a session of its own.
        for (const char* name : {"P", "R"}) {
            // WRITE_PANEL is given no name and works on the panel just set, so each panel must be
            // written before the next SET_PANEL.
            Block panel = test::PanelBlock(name, {});
            panel.SetB(0, 40);
            panel.SetB(1, 10);
            ASSERT_EQ(Call(SET_PANEL, panel), 0);
            ASSERT_EQ(Call(WRITE_PANEL), 0);
        }
        // Drops the panels from memory, so that LOAD_PANEL for P can only succeed by reading the
        // library that the OPEN_LIBRARY row opens.
        Fresh();
    }
    // Constructed before SetUp and destroyed after TearDown, so it spans every use of the library
    // files.
    test::TempDir dir_;
};

TEST_F(CallTable, AssignedCodesHaveHandlersOfTheirOwn) {
    std::set<Handler> seen;
    // Bounded by this build's own table. Without a display the loop therefore stops before
    // SET_OUTSIDE_PARENT, which has no handler there and would fail the first expectation.
    for (int code = 0; code < kHandlerCount; ++code) {
        SCOPED_TRACE(code);
        const Handler h = HandlerFor(code);
        if (kUnassigned.count(code) || kCoveredElsewhere.count(code)) continue;
        EXPECT_NE(h, &HandleUnassignedCode);
        // insert reports false when an earlier code already brought the same handler, which is how
        // two codes wired to one function show up; the trace names the later one.
        EXPECT_TRUE(seen.insert(h).second) << "shares its handler";
    }
    for (int code : kUnassigned) EXPECT_EQ(HandlerFor(code), &HandleUnassignedCode) << code;
    // Without a display the table ends before SET-OUTSIDE-PARENT.
    if (kLocalBuild) { EXPECT_EQ(HandlerFor(SET_OUTSIDE_PARENT), &HandleUnassignedCode); }
}

TEST_F(CallTable, EveryCodeAnswersAsItsTableSays) {
    // Refused for its length: the display-less build answers 0 for a program that does not exist,
    // yet 1 for this one.
    const std::string longCommand(140, 'x');
    const int16_t noControl = kLocalBuild ? 0 : 1;
    // One running session: rows build on what earlier rows left, so moving or inserting one can
    // change later answers. Window W, opened first, is what GET_WINDOW and SELECT_WINDOW find much
    // later; item 9 must be inserted before it is deleted; the second DELETE_MEMBER of R expects 1
    // because the first removed it. CLOSE_WINDOW likewise expects 0, then 1.
    const std::vector<Row> rows = {
        {OPEN_WINDOW, [] { return WindowBlock("W", 40, 10).bytes; }, 0, 0},
        {OPEN_LIBRARY, [] { return test::LibraryBlockFor("t.pan", "w "); }, 0, 0},
        {LOAD_PANEL, [] { return NameBlock("P"); }, 0, 0},
        {LOAD_PANEL, [] { return NameBlock("ABSENT"); }, 1, 1},
        {SHOW_WINDOW, Plain, 0, 0},
        {CONVERSE, [] { return ConverseNoInput("P"); }, 0, 0},
        {CONVERSE, [] { return ConverseNoInput("ABSENT"); }, 1, 1},
        {SET_PANEL, [] { return test::PanelBlock("Q", {}).bytes; }, 0, 0},
        {GET_PANEL, [] { return test::PanelBlock("Q", {}).bytes; }, 0, 0},
        {GET_PANEL, [] { return test::PanelBlock("ABSENT", {}).bytes; }, 1, 1},
        {SET_CURRENT_PANEL, [] { return NameBlock("P"); }, 0, 0},
        {SET_CURRENT_PANEL, [] { return NameBlock("ABSENT"); }, 1, 1},
        {SET_FIELD, [] { return FieldWithId(0); }, 0, 0},
        {GET_FIELD, [] { return FieldWithId(9); }, 1, 1},
        {SET_STATIC_ITEM, [] { return Composite({0, 6, 4, 0}); }, 0, 0},
        {NEXT_STATIC_ITEM, [] { return Composite({0, 6, 4, 0}); }, 0, 0},
        {SET_GROUP, [] { return Composite({0, 4, 4, 0}); }, 0, 0},
        {NEXT_GROUP, [] { return Composite({0, 4, 4, 0}); }, 0, 0},
        {DELETE_GROUP, [] { return Composite({0, 4, 4, 0}); }, 0, 0},
        {SET_REPEAT_GROUP, [] { return Composite({0, 4, 4, 0}); }, 0, 0},
        {DELETE_REPEAT_GROUP, [] { return Composite({0, 4, 4, 0}); }, 0, 0},
        {BIND_REPEAT_GROUP_AREAS, [] { return Composite({0, 4, 4, 0}); }, 0, 0},
        {SET_FONT, [] { return Composite({0, 10, 6, 4}, 4); }, 0, 0},
        {GET_FONT, [] { return Composite({0, 10, 6, 4}, 4); }, 1, 1},
        {SAVE_FONT_TABLE, Plain, 0, 0},
        {DEFINE_COLOUR, [] { return Composite({0, 2, 16, 0}); }, 0, 0},
        {GET_COLOUR, [] { return Composite({0, 2, 16, 0}); }, 1, 1},
        {SAVE_COLOUR_TABLE, Plain, 0, 0},
        {WRITE_OBJECT_PART, [] { return Composite({0, 4, 4, 0}); }, 1, 1},
        {RESIZE_COMPANION, [] { return WindowBlock("W", 40, 10).bytes; }, 1, 1},
        {GET_STATIC_ITEM, [] { return Composite({0, 6, 4, 0}); }, 0, 0},
        {BIND_DATA_AREA, Plain, kNoResult, kNoResult},
        {NO_OPERATION, Plain, kNoResult, kNoResult},
        {ACTIVATE_WINDOW, [] { return NameBlock("W"); }, 0, 0},
        {ACTIVATE_WINDOW, [] { return NameBlock("ABSENT"); }, 1, 1},
        {SET_MENU, MenuWithOneItem, 0, 0},
        {SET_MENU_ITEM, [] { return MenuItem(8, 0); }, 0, 0},
        {GET_MENU_ITEM, [] { return MenuItem(8, 0); }, 0, 0},
        {GET_MENU_ITEM, [] { return MenuItem(99, 0); }, 1, 1},
        {INSERT_MENU_ITEM, [] { return MenuItem(9, 7); }, 0, 0},
        {DELETE_MENU_ITEM, [] { return MenuItem(9, 0); }, 0, 0},
        {GET_MENU, MenuWithOneItem, 0, 0},
        {WRITE_MENU, Plain, 0, 0},
        {LOAD_MENU, [] { return NameBlock("NOMENU"); }, 1, 1},
        {REMOVE_MENU, Plain, 0, 0},
        {DISPLAY_AND_CONVERSE, [] { return ConverseNoInput("P"); }, 0, 0},
        {GET_REPEAT_GROUP, [] { return Composite({0, 4, 4, 0}); }, 1, 1},
        {WRITE_PANEL, Plain, 0, 0},
        {CREATE_LIBRARY, [] { return test::LibraryBlockFor("u.pan", "w "); }, 0, 0},
        {OPEN_LIBRARY, [] { return test::LibraryBlockFor("t.pan", "w "); }, 0, 0},
        {BIND_CONTROL_AREA, Plain, kNoResult, kNoResult},
        {BIND_COLOUR_AREA, Plain, kNoResult, kNoResult},
        {BIND_STATE_AREA, Plain, kNoResult, kNoResult},
        {GET_GROUP, [] { return Composite({0, 4, 4, 0}); }, 1, 1},
        {GET_WINDOW, [] { return WindowBlock("W", 0, 0).bytes; }, 0, 0},
        {SET_WINDOW, [] { return WindowBlock("W", 40, 10).bytes; }, 0, 0},
        {SET_CURRENT_PANEL, [] { return NameBlock("P"); }, 0, 0},
        {COPY_PANEL, [] { return NameBlock("P2"); }, 0, 0},
        {DELETE_FIELD, [] { return FieldWithId(9); }, 0, 0},
        {NOT_AVAILABLE, Plain, 1, 1},
        // A box nobody answers is closed: OK.
        {MESSAGE_BOX, MessageBox, 0, 0,
         [](const std::vector<uint8_t>& b) { EXPECT_EQ(b[2 + 12 + 2 + 3], kLocalBuild ? '?' : 'o'); }},
        {LOAD_AND_SHOW_PANEL, [] { return NameBlock("R"); }, 0, 0},
        {SET_CURRENT_PANEL, [] { return NameBlock("R"); }, 1, 1},
        {LOAD_AND_SHOW_PANEL, [] { return NameBlock("ABSENT"); }, 1, 1},
        // A panel the program had loaded stays its own.
        {LOAD_AND_SHOW_PANEL, [] { return NameBlock("P"); }, 0, 0},
        {SET_CURRENT_PANEL, [] { return NameBlock("P"); }, 0, 0},
        {RESTORE_PANEL, [] { return NameBlock("P"); }, 0, 0},
        {PUT_CLIPBOARD, [] { return Clipboard("copied", 6); }, kLocalBuild ? 1 : 0, 1},
        {GET_CLIPBOARD, [] { return Clipboard("", 20); }, kLocalBuild ? 1 : 0, 1,
         [](const std::vector<uint8_t>& b) {
             if (kLocalBuild) return;
             // The part D size word, at 8 after the answer word and three table words. It went in
             // as 20, the room offered, and comes back as 6, the length of the text the
             // PUT_CLIPBOARD row stored; the characters follow from 10.
             EXPECT_EQ(LoadI16(&b[8]), 6);
             EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 16), "copied");
         }},
        {NEXT_LIBRARY_PANEL, [] { return NameBlock(""); }, 0, 0},
        {SET_MOUSE_POINTER, [] { return MousePointer(2); }, 0, 0},
        {SET_MOUSE_POINTER, [] { return MousePointer(11); }, kLocalBuild ? 0 : 1, 0},
        {DELETE_MEMBER, [] { return NameBlock("R"); }, 0, 0},
        {DELETE_MEMBER, [] { return NameBlock("R"); }, 1, 1},
        // Nobody chooses: cancelled, answered 0; a cancelled file dialog
        // empties the buffer, the display-less build leaves it.
        {FONT_DIALOG, [] { return Composite({0, 10, 6, 8}, 8); }, 0, 0},
        {COLOUR_DIALOG, [] { return Composite({0, 2, 16, 0}); }, 0, 0},
        {FILE_DIALOG, FileDialog, 0, 0,
         [](const std::vector<uint8_t>& b) { EXPECT_EQ(b[12], kLocalBuild ? '*' : 0); }},
        {GET_VERSION, [] { return Text("12345"); }, 0, 0},
        {QUERY_DISPLAY_KIND, Plain, kLocalBuild ? 4 : 1, 4},
        {NEXT_FIELD, [] { return FieldWithId(0); }, 0, 0},
        {DISPLAY_PANEL, [] { return NameBlock("Q"); }, 0, 0},
        {DISPLAY_PANEL, [] { return NameBlock("ABSENT"); }, 1, 1},
        {CLOSE_PANEL, [] { return NameBlock("Q"); }, 0, 0},
        {CLOSE_PANEL, [] { return NameBlock("Q"); }, 1, 1},
        {SELECT_WINDOW, [] { return NameBlock("W"); }, 0, 0},
        {SELECT_WINDOW, [] { return NameBlock("ABSENT"); }, 1, 1},
        {DRAW_PANEL, [] { return Composite({0, 12, 0, 0}); }, kNoResult, kNoResult},
        {SELECT_COMPANION, Plain, 1, 1},
        {SELECT_COMPANION_OWNER, Plain, 1, 1},
        {DETACH_COMPANION, Plain, 1, 1},
        {REFRESH_WINDOW, Plain, 0, 0},
        {CUSTOM_CONTROL_REQUEST_2, [] { return FieldWithId(42); }, noControl, 0},
        {CUSTOM_CONTROL_REQUEST_3, [] { return FieldWithId(42); }, noControl, 0},
        {DELETE_STATIC_ITEM, [] { return Composite({0, 6, 4, 0}); }, 0, 0},
        {DELETE_STATIC_ITEM, [] { return Composite({0, 6, 4, 0}); }, 1, 1},
        {SET_ICON_BASE_NAME, [] { return NameBlock("ICONS"); }, 0, 0},
        {SET_LIST_POSITION, [] { return FieldWithId(9); }, 1, 1},
        {SET_TYPE_AHEAD, [] { return Text(""); }, 0, 0},
        {SET_PREFIX, [] { return NameBlock(kInitialPrefix); }, 0, 0},
        {NEW_STORE_SEGMENT, Plain, 0, 0},
        {GET_CONTROL_VALUE, [] { return FieldWithId(9); }, 1, 1},
        {SET_CONFIGURATION_TEXT, [] { return Text(""); }, 0, 0},
        {GET_REPEAT_GROUP_POSITION, [] { return Composite({0, 4, 4, 0}); }, 1, 1},
        {RUN_PROGRAM, [] { return Text("true --an-argument"); }, 0, 0},
        {RUN_PROGRAM, [&] { return Text(longCommand); }, 1, 1},
        {RUN_PROGRAM, [] { return Text("no-such-program-anywhere"); }, 1, 0},
        {SET_OUTSIDE_PARENT, Plain, kNoResult, 1},
        {CLEAR_WINDOW, Plain, 0, 0},
        {CLOSE_WINDOW, Plain, 0, 0},
        {CLOSE_WINDOW, Plain, 1, 1},
        {SHOW_WINDOW, Plain, 0, 0},
        {CLOSE_LIBRARY, Plain, 0, 0},
        {END_SESSION, Plain, 0, 0},
    };
    std::set<int> covered;
    // The expectations do not stop the loop, so one wrong answer can make later rows fail as well;
    // the first code reported is the one to look at.
    for (const Row& row : rows) {
        SCOPED_TRACE("code " + std::to_string(row.code));
        covered.insert(row.code);
        std::vector<uint8_t> block = row.block();
        // SET-MOUSE-POINTER's number stands where its answer goes.
        if (row.code != SET_MOUSE_POINTER) StoreI16(block.data(), kUntouched);
        uint8_t code[2];
        StoreI16(code, row.code);
        DispatchCall(code, block.data());
        // Each build reads one column only: dm6 without a display, kiv with one.
        const int16_t expected = kLocalBuild ? row.dm6 : row.kiv;
        EXPECT_EQ(LoadI16(block.data()), expected == kNoResult ? kUntouched : expected);
        if (row.check) row.check(block);
    }
#if !KIV_LOCAL_BUILD
    // The program started above ended well; the missing one never started.
    EXPECT_EQ(w32::headless::WaitForStartedPrograms(), std::vector<int>{0});
#endif
    // Runs after the END_SESSION row, so the answer 1 must not depend on an open window, panel or
    // library.
    for (int code : kUnassigned) {
        std::vector<uint8_t> block = Plain();
        EXPECT_EQ(Call(static_cast<int16_t>(code), block.data()), 1) << code;
    }
    // Every code the table does not leave to others has a row here.
    for (int code = 0; code < kKivHandlerCount; ++code) {
        // Counts over the table of the build with a display in both builds, so SET_OUTSIDE_PARENT
        // needs a row even where it is unassigned; its dm6 answer is 1 for that reason. A new code
        // without a row fails here.
        if (!kUnassigned.count(code) && !kCoveredElsewhere.count(code)) {
            EXPECT_TRUE(covered.count(code)) << "no row for code " << code;
        }
    }
}

}  // namespace
}  // namespace kiv
