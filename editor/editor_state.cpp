/*
 * Gives the panel editor one shared EditorState and the byte-level helpers that work on it.
 * Editor() builds the state on first use, and the converse accessors reach into its ConverseBlock
 * at fixed offsets. A runtime call is prepared with ClearBlock, then SetTable, then the parts, and
 * Run hands the block to DispatchInternalCall. RunEditorBlock works on the caller's own block
 * instead: it cuts it into views, so results land straight in the caller's memory.
 */
#include "editor/editor_state.h"

#include <cstring>

#include "runtime/call_interface.h"

namespace kiv::editor {

Name MakeName(const char* text) {
    Name n;
    n.fill(' ');
    // Text longer than eight characters is cut and shorter text stays padded with blanks, so
    // SameName can compare all eight bytes.
    for (size_t i = 0; i < kNameSize && text[i]; ++i) n[i] = static_cast<uint8_t>(text[i]);
    return n;
}

bool SameName(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kNameSize) == 0; }

RunEditorBlock::RunEditorBlock(uint8_t* block) {
    const ByteView table(block + 2, 14);
    const int16_t size = table.I16(0);
    if (size == 0) return;
    hasParts_ = true;
    // Only the table words the caller's table holds; the rest count as 0.
    auto word = [&](int k) { return 2 * k + 2 <= size ? ClampSize(table.I16(2 * static_cast<size_t>(k))) : size_t{0}; };
    // The parts lie back to back, so the take calls must keep table order. A table of 6 bytes
    // holds words 0 to 2: result and options are cut, the other parts come out empty.
    size_t at = 2 + ClampSize(size);
    auto take = [&](size_t n) {
        ByteView v(block + at, n);
        at += n;
        return v;
    };
    result_ = take(word(1));
    options_ = take(word(2));
    keys_ = take(word(4));
    menuIds_ = take(word(5));
    library_ = take(std::min<size_t>(word(6), kPathSize));
}

uint8_t RunEditorBlock::Option(size_t i) const { return i < options_.size() ? options_.Byte(i) : 0; }

void RunEditorBlock::SetPanelName(const uint8_t* name) const {
    for (size_t i = 0; i < kNameSize && i < options_.size(); ++i) options_.SetByte(i, name[i]);
}

int16_t RunEditorBlock::Result(int word) const {
    const size_t at = 2 * static_cast<size_t>(word);
    // A word that fits only in half reads as 0: in a result part of 5 bytes, word 1 ends at byte 4
    // and is read, word 2 would end at 6 and is not.
    return at + 2 <= result_.size() ? result_.I16(at) : 0;
}

void RunEditorBlock::SetResult(int word, int16_t v) const {
    const size_t at = 2 * static_cast<size_t>(word);
    if (at + 2 <= result_.size()) result_.SetI16(at, v);
}

EditorState& Editor() {
    static EditorState state;
    return state;
}

// undoLength returns to 0, so the bytes kept in undo no longer count as a snapshot; converse and
// pendingUndo start afresh.
void ResetEditorState() {
    EditorState& e = Editor();
    EditorState fresh;
    // Rule 2: the blocks stay.
    fresh.undo.swap(e.undo);
    fresh.libraryBlock.swap(e.libraryBlock);
    fresh.windowBlock.swap(e.windowBlock);
    fresh.fieldBlock.swap(e.fieldBlock);
    fresh.panelBlock.swap(e.panelBlock);
    fresh.staticBlock.swap(e.staticBlock);
    fresh.choiceBlock.swap(e.choiceBlock);
    fresh.menuBlock.swap(e.menuBlock);
    fresh.groupBlock.swap(e.groupBlock);
    fresh.repeatGroupBlock.swap(e.repeatGroupBlock);
    fresh.workBlock.swap(e.workBlock);
    e = std::move(fresh);
}

int16_t ConverseWord(int word) { return LoadI16(&Editor().converse[cv::numericAt + 2 * static_cast<size_t>(word)]); }
void SetConverseWord(int word, int16_t v) { StoreI16(&Editor().converse[cv::numericAt + 2 * static_cast<size_t>(word)], v); }
uint8_t ConverseLetter(size_t at) { return Editor().converse[cv::characterAt + at]; }
void SetConverseLetter(size_t at, uint8_t v) { Editor().converse[cv::characterAt + at] = v; }
const uint8_t* ConversePanel() { return &Editor().converse[cv::characterAt]; }
void SetConversePanel(const uint8_t* name) { std::memcpy(&Editor().converse[cv::characterAt], name, kNameSize); }
void SetConverseLetters(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f) {
    const uint8_t letters[6] = {a, b, c, d, e, f};
    for (size_t i = 0; i < 6; ++i) SetConverseLetter(cv::switchLetter + i, letters[i]);
}

void ClearBlock(std::vector<uint8_t>& block, size_t size) { block.assign(size, 0); }

// Does not grow the block, so ClearBlock must have sized it first.
void SetTable(std::vector<uint8_t>& block, std::initializer_list<int16_t> words) {
    size_t at = 2;
    for (int16_t w : words) {
        StoreI16(&block[at], w);
        at += 2;
    }
}

size_t PartAt(const std::vector<uint8_t>& block, int k) {
    const size_t tableSize = ClampSize(LoadI16(&block[2]));
    size_t at = 2 + tableSize;
    // With the panel table {24, 40, 76, ...}, part 1 starts at 2 + 24 = 26 and part 2 at 26 + 40 =
    // 66.
    for (int i = 1; i < k; ++i) at += ClampSize(LoadI16(&block[2 + 2 * static_cast<size_t>(i)]));
    return at;
}

int Run(int16_t code, std::vector<uint8_t>& block) { return Run(code, block.data()); }
// The mask turns an answer of -1 into 255, so callers test for nonzero, not for a negative value.
int Run(int16_t code, uint8_t* block) { return DispatchInternalCall(code, block) & 0xFF; }

int RunNamed(int16_t code, const uint8_t* name) {
    uint8_t block[2 + kNameSize] = {};
    std::memcpy(block + 2, name, kNameSize);
    return Run(code, block);
}

int RunPlain(int16_t code) {
    uint8_t block[32] = {};
    return Run(code, block);
}

}  // namespace kiv::editor
