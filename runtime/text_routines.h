// Small text and digit routines used across the runtime.
#pragma once

#include <cstdint>

namespace kiv {

// Width 1..5: exactly width digits of (uint16)value, no terminator. Width -1 (KIV):
// signed, left-aligned in 5 places, '-' in front; returns the characters that are
// not fill. DM6LOCAL's width -1, and any other width, write nothing. Else 0.
int WriteDecimalDigits(int value, char* buffer, int width);
int16_t ParseDigits(const char* text, int length);
int TrimmedLength(const char* text, int length);  // trailing blanks and NULs cut
inline int TrimmedLength(const uint8_t* text, int length) {
    return TrimmedLength(reinterpret_cast<const char*>(text), length);
}
int IsFilledWith(const char* text, int length, char c);  // 0 all equal, else -1
char ToUpperAscii(char c);
void FormatCurrentDate(char* buffer);  // "mm/dd/yyyy", not terminated

}  // namespace kiv
