// Digit writing and reading, trimming and the date, in both builds.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "runtime/build.h"
#include "runtime/text_routines.h"

namespace kiv {
namespace {

// A width of 1 to 5 writes that many low digits of the value taken as unsigned 16 bits, padded
// with zeros: 70000 - 65536 = 4464 gives "04464", and 12345 in two digits gives "45". Width -1
// writes the signed number from the left, fills it with blanks to five characters and returns its
// length; the local build writes nothing there. Other widths leave the buffer alone in both
// builds.
TEST(TextRoutines, WriteDecimalDigitsWritesExactlyItsWidth) {
    struct Case {
        int value;
        int width;
        const char* kivText;  // the 8-byte buffer after the call, '#' untouched
        int kivResult;
        const char* dm6Text;
        int dm6Result;
    } cases[] = {
        {7, 3, "007#####", 0, "007#####", 0},
        {12345, 2, "45######", 0, "45######", 0},
        {0, 1, "0#######", 0, "0#######", 0},
        {-1, 5, "65535###", 0, "65535###", 0},
        {70000, 5, "04464###", 0, "04464###", 0},
        {-42, -1, "-42   ##", 3, "########", 0},
        {0, -1, "0    ###", 1, "########", 0},
        {100, -1, "100  ###", 3, "########", 0},
        {12345, -1, "12345###", 5, "########", 0},
        {-32768, -1, "-32768##", 6, "########", 0},
        {40000, -1, "-25536##", 6, "########", 0},  // taken as signed 16 bits
        {5, 0, "########", 0, "########", 0},
        {5, 6, "########", 0, "########", 0},
        {5, -2, "########", 0, "########", 0},
    };
    for (const Case& c : cases) {
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        int result = WriteDecimalDigits(c.value, buffer, c.width);
        SCOPED_TRACE(testing::Message() << "value " << c.value << " width " << c.width);
        // All eight bytes are compared, so a terminating zero or a digit beyond the width would
        // show.
        EXPECT_EQ(std::string(buffer, sizeof buffer), kLocalBuild ? c.dm6Text : c.kivText);
        EXPECT_EQ(result, kLocalBuild ? c.dm6Result : c.kivResult);
    }
}

// The calls run while the table is being built, and the loop merely compares. Digits are gathered
// in 16 bits, so "70000" wraps to 4464 and "65535" reads as -1. A negative length counts as no
// characters.
TEST(TextRoutines, ParseTrimFillAndUpperCase) {
    struct Case {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"ParseDigits skips other characters", ParseDigits("1a2 3", 5), 123},
        {"ParseDigits reads only n characters", ParseDigits("1234", 2), 12},
        {"ParseDigits wraps at 16 bits", ParseDigits("70000", 5), 4464},
        {"ParseDigits 65535 is -1", ParseDigits("65535", 5), -1},
        {"ParseDigits negative length", ParseDigits("12", -3), 0},
        {"TrimmedLength blanks", TrimmedLength("ab  ", 4), 2},
        {"TrimmedLength blanks and zero bytes", TrimmedLength("ab\0 \0", 5), 2},
        {"TrimmedLength keeps leading blanks", TrimmedLength(" a", 2), 2},
        {"TrimmedLength all blank", TrimmedLength("    ", 4), 0},
        {"TrimmedLength negative length", TrimmedLength("ab", -1), 0},
        {"IsFilledWith all equal", IsFilledWith("***", 3, '*'), 0},
        {"IsFilledWith one differs", IsFilledWith("**x", 3, '*'), -1},
        {"IsFilledWith only n characters", IsFilledWith("**x", 2, '*'), 0},
        {"ToUpperAscii a", ToUpperAscii('a'), 'A'},
        {"ToUpperAscii z", ToUpperAscii('z'), 'Z'},
        {"ToUpperAscii backquote", ToUpperAscii('`'), '`'},
        {"ToUpperAscii brace", ToUpperAscii('{'), '{'},
        {"ToUpperAscii upper stays", ToUpperAscii('Q'), 'Q'},
        {"ToUpperAscii non-ASCII stays", ToUpperAscii('\xE4'), '\xE4'},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// The date in the form the routine is expected to write, in local time. Eleven bytes hold its ten
// characters and the terminating zero that strftime adds.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[11];
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

TEST(TextRoutines, FormatCurrentDateWritesTenCharactersOfToday) {
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    // The date is taken before and after the call, since midnight may pass in between; either one
    // is accepted.
    std::string before = Today();
    FormatCurrentDate(buffer);
    std::string after = Today();
    std::string written(buffer, 10);
    EXPECT_TRUE(written == before || written == after) << written;
    // The routine writes its ten characters without a terminating zero, so the eleventh byte still
    // holds the fill.
    EXPECT_EQ(buffer[10], '#');
}

}  // namespace
}  // namespace kiv
