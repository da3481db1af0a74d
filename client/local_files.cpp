/*
 * Examines local files, reads them in pieces, and replaces them through a temporary file written
 * beside the target. A replacement runs Create, then Write for each block, then Commit; the
 * destructor calls Abandon, so a transfer that is left early removes its temporary. Names that
 * reach the file system go through HostPath first, while the name checks and name fields work on
 * memory alone.
 */
#include "client/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "client/client_text.h"

namespace talv {
namespace {

// The file a name finally stands for: a symbolic link is followed (rule 2).
std::string FinalTarget(const std::string& hostName) {
    struct stat st;
    if (lstat(hostName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hostName;
    char resolved[PATH_MAX];
    if (realpath(hostName.c_str(), resolved)) return resolved;
    // A link to a file that does not exist yet: the link's own text, read
    // relative to the link's directory.
    char link[PATH_MAX];
    ssize_t n = readlink(hostName.c_str(), link, sizeof link - 1);
    if (n <= 0) return hostName;
    std::string to(link, static_cast<size_t>(n));
    // A link data/cur with the text v2/file gives data/v2/file. An absolute text, or a link named
    // without a slash, needs no directory put before it.
    size_t slash = hostName.rfind('/');
    if (to[0] == '/' || slash == std::string::npos) return to;
    return hostName.substr(0, slash + 1) + to;
}

std::atomic<unsigned> replacementCounter{0};

}  // namespace

int GetLocalFileVersion(const std::string& name, FileVersion& version) {
    version = FileVersion{};
    struct stat st;
    if (stat(HostPath(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    version.time = static_cast<uint32_t>(st.st_mtime);
    // The cut keeps the low 32 bits: a file of 4294967301 bytes is reported with size 5.
    version.size = static_cast<uint32_t>(st.st_size);
    return 1;
}

bool IsContainedName(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        // Only a whole component counts, so a/../b is refused while a..b/c passes. A trailing
        // separator leaves one last empty component, which passes too.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string NameFieldText(const uint8_t* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n] != 0) ++n;
    while (n > 0 && static_cast<int8_t>(field[n - 1]) <= 32) --n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void FillNameField(uint8_t* field, size_t width, std::string_view name) {
    // A name of width bytes or more fills the field and leaves no zero byte, so a reader must stop
    // at the width, as NameFieldText does.
    size_t n = name.size() < width ? name.size() : width;
    std::memcpy(field, name.data(), n);
    std::memset(field + n, 0, width - n);
}

LocalFileReader::~LocalFileReader() { Close(); }

bool LocalFileReader::Open(const std::string& name) {
    Close();
    fd_ = open(HostPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st;
    // Opening a directory for reading succeeds and only reading it would fail, so it is turned
    // away here.
    if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        Close();
        return false;
    }
    return true;
}

long LocalFileReader::Read(uint8_t* out, size_t n) {
    size_t got = 0;
    // A single read may return less than asked. Looping until n bytes or the end means that a
    // count below n tells the caller the file is finished.
    while (got < n) {
        ssize_t r = read(fd_, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<long>(got);
}

void LocalFileReader::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool ReplacementFile::Create(const std::string& target) {
    Abandon();
    std::string final = FinalTarget(HostPath(target));
    struct stat existing;
    bool exists = stat(final.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;
    size_t slash = final.rfind('/');
    std::string dir = slash == std::string::npos ? "" : final.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? final : final.substr(slash + 1);
    if (base.empty()) return false;
    // O_EXCL never opens a file that already exists. A taken name therefore gives EEXIST and the
    // next counter value is tried; another error ends the loop at once. For /data/x.dat, process
    // 41 and counter 0 the name is /data/.x.dat.talv41-0.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = dir + "." + base + ".talv" + std::to_string(getpid()) + "-" +
                     std::to_string(replacementCounter++);
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    if (exists) {
        if (fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
            // Another owner's file: it keeps its mode, it becomes ours.
        }
        // The mode is set after the owner because a change of owner can clear the set-user and
        // set-group bits.
        fchmod(fd_, existing.st_mode & 07777);
    }
    target_ = final;
    return true;
}

bool ReplacementFile::Write(const uint8_t* bytes, size_t n) {
    if (fd_ < 0) return false;
    while (n > 0) {
        ssize_t r = write(fd_, bytes, n);
        if (r < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure, otherwise the loop could run forever.
        if (r <= 0) return false;
        bytes += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool ReplacementFile::Commit() {
    if (fd_ < 0) return false;
    int closed = close(fd_);
    fd_ = -1;
    // An error from close can report data that was not stored, so it prevents the rename. Both
    // names lie in one directory, which lets rename swap the file in a single step.
    if (closed != 0 || rename(temporary_.c_str(), target_.c_str()) != 0) {
        unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacementFile::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    // With both members reset, a second call does nothing; Commit leaves the same state for the
    // destructor.
    temporary_.clear();
}

}  // namespace talv
