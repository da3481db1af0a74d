// Core routines that answer differently in the display-less build, each
// checked in both builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/converse.h"
#include "runtime/key_translation.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/help_popup.h"
#include "runtime/window_list.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

// Fixture for the rows that call routines directly, without a converse. Each expectation picks its
// value with kLocalBuild at run time, so both sides of a difference stay compiled in either build.
class LocalDifferences : public test::RuntimeTest {};

TEST_F(LocalDifferences, OnlyInputStateYMakesAnEditControlReadOnlyWithoutADisplay) {
    test::Block panel = test::PanelBlock("FORM", {});
    ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
    // kiv is the control state expected with a display, dm6 the one without. Only the 'p' row
    // tells the builds apart; 0 stands for an option left unset and gives kStateNone in both.
    struct Case {
        uint8_t state;
        int16_t kiv, dm6;
    } cases[] = {{'y', kStateReadOnly, kStateReadOnly}, {'p', kStateReadOnly, kStateNone}, {0, kStateNone, kStateNone}};
    int16_t id = 0;
    // The three fields go into the same panel, so each round takes the next id and selects its
    // field by it.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ++id;
        test::Bytes f = test::FieldBytes()
                            .Id(id)
                            .At(id, 1)
                            .Number(fb::widthTenths, 100)
                            .Number(fb::heightTenths, 10)
                            .Letter(fc::controlKind, 'e')
                            .Letter(fc::inputState, c.state)
                            .Block();
        ASSERT_EQ(test::Call(SET_FIELD, f), 0);
        CurrentPointers().RuntimeMode = 0;
        ASSERT_EQ(SelectFieldById(id), 0);
        // ComputeControlState takes no argument and works on the current field, so SelectFieldById
        // has to come first.
        EXPECT_EQ(ComputeControlState(), kLocalBuild ? c.dm6 : c.kiv);
    }
}

TEST_F(LocalDifferences, AMenuOnlyWindowIsShownAsAnyOtherWithoutADisplay) {
    test::Block window = test::WindowBlock("MENUS", 40, 5);
    // This letter is what makes the window a menu-only one; it must be in the block before
    // OPEN_WINDOW reads it.
    window.C(wc::type) = 'm';
    ASSERT_EQ(test::Call(OPEN_WINDOW, window), 0);
    test::Block panel = test::PanelBlock("FORM", {});
    ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
    test::Bytes f = test::FieldBytes().Id(1).At(1, 1).Number(fb::widthTenths, 100).Number(fb::heightTenths, 10).Block();
    ASSERT_EQ(test::Call(SET_FIELD, f), 0);
    ASSERT_EQ(SelectFieldById(1), 0);
    // Forgets the display calls made while opening the window and setting the panel, so the counts
    // below belong to SHOW_WINDOW alone.
    scripted::Reset();
    ASSERT_EQ(test::Call(SHOW_WINDOW), 0);
    // KIV only gives the window its menu again; the display-less build shows it.
    EXPECT_EQ(scripted::CallsNamed({"ShowWindowMenu"}).size(), kLocalBuild ? 0u : 1u);
    // The two counts are opposites: one show call is made in either build, and checking the zero
    // as well rules out that both paths run.
    EXPECT_EQ(scripted::CallsNamed({"ShowCurrentWindow"}).size(), kLocalBuild ? 1u : 0u);
}

// The windows the runtime opens for itself carry the older, shorter part C
// without a display: 170 bytes with part C of 36 (KIV: 172 and 38).
TEST_F(LocalDifferences, TheRuntimesOwnWindowRecordsAreShorterWithoutADisplay) {
    // FORM is set and written to the library before the cases run, since the third one opens a
    // window by that panel name.
    ASSERT_EQ(CreateLib("forms.pan"), 0);
    test::Block panel = test::PanelBlock("FORM", {});
    panel.C(67) = 0x30;  // the panel's state bits for its window
    ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
    ASSERT_EQ(test::Call(WRITE_PANEL), 0);
    // The openings are kept as functions so that each runs inside the loop, after CloseAllWindows,
    // and not while the table is built.
    struct Case {
        const char* what;
        std::function<int()> open;
    } cases[] = {
        {"the default window", [] { return EnsureDefaultWindow(test::Name8("DEFAULT").data(), 0); }},
        {"the help window", [] { return BuildHelpWindow(test::Name8("$HELP").data()); }},
        {"a panel's own window", [] { return OpenPanelWindow(test::Name8("FORM").data(), nullptr, 0, 0); }},
    };
    // The panel's own window has to stay the last case: the checks behind the loop read the window
    // it leaves current, and its state bits come from the 0x30 set above (0x30 >> 4 = 3).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the earlier windows gone, the record read below can only be that of the window this
        // case opens.
        CloseAllWindows();
        ASSERT_EQ(c.open(), 0);
        const uint8_t* record = CurrentWindowRecord();
        ASSERT_NE(record, nullptr);
        // The record starts with its total length, and the word at byte 6 is the length of part C.
        // 172 - 170 equals 38 - 36, so part C accounts for the whole difference.
        EXPECT_EQ(LoadU16(record), kLocalBuild ? 170 : 172);
        EXPECT_EQ(LoadI16(record + 6), kLocalBuild ? 36 : 38);
    }
    // Only the longer record has the byte for the panel's state bits.
    if (!kLocalBuild) { EXPECT_EQ(CurrentPointers().window.c.Byte(wc::stateBits), 3); }
    EXPECT_EQ(CurrentPointers().window.c.size(), kLocalBuild ? 36u : 38u);
}

// A window record changed by SET-WINDOW gets no show step for the letter
// 'x' without a display ('y' with one), on either side of the change.
TEST_F(LocalDifferences, TheShowLetterThatSkipsTheShowStepIsXWithoutADisplay) {
    // was is the show letter at OPEN_WINDOW and now the one in the later SET_WINDOW. The first two
    // rows put 'x' on one side each; the 'n' row shows that an ordinary letter is applied in both
    // builds.
    struct Case {
        uint8_t was, now;
        bool kiv, dm6;  // the show mode applied
    } cases[] = {{0, 'x', true, false}, {'x', 'a', true, false}, {0, 'n', true, true}};
    for (const Case& c : cases) {
        // A zero letter is traced as '0', since a null byte would not be readable in the message.
        SCOPED_TRACE(std::string(1, static_cast<char>(c.was ? c.was : '0')) + "->" + static_cast<char>(c.now));
        CloseAllWindows();
        test::Block open = test::WindowBlock("MAIN", 40, 10);
        open.C(wc::show) = c.was;
        ASSERT_EQ(test::Call(OPEN_WINDOW, open), 0);
        // Drops what OPEN_WINDOW itself called, so that one ApplyShowMode at most is left to
        // count.
        scripted::Reset();
        test::Block change = test::WindowBlock("MAIN", 40, 10);
        change.C(wc::show) = c.now;
        ASSERT_EQ(test::Call(SET_WINDOW, change), 0);
        EXPECT_EQ(scripted::CallsNamed({"ApplyShowMode"}).size(), (kLocalBuild ? c.dm6 : c.kiv) ? 1u : 0u);
    }
}

// The converse rows: one panel of the given fields whose exit key is F1,
// conversed from its first field.
class LocalConverse : public test::RuntimeTest {
protected:
    // Sets FORM and its fields, binds a data area of 20 blanks and ends by clearing the scripted
    // display. Events for the converse are therefore queued after this call, not before it.
    void MakePanel(const std::vector<test::FieldBytes>& fields) {
        // Part D holds the cursor keys first and F1 behind them. The last two lengths given to
        // PanelBlock must follow the same order: two bytes for each cursor key, then 2 for F1.
        const std::string d = test::Words(test::keys::kCursorKeys) + test::Words({test::keys::kF1});
        test::Block panel = test::PanelBlock(
            "FORM", {0, 0, static_cast<int16_t>(2 * test::keys::kCursorKeys.size()), 2});
        panel.SetB(0, 40);
        panel.SetB(1, 10);
        panel.SetB(6, 20);
        panel.SetD(0, d);
        ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
        for (const test::FieldBytes& f : fields) {
            test::Bytes b = f.Block();
            ASSERT_EQ(test::Call(SET_FIELD, b), 0);
        }
        data_.assign(20, ' ');
        // The area is bound by address and used after this function has returned, which is why
        // data_ is a member and not a local.
        test::Call(BIND_DATA_AREA, reinterpret_cast<uint8_t*>(data_.data()));
        scripted::Reset();
    }
    // Runs one converse to its end and returns the block, from which the caller reads the key code
    // and the last field. The events must already be queued, since the call comes back only when
    // the converse is over.
    test::ConverseBlock Converse(uint8_t switchLetter = 0) {
        test::ConverseBlock b;
        // The name field is eight bytes padded with blanks; the terminating null of the literal is
        // not copied.
        std::memcpy(&b.C(cc::panelName), "FORM    ", 8);
        b.C(cc::switchLetter) = switchLetter;
        EXPECT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
        return b;
    }
    // Gives the first n bytes of the data area; n may not exceed the 20 bytes that MakePanel
    // bound.
    std::string Data(size_t n) const { return std::string(data_.begin(), data_.begin() + static_cast<long>(n)); }
    std::vector<char> data_;
};

TEST_F(LocalConverse, TypedLettersAreCaseConvertedAsTypedOnlyWithADisplay) {
    MakePanel({test::Text(1, 1, 2, "NAME", 6, 0).Letter(fc::caseOption, 'u')});
    // F1 is the panel's exit key, so it ends the converse after the two letters.
    scripted::QueueEvents({scripted::Character('a'), scripted::Character('b'), scripted::Key(test::keys::kF1)});
    Converse();
    std::vector<std::string> drawn;
    for (const auto& shown : test::ShownTexts()) drawn.push_back(shown.second);
    // The whole field of six is drawn, here two letters and four blanks. The search accepts it at
    // any place in the list, so the number of redraws does not matter.
    const std::string typing = kLocalBuild ? "ab    " : "AB    ";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), typing), drawn.end());
    // The check on leaving converts the value in both builds.
    EXPECT_EQ(Data(6), "AB    ");
}

TEST_F(LocalConverse, AWindowSwitchNotesThePushButtonLeftOnlyWithADisplay) {
    test::Block other = test::WindowBlock("OTHER", 40, 10);
    ASSERT_EQ(test::Call(OPEN_WINDOW, other), 0);
    // Read while OTHER is still current; once MAIN is open the same call would give MAIN's number.
    const int16_t away = CurrentWindowNumber();
    test::Block main = test::WindowBlock("MAIN", 40, 10);
    ASSERT_EQ(test::Call(OPEN_WINDOW, main), 0);
    MakePanel({test::Text(1, 1, 2, "OK", 6, 0).Letter(fc::controlKind, 'p').Number(fb::buttonKey, test::keys::kF1)});
    scripted::Event toOther;
    // The event names its target by window number, and it is the only one queued: the button is
    // left by the switch, not by its key.
    toOther.switchWindow = away;
    scripted::QueueEvent(toOther);
    const test::ConverseBlock b = Converse('y');
    EXPECT_EQ(b.W(cv::keyCode), WINDOW_SWITCH_EVENT);
    // The button has id 1 and the name OK. Without a display the id stays 0 and the name blank.
    EXPECT_EQ(b.W(cv::lastFieldId), kLocalBuild ? 0 : 1);
    EXPECT_EQ(b.CText(cc::lastFieldName, 2), kLocalBuild ? "  " : "OK");
}

TEST_F(LocalConverse, XControlsAndWindowedImagesTakeTheKeyboardOnlyWithADisplay) {
    struct Case {
        const char* what;
        uint8_t imageKind, subKind;
        std::vector<std::string> kiv;  // with the space bar standing for the button key
    } cases[] = {
        {"a plain image", 0, 0,
         {"FocusCurrentWindow", "ToggleSelectionFrame", "ToggleSelectionFrame"}},
        {"an X control", 5, 0, {"FocusFieldControl", "EndControlInput"}},
        {"a windowed image", 0, 'w',
         {"FocusFieldControl", "ToggleSelectionFrame", "EndControlInput", "ToggleSelectionFrame"}},
    };
    // The first row is also the yardstick for the display-less build, where all three images must
    // give its list. Another row put first would change what is expected there.
    const std::vector<std::string> plain = cases[0].kiv;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePanel({test::Text(1, 1, 2, "PICTURE", 8, 0)
                       .Letter(fc::controlKind, 'i')
                       .Letter(fc::dataClass, c.imageKind)
                       .Letter(fc::subKind, c.subKind)
                       .Number(fb::buttonKey, test::keys::kF1)});
        // No F1 is queued. With a display the space bar stands for the button key F1, which is the
        // exit key; without one nothing ends the converse, and it comes back with TIMEOUT_EVENT.
        scripted::QueueEvent(scripted::Character(' '));
        const test::ConverseBlock b = Converse();
        // Without a display every image is a plain one and the space bar is no button key.
        EXPECT_EQ(b.W(cv::keyCode), kLocalBuild ? TIMEOUT_EVENT : test::keys::kF1);
        // The lists are compared in call order, so a frame toggled before the focus is taken would
        // fail too.
        EXPECT_EQ(scripted::CallsNamed({"FocusCurrentWindow", "FocusFieldControl", "ToggleSelectionFrame",
                                        "EndControlInput"}),
                  kLocalBuild ? plain : c.kiv);
    }
}

TEST_F(LocalConverse, AnEditControlCarriesItsInputColourInItsOwnColourOnlyWithoutADisplay) {
    // The field's own colour 3 and its input colour 7 differ, so a repaint shows which of them was
    // in force.
    MakePanel({test::Text(1, 1, 2, "NAME", 6, 0)
                   .Letter(fc::controlKind, 'e')
                   .Letter(fc::colourId, 3)
                   .Letter(fc::activeColour, 7)});
    scripted::QueueEvent(scripted::Key(test::keys::kF1));
    Converse();
    const std::vector<std::string> repaints = scripted::CallsNamed({"RepaintFieldControl"});
    // The recorded text includes the argument, which lets the count pick out repaints in colour 7
    // from repaints in other colours.
    EXPECT_EQ(std::count(repaints.begin(), repaints.end(), "RepaintFieldControl(7)"), kLocalBuild ? 1 : 0);
    // The input colour is lent for the time of input only: after the converse the record must hold
    // 3 again.
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_EQ(CurrentField().Letter(fc::colourId), 3);  // its own colour again
}

}  // namespace
}  // namespace kiv
