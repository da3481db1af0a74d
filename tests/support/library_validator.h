// Checks a panel library file on its own, without the runtime's reader: the
// head, the directory (size, sorted names, free areas first in offset order,
// unused bytes zero), every entry against its member head, free areas zero
// and within their limit, no two blocks overlapping, and the end offset
// against the file. Tests run it after every operation that writes a library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::test {

struct LibraryMember {
    std::string name;  // 8 characters as stored
    uint32_t offset = 0;
    std::vector<uint8_t> data;
};

struct LibraryFreeArea {
    uint32_t offset = 0;
    uint16_t length = 0;
};

struct LibraryReport {
    std::vector<std::string> problems;
    uint16_t directoryLength = 0;
    uint16_t count = 0;
    uint32_t endOffset = 0;
    std::vector<LibraryMember> members;  // directory order
    std::vector<LibraryFreeArea> freeAreas;

    bool Ok() const { return problems.empty(); }
    std::string Text() const;  // the problems, one a line
    const LibraryMember* Find(std::string_view name) const;  // name blank-padded to 8
};

// allowTail: bytes behind the end offset are allowed (a write that failed or
// was cut off leaves them; nobody refers to them).
LibraryReport ValidateLibraryBytes(const std::vector<uint8_t>& file, bool allowTail = false);
LibraryReport ValidateLibraryFile(const std::string& path, bool allowTail = false);

std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Whether any open file description, of this process or another, holds a
// lock in the access range of a library (the first 9,999,999 bytes): the
// probe asks from a description of its own.
bool LockHeldOn(const std::string& path);
// "AB" -> "AB      "
std::string PaddedName(std::string_view name);

}  // namespace kiv::test
