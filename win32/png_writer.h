// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG file through libpng. The file
// is written under a temporary name and renamed, so a failed write leaves no
// half image behind. Calls nothing else of ours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace w32 {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

}  // namespace w32
