// Built without the X11 libraries: every program runs headless.
#include "win32/x11_backend.h"

namespace w32 {

std::unique_ptr<Backend> OpenX11Backend(const std::string&, std::string& why) {
    why = "this build has no X11 support";
    return nullptr;
}

}  // namespace w32
