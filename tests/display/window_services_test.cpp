// Window geometry and services: the record following the user's sizing,
// scroll bars shown and hidden once per change, status-bar texts in parts,
// pointer shapes, and hundredths of an inch to cells.
#include "display/field_controls.h"
#include "runtime/input_checks.h"
#include "runtime/view_geometry.h"
#include "tests/display/display_test_support.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;
using WindowServices = DisplayTest;

// Gives the client area, not the frame, the asked size by growing the rectangle for the window's
// present style. AdjustWindowRectEx leaves scroll bars out of its sum, so a caller whose window
// shows a horizontal bar has to add the bar's height itself.
void SizeClient(HWND h, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)));
    SetWindowPos(h, 0, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

TEST_F(WindowServices, SizingFollowsInCellsAndTheBarFollowsTheNeed) {
    Block b = WindowBlock("GROW", 40, 10);
    b.C(wc::type) = 'r';
    b.SetB(8, 60);  // virtual columns
    Open(b);
    const HWND h = Handle();
    ASSERT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL) << "fewer visible than virtual columns";
    // The steps run in order on one window, and each starts from the bar state the step before it
    // left. Cells here are 8 pixels wide: the last width, 30 * 8 + 4 = 244, holds 30 whole
    // columns, and the 4 pixels left over must not count as another.
    struct Step {
        int width, height;
        int16_t columns, rows;
        bool bar;
    } steps[] = {
        {60 * 8, 160, 60, 10, false},  // all virtual columns fit: the bar goes
        {62 * 8, 160, 62, 10, false},  // still fits: nothing changes
        {30 * 8 + 4, 160, 30, 10, true},
    };
    for (const Step& s : steps) {
        // The style is read again on each pass because the bar comes and goes. The first step
        // still has the bar and asks for its height on top of the 160 pixels; the next two start
        // without it.
        SizeClient(h, s.width, s.height + ((GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0));
        EXPECT_EQ(CurrentPointers().window.b.I16(wb::visibleColumns), s.columns) << s.width;
        EXPECT_EQ((GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL) != 0, s.bar) << s.width;
    }
}

TEST_F(WindowServices, GrowingPastTheVirtualEdgePullsTheOriginBack) {
    Block b = WindowBlock("SCROLL", 60, 10);
    b.C(wc::type) = 'r';
    b.SetB(8, 80);
    Open(b);
    // Written straight into the block to make an origin that is too large: column 30 plus 60
    // visible columns would reach 90, past the 80 virtual ones.
    CurrentPointers().window.b.SetI16(wb::originColumn, 30);
    SizeClient(Handle(), 60 * 8, 10 * 16 + GetSystemMetrics(SM_CYHSCROLL));
    // The largest origin that still fills the window is 80 - 60 = 20.
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::originColumn), 20);
}

TEST_F(WindowServices, MinimisingZeroesTheCellsAndSetsTheLetter) {
    Block b = WindowBlock("MIN", 40, 10);
    b.C(wc::type) = 'r';
    Open(b);
    // The last argument asks for size events. It has to be in place before the window is
    // minimised, or the missing event checked below would prove nothing.
    Converse(0, 0, 0, 'y');
    ShowWindow(Handle(), SW_MINIMIZE);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::visibleColumns), 0);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::visibleRows), 0);
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::show), 'i');
    EXPECT_NE(CurrentPointers().PendingEvent, -9) << "no size event for a minimised window";
    ShowWindow(Handle(), SW_RESTORE);
    // Restoring has to work the cell counts out again from the client area, since minimising
    // stored zeros over them.
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::visibleColumns), 40);
    EXPECT_EQ(CurrentPointers().PendingEvent, -9) << "the converse asked for size events";
}

TEST_F(WindowServices, CompanionSizedFitsItsPanelWindowAboveTheBar) {
    Block b = WindowBlock("BAR", 30, 6);
    // With this option the panel window sits inside a companion window that also carries the
    // status bar, so GetParent finds the companion.
    b.C(wc::options) = 0x20;
    Open(b);
    const HWND panel = Handle(), companion = GetParent(panel);
    ASSERT_NE(companion, 0u);
    SizeClient(companion, 400, 300);
    RECT bar, client;
    // A client rectangle starts at 0, so its bottom is the bar's height. The panel gets the full
    // 400 pixels across and, down, what is left of 300 after that height.
    GetClientRect(GetDlgItem(companion, kStatusBarId), &bar);
    GetClientRect(panel, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300 - bar.bottom);
    // The companion's size message changes the panel window as well, and handling it must leave
    // the current window and its handle as they were.
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::number), Number()) << "the panel window stays current";
    EXPECT_EQ(Handle(), panel);
}

TEST_F(WindowServices, MovingStoresThePositionInUnits) {
    Block b = WindowBlock("MOVE", 20, 5);
    Open(b);
    const HWND h = Handle();
    RECT w;
    GetWindowRect(h, &w);
    POINT client{0, 0};
    // The stored position is that of the client area's corner, not of the frame, so the corner is
    // taken in screen coordinates before the move and the same offsets are added to it afterwards.
    ClientToScreen(h, &client);
    SetWindowPos(h, 0, w.left + 41, w.top + 19, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // One unit is 2 pixels across and 4 down here, and the division drops the remainder: a client
    // corner moved to x = 45 is stored as 22.
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::positionColumn), (client.x + 41) / 2);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::positionRow), (client.y + 19) / 4);
}

TEST_F(WindowServices, StatusTextsInParts) {
    Block b = WindowBlock("BAR", 40, 6);
    b.C(wc::options) = 0x20;
    Open(b);
    // A panel whose properties ask for the status bar.
    std::vector<uint8_t> pb(40, 0), pc(80, 0);
    pc[67] = 4;
    CurrentPointers().properties.b = ByteView(pb.data(), pb.size());
    CurrentPointers().properties.c = ByteView(pc.data(), pc.size());
    // The bar lives on the companion window that carries the panel window.
    HWND bar = GetDlgItem(GetParent(Handle()), kStatusBarId);
    ASSERT_NE(bar, 0u) << hl::WindowTreeText();
    // The first character names the separator. After it come groups of three: a width in tenths of
    // a column, a border letter and the text. Width 100 ends the first part after ten columns, and
    // -1 lets the last part run to the right edge.
    const std::string text = "/100/n/Name/-1/x/Ready/";
    SetStatusBarText(0, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    int edges[4] = {};
    ASSERT_EQ(SendMessageA(bar, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 2);
    EXPECT_EQ(edges[0], ColumnTenthsToPixels(100));
    EXPECT_EQ(edges[1], -1);
    char part[64] = {};
    const LRESULT first = SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(part));
    EXPECT_STREQ(part, "Name");
    // The high word of the SB_GETTEXT answer holds the drawing style, the low word the length. The
    // letter n is what turns the borders off.
    EXPECT_EQ(HIWORD(first) & SBT_NOBORDERS, static_cast<unsigned>(SBT_NOBORDERS));
    SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(part));
    EXPECT_STREQ(part, "Ready");
    // This text does not open with a separator, so it is shown whole as one part.
    const std::string plain = "All saved";
    SetStatusBarText(0, reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size()));
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(part));
    EXPECT_STREQ(part, "All saved");
    // A text past 255 characters is cut, never read past.
    const std::string longText(400, 'x');
    SetStatusBarText(0, reinterpret_cast<const uint8_t*>(longText.data()), static_cast<int>(longText.size()));
    // Larger than the 400 characters sent, so a text that was not cut would show up as a wrong
    // length and not overrun the buffer.
    char big[512] = {};
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(big));
    EXPECT_EQ(std::strlen(big), 255u);
    // The two views point into this test's local vectors and must be cleared before those are
    // destroyed.
    CurrentPointers().properties = {};
}

TEST_F(WindowServices, MousePointerShapes) {
    Open("PTR");
    // Order matters, as some numbers act on the shape left by earlier ones. -1 keeps the shape and
    // answers 0. -2 keeps it too, but answers 1 under the hourglass and 0 under the arrow. 11 is
    // refused with 1 and changes nothing, while -5 brings the arrow back.
    struct Step {
        int16_t number, answer;
        int cursor;  // IDC_ number now shown
    } steps[] = {
        {6, 0, 32514}, {-1, 0, 32514}, {-2, 1, 32514}, {0, 0, 32512}, {-2, 0, 32512},
        {1, 0, 32516}, {11, 1, 32516}, {-5, 0, 32512}, {10, 0, 32644}, {-1, 0, 32644},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SetMousePointer(s.number), s.answer) << s.number;
        EXPECT_EQ(GetCursor(), LoadCursorA(0, MAKEINTRESOURCEA(s.cursor))) << s.number;
    }
}

// The user drags the frame: a window that asked to keep its first size stops
// there, one that did not shrinks as the system allows.
TEST_F(WindowServices, DraggingTheFrameStopsAtTheFirstSizeWhenAsked) {
    for (const uint8_t options : {uint8_t{0x10}, uint8_t{0}}) {
        SCOPED_TRACE(options);
        Fresh();
        Block b = WindowBlock("KEEP", 40, 10);
        b.C(wc::type) = 'r';
        b.C(wc::options) = options;
        Open(b);
        const HWND h = Handle();
        ShowWindow(h, SW_SHOWNORMAL);
        hl::RunUntilIdle();
        RECT first;
        GetWindowRect(h, &first);
        // The right and bottom of a window rectangle lie just outside it, so 1 is taken off to
        // grip the last pixel of the corner. Dragging the corner tests width and height at once.
        const POINT from{first.right - 1, first.bottom - 1}, to{from.x - 150, from.y - 80};
        hl::ButtonDown(hl::Button::Left, from);
        hl::MoveMouse(to);
        hl::ButtonUp(hl::Button::Left, to);
        // The drag's messages have to be handled before the rectangle is measured.
        hl::RunUntilIdle();
        RECT now;
        GetWindowRect(h, &now);
        if (options) {
            EXPECT_EQ(now.right - now.left, first.right - first.left);
            EXPECT_EQ(now.bottom - now.top, first.bottom - first.top);
        } else {
            EXPECT_EQ(now.right - now.left, first.right - first.left - 150) << "the drag reached the window";
            EXPECT_EQ(now.bottom - now.top, first.bottom - first.top - 80);
        }
    }
}

TEST_F(WindowServices, AChildIsSizedNoLargerThanItsParentsClient) {
    const int16_t one = Open("ONE", 30, 8);
    const HWND parent = Handle();
    Block b = WindowBlock("TWO", 10, 3);
    // Naming the first window's number here makes the second its child, which is what the size
    // limits depend on.
    b.SetB(1, one);
    Open(b);
    MINMAXINFO mm{};
    // Values unlike any default, so that a minimum left alone can be told from one written anew.
    // The negative maximum position below must be replaced by 0, 0.
    mm.ptMinTrackSize = POINT{7, 9};
    mm.ptMaxPosition = POINT{-4, -4};
    EXPECT_EQ(SendMessageA(Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm)), 0);
    RECT c;
    GetClientRect(parent, &c);
    EXPECT_EQ(mm.ptMaxSize.x, c.right);
    EXPECT_EQ(mm.ptMaxSize.y, c.bottom);
    EXPECT_EQ(mm.ptMaxTrackSize.x, c.right);
    EXPECT_EQ(mm.ptMaxTrackSize.y, c.bottom);
    EXPECT_EQ(mm.ptMaxPosition.x, 0);
    EXPECT_EQ(mm.ptMaxPosition.y, 0);
    EXPECT_EQ(mm.ptMinTrackSize.x, 7) << "no first size kept: the minimum is left alone";
}

TEST_F(WindowServices, HundredthsOfAnInchToCells) {
    Block b = WindowBlock("INCH", 20, 5);
    // Words 16 and 17 set the cell to 12 x 24 pixels. At 96 pixels to the inch, 100 hundredths
    // give 96 / 12 = 8 columns and 96 / 24 = 4 rows; 250 hundredths are 240 pixels, or 10 rows.
    b.SetB(16, 12);
    b.SetB(17, 24);
    Open(b);
    int16_t width = 100, height = 100;
    ConvertHundredthsToCells(&width, &height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    int16_t only = 250;
    // Either pointer may be null, and that direction is then skipped.
    ConvertHundredthsToCells(nullptr, &only);
    EXPECT_EQ(only, 10);
    ASSERT_EQ(Call(CLOSE_WINDOW), 0);
    int16_t none = 100;
    ConvertHundredthsToCells(&none, nullptr);
    EXPECT_EQ(none, 100) << "no window, no cell: nothing is divided by zero";
}

TEST_F(WindowServices, MinimisingAnOwnedWindowTakesItsOwnerDownUnlessTheUserMaySwitch) {
    Block o = WindowBlock("OWNER", 40, 10);
    o.C(wc::type) = 'r';
    Open(o);
    const HWND owner = Handle();
    Block d = WindowBlock("DLG", 20, 5);
    d.C(wc::type) = 'd';
    Open(d);
    const HWND dialog = Handle();
    ASSERT_EQ(GetWindow(dialog, GW_OWNER), owner);
    // blockLetter goes into the current converse, outerLetter is the one kept for the outermost
    // converse. The owner stays up only in the row where the outermost letter is y and the dialog
    // is not the current window.
    struct Case {
        const char* what;
        bool dialogCurrent;
        uint8_t blockLetter, outerLetter;
        bool ownerMinimised;
    } cases[] = {
        {"a converse without window switches", false, 0, 0, true},
        {"the outermost converse lets the user switch", false, 'y', 'y', false},
        {"only an inner converse lets the user switch", false, 'y', 0, true},
        {"the current window itself", true, 'y', 'y', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto name = NameBlock(c.dialogCurrent ? "DLG" : "OWNER");
        ASSERT_EQ(Call(SELECT_WINDOW, name), 0);
        LoadTargetWindow();
        Converse(c.blockLetter);
        SetConverseSwitchLetter(c.outerLetter);
        ShowWindow(dialog, SW_MINIMIZE);
        EXPECT_EQ(IsIconic(owner) != 0, c.ownerMinimised);
        // Puts everything back for the next row: the letter, the converse view, both windows with
        // the owner first, and the events that minimising may have left pending.
        SetConverseSwitchLetter(0);
        CurrentPointers().converse.character = {};
        ShowWindow(owner, SW_RESTORE);
        ShowWindow(dialog, SW_RESTORE);
        CurrentPointers().SwitchWindow = CurrentPointers().PendingEvent = 0;
    }
}

// The tracked rectangle is the window's client area: it follows the window
// when the user sizes it and when the program gives it another size.
TEST_F(WindowServices, TheTrackedRectangleFollowsTheWindowsSize) {
    Block b = WindowBlock("TRACK", 40, 10);
    b.C(wc::type) = 'r';
    Open(b);
    const HWND h = Handle();
    ASSERT_EQ(SetMouseTracking(2, 0), 0);
    ASSERT_EQ(CurrentPointers().TrackingMode, 2);
    // 40 columns of 8 pixels and 10 rows of 16 make 320 x 160. The answer is -1 for a miss and 0
    // for a hit.
    EXPECT_EQ(TrackingHitTest(400, 200), -1) << "outside 320 x 160";
    SizeClient(h, 480, 240);
    EXPECT_EQ(TrackingHitTest(400, 200), 0) << "sized by the user";
    Block change = WindowBlock("TRACK", 60, 20);
    change.C(wc::type) = 'r';
    ASSERT_EQ(Call(SET_WINDOW, change), 0);
    RECT client;
    GetClientRect(h, &client);
    // Makes sure the new client area really reaches past the point tried next. Its y of 300 also
    // lies below the earlier height of 240, so a rectangle that had not been renewed would miss
    // it.
    ASSERT_GT(client.right, 460);
    EXPECT_EQ(TrackingHitTest(460, 300), 0) << "placed by the program";
    SetMouseTracking(0, 0);
}

}  // namespace
}  // namespace kiv::test
