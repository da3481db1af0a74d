// Automatic version control at connect. When the server's reply flags hold
// HS-AVC-SOURCE with HS-SERVER-TAKES-FILES the client offers the files of
// [AutoVersionControlSourceFiles] and uploads those the server has older or of
// another size; when they hold HS-AVC-DESTINATION with HS-SERVER-SENDS-FILES the
// server asks about its files and pushes those the client should have anew.
// The handshake runs the exchanges through two entry points, which tests may
// replace. Owns the entries. Calls the file transfer, the download window, the
// configuration, the socket I/O and the error log.
//
// [AutoVersionControlSourceFiles], read as text: lines file=directory; the
// directory loses leading characters below '!' and ends at its first ','; the
// file name ends at its first blank; ';' lines and empty names are skipped. The
// local file is directory + file name (the directory ends with '\').
// [AutoVersionControlDestFiles], read by profile: file=directory.
//
// Names the server sends stay in the configured directories: a query is
// answered for a file only when its name is a key of
// [AutoVersionControlDestFiles] and reaches outside no directory
// (local_files.h IsContainedName); any other is answered as a file that cannot
// be examined, and a push is accepted only into the very file the client named
// in its answer.
//
// Wire, client offering (> client, < server):
//   > 2F name(256)   < 30 BE32 time, BE32 size, server path(512)
//   then > 32 (current) or an upload to the server path; at the end > 31.
// Server bringing up to date:
//   < 2F name(256)   > 30 BE32 time, BE32 size, local name(512)
//   then < 32 (current) or < 2B (a push); at the end < 31.
#pragma once

#include <cstdint>

namespace talv {

struct AutoVersionControlEntries {
    // 0 done, else the failure code of the exchange.
    int (*sendClientFilesToServer)(int socket) = nullptr;
    int (*receiveServerFilesToClient)(int socket) = nullptr;
};

// 0 done, 113 the configuration file cannot be read, 205, 207 or 208.
int SendClientFilesToServer(int socket);
// 0 done, 114 a pushed file failed, 301 an opcode that is not expected, 205,
// 207 or 208.
int ReceiveServerFilesToClient(int socket);

// The entries the handshake uses; a null entry makes a connect that needs it
// fail. At start they are the two exchanges above.
void SetAutoVersionControlEntries(const AutoVersionControlEntries& entries);
AutoVersionControlEntries DefaultAutoVersionControlEntries();

// Runs the exchanges the reply flags ask for; 0 when all are done.
int RunAutoVersionControl(int socket, unsigned flags);

}  // namespace talv
