#include "win32/surface.h"

#include <algorithm>

namespace w32 {

void Surface::Resize(int w, int h, uint32_t fill) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == width && h == height) return;
    std::vector<uint32_t> next(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
    int cw = std::min(w, width), ch = std::min(h, height);
    for (int y = 0; y < ch; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y) * width, cw,
                    next.data() + static_cast<size_t>(y) * w);
    pixels.swap(next);
    width = w;
    height = h;
}

}  // namespace w32
