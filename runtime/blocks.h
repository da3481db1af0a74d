// Parameter blocks and element records: views over a caller's block or a
// stored element that know the size of every part and never reach outside
// them, the copy rule between parts, and the walk over a section of elements.
// Owns no state; calls only runtime/bytes.h.
//
// All integers little-endian; sizes are signed 16-bit words, and a negative
// size counts as 0.
//
// NameBlock:  0 2 result word | 2 8 name, blank-padded
// TextBlock:  0 2 result word | 2 2 text length (signed) | 4 n text
//
// Composite block (the caller's form of an element):
//   offset        size  meaning
//        0           2  result word
//        2           T  LengthsTable (part A): word 0 = T, its own size in bytes;
//                       word 1 = B, word 2 = C; words 3.. belong to the block type
//    2 + T           B  part B, numeric words
//    2 + T + B       C  part C, letters and names
//    2 + T + B + C   D  part D; a block carries no total length, so D is sized by
//                       a LengthsTable word the block type names (none: D is 0)
//
// ElementRecord (the stored form):
//   offset        size  meaning
//        0           2  total length L, this word included (u16)
//        2           T  LengthsTable, as above
//    2 + T           B  part B
//    2 + T + B       C  part C
//    2 + T + B + C   -  part D: the rest of the element, to L
//
// Rules every view keeps:
//  1. A table word k exists only when T >= 2k + 2; a missing word reads as 0
//     and a write to it is dropped, so a short table gives empty parts.
//  2. Every part is cut to the block's extent (caller) or to L and the buffer
//     (element): a part that a size places outside is empty or shorter.
//  3. A part moves between two views at the smaller of their sizes (CopyPart).
//
// Example: the composite block
//   00 00 | 08 00 04 00 02 00 03 00 | 01 00 02 00 | 61 62 | 78 79 7A
// with part D sized by word 3 has part B words {1, 2}, part C "ab" and part D
// "xyz"; stored, the same element is
//   11 00 | 06 00 04 00 02 00 | 01 00 02 00 | 61 62 | 78 79 7A
// (L = 17; a table of 6 bytes, part D runs to the end of the element).
//
// Section: ElementRecords end to end; the next element starts where the total
// length says and the walk ends when the offset reaches the section's size.
// A total length below 2 or one that passes the section's end ends the walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

inline constexpr size_t kResultWordSize = 2;
inline constexpr size_t kNameLength = 8;
// The LengthsTable word that sizes part D in the blocks that have one (panel,
// window, field and static item blocks).
inline constexpr int kPartDSizeWord = 3;
inline constexpr int kNoPartDWord = -1;

// Parts A-D of an element or of a caller's composite block.
struct ElementParts {
    ByteView a;  // the LengthsTable
    ByteView b;
    ByteView c;
    ByteView d;
};

// Copies the smaller of the two sizes from src to dst; returns the count.
size_t CopyPart(ByteView dst, ByteView src);

class NameBlock {
public:
    explicit NameBlock(uint8_t* block) : bytes_(block, kResultWordSize + kNameLength) {}
    ByteView Bytes() const { return bytes_; }
    ByteView Name() const { return bytes_.Sub(kResultWordSize, kNameLength); }

private:
    ByteView bytes_;
};

class TextBlock {
public:
    explicit TextBlock(uint8_t* block);
    int16_t Length() const { return length_; }  // the caller's word, as given
    ByteView Text() const { return text_; }     // that many bytes, none when negative

private:
    int16_t length_ = 0;
    ByteView text_;
};

// What a composite block and an element share: the parts and the table words.
class PartsView {
public:
    ByteView Bytes() const { return bytes_; }
    ElementParts Parts() const { return parts_; }
    ByteView Table() const { return parts_.a; }
    ByteView PartB() const { return parts_.b; }
    ByteView PartC() const { return parts_.c; }
    ByteView PartD() const { return parts_.d; }

    // Table word k (rule 1).
    bool HasWord(int k) const;
    int16_t Word(int k) const;
    void SetWord(int k, int16_t v) const;

protected:
    ByteView bytes_;
    ElementParts parts_;
};

class CompositeBlock : public PartsView {
public:
    // partDWord: the table word that sizes part D, or kNoPartDWord. Bytes()
    // runs from the result word to the end of part D.
    explicit CompositeBlock(uint8_t* block, int partDWord = kNoPartDWord);
};

class ElementRecord : public PartsView {
public:
    // bytes: from the element's start to the end of the buffer it lies in.
    // Bytes() is the element cut to that buffer.
    explicit ElementRecord(ByteView bytes);
    uint16_t TotalLength() const { return total_; }  // as stored

private:
    uint16_t total_ = 0;
};

// The element at offset in a section, or an empty view (Bytes().empty()) when
// the offset is at the end or the element there is malformed.
ElementRecord SectionElementAt(ByteView section, size_t offset);

// The elements of a section in order: for (ElementRecord e : SectionElements(s)).
class SectionElements {
public:
    explicit SectionElements(ByteView section) : section_(section) {}

    class Iterator {
    public:
        Iterator(ByteView section, size_t offset);
        ElementRecord operator*() const { return element_; }
        Iterator& operator++();
        bool operator==(const Iterator& o) const { return offset_ == o.offset_; }
        size_t Offset() const { return offset_; }

    private:
        ByteView section_;
        size_t offset_;
        ElementRecord element_;
    };

    Iterator begin() const { return Iterator(section_, 0); }
    Iterator end() const { return Iterator(section_, section_.size()); }

private:
    ByteView section_;
};

}  // namespace kiv
