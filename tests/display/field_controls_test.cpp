// Edit, button and scroll-bar controls: the window each field kind becomes,
// its style, id and size, captions with mnemonics, texts moved in and out
// without touching the caller's bytes past the text, selection, states,
// and scroll-bar messages turned into events.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "display/drawing_support.h"
#include "runtime/converse.h"
#include "runtime/field_display.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/window_list.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/display/control_test_support.h"

namespace kiv::test {
namespace {

// Each test builds a field record, hands it to Add(), calls one of the Create functions, and
// examines the resulting window with plain Win32 calls. The calls under test name no field or
// window: they act on the current field, which is the one added last until SelectFieldById()
// changes it, so the order of adding, selecting and creating matters. A control's id is 1000 plus
// the field's id, or 1500 plus it when the control is coloured. Messages sent to the panel window
// come back as PendingEvent and PendingField, and TakeWords() stands between steps so that a check
// sees only what the newest message left.
class FieldControls : public ControlTest {};

TEST_F(FieldControls, EditStylesFollowTheFieldLetters) {
    struct Case {
        const char* what;
        uint8_t subKind, justify, state, caseLetter, border;
        // Each bit of expectedOn must be present in the style and no bit of expectedOff may be. An
        // expectedOff of 0 forbids nothing, as in the "centred" and "secure" cases.
        DWORD expectedOn, expectedOff;
    } cases[] = {
        {"plain edit scrolls sideways", 0, 0, 0, 0, 0, ES_AUTOHSCROLL, ES_MULTILINE | WS_BORDER},
        {"right-justified is multi-line", 0, 'r', 0, 0, 0, ES_MULTILINE | ES_RIGHT, ES_CENTER},
        {"centred", 0, 'c', 0, 0, 0, ES_MULTILINE | ES_CENTER, 0},
        // The bars themselves come and go with the lines.
        {"scrolled multi-line wants Enter", 's', 0, 0, 0, 0, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
         ES_AUTOHSCROLL},
        {"both bars", 'h', 0, 'p', 0, 0, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, ES_WANTRETURN},
        {"secure", 0, 0, 's', 0, 0, ES_PASSWORD, 0},
        {"upper case", 0, 0, 0, 'u', 0, ES_UPPERCASE, ES_LOWERCASE},
        {"lower case framed", 0, 0, 0, 'l', 'l', ES_LOWERCASE | WS_BORDER, ES_UPPERCASE},
    };
    // The id is also the row, so the controls of all cases live side by side without overlapping,
    // and each has a dialog id of its own.
    int id = 1;
    for (const Case& c : cases) {
        Add(Field(id, 'e', id, 1).Letter(fc::subKind, c.subKind).Letter(fc::justify, c.justify)
                .Letter(fc::inputState, c.state).Letter(fc::caseOption, c.caseLetter).Letter(fc::borderStyle, c.border));
        // Creation reports success as 0. Both this and the handle are asserted rather than
        // expected, because the style, id and parent checks below mean nothing without a window.
        ASSERT_EQ(CreateEditControl(), 0);
        const HWND edit = Control();
        ASSERT_NE(edit, 0u) << c.what;
        EXPECT_EQ(ClassOf(edit), "EDIT") << c.what;
        EXPECT_EQ(Style(edit) & c.expectedOn, c.expectedOn) << c.what;
        EXPECT_EQ(Style(edit) & c.expectedOff, 0u) << c.what;
        EXPECT_EQ(GetDlgCtrlID(edit), 1000 + id) << c.what;
        EXPECT_EQ(CurrentField().ControlHandle(), edit) << c.what << ": the handle is in the field";
        EXPECT_EQ(GetParent(edit), window_) << c.what;
        ++id;
    }
}

TEST_F(FieldControls, EditIdAndPlaceFromColourAndCells) {
    // Field 3 stands at row 2, column 5 and is 10 columns wide. With cells of 8 by 16 pixels that
    // puts its corner at (40, 32) and makes it 80 pixels wide; its colour 5 turns the id from 1003
    // into 1503.
    Add(Field(3, 'e', 2, 5, 10).Letter(fc::colourId, 5));
    CreateEditControl();
    EXPECT_EQ(GetDlgCtrlID(Control()), 1503) << "a coloured field's control has the second id";
    RECT r{};
    GetWindowRect(Control(), &r);
    // GetWindowRect() answers in screen coordinates, while the cell arithmetic is relative to the
    // panel's client area, so the corner is converted before it is compared.
    POINT origin{r.left, r.top};
    ScreenToClient(window_, &origin);
    EXPECT_EQ(origin.x, 5 * 8);
    EXPECT_EQ(origin.y, 2 * 16);
    EXPECT_EQ(r.right - r.left, 80);
    // Integer division from left to right: 192 / 16 gives 12 tenths of a row, 12 * 16 gives 192,
    // and 192 / 10 is cut to 19 pixels.
    EXPECT_EQ(r.bottom - r.top, 192 / 16 * 16 / 10) << "the default height is 192 / cell height tenths";
}

TEST_F(FieldControls, StandardControlHeightSizesBorderedEdits) {
    // The option byte and the standard height are set before the control is made, because its size
    // is settled at creation. From a standard of 21, border 'l' gives 21 + 2 = 23 and border 't'
    // gives 21 - 2 = 19.
    CurrentPointers().window.c.SetByte(wc::options, 1);  // a 3-D window
    windowLayer.StandardControlHeight = 21;
    Add(Field(1, 'e', 1, 1).Letter(fc::borderStyle, 'l'));
    CreateEditControl();
    RECT r{};
    GetWindowRect(Control(), &r);
    EXPECT_EQ(r.bottom - r.top, 23) << "'l' with a 3-D level: two more";
    Add(Field(2, 'e', 3, 1).Letter(fc::borderStyle, 't'));
    CreateEditControl();
    GetWindowRect(Control(), &r);
    EXPECT_EQ(r.bottom - r.top, 19) << "'t': two less";
}

// The upper limit is the largest number the field's digits can hold: 4 digits give 9999. It stops
// at nine nines, since a 12-digit limit would not fit the 32-bit range of an up-down control.
TEST_F(FieldControls, SpinRangeFollowsTheDigitsAndIsClamped) {
    struct Case {
        int digits;
        int upper;
    } cases[] = {{4, 9999}, {1, 9}, {12, 999999999}};
    int id = 1;
    for (const Case& c : cases) {
        // Sub-kind 'b' yields two windows, the edit and a spin control beside it. The spin is
        // found by its own id, 2000 plus the field's id, since Control() keeps answering with the
        // edit.
        Add(Field(id, 'e', id, 1).Letter(fc::subKind, 'b').Number(fb::dataLength, c.digits));
        CreateEditControl();
        const HWND spin = GetDlgItem(window_, 2000 + id);
        ASSERT_NE(spin, 0u) << c.digits;
        // UDM_GETRANGE32 writes through the two pointers. Starting from -1 shows up a message that
        // was not answered, which a start of 0 would hide for the lower limit.
        int lower = -1, upper = -1;
        SendMessageA(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
        EXPECT_EQ(lower, 0) << c.digits;
        EXPECT_EQ(upper, c.upper) << c.digits;
        EXPECT_EQ(static_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), Control()) << "the edit stays the target";
        ++id;
    }
}

// A tilde marks the mnemonic and becomes Windows' '&'. In these cases an ampersand before a letter
// stays a mnemonic ("R&D"), while one before a blank or at the end is doubled so that it shows as
// a character. Blanks around the caption are dropped.
TEST_F(FieldControls, CaptionsConvertMnemonics) {
    struct Case {
        const char* caption;
        const char* shown;
    } cases[] = {
        {"Save ~All", "Save &All"},
        {"Fish & Chips", "Fish && Chips"},
        {"R&D", "R&D"},
        {" OK ", "OK"},
        {"&", "&&"},
    };
    int id = 1;
    for (const Case& c : cases) {
        Add(Field(id, 'p', id, 1, 20));
        const std::string caption = c.caption;
        CreatePushButton(ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(caption.data())), caption.size()));
        EXPECT_EQ(ClassOf(Control()), "BUTTON");
        EXPECT_EQ(TextOf(Control()), c.shown) << c.caption;
        // The same caption goes through the second route, changing an existing control, which must
        // convert exactly as creation does.
        SetControlCaption(reinterpret_cast<const uint8_t*>(c.caption), static_cast<int>(std::strlen(c.caption)));
        EXPECT_EQ(TextOf(Control()), c.shown) << "set again: " << c.caption;
        ++id;
    }
}

TEST_F(FieldControls, CheckBoxesAndRadioButtonsTakeTheirCaptionAndCheck) {
    Add(Field(1, 'c', 1, 1, 12).Header(26).Piece(2, "~Married   "));
    // The view passed is empty, so the caption checked below can only have come from the text
    // piece stored in the field record.
    CreateCheckOrRadioButton(ByteView());
    const HWND check = Control();
    // Button types are numbers within the BS_TYPEMASK bits, not independent flags, so they are
    // masked and compared for equality. Testing single bits would confuse one type with another.
    EXPECT_EQ(Style(check) & BS_TYPEMASK, BS_CHECKBOX);
    EXPECT_EQ(TextOf(check), "&Married") << "trailing blanks cut";
    SetControlCheck(1, ByteView());
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    SetControlCheck(0, ByteView());
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    Add(Field(2, 'r', 2, 1, 12).Header(26).Piece(2, "Single"));
    CreateCheckOrRadioButton(ByteView());
    EXPECT_EQ(Style(Control()) & BS_TYPEMASK, BS_RADIOBUTTON) << "not automatic: the runtime sets the state";
    // An automatic radio button would check itself on this click. A plain one only notifies its
    // parent, so the state must still be unchecked afterwards.
    SendMessageA(Control(), BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(Control(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(FieldControls, TextsGoInAndOutThroughCopies) {
    Add(Field(1, 'e', 1, 1, 8));
    CreateEditControl();
    // The byte after the text belongs to the caller: it is neither read as text nor changed.
    std::array<uint8_t, 9> area{'A', 'B', 'C', ' ', ' ', ' ', ' ', ' ', 'X'};
    // The length is 8 although the array has 9 bytes. A terminator written in place behind the
    // text would overwrite the 'X', so the text has to be terminated in a copy. The five trailing
    // blanks do not reach the control.
    SetControlText(1, area.data(), 8);
    EXPECT_EQ(TextOf(Control()), "ABC");
    EXPECT_EQ(area[8], 'X');

    std::array<uint8_t, 8> out{};
    out.fill('?');
    // Text set by the program leaves the edit's modify flag clear, so the read returns 0 and must
    // leave the caller's buffer alone; the '?' filling proves that it did.
    EXPECT_EQ(ReadControlText(ByteView(out.data(), out.size())), 0) << "not modified: nothing read";
    EXPECT_EQ(out[0], '?');
    // Raises the flag as typing would. The read then returns 1, pads "ABC" with blanks to the full
    // 8 bytes and clears the flag, so a second read would again find nothing new.
    SendMessageA(Control(), EM_SETMODIFY, TRUE, 0);
    EXPECT_EQ(ReadControlText(ByteView(out.data(), out.size())), 1);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ABC     ");
    EXPECT_EQ(SendMessageA(Control(), EM_GETMODIFY, 0, 0), 0) << "the modify flag is taken";

    // A longer text than the buffer is cut to it.
    SetWindowTextA(Control(), "ABCDEFGHIJKL");
    // The flag has to be raised once more: the previous read took it, and setting the window text
    // clears it as well.
    SendMessageA(Control(), EM_SETMODIFY, TRUE, 0);
    std::array<uint8_t, 5> small{};
    EXPECT_EQ(ReadControlText(ByteView(small.data(), small.size())), 1);
    EXPECT_EQ(std::string(small.begin(), small.end()), "ABCDE");

    uint8_t buffer[4] = {};
    // The size given here includes the terminator, so 4 bytes hold three letters and the result is
    // 3. Unlike ReadControlText(), this call does not depend on the modify flag, which the read
    // above has just taken.
    EXPECT_EQ(GetControlText(buffer, 4), 3);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "ABC");
}

TEST_F(FieldControls, JustifiedTextsLoseTheirLeadingBlanks) {
    Add(Field(1, 'e', 1, 1, 8).Letter(fc::justify, 'r'));
    CreateEditControl();
    // The control aligns the text itself through ES_RIGHT, so blanks that served as padding must
    // go. Of the 8 bytes passed, the three on each side are dropped and "42" remains.
    const uint8_t text[] = "   42   ";
    SetControlText(1, text, 8);
    EXPECT_EQ(TextOf(Control()), "42");
}

TEST_F(FieldControls, SelectionSelectsAllPutsTheCaretOrARange) {
    Add(Field(1, 'e', 1, 1, 10));
    CreateEditControl();
    SetWindowTextA(Control(), "ABCDEFGH");
    // The length decides the meaning: 0 selects the whole text whatever the start, so {5, 0} gives
    // 0 and 8; -1 sets the caret at the start with nothing selected; a positive length selects
    // that range.
    struct Case {
        int16_t start, length;
        int16_t selStart, selLength;
    } cases[] = {{0, 0, 0, 8}, {3, -1, 3, 0}, {2, 4, 2, 4}, {5, 0, 0, 8}};
    for (const Case& c : cases) {
        SelectControlText(c.start, c.length);
        int16_t start = -1, length = -1;
        GetControlSelection(&start, &length);
        EXPECT_EQ(start, c.selStart) << c.start << "," << c.length;
        EXPECT_EQ(length, c.selLength) << c.start << "," << c.length;
    }
}

// One control goes through all the states in turn: 1 disables, 0 enables, 2 makes it read-only, 3
// hides and 4 shows. The last check relies on this order, since the read-only style set by state 2
// must be gone by the end.
TEST_F(FieldControls, StatesDisableProtectHideAndShow) {
    Add(Field(1, 'e', 1, 1, 10));
    CreateEditControl();
    const HWND edit = Control();
    SetControlState(1);
    EXPECT_FALSE(IsWindowEnabled(edit));
    SetControlState(0);
    EXPECT_TRUE(IsWindowEnabled(edit));
    SetControlState(2);
    EXPECT_TRUE(Style(edit) & ES_READONLY);
    SetControlState(3);
    EXPECT_FALSE(IsWindowVisible(edit));
    SetControlState(4);
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_FALSE(Style(edit) & ES_READONLY);
}

TEST_F(FieldControls, DefaultButtonStyleComesAndGoes) {
    Add(Field(1, 'p', 1, 1, 10));
    const uint8_t caption[] = "OK";
    CreatePushButton(ByteView(const_cast<uint8_t*>(caption), 2));
    SetDefaultButtonStyle(1);
    EXPECT_EQ(Style(Control()) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    SetDefaultButtonStyle(0);
    EXPECT_EQ(Style(Control()) & BS_TYPEMASK, BS_PUSHBUTTON) << "no converse: nothing keeps it";
}

TEST_F(FieldControls, APushButtonOnAColouredPanelTakesThePanelsColour) {
    // Colour 0 means the button has none of its own and takes the panel's: 0 on 5 gives 1501.
    // Colour 1 counts as a choice, so it keeps the panel's colour out, yet it leaves the button
    // with the plain id 1001.
    struct Case {
        uint8_t own, panel;
        int id;
    } cases[] = {{0, 5, 1501}, {0, 0, 1001}, {5, 0, 1501}, {1, 5, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + " on " + std::to_string(c.panel));
        CurrentPointers().properties.c.SetByte(38, c.panel);
        Add(Field(1, 'p', 1, 1, 10).Letter(fc::colourId, c.own));
        const uint8_t caption[] = "OK";
        CreatePushButton(ByteView(const_cast<uint8_t*>(caption), 2));
        EXPECT_EQ(GetDlgCtrlID(Control()), c.id);
        DestroyFieldControl();
    }
}

TEST_F(FieldControls, TheMarkedInputControlTakesTheActiveColourUntilTheMarkGoes) {
    Add(Field(3, 'e', 2, 5, 10).Letter(fc::colourId, 5).Letter(fc::activeColour, 2));
    CreateEditControl();
    const HWND edit = Control();
    ASSERT_EQ(GetDlgCtrlID(edit), 1503);
    // If the two colours were equal, the checks below would pass even though marking the control
    // changed nothing.
    ASSERT_NE(GetColourValue(2, 'b'), GetColourValue(5, 'b'));
    const HDC dc = GetDC(edit);
    MarkActiveInputControl(1);
    // Two results matter: the returned brush paints the control's ground, and the background
    // colour set in the device context goes behind the characters. Both must change together, or
    // the text would stand on patches of the other colour.
    EXPECT_EQ(GetControlColourBrush(dc, edit), GetColourBrush(2, 'b')) << "typed in its active colour";
    EXPECT_EQ(GetBkColor(dc), GetColourValue(2, 'b'));
    MarkActiveInputControl(0);
    EXPECT_EQ(GetControlColourBrush(dc, edit), GetColourBrush(5, 'b')) << "its own colour again";
    EXPECT_EQ(GetBkColor(dc), GetColourValue(5, 'b'));
    ReleaseDC(edit, dc);
}

TEST_F(FieldControls, FocusGoesToTheFieldsControlUnlessTheAcceptLetterSaysNo) {
    Add(Field(1, 'e', 1, 1, 10));
    CreateEditControl();
    const HWND edit = Control();
    SetFocus(window_);
    Converse('y', 's');
    FocusFieldControl();
    EXPECT_NE(GetFocus(), edit) << "accept letter 's' keeps the focus where it is";
    Converse('y', 0);
    FocusFieldControl();
    EXPECT_EQ(GetFocus(), edit);

    // A radio button that takes the focus unselected is clicked by the system: that click is no change.
    Add(Field(2, 'r', 2, 1, 10));
    CreateCheckOrRadioButton(ByteView());
    TakeWords();
    // IgnoreNextButtonClick is good for one click only. The click that comes with the focus uses
    // it up without raising an event; left standing, it would swallow the user's own click, sent
    // below with id 1002 for field 2.
    FocusFieldControl();
    EXPECT_EQ(GetFocus(), Control());
    EXPECT_EQ(CurrentPointers().PendingEvent, 0);
    EXPECT_EQ(windowLayer.IgnoreNextButtonClick, 0) << "the click was taken";
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), static_cast<LPARAM>(Control()));
    EXPECT_EQ(CurrentPointers().PendingEvent, -2) << "the user's own click is";
}

// A field whose control could not be made: its keys stay with the panel.
TEST_F(FieldControls, AFieldWithoutItsControlLeavesTheFocusOnThePanel) {
    Add(Field(1, 'e', 1, 1, 10));
    CreateEditControl();
    const HWND edit = Control();
    // Added but never created, so the current field's handle is 0. The focus starts on field 1's
    // edit, which shows that it is actively moved to the panel and not merely left where it was.
    Add(Field(2, 'e', 2, 1, 10));
    ASSERT_EQ(CurrentField().ControlHandle(), 0u);
    SetFocus(edit);
    Converse('y', 0);
    FocusFieldControl();
    EXPECT_EQ(GetFocus(), window_);
}

// Each row of a repeat group of edit controls is a field with its own
// control: focusing a row gives that row's control the keys, and the
// panel's controls all go with it.
TEST_F(FieldControls, EveryRowOfARepeatGroupHasItsOwnControl) {
    Add(Field(1, 'e', 2, 1, 5).Number(fb::heightTenths, 10));
    RepeatGroupBlock block(1, 1, 0, {1});
    // SetB() counts in words while the rb offsets count in bytes, hence the halving. The views
    // read with I16() and SetI16() take the byte offsets as they are.
    block.SetB(rb::width / 2, 150);
    block.SetB(rb::height / 2, 50);
    block.SetB(rb::rowCount / 2, 10);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, block), 0);
    ShowPanelFields(reinterpret_cast<const uint8_t*>("CTRL    "), 0);
    std::vector<HWND> controls;
    for (int id = 1; id <= FieldIndexCount(); ++id) {
        const FieldView f = FieldById(id);
        // Every occurrence has a field id of its own, and BaseId() leads back to the field it
        // repeats. This picks out the rows of field 1 among all ids in the index.
        if (!f.Exists() || f.BaseId() != 1) continue;
        SCOPED_TRACE(id);
        ASSERT_EQ(SelectFieldById(id), 0);
        const HWND control = CurrentField().ControlHandle();
        EXPECT_TRUE(IsWindow(control));
        EXPECT_EQ(ClassOf(control), "EDIT");
        EXPECT_EQ(std::count(controls.begin(), controls.end(), control), 0) << "a row of its own";
        Converse('y', 0);
        FocusFieldControl();
        EXPECT_EQ(GetFocus(), control);
        controls.push_back(control);
    }
    // Controls exist for the visible rows only, not for all 10 rows of the group. The lower bound
    // of 3 keeps the test from passing on a group that was never really repeated.
    ASSERT_EQ(controls.size(), static_cast<size_t>(RepeatGroupElement(1).PartB().I16(rb::visibleRows)));
    EXPECT_GE(controls.size(), 3u);
    DestroyPanelControls(reinterpret_cast<const uint8_t*>("CTRL    "));
    for (HWND control : controls) EXPECT_FALSE(IsWindow(control));
}

TEST_F(FieldControls, ScrollBarFieldMovesWithItsThumbAndRaisesItsEvent) {
    Add(Field(1, 'e', 1, 1, 10));
    Add(Field(2, 'v', 1, 20, 1).Number(fb::heightTenths, 50));
    CreateScrollBarControl();
    const HWND bar = Control();
    EXPECT_EQ(ClassOf(bar), "SCROLLBAR");
    EXPECT_EQ(Style(bar) & SBS_VERT, SBS_VERT);
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    // Another field is made current before the message is sent, so the later check can tell that
    // the handler put it back after working on the bar's field 2.
    SelectFieldById(1);
    SendMessageA(window_, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), static_cast<LPARAM>(bar));
    EXPECT_EQ(CurrentPointers().PendingEvent, 32);
    EXPECT_EQ(CurrentPointers().PendingField, 2) << "the bar's field takes the cursor";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
    EXPECT_EQ(CurrentField().Id(), 1) << "the current field is kept";
    TakeWords();
    SendMessageA(window_, WM_VSCROLL, SB_ENDSCROLL, static_cast<LPARAM>(bar));
    EXPECT_EQ(CurrentPointers().PendingEvent, 0) << "other codes are ignored";
}

// Two repeat groups side by side, each scrolled by a display-only bar; the
// converse's position words hold the cursor's group (1) at row 3.
TEST_F(FieldControls, DisplayOnlyBarScrollsItsOwnGroupFromItsOwnPosition) {
    for (int g : {1, 2}) {
        Add(Field(g, 'e', 2, 1 + 20 * (g - 1), 5).Number(fb::heightTenths, 10));
        Add(Field(7 + g, 'v', 2, 10 + 20 * (g - 1), 1).Number(fb::heightTenths, 30).Letter(fc::inputState, 'y'));
    }
    for (int g : {1, 2}) {  // after the fields: occurrences take free ids
        RepeatGroupBlock block(g, 1, 20 * (g - 1), {g});
        block.SetB(rb::width / 2, 150);
        block.SetB(rb::height / 2, 40);
        block.SetB(rb::rowCount / 2, 10);
        block.SetB(rb::verticalBarField / 2, static_cast<int16_t>(7 + g));
        ASSERT_EQ(Call(SET_REPEAT_GROUP, block), 0);
    }
    // Indexed by the group's number, so element 0 stays unused; the same holds for firsts in the
    // cases below.
    HWND bars[3] = {};
    for (int g : {1, 2}) {
        ASSERT_EQ(SelectFieldById(7 + g), 0);
        CreateScrollBarControl();
        bars[g] = Control();
    }
    Converse(0);
    // The view does not own its bytes. The code under test reaches this local array through the
    // converse pointer, so both sides see the same position words.
    std::array<uint8_t, kConverseNumericSize> numeric{};
    const ByteView words(numeric.data(), numeric.size());
    CurrentPointers().converse.numeric = words;
    struct Case {
        const char* what;
        int bar;
        int blockFirst;     // the converse's word afterwards
        int firsts[3];      // each group's own word afterwards
        int16_t pending;
        // The bar runs from 0 to 100, so the thumb is the new first row times 100 over 7: row 4
        // gives 400 / 7 = 57, and row 1 gives 100 / 7 = 14.
        int thumb;  // of the bar scrolled: its group's new first row of 7
    };
    const Case cases[] = {
        {"the cursor's group moves in the converse's words", 1, 4, {0, 3, 0}, 1, 400 / 7},
        {"another group moves in its own words", 2, 3, {0, 3, 1}, 2, 100 / 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each message moves a position, so every case starts again from group 1 at row 3 and
        // group 2 at row 0. The cv constants count words, hence the factor 2 for a byte offset.
        words.SetI16(2 * cv::firstOccurrence, 3);
        words.SetI16(2 * cv::textOffset, 0);
        RepeatGroupElement(1).PartB().SetI16(rb::firstOccurrence, 3);
        RepeatGroupElement(2).PartB().SetI16(rb::firstOccurrence, 0);
        ASSERT_EQ(SelectFieldById(1), 0);
        SelectRepeatGroup(1);
        TakeWords();
        SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, static_cast<LPARAM>(bars[c.bar]));
        EXPECT_EQ(words.I16(2 * cv::firstOccurrence), c.blockFirst);
        for (int g : {1, 2}) EXPECT_EQ(RepeatGroupElement(g).PartB().I16(rb::firstOccurrence), c.firsts[g]) << g;
        EXPECT_EQ(CurrentPointers().PendingField, c.pending) << "the group's first field takes the cursor";
        EXPECT_EQ(CurrentField().Id(), 1) << "the cursor's field stays current";
        EXPECT_EQ(GetScrollPos(bars[c.bar], SB_CTL), c.thumb) << "the thumb shows the new first row at once";
    }
}

TEST_F(FieldControls, WindowScrollBarWithoutAFieldReportsThePointerAtTheOrigin) {
    ClearCurrentField();
    // A zero lParam means the window's own scroll bar and not a control. With no current field
    // either, the pointer is reported at the window's origin cell, computed in pixels as cell size
    // times origin column or row.
    SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    const CurrentPointerTable& p = CurrentPointers();
    EXPECT_EQ(p.PendingEvent, -10);
    EXPECT_EQ(p.PointerX, p.window.b.I16(wb::cellWidth) * p.window.b.I16(wb::originColumn));
    EXPECT_EQ(p.PointerY, p.window.b.I16(wb::cellHeight) * p.window.b.I16(wb::originRow));
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

TEST_F(FieldControls, CharacterUnderThePointerCountsTheTextsWidths) {
    Add(Field(1, 0, 2, 4, 10));
    const std::string text = "ABCDEFGH";
    FieldTextBox box;
    box.row = 2;
    box.column = 4;
    box.width = 100;
    box.text = reinterpret_cast<const uint8_t*>(text.data());
    box.length = static_cast<int16_t>(text.size());
    HDC dc = GetDC(window_);
    auto extent = [&](int n) {
        SIZE s{};
        GetTextExtentPoint32A(dc, text.data(), n, &s);
        return static_cast<int>(s.cx);
    };
    const int left = 4 * 8;
    // A position on a character's left edge counts as that character, and one pixel less still
    // belongs to the one before: extent(3) gives 3, extent(3) - 1 gives 2. Beyond the text the
    // answer is its length, 8, and left of the box it is 0.
    struct Case {
        int x;
        int16_t index;
    } cases[] = {{left, 0}, {left + extent(3), 3}, {left + extent(3) - 1, 2}, {left + extent(8) + 20, 8}, {left - 5, 0}};
    for (const Case& c : cases) {
        CurrentPointers().PointerX = static_cast<int16_t>(c.x);  // nominal units are pixels at 8-pixel cells
        EXPECT_EQ(FindCharacterAtMouse(box), c.index) << c.x;
    }
    ReleaseDC(window_, dc);
}

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// A '3' or 't' frame round a field's control ('S', 'T') follows the control's
// own rectangle by its class; erasing it invalidates exactly that rectangle.
TEST_F(FieldControls, ControlFramesFollowTheControlsOwnRectangle) {
    struct Case {
        const char* what;
        uint8_t kind, letter;
        int16_t heightTenths, standard;
        // Offsets from the control's corner, and the amount added to both its width and height.
        // For the edit with 'S' the frame starts 2 to the left and 3 above, and is 4 wider and 4
        // taller than the control.
        int dx0, dy0, grow;
        int tall;  // a fixed frame height, 0 = the control's + grow
    };
    const Case cases[] = {
        {"edit 'S'", 'e', 'S', 10, 0, -2, -3, 4, 0},
        {"edit 'T'", 'e', 'T', 10, 0, -2, -2, 4, 0},
        {"combo box 'S'", 'o', 'S', 60, 0, -1, -1, 3, 0},
        {"combo box 'T'", 'o', 'T', 60, 0, -1, -2, 3, 0},
        {"combo box 'T', standard height known", 'o', 'T', 60, 21, -2, -2, 3, 0},
        {"list box 'S'", 'l', 'S', 60, 0, -3, -3, 4, 0},
        {"list box 'T', standard height known", 'l', 'T', 60, 21, -2, -2, 4, 0},
        {"list box 'T' of no height: the standard height + 2", 'l', 'T', 0, 21, -2, -2, 4, 23},
        {"push button: two less than the control", 'p', 'S', 10, 0, 0, 0, -2, 0},
    };
    int16_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windowLayer.StandardControlHeight = c.standard;
        Add(Field(id, c.kind, 3, 4, 10).Number(fb::heightTenths, c.heightTenths).Number(fb::itemWidth, 10));
        const std::string value = "ONE       ";
        const auto* bytes = reinterpret_cast<const uint8_t*>(value.data());
        if (c.kind == 'e') CreateEditControl();
        else if (c.kind == 'o') CreateComboBox(bytes, static_cast<int>(value.size()));
        else if (c.kind == 'l') CreateListBox(bytes, static_cast<int>(value.size()));
        else CreatePushButton(ByteView(const_cast<uint8_t*>(bytes), value.size()));
        const HWND control = Control();
        ASSERT_NE(control, 0u);
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(0, window_, reinterpret_cast<POINT*>(&r), 2);
        const int left = r.left + c.dx0, top = r.top + c.dy0;
        const RECT want{left, top, left + (r.right - r.left) + c.grow,
                        c.tall ? top + c.tall : top + (r.bottom - r.top) + c.grow};
        // Empties the update region first, so that GetUpdateRect() returns just the area
        // invalidated by the erase call. Border 0 together with an erase letter asks for erasing
        // instead of drawing.
        ValidateRect(window_, nullptr);
        DrawFieldFrame(3, 4, 100, c.heightTenths, 0, c.letter, 0);
        RECT got{};
        ASSERT_TRUE(GetUpdateRect(window_, &got, FALSE));
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.bottom, want.bottom);
        // All cases use the same cell, so the control goes before the next one is made there.
        DestroyFieldControl();
        ++id;
    }

    // A field without a control keeps the frame to its cells.
    windowLayer.StandardControlHeight = 21;
    Add(Field(id, 0, 3, 4, 10));
    ValidateRect(window_, nullptr);
    // With no control to follow, the frame comes from the cells alone: the corner is at (32, 48),
    // the width is 10 columns or 80 pixels, and the zero height is replaced by 21 + 2 = 23.
    DrawFieldFrame(3, 4, 100, 0, 0, 'T', 0);
    RECT got{};
    ASSERT_TRUE(GetUpdateRect(window_, &got, FALSE));
    EXPECT_EQ(got.left, 4 * 8);
    EXPECT_EQ(got.top, 3 * 16);
    EXPECT_EQ(got.right, 4 * 8 + 80);
    EXPECT_EQ(got.bottom, 3 * 16 + 23) << "'T' of no height: the standard height + 2";
}

}  // namespace
}  // namespace kiv::test
