// Input checks: typed characters, the whole-field check on exit, the action
// flags, the saved input of a window switch, the message file, today's date.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "runtime/build.h"
#include "runtime/config.h"
#include "runtime/input_checks.h"
#include "runtime/national.h"
#include "runtime/panel_object.h"
#include "runtime/text_routines.h"
#include "tests/runtime/field_test_support.h"
#include "tests/support/scripted_display.h"
#include "tests/support/temp_dir.h"

namespace kiv {
namespace {

using test::Bytes;
using test::FieldBytes;
using test::ListPanel;

// Runs the checks on one field of a panel built in memory. The converse state, the saved input and
// the texts read from the configuration outlive a test, so the fixture resets them.
class InputChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCurrentPointerTable();
        scripted::Reset();
        SetConfigText("", 0);
        ForgetNationalOptions();
        ForgetInputMessages();
        ClearSavedInput();
        SetConverseSwitchLetter(0);
    }
    void TearDown() override {
        ResetCurrentPointerTable();
        SetConverseSwitchLetter(0);
        ClearSavedInput();
    }

    // One field on a panel, current.
    void Use(const FieldBytes& field) {
        // A new panel drops the property letters of the case before, so letters must be set after
        // this call and not ahead of it.
        panel = ListPanel();
        panel.Add(FieldBytes(field).Id(1).Record());
        panel.Tab({1});
        // The panel is made the current one before the field is selected, since the selection
        // looks for the id there.
        panel.Point();
        ASSERT_EQ(SelectFieldById(1), 0);
    }
    void PanelLetterIs(size_t n, uint8_t v) {
        panel.propertiesC[n] = v;
        // The changed property takes effect through a new Point, as propertiesC belongs to the
        // builder.
        panel.Point();
    }
    // Joins the texts of the message boxes with a bar. One comparison then proves both the wording
    // and the number of boxes, and "" means that none was shown.
    std::string Messages() {
        std::string s;
        for (const auto& box : scripted::MessageBoxes()) s += (s.empty() ? "" : "|") + box.text;
        return s;
    }

    ListPanel panel;
};

FieldBytes Field(uint8_t cls, const std::string& picture, int width) {
    return FieldBytes().Letter(fc::dataClass, cls).Number(fb::widthChars, width).Piece(kFormatPiece, picture);
}

// A refused character gives 0 and one message, an accepted one gives 1 and none. The class of the
// field decides first: numbers and dates have their own rules, and the picture is consulted for
// the other fields.
TEST_F(InputChecks, TypedCharactersByClassAndPicture) {
    struct Case {
        const char* what;
        FieldBytes field;
        uint8_t noZeroFillLetter;  // panel letter 26
        uint8_t c;
        // Positions count from 0. In "A99" position 2 is a 9, so '4' passes there when the field
        // is checked per position, but is refused when the leading A decides for the whole field.
        int position;
        int ok;
        const char* message;
    } cases[] = {
        {"digit in a number", Field('n', "ZZ9", 3), 0, '7', 0, 1, ""},
        {"sign and separators in a number", Field('n', "ZZ9", 3), 0, ',', 0, 1, ""},
        {"letter in a number", Field('n', "ZZ9", 3), 0, 'a', 0, 0, "Input must be numeric"},
        {"blank in a zero-filled number", Field('n', "ZZ9", 3), 0, ' ', 0, 0, "Input must be numeric"},
        {"blank with zeroFill n", Field('n', "ZZ9", 3).Letter(fc::zeroFill, 'n'), 0, ' ', 0, 1, ""},
        {"blank with panel letter 26 n", Field('n', "ZZ9", 3), 'n', ' ', 0, 1, ""},
        {"sign in a date", Field('d', "MM/DD/YY", 8), 0, '-', 0, 0, "Input must be numeric"},
        {"letter in a date", Field('d', "MM/DD/YY", 8), 0, 'x', 0, 0, "Input must be numeric"},
        {"letter at A", Field(0, "AAA", 3), 0, 'q', 2, 1, ""},
        {"digit at A", Field(0, "AAA", 3), 0, '4', 0, 0, "Input must be alphabetic"},
        {"letter at 9", Field(0, "999", 3), 0, 'q', 0, 0, "Input must be numeric"},
        {"blank at 9", Field(0, "999", 3), 0, ' ', 0, 1, ""},
        {"anything at X", Field(0, "XXX", 3), 0, '#', 0, 1, ""},
        // Without a per-position picture the first picture character decides.
        {"first character decides", Field(0, "A99", 3), 0, '4', 2, 0, "Input must be alphabetic"},
        {"per position: 9 at 2", Field(0, "A99", 3).Letter(fc::specialFormat, 'y'), 0, '4', 2, 1, ""},
        {"per position: A at 0", Field(0, "A99", 3).Letter(fc::specialFormat, 'y'), 0, '4', 0, 0,
         "Input must be alphabetic"},
        {"per position: beyond the picture", Field(0, "A9", 2).Letter(fc::specialFormat, 'y'), 0, '#', 9, 1, ""},
        {"no picture", Field(0, "", 3), 0, '#', 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the boxes of the case before, which would otherwise be joined to the message
        // expected here.
        scripted::Reset();
        Use(c.field);
        PanelLetterIs(26, c.noZeroFillLetter);
        // Showing a message must leave this letter as it was. It is set to a known value so that
        // the last check can tell.
        CurrentPointers().DrawKind = 'r';
        EXPECT_EQ(CheckInputCharacter(c.c, c.position), c.ok);
        EXPECT_EQ(Messages(), c.message);
        EXPECT_EQ(CurrentPointers().DrawKind, 'r');
    }
}

// One field leaving its input. The result is 0 for a pass and -1 for a refusal, and the action can
// be a letter such as 'e' or a key code such as 6, which counts as moving backwards.
struct ExitCase {
    const char* what;
    FieldBytes field;
    std::string text;
    int action;
    std::string expectText;  // the edit buffer afterwards ("" = unchanged)
    int result;
    const char* message;
    // An optional change of panel letters, applied once the panel exists. Cases that leave it out
    // run with the builder's own letters.
    std::function<void(ListPanel&)> panel = nullptr;
};

// A range piece is the low bound followed directly by the high bound, both as wide as the field:
// "010" and "100" become "010100" at width 3.
std::string Range(const std::string& low, const std::string& high) { return low + high; }

// Covers the whole-field check in one table: required input, range and value list, case and
// justification, size, dates, and the panel letters that switch checks or messages off.
TEST_F(InputChecks, WholeFieldOnExit) {
    const std::string dates = "MM/DD/YYYY";
    // A value list is cut at the field width: "ABCD" at width 2 holds AB and CD, so BC is refused
    // although the letters occur in it. A value outside the range still passes when it is listed,
    // as 005 is in "005200". With a list the refusal says "Invalid value entered" instead of
    // naming the range. A required number of zeros counts as empty unless zeroFill is 'n'. For
    // dates, February 29 is accepted in 1900 as in 2000, and refused in 2001.
    ExitCase cases[] = {
        {"required numeric 000", Field('n', "999", 3).Letter(fc::required, 'y'), "000", 'e', "", -1,
         "Input is required"},
        {"required numeric 000, zeroFill n", Field('n', "999", 3).Letter(fc::required, 'y').Letter(fc::zeroFill, 'n'),
         "000", 'e', "", 0, ""},
        {"required text left empty", Field(0, "XXX", 3).Letter(fc::required, 'y'), "   ", 'e', "", -1,
         "Input is required"},
        {"required, backwards, letter 27 b", Field(0, "XXX", 3).Letter(fc::required, 'y'), "   ", 6, "", 0, "",
         [](ListPanel& p) { p.propertiesC[27] = 'b'; }},
        {"required, backwards, letter 27 unset", Field(0, "XXX", 3).Letter(fc::required, 'y'), "   ", 6, "", -1,
         "Input is required"},
        {"empty passes", Field('n', "999", 3).Piece(kRangePiece, Range("010", "100")), "   ", 'e', "", 0, ""},
        {"in range", Field('n', "999", 3).Piece(kRangePiece, Range("010", "100")), "050", 'e', "", 0, ""},
        {"below the range, no list", Field('n', "999", 3).Piece(kRangePiece, Range("010", "100")), "005", 'e', "",
         -1, "Input is out of range"},
        {"below the range, in the list",
         Field('n', "999", 3).Piece(kRangePiece, Range("010", "100")).Piece(kValueListPiece, "005200"), "005", 'e',
         "", 0, ""},
        {"above the range, not in the list",
         Field('n', "999", 3).Piece(kRangePiece, Range("010", "100")).Piece(kValueListPiece, "005"), "200", 'e', "",
         -1, "Invalid value entered"},
        // A list piece that begins with a zero byte is no list, as for the list check.
        {"below the range, a zero list piece", Field('n', "999", 3).Piece(kRangePiece, Range("010", "100"))
             .Piece(kValueListPiece, std::string(3, '\0')), "005", 'e', "", -1, "Input is out of range"},
        {"CR typed under a lower-case picture", Field('n', "zz9.99cr", 8), "  1.50CR", 'e', "", 0, ""},
        {"open low bound", Field('n', "999", 3).Piece(kRangePiece, std::string(3, '\0') + "100"), "001", 'e', "", 0,
         ""},
        {"a short range piece has no high bound", Field('n', "999", 3).Piece(kRangePiece, "010"), "999", 'e', "", 0,
         ""},
        {"only a list", Field(0, "XX", 2).Piece(kValueListPiece, "ABCD"), "CD", 'e', "", 0, ""},
        {"not in the list", Field(0, "XX", 2).Piece(kValueListPiece, "ABCD"), "BC", 'e', "", -1,
         "Invalid value entered"},
        // Numbers compare by value: -5 lies inside -10..100 and -20 below it
        // (as bytes, "00%" would sort below the bound "01 " and "02 " above it).
        {"negative number below zero", Field('n', "-999", 4).Piece(kRangePiece, Range("000", "100")), "-  5",
         'e', "", -1, "Input is out of range"},
        {"negative number inside a negative range", Field('n', "-999", 4).Piece(kRangePiece, Range("01 ", "100")),
         "-  5", 'e', "", 0, ""},
        {"negative number below a negative range", Field('n', "-999", 4).Piece(kRangePiece, Range("01 ", "100")),
         "- 20", 'e', "", -1, "Input is out of range"},
        {"justified and upper-cased", Field(0, "XXXXX", 5).Letter(fc::justify, 'r').Letter(fc::caseOption, 'u'),
         "ab   ", 'e', "   AB", 0, ""},
        {"first letter raised", Field(0, "XXXXX", 5).Letter(fc::caseOption, 'f'), " ab  ", 'e', " Ab  ", 0, ""},
        {"embedded blank", Field(0, "XXXXX", 5).Letter(fc::noEmbeddedBlanks, 'n'), "a b  ", 'e', "", -1,
         "Input must not have embedded blanks"},
        {"leading and trailing blanks are not embedded", Field(0, "XXXXX", 5).Letter(fc::noEmbeddedBlanks, 'n'),
         " ab  ", 'e', "", 0, ""},
        {"edit control text beyond the field", Field(0, "XXX", 3).Letter(fc::controlKind, 'e'), "abcdef", 'e', "",
         -1, "Input exceeds field size"},
        {"too many integer digits", Field('n', "99.9", 4), "123.", 'e', "", -1, "Input exceeds field size"},
        {"letter in a date edit control", Field('d', dates, 10).Letter(fc::controlKind, 'e'), "0x/01/2000", 'e', "",
         -1, "Input must be a valid date"},
        {"29 February 1900", Field('d', dates, 10), "02/29/1900", 'e', "", 0, ""},
        {"29 February 2000", Field('d', dates, 10), "02/29/2000", 'e', "", 0, ""},
        {"29 February 2001", Field('d', dates, 10), "02/29/2001", 'e', "", -1, "Input must be a valid date"},
        {"31 April", Field('d', dates, 10), "04/31/2000", 'e', "", -1, "Input must be a valid date"},
        {"month 13", Field('d', dates, 10), "13/01/2000", 'e', "", -1, "Input must be a valid date"},
        {"an all-zero date", Field('d', dates, 10), "00/00/0000", 'e', "", 0, ""},
        {"a letter at A", Field(0, "AAA", 3), "a1c", 'e', "", -1, "Input must be alphabetic"},
        {"free text is never refused", Field(0, "999", 3).Letter(fc::controlKind, 'e').Letter(fc::subKind, 'm'),
         "abc", 'e', "", 0, ""},
        {"panel letter 30 flag 2 checks nothing", Field(0, "999", 3), "abc", 'e', "", 0, "",
         [](ListPanel& p) { p.propertiesC[30] = 2; }},
        {"no message with letter 70 n", Field(0, "999", 3), "abc", 'e', "", -1, "",
         [](ListPanel& p) { p.propertiesC[70] = 'n'; }},
    };
    for (ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        scripted::Reset();
        Use(c.field);
        // The hook needs the panel that Use has just built, and the panel must be pointed at again
        // for the change to be seen.
        if (c.panel) {
            c.panel(panel);
            panel.Point();
        }
        // The check edits the text in place, for example "ab   " to "   AB", so it works on a copy
        // and the table keeps the input.
        std::string text = c.text;
        // Cursor and first start at 7, so that the zeros expected after a refusal must have been
        // written by the check.
        int action = c.action, cursor = 7, first = 7;
        EXPECT_EQ(ValidateField(ByteView(text.data(), text.size()), &action, &cursor, &first, 0), c.result);
        EXPECT_EQ(Messages(), c.message);
        // Only the cases that name a text have their buffer compared.
        if (!c.expectText.empty()) {
            EXPECT_EQ(text, c.expectText);
        }
        // A refusal sends the cursor and the first shown position back to the start of the field.
        // For a pass nothing is required of them.
        if (c.result < 0) {
            EXPECT_EQ(cursor, 0);
            EXPECT_EQ(first, 0);
        }
    }
}

TEST_F(InputChecks, ARefusalClearsThePendingMoveAndLeftJustifiesADrawnField) {
    Use(Field(0, "AAAAA", 5));
    CurrentPointerTable& t = CurrentPointers();
    // A move to another field or window is waiting while the field is checked. Were it kept after
    // the refusal, the user would be taken away from the input to be corrected.
    t.PendingEvent = -4;
    t.PendingField = 3;
    t.SwitchWindow = 2;
    t.DrawKind = 'r';
    // The digit breaks the AAAAA picture. Because the text starts with two blanks, the shift to
    // the left is visible as well.
    std::string text = "  a1b";
    int action = 'e', cursor = 9, first = 9;
    EXPECT_EQ(ValidateField(ByteView(text.data(), text.size()), &action, &cursor, &first, 0), -1);
    EXPECT_EQ(text, "a1b  ");
    // In the shifted text this is the place right after the b, so the cursor is not reset to 0 as
    // in the cases without DrawKind 'r'.
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(t.PendingEvent, 0);
    EXPECT_EQ(t.PendingField, 0);
    EXPECT_EQ(t.SwitchWindow, 0);
    EXPECT_EQ(t.DrawKind, 'r');
}

// The step after the check turns its result into the final one. A refusal of -1 becomes 0 when the
// action carries ACT_NO_CHECK, so the user can leave a field with bad input.
TEST_F(InputChecks, ActionFlagsAfterTheCheck) {
    struct Case {
        const char* what;
        int result;
        int action;
        // Flag 128 in this letter removes ACT_NO_CHECK from the action once it has done its work:
        // the result is still 0, but the action comes back as plain 'e'. Other bits, such as
        // 0x2000, stay.
        uint8_t letter66;
        int expectResult;
        int expectAction;
    } cases[] = {
        {"a refusal stays", -1, 'e', 0, -1, 'e'},
        {"leaving without checks passes", -1, 'e' | ACT_NO_CHECK, 0, 0, 'e' | ACT_NO_CHECK},
        {"letter 66 flag 128 drops the flag", -1, 'e' | ACT_NO_CHECK, 128, 0, 'e'},
        {"a pass keeps the other bits", 0, 'e' | 0x2000, 128, 0, 'e' | 0x2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use(Field(0, "XXX", 3));
        PanelLetterIs(66, c.letter66);
        int action = c.action;
        EXPECT_EQ(AdjustFieldStateFlags(c.result, &action), c.expectResult);
        EXPECT_EQ(action, c.expectAction);
    }
}

// KIV keeps the typed text of a field left for another window and lets the
// switch go ahead; DM6LOCAL refuses the field as usual.
TEST_F(InputChecks, AWindowSwitchKeepsTheTypedText) {
    Use(Field(0, "AAAAA", 5));
    // The switch letter is set before the check, and the text holds a digit that AAAAA refuses, so
    // the two builds must answer differently.
    SetConverseSwitchLetter('x');
    std::string text = "ab1de";
    int action = 'k' | 0x400, cursor = 0, first = 0;
    const int result = ValidateField(ByteView(text.data(), text.size()), &action, &cursor, &first, 0);
    uint8_t buffer[kSavedInputSize];
    // The dots make the closing zero at buffer[5] provable, which a cleared buffer would hide.
    std::memset(buffer, '.', sizeof buffer);
    if constexpr (kLocalBuild) {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(action, 'k' | 0x400);
        EXPECT_EQ(Messages(), "Input must be alphabetic");
        // In this build the text was not put aside, so there is nothing to restore and the result
        // is 0.
        EXPECT_EQ(RestoreSavedInput(ByteView(buffer, sizeof buffer)), 0);
    } else {
        EXPECT_EQ(result, 0);
        // The letter changes from 'k' to 't' while the 0x400 bit stays.
        EXPECT_EQ(action, 't' | 0x400);
        EXPECT_EQ(Messages(), "");
        ASSERT_TRUE(HasSavedInput());
        // Cleared so that the 1 seen after the restore is known to come from it: restoring also
        // asks for a return to the field the text belongs to.
        CurrentPointers().PendingField = 0;
        EXPECT_EQ(RestoreSavedInput(ByteView(buffer, sizeof buffer)), 1);
        EXPECT_EQ(std::string(buffer, buffer + 5), "ab1de");
        EXPECT_EQ(buffer[5], 0);
        EXPECT_EQ(CurrentPointers().PendingField, 1);
        // The saved text can be taken back once. After that the area is empty.
        EXPECT_FALSE(HasSavedInput());
    }
    // Any other action empties the area.
    std::string other = "abcde";
    // The check before may have changed the action, so it is set again to a plain one that is no
    // window switch.
    action = 'e';
    EXPECT_EQ(ValidateField(ByteView(other.data(), other.size()), &action, &cursor, &first, 0), 0);
    EXPECT_FALSE(HasSavedInput());
}

class MessageFile : public InputChecks {
protected:
    // Writes the file in binary, so that "\r\n" and high bytes reach the reader as given, and
    // names it in the configuration under the current prefix. The call replaces the configuration
    // text as a whole.
    void UseFile(const std::string& name, const std::string& content) {
        std::ofstream(name, std::ios::binary) << content;
        const std::string text = std::string(GetPrefix()) + "MSG=" + name;
        SetConfigText(text.c_str(), static_cast<int>(text.size()));
    }
    test::TempDir dir;
};

TEST_F(MessageFile, TitleAndMessagesReplaceTheBuiltInTexts) {
    // The dash marks the first line as the title, so message 1 is the second line. The empty line
    // still counts as message 2 but keeps the built-in text, and the line of 70 characters is cut
    // to 60.
    UseFile("msgs.txt", "-Eingabefehler\r\nEingabe nicht numerisch\r\n\r\nAusser Bereich\n" +
                            std::string(70, 'x') + "\n");
    EXPECT_STREQ(GetInputMessage(1), "Eingabe nicht numerisch");
    EXPECT_STREQ(GetInputMessage(2), "Invalid value entered");
    EXPECT_STREQ(GetInputMessage(3), "Ausser Bereich");
    EXPECT_EQ(std::string(GetInputMessage(4)), std::string(60, 'x'));
    // The file ends after message 4, so from here on the built-in texts remain.
    EXPECT_STREQ(GetInputMessage(5), "Input must be alphabetic");
    EXPECT_STREQ(GetInputErrorTitle(), "Eingabefehler");
    // Messages are numbered 1 to 10. A number outside gives an empty string and not a null
    // pointer, so the caller can show it without a test.
    EXPECT_STREQ(GetInputMessage(0), "");
    EXPECT_STREQ(GetInputMessage(11), "");

    Use(Field(0, "9", 1));
    ShowInputMessage(1);
    ASSERT_EQ(scripted::MessageBoxes().size(), 1u);
    EXPECT_EQ(scripted::MessageBoxes()[0].title, "Eingabefehler");
    // The focus goes back to the window after the box is closed, so that call must be the last one
    // recorded.
    EXPECT_EQ(scripted::DisplayCalls().back(), "FocusCurrentWindow");
}

TEST_F(MessageFile, WithoutADashEveryLineIsAMessageAndReadingStopsAtTen) {
    std::string content;
    // With the long line put in front, the file has 13 lines and the numbers shift by one: m1 is
    // message 2 and m9 is message 10. The lines m10 to m12 are not used.
    for (int i = 1; i <= 12; ++i) content += "m" + std::to_string(i) + "\n";
    // Longer than one 80-byte block.
    content = std::string(100, 'y') + "\n" + content;
    UseFile("m.txt", content);
    EXPECT_EQ(std::string(GetInputMessage(1)), std::string(60, 'y'));
    EXPECT_STREQ(GetInputMessage(2), "m1");
    EXPECT_STREQ(GetInputMessage(10), "m9");
    EXPECT_STREQ(GetInputErrorTitle(), "Input error");
}

TEST_F(MessageFile, AMissingFileOrAnOverlongNameKeepsTheBuiltInTexts) {
    for (const std::string& name : {std::string("absent.txt"), std::string(80, 'n')}) {
        SCOPED_TRACE(name);
        // The texts are kept once read, so the second name would not be tried without forgetting
        // them first.
        ForgetInputMessages();
        // The file with the 80-character name does exist and has usable content, so it is the
        // length of the name that keeps it from being read.
        std::ofstream(std::string(80, 'n')) << "-Title\nmine\n";
        const std::string text = std::string(GetPrefix()) + "MSG=" + name;
        SetConfigText(text.c_str(), static_cast<int>(text.size()));
        EXPECT_STREQ(GetInputMessage(1), "Input must be numeric");
        EXPECT_STREQ(GetInputErrorTitle(), "Input error");
    }
}

TEST_F(MessageFile, HighBytesAreConvertedFromCodePage437WhenTheOptionIsOn) {
    // The literal is split because b and e are hexadecimal digits and would otherwise be taken
    // into the \x81 escape.
    UseFile("m.txt", "\x81" "ber\n");
    // The configuration text is set as a whole, so the file name has to be given again next to the
    // conversion option.
    const std::string text = std::string(GetPrefix()) + "MSG=m.txt " + GetPrefix() + "IBM=1";
    SetConfigText(text.c_str(), static_cast<int>(text.size()));
    // Code 0x81 is the u with two dots in code page 437, and 0xFC is the same letter in the
    // Windows character set.
    EXPECT_STREQ(GetInputMessage(1), "\xFC" "ber");
}

class InputStates : public test::StorePanelTest {};

// Three readings of one field are compared: its state, the state for input and the state for
// navigation. A hidden field gives 'h', 'g' and 'y', while 'p' and 's' are the same in all three.
TEST_F(InputStates, TheStateAreaByteDecidesOverTheHiddenFlag) {
    struct Case {
        const char* what;
        uint8_t own;      // the field's inputState
        // Being bound matters even when the byte is 0: a hidden field then reports its own state,
        // where without an area it would report 'h'.
        bool bound;       // a StateArea is bound
        uint8_t byte;     // its byte for the field
        bool hidden;      // runtime flag 128
        int runtimeMode;
        uint8_t state, input, navigation;
    } cases[] = {
        {"own state, no area", 'p', false, 0, false, 0, 'p', 'p', 'p'},
        {"hidden, no area", 0, false, 0, true, 0, 'h', 'g', 'y'},
        {"byte 0 means the own state, hidden or not", 0, true, 0, true, 0, 0, 0, 0},
        {"byte 0, own state secure", 's', true, 0, true, 0, 's', 's', 's'},
        {"a letter not listed means the own state", 'g', true, 'x', true, 0, 'g', 'g', 'y'},
        {"byte h", 0, true, 'h', false, 0, 'h', 'g', 'y'},
        {"byte o reports y", 0, true, 'o', false, 0, 'y', 'y', 'y'},
        {"byte p", 0, true, 'p', true, 0, 'p', 'p', 'p'},
        {"byte d is normal input", 'g', true, 'd', true, 0, 0, 0, 0},
        {"runtime mode 1 reads no byte", 0, true, 's', true, 1, 'h', 'g', 'y'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's set-up and tear-down are called by hand around the cases, so that a field,
        // a bound area or a runtime flag does not carry over into the next one.
        SetUp();
        // Area index 1 means the first byte, so an area of one byte is enough. The 1 expected from
        // Set is the id used below.
        ASSERT_EQ(Set(FieldBytes().At(0, 0).Number(fb::widthChars, 3).Number(fb::areaIndex, 1)
                          .Letter(fc::inputState, c.own).Piece(kFormatPiece, "XXX")), 1);
        uint8_t area[1] = {c.byte};
        // A null pointer stands for no area, which is different from an area whose byte is 0.
        BindPanelArea(kRuntimeStateArea, c.bound ? area : nullptr);
        SetFieldRuntimeFlags(1, c.hidden ? kFieldHidden : 0);
        CurrentPointers().RuntimeMode = static_cast<int16_t>(c.runtimeMode);
        EXPECT_EQ(GetOccurrenceInputState(-1), c.state);
        EXPECT_EQ(GetFieldInputState(), c.input);
        EXPECT_EQ(GetFieldNavigationState(), c.navigation);
        // Read by id, with no field selected, it is the same.
        const FieldView f = FieldById(1);
        ClearCurrentField();
        EXPECT_EQ(OccurrenceInputStateOf(f, -1), c.state);
        EXPECT_EQ(FieldNavigationStateOf(f), c.navigation);
        TearDown();
    }
}

// A field with state 'y' starts without a place in the tab order. Byte 0 leaves it so, and 'i'
// opens the field and gives it a place.
TEST_F(InputStates, AnOpeningByteEntersADisplayOnlyFieldInTabOrder) {
    ASSERT_EQ(Set(FieldBytes().At(0, 0).Number(fb::widthChars, 3).Number(fb::areaIndex, 1)
                      .Letter(fc::inputState, 'y').Piece(kFormatPiece, "XXX")), 1);
    EXPECT_EQ(FindInTabOrder(1), -1);
    uint8_t area[1] = {0};
    BindPanelArea(kRuntimeStateArea, area);
    EXPECT_EQ(GetOccurrenceInputState(-1), 'y');  // byte 0: still display only
    EXPECT_EQ(FindInTabOrder(1), -1);
    // The program's own byte is changed and not bound again: the runtime reads the area afresh
    // when it is asked for the state.
    area[0] = 'i';
    ASSERT_EQ(SelectFieldById(1), 0);
    EXPECT_EQ(GetOccurrenceInputState(-1), 0);
    // Once the opened state has been read, the field has the first place in the tab order, which
    // counts from 0.
    EXPECT_EQ(FindInTabOrder(1), 0);
}

TEST_F(InputChecks, TodayLaidOutByDateOrder) {
    // Ten characters without room for a closing zero, so the parts are cut out by offset and
    // length: month at 0, day at 3, year at 6.
    char today[10];
    FormatCurrentDate(today);
    const std::string mm(today, 2), dd(today + 3, 2), yyyy(today + 6, 4);
    struct Case {
        // Panel letter 39 sets the order, and the picture sets the year's length: 'd' with
        // "DD.MM.YY" gives day, month and two year digits, six characters without the dots. The
        // letter '/' keeps the separators. With 0 and "YYYY-MM-DD" the year comes first.
        uint8_t order;
        const char* picture;
        std::string expected;
    } cases[] = {
        {'m', "MM/DD/YYYY", mm + dd + yyyy},
        {'d', "DD.MM.YY", dd + mm + yyyy.substr(2)},
        {'/', "MM/DD/YYYY", mm + "/" + dd + "/" + yyyy},
        {0, "YYYY-MM-DD", yyyy + mm + dd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Use(Field('d', c.picture, static_cast<int>(std::strlen(c.picture))));
        PanelLetterIs(39, c.order);
        ByteView v = GetTodayAsDateValue();
        EXPECT_EQ(test::Text(v), c.expected);
    }
}

// An embedded blank is one between other characters, so " ab " has none and "a b" has one,
// reported as -1. IsZeroValue is 1 for blanks and letters too, and the 1 in "0 0 1" is what makes
// it 0.
TEST_F(InputChecks, TextHelpers) {
    struct Case {
        std::string text;
        int embedded;
        int zero;
        // The first character that is not blank is raised, as in " Ab ". Letters with accents are
        // included, so 0xE9 becomes 0xC9, but the sign 0xF7 has no capital and stays.
        std::string capitalized;
    } cases[] = {
        {"", 0, 1, ""},
        {"   ", 0, 1, "   "},
        {" ab ", 0, 1, " Ab "},
        {"a b", -1, 1, "A b"},
        {"0 0 1", -1, 0, "0 0 1"},
        {"\xE9t\xE9", 0, 1, "\xC9t\xE9"},
        {"\xF7x", 0, 1, "\xF7x"},
    };
    // Taken by value, since capitalizing writes into the text through the view.
    for (Case c : cases) {
        SCOPED_TRACE(c.text);
        ByteView v(c.text.data(), c.text.size());
        EXPECT_EQ(HasEmbeddedBlank(v), c.embedded);
        EXPECT_EQ(IsZeroValue(v.data(), static_cast<int>(v.size())), c.zero);
        // Comes after the two queries because it changes the characters they read.
        CapitalizeFirstLetter(v);
        EXPECT_EQ(c.text, c.capitalized);
    }
}

}  // namespace
}  // namespace kiv
