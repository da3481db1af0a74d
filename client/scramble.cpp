/*
 * Substitutes bytes in place, with a table chosen by each byte's position. A key block is XORed
 * with the current mask, the resulting key seeds the generator, and the generator's values order
 * the 256 byte values of every table. Mask, key, generator and tables live in one shared state, so
 * a mask has to be set before the key block that depends on it is decoded.
 */
#include "client/scramble.h"

#include <algorithm>
#include <memory>

#include "runtime/bytes.h"

namespace talv {
namespace {

constexpr ScrambleMask kBuiltInMask = {0x5A, 0x3C, 0x96, 0x0F, 0xA5, 0xC3, 0x69, 0xF0,
                                       0x1E, 0x87, 0x4B, 0xD2, 0x2D, 0xB4, 0x78, 0xE1};

struct ScrambleTables {
    uint8_t forward[256][256];
    uint8_t inverse[256][256];
};

struct ScrambleState {
    ScrambleMask mask = kBuiltInMask;
    ScrambleKey key{};  // all zero: off until the first key message
    uint32_t x = 0, y = 0, z = 0;
    std::unique_ptr<ScrambleTables> tables;  // allocated on the first key message
};
ScrambleState scrambleState;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int DecodeScrambleKey(ScrambleKey& key, const uint8_t* block, size_t size) {
    if (!block || size < key.size()) return 0;
    for (size_t i = 0; i < key.size(); ++i) key[i] = block[i] ^ scrambleState.mask[i];
    return 1;
}

void SeedScrambleGenerator(const ScrambleKey& key) {
    scrambleState.x = kiv::LoadU32(&key[1]);
    scrambleState.y = kiv::LoadU32(&key[6]);
    scrambleState.z = kiv::LoadU32(&key[11]);
}

uint32_t NextScrambleValue() {
    // z keeps its seeded value through the whole run and the sum wraps at 32 bits. With x = 1, y =
    // 2, z = 4 the value is 3 XOR 4 = 7, leaving x = 2 and y = 7.
    uint32_t t = (scrambleState.y + scrambleState.x) ^ scrambleState.z;
    scrambleState.x = scrambleState.y;
    scrambleState.y = t;
    return t;
}

void BuildScrambleTables(const ScrambleKey& key) {
    if (!scrambleState.tables) scrambleState.tables = std::make_unique<ScrambleTables>();
    ScrambleTables& t = *scrambleState.tables;
    SeedScrambleGenerator(key);
    // Sorting key and value together fixes the order of equal keys: the smaller
    // byte value first.
    uint64_t order[256];
    for (int k = 0; k < 256; ++k) {
        // The low 8 bits carry the byte value and the generator value sits above them, hence 64
        // bits: generator value 5 for byte 3 is stored as 0x503.
        for (uint32_t v = 0; v < 256; ++v) order[v] = uint64_t{NextScrambleValue()} << 8 | v;
        std::sort(order, order + 256);
        for (int j = 0; j < 256; ++j) {
            auto p = static_cast<uint8_t>(order[j]);
            t.forward[k][j] = p;
            t.inverse[k][p] = static_cast<uint8_t>(j);
        }
    }
    scrambleState.key = key;
}

void ScrambleBuffer(uint8_t* bytes, size_t length) {
    if (!ScramblingOn() || !bytes) return;
    // Positions count from 0 in each call, so a message has to be passed whole; its second half
    // alone would start again at table 0.
    for (size_t i = 0; i < length; ++i) bytes[i] = scrambleState.tables->forward[i & 0xFF][bytes[i]];
}

void UnscrambleBuffer(uint8_t* bytes, size_t length) {
    if (!ScramblingOn() || !bytes) return;
    for (size_t i = 0; i < length; ++i) bytes[i] = scrambleState.tables->inverse[i & 0xFF][bytes[i]];
}

bool ScramblingOn() { return scrambleState.tables && scrambleState.key[0] != 0; }

void SetScrambleMaskText(std::string_view hex) {
    scrambleState.mask = kBuiltInMask;
    if (hex.size() != 32) return;
    ScrambleMask m{};
    for (size_t i = 0; i < m.size(); ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        // The built-in mask is already back in place, so a bad digit never leaves a half-read
        // mask.
        if (hi < 0 || lo < 0) return;
        m[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    scrambleState.mask = m;
}

const ScrambleMask& GetScrambleMask() { return scrambleState.mask; }

void ForgetScrambleState() { scrambleState = ScrambleState{}; }

}  // namespace talv
