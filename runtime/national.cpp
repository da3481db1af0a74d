/*
 * Converts text between code page 437 and the display code page and answers queries about the
 * national settings. LoadNationalOptions fills one shared options object from the configuration.
 * The getters and the two-argument-buffer conversions read that object, so before loading they
 * work with its defaults, under which text is copied unconverted. Two tables built at startup hold
 * the byte mappings; the euro code is checked ahead of them because it is a setting, not a
 * constant. The EBCDIC sign setting is fetched separately, when a sign in program data is first
 * handled.
 */
#include "runtime/national.h"

#include <array>
#include <cstring>

#include "runtime/bytes.h"
#include "runtime/config.h"
#include "runtime/display_ops.h"
#include "runtime/text_routines.h"

namespace kiv {

namespace {

NationalOptions nationalOptions;

// Unicode of the code-page-437 characters 0x80..0xFF.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

using Table = std::array<uint8_t, 256>;

// Program to display, without the euro code.
Table BuildOemToAnsi() {
    // The order of the steps matters: broad ranges are filled first and single bytes are
    // overridden afterwards, so moving an override above its loop would lose it.
    Table t{};
    for (int b = 0; b < 0x20; ++b) t[b] = ' ';
    t[0x0A] = 0x0A;
    t[0x0D] = 0x0D;
    t[0x0F] = 0xA8;
    t[0x14] = 0xB6;  // the hard line end of word wrap comes back (AnsiToOem gives 0x14)
    t[0x15] = 0xA7;
    for (int b = 0x20; b < 0x80; ++b) t[b] = static_cast<uint8_t>(b);
    for (int b = 0x80; b < 0x100; ++b) {
        uint16_t u = kCp437High[b - 0x80];
        // Only characters in 0xA0-0xFF have the same number in the display code page: 0x80 gives
        // 0xC7, while 0x9E (0x20A7) and the line-drawing characters become blanks.
        t[b] = u >= 0xA0 && u <= 0xFF ? static_cast<uint8_t>(u) : ' ';
    }
    // These five replace what the loop stored: 0x98, for example, would otherwise give 0xFF.
    t[0x98] = 0xFD;
    t[0xED] = 0xD8;
    t[0xAA] = ' ';
    t[0xF6] = ' ';
    t[0xFF] = ' ';
    return t;
}

// Display to program, without the euro code.
Table BuildAnsiToOem() {
    Table t{};
    // Bytes below 0xA0 pass unchanged, control codes included; from 0xA0 up a blank is the default
    // for whatever no later step fills.
    for (int b = 0; b < 0xA0; ++b) t[b] = static_cast<uint8_t>(b);
    for (int b = 0xA0; b < 0x100; ++b) t[b] = ' ';
    for (int b = 0x80; b < 0x100; ++b) {
        uint16_t u = kCp437High[b - 0x80];
        // Inverts the same list: entry 0x80 holds 0xC7, so t[0xC7] becomes 0x80.
        if (u >= 0xA0 && u <= 0xFF) t[u] = static_cast<uint8_t>(b);
    }
    // Must follow the inversion, which has just set these three to 0xFF, 0xAA and 0x98.
    t[0xA0] = ' ';
    t[0xAC] = ' ';
    t[0xFF] = ' ';
    t[0xA7] = 0x15;
    t[0xA8] = 0x0F;
    t[0xB6] = 0x14;
    // Accented capitals that code page 437 lacks give their base letter.
    for (int b = 0xC0; b <= 0xC3; ++b) t[b] = 'A';
    // 0xC9 is left out because code page 437 has that capital and the inversion already mapped it
    // to 0x90; the gaps in the ranges around it have the same reason.
    t[0xC8] = t[0xCA] = t[0xCB] = 'E';
    for (int b = 0xCC; b <= 0xCF; ++b) t[b] = 'I';
    for (int b = 0xD2; b <= 0xD5; ++b) t[b] = 'O';
    for (int b = 0xD9; b <= 0xDB; ++b) t[b] = 'U';
    t[0xDD] = 'Y';
    t[0xE3] = 'a';
    t[0xF5] = 'o';
    t[0xD7] = 'O';
    t[0xF7] = 'o';
    t[0xD8] = 0xED;
    t[0xF8] = 0xED;
    t[0xFD] = 0x98;
    return t;
}

const Table kOemToAnsi = BuildOemToAnsi();
const Table kAnsiToOem = BuildAnsiToOem();

// The value of a key copied out (the lookup's text lives until the next one).
const char* Lookup(const char* key, char* buffer, size_t size) {
    const char* v = LookupConfigKey(key);
    if (!v) return nullptr;
    // A value longer than the buffer is cut to size - 1 characters, leaving room for the
    // terminator; size must be at least 1.
    size_t n = strnlen(v, size - 1);
    std::memcpy(buffer, v, n);
    buffer[n] = 0;
    return buffer;
}

// Only the first character counts: "1" and "10" are true, while "01", "Y" and a missing key are
// false.
bool FlagValue(const char* key) {
    char buffer[16];
    const char* v = Lookup(key, buffer, sizeof buffer);
    return v && v[0] == '1';
}

// The text must not be null, so callers test the lookup result first.
int NumberValue(const char* v) {
    return ParseDigits(v, static_cast<int>(std::strlen(v)));
}

}  // namespace

void LoadNationalOptions() {
    // decimalFlags doubles as the "already read" mark, so every path below has to leave it
    // different from -1.
    if (nationalOptions.decimalFlags != -1) return;
    char buffer[64];
    const char* v = Lookup("?DEC", buffer, sizeof buffer);
    nationalOptions.decimalFlags = v ? static_cast<int16_t>(NumberValue(v)) : 0;
    // -1 would mean "unread"; no digits can give it, but a wrapped count might.
    if (nationalOptions.decimalFlags == -1) nationalOptions.decimalFlags = 0;
    nationalOptions.separateSign = FlagValue("?SGN");
    nationalOptions.codePageMode = FlagValue("?IBM") ? 1 : 0;
    // Mode 3 makes the field conversions plain copies while ConvertMessageFileText, which tests
    // for nonzero, still converts.
    if (nationalOptions.codePageMode != 0 && IsWindowedRuntime()) nationalOptions.codePageMode = 3;
    v = Lookup("?CEN", buffer, sizeof buffer);
    // The digit test keeps a pivot of 0 distinct from an unset one: "0" gives 0, while an empty or
    // non-numeric value gives -2.
    nationalOptions.centuryPivot = v && v[0] >= '0' && v[0] <= '9' ? NumberValue(v) : -2;
    nationalOptions.hideWindows = FlagValue("?HID");
    nationalOptions.greyImages = FlagValue("?GRI");
    nationalOptions.keyLettersForImages = FlagValue("?IGI");
    v = Lookup("?EUR", buffer, sizeof buffer);
    int euro = v ? NumberValue(v) : 0;
    // A code outside 128-255 becomes 0, which switches the euro substitution off in both
    // directions.
    nationalOptions.euroCode = euro >= 128 && euro <= 255 ? euro : 0;
}

const NationalOptions& GetNationalOptions() { return nationalOptions; }

// Assigns in place, so references from GetNationalOptions stay valid but show the defaults; the
// remembered ?EBC answer is dropped too.
void ForgetNationalOptions() { nationalOptions = NationalOptions{}; }

// The test for > 0 is needed because -1 has every bit set and would otherwise report both flags
// before loading. A value of 3 turns both on.
bool IsDecimalComma() { return nationalOptions.decimalFlags > 0 && (nationalOptions.decimalFlags & 1); }
bool IsDecimalJumpOff() { return nationalOptions.decimalFlags > 0 && (nationalOptions.decimalFlags & 2); }
bool GetSignOption() { return nationalOptions.separateSign; }
int GetOicOption() { return nationalOptions.codePageMode; }
bool GetHidOption() { return nationalOptions.hideWindows; }
bool GetGriOption() { return nationalOptions.greyImages; }
bool GetIgiOption() { return nationalOptions.keyLettersForImages; }

bool GetEbcdicSignOption() {
    // A missing key is stored as 'n', so it is not looked up again.
    if (nationalOptions.ebcdicSign == 0) nationalOptions.ebcdicSign = FlagValue("?EBC") ? 'y' : 'n';
    return nationalOptions.ebcdicSign == 'y';
}

int GetCenturyPivot(int* pivot) {
    // When unset, *pivot is left untouched; a null pivot just asks whether one is set.
    if (nationalOptions.centuryPivot < 0) return 0;
    if (pivot) *pivot = nationalOptions.centuryPivot;
    return 1;
}

uint8_t OemToAnsiByte(uint8_t b, int euroCode) {
    // The euro code wins over the table, so with euroCode 0xD5 the byte 0xD5 gives 0x80 and its
    // usual mapping is out of reach.
    return euroCode && b == euroCode ? 0x80 : kOemToAnsi[b];
}

uint8_t AnsiToOemByte(uint8_t b, int euroCode) {
    return euroCode && b == 0x80 ? static_cast<uint8_t>(euroCode) : kAnsiToOem[b];
}

namespace {

// Copies length bytes, through one table while the code-page mode is 1.
void ConvertThrough(const NationalOptions& o, size_t length, const uint8_t* source,
                    uint8_t* destination, uint8_t (*convert)(uint8_t, int)) {
    if (!source || !destination) return;
    if (o.codePageMode != 1) {
        // Modes 0 and 3 end here; memmove permits overlapping buffers.
        if (source != destination) std::memmove(destination, source, length);
        return;
    }
    // Works in place because each byte is read before it is overwritten; a destination starting
    // inside the source would reread converted bytes.
    for (size_t i = 0; i < length; ++i) destination[i] = convert(source[i], o.euroCode);
}

}  // namespace

void ConvertOemToAnsiWith(const NationalOptions& o, size_t length, const uint8_t* source,
                          uint8_t* destination) {
    ConvertThrough(o, length, source, destination, OemToAnsiByte);
}

void ConvertAnsiToOemWith(const NationalOptions& o, size_t length, const uint8_t* source,
                          uint8_t* destination) {
    ConvertThrough(o, length, source, destination, AnsiToOemByte);
}

void ConvertOemToAnsi(int length, const uint8_t* source, uint8_t* destination) {
    ConvertOemToAnsiWith(nationalOptions, ClampSize(length), source, destination);
}

void ConvertAnsiToOem(int length, const uint8_t* source, uint8_t* destination) {
    ConvertAnsiToOemWith(nationalOptions, ClampSize(length), source, destination);
}

void ConvertMessageFileText(int length, const uint8_t* source, uint8_t* destination) {
    if (!source || !destination) return;
    size_t n = ClampSize(length);
    const bool converts = nationalOptions.codePageMode != 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = source[i];
        // Bytes below 0x80 bypass the table, which would blank most control codes and turn 0x14
        // into 0xB6.
        destination[i] = converts && b >= 0x80 ? OemToAnsiByte(b, nationalOptions.euroCode) : b;
    }
}

int DecodeSignOverpunch(uint8_t* value, int length, char form) {
    // The form is tested first, so display text never triggers the ?EBC lookup. Without ?EBC,
    // "12s" in form 'p' becomes "123" and returns -1.
    bool ebcdic = form == 'p' && GetEbcdicSignOption();
    return DecodeSignOverpunchAs(value, ClampSize(length), form, ebcdic);
}

// The last byte must still be a plain digit: encoding display text twice would subtract 16 twice.
// A negative "123" ends in 'L' with ?EBC, 's' without it and '#' as display text.
void EncodeSignOverpunch(uint8_t* value, int length, char form, bool negative) {
    bool ebcdic = form == 'p' && GetEbcdicSignOption();
    EncodeSignOverpunchAs(value, ClampSize(length), form, negative, ebcdic);
}

}  // namespace kiv
