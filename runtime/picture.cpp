#include "runtime/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "runtime/build.h"

namespace kiv {

namespace {

// Picture symbol classes, one table lookup per character.
constexpr uint8_t kInput = 1, kDateLetter = 2, kSuppress = 4;
constexpr std::array<uint8_t, 256> kSymbols = [] {
    std::array<uint8_t, 256> t{};
    for (char c : {'9', 'A', 'X', 'a', 'x'}) t[static_cast<uint8_t>(c)] = kInput;
    for (char c : {'Z', 'z', '$'}) t[static_cast<uint8_t>(c)] = kInput | kSuppress;
    for (char c : {'D', 'M', 'Y', 'd', 'm', 'y'}) t[static_cast<uint8_t>(c)] = kDateLetter;
    return t;
}();
bool IsInput(uint8_t c, bool date) { return kSymbols[c] & (date ? kInput | kDateLetter : kInput); }

// Most pictures and values are a few bytes long, and a typed text has often just
// been written byte by byte: short copies go byte by byte too.
void CopyShort(uint8_t* to, const uint8_t* from, int n) {
    if (n > 32) std::memcpy(to, from, static_cast<size_t>(n));
    else
        for (int i = 0; i < n; ++i) to[i] = from[i];
}

// Bytes not written just before: copied in two overlapping pieces of one width.
[[gnu::always_inline]] inline void CopyKnown(uint8_t* to, const uint8_t* from, int n) {
    auto two = [&](auto word) {
        constexpr int w = sizeof word;
        std::memcpy(&word, from, w);
        decltype(word) last;
        std::memcpy(&last, from + n - w, w);
        std::memcpy(to, &word, w);
        std::memcpy(to + n - w, &last, w);
    };
    if (n >= 8 && n <= 16) two(uint64_t{});
    else if (n >= 4 && n < 8) two(uint32_t{});
    else CopyShort(to, from, n);
}

// A few '0' digits in two overlapping stores; the library call costs more.
void FillZeros(uint8_t* to, size_t n) {
    constexpr uint64_t zeros = 0x3030303030303030ULL;
    if (n >= 8 && n <= 16) {
        std::memcpy(to, &zeros, 8);
        std::memcpy(to + n - 8, &zeros, 8);
    } else if (n >= 4 && n < 8) {
        const uint32_t four = static_cast<uint32_t>(zeros);
        std::memcpy(to, &four, 4);
        std::memcpy(to + n - 4, &four, 4);
    } else if (n > 0) {
        std::memset(to, '0', n);
    }
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsSignificantDigit(uint8_t c) { return c >= '1' && c <= '9'; }
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// A letter of the picture's "CR" or "DB" sign, which is a picture symbol and
// so matches in either case; the picture's literals match only as they stand.
bool IsSignSymbolLetter(uint8_t c, const uint8_t* picture, int width, int signPosition) {
    if (!picture || signPosition < 0 || signPosition + 1 >= width) return false;
    uint8_t a = Upper(picture[signPosition]), b = Upper(picture[signPosition + 1]);
    if (!((a == 'C' && b == 'R') || (a == 'D' && b == 'B'))) return false;
    uint8_t u = Upper(c);
    return u == a || u == b;
}
bool IsDateLetter(uint8_t c) { return kSymbols[c] & kDateLetter; }
bool IsDecimalCommaFlags(int16_t flags) { return flags > 0 && (flags & 1); }
bool IsNumeric(const PictureField& f) { return f.dataClass == 'n'; }
bool IsDate(const PictureField& f) { return f.dataClass == 'd'; }
bool IsNumericOrDate(const PictureField& f) { return IsNumeric(f) || IsDate(f); }
bool NotZeroFilled(const PictureField& f) { return f.zeroFill == 'n' || f.noZeroFill; }
bool BeginsWithX(const ExpandedPicture& e) { return e.length > 0 && Upper(e.text[0]) == 'X'; }
bool HasSignificantDigit(const uint8_t* t, int n) {
    for (int i = 0; i < n; ++i)
        if (IsSignificantDigit(t[i])) return true;
    return false;
}

bool EbcdicFor(const PictureField& f, char form) {
    if (form != 'p') return false;
    return f.national.ebcdicSign ? f.national.ebcdicSign == 'y' : GetEbcdicSignOption();
}

// The text extent the scans of typed text cover: the field's width, within the picture.
int ScanWidth(const PictureField& f, const ExpandedPicture& e) {
    int w = GetFieldWidth(f);
    return w > 0 ? std::min(w, e.length) : e.length;
}

// A picture compiled once: its expansion, and the expansion again as runs of
// like positions (digits, suppressed digits, insertions, the sign), with what
// editing would otherwise work out afresh for every value.
enum RunKind : uint8_t { kDigitRun, kFillRun, kInsertionRun, kSignRun };
struct PictureRun {
    RunKind kind;
    uint16_t start;
    uint16_t count;
};
struct CompiledPicture {
    ExpandedPicture e;
    bool beginsWithX = false;
    bool floating = false;  // zero suppression with a '$' first or second
    bool onlyX = false;     // every position an 'X': typed text is stored as it stands
    int runCount = 0;
    PictureRun runs[kPictureLimit];
};

bool IsInputRun(const PictureRun& r) { return r.kind == kDigitRun || r.kind == kFillRun; }

// The runs and facts of an expansion just made (nothing for a free-text
// field, whose picture is only measured).
void CompileRuns(CompiledPicture& c, bool measured, bool date) {
    const ExpandedPicture& e = c.e;
    c.beginsWithX = BeginsWithX(e);
    c.floating = e.zeroSuppressionEnd >= 0 && e.length > 0 &&
                 (e.text[0] == '$' || (e.length > 1 && e.text[1] == '$'));
    c.runCount = 0;
    c.onlyX = false;
    if (measured) return;
    c.onlyX = std::all_of(e.text, e.text + e.length, [](uint8_t p) { return Upper(p) == 'X'; });
    // The sign stands at one place, or two for "CR" and "DB".
    int signEnd = e.signPosition;
    if (signEnd >= 0 && signEnd + 1 < e.length && (Upper(e.text[signEnd]) == 'C' || Upper(e.text[signEnd]) == 'D'))
        ++signEnd;
    for (int i = 0; i < e.length; ++i) {
        RunKind kind = kInsertionRun;
        if (IsInput(e.text[i], date)) kind = i <= e.zeroSuppressionEnd ? kFillRun : kDigitRun;
        else if (e.signPosition >= 0 && i >= e.signPosition && i <= signEnd) kind = kSignRun;
        if (c.runCount > 0 && c.runs[c.runCount - 1].kind == kind) ++c.runs[c.runCount - 1].count;
        else c.runs[c.runCount++] = PictureRun{kind, static_cast<uint16_t>(i), 1};
    }
}

[[gnu::noinline]] void Compile(const uint8_t* format, int n, const PictureField& f, CompiledPicture& c) {
    ExpandFieldFormat(format, n, f, c.e);
    CompileRuns(c, IsFreeTextField(f), IsDate(f));
}

// Recent compilations by picture bytes and the field letters that expansion
// reads: a converse formats the same few pictures over and over.
struct PictureKey {
    uint8_t bytes[64];
    int length = -1;
    uint64_t letters = 0;
};
constexpr int kCachedPictures = 32;
PictureKey pictureKeys[kCachedPictures];  // looked through apart from the pictures
CompiledPicture cachedPictures[kCachedPictures];
unsigned lastSlot = 0;  // the slot the last look-up answered from

// The field letters that expansion reads, as they stand: a few more keys
// than their meanings need, in a handful of loads (the first four are
// neighbours).
static_assert(offsetof(PictureField, controlKind) == offsetof(PictureField, dataClass) + 1 &&
              offsetof(PictureField, subKind) == offsetof(PictureField, dataClass) + 2 &&
              offsetof(PictureField, specialFormat) == offsetof(PictureField, dataClass) + 3);
uint64_t ExpansionLetters(const PictureField& f) {
    uint32_t four;
    std::memcpy(&four, reinterpret_cast<const uint8_t*>(&f) + offsetof(PictureField, dataClass), sizeof four);
    return four | uint64_t{f.dateOrder} << 32 | uint64_t{f.national.separateSign} << 40;
}

template <typename W>
W Word(const uint8_t* p) {
    W w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Words compared, the last one overlapping the one before.
bool SameKey(const PictureKey& c, const uint8_t* format, int n, uint64_t letters) {
    if (c.length != n || c.letters != letters) return false;
    if (n < 8) {
        if (n < 4) {
            for (int i = 0; i < n; ++i)
                if (c.bytes[i] != format[i]) return false;
            return true;
        }
        return Word<uint32_t>(c.bytes) == Word<uint32_t>(format) &&
               Word<uint32_t>(c.bytes + n - 4) == Word<uint32_t>(format + n - 4);
    }
    // Most pictures are 8 to 16 bytes: two words, no loop.
    for (int i = 8; i + 8 < n; i += 8)
        if (Word<uint64_t>(c.bytes + i) != Word<uint64_t>(format + i)) return false;
    return ((Word<uint64_t>(c.bytes) ^ Word<uint64_t>(format)) |
            (Word<uint64_t>(c.bytes + n - 8) ^ Word<uint64_t>(format + n - 8))) == 0;
}

// A picture too long to keep, compiled afresh for each use.
CompiledPicture longPicture;

// A picture missing from the cache, compiled into its slot; kept out of line
// so that a hit stays short.
[[gnu::noinline]] void CompileIntoSlot(const PictureField& f, uint64_t letters, PictureKey& key,
                                       CompiledPicture& picture) {
    Compile(f.format, f.formatLength, f, picture);
    std::memcpy(key.bytes, f.format, static_cast<size_t>(f.formatLength));
    key.length = f.formatLength;
    key.letters = letters;
}

// The compiled picture of a field with a FieldFormat: from the cache, or
// compiled into it.
const CompiledPicture& Compiled(const PictureField& f) {
    int n = f.formatLength;
    if (n > static_cast<int>(sizeof pictureKeys[0].bytes)) {
        Compile(f.format, n, f, longPicture);
        return longPicture;
    }
    const uint64_t letters = ExpansionLetters(f);
    // The picture of the last call first: a field's visit asks for its own several times.
    if (SameKey(pictureKeys[lastSlot], f.format, n, letters)) return cachedPictures[lastSlot];
    // A slot by length, letters and three bytes; the whole key is compared.
    unsigned hash = static_cast<unsigned>(n) * 31u + static_cast<unsigned>(letters ^ letters >> 29) * 13u;
    if (n > 0) hash += f.format[0] * 7u + f.format[n - 1] * 3u + f.format[static_cast<unsigned>(n) / 2];
    unsigned slot = hash % kCachedPictures;
    PictureKey& key = pictureKeys[slot];
    CompiledPicture& picture = cachedPictures[slot];
    if (!SameKey(key, f.format, n, letters)) CompileIntoSlot(f, letters, key, picture);
    lastSlot = slot;
    return picture;
}

// The picture a de-edit walks: the compiled FieldFormat, or 'X' over the
// field's width when there is none or the field is free text (made in
// longPicture, which no caller holds across another call).
const CompiledPicture& PictureForInput(const PictureField& f) {
    if (HasFieldFormat(f) && !IsFreeTextField(f)) return Compiled(f);
    CompiledPicture& scratch = longPicture;
    ExpandedPicture& e = scratch.e;
    if (HasFieldFormat(f)) {
        ExpandFieldFormat(f.format, f.formatLength, f, e);
    } else {
        e.length = std::clamp(GetFieldWidth(f), 0, kPictureLimit);
        e.inputCount = e.length;
    }
    std::memset(e.text, 'X', static_cast<size_t>(e.length));
    e.inputPositionCount = e.length;
    for (int i = 0; i < e.length; ++i) e.inputPositions[i] = static_cast<uint16_t>(i);
    scratch.beginsWithX = e.length > 0;
    scratch.floating = false;
    scratch.onlyX = true;
    scratch.runCount = 0;
    return scratch;
}

// Stored length before any sign adjustment.
int StoredLength(const PictureField& f, const ExpandedPicture& e, char form) {
    if (form == 'p' && (f.layoutFlags & 2)) return std::max(f.dataLength, 0);
    return e.inputCount;
}

// Digits of value, at least width of them with leading zeros.
size_t WriteCount(char* out, int value, int width) {
    char digits[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(std::max(value, 0));
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width) digits[n++] = '0';
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return static_cast<size_t>(n);
}

int BuildPictureText(const PictureField& f, const ExpandedPicture& e, int stored, char form,
                     ByteView out) {
    char text[40];
    size_t n = 0;
    auto put = [&](const char* s) {
        while (*s) text[n++] = *s++;
    };
    bool numeric = IsNumeric(f) && HasFieldFormat(f) && !f.displayForm && !BeginsWithX(e) &&
                   !IsFreeTextField(f);
    if (numeric) {
        bool sign = e.signPosition >= 0;
        int digits = stored - (sign && f.national.separateSign ? 1 : 0);
        int decimals = 0;
        if (form == 'p' && (f.layoutFlags & 8)) decimals = f.storedDecimals;
        else if (e.pointPosition >= 0) decimals = e.pointDecimals;
        if (sign) put("S");
        if (decimals == 0) {
            put("9(");
            n += WriteCount(text + n, digits, 3);
            put(")");
        } else if (decimals < digits) {
            put("9(");
            n += WriteCount(text + n, digits - decimals, 2);
            put(")V9(");
            n += WriteCount(text + n, decimals, 2);
            put(")");
        } else if (decimals == digits) {
            put("V9(");
            n += WriteCount(text + n, decimals, 2);
            put(")");
        } else {
            // More decimals than stored digits: scaling positions keep the length honest.
            put("VP(");
            n += WriteCount(text + n, decimals - digits, 2);
            put(")");
            if (digits > 0) {
                put("9(");
                n += WriteCount(text + n, digits, 2);
                put(")");
            }
        }
    } else {
        bool dateDigits = IsDate(f) && !f.displayForm && f.dateOrder != '/';
        put(dateDigits ? "9(" : "X(");
        n += WriteCount(text + n, stored, 4);
        put(")");
    }
    out.CopyIn(0, text, n);
    return static_cast<int>(n);
}

void ApplyCenturyWindow(const PictureField& f, const uint8_t* picture, int pictureLength,
                        int years, int typedYear, int typedYearDigits, ByteView out, int stored,
                        int months, int days) {
    int pivot = f.national.centuryPivot;
    if (years != 4 || typedYearDigits == 0 || typedYearDigits > 2 || pivot < 0) return;
    bool allZero = true;
    for (int i = 0; i < stored; ++i)
        if (out.Byte(static_cast<size_t>(i)) != '0') allZero = false;
    if (allZero) return;
    int first = -1;
    for (int i = 0; i < pictureLength && first < 0; ++i)
        if (Upper(picture[i]) == 'Y') first = i;
    int at = LocateDatePart(picture, first, months, days, years, f.dateOrder);
    int year = typedYear < pivot ? typedYear + 2000 : typedYear + 1900;
    char digits[4];
    WriteCount(digits, year, 4);
    for (int i = 0; i < 4; ++i)
        if (at + i < stored) out.SetByte(static_cast<size_t>(at + i), static_cast<uint8_t>(digits[i]));
}

// Implied decimals: typed digits without a decimal character get the last d
// as decimals. Returns 0, or kPictureTooLong in validation.
int InsertImpliedPoint(uint8_t* text, int width, int decimals, uint8_t point, bool validate,
                       int* pointAt) {
    int first = 0, last = width - 1;
    while (first < width && text[first] == ' ') ++first;
    while (last >= first && text[last] == ' ') --last;
    if (first > last || decimals <= 0) return 0;
    uint8_t built[kPictureLimit + kPictureLimit + 2];
    int n = 0;
    int digits = 0, cut = -1;
    for (int i = last; i >= first; --i) {
        if (IsDigit(text[i]) && ++digits == decimals) {
            cut = i;
            break;
        }
    }
    int firstDigit = -1;
    for (int i = first; i <= last && firstDigit < 0; ++i)
        if (IsDigit(text[i])) firstDigit = i;
    if (firstDigit < 0) return 0;
    int at = cut >= 0 ? cut : firstDigit;
    for (int i = first; i < at; ++i) built[n++] = text[i];
    int point_index = n;
    built[n++] = point;
    for (int z = digits; z < decimals; ++z) built[n++] = '0';
    for (int i = at; i <= last; ++i) built[n++] = text[i];
    int start = 0;
    if (n > width) {
        if (validate && built[0] != ' ') return kPictureTooLong;
        start = n - width;  // at most one character
    }
    std::memset(text, ' ', static_cast<size_t>(width));
    std::memcpy(text, built + start, static_cast<size_t>(n - start));
    *pointAt = point_index - start;
    return 0;
}

// The typed digits into out[0, length): after the decimal character from
// length - decimals on, before it from length - decimals - 1 back; surplus
// decimals are dropped. Refused bytes count only in validation (-1), and so
// does an integer digit with no place left (-6).
int PlaceTypedDigits(const PictureField& f, const ExpandedPicture& e, const uint8_t* text, int width,
                     int pointAt, int length, int decimals, bool validate, ByteView out, bool* negative,
                     bool* significant) {
    int pictureWidth = ScanWidth(f, e);
    auto other = [&](uint8_t c, int i) {
        if (c == ' ' || c == ',' || c == '.') return 0;
        // Text typed over the edited value has the picture's own symbols where
        // the picture has them: accepted as ClassifyPictureSymbol would, without the search.
        if (i < pictureWidth && c == e.text[i] && c != 'Z' && c != 'z') {
            const uint8_t u = Upper(c);
            if ((c == '-' && e.signPosition >= 0) || u == 'C' || u == 'D') *negative = true;
            return 0;
        }
        int r = ClassifyPictureSymbol(c, e.text, pictureWidth, e.signPosition, e.pointPosition, negative);
        return r < 0 && validate ? kPictureNotNumeric : 0;
    };
    int end = width;
    if (pointAt >= 0) {
        int k = length - decimals;
        for (int i = pointAt + 1; i < width; ++i) {
            uint8_t c = text[i];
            if (IsDigit(c)) {
                if (k < length) {
                    out.SetByte(static_cast<size_t>(k++), c);
                    *significant |= c != '0';
                }
            } else if (int r = other(c, i)) {
                return r;
            }
        }
        end = pointAt;
    }
    int k = length - decimals - 1;
    for (int i = end - 1; i >= 0; --i) {
        uint8_t c = text[i];
        if (IsDigit(c)) {
            if (k >= 0) {
                out.SetByte(static_cast<size_t>(k--), c);
                *significant |= c != '0';
            } else if (validate) {
                return kPictureTooLong;
            }
        } else if (int r = other(c, i)) {
            return r;
        }
    }
    return 0;
}

// Where the first decimal character of the typed text is, or -1. Text
// typed over the edited value has it where the picture does: that is
// checked in one word, without a loop whose end moves from picture to picture.
int FirstPoint(const uint8_t* text, int width, uint8_t point, int pictureAt) {
    if (pictureAt < width && pictureAt < 8 && width >= 8 && text[pictureAt] == point) {
        constexpr uint64_t ones = 0x0101010101010101ULL;
        const uint64_t x = Word<uint64_t>(text) ^ (point * ones);
        const uint64_t zero = (x - ones) & ~x & (ones << 7);  // its lowest bit is exact
        if (zero && std::countr_zero(zero) / 8 == pictureAt) return pictureAt;
    }
    for (int i = 0; i < width; ++i)
        if (text[i] == point) return i;
    return -1;
}

int DeEditNumber(const PictureField& f, const ExpandedPicture& e, const uint8_t* typed, int width,
                 int stored, char form, ByteView out) {
    const uint8_t* text = typed;
    uint8_t implied[kPictureLimit];
    bool validate = form == 'v';
    bool sign = e.signPosition >= 0;
    int length = stored;
    if (sign && f.national.separateSign) length = std::max(length - 1, 0);
    uint8_t point = IsDecimalCommaFlags(f.national.decimalFlags) ? ',' : '.';
    int decimals = 0, pointAt = -1;
    if (e.pointPosition >= 0) {
        decimals = e.pointDecimals;
        pointAt = FirstPoint(text, width, point, e.pointPosition);
        if (pointAt < 0 && f.impliedDecimals) {
            std::memcpy(implied, typed, static_cast<size_t>(width));
            int r = InsertImpliedPoint(implied, width, decimals, point, validate, &pointAt);
            if (r < 0) return r;
            text = implied;
        }
    }
    if (form == 'p' && (f.layoutFlags & 8)) decimals = f.storedDecimals;
    decimals = std::clamp(decimals, 0, length);
    ByteView digits = out.Sub(0, static_cast<size_t>(length));
    FillZeros(digits.data(), digits.size());

    bool negative = false, significant = false;
    if (int r = PlaceTypedDigits(f, e, text, width, pointAt, length, decimals, validate, out, &negative,
                                 &significant))
        return r;
    if (sign) {
        if (!significant) negative = false;
        if (f.national.separateSign) {
            out.SetByte(static_cast<size_t>(length), negative ? '-' : '+');
            ++length;
        } else if (negative && out.Holds(0, static_cast<size_t>(length))) {
            EncodeSignOverpunchAs(out.data(), static_cast<size_t>(length), form, true,
                                  EbcdicFor(f, form));
        }
    }
    return length;
}

int DeEditText(const PictureField& f, const CompiledPicture& c, const uint8_t* text, int stored,
               char form, ByteView out) {
    const ExpandedPicture& e = c.e;
    bool validate = form == 'v';
    bool date = IsDate(f);
    uint8_t pad = GetFieldPadCharacter(f);
    // 'X' positions of a text field check nothing and take the typed
    // characters in turn, a blank as the pad.
    if (c.onlyX && !date && !IsNumeric(f) && out.Holds(0, static_cast<size_t>(std::max(stored, 0)))) {
        const int n = std::clamp(e.length, 0, std::max(stored, 0));
        uint8_t* to = out.data();
        if (pad == ' ') CopyKnown(to, text, n);
        else
            for (int i = 0; i < n; ++i) to[i] = text[i] == ' ' ? pad : text[i];
        if (stored > n) std::memset(to + n, pad, static_cast<size_t>(stored - n));
        return stored;
    }
    int months = 0, days = 0, years = 0;
    if (date) CountDatePictureLetters(e.text, ScanWidth(f, e), &months, &days, &years);
    uint8_t fill = date && f.dateOrder == '/' ? '/' : pad;
    for (int i = 0; i < stored; ++i) out.SetByte(static_cast<size_t>(i), fill);

    int next = 0, typedYear = 0, typedYearDigits = 0;
    for (int i = 0; i < e.length; ++i) {
        uint8_t p = e.text[i], c = text[i];
        if (IsInput(p, date)) {
            if (validate) {
                if (date && c != ' ' && !IsDigit(c)) return kPictureBadDate;
                if (Upper(p) == 'A' && c != ' ' && !(Upper(c) >= 'A' && Upper(c) <= 'Z'))
                    return kPictureNotAlphabetic;
                if ((p == '9' || IsNumeric(f)) && c != ' ' && !IsDigit(c)) return kPictureNotNumeric;
            }
            uint8_t ch = c == ' ' ? pad : c;
            if (date && IsDateLetter(p)) {
                int at = LocateDatePart(e.text, i, months, days, years, f.dateOrder);
                if (at >= 0 && at < stored) out.SetByte(static_cast<size_t>(at), ch);
                if (Upper(p) == 'Y' && IsDigit(c)) {
                    typedYear = std::min(typedYear * 10 + (c - '0'), 100000);  // only 2 digits count
                    ++typedYearDigits;
                }
            } else {
                if (next < stored) out.SetByte(static_cast<size_t>(next), ch);
                ++next;
            }
        } else if (date) {
            if (validate && c != ' ' && c != p) return kPictureBadDate;
            if (f.dateOrder == '/') ++next;
        }
    }
    if (date) {
        ApplyCenturyWindow(f, e.text, e.length, years, typedYear, typedYearDigits, out, stored,
                           months, days);
        if (validate && out.Holds(0, static_cast<size_t>(stored)) &&
            CheckDate(e.text, e.length, out.data(), stored, months, days, years, f.dateOrder) < 0)
            return kPictureBadDate;
    }
    return stored;
}

// The number in the stored digits of one date part (-1 when the part is absent).
int DatePartValue(const uint8_t* value, int valueLength, int start, int count) {
    if (count <= 0) return -1;
    int v = 0;
    for (int i = start; i < start + count; ++i)
        if (i >= 0 && i < valueLength && IsDigit(value[i]))
            v = std::min(v * 10 + (value[i] - '0'), 1000000);  // a part of many letters
    return v;
}

}  // namespace

bool HasFieldFormat(const PictureField& f) {
    if (!f.format) return false;
    for (int i = 0; i < f.formatLength; ++i)
        if (f.format[i] != ' ') return true;
    return false;
}

uint8_t GetFieldPadCharacter(const PictureField& f) {
    if (f.padCharacter) return f.padCharacter;
    return IsNumericOrDate(f) ? '0' : ' ';
}

int IsPictureInputCharacter(uint8_t c, bool dateField) { return IsInput(c, dateField) ? 1 : 0; }

namespace {

// An expansion cut at the limit: its length is also its input count.
int StopExpansion(ExpandedPicture& out, int len, const PictureField& f, bool measureOnly) {
    out.length = out.inputCount = len;
    out.inputPositionCount = 0;
    if (measureOnly) return len;
    bool date = IsDate(f);
    for (int i = 0; i < len; ++i)
        if (IsInput(out.text[i], date)) out.inputPositions[out.inputPositionCount++] = static_cast<uint16_t>(i);
    return len;
}

}  // namespace

int ExpandFieldFormat(const uint8_t* picture, int pictureLength, const PictureField& f,
                      ExpandedPicture& out) {
    out.length = 0;
    out.zeroSuppressionEnd = out.signPosition = out.pointPosition = -1;
    out.inputCount = 0;
    out.inputPositionCount = 0;
    out.pointDecimals = 0;
    int n = picture ? std::max(pictureLength, 0) : 0;
    while (n > 0 && (picture[n - 1] == ' ' || picture[n - 1] == 0)) --n;
    bool measureOnly = IsFreeTextField(f);
    bool literalParen = f.specialFormat == 'y';
    int len = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t c = picture[i];
        // A '(' with nothing before it is a literal: there is nothing to repeat.
        if (c == '(' && !literalParen && len > 0) {
            int count = 0, examined = 0;
            bool any = false;
            int j = i + 1;
            for (; j < n && picture[j] != ')'; ++j, ++examined) {
                if (examined < 12 && IsDigit(picture[j])) {
                    count = std::min(count * 10 + (picture[j] - '0'), kPictureLimit + 1);
                    any = true;
                }
            }
            i = j;
            if (!any || count == 0) {
                --len;
                continue;
            }
            int extra = count - 1;
            if (len + extra > kPictureLimit) return StopExpansion(out, len, f, measureOnly);
            if (!measureOnly) std::memset(out.text + len, out.text[len - 1], static_cast<size_t>(extra));
            len += extra;
            continue;
        }
        if (len >= kPictureLimit) return StopExpansion(out, len, f, measureOnly);
        if (!measureOnly) out.text[len] = c;
        ++len;
    }
    out.length = len;
    if (measureOnly) {
        out.inputCount = len;
        out.inputPositionCount = 0;
        return len;
    }
    const uint8_t* t = out.text;
    bool date = IsDate(f);
    bool positions = IsNumeric(f) && f.specialFormat != 'y';
    int count = 0;
    for (int i = 0; i < len; ++i) {
        uint8_t k = kSymbols[t[i]];
        if ((k & kInput) || (date && (k & kDateLetter))) out.inputPositions[count++] = static_cast<uint16_t>(i);
        if (!positions) continue;
        if (k & kSuppress) out.zeroSuppressionEnd = i;
        if (t[i] == '.') {
            out.pointPosition = i;
            out.pointDecimals = 0;
        } else if (out.pointPosition >= 0 && (k & kInput)) {
            ++out.pointDecimals;
        }
    }
    if (positions && len > 0) {
        if (t[0] == '+' || t[0] == '-') {
            out.signPosition = 0;
        } else if (t[len - 1] == '+' || t[len - 1] == '-') {
            out.signPosition = len - 1;
        } else if (len >= 2) {
            uint8_t a = Upper(t[len - 2]), b = Upper(t[len - 1]);
            if ((a == 'C' && b == 'R') || (a == 'D' && b == 'B')) out.signPosition = len - 2;
        }
    }
    out.inputPositionCount = count;
    if (date && f.dateOrder == '/') {
        out.inputCount = len;
        return len;
    }
    if (IsNumeric(f) && (t[0] == '$' || (len > 1 && t[1] == '$')) && count > 0) --count;
    if (out.signPosition >= 0 && f.national.separateSign) ++count;
    out.inputCount = count;
    return len;
}

namespace {

// What editing one value works with: the value's own copy, the compiled
// picture and the text being written.
struct Edit {
    const PictureField& f;
    const CompiledPicture& c;
    uint8_t* t;       // the text, as long as the expanded picture
    const uint8_t* v;  // the value, converted
    int n;            // value characters in use
    uint8_t pad;
};

// Shown as it stands: no FieldFormat, data kept in display form, free text.
bool ShowsValueAsItStands(const PictureField& f, char form) {
    return !HasFieldFormat(f) || (f.displayForm && form == 'p') || IsFreeTextField(f);
}

// Nothing shown: a number or date that is not zero-filled and has no value.
bool ShowsNothing(const PictureField& f, const uint8_t* v, int n) {
    return IsNumericOrDate(f) && NotZeroFilled(f) && (n == 0 || v[0] == ' ');
}

// The sign, taken off the value: a separate last byte (other than '-' it is
// made '+' in the caller's value) or the overpunch of the last digit.
bool TakeSign(const PictureField& f, const ExpandedPicture& e, uint8_t* value, uint8_t* v, int* n, char form) {
    if (e.signPosition < 0) return false;
    if (f.national.separateSign && *n >= e.inputCount && *n > 0) {
        bool negative = v[*n - 1] == '-';
        if (!negative) value[*n - 1] = '+';
        --*n;
        return negative;
    }
    return DecodeSignOverpunchAs(v, static_cast<size_t>(*n), form, EbcdicFor(f, form)) < 0;
}

// Stored decimals against the picture's: surplus value decimals are not
// shown, missing ones become pad positions at the right. Returns those.
int AlignStoredDecimals(const PictureField& f, const ExpandedPicture& e, char form, int* n) {
    if (form != 'p' || !(f.layoutFlags & 8) || e.pointPosition < 0) return 0;
    int s = f.storedDecimals, d = e.pointDecimals;
    if (s > d) {
        *n -= std::min(*n, s - d);
        return 0;
    }
    return d - s;
}

uint8_t Padded(uint8_t c, uint8_t pad) { return c == ' ' ? pad : c; }

// Date digits come from their date part's place; other input positions take
// the value in turn.
void PlaceDateDigits(const Edit& x, bool rightToLeft) {
    const ExpandedPicture& e = x.c.e;
    int months = 0, days = 0, years = 0;
    CountDatePictureLetters(e.text, ScanWidth(x.f, e), &months, &days, &years);
    auto charAt = [&](int i) { return i >= 0 && i < x.n && x.v[i] != ' ' ? x.v[i] : x.pad; };
    int next = rightToLeft ? x.n - 1 : 0;
    for (int j = 0; j < e.inputPositionCount; ++j) {
        int pos = e.inputPositions[rightToLeft ? e.inputPositionCount - 1 - j : j];
        if (IsDateLetter(e.text[pos])) {
            x.t[pos] = charAt(LocateDatePart(e.text, pos, months, days, years, x.f.dateOrder));
        } else {
            x.t[pos] = charAt(next);
            next += rightToLeft ? -1 : 1;
        }
    }
}

// The value's last character at the last input position, and so on back;
// padPositions input positions at the right take the pad character first.
void PlaceDigitsFromTheRight(const Edit& x, int padPositions) {
    const ExpandedPicture& e = x.c.e;
    if (padPositions == 0) {
        // Input position j takes value character j + shift, those before the
        // value the pad: one index walks both.
        const int count = e.inputPositionCount, shift = x.n - count;
        int j = 0;
        for (; j < -shift && j < count; ++j) x.t[e.inputPositions[j]] = x.pad;
        for (; j < count; ++j) x.t[e.inputPositions[j]] = Padded(x.v[j + shift], x.pad);
        return;
    }
    int j = e.inputPositionCount - 1;
    for (; j >= 0 && padPositions > 0; --j, --padPositions) x.t[e.inputPositions[j]] = x.pad;
    for (int next = x.n - 1; j >= 0 && next >= 0; --j, --next) x.t[e.inputPositions[j]] = Padded(x.v[next], x.pad);
    for (; j >= 0; --j) x.t[e.inputPositions[j]] = x.pad;
}

void PlaceDigitsFromTheLeft(const Edit& x) {
    int next = 0;
    for (int r = 0; r < x.c.runCount; ++r) {
        const PictureRun& run = x.c.runs[r];
        if (!IsInputRun(run)) continue;
        // A run takes the value's next characters, the pad past its end; a
        // blank pad leaves them as they stand, so they go over in one copy.
        uint8_t* to = x.t + run.start;
        const int taken = std::clamp(x.n - next, 0, static_cast<int>(run.count));
        if (x.pad == ' ') CopyKnown(to, x.v + next, taken);
        else
            for (int i = 0; i < taken; ++i) to[i] = Padded(x.v[next + i], x.pad);
        for (int i = taken; i < run.count; ++i) to[i] = x.pad;
        next += run.count;
    }
}

// Leading zeros, blanks and insertions up to the suppression end become
// blanks until the first significant digit ('0' and ',' only in DM6LOCAL);
// a floating '$' goes before the first digit kept, and a leading sign met on
// the way before that. Returns where the sign now stands.
int SuppressLeadingZeros(const Edit& x) {
    const ExpandedPicture& e = x.c.e;
    uint8_t* t = x.t;
    int kept = e.zeroSuppressionEnd + 1;
    uint8_t keptSign = 0;
    for (int pos = 0; pos <= e.zeroSuppressionEnd; ++pos) {
        uint8_t c = t[pos];
        if constexpr (kLocalBuild) {
            if (c == '+' || c == '-') keptSign = c;
            else if (c != '0' && c != ',') {
                kept = pos;
                break;
            }
        } else {
            if (IsSignificantDigit(c)) {
                kept = pos;
                break;
            }
            if (c == '+' || c == '-') keptSign = c;
        }
        t[pos] = ' ';
    }
    int before = kept;
    if (x.c.floating && kept - 1 >= 0 && kept < e.length) {
        t[kept - 1] = '$';
        before = kept - 1;
    }
    if (e.signPosition == 0 && keptSign) {
        int signAt = std::max(before - 1, 0);
        t[signAt] = keptSign;
        return signAt;
    }
    return e.signPosition;
}

// A negative value turns a '+' into '-' ('-', "CR", "DB" stay); a positive
// one keeps '+' and blanks any other sign.
void MarkSign(const Edit& x, int signAt, bool negative) {
    const int length = x.c.e.length;
    if (signAt < 0 || signAt >= length) return;
    uint8_t c = x.t[signAt];
    if (negative) {
        if (c == '+') x.t[signAt] = '-';
    } else if (c != '+') {
        x.t[signAt] = ' ';
        uint8_t u = Upper(c);
        if ((u == 'C' || u == 'D') && signAt + 1 < length) x.t[signAt + 1] = ' ';
    }
}

void BlankWhenZero(const Edit& x) {
    const int length = x.c.e.length;
    if (IsNumericOrDate(x.f) && x.f.blankWhenZero == 'y' && !HasSignificantDigit(x.t, length))
        std::memset(x.t, ' ', static_cast<size_t>(length));
}

void ExchangeDecimalComma(const Edit& x) {
    if (!IsNumeric(x.f) || !IsDecimalCommaFlags(x.f.national.decimalFlags)) return;
    for (int i = 0; i < x.c.e.length; ++i) {
        if (x.t[i] == ',') x.t[i] = '.';
        else if (x.t[i] == '.') x.t[i] = ',';
    }
}

}  // namespace

int EditValueForDisplay(const PictureField& f, uint8_t* value, int length, char form,
                        ByteView text) {
    ByteView shown = text.Sub(0, kDisplayTextSize);
    int n = value ? std::clamp(length, 0, kDisplayTextSize) : 0;
    uint8_t v[kDisplayTextSize];
    if (form == 'p' && f.national.codePageMode == 1)
        ConvertOemToAnsiWith(f.national, static_cast<size_t>(n), value, v);
    else
        CopyKnown(v, value, n);

    if (ShowsValueAsItStands(f, form)) {
        shown.CopyIn(0, v, static_cast<size_t>(n));
        shown.From(static_cast<size_t>(n)).Fill(' ');
        return 0;
    }
    if (ShowsNothing(f, v, n)) {
        shown.Fill(' ');
        return 0;
    }

    const CompiledPicture& c = Compiled(f);
    const ExpandedPicture& e = c.e;
    // Edited in place when the caller's text holds the picture.
    uint8_t local[kPictureLimit];
    uint8_t* t = local;
    if (shown.size() == kDisplayTextSize) {
        FillWide(shown.data(), ' ', kDisplayTextSize);
        t = shown.data();
    } else if (shown.size() >= static_cast<size_t>(e.length)) {
        shown.Fill(' ');
        t = shown.data();
    }
    CopyKnown(t, e.text, e.length);
    if (!(f.layoutFlags & 2)) n = std::min(n, e.inputCount);

    bool negative = TakeSign(f, e, value, v, &n, form);
    bool rightToLeft = f.specialFormat != 'y' &&
                       (f.justify == 'r' || f.justify == 's' || (IsNumeric(f) && !c.beginsWithX));
    int padPositions = rightToLeft ? AlignStoredDecimals(f, e, form, &n) : 0;
    const Edit x{f, c, t, v, n, GetFieldPadCharacter(f)};
    if (IsDate(f)) PlaceDateDigits(x, rightToLeft);
    else if (rightToLeft) PlaceDigitsFromTheRight(x, padPositions);
    else PlaceDigitsFromTheLeft(x);
    int signAt = e.zeroSuppressionEnd >= 0 ? SuppressLeadingZeros(x) : e.signPosition;
    MarkSign(x, signAt, negative);
    BlankWhenZero(x);
    ExchangeDecimalComma(x);
    if (t == local) shown.CopyIn(0, t, static_cast<size_t>(e.length));
    return 0;
}

int DeEditFieldInput(const PictureField& f, const uint8_t* typed, int typedLength, char form,
                     ByteView stored) {
    const CompiledPicture& p = PictureForInput(f);
    const ExpandedPicture& e = p.e;
    int length = StoredLength(f, e, form);
    if (!stored) return length;
    if (!typed) return BuildPictureText(f, e, length, form, stored);

    // Read in place when it needs neither conversion nor blanks added.
    const uint8_t* text = typed;
    uint8_t copy[kPictureLimit];
    bool convert = form == 'p' && f.national.codePageMode == 1;
    if (convert || typedLength < e.length) {
        int n = std::clamp(typedLength, 0, e.length);
        if (convert) ConvertAnsiToOemWith(f.national, static_cast<size_t>(n), typed, copy);
        else CopyShort(copy, typed, n);
        for (int i = n; i < e.length; ++i) copy[i] = ' ';
        text = copy;
    }

    if (IsNumericOrDate(f) && NotZeroFilled(f)) {
        bool blank = true;
        for (int i = 0; i < e.length; ++i)
            if (text[i] != ' ') blank = false;
        if (blank) {
            for (int i = 0; i < length; ++i) stored.SetByte(static_cast<size_t>(i), ' ');
            return length;
        }
    }
    if (IsNumeric(f) && f.specialFormat != 'y' && !p.beginsWithX && !IsFreeTextField(f))
        return DeEditNumber(f, e, text, ScanWidth(f, e), length, form, stored);
    return DeEditText(f, p, text, length, form, stored);
}

int BuildCobolPicture(const PictureField& f, ByteView out) {
    const ExpandedPicture& e = PictureForInput(f).e;
    return BuildPictureText(f, e, StoredLength(f, e, 'p'), 'p', out);
}

void CountDatePictureLetters(const uint8_t* picture, int length, int* months, int* days,
                             int* years) {
    int m = 0, d = 0, y = 0;
    for (int i = 0; picture && i < length; ++i) {
        switch (Upper(picture[i])) {
            case 'M': ++m; break;
            case 'D': ++d; break;
            case 'Y': ++y; break;
            default: break;
        }
    }
    if (months) *months = m;
    if (days) *days = d;
    if (years) *years = y;
}

int LocateDatePart(const uint8_t* picture, int position, int m, int d, int y, uint8_t order) {
    if (!picture || position < 0) return -1;
    uint8_t letter = Upper(picture[position]);
    if (!IsDateLetter(letter)) return -1;
    int k = 0;
    for (int i = 0; i < position; ++i) k += Upper(picture[i]) == letter;
    switch (order) {
        case 'd':
            return letter == 'D' ? k : letter == 'M' ? d + k : d + m + k;
        case 'm':
            return letter == 'M' ? k : letter == 'D' ? m + k : m + d + k;
        case '/':
            return letter == 'M' ? k : letter == 'D' ? m + 1 + k : m + d + 2 + k;
        default:
            return letter == 'Y' ? k : letter == 'M' ? y + k : y + m + k;
    }
}

int CheckDate(const uint8_t* picture, int pictureLength, const uint8_t* value, int valueLength,
              int m, int d, int y, uint8_t order) {
    (void)picture;
    (void)pictureLength;
    if (!value) valueLength = 0;
    int monthStart, dayStart, yearStart;
    switch (order) {
        case 'd': dayStart = 0; monthStart = d; yearStart = d + m; break;
        case 'm': monthStart = 0; dayStart = m; yearStart = m + d; break;
        case '/': monthStart = 0; dayStart = m + 1; yearStart = m + d + 2; break;
        default: yearStart = 0; monthStart = y; dayStart = y + m; break;
    }
    int month = DatePartValue(value, valueLength, monthStart, m);
    int day = DatePartValue(value, valueLength, dayStart, d);
    int year = DatePartValue(value, valueLength, yearStart, y);
    if (month <= 0 && day <= 0 && year <= 0) return 0;
    if (month == 0 || day == 0) return -1;
    if (month > 12) return -1;
    int most = 31;
    if (month == 2) most = (std::max(year, 0) % 4 == 0) ? 29 : 28;
    else if (month == 4 || month == 6 || month == 9 || month == 11) most = 30;
    return day > most ? -1 : 0;
}

int ClassifyPictureSymbol(uint8_t c, const uint8_t* picture, int pictureWidth, int signPosition,
                          int pointPosition, bool* negative) {
    (void)pointPosition;
    if (signPosition >= 0 && (c == '+' || c == '-')) {
        if (c == '-' && negative) *negative = true;
        return 0;
    }
    if (c == ',' || c == '.') return 0;
    if (c == 'Z' || c == 'z') return -1;
    if (IsSignSymbolLetter(c, picture, pictureWidth, signPosition)) {
        uint8_t u = Upper(c);
        if ((u == 'C' || u == 'D') && negative) *negative = true;
        return 0;
    }
    for (int i = 0; picture && i < pictureWidth; ++i) {
        if (picture[i] != c) continue;
        uint8_t u = Upper(c);
        if ((u == 'C' || u == 'D') && negative) *negative = true;
        return 0;
    }
    return -1;
}

void LeftJustifyText(uint8_t* text, int width) {
    if (!text || width <= 0) return;
    int first = 0;
    while (first < width && text[first] == ' ') ++first;
    if (first == 0 || first == width) return;
    std::memmove(text, text + first, static_cast<size_t>(width - first));
    std::memset(text + width - first, ' ', static_cast<size_t>(first));
}

void RightJustifyText(uint8_t* text, int width) {
    if (!text || width <= 0) return;
    int last = width - 1;
    while (last >= 0 && text[last] == ' ') --last;
    if (last < 0 || last == width - 1) return;
    int shift = width - 1 - last;
    std::memmove(text + shift, text, static_cast<size_t>(last + 1));
    std::memset(text, ' ', static_cast<size_t>(shift));
}

void CentreText(uint8_t* text, int width) {
    if (!text || width <= 0) return;
    int first = 0, last = width - 1;
    while (first < width && text[first] == ' ') ++first;
    if (first == width) return;
    while (text[last] == ' ') --last;
    int span = last - first + 1;
    int at = (width - span) / 2;
    std::memmove(text + at, text + first, static_cast<size_t>(span));
    std::memset(text, ' ', static_cast<size_t>(at));
    std::memset(text + at + span, ' ', static_cast<size_t>(width - at - span));
}

void UpperCaseText(uint8_t* text, int length) {
    for (int i = 0; text && i < length; ++i) {
        uint8_t c = text[i];
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            text[i] = static_cast<uint8_t>(c - 32);
    }
}

void LowerCaseText(uint8_t* text, int length) {
    for (int i = 0; text && i < length; ++i) {
        uint8_t c = text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            text[i] = static_cast<uint8_t>(c + 32);
    }
}

int CaseConversionLength(const PictureField& f, int length) {
    if constexpr (kLocalBuild) return std::clamp(f.formatLength, 0, std::max(length, 0));
    return std::max(length, 0);
}

}  // namespace kiv
