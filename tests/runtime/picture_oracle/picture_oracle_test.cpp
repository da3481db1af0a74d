// The picture engine, the sign overpunch and the code pages against outside
// references: COBOL programs generated from the tables below and compiled with
// cobc (what COBOL itself does with the same PICTURE and value), and iconv.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/national.h"
#include "runtime/picture.h"

namespace kiv {
namespace {

// Compiles a free-format COBOL program and returns its standard output lines.
std::vector<std::string> RunCobol(const std::string& source, const std::string& flags) {
    char dir[] = "/tmp/picture_oracle_XXXXXX";
    if (!mkdtemp(dir)) return {};
    std::string base = std::string(dir) + "/oracle";
    std::ofstream(base + ".cob") << source;
    std::string compile = std::string(COBC_PATH) + " -free -x " + flags + " -o " + base + " " +
                          base + ".cob 2>" + base + ".err";
    std::vector<std::string> lines;
    if (std::system(compile.c_str()) != 0) {
        std::ifstream err(base + ".err");
        ADD_FAILURE() << "cobc failed:\n" << std::string(std::istreambuf_iterator<char>(err), {});
    } else if (FILE* p = popen(base.c_str(), "r")) {
        char line[4096];
        while (fgets(line, sizeof line, p)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            lines.push_back(s);
        }
        pclose(p);
    }
    std::system(("rm -rf " + std::string(dir)).c_str());
    return lines;
}

std::string Program(const std::string& data, const std::string& procedure, bool comma = false) {
    std::ostringstream s;
    s << "IDENTIFICATION DIVISION.\nPROGRAM-ID. ORACLE.\n";
    if (comma) s << "ENVIRONMENT DIVISION.\nCONFIGURATION SECTION.\nSPECIAL-NAMES. DECIMAL-POINT IS COMMA.\n";
    s << "DATA DIVISION.\nWORKING-STORAGE SECTION.\n"
      << data << "PROCEDURE DIVISION.\n" << procedure << "STOP RUN.\n";
    return s.str();
}

std::string Swapped(std::string s) {
    for (char& c : s) c = c == ',' ? '.' : c == '.' ? ',' : c;
    return s;
}

struct Field {
    std::string picture;
    PictureField f;
    ExpandedPicture e;
    explicit Field(std::string pic, uint8_t dataClass = 'n') : picture(std::move(pic)) {
        f.dataClass = dataClass;
        f.national.decimalFlags = 0;
        f.national.ebcdicSign = 'n';
        f.format = reinterpret_cast<const uint8_t*>(picture.data());
        f.formatLength = static_cast<int>(picture.size());
        Refresh();
    }
    // After a change of options that the expansion reads.
    void Refresh() { f.widthChars = ExpandFieldFormat(f.format, f.formatLength, f, e); }
    int Decimals() const {
        int d = 0;
        for (int i = e.pointPosition + 1; e.pointPosition >= 0 && i < e.length; ++i)
            d += IsPictureInputCharacter(e.text[i]);
        return d;
    }
    std::string Show(std::string value) {
        uint8_t text[kDisplayTextSize];
        EditValueForDisplay(f, reinterpret_cast<uint8_t*>(value.data()), static_cast<int>(value.size()),
                            'p', ByteView(text, sizeof text));
        return std::string(reinterpret_cast<char*>(text), static_cast<size_t>(e.length));
    }
    std::string Store(const std::string& typed) {
        uint8_t out[kPictureLimit + 1];
        int n = DeEditFieldInput(f, reinterpret_cast<const uint8_t*>(typed.data()),
                                 static_cast<int>(typed.size()), 'p', ByteView(out, sizeof out));
        return n < 0 ? "#" + std::to_string(n) : std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
    }
    std::string Cobol() {
        char out[64];
        int n = BuildCobolPicture(f, ByteView(out, sizeof out));
        return std::string(out, static_cast<size_t>(n));
    }
    int StoredLength() { return DeEditFieldInput(f, nullptr, 0, 'p', ByteView()); }
};

// The stored form of a decimal literal ("-12.34") for a field: its digits at
// the picture's decimals, the last ones kept, the sign overpunched or separate.
std::string StoredValue(Field& x, const std::string& literal) {
    bool negative = literal[0] == '-';
    std::string body = negative ? literal.substr(1) : literal;
    size_t dot = body.find('.');
    std::string whole = body.substr(0, dot), fraction = dot == std::string::npos ? "" : body.substr(dot + 1);
    fraction.resize(static_cast<size_t>(x.Decimals()), '0');
    std::string digits = whole + fraction;
    bool sign = x.e.signPosition >= 0;
    size_t count = static_cast<size_t>(x.e.inputCount - (sign && x.f.national.separateSign ? 1 : 0));
    if (digits.size() < count) digits.insert(0, count - digits.size(), '0');
    digits = digits.substr(digits.size() - count);
    bool nonzero = digits.find_first_of("123456789") != std::string::npos;
    if (sign && x.f.national.separateSign) digits += negative && nonzero ? '-' : '+';
    else if (sign && negative && nonzero) digits.back() = static_cast<char>(digits.back() | 0x40);
    return digits;
}

// Pictures whose editing standard COBOL shares with the engine. Left out on
// purpose, since the engine does otherwise:
// - a leading sign with zero suppression ("+ZZ9", "-$$9"): the engine floats
//   the sign to the place before the first kept digit, COBOL keeps it first;
// - a fixed '$' before 'Z' ("$ZZ9"): the engine floats it like "$$$9";
// - floating sign strings ("++9", "--9"): the engine has no floating sign;
// - 'Z' after the point ("ZZZ.ZZ"): the engine's zero suppression ends only
//   at a digit 1-9 (in DM6LOCAL at the point, as COBOL);
// - '*' check protection, 'B', '0' and '/' insertion: not picture symbols here.
const char* const kPictures[] = {
    "9(5)",       "ZZZZ9",      "ZZ,ZZ9",       "ZZ,ZZ9.99",    "ZZ,ZZ9.99-",
    "ZZ,ZZ9.99+", "ZZZ9.99CR",  "ZZZ9.99DB",    "-9(4).99",     "+9(4).99",
    "$$$,$$9.99", "$$,$$$.99",  "$$$$9",        "9(3).9(3)",    "Z(6)9",
    "ZZ9.999-",   "$$$,$$9.99CR", "$$$,$$9.99-", "999.99+",     "Z,ZZZ,ZZ9",
    "-999",       "9(4)-",      "$$$9.99DB",    "Z(4)9.9(4)",
};
// Values that overflow a picture lose their high digits in both; none leaves
// only zeros, since GnuCOBOL then skips the zero suppression of '$' pictures.
const char* const kValues[] = {
    "0", "5", "-5", "12.34", "-12.34", "0.07", "-0.07", "1234.5", "99999.99",
    "-1234567.89", "123456", "3.14159",
};

struct OracleRun {
    bool comma = false;
    bool separateSign = false;
};

// Display editing, de-editing and the PICTURE of the stored form in one
// program: MOVE value TO edited, MOVE edited TO a numeric item declared with
// the PICTURE that BuildCobolPicture writes.
void CheckEditing(const OracleRun& run) {
    std::ostringstream data, procedure;
    data << "01 SRC PIC S9(12)V9(6).\n01 LN PIC 9(5).\n";
    struct Expect {
        std::string shown, stored, what;
        int length;
        bool storedComparable;
    };
    std::vector<Expect> expected;
    int n = 0;
    for (const char* picture : kPictures) {
        for (const char* value : kValues) {
            Field x(picture);
            x.f.national.separateSign = run.separateSign;
            if (run.comma) x.f.national.decimalFlags = 1;
            x.Refresh();
            ++n;
            std::string cobol = x.Cobol();
            bool sign = x.e.signPosition >= 0;
            data << "01 E" << n << " PIC " << (run.comma ? Swapped(picture) : picture) << ".\n"
                 << "01 G" << n << ".\n  05 N" << n << " PIC " << cobol
                 << (sign && run.separateSign ? " SIGN TRAILING SEPARATE" : "") << ".\n";
            procedure << "MOVE " << (run.comma ? Swapped(value) : value) << " TO SRC MOVE SRC TO E" << n
                      << " MOVE E" << n << " TO N" << n << " MOVE LENGTH OF N" << n
                      << " TO LN DISPLAY \"[\" E" << n << " \"][\" G" << n << " \"][\" LN \"]\"\n";
            std::string stored = StoredValue(x, value);
            std::string shown = x.Show(stored);
            // GnuCOBOL's de-editing takes no sign from DB (the engine does, as CR).
            bool comparable = std::string(picture).find("DB") == std::string::npos;
            expected.push_back({shown, x.Store(shown), std::string(picture) + " <- " + value + " (" + cobol + ")",
                                x.StoredLength(), comparable});
        }
    }
    std::vector<std::string> lines = RunCobol(Program(data.str(), procedure.str(), run.comma), "");
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Expect& x = expected[i];
        SCOPED_TRACE(x.what);
        char lengthText[8];
        std::snprintf(lengthText, sizeof lengthText, "%05d", x.length);
        std::string engine = "[" + x.shown + "][" + (x.storedComparable ? x.stored : "") + "][" + lengthText + "]";
        std::string cobol = lines[i];
        if (!x.storedComparable) {
            size_t a = cobol.find("]["), b = cobol.rfind("][");
            cobol = cobol.substr(0, a + 2) + cobol.substr(b);
        }
        EXPECT_EQ(engine, cobol);
    }
}

TEST(PictureOracle, EditingMatchesCobolMoves) { CheckEditing({}); }
TEST(PictureOracle, EditingWithDecimalComma) { CheckEditing({true, false}); }
TEST(PictureOracle, EditingWithSeparateSign) { CheckEditing({false, true}); }

TEST(PictureOracle, OtherPicturesCompileWithTheirStoredLength) {
    struct Case {
        std::string picture;
        uint8_t dataClass, dateOrder, layoutFlags, storedDecimals;
        int dataLength;
    } cases[] = {
        {"X(10)", 0, 0, 0, 0, 0},         {"AAA-999", 0, 0, 0, 0, 0},
        {"MM/DD/YYYY", 'd', 0, 0, 0, 0},  {"MM/DD/YYYY", 'd', '/', 0, 0, 0},
        {"DD.MM.YY", 'd', 'd', 0, 0, 0},  {"X(4)", 'n', 0, 0, 0, 0},
        {"ZZ9.99", 'n', 0, 8, 4, 0},      {"ZZ9", 'n', 0, 8, 5, 0},
        {"-ZZ9", 'n', 0, 2, 0, 9},        {"X(20)", 0, 0, 2, 0, 12},
        {"9(38)", 'n', 0, 0, 0, 0},       {"X(500)", 0, 0, 0, 0, 0},
    };
    std::ostringstream data, procedure;
    data << "01 LN PIC 9(5).\n";
    std::vector<int> lengths;
    int n = 0;
    for (const Case& c : cases) {
        Field x(c.picture, c.dataClass);
        x.f.dateOrder = c.dateOrder;
        x.f.layoutFlags = c.layoutFlags;
        x.f.storedDecimals = c.storedDecimals;
        x.f.dataLength = c.dataLength;
        ++n;
        data << "01 F" << n << " PIC " << x.Cobol() << ".\n";
        procedure << "MOVE LENGTH OF F" << n << " TO LN DISPLAY LN\n";
        lengths.push_back(x.StoredLength());
    }
    std::vector<std::string> lines = RunCobol(Program(data.str(), procedure.str()), "");
    ASSERT_EQ(lines.size(), lengths.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(std::stoi(lines[i]), lengths[i]) << cases[i].picture;
}

// GnuCOBOL's signed DISPLAY storage: what it writes is what the engine writes
// for negatives (positives stay plain digits in the engine, also under EBCDIC,
// which COBOL reads as positive) and decodes back to the same digit and sign.
TEST(PictureOracle, SignOverpunchMatchesCobolStorage) {
    for (bool ebcdic : {false, true}) {
        std::ostringstream data, procedure;
        data << "01 G.\n  05 N PIC S9.\n01 R.\n  05 RX PIC X(2).\n01 RN REDEFINES R PIC S99.\n"
                "01 OUT1 PIC -99.\n";
        std::vector<std::string> ours;
        for (int d = 0; d <= 9; ++d) {
            for (bool negative : {false, true}) {
                procedure << "MOVE " << (negative ? "-" : "") << d << " TO N DISPLAY G\n";
                uint8_t v[2] = {'1', static_cast<uint8_t>('0' + d)};
                EncodeSignOverpunchAs(v, 2, 'p', negative, ebcdic);
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02X%02X", v[0], v[1]);
                procedure << "MOVE X\"" << hex << "\" TO RX MOVE RN TO OUT1 DISPLAY OUT1\n";
                ours.push_back(std::string(reinterpret_cast<char*>(v), 2));
            }
        }
        std::vector<std::string> lines =
            RunCobol(Program(data.str(), procedure.str()), ebcdic ? "-fsign=EBCDIC" : "-fsign=ASCII");
        ASSERT_EQ(lines.size(), 40u);
        for (int d = 0; d <= 9; ++d) {
            for (int neg = 0; neg < 2; ++neg) {
                int k = d * 2 + neg;
                SCOPED_TRACE(std::string(ebcdic ? "EBCDIC " : "ASCII ") + (neg ? "-" : "+") + std::to_string(d));
                const std::string& cobolByte = lines[static_cast<size_t>(2 * k)];
                ASSERT_EQ(cobolByte.size(), 1u);
                // COBOL reads back the number that the engine wrote.
                EXPECT_EQ(lines[static_cast<size_t>(2 * k + 1)], std::string(neg ? "-1" : " 1") + std::to_string(d));
                // COBOL has no negative zero.
                if (neg && d) {
                    EXPECT_EQ(cobolByte[0], ours[static_cast<size_t>(k)][1]);
                }
                uint8_t b = static_cast<uint8_t>(cobolByte[0]);
                EXPECT_EQ(DecodeSignOverpunchAs(&b, 1, 'p', ebcdic), neg && d ? -1 : 0);
                EXPECT_EQ(b, '0' + d);
            }
        }
    }
}

// One byte through iconv; -1 when it has no single-byte form in the target.
int IconvByte(const char* from, const char* to, uint8_t b) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -2;
    char in[1] = {static_cast<char>(b)}, out[8];
    char *ip = in, *op = out;
    size_t il = 1, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || sizeof out - ol != 1) return -1;
    return static_cast<uint8_t>(out[0]);
}

// The ANSI code page is taken as Windows-1252. Its 0x80-0x9F are not used for
// program text (the tables give a blank for characters outside 0xA0-0xFF), and
// a character without a form in the other code page gives a blank.
TEST(CodePageOracle, TablesAgreeWithIconv) {
    ASSERT_NE(IconvByte("CP437", "WINDOWS-1252", 'A'), -2) << "iconv lacks CP437 or WINDOWS-1252";
    // Set by the tables on purpose, against iconv.
    const std::array<uint8_t, 5> oemExceptions = {0x98, 0xED, 0xAA, 0xF6, 0xFF};
    const std::array<uint8_t, 30> ansiExceptions = {
        0xA0, 0xAC, 0xFF, 0xA7, 0xA8, 0xB6, 0xC0, 0xC1, 0xC2, 0xC3, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD,
        0xCE, 0xCF, 0xD2, 0xD3, 0xD4, 0xD5, 0xD9, 0xDA, 0xDB, 0xDD, 0xE3, 0xF5, 0xD7, 0xF7, 0xD8};
    auto listed = [](auto& list, int b) { return std::find(list.begin(), list.end(), b) != list.end(); };
    int checked = 0;
    for (int b = 0x20; b < 0x100; ++b) {
        if (listed(oemExceptions, b)) continue;
        int ref = IconvByte("CP437", "WINDOWS-1252", static_cast<uint8_t>(b));
        int expected = b < 0x80 ? b : ref >= 0xA0 ? ref : ' ';
        EXPECT_EQ(OemToAnsiByte(static_cast<uint8_t>(b), 0), expected) << "CP437 byte " << b;
        ++checked;
    }
    for (int b = 0xA0; b < 0x100; ++b) {
        if (listed(ansiExceptions, b) || b == 0xF8 || b == 0xFD) continue;
        int ref = IconvByte("WINDOWS-1252", "CP437", static_cast<uint8_t>(b));
        EXPECT_EQ(AnsiToOemByte(static_cast<uint8_t>(b), 0), ref >= 0 ? ref : ' ') << "ANSI byte " << b;
        ++checked;
    }
    EXPECT_GT(checked, 250);
    // Where both directions map, the round trip gives the byte back.
    for (int b = 0x20; b < 0x100; ++b) {
        uint8_t a = OemToAnsiByte(static_cast<uint8_t>(b), 0);
        if (a != ' ' || b == ' ') {
            EXPECT_EQ(AnsiToOemByte(a, 0), b) << "CP437 byte " << b;
        }
    }
}

}  // namespace
}  // namespace kiv
