// Scrambling of panel payloads: a byte substitution whose table changes with the
// byte's position, built from a small generator seeded by the server's key.
// Owns the ScrambleMask, the current ScrambleKey, the generator and the tables.
// Calls nothing. This hides panel data from a casual look only: the mask ships
// with every client, so it protects nothing.
//
// ScrambleKey: the first 16 bytes of a scramble-key message (type 115) XOR the
// ScrambleMask, byte by byte.
//   offset size meaning
//        0    1  scrambling is on when not 0
//        1    4  x, little-endian
//        6    4  y, little-endian
//       11    4  z, little-endian
//        5, 10, 15  not used
// Generator (unsigned 32-bit): t = (y + x) XOR z; x = y; y = t; the value is t.
// Table k (0..255): byte value v gets the sort key 256 k + v + 1-th generator
// value; forward[k] lists the byte values by ascending key, equal keys with the
// smaller byte value first; inverse[k] undoes it. Byte i of a message goes
// through table i mod 256: forward when sent, inverse when received.
//
// ScrambleMask: [ClientConfig] ScrambleMask, 32 hex digits; missing or not 32
// hex digits: the built-in value 5A3C960FA5C369F01E874BD22DB478E1, which the
// server must share.
//
// Example: the key block 00 01 00 00 00 .. with a zero mask gives x = 1, y = 0,
// z = 0, whose generator runs 1, 1, 2, 3, 5, 8, ... (Fibonacci), so byte values
// 0 and 1 of table 0 share the key 1 and stand in that order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talv {

using ScrambleKey = std::array<uint8_t, 16>;
using ScrambleMask = std::array<uint8_t, 16>;

// 0 when the block is shorter than 16 bytes (the key is left as it was).
int DecodeScrambleKey(ScrambleKey& key, const uint8_t* block, size_t size);
void SeedScrambleGenerator(const ScrambleKey& key);
uint32_t NextScrambleValue();
// Seeds the generator, builds all tables and makes the key the current one.
void BuildScrambleTables(const ScrambleKey& key);
// Substitute in place; nothing changes while scrambling is off.
void ScrambleBuffer(uint8_t* bytes, size_t length);
void UnscrambleBuffer(uint8_t* bytes, size_t length);
// Byte 0 of the current key is not 0 (and its tables are built).
bool ScramblingOn();

// Sets the mask from 32 hex digits; anything else restores the built-in mask.
void SetScrambleMaskText(std::string_view hex);
const ScrambleMask& GetScrambleMask();

// Forgets key, tables and mask, as at process start.
void ForgetScrambleState();

}  // namespace talv
