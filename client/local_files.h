// The local side of file transfers: the version of a local file, names sent by
// the server checked against the directory they must stay in, the fixed-width
// name fields of the wire, and a file that replaces its target only when it is
// complete. Owns the open files of its objects and a counter that keeps the
// names of new files apart; calls POSIX.
//
// Rules a transfer keeps:
//   1. A file received from the server is written to a new file beside its
//      target and renamed onto it only when the transfer is complete, so a
//      refused or broken transfer leaves the existing file as it was.
//   2. The new file takes the target's permissions when the target exists, else
//      read and write permission as the process's file mask allows. A target
//      that is a symbolic link is replaced where the link points.
//   3. File versions are the modification time as seconds since 1970 and the
//      size, both cut to 32 bits as the wire carries them; a file that cannot be
//      examined has time 0 and size 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talv {

struct FileVersion {
    uint32_t time = 0;
    uint32_t size = 0;
};

// 1 with the version of a regular file, else 0 (and the version 0, 0).
int GetLocalFileVersion(const std::string& name, FileVersion& version);

// A name the server sent that stays inside the directory it is put behind: not
// empty, not beginning with '/' or '\', no ':' and no ".." between separators.
bool IsContainedName(std::string_view name);

// The text of a fixed-width name field: up to its first zero byte, without the
// trailing blanks and control characters a padded field may carry.
std::string NameFieldText(const uint8_t* field, size_t width);
// The name, cut to width, with zero bytes after it up to width.
void FillNameField(uint8_t* field, size_t width, std::string_view name);

// A file read from start to end in pieces.
class LocalFileReader {
public:
    LocalFileReader() = default;
    ~LocalFileReader();
    LocalFileReader(const LocalFileReader&) = delete;
    LocalFileReader& operator=(const LocalFileReader&) = delete;

    bool Open(const std::string& name);
    // Bytes read into out (as many as the file still has, up to n); 0 at the
    // end; -1 on a read error.
    long Read(uint8_t* out, size_t n);
    void Close();

private:
    int fd_ = -1;
};

// Rule 1: a file that takes the place of its target when committed.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile() { Abandon(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the new file beside the target; false when the target's directory
    // does not exist or cannot be written, or the target is no regular file.
    bool Create(const std::string& target);
    // All n bytes written, or false.
    bool Write(const uint8_t* bytes, size_t n);
    // Closes the new file and renames it onto the target; false when that fails
    // (the target is then as it was).
    bool Commit();
    // Closes and removes the new file; the target stays as it was.
    void Abandon();

private:
    int fd_ = -1;
    std::string target_;
    std::string temporary_;
};

}  // namespace talv
