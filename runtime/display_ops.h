// The display operations the core calls, declared once and grouped by the file
// that defines them in KIV: each section below is headed by its display/ (or
// editor/) file, so a display area is built by rewriting that one file. The
// display-less build binds all of them in local/display_substitutes.cpp, with
// its fixed answers; the tests bind them to the scripted display of
// tests/support/, which records every call.
//
// Arguments: a text with its length is a pointer and a count; a buffer or a
// record the operation fills or reads without a given length is a ByteView;
// a caller's block (a ParameterBlock with its own LengthsTable) is its first
// byte; window-system handles are 32-bit ids. Every operation answers 0
// unless its comment says otherwise.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"

namespace kiv {

struct RuntimeClock;

// A field's or static item's text box, as the painting code hands it over.
struct FieldTextBox {
    int16_t row = 0;
    int16_t column = 0;
    int16_t width = 0;   // tenths of a column; 0 draws nothing
    int16_t height = 0;  // tenths of a row; 0 is the default height
    const uint8_t* text = nullptr;
    uint8_t colour = 0;  // colour id; 4 is the window's colour
    int16_t length = 0;
    uint8_t border = 0;  // border letter; bit 7: word-wrapped in the box
};

// Where the text caret of a text-drawn field goes.
struct CaretRequest {
    int16_t row = 0;
    int16_t column = 0;
    int16_t before = 0;  // characters before the caret
    const uint8_t* text = nullptr;
    int16_t widthTenths = 0;
    uint8_t caret = 0;  // caret letter
};

// ---- display/panel_window.cpp: window classes and panel windows ----------
int CreatePanelWindow();
int PlacePanelWindow(int16_t first);  // first: 1 at creation
int SetWindowCaption();
int SelectWindowHandle();
int SelectClosingWindowHandle();
int ActivateCurrentWindow();
int ShowCurrentWindow();
int ApplyShowMode(uint8_t letter);
int ShowWindowMenu();
int RemoveWindowMenu();
int AttachWindowMenu();  // the record's menu bar on its window again, unchanged
int DestroyCurrentWindow();  // without a display: discards the current window's children
int FillWindowBackground();
int16_t BeginWindowDrawing();       // 1 when it took a device context
int EndWindowDrawing(int16_t release);
int DrainMessages();
int16_t GetStandardControlHeight();
int16_t StopAtTabControl(int16_t flag);  // 1: the field walk stops at the tab control
int HoldWindowRedraw(int16_t hold);
int ShutdownWindowLayer();  // END-SESSION's end of the window layer; frees the ObjectStore
// SET-OUTSIDE-PARENT: a live window of the application becomes the host of
// the windows opened later; 0 keeps the hosted windows when they close.
int SetOutsideParentWindow(uint32_t handle);

// ---- display/window_context.cpp: the window context stack ----------------
int RelocateContextStack(int32_t delta);  // the ObjectStore block holding panels moved

// ---- display/event_loop.cpp: the event wait, keys and the process clock --
int16_t WaitForEvent();                   // EventCode
uint8_t AltKeyToLetter(int16_t keyCode);  // the letter of an Alt+letter code, else 0
int SetTypeAheadKeys(const uint8_t* codes, int length);
// The clock of the process. KIV's is the window system's, so that what moves
// its timers also moves the runtime's lock retries.
RuntimeClock& ProcessClock();

// ---- display/field_controls.cpp: edit, button and scroll-bar controls ----
int GetDisplayKind();  // 1 in KIV, 4 without a display
int CreateEditControl();
int SetControlText(int16_t occurrence, const uint8_t* text, int length);
int SelectControlText(int16_t start, int16_t length);
int GetControlSelection(int16_t* start, int16_t* length);
int SetControlState(int16_t state);  // 1 disabled, 2 read-only, 3 hidden, else shown
int SetControlCheck(int16_t check, ByteView fieldData);
int FocusFieldControl();
int EndControlInput();
int FocusCurrentWindow();
int16_t ReadControlText(ByteView buffer);              // 1 when modified (and read)
int16_t GetControlText(uint8_t* buffer, int capacity);  // characters read
int CreatePushButton(ByteView caption);
int16_t FindCharacterAtMouse(const FieldTextBox& box);  // character index under the pointer
int CreateCheckOrRadioButton(ByteView caption);
int SetControlCaption(const uint8_t* text, int length);
int SetDefaultButtonStyle(int16_t on);
int CreateScrollBarControl();
int SetScrollBarPosition(int16_t position, uint8_t letter);  // 'v', 'h': the window's bars

// ---- display/list_controls.cpp: list and combo boxes ---------------------
int CreateListBox(const uint8_t* value, int length);
int RefreshEditControl();
int FillDirectoryList(uint8_t* path, int pathLength, int kind);  // kind 2: directories
int FillListItems(const uint8_t* value, int length);
int SelectListValue(ByteView values, int16_t occurrence);  // occurrence 0: none
int SelectListString(ByteView text);
int16_t GetListSelectionText(uint8_t* output, int position, int kind);
int16_t GetListSelections(uint8_t* output, int length, int kind);  // bytes used
int CreateComboBox(const uint8_t* value, int length);
int SelectComboValue(const uint8_t* value, int length);
int FillComboItems(const uint8_t* value, int length);

// ---- display/window_services.cpp: window geometry, panes and services ----
int ScrollWindowCells(int16_t oldRow, int16_t oldColumn);
int DestroyFieldControl();  // also zeroes the field's control handle
int StopPanelMedia(int16_t flag);
int RepaintFieldControl();
int UpdateCurrentWindow();
int SetStatusBarText(int16_t rule, const uint8_t* text, int length);
int16_t SetMousePointer(int16_t number);          // 0 done, 1 above 10; -2 asks
int16_t ExchangeControlHandle(int16_t direction);  // 1 when the field has a control
int ConvertHundredthsToCells(int16_t* width, int16_t* height);  // either may be null

// ---- display/media_fields.cpp: video and audio fields --------------------
int StartFieldMedia(ByteView clipName);
int CloseWindowMedia(int kind);  // 0 all, 'v'..'x' video, 'a'..'c' audio

// ---- display/mouse_tracking.cpp: mouse tracking and clicks ---------------
int SetMouseTracking(int16_t request, int16_t keep);  // keep: window number for 4 and 5

// ---- display/field_drawing.cpp: text, lines, boxes and field frames ------
int DrawFieldText(const FieldTextBox& box);
int FillCellRectangle(int16_t row, int16_t offsetTenths, int16_t column, int16_t width, int16_t height,
                      uint8_t colour);
int FillFineRectangle(int16_t top, int16_t left, int16_t width, int16_t height, uint8_t colour);
int InvalidatePanelArea(int top, int left, int width, int height);  // width -1: all
int16_t PlaceTextCaret(const CaretRequest& caret);  // 1 when the caret does not fit
int ClearCaretPosition();
int DrawFocusFrame();
int EraseFocusFrame();
int DrawFieldFrame(int16_t row, int16_t column, int16_t width, int16_t height, uint8_t border, uint8_t erase,
                   uint8_t fillColour);
int UnderlineMnemonic(int16_t row, int16_t column, int16_t index, ByteView text, uint8_t colour);
int DrawVerticalCellLine(int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border);
int DrawHorizontalCellLine(int16_t row, int16_t column, int16_t length, uint8_t colour, uint8_t border);
int DrawBoxCharacter(int16_t row, int16_t column, uint8_t character, uint8_t colour);
int DrawLabelText(int16_t row, int16_t column, const uint8_t* text, int length, uint8_t border, uint8_t erase);
int ToggleSelectionFrame();
int ResizeFieldControl();
int ComputeWindowCellSize();  // without a display: visible cells times the cell size

// ---- display/colour_cache.cpp: the colour model --------------------------
int16_t ExportStandardColourPair(uint8_t colourId, ByteView colourSpecs);  // two 8-byte specs; 1 for id 6
int FreePreviewColourSlots();  // the editor's preview colours given back
// 1: the current field's control is drawn in the active input colour; 0: no control is.
int MarkActiveInputControl(int remember);

// ---- display/screen_fonts.cpp: fonts on screen ---------------------------
int GetStockFontForKind(uint8_t kind);  // 'f' fixed, else variable
int UseStockFont(int16_t code);         // stock codes -3 to -8
int CreateDefinedFont();
int DeleteAllFonts();
int DeleteFontObject(ByteView fontRecord);
// A static text's width with the item's font, in tenths of a column, plus 1.
int16_t MeasureStaticTextWidth(const uint8_t* text, int length, int16_t fontId);

// ---- display/image_fields.cpp: images and the image library --------------
// An image field's value: 8 characters, then the image's (or clip's) name in
// the 12 at kImageNameAt (a button's cell number after it), and for kinds 0
// and 1 the pressed image at kPressedImageAt. The routines below take the
// value from the name on.
constexpr size_t kImageNameAt = 8;
constexpr size_t kPressedImageAt = 20;
int LoadFieldImage(ByteView name);
int DrawImageField(ByteView name, int16_t pressed);

// ---- display/custom_controls.cpp: custom-control libraries ---------------
int16_t CallCustomControl(int16_t code, uint8_t* block);  // 2, 3: the block's first word
int16_t SendCustomControlEvent(int16_t* fieldWord, int16_t eventCode, ByteView eventArea);  // -1: taken

// ---- display/device_rendering.cpp: rendering onto a device context -------
int RenderPanelToDevice(uint8_t* block);  // DRAW-PANEL

// ---- display/panel_menus.cpp: window menus -------------------------------
int BuildWindowMenu();
int ChangeMenuItem(ByteView item, int16_t operation, int16_t where, uint8_t type);

// ---- display/panel_dialogs.cpp: message boxes, help and common dialogs ---
// A text and title that both begin with '$' ask Yes/No; Yes ends the
// application (CloseAllAndExit). Otherwise an OK box.
int ShowMessageBox(const char* text, const char* title);
int ShowDefinedMessageBox(uint8_t* block);        // MESSAGE-BOX; writes the answer letter
int16_t ShowHelp(int16_t type, ByteView text);    // 1 when help was opened
// 1 keeps help off (the editor trying a panel), 0 gives back what it was; 0.
int SuspendHelp(int16_t suspend);
int16_t ShowFontDialog(uint8_t* block);           // 1 when the dialogs are off
int16_t ShowColourDialog(uint8_t* block);         // 1 when the dialogs are off
int16_t ShowFileDialog(uint8_t* block);           // 1 when the dialogs are off

// ---- display/clipboard_services.cpp: clipboard and small services --------
int16_t PutClipboardText(uint8_t* block);  // 1 when the clipboard cannot be opened
int16_t GetClipboardText(uint8_t* block);  // 1 when it cannot be opened or holds no text
int16_t RunProgram(const char* commandLine);  // 0 started, 1 not
int ReportDisplayKind();
int NotifyDisplayUpdated();

// ---- display/item_dragging.cpp: direct manipulation of panel items -------
int IsWindowedRuntime();  // 1 in KIV, 0 without a display
// The editor's selection frame: 0; -1 with removeOnly when none is drawn.
int FrameSelectedItem(int16_t item, int16_t removeOnly, int16_t groupId);
int CommitItemGeometry(uint8_t* workBuffer);  // 0; -1 nothing to commit
int SuspendItemFrame(int16_t beforeScroll);
// 0 done, 1 the key does not fit the drag, 2 not a nudge key.
int NudgeSelectedItem(int16_t key, int16_t mouseRow, int16_t mouseColumn, int16_t row, int16_t column);
uint8_t GetDraggedRectangle(int16_t* rectangle);  // the drag mode letter, cleared
// 1 while a dividing line between two panes is dragged; given a place, the
// distance in pixels goes there and the drag ends.
int GetSplitterDistance(int16_t* distance);

// ---- editor/editor_entry.cpp: the panel editor ---------------------------
int16_t RunPanelEditor(uint8_t* block);  // RUN-EDITOR; 1: there is no editor

// ---- editor/preview_hooks.cpp: the editor's font and colour under edit ---
ByteView GetPreviewFontRecord();  // empty: no preview record
ByteView GetPreviewColourSpec(uint8_t plane);  // 'f' or 'b', 8 bytes; empty: none

}  // namespace kiv
