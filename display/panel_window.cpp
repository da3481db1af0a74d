// Window classes and panel windows of KIV. Until the display layer creates
// system windows these answer as the display-less build does.
#include "runtime/display_ops.h"
#include "runtime/window_list.h"
#include "runtime/object_store.h"

namespace kiv {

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
// No child has a system window whose destruction would close it: discard the
// records here, as the display-less build does.
int DestroyCurrentWindow() {
    DiscardChildWindows();
    return 0;
}
int FillWindowBackground() { return 0; }
int16_t BeginWindowDrawing() { return 0; }
int EndWindowDrawing(int16_t) { return 0; }
int DrainMessages() { return 0; }
int16_t GetStandardControlHeight() { return 0; }
int16_t StopAtTabControl(int16_t) { return 0; }
int HoldWindowRedraw(int16_t) { return 0; }
int ShutdownWindowLayer() {
    FreeObjectStore();
    return 0;
}

}  // namespace kiv
