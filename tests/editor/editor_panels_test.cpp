// The editor's panel library kiv.pan as built: every panel, field id, tab
// position, data position, key and menu id the editor relies on.
#include <gtest/gtest.h>

#include <set>

#include "runtime/field_record.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {
namespace {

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
    Field Get(int id) {
        std::vector<uint8_t> b(2 + 26 + 44 + 74 + 600, 0);
        const int16_t table[4] = {26, 44, 74, 600};
        for (int i = 0; i < 4; ++i) StoreI16(&b[2 + 2 * i], table[i]);
        StoreI16(&b[28 + fb::fieldId], static_cast<int16_t>(id));
        Field f;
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
    };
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
    for (const char* panel : {"$logopan", "$mainwin", "$scrnwin", "$filelis", "$newfile", "$hlpindx", "$namepan"}) {
        SCOPED_TRACE(panel);
        EXPECT_EQ(Load(panel), 0);
    }
    ASSERT_EQ(Load("$logopan"), 0);
    EXPECT_EQ(Get(1).id, 1);  // the banner or the logo image
}

TEST_F(EditorPanelsTest, TheMainWindowHasAButtonForEveryCommandKey) {
    ASSERT_EQ(Load("$mainwin"), 0);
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

TEST_F(EditorPanelsTest, TheMainMenuCarriesEveryCommandOfTheMainWindow) {
    std::vector<uint8_t> window = WindowBlock("workwin", 80, 25).bytes;
    ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
    std::vector<uint8_t> name = NameBlock("$mainmen");
    ASSERT_EQ(Call(LOAD_MENU, name), 0);
    std::vector<uint8_t> menu(28840, 0);
    const int16_t table[4] = {18, 2, 18, static_cast<int16_t>(28840 - 40)};
    for (int i = 0; i < 4; ++i) StoreI16(&menu[2 + 2 * i], table[i]);
    ASSERT_EQ(Call(GET_MENU, menu), 0);
    const size_t count = static_cast<size_t>(LoadI16(&menu[20]));
    const size_t itemSize = static_cast<size_t>(LoadI16(&menu[2 + 8]) + LoadI16(&menu[2 + 10]) + LoadI16(&menu[2 + 12]));
    ASSERT_GT(itemSize, 0u);
    std::set<int> ids;
    for (size_t i = 0; i < count; ++i) ids.insert(LoadI16(&menu[40 + i * itemSize]));
    std::vector<int> commands;
    for (int id = 21; id <= 30; ++id) commands.push_back(id);
    for (int id = 41; id <= 54; ++id) commands.push_back(id);
    for (int id = 61; id <= 65; ++id) commands.push_back(id);
    for (int id = 81; id <= 87; ++id) commands.push_back(id);
    for (int id : {101, 102, 103, 104, 105, 107, 108, 110, 111, 112, 113, 121, 122, 142, 999}) commands.push_back(id);
    for (int id = 161; id <= 166; ++id) commands.push_back(id);
    for (int id : commands) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ids.count(id), 1u);
    }
}

}  // namespace
}  // namespace kiv::test
