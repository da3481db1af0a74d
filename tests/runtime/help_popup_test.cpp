// The help and selection pop-up as a field's help key reaches it during a
// converse: a help name without a library member shows the lines of a text
// file on disk in a window titled "Help"; in a pick list Enter puts the line
// under the cursor into the field; the status line follows the field.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/config.h"
#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/help_popup.h"
#include "runtime/key_translation.h"
#include "runtime/window_list.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using namespace test::keys;
using scripted::Key;
using test::ConverseBlock;

constexpr int16_t kF2 = 316;

class HelpPopup : public test::RuntimeTest {
protected:
    // CITY (field 1) asks for help with F2; its help name is CITIES.
    void MakePanel(bool pickList) {
        const std::string cursor = test::Words(kCursorKeys), d = cursor + test::Words({kF1, -27});
        test::Block panel = test::PanelBlock("ORDER", {0, 0, static_cast<int16_t>(cursor.size()),
                                                       static_cast<int16_t>(d.size() - cursor.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 10);
        panel.SetD(0, d);
        ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
        test::FieldBytes f = test::Text(1, 1, 2, "CITY", 10, 0).Number(fb::buttonKey, kF2);
        f.Letter(fc::helpName, 'C').Letter(fc::helpName + 1, 'I').Letter(fc::helpName + 2, 'T')
            .Letter(fc::helpName + 3, 'I').Letter(fc::helpName + 4, 'E').Letter(fc::helpName + 5, 'S')
            .Letter(fc::helpName + 6, ' ').Letter(fc::helpName + 7, ' ');
        if (pickList) f.Letter(fc::displayFlags, 1);
        test::Bytes b = f.Block();
        ASSERT_EQ(test::Call(SET_FIELD, b), 0);
        data_.assign(10, ' ');
        std::memcpy(data_.data(), "Rome      ", 10);
        test::Call(BIND_DATA_AREA, reinterpret_cast<uint8_t*>(data_.data()));
        CurrentPointers().RuntimeMode = 0;  // as after OPEN-WINDOW
        std::ofstream(std::string("CITIES.") + GetPrefix()) << "Berlin\nLisbon\nParis\nVienna\n";
    }
    int Windows() const {
        int n = 0;
        for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) ++n;
        return n;
    }
    std::string data_;
};

TEST_F(HelpPopup, EnterInAPickListPutsTheLineIntoTheField) {
    struct Case {
        std::vector<int16_t> keys;
        std::string city;
    } cases[] = {
        {{kDown, kDown, kKeyEnter}, "Paris     "},
        {{kKeyEnter}, "Berlin    "},
        {{kDown, kKeyEscape}, "Rome      "},  // Esc picks nothing
    };
    for (const Case& c : cases) {
        Fresh();
        MakePanel(true);
        const int before = Windows();
        scripted::QueueEvent(Key(kF2));
        for (int16_t k : c.keys) scripted::QueueEvent(Key(k));
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), kF1) << c.city;
        EXPECT_EQ(data_, c.city);
        EXPECT_EQ(Windows(), before) << "the pop-up is closed";
        EXPECT_EQ(scripted::EventsLeft(), 0u);
    }
}

TEST_F(HelpPopup, AHelpNameWithoutAMemberShowsItsTextFileInAHelpWindow) {
    MakePanel(false);
    scripted::QueueEvents({Key(kF2), Key(kDown), Key(kKeyEscape), Key(kF1)});
    ConverseBlock b;
    ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(data_, "Rome      ");
    // The window help was asked first, then the pop-up with its caption.
    const std::vector<std::string> calls = scripted::CallsNamed({"ShowHelp", "SetWindowCaption", "DrawFieldText"});
    // (The field being typed into is drawn before any of them.)
    const auto help = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("ShowHelp", 0) == 0; });
    ASSERT_NE(help, calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), help, [](const std::string& c) { return c.rfind("DrawFieldText", 0) != 0; }), 0);
    bool lines = false;
    for (const std::string& c : calls) lines = lines || c.find("Lisbon") != std::string::npos;
    EXPECT_TRUE(lines) << "the file's lines are shown";
    EXPECT_EQ(scripted::CallsNamed({"CreatePanelWindow"}).size(), 2u);  // the panel's window, then the pop-up's
}

TEST_F(HelpPopup, TheStatusLineFollowsTheField) {
    const std::string status = "Order entry";
    test::Block panel = test::PanelBlock("ORDER", {0, 0, 0, 0, 0, static_cast<int16_t>(status.size())});
    panel.SetB(16, -1);
    panel.SetD(0, status);
    ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
    test::Bytes with = test::Text(1, 1, 2, "CITY", 10, 0).Piece(kHintPiece, "Where to   ").Block();
    test::Bytes without = test::Text(2, 2, 2, "ZIP", 5, 10).Block();
    ASSERT_EQ(test::Call(SET_FIELD, with), 0);
    ASSERT_EQ(test::Call(SET_FIELD, without), 0);
    struct Case {
        int force, id;
        std::string shown;  // "" nothing written
    } cases[] = {
        {0, 1, "SetStatusBarText(0,Where to)"},
        {0, 1, ""},  // the same field again
        {1, 1, "SetStatusBarText(1,Where to)"},
        {0, 2, "SetStatusBarText(0,Order entry)"},
        {0, -1, ""},  // the panel's text is up already
    };
    for (const Case& c : cases) {
        scripted::Reset();
        ShowStatusLineText(c.force, c.id);
        const std::vector<std::string> calls = scripted::CallsNamed({"SetStatusBarText"});
        EXPECT_EQ(calls.empty() ? "" : calls.front(), c.shown) << c.force << c.id;
    }
    // Another negative mark shows the line with a display only.
    SetPanelWord(16, -2);
    scripted::Reset();
    ShowStatusLineText(1, 1);
    EXPECT_EQ(scripted::CallsNamed({"SetStatusBarText"}).size(), kLocalBuild ? 0u : 1u);
    // A panel without a status line writes nothing.
    SetPanelWord(16, 0);
    scripted::Reset();
    ShowStatusLineText(1, 1);
    EXPECT_TRUE(scripted::CallsNamed({"SetStatusBarText"}).empty());
}

}  // namespace
}  // namespace kiv
