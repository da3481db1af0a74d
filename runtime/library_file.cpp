#include "runtime/library_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/file_layer.h"

namespace kiv {
namespace {

constexpr size_t kDirectoryStart = 10;  // the directory length counts from here
constexpr size_t kCountOffset = 10;
constexpr size_t kEndOffset = 12;
constexpr size_t kZeroPiece = 512;
constexpr uint32_t kMaxFileOffset = 0x7FFFFFFF;  // seeks take signed 32 bits
// Entries a directory grown from nothing first gets room for.
constexpr uint16_t kGrowthFromNothing = 14 * 100;
// The directory journal (rule 9): mark, length, check sum, then the bytes.
constexpr uint8_t kJournalMark[8] = {'D', 'I', 'R', 'C', 'O', 'P', 'Y', 0x1A};
constexpr size_t kJournalHeadSize = 20;
// Bytes beyond the access lock range, held for as long as a library is open,
// keep the open modes apart as the platform's share modes do: a read/write
// open that does not share holds the first one for writing, every other open
// holds it for reading; a shared writer holds the second, a reader that does
// not share the third.
constexpr off_t kOpenLockByte = 9999999;
constexpr off_t kSharedWriterByte = kOpenLockByte + 1;
constexpr off_t kNoWritersByte = kOpenLockByte + 2;
// How long an open waits for another one that is taking its locks.
constexpr int kOpenLockTries = 2000;
// How many new files under a library's name an open or an access follows
// before it gives up (each one is a compaction by another process).
constexpr int kFollowTries = 1000;

struct LibrarySlot {
    int file = kNoFileSlot;
    int mode = 0;
    std::string path;  // empty: the slot is free
    std::vector<uint8_t> image;
    bool readable = false;
    int lockDepth = 0;
    bool findLock = false;  // FindMemberLength keeps its lock for the read after it
    // The file's own path: a compaction writes beside it, and an access can
    // tell that the name has come to lead to a new file.
    std::string systemPath;
    bool openLocked = false;  // the open locks of the mode are held: it may write
    // Where names were last found: a hint that is checked against the
    // directory before use, so that it may go stale without harm.
    std::vector<std::pair<uint64_t, int>> found;
    bool InUse() const { return !path.empty(); }
};

std::array<LibrarySlot, kLibrarySlotCount> slots;
int current = kNoLibrarySlot;
int workingMode = 0;
std::string workingPath;
std::string iconBase;
bool syncWrites = true;

struct ScratchRecord {
    bool held = false;
    std::string path;
    uint16_t length = 0;
    uint64_t hash = 0;
    dev_t device = 0;  // the file made, so that only it is ever deleted
    ino_t inode = 0;
};
ScratchRecord scratch;

LibrarySlot* Current() { return current >= 0 ? &slots[current] : nullptr; }

uint64_t HashBytes(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

bool IsZeroName(const uint8_t* name) {
    for (size_t i = 0; i < kMemberNameSize; ++i)
        if (name[i]) return false;
    return true;
}

// Zero bytes and blanks only: the name an enumeration starts from, so no
// member may carry it.
bool ReadsAsStart(const uint8_t* name) {
    for (size_t i = 0; i < kMemberNameSize; ++i)
        if (name[i] != 0 && name[i] != ' ') return false;
    return true;
}

// --- file access: whole ranges or nothing --------------------------------

bool Seek(int file, uint64_t offset) {
    return offset <= kMaxFileOffset && SeekDataFile(file, static_cast<int32_t>(offset), 0) == 0;
}

// Whole ranges or nothing, in the file layer's 16-bit counts.
template <typename Move>
bool TransferAt(int file, uint64_t offset, size_t n, Move move) {
    if (offset + n > kMaxFileOffset || !Seek(file, offset)) return false;
    for (size_t done = 0; done < n;) {
        const uint16_t piece = static_cast<uint16_t>(std::min<size_t>(n - done, 32768));
        if (move(done, piece) != piece) return false;
        done += piece;
    }
    return true;
}

bool ReadAt(int file, uint64_t offset, uint8_t* buffer, size_t n) {
    return TransferAt(file, offset, n, [&](size_t at, uint16_t piece) {
        return ReadDataFile(file, buffer + at, piece);
    });
}

bool WriteAt(int file, uint64_t offset, const uint8_t* data, size_t n) {
    return TransferAt(file, offset, n, [&](size_t at, uint16_t piece) {
        return WriteDataFile(file, data + at, piece);
    });
}

// A member's head and its data in one read: the head into `head`, the data
// into `data`, whole or nothing. The data goes through an aligned buffer: the
// kernel's copy into a store object at an unlucky address can take several
// times as long.
bool ReadHeadAndData(int file, uint64_t offset, uint8_t* head, uint8_t* data, size_t n) {
    alignas(64) static uint8_t bounce[65536];
    const int fd = SlotDescriptor(file);
    if (fd < 0 || offset + kMemberHeadSize + n > kMaxFileOffset) return false;
    iovec parts[2] = {{head, kMemberHeadSize}, {bounce, n}};
    ssize_t got = preadv(fd, parts, n ? 2 : 1, static_cast<off_t>(offset));
    if (got == static_cast<ssize_t>(kMemberHeadSize + n)) {
        if (n) std::memcpy(data, bounce, n);
        return true;
    }
    // A short read (a signal, a large member): the plain way.
    return ReadAt(file, offset, head, kMemberHeadSize) &&
           ReadAt(file, offset + kMemberHeadSize, data, n);
}

bool ZeroRange(int file, uint64_t offset, uint64_t length) {
    static const uint8_t zeros[kZeroPiece] = {};
    while (length > 0) {
        size_t piece = static_cast<size_t>(std::min<uint64_t>(length, kZeroPiece));
        if (!WriteAt(file, offset, zeros, piece)) return false;
        offset += piece;
        length -= piece;
    }
    return true;
}

bool CopyRange(int file, uint64_t from, uint64_t to, uint64_t length) {
    uint8_t piece[kZeroPiece];
    for (uint64_t done = 0; done < length;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(length - done, kZeroPiece));
        if (!ReadAt(file, from + done, piece, n) || !WriteAt(file, to + done, piece, n)) return false;
        done += n;
    }
    return true;
}

// Rules 1 and 2 order the writes; the sync makes that order hold on the disk.
bool Sync(int file) {
    if (!syncWrites) return true;
    int fd = SlotDescriptor(file);
    return fd >= 0 && fdatasync(fd) == 0;
}

// Whatever lies behind the end offset belongs to no member (rule 1).
void CutAtEnd(int file, uint64_t end) {
    int fd = SlotDescriptor(file);
    if (fd >= 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) (void)!ftruncate(fd, static_cast<off_t>(end));
}

bool Writable(int file) {
    int fd = SlotDescriptor(file);
    return fd >= 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
}

uint64_t FileSize(int file) {
    struct stat st {};
    int fd = SlotDescriptor(file);
    return (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) ? static_cast<uint64_t>(st.st_size) : 0;
}

int SetByteLock(int fd, off_t at, short type, int command = F_OFD_SETLK) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = at;
    range.l_len = 1;
    return fcntl(fd, command, &range) == 0 ? range.l_type : -1;
}

void PauseForOpen() {
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

// A shared writer first holds the no-writers byte for writing, which no
// reader that keeps writers out may hold meanwhile, then announces itself
// and lets go. Such a reader holds that byte for reading and then looks for
// announced writers. Either order finds the other out.
bool TakeSharedWriterLock(int fd) {
    for (int tries = 0; tries < kOpenLockTries; ++tries) {
        if (SetByteLock(fd, kNoWritersByte, F_WRLCK) >= 0) {
            const bool ok = SetByteLock(fd, kSharedWriterByte, F_RDLCK) >= 0;
            SetByteLock(fd, kNoWritersByte, F_UNLCK);
            return ok;
        }
        // A reader that keeps writers out is open; a writer is only passing.
        if (SetByteLock(fd, kNoWritersByte, F_WRLCK, F_OFD_GETLK) == F_RDLCK) return false;
        PauseForOpen();
    }
    return false;
}

bool TakeNoWritersLock(int fd) {
    for (int tries = 0; tries < kOpenLockTries; ++tries) {
        if (SetByteLock(fd, kNoWritersByte, F_RDLCK) >= 0) {
            if (SetByteLock(fd, kSharedWriterByte, F_WRLCK, F_OFD_GETLK) == F_UNLCK) return true;
            SetByteLock(fd, kNoWritersByte, F_UNLCK);
            return false;
        }
        PauseForOpen();
    }
    return false;
}

// The open locks of a mode on a new descriptor; false when another open of
// the file does not allow this one.
bool TakeOpenLock(int file, int mode) {
    const int fd = SlotDescriptor(file);
    if (fd < 0) return false;
    const bool writes = mode & kLibraryReadWrite, shares = mode & kLibraryShared;
    if (SetByteLock(fd, kOpenLockByte, writes && !shares ? F_WRLCK : F_RDLCK) < 0) return false;
    if (writes && shares) return TakeSharedWriterLock(fd);
    if (!writes && !shares) return TakeNoWritersLock(fd);
    return true;
}

int OpenFlagsOf(int mode) {
    return ((mode & kLibraryReadWrite) ? kOpenReadWrite : 0) | ((mode & kLibraryShared) ? kOpenShared : 0);
}

// The path the system has for an open file; a file whose name another took
// keeps its old path, marked as deleted.
std::string ResolvedPath(int file) {
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", SlotDescriptor(file));
    std::string path(4096, '\0');
    const ssize_t n = readlink(link, path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    path.resize(static_cast<size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted)) path.resize(path.size() - deleted.size());
    return path;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A compaction in another process gave the name to a new file (rule 10).
bool NameLeadsElsewhere(int file, const std::string& systemPath) {
    struct stat byName {}, open {};
    if (systemPath.empty() || stat(systemPath.c_str(), &byName) != 0 || fstat(SlotDescriptor(file), &open) != 0)
        return false;
    return !SameFile(byName, open);
}

// Another process rewrote the library into a new file: this one follows it
// there, with the open locks and, as the caller held it, the lock. False when
// the new file does not let this open in: the library is then unusable.
bool FollowReplacement(LibrarySlot& s) {
    for (int tries = 0; tries < kFollowTries && NameLeadsElsewhere(s.file, s.systemPath); ++tries) {
        const int access = (s.mode & kLibraryReadWrite) ? O_RDWR : O_RDONLY;
        const int file = RegisterFileHandle(open(s.systemPath.c_str(), access | O_CLOEXEC));
        if (file < 0 || !TakeOpenLock(file, s.mode)) {
            if (file >= 0) CloseDataFile(file);
            s.openLocked = false;
            return false;
        }
        LockDataFile(file);
        UnlockDataFile(s.file);
        CloseDataFile(s.file);
        s.file = file;
        s.openLocked = true;
    }
    return true;
}

// --- the directory image ---------------------------------------------------

struct Directory {
    std::vector<uint8_t>& img;

    ByteView View() const { return ByteView(img.data(), img.size()); }
    uint16_t Length() const { return View().U16(8); }
    uint16_t Count() const { return View().U16(kCountOffset); }
    uint32_t End() const { return View().U32(kEndOffset); }
    uint64_t MembersStart() const { return uint64_t{Length()} + kDirectoryStart; }
    int Capacity() const { return Length() < 6 ? 0 : (Length() - 6) / 14; }
    void SetLength(uint16_t v) { View().SetU16(8, v); }
    void SetCount(uint16_t v) { View().SetU16(kCountOffset, v); }
    void SetEnd(uint32_t v) { View().SetU32(kEndOffset, v); }

    uint8_t* Name(int i) { return img.data() + kLibraryHeadSize + kDirectoryEntrySize * i; }
    const uint8_t* Name(int i) const {
        return img.data() + kLibraryHeadSize + kDirectoryEntrySize * i;
    }
    uint32_t Offset(int i) const { return LoadU32(Name(i) + 8); }
    uint16_t EntryLength(int i) const { return LoadU16(Name(i) + 12); }
    bool IsFree(int i) const { return IsZeroName(Name(i)); }
    // Bytes of the file the entry stands for.
    uint64_t BlockSize(int i) const {
        return EntryLength(i) + (IsFree(i) ? 0 : kMemberHeadSize);
    }
    void SetEntry(int i, const uint8_t* name, uint32_t offset, uint16_t length) {
        if (name) std::memcpy(Name(i), name, kMemberNameSize);
        else std::memset(Name(i), 0, kMemberNameSize);
        StoreU32(Name(i) + 8, offset);
        StoreU16(Name(i) + 12, length);
    }
    void SetOffset(int i, uint32_t v) { StoreU32(Name(i) + 8, v); }
    void SetEntryLength(int i, uint16_t v) { StoreU16(Name(i) + 12, v); }

    int FirstNamed() const {
        int i = 0;
        while (i < Count() && IsFree(i)) ++i;
        return i;
    }
    // The end of the last member, or of the directory when there is none.
    uint64_t MembersEnd() const {
        uint64_t end = MembersStart();
        for (int i = FirstNamed(); i < Count(); ++i) end = std::max<uint64_t>(end, Offset(i) + BlockSize(i));
        return end;
    }
    uint64_t LiveBytes() const {
        uint64_t live = 0;
        for (int i = FirstNamed(); i < Count(); ++i) live += BlockSize(i);
        return live;
    }
    // Names as big-endian numbers: their order is that of the unsigned bytes.
    static uint64_t Key(const uint8_t* name) {
        uint64_t k;
        std::memcpy(&k, name, sizeof k);
        return __builtin_bswap64(k);
    }
    // The first entry whose name is not below (LowerBound) or is above
    // (UpperBound) the given one: the directory is sorted. Without branches
    // on the data, so that a step costs the same in any library.
    template <bool kAbove>
    int Bound(const uint8_t* name) const {
        const int count = Count();
        if (count == 0) return 0;
        const uint64_t key = Key(name);
        const uint8_t* entries = Name(0);
        auto before = [&](size_t at) {
            const uint64_t k = Key(entries + at);
            return kAbove ? k <= key : k < key;
        };
        // The answer lies in [base, base + n]. Four-way steps first: their
        // three loads go at once, so a step costs about one load; the last
        // steps are two-way. Positions are kept in bytes.
        constexpr size_t e = kDirectoryEntrySize;
        size_t base = 0, n = static_cast<size_t>(count);
        while (n >= 4) {
            const size_t q = n / 4;
            const size_t c = size_t{before(base + q * e)} + before(base + 2 * q * e) + before(base + 3 * q * e);
            base += c * q * e;
            n = c == 3 ? n - 3 * q : q;
        }
        while (n > 1) {
            const size_t half = n / 2;
            const size_t ahead = base + half * e;
            base = before(ahead) ? ahead : base;
            n -= half;
        }
        return static_cast<int>(base / e) + (before(base) ? 1 : 0);
    }
    int LowerBound(const uint8_t* name) const { return Bound<false>(name); }
    int UpperBound(const uint8_t* name) const { return Bound<true>(name); }
    void Insert(int position, const uint8_t* name, uint32_t offset, uint16_t length) {
        uint8_t* at = Name(position);
        std::memmove(at + kDirectoryEntrySize, at, kDirectoryEntrySize * (Count() - position));
        SetEntry(position, name, offset, length);
        SetCount(static_cast<uint16_t>(Count() + 1));
    }
    void Remove(int position) {
        uint8_t* at = Name(position);
        std::memmove(at, at + kDirectoryEntrySize, kDirectoryEntrySize * (Count() - position - 1));
        std::memset(Name(Count() - 1), 0, kDirectoryEntrySize);
        SetCount(static_cast<uint16_t>(Count() - 1));
    }
};

// Rule 8: everything the operations rely on, against the image and the file.
bool DirectoryIsSound(const std::vector<uint8_t>& image, uint64_t fileSize) {
    auto& img = const_cast<std::vector<uint8_t>&>(image);
    Directory d{img};
    if (img.size() < kLibraryHeadSize || img.size() != d.MembersStart()) return false;
    if (d.Length() > kMaxDirectoryLength) return false;
    if (6 + kDirectoryEntrySize * d.Count() > d.Length()) return false;
    const uint64_t start = d.MembersStart(), end = d.End();
    if (end < start || end > fileSize || end > kMaxFileOffset) return false;
    std::vector<std::pair<uint64_t, uint64_t>> blocks;
    blocks.reserve(d.Count());
    bool named = false;
    for (int i = 0; i < d.Count(); ++i) {
        if (d.IsFree(i)) {
            if (named) return false;
            if (i > 0 && d.Offset(i) <= d.Offset(i - 1)) return false;
        } else {
            if (named && std::memcmp(d.Name(i - 1), d.Name(i), kMemberNameSize) >= 0) return false;
            named = true;
        }
        const uint64_t from = d.Offset(i), to = from + d.BlockSize(i);
        if (from < start || to > end) return false;
        if (to > from) blocks.emplace_back(from, to);
    }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i].first < blocks[i - 1].second) return false;
    return true;
}

// Rule 9: a directory write cut off in the middle left its whole copy behind
// the end offset that its first bytes (the head) set. A sound copy that the
// directory does not match is the write to finish.
std::vector<uint8_t> JournalBehind(int file, uint32_t end) {
    uint8_t head[kJournalHeadSize];
    if (!ReadAt(file, end, head, sizeof head) || std::memcmp(head, kJournalMark, sizeof kJournalMark) != 0)
        return {};
    const uint32_t n = LoadU32(head + 8);
    if (n < kLibraryHeadSize || n > kMaxDirectoryLength + kDirectoryStart) return {};
    std::vector<uint8_t> copy(n);
    if (!ReadAt(file, uint64_t{end} + sizeof head, copy.data(), n) ||
        HashBytes(copy.data(), n) != LoadU64(head + 12) || LoadU32(copy.data() + kEndOffset) != end)
        return {};
    return copy;
}

bool ReadDirectoryInto(LibrarySlot& s) {
    s.readable = false;
    uint8_t head[kLibraryHeadSize];
    if (!ReadAt(s.file, 0, head, sizeof head)) return false;
    for (int i = 0; i < 8; ++i)
        if (head[i]) return false;
    const size_t region = size_t{LoadU16(head + 8)} + kDirectoryStart;
    if (region < kLibraryHeadSize) return false;
    std::vector<uint8_t> image(region);
    if (!ReadAt(s.file, 0, image.data(), region)) return false;
    std::vector<uint8_t> copy = JournalBehind(s.file, LoadU32(head + kEndOffset));
    if (!copy.empty() && copy.size() <= region && !std::equal(copy.begin(), copy.end(), image.begin())) {
        std::copy(copy.begin(), copy.end(), image.begin());
        if (Writable(s.file) && WriteAt(s.file, 0, copy.data(), copy.size())) Sync(s.file);
    }
    if (!DirectoryIsSound(image, FileSize(s.file))) return false;
    s.image = std::move(image);
    s.readable = true;
    return true;
}

// Rule 7. Non-shared libraries keep their image: no other process writes
// them while they are open (the open lock).
bool BeginAccess(LibrarySlot& s) {
    if (!(s.mode & kLibraryShared)) return s.readable;
    if (s.lockDepth++ == 0) {
        LockDataFile(s.file);
        if (FollowReplacement(s)) ReadDirectoryInto(s);
        else s.readable = false;
    }
    return s.readable;
}

void EndAccess(LibrarySlot& s) {
    if (!(s.mode & kLibraryShared) || s.lockDepth == 0) return;
    if (--s.lockDepth == 0) UnlockDataFile(s.file);
}

void HoldFindLock(LibrarySlot& s) {
    if (s.findLock) EndAccess(s);  // a second find before the read keeps one lock
    s.findLock = true;
}

void ReleaseFindLock(LibrarySlot& s) {
    if (!s.findLock) return;
    s.findLock = false;
    EndAccess(s);
}

// --- directory writes --------------------------------------------------------

// Rule 9: the bytes go first behind the end offset they set, then over the
// directory; then the file is cut at the end offset again.
bool CommitOnce(LibrarySlot& s, size_t n) {
    const uint32_t end = Directory{s.image}.End();
    uint8_t head[kJournalHeadSize];
    std::memcpy(head, kJournalMark, sizeof kJournalMark);
    StoreU32(head + 8, static_cast<uint32_t>(n));
    StoreU64(head + 12, HashBytes(s.image.data(), n));
    if (!WriteAt(s.file, end, head, sizeof head) || !WriteAt(s.file, end + sizeof head, s.image.data(), n) ||
        !Sync(s.file) || !WriteAt(s.file, 0, s.image.data(), n) || !Sync(s.file))
        return false;
    CutAtEnd(s.file, end);
    return true;
}

// An end that comes back may come back over free areas the directory on disk
// still lists: they leave it first, behind the end it holds, so that the copy
// behind the new end never lands in a listed free area.
bool CommitDirectory(LibrarySlot& s, size_t n) {
    Directory d{s.image};
    const uint32_t end = d.End();
    uint8_t onDisk[4];
    if (ReadAt(s.file, kEndOffset, onDisk, sizeof onDisk) && LoadU32(onDisk) > end) {
        d.SetEnd(LoadU32(onDisk));
        const bool dropped = CommitOnce(s, n);
        d.SetEnd(end);
        if (!dropped) return false;
    }
    return CommitOnce(s, n);
}

// The head and the entries, plus `extra` entry slots (a slot just emptied).
bool WriteDirectory(LibrarySlot& s, int extra = 0) {
    Directory d{s.image};
    return CommitDirectory(s, std::min(kLibraryHeadSize + kDirectoryEntrySize * (d.Count() + extra),
                                       s.image.size()));
}

bool WriteDirectoryRegion(LibrarySlot& s) { return CommitDirectory(s, s.image.size()); }

// What a growth step did, for the entries whose offsets the caller holds.
struct Growth {
    uint64_t oldStart = 0, newStart = 0;  // the directory's end before and after
    uint64_t movedFrom = 0, movedTo = 0;  // a member moved to the end (movedTo 0: none)
    uint32_t oldEnd = 0, newEnd = 0;
};

enum class GrowResult { Grown, Full, Failed };

// One step of rule 5.
GrowResult GrowStep(LibrarySlot& s, Growth& g) {
    Directory d{s.image};
    if (d.Length() >= kMaxDirectoryLength) return GrowResult::Full;
    const uint64_t start = d.MembersStart();
    const uint16_t room = static_cast<uint16_t>(kMaxDirectoryLength - d.Length());
    g = Growth{start, start, 0, 0, d.End(), d.End()};

    int behind = -1;
    uint64_t next = d.End();
    for (int i = 0; i < d.Count(); ++i) {
        if (d.Offset(i) == start) {
            behind = i;
            break;
        }
        if (d.Offset(i) > start) next = std::min<uint64_t>(next, d.Offset(i));
    }

    uint16_t growth = 0;
    uint64_t leftover = 0;  // bytes of a moved block beyond the grown directory
    if (behind >= 0 && !d.IsFree(behind)) {
        const uint64_t size = d.BlockSize(behind);
        const uint64_t to = d.End();
        if (to + size > kMaxFileOffset) return GrowResult::Full;
        if (!CopyRange(s.file, start, to, size) || !Sync(s.file)) return GrowResult::Failed;
        d.SetOffset(behind, static_cast<uint32_t>(to));
        d.SetEnd(static_cast<uint32_t>(to + size));
        if (!WriteDirectory(s)) return GrowResult::Failed;
        g.movedFrom = start;
        g.movedTo = to;
        growth = static_cast<uint16_t>(std::min<uint64_t>(size, room));
        leftover = size - growth;
    } else if (behind >= 0) {
        const uint16_t length = d.EntryLength(behind);
        growth = std::min(length, room);
        if (growth == length) {
            d.Remove(behind);
        } else {
            d.SetOffset(behind, static_cast<uint32_t>(start + growth));
            d.SetEntryLength(behind, static_cast<uint16_t>(length - growth));
        }
    } else if (next > start) {
        growth = static_cast<uint16_t>(std::min<uint64_t>(next - start, room));
    } else {
        growth = std::min(kGrowthFromNothing, room);
        d.SetEnd(static_cast<uint32_t>(start + growth));
    }

    s.image.resize(s.image.size() + growth, 0);
    Directory grown{s.image};
    grown.SetLength(static_cast<uint16_t>(grown.Length() + growth));
    g.newStart = grown.MembersStart();
    g.newEnd = grown.End();
    if (!WriteDirectoryRegion(s)) return GrowResult::Failed;
    if (leftover && !ZeroRange(s.file, g.newStart, leftover)) return GrowResult::Failed;
    return Sync(s.file) ? GrowResult::Grown : GrowResult::Failed;
}

GrowResult EnsureRoom(LibrarySlot& s, int entries) {
    for (;;) {
        Directory d{s.image};
        if (d.Capacity() >= d.Count() + entries) return GrowResult::Grown;
        Growth g;
        GrowResult r = GrowStep(s, g);
        if (r != GrowResult::Grown) return r;
    }
}

// Merges free space into a free-area entry that ends right at it or begins
// right behind it, as long as the merged area stays within rule 4.
bool MergeFreeSpace(LibrarySlot& s, uint32_t offset, uint16_t length) {
    Directory d{s.image};
    for (int i = 0; i < d.Count() && d.IsFree(i); ++i) {
        const uint32_t at = d.Offset(i);
        const uint16_t size = d.EntryLength(i);
        if (uint32_t{size} + length > kMaxFreeAreaLength) {
            if (at > offset) break;
            continue;
        }
        if (uint64_t{at} + size == offset) {
            d.SetEntryLength(i, static_cast<uint16_t>(size + length));
            return true;
        }
        if (uint64_t{offset} + length == at) {
            d.SetOffset(i, offset);
            d.SetEntryLength(i, static_cast<uint16_t>(size + length));
            return true;
        }
        if (at > offset) break;
    }
    return false;
}

// The position of a new free-area entry: free areas keep offset order.
int FreeEntryPosition(const Directory& d, uint32_t offset) {
    int i = 0;
    while (i < d.Count() && d.IsFree(i) && d.Offset(i) < offset) ++i;
    return i;
}

// Inserts an entry (1) or merges free space (name null) into a neighbour (0),
// growing the directory when it is full and keeping the new entry's offset
// right when the growth moved what it points at; -1 when there is no room.
int InsertEntry(LibrarySlot& s, const uint8_t* name, uint64_t offset, uint16_t length) {
    uint64_t size = length;
    if (!name && MergeFreeSpace(s, static_cast<uint32_t>(offset), length)) return 0;
    while (Directory{s.image}.Count() + 1 > Directory{s.image}.Capacity()) {
        Growth g;
        if (GrowStep(s, g) != GrowResult::Grown) return kLibraryFailed;
        if (name) {
            if (g.movedTo && offset == g.movedFrom) offset = g.movedTo;
            else if (offset == g.oldEnd) offset = g.newEnd;
        } else if (offset < g.newStart) {
            // free space the directory has just taken in
            uint64_t taken = std::min(g.newStart - offset, size);
            offset += taken;
            size -= taken;
            if (size == 0) return 0;
        }
        if (!name && MergeFreeSpace(s, static_cast<uint32_t>(offset), static_cast<uint16_t>(size)))
            return 0;
    }
    Directory d{s.image};
    int position = name ? d.LowerBound(name) : FreeEntryPosition(d, static_cast<uint32_t>(offset));
    d.Insert(position, name, static_cast<uint32_t>(offset), static_cast<uint16_t>(size));
    return 1;
}

// Rule 4: free space in pieces no entry has to hold more than 32,757 of.
void AddFreeSpace(LibrarySlot& s, uint64_t offset, uint64_t length) {
    while (length > 0) {
        uint16_t piece = static_cast<uint16_t>(std::min<uint64_t>(length, kMaxFreeAreaLength));
        // A piece the directory cannot take stays zero and unlisted: lost
        // space, never a damaged library.
        InsertEntry(s, nullptr, offset, piece);
        offset += piece;
        length -= piece;
    }
}

int FreePiecesFor(uint64_t length) {
    return static_cast<int>((length + kMaxFreeAreaLength - 1) / kMaxFreeAreaLength);
}

constexpr size_t kFoundHints = 4096;

bool FindIn(LibrarySlot& s, const uint8_t* name, int* position) {
    if (!s.readable || IsZeroName(name)) return false;
    Directory d{s.image};
    const uint64_t key = Directory::Key(name);
    const size_t hint = (key * 0x9E3779B97F4A7C15ull) >> 52;  // 12 bits
    if (s.found.empty()) s.found.assign(kFoundHints, {0, 0});
    const auto [hintKey, hintAt] = s.found[hint];
    if (hintKey == key && hintAt < d.Count() && Directory::Key(d.Name(hintAt)) == key) {
        *position = hintAt;
        return true;
    }
    const int at = d.LowerBound(name);
    *position = at;
    const bool present = at < d.Count() && Directory::Key(d.Name(at)) == key;
    if (present) s.found[hint] = {key, at};
    return present;
}

// Rule 3: free areas at the end of the file are dropped from the directory
// and the end offset comes back to the last member. The bytes behind it are
// then nobody's, as the next directory write needs them to be.
void SettleTail(Directory& d) {
    const uint64_t end = d.MembersEnd();
    while (d.FirstNamed() > 0 && d.Offset(d.FirstNamed() - 1) >= end) d.Remove(d.FirstNamed() - 1);
    if (end < d.End()) d.SetEnd(static_cast<uint32_t>(end));
}

// The smallest free area that holds `size` bytes, or -1.
int BestFit(const Directory& d, uint64_t size) {
    int best = -1;
    for (int i = 0; i < d.FirstNamed(); ++i)
        if (d.EntryLength(i) >= size && (best < 0 || d.EntryLength(i) < d.EntryLength(best))) best = i;
    return best;
}

// The first `size` bytes of a free area leave the directory.
void TakeFreeSpace(Directory& d, int i, uint64_t size) {
    if (d.EntryLength(i) == size) {
        d.Remove(i);
        return;
    }
    d.SetOffset(i, static_cast<uint32_t>(d.Offset(i) + size));
    d.SetEntryLength(i, static_cast<uint16_t>(d.EntryLength(i) - size));
}

bool CopyBetween(int from, uint64_t at, int to, uint64_t into, uint64_t length) {
    std::vector<uint8_t> piece(32768);
    for (uint64_t done = 0; done < length;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(length - done, piece.size()));
        if (!ReadAt(from, at + done, piece.data(), n) || !WriteAt(to, into + done, piece.data(), n)) return false;
        done += n;
    }
    return true;
}

void SyncDirectoryOf(const std::string& path) {
    if (!syncWrites) return;
    const size_t slash = path.find_last_of('/');
    const int fd = open(slash == std::string::npos ? "." : path.substr(0, slash + 1).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Rule 10: every member in directory order and without free space, with the
// member being written in place of its old copy, into a new file beside the
// library that takes the library's name only once it is whole and on the
// disk. False, with the library as it was, when that cannot be done.
bool Compact(LibrarySlot& s, const uint8_t* name, const uint8_t* data, uint16_t length) {
    Directory d{s.image};
    struct Part {
        const uint8_t* name;
        uint64_t from;  // in the old file; unused for the member being written
        uint16_t length;
        bool written;
    };
    std::vector<Part> parts;
    bool placed = false;
    for (int i = d.FirstNamed(); i < d.Count(); ++i) {
        const int order = std::memcmp(d.Name(i), name, kMemberNameSize);
        if (!placed && order >= 0) {
            parts.push_back({name, 0, length, true});
            placed = true;
            if (order == 0) continue;
        }
        parts.push_back({d.Name(i), d.Offset(i), d.EntryLength(i), false});
    }
    if (!placed) parts.push_back({name, 0, length, true});
    const size_t needed = 6 + kDirectoryEntrySize * parts.size();
    if (needed > kMaxDirectoryLength || s.systemPath.empty()) return false;
    const uint16_t directoryLength = static_cast<uint16_t>(std::max<size_t>(d.Length(), needed));
    std::vector<uint8_t> image(size_t{directoryLength} + kDirectoryStart, 0);
    Directory fresh{image};
    fresh.SetLength(directoryLength);
    uint64_t at = fresh.MembersStart();
    for (const Part& part : parts) {
        fresh.SetEntry(fresh.Count(), part.name, static_cast<uint32_t>(at), part.length);
        fresh.SetCount(static_cast<uint16_t>(fresh.Count() + 1));
        at += kMemberHeadSize + part.length;
    }
    if (at > kMaxFileOffset) return false;
    fresh.SetEnd(static_cast<uint32_t>(at));

    std::string temporary = s.systemPath + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const int file = RegisterFileHandle(fd);
    if (file < 0) close(fd);
    bool ok = file >= 0;
    for (int i = 0; ok && i < fresh.Count(); ++i) {
        const Part& part = parts[static_cast<size_t>(i)];
        if (part.written) {
            uint8_t head[kMemberHeadSize];
            std::memcpy(head, name, kMemberNameSize);
            StoreU16(head + 8, length);
            ok = WriteAt(file, fresh.Offset(i), head, sizeof head) &&
                 WriteAt(file, fresh.Offset(i) + kMemberHeadSize, data, length);
        } else {
            ok = CopyBetween(s.file, part.from, file, fresh.Offset(i), kMemberHeadSize + part.length);
        }
    }
    struct stat old {};
    ok = ok && WriteAt(file, 0, image.data(), image.size()) && Sync(file) && fstat(SlotDescriptor(s.file), &old) == 0 &&
         fchmod(fd, old.st_mode & 07777) == 0;
    if (ok) (void)!fchown(fd, old.st_uid, old.st_gid);
    // Whoever opens the name from now on finds the new file held as this one is.
    ok = ok && TakeOpenLock(file, s.mode);
    if (ok && s.lockDepth > 0) LockDataFile(file);
    if (!ok || rename(temporary.c_str(), s.systemPath.c_str()) != 0) {
        if (file >= 0) CloseDataFile(file);
        unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(s.systemPath);
    // Processes waiting for the old file's lock find the name taken and follow.
    if (s.lockDepth > 0) UnlockDataFile(s.file);
    CloseDataFile(s.file);
    s.file = file;
    s.image = std::move(image);
    s.readable = true;
    return true;
}

// The directory with `removed` entries fewer than the disk has: their slots
// reach the disk as zeros.
bool WriteDirectoryAfter(LibrarySlot& s, int countBefore) {
    return WriteDirectory(s, std::max(0, countBefore - Directory{s.image}.Count()));
}

// Rules 1-3, 6 and 10, with the lock already held.
int WriteMemberLocked(LibrarySlot& s, const uint8_t* name, const uint8_t* data, uint16_t length) {
    int position = 0;
    bool replacing = FindIn(s, name, &position);
    // Room first: growth may move members, this one too.
    GrowResult room = replacing
        ? EnsureRoom(s, FreePiecesFor(Directory{s.image}.BlockSize(position)))
        : EnsureRoom(s, 1);
    if (room == GrowResult::Failed) return kMemberWriteFailed;
    if (room == GrowResult::Full) {
        // Free areas fill the directory: the compact library has room again.
        if (Directory{s.image}.FirstNamed() > 0 && Compact(s, name, data, length)) return kMemberWritten;
        if (!replacing) return kMemberRefused;
    }
    Directory d{s.image};
    const int countBefore = d.Count();
    const uint64_t endBefore = d.End();
    SettleTail(d);
    // Entries may have moved up: the place is looked up after the changes.
    replacing = FindIn(s, name, &position);
    const uint64_t size = kMemberHeadSize + length;
    const uint64_t live = d.LiveBytes() - (replacing ? d.BlockSize(position) : 0) + size;
    const int fit = BestFit(d, size);
    // The file stays within twice what its members hold, and its directory.
    if ((fit >= 0 ? d.End() : d.End() + size) > 2 * live + d.MembersStart() && Compact(s, name, data, length))
        return kMemberWritten;

    uint64_t to = d.End();
    if (fit >= 0) {
        // Out of the directory first: the copy goes where no entry points.
        to = d.Offset(fit);
        TakeFreeSpace(d, fit, size);
        if (!WriteDirectoryAfter(s, countBefore)) return kMemberWriteFailed;
        replacing = FindIn(s, name, &position);
    } else if (to + size > kMaxFileOffset) {
        return kMemberRefused;
    } else if (to < endBefore && !WriteDirectoryAfter(s, countBefore)) {
        // Free areas given back at the end leave the directory on disk before
        // the new copy goes over them: a kill in between lists no data as free.
        return kMemberWriteFailed;
    }
    uint8_t head[kMemberHeadSize];
    std::memcpy(head, name, kMemberNameSize);
    StoreU16(head + 8, length);
    if (!WriteAt(s.file, to, head, sizeof head) || !WriteAt(s.file, to + sizeof head, data, length) ||
        !Sync(s.file))
        return kMemberWriteFailed;

    uint64_t oldOffset = 0, oldSize = 0;
    if (replacing) {
        oldOffset = d.Offset(position);
        oldSize = d.BlockSize(position);
        d.SetOffset(position, static_cast<uint32_t>(to));
        d.SetEntryLength(position, length);
    } else {
        d.Insert(position, name, static_cast<uint32_t>(to), length);
    }
    if (fit < 0) d.SetEnd(static_cast<uint32_t>(to + size));
    if (!WriteDirectoryAfter(s, countBefore)) return kMemberWriteFailed;

    if (replacing) {
        // The new copy is safe; what follows only tidies. A failure here
        // leaves unlisted zero bytes or an unzeroed unlisted old copy.
        if (ZeroRange(s.file, oldOffset, oldSize)) {
            const int listed = Directory{s.image}.Count();
            AddFreeSpace(s, oldOffset, oldSize);
            Directory after{s.image};
            SettleTail(after);
            WriteDirectoryAfter(s, listed);
        }
    }
    return kMemberWritten;
}

// Opened; nothing opened under the name; opened but not a library, or not
// in this mode.
enum class SlotOpen { Opened, NotFound, Refused };

SlotOpen OpenIntoSlot(int index, const std::string& path, int mode) {
    LibrarySlot& s = slots[index];
    // A compaction elsewhere may give the name to a new file between the
    // open and its locks: then the new file is opened.
    for (int tries = 0; tries < kFollowTries; ++tries) {
        const int file = OpenDataFile(path.c_str(), OpenFlagsOf(mode));
        if (file < 0) return SlotOpen::NotFound;
        s = LibrarySlot{};
        s.file = file;
        s.mode = mode;
        s.systemPath = ResolvedPath(file);
        bool ok = TakeOpenLock(file, mode);
        if (ok && (mode & kLibraryShared)) LockDataFile(file);
        const bool moved = ok && NameLeadsElsewhere(file, s.systemPath);
        ok = ok && !moved && ReadDirectoryInto(s);
        if (mode & kLibraryShared) UnlockDataFile(file);
        if (ok) {
            s.path = path;
            s.openLocked = true;
            return SlotOpen::Opened;
        }
        CloseDataFile(file);
        s = LibrarySlot{};
        if (!moved) break;
    }
    return SlotOpen::Refused;
}

// Creating truncates: never a file that another open library holds.
bool OpenElsewhere(const std::string& path) {
    int file = OpenDataFile(path.c_str(), kOpenReadWrite);
    if (file < 0) return false;
    bool held = !TakeOpenLock(file, kLibraryReadWrite);
    CloseDataFile(file);
    return held;
}

void CloseSlot(LibrarySlot& s) {
    if (!s.InUse()) return;
    if (s.lockDepth > 0) UnlockDataFile(s.file);
    CloseDataFile(s.file);
    s = LibrarySlot{};
}

// Whether the open had a file to refuse: along ?DIR for a bare name when ?DIR
// is set (the name as given is not tried then), else the name as given.
bool ExistsWhereLookedFor(const std::string& path) {
    auto isFile = [](const char* name) {
        struct stat st {};
        return stat(SystemPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    };
    const char* found = GetDirSearchList(path.c_str());
    if (!found) return isFile(path.c_str());
    const std::string list = found;
    char candidate[kPathCapacity];
    int position = 0;
    while (BuildNextSearchPath(list.c_str(), &position, path.c_str(), candidate))
        if (isFile(candidate)) return true;
    return false;
}

void SelectFirstSlotInUse() {
    current = kNoLibrarySlot;
    for (int i = 0; i < kLibrarySlotCount; ++i)
        if (slots[i].InUse()) {
            current = i;
            return;
        }
}

std::string ScratchPath() {
    const char* list = GetDirSearchList(kScratchFileName);
    if (!list) return kScratchFileName;
    std::string copy = list;
    char path[kPathCapacity];
    int position = 0;
    if (BuildNextSearchPath(copy.c_str(), &position, kScratchFileName, path)) return path;
    return kScratchFileName;
}

}  // namespace

// --- blocks and slots ----------------------------------------------------------

// LibraryBlock: table {10, numeric size, character size, -, name length}.
int ParseLibraryBlock(const uint8_t* block) {
    CompositeBlock b(const_cast<uint8_t*>(block), 4);
    ByteView letters = b.PartC();
    // Only the letters the caller's part holds: a second letter read past it
    // would be the name's first.
    workingMode = (letters.size() > 0 && letters.Byte(0) == 'w' ? kLibraryReadWrite : 0) |
                  (letters.size() > 1 && letters.Byte(1) == 'y' ? kLibraryShared : 0);
    ByteView name = b.PartD();
    size_t n = name.size();
    while (n > 0 && (name.Byte(n - 1) == ' ' || name.Byte(n - 1) == 0)) --n;
    workingPath.clear();
    if (n == 0) return kLibraryNameEmpty;
    // A name the build cannot hold is refused: a cut name is another file.
    if (n > static_cast<size_t>(kPathCapacity) - 1) return kLibraryNameTooLong;
    workingPath.assign(reinterpret_cast<const char*>(name.data()), n);
    ConvertSlashes(workingPath.data(), workingPath.size());
    return kLibraryNameTaken;
}

void ConvertSlashes(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '/') text[i] = '\\';
}

int SelectLibraryByPath(int* firstFreeSlot) {
    int found = kNoLibrarySlot, free = kNoLibrarySlot;
    for (int i = 0; i < kLibrarySlotCount; ++i) {
        if (!slots[i].InUse()) {
            if (free < 0) free = i;
        } else if (found < 0 && !workingPath.empty() && slots[i].path == workingPath) {
            found = i;
        }
    }
    if (firstFreeSlot) *firstFreeSlot = free;
    if (found >= 0) current = found;
    return found;
}

int16_t OpenLibrary(const uint8_t* block) {
    const int previous = current;
    const int parsed = ParseLibraryBlock(block);
    if (parsed == kLibraryNameEmpty) return 1;
    if (parsed == kLibraryNameTooLong) return 2;
    int free = kNoLibrarySlot;
    if (SelectLibraryByPath(&free) >= 0) return 0;
    if (free < 0) return RestoreLibrarySlot(2, previous);
    const std::string path = workingPath;
    const SlotOpen opened = OpenIntoSlot(free, path, workingMode);
    if (opened == SlotOpen::NotFound)
        return RestoreLibrarySlot(ExistsWhereLookedFor(path) ? 2 : 1, previous);
    if (opened != SlotOpen::Opened) return RestoreLibrarySlot(2, previous);
    current = free;
    SetIconBaseNameFromPath(path);
    return 0;
}

int16_t CreateLibrary(const uint8_t* block) {
    const int previous = current;
    if (ParseLibraryBlock(block) != kLibraryNameTaken) return 1;
    int free = kNoLibrarySlot;
    if (SelectLibraryByPath(&free) >= 0 || free < 0) return RestoreLibrarySlot(1, previous);
    const std::string path = workingPath;
    const int mode = workingMode;
    if (OpenElsewhere(path)) return RestoreLibrarySlot(1, previous);
    int file = CreateDataFile(path.c_str());
    if (file < 0) return RestoreLibrarySlot(1, previous);
    uint8_t fresh[kNewLibrarySize] = {};
    StoreU16(fresh + 8, kNewDirectoryLength);
    StoreU32(fresh + kEndOffset, kNewLibrarySize);
    bool written = WriteAt(file, 0, fresh, sizeof fresh) && Sync(file);
    CloseDataFile(file);
    if (!written || OpenIntoSlot(free, path, mode) != SlotOpen::Opened) return RestoreLibrarySlot(1, previous);
    current = free;
    SetIconBaseNameFromPath(path);
    return 0;
}

int CloseLibrary() {
    LibrarySlot* s = Current();
    if (!s) return kLibraryFailed;
    CloseSlot(*s);
    SelectFirstSlotInUse();
    return kLibraryDone;
}

void CloseAllLibraries() {
    for (auto& s : slots) CloseSlot(s);
    current = kNoLibrarySlot;
}

int GetCurrentLibrarySlot() { return current; }

int SelectLibrarySlot(int index) {
    if (index < 0 || index >= kLibrarySlotCount || !slots[index].InUse()) return kLibraryFailed;
    if (LibrarySlot* s = Current()) ReleaseFindLock(*s);
    current = index;
    return kLibraryDone;
}

int16_t RestoreLibrarySlot(int16_t result, int previousSlot) {
    current = kNoLibrarySlot;
    if (previousSlot != kNoLibrarySlot) SelectLibrarySlot(previousSlot);
    return result;
}

// The platform closes the file and opens it again so that the writes reach
// it; a sync does that here. The descriptor stays, and with it the open
// locks: between a close and a new open another writer could get in.
int ReopenLibraryFile() {
    LibrarySlot* s = Current();
    if (!s) return kLibraryFailed;
    return Sync(s->file) ? kLibraryDone : kLibraryFailed;
}

void UnlockLibrary() {
    if (LibrarySlot* s = Current()) ReleaseFindLock(*s);
}

std::string CurrentLibraryPath() {
    LibrarySlot* s = Current();
    return s ? s->path : std::string();
}

int ReadLibraryDirectory() {
    LibrarySlot* s = Current();
    return s && ReadDirectoryInto(*s) ? kLibraryDone : kLibraryFailed;
}

// --- members -------------------------------------------------------------------

int FindDirectoryEntry(const uint8_t* name, int* position) {
    LibrarySlot* s = Current();
    int at = 0;
    bool found = s && FindIn(*s, name, &at);
    if (position) *position = at;
    return found ? 1 : 0;
}

int AddDirectoryEntry(const uint8_t* name, uint32_t offset, uint16_t length) {
    LibrarySlot* s = Current();
    if (!s || !s->readable) return kLibraryFailed;
    return InsertEntry(*s, name, offset, length);
}

void RemoveDirectoryEntry(int position) {
    LibrarySlot* s = Current();
    if (!s || !s->readable) return;
    Directory d{s->image};
    if (position >= 0 && position < d.Count()) d.Remove(position);
}

int GrowLibraryDirectory() {
    LibrarySlot* s = Current();
    if (!s || !s->readable) return kLibraryFailed;
    return EnsureRoom(*s, 1) == GrowResult::Grown ? kLibraryDone : kLibraryFailed;
}

int ZeroFileRange(uint32_t offset, uint32_t length) {
    LibrarySlot* s = Current();
    return s && ZeroRange(s->file, offset, length) ? kLibraryDone : kLibraryFailed;
}

uint16_t FindMemberLength(const uint8_t* name) {
    LibrarySlot* s = Current();
    if (!s || IsZeroName(name)) return 0;
    const int previous = current;
    // An empty member answers as absent: no read follows that would give
    // the lock back.
    auto holds = [name](LibrarySlot& slot) {
        int position = 0;
        return BeginAccess(slot) && FindIn(slot, name, &position) ? Directory{slot.image}.EntryLength(position) : 0;
    };
    if (const uint16_t length = holds(*s)) {
        HoldFindLock(*s);
        return length;
    }
    EndAccess(*s);
    ReleaseFindLock(*s);
    for (int i = 0; i < kLibrarySlotCount; ++i) {
        if (i == previous || !slots[i].InUse()) continue;
        current = i;
        if (const uint16_t length = holds(slots[i])) {
            HoldFindLock(slots[i]);
            return length;
        }
        EndAccess(slots[i]);
    }
    current = previous;
    return 0;
}

uint16_t ReadMemberData(const uint8_t* name, ByteView buffer, uint16_t maximum) {
    LibrarySlot* s = Current();
    if (!s) return 0;
    uint16_t length = 0;
    int position = 0;
    if (BeginAccess(*s) && FindIn(*s, name, &position)) {
        Directory d{s->image};
        const uint32_t at = d.Offset(position);
        const uint16_t stored = d.EntryLength(position);
        uint8_t head[kMemberHeadSize];
        size_t n = maximum ? std::min(maximum, stored) : stored;
        n = std::min(n, buffer.size());
        if (ReadHeadAndData(s->file, at, head, buffer.data(), n) && std::memcmp(head, name, kMemberNameSize) == 0 &&
            LoadU16(head + 8) == stored)
            length = stored;
    }
    EndAccess(*s);
    ReleaseFindLock(*s);
    return length;
}

uint16_t ReadMember(const uint8_t* name, ByteView buffer) { return ReadMemberData(name, buffer, 0); }

int WriteMember(const uint8_t* name, const uint8_t* data, uint16_t length) {
    LibrarySlot* s = Current();
    if (!s || !(s->mode & kLibraryReadWrite) || ReadsAsStart(name) || (length && !data))
        return kMemberRefused;
    ReleaseFindLock(*s);
    int result = kMemberWriteFailed;
    // Without the open locks (a new file it could not follow) nothing is written.
    const bool readable = BeginAccess(*s);
    if (!s->openLocked) {
        result = kMemberRefused;
    } else if (readable) {
        CutAtEnd(s->file, Directory{s->image}.End());
        result = WriteMemberLocked(*s, name, data, length);
    }
    // After a failure the image follows the file again.
    if (result != kMemberWritten && s->openLocked) ReadDirectoryInto(*s);
    EndAccess(*s);
    return result;
}

int DeleteMember(const uint8_t* name) {
    LibrarySlot* s = Current();
    if (!s) return 0;
    ReleaseFindLock(*s);
    int position = 0;
    const bool readable = BeginAccess(*s);
    if (!s->openLocked) {
        EndAccess(*s);
        return 2;
    }
    if (!readable || !FindIn(*s, name, &position)) {
        EndAccess(*s);
        return 1;
    }
    if (!(s->mode & kLibraryReadWrite)) {
        EndAccess(*s);
        return 2;
    }
    Directory d{s->image};
    CutAtEnd(s->file, d.End());
    const uint64_t at = d.Offset(position), size = d.BlockSize(position);
    d.Remove(position);
    int result = 0;
    if (!WriteDirectory(*s, 1)) {
        result = 2;
        ReadDirectoryInto(*s);
    } else if (ZeroRange(s->file, at, size)) {
        const int listed = d.Count();
        AddFreeSpace(*s, at, size);
        Directory after{s->image};
        SettleTail(after);
        WriteDirectoryAfter(*s, listed);
    }
    EndAccess(*s);
    return result;
}

int NextMemberName(ByteView nameBuffer, int mode, int* fileSlot, uint32_t* offset) {
    LibrarySlot* s = Current();
    if (!s) return 1;
    int result = 1;
    if (BeginAccess(*s)) {
        Directory d{s->image};
        uint8_t name[kMemberNameSize] = {};
        nameBuffer.CopyOut(0, name, kMemberNameSize);
        const bool empty = ReadsAsStart(name);
        if (mode == 1 && empty) {
            int i = 0;
            if (offset && *offset != 0) {
                while (i < d.Count() && d.IsFree(i) && d.Offset(i) != *offset) ++i;
                ++i;
            }
            if (i < d.Count() && d.IsFree(i)) {
                if (fileSlot) *fileSlot = s->file;
                if (offset) *offset = d.Offset(i);
                result = 0;
            }
        } else {
            int i = empty ? d.FirstNamed() : d.UpperBound(name);
            // Such a name would start the walk again: every step must advance.
            while (i < d.Count() && ReadsAsStart(d.Name(i))) ++i;
            if (i < d.Count()) {
                nameBuffer.CopyIn(0, d.Name(i), kMemberNameSize);
                if (mode == 2) {
                    ByteView preview = nameBuffer.Sub(kMemberNameSize, kMemberPreviewSize);
                    preview.Fill(0);
                    uint8_t head[kMemberHeadSize];
                    const uint32_t at = d.Offset(i);
                    size_t n = std::min<size_t>(d.EntryLength(i), preview.size());
                    if (ReadAt(s->file, at, head, sizeof head) &&
                        std::memcmp(head, d.Name(i), kMemberNameSize) == 0 &&
                        !ReadAt(s->file, uint64_t{at} + kMemberHeadSize, preview.data(), n))
                        preview.Fill(0);
                }
                result = 0;
            }
        }
    }
    EndAccess(*s);
    return result;
}

// --- icon base name --------------------------------------------------------------

void SetIconBaseName(const uint8_t* name) {
    size_t n = kMemberNameSize;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) --n;
    iconBase.assign(reinterpret_cast<const char*>(name), n);
    iconBase += '.';
}

// Only a '.' of the file name itself counts: "\srv\app.v2\panels" has none.
void SetIconBaseNameFromPath(const std::string& path) {
    if (!iconBase.empty()) return;
    size_t separator = path.find_last_of("\\/:");
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        iconBase = path.substr(0, dot + 1);
    else
        iconBase = path + '.';
    if (iconBase.size() > 260) iconBase.resize(260);
}

std::string MakeIconFileName(const char* extension) { return iconBase + (extension ? extension : ""); }

void ResetIconBaseName() { iconBase.clear(); }

// --- scratch file ----------------------------------------------------------------

namespace {

// The scratch name is fixed, so a library may carry it: one that is open, or
// any file that reads as a library, is never taken for an old scratch file.
bool HoldsALibrary(const std::string& path) {
    struct stat st {};
    if (stat(SystemPath(path.c_str()).c_str(), &st) != 0) return false;
    for (const LibrarySlot& s : slots) {
        struct stat open {};
        if (s.InUse() && fstat(SlotDescriptor(s.file), &open) == 0 && open.st_dev == st.st_dev &&
            open.st_ino == st.st_ino)
            return true;
    }
    LibrarySlot probe;
    probe.file = OpenDataFile(path.c_str(), 0);
    if (probe.file < 0) return false;
    const bool library = ReadDirectoryInto(probe);
    CloseDataFile(probe.file);
    return library;
}

bool IsFileMade(const std::string& path) {
    struct stat st {};
    return stat(SystemPath(path.c_str()).c_str(), &st) == 0 && st.st_dev == scratch.device &&
           st.st_ino == scratch.inode;
}

}  // namespace

// One definition at a time: a second one would take the first one's place.
// An old file is removed first and the new one made without following a link:
// the name is fixed and the directory may be shared.
int SaveScratchPanel(const uint8_t* definition, uint16_t length) {
    if (scratch.held) return kLibraryFailed;
    const std::string path = ScratchPath();
    if (HoldsALibrary(path)) return kLibraryFailed;
    DeleteDataFile(path.c_str());
    int file = CreateNewDataFile(path.c_str());
    if (file < 0) return kLibraryFailed;
    struct stat made {};
    fstat(SlotDescriptor(file), &made);
    uint8_t word[2];
    StoreU16(word, length);
    bool ok = WriteAt(file, 0, word, 2) && WriteAt(file, 2, definition, length);
    CloseDataFile(file);
    if (!ok) {
        DeleteDataFile(path.c_str());
        return kLibraryFailed;
    }
    scratch = ScratchRecord{true, path, length, HashBytes(definition, length), made.st_dev, made.st_ino};
    return kLibraryDone;
}

uint16_t LoadScratchPanel(ByteView buffer) {
    const std::string path = scratch.held ? scratch.path : std::string(kScratchFileName);
    int file = OpenDataFile(path.c_str(), 0);
    if (file < 0) return 0;
    uint8_t word[2];
    uint16_t length = 0;
    if (ReadAt(file, 0, word, 2)) length = LoadU16(word);
    if (scratch.held && length != scratch.length) length = 0;
    if (length && !buffer.empty()) {
        size_t n = std::min<size_t>(length, buffer.size());
        if (!ReadAt(file, 2, buffer.data(), n) ||
            (scratch.held && n == length && HashBytes(buffer.data(), n) != scratch.hash))
            length = 0;
    }
    CloseDataFile(file);
    return length;
}

void DeleteScratchPanel() {
    // A library created over it since keeps its file.
    if (scratch.held && IsFileMade(scratch.path) && !HoldsALibrary(scratch.path)) DeleteDataFile(scratch.path.c_str());
    scratch = ScratchRecord{};
}

bool ScratchPanelHeld() { return scratch.held; }

void SetLibrarySync(bool on) { syncWrites = on; }

}  // namespace kiv
