// Small text and digit routines used across the runtime.
#pragma once

#include <cstdint>

namespace kiv {

// Width 1..5: exactly width digits of (uint16)value. Width -1: signed, left-aligned
// in 5 places (KIV only). Returns 0, or for width -1 the characters that are not fill.
int WriteDecimalDigits(int value, char* buffer, int width);
int16_t ParseDigits(const char* text, int length);
int TrimmedLength(const char* text, int length);
int IsFilledWith(const char* text, int length, char c);  // 0 all equal, else -1
char ToUpperAscii(char c);
void FormatCurrentDate(char* buffer);  // "mm/dd/yyyy", not terminated

}  // namespace kiv
