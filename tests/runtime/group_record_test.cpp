// Groups through the dispatcher: set in (row, column) order with the members
// made to follow each other in TabOrder, read back by the part-D rules,
// enumerated, deleted, older records grown, ids kept in their table, frames
// drawn and erased, a set the panel cannot hold refused whole, the walks over
// a group's members, and a library round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/field_define.h"
#include "runtime/field_record.h"
#include "runtime/group_record.h"
#include "runtime/panel_object.h"
#include "runtime/section_edit.h"
#include "tests/runtime/field_test_support.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv {
namespace {

using test::Block;
using test::Call;
using test::FieldBytes;

// GroupBlock: table {12, 14, 48, D, member-id bytes, title length}.
Block Group(int id, int row, int column, std::vector<int> members, const std::string& title = "",
            uint8_t kind = 0, uint8_t frame = 0) {
    // Part D takes two bytes for a member id and one for a title character: {1, 3, 5, 4} with
    // "Pay" gives 8 + 3 = 11.
    const int16_t d = static_cast<int16_t>(2 * members.size() + title.size());
    Block b({0, 14, 48, d, static_cast<int16_t>(2 * members.size()), static_cast<int16_t>(title.size())},
            ClampSize(d));
    b.SetB(0, static_cast<int16_t>(id));
    b.SetB(1, static_cast<int16_t>(row));
    b.SetB(2, static_cast<int16_t>(column));
    // These two numbers come back as the 200 and 30 in the recorded frame calls, so changing them
    // means changing the expected strings of the frame test.
    b.SetB(3, 200);
    b.SetB(4, 30);
    b.SetB(5, static_cast<int16_t>(members.size()));
    b.C(33) = kind;
    b.C(46) = frame;
    // Ids are stored as 16-bit words from the start of part D, and the title follows at byte 2 *
    // members.size(). The two lengths in the table must agree with this layout.
    for (size_t i = 0; i < members.size(); ++i) StoreI16(&b.bytes[b.DAt() + 2 * i], static_cast<int16_t>(members[i]));
    b.SetD(2 * members.size(), title);
    return b;
}

std::vector<int> TabOrder() {
    std::vector<int> ids;
    for (int i = 0; i < TabOrderCount(); ++i) ids.push_back(TabOrderEntry(i));
    return ids;
}

// Reads the ids in the order the section holds its records, not sorted, so an expected list also
// checks where a set has placed a group.
std::vector<int> GroupIds() {
    std::vector<int> ids;
    for (ElementRecord g : SectionElements(CurrentPointers().groupSection)) ids.push_back(g.PartB().I16(0));
    return ids;
}

// The panel holds five one-character fields on rows 1 to 5. The tests rely on their ids, on the
// key letters 'b' to 'f' and on field 5 being outside the tab order.
class Groups : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ResetGroupEnumeration();
        Block panel = test::PanelBlock("GROUPS", {0, 0});
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        for (int id = 1; id <= 5; ++id) {
            FieldBytes f;
            f.Id(id).At(id, 2).Name("F" + std::to_string(id)).Number(fb::widthChars, 1).Number(fb::dataLength, 1)
                .Letter(fc::controlKind, 'r').Letter(fc::keyLetter, static_cast<uint8_t>('a' + id));
            // State 'y' keeps field 5 out of TabOrder, so there is a field that can join a group
            // without having a place to be moved to.
            if (id == 5) f.Letter(fc::inputState, 'y');
            std::vector<uint8_t> b = f.Block();
            ASSERT_EQ(Call(SET_FIELD, b), 0);
        }
    }
    int16_t Set(Block b) { return Call(SET_GROUP, b); }
};

TEST_F(Groups, SetPlacesGroupsInOrderAndMembersTogetherInTabOrder) {
    ASSERT_EQ(TabOrder(), (std::vector<int>{1, 2, 3, 4}));
    // Id 0 asks for a new group. The members are deliberately out of sequence and include field 5,
    // which has no tab place.
    Block first = Group(0, 4, 1, {1, 3, 5, 4}, "Pay", 'a');
    ASSERT_EQ(Set(first), 0);
    EXPECT_EQ(GroupIds(), std::vector<int>{1});  // the lowest free id
    // Fields 3 and 4 are drawn up behind field 1, and field 2, which is no member, slides to the
    // end. Field 5 is not added to the order.
    EXPECT_EQ(TabOrder(), (std::vector<int>{1, 3, 4, 2}));
    // Membership is recorded in the field itself, for field 5 as well, although the tab order does
    // not show it.
    for (int id : {1, 3, 4, 5}) EXPECT_EQ(FieldById(id).Number(fb::groupId), 1) << id;
    EXPECT_EQ(FieldById(2).Number(fb::groupId), 0);

    ASSERT_EQ(Set(Group(7, 1, 1, {2})), 0);
    ASSERT_EQ(Set(Group(0, 4, 0, {})), 0);
    // The order is by row, then column: 7 at (1,1), 2 at (4,0), 1 at (4,1). The second unnamed
    // group got id 2 because 1 was taken.
    EXPECT_EQ(GroupIds(), (std::vector<int>{7, 2, 1}));
    ASSERT_EQ(Set(Group(7, 9, 9, {2})), 0);  // moved down: its place follows
    EXPECT_EQ(GroupIds(), (std::vector<int>{2, 1, 7}));

    // Ids up to 100 fit. 101 and -1 are refused with result 1, while 999 is accepted although it
    // lies past the table.
    struct Case {
        const char* what;
        int id;
        int16_t result;
    } cases[] = {{"past the table", 101, 1}, {"negative", -1, 1}, {"the editor's mark", 999, 0}, {"the last id", 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Set(Group(c.id, 12, 0, {})), c.result);
    }
}

TEST_F(Groups, GetFollowsTheCallersCountsInsideItsPartD) {
    ASSERT_EQ(Set(Group(3, 2, 2, {1, 2}, "Title", 'c')), 0);
    struct Case {
        const char* what;
        std::vector<int16_t> table;  // from L0's word on; L0 is set by the block
        size_t d;
        std::string bytes;
        int16_t l3, l4, l5;
    } cases[] = {
        {"only part D: the counts come back", {14, 48, 12, 0, 0}, 12,
         std::string("\x01\x00\x02\x00Title", 9) + std::string(3, '\0'), 10, 4, 5},
        {"both counts asked", {14, 48, 12, 2, 3}, 12, std::string("\x01\x00Tit", 5) + std::string(7, '\0'), 12, 2, 3},
        {"counts past part D are cut to it", {14, 48, 4, 4, 9}, 4, std::string("\x01\x00\x02\x00", 4), 4, 4, 9},
        {"an older table has no title", {14, 48, 8}, 8, std::string("\x01\x00\x02\x00Titl", 8), 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The leading zero stands in for L0, so c.table starts at word 1 and its third entry, the
        // size of part D, is word 3.
        std::vector<int16_t> words = {0};
        words.insert(words.end(), c.table.begin(), c.table.end());
        // The table announces c.d bytes while the buffer has four more. A copy that ran past the
        // announced size would show up in those zeros.
        Block b(words, c.d + 4);  // guard bytes behind part D
        b.SetB(0, 3);
        ASSERT_EQ(Call(GET_GROUP, b), 0);
        // The member count in part B is the stored one, even where the caller asked for fewer id
        // bytes.
        EXPECT_EQ(b.B(5), 2);
        EXPECT_EQ(b.C(33), 'c');
        EXPECT_EQ(b.DText(0, c.d), c.bytes);
        EXPECT_EQ(b.DText(c.d, 4), std::string(4, '\0'));
        // With both counts zero, 4 id bytes and 5 title bytes are delivered and L3 comes back as
        // 10. With counts 2 and 3 given, L3 stays at 12 and the rest of part D is zero.
        EXPECT_EQ(b.Word(3), c.l3);
        // The older table has four words in all, so words 4 and 5 do not exist there and must not
        // be read.
        if (words.size() > 5) {
            EXPECT_EQ(b.Word(4), c.l4);
            EXPECT_EQ(b.Word(5), c.l5);
        }
    }
    Block absent = Group(4, 0, 0, {});
    EXPECT_EQ(Call(GET_GROUP, absent), 1);
}

TEST_F(Groups, AnOlderRecordGrowsItsTableAndDeleteLetsMembersGo) {
    // An 8-byte table, member ids only: as older panels hold them.
    std::vector<uint8_t> old = NewElement({8, 14, 48, 4});
    // The element is a view on the bytes of old, so the writes below fill the vector that is then
    // put into the section.
    const ElementRecord e(ByteView(old.data(), old.size()));
    e.PartB().SetI16(0, 6);
    e.PartB().SetI16(2, 1);
    // SetI16 counts in bytes here, unlike SetB, which counts in words: offset 10 is word 5, the
    // member count.
    e.PartB().SetI16(10, 2);
    e.PartD().SetI16(0, 1);
    e.PartD().SetI16(2, 2);
    // The record goes into the section directly, because a set through the dispatcher would give
    // it the 12-byte table.
    ASSERT_TRUE(ReplaceSectionElement(kGroupSection, 0, 0, old));
    Block read({0, 14, 48, 8, 0, 0}, 8);
    read.SetB(0, 6);
    ASSERT_EQ(Call(GET_GROUP, read), 0);
    EXPECT_EQ(read.Word(4), 4);  // the member count, from the ids

    ASSERT_EQ(Set(Group(6, 1, 0, {1, 2}, "New")), 0);
    // The record is looked up after the set, which has replaced the 8-byte table with one of 12
    // bytes and added a title behind the ids.
    const ElementRecord grown = GroupElement(6);
    EXPECT_EQ(grown.Table().size(), 12u);
    EXPECT_EQ(test::Text(GroupTitle(grown)), "New");
    EXPECT_EQ(GroupMembers(grown), (std::vector<int>{1, 2}));

    Block gone = Group(6, 0, 0, {});
    EXPECT_EQ(Call(DELETE_GROUP, gone), 0);
    EXPECT_EQ(Call(DELETE_GROUP, gone), 0);  // an absent group: nothing changes, no failure
    EXPECT_TRUE(GroupIds().empty());
    // Deleting also clears the group id in the member fields. Otherwise field 1 would still name
    // group 6.
    EXPECT_EQ(FieldById(1).Number(fb::groupId), 0);
}

TEST_F(Groups, NextEnumeratesAndAFullPanelRefusesANewGroup) {
    // Rows rise with the ids handed out, so the section order and the id order agree and the walk
    // below can expect 1 first and 100 last.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Set(Group(0, i, 0, {})), 0);
    EXPECT_EQ(Set(Group(0, 0, 1, {})), 1);
    std::vector<int> seen;
    Block b = Group(0, 0, 0, {});
    // The first word is set to -1 ahead of the first call, and the loop then passes the same block
    // again until the result is no longer 0.
    StoreI16(b.data(), -1);
    while (Call(NEXT_GROUP, b) == 0) seen.push_back(b.B(0));
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(Groups, ASetThePanelCannotHoldChangesNothing) {
    ASSERT_EQ(Set(Group(1, 1, 1, {}, std::string(32000, 't'))), 0);
    ASSERT_EQ(Set(Group(2, 2, 1, {}, std::string(32000, 'u'))), 0);
    const ByteView object = StoreObjectView(CurrentPanelObject());
    // The bytes are copied because the view looks at the live object and would follow a change
    // instead of keeping the earlier state.
    const std::vector<uint8_t> before(object.data(), object.data() + object.size());
    // The two titles already take 64000 bytes, and 2000 more would make 66000. The refusal is
    // result 3, not the 1 of a bad id.
    EXPECT_EQ(Set(Group(3, 3, 1, {}, std::string(2000, 'v'))), 3);
    // Replacing an existing group is refused whole too: group 1 must still have its old title
    // afterwards, not be removed or cut.
    EXPECT_EQ(Set(Group(1, 1, 1, {}, std::string(32766, 'w'))), 3);
    const ByteView after = StoreObjectView(CurrentPanelObject());
    EXPECT_EQ(std::vector<uint8_t>(after.data(), after.data() + after.size()), before);
}

TEST_F(Groups, FramesAreDrawnOnADrawnWindowAndErasedWhenTheyChange) {
    CurrentPointers().window.c.SetByte(wc::paint2, 2);
    scripted::DisplayCalls().clear();
    ASSERT_EQ(Set(Group(1, 2, 3, {1}, "Box", 0, 'l')), 0);
    // The frame is drawn before the title. Erasing below runs the other way round, title first,
    // with the Q moved to the next argument.
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldFrame", "DrawLabelText"}),
              (std::vector<std::string>{"DrawFieldFrame(2,3,200,30,Q,0,0)", "DrawLabelText(2,3,Box,Q,0)"}));
    scripted::DisplayCalls().clear();
    ASSERT_EQ(Set(Group(1, 2, 3, {1}, "Box", 0, 'd')), 0);  // another frame: the old one goes first
    EXPECT_EQ(scripted::CallsNamed({"DrawFieldFrame", "DrawLabelText"}),
              (std::vector<std::string>{"DrawLabelText(2,3,Box,0,Q)", "DrawFieldFrame(2,3,200,30,0,Q,0)",
                                        "DrawFieldFrame(2,3,200,30,d,0,0)", "DrawLabelText(2,3,Box,d,0)"}));
    scripted::DisplayCalls().clear();
    ASSERT_EQ(Set(Group(2, 8, 0, {2}, "", 0, 0)), 0);  // no frame, no colour, no title
    EXPECT_TRUE(scripted::CallsNamed({"DrawFieldFrame", "DrawLabelText"}).empty());
}

TEST_F(Groups, WalksOverTheCurrentFieldsGroup) {
    ASSERT_EQ(Set(Group(1, 1, 0, {2, 3, 4}, "", 'h')), 0);
    ASSERT_EQ(SelectFieldById(3), 0);
    EXPECT_EQ(GetGroupCheckStyle(), 2);  // no highlight colour given
    EXPECT_EQ(FindFirstGroupMember(), 2);
    EXPECT_EQ(GetLastGroupMemberInTabOrder(), 4);
    int action = 0;
    EXPECT_EQ(FindGroupMemberByLetter('e', &action), 1);  // field 4's key letter
    EXPECT_EQ(CurrentPointers().PendingField, 4);
    // The action carries the letter in its low byte and 0x200 as a flag: 'e' is 0x65, so the value
    // is 0x265.
    EXPECT_EQ(action, 'e' | 0x200);
    EXPECT_EQ(CurrentPointers().PendingEvent, -2);
    EXPECT_EQ(FindGroupMemberByLetter('b', &action), 0);  // field 1 is in no group

    // The selection calls work on the current field, so fields 2 and 4 are made current in turn
    // before they are marked.
    ASSERT_EQ(SelectFieldById(2), 0);
    SetSelectionState(1, 1);
    ASSERT_EQ(SelectFieldById(4), 0);
    SetSelectionState(1, 1);
    EXPECT_EQ(ClearGroupSelection(), 4);
    EXPECT_EQ(CurrentField().Id(), 4);  // the selection is kept
    ASSERT_EQ(SelectFieldById(2), 0);
    EXPECT_EQ(IsFieldSelected(1), 0);
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_EQ(GetGroupCheckStyle(), 0);
}

TEST_F(Groups, GroupsSurviveALibraryRoundTrip) {
    ASSERT_EQ(CreateLib("groups.pan"), 0);
    ASSERT_EQ(Set(Group(5, 2, 2, {1, 2}, "Kept", 's', 'l')), 0);
    ASSERT_EQ(Call(WRITE_PANEL), 0);
    EXPECT_EQ(test::ValidateLibraryFile("groups.pan").Text(), "");
    // The runtime starts afresh here, so what is checked below has come from the library file and
    // not from the panel still in memory.
    Fresh();
    ASSERT_EQ(OpenLib("groups.pan"), 0);
    auto name = test::NameBlock("GROUPS");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    const ElementRecord g = GroupElement(5);
    EXPECT_EQ(GroupMembers(g), (std::vector<int>{1, 2}));
    EXPECT_EQ(test::Text(GroupTitle(g)), "Kept");
    EXPECT_EQ(g.PartC().Byte(gc::kind), 's');
    EXPECT_EQ(FieldById(2).Number(fb::groupId), 5);
}

}  // namespace
}  // namespace kiv
