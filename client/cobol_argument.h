// CobolArgument: the caller's description of one argument of a remote call, in
// its 64-bit form (the copybook examples/copybooks/TALVARG.cpy declares it for
// COBOL). An argument list is a 16-bit count, passed by value, and the address
// of that many 16-byte entries. Little-endian, no alignment asked:
//   offset size meaning
//        0    8  address of the argument's data area (USAGE POINTER)
//        8    4  length of the area in bytes (BINARY-LONG UNSIGNED)
//       12    4  area size: for an entry whose length is 0, how many bytes a
//                returned value may fill (BINARY-LONG UNSIGNED); else not read
// Rules of a reply:
//   1. A returned value goes into the area; what does not fit is read from the
//      connection and dropped, never written past the area, and the error log
//      names the argument with both lengths.
//   2. An entry of length 0 is sent empty; its reply fills at most the area size
//      and the length becomes the number of bytes written. An area size of 0
//      (an older caller) therefore receives nothing.
//   3. Returned values beyond the entries passed are read and dropped (and
//      logged).
// Example: an entry for a 100-byte field at 0x00007F0012345678 is
//   78 56 34 12 00 7F 00 00  64 00 00 00  00 00 00 00
// Header only; owns nothing.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"

namespace talv {

constexpr size_t kCobolArgumentSize = 16;

class CobolArgumentList {
public:
    CobolArgumentList() = default;
    CobolArgumentList(void* entries, int count)
        : entries_(entries, entries && count > 0 ? static_cast<size_t>(count) * kCobolArgumentSize : 0),
          count_(entries && count > 0 ? count : 0) {}

    int count() const { return count_; }
    uint8_t* Address(int i) const {
        return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(entries_.U64(Offset(i))));
    }
    uint32_t Length(int i) const { return entries_.U32(Offset(i) + 8); }
    void SetLength(int i, uint32_t n) const { entries_.SetU32(Offset(i) + 8, n); }
    uint32_t AreaSize(int i) const { return entries_.U32(Offset(i) + 12); }

    // The caller's area as its length states; empty without an address.
    kiv::ByteView Bytes(int i) const {
        if (i < 0 || i >= count_) return {};
        return kiv::ByteView(Address(i), Length(i));
    }

    // At most n entries, from entry first on.
    CobolArgumentList Tail(int first, int n) const {
        if (first < 0 || first >= count_ || n <= 0) return {};
        return CobolArgumentList(entries_.data() + Offset(first), n < count_ - first ? n : count_ - first);
    }

    // The bytes a reply may write for entry i (rules 1 and 2).
    kiv::ByteView Area(int i) const {
        if (i < 0 || i >= count_) return {};
        uint32_t n = Length(i) ? Length(i) : AreaSize(i);
        return kiv::ByteView(Address(i), n);
    }

private:
    static size_t Offset(int i) { return static_cast<size_t>(i) * kCobolArgumentSize; }
    kiv::ByteView entries_;
    int count_ = 0;
};

}  // namespace talv
