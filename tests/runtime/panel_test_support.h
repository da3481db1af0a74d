// Caller blocks for the panel, window and library tests, built as a COBOL
// program lays them out, and a fresh runtime per test.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/build.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/function_codes.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/library_block.h"
#include "tests/support/library_validator.h"
#include "tests/support/scripted_display.h"
#include "tests/support/temp_dir.h"

namespace kiv::test {

// Builds the byte blocks that the runtime's calls take, sends them through the dispatcher and puts
// the runtime back to an empty state between tests. A test fills a block with one of the builders,
// passes it to Call, then reads the result word and any returned parts from the same bytes. Part
// offsets are computed from the block's table words, so tests name a part and a position in it,
// not a raw offset. The runtime's stores, windows, libraries and configuration are shared by the
// whole process, which is why the fixture resets them on both sides of each test.
inline std::array<uint8_t, 8> Name8(const std::string& s) {
    std::array<uint8_t, 8> n;
    std::string p = PaddedName(s);
    std::memcpy(n.data(), p.data(), 8);
    return n;
}

// A composite block: result word, table words, then parts B, C, D.
struct Block {
    std::vector<uint8_t> bytes;
    // The words as built. The part offsets come from this copy, so they stay put even if a call
    // rewrites the table inside bytes; Word reads the bytes instead.
    std::vector<int16_t> table;

    // Needs at least three words, because words 1 and 2 give the sizes of B and C. The size of D
    // is passed separately, as its place in the table differs between block kinds.
    Block(std::vector<int16_t> words, size_t d) : table(std::move(words)) {
        // Word 0 is the table's own length in bytes, so callers pass 0 there: five words give 10,
        // twelve give 24. It must be set before the loop below copies the table into the block.
        table[0] = static_cast<int16_t>(2 * table.size());
        bytes.assign(2 + 2 * table.size() + ClampSize(table[1]) + ClampSize(table[2]) + d, 0);
        for (size_t i = 0; i < table.size(); ++i) StoreI16(&bytes[2 + 2 * i], table[i]);
    }
    uint8_t* data() { return bytes.data(); }
    int16_t Result() const { return LoadI16(bytes.data()); }
    int16_t Word(int k) const { return LoadI16(&bytes[2 + 2 * static_cast<size_t>(k)]); }
    // The first 2 skips the result word. With a five-word table B starts at 12, and with 42 bytes
    // of B, C starts at 54.
    size_t BAt() const { return 2 + 2 * table.size(); }
    size_t CAt() const { return BAt() + ClampSize(table[1]); }
    size_t DAt() const { return CAt() + ClampSize(table[2]); }
    int16_t B(int word) const { return LoadI16(&bytes[BAt() + 2 * static_cast<size_t>(word)]); }
    void SetB(int word, int16_t v) { StoreI16(&bytes[BAt() + 2 * static_cast<size_t>(word)], v); }
    uint8_t& C(size_t i) { return bytes[CAt() + i]; }
    void SetC(size_t at, const std::string& s) { std::memcpy(&bytes[CAt() + at], s.data(), s.size()); }
    std::string CText(size_t at, size_t n) const { return std::string(&bytes[CAt() + at], &bytes[CAt() + at + n]); }
    void SetD(size_t at, const std::string& s) { std::memcpy(&bytes[DAt() + at], s.data(), s.size()); }
    std::string DText(size_t at, size_t n) const { return std::string(&bytes[DAt() + at], &bytes[DAt() + at + n]); }
};

// PanelBlock: table {24, 40, 76, D, pieces 1-8}.
inline Block PanelBlock(const std::string& name, std::vector<int16_t> pieces, int16_t d = -1) {
    int16_t sum = 0;
    for (int16_t p : pieces) sum = static_cast<int16_t>(sum + p);
    // A negative d means that D is just as long as its pieces together: pieces 10 and 6 give 16.
    // An explicit d, 0 included, lets a test make the two disagree.
    if (d < 0) d = sum;
    std::vector<int16_t> table = {0, 40, 76, d};
    for (int16_t p : pieces) table.push_back(p);
    while (table.size() < 12) table.push_back(0);
    // With up to eight pieces the table has 12 words, which puts B at 26, C at 66 and D at 142.
    Block b(table, ClampSize(d));
    b.SetC(0, PaddedName(name));
    return b;
}

// WindowBlock: table {10, 42, C, caption part, caption length}.
inline Block WindowBlock(const std::string& name, int16_t columns, int16_t rows, const std::string& caption = "",
                         int16_t captionPart = 80) {
    // The caption length is stored apart from the size of its part, so a short caption leaves zero
    // bytes behind it. The caption must fit in captionPart bytes, since SetD copies it whole.
    Block b({0, 42, static_cast<int16_t>(kWindowPartCSize), captionPart, static_cast<int16_t>(caption.size())},
            ClampSize(captionPart));
    b.SetB(4, columns);
    b.SetB(5, rows);
    b.SetC(0, PaddedName(name));
    b.SetD(0, caption);
    return b;
}

// Two bytes for the result word, then the eight-byte name; there is no table.
inline std::vector<uint8_t> NameBlock(const std::string& name) {
    std::vector<uint8_t> b(10, 0);
    std::string p = PaddedName(name);
    std::memcpy(&b[2], p.data(), 8);
    return b;
}

// One call through the dispatcher, as the exports make it; the result word.
inline int16_t Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    StoreI16(codeBlock, code);
    DispatchCall(codeBlock, block);
    return LoadI16(block);
}
inline int16_t Call(int16_t code, std::vector<uint8_t>& block) { return Call(code, block.data()); }
inline int16_t Call(int16_t code, Block& block) { return Call(code, block.data()); }
inline int16_t Call(int16_t code) {
    // For codes that need no arguments: zeroed, with the result word at its front.
    uint8_t block[16] = {};
    return Call(code, block);
}

// Empty stores, no library, no window, no configuration text.
inline void FreshRuntime() {
    CloseAllWindows();
    FreeObjectStore();
    CloseAllLibraries();
    DeleteScratchPanel();
    ResetIconBaseName();
    ResetCurrentPointerTable();
    SetConfigText("", 0);
    SetLibrarySync(false);
}

// Every test starts with empty stores, no library and no window, in a
// directory of its own.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // Runs before the members are destroyed, so libraries are closed while dir_ still exists and
    // the runtime is given an empty text before config_ goes away.
    void TearDown() override { Fresh(); }
    static void Fresh() {
        FreshRuntime();
        scripted::Reset();
    }
    void SetConfig(const std::string& key, const std::string& value) {
        // Entries accumulate and the whole text is handed over again each time, so earlier keys
        // stay set. The trailing blank separates one entry from the next.
        config_ += std::string(GetPrefix()) + key + "=" + value + " ";
        SetConfigText(config_.c_str(), static_cast<int>(config_.size()));
    }
    int16_t OpenLib(const std::string& path, const char* letters = "w ") {
        // The block lives only for this call; a test that needs more than the result word has to
        // build its own.
        auto b = LibraryBlockFor(path, letters);
        return Call(OPEN_LIBRARY, b);
    }
    int16_t CreateLib(const std::string& path, const char* letters = "w ") {
        auto b = LibraryBlockFor(path, letters);
        return Call(CREATE_LIBRARY, b);
    }
    TempDir dir_;
    std::string config_;
};

}  // namespace kiv::test
