// Input checks and input messages: the check of each typed character and of a
// whole field when the cursor leaves it, the input states of a field or an
// occurrence, today's date as a stored date value, the ten input messages with
// their title and the ?MSG message file that replaces them, and the saved
// input of a field left by a window switch (KIV only). Owns the message table
// with its title, the saved input area, the converse's window-switch letter
// and the buffer of today's date value. Calls the field records, the picture
// engine, the national options, the configuration lookup, the file layer and
// the message-box and focus display operations.
//
// Message file (?MSG; plain text, read once at the first message request):
//  - A first line beginning with '-' gives the title (the rest of the line);
//    each following line replaces one message, 1 to 10, in order.
//  - A carriage return is ignored, a line feed ends a line; at most 60
//    characters of a line are kept; an empty line keeps the built-in text.
//  - Bytes from 0x80 up are converted from code page 437 while ?IBM is on.
//  - A missing or unreadable file, or a name of more than 79 characters,
//    leaves the built-in texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

class FieldView;

// ConverseActionCode flags that the checks read and change.
inline constexpr int ACT_NO_CHECK = 0x800;

inline constexpr int kInputMessageCount = 10;
inline constexpr int kInputMessageSize = 61;  // 60 characters and a zero
inline constexpr int kInputTitleSize = 64;
inline constexpr size_t kSavedInputSize = 100;
inline constexpr size_t kMessageFileNameLimit = 79;

// Message numbers.
inline constexpr int kMsgNotNumeric = 1;
inline constexpr int kMsgInvalidValue = 2;
inline constexpr int kMsgOutOfRange = 3;
inline constexpr int kMsgRequired = 4;
inline constexpr int kMsgNotAlphabetic = 5;
inline constexpr int kMsgTooLong = 6;
inline constexpr int kMsgBadDate = 7;
inline constexpr int kMsgEmbeddedBlank = 8;

// The text of message n (1 to 10; any other n gives ""), loading the national
// options and the message file at the first request.
const char* GetInputMessage(int n);
const char* GetInputErrorTitle();  // after GetInputMessage has run once
// Forgets the message file's texts: the next request reads it again (tests,
// and a changed ?MSG).
void ForgetInputMessages();

// A message box with message n and the input error title, unless the panel's
// letter 70 is 'n'; then the focus goes back to the field's control or the window.
void ShowInputMessage(int n);

// 1 when the character may be typed at the position of the current field,
// 0 after showing the message. DrawKind is kept across the box.
int CheckInputCharacter(uint8_t character, int position);

// The whole-field check on exit. text: the edit buffer (GetFieldWidth
// characters; an edit control's text may be longer), justified and
// case-converted in place. 0: the converse goes on with the action; -1: the
// field was refused (message shown, cursor and first shown character set).
int ValidateField(ByteView text, int* action, int* cursor, int* firstShown, int colour);
int ReportInputError(int n, ByteView text, int* cursor, int* firstShown, int colour, int action);
// The final result of a check: may turn a refusal into a pass and change the action.
int AdjustFieldStateFlags(int result, int* action);

// The outermost converse's window-switch letter, as the converse hands it over.
void SetConverseSwitchLetter(uint8_t letter);
uint8_t GetConverseSwitchOption();

// Saved input of a field left by a window switch (KIV): 1 when the saved text
// was copied into the edit buffer (100 bytes) and the field made PendingField.
int RestoreSavedInput(ByteView editBuffer);
bool HasSavedInput();
void ClearSavedInput();

// Input states: the StateArea byte of the field when one is bound (its
// letters 'd' 'i' 'n' 'p' also open a display-only field for input by
// entering it in TabOrder), else the field's own inputState ('h' for a
// hidden field). occurrence -1: the current one.
uint8_t GetOccurrenceInputState(int occurrence);
uint8_t GetFieldInputState();       // 'h' reported as 'g'
uint8_t GetFieldNavigationState();  // 'g' and 'h' reported as 'y'
// The same for a field read by id, without selecting it.
uint8_t OccurrenceInputStateOf(const FieldView& f, int occurrence);
uint8_t FieldNavigationStateOf(const FieldView& f);

// Today as the stored value of the current date field (by its picture letters
// and the panel's date order); the view lives until the next call.
ByteView GetTodayAsDateValue();

// Text helpers of the checks.
void CapitalizeFirstLetter(ByteView text);
int HasEmbeddedBlank(ByteView text);  // -1 when a non-blank follows a blank that follows text
int IsZeroValue(const uint8_t* text, int length);  // 1 when no digit 1 to 9 appears
bool IsAllBlank(ByteView text);

}  // namespace kiv
