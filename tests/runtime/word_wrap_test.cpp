// Word wrap as a COBOL program meets it: a text of six rows of ten
// characters, a repeat group that wraps words ('w'), of which four rows are
// shown; keys are typed, and the rows of the data record, the bytes beside
// them and where the cursor was left are checked afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/converse.h"
#include "runtime/current_pointers.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/word_wrap.h"
#include "tests/runtime/converse_support.h"
#include "tests/runtime/repeat_group_support.h"
#include "tests/support/scripted_display.h"

namespace kiv {
namespace {

using namespace test::keys;
using scripted::Character;
using scripted::Key;
using test::ConverseBlock;
using test::FieldBytes;

// Keys inside a typed string.
constexpr char kBs = '\b', kEnter = '\r', kDel = '\x7f', kL = '\x02', kR = '\x06';
const std::string kEnd = "\xB6";  // the hard line end

// Rows of the text (10 bytes unless a test says) and a display-only mark
// "#k" beside it.
constexpr int kRows = 6, kText = 10;

class WordWrap : public test::RuntimeTest {
protected:
    // Field 1: the text, X(text), `width` cells wide; field 2 its
    // display-only neighbour; field 3 after the group.
    void MakePanel(const std::vector<const char*>& rows, bool insert, uint8_t tabbing = 'w', int width = kText,
                   int text = kText) {
        Fresh();
        text_ = text;
        const int stride = text + 2, afterOffset = kRows * stride;
        const std::string cursor = test::Words(kCursorKeys), d = cursor + test::Words({kF1});
        test::Block panel = test::PanelBlock("TEXT", {0, 0, static_cast<int16_t>(cursor.size()), 2});
        panel.SetB(0, 40);
        panel.SetB(1, 20);
        panel.SetD(0, d);
        ASSERT_EQ(test::Call(SET_PANEL, panel), 0);
        FieldBytes member = test::Text(1, 3, 1, "TEXT", text, 0);
        member.Number(fb::widthChars, width).Number(fb::widthTenths, 10 * width);
        if (insert) member.Letter(fc::editMode, 'v');
        FieldBytes mark = test::Text(2, 3, 20, "MARK", 2, text);
        mark.Letter(fc::inputState, 'y');
        FieldBytes after = test::Text(3, 12, 1, "AFTER", 5, afterOffset);
        for (FieldBytes* f : {&member, &mark, &after}) {
            test::Bytes b = f->Block();
            ASSERT_EQ(test::Call(SET_FIELD, b), 0);
        }
        CurrentPointers().RuntimeMode = 0;
        test::RepeatGroupBlock g(1, 2, 0, {1, 2});
        g.SetB(rb::width / 2, 400);
        g.SetB(rb::height / 2, 50);
        g.SetB(rb::rowCount / 2, kRows);
        g.C(rc::tabbing) = tabbing;
        ASSERT_EQ(test::Call(SET_REPEAT_GROUP, g), 0);
        data_.clear();
        for (int k = 0; k < kRows; ++k) {
            const char* t = k < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(k)] : "";
            data_ += t ? Padded(t) : std::string(static_cast<size_t>(text), '\0');
            data_ += "#" + std::to_string(k);
        }
        data_ += "AFTER";
        initial_ = data_;
        data_ += "GUARD";
        BindPanelArea(kRuntimeDataArea, data_.data());
        SetPanelWord(6, static_cast<int16_t>(initial_.size()));
    }
    std::string Padded(const std::string& t) const {
        return (t + std::string(static_cast<size_t>(text_), ' ')).substr(0, static_cast<size_t>(text_));
    }
    size_t Stride() const { return static_cast<size_t>(text_ + 2); }
    std::string Row(int k) const { return data_.substr(static_cast<size_t>(k) * Stride(), static_cast<size_t>(text_)); }
    // Typed from the text's row `occurrence` (absolute), `column` in the field.
    ConverseBlock Run(const std::string& typed, int occurrence, int column) {
        for (char c : typed) {
            switch (c) {
            case kBs: scripted::QueueEvent(Key(kBackspace)); break;
            case kDel: scripted::QueueEvent(Key(kDelete)); break;
            case kL: scripted::QueueEvent(Key(kLeft)); break;
            case kR: scripted::QueueEvent(Key(kRight)); break;
            default: scripted::QueueEvent(Character(static_cast<uint8_t>(c))); break;
            }
        }
        scripted::QueueEvent(Key(kF1));
        ConverseBlock b;
        b.SetW(cv::options, 2);  // the cursor column in and out as an offset in the field
        b.SetW(cv::cursorFieldId, 1);
        b.SetW(cv::cursorOccurrence, occurrence);
        b.SetW(cv::cursorColumn, column);
        EXPECT_EQ(test::Call(CONVERSE, b.bytes.data()), 0);
        EXPECT_EQ(b.W(cv::keyCode), kF1);
        return b;
    }
    // Every byte outside the text rows is as it was.
    void ExpectOnlyTextChanged(const std::string& label) const {
        for (int k = 0; k < kRows; ++k)
            EXPECT_EQ(data_.substr(static_cast<size_t>(k) * Stride() + static_cast<size_t>(text_), 2), "#" + std::to_string(k))
                << label;
        EXPECT_EQ(data_.substr(kRows * Stride()), "AFTERGUARD") << label;
    }
    std::string data_, initial_;
    int text_ = kText;
};

TEST_F(WordWrap, TypingDeletingAndEnterKeepTheTextInWords) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // a null row was never written
        int occurrence, column;
        bool insert;
        std::string typed;
        std::vector<std::string> want;  // rows from the first; the others stay
        int endOccurrence, endColumn;
    } cases[] = {
        {"past the row end mid-word", {"ONE TWO"}, 1, 7, false, " THREE", {"ONE TWO", "THREE"}, 2, 5},
        {"into a row never written", {"ONE TWO", nullptr}, 1, 7, false, " THREE", {"ONE TWO", "THREE"}, 2, 5},
        {"a word longer than a row", {}, 1, 0, false, "ABCDEFGHIJKL", {"ABCDEFGHIJ", "KL"}, 2, 2},
        {"a blank on the last position", {"AAAA BBBB"}, 1, 9, false, " Z", {"AAAA BBBB", "Z"}, 2, 1},
        {"the last row keeps its last position", {"", "", "", "", "", "AAAA BBBB"}, 6, 9, false, "XY",
         {"", "", "", "", "", "AAAA BBBBY"}, 6, 9},
        {"the row below not shown scrolls in", {"", "", "", "AAAA BBBB"}, 4, 9, false, "CD",
         {"", "", "", "AAAA", "BBBBCD"}, 5, 6},
        {"insert before a full row's last word", {"AAAA BBBBB", "CCC"}, 1, 2, true, "x", {"AAxAA", "BBBBB CCC"}, 1, 3},
        {"insert inside the word that wraps", {"AAAA BBBBB", "CCC"}, 1, 7, true, "x", {"AAAA", "BBxBBB CCC"}, 2, 3},
        {"a carried word pushes the next one on", {"AAAA BBBBB", "CCCC DDDDD", "EE"}, 1, 0, true, "x",
         {"xAAAA", "BBBBB CCCC", "DDDDD EE"}, 1, 1},
        {"overtype in a full row moves nothing", {"AAAA BBBBB", "CCC"}, 1, 2, false, "x", {"AAxA BBBBB", "CCC"}, 1, 3},
        {"Enter splits the row", {"HELLO WRLD", "NEXT"}, 1, 6, false, std::string(1, kEnter),
         {"HELLO " + kEnd, "WRLD", "NEXT"}, 2, 0},
        {"Enter on the last row does nothing", {"", "", "", "", "", "LAST ROW"}, 6, 4, false, std::string(1, kEnter),
         {"", "", "", "", "", "LAST ROW"}, 6, 4},
        {"typing on after a line end", {"AB\xB6"}, 1, 3, false, "C", {"AB C"}, 1, 4},
        {"Delete pulls a word up", {"ONE TWO", "SIX TEN"}, 1, 0, false, std::string(1, kDel), {"NE TWO SIX", "TEN"}, 1,
         0},
        {"a word that does not fit stays", {"ONE TWO", "SEVEN"}, 1, 0, false, std::string(1, kDel),
         {"NE TWO", "SEVEN"}, 1, 0},
        {"a line end stops the pull", {"ONE\xB6", "TWO"}, 1, 0, false, std::string(1, kDel), {"NE" + kEnd, "TWO"}, 1,
         0},
        {"Backspace pulls the next row up", {"ONE TWOX", "SI", "TEN"}, 1, 8, false, std::string(1, kBs),
         {"ONE TWO SI", "TEN", ""}, 1, 7},
        {"Backspace at a row's start joins it to the row above", {"ONE\xB6", "TWO", "SIX"}, 2, 0, false,
         std::string(1, kBs), {"ONE TWO", "SIX", ""}, 1, 3},
        {"Backspace at the first row's start deletes nothing", {"ABC"}, 1, 0, false, std::string(1, kBs), {"ABC"}, 1,
         0},
        {"Right and Left cross the row ends", {"ABCDEFGHIJ"}, 1, 9, false, std::string{kR, 'x', kL, kL},
         {"ABCDEFGHIJ", "x"}, 1, 9},
    };
    for (const Case& c : cases) {
        MakePanel(c.rows, c.insert);
        const ConverseBlock b = Run(c.typed, c.occurrence, c.column);
        for (int k = 0; k < kRows; ++k) {
            const std::string want = k < static_cast<int>(c.want.size()) ? Padded(c.want[static_cast<size_t>(k)])
                                                                          : initial_.substr(static_cast<size_t>(k) * Stride(), kText);
            EXPECT_EQ(Row(k), want) << c.name << ", row " << k;
        }
        EXPECT_EQ(b.W(cv::cursorFieldId), 1) << c.name;
        EXPECT_EQ(b.W(cv::cursorOccurrence), c.endOccurrence) << c.name;
        EXPECT_EQ(b.W(cv::pointColumn), c.endColumn) << c.name;
        ExpectOnlyTextChanged(c.name);
        EXPECT_TRUE(b.GuardIntact()) << c.name;
        scripted::Reset();
    }
}

TEST_F(WordWrap, TheRowsShowTheWrappedText) {
    MakePanel({"ONE TWO"}, false);
    Run(" THREE", 1, 7);
    // The row the word went to is drawn with it, and the row it left without it.
    std::vector<std::string> shown;
    for (const auto& [column, text] : test::ShownTexts())
        if (column == 1) shown.push_back(text);
    auto drawn = [&](const std::string& t) { return std::find(shown.begin(), shown.end(), t) != shown.end(); };
    EXPECT_TRUE(drawn(Padded("THREE"))) << ::testing::PrintToString(shown);
    EXPECT_TRUE(drawn(Padded("ONE TWO"))) << ::testing::PrintToString(shown);
}

TEST_F(WordWrap, WithoutTheWrapLetterARowIsAFieldOfItsOwn) {
    // Tab through all rows ('a'): typing past the row end skips to the next
    // row's start and the word stays cut.
    MakePanel({"ONE TWO"}, false, 'a');
    const ConverseBlock b = Run(" THREE", 1, 7);
    EXPECT_EQ(Row(0), Padded("ONE TWO TH"));
    EXPECT_EQ(Row(1), Padded("REE"));
    EXPECT_EQ(b.W(cv::pointColumn), 3);
    ExpectOnlyTextChanged("tab all rows");
}

TEST_F(WordWrap, AFieldWiderThanItsDataWrapsNothingAndWritesOnlyItsData) {
    // Fourteen cells over ten bytes: the row is not the field, so the typing
    // stays in the field and only its ten bytes are stored.
    MakePanel({"ONE TWO"}, false, 'w', 14);
    const ConverseBlock b = Run(" THREE", 1, 7);
    EXPECT_EQ(Row(0), "ONE TWO TH");
    EXPECT_EQ(Row(1), Padded(""));
    EXPECT_EQ(b.W(cv::cursorOccurrence), 1);
    ExpectOnlyTextChanged("wider field");
}

TEST_F(WordWrap, AWordLongerThanTheCarryOfOldGoesDownWhole) {
    // Rows of 120: a last word of 118 characters moves down in one piece.
    const std::string word(118, 'W'), row0 = "A " + word;
    MakePanel({row0.c_str(), "B"}, true, 'w', 120, 120);
    const ConverseBlock b = Run("x", 1, 0);
    EXPECT_EQ(Row(0), Padded("xA"));
    EXPECT_EQ(Row(1), Padded(word + " B"));
    EXPECT_EQ(b.W(cv::pointColumn), 1);
    ExpectOnlyTextChanged("long word");
}

TEST(WordWrapRows, MeasureFirstWord) {
    struct Case {
        std::string row;
        int length, leading;
    } cases[] = {{"ONE TWO", 3, 0}, {"  AB C", 2, 2}, {"      ", 0, 6}, {"AB" + kEnd + " C", 3, 0}};
    for (Case c : cases) {
        int leading = -1;
        EXPECT_EQ(MeasureFirstWord(ByteView(c.row.data(), c.row.size()), &leading), c.length) << c.row;
        EXPECT_EQ(leading, c.leading) << c.row;
    }
}

}  // namespace
}  // namespace kiv
