// Icon, cursor and animated cursor files of any bytes: read or refused,
// every image within its limits and its pixels exactly width x height.
#include <cstdint>
#include <cstdlib>

#include "win32/icon_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    w32::IconFile file;
    bool ok = w32::ReadIconFile(data, size, file);
    if (ok == file.images.empty()) std::abort();
    for (const w32::IconImage& img : file.images) {
        if (img.width <= 0 || img.height <= 0 || img.width > w32::kMaxIconSide || img.height > w32::kMaxIconSide)
            std::abort();
        if (img.argb.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height)) std::abort();
        if (img.hotX < 0 || img.hotY < 0 || img.hotX >= img.width || img.hotY >= img.height) std::abort();
    }
    if (ok && !w32::BestImage(file, 32)) std::abort();
    return 0;
}
