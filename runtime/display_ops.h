// The display operations the core calls, declared once. KIV binds them to its
// display layer, DM6LOCAL to the display substitutes of local/, and the tests to
// the scripted display of tests/support/.
#pragma once

#include <cstdint>

namespace kiv {

// Build identity: 1 and 1 in KIV; 0 and 4 in DM6LOCAL.
int IsWindowedRuntime();
int GetDisplayKind();
int ReportDisplayKind();

// A text and title that both begin with '$' ask Yes/No; Yes ends the
// application (CloseAllAndExit). Otherwise an OK box. Returns 0.
int ShowMessageBox(const char* text, const char* title);

// End of the window layer at END-SESSION; frees the ObjectStore.
int ShutdownWindowLayer();

// Fields: the current field's native control, its area and the focus.
int FocusFieldControl();
int FocusCurrentWindow();
int DestroyFieldControl();                        // also zeroes the field's control handle
int CloseWindowMedia(int kind);                   // 0 all, 'v'..'x' video, 'a'..'c' audio
int InvalidatePanelArea(int top, int left, int width, int height);  // width -1: all
int16_t GetStandardControlHeight();
int SetDefaultButtonStyle(int16_t on);
int SetControlCaption(const uint8_t* text, int length);
int ResizeFieldControl();
int FillListItems(const uint8_t* value, int length);
int FillComboItems(const uint8_t* value, int length);
int16_t GetControlText(uint8_t* buffer, int capacity);          // characters read
int16_t GetListSelections(uint8_t* output, int length, int kind);  // bytes used
int16_t GetListSelectionText(uint8_t* output, int position, int kind);

// Windows: the system window of the current WindowRecord.
int CreatePanelWindow();
int DestroyCurrentWindow();  // without a display: discards the current window's children
int SelectWindowHandle();
int SelectClosingWindowHandle();
int ActivateCurrentWindow();
int PlacePanelWindow(int16_t first);
int SetWindowCaption();
int ApplyShowMode(uint8_t letter);
int ScrollWindowCells(int16_t oldRow, int16_t oldColumn);
int SetScrollBarPosition(int16_t position, uint8_t letter);  // 'v', 'h': the window's bars
int StopPanelMedia(int16_t flag);
int ConvertHundredthsToCells(int16_t* width, int16_t* height);  // either may be null

}  // namespace kiv
