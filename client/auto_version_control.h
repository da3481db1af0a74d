// The seam between the handshake and file transfer: when the server's reply
// flags hold HS-AVC-SOURCE with HS-SERVER-TAKES-FILES, or HS-AVC-DESTINATION with
// HS-SERVER-SENDS-FILES, the handshake runs the matching exchange here before the
// connection is used. The file-transfer module installs the two entries; until it
// does, a connect that needs them fails (the server would wait for an exchange the
// client cannot hold). Owns only the two entry pointers.
#pragma once

namespace talv {

struct AutoVersionControlEntries {
    // 0 done, else the failure code of the exchange.
    int (*sendClientFilesToServer)(int socket) = nullptr;
    int (*receiveServerFilesToClient)(int socket) = nullptr;
};

void SetAutoVersionControlEntries(const AutoVersionControlEntries& entries);

// Runs the exchanges the reply flags ask for; 0 when all are done.
int RunAutoVersionControl(int socket, unsigned flags);

}  // namespace talv
