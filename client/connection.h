// Connections to Talverin servers: opening a TCP connection (keep-alive, connect
// retry within TimeOut), the handshake every new connection begins with, one kept
// connection per server and process with a probe before reuse, and closing.
// Owns the connection settings: the port, the connect options and whether
// sockets were started. Calls the socket I/O, TaskData, the tables of the
// configuration, the error log, and the automatic version control seam
// (auto_version_control.h).
//
// Handshake, client to server (one send):
//   [0xFF preamble 0xFF]  only when a preamble is given
//   0x7F "TALVERIN21" BE32 request flags 0x7F
// Reply: 0x7F status BE32 flags 0x7F. Status 0 and 2 accept; the reply's flags
// are what the connection keeps. Status 3: the server speaks another version.
//
// Sockets: -1 is "no socket" everywhere (0 is a valid descriptor). New sockets
// are close-on-exec, never take descriptors 0-2, and never raise SIGPIPE. A
// socket whose connect or handshake fails is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talv {

int InitializeSockets();
// 1 once sockets were started (TCP/IP not 0).
int SocketsStarted();

void SetServerPort(int port);
int GetServerPort();
void SetConnectOptions(bool retryOnConnect, bool useKeepAlive);

int OpenServerSocket(int& socket, std::string_view serverName);
// Opens (or, for "CLIENT", takes) a connection and runs the handshake. The name
// is upper-cased in place. Index -1: the connection is the caller's own and is
// not entered in TaskData.
int ConnectAndHandshake(int& socket, uint32_t& flags, std::string& serverName, int index,
                        std::string_view preamble);
// The live connection to a ServerTable server, opened when needed.
int GetSocketForServer(int& socket, uint32_t& flags, std::string& serverName);
int CheckConnectionAlive(int socket);
int DisconnectFromServer(int socket, std::string_view serverName);
void DisconnectAllServers();
void CloseSocketIfOpen(int socket);

// The request flags of a new connection to the named server.
uint32_t HandshakeRequestFlags(std::string_view upperServerName);

// Forgets port, options and the sockets-started record, as at process start.
void ForgetConnectionSettings();

}  // namespace talv
