// Connections against the fake server over real loopback TCP: the handshake and
// its flags, refused and retried connects, the receive time-out, probes of kept
// connections, disconnects, the send buffer and the version-control seam.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "client/auto_version_control.h"
#include "client/connection.h"
#include "client/socket_io.h"
#include "client/task_data.h"
#include "client/wire.h"
#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"

namespace {

using talv_test::After;
using talv_test::Bytes;
using talv_test::ClientWorkDir;
using talv_test::FakeServer;
using talv_test::HandshakeReply;
using talv_test::Session;

// The tests compare the whole log file, and the log ends this entry with one more line break, so
// they add "\r\n" to this text.
constexpr char kCannotConnect[] =
    "Could not connect to Talverin service on server\r\n"
    "Check the following:\r\n"
    "\tPort number in talverin.ini\r\n"
    "\tAvailability of Talverin service on the server\r\n";

// The [ServerConfig] section comes first, so text in more that has to go elsewhere must open its
// own section. The log name is relative and lands in the directory that ClientWorkDir made
// current, where ErrorLog() reads it.
std::string Ini(int port, const std::string& more = "") {
    return "[ServerConfig]\nPort=" + std::to_string(port) + "\nLogFileName=errors.log\n" + more;
}

// A loopback port on which nothing listens.
int RefusingPort() {
    // Starting a server yields a port that can be bound, and stopping it leaves that port without
    // a listener, so a connect there is refused.
    FakeServer probe;
    int port = probe.port();
    probe.Stop();
    return port;
}

// Waits until the client's end of a connection has something to read (data or
// the peer's close), so a probe sees what the server did.
bool Readable(int socket) {
    // poll reports a hang-up without being asked for it, so a close by the peer ends the wait as
    // data does. After 20 seconds without either the result is 0 and the caller's ASSERT fails.
    pollfd p{socket, POLLIN, 0};
    return poll(&p, 1, 20000) == 1;
}

// The outcome of one direct connect. The socket starts at -1, so that a connect which never opens
// one does not leave a number that could be a real descriptor.
struct Connected {
    int result;
    int socket = -1;
    uint32_t flags = 0;
};

// Goes straight to the handshake without the server table, so the ini needs no [RemotePrograms]
// entry. The name is passed as a local copy, which keeps the caller's string as it was whatever
// the call does to it.
Connected Connect(const std::string& name = "localhost", std::string_view preamble = "") {
    Connected c{};
    std::string n = name;
    c.result = talv::ConnectAndHandshake(c.socket, c.flags, n, -1, preamble);
    return c;
}

// The members are destroyed in reverse order: the server stops before dir_ resets the client and
// removes the directory. TearDown runs before both, so the client's sockets close while the server
// still runs.
class ConnectionTest : public ::testing::Test {
protected:
    // A test that calls this more than once must call ResetClient first, or the client could keep
    // the configuration it has already read. A failing ASSERT here leaves only Init, not the test
    // that called it.
    void Init(const std::string& more = "") {
        dir_.WriteIni(Ini(server_.port(), more));
        ASSERT_EQ(talv::ClientInit(), 1);
    }
    void TearDown() override {
        for (int s : opened_) talv::CloseSocketIfOpen(s);
    }
    // Registers a socket for closing in TearDown, so that a later ASSERT that ends the test early
    // does not leave it open.
    int Keep(int socket) {
        opened_.push_back(socket);
        return socket;
    }
    ClientWorkDir dir_;
    FakeServer server_;
    std::vector<int> opened_;
};

struct FlagsCase {
    const char* config;
    uint32_t expected;
};

TEST_F(ConnectionTest, HandshakeCarriesPreambleVersionAndTheConfiguredFlags) {
    // The bits add up: data compression gives 0x01, delta 0x02 and persistent delta 0x04, together
    // 0x07. A second server in [RemotePrograms] takes away 0x04 and leaves 0x03. Source and
    // Destination together give 0x18.
    const FlagsCase cases[] = {
        {"", 0x00},
        {"[ClientConfig]\nDataCompression=TRUE\n", 0x01},
        {"[ClientConfig]\nDataCompression=TRUE\nDeltaCompression=TRUE\nPersistentDelta=TRUE\n"
         "[RemotePrograms]\nA=localhost\n",
         0x07},
        // Persistent delta only with at most one server.
        {"[ClientConfig]\nDataCompression=TRUE\nDeltaCompression=TRUE\nPersistentDelta=TRUE\n"
         "[RemotePrograms]\nA=localhost\nB=other\n",
         0x03},
        {"[AutoVersionControl]\nSource=TRUE\nDestination=TRUE\n", 0x18},
    };
    for (const FlagsCase& c : cases) {
        talv_test::ResetClient();
        Init(c.config);
        Connected con = Connect("localhost", "abc");
        ASSERT_EQ(con.result, 1) << c.config;
        Keep(con.socket);
        // The server records the session on its own side, so the test waits for the version to
        // appear there. All cases share server_, and their sessions pile up, which is why the
        // newest is taken from the back.
        ASSERT_TRUE(server_.WaitFor([&](const std::vector<Session>& s) {
            return !s.empty() && !s.back().version.empty();
        }));
        Session s = server_.Sessions().back();
        EXPECT_TRUE(s.hadPreamble);
        EXPECT_EQ(s.preamble, "abc");
        EXPECT_EQ(s.version, "TALVERIN21");
        EXPECT_EQ(s.requestFlags, c.expected) << c.config;
        // Without SetHandshake the fake server answers with the flags it was asked for. The
        // expected values all lie within 0x1F, so the mask changes none of them.
        EXPECT_EQ(con.flags, c.expected & 0x1F);  // what the server answered
        EXPECT_GE(con.socket, 3);
    }
    // The configuration of the last case is still in force here; only the preamble is empty, and
    // then none is sent at all.
    Connected plain = Connect();
    Keep(plain.socket);
    ASSERT_TRUE(server_.WaitFor([](const std::vector<Session>& s) { return !s.back().version.empty(); }));
    EXPECT_FALSE(server_.Sessions().back().hadPreamble);
}

// One server reply and what the client makes of it. The flags are compared only when the connect
// succeeds, while the log must match the whole file.
struct ReplyCase {
    const char* what;
    HandshakeReply reply;
    int result;
    uint32_t flags;
    std::string log;
};

TEST_F(ConnectionTest, HandshakeRepliesAcceptRefuseOrAreLogged) {
    const std::string text = "Runtime error 173: PAYROLL not found";
    // A framed reply is 0x7F, the status, four flag bytes and 0x7F again. Here the frame is
    // complete but the status is 9, so the client has to treat what follows as text.
    Bytes textReply{0x7F, 9, 0, 0, 0, 0, 0x7F};
    textReply.insert(textReply.end(), text.begin(), text.end());
    const ReplyCase cases[] = {
        {"status 0", {0, 0x05, {}, After::kContinue}, 1, 0x05, ""},
        {"status 2", {2, 0x01, {}, After::kContinue}, 1, 0x01, ""},
        {"status 3",
         {3, 0, {}, After::kContinue},
         0,
         0,
         "The server rejected the connection because it is not using the same\nversion of Talverin.\r\n"},
        {"text after an odd status",
         {0, 0, textReply, After::kClose},
         0,
         0,
         "The following data was received from the server instead of a valid handshake.\r\n"
         "This may be an error message generated by the Cobol runtime on the server.\r\n" +
             text + "\r\n"},
        {"text in place of the reply",
         {0, 0, Bytes(text.begin(), text.end()), After::kClose},
         0,
         0,
         "The following data was received from the server instead of a valid response.\n"
         "This may be an error message generated by the Cobol runtime on the server.\n\n" +
             text + "\r\n"},
        {"half of the flags, then closed",
         {0, 0, Bytes{0x7F, 0, 0, 0}, After::kClose},
         0,
         0,
         "No response received from server, server program may have terminated abnormally\r\n"},
    };
    for (const ReplyCase& c : cases) {
        talv_test::ResetClient();
        // The comparison below takes the whole file, so entries of an earlier case must not
        // remain. A case that logs nothing may leave no file, which ErrorLog() reads as an empty
        // string.
        std::remove(dir_.File("errors.log").c_str());
        Init();
        HandshakeReply reply = c.reply;
        // The handler stays with the server after this round, so it captures its own copy of the
        // reply.
        server_.SetHandshake([reply](const Session&) { return reply; });
        Connected con = Connect();
        Keep(con.socket);
        EXPECT_EQ(con.result, c.result) << c.what;
        if (c.result) {
            EXPECT_EQ(con.flags, c.flags) << c.what;
        }
        EXPECT_EQ(dir_.ErrorLog(), c.log) << c.what;
    }
}

TEST_F(ConnectionTest, LocalNeverConnectsAndClientHasNoConnection) {
    Init();
    // "local" fails without a word in the log, while "client" logs the general connect message.
    // Since the log is compared whole, the second check also shows that the first call added
    // nothing.
    EXPECT_EQ(Connect("local").result, 0);
    EXPECT_EQ(dir_.ErrorLog(), "");
    EXPECT_EQ(Connect("client").result, 0);
    EXPECT_EQ(dir_.ErrorLog(), std::string(kCannotConnect) + "\r\n");
    EXPECT_EQ(server_.SessionCount(), 0u);
}

TEST_F(ConnectionTest, ARefusedConnectIsLoggedWithThePlatformNumber) {
    // Init would name the port of server_, which is listening, so the ini is written by hand here.
    dir_.WriteIni(Ini(RefusingPort()));
    ASSERT_EQ(talv::ClientInit(), 1);
    EXPECT_EQ(Connect().result, 0);
    EXPECT_EQ(dir_.ErrorLog(), "Socket error encountered while connecting to server\r\nError Code:\t10061\r\n" +
                                   std::string(kCannotConnect) + "\r\n");
}

TEST_F(ConnectionTest, AnUnknownHostCannotBeLocated) {
    Init();
    // The top-level domain .invalid is reserved and never resolves. The log shows the name in
    // upper case although it was passed in lower case.
    EXPECT_EQ(Connect("no-such-host.invalid").result, 0);
    EXPECT_EQ(dir_.ErrorLog(), "The following server could not be located:\r\n\tNO-SUCH-HOST.INVALID\r\n");
}

// A clock that moves on by a step on every reading and may run an action at a
// given reading; the waits of the client then end without real seconds passing.
struct TestClock {
    // The state is static because the client takes Read as a plain function, with no object to go
    // with it.
    static inline int64_t now = 0;
    static inline int64_t step = 0;
    static inline int readings = 0;
    static inline int actionAt = -1;
    static inline std::function<void()> action;
    static int64_t Read() {
        // The action runs before the time moves on, and readings count from 1. With a step of 100
        // and actionAt 2, the first reading returns 100, then the action runs, and the second
        // returns 200.
        if (++readings == actionAt && action) action();
        return now += step;
    }
    // This also clears the action, so a test must set action and actionAt after the call.
    static void Install(int64_t stepMs) {
        now = 0;
        step = stepMs;
        readings = 0;
        actionAt = -1;
        action = nullptr;
        talv::SetClientClock(Read);
    }
};

TEST_F(ConnectionTest, ARefusedConnectIsRetriedWithinTimeOutOnly) {
    struct Case {
        int timeOut;
        // With 0 seconds the first refusal is final even though RetryOnConnect is on. With 3
        // seconds there is room for about 30 readings of 100 ms, and the server is up from the
        // second.
        int result;
    } cases[] = {{0, 0}, {3, 1}};
    for (const Case& c : cases) {
        talv_test::ResetClient();
        const int port = RefusingPort();
        dir_.WriteIni(Ini(port, "[ClientConfig]\nRetryOnConnect=TRUE\nTimeOut=" + std::to_string(c.timeOut) + "\n"));
        ASSERT_EQ(talv::ClientInit(), 1);
        // Declared outside the action, so that the server started in the middle of Connect lives
        // on until the end of the round.
        std::unique_ptr<FakeServer> late;
        TestClock::Install(100);
        TestClock::action = [&] { late = std::make_unique<FakeServer>(port); };
        TestClock::actionAt = 2;  // the server comes up after the first refusal
        Connected con = Connect();
        Keep(con.socket);
        EXPECT_EQ(con.result, c.result) << "TimeOut " << c.timeOut;
    }
}

int gPumped = 0;
int64_t gFirstPumpAt = 0;
// Notes the clock at the first pump only, so gPumped must be set to 0 before the connect under
// test.
int CountPump() {
    if (gPumped++ == 0) gFirstPumpAt = TestClock::now;
    return 0;
}

TEST_F(ConnectionTest, ASilentServerTimesOutAfterMoreThanTimeOutSeconds) {
    Init("[ClientConfig]\nTimeOut=5\n");
    // The server keeps the connection open and sends nothing, so neither data nor a close can end
    // the wait before the time-out does.
    server_.SetHandshake([](const Session&) { return HandshakeReply{0, 0, Bytes{}, After::kSilent}; });
    gPumped = 0;
    talv::SetClientMessagePump(CountPump);
    TestClock::Install(500);
    Connected con = Connect();
    EXPECT_EQ(con.result, 0);
    EXPECT_EQ(dir_.ErrorLog(), "No response received from server, server program may have terminated abnormally\r\n");
    // The wait began one reading before the first pump; it went on at exactly
    // 5 seconds and gave up at the first reading past them.
    ASSERT_GT(gPumped, 0);
    // Measuring from the start of the wait keeps readings taken earlier, while connecting, out of
    // the result.
    const int64_t start = gFirstPumpAt - 500;
    EXPECT_EQ(TestClock::now - start, 5500);
}

TEST_F(ConnectionTest, KeptConnectionsAreProbedBeforeReuse) {
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> serverDoes;
        bool newConnection;
        std::string log;
    } cases[] = {
        {"alive", [](FakeServer&) {}, false, ""},
        {"connection closed message", [](FakeServer& s) { s.SendToSession(0, {0x7F, 0x28, 0x7F}); }, true, ""},
        {"closed by the server", [](FakeServer& s) { s.CloseSession(0); }, true, ""},
        {"other bytes", [](FakeServer& s) { s.SendToSession(0, {'o', 'o', 'p', 's'}); }, true,
         "The following data was received from the server instead of a valid response.\n"
         "This may be an error message generated by the Cobol runtime on the server.\n\noops\r\n"},
    };
    for (const Case& c : cases) {
        // A server of its own for each case makes the kept connection session 0 and lets the
        // session count start from nothing.
        FakeServer server;
        talv_test::ResetClient();
        std::remove(dir_.File("errors.log").c_str());
        dir_.WriteIni(Ini(server.port(), "[RemotePrograms]\nPROG=localhost\n"));
        ASSERT_EQ(talv::ClientInit(), 1);
        int first = -1, second = -1;
        uint32_t flags;
        std::string name = "localhost";
        ASSERT_EQ(talv::GetSocketForServer(first, flags, name), 1) << c.what;
        Keep(first);
        // The session must exist on the server's side before serverDoes can address it by its
        // index.
        ASSERT_TRUE(server.WaitFor([](const std::vector<Session>& s) { return s.size() == 1 && !s[0].version.empty(); }));
        c.serverDoes(server);
        // Without this wait the probe could run before the bytes or the close arrive and find the
        // connection still good.
        if (c.newConnection) {
            ASSERT_TRUE(Readable(first));
        }
        ASSERT_EQ(talv::GetSocketForServer(second, flags, name), 1) << c.what;
        Keep(second);
        EXPECT_EQ(server.SessionCount(), c.newConnection ? 2u : 1u) << c.what;
        if (!c.newConnection) {
            EXPECT_EQ(second, first);
        }
        EXPECT_EQ(dir_.ErrorLog(), c.log) << c.what;
    }
}

TEST_F(ConnectionTest, DisconnectsSendTheMessageAndForgetTheEntries) {
    Init("[RemotePrograms]\nA=localhost\n");
    int socket;
    uint32_t flags;
    // The ini says "localhost", so this also checks that the table is searched without regard to
    // case.
    std::string name = "LocalHost";
    ASSERT_EQ(talv::GetSocketForServer(socket, flags, name), 1);
    talv::DisconnectAllServers();
    EXPECT_TRUE(server_.WaitFor([](const std::vector<Session>& s) { return s.size() == 1 && s[0].disconnectReceived; }));
    int kept;
    EXPECT_EQ(talv::GetServerSocket(kept, 0, flags), 0);
    EXPECT_EQ(talv::FindTaskData(0)->servers[0].socket, -1);

    // The entry was emptied above, so this opens a second connection, which the server lists as
    // session 1.
    ASSERT_EQ(talv::GetSocketForServer(socket, flags, name), 1);
    EXPECT_EQ(talv::DisconnectFromServer(socket, "localhost"), 1);
    EXPECT_EQ(talv::GetServerSocket(kept, 0, flags), 0);
    EXPECT_EQ(talv::FindTaskData(0)->servers[0].socket, -1);
    EXPECT_TRUE(server_.WaitFor([](const std::vector<Session>& s) { return s.size() == 2 && s[1].closedByClient; }));
    name = "elsewhere";
    EXPECT_EQ(talv::GetSocketForServer(socket, flags, name), 0);
    // As this is the whole log, it also shows that neither disconnect logged anything.
    EXPECT_EQ(dir_.ErrorLog(), "Could not find server in server table in GetSocketForServer\r\n");
}

TEST_F(ConnectionTest, NewSocketsNeverTakeTheStandardDescriptors) {
    Init();
    int saved = dup(0);
    // A new descriptor takes the lowest free number, so with 0 closed the client's socket would
    // get 0 unless the client moves it up.
    close(0);
    Connected con = Connect();
    // Standard input is put back before the first ASSERT, which could otherwise end the test with
    // descriptor 0 still closed.
    dup2(saved, 0);
    close(saved);
    ASSERT_EQ(con.result, 1);
    Keep(con.socket);
    EXPECT_GE(con.socket, 3);
}

TEST_F(ConnectionTest, AMessageLeavesInOneSendWhenFlushed) {
    Init();
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Bytes expected;
    talv::BeginClientMessage();
    // 2000 pieces of 25 bytes make 50,000. Each byte is its offset modulo 256, so a lost or
    // swapped piece shows up. The flush comes before any read in this same thread, so the whole
    // message must fit in the socket pair's buffer.
    for (int i = 0; i < 2000; ++i) {
        uint8_t piece[25];
        for (int j = 0; j < 25; ++j) piece[j] = static_cast<uint8_t>(i * 25 + j);
        expected.insert(expected.end(), piece, piece + 25);
        ASSERT_EQ(talv::ClientSendData(pair[0], piece, sizeof piece), 1);
    }
    // Starts at -1 so that a failed ioctl is not taken for an empty socket.
    int waiting = -1;
    ioctl(pair[1], FIONREAD, &waiting);
    EXPECT_EQ(waiting, 0);  // nothing leaves before the flush
    ASSERT_EQ(talv::FlushClientMessage(pair[0]), 1);
    Bytes got(expected.size());
    ASSERT_EQ(talv::ClientReceiveData(pair[1], got.data(), got.size()), 1);
    EXPECT_EQ(got, expected);
    // Without an open message every piece goes at once.
    ASSERT_EQ(talv::SendShort(pair[0], 0x1234), 1);
    uint16_t v = 0;
    ASSERT_EQ(talv::ReceiveShort(pair[1], v), 1);
    EXPECT_EQ(v, 0x1234);
    close(pair[0]);
    close(pair[1]);
    EXPECT_EQ(talv::ClientSendData(-1, "x", 1), 0);
    uint8_t b;
    EXPECT_EQ(talv::ClientReceiveData(-1, &b, 1), 0);
}

int gSeamSocket = -1;
int gSeamResult = 0;
// Both entries are set to this function, so a test learns that one ran, not which. gSeamSocket
// stays at -1 if neither did.
int SeamEntry(int socket) {
    gSeamSocket = socket;
    return gSeamResult;
}

TEST_F(ConnectionTest, VersionControlRunsThroughTheSeamWhenTheServerAsks) {
    struct Case {
        uint32_t replyFlags;
        bool installed;
        int entryResult;
        int result;
        // Reply flag 0x08 alone calls no entry, but 0x48 does, and so does 0x30. A nonzero result
        // from the entry fails the connect, as does 0x48 with no entry installed.
        bool entryCalled;
    } cases[] = {
        {0x08, true, 0, 1, false},   // the server does not take files
        {0x48, true, 0, 1, true},
        {0x48, true, 114, 0, true},  // a failed exchange fails the connect
        {0x30, true, 0, 1, true},
        {0x48, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        talv_test::ResetClient();
        Init("[AutoVersionControl]\nSource=TRUE\nDestination=TRUE\n[RemotePrograms]\nA=localhost\n");
        server_.SetHandshake([flags = c.replyFlags](const Session&) {
            return HandshakeReply{0, flags, {}, After::kContinue};
        });
        talv::AutoVersionControlEntries entries;
        if (c.installed) entries = {SeamEntry, SeamEntry};
        talv::SetAutoVersionControlEntries(entries);
        gSeamSocket = -1;
        gSeamResult = c.entryResult;
        int socket = -1;
        uint32_t flags;
        std::string name = "localhost";
        EXPECT_EQ(talv::GetSocketForServer(socket, flags, name), c.result) << c.replyFlags;
        Keep(socket);
        EXPECT_EQ(gSeamSocket != -1, c.entryCalled) << c.replyFlags;
        int kept;
        // A connect that failed in version control must not stay in the table, or the next call
        // would reuse it.
        EXPECT_EQ(talv::GetServerSocket(kept, 0, flags), c.result) << c.replyFlags;
    }
    // Takes the entries out again, so that SeamEntry does not stay installed after this test.
    talv::SetAutoVersionControlEntries({});
}

TEST(SocketErrorTest, ErrnoValuesAreLoggedAsThePlatformsNumbers) {
    struct Case {
        int errnoValue;
        int logged;
    } cases[] = {{ECONNREFUSED, 10061}, {EHOSTUNREACH, 10065}, {ECONNRESET, 10054},
                 {ETIMEDOUT, 10060},    {EPIPE, 10054},        {ENOENT, ENOENT}};
    for (const Case& c : cases) {
        talv::NoteSocketError(c.errnoValue);
        EXPECT_EQ(talv::LastSocketError(), c.logged) << c.errnoValue;
    }
}

}  // namespace
