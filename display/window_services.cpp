// Window geometry, panes and window services of KIV, not yet built: nothing
// is scrolled, repainted or converted.
#include "runtime/display_ops.h"

namespace kiv {

int ScrollWindowCells(int16_t, int16_t) { return 0; }
int DestroyFieldControl() { return 0; }
int StopPanelMedia(int16_t) { return 0; }
int RepaintFieldControl() { return 0; }
int UpdateCurrentWindow() { return 0; }
int SetStatusBarText(int16_t, const uint8_t*, int) { return 0; }
int16_t SetMousePointer(int16_t) { return 0; }
int16_t ExchangeControlHandle(int16_t) { return 0; }
int ConvertHundredthsToCells(int16_t*, int16_t*) { return 0; }

}  // namespace kiv
