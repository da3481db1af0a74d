// Whole files between the client machine and a server: the download and the
// upload a program asks for, a file the server pushes, and the answer to the
// server's question about a local file's version. Owns nothing between calls;
// calls the exchange and socket I/O, the local files, the configuration
// (DefaultDir) and the error log.
//
// Wire (every message 0x7F ... 0x7F; names are zero-filled fields):
//   download  > 2A name(250)          < ack('Y')
//             > 2C                    < BE32 n, n bytes, last('Y'/'N')   (repeated)
//             > 2D                    after the last block, or a failed write
//   upload    > 2B name(250)          < ack('Y')
//             > 2E BE32 n, n bytes    < ack('Y')   n = 5000, less for the last
//             > 2D                    after a short or empty read, or a refused block
//   push      < 2B name(250)          > 'Y'/'N' (created or not)
//             < 2E BE32 n, n bytes    > 'Y'/'N' (written or not; 'N' ends it)
//             < 2D                    the file is complete
//   version   < 2F name(256)          > 30 BE32 time, BE32 size, local name(512)
// The server chooses the size of the blocks it sends. Files travel byte for byte.
// Received files obey local_files.h rule 1: a refused or broken download or
// push leaves the existing local file as it was.
#pragma once

#include <string>
#include <string_view>

#include "runtime/bytes.h"

namespace talv {

constexpr size_t kUploadBlockSize = 5000;
constexpr size_t kFileNameField = 250;
constexpr size_t kVersionNameField = 256;
constexpr size_t kVersionPathField = 512;

// The status text goes into the first 4 bytes of status. Refusals are not
// failures: the result is 0 and the status says "0003" or "0008".
int GetFileFromServer(kiv::ByteView status, int socket, std::string_view localName,
                      std::string_view serverName);
// An upload cut short by a read error shuts the connection down before the
// end message, so that the server never takes the part it got for the whole
// file, and leaves status "0007".
int SendFileToServer(kiv::ByteView status, int socket, std::string_view localName,
                     std::string_view serverName);

// Called after the server's 0x7F 0x2B: 1 the file was received or refused, 0
// receiving it failed (the existing file is kept), 205, 207 or 208.
int HandleCopyToClient(int socket);
// The same for a push that may only write onlyName: a push to another file
// (any file when onlyName is empty) is refused ('N', answer 1).
int HandleCopyToClientOf(int socket, std::string_view onlyName);

// Called after the server's 0x7F 0x2F: 0 answered, 205, 207 or 208. A name that
// would reach outside DefaultDir is answered as a file that cannot be examined.
int ClientGetVCFInfo(int socket);

}  // namespace talv
