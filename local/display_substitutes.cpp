// Display substitutes: every display operation the core calls, answering the
// fixed value of a build without a window system. KIV links these too until
// its display layer is built, with its own identity answers.
#include "runtime/build.h"
#include "runtime/display_ops.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"

namespace kiv {

int IsWindowedRuntime() { return kLocalBuild ? 0 : 1; }
int GetDisplayKind() { return kLocalBuild ? 4 : 1; }
int ReportDisplayKind() { return GetDisplayKind(); }

// Never shown: the caller goes on as after the answer No.
int ShowMessageBox(const char*, const char*) { return 0; }

int ShutdownWindowLayer() {
    FreeObjectStore();
    return 0;
}

int FocusFieldControl() { return 0; }
int FocusCurrentWindow() { return 0; }
int DestroyFieldControl() { return 0; }
int CloseWindowMedia(int) { return 0; }
int InvalidatePanelArea(int, int, int, int) { return 0; }
int16_t GetStandardControlHeight() { return 0; }
int SetDefaultButtonStyle(int16_t) { return 0; }
int SetControlCaption(const uint8_t*, int) { return 0; }
int ResizeFieldControl() { return 0; }
int FillListItems(const uint8_t*, int) { return 0; }
int FillComboItems(const uint8_t*, int) { return 0; }
int16_t GetControlText(uint8_t*, int) { return 0; }
int16_t GetListSelections(uint8_t*, int, int) { return 0; }
int16_t GetListSelectionText(uint8_t*, int, int) { return 0; }

// Windows: there are none; closing one discards the records of its children.
int CreatePanelWindow() { return 0; }
int DestroyCurrentWindow() {
    DiscardChildWindows();
    return 0;
}
int SelectWindowHandle() { return 0; }
int SelectClosingWindowHandle() { return 0; }
int ActivateCurrentWindow() { return 0; }
int PlacePanelWindow(int16_t) { return 0; }
int SetWindowCaption() { return 0; }
int ApplyShowMode(uint8_t) { return 0; }
int ScrollWindowCells(int16_t, int16_t) { return 0; }
int SetScrollBarPosition(int16_t, uint8_t) { return 0; }
int StopPanelMedia(int16_t) { return 0; }
int ConvertHundredthsToCells(int16_t*, int16_t*) { return 0; }

}  // namespace kiv
