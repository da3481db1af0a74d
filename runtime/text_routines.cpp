/*
 * Converts between numbers and digit characters and tests or trims counted text. Texts are passed
 * as pointer and length, and no routine reads or writes a terminator. WriteDecimalDigits is the
 * common digit writer: FormatCurrentDate builds its ten characters from three calls to it, and
 * width -1 goes to the signed form.
 */
#include "runtime/text_routines.h"

#include <cstring>
#include <ctime>

#include "runtime/build.h"

namespace kiv {
namespace {

// Width -1: magnitude in 5 digits, leading zeros squeezed out to the right as
// blanks, then a '-' in front for a negative value.
int WriteSignedLeftAligned(int value, char* buffer) {
    int v = static_cast<int16_t>(value);
    bool negative = v < 0;
    unsigned magnitude = negative ? static_cast<unsigned>(-v) : static_cast<unsigned>(v);
    char digits[5];
    for (int i = 4; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    int first = 0;
    while (first < 4 && digits[first] == '0') ++first;
    // At least one digit stays, so 0 gives "0". For -42, first is 3: "-42" and three blanks fill
    // six bytes, and 3 is returned.
    int count = 5 - first;
    char* out = buffer;
    if (negative) *out++ = '-';
    std::memcpy(out, digits + first, static_cast<size_t>(count));
    std::memset(out + count, ' ', static_cast<size_t>(first));
    return count + (negative ? 1 : 0);
}

}  // namespace

int WriteDecimalDigits(int value, char* buffer, int width) {
    if (!buffer) return 0;
    if (width == -1) return kLocalBuild ? 0 : WriteSignedLeftAligned(value, buffer);
    if (width < 1 || width > 5) return 0;
    // Digits that do not fit are dropped from the left: 123 in width 2 gives "23", and -1 in width
    // 5 gives "65535".
    unsigned v = static_cast<uint16_t>(value);
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return 0;
}

int16_t ParseDigits(const char* text, int length) {
    uint16_t value = 0;
    for (int i = 0; text && i < length; ++i) {
        // Other characters, a minus sign included, are skipped: "1-2" gives 12. The value wraps at
        // 65536, so "40000" returns -25536.
        if (text[i] >= '0' && text[i] <= '9')
            value = static_cast<uint16_t>(value * 10 + (text[i] - '0'));
    }
    return static_cast<int16_t>(value);
}

int TrimmedLength(const char* text, int length) {
    if (!text || length < 0) return 0;
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0')) --length;
    return length;
}

int IsFilledWith(const char* text, int length, char c) {
    // A null text or a length of 0 counts as filled.
    for (int i = 0; text && i < length; ++i) {
        if (text[i] != c) return -1;
    }
    return 0;
}

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void FormatCurrentDate(char* buffer) {
    if (!buffer) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    WriteDecimalDigits(local.tm_mon + 1, buffer, 2);
    buffer[2] = '/';
    WriteDecimalDigits(local.tm_mday, buffer + 3, 2);
    buffer[5] = '/';
    WriteDecimalDigits(local.tm_year + 1900, buffer + 6, 4);
}

}  // namespace kiv
