// The message queue: priorities, filters, sending against posting, timers on
// the driven clock, quitting, and the end of a program that would wait for
// input for ever.
#include <unistd.h>

#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

namespace hl = w32::headless;

// Stages messages, input, paints and timers, then checks which come out of the queue and in what
// order. A test either reads the queue itself, through Drain, PeekMessageA or GetMessageA, or lets
// hl::RunUntilIdle dispatch to the lambdas it put in Handlers(). Time is moved by hl::Advance,
// hl::SetNow or Sleep, so a timer falls due at an exact tick. Statements that end the program
// stand inside EXPECT_EXIT, which runs them in a child process and matches its exit status and
// stderr.
class Queue : public Win32Test {};

// Returns the message numbers in the order the queue gave them. Each message is also dispatched,
// because PM_REMOVE does not take a WM_PAINT away: it goes when the window procedure validates the
// window.
std::vector<UINT> Drain(HWND filter = 0) {
    std::vector<UINT> got;
    MSG m;
    while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE)) {
        got.push_back(m.message);
        DispatchMessageA(&m);
        // The cap breaks the loop at 51 messages, so a message that keeps coming back fails the
        // comparison instead of hanging the test.
        if (m.message == WM_QUIT || got.size() > 50) break;
    }
    return got;
}

TEST_F(Queue, PostedThenInputThenQuitThenPaintThenTimers) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Empties the queue of what making and showing the window left, so Drain sees just what is
    // staged below.
    hl::RunUntilIdle();
    // The staging runs in the reverse of the expected order: timer due first, then paint, then
    // key, then post. The result must therefore come from the kind of message and not from its
    // age.
    SetTimer(w, 1, 10, nullptr);
    hl::Advance(10);
    InvalidateRect(w, nullptr, FALSE);
    hl::PressKey('A');
    PostMessageA(w, WM_USER, 0, 0);
    std::vector<UINT> got = Drain();
    // The timer comes last: it waits until nothing else is to be done.
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_KEYUP, WM_PAINT, WM_TIMER}));
    // The quit is asked for before the post, yet the posted message is read first: WM_QUIT is
    // given once no posted message is left. GetMessageA then answers FALSE, with the exit code 5
    // in wParam.
    PostQuitMessage(5);
    InvalidateRect(w, nullptr, FALSE);
    PostMessageA(w, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));  // WM_QUIT before the paint
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(Queue, FiltersByWindowAndRange) {
    HWND p = Make("P", WS_POPUP, 0, 0, 100, 100);
    HWND c = Make("C", WS_CHILD, 0, 0, 10, 10, p, 1);
    HWND other = Make("O", WS_POPUP, 0, 0, 100, 100);
    // The message for the unrelated window is the oldest, so a filter on p has to step over it.
    PostMessageA(other, WM_USER, 0, 0);
    PostMessageA(c, WM_USER + 1, 0, 0);
    PostMessageA(p, WM_COMMAND, 0, 0);
    MSG m;
    // A window's filter takes its children's messages too.
    ASSERT_TRUE(PeekMessageA(&m, p, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, c);
    // The range filter reaches past two older messages; Drain below shows that those two stay
    // queued in their posted order.
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(m.hwnd, p);
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
    // Messages for a destroyed window are dropped with it.
    PostMessageA(other, WM_USER, 0, 0);
    // The message is still queued when its window goes, and must not be handed out for a dead
    // handle.
    DestroyWindow(other);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Queue, SendRunsTheProcedureNowPostWaits) {
    HWND w = Make("W", WS_POPUP, 0, 0, 10, 10);
    int handled = 0;
    // Doubling wParam gives the sender a result to check: 21 comes back from SendMessageA as 42,
    // while the posted message raises the count from 1 to 2 only when the queue is pumped.
    Handlers()[WM_USER] = [&](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
        ++handled;
        return static_cast<LRESULT>(wp * 2);
    };
    EXPECT_EQ(SendMessageA(w, WM_USER, 21, 0), 42);
    EXPECT_EQ(handled, 1);
    PostMessageA(w, WM_USER, 1, 0);
    EXPECT_EQ(handled, 1);
    hl::RunUntilIdle();
    EXPECT_EQ(handled, 2);
}

TEST_F(Queue, TimersRunOnTheDrivenClock) {
    HWND w = Make("W", WS_POPUP, 0, 0, 10, 10);
    std::vector<WPARAM> fired;
    Handlers()[WM_TIMER] = [&](HWND, UINT, WPARAM id, LPARAM) -> LRESULT {
        fired.push_back(id);
        return 0;
    };
    EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    // One tick short of the period of 100, so nothing may fire; the next Advance(1) reaches it
    // exactly.
    hl::Advance(99);
    hl::RunUntilIdle();
    EXPECT_TRUE(fired.empty());
    hl::Advance(1);
    hl::RunUntilIdle();
    EXPECT_EQ(fired, (std::vector<WPARAM>{7}));
    // Many periods late still gives one message; the next period starts then.
    hl::Advance(1000);
    hl::RunUntilIdle();
    EXPECT_EQ(fired.size(), 2u);
    // The late message was taken at tick 1100 after SetTimer, so tick 1199 is still one short of
    // the next period.
    hl::Advance(99);
    hl::RunUntilIdle();
    EXPECT_EQ(fired.size(), 2u);
    // Setting it again restarts it; killing it stops it.
    hl::Advance(50);
    // The timer was due at 1200 but has not been pumped when it is set again at 1249. That drops
    // the overdue firing and moves the next one to 1349, so 60 ticks later, at 1309, the count is
    // still 2.
    SetTimer(w, 7, 100, nullptr);
    hl::Advance(60);
    hl::RunUntilIdle();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(KillTimer(w, 7));
    // The second call finds no such timer and answers FALSE.
    EXPECT_FALSE(KillTimer(w, 7));
    hl::Advance(1000);
    hl::RunUntilIdle();
    EXPECT_EQ(fired.size(), 2u);
    // A window's timers end with it.
    SetTimer(w, 8, 10, nullptr);
    DestroyWindow(w);
    hl::Advance(100);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
}

TEST_F(Queue, TimersWithoutAWindowCallTheirProcedure) {
    // The lambda has to convert to a plain function pointer and so cannot capture; it reports
    // through statics, which are reset here in case the test runs twice in one process.
    static int calls = 0;
    static UINT_PTR seenId = 0;
    calls = 0;
    // Without a window the id passed in is not used: the returned one names the timer, reaches the
    // procedure and is needed by KillTimer.
    UINT_PTR id = SetTimer(0, 0, 50, [](HWND, UINT m, UINT_PTR tid, DWORD) {
        EXPECT_EQ(m, WM_TIMER);
        seenId = tid;
        ++calls;
    });
    ASSERT_NE(id, 0u);
    hl::Advance(50);
    hl::RunUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenId, id);
    EXPECT_TRUE(KillTimer(0, id));
}

TEST_F(Queue, TickCountAndSleepShareTheClock) {
    hl::SetNow(0xFFFFFF00u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    // 0xFFFFFF00 + 0x200 is 0x100000100, which leaves 0x100 in 32 bits.
    Sleep(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u);  // wraps as the platform's counter does
    HWND w = Make("W", WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, 1000, nullptr);
    Sleep(1000);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    // The message is stamped from the same wrapped clock: 256 + 1000 = 1256.
    EXPECT_EQ(m.time, 0x100u + 1000);
}

TEST_F(Queue, APaintThatIsNotHandledDoesNotComeBackForEver) {
    HWND w = Make("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    int paints = 0;
    // Returning without BeginPaint leaves the window unvalidated, so the queue itself must not
    // offer the same paint again.
    Handlers()[WM_PAINT] = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
        ++paints;
        return 0;  // no BeginPaint
    };
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_GE(hl::RunUntilIdle(), 1);
    EXPECT_EQ(paints, 1);
}

TEST_F(Queue, AWaitingGetMessageIsFedByTheIdleHandler) {
    HWND w = Make("W", WS_POPUP, 0, 0, 10, 10);
    int asked = 0;
    // Runs when GetMessageA finds the queue empty. The number posted grows with each call, so
    // WM_USER + 1 and then WM_USER + 2 show one call for each wait.
    hl::SetIdleHandler([&] {
        ++asked;
        PostMessageA(w, WM_USER + asked, 0, 0);
        return true;
    });
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 2);
}

TEST_F(Queue, AWaitNothingCanAnswerEndsTheProgram) {
    Make("W", WS_POPUP, 0, 0, 10, 10);
    EXPECT_EXIT(
        {
            MSG m;
            GetMessageA(&m, 0, 0, 0);
        },
        ::testing::ExitedWithCode(hl::kStalledExitStatus), "no input script");
    EXPECT_EXIT(WaitMessage(), ::testing::ExitedWithCode(hl::kStalledExitStatus), "waits for input");
}

TEST_F(Queue, TheInputScriptIsPlayedWhenTheQueueRunsDry) {
    HWND w = Make("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    SetTimer(w, 1, 500, nullptr);
    std::string error;
    // The wait step lets the 500 tick timer fall due between the typed text and Ctrl+Z, which
    // fixes the place of "timer;" in the output.
    ASSERT_TRUE(hl::LoadInputScript("type hi\nwait 500\nkey Ctrl+Z\n", &error)) << error;
    hl::RunUntilIdle();  // PeekMessageA never plays the script
    EXPECT_EXIT(
        {
            MSG m;
            while (GetMessageA(&m, 0, 0, 0)) {
                // WM_CHAR is made here from the key messages; without this call no "char" would be
                // printed. The codes are 'h' 104, 'i' 105 and Ctrl+Z 26.
                TranslateMessage(&m);
                if (m.message == WM_CHAR) fprintf(stderr, "char %d;", static_cast<int>(m.wParam));
                if (m.message == WM_TIMER) fprintf(stderr, "timer;");
                DispatchMessageA(&m);
            }
        },
        ::testing::ExitedWithCode(hl::kStalledExitStatus),
        "char 104;char 105;timer;char 26;.*input script .* is used up after 3 steps");
}

TEST_F(Queue, AProgramThatOnlyPollsGetsTheScriptToo) {
    Make("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    hl::RunUntilIdle();
    ASSERT_TRUE(hl::LoadInputScript("key A\n", nullptr));
    MSG m;
    int polls = 0;
    // Draining what is queued (a few reads) plays nothing; long polling does.
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    while (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE) && polls < 100000) ++polls;
    // The loop ends on a message or at the cap, so the two bounds on polls tell a key played after
    // long polling from one played too soon or not at all.
    EXPECT_EQ(m.message, WM_KEYDOWN);
    EXPECT_GT(polls, 1000);
    EXPECT_LT(polls, 100000);
    // With the script used up, polling for ever ends the program.
    EXPECT_EXIT(
        {
            while (true) PeekMessageA(&m, 0, 0, 0, PM_REMOVE);
        },
        ::testing::ExitedWithCode(hl::kStalledExitStatus), "keeps polling");
}

}  // namespace
}  // namespace w32test
