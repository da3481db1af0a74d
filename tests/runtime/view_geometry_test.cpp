// View routines: the scaling table, keeping a cell in view with and without
// margins, the wait that serves the help command, hit tests for groups and
// repeat groups, and the data and area layouts of plain fields, groups and a
// repeat group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/panel_object.h"
#include "runtime/section_edit.h"
#include "runtime/view_geometry.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/display_sequence.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::FieldBytes;

// The fixture starts each test with a panel without fields or groups. Fields go in through the
// dispatcher, while groups and repeat groups are written into their sections directly. The tests
// that add groups select the panel again afterwards, so that the current pointers match the
// sections before a routine uses them.
class ViewGeometry : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Block panel = test::PanelBlock("VIEW", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    // A view onto the current window's own data, not a copy: numbers set through it are what the
    // view routines read next, and the origins they write can be read back from it.
    ByteView Window() { return CurrentPointers().window.b; }
    void SetField(FieldBytes f) {
        std::vector<uint8_t> b = f.Block();
        ASSERT_EQ(Call(SET_FIELD, b), 0);
    }
    void AddGroup(int id, int row, int column, int width, int height, uint8_t kind, uint8_t frame = 0) {
        // The first count is the size of the table itself, six words or 12 bytes; parts B and C
        // follow with 14 and 48 bytes, and the remaining parts are empty.
        std::vector<uint8_t> g = NewElement({12, 14, 48, 0, 0, 0});
        // The record is a view over g, so what is set through it lands in the bytes that are
        // inserted below.
        const ElementRecord e(ByteView(g.data(), g.size()));
        e.PartB().SetI16(gb::id, static_cast<int16_t>(id));
        e.PartB().SetI16(gb::row, static_cast<int16_t>(row));
        e.PartB().SetI16(gb::column, static_cast<int16_t>(column));
        e.PartB().SetI16(gb::width, static_cast<int16_t>(width));
        e.PartB().SetI16(gb::height, static_cast<int16_t>(height));
        e.PartC().SetByte(gc::kind, kind);
        e.PartC().SetByte(gc::frame, frame);
        // Inserting at the end of the section with an old length of 0 replaces nothing, so groups
        // stand in the order in which a test adds them.
        ASSERT_TRUE(ReplaceSectionElement(kGroupSection, CurrentSection(kGroupSection).size(), 0, g));
    }
    // A repeat group of the given rows over member ids.
    void AddRepeatGroup(int id, int row, int rows, int visible, std::vector<int> members) {
        // Part D holds one 16-bit word for each member, hence twice the member count. With no
        // members it is empty, which is enough for a hit test.
        std::vector<uint8_t> g = NewElement({10, 44, 4, static_cast<int16_t>(2 * members.size()),
                                             static_cast<int16_t>(2 * members.size())});
        const ElementRecord e(ByteView(g.data(), g.size()));
        e.PartB().SetI16(rb::id, static_cast<int16_t>(id));
        e.PartB().SetI16(rb::row, static_cast<int16_t>(row));
        // Widths and heights are in tenths of a cell: 400 covers columns 0 to 39, and the height
        // follows the visible rows rather than all the rows.
        e.PartB().SetI16(rb::width, 400);
        e.PartB().SetI16(rb::height, static_cast<int16_t>(10 * visible));
        e.PartB().SetI16(rb::rowCount, static_cast<int16_t>(rows));
        e.PartB().SetI16(rb::visibleRows, static_cast<int16_t>(visible));
        e.PartB().SetI16(rb::columnCount, 1);
        e.PartB().SetI16(rb::memberCount, static_cast<int16_t>(members.size()));
        for (size_t i = 0; i < members.size(); ++i) e.PartD().SetI16(2 * i, static_cast<int16_t>(members[i]));
        ASSERT_TRUE(ReplaceSectionElement(kRepeatGroupSection, 0, 0, g));
    }
    int Offset(int id) { return FieldById(id).Number(fb::dataOffset); }
    int Area(int id) { return FieldById(id).Number(fb::areaIndex); }
};

// The field is as wide as its data is long, so the length given here is the step by which the data
// offsets advance.
FieldBytes Data(int id, int row, int column, int length) {
    FieldBytes f;
    f.Id(id).At(row, column).Name("F" + std::to_string(id)).Number(fb::widthChars, length).Number(fb::dataLength, length);
    return f;
}

// The fine sizes divide a pixel into 8 parts across and 16 down. 25 tenths of a column are 25 x 64
// / 80 = 20 pixels, and 15 tenths of a row are 15 x 256 / 160 = 24. The large cases have products
// of 640000 and 960000000, which need 32 bits.
TEST_F(ViewGeometry, ScalingUsesTheFineCellSizeIn32Bits) {
    Window().SetI16(wb::fineWidth, 64);    // 8 pixels
    Window().SetI16(wb::fineHeight, 256);  // 16 pixels
    EXPECT_EQ(ColumnsToPixels(3), 24);
    EXPECT_EQ(RowsToPixels(2), 32);
    EXPECT_EQ(ColumnTenthsToPixels(25), 20);
    EXPECT_EQ(RowTenthsToPixels(15), 24);
    EXPECT_EQ(ColumnTenthsToPixels(10000), 8000);  // a product past 16 bits
    Window().SetI16(wb::fineWidth, 32000);
    EXPECT_EQ(ColumnTenthsToPixels(30000), 12000000);

    // Drawing onto a device puts its own routines in and the screen's back.
    ActiveScaling().columns = [](int v) { return 100 * v; };
    EXPECT_EQ(ColumnsToPixels(2), 200);
    ActiveScaling() = ScreenScaling();
    EXPECT_EQ(ColumnsToPixels(1), 4000);
}

// Six rows of 16 pixels make 96, which brings in a margin of 32 / 16 = 2 rows. Row 10 alone needs
// origin 10 - 6 + 1 = 5, and the margin makes it 7. Upwards, row 12 goes to origin 10. Five rows
// make 80 pixels and have no margin, so the origin is 10 - 5 + 1 = 6.
TEST_F(ViewGeometry, ScrollCellIntoViewKeepsMarginsInLargerWindows) {
    struct Case {
        const char* what;
        int visibleRows, virtualRows, originRow, row;
        int originAfter;  // KIV; DM6LOCAL has no margins
        int localOriginAfter;
        bool scrolled;
    } cases[] = {
        {"a row below a 6-row window keeps 2 rows of margin", 6, 50, 0, 10, 7, 5, true},
        {"a 5-row window scrolls exactly to the cell", 5, 50, 0, 10, 6, 6, true},
        {"a row above the origin, with the margin above it", 6, 50, 20, 12, 10, 12, true},
        {"a row in view does not scroll", 6, 50, 20, 22, 20, 20, false},
        {"a window whose rows fit goes back to the top", 10, 10, 3, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window().SetI16(wb::cellWidth, 8);
        Window().SetI16(wb::cellHeight, 16);
        Window().SetI16(wb::visibleColumns, 40);
        Window().SetI16(wb::virtualColumns, 40);
        Window().SetI16(wb::originColumn, 0);
        Window().SetI16(wb::visibleRows, static_cast<int16_t>(c.visibleRows));
        Window().SetI16(wb::virtualRows, static_cast<int16_t>(c.virtualRows));
        Window().SetI16(wb::originRow, static_cast<int16_t>(c.originRow));
        scripted::DisplayCalls().clear();
        // Column 3 lies in view and all 40 columns fit, so the rows alone decide whether this call
        // scrolls.
        const int answer = ScrollCellIntoView(c.row, 3, nullptr, 0, 10);
        EXPECT_EQ(Window().I16(wb::originRow), kLocalBuild ? c.localOriginAfter : c.originAfter);
        // The scroll is reported as 0x100. The low part carries the answer of placing the caret,
        // which is why the range is tested and not the exact value.
        EXPECT_EQ(answer >= 0x100, c.scrolled);
        EXPECT_EQ(scripted::CallsNamed({"ScrollWindowCells"}).size(), c.scrolled ? 1u : 0u);
    }
    // A cell left of the origin in a window whose width fits: back to column 0.
    Window().SetI16(wb::originColumn, 5);
    // The origin row is put back to 0, so that row 0 is in view and the column alone calls for
    // scrolling.
    Window().SetI16(wb::originRow, 0);
    ScrollCellIntoView(0, 2, nullptr, 0, 10);
    EXPECT_EQ(Window().I16(wb::originColumn), 0);
    // Nothing without a visible size.
    Window().SetI16(wb::visibleRows, 0);
    EXPECT_EQ(ScrollCellIntoView(40, 0, nullptr, 0, 10), 0);
}

// The whole display record of scrolling a cell into view: the caret widened
// until it fits, a tab page that never scrolls, a window whose rows fitted and
// is placed again, a field that draws no text caret.
TEST_F(ViewGeometry, ScrollCellIntoViewPlacesTheCaretAndScrollsWhatItMust) {
    // The routine looks at the current field to decide whether a text caret is drawn and in which
    // mode, so the loop needs a field it can select and alter.
    SetField(Data(1, 0, 0, 5));
    // In the first case column 8 of 10 leaves 20 tenths; each step left adds 10 until all 50 fit
    // at column 5, which moves the origin to 8 - 5 = 3. The bar shows 3 of 30 columns, 10 percent.
    // In the third, row 7 makes 8 rows of the 5 and the origin 3, the last possible one, so the
    // bar stands at 100. With 20 rows the same origin is 3 of 15, or 20 percent.
    struct Case {
        const char* what;
        uint8_t windowType, controlKind;
        int caretAnswer, visibleRows, virtualRows, row, column, widthTenths;
        int answer, originRow, originColumn, virtualRowsAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {"a caret that does not fit widens and moves the origin right", 0, 0, 1, 5, 5, 0, 8, 50, 0x101, 0, 3, 5,
         {"PlaceTextCaret(0,8,2,20,x)", "PlaceTextCaret(0,7,2,30,x)", "PlaceTextCaret(0,6,2,40,x)",
          "PlaceTextCaret(0,5,2,50,x)", "ScrollWindowCells(0,0)", "PlaceTextCaret(0,5,2,50,x)",
          "SetScrollBarPosition(10,h)"}},
        {"a tab page keeps its origin", 't', 0, 1, 5, 5, 0, 8, 50, 1, 0, 0, 5,
         {"PlaceTextCaret(0,8,2,20,x)", "PlaceTextCaret(0,7,2,30,x)", "PlaceTextCaret(0,6,2,40,x)",
          "PlaceTextCaret(0,5,2,50,x)"}},
        {"rows that fitted grow and the window is placed again", 0, 0, 0, 5, 5, 7, 3, 10, 0x100, 3, 0, 8,
         {"PlaceTextCaret(4,3,2,10,x)", "PlacePanelWindow(0)", "PlaceTextCaret(4,3,2,10,x)",
          "ScrollWindowCells(0,0)", "PlaceTextCaret(4,3,2,10,x)", "SetScrollBarPosition(100,v)",
          "SetScrollBarPosition(0,h)"}},
        {"a push button scrolls without a text caret", 0, 'p', 0, 5, 20, 7, 3, 10, 0x100, 3, 0, 20,
         {"ScrollWindowCells(0,0)", "SetScrollBarPosition(20,v)", "SetScrollBarPosition(0,h)"}},
        {"a cell in view only places the caret", 0, 0, 0, 5, 20, 4, 9, 10, 0, 0, 0, 20,
         {"PlaceTextCaret(4,9,2,10,x)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SelectFieldById(1), 0);
        CurrentField().SetLetter(fc::controlKind, c.controlKind);
        // The edit mode is passed on to the caret call and shows up as the closing x in the
        // recorded calls.
        CurrentField().SetLetter(fc::editMode, 'x');
        CurrentPointers().window.c.SetByte(wc::type, c.windowType);
        Window().SetI16(wb::cellWidth, 8);
        Window().SetI16(wb::cellHeight, 16);
        Window().SetI16(wb::visibleColumns, 10);
        Window().SetI16(wb::virtualColumns, 40);
        Window().SetI16(wb::originColumn, 0);
        Window().SetI16(wb::visibleRows, static_cast<int16_t>(c.visibleRows));
        Window().SetI16(wb::virtualRows, static_cast<int16_t>(c.virtualRows));
        Window().SetI16(wb::originRow, 0);
        // An answer of 1 says that the caret did not fit. It is the same for each call within a
        // case, so the widening ends at the full width and the low part of the result remains 1.
        scripted::SetAnswer("PlaceTextCaret", c.caretAnswer);
        scripted::DisplayCalls().clear();
        // The text length of 2 is the third argument of each recorded caret call.
        EXPECT_EQ(ScrollCellIntoView(c.row, c.column, reinterpret_cast<const uint8_t*>("ab"), 2, c.widthTenths),
                  c.answer);
        EXPECT_EQ(Window().I16(wb::originRow), c.originRow);
        EXPECT_EQ(Window().I16(wb::originColumn), c.originColumn);
        EXPECT_EQ(Window().I16(wb::virtualRows), c.virtualRowsAfter);
        scripted::ExpectSequence(c.calls);
    }
    CurrentPointers().window.c.SetByte(wc::type, 0);
    scripted::SetAnswer("PlaceTextCaret", 0);
}

// The margins are 32 pixels in cells once the window shows 96 pixels; the
// cell size changes between calls, so a margin kept for another size shows.
TEST_F(ViewGeometry, ScrollMarginsFollowTheCellSizeOfEachCall) {
    // The margin is 32 divided by the cell size, rounded down, once cell size times cells reaches
    // 96. Cells of 33 pixels pass the limit with 99 but give 32 / 33 = 0, while 32-pixel cells
    // give 1. The last case repeats the first, so a margin kept from the sizes in between would be
    // noticed.
    struct Case {
        int cell, visible, margin;
    } cases[] = {
        {16, 6, 2}, {16, 5, 0}, {8, 12, 4}, {8, 11, 0}, {16, 12, 2}, {40, 3, 0}, {33, 3, 0},
        {32, 3, 1}, {1, 96, 32}, {1, 95, 0}, {16, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " pixels, " + std::to_string(c.visible) + " cells");
        Window().SetI16(wb::cellHeight, static_cast<int16_t>(c.cell));
        Window().SetI16(wb::visibleRows, static_cast<int16_t>(c.visible));
        // The other axis at another size in the same call.
        Window().SetI16(wb::cellWidth, static_cast<int16_t>(c.cell == 8 ? 16 : 8));
        Window().SetI16(wb::visibleColumns, 12);
        EXPECT_EQ(VerticalScrollMargin(), c.margin);
        EXPECT_EQ(HorizontalScrollMargin(), c.cell == 8 ? 2 : 4);
        // The same size is now put on the horizontal axis, which has to follow the same rule.
        Window().SetI16(wb::cellWidth, static_cast<int16_t>(c.cell));
        Window().SetI16(wb::visibleColumns, static_cast<int16_t>(c.visible));
        EXPECT_EQ(HorizontalScrollMargin(), c.margin);
    }
}

// When the help was shown, a single wait takes the command, stays inside and returns the key that
// follows it. When it was not, the command comes back as event -6 with its id left for the caller.
TEST_F(ViewGeometry, TheHelpCommandNeverReachesTheConverseWhenHelpIsShown) {
    scripted::SetAnswer("ShowHelp", 1);
    scripted::QueueEvents({scripted::Command(999), scripted::Key(13)});
    EXPECT_EQ(WaitForInputEvent(), 13);
    scripted::SetAnswer("ShowHelp", 0);
    scripted::QueueEvents({scripted::Command(999)});
    EXPECT_EQ(WaitForInputEvent(), -6);
    EXPECT_EQ(CurrentPointers().CommandId, 999);
}

// Group 1 covers rows 2 to 6 and columns 2 to 11. Group 2 has one row and three columns, and its
// frame widens it to rows 2 to 4 and columns 2 to 6. Both hold cell (2,2): without a filter group
// 2 is found, filter 1 finds group 1 and filter 2 finds group 2. Group 999 covers all the cells
// tested, so the answers of 0 also prove that it is skipped.
TEST_F(ViewGeometry, HitTestsForGroupsAndRepeatGroups) {
    AddGroup(1, 2, 2, 100, 50, 'a');        // no frame, 5 rows high: exactly its cells
    AddGroup(2, 3, 3, 30, 10, 'n', 'l');    // framed: one cell more on every side
    AddGroup(999, 0, 0, 800, 250, 'c');     // the editor's mark is never hit
    AddGroup(3, 10, 10, 20, 5, 'c');        // lower than a row: widened too
    SelectPanel(CurrentPanelObject());
    struct Case {
        int row, column, filter, id;
    } cases[] = {
        {2, 2, 0, 2}, {2, 2, 1, 1}, {2, 2, 2, 2}, {6, 11, 0, 1}, {7, 2, 0, 0}, {1, 1, 0, 0},
        {9, 9, 0, 3}, {11, 12, 0, 3}, {12, 12, 0, 0}, {3, 6, 1, 1}, {3, 6, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " filter " + std::to_string(c.filter));
        EXPECT_EQ(FindGroupAtCell(c.row, c.column, c.filter), c.id);
        // A hit also makes the group the current one, so the caller can read its record without
        // another search.
        if (c.id) {
            EXPECT_EQ(CurrentPointers().group.b.I16(gb::id), c.id);
        }
    }
    // The group has 10 rows but shows 3, and the visible ones count: rows 5 to 7 are hit and row 8
    // is not.
    AddRepeatGroup(4, 5, 10, 3, {});
    SelectPanel(CurrentPanelObject());
    EXPECT_EQ(FindRepeatGroupAtCell(7, 39), 4);
    EXPECT_EQ(FindRepeatGroupAtCell(8, 0), 0);
}

// From offset 10, field 1 takes 5 bytes, the radio fields share byte 15, and the check fields take
// 16 to 18. A row of the repeat group is 12 + 8 = 20 bytes, so occurrence 2 starts at 19 + 20 = 39
// and occurrence 4 at 79.
TEST_F(ViewGeometry, DataOffsetsAndAreaIndexesFollowGroupsAndRepeatGroups) {
    SetField(Data(1, 1, 1, 5));                       // plain
    SetField(Data(2, 2, 1, 1));                       // radio group 'a': one shared byte
    SetField(Data(3, 2, 5, 1));
    SetField(Data(4, 2, 9, 1));
    SetField(Data(5, 3, 1, 1));                       // check group 'c': a byte each
    SetField(Data(6, 3, 5, 1));
    SetField(Data(7, 3, 9, 1));
    SetField(Data(8, 5, 1, 12));                      // repeat group: 10 rows, 4 visible
    SetField(Data(9, 5, 20, 8));
    for (int occurrence = 2; occurrence <= 4; ++occurrence) {
        for (int m : {8, 9}) {
            FieldBytes o;
            // Fields 8 and 9 are the first occurrence. The others get two ids each: 10 and 11 for
            // the second, 12 and 13 for the third, 14 and 15 for the fourth, on rows 6 to 8.
            o.Id(10 + 2 * (occurrence - 2) + (m - 8)).At(4 + occurrence, m == 8 ? 1 : 20).OccurrenceOf(m, occurrence);
            SetField(o);
        }
    }
    // The flag keeps the offset of 300 as given. The field ends at 303, beyond the repeat group's
    // end at 219, and so it sets the length of the panel's data.
    SetField(Data(16, 20, 1, 3).Letter(fc::layoutFlags, kLayoutOwnDataOffset).Number(fb::dataOffset, 300));
    // A field names its group in its own record, so the links are set here and the group elements
    // with the matching ids are added afterwards.
    for (int id : {2, 3, 4}) FieldById(id).SetNumber(fb::groupId, 1);
    for (int id : {5, 6, 7}) FieldById(id).SetNumber(fb::groupId, 2);
    for (int id : {8, 9}) FieldById(id).SetNumber(fb::repeatGroupId, 1);
    AddGroup(1, 2, 1, 100, 10, 'a');
    AddGroup(2, 3, 1, 100, 10, 'c');
    AddRepeatGroup(1, 5, 10, 4, {8, 9});
    SelectPanel(CurrentPanelObject());

    ASSERT_EQ(AssignDataOffsets(10), 0);
    struct Case {
        int id, offset;
    } cases[] = {{1, 10}, {2, 15}, {3, 15}, {4, 15}, {5, 16}, {6, 17}, {7, 18},
                 {8, 19}, {9, 31}, {10, 39}, {11, 51}, {14, 79}, {15, 91}, {16, 300}};
    for (const Case& c : cases) EXPECT_EQ(Offset(c.id), c.offset) << "field " << c.id;
    // 4 visible rows of 20 bytes and 6 more rows reserved: 200 bytes from 19.
    EXPECT_EQ(PanelWord(6), 303 - 10);
    // The position skips the element's 2-byte length and its 10-byte table to reach part B. The
    // value is the length of one row, 12 + 8.
    EXPECT_EQ(CurrentPointers().repeatGroupSection.I16(2 + 10 + rb::occurrenceDataLength), 20);

    // Unlike data offsets, area indexes are not shared: the three radio fields get 2, 3 and 4.
    ASSERT_EQ(AssignAreaIndexes(1), 0);
    struct AreaCase {
        int id, index;
    } areas[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 7}, {8, 8}, {9, 9}};
    for (const AreaCase& c : areas) EXPECT_EQ(Area(c.id), c.index) << "field " << c.id;
    // 16 fields, 2 x 6 rows without fields: 28 positions.
    EXPECT_EQ(PanelWord(5), 28);
}

// Where field 2 keeps its 50 it takes no position in the count, so field 3 gets 2. Where it is
// numbered with the others it gets 2 and field 3 gets 3.
TEST_F(ViewGeometry, AnOwnAreaIndexInARepeatGroupIsKeptWithoutADisplay) {
    SetField(Data(1, 5, 1, 2));
    SetField(Data(2, 5, 9, 2).Letter(fc::layoutFlags, kLayoutOwnAreaIndex).Number(fb::areaIndex, 50));
    SetField(Data(3, 5, 20, 2));
    for (int id : {1, 2, 3}) FieldById(id).SetNumber(fb::repeatGroupId, 1);
    AddRepeatGroup(1, 5, 3, 1, {1, 2, 3});
    SelectPanel(CurrentPanelObject());
    ASSERT_EQ(AssignAreaIndexes(1), 0);
    EXPECT_EQ(Area(1), 1);
    EXPECT_EQ(Area(2), kLocalBuild ? 50 : 2);
    EXPECT_EQ(Area(3), kLocalBuild ? 2 : 3);
}

// An index of its own is taken as it is. An index of 0 falls back to the panel's colour in byte
// 38, and from there to the window's background.
TEST_F(ViewGeometry, ColoursAndTheBackgroundComeFromPanelAndWindow) {
    ByteView props = CurrentPointers().properties.c;
    Window().SetI16(wb::cellWidth, 8);
    Window().SetI16(wb::cellHeight, 16);
    Window().SetI16(wb::fineWidth, 64);
    Window().SetI16(wb::fineHeight, 256);
    CurrentPointers().window.c.SetByte(wc::background, 9);
    EXPECT_EQ(ResolveColourIndex(5), 5);
    EXPECT_EQ(ResolveColourIndex(0), 9);  // no panel colour: the window's
    props.SetByte(38, 7);
    EXPECT_EQ(ResolveColourIndex(0), 7);
    CurrentPointers().PrintingFlag = 1;  // printing leaves the panel colour out
    EXPECT_EQ(ResolveColourIndex(0), 9);
    // The flag is cleared again because the painting at the end expects the panel's colour 7 and
    // not the window's 9.
    CurrentPointers().PrintingFlag = 0;

    // Field colours have their own fallback: byte 17 stands in for index 0, and a colour given for
    // the field wins over it.
    props.SetByte(17, 3);
    EXPECT_EQ(GetFieldColour(0), 3);
    EXPECT_EQ(GetFieldColour(6), 6);
    props.SetByte(30, 4);  // system colours: both builds' display kinds (1, 4) leave them to the display
    EXPECT_EQ(GetFieldColour(6), 0);

    // The panel's rectangle in pixels: 60 x 20 cells from row 2, column 3.
    CurrentPointers().properties.b.SetI16(0, 60);
    // The rectangle is recorded as top, left, width and height: 2 x 16 = 32, 3 x 8 = 24, 60 x 8 =
    // 480 and 20 x 16 = 320.
    CurrentPointers().properties.b.SetI16(2, 20);
    CurrentPointers().properties.b.SetI16(4, 2);
    CurrentPointers().properties.b.SetI16(6, 3);
    scripted::DisplayCalls().clear();
    PaintPanelBackground();
    EXPECT_EQ(scripted::DisplayCalls(), std::vector<std::string>{"FillFineRectangle(32,24,480,320,7)"});
}

// The first field ends at 30000 and fits, but the second would end at 35000, above the 32767 of a
// signed 16-bit number. Its offset of 7, set beforehand, shows that the refused layout has not
// written to it.
TEST_F(ViewGeometry, ALayoutPast16BitsIsRefusedWhole) {
    SetField(Data(1, 1, 1, 30000));
    SetField(Data(2, 2, 1, 5000));
    FieldById(2).SetNumber(fb::dataOffset, 7);
    EXPECT_EQ(AssignDataOffsets(0), -1);
    EXPECT_EQ(Offset(2), 7);
}

}  // namespace
}  // namespace kiv
