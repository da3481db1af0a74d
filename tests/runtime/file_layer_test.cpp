// The file layer: the ?DIR search of bare names, the open and create forms,
// seeking, the slot table and the whole-file lock against a second process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/runtime_clock.h"
#include "runtime/config.h"
#include "runtime/file_layer.h"
#include "tests/support/scripted_display.h"
#include "tests/support/temp_dir.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// The parent directories are made only when the path has any, so a bare name goes straight to the
// current directory. The stream is a temporary that closes at the end of its statement, so the
// content is in the file on return.
void Write(const std::string& path, const std::string& content) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as "", the same as an empty one, so a test for absence must
// use fs::exists instead.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes one read of up to 64 bytes from the descriptor's current position. An error and the end of
// the file both give "", and closing the descriptor is left to the caller.
std::string ReadDescriptor(int fd) {
    char buffer[64];
    ssize_t n = read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string ReadSlot(int slot) {
    char buffer[64];
    uint16_t n = ReadDataFile(slot, buffer, sizeof buffer);
    return std::string(buffer, n);
}

// The directory iterator holds a descriptor of its own while it counts, and that one is counted
// too. Only a comparison of two results means anything, not the number itself.
int OpenDescriptorCount() {
    int n = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        CloseAllDataFiles();
        CloseConfigFile();
        // The prefix has to be set before the loop, because the names of the variables to unset
        // are built from GetPrefix().
        SetPrefix(kInitialPrefix);
        for (const char* key : {"DIR", "CFG"}) unsetenv((std::string(GetPrefix()) + key).c_str());
        scripted::Reset();
    }
    void TearDown() override {
        CloseConfigFile();
        CloseAllDataFiles();
        // The clocks passed to SetClock() are locals of the test bodies and are already destroyed
        // when TearDown() runs, so the pointer must not stay in place for the next test.
        SetClock(nullptr);
    }
    // ?DIR through the ConfigText; null leaves it unset.
    void SetDirList(const char* list) {
        // For the list "a;b" the text is the prefix followed by "DIR=a;b" and a closing space. A
        // null list gives an empty text of length 0.
        std::string text = list ? std::string(GetPrefix()) + "DIR=" + list + " " : "";
        SetConfigText(text.c_str(), static_cast<int>(text.size()));
    }
    // As a member it is built before SetUp() and destroyed after TearDown(), so the slots and the
    // config file are closed before the directory object goes.
    test::TempDir dir;
};

// Files the search cases look for: "k" in a/ is a directory.
void WriteSearchTree() {
    // Each file's content names the place it lies in, so the bytes read back tell which of several
    // files of the same name was opened.
    Write("f", "cwd-f");
    Write("x:y", "cwd-x:y");
    Write("a/g", "a-g");
    Write("b/g", "b-g");
    Write("b/h", "b-h");
    Write("c/h", "c-h");
    fs::create_directories("a/k");
    Write("b/k", "b-k");
    Write("sub/f", "sub-f");
}

TEST_F(FileLayer, BareNamesAreSearchedAlongDirOnly) {
    WriteSearchTree();
    // Joined with the name, more than a path holds (the value itself fits in 255).
    const std::string tooLong = std::string(kLocalBuild ? 75 : 250, 'x');
    // The name has ten characters, so the long entry, a '\' and the name come to 86 characters
    // when kLocalBuild is set and 261 otherwise.
    Write("b/longname.h", "b-longname.h");
    struct Case {
        const char* what;
        std::string dirList;  // "-" leaves ?DIR unset
        const char* name;
        const char* content;  // null: nothing opens
    } cases[] = {
        {"with ?DIR, the current directory is not tried", "a;b", "f", nullptr},
        {"without ?DIR, the name as given", "-", "f", "cwd-f"},
        {"the first directory holding the name wins", "a;b", "g", "a-g"},
        {"the second directory", "a;b", "h", "b-h"},
        {"a directory of that name is no file", "a;b", "k", "b-k"},
        {"a name with '\\' is used as given", "a", "sub\\f", "sub-f"},
        {"a name with '/' is used as given", "a", "sub/f", "sub-f"},
        {"a name with ':' is used as given", "a", "x:y", "cwd-x:y"},
        {"a name not in the list's directories", "a;b", "zz", nullptr},
        {"empty entries are skipped", ";;b;", "h", "b-h"},
        {"a list of separators only is no list", ";;", "f", "cwd-f"},
        {"an entry too long for a path is skipped", tooLong + ";b", "longname.h", "b-longname.h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDirList(c.dirList == "-" ? nullptr : c.dirList.c_str());
        int slot = OpenDataFile(c.name, 0);
        // The same name goes through all three open forms, which must agree. Each has its own read
        // position, so each one reads the content from the start.
        int fd = OpenFileDescriptor(c.name, 0);
        int handle = OpenSystemFileHandle(c.name, 0);
        if (!c.content) {
            EXPECT_EQ(slot, -1);
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(handle, -1);
            continue;
        }
        ASSERT_GE(slot, 0);
        EXPECT_EQ(ReadSlot(slot), c.content);
        EXPECT_EQ(ReadDescriptor(fd), c.content);
        EXPECT_EQ(ReadDescriptor(handle), c.content);
        // The slot goes back through CloseDataFile(), while the other two are plain descriptors
        // that the caller closes itself.
        EXPECT_EQ(CloseDataFile(slot), 0);
        close(fd);
        close(handle);
    }
}

// Unlike the open calls, this one tries the name as given first even when ?DIR is set: with "a;b",
// "f" is found in the current directory, where OpenDataFile() fails.
TEST_F(FileLayer, FileExistsOnPathSearchesForModesMinusOneAndMinusTwo) {
    WriteSearchTree();
    struct Case {
        const char* what;
        const char* dirList;
        const char* name;
        int mode;
        int result;
        const char* nameAfter;
    } cases[] = {
        {"mode -2 copies the found path back", "a;b", "h", -2, 0, "b\\h"},
        {"mode -1 finds it and keeps the name", "a;b", "h", -1, 0, "h"},
        {"mode 0 does not search", "a;b", "h", 0, -1, "h"},
        {"as given comes first", "a;b", "f", -2, 0, "f"},
        {"an entry ending in '\\' gets no second one", "c\\;b", "h", -2, 0, "c\\h"},
        {"an entry ending in '/' gets no '\\'", "c/;b", "h", -2, 0, "c/h"},
        {"a directory of that name is passed over", "a;b", "k", -2, 0, "b\\k"},
        {"a name with a path is not searched", "a;b", "q\\h", -2, -1, "q\\h"},
        {"nowhere", "a;b", "zz", -2, -1, "zz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDirList(c.dirList);
        // The buffer must be writable and larger than the name, because mode -2 writes the found
        // path over it: "h" becomes "b\h" after a/ has been tried without success. When nothing is
        // found the name must come back unchanged.
        char name[260] = {};
        std::snprintf(name, sizeof name, "%s", c.name);
        EXPECT_EQ(FileExistsOnPath(name, c.mode), c.result);
        EXPECT_STREQ(name, c.nameAfter);
    }
}

// The entry called fits has kPathCapacity - 3 characters. With '\' and "f" that makes
// kPathCapacity - 1, which just leaves room for the terminator; with "fg" it is one too many, so
// the entry is skipped and the search goes on to b.
TEST_F(FileLayer, BuildNextSearchPathJoinsEachEntryThatFits) {
    // Joined length: entry, '\', name. kPathCapacity holds the terminator too.
    const std::string fits = std::string(kPathCapacity - 3, 'x');
    // With "\f" this entry makes 102 characters. It is the one case where the two expected lists
    // differ: the path is dropped when kLocalBuild is set and kept otherwise.
    const std::string hundred = std::string(100, 'y');
    struct Case {
        std::string list;
        const char* bareName;
        std::vector<std::string> kivPaths;
        std::vector<std::string> dm6Paths;
    } cases[] = {
        {"a;b", "f", {"a\\f", "b\\f"}, {"a\\f", "b\\f"}},
        {"a\\;;b/;", "f", {"a\\f", "b/f"}, {"a\\f", "b/f"}},
        {";", "f", {}, {}},
        {"", "f", {}, {}},
        {"a;b", "", {"a\\", "b\\"}, {"a\\", "b\\"}},
        {fits + ";b", "f", {fits + "\\f", "b\\f"}, {fits + "\\f", "b\\f"}},
        {fits + ";b", "fg", {"b\\fg"}, {"b\\fg"}},
        {hundred + ";b", "f", {hundred + "\\f", "b\\f"}, {"b\\f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("list \"" + c.list + "\" name \"" + c.bareName + "\"");
        std::vector<std::string> paths;
        char path[kPathCapacity];
        // The caller keeps the cursor. It starts at 0, each call moves it past the entries used or
        // skipped, and once the call returns false it stands at the end of the list, also after a
        // trailing ';'.
        int position = 0;
        while (BuildNextSearchPath(c.list.c_str(), &position, c.bareName, path)) {
            paths.push_back(path);
            // No case expects more than two paths, so this limit ends the test if the position
            // ever stops advancing, where the loop would otherwise run forever.
            ASSERT_LE(paths.size(), 4u);
        }
        EXPECT_EQ(paths, kLocalBuild ? c.dm6Paths : c.kivPaths);
        EXPECT_EQ(position, static_cast<int>(c.list.size()));
    }
}

TEST_F(FileLayer, CreateGoesToTheFirstDirAndTruncates) {
    Write("a/new", "old contents");
    SetDirList("a;b");
    int slot = CreateDataFile("new");
    ASSERT_GE(slot, 0);
    // Checked before anything is written, so the old contents were removed by the create itself
    // and not by the later write.
    EXPECT_EQ(Read("a/new"), "");
    EXPECT_EQ(WriteDataFile(slot, "fresh", 5), 5);
    CloseDataFile(slot);
    EXPECT_EQ(Read("a/new"), "fresh");
    EXPECT_FALSE(fs::exists("new"));
    EXPECT_FALSE(fs::exists("b/new"));
}

TEST_F(FileLayer, CreateNewNeverTakesAnExistingFileOrALink) {
    Write("taken", "keep");
    // The link's target does not exist. A create that followed the link would make it, which is
    // what the check for "target" below would notice.
    fs::create_symlink("target", "link");
    EXPECT_EQ(CreateNewDataFile("taken"), -1);
    EXPECT_EQ(Read("taken"), "keep");
    EXPECT_EQ(CreateNewDataFile("link"), -1);
    EXPECT_FALSE(fs::exists("target"));

    int slot = CreateNewDataFile("fresh");
    ASSERT_GE(slot, 0);
    struct stat st {};
    ASSERT_EQ(stat("fresh", &st), 0);
    // The mask removes the file type bits from st_mode. What remains must be read and write for
    // the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A name of n characters on disk, in directories short enough for the system.
std::string MakeNameOfLength(size_t n, char fill) {
    std::string name;
    while (n - name.size() > 201) name += std::string(200, fill) + "/";
    // For n of at least 1 the loop leaves 1 to 201 characters, so the last part is never empty and
    // the total is exactly n. With n = 259 there is one directory of 200 characters, its '/', and
    // a file name of 58.
    name += std::string(n - name.size(), fill);
    Write(name, "here");
    return name;
}

TEST_F(FileLayer, NamesThatDoNotFitAreRefusedNotCut) {
    const std::string fits = MakeNameOfLength(kPathCapacity - 1, 'p');
    // Both files really exist, so the refusals below come from the length of the name and not from
    // a missing file.
    const std::string tooLong = MakeNameOfLength(kPathCapacity, 'q');

    int slot = OpenDataFile(fits.c_str(), 0);
    EXPECT_GE(slot, 0);
    CloseDataFile(slot);
    // One byte more than kPathCapacity, since the name that is too long has to fit here together
    // with its terminator.
    char name[kPathCapacity + 1];
    std::memcpy(name, fits.c_str(), fits.size() + 1);
    EXPECT_EQ(FileExistsOnPath(name, 0), 0);

    EXPECT_EQ(OpenDataFile(tooLong.c_str(), 0), -1);
    EXPECT_EQ(OpenFileDescriptor(tooLong.c_str(), 0), -1);
    // Had the name been cut to fit, this call could have created a file under the shorter name and
    // returned a slot.
    EXPECT_EQ(CreateDataFile(tooLong.c_str()), -1);
    EXPECT_EQ(DeleteDataFile(tooLong.c_str()), -1);
    std::memcpy(name, tooLong.c_str(), tooLong.size() + 1);
    EXPECT_EQ(FileExistsOnPath(name, 0), -1);
    EXPECT_EQ(Read(tooLong), "here");
}

// Origin 1 counts from the current position and 2 from the end; other values, such as 5 and -1,
// count from the start like 0. A target before the start is refused and the position stays: from
// 4, a distance of -5 fails and the next byte read is still '4'.
TEST_F(FileLayer, SeekOrigins) {
    Write("digits", "0123456789");
    int slot = OpenDataFile("digits", 0);
    ASSERT_GE(slot, 0);
    struct Case {
        int32_t from;  // position before the seek
        int32_t distance;
        int origin;
        int result;
        char next;  // next byte read, 0 at the end
    } cases[] = {
        {7, 3, 0, 0, '3'},  {7, 3, 5, 0, '3'},  {7, 3, -1, 0, '3'},  {4, 2, 1, 0, '6'},
        {4, -1, 1, 0, '3'}, {0, -1, 2, 0, '9'}, {0, 0, 2, 0, 0},     {4, -5, 1, -1, '4'},
        {4, -1, 0, -1, '4'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " distance " << c.distance
                                        << " origin " << c.origin);
        ASSERT_EQ(SeekDataFile(slot, c.from, 0), 0);
        EXPECT_EQ(SeekDataFile(slot, c.distance, c.origin), c.result);
        // Reading at the end stores nothing, so next keeps its 0. That cannot be mistaken for
        // data, as the file holds only the characters '0' to '9'.
        char next = 0;
        ReadDataFile(slot, &next, 1);
        EXPECT_EQ(next, c.next);
    }
    EXPECT_EQ(SeekDataFile(-1, 0, 0), -1);
    EXPECT_EQ(SeekDataFile(kFileSlotCount, 0, 0), -1);
}

TEST_F(FileLayer, TwentySlotsThenRefusalWithoutLeakOrTruncation) {
    Write("f", "x");
    Write("full", "keep");
    std::vector<int> slots;
    for (int i = 0; i < kFileSlotCount; ++i) slots.push_back(OpenDataFile("f", 0));
    for (int i = 0; i < kFileSlotCount; ++i) EXPECT_EQ(slots[i], i);

    // Taken with every slot in use. The refused calls below must end at the same count, so a
    // descriptor opened on the way to a refusal has to be closed again.
    const int descriptors = OpenDescriptorCount();
    EXPECT_EQ(OpenDataFile("f", 0), -1);
    // The refusal has to come before the file is truncated; the content "keep" is checked further
    // down.
    EXPECT_EQ(CreateDataFile("full"), -1);
    EXPECT_EQ(CreateNewDataFile("other"), -1);
    int fd = open("f", O_RDONLY);
    // The descriptor was opened here and found no slot, so the test closes it itself before
    // counting again.
    EXPECT_EQ(RegisterFileHandle(fd), -1);
    close(fd);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(Read("full"), "keep");
    EXPECT_FALSE(fs::exists("other"));

    EXPECT_EQ(CloseDataFile(7), 0);
    EXPECT_EQ(CloseDataFile(7), -1);
    // A closed slot reads 0 bytes; fd serves here only as a place to read into. The next open then
    // gets 7 again, the one free slot.
    EXPECT_EQ(ReadDataFile(7, &fd, 1), 0);
    EXPECT_EQ(OpenDataFile("f", 0), 7);
}

TEST_F(FileLayer, DeleteUsesTheNameAsGiven) {
    Write("b/h", "b-h");
    SetDirList("b");
    // The file lies in b/, the only ?DIR entry, yet the bare name is not found: deleting does not
    // search. With the directory written out, '\' is accepted as the separator.
    EXPECT_EQ(DeleteDataFile("h"), -1);
    EXPECT_TRUE(fs::exists("b/h"));
    EXPECT_EQ(DeleteDataFile("b\\h"), 0);
    EXPECT_FALSE(fs::exists("b/h"));
}

TEST_F(FileLayer, EnvironmentTextIsCutTo254Characters) {
    const std::string name = "KIVTEST_ENVIRONMENT_TEXT";
    struct Case {
        size_t length;
        size_t kept;
    } cases[] = {{0, 0}, {10, 10}, {254, 254}, {255, 254}, {300, 254}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string value(c.length, 'v');
        setenv(name.c_str(), value.c_str(), 1);
        // A variable set to an empty value gives an empty text, not null. Null means that the
        // variable is not set, as checked after the loop.
        const char* got = GetEnvironmentText(name.c_str());
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(std::string(got), value.substr(0, c.kept));
    }
    unsetenv(name.c_str());
    EXPECT_EQ(GetEnvironmentText(name.c_str()), nullptr);
}

TEST_F(FileLayer, CurrentDirectory) {
    fs::create_directories("sub");
    EXPECT_EQ(SetCurrentDir("sub"), 0);
    char buffer[4096];
    ASSERT_EQ(GetCurrentDir(buffer, sizeof buffer), 0);
    EXPECT_EQ(fs::path(buffer).filename(), "sub");
    EXPECT_EQ(SetCurrentDir(".."), 0);
    EXPECT_EQ(SetCurrentDir("missing"), -1);
    // Two bytes hold one character and the terminator, too little for the path of this directory,
    // so the call must fail.
    EXPECT_EQ(GetCurrentDir(buffer, 2), -1);
}

// The lock range as another process takes it.
bool SetOtherLock(int fd, short type) {
    // The braces zero the other fields, so the range starts at byte 0, and l_pid is 0 as
    // F_OFD_SETLK requires. The range may reach past the end of the file. The call does not wait:
    // a conflicting lock makes it fail at once.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_len = 9999999;
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Whether a second process could take the write lock now.
bool OtherProcessCanLock(const char* path) {
    // The child opens the file anew, because a descriptor inherited from the parent would share
    // the parent's lock and not conflict with it. A lock the child gets ends with the child, so
    // the probe leaves nothing behind. _exit() keeps the child from running the test program's
    // exit handlers.
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(path, O_RDWR);
        _exit(fd >= 0 && SetOtherLock(fd, F_WRLCK) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A second process that holds the write lock until Release().
class LockHolder {
public:
    explicit LockHolder(const char* path) {
        // One pipe carries the child's answer, the other the signal to end. If either cannot be
        // made, locked() stays false, which the test asserts on.
        if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            int fd = open(path, O_RDWR);
            char answer = fd >= 0 && SetOtherLock(fd, F_WRLCK) ? 'L' : 'F';
            if (write(fromChild_[1], &answer, 1) != 1) _exit(2);
            char go;
            (void)!read(toChild_[0], &go, 1);
            _exit(0);
        }
        char answer = 0;
        // This read blocks until the child has tried the lock, so the result is settled when the
        // constructor returns.
        locked_ = read(fromChild_[0], &answer, 1) == 1 && answer == 'L';
    }
    ~LockHolder() { Release(); }
    bool locked() const { return locked_; }
    void Release() {
        // Makes a second call harmless: the test releases the lock during a pause, and the
        // destructor calls this again.
        if (pid_ <= 0) return;
        (void)!write(toChild_[1], "x", 1);
        waitpid(pid_, nullptr, 0);  // its descriptor, and so its lock, is gone
        pid_ = -1;
        for (int fd : {toChild_[0], toChild_[1], fromChild_[0], fromChild_[1]}) close(fd);
    }

private:
    int toChild_[2] = {-1, -1};
    int fromChild_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

// Counts the pauses and notes how many message boxes were shown by each.
struct ScriptedClock final : RuntimeClock {
    void SleepSeconds(int) override {
        ++pauses;
        boxesAtPause.push_back(scripted::MessageBoxes().size());
        // Runs after the count and the note are made, so the first pause passes 1, and a change
        // made here takes effect before the next lock attempt.
        if (onPause) onPause(pauses);
    }
    // Time moves on by one second for each pause, whatever length was asked for: after five pauses
    // it is 5000.
    uint64_t NowMilliseconds() override { return static_cast<uint64_t>(pauses) * 1000; }
    int pauses = 0;
    std::vector<size_t> boxesAtPause;
    std::function<void(int)> onPause;
};

std::string LockMessage(int error) {
    char text[80];
    std::snprintf(text, sizeof text, "Cannot lock file (error=%05d) - please check your system", error);
    return text;
}

TEST_F(FileLayer, LockHeldByAnotherProcessIsRetriedWithTheMessageAfterSixFailures) {
    Write("lib", "library");
    LockHolder holder("lib");
    ASSERT_TRUE(holder.locked());
    int slot = OpenDataFile("lib", kOpenReadWrite | kOpenShared);
    ASSERT_GE(slot, 0);

    ScriptedClock clock;
    // Failures 1 to 5 each pause, and the sixth shows the first box. Failures 7 to 11 give pauses
    // 6 to 10, and the twelfth shows the second box. Failure 13 gives pause 11, where the holder
    // lets go, and the next attempt succeeds.
    clock.onPause = [&](int pause) {
        if (pause == 11) holder.Release();
    };
    SetClock(&clock);
    ASSERT_EQ(LockDataFile(slot), 0);

    // Five pauses, the message on the sixth failure, the next try at once.
    EXPECT_EQ(clock.boxesAtPause, (std::vector<size_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    ASSERT_EQ(scripted::MessageBoxes().size(), 2u);
    for (const scripted::MessageBoxCall& box : scripted::MessageBoxes()) {
        // The system may report a conflicting lock with either of these error numbers, so both
        // texts are accepted.
        EXPECT_TRUE(box.text == LockMessage(EAGAIN) || box.text == LockMessage(EACCES)) << box.text;
        EXPECT_EQ(box.title, "File error");
    }

    // Held now: others are kept out, also after a second descriptor of the file closes.
    EXPECT_FALSE(OtherProcessCanLock("lib"));
    int second = OpenDataFile("lib", kOpenReadWrite | kOpenShared);
    ASSERT_GE(second, 0);
    // With ordinary fcntl locks, which belong to the process, closing any descriptor of the file
    // would drop the lock. The slot's lock must outlive this close.
    EXPECT_EQ(CloseDataFile(second), 0);
    EXPECT_FALSE(OtherProcessCanLock("lib"));
    EXPECT_EQ(UnlockDataFile(slot), 0);
    EXPECT_TRUE(OtherProcessCanLock("lib"));
}

// The system refuses a write lock on a descriptor opened only for reading, but a read lock is
// enough to make another process's write lock fail.
TEST_F(FileLayer, ReadOnlyDescriptorsLockWritersOut) {
    Write("lib", "library");
    ScriptedClock clock;
    SetClock(&clock);
    int slot = OpenDataFile("lib", kOpenShared);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(LockDataFile(slot), 0);
    // No pause means that the very first attempt got the lock.
    EXPECT_EQ(clock.pauses, 0);
    EXPECT_FALSE(OtherProcessCanLock("lib"));
    EXPECT_EQ(UnlockDataFile(slot), 0);
    EXPECT_TRUE(OtherProcessCanLock("lib"));
    EXPECT_EQ(LockDataFile(-1), -1);
}

}  // namespace
}  // namespace kiv
