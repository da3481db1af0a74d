// Display substitutes of the display-less build: every display operation the
// core calls, with the fixed answer of a build that has no window system.
// Each one answers 0 and does nothing, except the few noted below.
#include "runtime/display_ops.h"
#include "runtime/object_store.h"
#include "runtime/runtime_clock.h"
#include "runtime/window_list.h"

namespace kiv {

// Panel windows: there are none; closing one discards the records of its children.
int CreatePanelWindow() { return 0; }
int PlacePanelWindow(int16_t) { return 0; }
int SetWindowCaption() { return 0; }
int SelectWindowHandle() { return 0; }
int SelectClosingWindowHandle() { return 0; }
int ActivateCurrentWindow() { return 0; }
int ShowCurrentWindow() { return 0; }
int ApplyShowMode(uint8_t) { return 0; }
int ShowWindowMenu() { return 0; }
int RemoveWindowMenu() { return 0; }
int AttachWindowMenu() { return 0; }
int DestroyCurrentWindow() {
    DiscardChildWindows();
    return 0;
}
int FillWindowBackground() { return 0; }
int16_t BeginWindowDrawing() { return 0; }
int EndWindowDrawing(int16_t) { return 0; }
int DrainMessages() { return 0; }
// A height of zero is no usable size, so a caller must test it before dividing by it.
int16_t GetStandardControlHeight() { return 0; }
int16_t StopAtTabControl(int16_t) { return 0; }
int HoldWindowRedraw(int16_t) { return 0; }
int SetOutsideParentWindow(uint32_t) { return 0; }
// The object store is memory and not a display resource, so it has to be released here even though
// no window was ever created.
int ShutdownWindowLayer() {
    FreeObjectStore();
    return 0;
}

int RelocateContextStack(int32_t) { return 0; }

// No input can ever arrive: the wait answers TIMEOUT-EVENT, so that a converse
// ends as a check for a key that found none instead of waiting for ever.
int16_t WaitForEvent() { return -1; }
uint8_t AltKeyToLetter(int16_t) { return 0; }
int SetTypeAheadKeys(const uint8_t*, int) { return 0; }
// Time does not depend on a display, so this hands out the real clock by reference instead of a
// fixed answer.
RuntimeClock& ProcessClock() { return SystemClock(); }

// The same number as ReportDisplayKind gives further down. Change the two together, or the core
// gets two different answers about one display.
int GetDisplayKind() { return 4; }
int CreateEditControl() { return 0; }
int SetControlText(int16_t, const uint8_t*, int) { return 0; }
int SelectControlText(int16_t, int16_t) { return 0; }
// Neither output word is written. A caller sees whatever it put there before the call, so it must
// set both first.
int GetControlSelection(int16_t*, int16_t*) { return 0; }
int SetControlState(int16_t) { return 0; }
int SetControlCheck(int16_t, ByteView) { return 0; }
int FocusFieldControl() { return 0; }
int EndControlInput() { return 0; }
int FocusCurrentWindow() { return 0; }
// The 0 goes with an untouched buffer: old bytes in the view stay there and must not be taken for
// text that was read.
int16_t ReadControlText(ByteView) { return 0; }
int16_t GetControlText(uint8_t*, int) { return 0; }
int CreatePushButton(ByteView) { return 0; }
int16_t FindCharacterAtMouse(const FieldTextBox&) { return 0; }
int CreateCheckOrRadioButton(ByteView) { return 0; }
int SetControlCaption(const uint8_t*, int) { return 0; }
int SetDefaultButtonStyle(int16_t) { return 0; }
int CreateScrollBarControl() { return 0; }
int SetScrollBarPosition(int16_t, uint8_t) { return 0; }

int CreateListBox(const uint8_t*, int) { return 0; }
int RefreshEditControl() { return 0; }
int FillDirectoryList(uint8_t*, int, int) { return 0; }
int FillListItems(const uint8_t*, int) { return 0; }
int SelectListValue(ByteView, int16_t) { return 0; }
int SelectListString(ByteView) { return 0; }
// The list queries leave the caller's buffer as it was, so the answer 0 is the sole sign that
// nothing was selected.
int16_t GetListSelectionText(uint8_t*, int, int) { return 0; }
int16_t GetListSelections(uint8_t*, int, int) { return 0; }
int CreateComboBox(const uint8_t*, int) { return 0; }
int SelectComboValue(const uint8_t*, int) { return 0; }
int FillComboItems(const uint8_t*, int) { return 0; }

int ScrollWindowCells(int16_t, int16_t) { return 0; }
int DestroyFieldControl() { return 0; }
int StopPanelMedia(int16_t) { return 0; }
int RepaintFieldControl() { return 0; }
int UpdateCurrentWindow() { return 0; }
int SetStatusBarText(int16_t, const uint8_t*, int) { return 0; }
int16_t SetMousePointer(int16_t) { return 0; }
int16_t ExchangeControlHandle(int16_t) { return 0; }
// Both numbers stay as they were passed, so after this call they are still in hundredths and not
// in cells.
int ConvertHundredthsToCells(int16_t*, int16_t*) { return 0; }

int StartFieldMedia(ByteView) { return 0; }
int CloseWindowMedia(int) { return 0; }

int SetMouseTracking(int16_t, int16_t) { return 0; }

int DrawFieldText(const FieldTextBox&) { return 0; }
int FillCellRectangle(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t) { return 0; }
int FillFineRectangle(int16_t, int16_t, int16_t, int16_t, uint8_t) { return 0; }
int InvalidatePanelArea(int, int, int, int) { return 0; }
int16_t PlaceTextCaret(const CaretRequest&) { return 0; }
int ClearCaretPosition() { return 0; }
int DrawFocusFrame() { return 0; }
int EraseFocusFrame() { return 0; }
int DrawFieldFrame(int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t) { return 0; }
int UnderlineMnemonic(int16_t, int16_t, int16_t, ByteView, uint8_t) { return 0; }
int DrawVerticalCellLine(int16_t, int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int DrawHorizontalCellLine(int16_t, int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int DrawBoxCharacter(int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int DrawLabelText(int16_t, int16_t, const uint8_t*, int, uint8_t, uint8_t) { return 0; }
int ToggleSelectionFrame() { return 0; }
int ResizeFieldControl() { return 0; }
// The cell size it works out is kept nowhere, so the record does not change.
int ComputeWindowCellSize() { return 0; }

int16_t ExportStandardColourPair(uint8_t, ByteView) { return 0; }

int GetStockFontForKind(uint8_t) { return 0; }
int UseStockFont(int16_t) { return 0; }
int CreateDefinedFont() { return 0; }
int DeleteAllFonts() { return 0; }
int DeleteFontObject(ByteView) { return 0; }
// The width is 0 for any text and length, so a layout that adds up widths from here places
// everything at its starting point.
int16_t MeasureStaticTextWidth(const uint8_t*, int, int16_t) { return 0; }

int LoadFieldImage(ByteView) { return 0; }
int DrawImageField(ByteView, int16_t) { return 0; }

int16_t CallCustomControl(int16_t, uint8_t*) { return 0; }
int16_t SendCustomControlEvent(int16_t*, int16_t, ByteView) { return 0; }

int RenderPanelToDevice(uint8_t*) { return 0; }

int BuildWindowMenu() { return 0; }
int ChangeMenuItem(ByteView, int16_t, int16_t, uint8_t) { return 0; }

// Never shown: the caller goes on as after the answer No.
int ShowMessageBox(const char*, const char*) { return 0; }
int ShowDefinedMessageBox(uint8_t*) { return 0; }
int16_t ShowHelp(int16_t, ByteView) { return 0; }
int SuspendHelp(int16_t) { return 0; }
int16_t ShowFontDialog(uint8_t*) { return 0; }
int16_t ShowColourDialog(uint8_t*) { return 0; }
int16_t ShowFileDialog(uint8_t*) { return 0; }

// The two clipboard calls answer 1 where most substitutes answer 0, and leave the block unchanged.
// A caller must look at the answer before it uses the block.
int16_t PutClipboardText(uint8_t*) { return 1; }
int16_t GetClipboardText(uint8_t*) { return 1; }
int16_t RunProgram(const char*) { return 0; }
int ReportDisplayKind() { return 4; }
int NotifyDisplayUpdated() { return 0; }

int IsWindowedRuntime() { return 0; }
// The answer depends on the second argument: (5, 1, 0) gives -1 and (5, 0, 0) gives 0. The other
// two arguments have no effect.
int FrameSelectedItem(int16_t, int16_t removeOnly, int16_t) { return removeOnly ? -1 : 0; }
// Answers -1 and leaves the block alone, so no geometry is taken over from it or written back to
// it.
int CommitItemGeometry(uint8_t*) { return -1; }
int SuspendItemFrame(int16_t) { return 0; }
// Answers 2 for any item and distance, and moves nothing. Keep it apart from the 0 and -1 of the
// neighbouring item calls.
int NudgeSelectedItem(int16_t, int16_t, int16_t, int16_t, int16_t) { return 2; }
// The rectangle is not filled in. The answer 0 must be tested before its words are read.
uint8_t GetDraggedRectangle(int16_t*) { return 0; }
int GetSplitterDistance(int16_t*) { return 0; }

// Answers 1 at once without running an editor, and the block comes back as it was passed.
int16_t RunPanelEditor(uint8_t*) { return 1; }
// A default view holds no bytes, so callers have to check for an empty view before they read a
// font record. The colour query below does the same for any argument.
ByteView GetPreviewFontRecord() { return ByteView(); }
ByteView GetPreviewColourSpec(uint8_t) { return ByteView(); }
int FreePreviewColourSlots() { return 0; }
int MarkActiveInputControl(int) { return 0; }

}  // namespace kiv
