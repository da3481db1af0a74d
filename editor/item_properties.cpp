// The current item's properties as the main window shows them: its name,
// text and format in the item description, and the description written back.
#include <algorithm>
#include <cstring>

#include "editor/editor_ops.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/text_routines.h"

namespace kiv::editor {
namespace {

constexpr size_t kFieldB = 2 + 26, kFieldC = kFieldB + 44, kFieldD = kFieldC + 74;
constexpr size_t kDescriptionName = 0, kDescriptionText = 30, kDescriptionFormat = 530, kDescriptionChoice = 560;

void Put(size_t at, size_t width, const char* text, size_t n) {
    uint8_t* d = Editor().description.data() + at;
    std::memset(d, ' ', width);
    std::memcpy(d, text, std::min(n, width));
}

size_t FieldPieceAt(int n) {
    size_t at = kFieldD;
    for (int i = 1; i < n; ++i) at += ClampSize(LoadI16(&Editor().fieldBlock[2 + 2 * static_cast<size_t>(3 + i)]));
    return at;
}
size_t FieldPieceLength(int n) { return ClampSize(LoadI16(&Editor().fieldBlock[2 + 2 * static_cast<size_t>(3 + n)])); }

}  // namespace

// The name, text and format of the current item; the choice pages and the
// other item kinds come with the property editing.
int DescribeCurrentItem() {
    EditorState& e = Editor();
    if (e.description[0] == 0) {
        RunNamed(SELECT_WINDOW, MakeName("$mainwin").data());
        Run(BIND_DATA_AREA, e.description.data());
    }
    std::memset(e.description.data(), ' ', 560);
    Put(kDescriptionName, 30, "No name", 7);
    Put(kDescriptionText, 500, "No text", 7);
    Put(kDescriptionFormat, 30, "No format", 9);
    if (e.currentItem > 0 && e.fieldBlock.size() > kFieldD) {
        const char* name = reinterpret_cast<const char*>(&e.fieldBlock[kFieldC + fc::fieldName]);
        if (static_cast<uint8_t>(name[0]) > ' ') Put(kDescriptionName, 30, name, 30);
        const size_t caption = FieldPieceLength(kCaptionPiece), value = FieldPieceLength(kInitialValuePiece);
        if (caption && e.fieldBlock[FieldPieceAt(kCaptionPiece)] != 0)
            Put(kDescriptionText, 500, reinterpret_cast<const char*>(&e.fieldBlock[FieldPieceAt(kCaptionPiece)]), caption);
        else if (value && e.fieldBlock[FieldPieceAt(kInitialValuePiece)] != 0)
            Put(kDescriptionText, 500, reinterpret_cast<const char*>(&e.fieldBlock[FieldPieceAt(kInitialValuePiece)]), value);
        const uint8_t kind = e.fieldBlock[kFieldC + fc::controlKind];
        if (kind == 'p' || kind == 'i') {
            // A push button's or image's format is its key, three digits.
            char digits[4] = {};
            WriteDecimalDigits(LoadI16(&e.fieldBlock[kFieldB + fb::buttonKey]), digits, 3);
            Put(kDescriptionFormat, 30, digits, 3);
        } else if (const size_t format = FieldPieceLength(kFormatPiece)) {
            Put(kDescriptionFormat, 30, reinterpret_cast<const char*>(&e.fieldBlock[FieldPieceAt(kFormatPiece)]), format);
        }
    }
    return 0;
}

// Writing the description back into the item belongs to the property editing.
int ApplyItemDescription() {
    if (Editor().currentItem != kItemNone && Editor().currentItem != 0) NoteNotBuilt("Item properties");
    return 0;
}

}  // namespace kiv::editor
