// Field letters, a picture and a value from the input, through every entry of
// the picture engine with buffers of exactly the sizes the engine is given, so
// that any byte written or read outside them is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/national.h"
#include "runtime/picture.h"

using namespace kiv;

namespace {

// Hands out the fuzz input front to back. Once it is used up, Byte answers 0 instead of failing,
// so even an empty input yields a complete field description.
struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (!size) return 0;
        --size;
        return *data++;
    }
    // The request is cut to what is left, so the result may be shorter than n. Callers must take
    // the length from the vector, as formatLength does below.
    std::vector<uint8_t> Take(size_t n) {
        n = n < size ? n : size;
        std::vector<uint8_t> v(data, data + n);
        data += n;
        size -= n;
        return v;
    }
};

// Zero comes first, so an exhausted input gives an unset letter. The index wraps at 15: byte 16
// gives 'n'.
const uint8_t kLetters[] = {0, 'n', 'd', 'y', 'e', 'm', 's', 'h', 'l', 'o', 'r', 'c', 'u', '/', 'x'};
uint8_t Letter(Input& in) { return kLetters[in.Byte() % sizeof kLetters]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    PictureField f;
    f.dataClass = Letter(in);
    f.controlKind = Letter(in);
    f.subKind = Letter(in);
    f.specialFormat = Letter(in);
    f.zeroFill = Letter(in);
    f.blankWhenZero = Letter(in);
    f.justify = Letter(in);
    f.padCharacter = in.Byte();
    f.layoutFlags = in.Byte();
    f.storedDecimals = in.Byte();
    f.dateOrder = Letter(in);
    uint8_t bits = in.Byte();
    f.displayForm = bits & 1;
    f.noZeroFill = bits & 2;
    f.impliedDecimals = bits & 4;
    f.national.separateSign = bits & 8;
    f.national.codePageMode = bits & 16 ? 1 : 0;
    f.national.ebcdicSign = bits & 32 ? 'y' : 'n';
    f.national.decimalFlags = static_cast<int16_t>(bits >> 6);
    f.national.centuryPivot = static_cast<int8_t>(in.Byte());
    f.national.euroCode = 128 + in.Byte() % 128;
    int16_t width = static_cast<int16_t>(in.Byte() | (in.Byte() << 8));
    // The remainder keeps the sign, so widths run from -699 to 699 and negative ones reach the
    // engine too. A word of 1500 gives 100.
    f.widthChars = f.itemWidth = width % 700;
    f.dataLength = static_cast<int16_t>(in.Byte() | (in.Byte() << 8));
    char form = "pvx"[in.Byte() % 3];
    size_t pictureLength = in.Byte() * 4u;  // up to 1020
    std::vector<uint8_t> picture = in.Take(pictureLength);
    // The value takes all remaining bytes, so it must be read last.
    std::vector<uint8_t> value = in.Take(in.size);
    f.format = picture.empty() ? nullptr : picture.data();
    f.formatLength = static_cast<int>(picture.size());

    ExpandedPicture e;
    int length = ExpandFieldFormat(f.format, f.formatLength, f, e);
    if (length < 0 || length > kPictureLimit || e.inputCount > kPictureLimit) __builtin_trap();

    std::vector<uint8_t> text(kDisplayTextSize);
    // The edit gets a copy, so the de-editing below starts from the bytes as they were read.
    std::vector<uint8_t> v = value;
    EditValueForDisplay(f, v.empty() ? nullptr : v.data(), static_cast<int>(v.size()), form,
                        ByteView(text.data(), text.size()));

    // Called twice: here with an empty view, just for the length, then with a buffer one byte
    // longer than that answer. A length of 5 gives 6 bytes; a negative answer skips the second
    // call.
    int stored = DeEditFieldInput(f, value.data(), static_cast<int>(value.size()), form, ByteView());
    if (stored >= 0) {
        std::vector<uint8_t> out(static_cast<size_t>(stored) + 1);
        DeEditFieldInput(f, value.empty() ? nullptr : value.data(), static_cast<int>(value.size()),
                         form, ByteView(out.data(), out.size()));
        // The display text of what was stored, as the converse shows it next.
        EditValueForDisplay(f, out.data(), stored, form, ByteView(text.data(), 40));
    }
    std::vector<uint8_t> cobol(24);
    if (BuildCobolPicture(f, ByteView(cobol.data(), cobol.size())) > 24) __builtin_trap();

    int m = 0, d = 0, y = 0;
    // The counts m, d and y come from the expanded picture and feed both date calls, so this must
    // come before them.
    CountDatePictureLetters(e.text, e.length, &m, &d, &y);
    for (int i = 0; i < e.length; ++i) LocateDatePart(e.text, i, m, d, y, f.dateOrder);
    CheckDate(e.text, e.length, value.data(), static_cast<int>(value.size()), m, d, y, f.dateOrder);

    // These calls rewrite value in place, each working on what the one before left. They stand
    // last because the earlier calls need the original bytes.
    if (!value.empty()) {
        int n = static_cast<int>(value.size());
        LeftJustifyText(value.data(), n);
        RightJustifyText(value.data(), n);
        CentreText(value.data(), n);
        UpperCaseText(value.data(), CaseConversionLength(f, n));
        LowerCaseText(value.data(), CaseConversionLength(f, n));
        DecodeSignOverpunchAs(value.data(), value.size(), form, f.national.ebcdicSign == 'y');
        EncodeSignOverpunchAs(value.data(), value.size(), form, true, f.national.ebcdicSign == 'y');
        ConvertOemToAnsiWith(f.national, value.size(), value.data(), value.data());
        ConvertAnsiToOemWith(f.national, value.size(), value.data(), value.data());
    }
    return 0;
}
