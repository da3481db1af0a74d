// The menu editor's conversions between the menu block and its text: the
// nesting read from and written as leading '=', the bounds of the level
// stack, the text columns and the item area, and what survives a round trip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/menu_editor.h"
#include "runtime/bytes.h"

namespace kiv::test {
namespace {

using editor::kMenuLineSize;
using editor::kMenuTextSize;

// Checks both directions of the menu conversion, MenuToText and TextToMenu, and the bar text from
// MenuBarLine, on data built by hand. Cases are lists of items and text lines: MenuOf and TextOf
// turn them into raw bytes, the editor code converts those, and ItemsOf and Line make the result
// comparable again. The helpers share one byte layout: nine table words from byte 2, the item
// count at byte 20, a name at byte 22 and the records from byte 40. TextToMenu's block is input as
// well as output, so its earlier content can matter to the result.
struct Item {
    int16_t id, parent, value;
    char letter;
    std::string text;
    char state = 0;
};

// Word 3 is the length of the item area, words 4 to 6 the sizes of a record's three parts, word 7
// the text's offset within the third part and word 8 the text's length.
int16_t TableWord(const std::vector<uint8_t>& b, int w) { return LoadI16(&b[2 + 2 * w]); }
// The stride from one record to the next. With 6 bytes of numbers, 2 of characters and a text of
// 20 it is 28.
size_t RecordSize(const std::vector<uint8_t>& b) {
    return static_cast<size_t>(TableWord(b, 4) + TableWord(b, 5) + TableWord(b, 6));
}

// A menu block with the default layout (text 20, or as given) holding items.
std::vector<uint8_t> MenuOf(const std::vector<Item>& items, int16_t textLength = 20, int16_t further = 0) {
    std::vector<uint8_t> b;
    editor::BuildDefaultMenuBlock(b);
    // The third part holds the further data and then the text, so its size, the text's offset and
    // the text's length must be changed together. Further 2 and text 40 give 42, and a record of
    // 50 bytes.
    StoreI16(&b[2 + 12], static_cast<int16_t>(further + textLength));
    StoreI16(&b[2 + 14], further);
    StoreI16(&b[2 + 16], textLength);
    // Read after the table words are set, since it depends on the part size just stored.
    const size_t rec = RecordSize(b);
    for (size_t i = 0; i < items.size(); ++i) {
        uint8_t* r = &b[40 + i * rec];
        StoreI16(r, items[i].id);
        StoreI16(r + 2, items[i].parent);
        StoreI16(r + 4, items[i].value);
        r[6] = static_cast<uint8_t>(items[i].letter);
        r[7] = static_cast<uint8_t>(items[i].state);
        // Recognisable bytes ('A', 'B', ...) ahead of the text, so that a test can tell whether a
        // conversion kept them.
        for (int16_t k = 0; k < further; ++k) r[8 + k] = static_cast<uint8_t>('A' + k);
        // Blanks first, because the copy may be shorter than the field and ItemsOf strips blanks,
        // not zero bytes. A text longer than the field is cut to it.
        std::memset(r + 8 + further, ' ', static_cast<size_t>(textLength));
        std::memcpy(r + 8 + further, items[i].text.data(), std::min(items[i].text.size(), size_t(textLength)));
    }
    StoreI16(&b[20], static_cast<int16_t>(items.size()));
    // The area length matches the items exactly: two records of 28 bytes give 56.
    // WalkStopsAtTheItemArea relies on this when it falsifies the count.
    StoreI16(&b[2 + 6], static_cast<int16_t>(items.size() * rec));
    return b;
}

// Takes the record size and the text's place from the block's own table, so it still reads
// correctly after TextToMenu has changed the text length.
std::vector<Item> ItemsOf(const std::vector<uint8_t>& b) {
    std::vector<Item> out;
    const size_t rec = RecordSize(b), at = static_cast<size_t>(TableWord(b, 7)), len = static_cast<size_t>(TableWord(b, 8));
    for (int16_t i = 0; i < LoadI16(&b[20]); ++i) {
        const uint8_t* r = &b[40 + static_cast<size_t>(i) * rec];
        std::string text(reinterpret_cast<const char*>(r + 8 + at), len);
        // For a text of blanks the search gives npos, and npos + 1 is 0, so the whole string goes
        // and a separator reads as "".
        text.erase(text.find_last_not_of(' ') + 1);
        out.push_back({LoadI16(r), LoadI16(r + 2), LoadI16(r + 4), static_cast<char>(r[6]), text,
                       static_cast<char>(r[7])});
    }
    return out;
}

// A text of lines "text|id|value|tick": the text columns, then 3 + 3 + 1.
std::vector<uint8_t> TextOf(const std::vector<std::string>& lines) {
    std::vector<uint8_t> t(kMenuTextSize, ' ');
    // Lines are copied without a length check: one longer than kMenuLineSize would run into the
    // next. An empty string leaves its line blank.
    for (size_t i = 0; i < lines.size(); ++i) std::memcpy(&t[i * kMenuLineSize], lines[i].data(), lines[i].size());
    return t;
}

// Strips trailing blanks but not zero bytes, so a line the conversion failed to fill does not
// compare equal to "".
std::string Line(const std::vector<uint8_t>& text, size_t i) {
    std::string s(reinterpret_cast<const char*>(&text[i * kMenuLineSize]), kMenuLineSize);
    return s.erase(s.find_last_not_of(' ') + 1);
}

// The text columns are 40 wide and include the '=' marks. In "005013x" the columns after them give
// id 5, value 13 and a tick; "001" leaves value and tick blank.
std::string Padded(const std::string& text, const char* columns) {
    std::string s = text;
    s.resize(40, ' ');
    return s + columns;
}

void ExpectItems(const std::vector<Item>& want, const std::vector<Item>& got, const char* what) {
    // A size mismatch ends this helper before it indexes past the shorter list, but the calling
    // test goes on with its remaining checks.
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].id, got[i].id) << what << " item " << i;
        EXPECT_EQ(want[i].parent, got[i].parent) << what << " item " << i;
        EXPECT_EQ(want[i].value, got[i].value) << what << " item " << i;
        EXPECT_EQ(want[i].letter, got[i].letter) << what << " item " << i;
        EXPECT_EQ(want[i].text, got[i].text) << what << " item " << i;
        EXPECT_EQ(want[i].state, got[i].state) << what << " item " << i;
    }
}

// The expected letters follow from the nesting: 's' for an item with others below it, 'l' for a
// "-" line, 'o' for a ticked line under a parent, otherwise 0. The levels run from 0 to 9, so K
// with twelve marks lands on level 9 beside J, under item 9, and J gets no 's'.
TEST(MenuTextTest, TextBecomesItemsWithTheirNesting) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<Item> items;
    } cases[] = {
        {"a submenu of three under File",
         {Padded("~File", "001"), Padded("=~Open", "002"), Padded("=-", "003"), Padded("=E~xit", "004")},
         {{1, 0, 0, 's', "~File"}, {2, 1, 0, 0, "~Open"}, {3, 1, 0, 'l', ""}, {4, 1, 0, 0, "E~xit"}}},
        {"two levels down hangs under File",
         {Padded("~File", "001"), Padded("==~Open", "002")},
         {{1, 0, 0, 's', "~File"}, {2, 1, 0, 0, "~Open"}}},
        {"id 0 on File leaves the next line at the top",
         {Padded("~File", "000"), Padded("==~Open", "002")},
         {{0, 0, 0, 0, "~File"}, {2, 0, 0, 0, "~Open"}}},
        {"empty lines make no item, value and tick read",
         {"", Padded("~Edit", "005013x"), "", Padded("=~Undo", "006000")},
         {{5, 0, 13, 's', "~Edit"}, {6, 5, 0, 0, "~Undo"}}},
        {"a ticked line under a parent is an option item",
         {Padded("~View", "010"), Padded("=~Grid", "011   x")},
         {{10, 0, 0, 's', "~View"}, {11, 10, 0, 'o', "~Grid"}}},
        {"twelve marks are clamped to the deepest level",
         {Padded("A", "001"), Padded("=B", "002"), Padded("==C", "003"), Padded("===D", "004"),
          Padded("====E", "005"), Padded("=====F", "006"), Padded("======G", "007"), Padded("=======H", "008"),
          Padded("========I", "009"), Padded("=========J", "010"), Padded("============K", "011")},
         {{1, 0, 0, 's', "A"}, {2, 1, 0, 's', "B"}, {3, 2, 0, 's', "C"}, {4, 3, 0, 's', "D"},
          {5, 4, 0, 's', "E"}, {6, 5, 0, 's', "F"}, {7, 6, 0, 's', "G"}, {8, 7, 0, 's', "H"},
          {9, 8, 0, 's', "I"}, {10, 9, 0, 0, "J"}, {11, 9, 0, 0, "K"}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = MenuOf({});
        editor::TextToMenu(TextOf(c.lines).data(), block);
        ExpectItems(c.items, ItemsOf(block), c.what);
        // The area length must follow the new items and the new record size, both read after the
        // conversion.
        EXPECT_EQ(LoadI16(&block[2 + 6]), static_cast<int16_t>(c.items.size() * RecordSize(block))) << c.what;
        EXPECT_EQ(0, std::memcmp(&block[22], "$menu000", 8)) << c.what;
    }
}

// Nesting marks do not count towards the length: 39 marks and an X are one character, so "~A"
// decides and gives 2. "~Open" has 5 and gives 6; one mark and 39 W give 40.
TEST(MenuTextTest, TextLengthIsTheLongestTextRoundedUpToEven) {
    struct Case {
        std::string text;
        int16_t length;
    } cases[] = {{"~Open", 6}, {"~Save as", 8}, {"=======================================X", 2},
                 {std::string(40, 'W'), 40}, {"=" + std::string(39, 'W'), 40}};
    for (const Case& c : cases) {
        // Four further bytes stand before the text, so the third part must come out as the text
        // length plus 4.
        std::vector<uint8_t> block = MenuOf({}, 20, 4);
        editor::TextToMenu(TextOf({Padded("~A", "001"), Padded(c.text, "002")}).data(), block);
        EXPECT_EQ(c.length, TableWord(block, 8)) << c.text;
        EXPECT_EQ(c.length + 4, TableWord(block, 6)) << c.text;
    }
}

// A value of 0 leaves its columns blank, and a separator is written without its id. The
// 40-character label one level down loses its last character, because the mark takes one of the 40
// columns.
TEST(MenuTextTest, MenuBecomesLinesWithinTheirColumns) {
    const std::string long40(40, 'L');
    struct Case {
        const char* what;
        std::vector<Item> items;
        int16_t textLength;
        std::vector<std::string> lines;
    } cases[] = {
        {"no items offers File and Open", {}, 20, {Padded("~File", "001"), Padded("=~Open", "021")}},
        {"levels, values, ticks and a separator",
         {{1, 0, 0, 's', "~File"}, {2, 1, 79, 'o', "~Open"}, {3, 1, 0, 'l', ""}, {4, 0, 0, 0, "~Help"}},
         20,
         {Padded("~File", "001"), Padded("=~Open", "002079x"), "=-", Padded("~Help", "004")}},
        {"a parent that is not open puts the item at the top", {{5, 77, 0, 0, "Lost"}}, 20, {Padded("Lost", "005")}},
        {"a label longer than its columns is cut at column 39",
         {{1, 0, 0, 's', "~File"}, {2, 1, 3, 0, long40}}, 40,
         {Padded("~File", "001"), "=" + long40.substr(0, 39) + "002003"}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> text(kMenuTextSize, 0);
        editor::MenuToText(MenuOf(c.items, c.textLength), text.data());
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(c.lines[i], Line(text, i)) << c.what << " line " << i;
        EXPECT_EQ("", Line(text, c.lines.size())) << c.what;
        EXPECT_EQ("", Line(text, 599)) << c.what;
    }
}

// A chain in which each item is the parent of the next. Item 10 is on level 9 with nine marks;
// item 11 would be on level 10 and is written with nine as well.
TEST(MenuTextTest, ElevenNestedLevelsStayInsideTheStack) {
    std::vector<Item> items;
    for (int16_t i = 1; i <= 11; ++i) items.push_back({i, static_cast<int16_t>(i - 1), 0, i < 11 ? 's' : '\0', "T"});
    std::vector<uint8_t> text(kMenuTextSize, 0);
    editor::MenuToText(MenuOf(items), text.data());
    EXPECT_EQ(Padded("=========T", "010"), Line(text, 9));
    EXPECT_EQ(Padded("=========T", "011"), Line(text, 10));
}

TEST(MenuTextTest, WalkStopsAtTheItemArea) {
    std::vector<uint8_t> block = MenuOf({{1, 0, 0, 's', "~File"}, {2, 1, 0, 0, "~Open"}});
    StoreI16(&block[20], 700);  // a count that says more than the area holds
    std::vector<uint8_t> text(kMenuTextSize, 0);
    editor::MenuToText(block, text.data());
    EXPECT_EQ(Padded("=~Open", "002"), Line(text, 1));
    // The area holds two records, so a third line would mean that the walk had followed the count
    // of 700.
    EXPECT_EQ("", Line(text, 2));
    EXPECT_EQ("  File    ", editor::MenuBarLine(block));
}

// The text has no place for the state byte or the further data, so these must come from the
// block's earlier content. The same holds for a value such as 1026, of which three digits fit.
TEST(MenuTextTest, RoundTripKeepsItemsStatesAndFurtherData) {
    const std::string longest(38, 'Z');
    struct Case {
        const char* what;
        std::vector<Item> items;
        int16_t textLength;
    } cases[] = {
        {"two levels with a tick and keys",
         {{1, 0, 0, 's', "~File", 'g'}, {21, 1, 79, 'o', "~Open", 'c'}, {0, 1, 0, 'l', ""},
          {22, 1, 0, 0, "E~xit"}, {2, 0, 0, 0, "~Help"}},
         6},
        {"the deepest level and the longest text",
         {{1, 0, 0, 's', "A"}, {2, 1, 0, 's', "B"}, {3, 2, 0, 's', "C"}, {4, 3, 0, 's', "D"}, {5, 4, 0, 's', "E"},
          {6, 5, 0, 's', "F"}, {7, 6, 0, 's', "G"}, {8, 7, 0, 's', "H"}, {9, 8, 0, 's', "I"},
          {10, 9, 0, 0, "J"}, {11, 0, 0, 0, longest}},
         40},
        {"a key code that does not fit three digits", {{1, 0, 1026, 0, "~Go"}}, 4},
        // Written as "000", "001" and "000": each comes back as its own id,
        // and Open stays under File.
        {"ids that do not fit three digits",
         {{1000, 0, 0, 's', "~File"}, {1001, 1000, 0, 0, "~Open"}, {2000, 0, 0, 0, "~Help"}},
         6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block = MenuOf(c.items, c.textLength, 2);
        std::vector<uint8_t> text(kMenuTextSize, 0);
        editor::MenuToText(block, text.data());
        // The block still holds the original items here; passing a fresh one would lose what the
        // text cannot carry.
        editor::TextToMenu(text.data(), block);
        ExpectItems(c.items, ItemsOf(block), c.what);
        // Must be read again after the conversion, which fits the text length to the longest text:
        // in the second case 40 becomes 38, and the record 48 bytes instead of 50.
        const size_t rec = RecordSize(block);
        for (int16_t i = 0; i < LoadI16(&block[20]); ++i)
            EXPECT_EQ(0, std::memcmp(&block[40 + i * rec + 8], "AB", 2)) << c.what << " item " << i;
    }
}

// The item's old value is 1026, which shows as "026". Finding those digits unchanged keeps 1026,
// while "027" is taken as a new value of 27, and "000" or blank columns give 0.
TEST(MenuTextTest, EditedValueColumnIsTaken) {
    struct Case {
        const char* columns;
        int16_t value;
    } cases[] = {{"001026", 1026}, {"001027", 27}, {"001000", 0}, {"001", 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> block = MenuOf({{1, 0, 1026, 0, "~Go"}});
        editor::TextToMenu(TextOf({Padded("~Go", c.columns)}).data(), block);
        ASSERT_EQ(1u, ItemsOf(block).size());
        EXPECT_EQ(c.value, ItemsOf(block)[0].value) << c.columns;
    }
}

TEST(MenuTextTest, MenuBarLineShowsTopLevelItemsWithoutMarks) {
    const std::vector<uint8_t> block =
        MenuOf({{1, 0, 0, 's', "~File"}, {2, 1, 0, 0, "~Open"}, {0, 0, 0, 'l', ""}, {3, 0, 0, 0, "Save ~as"}});
    // Two blanks lead the line and four follow each label. Open is left out as a nested item, the
    // separator adds nothing, and "Save ~as" appears without its mark and its blank.
    EXPECT_EQ("  File    Saveas    ", editor::MenuBarLine(block));
    EXPECT_EQ("  ", editor::MenuBarLine(MenuOf({})));
}

}  // namespace
}  // namespace kiv::test
