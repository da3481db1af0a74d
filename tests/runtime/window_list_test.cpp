// Window records through the call interface: opening (explicit and from a
// panel), numbers and duplicate names, GET-WINDOW and SET-WINDOW, selecting,
// scrolling, clearing and closing, and the trace's panel names.
#include "runtime/window_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/call_trace.h"
#include "runtime/panel_object.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/display_sequence.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::Name8;
using test::NameBlock;
using test::PanelBlock;
using test::WindowBlock;

// The tests share one pattern: fill a call block, send it through Call, then read back the current
// window's record and the display calls that were recorded. B() and C() fetch their views anew
// from CurrentPointers() each time, because opening, selecting or closing changes which record is
// current; a view kept across such a call could show the wrong window. In these tests a call
// returns 0 when it worked and 1 when it was refused.
class WindowListTest : public test::RuntimeTest {
protected:
    ByteView B() { return CurrentPointers().window.b; }
    ByteView C() { return CurrentPointers().window.c; }
    // The name is the first eight bytes of part C, padded with blanks, so expected values are
    // written at full width, such as "FIRST   ".
    std::string WindowName() { return std::string(reinterpret_cast<const char*>(C().data()), 8); }
    // Walks the list itself, from a null start until no record follows, so it also shows records
    // left behind by a failed open.
    int Count() {
        int n = 0;
        for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r)) ++n;
        return n;
    }
    // Hands back the call's result so that a test can expect a refusal. The block is local, so a
    // test that needs what the call writes back must build its own.
    int16_t Open(const std::string& name, int16_t columns = 40, int16_t rows = 10, const std::string& caption = "") {
        Block b = WindowBlock(name, columns, rows, caption);
        return Call(OPEN_WINDOW, b);
    }
};

TEST_F(WindowListTest, ExplicitWindowRecord) {
    Block b = WindowBlock("MAIN", 60, 20, "Main window");
    b.SetB(9, 50);  // virtual rows; virtual columns 0 becomes the visible 60
    ASSERT_EQ(Call(OPEN_WINDOW, b), 0);
    uint8_t* record = CurrentWindowRecord();
    ASSERT_NE(record, nullptr);
    // The record's first word is its whole length: the fixed part plus 80 bytes of caption area,
    // although this caption has only 11 characters.
    EXPECT_EQ(LoadU16(record), kWindowFixedSize + 80);
    EXPECT_EQ(LoadI16(record + 6), static_cast<int16_t>(kWindowPartCSize));
    EXPECT_EQ(B().I16(wb::number), 1);
    EXPECT_EQ(B().I16(wb::virtualColumns), 60);
    EXPECT_EQ(B().I16(wb::virtualRows), 50);
    EXPECT_EQ(B().I16(wb::cellWidth), 8);
    EXPECT_EQ(B().I16(wb::fineHeight), 256);
    EXPECT_EQ(C().Byte(wc::paint), 1);
    EXPECT_EQ(CurrentPointers().RuntimeMode, 0);
    EXPECT_EQ(scripted::DisplayCalls(), std::vector<std::string>{"CreatePanelWindow"});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().window.d.data()), 11), "Main window");

    Block noWindow = WindowBlock("HIDDEN", 10, 5);
    noWindow.C(wc::show) = 'y';
    ASSERT_EQ(Call(OPEN_WINDOW, noWindow), 0);
    EXPECT_EQ(scripted::DisplayCalls().size(), 1u);  // 'y': no system window
    // The record takes the next number and counts in the list even though the display was not
    // called for it; the one call listed is still that of MAIN.
    EXPECT_EQ(B().I16(wb::number), 2);
    EXPECT_EQ(Count(), 2);
}

TEST_F(WindowListTest, NumbersAndDuplicateNames) {
    ASSERT_EQ(Open("A"), 0);
    ASSERT_EQ(Open("B"), 0);
    // The refused open uses up no number: A and B hold 1 and 2, and the next window that opens
    // gets 3.
    EXPECT_EQ(Open("A"), 1);  // a name already open
    // With this setting a duplicate name is accepted, but the window is renamed after its number:
    // "winid" and three digits, here winid003.
    SetConfig("DUP", "1");
    Block again = WindowBlock("A", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, again), 0);
    // The new name is also written into the caller's block, which is how the program learns what
    // to call the window by.
    EXPECT_EQ(again.CText(0, 8), "winid003");
    EXPECT_EQ(WindowName(), "winid003");
    // Continues at 4 because 1 to 3 are taken; after the loop each number up to kMaxWindowNumber
    // has a window.
    for (int i = 4; i <= kMaxWindowNumber; ++i) ASSERT_EQ(Open("W" + std::to_string(i)), 0) << i;
    // The name is new, so this refusal comes from the full list and not from a duplicate.
    EXPECT_EQ(Open("FIFTY"), 1);
    EXPECT_EQ(Count(), kMaxWindowNumber);
}

TEST_F(WindowListTest, WindowOpenedFromAPanelTakesItsSizeAndCaption) {
    Block panel = PanelBlock("ORDERS", {0, 12});
    panel.SetB(0, 70);   // width
    panel.SetB(1, 22);   // height
    panel.SetB(2, 3);    // position row
    panel.SetB(3, 5);    // position column
    panel.SetB(17, 10);  // cell width
    panel.C(38) = 4;     // background colour
    panel.C(74) = 'd';   // type letter
    panel.SetD(0, "Order entry!");
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    ASSERT_EQ(CreateLib("o.pan"), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    // The panel is now written to o.pan; the session ends here so that the open further down works
    // from the library and not from what SET_PANEL left behind.
    Call(END_SESSION);
    scripted::Reset();

    ASSERT_EQ(OpenLib("o.pan"), 0);
    // The name, size and caption are left empty and only a panel is named, so the values checked
    // below have to come from that panel.
    Block b = WindowBlock("", 0, 0);
    b.SetC(wc::panel, "ORDERS  ");
    ASSERT_EQ(Call(OPEN_WINDOW, b), 0);
    EXPECT_EQ(WindowName(), "ORDERS  ");
    EXPECT_EQ(B().I16(wb::visibleColumns), 70);
    EXPECT_EQ(B().I16(wb::virtualRows), 22);
    EXPECT_EQ(B().I16(wb::positionRow), 3);
    EXPECT_EQ(B().I16(wb::positionColumn), 5);
    EXPECT_EQ(B().I16(wb::cellWidth), 10);
    EXPECT_EQ(B().I16(wb::fineWidth), 80);
    EXPECT_EQ(C().Byte(wc::background), 4);
    EXPECT_EQ(C().Byte(wc::type), 'd');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(C().data()) + 8, 8), "ORDERS  ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().window.d.data()), 12), "Order entry!");
    EXPECT_EQ(CurrentPointers().properties.b.I16(4), 0);  // the panel's position moved to the window
    EXPECT_EQ(CurrentPointers().properties.b.I16(6), 0);
    EXPECT_EQ(scripted::DisplayCalls().back(), "CreatePanelWindow");

    // A panel that cannot be found fails the whole open with 1, and ORDERS stays the only window.
    Block missing = WindowBlock("", 0, 0);
    missing.SetC(wc::panel, "NOPANEL ");
    EXPECT_EQ(Call(OPEN_WINDOW, missing), 1);
    EXPECT_EQ(Count(), 1);  // the window made for it is gone again
}

TEST_F(WindowListTest, GetWindowCopiesAtTheCallersSizes) {
    ASSERT_EQ(Open("CAP", 40, 10, "A caption"), 0);
    // captionPart is the room the caller has for the caption; captionLength limits the characters,
    // with 0 asking for the whole caption. word3 and word4 are what the call leaves in those two
    // header words.
    struct Case {
        const char* what;
        int16_t partB, captionPart, captionLength;
        std::string caption;
        int16_t word3, word4;
    };
    const Case cases[] = {
        {"whole caption part", 42, 80, 0, "A caption", 80, 9},
        {"caption cut to the caller", 42, 80, 4, "A ca", 80, 4},
        {"short part B", 20, 10, 0, "A caption", 10, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block b({0, c.partB, static_cast<int16_t>(kWindowPartCSize), c.captionPart, c.captionLength},
                ClampSize(c.captionPart));
        b.SetC(0, "CAP     ");
        // Stars mark the caption area so that bytes the call did not write can be told from bytes
        // it set to zero.
        std::memset(&b.bytes[b.DAt()], '*', ClampSize(c.captionPart));
        ASSERT_EQ(Call(GET_WINDOW, b), 0);
        EXPECT_EQ(b.DText(0, c.caption.size()), c.caption);
        // With length 0 a zero byte follows the text: in the third case 9 characters and the zero
        // fill the 10 bytes. With length 4 only "A ca" is written and the next byte is still a
        // star.
        if (ClampSize(c.captionPart) > c.caption.size()) {
            EXPECT_EQ(b.bytes[b.DAt() + c.caption.size()], c.captionLength ? '*' : 0);
        }
        EXPECT_EQ(b.Word(3), c.word3);
        EXPECT_EQ(b.Word(4), c.word4);
        // The wb offsets count bytes while the block's B() counts two-byte words, hence the
        // division by 2.
        EXPECT_EQ(b.B(wb::number / 2), 1);
        if (c.partB == 20) {
            EXPECT_EQ(b.bytes[b.CAt() - 1], 0);  // the handle words were not reached
        }
    }
    Block absent = WindowBlock("NONE", 0, 0);
    EXPECT_EQ(Call(GET_WINDOW, absent), 1);
    // With an empty name the window is looked up by the number in the first word of part B.
    Block byNumber = WindowBlock("", 0, 0);
    byNumber.SetB(0, 1);
    ASSERT_EQ(Call(GET_WINDOW, byNumber), 0);
    EXPECT_EQ(byNumber.CText(0, 3), "CAP");
}

TEST_F(WindowListTest, SetWindowChangesTheRecordButNotItsNumberOrHandles) {
    ASSERT_EQ(Open("ONE"), 0);
    ASSERT_EQ(Open("TWO"), 0);
    B().SetU32(wb::handle, 0xABCD);  // as the display would have stored it
    // Forgets the calls made by the two opens, so that the exact sequence expected below holds
    // only what SET_WINDOW causes.
    scripted::Reset();
    Block change = WindowBlock("TWO", 50, 12, "New caption");
    change.SetB(0, 7);          // a number the caller made up
    change.SetB(2, 0x1111);     // and a handle
    change.C(wc::show) = 'a';
    ASSERT_EQ(Call(SET_WINDOW, change), 0);
    // Finding the window under 2, and nothing under 7 below, shows that the caller's number was
    // ignored.
    ASSERT_EQ(SelectWindowByNumber(2), 0);
    EXPECT_EQ(B().U32(wb::handle), 0xABCDu);
    EXPECT_EQ(B().I16(wb::visibleColumns), 50);
    EXPECT_EQ(SelectWindowByNumber(7), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().window.d.data()), 11), "New caption");
    const auto& calls = scripted::DisplayCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetWindowCaption"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PlacePanelWindow(0)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ApplyShowMode(a)"), calls.end());
    // The caption drawn again, the window placed for its new size, the new
    // show letter applied, in that order and nothing else.
    scripted::ExpectSequence({"SetWindowCaption", "PlacePanelWindow(0)", "ApplyShowMode(a)"});
    // Outside a local build the letter is cleared once it has been applied; a local build keeps it
    // in the record.
    EXPECT_EQ(C().Byte(wc::show), kLocalBuild ? 'a' : 0);  // the one-shot letter
}

TEST_F(WindowListTest, SelectWindowMakesItTheNewest) {
    ASSERT_EQ(Open("FIRST"), 0);
    ASSERT_EQ(Open("SECOND"), 0);
    auto first = NameBlock("FIRST");
    // The result is a position counted from the newest window, starting at 1: SECOND is 1 and
    // FIRST is 2 until the selection moves it to the front.
    EXPECT_EQ(FindWindowRecord(Name8("FIRST").data()), 2);
    ASSERT_EQ(Call(SELECT_WINDOW, first), 0);
    EXPECT_EQ(FindWindowRecord(Name8("FIRST").data()), 1);
    EXPECT_EQ(WindowName(), "FIRST   ");
    auto none = NameBlock("NONE");
    EXPECT_EQ(Call(SELECT_WINDOW, none), 1);
    EXPECT_EQ(Call(ACTIVATE_WINDOW, first), 0);
    EXPECT_EQ(scripted::DisplayCalls().back(), "ActivateCurrentWindow");
}

TEST_F(WindowListTest, ScrollingMovesTheOriginWithinTheVirtualArea) {
    struct Case {
        int action, value;
        int16_t column, row;  // origin before
        int16_t wantColumn, wantRow;
    };
    // The window shows 40 by 25 of a 60 by 100 area, so the origin can go no further than column
    // 60 - 40 = 20 and row 100 - 25 = 75. For 104 and 105 the value works as a percentage of that
    // range: 40 gives row 75 * 40 / 100 = 30. Values outside it are held at the ends, so 400 gives
    // column 20 and -50 gives row 0.
    const Case cases[] = {
        {16, 0, 0, 70, 0, 75},   {15, 0, 0, 10, 0, 0},  {4, 0, 0, 74, 0, 75}, {3, 0, 0, 5, 0, 4},
        {2, 0, 3, 0, 4, 0},      {18, 0, 5, 0, 20, 0},  {17, 0, 5, 0, 0, 0},  {104, 40, 0, 0, 0, 30},
        {105, 100, 0, 0, 20, 0}, {105, 400, 0, 0, 20, 0}, {104, -50, 0, 0, 0, 0},
    };
    Block b = WindowBlock("SCROLL", 40, 25);
    b.SetB(8, 60);   // virtual columns
    b.SetB(9, 100);  // virtual rows
    ASSERT_EQ(Call(OPEN_WINDOW, b), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action));
        // Each case sets its own origin, so none depends on where the one before it stopped.
        B().SetI16(wb::originColumn, c.column);
        B().SetI16(wb::originRow, c.row);
        ScrollWindow(c.action, c.value);
        EXPECT_EQ(B().I16(wb::originColumn), c.wantColumn);
        EXPECT_EQ(B().I16(wb::originRow), c.wantRow);
    }
    B().SetI16(wb::cellWidth, 0);  // never divides by a zero cell
    ScrollWindow(1, 0);
    scripted::Reset();
    // Row 75 is already the last possible origin, so scrolling to the end has nothing to move and
    // must not reach the display.
    B().SetI16(wb::originRow, 75);
    ScrollWindow(16, 0);
    EXPECT_TRUE(scripted::DisplayCalls().empty());  // nothing changed
}

TEST_F(WindowListTest, ClosingAParentClosesItsChildrenAndTheirPanels) {
    ASSERT_EQ(Open("PARENT"), 0);
    Block child = WindowBlock("CHILD", 20, 5);
    // Word 1 of part B is the parent's number: PARENT is window 1 and CHILD is 2, which makes
    // GRAND, with 2 here, a child of CHILD.
    child.SetB(1, 1);
    ASSERT_EQ(Call(OPEN_WINDOW, child), 0);
    Block grandchild = WindowBlock("GRAND", 10, 5);
    grandchild.SetB(1, 2);
    ASSERT_EQ(Call(OPEN_WINDOW, grandchild), 0);
    Block panel = PanelBlock("INGRAND", {});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    ASSERT_EQ(Open("OTHER"), 0);
    ASSERT_EQ(Count(), 4);

    auto parent = NameBlock("PARENT");
    // CLOSE_WINDOW takes no name and acts on the current window, so the parent has to be selected
    // first. OTHER has no parent and is the one window that survives.
    ASSERT_EQ(Call(SELECT_WINDOW, parent), 0);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(WindowName(), "OTHER   ");
    EXPECT_EQ(FindPanelObjectOfWindow(Name8("INGRAND").data(), 0), nullptr);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    // With the list empty there is nothing to close, and the call reports 1.
    EXPECT_EQ(Call(CLOSE_WINDOW), 1);
}

TEST_F(WindowListTest, ClearWindowDropsItsPanels) {
    ASSERT_EQ(Open("W"), 0);
    Block p1 = PanelBlock("P1", {}), p2 = PanelBlock("P2", {});
    ASSERT_EQ(Call(SET_PANEL, p1), 0);
    ASSERT_EQ(Call(SET_PANEL, p2), 0);
    // Both paint bytes get values other than 1, so the 1s found afterwards must have been set by
    // the clearing. The window itself stays open.
    C().SetByte(wc::paint, 0);
    C().SetByte(wc::paint2, 2);
    ASSERT_EQ(Call(CLEAR_WINDOW), 0);
    EXPECT_EQ(FindPanelObject(Name8("P1").data()), nullptr);
    EXPECT_EQ(FindPanelObject(Name8("P2").data()), nullptr);
    EXPECT_EQ(CurrentPanelObject(), nullptr);
    EXPECT_EQ(C().Byte(wc::panel), 0);
    EXPECT_EQ(C().Byte(wc::paint), 1);
    EXPECT_EQ(C().Byte(wc::paint2), 1);
    auto p1Name = NameBlock("P1");
    EXPECT_EQ(Call(SET_CURRENT_PANEL, p1Name), 1);
}

// A menu behind the list in the GlobalStore moves as records come and go; the
// current menu entries move with it.
TEST_F(WindowListTest, MenuEntriesFollowTheObjectsBehindTheList) {
    ASSERT_EQ(Open("FIRST"), 0);
    uint8_t* menu = AppendGlobalObject(40);
    ASSERT_NE(menu, nullptr);
    std::memcpy(menu + 20, "MENUITEM", 8);
    // The view starts 20 bytes into the object, so a move has to keep the offset within the object
    // and not just point at its start.
    CurrentPointers().menu.b = ByteView(menu + 20, 8);
    for (const char* name : {"SECOND", "THIRD"}) {
        ASSERT_EQ(Open(name, 40, 10, "a caption"), 0);
        // Reads through CurrentPointers() and not through the local menu pointer, which is out of
        // date once the object has moved.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().menu.b.data()), 8), "MENUITEM");
    }
    // Closing shortens the list, so this covers a move in the other direction.
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().menu.b.data()), 8), "MENUITEM");
    CurrentPointers().menu = {};
}

TEST_F(WindowListTest, TraceNamesThePanelsWithoutChangingTheSelection) {
    SetConfig("DBG", "2");
    // The trace is reset after DBG is set, so that it starts under the new setting.
    ResetCallTraceForTests();
    Block p = PanelBlock("FIRSTP", {});
    ASSERT_EQ(Call(SET_PANEL, p), 0);  // window 1, named after its panel
    ASSERT_EQ(Open("SECOND"), 0);
    Block q = PanelBlock("SECONDP", {});
    ASSERT_EQ(Call(SET_PANEL, q), 0);
    // The trace has to look up window 1 for its panel name while SECOND is current; the window
    // name checked afterwards shows that the selection was left alone or put back.
    CurrentPointers().SwitchWindow = 1;
    TraceConverseKey(-3);
    EXPECT_EQ(WindowName(), "SECOND  ");
    // The trace is closed before its file is read, so that the lines written are complete on disk.
    CloseCallTrace();
    std::ifstream in(std::string(GetPrefix()) + "DBG.000");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The key is written with its sign and three digits, -3 as -003, and panel names at their full
    // eight characters, which explains the blanks before the line ends.
    EXPECT_NE(text.find("key=-003 panel=SECONDP \nswitch=FIRSTP  \n"), std::string::npos) << text;
    ResetCallTraceForTests();
}

}  // namespace
}  // namespace kiv
