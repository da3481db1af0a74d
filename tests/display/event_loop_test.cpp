// The event wait: keys typed on the window system's keyboard to KeyCodes, the
// accept letters and the accept timer, polling, and the type-ahead buffer.
#include "tests/display/display_test_support.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;

// Drives WaitForEvent with keys pressed on the headless keyboard, pending words, timers and
// type-ahead entries, and compares the code it returns. The fixture opens one window, gives it the
// focus and drains the queue, so a test starts with no stray messages. When a wait runs out of
// input, the idle handler posts a time-out to the current window and the wait answers -1. Tests
// that must not block check that idle_ stayed 0.
class EventLoop : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Open("KEYS");
        SetFocus(Handle());
        hl::RunUntilIdle();
        // Nothing more will come: the idle wait gives a time-out, not a stall.
        hl::SetIdleHandler([this] {
            // Counting comes first so a test can tell a wait that went idle from one answered by
            // other means. The posted message is what wakes the wait.
            ++idle_;
            PostMessageA(Handle(), WM_USER, USER_TIMEOUT, 0);
            return true;
        });
    }
    int idle_ = 0;
};

// Function keys run in blocks of ten: F1 is 315 and F10 is 315 + 9 = 324, with Shift starting at
// 340, Ctrl at 350 and Ctrl+Shift at 360. F11 and F12 lie outside these blocks, from 389 on. Alt+1
// has no code, so its row expects the -1 of a time-out.
TEST_F(EventLoop, KeyMap) {
    using M = unsigned;
    constexpr M S = hl::kShift, C = hl::kCtrl, CS = hl::kCtrl | hl::kShift, A = hl::kAlt;
    struct Case {
        int vk;
        M modifiers;
        int16_t code;
    } cases[] = {
        {VK_F1, 0, 315},       {VK_F10, 0, 324},     {VK_F1, S, 340},      {VK_F10, S, 349},
        {VK_F1, C, 350},       {VK_F1, CS, 360},     {VK_F10, CS, 369},    {VK_F11, 0, 389},
        {VK_F12, 0, 390},      {VK_F11, S, 391},     {VK_F12, S, 392},     {VK_F11, C, 393},
        {VK_F12, CS, 396},     {VK_HOME, 0, 327},    {VK_HOME, S, 327},    {VK_HOME, C, 375},
        {VK_UP, 0, 328},       {VK_UP, C, 397},      {VK_PRIOR, 0, 329},   {VK_PRIOR, C, 388},
        {VK_LEFT, 0, 331},     {VK_LEFT, C, 371},    {VK_RIGHT, 0, 333},   {VK_RIGHT, CS, 372},
        {VK_END, 0, 335},      {VK_END, C, 373},     {VK_DOWN, 0, 336},    {VK_DOWN, C, 401},
        {VK_NEXT, 0, 337},     {VK_NEXT, C, 374},    {VK_INSERT, 0, 338},  {VK_INSERT, C, 402},
        {VK_DELETE, 0, 339},   {VK_DELETE, C, 403},  {VK_TAB, 0, 9},       {VK_TAB, S, 271},
        {VK_TAB, C, 404},      {VK_ESCAPE, 0, 27},   {VK_ESCAPE, S, 27},   {VK_RETURN, 0, 13},
        {VK_BACK, 0, 8},       {'A', A, 286},        {'M', A, 306},        {'Q', A, 272},
        {'P', A, 281},         {'L', A, 294},        {'Z', A, 300},        {'1', A, -1},
        {'X', 0, 'x'},         {'X', S, 'X'},        {'5', 0, '5'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " modifiers " << c.modifiers);
        hl::PressKey(c.vk, c.modifiers);
        EXPECT_EQ(WaitForEvent(), c.code);
        hl::RunUntilIdle();  // the key-ups and whatever else the key left
        // A leftover event would answer the next row's wait in place of its key.
        CurrentPointers().PendingEvent = 0;
    }
}

// The codes follow the keyboard rows: Q to P is 272 to 281, A to L is 286 to 294, Z to M is 300 to
// 306. The codes just behind P and L, 282 and 295, still give those letters, while 271 and 307 on
// the outer edges give 0.
TEST_F(EventLoop, AltLettersBackToTheirLetters) {
    struct Case {
        int16_t code;
        uint8_t letter;
    } cases[] = {{272, 'Q'}, {281, 'P'}, {282, 'P'}, {286, 'A'}, {294, 'L'}, {295, 'L'},
                 {300, 'Z'}, {306, 'M'}, {271, 0},   {307, 0},   {13, 0},    {-6, 0}};
    for (const Case& c : cases) EXPECT_EQ(AltKeyToLetter(c.code), c.letter) << c.code;
}

TEST_F(EventLoop, NoWindowMeansNoInput) {
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_EQ(WaitForEvent(), -1);
    EXPECT_EQ(idle_, 0) << "nothing was waited for";
}

// The wait writes the new letter into the converse's own character part, at offset 98 + 4 = 102.
// So 'c' counts for one wait and later ones see 'k', while 's' leaves no letter at all.
TEST_F(EventLoop, AcceptLettersAreRewrittenForLaterWaits) {
    struct Case {
        uint8_t letter, after;
    } cases[] = {{'s', 0}, {'c', 'k'}, {'u', 't'}, {'b', 'a'}, {'a', 'a'}, {'k', 'k'}, {'t', 't'}, {0, 0}};
    for (const Case& c : cases) {
        Converse(0, c.letter);
        EXPECT_EQ(WaitForEvent(), -1) << c.letter;
        EXPECT_EQ(converse_[102], c.after) << c.letter;
    }
}

TEST_F(EventLoop, CheckForKeyPollsCheckCountTimesThenTimesOut) {
    // The fixture's window has already registered the classes, so the session must end before the
    // setting can be read by a new registration.
    ASSERT_EQ(Call(END_SESSION), 0);
    SetConfig("CHK", "10");
    Open("POLL");  // the classes read ?CHK when they are registered
    ASSERT_EQ(windowLayer.CheckPollCount, 10);
    hl::StartMessageTrace();
    Converse(0, 'k');
    EXPECT_EQ(WaitForEvent(), -1);
    EXPECT_EQ(idle_, 0) << "a polling wait never blocks";
    int timeouts = 0;
    // With idle_ at 0 the one time-out in the trace cannot come from the idle handler; the polling
    // wait posted it itself.
    for (const auto& m : hl::StopMessageTrace()) timeouts += m.message == WM_USER && m.wParam == USER_TIMEOUT;
    EXPECT_EQ(timeouts, 1);
    // A key already typed is taken before the time-out.
    hl::PressKey(VK_F2);
    EXPECT_EQ(WaitForEvent(), 316);
}

TEST_F(EventLoop, AcceptTimerEndsTheWaitAfterItsSeconds) {
    // Time passes in half seconds until the timer is due.
    hl::SetIdleHandler([] {
        // Stops as soon as anything is queued, so a 3 second timer is due after six steps of 500
        // ms. The limit of 100 steps ends the loop if no timer was ever set.
        for (int i = 0; i < 100 && !GetQueueStatus(QS_ALLINPUT); ++i) hl::Advance(500);
        return true;
    });
    const uint32_t start = hl::Now();
    Converse(0, 'a', 3);
    EXPECT_EQ(WaitForEvent(), -1);
    EXPECT_GE(hl::Now() - start, 3000u);
    EXPECT_LT(hl::Now() - start, 4000u);
    EXPECT_EQ(windowLayer.AcceptTimerWindow, 0u) << "'a' kills its timer after the wait";
    // 't' keeps it running into the next wait.
    Converse(0, 't', 2);
    EXPECT_EQ(WaitForEvent(), -1);
    EXPECT_EQ(windowLayer.AcceptTimerWindow, Handle());
    // Only the seconds change; the letter is still 't', so the stop is due to the zero and not to
    // a different accept letter.
    converse_[105] = 0;
    hl::PressKey(VK_F3);
    EXPECT_EQ(WaitForEvent(), 317);
    EXPECT_EQ(windowLayer.AcceptTimerWindow, 0u) << "no seconds stop the running timer";
}

TEST_F(EventLoop, SetTypeAheadAnswersTheNextWaitsWithoutInput) {
    // The length word at offset 2 is 4, the size of the two 16-bit key codes stored from offset 4.
    std::vector<uint8_t> block = {0, 0, 4, 0, 0, 0, 0, 0};
    StoreI16(&block[4], 315);
    StoreI16(&block[6], 13);
    ASSERT_EQ(Call(SET_TYPE_AHEAD, block), 0);
    EXPECT_EQ(WaitForEvent(), 315);
    EXPECT_EQ(WaitForEvent(), 13);
    EXPECT_EQ(idle_, 0);
    EXPECT_EQ(WaitForEvent(), -1) << "then the buffer is empty";
}

TEST_F(EventLoop, TypeAheadBufferKeepsTheFirstTwentyKeys) {
    SetConfig("KBF", "1");
    // Keys 0 to 9 are F1 to F10, 10 to 19 the same with Shift, and 20 to 24 Shift+F1 to Shift+F5
    // again. Had the buffer kept the newest keys instead, the first answer would be 320 and not
    // 315.
    for (int i = 0; i < 25; ++i) hl::PressKey(VK_F1 + (i % 10), (i / 10) ? unsigned{hl::kShift} : 0u);
    hl::RunUntilIdle();  // typed while the application was busy
    for (int i = 0; i < 20; ++i) EXPECT_EQ(WaitForEvent(), ((i / 10) ? 340 : 315) + i % 10) << i;
    EXPECT_EQ(WaitForEvent(), -1) << "the last five were dropped";
}

TEST_F(EventLoop, TypeAheadWithoutEntriesTakesNothing) {
    // One byte of data is less than a 16-bit key code, which leaves a buffer that is in use but
    // holds no entry.
    std::vector<uint8_t> block = {0, 0, 1, 0, 0};
    ASSERT_EQ(Call(SET_TYPE_AHEAD, block), 0);
    hl::PressKey(VK_F5);
    EXPECT_EQ(WaitForEvent(), -1) << "a buffer of no entries swallows keys";
}

// A pending -7 wins over the other words and is used up. Next come the window switch (-3) and then
// the field (-10, or -18 with the scroll focus flag), and both leave the event 5 in place. It is
// answered and cleared once neither of them is set.
TEST_F(EventLoop, PendingWordsAnswerInTheirOrder) {
    struct Case {
        int16_t event, switchWindow, field;
        uint8_t scrollFocus;
        int16_t answer, eventAfter;
    } cases[] = {
        {-7, 3, 4, 0, -7, 0},
        {5, 3, 4, 0, -3, 5},
        {5, 0, 4, 0, -10, 5},
        {5, 0, 4, 1, -18, 5},
        {5, 0, 0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        CurrentPointerTable& p = CurrentPointers();
        p.PendingEvent = c.event;
        p.SwitchWindow = c.switchWindow;
        p.PendingField = c.field;
        windowLayer.ScrollFocusFlag = c.scrollFocus;
        EXPECT_EQ(WaitForEvent(), c.answer) << c.answer;
        EXPECT_EQ(p.PendingEvent, c.eventAfter) << c.answer;
        EXPECT_EQ(p.SwitchWindow, c.switchWindow) << "the switch word stays for the converse";
        EXPECT_EQ(windowLayer.ScrollFocusFlag, 0);
        p.PendingEvent = p.SwitchWindow = p.PendingField = 0;
    }
}

TEST_F(EventLoop, APaintWhileTrackingTakesTheCaretDownAndTheWaitPutsItBack) {
    // A caret placed in the window, shown when it takes the focus.
    windowLayer.caretWindow = Handle();
    windowLayer.caretX = 16;
    windowLayer.caretY = 32;
    // Taking the focus away and giving it back makes the window receive WM_SETFOCUS with the caret
    // position already filled in.
    SetFocus(0);
    SetFocus(Handle());
    ASSERT_EQ(windowLayer.CaretState, 2);
    struct Case {
        int16_t trackingMode;
        uint8_t stateAfterPaint;
    } cases[] = {{0, 2}, {2, 3}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackingMode);
        CurrentPointers().TrackingMode = c.trackingMode;
        InvalidateRect(Handle(), nullptr, TRUE);
        // UpdateWindow paints at once, so the caret state can be read before a wait has had the
        // chance to restore it. State 2 is a visible caret, 3 one taken down by the paint.
        UpdateWindow(Handle());
        EXPECT_EQ(windowLayer.CaretState, c.stateAfterPaint);
        EXPECT_EQ(hl::Caret().visible, c.stateAfterPaint == 2);
        CurrentPointers().TrackingMode = 0;
        EXPECT_EQ(WaitForEvent(), -1);
        EXPECT_EQ(windowLayer.CaretState, 2) << "the wait restores the caret";
        EXPECT_TRUE(hl::Caret().visible);
        EXPECT_EQ(hl::Caret().owner, Handle());
        EXPECT_EQ(hl::Caret().x, 16);
        EXPECT_EQ(hl::Caret().y, 32);
    }
}

}  // namespace
}  // namespace kiv::test
