/*
 * Holds at most one open display; while that pointer is null, callers get the headless back end,
 * so StartBackend only has to fill it and StopBackend to clear it.
 */
#include "win32/backend.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "win32/headless_backend.h"
#include "win32/x11_backend.h"

namespace w32 {
namespace {

std::unique_ptr<Backend>& Display() {
    static std::unique_ptr<Backend> display;
    return display;
}

// Unset and empty read the same, so DISPLAY="" counts as no display.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

Backend& CurrentBackend() { return Display() ? *Display() : HeadlessBackend(); }

bool HeadlessBackendChosen() { return !Display(); }

void StartBackend() {
    std::string setting = Env("KIV_DISPLAY"), name = Env("DISPLAY");
    bool insist = setting == "x11";
    // With DISPLAY=:0 an input script still means headless, but KIV_DISPLAY=x11 overrides the
    // script and even an empty DISPLAY.
    bool wanted = insist || (setting != "headless" && !name.empty() && Env("KIV_INPUT_SCRIPT").empty());
    if (wanted) {
        std::string why;
        Display() = OpenX11Backend(name, why);
        if (!Display()) {
            std::fprintf(stderr, "win32: cannot show windows on the display \"%s\": %s\n", name.c_str(), why.c_str());
            if (insist) std::exit(1);
            std::fprintf(stderr, "win32: running without a display\n");
        }
    }
    // Also reached after a failed open, so the fallback gets its clipboard and script too.
    if (Display()) return;
    ConnectHeadlessClipboard();
    LoadScriptFromEnvironment();
}

void StopBackend() { Display().reset(); }

}  // namespace w32
