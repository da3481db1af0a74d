// The ConverseBlock as a caller lays it out, the usual cursor keys and a
// text field, for the converse tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bytes.h"
#include "runtime/field_record.h"
#include "tests/runtime/field_test_support.h"

namespace kiv::test {

namespace keys {
inline constexpr int16_t kF1 = 315, kTab = 9, kLeft = 331, kRight = 333, kUp = 328, kDown = 336, kBackspace = 8,
                  kInsert = 338, kHome = 327, kEnd = 335, kDelete = 339, kBackTab = 271;
// The cursor-key slots: left, right, up, down, tab, backtab, -, -, delete,
// backspace, erase, insert, home, end.
inline const std::vector<int16_t> kCursorKeys = {kLeft, kRight, kUp, kDown, kTab, kBackTab, 0, 0, kDelete, kBackspace, 0,
                                          kInsert, kHome, kEnd};

}  // namespace keys

inline std::string Words(const std::vector<int16_t>& keys) {
    std::string d;
    for (int16_t k : keys) d += std::string{static_cast<char>(k & 0xFF), static_cast<char>((k >> 8) & 0xFF)};
    return d;
}

// ConverseBlock: result word, table {6, numeric, character}, the parts, then
// guard bytes that nothing may touch.
struct ConverseBlock {
    Bytes bytes;
    size_t numeric, character;
    static constexpr size_t kGuard = 16;
    explicit ConverseBlock(size_t n = 40, size_t c = 106) : bytes(2 + 6 + n + c + kGuard, 0), numeric(n), character(c) {
        StoreI16(&bytes[2], 6);
        StoreI16(&bytes[4], static_cast<int16_t>(n));
        StoreI16(&bytes[6], static_cast<int16_t>(c));
        std::memset(&bytes[8 + n + c], 0xEE, kGuard);
        std::memset(&bytes[8 + n], ' ', std::min<size_t>(c, 98));
    }
    int16_t W(size_t w) const { return LoadI16(&bytes[8 + 2 * w]); }
    void SetW(size_t w, int v) { StoreI16(&bytes[8 + 2 * w], static_cast<int16_t>(v)); }
    uint8_t& C(size_t i) { return bytes[8 + numeric + i]; }
    std::string CText(size_t at, size_t n) const {
        return std::string(&bytes[8 + numeric + at], &bytes[8 + numeric + at + n]);
    }
    bool GuardIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[8 + numeric + character + i] != 0xEE) return false;
        return true;
    }
};

inline FieldBytes Text(int id, int row, int column, const std::string& name, int width, int offset) {
    return FieldBytes()
        .Id(id)
        .At(row, column)
        .Name(name)
        .Number(fb::widthChars, width)
        .Number(fb::widthTenths, 10 * width)
        .Number(fb::heightTenths, 10)
        .Number(fb::dataOffset, offset)
        .Number(fb::dataLength, width)
        .Number(fb::tabPosition, id)
        .Letter(fc::layoutFlags, kLayoutOwnDataOffset | kLayoutDataLength)
        .Piece(1, "X(" + std::to_string(width) + ")");
}

}  // namespace kiv::test
