// The picture engine: a field's FieldFormat (piece 1 of its FieldRecord) turns
// a stored value into its display text and typed text back into the stored
// form; it also writes the COBOL PICTURE of the stored form, lays out dates by
// the panel's date order with the century rule, and gives the pad character,
// justification and case conversion of the input checks.
//
// Works on plain inputs: the field layer fills a PictureField from the current
// FieldRecord, its panel's properties and the national options. Its one state
// is a cache of compiled pictures (32 slots, keyed by the picture bytes and the
// field letters an expansion reads): each FieldFormat is expanded once and cut
// into runs of digit, fill (zero-suppressed), insertion and sign positions.
// The cache never changes an answer. Calls national.h (code pages, sign
// overpunch, ?EBC at first use).
//
// FieldFormat characters (either case unless stated): '9' digit; 'Z' digit
// with zero suppression; '$' input position, a floating currency sign in a
// numeric picture that suppresses zeros; 'A' letter; 'X' any character;
// 'D' 'M' 'Y' date parts in date fields; '.' decimal point (the last counts);
// '+' '-' sign when first or last; "CR" "DB" sign when last; '(' n ')' repeats
// the preceding character until it stands n times; anything else a literal.
// An expanded picture holds at most kPictureLimit characters.
//
// Forms of a value: 'p' program data (stored form in the caller's code page),
// 'v' validation (errors reported), anything else display text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/build.h"
#include "runtime/bytes.h"
#include "runtime/national.h"

namespace kiv {

inline constexpr int kPictureLimit = 500;
inline constexpr int kDisplayTextSize = 500;

// Input-message numbers that DeEditFieldInput returns in validation.
inline constexpr int kPictureNotNumeric = -1;
inline constexpr int kPictureNotAlphabetic = -5;
inline constexpr int kPictureTooLong = -6;
inline constexpr int kPictureBadDate = -7;

// What the engine needs of "the current field" (FieldRecord letters by their
// names), of its panel and of the national options.
struct PictureField {
    const uint8_t* format = nullptr;  // piece 1, the FieldFormat
    int formatLength = 0;
    uint8_t dataClass = 0;      // 0 alphanumeric, 'n' numeric, 'd' date
    uint8_t controlKind = 0;    // 0 text, 'e' edit, 'l' list, 'o' combo, ...
    uint8_t subKind = 0;        // 'm' 's' 'h': free text (see IsFreeTextField)
    uint8_t specialFormat = 0;  // 'y': per-position picture, '(' is a literal
    uint8_t zeroFill = 0;       // 'n': not zero-filled
    uint8_t blankWhenZero = 0;  // 'y'
    uint8_t justify = 0;        // 'l' 'r' 'c' 's'
    uint8_t padCharacter = 0;   // 0: '0' for numeric and date fields, else blank
    uint8_t caseOption = 0;     // 'u' 'l' 'f'
    uint8_t layoutFlags = 0;    // 2: stored value is dataLength long; 8: storedDecimals apply
    uint8_t storedDecimals = 0;
    int widthChars = 0;
    int itemWidth = 0;
    int dataLength = 0;
    // Panel properties.
    uint8_t dateOrder = 0;         // 'd' 'm' '/' or other (year first)
    bool displayForm = false;      // the panel keeps its data as displayed
    bool noZeroFill = false;       // no field of the panel is zero-filled
    bool impliedDecimals = false;  // typed digits without a point get implied decimals
    NationalOptions national;      // decimal comma, separate sign, ?EBC, ?CEN, code pages
};

struct ExpandedPicture {
    int length = 0;
    int zeroSuppressionEnd = -1;
    int signPosition = -1;
    int pointPosition = -1;
    int pointDecimals = 0;  // input positions after the point
    int inputCount = 0;
    int inputPositionCount = 0;
    uint8_t text[kPictureLimit];
    // Where the input characters stand, in order.
    uint16_t inputPositions[kPictureLimit];
};

// Inline, as the width below: every field entered and left asks.
inline bool IsFreeTextField(const PictureField& f) {
    if (f.controlKind != 0 && f.controlKind != 'e') return false;
    if (f.subKind == 'm' || f.subKind == 's') return true;
    return !kLocalBuild && f.subKind == 'h';
}
bool HasFieldFormat(const PictureField& field);  // piece 1 present and not all blank
inline int GetFieldWidth(const PictureField& f) {
    return f.controlKind == 'l' || f.controlKind == 'o' ? f.itemWidth : f.widthChars;
}
uint8_t GetFieldPadCharacter(const PictureField& field);
// 1 for '$' '9' 'A' 'X' 'Z' in either case, and in date fields 'D' 'M' 'Y'.
int IsPictureInputCharacter(uint8_t c, bool dateField = false);

// The expanded picture of the given FieldFormat; returns its length. A
// free-text field's picture is only measured (text left unwritten).
int ExpandFieldFormat(const uint8_t* picture, int pictureLength, const PictureField& field,
                      ExpandedPicture& out);

// The display text of a value into text (blank-filled over kDisplayTextSize
// bytes or the view, whichever is smaller). With the separate-sign option a
// last byte other than '-' is set to '+' in the caller's value. Returns 0.
int EditValueForDisplay(const PictureField& field, uint8_t* value, int length, char form,
                        ByteView text);

// Typed text (as long as the expanded picture) into the stored form. Returns
// the stored length, or in validation one of the negative numbers above; every
// byte of stored[0, length) that the view holds is written.
// With no output buffer it only returns the stored length; with no typed text
// it writes the COBOL PICTURE of the stored form and returns its length.
int DeEditFieldInput(const PictureField& field, const uint8_t* typed, int typedLength, char form,
                     ByteView stored);

// The COBOL PICTURE of the stored program data, e.g. "S9(04)V9(02)"; returns
// its length (at most 24 characters).
int BuildCobolPicture(const PictureField& field, ByteView out);

void CountDatePictureLetters(const uint8_t* picture, int length, int* months, int* days,
                             int* years);
// The stored index of the digit at a date-picture position, -1 for a position
// that is no date letter.
int LocateDatePart(const uint8_t* picture, int position, int months, int days, int years,
                   uint8_t dateOrder);
// 0 when the date in the stored value is valid (or all zero), else -1.
int CheckDate(const uint8_t* picture, int pictureLength, const uint8_t* value, int valueLength,
              int months, int days, int years, uint8_t dateOrder);

// 0 when a typed non-digit is acceptable in a number, -1 when not; sets
// *negative for '-' (with a sign position) and for an accepted 'C' or 'D'.
int ClassifyPictureSymbol(uint8_t c, const uint8_t* picture, int pictureWidth, int signPosition,
                          int pointPosition, bool* negative);

void LeftJustifyText(uint8_t* text, int width);
void RightJustifyText(uint8_t* text, int width);
void CentreText(uint8_t* text, int width);
void UpperCaseText(uint8_t* text, int length);
void LowerCaseText(uint8_t* text, int length);
// How much of a field's text the case conversion covers: the length given in
// KIV; in DM6LOCAL the field's format length, never beyond the text.
int CaseConversionLength(const PictureField& field, int length);

}  // namespace kiv
