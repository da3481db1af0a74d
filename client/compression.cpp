#include "client/compression.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

static_assert(std::endian::native == std::endian::little, "EqualPrefix reads words low byte first");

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

// Bytes equal to data[0] from the start, at most n.
size_t SameByteCount(const uint8_t* data, size_t n) {
    uint8_t same[8];
    std::memset(same, data[0], 8);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        size_t k = EqualPrefix(data + i, same, 8);
        if (k < 8) return i + k;
    }
    while (i < n && data[i] == data[0]) ++i;
    return i;
}

// The first q in [from, end) where FindByteRun answers a run, else end. A run
// at q needs data[q + k] == data[q + k + 1] for k = 0..4; where that fails at
// the largest k, no run can start at q..q + k either, so the search jumps on.
size_t NextRunStart(const uint8_t* data, size_t from, size_t end, size_t length) {
    size_t q = from;
    while (q < end && q + kMinRun <= length) {
        int k = static_cast<int>(kMinRun) - 2;
        while (k >= 0 && data[q + k] == data[q + k + 1]) --k;
        if (k < 0) return q;
        q += static_cast<size_t>(k) + 1;
    }
    return end;
}

}  // namespace

size_t FindByteRun(const uint8_t* data, size_t remaining) {
    if (remaining == 0) return 0;
    size_t n = SameByteCount(data, std::min(remaining, kMaxRecordLength));
    return n >= kMinRun ? n : 0;
}

size_t FindChangedSpanEnd(const uint8_t* saved, const uint8_t* data, size_t remaining) {
    size_t n = 1;
    while (n + 5 < remaining && n < kMaxRecordLength && WindowsDiffer(saved + n, data + n)) ++n;
    return n;
}

size_t CompressArgument(const uint8_t* data, size_t length, std::vector<uint8_t>& out) {
    const size_t L = length;
    out.resize(L);
    size_t s = 0, p = 0;
    while (p < L) {
        // The literal reaches to the next run, at most 30,000 bytes on.
        size_t q = NextRunStart(data, p, std::min(L, p + kMaxRecordLength), L);
        size_t run = q < L ? FindByteRun(data + q, L - q) : 0;
        if (q > p) {
            size_t n = q - p;
            if (s + 3 >= L || s + 3 + n > L) return 0;  // rule 1
            PutRecordHead(&out[s], kArgPlain, n);
            std::memcpy(&out[s + 3], data + p, n);
            s += 3 + n;
        }
        p = q;
        if (run) {
            if (s + 4 >= L) return 0;
            PutRecordHead(&out[s], kArgRunLength, run);
            out[s + 3] = data[p];
            s += 4;
            p += run;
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
