// One input: the bytes of a block scratch file as anything may have left it.
// The reader's records must stay inside their kind's block, and pasting them
// (both layouts) into the panel the editor holds must not fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/block_operations.h"
#include "editor/editor_ops.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/scripted_display.h"

namespace {

void Fresh() {
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::CloseAllLibraries();
    kiv::ResetCurrentPointerTable();
    kiv::scripted::Reset();
    kiv::editor::ResetEditorState();
}

// Every record is a whole block of its kind: table, parts and D inside it.
void CheckRecords(const kiv::editor::ScratchContents& c) {
    auto check = [](const kiv::editor::ScratchRecord& r) {
        if (r.block.size() < 10) std::abort();
        size_t sum = 2;
        for (int k = 0; k < 4; ++k) sum += static_cast<size_t>(kiv::LoadI16(&r.block[2 + 2 * static_cast<size_t>(k)]));
        if (sum != r.block.size()) std::abort();
    };
    for (const kiv::editor::ScratchEntry& e : c.entries) {
        check(e.item);
        for (const kiv::editor::ScratchRecord& m : e.members) check(m);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string config = std::string("KIVDIR=") + KIV_EDITOR_PANELS_DIR + " ";
    std::vector<uint8_t> bytes(data, data + size);
    for (int layout : {kiv::editor::kScratchCopyLayout, kiv::editor::kScratchAlignLayout}) {
        kiv::editor::ScratchContents c;
        kiv::editor::ReadScratchContents(kiv::ByteView(bytes.data(), bytes.size()), layout, c);
        CheckRecords(c);
    }

    Fresh();
    kiv::SetConfigText(config.c_str(), static_cast<int>(config.size()));
    // RUN-EDITOR on a new panel, returning at once with the editor open.
    std::vector<uint8_t> block(2 + 14 + 16 + 11, 0);
    const int16_t table[7] = {14, 16, 11, 0, 0, 0, 0};
    for (size_t k = 0; k < 7; ++k) kiv::StoreI16(&block[2 + 2 * k], table[k]);
    std::memcpy(&block[32], "FUZZ    nn", 10);
    kiv::editor::RunEditorSession(block.data());
    if (kiv::editor::Editor().active && !kiv::editor::ScratchFileName().empty()) {
        std::string path = kiv::editor::ScratchFileName();
        for (char& ch : path)
            if (ch == '\\') ch = '/';
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                        static_cast<std::streamsize>(size));
        kiv::editor::PasteBlock(2, 3, nullptr);
        const uint8_t letters[9] = {static_cast<uint8_t>(size ? data[0] : 'l'), 'y', 'n', '0', '1', '0', '0', 'y', 'y'};
        const kiv::editor::AlignOptions options = kiv::editor::ParseAlignOptions(letters);
        kiv::editor::PasteBlock(0, 0, &options);
    }
    kiv::editor::DeleteScratchFile();
    Fresh();
    return 0;
}
