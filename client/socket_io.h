// Moving bytes over a connection: the ClientMessageBuffer that lets one protocol
// message leave in one send, exact receives with the receive time-out, the
// window-message pump while waiting, and the reports of socket errors and of
// data the peer sent where something else was due. Owns the buffer, the bytes
// read ahead per socket, the time-out, the last socket error, the pump hook and
// the clock. Calls POSIX sockets and the error log.
//
// Socket errors are logged as the platform's socket error numbers
// ("Error Code:\t10061" for a refused connect): errno values with a socket
// counterpart are mapped to it (ECONNREFUSED 10061, EHOSTUNREACH 10065,
// ECONNRESET 10054, ETIMEDOUT 10060, ...); an errno without one is logged as it is
// (all of them are below 10000).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talv {

// The ClientMessageBuffer.
void BeginClientMessage();
int ClientSendData(int socket, const void* bytes, size_t n);
int SendByte(int socket, uint8_t value);
int SendShort(int socket, uint16_t value);  // BE16
int SendLong(int socket, uint32_t value);   // BE32
int FlushClientMessage(int socket);
// Sends at once, past the buffer (for messages that must not join an open one).
int SendUnbuffered(int socket, const void* bytes, size_t n);

// Exactly n bytes, or 0 (closed, timed out or failed, each logged).
int ClientReceiveData(int socket, void* buffer, size_t n);
int ReceiveByte(int socket, uint8_t& value);
int ReceiveShort(int socket, uint16_t& value);  // BE16
int ReceiveLong(int socket, uint32_t& value);   // BE32
// Reads and drops n bytes, to stay in step with a peer that sent more than fits.
int ClientDiscardData(int socket, uint64_t n);
// What has arrived and not been taken yet, at most max bytes, without waiting.
size_t ReadWaitingBytes(int socket, uint8_t* out, size_t max);
// A receive takes only the bytes still missing, so that what the caller has not
// been handed stays in the socket, where a host's poll or select sees it. On a
// socket allowed to read ahead (a connection only the client itself reads) a
// receive takes up to 30,000 bytes and keeps what was not asked for the next.
// A socket that is closed or new reads nothing ahead (CloseSocketIfOpen and
// new sockets forget it).
void AllowReadAhead(int socket);
void ForgetReadAhead(int socket);

// Receive time-out in seconds; 0 or less waits without limit.
void SetReceiveTimeOut(int seconds);
int GetReceiveTimeOut();

// One waiting window message of the thread, handled; 1 when there was one.
// The host that has windows installs the pump; without one nothing is pumped.
int PumpMessageWhileWaiting();
void SetClientMessagePump(int (*pump)());

// Milliseconds of a steady clock; tests drive the waits with their own.
int64_t ClientNowMs();
void SetClientClock(int64_t (*nowMs)());

// The last socket error as a platform number, noted from errno.
int LastSocketError();
void NoteSocketError(int errnoValue);
constexpr int kSocketErrorRefused = 10061;      // WSAECONNREFUSED
constexpr int kSocketErrorUnreachable = 10065;  // WSAEHOSTUNREACH

std::string FormatClientNumber(int value);
// Logs the text, "\r\n", "Error Code:\t" and the last socket error.
void ReportSocketError(std::string_view text);
// Logs the byte that stood where a mark or opcode was due, with what is waiting.
void ReportUnexpectedData(int socket, uint8_t byte);
// The same for bytes already read (the first of them the unexpected one).
void ReportUnexpectedBytes(int socket, const uint8_t* bytes, size_t n);
// For at most a second, collects what the peer sends behind the two header
// lines (499 bytes in all at the most) and logs it as text.
void LogServerText(int socket, std::string_view header);

// Forgets all of it, as at process start.
void ForgetSocketIo();

}  // namespace talv
