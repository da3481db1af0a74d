// National options from the configuration, the code-page tables and the
// overpunched sign, in both builds.
#include "runtime/national.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/build.h"
#include "runtime/config.h"

namespace kiv {
namespace {

// Configuration text with the product prefix put before every "?" key.
void Configure(const std::string& keys) {
    // The text begins and ends with a blank, so the first and last keys have one on both sides
    // like those in between.
    std::string text = " ";
    for (char c : keys) {
        if (c == '?') text += GetPrefix();
        else text += c;
    }
    text += " ";
    SetConfigText(text.data(), static_cast<int>(text.size()));
    // The options are read once and then kept, so without this a second Configure in one test
    // would have no effect on the next load.
    ForgetNationalOptions();
}

class NationalTest : public ::testing::Test {
protected:
    // Leaves a configuration without keys and no remembered options, so one test's settings do not
    // reach the next.
    void TearDown() override { Configure(""); }
};

TEST_F(NationalTest, OptionsAreReadOnce) {
    // The value 3 of ?DEC switches on both the decimal comma and the jump option. ?IGI=1x shows
    // that a letter behind the digit does not spoil the value.
    Configure("?DEC=3 ?SGN=1 ?CEN=50 ?HID=1 ?GRI=0 ?IGI=1x ?EUR=213 ?IBM=1");
    LoadNationalOptions();
    EXPECT_TRUE(IsDecimalComma());
    EXPECT_TRUE(IsDecimalJumpOff());
    EXPECT_TRUE(GetSignOption());
    int pivot = 0;
    // The return value says whether a pivot is set; the pivot itself comes back through the
    // pointer.
    EXPECT_EQ(GetCenturyPivot(&pivot), 1);
    EXPECT_EQ(pivot, 50);
    EXPECT_TRUE(GetHidOption());
    EXPECT_FALSE(GetGriOption());
    EXPECT_TRUE(GetIgiOption());
    EXPECT_EQ(GetNationalOptions().euroCode, 213);
    EXPECT_EQ(GetOicOption(), kLocalBuild ? 1 : 3);

    // A second load keeps what the first one read.
    std::string text = " ";
    // Replaces the text directly and not through Configure, which would also forget the options
    // and so defeat the check.
    SetConfigText(text.data(), 1);
    LoadNationalOptions();
    EXPECT_TRUE(IsDecimalComma());
    EXPECT_EQ(GetCenturyPivot(&pivot), 1);
}

TEST_F(NationalTest, DefaultsAndUnreadableValues) {
    // The rows mark the limits. ?EUR takes 128 but gives 0 for 127 and 256, and ?CEN=5x0 yields 50
    // because the letter between the digits is passed over.
    struct Case {
        std::string keys;
        int16_t decimalFlags;
        int pivot;  // -2 unset
        int euro;
    } cases[] = {
        {"", 0, -2, 0},
        {"?DEC=2 ?CEN=x5", 2, -2, 0},  // ?CEN must begin with a digit
        {"?CEN=5x0 ?EUR=127", 0, 50, 0},
        {"?EUR=256", 0, -2, 0},
        {"?EUR=128", 0, -2, 128},
        {"?DEC=abc", 0, -2, 0},
    };
    for (const Case& c : cases) {
        Configure(c.keys);
        LoadNationalOptions();
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(GetNationalOptions().decimalFlags, c.decimalFlags);
        EXPECT_EQ(GetNationalOptions().centuryPivot, c.pivot);
        EXPECT_EQ(GetNationalOptions().euroCode, c.euro);
        // No row sets ?SGN or ?IBM, so these two must stay off in both builds.
        EXPECT_FALSE(GetSignOption());
        EXPECT_EQ(GetOicOption(), 0);
    }
}

TEST_F(NationalTest, EbcdicConventionIsReadAtItsFirstUse) {
    Configure("");
    LoadNationalOptions();
    Configure("?EBC=1");  // set after the load: still seen, since it is read at first use
    // '}' is a negative zero in the EBCDIC form: decoding returns -1 and leaves the plain digit
    // '0'.
    uint8_t v[] = {'1', '2', '}'};
    EXPECT_EQ(DecodeSignOverpunch(v, 3, 'p'), -1);
    EXPECT_EQ(v[2], '0');
    std::string off = " ";
    // The new text has no ?EBC, and the options are not forgotten, so the decode and encode below
    // still use the EBCDIC letters.
    SetConfigText(off.data(), 1);  // kept once read
    uint8_t w[] = {'1', '2', 'A'};
    EXPECT_EQ(DecodeSignOverpunch(w, 3, 'p'), 0);
    EXPECT_EQ(w[2], '1');
    // The last byte is the '1' left by the decode above, and 'J' is its negative form.
    EncodeSignOverpunch(w, 3, 'p', true);
    EXPECT_EQ(w[2], 'J');
}

TEST(SignOverpunch, DecodeAndEncodeEveryDigit) {
    // The index in both arrays is the digit. Positive values stay plain digits in every form. The
    // negatives are 0x70 + digit for 'p', 0x20 + digit for 'x', and '}' followed by 'J' to 'R' for
    // EBCDIC.
    struct Case {
        char form;
        bool ebcdic;
        uint8_t positive[10], negative[10];
    } cases[] = {
        {'p', false, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         {'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y'}},
        {'p', true, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         {'}', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R'}},
        {'x', false, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29}},
    };
    for (const Case& c : cases) {
        for (int d = 0; d < 10; ++d) {
            SCOPED_TRACE(std::string(1, c.form) + (c.ebcdic ? " ebcdic " : " ") + std::to_string(d));
            // The leading '1' is there to show that only the last byte carries the sign.
            uint8_t v[2] = {'1', static_cast<uint8_t>('0' + d)};
            EncodeSignOverpunchAs(v, 2, c.form, false, c.ebcdic);
            EXPECT_EQ(v[1], c.positive[d]);
            // Works on the result of the encode above, which is possible because the positive form
            // is the plain digit again.
            EncodeSignOverpunchAs(v, 2, c.form, true, c.ebcdic);
            EXPECT_EQ(v[1], c.negative[d]);
            EXPECT_EQ(v[0], '1');
            // The first decode strips the sign and returns -1; the second meets a plain digit,
            // returns 0 and changes nothing. In form 'p', 's' becomes '3' and then stays '3'.
            EXPECT_EQ(DecodeSignOverpunchAs(v, 2, c.form, c.ebcdic), -1);
            EXPECT_EQ(v[1], '0' + d);
            EXPECT_EQ(DecodeSignOverpunchAs(v, 2, c.form, c.ebcdic), 0);
            EXPECT_EQ(v[1], '0' + d);
        }
    }
    // The EBCDIC positive forms are read too.
    uint8_t v[] = {'{'};
    EXPECT_EQ(DecodeSignOverpunchAs(v, 1, 'p', true), 0);
    EXPECT_EQ(v[0], '0');
    uint8_t a[] = {'I'};
    EXPECT_EQ(DecodeSignOverpunchAs(a, 1, 'p', true), 0);
    EXPECT_EQ(a[0], '9');
    uint8_t none[] = {'x'};
    // A length of 0 must leave the byte alone, and a null pointer must give 0 even with a length
    // of 5.
    EXPECT_EQ(DecodeSignOverpunchAs(none, 0, 'p', false), 0);
    EXPECT_EQ(DecodeSignOverpunchAs(nullptr, 5, 'p', false), 0);
    EXPECT_EQ(none[0], 'x');
}

TEST(CodePages, TablesAsSpecifiedAndRoundTrips) {
    // back usually equals oem. Where the ANSI side has no counterpart the result is a blank, and
    // the way back can only give a blank: 0xB3 becomes ' ' and stays ' '.
    struct Case {
        uint8_t oem, ansi, back;  // oem -> ansi, ansi -> back
    } cases[] = {
        {0x81, 0xFC, 0x81}, {0xB3, ' ', ' '}, {0x41, 0x41, 0x41}, {0x0A, 0x0A, 0x0A},
        {0x0D, 0x0D, 0x0D}, {0x01, ' ', ' '}, {0x0F, 0xA8, 0x0F}, {0x15, 0xA7, 0x15},
        {0x14, 0xB6, 0x14},  // the hard line end survives both ways
        {0x98, 0xFD, 0x98}, {0xED, 0xD8, 0xED}, {0xAA, ' ', ' '}, {0xF6, ' ', ' '},
        {0xFF, ' ', ' '}, {0xE1, 0xDF, 0xE1}, {0x9C, 0xA3, 0x9C}, {0x7F, 0x7F, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.oem));
        EXPECT_EQ(OemToAnsiByte(c.oem, 0), c.ansi);
        EXPECT_EQ(AnsiToOemByte(c.ansi, 0), c.back);
    }
    // One-way cases, kept apart because several ANSI letters share an OEM one: 0xC0 and 0xC3 both
    // become 'A', which cannot lead back to either.
    struct Back {
        uint8_t ansi, oem;
    } backs[] = {
        {0xC0, 'A'}, {0xC3, 'A'}, {0xCB, 'E'}, {0xCC, 'I'}, {0xD5, 'O'}, {0xDB, 'U'},
        {0xDD, 'Y'}, {0xE3, 'a'}, {0xF5, 'o'}, {0xD7, 'O'}, {0xF7, 'o'}, {0xF8, 0xED},
        {0xA0, ' '}, {0xAC, ' '}, {0xFF, ' '}, {0x93, 0x93}, {0x80, 0x80}, {0xC4, 0x8E},
    };
    for (const Back& b : backs) {
        SCOPED_TRACE(static_cast<int>(b.ansi));
        EXPECT_EQ(AnsiToOemByte(b.ansi, 0), b.oem);
    }
    // The euro code moves a single pair: with 213 (0xD5) that OEM byte and ANSI 0x80 stand for
    // each other, while with 0 the table above leaves 0x80 as it is.
    EXPECT_EQ(OemToAnsiByte(0xD5, 213), 0x80);
    EXPECT_EQ(AnsiToOemByte(0x80, 213), 0xD5);
}

TEST_F(NationalTest, ConversionFollowsTheMode) {
    Configure("?IBM=1 ?EUR=213");
    LoadNationalOptions();
    uint8_t text[] = {0x81, 0xD5, 'a', 0xB3};
    // Source and target are the same buffer, which the conversion has to allow.
    ConvertOemToAnsi(4, text, text);  // in place
    if (kLocalBuild) {
        // The literal is split because "\x80a" would be read as one hex escape. 0xD5 becomes 0x80
        // through ?EUR=213, and 0xB3 becomes a blank that the way back cannot restore.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "\xFC\x80" "a ");
        ConvertAnsiToOem(4, text, text);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "\x81\xD5" "a ");
    } else {
        // The windowed runtime leaves field text alone.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 4), "\x81\xD5" "a\xB3");
    }
    // The message file is converted in both builds, from 0x80 up only.
    uint8_t message[] = {0x81, 0x0F, 'x'};
    uint8_t out[3];
    ConvertMessageFileText(3, message, out);
    // 0x0F stays as it is here, although OemToAnsiByte turns it into 0xA8.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "\xFC\x0Fx");
    ConvertOemToAnsi(-4, text, text);  // nothing happens
}

}  // namespace
}  // namespace kiv
