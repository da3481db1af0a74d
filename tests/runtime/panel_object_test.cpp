// Panel objects through the call interface: SET-PANEL and GET-PANEL, writing
// and loading panels, copies between windows, the RuntimeArea, malformed
// members, moving a definition out to the scratch file, WRITE-OBJECT-PART and
// the enumeration of library panels.
#include "runtime/panel_object.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/field_record.h"
#include "runtime/object_store.h"
#include "runtime/results.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::Name8;
using test::NameBlock;
using test::PanelBlock;
using test::WindowBlock;

// A definition built by hand: properties with the given part D pieces, then
// sections 2-8 as given.
std::vector<uint8_t> Definition(const std::string& name, const std::vector<std::string>& pieces,
                                std::array<std::vector<uint8_t>, 7> sections = {}) {
    std::string d;
    for (auto& p : pieces) d += p;
    // Parts have an even length, so an odd total gets one zero byte. The piece lengths stored
    // below don't count it, and it belongs to no piece.
    if (d.size() % 2) d += '\0';
    // The record is a length word, then parts A, B and C of 24, 40 and 76 bytes, so part D starts
    // at 142. Part A holds the four part sizes at bytes 2-9 and the piece lengths at bytes 10-25.
    // That is room for eight pieces; a ninth would spill into part B. With the pieces "" and
    // "Caption" part D is 7 bytes padded to 8, and the record is 150 long.
    std::vector<uint8_t> props(142 + d.size(), 0);
    StoreU16(&props[0], static_cast<uint16_t>(props.size()));
    const int16_t table[4] = {24, 40, 76, static_cast<int16_t>(d.size())};
    for (int i = 0; i < 4; ++i) StoreI16(&props[2 + 2 * i], table[i]);
    for (size_t i = 0; i < pieces.size(); ++i) StoreI16(&props[10 + 2 * i], static_cast<int16_t>(pieces[i].size()));
    // Byte 66 is where part C starts (2 + 24 + 40), and the padded name fills its first eight
    // bytes.
    std::memcpy(&props[66], test::PaddedName(name).data(), 8);
    std::memcpy(&props[142], d.data(), d.size());
    // The header takes 20 bytes: total length, section count and eight section sizes, a word each.
    // The properties follow directly as section 1.
    std::vector<uint8_t> def(20, 0);
    def.insert(def.end(), props.begin(), props.end());
    StoreI16(&def[2], 8);
    StoreU16(&def[4], static_cast<uint16_t>(props.size()));
    for (int s = 0; s < 7; ++s) {
        // Section 1 has its size at byte 4, so sections 2 to 8 have theirs at bytes 6 to 18. The
        // sections carry no offsets: a section is found by adding the sizes before it, so bytes
        // and sizes must be in the same order.
        StoreU16(&def[6 + 2 * s], static_cast<uint16_t>(sections[s].size()));
        def.insert(def.end(), sections[s].begin(), sections[s].end());
    }
    // The total can be stored only after the last section is appended. It is a 16-bit word, so a
    // definition must stay below 65536 bytes.
    StoreU16(&def[0], static_cast<uint16_t>(def.size()));
    return def;
}

// A field record with id, row and the given pieces (format, caption, initial value).
std::vector<uint8_t> Field(int16_t id, int16_t row, const std::vector<std::string>& pieces) {
    std::string d;
    for (auto& p : pieces) d += p;
    if (d.size() % 2) d += '\0';
    // Same scheme as the properties with other sizes: after the length word come parts A, B and C
    // of 26, 44 and 74 bytes. Part B therefore starts at 28, part C at 72 and part D at 146. The
    // fb:: offsets count from the start of part B, hence the 28 in front of them.
    std::vector<uint8_t> r(2 + 26 + 44 + 74 + d.size(), 0);
    StoreU16(&r[0], static_cast<uint16_t>(r.size()));
    const int16_t table[4] = {26, 44, 74, static_cast<int16_t>(d.size())};
    for (int i = 0; i < 4; ++i) StoreI16(&r[2 + 2 * i], table[i]);
    for (size_t i = 0; i < pieces.size(); ++i) StoreI16(&r[10 + 2 * i], static_cast<int16_t>(pieces[i].size()));
    StoreI16(&r[28 + fb::fieldId], id);
    StoreU32(&r[28 + fb::controlHandle], 0x12345678);  // a live handle, never to be copied
    StoreI16(&r[28 + fb::row], row);
    std::memcpy(&r[72], "FIELD", 5);
    std::memcpy(&r[146], d.data(), d.size());
    return r;
}

// Two fields and the FieldIndex that leads to them; FieldSequence and TabOrder.
std::vector<uint8_t> TwoFieldPanel(const std::string& name) {
    auto f1 = Field(1, 1, {"99", "", "ab"});
    auto f2 = Field(2, 2, {"XX", "", "cd"});
    std::vector<uint8_t> fields = f1;
    fields.insert(fields.end(), f2.begin(), f2.end());
    std::vector<uint8_t> index(4), order(4);
    StoreU16(&index[0], 1);
    // FieldIndex entries are byte positions in the field section counted from 1, which leaves 0
    // for an id that is not used. The first record is 146 + 4 = 150 bytes long, so field 2 gets
    // 151.
    StoreU16(&index[2], static_cast<uint16_t>(f1.size() + 1));
    StoreI16(&order[0], 1);
    StoreI16(&order[2], 2);
    // The list starts with section 2, the static section, left empty here. The fields are section
    // 3, the index section 4, and the same two ids serve as FieldSequence and TabOrder in sections
    // 5 and 6.
    return Definition(name, {"", "Caption"}, {std::vector<uint8_t>{}, fields, index, order, order, {}, {}});
}

// A library as one written before such names were refused: the member named
// `from` gets the name `to` in its entry and its head (the order must hold).
void RenameMemberInFile(const std::string& path, const std::string& from, const std::string& to) {
    auto file = test::ReadWholeFile(path);
    const uint16_t count = LoadU16(&file[10]);
    // The entry count is at byte 10 and the entries of 14 bytes start at byte 16. An entry is an
    // eight-byte name followed by the 32-bit file position of the member, whose head begins with
    // the name again. Both copies must change together.
    for (size_t e = 16; e < 16 + 14u * count; e += 14) {
        if (std::memcmp(&file[e], test::PaddedName(from).data(), 8) != 0) continue;
        const uint32_t at = LoadU32(&file[e + 8]);
        // Eight bytes are taken from `to` without padding, so the caller has to pass a name of
        // full length.
        std::memcpy(&file[e], to.data(), 8);
        std::memcpy(&file[at], to.data(), 8);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(file.data()), static_cast<long>(file.size()));
}

class PanelObjectTest : public test::RuntimeTest {
protected:
    // A failed ASSERT in here leaves only this helper. The test is marked as failed but goes on
    // with its next statement.
    void WriteMemberBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(WriteMember(Name8(name).data(), bytes.data(), static_cast<uint16_t>(bytes.size())), 0);
    }
    int16_t SetPanel(Block& b) { return Call(SET_PANEL, b); }
    int16_t Load(const std::string& name) {
        auto b = NameBlock(name);
        return Call(LOAD_PANEL, b);
    }
    // The view is built anew for each use, because loading, copying or selecting a panel changes
    // which object is current.
    PanelObjectView Current() { return PanelObjectView(CurrentPanelObject()); }
};

// The stored part D is 14 bytes, "abcd", "Caption" and "xyz". GET-PANEL has two ways to hand it
// out, chosen by the caller's piece lengths: all zero asks for the whole of part D and gets the
// stored lengths back, while lengths of its own ask for each piece cut or zero-filled to that
// size.
TEST_F(PanelObjectTest, SetPanelMakesAPanelAndAWindowAndGetPanelReadsItBack) {
    Block set = PanelBlock("MAIN", {4, 7, 3});
    set.SetB(0, 60);
    set.SetB(1, 20);
    set.SetD(0, "abcdCaptionxyz");
    ASSERT_EQ(SetPanel(set), 0);
    EXPECT_EQ(CurrentWindowNumber(), 1);  // the default window, named after the panel
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().window.c.data()), 16), "MAIN    MAIN    ");
    EXPECT_EQ(Current().RuntimeLength(), kRuntimeFixedSize);
    EXPECT_EQ(CurrentPointers().properties.c.Byte(kFullPaintFlag), 1);

    struct Case {
        const char* what;
        std::vector<int16_t> pieces;
        int16_t d;
        std::string got;
        std::vector<int16_t> lengths;  // the piece words after the call
    };
    // In the last case "abcd" is cut to "ab", "Caption" to "Cap", and "xyz" is filled with six
    // zeros to make 9, together 14 bytes. In the second case only the text is cut to 6 bytes; the
    // piece lengths still tell the full sizes.
    const Case cases[] = {
        {"whole part D", {0, 0, 0}, 400, "abcdCaptionxyz", {4, 7, 3}},
        {"whole, cut to the caller", {0, 0, 0}, 6, "abcdCa", {4, 7, 3}},
        {"piece by piece, shorter", {2, 3, 9}, 14, std::string("abCapxyz") + std::string(6, '\0'), {2, 3, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block get = PanelBlock("MAIN", c.pieces, c.d);
        ASSERT_EQ(Call(GET_PANEL, get), 0);
        EXPECT_EQ(get.B(0), 60);
        EXPECT_EQ(get.B(1), 20);
        EXPECT_EQ(get.DText(0, c.got.size()), c.got);
        for (size_t i = 0; i < c.lengths.size(); ++i) EXPECT_EQ(get.Word(4 + static_cast<int>(i)), c.lengths[i]);
        // Word 3 is the size of part D. A caller that offers 400 bytes learns from it that 14 were
        // filled.
        if (c.d == 400) {
            EXPECT_EQ(get.Word(3), 14);
        }
    }
    Block absent = PanelBlock("NONE", {});
    EXPECT_EQ(Call(GET_PANEL, absent), 1);
}

TEST_F(PanelObjectTest, SetPanelGrowsInPlaceAndNeverShrinks) {
    Block first = PanelBlock("P", {2, 2});
    first.SetD(0, "aabb");
    ASSERT_EQ(SetPanel(first), 0);
    uint8_t* object = CurrentPanelObject();

    Block larger = PanelBlock("P", {2, 10, 6});
    larger.SetD(0, "AA0123456789zzzzzz");
    ASSERT_EQ(SetPanel(larger), 0);
    // The address must stay the same although part D grows from 4 to 18 bytes (2 + 10 + 6).
    EXPECT_EQ(CurrentPanelObject(), object);  // grown in place
    ElementRecord props(CurrentPointers().propertiesSection);
    EXPECT_EQ(props.PartD().size(), 18u);
    EXPECT_TRUE(DefinitionIsSound(Current().Definition()));

    Block smaller = PanelBlock("P", {1, 1});
    smaller.SetD(0, "QR");
    ASSERT_EQ(SetPanel(smaller), 0);
    // The record is taken again after the call, so that the checks read the section the current
    // pointers lead to now.
    props = ElementRecord(CurrentPointers().propertiesSection);
    EXPECT_EQ(props.PartD().size(), 18u);
    // Two bytes came in and 18 are stored: "QR" replaces "AA", and the "01" behind it is left over
    // from the larger panel. Bytes beyond the new pieces are kept, but no piece length covers them
    // any more.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(props.PartD().data()), 4), "QR01");
    // The caller's table replaces the stored piece lengths.
    EXPECT_EQ(props.Word(4), 1);
    EXPECT_EQ(props.Word(5), 1);
    EXPECT_EQ(props.Word(6), 0);
    EXPECT_TRUE(DefinitionIsSound(Current().Definition()));

    // Piece lengths that claim more than part D are cut to it.
    Block lying = PanelBlock("P", {30000, 5}, 4);
    ASSERT_EQ(SetPanel(lying), 0);
    props = ElementRecord(CurrentPointers().propertiesSection);
    // The first piece claims 30000 bytes and gets all 18 that part D has. Nothing is left for the
    // second, so its 5 becomes 0.
    EXPECT_EQ(props.Word(4), 18);
    EXPECT_EQ(props.Word(5), 0);
}

TEST_F(PanelObjectTest, WrittenPanelLoadsBackInANewSession) {
    ASSERT_EQ(CreateLib("panels.pan"), 0);
    Block set = PanelBlock("ORDER", {0, 10});
    set.SetB(7, 315);  // the help key
    set.SetD(0, "Order form");
    ASSERT_EQ(SetPanel(set), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    auto report = test::ValidateLibraryFile("panels.pan");
    ASSERT_TRUE(report.Ok()) << report.Text();
    ASSERT_NE(report.Find("ORDER"), nullptr);
    // Ending the session drops the panel from memory, so the Load below can be answered only from
    // the library file.
    EXPECT_EQ(Call(END_SESSION), 0);

    ASSERT_EQ(OpenLib("panels.pan", "r "), 0);
    ASSERT_EQ(Load("ORDER"), 0);
    Block get = PanelBlock("ORDER", {0, 0}, 100);
    ASSERT_EQ(Call(GET_PANEL, get), 0);
    EXPECT_EQ(get.B(7), 315);
    EXPECT_EQ(get.DText(0, 10), "Order form");
    // The caller asked with zero lengths, so word 5, the length of the second piece, comes back as
    // the stored 10.
    EXPECT_EQ(get.Word(5), 10);
    EXPECT_EQ(Load("MISSING"), 1);
    EXPECT_EQ(CurrentWindowNumber(), 1);  // the default window stays
}

TEST_F(PanelObjectTest, LoadingAnotherWindowsPanelCopiesIt) {
    Block w1 = WindowBlock("W1", 40, 10), w2 = WindowBlock("W2", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, w1), 0);
    Block set = PanelBlock("SHARED", {0, 4});
    set.SetD(0, "four");
    ASSERT_EQ(SetPanel(set), 0);
    uint8_t* source = CurrentPanelObject();
    ASSERT_EQ(Call(OPEN_WINDOW, w2), 0);
    // No library is open in this test, so the panel can come only from window 1. Window 2 must get
    // an object of its own, or the SET-PANEL below would change the text that window 1 shows.
    ASSERT_EQ(Load("SHARED"), 0);
    uint8_t* copy = CurrentPanelObject();
    ASSERT_NE(copy, source);
    EXPECT_EQ(Current().Owner(), 2);
    Block change = PanelBlock("SHARED", {0, 4});
    change.SetD(0, "FOUR");
    ASSERT_EQ(SetPanel(change), 0);
    // The current panel is now the copy, so the original has to be looked up by name and window
    // number.
    PanelObjectView original(FindPanelObjectOfWindow(Name8("SHARED").data(), 1));
    ElementRecord props(DefinitionSection(original.Definition(), 1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(props.PartD().data()), 4), "four");
}

TEST_F(PanelObjectTest, RuntimeAreaHasRoomForEveryFieldId) {
    ASSERT_EQ(CreateLib("r.pan"), 0);
    // Two bytes an id make 14 bytes seven ids. The RuntimeArea is sized by the length of the index
    // and not by the fields present, so unused ids take room too.
    std::vector<uint8_t> index(14, 0);  // seven ids, none used
    WriteMemberBytes("SEVEN", Definition("SEVEN", {}, {std::vector<uint8_t>{}, {}, index, {}, {}, {}, {}}));
    WriteMemberBytes("NONE", Definition("NONE", {}));
    ASSERT_EQ(Load("SEVEN"), 0);
    EXPECT_EQ(Current().RuntimeLength(), 112u);
    EXPECT_EQ(CurrentPointers().runtimeArea.U16(kRuntimeFieldCount), 7);
    // The OccurrenceRecords start right behind the RuntimeArea. A wrong count of ids would make
    // the two overlap or leave a gap.
    EXPECT_EQ(CurrentPointers().firstOccurrence.data() - CurrentPointers().runtimeArea.data(), 112);
    ASSERT_EQ(Load("NONE"), 0);
    EXPECT_EQ(Current().RuntimeLength(), kRuntimeFixedSize);

    // The bound areas keep 64-bit addresses; the caller's first word is left alone.
    uint8_t area[4] = {0x11, 0x22, 0, 0};
    // The bytes 0x11 and 0x22 read as a little-endian word give 0x2211. Getting that as the answer
    // shows that the call wrote no return code over the caller's data.
    EXPECT_EQ(Call(BIND_DATA_AREA, area), 0x2211);
    EXPECT_EQ(BoundPanelArea(kRuntimeDataArea), area);
}

// Selecting a panel whose definition is in the scratch file, or one without a
// RuntimeArea yet, leaves no entry on the panel selected before: its fields
// and OccurrenceRecords would be taken for the new panel's.
TEST_F(PanelObjectTest, SelectingAPanelWithoutItsPartsLeavesNothingOfThePreviousOne) {
    ASSERT_EQ(CreateLib("s.pan"), 0);
    std::vector<uint8_t> two = TwoFieldPanel("TWO");
    WriteMemberBytes("TWO", two);
    ASSERT_EQ(Load("TWO"), 0);
    ASSERT_EQ(SelectFieldById(1), 0);
    ASSERT_FALSE(CurrentPointers().runtimeArea.empty());

    // Builds a panel object directly in the store, with a head and an optional definition but a
    // RuntimeArea length of 0. The normal calls build the RuntimeArea as well, so they would not
    // give this state.
    auto bareObject = [](const std::vector<uint8_t>& definition) {
        uint8_t* o = AllocateObject(static_cast<uint16_t>(kPanelHeadSize + definition.size()));
        std::memcpy(o + kPanelName, Name8("BARE").data(), 8);
        StoreU16(o + kPanelDefinitionLength, static_cast<uint16_t>(definition.size()));
        StoreU16(o + kPanelRuntimeLength, 0);
        if (!definition.empty()) std::memcpy(o + kPanelHeadSize, definition.data(), definition.size());
        return o;
    };
    auto inside = [](ByteView v, uint8_t* object) {
        const ByteView o = StoreObjectView(object);
        return v.data() >= o.data() && v.data() + v.size() <= o.data() + o.size();
    };
    uint8_t* loaded = CurrentPanelObject();
    uint8_t* moved = bareObject({});  // a definition moved out, no RuntimeArea
    SelectPanel(moved);
    // A reference, so the checks further down see the table as each later SelectPanel leaves it.
    const CurrentPointerTable& t = CurrentPointers();
    for (ByteView v : {t.panelDefinition, t.propertiesSection, t.properties.a, t.properties.b, t.properties.c,
                       t.properties.d, t.staticSection, t.fieldSection, t.fieldIndex, t.fieldSequence, t.tabOrder,
                       t.repeatGroupSection, t.groupSection, t.runtimeArea, t.firstOccurrence})
        EXPECT_TRUE(v.empty());
    // The same id was found a few lines above in panel TWO. If it were found now, it would be a
    // field of the panel selected before.
    EXPECT_NE(SelectFieldById(1), 0);

    // Selecting the loaded panel again fills the table, so the next selection has old entries that
    // could stay behind.
    SelectPanel(loaded);
    ASSERT_FALSE(t.runtimeArea.empty());
    uint8_t* fresh = bareObject(two);  // a definition, no RuntimeArea yet
    SelectPanel(fresh);
    EXPECT_EQ(t.fieldSection.size(), DefinitionSection(ByteView(two.data(), two.size()), 3).size());
    // The definition is a copy of the one in TWO, so an entry left on the old panel would pass the
    // size check above. Only the address tells them apart.
    EXPECT_TRUE(inside(t.fieldSection, fresh));
    EXPECT_TRUE(t.runtimeArea.empty());
    EXPECT_TRUE(t.firstOccurrence.empty());
}

TEST_F(PanelObjectTest, MalformedMembersReadAsAbsent) {
    ASSERT_EQ(CreateLib("bad.pan"), 0);
    const auto good = TwoFieldPanel("GOOD");
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each case breaks one rule in a fresh copy of the sound definition. That one has 150 bytes of
    // properties, 300 of fields and three sections of 4 bytes, 482 in all with the header. The odd
    // TabOrder can be made by a byte at the very end because sections 7 and 8 are empty.
    const Case cases[] = {
        {"seven sections", [](auto& d) { StoreI16(&d[2], 7); }},
        {"a menu", [](auto& d) { StoreI16(&d[2], -1); }},
        {"sizes beyond the total", [](auto& d) { StoreU16(&d[6], static_cast<uint16_t>(LoadU16(&d[6]) + 2)); }},
        {"total other than the member", [](auto& d) { StoreU16(&d[0], static_cast<uint16_t>(d.size() - 2)); }},
        {"properties longer than section 1", [](auto& d) { StoreU16(&d[20], 400); }},
        {"odd TabOrder", [](auto& d) { d.push_back(0); StoreU16(&d[14], 5); StoreU16(&d[0], static_cast<uint16_t>(d.size())); }},
        {"field index to nowhere", [](auto& d) {
             // This is the start of section 4: 20 + 150 + 0 + 300 = 470. The second entry changes
             // from 151 to 7, a position inside the first record where no record begins.
             size_t at = 20 + LoadU16(&d[4]) + LoadU16(&d[6]) + LoadU16(&d[8]);
             StoreU16(&d[at + 2], 7);
         }},
        {"field of a wrong part size", [](auto& d) { StoreI16(&d[20 + LoadU16(&d[4]) + 4], 50); }},
        {"header only", [](auto& d) { d.resize(12); }},
    };
    WriteMemberBytes("GOOD", good);
    // The unspoiled definition has to load first; otherwise a refusal below would prove nothing
    // about the spoiled spot.
    ASSERT_EQ(Load("GOOD"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.spoil(bytes);
        WriteMemberBytes("BAD", bytes);
        EXPECT_EQ(Load("BAD"), 1);
        // A refused member must not leave a half-built object behind that a later call could find
        // by name.
        EXPECT_EQ(FindPanelObject(Name8("BAD").data()), nullptr);
    }
}

// Every segment holds one big panel: the store is full.
void FillTheStore() {
    // The names run F100, F101 and so on, and the count is more than the segments can take. The
    // loop normally ends at the first SET-PANEL that is refused, and the panels made until then
    // stay.
    for (int i = 0; i < kStoreSegmentCount + 2; ++i) {
        Block big = PanelBlock("F" + std::to_string(100 + i), {0, 30000});
        if (Call(SET_PANEL, big) != 0) return;
    }
}

TEST_F(PanelObjectTest, AFullStoreMovesOneDefinitionOutAndBackIntoItsOwnPanel) {
    Block w1 = WindowBlock("W1", 40, 10), w2 = WindowBlock("W2", 40, 10), w3 = WindowBlock("W3", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, w1), 0);
    Block big = PanelBlock("BIG", {0, 30000});
    big.SetD(0, "the big one");
    ASSERT_EQ(Call(SET_PANEL, big), 0);
    FillTheStore();
    PanelObjectView w1Big(FindPanelObjectOfWindow(Name8("BIG").data(), 1));
    // The bytes are copied out because the definition is about to leave the object, and both the
    // copy in window 2 and the restored panel are compared with them.
    const std::vector<uint8_t> definition(w1Big.Definition().data(), w1Big.Definition().data() + w1Big.Definition().size());

    ASSERT_EQ(Call(OPEN_WINDOW, w2), 0);
    // Window 2 needs room for a second BIG. The store makes it by moving out the definition of
    // window 1's BIG, whose object stays with a definition length of 0. RC_EVICTED means that the
    // load succeeded at this price.
    ASSERT_EQ(Load("BIG"), RC_EVICTED);
    EXPECT_EQ(Current().Owner(), 2);
    EXPECT_EQ(std::vector<uint8_t>(Current().Definition().data(), Current().Definition().data() + Current().Definition().size()),
              definition);
    EXPECT_EQ(PanelObjectView(FindPanelObjectOfWindow(Name8("BIG").data(), 1)).DefinitionLength(), 0);
    EXPECT_TRUE(ScratchPanelHeld());

    // A second definition is not moved out while the first is there.
    ASSERT_EQ(Call(OPEN_WINDOW, w3), 0);
    // F105 belongs to window 1, so window 3 needs a copy of it. The one place in the scratch file
    // is taken by BIG, so no more room can be made.
    EXPECT_EQ(Load("F105"), RC_NO_MEMORY);
    // WRITE-PANEL of the panel without definition writes nothing.
    auto name = NameBlock("W1");
    ASSERT_EQ(Call(SELECT_WINDOW, name), 0);
    auto bigName = NameBlock("BIG");
    ASSERT_EQ(Call(SET_CURRENT_PANEL, bigName), 0);
    ASSERT_EQ(CreateLib("w.pan"), 0);
    EXPECT_EQ(Call(WRITE_PANEL), 1);
    EXPECT_EQ(test::ValidateLibraryFile("w.pan").members.size(), 0u);

    // A scratch file that changed meanwhile is not taken.
    auto file = test::ReadWholeFile("pan_file.tmp");
    // One bit is flipped, and the same XOR further down flips it back. RESTORE-PANEL answers 0
    // either way, so the definition length is what tells whether the definition was taken. The
    // refusal must also keep the scratch panel held, or the second attempt could not succeed.
    file[40] ^= 1;
    std::ofstream("pan_file.tmp", std::ios::binary).write(reinterpret_cast<char*>(file.data()), static_cast<long>(file.size()));
    EXPECT_EQ(Call(RESTORE_PANEL, bigName), 0);
    EXPECT_EQ(PanelObjectView(FindPanelObjectOfWindow(Name8("BIG").data(), 1)).DefinitionLength(), 0);
    file[40] ^= 1;
    std::ofstream("pan_file.tmp", std::ios::binary).write(reinterpret_cast<char*>(file.data()), static_cast<long>(file.size()));

    EXPECT_EQ(Call(RESTORE_PANEL, bigName), 0);
    PanelObjectView restored(FindPanelObjectOfWindow(Name8("BIG").data(), 1));
    EXPECT_EQ(std::vector<uint8_t>(restored.Definition().data(), restored.Definition().data() + restored.Definition().size()),
              definition);
    EXPECT_FALSE(ScratchPanelHeld());
    EXPECT_FALSE(std::filesystem::exists("pan_file.tmp"));
    // The same call answered 1 while the definition was out.
    EXPECT_EQ(Call(WRITE_PANEL), 0);
}

TEST_F(PanelObjectTest, CopyPanelMakesAnIndependentCurrentCopy) {
    ASSERT_EQ(CreateLib("c.pan"), 0);
    WriteMemberBytes("TWO", TwoFieldPanel("TWO"));
    ASSERT_EQ(Load("TWO"), 0);
    auto copyName = NameBlock("COPY");
    ASSERT_EQ(Call(COPY_PANEL, copyName), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Current().Name().data()), 8), "COPY    ");
    EXPECT_EQ(CurrentPointers().properties.c.Byte(0), 'C');
    // Part C of the window holds its own name in bytes 0-7 and the name of its current panel in
    // bytes 8-15, so the copy must show up there.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentPointers().window.c.data()) + 8, 8), "COPY    ");
    // The records were built with the handle 0x12345678. A copy that kept it would refer to a
    // control belonging to another panel.
    for (ElementRecord f : SectionElements(CurrentPointers().fieldSection)) EXPECT_EQ(f.PartB().U32(fb::controlHandle), 0u);
    EXPECT_NE(FindPanelObject(Name8("TWO").data()), nullptr);
    // Written members carry no control handle either.
    auto twoName = NameBlock("TWO");
    ASSERT_EQ(Call(SET_CURRENT_PANEL, twoName), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    auto report = test::ValidateLibraryFile("c.pan");
    ASSERT_TRUE(report.Ok()) << report.Text();
    auto* member = report.Find("TWO");
    ASSERT_NE(member, nullptr);
    // ByteView takes a pointer to writable bytes, hence the cast; the member is only read here.
    ByteView def(const_cast<uint8_t*>(member->data.data()), member->data.size());
    for (ElementRecord f : SectionElements(DefinitionSection(def, 3))) EXPECT_EQ(f.PartB().U32(fb::controlHandle), 0u);
}

TEST_F(PanelObjectTest, WriteObjectPartWritesInsidePartsAndGrowsPieces) {
    ASSERT_EQ(CreateLib("o.pan"), 0);
    WriteMemberBytes("TWO", TwoFieldPanel("TWO"));
    Block window = WindowBlock("WIN", 40, 10, "Short", 6);
    ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
    ASSERT_EQ(Load("TWO"), 0);
    struct Case {
        const char* what;
        std::string letters;  // area, part, piece
        int16_t offset, id;
        std::string data;
        int16_t answer;
    };
    // The cases run in order on the same panel and window, and the checks after the loop read what
    // they left. Parts have fixed sizes: two bytes at offset 39 of the 40-byte part B are refused.
    // A panel piece doesn't grow either: offset 5 plus 3 bytes is 8, past the 7 of "Caption".
    // Window and field pieces do grow.
    const Case cases[] = {
        {"panel part B", "PN ", 0, 0, std::string("\x50\x00", 2), 0},
        {"panel part B past its end", "PN ", 39, 0, "ab", 1},
        {"negative offset", "PN ", -2, 0, "ab", 1},
        {"panel piece past its end", "PVB", 5, 0, "xyz", 1},
        {"panel piece inside", "PVB", 0, 0, "CAP", 0},
        {"window caption grows", "WVA", 3, 0, "Longer caption", 0},
        {"field part C", "FC ", 0, 2, "SECOND", 0},
        {"field that is not there", "FC ", 0, 9, "X", 1},
        {"field piece C grows", "FVC", 1, 1, "BCDEFG", 0},
        {"repeat group", "RN ", 0, 1, "X", 1},
        {"unknown part", "PZ ", 0, 0, "X", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block b({0, 4, 6, static_cast<int16_t>(c.data.size())}, c.data.size());
        b.SetB(0, c.offset);
        b.SetB(1, c.id);
        b.SetC(0, c.letters);
        b.SetD(0, c.data);
        EXPECT_EQ(Call(WRITE_OBJECT_PART, b), c.answer);
        // Checked after refused writes as well, since a refusal must leave the definition as whole
        // as a success does.
        EXPECT_TRUE(DefinitionIsSound(Current().Definition()));
        EXPECT_EQ(CheckPanelFields(), 0);
    }
    EXPECT_EQ(CurrentPointers().properties.b.I16(0), 0x50);
    ASSERT_EQ(SelectFieldById(1), 0);
    FieldView one = CurrentField();
    // Offset 1 keeps the "a" of "ab", and six new bytes make the piece 7 long. Piece 1 lies before
    // it in part D and must still read "99".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.Piece(3).data()), one.Piece(3).size()), "aBCDEFG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one.Piece(1).data()), 2), "99");
    ASSERT_EQ(SelectFieldById(2), 0);  // FieldIndex followed the record that moved
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CurrentField().Piece(3).data()), 2), "cd");
    EXPECT_EQ(CurrentField().Name().Byte(0), 'S');
    Block get = WindowBlock("WIN", 0, 0, "", 80);
    // Byte 10 is the length word of the first piece. Zero asks for the caption whole: "Sho" from
    // "Short" and the 14 characters written at offset 3, 17 in all.
    StoreI16(&get.bytes[2 + 8], 0);
    ASSERT_EQ(Call(GET_WINDOW, get), 0);
    EXPECT_EQ(get.DText(0, 17), "ShoLonger caption");
}

TEST_F(PanelObjectTest, NextLibraryPanelLoadsPanelsAndPassesOverOthers) {
    ASSERT_EQ(CreateLib("n.pan"), 0);
    WriteMemberBytes("A", Definition("A", {}));
    auto menu = Definition("B", {});
    StoreI16(&menu[2], -1);
    WriteMemberBytes("B", menu);
    WriteMemberBytes("C", Definition("C", {}));
    WriteMemberBytes("D", {1, 2, 3});
    WriteMemberBytes("E", Definition("E", {}));
    // The blank name starts the enumeration. Each call puts the name it loaded into the block at
    // byte 2, and the next call goes on from there, so the same block must be passed throughout.
    auto block = NameBlock("");
    std::vector<std::string> loaded;
    while (Call(NEXT_LIBRARY_PANEL, block) == 0) loaded.emplace_back(reinterpret_cast<char*>(&block[2]), 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "C", "E"}));
    EXPECT_EQ(FindPanelObject(Name8("B").data()), nullptr);
    EXPECT_NE(FindPanelObject(Name8("E").data()), nullptr);
}

// A member of length 0 answers 1, and the shared library is not left locked.
TEST_F(PanelObjectTest, LoadingAnEmptyMemberLeavesNoLock) {
    ASSERT_EQ(CreateLib("e.pan", "wy"), 0);
    WriteMemberBytes("EMPTY", {});
    EXPECT_EQ(Load("EMPTY"), RC_NOT_DONE);
    EXPECT_FALSE(test::LockHeldOn("e.pan"));
    // A name that is not in the library ends the search on another path than an empty member, and
    // the lock has to be gone there too.
    EXPECT_EQ(Load("NONE"), RC_NOT_DONE);
    EXPECT_FALSE(test::LockHeldOn("e.pan"));
}

// WRITE-PANEL of a panel whose name is blanks and zero bytes writes nothing:
// the enumeration would take that member for its start.
TEST_F(PanelObjectTest, WritePanelRefusesNamesThatReadAsTheStart) {
    ASSERT_EQ(CreateLib("b.pan"), 0);
    for (const std::string& name : {std::string(8, ' '), std::string("\0       ", 8), std::string(" \0\0    ", 8)}) {
        SCOPED_TRACE(testing::PrintToString(name));
        Block set = PanelBlock("", {0, 4});
        // The name is put in as raw bytes. The explicit length of 8 in the list keeps the zero
        // bytes, which would otherwise end the string.
        set.SetC(0, name);
        // SET-PANEL takes such a name; it is only the writing that is refused.
        ASSERT_EQ(SetPanel(set), 0);
        EXPECT_EQ(Call(WRITE_PANEL), RC_NOT_DONE);
        EXPECT_EQ(test::ValidateLibraryFile("b.pan").count, 0);
    }
}

// Libraries written before such names were refused: NEXT-LIBRARY-PANEL passes
// over the member and ends. The walk runs in a child with an alarm, so that a
// walk that never ends fails the test instead of hanging it.
TEST_F(PanelObjectTest, NextLibraryPanelPassesOverMembersNamedLikeTheStart) {
    struct Case {
        const char* what;
        std::string name;
        bool panel;
    };
    const Case cases[] = {
        {"blank panel", std::string(8, ' '), true},
        {"blank, not a panel", std::string(8, ' '), false},
        {"zero then blanks, panel", std::string("\0       ", 8), true},
        {"zero then blanks, not a panel", std::string("\0       ", 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        unlink("s.pan");
        ASSERT_EQ(CreateLib("s.pan"), 0);
        // Written under a name of the same place in the order, then renamed.
        const std::string stand = c.name[0] ? std::string("       \x01", 8) : std::string("\x01       ", 8);
        WriteMemberBytes(stand, c.panel ? Definition(stand, {}) : std::vector<uint8_t>{1, 2, 3});
        WriteMemberBytes("A", Definition("A", {}));
        WriteMemberBytes("B", Definition("B", {}));
        // The file is changed behind the runtime's back, so it must not be open while that
        // happens.
        CloseAllLibraries();
        RenameMemberInFile("s.pan", stand, c.name);
        ASSERT_TRUE(test::ValidateLibraryFile("s.pan").Ok());
        ASSERT_EQ(OpenLib("s.pan"), 0);
        pid_t child = fork();
        if (child == 0) {
            alarm(10);
            auto block = NameBlock("");
            std::string loaded;
            // Two kinds of endless walk are caught: one that keeps returning the same member stops
            // after ten rounds with a text other than "AB", and a single call that does not return
            // is ended by the alarm.
            for (int i = 0; i < 10 && Call(NEXT_LIBRARY_PANEL, block) == 0; ++i) loaded += static_cast<char>(block[2]);
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // test program. Only the exit status goes back to the parent.
            _exit(loaded == "AB" ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

// The scratch file's name may be a library's: that library is never replaced,
// and the store answers as when nothing can be moved out.
TEST_F(PanelObjectTest, TheScratchFileNeverReplacesALibrary) {
    struct Case {
        const char* what;
        bool library, open;
        int16_t answer;
    };
    // The last two cases both have a file that is not open, so its content alone has to decide
    // whether it may be replaced.
    const Case cases[] = {
        {"an open library", true, true, RC_NO_MEMORY},
        {"a library not open", true, false, RC_NO_MEMORY},
        {"an old scratch file", false, false, RC_EVICTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        unlink("pan_file.tmp");
        if (c.library) {
            ASSERT_EQ(CreateLib("pan_file.tmp"), 0);
            WriteMemberBytes("KEEP", Definition("KEEP", {"kept"}));
            if (!c.open) CloseAllLibraries();
        } else {
            std::ofstream("pan_file.tmp", std::ios::binary).write("\x02\0ab", 4);
        }
        const auto before = test::ReadWholeFile("pan_file.tmp");
        Block w1 = WindowBlock("W1", 40, 10), w2 = WindowBlock("W2", 40, 10);
        ASSERT_EQ(Call(OPEN_WINDOW, w1), 0);
        Block big = PanelBlock("BIG", {0, 30000});
        ASSERT_EQ(Call(SET_PANEL, big), 0);
        FillTheStore();
        ASSERT_EQ(Call(OPEN_WINDOW, w2), 0);
        // The same situation as with a free scratch name: window 2 needs a copy of BIG in a full
        // store. Where the file can't be used, the load fails instead of moving a definition out.
        EXPECT_EQ(Load("BIG"), c.answer);
        EXPECT_EQ(ScratchPanelHeld(), c.answer == RC_EVICTED);
        if (c.library) {
            EXPECT_EQ(test::ReadWholeFile("pan_file.tmp"), before);
            if (c.open) {
                // The open library must still be usable, not merely unchanged on disk.
                EXPECT_EQ(Load("KEEP"), RC_OK);
            }
        }
    }
}

}  // namespace
}  // namespace kiv
