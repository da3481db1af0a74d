#include "client/auto_version_control.h"

#include "client/client_log.h"
#include "client/wire.h"

namespace talv {
namespace {

AutoVersionControlEntries gEntries;

int RunEntry(int (*entry)(int), int socket) {
    if (entry) return entry(socket);
    LogClientError("Automatic version control is not available in ConnectAndHandshake");
    return 1;
}

}  // namespace

void SetAutoVersionControlEntries(const AutoVersionControlEntries& entries) { gEntries = entries; }

int RunAutoVersionControl(int socket, unsigned flags) {
    auto both = [flags](uint32_t a, uint32_t b) { return (flags & a) && (flags & b); };
    if (both(kHsAvcSource, kHsServerTakesFiles)) {
        if (int r = RunEntry(gEntries.sendClientFilesToServer, socket)) return r;
    }
    if (both(kHsAvcDestination, kHsServerSendsFiles)) {
        if (int r = RunEntry(gEntries.receiveServerFilesToClient, socket)) return r;
    }
    return 0;
}

}  // namespace talv
