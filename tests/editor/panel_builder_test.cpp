// The panel-library builder run on sources on disk: groups and repeat groups
// read back through GET-GROUP and GET-REPEAT-GROUP with the runtime that
// shows them, their occurrence fields, and sources it must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/view_geometry.h"
#include "tests/editor/builder_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/support/library_validator.h"

namespace kiv::test {
namespace {

// A panel with a menu bar; three radio buttons in a framed group, a list of 10 rows of which a frame
// of four rows shows four, and a second list whose frame holds all its rows.
constexpr const char* kSource = R"(# groups and repeat groups
panel GRP size=60,20 menu=GRPMENU
field 1 at=2,3 width=8 kind=r caption="One"
field 2 at=3,3 width=8 kind=r caption="Two"
field 3 at=4,3 width=8 kind=r caption="Three"
group 1 members=1,2,3 kind=a tab=n frame=l title="Choice" name=CHOICE
field 4 at=7,2 width=30 offset=0
field 5 at=7,33 width=5 offset=30
field 6 at=12,2 width=20 offset=400
repeat 1 members=4,5 rows=10 size=40,4 frame=l tabbing=v
repeat 2 members=6 rows=3
end
)";

class PanelBuilder : public RepeatGroupTest {
protected:
    void SetUp() override { RuntimeTest::SetUp(); }
    int Build(const std::string& source) { return BuildLibraryFrom(source, "out.pan", &errors_); }
    const std::string& Errors() const { return errors_; }
    std::string errors_;
    int16_t Load(const std::string& panel) {
        std::vector<uint8_t> b = NameBlock(panel);
        return Call(LOAD_PANEL, b);
    }
};

// The fields' positions as the layout of a saved panel numbers them (a
// position of a field's own kept, the next fields after it), their count, and
// the data record's length, also after a push button stored the panel again.
TEST_F(PanelBuilder, PositionsAreNumberedAsASavedPanelsAndThePanelKeepsItsRecordLength) {
    const std::string source = std::string(kSource) + R"(panel BTN size=40,6
field 1 at=1,1 width=10 offset=0
field 2 at=2,1 width=5 offset=10 area=7
field 3 at=3,1 width=3 offset=15
field 4 at=4,1 width=8 offset=20 kind=p key=317 caption="Print"
end
)";
    ASSERT_EQ(Build(source), 0) << Errors();
    ASSERT_EQ(OpenLib("out.pan", "r "), 0);
    struct Case {
        const char* panel;
        int16_t fields, count, dataLength;
    };
    const Case cases[] = {{"GRP", 6, 26, 460}, {"BTN", 4, 9, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_EQ(Load(c.panel), 0);
        auto positions = [&] {
            std::vector<int16_t> p;
            for (int16_t id = 1; id <= c.fields; ++id) {
                Block f({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
                f.SetB(0, id);
                p.push_back(Call(GET_FIELD, f) == 0 ? f.B(10) : int16_t{-1});
            }
            Block panel = PanelBlock(c.panel, {}, 500);
            p.push_back(Call(GET_PANEL, panel) == 0 ? panel.B(5) : int16_t{-1});
            EXPECT_EQ(panel.B(6), c.dataLength);
            return p;
        };
        const std::vector<int16_t> built = positions();
        EXPECT_EQ(built.back(), c.count);
        ASSERT_EQ(AssignAreaIndexes(1), 0);
        EXPECT_EQ(positions(), built);
    }
    ASSERT_EQ(Load("BTN"), 0);
    Block f({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    f.SetB(0, 3);
    ASSERT_EQ(Call(GET_FIELD, f), 0);
    EXPECT_EQ(f.B(10), 8);  // after the field that keeps 7
}

TEST_F(PanelBuilder, AGroupReadsBackWithItsMembersFrameAndTitleAndThePanelNamesItsMenu) {
    ASSERT_EQ(Build(kSource), 0) << Errors();
    const LibraryReport report = ValidateLibraryFile("out.pan");
    EXPECT_TRUE(report.Ok()) << report.Text();
    ASSERT_EQ(OpenLib("out.pan", "r "), 0);
    ASSERT_EQ(Load("GRP"), 0);

    Block g({0, 14, 48, 20, 0, 0}, 20);
    g.SetB(gb::id / 2, 1);
    ASSERT_EQ(Call(GET_GROUP, g), 0);
    EXPECT_EQ(g.B(gb::row / 2), 2);
    EXPECT_EQ(g.B(gb::column / 2), 3);
    EXPECT_EQ(g.B(gb::width / 2), 80);   // the members' cells, in tenths
    EXPECT_EQ(g.B(gb::height / 2), 30);
    EXPECT_EQ(g.B(gb::memberCount / 2), 3);
    EXPECT_EQ(g.C(gc::kind), 'a');
    EXPECT_EQ(g.C(gc::tab), 'n');
    EXPECT_EQ(g.C(gc::frame), 'l');
    EXPECT_EQ(g.CText(0, 6), "CHOICE");
    EXPECT_EQ(g.Word(4), 6);  // member-id bytes
    EXPECT_EQ(g.Word(5), 6);  // title bytes
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LoadI16(&g.bytes[g.DAt() + 2 * static_cast<size_t>(i)]), i + 1);
    EXPECT_EQ(g.DText(6, 6), "Choice");

    // The panel names its menu and shows a menu bar.
    Block panel = PanelBlock("GRP", {0, 0});
    ASSERT_EQ(Call(GET_PANEL, panel), 0);
    EXPECT_EQ(panel.B(13), 1);
    EXPECT_EQ(panel.CText(8, 8), "GRPMENU ");

    Block absent({0, 14, 48, 0, 0, 0}, 0);
    absent.SetB(0, 2);
    EXPECT_EQ(Call(GET_GROUP, absent), 1);
}

TEST_F(PanelBuilder, ARepeatGroupReadsBackAndItsFrameBoundsTheRowsBuilt) {
    ASSERT_EQ(Build(kSource), 0) << Errors();
    ASSERT_EQ(OpenLib("out.pan", "r "), 0);
    ASSERT_EQ(Load("GRP"), 0);

    struct Case {
        int id, rows, visible, members, dataLength, width, height;
        std::vector<int> ids;
        uint8_t frame;
    } cases[] = {
        {1, 10, 4, 2, 35, 400, 40, {4, 5}, 'l'},
        {2, 3, 3, 1, 20, 200, 30, {6}, 0},  // no size: the frame holds every row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("repeat group " + std::to_string(c.id));
        RepeatGroupBlock r(c.id, 0, 0, {}, 8);
        ASSERT_EQ(Call(GET_REPEAT_GROUP, r), 0);
        EXPECT_EQ(r.B(rb::rowCount / 2), c.rows);
        EXPECT_EQ(r.B(rb::visibleRows / 2), c.visible);
        EXPECT_EQ(r.B(rb::memberCount / 2), c.members);
        EXPECT_EQ(r.B(rb::occurrenceDataLength / 2), c.dataLength);
        EXPECT_EQ(r.B(rb::width / 2), c.width);
        EXPECT_EQ(r.B(rb::height / 2), c.height);
        EXPECT_EQ(r.C(rc::frame), c.frame);
        EXPECT_EQ(r.Word(4), 2 * c.members);
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(LoadI16(&r.bytes[r.DAt() + 2 * i]), c.ids[i]);
    }
    // The further visible rows exist as occurrence fields on their own rows
    // and data positions.
    int seen = 0;
    for (const Occurrence& o : Occurrences()) {
        if (o.base == 6) {
            EXPECT_EQ(o.row, 12 + o.occurrence - 1);
            EXPECT_EQ(o.dataOffset, 400 + 20 * (o.occurrence - 1));
        } else {
            EXPECT_EQ(o.row, 7 + o.occurrence - 1);
            EXPECT_EQ(o.dataOffset, (o.base == 4 ? 0 : 30) + 35 * (o.occurrence - 1));
        }
        ++seen;
    }
    EXPECT_EQ(seen, 3 * 2 + 2 * 1);
}

TEST_F(PanelBuilder, SourcesItCannotBuildStopTheBuildAndLeaveNoLibrary) {
    const std::string head = "panel BAD size=40,10\nfield 1 at=1,1 width=5\n";
    struct Case {
        const char* what;
        std::string line, message;
    } cases[] = {
        {"a member no field gave", "group 1 members=1,9\n", "out.pan.panel:3: group 1: no field 9"},
        {"a group without members", "group 1 kind=a\n", "members=F,F... wanted"},
        {"a repeat group without rows", "repeat 1 members=1\n", "rows=N wanted"},
        {"a scroll bar no field gave", "repeat 1 members=1 rows=5 bar=7\n", "no field 7"},
        {"an id out of range", "group 101 members=1\n", "SET-GROUP 101 refused"},
        {"an id that is not a number", "repeat x members=1 rows=2\n", "an id wanted"},
        // The further rows took the free ids: a later field would meet one.
        {"a field after a repeat group", "repeat 1 members=1 rows=3\nfield 2 at=5,1 width=5\n",
         "field 2: fields go before the panel's repeat groups"},
        {"a position of its own that is none", "field 2 at=2,1 width=5 area=0\n", "field 2: area=N from 1 wanted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Build(head + c.line + "end\n"), 1);
        EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
        EXPECT_FALSE(std::filesystem::exists("out.pan"));
    }
}

}  // namespace
}  // namespace kiv::test
