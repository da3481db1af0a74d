#include "client/compression.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "client/client_log.h"
#include "client/socket_io.h"
#include "client/wire.h"

namespace talv {
namespace {

void PutRecordHead(uint8_t* at, uint8_t kind, size_t n) {
    at[0] = kind;
    StoreBE16(at + 1, static_cast<uint16_t>(n));
}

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

static_assert(std::endian::native == std::endian::little, "the word compares read the lowest byte first");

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

// Bytes equal to data[0] from the start, at most n; 16 at a time, then 8.
[[gnu::always_inline]] inline size_t SameByteCount(const uint8_t* data, size_t n) {
    const uint64_t same = data[0] * 0x0101010101010101ULL;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i wide = _mm_set1_epi8(static_cast<char>(data[0]));
    for (; i + 16 <= n; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (uint32_t d = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, wide))) ^ 0xFFFFu)
            return i + static_cast<size_t>(std::countr_zero(d));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, data + i, 8);
        if (uint64_t d = x ^ same) return i + static_cast<size_t>(std::countr_zero(d) / 8);
    }
    while (i < n && data[i] == data[0]) ++i;
    return i;
}

size_t RunLengthAt(const uint8_t* data, size_t remaining) {
    if (remaining == 0) return 0;
    size_t n = SameByteCount(data, std::min(remaining, kMaxRecordLength));
    return n >= kMinRun ? n : 0;
}

// Bit i: data[i] == data[i + 1], for the 64 positions from data (65 bytes read).
uint64_t EqualNeighbours64(const uint8_t* data) {
    return uint64_t{EqualMask16(data, data + 1)} | uint64_t{EqualMask16(data + 16, data + 17)} << 16 |
           uint64_t{EqualMask16(data + 32, data + 33)} << 32 | uint64_t{EqualMask16(data + 48, data + 49)} << 48;
}

// A literal of a line or so is copied inline; the library call costs more.
void CopyLiteral(uint8_t* to, const uint8_t* from, size_t n) {
#if defined(__SSE2__)
    if (n >= 16 && n <= 64) {
        for (size_t i = 0; i + 16 < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16)));
        return;
    }
#endif
    std::memcpy(to, from, n);
}

struct Run {
    size_t start;   // where the literal before it ends
    size_t length;  // 0: none at start
};

// The first run that starts in [from, end), or none at end when there is none
// before it (a run may still start at end). A run start is five equal
// neighbours: 64 neighbours are compared at once, which settles 60 starts and,
// for a run found, most of its length.
Run NextRun(const uint8_t* data, size_t from, size_t end, size_t length) {
    constexpr size_t kWindow = 64, kSettled = kWindow - (kMinRun - 2);
    size_t q = from;
    for (; q < end && q + kWindow + 1 <= length; q += kSettled) {
        uint64_t e = EqualNeighbours64(data + q);
        uint64_t pairs = e & e >> 1;
        uint64_t starts = pairs & pairs >> 2 & e >> 4 & (~uint64_t{0} >> (kMinRun - 2));
        if (!starts) continue;
        size_t at = static_cast<size_t>(std::countr_zero(starts));
        if (q + at >= end) break;
        size_t n = static_cast<size_t>(std::countr_one(e >> at)) + 1;
        size_t limit = std::min(length - (q + at), kMaxRecordLength);
        if (n > kWindow - at) n = kWindow - at + SameByteCount(data + q + kWindow, limit - (kWindow - at));
        return {q + at, std::min(n, limit)};
    }
    // Where a neighbour differs at the largest k, no run starts at q..q + k.
    while (q < end && q + kMinRun <= length) {
        int k = static_cast<int>(kMinRun) - 2;
        while (k >= 0 && data[q + k] == data[q + k + 1]) --k;
        if (k < 0) return {q, RunLengthAt(data + q, length - q)};
        q += static_cast<size_t>(k) + 1;
    }
    return {end, end < length ? RunLengthAt(data + end, length - end) : 0};
}

}  // namespace

size_t FindByteRun(const uint8_t* data, size_t remaining) { return RunLengthAt(data, remaining); }

size_t FindChangedSpanEnd(const uint8_t* saved, const uint8_t* data, size_t remaining) {
    size_t n = 1;
    while (n + 5 < remaining && n < kMaxRecordLength && WindowsDiffer(saved + n, data + n)) ++n;
    return n;
}

size_t CompressArgument(const uint8_t* data, size_t length, std::vector<uint8_t>& out) {
    const size_t L = length;
    out.resize(L);
    uint8_t* o = out.data();
    size_t s = 0, p = 0;
    while (p < L) {
        // The literal reaches to the next run, at most 30,000 bytes on.
        Run run = NextRun(data, p, std::min(L, p + kMaxRecordLength), L);
        size_t q = run.start;
        if (q > p) {
            size_t n = q - p;
            if (s + 3 >= L || s + 3 + n > L) return 0;  // rule 1
            PutRecordHead(o + s, kArgPlain, n);
            CopyLiteral(o + s + 3, data + p, n);
            s += 3 + n;
        }
        p = q;
        if (run.length) {
            if (s + 4 >= L) return 0;
            PutRecordHead(o + s, kArgRunLength, run.length);
            o[s + 3] = data[p];
            s += 4;
            p += run.length;
        }
        if (s >= L && p < L) return 0;
    }
    return s;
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
