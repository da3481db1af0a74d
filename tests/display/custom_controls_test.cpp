// Custom controls from outside libraries: the test library (tests/support,
// KIVCTL32) along the library path makes static windows; fields of image
// kind 5 are shown, given requests and events and read back, and fields
// naming a library that is missing, lacks the entry or is not a bare name
// stay without a control and without a message.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "display/custom_controls.h"
#include "runtime/field_display.h"
#include "tests/display/control_test_support.h"
#include "tests/display/drawing_test_support.h"

namespace kiv::test {
namespace {

class CustomControls : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
        Log();
    }
    // A kind-5 field whose value is the control name (12 characters) and data.
    int16_t Control(int id, const std::string& value, int row = 1, int column = 1, uint8_t colour = 0) {
        return Add(Field(id, 'i', row, column, 20).Number(fb::heightTenths, 20).Letter(fc::dataClass, 5)
                       .Letter(fc::colourId, colour).Header(26).Piece(3, value));
    }
    static std::string Log() {
        void* lib = dlopen("libkivctl32.so", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return "(not loaded)";
        auto log = reinterpret_cast<const char* (*)()>(dlsym(lib, "kivctl_log"));
        auto clear = reinterpret_cast<void (*)()>(dlsym(lib, "kivctl_clear_log"));
        std::string text = log ? log() : "";
        if (clear) clear();
        dlclose(lib);
        return text;
    }
    static std::string Padded(const std::string& name) { return name + std::string(12 - name.size(), ' '); }
    // A request block: result word, a table of 4 words, part B {field id}, a 16-byte part C.
    static std::vector<uint8_t> Request(int16_t field) {
        std::vector<uint8_t> b(2 + 8 + 2 + 16, 0);
        StoreI16(&b[2], 8);
        StoreI16(&b[4], 2);
        StoreI16(&b[6], 16);
        StoreI16(&b[10], field);
        return b;
    }
    static std::string PartC(const std::vector<uint8_t>& b) {
        return std::string(reinterpret_cast<const char*>(&b[12]), 16).c_str();
    }
};

TEST_F(CustomControls, AControlIsMadeShownGivenEventsAndReadBack) {
    Control(1, Padded("CLOCK.CTL") + "hello", 2, 3);
    ShowFieldValue();
    const HWND control = CurrentField().ControlHandle();
    ASSERT_NE(control, 0u);
    EXPECT_EQ(GetParent(control), window_);
    EXPECT_EQ(GetDlgCtrlID(control), 1001);
    EXPECT_EQ(TextOf(control), "hello") << "the data after the 12-character name";
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(0, window_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 3 * 8);
    EXPECT_EQ(r.top, 2 * 16);
    EXPECT_EQ(Log(), "loaded;set n1;create 1001 24,32,160x32 CLOCK.CTL [hello];");

    // A second control of the same extension shares the library; one with a colour gets 1500 + id.
    Control(2, Padded("TIMER.ctl") + "x", 4, 1, 3);
    ShowFieldValue();
    EXPECT_EQ(CustomControlLibraryCount(), 1);
    EXPECT_EQ(Log(), "create 1502 8,64,160x32 TIMER.ctl [x];");

    // Events: 77 is taken and changes the control; others are not.
    struct Case {
        int16_t code, wordIn;
        int16_t answer, wordOut;
        const char* logged;
    } cases[] = {
        {77, 1, -1, 5, "event 77 word 1;"},
        {78, 0, 0, 5, "event 78 word 0;"},         // a zero word becomes the last positive one
        {256 + 77, 1, -1, 5, "event 333 word 1;"},  // high byte 1: library 1
        {773, 1, 0, 1, ""},                         // high byte 3: no such library
        {static_cast<int16_t>(11 * 256 + 77), 1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        int16_t word = c.wordIn;
        const uint8_t area[2] = {'!', '!'};
        EXPECT_EQ(SendCustomControlEvent(&word, c.code, ByteView(const_cast<uint8_t*>(area), 2)), c.answer) << c.code;
        EXPECT_EQ(word, c.wordOut) << c.code;
        EXPECT_EQ(Log(), c.logged) << c.code;
    }
    EXPECT_EQ(TextOf(control), "hello!!!!");

    // A request reads the control's data back into the block and answers in its first word.
    SelectFieldById(1);
    std::vector<uint8_t> block = Request(1);
    EXPECT_EQ(CallCustomControl(2, block.data()), 9);
    EXPECT_EQ(PartC(block), "hello!!!!");
    EXPECT_EQ(Log(), "request 2 size 28;");
    EXPECT_EQ(CallCustomControl(3, block.data()), 9);
    EXPECT_EQ(Log(), "request 3 size 28;");

    EXPECT_EQ(CallCustomControl(1, nullptr), 0);
    EXPECT_EQ(CustomControlLibraryCount(), 0);
}

TEST_F(CustomControls, ARequestToAControlNeverShownShowsTheFieldFirst) {
    Control(1, Padded("CLOCK.CTL") + "t");
    std::vector<uint8_t> block = Request(1);
    EXPECT_EQ(CallCustomControl(2, block.data()), 1);
    EXPECT_NE(CurrentField().ControlHandle(), 0u);
    EXPECT_EQ(Log(), "loaded;set n1;create 1001 8,16,160x32 CLOCK.CTL [t];request 2 size 28;");
}

TEST_F(CustomControls, AControlAskingForARefreshGetsItAtTheNextDrawing) {
    Control(1, Padded("LATE.CTL") + "abc");
    ShowFieldValue();
    ASSERT_NE(CurrentField().ControlHandle(), 0u);
    EXPECT_EQ(CurrentField().Letter(fc::controlFlags) & 3, 3) << "creating and refresh asked for";
    Log();
    DrawImageField(ByteView(), 0);
    EXPECT_EQ(Log(), "refresh [abc];");
    EXPECT_EQ(CurrentField().Letter(fc::controlFlags) & 3, 0);
    DrawImageField(ByteView(), 0);
    EXPECT_EQ(Log(), "") << "once";
    ShowFieldValue();
    EXPECT_EQ(CustomControlLibraryCount(), 1);
    EXPECT_EQ(Log().find("create"), std::string::npos) << "a live control is not made again";
}

TEST_F(CustomControls, APanelOnTheWindowColourIsToldAroundTheCreation) {
    CurrentPointers().properties.c.SetByte(38, 4);
    Control(1, Padded("CLOCK.CTL"));
    ShowFieldValue();
    EXPECT_EQ(Log(), "loaded;set n1;set y0;create 1001 8,16,160x32 CLOCK.CTL [];set n0;");
}

TEST_F(CustomControls, FieldsWhoseLibraryCannotServeStayWithoutAControlAndWithoutAMessage) {
    int id = 0;
    for (const char* name : {"CLOCK.ZZZ", "CLOCK.NOE", "CLOCK", "A./..", "A.\\X", "NONE.CTL"}) {
        Control(++id, Padded(name) + "data");
        ShowFieldValue();
        EXPECT_EQ(CurrentField().ControlHandle(), 0u) << name;
        EXPECT_EQ(CustomControlLibraryCount(), std::string(name) == "NONE.CTL" ? 1 : 0) << name;
        EXPECT_TRUE(w32::headless::MessageBoxes().empty()) << name;
        // Drawn, it shows the placeholder.
        const HDC dc = GetDC(window_);
        windowLayer.DrawingContext = dc;
        RECT all{0, 0, 320, 160};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawImageField(ByteView(), 0);
        windowLayer.DrawingContext = 0;
        ReleaseDC(window_, dc);
        int black = 0;
        for (int x = 8; x < 168; ++x)
            for (int y = 16; y < 48; ++y) black += w32::headless::ClientPixel(window_, x, y) == RGB(0, 0, 0);
        EXPECT_GT(black, 100) << name << ": the hatch";
    }
    void* noEntry = dlopen("libkivnoe32.so", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(noEntry, nullptr) << "a library without the entry is freed again";
    if (noEntry) dlclose(noEntry);
}

TEST_F(CustomControls, ControlDataSentToThePanelWindowReachesTheLibraryUsedLast) {
    EXPECT_EQ(SendMessageA(window_, WM_CONTROL_DATA, 0, 42), 0);
    EXPECT_EQ(Log().find("data"), std::string::npos) << "before any library nothing is called";
    Control(1, Padded("CLOCK.CTL"));
    ShowFieldValue();
    Log();
    EXPECT_EQ(SendMessageA(window_, WM_CONTROL_DATA, 0, 42), 0);
    EXPECT_EQ(Log(), "data 42;") << "no record, the parameter as its data";
}

}  // namespace
}  // namespace kiv::test
