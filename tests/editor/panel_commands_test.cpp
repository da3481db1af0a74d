// The panel commands through the running editor, on a user library the
// builder makes: the open list, delete, try, save with its menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/call_interface.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "tests/editor/builder_support.h"
#include "tests/editor/editor_support.h"
#include "tests/support/library_validator.h"

namespace kiv::test {
namespace {

using scripted::Character;
using scripted::Command;
using scripted::Key;

// Two panels with titles, A1 with a menu; a menu and a toolbar member that
// the open list must not offer.
constexpr const char* kLibrary = R"(panel A1 size=30,6 title="Alpha orders" menu=$menu001
field 1 at=1,1 width=10 name=A1-CODE
end
panel B2 size=30,6 title="Beta"
field 1 at=1,1 width=10
end
panel $tbar001 size=30,2
end
menu $menu001
item 1 type=s label="~File"
item 21 parent=1 label="~Open"
end-menu
)";

class PanelCommandsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        BuildLibraryOrFail(kLibrary, library_);
    }
    int16_t Run(const std::string& panel, const std::vector<scripted::Event>& events) {
        scripted::QueueEvents(events);
        EditorBlock block(panel, "n", {}, {}, library_);
        return RunEditor(block);
    }
    void SaveNewPanelWithBars(const std::vector<scripted::Event>& after);
    std::string EditPanel() const {
        return std::string(reinterpret_cast<const char*>(editor::Editor().editPanel.data()), 8);
    }
    // The members on disk, by the validator's own reading.
    std::vector<std::string> Members() const {
        const LibraryReport r = ValidateLibraryFile(library_);
        EXPECT_TRUE(r.Ok()) << r.Text();
        std::vector<std::string> names;
        for (const LibraryMember& m : r.members) names.push_back(m.name);
        return names;
    }
};

std::vector<uint8_t> FileBytes(const std::string& path) { return ReadWholeFile(path); }

TEST_F(PanelCommandsTest, TheOpenListOffersPanelsOnlyAndOpensATypedNameOrAChosenRow) {
    // A typed name: A1 opens, with its menu read into the editor's menu block.
    ASSERT_EQ(Run("", {Key(27), Command(21), Character('A'), Character('1'), Key(13)}), 0);
    EXPECT_EQ(EditPanel(), "A1      ");
    const std::vector<uint8_t>& menu = editor::Editor().menuBlock;
    EXPECT_EQ(std::string(&menu[22], &menu[30]), "$menu001");
    EXPECT_EQ(LoadI16(&menu[20]), 2);
    // The rows: panels in directory order with their titles, no menu, no toolbar.
    const uint8_t* rows = &editor::Editor().workBlock[2 + 20 + 40 + 106 + 6 + 2 + 8];
    EXPECT_EQ(std::string(rows, rows + 28), "A1      Alpha orders        ");
    EXPECT_EQ(std::string(rows + 28, rows + 56), "B2      Beta                ");
    EXPECT_EQ(rows[56], ' ');

    // The second row chosen; the next list of the session starts on it, and
    // Backtab goes up to the first.
    EditorBlock resume("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(21), Key(9), Key(9), Key(9), Key(13)});
    ASSERT_EQ(RunEditor(resume), 0);
    EXPECT_EQ(EditPanel(), "B2      ");
    EXPECT_EQ(editor::Editor().panelHasMenuBar, false);
    scripted::QueueEvents({Key(27), Command(21), Key(9), Key(9), Key(9), Key(13), Key(27), Command(21), Key(271),
                           Key(271), Key(13)});
    ASSERT_EQ(RunEditor(resume), 0);
    EXPECT_EQ(EditPanel(), "A1      ");
    EXPECT_TRUE(AskedTexts().empty());
}

TEST_F(PanelCommandsTest, DeleteTakesThePanelAndItsMenuAndANewPanelDeletesNothing) {
    Dialogs().answers = {'y'};
    ASSERT_EQ(Run("A1", {Key(27), Command(29)}), 0);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{"Are you sure?"});
    EXPECT_EQ(Members(), (std::vector<std::string>{"$tbar001", "B2      "}));
    EXPECT_EQ(EditPanel(), "$temppan");

    const std::vector<uint8_t> before = FileBytes(library_);
    Dialogs().answers = {'y'};
    EditorBlock resume("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(29)});
    ASSERT_EQ(RunEditor(resume), 0);
    EXPECT_EQ(AskedTexts().size(), 2u);
    EXPECT_EQ(FileBytes(library_), before);
}

TEST_F(PanelCommandsTest, TryConversesThePanelInAWindowOfItsOwnAndTheEditedPanelStaysAsItWas) {
    ASSERT_EQ(Run("A1", {Key(27), Command(121), Character('x'), Key(13)}), 0);
    // The trial window was made, took the typed character and went again.
    // Help was off while the panel was tried, and back before the window went.
    const std::vector<std::string> calls =
        scripted::CallsNamed({"CreatePanelWindow", "SuspendHelp", "DrawFieldText", "DestroyCurrentWindow"});
    const auto made = std::find(calls.begin(), calls.end(), "CreatePanelWindow");
    ASSERT_NE(made, calls.end());
    const auto suspended = std::find(made, calls.end(), "SuspendHelp(1)");
    const auto typed = std::find_if(suspended, calls.end(), [](const std::string& c) {
        return c.rfind("DrawFieldText", 0) == 0 && c.find(",x") != std::string::npos;
    });
    EXPECT_NE(typed, calls.end());
    const auto resumed = std::find(typed, calls.end(), "SuspendHelp(0)");
    EXPECT_NE(std::find(resumed, calls.end(), "DestroyCurrentWindow"), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("SuspendHelp", 0) == 0; }), 2);
    Block trial = WindowBlock("A1", 0, 0);
    EXPECT_NE(Call(GET_WINDOW, trial), 0);
    // The edited panel keeps its editing size (160 columns of 8 pixels), unmarked.
    std::vector<uint8_t> edit = NameBlock("$tempwin");
    ASSERT_EQ(Call(SELECT_WINDOW, edit), 0);
    Block panel = PanelBlock("A1", {}, 200);
    ASSERT_EQ(Call(GET_PANEL, panel), 0);
    EXPECT_EQ(panel.B(0), 160);
    EXPECT_EQ(editor::Editor().modified, 0);
    EXPECT_TRUE(AskedTexts().empty());
}

// The panels the companion windows hold at each CONVERSE, then the converse.
std::vector<std::string>& CompanionPanels() {
    static std::vector<std::string> seen;
    return seen;
}
Handler realConverse = nullptr;
int16_t ConverseNotingCompanions(uint8_t* block) {
    for (uint8_t* r = NextWindowRecord(nullptr); r; r = NextWindowRecord(r))
        if (std::memcmp(r + 54, "$par0", 5) == 0) CompanionPanels().emplace_back(r + 54 + 8, r + 54 + 16);
    return realConverse(block);
}

TEST_F(PanelCommandsTest, TryShowsTheToolbarAboveThePanelAndLeavesItAsItIsEdited) {
    // A new panel with a toolbar, tried.
    ASSERT_EQ(Run("", {Key(27), Command(83)}), 0);
    ASSERT_GT(editor::Editor().toolbarHeight, 0);
    CompanionPanels().clear();
    realConverse = ReplaceHandlerForTests(CONVERSE, &ConverseNotingCompanions);
    EditorBlock resume("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(121), Key(13)});
    const int16_t answer = RunEditor(resume);
    ReplaceHandlerForTests(CONVERSE, realConverse);
    ASSERT_EQ(answer, 0);
    // The trial converse ran with the toolbar in the companion above the panel.
    EXPECT_NE(std::find(CompanionPanels().begin(), CompanionPanels().end(), "$tbar000"), CompanionPanels().end());
    // The toolbar is edited as before: its editing width of 1,280 cells of one pixel.
    std::vector<uint8_t> bar = NameBlock("$tbarwin");
    ASSERT_EQ(Call(SELECT_WINDOW, bar), 0);
    Block panel = PanelBlock("$tbar000", {}, 200);
    ASSERT_EQ(Call(GET_PANEL, panel), 0);
    EXPECT_EQ(panel.B(0), 1280);
    EXPECT_TRUE(AskedTexts().empty());
}

// The definition lengths of the toolbar's objects, in store order.
std::vector<uint16_t> ToolbarDefinitionLengths() {
    std::vector<uint16_t> lengths;
    for (uint8_t* o = NextStoreObject(nullptr); o; o = NextStoreObject(o)) {
        const PanelObjectView v(o);
        if (v.bytes.size() >= kPanelHeadSize && v.Kind() != kMenuObjectKind && v.Name().size() == 8 &&
            std::memcmp(v.Name().data(), "$tbar000", 8) == 0)
            lengths.push_back(v.DefinitionLength());
    }
    return lengths;
}
// What the toolbar's objects held at a CONVERSE while a definition was out.
std::vector<uint16_t> seenWhileOut;
int16_t ConverseNotingTheToolbar(uint8_t* block) {
    if (ScratchPanelHeld()) seenWhileOut = ToolbarDefinitionLengths();
    return realConverse(block);
}

TEST_F(PanelCommandsTest, TryInAFullStoreGivesTheToolbarItsDefinitionBack) {
    ASSERT_EQ(Run("", {Key(27), Command(83)}), 0);
    // A toolbar bigger than what a full segment keeps free: three fields of
    // 10,000-byte values.
    std::vector<uint8_t> bar = NameBlock("$tbarwin"), barName = NameBlock("$tbar000");
    ASSERT_EQ(Call(SELECT_WINDOW, bar), 0);
    ASSERT_EQ(Call(SET_CURRENT_PANEL, barName), 0);
    for (int16_t id = 1; id <= 3; ++id) {
        Block f({0, 44, 74, 10000, 0, 0, 10000, 0, 0, 0, 0, 0, 0}, 10000);
        f.SetB(0, id);
        f.SetB(6, static_cast<int16_t>(10 * id));
        f.SetB(9, id);
        f.SetB(11, 50);
        f.SetB(12, 10);
        f.SetB(13, 5);
        f.SetB(14, 5);
        ASSERT_EQ(Call(SET_FIELD, f), 0);
    }
    ASSERT_EQ(ToolbarDefinitionLengths().size(), 1u);
    const uint16_t length = ToolbarDefinitionLengths()[0];
    ASSERT_GT(length, 30000);
    // Every segment then takes one panel of 30,000 bytes.
    Block fill = WindowBlock("FILLWIN", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, fill), 0);
    for (int i = 0; i < kStoreSegmentCount + 2; ++i) {
        Block big = PanelBlock("F" + std::to_string(100 + i), {0, 30000});
        if (Call(SET_PANEL, big) != 0) break;
    }

    seenWhileOut.clear();
    realConverse = ReplaceHandlerForTests(CONVERSE, &ConverseNotingTheToolbar);
    EditorBlock resume("", "", {}, {}, "");
    scripted::QueueEvents({Key(27), Command(121), Key(13)});
    const int16_t answer = RunEditor(resume);
    ReplaceHandlerForTests(CONVERSE, realConverse);
    ASSERT_EQ(answer, 0);
    // While the panel was tried, the toolbar window's definition was out and
    // the trial's copy held it...
    EXPECT_EQ(seenWhileOut, (std::vector<uint16_t>{0, length}));
    // ...and afterwards it is back in the toolbar window, whole and editable.
    EXPECT_FALSE(ScratchPanelHeld());
    EXPECT_EQ(ToolbarDefinitionLengths(), std::vector<uint16_t>{length});
    ASSERT_EQ(Call(SELECT_WINDOW, bar), 0);
    Block panel = PanelBlock("$tbar000", {}, 200);
    ASSERT_EQ(Call(GET_PANEL, panel), 0);
    EXPECT_EQ(panel.B(0), 1280);
    EXPECT_TRUE(AskedTexts().empty());
}

// The trial window's menu at the end of each trial converse: the menu its
// record names ("" without a menu bar), whether that menu is held, and the
// menu name of the panel conversed.
struct TrialMenu {
    std::string window, panel;
    bool held;
    int colour = 0;  // of the panel conversed
    bool operator==(const TrialMenu&) const = default;
};
std::ostream& operator<<(std::ostream& o, const TrialMenu& m) {
    return o << "{" << m.window << ", " << m.panel << ", " << m.held << ", colour " << m.colour << "}";
}
std::vector<TrialMenu> trialMenus;
int16_t ConverseNotingTheMenu(uint8_t* block) {
    const int16_t result = realConverse(block);
    const CurrentPointerTable& t = CurrentPointers();
    if (t.window.c.size() >= 24 && std::memcmp(t.window.c.data(), "M1      ", 8) == 0) {
        TrialMenu m;
        if (t.window.b.I16(wb::menuFlag) != 0) m.window.assign(reinterpret_cast<const char*>(t.window.c.data()) + 16, 8);
        if (t.properties.c.size() >= 16) m.panel.assign(reinterpret_cast<const char*>(t.properties.c.data()) + 8, 8);
        m.held = SelectWindowMenu() != nullptr;
        m.colour = t.properties.c.Byte(38);
        trialMenus.push_back(m);
    }
    return result;
}

// A panel whose stored menu is missing from the library is edited with a
// new empty menu; Try and Size show that menu, and the tried panel names it.
// Both show the panel in its designed colour, not the editing one (4).
TEST_F(PanelCommandsTest, TryAndSizeShowTheMenuTheEditorHolds) {
    BuildLibraryOrFail("panel M1 size=30,6 menu=$menu009 colour=3\nfield 1 at=1,1 width=10\nend\n", library_);
    struct Case {
        const char* what;
        int command;
        TrialMenu expected;  // a panel name of "" is not compared
    } cases[] = {{"try", 121, {"$menu000", "$menu000", true, 3}}, {"size", 122, {"$menu000", "", true, 3}}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trialMenus.clear();
        realConverse = ReplaceHandlerForTests(CONVERSE, &ConverseNotingTheMenu);
        // The first run opens M1; the next goes on with the session.
        scripted::QueueEvents({Key(27), Command(static_cast<int16_t>(c.command)), Key(27)});
        EditorBlock block(first ? "M1" : "", first ? "n" : "", {}, {}, first ? library_ : "");
        const int16_t answer = RunEditor(block);
        ReplaceHandlerForTests(CONVERSE, realConverse);
        first = false;
        ASSERT_EQ(answer, 0);
        ASSERT_FALSE(trialMenus.empty());
        TrialMenu seen = trialMenus.front();
        if (c.expected.panel.empty()) seen.panel.clear();
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(PanelCommandsTest, TryIsRefusedWhileTheProgramHasAWindowOfThePanelsName) {
    Block window = WindowBlock("A1", 40, 10);
    ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
    ASSERT_EQ(Run("A1", {Key(27), Command(121)}), 0);
    EXPECT_EQ(AskedTexts(), std::vector<std::string>{"A window of the panel's name is open already"});
    Block kept = WindowBlock("A1", 0, 0);
    ASSERT_EQ(Call(GET_WINDOW, kept), 0);
    EXPECT_EQ(kept.B(4), 40);
    EXPECT_EQ(kept.B(5), 10);
}

// The window procedure's part of a user sizing the window "A1": its record
// reads 50 x 12 cells at row 3, column 5 once it is open.
Handler plainGetWindow = nullptr;
int16_t SizedByTheUser(uint8_t* block) {
    const int16_t result = plainGetWindow(block);
    if (result == 0 && std::memcmp(block + 2 + 10 + 42, "A1      ", 8) == 0) {
        const int16_t words[4] = {50, 12, 3, 5};
        for (int i = 0; i < 4; ++i) StoreI16(block + 2 + 10 + 8 + 2 * i, words[i]);
    }
    return result;
}

TEST_F(PanelCommandsTest, SizeTakesTheWindowAsTheUserLeftItAsThePanelsDesignSizeAndPlace) {
    plainGetWindow = ReplaceHandlerForTests(GET_WINDOW, &SizedByTheUser);
    const scripted::Event sized{.pendingEvent = -9};
    Run("A1", {Key(27), Command(122), sized, Key(27), Key(27), Command(26)});
    ReplaceHandlerForTests(GET_WINDOW, plainGetWindow);
    EXPECT_TRUE(AskedTexts().empty());
    Block window = WindowBlock("A1", 0, 0);
    EXPECT_NE(Call(GET_WINDOW, window), 0);  // closed again
    const editor::EditTargetState& s = editor::Editor().mainState;
    EXPECT_EQ(std::vector<int>({s.width, s.height, s.row, s.column}), std::vector<int>({50, 12, 3, 5}));
    EXPECT_EQ(editor::Editor().modified, 0);  // saved
    editor::ResetEditorState();
    Fresh();
    ASSERT_EQ(OpenLib(library_, "r "), 0);
    std::vector<uint8_t> name = NameBlock("A1");
    ASSERT_EQ(Call(LOAD_PANEL, name), 0);
    Block panel = PanelBlock("A1", {}, 200);
    ASSERT_EQ(Call(GET_PANEL, panel), 0);
    EXPECT_EQ(std::vector<int>({panel.B(0), panel.B(1), panel.B(2), panel.B(3)}), std::vector<int>({50, 12, 3, 5}));
}

// The same for a new panel under a toolbar: its window "$temppan" sits in
// the companion frame, which the user left at row 7, column 9.
int16_t SizedUnderAToolbar(uint8_t* block) {
    const int16_t result = plainGetWindow(block);
    const uint8_t* name = block + 2 + 10 + 42;
    if (result == 0 && (std::memcmp(name, "$temppan", 8) == 0 || std::memcmp(name, "$par0", 5) == 0)) {
        const bool frame = name[1] == 'p';
        const int16_t words[4] = {50, 12, static_cast<int16_t>(frame ? 7 : 8), static_cast<int16_t>(frame ? 9 : 0)};
        for (int i = 0; i < 4; ++i) StoreI16(block + 2 + 10 + 8 + 2 * i, words[i]);
    }
    return result;
}

TEST_F(PanelCommandsTest, SizeUnderAToolbarTakesTheFramesPlace) {
    plainGetWindow = ReplaceHandlerForTests(GET_WINDOW, &SizedUnderAToolbar);
    const scripted::Event sized{.pendingEvent = -9};
    Run("", {Key(27), Command(83), Key(27), Command(122), sized, Key(27)});
    ReplaceHandlerForTests(GET_WINDOW, plainGetWindow);
    EXPECT_TRUE(AskedTexts().empty());
    const editor::EditTargetState& s = editor::Editor().mainState;
    EXPECT_EQ(std::vector<int>({s.width, s.height, s.row, s.column}), std::vector<int>({50, 12, 7, 9}));
}

TEST_F(PanelCommandsTest, SaveAsGivesTheMenuAFreeNameOfTheUsersLibraryAndASecondSaveKeepsIt) {
    std::vector<scripted::Event> events = {Key(27), Command(27)};
    TypeText(events, "C3");
    events.insert(events.end(), {Key(13), Key(27), Command(26), Key(27), Command(28)});
    ASSERT_EQ(Run("A1", events), 0);
    EXPECT_TRUE(AskedTexts().empty());
    EXPECT_EQ(Members(), (std::vector<std::string>{"$menu001", "$menu002", "$tbar001", "A1      ", "B2      ", "C3      "}));
    for (const auto& [panel, menu] : {std::pair{"A1", "$menu001"}, std::pair{"C3", "$menu002"}}) {
        SCOPED_TRACE(panel);
        Fresh();
        ASSERT_EQ(OpenLib(library_, "r "), 0);
        std::vector<uint8_t> name = NameBlock(panel);
        ASSERT_EQ(Call(LOAD_PANEL, name), 0);
        Block b = PanelBlock(panel, {}, 200);
        ASSERT_EQ(Call(GET_PANEL, b), 0);
        EXPECT_EQ(b.CText(8, 8), menu);
    }
}

// The panel's menu and toolbar names as stored in the library.
std::pair<std::string, std::string> StoredNames(const std::string& library, const std::string& panel) {
    EXPECT_EQ(OpenLibrary(LibraryBlockFor(library, "r ").data()), 0);
    std::vector<uint8_t> name = NameBlock(panel);
    EXPECT_EQ(Call(LOAD_PANEL, name), 0);
    Block b = PanelBlock(panel, {}, 200);
    EXPECT_EQ(Call(GET_PANEL, b), 0);
    Call(CLOSE_LIBRARY);
    return {b.CText(8, 8), b.CText(57, 8)};
}

// A menu bar and a toolbar on a new panel, saved as NEWP, then `after` and
// Exit: NEWP's menu and toolbar have the first names the library lacked,
// and no other member is added.
void PanelCommandsTest::SaveNewPanelWithBars(const std::vector<scripted::Event>& after) {
    std::vector<scripted::Event> events = {Key(27), Command(52), Key(27), Command(83), Key(27), Command(26)};
    TypeText(events, "NEWP");
    events.push_back(Key(13));
    events.insert(events.end(), after.begin(), after.end());
    events.insert(events.end(), {Key(27), Command(28)});
    ASSERT_EQ(Run("", events), 0);
    EXPECT_TRUE(AskedTexts().empty());
    EXPECT_EQ(Members(), (std::vector<std::string>{"$menu001", "$menu002", "$tbar001", "$tbar002", "A1      ",
                                                   "B2      ", "NEWP    "}));
    editor::ResetEditorState();
    Fresh();
    EXPECT_EQ(StoredNames(library_, "NEWP"), (std::pair<std::string, std::string>{"$menu002", "$tbar002"}));
}

TEST_F(PanelCommandsTest, ANewPanelsMenuBarAndToolbarGetTheFirstNamesTheUsersLibraryLacks) {
    SaveNewPanelWithBars({Key(27), Command(26)});  // saved again

    // Opened again, the panel brings its toolbar.
    config_.clear();
    SetConfig("DIR", KIV_EDITOR_PANELS_DIR);
    ASSERT_EQ(Run("", {Key(27), Command(21), Character('N'), Character('E'), Character('W'), Character('P'), Key(13)}), 0);
    EXPECT_EQ(EditPanel(), "NEWP    ");
    EXPECT_GT(editor::Editor().toolbarHeight, 0);
    EXPECT_EQ(std::string(editor::Editor().toolbarPanel.begin(), editor::Editor().toolbarPanel.end()), "$tbar002");
    EXPECT_TRUE(editor::Editor().panelHasMenuBar);
}

TEST_F(PanelCommandsTest, AMenuBarAndToolbarMadeAgainKeepTheMemberNamesTheStoredPanelHas) {
    // Both removed and made again (as $menu000 and $tbar000), saved again:
    // the stored names are written over, none added.
    SaveNewPanelWithBars({Key(27), Command(54), Key(27), Command(84), Key(27), Command(52), Key(27), Command(83), Key(27),
                          Command(26)});
}

TEST(StoredMemberNamesTest, NamesAreTakenOnlyWholeFromInsideTheBytes) {
    // A member: the definition's head (20 bytes), the properties' length,
    // part A (6 bytes: 6, 40, 76), 40 numeric bytes, then the character part.
    auto member = [](int16_t b, int16_t c, size_t size) {
        std::vector<uint8_t> m(std::max<size_t>(size, 22 + 6 + 40 + 76), 0);
        StoreI16(&m[22], 6);
        StoreI16(&m[24], b);
        StoreI16(&m[26], c);
        std::memcpy(&m[22 + 6 + 40 + 8], "$menu004", 8);
        std::memcpy(&m[22 + 6 + 40 + 57], "$tbar007", 8);
        m.resize(size);
        return m;
    };
    struct Case {
        const char* what;
        int16_t b, c;
        size_t size;
        const char *menu, *toolbar;  // "" for none
    } cases[] = {
        {"whole", 40, 76, 1000, "$menu004", "$tbar007"},
        {"the bytes end inside the toolbar name", 40, 76, 22 + 6 + 40 + 60, "$menu004", ""},
        {"a character part too short for the toolbar", 40, 60, 1000, "$menu004", ""},
        {"no character part", 40, 0, 1000, "", ""},
        {"the bytes end in part A", 40, 76, 25, "", ""},
        {"a numeric part past the bytes", 32000, 76, 1000, "", ""},
        {"a negative numeric part", -2, 76, 1000, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> m = member(c.b, c.c, c.size);
        const editor::StoredNames n = editor::StoredMemberNames(ByteView(m.data(), m.size()));
        auto text = [](const editor::Name& name) { return name[0] ? std::string(name.begin(), name.end()) : ""; };
        EXPECT_EQ(text(n.menu), c.menu);
        EXPECT_EQ(text(n.toolbar), c.toolbar);
    }
}

TEST_F(PanelCommandsTest, TheDuplicateNameCheckAsksOnlyAboutTheUsersLibrary) {
    struct Case {
        const char* name;
        std::string answers;
        std::vector<std::string> asked;
        bool saved;
    } cases[] = {
        // Held by the editor's own library only: no question, saved.
        {"$mainwin", "o", {"Invalid COBOL name may cause generator problems"}, true},
        // Held by the user's library: asked; Cancel goes back to the name.
        {"B2", "c", {"Panel already exists"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor::ResetEditorState();
        Fresh();
        config_.clear();
        SetConfig("DIR", KIV_EDITOR_PANELS_DIR);
        Dialogs() = EditorDialogs{};
        Dialogs().answers.assign(c.answers.begin(), c.answers.end());
        std::vector<scripted::Event> events = {Key(27), Command(41), Key(27), Command(26)};
        TypeText(events, c.name);
        events.insert(events.end(), {Key(13), Key(27)});
        const std::vector<uint8_t> before = FileBytes(library_);
        ASSERT_EQ(Run("", events), 0);
        EXPECT_EQ(AskedTexts(), c.asked);
        EXPECT_EQ(editor::Editor().modified, c.saved ? 0 : 1);
        if (!c.saved) { EXPECT_EQ(FileBytes(library_), before); }
        const std::vector<std::string> members = Members();
        EXPECT_EQ(std::count(members.begin(), members.end(), PaddedName(c.name)), 1);
    }
}

TEST_F(PanelCommandsTest, ASaveTheLibraryRefusesSaysSoAndKeepsTheWorkAndTheFile) {
    // The program holds the library read-only: the editor's open finds that one.
    ASSERT_EQ(OpenLib(library_, "r "), 0);
    const std::vector<uint8_t> before = FileBytes(library_);
    // Save; then Exit with Yes to the save question: each refused save says
    // so, and the editor stays open with the work.
    Dialogs().answers = {'o', 'y', 'o'};
    ASSERT_EQ(Run("A1", {Key(27), Command(41), Key(27), Command(26), Key(27), Command(28)}), 0);
    const std::string refused = "The menu could not be written to the library";
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{refused, "Do you wish to save your work?", refused}));
    EXPECT_EQ(editor::Editor().modified, 1);
    EXPECT_EQ(FileBytes(library_), before);
    EXPECT_EQ(EditPanel(), "A1      ");
    EXPECT_EQ(editor::Editor().active, 1);
}

}  // namespace
}  // namespace kiv::test
