// The editor's panel library kiv.pan as built: every panel, field id, tab
// position, data position, key and menu id the editor relies on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "runtime/field_record.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {
namespace {

// Checks the built kiv.pan against tables of literal ids, positions, keys and labels, read back
// through the runtime's own calls. The fixture opens the library read-only, and Load then makes a
// panel current so that Get or GET_STATIC_ITEM can read from it; a read without a Load before it
// has no panel to answer for. The menu tests take another path: they open a window, load the menu
// and turn it into a map from id to label. A panel source that moves a field, key or menu id has
// to change together with these tables.
class EditorPanelsTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ASSERT_EQ(OpenLib(std::string(KIV_EDITOR_PANELS_DIR) + "/kiv.pan", "r "), 0);
    }
    int16_t Load(const std::string& panel) {
        std::vector<uint8_t> b = NameBlock(panel);
        return Call(LOAD_PANEL, b);
    }
    // The field's numbers as GET-FIELD gives them; id 0 when absent.
    struct Field {
        int16_t id = 0, tab = 0, offset = 0, length = 0, key = 0;
        uint8_t kind = 0;
    };
    // The block is a size word, a table of 26 bytes, then parts of 44, 74 and 600 bytes. The parts
    // therefore start at 28 (2 + 26), 72 (28 + 44) and 146 (72 + 74), which is where the offsets
    // below come from.
    Field Get(int id) {
        std::vector<uint8_t> b(2 + 26 + 44 + 74 + 600, 0);
        const int16_t table[4] = {26, 44, 74, 600};
        for (int i = 0; i < 4; ++i) StoreI16(&b[2 + 2 * i], table[i]);
        StoreI16(&b[28 + fb::fieldId], static_cast<int16_t>(id));
        Field f;
        // A refused call gives back the default Field, whose id is 0. The button test counts on
        // this to step over ids the panel does not use.
        if (Call(GET_FIELD, b) != 0) return f;
        f.id = LoadI16(&b[28 + fb::fieldId]);
        f.tab = LoadI16(&b[28 + fb::tabPosition]);
        f.offset = LoadI16(&b[28 + fb::dataOffset]);
        f.length = LoadI16(&b[28 + fb::dataLength]);
        f.key = LoadI16(&b[28 + fb::buttonKey]);
        f.kind = b[72 + fc::controlKind];
        return f;
    }
};

TEST_F(EditorPanelsTest, TheDialogsKeepTheirDataPositionsAndTabPositions) {
    struct Case {
        const char* panel;
        int id, tab, offset, length;
    } cases[] = {
        {"$filelis", 1, 1, 0, 12},   {"$filelis", 2, 2, 12, 68},  {"$filelis", 3, 3, 80, 80},
        {"$filelis", 4, 4, 160, 68}, {"$newfile", 1, 1, 0, 12},   {"$newfile", 2, 2, 12, 68},
        {"$newfile", 3, 3, 80, 80},  {"$namepan", 1, 1, 0, 8},    {"$mainwin", 1, 1, 0, 30},
        {"$mainwin", 2, 2, 30, 500}, {"$mainwin", 29, 3, 530, 30}, {"$mainwin", 30, 4, 560, 20},
        {"$align", 1, 1, 0, 1},      {"$align", 2, 2, 1, 1},      {"$align", 3, 3, 2, 1},
        {"$align", 4, 4, 3, 2},      {"$align", 5, 5, 5, 2},      {"$align", 6, 6, 7, 1},
        {"$align", 7, 7, 8, 1},      {"$colrpan", 1, 1, 0, 30},   {"$colrpan", 2, 2, 30, 20},
        {"$colrpan", 3, 3, 50, 20},  {"$rgbcolr", 1, 1, 0, 3},    {"$rgbcolr", 2, 2, 3, 3},
        {"$rgbcolr", 3, 3, 6, 3},    {"$fontpan", 1, 1, 0, 30},   {"$fontpan", 2, 2, 30, 2},
        {"$fontpan", 3, 3, 32, 2},   {"$fontpan", 4, 4, 34, 1},   {"$fontpan", 7, 7, 37, 1},
        {"$genpanl", 1, 0, 0, 12},   {"$genpanl", 2, 0, 12, 4},  // shown, never entered
    };
    // Offsets run on from the lengths: in $filelis 0 + 12 = 12, 12 + 68 = 80 and 80 + 80 = 160. An
    // id need not equal its tab position: fields 29 and 30 of $mainwin are third and fourth.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " field " + std::to_string(c.id));
        ASSERT_EQ(Load(c.panel), 0);
        const Field f = Get(c.id);
        EXPECT_EQ(f.id, c.id);
        EXPECT_EQ(f.tab, c.tab);
        EXPECT_EQ(f.offset, c.offset);
        EXPECT_EQ(f.length, c.length);
    }
}

TEST_F(EditorPanelsTest, EveryPanelTheEditorOpensIsThere) {
    for (const char* panel : {"$logopan", "$mainwin", "$scrnwin", "$filelis", "$newfile", "$hlpindx", "$namepan",
                              "$align", "$colrlis", "$colrpan", "$rgbcolr", "$preview", "$fontlis", "$fontpan",
                              "$genpanl"}) {
        SCOPED_TRACE(panel);
        EXPECT_EQ(Load(panel), 0);
    }
    // The loop above ends with $genpanl loaded, so $logopan is loaded again before its field is
    // read.
    ASSERT_EQ(Load("$logopan"), 0);
    EXPECT_EQ(Get(1).id, 1);  // the banner or the logo image
}

TEST_F(EditorPanelsTest, ThePreviewStaticsStandWhereTheColourAndFontDialogsLookForThem) {
    struct Case {
        const char* panel;
        int16_t row, column;
    } cases[] = {{"$colrpan", 8, 3}, {"$rgbcolr", 9, 4}, {"$preview", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_EQ(Load(c.panel), 0);
        Block item({0, 12, 4, 100, 0}, 100);
        // Words 1 and 2 of the item part carry the cell; word 0 stays zero, so the item is asked
        // for by place and not by id.
        item.SetB(1, c.row);
        item.SetB(2, c.column);
        EXPECT_EQ(Call(GET_STATIC_ITEM, item), 0);
    }
}

TEST_F(EditorPanelsTest, TheMainWindowHasAButtonForEveryCommandKey) {
    ASSERT_EQ(Load("$mainwin"), 0);
    // A multiset, so that two buttons sharing a key count as 2 and fail; a plain set would hide
    // the duplicate.
    std::multiset<int> keys;
    for (int id = 1; id <= 40; ++id) {
        const Field f = Get(id);
        if (f.id != 0 && f.kind == 'p') keys.insert(f.key);
    }
    for (int key = 501; key <= 526; ++key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(keys.count(key), 1u);
    }
}

// The items of the editor's menu bar: id and label without trailing blanks.
std::map<int, std::string> MainMenuItems() {
    std::map<int, std::string> items;
    std::vector<uint8_t> window = WindowBlock("workwin", 80, 25).bytes;
    std::vector<uint8_t> name = NameBlock("$mainmen");
    std::vector<uint8_t> menu(28840, 0);
    // The items start at byte 40: 2 for the size word, 18 for the table, 2 for the count and 18
    // for the next part. The last size is what remains, 28840 - 40 = 28800.
    const int16_t table[4] = {18, 2, 18, static_cast<int16_t>(28840 - 40)};
    for (int i = 0; i < 4; ++i) StoreI16(&menu[2 + 2 * i], table[i]);
    // The calls run from left to right and stop at the first failure: window, menu, then the read.
    // The caller sees a failure as an empty map.
    if (Call(OPEN_WINDOW, window) != 0 || Call(LOAD_MENU, name) != 0 || Call(GET_MENU, menu) != 0) return items;
    const size_t count = static_cast<size_t>(LoadI16(&menu[20]));
    // Table words 4 to 6 were left zero above and come back filled with the sizes of an item's
    // three parts. The label is the third, so it begins after the first two.
    const size_t itemSize = static_cast<size_t>(LoadI16(&menu[2 + 8]) + LoadI16(&menu[2 + 10]) + LoadI16(&menu[2 + 12]));
    const size_t labelAt = static_cast<size_t>(LoadI16(&menu[2 + 8]) + LoadI16(&menu[2 + 10]));
    // The size test keeps the label length above zero and stops the loop when the sizes came back
    // as zero.
    for (size_t i = 0; i < count && itemSize > labelAt; ++i) {
        const uint8_t* item = &menu[40 + i * itemSize];
        std::string label(reinterpret_cast<const char*>(item + labelAt), itemSize - labelAt);
        // For a label of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // label is erased.
        label.erase(label.find_last_not_of(' ') + 1);
        items[LoadI16(item)] = label;
    }
    return items;
}

TEST_F(EditorPanelsTest, TheMainMenuCarriesEveryCommandOfTheMainWindow) {
    const std::map<int, std::string> items = MainMenuItems();
    ASSERT_FALSE(items.empty());
    std::vector<int> commands;
    for (int id = 21; id <= 30; ++id) commands.push_back(id);
    for (int id = 41; id <= 54; ++id) commands.push_back(id);
    for (int id = 61; id <= 65; ++id) commands.push_back(id);
    for (int id = 81; id <= 87; ++id) commands.push_back(id);
    for (int id : {101, 102, 103, 104, 105, 107, 108, 110, 111, 112, 113, 121, 122, 142, 999}) commands.push_back(id);
    for (int id = 161; id <= 166; ++id) commands.push_back(id);
    for (int id : commands) {
        SCOPED_TRACE(id);
        // The map keeps one entry per id, so this shows that the id is present, not that the menu
        // holds it once.
        EXPECT_EQ(items.count(id), 1u);
    }
}

// Each field-options item says which dialog its id opens.
TEST_F(EditorPanelsTest, TheFieldOptionItemsAreLabelledByTheDialogsTheyOpen) {
    const std::map<int, std::string> items = MainMenuItems();
    const std::pair<int, const char*> wants[] = {
        {61, "&Display options..."}, {62, "&Input options..."}, {63, "D&ata options..."},
        {64, "&Values..."},          {65, "&Support options..."},
    };
    for (const auto& [id, label] : wants) {
        SCOPED_TRACE(id);
        // Must stop the test here when the id is absent, because at() below would throw.
        ASSERT_EQ(items.count(id), 1u);
        EXPECT_EQ(items.at(id), label);
    }
}

}  // namespace
}  // namespace kiv::test
