#include "client/compression.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "client/client_log.h"
#include "client/run_length_scan.h"
#include "client/socket_io.h"
#include "client/wire.h"

namespace talv {
namespace {

// The 5-byte windows of both buffers compared as texts of at most 5
// characters: a zero byte in both at the same place ends them as equal. The
// server reads change records made this way, so the quirk stays.
bool WindowsDiffer(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 5; ++i) {
        if (a[i] != b[i]) return true;
        if (a[i] == 0) return false;
    }
    return false;
}

// Receives n bytes meant for area at offset: what lies inside is written, the
// rest read and dropped (rule 2).
int ReceiveInto(int socket, kiv::ByteView area, uint64_t offset, uint64_t n) {
    uint64_t inside = 0;
    if (offset < area.size()) inside = std::min<uint64_t>(n, area.size() - offset);
    if (inside && !ClientReceiveData(socket, area.data() + offset, static_cast<size_t>(inside))) return 0;
    return ClientDiscardData(socket, n - inside);
}

// Bytes equal in a and b from the start, at most n; 8 at a time.
size_t EqualPrefix(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return i + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8);
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Bit i: a[i] == b[i], for 16 bytes.
uint32_t EqualMask16(const uint8_t* a, const uint8_t* b) {
#if defined(__SSE2__)
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
#else
    uint32_t mask = 0;
    for (int i = 0; i < 16; ++i) mask |= uint32_t{a[i] == b[i]} << i;
    return mask;
#endif
}

// The lanes every processor of the platform has: 16 bytes.
struct NarrowLanes {
    static uint64_t EqualNeighbours64(const uint8_t* data) {
        return uint64_t{EqualMask16(data, data + 1)} | uint64_t{EqualMask16(data + 16, data + 17)} << 16 |
               uint64_t{EqualMask16(data + 32, data + 33)} << 32 | uint64_t{EqualMask16(data + 48, data + 49)} << 48;
    }

    static size_t SameBytes(const uint8_t* data, size_t n) {
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i wide = _mm_set1_epi8(static_cast<char>(data[0]));
        for (; i + 16 <= n; i += 16) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            if (uint32_t d = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, wide))) ^ 0xFFFFu)
                return i + static_cast<size_t>(std::countr_zero(d));
        }
#endif
        return SameBytesFrom(data, i, n);
    }

#if defined(__SSE2__)
    static void Piece(uint8_t* to, const uint8_t* from, size_t at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    }
#endif

    // A literal of a line or so is copied in pieces of 16 that overlap where
    // they must, without a loop; the library call costs more.
    static void CopyLiteral(uint8_t* to, const uint8_t* from, size_t n) {
#if defined(__SSE2__)
        if (n >= 32 && n <= 64) {
            Piece(to, from, 0);
            Piece(to, from, 16);
            Piece(to, from, n - 32);
            Piece(to, from, n - 16);
            return;
        }
        if (n >= 16 && n < 32) {
            Piece(to, from, 0);
            Piece(to, from, n - 16);
            return;
        }
#endif
        std::memcpy(to, from, n);
    }
};

using NarrowScan = RunLengthScan<NarrowLanes>;

}  // namespace

size_t FindByteRun(const uint8_t* data, size_t remaining) { return NarrowScan::RunLengthAt(data, remaining); }

size_t FindChangedSpanEnd(const uint8_t* saved, const uint8_t* data, size_t remaining) {
    size_t n = 1;
    while (n + 5 < remaining && n < kMaxRecordLength && WindowsDiffer(saved + n, data + n)) ++n;
    return n;
}

size_t CompressRunLengthNarrow(const uint8_t* data, size_t length, uint8_t* out) {
    return NarrowScan::Compress(data, length, out);
}

size_t CompressArgument(const uint8_t* data, size_t length, std::vector<uint8_t>& out) {
    out.resize(length);
    if (WideLanesAvailable()) return CompressRunLengthWide(data, length, out.data());
    return CompressRunLengthNarrow(data, length, out.data());
}

size_t DeltaEncodeArgument(const uint8_t* saved, const uint8_t* data, size_t length,
                           std::vector<uint8_t>& out) {
    const size_t L = length;
    out.resize(L);
    size_t s = 0;
    size_t p = EqualPrefix(data, saved, L);
    while (p < L && s < L) {
        size_t n = FindChangedSpanEnd(saved + p, data + p, L - p);
        if (s + 6 + n > L) return 0;  // rule 1: head and bytes checked together
        StoreBE32(&out[s], static_cast<uint32_t>(p));
        StoreBE16(&out[s + 4], static_cast<uint16_t>(n));
        std::memcpy(&out[s + 6], data + p, n);
        s += 6 + n;
        p += n;
        p += EqualPrefix(data + p, saved + p, L - p);
    }
    if (s + 6 > L) return 0;
    std::memset(&out[s], 0, 6);
    return s + 6;
}

int ClientUncompressArgument(int socket, kiv::ByteView area, uint32_t length, uint32_t& counter) {
    area = area.Sub(0, length);
    uint64_t produced = 0;
    while (produced < length) {
        uint8_t kind;
        uint16_t n;
        if (!ReceiveByte(socket, kind) || !ReceiveShort(socket, n)) break;
        if (kind == kArgPlain) {
            if (!ReceiveInto(socket, area, produced, n)) break;
            counter += 3u + n;
        } else {
            uint8_t fill;
            if (!ReceiveByte(socket, fill)) break;
            if (produced < area.size())
                std::memset(area.data() + produced, fill, std::min<uint64_t>(n, area.size() - produced));
            counter += 4;
        }
        produced += n;
    }
    if (produced >= length) return 1;
    LogClientError("Cannot get data from server in ClientUncompressArgument");
    return 0;
}

int ApplyDeltaData(int socket, kiv::ByteView area, uint32_t& counter) {
    for (;;) {
        uint32_t offset;
        uint16_t n;
        if (!ReceiveLong(socket, offset) || !ReceiveShort(socket, n)) break;
        counter += 6;
        if (offset == 0 && n == 0) return 1;
        if (!ReceiveInto(socket, area, offset, n)) break;
        counter += n;
    }
    LogClientError("Cannot get data from server in ApplyDeltaData");
    return 0;
}

}  // namespace talv
