/*
 * Gives the runtime numbered slots for open files and carries out creates, opens, reads, writes,
 * seeks, locks and closes on them. A name first passes a length check, a bare one then goes
 * through the ?DIR list, and the text takes its '/' form just before the system call. The
 * descriptor that comes out is entered in FileSlotTable, and from then on callers hold only its
 * slot number. A slot number is good until CloseDataFile empties the slot; after that the next
 * open may hand the same number out again.
 */
#include "runtime/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/build.h"
#include "runtime/runtime_clock.h"
#include "runtime/config.h"
#include "runtime/display_ops.h"
#include "runtime/text_routines.h"

namespace kiv {
namespace {

// Locking and unlocking must use the same range from byte 0. The range may reach past the end of
// the file, so bytes appended later are covered too.
constexpr off_t kLockLength = 9999999;
constexpr int kFailuresBeforeMessage = 5;
constexpr size_t kEnvironmentCapacity = 255;
constexpr int kNoDescriptor = -1;

// A value-initialised array would hold zeros, and 0 is a valid descriptor. Filling with -1 is what
// makes a slot read as empty.
constexpr std::array<int, kFileSlotCount> EmptyTable() {
    std::array<int, kFileSlotCount> table{};
    table.fill(kNoDescriptor);
    return table;
}

std::array<int, kFileSlotCount> FileSlotTable = EmptyTable();
// One buffer serves each call of GetEnvironmentText, so a caller that needs two values has to copy
// the first.
char environmentText[kEnvironmentCapacity];

// A name that does not fit the build's path capacity is refused, never cut:
// a cut name is another file.
bool NameFits(const char* name) {
    // The terminator must fit as well, so a name of exactly kPathCapacity characters is refused.
    // strnlen stops at the capacity and does not run on through an overlong text.
    return name && strnlen(name, kPathCapacity) < static_cast<size_t>(kPathCapacity);
}

bool EndsInSeparator(const char* text, size_t length) {
    return length > 0 && (text[length - 1] == '\\' || text[length - 1] == '/');
}

// The ?DIR list as a copy: the lookup's text lives only until the next lookup.
// Callers copy the name first, since it may itself be a lookup's text.
std::string DirListFor(const char* name) {
    const char* list = GetDirSearchList(name);
    return list ? list : std::string();
}

// stat follows symbolic links, so a link to a file counts and a dangling link does not. Devices
// and pipes count as files here; only directories are ruled out.
bool ExistsAsFile(const char* name) {
    struct stat st {};
    return stat(SystemPath(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// POSIX has no share modes: the sharing bit only matters to the locks.
int OpenExisting(const char* name, int flags) {
    int access = (flags & kOpenReadWrite) ? O_RDWR : O_RDONLY;
    int fd = open(SystemPath(name).c_str(), access | O_CLOEXEC);
    if (fd < 0) return kNoDescriptor;
    // A read-only open succeeds on a directory, so the type has to be checked afterwards. Asking
    // the descriptor rather than the name makes sure the answer is about what was opened.
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return kNoDescriptor;
    }
    return fd;
}

// A bare name with a ?DIR list is looked for in the list's directories only;
// any other name is opened as given, relative to the current directory.
int OpenByName(const char* name, int flags) {
    if (!NameFits(name)) return kNoDescriptor;
    const std::string given = name;
    std::string list = DirListFor(given.c_str());
    if (list.empty()) return OpenExisting(given.c_str(), flags);
    char path[kPathCapacity];
    int position = 0;
    // Whatever the reason an entry fails to open, the walk goes on to the next one. The first
    // success wins, so the order of the list decides between files of the same name.
    while (BuildNextSearchPath(list.c_str(), &position, given.c_str(), path)) {
        int fd = OpenExisting(path, flags);
        if (fd >= 0) return fd;
    }
    return kNoDescriptor;
}

// New files of a bare name go into the first directory of ?DIR.
int CreateByName(const char* name, int createFlags, mode_t mode) {
    if (!NameFits(name)) return kNoDescriptor;
    const std::string given = name;
    std::string list = DirListFor(given.c_str());
    char path[kPathCapacity];
    const char* target = given.c_str();
    if (!list.empty()) {
        int position = 0;
        // This takes the first entry that fits together with the name. If that directory does not
        // exist the create fails; later entries are not tried.
        if (!BuildNextSearchPath(list.c_str(), &position, given.c_str(), path)) return kNoDescriptor;
        target = path;
    }
    return open(SystemPath(target).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | createFlags, mode);
}

bool FreeSlotLeft() {
    for (int fd : FileSlotTable) {
        if (fd < 0) return true;
    }
    return false;
}

// Enters a descriptor in the table; one that finds no slot is closed.
int KeepInSlot(int fd) {
    if (fd < 0) return kNoFileSlot;
    int slot = RegisterFileHandle(fd);
    if (slot < 0) close(fd);
    return slot;
}

// read and write may move fewer bytes than asked, so op is repeated with a growing offset. If 100
// bytes are asked for and 60 arrive before the end of the file, the result is 60. An error after
// some progress also returns the bytes moved so far, and a bad slot returns 0.
template <typename Op>
uint16_t TransferAll(int slot, uint16_t count, Op op) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < count) {
        ssize_t n = op(fd, done, count - done);
        // A signal arrived before anything was moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<uint16_t>(done);
}

// Open-file-description locks belong to this descriptor alone: closing another
// descriptor of the same file keeps them, and other processes see them. A
// read-only descriptor can only hold a read lock, which still keeps writers out.
int SetLockRange(int fd, short type) {
    // Open-file-description locks require l_pid to be 0, which the empty initialiser provides.
    // F_OFD_SETLK does not wait: a conflict returns -1 at once, and LockDataFile does the waiting.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = kLockLength;
    return fcntl(fd, F_OFD_SETLK, &range);
}

// A write lock needs a descriptor opened for writing, so a read-only one must ask for a read lock
// or the request would fail each time.
short LockTypeFor(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) ? F_RDLCK : F_WRLCK;
}

}  // namespace

std::string SystemPath(const char* name) {
    std::string path = name ? name : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

int SlotDescriptor(int slot) {
    return (slot >= 0 && slot < kFileSlotCount) ? FileSlotTable[slot] : kNoDescriptor;
}

// The lowest empty slot is taken. On failure the descriptor still belongs to the caller, which is
// why KeepInSlot closes it.
int RegisterFileHandle(int fd) {
    if (fd < 0) return kNoFileSlot;
    for (int slot = 0; slot < kFileSlotCount; ++slot) {
        if (FileSlotTable[slot] < 0) {
            FileSlotTable[slot] = fd;
            return slot;
        }
    }
    return kNoFileSlot;
}

bool IsBareFileName(const char* name) { return name && !std::strpbrk(name, "\\/:"); }

const char* GetDirSearchList(const char* name) {
    if (!IsBareFileName(name)) return nullptr;
    const char* list = LookupConfigKey("?DIR");
    // A list of nothing but separators has no directory to offer.
    if (!list || list[std::strspn(list, ";")] == '\0') return nullptr;
    return list;
}

// The position is a byte offset into the list: start it at 0 and hand it back unchanged. For the
// list "A;;B\" and the name X.DAT, the first call gives A\X.DAT and position 2, the second skips
// the empty entry and gives B\X.DAT and position 5, and the third returns 0.
int BuildNextSearchPath(const char* list, int* position, const char* bareName, char* path) {
    if (!list || !position || !bareName || !path || *position < 0) return 0;
    const size_t listLength = std::strlen(list);
    const size_t nameLength = std::strlen(bareName);
    size_t pos = static_cast<size_t>(*position);
    while (pos < listLength) {
        const char* entry = list + pos;
        const size_t entryLength = std::strcspn(entry, ";");
        pos += entryLength;
        if (pos < listLength) ++pos;  // behind the ';'
        if (entryLength == 0) continue;
        const bool separator = EndsInSeparator(entry, entryLength);
        const size_t total = entryLength + (separator ? 0 : 1) + nameLength;
        // The total leaves out the terminator, so equality is already too long.
        if (total >= static_cast<size_t>(kPathCapacity)) continue;  // too long: next directory
        std::memcpy(path, entry, entryLength);
        size_t at = entryLength;
        if (!separator) path[at++] = '\\';
        std::memcpy(path + at, bareName, nameLength + 1);
        *position = static_cast<int>(pos);
        return 1;
    }
    *position = static_cast<int>(pos);
    return 0;
}

// A full table is found out before the create, which would truncate first.
int CreateDataFile(const char* name) {
    return FreeSlotLeft() ? KeepInSlot(CreateByName(name, O_TRUNC, 0666)) : kNoFileSlot;
}

int CreateNewDataFile(const char* name) {
    return FreeSlotLeft() ? KeepInSlot(CreateByName(name, O_EXCL | O_NOFOLLOW, 0600)) : kNoFileSlot;
}

int OpenDataFile(const char* name, int flags) {
    return FreeSlotLeft() ? KeepInSlot(OpenByName(name, flags)) : kNoFileSlot;
}

uint16_t ReadDataFile(int slot, void* buffer, uint16_t count) {
    if (!buffer) return 0;
    return TransferAll(slot, count, [buffer](int fd, size_t at, size_t n) {
        return read(fd, static_cast<char*>(buffer) + at, n);
    });
}

uint16_t WriteDataFile(int slot, const void* buffer, uint16_t count) {
    if (!buffer) return 0;
    return TransferAll(slot, count, [buffer](int fd, size_t at, size_t n) {
        return write(fd, static_cast<const char*>(buffer) + at, n);
    });
}

int SeekDataFile(int slot, int32_t distance, int origin) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return kFileFailed;
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return lseek(fd, distance, whence) < 0 ? kFileFailed : kFileDone;
}

int FileExistsOnPath(char* name, int mode) {
    if (!NameFits(name)) return kFileNotFound;
    // The name as given is tested first, even a bare one, so ?DIR is walked only when that finds
    // no file.
    if (ExistsAsFile(name)) return kFileFound;
    if (mode != kSearchDirList && mode != kSearchDirListGivePath) return kFileNotFound;
    const std::string given = name;
    std::string list = DirListFor(given.c_str());
    if (list.empty()) return kFileNotFound;
    char path[kPathCapacity];
    int position = 0;
    while (BuildNextSearchPath(list.c_str(), &position, given.c_str(), path)) {
        if (!ExistsAsFile(path)) continue;
        // The joined path can be longer than the name was, so in this mode the caller's buffer
        // must hold kPathCapacity bytes.
        if (mode == kSearchDirListGivePath) std::memcpy(name, path, std::strlen(path) + 1);
        return kFileFound;
    }
    return kFileNotFound;
}

int CloseDataFile(int slot) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return kFileFailed;
    // The slot is emptied before the close, and stays empty if the close fails. A second close of
    // the same number could hit a descriptor opened in the meantime.
    FileSlotTable[slot] = kNoDescriptor;
    return close(fd) == 0 ? kFileDone : kFileFailed;
}

int DeleteDataFile(const char* name) {
    if (!NameFits(name)) return kFileFailed;
    return unlink(SystemPath(name).c_str()) == 0 ? kFileDone : kFileFailed;
}

int LockDataFile(int slot) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return kFileFailed;
    const short type = LockTypeFor(fd);
    int failures = 0;
    for (;;) {
        if (SetLockRange(fd, type) == 0) return kFileDone;
        // Saved at once, because the unlock call below may overwrite errno before the message
        // needs it.
        const int error = errno;
        if (failures < kFailuresBeforeMessage) {
            SetLockRange(fd, F_UNLCK);
            ++failures;
            Clock().SleepSeconds(1);
            continue;
        }
        // An array, not a pointer to the literal, because the digits after '=' are overwritten in
        // place.
        char text[] = "Cannot lock file (error=00000) - please check your system";
        WriteDecimalDigits(error, std::strchr(text, '=') + 1, 5);
        ShowMessageBox(text, "File error");
        failures = 0;
    }
}

int UnlockDataFile(int slot) {
    int fd = SlotDescriptor(slot);
    if (fd < 0) return kFileFailed;
    return SetLockRange(fd, F_UNLCK) == 0 ? kFileDone : kFileFailed;
}

int GetCurrentDir(char* buffer, int size) {
    if (!buffer || size <= 0) return kFileFailed;
    if (getcwd(buffer, static_cast<size_t>(size))) return kFileDone;
    // getcwd fails when the path does not fit, and the buffer's content is then undefined; callers
    // get an empty text instead.
    buffer[0] = '\0';
    return kFileFailed;
}

// The current directory belongs to the whole process, so this changes where later relative names
// lead.
int SetCurrentDir(const char* directory) {
    if (!NameFits(directory)) return kFileFailed;
    return chdir(SystemPath(directory).c_str()) == 0 ? kFileDone : kFileFailed;
}

const char* GetEnvironmentText(const char* variable) {
    const char* value = variable ? std::getenv(variable) : nullptr;
    if (!value) return nullptr;
    size_t n = strnlen(value, kEnvironmentCapacity - 1);
    std::memcpy(environmentText, value, n);
    environmentText[n] = '\0';
    return environmentText;
}

// The descriptor is not entered in FileSlotTable: the caller must close it, and CloseAllDataFiles
// does not reach it.
int OpenFileDescriptor(const char* name, int flags) { return OpenByName(name, flags); }

int OpenSystemFileHandle(const char* name, int flags) { return OpenByName(name, flags); }

void CloseAllDataFiles() {
    for (int slot = 0; slot < kFileSlotCount; ++slot) CloseDataFile(slot);
}

}  // namespace kiv
