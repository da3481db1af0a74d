// The display of a group's members through the scripted display: plain, in
// the highlight colour and as row fills, by group kind; the caller's colours
// set aside for the highlight only; the highlight while the cursor is in a
// colour group; the current occurrence of a colour-hold group in a repeat
// group kept highlighted when the panel is shown and put back to plain when
// the program moves it; and the field colour resolved to the one in use.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/converse.h"
#include "runtime/field_display.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/key_translation.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/window_list.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::FieldBytes;

// Three different values, so the colour in a recorded call tells whether it came from the
// highlight, the panel or the member itself.
constexpr uint8_t kHighlight = 9, kPanelColour = 6, kOwnColour = 5;

// A group over `members` with its rectangle at row 3, column 0, 20 columns wide.
Block ColourGroup(std::vector<int> members, uint8_t kind, uint8_t highlight = kHighlight) {
    // Each member id takes two bytes: members 1 and 2 make d 4, with the ids at offsets 0 and 2 of
    // part D.
    const auto d = static_cast<int16_t>(2 * members.size());
    Block b({0, 14, 48, d, d, 0}, ClampSize(d));
    b.SetB(0, 1);
    b.SetB(1, 3);
    // Widths are in tenths of a column, so 200 is the 20 columns that reappear in the expected
    // fill calls.
    b.SetB(3, 200);
    b.SetB(4, 30);
    b.SetB(5, static_cast<int16_t>(members.size()));
    b.C(gc::kind) = kind;
    b.C(gc::highlight) = highlight;
    for (size_t i = 0; i < members.size(); ++i) StoreI16(&b.bytes[b.DAt() + 2 * i], static_cast<int16_t>(members[i]));
    return b;
}

// Row and colour of every DrawFieldText since the last clear.
std::vector<std::pair<int, int>> DrawnColours() {
    std::vector<std::pair<int, int>> drawn;
    for (const std::string& c : scripted::CallsNamed({"DrawFieldText"})) {
        const std::vector<std::string> args = test::CallArguments(c);
        // Row and colour are the first and sixth arguments: "DrawFieldText(3,1,50,10,AB   ,9,0)"
        // gives {3, 9}. Calls with fewer than six arguments are skipped.
        if (args.size() >= 6) drawn.push_back({std::stoi(args[0]), std::stoi(args[5])});
    }
    return drawn;
}

// Later drawing covers earlier drawing, so this is the colour left on the row at the end. The
// result is -1 if no text was drawn there.
int LastColourAt(int row) {
    int colour = -1;
    for (const auto& [r, c] : DrawnColours())
        if (r == row) colour = c;
    return colour;
}

// Looks through the whole list and so finds a highlight that was drawn and then covered again,
// which LastColourAt would miss.
bool EverDrawnAt(int row, int colour) {
    for (const auto& [r, c] : DrawnColours())
        if (r == row && c == colour) return true;
    return false;
}

// Panel "GROUPS" in colour 6 with the cursor keys and F1 as its exit key:
// members 1 (row 3) and 2 (row 5, no height of its own), field 3 at row 7.
class GroupDisplay : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Part D holds the cursor keys first and F1 after them. The panel block gets the two
        // lengths separately, the second as the difference, so the split must match this order.
        const std::string cursor = test::Words(test::keys::kCursorKeys), d = cursor + test::Words({test::keys::kF1});
        Block panel = test::PanelBlock("GROUPS", {0, 0, static_cast<int16_t>(cursor.size()),
                                                  static_cast<int16_t>(d.size() - cursor.size())});
        panel.SetB(0, 40);
        panel.SetB(1, 20);
        panel.SetD(0, d);
        panel.C(38) = kPanelColour;
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        const int rows[] = {3, 5, 7};
        for (int id = 1; id <= 3; ++id) {
            // Each field has 5 bytes of data at offset 5 * (id - 1), that is 0, 5 and 10. Together
            // they fill the 15 bytes bound below.
            FieldBytes f = test::Text(id, rows[id - 1], 1, "F" + std::to_string(id), 5, 5 * (id - 1));
            f.Letter(fc::colourId, kOwnColour).Piece(3, "V" + std::to_string(id));
            if (id == 2) f.Number(fb::heightTenths, 0);
            test::Bytes b = f.Block();
            ASSERT_EQ(Call(SET_FIELD, b), 0);
        }
        CurrentPointers().RuntimeMode = 0;
        // The runtime is given the address of this buffer and writes typed text into it, so it is
        // a member of the fixture and must not be resized while it is bound.
        data_ = std::string(15, ' ');
        BindPanelArea(kRuntimeDataArea, data_.data());
        SetPanelWord(6, 15);
    }
    void Show(int mode) {
        // Calls recorded during the set-up are dropped first, so that the expectations see the
        // drawing of this one show. The group has to be selected before its fields are shown.
        scripted::DisplayCalls().clear();
        ASSERT_EQ(SelectGroup(1), 0);
        ShowGroupFields(mode, 1);
    }
    std::string data_;
};

TEST_F(GroupDisplay, MembersAreShownByKindAndMode) {
    auto fill = [](int row, int height, int colour) {
        return "FillCellRectangle(" + std::to_string(row) + ",0,0,200," + std::to_string(height) + "," +
               std::to_string(colour) + ")";
    };
    // Heights are in tenths of a row. The first fill covers row 3 with height 10; the next starts
    // where it stopped, at row 4, and runs through member 2's row 5, hence 20. Kind c draws its
    // members without fills, so its fills-only mode draws nothing. In plain mode the fills take
    // the panel's 6 but the text the member's own 5.
    struct Case {
        uint8_t kind;
        int mode;
        std::vector<std::string> fills;
        std::vector<std::pair<int, int>> drawn;
    } cases[] = {
        // From the group's top down to each member's row; member 2 is one row high by default.
        {'t', kGroupHighlighted, {fill(3, 10, 9), fill(4, 20, 9)}, {{3, 9}, {5, 9}}},
        {'t', kGroupPlain, {fill(3, 10, 6), fill(4, 20, 6)}, {{3, 5}, {5, 5}}},
        {'t', kGroupFillsOnly, {fill(3, 10, 6), fill(4, 20, 6)}, {}},
        {'h', kGroupHighlighted, {fill(3, 10, 9), fill(4, 20, 9)}, {{3, 9}, {5, 9}}},
        {'c', kGroupHighlighted, {}, {{3, 9}, {5, 9}}},
        {'c', kGroupPlain, {}, {{3, 5}, {5, 5}}},
        {'c', kGroupFillsOnly, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.kind)) + " mode " + std::to_string(c.mode));
        Block g = ColourGroup({1, 2}, c.kind);
        ASSERT_EQ(Call(SET_GROUP, g), 0);
        // Field 3 lies outside the group, so finding it current after the show proves that the
        // selection was put back and not left on a member.
        ASSERT_EQ(SelectFieldById(3), 0);
        Show(c.mode);
        EXPECT_EQ(scripted::CallsNamed({"FillCellRectangle"}), c.fills);
        EXPECT_EQ(DrawnColours(), c.drawn);
        EXPECT_EQ(CurrentField().Id(), 3) << "the current field is selected again";
        // If the highlight stayed in the member's record, a later plain show would draw it in 9
        // instead of 5.
        EXPECT_EQ(FieldById(1).Letter(fc::colourId), kOwnColour) << "the member's own colour is back";
    }
}

TEST_F(GroupDisplay, TheHighlightSetsTheCallersColourAreaAsideForItsDrawingOnly) {
    Block g = ColourGroup({1, 2}, 'c');
    ASSERT_EQ(Call(SET_GROUP, g), 0);
    uint8_t colours[2] = {7, 7};
    // The index ties each member to its entry in the two-byte colour area. A bound entry takes
    // precedence over the field's own colour, which is why the plain show draws 7 and not 5.
    FieldById(1).SetNumber(fb::areaIndex, 1);
    FieldById(2).SetNumber(fb::areaIndex, 2);
    SetPanelWord(5, 2);
    BindPanelArea(kRuntimeColourArea, colours);
    Show(kGroupHighlighted);
    EXPECT_EQ(DrawnColours(), (std::vector<std::pair<int, int>>{{3, 9}, {5, 9}}));
    Show(kGroupPlain);
    EXPECT_EQ(DrawnColours(), (std::vector<std::pair<int, int>>{{3, 7}, {5, 7}})) << "the area's colours again";
    // Both the binding and the contents are checked: the same address must be bound again, and the
    // highlight must not have been written into the caller's bytes.
    EXPECT_EQ(BoundPanelArea(kRuntimeColourArea), colours);
    EXPECT_EQ(colours[0], 7);
}

TEST_F(GroupDisplay, APlainShowKeepsTheColourOfAStaticTheFirstMemberStandsOn) {
    Block g = ColourGroup({1, 2}, 't');
    ASSERT_EQ(Call(SET_GROUP, g), 0);
    Block item({0, 12, 4, 2, 1}, 2);  // a one-character static at member 1's cell
    item.SetB(1, 3);
    item.SetB(2, 1);
    item.SetB(3, 10);
    // The static gets 5 while the panel has 6, so the fill colour shows which one was used. Both
    // fills come out in 5, even the second, which covers rows 4 and 5 where no static stands.
    item.C(0) = kOwnColour;
    item.SetD(0, " ");
    ASSERT_EQ(Call(SET_STATIC_ITEM, item), 0);
    Show(kGroupPlain);
    EXPECT_EQ(scripted::CallsNamed({"FillCellRectangle"}),
              (std::vector<std::string>{"FillCellRectangle(3,0,0,200,10,5)", "FillCellRectangle(4,0,0,200,20,5)"}));
}

TEST_F(GroupDisplay, TheCursorInAColourGroupHighlightsItUntilItLeaves) {
    Block g = ColourGroup({1, 2}, 't');
    ASSERT_EQ(Call(SET_GROUP, g), 0);
    scripted::DisplayCalls().clear();
    // The A goes into field 1, the first Tab moves to field 2 within the group, the second to
    // field 3 outside it, and F1 ends the converse. Hence the cursor is reported in field 3.
    scripted::QueueEvents({scripted::Character('A'), scripted::Key(test::keys::kTab), scripted::Key(test::keys::kTab),
                           scripted::Key(test::keys::kF1)});
    test::ConverseBlock b;
    b.SetW(cv::cursorFieldId, 1);
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::cursorFieldId), 3);
    EXPECT_EQ(data_.substr(0, 1), "A");
    EXPECT_TRUE(EverDrawnAt(3, kHighlight)) << "the first member while the cursor is in the group";
    EXPECT_TRUE(EverDrawnAt(5, kHighlight)) << "and the second";
    // The last colour is what counts here, since the same row was drawn in the highlight earlier
    // in the converse.
    EXPECT_EQ(LastColourAt(3), kOwnColour) << "the highlight is taken away when the cursor leaves";
    EXPECT_EQ(LastColourAt(5), kOwnColour);
    EXPECT_FALSE(EverDrawnAt(7, kHighlight)) << "a field outside the group";
    const std::vector<std::string> fills = scripted::CallsNamed({"FillCellRectangle"});
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back(), "FillCellRectangle(4,0,0,200,20,6)") << "the row fills are the panel's colour again";
}

// Repeat group 1 over members 1-3 at row 3 (four rows shown, ten rows) whose
// members form colour group 1 of the kind the test gives.
class HeldOccurrence : public test::RepeatGroupTest {
protected:
    // The repeat group is stored first and the colour group is then laid over the same three
    // members.
    void Make(uint8_t kind) {
        ASSERT_EQ(Set(Group()), 0);
        Block g = ColourGroup({1, 2, 3}, kind);
        ASSERT_EQ(Call(SET_GROUP, g), 0);
        CurrentPointers().RuntimeMode = 0;
    }
    // Writes straight into the stored record, so the current occurrence changes without the
    // redrawing that a bind call would bring.
    static void SetCurrentOccurrence(int n) { RepeatGroupElement(1).PartB().SetI16(rb::currentOccurrence, n); }
};

TEST_F(HeldOccurrence, APanelShowHighlightsTheCurrentOccurrence) {
    Make('h');
    SetCurrentOccurrence(2);
    scripted::DisplayCalls().clear();
    ShowPanelFields(test::Name8("ROWS").data(), 0);
    EXPECT_EQ(LastColourAt(4), kHighlight) << "occurrence 2, one row down";
    // Occurrence 1 stands at row 3, so these are the rows of occurrences 1, 3 and 4, the rest of
    // the four shown.
    for (int row : {3, 5, 6}) EXPECT_FALSE(EverDrawnAt(row, kHighlight)) << row;
    EXPECT_EQ(scripted::CallsNamed({"FillCellRectangle"}),
              (std::vector<std::string>{"FillCellRectangle(4,0,0,200,10,9)"}));
}

TEST_F(HeldOccurrence, AProgramMovingTheCurrentOccurrenceShowsTheOldOnePlain) {
    struct Case {
        uint8_t kind;
        int to;
        bool shown;
    } cases[] = {
        {'h', 3, true},
        {'h', 2, false},  // the same occurrence
        {'t', 3, false},  // only a colour-hold group keeps a highlight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.kind)) + " to " + std::to_string(c.to));
        // Every case starts from an empty runtime with its own panel and groups, so a highlight or
        // occurrence from the case before cannot affect the drawing.
        Fresh();
        MakePanel();
        Make(c.kind);
        SetCurrentOccurrence(2);
        test::BindBlock b(1, 0, 0, 0, 0);
        // This word carries the program's new current occurrence into the bind call.
        b.Word(1, c.to);
        scripted::DisplayCalls().clear();
        ASSERT_EQ(Call(BIND_REPEAT_GROUP_AREAS, b.bytes), 0);
        // The occurrence is taken over in all three cases, whether or not anything is drawn.
        EXPECT_EQ(RepeatGroupElement(1).PartB().I16(rb::currentOccurrence), c.to);
        // One entry for each of the three members at row 4, where occurrence 2 stands, in plain
        // colour 0. Row 5 is missing because the bind call does not draw the new occurrence 3.
        const std::vector<std::pair<int, int>> old = {{4, 0}, {4, 0}, {4, 0}}, none;
        EXPECT_EQ(DrawnColours(), c.shown ? old : none);
    }
}

TEST_F(HeldOccurrence, AConverseStartingOnAnotherRowPutsTheHeldRowBackToPlain) {
    Fresh();
    // The panel is made again with F1 as its exit key, because the single queued F1 has to end the
    // converse.
    MakePanel(test::Words(test::keys::kCursorKeys), test::Words({test::keys::kF1}));
    Make('h');
    SetCurrentOccurrence(2);
    scripted::DisplayCalls().clear();
    scripted::QueueEvent(scripted::Key(test::keys::kF1));
    test::ConverseBlock b;
    b.SetW(cv::cursorFieldId, 1);
    // The converse begins at occurrence 3, which is row 5, while occurrence 2 at row 4 is the one
    // still held.
    b.SetW(cv::cursorOccurrence, 3);
    ASSERT_EQ(Call(CONVERSE, b.bytes.data()), 0);
    EXPECT_EQ(b.W(cv::lastOccurrence), 3);
    // This check has to stand beside the next one: a row that was not drawn at all would also pass
    // as "not highlighted".
    EXPECT_NE(LastColourAt(4), -1) << "the row held before is drawn again";
    EXPECT_FALSE(EverDrawnAt(4, kHighlight)) << "and only plain";
    EXPECT_TRUE(EverDrawnAt(5, kHighlight)) << "the row the cursor is in";
}

TEST_F(HeldOccurrence, ScrollingTakesTheHighlightOffTheRowBeforeTheRowsMove) {
    Make('t');
    ASSERT_EQ(SelectFieldById(1), 0);
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    ASSERT_EQ(SelectGroup(1), 0);
    // Puts the highlight on the cursor's row in the first place, so that the scroll has something
    // to take away. Its own calls are cleared before the scroll.
    ShowGroupFields(kGroupHighlighted, 1);
    scripted::DisplayCalls().clear();
    ASSERT_EQ(SelectRepeatGroup(1), 0);
    ScrollRepeatGroup(4, 0);
    EXPECT_EQ(RepeatGroupElement(1).PartB().I16(rb::firstOccurrence), 1);
    const std::vector<std::string> fills = scripted::CallsNamed({"FillCellRectangle"});
    ASSERT_FALSE(fills.empty());
    // The first fill is tested, not the last, because the order matters: row 3 has to be plain
    // before the rows move, or the highlight would travel with its text.
    EXPECT_EQ(fills.front(), "FillCellRectangle(3,0,0,200,10,0)") << "the cursor's row back in the panel's colour";
    EXPECT_EQ(CurrentField().Id(), 1);
}

TEST_F(GroupDisplay, APaintDuringTypingDrawsTheGroupsHighlightUnderTheText) {
    Block g = ColourGroup({1, 2}, 't');
    ASSERT_EQ(Call(SET_GROUP, g), 0);
    const std::string typed = "AB   ";
    // The runtime is given a pointer to the local string, so the edit is withdrawn with an empty
    // one further down, before `typed` goes out of scope.
    PublishActiveEdit({reinterpret_cast<const uint8_t*>(typed.data()), 5, 0, 1});
    ASSERT_EQ(SelectFieldById(1), 0);
    scripted::DisplayCalls().clear();
    RepaintActiveEditField();
    PublishActiveEdit({});
    EXPECT_EQ(scripted::CallsNamed({"FillCellRectangle"}),
              (std::vector<std::string>{"FillCellRectangle(3,0,0,200,10,9)", "FillCellRectangle(4,0,0,200,20,9)"}));
    const std::vector<std::string> texts = scripted::CallsNamed({"DrawFieldText"});
    ASSERT_FALSE(texts.empty());
    // Order matters here as well: the group's drawing shows member 1 too, so the typed text has to
    // come after it to remain visible.
    EXPECT_EQ(texts.back(), "DrawFieldText(3,1,50,10,AB   ,9,0)") << "the typing, in the highlight, last";
    EXPECT_EQ(DrawnColours().size(), 3u) << "both members, then the typing";
}

class FieldColour : public test::RuntimeTest {};

TEST_F(FieldColour, AResolvedColourIsTheOneInUse) {
    // The resolved colour is the first nonzero one of field, panel and window: 5, then 6, then 3.
    // While printing, the panel's is passed over, so the last row gives 3 although the panel has
    // 6. The plain call returns the field's own id, with 0 left as it is.
    struct Case {
        const char* what;
        uint8_t own, panel, window;
        int16_t printing;
        int plain, resolved;
    } cases[] = {
        {"its own colour", 5, 6, 3, 0, 5, 5},
        {"the panel's", 0, 6, 3, 0, 0, 6},
        {"the window's when the panel has none", 0, 0, 3, 0, 0, 3},
        {"the window's while printing", 0, 6, 3, 1, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Block w = test::WindowBlock("COLOURS", 40, 10);
        // The window is opened first, so that there is a current window record to take the
        // background set below.
        ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
        Block panel = test::PanelBlock("COLOURS", {0, 0});
        panel.C(38) = c.panel;
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        test::Bytes f = FieldBytes().Id(1).At(1, 1).Name("F1").Number(fb::widthChars, 3).Number(fb::dataLength, 3)
                            .Letter(fc::colourId, c.own).Piece(1, "X(3)").Block();
        ASSERT_EQ(Call(SET_FIELD, f), 0);
        CurrentPointers().window.c.SetByte(wc::background, c.window);
        CurrentPointers().PrintingFlag = c.printing;
        ASSERT_EQ(SelectFieldById(1), 0);
        EXPECT_EQ(GetFieldColourId(), c.plain);
        EXPECT_EQ(GetFieldColourId(true), c.resolved);
        // Cleared at the end of each round, so the set-up of the next case does not run with
        // printing switched on.
        CurrentPointers().PrintingFlag = 0;
    }
}

}  // namespace
}  // namespace kiv
