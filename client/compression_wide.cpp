// The run-length scan compiled for 256-bit lanes, taken when the processor
// has them (the same records, found 32 bytes at a time).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "client/compression.h"
#include "client/wire.h"

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#endif

#include "client/run_length_scan.h"

namespace talv {

#if defined(__x86_64__)
namespace {

// The 256-bit counterpart of NarrowLanes: RunLengthScan takes it as its parameter and calls the
// same names. Its functions hold AVX2 instructions, so they may run only after WideLanesAvailable
// has answered true.
struct WideLanes {
    static uint32_t EqualMask32(const uint8_t* a, const uint8_t* b) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
    }

    static uint64_t EqualNeighbours64(const uint8_t* data) {
        // Bit i tells whether data[i] equals data[i + 1]. The last load covers data[33] to
        // data[64], so 65 bytes must be readable.
        return uint64_t{EqualMask32(data, data + 1)} | uint64_t{EqualMask32(data + 32, data + 33)} << 32;
    }

    static size_t SameBytes(const uint8_t* data, size_t n) {
        // data[0] is read before n is looked at, so there must be at least one byte.
        const __m256i wide = _mm256_set1_epi8(static_cast<char>(data[0]));
        size_t i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
            // Inverted, the mask has a 1 for each byte that differs, and the lowest one is the
            // first: a mask of 0xFFFFFFEF gives d = 0x10 and the answer i + 4.
            if (uint32_t d = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, wide))))
                return i + static_cast<size_t>(std::countr_zero(d));
        }
        // Fewer than 32 bytes are left here; another full load would read past n.
        return SameBytesFrom(data, i, n);
    }

    static void Piece32(uint8_t* to, const uint8_t* from, size_t at) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at)));
    }
    static void Piece16(uint8_t* to, const uint8_t* from, size_t at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    }

    // Pieces that overlap where they must, without a loop.
    static void CopyLiteral(uint8_t* to, const uint8_t* from, size_t n) {
        // For n = 40 the pieces cover bytes 0-31 and 8-39; bytes 8-31 are written twice with the
        // same values.
        if (n >= 32 && n <= 64) {
            Piece32(to, from, 0);
            Piece32(to, from, n - 32);
        } else if (n >= 16 && n < 32) {
            Piece16(to, from, 0);
            Piece16(to, from, n - 16);
        } else {
            // Under 16 bytes a piece would reach outside the literal, and over 64 two pieces would
            // leave a gap.
            std::memcpy(to, from, n);
        }
    }
};

}  // namespace

size_t CompressRunLengthWide(const uint8_t* data, size_t length, uint8_t* out) {
    return RunLengthScan<WideLanes>::Compress(data, length, out);
}
#endif

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

bool WideLanesAvailable() {
#if defined(__x86_64__)
    // The processor is asked once, at the first call; later calls read the kept answer.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

#if !defined(__x86_64__)
// Keeps CompressArgument linking on other processors, where WideLanesAvailable answers false and
// this is not reached from there.
size_t CompressRunLengthWide(const uint8_t*, size_t, uint8_t*) { return 0; }
#endif

}  // namespace talv
