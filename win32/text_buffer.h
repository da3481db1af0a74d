// Copying a text into a caller's buffer of a given size: cut to fit, always
// terminated, the count of characters copied answered. Calls nothing.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

namespace w32 {

inline int CopyOut(const std::string& text, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

}  // namespace w32
