// The dispatcher, the call trace and the abort question, through DispatchCall
// as the exports use it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/build.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/call_trace.h"
#include "runtime/config.h"
#include "runtime/file_layer.h"
#include "tests/support/scripted_display.h"
#include "tests/support/temp_dir.h"

namespace kiv {
namespace {

// Drives the dispatcher with a numeric code and a parameter block, then checks the result word,
// handler count, message boxes or trace file that follow. Tests swap table entries for small stub
// handlers and put them back themselves, while the fixture resets trace, configuration, prefix and
// scripted display. Whether to trace is decided once, on the first traced event, and holds until
// the trace is closed or reset, so a test must make its environment or configuration settings
// before its first call.
int calls = 0;
// The two bytes differ so that a test can tell a stored low byte (02) from a stored full word.
int16_t Answer0102(uint8_t*) { return 0x0102; }
int16_t CountingHandler(uint8_t*) {
    ++calls;
    return 0;
}
int16_t Answer4(uint8_t*) { return 4; }

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }
void Touch(const std::string& name) { std::ofstream(name) << "x"; }

// The code travels as two bytes in memory; the answer is narrowed to 16 bits so it compares
// directly with the word in the block.
int16_t Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    StoreI16(codeBlock, code);
    return static_cast<int16_t>(DispatchCall(codeBlock, block));
}

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests set some of these and TearDown does not unset them, so this loop keeps one test's
        // tracing out of the next.
        for (const char* v : {"KIVDBG", "DM6DBG", "ORWDBG", "ABCDBG", "KIVCFG", "DM6CFG", "ORWCFG"})
            unsetenv(v);
        ResetCallTraceForTests();
        CloseConfigFile();
        SetPrefix(kInitialPrefix);
        scripted::Reset();
        calls = 0;
    }
    void TearDown() override {
        ResetCallTraceForTests();
        CloseConfigFile();
        SetPrefix(kInitialPrefix);
    }
    // Destroyed after TearDown, when the trace file is already closed.
    test::TempDir dir;
};

TEST_F(Dispatcher, CodesOutsideTheTableAnswerOneWithoutAHandler) {
    Handler saved = ReplaceHandlerForTests(117, &CountingHandler);
    // 119, 500 and -1 miss the table in both builds; 117 and 115 reach their handler except in the
    // local build.
    struct Case {
        int16_t code;
        bool reachesHandler;
    } cases[] = {{119, false}, {500, false}, {-1, false}, {117, !kLocalBuild}, {115, !kLocalBuild}};
    for (const Case& c : cases) {
        calls = 0;
        // 0x7777 is neither possible result, so a matching word proves it was written; 0x55 guards
        // the bytes after it.
        uint8_t block[4] = {0x77, 0x77, 0x55, 0x55};
        if (c.code == 115) ReplaceHandlerForTests(115, &CountingHandler);
        int16_t result = Call(c.code, block);
        SCOPED_TRACE(c.code);
        // These checks must not return early, or the replaced handlers would stay in the table for
        // later tests.
        EXPECT_EQ(calls, c.reachesHandler ? 1 : 0);
        EXPECT_EQ(result, c.reachesHandler ? 0 : 1);
        EXPECT_EQ(LoadI16(block), result);
        EXPECT_EQ(block[2], 0x55);  // nothing beyond the result word
        if (c.code == 115) ReplaceHandlerForTests(115, &HandleUnassignedCode);
    }
    ReplaceHandlerForTests(117, saved);
}

TEST_F(Dispatcher, NoResultLeavesTheCallersWordAndAnswersZero) {
    uint8_t block[2];
    StoreI16(block, 1234);
    // A handler that returns 0 overwrites the word with 0; this code has no result, so 1234
    // survives although the call answers 0.
    EXPECT_EQ(Call(NO_OPERATION, block), 0);
    EXPECT_EQ(LoadI16(block), 1234);
}

TEST_F(Dispatcher, InternalCallStoresOnlyTheLowByte) {
    Handler saved = ReplaceHandlerForTests(90, &Answer0102);
    uint8_t block[2] = {0xee, 0xdd};
    // The full 0x0102 is returned, but the block receives just 02 and its second byte keeps 0xdd.
    EXPECT_EQ(DispatchInternalCall(90, block), 0x0102);
    EXPECT_EQ(block[0], 0x02);
    EXPECT_EQ(block[1], 0xdd);
    ReplaceHandlerForTests(90, saved);

    uint8_t noResult[2] = {0xee, 0xdd};
    EXPECT_EQ(DispatchInternalCall(NO_OPERATION, noResult), 0);
    EXPECT_EQ(noResult[0], 0xee);
    // A code past the table still reaches only the default handler.
    EXPECT_EQ(DispatchInternalCall(300, noResult), 1);
}

TEST_F(Dispatcher, TraceGoesToTheFirstFreeNumberWithFixedWidthLines) {
    const std::string prefix = GetPrefix();
    // With 000 and 001 taken, the trace must open 002 and leave the existing files as they are.
    Touch(prefix + "DBG.000");
    Touch(prefix + "DBG.001");
    setenv((prefix + "DBG").c_str(), "2", 1);
    Handler saved = ReplaceHandlerForTests(90, &Answer4);
    uint8_t block[4] = {};
    Call(NO_OPERATION, block);
    Call(90, block);
    // Codes are traced by their last two digits: 118 gives 18, and -1, taken as unsigned 65535,
    // gives 35.
    Call(kLocalBuild ? 114 : 118, block);
    Call(-1, block);
    ReplaceHandlerForTests(90, saved);
    CloseCallTrace();
    EXPECT_EQ(ReadFile(prefix + "DBG.000"), "x");
    EXPECT_EQ(ReadFile(prefix + "DBG.002"),
              std::string("func=14\nreturn=00\nfunc=90\nreturn=04\n") +
                  (kLocalBuild ? "func=14\nreturn=01\n" : "func=18\nreturn=01\n") +
                  "func=35\nreturn=01\n");
}

TEST_F(Dispatcher, SetPrefixBeforeTheDecisionNamesTheTraceAfterTheNewPrefix) {
    setenv("ABCDBG", "2", 1);
    // Two bytes for the result word, then the name padded with blanks to eight.
    uint8_t name[10] = {0, 0, 'A', 'B', 'C', ' ', ' ', ' ', ' ', ' '};
    Call(SET_PREFIX, name);
    // SET_PREFIX leaves the decision open, so the next call looks up ABCDBG, and the file begins
    // with that call.
    EXPECT_EQ(CurrentTraceState(), TraceState::Undecided);
    uint8_t block[2] = {};
    Call(NO_OPERATION, block);
    EXPECT_EQ(CurrentTraceState(), TraceState::On);
    CloseCallTrace();
    EXPECT_EQ(ReadFile("ABCDBG.000"), "func=14\nreturn=00\n");
}

TEST_F(Dispatcher, EndSessionClosesTheTraceAndTheNextCallStartsANewFile) {
    const std::string prefix = GetPrefix();
    setenv((prefix + "DBG").c_str(), "2", 1);
    uint8_t block[2] = {};
    Call(NO_OPERATION, block);
    Call(END_SESSION, block);
    EXPECT_EQ(CurrentTraceState(), TraceState::Undecided);
    // The file closes before END_SESSION returns, hence no return line for 16. The next call
    // decides afresh and, as 000 exists, opens 001.
    EXPECT_EQ(ReadFile(prefix + "DBG.000"), "func=14\nreturn=00\nfunc=16\n");
    Call(NOT_AVAILABLE, block);
    CloseCallTrace();
    EXPECT_EQ(ReadFile(prefix + "DBG.001"), "func=44\nreturn=01\n");
}

TEST_F(Dispatcher, AbortQuestionAfterFailedCallsButNotForOrdinaryAnswers) {
    const std::string prefix = GetPrefix();
    const std::string text = prefix + "DBG=1";
    SetConfigText(text.c_str(), static_cast<int>(text.size()));
    uint8_t block[2] = {};
    // Codes whose nonzero results are ordinary answers never ask.
    for (int16_t code : {44, 56, 61, 62, 63, 66, 67, 68, 69}) {
        Handler saved = ReplaceHandlerForTests(code, &HandleUnassignedCode);
        Call(code, block);
        ReplaceHandlerForTests(code, saved);
    }
    EXPECT_TRUE(scripted::MessageBoxes().empty());
    Call(87, block);
    // Must stop the test on failure, since the next lines index the first box.
    ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
    EXPECT_EQ(scripted::MessageBoxes()[0].text,
              "$Function=087 Return=001 Would you like to abort the program?");
    EXPECT_EQ(scripted::MessageBoxes()[0].title, "$" + prefix + " error");
    EXPECT_EQ(LoadI16(block), 1);  // after No the caller gets its result
}

// Under this prefix a failed call asks even though no DBG setting exists.
TEST_F(Dispatcher, PrefixOrwAsksWhenDbgIsUnset) {
    uint8_t name[10] = {0, 0, 'O', 'R', 'W', ' ', ' ', ' ', ' ', ' '};
    Call(SET_PREFIX, name);
    uint8_t panel[10] = {0, 0, 'N', 'O', 'P', 'A', 'N', 'E', 'L', ' '};
    Call(LOAD_PANEL, panel);  // no library open: 1
    ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
    EXPECT_EQ(scripted::MessageBoxes()[0].text.substr(0, 25), "$Function=002 Return=001 ");
    EXPECT_EQ(scripted::MessageBoxes()[0].title, "$ORW error");
}

TEST_F(Dispatcher, YesToTheAbortQuestionEndsTheProcessWithTheFatalText) {
    const std::string text = std::string(GetPrefix()) + "DBG=1";
    SetConfigText(text.c_str(), static_cast<int>(text.size()));
    scripted::QueueAnswer(scripted::Answer::Yes);
    uint8_t block[2] = {};
    // The call runs in a child process that starts with the queued Yes, so the exit does not end
    // the test run.
    EXPECT_EXIT(Call(87, block), ::testing::ExitedWithCode(1),
                "Your application will now be closed");
}

TEST_F(Dispatcher, ConverseKeysTraceWithThePanelNames) {
    const std::string prefix = GetPrefix();
    setenv((prefix + "DBG").c_str(), "2", 1);
    SetTracePanelNames([](int which, char name[8]) {
        std::memcpy(name, which == kSwitchWindow ? "OTHER   " : "MAINPAN ", 8);
    });
    uint8_t block[2] = {};
    // Turns the trace on first; a key reported before any call would switch it off.
    Call(NO_OPERATION, block);
    // Key -3 adds a switch line naming the other window. Keys take four places, sign included:
    // -003, 0315.
    TraceConverseKey(-3);
    TraceConverseKey(315);
    CloseCallTrace();
    SetTracePanelNames(nullptr);
    EXPECT_EQ(ReadFile(prefix + "DBG.000"),
              "func=14\nreturn=00\nkey=-003 panel=MAINPAN \nswitch=OTHER   \n"
              "key=0315 panel=MAINPAN \n");
}

TEST_F(Dispatcher, AnEventReportBeforeAnyCallTurnsTracingOff) {
    setenv((std::string(GetPrefix()) + "DBG").c_str(), "2", 1);
    // The setting asks for a trace, yet a key event while undecided settles on Off, and the later
    // call keeps that.
    EXPECT_EQ(TraceConverseKey(13), TraceState::Off);
    uint8_t block[2] = {};
    Call(NO_OPERATION, block);
    EXPECT_FALSE(Exists(std::string(GetPrefix()) + "DBG.000"));
}

}  // namespace
}  // namespace kiv
