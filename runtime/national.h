// National options, code-page conversion and the overpunched sign.
//
// Owns the process-wide NationalOptions (read once from the configuration),
// the two conversion tables between the program's code page 437 and the
// display's ANSI code page (taken as Windows-1252), and the encoding and
// decoding of a sign overpunched into the last digit of a display number.
// Calls the configuration lookup (config.h), ParseDigits and IsWindowedRuntime.
//
// Forms of a value: 'p' program data (stored form, caller's code page),
// anything else display text ('v' validation included).
//
// Overpunched sign in the last byte:
//   form                 positive            negative
//   'p' with ?EBC        '0'-'9' ('{' 'A'-'I' '}' for 0, 'J'-'R' for 1-9
//                        also read)
//   'p' without ?EBC     '0'-'9'             digit + 0x40 ('p'-'y')
//   display text         '0'-'9'             digit - 16 (0x20-0x29)
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

struct NationalOptions {
    int16_t decimalFlags = -1;  // ?DEC: 1 decimal comma, 2 no jump to the point; -1 unread
    bool separateSign = false;  // ?SGN: trailing sign byte instead of an overpunch
    int codePageMode = 0;       // ?IBM: 1 convert field text, 3 only the message file
    int centuryPivot = -2;      // ?CEN; -2 unset
    bool hideWindows = false;   // ?HID
    bool greyImages = false;    // ?GRI
    bool keyLettersForImages = false;  // ?IGI
    int euroCode = 0;           // ?EUR: 128..255, 0 none
    char ebcdicSign = 0;        // ?EBC: 'y' / 'n', 0 until its first use
};

// Reads every key but ?EBC, once; later calls do nothing.
void LoadNationalOptions();
// The options as read so far (defaults before LoadNationalOptions).
const NationalOptions& GetNationalOptions();
// Forgets what was read, so that the next load reads the configuration again.
void ForgetNationalOptions();

bool IsDecimalComma();
bool IsDecimalJumpOff();   // ?DEC flag 2
bool GetSignOption();      // ?SGN
int GetOicOption();        // the ?IBM code-page mode
bool GetHidOption();
bool GetGriOption();
bool GetIgiOption();
bool GetEbcdicSignOption();  // looks ?EBC up at its first use
// 1 and the pivot when ?CEN is set, else 0.
int GetCenturyPivot(int* pivot);

// Program text (code page 437) to display text and back: copy length bytes,
// converting while the code-page mode is 1. Source and destination may be the
// same buffer.
void ConvertOemToAnsi(int length, const uint8_t* source, uint8_t* destination);
void ConvertAnsiToOem(int length, const uint8_t* source, uint8_t* destination);
// The same with options given, for the picture engine.
void ConvertOemToAnsiWith(const NationalOptions& options, size_t length, const uint8_t* source,
                          uint8_t* destination);
void ConvertAnsiToOemWith(const NationalOptions& options, size_t length, const uint8_t* source,
                          uint8_t* destination);
// Message-file text: bytes from 0x80 up are converted whenever the mode is
// nonzero (in the windowed runtime the file is the only text converted).
void ConvertMessageFileText(int length, const uint8_t* source, uint8_t* destination);
// One byte through the tables, whatever the mode (euro code as given).
uint8_t OemToAnsiByte(uint8_t b, int euroCode);
uint8_t AnsiToOemByte(uint8_t b, int euroCode);

// -1 when the value is negative (the plain digit is put in place of the sign),
// else 0. ?EBC is looked up at the first use for program data.
int DecodeSignOverpunch(uint8_t* value, int length, char form);
// Marks a negative value in its last digit; positive values are left alone.
void EncodeSignOverpunch(uint8_t* value, int length, char form, bool negative);
// The same with the EBCDIC convention given (inline: the picture engine calls
// them for every signed value).
inline int DecodeSignOverpunchAs(uint8_t* value, size_t length, char form, bool ebcdic) {
    if (!value || length == 0) return 0;
    uint8_t& b = value[length - 1];
    if (form == 'p' && ebcdic) {
        if (b == '{') { b = '0'; return 0; }
        if (b >= 'A' && b <= 'I') { b = static_cast<uint8_t>(b - 'A' + '1'); return 0; }
        if (b == '}') { b = '0'; return -1; }
        if (b >= 'J' && b <= 'R') { b = static_cast<uint8_t>(b - 'J' + '1'); return -1; }
        return 0;
    }
    if (form == 'p') {
        if (!(b & 0x40)) return 0;
        b = static_cast<uint8_t>(b & ~0x40);
        return -1;
    }
    if (b >= '0') return 0;
    b = static_cast<uint8_t>(b + 16);
    return -1;
}

inline void EncodeSignOverpunchAs(uint8_t* value, size_t length, char form, bool negative, bool ebcdic) {
    if (!negative || !value || length == 0) return;
    uint8_t& b = value[length - 1];
    if (form == 'p' && ebcdic) {
        if (b == '0') b = '}';
        else if (b >= '1' && b <= '9') b = static_cast<uint8_t>(b + 25);
    } else if (form == 'p') {
        b = static_cast<uint8_t>(b | 0x40);
    } else {
        b = static_cast<uint8_t>(b - 16);
    }
}

}  // namespace kiv
