// The field option dialogs: each dialog's data record against its panel in
// kiv.pan, the slot tables both ways, the dialogs run on the scripted display,
// and the values dialog kept within its lines and the field's part D.
#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "editor/field_options.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Character;
using scripted::Click;
using scripted::Event;
using scripted::Key;

// Byte offsets of parts B, C and D in a field block: a 2-byte word, a length table of 13 words (26
// bytes), 44 bytes of B and 74 of C. That puts B at 28, C at 72 and D at 146. FreshFieldBlock
// writes the same three lengths into the table, so the two must change together.
constexpr size_t kB = 2 + 26, kC = kB + 44, kD = kC + 74;
// These names are loaded as panels. "$flddisp static" is a second slot table without an entry
// here; the round trip test below names it as well.
constexpr const char* kDialogs[] = {"$flddisp", "$fldinpt", "$flddata", "$fldsupp", "$fldgrps", "$repgrps"};

// The field block of the editor, cleared, with a table for part D.
std::vector<uint8_t>& FreshFieldBlock() {
    // This is the editor's own block and not a copy, so what a test writes here is what the dialog
    // starts from, and what Enter stores can be read back through the same reference.
    std::vector<uint8_t>& b = editor::Editor().fieldBlock;
    b.assign(11156, 0);
    // The table's own length, then the lengths of B, C and D. D starts empty; SetPieces fills in
    // its length and those of the pieces.
    const int16_t table[4] = {26, 44, 74, 0};
    for (int i = 0; i < 4; ++i) StoreI16(&b[2 + 2 * static_cast<size_t>(i)], table[i]);
    return b;
}

// Sets the field block's pieces (1-based) back to back.
void SetPieces(std::vector<uint8_t>& b, std::vector<std::string> pieces) {
    // Piece lengths go into table words 4 to 12, so there is room for nine pieces; a tenth length
    // would land at byte 28, the start of part B.
    size_t at = kD, d = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::memcpy(&b[at], pieces[i].data(), pieces[i].size());
        StoreI16(&b[2 + 2 * (4 + i)], static_cast<int16_t>(pieces[i].size()));
        at += pieces[i].size();
        d += pieces[i].size();
    }
    // Word 3 holds part D's length rounded up to an even number: pieces of 5, 180 and 9900 bytes
    // make 10085 and are stored as 10086. The piece lengths themselves stay exact.
    StoreI16(&b[2 + 6], static_cast<int16_t>((d + 1) & ~size_t{1}));
}

std::string Text(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

class FieldOptionsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // GoogleTest does not run a test's body after a fatal failure in SetUp, so no dialog is
        // started without the open library and the window.
        ASSERT_EQ(editor::OpenEditorLibrary(), 0);
        std::vector<uint8_t> w = WindowBlock("$tempwin", 80, 24).bytes;
        ASSERT_EQ(Call(OPEN_WINDOW, w), 0);
    }
    // Click on a dialog field (8 x 16 pixel cells), clear it, type.
    static void TypeInto(std::vector<Event>& events, int16_t field, int16_t column, int16_t row, const std::string& text,
                         size_t clear = 8) {
        // Column 30 of row 1 becomes the point (240, 18); the 2 extra pixels put it inside the row
        // and not on its upper edge. The column has to be the field's first, because the clearing
        // and the typing start where the click lands.
        events.push_back(Click(field, static_cast<int16_t>(8 * column), static_cast<int16_t>(16 * row + 2)));
        // Old text longer than the clear count would leave its tail behind the new text, so
        // callers pass 30 for a group name and 80 for a line of values.
        for (size_t i = 0; i < clear; ++i) events.push_back(Key(339));
        for (char c : text) events.push_back(Character(static_cast<uint8_t>(c)));
    }
};

// Every slot of a dialog's table lies on a field of its panel that holds
// exactly those characters of the data record.
TEST_F(FieldOptionsTest, EachDialogsPanelHasAFieldForEverySlotOfItsTable) {
    for (const char* dialog : kDialogs) {
        SCOPED_TRACE(dialog);
        std::vector<uint8_t> name = NameBlock(dialog);
        ASSERT_EQ(Call(LOAD_PANEL, name), 0);
        std::vector<std::pair<int, int>> fields;  // offset, length
        for (int16_t id = 1; id <= 20; ++id) {
            // Room for parts B and C but none for D: the numbers compared here are all in part B.
            Block f({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
            f.SetB(0, id);
            // Ids need not run without gaps, so an id that GET_FIELD does not find is passed over.
            // A field missing by mistake still shows up below, as a slot without a match.
            if (Call(GET_FIELD, f) != 0) continue;
            EXPECT_EQ(f.B(9), id) << "tab position of field " << id;
            fields.push_back({f.B(7), f.B(14)});
        }
        for (const editor::OptionSlot& s : editor::OptionTable(dialog)) {
            // Offset and width must both agree. A field that starts at the right place but is a
            // character too long or too short would make the dialog read or write a neighbour's
            // characters.
            const std::pair<int, int> want{static_cast<int>(s.at), static_cast<int>(s.width)};
            EXPECT_NE(std::find(fields.begin(), fields.end(), want), fields.end()) << "slot at " << s.at;
        }
    }
    // The characters the dialogs fill beside their tables.
    std::vector<uint8_t> name = NameBlock("$fldsupp");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    // Two fields of 80 characters lying back to back: the first starts at 11, so the second starts
    // at 11 + 80 = 91. They are checked by hand because no slot describes them.
    for (const auto& [id, offset] : {std::pair<int16_t, int16_t>{3, 11}, {4, 91}}) {
        Block f({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
        f.SetB(0, id);
        ASSERT_EQ(Call(GET_FIELD, f), 0);
        EXPECT_EQ(f.B(7), offset);
        EXPECT_EQ(f.B(14), 80);
    }
}

// The state byte a dialog writes for a field is the one the runtime reads
// for it: each greyed number's field holds that position, within the count
// its panel keeps. "$sizing " greys by the positions the editor writes.
TEST_F(FieldOptionsTest, TheStateBytesTheEditorWritesAreThePositionsOfTheirFields) {
    struct Want {
        const char* panel;
        size_t offset;  // of the field's characters in the data record
        int position;
    };
    std::vector<Want> wants;
    for (const char* dialog : kDialogs)
        for (const editor::OptionSlot& slot : editor::OptionTable(dialog))
            if (slot.stateField != 0) wants.push_back({dialog, slot.at, static_cast<int>(slot.stateField)});
    // Fixes how many slots carry a state field, so that a table that lost its state fields cannot
    // make the loop below pass with nothing to check.
    ASSERT_EQ(wants.size(), 4u);  // the four numbers of "$flddata"
    // "$sizing ": the cell (1, 2), the fractions (5, 6), the virtual size (7, 8).
    for (const auto& [offset, position] :
         std::vector<std::pair<size_t, int>>{{0, 1}, {2, 2}, {5, 5}, {14, 6}, {23, 7}, {27, 8}})
        wants.push_back({"$sizing ", offset, position});
    for (const Want& w : wants) {
        SCOPED_TRACE(std::string(w.panel) + " at " + std::to_string(w.offset));
        std::vector<uint8_t> name = NameBlock(w.panel);
        ASSERT_EQ(Call(LOAD_PANEL, name), 0);
        Block panel = PanelBlock(w.panel, {}, 500);
        ASSERT_EQ(Call(GET_PANEL, panel), 0);
        EXPECT_GE(panel.B(5), w.position);
        int found = -1;
        // The field is looked up by its data offset, since that is what a slot knows. If none
        // starts there, found stays -1 and the comparison fails, as positions start at 1.
        for (int16_t id = 1; id <= 30 && found < 0; ++id) {
            Block f({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
            f.SetB(0, id);
            if (Call(GET_FIELD, f) == 0 && f.B(7) == static_cast<int16_t>(w.offset)) found = f.B(10);
        }
        EXPECT_EQ(found, w.position);
    }
}

// A number whose answer is 'n' is greyed: a click on it never puts the
// cursor there. Its answer changed to 'y' and left opens it for typing.
TEST_F(FieldOptionsTest, DataOptionsGreyANumberUntilItsAnswerIsYes) {
    std::vector<uint8_t>& b = FreshFieldBlock();
    editor::Editor().currentItem = 1;
    // Counts caret placements by the start of the recorded call; the arguments after the first two
    // are left out of the comparison.
    auto caretOnTheOffset = [] {
        const std::vector<std::string> calls = scripted::CallsNamed({"PlaceTextCaret"});
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("PlaceTextCaret(1,34,", 0) == 0; });
    };
    // Clicks where the offset's digits would be while its answer is still 'n', then leaves with
    // Esc. The cleared block has no layout flags set, which is what makes the answer 'n'.
    scripted::QueueEvents({Click(2, 8 * 34, 18), Key(27)});
    EXPECT_EQ(editor::RunDataOptions(), 27);
    EXPECT_EQ(caretOnTheOffset(), 0);

    scripted::Reset();
    std::vector<Event> events;
    TypeInto(events, 1, 30, 1, "y", 1);
    // The Tab has to come before the click on field 2: the number opens when the changed answer is
    // left, and until then a click on it does nothing.
    events.push_back(Key(9));
    TypeInto(events, 2, 34, 1, "00123", 5);
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    EXPECT_EQ(editor::RunDataOptions(), 13);
    EXPECT_GT(caretOnTheOffset(), 0);
    // Compared as a whole byte, so answering one question must not set the flag of another.
    EXPECT_EQ(b[kC + fc::layoutFlags], kLayoutOwnDataOffset);
    EXPECT_EQ(LoadI16(&b[kB + fb::dataOffset]), 123);
}

// Encoding then decoding gives the item back; then single answers changed.
TEST(OptionTableTest, EveryDialogsBlockComesBackAsItWentIn) {
    for (const char* dialog : {"$flddisp", "$flddisp static", "$fldinpt", "$flddata", "$fldsupp", "$fldgrps", "$repgrps"}) {
        SCOPED_TRACE(dialog);
        // Tells where parts B and C begin in the block of this dialog's item. Fields, groups and
        // repeat groups have parts of different lengths, so the offsets cannot be shared between
        // dialogs.
        const editor::ItemParts parts = editor::OptionParts(dialog);
        std::vector<uint8_t> block(600, 0);
        // Values the slots can show: letters, small numbers, answers set.
        for (const editor::OptionSlot& s : editor::OptionTable(dialog)) {
            uint8_t* at = &block[(s.part == 'B' ? parts.b : parts.c) + s.offset];
            switch (s.form) {
            case editor::OptionForm::Letter: *at = 'x'; break;
            case editor::OptionForm::Flag: case editor::OptionForm::NotFlag: *at = static_cast<uint8_t>(s.value); break;
            // Several answers can share one flag byte, so the bit is added to what earlier slots
            // have set; a plain store would wipe them out.
            case editor::OptionForm::Bit: *at = static_cast<uint8_t>(*at | s.value); break;
            case editor::OptionForm::Number: case editor::OptionForm::BitNumber:
                // The value must fit the digits shown, or it could not be told from the text: 123
                // for three digits or more, else 12. Numbers are 16-bit words in part B and single
                // bytes in part C.
                if (s.part == 'B') StoreI16(at, static_cast<int16_t>(s.width >= 3 ? 123 : 12));
                else *at = 12;
                break;
            case editor::OptionForm::Signed: StoreI16(at, -45); break;
            case editor::OptionForm::Pad: *at = '*'; break;
            case editor::OptionForm::Text: std::memcpy(at, "HELPNAME", std::min<size_t>(s.width, 8)); break;
            }
        }
        const std::vector<uint8_t> original = block;
        std::vector<uint8_t> data(200, ' '), state(100, 0);
        editor::EncodeOptions(editor::OptionTable(dialog), block.data(), parts, data.data(), state.data());
        std::vector<uint8_t> back(600, 0xEE);
        std::memcpy(back.data(), block.data(), back.size());
        for (const editor::OptionSlot& s : editor::OptionTable(dialog)) {
            // Clear what the slot covers, so only the decode can bring it back.
            uint8_t* at = &back[(s.part == 'B' ? parts.b : parts.c) + s.offset];
            // Bit slots are left as they are, since clearing the byte would also take its other
            // flags; for them the comparison requires that the decode keeps what is set. The other
            // forms are zeroed at their stored size, a word in part B and a byte in part C.
            if (s.form == editor::OptionForm::Text) std::memset(at, 0, s.width);
            else if (s.form != editor::OptionForm::Bit)
                std::memset(at, 0, s.part == 'B' ? 2 : 1);
        }
        editor::DecodeOptions(editor::OptionTable(dialog), back.data(), parts, data.data());
        EXPECT_EQ(back, original);
    }
}

TEST(OptionTableTest, ShownFormsAndAnswersChangedReadBackAsTheDialogsSay) {
    // A case puts before at offset in the given part, expects shows at position at of the data
    // record, overlays typed if there is one, and expects after in the block once decoded. In the
    // spacing cases a negative number carries its sign in the last digit: -5 is 005 with the 5
    // shown as 'p' + 5, which is 'u'.
    struct Case {
        const char* dialog;
        const char* what;
        char part;
        size_t offset;
        int before;
        size_t at;
        const char* shows;
        const char* typed;  // null: decoded unchanged
        int after;
    } cases[] = {
        {"$fldinpt", "numeric pad shown as '0'", 'C', fc::padCharacter, 0, 3, "0", "0", 0},
        {"$fldinpt", "a pad typed", 'C', fc::padCharacter, 0, 3, "0", "*", '*'},
        {"$fldinpt", "letter B is the default", 'C', fc::caseOption, 'u', 0, "u", "B", 0},
        {"$fldinpt", "embedded blanks y stores n", 'C', fc::noEmbeddedBlanks, 0, 5, "n", "y", 'n'},
        {"$repgrps", "a negative spacing overpunched", 'B', 14, -5, 3, "00u", nullptr, -5},
        {"$repgrps", "a positive one typed", 'B', 14, -5, 3, "00u", "012", 12},
        {"$flddata", "a long data length kept when left as shown", 'B', fb::dataLength, 1500, 7, "500", nullptr, 1500},
        {"$flddata", "and taken when typed", 'B', fb::dataLength, 1500, 7, "500", "640", 640},
        {"$repgrps", "rows over 999 kept", 'B', 10, 1200, 0, "200", nullptr, 1200},
        {"$fldgrps", "tab within y stores 0", 'C', 30, 'n', 33, "n", "y", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const editor::ItemParts parts = editor::OptionParts(c.dialog);
        std::vector<uint8_t> block(600, 0);
        // The numeric class makes a zero pad show as '0', and the length flag below makes the data
        // length show at all. Both are set before the case's own value, so that they cannot
        // overwrite it.
        block[parts.c + fc::dataClass] = 'n';
        block[parts.c + fc::layoutFlags] = kLayoutDataLength;
        uint8_t* at = &block[(c.part == 'B' ? parts.b : parts.c) + c.offset];
        if (c.part == 'B') StoreI16(at, static_cast<int16_t>(c.before));
        else *at = static_cast<uint8_t>(c.before);
        std::vector<uint8_t> data(200, ' '), state(100, 0);
        editor::EncodeOptions(editor::OptionTable(c.dialog), block.data(), parts, data.data(), state.data());
        EXPECT_EQ(Text(&data[c.at], std::strlen(c.shows)), c.shows);
        if (c.typed) std::memcpy(&data[c.at], c.typed, std::strlen(c.typed));
        // The block still holds the old value here, which is what lets a shortened number survive:
        // 1500 shows as 500, and 500 left alone must give 1500 again, while 640 typed over it
        // replaces the whole number.
        editor::DecodeOptions(editor::OptionTable(c.dialog), block.data(), parts, data.data());
        // Part B is read as a signed word so that -5 compares as -5; part C is a single byte.
        EXPECT_EQ(c.part == 'B' ? LoadI16(at) : *at, c.after);
    }
}

TEST(OptionTableTest, DataNumbersWhoseBitIsOffAreBlankGreyedAndNotStored) {
    const editor::ItemParts parts = editor::OptionParts("$flddata");
    std::vector<uint8_t> block(600, 0);
    // Two of the four numbers' flags are looked at from here on: the length is on and the offset
    // is off, although the block holds an offset of 40.
    block[parts.c + fc::layoutFlags] = kLayoutDataLength | kLayoutOnItsOwn;
    StoreI16(&block[parts.b + fb::dataOffset], 40);
    StoreI16(&block[parts.b + fb::dataLength], 12);
    std::vector<uint8_t> data(100, ' '), state(100, 0);
    editor::EncodeOptions(editor::OptionTable("$flddata"), block.data(), parts, data.data(), state.data());
    // Four answers, each with its number after it, except that the last answer stands alone:
    // offset 'n' and five blanks, length 'y' and 012, then 'n' and three blanks, 'n' and two
    // blanks, and 'y'. The stored 40 is not shown because its flag is off.
    EXPECT_EQ(Text(data.data(), 18), "n     y012n   n  y");
    // The state bytes count from 0 and the fields from 1, so field n has byte n - 1. An 'o' marks
    // a greyed field and 0 an open one.
    EXPECT_EQ(state[1], 'o');  // field 2, the offset
    EXPECT_EQ(state[3], 0);    // field 4, the length
    EXPECT_EQ(state[5], 'o');
    EXPECT_EQ(state[7], 'o');
    // The length answered 'n': bit 2 goes and the length stays as it was.
    data[6] = 'n';
    std::memcpy(&data[7], "099", 3);
    // Digits placed under an answer that is still 'n' must be ignored, so the offset stays 40 and
    // does not become 77.
    std::memcpy(&data[1], "00077", 5);
    editor::DecodeOptions(editor::OptionTable("$flddata"), block.data(), parts, data.data());
    EXPECT_EQ(block[parts.c + fc::layoutFlags], kLayoutOnItsOwn);
    EXPECT_EQ(LoadI16(&block[parts.b + fb::dataLength]), 12);
    EXPECT_EQ(LoadI16(&block[parts.b + fb::dataOffset]), 40);
}

TEST_F(FieldOptionsTest, DisplayOptionsAnsweredYesWithoutAColourOrFontStoreTheirDefaults) {
    std::vector<uint8_t>& b = FreshFieldBlock();
    editor::Editor().currentItem = 1;
    StoreI16(&b[kB + fb::widthTenths], 80);
    std::vector<Event> events;
    TypeInto(events, 1, 30, 1, "y");
    TypeInto(events, 2, 30, 2, "y");
    TypeInto(events, 5, 30, 5, "00120");
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    EXPECT_EQ(editor::RunDisplayOptions(), 13);
    // Answering 'y' alone picks no colour and no font, so the dialog supplies values itself:
    // colour 1, and -1 for the font.
    EXPECT_EQ(b[kC + fc::colourId], 1);
    EXPECT_EQ(LoadI16(&b[kB + fb::fontId]), -1);
    EXPECT_EQ(LoadI16(&b[kB + fb::widthTenths]), 120);

    // Esc writes nothing.
    scripted::QueueEvents({Click(1, 240, 18), Key(339), Character('n'), Key(27)});
    // The answer was changed to 'n' before Esc, so a colour that is still 1 shows that the dialog
    // works on its own data record and leaves the block alone.
    EXPECT_EQ(editor::RunDisplayOptions(), 27);
    EXPECT_EQ(b[kC + fc::colourId], 1);
}

TEST_F(FieldOptionsTest, SupportOptionsWriteTheKeyHelpNameAndBothTextPieces) {
    std::vector<uint8_t>& b = FreshFieldBlock();
    editor::Editor().currentItem = 1;
    // The help key text starts out empty between or beside filled pieces. Storing its 11
    // characters changes part D's layout, and the format and the hint must still be found whole
    // afterwards.
    SetPieces(b, {"X(5)", "", "", "", "", "", "old hint"});
    std::vector<Event> events;
    TypeInto(events, 1, 14, 1, "315");
    TypeInto(events, 2, 14, 2, "ORDHELP");
    TypeInto(events, 3, 14, 3, "ORDER ENTRY");
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    EXPECT_EQ(editor::RunSupportOptions(), 13);
    EXPECT_EQ(LoadI16(&b[kB + fb::buttonKey]), 315);
    // The name's slot is eight characters wide, so the seven typed are filled up with a blank.
    EXPECT_EQ(Text(&b[kC + fc::helpName], 8), "ORDHELP ");
    // The view is made after the dialog has run, because the piece lengths it goes by have
    // changed.
    const FieldView f(FieldBlockView(b.data()).Parts());
    EXPECT_EQ(Text(f.Piece(kFormatPiece).data(), f.Piece(kFormatPiece).size()), "X(5)");
    EXPECT_EQ(Text(f.Piece(kHintPiece).data(), f.Piece(kHintPiece).size()), "old hint");
    EXPECT_EQ(Text(f.Piece(kHelpKeyPiece).data(), f.Piece(kHelpKeyPiece).size()), "ORDER ENTRY");
}

TEST_F(FieldOptionsTest, GroupOptionsClearABlankNameAndPutTheColourWhereTheActionReadsIt) {
    // A group of two radio buttons on a panel in the window.
    Block panel = PanelBlock("ORDERS", {});
    panel.SetB(0, 80);
    panel.SetB(1, 24);
    ASSERT_EQ(Call(SET_PANEL, panel), 0);
    for (int16_t id = 1; id <= 2; ++id) {
        Block f({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
        f.SetB(0, id);
        f.SetB(5, id);
        f.SetB(11, 80);
        f.C(fc::controlKind) = 'r';
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    // Parts B and C take 14 and 48 bytes, and D the 4 bytes of two member ids. Word 5 of part B is
    // the member count and must agree with them.
    Block group({0, 14, 48, 4, 4, 0}, 4);
    for (const auto& [word, v] : std::initializer_list<std::pair<int, int16_t>>{{0, 1}, {1, 1}, {3, 100}, {4, 30}, {5, 2}})
        group.SetB(word, v);
    group.SetC(0, "OLD");
    group.C(gc::kind) = 'a';
    group.C(gc::tab) = 'n';
    StoreI16(&group.bytes[group.DAt()], 1);
    StoreI16(&group.bytes[group.DAt() + 2], 2);
    ASSERT_EQ(Call(SET_GROUP, group), 0);

    std::vector<uint8_t>& g = editor::Editor().groupBlock;
    g.assign(280, 0);
    // The table takes 12 bytes after the first word, so part B starts at byte 14, where the
    // group's id is stored below for GET_GROUP to look up. Part D gets 100 bytes, far more than
    // the two ids need.
    const int16_t table[6] = {12, 14, 48, 100, 100, 0};
    for (int i = 0; i < 6; ++i) StoreI16(&g[2 + 2 * static_cast<size_t>(i)], table[i]);
    StoreI16(&g[14], 1);
    ASSERT_EQ(Call(GET_GROUP, g), 0);
    std::vector<Event> events;
    // Nothing is typed after the 30 deletions, so the name is left blank.
    TypeInto(events, 1, 14, 1, "", 30);
    TypeInto(events, 4, 30, 4, "y");
    TypeInto(events, 5, 30, 5, "y");
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    EXPECT_EQ(editor::RunGroupOptions(g), 13);

    // The group is fetched again into a new block, so the checks see what the dialog stored with
    // the runtime and not what it left in g.
    Block back({0, 14, 48, 20, 0, 0}, 20);
    back.SetB(0, 1);
    ASSERT_EQ(Call(GET_GROUP, back), 0);
    // A blank name is stored as zero bytes, not as 30 blanks.
    EXPECT_EQ(back.CText(0, 30), std::string(30, '\0'));
    EXPECT_EQ(back.C(gc::tab), 0);
    // The colour answered 'y' is stored in areaColour because the group's kind is 'a'; highlight
    // stays 0.
    EXPECT_EQ(back.C(gc::areaColour), 2);  // an auto-select group's colour
    EXPECT_EQ(back.C(gc::highlight), 0);
    EXPECT_EQ(back.B(5), 2);  // its members stay
}

TEST_F(FieldOptionsTest, OptionsNeedAFieldAndAllButDisplayANonStaticOne) {
    struct Case {
        int16_t item, menuId;
        const char* text;
    } cases[] = {
        {0, 61, "Cursor must be positioned on a field"},
        {-2, 63, "Cursor must be positioned on a field"},
        {-1, 62, "Cursor must be positioned on a non-static field"},
        {-1, 65, "Cursor must be positioned on a non-static field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuId);
        // Emptied for each case, so that the count of one below means this call's message and not
        // an earlier one.
        Dialogs().asked.clear();
        // Items 0 and -2 count as no field at all, while -1 is a field but a static one and gets
        // the other message.
        editor::Editor().currentItem = c.item;
        EXPECT_EQ(editor::RunFieldOptions(c.menuId), 0);
        ASSERT_EQ(Dialogs().asked.size(), 1u);
        EXPECT_EQ(Dialogs().asked[0].text, c.text);
        EXPECT_EQ(Dialogs().asked[0].title, "Field options");
    }
}

TEST_F(FieldOptionsTest, TheValuesDialogShowsAHundredLinesAndLosesNoValueBeyondThem) {
    // A field 90 characters long whose list holds 110 values: more than the
    // dialog's hundred lines, each longer than a line.
    std::vector<uint8_t>& b = FreshFieldBlock();
    editor::Editor().currentItem = 1;
    StoreI16(&b[kB + fb::widthChars], 90);
    StoreI16(&b[kB + fb::dataLength], 90);
    // The range piece is the low and the high value one after the other, 90 characters each. The
    // high one ends in digits that lie past the end of a dialog line, so a cut there would show.
    const std::string low(90, 'L'), high = std::string(85, 'H') + "12345";
    std::string list;
    for (int i = 0; i < 110; ++i) list += std::string(90, static_cast<char>('a' + i % 26));
    // Piece 4 is the range and piece 5 the value list, 110 * 90 = 9900 bytes. With the 5 of the
    // format and 180 of the range, part D comes to 10085, stored as 10086, within the 11000
    // checked below.
    SetPieces(b, {"X(90)", "", "", "", low + high, list});
    // Accepted as shown: nothing is cut or dropped.
    scripted::QueueEvents({Key(13)});
    EXPECT_EQ(editor::RunValuesDialog(), 13);
    FieldView f(FieldBlockView(b.data()).Parts());
    EXPECT_EQ(Text(f.Piece(kRangePiece).data(), f.Piece(kRangePiece).size()), low + high);
    EXPECT_EQ(Text(f.Piece(kValueListPiece).data(), f.Piece(kValueListPiece).size()), list);
    EXPECT_LE(LoadI16(&b[2 + 6]), 11000);

    // The first value typed over: it alone changes.
    std::vector<Event> events;
    // Clears the 80 characters a line shows; the value's last 10 are not on the line.
    TypeInto(events, 3, 8, 4, "NEW", 80);
    events.push_back(Key(13));
    scripted::QueueEvents(events);
    EXPECT_EQ(editor::RunValuesDialog(), 13);
    f = FieldView(FieldBlockView(b.data()).Parts());
    // Fatal on purpose: the checks after it read 9900 bytes from the piece and would run past its
    // end if it were shorter.
    ASSERT_EQ(f.PieceLength(kValueListPiece), 110 * 90);
    // Once a value is retyped, its unseen tail goes too: the 10 characters beyond the line become
    // blanks and do not stay behind NEW.
    EXPECT_EQ(Text(f.Piece(kValueListPiece).data(), 90), "NEW" + std::string(87, ' '));
    EXPECT_EQ(Text(f.Piece(kValueListPiece).data() + 90, 90 * 109), list.substr(90));
}

TEST_F(FieldOptionsTest, TheValuesDialogIsRefusedForAFieldThatStoresNothing) {
    std::vector<uint8_t>& b = FreshFieldBlock();
    editor::Editor().currentItem = 1;
    b[kC + fc::controlKind] = 'p';  // a push button stores no value
    // No events are queued, since the refusal has to come before the dialog waits for any.
    EXPECT_EQ(editor::RunValuesDialog(), 0);
    ASSERT_EQ(AskedTexts().size(), 1u);
    EXPECT_EQ(AskedTexts()[0], "Current field format cannot accept values");
    EXPECT_EQ(Dialogs().asked[0].title, "Values");
}

}  // namespace
}  // namespace kiv::test
