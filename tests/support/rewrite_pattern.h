// The rewrite pattern: writers that each rewrite the same ten panels of one
// library again and again, in a size that changes every time. The library
// tests run it briefly, with and without kills; bench/library's soak runs it
// long. Every version carries who wrote it, so a reader can tell a version
// that was written from anything else.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/runtime_clock.h"
#include "runtime/library_file.h"
#include "tests/support/library_validator.h"

namespace kiv::test {

inline constexpr int kRewrittenPanels = 10;

inline std::string RewrittenName(int member) { return PaddedName("P" + std::to_string(member)); }

// Version `version` of panel `member` as writer `writer` wrote it: the three
// numbers lead, the length (50 to 3,000 bytes) and the bytes follow from them.
inline std::vector<uint8_t> RewriteVersion(int writer, int member, uint32_t version) {
    uint32_t seed = static_cast<uint32_t>(writer) * 2654435761u ^ static_cast<uint32_t>(member) * 40503u ^ version;
    seed = seed * 1103515245u + 12345u;
    std::vector<uint8_t> v(50 + (seed >> 8) % 2951);
    v[0] = static_cast<uint8_t>(writer);
    v[1] = static_cast<uint8_t>(member);
    StoreU32(&v[2], version);
    for (size_t i = 6; i < v.size(); ++i) v[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 7));
    return v;
}

// Some writer's version of this member, whole.
inline bool IsRewriteVersion(const std::vector<uint8_t>& data, int member) {
    return data.size() >= 6 && data[1] == member && data == RewriteVersion(data[0], member, LoadU32(&data[2]));
}

// The lock retry waits a fraction of a millisecond instead of a second.
struct QuickRetryClock : RuntimeClock {
    void SleepSeconds(int) override { usleep(200); }
    uint64_t NowMilliseconds() override { return 0; }
};

struct LibraryProbe {
    bool ok = false;
    uint64_t size = 0, bound = 0;  // the file and twice its live data plus its directory
    std::string problem;
};

// The library as another process sees it between two calls: read under a lock
// of the probe's own (following the name to a compacted file), checked by the
// validator, every panel some writer's version, the size within its bound.
inline LibraryProbe ProbeLibrary(const std::string& path, bool allowTail = false) {
    LibraryProbe p;
    std::vector<uint8_t> bytes;
    for (int tries = 0; tries < 100; ++tries) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        struct flock range {};
        range.l_type = F_RDLCK;
        range.l_whence = SEEK_SET;
        range.l_len = 9999999;
        struct stat open {}, byName {};
        bool same = fcntl(fd, F_OFD_SETLKW, &range) == 0 && fstat(fd, &open) == 0 &&
                    stat(path.c_str(), &byName) == 0 && open.st_ino == byName.st_ino;
        if (same) {
            bytes.resize(static_cast<size_t>(open.st_size));
            same = pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        }
        close(fd);
        if (same) break;
        bytes.clear();
    }
    LibraryReport r = ValidateLibraryBytes(bytes, allowTail);
    if (!r.Ok()) {
        p.problem = r.Text();
        return p;
    }
    uint64_t live = 0;
    for (const auto& m : r.members) {
        live += 10 + m.data.size();
        const int member = m.name[0] == 'P' ? std::atoi(m.name.c_str() + 1) : -1;
        if (!IsRewriteVersion(m.data, member)) p.problem += "'" + m.name + "' is no version written\n";
    }
    p.size = r.endOffset;
    p.bound = 2 * live + r.directoryLength + 10;
    if (p.size > p.bound) p.problem += "file of " + std::to_string(p.size) + " bytes, bound " + std::to_string(p.bound) + "\n";
    p.ok = p.problem.empty();
    return p;
}

struct RewriteRun {
    uint64_t writes = 0, refused = 0, failed = 0;
    uint64_t worstSize = 0, worstBound = 0;  // the probe nearest its bound
    std::string problem;                     // the first probe that failed
};

// `count` rewrites by `writer` into the current library (open), a probe of
// `path` after every `probeEvery` of them (0: none).
inline RewriteRun RunRewrites(int writer, uint64_t count, uint32_t seed, uint64_t probeEvery, const std::string& path) {
    RewriteRun run;
    std::mt19937 random(seed);
    for (uint64_t i = 0; i < count; ++i) {
        const int member = static_cast<int>(random() % kRewrittenPanels);
        const auto data = RewriteVersion(writer, member, static_cast<uint32_t>(i + 1));
        const int answer = WriteMember(reinterpret_cast<const uint8_t*>(RewrittenName(member).data()), data.data(),
                                       static_cast<uint16_t>(data.size()));
        ++run.writes;
        if (answer == kMemberRefused) ++run.refused;
        if (answer == kMemberWriteFailed) ++run.failed;
        if (probeEvery && (i + 1) % probeEvery == 0 && run.problem.empty()) {
            LibraryProbe p = ProbeLibrary(path);
            if (!p.ok) run.problem = "after " + std::to_string(i + 1) + " writes: " + p.problem;
            if (p.size * run.worstBound >= run.worstSize * p.bound || run.worstBound == 0) {
                run.worstSize = p.size;
                run.worstBound = p.bound;
            }
        }
    }
    return run;
}

}  // namespace kiv::test
