// Reading icon (.ico), cursor (.cur) and animated cursor (.ani) files: the
// directory, each image's bitmap header, palette, colour bits and mask, all
// checked against the sizes the file really has. An image that does not fit
// is passed over; a file without one good image reads as none. Images stored
// compressed as PNG are passed over too. Calls nothing else of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace w32 {

struct IconImage {
    int width = 0;
    int height = 0;
    int hotX = 0, hotY = 0;        // cursors only
    std::vector<uint32_t> argb;    // 0xAARRGGBB, top row first; alpha 0 is transparent
};

struct IconFile {
    bool cursor = false;
    std::vector<IconImage> images;
};

constexpr int kMaxIconSide = 256;

// False when the bytes are no icon, cursor or animated cursor file with at
// least one readable image.
bool ReadIconFile(const uint8_t* data, size_t size, IconFile& out);
// The image closest to the wanted size (the larger one on a tie).
const IconImage* BestImage(const IconFile& file, int side);

}  // namespace w32
