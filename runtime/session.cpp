/*
 * Ends a session by releasing what it holds, in a fixed order, and ends the process after a fatal
 * stop.
 */
#include "runtime/session.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/file_layer.h"
#include "runtime/font_colour_tables.h"
#include "runtime/display_ops.h"
#include "runtime/window_list.h"

namespace kiv {

void EndSession() {
    int32_t& rowFile = CurrentPointers().RowFileSlot;
    if (rowFile >= 0) CloseDataFile(rowFile);
    // The slot is a reference into the current pointers; -1 marks no open file, so a second call
    // does not close it again.
    rowFile = -1;
    DropFontTable();
    CloseConfigFile();
    // Every window goes before the stores that hold their records.
    CloseAllWindows();
    ShutdownWindowLayer();
}

void CloseAllAndExit() {
    EndSession();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", kFatalExitText);
    std::exit(EXIT_FAILURE);
}

}  // namespace kiv
