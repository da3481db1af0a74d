// The stand-in of the outside image library (KIVIMA32) for the image tests:
// it "loads" any file that exists as a 33 x 17 image, draws a filled box in
// its colour into the block's rectangle and keeps a log of what it was asked,
// which a test reads through kivimage_log.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/bytes.h"
#include "win32/win32.h"

namespace {

std::string log;
uint32_t nextHandle = 0x7000;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int _kivimage(int operation, int flag, uint8_t* block) {
    char name[257] = {};
    std::memcpy(name, block, 256);
    const uint32_t image = kiv::LoadU32(block + 256);
    switch (operation) {
        case 1: {
            struct stat st {};
            if (stat(name, &st) != 0) return 1;
            const uint32_t h = ++nextHandle;
            kiv::StoreU32(block + 256, h);
            kiv::StoreU32(block + 272, 33);
            kiv::StoreU32(block + 276, 17);
            kiv::StoreU32(block + 296, 0);
            log += "load " + std::string(name) + " flag " + std::to_string(flag) + ";";
            return 0;
        }
        case 2:
        case 4: {
            RECT r{static_cast<LONG>(kiv::LoadU32(block + 264)), static_cast<LONG>(kiv::LoadU32(block + 268)),
                   static_cast<LONG>(kiv::LoadU32(block + 272)), static_cast<LONG>(kiv::LoadU32(block + 276))};
            HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
            FillRect(kiv::LoadU32(block + 260), &r, brush);
            DeleteObject(brush);
            log += "draw" + std::to_string(operation) + " " + std::to_string(image) + " " + std::to_string(r.left) +
                   "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + ";";
            return 0;
        }
        case 3: log += "free " + std::to_string(image) + ";"; return 0;
        default: return 1;
    }
}

__attribute__((visibility("default"))) const char* kivimage_log() { return log.c_str(); }
__attribute__((visibility("default"))) void kivimage_clear() { log.clear(); }

}  // extern "C"
