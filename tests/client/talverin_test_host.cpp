// Runs a program against the fake Talverin server: starts the server, writes
// talverin.ini into a fresh working directory, runs the program there, then
// checks what the server saw and the files left behind. The exit status is 0
// only when the program ended with 0 and every check held.
//
//   talverin_test_host cobol WORKDIR PROGRAM
//       the COBOL program of the remote calls (tests/cobol/remote_calls.cob);
//       it finds the server's port in the environment as TALV_TEST_PORT
//   talverin_test_host thin WORKDIR PROGRAM [ARG...]
//       the program dm6cl32 relaying a scripted panel conversation; the
//       outside library must be on its search path
//   talverin_test_host thin-without-library WORKDIR PROGRAM [ARG...]
//       the same where the outside library cannot be found
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_server.h"

namespace {

using talv_test::Bytes;
using talv_test::Conversation;
using talv_test::FakeServer;
using talv_test::ServerFile;
using talv_test::Session;

int gFailures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL %s\n", what.c_str());
        ++gFailures;
    }
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the program in dir; what it writes to standard error is kept in
// dir/stderr.txt and shown after it.
int RunProgram(const std::string& dir, char** argv) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen("stderr.txt", "w", stderr)) _exit(126);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("%s", ReadText(dir + "/stderr.txt").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Ini(int port, const std::string& more) {
    return "[ServerConfig]\nPort=" + std::to_string(port) + "\nLogFileName=errors.log\n[ClientConfig]\n"
           "DefaultServer=localhost\nDefaultExtension=.int\n" + more;
}

const char kReport[] = "Report line 1\nReport line 2\n";
const char kUpload[] = "Uploaded by COBOL\n";

void PrepareCobol(FakeServer& server, const std::string& dir) {
    server.SetProgram([](const talv_test::ReceivedCall& call) {
        talv_test::CallReply reply;
        for (const auto& a : call.arguments) {
            Bytes v = a.value;
            for (uint8_t& b : v)
                if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
            reply.arguments.push_back({v});
        }
        return reply;
    });
    server.SetRemoteCommand([](const talv_test::RemoteCommandRecord& r) {
        return r.first == "LIST" && r.second == "ALL" && r.option == 'Y' ? "0042" : "0099";
    });
    server.SetServerFile("REPORT.TXT", ServerFile{Text(kReport), 1, ""});
    server.SetServerFile("VERSIONED.DAT", ServerFile{Bytes(10, 'v'), 1, "SRV\\VERSIONED.DAT"});
    // The program's own connection (preamble PANELS) gets a panel message and
    // answers it; its calls' connections get no conversation.
    server.SetConversation([](Conversation& talk) {
        if (talk.Preamble() != "PANELS") return;
        talk.SendPanel(7, Text("request from the server"));
        talk.ReceivePanelReply();
    });
    setenv("TALV_TEST_PORT", std::to_string(server.port()).c_str(), 1);
    WriteText(dir + "/talverin.ini",
              Ini(server.port(), "[RemotePrograms]\nECHO=localhost\n[ManualVersionControl]\nDefaultDir=\n"));
    WriteText(dir + "/VERSIONED.DAT", std::string(20, 'l'));
    WriteText(dir + "/upload.txt", kUpload);
}

void CheckCobol(FakeServer& server, const std::string& dir) {
    Check(ReadText(dir + "/fromserver.txt") == kReport, "the downloaded file holds the server's");
    Check(!std::filesystem::exists(dir + "/missing.txt"), "a refused download leaves no file");
    auto uploaded = server.ServerFileNamed("SRV\\UPLOAD.TXT");
    Check(uploaded && uploaded->content == Text(kUpload), "the uploaded file reached the server whole");
    std::vector<std::string> programs, queries;
    size_t commands = 0;
    for (const Session& s : server.Sessions()) {
        for (const auto& c : s.calls) programs.push_back(c.program);
        queries.insert(queries.end(), s.versionQueries.begin(), s.versionQueries.end());
        commands += s.commands.size();
    }
    Check(programs == std::vector<std::string>{"ECHO"}, "one call, named as the program gave it");
    Check(commands == 1, "one remote command");
    Check(queries == std::vector<std::string>{"VERSIONED.DAT"}, "a version query only for a file that exists");
    // The answer is the program's last send: the server may still be reading it.
    server.WaitFor([](const std::vector<Session>& sessions) {
        for (const Session& s : sessions)
            if (s.preamble == "PANELS" && !s.panelReplies.empty()) return true;
        return false;
    });
    std::vector<std::string> replies;
    for (const Session& s : server.Sessions())
        if (s.preamble == "PANELS")
            for (const Bytes& r : s.panelReplies) replies.emplace_back(r.begin(), r.end());
    Check(replies == std::vector<std::string>{"answer from COBOL"}, "the program answered the panel message once");
}

std::array<uint8_t, 16> kKey = {1, 9, 8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7};
// The client's built-in mask: a thin client without ScrambleMask uses it.
std::array<uint8_t, 16> kMask = {0x5A, 0x3C, 0x96, 0x0F, 0xA5, 0xC3, 0x69, 0xF0,
                                 0x1E, 0x87, 0x4B, 0xD2, 0x2D, 0xB4, 0x78, 0xE1};

void PrepareThin(FakeServer& server, const std::string& dir) {
    server.SetConversation([](Conversation& talk) {
        talk.SendPanel(1, Text("plain request"));
        talk.ReceivePanelReply();
        talk.Push("pushed.txt", Text("a file between panels"), 8);
        talk.SendScrambleKey(kKey, kMask);
        talk.SendPanel(2, Text("scrambled request"));
        talk.ReceivePanelReply();
        talk.SendPanel(3, Text("SILENT"));
        talk.SendPanel(4, Text("END of the application"));
        talk.ReceivePanelReply();
    });
    WriteText(dir + "/talverin.ini", Ini(server.port(), ""));
}

void CheckThin(FakeServer& server, const std::string& dir) {
    Check(server.WaitFor([](const std::vector<Session>& s) { return !s.empty() && s.back().closedByClient; }),
          "the client closed the connection");
    std::vector<std::string> replies;
    const Session session = server.Sessions().back();
    for (const Bytes& r : session.panelReplies) replies.emplace_back(r.begin(), r.end());
    Check(replies == std::vector<std::string>{"R1:plain request", "R2:scrambled request", "R4:END of the application"},
          "each request answered by the library, scrambled and plain, none for the key or the silent one");
    Check(ReadText(dir + "/pushed.txt") == "a file between panels", "the pushed file was written");
}

void PrepareWithoutLibrary(FakeServer& server, const std::string& dir) {
    server.SetConversation([](Conversation& talk) { talk.SendPanel(1, Text("nobody to answer")); });
    WriteText(dir + "/talverin.ini", Ini(server.port(), ""));
}

void CheckWithoutLibrary(FakeServer& server, const std::string& dir) {
    Check(ReadText(dir + "/stderr.txt").find("Failed to load dm6unbuf.dll") != std::string::npos,
          "the user was told the library is missing");
    Check(server.WaitFor([](const std::vector<Session>& s) { return !s.empty() && s.back().closedByClient; }),
          "the client closed the connection");
    Check(server.Sessions().back().panelReplies.empty(), "nothing was answered");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s cobol|thin|thin-without-library WORKDIR PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const std::string scenario = argv[1];
    const std::string dir = std::filesystem::absolute(argv[2]);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FakeServer server;
    void (*prepare)(FakeServer&, const std::string&);
    void (*check)(FakeServer&, const std::string&);
    if (scenario == "cobol") {
        prepare = PrepareCobol;
        check = CheckCobol;
    } else if (scenario == "thin") {
        prepare = PrepareThin;
        check = CheckThin;
    } else if (scenario == "thin-without-library") {
        prepare = PrepareWithoutLibrary;
        check = CheckWithoutLibrary;
    } else {
        std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
        return 2;
    }
    prepare(server, dir);
    std::vector<std::string> words(argv + 3, argv + argc);
    words[0] = std::filesystem::absolute(words[0]);
    std::vector<char*> program;
    for (std::string& w : words) program.push_back(w.data());
    program.push_back(nullptr);
    int exit = RunProgram(dir, program.data());
    Check(exit == 0, "the program ended with " + std::to_string(exit));
    check(server, dir);
    server.Stop();
    std::printf("%s: %s\n", scenario.c_str(), gFailures ? "FAILED" : "passed");
    return gFailures ? 1 : 0;
}
