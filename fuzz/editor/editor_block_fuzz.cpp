// One input: a RUN-EDITOR block laid out by the input bytes (table words,
// options, key and menu-id lists, a library name), exactly as long as its
// table says, and a few user events for the scripted display. The editor
// runs on the built kiv.pan; libraries stay in the fuzzer's directory (the
// name holds no separator). Every session ends: the events run out and the
// editor leaves as if its window were closed.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_ops.h"
#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/scripted_display.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Word() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
};

constexpr int16_t kCommands[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 41, 42, 47, 52, 53, 61, 85, 101,
                                 106, 121, 142, 161, 163, 165, 999, 1};
constexpr int16_t kKeys[] = {13, 27, 316, 371, 372, 501, 503, 512, 515, 520, 526, -3, -5, -9, -10, -11, 0};

void Fresh() {
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::CloseAllLibraries();
    kiv::ResetCurrentPointerTable();
    kiv::scripted::Reset();
    kiv::editor::ResetEditorState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string config = std::string("KIVDIR=") + KIV_EDITOR_PANELS_DIR + " ";
    Fresh();
    kiv::SetConfigText(config.c_str(), static_cast<int>(config.size()));
    Input in{data, size};

    // The table: size 0 (a plain call) or up to 7 words, each part 0-40 bytes.
    const uint8_t shape = in.Byte();
    const int words = shape % 8;
    int16_t table[7] = {};
    table[0] = static_cast<int16_t>(2 * words);
    for (int k = 1; k < words; ++k) table[k] = static_cast<int16_t>(in.Byte() % 41);
    size_t parts = 0;
    for (int k = 1; k < words; ++k)
        if (k != 3) parts += static_cast<size_t>(table[k]);
    std::vector<uint8_t> block(2 + 2 * static_cast<size_t>(words) + parts + (words == 0 ? 14 : 0), 0);
    for (int k = 0; k < words; ++k) kiv::StoreI16(&block[2 + 2 * static_cast<size_t>(k)], table[k]);
    if (words > 0)
        for (size_t i = 2 + 2 * static_cast<size_t>(words); i < block.size(); ++i) block[i] = in.Byte();
    // A library name in this directory only: letters, digits and dots.
    if (words > 6 && table[6] > 0) {
        uint8_t* name = &block[block.size() - static_cast<size_t>(table[6])];
        for (int i = 0; i < table[6]; ++i)
            if (name[i] == '/' || name[i] == '\\' || name[i] == ':' || name[i] < ' ') name[i] = 'a' + (name[i] % 26);
    }

    std::vector<kiv::scripted::Event> events;
    const int count = in.Byte() % 24;
    for (int i = 0; i < count; ++i) {
        const uint8_t pick = in.Byte();
        if (pick & 1) events.push_back(kiv::scripted::Command(kCommands[(pick >> 1) % (sizeof kCommands / 2)]));
        else events.push_back(kiv::scripted::Key(kKeys[(pick >> 1) % (sizeof kKeys / 2)]));
    }
    kiv::scripted::QueueEvents(events);
    kiv::editor::RunEditorSession(block.data());
    // A session left open by an early return is resumed once and left.
    if (kiv::editor::Editor().active) {
        std::vector<uint8_t> plain(16, 0);
        kiv::scripted::QueueEvents({kiv::scripted::Key(27), kiv::scripted::Command(28)});
        kiv::editor::RunEditorSession(plain.data());
    }
    Fresh();
    return 0;
}
