// A working copy of n bytes: on the stack up to N, so that the usual sizes
// take no allocation on every field left; larger ones on the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kiv {

template <size_t N>
class ScratchBytes {
public:
    // Left unwritten, for a writer that fills what is read.
    explicit ScratchBytes(size_t n) : size_(n) {
        if (n > N) heap_.resize(n);
    }
    ScratchBytes(size_t n, uint8_t fill) : size_(n) {
        if (n > N) heap_.assign(n, fill);
        else std::memset(local_, fill, n);
    }
    ScratchBytes(const uint8_t* from, size_t n) : size_(n) {
        if (n > N) heap_.assign(from, from + n);
        else if (n) std::memcpy(local_, from, n);
    }
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;
    uint8_t* data() { return size_ > N ? heap_.data() : local_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    uint8_t local_[N];
    std::vector<uint8_t> heap_;
};

}  // namespace kiv
