// The configuration lookup: ConfigText, file and environment in both builds,
// the choice of the file, the one-value cache and SET-PREFIX.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/build.h"
#include "runtime/call_interface.h"
#include "runtime/config.h"
#include "runtime/file_layer.h"
#include "runtime/function_codes.h"
#include "tests/support/temp_dir.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// '@' in a case stands for the prefix of the build.
std::string Expand(const std::string& text) {
    // The prefix is read at each call, so the same text expands differently after SET-PREFIX: once
    // the prefix is ABC, "@DBG=1" becomes "ABCDBG=1". A case therefore cannot contain a literal
    // '@'.
    std::string out;
    for (char c : text) {
        if (c == '@') out += GetPrefix();
        else out += c;
    }
    return out;
}

// Creates missing parent directories, so a name such as "conf/alt.cfg" works, and replaces a file
// that is already there. Binary mode keeps "\r\n" and a lone "\n" as written, since the cases
// depend on the exact line end. The unnamed stream closes at the end of its statement, so a
// following lookup finds the whole content on disk.
void Write(const std::string& path, const std::string& content) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// The argument is often a temporary that is gone once the calling statement ends, before the first
// lookup runs.
void SetText(const std::string& text) {
    SetConfigText(text.c_str(), static_cast<int>(text.size()));
}

// The quotes keep an empty value, shown as two quotes, apart from a null result, shown as none.
std::string Show(const char* value) { return value ? "\"" + std::string(value) + "\"" : "none"; }

// SET-PREFIX as an application calls it: a NameBlock with the prefix after the result word.
void CallSetPrefix(const char* prefix) {
    // Two bytes for the result word and eight for the name. A short prefix leaves zeros behind it:
    // "ABC" fills bytes 2 to 4 and bytes 5 to 9 stay zero.
    uint8_t block[10] = {};
    std::memcpy(block + 2, prefix, std::min<size_t>(std::strlen(prefix), 8));
    DispatchInternalCall(SET_PREFIX, block);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;
// Reset removes these names from the environment. A test that sets a further key there must add it
// here or unset it itself, or the value leaks into later tests.
const char* const kTestedVariables[] = {"DBG", "DIR", "CFG", "DUP", "MSG"};

// The text, the open file, the prefix and the environment belong to the process and not to this
// object, so they are cleared both before and after each test.
class Config : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    void Reset() {
        // Closing also drops the text and lets the next lookup search for a file again.
        CloseConfigFile();
        SetPrefix(kInitialPrefix);
        // Variables are cleared under both prefixes the cases store them with. The environment is
        // asked last, so a leftover there would answer a lookup that should find nothing.
        for (const char* prefix : {kInitialPrefix, "ABC"})
            for (const char* key : kTestedVariables) unsetenv((std::string(prefix) + key).c_str());
        unsetenv("KIVTEST_PLAIN");
    }
    test::TempDir dir;
};

// Each row sets up its sources in a fresh directory, makes one checked lookup and compares it with
// the column for the running build.
TEST_F(Config, LookupCases) {
    // Longer than the 255 characters a value may have. The expected value is a pointer 45
    // characters in, which leaves 300 - 45 = 255, so this string must outlive the table.
    const std::string x300(300, 'x');
    struct Case {
        const char* what;
        std::string text;  // ConfigText
        // With both present, the prefix plus MYOWN.CFG wins over the prefix plus .CFG. A plain
        // name in the CFG variable takes the place of the latter, while ".;alt.cfg" tries .CFG
        // first and then alt.cfg.
        Pairs files;       // name, content
        Pairs environment;
        // Not expanded: '?' itself stands for the current prefix. Without it the key is an
        // environment name and the text is not consulted, and "?CFG" finds nothing even where text
        // and environment both hold it.
        const char* key;
        const char* kiv;  // null: none
        // Expected when kLocalBuild is set. The columns differ where a value holds a blank: from a
        // file, "C:\PANELS; D:\MORE" comes back whole in the other build, but here it ends at the
        // blank as "C:\PANELS;".
        const char* dm6;
        const char* newPrefix = nullptr;  // SET-PREFIX after a first lookup
    } cases[] = {
        {"blank-separated text, first key", "@DBG=2 @DIR=C:\\A", {}, {}, "?DBG", "2", "2"},
        {"blank-separated text, second key", "@DBG=2 @DIR=C:\\A", {}, {}, "?DIR", "C:\\A", "C:\\A"},
        {"a file value runs to the carriage return in KIV only", "",
         {{"@MYOWN.CFG", "@DIR=C:\\PANELS; D:\\MORE\r\n@DBG=1\r\n"}}, {}, "?DIR",
         "C:\\PANELS; D:\\MORE", "C:\\PANELS;"},
        {"a line feed ends a file value", "", {{"@MYOWN.CFG", "@DIR=a\n@DBG=1\n"}}, {}, "?DIR", "a", "a"},
        {"no '=' after the name", "", {{"@MYOWN.CFG", "@DBG2\r\n"}}, {}, "?DBG", "2", "2"},
        {"a second '=' belongs to the value", "@DBG==2 ", {}, {}, "?DBG", "=2", "=2"},
        {"an empty file value asks the environment", "", {{"@MYOWN.CFG", "@DBG=\r\n@DBG=3\r\n"}},
         {{"@DBG", "7"}}, "?DBG", "7", "7"},
        {"an empty file value and no environment", "", {{"@MYOWN.CFG", "@DBG=\r\n"}}, {}, "?DBG",
         nullptr, nullptr},
        {"a name inside another value is no match", "", {{"@MYOWN.CFG", "@MSG=/m/@DBG.txt\r\n"}}, {},
         "?DBG", nullptr, nullptr},
        {"a longer name is no match", "K@DBG=2 ", {}, {}, "?DBG", nullptr, nullptr},
        {"a name after a line end matches", "", {{"@MYOWN.CFG", "#x\n@DBG=3\n"}}, {}, "?DBG", "3", "3"},
        {"the last line needs no line end", "", {{"@MYOWN.CFG", "@DIR=a\r\n@DBG=4"}}, {}, "?DBG", "4",
         "4"},
        {"the text comes before the file", "@DBG=1 ", {{"@MYOWN.CFG", "@DBG=2\r\n"}}, {}, "?DBG", "1",
         "1"},
        {"a text value ends where the text ends", "@DBG=1", {{"@MYOWN.CFG", "@DIR=x\r\n"}}, {}, "?DBG",
         "1", "1"},
        {"the file when the text lacks the key", "@DIR=a ", {{"@MYOWN.CFG", "@DBG=2\r\n"}}, {}, "?DBG",
         "2", "2"},
        {"the environment last", "@DIR=a ", {{"@MYOWN.CFG", "@DUP=1\r\n"}}, {{"@DBG", "5"}}, "?DBG",
         "5", "5"},
        {"a text starting with a control byte ends values at it in KIV", "\n@DIR=a b\n@DBG=2", {}, {},
         "?DIR", "a b", "a"},
        {"a value stops at 255 characters", "", {{"@MYOWN.CFG", "@DIR=" + x300 + "\r\n"}}, {}, "?DIR",
         x300.c_str() + 45, x300.c_str() + 45},
        {"a name across the file's 512-byte blocks", "",
         {{"@MYOWN.CFG", std::string(508, ' ') + "@DIR=abc\r\n"}}, {}, "?DIR", "abc", "abc"},
        {"a value across the file's blocks", "",
         {{"@MYOWN.CFG", std::string(500, ' ') + "@DIR=vvvvvvvvvvvvvvvvvvvv\r\n"}}, {}, "?DIR",
         "vvvvvvvvvvvvvvvvvvvv", "vvvvvvvvvvvvvvvvvvvv"},
        {"the text is cut to 512 bytes", std::string(503, ' ') + "@DBG=12345", {}, {}, "?DBG", "12",
         "12"},
        {"?CFG is no key", "@CFG=x ", {}, {{"@CFG", "y"}}, "?CFG", nullptr, nullptr},
        {"a key without '?' is an environment name", "KIVTEST_PLAIN=t ", {},
         {{"KIVTEST_PLAIN", "abc"}}, "KIVTEST_PLAIN", "abc", "abc"},
        {"MYOWN.CFG comes first", "", {{"@MYOWN.CFG", "@DBG=m"}, {"@.CFG", "@DBG=p"}}, {}, "?DBG", "m",
         "m"},
        {"without CFG in the environment, .CFG", "", {{"@.CFG", "@DBG=p"}}, {}, "?DBG", "p", "p"},
        {"CFG in the environment names the file", "", {{"other.cfg", "@DBG=o"}, {"@.CFG", "@DBG=p"}},
         {{"@CFG", "other.cfg"}}, "?DBG", "o", "o"},
        {"a plain CFG name is the only candidate", "", {{"@.CFG", "@DBG=p"}},
         {{"@CFG", "missing.cfg"}}, "?DBG", nullptr, nullptr},
        {"CFG '.;name' tries .CFG first", "", {{"@.CFG", "@DBG=p"}, {"alt.cfg", "@DBG=a"}},
         {{"@CFG", ".;alt.cfg"}}, "?DBG", "p", "p"},
        {"CFG '.;name' then the name", "", {{"conf/alt.cfg", "@DBG=a"}}, {{"@CFG", ".;conf\\alt.cfg"}},
         "?DBG", "a", "a"},
        {"the file is not looked for along ?DIR", "@DIR=sub ", {{"sub/@MYOWN.CFG", "@DBG=s"}}, {},
         "?DBG", nullptr, nullptr},
        {"SET-PREFIX reads under the new prefix", "",
         {{"@MYOWN.CFG", "@DBG=2"}, {"ABC.CFG", "ABCDBG=9"}}, {}, "?DBG", "9", "9", "ABC"},
        {"SET-PREFIX drops the old prefix's value", "", {{"@MYOWN.CFG", "@DBG=2"}}, {}, "?DBG",
         nullptr, nullptr, "ABC"},
        {"SET-PREFIX looks for a file again", "", {{"ABC.CFG", "ABCDBG=9"}}, {}, "?DBG", "9", "9",
         "ABC"},
        {"SET-PREFIX keeps the prefix on a '/'", "", {{"@MYOWN.CFG", "@DBG=2"}}, {}, "?DBG", "2", "2",
         "A/B"},
        {"SET-PREFIX takes a prefix with a blank", "", {{"@MYOWN.CFG", "@DBG=2"}, {"A BMYOWN.CFG", "A BDBG=7"}},
         {}, "?DBG", "7", "7", "A B"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // A directory of its own keeps a row from finding the files of an earlier one.
        const fs::path caseDir = fs::path(dir.path()) / ("case" + std::to_string(n++));
        fs::create_directories(caseDir);
        // This must come before the files are written, because their names, like those the lookup
        // tries, are relative to the working directory.
        fs::current_path(caseDir);
        // In the row for the 512-byte cut, 503 blanks and the seven characters of the name and '='
        // make 510, so only "12" of "12345" is left.
        SetText(Expand(c.text));
        // In the row with the split name, 508 blanks put the prefix and the 'D' at the end of the
        // first block and "IR=abc" in the second. With 500 blanks the name fits, and five
        // characters of the value precede the boundary.
        for (const auto& [name, content] : c.files) Write(Expand(name), Expand(content));
        for (const auto& [name, value] : c.environment)
            setenv(Expand(name).c_str(), Expand(value).c_str(), 1);
        if (c.newPrefix) {
            // The result does not matter. This lookup makes the runtime choose a file and perhaps
            // cache a value under the old prefix, or remember that there is no file, so that
            // SET-PREFIX has something to discard.
            LookupConfigKey(c.key);
            CallSetPrefix(c.newPrefix);
        }
        const char* expected = kLocalBuild ? c.dm6 : c.kiv;
        const std::string want = expected ? Show(Expand(expected).c_str()) : "none";
        EXPECT_EQ(Show(LookupConfigKey(c.key)), want);
        // Closes the row's file before its directory is left.
        Reset();
        fs::current_path(dir.path());
    }
}

TEST_F(Config, OneValueCacheReadsTheFileOncePerKey) {
    Write(Expand("@MYOWN.CFG"), Expand("@DUP=1\r\n@DIR=d\r\n"));
    EXPECT_EQ(Show(LookupConfigKey("?DUP")), "\"1\"");
    // The cached "1" hides the new content until the lookup of ?DIR takes the single cache place.
    // Only then does ?DUP go back to the file and find "2".
    Write(Expand("@MYOWN.CFG"), Expand("@DUP=2\r\n@DIR=d\r\n"));  // same file, rewritten
    EXPECT_EQ(Show(LookupConfigKey("?DUP")), "\"1\"");
    EXPECT_EQ(Show(LookupConfigKey("?DIR")), "\"d\"");
    EXPECT_EQ(Show(LookupConfigKey("?DUP")), "\"2\"");

    SetText(Expand("@DUP=3 "));  // a new text empties the cache
    EXPECT_EQ(Show(LookupConfigKey("?DUP")), "\"3\"");

    setenv(Expand("@MSG").c_str(), "five", 1);  // environment values are not cached
    EXPECT_EQ(Show(LookupConfigKey("?MSG")), "\"five\"");
    setenv(Expand("@MSG").c_str(), "six", 1);
    EXPECT_EQ(Show(LookupConfigKey("?MSG")), "\"six\"");
}

TEST_F(Config, LookupTextOutlivesOtherEnvironmentReads) {
    SetText(Expand("@DUP=1 "));
    setenv("KIVTEST_PLAIN", "plain", 1);
    // Both pointers are held while a third name is read, so a buffer shared between the reads
    // would show up as a changed string below.
    const char* fromText = LookupConfigKey("?DUP");
    const char* fromEnvironment = LookupConfigKey("KIVTEST_PLAIN");
    setenv("KIVTEST_OTHER", "other", 1);
    GetEnvironmentText("KIVTEST_OTHER");
    EXPECT_STREQ(fromText, "1");
    EXPECT_STREQ(fromEnvironment, "plain");
    // Reset does not know this name, so it is removed here.
    unsetenv("KIVTEST_OTHER");
}

TEST_F(Config, CloseDropsTheTextAndReopensTheFile) {
    Write(Expand("@MYOWN.CFG"), Expand("@DBG=2\r\n"));
    SetText(Expand("@DBG=1 "));
    EXPECT_EQ(Show(LookupConfigKey("?DBG")), "\"1\"");
    EXPECT_EQ(CloseConfigFile(), 0);
    EXPECT_EQ(Show(LookupConfigKey("?DBG")), "\"2\"");

    // No file: not looked for again until the close.
    CloseConfigFile();
    // Removed after the close and before the next lookup, which therefore fails to find a file and
    // remembers that.
    fs::remove(Expand("@MYOWN.CFG"));
    EXPECT_EQ(Show(LookupConfigKey("?DIR")), "none");
    Write(Expand("@MYOWN.CFG"), Expand("@DIR=back\r\n"));
    // Asking for another key in between shows that the second miss on ?DIR comes from the
    // remembered absence of the file and not from a result kept for the last key.
    EXPECT_EQ(Show(LookupConfigKey("?DUP")), "none");
    EXPECT_EQ(Show(LookupConfigKey("?DIR")), "none");
    CloseConfigFile();
    EXPECT_EQ(Show(LookupConfigKey("?DIR")), "\"back\"");
}

TEST_F(Config, ConfigFileSlotHandsOutTheOpenFile) {
    EXPECT_EQ(ConfigFileSlot(), -1);
    // The failed search above is remembered, so without this close the file written next would not
    // be noticed.
    CloseConfigFile();
    Write(Expand("@.CFG"), "contents");
    int slot = ConfigFileSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(ConfigFileSlot(), slot);
    EXPECT_EQ(OpenConfigFile(), slot);
    // Exactly the length of "contents", with no room for a terminator, hence the explicit length
    // when the string is built.
    char buffer[8];
    EXPECT_EQ(ReadDataFile(slot, buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "contents");
    CloseConfigFile();
    // Closing releases the slot itself, so the number handed out earlier no longer leads to a
    // descriptor.
    EXPECT_EQ(SlotDescriptor(slot), -1);
}

TEST_F(Config, ConfigFlagIsAValueBeginningWithOne) {
    // Only the first character counts: "1x" is true, while "2" and "01" are false. A key that is
    // found nowhere is false as well.
    SetText(Expand("@DUP=1x @HID=2 @OWN=01 "));
    EXPECT_TRUE(ConfigFlag("?DUP"));
    EXPECT_FALSE(ConfigFlag("?HID"));
    EXPECT_FALSE(ConfigFlag("?OWN"));
    EXPECT_FALSE(ConfigFlag("?GRI"));
}

TEST_F(Config, SetPrefixRefusesCharactersThatChangeNames) {
    struct Case {
        const char* text;
        // Null means refused, with the earlier prefix still in place. Three characters are needed
        // and the rest is ignored: "ABCDEF" gives "ABC", while "AB" is refused.
        const char* prefix;  // after SetPrefix
    } cases[] = {
        {"XYZ", "XYZ"}, {"ABCDEF", "ABC"}, {"a1_", "a1_"}, {"A/B", nullptr}, {"A\\B", nullptr},
        {"C:D", nullptr}, {"..X", nullptr}, {"A\tB", nullptr}, {"A\x7f" "B", nullptr},
        // A blank changes no path: it is kept like any other character.
        {"AB ", "AB "}, {"A B", "A B"},
        {"AB", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from the initial prefix makes a refusal visible; otherwise the prefix accepted
        // in an earlier row would still be there.
        SetPrefix(kInitialPrefix);
        SetPrefix(c.text);
        EXPECT_STREQ(GetPrefix(), c.prefix ? c.prefix : kInitialPrefix);
    }
    SetPrefix(nullptr);
    EXPECT_STREQ(GetPrefix(), kInitialPrefix);
    EXPECT_STREQ(GetVersionText(), kLocalBuild ? "3.6.31.beta" : "1.6.73.beta");
}

}  // namespace
}  // namespace kiv
