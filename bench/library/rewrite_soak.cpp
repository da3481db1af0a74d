// rewrite_soak [REWRITES [WRITERS [sync]]]: WRITERS processes (4) share one
// library and rewrite its ten panels REWRITES times in all (100,000), in sizes
// that change every time. Every writer probes the library every 500 writes
// under a lock of its own. It prints the refusals, the failed writes, the
// probe nearest its bound (the file against twice its live data plus its
// directory) and the time; the exit status is 1 when a write was refused or
// failed or a probe found a fault. Not a timed test: the library tests run
// the same pattern briefly.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/runtime_clock.h"
#include "runtime/library_file.h"
#include "tests/support/library_block.h"
#include "tests/support/rewrite_pattern.h"

int main(int argc, char** argv) {
    const uint64_t rewrites = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const int writers = argc > 2 ? std::atoi(argv[2]) : 4;
    const bool sync = argc > 3 && std::string(argv[3]) == "sync";
    char pattern[] = "/tmp/kivsoak.XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string path = std::string(pattern) + "/soak.pan";
    if (kiv::CreateLibrary(kiv::test::LibraryBlockFor(path, "wy").data()) != 0) return 2;
    kiv::CloseAllLibraries();

    const auto start = std::chrono::steady_clock::now();
    std::vector<int> pipes;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        int out[2];
        if (pipe(out) != 0) return 2;
        const pid_t child = fork();
        if (child == 0) {
            close(out[0]);
            kiv::test::QuickRetryClock clock;
            kiv::SetClock(&clock);
            kiv::SetLibrarySync(sync);
            if (kiv::OpenLibrary(kiv::test::LibraryBlockFor(path, "wy").data()) != 0) _exit(3);
            const auto run = kiv::test::RunRewrites(w, rewrites / writers, 17 + w, 500, path);
            const std::string line = std::to_string(run.refused) + " " + std::to_string(run.failed) + " " +
                                     std::to_string(run.worstSize) + " " + std::to_string(run.worstBound) + " " +
                                     (run.problem.empty() ? "-" : run.problem);
            (void)!write(out[1], line.data(), line.size());
            _exit(0);
        }
        close(out[1]);
        pipes.push_back(out[0]);
        children.push_back(child);
    }
    uint64_t refused = 0, failed = 0, worstSize = 0, worstBound = 1;
    std::string problems;
    for (int w = 0; w < writers; ++w) {
        char text[4096] = {};
        const ssize_t n = read(pipes[w], text, sizeof text - 1);
        int status = 0;
        waitpid(children[w], &status, 0);
        unsigned long long r = 0, f = 0, size = 0, bound = 0;
        char problem[4096] = {};
        if (n <= 0 || std::sscanf(text, "%llu %llu %llu %llu %4095[^\n]", &r, &f, &size, &bound, problem) < 5) {
            problems += "writer " + std::to_string(w) + " ended with status " + std::to_string(status) + "\n";
            continue;
        }
        refused += r;
        failed += f;
        if (std::string(problem) != "-") problems += "writer " + std::to_string(w) + ": " + problem + "\n";
        if (bound && size * worstBound > worstSize * bound) {
            worstSize = size;
            worstBound = bound;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto last = kiv::test::ProbeLibrary(path);
    std::printf("rewrites %llu by %d writers%s in %.1f s: refused %llu, failed %llu\n",
                static_cast<unsigned long long>(rewrites), writers, sync ? " (synced)" : "", seconds,
                static_cast<unsigned long long>(refused), static_cast<unsigned long long>(failed));
    std::printf("nearest its bound: %llu of %llu bytes (%.2f); at the end %llu of %llu\n",
                static_cast<unsigned long long>(worstSize), static_cast<unsigned long long>(worstBound),
                static_cast<double>(worstSize) / static_cast<double>(worstBound),
                static_cast<unsigned long long>(last.size), static_cast<unsigned long long>(last.bound));
    if (!last.ok) problems += "at the end: " + last.problem;
    std::fputs(problems.c_str(), stdout);
    std::system(("rm -rf " + std::string(pattern)).c_str());
    return refused || failed || !problems.empty() ? 1 : 0;
}
