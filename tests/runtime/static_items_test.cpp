// Static items through the dispatcher, as a COBOL program reaches them: set in
// (row, column) order, matched by id or position, read back with the part-D
// rules, enumerated, deleted, drawn and erased on a drawn window, refused
// whole when the panel cannot grow, and kept through a library round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/panel_object.h"
#include "runtime/static_items.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;

// StaticItemBlock: table {10, 12, 4, D, text length}.
Block Static(int id, int row, int column, const std::string& text, uint8_t kind = 0, int16_t d = -1) {
    // A negative d sizes part D to the text. An explicit d gives part D a size of its own, as in
    // Static(0, 1, 2, "", 0, 12), which has no text but offers 12 bytes for a GET to fill.
    if (d < 0) d = static_cast<int16_t>(text.size());
    // The D size and the text length are separate counts, so a block can offer more or less room
    // than its text needs. The bytes behind the block follow the D size, not the text length.
    Block b({0, 12, 4, d, static_cast<int16_t>(text.size())}, ClampSize(d));
    b.SetB(0, static_cast<int16_t>(id));
    b.SetB(1, static_cast<int16_t>(row));
    b.SetB(2, static_cast<int16_t>(column));
    b.SetB(3, 50);  // a width, so nothing is measured unless a test asks
    b.C(1) = kind;
    // The text is cut to part D, so an explicit d smaller than the text stores the front of it and
    // writes nothing behind the block.
    b.SetD(0, text.substr(0, ClampSize(d)));
    return b;
}

// What the tests compare of a stored item: key, place and text. Width and kind are left out, so a
// test that depends on them reads the block or the display calls instead.
struct Item {
    int id, row, column;
    std::string text;
    bool operator==(const Item&) const = default;
};
// Found by the test library when a comparison fails, so that two differing sections are printed as
// readable items rather than raw bytes.
std::ostream& operator<<(std::ostream& o, const Item& i) {
    return o << "{" << i.id << "," << i.row << "," << i.column << ",\"" << i.text << "\"}";
}

// Each test starts from a new panel without static items and reaches the routines through the
// dispatcher. Section() reads the stored bytes directly, so a result is checked independently of
// GET and NEXT.
class StaticItems : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // An enumeration keeps its place between NEXT calls. Resetting it here keeps a test from
        // depending on where an earlier one stopped.
        ResetStaticEnumeration();
        Block panel = test::PanelBlock("STATICS", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
    }
    // Section 2 as it stands, in order.
    std::vector<Item> Section() {
        // Items are returned in stored order and are not sorted here, so comparing the whole
        // vector also proves the order that SET keeps.
        std::vector<Item> items;
        for (ElementRecord e : SectionElements(CurrentPointers().staticSection)) {
            // Word 4 is the text length, which may differ from the size of part D. The smaller of
            // the two is taken below, so a stored length beyond part D does not read past the
            // element.
            const size_t n = ClampSize(e.Word(4));
            items.push_back({e.PartB().I16(0), e.PartB().I16(2), e.PartB().I16(4),
                             std::string(e.PartD().data(), e.PartD().data() + std::min(n, e.PartD().size()))});
        }
        return items;
    }
    // The block is taken by value: whatever the call writes back lands in the copy, and the
    // caller's block keeps the values it was built with.
    int16_t Set(Block b) { return Call(SET_STATIC_ITEM, b); }
};

// The four items go in out of order, at rows 5, 1, 1 and 3. Rows are compared first and columns
// second, so (1,2) comes before (1,40), and an id of 0 has no influence on the place.
TEST_F(StaticItems, SetKeepsRowColumnOrderAndMatchesByIdOrPosition) {
    ASSERT_EQ(Set(Static(1, 5, 2, "Total")), 0);
    ASSERT_EQ(Set(Static(0, 1, 2, "Order")), 0);
    ASSERT_EQ(Set(Static(2, 1, 40, "Date")), 0);
    ASSERT_EQ(Set(Static(0, 3, 2, "Items")), 0);
    EXPECT_EQ(Section(), (std::vector<Item>{{0, 1, 2, "Order"}, {2, 1, 40, "Date"}, {0, 3, 2, "Items"},
                                            {1, 5, 2, "Total"}}));

    // The cases build on one another: each starts from the section the previous one left, so they
    // cannot be reordered or run singly. Item 1, for example, is changed at row 5 in the second
    // case and moved from there to row 0 in the third.
    struct Case {
        const char* what;
        Block block;
        std::vector<Item> after;
    } cases[] = {
        {"id 0 at a taken position replaces that item", Static(0, 3, 2, "Lines"),
         {{0, 1, 2, "Order"}, {2, 1, 40, "Date"}, {0, 3, 2, "Lines"}, {1, 5, 2, "Total"}}},
        {"an id found anywhere is changed, not doubled", Static(1, 5, 2, "Sum"),
         {{0, 1, 2, "Order"}, {2, 1, 40, "Date"}, {0, 3, 2, "Lines"}, {1, 5, 2, "Sum"}}},
        {"an id moved up goes to its ordered place", Static(1, 0, 0, "Sum"),
         {{1, 0, 0, "Sum"}, {0, 1, 2, "Order"}, {2, 1, 40, "Date"}, {0, 3, 2, "Lines"}}},
        {"an id moved down goes to its ordered place", Static(2, 4, 1, "Date"),
         {{1, 0, 0, "Sum"}, {0, 1, 2, "Order"}, {0, 3, 2, "Lines"}, {2, 4, 1, "Date"}}},
        {"a longer text grows the item in place", Static(0, 1, 2, "Order number"),
         {{1, 0, 0, "Sum"}, {0, 1, 2, "Order number"}, {0, 3, 2, "Lines"}, {2, 4, 1, "Date"}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Set(c.block), 0);
        EXPECT_EQ(Section(), c.after);
    }
    // A shorter text leaves no tail of the old one behind.
    ASSERT_EQ(Set(Static(0, 1, 2, "No")), 0);
    // Part D has 12 bytes, the length of the earlier "Order number", so any byte left over from it
    // would show up behind "No".
    Block get = Static(0, 1, 2, "", 0, 12);
    ASSERT_EQ(Call(GET_STATIC_ITEM, get), 0);
    EXPECT_EQ(get.DText(0, 12), std::string("No") + std::string(10, '\0'));
}

// With a text length of 0 the stored length is used, and both counts are written back: "Customer"
// read into 10 bytes answers D 8 and length 8, into 4 bytes D 4 and length 8. With a length given,
// the counts stay as they were, and the smaller of length, part D and stored text is copied. No
// match answers 1 and leaves text and counts alone.
TEST_F(StaticItems, GetCopiesTextByTheCountsAndNeverPastPartD) {
    ASSERT_EQ(Set(Static(7, 2, 3, "Customer")), 0);
    struct Case {
        const char* what;
        int id, row, column;
        int16_t d, textLength;
        int16_t result;
        std::string text;
        int16_t dAfter, lengthAfter;
    } cases[] = {
        {"by id without a position", 7, 0, 0, 10, 0, 0, std::string("Customer") + std::string(2, '\0'), 8, 8},
        {"by position", 0, 2, 3, 4, 0, 0, "Cust", 4, 8},
        {"a text length asks for at most that many", 7, 0, 0, 6, 3, 0, std::string("Cus") + std::string(3, '\0'), 6, 3},
        {"a text length beyond part D is cut to it", 7, 0, 0, 2, 9, 0, "Cu", 2, 9},
        {"no match", 8, 0, 0, 4, 0, 1, std::string(4, '\0'), 4, 0},
        {"no match by position", 0, 2, 4, 4, 0, 1, std::string(4, '\0'), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block b({0, 12, 4, c.d, c.textLength}, ClampSize(c.d) + 4);  // 4 guard bytes behind part D
        b.SetB(0, static_cast<int16_t>(c.id));
        b.SetB(1, static_cast<int16_t>(c.row));
        b.SetB(2, static_cast<int16_t>(c.column));
        EXPECT_EQ(Call(GET_STATIC_ITEM, b), c.result);
        // The text is compared over the D size that was asked for, not the one written back, so
        // bytes that the copy did not reach are checked as well.
        EXPECT_EQ(b.DText(0, ClampSize(c.d)), c.text);
        EXPECT_EQ(b.DText(ClampSize(c.d), 4), std::string(4, '\0'));
        EXPECT_EQ(b.Word(3), c.dAfter);
        EXPECT_EQ(b.Word(4), c.lengthAfter);
    }
}

// The items are set from the bottom row up, so "ABC" can come only from the order in the section
// and not from the order of the calls.
TEST_F(StaticItems, NextEnumeratesInOrderAndDeleteRemoves) {
    ASSERT_EQ(Set(Static(0, 4, 1, "C")), 0);
    ASSERT_EQ(Set(Static(3, 2, 1, "B")), 0);
    ASSERT_EQ(Set(Static(0, 1, 1, "A")), 0);
    auto enumerate = [&] {
        std::string seen;
        Block b = Static(0, 0, 0, "", 0, 2);
        // The first word is set to -1 once, before the loop, and starts the enumeration at the
        // first item. Later calls go on from the same block as the previous call left it, until
        // the answer is no longer 0.
        StoreI16(b.data(), -1);
        while (Call(NEXT_STATIC_ITEM, b) == 0) seen += b.DText(0, 1);
        return seen;
    };
    EXPECT_EQ(enumerate(), "ABC");
    Block byId = Static(3, 0, 0, "");
    EXPECT_EQ(Call(DELETE_STATIC_ITEM, byId), 0);
    Block byPosition = Static(0, 4, 1, "");
    EXPECT_EQ(Call(DELETE_STATIC_ITEM, byPosition), 0);
    // The item at this position has just been deleted, so the same block finds no match and the
    // answer is 1.
    EXPECT_EQ(Call(DELETE_STATIC_ITEM, byPosition), 1);
    EXPECT_EQ(enumerate(), "A");
}

TEST_F(StaticItems, AWidthOfZeroIsMeasuredWithADisplayOnly) {
    scripted::SetAnswer("MeasureStaticTextWidth", 41);
    Block b = Static(1, 1, 1, "Name  ");
    // Static() fills in a width of 50, which would keep the text from being measured.
    b.SetB(3, 0);
    ASSERT_EQ(Set(b), 0);
    Block get = Static(1, 0, 0, "");
    ASSERT_EQ(Call(GET_STATIC_ITEM, get), 0);
    EXPECT_EQ(get.B(3), kLocalBuild ? 0 : 41);
    // The trimmed text is measured, with the item's font.
    EXPECT_EQ(scripted::CallsNamed({"MeasureStaticTextWidth"}),
              kLocalBuild ? std::vector<std::string>{} : std::vector<std::string>{"MeasureStaticTextWidth(Name,0)"});
}

TEST_F(StaticItems, ADrawnWindowDrawsNewItemsAndErasesChangedOnes) {
    // With this byte at 2 the window counts as drawn, so SET and DELETE make display calls. The
    // cell size of 8 x 16 pixels is what the rectangles further down are worked out from.
    CurrentPointers().window.c.SetByte(wc::paint2, 2);
    CurrentPointers().window.b.SetI16(wb::cellWidth, 8);
    CurrentPointers().window.b.SetI16(wb::cellHeight, 16);
    scripted::DisplayCalls().clear();
    // For kind 'l' the text byte chooses the direction of the line. This one is horizontal and
    // takes its length from the width in B(3); the vertical one below takes it from B(4).
    Block line = Static(1, 2, 3, "\xC4", 'l');
    line.SetB(3, 40);
    ASSERT_EQ(Set(line), 0);
    Block vertical = Static(2, 2, 9, "\xBA", 'l');
    vertical.SetB(4, 30);
    ASSERT_EQ(Set(vertical), 0);
    Block text = Static(3, 4, 1, "Hello ", 'a');
    ASSERT_EQ(Set(text), 0);
    EXPECT_EQ(scripted::DisplayCalls(),
              (std::vector<std::string>{"GetStockFontForKind(v)", "DrawHorizontalCellLine(2,3,40,0,0)",
                                        "GetStockFontForKind(v)", "DrawVerticalCellLine(2,9,30,0,0)",
                                        "GetStockFontForKind(v)", "DrawFieldText(4,1,50,0,Hello,0,a)"}));
    // A changed item erases the larger of its rectangles: 50 tenths wide,
    // one label line high (240 / 16 x 16 / 10 pixels).
    scripted::DisplayCalls().clear();
    // The new width of 20 tenths is 16 pixels and the old one of 50 is 40, so 40 is erased. The
    // top is 4 x 16 = 64 and the left edge 1 x 8 = 8. Unlike a new item, a changed one is not
    // drawn by the call itself; its area is just invalidated.
    Block shorter = Static(3, 4, 1, "Hi", 'a');
    shorter.SetB(3, 20);
    ASSERT_EQ(Set(shorter), 0);
    EXPECT_EQ(scripted::DisplayCalls(), (std::vector<std::string>{"InvalidatePanelArea(64,8,40,24)"}));
    scripted::DisplayCalls().clear();
    // The id alone finds the line. Its row 2 starts at pixel 32, and one pixel higher gives 31;
    // the left edge is 3 x 8 = 24 and the width 40 x 8 / 10 = 32.
    Block gone = Static(1, 0, 0, "");
    ASSERT_EQ(Call(DELETE_STATIC_ITEM, gone), 0);
    // A line is one pixel higher.
    EXPECT_EQ(scripted::DisplayCalls(), (std::vector<std::string>{"InvalidatePanelArea(31,24,32,16)"}));
}

TEST_F(StaticItems, WithoutADisplayALongTextIsDrawnFromA512ByteCopy) {
    CurrentPointers().window.c.SetByte(wc::paint2, 2);
    Block long_ = Static(1, 1, 1, std::string(600, 'x'));
    ASSERT_EQ(Set(long_), 0);
    const std::vector<std::string> drawn = scripted::CallsNamed({"DrawFieldText"});
    ASSERT_EQ(drawn.size(), 1u);
    // The commas on both sides fix the length of the run: a text one character longer or shorter
    // would not be found.
    EXPECT_NE(drawn[0].find("," + std::string(kLocalBuild ? 512 : 600, 'x') + ","), std::string::npos);
}

// The two texts take 64766 bytes, so another 1000 would pass what a 16-bit length can count.
// Growing the second text to 32766 gives 65532 bytes before the tables and other parts of the
// elements are added.
TEST_F(StaticItems, ASetThePanelCannotHoldChangesNothing) {
    ASSERT_EQ(Set(Static(1, 1, 1, std::string(32766, 'x'))), 0);
    ASSERT_EQ(Set(Static(2, 2, 1, std::string(32000, 'y'))), 0);
    const ByteView object = StoreObjectView(CurrentPanelObject());
    // The bytes are copied because a view shows the object as it is at the time of reading;
    // comparing the view with itself later would prove nothing.
    const std::vector<uint8_t> before(object.data(), object.data() + object.size());
    EXPECT_EQ(Set(Static(3, 3, 1, std::string(1000, 'z'))), 3);   // a new item
    EXPECT_EQ(Set(Static(2, 2, 1, std::string(32766, 'z'))), 3);  // an item that grows
    EXPECT_EQ(Set(Static(2, 0, 0, "moved")), 3);                   // a move needs room for a copy
    // The object is looked up again, so the comparison does not rely on it having stayed at the
    // same address.
    const ByteView after = StoreObjectView(CurrentPanelObject());
    EXPECT_EQ(std::vector<uint8_t>(after.data(), after.data() + after.size()), before);
}

TEST_F(StaticItems, ItemsSurviveALibraryRoundTripAndABadSectionIsRefused) {
    ASSERT_EQ(CreateLib("statics.pan"), 0);
    ASSERT_EQ(Set(Static(1, 1, 1, "Kept")), 0);
    ASSERT_EQ(Set(Static(0, 2, 1, "\xCD", 'l')), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    EXPECT_EQ(test::ValidateLibraryFile("statics.pan").Text(), "");

    // The panel is loaded after a fresh start, so what Section() shows next has come from the
    // library file and not from memory.
    Fresh();
    ResetStaticEnumeration();
    ASSERT_EQ(OpenLib("statics.pan"), 0);
    auto name = test::NameBlock("STATICS");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    EXPECT_EQ(Section(), (std::vector<Item>{{1, 1, 1, "Kept"}, {0, 2, 1, "\xCD"}}));

    // A static element whose length runs past its section reads as no panel.
    const ByteView s = CurrentPointers().staticSection;
    // The first word is the length of the first element. With 2 added, the next element would be
    // looked for two bytes too late. WRITE_PANEL still answers 0 for such a section; it is the
    // load that refuses it.
    s.SetU16(0, static_cast<uint16_t>(s.U16(0) + 2));
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    Fresh();
    ASSERT_EQ(OpenLib("statics.pan"), 0);
    EXPECT_EQ(Call(LOAD_PANEL, name), 1);
}

}  // namespace
}  // namespace kiv
