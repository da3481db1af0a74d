// Repeat groups through the dispatcher: occurrence fields, visible rows and
// the area count built from the frame; reading back by the part-D rules;
// deleting; ids; scrolling by row, page and percentage checked on the
// positions and on the rows shown from the data record; the scroll bars;
// initial texts per occurrence; WRITE-OBJECT-PART into a repeat group; a
// library round trip.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/converse.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/runtime/repeat_group_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::FieldBytes;
using test::RepeatGroupBlock;

class RepeatGroups : public test::RepeatGroupTest {
protected:
    // The group with a vertical bar field 9 and a horizontal one 8 (three
    // characters a side step), over a data record of 10 rows.
    void SetGroupWithBars() {
        RepeatGroupBlock g = Group();
        g.SetB(rb::verticalBarField / 2, 9);
        g.SetB(rb::horizontalBarField / 2, 8);
        g.SetB(rb::sidePageStep / 2, 3);
        AddScrollBar(9, 'v');
        AddScrollBar(8, 'h');
        ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
        FillDataRecord(10);
    }
};

TEST_F(RepeatGroups, AFrameWithRoomForFourRowsGetsFourVisibleRowsOfOccurrences) {
    const int areasBefore = PanelWord(5);
    ASSERT_EQ(Set(Group()), 0);
    const ByteView b = GroupB(1);
    EXPECT_EQ(b.I16(rb::visibleRows), 4);
    EXPECT_EQ(b.I16(rb::occurrenceDataLength), 15);
    // 3 rows x 3 members as fields, and 6 x 3 rows that exist only as areas.
    EXPECT_EQ(Occurrences().size(), 9u);
    EXPECT_EQ(PanelWord(5), areasBefore + 9 + 18);
    for (const auto& o : Occurrences()) {
        SCOPED_TRACE(o.id);
        const int member = o.base, n = o.occurrence;
        EXPECT_EQ(o.row, 3 + (n - 1));
        EXPECT_EQ(o.column, 1 + 10 * (member - 1));
        EXPECT_EQ(o.dataOffset, (n - 1) * 15 + 5 * (member - 1));
        EXPECT_EQ(FieldById(o.id).Number(fb::repeatGroupId), 1);
    }
    // Members and occurrences follow each other in TabOrder, row by row.
    std::vector<int> tab;
    for (int i = 0; i < TabOrderCount(); ++i) tab.push_back(TabOrderEntry(i));
    ASSERT_EQ(tab.size(), 12u);
    EXPECT_EQ(std::vector<int>(tab.begin(), tab.begin() + 3), (std::vector<int>{1, 2, 3}));
    for (size_t i = 3; i < tab.size(); ++i) {
        const FieldView f = FieldById(tab[i]);
        EXPECT_EQ(f.Number(fb::occurrence), static_cast<int>(i / 3) + 1);
        EXPECT_EQ(f.BaseId(), static_cast<int>(i % 3) + 1);
    }
    EXPECT_EQ(test::PanelFaults(), "");
}

// Each row's field has its own hidden flag: hiding the first row's field
// hides no other row, and a hidden second row reads hidden on its own.
TEST_F(RepeatGroups, ARowsHiddenFlagIsItsOwn) {
    ASSERT_EQ(Set(Group()), 0);
    int second = 0;
    for (const auto& o : Occurrences())
        if (o.base == 1 && o.occurrence == 2) second = o.id;
    ASSERT_NE(second, 0);
    struct Case {
        const char* what;
        int hidden;  // the field id whose flag is set
        uint8_t first, secondState;
    } cases[] = {{"the first row hidden", 1, 'h', 0}, {"the second row hidden", second, 0, 'h'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFieldRuntimeFlags(1, 0);
        SetFieldRuntimeFlags(second, 0);
        SetFieldRuntimeFlags(c.hidden, kFieldHidden);
        ASSERT_EQ(SelectFieldById(1), 0);
        EXPECT_EQ(GetOccurrenceInputState(-1), c.first);
        ASSERT_EQ(SelectFieldById(static_cast<int16_t>(second)), 0);
        EXPECT_EQ(GetOccurrenceInputState(-1), c.secondState);
    }
}

TEST_F(RepeatGroups, RowSpacingAndColumnsPlaceTheOccurrences) {
    struct Case {
        const char* what;
        int spacing, columns, gap;
        int visible;
        std::vector<std::pair<int, int>> firstMemberCells;  // row, column of occurrences 2..
    } cases[] = {
        {"one blank row between rows", 1, 1, 0, 2, {{5, 1}}},
        {"two columns", 0, 2, 0, 4, {{3, 31}, {4, 1}, {4, 31}, {5, 1}, {5, 31}, {6, 1}, {6, 31}}},
        {"overlapping rows keep one row each", -1, 1, 0, 4, {{4, 1}, {5, 1}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        MakePanel();
        RepeatGroupBlock g = Group();
        g.SetB(rb::rowSpacing / 2, static_cast<int16_t>(c.spacing));
        g.SetB(rb::columnCount / 2, static_cast<int16_t>(c.columns));
        ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
        EXPECT_EQ(GroupB(1).I16(rb::visibleRows), c.visible);
        std::vector<std::pair<int, int>> cells;
        for (const auto& o : Occurrences())
            if (o.base == 1) cells.push_back({o.row, o.column});
        EXPECT_EQ(cells, c.firstMemberCells);
    }
}

// Without a display the record's part C is the older one of 2 bytes: the
// frame and tabbing letters stay, the blank-rows flag is not kept.
TEST_F(RepeatGroups, APartCOfFourBytesIsStoredWithTwoWithoutADisplay) {
    RepeatGroupBlock g = Group();
    const uint8_t partC[4] = {'3', 'v', 1, 0};
    std::memcpy(&g.bytes[g.CAt()], partC, 4);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    EXPECT_EQ(CurrentPointers().repeatGroup.c.size(), kLocalBuild ? 2u : 4u);
    RepeatGroupBlock back(1, 0, 0, {}, 0);
    ASSERT_EQ(Call(GET_REPEAT_GROUP, back), 0);
    EXPECT_EQ(back.bytes[back.CAt()], '3');
    EXPECT_EQ(back.bytes[back.CAt() + 1], 'v');
    EXPECT_EQ(back.bytes[back.CAt() + 2], kLocalBuild ? 0 : 1);
}

TEST_F(RepeatGroups, GetFollowsTheCallersMemberCountInsideItsPartD) {
    RepeatGroupBlock g = Group();
    g.InitialTexts({{"a1", "a2", "a3"}, {}, {"c1"}}, 2);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    const std::string d = g.DText(0, g.table[3]);

    // L4 = 0 with room: all of D, and the member-id byte count comes back.
    RepeatGroupBlock whole(1, 0, 0, {}, static_cast<int16_t>(d.size()));
    ASSERT_EQ(Call(GET_REPEAT_GROUP, whole), 0);
    EXPECT_EQ(whole.DText(0, d.size()), d);
    EXPECT_EQ(whole.Word(4), 6);
    EXPECT_EQ(whole.B(rb::visibleRows / 2), 4);

    // L4 = 2: one member id, then the rest of D behind it.
    RepeatGroupBlock part(1, 0, 0, {}, 10);
    StoreI16(&part.bytes[2 + 8], 2);
    ASSERT_EQ(Call(GET_REPEAT_GROUP, part), 0);
    EXPECT_EQ(LoadI16(&part.bytes[part.DAt()]), 1);
    EXPECT_EQ(part.DText(2, 8), d.substr(6, 8));

    RepeatGroupBlock absent(7, 0, 0, {}, 0);
    EXPECT_EQ(Call(GET_REPEAT_GROUP, absent), 1);
}

TEST_F(RepeatGroups, IdsStayInTheirTable) {
    struct Case {
        const char* what;
        int id;
        int16_t result;
    } cases[] = {{"past the table", 101, 1}, {"negative", -1, 1}, {"the last id", 100, 0}, {"new: the lowest free", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepeatGroupBlock g(c.id, 20, 0, {}, 0);
        EXPECT_EQ(Call(SET_REPEAT_GROUP, g), c.result);
    }
    EXPECT_FALSE(RepeatGroupElement(1).Bytes().empty());
    for (int id = 2; id <= 99; ++id) {
        RepeatGroupBlock g(id, 20, 0, {}, 0);
        ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    }
    RepeatGroupBlock full(0, 20, 0, {}, 0);
    EXPECT_EQ(Call(SET_REPEAT_GROUP, full), 1);  // 100 groups: none is added
}

TEST_F(RepeatGroups, DeleteRemovesTheOccurrencesAndLetsTheMembersGo) {
    ASSERT_EQ(Set(Group()), 0);
    const int fields = PanelWord(4);
    RepeatGroupBlock del(1, 0, 0, {}, 0);
    EXPECT_EQ(Call(DELETE_REPEAT_GROUP, del), 0);
    EXPECT_TRUE(Occurrences().empty());
    EXPECT_EQ(PanelWord(4), fields - 9);
    for (int id : {1, 2, 3}) EXPECT_EQ(FieldById(id).Number(fb::repeatGroupId), 0);
    EXPECT_TRUE(RepeatGroupElement(1).Bytes().empty());
    EXPECT_EQ(Call(DELETE_REPEAT_GROUP, del), 0);  // an unknown id is no failure
    EXPECT_EQ(test::PanelFaults(), "");
}

TEST_F(RepeatGroups, ASetThePanelCannotHoldChangesNothing) {
    // The element fits but its occurrences do not.
    FillStoreLeaving(120);
    const std::vector<uint8_t> kept = test::PanelBytes();
    EXPECT_EQ(Set(Group()), 3);
    EXPECT_EQ(test::PanelBytes(), kept);
    EXPECT_TRUE(RepeatGroupElement(1).Bytes().empty());
}

// Rows shown after a scroll: the first member's text in each visible row.
struct ScrollCase {
    const char* what;
    int rows;           // rowCount
    int columns;
    int start;          // firstOccurrence before
    int action, value;
    int first;          // firstOccurrence after
    bool redrawn;
};

TEST_F(RepeatGroups, ScrollingMovesTheVisibleRowsOverTheDataRecord) {
    const ScrollCase cases[] = {
        {"down from the top", 10, 1, 0, 4, 0, 1, true},
        {"up at the top", 10, 1, 0, 3, 0, 0, false},
        {"down at the last position", 10, 1, 6, 4, 0, 6, false},
        {"page down", 10, 1, 0, 16, 0, 4, true},
        {"page past the end", 10, 1, 4, 16, 0, 6, true},
        {"page up past the top", 10, 1, 3, 15, 0, 0, true},
        {"a group of one row", 1, 1, 0, 16, 0, 0, false},
        {"page down over two columns", 10, 2, 0, 16, 0, 8, true},
        {"page down over two columns, clamped", 10, 2, 8, 16, 0, 12, true},
        {"half way", 10, 1, 0, 104, 50, 3, true},
        {"all the way", 10, 1, 0, 104, 100, 6, true},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        MakePanel();
        RepeatGroupBlock g = Group();
        g.SetB(rb::rowCount / 2, static_cast<int16_t>(c.rows));
        g.SetB(rb::columnCount / 2, static_cast<int16_t>(c.columns));
        ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
        FillDataRecord(c.rows * c.columns);
        ASSERT_EQ(SelectRepeatGroup(1), 0);
        CurrentPointers().repeatGroup.b.SetI16(rb::firstOccurrence, static_cast<int16_t>(c.start));
        scripted::Reset();
        ScrollRepeatGroup(c.action, c.value);
        EXPECT_EQ(GroupB(1).I16(rb::firstOccurrence), c.first);
        const auto shown = test::ShownTexts();
        EXPECT_EQ(!shown.empty(), c.redrawn);
        if (!shown.empty()) {
            // Every visible occurrence of member 1 shows the record's row first + k.
            std::vector<std::string> want;
            const int visible = GroupB(1).I16(rb::visibleRows) * c.columns;
            for (int k = 0; k < visible; ++k) want.push_back(test::RowText(c.first + k, 1));
            EXPECT_EQ(FirstMemberTexts(shown), want);
        }
    }
}

TEST_F(RepeatGroups, ScrollBarsGetTheirPositionsAndPercentagesNeverOverflow) {
    SetGroupWithBars();
    EXPECT_EQ(FieldById(9).Number(fb::repeatGroupId), 1);
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    scripted::Reset();
    EXPECT_EQ(GroupB(1).I16(rb::visibleRows), 3);  // the horizontal bar takes the frame's last row
    ScrollRepeatGroup(16, 0);  // 3 of 7
    EXPECT_EQ(test::LastCall("SetScrollBarPosition"), "SetScrollBarPosition(42,0)");
    ScrollRepeatGroup(105, 100);  // a horizontal percentage of 100: the member's width - 1
    EXPECT_EQ(GroupB(1).I16(rb::textOffset), 4);
    EXPECT_EQ(test::LastCall("SetScrollBarPosition"), "SetScrollBarPosition(100,0)");
    ScrollRepeatGroup(1, 0);
    EXPECT_EQ(GroupB(1).I16(rb::textOffset), 3);
    EXPECT_EQ(test::LastCall("SetScrollBarPosition"), "SetScrollBarPosition(75,0)");

    // 32000 rows of 2 columns: the range passes 16 bits.
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    const ByteView b = CurrentPointers().repeatGroup.b;
    b.SetI16(rb::rowCount, 32000);
    b.SetI16(rb::columnCount, 2);
    b.SetI16(rb::firstOccurrence, 32000);
    EXPECT_EQ(GetVerticalScrollPercent(), 50);
    EXPECT_EQ(ScrollPercentToOffset(100), 63994);
    EXPECT_EQ(LastFirstOccurrence(b), 32767);
}

// In a converse the new position lives in the ConverseBlock until the input
// loop stores it in the group; the bars show it at once all the same.
TEST_F(RepeatGroups, InAConverseTheBarsShowTheNewPositionBeforeTheGroupTakesIt) {
    SetGroupWithBars();
    std::array<uint8_t, kConverseNumericSize> numeric{};
    const ByteView words(numeric.data(), numeric.size());
    CurrentPointers().converse.numeric = words;
    struct Case {
        const char* what;
        int action;
        int first, text;  // the converse's words afterwards
        const char* bar;
    } cases[] = {
        {"page down: 3 of 7", 16, 3, 0, "SetScrollBarPosition(42,0)"},
        {"a line down: 4 of 7", 4, 4, 0, "SetScrollBarPosition(57,0)"},
        {"a character right: 1 of 4", 2, 4, 1, "SetScrollBarPosition(25,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SelectFieldById(1), 0);  // a member of five characters
        ASSERT_EQ(SelectRepeatGroup(1), 0);
        scripted::Reset();
        ScrollRepeatGroup(c.action, 0);
        EXPECT_EQ(words.I16(2 * cv::firstOccurrence), c.first);
        EXPECT_EQ(words.I16(2 * cv::textOffset), c.text);
        EXPECT_EQ(GroupB(1).I16(rb::firstOccurrence), 0) << "the group keeps its words";
        EXPECT_EQ(GroupB(1).I16(rb::textOffset), 0);
        EXPECT_EQ(test::LastCall("SetScrollBarPosition"), c.bar);
    }
}

TEST_F(RepeatGroups, InitialTextsFollowTheOccurrence) {
    RepeatGroupBlock g = Group();
    g.InitialTexts({{"a1", "a2", "a3", "a4", "a5"}, {}, {}}, 2);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, g), 0);
    struct Case {
        int first, occurrence;
        std::string text;
    } cases[] = {{0, 1, "a1"}, {0, 3, "a3"}, {1, 4, "a5"}, {2, 4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(SelectRepeatGroup(1), 0);
        CurrentPointers().repeatGroup.b.SetI16(rb::firstOccurrence, static_cast<int16_t>(c.first));
        SelectOccurrence(1, c.occurrence);
        EXPECT_EQ(test::Text(GetOccurrenceInitialText()), c.text);
    }
    // A table that claims more texts than part D holds gives none.
    RepeatGroupBlock bad = Group();
    bad.InitialTexts({{"b1"}, {}, {}}, 2);
    StoreI16(&bad.bytes[bad.DAt() + 6], 40);  // counts[0]
    ASSERT_EQ(Call(SET_REPEAT_GROUP, bad), 0);
    SelectOccurrence(1, 4);
    EXPECT_EQ(test::Text(GetOccurrenceInitialText()), "");
}

TEST_F(RepeatGroups, WriteObjectPartReachesTheRepeatGroup) {
    ASSERT_EQ(Set(Group()), 0);
    struct Case {
        const char* what;
        int id;
        uint8_t part;
        int offset;
        int16_t result;
    } cases[] = {{"first occurrence", 1, 'N', 16, 0}, {"no such group", 2, 'N', 16, 1},
                 {"past part B", 1, 'N', 44, 1}, {"pieces", 1, 'V', 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block w({0, 4, 8, 2}, 2);
        w.SetB(0, static_cast<int16_t>(c.offset));
        w.SetB(1, static_cast<int16_t>(c.id));
        w.C(0) = 'R';
        w.C(1) = c.part;
        w.C(2) = 'A';
        StoreI16(&w.bytes[w.DAt()], 5);
        EXPECT_EQ(Call(WRITE_OBJECT_PART, w), c.result);
    }
    EXPECT_EQ(GroupB(1).I16(rb::firstOccurrence), 5);
}

TEST_F(RepeatGroups, GroupsAndTheirOccurrencesSurviveALibraryRoundTrip) {
    ASSERT_EQ(CreateLib("groups.pan"), 0);
    ASSERT_EQ(Set(Group()), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    auto report = test::ValidateLibraryFile("groups.pan");
    ASSERT_TRUE(report.Ok()) << report.Text();
    ASSERT_EQ(Call(END_SESSION), 0);
    ASSERT_EQ(OpenLib("groups.pan", "r "), 0);
    auto load = test::NameBlock("ROWS");
    ASSERT_EQ(Call(LOAD_PANEL, load), 0);
    EXPECT_EQ(test::PanelFaults(), "");
    EXPECT_EQ(GroupB(1).I16(rb::visibleRows), 4);
    EXPECT_EQ(Occurrences().size(), 9u);
}

}  // namespace
}  // namespace kiv
