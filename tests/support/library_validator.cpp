/*
 * Checks the bytes of a library file against its layout and gathers what it finds in a report. The
 * path form reads the whole file and hands the bytes to the byte form, which checks the head, then
 * each directory entry in order, then the blocks for overlaps. A finding becomes a line of text
 * and checking goes on, except where the directory could not be read within the file. Members
 * whose bytes lie within the file are copied into the report, even when other findings exist, and
 * are looked up there by padded name.
 */
#include "tests/support/library_validator.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kiv::test {
namespace {

// Little-endian and without a bounds check: the caller must have made sure that at + 1 is inside
// the file.
uint16_t U16(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}
uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint32_t>(U16(f, at)) | (static_cast<uint32_t>(U16(f, at + 2)) << 16);
}

struct Block {
    uint64_t from, to;
    std::string what;
};

}  // namespace

// Names are compared at exactly 8 characters: "AB" gains six spaces, and a longer name is cut.
std::string PaddedName(std::string_view name) {
    std::string s(name.substr(0, 8));
    s.resize(8, ' ');
    return s;
}

std::string LibraryReport::Text() const {
    std::string out;
    for (const auto& p : problems) out += p + "\n";
    return out;
}

const LibraryMember* LibraryReport::Find(std::string_view name) const {
    const std::string key = PaddedName(name);
    for (const auto& m : members)
        if (m.name == key) return &m;
    return nullptr;
}

// A file that cannot be opened gives no bytes, which validation then reports as a missing head.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Asks about a write lock without taking one, so a read lock of another holder counts too. False
// also when the file cannot be opened or the query fails.
bool LockHeldOn(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 9999999;
    const bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    close(fd);
    return held;
}

LibraryReport ValidateLibraryFile(const std::string& path, bool allowTail) {
    return ValidateLibraryBytes(ReadWholeFile(path), allowTail);
}

LibraryReport ValidateLibraryBytes(const std::vector<uint8_t>& f, bool allowTail) {
    LibraryReport r;
    auto problem = [&r](const std::string& text) { r.problems.push_back(text); };
    if (f.size() < 16) {
        problem("file of " + std::to_string(f.size()) + " bytes has no head");
        return r;
    }
    for (int i = 0; i < 8; ++i)
        if (f[i]) problem("head byte " + std::to_string(i) + " is not zero");
    r.directoryLength = U16(f, 8);
    r.count = U16(f, 10);
    r.endOffset = U32(f, 12);
    // The directory length counts from byte 10, so it includes the count and end offset (6 bytes)
    // before the entries. Three entries need 6 + 42 = 48, and blocks can then start at 58.
    const uint64_t start = uint64_t{r.directoryLength} + 10;
    if (r.directoryLength > 32757) problem("directory length above 32757");
    if (6 + 14ull * r.count > r.directoryLength) {
        problem("directory of " + std::to_string(r.directoryLength) + " bytes cannot hold " +
                std::to_string(r.count) + " entries");
        return r;
    }
    // Past this point every entry lies within the file, so the loop below can read them unchecked.
    if (start > f.size()) {
        problem("directory passes the end of the file");
        return r;
    }
    for (uint64_t i = 16 + 14ull * r.count; i < start; ++i)
        if (f[i]) {
            problem("unused directory byte " + std::to_string(i) + " is not zero");
            break;
        }
    if (r.endOffset < start) problem("end offset inside the directory");
    if (r.endOffset > f.size()) problem("end offset passes the end of the file");
    if (!allowTail && r.endOffset != f.size())
        problem("file is " + std::to_string(f.size()) + " bytes, end offset " +
                std::to_string(r.endOffset));

    std::vector<Block> blocks;
    std::string previousName;
    bool named = false;
    uint32_t previousFree = 0;
    for (int i = 0; i < r.count; ++i) {
        const size_t e = 16 + 14 * static_cast<size_t>(i);
        std::string name(reinterpret_cast<const char*>(&f[e]), 8);
        const uint32_t offset = U32(f, e + 8);
        const uint16_t length = U16(f, e + 12);
        const std::string where = "entry " + std::to_string(i);
        const bool isFree = name == std::string(8, '\0');
        // Summed in 64 bits so that a large offset cannot wrap round to a small end. A named block
        // has 10 bytes more than its length, for the name and length repeated in its head; a free
        // area has no head.
        uint64_t to = offset + uint64_t{length} + (isFree ? 0 : 10);
        if (offset < start) problem(where + " points into the directory");
        if (to > r.endOffset) problem(where + " passes the end offset");
        if (isFree) {
            if (named) problem(where + ": free area after a named entry");
            // Free areas come first, by rising offset; named entries follow, by rising name
            // without duplicates.
            if (i > 0 && !named && offset <= previousFree) problem(where + ": free areas out of order");
            if (length == 0) problem(where + ": free area of length 0");
            if (length > 32757) problem(where + ": free area above 32757");
            previousFree = offset;
            for (uint64_t b = offset; b < to && b < f.size(); ++b)
                if (f[b]) {
                    problem(where + ": free area holds data at " + std::to_string(b));
                    break;
                }
            r.freeAreas.push_back({offset, length});
            blocks.push_back({offset, to, where});
            continue;
        }
        if (named && name <= previousName) problem(where + " '" + name + "' is not after '" + previousName + "'");
        named = true;
        previousName = name;
        blocks.push_back({offset, to, where + " '" + name + "'"});
        // The end offset checks have already reported this case; going on would read past the
        // bytes.
        if (to > f.size()) continue;
        if (std::string(reinterpret_cast<const char*>(&f[offset]), 8) != name || U16(f, offset + 8) != length)
            problem(where + " '" + name + "': head does not repeat the entry");
        LibraryMember m;
        m.name = name;
        m.offset = offset;
        m.data.assign(f.begin() + offset + 10, f.begin() + static_cast<long>(to));
        r.members.push_back(std::move(m));
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.from < b.from; });
    // After sorting, comparing neighbours is enough to reveal that an overlap exists, though not
    // to name every pair. Blocks that merely touch pass.
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i].from < blocks[i - 1].to)
            problem(blocks[i].what + " overlaps " + blocks[i - 1].what);
    return r;
}

}  // namespace kiv::test
