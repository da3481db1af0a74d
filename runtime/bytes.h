// Little-endian access to byte buffers. Every record, caller block, member and
// file is bytes: nothing overlays a struct on them, and every read or write goes
// through memcpy so that unaligned, moving store objects are safe.
//
// ByteView is a pointer with its end. Reads past the end give 0 and writes past
// it are dropped, so a wrong size from a caller or a file can never reach
// memory outside the block the view was made for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kiv {

inline uint16_t LoadU16(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline int16_t LoadI16(const void* p) { return static_cast<int16_t>(LoadU16(p)); }
inline uint32_t LoadU32(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline int32_t LoadI32(const void* p) { return static_cast<int32_t>(LoadU32(p)); }
inline void StoreU16(void* p, uint16_t v) {
    auto* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreI16(void* p, int16_t v) { StoreU16(p, static_cast<uint16_t>(v)); }
inline void StoreU32(void* p, uint32_t v) {
    // Written out, so that the compiler makes it one store.
    auto* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
inline void StoreI32(void* p, int32_t v) { StoreU32(p, static_cast<uint32_t>(v)); }
inline uint64_t LoadU64(const void* p) {
    return static_cast<uint64_t>(LoadU32(p)) |
           (static_cast<uint64_t>(LoadU32(static_cast<const uint8_t*>(p) + 4)) << 32);
}
inline void StoreU64(void* p, uint64_t v) {
    StoreU32(p, static_cast<uint32_t>(v));
    StoreU32(static_cast<uint8_t*>(p) + 4, static_cast<uint32_t>(v >> 32));
}

// A caller's or a record's signed 16-bit size, as a byte count: negatives are 0.
inline size_t ClampSize(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// Fills a large buffer through the C library, whose memset uses the widest
// stores the processor has; inlined with a known size, it would be narrow ones.
inline void FillWide(void* p, uint8_t v, size_t n) {
    asm("" : "+r"(n));  // a size the compiler no longer knows
    std::memset(p, v, n);
}

class ByteView {
public:
    ByteView() = default;
    ByteView(uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    ByteView(void* data, size_t size) : ByteView(static_cast<uint8_t*>(data), size) {}

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    explicit operator bool() const { return data_ != nullptr; }

    // True when [offset, offset + n) lies inside the view.
    bool Holds(size_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }

    // The part [offset, offset + n), cut to what the view holds.
    ByteView Sub(size_t offset, size_t n) const {
        if (offset >= size_) return ByteView(data_ ? data_ + size_ : nullptr, 0);
        return ByteView(data_ + offset, std::min(n, size_ - offset));
    }
    ByteView From(size_t offset) const { return Sub(offset, size_); }

    uint8_t Byte(size_t i) const { return i < size_ ? data_[i] : 0; }
    void SetByte(size_t i, uint8_t v) const {
        if (i < size_) data_[i] = v;
    }
    int16_t I16(size_t off) const { return Holds(off, 2) ? LoadI16(data_ + off) : 0; }
    uint16_t U16(size_t off) const { return Holds(off, 2) ? LoadU16(data_ + off) : 0; }
    int32_t I32(size_t off) const { return Holds(off, 4) ? LoadI32(data_ + off) : 0; }
    uint32_t U32(size_t off) const { return Holds(off, 4) ? LoadU32(data_ + off) : 0; }
    uint64_t U64(size_t off) const { return Holds(off, 8) ? LoadU64(data_ + off) : 0; }
    void SetI16(size_t off, int16_t v) const {
        if (Holds(off, 2)) StoreI16(data_ + off, v);
    }
    void SetU16(size_t off, uint16_t v) const {
        if (Holds(off, 2)) StoreU16(data_ + off, v);
    }
    void SetI32(size_t off, int32_t v) const {
        if (Holds(off, 4)) StoreI32(data_ + off, v);
    }
    void SetU32(size_t off, uint32_t v) const {
        if (Holds(off, 4)) StoreU32(data_ + off, v);
    }
    void SetU64(size_t off, uint64_t v) const {
        if (Holds(off, 8)) StoreU64(data_ + off, v);
    }

    // Copies min(n, room) bytes in or out; returns the count copied.
    size_t CopyIn(size_t off, const void* src, size_t n) const {
        if (off >= size_ || !src) return 0;
        n = std::min(n, size_ - off);
        std::memmove(data_ + off, src, n);
        return n;
    }
    size_t CopyOut(size_t off, void* dst, size_t n) const {
        if (off >= size_ || !dst) return 0;
        n = std::min(n, size_ - off);
        std::memmove(dst, data_ + off, n);
        return n;
    }
    void Fill(uint8_t v) const {
        if (size_) std::memset(data_, v, size_);
    }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace kiv
