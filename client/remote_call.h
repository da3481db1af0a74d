// A remote call: the OP-CALL request with the caller's arguments, each plain,
// run-length encoded or as changes against the saved copy of its position, and
// the reply whose arguments go back into the caller's areas. Keeps the
// encoders' two output blocks between calls; the saved copies live in TaskData.
// Calls the socket I/O, compression, TaskData, the configuration
// (AutoDisconnect), the connection (close after a reply) and the logs.
//
// Request: 0x7F 0x22 BE16 name length, name, BE16 count, BE32 total length,
//          per argument: method byte, BE32 length, body; 0x7F.
// Reply:   0x7F, status '$' (0x24) or '&' (0x26), either with bit 0x80 when the
//          server closes the connection after it; for '$': BE16 count, BE32 total,
//          per argument method byte, BE32 length, body; 0x7F.
// Where the reply's values land: cobol_argument.h, rules 1-3.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/cobol_argument.h"
#include "client/result_codes.h"

namespace talv {

// Persistent delta needs all three flags from the server and no AutoDisconnect.
constexpr uint32_t kPersistentDeltaFlags = 0x07;

int StandardCallClientSend(int socket, uint32_t flags, std::string_view programName,
                           const CobolArgumentList& arguments);
int StandardCallClientReceive(int socket, uint32_t flags, std::string_view programName,
                              const CobolArgumentList& arguments, std::string_view serverName);

}  // namespace talv
