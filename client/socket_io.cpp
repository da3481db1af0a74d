/*
 * Moves exact byte counts over sockets and logs what goes wrong. Outgoing pieces gather in one
 * shared buffer between BeginClientMessage and FlushClientMessage; outside that span they go
 * straight to the socket. Incoming bytes are taken from a per-socket store first and from recv
 * after that, and with a time-out set the wait is cut into short polls with the message pump run
 * between them. Errors from sends and exact receives are kept as the last socket error before they
 * are logged.
 */
#include "client/socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "client/client_log.h"
#include "client/wire.h"

namespace talv {
namespace {

constexpr size_t kPieceLimit = 30000;       // per send and per blocking receive
constexpr size_t kFirstBufferSize = 2000;
constexpr int kPollSliceMs = 50;            // between pumps while waiting

// The ClientMessageBuffer: while buffering, every piece of a message is kept
// here and the whole message leaves in one send loop.
struct ClientMessageBuffer {
    std::vector<uint8_t> bytes;
    bool buffering = false;
};
// One buffer serves all sockets and does not record which one a piece was meant for. The socket
// given to FlushClientMessage gets everything, so one message must be flushed before another is
// begun.
ClientMessageBuffer clientMessageBuffer;
constexpr size_t kKeptBufferLimit = 65536;  // a larger message buffer is released

// Bytes received beyond what a receive asked for, on the sockets that may read
// ahead. Reading ahead lets a whole reply arrive in one receive instead of one
// per field.
struct ReadAhead {
    bool allowed = false;
    std::vector<uint8_t> bytes;
    // Index of the first byte not handed out yet. It never passes bytes.size(), and it returns to
    // 0 when the last byte is taken.
    size_t pos = 0;
};
using ReadAheadTable = std::unordered_map<int, ReadAhead>;
ReadAheadTable readAheadTable;

int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How receives wait: the time-out, the pump of window messages, the clock.
struct ReceiveWait {
    int timeOutSeconds = 0;
    int (*pump)() = nullptr;
    int64_t (*clock)() = SteadyNowMs;
};
ReceiveWait receiveWait;

int lastSocketError = 0;  // as the platform numbers it

struct ErrnoMapping {
    int errnoValue;
    int socketError;
};
// An errno missing from this table is reported unchanged. EPIPE shares 10054 with ECONNRESET, so a
// send to a closed connection reads as a reset in the log.
constexpr ErrnoMapping kSocketErrors[] = {
    {EINTR, 10004},        {EBADF, 10009},        {EACCES, 10013},        {EFAULT, 10014},
    {EINVAL, 10022},       {EMFILE, 10024},       {EWOULDBLOCK, 10035},   {EINPROGRESS, 10036},
    {EALREADY, 10037},     {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},  {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {EOPNOTSUPP, 10045},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
    {ENETUNREACH, 10051},  {ENETRESET, 10052},    {ECONNABORTED, 10053},  {ECONNRESET, 10054},
    {ENOBUFS, 10055},      {EISCONN, 10056},      {ENOTCONN, 10057},      {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061}, {ELOOP, 10062},         {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065}, {EPIPE, 10054},
};

int SendAll(int socket, const uint8_t* bytes, size_t n) {
    if (socket == kNoSocket) return 0;
    while (n > 0) {
        // MSG_NOSIGNAL makes a closed connection come back as EPIPE instead of raising SIGPIPE,
        // which by default ends the process. A send may also take less than it was offered, so the
        // loop moves on by what was really taken; 70,000 bytes need at least three sends (30,000,
        // 30,000 and 10,000).
        ssize_t sent = send(socket, bytes, n < kPieceLimit ? n : kPieceLimit, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            // A send that returns 0 sets no errno, so EPIPE is noted in its place and no stale
            // value is logged.
            NoteSocketError(sent < 0 ? errno : EPIPE);
            ReportSocketError("Socket error encountered on send to server");
            return 0;
        }
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return 1;
}

enum class Wait { kReady, kTimedOut, kFailed };

// Waits until the socket is readable or the time-out (counted from start) has
// passed, pumping window messages in between.
Wait WaitReadable(int socket, int64_t start, int timeOutSeconds) {
    for (;;) {
        pollfd p{socket, POLLIN, 0};
        int r = poll(&p, 1, kPollSliceMs);
        // poll also returns above 0 for a hang-up or a socket error. Ready therefore means that a
        // recv will not block, and that recv then tells data, close and error apart.
        if (r > 0) return Wait::kReady;
        if (r < 0 && errno != EINTR) {
            NoteSocketError(errno);
            return Wait::kFailed;
        }
        // The clock is looked at only after a slice without data, so bytes that have arrived win
        // over an expired time-out. The wait can overrun by about one slice: with 2 seconds it
        // ends at the first check past 2000 ms.
        if (ClientNowMs() - start > int64_t{timeOutSeconds} * 1000) return Wait::kTimedOut;
        PumpMessageWhileWaiting();
    }
}

// Up to n bytes already read ahead for the socket.
size_t TakeReadAhead(int socket, uint8_t* out, size_t n) {
    auto it = readAheadTable.find(socket);
    if (it == readAheadTable.end()) return 0;
    ReadAhead& r = it->second;
    // With 10 bytes stored, pos at 7 and n = 5, the caller gets 3 bytes and the store is emptied;
    // the missing 2 have to come from the socket.
    size_t k = std::min(n, r.bytes.size() - r.pos);
    if (k) std::memcpy(out, r.bytes.data() + r.pos, k);
    r.pos += k;
    if (r.pos == r.bytes.size()) {
        r.bytes.clear();
        r.pos = 0;
    }
    return k;
}

// One receive of at most kPieceLimit bytes. On a socket that may read ahead,
// what the caller wants goes to out and the rest is kept for the next receive;
// on any other only what is wanted is taken. The result is recv's.
ssize_t ReceivePiece(int socket, uint8_t* out, size_t want, int flags) {
    auto it = readAheadTable.find(socket);
    if (want >= kPieceLimit || it == readAheadTable.end() || !it->second.allowed)
        return recv(socket, out, std::min(want, kPieceLimit), flags);
    ReadAhead& r = it->second;
    // This overwrites whatever the store holds, so it must be empty here. ClientReceiveData sees
    // to that by draining it first and coming here only while bytes are still missing.
    r.bytes.resize(kPieceLimit);
    r.pos = 0;
    ssize_t got = recv(socket, r.bytes.data(), kPieceLimit, flags);
    if (got <= 0) {
        r.bytes.clear();
        return got;
    }
    r.bytes.resize(static_cast<size_t>(got));
    return static_cast<ssize_t>(TakeReadAhead(socket, out, want));
}

}  // namespace

void BeginClientMessage() {
    // Anything left from a message that was never flushed is dropped here.
    clientMessageBuffer.bytes.clear();
    clientMessageBuffer.buffering = false;
    try {
        clientMessageBuffer.bytes.reserve(kFirstBufferSize);
        // Set only after the reservation worked. If it fails, each piece is sent at once and the
        // message still goes out, only in several sends.
        clientMessageBuffer.buffering = true;
    } catch (const std::bad_alloc&) {
        LogClientError("Cannot access client data buffer, sending unbuffered data");
    }
}

int ClientSendData(int socket, const void* bytes, size_t n) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    // While buffering, the socket is not touched and a result of 1 means only that the bytes were
    // kept. A send error shows up later, as the result of FlushClientMessage.
    if (!clientMessageBuffer.buffering) return SendAll(socket, b, n);
    try {
        clientMessageBuffer.bytes.insert(clientMessageBuffer.bytes.end(), b, b + n);
    } catch (const std::bad_alloc&) {
        LogClientError("Cannot reallocate memory in ClientSendData");
        return 0;
    }
    return 1;
}

int SendByte(int socket, uint8_t value) { return ClientSendData(socket, &value, 1); }

int SendShort(int socket, uint16_t value) {
    uint8_t b[2];
    StoreBE16(b, value);
    return ClientSendData(socket, b, 2);
}

int SendLong(int socket, uint32_t value) {
    uint8_t b[4];
    StoreBE32(b, value);
    return ClientSendData(socket, b, 4);
}

int FlushClientMessage(int socket) {
    if (!clientMessageBuffer.buffering) return 1;  // already sent piece by piece
    // Buffering ends before the send, and the bytes are dropped whether it works or not. A failed
    // message can't be flushed again; it has to be built anew.
    clientMessageBuffer.buffering = false;
    int ok = clientMessageBuffer.bytes.empty() ? 1 : SendAll(socket, clientMessageBuffer.bytes.data(), clientMessageBuffer.bytes.size());
    clientMessageBuffer.bytes.clear();
    // clear() keeps the capacity, so memory is given back only by replacing the vector.
    if (clientMessageBuffer.bytes.capacity() > kKeptBufferLimit) clientMessageBuffer.bytes = std::vector<uint8_t>();
    return ok;
}

int SendUnbuffered(int socket, const void* bytes, size_t n) {
    return SendAll(socket, static_cast<const uint8_t*>(bytes), n);
}

int ClientReceiveData(int socket, void* buffer, size_t n) {
    // Taken once for the whole receive: with a time-out of 10 seconds, all pieces of a 70,000-byte
    // receive share the same 10 seconds.
    int64_t start = ClientNowMs();
    if (socket == kNoSocket) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    // Read once, so a pump that changes the setting during the wait affects only later receives.
    const int timeOut = receiveWait.timeOutSeconds;
    // Bytes taken here or below are used up even when the receive fails later, so after a result
    // of 0 the buffer may be partly filled and the stream has moved on.
    size_t got = TakeReadAhead(socket, out, n);
    while (got < n) {
        size_t want = n - got < kPieceLimit ? n - got : kPieceLimit;
        if (timeOut > 0) {
            Wait w = WaitReadable(socket, start, timeOut);
            if (w == Wait::kTimedOut) break;
            if (w == Wait::kFailed) {
                ReportSocketError("Socket error encountered on receive from server");
                return 0;
            }
        }
        // With a time-out the recv must not block, since the bytes poll saw may be gone by now. It
        // then fails with EAGAIN and the loop returns to the timed wait. Without a time-out the
        // recv itself does the waiting.
        ssize_t r = ReceivePiece(socket, out + got, want, timeOut > 0 ? MSG_DONTWAIT : 0);
        if (r < 0 && (errno == EINTR || (timeOut > 0 && (errno == EAGAIN || errno == EWOULDBLOCK))))
            continue;
        if (r < 0) {
            NoteSocketError(errno);
            ReportSocketError("Socket error encountered on receive from server");
            return 0;
        }
        if (r == 0) break;  // the peer closed the connection
        got += static_cast<size_t>(r);
    }
    // A time-out and a closed connection both end up here short of n bytes. They log the same line
    // and leave the last socket error as it was.
    if (got == n) return 1;
    LogClientError("No response received from server, server program may have terminated abnormally");
    return 0;
}

int ReceiveByte(int socket, uint8_t& value) { return ClientReceiveData(socket, &value, 1); }

int ReceiveShort(int socket, uint16_t& value) {
    uint8_t b[2];
    // The value is assigned only after both bytes have arrived, so a failed receive leaves the
    // caller's variable alone.
    if (!ClientReceiveData(socket, b, 2)) return 0;
    value = LoadBE16(b);
    return 1;
}

int ReceiveLong(int socket, uint32_t& value) {
    uint8_t b[4];
    if (!ClientReceiveData(socket, b, 4)) return 0;
    value = LoadBE32(b);
    return 1;
}

int ClientDiscardData(int socket, uint64_t n) {
    uint8_t scratch[4096];
    while (n > 0) {
        size_t piece = n < sizeof scratch ? static_cast<size_t>(n) : sizeof scratch;
        // Each piece is a receive with its own time-out. Dropping 10,000 bytes takes pieces of
        // 4096, 4096 and 1808, so the total wait can reach three times the setting.
        if (!ClientReceiveData(socket, scratch, piece)) return 0;
        n -= piece;
    }
    return 1;
}

void SetReceiveTimeOut(int seconds) { receiveWait.timeOutSeconds = seconds; }
int GetReceiveTimeOut() { return receiveWait.timeOutSeconds; }

int PumpMessageWhileWaiting() { return receiveWait.pump ? receiveWait.pump() : 0; }
void SetClientMessagePump(int (*pump)()) { receiveWait.pump = pump; }

int64_t ClientNowMs() { return receiveWait.clock(); }
// Null brings back the steady clock, so ClientNowMs has a function to call whatever is passed
// here.
void SetClientClock(int64_t (*nowMs)()) { receiveWait.clock = nowMs ? nowMs : SteadyNowMs; }

int LastSocketError() { return lastSocketError; }

void NoteSocketError(int errnoValue) {
    lastSocketError = errnoValue;
    for (const ErrnoMapping& m : kSocketErrors)
        if (m.errnoValue == errnoValue) lastSocketError = m.socketError;
}

std::string FormatClientNumber(int value) { return std::to_string(value); }

void ReportSocketError(std::string_view text) {
    std::string line(text);
    line += "\r\nError Code:\t";
    line += FormatClientNumber(lastSocketError);
    LogClientError(line);
}

void ReportUnexpectedData(int socket, uint8_t byte) { ReportUnexpectedBytes(socket, &byte, 1); }

void ReportUnexpectedBytes(int socket, const uint8_t* bytes, size_t n) {
    uint8_t waiting[110];
    // This takes the waiting bytes out of the stream for good; they can't be read as protocol data
    // afterwards.
    size_t more = ReadWaitingBytes(socket, waiting, sizeof waiting);
    std::string text =
        "The following data was received from the server instead of a valid response.\n"
        "This may be an error message generated by the Cobol runtime on the server.\n\n";
    text.append(reinterpret_cast<const char*>(bytes), n);
    text.append(reinterpret_cast<const char*>(waiting), more);
    text.resize(std::min<size_t>(text.size(), 499));
    // The data may be binary, so the text ends at its first zero byte: "ERR", 0, "X" is logged as
    // "ERR".
    LogClientError(text.substr(0, std::strlen(text.c_str())));
}

void LogServerText(int socket, std::string_view header) {
    constexpr size_t kTextRoom = 499;
    std::string text(header);
    int64_t start = ClientNowMs();
    uint8_t piece[kTextRoom];
    while (text.size() < kTextRoom) {
        size_t n = ReadWaitingBytes(socket, piece, kTextRoom - text.size());
        if (n == 0) {
            // The start time is shared by all rounds, so the one second covers the whole
            // collection and does not begin again with each piece.
            if (WaitReadable(socket, start, 1) != Wait::kReady) break;
            n = ReadWaitingBytes(socket, piece, kTextRoom - text.size());
            if (n == 0) break;  // readable with nothing to read: closed
        }
        text.append(reinterpret_cast<const char*>(piece), n);
    }
    LogClientError(text.substr(0, std::strlen(text.c_str())));
}

size_t ReadWaitingBytes(int socket, uint8_t* out, size_t max) {
    if (socket == kNoSocket) return 0;
    size_t got = TakeReadAhead(socket, out, max);
    while (got < max) {
        ssize_t r = recv(socket, out + got, max - got, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) continue;
        // Nothing waiting, a closed peer and an error all just end the read. None is noted or
        // logged, so a caller can't tell them apart by the count.
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

void AllowReadAhead(int socket) {
    if (socket != kNoSocket) readAheadTable[socket].allowed = true;
}

// The system reuses descriptor numbers. Without this, a new connection with the same number would
// be handed the old one's leftover bytes and its permission to read ahead.
void ForgetReadAhead(int socket) { readAheadTable.erase(socket); }

void ForgetSocketIo() {
    clientMessageBuffer = ClientMessageBuffer{};
    readAheadTable.clear();
    receiveWait = ReceiveWait{};
    lastSocketError = 0;
}

}  // namespace talv
