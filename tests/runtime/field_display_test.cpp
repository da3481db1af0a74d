// Field display by kind through the scripted display: the display calls a
// field's first and later shows make, by control kind, the control states its
// input state gives, the panel paint's order, REFRESH-FIELD from the caller's
// block, and that a paint leaves the caller's data as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/display_ops.h"
#include "runtime/field_display.h"
#include "runtime/field_edit_input.h"
#include "runtime/field_ops.h"
#include "runtime/field_record.h"
#include "runtime/input_checks.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/runtime/repeat_group_support.h"

namespace kiv {
namespace {

using test::Bytes;
using test::Call;
using test::FieldBytes;

const std::vector<std::string> kShowCalls = {
    "DrawFieldText",    "CreateEditControl", "SetControlText",           "CreatePushButton",
    "SetControlCheck",  "CreateListBox",     "CreateCheckOrRadioButton", "SelectListValue",
    "CreateComboBox",   "SelectComboValue",  "CreateScrollBarControl",   "SetScrollBarPosition",
    "SetControlState",  "LoadFieldImage",    "DrawFieldFrame",           "UnderlineMnemonic",
    "InvalidatePanelArea"};

class FieldDisplay : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        test::Block panel = test::PanelBlock("SHOW", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        CurrentPointers().RuntimeMode = 0;
    }
    void Add(const FieldBytes& f) {
        Bytes b = f.Block();
        ASSERT_EQ(Call(SET_FIELD, b.data()), 0);
    }
    // A ConverseBlock for the keys: table {6, 40, 106}, the numeric and character parts.
    void UseConverseBlock() {
        converse_.assign(2 + 6 + 40 + 106, 0);
        StoreI16(&converse_[2], 6);
        StoreI16(&converse_[4], 40);
        StoreI16(&converse_[6], 106);
        SetConverseBlockParts(converse_.data());
    }
    Bytes converse_;
    // The calls of one ShowFieldValue of the field.
    std::vector<std::string> Show(int id, const std::vector<std::string>& names = kShowCalls) {
        EXPECT_EQ(SelectFieldById(id), 0);
        scripted::DisplayCalls().clear();
        ShowFieldValue();
        return scripted::CallsNamed(names);
    }
};

// A field of width 5 at row 2, column 3, colour 5.
FieldBytes Five(int id, uint8_t kind = 0) {
    return FieldBytes().Id(id).At(2, 3).Name("F" + std::to_string(id)).Number(fb::widthChars, 5)
        .Number(fb::widthTenths, 50).Number(fb::dataLength, 5).Letter(fc::controlKind, kind)
        .Letter(fc::colourId, 5).Piece(1, "X(5)");
}

TEST_F(FieldDisplay, FirstShowByKind) {
    struct Case {
        const char* what;
        FieldBytes field;
        std::vector<std::string> kiv, local;  // the calls in each build
        bool image = false;                   // images keep their own shown flag
    };
    const std::vector<Case> cases = {
        {"text", Five(1).Piece(3, "ABC"), {"DrawFieldText(2,3,50,0,ABC  ,5,0)"},
         {"DrawFieldText(2,3,50,0,ABC  ,5,0)"}},
        {"secure text", Five(1).Piece(3, "AB C").Letter(fc::inputState, 's'), {"DrawFieldText(2,3,50,0,** * ,5,0)"},
         {"DrawFieldText(2,3,50,0,** * ,5,0)"}},
        {"bordered text", Five(1).Piece(3, "AB").Letter(fc::borderStyle, 'l'),
         {"DrawFieldFrame(2,3,50,0,l,0,0)", "DrawFieldText(2,3,50,0,AB   ,5,l)"},
         {"DrawFieldFrame(2,3,50,0,l,0,0)", "DrawFieldText(2,3,50,0,AB   ,5,l)"}},
        {"edit control", Five(1, 'e').Piece(3, "XY"),
         {"CreateEditControl", "SetControlText(0,XY   )"},
         {"DrawFieldText(2,3,50,0,XY   ,5,0)"}},
        {"read-only edit control", Five(1, 'e').Piece(3, "XY").Letter(fc::inputState, 'p'),
         {"CreateEditControl", "SetControlText(0,XY   )", "SetControlState(2)"},
         {"DrawFieldText(2,3,50,0,XY   ,5,0)"}},
        {"push button", Five(1, 'p').Piece(3, "OK"), {"CreatePushButton(OK)"}, {}},
        {"check box", Five(1, 'c').Piece(2, "Urgent").Piece(6, "YN"),
         {"CreateCheckOrRadioButton(Urgent)", "SetControlCheck(0)"}, {"SetControlCheck(0)"}},
        {"greyed check box", Five(1, 'c').Piece(2, "Urgent").Letter(fc::inputState, 'g'),
         {"CreateCheckOrRadioButton(Urgent)", "SetControlCheck(0)", "SetControlState(1)"},
         {"SetControlCheck(0)", "SetControlState(1)"}},
        {"scroll bar", Five(1, 'v'), {"CreateScrollBarControl", "SetScrollBarPosition(0,0)"},
         {"SetScrollBarPosition(0,0)"}},
        // The name follows the value's first 8 characters; kinds 0 and 1
        // name a pressed image 20 characters in.
        {"image", Five(1, 'i').Piece(1, "").Piece(3, "        BANNER"), {"LoadFieldImage(BANNER)"},
         {"LoadFieldImage(BANNER)"}, true},
        {"image named at its start", Five(1, 'i').Piece(1, "").Piece(3, "BANNER"), {}, {}, true},
        {"image with a pressed image", Five(1, 'i').Piece(1, "").Piece(3, "        UP.BMP      DOWN.BMP"),
         {"LoadFieldImage(UP.BMP      DOWN.BMP)", "LoadFieldImage(DOWN.BMP)"},
         {"LoadFieldImage(UP.BMP      DOWN.BMP)", "LoadFieldImage(DOWN.BMP)"}, true},
        {"button image", Five(1, 'i').Piece(1, "").Letter(fc::dataClass, 2).Piece(3, "        CELLS.BMP   2,16"),
         {"LoadFieldImage(CELLS.BMP   2,16)"}, {"LoadFieldImage(CELLS.BMP   2,16)"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Add(c.field);
        EXPECT_EQ(Show(1), kLocalBuild ? c.local : c.kiv);
        EXPECT_EQ((FieldRuntimeFlags(1) & kFieldShown) != 0, !c.image);
    }
}

// LOAD-AND-SHOW-PANEL draws each image field by the name its initial text
// holds after the first 8 characters.
TEST_F(FieldDisplay, LoadAndShowDrawsImagesByTheNameInTheirValue) {
    Add(Five(1, 'i').Piece(1, "").Piece(3, "L       LOGO.BMP"));
    Add(Five(2).At(4, 3).Piece(3, "AB"));
    scripted::DisplayCalls().clear();
    std::vector<uint8_t> name = test::NameBlock("SHOW");
    ASSERT_EQ(Call(LOAD_AND_SHOW_PANEL, name.data()), 0);
    EXPECT_EQ(scripted::CallsNamed({"DrawImageField"}), std::vector<std::string>{"DrawImageField(LOGO.BMP,0)"});
}

TEST_F(FieldDisplay, ALaterShowUpdatesWithoutMakingTheControlAgain) {
    Add(Five(1, 'e').Piece(3, "XY"));
    Add(Five(2).At(4, 3).Piece(3, "AB").Letter(fc::borderStyle, 'l'));
    Show(1);
    Show(2);
    CurrentPointers().properties.c.SetByte(kFullPaintFlag, 0);
    if (kLocalBuild) EXPECT_EQ(Show(1), std::vector<std::string>{"DrawFieldText(2,3,50,0,XY   ,5,0)"});
    else EXPECT_EQ(Show(1), std::vector<std::string>{"SetControlText(0,XY   )"});
    // The frame of a shown text field is not drawn again on its own.
    EXPECT_EQ(Show(2), std::vector<std::string>{"DrawFieldText(4,3,50,0,AB   ,5,l)"});
}

// Each row of a repeat group is a field of its own: its first show makes
// its own control or frame, and its own state is applied to it; a later show
// of the row makes neither again.
TEST_F(FieldDisplay, EachRowOfARepeatGroupIsShownForTheFirstTimeOnItsOwn) {
    Add(Five(1).Letter(fc::borderStyle, 'l').Number(fb::heightTenths, 10));
    Add(Five(2, 'e').At(2, 10).Letter(fc::inputState, 'g').Number(fb::heightTenths, 10));
    test::RepeatGroupBlock group(1, 1, 0, {1, 2});
    group.SetB(rb::width / 2, 200);
    group.SetB(rb::height / 2, 50);
    group.SetB(rb::rowCount / 2, 10);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, group), 0);
    CurrentPointers().properties.c.SetByte(kFullPaintFlag, 0);
    const std::vector<std::string> made = {"DrawFieldFrame", "CreateEditControl", "SetControlState"};
    int rows = 0;
    for (int id = 1; id <= FieldIndexCount(); ++id) {
        const FieldView f = FieldById(id);
        if (!f.Exists() || f.Number(fb::repeatGroupId) != 1) continue;
        SCOPED_TRACE(id);
        const bool text = f.BaseId() == 1;
        std::vector<std::string> first = Show(id, made);
        for (std::string& call : first) call = call.substr(0, call.find('('));
        using V = std::vector<std::string>;
        if (text) EXPECT_EQ(first, V{"DrawFieldFrame"});
        else if (kLocalBuild) EXPECT_EQ(first, V{});  // drawn as text without a display
        else EXPECT_EQ(first, (V{"CreateEditControl", "SetControlState"}));
        EXPECT_EQ(Show(id, made), V{}) << "shown before";
        rows += text ? 1 : 0;
    }
    EXPECT_GE(rows, 3);
}

TEST_F(FieldDisplay, GreyedTextIsDrawnAgainInColourTenAndHiddenIsErased) {
    Add(Five(1).Piece(3, "ABC").Letter(fc::inputState, 'g'));
    EXPECT_EQ(Show(1), (std::vector<std::string>{"DrawFieldText(2,3,50,0,ABC  ,5,0)",
                                                 "DrawFieldText(2,3,50,0,ABC  ,10,0)"}));
    SelectFieldById(1);
    CurrentField().SetLetter(fc::inputState, 'h');
    const auto calls = Show(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("InvalidatePanelArea", 0), 0u) << calls[0];
}

TEST_F(FieldDisplay, ControlStateIsAppliedOnlyWhenItChanges) {
    Add(Five(1, 'e').Piece(3, "XY").Letter(fc::inputState, 'g'));
    const std::vector<std::string> states = {"SetControlState"};
    auto stateAfter = [&](uint8_t letter) {
        SelectFieldById(1);
        CurrentField().SetLetter(fc::inputState, letter);
        return Show(1, states);
    };
    using V = std::vector<std::string>;
    if (kLocalBuild) GTEST_SKIP() << "edit fields are drawn as text without a display";
    EXPECT_EQ(Show(1, states), V{"SetControlState(1)"});
    EXPECT_EQ(stateAfter('g'), V{});                      // unchanged: nothing applied
    EXPECT_EQ(stateAfter('h'), V{"SetControlState(3)"});  // greyed to hidden
    EXPECT_EQ(stateAfter('g'), V{"SetControlState(4)"});  // back from hidden: normal first
    EXPECT_EQ(stateAfter('g'), V{});
    EXPECT_EQ(stateAfter(0), V{"SetControlState(4)"});
    EXPECT_EQ(stateAfter(0), V{});
}

TEST_F(FieldDisplay, PanelOptionShowsNoValues) {
    Add(Five(1).Piece(3, "ABC"));
    Add(Five(2, 'e').At(4, 3).Piece(3, "XY"));
    CurrentPointers().properties.c.SetByte(67, 2);
    EXPECT_EQ(Show(1), std::vector<std::string>{});
    EXPECT_EQ(Show(2), std::vector<std::string>{});
}

TEST_F(FieldDisplay, TildeMarksTheUnderlinedKeyLetter) {
    Add(Five(1).Piece(3, "Sa~ve"));
    CurrentPointers().properties.c.SetByte(66, 64);
    EXPECT_EQ(Show(1), (std::vector<std::string>{"DrawFieldText(2,3,50,0,Save ,5,0)",
                                                 "UnderlineMnemonic(2,3,2,Save ,5)"}));
}

TEST_F(FieldDisplay, ScrollBarPositionFromTheControlArea) {
    struct Case {
        uint8_t areaByte;
        const char* position;
    };
    for (const Case& c : {Case{150, "SetScrollBarPosition(0,0)"}, Case{42, "SetScrollBarPosition(42,0)"}}) {
        SetUp();
        Add(Five(1, 'h').Number(fb::areaIndex, 1).Letter(fc::layoutFlags, kLayoutOwnAreaIndex));
        SetPanelWord(5, 1);
        uint8_t area[1] = {c.areaByte};
        BindPanelArea(kRuntimeControlArea, area);
        EXPECT_EQ(Show(1, {"SetScrollBarPosition"}), std::vector<std::string>{c.position});
    }
}

TEST_F(FieldDisplay, CheckBoxFollowsItsDataAndWritesTheAreaByte) {
    Add(Five(1, 'c').Number(fb::dataLength, 1).Number(fb::areaIndex, 1).Letter(fc::layoutFlags, kLayoutOwnAreaIndex)
            .Piece(2, "Urgent").Piece(6, "YN"));
    SetPanelWord(5, 1);
    SetPanelWord(6, 1);
    char data[1] = {'Y'};
    uint8_t area[1] = {0};
    BindPanelArea(kRuntimeDataArea, data);
    BindPanelArea(kRuntimeControlArea, area);
    EXPECT_EQ(Show(1, {"SetControlCheck"}), std::vector<std::string>{"SetControlCheck(1)"});
    EXPECT_EQ(area[0], 'y');
    EXPECT_EQ(IsFieldSelected(1), 1);
    // A 'y' in the area outweighs the data; with 'n' the data decides.
    data[0] = 'N';
    EXPECT_EQ(Show(1, {"SetControlCheck"}), std::vector<std::string>{});
    EXPECT_EQ(data[0], 'Y');
    data[0] = 'N';
    area[0] = 'n';
    EXPECT_EQ(Show(1, {"SetControlCheck"}), std::vector<std::string>{"SetControlCheck(0)"});
    EXPECT_EQ(IsFieldSelected(1), 0);
    // A 'y' in the area checks it and writes the checked value.
    area[0] = 'y';
    EXPECT_EQ(Show(1, {"SetControlCheck"}), std::vector<std::string>{"SetControlCheck(1)"});
    EXPECT_EQ(data[0], 'Y');
}

TEST_F(FieldDisplay, APaintLeavesTheCallersDataAsItWas) {
    // Box-drawing bytes do not survive a round trip through the display code page.
    Add(Five(1).Letter(fc::subKind, 'm').Piece(1, ""));
    SetPanelWord(6, 5);
    uint8_t data[5] = {0xB3, 'A', 0xB6, 'B', ' '};
    const std::vector<uint8_t> before(data, data + 5);
    BindPanelArea(kRuntimeDataArea, data);
    Show(1);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 5), before);
}

// The font and control lists are filled by the window layer: a show selects
// the item that begins with the data's choice, and nothing when the data is
// empty. Without a display "OCXLIST" is an ordinary list value.
TEST_F(FieldDisplay, SpecialListsSelectTheDatasChoice) {
    const std::vector<std::string> calls = {"SelectListString"};
    struct Case {
        const char* list;
        const char* data;
        std::vector<std::string> kiv, local;
    } cases[] = {
        {"OCXLIST", "Abacus  ", {"SelectListString(Abacus)"}, {}},
        {"FONTLIST", "Courier ", {"SelectListString(Courier)"}, {"SelectListString(Courier)"}},
        {"OCXLIST", "        ", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " \"" + c.data + "\"");
        SetUp();
        Add(Five(1, 'l').Number(fb::dataLength, 8).Number(fb::itemWidth, 8).Number(fb::widthChars, 8)
                .Piece(1, "").Piece(3, c.list));
        SetPanelWord(6, 8);
        char data[8];
        std::memcpy(data, c.data, 8);
        BindPanelArea(kRuntimeDataArea, data);
        EXPECT_EQ(Show(1, calls), kLocalBuild ? c.local : c.kiv);
    }
}

// File and directory lists are filled for the path the data holds and kept
// in the field's value record: a second show refills only for another path.
// A file chosen from a filtered list keeps the filter; a new filter refills.
// Without a data item the list shows the current directory once.
TEST_F(FieldDisplay, FileAndDirectoryListsRefillOnlyForANewPath) {
    const std::vector<std::string> calls = {"FillDirectoryList"};
    auto fill = [](const std::string& path, int kind) {
        return std::vector<std::string>{"FillDirectoryList(" + path + "," + std::to_string(kind) + ")"};
    };
    const std::vector<std::string> none;
    struct Case {
        const char* list;
        int dataLength;
        std::string first, second;
        std::vector<std::string> firstCalls, secondCalls;
        std::string dataAfter;
    } cases[] = {
        {"DIRLIST", 20, "/data/", "/data/", fill("\\data\\", 2), none, "/data/"},
        {"DIRLIST", 20, "/data", "/srv/", fill("\\data\\", 2), fill("\\srv\\", 2), "/srv/"},
        {"DIRLIST", 20, "/data//", "/data/", fill("\\data\\", 2), none, "/data/"},
        {"FILELIST", 20, "/data/a.txt", "/data/b.txt", fill("\\data\\", 1), none, "/data/b.txt"},
        {"FILELIST", 20, "/data/*.txt", "/data/a.txt", fill("\\data\\*.txt", 1), none, "/data/a.txt"},
        {"FILELIST", 20, "/data/*.txt", "/data/*.dat", fill("\\data\\*.txt", 1), fill("\\data\\*.dat", 1), "/data/*.dat"},
        {"FILELIST", 20, "/data/a.txt", "/srv/a.txt", fill("\\data\\", 1), fill("\\srv\\", 1), "/srv/a.txt"},
        {"FILELIST", 20, "a.txt", "a.txt", fill("", 1), none, "a.txt"},
        {"FILELIST", 0, "", "", fill("", 1), none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " \"" + c.first + "\" then \"" + c.second + "\"");
        SetUp();
        Add(Five(1, 'l').Number(fb::dataLength, c.dataLength).Number(fb::itemWidth, 30).Number(fb::widthChars, 30)
                .Piece(1, "").Piece(3, c.list));
        SetPanelWord(6, 21);
        std::string data(21, '#');
        data.replace(0, 20, (c.first + std::string(20, ' ')).substr(0, 20));
        BindPanelArea(kRuntimeDataArea, data.data());
        CurrentPointers().properties.c.SetByte(kFullPaintFlag, 0);
        EXPECT_EQ(Show(1, calls), c.firstCalls);
        data.replace(0, 20, (c.second + std::string(20, ' ')).substr(0, 20));
        EXPECT_EQ(Show(1, calls), c.secondCalls);
        if (c.dataLength) {
            EXPECT_EQ(data.substr(0, 20), (c.dataAfter + std::string(20, ' ')).substr(0, 20));
        }
        EXPECT_EQ(data[20], '#') << "the caller's storage is not extended";
        // Frames drawn on every paint without native controls draw the list again too.
        CurrentPointers().properties.c.SetByte(kFullPaintFlag, 1);
        EXPECT_EQ(Show(1, calls).size(), GetDisplayKind() == 1 ? 0u : 1u);
    }
}

// An empty path takes the current directory, written back into the data.
TEST_F(FieldDisplay, AnEmptyDirectoryListPathTakesTheCurrentDirectory) {
    char cwd[400];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string dir = cwd;
    if (dir.back() != '/') dir += '/';
    std::string listed = dir;
    std::replace(listed.begin(), listed.end(), '/', '\\');
    const int length = static_cast<int>(dir.size()) + 4;
    Add(Five(1, 'l').Number(fb::dataLength, length).Number(fb::itemWidth, length).Number(fb::widthChars, length)
            .Piece(1, "").Piece(3, "DIRLIST"));
    SetPanelWord(6, length);
    std::string data(static_cast<size_t>(length), ' ');
    BindPanelArea(kRuntimeDataArea, data.data());
    CurrentPointers().properties.c.SetByte(kFullPaintFlag, 0);
    EXPECT_EQ(Show(1, {"FillDirectoryList"}), std::vector<std::string>{"FillDirectoryList(" + listed + ",2)"});
    EXPECT_EQ(data, dir + "    ");
    EXPECT_TRUE(Show(1, {"FillDirectoryList"}).empty());
}

// StaticItemBlock: table {10, 12, 4, D, text length}.
test::Block Static(int row, int column, const std::string& text) {
    test::Block b({0, 12, 4, static_cast<int16_t>(text.size()), static_cast<int16_t>(text.size())}, text.size());
    b.SetB(1, static_cast<int16_t>(row));
    b.SetB(2, static_cast<int16_t>(column));
    b.SetB(3, 50);
    b.SetD(0, text);
    return b;
}

TEST_F(FieldDisplay, WindowPaintOrderBackgroundStaticsThenFields) {
    Add(Five(1).Piece(3, "ABC"));
    test::Block item = Static(1, 1, "Name");
    ASSERT_EQ(Call(SET_STATIC_ITEM, item), 0);
    const int16_t number = CurrentPointers().window.b.I16(wb::number);
    const std::vector<std::string> paints = {"FillWindowBackground", "FillFineRectangle", "DrawFieldText"};
    // A window whose panels were cleared or are new is painted whole.
    CurrentPointers().window.c.SetByte(wc::paint, 1);
    scripted::DisplayCalls().clear();
    ASSERT_EQ(RedisplayWindow(number), 0);
    EXPECT_EQ(scripted::CallsNamed(paints),
              (std::vector<std::string>{"FillWindowBackground", "FillFineRectangle(0,0,0,0,0)",
                                        "DrawFieldText(1,1,50,0,Name,0,0)", "DrawFieldText(2,3,50,0,ABC  ,5,0)"}));
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::paint), 0);
    // The next paint shows the values only.
    scripted::DisplayCalls().clear();
    ASSERT_EQ(RedisplayWindow(number), 0);
    EXPECT_EQ(scripted::CallsNamed(paints), std::vector<std::string>{"DrawFieldText(2,3,50,0,ABC  ,5,0)"});
    EXPECT_EQ(RedisplayWindow(48), 1);
}

TEST_F(FieldDisplay, RefreshFieldShowsTheBlocksValueAndColour) {
    Add(Five(1).Piece(3, "ABC"));
    // The caller's block: value piece "XYZ12", colour 7 in part C byte 70.
    Bytes block = Five(1).Piece(3, "XYZ12").Letter(fc::colourId, 7).Block();
    scripted::DisplayCalls().clear();
    EXPECT_EQ(Call(REFRESH_FIELD, block.data()), 0);
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldText"}), std::vector<std::string>{"DrawFieldText(2,3,50,0,XYZ12,7,0)"});
    // The field keeps its own place and value.
    SelectFieldById(1);
    EXPECT_EQ(CurrentField().Number(fb::row), 2);
    EXPECT_EQ(CurrentField().Number(fb::dataOffset), 0);
    // A shorter value piece shows the field from its own sources: without a
    // data area that is the value the runtime remembered from the block.
    Bytes shorter = Five(1).Piece(3, "XY").Block();
    scripted::DisplayCalls().clear();
    EXPECT_EQ(Call(REFRESH_FIELD, shorter.data()), 0);
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldText"}), std::vector<std::string>{"DrawFieldText(2,3,50,0,XYZ12,5,0)"});
    Bytes absent = Five(9).Block();
    EXPECT_EQ(Call(REFRESH_FIELD, absent.data()), 1);
}

TEST_F(FieldDisplay, TypedCharactersAreDrawnAsTheyAreTyped) {
    Add(Five(1).Piece(3, "ABC"));
    SelectFieldById(1);
    UseConverseBlock();
    scripted::QueueEvents({scripted::Character('X'), scripted::Character('Y')});
    scripted::DisplayCalls().clear();
    EditFieldInput();  // the queue runs out: a time-out ends the input
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldText"}),
              (std::vector<std::string>{"DrawFieldText(2,3,50,0,ABC  ,5,0)", "DrawFieldText(2,3,50,0,XBC  ,5,0)",
                                        "DrawFieldText(2,3,50,0,XYC  ,5,0)", "DrawFieldText(2,3,50,0,XYC  ,5,0)"}));
    EXPECT_EQ(GetActiveEditBuffer(), nullptr) << "nothing is published once the input ended";
}

// A display-only field that its state area makes enterable joins the tab
// order when its state is first asked for, which moves the field records:
// the input must not go on with views taken before.
TEST_F(FieldDisplay, AFieldThatJoinsTheTabOrderAsItIsEnteredKeepsItsPlace) {
    Add(Five(1).Piece(3, "ABC").Number(fb::areaIndex, 1).Letter(fc::inputState, 'y'));
    Add(Five(2).At(4, 7).Piece(3, "DEF"));
    SetPanelWord(5, 1);  // one area slot
    uint8_t states[2] = {'n', 0};
    BindPanelArea(kRuntimeStateArea, states);
    ASSERT_LT(FindInTabOrder(1), 0) << "not in the tab order yet";
    SelectFieldById(1);
    UseConverseBlock();
    CurrentPointers().CursorColumn = 3;
    scripted::QueueEvents({scripted::Character('X'), scripted::Character('Y')});
    EditFieldInput();
    EXPECT_GE(FindInTabOrder(1), 0) << "joined the tab order";
    EXPECT_EQ(CurrentPointers().CursorColumn, 3 + 2) << "the field's own column plus the cursor";
    EXPECT_EQ(FieldById(2).Number(fb::column), 7);
}

TEST_F(FieldDisplay, APaintDuringTypingShowsTheBuffer) {
    Add(Five(1).Piece(3, "ABC"));
    Add(Five(2).At(4, 3).Piece(3, "DEF"));
    const uint8_t typed[5] = {'Q', 'R', ' ', ' ', ' '};
    PublishActiveEdit({typed, 5, 0, 1});
    SelectFieldById(2);
    scripted::DisplayCalls().clear();
    RepaintActiveEditField();
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldText"}), std::vector<std::string>{}) << "another field is current";
    SelectFieldById(1);
    RepaintActiveEditField();
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldText"}), std::vector<std::string>{"DrawFieldText(2,3,50,0,QR   ,5,0)"});
    PublishActiveEdit({});
}

// The paint on every key draws only when the typing changed since the last
// one, or the buffer was published anew.
TEST_F(FieldDisplay, APaintOfUnchangedTypingDrawsNothing) {
    Add(Five(1).Piece(3, "ABC"));
    SelectFieldById(1);
    uint8_t typed[5] = {'Q', 'R', ' ', ' ', ' '};
    const auto paints = [&](ActiveEdit edit, auto change) {
        PublishActiveEdit(edit);
        PaintEditText(true);
        change(edit);
        scripted::DisplayCalls().clear();
        PaintEditText(true);
        return scripted::CallsNamed({"DrawFieldText"}).size();
    };
    EXPECT_EQ(paints({typed, 5, 0, 1}, [](ActiveEdit&) {}), 0u) << "nothing changed";
    EXPECT_EQ(paints({typed, 5, 0, 1}, [&](ActiveEdit&) { typed[4] = 'S'; }), 1u) << "the last character typed";
    EXPECT_EQ(paints({typed, 5, 0, 1}, [](ActiveEdit& e) { PublishActiveEdit(e); }), 1u) << "published anew";
    EXPECT_EQ(paints({typed, 5, 0, 1}, [](ActiveEdit& e) { PublishActiveEdit({e.text, 5, 1, 1}); }), 1u)
        << "scrolled by one character";
    PublishActiveEdit({});
}

// Longer buffers are compared in words: a change in any position of any
// width is drawn, and the same text again is not.
TEST_F(FieldDisplay, AChangeAnywhereInTheTypingIsDrawn) {
    Add(Five(1).Piece(3, "ABC"));
    SelectFieldById(1);
    std::vector<uint8_t> typed(kDisplayTextSize, ' ');
    for (int width : {1, 7, 8, 9, 12, 16, 17, 24, 31, kDisplayTextSize}) {
        PublishActiveEdit({typed.data(), width, 0, 1});
        PaintEditText(true);
        const auto draws = [] {
            scripted::DisplayCalls().clear();
            PaintEditText(true);
            return scripted::CallsNamed({"DrawFieldText"}).size();
        };
        for (int at = 0; at < width; ++at) {
            // One change at a time, so that none hides another.
            typed[static_cast<size_t>(at)] = 'Q';
            EXPECT_EQ(draws(), 1u) << "typed: width " << width << ", position " << at;
            EXPECT_EQ(draws(), 0u) << "again: width " << width << ", position " << at;
            typed[static_cast<size_t>(at)] = ' ';
            EXPECT_EQ(draws(), 1u) << "blanked: width " << width << ", position " << at;
        }
    }
    PublishActiveEdit({});
}

// The paint on every key keeps what it looked up (colour, input state, font)
// while nothing but typing has happened: during a converse the caller's areas
// change only through a call, and a call looks everything up again.
TEST_F(FieldDisplay, TheKeyPaintLooksUpAgainAfterACall) {
    Add(Five(1).Piece(3, "ABC").Number(fb::areaIndex, 1));
    SelectFieldById(1);
    uint8_t colours[2] = {6, 0};
    SetPanelWord(5, 1);  // one area slot
    Call(BIND_COLOUR_AREA, colours);  // no result word is written into the area
    uint8_t typed[5] = {'Q', ' ', ' ', ' ', ' '};
    const auto key = [&](int at, uint8_t c) {
        typed[at] = c;
        scripted::DisplayCalls().clear();
        PaintEditText(true);
        return scripted::CallsNamed({"DrawFieldText"});
    };
    PublishActiveEdit({typed, 5, 0, 1});
    EXPECT_EQ(key(0, 'Q'), std::vector<std::string>{"DrawFieldText(2,3,50,0,Q    ,6,0)"});
    colours[0] = 8;  // as no caller could while its converse runs
    EXPECT_EQ(key(1, 'R'), std::vector<std::string>{"DrawFieldText(2,3,50,0,QR   ,6,0)"}) << "kept from the last key";
    Call(BIND_COLOUR_AREA, colours);  // bound again: a call, as a window procedure's would be
    EXPECT_EQ(key(2, 'S'), std::vector<std::string>{"DrawFieldText(2,3,50,0,QRS  ,8,0)"}) << "looked up again";
    colours[0] = 9;
    PublishActiveEdit({typed, 5, 0, 1});
    EXPECT_EQ(key(3, 'T'), std::vector<std::string>{"DrawFieldText(2,3,50,0,QRST ,9,0)"}) << "a new input";
    PublishActiveEdit({});
}

TEST_F(FieldDisplay, ControlsGoneLeaveTheirFramesAndThePanelColourBehind) {
    Add(Five(1, 'e').Piece(3, "XY").Letter(fc::borderStyle, '3'));
    Show(1);
    SelectFieldById(1);
    CurrentField().SetControlHandle(77);  // as the display made it
    scripted::DisplayCalls().clear();
    EraseFieldDisplay();
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldFrame", "DestroyFieldControl"}),
              (std::vector<std::string>{"DrawFieldFrame(2,3,50,0,0,S,0)", "DestroyFieldControl"}));
    // Destroying a panel's controls fills its rectangle, unless the window has no system window.
    const uint8_t name[8] = {'S', 'H', 'O', 'W', ' ', ' ', ' ', ' '};
    for (uint8_t show : {uint8_t{0}, uint8_t{'y'}}) {
        SCOPED_TRACE(show);
        CurrentPointers().window.c.SetByte(wc::show, show);
        scripted::DisplayCalls().clear();
        EXPECT_EQ(DestroyPanelControls(name), 0);
        EXPECT_EQ(scripted::CallsNamed({"FillFineRectangle"}).size(), show == 'y' ? 0u : 1u);
    }
}

TEST_F(FieldDisplay, ARefusedValueIsShownUnderItsMessage) {
    Add(Five(1).Letter(fc::required, 'y'));
    SelectFieldById(1);
    scripted::DisplayCalls().clear();
    uint8_t typed[5] = {' ', ' ', ' ', ' ', ' '};
    int action = 0x200 | 5, cursor = 3, first = 2;
    ValidateField(ByteView(typed, 5), &action, &cursor, &first, 5);
    EXPECT_EQ(cursor, 0);
    const auto calls = scripted::CallsNamed({"DrawFieldText", "ShowMessageBox"});
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "DrawFieldText(2,3,50,0,     ,5,0)");
    EXPECT_EQ(calls[1].rfind("ShowMessageBox", 0), 0u) << calls[1];
}

TEST_F(FieldDisplay, TheTextHighlightIsDrawnClearedAndDrawnAgainAfterAPaint) {
    Add(Five(1).Piece(3, "ABCDE"));
    Add(Five(2).At(4, 3).Piece(3, "VWXYZ"));
    const std::vector<std::string> draws = {"DrawFieldText"};
    SelectFieldById(1);
    scripted::DisplayCalls().clear();
    SetListPosition(1, 2, 7);
    EXPECT_EQ(scripted::CallsNamed(draws), std::vector<std::string>{"DrawFieldText(2,3,50,0,ABCDE,5,0,run,1,2,7)"});
    // A panel paint draws the field plainly, then the highlight over it.
    scripted::DisplayCalls().clear();
    ShowPanelFields(reinterpret_cast<const uint8_t*>("SHOW    "), 0);
    EXPECT_EQ(scripted::CallsNamed(draws),
              (std::vector<std::string>{"DrawFieldText(2,3,50,0,ABCDE,5,0)", "DrawFieldText(4,3,50,0,VWXYZ,5,0)",
                                        "DrawFieldText(2,3,50,0,ABCDE,5,0,run,1,2,7)"}));
    // A highlight on another field clears this one first.
    SelectFieldById(2);
    scripted::DisplayCalls().clear();
    SetListPosition(0, 3, 6);
    EXPECT_EQ(scripted::CallsNamed(draws),
              (std::vector<std::string>{"DrawFieldText(2,3,50,0,ABCDE,5,0)", "DrawFieldText(4,3,50,0,VWXYZ,5,0,run,0,3,6)"}));
    // Colour 0 only clears.
    scripted::DisplayCalls().clear();
    SetListPosition(0, 0, 0);
    EXPECT_EQ(scripted::CallsNamed(draws), std::vector<std::string>{"DrawFieldText(4,3,50,0,VWXYZ,5,0)"});
}

TEST_F(FieldDisplay, ValuesKeptInDisplayFormAreFormattedBack) {
    Add(Five(1).Letter(fc::dataClass, 'n').Number(fb::widthChars, 3).Number(fb::dataLength, 3).Piece(1, "ZZ9"));
    CurrentPointers().properties.c.SetByte(24, 'n');  // the panel keeps its data as displayed
    SetPanelWord(6, 3);
    struct Case {
        int action;
        const char* shown;
        const char* stored;
    } cases[] = {
        {0x200 | 5, " 12", " 12"},  // left with checks: the data becomes the formatted text
        {0x800 | 0x400, "12 ", "12 "},  // without checks: the data stays as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        char data[3] = {'1', '2', ' '};
        BindPanelArea(kRuntimeDataArea, data);
        SelectFieldById(1);
        uint8_t text[3] = {0, 0, 0};
        FormatFieldValue(ByteView(text, 3), c.action);
        EXPECT_EQ(std::string(text, text + 3), c.shown);
        EXPECT_EQ(std::string(data, data + 3), c.stored);
    }
    BindPanelArea(kRuntimeDataArea, nullptr);
}

TEST_F(FieldDisplay, APanelWithAStatusLineShowsItsTextWhenPainted) {
    Add(Five(1).Piece(3, "ABC"));
    for (int16_t word : {int16_t{0}, int16_t{-1}}) {
        SCOPED_TRACE(word);
        SetPanelWord(16, word);
        scripted::DisplayCalls().clear();
        ShowPanelFields(reinterpret_cast<const uint8_t*>("SHOW    "), 0);
        EXPECT_EQ(scripted::CallsNamed({"SetStatusBarText"}).size(), word < 0 ? 1u : 0u);
    }
}

TEST_F(FieldDisplay, AShownTextFieldMadeSmallerErasesItsOldArea) {
    test::Block w = test::WindowBlock("SHOWN", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
    test::Block panel = test::PanelBlock("SHOW", {0, 0});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    CurrentPointers().RuntimeMode = 0;
    CurrentPointers().window.b.SetI16(wb::cellWidth, 8);
    CurrentPointers().window.b.SetI16(wb::cellHeight, 16);
    Add(Five(1).Piece(3, "ABCDE"));
    Show(1);
    CurrentPointers().window.c.SetByte(wc::paint2, 2);
    struct Case {
        int widthTenths;
        std::vector<std::string> calls;
    } cases[] = {
        {30, {"InvalidatePanelArea(32,24,40,16)"}},  // the old 50 tenths
        {30, {}},                                    // unchanged: nothing
        {60, {"InvalidatePanelArea(32,24,48,16)"}},  // the new 60 tenths
    };
    for (const Case& c : cases) {
        scripted::DisplayCalls().clear();
        Add(Five(1).Piece(3, "ABCDE").Number(fb::widthTenths, c.widthTenths));
        EXPECT_EQ(scripted::CallsNamed({"InvalidatePanelArea"}), c.calls) << c.widthTenths;
    }
}

// SET-FIELD on a shown control field: the same look updates the control in
// place, another one makes it again or moves it. Without native controls the
// runtime draws these kinds itself and follows the change all the same; with
// them the field has the handle its display gave it.
TEST_F(FieldDisplay, SetFieldOnAShownControlUpdatesItOrMakesItAgain) {
    struct Case {
        const char* what;
        FieldBytes field, changed;
        std::vector<std::string> calls;
        bool shown;  // afterwards
    };
    const std::vector<Case> cases = {
        {"list box refilled", Five(1, 'l').Piece(3, "AB"), Five(1, 'l').Piece(3, "CD"), {"FillListItems(2)"}, true},
        {"combo box refilled", Five(1, 'o').Piece(3, "AB"), Five(1, 'o').Piece(3, "CD"), {"FillComboItems(2)"}, true},
        {"push button caption", Five(1, 'p').Piece(3, "OK"), Five(1, 'p').Piece(3, "Go"),
         {"SetControlCaption(Go)"}, true},
        {"check box caption", Five(1, 'c').Piece(2, "Urgent").Piece(6, "YN"),
         Five(1, 'c').Piece(2, "Later").Piece(6, "YN"), {"SetControlCaption(Later)"}, true},
        {"a wider list box is made again", Five(1, 'l'), Five(1, 'l').Number(fb::widthTenths, 60),
         {"DestroyFieldControl"}, false},
        {"a wider list box that may move is moved", Five(1, 'l').Letter(fc::displayFlags, 4),
         Five(1, 'l').Letter(fc::displayFlags, 4).Number(fb::widthTenths, 60), {"ResizeFieldControl"}, true},
        {"a text field has no control", Five(1).Piece(3, "AB"), Five(1).Piece(3, "CD"), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Add(c.field);
        Show(1);
        ASSERT_TRUE(FieldRuntimeFlags(1) & kFieldShown);
        if (!kLocalBuild && CurrentField().Letter(fc::controlKind) != 0) CurrentField().SetControlHandle(0x00010001);
        scripted::DisplayCalls().clear();
        Add(c.changed);
        EXPECT_EQ(scripted::CallsNamed({"FillListItems", "FillComboItems", "SetControlCaption", "DestroyFieldControl",
                                        "ResizeFieldControl"}),
                  c.calls);
        EXPECT_EQ((FieldRuntimeFlags(1) & kFieldShown) != 0, c.shown);
    }
}

}  // namespace
}  // namespace kiv
