// The thin client run in this process on the window system without a screen,
// against the fake server, with the stand-in of the outside panel-request
// library built beside this test: the command line and its check number, the
// relay of plain and scrambled panel messages with pushes and version queries
// between them, the ways a run ends, refused messages, and version control at
// connect that must not end the run.
#include <gtest/gtest.h>

#include <string>

#include "client/download_window.h"
#include "client/scramble.h"
#include "client/thin_client.h"
#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"
#include "win32/headless.h"

namespace {

using talv_test::Bytes;
using talv_test::ClientWorkDir;
using talv_test::Conversation;
using talv_test::FakeServer;
using talv_test::HandshakeReply;
using talv_test::ServerFile;
using talv_test::Session;
using talv_test::Text;

constexpr size_t npos = std::string::npos;

// Fills byte i with seed + 31 * i cut to 8 bits, so Key(1, 5) gives 1, 36, 67 and so on, and byte
// 9 wraps from 284 to 28.
std::array<uint8_t, 16> Key(uint8_t on, uint8_t seed) {
    std::array<uint8_t, 16> k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(seed + 31 * i);
    // Set after the loop, which would otherwise overwrite it; byte 0 therefore holds the switch
    // and the seed itself never appears in the key.
    k[0] = on;
    return k;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The client and the window system keep their state for the whole process, so it is cleared before
// and after each test. The destructor body runs before the members go, so the client is forgotten
// while the server and the directory still exist.
class ThinClientTest : public ::testing::Test {
protected:
    ThinClientTest() {
        w32::headless::Reset();
        talv::ForgetThinClient();
    }
    ~ThinClientTest() override {
        talv::ForgetThinClient();
        w32::headless::Reset();
    }
    // Must come before Run, since the port of this test's server reaches the client through the
    // file. Port 0 stands for that server. The extra text follows the DefaultServer line, so it
    // belongs to [ClientConfig] until it opens a section of its own.
    void Init(const std::string& more = "", int port = 0) {
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(port ? port : server_.port()) +
                      "\nLogFileName=errors.log\n[ClientConfig]\nDefaultServer=localhost\n" + more);
    }
    // Runs the client on the test's own thread and comes back only when the run is over, so
    // whatever the server should do must be set up first.
    int Run(const std::string& commandLine) {
        return talv::WinMain(GetModuleHandleA(nullptr), 0, commandLine.c_str(), SW_SHOWNORMAL);
    }
    // The server records its sessions while the client runs, so a test waits here before it looks
    // at one. The condition is tried on the newest session only, and the check for an empty list
    // comes first because back() needs an element.
    Session Await(const std::function<bool(const Session&)>& condition) {
        EXPECT_TRUE(server_.WaitFor([&](const std::vector<Session>& s) { return !s.empty() && condition(s.back()); }));
        return server_.Sessions().back();
    }
    // Both text and caption must match exactly; other boxes, their order and repeats do not
    // matter.
    bool BoxShown(const std::string& text, const std::string& caption) {
        for (const auto& box : w32::headless::MessageBoxes())
            if (box.text == text && box.caption == caption) return true;
        return false;
    }
    ClientWorkDir dir_;
    FakeServer server_;
};

TEST_F(ThinClientTest, TheCommandLineAndItsCheckNumber) {
    // "  97   a  " shows the splitting: blanks at the ends go and each run between words becomes
    // one, giving "97 a". 65731 is 65536 + 195, so its low 16 bits match "ab". "65536" leaves 0,
    // which equals the sum of no characters, and must still be refused. The \xA0 literal is cut in
    // two because "ab" would otherwise be read as more hex digits.
    const struct Case {
        const char* line;
        bool debug;
        const char* payload;
        bool accepted;
        // What is left once the number is taken off; compared only for accepted lines.
        const char* rest;
    } cases[] = {
        {"-d 195 ab", true, "195 ab", true, "ab"},  // 'a' + 'b' = 195
        {"-D 123 ab", true, "123 ab", false, ""},
        {"-NOSAVE", false, "", false, ""},
        {"-nosave 195\tab", false, "195 ab", true, "ab"},
        {"  97   a  ", false, "97 a", true, "a"},
        {"195\xA0" "ab", false, "195 ab", true, "ab"},  // bytes from 0x80 separate words
        {"0 ab", false, "0 ab", false, ""},
        {"65731 ab", false, "65731 ab", true, "ab"},  // the low 16 bits count
        {"65536", false, "65536", false, ""},
        {"abc def", false, "abc def", false, ""},
        {"291 ab cd", false, "291 ab cd", false, ""},  // the blank is no character of the sum
        {"394 ab cd", false, "394 ab cd", true, "ab cd"},
    };
    for (const Case& c : cases) {
        // Without this the debug switch set by the first line could still be on for a later line
        // that expects it off.
        talv::ForgetThinClient();
        EXPECT_EQ(talv::ParseClientCommandLine(c.line), 0);
        EXPECT_EQ(talv::ClientDebugOn(), c.debug) << c.line;
        EXPECT_EQ(talv::ConnectPayload(), c.payload) << c.line;
        // A copy, because the check takes the number off the string it is given: "195 ab" becomes
        // "ab".
        std::string payload = talv::ConnectPayload();
        EXPECT_EQ(talv::CheckCommandLinePayload(payload), c.accepted ? 1 : 0) << c.line;
        if (c.accepted) {
            EXPECT_EQ(payload, c.rest) << c.line;
        }
    }
}

TEST_F(ThinClientTest, PanelMessagesAreRelayedUntilTheApplicationEnds) {
    // Fetched once and copied into the script, so that both key messages use the mask the client
    // itself gets.
    const auto mask = talv::GetScrambleMask();
    server_.SetConversation([mask](Conversation& talk) {
        talk.SendPanel(1, Text("hello"));
        talk.ReceivePanelReply();
        talk.Push("pushed.txt", Text("pushed between panels"), 7);
        // Has to follow the push, as it asks about the file which that push has just written.
        talk.QueryVersion("pushed.txt");
        talk.SendScrambleKey(Key(1, 5), mask);  // answered by nothing
        talk.SendPanel(2, Text("secret"));
        talk.ReceivePanelReply();
        talk.SendPanel(3, Text("SILENT"));  // no reply
        talk.SendScrambleKey(Key(1, 77), mask);  // replaces the key
        // 0xFFFF read as a signed 16-bit number is -1, which is why the reply starts with "R-1:".
        talk.SendPanel(0xFFFF, Text("negative"));
        talk.ReceivePanelReply();
        // Asks for a reply of 32767 characters, to show that one of this length is sent back
        // whole.
        talk.SendPanel(9, Text("FULL"));
        talk.ReceivePanelReply();
        // Ends the application, yet its reply must still arrive before the client closes the
        // connection.
        talk.SendPanel(4, Text("END"));
        talk.ReceivePanelReply();
    });
    Init();
    // 195 is the sum of 'a' and 'b', so the payload passes its check; -d turns on the debug boxes
    // looked for at the end.
    EXPECT_EQ(Run("-d 195 ab"), 0);
    EXPECT_EQ(talv::ClientWindow(), 0u);
    Session s = Await([](const Session& x) { return x.closedByClient; });
    // Only the text goes to the server; the check number has been taken off.
    EXPECT_EQ(s.preamble, "ab");
    // Six panels are sent and SILENT gets no answer, which leaves five. The test stops here on
    // another count because the indexes below would run past the end.
    ASSERT_EQ(s.panelReplies.size(), 5u);
    EXPECT_EQ(AsText(s.panelReplies[0]), "R1:hello");
    EXPECT_EQ(AsText(s.panelReplies[1]), "R2:secret");
    EXPECT_EQ(AsText(s.panelReplies[2]), "R-1:negative");  // the type is sign-extended
    EXPECT_EQ(AsText(s.panelReplies[3]), std::string(32767, 'F'));
    EXPECT_EQ(AsText(s.panelReplies[4]), "R4:END");
    EXPECT_TRUE(s.pushes.at(0).completed);
    // "pushed between panels" has 21 characters, so the answer describes the pushed file.
    EXPECT_EQ(s.versionAnswers.at(0).size, 21u);
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("pushed.txt")), "pushed between panels");
    for (const char* text :
         {"Registered Window Class", "Created Main Window", "Connected to server", "Message received from server"})
        EXPECT_TRUE(BoxShown(text, "Debug Message")) << text;
}

// The server closes after one exchange. The client reports the failed receive in a box but still
// returns 0, and with nothing after -NOSAVE on the command line it sends no preamble.
TEST_F(ThinClientTest, AFailedReceiveEndsTheRun) {
    server_.SetConversation([](Conversation& talk) {
        talk.SendPanel(1, Text("once"));
        talk.ReceivePanelReply();
        talk.CloseAfter();
    });
    Init();
    EXPECT_EQ(Run("-NOSAVE"), 0);
    // Waits for the end of the script, not for a close by the client, because here it is the
    // server that closes.
    Session s = Await([](const Session& x) { return x.conversationDone; });
    EXPECT_FALSE(s.hadPreamble);
    EXPECT_EQ(s.panelReplies.size(), 1u);
    EXPECT_TRUE(BoxShown("Get from server failed", "Talverin Error"));
    EXPECT_FALSE(BoxShown("Connected to server", "Debug Message"));
}

// The first case carries 32768 bytes of panel data, one more than the longest reply in the relay
// test. Either message must end in a log line, a close by the client and no reply.
TEST_F(ThinClientTest, MessagesThatDoNotFitAreRefused) {
    const struct Case {
        Bytes sent;
        const char* logged;
    } cases[] = {
        {talv_test::PanelDataMessage(1, Bytes(32768, 'x')),
         "A panel message that does not fit the panel buffer was refused in ProcessRPCMessage"},
        {Bytes{0x7F, 0x33, 0, 0, 0, 1, 7, 0x7F}, "A panel message that does not fit the panel buffer was refused in ProcessRPCMessage"},
    };
    for (const Case& c : cases) {
        talv::ForgetThinClient();
        w32::headless::Reset();
        // The session of the case before is already closed by the client; without this count the
        // wait below could be satisfied by it.
        size_t before = server_.SessionCount();
        server_.SetConversation([sent = c.sent](Conversation& talk) { talk.SendRaw(sent); });
        Init();
        EXPECT_EQ(Run(""), 0);
        ASSERT_TRUE(server_.WaitFor([&](const std::vector<Session>& s) {
            return s.size() > before && s.back().closedByClient;
        }));
        EXPECT_TRUE(server_.Sessions().back().panelReplies.empty());
        EXPECT_NE(dir_.ErrorLog().find(c.logged), npos);
    }
}

TEST_F(ThinClientTest, AKeyMessageShorterThanAKeyChangesNothing) {
    server_.SetConversation([](Conversation& talk) {
        // Type 115 carries a key; three bytes are fewer than the 16 of a whole key, so the message
        // is logged and gets no reply.
        talk.SendPanel(115, Bytes{1, 2, 3});
        talk.SendPanel(1, Text("plain"));  // sent and read unscrambled
        talk.ReceivePanelReply();
        talk.SendPanel(4, Text("END"));
        talk.ReceivePanelReply();
    });
    Init();
    EXPECT_EQ(Run(""), 0);
    Session s = Await([](const Session& x) { return x.closedByClient; });
    ASSERT_EQ(s.panelReplies.size(), 2u);
    EXPECT_EQ(AsText(s.panelReplies[0]), "R1:plain");
    EXPECT_NE(dir_.ErrorLog().find("A scramble key message shorter than its key was ignored"), npos);
}

TEST_F(ThinClientTest, WithoutAServerTheRunEndsAtOnce) {
    // A second server is started only to obtain a port and then stopped, so that nothing listens
    // there. The port is read before the stop.
    FakeServer probe;
    const int refusing = probe.port();
    probe.Stop();
    Init("", refusing);
    EXPECT_EQ(Run(""), 0);
    EXPECT_TRUE(BoxShown("Could not connect to server", "Talverin Error"));
    WNDCLASSA wc;
    EXPECT_FALSE(GetClassInfoA(0, talv::kClientWindowClass, &wc));
}

// Registers, connects and runs the message loop by hand instead of through Run, so that the queue
// can be looked at between the connect and the loop.
TEST_F(ThinClientTest, VersionControlAtConnectDoesNotEndTheRun) {
    server_.SetHandshake([](const Session&) { return HandshakeReply{0, 0x30}; });
    server_.SetServerFile("new.dat", ServerFile{Text("fresh"), 9000, ""});
    server_.SetDestinationFiles({"new.dat"});
    server_.SetConversation([](Conversation& talk) {
        talk.SendPanel(4, Text("END"));
        talk.ReceivePanelReply();
    });
    Init("[AutoVersionControl]\nDestination=TRUE\nShowDownloadMessage=TRUE\n[AutoVersionControlDestFiles]\nnew.dat=\n");
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(talv::RegisterClientWindowClass(instance), 1);
    // Started after the class is registered and stopped right after the connect, so only windows
    // destroyed during the connect are counted.
    w32::headless::StartMessageTrace();
    ASSERT_EQ(talv::CreateClientWindowAndConnect(instance), 1);
    size_t destroyed = 0;
    for (const auto& m : w32::headless::StopMessageTrace()) destroyed += m.message == WM_DESTROY;
    EXPECT_GE(destroyed, 1u);  // the download window came and went
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("new.dat")), "fresh");
    MSG m;
    // Destroying the download window must not leave a quit message behind: GetMessageA would
    // return 0 for it and the loop would end before the panel was relayed. PM_NOREMOVE only looks
    // and leaves the queue as it is.
    EXPECT_FALSE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    while (GetMessageA(&m, 0, 0, 0) > 0) DispatchMessageA(&m);
    // Proves that the loop above still relayed a panel after the download, and that END then
    // stopped it.
    EXPECT_EQ(AsText(Await([](const Session& x) { return x.closedByClient; }).panelReplies.at(0)), "R4:END");
    // Run is not used here, so the test takes away the class it registered itself, leaving the
    // name free for a later test.
    UnregisterClassA(talv::kClientWindowClass, instance);
}

}  // namespace
