// Panel library files: the four library slots and the current library, the
// directory image of each open library, members (find, read, write, delete,
// enumerate), free areas, the whole-file locks of shared libraries, the
// scratch file "pan_file.tmp" and the icon base name. Owns the LibrarySlotTable;
// calls the file layer, the configuration lookup (through the file layer's
// ?DIR search) and nothing above them.
//
// Panel library file. All integers little-endian.
//   offset          size        meaning
//        0             8        zero bytes: a file whose first 8 bytes are not zero is no library
//        8             2        directory length L: bytes of directory after offset 10 (1406 new)
//       10             2        entry count n
//       12             4        end offset: the first byte after the last member (1416 new)
//       16        14 x n        directory entries, sorted (below), then zero bytes up to L + 10
//   L + 10                      members and free areas
// Directory entry (14 bytes): name 8 (blank-padded; 8 zero bytes for a free
// area), offset 4 (of the member's head or of the free area), length 2 (the
// member's data length; for a free area its whole length). Entries sort by
// the name bytes as unsigned bytes, so free areas come first, in offset order.
// Member: head of 10 bytes (the name and the data length again), then the data.
// Room for (L - 6) / 14 entries; L never passes 32,757 (2,339 entries).
// A look-up searches the sorted directory; where a name was found last is
// kept as a hint, which is checked against the entry before it is used.
//
// Example: a new library is 1416 bytes: 8 zeros, 1406, 0, 1416, then 1400
// zeros. After writing member "A" with the 3 bytes "xyz" it is 1429 bytes:
//   0000: 00 x8 | 7E 05 | 01 00 | 95 05 00 00
//   0010: 41 20 20 20 20 20 20 20 | 88 05 00 00 | 03 00      (entry: "A", 1416, 3)
//   0588: 41 20 20 20 20 20 20 20 | 03 00 | 78 79 7A        (head and data)
//
// Rules every update keeps:
//  1. A member's new copy is written, and synced, at the end offset before the
//     directory that refers to it; the file past the end offset is nobody's,
//     and an update cuts the file there before it begins.
//  2. An old copy is zeroed and becomes free space only after the directory
//     that no longer refers to it is on disk: an interruption at any point
//     leaves either the old or the new copy readable.
//  3. A new or rewritten member goes into the smallest free area that holds
//     it, else to the end offset. The area leaves the directory first (its
//     rest stays free), so the copy is written where no entry points. Free
//     areas merge; free space at the end of the file is given back.
//  4. No free-area entry is longer than 32,757 bytes: longer free space is
//     recorded in pieces, and merges stop at that length.
//  5. The directory grows by taking the block right behind it: a member is
//     copied to the end, the directory pointing at the copy is written, and
//     only then does the old place become directory; a free area or bytes no
//     entry covers are taken as they are. Growth repeats until there is room.
//  6. When the directory cannot grow any more, the library is compacted
//     (rule 10); a new member is refused, and the file stays as it was, only
//     when that gives no room either.
//  7. A shared library is locked whole around every operation, which reads
//     the directory again under the lock; no lock is held when a call returns
//     to the application.
//  8. A directory that fails any check of the reader (head, sizes, order,
//     entries inside the members' area, no overlaps) makes the library
//     unreadable: it opens as 2; a member whose head does not repeat its entry
//     reads as absent.
//  9. A directory write (more than one page may be cut off in the middle) is
//     first written whole behind the end offset it sets: the mark "DIRCOPY"
//     and 0x1A, a u32 length, a u64 check sum (FNV-1a), the bytes; then over
//     the directory; then the file is cut at the end offset. The reader that
//     finds a sound copy behind the end offset of the head, which the
//     directory does not match, finishes the write (a read-only reader only
//     in memory).
// 10. A write that would leave the file more than twice its members' bytes
//     (heads included) plus the directory region, or that finds the directory
//     full of free areas, writes the library again compactly instead: every
//     member in directory order, the new copy in place of the old, into a new
//     file beside it, synced, carrying the open locks, and renamed over the
//     old one. Every access to a shared library checks under its lock that
//     the name still leads to its file, and follows a new one.
// 11. The open locks (bytes behind the access range) keep the open modes
//     apart as share modes: a read/write open that does not share excludes
//     every other, a read-only open that does not share excludes writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr int kLibrarySlotCount = 4;
inline constexpr int kLibraryReadWrite = 2;  // mode bits of a slot
inline constexpr int kLibraryShared = 4;
inline constexpr size_t kLibraryHeadSize = 16;
inline constexpr size_t kDirectoryEntrySize = 14;
inline constexpr size_t kMemberHeadSize = 10;
inline constexpr size_t kMemberNameSize = 8;
inline constexpr uint16_t kNewDirectoryLength = 1406;
inline constexpr uint16_t kMaxDirectoryLength = 32757;
inline constexpr uint16_t kMaxFreeAreaLength = 32757;
inline constexpr size_t kNewLibrarySize = 1416;
inline constexpr size_t kMemberPreviewSize = 200;  // NextMemberName mode 2
inline constexpr const char* kScratchFileName = "pan_file.tmp";

// Answers of WriteMember (and WRITE-PANEL): done; not written (no current
// library, a read-only one, a name of blanks and zero bytes only, which an
// enumeration takes as its start, or a directory that cannot grow);
// the file refused a write (disk full, I/O error): the library is as before.
inline constexpr int kMemberWritten = 0;
inline constexpr int kMemberRefused = 1;
inline constexpr int kMemberWriteFailed = 2;

// Named results of the slot and directory operations below.
inline constexpr int kLibraryDone = 0;
inline constexpr int kLibraryFailed = -1;
inline constexpr int kNoLibrarySlot = -1;

// LibraryBlock (OPEN-LIBRARY, CREATE-LIBRARY): sets the working mode and path.
// The name taken; none given; longer than the build holds.
inline constexpr int kLibraryNameTaken = 0;
inline constexpr int kLibraryNameEmpty = -1;
inline constexpr int kLibraryNameTooLong = -2;
int ParseLibraryBlock(const uint8_t* block);
int16_t OpenLibrary(const uint8_t* block);    // 0, 1 not found, 2 not openable
int16_t CreateLibrary(const uint8_t* block);  // 0, 1
int CloseLibrary();                           // 0, -1 when none is current
void CloseAllLibraries();                     // the end of the session

// Members of the open libraries. Names are 8 bytes.
// 0 also for a member of length 0: only a nonzero answer keeps the lock for
// the read that follows.
uint16_t FindMemberLength(const uint8_t* name);
uint16_t ReadMemberData(const uint8_t* name, ByteView buffer, uint16_t maximum);
uint16_t ReadMember(const uint8_t* name, ByteView buffer);
int WriteMember(const uint8_t* name, const uint8_t* data, uint16_t length);
int DeleteMember(const uint8_t* name);  // 0 (also with nothing open), 1 absent, 2 write failed
// Mode 0 the next member name into nameBuffer (8 bytes); mode 2 also the first
// 200 data bytes behind it (208 bytes); mode 1 with an empty name the next
// free area: *fileSlot and *offset (in: 0 or the previous one). 0, 1 at the end.
// A name of blanks and zero bytes starts the walk; members of such a name
// are passed over, so every step advances.
int NextMemberName(ByteView nameBuffer, int mode, int* fileSlot, uint32_t* offset);

// The directory of the current library.
int FindDirectoryEntry(const uint8_t* name, int* position);  // 1 found, 0 not
// Inserts an entry (1) or merges free space (name null) into a neighbour (0);
// -1 when the directory has no room and cannot grow.
int AddDirectoryEntry(const uint8_t* name, uint32_t offset, uint16_t length);
void RemoveDirectoryEntry(int position);
int GrowLibraryDirectory();  // 0 room for one more entry, -1 not
int ZeroFileRange(uint32_t offset, uint32_t length);
int ReadLibraryDirectory();  // 0, -1 not a readable library

// Slots.
int SelectLibraryByPath(int* firstFreeSlot);  // the slot of the working path, or -1
int GetCurrentLibrarySlot();
int SelectLibrarySlot(int index);             // 0, -1 when the slot is free
int16_t RestoreLibrarySlot(int16_t result, int previousSlot);
int ReopenLibraryFile();
void UnlockLibrary();
void ConvertSlashes(char* text, size_t length);
std::string CurrentLibraryPath();

// Icon base name.
void SetIconBaseName(const uint8_t* name);  // SET-ICON-BASE-NAME: 8 characters
void SetIconBaseNameFromPath(const std::string& path);  // unless already set
std::string MakeIconFileName(const char* extension);
void ResetIconBaseName();

// Scratch file: one panel definition moved out of memory. LoadScratchPanel
// answers 0 when the file is missing, or when it no longer holds what
// SaveScratchPanel wrote (another process's or a changed file).
int SaveScratchPanel(const uint8_t* definition, uint16_t length);  // 0, -1
uint16_t LoadScratchPanel(ByteView buffer);  // empty buffer: the length only
void DeleteScratchPanel();
bool ScratchPanelHeld();  // saved and not yet deleted

// Syncing the file between the ordered writes (rules 1, 2); tests that build
// large fixtures turn it off.
void SetLibrarySync(bool on);

}  // namespace kiv
