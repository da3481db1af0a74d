// The converse through the dispatcher, as a COBOL program reaches it: a
// panel with its fields and exit keys, the caller's DataArea bound, events
// queued the way window procedures leave them, and the ConverseBlock, the
// data and the display calls checked afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/key_translation.h"
#include "runtime/window_list.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using test::Call;
using test::FieldBytes;
using test::PanelBlock;
using Bytes = std::vector<uint8_t>;
using scripted::Character;
using scripted::Key;
using namespace test::keys;
using test::ConverseBlock;
using test::Text;
using test::Words;

class Converse : public test::RuntimeTest {
protected:
    // A panel of 40 x 10 cells with the usual cursor keys, whose exit keys
    // are F1 and -Esc.
    void MakePanel(const std::vector<FieldBytes>& fields, std::vector<int16_t> exits = {kF1, -27},
                   int dataLength = 40, const std::vector<int16_t>& pairs = {}) {
        const std::string cursor = Words(kCursorKeys), d = cursor + Words(exits) + Words(pairs);
        test::Block panel = PanelBlock("ORDER", {0, 0, static_cast<int16_t>(cursor.size()),
                                                 static_cast<int16_t>(2 * exits.size()),
                                                 static_cast<int16_t>(2 * pairs.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 10);
        panel.SetB(6, static_cast<int16_t>(dataLength));
        panel.SetD(0, d);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        for (const FieldBytes& f : fields) {
            Bytes b = f.Block();
            ASSERT_EQ(Call(SET_FIELD, b), 0);
        }
        data.assign(static_cast<size_t>(dataLength), ' ');
        Call(BIND_DATA_AREA, reinterpret_cast<uint8_t*>(data.data()));
    }
    void Type(const std::string& s) {
        for (char c : s) scripted::QueueEvent(Character(static_cast<uint8_t>(c)));
    }
    std::string Data(size_t at, size_t n) const { return std::string(data.begin() + at, data.begin() + at + n); }
    // The window's menu "MENU": item 11 on F5, item 12 an option item on F6.
    static void SetMenuOnF5AndF6() {
        test::Block menu({0, 2, 18, 44, 6, 2, 14, 4, 10}, 44);
        menu.SetB(0, 2);
        menu.SetC(0, "MENU    ");
        const size_t at = menu.DAt();
        StoreI16(&menu.bytes[at], 11);
        StoreI16(&menu.bytes[at + 4], kF5);
        StoreI16(&menu.bytes[at + 22], 12);
        StoreI16(&menu.bytes[at + 22 + 4], kF5 + 1);
        menu.bytes[at + 22 + 6] = 'o';
        ASSERT_EQ(Call(SET_MENU, menu), 0);
    }
    static constexpr int16_t kF5 = 319;
    int WaitCalls() const { return static_cast<int>(scripted::CallsNamed({"WaitForEvent"}).size()); }

    std::vector<char> data;
};

TEST_F(Converse, NoInputReturnsAtOnceOnTheStartField) {
    MakePanel({Text(1, 1, 2, "NAME", 10, 0).Letter(fc::inputState, 'y'), Text(2, 2, 2, "CITY", 10, 10)});
    ConverseBlock b;
    b.C(cc::acceptLetter) = 'n';
    EXPECT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::cursorFieldId), 2);  // the display-only field is passed over
    EXPECT_EQ(WaitCalls(), 0);
    // Without exit keys and accept letter 0 it is the same.
    MakePanel({Text(1, 1, 2, "NAME", 10, 0)}, {});
    ConverseBlock none;
    scripted::QueueEvent(Key(kF1));
    EXPECT_EQ(Call(CONVERSE, none.bytes.data()), 0);
    EXPECT_EQ(WaitCalls(), 0);
    EXPECT_EQ(scripted::EventsLeft(), 1u);
}

TEST_F(Converse, TypedTextReachesTheDataAreaAndTheExitKeyEndsIt) {
    MakePanel({Text(1, 1, 2, "NAME", 10, 0), Text(2, 2, 2, "CITY", 8, 10)});
    Type("Ann");
    scripted::QueueEvent(Key(kTab));
    Type("Rome");
    scripted::QueueEvent(Key(kF1));
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(Data(0, 18), "Ann       Rome    ");
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(b.W(cv::cursorFieldId), 2);
    EXPECT_EQ(b.W(cv::cursorTabPosition), 2);
    EXPECT_EQ(b.W(cv::lastFieldId), 2);
    EXPECT_EQ(b.CText(cc::lastFieldName, 4), "CITY");
    EXPECT_EQ(b.CText(cc::cursorFieldName, 4), "CITY");
    EXPECT_EQ(b.W(cv::cursorRow), 2);
    EXPECT_EQ(b.W(cv::cursorColumn), 2);
    EXPECT_EQ(b.C(cc::modifiedFlag), 'y');
}

TEST_F(Converse, EscLeavesWithoutStoringTheTypedText) {
    MakePanel({Text(1, 1, 2, "NAME", 10, 0)});
    Type("Bob");
    scripted::QueueEvent(Key(27));
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), 27);
    EXPECT_EQ(Data(0, 10), std::string(10, ' '));
}

TEST_F(Converse, OvertypeInsertAndCursorKeys) {
    // The field starts as "abcdefgh"; edit mode 'v' starts in insert mode.
    struct Case {
        uint8_t editMode;
        std::vector<scripted::Event> events;
        std::string stored;
    } cases[] = {
        {0, {Character('X'), Character('Y')}, "XYcdefgh"},
        {'v', {Character('X'), Character('Y')}, "XYabcdef"},
        {0, {Key(kInsert), Character('X')}, "Xabcdefg"},
        {'v', {Key(kInsert), Character('X')}, "Xbcdefgh"},
        {0, {Key(kEnd), Character('Z')}, "abcdefgZ"},
        {0, {Key(kRight), Key(kRight), Key(kBackspace)}, "acdefgh "},
        {0, {Key(kRight), Key(kDelete)}, "acdefgh "},
        {0, {Key(kRight), Key(kLeft), Key(kLeft), Character('Q')}, "Qbcdefgh"},
        {0, {Key(kHome), Key(kBackspace), Character('R')}, "Rbcdefgh"},
    };
    for (const Case& c : cases) {
        MakePanel({Text(1, 1, 2, "NAME", 8, 0).Letter(fc::subKind, 'n')});
        std::memcpy(data.data(), "abcdefgh", 8);
        scripted::QueueEvents(c.events);
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        b.C(cc::editModeLetter) = c.editMode;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(Data(0, 8), c.stored);
    }
}

TEST_F(Converse, LeavingAReturningFieldEndsWithFieldLeftEvent) {
    struct Case {
        uint8_t control;
        bool typed;
        int16_t keyCode;
    } cases[] = {
        {'a', false, FIELD_LEFT_EVENT},
        {'o', false, FIELD_LEFT_EVENT},
        {'m', false, kF1},
        {'m', true, FIELD_LEFT_EVENT},
        {0, true, kF1},
    };
    for (const Case& c : cases) {
        MakePanel({Text(1, 1, 2, "NAME", 8, 0).Letter(fc::programControl, c.control), Text(2, 2, 2, "CITY", 8, 8)});
        if (c.typed) Type("x");
        scripted::QueueEvent(Key(kTab));
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), c.keyCode) << c.control << c.typed;
        if (c.keyCode == FIELD_LEFT_EVENT) {
            EXPECT_EQ(b.W(cv::commandValue), kTab);
            EXPECT_EQ(b.W(cv::cursorFieldId), 2);
            EXPECT_EQ(b.W(cv::lastFieldId), 1);
        }
        scripted::Reset();
    }
}

TEST_F(Converse, StartFieldByIdTabPositionNumberAndName) {
    struct Case {
        int id, tab, number;
        std::string name;
        int start;
    } cases[] = {
        {3, 0, 0, "", 3},   {0, 2, 0, "", 2},    {0, 9, 3, "", 3},  {0, 0, 0, "CITY", 2},
        {0, 0, 9, "", 1},   {1, 0, 0, "", 2},    {7, 0, 0, "", 1},
    };
    for (const Case& c : cases) {
        // Field 1 is display only at its id's request only when the case starts on it.
        MakePanel({Text(1, 1, 2, "NAME", 8, 0).Letter(fc::inputState, c.id == 1 ? 'y' : 0),
                   Text(2, 2, 2, "CITY", 8, 8), Text(3, 3, 2, "ZIP", 5, 16)});
        ConverseBlock b;
        b.C(cc::acceptLetter) = 'n';
        b.SetW(cv::cursorFieldId, c.id);
        b.SetW(cv::cursorTabPosition, c.tab);
        b.SetW(cv::cursorFieldNumber, c.number);
        std::memcpy(&b.C(cc::cursorFieldName), c.name.data(), c.name.size());
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::cursorFieldId), c.start) << c.id << "/" << c.tab << "/" << c.number << "/" << c.name;
    }
}

TEST_F(Converse, AFieldOpenedByItsStateByteIsStartedOnAndWalkedFrom) {
    // CODE is display only until its StateArea byte opens it: choosing it as
    // the start enters it in TabOrder, which grows the panel under the choice.
    auto withArea = [](FieldBytes f, int area) {
        return f.Number(fb::areaIndex, area)
            .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength | kLayoutOwnAreaIndex);
    };
    // CODE asks for no tab position: it goes in behind NAME, before CITY.
    MakePanel({withArea(Text(1, 1, 2, "NAME", 8, 0), 1),
               withArea(Text(2, 2, 2, "CODE", 4, 8).Letter(fc::inputState, 'y').Number(fb::tabPosition, 0), 2),
               withArea(Text(3, 3, 2, "CITY", 8, 12).Number(fb::tabPosition, 2), 3)});
    ASSERT_EQ(FindInTabOrder(3), 1);
    uint8_t states[3] = {0, 'i', 0};
    Call(BIND_STATE_AREA, states);
    Type("XY");
    scripted::QueueEvent(Key(kTab));
    Type("Rome");
    scripted::QueueEvent(Key(kTab));
    Type("Ann");
    scripted::QueueEvent(Key(kF1));
    ConverseBlock b;
    b.SetW(cv::cursorFieldId, 2);
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(Data(0, 20), "Ann     XY  Rome    ");
    EXPECT_EQ(b.W(cv::cursorFieldId), 1);
    EXPECT_EQ(b.W(cv::cursorTabPosition), 1);
    EXPECT_EQ(b.W(cv::lastFieldId), 1);
    EXPECT_EQ(b.CText(cc::lastFieldName, 4), "NAME");
    EXPECT_EQ(FindInTabOrder(2), 1);
    EXPECT_EQ(FindInTabOrder(3), 2);
}

TEST_F(Converse, AShortBlockIsReadAndWrittenOnlyWithinItsParts) {
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    Type("z");
    scripted::QueueEvent(Key(kF1));
    ConverseBlock b(4, 0);  // keyCode and cursorFieldId only, no character part
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(b.W(cv::cursorFieldId), 1);
    EXPECT_TRUE(b.GuardIntact());
    EXPECT_EQ(Data(0, 1), "z");
    // A character part of 104 bytes gets no modified flag.
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    Type("y");
    scripted::QueueEvent(Key(kF1));
    ConverseBlock c(40, 104);
    ASSERT_EQ(Call(CONVERSE, c.bytes.data()), 0);
    EXPECT_TRUE(c.GuardIntact());
    EXPECT_EQ(Data(0, 1), "y");
}

TEST_F(Converse, NothingToAnswerEndsAsATimeOut) {
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), TIMEOUT_EVENT);
    EXPECT_EQ(WaitCalls(), 1);
}

TEST_F(Converse, AFieldThatFailsItsCheckStillEndsOnATimeOut) {
    // A required field left blank is refused; with nothing more to come
    // the converse ends all the same, and stores nothing.
    MakePanel({Text(1, 1, 2, "NAME", 8, 0).Letter(fc::required, 'y')});
    std::memcpy(data.data(), "kept    ", 8);
    scripted::QueueEvents({Key(kEnd), Key(kBackspace), Key(kBackspace), Key(kBackspace), Key(kBackspace),
                           Key(kF1)});
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), TIMEOUT_EVENT);
    EXPECT_EQ(scripted::MessageBoxes().size(), 2u);  // F1 refused, then the time-out refused
    EXPECT_EQ(Data(0, 8), "kept    ");
}

TEST_F(Converse, ATimeOutMappedByTheKeyPairsStillEnds) {
    // A pair (key, -1) turns the time-out into a key. Where that key goes on,
    // the display-less wait would time out again for ever, so it ends there as
    // a time-out; a display waits for the next event. Where the key is an exit
    // key, a refused field cannot hold the converse: it ends with that key and
    // stores nothing.
    const std::vector<scripted::Event> blanked = {Key(kEnd), Key(kBackspace), Key(kBackspace), Key(kBackspace),
                                                  Key(kBackspace)};
    struct Case {
        const char* what;
        std::vector<int16_t> pairs;
        bool required;
        std::vector<scripted::Event> events;
        int16_t kivKey, localKey;
        std::string kivCity, localCity;
        size_t boxes;
    } cases[] = {
        {"as Tab", {kTab, -1}, false, {scripted::TimeOut(0), Character('b'), Key(kF1)}, kF1, TIMEOUT_EVENT,
         "b       ", "        ", 0},
        {"as the exit key, a required field blanked", {kF1, -1}, true, blanked, kF1, kF1, "        ", "        ", 1},
        {"unmapped, a required field blanked", {}, true, blanked, TIMEOUT_EVENT, TIMEOUT_EVENT, "        ",
         "        ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::Reset();
        MakePanel({Text(1, 1, 2, "NAME", 8, 0).Letter(fc::required, c.required ? 'y' : 0),
                   Text(2, 2, 2, "CITY", 8, 10)},
                  {kF1, -27}, 40, c.pairs);
        std::memcpy(data.data(), "kept    ", 8);
        scripted::QueueEvents(c.events);
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), kLocalBuild ? c.localKey : c.kivKey);
        EXPECT_EQ(Data(0, 8), "kept    ");
        EXPECT_EQ(Data(10, 8), kLocalBuild ? c.localCity : c.kivCity);
        EXPECT_EQ(scripted::MessageBoxes().size(), c.boxes);
    }
}

TEST_F(Converse, WithoutAPanelTheAnswerIsOne) {
    ConverseBlock b;
    EXPECT_EQ(Call(CONVERSE, b.bytes.data()), 1);
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    std::memcpy(&b.C(cc::panelName), "NOSUCH  ", 8);
    EXPECT_EQ(Call(CONVERSE, b.bytes.data()), 1);
}

TEST_F(Converse, CellModeClampsTheCursorToThePanel) {
    // A panel without fields converses a cell cursor; cursor keys come from
    // the panel's cursor-key slots (left, right, up, down).
    const std::string d = Words({kLeft, kRight, kUp, kDown}), exits = Words({kF1});
    test::Block panel = PanelBlock("CELLS", {0, 0, static_cast<int16_t>(d.size()), 2});
    panel.SetB(0, 3);  // 3 columns, 2 rows
    panel.SetB(1, 2);
    panel.SetD(0, d + exits);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    scripted::QueueEvents({Key(kLeft), Key(kUp), Key(kRight), Key(kRight), Key(kRight), Key(kRight), Key(kDown),
                           Key(kDown), Key(kDown), Key(kF1)});
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(b.W(cv::cursorRow), 1);
    EXPECT_EQ(b.W(cv::cursorColumn), 2);
}

TEST_F(Converse, AFieldRequestIsTakenOnceEvenWhereNoFieldTakesIt) {
    if (kLocalBuild) GTEST_SKIP() << "a click has no row in the key translation without a display";
    // A click that asks for a field the panel lacks, in cell mode and in
    // field mode: the request is not answered again and again.
    for (bool fields : {false, true}) {
        if (fields) MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
        else MakePanel({});
        scripted::QueueEvents({scripted::Click(9, 0, 0), Key(kF1)});
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), kF1) << fields;
        EXPECT_EQ(WaitCalls(), 2) << fields;
        scripted::Reset();
    }
}

TEST_F(Converse, AFieldRequestLeftStandingEndsWithTheScript) {
    // Without a display a click has no row, so nothing takes its request:
    // the converse still ends once the script is used up, in cell mode and
    // in field mode, as with a display where the request is taken.
    for (bool fields : {false, true}) {
        if (fields) MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
        else MakePanel({});
        scripted::QueueEvent(scripted::Click(3, 0, 0));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), TIMEOUT_EVENT) << fields;
        EXPECT_EQ(WaitCalls(), 2) << fields;
        scripted::Reset();
    }
}

TEST_F(Converse, HelpCommandIsServedAndTheConverseGoesOn) {
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    scripted::SetAnswer("ShowHelp", 1);
    scripted::QueueEvents({scripted::Command(998), Key(kF1)});
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(scripted::CallsNamed({"ShowHelp"}).size(), 1u);
    // When no help can be shown the command ends the converse.
    scripted::SetAnswer("ShowHelp", 0);
    scripted::QueueEvents({scripted::Command(998), Key(kF1)});
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), MENU_EVENT);
    EXPECT_EQ(b.W(cv::commandValue), 998);
}

// A key that is no exit key but a menu item's accelerator ends the converse
// as that item's command, as long as the window has the menu.
TEST_F(Converse, AMenuAcceleratorActsWhileTheWindowHasTheMenu) {
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    SetMenuOnF5AndF6();
    struct Case {
        int16_t key;
        int16_t command;
    } cases[] = {{kF5, 11}, {kF5 + 1, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        scripted::QueueEvent(Key(c.key));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), MENU_EVENT);
        EXPECT_EQ(b.W(cv::commandValue), c.command);
    }
    std::vector<uint8_t> none(16, 0);
    ASSERT_EQ(Call(REMOVE_MENU, none.data()), 0);
    scripted::QueueEvents({Key(kF5), Key(kF1)});
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), kF1) << "without the menu F5 does nothing";
}

// A program that sets its window from a block of its own, naming the menu
// it gave the window, keeps the menu's accelerators: the mark that the
// window has its menu is the runtime's.
TEST_F(Converse, SetWindowFromAFreshBlockKeepsTheMenusAccelerators) {
    MakePanel({Text(1, 1, 2, "NAME", 8, 0)});
    SetMenuOnF5AndF6();
    const ByteView c = CurrentPointers().window.c;
    const std::string name(reinterpret_cast<const char*>(c.data()), 8);
    test::Block fresh = test::WindowBlock(name, 40, 10);
    fresh.SetB(wb::menuFlag / 2, -1);
    fresh.SetC(wc::panel, "ORDER   ");
    fresh.SetC(wc::menu, "MENU    ");
    ASSERT_EQ(Call(SET_WINDOW, fresh), 0);
    test::Block got = test::WindowBlock(name, 0, 0);
    ASSERT_EQ(Call(GET_WINDOW, got), 0);
    EXPECT_EQ(got.C(wc::flags) & kWindowHasMenu, kWindowHasMenu);
    scripted::QueueEvent(Key(kF5));
    ConverseBlock b;
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), MENU_EVENT);
    EXPECT_EQ(b.W(cv::commandValue), 11);
}

TEST_F(Converse, ANestedConverseLeavesTheOuterOneAsItWas) {
    MakePanel({Text(1, 1, 2, "NAME", 8, 0), Text(2, 2, 2, "CITY", 8, 8)});
    ConverseBlock outer;
    ConverseBlockScope scope(outer.bytes.data());
    ASSERT_EQ(SelectFieldById(2), 0);
    CurrentPointerTable& t = CurrentPointers();
    t.CursorRow = 7;
    t.PendingField = 2;
    t.CommandId = 55;
    const ByteView numeric = t.converse.numeric;
    numeric.SetI16(2 * cv::keyCode, 1234);

    ConverseBlock inner;
    Type("q");
    scripted::QueueEvent(Key(kF1));
    ASSERT_EQ(Call(CONVERSE, inner.bytes.data()), 0);
    EXPECT_EQ(inner.W(cv::keyCode), kF1);
    EXPECT_EQ(t.converse.numeric.data(), numeric.data());
    EXPECT_EQ(t.converse.numeric.I16(2 * cv::keyCode), 1234);
    EXPECT_EQ(t.CursorRow, 7);
    EXPECT_EQ(t.PendingField, 2);
    EXPECT_EQ(t.CommandId, 55);
    EXPECT_EQ(CurrentField().Id(), 2);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// DISPLAY-AND-CONVERSE: the ConverseBlock, then the position part, the
// option letters and the DataArea, sized by table words 3, 4 and 5.
struct DisplayBlock {
    std::vector<uint8_t> bytes;
    DisplayBlock(const std::string& panel, std::vector<int16_t> position, const std::string& options, size_t data) {
        const int16_t table[10] = {20, 40, 106, static_cast<int16_t>(2 * position.size()),
                                   static_cast<int16_t>(options.size()), static_cast<int16_t>(data)};
        bytes.assign(2 + 20 + 40 + 106, 0);
        for (int i = 0; i < 10; ++i) StoreI16(&bytes[2 + 2 * static_cast<size_t>(i)], table[i]);
        std::memcpy(&bytes[22 + 40], (panel + "        ").data(), 8);
        bytes[22 + 40 + cc::acceptLetter] = 'n';
        for (int16_t w : position) bytes.push_back(static_cast<uint8_t>(w)), bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.insert(bytes.end(), options.begin(), options.end());
        bytes.resize(bytes.size() + data, ' ');
    }
};

class DisplayAndConverse : public test::RuntimeTest {
protected:
    void SetUp() override {
        test::RuntimeTest::SetUp();
        test::Block panel = test::PanelBlock("ORDER", {0, 5});
        panel.SetB(0, 40);
        panel.SetB(1, 10);
        panel.SetD(0, "Order");
        ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
        test::Bytes f = test::Text(1, 1, 2, "NAME", 8, 0).Block();
        ASSERT_EQ(test::Call(SET_FIELD, f), 0);
    }
    static int16_t Run(DisplayBlock& b) { return test::Call(DISPLAY_AND_CONVERSE, b.bytes.data()); }
    static int Shows() { return static_cast<int>(scripted::CallsNamed({"ShowCurrentWindow"}).size()); }
    static std::string Caption() {
        const ByteView d = CurrentPointers().window.d;
        std::string s(reinterpret_cast<const char*>(d.data()), d.size());
        return s.substr(0, s.find('\0'));
    }
};

TEST_F(DisplayAndConverse, ThePositionPartMovesThePanelAndTheLettersChooseTheShow) {
    struct Case {
        std::vector<int16_t> position;
        std::string options;
        int row, column, shows;
    } cases[] = {
        {{1, 3, 4}, "", 3, 4, 1},
        {{2, 1, 1}, " n", 4, 5, 0},  // moved on, and not shown
        {{0, 9, 9}, "", 4, 5, 1},    // a first word 0 is no position
        {{1, 7}, "", 7, 0, 1},       // a short part is read as far as it goes
        {{1, 6, 6}, "x", 0, 0, 1},   // x puts the panel back at 0, 0
    };
    for (const Case& c : cases) {
        scripted::Reset();
        DisplayBlock b("ORDER", c.position, c.options, 8);
        EXPECT_EQ(Run(b), 0) << c.options;
        EXPECT_EQ(PanelWord(2), c.row) << c.options << c.position.size();
        EXPECT_EQ(PanelWord(3), c.column) << c.options << c.position.size();
        EXPECT_EQ(Shows(), c.shows) << c.options;
    }
    EXPECT_EQ(Caption(), "Order");  // from the panel's caption, with x
}

TEST_F(DisplayAndConverse, OpeningAWindowNeedsAPanelName) {
    DisplayBlock blank("", {}, "yo", 0);
    EXPECT_EQ(Run(blank), 1);
    DisplayBlock missing("NOSUCH", {}, "yo", 0);
    EXPECT_EQ(Run(missing), 1);
    // Without y, the panel named is the one conversed.
    DisplayBlock b("ORDER", {}, "", 8);
    EXPECT_EQ(Run(b), 0);
    EXPECT_EQ(LoadI16(&b.bytes[22 + 2 * cv::cursorFieldId]), 1);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

class WindowSwitch : public test::RuntimeTest {
protected:
    // A window with a panel of one field; its number.
    static int16_t window(const char* name, const char* panel, int field, int row) {
        test::Block w = test::WindowBlock(name, 40, 10);
        EXPECT_EQ(test::Call(OPEN_WINDOW, w), 0);
        test::Block p = test::PanelBlock(panel, {0, 0, 0, 2});
        p.SetD(0, Words({kF1}));
        EXPECT_EQ(test::Call(SET_PANEL, p), 0);
        test::Bytes f = Text(field, row, 2, "F" + std::to_string(field), 8, 0).Block();
        EXPECT_EQ(test::Call(SET_FIELD, f), 0);
        return CurrentWindowNumber();
    }
    static std::string CurrentPanelName() {
        uint8_t* panel = CurrentPanelObject();
        if (!panel) return "";
        const ByteView name = PanelObjectView(panel).Name();
        return std::string(reinterpret_cast<const char*>(name.data()), name.size());
    }
};

TEST_F(WindowSwitch, InputGoingToAnotherWindowEndsTheConverseThere) {
    const int16_t firstNumber = window("FIRST", "ORDER", 1, 1);
    const int16_t secondNumber = window("SECOND", "OTHER", 4, 2);
    ASSERT_NE(firstNumber, secondNumber);

    ASSERT_EQ(SelectWindowByNumber(firstNumber), 0);
    scripted::QueueEvent(scripted::Event{.pendingField = 4, .switchWindow = secondNumber});
    ConverseBlock b;
    std::memcpy(&b.C(cc::panelName), "ORDER   ", 8);
    b.C(cc::switchLetter) = 'y';
    ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), WINDOW_SWITCH_EVENT);
    EXPECT_EQ(b.CText(cc::panelName, 8), "OTHER   ");
    EXPECT_EQ(b.W(cv::cursorFieldId), 4);
    EXPECT_EQ(CurrentWindowNumber(), secondNumber);
    EXPECT_EQ(CurrentPointers().SwitchWindow, 0);
    // The next converse takes the block as it came back: the other panel,
    // its field, and a switch that is not answered again.
    scripted::QueueEvent(Key(kF1));
    b.C(cc::acceptLetter) = 0;
    ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(b.W(cv::cursorFieldId), 4);
}

// The switch selects an older window without moving it to the front; going
// back to the newest window must bring back that window's panel too.
TEST_F(WindowSwitch, SelectingTheNewestWindowAfterASwitchTakesItsOwnPanel) {
    const int16_t firstNumber = window("FIRST", "ORDER", 1, 1);
    const int16_t secondNumber = window("SECOND", "OTHER", 4, 2);
    ASSERT_EQ(CurrentPanelName(), "OTHER   ");

    scripted::QueueEvent(scripted::Event{.pendingField = 1, .switchWindow = firstNumber});
    ConverseBlock b;
    std::memcpy(&b.C(cc::panelName), "OTHER   ", 8);
    b.C(cc::switchLetter) = 'y';
    ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
    ASSERT_EQ(b.W(cv::keyCode), WINDOW_SWITCH_EVENT);
    ASSERT_EQ(CurrentWindowNumber(), firstNumber);
    ASSERT_EQ(CurrentPanelName(), "ORDER   ");
    ASSERT_EQ(FindWindowRecord(test::Name8("SECOND").data()), 1) << "the switch kept the order";

    auto second = test::NameBlock("SECOND");
    ASSERT_EQ(test::Call(SELECT_WINDOW, second), 0);
    EXPECT_EQ(CurrentWindowNumber(), secondNumber);
    EXPECT_EQ(CurrentPanelName(), "OTHER   ");
    // What the program sends next goes to that window's panel.
    test::Bytes field = Text(4, 2, 2, "F4", 8, 0).Block();
    EXPECT_EQ(test::Call(GET_FIELD, field), 0);
    test::Bytes elsewhere = Text(1, 1, 2, "F1", 8, 0).Block();
    EXPECT_EQ(test::Call(GET_FIELD, elsewhere), 1) << "field 1 is the other window's";

    auto first = test::NameBlock("FIRST");
    ASSERT_EQ(test::Call(ACTIVATE_WINDOW, first), 0);
    EXPECT_EQ(CurrentPanelName(), "ORDER   ");
}

TEST_F(WindowSwitch, TheTrackingLetterStartsAndEndsMouseTracking) {
    struct Case {
        uint8_t letter;
        std::string call;  // "" none
    } cases[] = {
        {'y', "SetMouseTracking(1,0)"}, {'d', "SetMouseTracking(1,0)"}, {'x', "SetMouseTracking(3,0)"},
        {'w', kLocalBuild ? "" : "SetMouseTracking(4,7)"}, {'q', ""}, {0, ""},
    };
    for (const Case& c : cases) {
        test::RuntimeTest::Fresh();
        test::Block order = test::PanelBlock("ORDER", {0, 0, 0, 2});
        order.SetD(0, Words({kF1}));
        ASSERT_EQ(test::Call(SET_PANEL, order), 0);
        ConverseBlock b;
        b.C(cc::trackingLetter) = c.letter;
        b.C(cc::acceptLetter) = 'n';
        b.SetW(cv::commandValue, 7);
        ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
        const std::vector<std::string> calls = scripted::CallsNamed({"SetMouseTracking"});
        EXPECT_EQ(calls.empty() ? "" : calls.front(), c.call) << c.letter;
        EXPECT_EQ(b.C(cc::trackingLetter), 0) << "cleared after use";
    }
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The texts drawn over a field, in order.
std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    for (const auto& shown : test::ShownTexts()) texts.push_back(shown.second);
    return texts;
}

TEST_F(Converse, TypingIsShownAsItGoesAndASecureFieldShowsStars) {
    struct Case {
        uint8_t state;
        int16_t end;
        std::vector<std::string> drawn;  // two paints while typing, in this order, and the last
        std::string stored;
    } cases[] = {
        {0, kF1, {"A     ", "Ab    ", "Ab    "}, "Ab    "},
        {'s', kF1, {"*     ", "**    ", "**    "}, "Ab    "},
        {0, 27, {"A     ", "Ab    ", "Rome  "}, "Rome  "},  // Esc shows the stored value again
    };
    for (const Case& c : cases) {
        MakePanel({Text(1, 1, 2, "NAME", 6, 0).Letter(fc::inputState, c.state).Letter(fc::clearOnFirstKey, 'y')});
        std::memcpy(data.data(), "Rome  ", 6);
        scripted::Reset();
        Type("Ab");
        scripted::QueueEvent(Key(c.end));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        const std::vector<std::string> drawn = DrawnTexts();
        ASSERT_GE(drawn.size(), 3u) << c.state;
        const auto first = std::find(drawn.begin(), drawn.end(), c.drawn[0]);
        EXPECT_NE(first, drawn.end()) << c.state;
        EXPECT_NE(std::find(first, drawn.end(), c.drawn[1]), drawn.end()) << c.state;
        EXPECT_EQ(drawn.back(), c.drawn[2]) << c.state << c.end;
        for (const std::string& d : drawn) {
            if (c.state == 's') { EXPECT_EQ(d.find('b'), std::string::npos) << "a secure field never shows its text"; }
        }
        EXPECT_EQ(Data(0, 6), c.stored);
    }
}

TEST_F(WindowSwitch, TextRefusedWhenInputWentToAnotherWindowComesBackWithTheField) {
    if (kLocalBuild) GTEST_SKIP() << "no typed text is kept across a window switch without a display";
    auto window = [](const char* name, const char* panel, const FieldBytes& field) {
        test::Block w = test::WindowBlock(name, 40, 10);
        EXPECT_EQ(test::Call(OPEN_WINDOW, w), 0);
        const std::string d = Words(kCursorKeys) + Words({kF1});
        test::Block p = test::PanelBlock(panel, {0, 0, static_cast<int16_t>(2 * kCursorKeys.size()), 2});
        p.SetD(0, d);
        EXPECT_EQ(test::Call(SET_PANEL, p), 0);
        test::Bytes f = field.Block();
        EXPECT_EQ(test::Call(SET_FIELD, f), 0);
        return CurrentWindowNumber();
    };
    std::string data(8, ' ');
    // Embedded blanks are refused here.
    const int16_t first = window("FIRST", "ORDER", Text(1, 1, 2, "CODE", 8, 0).Letter(fc::noEmbeddedBlanks, 'n'));
    Call(BIND_DATA_AREA, reinterpret_cast<uint8_t*>(data.data()));
    const int16_t second = window("SECOND", "OTHER", Text(4, 2, 2, "F4", 8, 0));
    ASSERT_EQ(SelectWindowByNumber(first), 0);
    for (const scripted::Event& e : {Character('A'), Key(kRight), Character('B')}) scripted::QueueEvent(e);
    scripted::QueueEvent(scripted::Event{.switchWindow = second});
    ConverseBlock b;
    std::memcpy(&b.C(cc::panelName), "ORDER   ", 8);
    b.C(cc::switchLetter) = 'x';
    ASSERT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::keyCode), KEPT_INPUT_EVENT);
    EXPECT_EQ(b.CText(cc::panelName, 8), "OTHER   ");  // where input went
    EXPECT_EQ(CurrentPointers().SwitchWindow, 0);
    EXPECT_TRUE(scripted::MessageBoxes().empty());  // the refusal waits for the user's return
    EXPECT_EQ(data, "        ");

    // Back on the field, the kept text is shown and checked again.
    ASSERT_EQ(SelectWindowByNumber(first), 0);
    scripted::Reset();
    ConverseBlock again;
    std::memcpy(&again.C(cc::panelName), "ORDER   ", 8);
    again.C(cc::switchLetter) = 'x';
    again.SetW(cv::cursorFieldId, 1);
    ASSERT_EQ(test::Call(CONVERSE, again.bytes.data()), 0);
    const std::vector<std::string> drawn = DrawnTexts();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "A B     "), drawn.end());
    // Refused on the return, then by the time-out that ends the test.
    EXPECT_EQ(scripted::MessageBoxes().size(), 2u);
    EXPECT_EQ(data, "        ");  // a refused text is never stored
}

TEST_F(Converse, ARequiredBlankWhenZeroFieldShowsItsZerosWhileEdited) {
    struct Case {
        uint8_t required;
        bool zerosShown;
    } cases[] = {{'y', true}, {0, false}};
    for (const Case& c : cases) {
        MakePanel({Text(1, 1, 2, "QTY", 3, 0).Piece(1, "999").Letter(fc::dataClass, 'n')
                       .Letter(fc::required, c.required).Letter(fc::blankWhenZero, 'y')});
        std::memcpy(data.data(), "000", 3);
        scripted::Reset();
        scripted::QueueEvent(Key(27));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        const std::vector<std::string> drawn = DrawnTexts();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "000") != drawn.end(), c.zerosShown) << c.required;
        EXPECT_EQ(drawn.back(), "   ") << c.required;  // blank again once left
        EXPECT_EQ(Data(0, 3), "000");
    }
}

TEST_F(Converse, WithACenturyPivotTypingOnTheYearStartsItAfresh) {
    struct Case {
        const char* config;
        std::string shown;
    } cases[] = {{"XXX", "01/02/1023"}, {"CEN", "01/02/1   "}};  // settings add up: ?CEN last
    for (const Case& c : cases) {
        SetConfig(c.config, "50");
        ForgetNationalOptions();
        MakePanel({Text(1, 1, 2, "DATE", 10, 0).Piece(1, "DD/MM/YYYY").Letter(fc::dataClass, 'd')
                       .Letter(fc::subKind, 'n')});
        scripted::Reset();
        Type("01022023");
        for (int16_t k : {kHome, kRight, kRight, kRight, kRight}) scripted::QueueEvent(Key(k));
        Type("1");
        scripted::QueueEvent(Key(27));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        const std::vector<std::string> drawn = DrawnTexts();
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.shown), drawn.end()) << c.config;
        Fresh();
        ForgetNationalOptions();
    }
}

TEST_F(Converse, ARightJustifiedFieldIsTypedLeftJustifiedAndJustifiedAgain) {
    struct Case {
        uint8_t justify;
        std::string typed, stored;
    } cases[] = {
        {'r', "e", "  Anne"},   // typing goes on behind the text
        {'c', "e", " Anne "},
        {'r', "", "   Ann"},    // left alone it stays as it was
        {0, "e", "e  Ann"},     // a plain field types over from its start
    };
    for (const Case& c : cases) {
        MakePanel({Text(1, 1, 2, "NAME", 6, 0).Letter(fc::justify, c.justify)});
        std::memcpy(data.data(), "   Ann", 6);
        scripted::Reset();
        Type(c.typed);
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(Data(0, 6), c.stored) << c.justify << c.typed;
        EXPECT_EQ(CurrentPointers().DrawKind, 0);
    }
}

}  // namespace
}  // namespace kiv
