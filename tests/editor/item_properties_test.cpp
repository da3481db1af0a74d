// The current item's properties edited in the editor's main window: the
// description typed over, saved, and read back from the library on disk; the
// choice tables; the values dialog kept within its bounds.
#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "runtime/field_record.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Character;
using scripted::Click;
using scripted::Command;
using scripted::Event;
using scripted::Key;

constexpr int16_t kDel = 339;

// The main window's description fields and where a click lands in each
// (2 x 4 pixel cells): name, text, format, choice.
struct DescriptionField {
    int16_t id, x;
};
constexpr DescriptionField kNameField{1, 36}, kTextField{2, 36}, kFormatField{29, 288}, kChoiceField{30, 440};

// Click at the field's start, delete what it shows, type the text.
void TypeInto(std::vector<Event>& events, DescriptionField f, const std::string& text) {
    events.push_back(Click(f.id, f.x, f.id == 2 ? 18 : 2));
    for (int i = 0; i < 40; ++i) events.push_back(Key(kDel));
    for (char c : text) events.push_back(Character(static_cast<uint8_t>(c)));
}

// A field of the panel in the library on disk, read back as a program would.
struct StoredField {
    bool found = false;
    std::string name, format;
    int16_t width = 0, dataLength = 0;
    uint8_t dataClass = 0, inputState = 0;
};

class ItemPropertiesTest : public EditorTest {
protected:
    StoredField ReadBack(const std::string& panel, int16_t id) {
        StoredField f;
        LoadFromDisk(panel);
        if (!loaded_) return f;
        Block b({0, 44, 74, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 200);
        b.SetB(0, id);
        if (Call(GET_FIELD, b) != 0) return f;
        f.found = true;
        f.name = b.CText(fc::fieldName, 30);
        f.name.erase(f.name.find_last_not_of(' ') + 1);
        f.format = b.DText(0, ClampSize(b.Word(4)));
        f.width = b.B(13);
        f.dataLength = b.B(14);
        f.dataClass = b.C(fc::dataClass);
        f.inputState = b.C(fc::inputState);
        return f;
    }
    // The panel as the file holds it, not a copy the store still keeps.
    void LoadFromDisk(const std::string& panel) {
        CloseAllWindows();
        FreeObjectStore();
        CloseAllLibraries();
        std::vector<uint8_t> name = NameBlock(panel);
        loaded_ = OpenLib(library_) == 0 && Call(LOAD_PANEL, name) == 0;
    }
    bool loaded_ = false;
    Block SavedButton(const std::vector<Event>& typed);
    std::string Description(size_t at, size_t n) const {
        std::string s(reinterpret_cast<const char*>(&editor::Editor().description[at]), n);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

// The exit keys of the current panel (the fourth piece of its variable part).
std::vector<int16_t> CurrentExitKeys(const std::string& name) {
    Block panel = PanelBlock(name, {}, 200);
    std::vector<int16_t> exits;
    if (Call(GET_PANEL, panel) != 0) return exits;
    size_t at = 0;
    for (int piece = 4; piece < 7; ++piece) at += ClampSize(panel.Word(piece));
    for (size_t i = 0; i + 1 < ClampSize(panel.Word(7)); i += 2) exits.push_back(LoadI16(&panel.bytes[panel.DAt() + at + i]));
    return exits;
}

// Save, then Exit.
void SaveAndExit(std::vector<Event>& events) {
    events.push_back(Command(26));
    events.push_back(Key(27));
    events.push_back(Command(28));
}

TEST_F(ItemPropertiesTest, ANewFieldRenamedAndGivenAFormatIsSavedWithItsNamePictureAndLength) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    std::vector<Event> events = {Key(27), Command(42), Key(27)};
    TypeInto(events, kNameField, "ORDER-TOTAL");
    TypeInto(events, kFormatField, "S9(5)V99");
    SaveAndExit(events);
    scripted::QueueEvents(events);
    ASSERT_EQ(RunEditor(block), 0);
    EXPECT_TRUE(AskedTexts().empty());  // saved: Exit asks nothing
    const StoredField f = ReadBack("ORDERS", 1);
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.name, "ORDER-TOTAL");
    EXPECT_EQ(f.format, "S9(5)V99");
    EXPECT_EQ(f.width, 9);       // S and V stand as they are in the shown text
    EXPECT_EQ(f.dataLength, 7);  // the seven digits a COBOL S9(5)V99 holds
}

// A panel ORDERS on disk with plain fields, each {row, width, name}; ids and
// tab positions 1, 2, ... in that order.
struct FixtureField {
    int16_t row, width;
    const char* name;
};
void WriteFixturePanel(const std::string& library, std::vector<FixtureField> fields) {
    ASSERT_EQ(Call(CREATE_LIBRARY, LibraryBlockFor(library, "w ").data()), 0);
    Block panel = PanelBlock("ORDERS", {});
    panel.SetB(0, 80);
    panel.SetB(1, 24);
    panel.SetB(17, 8);  // cells of 8 x 16 pixels
    panel.SetB(18, 16);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    int16_t id = 0;
    for (const FixtureField& f : fields) {
        Block field({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
        field.SetB(0, ++id);
        field.SetB(5, f.row);
        field.SetB(9, id);
        field.SetB(11, static_cast<int16_t>(std::min(10 * f.width, 32000)));
        field.SetB(12, 10);
        field.SetB(13, f.width);
        field.SetB(14, f.width);
        field.SetC(fc::fieldName, f.name);
        ASSERT_EQ(Call(SET_FIELD, field), 0);
    }
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    CloseAllWindows();
    FreeObjectStore();
    CloseAllLibraries();
}

TEST_F(ItemPropertiesTest, TabPositionsFollowTheOrderInWhichFieldsArePointedAt) {
    WriteFixturePanel(library_, {{0, 5, "A"}, {2, 5, "B"}, {4, 5, "C"}});
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    // Cells of 8 x 16 pixels: C on row 4, then A on row 0, then B on row 2; Esc ends
    // the pointing, and again leaves the work area.
    std::vector<Event> events = {Key(27), Command(111), Click(0, 4, 68), Click(0, 4, 4), Click(0, 4, 36), Key(27), Key(27)};
    SaveAndExit(events);
    scripted::QueueEvents(events);
    ASSERT_EQ(RunEditor(block), 0);
    LoadFromDisk("ORDERS");
    ASSERT_TRUE(loaded_);
    for (const auto& [id, tab] : {std::pair<int16_t, int16_t>{3, 1}, {1, 2}, {2, 3}}) {
        Block b({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
        b.SetB(0, id);
        ASSERT_EQ(Call(GET_FIELD, b), 0);
        EXPECT_EQ(b.B(9), tab) << "field " << id;
    }
}

// A click on a cell of the work area (8 x 16 pixels), then to the main window.
void CursorTo(std::vector<Event>& events, int row, int column) {
    events.push_back(Click(0, static_cast<int16_t>(8 * column + 4), static_cast<int16_t>(16 * row + 4)));
    events.push_back(Key(27));
}

TEST_F(ItemPropertiesTest, AStaticTextChosenAsAHorizontalLineBecomesALineTenTenthsWide) {
    WriteFixturePanel(library_, {});
    ASSERT_EQ(OpenLib(library_), 0);
    std::vector<uint8_t> name = NameBlock("ORDERS");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    Block text({0, 12, 4, 6, 5}, 6);
    text.SetB(1, 1);
    text.SetB(3, 50);
    text.SetB(4, 10);
    text.SetD(0, "Total");
    ASSERT_EQ(Call(SET_STATIC_ITEM, text), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    LoadFromDisk("ORDERS");
    CloseAllWindows();
    FreeObjectStore();
    CloseAllLibraries();

    EditorBlock block("ORDERS", "n", {}, {}, library_);
    std::vector<Event> events;
    CursorTo(events, 1, 0);
    TypeInto(events, kChoiceField, "Horizontal line");
    SaveAndExit(events);
    scripted::QueueEvents(events);
    ASSERT_EQ(RunEditor(block), 0);
    LoadFromDisk("ORDERS");
    ASSERT_TRUE(loaded_);
    Block line({0, 12, 4, 20, 0}, 20);
    line.SetB(1, 1);
    ASSERT_EQ(Call(GET_STATIC_ITEM, line), 0);
    EXPECT_EQ(line.C(1), 'l');
    EXPECT_EQ(line.Word(4), 1);
    EXPECT_EQ(line.bytes[line.DAt()], 196);
    // Thin across: a horizontal line keeps its width and is ten tenths high.
    EXPECT_EQ(line.B(3), 50);
    EXPECT_EQ(line.B(4), 10);
}

TEST_F(ItemPropertiesTest, RepeatKindsAreKeptInTheSidePageWordAndTheMemberCountStays) {
    // A repeat group of one member on a panel in a window, as the editor holds it.
    std::vector<uint8_t> w = WindowBlock("$tempwin", 80, 24).bytes;
    ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
    Block panel = PanelBlock("ORDERS", {});
    panel.SetB(0, 80);
    panel.SetB(1, 24);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    Block field({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    field.SetB(0, 1);
    field.SetB(5, 3);
    field.SetB(11, 50);
    field.SetB(13, 5);
    field.SetB(14, 5);
    ASSERT_EQ(Call(SET_FIELD, field), 0);
    Block repeat({0, 44, 4, 2, 2}, 2);
    for (const auto& [word, v] : std::initializer_list<std::pair<int, int16_t>>{
             {0, 1}, {1, 3}, {3, 200}, {4, 30}, {5, 3}, {6, 3}, {11, 1}, {15, 7}, {21, 1}})
        repeat.SetB(word, v);
    StoreI16(&repeat.bytes[repeat.DAt()], 1);
    ASSERT_EQ(Call(SET_REPEAT_GROUP, repeat), 0);

    struct Case {
        const char* choice;
        int16_t word15;
    } cases[] = {{"Horizontal scroll", 7}, {"Column repeat", -2}, {"Regular repeat", 0}, {"Horizontal scroll", -1}};
    editor::EditorState& e = editor::Editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        e.repeatGroupBlock.assign(568, 0);
        const int16_t table[5] = {10, 44, 4, 500, 0};
        for (int i = 0; i < 5; ++i) StoreI16(&e.repeatGroupBlock[2 + 2 * static_cast<size_t>(i)], table[i]);
        StoreI16(&e.repeatGroupBlock[12], 1);
        ASSERT_EQ(Call(GET_REPEAT_GROUP, e.repeatGroupBlock), 0);
        e.currentItem = editor::kItemRepeatGroup;
        e.pageOnShow = 515;
        std::memset(&e.description[560], ' ', 20);
        std::memcpy(&e.description[560], c.choice, std::strlen(c.choice));
        editor::ApplyRepeatGroupChoice();
        Block back({0, 44, 4, 20, 0}, 20);
        back.SetB(0, 1);
        ASSERT_EQ(Call(GET_REPEAT_GROUP, back), 0);
        EXPECT_EQ(back.B(15), c.word15);
        EXPECT_EQ(back.B(21), 1);
        EXPECT_EQ(LoadI16(&back.bytes[back.DAt()]), 1);
    }
}

TEST_F(ItemPropertiesTest, AWideFieldShowsItsWholeWidthAndKeepsItWhenOnlyRenamed) {
    // A panel on disk with one field 1200 characters wide and long, no format.
    WriteFixturePanel(library_, {{0, 1200, ""}});

    EditorBlock block("ORDERS", "n", {}, {}, library_);
    std::vector<Event> events = {Key(27)};
    TypeInto(events, kNameField, "REMARKS");
    SaveAndExit(events);
    scripted::QueueEvents(events);
    ASSERT_EQ(RunEditor(block), 0);
    const StoredField f = ReadBack("ORDERS", 1);
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.name, "REMARKS");
    EXPECT_EQ(f.format, "");
    EXPECT_EQ(f.width, 1200);
    EXPECT_EQ(f.dataLength, 1200);
}

TEST_F(ItemPropertiesTest, ChoicesTypedOnTwoPagesReachTheFieldAndAnUntouchedChoiceKeepsItsLetter) {
    MakeLibrary();
    {
        EditorBlock block("ORDERS", "n", {}, {}, library_);
        std::vector<Event> events = {Key(27), Command(42), Key(27)};
        TypeInto(events, kChoiceField, "Numeric");
        events.push_back(Key(516));  // the input-state page
        TypeInto(events, kChoiceField, "Display only");
        SaveAndExit(events);
        scripted::QueueEvents(events);
        ASSERT_EQ(RunEditor(block), 0);
    }
    StoredField f = ReadBack("ORDERS", 1);
    ASSERT_TRUE(f.found);
    EXPECT_EQ(f.dataClass, 'n');
    EXPECT_EQ(f.inputState, 'y');

    // Opened again, only renamed: the class shown on the page stays what it was.
    editor::ResetEditorState();
    {
        EditorBlock block("ORDERS", "n", {}, {}, library_);
        std::vector<Event> events = {Key(27)};
        TypeInto(events, kNameField, "AMOUNT");
        SaveAndExit(events);
        scripted::QueueEvents(events);
        ASSERT_EQ(RunEditor(block), 0);
        EXPECT_EQ(Description(560, 20), "Numeric");
    }
    f = ReadBack("ORDERS", 1);
    EXPECT_EQ(f.name, "AMOUNT");
    EXPECT_EQ(f.dataClass, 'n');
    EXPECT_EQ(f.inputState, 'y');
}

// A push button inserted at the cursor, the typed events, the panel saved:
// the button's field as the library on disk holds it.
Block ItemPropertiesTest::SavedButton(const std::vector<Event>& typed) {
    Block b({0, 44, 74, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 200);
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    std::vector<Event> events = {Key(27), Command(44), Key(27)};
    events.insert(events.end(), typed.begin(), typed.end());
    SaveAndExit(events);
    scripted::QueueEvents(events);
    EXPECT_EQ(RunEditor(block), 0);
    LoadFromDisk("ORDERS");
    EXPECT_TRUE(loaded_);
    b.SetB(0, 1);
    EXPECT_EQ(Call(GET_FIELD, b), 0);
    return b;
}

TEST_F(ItemPropertiesTest, APushButtonTakesItsCaptionAcceleratorAndKeyAndThePanelEndsOnTheKey) {
    std::vector<Event> events;
    TypeInto(events, kTextField, "~Print");
    TypeInto(events, kFormatField, "317");
    Block b = SavedButton(events);
    ASSERT_EQ(b.C(fc::controlKind), 'p');
    EXPECT_EQ(b.B(17), 317);
    EXPECT_EQ(b.C(fc::keyLetter), 'P');
    EXPECT_EQ(b.B(13), 6);
    EXPECT_EQ(b.DText(ClampSize(b.Word(4)) + ClampSize(b.Word(5)), ClampSize(b.Word(6))), "~Print");
    // The key joined the panel's exit keys, once.
    const std::vector<int16_t> exits = CurrentExitKeys("ORDERS");
    EXPECT_EQ(std::count(exits.begin(), exits.end(), 317), 1);
}

TEST_F(ItemPropertiesTest, AButtonKeyClearedLeavesTheExitKeysWithoutAKeyZero) {
    // The first key is taken when the property page is shown again.
    std::vector<Event> events;
    TypeInto(events, kFormatField, "317");
    events.push_back(Key(515));
    TypeInto(events, kFormatField, "0");
    Block b = SavedButton(events);
    EXPECT_EQ(b.B(17), 0);
    const std::vector<int16_t> exits = CurrentExitKeys("ORDERS");
    EXPECT_EQ(std::count(exits.begin(), exits.end(), 317), 1);
    EXPECT_EQ(std::count(exits.begin(), exits.end(), 0), 0);
}

TEST_F(ItemPropertiesTest, AListBoxTextIsStoredOneItemPerSlotOfTheListWidth) {
    MakeLibrary();
    EditorBlock block("ORDERS", "n", {}, {}, library_);
    std::vector<Event> events = {Key(27), Command(48), Key(27)};
    TypeInto(events, kTextField, "A,BB,CCC");
    SaveAndExit(events);
    scripted::QueueEvents(events);
    ASSERT_EQ(RunEditor(block), 0);
    LoadFromDisk("ORDERS");
    ASSERT_TRUE(loaded_);
    Block b({0, 44, 74, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 200);
    b.SetB(0, 1);
    ASSERT_EQ(Call(GET_FIELD, b), 0);
    ASSERT_EQ(b.C(fc::controlKind), 'l');
    ASSERT_EQ(b.B(15), 5);
    EXPECT_EQ(b.DText(ClampSize(b.Word(4)) + ClampSize(b.Word(5)), ClampSize(b.Word(6))), "A    BB   CCC  ");
}

}  // namespace
}  // namespace kiv::test
