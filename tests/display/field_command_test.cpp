// WM_COMMAND from the controls of fields: the event each control kind and
// input state leaves, the field asked for, and the current field kept.
#include "display/field_controls.h"
#include "tests/display/display_test_support.h"
#include "tests/runtime/field_test_support.h"

namespace kiv::test {
namespace {

// Sends WM_COMMAND to a panel window as its controls would, and checks the words this leaves in
// the current pointers. The fixture builds a panel with one field per control kind or state and
// makes field 1 current. Send gathers the four result words into this struct and clears them, so
// rows do not affect each other. A word left out of an expected value is 0 and is checked as such.
// Later tests type into real edit controls tied to a field.
struct Words {
    int16_t event = 0, field = 0, command = 0, buttonKey = 0;
    bool operator==(const Words&) const = default;
};
// Lets a failed comparison print the four words instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Words& w) {
    return o << "{event " << w.event << ", field " << w.field << ", command " << w.command << ", key " << w.buttonKey
             << "}";
}

class FieldCommands : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Open("FIELDS");
        window_ = Handle();
        // Fields sit on row or column positions taken from their id, so no two share a place. A
        // key of 0 means the button has none of its own.
        auto field = [](int id, uint8_t kind, uint8_t state, int key) {
            return FieldBytes().Id(id).At(id, 2).Letter(fc::controlKind, kind).Letter(fc::inputState, state)
                .Number(fb::buttonKey, key).Number(fb::widthChars, 8).Record();
        };
        panel_.Add(field(1, 'e', 0, 0));
        panel_.Add(field(2, 'p', 0, 315));
        panel_.Add(field(3, 'p', 'y', 316));
        panel_.Add(field(4, 'p', 'g', 317));
        panel_.Add(field(5, 'p', 0, 0));
        panel_.Add(field(6, 'c', 0, 0));
        panel_.Add(field(7, 'l', 0, 0));
        panel_.Add(field(8, 'r', 'y', 0));
        // The records are complete before the panel is made current, and a field can be selected
        // only after that.
        panel_.Point();
        ASSERT_EQ(SelectFieldById(1), 0);
    }
    // SendMessageA returns after the window procedure has run, so the words are final when they
    // are read.
    Words Send(WPARAM wParam) {
        SendMessageA(window_, WM_COMMAND, wParam, 0);
        CurrentPointerTable& p = CurrentPointers();
        Words w{p.PendingEvent, p.PendingField, p.CommandId, p.ButtonKey};
        p.PendingEvent = p.PendingField = p.CommandId = p.ButtonKey = 0;
        return w;
    }
    ListPanel panel_;
    HWND window_ = 0;
};

// A control's id is 1000 plus its field's id, and a second control adds 500 more: 1506 is field 6.
// The high word is the notification: 1, 2 and 4 are a list box's selection change, double click
// and focus. An id of 1000 belongs to no field, so it is reported as a menu command with its
// number.
TEST_F(FieldCommands, EachControlKindLeavesItsEvent) {
    struct Case {
        const char* what;
        WPARAM wParam;
        Words expected;
    } cases[] = {
        {"button with its own key", 1002, {315, 2}},
        {"display-only button reports its key and field", 1003, {-8, 3, 3, 316}},
        {"greyed button gives nothing", 1004, {}},
        {"button without a key is Enter", 1005, {13, 5}},
        {"second control of a check box", 1506, {-2, 6}},
        {"list selection changed", MAKEWPARAM(1007, 1), {-2}},
        {"list double click", MAKEWPARAM(1007, 2), {-12}},
        {"list taking the focus asks for the field", MAKEWPARAM(1007, 4), {0, 7}},
        {"display-only radio button sends the cursor back", 1008, {0, 1}},
        {"menu command", 1000, {-6, 0, 1000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.wParam), c.expected) << c.what;
        ASSERT_TRUE(CurrentField().Exists()) << c.what;
        // A click merely asks for another field through PendingField; moving there is left to
        // whoever reads that word.
        EXPECT_EQ(CurrentField().Id(), 1) << c.what << ": the current field is kept";
    }
}

TEST_F(FieldCommands, ProgrammaticFocusOnARadioButtonRaisesNoChange) {
    // All three containers are emptied together, since the panel would otherwise keep entries for
    // the old fields beside the new ones.
    panel_.fields.clear();
    panel_.index.clear();
    panel_.sequence.clear();
    panel_.Add(FieldBytes().Id(1).At(1, 2).Letter(fc::controlKind, 'e').Number(fb::widthChars, 8).Record());
    panel_.Add(FieldBytes().Id(2).At(2, 2).Letter(fc::controlKind, 'r').Record());
    panel_.Point();
    ASSERT_EQ(SelectFieldById(1), 0);
    // The flag covers one click. The first still asks for field 2 but leaves no event, and the
    // second, with the flag used up, gives -2.
    windowLayer.IgnoreNextButtonClick = 1;
    EXPECT_EQ(Send(1002), (Words{0, 2}));
    EXPECT_EQ(windowLayer.IgnoreNextButtonClick, 0);
    EXPECT_EQ(Send(1002), (Words{-2, 2})) << "the next click is a change";
}

// ?EDT modes on the edit control of field 1 (8 characters): what a typed
// character leaves in the control.
TEST_F(FieldCommands, EditModesOvertypeAndKeepTheFieldsWidth) {
    // The id 1001 ties the control to field 1, and being a child of the panel window it sends its
    // change notifications there.
    const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 80, 16, window_,
                                      static_cast<HMENU>(1001), 0, nullptr);
    CurrentField().SetControlHandle(edit);
    // Modes 1 and 2 read the Insert toggle in opposite ways: mode 1 overtypes at 1, mode 2 at 0.
    // The field is 8 wide, so 'Y' at caret 6 fills place 7 and leaves no event, while 'Z' at caret
    // 7 fills place 8 and leaves 90. At caret 8 nothing is left to overtype and the text stays.
    struct Case {
        uint8_t mode;
        int16_t insertToggle;
        const char* before;
        int caret;
        char typed;
        const char* after;
        int16_t event;
    } cases[] = {
        {2, 0, "ABCD", 0, 'X', "XBCD", 0},          // overtype while Insert is off
        {2, 1, "ABCD", 0, 'X', "XABCD", 0},         // Insert on: inserted
        {1, 1, "ABCD", 1, 'X', "AXCD", 0},          // mode 1 overtypes while Insert is on
        {0, 0, "ABCD", 0, 'X', "XABCD", 0},         // no mode: the control's own insert
        {1, 0, "ABCDEFGH", 8, 'Z', "ABCDEFGH", 0},  // never past the field
        {2, 0, "ABCDEFG", 6, 'Y', "ABCDEFY", 0},
        {2, 0, "ABCDEFGH", 7, 'Z', "ABCDEFGZ", 90}, // the last place typed: auto skip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " mode " + std::to_string(c.mode) + " insert " + std::to_string(c.insertToggle));
        windowLayer.EditMode = c.mode;
        CurrentPointers().InsertToggle = c.insertToggle;
        CurrentPointers().PendingEvent = 0;
        SetWindowTextA(edit, c.before);
        // Equal start and end set a caret without a selection; a selection would be replaced by
        // the typed character whatever the mode.
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.caret), static_cast<LPARAM>(c.caret));
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c.typed), 0);
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, c.after);
        EXPECT_EQ(CurrentPointers().PendingEvent, c.event);
    }
    windowLayer.EditMode = 0;
    CurrentPointers().InsertToggle = 0;
    CurrentPointers().PendingEvent = 0;
    // The field gives up the handle before the window is destroyed, so it does not name a control
    // that is gone.
    CurrentField().SetControlHandle(0);
    DestroyWindow(edit);
}

// A per-position picture keeps its literal in place while typing overtypes.
TEST_F(FieldCommands, EditModesKeepPictureLiterals) {
    panel_.Add(FieldBytes().Id(9).At(9, 2).Letter(fc::controlKind, 'e').Letter(fc::specialFormat, 'y')
                   .Number(fb::widthChars, 5).Piece(1, "99-99").Record());
    panel_.Point();
    ASSERT_EQ(SelectFieldById(9), 0);
    const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 80, 16, window_,
                                      static_cast<HMENU>(1009), 0, nullptr);
    CurrentField().SetControlHandle(edit);
    windowLayer.EditMode = 2;
    // Both rows start from "12-45". At caret 0 the '9' replaces the '1' and the caret moves to 1.
    // At caret 2 the '3' skips the dash, replaces the '4' at position 3, and the caret ends at 4.
    struct Case {
        int caret;
        char typed;
        const char* after;
        int caretAfter;
    } cases[] = {
        {0, '9', "92-45", 1},  // an input position: overtyped
        {2, '3', "12-35", 4},  // on the literal: it stays, the digit goes behind it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        // The guard is up for the setup text alone. It is lowered before the key is sent, so the
        // typed change is handled as a user's.
        UpdateGuard = 1;  // as the runtime sets a control's text
        SetWindowTextA(edit, "12-45");
        UpdateGuard = 0;
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.caret), static_cast<LPARAM>(c.caret));
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c.typed), 0);
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, c.after);
        DWORD start = 0, end = 0;
        // The caret is read back as the start of the selection, which shows whether typing moved
        // past the literal.
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(static_cast<int>(start), c.caretAfter);
    }
    windowLayer.EditMode = 0;
    CurrentPointers().PendingEvent = 0;
    CurrentField().SetControlHandle(0);
    DestroyWindow(edit);
}

}  // namespace
}  // namespace kiv::test
