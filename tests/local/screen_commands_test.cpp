// The screen-command interpreter: each command story as the sequence of
// requests it sends, compared whole; the failure roads through a scripted
// responder; and stories against the library's own handlers behind the sink.
#include <gtest/gtest.h>

#include "runtime/panel_object.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/local/screen_test_support.h"

namespace kiv::test {
namespace {

// Runs command words through a Host, which holds the fields the interpreter reads and fills, while
// a recorder keeps every request sent for it. A test compares the recorded requests, the host's
// fields, the command text or the debug file. A respond function can write results into a
// request's block, and with the recorder live the library's handlers work on real panels, fields
// and windows. Saved levels, flags and recorded requests last from one command to the next, so
// cases reset them and clear the request list between the setup and the step they check.
class ScreenCommands : public ScreenTest {};

// The converse block the interpreter sends for a panel, as bytes.
std::vector<uint8_t> ConverseBytes(const std::string& panel, int16_t cursorField = 0, int16_t tab = 0,
                                   uint8_t accept = 0) {
    // Two result bytes come first, then the three part lengths, 40 bytes of words from byte 8 and
    // 106 bytes of text from byte 48, 154 in all. Word 2 of the middle part is at byte 12 and word
    // 3 at byte 14.
    std::vector<uint8_t> b(2 + 6 + 40 + 106, 0);
    StoreI16(&b[2], 6);
    StoreI16(&b[4], 40);
    StoreI16(&b[6], 106);
    StoreI16(&b[8 + 2 * 2], cursorField);
    StoreI16(&b[8 + 2 * 3], tab);
    std::memcpy(&b[48], PaddedName(panel).data(), 8);
    // The letter at byte 48 + 102 = 150 stays 0 for a normal converse; 'n' is expected there when
    // the host wants no input.
    b[48 + 102] = accept;
    return b;
}

TEST_F(ScreenCommands, SaveThenConverseOpensALevelAndRestoreClosesIt) {
    Host host;
    host.Text(sd::screenName, "ABCD");
    uint8_t* data = host.Set(sd::data, 20);
    uint8_t* types = host.Text(sd::types, "ee");
    // The 2 must turn up as the cursor field of the converse block, and the data and types
    // requests must carry the host's own addresses. That is why the pointers returned by the
    // setters are kept for the comparison.
    host.Words(sd::cursorField, {2});
    host.Set(sd::exitKey, 2);
    ASSERT_EQ(host.Run("sav"), 0);
    ASSERT_EQ(host.Run("co "), 0);
    ASSERT_EQ(host.Run("res"), 0);
    // One list covers all three commands. The init request is sent once, at the first command; the
    // save has no request of its own, the converse opens, binds, shows and converses in that
    // order, and the restore adds only the close at the end.
    const std::vector<Request> want = {
        Control(CTL_INIT),
        {CONTROL_HOST_SCREEN, ControlBytes(CTL_OPEN_WINDOW, "ABCD"), nullptr},
        Address(BIND_DATA_AREA, data),
        Address(BIND_STATE_AREA, types),
        {CONTROL_HOST_SCREEN, ControlBytes(CTL_SET_POINTER, "ABCD"), nullptr},
        Empty(SHOW_WINDOW),
        {CONVERSE, ConverseBytes("ABCD", 2), nullptr},
        Empty(CLOSE_WINDOW),
    };
    EXPECT_EQ(Requests(), want);
    EXPECT_EQ(host.Command(), "res");
}

TEST_F(ScreenCommands, EndWithoutLibraryClosesEverySavedLevelThenTheSession) {
    // Two saves with no display between them still count as two levels, so "end" sends two closes
    // before it ends the session. The closes follow the number of saves, not the number of windows
    // opened.
    Host host;
    ASSERT_EQ(host.Run("sav"), 0);
    ASSERT_EQ(host.Run("sav"), 0);
    ASSERT_EQ(host.Run("end"), 0);
    EXPECT_EQ(Requests(), (std::vector<Request>{Control(CTL_INIT), Empty(CLOSE_WINDOW), Empty(CLOSE_WINDOW),
                                                Empty(END_SESSION)}));
    // The stack is empty again: a restore now has nothing to close.
    Requests().clear();
    ASSERT_EQ(host.Run("res"), 0);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ScreenCommands, CommandsThatSendNothing) {
    struct Case {
        const char* command;
    } cases[] = {{"res"}, {"vi "}, {"vix"}, {"bee"}, {"cls"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // After the reset each command is the first of its session, so the control request that
        // starts a session is expected here too. The loop below lets that code pass and nothing
        // else.
        ResetScreenCommandsForTests();
        Requests().clear();
        Host host;
        EXPECT_EQ(host.Run(c.command), 0);
        EXPECT_EQ(host.Command(), c.command);
        for (const Request& r : Requests()) EXPECT_EQ(r.code, CONTROL_HOST_SCREEN);
    }
}

TEST_F(ScreenCommands, BeginAndEndWithALibraryOpenAndCloseIt) {
    Host host;
    host.Text(sd::libraryName, std::string("panels.pan") + '\0', 80);
    ASSERT_EQ(host.Run("beg"), 0);
    ASSERT_EQ(host.Run("end"), 0);
    // "end" opens the library again before it closes it, which is why the open code appears twice
    // for one begin.
    ASSERT_EQ(Codes(), (std::vector<int16_t>{CONTROL_HOST_SCREEN, OPEN_LIBRARY, OPEN_LIBRARY, CLOSE_LIBRARY}));
    const Request& open = Requests()[1];
    // The block is 2 result bytes, a 10-byte part, a 2-byte part and the 80-byte name: 94 bytes,
    // with the name starting at 2 + 10 + 2 = 14. The zero byte behind the name lets it be read
    // back as a C string.
    ASSERT_EQ(open.bytes.size(), 94u);
    EXPECT_EQ(LoadI16(&open.bytes[2]), 10);
    EXPECT_EQ(LoadI16(&open.bytes[6]), 2);
    EXPECT_EQ(LoadI16(&open.bytes[10]), 80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&open.bytes[14])), "panels.pan");
}

// Failure texts: a scripted responder answers the request that must fail.
TEST_F(ScreenCommands, FailuresWriteTheirTextOverTheCommand) {
    struct Case {
        const char* name;
        const char* command;
        bool screen, library;
        int16_t failCode, failSub;  // the request answered with 1; sub 0: any
        int16_t answer;
        const char* text;
    } cases[] = {
        {"not a command", "xyz", true, true, 0, 0, -1, "FUN"},
        {"co without screen name", "co ", false, true, 0, 0, -2, "PAR"},
        {"clp without screen name", "clp", false, true, 0, 0, -2, "PAR"},
        {"beg without library", "beg", true, false, 0, 0, -2, "PAR"},
        {"library cannot be opened", "beg", true, true, OPEN_LIBRARY, 0, -3, "FIL"},
        {"end with a library that cannot be opened", "end", true, true, OPEN_LIBRARY, 0, -3, "FIL"},
        {"no window for the panel or its temporary", "co ", true, true, CONTROL_HOST_SCREEN, CTL_OPEN_WINDOW, -4,
         "PAN"},
        {"the converse fails", "co ", true, true, CONVERSE, 0, -99, "SYS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScreenCommandsForTests();
        ResetScreenServicesForTests();
        Requests().clear();
        // A failure is a 1 in the first word of the block, so requests too short to hold that word
        // are passed over. The sub-function at byte 4 is compared as well: the window case must
        // refuse the opening while the control request that starts the session still succeeds.
        TheRecorder().respond = [&](int16_t code, uint8_t* block, size_t size) {
            if (code != c.failCode || size < 2) return;
            if (c.failSub != 0 && LoadI16(block + 4) != c.failSub) return;
            StoreI16(block, 1);
        };
        Host host;
        if (c.screen) host.Text(sd::screenName, "ABCD");
        if (c.library) host.Text(sd::libraryName, std::string("x.pan") + '\0', 80);
        EXPECT_EQ(host.Run(c.command), c.answer);
        // The three-letter text takes the place of the command in the host's own field, so "co "
        // reads "PAN" after a window failure. A host that wants to repeat the command has to store
        // it again.
        EXPECT_EQ(host.Command(), c.text);
    }
}

TEST_F(ScreenCommands, AFailedWindowIsTriedAgainAsTheTemporaryPanel) {
    int opens = 0;
    TheRecorder().respond = [&](int16_t code, uint8_t* block, size_t) {
        // The counter stands last in the condition, so it moves only for window openings. The
        // first opening is refused and the second succeeds; other control requests neither fail
        // nor use up the refusal.
        if (code == CONTROL_HOST_SCREEN && LoadI16(block + 4) == CTL_OPEN_WINDOW && opens++ == 0) StoreI16(block, 1);
    };
    Host host;
    host.Text(sd::screenName, "MENU");
    ASSERT_EQ(host.Run("pr "), 0);
    std::vector<std::string> names;
    for (const Request& r : Requests())
        if (r.code == CONTROL_HOST_SCREEN && LoadI16(&r.bytes[4]) == CTL_OPEN_WINDOW)
            names.emplace_back(r.bytes.begin() + 6, r.bytes.begin() + 14);
    // The temporary name is four dollar signs and the four letters of the screen name, which fills
    // the eight characters exactly.
    EXPECT_EQ(names, (std::vector<std::string>{"MENU    ", "$$$$MENU"}));
    // A temporary panel is shown by nobody and closed again at the end.
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().back(), Named(CLOSE_PANEL, "$$$$MENU"));
    EXPECT_EQ(std::ranges::count(Codes(), SHOW_WINDOW), 0);
}

TEST_F(ScreenCommands, ConverseResultsComeBackToTheHost) {
    // Negative keys from the converse are events, and some are translated for the host: -4 and -6
    // take their exit key from the command word, so 9 stays 9 and 3 becomes 324, while -7 becomes
    // 0. The -1 goes through unchanged, as does the plain key 13.
    struct Case {
        int16_t key, command, exitKey;
    } cases[] = {
        {13, 0, 13},
        {-4, 9, 9},     // a field left: the key that moved off it
        {-6, 3, 324},   // a menu command
        {-7, 0, 0},     // a row request
        {-1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ResetScreenCommandsForTests();
        TheRecorder().respond = [&](int16_t code, uint8_t* block, size_t) {
            if (code != CONVERSE) return;
            StoreI16(block + 8, c.key);
            // The words are counted from byte 8: word 0 is the key, word 2 the cursor field, word
            // 3 the tab index and word 9 the command. The 5 and 7 differ from anything the host
            // set, so finding them in its fields proves that they were copied back.
            StoreI16(block + 8 + 2 * 2, 5);
            StoreI16(block + 8 + 2 * 3, 7);
            StoreI16(block + 8 + 2 * 9, c.command);
        };
        Host host;
        host.Text(sd::screenName, "ABCD");
        host.Set(sd::exitKey, 2);
        host.Set(sd::cursorField, 2);
        host.Set(sd::tabIndex, 2);
        ASSERT_EQ(host.Run("co "), 0);
        EXPECT_EQ(host.Word(sd::exitKey), c.exitKey);
        EXPECT_EQ(host.Word(sd::cursorField), 5);
        EXPECT_EQ(host.Word(sd::tabIndex), 7);
    }
}

TEST_F(ScreenCommands, AZeroExitKeyListMeansNoInput) {
    Host host;
    host.Text(sd::screenName, "ABCD");
    host.Words(sd::exitKeys, {0});
    ASSERT_EQ(host.Run("co "), 0);
    // Without this mark the test would pass if no converse was sent, because the loop would then
    // have nothing to compare.
    bool sent = false;
    for (const Request& r : Requests()) {
        EXPECT_NE(r.code, SET_HOST_KEY_LIST);
        if (r.code == CONVERSE) {
            EXPECT_EQ(r.bytes, ConverseBytes("ABCD", 0, 0, 'n'));
            sent = true;
        }
    }
    EXPECT_TRUE(sent);
}

TEST_F(ScreenCommands, TheSaveStackHasALimit) {
    Host host;
    int16_t answer = 0;
    // The counter moves only after a successful save, so the refused one is not in it: 48 saves
    // succeed and the 49th answers -5. The bound of 1000 ends the loop even if no save is ever
    // refused.
    int saves = 0;
    while ((answer = host.Run("sav")) == 0 && saves < 1000) ++saves;
    EXPECT_EQ(answer, -5);
    EXPECT_EQ(host.Command(), "SYS");
    EXPECT_EQ(saves, 48);
    // What was saved is still there: "end" closes every level.
    Requests().clear();
    // The refused save must not have left a level behind, so exactly 48 closes are expected and
    // not 49.
    ASSERT_EQ(host.Run("end"), 0);
    EXPECT_EQ(std::ranges::count(Codes(), CLOSE_WINDOW), 48);
}

TEST_F(ScreenCommands, DebugFileHoldsTheStoryLineByLine) {
    SetConfig("QSV", "y");
    TheRecorder().respond = [](int16_t code, uint8_t* block, size_t) {
        if (code != CONVERSE) return;
        // A negative key shows that the sign is one of the three characters in the log: -27 is
        // written as it is, while 2 and 4 are filled up to 002 and 004.
        StoreI16(block + 8, -27);
        StoreI16(block + 8 + 2 * 2, 2);
        StoreI16(block + 8 + 2 * 3, 4);
    };
    Host host;
    host.Text(sd::screenName, "ABCD");
    host.Set(sd::exitKey, 2);
    host.Set(sd::types, 2);
    ASSERT_EQ(host.Run("res"), 0);
    ASSERT_EQ(host.Run("co "), 0);
    ASSERT_EQ(host.Run("qqq"), -1);
    // The order of the lines follows the work: the command as it came, the screen name, the types
    // and attributes before the converse, and the returned key, field and tab after it. A restore
    // with nothing saved logs that it is ignored, and an unknown command logs its failure text.
    EXPECT_EQ(ReadFile("qsv.dbg"),
              "res\r\nignoring res\r\n"
              "co \r\nABCD\r\nTYPS=\r\nATTS=\r\nRKEY=-27\r\nCFLD=002\r\nCTAB=004\r\n"
              "qqq\r\nFUN\r\n");
}

TEST_F(ScreenCommands, FlagsAndLevelsChangeTheRequests) {
    // Flags are counted from 0, so flag 5 is the sixth letter of the text and flag 10 the
    // eleventh. A row gives the whole command sequence, because the effect of a flag can come
    // later: with flag 7 the first "pr " sends no show request, and the second pop-up then brings
    // two.
    struct Case {
        const char* name;
        const char* qsv;
        std::vector<std::string> commands;
        int16_t code, sub;  // the request looked for (sub: a control sub-function, or 0)
        int count;
    } cases[] = {
        {"attributes bound with flag 5", "nnnnny", {"co "}, BIND_COLOUR_AREA, 0, 1},
        {"attributes not bound without it", "n", {"co "}, BIND_COLOUR_AREA, 0, 0},
        {"a display-only window shown at once", "n", {"sav", "pr "}, SHOW_WINDOW, 0, 1},
        {"deferred with flag 7", "nnnnnnny", {"sav", "pr "}, SHOW_WINDOW, 0, 0},
        {"and shown under the next pop-up", "nnnnnnny", {"sav", "pr ", "sav", "co "}, SHOW_WINDOW, 0, 2},
        {"a window made after a save with flag 10", "nnnnnnnnnny", {"sav", "pr "}, CONTROL_HOST_SCREEN,
         CTL_CREATE_WINDOW, 1},
        {"not without it", "n", {"sav", "pr "}, CONTROL_HOST_SCREEN, CTL_CREATE_WINDOW, 0},
        {"a level pushed for the first window is not restored", "n", {"co ", "res"}, CLOSE_WINDOW, 0, 0},
        {"a saved one is", "n", {"sav", "co ", "res"}, CLOSE_WINDOW, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScreenCommandsForTests();
        ResetScreenServicesForTests();
        config_.clear();
        SetConfig("QSV", c.qsv);
        Requests().clear();
        Host host;
        host.Text(sd::screenName, "ABCD");
        // Every row gets the same attributes and virtual size, so a different count comes only
        // from the flags and the commands. The attribute field must exist, even with empty text,
        // for its address to be bound at all.
        host.Text(sd::attributes, "");
        host.Words(sd::virtualSize, {30, 90});
        for (const std::string& command : c.commands) ASSERT_EQ(host.Run(command), 0) << command;
        int seen = 0;
        for (const Request& r : Requests())
            if (r.code == c.code && (c.sub == 0 || LoadI16(&r.bytes[4]) == c.sub)) ++seen;
        EXPECT_EQ(seen, c.count);
    }
}

TEST_F(ScreenCommands, AMessageIsShownBeforeTheConverse) {
    Host host;
    host.Text(sd::screenName, "ABCD");
    // No message library is set up here, so the number 12 ends in the "not found" text, which is
    // 21 characters long.
    host.Words(sd::message, {12, 0});
    ASSERT_EQ(host.Run("co "), 0);
    const auto box = std::ranges::find(Requests(), MESSAGE_BOX, &Request::code);
    ASSERT_NE(box, Requests().end());
    const std::vector<uint8_t>& b = box->bytes;
    // The parts follow each other after the two result bytes: 12, 2, 4, 120, 40 and 80 bytes, 260
    // in all. The 4-byte part therefore starts at 16, the title at 2 + 12 + 2 + 4 + 120 = 140 and
    // the message text at 180. The first part is the six length words themselves, its own length
    // included.
    ASSERT_EQ(b.size(), 2u + 12 + 2 + 4 + 120 + 40 + 80);
    EXPECT_EQ((std::vector<int16_t>{LoadI16(&b[2]), LoadI16(&b[4]), LoadI16(&b[6]), LoadI16(&b[8]), LoadI16(&b[10]),
                                    LoadI16(&b[12])}),
              (std::vector<int16_t>{12, 2, 4, 120, 40, 80}));
    EXPECT_EQ(b[16], 'b');
    EXPECT_EQ(std::string(&b[140], &b[147]), "Message");
    EXPECT_EQ(std::string(&b[180], &b[180 + 21]), "message 012 not found");
    // The box comes before the converse.
    EXPECT_LT(box - Requests().begin(), std::ranges::find(Requests(), CONVERSE, &Request::code) - Requests().begin());
}

TEST_F(ScreenCommands, AutoRestoreClosesALevelBeforeAThirdWindowAndTheNextRestoreIsSkipped) {
    // Flag 0 turns on the log and flag 1 the automatic restore. Both are needed, since the test
    // reads the generated step from the log as well as from the requests.
    SetConfig("QSV", "yy");
    // A window of the program's own is open in the model.
    Block panel = PanelBlock("MAIN", {});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    Host host;
    auto run = [&](const std::string& command, const std::string& screen = "") {
        if (!screen.empty()) host.Text(sd::screenName, screen);
        return host.Run(command);
    };
    ASSERT_EQ(run("sav"), 0);
    ASSERT_EQ(run("co ", "AAAA"), 0);
    ASSERT_EQ(run("sav"), 0);
    ASSERT_EQ(run("co ", "BBBB"), 0);
    Requests().clear();
    // This display has no save in front of it, so the interpreter closes the newest level itself
    // before it loads the panel. The stack then holds one level less than the program believes.
    ASSERT_EQ(run("co ", "CCCC"), 0);
    const std::vector<int16_t> codes = Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(std::vector<int16_t>(codes.begin(), codes.begin() + 2), (std::vector<int16_t>{CLOSE_WINDOW, LOAD_PANEL}));
    Requests().clear();
    // The program still sends one restore for each of its two saves. The first only uses up the
    // restore that was generated, and the second closes the remaining level, so saves and restores
    // pair up again.
    ASSERT_EQ(run("res"), 0);  // the level closed already
    EXPECT_TRUE(Requests().empty());
    ASSERT_EQ(run("res"), 0);
    EXPECT_EQ(Codes(), (std::vector<int16_t>{CLOSE_WINDOW}));
    const std::string log = ReadFile("qsv.dbg");
    EXPECT_NE(log.find("co \r\nCCCC\r\ngenerating res\r\nCCCC\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("res\r\nignoring res\r\nres\r\n"), std::string::npos) << log;
}

TEST_F(ScreenCommands, AHiddenDisplayOpensAWindowWithoutShowingItAndClosesIt) {
    Host host;
    host.Text(sd::screenName, "ABCD");
    // With the mode "I" both control blocks carry a 'y' in their last argument, the show request
    // is missing and the window is closed within the same command. A level that stayed behind
    // would make a later restore close a window that is already gone.
    host.Text(sd::inputMode, "I");
    ASSERT_EQ(host.Run("pr "), 0);
    const std::vector<Request> want = {
        Control(CTL_INIT),
        {CONTROL_HOST_SCREEN, ControlBytes(CTL_OPEN_WINDOW, "ABCD", 0, 0, 0, 'y'), nullptr},
        {CONTROL_HOST_SCREEN, ControlBytes(CTL_SET_POINTER, "ABCD", 0, 0, 0, 'y'), nullptr},
        Empty(CLOSE_WINDOW),
    };
    EXPECT_EQ(Requests(), want);
    // Its level is gone: nothing is left to restore.
    Requests().clear();
    ASSERT_EQ(host.Run("res"), 0);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ScreenCommands, TheValueTextBecomesTheCaptionOfAWindowWithoutOne) {
    // The panel is stored in the model directly, since the recorder is not live in this fixture.
    // The interpreter finds a window there whose caption is empty.
    Block panel = PanelBlock("MAIN", {});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    struct Case {
        const char* qsv;
        bool written;
    } cases[] = {{"nnnnnny", true}, {"n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qsv);
        ResetScreenServicesForTests();
        config_.clear();
        SetConfig("QSV", c.qsv);
        Requests().clear();
        Host host;
        host.Text(sd::screenName, "MAIN");
        // The first character is not part of the caption: "xOrder entry  " gives "Order entry  ",
        // with its trailing blanks kept. Flag 6, the seventh letter, turns this on.
        host.Text(sd::valueText, "xOrder entry  ");
        ASSERT_EQ(host.Run("co "), 0);
        std::vector<std::string> captions;
        for (const Request& r : Requests())
            if (r.code == WRITE_OBJECT_PART && r.bytes[18] == 'W' && r.bytes[19] == 'V')
                captions.emplace_back(r.bytes.begin() + 25, r.bytes.end());
        EXPECT_EQ(captions, c.written ? std::vector<std::string>{"Order entry  "} : std::vector<std::string>{});
    }
}

// The library's own handlers behind the sink: the interpreter and the
// model it reads agree.
class LiveScreen : public ScreenTest {
protected:
    // The base setup has to be called by hand because this function overrides it. With the
    // recorder live a request is still recorded, and a respond function can still put its own
    // results into the block.
    void SetUp() override {
        ScreenTest::SetUp();
        TheRecorder().live = true;
    }
    // A panel of columns x rows at (row, column).
    void SetPanel(const std::string& name, int16_t columns, int16_t rows, int16_t row, int16_t column) {
        Block panel = PanelBlock(name, {});
        panel.SetB(0, columns);
        panel.SetB(1, rows);
        panel.SetB(2, row);
        panel.SetB(3, column);
        // A failed ASSERT in a helper leaves only the helper; the test that called it goes on. A
        // panel that was refused here shows up again as further failures below the first one.
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    // A new session of the interpreter and the runtime, with these screen flags.
    void Restart(const char* qsv) {
        Fresh();
        ResetScreenCommandsForTests();
        ResetScreenServicesForTests();
        // The whole configuration is cleared and not just this one text, so no setting of the case
        // before stays in force. Tests that use this helper call it first, since Fresh also puts
        // the runtime back to its start.
        config_.clear();
        SetConfig("QSV", qsv);
    }
    // "FORM": 40 x 5 cells, a 10-byte record, the cursor-key and exit-key pieces.
    void SetForm(const std::string& cursorKeys, const std::string& exitKeys) {
        // The two key pieces are stored one behind the other, and only their lengths tell where
        // the second begins: ten bytes of cursor keys and two of exit keys put the exit keys at
        // byte 10. The lengths come from the strings, so keys with zero bytes must be built with
        // an explicit size.
        Block panel = PanelBlock("FORM", {0, 0, static_cast<int16_t>(cursorKeys.size()),
                                          static_cast<int16_t>(exitKeys.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 5);
        panel.SetB(6, 10);
        panel.SetD(0, cursorKeys + exitKeys);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    // A text field of `width` at (row, 2) whose value is at `offset` of the record.
    void SetTextField(int id, int row, int width, int offset, const std::string& name = "") {
        Bytes field = Text(id, row, 2, name, width, offset).Block();
        ASSERT_EQ(Call(SET_FIELD, field), 0);
    }
    std::vector<std::string> ClosedPanels() const {
        std::vector<std::string> names;
        // The names keep their blanks up to eight characters, and their order is the order of the
        // requests, so tests can check which panel was closed first.
        for (const Request& r : TheRecorder().requests)
            if (r.code == CLOSE_PANEL) names.emplace_back(r.bytes.begin() + 2, r.bytes.begin() + 10);
        return names;
    }
};

TEST_F(LiveScreen, APanelClosesThePanelsItCoversLastFirst) {
    SetConfig("QSV", "y");
    ASSERT_EQ(CreateLib("screens.pan"), 0);
    SetPanel("BIG", 80, 24, 0, 0);
    // Writing stores the current panel, so it has to come right after the panel is set and before
    // the small ones. Dropping it then leaves only the library's copy, and the display has to load
    // it.
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    ASSERT_EQ(DropPanelObject(Name8("BIG").data()), 0);
    // The three small panels take rows 1 to 2, 4 to 5 and 8 to 9, all inside the 24 rows and 80
    // columns of the big one. They are closed in the reverse of the order in which they were set.
    SetPanel("P1", 10, 2, 1, 1);
    SetPanel("P2", 10, 2, 4, 1);
    SetPanel("P3", 10, 2, 8, 1);
    SetPanel("AWAY", 10, 2, 30, 90);  // outside: stays
    // The log and the request list are emptied after the setup, so what is checked below belongs
    // to the one display.
    std::remove("qsv.dbg");
    Requests().clear();
    Host host;
    host.Text(sd::screenName, "BIG ");
    ASSERT_EQ(host.Run("pr "), 0);
    EXPECT_EQ(ClosedPanels(), (std::vector<std::string>{"P3      ", "P2      ", "P1      "}));
    // Then the menu goes (a panel from the top with 6 rows or more), messages
    // are drained and the panel is loaded again over what is left.
    std::vector<int16_t> codes = Codes();
    auto at = std::find(codes.begin(), codes.end(), CLOSE_PANEL);
    ASSERT_NE(at, codes.end());
    EXPECT_EQ(std::vector<int16_t>(at, at + 6), (std::vector<int16_t>{CLOSE_PANEL, CLOSE_PANEL, CLOSE_PANEL,
                                                                      REMOVE_MENU, CONTROL_HOST_SCREEN, LOAD_PANEL}));
    const std::string log = ReadFile("qsv.dbg");
    EXPECT_NE(log.find("cleared2P3      \r\ncleared2P2      \r\ncleared2P1      \r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("AWAY"), std::string::npos);
}

TEST_F(LiveScreen, AtMostFiveCoveredPanelsAreNoted) {
    ASSERT_EQ(CreateLib("screens.pan"), 0);
    SetPanel("BIG", 80, 24, 0, 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    ASSERT_EQ(DropPanelObject(Name8("BIG").data()), 0);
    // The panels start at rows 3, 6 and so on up to 18, so all six lie under the big one. Only the
    // first five are noted; they are closed last first, and the sixth stays open.
    for (int k = 1; k <= 6; ++k) SetPanel("P" + std::to_string(k), 10, 2, static_cast<int16_t>(3 * k), 1);
    Requests().clear();
    Host host;
    host.Text(sd::screenName, "BIG ");
    ASSERT_EQ(host.Run("pr "), 0);
    EXPECT_EQ(ClosedPanels(),
              (std::vector<std::string>{"P5      ", "P4      ", "P3      ", "P2      ", "P1      "}));
}

TEST_F(LiveScreen, ClearPanelClosesThePanelAndWhatItCovers) {
    SetPanel("BIG", 40, 10, 0, 0);
    SetPanel("P1", 10, 2, 1, 1);
    Host host;
    host.Text(sd::screenName, "BIG ");
    ASSERT_EQ(host.Run("clp"), 0);
    // The covered panel goes before the one that covers it, the same last-first order as for a
    // display. Nothing is loaded, so no library is needed here.
    EXPECT_EQ(ClosedPanels(), (std::vector<std::string>{"P1      ", "BIG     "}));
}

TEST_F(LiveScreen, CursorAndWindowInformationDescribeThePanel) {
    SetPanel("FORM", 40, 10, 2, 3);
    Host host;
    host.Text(sd::screenName, "FORM");
    uint8_t* info = host.Set(sd::windowInfo, kWindowInfoSize);
    uint8_t* out = host.Set(sd::outName, kOutNameSize);
    ASSERT_EQ(host.Run("pr "), 0);
    EXPECT_EQ(info[0], 'p');
    // The four words start at byte 1, behind the letter, and the last row and column are
    // inclusive: 2 + 10 - 1 = 11 and 3 + 40 - 1 = 42.
    EXPECT_EQ(LoadI16(info + 1), 2);   // first row
    EXPECT_EQ(LoadI16(info + 3), 11);  // last row
    EXPECT_EQ(LoadI16(info + 5), 3);   // first column
    EXPECT_EQ(LoadI16(info + 7), 42);  // last column
    EXPECT_EQ(info[9], ' ');
    EXPECT_EQ(info[14], 'n');
    EXPECT_EQ(info[18], 'y');
    EXPECT_EQ(info[105], 0);
    EXPECT_EQ(out[0], 0);
}

TEST_F(LiveScreen, TheHostKeyListEndsTheConverseAndTheFieldValueGoesBothWays) {
    // The panel's own exit key is F1 alone.
    SetForm("", std::string("\x3B\x01", 2));
    SetTextField(1, 1, 10, 0, "CUSTOMER");
    Host host;
    host.Text(sd::screenName, "FORM");
    // The field is the whole 10-byte record, so the host's field value replaces "Smith"
    // completely. The cursor field 1 set below says which field the value belongs to.
    uint8_t* data = host.Text(sd::data, "Smith     ");
    uint8_t* value = host.Text(sd::fieldData, "Jones     ");
    host.Words(sd::exitKeys, {27, 0});
    host.Set(sd::exitKey, 2);
    host.Words(sd::cursorField, {1});
    // Esc is not the panel's: the host's list ends the converse with it.
    scripted::QueueEvent(scripted::Key(27));
    ASSERT_EQ(host.Run("co "), 0);
    EXPECT_EQ(host.Word(sd::exitKey), 27);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 10), "Jones     ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(value), 10), "Jones     ");
    // With a host field value the window is not shown again.
    EXPECT_EQ(std::ranges::count(Codes(), SHOW_WINDOW), 0);
}

TEST_F(LiveScreen, RepeatGroupEntriesGoInAndStopAtTheHostsCount) {
    Block panel = PanelBlock("ROWS", {0, 0});
    panel.SetB(0, 60);
    panel.SetB(1, 12);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    // Three groups of one member each, 10 rows of 5 bytes.
    for (int id = 1; id <= 3; ++id) {
        Bytes f = FieldBytes()
                      .Id(id)
                      .At(2, 1 + 15 * (id - 1))
                      .Name("M" + std::to_string(id))
                      .Number(fb::widthChars, 5)
                      .Number(fb::widthTenths, 50)
                      .Number(fb::heightTenths, 10)
                      .Number(fb::dataLength, 5)
                      .Number(fb::dataOffset, 50 * (id - 1))
                      .Number(fb::tabPosition, id)
                      .Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    for (int id = 1; id <= 3; ++id) {
        RepeatGroupBlock g(id, 1, 15 * (id - 1), {id});
        // The constants are byte offsets and SetB counts words, hence the division by 2. The same
        // holds for the height and the row count.
        g.SetB(rb::width / 2, 100);
        g.SetB(rb::height / 2, 40);
        g.SetB(rb::rowCount / 2, 10);
        ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    }
    Host host;
    host.Text(sd::screenName, "ROWS");
    // The panel has three groups but the host announces two entries. The count must win over the
    // panel, or the interpreter would write behind the end of the host's array.
    host.Words(sd::repeatGroupCount, {2});
    // Room for three entries: the third must stay as the host left it.
    uint8_t* entries = host.Set(sd::repeatGroups, 3 * kRepeatGroupEntrySize);
    std::memset(entries, 0xEE, 3 * kRepeatGroupEntrySize);
    // The start is given as a byte offset: with rows of 5 bytes, 2 * 5 = 10 means row 2 counted
    // from 0, and that row number is what the write request must hold.
    StoreI16(entries, 2 * 5);  // group 1 starts at its third row
    StoreI16(entries + 16, 0);
    StoreI16(entries + kRepeatGroupEntrySize, 0);
    StoreI16(entries + kRepeatGroupEntrySize + 16, 0);
    ASSERT_EQ(host.Run("pr "), 0);
    // Only group 1 is expected to send this write. Group 2 is given the start 0, where it stands
    // already, so a count of 2 would mean a needless request.
    int writes = 0;
    for (const Request& r : Requests())
        if (r.code == WRITE_OBJECT_PART && r.bytes[18] == 'R' && LoadI16(&r.bytes[10]) == 16) {
            ++writes;
            EXPECT_EQ(LoadI16(&r.bytes[12]), 1);  // the group's id
            EXPECT_EQ(LoadI16(&r.bytes[25]), 2);  // its first visible row
        }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(LoadI16(entries + 18), 5);
    EXPECT_EQ(LoadI16(entries + kRepeatGroupEntrySize + 18), 5);
    for (size_t i = 2 * kRepeatGroupEntrySize; i < 3 * kRepeatGroupEntrySize; ++i) ASSERT_EQ(entries[i], 0xEE) << i;
}

TEST_F(LiveScreen, ExtendedScrollRowsComeFromTheHostsTwoBuffers) {
    Block panel = PanelBlock("ROWS", {0, 0});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    Bytes f = FieldBytes()
                  .Id(1)
                  .At(2, 1)
                  .Name("M1")
                  .Number(fb::widthChars, 5)
                  .Number(fb::widthTenths, 50)
                  .Number(fb::heightTenths, 10)
                  .Number(fb::dataLength, 5)
                  .Number(fb::tabPosition, 1)
                  .Block();
    ASSERT_EQ(Call(SET_FIELD, f), 0);
    RepeatGroupBlock g(1, 1, 0, {1});
    g.SetB(rb::width / 2, 100);
    g.SetB(rb::height / 2, 40);
    g.SetB(rb::rowCount / 2, 10);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    // Two rows and two bytes in the first buffer, ten bytes in the second.
    std::vector<uint8_t> one(12, 'a'), two(10, 'b'), record(kScrollRecordSize, 0);
    uint8_t* p1 = one.data();
    uint8_t* p2 = two.data();
    // The record holds the group id at byte 0, the row length at 4, then an address and a size for
    // each buffer: 16 and 24 for the first, 32 and 40 for the second. The addresses are copied as
    // 8 bytes, so the test needs a 64-bit build, and both buffers must outlive the calls below.
    StoreI16(&record[0], 1);
    StoreI32(&record[4], 5);
    std::memcpy(&record[16], &p1, 8);
    StoreI32(&record[24], 12);
    std::memcpy(&record[32], &p2, 8);
    StoreI32(&record[40], 10);
    SetUpExtendedScroll(record.data());
    ASSERT_EQ(Codes(), (std::vector<int16_t>{BIND_REPEAT_GROUP_AREAS}));
    EXPECT_EQ(LoadI16(&Requests()[0].bytes[18 + 8]), 4);  // rows from the host screen
    // The cell lookup takes only a row number, so the group must be the current one before it is
    // asked.
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    // A row lies whole in one buffer; the second buffer goes on behind the first.
    const uint8_t* want[] = {p1, p1 + 5, nullptr, p2 + 3, nullptr};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(GetExtendedScrollCell(static_cast<int16_t>(k)), want[k]) << k;
    EXPECT_EQ(GetExtendedScrollCell(-1), nullptr);
}

TEST_F(LiveScreen, WithoutAStartTheFirstMarkedFieldIsTheCursorField) {
    Block panel = PanelBlock("FORM", {});
    panel.SetB(0, 40);
    panel.SetB(1, 5);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    for (int id = 1; id <= 2; ++id) {
        // The data lengths differ, 4 for the first field and 8 for the second, so the length
        // reported at byte 10 of the cursor information tells which field was chosen.
        Bytes f = FieldBytes()
                      .Id(id)
                      .At(id, 2)
                      .Name("F" + std::to_string(id))
                      .Number(fb::areaIndex, id)
                      .Number(fb::widthChars, 4 * id)
                      .Number(fb::widthTenths, 40 * id)
                      .Number(fb::heightTenths, 10)
                      .Number(fb::dataLength, 4 * id)
                      .Number(fb::tabPosition, id)
                      .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)
                      .Piece(1, "X(" + std::to_string(4 * id) + ")")
                      .Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    struct Case {
        // There is one letter per field, and the first 'e' decides. A blank, an 'o' or a zero byte
        // is passed over, and with no 'e' at all the first field is taken.
        std::string types;
        int16_t length;  // the cursor field's data length in cursorInfo
    } cases[] = {{"ee", 4}, {" e", 8}, {"oe", 8}, {std::string("\0e", 2), 8}, {"  ", 4}};
    for (const Case& c : cases) {
        // The size is added because the trace text stops at the first zero byte, which would leave
        // one of the cases without a visible name.
        SCOPED_TRACE(c.types.c_str() + std::string(":") + std::to_string(c.types.size()));
        Host host;
        host.Text(sd::screenName, "FORM");
        host.Text(sd::data, "            ");
        host.Text(sd::types, c.types);
        uint8_t* info = host.Set(sd::cursorInfo, kCursorInfoSize);
        ASSERT_EQ(host.Run("pr "), 0);
        EXPECT_EQ(LoadI16(info + 10), c.length);
    }
}

TEST_F(LiveScreen, ATopLinePanelSendsItsLineAsTheWindowText) {
    Block panel = PanelBlock("TOPL", {});
    panel.SetB(0, 60);
    panel.SetB(1, 3);
    // The record is 3 bytes long, just the month. Its field stands in column 20, yet the text sent
    // below begins with "Jan": the column does not shift it.
    panel.SetB(6, 3);
    panel.C(66) = 0x10;
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    Bytes f = FieldBytes()
                  .Id(1)
                  .At(0, 20)
                  .Name("MONTH")
                  .Number(fb::widthChars, 3)
                  .Number(fb::widthTenths, 30)
                  .Number(fb::heightTenths, 10)
                  .Number(fb::dataLength, 3)
                  .Number(fb::tabPosition, 1)
                  .Letter(fc::inputState, 'y')
                  .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)
                  .Piece(1, "X(3)")
                  .Block();
    ASSERT_EQ(Call(SET_FIELD, f), 0);
    Host host;
    host.Text(sd::screenName, "TOPL");
    host.Text(sd::data, "Jan");
    ASSERT_EQ(host.Run("pr "), 0);
    const auto text = std::ranges::find_if(Requests(), [](const Request& r) {
        return r.code == WRITE_OBJECT_PART && r.bytes[18] == 'W' && r.bytes[19] == 'V';
    });
    ASSERT_NE(text, Requests().end());
    const std::vector<uint8_t>& b = text->bytes;
    EXPECT_EQ(b[20], 'A');
    EXPECT_EQ(b[22], 'y');
    // The text starts at byte 25 and the word at byte 8 holds its length, 3 + 177 = 180
    // characters, with the rest filled with blanks.
    ASSERT_EQ(static_cast<size_t>(LoadI16(&b[8])), b.size() - 25);
    EXPECT_EQ(std::string(b.begin() + 25, b.end()), "Jan" + std::string(177, ' '));
    // Fewer than 4 rows: the panel is not shown but closed again.
    EXPECT_EQ(std::ranges::count(Codes(), SHOW_WINDOW), 0);
    EXPECT_EQ(ClosedPanels(), (std::vector<std::string>{"TOPL    "}));
}

TEST_F(LiveScreen, CloseAndControlEventsBecomeKeysOrAnotherConverse) {
    struct Case {
        const char* name;
        // The same event -5 ends differently by this word: with 27 it is handed to the host as Esc
        // after one converse, with 0 it is dropped and the converse is sent a second time, which
        // then answers 13.
        int16_t word8;               // the panel's unchecked-exit key
        std::vector<int16_t> keys;   // what each converse answers
        int16_t exitKey;
        int converses;
    } cases[] = {
        {"close is Esc when the panel says so", 27, {-5}, 27, 1},
        {"else the converse is sent again", 0, {-5, 13}, 13, 2},
        {"a control change without a space key stays", 0, {-2}, -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScreenCommandsForTests();
        Fresh();
        Requests().clear();
        Block panel = PanelBlock("FORM", {});
        panel.SetB(0, 40);
        panel.SetB(1, 5);
        panel.SetB(8, c.word8);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        size_t next = 0;
        TheRecorder().respond = [&](int16_t code, uint8_t* block, size_t) {
            // Each converse takes the next scripted key, so the number of converses can be checked
            // against the list. Past its end the handler's own answer stands, and the list is not
            // read any further.
            if (code == CONVERSE && next < c.keys.size()) StoreI16(block + 8, c.keys[next++]);
        };
        Host host;
        host.Text(sd::screenName, "FORM");
        host.Set(sd::exitKey, 2);
        ASSERT_EQ(host.Run("co "), 0);
        EXPECT_EQ(host.Word(sd::exitKey), c.exitKey);
        EXPECT_EQ(std::ranges::count(Codes(), CONVERSE), c.converses);
    }
}

TEST_F(LiveScreen, APanelMarkedForPopUpsIsShownAsOneAndTheCommandSaysSo) {
    // The first letter turns on the log and the third, flag 2, the pop-up display for panels that
    // are marked for it.
    SetConfig("QSV", "yny");
    ASSERT_EQ(CreateLib("screens.pan"), 0);
    // The main panel's window comes first: the pop-up opens a window of its own name.
    SetPanel("MAIN", 80, 24, 0, 0);
    Block popup = PanelBlock("POPP", {});
    popup.SetB(0, 20);
    popup.SetB(1, 4);
    popup.C(74) = 'd';
    // The panel is written while it is current and then dropped, so its mark is known only once
    // the interpreter has loaded it. The change from "co " to a pop-up therefore happens in the
    // middle of the command.
    ASSERT_EQ(Call(SET_PANEL, popup), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    ASSERT_EQ(DropPanelObject(Name8("POPP").data()), 0);
    Host host;
    host.Text(sd::screenName, "POPP");
    ASSERT_EQ(host.Run("co "), 0);
    // The mode letter tells the host how the panel was shown.
    EXPECT_EQ(host.Command(), "con");
    EXPECT_NE(ReadFile("qsv.dbg").find("changing to cop\r\n"), std::string::npos);
    EXPECT_EQ(ClosedPanels().front(), "POPP    ");
}

TEST_F(LiveScreen, WithTheAreasSwitchedOffTheFieldKeepsTheHostsValue) {
    Block panel = PanelBlock("FORM", {});
    panel.SetB(0, 40);
    panel.SetB(1, 5);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    for (int id = 1; id <= 2; ++id) {
        Bytes f = FieldBytes()
                      .Id(id)
                      .At(id, 2)
                      .Name(id == 1 ? "NAME" : "COUNT")
                      .Number(fb::widthChars, 6)
                      .Number(fb::widthTenths, 60)
                      .Number(fb::heightTenths, 10)
                      .Number(fb::dataLength, 6)
                      .Number(fb::tabPosition, id)
                      .Letter(fc::dataClass, id == 1 ? 0 : 'n')
                      .Piece(1, id == 1 ? "X(6)" : "9(6)")
                      .Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    // The rows depend on each other and must stay in this order: the second has blanks as its
    // input and gets "Jones " only because the first left it in the field. An empty last column
    // means that the kept value is not checked.
    struct Case {
        int16_t field;
        std::string in, out, kept;
    } cases[] = {
        {1, "Jones ", "Jones ", "Jones "},  // the host's value goes to the field
        {1, "      ", "Jones ", "Jones "},  // and an empty buffer gets it back
        {2, "      ", "000000", ""},        // a number with no value anywhere: zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + "|" + std::to_string(c.field));
        CurrentPointers().RuntimeMode = 1;
        Host host;
        host.Text(sd::screenName, "FORM");
        host.Words(sd::cursorField, {c.field});
        uint8_t* value = host.Text(sd::fieldData, c.in);
        ASSERT_EQ(host.Run("pr "), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(value), 6), c.out);
        if (c.kept.empty()) continue;
        // The field is looked up in the current panel and the value is read from the current
        // field, so the panel has to be selected first and the field second.
        ASSERT_EQ(SelectPanelByName(Name8("FORM").data()), 0);
        ASSERT_EQ(SelectFieldById(c.field), 0);
        char form = 0;
        const ByteView kept = GetFieldValue(&form);
        EXPECT_EQ(std::string(kept.data(), kept.data() + kept.size()), c.kept);
    }
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// The window a saved level opened for a panel gets a virtual area when the
// panel comes back into it from the library: from the host's size, from the
// panel's extent, or under the auto-virtual flag.
TEST_F(LiveScreen, AWindowOpenedForItsPanelGetsAVirtualAreaWhenThePanelComesBack) {
    // In the first row the host's 30 rows are counted from the panel's row 2, which gives 32, and
    // its 90 columns from column 0. In the second the panel ends at 2 + 10 = 12, beyond the 10
    // rows of its window, and the area becomes 40 x 20. The last two rows have the same panel and
    // differ only in flag 4.
    struct Case {
        const char* what;
        const char* qsv;
        int16_t columns, rows, row;         // the panel
        std::vector<int16_t> virtualSize;   // the host's, {rows, columns}, or none
        int16_t wantColumns, wantRows;      // the window's virtual area afterwards
        const char* logged;
    } cases[] = {
        {"the host's size from the panel's place", "y", 40, 10, 2, {30, 90}, 90, 32, "virtual"},
        {"a panel reaching past the window", "y", 40, 10, 2, {}, 40, 20, nullptr},
        {"auto-virtual for a tall panel", "ynnny", 40, 26, 0, {}, 79, 26, "auto-virtual"},
        {"no flag, a tall panel that fits", "y", 40, 26, 0, {}, 40, 26, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(c.qsv);
        std::remove("qsv.dbg");
        ASSERT_EQ(CreateLib("screens.pan"), 0);
        SetPanel("BIG", c.columns, c.rows, c.row, 0);
        ASSERT_EQ(Call(WRITE_PANEL), 0);
        ASSERT_EQ(DropPanelObject(Name8("BIG").data()), 0);
        CloseAllWindows();  // the host starts with no window
        Host host;
        host.Text(sd::screenName, "BIG ");
        if (!c.virtualSize.empty()) host.Words(sd::virtualSize, c.virtualSize);
        // A saved level opens the window for the panel; the panel is cleared
        // from it and shown there again.
        ASSERT_EQ(host.Run("sav"), 0);
        ASSERT_EQ(host.Run("pr "), 0);
        ASSERT_EQ(SelectWindowByName(Name8("BIG").data()), 0);
        // The width is read after the first display, because that display has made the window. It
        // is the value against which a change by the second one is judged.
        const int16_t before = CurrentPointers().window.b.I16(wb::virtualColumns);
        ASSERT_EQ(host.Run("clp"), 0);
        // Cleared after "clp", so the placing requests counted below come from the second display
        // alone.
        Requests().clear();
        ASSERT_EQ(host.Run("pr "), 0);
        ASSERT_EQ(SelectWindowByName(Name8("BIG").data()), 0);
        EXPECT_EQ(CurrentPointers().window.b.I16(wb::virtualColumns), c.wantColumns);
        EXPECT_EQ(CurrentPointers().window.b.I16(wb::virtualRows), c.wantRows);
        // The window is expected to be placed again only if its area changed: 79 columns against
        // 40 means one request, while 40 x 26 for the same panel without the flag means none.
        const bool changed = c.wantColumns != before || c.wantRows != c.rows;
        int placed = 0;
        for (const Request& r : Requests())
            if (r.code == CONTROL_HOST_SCREEN && LoadI16(&r.bytes[4]) == CTL_PLACE_WINDOW) ++placed;
        EXPECT_EQ(placed, changed ? 1 : 0);
        const std::string log = ReadFile("qsv.dbg");
        if (c.logged) { EXPECT_NE(log.find(std::string(c.logged) + "\r\n"), std::string::npos) << log; }
        else { EXPECT_EQ(log.find("virtual"), std::string::npos) << log; }
    }
}

// Under the keep-field flag a display-only button with the key 401 keeps the
// cursor field for the next display, which selects it again (or clears the
// pending event when it is current anyway); the host's field value goes there.
TEST_F(LiveScreen, TheKeepFieldFlagBringsTheCursorFieldBackForTheNextDisplay) {
    struct Case {
        const char* what;
        const char* qsv;
        bool tabFirst;       // the first converse ends on the second field
        // The second field starts at byte 5 of the record, so 5 means the value went to it and 0
        // means it went to the first field.
        size_t valueAt;      // where the next display puts the host's value
        int clearEvents;
    } cases[] = {
        {"the second field comes back", "nnnnnnnny", true, 5, 0},
        {"the start field is kept anyway", "nnnnnnnny", false, 0, 1},
        {"without the flag the start field takes it", "n", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(c.qsv);
        // Tab in its cursor-key slot; F1 the exit key, so that input is taken.
        SetForm(std::string("\0\0\0\0\0\0\0\0\x09\0", 10), std::string("\x3B\x01", 2));
        for (int id : {1, 2}) SetTextField(id, id, 5, 5 * (id - 1));
        Host host;
        host.Text(sd::screenName, "FORM");
        uint8_t* data = host.Text(sd::data, std::string(10, ' '));
        host.Set(sd::exitKey, 2);
        // The first converse ends on a display-only button with the key 401.
        int conversed = 0;
        TheRecorder().respond = [&conversed](int16_t code, uint8_t* block, size_t) {
            // Only the first converse is altered, and only its key and command words. The cursor
            // field stays as the live handler left it, so the queued Tab still decides which field
            // is kept.
            if (code != CONVERSE || conversed++ != 0) return;
            StoreI16(block + 8, -8);
            StoreI16(block + 8 + 2 * 9, 401);
        };
        if (c.tabFirst) scripted::QueueEvent(scripted::Key(9));
        ASSERT_EQ(host.Run("co "), 0);
        EXPECT_EQ(host.Word(sd::exitKey), -8);
        Requests().clear();
        // The host's value is set only now, after the first display, so the record is still blank
        // and the place of "HELLO" shows where the second display put it.
        host.Text(sd::fieldData, "HELLO");
        ASSERT_EQ(host.Run("co "), 0);
        std::string want(10, ' ');
        want.replace(c.valueAt, 5, "HELLO");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 10), want);
        int cleared = 0;
        for (const Request& r : Requests())
            if (r.code == CONTROL_HOST_SCREEN && LoadI16(&r.bytes[4]) == CTL_CLEAR_EVENT) ++cleared;
        EXPECT_EQ(cleared, c.clearEvents);
    }
}

}  // namespace
}  // namespace kiv::test
