// The converse: the input dialogue on one panel, from the start field through
// the fields' input to the key or event that ends it, with the caller's
// ConverseBlock read when it starts and written when it ends.
//
// ConverseBlock: a composite block (result word, LengthsTable {6, 40, 106})
// with a numeric part of twenty i16 words and a character part of 106 bytes:
//   numeric  0 keyCode, 1 cursorFieldId, 2 cursorFieldNumber,
//            3 cursorTabPosition, 4 cursorOccurrence, 5 lastFieldId,
//            6 lastFieldNumber, 7 lastTabPosition, 8 lastOccurrence,
//            9 commandValue, 10 options, 11 cursorRow, 12 cursorColumn,
//            13 pointRow, 14 pointColumn, 15 positionMode, 16 firstOccurrence,
//            17 leftFirstOccurrence, 18 textOffset, 19 leftTextOffset
//   character 0-7 panelName, 8-37 cursorFieldName, 38-67 lastFieldName,
//            68-97 controlData, 98 switchLetter, 99 sizeEventLetter,
//            100 pointerLetter, 101 trackingLetter, 102 acceptLetter,
//            103 editModeLetter, 104 modifiedFlag, 105 timeoutSeconds
// Rows and columns are cells relative to the panel origin.
//
// Rules:
//  1. A caller's parts may be shorter than 40 and 106 bytes: the converse works
//     on a zero-padded copy and writes back only what the caller's parts
//     hold, so nothing past their ends is read or written.
//  2. The CurrentPointerTable's converse entries and state words in use are
//     saved when a converse starts and put back when it ends, so a converse
//     nested in another (a help pop-up, a group) leaves the outer one as it was.
//  3. A converse ends even when nothing can answer: the event wait without a
//     display answers a time-out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

inline constexpr size_t kConverseNumericSize = 40;
inline constexpr size_t kConverseCharacterSize = 106;

// Numeric part words and character part bytes.
namespace cv {
inline constexpr size_t keyCode = 0, cursorFieldId = 1, cursorFieldNumber = 2, cursorTabPosition = 3;
inline constexpr size_t cursorOccurrence = 4, lastFieldId = 5, lastFieldNumber = 6, lastTabPosition = 7;
inline constexpr size_t lastOccurrence = 8, commandValue = 9, options = 10, cursorRow = 11, cursorColumn = 12;
inline constexpr size_t pointRow = 13, pointColumn = 14, positionMode = 15, firstOccurrence = 16;
inline constexpr size_t leftFirstOccurrence = 17, textOffset = 18, leftTextOffset = 19;
}  // namespace cv
namespace cc {
inline constexpr size_t panelName = 0, cursorFieldName = 8, lastFieldName = 38, controlData = 68;
inline constexpr size_t switchLetter = 98, sizeEventLetter = 99, pointerLetter = 100, trackingLetter = 101;
inline constexpr size_t acceptLetter = 102, editModeLetter = 103, modifiedFlag = 104, timeoutSeconds = 105;
}  // namespace cc

// The caller's block in the converse entries for the life of the object,
// through a padded copy (rules 1 and 2).
class ConverseBlockScope {
public:
    explicit ConverseBlockScope(uint8_t* block);
    ~ConverseBlockScope();
    ConverseBlockScope(const ConverseBlockScope&) = delete;
    ConverseBlockScope& operator=(const ConverseBlockScope&) = delete;

private:
    struct Saved;
    Saved* saved_;
};

// The next converse takes up the pending event and field instead of
// clearing them: the request was made in the window it is for.
void CarryPendingRequest();

int ChooseStartField(int options, int first);
// The block's tracking letter applied to the current window, then cleared.
void SetConverseMouseMode();
// The window input went to (its owner for a companion); false when none.
bool SelectSwitchTargetWindow();
// After a window switch: the window input went to, with its panel.
void RestoreConverseSelection();
int ConverseLoop();  // the last action word
int IsKeyTableEmpty();

// CONVERSE on the current window: 0, or 1 when no panel could be conversed.
int16_t Converse(uint8_t* block);

}  // namespace kiv
