// One protocol exchange of an operation: its messages collected and sent whole,
// its receives, and its failures reported the one way the operation's steps
// ask for (the routine's own log texts, a status text, a code). Owns only the
// state of one exchange; calls the socket I/O and the error log.
//
// Failures, the first one wins:
//   send failed        log texts.sendFailed,    status "0001", code 205
//   receive failed     log texts.receiveFailed, status "0001", code 207
//   a mark was due     ReportUnexpectedData,    status "0002", code 208
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/result_codes.h"
#include "runtime/bytes.h"

namespace talv {

// A null text logs nothing of its own (the socket layer has logged the error).
struct ExchangeTexts {
    const char* sendFailed;
    const char* receiveFailed;
};

class WireExchange {
public:
    WireExchange(int socket, ExchangeTexts texts, kiv::ByteView status = {})
        : socket_(socket), texts_(texts), status_(status) {}

    int socket() const { return socket_; }
    // 0 while nothing failed, else the code of the first failure.
    int failure() const { return failure_; }

    // A message: Begin, the pieces, Flush (false when it could not be sent).
    void Begin();
    void Put(uint8_t byte);
    void PutLong(uint32_t value);  // BE32
    void PutBytes(const void* bytes, size_t n);
    // A fixed-width name field, zero-filled.
    void PutField(std::string_view name, size_t width);
    bool Flush();
    // A whole message of one byte (an opcode or an answer) between marks.
    bool SendMarked(uint8_t opcode);

    bool TakeMark();
    bool Take(uint8_t& byte);
    bool TakeLong(uint32_t& value);
    bool TakeBytes(void* out, size_t n);

    // Records a failure found by the caller (a receive it made itself, a
    // byte it could not accept).
    void FailReceive();
    void FailReceive(const char* text);
    void FailMark(uint8_t byte);

private:
    void Fail(int code, TransferStatus status);
    int socket_;
    ExchangeTexts texts_;
    kiv::ByteView status_;
    bool putOk_ = true;
    int failure_ = 0;
};

}  // namespace talv
