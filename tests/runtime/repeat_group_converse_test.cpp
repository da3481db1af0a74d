// The converse inside a repeat group, as a COBOL program meets it: a table of
// ten rows of which four are shown, conversed with the arrow, page and tab
// keys; the rows typed into, the scroll position and the occurrence words of
// the ConverseBlock checked afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/key_translation.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using namespace test::keys;
using scripted::Character;
using scripted::Key;
using test::ConverseBlock;
using test::FieldBytes;
using test::RowText;

constexpr int16_t kPageUp = 329, kPageDown = 337;
constexpr int kRows = 10, kRowWidth = 15, kAfterOffset = kRows * kRowWidth;

class RepeatGroupConverse : public test::RuntimeTest {
protected:
    // Members 1-3 at row 3 (5 characters each), a frame with room for four
    // rows, ten rows; field 4 after the group takes the tab after it.
    void MakePanel(uint8_t tabbing, int16_t sidePageStep = 0) {
        Fresh();
        std::vector<int16_t> slots = kCursorKeys;
        slots.resize(16, 0);
        slots[14] = kPageUp;
        slots[15] = kPageDown;
        const std::string cursor = test::Words(slots), d = cursor + test::Words({kF1, -27});
        test::Block panel = test::PanelBlock("ROWS", {0, 0, static_cast<int16_t>(cursor.size()),
                                                      static_cast<int16_t>(d.size() - cursor.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 20);
        panel.SetD(0, d);
        ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
        for (int id = 1; id <= 4; ++id) {
            FieldBytes f = test::Text(id, id == 4 ? 12 : 3, 1 + 10 * ((id - 1) % 3), "M" + std::to_string(id), 5,
                                      id == 4 ? kAfterOffset : 5 * (id - 1));
            f.Letter(fc::subKind, 'n');
            test::Bytes b = f.Block();
            ASSERT_EQ(test::Call(SET_FIELD, b), 0);
        }
        CurrentPointers().RuntimeMode = 0;
        test::RepeatGroupBlock g(1, 2, 0, {1, 2, 3});
        g.SetB(rb::width / 2, 400);
        g.SetB(rb::height / 2, 50);
        g.SetB(rb::rowCount / 2, kRows);
        g.SetB(rb::sidePageStep / 2, sidePageStep);
        g.C(rc::tabbing) = tabbing;
        ASSERT_EQ(test::Call(SET_REPEAT_GROUP, g), 0);
        data_.clear();
        for (int k = 0; k < kRows; ++k)
            for (int m = 1; m <= 3; ++m) data_ += RowText(k, m);
        data_ += "AFTER";
        BindPanelArea(kRuntimeDataArea, data_.data());
        SetPanelWord(6, static_cast<int16_t>(data_.size()));
    }
    std::string Row(int k) const { return data_.substr(static_cast<size_t>(k * kRowWidth), kRowWidth); }
    std::string After() const { return data_.substr(kAfterOffset, 5); }
    // Conversed from member `field`, absolute occurrence `occurrence`.
    ConverseBlock Run(const std::vector<scripted::Event>& events, int field = 1, int occurrence = 0) {
        scripted::QueueEvents(events);
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        b.SetW(cv::cursorFieldId, field);
        b.SetW(cv::cursorOccurrence, occurrence);
        EXPECT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), kF1);
        return b;
    }
    int FirstVisible() const { return RepeatGroupElement(1).PartB().I16(rb::firstOccurrence); }
    std::string data_;
};

TEST_F(RepeatGroupConverse, DownAndUpMoveByRowsAndScrollOneRowAtTheEdges) {
    struct Case {
        std::vector<int16_t> keys;
        int occurrence, first;  // where the cursor ends, absolute, and the first row shown
    } cases[] = {
        {{kDown}, 2, 0},
        {{kDown, kDown, kDown}, 4, 0},
        {{kDown, kDown, kDown, kDown}, 5, 1},
        {std::vector<int16_t>(12, kDown), 10, 6},  // stays at the last row
        {{kUp}, 1, 0},                             // at the top already
        {{kDown, kDown, kDown, kDown, kDown, kUp, kUp, kUp, kUp, kUp}, 1, 0},
        {{kDown, kDown, kDown, kDown, kDown, kUp, kUp}, 4, 2},
    };
    for (const Case& c : cases) {
        MakePanel(0);
        std::vector<scripted::Event> events;
        for (int16_t k : c.keys) events.push_back(Key(k));
        const ConverseBlock b = Run(events);
        EXPECT_EQ(b.W(cv::cursorFieldId), 1) << c.keys.size();
        EXPECT_EQ(b.W(cv::cursorOccurrence), c.occurrence) << c.keys.size();
        EXPECT_EQ(b.W(cv::firstOccurrence), c.first) << c.keys.size();
        EXPECT_EQ(FirstVisible(), c.first) << c.keys.size();
        scripted::Reset();
    }
}

TEST_F(RepeatGroupConverse, TypingGoesIntoTheRowShownAfterScrolling) {
    MakePanel(0);
    const ConverseBlock b = Run({Character('A'), Key(kDown), Character('B'), Key(kDown), Key(kDown), Key(kDown),
                                 Key(kDown), Character('E')});
    EXPECT_EQ(Row(0).substr(0, 5), "A00M1");
    EXPECT_EQ(Row(1).substr(0, 5), "B01M1");
    EXPECT_EQ(Row(5).substr(0, 5), "E05M1");
    EXPECT_EQ(Row(4), RowText(4, 1) + RowText(4, 2) + RowText(4, 3));
    EXPECT_EQ(b.W(cv::cursorOccurrence), 6);
    EXPECT_EQ(b.W(cv::lastFieldId), 1);
    EXPECT_EQ(b.W(cv::lastOccurrence), 6);
    EXPECT_EQ(b.W(cv::leftFirstOccurrence), 2);
}

TEST_F(RepeatGroupConverse, AStartOccurrenceIsBroughtIntoView) {
    struct Case {
        int field, occurrence;
        int first, endOccurrence;
        int row;  // the data row typed into
    } cases[] = {
        {1, 3, 0, 3, 2},
        {2, 7, 3, 7, 6},
        {3, 99, 6, 10, 9},  // past the rows: the last one
    };
    for (const Case& c : cases) {
        MakePanel(0);
        const ConverseBlock b = Run({Character('Z')}, c.field, c.occurrence);
        EXPECT_EQ(b.W(cv::firstOccurrence), c.first) << c.occurrence;
        EXPECT_EQ(b.W(cv::cursorOccurrence), c.endOccurrence) << c.occurrence;
        EXPECT_EQ(b.W(cv::cursorFieldId), c.field) << c.occurrence;
        EXPECT_EQ(Row(c.row).substr(static_cast<size_t>(5 * (c.field - 1)), 1), "Z") << c.occurrence;
        scripted::Reset();
    }
}

TEST_F(RepeatGroupConverse, PageKeysScrollTheGroupByItsVisibleRows) {
    struct Case {
        std::vector<int16_t> keys;
        int first, occurrence;
    } cases[] = {
        {{kPageDown}, 4, 5},
        {{kPageDown, kPageDown}, 6, 7},  // the last page ends at the last row
        {{kPageDown, kPageDown, kPageUp}, 2, 3},
        {{kPageUp}, 0, 1},
    };
    for (const Case& c : cases) {
        MakePanel(0);
        std::vector<scripted::Event> events;
        for (int16_t k : c.keys) events.push_back(Key(k));
        events.push_back(Character('P'));
        const ConverseBlock b = Run(events);
        EXPECT_EQ(b.W(cv::firstOccurrence), c.first) << c.keys.size();
        EXPECT_EQ(b.W(cv::cursorOccurrence), c.occurrence) << c.keys.size();
        EXPECT_EQ(Row(c.occurrence - 1).substr(0, 1), "P") << c.keys.size();
        scripted::Reset();
    }
}

TEST_F(RepeatGroupConverse, TabFollowsTheTabbingLetter) {
    // From the last member of the second row.
    struct Case {
        uint8_t tabbing;
        int startOccurrence;
        int field, occurrence, first;
    } cases[] = {
        {0, 2, 4, 0, 0},    // one row: Tab leaves the group
        {'v', 2, 1, 3, 0},  // the visible rows: on to the next row
        {'v', 4, 4, 0, 0},  // and out after the last visible row
        {'a', 4, 1, 5, 1},  // all rows: the group scrolls on
    };
    for (const Case& c : cases) {
        MakePanel(c.tabbing);
        const ConverseBlock b = Run({Key(kTab), Character('t')}, 3, c.startOccurrence);
        EXPECT_EQ(b.W(cv::cursorFieldId), c.field) << c.tabbing << c.startOccurrence;
        EXPECT_EQ(b.W(cv::cursorOccurrence), c.occurrence) << c.tabbing << c.startOccurrence;
        EXPECT_EQ(b.W(cv::firstOccurrence), c.first) << c.tabbing << c.startOccurrence;
        if (c.field == 4) EXPECT_EQ(After(), "tFTER") << c.tabbing;
        else EXPECT_EQ(Row(c.occurrence - 1).substr(0, 1), "t") << c.tabbing;
        // F1 ended the input on the field tabbed to.
        EXPECT_EQ(b.W(cv::lastFieldId), c.field) << c.tabbing;
        EXPECT_EQ(b.W(cv::lastOccurrence), c.occurrence) << c.tabbing;
        scripted::Reset();
    }
}

TEST_F(RepeatGroupConverse, TabIntoTheGroupLandsOnTheRowLastWorkedOn) {
    // Tab one row: after working on row 3, leaving and coming back enters row 3.
    MakePanel(0);
    const ConverseBlock b = Run({Key(kDown), Key(kDown), Key(kTab), Key(kTab), Key(kTab), Key(kTab), Character('r')});
    EXPECT_EQ(b.W(cv::cursorFieldId), 1);
    EXPECT_EQ(b.W(cv::cursorOccurrence), 3);
    EXPECT_EQ(Row(2).substr(0, 1), "r");
}

}  // namespace
}  // namespace kiv
