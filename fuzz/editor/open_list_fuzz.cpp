// The first bytes of a library member as the open list reads a panel's title
// from them, and a save its menu and toolbar names: any lengths, the reads
// kept inside the bytes and the title to its 20 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/editor_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly as many bytes as given, so that a read past them is caught.
    std::vector<uint8_t> member(data, data + size);
    const std::string title = kiv::editor::OpenListTitle(kiv::ByteView(member.data(), member.size()));
    if (title.size() > 20) std::abort();
    kiv::editor::StoredMemberNames(kiv::ByteView(member.data(), member.size()));
    return 0;
}
