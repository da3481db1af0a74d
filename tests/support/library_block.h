// A LibraryBlock as a COBOL program lays it out (OPEN-LIBRARY, CREATE-LIBRARY):
// result word, lengths {10, 2, 2, 0, name length}, a numeric part of 2 bytes,
// two letters ('w' read/write, then 'y' shared), the name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"

namespace kiv::test {

inline std::vector<uint8_t> LibraryBlockFor(const std::string& path, const char* letters) {
    std::vector<uint8_t> b(2 + 10 + 2 + 2 + path.size(), 0);
    const int16_t table[5] = {10, 2, 2, 0, static_cast<int16_t>(path.size())};
    for (int i = 0; i < 5; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    b[14] = static_cast<uint8_t>(letters[0]);
    b[15] = letters[0] ? static_cast<uint8_t>(letters[1]) : 0;
    std::memcpy(&b[16], path.data(), path.size());
    return b;
}

}  // namespace kiv::test
