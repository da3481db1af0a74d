#include "runtime/blocks.h"

#include <cstring>

namespace kiv {
namespace {

constexpr size_t kTableOffset = 2;  // after the result word or the total length

bool TableHolds(size_t tableSize, int k) {
    return k >= 0 && tableSize >= 2 * static_cast<size_t>(k) + 2;
}

// Parts laid out behind a table at kTableOffset of `bytes`, each cut to it
// (rule 2). dSize is used only when the part D size is known; else D is the rest.
ElementParts LayOutParts(ByteView bytes, size_t tableSize, size_t bSize, size_t cSize,
                         const size_t* dSize) {
    ElementParts p;
    size_t at = kTableOffset;
    p.a = bytes.Sub(at, tableSize);
    at += tableSize;
    p.b = bytes.Sub(at, bSize);
    at += bSize;
    p.c = bytes.Sub(at, cSize);
    at += cSize;
    p.d = dSize ? bytes.Sub(at, *dSize) : bytes.From(at);
    return p;
}

}  // namespace

size_t CopyPart(ByteView dst, ByteView src) {
    size_t n = std::min(dst.size(), src.size());
    if (n) std::memmove(dst.data(), src.data(), n);
    return n;
}

TextBlock::TextBlock(uint8_t* block) {
    if (!block) return;
    length_ = LoadI16(block + kResultWordSize);
    text_ = ByteView(block + kResultWordSize + 2, ClampSize(length_));
}

CompositeBlock::CompositeBlock(uint8_t* block, int partDWord) {
    if (!block) return;
    // Only word 0 is read before the table's size is known.
    const size_t tableSize = ClampSize(LoadI16(block + kTableOffset));
    auto word = [&](int k) -> size_t {
        return TableHolds(tableSize, k) ? ClampSize(LoadI16(block + kTableOffset + 2 * k)) : 0;
    };
    const size_t b = word(1), c = word(2);
    const size_t d = partDWord > 2 ? word(partDWord) : 0;
    bytes_ = ByteView(block, kTableOffset + tableSize + b + c + d);
    parts_ = LayOutParts(bytes_, tableSize, b, c, &d);
}

// The table view is cut to the block or element, so a word it cannot hold is absent.
bool PartsView::HasWord(int k) const { return TableHolds(parts_.a.size(), k); }
int16_t PartsView::Word(int k) const { return HasWord(k) ? parts_.a.I16(2 * k) : 0; }
void PartsView::SetWord(int k, int16_t v) const {
    if (HasWord(k)) parts_.a.SetI16(2 * k, v);
}

ElementRecord::ElementRecord(ByteView bytes) {
    total_ = bytes.U16(0);
    // Parsed on every field lookup: a record whose parts all fit is laid out
    // as the cuts below would lay it out, without them.
    if (total_ <= bytes.size()) {
        const uint8_t* p = bytes.data();
        const size_t tableSize = total_ >= kTableOffset + 6 ? ClampSize(LoadI16(p + kTableOffset)) : 0;
        if (tableSize >= 6) {
            const size_t b = ClampSize(LoadI16(p + kTableOffset + 2)), c = ClampSize(LoadI16(p + kTableOffset + 4));
            const size_t d = kTableOffset + tableSize + b + c;
            if (d <= total_) {
                bytes_ = ByteView(bytes.data(), total_);
                parts_ = {ByteView(bytes.data() + kTableOffset, tableSize),
                          ByteView(bytes.data() + kTableOffset + tableSize, b),
                          ByteView(bytes.data() + kTableOffset + tableSize + b, c), ByteView(bytes.data() + d, total_ - d)};
                return;
            }
        }
    }
    bytes_ = bytes.Sub(0, total_);
    const size_t tableSize = ClampSize(bytes_.I16(kTableOffset));
    auto word = [&](int k) -> size_t {
        return TableHolds(tableSize, k) ? ClampSize(bytes_.I16(kTableOffset + 2 * k)) : 0;
    };
    parts_ = LayOutParts(bytes_, tableSize, word(1), word(2), nullptr);
}


ElementRecord SectionElementAt(ByteView section, size_t offset) {
    if (!section.Holds(offset, 2)) return ElementRecord(ByteView());
    const size_t total = section.U16(offset);
    if (total < 2 || total > section.size() - offset) return ElementRecord(ByteView());
    return ElementRecord(section.Sub(offset, total));
}

SectionElements::Iterator::Iterator(ByteView section, size_t offset)
    : section_(section), offset_(offset), element_(SectionElementAt(section, offset)) {
    if (element_.Bytes().empty()) offset_ = section_.size();
}

SectionElements::Iterator& SectionElements::Iterator::operator++() {
    offset_ += element_.TotalLength();
    element_ = SectionElementAt(section_, offset_);
    if (element_.Bytes().empty()) offset_ = section_.size();
    return *this;
}

}  // namespace kiv
