// The back end for a real display: every visible top-level window is an X
// window showing its surface, X input becomes the core's raw input, the X
// CLIPBOARD selection is the system clipboard, and waits block on the X
// connection until input comes or the next timer falls due.
#pragma once

#include <memory>
#include <string>

#include "win32/backend.h"

namespace w32 {

// Null, with the reason, when the display cannot be opened.
std::unique_ptr<Backend> OpenX11Backend(const std::string& display, std::string& why);

}  // namespace w32
