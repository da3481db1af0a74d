// The operations behind the client's twelve exports (exports.cpp gives them
// their C names): calls of server programs, remote commands, copies, version
// checks, a program's server, and the connection functions of a host program.
// Owns nothing. Calls the configuration, connections, remote calls, file
// transfer, the exchange and the error log.
//
// COBOL texts: an argument's bytes up to a limit, without the trailing bytes
// whose value read as a signed 8-bit number is 32 or less. Argument 1 of
// RemoteCommand, RemoteCopy and IntVersionCheck is a 4-byte status field
// (result_codes.h). Checks come before any connection is made and leave
// argument 1 as it was; so does a connection that cannot be made. After the
// connection was obtained, AutoDisconnect closes every connection whatever the
// outcome.
//
// IntCallRemoteProgram's long form: argument 1 longer than 80 bytes holds
//   offset size meaning
//        0   80  program name
//       84    4  RPC-ARG-COUNT, decimal (bytes 80-83 are not read)
//   80+8i     8  RPC-ARG-SIZE(i), decimal, i = 1..RPC-ARG-COUNT
// A count that is negative, larger than the arguments passed or larger than
// argument 1 describes, and a size that is negative, are refused like a count
// that does not match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/cobol_argument.h"
#include "win32/base_types.h"

namespace talv {

std::string CobolFieldToString(const CobolArgumentList& arguments, int index, size_t limit);

int CallServer(std::string_view programName, const CobolArgumentList& arguments);
int IntCallRemoteProgram(const CobolArgumentList& arguments);
int IntSetPrgServer(const CobolArgumentList& arguments);
int RemoteCommand(const CobolArgumentList& arguments);
int RemoteCopy(const CobolArgumentList& arguments);
int IntVersionCheck(const CobolArgumentList& arguments);

// The socket, or 0. An empty preamble sends none.
int ConnectToRPCServer(std::string_view serverName, int port, std::string_view preamble);
int DisconnectFromRPCServer(int socket);
// The next panel message (its length in length), serving the server's pushes
// and version queries that come before it; 0 on failure. The caller frees it.
HGLOBAL GetDataFromRPCServer(int socket, uint32_t& length);
int SendDataToRPCServer(int socket, const uint8_t* data, uint32_t length);

}  // namespace talv
