// Panel library files: the format, the directory rules, integrity against
// malformed files, failed and interrupted writes, and several processes on
// one shared library. The validator checks every file a test wrote.
#include "runtime/library_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/bytes.h"
#include "runtime/runtime_clock.h"
#include "runtime/config.h"
#include "runtime/file_layer.h"
#include "tests/runtime/panel_test_support.h"
#include "tests/support/library_validator.h"
#include "tests/support/rewrite_pattern.h"
#include "tests/support/temp_dir.h"

namespace kiv {
namespace {

using test::PaddedName;
using test::ReadWholeFile;
using test::ValidateLibraryFile;

using Name = std::array<uint8_t, 8>;

Name N(const std::string& s) {
    Name n;
    std::string p = PaddedName(s);
    std::memcpy(n.data(), p.data(), 8);
    return n;
}

std::vector<uint8_t> LibraryBlock(const std::string& path, const char* letters) {
    return test::LibraryBlockFor(path, letters);
}

int16_t Open(const std::string& path, const char* letters = "w") {
    return OpenLibrary(LibraryBlock(path, letters).data());
}
int16_t Create(const std::string& path, const char* letters = "w") {
    return CreateLibrary(LibraryBlock(path, letters).data());
}

std::vector<uint8_t> Payload(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return v;
}

int Write(const std::string& name, const std::vector<uint8_t>& data) {
    return WriteMember(N(name).data(), data.data(), static_cast<uint16_t>(data.size()));
}

std::vector<uint8_t> Read(const std::string& name) {
    uint16_t n = FindMemberLength(N(name).data());
    std::vector<uint8_t> v(n);
    uint16_t got = ReadMember(N(name).data(), ByteView(v.data(), v.size()));
    if (got != n) v.clear();
    return v;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

class LibraryFileTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        CloseAllLibraries();
        DeleteScratchPanel();
        ResetIconBaseName();
        SetConfigText("", 0);
        SetLibrarySync(false);
    }
    // The validator's verdict on a file, as a test failure with its problems.
    static void ExpectValid(const std::string& path, bool allowTail = false) {
        auto report = ValidateLibraryFile(path, allowTail);
        EXPECT_TRUE(report.Ok()) << path << ":\n" << report.Text();
    }
    test::TempDir dir;
};

// The worked example of the format: a new library and one member, byte for byte.
TEST_F(LibraryFileTest, NewLibraryAndOneMemberAreTheDocumentedBytes) {
    ASSERT_EQ(Create("lib.pan"), 0);
    std::vector<uint8_t> fresh(1416, 0);
    StoreU16(&fresh[8], 1406);
    StoreU32(&fresh[12], 1416);
    EXPECT_EQ(ReadWholeFile("lib.pan"), fresh);

    SetLibrarySync(true);
    ASSERT_EQ(Write("A", {'x', 'y', 'z'}), kMemberWritten);
    std::vector<uint8_t> want = fresh;
    StoreU16(&want[10], 1);
    StoreU32(&want[12], 1429);
    const uint8_t entry[14] = {'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x88, 0x05, 0, 0, 3, 0};
    std::memcpy(&want[16], entry, 14);
    const uint8_t member[13] = {'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 3, 0, 'x', 'y', 'z'};
    want.insert(want.end(), member, member + 13);
    EXPECT_EQ(ReadWholeFile("lib.pan"), want);
    ExpectValid("lib.pan");
}

TEST_F(LibraryFileTest, HundredEntriesThenTheFirstMemberMovesToTheEnd) {
    ASSERT_EQ(Create("lib.pan"), 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Write("M" + std::to_string(100 + i), Payload(20, static_cast<uint8_t>(i))), 0);
    auto before = ValidateLibraryFile("lib.pan");
    ASSERT_TRUE(before.Ok()) << before.Text();
    EXPECT_EQ(before.directoryLength, 1406);
    const uint32_t oldEnd = before.endOffset;

    ASSERT_EQ(Write("ZZ", Payload(20, 200)), 0);
    auto after = ValidateLibraryFile("lib.pan");
    ASSERT_TRUE(after.Ok()) << after.Text();
    EXPECT_EQ(after.directoryLength, 1406 + 30);  // the first member's 30 bytes
    EXPECT_EQ(after.Find("M100")->offset, oldEnd);
    EXPECT_EQ(after.Find("ZZ")->offset, oldEnd + 30);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Read("M" + std::to_string(100 + i)), Payload(20, static_cast<uint8_t>(i))) << i;
}

// Blocks smaller than one entry behind the directory: growth goes on until
// there is room, and no member is overwritten.
TEST_F(LibraryFileTest, GrowthPastBlocksSmallerThanAnEntry) {
    struct Case {
        const char* what;
        size_t firstLength;
        bool deleteFirst;
    };
    const Case cases[] = {
        {"1-byte member", 1, false},
        {"empty member", 0, false},
        {"12-byte free area", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        ASSERT_EQ(Create("grow.pan"), 0);
        ASSERT_EQ(Write("A0", Payload(c.firstLength, 1)), 0);
        if (c.deleteFirst) {
            ASSERT_EQ(DeleteMember(N("A0").data()), 0);
        }
        for (int i = 1; i < 100; ++i) ASSERT_EQ(Write("A" + std::to_string(i), Payload(5, 9)), 0);
        if (c.deleteFirst) {
            ASSERT_EQ(Write("A00", Payload(5, 9)), 0);
        }
        ExpectValid("grow.pan");
        ASSERT_EQ(Write("B", Payload(40, 3)), 0);
        auto r = ValidateLibraryFile("grow.pan");
        ASSERT_TRUE(r.Ok()) << r.Text();
        EXPECT_GE((r.directoryLength - 6) / 14, r.count);
        if (!c.deleteFirst) {
            EXPECT_EQ(Read("A0"), Payload(c.firstLength, 1));
        }
        for (int i = 1; i < 100; ++i) EXPECT_EQ(Read("A" + std::to_string(i)), Payload(5, 9)) << i;
        EXPECT_EQ(Read("B"), Payload(40, 3));
        CloseAllLibraries();
        unlink("grow.pan");
    }
}

// Replacing never writes over the old copy: the new one goes to the end and
// the old bytes become free space once the directory no longer points there.
// When that would make the file more than twice what its members hold (plus
// the directory), the library is written again compactly instead.
TEST_F(LibraryFileTest, ReplacedMembersMoveToTheEndAndFreeTheirOldBytes) {
    struct Case {
        size_t oldLength, newLength;
        bool compacted;
    };
    const Case cases[] = {{300, 200, true}, {300, 300, false}, {300, 400, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldLength) + " -> " + std::to_string(c.newLength));
        Reset();
        unlink("r.pan");
        ASSERT_EQ(Create("r.pan"), 0);
        ASSERT_EQ(Write("P", Payload(c.oldLength, 1)), 0);
        ASSERT_EQ(Write("Q", Payload(50, 2)), 0);
        const uint32_t end = ValidateLibraryFile("r.pan").endOffset;
        ASSERT_EQ(Write("P", Payload(c.newLength, 3)), 0);
        auto r = ValidateLibraryFile("r.pan");
        ASSERT_TRUE(r.Ok()) << r.Text();
        if (c.compacted) {
            EXPECT_EQ(r.Find("P")->offset, 1416u);
            EXPECT_EQ(r.Find("Q")->offset, 1416u + 10 + c.newLength);
            EXPECT_TRUE(r.freeAreas.empty());
            EXPECT_EQ(r.endOffset, 1416u + 10 + c.newLength + 60);
        } else {
            EXPECT_EQ(r.Find("P")->offset, end);
            ASSERT_EQ(r.freeAreas.size(), 1u);
            EXPECT_EQ(r.freeAreas[0].offset, 1416u);
            EXPECT_EQ(r.freeAreas[0].length, c.oldLength + 10);
        }
        EXPECT_EQ(Read("P"), Payload(c.newLength, 3));
        EXPECT_EQ(Read("Q"), Payload(50, 2));
    }
}

// A new copy goes into the smallest free area that holds it (the rest stays
// free); free space at the end of the file is given back.
TEST_F(LibraryFileTest, FreeAreasAreReusedAndTheTailGivenBack) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, size_t>> members;  // written in this order
        std::vector<std::string> deleted;
        std::pair<std::string, size_t> written;
        std::string at;  // the deleted member whose place it takes, or "" for the end
        std::vector<uint16_t> freeAfter;
    };
    const Case cases[] = {
        {"one area that fits", {{"A", 300}, {"B", 50}, {"C", 300}}, {"A"}, {"D", 100}, "A", {200}},
        {"the smaller of two", {{"A", 300}, {"B", 500}, {"C", 140}, {"E", 500}}, {"A", "C"}, {"D", 100}, "C", {310, 40}},
        {"an exact fit", {{"A", 300}, {"B", 50}, {"C", 90}, {"E", 50}}, {"C"}, {"D", 90}, "C", {}},
        {"none fits", {{"A", 30}, {"B", 500}}, {"A"}, {"D", 100}, "", {40}},
        {"the last member deleted", {{"A", 300}, {"B", 400}}, {"B"}, {"C", 10}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        unlink("u.pan");
        ASSERT_EQ(Create("u.pan"), 0);
        for (const auto& [name, n] : c.members) ASSERT_EQ(Write(name, Payload(n, static_cast<uint8_t>(name[0]))), 0);
        const auto before = ValidateLibraryFile("u.pan");
        for (const auto& name : c.deleted) ASSERT_EQ(DeleteMember(N(name).data()), 0);
        const uint32_t end = ValidateLibraryFile("u.pan").endOffset;
        ASSERT_EQ(Write(c.written.first, Payload(c.written.second, 7)), 0);
        auto r = ValidateLibraryFile("u.pan");
        ASSERT_TRUE(r.Ok()) << r.Text();
        EXPECT_EQ(r.Find(c.written.first)->offset, c.at.empty() ? end : before.Find(c.at)->offset);
        std::vector<uint16_t> freeAfter;
        for (const auto& f : r.freeAreas) freeAfter.push_back(f.length);
        EXPECT_EQ(freeAfter, c.freeAfter);
        for (const auto& [name, n] : c.members) {
            if (r.Find(name)) {
                EXPECT_EQ(Read(name), Payload(n, static_cast<uint8_t>(name[0]))) << name;
            }
        }
        EXPECT_EQ(Read(c.written.first), Payload(c.written.second, 7));
    }
}

TEST_F(LibraryFileTest, FreeAreasMergeUpToTheirLimit) {
    struct Case {
        const char* what;
        size_t a, b;  // data lengths of two adjacent members, deleted in turn
        size_t freeEntries;
    };
    const Case cases[] = {
        {"small neighbours merge", 100, 100, 1},
        {"32,757 bytes merge", 16000, 16737, 1},
        {"32,758 bytes stay two", 16000, 16738, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        unlink("f.pan");
        ASSERT_EQ(Create("f.pan"), 0);
        ASSERT_EQ(Write("A", Payload(c.a, 1)), 0);
        ASSERT_EQ(Write("B", Payload(c.b, 2)), 0);
        ASSERT_EQ(Write("C", Payload(10, 3)), 0);
        ASSERT_EQ(DeleteMember(N("A").data()), 0);
        ASSERT_EQ(DeleteMember(N("B").data()), 0);
        auto r = ValidateLibraryFile("f.pan");
        ASSERT_TRUE(r.Ok()) << r.Text();
        EXPECT_EQ(r.freeAreas.size(), c.freeEntries);
        EXPECT_EQ(r.count, c.freeEntries + 1);
        EXPECT_EQ(Read("C"), Payload(10, 3));
        EXPECT_EQ(DeleteMember(N("A").data()), 1);
    }
}

// Free space of a member past 65,525 bytes does not fit one 16-bit length.
TEST_F(LibraryFileTest, FreeSpaceOfALargeMemberIsRecordedInPieces) {
    ASSERT_EQ(Create("big.pan"), 0);
    ASSERT_EQ(Write("HUGE", Payload(65535, 3)), 0);  // enough live data that no compaction follows
    ASSERT_EQ(Write("BIG", Payload(65535, 4)), 0);
    ASSERT_EQ(Write("NEXT", Payload(10, 5)), 0);
    EXPECT_EQ(Read("BIG"), Payload(65535, 4));
    ASSERT_EQ(Write("BIG", Payload(10, 6)), 0);
    auto r = ValidateLibraryFile("big.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    uint64_t total = 0;
    for (auto& f : r.freeAreas) total += f.length;
    EXPECT_EQ(total, 65545u);
    EXPECT_EQ(r.freeAreas.size(), 3u);
    EXPECT_EQ(Read("NEXT"), Payload(10, 5));
}

TEST_F(LibraryFileTest, NamesSortAsUnsignedBytesAfterTheFreeAreas) {
    ASSERT_EQ(Create("s.pan"), 0);
    ASSERT_EQ(Write("M", Payload(10, 1)), 0);
    ASSERT_EQ(Write("X", Payload(10, 1)), 0);
    ASSERT_EQ(DeleteMember(N("M").data()), 0);
    const std::string high = std::string(1, '\xE9') + "T";
    ASSERT_EQ(Write(high, Payload(3, 2)), 0);
    ASSERT_EQ(Write("A", Payload(3, 3)), 0);
    auto r = ValidateLibraryFile("s.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    ASSERT_EQ(r.members.size(), 3u);
    EXPECT_EQ(r.freeAreas.size(), 1u);
    EXPECT_EQ(r.members[0].name, PaddedName("A"));
    EXPECT_EQ(r.members[2].name, PaddedName(high));
    int position = -1;
    EXPECT_EQ(FindDirectoryEntry(N("A").data(), &position), 1);
    EXPECT_EQ(position, 1);  // behind the one free-area entry
    EXPECT_EQ(FindDirectoryEntry(N("B").data(), &position), 0);
    EXPECT_EQ(position, 2);
}

// Only a found member of some length keeps the lock, and only until its read:
// an empty member has no read to follow that would give it back.
TEST_F(LibraryFileTest, OnlyAFoundMemberKeepsTheLockForItsRead) {
    ASSERT_EQ(Create("z.pan", "wy"), 0);
    ASSERT_EQ(Write("EMPTY", {}), kMemberWritten);
    ASSERT_EQ(Write("FULL", Payload(10, 1)), kMemberWritten);
    struct Case {
        const char* name;
        uint16_t length;
    };
    for (const Case& c : {Case{"EMPTY", 0}, Case{"MISSING", 0}, Case{"FULL", 10}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindMemberLength(N(c.name).data()), c.length);
        EXPECT_EQ(test::LockHeldOn("z.pan"), c.length != 0);
        std::vector<uint8_t> buffer(16);
        EXPECT_EQ(ReadMember(N(c.name).data(), ByteView(buffer.data(), buffer.size())), c.length);
        EXPECT_FALSE(test::LockHeldOn("z.pan"));
    }
    ExpectValid("z.pan");
}

// A member may not carry the name an enumeration starts from.
TEST_F(LibraryFileTest, NamesOfBlanksAndZeroBytesAreRefused) {
    ASSERT_EQ(Create("b.pan"), 0);
    const std::string names[] = {std::string(8, ' '), std::string("\0       ", 8), std::string(" \0 \0 \0 \0", 8),
                                 std::string(8, '\0')};
    const auto before = ReadWholeFile("b.pan");
    for (const auto& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(WriteMember(reinterpret_cast<const uint8_t*>(name.data()), Payload(3, 1).data(), 3), kMemberRefused);
    }
    EXPECT_EQ(ReadWholeFile("b.pan"), before);
    EXPECT_EQ(Write(" A", Payload(3, 1)), kMemberWritten);  // a blank first is a name like any other
}

// Every name of the directory is found at its place, and every name between
// two of them is placed between them, for directories of every size.
TEST_F(LibraryFileTest, DirectorySearchFindsEveryPlace) {
    ASSERT_EQ(Create("find.pan"), 0);
    std::vector<std::string> names;
    for (int count = 1; count <= 70; ++count) {
        std::string name = PaddedName("K" + std::to_string(1000 + 3 * count));
        ASSERT_EQ(Write(name, Payload(1, 1)), 0);
        names.push_back(name);
        std::sort(names.begin(), names.end());
        for (size_t i = 0; i < names.size(); ++i) {
            int position = -1;
            ASSERT_EQ(FindDirectoryEntry(N(names[i]).data(), &position), 1) << names[i];
            ASSERT_EQ(position, static_cast<int>(i));
            std::string between = names[i];
            between[7] = '!';  // sorts after names[i], before names[i + 1]
            ASSERT_EQ(FindDirectoryEntry(N(between).data(), &position), 0);
            ASSERT_EQ(position, static_cast<int>(i + 1));
            between[7] = '\x01';
            between[4] = static_cast<char>(between[4] - 1);  // before names[i]
            ASSERT_EQ(FindDirectoryEntry(N(between).data(), &position), 0);
            ASSERT_EQ(position, static_cast<int>(i));
        }
    }
}

TEST_F(LibraryFileTest, FullDirectoryRefusesANewMemberAndStaysReadable) {
    ASSERT_EQ(Create("full.pan"), 0);
    int written = 0;
    for (;; ++written) {
        char name[16];
        std::snprintf(name, sizeof name, "N%05d", written);
        int r = Write(name, Payload(100, static_cast<uint8_t>(written)));
        if (r == kMemberRefused) break;
        ASSERT_EQ(r, kMemberWritten) << written;
        ASSERT_LT(written, 3000);
    }
    EXPECT_EQ(written, 2339);
    auto before = ReadWholeFile("full.pan");
    auto r = ValidateLibraryFile("full.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_EQ(r.directoryLength, 32757);
    EXPECT_EQ(Write("ZZZZZZZZ", Payload(10, 1)), kMemberRefused);
    EXPECT_EQ(ReadWholeFile("full.pan"), before);

    // Replacing still works (its old bytes are lost space), and so does deleting.
    ASSERT_EQ(Write("N00007", Payload(300, 77)), kMemberWritten);
    ExpectValid("full.pan");
    EXPECT_EQ(Read("N00007"), Payload(300, 77));
    // Two neighbours deleted merge into one free area: room for one more entry.
    auto members = ValidateLibraryFile("full.pan").members;
    std::sort(members.begin(), members.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
    size_t i = 0;
    while (i + 1 < members.size() && members[i].offset + 10 + members[i].data.size() != members[i + 1].offset) ++i;
    ASSERT_LT(i + 1, members.size());
    ASSERT_EQ(DeleteMember(N(members[i].name).data()), 0);
    ASSERT_EQ(DeleteMember(N(members[i + 1].name).data()), 0);
    ASSERT_EQ(Write("ZZZZZZZZ", Payload(10, 1)), kMemberWritten);
    auto after = ValidateLibraryFile("full.pan");
    ASSERT_TRUE(after.Ok()) << after.Text();
    EXPECT_EQ(after.members.size(), 2338u);
    for (const auto& m : after.members) {
        if (m.name == PaddedName("N00007") || m.name == PaddedName("ZZZZZZZZ")) continue;
        EXPECT_EQ(m.data, Payload(100, static_cast<uint8_t>(std::stoi(m.name.substr(1))))) << m.name;
    }
}

// Each case spoils one thing of a sound library: it must not open, or the
// member must read as absent; nothing may crash.
TEST_F(LibraryFileTest, MalformedLibrariesDoNotOpenOrReadAsAbsent) {
    ASSERT_EQ(Create("good.pan"), 0);
    ASSERT_EQ(Write("A", Payload(30, 1)), 0);
    ASSERT_EQ(Write("B", Payload(40, 2)), 0);
    ASSERT_EQ(Write("C", Payload(50, 3)), 0);
    CloseAllLibraries();
    const auto good = ReadWholeFile("good.pan");
    auto entry = [](std::vector<uint8_t>& f, int i) { return &f[16 + 14 * i]; };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        int16_t open;     // OPEN-LIBRARY's answer
        bool readsA = true;  // with open 0: does A still read?
    };
    const Case cases[] = {
        {"head byte not zero", [](auto& f) { f[3] = 1; }, 2},
        {"count beyond the directory", [](auto& f) { StoreU16(&f[10], 101); }, 2},
        {"directory length above the limit", [](auto& f) { StoreU16(&f[8], 40000); }, 2},
        {"directory length below its entries", [](auto& f) { StoreU16(&f[8], 40); }, 2},
        {"end offset past the file", [](auto& f) { StoreU32(&f[12], static_cast<uint32_t>(f.size() + 1)); }, 2},
        {"end offset inside the directory", [](auto& f) { StoreU32(&f[12], 100); }, 2},
        {"entry inside the directory", [&](auto& f) { StoreU32(entry(f, 0) + 8, 100); }, 2},
        {"member past the end offset", [&](auto& f) { StoreU16(entry(f, 2) + 12, 5000); }, 2},
        {"offset near 4 GB", [&](auto& f) { StoreU32(entry(f, 1) + 8, 0xFFFFFFF0u); }, 2},
        {"names out of order", [&](auto& f) { std::swap_ranges(entry(f, 0), entry(f, 0) + 14, entry(f, 1)); }, 2},
        {"a name twice", [&](auto& f) { std::memcpy(entry(f, 1), entry(f, 0), 8); }, 2},
        {"free area after a member", [&](auto& f) { std::memset(entry(f, 2), 0, 8); }, 2},
        {"members overlap", [&](auto& f) { StoreU32(entry(f, 1) + 8, LoadU32(entry(f, 0) + 8) + 4); }, 2},
        {"file cut short", [](auto& f) { f.resize(1500); }, 2},
        {"file shorter than its head", [](auto& f) { f.resize(12); }, 2},
        {"empty file", [](auto& f) { f.clear(); }, 2},
        {"member head names another", [&](auto& f) { f[LoadU32(entry(f, 0) + 8)] = 'Z'; }, 0, false},
        {"member head of another length", [&](auto& f) { f[LoadU32(entry(f, 0) + 8) + 8] = 31; }, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.spoil(bytes);
        WriteFile("bad.pan", bytes);
        Reset();
        EXPECT_EQ(Open("bad.pan"), c.open);
        if (c.open == 0) {
            EXPECT_EQ(Read("A").empty(), !c.readsA);
            EXPECT_EQ(Read("B"), Payload(40, 2));
        } else {
            EXPECT_EQ(GetCurrentLibrarySlot(), -1);
        }
    }
}

TEST_F(LibraryFileTest, SlotsOpenCloseAndSearchOrder) {
    for (const char* name : {"a.pan", "b.pan", "c.pan", "d.pan", "e.pan"}) {
        ASSERT_EQ(Create(name), 0);
        ASSERT_EQ(Write(std::string("M") + name[0], Payload(5, static_cast<uint8_t>(name[0]))), 0);
        CloseLibrary();
    }
    ASSERT_EQ(Open("a.pan"), 0);
    ASSERT_EQ(Open("b.pan"), 0);
    ASSERT_EQ(Open("c.pan", "r"), 0);
    ASSERT_EQ(Open("d.pan"), 0);
    EXPECT_EQ(GetCurrentLibrarySlot(), 3);
    EXPECT_EQ(Open("e.pan"), 2);               // no fifth slot; d stays current
    EXPECT_EQ(GetCurrentLibrarySlot(), 3);
    EXPECT_EQ(Open("a.pan"), 0);               // already open: made current
    EXPECT_EQ(GetCurrentLibrarySlot(), 0);
    EXPECT_EQ(Open("missing.pan"), 2);         // no free slot comes before the file

    // A look-up goes through the other libraries and leaves the finder current.
    EXPECT_EQ(FindMemberLength(N("Mc").data()), 5);
    EXPECT_EQ(GetCurrentLibrarySlot(), 2);
    UnlockLibrary();
    EXPECT_EQ(FindMemberLength(N("Mx").data()), 0);
    EXPECT_EQ(GetCurrentLibrarySlot(), 2);
    EXPECT_EQ(Write("NEW", Payload(5, 1)), kMemberRefused);  // c.pan is read only
    EXPECT_EQ(DeleteMember(N("Mc").data()), 2);
    EXPECT_EQ(Read("Mc"), Payload(5, 'c'));

    EXPECT_EQ(CloseLibrary(), 0);  // c closes; the first slot in use is current
    EXPECT_EQ(GetCurrentLibrarySlot(), 0);
    EXPECT_EQ(Open("missing.pan"), 1);
    EXPECT_EQ(GetCurrentLibrarySlot(), 0);
    EXPECT_EQ(Open("a.pan2"), 1);              // a path is its own, not a prefix
    EXPECT_EQ(Open(std::string(kPathCapacity + 20, 'x')), 2);
    EXPECT_EQ(GetCurrentLibrarySlot(), 0);
    CloseAllLibraries();
    EXPECT_EQ(CloseLibrary(), -1);
    EXPECT_EQ(DeleteMember(N("Ma").data()), 0);  // nothing open: nothing to delete
    EXPECT_EQ(Create("a.pan"), 0);  // a new library in place of the old
    EXPECT_EQ(Create("a.pan"), 1);  // already open
    for (const char* name : {"a.pan", "b.pan", "c.pan", "d.pan", "e.pan"}) ExpectValid(name);
}

// With ?DIR set a bare name is looked for along ?DIR only, and "not found" (1)
// or "found but not openable" (2) speaks of that search: a file of the name
// in the current directory, which the open never tried, does not make it 2.
TEST_F(LibraryFileTest, OpenLibraryAnswersForTheFileItLookedFor) {
    std::filesystem::create_directories("dirs/one");
    ASSERT_EQ(Create("here.pan"), 0);
    ASSERT_EQ(Create("dirs/one/bad.pan"), 0);
    CloseAllLibraries();
    WriteFile("dirs/one/bad.pan", std::vector<uint8_t>(20, 1));  // no library head
    const std::string config = std::string(GetPrefix()) + "DIR=dirs\\one";
    SetConfigText(config.c_str(), static_cast<int>(config.size()));
    EXPECT_EQ(Open("here.pan"), 1);    // only in the current directory
    EXPECT_EQ(Open("bad.pan"), 2);     // found along ?DIR, not a library
    EXPECT_EQ(Open("absent.pan"), 1);
    EXPECT_EQ(Open(".\\here.pan"), 0);  // a name with a path is used as given
}

// A free area right behind the directory becomes directory as it is: no
// copy of it goes to the end of the file, where it would keep its entry.
TEST_F(LibraryFileTest, DirectoryGrowthTakesInAFreeAreaBehindIt) {
    ASSERT_EQ(Create("g.pan"), 0);
    ASSERT_EQ(Write("A0", Payload(290, 1)), 0);
    for (int i = 1; i < 100; ++i) ASSERT_EQ(Write("A" + std::to_string(i), Payload(5, 2)), 0);
    ASSERT_EQ(DeleteMember(N("A0").data()), 0);
    const auto before = ValidateLibraryFile("g.pan");
    ASSERT_EQ(before.freeAreas.size(), 1u);
    ASSERT_EQ(before.freeAreas[0].offset, 1416u);
    ASSERT_EQ(Write("B", Payload(5, 3)), 0);  // the 101st entry
    auto r = ValidateLibraryFile("g.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_EQ(r.directoryLength, 1406 + 300);
    EXPECT_TRUE(r.freeAreas.empty());
    EXPECT_EQ(r.endOffset, before.endOffset + 15);
    for (int i = 1; i < 100; ++i) EXPECT_EQ(Read("A" + std::to_string(i)), Payload(5, 2)) << i;
}

TEST_F(LibraryFileTest, EnumerationInItsThreeModes) {
    ASSERT_EQ(Create("e.pan"), 0);
    for (const char* n : {"C", "A", "B", "D"}) ASSERT_EQ(Write(n, Payload(300, static_cast<uint8_t>(n[0]))), 0);
    ASSERT_EQ(Write("S", Payload(3, 1)), 0);
    ASSERT_EQ(DeleteMember(N("D").data()), 0);
    ASSERT_EQ(DeleteMember(N("B").data()), 0);

    std::vector<uint8_t> buffer(8 + kMemberPreviewSize, 0xEE);
    std::memset(buffer.data(), ' ', 8);
    std::vector<std::string> names;
    while (NextMemberName(ByteView(buffer.data(), buffer.size()), 2, nullptr, nullptr) == 0) {
        names.emplace_back(reinterpret_cast<char*>(buffer.data()), 8);
        auto data = Payload(300, static_cast<uint8_t>(buffer[0]));
        if (buffer[0] == 'S') {
            data = Payload(3, 1);
            data.resize(kMemberPreviewSize, 0);  // a short member's preview is padded with zeros
        }
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + kMemberPreviewSize, buffer.begin() + 8));
    }
    EXPECT_EQ(names, (std::vector<std::string>{PaddedName("A"), PaddedName("C"), PaddedName("S")}));

    uint32_t offset = 0;
    int fileSlot = -1;
    std::vector<uint32_t> freeOffsets;
    uint8_t empty[8] = {};
    while (NextMemberName(ByteView(empty, 8), 1, &fileSlot, &offset) == 0) freeOffsets.push_back(offset);
    auto r = ValidateLibraryFile("e.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    ASSERT_EQ(freeOffsets.size(), r.freeAreas.size());
    for (size_t i = 0; i < freeOffsets.size(); ++i) EXPECT_EQ(freeOffsets[i], r.freeAreas[i].offset);
    EXPECT_GE(fileSlot, 0);
}

TEST_F(LibraryFileTest, IconBaseNameComesFromTheFirstLibraryOnly) {
    struct Case {
        std::string path;
        std::string base;
    };
    const Case cases[] = {
        {"panels/app.pan", "panels\\app."},
        {"lib", "lib."},
        {"dir.v2/lib", "dir.v2\\lib."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Reset();
        std::filesystem::create_directories(std::filesystem::path(c.path).parent_path().empty()
                                                ? "." : std::filesystem::path(c.path).parent_path());
        ASSERT_EQ(Create(c.path), 0);
        ASSERT_EQ(Create("second.lib"), 0);
        EXPECT_EQ(MakeIconFileName("ico"), c.base + "ico");
        CloseAllLibraries();
        unlink("second.lib");
    }
    SetIconBaseName(N("ICONS").data());
    EXPECT_EQ(MakeIconFileName("cur"), "ICONS.cur");
}

TEST_F(LibraryFileTest, ScratchFileHoldsOneDefinitionAndKnowsIt) {
    std::filesystem::create_directories("dirs/one");
    std::filesystem::create_directories("dirs/two");
    const std::string config = std::string(GetPrefix()) + "DIR=dirs\\one;dirs\\two";
    SetConfigText(config.c_str(), static_cast<int>(config.size()));

    auto def = Payload(700, 9);
    ASSERT_EQ(SaveScratchPanel(def.data(), 700), 0);
    EXPECT_TRUE(std::filesystem::exists("dirs/one/pan_file.tmp"));
    EXPECT_TRUE(ScratchPanelHeld());
    auto file = ReadWholeFile("dirs/one/pan_file.tmp");
    ASSERT_EQ(file.size(), 702u);
    EXPECT_EQ(LoadU16(file.data()), 700);
    EXPECT_EQ(LoadScratchPanel(ByteView()), 700);
    EXPECT_EQ(SaveScratchPanel(def.data(), 700), -1);  // a second one is refused

    std::vector<uint8_t> back(700);
    EXPECT_EQ(LoadScratchPanel(ByteView(back.data(), back.size())), 700);
    EXPECT_EQ(back, def);

    file[100] ^= 1;  // another writer changed it: it is not ours any more
    WriteFile("dirs/one/pan_file.tmp", file);
    EXPECT_EQ(LoadScratchPanel(ByteView(back.data(), back.size())), 0);

    DeleteScratchPanel();
    EXPECT_FALSE(std::filesystem::exists("dirs/one/pan_file.tmp"));
    EXPECT_FALSE(ScratchPanelHeld());
    EXPECT_EQ(LoadScratchPanel(ByteView()), 0);
}

// A library made over the scratch file since is not deleted with it.
TEST_F(LibraryFileTest, DeletingTheScratchFileSparesALibraryMadeInItsPlace) {
    auto def = Payload(70, 1);
    ASSERT_EQ(SaveScratchPanel(def.data(), 70), 0);
    ASSERT_EQ(Create("pan_file.tmp"), 0);
    ASSERT_EQ(Write("KEEP", Payload(5, 2)), 0);
    DeleteScratchPanel();
    EXPECT_FALSE(ScratchPanelHeld());
    ExpectValid("pan_file.tmp");
    EXPECT_EQ(Read("KEEP"), Payload(5, 2));
}

// Disk full: the write is reported, the old member stays, the library works on.
TEST_F(LibraryFileTest, FailedWriteIsReportedAndKeepsTheOldMember) {
    ASSERT_EQ(Create("df.pan"), 0);
    ASSERT_EQ(Write("OLD", Payload(400, 1)), 0);
    ASSERT_EQ(Write("KEEP", Payload(50, 2)), 0);
    const auto size = ReadWholeFile("df.pan").size();

    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = size + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int replaced = Write("OLD", Payload(5000, 3));
    const int added = Write("NEW", Payload(5000, 4));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(replaced, kMemberWriteFailed);
    EXPECT_EQ(added, kMemberWriteFailed);
    EXPECT_EQ(Read("OLD"), Payload(400, 1));
    EXPECT_TRUE(Read("NEW").empty());
    ExpectValid("df.pan", true);
    ASSERT_EQ(Write("OLD", Payload(5000, 3)), kMemberWritten);
    EXPECT_EQ(Read("OLD"), Payload(5000, 3));
    EXPECT_EQ(Read("KEEP"), Payload(50, 2));
    ExpectValid("df.pan");
}

// A process killed inside a write (the file-size limit ends it with SIGXFSZ at
// an exact byte), during a member write and during directory growth.
TEST_F(LibraryFileTest, KilledInsideAWriteLeavesTheOldMember) {
    for (bool growth : {false, true}) {
        for (size_t past : {0, 1, 9, 10, 300, 511, 512, 4000}) {
            SCOPED_TRACE(std::string(growth ? "growth" : "member") + ", limit " + std::to_string(past));
            Reset();
            unlink("k.pan");
            ASSERT_EQ(Create("k.pan"), 0);
            ASSERT_EQ(Write("FIRST", Payload(3000, 1)), 0);
            for (int i = 0; growth && i < 99; ++i) ASSERT_EQ(Write("M" + std::to_string(i), Payload(20, 2)), 0);
            CloseAllLibraries();
            const auto before = ReadWholeFile("k.pan");

            pid_t child = fork();
            if (child == 0) {
                struct rlimit core {0, 0};
                setrlimit(RLIMIT_CORE, &core);
                SetLibrarySync(true);
                if (Open("k.pan") != 0) _exit(3);
                struct rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = before.size() + past;
                setrlimit(RLIMIT_FSIZE, &limit);
                Write(growth ? "ZNEW" : "FIRST", Payload(6000, 5));
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
            ExpectValid("k.pan", true);
            ASSERT_EQ(Open("k.pan"), 0);
            EXPECT_EQ(Read("FIRST"), Payload(3000, 1));
            for (int i = 0; growth && i < 99; ++i) EXPECT_EQ(Read("M" + std::to_string(i)), Payload(20, 2));
        }
    }
}

// Killed at whatever point the kill lands: every state left is one of the
// versions written, never a lost member.
TEST_F(LibraryFileTest, KilledAtAnyMomentLeavesAVersionOfEveryMember) {
    ASSERT_EQ(Create("any.pan"), 0);
    ASSERT_EQ(Write("X", Payload(900, 0)), 0);
    ASSERT_EQ(Write("Y", Payload(100, 50)), 0);
    CloseAllLibraries();
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        if (child == 0) {
            if (Open("any.pan") != 0) _exit(3);
            for (int v = 1;; ++v) {
                Write("X", Payload(v % 2 ? 5000 : 900, static_cast<uint8_t>(v % 2)));
                Write("T" + std::to_string(v % 150), Payload(30, 9));
            }
        }
        usleep(1000 + random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A directory write cut off between pages is finished by the next open.
        ASSERT_EQ(Open("any.pan"), 0);
        ExpectValid("any.pan", true);
        auto x = Read("X");
        EXPECT_TRUE(x == Payload(900, 0) || x == Payload(5000, 1)) << "round " << round << ", " << x.size();
        EXPECT_EQ(Read("Y"), Payload(100, 50));
        CloseAllLibraries();
    }
}

uint64_t Fnv1a(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// A directory write cut off after its first page: the head and page 1 are
// new, the rest old; the whole new directory waits behind the end offset.
TEST_F(LibraryFileTest, CutOffDirectoryWriteIsFinishedFromItsCopy) {
    ASSERT_EQ(Create("old.pan"), 0);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(Write("M" + std::to_string(1000 + i), Payload(8, 1)), 0);
    CloseAllLibraries();
    std::filesystem::copy_file("old.pan", "new.pan");
    ASSERT_EQ(Open("new.pan"), 0);
    ASSERT_EQ(Write("A", Payload(50, 2)), 0);  // sorts first: every entry moves
    CloseAllLibraries();
    const auto before = ReadWholeFile("old.pan");
    const auto after = ReadWholeFile("new.pan");
    const size_t n = 16 + 14 * 401;
    ASSERT_GT(n, 4096u + 14);

    auto torn = after;
    std::copy(before.begin() + 4096, before.begin() + static_cast<long>(n), torn.begin() + 4096);
    std::vector<uint8_t> copy(20);
    std::memcpy(copy.data(), "DIRCOPY\x1A", 8);
    StoreU32(&copy[8], static_cast<uint32_t>(n));
    StoreU64(&copy[12], Fnv1a(after.data(), n));
    copy.insert(copy.end(), after.begin(), after.begin() + static_cast<long>(n));
    torn.insert(torn.end(), copy.begin(), copy.end());
    ASSERT_FALSE(test::ValidateLibraryBytes(torn, true).Ok());

    struct Case {
        const char* letters;
        bool repairsTheFile;
    };
    for (const Case& c : {Case{"r", false}, Case{"w", true}}) {
        SCOPED_TRACE(c.letters);
        WriteFile("torn.pan", torn);
        ASSERT_EQ(Open("torn.pan", c.letters), 0);
        EXPECT_EQ(Read("A"), Payload(50, 2));
        EXPECT_EQ(Read("M1399"), Payload(8, 1));
        EXPECT_EQ(test::ValidateLibraryFile("torn.pan", true).Ok(), c.repairsTheFile);
        CloseAllLibraries();
    }
    // A copy that does not belong to the head's end offset is not used.
    auto stale = torn;
    StoreU32(&stale[stale.size() - n + 12], 1);
    StoreU64(&stale[stale.size() - n - 8], Fnv1a(&stale[stale.size() - n], n));
    WriteFile("stale.pan", stale);
    EXPECT_EQ(Open("stale.pan"), 2);
}

// The lock retry of the file layer pauses on this clock: no real seconds pass.
struct CountingClock : RuntimeClock {
    int sleeps = 0;
    void SleepSeconds(int) override {
        ++sleeps;
        usleep(500);
    }
    uint64_t NowMilliseconds() override { return 0; }
};

std::vector<uint8_t> Version(int writer, int member, int version) {
    std::vector<uint8_t> v = Payload(40 + 37 * ((writer + member + version) % 11),
                                     static_cast<uint8_t>(writer * 31 + member * 7 + version));
    v[0] = static_cast<uint8_t>(writer);
    v[1] = static_cast<uint8_t>(member);
    v[2] = static_cast<uint8_t>(version);
    return v;
}

TEST_F(LibraryFileTest, ProcessesShareOneLibrary) {
    constexpr int kWriters = 4, kMembers = 30, kVersions = 3;
    ASSERT_EQ(Create("shared.pan"), 0);
    CloseAllLibraries();
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        if (child == 0) {
            CountingClock clock;
            SetClock(&clock);
            if (Open("shared.pan", "wy") != 0) _exit(3);
            int bad = 0;
            for (int v = 1; v <= kVersions; ++v)
                for (int m = 0; m < kMembers; ++m) {
                    if (Write("W" + std::to_string(w) + "M" + std::to_string(m), Version(w, m, v)) != 0) ++bad;
                    // Whatever another writer's member holds now must be one of its versions.
                    int other = (w + 1 + m) % kWriters;
                    auto got = Read("W" + std::to_string(other) + "M" + std::to_string(m));
                    if (!got.empty() && got != Version(other, m, got[2])) ++bad;
                }
            _exit(bad ? 1 : 0);
        }
        children.push_back(child);
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    auto r = ValidateLibraryFile("shared.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_EQ(r.members.size(), static_cast<size_t>(kWriters * kMembers));
    for (int w = 0; w < kWriters; ++w)
        for (int m = 0; m < kMembers; ++m) {
            auto* member = r.Find("W" + std::to_string(w) + "M" + std::to_string(m));
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(member->data, Version(w, m, kVersions));
        }
}

// No call returns to the application with the lock held: another process
// takes it at once, also in the middle of an enumeration.
TEST_F(LibraryFileTest, NoLockIsHeldBetweenCalls) {
    ASSERT_EQ(Create("l.pan", "wy"), 0);
    ASSERT_EQ(Write("A", Payload(10, 1)), 0);
    ASSERT_EQ(Write("B", Payload(10, 2)), 0);
    uint8_t name[8];
    std::memset(name, ' ', 8);
    ASSERT_EQ(NextMemberName(ByteView(name, 8), 0, nullptr, nullptr), 0);
    EXPECT_EQ(Read("B"), Payload(10, 2));
    ASSERT_NE(FindMemberLength(N("A").data()), 0);  // keeps the lock for the read...
    UnlockLibrary();                                // ...until it is given back

    pid_t child = fork();
    if (child == 0) {
        CountingClock clock;
        SetClock(&clock);
        CloseAllLibraries();
        if (Open("l.pan", "wy") != 0) _exit(3);
        if (Write("C", Payload(10, 3)) != 0) _exit(4);
        _exit(clock.sleeps == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_EQ(NextMemberName(ByteView(name, 8), 0, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 8), PaddedName("B"));
    ASSERT_EQ(NextMemberName(ByteView(name, 8), 0, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), 8), PaddedName("C"));  // read under the lock again
    EXPECT_EQ(NextMemberName(ByteView(name, 8), 0, nullptr, nullptr), 1);
    ExpectValid("l.pan");
}

// A character part of one letter: the name's first letter is no second one.
TEST_F(LibraryFileTest, OneLetterAsksForReadWriteWithoutSharing) {
    ASSERT_EQ(Create("y.pan"), 0);
    CloseAllLibraries();
    auto block = LibraryBlock("y.pan", "w");
    StoreI16(&block[2 + 4], 1);  // the character part holds "w" alone
    block.erase(block.begin() + 15);
    ASSERT_EQ(OpenLibrary(block.data()), 0);
    EXPECT_EQ(Write("A", Payload(3, 1)), kMemberWritten);
    pid_t child = fork();
    if (child == 0) {
        CloseAllLibraries();
        _exit(Open("y.pan", "ry"));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
}

// A library open for writing without sharing is this process's alone.
TEST_F(LibraryFileTest, OpenModesKeepWritersApart) {
    ASSERT_EQ(Create("m.pan"), 0);
    struct Case {
        const char* mine;
        const char* theirs;
        int16_t answer;
    };
    // A reader that does not share lets others read only.
    const Case cases[] = {
        {"w", "w", 2},   {"w", "r", 2},   {"w", "wy", 2},  {"w", "ry", 2}, {"ry", "w", 2},
        {"r", "r", 0},   {"wy", "wy", 0}, {"r", "wy", 2},  {"wy", "r", 2}, {"r", "ry", 0},
        {"ry", "wy", 0}, {"wy", "ry", 0}, {"r", "w", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mine) + " then " + c.theirs);
        CloseAllLibraries();
        ASSERT_EQ(Open("m.pan", c.mine), 0);
        pid_t child = fork();
        if (child == 0) {
            CloseAllLibraries();
            _exit(Open("m.pan", c.theirs));
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.answer);
    }
}

// Reopening after a write, as WRITE-PANEL does, keeps the library this
// process's throughout: a second writer trying all the while never gets in,
// so no member it was told was written can be lost to the first writer's
// directory.
TEST_F(LibraryFileTest, ReopeningKeepsASecondWriterOut) {
    ASSERT_EQ(Create("re.pan"), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        CloseAllLibraries();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        (void)!write(ready[1], "x", 1);
        while (std::chrono::steady_clock::now() < until)
            if (Open("re.pan") == 0) _exit(Write("OTHER", Payload(10, 2)) == kMemberWritten ? 1 : 2);
        _exit(0);
    }
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    int status = 0, version = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        ASSERT_EQ(Write("MINE", Payload(20, static_cast<uint8_t>(++version))), kMemberWritten);
        ASSERT_EQ(ReopenLibraryFile(), 0);
    }
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    auto r = ValidateLibraryFile("re.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    ASSERT_EQ(r.members.size(), 1u);
    EXPECT_EQ(r.members[0].data, Payload(20, static_cast<uint8_t>(version)));
}

// A free area at the end of the file, as a writer killed before it gave it
// back leaves one: members A and B, then C's block, zero, listed as free.
void LeaveAFreeAreaAtTheEnd(const std::string& path, uint16_t lengthOfC = 100) {
    ASSERT_EQ(Create(path), 0);
    ASSERT_EQ(Write("A", Payload(100, 1)), 0);
    ASSERT_EQ(Write("B", Payload(100, 2)), 0);
    ASSERT_EQ(Write("C", Payload(lengthOfC, 3)), 0);
    CloseAllLibraries();
    // C's entry becomes a free area (first in the directory), its bytes zero.
    auto file = ReadWholeFile(path);
    const uint32_t at = LoadU32(&file[16 + 2 * 14 + 8]);
    const uint16_t block = static_cast<uint16_t>(lengthOfC + 10);
    std::fill(file.begin() + at, file.begin() + at + block, 0);
    std::vector<uint8_t> entries(file.begin() + 16, file.begin() + 16 + 3 * 14);
    std::memset(&file[16], 0, 8);
    StoreU32(&file[16 + 8], at);
    StoreU16(&file[16 + 12], block);
    std::copy(entries.begin(), entries.begin() + 28, file.begin() + 16 + 14);
    WriteFile(path, file);
    ASSERT_EQ(ValidateLibraryFile(path).freeAreas.size(), 1u);
}

// The next write drops the free area at the end, and still updates its own entry.
TEST_F(LibraryFileTest, AWriteDropsAFreeAreaLeftAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(LeaveAFreeAreaAtTheEnd("t.pan"));
    ASSERT_EQ(Open("t.pan"), 0);
    ASSERT_EQ(Write("A", Payload(200, 4)), 0);  // too long for the free area
    auto r = ValidateLibraryFile("t.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    ASSERT_EQ(r.freeAreas.size(), 1u);  // A's old copy; C's place went back
    EXPECT_EQ(r.freeAreas[0].offset, 1416u);
    EXPECT_EQ(r.Find("A")->offset, 1416u + 220);
    EXPECT_EQ(Read("A"), Payload(200, 4));
    EXPECT_EQ(Read("B"), Payload(100, 2));
}

// A new member that goes over the free area at the end and is cut off there
// (the file-size limit, as a full disk) never leaves its bytes, nor the
// directory's copy that goes behind the end, in an area the directory still
// lists as free. A free area of 15 bytes is shorter than that copy.
TEST_F(LibraryFileTest, AWriteCutOffOverTheFreeAreaAtTheEndListsNoDataAsFree) {
    struct Case {
        uint16_t lengthOfC;
        size_t past;
    };
    for (const Case& c : {Case{100, 0}, Case{100, 1}, Case{100, 150}, Case{5, 0}, Case{5, 30}, Case{5, 100}}) {
        const size_t past = c.past;
        SCOPED_TRACE("free area " + std::to_string(c.lengthOfC + 10) + ", limit " + std::to_string(past) +
                     " past the end");
        Reset();
        unlink("t.pan");
        ASSERT_NO_FATAL_FAILURE(LeaveAFreeAreaAtTheEnd("t.pan", c.lengthOfC));
        const auto size = ReadWholeFile("t.pan").size();
        ASSERT_EQ(Open("t.pan"), 0);
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = size + past;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const int cut = Write("D", Payload(400, 5));
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(cut, kMemberWriteFailed);
        ExpectValid("t.pan", true);
        EXPECT_EQ(Read("A"), Payload(100, 1));
        EXPECT_EQ(Read("B"), Payload(100, 2));
        EXPECT_TRUE(Read("D").empty());
        ASSERT_EQ(Write("D", Payload(400, 5)), kMemberWritten);
        EXPECT_EQ(Read("D"), Payload(400, 5));
        ExpectValid("t.pan");
    }
}

// Ten panels rewritten again and again in changing sizes: no write is ever
// refused, and the file stays within twice what its members hold plus its
// directory.
TEST_F(LibraryFileTest, RewritingTenPanelsNeverWearsTheLibraryOut) {
    for (const char* letters : {"w", "wy"}) {
        SCOPED_TRACE(letters);
        Reset();
        unlink("wear.pan");
        ASSERT_EQ(Create("wear.pan", letters), 0);
        const test::RewriteRun run = test::RunRewrites(1, 10000, 5, 50, "wear.pan");
        EXPECT_EQ(run.refused, 0u);
        EXPECT_EQ(run.failed, 0u);
        EXPECT_EQ(run.problem, "");
        const auto probe = test::ProbeLibrary("wear.pan");
        EXPECT_TRUE(probe.ok) << probe.problem;
        for (int m = 0; m < test::kRewrittenPanels; ++m) EXPECT_TRUE(test::IsRewriteVersion(Read(test::RewrittenName(m)), m));
    }
}

// A directory filled with free areas: the library is written again compactly,
// into a new file that carries the old one's open locks.
TEST_F(LibraryFileTest, ADirectoryFullOfFreeAreasIsCompacted) {
    ASSERT_EQ(Create("c.pan"), 0);
    char name[16];
    for (int i = 0; i < 2339; ++i) {
        std::snprintf(name, sizeof name, "N%05d", i);
        ASSERT_EQ(Write(name, Payload(100, static_cast<uint8_t>(i))), kMemberWritten);
    }
    // Every second member in the file's order: no free areas merge, and the
    // last member stays.
    auto members = ValidateLibraryFile("c.pan").members;
    std::sort(members.begin(), members.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < members.size(); i += 2) ASSERT_EQ(DeleteMember(N(members[i].name).data()), 0);
    auto full = ValidateLibraryFile("c.pan");
    ASSERT_TRUE(full.Ok()) << full.Text();
    ASSERT_EQ(full.count, 2339);
    ASSERT_EQ(full.freeAreas.size(), 1169u);
    ASSERT_EQ(Write("NEW", Payload(200, 9)), kMemberWritten);
    auto r = ValidateLibraryFile("c.pan");
    ASSERT_TRUE(r.Ok()) << r.Text();
    EXPECT_TRUE(r.freeAreas.empty());
    EXPECT_EQ(r.members.size(), 1171u);
    EXPECT_EQ(r.endOffset, r.directoryLength + 10u + 1170 * 110 + 210);
    for (const auto& m : r.members) {
        if (m.name == PaddedName("NEW")) continue;
        EXPECT_EQ(m.data, Payload(100, static_cast<uint8_t>(std::stoi(m.name.substr(1))))) << m.name;
    }
    EXPECT_EQ(Read("NEW"), Payload(200, 9));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // nothing left beside it

    pid_t child = fork();
    if (child == 0) {
        CloseAllLibraries();
        _exit(Open("c.pan"));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
}

// Four processes rewrite the same ten panels of a shared library: none is
// refused, and a probe between any two calls finds every panel a version
// written and the file within its bound, also across compactions that give
// the library's name to a new file under the others.
TEST_F(LibraryFileTest, FourWritersRewritingTenPanels) {
    ASSERT_EQ(Create("four.pan", "wy"), 0);
    CloseAllLibraries();
    std::vector<pid_t> children;
    for (int w = 0; w < 4; ++w) {
        pid_t child = fork();
        if (child == 0) {
            test::QuickRetryClock clock;
            SetClock(&clock);
            if (Open("four.pan", "wy") != 0) _exit(3);
            const test::RewriteRun run = test::RunRewrites(w, 2500, 11 + w, 100, "four.pan");
            if (!run.problem.empty()) std::fprintf(stderr, "writer %d: %s", w, run.problem.c_str());
            _exit(run.refused || run.failed ? 1 : run.problem.empty() ? 0 : 2);
        }
        children.push_back(child);
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    const auto probe = test::ProbeLibrary("four.pan");
    EXPECT_TRUE(probe.ok) << probe.problem;
    EXPECT_EQ(ValidateLibraryFile("four.pan").members.size(), static_cast<size_t>(test::kRewrittenPanels));
}

// A writer that finds the library compacted into a new file which a reader
// that does not share holds meanwhile cannot follow it: it writes nothing
// until the reader is gone, then follows and writes again.
TEST_F(LibraryFileTest, AWriterThatCannotFollowACompactionDoesNotWrite) {
    ASSERT_EQ(Create("f.pan", "wy"), 0);
    ASSERT_EQ(Write("A", Payload(3000, 1)), kMemberWritten);
    ASSERT_EQ(Write("B", Payload(50, 2)), kMemberWritten);
    int toParent[2], toReader[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toReader), 0);
    auto child = [](const std::function<int()>& body) {
        pid_t pid = fork();
        if (pid == 0) {
            CloseAllLibraries();
            _exit(body());
        }
        return pid;
    };
    auto status = [](pid_t pid) {
        int s = 0;
        waitpid(pid, &s, 0);
        return WIFEXITED(s) ? WEXITSTATUS(s) : 100 + s;
    };
    // A much smaller A: the library is written again compactly.
    struct stat before {};
    stat("f.pan", &before);
    EXPECT_EQ(status(child([] { return Open("f.pan", "wy") == 0 ? Write("A", Payload(10, 3)) : 9; })), 0);
    struct stat after {};
    stat("f.pan", &after);
    ASSERT_NE(before.st_ino, after.st_ino);
    const pid_t reader = child([&] {
        if (Open("f.pan", "r") != 0) return 9;
        char c = 'x';
        (void)!write(toParent[1], &c, 1);
        (void)!read(toReader[0], &c, 1);
        return 0;
    });
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    EXPECT_NE(Write("B", Payload(60, 4)), kMemberWritten);
    EXPECT_EQ(ValidateLibraryFile("f.pan").Find("B")->data, Payload(50, 2));
    (void)!write(toReader[1], &c, 1);
    EXPECT_EQ(status(reader), 0);
    EXPECT_EQ(Write("B", Payload(60, 4)), kMemberWritten);
    EXPECT_EQ(Read("A"), Payload(10, 3));
    EXPECT_EQ(Read("B"), Payload(60, 4));
    ExpectValid("f.pan");
    for (int fd : {toParent[0], toParent[1], toReader[0], toReader[1]}) close(fd);
}

// Writers killed at any moment while rewriting: what is left is a readable
// library in which every panel is a version some writer wrote.
TEST_F(LibraryFileTest, WritersKilledWhileRewritingLoseNoPanel) {
    ASSERT_EQ(Create("kill.pan", "wy"), 0);
    for (int m = 0; m < test::kRewrittenPanels; ++m) {
        const auto v = test::RewriteVersion(9, m, 0);
        ASSERT_EQ(Write(test::RewrittenName(m), v), kMemberWritten);
    }
    CloseAllLibraries();
    auto start = [](int w, uint32_t seed) {
        pid_t child = fork();
        if (child == 0) {
            test::QuickRetryClock clock;
            SetClock(&clock);
            SetLibrarySync(true);
            if (Open("kill.pan", "wy") != 0) _exit(3);
            const test::RewriteRun run = test::RunRewrites(w, 1000000, seed, 0, "");
            _exit(run.refused || run.failed ? 1 : 0);
        }
        return child;
    };
    std::mt19937 random(3);
    std::vector<pid_t> writers;
    for (int w = 0; w < 4; ++w) writers.push_back(start(w, static_cast<uint32_t>(random())));
    for (int round = 0; round < 30; ++round) {
        usleep(2000 + random() % 15000);
        const size_t victim = random() % writers.size();
        kill(writers[victim], SIGKILL);
        int status = 0;
        waitpid(writers[victim], &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself: status " << status;
        writers[victim] = start(static_cast<int>(victim), static_cast<uint32_t>(random()));
    }
    for (pid_t w : writers) {
        kill(w, SIGKILL);
        waitpid(w, nullptr, 0);
    }
    const auto probe = test::ProbeLibrary("kill.pan", true);
    EXPECT_TRUE(probe.problem.find("no version") == std::string::npos && ValidateLibraryFile("kill.pan", true).Ok())
        << probe.problem;
    ASSERT_EQ(Open("kill.pan", "wy"), 0);
    for (int m = 0; m < test::kRewrittenPanels; ++m) EXPECT_TRUE(test::IsRewriteVersion(Read(test::RewrittenName(m)), m)) << m;
}

}  // namespace
}  // namespace kiv
