// A custom-control library for the tests (KIVCTL32): its controls are static
// windows showing their data. Requests copy the control's text into the
// request block's part C and answer the text's length; event
// 77 appends the event area to the text and is taken, any other is not. It
// logs every call, which a test reads through kivctl_log. Built a second
// time without the entry (KIVNOE32) for the missing-entry case.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "examples/kivvbx.h"
#include "win32/win32.h"

namespace {

std::string log;

[[maybe_unused]] std::string Text(HWND window) {
    char buffer[256] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* kivctl_log() { return log.c_str(); }
__attribute__((visibility("default"))) void kivctl_clear_log() { log.clear(); }

#ifndef KIVCTL_NO_ENTRY
__attribute__((visibility("default"))) int32_t _kivvbx(uint32_t window, int32_t code, int32_t a1, int32_t a2,
                                                       int32_t a3, int32_t a4, void* p, void* data, void* out) {
    const auto* bytes = static_cast<uint8_t*>(data);
    if (code >= KIVVBX_CREATE) {
        log += "create " + std::to_string(code) + " " + std::to_string(a1) + "," + std::to_string(a2) + "," +
               std::to_string(a3) + "x" + std::to_string(a4) + " " + static_cast<char*>(p) + " [" +
               static_cast<char*>(data) + "];";
        const std::string name = static_cast<char*>(p);
        if (name.rfind("NONE", 0) == 0) return 0;  // a control the library cannot make
        *static_cast<uint8_t*>(out) = name.rfind("LATE", 0) == 0 ? 1 : 0;
        HWND control = CreateWindowExA(0, "STATIC", static_cast<char*>(data), WS_CHILD | WS_VISIBLE, a1, a2, a3, a4,
                                       window, static_cast<HMENU>(code),
                                       GetModuleHandleA(nullptr), nullptr);
        return static_cast<int32_t>(control);
    }
    switch (code) {
        case KIVVBX_LOADED: log += "loaded;"; return 0;
        case KIVVBX_UNLOADING: log += "unloading;"; return 0;
        case KIVVBX_SET:
            if (p) {
                const auto* s = static_cast<uint8_t*>(p);
                log += std::string("set ") + static_cast<char>(s[0]) + std::to_string(s[1]) + ";";
            } else {
                log += "data " + std::to_string(bytes[0]) + ";";
            }
            return 0;
        case KIVVBX_REFRESH:
            log += "refresh [" + std::string(static_cast<char*>(data), static_cast<size_t>(a1)) + "];";
            SetWindowTextA(window, static_cast<char*>(data));
            return 0;
        case KIVVBX_REQUEST_2:
        case KIVVBX_REQUEST_3: {
            auto* block = static_cast<uint8_t*>(data);
            const std::string text = Text(window);
            log += "request " + std::to_string(-code) + " size " + std::to_string(a1) + ";";
            // Into part C, at 2 + T + B and C bytes long, of a block of a1 bytes.
            const size_t t = a1 >= 8 ? block[2] | block[3] << 8 : 0, b = block[4] | block[5] << 8;
            const size_t c = block[6] | block[7] << 8;
            const size_t at = 2 + t + b;
            const size_t room = at < static_cast<size_t>(a1) ? std::min(c, static_cast<size_t>(a1) - at) : 0;
            std::memcpy(block + at, text.data(), std::min(room, text.size()));
            block[0] = static_cast<uint8_t>(text.size());
            block[1] = 0;
            return 0;
        }
        case KIVVBX_EVENT: {
            int16_t word = 0;
            std::memcpy(&word, out, 2);
            log += "event " + std::to_string(a1) + " word " + std::to_string(word) + ";";
            if ((a1 & 0xFF) != 77) return 0;
            const HWND control = GetDlgItem(window, 1000 + word);
            if (control) SetWindowTextA(control, (Text(control) + std::string(static_cast<char*>(data),
                                                                             static_cast<size_t>(a2))).c_str());
            const int16_t next = 5;
            std::memcpy(out, &next, 2);
            return 1;
        }
        default: return 0;
    }
}
#endif
}
