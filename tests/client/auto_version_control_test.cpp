// Automatic version control at connect against the fake server: which listed
// files the client uploads and which it reports current, which files the
// server may bring up to date (only those the configuration names, only into
// the configured directories), pushes that fail, and the download window.
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <string>

#include "client/auto_version_control.h"
#include "client/download_window.h"
#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"
#include "win32/headless.h"

namespace {

using talv_test::Bytes;
using talv_test::ClientWorkDir;
using talv_test::FakeServer;
using talv_test::HandshakeReply;
using talv_test::ServerFile;
using talv_test::Session;
using talv_test::Text;
using talv_test::TransferOptions;

// A connect to a fake server in the same process drives the whole exchange here, and the results
// are read from three places: the files left on disk, the client's error log and the Session the
// server recorded. Each test first lays out local and server files, then writes the configuration
// and initialises the client, and connects last, because the file exchange runs inside the connect
// call. What the server saw is waited for, while files and log are read as soon as the connect
// returns. The last two tests open the download window directly, without a connection.
constexpr uint32_t kBothExchanges = 0x08 | 0x40 | 0x10 | 0x20;
constexpr size_t npos = std::string::npos;

// The members are built before the constructor body runs and destroyed after the destructor body,
// so the directory and the server exist for the whole of a test. dir_ is declared first and
// therefore outlives server_.
class AutoVersionControlTest : public ::testing::Test {
protected:
    AutoVersionControlTest() {
        w32::headless::Reset();
        std::filesystem::create_directory(dir_.File("app"));
        std::filesystem::create_directory(dir_.File("dest"));
        // Every session gets the same answer, 0 with the four bits together (0x78), whatever the
        // client sent. It has to be set before the first Connect.
        server_.SetHandshake([](const Session&) { return HandshakeReply{0, kBothExchanges}; });
    }
    // A test stopped by a failed ASSERT may leave the window open, and the next test would inherit
    // it. The call also runs when no window is open, so closing has to accept that.
    ~AutoVersionControlTest() override { talv::CloseDownloadWindow(); }

    // Both line arguments are pasted in directly before the next section header, so each must be
    // empty or end in a newline. The PROG entry lists localhost, the server that Connect asks for.
    void Init(const std::string& sourceLines, const std::string& destLines, bool window = false) {
        dir_.WriteIni("[ServerConfig]\nPort=" + std::to_string(server_.port()) +
                      "\nLogFileName=errors.log\n[AutoVersionControl]\nSource=TRUE\nDestination=TRUE\n"
                      "ShowDownloadMessage=" + (window ? "TRUE" : "FALSE") +
                      "\n[AutoVersionControlSourceFiles]\n" + sourceLines + "[AutoVersionControlDestFiles]\n" +
                      destLines + "[RemotePrograms]\nPROG=localhost\n");
        // An ASSERT in a helper leaves only the helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_EQ(talv::ClientInit(), 1);
    }
    // Returns the client's own answer: 1 when connected, 0 when the exchange broke off. Socket and
    // flags are dropped, since the tests judge a connection by what the server recorded.
    int Connect() {
        int socket = -1;
        uint32_t flags = 0;
        std::string name = "localhost";
        return talv::GetSocketForServer(socket, flags, name);
    }
    // The time is set after the write, because writing would stamp the file with the present. The
    // tests compare small fixed times such as 1000 and 9000.
    void Local(const std::string& name, const std::string& content, time_t mtime) {
        talv_test::WriteFileText(dir_.File(name), content);
        utimbuf times{mtime, mtime};
        utime(dir_.File(name).c_str(), &times);
    }
    // Waits until the newest session meets the condition; the empty check comes first because
    // back() on an empty vector is undefined. The session is fetched again after the wait, so it
    // may already hold more than the condition asked for.
    Session Await(const std::function<bool(const Session&)>& condition) {
        EXPECT_TRUE(server_.WaitFor([&](const std::vector<Session>& s) { return !s.empty() && condition(s.back()); }));
        return server_.Sessions().back();
    }
    // The slash at the end matters: directory and file name are joined as they stand, as the
    // expected local name "dest/" plus "new.dat" shows.
    std::string Dir(const std::string& sub) { return dir_.File(sub) + "/"; }
    ClientWorkDir dir_;
    FakeServer server_;
};

// Size is compared before time: app.exe goes up because 100 bytes differ from 90, though the
// server's copy is later (5000 against 2000). With equal sizes only a later local time counts, so
// newer.dat goes up (3000 against 1000) and older.dat stays (3000 against 9000).
TEST_F(AutoVersionControlTest, TheClientUploadsTheFilesTheServerHasOlderOrOfAnotherSize) {
    Local("app/app.exe", std::string(100, 'a'), 2000);
    Local("app/same.dat", std::string(50, 's'), 2000);
    Local("app/newer.dat", std::string(70, 'n'), 3000);
    Local("app/older.dat", std::string(30, 'o'), 3000);
    server_.SetServerFile("app.exe", ServerFile{Bytes(90, 'x'), 5000, ""});      // another size
    server_.SetServerFile("same.dat", ServerFile{Bytes(50, 'x'), 2000, ""});     // current
    server_.SetServerFile("newer.dat", ServerFile{Bytes(70, 'x'), 1000, ""});    // older on the server
    server_.SetServerFile("older.dat", ServerFile{Bytes(30, 'x'), 9000, "S\\O"});  // newer on the server
    // The list also holds what the reader must pass over: a comment, text after a comma, blanks
    // around the equals sign and an entry without a name. Four queries with trimmed names show
    // that none of it got through.
    Init("; a comment line\napp.exe=" + Dir("app") + ",ignored\nsame.dat =  " + Dir("app") + "\nnewer.dat=" +
             Dir("app") + "\n=nothing\nolder.dat=" + Dir("app") + "\n",
         "");
    ASSERT_EQ(Connect(), 1);
    Session s = Await([](const Session& x) { return x.endOfList; });
    EXPECT_EQ(s.versionQueries, (std::vector<std::string>{"app.exe", "same.dat", "newer.dat", "older.dat"}));
    ASSERT_EQ(s.uploads.size(), 2u);
    EXPECT_EQ(s.uploads[0].name, "SERVER\\app.exe");
    EXPECT_EQ(s.uploads[0].content, Bytes(100, 'a'));
    EXPECT_EQ(s.uploads[1].name, "SERVER\\newer.dat");
    // same.dat and older.dat: a file that is later on the server counts as current too.
    EXPECT_EQ(s.filesCurrent, 2u);
}

// The list stops at the missing file instead of skipping it: later.dat exists and is still never
// queried. The end of the list is sent all the same, which is what Await relies on.
TEST_F(AutoVersionControlTest, AnInaccessibleSourceFileEndsTheListButNotTheConnection) {
    Local("app/present.dat", "p", 1000);
    Local("app/later.dat", "l", 1000);
    server_.SetServerFile("present.dat", ServerFile{Bytes(1, 'p'), 1000, ""});
    Init("present.dat=" + Dir("app") + "\nmissing.dat=" + Dir("app") + "\nlater.dat=" + Dir("app") + "\n", "");
    ASSERT_EQ(Connect(), 1);
    Session s = Await([](const Session& x) { return x.endOfList; });
    EXPECT_EQ(s.versionQueries, std::vector<std::string>{"present.dat"});
    EXPECT_NE(dir_.ErrorLog().find(
                  "Cannot access the following file listed in the AutoVersionControlSourceFiles entry:\n\nmissing.dat"),
              npos);
}

// The server holds no app.exe, so the client has something to send. A refusal costs only a log
// line, unlike a push that breaks off, which makes Connect answer 0.
TEST_F(AutoVersionControlTest, ARefusedUploadIsLoggedAndTheConnectionIsMade) {
    Local("app/app.exe", "new program", 2000);
    server_.SetTransferOptions(TransferOptions{4096, -1, -1, true});
    Init("app.exe=" + Dir("app") + "\n", "");
    ASSERT_EQ(Connect(), 1);
    EXPECT_NE(dir_.ErrorLog().find("The server refused the following file in SendClientFilesToServer:\n\napp.exe"), npos);
}

TEST_F(AutoVersionControlTest, TheServerBringsOnlyTheConfiguredFilesUpToDate) {
    Local("dest/new.dat", "old contents", 1000);
    Local("dest/current.dat", "0123456789", 4000);
    const Bytes fresh = Text("the server's new contents");
    server_.SetServerFile("NEW.DAT", ServerFile{fresh, 9000, ""});
    server_.SetServerFile("current.dat", ServerFile{Bytes(10, 'c'), 4000, ""});
    server_.SetServerFile("unlisted.dat", ServerFile{fresh, 9000, ""});
    // Joined to its configured directory this name leads back into dest itself, so it is refused
    // for its form and not for where it ends.
    server_.SetServerFile("../dest/evil.dat", ServerFile{fresh, 9000, ""});
    // Listed below with an empty directory, so that joining the two would give this very path.
    const std::string absolute = dir_.File("absolute.dat");
    server_.SetServerFile(absolute, ServerFile{fresh, 9000, ""});
    // The order fixes the indexes used below: answers 0 to 4 follow this list.
    server_.SetDestinationFiles({"NEW.DAT", "current.dat", "unlisted.dat", "../dest/evil.dat", absolute});
    // Even listed, a name that leaves its directory is refused.
    Init("", "new.dat=" + Dir("dest") + "\ncurrent.dat=" + Dir("dest") + "\n../dest/evil.dat=" + Dir("dest") +
                 "\n" + absolute + "=\n");
    ASSERT_EQ(Connect(), 1);
    // Five answers but four pushes, because current.dat matches in size and time and is not sent.
    Session s = Await([](const Session& x) { return x.versionAnswers.size() == 5 && x.pushes.size() == 4; });
    // Names are matched without regard to case and written as configured.
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("dest/new.dat")), "the server's new contents");
    // The server asked for NEW.DAT; the answer has the spelling of the configuration. The size of
    // 12 is that of "old contents".
    EXPECT_EQ(s.versionAnswers[0].localName, Dir("dest") + "new.dat");
    EXPECT_EQ(s.versionAnswers[0].size, 12u);
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("dest/current.dat")), "0123456789");
    EXPECT_EQ(s.versionAnswers[1].time, 4000u);
    // For a name it will not serve, the client answers time 0 and gives the name back unchanged.
    // current.dat has no push, so answer i belongs to push i - 1: answer 2, unlisted.dat, to push
    // 1.
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(s.versionAnswers[i].time, 0u) << i;
        EXPECT_EQ(s.versionAnswers[i].localName, s.versionAnswers[i].name) << i;
        EXPECT_FALSE(s.pushes[i - 1].created) << i;
    }
    EXPECT_TRUE(s.pushes[0].completed);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("unlisted.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("dest/evil.dat")));
    EXPECT_FALSE(std::filesystem::exists(absolute));
}

TEST_F(AutoVersionControlTest, APushToAnotherFileThanTheClientNamedIsRefused) {
    Local("dest/new.dat", "old contents", 1000);
    server_.SetServerFile("new.dat", ServerFile{Text("replaced"), 9000, ""});
    // The function chooses the target of the push; it ignores the name the client gave and points
    // at a file next to dest.
    server_.SetDestinationFiles({"new.dat"}, [this](const std::string&) { return dir_.File("stolen.dat"); });
    Init("", "new.dat=" + Dir("dest") + "\n");
    // The refused push does not fail the connect.
    ASSERT_EQ(Connect(), 1);
    Session s = Await([](const Session& x) { return !x.pushes.empty(); });
    EXPECT_FALSE(s.pushes[0].created);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("stolen.dat")));
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("dest/new.dat")), "old contents");
}

TEST_F(AutoVersionControlTest, APushThatBreaksOffFailsTheConnectAndKeepsTheFile) {
    Local("dest/new.dat", "old contents", 1000);
    server_.SetServerFile("new.dat", ServerFile{Bytes(10000, 'r'), 9000, ""});
    // 6000 is short of the file's 10000 bytes, so the push ends midway.
    server_.SetTransferOptions(TransferOptions{4096, 6000});
    server_.SetDestinationFiles({"new.dat"});
    Init("", "new.dat=" + Dir("dest") + "\n");
    EXPECT_EQ(Connect(), 0);
    EXPECT_EQ(talv_test::ReadFileText(dir_.File("dest/new.dat")), "old contents");
    // A default-made iterator is the end, so this counts the entries of dest: one means that no
    // partial copy was left beside the old file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.File("dest")), {}), 1);
}

TEST_F(AutoVersionControlTest, TheDownloadWindowLivesWhileFilesAreCopied) {
    server_.SetServerFile("new.dat", ServerFile{Text("replaced"), 9000, ""});
    server_.SetDestinationFiles({"new.dat"});
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        talv_test::ResetClient();
        // The first pass replaced this file, so it is made old again; otherwise the second pass
        // would have nothing to copy.
        Local("dest/new.dat", "old contents", 1000);
        Init("", "new.dat=" + Dir("dest") + "\n", shown);
        // Started after Init, so that only windows made during the connect are counted.
        w32::headless::StartMessageTrace();
        ASSERT_EQ(Connect(), 1);
        size_t created = 0, destroyed = 0;
        for (const auto& m : w32::headless::StopMessageTrace()) {
            created += m.message == WM_CREATE;
            destroyed += m.message == WM_DESTROY;
        }
        // The popup has child windows, so the count is compared with zero and not with one; the
        // next check pairs each creation with a destruction.
        EXPECT_EQ(created > 0, shown);
        EXPECT_EQ(destroyed, created);
        EXPECT_EQ(talv::DownloadWindow(), 0u);
        WNDCLASSA wc;
        EXPECT_FALSE(GetClassInfoA(0, talv::kClientWindowClass, &wc));  // registered for the window only
    }
}

TEST_F(AutoVersionControlTest, TheDownloadWindowIsACentredPopupWithItsTitle) {
    Init("", "");
    talv::ShowDownloadWindow();
    HWND w = talv::DownloadWindow();
    ASSERT_NE(w, 0u);
    // Without this flag a window missing from the tree would skip every check in the loop and the
    // test would pass.
    bool found = false;
    for (const auto& info : w32::headless::WindowTree()) {
        if (info.hwnd != w) continue;
        found = true;
        EXPECT_EQ(info.className, "dm6cl16");
        EXPECT_EQ(info.text, "Updating Files");
        EXPECT_TRUE(info.visible);
        // WS_CAPTION consists of two bits, so the masked style is compared with the full value; a
        // test for nonzero would accept a mere border.
        EXPECT_EQ(info.style & (WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_CAPTION));
        // Halving whole numbers can lose a pixel on either side, hence the tolerance of 1.
        int cx = (info.window.left + info.window.right) / 2, cy = (info.window.top + info.window.bottom) / 2;
        EXPECT_NEAR(cx, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR(cy, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    }
    EXPECT_TRUE(found);
    talv::CloseDownloadWindow();
    EXPECT_FALSE(IsWindow(w));
}

// The centred static child shows the file being copied, or the configured
// fixed text; the ink is on the screen, not only in the window's text.
TEST_F(AutoVersionControlTest, TheDownloadWindowShowsItsText) {
    struct Case {
        const char* name;
        const char* fixedText;
        const char* shown;
    };
    const Case cases[] = {
        {"the file name", "", "file.dat"},
        {"the configured text", "Please wait", "Please wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talv_test::ResetClient();
        w32::headless::Reset();
        dir_.WriteIni("[AutoVersionControl]\nDownloadMessageText=" + std::string(c.fixedText) + "\n");
        ASSERT_EQ(talv::ClientInit(), 1);
        talv::ShowDownloadWindow();
        HWND w = talv::DownloadWindow();
        ASSERT_NE(w, 0u);
        // Both cases pass the same file name; in the second the configured text wins over it.
        talv::SetDownloadWindowText("file.dat");
        // Lets the pending paint messages run; the pixels are read below.
        w32::headless::RunUntilIdle();
        HWND text = 0;
        int statics = 0;
        for (const auto& info : w32::headless::WindowTree()) {
            // The window has two static children, and the centred style tells the text from the
            // other one.
            if (info.parent != w || info.className != "STATIC") continue;
            ++statics;
            if (info.style & SS_CENTER) text = info.hwnd;
        }
        EXPECT_EQ(statics, 2);
        ASSERT_NE(text, 0u);
        char buffer[64] = {};
        GetWindowTextA(text, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.shown);
        RECT r{};
        GetClientRect(text, &r);
        int ink = 0;
        // A client area starts at 0,0, so right and bottom are its width and height. Only pixels
        // of exactly the text colour count.
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) ink += w32::headless::ClientPixel(text, x, y) == GetSysColor(COLOR_WINDOWTEXT);
        EXPECT_GT(ink, 20);
        // The text is centred: as much ink left of the middle as right of it, roughly.
        int left = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right / 2; ++x) left += w32::headless::ClientPixel(text, x, y) == GetSysColor(COLOR_WINDOWTEXT);
        // With 100 pixels of ink, 26 to 74 must lie in the left half; text set against either edge
        // would fall outside.
        EXPECT_GT(left, ink / 4);
        EXPECT_LT(left, ink * 3 / 4);
        talv::CloseDownloadWindow();
    }
}

}  // namespace
