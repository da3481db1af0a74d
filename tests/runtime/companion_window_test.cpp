// Companion windows through the dispatcher: made by OPEN-WINDOW for a
// status-bar window, named after their owner, carrying the owner's menu,
// resized, selected both ways, detached, and closed with their owner; an
// owner that cannot open leaves none behind; a menu named by a window is
// loaded when it opens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/companion_window.h"
#include "runtime/converse.h"
#include "runtime/key_translation.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;

Block StatusBarWindow(const std::string& name) {
    Block w = test::WindowBlock(name, 40, 10);
    w.C(wc::options) = 0x20;
    return w;
}

std::string CurrentName() {
    const ByteView n = CurrentPointers().window.c.Sub(wc::name, 8);
    return std::string(n.data(), n.data() + n.size());
}

std::vector<std::string> WindowNames() {
    std::vector<std::string> names;
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        names.push_back(std::string(r + 2 + kWindowTableSize + kWindowPartBSize,
                                    r + 2 + kWindowTableSize + kWindowPartBSize + 8));
    return names;
}

class Companions : public test::RuntimeTest {
protected:
    // Opens "MAIN" with a status bar; leaves the owner current.
    void OpenOwner() {
        Block w = StatusBarWindow("MAIN");
        ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
        owner_ = CurrentPointers().window.b.I16(wb::number);
        companion_ = CurrentPointers().window.b.I16(wb::parent);
        ASSERT_GT(companion_, 0);
    }
    ByteView Owner() {
        SelectWindowByNumber(owner_);
        return CurrentPointers().window.b;
    }
    ByteView Companion() {
        SelectWindowByNumber(companion_);
        return CurrentPointers().window.b;
    }
    int16_t owner_ = 0, companion_ = 0;
};

TEST_F(Companions, AStatusBarWindowGetsACompanionNamedAfterIt) {
    OpenOwner();
    EXPECT_EQ(CurrentName(), "MAIN    ");
    const std::string companionName = "$par" + std::string(3 - std::to_string(owner_).size() + 1, '0') +
                                      std::to_string(owner_);
    EXPECT_EQ(WindowNames(), (std::vector<std::string>{"MAIN    ", companionName}));
    EXPECT_EQ(Owner().I16(wb::companion), -1);
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::type), 'n');
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::options) & 0x20, 0);
    EXPECT_EQ(Companion().I16(wb::cellWidth), 1);
    EXPECT_TRUE(IsCompanionWindow());
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::scrollBars), 'n');

    // The menu calls work on the companion.
    SelectWindowByNumber(owner_);
    Block menu({0, 2, 18, 0, 6, 2, 14, 4, 10}, 0);
    menu.SetC(0, "MENU    ");
    ASSERT_EQ(Call(SET_MENU, menu), 0);
    EXPECT_EQ(CurrentName(), "MAIN    ");  // the owner stays current
    EXPECT_EQ(Owner().I16(wb::menuFlag), 0);
    EXPECT_EQ(Companion().I16(wb::menuFlag), -1);
    SelectWindowByNumber(owner_);
    Block get({0, 2, 18, 0, 0, 0, 0, 0, 0}, 0);
    EXPECT_EQ(Call(GET_MENU, get), 0);

    // Closing the owner closes its companion.
    EXPECT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_TRUE(WindowNames().empty());
}

TEST_F(Companions, TheCompanionTakesTheOwnersCaptionAndFirstShow) {
    Block w = StatusBarWindow("MAIN");
    w.C(wc::show) = 'a';
    ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
    // The one-shot show letter is the companion's; without a display the
    // owner keeps it too.
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::show), kLocalBuild ? 'a' : 0);
    const int16_t owner = CurrentPointers().window.b.I16(wb::number);
    const int16_t companion = CurrentPointers().window.b.I16(wb::parent);

    Block get = test::WindowBlock("MAIN", 0, 0);
    ASSERT_EQ(Call(GET_WINDOW, get), 0);
    Block set = get;
    set.SetD(0, "Orders");
    StoreI16(&set.bytes[2 + 2 * 4], 6);  // caption length
    ASSERT_EQ(Call(SET_WINDOW, set), 0);
    SelectWindowByNumber(companion);
    const ElementParts& c = CurrentPointers().window;
    EXPECT_EQ(std::string(c.d.data(), c.d.data() + 6), "Orders");
    EXPECT_EQ(c.a.I16(8), 6);
    SelectWindowByNumber(owner);
}

TEST_F(Companions, AnOwnerThatCannotOpenLeavesNoCompanion) {
    Block plain = test::WindowBlock("MAIN", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, plain), 0);
    Block twin = StatusBarWindow("MAIN");  // the same name without ?DUP is refused
    EXPECT_EQ(Call(OPEN_WINDOW, twin), 1);
    EXPECT_EQ(WindowNames(), std::vector<std::string>{"MAIN    "});
}

TEST_F(Companions, ResizeSelectAndDetach) {
    OpenOwner();
    SelectWindowByNumber(owner_);
    EXPECT_EQ(Call(SELECT_COMPANION), 1);  // no companion panel yet
    const int16_t rows = Companion().I16(wb::visibleRows);

    struct Case {
        int16_t height;
        int companionRows, ownerRow;
    } cases[] = {{8, 8, 2}, {4, 4, 1}, {12, 12, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        SelectWindowByNumber(owner_);
        Block w = test::WindowBlock("MAIN", 40, c.height);
        ASSERT_EQ(Call(RESIZE_COMPANION, w), 0);
        EXPECT_EQ(Owner().I16(wb::companion), c.height);
        EXPECT_EQ(CurrentPointers().window.b.I16(wb::positionRow), c.ownerRow);
        EXPECT_EQ(Companion().I16(wb::visibleRows), rows + c.companionRows);
    }
    SelectWindowByNumber(owner_);
    EXPECT_EQ(Call(SELECT_COMPANION), 0);
    EXPECT_TRUE(IsCompanionWindow());
    EXPECT_EQ(Call(SELECT_COMPANION_OWNER), 0);
    EXPECT_EQ(CurrentName(), "MAIN    ");
    EXPECT_EQ(Call(SELECT_COMPANION_OWNER), 1);  // the owner is no companion

    EXPECT_EQ(Call(DETACH_COMPANION), 0);
    EXPECT_EQ(Owner().I16(wb::companion), -1);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::positionRow), 0);
    EXPECT_EQ(Companion().I16(wb::visibleRows), rows);
    SelectWindowByNumber(owner_);
    EXPECT_EQ(Call(DETACH_COMPANION), 1);

    // A companion panel by name: the rows are its height, and it becomes
    // the companion's panel.
    Block buttons = test::PanelBlock("BUTTONS", {0, 0});
    buttons.SetB(1, 3);
    ASSERT_EQ(Call(SET_PANEL, buttons), 0);
    Block byName = test::WindowBlock("MAIN", 40, 0);
    byName.SetC(wc::panel, "BUTTONS ");
    ASSERT_EQ(Call(RESIZE_COMPANION, byName), 0);
    EXPECT_EQ(Owner().I16(wb::companion), 3);
    EXPECT_EQ(Companion().I16(wb::visibleRows), rows + 3);
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::panel), 'B');
    // A panel that does not load leaves no rows.
    SelectWindowByNumber(owner_);
    byName.SetC(wc::panel, "NOSUCH  ");
    ASSERT_EQ(Call(RESIZE_COMPANION, byName), 0);
    EXPECT_EQ(Owner().I16(wb::companion), -1);
    EXPECT_EQ(Companion().I16(wb::visibleRows), rows);

    Block plain = test::WindowBlock("OTHER", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, plain), 0);
    Block w = test::WindowBlock("OTHER", 40, 3);
    EXPECT_EQ(Call(RESIZE_COMPANION, w), 1);
}

TEST_F(Companions, AWindowThatNamesAMenuGetsItWhenItOpens) {
    ASSERT_EQ(CreateLib("menus.pan"), 0);
    Block menu({0, 2, 18, 0, 6, 2, 14, 4, 10}, 0);
    menu.SetC(0, "MENU    ");
    ASSERT_EQ(Call(SET_MENU, menu), 0);
    ASSERT_EQ(Call(WRITE_MENU), 0);
    Fresh();
    ASSERT_EQ(OpenLib("menus.pan"), 0);
    Block w = test::WindowBlock("MAIN", 40, 10);
    w.SetB(13, -1);
    w.SetC(wc::menu, "MENU    ");
    ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
    EXPECT_NE(SelectWindowMenu(), nullptr);
    EXPECT_EQ(scripted::CallsNamed({"BuildWindowMenu"}).size(), 1u);
}

// A window whose companion carries a panel of buttons: input that goes to
// the companion is conversed there and ends the owner's converse with the
// companion's key.
class CompanionConverse : public Companions {
protected:
    static constexpr int16_t kF1 = 315, kF5 = 319;
    void SetUp() override {
        Companions::SetUp();
        OpenOwner();
        SelectWindowByNumber(owner_);
        Panel("BUTTONS", kF5, test::FieldBytes().Id(4).At(0, 2).Name("PRINT").Number(fb::widthTenths, 60)
                                  .Number(fb::heightTenths, 10).Number(fb::tabPosition, 1).Number(fb::buttonKey, kF5)
                                  .Letter(fc::controlKind, 'p'));
        Panel("ORDER", kF1, test::Text(1, 1, 2, "CUSTOMER", 8, 0));
        Block byName = test::WindowBlock("MAIN", 40, 0);
        byName.SetC(wc::panel, "BUTTONS ");
        ASSERT_EQ(Call(RESIZE_COMPANION, byName), 0);
        ASSERT_GT(Owner().I16(wb::companion), 0);
        data_.assign(8, ' ');
        SelectWindowByNumber(owner_);
        ASSERT_EQ(SelectPanelByName(test::Name8("ORDER").data()), 0);
        Call(BIND_DATA_AREA, reinterpret_cast<uint8_t*>(data_.data()));
    }
    void Panel(const std::string& name, int16_t exitKey, const test::FieldBytes& field) {
        const std::string d = test::Words({kKeyTab, exitKey});
        Block panel = test::PanelBlock(name, {0, 0, 0, static_cast<int16_t>(d.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 1);
        panel.SetD(0, d);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        test::Bytes b = field.Block();
        ASSERT_EQ(Call(SET_FIELD, b), 0);
    }
    test::ConverseBlock Converse(uint8_t switchLetter) {
        test::ConverseBlock b;
        b.C(cc::switchLetter) = switchLetter;
        std::memcpy(&b.C(cc::panelName), "ORDER   ", 8);
        SelectWindowByNumber(owner_);
        EXPECT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        return b;
    }
    scripted::Event SwitchToCompanion() {
        scripted::Event e;
        e.switchWindow = companion_;
        return e;
    }
    std::string data_;
};

TEST_F(CompanionConverse, AKeyInTheCompanionEndsTheOwnersConverseWithTheCompanionKey) {
    scripted::QueueEvents({SwitchToCompanion(), scripted::Key(kKeyEnter)});
    const test::ConverseBlock b = Converse(0);
    if (kLocalBuild) {
        // Without a display the companion's key goes back to the owner's
        // converse, which ends when nothing answers.
        EXPECT_EQ(b.W(cv::keyCode), TIMEOUT_EVENT);
        return;
    }
    EXPECT_EQ(b.W(cv::keyCode), COMPANION_KEY_EVENT);
    EXPECT_EQ(b.W(cv::commandValue), kF5);
    EXPECT_EQ(b.W(cv::lastFieldId), 4);  // the button the key came from
    EXPECT_EQ(b.CText(cc::lastFieldName, 5), "PRINT");
    EXPECT_EQ(b.CText(cc::panelName, 8), "ORDER   ");
    EXPECT_EQ(CurrentName(), "MAIN    ");
    EXPECT_TRUE(b.GuardIntact());
}

TEST_F(CompanionConverse, WithSwitchesAllowedTheCompanionIsConversedByTheNextConverse) {
    scripted::QueueEvent(SwitchToCompanion());
    const test::ConverseBlock first = Converse('y');
    // The program hears of the switch, in the owner's name.
    EXPECT_EQ(first.W(cv::keyCode), WINDOW_SWITCH_EVENT);
    EXPECT_EQ(first.CText(cc::panelName, 8), "ORDER   ");
    EXPECT_EQ(CurrentName(), "MAIN    ");
    scripted::QueueEvent(scripted::Key(kKeyEnter));
    const test::ConverseBlock next = Converse('y');
    EXPECT_EQ(next.W(cv::keyCode), kLocalBuild ? TIMEOUT_EVENT : COMPANION_KEY_EVENT);
    if (!kLocalBuild) {
        EXPECT_EQ(next.W(cv::commandValue), kF5);
    }
    // Taken once: a third converse stays with the owner.
    scripted::QueueEvent(scripted::Key(kF1));
    const test::ConverseBlock third = Converse('y');
    EXPECT_EQ(third.W(cv::keyCode), kF1);
    EXPECT_EQ(third.W(cv::cursorFieldId), 1);
}

TEST_F(CompanionConverse, TheOwnersHelpKeyPressedInTheCompanionShowsTheOwnersHelp) {
    if (kLocalBuild) GTEST_SKIP() << "the companion's keys go back to the owner without a display";
    SetPanelWord(7, kF5);  // the owner's help key is the button's
    scripted::QueueEvents({SwitchToCompanion(), scripted::Key(kKeyEnter)});
    const test::ConverseBlock b = Converse(0);
    EXPECT_EQ(scripted::CallsNamed({"ShowHelp"}).size(), 1u);
    EXPECT_EQ(b.W(cv::commandValue), kF5);
}

// The help request key pressed in the companion: the owner's converse goes
// on when the help could be shown, else it ends with the key.
TEST_F(CompanionConverse, TheHelpRequestKeyGoesOnOnlyWhenHelpWasShown) {
    constexpr int16_t kKeyHelpRequest = 999;
    // The button sends the key, which is an exit key of the companion panel.
    SelectWindowByNumber(companion_);
    ASSERT_EQ(SelectPanelByName(test::Name8("BUTTONS").data()), 0);
    PanelPropertiesPiece(4).SetI16(2, kKeyHelpRequest);
    ASSERT_EQ(SelectFieldById(4), 0);
    CurrentField().SetNumber(fb::buttonKey, kKeyHelpRequest);
    struct Case {
        int helpShown;
        int16_t key, command;  // the owner's converse ends with these
    } cases[] = {{0, COMPANION_KEY_EVENT, kKeyHelpRequest}, {1, kF1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpShown);
        scripted::Reset();
        scripted::SetAnswer("ShowHelp", c.helpShown);
        scripted::QueueEvents({SwitchToCompanion(), scripted::Key(kKeyEnter), scripted::Key(kF1)});
        const test::ConverseBlock b = Converse(0);
        // Without a display the companion's keys go back to the owner, whose
        // own exit key ends it; no help is asked for.
        EXPECT_EQ(b.W(cv::keyCode), kLocalBuild ? kF1 : c.key);
        EXPECT_EQ(b.W(cv::commandValue), kLocalBuild ? 0 : c.command);
        EXPECT_EQ(scripted::CallsNamed({"ShowHelp"}).size(), kLocalBuild ? 0u : 1u);
    }
}

// The companion's converse starts its cell cursor at the corner; without a
// display the two words stay as they were.
TEST_F(CompanionConverse, TheCompanionConverseStartsTheCellCursorAtTheCorner) {
    // A companion panel without fields takes the cell cursor.
    SelectWindowByNumber(owner_);
    Block empty = test::PanelBlock("EMPTY", {0, 0});
    empty.SetB(0, 40);
    empty.SetB(1, 1);
    ASSERT_EQ(Call(SET_PANEL, empty), 0);
    SelectWindowByNumber(owner_);
    Block byName = test::WindowBlock("MAIN", 40, 0);
    byName.SetC(wc::panel, "EMPTY   ");
    ASSERT_EQ(Call(RESIZE_COMPANION, byName), 0);
    SelectWindowByNumber(owner_);
    ASSERT_EQ(SelectPanelByName(test::Name8("ORDER").data()), 0);
    scripted::Reset();
    test::ConverseBlock caller;
    SetConverseBlockParts(caller.bytes.data());
    SelectWindowByNumber(companion_);
    CurrentPointers().CursorRow = 7;
    CurrentPointers().CursorColumn = 9;
    const uint8_t* owner = reinterpret_cast<const uint8_t*>("MAIN    ");
    ConverseCompanionPanel(owner, 0);
    EXPECT_EQ(CurrentPointers().CursorRow, kLocalBuild ? 7 : 0);
    EXPECT_EQ(CurrentPointers().CursorColumn, kLocalBuild ? 9 : 0);
    // Chosen before the converse, the cell cursor makes it wait for any key.
    EXPECT_FALSE(scripted::CallsNamed({"WaitForEvent"}).empty());
}

// A menu command's option item is found on the companion, which carries the
// owner's menu; without a display only the current window's menu is asked.
TEST_F(Companions, AnOptionItemOnTheCompanionsMenuLeavesWithoutChecking) {
    OpenOwner();
    SelectWindowByNumber(owner_);
    Block menu({0, 2, 18, 22, 6, 2, 14, 4, 10}, 22);
    menu.SetB(0, 1);
    menu.SetC(0, "MENU    ");
    const size_t at = menu.DAt();
    StoreI16(&menu.bytes[at], 4);  // item 4, an option item
    menu.bytes[at + 6] = 'o';
    ASSERT_EQ(Call(SET_MENU, menu), 0);
    SelectWindowByNumber(owner_);
    CurrentPointers().CommandId = 4;
    int16_t key = MENU_EVENT;
    EXPECT_EQ(TranslateKey(&key), 'l' | ACT_EXIT | (kLocalBuild ? 0 : ACT_NO_CHECK));
    EXPECT_EQ(CurrentName(), "MAIN    ");  // the owner stays current
}

// An accelerator of the menu on the companion acts in the owner's converse;
// without a display only the current window's own menu is asked, and the
// owner has none.
TEST_F(Companions, TheCompanionsMenuAcceleratorsActForTheOwner) {
    constexpr int16_t kF5 = 319;
    OpenOwner();
    SelectWindowByNumber(owner_);
    Block menu({0, 2, 18, 22, 6, 2, 14, 4, 10}, 22);
    menu.SetB(0, 1);
    menu.SetC(0, "MENU    ");
    StoreI16(&menu.bytes[menu.DAt()], 7);  // item 7 on F5
    StoreI16(&menu.bytes[menu.DAt() + 4], kF5);
    ASSERT_EQ(Call(SET_MENU, menu), 0);
    SelectWindowByNumber(owner_);
    CurrentPointers().CommandId = 0;
    int16_t key = kF5;
    const int action = TranslateKey(&key);
    EXPECT_EQ(key, kLocalBuild ? kF5 : MENU_EVENT);
    EXPECT_EQ(action & (0xFF | ACT_EXIT), kLocalBuild ? 0 : ('l' | ACT_EXIT));
    EXPECT_EQ(CurrentPointers().CommandId, kLocalBuild ? 0 : 7);
    EXPECT_EQ(CurrentName(), "MAIN    ");  // the owner stays current
}

// REFRESH-WINDOW marks the companion's panel for a full paint and shows the
// companion. (Without a display the named panel is not selected first; the
// activation of the companion selects it in both builds.)
TEST_F(CompanionConverse, RefreshMarksTheCompanionsPanelForAFullPaint) {
    auto fullPaint = [this](int16_t window, const char* name) {
        SelectWindowByNumber(window);
        EXPECT_EQ(SelectPanelByName(test::Name8(name).data()), 0);
        return CurrentPointers().properties.c.Byte(kFullPaintFlag);
    };
    auto clear = [] { CurrentPointers().properties.c.SetByte(kFullPaintFlag, 0); };
    fullPaint(owner_, "ORDER");
    clear();
    fullPaint(companion_, "BUTTONS");
    clear();
    CurrentPointers().window.c.SetByte(wc::paint, 1);
    SelectWindowByNumber(owner_);
    ASSERT_EQ(SelectPanelByName(test::Name8("ORDER").data()), 0);
    scripted::Reset();
    ASSERT_EQ(Call(REFRESH_WINDOW), 0);
    EXPECT_EQ(CurrentName(), "MAIN    ");
    EXPECT_EQ(scripted::CallsNamed({"ShowCurrentWindow"}).size(), 1u);
    EXPECT_EQ(fullPaint(companion_, "BUTTONS"), 1);
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::paint), 0);
    EXPECT_EQ(fullPaint(owner_, "ORDER"), 0);
    // Painted once: a second refresh leaves the flag alone.
    fullPaint(companion_, "BUTTONS");
    clear();
    SelectWindowByNumber(owner_);
    ASSERT_EQ(Call(REFRESH_WINDOW), 0);
    EXPECT_EQ(fullPaint(companion_, "BUTTONS"), 0);
}

TEST_F(CompanionConverse, WithoutSwitchesInputGoingToAnotherWindowStaysWithTheOwner) {
    Block other = test::WindowBlock("OTHER", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, other), 0);
    test::Block panel = test::PanelBlock("ELSE", {0, 0});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    scripted::Event away;
    away.switchWindow = CurrentPointers().window.b.I16(wb::number);
    scripted::QueueEvents({away, scripted::Key(kF1)});
    const test::ConverseBlock b = Converse(0);
    // The owner takes the input back and ends on its own exit key.
    EXPECT_EQ(b.W(cv::keyCode), kF1);
    EXPECT_EQ(b.CText(cc::panelName, 8), "ORDER   ");
    EXPECT_EQ(CurrentName(), "MAIN    ");
}

}  // namespace
}  // namespace kiv
