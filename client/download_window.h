// The small window that shows which file automatic version control is copying:
// a popup with a caption (DownloadMessageTitle), a static child over its whole
// client area and a centred static text (DownloadMessageText, else the name of
// the file being copied). It lives from the first file copied in one exchange
// to the end of that exchange. Owns the two window handles. Calls the window
// system and the configuration.
//
// The window is of the program's class "dm6cl16". A process that has not
// registered it (a program calling the library) gets the class registered for
// the window's life, with the default window procedure, so that the window is
// shown there too. A window that cannot be created shows nothing and the
// copying goes on.
#pragma once

#include <string_view>

#include "win32/base_types.h"

namespace talv {

constexpr char kClientWindowClass[] = "dm6cl16";

void ShowDownloadWindow();
void SetDownloadWindowText(std::string_view text);
void CloseDownloadWindow();

// The window, 0 while none is shown.
HWND DownloadWindow();

}  // namespace talv
