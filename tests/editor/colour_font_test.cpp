// Colour and font editing through the editor started headless: the lists'
// rows, the definitions through the common dialogs (stand-ins here) and the
// editor's own dialogs, and a colour and font given to a field that survive
// saving, the end of the session and a reload.
#include <gtest/gtest.h>

#include "editor/colour_font_editing.h"
#include "editor/editor_state.h"
#include "runtime/call_interface.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Click;
using scripted::Command;
using scripted::Key;

// The common dialogs as a user answers them.
struct CommonDialogs {
    uint8_t red = 10, green = 20, blue = 30;
    bool colourOff = false;  // ?CDB "1": the dialog is not there
    int colourAsked = 0, fontAsked = 0;
};
CommonDialogs& Common() {
    static CommonDialogs d;
    return d;
}

int16_t ColourDialogStandIn(uint8_t* block) {
    ++Common().colourAsked;
    if (Common().colourOff) return 1;
    for (size_t spec : {size_t{12}, size_t{20}})
        if (block[spec + 1] == '?') {
            block[spec + 1] = 'r';
            block[spec + 4] = Common().red;
            block[spec + 5] = Common().green;
            block[spec + 6] = Common().blue;
            break;
        }
    return 0;
}

// A bold fixed "Mono" of 8 x 16.
int16_t FontDialogStandIn(uint8_t* block) {
    ++Common().fontAsked;
    StoreI16(block + 12, 8);
    StoreI16(block + 14, 16);
    block[20] = 'f';
    block[21] = 'b';
    std::memcpy(block + 26, "Mono", 4);
    return 0;
}

class ColourFontTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The font library is made in the first ?DIR directory: the test's own.
        config_.clear();
        SetConfig("DIR", dir_.path() + ";" + KIV_EDITOR_PANELS_DIR);
        Common() = CommonDialogs{};
        oldColour_ = ReplaceHandlerForTests(COLOUR_DIALOG, &ColourDialogStandIn);
        oldFont_ = ReplaceHandlerForTests(FONT_DIALOG, &FontDialogStandIn);
        MakeLibrary();
        EditorBlock block("ORDERS", "nn", {}, {}, library_);
        ASSERT_EQ(RunEditor(block), 0);
        ASSERT_EQ(editor::Editor().active, 1);
    }
    void TearDown() override {
        ReplaceHandlerForTests(COLOUR_DIALOG, oldColour_);
        ReplaceHandlerForTests(FONT_DIALOG, oldFont_);
        EditorTest::TearDown();
    }
    // A field inserted at the cell; its id.
    int16_t InsertField(int row, int column) {
        editor::Editor().cursorRow = static_cast<int16_t>(row);
        editor::Editor().cursorColumn = static_cast<int16_t>(column);
        editor::InsertControl(2, 503);
        const editor::ItemAtCellResult item = editor::ItemAtCell(row, column);
        return item.item;
    }
    std::vector<uint8_t> GetField(int16_t id) {
        std::vector<uint8_t> b(2 + 26 + 44 + 74 + 200, 0);
        const int16_t table[4] = {26, 44, 74, 200};
        for (size_t i = 0; i < 4; ++i) StoreI16(&b[2 + 2 * i], table[i]);
        StoreI16(&b[28 + fb::fieldId], id);
        if (Call(GET_FIELD, b) != 0) b.clear();
        return b;
    }
    // A row of a list's data record, trimmed.
    static std::string Row(const std::vector<uint8_t>& dialog, size_t row, size_t width) {
        std::string s(reinterpret_cast<const char*>(&dialog[editor::kDialogData + row * width]), width);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    Handler oldColour_ = nullptr, oldFont_ = nullptr;
};

TEST_F(ColourFontTest, AColourPairAndABoldFixedFontGivenToAFieldSurviveSaveEndAndReload) {
    const int16_t id = InsertField(2, 3);
    ASSERT_GT(id, 0);
    // Point at the field, F2 for a new colour; in the definition click the
    // foreground, F2 for the colour dialog, Enter; Enter takes the new row.
    scripted::QueueEvents({Click(id, 3 * 8, 2 * 16), Key(316), Click(2, 130, 50), Key(316), Key(13), Key(13)});
    editor::EditItemColour();
    EXPECT_EQ(Common().colourAsked, 1);
    // The font: point, F2 (the font dialog), Enter on the new row.
    scripted::QueueEvents({Click(id, 3 * 8, 2 * 16), Key(316), Key(13)});
    editor::EditItemFont();
    EXPECT_EQ(Common().fontAsked, 1);
    std::vector<uint8_t> select = NameBlock("$tempwin");
    Call(SELECT_WINDOW, select);
    std::vector<uint8_t> field = GetField(id);
    ASSERT_FALSE(field.empty());
    const uint8_t colour = field[72 + fc::colourId];
    const int16_t font = LoadI16(&field[28 + fb::fontId]);
    EXPECT_GE(colour, 11);
    EXPECT_GE(font, 1);

    // Saved, the session ended, everything dropped.
    scripted::QueueEvents({Key(27), Command(26), Key(27), Command(28)});
    EditorBlock resume("", "", {}, {}, "");
    RunEditor(resume);
    ASSERT_TRUE(AskedTexts().empty()) << AskedTexts()[0];
    Call(END_SESSION);
    FreshRuntime();

    ASSERT_EQ(OpenLib(library_), 0);
    std::vector<uint8_t> name = NameBlock("ORDERS");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    field = GetField(id);
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(field[72 + fc::colourId], colour);
    EXPECT_EQ(LoadI16(&field[28 + fb::fontId]), font);
    // The ids resolve to the definitions made.
    std::vector<uint8_t> c(60, 0);
    const int16_t ctable[4] = {8, 2, 16, 30};
    for (size_t i = 0; i < 4; ++i) StoreI16(&c[2 + 2 * i], ctable[i]);
    StoreI16(&c[10], colour);
    ASSERT_EQ(Call(GET_COLOUR, c), 0);
    EXPECT_EQ(c[12 + 1], 'r');
    EXPECT_EQ((std::vector<int>{c[16], c[17], c[18]}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(c[20 + 2], 2);  // background: the default window colour
    std::vector<uint8_t> f(58, 0);
    const int16_t ftable[4] = {8, 10, 6, 30};
    for (size_t i = 0; i < 4; ++i) StoreI16(&f[2 + 2 * i], ftable[i]);
    StoreI16(&f[10], font);
    ASSERT_EQ(Call(GET_FONT, f), 0);
    EXPECT_EQ(LoadI16(&f[12]), 8);
    EXPECT_EQ(LoadI16(&f[14]), 16);
    EXPECT_EQ(f[20], 'f');
    EXPECT_EQ(f[21], 'b');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&f[26]), 4), "Mono");
}

TEST_F(ColourFontTest, TheColourListShowsTheFixedRowsThenTheRecordsUpTo200) {
    // 197 records: the list has room for 195 of them.
    std::vector<uint8_t>& b = editor::ColourBlock();
    for (int i = 0; i < 197; ++i) {
        std::fill(b.begin(), b.end(), 0);
        const int16_t table[4] = {8, 2, 16, 30};
        for (size_t k = 0; k < 4; ++k) StoreI16(&b[2 + 2 * k], table[k]);
        b[12 + 1] = i == 0 ? 't' : 'r';
        b[12 + 3] = 12;  // palette index: "Pink"
        b[12 + 4] = static_cast<uint8_t>(i);
        b[20 + 2] = i == 1 ? 9 : 12;  // a stored system code outside the names
        std::memcpy(&b[28], "A name longer than twenty-seven characters", 30);
        ASSERT_EQ(Call(DEFINE_COLOUR, b.data()), 0) << i;
    }
    std::vector<uint8_t> dialog = editor::NewDialogBlock("$colrlis", editor::kListRows * editor::kColourRowWidth);
    editor::RowIds ids{};
    EXPECT_EQ(editor::BuildColourList(ids, 12, dialog), 200);
    const size_t w = editor::kColourRowWidth;
    EXPECT_EQ(Row(dialog, 0, w), "000" + std::string(27, ' ') + "Default             Default");
    EXPECT_EQ(Row(dialog, 4, w), "008" + std::string(27, ' ') + "Button text         Button");
    EXPECT_EQ(Row(dialog, 5, w), "011A name longer than twenty-sPink                Transparent");
    EXPECT_EQ(Row(dialog, 6, w), "012A name longer than twenty-sR-001G-000B-000     Bad color - delete");
    EXPECT_EQ(ids[199], 205);
    EXPECT_EQ(editor::DialogWord(dialog, 4), 7);  // the cursor on colour 12
}

TEST_F(ColourFontTest, DefiningAListedColourAgainAnswersItsIdWithoutSavingAgain) {
    // Background F2 twice: both times the dialog gives the same colour.
    std::vector<scripted::Event> define = {Key(316), Key(13)};
    uint8_t first = 0, second = 0;
    editor::RowIds ids{};
    scripted::QueueEvents(define);
    ASSERT_EQ(editor::EditColourDefinition(first, ids), 13);
    ASSERT_GE(first, 11);
    std::vector<uint8_t> dialog = editor::NewDialogBlock("$colrlis", editor::kListRows * editor::kColourRowWidth);
    editor::BuildColourList(ids, 0, dialog);
    // The saved member is removed: a second define of the listed colour must
    // not write it again.
    std::filesystem::remove(dir_.path() + "/fonts." + GetPrefix());
    scripted::QueueEvents(define);
    ASSERT_EQ(editor::EditColourDefinition(second, ids), 13);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/fonts." + GetPrefix()));
}

TEST_F(ColourFontTest, WithoutTheColourDialogTheRgbDialogTakesPercentagesClampedTo100) {
    Common().colourOff = true;
    struct Case {
        const char* typed;  // red, green, blue digits
        int red, green, blue;
    } cases[] = {{"050050050", 127, 127, 127}, {"999000100", 255, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::vector<scripted::Event> events;
        for (int field = 0; field < 3; ++field) {
            events.push_back(Click(static_cast<int16_t>(field + 1), 16 * 8, static_cast<int16_t>((1 + 2 * field) * 16)));
            for (int i = 0; i < 3; ++i) events.push_back(Key(339));  // Del: room for the digits
            for (int i = 0; i < 3; ++i) events.push_back(scripted::Character(static_cast<uint8_t>(c.typed[3 * field + i])));
        }
        events.push_back(Key(13));
        scripted::QueueEvents(events);
        EXPECT_EQ(editor::RgbColourDialog(0), 13);
        const std::vector<uint8_t>& b = editor::ColourBlock();
        EXPECT_EQ(b[12 + 1], 'r');
        EXPECT_EQ((std::vector<int>{b[16], b[17], b[18]}), (std::vector<int>{c.red, c.green, c.blue}));
    }
    // Esc puts the plane back as it was.
    std::vector<uint8_t>& b = editor::ColourBlock();
    b[20 + 1] = 't';
    b[20 + 3] = 4;
    scripted::QueueEvents({Key(27)});
    EXPECT_EQ(editor::RgbColourDialog(1), 27);
    EXPECT_EQ(b[20 + 1], 't');
    EXPECT_EQ(b[20 + 3], 4);
}

TEST_F(ColourFontTest, TheFontListShowsTheStockFontsThenTheRecords) {
    std::vector<uint8_t> f(58, 0);
    const int16_t table[4] = {8, 10, 6, 30};
    for (size_t i = 0; i < 4; ++i) StoreI16(&f[2 + 2 * i], table[i]);
    StoreI16(&f[12], 7);
    StoreI16(&f[14], 14);
    f[20] = 'f';
    f[22] = 'y';
    f[25] = 1;
    std::memcpy(&f[26], "Mono                          ", 30);
    ASSERT_EQ(Call(SET_FONT, f), 0);
    std::vector<uint8_t> dialog = editor::NewDialogBlock("$fontlis", editor::kListRows * editor::kFontRowWidth);
    editor::RowIds ids{};
    EXPECT_EQ(editor::BuildFontList(ids, -4, dialog), 7);
    const size_t w = editor::kFontRowWidth;
    EXPECT_EQ(Row(dialog, 0, w), "000System" + std::string(21, ' ') + "08 16 var");
    EXPECT_EQ(Row(dialog, 1, w), "-01System" + std::string(21, ' ') + "08 16 fix");
    EXPECT_EQ(Row(dialog, 3, w), "-04Stock font (small/bold)" + std::string(10, ' ') + "var bol");
    EXPECT_EQ(Row(dialog, 6, w), "001Mono" + std::string(23, ' ') + "07 14 fix nor x        x");
    EXPECT_EQ((std::vector<int16_t>{ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6]}),
              (std::vector<int16_t>{0, -1, -3, -4, -5, -7, 1}));
    EXPECT_EQ(editor::DialogWord(dialog, 4), 4);
}

TEST_F(ColourFontTest, DefiningAFontEqualToARecordAnswersThatRecord) {
    int16_t first = 0, second = 0;
    ASSERT_EQ(editor::EditFontDefinition(first), 13);
    ASSERT_EQ(editor::EditFontDefinition(second), 13);
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first);
}

TEST_F(ColourFontTest, WithoutTheFontDialogTheEditorsPanelDefinesTheFont) {
    ReplaceHandlerForTests(FONT_DIALOG, [](uint8_t*) -> int16_t { return 1; });
    struct Case {
        const char* what;
        std::vector<scripted::Event> events;
        int result;
    } cases[] = {
        {"Enter without a face is not taken; Esc then defines nothing", {Key(13), Key(27)}, 27},
        {"a face typed, Enter", {scripted::Character('Q'), scripted::Character('x'), Key(13)}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::QueueEvents(c.events);
        int16_t font = 0;
        EXPECT_EQ(editor::EditFontDefinition(font), c.result);
        EXPECT_EQ(font != 0, c.result == 13);
        EXPECT_EQ(scripted::EventsLeft(), 0u);
    }
    // The new font has the panel's sizes and letters.
    std::vector<uint8_t> f(58, 0);
    const int16_t table[4] = {8, 10, 6, 30};
    for (size_t i = 0; i < 4; ++i) StoreI16(&f[2 + 2 * i], table[i]);
    StoreI16(&f[10], 1);
    ASSERT_EQ(Call(GET_FONT, f), 0);
    EXPECT_EQ(LoadI16(&f[12]), 8);
    EXPECT_EQ(LoadI16(&f[14]), 16);
    EXPECT_EQ(f[21], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&f[26]), 2), "Qx");
}

TEST_F(ColourFontTest, EnterTakesTheRowUnderTheCursorWhichStartsOnTheCurrentFont) {
    struct Case {
        int16_t before, after;
    } cases[] = {{-4, -4}, {-7, -7}, {5, 0}};  // 5 is not listed: the cursor starts on the first row
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        int16_t font = c.before;
        scripted::QueueEvents({Key(13)});
        EXPECT_EQ(editor::FontListDialog(font), 13);
        EXPECT_EQ(font, c.after);
    }
    // F4 on a stock row asks nothing; Esc keeps the font.
    int16_t font = -3;
    scripted::QueueEvents({Key(318), Key(27)});
    EXPECT_EQ(editor::FontListDialog(font), 27);
    EXPECT_EQ(font, -3);
    EXPECT_TRUE(AskedTexts().empty());
}

TEST_F(ColourFontTest, ADeletedLastColourStaysDeletedAfterAReload) {
    uint8_t colour = 0;
    editor::RowIds ids{};
    scripted::QueueEvents({Key(316), Key(13)});
    ASSERT_EQ(editor::EditColourDefinition(colour, ids), 13);
    ASSERT_EQ(colour, 11);
    // F4 on its row (the sixth), asked and answered Yes; then Esc.
    Dialogs().answers = {'y'};
    scripted::QueueEvents({Key(318), Key(27)});
    EXPECT_EQ(editor::ColourListDialog(colour), 27);
    ASSERT_EQ(AskedTexts(), (std::vector<std::string>{"Are you sure?"}));
    EXPECT_EQ(Dialogs().asked[0].title, "Delete");
    FreshRuntime();
    std::vector<uint8_t> c(60, 0);
    const int16_t table[4] = {8, 2, 16, 30};
    for (size_t i = 0; i < 4; ++i) StoreI16(&c[2 + 2 * i], table[i]);
    StoreI16(&c[10], 11);
    EXPECT_EQ(Call(GET_COLOUR, c), 1);
}

TEST_F(ColourFontTest, PointingAtNoCellChangesNothing) {
    scripted::QueueEvents({Key(27)});
    EXPECT_EQ(editor::EditItemColour(), 0);
    EXPECT_EQ(Common().colourAsked, 0);
    EXPECT_EQ(editor::Editor().modified, 0);
}

}  // namespace
}  // namespace kiv::test
