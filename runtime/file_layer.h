// File layer: every file of the runtime is opened here. Owns the FileSlotTable
// (20 slots of open descriptors), the ?DIR search of bare names and the
// whole-file locks of shared libraries. Calls the configuration lookup (for
// ?DIR), the clock (lock retries) and the message-box display operation.
//
// Names keep the runtime's '\' separators; they become '/' only where a name
// meets the operating system. A name is bare when it has no '\', '/' or ':'.
// A bare name is looked for only in the ?DIR directories when ?DIR is set; any
// other name is used as given, relative to the current directory (no search
// along PATH). A name or joined path that does not fit kPathCapacity is never
// cut: the operation fails (or, in a ?DIR search, goes on to the next entry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv {

inline constexpr int kFileSlotCount = 20;
// Named results: the slot of an open that failed; the status of the other
// operations; what FileExistsOnPath answers, and its modes that search ?DIR
// (the second copies the found path back).
inline constexpr int kNoFileSlot = -1;
inline constexpr int kFileDone = 0;
inline constexpr int kFileFailed = -1;
inline constexpr int kFileFound = 0;
inline constexpr int kFileNotFound = -1;
inline constexpr int kSearchDirList = -1;
inline constexpr int kSearchDirListGivePath = -2;
inline constexpr int kOpenReadWrite = 2;  // open flag bit: read and write, else read only
inline constexpr int kOpenShared = 4;     // open flag bit: others may read and write too

int RegisterFileHandle(int fd);             // first empty slot, or -1 (fd not kept)
const char* GetDirSearchList(const char* name);  // ?DIR value for a bare name, else null
// Next "dir\name" of the list into path (kPathCapacity bytes); 1, or 0 when exhausted.
int BuildNextSearchPath(const char* list, int* position, const char* bareName, char* path);
bool IsBareFileName(const char* name);

int CreateDataFile(const char* name);        // new empty file, truncated; slot or -1
// As CreateDataFile, but fails on an existing file or a symbolic link; mode 0600.
int CreateNewDataFile(const char* name);
int OpenDataFile(const char* name, int flags);  // existing file; slot or -1
uint16_t ReadDataFile(int slot, void* buffer, uint16_t count);
uint16_t WriteDataFile(int slot, const void* buffer, uint16_t count);
// Origin 1 current, 2 end, anything else the start. 0, or -1 for a bad slot or offset.
int SeekDataFile(int slot, int32_t distance, int origin);
int FileExistsOnPath(char* name, int mode);  // 0 found, -1 not; mode -2 copies the path back
int CloseDataFile(int slot);   // 0; -1 for an empty slot or a failed close
int DeleteDataFile(const char* name);  // by the name as given; 0 or -1
// 0 once the whole-file lock is held (-1 only for an empty slot). Retries once a
// second on the runtime clock; every sixth failure in a row shows the lock
// message, then the tries go on. A read-only descriptor takes a read lock.
int LockDataFile(int slot);
int UnlockDataFile(int slot);
int GetCurrentDir(char* buffer, int size);
int SetCurrentDir(const char* directory);
// Static 255-byte buffer (a longer value is cut to 254 characters), or null.
const char* GetEnvironmentText(const char* variable);
int OpenFileDescriptor(const char* name, int flags);   // plain descriptor, or -1
int OpenSystemFileHandle(const char* name, int flags);  // plain descriptor, or -1

// Where a runtime name meets the operating system: '\' becomes '/'.
std::string SystemPath(const char* name);
int SlotDescriptor(int slot);  // the descriptor in a slot, or -1
void CloseAllDataFiles();      // for tests and the end of a session

}  // namespace kiv
