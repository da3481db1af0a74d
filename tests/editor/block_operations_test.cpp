// Block operations of the editor: the scratch file's reader on fixed bytes,
// its creation without following links, and cut, copy, paste, delete and
// align on the panel the editor holds, started through RUN-EDITOR.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "editor/block_operations.h"
#include "editor/editor_state.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/panel_object.h"
#include "runtime/static_items.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
using editor::BlockRectangle;

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> b;
    for (int v : list) b.push_back(static_cast<uint8_t>(v));
    return b;
}
// Appends a 16-bit word with the low byte first. Negative values keep their two's complement form:
// -2 becomes FE FF.
void Word(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// A record: L, table {t, b, c, d, extra...}, then b + c + d bytes of fill.
void Record(std::vector<uint8_t>& out, std::vector<int> table, int fill = 0) {
    // Only the three part sizes after the table's own length are added; further table words are
    // not sizes.
    int size = 0;
    for (size_t i = 1; i < 4 && i < table.size(); ++i) size += table[i];
    // L counts itself, the table and the parts. For {10, 12, 4, 2, 2} that is 2 + 10 + 18 = 30.
    Word(out, 2 + table[0] + size);
    for (int w : table) Word(out, w);
    // Fills the table up to its stated length when fewer words were given. {26, 44, 74, 0} writes
    // 8 bytes, so 18 zeros follow.
    for (int i = 2 * static_cast<int>(table.size()); i < table[0]; ++i) out.push_back(0);
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(fill));
}

TEST(ScratchFileReaderTest, TheWorkedExampleOfTheFormatDecodes) {
    // Two words of cell size, 8 and 16, then one static record: L = 30, a table of 10 bytes, and
    // parts of 12, 4 and 2 bytes. With the three closing words the file has 4 + 30 + 6 = 40 bytes.
    std::vector<uint8_t> file = Bytes({0x08, 0, 0x10, 0, 0x1E, 0, 0x0A, 0, 0x0C, 0, 0x04, 0, 0x02, 0, 0x02, 0});
    file.insert(file.end(), 16, 0);  // parts B and C
    file.push_back('A');
    file.push_back('B');
    file.insert(file.end(), 6, 0);  // the three section ends
    ASSERT_EQ(file.size(), 40u);
    editor::ScratchContents c;
    ASSERT_TRUE(editor::ReadScratchContents(ByteView(file.data(), file.size()), editor::kScratchCopyLayout, c));
    EXPECT_EQ(c.cellWidth, 8);
    EXPECT_EQ(c.cellHeight, 16);
    ASSERT_EQ(c.entries.size(), 1u);
    const std::vector<uint8_t>& b = c.entries[0].item.block;
    EXPECT_EQ(c.entries[0].item.kind, 's');
    // The block kept for an item is the whole record, with its length word and table, so its size
    // equals L.
    ASSERT_EQ(b.size(), 30u);
    EXPECT_EQ(std::string(b.end() - 2, b.end()), "AB");
}

TEST(ScratchFileReaderTest, EveryLengthIsCheckedAndABadRecordEndsTheReading) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        size_t entries;
    };
    // Every file opens with the cell size, here 8 x 16, so the first record's L lies at byte 4.
    auto head = [] { return Bytes({8, 0, 16, 0}); };
    std::vector<Case> cases;
    {
        // Records already read stay valid when the file stops before the word that closes their
        // section.
        std::vector<uint8_t> f = head();
        Record(f, {10, 12, 4, 2, 2});
        Record(f, {10, 12, 4, 4, 4});
        cases.push_back({"two statics, no section end", f, 2});
    }
    {
        std::vector<uint8_t> f = head();
        // L and the parts agree and all the bytes are there, so it is the size of the text alone
        // that gets this record refused.
        Record(f, {10, 12, 4, 600, 600});
        cases.push_back({"a text past the static block", f, 0});
    }
    {
        std::vector<uint8_t> f = head();
        Record(f, {10, 12, 4, 2, 2});
        // Raises L from 30 to 32. The two bytes added below make the file long enough for that,
        // which leaves the sum as the one check that can fail.
        f[4] = static_cast<uint8_t>(f[4] + 2);  // L two more than the parts
        f.push_back(0);
        f.push_back(0);
        cases.push_back({"L that is not the parts' sum", f, 0});
    }
    {
        std::vector<uint8_t> f = head();
        // L matches this table too, but a static's table has 10 bytes, and 12 must not be taken
        // for one.
        Record(f, {12, 12, 4, 2, 2, 0});
        cases.push_back({"a table of another size", f, 0});
    }
    {
        std::vector<uint8_t> f = head();
        Record(f, {10, 12, 4, 2, 2});
        // L still says 30 while 29 bytes are left.
        f.resize(f.size() - 1);
        cases.push_back({"a record cut short", f, 0});
    }
    {
        std::vector<uint8_t> f = head();
        // The sum works out even with the negative size: 2 + 10 + 12 + 4 - 2 = 26, which is also
        // L. The sign has to be checked by itself.
        Record(f, {10, 12, 4, -2, 0});
        cases.push_back({"a negative part D", f, 0});
    }
    {
        std::vector<uint8_t> f = head();
        // These zero words close the static and the field section, so that the next record is read
        // as a group.
        Word(f, 0);
        Word(f, 0);
        // A group claiming two members with only one record behind it.
        Record(f, {12, 14, 48, 4, 4, 0});
        // Skips the head, the two zero words, L and the 12-byte table, then goes to byte 10 of
        // part B, where a group keeps its member count.
        f[4 + 4 + 2 + 12 + 10] = 2;
        Record(f, {26, 44, 74, 0});
        // A group is kept only with all its members, so nothing of it remains here.
        cases.push_back({"a group short of its members", f, 0});
    }
    {
        std::vector<uint8_t> f = head();
        Word(f, 0);
        Record(f, {26, 44, 74, 0});
        Word(f, 0);
        Record(f, {12, 14, 48, 2, 2, 0});
        // The same count found from the end of the file: back over part D (2), part C (48) and
        // part B (14), then 10 bytes forward.
        f[f.size() - 2 - 48 - 14 + 10] = 1;  // one member
        Record(f, {26, 44, 74, 2});
        Word(f, 0);
        // The member is stored inside its group's entry, so the field and the group make two
        // entries, not three.
        cases.push_back({"a field, then a group with its member", f, 2});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::ScratchContents out;
        std::vector<uint8_t> file = c.file;
        // A bad record still gives true: it stops the reading but does not make the file
        // unreadable. What came before it is kept.
        ASSERT_TRUE(editor::ReadScratchContents(ByteView(file.data(), file.size()), editor::kScratchCopyLayout, out));
        EXPECT_EQ(out.entries.size(), c.entries);
    }
    editor::ScratchContents out;
    // Three bytes cannot hold the two words of the cell size, and without a cell size nothing can
    // be placed, so this answers false.
    std::vector<uint8_t> three = Bytes({8, 0, 16});
    EXPECT_FALSE(editor::ReadScratchContents(ByteView(three.data(), three.size()), editor::kScratchCopyLayout, out));
}

TEST(ScratchFileReaderTest, TheAlignLayoutReadsTaggedEntriesWithMembers) {
    // In this layout a tag letter comes before each entry in place of sections closed by zero
    // words. A group's members follow it directly and carry no tag, because the group's count says
    // how many there are.
    std::vector<uint8_t> f = Bytes({8, 0, 16, 0});
    f.push_back('s');
    Record(f, {10, 12, 4, 2, 2});
    f.push_back('g');
    Record(f, {12, 14, 48, 2, 2, 0});
    f[f.size() - 2 - 48 - 14 + 10] = 1;
    Record(f, {26, 44, 74, 0});
    f.push_back('f');
    Record(f, {26, 44, 74, 0});
    f.push_back('x');  // an unknown tag ends it
    Record(f, {26, 44, 74, 0});
    editor::ScratchContents out;
    ASSERT_TRUE(editor::ReadScratchContents(ByteView(f.data(), f.size()), editor::kScratchAlignLayout, out));
    ASSERT_EQ(out.entries.size(), 3u);
    EXPECT_EQ(out.entries[1].item.kind, 'g');
    EXPECT_EQ(out.entries[1].members.size(), 1u);
    EXPECT_EQ(out.entries[2].item.kind, 'f');
}

class ScratchFileTest : public RuntimeTest {
protected:
    // The scratch file goes first, while the fixture's directory and runtime are still in place.
    void TearDown() override {
        editor::DeleteScratchFile();
        RuntimeTest::TearDown();
    }
};

TEST_F(ScratchFileTest, TheFirstNameThatCanBeCreatedNewIsTakenAndALinkIsNeverFollowed) {
    const std::string prefix = GetPrefix();
    { std::ofstream(dir_.path() + "/victim") << "keep"; }
    // Name .000 is a link to an existing file and .001 an ordinary file. Both count as taken, so
    // .002 is the first name that can be created new.
    fs::create_symlink(dir_.path() + "/victim", dir_.path() + "/" + prefix + ".000");
    { std::ofstream(dir_.path() + "/" + prefix + ".001") << "other"; }
    ASSERT_EQ(editor::CreateScratchFile(), 0);
    const std::string name = editor::ScratchFileName();
    EXPECT_EQ(name.substr(name.size() - 4), ".002");
    EXPECT_EQ(fs::file_size(dir_.path() + "/" + prefix + ".002"), 0u);
    // The file is readable and writable for its owner alone.
    EXPECT_EQ(fs::status(dir_.path() + "/" + prefix + ".002").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The scratch file replaced by a link afterwards: emptying it replaces
    // the link, never writes through it.
    fs::remove(dir_.path() + "/" + prefix + ".002");
    fs::create_symlink(dir_.path() + "/victim", dir_.path() + "/" + prefix + ".002");
    EXPECT_EQ(editor::PasteBlock(0, 0, nullptr), 0);  // a link is not read
    EXPECT_EQ(editor::EmptyScratchFile(), 0);
    EXPECT_FALSE(fs::is_symlink(dir_.path() + "/" + prefix + ".002"));
    std::ifstream victim(dir_.path() + "/victim");
    std::string text;
    victim >> text;
    // Writing or truncating through either link would have changed this text.
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(editor::DeleteScratchFile(), 0);
    EXPECT_FALSE(fs::exists(dir_.path() + "/" + prefix + ".002"));
}

TEST_F(ScratchFileTest, WhenEveryNameIsTakenThereIsNoScratchFile) {
    const std::string prefix = GetPrefix();
    // Takes all of the 1000 names from .000 to .999.
    for (int n = 0; n <= 999; ++n) {
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%03d", n);
        std::ofstream(dir_.path() + "/" + prefix + digits) << "";
    }
    EXPECT_EQ(editor::CreateScratchFile(), -1);
    EXPECT_TRUE(editor::ScratchFileName().empty());
    // Without a scratch file a paste finds no items and answers 0.
    EXPECT_EQ(editor::PasteBlock(0, 0, nullptr), 0);
}

// The editor started on a new panel and left open, items put in through its
// own insertion at the cursor.
class BlockEditingTest : public EditorTest {
protected:
    // Starting the editor is what creates the scratch file, so the library it works on has to
    // exist before RunEditor.
    void SetUp() override {
        EditorTest::SetUp();
        MakeLibrary();
        EditorBlock block("SRC", "nn", {}, {}, library_);
        ASSERT_EQ(RunEditor(block), 0);
        ASSERT_EQ(editor::Editor().active, 1);
        ASSERT_FALSE(editor::ScratchFileName().empty());
    }
    void TearDown() override {
        editor::DeleteScratchFile();
        EditorTest::TearDown();
    }
    // Insertion takes its place from the editor's cursor, so the cursor is set first. Key 0 stands
    // for a text item, any other key for the control it inserts.
    void InsertAt(int row, int column, int16_t key) {
        editor::Editor().cursorRow = static_cast<int16_t>(row);
        editor::Editor().cursorColumn = static_cast<int16_t>(column);
        if (key == 0) editor::InsertTextItem(2);
        else editor::InsertControl(2, key);
    }
    struct Item {
        char kind;
        int id, row, column, width;
        bool operator==(const Item&) const = default;
    };
    // What the edit window's panel holds, in section order.
    std::vector<Item> Items() {
        // The definition is read from the current window, so the edit window is selected first.
        // Tests also rely on this: after Items() their own field calls reach the same window.
        std::vector<uint8_t> select = NameBlock("$tempwin");
        Call(SELECT_WINDOW, select);
        std::vector<Item> items;
        uint8_t* object = CurrentPanelObject();
        if (!object) return items;
        const ByteView def = PanelObjectView(object).Definition();
        for (ElementRecord e : SectionElements(DefinitionSection(def, kStaticSection)))
            items.push_back({'s', 0, e.PartB().I16(sb::row), e.PartB().I16(sb::column), e.PartB().I16(sb::width)});
        for (ElementRecord e : SectionElements(DefinitionSection(def, 3))) {
            const FieldView f(e.Parts());
            // Occurrences are left out, so a repeated field counts once.
            if (f.IsOccurrence()) continue;
            items.push_back({'f', f.Id(), f.Number(fb::row), f.Number(fb::column), f.Number(fb::widthTenths)});
        }
        for (ElementRecord e : SectionElements(DefinitionSection(def, kGroupSection)))
            items.push_back({'g', e.PartB().I16(gb::id), e.PartB().I16(gb::row), e.PartB().I16(gb::column),
                             e.PartB().I16(gb::width)});
        return items;
    }
    // One line of text for a list, used in failure messages and also to compare two lists, so that
    // a mismatch prints both in full.
    static std::string Show(const std::vector<Item>& items) {
        std::string s;
        for (const Item& i : items)
            s += std::string(1, i.kind) + std::to_string(i.id) + "@" + std::to_string(i.row) + "," +
                 std::to_string(i.column) + "w" + std::to_string(i.width) + " ";
        return s;
    }
    void SetSize(int id, int widthTenths, int heightTenths) {
        // Length word, 26-byte table, parts B and C, then 200 bytes of room for part D. Part B
        // therefore starts at 2 + 26 = 28, the base of the offsets below.
        std::vector<uint8_t> field(2 + 26 + 44 + 74 + 200, 0);
        const int16_t table[4] = {26, 44, 74, 200};
        for (int i = 0; i < 4; ++i) StoreI16(&field[2 + 2 * static_cast<size_t>(i)], table[i]);
        StoreI16(&field[28 + fb::fieldId], static_cast<int16_t>(id));
        std::vector<uint8_t> select = NameBlock("$tempwin");
        Call(SELECT_WINDOW, select);
        // The field is read in full first and only its two sizes are changed, so that SET_FIELD
        // writes its other attributes back as they were.
        ASSERT_EQ(Call(GET_FIELD, field), 0);
        StoreI16(&field[28 + fb::widthTenths], static_cast<int16_t>(widthTenths));
        StoreI16(&field[28 + fb::heightTenths], static_cast<int16_t>(heightTenths));
        ASSERT_EQ(Call(SET_FIELD, field), 0);
    }
    // Another panel of the library in the edit window.
    void EditPanel(const std::string& name) {
        editor::Editor().editPanel = editor::MakeName(name.c_str());
        editor::LoadEditedPanel();
    }
};

TEST_F(BlockEditingTest, CutThreeItemsAndPasteThemIntoAnotherPanel) {
    InsertAt(1, 2, 0);    // a text item
    InsertAt(3, 2, 503);  // an edit control
    InsertAt(5, 4, 504);  // a push button
    InsertAt(12, 2, 0);   // outside the block
    const std::vector<Item> before = Items();
    ASSERT_EQ(before.size(), 4u) << Show(before);
    // The rectangle is column, row, width, height. Rows 1 to 8 take in the first three items and
    // leave out the one on row 12.
    editor::SetBlockSelection({1, 1, 30, 8});
    // Command 161 cuts, 162 copies, 163 pastes, 164 deletes and 166 aligns.
    EXPECT_EQ(editor::RunBlockCommand(161), 0);
    // A cut leaves no block selected; width 0 means none.
    EXPECT_EQ(editor::Editor().selectionWidth, 0);
    const std::vector<Item> left = Items();
    ASSERT_EQ(left.size(), 1u) << Show(left);
    EXPECT_EQ(left[0].row, 12);

    EditPanel("DST");
    editor::Editor().cursorRow = 10;
    editor::Editor().cursorColumn = 20;
    EXPECT_EQ(editor::RunBlockCommand(163), 0);
    std::vector<Item> pasted = Items();
    ASSERT_EQ(pasted.size(), 3u) << Show(pasted);
    // Each keeps its place relative to the rectangle's corner (1, 1).
    std::vector<Item> expected;
    // The text item at row 1, column 2 lies 0 rows and 1 column from the corner, so pasting at
    // (10, 20) puts it at (10, 21).
    for (const Item& i : before)
        if (i.row < 9) expected.push_back({i.kind, i.id, i.row - 1 + 10, i.column - 1 + 20, i.width});
    // Ids are set to 0 on both sides because a pasted field may be given another one; kind, place
    // and width are what must match.
    for (Item& i : pasted)
        if (i.kind == 'f') i.id = 0;
    for (Item& i : expected)
        if (i.kind == 'f') i.id = 0;
    EXPECT_EQ(Show(pasted), Show(expected));

    // The file stays: a second paste adds fields with new ids.
    editor::Editor().cursorRow = 20;
    EXPECT_EQ(editor::RunBlockCommand(163), 0);
    std::vector<Item> twice = Items();
    ASSERT_EQ(twice.size(), 6u) << Show(twice);
    std::set<int> ids;
    // insert reports false for an id already in the set, so two fields sharing an id fail here.
    for (const Item& i : twice)
        if (i.kind == 'f') { EXPECT_TRUE(ids.insert(i.id).second) << Show(twice); }
}

TEST_F(BlockEditingTest, APastedButtonOrImageHasItsKeyInTheExitKeys) {
    struct Case {
        int16_t insertKey, buttonKey;
        bool listed;
    } cases[] = {{504, 400, true}, {509, 401, true}, {503, 402, false}};  // push button, image, edit control
    int16_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insertKey);
        // The rounds use rows 4, 8 and 12 of the same panel, so items of earlier rounds stay
        // outside the block copied below.
        row = static_cast<int16_t>(row + 4);
        InsertAt(row, 2, c.insertKey);
        // Sections are listed with texts first and groups last, and this panel has neither, so the
        // last item is the field just inserted.
        const int id = Items().back().id;
        std::vector<uint8_t> field(2 + 26 + 44 + 74 + 200, 0);
        const int16_t table[4] = {26, 44, 74, 200};
        for (int i = 0; i < 4; ++i) StoreI16(&field[2 + 2 * static_cast<size_t>(i)], table[i]);
        StoreI16(&field[28 + fb::fieldId], static_cast<int16_t>(id));
        ASSERT_EQ(Call(GET_FIELD, field), 0);
        // A key given without the editor's format entry, which would list it.
        StoreI16(&field[28 + fb::buttonKey], c.buttonKey);
        ASSERT_EQ(Call(SET_FIELD, field), 0);
        auto listed = [&] {
            // Fetches the panel block anew, as the one the editor holds may be older than the last
            // change.
            editor::ReadPanelBlock();
            const std::vector<uint8_t>& p = editor::Editor().panelBlock;
            // The pieces of the panel's last part start after the length word, the table (24) and
            // parts B (40) and C (76). Piece 4 is the list of exit keys.
            const size_t at = 2 + 24 + 40 + 76 + editor::PanelPieceOffset(p, 4);
            int count = 0;
            // Word 7 of the table gives the list's length in bytes. Testing i + 1 against it keeps
            // the last two-byte read inside the list, and an empty list gives 0.
            for (size_t i = 0; i + 1 < static_cast<size_t>(LoadI16(&p[2 + 2 * 7])); i += 2)
                count += LoadI16(&p[at + i]) == c.buttonKey;
            return count;
        };
        // The key must not be listed yet, or the count after pasting would not show that the paste
        // added it.
        ASSERT_EQ(listed(), 0);
        editor::SetBlockSelection({0, row, 20, 2});
        ASSERT_EQ(editor::RunBlockCommand(162), 0);
        for (int paste = 0; paste < 2; ++paste) {
            editor::Editor().cursorRow = static_cast<int16_t>(row + 1);
            // Columns 30 and 50 keep the two copies apart from each other and from the original.
            editor::Editor().cursorColumn = static_cast<int16_t>(30 + 20 * paste);
            ASSERT_EQ(editor::RunBlockCommand(163), 0);
        }
        // Each round adds the original and two copies: 3 items at row 4, 6 at row 8 and 9 at row
        // 12.
        EXPECT_EQ(Items().size(), static_cast<size_t>(3 * row / 4)) << Show(Items());
        EXPECT_EQ(listed(), c.listed ? 1 : 0);  // once, however often it is pasted
    }
}

TEST_F(BlockEditingTest, CopyKeepsTheItemsAndDeleteRemovesOnlyTheBlock) {
    InsertAt(2, 2, 503);
    InsertAt(2, 30, 503);
    // Covers columns 0 to 19, so the field at column 30 is outside.
    editor::SetBlockSelection({0, 0, 20, 5});
    editor::RunBlockCommand(162);
    EXPECT_EQ(Items().size(), 2u);
    // Selected again, since running a command can end the selection.
    editor::SetBlockSelection({0, 0, 20, 5});
    editor::RunBlockCommand(164);
    const std::vector<Item> left = Items();
    ASSERT_EQ(left.size(), 1u) << Show(left);
    EXPECT_EQ(left[0].column, 30);
    // The copy is still there to paste.
    editor::Editor().cursorRow = 8;
    editor::Editor().cursorColumn = 4;
    editor::RunBlockCommand(163);
    const std::vector<Item> back = Items();
    ASSERT_EQ(back.size(), 2u) << Show(back);
    // The field lay 2 rows and 2 columns from the corner (0, 0), so pasting at (8, 4) gives (10,
    // 6). Deleting must leave the copied block in the scratch file alone.
    EXPECT_EQ(back[1].row, 10);
    EXPECT_EQ(back[1].column, 6);
}

TEST_F(BlockEditingTest, APastedGroupTakesAFreeIdAndTheOriginalKeepsItsMembersAndPlace) {
    InsertAt(2, 2, 503);
    InsertAt(3, 2, 503);
    std::vector<Item> fields = Items();
    ASSERT_EQ(fields.size(), 2u);
    // Group 1 at (1, 1) around both fields.
    Block g({0, 14, 48, 4, 4, 0}, 4);
    // In order: id, row, column, width in tenths, height, and the number of members. The count has
    // to agree with the ids stored in part D.
    g.SetB(0, 1), g.SetB(1, 1), g.SetB(2, 1), g.SetB(3, 300), g.SetB(4, 40), g.SetB(5, 2);
    StoreI16(&g.bytes[g.DAt()], static_cast<int16_t>(fields[0].id));
    StoreI16(&g.bytes[g.DAt() + 2], static_cast<int16_t>(fields[1].id));
    std::vector<uint8_t> select = NameBlock("$tempwin");
    Call(SELECT_WINDOW, select);
    ASSERT_EQ(Call(SET_GROUP, g), 0);
    // The block holds the group and both fields, so all three are copied.
    editor::SetBlockSelection({0, 0, 40, 6});
    editor::RunBlockCommand(162);
    editor::Editor().cursorRow = 10;
    editor::Editor().cursorColumn = 20;
    editor::RunBlockCommand(163);

    std::vector<Item> items = Items();
    std::vector<Item> groups, moved;
    for (const Item& i : items) {
        if (i.kind == 'g') groups.push_back(i);
        if (i.kind == 'f' && i.row >= 10) moved.push_back(i);
    }
    ASSERT_EQ(groups.size(), 2u) << Show(items);
    EXPECT_EQ(Show({groups[0]}), Show({{'g', 1, 1, 1, 300}}));
    // Id 1 is still used by the original on this panel, so keeping it would replace that group and
    // not add one.
    EXPECT_NE(groups[1].id, 1);
    // From (1, 1) to (11, 21), the same shift of 10 rows and 20 columns that takes the fields from
    // rows 2 and 3 to 12 and 13.
    EXPECT_EQ(groups[1].row, 11);
    EXPECT_EQ(groups[1].column, 21);
    ASSERT_EQ(moved.size(), 2u) << Show(items);
    EXPECT_EQ(moved[0].row, 12);
    EXPECT_EQ(moved[1].row, 13);
    // Each group lists its own fields.
    auto members = [&](int id) {
        // Leaves 200 bytes for the answer's member ids. They are gathered in a set, so their order
        // does not matter.
        Block r({0, 14, 48, 200, 0, 0}, 200);
        r.SetB(0, static_cast<int16_t>(id));
        Call(SELECT_WINDOW, select);
        EXPECT_EQ(Call(GET_GROUP, r), 0);
        std::set<int> ids;
        for (int i = 0; i < r.B(5); ++i) ids.insert(LoadI16(&r.bytes[r.DAt() + 2 * static_cast<size_t>(i)]));
        return ids;
    };
    EXPECT_EQ(members(1), (std::set<int>{fields[0].id, fields[1].id}));
    // The fields got new ids when pasted, so the copied group's list must be rewritten to those.
    // Left as copied, it would claim the original group's fields.
    EXPECT_EQ(members(groups[1].id), (std::set<int>{moved[0].id, moved[1].id}));
}

TEST_F(BlockEditingTest, ACutWhoseBlockCannotBeWrittenKeepsTheItems) {
    InsertAt(2, 2, 503);
    InsertAt(4, 2, 0);
    editor::DeleteScratchFile();  // nowhere to write the block
    editor::SetBlockSelection({0, 0, 40, 10});
    // A cut is a copy followed by a delete, and the delete may run only once the block is written.
    // Otherwise the items would be lost with nothing to paste.
    editor::RunBlockCommand(161);
    EXPECT_EQ(Items().size(), 2u);
}

TEST_F(BlockEditingTest, PastingOnOtherCellsConvertsPlacesAndSizes) {
    InsertAt(0, 10, 503);
    std::vector<Item> source = Items();
    ASSERT_EQ(source.size(), 1u);
    // An 8 x 16 panel's field 40 tenths wide at column 10 of the block.
    SetSize(source[0].id, 40, 0);
    editor::SetBlockSelection({0, 0, 20, 2});
    editor::RunBlockCommand(162);

    EditPanel("WIDE");
    // The scratch file carries the cell size of the panel it was copied from. Giving this panel
    // other cells is what makes the paste convert.
    editor::Editor().Target().cellWidth = 10;
    editor::Editor().Target().cellHeight = 20;
    editor::Editor().cursorRow = 0;
    editor::Editor().cursorColumn = 0;
    editor::RunBlockCommand(163);
    const std::vector<Item> pasted = Items();
    ASSERT_EQ(pasted.size(), 1u) << Show(pasted);
    // Column 10 is pixel 80, which is column 8 on cells 10 wide. The width of 32 pixels becomes
    // 3.2 columns, or 32 tenths.
    EXPECT_EQ(pasted[0].column, 8);
    EXPECT_EQ(pasted[0].width, 32);
}

TEST_F(BlockEditingTest, AlignLeftPutsEveryItemOnTheReferenceColumn) {
    InsertAt(1, 5, 503);  // the reference: first in screen order
    InsertAt(3, 9, 503);
    InsertAt(5, 2, 0);
    InsertAt(15, 30, 503);  // outside the block
    editor::SetBlockSelection({0, 0, 40, 10});
    // The dialog starts as left edges; Enter accepts it.
    scripted::QueueEvents({scripted::Key(13)});
    editor::RunBlockCommand(166);
    std::vector<Item> items = Items();
    ASSERT_EQ(items.size(), 4u) << Show(items);
    // The text at column 2 moves right and the field at column 9 moves left, both to the
    // reference's column 5. The item on row 15 must not move.
    for (const Item& i : items) {
        if (i.row == 15) EXPECT_EQ(i.column, 30) << Show(items);
        else EXPECT_EQ(i.column, 5) << Show(items);
    }
    std::vector<int> rows;
    for (const Item& i : items) rows.push_back(i.row);
    // Items come in section order, texts before fields, so the rows are sorted before comparing.
    // Aligning left edges changes columns only.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<int>{1, 3, 5, 15}));
    // Align leaves nothing behind to paste.
    EXPECT_EQ(editor::PasteBlock(0, 0, nullptr), 0);
}

TEST_F(BlockEditingTest, AlignRightAndStackingFollowTheReferencesSize) {
    // Right edges: the reference ends at column 4 + 5 = 9. The item's 3.5 columns round up to 4,
    // so it starts at 9 - 4 = 5. Stacked: the reference starts on row 1 and is 2 rows high, so
    // with one row between the item goes to row 4, on the reference's column 4 and with its width
    // unchanged.
    struct Case {
        const char* what;
        const char* options;  // the dialog's first 9 characters
        std::vector<std::pair<int, int>> places;  // (row, column) after, in screen order
        std::vector<int> widths;
    } cases[] = {
        // Reference 50 tenths, item 35: one column on, 40 tenths wide.
        {"right edges", "rnn0000nn", {{1, 4}, {3, 5}}, {50, 40}},
        {"stacked with a row between", "lyn0100nn", {{1, 4}, {4, 4}}, {50, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Large enough to take in the whole panel, so each round starts empty and the first
        // round's items cannot become the reference.
        editor::SetBlockSelection({0, 0, 200, 100});
        editor::RunBlockCommand(164);
        ASSERT_TRUE(Items().empty());
        InsertAt(1, 4, 503);
        InsertAt(3, 8, 503);
        std::vector<Item> made = Items();
        ASSERT_EQ(made.size(), 2u);
        // Heights are in tenths as well: 20 is two rows, which the stacking case builds on.
        SetSize(made[0].id, 50, 20);
        SetSize(made[1].id, 35, 20);
        // What the align command does once its dialog is answered.
        editor::SetBlockSelection({0, 0, 40, 10});
        const editor::AlignOptions options = editor::ParseAlignOptions(reinterpret_cast<const uint8_t*>(c.options));
        // Copy, delete and paste have to run in this order and with the align layout. The
        // originals must be stored before they are removed, and the paste puts them back at their
        // aligned places.
        ASSERT_EQ(editor::CopyBlock(editor::kScratchAlignLayout), 3);
        editor::DeleteBlock(editor::kScratchAlignLayout);
        // The options turn the paste into an align: places come from the reference item. The
        // answer is the number of items put back.
        EXPECT_EQ(editor::PasteBlock(0, 0, &options), 2);
        std::vector<Item> items = Items();
        ASSERT_EQ(items.size(), 2u) << Show(items);
        // Expected places are in screen order, while the panel may hold its items in another.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.row < b.row; });
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(std::make_pair(items[i].row, items[i].column), c.places[i]) << Show(items);
            EXPECT_EQ(items[i].width, c.widths[i]) << Show(items);
        }
    }
}

}  // namespace
}  // namespace kiv::test
