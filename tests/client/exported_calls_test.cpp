// The twelve exports through their C entries against the fake server: argument
// checks before any connection, the program's server and wire name, the long
// form of IntCallRemoteProgram, remote commands, copies both ways, version
// checks, and the connection functions of a host program.
#include <gtest/gtest.h>
#include <poll.h>
#include <utime.h>

#include <cstring>
#include <string>

#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"
#include "win32/kernel.h"

extern "C" {
// Each test writes an ini file that points the client at an in-process server's port, calls an
// export as a host would, and checks both ends: the return value, the caller's areas and the last
// log line here, the recorded session there. Init resets the client before the first export call,
// so no connection or setting carries over. Since the server records on its own side, a test waits
// through Await before it reads what arrived. Calls that must fail early are checked by a session
// count that has not moved.
int CallServer(const char* programName, int count, void* arguments);
int RemoteCommand(void*, int count, void* arguments);
int RemoteCopy(void*, int count, void* arguments);
int IntCallRemoteProgram(void*, int count, void* arguments);
int IntSetPrgServer(void*, int count, void* arguments);
int IntVersionCheck(void*, int count, void* arguments);
int ConnectToRPCServer(const char* serverName, int port);
int ConnectToRPCServerEx(const char* serverName, int port, const char* preamble);
int DisconnectFromRPCServer(int socket);
uint32_t GetDataFromRPCServer(int socket, uint32_t* length);
int SendDataToRPCServer(int socket, const void* data, uint32_t length);
}

namespace {

using talv_test::Bytes;
using talv_test::CallerAreas;
using talv_test::Cat;
using talv_test::ClientWorkDir;
using talv_test::Conversation;
using talv_test::FakeServer;
using talv_test::RemoteCommandRecord;
using talv_test::ServerFile;
using talv_test::Session;
using talv_test::Text;

using StatusExport = int (*)(void*, int, void*);
constexpr size_t npos = std::string::npos;

// Blank-padded, as a COBOL field holds a shorter value.
Bytes Field(const std::string& value, size_t width) {
    Bytes b = Text(value);
    // Also cuts a longer value: Field("abcd", 3) gives "abc", which the cases with a 3-byte first
    // argument rely on.
    b.resize(width, ' ');
    return b;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Areas of the given lengths holding the given values, blank-padded.
CallerAreas Arguments(const std::vector<std::pair<std::string, uint32_t>>& values) {
    // The lengths are gathered first because CallerAreas takes them all at once; the values can be
    // set only after it exists.
    std::vector<uint32_t> lengths;
    for (const auto& v : values) lengths.push_back(v.second);
    CallerAreas areas(lengths);
    for (size_t i = 0; i < values.size(); ++i) areas.Set(i, Field(values[i].first, values[i].second));
    return areas;
}

class ExportTest : public ::testing::Test {
protected:
    // Both texts go straight into the ini file, so clientConfig must end in a newline or the
    // [RemotePrograms] heading would join its last line. What is passed as more follows the PROG
    // line and can therefore open a section of its own. A second Init in the same test keeps the
    // server, its port and the sessions it has recorded.
    void Init(const std::string& clientConfig = "DefaultServer=localhost\n", const std::string& more = "") {
        talv_test::ResetClient();
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server_.port()) +
                      "\nLogFileName=errors.log\n[ClientConfig]\n" + clientConfig + "[RemotePrograms]\nPROG=localhost\n" +
                      more);
    }
    // The log ends in a line break, so trailing breaks go first; otherwise the text after the last
    // one would be empty. "a\r\nb\r\n" becomes "a\r\nb" and gives "b"; a log of a single line is
    // returned whole.
    std::string LastLogLine() {
        std::string log = dir_.ErrorLog();
        while (log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") == 0) log.resize(log.size() - 2);
        size_t at = log.rfind("\r\n");
        return at == npos ? log : log.substr(at + 2);
    }
    // Looks at the newest session only; a condition on several sessions needs WaitFor itself. The
    // emptiness test comes first because back() needs an element. A wait that runs out fails the
    // test but does not stop it, and the session is then returned as it stands.
    Session Await(const std::function<bool(const Session&)>& condition) {
        EXPECT_TRUE(server_.WaitFor([&](const std::vector<Session>& s) { return !s.empty() && condition(s.back()); }));
        return server_.Sessions().back();
    }
    ClientWorkDir dir_;
    FakeServer server_;
};

TEST_F(ExportTest, ArgumentChecksComeBeforeAnyConnection) {
    Init();
    const struct Case {
        const char* name;
        StatusExport entry;
        int count;
        uint32_t firstLength;
        // The two remote exports tell a wrong count (110) from a wrong length (111);
        // IntVersionCheck answers 1 to both, so there only the log line shows which check failed.
        int result;
        const char* logged;
    } cases[] = {
        {"RemoteCommand", RemoteCommand, 4, 4, 110, "5 arguments are required when calling RMTCMD"},
        {"RemoteCommand", RemoteCommand, 5, 3, 111, "RMTCMD - Argument 1 must be a 4 byte unsigned display numeric field"},
        {"RemoteCopy", RemoteCopy, 4, 4, 110, "5 arguments are required when calling RMTCOPY"},
        {"RemoteCopy", RemoteCopy, 5, 3, 111, "RMTCMD - Argument 1 must be a 4 byte unsigned display numeric field"},
        {"IntVersionCheck", IntVersionCheck, 5, 4, 1, "6 arguments are required when calling VersionCheck"},
        {"IntVersionCheck", IntVersionCheck, 6, 3, 1,
         "VersionCheck - Argument 1 must be a 4 byte unsigned display numeric field"},
    };
    for (const Case& c : cases) {
        // Six areas exist in every case; c.count alone tells the export how many were passed. A
        // count of 4 is therefore refused for the number itself, not for a missing area.
        CallerAreas areas =
            Arguments({{"abcd", c.firstLength}, {"localhost", 80}, {"x", 250}, {"y", 250}, {"I", 1}, {"", 10}});
        EXPECT_EQ(c.entry(nullptr, c.count, areas.Entries()), c.result) << c.name;
        // A refused call leaves argument 1 alone: no status is written, and the caller has the
        // return value to go by.
        EXPECT_EQ(AsText(areas.Area(0)), std::string("abcd").substr(0, c.firstLength)) << c.name;
        EXPECT_EQ(LastLogLine(), c.logged) << c.name;
    }
    CallerAreas one = Arguments({{"PROG", 8}});
    EXPECT_EQ(IntSetPrgServer(nullptr, 1, one.Entries()), 1);
    // Covers all seven calls above: had one of them connected before its check, a session would be
    // recorded here.
    EXPECT_EQ(server_.SessionCount(), 0u);
}

TEST_F(ExportTest, CallServerFindsTheServerByTheExtendedNameAndSendsTheCallersName) {
    // No DefaultServer is given, so the server has to come from the PROG line of [RemotePrograms].
    Init("DefaultExtension=.int\n");
    CallerAreas areas = Arguments({{"hello", 5}});
    EXPECT_EQ(CallServer("PROG", 1, areas.Entries()), 0);
    Session s = Await([](const Session& x) { return !x.calls.empty(); });
    // The extension serves the lookup and is not sent: the server sees PROG, not PROG.int.
    EXPECT_EQ(s.calls.back().program, "PROG");
    EXPECT_EQ(AsText(s.calls.back().arguments.at(0).value), "hello");

    Init("DefaultServer=elsewhere\n");
    // OTHER has no line in [RemotePrograms], and the call ends with 1 without reaching the server.
    EXPECT_EQ(CallServer("OTHER", 1, areas.Entries()), 1);
    EXPECT_EQ(LastLogLine(), "Could not find server in server table in GetSocketForServer");
    // A name of 80 characters is turned down with a code of its own, 102.
    EXPECT_EQ(CallServer(std::string(80, 'P').c_str(), 1, areas.Entries()), 102);
    // The one session is from the first call; the server outlives the second Init, so its count
    // goes on and shows that neither failing call connected.
    EXPECT_EQ(server_.SessionCount(), 1u);
}

// Argument 1 of the long form: the name, 4 bytes not read, RPC-ARG-COUNT, then
// the RPC-ARG-SIZE fields.
Bytes LongFormDescription(const std::string& count, const std::vector<std::string>& sizes) {
    // The name takes bytes 0 to 79, the filler 80 to 83, the count 84 to 87, and the sizes follow
    // from 88 in 8 bytes each. Count "0001" with one size makes 96 bytes. The count is not
    // compared with the sizes given, so a test can build a description that contradicts itself.
    Bytes b = Field("PROG", 80);
    for (char c : std::string("xxxx") + count) b.push_back(static_cast<uint8_t>(c));
    for (const std::string& s : sizes)
        for (char c : s) b.push_back(static_cast<uint8_t>(c));
    return b;
}

TEST_F(ExportTest, IntCallRemoteProgramReadsItsDescriptionWithinArgumentOne) {
    const char* const kSizeText =
        "One of the parameters supplied in the call to PROG.int is smaller than the corresponding value in RPC-ARG-SIZE";
    const char* const kCountText = "Actual number of arguments does not match RPC-ARG-COUNT in call to PROG.int";
    // secondLength is the real length of argument 2, which the described size is held against.
    // Size 10 with 20 bytes passes and sends 10; size 10 with 8 bytes is refused. Leading blanks
    // count as zeros, so "   1" equals "0001", while a minus sign is refused in either field.
    const struct Case {
        std::string count;
        std::vector<std::string> sizes;
        uint32_t secondLength;
        int result;
        const char* logged;  // null: the call is made
    } cases[] = {
        {"0001", {"00000010"}, 20, 0, nullptr},
        {"   1", {"      10"}, 20, 0, nullptr},
        {"0001", {"00000010"}, 8, 1, kSizeText},
        {"0001", {"-0000001"}, 20, 1, kSizeText},
        {"0002", {"00000010", "00000010"}, 20, 1, kCountText},  // one argument passed
        {"-001", {"00000010"}, 20, 1, kCountText},
        {"0001", {}, 20, 1, kCountText},  // the size is not in argument 1
    };
    Init("DefaultExtension=.int\n");
    // Calls already seen on the session. Waiting for more than this number keeps the record of an
    // earlier case from being taken for the new one.
    size_t calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count + " " + std::to_string(c.secondLength));
        Bytes first = LongFormDescription(c.count, c.sizes);
        // Built anew in each round, since a successful call changes the length in the caller's
        // entry.
        CallerAreas areas({static_cast<uint32_t>(first.size()), c.secondLength});
        areas.Set(0, first);
        areas.Set(1, Field("ABCDEFGHIJKLMNOPQRST", c.secondLength));
        EXPECT_EQ(IntCallRemoteProgram(nullptr, 2, areas.Entries()), c.result);
        if (c.logged) {
            EXPECT_EQ(LastLogLine(), c.logged);
            continue;
        }
        Session s = Await([&](const Session& x) { return x.calls.size() > calls; });
        calls = s.calls.size();
        // Unlike CallServer and the short form below, the long form sends the extended name.
        EXPECT_EQ(s.calls.back().program, "PROG.int");
        ASSERT_EQ(s.calls.back().arguments.size(), 1u);
        // The first 10 of the 20 bytes: the described size decides how much is sent.
        EXPECT_EQ(AsText(s.calls.back().arguments[0].value), "ABCDEFGHIJ");
        // The entry said 20 before the call; the caller finds it lowered to the described size
        // afterwards.
        EXPECT_EQ(areas.EntryLength(1), 10u);
    }
    // The short form passes every further argument, under the name as given.
    CallerAreas areas = Arguments({{"PROG", 8}, {"one", 3}, {"two", 3}});
    EXPECT_EQ(IntCallRemoteProgram(nullptr, 3, areas.Entries()), 0);
    Session s = Await([&](const Session& x) { return x.calls.size() > calls; });
    EXPECT_EQ(s.calls.back().program, "PROG");
    EXPECT_EQ(s.calls.back().arguments.size(), 2u);
}

TEST_F(ExportTest, RemoteCommandCarriesItsTextsAndReturnsTheServersStatus) {
    Init();
    // The comparison is exact, so 0042 comes back only if the blanks that fill the 300-byte field
    // were removed before sending.
    server_.SetRemoteCommand([](const RemoteCommandRecord& r) { return r.first == "DIR C:\\" ? "0042" : "9999"; });
    // Argument 2 is blank: the caller names no server, and the call still arrives with the
    // DefaultServer that Init sets.
    CallerAreas areas = Arguments({{"xxxx", 4}, {"", 80}, {"DIR C:\\", 300}, {"", 250}, {"Y", 1}});
    // The return value says that the exchange worked. What the server made of the command is in
    // argument 1, so 0 here goes together with status 0042.
    EXPECT_EQ(RemoteCommand(nullptr, 5, areas.Entries()), 0);
    EXPECT_EQ(AsText(areas.Area(0)), "0042");
    Session s = Await([](const Session& x) { return !x.commands.empty(); });
    EXPECT_EQ(s.commands[0].first, "DIR C:\\");
    EXPECT_EQ(s.commands[0].second, "");
    EXPECT_EQ(s.commands[0].option, 'Y');
}

TEST_F(ExportTest, RemoteCopyBothWaysWithAutoDisconnect) {
    Init("DefaultServer=localhost\nAutoDisconnect=TRUE\n");
    server_.SetServerFile("SRV\\IN.TXT", ServerFile{Text("from the server"), 1, ""});
    // The direction is taken in either case: a small i here, a capital O below. The local name is
    // relative and ends up in the test's working directory.
    CallerAreas in = Arguments({{"xxxx", 4}, {"localhost", 80}, {"in.txt", 250}, {"SRV\\IN.TXT", 250}, {"i", 1}});
    EXPECT_EQ(RemoteCopy(nullptr, 5, in.Entries()), 0);
    EXPECT_EQ(AsText(in.Area(0)), "0000");
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("in.txt")), "from the server");

    talv_test::WriteFileText(dir_.File("out.txt"), "to the server");
    CallerAreas out = Arguments({{"xxxx", 4}, {"localhost", 80}, {"out.txt", 250}, {"SRV\\OUT.TXT", 250}, {"O", 1}});
    EXPECT_EQ(RemoteCopy(nullptr, 5, out.Entries()), 0);
    EXPECT_EQ(AsText(out.Area(0)), "0000");
    // AutoDisconnect gives each copy a session of its own, so both must have ended. Await would
    // look at the second one only.
    ASSERT_TRUE(server_.WaitFor([](const std::vector<Session>& s) {
        return s.size() == 2 && s[0].disconnectReceived && s[1].disconnectReceived;
    }));
    ASSERT_TRUE(server_.ServerFileNamed("SRV\\OUT.TXT"));
    EXPECT_EQ(server_.ServerFileNamed("SRV\\OUT.TXT")->content, Text("to the server"));
}

TEST_F(ExportTest, IntVersionCheckComparesTimeAndSize) {
    Init("DefaultServer=localhost\n", "[ManualVersionControl]\nDefaultDir=" + dir_.path() + "/\n");
    talv_test::WriteFileText(dir_.File("data.txt"), std::string(100, 'd'));
    utimbuf times{5000, 5000};
    // Sets the modification time to 5000; without it the file would carry the current time and the
    // cases could not be compared with it.
    utime(dir_.File("data.txt").c_str(), &times);
    // The local file has time 5000 and size 100. The answer is N when the server's file is at
    // least as recent and equally long, so 6000 with 100 gives N. An older time (4000), another
    // size (99) or no file on the server gives Y.
    const struct Case {
        bool onServer;
        uint32_t time;
        size_t size;
        char newer;
    } cases[] = {{true, 5000, 100, 'N'}, {true, 6000, 100, 'N'}, {true, 4000, 100, 'Y'},
                 {true, 5000, 99, 'Y'},  {false, 0, 0, 'Y'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + " " + std::to_string(c.size));
        talv_test::ResetClient();
        // A fresh server per case has a new port, so the client is reset and the ini file written
        // again; Init would name the port of server_ instead.
        FakeServer server;
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server.port()) +
                      "\nLogFileName=errors.log\n[ClientConfig]\nDefaultServer=localhost\n[RemotePrograms]\n"
                      "PROG=localhost\n[ManualVersionControl]\nDefaultDir=" + dir_.path() + "/\n");
        if (c.onServer) server.SetServerFile("data.txt", ServerFile{Bytes(c.size, 's'), c.time, "S:\\APP\\DATA.TXT"});
        CallerAreas areas =
            Arguments({{"xxxx", 4}, {"localhost", 80}, {"data.txt", 250}, {"?", 1}, {"old", 40}, {"old", 8}});
        EXPECT_EQ(IntVersionCheck(nullptr, 6, areas.Entries()), 0);
        EXPECT_EQ(AsText(areas.Area(0)), "0000");
        EXPECT_EQ(areas.Area(3)[0], c.newer);
        const std::string path = c.onServer ? "S:\\APP\\DATA.TXT" : "SERVER\\data.txt";
        EXPECT_EQ(AsText(areas.Area(4)), AsText(Field(path, 40)));
        // The same path goes into a 40-byte area, blank-filled, and into an 8-byte one, cut:
        // S:\APP\DATA.TXT leaves S:\APP\D.
        EXPECT_EQ(AsText(areas.Area(5)), path.substr(0, 8));
    }
    // No local file: "0007" and nothing asked.
    CallerAreas absent =
        Arguments({{"xxxx", 4}, {"localhost", 80}, {"absent.txt", 250}, {"?", 1}, {"old", 40}, {"old", 8}});
    Init("DefaultServer=localhost\n", "[ManualVersionControl]\nDefaultDir=" + dir_.path() + "/\n");
    EXPECT_EQ(IntVersionCheck(nullptr, 6, absent.Entries()), 0);
    EXPECT_EQ(AsText(absent.Area(0)), "0007");
    // The flag keeps its old value although the call returned 0, so a caller must look at the
    // status before the flag.
    EXPECT_EQ(absent.Area(3)[0], '?');
    // No connection: 1, and argument 1 is left as it was.
    CallerAreas elsewhere =
        Arguments({{"xxxx", 4}, {"elsewhere", 80}, {"data.txt", 250}, {"?", 1}, {"old", 40}, {"old", 8}});
    EXPECT_EQ(IntVersionCheck(nullptr, 6, elsewhere.Entries()), 1);
    EXPECT_EQ(AsText(elsewhere.Area(0)), "xxxx");
    // at(0) throws when there is no session, so this also shows that the check of the absent file
    // did connect before it stopped.
    EXPECT_TRUE(server_.Sessions().at(0).versionQueries.empty());
}

TEST_F(ExportTest, AHostProgramHoldsItsOwnConnection) {
    Init();
    // Set before connecting. The server sends its panel first and then waits for the reply, the
    // order in which the host calls below must follow.
    server_.SetConversation([](Conversation& talk) {
        talk.SendPanel(5, Text("hi"));
        talk.ReceivePanelReply();
    });
    char name[] = "localhost";
    int socket = ConnectToRPCServerEx(name, server_.port(), "pre");
    // A usable socket lies above the three standard descriptors; failure is 0, as the LOCAL call
    // at the end shows.
    ASSERT_GT(socket, 2);
    EXPECT_STREQ(name, "localhost");  // the caller's text is not written
    uint32_t length = 0;
    uint32_t block = GetDataFromRPCServer(socket, &length);
    ASSERT_NE(block, 0u);
    ASSERT_EQ(length, 4u);
    // The block holds the panel number as two bytes, low byte first, then the text: 5 and "hi"
    // make 05 00 h i, the 4 bytes reported. The block belongs to the host, which has to unlock and
    // free it.
    EXPECT_EQ(std::memcmp(GlobalLock(block), "\x05\x00hi", 4), 0);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(SendDataToRPCServer(socket, "reply", 5), 1);
    Session s = Await([](const Session& x) { return !x.panelReplies.empty(); });
    EXPECT_EQ(s.preamble, "pre");
    EXPECT_EQ(s.panelReplies[0], Text("reply"));
    EXPECT_EQ(DisconnectFromRPCServer(socket), 1);
    Await([](const Session& x) { return x.closedByClient; });
    // LOCAL yields no socket, and the count below shows that nothing was connected for it.
    EXPECT_EQ(ConnectToRPCServer("LOCAL", server_.port()), 0);
    EXPECT_EQ(server_.SessionCount(), 1u);
}

// A host that waits on its socket with poll before each GetDataFromRPCServer:
// every message the server sent must still make the socket readable until the
// host has taken it, also when several arrive together.
TEST_F(ExportTest, AHostPollingItsSocketSeesEveryWaitingMessage) {
    Init();
    const Bytes first = talv_test::PanelDataMessage(1, Text("first")),
                second = talv_test::PanelDataMessage(2, Text("second")),
                third = talv_test::PanelDataMessage(3, Text("third"));
    // What the host receives for the messages above: the two-byte number and the text, without the
    // framing around them.
    const std::vector<Bytes> payloads = {Cat({{1, 0}, Text("first")}), Cat({{2, 0}, Text("second")}),
                                         Cat({{3, 0}, Text("third")})};
    const struct Case {
        const char* what;
        std::vector<Bytes> writes;  // each in one send, straight after the handshake
    } cases[] = {
        {"all three in one send", {Cat({first, second, third})}},
        {"one by one", {first, second, third}},
        {"the second split across sends",
         {Cat({first, Bytes(second.begin(), second.begin() + 3)}), Cat({Bytes(second.begin() + 3, second.end()), third})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.SetConversation([writes = c.writes](Conversation& talk) {
            for (const Bytes& w : writes) talk.SendRaw(w);
        });
        int socket = ConnectToRPCServer("localhost", server_.port());
        ASSERT_GT(socket, 2);
        for (const Bytes& want : payloads) {
            pollfd p{socket, POLLIN, 0};
            // Had the client drained the socket into memory of its own, poll would see nothing and
            // run out after 5 seconds although a message was waiting.
            ASSERT_EQ(poll(&p, 1, 5000), 1) << "a message waits, but the socket is not readable";
            uint32_t length = 0;
            uint32_t block = GetDataFromRPCServer(socket, &length);
            ASSERT_NE(block, 0u);
            const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
            EXPECT_EQ(Bytes(bytes, bytes + length), want);
            GlobalUnlock(block);
            GlobalFree(block);
        }
        pollfd p{socket, POLLIN, 0};
        // The opposite error: a socket that stays readable after the last message would make a
        // polling host call again and block.
        EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing more waits";
        DisconnectFromRPCServer(socket);
    }
}

TEST_F(ExportTest, GetDataFromRPCServerRefusesWhatIsNoPanelMessage) {
    Init();
    // The first case lacks the leading 0x7F, the second has it with an unknown type after it. The
    // third gives length 2 and two bytes, but 0x00 follows where the message should close. The
    // fourth announces 9 bytes and brings one.
    const struct Case {
        Bytes sent;
        const char* logged;
    } cases[] = {
        {{0x41}, "Data stream is out of sequence in GetDataFromRPCServer"},
        {{0x7F, 0x99}, "Unknown message type received in GetDataFromRPCServer"},
        {{0x7F, 0x33, 0, 0, 0, 2, 'a', 'b', 0x00}, "Data stream is out of sequence in GetDataFromRPCServer"},
        {{0x7F, 0x33, 0, 0, 0, 9, 'a'}, "Cannot get data from server in GetDataFromRPCServer"},
    };
    for (const Case& c : cases) {
        server_.SetConversation([sent = c.sent](Conversation& talk) {
            talk.SendRaw(sent);
            // Nothing more will come, so the read that still wants 8 bytes fails instead of
            // waiting.
            talk.CloseAfter();
        });
        int socket = ConnectToRPCServer("localhost", server_.port());
        ASSERT_GT(socket, 2);
        // A value no case would produce: finding 77 afterwards shows that a failed call does not
        // write the length.
        uint32_t length = 77;
        EXPECT_EQ(GetDataFromRPCServer(socket, &length), 0u) << c.logged;
        EXPECT_EQ(length, 77u);
        EXPECT_EQ(LastLogLine(), c.logged);
        DisconnectFromRPCServer(socket);
    }
}

}  // namespace
