/*
 * Opens connections to the servers, runs the handshake on new ones and keeps one socket for an
 * entry of the server table. GetSocketForServer is the way in for such an entry: it probes the
 * kept socket and reuses it when alive, else closes it and has ConnectAndHandshake resolve,
 * connect, exchange flags and run the version control step. The "CLIENT" connection is borrowed
 * from the task's client slot and stays open when its handshake fails. Port and options are
 * process-wide and read while connecting, so they must be set before.
 */
#include "client/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "client/auto_version_control.h"
#include "client/client_config.h"
#include "client/client_log.h"
#include "client/client_text.h"
#include "client/socket_io.h"
#include "client/task_data.h"
#include "client/wire.h"
#include "win32/profile.h"

namespace talv {
namespace {

// The connection settings, process-wide: the port of new connections, the
// connect options, and whether sockets were started.
struct ConnectionSettings {
    int port = 5000;
    bool retryOnConnect = false;
    bool useKeepAlive = false;
    bool socketsStarted = false;
};
// A change affects later connects only; sockets already open keep what they were created with.
ConnectionSettings connectionSettings;

constexpr int kRetryPauseMs = 10;  // between refused connects, to spare the CPU
constexpr uint8_t kDisconnectMessage[] = {kMessageMark, kOpDisconnect, kMessageMark};

constexpr char kCannotConnectText[] =
    "Could not connect to Talverin service on server\r\n"
    "Check the following:\r\n"
    "\tPort number in talverin.ini\r\n"
    "\tAvailability of Talverin service on the server\r\n";

// A stream socket that is close-on-exec and never one of descriptors 0-2, which
// the process's standard files own even when they are closed.
int NewStreamSocket() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // F_DUPFD_CLOEXEC gives the lowest free descriptor from 3 up. The low one is closed
    // afterwards, and since close may change errno, the value of a failed fcntl is put back for
    // ConnectOnce to report.
    if (fd >= 0 && fd <= 2) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        int saved = errno;
        close(fd);
        errno = saved;
        fd = moved;
    }
    // The system reuses descriptor numbers, so bytes read ahead for an earlier socket of this
    // number must not be taken for data of the new one.
    if (fd >= 0) ForgetReadAhead(fd);
    return fd;
}

bool ResolveAddress(std::string_view serverName, in_addr& address) {
    std::string name(serverName);
    // A numeric address needs no lookup; other names go to the resolver, whose first result
    // counts.
    if (inet_aton(name.c_str(), &address)) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    // The cast holds because the hints ask for AF_INET only. The address is copied out before the
    // list is freed.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Tells OpenServerSocket what is left to do: only kFailed may be retried or logged there, so a
// failure already reported is not logged twice.
enum class Attempt {
    kConnected,
    kFailed,    // the error is noted for the caller to report
    kReported,  // the failure is already in the log
};

// One connect attempt on a fresh socket, which is fd when connected.
Attempt ConnectOnce(const sockaddr_in& address, int& fd) {
    fd = NewStreamSocket();
    if (fd < 0) {
        NoteSocketError(errno);
        ReportSocketError("Socket error encountered while creating new socket");
        return Attempt::kReported;
    }
    if (connectionSettings.useKeepAlive) {
        int on = 1;
        if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) {
            LogClientError("Could not set SO_KEEPALIVE on socket");
            close(fd);
            return Attempt::kReported;
        }
    }
    int r;
    do {
        r = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return Attempt::kConnected;
    // Noted before close, which may change errno; the retry test and the final report read it
    // through LastSocketError.
    NoteSocketError(errno);
    close(fd);
    return Attempt::kFailed;
}

void LogServerNotLocated(std::string_view serverName, bool askToCorrect) {
    std::string text = "The following server could not be located:\r\n\t";
    text += serverName;
    if (askToCorrect) text += "\r\nPlease correct this value in talverin.ini";
    LogClientError(text);
}

// Marks the handshake of a socket this layer opened as failed: closed, and not
// left in the server's entry.
int FailConnect(int socket, bool ownSocket, int index) {
    // A socket that is not our own belongs to the task's client slot and stays open. A negative
    // index means there is no table entry to clear.
    if (ownSocket) CloseSocketIfOpen(socket);
    if (index >= 0) SetServerSocket(index, kNoSocket, 0, 0);
    return 0;
}

// Hands out the slot's socket and flags without giving up ownership; on failure both outputs stay
// as they were.
int ClientSlot(int& socket, uint32_t& flags) {
    TaskData* td = CurrentTaskData();
    if (!td || !td->clientSlot.connected) {
        LogClientError(kCannotConnectText);
        return 0;
    }
    socket = td->clientSlot.socket;
    flags = td->clientSlot.flags;
    return 1;
}

int SendHandshake(int socket, std::string_view preamble, uint32_t requestFlags) {
    BeginClientMessage();
    bool ok = true;
    if (!preamble.empty()) {
        ok = SendByte(socket, kPreambleMark) && ClientSendData(socket, preamble.data(), preamble.size()) &&
             SendByte(socket, kPreambleMark);
    }
    // Without a preamble the message is 1 + 10 + 4 + 1 = 16 bytes.
    ok = ok && SendByte(socket, kMessageMark) && ClientSendData(socket, kProtocolVersion, 10) &&
         SendLong(socket, requestFlags) && SendByte(socket, kMessageMark);
    // The flush stands before ok so that it is called even after a failed send; success needs
    // both.
    return FlushClientMessage(socket) && ok;
}

// The reply: mark, status, BE32 flags, mark. 1 accepted, 0 refused (logged).
int ReceiveHandshakeReply(int socket, uint32_t& flags) {
    uint8_t mark, status;
    if (!ReceiveByte(socket, mark)) return 0;
    if (mark != kMessageMark) {
        ReportUnexpectedData(socket, mark);
        return 0;
    }
    // The flags are stored before the status is judged, so they mean something to the caller only
    // when 1 is returned. The variable of the opening mark is used again for the closing one.
    if (!ReceiveByte(socket, status) || !ReceiveLong(socket, flags) || !ReceiveByte(socket, mark)) return 0;
    if (mark != kMessageMark) {
        ReportUnexpectedData(socket, mark);
        return 0;
    }
    if (status == kHsAccepted || status == 2) return 1;
    if (status == kHsVersionMismatch) {
        LogClientError(
            "The server rejected the connection because it is not using the same\n"
            "version of Talverin.");
        return 0;
    }
    LogServerText(socket,
                  "The following data was received from the server instead of a valid handshake.\r\n"
                  "This may be an error message generated by the Cobol runtime on the server.\r\n");
    return 0;
}

}  // namespace

int InitializeSockets() {
    // Linux sockets need no start; TCP/IP 0 only records that none was made.
    int tcpIp = static_cast<int>(GetPrivateProfileIntA("ServerConfig", "TCP/IP", 1, GetIniFileName().c_str()));
    // A missing key gives the default 1. The record is only set here; ForgetConnectionSettings is
    // what clears it.
    if (tcpIp != 0) connectionSettings.socketsStarted = true;
    return 1;
}

int SocketsStarted() { return connectionSettings.socketsStarted ? 1 : 0; }

void SetServerPort(int port) { connectionSettings.port = port; }
int GetServerPort() { return connectionSettings.port; }

void SetConnectOptions(bool retryOnConnect, bool useKeepAlive) {
    connectionSettings.retryOnConnect = retryOnConnect;
    connectionSettings.useKeepAlive = useKeepAlive;
}

// Sets socket only on success. A return of 0 has already been logged, here or in ConnectOnce.
int OpenServerSocket(int& socket, std::string_view serverName) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(connectionSettings.port));
    if (!ResolveAddress(serverName, address.sin_addr)) {
        LogServerNotLocated(serverName, false);
        return 0;
    }
    int64_t start = ClientNowMs();
    int fd = kNoSocket;
    Attempt attempt = ConnectOnce(address, fd);
    // Only a refused connect is tried again; other errors end the loop at once. With a time-out of
    // 30, new attempts start until 30,000 ms have passed since the first. The product is formed in
    // 64 bits so that a large time-out cannot overflow.
    while (attempt == Attempt::kFailed && connectionSettings.retryOnConnect &&
           LastSocketError() == kSocketErrorRefused && ClientNowMs() - start < int64_t{GetReceiveTimeOut()} * 1000) {
        poll(nullptr, 0, kRetryPauseMs);
        attempt = ConnectOnce(address, fd);
    }
    if (attempt == Attempt::kConnected) {
        socket = fd;
        return 1;
    }
    if (attempt == Attempt::kFailed) {
        // An unreachable address points to a wrong server name, so the log asks to correct it;
        // other errors get the socket error and the checklist.
        if (LastSocketError() == kSocketErrorUnreachable) {
            LogServerNotLocated(serverName, true);
        } else {
            ReportSocketError("Socket error encountered while connecting to server");
            LogClientError(kCannotConnectText);
        }
    }
    return 0;
}

// The comparison with "CLIENT" is exact, so the name must already be in upper case.
uint32_t HandshakeRequestFlags(std::string_view upperServerName) {
    const ClientSettings& s = GetClientSettings();
    uint32_t flags = 0;
    if (s.dataCompression) flags |= kHsDataCompression;
    if (s.deltaCompression) flags |= kHsDeltaCompression;
    // Asked for only while the server table holds at most one server.
    if (s.persistentDelta && GetServerCount() <= 1) flags |= kHsPersistentDelta;
    if (upperServerName != "CLIENT") {
        if (s.avcSource) flags |= kHsAvcSource;
        if (s.avcDestination) flags |= kHsAvcDestination;
    }
    return flags;
}

int ConnectAndHandshake(int& socket, uint32_t& flags, std::string& serverName, int index,
                        std::string_view preamble) {
    UpperCaseText(serverName);
    // "LOCAL" has no connection: 0 comes back without a log entry, and socket and flags stay
    // untouched.
    if (serverName == "LOCAL") return 0;
    int fd = kNoSocket;
    uint32_t slotFlags = 0;
    bool own = serverName != "CLIENT";
    if (!own) {
        if (!ClientSlot(fd, slotFlags)) return 0;
    } else if (!OpenServerSocket(fd, serverName)) {
        return 0;
    } else if (index >= 0) {
        AllowReadAhead(fd);  // only the client reads a table server's connection
    }
    uint32_t replyFlags = 0;
    // No table entry has been made for this socket yet, hence -1.
    if (!SendHandshake(fd, preamble, HandshakeRequestFlags(serverName)) ||
        !ReceiveHandshakeReply(fd, replyFlags))
        return FailConnect(fd, own, -1);
    // From here on the table holds the socket, so a failure of the version control step must pass
    // index to clear the entry as well as close the socket.
    if (index >= 0 && !SetServerSocket(index, fd, 1, replyFlags)) return FailConnect(fd, own, -1);
    if (RunAutoVersionControl(fd, replyFlags) != 0) return FailConnect(fd, own, index);
    socket = fd;
    flags = replyFlags;
    return 1;
}

int GetSocketForServer(int& socket, uint32_t& flags, std::string& serverName) {
    // The slot's connection is returned without a probe or a new handshake. When FindTaskData(0)
    // finds nothing, "CLIENT" is looked up in the table like another name.
    if (serverName == "CLIENT" && FindTaskData(0)) return ClientSlot(socket, flags);
    int index = GetServerSub(serverName);
    if (index < 0) {
        LogClientError("Could not find server in server table in GetSocketForServer");
        return 0;
    }
    int kept = kNoSocket;
    uint32_t keptFlags = 0;
    if (GetServerSocket(kept, index, keptFlags)) {
        // A dead connection is no error for the caller: it is closed, its entry cleared, and a new
        // one opened below, whose handshake may bring other flags.
        if (CheckConnectionAlive(kept)) {
            socket = kept;
            flags = keptFlags;
            return 1;
        }
        DisconnectFromServer(kept, serverName);
    }
    return ConnectAndHandshake(socket, flags, serverName, index, "");
}

int CheckConnectionAlive(int socket) {
    if (socket == kNoSocket) return 0;
    uint8_t bytes[39];
    size_t n = ReadWaitingBytes(socket, bytes, sizeof bytes);
    if (n == 0) {
        // Nothing waiting is alive unless the peer has closed its side.
        ssize_t r = recv(socket, bytes, 1, MSG_PEEK | MSG_DONTWAIT);
        // recv gives 0 after an orderly close and -1 with EAGAIN on an idle connection; only the
        // idle one counts as alive.
        return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 1 : 0;
    }
    // Waiting bytes rule out reuse whatever they are, since they were taken off the connection and
    // belong to no request. The server's closing notice is expected and is not reported; anything
    // else is.
    bool closedByServer = n >= 3 && bytes[0] == kMessageMark && bytes[1] == kOpConnectionClosed &&
                          bytes[2] == kMessageMark;
    if (!closedByServer) ReportUnexpectedBytes(socket, bytes, n);
    return 0;
}

// The socket is closed even when the name is not in the table; 0 then says only that no entry was
// cleared.
int DisconnectFromServer(int socket, std::string_view serverName) {
    CloseSocketIfOpen(socket);
    std::string name(serverName);
    int index = GetServerSub(name);
    if (index < 0) return 0;
    return SetServerSocket(index, kNoSocket, 0, 0);
}

void DisconnectAllServers() {
    TaskData* td = FindTaskData(0);
    if (!td) return;
    for (ServerConnection& entry : td->servers) {
        if (!entry.connected) continue;
        // The result is not checked, as the socket is closed next either way. Resetting the entry
        // makes a second call skip it.
        SendUnbuffered(entry.socket, kDisconnectMessage, sizeof kDisconnectMessage);
        CloseSocketIfOpen(entry.socket);
        entry = ServerConnection{};
    }
}

void CloseSocketIfOpen(int socket) {
    if (socket == kNoSocket) return;
    // Done while the descriptor is still ours; once closed, its number may go to a new socket.
    ForgetReadAhead(socket);
    close(socket);
}

void ForgetConnectionSettings() {
    // Back to port 5000 with both options off; open sockets and their table entries are not
    // touched.
    connectionSettings = ConnectionSettings{};
}

}  // namespace talv
