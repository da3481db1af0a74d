// One input is one library file. Whatever it holds, the runtime may refuse
// it or read members as absent, but never reads or writes outside a buffer.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/panel_object.h"
#include "runtime/window_list.h"
#include "tests/support/library_block.h"

namespace {

std::string WorkFile() {
    static std::string path = [] {
        char pattern[] = "/tmp/libfuzz.XXXXXX";
        const char* dir = mkdtemp(pattern);
        return std::string(dir ? dir : "/tmp") + "/input.pan";
    }();
    return path;
}

using kiv::test::LibraryBlockFor;

void ReadEverything() {
    uint8_t entry[8 + kiv::kMemberPreviewSize];
    std::memset(entry, ' ', 8);
    std::vector<std::vector<uint8_t>> names;
    while (kiv::NextMemberName(kiv::ByteView(entry, sizeof entry), 2, nullptr, nullptr) == 0 && names.size() < 3000)
        names.emplace_back(entry, entry + 8);
    uint8_t none[8] = {};
    uint32_t offset = 0;
    int slot = -1;
    for (int i = 0; i < 3000 && kiv::NextMemberName(kiv::ByteView(none, 8), 1, &slot, &offset) == 0; ++i) {
    }
    static const uint8_t window[8] = {'F', 'U', 'Z', 'Z', ' ', ' ', ' ', ' '};
    kiv::EnsureDefaultWindow(window, 0);
    for (auto& name : names) {
        uint16_t n = kiv::FindMemberLength(name.data());
        std::vector<uint8_t> data(n);
        kiv::ReadMember(name.data(), kiv::ByteView(data.data(), data.size()));
        kiv::LoadPanel(name.data());
        kiv::DropPanelObject(name.data());
    }
}

// Input starting with 'L': a real library built from a recipe (a count of
// members, each a name byte and a length byte), then the rest of the input
// laid over the file as changes (offset word, byte) - directories that are
// nearly right. Any other input is the file itself.
void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 'L') {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        return;
    }
    unlink(path.c_str());
    auto block = LibraryBlockFor(path, "w ");
    if (kiv::CreateLibrary(block.data()) != 0) return;
    size_t at = 2;
    for (int i = 0; i < data[1] && at + 1 < size; ++i, at += 2) {
        uint8_t name[8] = {'M', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        name[1] = static_cast<uint8_t>('A' + data[at] % 26);
        name[2] = static_cast<uint8_t>('A' + data[at] / 26 % 26);
        std::vector<uint8_t> member(static_cast<size_t>(data[at + 1]) * 7, data[at]);
        if (data[at] % 5 == 0) kiv::DeleteMember(name);
        else kiv::WriteMember(name, member.data(), static_cast<uint16_t>(member.size()));
    }
    kiv::CloseLibrary();
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return;
    for (; at + 2 < size; at += 3) {
        std::fseek(f, data[at] | (data[at + 1] << 8), SEEK_SET);
        std::fputc(data[at + 2], f);
    }
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WorkFile();
    kiv::SetLibrarySync(false);
    WriteInput(path, data, size);
    auto readOnly = LibraryBlockFor(path, "r ");
    if (kiv::OpenLibrary(readOnly.data()) == 0) {
        ReadEverything();
        kiv::CloseLibrary();
    }
    auto writable = LibraryBlockFor(path, "w ");
    if (kiv::OpenLibrary(writable.data()) == 0) {
        static const uint8_t name[8] = {'Z', 'Z', 'F', 'U', 'Z', 'Z', ' ', ' '};
        std::vector<uint8_t> member(size % 700, 0x5A);
        kiv::WriteMember(name, member.data(), static_cast<uint16_t>(member.size()));
        kiv::DeleteMember(name);
        ReadEverything();
    }
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    unlink(path.c_str());
    return 0;
}
