// The registry read from the text file KIV_REGISTRY names: keys opened and
// enumerated in file order, unnamed and named string values, buffers too
// small, a file that changes while a key is open, and bad files (missing,
// malformed in each way, too big) read as an empty registry.
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

namespace {

// Writes small registry texts, points KIV_REGISTRY at them and compares what the Reg functions
// answer. Write replaces the file, while Subkeys and Unnamed open by path on each call and so see
// the newest text. A handle a test opens itself goes on showing the contents it was opened on. The
// short result names keep the expectations readable.
constexpr LONG kOk = ERROR_SUCCESS, kMore = ERROR_MORE_DATA, kNoMore = ERROR_NO_MORE_ITEMS,
               kNotFound = ERROR_FILE_NOT_FOUND, kBadHandle = ERROR_INVALID_HANDLE;

class Registry : public ::testing::Test {
protected:
    // Only the variable is set here; the file does not exist until a test calls Write.
    void SetUp() override { setenv("KIV_REGISTRY", path_.c_str(), 1); }
    // An empty name reads as an empty registry, so later tests in this process do not see this
    // one's keys.
    void TearDown() override { setenv("KIV_REGISTRY", "", 1); }
    // Written beside and renamed over, as editors save: a new file each time.
    void Write(const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before the rename. Binary mode keeps "\r\n" and NUL bytes as they are given.
        std::ofstream(path_ + ".new", std::ios::binary | std::ios::trunc) << text;
        std::rename((path_ + ".new").c_str(), path_.c_str());
    }
    // The subkey names of a path below HKEY_CLASSES_ROOT, in enumeration order.
    std::vector<std::string> Subkeys(const char* path) {
        HKEY key = 0;
        std::vector<std::string> names;
        if (RegOpenKeyA(HKEY_CLASSES_ROOT, path, &key) != kOk) return {"<none>"};
        char name[256];
        // Any result but kOk ends the loop, also a name that does not fit. The longest name the
        // tests accept, 255 bytes, fills the buffer exactly with its NUL.
        for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == kOk; ++i) names.push_back(name);
        RegCloseKey(key);
        return names;
    }
    std::string Unnamed(const char* path) {
        char text[256] = {};
        LONG size = sizeof text;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, path, text, &size) != kOk) return "<none>";
        return text;
    }
    // Declared before path_, which is built from it: members are initialised in the order they are
    // declared.
    kiv::test::TempDir dir_;
    std::string path_ = dir_.path() + "/registry.reg";
};

// {B} stands before {A}, so file order and sorted order differ. {B} is named again as "{b}" under
// the short root HKCR, which must add to the same key. The text also mixes line ends, both comment
// signs, spaces round "=" and escaped quotes and backslashes.
const char* const kControls =
    "REGEDIT4\r\n"
    "; two controls and a class that is none\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{B}\\Control]\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{B}\\ProgID]\r\n"
    "@=\"Clock.Face.1\"\r\n"
    "[HKCR\\clsid\\{b}\\InProcServer32]\r\n"
    "@=\"/opt/ctl/clock.so\"\r\n"
    "\"ThreadingModel\" = \"Apartment \\\"both\\\" \\\\ x\"\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{A}\\ProgID]\r\n"
    "@=\"Plain.Class\"\r\n"
    "# comments both ways\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID\\{C}\\Control]\r\n";

TEST_F(Registry, KeysEnumerateInFileOrderAndValuesReadBack) {
    Write(kControls);
    EXPECT_EQ(Subkeys("CLSID"), (std::vector<std::string>{"{B}", "{A}", "{C}"})) << "the first spelling names the key";
    EXPECT_EQ(Subkeys("CLSID\\{B}"), (std::vector<std::string>{"Control", "ProgID", "InProcServer32"}));
    EXPECT_EQ(Unnamed("CLSID\\{b}\\progid"), "Clock.Face.1") << "names compare without case";
    EXPECT_EQ(Unnamed("CLSID\\{B}\\Control"), "") << "a key without an unnamed value answers an empty text";
    EXPECT_EQ(Unnamed("CLSID\\{D}"), "<none>");

    HKEY server = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{B}\\InProcServer32", 0, KEY_READ, &server), kOk);
    DWORD type = 0, size = 0;
    // A null buffer asks for the type and size alone.
    EXPECT_EQ(RegQueryValueExA(server, "ThreadingModel", nullptr, &type, nullptr, &size), kOk);
    const std::string expected = "Apartment \"both\" \\ x";
    EXPECT_EQ(size, expected.size() + 1) << "the size asked for holds the NUL";
    EXPECT_EQ(type, REG_SZ);
    // 20 bytes hold the text but not its NUL. The call must fail and still write the needed 21
    // into smallSize.
    std::vector<char> small(size - 1);
    DWORD smallSize = static_cast<DWORD>(small.size());
    EXPECT_EQ(RegQueryValueExA(server, "ThreadingModel", nullptr, nullptr, reinterpret_cast<BYTE*>(small.data()),
                               &smallSize),
              kMore);
    EXPECT_EQ(smallSize, size);
    std::vector<char> text(size);
    EXPECT_EQ(RegQueryValueExA(server, "threadingmodel", nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size),
              kOk);
    EXPECT_EQ(std::string(text.data()), expected);
    EXPECT_EQ(RegQueryValueExA(server, "Missing", nullptr, nullptr, nullptr, &size), kNotFound);
    // A null value name picks the unnamed value: 17 characters and the NUL make 18.
    EXPECT_EQ(RegQueryValueExA(server, nullptr, nullptr, nullptr, nullptr, &size), kOk);
    EXPECT_EQ(size, 18u) << "the unnamed value, /opt/ctl/clock.so";

    // Exactly "{B}" and its NUL. RegEnumKeyExA takes 4 as the room and writes back 3, while
    // RegEnumKeyA given 3 has no place for the NUL.
    char name[4];
    DWORD nameSize = sizeof name;
    HKEY classes = 0;
    ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &classes), kOk);
    EXPECT_EQ(RegEnumKeyExA(classes, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), kOk);
    EXPECT_EQ(nameSize, 3u) << "the length without the NUL";
    EXPECT_EQ(RegEnumKeyA(classes, 0, name, 3), kMore) << "no room for the NUL";
    // The three subkeys have indexes 0 to 2.
    EXPECT_EQ(RegEnumKeyA(classes, 3, name, sizeof name), kNoMore);

    // The open key keeps the read it came from while the file changes.
    Write("[HKCR\\CLSID\\{Z}]\n");
    // Index 2 exists only in the old contents, as the new file has the single subkey {Z}.
    EXPECT_EQ(RegEnumKeyA(classes, 2, name, sizeof name), kOk);
    EXPECT_STREQ(name, "{C}");
    EXPECT_EQ(Subkeys("CLSID"), (std::vector<std::string>{"{Z}"})) << "a new open reads the file again";
    EXPECT_EQ(RegCloseKey(classes), kOk);
    EXPECT_EQ(RegCloseKey(server), kOk);
    EXPECT_EQ(RegCloseKey(server), kBadHandle) << "closed once";
    EXPECT_EQ(RegEnumKeyA(server, 0, name, sizeof name), kBadHandle);
}

TEST_F(Registry, AFileThatIsBadAnywhereReadsAsEmpty) {
    // Joined to each flawed text, so a reader that kept the keys it had parsed before or after the
    // flaw would show CLSID and fail.
    const std::string good = "[HKCR\\CLSID\\{A}]\n@=\"x\"\n";
    // The control byte case passes a length of 8, because a literal without one would end at the
    // NUL and leave a different flaw.
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"a value before any key", "@=\"x\"\n" + good},
        {"an unknown root", good + "[HKEY_NOWHERE\\CLSID]\n"},
        {"an empty key name", good + "[HKCR\\CLSID\\\\X]\n"},
        {"an unclosed key line", good + "[HKCR\\CLSID\n"},
        {"an unclosed quote", good + "\"Name\"=\"open\n"},
        {"a value that is no text", good + "\"Name\"=dword:00000001\n"},
        {"text after the value", good + "@=\"x\" y\n"},
        {"an unknown escape", good + "@=\"a\\nb\"\n"},
        {"a control byte", good + std::string("@=\"a\0b\"\n", 8)},
        {"a line that is nothing", good + "Control\n"},
        {"a key name of 256 bytes", good + "[HKCR\\" + std::string(256, 'k') + "]\n"},
        {"a value of 32768 bytes", good + "@=\"" + std::string(32768, 'v') + "\"\n"},
        {"513 levels", good + "[HKCR" + [] {
             std::string s;
             // One level more than the 512 accepted at the end of this test.
             for (int i = 0; i < 513; ++i) s += "\\k";
             return s;
         }() + "]\n"},
        {"more than 4 MiB", good + "; " + std::string(size_t{4} << 20, 'c') + "\n"},
    };
    for (const Case& c : cases) {
        Write(c.text);
        EXPECT_EQ(Subkeys("CLSID"), (std::vector<std::string>{"<none>"})) << c.why;
        HKEY root = 0;
        char name[300];
        // A null path opens the root itself, which works even with a bad file. It must then have
        // no subkeys: the file reads as empty, not as an error.
        ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, nullptr, &root), kOk) << c.why;
        EXPECT_EQ(RegEnumKeyA(root, 0, name, sizeof name), kNoMore) << c.why;
    }
    // The limits themselves are good.
    std::string deep = "[HKCR";
    // With the name of 255 bytes and the value of 32767 written below, each is one under a size
    // refused above.
    for (int i = 0; i < 512; ++i) deep += "\\k";
    Write(good + "[HKCR\\" + std::string(255, 'k') + "]\n@=\"" + std::string(32767, 'v') + "\"\n" + deep + "]\n");
    EXPECT_EQ(Subkeys("").size(), 3u) << "CLSID, the long name and k";
    EXPECT_EQ(Unnamed("CLSID\\{A}"), "x");
}

TEST_F(Registry, NoFileIsAnEmptyRegistry) {
    for (const char* where : {"/nonexistent/kiv/registry.reg", ""}) {
        setenv("KIV_REGISTRY", where, 1);
        // Starts at a value that is no result, so the check for 0 shows that a failed open clears
        // the handle.
        HKEY key = 7;
        EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &key), kNotFound) << where;
        EXPECT_EQ(key, 0u);
    }
    setenv("KIV_REGISTRY", dir_.path().c_str(), 1);  // a directory is no file
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &key), kNotFound);
}

}  // namespace
