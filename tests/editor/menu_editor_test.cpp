// The menu editor through the running editor: a panel with a menu opened
// from the user's library, its menu edited as text in "$menupan" (lines
// inserted, nested, ticked, deleted), saved, and read back with GET-MENU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/menu_editor.h"
#include "tests/editor/builder_support.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Character;
using scripted::Command;
using scripted::Key;

constexpr const char* kMenuPanel = R"(panel MENUS size=40,10 menu=$menu001
field 1 at=1,1 width=10
end
menu $menu001
item 1 type=s label="~File"
item 21 parent=1 label="~Open"
end-menu
)";

struct MenuItem {
    int id, parent, value;
    char type;
    std::string label;
    bool operator==(const MenuItem&) const = default;
};

void PrintTo(const MenuItem& m, std::ostream* os) {
    *os << "{" << m.id << ", " << m.parent << ", " << m.value << ", '" << (m.type ? m.type : '0') << "', \"" << m.label
        << "\"}";
}

class MenuEditorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        BuildLibraryOrFail(kMenuPanel, library_);
    }
    // The editor started on MENUS and left waiting: then the menu-bar window
    // is clicked, and the events of the dialog follow.
    void EditMenu(std::vector<scripted::Event> dialog) {
        EditorBlock block("MENUS", "n", {}, {}, library_);
        ASSERT_EQ(RunEditor(block), 0);  // no input came: the editor waits
        ASSERT_EQ(editor::Editor().active, 1);
        Block bar = WindowBlock("$mscrwin", 0, 0);
        ASSERT_EQ(Call(GET_WINDOW, bar), 0);
        std::vector<scripted::Event> events = {Key(27), scripted::Event{.switchWindow = bar.B(0)},
                                               scripted::Click(0, 10, 5)};
        events.insert(events.end(), dialog.begin(), dialog.end());
        scripted::QueueEvents(events);
        EditorBlock resume("", "", {}, {}, "");
        ASSERT_EQ(RunEditor(resume), 0);
    }
    void SaveAndExit() {
        scripted::QueueEvents({Key(27), Command(26), Key(27), Command(28)});
        EditorBlock resume("", "", {}, {}, "");
        ASSERT_EQ(RunEditor(resume), 0);
        ASSERT_EQ(editor::Editor().active, 0);
    }
    // The stored menu as GET-MENU gives it.
    std::vector<MenuItem> StoredMenu(const std::string& name) {
        editor::ResetEditorState();
        FreshRuntime();
        EXPECT_EQ(OpenLib(library_, "r "), 0);
        std::vector<uint8_t> panel = NameBlock("MENUS");
        EXPECT_EQ(Call(LOAD_PANEL, panel), 0);
        std::vector<uint8_t> menu = NameBlock(name);
        if (Call(LOAD_MENU, menu) != 0) return {};
        std::vector<uint8_t> b(editor::kMenuBlockSize, 0);
        const int16_t table[4] = {18, 2, 18, static_cast<int16_t>(editor::kMenuBlockSize - 40)};
        for (int i = 0; i < 4; ++i) StoreI16(&b[2 + 2 * i], table[i]);
        EXPECT_EQ(Call(GET_MENU, b), 0);
        const size_t n1 = LoadI16(&b[2 + 8]), n2 = LoadI16(&b[2 + 10]), n3 = LoadI16(&b[2 + 12]);
        const size_t textAt = LoadI16(&b[2 + 14]), textLength = LoadI16(&b[2 + 16]);
        std::vector<MenuItem> items;
        for (int i = 0; i < LoadI16(&b[20]); ++i) {
            const uint8_t* r = &b[40 + static_cast<size_t>(i) * (n1 + n2 + n3)];
            std::string label(reinterpret_cast<const char*>(r + n1 + n2 + textAt), textLength);
            label.erase(label.find_last_not_of(' ') + 1);
            items.push_back({LoadI16(r), LoadI16(r + 2), LoadI16(r + 4), static_cast<char>(r[n1]), label});
        }
        return items;
    }
};

TEST_F(MenuEditorTest, AnItemAddedUnderFileAndOneNestedBelowItAreSavedAndReadBack) {
    std::vector<scripted::Event> dialog = {Key(13), Key(316)};  // to the Open line; a blank line there
    TypeText(dialog, "=~Save");
    dialog.push_back(Key(9));
    TypeText(dialog, "022");
    dialog.push_back(Key(13));  // on to the Open line, now the third
    dialog.push_back(Key(316));
    TypeText(dialog, "==~Copy");
    dialog.push_back(Key(9));
    TypeText(dialog, "023");
    dialog.push_back(Key(319));  // ticked
    dialog.push_back(scripted::Click(5, 20, 300));
    dialog.push_back(Key(13));  // OK
    EditMenu(dialog);
    EXPECT_EQ(editor::Editor().modified, 1);
    SaveAndExit();
    const std::vector<MenuItem> expected = {
        {1, 0, 0, 's', "~File"},
        {22, 1, 0, 's', "~Save"},
        {23, 22, 0, 'o', "~Copy"},
        {21, 1, 0, 0, "~Open"},
    };
    EXPECT_EQ(StoredMenu("$menu001"), expected);
}

TEST_F(MenuEditorTest, F4OnTheValueColumnTakesTheNextKeyAndAnEventLeavesItAtNone) {
    struct Case {
        const char* what;
        scripted::Event pressed;
        int value;
    } cases[] = {
        {"a key", Key(290), 290},
        {"a click, no key", scripted::Click(0, 1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorTest::TearDown();
        SetUp();
        // The Open line's value column, F4, then what the user does.
        EditMenu({Key(13), Key(9), Key(9), Key(318), c.pressed, scripted::Click(5, 20, 300), Key(13)});
        SaveAndExit();
        const std::vector<MenuItem> expected = {{1, 0, 0, 's', "~File"}, {21, 1, c.value, 0, "~Open"}};
        EXPECT_EQ(StoredMenu("$menu001"), expected);
    }
}

TEST_F(MenuEditorTest, EscLeavesTheMenuAsItWasAndADeletedLineIsGone) {
    // Esc after deleting the Open line: nothing changes.
    EditMenu({Key(13), Key(317), Key(27)});
    SaveAndExit();
    const std::vector<MenuItem> stored = {{1, 0, 0, 's', "~File"}, {21, 1, 0, 0, "~Open"}};
    EXPECT_EQ(StoredMenu("$menu001"), stored);

    // The same deletion accepted.
    EditorTest::TearDown();
    EditorTest::SetUp();
    EditMenu({Key(13), Key(317), scripted::Click(5, 20, 300), Key(13)});
    SaveAndExit();
    const std::vector<MenuItem> fileOnly = {{1, 0, 0, 0, "~File"}};
    EXPECT_EQ(StoredMenu("$menu001"), fileOnly);
}

}  // namespace
}  // namespace kiv::test
