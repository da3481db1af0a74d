#include "runtime/session.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/config.h"
#include "runtime/display_ops.h"

namespace kiv {

void EndSession() {
    CloseConfigFile();
    ShutdownWindowLayer();
}

void CloseAllAndExit() {
    EndSession();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", kFatalExitText);
    std::exit(EXIT_FAILURE);
}

}  // namespace kiv
