// The panel window procedure: the state words each message leaves, messages
// for a window that is not the current one (kept selection, input admitted
// only while a converse allows switches), nested messages and the bounded
// context stack.
#include <cstdio>

#include "runtime/input_checks.h"
#include "runtime/panel_object.h"
#include "tests/display/display_test_support.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;

// The member order matters, since the tables fill it by position: {-5, 0, 1} is event -5, no
// command, switch window 1.
struct Words {
    int16_t event = 0, command = 0, switchWindow = 0, field = 0, buttonKey = 0;
    bool operator==(const Words&) const = default;
};
// Lets a failed comparison print the words by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const Words& w) {
    return o << "{event " << w.event << ", command " << w.command << ", switch " << w.switchWindow << ", field "
             << w.field << ", key " << w.buttonKey << "}";
}
// Reads the words and zeroes them in the same call, so each check sees just what was left since
// the previous one. A second call in a row returns all zeros.
Words Taken() {
    CurrentPointerTable& p = CurrentPointers();
    Words w{p.PendingEvent, p.CommandId, p.SwitchWindow, p.PendingField, p.ButtonKey};
    p.PendingEvent = p.CommandId = p.SwitchWindow = p.PendingField = p.ButtonKey = 0;
    return w;
}

// One message and the words it leaves.
struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Words expected;
    // A key is only mapped for the converse: the runtime's state stands, so
    // what the converse keeps from the last key still holds.
    bool stateStands = false;
};

class WindowProcedure : public DisplayTest {
protected:
    // TWO is opened last and so is the current window; Handle() therefore gives its handle, while
    // ONE has to be looked up by name.
    void SetUp() override {
        DisplayTest::SetUp();
        one_ = Open("ONE");
        two_ = Open("TWO");  // current
        oneHandle_ = HandleOf("ONE");
        twoHandle_ = Handle();
    }
    // The selection shows in three places, the window number, its handle and the layer's target
    // window, and they must agree after each message.
    void ExpectCurrentIsTwo() {
        EXPECT_EQ(Number(), two_);
        EXPECT_EQ(Handle(), twoHandle_);
        EXPECT_EQ(windowLayer.TargetWindow, twoHandle_);
    }
    int16_t one_ = 0, two_ = 0;
    HWND oneHandle_ = 0, twoHandle_ = 0;
};

TEST_F(WindowProcedure, MessagesToTheCurrentWindowLeaveTheirWords) {
    const Step steps[] = {
        {"close", WM_CLOSE, 0, 0, {-5}},
        {"menu command 5", WM_COMMAND, 5, 0, {-6, 5}},
        {"menu command 1000", WM_COMMAND, 1000, 0, {-6, 1000}},
        {"a notification not handled", WM_COMMAND, MAKEWPARAM(5, 0x300), 0, {}},
        {"command of a field not on the panel", WM_COMMAND, 1007, 0, {}},
        {"user time-out", WM_USER, USER_TIMEOUT, 0, {-1}},
        {"user set-event", WM_USER, USER_SET_EVENT, 77, {77}},
        {"user post-command", WM_USER, USER_POST_COMMAND, 12, {-6, 12}},
        {"control notify", WM_USER, USER_CONTROL_NOTIFY, MAKELPARAM(12, 315), {-16, 12, 0, 0, 315}},
        {"F1 down", WM_KEYDOWN, VK_F1, 0, {315}, true},
        {"letter down gives its character later", WM_KEYDOWN, 'A', 0, {}, true},
        {"character", WM_CHAR, 'a', 0, {'a'}, true},
        {"Esc character without its key-down", WM_CHAR, 27, 0, {}, true},
        {"Alt+M released", WM_SYSKEYUP, 'M', 0, {306}},
        {"Alt+1 released", WM_SYSKEYUP, '1', 0, {}},
        {"a timer that is not the accept timer", WM_TIMER, kTimerId, 0, {}},
        {"another user code", WM_USER, 9, 0, {}},
    };
    for (const Step& s : steps) {
        const uint64_t epoch = StateEpoch();
        // SendMessageA returns after the window procedure has finished, so the words can be read
        // at once.
        SendMessageA(twoHandle_, s.message, s.wParam, s.lParam);
        EXPECT_EQ(Taken(), s.expected) << s.what;
        // Compares two truths, so it fails both when the epoch moves for a mapped key and when it
        // stands still for any other message.
        EXPECT_EQ(StateEpoch() == epoch, s.stateStands) << s.what;
        ExpectCurrentIsTwo();
    }
}

TEST_F(WindowProcedure, OtherWindowTakesNoInputWithoutASwitchingConverse) {
    const Step steps[] = {
        {"close", WM_CLOSE, 0, 0, {}},
        {"menu command", WM_COMMAND, 5, 0, {}},
        {"control notify", WM_USER, USER_CONTROL_NOTIFY, 0, {}},
    };
    for (const Step& s : steps) {
        SendMessageA(oneHandle_, s.message, s.wParam, s.lParam);
        EXPECT_EQ(Taken(), s.expected) << s.what;
        ExpectCurrentIsTwo();
    }
    // The beep counter runs on across messages, so the test compares the difference and not the
    // total.
    const int beeps = hl::Beeps();
    EXPECT_EQ(SendMessageA(oneHandle_, WM_MOUSEACTIVATE, twoHandle_, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATEANDEAT);
    EXPECT_EQ(hl::Beeps(), beeps + 1) << "the eaten click beeps";
    EXPECT_EQ(ContextDepth(), 0);
}

TEST_F(WindowProcedure, OtherWindowAskedForBySwitchingConverseKeepsTheSelection) {
    Converse('y');
    const Step steps[] = {
        {"close asks to switch there", WM_CLOSE, 0, 0, {-5, 0, 1}},
        {"a menu command of that window", WM_COMMAND, 8, 0, {-6, 8}},
        {"a custom control's notice", WM_USER, USER_CONTROL_NOTIFY, 0, {-16, 0, 1}},
    };
    for (const Step& s : steps) {
        SendMessageA(oneHandle_, s.message, s.wParam, s.lParam);
        Words expected = s.expected;
        // The 1 in the table is just a mark for "switch expected"; the real number of ONE is put
        // in here. The menu command has no mark and must leave the switch word at zero.
        if (expected.switchWindow) expected.switchWindow = one_;
        EXPECT_EQ(Taken(), expected) << s.what;
        ExpectCurrentIsTwo();
        EXPECT_EQ(ContextDepth(), 0);
    }
}

TEST_F(WindowProcedure, NestedMessageInsidePushedContextRestoresEachLevel) {
    Converse('y');
    const int16_t three = Open("THREE");
    const HWND threeHandle = Handle();
    auto two = NameBlock("TWO");
    ASSERT_EQ(Call(SELECT_WINDOW, two), 0);
    ExpectCurrentIsTwo();
    // Saves TWO as the selection to return to and makes ONE current, as a handler does on entry.
    ASSERT_EQ(PushWindowContext(oneHandle_), 0);
    EXPECT_EQ(Number(), one_);
    // A message the handler's own call sends to a third window.
    SendMessageA(threeHandle, WM_CLOSE, 0, 0);
    EXPECT_EQ(Number(), one_) << "the inner message restored the pushed selection";
    EXPECT_EQ(windowLayer.TargetWindow, oneHandle_);
    EXPECT_EQ(ContextDepth(), 1);
    PopWindowContext();
    ExpectCurrentIsTwo();
    // The words are not part of the saved context: what the inner message left for window THREE is
    // still there after the pop.
    EXPECT_EQ(Taken(), (Words{-5, 0, three}));
}

// A converse whose block lets input in while the outermost converse allows
// no window switches (the block of a window with a companion, or a nested
// converse): only the window's companion, or the companion's owner, takes
// input; any other window is refused and its click eaten with a beep.
TEST_F(WindowProcedure, WithoutWindowSwitchesOnlyTheCompanionPairTakesInput) {
    Block b = WindowBlock("OWN", 30, 6);
    b.C(wc::options) = 0x20;  // a status bar: the window gets a companion
    const int16_t own = Open(b);
    const HWND ownHandle = Handle();
    const int16_t companion = CurrentPointers().window.b.I16(wb::parent);
    // Window numbers are 1-49: four digits always fit.
    char companionName[16];
    // The companion's name is built from its owner's number, so owner 7 has the companion
    // $par0007.
    std::snprintf(companionName, sizeof companionName, "$par%04d", own);
    const HWND companionHandle = HandleOf(companionName);
    ASSERT_NE(companionHandle, 0u);
    ASSERT_EQ(GetParent(ownHandle), companionHandle);
    Converse('y');
    // Must follow Converse, which sets up a block that lets input in. Clearing just the outermost
    // letter then gives the mixed state under test.
    SetConverseSwitchLetter(0);
    struct Case {
        const char* what;
        const char* current;
        HWND target;
        int16_t admitted;  // the window switched to, 0 refused
    } cases[] = {
        {"the owner's companion", "OWN", companionHandle, companion},
        {"another window, from the owner", "OWN", oneHandle_, 0},
        {"the companion's owner", companionName, ownHandle, own},
        {"another window, from the companion", companionName, oneHandle_, 0},
        {"a window that is no companion of the current one", "TWO", companionHandle, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto current = NameBlock(c.current);
        // The current window is chosen anew for each case, because admission depends on the pair
        // of current and target window, not on the target alone.
        ASSERT_EQ(Call(SELECT_WINDOW, current), 0);
        const HWND currentHandle = Handle();
        const int16_t currentNumber = Number();
        SendMessageA(c.target, WM_CLOSE, 0, 0);
        // An admitted close leaves both its event and the window to switch to, while an admitted
        // command below leaves no switch word. A refused message leaves nothing at all.
        EXPECT_EQ(Taken(), c.admitted ? (Words{-5, 0, c.admitted}) : Words{});
        SendMessageA(c.target, WM_COMMAND, 8, 0);
        EXPECT_EQ(Taken(), c.admitted ? (Words{-6, 8}) : Words{});
        const int beeps = hl::Beeps();
        const LRESULT click = SendMessageA(c.target, WM_MOUSEACTIVATE, currentHandle, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        // Holds in both directions: a refused window must eat the click, and an admitted one must
        // not.
        EXPECT_EQ(click == MA_NOACTIVATEANDEAT, c.admitted == 0);
        EXPECT_EQ(hl::Beeps(), beeps + (c.admitted ? 0 : 1));
        // Discards whatever the click left, so that it cannot show up in the next case's words.
        Taken();
        EXPECT_EQ(ContextDepth(), 0);
        EXPECT_EQ(Number(), currentNumber) << "the current window stays selected";
        EXPECT_EQ(windowLayer.TargetWindow, currentHandle);
    }
    // The outermost converse allowing switches lets every window in.
    SetConverseSwitchLetter('y');
    // The last case left TWO current. OWN is selected again, so that ONE, refused from here
    // before, is now admitted through the letter alone.
    auto owner = NameBlock("OWN");
    ASSERT_EQ(Call(SELECT_WINDOW, owner), 0);
    SendMessageA(oneHandle_, WM_CLOSE, 0, 0);
    EXPECT_EQ(Taken(), (Words{-5, 0, one_}));
}

TEST_F(WindowProcedure, ContextStackHoldsTenAndRefusesTheEleventh) {
    // Alternates the two windows, so neighbouring levels hold different selections and a pop that
    // restored the wrong level would not go unnoticed.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(PushWindowContext(i % 2 ? twoHandle_ : oneHandle_), 0) << i;
    EXPECT_EQ(PushWindowContext(oneHandle_), 1);
    // The refused push must not change the depth; otherwise the ten pops below would not bring the
    // stack back to zero.
    EXPECT_EQ(ContextDepth(), 10);
    for (int i = 0; i < 10; ++i) PopWindowContext();
    EXPECT_EQ(ContextDepth(), 0);
    ExpectCurrentIsTwo();
    // A failed push leaves nothing on the stack, so no pop may follow it.
    EXPECT_EQ(PushWindowContext(0x12345), 1) << "a handle without a record";
    EXPECT_EQ(ContextDepth(), 0);
}

TEST_F(WindowProcedure, PanelSelectedAgainByNameAfterTheStoreMoved) {
    Block first = PanelBlock("FIRST", {});
    first.SetB(0, 20);
    first.SetB(1, 5);
    ASSERT_EQ(Call(SET_PANEL, first), 0);
    Block second = PanelBlock("SECOND", {});
    second.SetB(0, 20);
    second.SetB(1, 5);
    ASSERT_EQ(Call(SET_PANEL, second), 0);
    ASSERT_NE(CurrentPanelObject(), nullptr);
    // Copied out as a string, since the bytes it is read from move when the store closes up.
    const std::string name(reinterpret_cast<const char*>(PanelObjectView(CurrentPanelObject()).Name().data()), 8);
    uint8_t* before = CurrentPanelObject();
    ASSERT_EQ(PushWindowContext(oneHandle_), 0);
    // The handler drops an object in front: the current panel moves in the store.
    auto drop = NameBlock("FIRST");
    // The name starts two bytes into the block, after its length word.
    uint8_t* firstObject = FindPanelObjectOfWindow(drop.data() + 2, 0);
    ASSERT_NE(firstObject, nullptr);
    // Drops FIRST while SECOND is saved on the context stack. A saved address would now point at
    // the wrong bytes, so the pop has to find the panel by its name.
    DropObject(firstObject);
    PopWindowContext();
    ASSERT_NE(CurrentPanelObject(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(PanelObjectView(CurrentPanelObject()).Name().data()), 8), name);
    // The properties view must follow the moved object too, not just the object pointer.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().properties.c.data()), 8), name);
    (void)before;
}

TEST_F(WindowProcedure, WindowDestroyedWhileAnotherIsPushedLeavesNoneCurrent) {
    ASSERT_EQ(PushWindowContext(oneHandle_), 0);
    // The destroy messages reach TWO's procedure while ONE is the pushed selection, so this also
    // runs a nested context whose own window disappears.
    DestroyWindow(twoHandle_);
    EXPECT_EQ(Number(), one_) << "the destroyed window's handler kept the pushed selection";
    PopWindowContext();
    EXPECT_EQ(CurrentWindowRecord(), nullptr) << "the saved window is gone: nothing is selected in its place";
    EXPECT_EQ(windowLayer.TargetWindow, 0u);
    // Walks the remaining records from the first, which a null argument asks for, until null comes
    // back. None may still carry TWO's number.
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        EXPECT_NE(LoadI16(r + 2 + kWindowTableSize + wb::number), two_);
}

// Two id ranges lead to the same fields: 1001 to 1500 and 1501 to 2000 each give 1 to 500, so 1007
// and 1507 both mean field 7. The cases at the edges, 1000, 2001 and 3000, give 0 for no field.
TEST_F(WindowProcedure, ControlIdsAddressFields) {
    struct Case {
        int id;
        int16_t field;
    } cases[] = {{1000, 0}, {1001, 1}, {1007, 7}, {1500, 500}, {1501, 1}, {1507, 7}, {2000, 500}, {2001, 0}, {3000, 0}};
    for (const Case& c : cases) EXPECT_EQ(FieldOfControlId(c.id), c.field) << c.id;
}

}  // namespace
}  // namespace kiv::test
