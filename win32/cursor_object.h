// The object behind HCURSOR and HICON: a standard shape by its resource id,
// or an image read from a cursor or icon file. Calls the handle table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/handle_table.h"
#include "win32/user.h"

namespace w32 {

struct CursorObject : Object {
    static constexpr Kind kKind = Kind::Cursor;
    CursorObject() : Object(kKind) {}
    WORD id = 0;  // a standard shape (IDC_, IDI_); 0 for an image from a file
    bool icon = false;
    int width = 0, height = 0;
    POINT hotspot{0, 0};
    std::vector<uint32_t> argb;  // 0xAARRGGBB, top row first
};

}  // namespace w32
