// Menus through the dispatcher: a menu set from a MenuBlock, read back whole
// and item by item in another layout, items set, inserted and deleted with
// their sub-items, accelerators, a menu written to a library and loaded in a
// new session, members of the wrong kind refused, and a menu the GlobalStore
// cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/menu_object.h"
#include "runtime/object_store.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;

// Items: part 1 (id, parent, key), part 2 (type, state), part 3 four bytes of
// data and a label of 10.
constexpr int16_t kItemSize = 22;

// One menu item in plain C++ form. A parent of 0 means top level and a key of 0 no accelerator.
// For INSERT_MENU_ITEM, parent holds the id of the item to insert before, not that of a pop-up.
struct Item {
    int id, parent, key;
    char type, state;
    std::string label;
};

// Writes an item at its fixed offsets: id 0, parent 2, key 4, type 6, state 7, label 12 to 21. The
// data bytes 8 to 11 are left alone, so the caller supplies 22 bytes that are already zeroed.
void PutItem(uint8_t* at, const Item& i) {
    StoreI16(at, static_cast<int16_t>(i.id));
    StoreI16(at + 2, static_cast<int16_t>(i.parent));
    StoreI16(at + 4, static_cast<int16_t>(i.key));
    at[6] = static_cast<uint8_t>(i.type);
    at[7] = static_cast<uint8_t>(i.state);
    std::string label = i.label;
    // Pads a short label with blanks and cuts a long one; no terminator is stored. "Save as"
    // becomes seven letters and three blanks.
    label.resize(10, ' ');
    std::memcpy(at + 12, label.data(), 10);
}

// Builds a whole menu block. Behind the part lengths come the layout words: parts of 6, 2 and 14
// bytes, with the label at 4 in the third and 10 long. 6 + 2 + 14 must stay equal to kItemSize.
Block MenuBlock(const std::string& name, const std::vector<Item>& items) {
    // Part D's length is a signed 16-bit word, so 1489 items (32,758 bytes) are the most this can
    // describe. Four items give 88.
    const int16_t d = static_cast<int16_t>(kItemSize * items.size());
    Block b({0, 2, 18, d, 6, 2, 14, 4, 10}, ClampSize(d));
    b.SetB(0, static_cast<int16_t>(items.size()));
    b.SetC(0, test::PaddedName(name));
    for (size_t i = 0; i < items.size(); ++i) PutItem(&b.bytes[b.DAt() + kItemSize * i], items[i]);
    return b;
}

// The item block of codes 46, 47, 51, 52: part 1, part 2, part 3 (label at 4).
Block ItemBlock(const Item& i) {
    Block b({0, 6, 2, 14, 4, 10}, 14);
    // The item is laid out whole, then cut at bytes 6 and 8 into parts B, C and D, so PutItem
    // stays the one place that knows the offsets. The zeroed buffer supplies the four data bytes.
    std::vector<uint8_t> item(kItemSize, 0);
    PutItem(item.data(), i);
    std::memcpy(&b.bytes[b.BAt()], item.data(), 6);
    std::memcpy(&b.bytes[b.CAt()], item.data() + 6, 2);
    std::memcpy(&b.bytes[b.DAt()], item.data() + 8, 14);
    return b;
}

// The window's menu as "id/parent label" entries.
std::vector<std::string> Items() {
    std::vector<std::string> out;
    // Without a menu the list is empty, so a caller cannot tell a missing menu from one without
    // items.
    if (!SelectWindowMenu()) return out;
    const ByteView d = CurrentPointers().menu.d;
    const int count = CurrentPointers().menu.b.I16(0);
    // The stored part D must be exactly as long as the item count says, for example 88 bytes for
    // four items.
    EXPECT_EQ(d.size(), static_cast<size_t>(count * kItemSize));
    for (int i = 0; i < count; ++i) {
        // The label starts at 12, behind part 1 (6), part 2 (2) and the four data bytes.
        std::string label(d.data() + i * kItemSize + 12, d.data() + i * kItemSize + 22);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        out.push_back(std::to_string(d.I16(i * kItemSize)) + "/" + std::to_string(d.I16(i * kItemSize + 2)) + " " +
                      label);
    }
    return out;
}

// Every test starts with the menu MAIN set: two pop-ups, 10 and 20, with one item below each.
class Menus : public test::RuntimeTest {
protected:
    void SetUp() override {
        // The base class must set up the runtime before the first call goes through the
        // dispatcher.
        RuntimeTest::SetUp();
        Block menu = MenuBlock("MAIN", {{10, 0, 0, 's', 0, "File"}, {11, 10, 15, 0, 0, "Open"},
                                        {20, 0, 0, 's', 0, "Edit"}, {21, 20, 0, 0, 0, "Copy"}});
        ASSERT_EQ(Call(SET_MENU, menu), 0);
    }
};

TEST_F(Menus, SetMenuMakesAWindowAndGetMenuReadsItBack) {
    EXPECT_EQ(Items(), (std::vector<std::string>{"10/0 File", "11/10 Open", "20/0 Edit", "21/20 Copy"}));
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::menuFlag), -1);
    EXPECT_EQ(CurrentPointers().window.c.Byte(wc::menu), 'M');
    EXPECT_EQ(CurrentPointers().menu.c.Byte(kMenuChangedFlag), 1);
    EXPECT_EQ(scripted::CallsNamed({"BuildWindowMenu"}).size(), 1u);

    // All layout words 0 and no part D: the stored layout comes back.
    Block layout({0, 2, 18, 0, 0, 0, 0, 0, 0}, 0);
    ASSERT_EQ(Call(GET_MENU, layout), 0);
    // The count comes back although there was no room for a single item.
    EXPECT_EQ(layout.B(0), 4);
    EXPECT_EQ((std::vector<int16_t>{layout.Word(4), layout.Word(5), layout.Word(6), layout.Word(7), layout.Word(8)}),
              (std::vector<int16_t>{6, 2, 14, 4, 10}));

    // Another layout: labels of 5, no data; only whole items fit.
    Block short_({0, 2, 18, 30, 6, 2, 5, 0, 5}, 30 + 4);
    // An item takes 6 + 2 + 5 = 13 bytes here, so 30 bytes hold two items and leave 4 over. The
    // block has 4 more bytes behind part D to show an overrun.
    ASSERT_EQ(Call(GET_MENU, short_), 0);
    EXPECT_EQ(short_.DText(8, 5), "File ");
    EXPECT_EQ(short_.DText(13 + 8, 5), "Open ");
    EXPECT_EQ(LoadI16(&short_.bytes[short_.DAt() + 13]), 11);
    // Bytes 26 to 29 are the unused rest of part D, and 30 to 33 lie behind it.
    EXPECT_EQ(short_.DText(26, 8), std::string(8, '\0'));  // no third item, nothing past part D
}

TEST_F(Menus, ItemsAreSetInsertedAndDeletedWithTheirSubItems) {
    // The rows run in order on one menu, and after is the full list once the row is done, so each
    // row starts from the list of the row before. A refused call gives 1 and repeats that list
    // unchanged.
    struct Case {
        const char* what;
        int16_t code;
        Item item;
        int16_t result;
        std::vector<std::string> after;
    } cases[] = {
        {"an unknown id is added under its parent", SET_MENU_ITEM, {12, 10, 0, 0, 0, "Save"}, 0,
         {"10/0 File", "11/10 Open", "12/10 Save", "20/0 Edit", "21/20 Copy"}},
        {"a top-level item goes to the end", SET_MENU_ITEM, {30, 0, 0, 0, 0, "Help"}, 0,
         {"10/0 File", "11/10 Open", "12/10 Save", "20/0 Edit", "21/20 Copy", "30/0 Help"}},
        {"the same id is replaced", SET_MENU_ITEM, {12, 10, 0, 0, 0, "Save as"}, 0,
         {"10/0 File", "11/10 Open", "12/10 Save as", "20/0 Edit", "21/20 Copy", "30/0 Help"}},
        {"an insert before 21 takes its parent and place", INSERT_MENU_ITEM, {22, 21, 0, 0, 0, "Cut"}, 0,
         {"10/0 File", "11/10 Open", "12/10 Save as", "20/0 Edit", "22/20 Cut", "21/20 Copy", "30/0 Help"}},
        {"an insert before an absent id", INSERT_MENU_ITEM, {23, 99, 0, 0, 0, "X"}, 1,
         {"10/0 File", "11/10 Open", "12/10 Save as", "20/0 Edit", "22/20 Cut", "21/20 Copy", "30/0 Help"}},
        {"a deleted pop-up takes its items", DELETE_MENU_ITEM, {10, 0, 0, 0, 0, ""}, 0,
         {"20/0 Edit", "22/20 Cut", "21/20 Copy", "30/0 Help"}},
        {"deleting an absent id", DELETE_MENU_ITEM, {10, 0, 0, 0, 0, ""}, 1,
         {"20/0 Edit", "22/20 Cut", "21/20 Copy", "30/0 Help"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block b = ItemBlock(c.item);
        EXPECT_EQ(Call(c.code, b), c.result);
        EXPECT_EQ(Items(), c.after);
    }
    // Only the id is filled in; the parent and label checked below must come from the stored menu.
    Block get = ItemBlock({22, 0, 0, 0, 0, ""});
    ASSERT_EQ(Call(GET_MENU_ITEM, get), 0);
    EXPECT_EQ(get.B(1), 20);
    EXPECT_EQ(get.DText(4, 10), "Cut       ");
    Block absent = ItemBlock({77, 0, 0, 0, 0, ""});
    EXPECT_EQ(Call(GET_MENU_ITEM, absent), 1);
    // The five are two items added, one replaced, one inserted and one deleted. Deleting pop-up 10
    // counts once, though its items 11 and 12 go with it.
    EXPECT_EQ(scripted::CallsNamed({"ChangeMenuItem"}).size(), 5u);  // the refused calls change nothing
}

TEST_F(Menus, AcceleratorsSkipGreyedItemsAndPopUps) {
    // Three items share key 7: a pop-up, a greyed item and a usable one, which is last so that the
    // search has to pass the other two. Item 4 has no key and is of type 'o'.
    Block b = MenuBlock("KEYS", {{1, 0, 7, 's', 0, "Pop"}, {2, 0, 7, 0, 'g', "Grey"}, {3, 0, 7, 0, 0, "Go"},
                                 {4, 0, 0, 'o', 0, "Opt"}});
    ASSERT_EQ(Call(SET_MENU, b), 0);
    EXPECT_EQ(FindMenuItemByKey(7), 3);
    EXPECT_EQ(FindMenuItemByKey(0), 0);  // no accelerator is no key
    // IsMenuCommandChecked looks at the item named by CommandId: the 'o' item 4 answers 1, the
    // plain item 3 answers 0.
    CurrentPointers().CommandId = 4;
    EXPECT_EQ(IsMenuCommandChecked(), 1);
    CurrentPointers().CommandId = 3;
    EXPECT_EQ(IsMenuCommandChecked(), 0);
}

TEST_F(Menus, AMenuWrittenToALibraryLoadsInANewSession) {
    ASSERT_EQ(CreateLib("menus.pan"), 0);
    ASSERT_EQ(Call(WRITE_MENU), 0);
    // A panel goes into the same library so that each loader can be given a member of the other
    // kind.
    Block panel = test::PanelBlock("SCREEN", {0, 0});
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    EXPECT_EQ(test::ValidateLibraryFile("menus.pan").Text(), "");
    const auto* member = test::ValidateLibraryFile("menus.pan").Find("MAIN");
    ASSERT_NE(member, nullptr);

    // Starts a new session, so the menu loaded below has to come from the library file.
    Fresh();
    ASSERT_EQ(OpenLib("menus.pan"), 0);
    auto main = test::NameBlock("MAIN");
    EXPECT_EQ(Call(LOAD_PANEL, main), 1);  // a menu is no panel
    auto screen = test::NameBlock("SCREEN");
    EXPECT_EQ(Call(LOAD_MENU, screen), 1);  // and a panel no menu
    // The refused LOAD_PANEL on the same name does not stand in the way of this load.
    EXPECT_EQ(Call(LOAD_MENU, main), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"10/0 File", "11/10 Open", "20/0 Edit", "21/20 Copy"}));

    scripted::DisplayCalls().clear();
    // Cleared by hand, so that the 1 found after RebuildWindowMenu was set by that call.
    CurrentPointers().menu.c.SetByte(kMenuChangedFlag, 0);
    EXPECT_EQ(RebuildWindowMenu(), 0);
    EXPECT_EQ(CurrentPointers().menu.c.Byte(kMenuChangedFlag), 1);
    EXPECT_EQ(Call(REMOVE_MENU), 0);
    EXPECT_EQ(CurrentPointers().window.b.I16(wb::menuFlag), 0);
    EXPECT_EQ(RebuildWindowMenu(), 0);  // no menu bar: nothing to attach
    // One build and one removal: the second RebuildWindowMenu, after REMOVE_MENU, adds no call.
    EXPECT_EQ(scripted::CallsNamed({"BuildWindowMenu", "RemoveWindowMenu"}),
              (std::vector<std::string>{"BuildWindowMenu", "RemoveWindowMenu"}));
    Block layout({0, 2, 18, 0, 0, 0, 0, 0, 0}, 0);
    // With the menu gone there is nothing to read or write, and both calls answer 1.
    EXPECT_EQ(Call(GET_MENU, layout), 1);
    EXPECT_EQ(Call(WRITE_MENU), 1);
}

TEST_F(Menus, AMenuTheGlobalStoreCannotHoldChangesNothing) {
    std::vector<Item> many;
    // 1400 items of 22 bytes make 30,800 bytes. One such menu fits; a second would bring the items
    // alone to 61,600.
    for (int i = 1; i <= 1400; ++i) many.push_back({i, 0, 0, 0, 0, "Item"});
    Block big = MenuBlock("BIG", many);
    ASSERT_EQ(Call(SET_MENU, big), 0);
    const ByteView store = GlobalStoreBlock();
    // A copy is needed because the view shows the live store, which would change along with
    // whatever is compared to it.
    const std::vector<uint8_t> before(store.data(), store.data() + store.size());
    Block more = MenuBlock("MORE", many);
    // The refusal has its own code, 3, and the whole store is then compared byte by byte, not just
    // the menu.
    EXPECT_EQ(Call(SET_MENU, more), 3);
    const ByteView after = GlobalStoreBlock();
    EXPECT_EQ(std::vector<uint8_t>(after.data(), after.data() + after.size()), before);
}

}  // namespace
}  // namespace kiv
