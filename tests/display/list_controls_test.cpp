// List and combo boxes: items cut from the value, sorting by kind, tab lists,
// the directory list of a fixture directory with its entries read back,
// multiple selections, the font list, the combo kinds, and the 500-byte
// bounds of items and values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/drawing_support.h"
#include "tests/support/temp_dir.h"
#include "tests/display/control_test_support.h"

namespace kiv::test {
namespace {

// Builds list and combo boxes from field records and checks what the controls hold afterwards. A
// test adds a field record, hands the value bytes with their length to CreateListBox or
// CreateComboBox, then reads the new window through Control() with ordinary window messages. The
// record has to be added first, because the item width, sub kind, format and colour come from it
// and not from the call. The later fill, select and read calls name no control either, so each
// works on the one made just before.
class ListControls : public ControlTest {
protected:
    // The id doubles as the row, so lists with different ids start on different rows. Heights are
    // in tenths of a row: 60 is six rows.
    void MakeList(int id, int itemWidth, const std::string& value, uint8_t subKind = 0, uint8_t format = 0) {
        Add(Field(id, 'l', id, 1, 20).Number(fb::itemWidth, itemWidth).Number(fb::heightTenths, 60)
                .Letter(fc::subKind, subKind).Letter(fc::specialFormat, format));
        CreateListBox(reinterpret_cast<const uint8_t*>(value.data()), static_cast<int>(value.size()));
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_EQ(ClassOf(Control()), "LISTBOX");
    }
    // Reads the items in the order the control keeps them. List and combo boxes answer different
    // message numbers, so combo must match the window's class.
    static std::vector<std::string> Items(HWND h, bool combo = false) {
        std::vector<std::string> items;
        // An error answer is negative and skips the loop, so an empty result can also mean that
        // the window did not understand the message.
        const int n = static_cast<int>(SendMessageA(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // The control copies without knowing the buffer's size, so this must stay larger than
            // the longest item plus its terminator; the tests go up to 500 bytes.
            char text[1100] = {};
            SendMessageA(h, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    // n must not be less than the length of s: the subtraction is unsigned and would wrap to a
    // huge count.
    static std::string Pad(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }
};

TEST_F(ListControls, ValueIsCutIntoItemsAndAShortLastOneWhenNotBlank) {
    // 25 bytes at an item width of 10 give pieces at 0, 10 and 20, the last only 5 bytes long.
    MakeList(1, 10, Pad("Zebra", 10) + Pad("Apple", 10) + "Mango");
    EXPECT_EQ(Items(Control()), (std::vector<std::string>{Pad("Apple", 10), Pad("Mango", 10), Pad("Zebra", 10)}))
        << "sorted; the short last piece is an item, blank-filled";
    EXPECT_TRUE(IsWindowVisible(Control()));
    MakeList(2, 10, Pad("Zebra", 10) + Pad("Apple", 10) + "     ");
    EXPECT_EQ(Items(Control()).size(), 2u) << "a blank last piece is no item";
}

TEST_F(ListControls, SubKindOKeepsAListsOrderButSortsACombo) {
    const std::string value = Pad("Zebra", 6) + Pad("Apple", 6);
    MakeList(1, 6, value, 'o');
    EXPECT_EQ(Items(Control()), (std::vector<std::string>{Pad("Zebra", 6), Pad("Apple", 6)}));
    // The two 'o' letters are unrelated: the first is the field kind that makes it a combo box,
    // the second the sub kind under test.
    Add(Field(2, 'o', 3, 1, 6).Number(fb::itemWidth, 6).Number(fb::heightTenths, 60).Letter(fc::subKind, 'o'));
    CreateComboBox(reinterpret_cast<const uint8_t*>(value.data()), static_cast<int>(value.size()));
    EXPECT_EQ(ClassOf(Control()), "COMBOBOX");
    EXPECT_EQ(Items(Control(), true), (std::vector<std::string>{Pad("Apple", 6), Pad("Zebra", 6)}));
}

TEST_F(ListControls, TabListsShowTabsAndReadBackBlanks) {
    const std::string item = "Name    Size";
    MakeList(1, 12, item, 'o', 't');
    // The four blanks go in as two tabs and come back as four blanks, so the text is 12 bytes long
    // both ways.
    EXPECT_EQ(Items(Control()), (std::vector<std::string>{"Name\t\tSize"}));
    SendMessageA(Control(), LB_SETCURSEL, 0, 0);
    // Exactly the item's width, with no room for a terminator: the answer gives the length.
    uint8_t out[12];
    EXPECT_EQ(GetListSelectionText(out, 0, 0), 12);
    EXPECT_EQ(std::string(out, out + 12), item);
    // And the value selects the item it shows.
    SendMessageA(Control(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The selection was cleared just before, so index 0 can only come from this call. The value
    // has blanks where the item has tabs, so it must be matched in its tabbed form.
    SelectListValue(ByteView(reinterpret_cast<uint8_t*>(const_cast<char*>(item.data())), item.size()), 1);
    EXPECT_EQ(SendMessageA(Control(), LB_GETCURSEL, 0, 0), 0);
    SelectListValue(ByteView(), 0);
    EXPECT_EQ(SendMessageA(Control(), LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListControls, DirectoryListOfAFixtureDirectory) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/kiv_dirlist_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const char* f : {"b.dat", "a.txt"}) std::fclose(std::fopen((dir + "/" + f).c_str(), "w"));
    mkdir((dir + "/temp").c_str(), 0700);

    MakeList(1, 20, "DIRLIST", 'o');
    EXPECT_TRUE(Items(Control()).empty()) << "the field core fills it";
    // The caller's path buffer ends where it ends: the pattern is built elsewhere.
    std::string path = dir + "/";
    std::vector<uint8_t> buffer(path.begin(), path.end());
    // The guard lies just past the length passed on; a wildcard appended in place would overwrite
    // it.
    buffer.push_back('#');
    FillDirectoryList(buffer.data(), static_cast<int>(path.size()), 2);
    EXPECT_EQ(buffer.back(), '#');
    EXPECT_EQ(std::string(buffer.begin(), buffer.end() - 1), path);
    EXPECT_EQ(Items(Control()), (std::vector<std::string>{"[..]", "[temp]"}));

    // The answer is the length of the bare name, 4 for "[temp]", except for a drive, which answers
    // -1 while its text "c:" is still written.
    struct Case {
        const char* entry;
        int16_t answer;
        const char* text;
    } cases[] = {{"[..]", 2, ".."}, {"[temp]", 4, "temp"}, {"[-c-]", -1, "c:"}, {"plain", 5, "plain"}};
    for (const Case& c : cases) {
        SendMessageA(Control(), LB_RESETCONTENT, 0, 0);
        SendMessageA(Control(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.entry));
        SendMessageA(Control(), LB_SETCURSEL, 0, 0);
        // Four bytes ahead of the write position, then the 20 of the item width.
        std::string area(20 + 4, '*');
        EXPECT_EQ(GetListSelectionText(reinterpret_cast<uint8_t*>(area.data()), 4, 2), c.answer) << c.entry;
        EXPECT_EQ(area.substr(4, std::strlen(c.text)), c.text) << c.entry << ": written at the position";
        EXPECT_EQ(area.substr(0, 4), "****") << c.entry;
    }

    // The list still holds "plain" from the last case, so this also shows that a fill replaces the
    // items.
    FillDirectoryList(reinterpret_cast<uint8_t*>(path.data()), static_cast<int>(path.size()), 1);
    EXPECT_EQ(Items(Control()), (std::vector<std::string>{"a.txt", "b.dat"})) << "kind 1: the files";
    std::string txt = dir + "\\*.txt";
    FillDirectoryList(reinterpret_cast<uint8_t*>(txt.data()), static_cast<int>(txt.size()), 1);
    EXPECT_EQ(Items(Control()), (std::vector<std::string>{"a.txt"})) << "a pattern after '\\'";

    // rmdir removes only empty directories, so the contents go first.
    for (const char* f : {"b.dat", "a.txt"}) std::remove((dir + "/" + f).c_str());
    rmdir((dir + "/temp").c_str());
    rmdir(dir.c_str());
}

TEST_F(ListControls, MultipleSelectionsFillWholeItems) {
    std::string value;
    for (const char* s : {"One", "Two", "Three", "Four"}) value += Pad(s, 12);
    MakeList(1, 12, value, 'n');
    EXPECT_TRUE(Style(Control()) & LBS_EXTENDEDSEL);
    // LB_SETSEL takes the index in its last argument, unlike LB_SETCURSEL. Leaving out item 2
    // makes a gap that the result must close up.
    for (int i : {0, 1, 3}) SendMessageA(Control(), LB_SETSEL, TRUE, i);
    std::vector<uint8_t> area(60 + 1, '#');
    // The answer counts bytes, not items: three selections of 12 are 36.
    EXPECT_EQ(GetListSelections(area.data(), 60, 0), 36);
    EXPECT_EQ(std::string(area.begin(), area.begin() + 36), Pad("One", 12) + Pad("Two", 12) + Pad("Four", 12));
    EXPECT_EQ(area[60], '#');
    // Two items take 24 of the 30 bytes; a third would need 36, so the last 6 stay unused.
    std::vector<uint8_t> small(30, '#');
    EXPECT_EQ(GetListSelections(small.data(), 30, 0), 24) << "only whole items fit";
}

TEST_F(ListControls, LongestItemsAndValuesStayInTheirBuffers) {
    const std::string item(500, 'Q');
    // Two equal items of 500 bytes each; duplicates are kept.
    MakeList(1, 500, item + item);
    ASSERT_EQ(Items(Control()).size(), 2u);
    EXPECT_EQ(Items(Control())[0], item);
    MakeList(2, 900, item);  // an item width past the bound counts as 500
    EXPECT_EQ(Items(Control()).size(), 1u);

    Add(Field(3, 'o', 5, 1, 20).Number(fb::itemWidth, 500).Number(fb::heightTenths, 60).Letter(fc::dataClass, 1));
    CreateComboBox(reinterpret_cast<const uint8_t*>(item.data()), 500);
    SelectComboValue(reinterpret_cast<const uint8_t*>(item.data()), 500);
    EXPECT_EQ(SendMessageA(Control(), CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListControls, ComboKindsAndTheirValues) {
    const std::string value = Pad("Red", 5) + Pad("Green", 5);
    Add(Field(1, 'o', 1, 1, 5).Number(fb::itemWidth, 5).Number(fb::heightTenths, 60).Letter(fc::dataClass, 1));
    CreateComboBox(reinterpret_cast<const uint8_t*>(value.data()), 10);
    // The low two bits of the style hold the combo kind: data class 1 gives the drop-down list,
    // none the editable drop-down, 2 the simple one.
    EXPECT_EQ(Style(Control()) & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    SelectComboValue(reinterpret_cast<const uint8_t*>("Green"), 5);
    // Index 1 also shows that without sub kind 'o' a combo keeps the value's order; sorted,
    // "Green" would be 0.
    EXPECT_EQ(SendMessageA(Control(), CB_GETCURSEL, 0, 0), 1);

    Add(Field(2, 'o', 3, 1, 5).Number(fb::itemWidth, 5).Number(fb::heightTenths, 60));
    CreateComboBox(reinterpret_cast<const uint8_t*>(value.data()), 10);
    EXPECT_EQ(Style(Control()) & 3, static_cast<DWORD>(CBS_DROPDOWN));
    // "Blue " is not among the items, so it can only appear in the edit, without its trailing
    // blank.
    SelectComboValue(reinterpret_cast<const uint8_t*>("Blue "), 5);
    EXPECT_EQ(TextOf(Control()), "Blue") << "an editable combo shows the value in its edit";

    Add(Field(3, 'o', 5, 1, 5).Number(fb::itemWidth, 5).Number(fb::heightTenths, 60).Letter(fc::dataClass, 2));
    CreateComboBox(reinterpret_cast<const uint8_t*>(value.data()), 10);
    EXPECT_EQ(Style(Control()) & 3, static_cast<DWORD>(CBS_SIMPLE));
    FillComboItems(reinterpret_cast<const uint8_t*>("Black"), 5);
    EXPECT_EQ(Items(Control(), true), (std::vector<std::string>{"Black"}));
}

TEST_F(ListControls, ColouredControlsTakeTheSecondIdAndKeepWorking) {
    struct Case {
        uint8_t kind;
        uint8_t colour;
        // The expected id is 1000 plus the field's id, and 500 more for colour 5: the third case
        // has field id 5, hence 1505. Field ids follow the position in this table (1, 3, 5, 7, 9),
        // so inserting or moving a case changes the numbers after it.
        int id;
    } cases[] = {{'l', 0, 1001}, {'l', 1, 1003}, {'l', 5, 1505}, {'o', 0, 1007}, {'o', 5, 1509}};
    int row = 1;
    for (const Case& c : cases) {
        const int16_t id = static_cast<int16_t>(row);
        Add(Field(id, c.kind, row, 1, 5).Number(fb::itemWidth, 5).Number(fb::heightTenths, 60).Letter(fc::colourId, c.colour));
        const std::string value = "One  Two  ";
        if (c.kind == 'l') CreateListBox(reinterpret_cast<const uint8_t*>(value.data()), 10);
        else CreateComboBox(reinterpret_cast<const uint8_t*>(value.data()), 10);
        EXPECT_EQ(GetDlgCtrlID(Control()), c.id) << c.kind << " colour " << int(c.colour);
        EXPECT_EQ(Items(Control(), c.kind == 'o').size(), 2u) << "a sub-classed combo box still holds its items";
        row += 2;
    }
    // This and the colour checks below use the control of the last case, which must therefore
    // remain an editable combo with colour 5.
    SelectComboValue(reinterpret_cast<const uint8_t*>("Two  "), 5);
    EXPECT_EQ(TextOf(Control()), "Two") << "and its edit takes the value";
    // Its parts ask the combo box for their colours: the field's.
    HDC dc = GetDC(Control());
    const HWND edit = GetWindow(Control(), GW_CHILD);
    // The answer is the brush, while the background colour is set on the device context passed in,
    // so it is read before the context is released.
    EXPECT_EQ(static_cast<HBRUSH>(SendMessageA(Control(), WM_CTLCOLOREDIT, dc, static_cast<LPARAM>(edit))),
              GetColourBrush(5, 'b'));
    EXPECT_EQ(GetBkColor(dc), GetColourValue(5, 'b'));
    ReleaseDC(Control(), dc);
}

TEST_F(ListControls, FontListHoldsTheDisplaysFaces) {
    MakeList(1, 30, "FONTLIST");
    // The faces depend on the display, so the refill is compared with this first reading and not
    // with fixed names.
    const auto faces = Items(Control());
    EXPECT_FALSE(faces.empty());
    FillListItems(reinterpret_cast<const uint8_t*>("FONTLIST"), 8);
    EXPECT_EQ(Items(Control()), faces) << "refilled, not added to";
}

// The registered controls come from the registry file; the list is built the
// same at creation and at a refill, and a bad file lists nothing.
TEST_F(ListControls, ControlListHoldsTheRegisteredControls) {
    const TempDir dir;
    const std::string file = dir.path() + "/registry.reg";
    // The variable belongs to the whole process and outlasts this test, so it is overwritten at
    // the end.
    setenv("KIV_REGISTRY", file.c_str(), 1);
    // 201 is one byte over the limit for a key name; 230 is long enough for the item to be cut.
    const std::string longName(201, 'n'), longProgId(230, 'p');
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(out);
    std::fprintf(out,
                 "[HKCR\\CLSID\\{1}\\Control]\n[HKCR\\CLSID\\{1}\\ProgID]\n@=\"Zoom.Dial\"\n"
                 "[HKCR\\CLSID\\{1}\\InProcServer32]\n@=\"/opt/dial.so\"\n"
                 "[HKCR\\CLSID\\{2}\\ProgID]\n@=\"Not.A.Control\"\n"
                 "[HKCR\\CLSID\\%s\\Control]\n[HKCR\\CLSID\\%s\\ProgID]\n@=\"Long.Name\"\n"
                 "[HKCR\\CLSID\\{3}\\Control]\n[HKCR\\CLSID\\{3}\\ProgID]\n@=\"Abacus\"\n"
                 "[HKCR\\CLSID\\{4}\\Control]\n[HKCR\\CLSID\\{4}\\ProgID]\n@=\"%s\"\n",
                 longName.c_str(), longName.c_str(), longProgId.c_str());
    std::fclose(out);
    MakeList(1, 30, "OCXLIST");
    // "Abacus" has no server entry, so nothing follows its dash. The cut at 200 takes the dash off
    // the long one, and the item width of 30 shortens none. The sort ignores case, or "Zoom" would
    // come before the p's.
    const std::vector<std::string> expected{"Abacus - ", std::string(200, 'p'), "Zoom.Dial - /opt/dial.so"};
    EXPECT_EQ(Items(Control()), expected)
        << "sorted; no \"Control\" no item; a name over 200 bytes passed over; items cut at 200";
    FillListItems(reinterpret_cast<const uint8_t*>("OCXLIST"), 7);
    EXPECT_EQ(Items(Control()), expected) << "refilled, not added to";

    for (const char* bad : {"[HKCR\\CLSID\\{1}\\Control]\nControl\n", ""}) {
        // Opening for writing empties the file, so nothing of the good registry is left.
        out = std::fopen(file.c_str(), "w");
        std::fputs(bad, out);
        std::fclose(out);
        MakeList(2, 30, "OCXLIST");
        EXPECT_TRUE(Items(Control()).empty()) << "\"" << bad << "\"";
    }
    // The variable still names the file, so this is the case of a path that cannot be opened.
    unlink(file.c_str());
    MakeList(3, 30, "OCXLIST");
    EXPECT_TRUE(Items(Control()).empty()) << "no file";
    setenv("KIV_REGISTRY", "", 1);
}

}  // namespace
}  // namespace kiv::test
