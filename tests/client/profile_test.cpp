// The profile functions over one INI text: lookup rules, defaults, cutting and
// the name lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/client/client_test_support.h"
#include "win32/profile.h"

namespace {

using talv_test::ClientWorkDir;
using talv_test::WriteFileText;

// Line ends are mixed: CRLF at first, a bare LF from [clientconfig] on, and none after B=2, so a
// key closed by the end of the text is read too. Port and [ServerConfig] each stand twice with
// different contents, and the expected results below depend on which comes first.
const char kProfile[] =
    "; leading comment\r\n"
    "top=no section\r\n"
    "[ServerConfig]\r\n"
    "  Port = 6100  \r\n"
    "LogFileName=C:\\logs\\talv.log\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Semi=a;b\r\n"
    "Empty=\r\n"
    "Negative=-42\r\n"
    "Garbage=abc\r\n"
    "Trailing=17xyz\r\n"
    "NoEquals\r\n"
    "Port=7000\r\n"
    "[clientconfig]\n"
    "DefaultServer=SRV1\n"
    ";DefaultServer=commented\n"
    "[ServerConfig]\n"
    "Late=second section of the same name\n"
    "[Other]\n"
    "A=1\n"
    "B=2";

struct TextCase {
    const char* section;
    const char* key;
    const char* def;
    // Room offered to the call, final zero included; it must not exceed the 64 bytes of the test's
    // buffer.
    uint32_t size;
    const char* expected;
    // Characters stored, without the final zero: size 8 cuts the 16-character log file name to 7.
    uint32_t expectedCount;
};

TEST(ProfileTest, StringLookupFollowsThePlatformRules) {
    ClientWorkDir dir;
    dir.WriteIni(kProfile);
    const std::string file = dir.File("talverin.ini");
    const TextCase cases[] = {
        {"ServerConfig", "Port", "", 64, "6100", 4},  // trimmed, and the first key wins
        {"serverconfig", "PORT", "", 64, "6100", 4},  // names without case
        {"ServerConfig", "LogFileName", "", 64, "C:\\logs\\talv.log", 16},
        {"ServerConfig", "Quoted", "", 64, "  spaced  ", 10},
        {"ServerConfig", "Single", "", 64, "x", 1},
        {"ServerConfig", "Half", "", 64, "\"open", 5},
        {"ServerConfig", "Semi", "", 64, "a;b", 3},
        {"ServerConfig", "Empty", "dflt", 64, "", 0},        // present but empty: no default
        {"ServerConfig", "Missing", "dflt  ", 64, "dflt", 4}, // default loses trailing blanks
        {"ServerConfig", "Missing", nullptr, 64, "", 0},
        {"ServerConfig", "NoEquals", "d", 64, "d", 1},
        {"ServerConfig", "Late", "d", 64, "d", 1},            // only the first section counts
        {"ServerConfig", "top", "d", 64, "d", 1},
        {"ClientConfig", "DefaultServer", "", 64, "SRV1", 4},
        {"ServerConfig", "LogFileName", "", 8, "C:\\logs", 7},  // cut to size - 1
        {"NoSuchSection", "Port", "5000", 64, "5000", 4},
    };
    for (const TextCase& c : cases) {
        char out[64];
        // The fill leaves no stray zeros, so a result without its own final zero would run on into
        // '#' and fail the comparison.
        std::memset(out, '#', sizeof out);
        uint32_t n = GetPrivateProfileStringA(c.section, c.key, c.def, out, c.size, file.c_str());
        EXPECT_STREQ(out, c.expected) << c.section << "/" << (c.key ? c.key : "(null)");
        EXPECT_EQ(n, c.expectedCount) << c.section << "/" << (c.key ? c.key : "(null)");
    }
}

TEST(ProfileTest, IntegersAndTheirDefaults) {
    ClientWorkDir dir;
    dir.WriteIni(kProfile);
    const std::string file = dir.File("talverin.ini");
    struct Case {
        const char* key;
        int32_t def;
        int32_t expected;
    } cases[] = {
        {"Port", 1, 6100}, {"Negative", 1, -42}, {"Garbage", 9, 0}, {"Trailing", 9, 17},
        {"Empty", 9, 9},   {"Missing", 5000, 5000},
    };
    // The call returns an unsigned number, so the cast brings -42 back. Text that does not start
    // with a number gives 0 and not the default, reading stops at the first other character (17xyz
    // gives 17), and a key that is present but empty gives the default.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("ServerConfig", c.key, c.def, file.c_str())),
                  c.expected)
            << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("ServerConfig", "Port", 3, (file + ".missing").c_str()), 3u);
}

TEST(ProfileTest, NameListsAreZeroSeparatedAndCutAsThePlatformCutsThem) {
    ClientWorkDir dir;
    dir.WriteIni(kProfile);
    const std::string file = dir.File("talverin.ini");
    char out[64];
    // A null key asks for the section's key names. The count takes in the zero after each name but
    // not the extra one at the end, so A and B give 4, and n + 1 = 5 characters show both closing
    // zeros.
    uint32_t n = GetPrivateProfileStringA("Other", nullptr, "", out, sizeof out, file.c_str());
    EXPECT_EQ(std::string(out, n + 1), std::string("A\0B\0\0", 5));
    n = GetPrivateProfileStringA(nullptr, nullptr, "", out, sizeof out, file.c_str());
    EXPECT_EQ(std::string(out, n + 1), std::string("ServerConfig\0clientconfig\0Other\0\0", 33));
    // A list that is cut keeps size - 2 characters, here 6, because it has to end in two zeros and
    // not one.
    n = GetPrivateProfileStringA(nullptr, nullptr, "", out, 8, file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(out, 8), std::string("Server\0\0", 8));
}

TEST(ProfileTest, BareNamesAreLookedForInTheWindowsDirectory) {
    ClientWorkDir dir;
    WriteFileText(dir.File("app.ini"), "[S]\nK=from windir\n");
    // A file name without a directory is looked up in the directory WINDIR names. The variable is
    // cleared before the check so that it cannot reach later tests.
    setenv("WINDIR", dir.path().c_str(), 1);
    char out[32];
    GetPrivateProfileStringA("S", "K", "", out, sizeof out, "app.ini");
    unsetenv("WINDIR");
    EXPECT_STREQ(out, "from windir");
}

}  // namespace
