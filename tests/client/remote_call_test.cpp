// Remote calls against the fake server: the request's methods as the client
// chooses them, replies in every method landing in the caller's areas, hostile
// replies that must stay inside those areas, and the reply statuses.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "client/cobol_argument.h"
#include "client/connection.h"
#include "client/remote_call.h"
#include "client/task_data.h"
#include "runtime/bytes.h"
#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"

namespace {

using talv_test::After;
using talv_test::Bytes;
using talv_test::CallerAreas;
using talv_test::CallReply;
using talv_test::ClientWorkDir;
using talv_test::Encoding;
using talv_test::FakeServer;
using talv_test::ReceivedCall;
using talv_test::ReturnedArgument;
using talv_test::Session;
using talv_test::Text;

// Text without a run of 6.
Bytes NoRuns(size_t n, uint8_t seed = 0) {
    Bytes b(n);
    // 7 and 26 share no factor, so the text walks through all 26 letters before it repeats and no
    // two neighbours are equal: seed 0 gives A, H, O. Seeds 0 to 25 each start at another letter,
    // which tells arguments apart.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>('A' + (i * 7 + seed) % 26);
    return b;
}

// Holds one client and one fake server. Connect has to come first: it writes the settings, starts
// the client and fills socket_ and flags_, which Call then uses to send the areas and read the
// reply back into them. Tests with a table of cases start their own server for each case and leave
// server_ alone.
class RemoteCallTest : public ::testing::Test {
protected:
    // Connects to the fake server as the table server of PROG.
    void Connect(const std::string& clientConfig = "") {
        // The server's port goes into the file, so the file is written before ClientInit.
        // clientConfig lands inside [ClientConfig] and can hold several settings parted by line
        // feeds.
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server_.port()) +
                      "\nLogFileName=errors.log\n[ClientConfig]\n" + clientConfig + "\n[RemotePrograms]\nPROG=localhost\n");
        ASSERT_EQ(talv::ClientInit(), 1);
        std::string name = "localhost";
        ASSERT_EQ(talv::GetSocketForServer(socket_, flags_, name), 1);
    }
    int Call(CallerAreas& areas, const std::string& program = "PROG") {
        // -1 marks a failed send and differs from each result the tests expect of the receiving
        // side, such as 0, 2, 207, 208 and 301.
        if (!talv::StandardCallClientSend(socket_, flags_, program, areas.List())) return -1;
        return talv::StandardCallClientReceive(socket_, flags_, program, areas.List(), "localhost");
    }
    ReceivedCall LastCall() {
        EXPECT_TRUE(server_.WaitFor([](const std::vector<Session>& s) { return !s.empty() && !s.back().calls.empty(); }));
        return server_.Sessions().back().calls.back();
    }
    void Reply(CallReply reply) {
        // The reply is captured by value because the program runs later, after this parameter is
        // gone.
        server_.SetProgram([reply](const ReceivedCall&) { return reply; });
    }
    ClientWorkDir dir_;
    FakeServer server_;
    int socket_ = -1;
    uint32_t flags_ = 0;
};

// Lines for [ClientConfig]. Without PersistentDelta the same value sent twice goes plain, as a
// case below shows, so tests that expect changes include it.
constexpr char kCompressAll[] = "DataCompression=TRUE\nDeltaCompression=TRUE\nPersistentDelta=TRUE";

TEST_F(RemoteCallTest, TenArgumentsTravelAndComeBack) {
    Connect();
    std::vector<uint32_t> sizes(10, 100);
    CallerAreas areas(sizes);
    for (size_t i = 0; i < 10; ++i) areas.Set(i, NoRuns(100, static_cast<uint8_t>(i)));
    server_.SetProgram([](const ReceivedCall& call) {
        CallReply r;
        for (const auto& a : call.arguments) {
            Bytes v = a.value;
            // Reversing makes the returned value differ from the sent one; an area that the reply
            // never reached would fail the check below.
            std::reverse(v.begin(), v.end());
            r.arguments.push_back({v});
        }
        return r;
    });
    ASSERT_EQ(Call(areas, "Payroll.int"), 0);
    ReceivedCall call = LastCall();
    EXPECT_EQ(call.program, "Payroll.int");  // the name exactly as given
    EXPECT_EQ(call.total, 1000u);
    ASSERT_EQ(call.arguments.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(call.arguments[i].method, 0x22);
        EXPECT_EQ(call.arguments[i].value, NoRuns(100, static_cast<uint8_t>(i)));
        Bytes back = NoRuns(100, static_cast<uint8_t>(i));
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(areas.Area(i), back) << i;
    }
    EXPECT_TRUE(areas.GuardsIntact());
}

struct MethodCase {
    const char* what;
    std::string config;
    // Empty when the case makes only one call; otherwise it gives the client the base against
    // which the second call's changes are worked out.
    std::vector<Bytes> first;   // the arguments of a first call (echoed back)
    std::vector<Bytes> second;  // of the second call
    size_t position;            // the argument of the second call that is checked
    // 0x21 stands for run-length, 0x22 for plain and 0x23 for changes.
    uint8_t method;
    // The argument's bytes on the wire. A run is 0x21, a two-byte count with the high byte first
    // and the byte to repeat: 100 blanks are 21 00 64 20. A change is a four-byte offset, a
    // two-byte count and the new bytes, and six zero bytes close the list: '#' at 40 is 00 00 00
    // 28 00 01 23 and then the zeros, while an unchanged value is the six zeros alone.
    Bytes body;
};

TEST_F(RemoteCallTest, TheClientChoosesEachArgumentsMethod) {
    const Bytes blanks(100, ' ');
    // Changes need a saved value of the same length: 99 bytes after 100 go plain. Positions count
    // from 0, and 29 is sent as changes while 30 is not, hence the 31 arguments.
    const MethodCase cases[] = {
        {"blanks run-length", kCompressAll, {}, {blanks}, 0, 0x21, {0x21, 0x00, 0x64, 0x20}},
        {"blanks without compression", "", {}, {blanks}, 0, 0x22, blanks},
        {"5 bytes go plain", kCompressAll, {}, {Text("ABCDE")}, 0, 0x22, Text("ABCDE")},
        {"unchanged text as changes", kCompressAll, {NoRuns(100)}, {NoRuns(100)}, 0, 0x23, Bytes(6, 0)},
        {"one change", kCompressAll, {NoRuns(100)},
         {[] { Bytes b = NoRuns(100); b[40] = '#'; return b; }()}, 0, 0x23,
         {0, 0, 0, 40, 0, 1, '#', 0, 0, 0, 0, 0, 0}},
        {"another length: no changes", kCompressAll, {NoRuns(100)}, {NoRuns(99)}, 0, 0x22, NoRuns(99)},
        {"no persistent delta", "DataCompression=TRUE\nDeltaCompression=TRUE", {NoRuns(100)}, {NoRuns(100)}, 0,
         0x22, NoRuns(100)},
        {"AutoDisconnect: no changes", std::string(kCompressAll) + "\nAutoDisconnect=TRUE",
         {NoRuns(100)}, {NoRuns(100)}, 0, 0x22, NoRuns(100)},
        {"position 29 as changes", kCompressAll, std::vector<Bytes>(31, NoRuns(50)), std::vector<Bytes>(31, NoRuns(50)),
         29, 0x23, Bytes(6, 0)},
        {"position 30 never", kCompressAll, std::vector<Bytes>(31, NoRuns(50)), std::vector<Bytes>(31, NoRuns(50)),
         30, 0x22, NoRuns(50)},
    };
    for (const MethodCase& c : cases) {
        FakeServer server;
        // Clears what the client kept from the case before, so that only this case's settings and
        // first call decide the method.
        talv_test::ResetClient();
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server.port()) + "\n[ClientConfig]\n" + c.config +
                      "\n[RemotePrograms]\nPROG=localhost\n");
        ASSERT_EQ(talv::ClientInit(), 1);
        std::string name = "localhost";
        ASSERT_EQ(talv::GetSocketForServer(socket_, flags_, name), 1) << c.what;
        for (const auto* values : {&c.first, &c.second}) {
            if (values->empty()) continue;
            std::vector<uint32_t> sizes;
            for (const Bytes& v : *values) sizes.push_back(static_cast<uint32_t>(v.size()));
            // New areas for each call: the base for changes has to come from the client's saved
            // copy and not from the caller's memory.
            CallerAreas areas(sizes);
            for (size_t i = 0; i < values->size(); ++i) areas.Set(i, (*values)[i]);
            ASSERT_EQ(talv::StandardCallClientSend(socket_, flags_, "PROG", areas.List()), 1) << c.what;
            ASSERT_EQ(talv::StandardCallClientReceive(socket_, flags_, "PROG", areas.List(), "localhost"), 0) << c.what;
        }
        ASSERT_TRUE(server.WaitFor([](const std::vector<Session>& s) { return !s.empty() && !s[0].calls.empty(); }));
        const ReceivedCall call = server.Sessions()[0].calls.back();
        ASSERT_GT(call.arguments.size(), c.position) << c.what;
        const talv_test::ReceivedArgument& a = call.arguments[c.position];
        EXPECT_EQ(a.method, c.method) << c.what;
        EXPECT_EQ(a.body, c.body) << c.what;
        // Method and body pin down the wire form; this and the value show that the server could
        // rebuild the argument from it.
        EXPECT_TRUE(call.decoded) << c.what;
        EXPECT_EQ(a.value, c.second[c.position]) << c.what;
        talv::CloseSocketIfOpen(socket_);
    }
}

TEST_F(RemoteCallTest, RepliesInEveryMethodLandInTheCallersAreas) {
    Connect(kCompressAll);
    const Bytes sent = NoRuns(300);
    Bytes changed = sent;
    changed[0] = '1';
    changed[150] = '2';
    changed[299] = '3';
    Bytes runs(300, 'x');
    std::fill(runs.begin() + 100, runs.begin() + 103, 'y');
    server_.SetProgram([&](const ReceivedCall&) {
        CallReply r;
        // The changes apply to what the caller sent at that position, so argument 0 becomes the
        // sent text with its first, middle and last bytes replaced; the other two replies carry
        // the whole value.
        r.arguments = {{changed, Encoding::kDelta}, {runs, Encoding::kRunLength}, {changed, Encoding::kPlain}};
        return r;
    });
    CallerAreas areas({300, 300, 300});
    for (size_t i = 0; i < 3; ++i) areas.Set(i, sent);
    ASSERT_EQ(Call(areas), 0);
    EXPECT_EQ(areas.Area(0), changed);
    EXPECT_EQ(areas.Area(1), runs);
    EXPECT_EQ(areas.Area(2), changed);
    EXPECT_TRUE(areas.GuardsIntact());
    // Each position's value is kept as the base of the next call's changes.
    const talv::TaskData* td = talv::FindTaskData(0);
    ASSERT_NE(td, nullptr);
    // The saved copy is the decoded value that came back, not the one that was sent. Client and
    // server must hold the same bytes here, or later changes would be laid over the wrong base.
    EXPECT_EQ(td->savedCopies[1].bytes, runs);
    EXPECT_EQ(*server_.SavedCopy(1), runs);
}

struct HostileCase {
    const char* what;
    std::vector<uint32_t> lengths;
    // Matters where a length is 0: the area's own room then limits the value, and the entry
    // receives the length that was stored.
    std::vector<uint32_t> areaSizes;
    // Beside a value and its method, an item can give the announced length and a raw body that is
    // sent in place of the value; this is how a body that disagrees with its length is made.
    std::vector<ReturnedArgument> reply;
    // 0 in each case: a value that does not fit is cut or dropped, and the call still succeeds.
    int result;
    std::vector<Bytes> areas;       // what the areas begin with afterwards (zeros after)
    std::vector<uint32_t> entries;  // the entries' lengths afterwards
    std::string log;                // the error log afterwards
};

TEST_F(RemoteCallTest, RepliesNeverWritePastTheCallersAreas) {
    // Where TAIL follows a bad value, its arrival shows that the reader used up exactly the bad
    // value's bytes and stayed in step.
    const Bytes tail = Text("TAIL");
    auto bytes = [](std::initializer_list<uint8_t> b) { return Bytes(b); };
    // The run claims 00 C8 = 200 bytes, but the argument has 10, so ten A's are stored. The
    // literal claims 8 bytes for a length of 4 and leaves abcd. The change at offset 8 brings 4
    // bytes, of which w and x fit, and the one at offset FFFFFFF0 is skipped. With length 0 and
    // room for 8, a value of 21 bytes is cut to 8 and the entry then says 8.
    const HostileCase cases[] = {
        {"plain value longer than its area", {10, 4}, {},
         {{Text("0123456789ABCDEF")}, {tail}}, 0, {Text("0123456789"), tail}, {10, 4},
         "The value returned for argument 1 of PROG is 16 bytes, longer than its area of 10 bytes; the rest was "
         "dropped in StandardCallClientReceive\r\n"},
        {"run longer than the argument", {10, 4}, {},
         {{Text("ignored"), Encoding::kRunLength, 10, bytes({0x21, 0x00, 0xC8, 'A'})}, {tail}}, 0,
         {Bytes(10, 'A'), tail}, {10, 4}, ""},
        {"literal past the argument", {10, 4}, {},
         {{{}, Encoding::kRunLength, 4, bytes({0x22, 0x00, 0x08, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})}, {tail}}, 0,
         {Text("abcd"), tail}, {10, 4}, ""},
        {"change past the end", {10, 4}, {},
         {{{}, Encoding::kDelta, 10,
           bytes({0, 0, 0, 8, 0, 4, 'w', 'x', 'y', 'z', 0xFF, 0xFF, 0xFF, 0xF0, 0, 2, 'q', 'q', 0, 0, 0, 0, 0, 0})},
          {tail}},
         0, {bytes({0, 0, 0, 0, 0, 0, 0, 0, 'w', 'x'}), tail}, {10, 4}, ""},
        {"more values than arguments", {4}, {}, {{tail}, {Text("extra value")}, {Text("more")}}, 0, {tail}, {4},
         "The value returned for argument 2 of PROG is 11 bytes, but the call passed 1; it was dropped in "
         "StandardCallClientReceive\r\n"
         "The value returned for argument 3 of PROG is 4 bytes, but the call passed 1; it was dropped in "
         "StandardCallClientReceive\r\n"},
        {"zero length with room", {0, 4}, {8}, {{Text("a long returned value")}, {tail}}, 0,
         {Text("a long r"), tail}, {8, 4},
         "The value returned for argument 1 of PROG is 21 bytes, longer than its area of 8 bytes; the rest was "
         "dropped in StandardCallClientReceive\r\n"},
        {"zero length with no room", {0, 4}, {0}, {{Text("value")}, {tail}}, 0, {Bytes{}, tail}, {0, 4},
         "The value returned for argument 1 of PROG is 5 bytes, longer than its area of 0 bytes; the rest was "
         "dropped in StandardCallClientReceive\r\n"},
        {"zero length that fits", {0}, {32}, {{Text("fits")}}, 0, {Text("fits")}, {4}, ""},
    };
    for (const HostileCase& c : cases) {
        talv_test::ResetClient();
        FakeServer server;
        server.SetProgram([&](const ReceivedCall&) {
            CallReply r;
            r.arguments = c.reply;
            return r;
        });
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server.port()) +
                      "\nLogFileName=errors.log\n[RemotePrograms]\nPROG=localhost\n");
        ASSERT_EQ(talv::ClientInit(), 1);
        std::string name = "localhost";
        ASSERT_EQ(talv::GetSocketForServer(socket_, flags_, name), 1);
        CallerAreas areas(c.lengths, c.areaSizes);
        ASSERT_EQ(Call(areas), c.result) << c.what;
        for (size_t i = 0; i < c.areas.size(); ++i) {
            Bytes want = c.areas[i];
            // Pads with zeros to the area's size, so bytes behind the expected ones must still be
            // zero.
            want.resize(areas.Area(i).size());
            EXPECT_EQ(areas.Area(i), want) << c.what << " area " << i;
            EXPECT_EQ(areas.EntryLength(i), c.entries[i]) << c.what << " entry " << i;
        }
        EXPECT_TRUE(areas.GuardsIntact()) << c.what;
        EXPECT_EQ(dir_.ErrorLog(), c.log) << c.what;
        // The whole log is compared, so it has to start empty for the next case.
        std::remove(dir_.File("errors.log").c_str());
        talv::CloseSocketIfOpen(socket_);
    }
}

TEST_F(RemoteCallTest, AnUnknownMethodIsReportedAsAWrongByte) {
    Connect();
    // 0x40 stands where one of the method bytes 0x21 to 0x23 is expected; its length and four
    // bytes of text follow.
    Reply({CallReply::kRaw, false, {}, {0x7F, 0x24, 0, 1, 0, 0, 0, 4, 0x40, 0, 0, 0, 4, 'a', 'b', 'c', 'd', 0x7F}});
    CallerAreas areas({4});
    EXPECT_EQ(Call(areas), 208);
    // Two messages share this wording. The one for result 208 has a bare line feed after it and
    // the one for 301 has CRLF, so the search tells them apart.
    EXPECT_NE(dir_.ErrorLog().find("valid response.\n"), std::string::npos);
}

struct StatusCase {
    const char* what;
    CallReply reply;
    int result;
    std::string log;
    // Whether the client still lists the connection afterwards. It says nothing of the other end:
    // the cases with After::kClose expect it to be kept although the server closes.
    bool connectionKept;
};

TEST_F(RemoteCallTest, ReplyStatuses) {
    const std::string junk = "COBOL runtime error 114";
    // The first mark is right and the byte after it is wrong, which gives 301; the X itself is not
    // in the logged text. A wrong first byte gives 208 and is logged.
    Bytes text{0x7F, 'X'};
    text.insert(text.end(), junk.begin(), junk.end());
    const StatusCase cases[] = {
        {"close after", {CallReply::kOk, true, {{Text("back")}}, {}, After::kContinue}, 0, "", false},
        {"not executable", {CallReply::kNotExecutable, false, {}, {}, After::kContinue}, 2,
         "The following program could not be executed on the server:\n\nPROG\r\n", true},
        {"not executable, close after", {CallReply::kNotExecutable, true, {}, {}, After::kContinue}, 2,
         "The following program could not be executed on the server:\n\nPROG\r\n", false},
        {"text instead of a reply", {CallReply::kRaw, false, {}, text, After::kClose}, 301,
         "The following data was received from the server instead of a valid response.\r\n"
         "This may be an error message generated by the Cobol runtime on the server.\r\n" +
             junk + "\r\n",
         true},
        {"wrong first mark", {CallReply::kRaw, false, {}, Text("?"), After::kClose}, 208,
         "The following data was received from the server instead of a valid response.\n"
         "This may be an error message generated by the Cobol runtime on the server.\n\n?\r\n",
         true},
        {"closed inside a length", {CallReply::kRaw, false, {}, {0x7F, 0x24, 0x00, 0x01, 0x00, 0x00}, After::kClose},
         207, "No response received from server, server program may have terminated abnormally\r\n", true},
    };
    for (const StatusCase& c : cases) {
        talv_test::ResetClient();
        std::remove(dir_.File("errors.log").c_str());
        FakeServer server;
        CallReply reply = c.reply;
        server.SetProgram([reply](const ReceivedCall&) { return reply; });
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server.port()) +
                      "\nLogFileName=errors.log\n[RemotePrograms]\nPROG=localhost\n");
        ASSERT_EQ(talv::ClientInit(), 1);
        std::string name = "localhost";
        ASSERT_EQ(talv::GetSocketForServer(socket_, flags_, name), 1);
        CallerAreas areas({4});
        EXPECT_EQ(Call(areas), c.result) << c.what;
        EXPECT_EQ(dir_.ErrorLog(), c.log) << c.what;
        int kept;
        uint32_t flags;
        EXPECT_EQ(talv::GetServerSocket(kept, 0, flags), c.connectionKept ? 1 : 0) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(areas.Area(0), Text("back"));
        }
        // A connection that is not kept was already given up by the client, so only kept ones are
        // closed here.
        if (c.connectionKept) talv::CloseSocketIfOpen(socket_);
    }
}

TEST_F(RemoteCallTest, StatisticsOfACall) {
    Connect(std::string(kCompressAll) + "\nDataLog=stats.log\nLogDetail=TRUE");
    Reply({CallReply::kOk, false, {{Bytes(100, ' '), Encoding::kRunLength}}, {}, After::kContinue});
    CallerAreas areas({100});
    // 100 blanks shrink to one run of four bytes, 21 00 64 20, in both directions; the logged
    // sizes leave out the argument's method and length.
    areas.Set(0, Bytes(100, ' '));
    ASSERT_EQ(Call(areas), 0);
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("stats.log")),
              "Calling PROG with 1 arguments, 100 bytes compressed to 4 bytes\r\n"
              "    PROG returned 1 arguments, 100 bytes compressed to 4 bytes\r\n");
}

TEST_F(RemoteCallTest, LargeArgumentsTravelWhole) {
    Connect(kCompressAll);
    std::mt19937 random(7);
    Bytes big(50000);
    // At least about one byte in four is zero, so short runs are mixed into varied data; the fixed
    // seed gives the same bytes each time.
    for (auto& b : big) b = static_cast<uint8_t>(random() % 4 ? random() : 0);
    CallerAreas areas({50000});
    areas.Set(0, big);
    ASSERT_EQ(Call(areas), 0);
    EXPECT_EQ(LastCall().arguments[0].value, big);
    EXPECT_EQ(areas.Area(0), big);
}

TEST(RemoteCallWithoutTaskDataTest, FailsBeforeAnythingIsSent) {
    ClientWorkDir dir;
    dir.WriteIni("[ServerConfig]\nLogFileName=errors.log\n");
    // A real connected pair, so that a bad descriptor cannot be the cause of the failures;
    // ClientInit is not called here, which leaves the client without task data.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    CallerAreas areas({4});
    EXPECT_EQ(talv::StandardCallClientSend(pair[0], 0, "PROG", areas.List()), 0);
    // 109 comes without a log entry of its own: the log below holds the sender's line alone.
    EXPECT_EQ(talv::StandardCallClientReceive(pair[0], 0, "PROG", areas.List(), "S"), 109);
    EXPECT_EQ(dir.ErrorLog(), "Cannot get task data handle in StandardCallClientSend\r\n");
    close(pair[0]);
    close(pair[1]);
}

}  // namespace
