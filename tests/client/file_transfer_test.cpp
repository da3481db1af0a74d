// File transfers against the fake server over loopback: downloads and uploads
// of the sizes around the 5000-byte block, refusals, a server that breaks off,
// local files that cannot be used, a read error, a file that cannot be written
// whole, files the server pushes and its questions about local versions. A
// received file either arrives whole or leaves the existing file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "client/exported_calls.h"
#include "client/file_transfer.h"
#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"
#include "win32/kernel.h"

namespace {

using talv_test::Bytes;
using talv_test::ClientWorkDir;
using talv_test::Conversation;
using talv_test::FakeServer;
using talv_test::ServerFile;
using talv_test::Session;
using talv_test::TransferOptions;

// Connect starts the client and opens one connection, over which Download and Upload call the
// transfer functions directly and return result and status as a pair. The tests then compare three
// things: the local file, the names left in the working directory, and the server's record of the
// session. Pushes and version queries come from a scripted conversation, which is set before
// Connect and is served inside GetDataFromRPCServer. Several tests end with one more exchange,
// because a transfer that left stray bytes behind would spoil it.
constexpr char kPrecious[] = "precious contents";

// The same size and seed give the same bytes, so content can be compared without keeping a copy;
// another seed gives other bytes, which makes leftovers of an earlier file visible.
Bytes Pattern(size_t n, unsigned seed) {
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& v : b) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after a short period.
        // The arithmetic is unsigned and wraps by definition.
        v = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

Bytes FileBytes(const std::string& path) { return talv_test::Text(talv_test::ReadFileText(path)); }

void WriteBytes(const std::string& path, const Bytes& b) {
    talv_test::WriteFileText(path, std::string(b.begin(), b.end()));
}

// Both values are compared at once because neither tells enough alone: {0, "0003"} is a refusal
// over a working connection, {207, "0001"} a connection that broke.
struct Outcome {
    int result;
    std::string status;
    bool operator==(const Outcome&) const = default;
};
// Lets a failed comparison print result and status instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Outcome& x) { return o << x.result << " \"" << x.status << "\""; }

class TransferTest : public ::testing::Test {
protected:
    // The ini file must be there before ClientInit reads it. The ASSERTs leave this helper only,
    // not the test that called it.
    void Connect(const std::string& more = "") {
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server_.port()) +
                      "\nLogFileName=errors.log\n[RemotePrograms]\nPROG=localhost\n" + more);
        ASSERT_EQ(talv::ClientInit(), 1);
        std::string name = "localhost";
        ASSERT_EQ(talv::GetSocketForServer(socket_, flags_, name), 1);
    }
    Outcome Download(const std::string& local, const std::string& remote) {
        // Filled with x so that a status the call never wrote shows up as "xxxx". It has no
        // terminator, hence the explicit length 4 when it is copied.
        char status[4] = {'x', 'x', 'x', 'x'};
        int r = talv::GetFileFromServer(kiv::ByteView(status, 4), socket_, dir_.File(local), remote);
        return {r, std::string(status, 4)};
    }
    Outcome Upload(const std::string& local, const std::string& remote) {
        char status[4] = {'x', 'x', 'x', 'x'};
        // An absolute path is used as given, which the upload from /proc needs; other names lie in
        // the working directory.
        std::string path = local[0] == '/' ? local : dir_.File(local);
        int r = talv::SendFileToServer(kiv::ByteView(status, 4), socket_, path, remote);
        return {r, std::string(status, 4)};
    }
    // The session once the condition holds on it.
    Session Await(const std::function<bool(const Session&)>& condition) {
        EXPECT_TRUE(server_.WaitFor([&](const std::vector<Session>& s) { return !s.empty() && condition(s.back()); }));
        return server_.Sessions().back();
    }
    // Names in the working directory: a stray one is a temporary left behind.
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.insert(e.path().filename());
        return names;
    }
    ClientWorkDir dir_;
    FakeServer server_;
    int socket_ = -1;
    uint32_t flags_ = 0;
};

TEST_F(TransferTest, FilesOfEverySizeTravelWholeBothWays) {
    // uploadBlocks is the size divided by 5000, rounded up: 4999 and 5000 take 1 block, 10000
    // takes 2, an empty file none. serverBlock sets the pieces of the download and need not match:
    // 10000 bytes in blocks of 3000 end with a piece of 1000.
    struct Case {
        size_t size;
        size_t serverBlock;
        size_t uploadBlocks;
    } cases[] = {{0, 4096, 0}, {4999, 4096, 1}, {5000, 5000, 1}, {10000, 3000, 2}, {1000000, 65536, 200}};
    Connect();
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes content = Pattern(c.size, seed++);
        server_.SetServerFile("SRV\\DOWN.BIN", ServerFile{content, 1, ""});
        server_.SetTransferOptions(TransferOptions{c.serverBlock});
        WriteBytes(dir_.File("down.bin"), Pattern(20000, 99));  // longer than most: must not linger
        EXPECT_EQ(Download("down.bin", "SRV\\DOWN.BIN"), (Outcome{0, "0000"}));
        EXPECT_EQ(FileBytes(dir_.File("down.bin")), content);

        WriteBytes(dir_.File("up.bin"), content);
        // Uploads pile up on the one session, so the wait is for one more than before, not for the
        // first.
        size_t before = server_.Sessions().back().uploads.size();
        EXPECT_EQ(Upload("up.bin", "SRV\\UP.BIN"), (Outcome{0, "0000"}));
        Session s = Await([&](const Session& x) { return x.uploads.size() > before; });
        EXPECT_EQ(s.uploads.back().name, "SRV\\UP.BIN");
        EXPECT_EQ(s.uploads.back().blocks, c.uploadBlocks);
        EXPECT_TRUE(s.uploads.back().ended);
        EXPECT_EQ(s.uploads.back().content, content);
    }
    // Besides showing that no temporary is left, the list has no errors.log: nothing was logged in
    // any round.
    EXPECT_EQ(Names(), (std::set<std::string>{"talverin.ini", "down.bin", "up.bin"}));
    EXPECT_FALSE(server_.Sessions().back().protocolError);
}

TEST_F(TransferTest, RefusalsAreNoFailuresAndKeepTheLocalFile) {
    Connect();
    talv_test::WriteFileText(dir_.File("keep.txt"), kPrecious);
    EXPECT_EQ(Download("keep.txt", "NOT-ON-SERVER"), (Outcome{0, "0003"}));
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("keep.txt")), kPrecious);

    WriteBytes(dir_.File("up.bin"), Pattern(12000, 3));
    server_.SetTransferOptions(TransferOptions{4096, -1, -1, true});
    EXPECT_EQ(Upload("up.bin", "SRV\\UP.BIN"), (Outcome{0, "0003"}));
    // Blocks count from 0, so 1 refuses the second. The 12000 bytes would make three (5000, 5000,
    // 2000); the client stops after two and reports 0008, where a refusal of the upload as a whole
    // gives 0003.
    server_.SetTransferOptions(TransferOptions{4096, -1, 1, false});
    EXPECT_EQ(Upload("up.bin", "SRV\\UP.BIN"), (Outcome{0, "0008"}));
    Session s = Await([](const Session& x) { return x.uploads.size() == 2; });
    EXPECT_TRUE(s.uploads[0].refused);
    EXPECT_EQ(s.uploads[1].blocks, 2u);  // the refused second, then the end message
    EXPECT_TRUE(s.uploads[1].ended);

    // The connection is still in step.
    server_.SetServerFile("A", ServerFile{Pattern(100, 4), 1, ""});
    EXPECT_EQ(Download("a.bin", "A"), (Outcome{0, "0000"}));
    // No errors.log here either: a refusal is an answer, not an error to be logged.
    EXPECT_EQ(Names(), (std::set<std::string>{"talverin.ini", "keep.txt", "up.bin", "a.bin"}));
}

TEST_F(TransferTest, AServerThatBreaksOffLeavesTheLocalFileIntact) {
    Connect();
    talv_test::WriteFileText(dir_.File("keep.txt"), kPrecious);
    server_.SetServerFile("BIG", ServerFile{Pattern(10000, 5), 1, ""});
    // Stops after 7000 of the 10000 bytes, past the first block of 4096, so part of the new
    // content has arrived when the connection ends.
    server_.SetTransferOptions(TransferOptions{4096, 7000});
    EXPECT_EQ(Download("keep.txt", "BIG"), (Outcome{207, "0001"}));
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("keep.txt")), kPrecious);
    EXPECT_EQ(Names(), (std::set<std::string>{"talverin.ini", "keep.txt", "errors.log"}));
    EXPECT_NE(dir_.ErrorLog().find("Cannot get data from server in GetFileFromServer"), std::string::npos);
}

TEST_F(TransferTest, LocalFilesThatCannotBeUsedStopBeforeAnythingIsSent) {
    Connect();
    std::filesystem::create_directory(dir_.File("sub"));
    // A directory fails in the same way as a missing path: 0004 as the target of a download, 0007
    // as the source of an upload. The result stays 0 in all four.
    const struct Case {
        bool download;
        const char* local;
        Outcome expected;
    } cases[] = {
        {true, "missing/dir/x.bin", {0, "0004"}},
        {true, "sub", {0, "0004"}},
        {false, "absent.bin", {0, "0007"}},
        {false, "sub", {0, "0007"}},
    };
    for (const Case& c : cases) {
        Outcome got = c.download ? Download(c.local, "ANY") : Upload(c.local, "ANY");
        EXPECT_EQ(got, c.expected) << c.local;
    }
    // A marker: the server handles a session in order, so once SYNC is recorded, a request sent by
    // one of the cases above would be recorded too. Looking at once would prove nothing.
    server_.SetServerFile("SYNC", ServerFile{Pattern(10, 6), 1, ""});
    EXPECT_EQ(Download("sync.bin", "SYNC"), (Outcome{0, "0000"}));
    Session s = Await([](const Session& x) { return !x.downloads.empty(); });
    EXPECT_EQ(s.downloads, std::vector<std::string>{"SYNC"});
    EXPECT_TRUE(s.uploads.empty());
}

TEST_F(TransferTest, AnUploadCutShortByAReadErrorIsNotReportedAsDone) {
    Connect();
    // Reading this file at its start fails with an I/O error.
    EXPECT_EQ(Upload("/proc/self/mem", "SRV\\MEM"), (Outcome{0, "0007"}));
    // The upload was already under way when the read failed, so the server has a record of it to
    // wait for.
    Session s = Await([](const Session& x) { return !x.uploads.empty(); });
    EXPECT_FALSE(s.uploads[0].ended);  // the server never takes it for the whole file
    EXPECT_NE(dir_.ErrorLog().find("Cannot read the following file in SendFileToServer"), std::string::npos);
    // The next use of the server finds the connection gone and makes a new one.
    std::string name = "localhost";
    ASSERT_EQ(talv::GetSocketForServer(socket_, flags_, name), 1);
    EXPECT_EQ(server_.SessionCount(), 2u);
}

// Files may grow to 3000 bytes while it lives.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
        // write fail with an error the client can handle. It must be ignored before the limit is
        // lowered.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        // Only the soft limit changes. The hard limit stays, so an unprivileged process can raise
        // the soft one again in the destructor.
        small.rlim_cur = 3000;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        // Undone in reverse, so the signal is ignored for as long as the small limit holds. Both
        // settings apply to the whole process, which is why the object should live only briefly.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(TransferTest, AFileThatCannotBeWrittenWholeReplacesNothing) {
    server_.SetConversation([](Conversation& talk) { talk.Push("keep.txt", Pattern(10000, 8), 1000); });
    Connect();
    talv_test::WriteFileText(dir_.File("keep.txt"), kPrecious);
    server_.SetServerFile("BIG", ServerFile{Pattern(10000, 7), 1, ""});
    {
        // Ends with this block, before the checks below. Both the pushed file and the download
        // have 10000 bytes and cannot fit into 3000.
        FileSizeLimit limit;
        uint32_t length = 0;
        EXPECT_EQ(talv::GetDataFromRPCServer(socket_, length), 0u);  // the push failed
        // 112 with 0006 stands for the local write, unlike the 207 with 0001 of a broken
        // connection. That the download gets this far shows that the failed push left the
        // connection usable.
        EXPECT_EQ(Download("keep.txt", "BIG"), (Outcome{112, "0006"}));
    }
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("keep.txt")), kPrecious);
    Session s = Await([](const Session& x) { return !x.pushes.empty() && !x.downloads.empty(); });
    EXPECT_EQ(s.pushes[0].answers.back(), 'N');
    EXPECT_FALSE(s.protocolError);  // the download's end message came where it belongs
    EXPECT_EQ(Names(), (std::set<std::string>{"talverin.ini", "keep.txt", "errors.log"}));
}

// Copies the message and frees the block, so the handle must not be used afterwards.
Bytes PanelMessage(HGLOBAL block, uint32_t length) {
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    Bytes b(p, p + length);
    GlobalUnlock(block);
    GlobalFree(block);
    return b;
}

TEST_F(TransferTest, PushedFilesAreServedBeforeThePanelMessage) {
    const Bytes pushed = Pattern(12345, 9);
    server_.SetConversation([pushed](Conversation& talk) {
        talk.Push("pushed.bin", pushed, 1000);
        talk.Push("nodir/x.bin", pushed, 1000);  // refused, the session goes on
        talk.Push("empty.bin", Bytes{}, 1000);
        talk.SendPanel(7, talv_test::Text("panel"));
    });
    Connect();
    uint32_t length = 0;
    // One call serves all three pushes and returns only with the panel message behind them; the
    // refused push in the middle does not end it.
    HGLOBAL block = talv::GetDataFromRPCServer(socket_, length);
    ASSERT_NE(block, 0u);
    // The panel number 7 as two bytes, low byte first, then the text.
    EXPECT_EQ(PanelMessage(block, length), (Bytes{7, 0, 'p', 'a', 'n', 'e', 'l'}));
    EXPECT_EQ(FileBytes(dir_.File("pushed.bin")), pushed);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("empty.bin")));
    EXPECT_EQ(std::filesystem::file_size(dir_.File("empty.bin")), 0u);
    Session s = Await([](const Session& x) { return x.pushes.size() == 3; });
    EXPECT_TRUE(s.pushes[0].completed);
    EXPECT_FALSE(s.pushes[1].created);
}

TEST_F(TransferTest, ABrokenPushKeepsTheExistingFile) {
    // Breaks off after 5000 of the 10000 bytes, when the first block of 4096 has already arrived.
    server_.SetConversation([](Conversation& talk) { talk.Push("keep.txt", Pattern(10000, 10), 4096, 5000); });
    Connect();
    talv_test::WriteFileText(dir_.File("keep.txt"), kPrecious);
    uint32_t length = 0;
    EXPECT_EQ(talv::GetDataFromRPCServer(socket_, length), 0u);
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("keep.txt")), kPrecious);
    EXPECT_EQ(Names(), (std::set<std::string>{"talverin.ini", "keep.txt", "errors.log"}));
}

TEST_F(TransferTest, VersionQueriesOfTheServerStayInDefaultDir) {
    std::vector<talv_test::VersionAnswer> answers;
    server_.SetConversation([&](Conversation& talk) {
        for (const char* name : {"data.txt", "../talverin.ini", "missing.txt"}) talk.QueryVersion(name);
        talk.SendPanel(1, talv_test::Text("go"));
    });
    std::filesystem::create_directory(dir_.File("vc"));
    talv_test::WriteFileText(dir_.File("vc/data.txt"), std::string(321, 'd'));
    utimbuf times{1000000, 1000000};
    utime(dir_.File("vc/data.txt").c_str(), &times);
    // Ends in a slash, so the local name reported for a query is this text with the queried name
    // appended.
    const std::string vc = dir_.File("vc/");
    Connect("[ManualVersionControl]\nDefaultDir=" + vc + "\n");
    uint32_t length = 0;
    HGLOBAL block = talv::GetDataFromRPCServer(socket_, length);
    ASSERT_NE(block, 0u);
    // Called to free the block; the content does not matter here.
    PanelMessage(block, length);
    Session s = Await([](const Session& x) { return x.versionAnswers.size() == 3; });
    // talverin.ini does exist one level above DefaultDir, so its zeros come from the path being
    // refused, not from a missing file. The server gets the same time 0 and size 0 for both and
    // cannot tell them apart. Answers stand in the order of the queries.
    const struct Expected {
        uint32_t time, size;
        std::string local;
    } expected[] = {{1000000, 321, vc + "data.txt"}, {0, 0, vc + "../talverin.ini"}, {0, 0, vc + "missing.txt"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.versionAnswers[i].time, expected[i].time) << i;
        EXPECT_EQ(s.versionAnswers[i].size, expected[i].size) << i;
        EXPECT_EQ(s.versionAnswers[i].localName, expected[i].local) << i;
    }
}

}  // namespace
