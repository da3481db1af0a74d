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

}  // namespace kiv
