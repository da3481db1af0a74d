// The converse over groups and the field kinds that are not typed into:
// radio groups whose selection follows the cursor, groups that Tab leaves as
// a whole, check boxes, push buttons and image fields with their keys,
// scroll bars and list boxes; checked in the caller's DataArea and the
// ConverseBlock, as a COBOL program would read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/field_kind_input.h"
#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/function_codes.h"
#include "runtime/key_translation.h"
#include "runtime/panel_object.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using namespace test::keys;
using scripted::Character;
using scripted::Key;
using test::Block;
using test::Call;
using test::ConverseBlock;
using test::FieldBytes;

// Runs the converse over panels of controls and compares what it leaves behind. MakePanel sets the
// panel, its fields and groups and binds data_ as the caller's DataArea, so it comes before
// anything else in a test. Run queues scripted events, normally with F1 last, and returns the
// ConverseBlock with the exit key, the cursor field and the modified flag; the stored values are
// then read from data_. Other tests skip the converse: they select a field and call the scroll bar
// or list functions directly. Tests that loop over cases with a converse call scripted::Reset
// after each one, so that no event or answer reaches the next.
constexpr int16_t kF2 = 316, kPageDown = 337;

// GroupBlock: table {12, 14, 48, D, member-id bytes, title length}.
Block Group(int id, std::vector<int> members, uint8_t kind, uint8_t tab) {
    // Each member id takes two bytes, so three members need 6 bytes of part D.
    const int16_t d = static_cast<int16_t>(2 * members.size());
    // With no title, the member ids are the whole of part D, so the same length is entered twice:
    // once for the part and once for the ids.
    Block b({0, 14, 48, d, d, 0}, ClampSize(d));
    b.SetB(0, static_cast<int16_t>(id));
    b.SetB(1, 3);
    b.SetB(2, 1);
    b.SetB(3, 200);
    b.SetB(4, 30);
    b.SetB(5, static_cast<int16_t>(members.size()));
    b.C(gc::kind) = kind;
    b.C(gc::tab) = tab;
    // The ids lie one after another from the start of part D, at offsets 0, 2 and 4 for three
    // members. Their order is the order in which the arrow keys go round the group.
    for (size_t i = 0; i < members.size(); ++i) StoreI16(&b.bytes[b.DAt() + 2 * i], static_cast<int16_t>(members[i]));
    return b;
}

// A one-byte control whose DataArea byte takes the first (selected) or
// second letter of its value list.
FieldBytes Control(int id, int row, uint8_t kind, int offset, const std::string& values) {
    // The tab position equals the id, so Tab visits the controls of a panel in id order. The
    // offset is the one byte of data_ that belongs to the control.
    return FieldBytes()
        .Id(id)
        .At(row, 2)
        .Name("C" + std::to_string(id))
        .Number(fb::widthChars, 1)
        .Number(fb::widthTenths, 10)
        .Number(fb::heightTenths, 10)
        .Number(fb::dataOffset, offset)
        .Number(fb::dataLength, 1)
        .Number(fb::tabPosition, id)
        .Letter(fc::controlKind, kind)
        .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)
        .Piece(kValueListPiece, values);
}

class FieldKinds : public test::RuntimeTest {
protected:
    void MakePanel(const std::vector<FieldBytes>& fields, const std::vector<Block>& groups = {}) {
        // Many tests call this several times, once for each case, so it begins with a fresh state
        // instead of adding to the panel before.
        Fresh();
        // The cursor keys are filled up with zeros to 16 slots and the page-down key takes the
        // last one. The scroll bar test needs it there to send that key.
        std::vector<int16_t> slots = kCursorKeys;
        slots.resize(16, 0);
        slots[15] = kPageDown;
        // Part D is the cursor keys followed by the exit keys. The minus sign in -27 marks key 27
        // as an exit without checks: such an exit stores nothing from the field being left.
        const std::string cursor = test::Words(slots), d = cursor + test::Words({kF1, kF2, -27});
        // The last two sizes tell the panel where the cursor keys end and how long the exit keys
        // behind them are. They have to be taken from the same strings that make up part D.
        Block panel = test::PanelBlock("KINDS", {0, 0, static_cast<int16_t>(cursor.size()),
                                                 static_cast<int16_t>(d.size() - cursor.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 20);
        panel.SetB(6, 40);
        panel.SetD(0, d);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        // The fields go in before the groups because a group names its members by field id.
        for (const FieldBytes& f : fields) {
            test::Bytes b = f.Block();
            ASSERT_EQ(Call(SET_FIELD, b), 0);
        }
        for (Block g : groups) ASSERT_EQ(Call(SET_GROUP, g), 0);
        // The area is filled before it is bound, since binding hands over a raw pointer. The tests
        // later change data_ by replacing a stretch with one of equal length, which keeps the
        // pointer good; a change of size could move the bytes.
        data_.assign(40, ' ');
        Call(BIND_DATA_AREA, reinterpret_cast<uint8_t*>(data_.data()));
    }
    // NAME (1), radios 2-4 in group 1, CITY (5) after them.
    void MakeRadioPanel(uint8_t kind, uint8_t tab, uint8_t thirdControl = 0) {
        // NAME has bytes 0 to 7, the radios bytes 10, 11 and 12, and CITY starts at byte 20. The
        // thirdControl letter goes to field 3, which is the second radio of the group.
        MakePanel({test::Text(1, 1, 2, "NAME", 8, 0), Control(2, 3, 'r', 10, "YN"), Control(3, 4, 'r', 11, "YN")
                                                          .Letter(fc::programControl, thirdControl),
                   Control(4, 5, 'r', 12, "YN"), test::Text(5, 7, 2, "CITY", 8, 20)},
                  {Group(1, {2, 3, 4}, kind, tab)});
    }
    // With field 0 the converse starts on the first field, so one Tab reaches field 2. Pass false
    // for exitKey when the queued events are to end the converse by themselves.
    ConverseBlock Run(const std::vector<scripted::Event>& events, int field = 0, bool exitKey = true) {
        scripted::QueueEvents(events);
        if (exitKey) scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        b.SetW(cv::cursorFieldId, field);
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // converse is reported here and the test goes on with the block as it is.
        EXPECT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        return b;
    }
    std::vector<scripted::Event> Keys(const std::vector<int16_t>& keys) {
        std::vector<scripted::Event> events;
        for (int16_t k : keys) events.push_back(Key(k));
        return events;
    }
    std::string Data(size_t at, size_t n) const { return data_.substr(at, n); }
    std::string data_;
};

TEST_F(FieldKinds, TheSelectionOfAnAutoSelectGroupFollowsTheCursor) {
    // A radio gets its first letter when it is selected and its second when it loses the
    // selection; one never reached stays blank. With two Tabs, field 2 gets Y, then N as field 3
    // gets Y, and byte 12 is still blank: "NY ". Up from field 2 wraps to field 4 and passes over
    // field 3: "N Y".
    struct Case {
        uint8_t tab;
        std::vector<int16_t> keys;
        std::string radios;  // the three DataArea bytes
        int field;           // where the cursor ends
    } cases[] = {
        {0, {kTab}, "Y  ", 2},
        {0, {kTab, kTab}, "NY ", 3},
        {0, {kTab, kTab, kTab, kTab}, "NNY", 5},  // leaving keeps the last selected
        {'n', {kTab, kDown}, "NY ", 3},
        {'n', {kTab, kDown, kDown, kDown}, "YNN", 2},  // the arrows cycle round
        {'n', {kTab, kUp}, "N Y", 4},
        {'n', {kTab, kDown, kTab}, "NY ", 5},  // Tab leaves the group as a whole
    };
    for (const Case& c : cases) {
        // Setting the panel again also blanks data_, so a blank in the expected bytes means that
        // this case did not write that radio.
        MakeRadioPanel('a', c.tab);
        ConverseBlock b = Run(Keys(c.keys));
        EXPECT_EQ(b.W(cv::keyCode), kF1) << c.tab << c.keys.size();
        EXPECT_EQ(b.W(cv::cursorFieldId), c.field) << c.tab << c.keys.size();
        EXPECT_EQ(Data(10, 3), c.radios) << c.tab << c.keys.size();
        // Entering selects the first member; only a move counts as a change.
        EXPECT_EQ(b.C(cc::modifiedFlag), c.keys.size() > 1 ? 'y' : 0) << c.tab << c.keys.size();
        scripted::Reset();
    }
}

// The second Run works on the same panel without a MakePanel between, so the selection made by the
// first is still there when the group is entered again.
TEST_F(FieldKinds, AnAutoSelectGroupIsEnteredOnItsSelectedMember) {
    MakeRadioPanel('a', 0);
    Run(Keys({kTab, kTab, kTab}));  // onto member 4
    EXPECT_EQ(Data(10, 3), "NNY");
    // Tab from the field before lands on the member selected, not the first.
    ConverseBlock b = Run(Keys({kTab}), 1);
    EXPECT_EQ(b.W(cv::cursorFieldId), 4);
    EXPECT_EQ(Data(10, 3), "NNY");
}

TEST_F(FieldKinds, BacktabIntoAGroupThatTabLeavesAsAWholeLandsOnItsFirstMember) {
    // A group with tab letter n is one stop for Tab and Backtab, so Backtab from CITY passes
    // fields 4 and 3 and lands on 2. With 0, as in the second panel, each member is a stop of its
    // own and Backtab reaches 4, the nearest one.
    MakeRadioPanel(0, 'n');
    ConverseBlock b = Run(Keys({kBackTab}), 5);
    EXPECT_EQ(b.W(cv::cursorFieldId), 2);
    MakeRadioPanel(0, 0);
    ConverseBlock within = Run(Keys({kBackTab}), 5);
    EXPECT_EQ(within.W(cv::cursorFieldId), 4);
}

TEST_F(FieldKinds, ARadioThatReturnsWhenSelectedEndsTheConverseAtOnce) {
    MakeRadioPanel('a', 0, 's');
    // The first Tab selects field 2, which has no such letter, and the converse goes on. The
    // second selects field 3 and ends it. No F1 is queued, so the key code can only come from the
    // selection.
    ConverseBlock b = Run(Keys({kTab, kTab}), 0, false);
    EXPECT_EQ(b.W(cv::keyCode), CONTROL_CHANGE_EVENT);
    EXPECT_EQ(b.W(cv::cursorFieldId), 3);
    EXPECT_EQ(Data(10, 2), "NY");
}

TEST_F(FieldKinds, ASingleSelectGroupSelectsOnAControlChange) {
    MakeRadioPanel('s', 0);
    // Two Tabs reach field 3 and the control change selects it. The third Tab moves to field 4
    // without selecting it, and the second control change gives 4 the Y and 3 the N.
    ConverseBlock b = Run({Key(kTab), Key(kTab), Key(CONTROL_CHANGE_EVENT), Key(kTab), Key(CONTROL_CHANGE_EVENT)});
    EXPECT_EQ(Data(10, 3), " NY");  // the member never selected is not written
    EXPECT_EQ(b.W(cv::cursorFieldId), 4);
    // Moving alone selects nothing in such a group.
    MakeRadioPanel('s', 0);
    Run(Keys({kTab, kTab}));
    EXPECT_EQ(Data(10, 3), "   ");
}

TEST_F(FieldKinds, CheckBoxesToggleOnEachControlChange) {
    // Data that was never toggled stays blank and is not set to the second letter, so "O" after
    // two changes differs from the untouched " ". The flag counts changes, not the outcome: two
    // toggles leave it at y.
    struct Case {
        std::vector<scripted::Event> events;
        std::string stored;
        uint8_t modified;
    } cases[] = {
        {{Key(CONTROL_CHANGE_EVENT)}, "X", 'y'},
        {{Key(CONTROL_CHANGE_EVENT), Key(CONTROL_CHANGE_EVENT)}, "O", 'y'},  // back as it began
        {{Character(' ')}, "X", 'y'},
        {{Character('k')}, "X", 'y'},  // its key letter
        {{Character('q')}, " ", 0},
        {{}, " ", 0},
    };
    for (const Case& c : cases) {
        // The key letter is set as a capital K while the event is a small k, so the match does not
        // depend on case.
        MakePanel({Control(6, 9, 'c', 5, "XO").Letter(fc::keyLetter, 'K')});
        ConverseBlock b = Run(c.events, 6);
        EXPECT_EQ(b.W(cv::keyCode), kF1) << c.stored;
        EXPECT_EQ(Data(5, 1), c.stored) << c.events.size();
        EXPECT_EQ(b.C(cc::modifiedFlag), c.modified) << c.events.size();
        scripted::Reset();
    }
}

TEST_F(FieldKinds, PushButtonsAndImagesAnswerTheirButtonKey) {
    struct Case {
        uint8_t kind;
        int16_t pressed;
        int16_t keyCode;
    } cases[] = {
        {'p', kKeyEnter, kF2},
        {'i', kKeyEnter, kF2},
        {'i', ' ', kLocalBuild ? TIMEOUT_EVENT : kF2},  // no space bar for images without a display
        {'p', kF1, kF1},
    };
    for (const Case& c : cases) {
        // The button key is what the program receives in place of the key pressed: Enter on the
        // button ends the converse with F2. An exit key of the panel, such as F1, is passed on as
        // it is.
        MakePanel({test::Text(1, 1, 2, "NAME", 8, 0),
                   FieldBytes().Id(7).At(10, 2).Name("OK").Number(fb::widthTenths, 40).Number(fb::heightTenths, 10)
                       .Number(fb::tabPosition, 2).Number(fb::buttonKey, kF2).Letter(fc::controlKind, c.kind)});
        // No exit key is queued behind the event. Where the space bar does nothing, the events run
        // out and the converse ends with TIMEOUT_EVENT.
        ConverseBlock b = Run({c.pressed == ' ' ? Character(' ') : Key(c.pressed)}, 7, false);
        EXPECT_EQ(b.W(cv::keyCode), c.keyCode) << c.kind << c.pressed;
        scripted::Reset();
    }
}

TEST_F(FieldKinds, AScrollBarKeepsItsValueInTheDataAreaAsDigits) {
    MakePanel({FieldBytes().Id(8).At(12, 2).Name("BAR").Number(fb::widthTenths, 100).Number(fb::heightTenths, 10)
                   .Number(fb::dataOffset, 30).Number(fb::dataLength, 3).Number(fb::tabPosition, 1)
                   .Letter(fc::controlKind, 'v').Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)});
    ASSERT_EQ(SelectFieldById(8), 0);
    // Each case starts from the value the one before it stored, so their order matters: 95 goes up
    // and stops at 100, and 7 goes to 6 and then down to 0, where it stays. Action 104 takes the
    // thumb as the new value; the others ignore it, as 16 with thumb 0 gives 100.
    struct Case {
        int action, thumb, value;
        std::string stored;
    } cases[] = {
        {104, 95, 95, "095"}, {16, 0, 100, "100"}, {2, 0, 100, "100"}, {104, 7, 7, "007"},
        {3, 0, 6, "006"},     {15, 0, 0, "000"},   {1, 0, 0, "000"},   {9, 0, 0, "000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveScrollBarValue(c.action, c.thumb), c.value) << c.action;
        EXPECT_EQ(Data(30, 3), c.stored) << c.action;
    }
    // In the converse: with native controls every key inside the field moves
    // it; without them the key that leaves it moves it once.
    MakePanel({FieldBytes().Id(8).At(12, 2).Name("BAR").Number(fb::widthTenths, 100).Number(fb::heightTenths, 10)
                   .Number(fb::dataOffset, 30).Number(fb::dataLength, 3).Number(fb::tabPosition, 1)
                   .Letter(fc::controlKind, 'v').Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)});
    ConverseBlock b = Run(Keys({kRight, kRight, kPageDown}), 8);
    // Display kind 4 is the one without native controls. MakePanel has blanked the three bytes, so
    // both results start from an empty value and not from the last case above.
    EXPECT_EQ(Data(30, 3), GetDisplayKind() == 4 ? "010" : "002");
    EXPECT_EQ(b.W(cv::keyCode), kF1);
}

TEST_F(FieldKinds, AListTakesTheChosenItemIntoItsDataItem) {
    const FieldBytes list = FieldBytes().Id(9).At(14, 2).Name("COLOUR").Number(fb::widthTenths, 100)
                                .Number(fb::heightTenths, 30).Number(fb::dataOffset, 20).Number(fb::dataLength, 14)
                                .Number(fb::itemWidth, 5).Number(fb::tabPosition, 1).Letter(fc::controlKind, 'l')
                                .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength);
    MakePanel({list});
    // With an item width of 5 the 14 bytes hold two full items and a third of only 4 bytes, which
    // is still found.
    data_.replace(20, 14, "RED  GREENBLUE");
    ASSERT_EQ(SelectFieldById(9), 0);
    // Items are numbered from 1, and 0 means no match. Blanks at the end do not count, so both
    // "BLUE" and "BLUE " find item 3, but the extra letter in "BLUEX" prevents a match, and an
    // empty text matches nothing.
    struct Case {
        std::string text;
        int number;
    } cases[] = {{"RED  ", 1}, {"GREEN", 2}, {"BLUE ", 3}, {"BLUE", 3}, {"BLUEX", 0}, {"RED", 1}, {"", 0}};
    // The case is copied because ByteView takes a pointer to writable bytes, which a const string
    // does not give.
    for (Case c : cases)
        EXPECT_EQ(CompareWithFieldValue(ByteView(reinterpret_cast<uint8_t*>(c.text.data()), c.text.size())), c.number)
            << c.text;

    // The choice goes in cut to the data item.
    MakePanel({FieldBytes(list).Number(fb::dataLength, 6).Number(fb::itemWidth, 8)});
    // The two # signs lie just behind the 6-byte data item. GREENISH has 8 letters; six are stored
    // and the signs have to survive.
    data_.replace(20, 8, "RED   ##");
    scripted::SetControlText("GREENISH");
    ConverseBlock b = Run({Key(CONTROL_CHANGE_EVENT)}, 9);
    EXPECT_EQ(Data(20, 8), "GREENI##");
    EXPECT_EQ(b.C(cc::modifiedFlag), 'y');
}

TEST_F(FieldKinds, ADirectoryListWalksThePathItHolds) {
    MakePanel({FieldBytes().Id(9).At(14, 2).Name("DIR").Number(fb::widthTenths, 100).Number(fb::heightTenths, 30)
                   .Number(fb::dataOffset, 0).Number(fb::dataLength, 20).Number(fb::tabPosition, 1)
                   .Letter(fc::controlKind, 'l').Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)
                   .Piece(kInitialValuePiece, "DIRLIST")});
    // Type 2 is a directory: its name is added to the path and closed with a slash, ".." takes off
    // the last part but never goes above "/", and a name starting with "/" replaces the path. Type
    // 1 is a file, which takes the place of the file name in the path. With type 3 the choice is
    // stored as it stands.
    struct Case {
        std::string path, chosen, after;
        int type;
    } cases[] = {
        {"/data/", "..", "/", 2},
        {"/data", "old", "/data/old/", 2},
        {"/data/old/", "..", "/data/", 2},
        {"/", "..", "/", 2},
        {"/data/", "/srv", "/srv/", 2},
        {"/data/a.txt", "b.txt", "/data/b.txt", 1},
        {"", "Mono", "Mono", 3},
    };
    for (const Case& c : cases) {
        // The path is padded and cut to exactly 20 bytes, the length of the data item, so that
        // data_ keeps its size.
        data_.replace(0, 20, (c.path + std::string(20, ' ')).substr(0, 20));
        ASSERT_EQ(SelectFieldById(9), 0);
        std::string chosen = c.chosen;
        ApplySpecialListChoice(ByteView(reinterpret_cast<uint8_t*>(chosen.data()), chosen.size()), c.type);
        EXPECT_EQ(Data(0, 20), (c.after + std::string(20, ' ')).substr(0, 20)) << c.path << " " << c.chosen;
    }
    // The name has to be complete, but more text may follow it: DIRLISTX still counts as a
    // directory list, DIRLIS does not.
    EXPECT_EQ(GetSpecialListType(reinterpret_cast<const uint8_t*>("DIRLISTX"), 8), 2);
    EXPECT_EQ(GetSpecialListType(reinterpret_cast<const uint8_t*>("DIRLIS"), 6), 0);
    // Without a display "OCXLIST" is an ordinary list value.
    EXPECT_EQ(GetSpecialListType(reinterpret_cast<const uint8_t*>("OCXLIST"), 7), kLocalBuild ? 0 : 4);
    // Through the converse.
    data_.replace(0, 20, "/data/              ");
    // The loop above left "Mono" in the data item, so the path is put back first. The scripted
    // control then reports "old" as the chosen entry.
    scripted::SetControlText("old");
    Run({Key(CONTROL_CHANGE_EVENT)}, 9);
    EXPECT_EQ(Data(0, 20), "/data/old/          ");
}

// Walking down a directory list chooses each entry it passes; every choice
// starts from the directory the list shows, so the last one decides.
TEST_F(FieldKinds, EachDirectoryListChoiceStartsFromTheListedPath) {
    MakePanel({FieldBytes().Id(9).At(14, 2).Name("DIR").Number(fb::widthTenths, 100).Number(fb::heightTenths, 30)
                   .Number(fb::dataOffset, 0).Number(fb::dataLength, 20).Number(fb::itemWidth, 20)
                   .Number(fb::tabPosition, 1).Letter(fc::controlKind, 'l')
                   .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength).Piece(kInitialValuePiece, "DIRLIST")});
    // Starting from the data item would give other results: "old" then "new" would end in
    // /data/old/new/, ".." then "old" in /old/, and "old" then ".." in /data/.
    struct Case {
        const char* what;
        std::vector<std::string> chosen;
        std::string after;
    } cases[] = {
        {"up, then down into a subdirectory", {"..", "old"}, "/data/old/"},
        {"into one subdirectory, then another", {"old", "new"}, "/data/new/"},
        {"down, then back up", {"old", ".."}, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data_.replace(0, 20, "/data/              ");
        ASSERT_EQ(SelectFieldById(9), 0);
        // Filling the list records /data/ as the directory shown. It is done once for each case,
        // after the path is stored and before the first choice, and is not repeated between the
        // choices, although each of them rewrites the data item.
        FillSpecialList(2, false);  // the list shows /data/
        for (std::string chosen : c.chosen) {
            ASSERT_EQ(SelectFieldById(9), 0);
            ApplySpecialListChoice(ByteView(reinterpret_cast<uint8_t*>(chosen.data()), chosen.size()), 2);
        }
        EXPECT_EQ(Data(0, 20), (c.after + std::string(20, ' ')).substr(0, 20));
    }
}

TEST_F(FieldKinds, AClickOnAnotherRadioSelectsIt) {
    if (kLocalBuild) GTEST_SKIP() << "a click has no row in the key translation without a display";
    MakeRadioPanel('a', 0);
    // This run sets up the state to be changed: all three radios have been visited, so each byte
    // holds a letter and a later change to one of them shows.
    Run(Keys({kTab, kTab, kTab}));  // member 4 selected
    ASSERT_EQ(Data(10, 3), "NNY");
    // The window leaves a click as a control change with the move to the member.
    scripted::Event click;
    click.pendingEvent = CONTROL_CHANGE_EVENT;
    click.pendingField = 3;
    // The cursor starts on NAME, outside the group, so the move to field 3 comes from the click.
    // Field 4 loses its Y and field 2 keeps its N.
    ConverseBlock b = Run({click}, 1);
    EXPECT_EQ(Data(10, 3), "NYN");
    EXPECT_EQ(b.W(cv::cursorFieldId), 3);
    EXPECT_EQ(b.C(cc::modifiedFlag), 'y');
}

// Native edit and combo controls keep the typing; the field takes the
// control's text when it is left.
TEST_F(FieldKinds, ANativeControlsTextIsStoredWhenTheFieldIsLeft) {
    // The control holds "Jones" in each case while the data item holds "Smith", so the stored name
    // tells which of the two won. In the case with key 27 the change is still reported as y
    // although nothing is stored.
    struct Case {
        uint8_t kind;
        int readAnswer;             // 1: the control was changed
        std::vector<scripted::Event> events;
        int16_t exitKey;
        std::string stored;
        uint8_t modified;
    } cases[] = {
        {'e', 1, {}, kF1, "Jones   ", 'y'},
        {'e', 0, {}, kF1, "Smith   ", 0},          // untouched control: nothing read
        {'e', 1, {}, 27, "Smith   ", 'y'},         // an exit without checks stores nothing
        {'o', 1, {Key(CONTROL_CHANGE_EVENT)}, kF1, "Jones   ", 'y'},
        {'o', 1, {}, kF1, "Jones   ", 'y'},        // a typed combo text
    };
    for (const Case& c : cases) {
        MakePanel({test::Text(1, 1, 2, "NAME", 8, 0).Letter(fc::controlKind, c.kind).Number(fb::itemWidth, 8)});
        data_.replace(0, 8, "Smith   ");
        scripted::SetControlText("Jones");
        scripted::SetAnswer("ReadControlText", c.readAnswer);
        // The events are queued by hand and not through Run because the exit key differs from case
        // to case.
        scripted::QueueEvents(c.events);
        scripted::QueueEvent(Key(c.exitKey));
        ConverseBlock b;
        b.SetW(cv::cursorFieldId, 1);
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), c.exitKey) << c.kind << c.readAnswer;
        EXPECT_EQ(Data(0, 8), c.stored) << c.kind << c.readAnswer << c.exitKey;
        EXPECT_EQ(b.C(cc::modifiedFlag), c.modified) << c.kind << c.readAnswer << c.exitKey;
        scripted::Reset();
    }
}

TEST_F(FieldKinds, PositionModeTwoHandsAnEditControlsSelectionInAndOut) {
    // In mode 2 the program's 2 and 3 select the text on entry, and the control's 1 and 4 come
    // back at the end. In mode 0 both are ignored: "Smith" has 5 letters before its blanks, hence
    // (0,5), and the two words stay 0. The (0,-1) call comes when the field is left.
    struct Case {
        int mode;
        std::vector<std::string> selections;  // the SelectControlText calls
        int16_t start, length;                // words 17 and 19 at the end
    } cases[] = {
        {2, {"SelectControlText(2,3)", "SelectControlText(0,-1)"}, 1, 4},
        // Otherwise the text is selected up to its last non-blank.
        {0, {"SelectControlText(0,5)", "SelectControlText(0,-1)"}, 0, 0},
    };
    for (const Case& c : cases) {
        MakePanel({test::Text(1, 1, 2, "NAME", 8, 0).Letter(fc::controlKind, 'e')});
        data_.replace(0, 8, "Smith   ");
        // These numbers differ from the 2 and 3 passed in, so a value handed straight back would
        // not pass for the control's selection.
        scripted::SetControlSelection(1, 4);
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        b.SetW(cv::cursorFieldId, 1);
        b.SetW(cv::positionMode, c.mode);
        b.SetW(cv::firstOccurrence, 2);
        b.SetW(cv::textOffset, 3);
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(scripted::CallsNamed({"SelectControlText"}), c.selections) << c.mode;
        EXPECT_EQ(b.W(cv::leftFirstOccurrence), c.start) << c.mode;
        EXPECT_EQ(b.W(cv::leftTextOffset), c.length) << c.mode;
        scripted::Reset();
    }
}

TEST_F(FieldKinds, AnEditControlWithAnActiveColourIsMarkedWhileItHasTheCursor) {
    if (GetDisplayKind() == 4) GTEST_SKIP() << "no native controls without a display";
    // The log is narrowed to these calls but keeps their order, so the test also fixes what comes
    // first: with a colour the mark and repaint precede the focus, and without one the text is
    // selected before it.
    const std::vector<std::string> names = {"MarkActiveInputControl", "RepaintFieldControl", "FocusFieldControl",
                                            "SelectControlText"};
    struct Case {
        uint8_t activeColour;
        std::vector<std::string> calls;
    } cases[] = {
        // Marked and repainted in it, its text not selected; the mark taken off on the way out.
        {3,
         {"MarkActiveInputControl(1)", "RepaintFieldControl(0)", "FocusFieldControl", "MarkActiveInputControl(0)",
          "RepaintFieldControl(0)", "SelectControlText(0,-1)"}},
        {0, {"SelectControlText(0,5)", "FocusFieldControl", "SelectControlText(0,-1)"}},
    };
    for (const Case& c : cases) {
        MakePanel({test::Text(1, 1, 2, "NAME", 8, 0).Letter(fc::controlKind, 'e').Letter(fc::activeColour, c.activeColour)});
        data_.replace(0, 8, "Smith   ");
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        b.SetW(cv::cursorFieldId, 1);
        ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
        // The conversion to int prints the colour as a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(scripted::CallsNamed(names), c.calls) << int{c.activeColour};
        scripted::Reset();
    }
}

}  // namespace
}  // namespace kiv
