// Key translation and field navigation: the panel's key lists, default push
// button, mnemonics, events, help keys and menu accelerators; the fields
// above and below, the first field in view, and the hit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/field_navigation.h"
#include "runtime/field_record.h"
#include "runtime/key_translation.h"
#include "runtime/national.h"
#include "runtime/window_list.h"
#include "tests/runtime/field_test_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using test::Bytes;
using test::FieldBytes;
using test::ListPanel;

constexpr int kAltS = 287;

FieldBytes Text(int id, int row, int column, int width = 10) {
    return FieldBytes().Id(id).At(row, column).Number(fb::widthTenths, 10 * width).Number(fb::heightTenths, 10);
}
FieldBytes Button(int id, int row, int column, int key, uint8_t letter = 0) {
    return Text(id, row, column, 8).Letter(fc::controlKind, 'p').Number(fb::buttonKey, key).Letter(fc::keyLetter, letter);
}

class Translation : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCurrentPointerTable();
        scripted::Reset();
        SetConfigText("", 0);
        ForgetNationalOptions();
    }
    void TearDown() override { ResetCurrentPointerTable(); }

    // The fields, then the key lists as properties pieces 3, 4 and 5.
    void Use(const std::vector<FieldBytes>& fields, std::vector<int16_t> cursor = {}, std::vector<int16_t> exits = {},
             std::vector<int16_t> pairs = {}) {
        panel = ListPanel();
        std::vector<int> tab;
        for (const FieldBytes& f : fields) panel.Add(f.Record());
        for (ElementRecord r : SectionElements(ByteView(panel.fields.data(), panel.fields.size())))
            tab.push_back(r.PartB().I16(fb::fieldId));
        panel.tabOrder.clear();
        for (int id : tab) {
            panel.tabOrder.push_back(static_cast<uint8_t>(id));
            panel.tabOrder.push_back(static_cast<uint8_t>(id >> 8));
        }
        propertiesA.assign(24, 0);
        propertiesD.clear();
        const std::vector<int16_t>* lists[] = {&cursor, &exits, &pairs};
        for (int k = 0; k < 3; ++k) {
            StoreI16(&propertiesA[2 * static_cast<size_t>(3 + 3 + k)], static_cast<int16_t>(2 * lists[k]->size()));
            for (int16_t v : *lists[k]) {
                propertiesD.push_back(static_cast<uint8_t>(v));
                propertiesD.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
            }
        }
        Point();
    }
    void Point() {
        panel.Point();
        CurrentPointerTable& t = CurrentPointers();
        t.properties.a = ByteView(propertiesA.data(), propertiesA.size());
        t.properties.d = ByteView(propertiesD.data(), propertiesD.size());
        t.window.b = ByteView(windowB.data(), windowB.size());
        t.window.c = ByteView(windowC.data(), windowC.size());
        t.converse.numeric = ByteView(numeric.data(), numeric.size());
        t.converse.character = ByteView(character.data(), character.size());
    }
    int Translate(int16_t& key) { return TranslateKey(&key); }

    ListPanel panel;
    Bytes propertiesA, propertiesD;
    Bytes windowB = Bytes(42, 0), windowC = Bytes(38, 0);
    Bytes numeric = Bytes(40, 0), character = Bytes(106, 0);
};

// Cursor keys in the order of their slots: left, right, up, down, tab, backtab,
// tab, backtab, del, backspace, erase, insert, home, end, pgup, pgdn, pgleft,
// pgright, 18-22 unused, first, last.
const std::vector<int16_t> kSlots = {331, 333, 328, 336, 9, 271, 400, 401, 339, 8, 373, 338, 327, 335,
                                     329, 337, 402, 403, 404, 405, 406, 407, 408, 388, 374};

TEST_F(Translation, CursorKeySlotsGiveTheirActions) {
    Use({Text(1, 0, 0)}, kSlots);
    struct Case {
        int16_t key;
        int action;
    } cases[] = {
        {331, 1 | ACT_IN_FIELD},  {333, 2 | ACT_IN_FIELD},   {328, 3 | ACT_FIELD_MOVE}, {336, 4 | ACT_FIELD_MOVE},
        {9, 5 | ACT_FIELD_MOVE},  {271, 6 | ACT_FIELD_MOVE}, {400, 5 | ACT_FIELD_MOVE}, {401, 6 | ACT_FIELD_MOVE},
        {339, 9 | ACT_IN_FIELD},  {8, 10 | ACT_IN_FIELD},    {373, 11 | ACT_IN_FIELD},  {327, 13 | ACT_IN_FIELD},
        {335, 14 | ACT_IN_FIELD}, {329, 15 | ACT_SCROLL | ACT_FIELD_MOVE},               {403, 18 | ACT_SCROLL | ACT_FIELD_MOVE},
        {404, 0},                 {408, 0},                  {388, 24 | ACT_FIELD_MOVE}, {374, 25 | ACT_FIELD_MOVE},
        {FIELD_END_EVENT, 14 | ACT_IN_FIELD},               {'x', 0},
    };
    for (const Case& c : cases) {
        int16_t key = c.key;
        EXPECT_EQ(Translate(key), c.action) << "key " << c.key;
    }
    // In cell mode up and down move the cell cursor.
    SetCellCursorFlag(true);
    int16_t up = 328;
    EXPECT_EQ(Translate(up), 3 | ACT_IN_FIELD);
}

TEST_F(Translation, AShortCursorListHasOnlyItsSlots) {
    Use({Text(1, 0, 0)}, std::vector<int16_t>(kSlots.begin(), kSlots.begin() + 8));
    int16_t tab = 9, del = 339;
    EXPECT_EQ(Translate(tab), 5 | ACT_FIELD_MOVE);
    EXPECT_EQ(Translate(del), 0);
}

// Lists of every length around the blocks the scan compares at once, with the
// key placed once (or twice) in them: the first slot with an action decides,
// and nothing past slot 24 is a slot.
TEST_F(Translation, TheFirstSlotHoldingTheKeyDecidesInListsOfAnyLength) {
    constexpr int16_t kKey = 500, kOther = 777;
    struct Case {
        size_t length;
        std::vector<size_t> at;  // slots holding the key
        int action;
    } cases[] = {
        {1, {0}, 1 | ACT_IN_FIELD},
        {7, {6}, 5 | ACT_FIELD_MOVE},
        {7, {}, 0},
        {8, {7}, 6 | ACT_FIELD_MOVE},
        {9, {8}, 9 | ACT_IN_FIELD},
        {10, {9}, 10 | ACT_IN_FIELD},
        {10, {4, 9}, 5 | ACT_FIELD_MOVE},
        {15, {14}, 15 | ACT_SCROLL | ACT_FIELD_MOVE},
        {16, {}, 0},
        {17, {16}, 17 | ACT_SCROLL | ACT_FIELD_MOVE},
        {25, {24}, 25 | ACT_FIELD_MOVE},
        {25, {20}, 0},
        {25, {19, 23}, 24 | ACT_FIELD_MOVE},
        {30, {25}, 0},
        {30, {26, 24}, 25 | ACT_FIELD_MOVE},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> slots(c.length, kOther);
        for (size_t at : c.at) slots[at] = kKey;
        Use({Text(1, 0, 0)}, slots);
        int16_t key = kKey;
        EXPECT_EQ(Translate(key), c.action) << c.length << " slots";
    }
}

TEST_F(Translation, InsertFlipsTheToggleAndIsTheOneKeyThatDoesNotEndAnEveryKeyConverse) {
    Use({Text(1, 0, 0)}, kSlots);
    character[102] = '1';
    int16_t insert = 338, right = 333, letter = 'a';
    // Without a display the insert key ends such a converse too.
    EXPECT_EQ(Translate(insert), 12 | ACT_IN_FIELD | (kLocalBuild ? ACT_EXIT : 0));
    EXPECT_EQ(CurrentPointers().InsertToggle, 1);
    EXPECT_EQ(Translate(right), 2 | ACT_IN_FIELD | ACT_EXIT);
    EXPECT_EQ(Translate(letter), ACT_EXIT);
    insert = 338;
    Translate(insert);
    EXPECT_EQ(CurrentPointers().InsertToggle, 0);
}

// The key lists are kept between keys: a list resized or moved in place
// must be seen on the next key.
TEST_F(Translation, KeyListsChangedBetweenKeysAreSeen) {
    Use({Text(1, 0, 0)}, {9, 315}, {});
    int16_t key = 315;
    EXPECT_EQ(Translate(key), 2 | ACT_IN_FIELD);
    // Same buffers: the cursor list shrinks to Tab, F1 becomes the exit list.
    StoreI16(&propertiesA[2 * 6], 2);
    StoreI16(&propertiesA[2 * 7], 2);
    key = 315;
    EXPECT_EQ(Translate(key), ACT_EXIT);
    key = 9;
    EXPECT_EQ(Translate(key), 1 | ACT_IN_FIELD);
    // Same sizes, part D elsewhere with other keys.
    Bytes moved = {0x4F, 0x01, 9, 0};  // 335 (End) as cursor slot 0, Tab as the exit key
    CurrentPointers().properties.d = ByteView(moved.data(), moved.size());
    key = 9;
    EXPECT_EQ(Translate(key), ACT_EXIT);
    key = 335;
    EXPECT_EQ(Translate(key), 1 | ACT_IN_FIELD);
}

TEST_F(Translation, KeyPairsNeverTurnAPrintableKeyIntoAControlCode) {
    Use({Text(1, 0, 0)}, {}, {315}, {5, 65, 315, 27});
    int16_t a = 65, escape = 27;
    EXPECT_EQ(Translate(a), 0);
    EXPECT_EQ(a, 65);
    EXPECT_EQ(Translate(escape), ACT_EXIT);
    EXPECT_EQ(escape, 315);
}

TEST_F(Translation, ExitKeysAndTheirUncheckedForm) {
    Use({Text(1, 0, 0), Button(2, 3, 0, 27)}, {}, {315, -27});
    int16_t f1 = 315, escape = 27;
    EXPECT_EQ(Translate(f1), ACT_EXIT);
    EXPECT_EQ(Translate(escape), ACT_EXIT | ACT_NO_CHECK);

    // A greyed button for Esc in a window with the button flag: no exit key.
    Use({Text(1, 0, 0), Button(2, 3, 0, 27).Letter(fc::inputState, 'g')}, {}, {315, -27});
    escape = 27;
    EXPECT_EQ(Translate(escape), ACT_EXIT | ACT_NO_CHECK);
    windowC[wc::flags] = 0x80;
    escape = 27;
    EXPECT_EQ(Translate(escape), 0);
    EXPECT_EQ(IsPanelExitKey(27, 1), ACT_EXIT | ACT_NO_CHECK);  // without the button check
}

TEST_F(Translation, EnterBecomesTheDefaultButtonsKeyButADoubleClickDoesNot) {
    Use({Text(1, 0, 0), Button(2, 3, 0, 316).Letter(fc::dataClass, 1)}, {}, {316, 13});
    panel.propertiesB[2 * 11] = 2;
    Point();
    ASSERT_EQ(SelectFieldById(1), 0);
    int16_t enter = 13, doubleClick = DOUBLE_CLICK_EVENT;
    EXPECT_EQ(Translate(enter), ACT_EXIT);
    EXPECT_EQ(enter, 316);
    EXPECT_EQ(CurrentField().Id(), 1);  // the field that was current stays so
    EXPECT_EQ(Translate(doubleClick), ACT_EXIT);
    EXPECT_EQ(doubleClick, 13);
    // With the panel's double-click flag the event itself ends the converse.
    panel.propertiesC[30] = 0x40;
    Point();
    doubleClick = DOUBLE_CLICK_EVENT;
    EXPECT_EQ(Translate(doubleClick), ACT_EXIT);
    EXPECT_EQ(doubleClick, DOUBLE_CLICK_EVENT);
}

TEST_F(Translation, TheLaterOfTwoFieldsWithOneMnemonicIsTaken) {
    Use({Text(1, 0, 0).Piece(3, "~Name"), Text(2, 2, 0).Piece(3, "~nick"), Text(3, 4, 0).Piece(3, "~Other"),
         Text(4, 6, 0).Piece(3, "~Nope").Letter(fc::inputState, 'y')});
    int16_t n = 'n';
    EXPECT_EQ(Translate(n), 0);  // no mnemonic flag
    panel.propertiesC[66] = 0x40;
    Point();
    n = 'n';
    // Without a display the click it becomes has no row: the field is only asked for.
    EXPECT_EQ(Translate(n), kLocalBuild ? 0 : 'e' | ACT_FIELD_MOVE);
    EXPECT_EQ(n, POINTER_EVENT);
    EXPECT_EQ(CurrentPointers().PendingField, 2);
    EXPECT_EQ(CurrentPointers().PendingEvent, 13);
}

TEST_F(Translation, EventsTranslateByTheirTable) {
    Use({Text(1, 0, 0)});
    constexpr int kSame = -1;
    struct Case {
        int16_t key;
        int16_t pending;
        int action;
        int16_t keyAfter;
        int localAction = kSame;  // without a display, when it differs
    } cases[] = {
        {CONTROL_NOTIFY_EVENT, 0, 's' | ACT_EXIT, CONTROL_NOTIFY_EVENT},
        {RIGHT_CLICK_EVENT, 0, 'q' | ACT_EXIT, RIGHT_CLICK_EVENT},
        {RIGHT_DOUBLE_CLICK_EVENT, 0, 'q' | ACT_EXIT, RIGHT_DOUBLE_CLICK_EVENT},
        {WINDOW_SIZE_EVENT, 0, 'j' | ACT_EXIT, WINDOW_SIZE_EVENT},
        {ROW_REQUEST_EVENT, 0, 'n' | ACT_EXIT, ROW_REQUEST_EVENT},
        {MENU_EVENT, 0, 'l' | ACT_EXIT, MENU_EVENT},
        {WINDOW_SWITCH_EVENT, 0, 'k' | ACT_EXIT, WINDOW_SWITCH_EVENT},
        {TIMEOUT_EVENT, 0, ACT_EXIT, TIMEOUT_EVENT},
        {CLOSE_EVENT, 0, ACT_EXIT | ACT_NO_CHECK, CLOSE_EVENT},
        // The build without a display has no rows for clicks and focus requests.
        {POINTER_EVENT, 1, 'e' | ACT_FIELD_MOVE, POINTER_EVENT, 0},
        {POINTER_EVENT, -1, 'e' | ACT_FIELD_MOVE | ACT_NO_CHECK, POINTER_EVENT, 0},
        {FOCUS_REQUEST_EVENT, 0, 'f' | ACT_IN_FIELD, FOCUS_REQUEST_EVENT, 0},
        {FOCUS_REQUEST_EVENT, 2, 'e' | ACT_FIELD_MOVE, FOCUS_REQUEST_EVENT, 0},
        {REGION_CLICK_EVENT, 0, 0, REGION_CLICK_EVENT},
    };
    for (const Case& c : cases) {
        CurrentPointers().PendingField = c.pending;
        int16_t key = c.key;
        const bool local = kLocalBuild && c.localAction != kSame;
        EXPECT_EQ(Translate(key), local ? c.localAction : c.action) << "event " << c.key;
        EXPECT_EQ(key, c.keyAfter) << "event " << c.key;
        if (c.pending < 0) { EXPECT_EQ(CurrentPointers().PendingField, local ? c.pending : -c.pending); }
    }
    // Clicks end the converse when the block asks for it.
    character[100] = 'o';
    int16_t region = REGION_CLICK_EVENT;
    EXPECT_EQ(Translate(region), ACT_EXIT);
    // A close with a push button for Esc arrives as Esc.
    Use({Text(1, 0, 0), Button(2, 3, 0, 27)}, {}, {27});
    int16_t close = CLOSE_EVENT;
    EXPECT_EQ(Translate(close), ACT_EXIT);
    EXPECT_EQ(close, 27);
}

TEST_F(Translation, AClickOnARadioButtonIsAControlChangeAndOnASelectFieldAnExit) {
    Use({Text(1, 0, 0, 4).Letter(fc::controlKind, 'r'), Text(2, 2, 0, 4).Letter(fc::programControl, 's')});
    ASSERT_EQ(SelectFieldById(1), 0);
    CurrentPointers().PointerX = 8;  // column 1, row 0 in cells of 8 x 16
    CurrentPointers().PointerY = 4;
    // Without a display a click has no row: only the space bar selects.
    int16_t click = POINTER_EVENT;
    EXPECT_EQ(Translate(click), kLocalBuild ? 0 : 'g' | ACT_IN_FIELD);
    EXPECT_EQ(click, kLocalBuild ? POINTER_EVENT : CONTROL_CHANGE_EVENT);
    CurrentPointers().PointerY = 40;  // row 2: outside the radio button
    click = POINTER_EVENT;
    EXPECT_EQ(Translate(click), kLocalBuild ? 0 : 'f' | ACT_IN_FIELD);
    ASSERT_EQ(SelectFieldById(2), 0);
    int16_t space = ' ';
    EXPECT_EQ(Translate(space), ACT_EXIT);
    EXPECT_EQ(space, CONTROL_CHANGE_EVENT);
    // A radio button that returns when selected does both.
    Use({Text(1, 0, 0, 4).Letter(fc::controlKind, 'r').Letter(fc::programControl, 's')});
    ASSERT_EQ(SelectFieldById(1), 0);
    space = ' ';
    EXPECT_EQ(Translate(space), 'g' | ACT_IN_FIELD | ACT_EXIT);
}

TEST_F(Translation, PushButtonsByLetterAndDisplayOnlyButtons) {
    Use({Text(1, 0, 0), Button(2, 3, 0, 316, 'S'), Button(3, 3, 10, 317, 'G').Letter(fc::inputState, 'g')});
    int16_t s = 'S';
    EXPECT_EQ(FindPushButtonForKey(&s), 1);
    EXPECT_EQ(s, 316);
    EXPECT_EQ(CurrentPointers().CommandId, 2);
    int16_t g = 'G';
    EXPECT_EQ(FindPushButtonForKey(&g), 2);
    // Mouse tracking modes 1 and 3 find no button.
    CurrentPointers().TrackingMode = 3;
    s = 'S';
    EXPECT_EQ(FindPushButtonForKey(&s), 0);
    CurrentPointers().TrackingMode = 0;
    // A display-only button's press: its key, and 'r' when nothing else acts.
    CurrentPointers().ButtonKey = 320;
    int16_t press = DISPLAY_ONLY_BUTTON_EVENT;
    EXPECT_EQ(Translate(press), 'r');
    EXPECT_EQ(press, 320);
}

TEST_F(Translation, FieldAndPanelHelpKeys) {
    Use({Text(1, 0, 0).Number(fb::buttonKey, 316), Text(2, 2, 0), Button(3, 4, 0, 316)});
    panel.propertiesB[2 * 7] = 59;  // panel help on key 59
    Point();
    ASSERT_EQ(SelectFieldById(1), 0);
    int16_t key = 316, help = 59;
    EXPECT_EQ(Translate(key), 'p' | ACT_EXIT | ACT_NO_CHECK);
    EXPECT_EQ(Translate(help), 'o' | ACT_EXIT | ACT_NO_CHECK);
    // On a push button with that key, help is for the field last left.
    ASSERT_EQ(SelectFieldById(3), 0);
    key = 316;
    EXPECT_EQ(Translate(key), 0);
    StoreI16(&numeric[10], 1);
    key = 316;
    EXPECT_EQ(Translate(key), 'p' | ACT_EXIT | ACT_NO_CHECK);
    // In cell mode there is no field help; mouse tracking stops both.
    SetCellCursorFlag(true);
    key = 316;
    EXPECT_EQ(Translate(key), 0);
    StoreI16(&windowB[wb::number], 4);
    CurrentPointers().TrackingMode = 2;
    CurrentPointers().TrackingWindow = 4;
    help = 59;
    EXPECT_EQ(Translate(help), 0);
}

TEST_F(Translation, TheKeyThatLeavesWithoutChecking) {
    Use({Text(1, 0, 0)}, kSlots);
    panel.propertiesB[2 * 8] = 9;
    Point();
    int16_t tab = 9;
    EXPECT_EQ(Translate(tab), 5 | ACT_FIELD_MOVE | ACT_NO_CHECK);
}

// Fields at (row, column): 1 (0,0), 2 (0,20), 3 (2,5), 4 (2,30), 5 (4,10) display only, 6 (6,40).
class Navigation : public Translation {
protected:
    void SetUp() override {
        Translation::SetUp();
        Use({Text(1, 0, 0), Text(2, 0, 20), Text(3, 2, 5), Text(4, 2, 30), Text(5, 4, 10).Letter(fc::inputState, 'y'),
             Text(6, 6, 40)});
        ASSERT_EQ(SelectFieldById(1), 0);
    }
};

TEST_F(Navigation, FieldsBelowAndAbove) {
    struct Case {
        int row, column, below, above;
    } cases[] = {
        {0, 0, 3, 6},    // below: row 2, nothing left of column 0 but 5 is the first
        {0, 25, 3, 6},   // row 2: last field not right of 25
        {0, 35, 4, 6},
        {2, 30, 6, 2},   // row 4 holds only a display-only field
        {6, 40, 2, 4},   // wraps to the top row at column 40; above, row 2 takes 4
        {-1, 21, 2, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFieldBelow(c.row, c.column), c.below) << c.row << "," << c.column;
        EXPECT_EQ(FindFieldAbove(c.row, c.column), c.above) << c.row << "," << c.column;
        EXPECT_EQ(CurrentField().Id(), 1);
    }
    panel.propertiesC[25] = 'n';
    Point();
    ASSERT_EQ(SelectFieldById(6), 0);
    EXPECT_EQ(FindFieldBelow(6, 40), 6);  // no wrap: the current field stays
    EXPECT_EQ(FindFieldAbove(0, 0), 6);
}

TEST_F(Navigation, TheFirstFieldInView) {
    // A window of 10 x 3 cells scrolled to row 2, column 5.
    StoreI16(&windowB[wb::visibleColumns], 10);
    StoreI16(&windowB[wb::visibleRows], 3);
    StoreI16(&windowB[wb::originRow], 2);
    StoreI16(&windowB[wb::originColumn], 5);
    EXPECT_EQ(FocusFirstVisibleField(), 3);
    EXPECT_EQ(CurrentPointers().PendingField, 3);
    EXPECT_EQ(CurrentField().Id(), 1);
    // The current field first when it is in view.
    ASSERT_EQ(SelectFieldById(6), 0);
    StoreI16(&windowB[wb::originRow], 5);
    StoreI16(&windowB[wb::originColumn], 35);
    EXPECT_EQ(FocusFirstVisibleField(), 6);
    // Nothing in view: PendingField is left alone.
    CurrentPointers().PendingField = 0;
    StoreI16(&windowB[wb::originRow], 40);
    EXPECT_EQ(FocusFirstVisibleField(), 0);
    EXPECT_EQ(CurrentPointers().PendingField, 0);
}

TEST_F(Translation, OverlappingFieldsAreHitByTheImageLayerRule) {
    Use({Text(1, 1, 0, 10), Text(2, 1, 4, 10), Text(3, 3, 0, 2)});
    panel.propertiesB[2 * 2] = 2;  // the panel at row 2, column 1 of the window
    panel.propertiesB[2 * 3] = 1;
    Point();
    EXPECT_EQ(FindFieldAtCell(3, 6, 0), 1);
    EXPECT_EQ(CurrentField().Id(), 1);
    EXPECT_EQ(FindFieldAtCell(3, 11, 0), 2);
    EXPECT_EQ(FindFieldAtCell(5, 3, 0), 0);  // past the end of field 3
    EXPECT_EQ(FindFieldAtCell(5, 2, 0), 3);
    EXPECT_EQ(FindFieldAtCell(1, 0, 0), 0);  // above the panel's fields
    panel.propertiesC[30] = 0x80;
    Point();
    EXPECT_EQ(FindFieldAtCell(3, 6, 0), 2);
    EXPECT_EQ(CurrentField().Id(), 2);
    // A zero cell size in the window record cannot divide by zero.
    StoreI16(&windowB[wb::cellHeight], 0);
    EXPECT_EQ(IsCellInField(1, 4, 1), 1);
}

}  // namespace
}  // namespace kiv
