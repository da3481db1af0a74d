// Help, program start and the fatal exit: the services with no window
// behind them (the registry is registry.cpp).
#include "win32/services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/headless.h"
#include "win32/kernel.h"

extern char** environ;

namespace w32 {
namespace {

struct Program {
    pid_t pid;
    bool ended;
    int code;
};

// Programs WinExec started, kept until a test has read how they ended.
std::vector<Program>& Started() {
    static std::vector<Program> started;
    return started;
}

struct HelpStandIn {
    bool viewer = false;
    std::vector<headless::HelpRequest> requests;
};
HelpStandIn& Help() {
    static HelpStandIn help;
    return help;
}

int CodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Programs that ended are waited for, so that none is left a zombie.
void ReapEnded() {
    for (Program& p : Started()) {
        int status;
        if (!p.ended && waitpid(p.pid, &status, WNOHANG) == p.pid) p = Program{p.pid, true, CodeOf(status)};
    }
    // Only the last few are worth keeping for a test to read.
    std::vector<Program>& s = Started();
    while (s.size() > 64 && s.front().ended) s.erase(s.begin());
}

std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char* p = line; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace

void ResetHelp() { Help() = HelpStandIn{}; }

}  // namespace w32

namespace w32::headless {

void SetHelpViewer(bool present) { Help().viewer = present; }
std::vector<HelpRequest> HelpRequests() { return Help().requests; }

std::vector<int> WaitForStartedPrograms() {
    std::vector<int> codes;
    for (Program& p : Started()) {
        int status = 0;
        if (!p.ended && waitpid(p.pid, &status, 0) == p.pid) p = Program{p.pid, true, CodeOf(status)};
        codes.push_back(p.ended ? p.code : -1);
    }
    Started().clear();
    return codes;
}

}  // namespace w32::headless

using namespace w32;

extern "C" {

BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR) {
    auto& seen = Help().requests;
    if (seen.size() >= 256) seen.erase(seen.begin());  // only the last few matter to a test
    seen.push_back(headless::HelpRequest{hwnd, helpFile ? helpFile : "", command});
    return command == HELP_QUIT || Help().viewer ? TRUE : FALSE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
    ReapEnded();
    std::vector<std::string> words = SplitCommandLine(commandLine ? commandLine : "");
    if (words.empty()) return ERROR_FILE_NOT_FOUND;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc == 0) {
        Started().push_back(Program{pid, false, 0});
        return 33;
    }
    if (rc == ENOMEM || rc == EAGAIN) return 0;
    if (rc == EACCES || rc == ENOEXEC) return ERROR_BAD_FORMAT;
    return ERROR_FILE_NOT_FOUND;
}

void FatalAppExitA(UINT, LPCSTR text) {
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
    std::exit(1);
}

}  // extern "C"
