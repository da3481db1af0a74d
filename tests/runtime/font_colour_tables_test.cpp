// Font and colour tables through the dispatcher: equal definitions share an
// id, ids stay in their tables, created fonts stay the runtime's own, the
// standard colour pairs, a set the GlobalStore cannot hold, and the round
// trip through the font library on disk across END-SESSION.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/config.h"
#include "runtime/font_colour_tables.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;

// FontBlock: table {8, 10, 6, D}.
Block Font(int id, int width, int height, const std::string& face, const std::string& style = "f",
           int16_t d = -1) {
    // A negative d stands for "not given" and makes part D as long as the face: "Courier" gets 7
    // bytes. An explicit d may be longer than the face, as with 30, and then the face fills just
    // the front of D.
    if (d < 0) d = static_cast<int16_t>(face.size());
    Block b({0, 10, 6, d}, ClampSize(d));
    b.SetB(0, static_cast<int16_t>(id));
    b.SetB(1, static_cast<int16_t>(width));
    b.SetB(2, static_cast<int16_t>(height));
    b.SetC(0, style);
    // The face is cut to d bytes before it is stored, so a face longer than part D cannot run past
    // it. A shorter face is passed whole.
    b.SetD(0, face.substr(0, ClampSize(d)));
    return b;
}

// ColourBlock: table {8, 2, 16, D}; kinds and first value bytes of both specs.
Block Colour(int id, uint8_t fgKind, uint8_t fg, uint8_t bgKind, uint8_t bg, const std::string& data = "") {
    Block b({0, 2, 16, static_cast<int16_t>(data.size())}, data.size());
    b.SetB(0, static_cast<int16_t>(id));
    b.C(1) = fgKind;
    b.C(2) = fg;
    // The background spec repeats the foreground's layout eight bytes further on: kind at 1 and 9,
    // first value byte at 2 and 10.
    b.C(9) = bgKind;
    b.C(10) = bg;
    b.SetD(0, data);
    return b;
}

// Elements of length zero are left out, so the result is the number of stored records and not the
// highest id: with colours 11, 12 and 255 stored it is 3.
int Count(int16_t tag) {
    int n = 0;
    for (ElementRecord e : SectionElements(FindFontSection(tag))) n += e.TotalLength() > 0;
    return n;
}

// Built from the prefix on each call, so the tests look for the file under the prefix in force at
// that moment.
std::string FontLibrary() { return std::string("fonts.") + GetPrefix(); }

class FontColourTables : public test::RuntimeTest {
protected:
    // The block is taken by value, so the caller's copy stays as it was; the id the runtime
    // settled on is read back from B(0) of the local copy and handed out through `id`.
    int16_t SetFont(Block b, int* id = nullptr) {
        const int16_t r = Call(SET_FONT, b);
        if (id) *id = b.B(0);
        return r;
    }
    int16_t DefineColour(Block b, int* id = nullptr) {
        const int16_t r = Call(DEFINE_COLOUR, b);
        if (id) *id = b.B(0);
        return r;
    }
};

// An id of 0 asks the runtime to choose: it gives back the id of an equal definition if there is
// one, and otherwise the next new one.
TEST_F(FontColourTables, EqualFontsShareAnIdAndIdsStayInTheTable) {
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(SetFont(Font(0, 8, 16, "Courier"), &a), 0);
    EXPECT_EQ(a, 1);
    // The editor's 30-byte face and a bare one are the same face.
    ASSERT_EQ(SetFont(Font(0, 8, 16, "Courier", "f", 30), &b), 0);
    EXPECT_EQ(b, 1);
    ASSERT_EQ(SetFont(Font(0, 8, 16, "Courier", "fb"), &c), 0);  // bold is another font
    EXPECT_EQ(c, 2);
    EXPECT_EQ(Count(kFontTag), 2);

    // These ids are given by the caller, so no lookup by definition takes place. 500 is the last
    // id accepted; 501 and -3 are refused with 1.
    struct Case {
        const char* what;
        int id;
        int16_t result;
    } cases[] = {{"an explicit id in the table", 500, 0}, {"past the table", 501, 1}, {"negative", -3, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(SetFont(Font(k.id, 10, 20, "Sans")), k.result);
    }
    // The caller's own part D decides how much of the face comes back. Ten bytes are offered for
    // the 7 of "Courier", so three zero bytes follow it.
    Block get = Font(2, 0, 0, "", "", 10);
    ASSERT_EQ(Call(GET_FONT, get), 0);
    EXPECT_EQ(get.B(2), 16);
    EXPECT_EQ(get.CText(0, 2), "fb");
    EXPECT_EQ(get.DText(0, 10), std::string("Courier") + std::string(3, '\0'));
    Block absent = Font(3, 0, 0, "", "", 4);
    EXPECT_EQ(Call(GET_FONT, absent), 1);
    // Id 0 means "choose one" when a font is set, but it names no record, so reading it gives the
    // same 1 as an absent id.
    Block zero = Font(0, 0, 0, "", "", 4);
    EXPECT_EQ(Call(GET_FONT, zero), 1);
}

TEST_F(FontColourTables, CreatedFontsBelongToTheRuntime) {
    int id = 0;
    ASSERT_EQ(SetFont(Font(0, 8, 16, "Mono"), &id), 0);
    scripted::DisplayCalls().clear();
    SelectFontById(id);
    EXPECT_EQ(scripted::DisplayCalls(), std::vector<std::string>{"CreateDefinedFont"});
    // Makes the record the current one, so that the next line writes the handle into the table's
    // own copy, where GET_FONT will find it.
    FindFontRecord(id);
    CurrentPointers().font.b.SetU32(kFontHandle, 0x1234);  // what the display stores
    SelectFontById(id);  // made once
    Block got = Font(id, 0, 0, "", "", 4);
    ASSERT_EQ(Call(GET_FONT, got), 0);
    const uint32_t handle = LoadU32(&got.bytes[got.BAt() + kFontHandle]);
    ASSERT_NE(handle, 0u);

    // A caller's own number is never taken as the handle.
    Block forged = Font(id, 8, 16, "Mono");
    // Size, style and face equal the stored ones, so the handle is the sole difference. The call
    // succeeds, yet the record must keep 0x1234 and not take 0xDEAD.
    StoreU32(&forged.bytes[forged.BAt() + kFontHandle], 0xDEAD);
    ASSERT_EQ(Call(SET_FONT, forged), 0);
    ASSERT_EQ(Call(GET_FONT, got), 0);
    EXPECT_EQ(LoadU32(&got.bytes[got.BAt() + kFontHandle]), handle);

    // A changed definition lets the created font go.
    scripted::DisplayCalls().clear();
    ASSERT_EQ(Call(SET_FONT, got = Font(id, 9, 18, "Mono")), 0);
    EXPECT_EQ(scripted::DisplayCalls(), std::vector<std::string>{"DeleteFontObject"});
    // The handle reads 0 now: the 9 by 18 definition has replaced the old one and no font has been
    // created for it yet.
    ASSERT_EQ(Call(GET_FONT, got), 0);
    EXPECT_EQ(LoadU32(&got.bytes[got.BAt() + kFontHandle]), 0u);

    scripted::DisplayCalls().clear();
    // Each of the four ids leads to one display call, in this order: -2 asks for the preview
    // record, -5 goes to a stock font by number, and both -40 and the absent 77 fall back to the
    // stock font for kind v.
    SelectFontById(-2);  // the editor's preview: nothing without one
    SelectFontById(-5);
    SelectFontById(-40);
    SelectFontById(77);  // absent
    EXPECT_EQ(scripted::DisplayCalls(),
              (std::vector<std::string>{"GetPreviewFontRecord", "UseStockFont(-5)", "GetStockFontForKind(v)",
                                        "GetStockFontForKind(v)"}));
}

TEST_F(FontColourTables, ColoursShareIdsAndStandardPairsComeFromTheDisplay) {
    // The rows run in order against one table, so each record count builds on the rows before it.
    // The "xy" row shows that the data part does not count when definitions are compared, and the
    // last two rows that a refused id comes back unchanged.
    struct Case {
        const char* what;
        Block block;
        int16_t result;
        int id;
        int records;
    } cases[] = {
        {"system colours 1 and 2 are pair 1", Colour(0, 0, 1, 0, 2), 0, 1, 0},
        {"system colours 5 and 6 are pair 3", Colour(0, 0, 5, 0, 6), 0, 3, 0},
        {"system colours 7 and 8 get the first record id", Colour(0, 0, 7, 0, 8), 0, 11, 1},
        {"an equal definition shares it", Colour(0, 0, 7, 0, 8, "xy"), 0, 11, 1},
        {"another gets the next id", Colour(0, 'r', 200, 'r', 10), 0, 12, 2},
        {"an explicit id replaces", Colour(12, 'r', 1, 'r', 2), 0, 12, 2},
        {"an explicit id stores", Colour(255, 'r', 1, 'r', 3), 0, 255, 3},
        {"a standard pair's id is not stored", Colour(5, 'r', 1, 'r', 2), 1, 5, 3},
        {"past the table", Colour(256, 'r', 1, 'r', 2), 1, 256, 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        int id = 0;
        EXPECT_EQ(DefineColour(c.block, &id), c.result);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(Count(kColourTag), c.records);
    }
    // Pair 5 has no record in the table; the display is asked for it, and the display's answer
    // becomes the result of GET_COLOUR, as the scripted 1 for pair 6 shows.
    Block pair = Colour(5, 0, 0, 0, 0);
    EXPECT_EQ(Call(GET_COLOUR, pair), 0);
    EXPECT_EQ(scripted::CallsNamed({"ExportStandardColourPair"}), std::vector<std::string>{"ExportStandardColourPair(5)"});
    scripted::SetAnswer("ExportStandardColourPair", 1);  // as the display answers for 6
    Block six = Colour(6, 0, 0, 0, 0);
    EXPECT_EQ(Call(GET_COLOUR, six), 1);
    Block none = Colour(0, 0, 0, 0, 0);
    EXPECT_EQ(Call(GET_COLOUR, none), 1);
    Block stored = Colour(12, 0, 0, 0, 0);
    EXPECT_EQ(Call(GET_COLOUR, stored), 0);
    // Record 12 was first stored with 200 and 10. Reading 1 and 2 shows that the explicit
    // definition replaced it.
    EXPECT_EQ(stored.C(2), 1);
    EXPECT_EQ(stored.C(10), 2);
    EXPECT_EQ(DeleteColour(5), 1);
    EXPECT_EQ(DeleteColour(12), 0);
    EXPECT_EQ(Call(GET_COLOUR, stored), 1);
    // Record 11 still has its foreground value 7 after its neighbour was deleted, while the
    // deleted id 12 yields an empty spec.
    EXPECT_EQ(GetColourSpec(11, 'f').Byte(2), 7);
    EXPECT_TRUE(GetColourSpec(12, 'f').empty());
}

TEST_F(FontColourTables, ASetTheGlobalStoreCannotHoldChangesNothing) {
    // The two faces alone take 32000 + 32766 = 64766 bytes, which leaves too little room for the
    // 2000 bytes tried below.
    ASSERT_EQ(SetFont(Font(0, 8, 16, std::string(32000, 'a'))), 0);
    ASSERT_EQ(SetFont(Font(0, 8, 16, std::string(32766, 'b'))), 0);
    const ByteView before = FindFontSection(kFontTag);
    // The bytes are copied out at this point, because comparing through the view later could mean
    // comparing the store with itself.
    const std::vector<uint8_t> bytes(before.data(), before.data() + before.size());
    EXPECT_EQ(SetFont(Font(0, 8, 16, std::string(2000, 'c'))), 3);   // a new record
    EXPECT_EQ(SetFont(Font(1, 8, 16, std::string(32766, 'c'))), 3);  // a record that grows
    int id = 0;
    // This also proves that the refused replacement above left record 1 alone: its 32000 letters a
    // are still there to be matched.
    EXPECT_EQ(SetFont(Font(0, 8, 16, std::string(32000, 'a')), &id), 0);  // equal: no growth needed
    EXPECT_EQ(id, 1);
    const ByteView after = FindFontSection(kFontTag);
    EXPECT_EQ(std::vector<uint8_t>(after.data(), after.data() + after.size()), bytes);
    // A colour with a large data part: refused as well, and nothing stored.
    EXPECT_EQ(DefineColour(Colour(0, 'r', 1, 'r', 2, std::string(3000, 'd'))), 3);
    // 11 is the first id a stored colour gets, so its absence shows that the refused definition
    // left no record behind.
    Block c = Colour(11, 0, 0, 0, 0);
    EXPECT_EQ(Call(GET_COLOUR, c), 1);
}

TEST_F(FontColourTables, TablesRoundTripThroughTheFontLibrary) {
    EXPECT_EQ(Call(SAVE_FONT_TABLE), 0);
    EXPECT_FALSE(std::filesystem::exists(FontLibrary()));  // an empty table writes nothing

    int font = 0, colour = 0;
    ASSERT_EQ(SetFont(Font(0, 7, 14, "Serif", "fbi"), &font), 0);
    ASSERT_EQ(SetFont(Font(0, 9, 18, "Sans"), nullptr), 0);
    FindFontRecord(font);
    CurrentPointers().font.b.SetU32(kFontHandle, 0x1234);  // a created font's handle must not reach the file
    ASSERT_EQ(DefineColour(Colour(0, 'r', 9, 'r', 8, "note"), &colour), 0);
    EXPECT_EQ(Call(SAVE_FONT_TABLE), 0);
    EXPECT_EQ(Call(SAVE_COLOUR_TABLE), 0);
    const auto report = test::ValidateLibraryFile(FontLibrary());
    EXPECT_EQ(report.Text(), "");
    // Both tables are saved into the same library file, each as a member of its own.
    ASSERT_NE(report.Find("fontsrec"), nullptr);
    ASSERT_NE(report.Find("colorrec"), nullptr);

    // Ending the session drops the tables held in memory, so the reads that follow have to get
    // their records from the library.
    ASSERT_EQ(Call(END_SESSION), 0);
    Block got = Font(font, 0, 0, "", "", 6);
    ASSERT_EQ(Call(GET_FONT, got), 0);
    EXPECT_EQ(got.B(1), 7);
    EXPECT_EQ(got.CText(0, 3), "fbi");
    EXPECT_EQ(got.DText(0, 6), std::string("Serif") + '\0');
    // The record held 0x1234 when it was saved. A handle means something only within the session
    // that created the font, so it must come back as 0.
    EXPECT_EQ(LoadU32(&got.bytes[got.BAt() + kFontHandle]), 0u);
    // The four blanks just give part D the length that "note" needs.
    Block c = Colour(colour, 0, 0, 0, 0, "    ");
    ASSERT_EQ(Call(GET_COLOUR, c), 0);
    EXPECT_EQ(c.C(2), 9);
    EXPECT_EQ(c.DText(0, 4), "note");

    // Deleting the last record and saving must not bring it back.
    EXPECT_EQ(DeleteFontRecord(1), 0);
    EXPECT_EQ(DeleteFontRecord(2), 0);
    EXPECT_EQ(DeleteFontRecord(2), 1);
    EXPECT_EQ(Call(SAVE_FONT_TABLE), 0);
    ASSERT_EQ(Call(END_SESSION), 0);
    EXPECT_EQ(Call(GET_FONT, got), 1);
    // Saving an emptied table takes its member out of a library that exists, whereas the first
    // save of this test did not even create the file. The colour member stays.
    EXPECT_EQ(test::ValidateLibraryFile(FontLibrary()).Find("fontsrec"), nullptr);
    EXPECT_EQ(Call(GET_COLOUR, c), 0);
}

TEST_F(FontColourTables, AMalformedMemberGivesAnEmptyTable) {
    ASSERT_EQ(CreateLib(FontLibrary()), 0);
    const uint8_t bad[] = {12, 0, 50, 0, 8, 0, 10, 0, 6, 0, 0, 0};  // a record longer than the member
    ASSERT_EQ(WriteMember(reinterpret_cast<const uint8_t*>("fontsrec"), bad, sizeof bad), 0);
    // The library is closed so that the runtime opens it afresh when GET_FONT needs the table.
    ASSERT_EQ(Call(CLOSE_LIBRARY), 0);
    Block got = Font(1, 0, 0, "", "", 4);
    EXPECT_EQ(Call(GET_FONT, got), 1);
    // Nothing of the bad member is kept in part: the section has no records at all.
    EXPECT_EQ(Count(kFontTag), 0);
}

}  // namespace
}  // namespace kiv
