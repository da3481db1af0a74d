// A panel painted into its window by the window system's paint: the fields'
// and statics' texts at their cells after SHOW-WINDOW, again after the window
// was wiped and painted anew, and a field shown from REFRESH-FIELD.
#include "display/drawing_support.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/menu_object.h"
#include "tests/display/display_test_support.h"
#include "tests/support/library_block.h"
#include "tests/support/temp_dir.h"
#include "tests/runtime/field_test_support.h"

namespace kiv::test {
namespace {

namespace hl = w32::headless;

class PanelPaint : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Open("PAINT", 40, 10);
        window_ = Handle();
        Block panel = PanelBlock("PAINT", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        Bytes hello = Field(1, 2, 10, "HELLO"), world = Field(2, 4, 10, "WORLD");
        ASSERT_EQ(Call(SET_FIELD, hello), 0);
        ASSERT_EQ(Call(SET_FIELD, world), 0);
        Block item({0, 12, 4, 4, 4}, 4);  // StaticItemBlock: "Name" at row 2, column 1
        item.SetB(1, 2);
        item.SetB(2, 1);
        item.SetB(3, 50);
        item.SetD(0, "Name");
        ASSERT_EQ(Call(SET_STATIC_ITEM, item), 0);
        cellWidth_ = CurrentPointers().window.b.I16(wb::cellWidth);
        cellHeight_ = CurrentPointers().window.b.I16(wb::cellHeight);
    }
    static Bytes Field(int id, int row, int column, const std::string& value) {
        return FieldBytes().Id(id).At(row, column).Name("F" + std::to_string(id)).Number(fb::widthChars, 5)
            .Number(fb::widthTenths, 50).Number(fb::dataLength, 5).Piece(1, "X(5)").Piece(3, value).Block();
    }
    // A check box of 16 cells at row 7, column 10.
    static Bytes CheckBox() {
        return FieldBytes().Id(4).At(7, 10).Name("F4").Number(fb::widthTenths, 160).Number(fb::dataLength, 1)
            .Letter(fc::controlKind, 'c').Piece(2, "Urgent").Piece(6, "YN").Block();
    }
    static HWND FindButton() {
        for (const auto& w : hl::WindowTree())
            if (w.className == "BUTTON" || w.className == "Button") return w.hwnd;
        return 0;
    }
    // Pixels of the cells (row, column .. column + count) that differ from the
    // window's background, read at the window's top-left corner.
    int Ink(int row, int column, int count) {
        const hl::Image image = hl::CaptureClient(window_);
        const uint32_t background = image.At(image.width - 1, image.height - 1);
        int ink = 0;
        for (int y = row * cellHeight_; y < (row + 1) * cellHeight_ && y < image.height; ++y)
            for (int x = column * cellWidth_; x < (column + count) * cellWidth_ && x < image.width; ++x)
                ink += image.At(x, y) != background;
        return ink;
    }
    HWND window_ = 0;
    int cellWidth_ = 8, cellHeight_ = 16;
};

TEST_F(PanelPaint, ShowWindowPaintsFieldsAndStatics) {
    EXPECT_EQ(Ink(2, 10, 5), 0) << "nothing is drawn before the window is shown";
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    EXPECT_GT(Ink(2, 10, 5), 20) << "the field HELLO";
    EXPECT_GT(Ink(4, 10, 5), 20) << "the field WORLD";
    EXPECT_GT(Ink(2, 1, 4), 20) << "the static Name";
    EXPECT_EQ(Ink(7, 10, 5), 0) << "an empty row";
}

TEST_F(PanelPaint, APaintAfterTheWindowWasWipedDrawsThePanelAgain) {
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    const int before = Ink(2, 10, 5);
    // The whole client area erased and painted by the window system alone.
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    EXPECT_EQ(Ink(2, 10, 5), before);
    EXPECT_GT(Ink(2, 1, 4), 20);
}

// A paint puts the window's menu bar back without building it anew: the
// changed mark GET-MENU hands the program stays as the program left it.
TEST_F(PanelPaint, APaintReattachesTheMenuBarAndLeavesItsChangedMarkAlone) {
    Block menu({0, 2, 18, 0, 6, 2, 14, 4, 10}, 0);
    menu.SetC(0, "MENU    ");
    ASSERT_EQ(Call(SET_MENU, menu), 0);
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    const HMENU bar = CurrentPointers().window.b.U32(wb::menuHandle);
    ASSERT_TRUE(IsMenu(bar));
    EXPECT_EQ(GetMenu(window_), bar);
    auto changedMark = [] {
        Block get({0, 2, 18, 0, 0, 0, 0, 0, 0}, 0);
        EXPECT_EQ(Call(GET_MENU, get), 0);
        return get.C(8);
    };
    EXPECT_EQ(changedMark(), 1) << "set by SET-MENU";
    ASSERT_NE(SelectWindowMenu(), nullptr);
    CurrentPointers().menu.c.SetByte(kMenuChangedFlag, 0);
    for (bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "the bar taken off the window" : "the bar in place");
        if (detached) ::SetMenu(window_, 0);
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
        EXPECT_EQ(GetMenu(window_), bar) << "the same menu, not a new one";
        EXPECT_EQ(changedMark(), 0);
        EXPECT_GT(Ink(2, 10, 5), 20) << "the panel painted too";
    }
}

// A menu window shows its changed menu (a pop-up for show letter 'm', else
// its bar) and from then on GET-MENU reports the menu as unchanged.
TEST_F(PanelPaint, ShowingAMenuWindowClearsItsMenusChangedMark) {
    for (uint8_t show : {uint8_t{'m'}, uint8_t{0}}) {
        SCOPED_TRACE(show ? "pop-up" : "menu bar");
        Block window = WindowBlock(show ? "POPUP" : "BAR", 20, 4);
        window.C(wc::type) = 'm';
        window.C(wc::show) = show;
        window.SetB(wb::menuFlag / 2, -1);
        ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
        Block menu({0, 2, 18, 0, 6, 2, 14, 4, 10}, 0);
        menu.SetC(0, "MENU    ");
        ASSERT_EQ(Call(SET_MENU, menu), 0);
        Block get({0, 2, 18, 0, 0, 0, 0, 0, 0}, 0);
        ASSERT_EQ(Call(GET_MENU, get), 0);
        EXPECT_EQ(get.C(8), 1) << "set by SET-MENU";
        CurrentPointers().PendingEvent = 0;
        ASSERT_EQ(Call(SHOW_WINDOW), 0);
        ASSERT_EQ(Call(GET_MENU, get), 0);
        EXPECT_EQ(get.C(8), 0);
        // A pop-up closed without a choice ends as a close.
        EXPECT_EQ(CurrentPointers().PendingEvent, show ? -5 : 0);
    }
}

TEST_F(PanelPaint, RefreshFieldDrawsTheCallersValue) {
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    const int hello = Ink(2, 10, 5);
    Bytes block = Field(1, 2, 10, "IIIII");
    ASSERT_EQ(Call(REFRESH_FIELD, block), 0);
    DrainMessages();
    const int thin = Ink(2, 10, 5);
    EXPECT_GT(thin, 0);
    EXPECT_LT(thin, hello) << "IIIII holds less ink than HELLO";
}

TEST_F(PanelPaint, APaintWhileAFieldIsTypedIntoShowsWhatWasTyped) {
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    const int hello = Ink(2, 10, 5);
    const uint8_t typed[5] = {'I', 'I', 'I', 'I', 'I'};
    PublishActiveEdit({typed, 5, 0, 1});
    LoadTargetWindow();
    SelectFieldById(1);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
    PublishActiveEdit({});
    const int thin = Ink(2, 10, 5);
    EXPECT_GT(thin, 0);
    EXPECT_LT(thin, hello);
}

TEST_F(PanelPaint, ControlsInTheirFieldsColoursGetThemFromTheWindow) {
    Bytes coloured = FieldBytes().Id(3).At(6, 10).Name("F3").Number(fb::widthChars, 5).Number(fb::widthTenths, 50)
                         .Letter(fc::controlKind, 'e').Letter(fc::colourId, 5).Piece(1, "X(5)").Block();
    ASSERT_EQ(Call(SET_FIELD, coloured), 0);
    auto control = [&](int id) {
        return CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 16, window_,
                               static_cast<HMENU>(id), 0, nullptr);
    };
    const HWND own = control(1503), plain = control(1003), uncoloured = control(1501);
    HDC dc = GetDC(own);
    const auto brush = [&](HWND c) {
        return static_cast<HBRUSH>(SendMessageA(window_, WM_CTLCOLOREDIT, static_cast<WPARAM>(dc),
                                                     static_cast<LPARAM>(c)));
    };
    EXPECT_EQ(brush(own), GetColourBrush(5, 'b'));
    EXPECT_EQ(GetBkColor(dc), GetColourValue(5, 'b'));
    EXPECT_EQ(GetTextColor(dc), GetColourValue(5, 'f'));
    // Below 1500, or a text field without a colour: the system's colours.
    EXPECT_NE(brush(plain), GetColourBrush(5, 'b'));
    EXPECT_NE(brush(uncoloured), GetColourBrush(5, 'b'));
    ReleaseDC(own, dc);
}

TEST_F(PanelPaint, AFieldOfItsOwnControlKindIsShownAsThatControl) {
    Bytes check = CheckBox();
    ASSERT_EQ(Call(SET_FIELD, check), 0);
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    const HWND box = FindButton();
    ASSERT_TRUE(box) << hl::WindowTreeText();
    EXPECT_EQ(GetParent(box), window_);
    const int ink = Ink(7, 10, 16);
    EXPECT_GT(ink, 20) << "the check box and its caption";
    // Shown again, the panel is painted whole: the control is drawn again over it.
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    EXPECT_EQ(Ink(7, 10, 16), ink);
}

TEST_F(PanelPaint, AControlOfAPanelReadFromItsLibraryIsShownToo) {
    TempDir dir;
    const std::string path = dir.path() + "/paint.pan";
    std::vector<uint8_t> library = LibraryBlockFor(path, "w");
    ASSERT_EQ(Call(CREATE_LIBRARY, library), 0);
    Bytes check = CheckBox();
    ASSERT_EQ(Call(SET_FIELD, check), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    ASSERT_EQ(Call(END_SESSION), 0);
    std::vector<uint8_t> again = LibraryBlockFor(path, "");
    ASSERT_EQ(Call(OPEN_LIBRARY, again), 0);
    auto name = NameBlock("PAINT");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    window_ = Handle();
    ASSERT_EQ(Call(SHOW_WINDOW), 0);
    DrainMessages();
    const HWND box = FindButton();
    ASSERT_TRUE(box) << hl::WindowTreeText();
    EXPECT_GT(Ink(7, 10, 16), 20) << "the check box and its caption";
}

}  // namespace
}  // namespace kiv::test
