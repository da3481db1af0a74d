// The panel editor's process-wide state: the active flag, the names and the
// user library path kept from call to call, the edit target and its
// EditTargetState, the cursor and current item, the modified mark and the
// undo snapshot, the work blocks and the editor's ConverseBlock. Owns
// `Editor()`; every module of editor/ reads and changes it. Calls nothing.
//
// RunEditorBlock (the caller's RUN-EDITOR block; all words little-endian):
//   offset size  meaning
//        0    2  result word (stored by the dispatcher)
//        2   14  LengthsTable: 0 its size (0: a plain call without parts), 1 result
//                part, 2 options part, 3 not read, 4 key list, 5 menu-id list,
//                6 library-name length
//       16       result part (8 words), options part (11 bytes), key list,
//                menu-id list, library name: back to back, each of its stated size
// Example: table 14, 16, 11, 0, 4, 2, 7 with keys {-13, 1026}, menu ids {26}
// and the name "app.pan": the key list starts at byte 43, odd, and the name
// at byte 49.
//
// Rules:
//  1. Every read and write of the caller's parts stays inside its stated
//     size: a short result part gets only the words it holds, a short options
//     part reads as blanks and zeros past its end.
//  2. The work blocks are allocated once per process and kept: a second
//     start-up reuses them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bytes.h"

namespace kiv::editor {

inline constexpr size_t kNameSize = 8;
inline constexpr size_t kPathSize = 260;
inline constexpr size_t kUndoBufferSize = 32000;
inline constexpr size_t kConverseBlockSize = 154;

// Current item values.
inline constexpr int16_t kItemStatic = -1, kItemGroup = -2, kItemRepeatGroup = -3, kItemNone = -4;

using Name = std::array<uint8_t, kNameSize>;
Name MakeName(const char* text);
bool SameName(const uint8_t* a, const uint8_t* b);

// The caller's RUN-EDITOR block, read and written within its parts (rule 1).
class RunEditorBlock {
public:
    RunEditorBlock() = default;
    explicit RunEditorBlock(uint8_t* block);
    bool HasParts() const { return hasParts_; }
    uint8_t Option(size_t i) const;  // 0 past the options part
    void SetPanelName(const uint8_t* name) const;
    int16_t Result(int word) const;
    void SetResult(int word, int16_t v) const;
    size_t KeyCount() const { return keys_.size() / 2; }
    int16_t Key(size_t i) const { return keys_.I16(2 * i); }
    size_t MenuIdCount() const { return menuIds_.size() / 2; }
    int16_t MenuId(size_t i) const { return menuIds_.I16(2 * i); }
    ByteView LibraryName() const { return library_; }

private:
    bool hasParts_ = false;
    ByteView result_, options_, keys_, menuIds_, library_;
};

struct EditTargetState {
    int16_t row = 0, column = 0, width = 0, height = 0;
    int16_t optionA = 0, optionB = 0, cellWidth = 8, cellHeight = 16;
    std::array<int16_t, 25> cursorKeys{};
    uint8_t colour = 0, optionC = 0, optionD = 0, optionE = 0;
};

struct EditorState {
    int16_t active = 0;
    Name lastPanel{};                  // first byte 0: none yet
    std::string lastLibrary;           // as the caller gave it, at most 260 bytes
    std::string userPath;              // empty: no user library
    int16_t openListPosition = 0;
    Name editPanel = MakeName("$temppan"), mainPanel = MakeName("$temppan");
    Name toolbarPanel = MakeName("$tbar000"), editWindow = MakeName("$tempwin");
    int16_t cursorRow = 0, cursorColumn = 0, currentItem = kItemNone;
    uint8_t modified = 0;
    uint8_t rightClickLetter = 'y';
    bool smallLayout = false;          // the logo was an image
    std::string banner;                // the logo's text in the large layout
    int16_t toolbarHeight = 0;
    bool panelHasMenuBar = false;

    EditTargetState mainState, toolbarState;
    bool targetIsToolbar = false;
    EditTargetState& Target() { return targetIsToolbar ? toolbarState : mainState; }

    std::vector<uint8_t> undo;          // kUndoBufferSize once allocated
    size_t undoLength = 0;
    std::array<uint8_t, 4> undoState{};
    std::vector<uint8_t> pendingUndo;   // the copy an Undo puts back

    // Work blocks (rule 2), each cleared to its size before it is filled.
    std::vector<uint8_t> libraryBlock, windowBlock, fieldBlock, panelBlock, staticBlock, choiceBlock,
        menuBlock, groupBlock, repeatGroupBlock, workBlock;
    std::array<uint8_t, kConverseBlockSize> converse{};

    RunEditorBlock caller;
    int16_t pageOnShow = 515;
    int16_t lastEvent = 0, lastMenuId = 0;
    int16_t selectionWidth = 0;
    std::string statusText;            // what the last stub command said
    std::array<uint8_t, 580> description{};  // the data record of "$mainwin"
    int idleConverses = 0;             // converses in a row that nothing answered
};

EditorState& Editor();
// Back to the state at load, the blocks kept; for tests.
void ResetEditorState();

// The ConverseBlock's words and letters (numeric part words, character bytes).
namespace cv {
inline constexpr size_t numericAt = 2 + 6, characterAt = numericAt + 40;
inline constexpr int eventCode = 0, startField = 1, endField = 5, tabPosition = 7, menuId = 9, cursorOption = 10,
                     cursorRow = 11, cursorColumn = 12, mouseRow = 13, mouseColumn = 14;
inline constexpr size_t switchLetter = 98, sizeEventLetter = 99, pointerLetter = 100, trackingLetter = 101,
                        acceptLetter = 102, editModeLetter = 103, modifiedFlag = 104;
}  // namespace cv
int16_t ConverseWord(int word);
void SetConverseWord(int word, int16_t v);
uint8_t ConverseLetter(size_t at);
void SetConverseLetter(size_t at, uint8_t v);
const uint8_t* ConversePanel();
void SetConversePanel(const uint8_t* name);
void SetConverseLetters(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f);

// Block helpers: a block cleared to its size with the LengthsTable words.
void ClearBlock(std::vector<uint8_t>& block, size_t size);
void SetTable(std::vector<uint8_t>& block, std::initializer_list<int16_t> words);
// Offset of part k (1 = first part after the table) of a composite block.
size_t PartAt(const std::vector<uint8_t>& block, int k);

// A runtime call for the editor: DispatchInternalCall, low byte of the answer.
int Run(int16_t code, std::vector<uint8_t>& block);
int Run(int16_t code, uint8_t* block);
int RunNamed(int16_t code, const uint8_t* name);  // a name block
int RunPlain(int16_t code);                        // a block with no parts

}  // namespace kiv::editor
