// The scripted display itself: its event queue played by the event wait, its
// clock as the runtime's, and the checker of whole call sequences.
#include "tests/support/scripted_display.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/runtime_clock.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/display_sequence.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::NameBlock;
using test::WindowBlock;

class ScriptedDisplayTest : public test::RuntimeTest {};

TEST_F(ScriptedDisplayTest, TheWaitPlaysEventsAsWindowProceduresLeaveThem) {
    scripted::QueueEvents({scripted::Key(315), scripted::Command(7), scripted::Click(3, 40, 32),
                           scripted::TimeOut(1500), scripted::ButtonPress(4, 401), scripted::Character('x')});
    CurrentPointerTable& words = CurrentPointers();

    EXPECT_EQ(WaitForEvent(), 315);  // F1
    EXPECT_EQ(words.PendingEvent, 0);
    EXPECT_EQ(WaitForEvent(), scripted::kMenuEvent);
    EXPECT_EQ(words.CommandId, 7);

    // A click asks for its field: the wait answers POINTER-EVENT for as long
    // as the word stays set, without taking the next event.
    EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent);
    EXPECT_EQ(words.PendingField, 3);
    EXPECT_EQ(words.PointerX, 40);
    EXPECT_EQ(words.PointerY, 32);
    EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent);
    EXPECT_EQ(scripted::EventsLeft(), 3u);
    words.PendingField = 0;  // as the converse does when it moves there

    EXPECT_EQ(WaitForEvent(), scripted::kTimeoutEvent);
    EXPECT_EQ(scripted::Now(), 1500u);
    EXPECT_EQ(WaitForEvent(), scripted::kDisplayOnlyButtonEvent);
    EXPECT_EQ(words.ButtonKey, 401);
    EXPECT_EQ(words.CommandId, 4);
    EXPECT_EQ(WaitForEvent(), 'x');

    // Nothing left: the display-less answer, and every wait was recorded.
    EXPECT_EQ(WaitForEvent(), scripted::kTimeoutEvent);
    EXPECT_EQ(scripted::CallsNamed({"WaitForEvent"}).size(), 8u);
}

TEST_F(ScriptedDisplayTest, RowRequestsComeFirstThenWindowSwitches) {
    CurrentPointerTable& words = CurrentPointers();
    words.PendingEvent = -7;
    words.SwitchWindow = 2;
    words.PendingField = 5;
    EXPECT_EQ(WaitForEvent(), -7);
    EXPECT_EQ(words.PendingEvent, 0);
    EXPECT_EQ(WaitForEvent(), -3);  // the switch stays set for the converse
    EXPECT_EQ(words.SwitchWindow, 2);
    words.SwitchWindow = 0;
    EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent);
}

TEST_F(ScriptedDisplayTest, AStandingWordIsNotAnsweredForEver) {
    // Nobody clears the request: without a display the wait times out once
    // the queue is empty, with one after eight repeats.
    CurrentPointerTable& words = CurrentPointers();
    words.PendingField = 5;
    EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent);
    const int repeats = kLocalBuild ? 0 : 8;
    for (int i = 0; i < repeats; ++i) EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent) << i;
    EXPECT_EQ(WaitForEvent(), scripted::kTimeoutEvent);
    EXPECT_EQ(WaitForEvent(), scripted::kTimeoutEvent);
    EXPECT_EQ(words.PendingField, 5);  // the word is the runtime's, left as it is

    // Another word, or an event played, is answered afresh.
    words.SwitchWindow = 2;
    EXPECT_EQ(WaitForEvent(), -3);
    words.SwitchWindow = 0;
    EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent);
    words.PendingField = 0;
    scripted::QueueEvents({scripted::Click(5, 0, 0), scripted::Key(315)});
    EXPECT_EQ(WaitForEvent(), scripted::kPointerEvent);
    words.PendingField = 0;
    EXPECT_EQ(WaitForEvent(), 315);
}

TEST_F(ScriptedDisplayTest, TheRuntimeWaitsOnTheScriptedClock) {
    ASSERT_EQ(SetClock(nullptr), nullptr);
    Clock().SleepSeconds(2);  // no real wait
    EXPECT_EQ(scripted::Now(), 2000u);
    scripted::AdvanceClock(500);
    EXPECT_EQ(Clock().NowMilliseconds(), 2500u);
}

TEST_F(ScriptedDisplayTest, AnswersAreSetPerOperation) {
    EXPECT_EQ(ShowFontDialog(nullptr), 0);
    scripted::SetAnswer("ShowFontDialog", 1);
    EXPECT_EQ(ShowFontDialog(nullptr), 1);
    EXPECT_EQ(ShowColourDialog(nullptr), 0);
    scripted::SetControlText("typed");
    uint8_t buffer[8] = {};
    EXPECT_EQ(ReadControlText(ByteView(buffer, sizeof buffer)), 0);  // not modified: not read
    EXPECT_EQ(buffer[0], 0);
    scripted::SetAnswer("ReadControlText", 1);
    EXPECT_EQ(ReadControlText(ByteView(buffer, sizeof buffer)), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "typed");
}

// The recorded form of the arguments: numbers, letters (0 as "0"), texts with
// unprintable bytes shown as \xNN, a caller's block as nothing.
TEST_F(ScriptedDisplayTest, CallsAreRecordedWithTheirArguments) {
    const uint8_t text[] = {'A', 0x01, 'b'};
    const FieldTextBox box{.row = 2, .column = 3, .width = 50, .height = 0, .text = text, .colour = 4,
                           .length = 3, .border = 'l'};
    struct Case {
        int (*call)();
        const char* recorded;
    } cases[] = {
        {[] { return ApplyShowMode(0); }, "ApplyShowMode(0)"},
        {[] { return SetScrollBarPosition(-5, 'h'); }, "SetScrollBarPosition(-5,h)"},
        {[] { return DrawFieldFrame(1, 2, 30, 10, 'a', 0, 7); }, "DrawFieldFrame(1,2,30,10,a,0,7)"},
        {[] { return static_cast<int>(ShowFileDialog(nullptr)); }, "ShowFileDialog"},
        {[] { return StartFieldMedia(ByteView()); }, "StartFieldMedia()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        scripted::Reset();
        c.call();
        scripted::ExpectSequence({c.recorded});
    }
    scripted::Reset();
    DrawFieldText(box);
    scripted::ExpectSequence({"DrawFieldText(2,3,50,0,A\\x01b,4,l)"});
}

// A window without a system window ('y') opens and closes without a display
// call; one with a system window is created, becomes the target when it is
// selected, and has its handle selected, then destroyed, when it closes.
TEST_F(ScriptedDisplayTest, TheCheckerComparesWholeSequences) {
    Block shown = WindowBlock("SHOWN", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, shown), 0);
    Block hidden = WindowBlock("HIDDEN", 10, 5);
    hidden.C(wc::show) = 'y';
    ASSERT_EQ(Call(OPEN_WINDOW, hidden), 0);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    auto name = NameBlock("SHOWN");
    ASSERT_EQ(Call(SELECT_WINDOW, name), 0);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);

    scripted::ExpectSequence(
        {"CreatePanelWindow", "SelectWindowHandle", "SelectClosingWindowHandle", "DestroyCurrentWindow"});
    scripted::ExpectSequence({"SelectClosingWindowHandle", "DestroyCurrentWindow"},
                             {"SelectClosingWindowHandle", "DestroyCurrentWindow", "ShowMessageBox"});
    // A sequence in another order, one call short or one call more fails.
    EXPECT_NONFATAL_FAILURE(scripted::ExpectSequence({"CreatePanelWindow", "SelectWindowHandle",
                                                      "DestroyCurrentWindow", "SelectClosingWindowHandle"}),
                            "DestroyCurrentWindow");
    EXPECT_NONFATAL_FAILURE(
        scripted::ExpectSequence({"CreatePanelWindow", "SelectWindowHandle", "SelectClosingWindowHandle"}),
        "DestroyCurrentWindow");
    EXPECT_NONFATAL_FAILURE(scripted::ExpectSequence({"CreatePanelWindow", "SelectWindowHandle",
                                                      "SelectClosingWindowHandle", "DestroyCurrentWindow",
                                                      "CreatePanelWindow"}),
                            "CreatePanelWindow");
}

}  // namespace
}  // namespace kiv
