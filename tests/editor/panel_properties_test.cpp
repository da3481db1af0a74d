// The panel property dialogs through the running editor, read back from the
// library they were saved in; the pieces of the panel block, the cursor-key
// lists and the rescaling to a new cell size.
#include <gtest/gtest.h>

#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/window_list.h"
#include "tests/editor/editor_support.h"

namespace kiv::test {
namespace {

using scripted::Character;
using scripted::Command;
using scripted::Key;

constexpr size_t kD = 2 + 24 + 40 + 76;

// A panel block with pieces of the given lengths, each filled with its number.
std::vector<uint8_t> PanelWithPieces(std::vector<int16_t> pieces) {
    std::vector<uint8_t> b(2654, 0);
    pieces.resize(8, 0);
    size_t total = 0, at = kD;
    StoreI16(&b[2], 24);
    StoreI16(&b[4], 40);
    StoreI16(&b[6], 76);
    for (size_t i = 0; i < 8; ++i) {
        StoreI16(&b[2 + 2 * (4 + i)], pieces[i]);
        for (int16_t k = 0; k < pieces[i]; ++k) b[at++] = static_cast<uint8_t>(i + 1);
        total += static_cast<size_t>(pieces[i]);
    }
    StoreI16(&b[8], static_cast<int16_t>(total));
    return b;
}
size_t PieceLength(const std::vector<uint8_t>& b, int n) { return static_cast<size_t>(LoadI16(&b[2 + 2 * (3 + n)])); }
int16_t Slot(const std::vector<uint8_t>& b, int i) {
    return LoadI16(&b[kD + editor::PanelPieceOffset(b, 3) + 2 * static_cast<size_t>(i)]);
}

TEST(PanelPiecesTest, CursorKeyListsGrowThePieceAndMoveWhatFollows) {
    struct Case {
        const char* what;
        std::vector<int16_t> pieces;  // lengths of pieces 1-8 before
        bool editing;                 // SetEditingKeys, else only slot 24 written
        size_t length3;
        std::vector<int> nonzero;     // slots that hold a key afterwards
    } cases[] = {
        {"slot 24 alone on no piece", {4, 0, 0, 4}, false, 50, {24}},
        {"editing keys over 25 slots", {4, 6, 50, 4}, true, 50, {0, 1, 2, 3, 14, 15, 16, 17}},
        {"editing keys on no piece", {4, 0, 0, 4}, true, 36, {0, 1, 2, 3, 14, 15, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = PanelWithPieces(c.pieces);
        if (c.editing) {
            editor::SetEditingKeys(b);
        } else {
            std::array<int16_t, 25> keys{};
            keys[24] = 999;
            editor::WriteCursorKeysToPanel(b, keys);
        }
        ASSERT_EQ(PieceLength(b, 3), c.length3);
        for (int i = 0; i < static_cast<int>(c.length3 / 2); ++i) {
            const bool set = std::find(c.nonzero.begin(), c.nonzero.end(), i) != c.nonzero.end();
            EXPECT_EQ(Slot(b, i) != 0, set) << i;
        }
        // Piece 4 moved behind the grown piece, its bytes kept.
        const size_t at4 = kD + editor::PanelPieceOffset(b, 4);
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + static_cast<long>(at4), b.begin() + static_cast<long>(at4 + 4)),
                  std::vector<uint8_t>(4, 4));
        EXPECT_EQ(static_cast<size_t>(LoadI16(&b[8])), editor::PanelPieceOffset(b, 9));
    }
    std::vector<uint8_t> b = PanelWithPieces({4, 0, 0, 4});
    editor::SetEditingKeys(b);
    EXPECT_EQ(Slot(b, 0), 331);
    EXPECT_EQ(Slot(b, 17), 335);
}

TEST(PanelPiecesTest, AGrowthPastTheVariablePartIsRefusedAndChangesNothing) {
    std::vector<uint8_t> b = PanelWithPieces({2400, 0, 0, 90});
    const std::vector<uint8_t> before = b;
    EXPECT_EQ(editor::ResizePanelPiece(b, 20, 2400, 0), -1);
    EXPECT_EQ(b, before);
    EXPECT_EQ(editor::ResizePanelPiece(b, 10, 2400, 0), 0);
    EXPECT_EQ(LoadI16(&b[8]), 2500);
    // An offset past the part's end is no piece.
    EXPECT_EQ(editor::ResizePanelPiece(b, 4, 2600, 2), -1);
}

TEST(PanelPiecesTest, FractionNamesAreComparedWholeAndColumnsStopAtAnEighth) {
    const uint8_t* sixteenth = reinterpret_cast<const uint8_t*>("1/16 cell");
    EXPECT_EQ(editor::FractionIndex(sixteenth, 5), 4);
    EXPECT_EQ(editor::FractionIndex(sixteenth, 4), 0);  // a column cell of 8 >> 4 = 0 pixels
    EXPECT_EQ(editor::FractionIndex(reinterpret_cast<const uint8_t*>("1/2 cell "), 4), 1);
    EXPECT_EQ(editor::FractionIndex(reinterpret_cast<const uint8_t*>("1/2 cell"), 4), 0);
}

TEST(PanelPiecesTest, SizingControlChangesSetTheDigitsAndGreyTheFields) {
    struct Case {
        int16_t field;
        const char* data;   // characters 1-4 and 24-31 after
        const char* state;  // state bytes 1-8, '.' for 0
    } cases[] = {
        {1, "1020 00400030", "..gggggg"},
        {2, "0816 00400030", "gggg..gg"},
        {24, "1020 00400030", "gggggg.."},
        {25, "1020 00000000", "gggggggg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        uint8_t data[32];
        std::memset(data, ' ', 32);
        std::memcpy(data, "1020", 4);
        std::memcpy(data + 23, "00400030", 8);
        uint8_t state[8];
        std::memset(state, 'g', 8);
        editor::SizingControlChange(data, state, c.field);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 4) + " " + std::string(reinterpret_cast<char*>(data + 23), 8),
                  c.data);
        std::string s;
        for (uint8_t b : state) s += b ? static_cast<char>(b) : '.';
        EXPECT_EQ(s, c.state);
    }
}

class PanelPropertiesTest : public EditorTest {
protected:
    // The panel as saved in the library.
    Block Stored(const std::string& name) {
        EXPECT_EQ(OpenLib(library_), 0);
        Block window = WindowBlock("READBACK", 80, 25);
        Call(OPEN_WINDOW, window);
        std::vector<uint8_t> n = NameBlock(name);
        EXPECT_EQ(Call(LOAD_PANEL, n), 0);
        Block panel = PanelBlock(name, {}, 2500);
        EXPECT_EQ(Call(GET_PANEL, panel), 0);
        return panel;
    }
    static std::vector<int16_t> Piece(const Block& p, int n) {
        size_t at = p.DAt();
        for (int i = 1; i < n; ++i) at += ClampSize(p.Word(3 + i));
        std::vector<int16_t> w;
        for (size_t i = 0; i < ClampSize(p.Word(3 + n)) / 2; ++i) w.push_back(LoadI16(&p.bytes[at + 2 * i]));
        return w;
    }
    static std::string PieceText(const Block& p, int n) {
        size_t at = p.DAt();
        for (int i = 1; i < n; ++i) at += ClampSize(p.Word(3 + i));
        return std::string(&p.bytes[at], &p.bytes[at + ClampSize(p.Word(3 + n))]);
    }
    void Run(std::vector<scripted::Event> events) {
        events.insert(events.end(), {Key(27), Command(26), Key(27), Command(28)});
        MakeLibrary();
        EditorBlock block("ORDERS", "n", {}, {}, library_);
        scripted::QueueEvents(events);
        ASSERT_EQ(RunEditor(block), 0);
        ASSERT_EQ(block.Result(1), 28);
    }
};

TEST_F(PanelPropertiesTest, AnExitKeyMarkedInTheDialogIsSavedAsItsNegativeCode) {
    // The new panel's exit keys are 13 and 27; F3 on the first entry marks it.
    Run({Key(27), Command(107), Key(317), Key(13)});
    EXPECT_EQ(Piece(Stored("ORDERS"), 4), (std::vector<int16_t>{-13, 27}));
}

TEST_F(PanelPropertiesTest, ACursorKeyCapturedInTheDialogIsSavedWithTheDesignKeys) {
    // F2 on the first entry (left), then F1 is the key taken.
    Run({Key(27), Command(108), Key(316), Key(315), Key(13)});
    const std::vector<int16_t> keys = Piece(Stored("ORDERS"), 3);
    ASSERT_GE(keys.size(), 6u);
    EXPECT_EQ(keys[0], 315);
    EXPECT_EQ(keys[1], 333);  // the others as they were, not the editing list's
    EXPECT_EQ(keys[4], 9);
}

TEST_F(PanelPropertiesTest, ACancelledDialogWritesNothing) {
    Run({Key(27), Command(107), Key(317), Key(27), Key(27), Command(108), Key(316), Key(315), Key(27)});
    const Block p = Stored("ORDERS");
    EXPECT_EQ(Piece(p, 4), (std::vector<int16_t>{13, 27}));
    EXPECT_EQ(Piece(p, 3)[0], 331);
}

TEST_F(PanelPropertiesTest, ATimeoutIsNoAnswerToADialog) {
    // A letter typed, then the accept timer: the dialog stays open for the key that ends it.
    struct Case {
        int16_t key;
        uint8_t stored;
    } cases[] = {{27, 0}, {13, 'x'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        library_ = dir_.path() + "/timeout" + std::to_string(c.key) + ".pan";
        Run({Key(27), Command(103), Character('x'), scripted::TimeOut(1000), Key(c.key)});
        Block p = Stored("ORDERS");
        EXPECT_EQ(p.C(22), c.stored);
        Call(CLOSE_WINDOW);
        Call(CLOSE_LIBRARY);
    }
}

TEST_F(PanelPropertiesTest, AFieldColourAskedForWithoutOneChosenIsTheStandardPair) {
    // F2 opens the colour list, Esc leaves it; 'y' typed over the answer.
    Run({Key(27), Command(102), Key(316), Key(27), Character('y'), Key(13)});
    const Block p = Stored("ORDERS");
    EXPECT_EQ(p.bytes[p.CAt() + 17], 2);
    EXPECT_EQ(p.B(8), 27);  // the key that leaves without checks, as it was
}

TEST_F(PanelPropertiesTest, ACaptionTypedInTheAppearanceDialogBecomesTheWindowCaption) {
    std::vector<scripted::Event> events = {Key(27), Command(101)};
    for (char c : std::string("Orders")) events.push_back(Character(static_cast<uint8_t>(c)));
    events.push_back(Key(13));
    Run(events);
    const Block p = Stored("ORDERS");
    EXPECT_EQ(PieceText(p, 2), "Orders");
    EXPECT_EQ(p.B(10), -1);
}

TEST_F(PanelPropertiesTest, TheSizingDialogRescalesThePanelToTheNewCell) {
    // Typed over the dialog from its first field: cell width and height, the
    // cell's source, the column fraction. The default panel is 78 x 21 cells
    // of 8 x 16 and keeps its extent.
    struct Case {
        const char* typed;
        int16_t cellWidth, cellHeight, width, height;
        uint8_t columnFraction;
    } cases[] = {
        {"1632", 16, 32, 39, 10, 0},           // 21 x 16 / 32 in integer division
        {"0816f1/2 cell ", 4, 16, 156, 21, 1},  // half a cell across: twice the columns
        {"0000", 8, 16, 78, 21, 0},             // a zero cell is the default cell, nothing divided by 0
        {"0816f1/16 cell", 8, 16, 78, 21, 0},   // no column fraction of 1/16: no cell 0 wide
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        library_ = dir_.path() + "/sizing" + std::to_string(n++) + ".pan";
        std::vector<scripted::Event> events = {Key(27), Command(113)};
        for (const char* t = c.typed; *t; ++t) events.push_back(Character(static_cast<uint8_t>(*t)));
        events.push_back(Key(13));
        Run(events);
        const Block p = Stored("ORDERS");
        EXPECT_EQ(p.B(17), c.cellWidth);
        EXPECT_EQ(p.B(18), c.cellHeight);
        EXPECT_EQ(p.B(0), c.width);
        EXPECT_EQ(p.B(1), c.height);
        EXPECT_EQ(p.bytes[p.CAt() + 31], c.columnFraction);
        EXPECT_EQ(p.bytes[p.CAt() + 28], 0);  // font id 0 gives no font cell
        Call(CLOSE_WINDOW);
        Call(CLOSE_LIBRARY);
    }
}

// The edited panel in "$tempwin" with a field and a static item, rescaled
// straight from the window's cell to the panel block's.
class RescaleTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Block window = WindowBlock("$tempwin", 80, 25);
        window.SetB(16, 8);
        window.SetB(17, 16);
        ASSERT_EQ(Call(OPEN_WINDOW, window), 0);
        Block panel = PanelBlock("SCALED", {});
        panel.SetB(0, 80);
        panel.SetB(1, 25);
        panel.SetB(17, 8);
        panel.SetB(18, 16);
        ASSERT_EQ(Call(SET_PANEL, panel), 0);
        Block field({0, 44, 74, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 2);
        field.SetB(0, 1);
        field.SetB(5, 6);
        field.SetB(6, 12);
        field.SetB(11, 100);
        field.SetB(12, 10);
        field.SetB(13, 10);
        field.SetB(14, 10);
        field.SetD(0, "X9");
        ASSERT_EQ(Call(SET_FIELD, field), 0);
        editor::EditorState& e = editor::Editor();
        e.editWindow = editor::MakeName("$tempwin");
        e.editPanel = editor::MakeName("SCALED");
        // The editor's blocks outlive a session: the panel block names this panel.
        e.panelBlock.assign(2654, 0);
        std::memcpy(&e.panelBlock[2 + 24 + 40], "SCALED  ", 8);
    }
    // Row, column, width and height of field 1 after rescaling to the cell.
    std::array<int16_t, 4> RescaleTo(int16_t width, int16_t height, int* answer) {
        editor::ReadPanelBlock();
        editor::SetPanelWord(17, width);
        editor::SetPanelWord(18, height);
        editor::GetEditWindow();
        *answer = editor::RescalePanelToCell();
        std::vector<uint8_t> select = NameBlock("$tempwin");
        Call(SELECT_WINDOW, select);
        Block f({0, 44, 74, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 2);
        f.SetB(0, 1);
        Call(GET_FIELD, f);
        return {f.B(5), f.B(6), f.B(11), f.B(12)};
    }
};

TEST_F(RescaleTest, ToADoubleCellAndBackLandsWhereItStarted) {
    int answer = 0;
    EXPECT_EQ(RescaleTo(16, 32, &answer), (std::array<int16_t, 4>{3, 6, 50, 5}));
    EXPECT_EQ(answer, 0);
    editor::GetEditWindow();
    EXPECT_EQ(editor::WindowWord(wb::cellWidth), 16);
    EXPECT_EQ(RescaleTo(8, 16, &answer), (std::array<int16_t, 4>{6, 12, 100, 10}));
}

TEST_F(RescaleTest, AnUnevenCellTruncatesAsIntegerDivision) {
    int answer = 0;
    // 6 x 16 / 10 = 9, 12 x 8 / 6 = 16, 100 x 8 / 6 = 133, 10 x 16 / 10 = 16.
    EXPECT_EQ(RescaleTo(6, 10, &answer), (std::array<int16_t, 4>{9, 16, 133, 16}));
}

TEST_F(RescaleTest, AZeroCellIsRefusedAndChangesNothing) {
    int answer = 0;
    EXPECT_EQ(RescaleTo(0, 16, &answer), (std::array<int16_t, 4>{6, 12, 100, 10}));
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(RescaleTo(8, 0, &answer), (std::array<int16_t, 4>{6, 12, 100, 10}));
    EXPECT_EQ(answer, -1);
}

}  // namespace
}  // namespace kiv::test
