// The run-length encoder's scan, written once for any width of the vector
// unit. Lanes, given by the file that includes this, supplies:
//   EqualNeighbours64(data)  bit i: data[i] == data[i + 1], for 64 positions (65 bytes read)
//   SameBytes(data, n)       bytes equal to data[0] from the start, at most n
//   CopyLiteral(to, from, n)
// Everything here has internal linkage, so that each includer compiles its
// own copy for its own instruction set (see compression_wide.cpp).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/compression.h"
#include "client/wire.h"

namespace talv {

// The scan with the lanes every processor of the platform has, and with
// 256-bit lanes where the processor has them (WideLanesAvailable); out holds
// length bytes. CompressArgument takes the wider one.
size_t CompressRunLengthNarrow(const uint8_t* data, size_t length, uint8_t* out);
size_t CompressRunLengthWide(const uint8_t* data, size_t length, uint8_t* out);
bool WideLanesAvailable();

namespace {

static_assert(std::endian::native == std::endian::little, "the word compares read the lowest byte first");

// The bytes after i equal to data[0], at most n: 8 at a time, then one by one.
inline size_t SameBytesFrom(const uint8_t* data, size_t i, size_t n) {
    const uint64_t same = data[0] * 0x0101010101010101ULL;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, data + i, 8);
        if (uint64_t d = x ^ same) return i + static_cast<size_t>(std::countr_zero(d) / 8);
    }
    while (i < n && data[i] == data[0]) ++i;
    return i;
}

template <class Lanes>
struct RunLengthScan {
    struct Run {
        size_t start;  // where the literal before it ends
        size_t end;    // start: no run there
    };

    static void PutRecordHead(uint8_t* at, uint8_t kind, size_t n) {
        at[0] = kind;
        StoreBE16(at + 1, static_cast<uint16_t>(n));
    }

    static size_t RunLengthAt(const uint8_t* data, size_t remaining) {
        if (remaining == 0) return 0;
        size_t n = Lanes::SameBytes(data, std::min(remaining, kMaxRecordLength));
        return n >= kMinRun ? n : 0;
    }

    // The first run that starts in [from, end), or none at end when there is
    // none before it (a run may still start at end). A run start is five equal
    // neighbours: 64 neighbours are compared at once, which settles 60 starts
    // and, for a run found, most of its length.
    static Run NextRun(const uint8_t* data, size_t from, size_t end, size_t length) {
        constexpr size_t kWindow = 64, kSettled = kWindow - (kMinRun - 2);
        size_t q = from;
        for (; q < end && q + kWindow + 1 <= length; q += kSettled) {
            uint64_t e = Lanes::EqualNeighbours64(data + q);
            uint64_t pairs = e & e >> 1;
            uint64_t starts = pairs & pairs >> 2 & e >> 4 & (~uint64_t{0} >> (kMinRun - 2));
            if (!starts) continue;
            size_t at = static_cast<size_t>(std::countr_zero(starts));
            if (q + at >= end) break;
            size_t n = static_cast<size_t>(std::countr_one(e >> at)) + 1;
            size_t limit = std::min(length - (q + at), kMaxRecordLength);
            // A run past the window ends where the bytes after the window
            // stop: counted from there, the end waits for that count alone.
            if (n > kWindow - at) return {q + at, q + kWindow + Lanes::SameBytes(data + q + kWindow, limit - (kWindow - at))};
            return {q + at, q + at + std::min(n, limit)};
        }
        // Where a neighbour differs at the largest k, no run starts at q..q + k.
        while (q < end && q + kMinRun <= length) {
            int k = static_cast<int>(kMinRun) - 2;
            while (k >= 0 && data[q + k] == data[q + k + 1]) --k;
            if (k < 0) return {q, q + RunLengthAt(data + q, length - q)};
            q += static_cast<size_t>(k) + 1;
        }
        return {end, end < length ? end + RunLengthAt(data + end, length - end) : end};
    }

    // The encoding into o, which holds length bytes; its size, or 0 (rule 1).
    static size_t Compress(const uint8_t* data, size_t length, uint8_t* o) {
        const size_t L = length;
        size_t s = 0, p = 0;
        while (p < L) {
            // The literal reaches to the next run, at most 30,000 bytes on.
            Run run = NextRun(data, p, std::min(L, p + kMaxRecordLength), L);
            size_t q = run.start;
            if (q > p) {
                size_t n = q - p;
                if (s + 3 >= L || s + 3 + n > L) return 0;  // rule 1
                PutRecordHead(o + s, kArgPlain, n);
                Lanes::CopyLiteral(o + s + 3, data + p, n);
                s += 3 + n;
            }
            p = q;
            if (run.end > q) {
                if (s + 4 >= L) return 0;
                PutRecordHead(o + s, kArgRunLength, run.end - q);
                o[s + 3] = data[p];
                s += 4;
                p = run.end;
            }
            if (s >= L && p < L) return 0;
        }
        return s;
    }
};

}  // namespace
}  // namespace talv
