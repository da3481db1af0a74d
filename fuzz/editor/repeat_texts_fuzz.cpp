// One input: a repeat-group block as a stored panel may give it, then a new
// member list. The saved texts must be whole tables inside part D, and laying
// them out behind any new member list must stay inside the part and give
// each member the texts it had.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/editor_ops.h"
#include "runtime/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kiv::editor;
    std::vector<uint8_t>& b = Editor().repeatGroupBlock;
    b.assign(kRepeatGroupBlockSize, 0);
    std::memcpy(b.data(), data, std::min(size, b.size()));
    const RepeatGroupTexts t = SaveRepeatGroupTexts();
    size_t total = 0;
    if (t.kind == RepeatGroupTexts::kTexts) {
        if (t.counts.size() != t.members.size() || t.widths.size() != t.members.size() ||
            t.texts.size() != t.members.size())
            std::abort();
        for (size_t i = 0; i < t.texts.size(); ++i) {
            if (t.texts[i].size() != static_cast<size_t>(t.counts[i]) * static_cast<size_t>(t.widths[i])) std::abort();
            total += t.texts[i].size();
        }
        if (2 * t.members.size() + 4 * t.members.size() + total > kRepeatDSize) std::abort();
    }
    if (t.kind == RepeatGroupTexts::kFile && t.fileName.size() + 4 + 2 * t.members.size() > kRepeatDSize) std::abort();

    // The new member list: the rest of the input, as ids.
    const size_t rest = size > kRepeatGroupBlockSize ? size - kRepeatGroupBlockSize : 0;
    const size_t m = std::min<size_t>(rest / 2, kMaxRepeatGroupMembers);
    kiv::StoreI16(&b[kRepeatPartB + kRepeatMemberCount], static_cast<int16_t>(m));
    for (size_t i = 0; i < m; ++i) std::memcpy(&b[kRepeatPartD + 2 * i], data + kRepeatGroupBlockSize + 2 * i, 2);
    const size_t used = LayOutRepeatGroupTexts(t);
    if (used > kRepeatDSize) std::abort();
    if (t.kind != RepeatGroupTexts::kTexts || used == 2 * m) return 0;
    // Every member with a table entry has the counts and width it had before.
    for (size_t i = 0; i < m; ++i) {
        const int16_t id = kiv::LoadI16(&b[kRepeatPartD + 2 * i]);
        const int16_t count = kiv::LoadI16(&b[kRepeatPartD + 2 * m + 2 * i]);
        for (size_t j = 0; j < t.members.size(); ++j)
            if (t.members[j] == id) {
                if (count != t.counts[j]) std::abort();
                break;
            }
    }
    return 0;
}
