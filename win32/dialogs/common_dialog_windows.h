// The common dialogs as modal windows of controls (when dialogs are shown);
// each answers what the user chose, or Cancel.
#pragma once

#include <string>

#include "win32/dialogs/dialog_answers.h"

namespace w32 {

// startDir: where the list starts (the initial directory, else the current one).
DialogAnswer ShowFileDialogWindow(HWND owner, const std::string& title, const std::string& initial,
                                  const std::string& filter, const std::string& startDir, bool mustExist);
DialogAnswer ShowFontDialogWindow(HWND owner, const std::string& face, bool effects);
DialogAnswer ShowColourDialogWindow(HWND owner, COLORREF initial);

}  // namespace w32
