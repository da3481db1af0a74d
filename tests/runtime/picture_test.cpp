// The picture engine: expansion, display editing, de-editing, COBOL pictures,
// dates with the century rule, justification and case, in both builds.
#include "runtime/picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/build.h"

namespace kiv {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A field with the given picture and class, as wide as its expanded picture.
struct FieldFixture {
    std::string picture;
    PictureField f;
    FieldFixture(std::string pic, uint8_t dataClass = 'n') : picture(std::move(pic)) {
        f.format = Bytes(picture);
        f.formatLength = static_cast<int>(picture.size());
        f.dataClass = dataClass;
        f.national.decimalFlags = 0;
        f.national.ebcdicSign = 'n';
        Refresh();
    }
    void Refresh() {
        f.format = Bytes(picture);
        f.formatLength = static_cast<int>(picture.size());
        ExpandedPicture e;
        f.widthChars = ExpandFieldFormat(f.format, f.formatLength, f, e);
    }
    ExpandedPicture Expand() const {
        ExpandedPicture e;
        ExpandFieldFormat(f.format, f.formatLength, f, e);
        return e;
    }
    // The display text over the expanded length.
    std::string Show(std::string value, char form = 'p') {
        uint8_t text[kDisplayTextSize];
        std::vector<uint8_t> v(value.begin(), value.end());
        EditValueForDisplay(f, v.data(), static_cast<int>(v.size()), form, ByteView(text, sizeof text));
        shownValue.assign(v.begin(), v.end());
        return std::string(reinterpret_cast<char*>(text), static_cast<size_t>(Expand().length));
    }
    // The stored form, or "#n" for a negative result n.
    std::string Store(const std::string& typed, char form = 'v') {
        uint8_t out[1024];
        std::memset(out, '?', sizeof out);
        int r = DeEditFieldInput(f, Bytes(typed), static_cast<int>(typed.size()), form,
                                 ByteView(out, sizeof out));
        if (r < 0) return "#" + std::to_string(r);
        return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(r));
    }
    std::string Cobol() {
        char out[64];
        int n = BuildCobolPicture(f, ByteView(out, sizeof out));
        return std::string(out, static_cast<size_t>(n));
    }
    std::string shownValue;
};

std::string Expanded(const ExpandedPicture& e) {
    return std::string(reinterpret_cast<const char*>(e.text), static_cast<size_t>(e.length));
}

TEST(PictureExpand, RepetitionLimitsAndPositions) {
    struct Case {
        std::string picture;
        uint8_t dataClass;
        uint8_t specialFormat;
        bool separateSign;
        std::string expanded;  // "" with length given below for long results
        int length, zeroEnd, sign, point, inputCount;
    } cases[] = {
        {"9(5)", 'n', 0, false, "99999", 5, -1, -1, -1, 5},
        {"X(3)A", 0, 0, false, "XXXA", 4, -1, -1, -1, 4},
        {"9(5)", 'n', 'y', false, "9(5)", 4, -1, -1, -1, 1},
        {"(9)X", 0, 0, false, "(9)X", 4, -1, -1, -1, 2},       // nothing to repeat
        {"AX(0)9", 0, 0, false, "A9", 2, -1, -1, -1, 2},       // a count of 0 removes
        {"AX()9", 0, 0, false, "A9", 2, -1, -1, -1, 2},        // so does a count without digits
        {"X(1)", 0, 0, false, "X", 1, -1, -1, -1, 1},
        {"X(a2b)", 0, 0, false, "XX", 2, -1, -1, -1, 2},       // other characters ignored
        {"X(0000000000002)", 0, 0, false, "", 0, -1, -1, -1, 0},  // 12 characters read: 0
        {"X(2", 0, 0, false, "XX", 2, -1, -1, -1, 2},          // count runs to the end
        {std::string("99 \0 ", 5), 'n', 0, false, "99", 2, -1, -1, -1, 2},  // trailing blanks and zeros
        {std::string("9\0" "9", 3), 'n', 0, false, std::string("9\0" "9", 3), 3, -1, -1, -1, 2},  // a zero inside is a literal
        {"X(600)", 0, 0, false, "X", 1, -1, -1, -1, 1},        // stops before passing 500
        {"X(99999999999999999999)", 0, 0, false, "X", 1, -1, -1, -1, 1},
        {"ZZ,ZZ9.99-", 'n', 0, false, "ZZ,ZZ9.99-", 10, 4, 9, 6, 7},
        {"ZZ,ZZ9.99-", 'n', 0, true, "ZZ,ZZ9.99-", 10, 4, 9, 6, 8},
        {"$$$,$$9.99", 'n', 0, false, "$$$,$$9.99", 10, 5, -1, 7, 7},
        {"+ZZ9", 'n', 0, false, "+ZZ9", 4, 2, 0, -1, 3},
        {"-$$9", 'n', 0, false, "-$$9", 4, 2, 0, -1, 2},
        {"Z(3)9CR", 'n', 0, false, "ZZZ9CR", 6, 2, 4, -1, 4},
        {"999db", 'n', 0, false, "999db", 5, -1, 3, -1, 3},
        {"999.9.9", 'n', 0, false, "999.9.9", 7, -1, -1, 5, 5},  // the last point counts
        {"ZZ9-", 0, 0, false, "ZZ9-", 4, -1, -1, -1, 3},         // positions only in numbers
        {"MM/DD/YYYY", 'd', 0, false, "MM/DD/YYYY", 10, -1, -1, -1, 8},
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, c.dataClass);
        x.f.specialFormat = c.specialFormat;
        x.f.national.separateSign = c.separateSign;
        ExpandedPicture e = x.Expand();
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(e.length, c.length);
        EXPECT_EQ(Expanded(e), c.expanded);
        EXPECT_EQ(e.zeroSuppressionEnd, c.zeroEnd);
        EXPECT_EQ(e.signPosition, c.sign);
        EXPECT_EQ(e.pointPosition, c.point);
        EXPECT_EQ(e.inputCount, c.inputCount);
    }
}

TEST(PictureExpand, FiveHundredCharacterLimit) {
    FieldFixture exact("X(250)X(250)", 0);
    EXPECT_EQ(exact.Expand().length, 500);
    EXPECT_EQ(exact.Expand().inputCount, 500);
    FieldFixture over("X(250)9(251)", 0);
    EXPECT_EQ(over.Expand().length, 251);     // the repetition that would pass 500 stops it
    EXPECT_EQ(over.Expand().inputCount, 251);
    FieldFixture plain(std::string(700, '9'), 'n');
    EXPECT_EQ(plain.Expand().length, 500);
    FieldFixture dates("MM/DD/YYYY", 'd');
    dates.f.dateOrder = '/';
    EXPECT_EQ(dates.Expand().inputCount, 10);  // the separators are stored
}

TEST(PictureExpand, FreeTextFieldsAreOnlyMeasured) {
    struct Case {
        uint8_t controlKind, subKind;
        bool freeKiv, freeLocal;
    } cases[] = {
        {0, 'm', true, true}, {'e', 's', true, true}, {'e', 'h', true, false},
        {'e', 0, false, false}, {'l', 'm', false, false},
    };
    for (const Case& c : cases) {
        FieldFixture x("X(20)", 0);
        x.f.controlKind = c.controlKind;
        x.f.subKind = c.subKind;
        bool expected = kLocalBuild ? c.freeLocal : c.freeKiv;
        SCOPED_TRACE(std::string(1, static_cast<char>(c.subKind)));
        EXPECT_EQ(IsFreeTextField(x.f), expected);
        ExpandedPicture e;
        std::memset(e.text, '#', sizeof e.text);
        EXPECT_EQ(ExpandFieldFormat(x.f.format, x.f.formatLength, x.f, e), 20);
        EXPECT_EQ(e.inputCount, 20);
        EXPECT_EQ(e.text[0], expected ? '#' : 'X');
        if (expected) {
            // Stored and shown as typed, whatever the characters.
            x.f.widthChars = 20;
            EXPECT_EQ(x.Store("line one (9) $ZZ.-  ", 'p'), "line one (9) $ZZ.-  ");
            EXPECT_EQ(x.Show("free (text)"), std::string("free (text)") + std::string(9, ' '));
        }
    }
}

TEST(PictureDisplay, NumericEditing) {
    struct Case {
        std::string picture;
        std::string value;  // stored form, overpunched sign as GnuCOBOL's default
        std::string shown;
    } cases[] = {
        {"ZZ,ZZ9.99-", "000123t", "    12.34-"},  // negative
        {"ZZ,ZZ9.99-", "0001234", "    12.34 "},
        {"$$$,$$9.99", "0000512", "     $5.12"},
        {"$$$,$$9.99", "1234567", "$12,345.67"},
        {"ZZ9CR", "01r", " 12CR"},
        {"ZZ9CR", "012", " 12  "},
        {"ZZ9DB", "00p", "  0DB"},  // a negative zero keeps its sign
        {"999-", "012", "012 "},
        {"+999", "01r", "-012"},
        {"+999", "012", "+012"},
        {"ZZ9.99", "00005", "  0.05"},
        {"ZZZZ", "0000", "    "},
        {"$$$9", "999", "$999"},
        {"9(3).99", "12345", "123.45"},
        {"ZZ9", "7", "  7"},          // a short value fills from the right with the pad
        {"ZZ9", "12345", "123"},      // only the input count is used
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, 'n');
        SCOPED_TRACE(c.picture + " <- " + c.value);
        EXPECT_EQ(x.Show(c.value), c.shown.substr(0, x.Expand().length));
    }
}

TEST(PictureDisplay, LeadingSignFloatsBeforeTheFirstDigit) {
    struct Case {
        std::string picture, value, shown;
    } cases[] = {
        {"+ZZ9", "005", "  +5"},
        {"+ZZ9", "00u", "  -5"},
        {"+ZZ9", "105", "+105"},
        {"-ZZ9", "005", "   5"},
        {"-ZZ9", "00u", "  -5"},
        {"-$$9", "0u", " -$5"},
        {"-$$9", "05", "  $5"},
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, 'n');
        SCOPED_TRACE(c.picture + " <- " + c.value);
        EXPECT_EQ(x.Show(c.value), c.shown);
    }
}

TEST(PictureDisplay, ZeroSuppressionPassDiffersByBuild) {
    // KIV blanks up to the first digit 1-9; DM6LOCAL stops at the point.
    FieldFixture x("ZZZ.ZZ", 'n');
    EXPECT_EQ(x.Show("00005"), kLocalBuild ? "   .05" : "     5");
    FieldFixture spaced("ZZ ZZ9", 'n');
    EXPECT_EQ(spaced.Show("00012"), kLocalBuild ? "   012" : "    12");
}

TEST(PictureDisplay, OptionsAndFieldLetters) {
    FieldFixture comma("ZZ9.99", 'n');
    comma.f.national.decimalFlags = 1;
    EXPECT_EQ(comma.Show("12345"), "123,45");
    FieldFixture thousands("Z,ZZ9.99", 'n');
    thousands.f.national.decimalFlags = 3;
    EXPECT_EQ(thousands.Show("123456"), "1.234,56");

    FieldFixture bwz("ZZ9.99", 'n');
    bwz.f.blankWhenZero = 'y';
    EXPECT_EQ(bwz.Show("00000"), "      ");
    EXPECT_EQ(bwz.Show("00001"), "  0.01");

    FieldFixture noFill("999", 'n');
    noFill.f.zeroFill = 'n';
    EXPECT_EQ(noFill.Show(" 12"), "   ");
    EXPECT_EQ(noFill.Show(""), "   ");
    EXPECT_EQ(noFill.Show("012"), "012");
    noFill.f.zeroFill = 0;
    noFill.f.noZeroFill = true;  // the panel's letter does the same
    EXPECT_EQ(noFill.Show(" 12"), "   ");
    noFill.f.noZeroFill = false;
    EXPECT_EQ(noFill.Show(" 12"), "012");  // a blank takes the pad character

    FieldFixture pad("999", 'n');
    pad.f.padCharacter = '*';
    EXPECT_EQ(pad.Show("7"), "**7");
    FieldFixture padSuppressed("ZZ9", 'n');
    padSuppressed.f.padCharacter = '*';
    EXPECT_EQ(padSuppressed.Show("7"), kLocalBuild ? "**7" : "  7");

    FieldFixture displayForm("ZZ9.99", 'n');
    displayForm.f.displayForm = true;
    EXPECT_EQ(displayForm.Show("12.5"), "12.5  ");  // kept as displayed
    FieldFixture none("", 'n');
    none.f.widthChars = 4;
    uint8_t text[kDisplayTextSize];
    uint8_t value[] = {'a', 'b'};
    EditValueForDisplay(none.f, value, 2, 'p', ByteView(text, sizeof text));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "ab  ");
    EXPECT_EQ(text[kDisplayTextSize - 1], ' ');
}

TEST(PictureDisplay, SeparateSignAndStoredDecimals) {
    FieldFixture x("ZZ9.99-", 'n');
    x.f.national.separateSign = true;  // input count 5 + the sign byte
    EXPECT_EQ(x.Show("01234-"), " 12.34-");
    EXPECT_EQ(x.Show("01234 "), " 12.34 ");
    EXPECT_EQ(x.shownValue, "01234+");  // the caller's sign byte is made '+'
    EXPECT_EQ(x.Show("0123"), "  1.23 ");  // too short for a sign byte: no sign taken

    FieldFixture d("ZZ9.99", 'n');
    d.f.layoutFlags = 8;
    d.f.storedDecimals = 3;  // one more stored decimal than shown: it is cut
    EXPECT_EQ(d.Show("12345"), " 12.34");
    d.f.storedDecimals = 1;  // one fewer: the last position gets the pad
    EXPECT_EQ(d.Show("12345"), "234.50");
    d.f.layoutFlags = 8 | 2;
    d.f.dataLength = 4;
    EXPECT_EQ(d.Show("1234"), "123.40");
    EXPECT_EQ(d.Show("1234", 'x'), " 12.34");  // display text: no alignment
}

TEST(PictureDisplay, TextJustificationAndPerPositionPictures) {
    FieldFixture text("X(5)", 0);
    EXPECT_EQ(text.Show("AB"), "AB   ");
    text.f.justify = 'r';
    EXPECT_EQ(text.Show("AB"), "   AB");
    text.f.justify = 's';
    EXPECT_EQ(text.Show("AB"), "   AB");
    FieldFixture phone("(999) 999-9999", 0);
    EXPECT_EQ(phone.Show("5551234567"), "(555) 123-4567");
    FieldFixture literal("9(2)X", 0);
    literal.f.specialFormat = 'y';
    EXPECT_EQ(literal.Show("7Q"), "7(2)Q");
    FieldFixture numericText("X(4)", 'n');  // a numeric field with an 'X' picture is text
    EXPECT_EQ(numericText.Show("12"), "1200");
    // Text fills the input positions in turn, around the literals.
    struct Case {
        std::string picture, value;
        uint8_t pad;
        std::string shown;
    } cases[] = {
        {"XX-XXX", "abcd", 0, "ab-cd "},
        {"XX-XXX", "a cd", '_', "a_-cd_"},
        {"XX-XX", "abcdefg", 0, "ab-cd"},
        {"xx/x", "", '*', "**/*"},
        {"X(20)", "a longer value here", '.', "a.longer.value.here."},
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, 0);
        x.f.padCharacter = c.pad;
        SCOPED_TRACE(c.picture + " <- '" + c.value + "'");
        EXPECT_EQ(x.Show(c.value), c.shown);
    }
}

TEST(PictureDisplay, CodePageOfProgramData) {
    FieldFixture x("X(3)", 0);
    x.f.national.codePageMode = 1;
    EXPECT_EQ(x.Show("\x81\xB3z", 'p'), "\xFC z");
    EXPECT_EQ(x.Show("\x81\xB3z", 'x'), "\x81\xB3z");  // display text is not converted
    x.f.national.codePageMode = 3;
    EXPECT_EQ(x.Show("\x81\xB3z", 'p'), "\x81\xB3z");
}

TEST(PictureDeEdit, NumericInput) {
    struct Case {
        std::string picture, typed;
        char form;
        std::string stored;
    } cases[] = {
        {"ZZ9.99", "   1.5", 'v', "00150"},
        {"ZZ9.99", "1234  ", 'v', "#-6"},
        {"ZZ9.99", "1234  ", 'p', "23400"},   // surplus digits dropped
        {"ZZ9.99", "  1.555", 'v', "00155"},  // further decimals dropped
        {"ZZ9", "12A", 'v', "#-1"},
        {"ZZ9", "12A", 'p', "012"},
        {"ZZ9", "1Z2", 'v', "#-1"},
        {"ZZ9", "1,2", 'v', "012"},
        {"ZZ9", "-12", 'v', "#-1"},           // no sign position: '-' is refused
        {"ZZ9-", " 12-", 'p', "01r"},
        {"ZZ9-", "-12 ", 'p', "01r"},
        {"ZZ9-", " 12-", 'v', "01\""},        // display text: the digit minus 16
        {"ZZ9-", "+12 ", 'v', "012"},
        {"ZZ9-", " -0 ", 'v', "000"},         // no digit 1-9: positive
        {"ZZ9CR", " 12CR", 'p', "01r"},
        {"ZZ9DB", "  5 D", 'p', "00u"},
        // "CR" and "DB" are picture symbols: typed in either case under either case.
        {"zz9.99cr", "  1.50CR", 'p', "0015p"},
        {"zz9.99cr", "  1.50Cr", 'v', "0015 "},
        {"ZZ9.99CR", "  1.50cr", 'p', "0015p"},
        {"zz9db", " 12dB", 'p', "01r"},
        {"ZZ9Ck", " 12ck", 'v', "#-1"},  // no sign symbol: a literal matches only as it stands
        {"ZZ9Ck", " 12Ck", 'v', "012"},  // ... and without a sign position marks nothing
        {"$$9.99", " $1.25", 'v', "0125"},   // the first '$' stores no digit   // '$' is in the picture
        {"ZZ9.99", "  12  ", 'v', "01200"},   // no decimal typed: all integer digits
        {"9(5)", "1 2 3", 'v', "00123"},
        {"ZZ,ZZ9.99", "1,234.56 ", 'v', "0123456"},
        // The decimal character is looked for where the picture has it first.
        {"ZZZZ9.99", "1.5     ", 'v', "0000150"},     // typed left of the picture's
        {"ZZZZ9.99", "1.3  .5 ", 'p', "0000135"},     // the first one counts
        {"ZZZZ9.99", "\xAE   1.50", 'p', "0000150"},  // a byte above 0x7F is none
        {"ZZZZ9.99", "   12345", 'p', "1234500"},     // none typed
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, 'n');
        SCOPED_TRACE(c.picture + " <- '" + c.typed + "' " + c.form);
        EXPECT_EQ(x.Store(c.typed, c.form), c.stored);
    }
}

TEST(PictureDeEdit, OptionsChangeTheStoredForm) {
    FieldFixture sep("ZZ9.99-", 'n');
    sep.f.national.separateSign = true;
    EXPECT_EQ(DeEditFieldInput(sep.f, nullptr, 0, 'p', ByteView()), 6);
    EXPECT_EQ(sep.Store(" 12.34-"), "01234-");
    EXPECT_EQ(sep.Store(" 12.34 "), "01234+");
    EXPECT_EQ(sep.Store("  0.00-"), "00000+");

    FieldFixture ebc("ZZ9-", 'n');
    ebc.f.national.ebcdicSign = 'y';
    EXPECT_EQ(ebc.Store("120-", 'p'), "12}");
    EXPECT_EQ(ebc.Store("121-", 'p'), "12J");
    EXPECT_EQ(ebc.Store("121-", 'x'), std::string("12") + static_cast<char>('1' - 16));

    FieldFixture comma("ZZ9.99", 'n');
    comma.f.national.decimalFlags = 1;
    EXPECT_EQ(comma.Store("  1,5 "), "00150");
    EXPECT_EQ(comma.Store("1.234 "), "#-6");  // '.' is only a separator now

    FieldFixture stored("ZZ9.99", 'n');
    stored.f.layoutFlags = 8;
    stored.f.storedDecimals = 3;
    EXPECT_EQ(stored.Store("  1.5 ", 'p'), "01500");
    EXPECT_EQ(stored.Store("  1.5 ", 'v'), "00150");  // only program data is aligned

    FieldFixture blank("ZZ9", 'n');
    blank.f.zeroFill = 'n';
    EXPECT_EQ(blank.Store("   "), "   ");
    blank.f.zeroFill = 0;
    EXPECT_EQ(blank.Store("   "), "000");

    FieldFixture longer("ZZ9", 'n');
    longer.f.layoutFlags = 2;
    longer.f.dataLength = 6;
    EXPECT_EQ(longer.Store(" 12", 'p'), "000012");
    EXPECT_EQ(longer.Store(" 12", 'v'), "012");  // only program data is dataLength long
}

// Callers read the stored form out of buffers they never cleared: whatever a
// buffer held before, the bytes returned are the same.
TEST(PictureDeEdit, EveryStoredByteIsWrittenWhateverTheBufferHeld) {
    struct Case {
        std::string picture;
        uint8_t dataClass;
        std::string typed;
        char form;
        uint8_t layoutFlags = 0;
        int dataLength = 0;
        bool separateSign = false;
        uint8_t zeroFill = 0, dateOrder = 0;
    } cases[] = {
        {"ZZZZ9.99", 'n', "  12.5  ", 'v'},
        {"ZZZZ9.99", 'n', "  12.5  ", 'p', 2, 6},
        {"ZZZZ9.99", 'n', "  12.5  ", 'p', 2, 11},
        {"ZZ9.99-", 'n', " 12.34-", 'p', 0, 0, true},
        {"ZZ9-", 'n', " 12-", 'p'},
        {"ZZ9", 'n', "   ", 'v', 0, 0, false, 'n'},
        {"X(12)", 0, "SMITH", 'v'},
        {"X(4)", 0, "abcd", 'p', 2, 9},
        {"XX-XX", 0, "ab-cd", 'p', 2, 7},
        {"AAA", 0, "a b", 'v'},
        {"MM/DD/YYYY", 'd', "12/31/1999", 'v'},
        {"MM/DD/YYYY", 'd', "12/31/1999", 'p', 0, 0, false, 0, '/'},
        {"", 0, "ab", 'p', 2, 5},
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, c.dataClass);
        if (c.picture.empty()) x.f.widthChars = static_cast<int>(c.typed.size());
        x.f.layoutFlags = c.layoutFlags;
        x.f.dataLength = c.dataLength;
        x.f.national.separateSign = c.separateSign;
        x.f.zeroFill = c.zeroFill;
        x.f.dateOrder = c.dateOrder;
        SCOPED_TRACE(c.picture + " <- '" + c.typed + "' " + c.form);
        uint8_t ones[600], twos[600];
        std::memset(ones, 1, sizeof ones);
        std::memset(twos, 2, sizeof twos);
        const int n = static_cast<int>(c.typed.size());
        const int a = DeEditFieldInput(x.f, Bytes(c.typed), n, c.form, ByteView(ones, sizeof ones));
        const int b = DeEditFieldInput(x.f, Bytes(c.typed), n, c.form, ByteView(twos, sizeof twos));
        ASSERT_GT(a, 0);
        ASSERT_EQ(a, b);
        EXPECT_EQ(std::string(ones, ones + a), std::string(twos, twos + b));
    }
}

TEST(PictureDeEdit, ImpliedDecimals) {
    struct Case {
        std::string typed;
        char form;
        std::string stored;
    } cases[] = {
        {"125   ", 'v', "00125"},
        {"  125 ", 'v', "00125"},
        {"5     ", 'v', "00005"},
        {"12345 ", 'v', "12345"},
        {"123456", 'v', "#-6"},    // no longer fits the width
        {"123456", 'p', "23456"},  // its first character is dropped
        {"1.5   ", 'v', "00150"},  // a typed point wins
        {"      ", 'v', "00000"},
    };
    for (const Case& c : cases) {
        FieldFixture x("ZZ9.99", 'n');
        x.f.impliedDecimals = true;
        SCOPED_TRACE("'" + c.typed + "'");
        EXPECT_EQ(x.Store(c.typed, c.form), c.stored);
    }
}

TEST(PictureDeEdit, TextInput) {
    struct Case {
        std::string picture, typed;
        uint8_t dataClass, pad;
        char form;
        std::string stored;
    } cases[] = {
        {"AAA", "A1B", 0, 0, 'v', "#-5"},
        {"AAA", "a b", 0, 0, 'v', "a b"},
        {"AAA", "A1B", 0, 0, 'p', "A1B"},
        {"(999) 999-9999", "(555) 123-4567", 0, 0, 'v', "5551234567"},
        {"(999) 999-9999", "(55x) 123-4567", 0, 0, 'v', "#-1"},
        {"X(4)", "ab  ", 0, '_', 'v', "ab__"},
        {"X(4)", "12a ", 'n', 0, 'v', "#-1"},  // text picture of a numeric field
        {"XX-XX", "ab-cd", 0, 0, 'v', "abcd"},
        // Pictures of 'X' alone store the typed text as it stands.
        {"xX(2)x", "a bC", 0, '_', 'v', "a_bC"},
        {"X(3)", "a", 0, '*', 'p', "a**"},  // typed text shorter than the picture
        {"X(3)", "ab?", 0, 0, 'v', "ab?"},
        {"XXXX", "12ab", 'd', 0, 'v', "#-7"},  // a date field's 'X' still takes digits only
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, c.dataClass);
        x.f.padCharacter = c.pad;
        SCOPED_TRACE(c.picture + " <- '" + c.typed + "'");
        EXPECT_EQ(x.Store(c.typed, c.form), c.stored);
    }
    FieldFixture none("", 0);
    none.f.widthChars = 3;
    EXPECT_EQ(none.Store("a"), "a  ");
    none.f.layoutFlags = 2;
    none.f.dataLength = 2;
    EXPECT_EQ(none.Store("abc", 'p'), "ab");  // never past the stored length
    FieldFixture code("X(3)", 0);
    code.f.national.codePageMode = 1;
    EXPECT_EQ(code.Store("\xFC\xA7z", 'p'), "\x81\x15z");
    // A stored length beyond the picture is padded, one short of it cut.
    FieldFixture longer("X(3)", 0);
    longer.f.layoutFlags = 2;
    longer.f.dataLength = 5;
    longer.f.padCharacter = '_';
    EXPECT_EQ(longer.Store("a c", 'p'), "a_c__");
    longer.f.dataLength = 2;
    EXPECT_EQ(longer.Store("abc", 'p'), "ab");
}

TEST(PictureDates, OrdersDisplayAndStorage) {
    struct Case {
        uint8_t order;
        std::string stored;
    } cases[] = {
        {0, "20001231"}, {'d', "31122000"}, {'m', "12312000"}, {'/', "12/31/2000"},
    };
    for (const Case& c : cases) {
        FieldFixture x("MM/DD/YYYY", 'd');
        x.f.dateOrder = c.order;
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(x.Show(c.stored), "12/31/2000");
        EXPECT_EQ(x.Store("12/31/2000"), c.stored);
    }
    FieldFixture dmy("DD.MM.YY", 'd');
    dmy.f.dateOrder = 'd';
    EXPECT_EQ(dmy.Show("311299"), "31.12.99");
    EXPECT_EQ(dmy.Store("31.12.99"), "311299");
}

TEST(PictureDates, CenturyWindowAndChecks) {
    struct Case {
        std::string typed;
        int pivot;
        std::string stored;
    } cases[] = {
        {"12/31/99  ", 50, "19991231"},
        {"12/31/49  ", 50, "20491231"},
        {"12/31/99  ", -2, "99001231"},  // no window: the blanks take the pad
        {"12/31/1999", 50, "19991231"},  // four digits typed: kept
        {"12/31/5   ", 50, "20051231"},
        {"00/00/00  ", 50, "00000000"},  // all zero: an empty date, no century
        {"00/01/2000", 50, "#-7"},       // month 0
        {"02/29/1900", 50, "19000229"},  // divisible by 4 is enough
        {"02/29/2001", 50, "#-7"},
        {"04/31/2000", 50, "#-7"},
        {"13/01/2000", 50, "#-7"},
        {"1a/01/2000", 50, "#-7"},
        {"12-31-2000", 50, "#-7"},       // a wrong separator
    };
    for (const Case& c : cases) {
        FieldFixture x("MM/DD/YYYY", 'd');
        x.f.national.centuryPivot = c.pivot;
        SCOPED_TRACE("'" + c.typed + "'");
        EXPECT_EQ(x.Store(c.typed, 'v'), c.stored);
    }
    const std::string pic = "MM/DD/YYYY";
    auto check = [&](const std::string& v) {
        return CheckDate(Bytes(pic), 10, Bytes(v), static_cast<int>(v.size()), 2, 2, 4, 0);
    };
    EXPECT_EQ(check("00000000"), 0);
    EXPECT_EQ(check("20000229"), 0);
    EXPECT_EQ(check("20000230"), -1);
    EXPECT_EQ(check("20001100"), -1);
    EXPECT_EQ(check("2000"), -1);  // a short value has month and day 0
}

TEST(PictureCobol, PictureOfTheStoredForm) {
    struct Case {
        std::string picture;
        uint8_t dataClass;
        bool separateSign;
        uint8_t layoutFlags, storedDecimals;
        std::string cobol;
    } cases[] = {
        {"-ZZ9.99", 'n', false, 0, 0, "S9(03)V9(02)"},
        {"+Z(3)9.99", 'n', true, 0, 0, "S9(04)V9(02)"},
        {"Z(5)9", 'n', false, 0, 0, "9(006)"},
        {"X(10)", 0, false, 0, 0, "X(0010)"},
        {"MM/DD/YYYY", 'd', false, 0, 0, "9(0008)"},
        {".99", 'n', false, 0, 0, "V9(02)"},
        {"ZZ9", 'n', false, 8, 5, "VP(02)9(03)"},  // more decimals than digits
        {"X(4)", 'n', false, 0, 0, "X(0004)"},     // text picture of a numeric field
        {"9(120).9(3)", 'n', false, 0, 0, "9(120)V9(03)"},  // counts widen, never wrap
    };
    for (const Case& c : cases) {
        FieldFixture x(c.picture, c.dataClass);
        x.f.national.separateSign = c.separateSign;
        x.f.layoutFlags = c.layoutFlags;
        x.f.storedDecimals = c.storedDecimals;
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(x.Cobol(), c.cobol);
        // DeEditFieldInput without typed text writes the same picture.
        char out[64];
        int n = DeEditFieldInput(x.f, nullptr, 0, 'p', ByteView(out, sizeof out));
        EXPECT_EQ(std::string(out, static_cast<size_t>(std::max(n, 0))), c.cobol);
    }
    FieldFixture slash("MM/DD/YYYY", 'd');
    slash.f.dateOrder = '/';
    EXPECT_EQ(slash.Cobol(), "X(0010)");
    FieldFixture kept("ZZ9", 'n');
    kept.f.displayForm = true;
    EXPECT_EQ(kept.Cobol(), "X(0003)");
}

TEST(PictureText, JustificationAndCase) {
    struct Case {
        std::string text;
        char how;
        std::string result;
    } cases[] = {
        {"  ab ", 'l', "ab   "}, {" ab  ", 'r', "   ab"}, {"ab   ", 'c', " ab  "},
        {"a    ", 'c', "  a  "}, {"     ", 'c', "     "}, {"abcde", 'r', "abcde"},
        {"ab\xE9\xF7z", 'u', "AB\xC9\xF7Z"}, {"AB\xC9\xD7Z", 'o', "ab\xE9\xD7z"},
        {"\xFF\xFE", 'u', "\xFF\xDE"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> t(c.text.begin(), c.text.end());
        int n = static_cast<int>(t.size());
        switch (c.how) {
            case 'l': LeftJustifyText(t.data(), n); break;
            case 'r': RightJustifyText(t.data(), n); break;
            case 'c': CentreText(t.data(), n); break;
            case 'u': UpperCaseText(t.data(), n); break;
            default: LowerCaseText(t.data(), n); break;
        }
        EXPECT_EQ(std::string(t.begin(), t.end()), c.result) << c.text << " " << c.how;
    }
    FieldFixture x("X(3)", 0);
    EXPECT_EQ(CaseConversionLength(x.f, 30), kLocalBuild ? 4 : 30);
    EXPECT_EQ(CaseConversionLength(x.f, 2), 2);
}

TEST(PictureBounds, HugeAndNegativeSizesStayInside) {
    std::string big = "Z(400),Z(200)9.9(50)-";
    FieldFixture x(big, 'n');
    std::string value(600, '7');
    uint8_t text[kDisplayTextSize + 8];
    std::memset(text, '#', sizeof text);
    std::vector<uint8_t> v(value.begin(), value.end());
    EditValueForDisplay(x.f, v.data(), 600, 'p', ByteView(text, kDisplayTextSize));
    EXPECT_EQ(text[kDisplayTextSize], '#');
    text[10] = '#';
    EditValueForDisplay(x.f, v.data(), -5, 'p', ByteView(text, 10));
    EXPECT_EQ(text[10], '#');
    EditValueForDisplay(x.f, nullptr, 100, 'p', ByteView(text, kDisplayTextSize));

    x.f.layoutFlags = 2;
    x.f.dataLength = 30000;
    uint8_t small[8];
    std::memset(small, '#', sizeof small);
    int n = DeEditFieldInput(x.f, v.data(), 600, 'p', ByteView(small, 4));
    EXPECT_EQ(n, 30000);  // the stored length, though only the view was written
    EXPECT_EQ(small[4], '#');
    x.f.widthChars = -3;
    EXPECT_GE(DeEditFieldInput(x.f, v.data(), -1, 'v', ByteView(small, 4)), kPictureTooLong);
    x.f.format = nullptr;
    x.f.formatLength = 9999;
    EXPECT_EQ(DeEditFieldInput(x.f, nullptr, 0, 'v', ByteView()), 0);
}

}  // namespace
}  // namespace kiv
