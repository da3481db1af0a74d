/*
 * Builds outgoing messages piece by piece and reads incoming ones, turning the first failure into
 * a log text, a status and a result code. A put that fails is remembered in putOk_ and makes the
 * later puts do nothing, so callers chain pieces freely and test only Flush. The receiving calls
 * return false at once, and failure() then holds the code to hand back.
 */
#include "client/exchange.h"

#include "client/client_log.h"
#include "client/local_files.h"
#include "client/socket_io.h"
#include "client/wire.h"

namespace talv {

void WireExchange::Begin() {
    BeginClientMessage();
    putOk_ = true;
}

void WireExchange::Put(uint8_t byte) { putOk_ = putOk_ && SendByte(socket_, byte); }

void WireExchange::PutLong(uint32_t value) { putOk_ = putOk_ && SendLong(socket_, value); }

void WireExchange::PutBytes(const void* bytes, size_t n) {
    putOk_ = putOk_ && (n == 0 || ClientSendData(socket_, bytes, n));
}

void WireExchange::PutField(std::string_view name, size_t width) {
    uint8_t field[512];
    // A width above 512 would overrun the buffer, so the message is failed instead and Flush
    // reports it.
    if (width > sizeof field) {
        putOk_ = false;
        return;
    }
    FillNameField(field, width, name);
    PutBytes(field, width);
}

bool WireExchange::Flush() {
    // The flush runs even after a failed put; putOk_ can then only turn its success into a
    // failure.
    bool sent = FlushClientMessage(socket_) && putOk_;
    if (!sent && !failure_) {
        if (texts_.sendFailed) LogClientError(texts_.sendFailed);
        Fail(kCallSendFailed, TransferStatus::kConnection);
    }
    return sent;
}

bool WireExchange::SendMarked(uint8_t opcode) {
    Begin();
    Put(kMessageMark);
    Put(opcode);
    Put(kMessageMark);
    return Flush();
}

bool WireExchange::TakeMark() {
    uint8_t byte;
    if (!Take(byte)) return false;
    if (byte != kMessageMark) {
        FailMark(byte);
        return false;
    }
    return true;
}

bool WireExchange::Take(uint8_t& byte) { return TakeBytes(&byte, 1); }

bool WireExchange::TakeLong(uint32_t& value) {
    if (!ReceiveLong(socket_, value)) {
        FailReceive();
        return false;
    }
    return true;
}

bool WireExchange::TakeBytes(void* out, size_t n) {
    // Zero bytes succeed without touching the socket.
    if (n && !ClientReceiveData(socket_, out, n)) {
        FailReceive();
        return false;
    }
    return true;
}

void WireExchange::FailReceive() { FailReceive(texts_.receiveFailed); }

void WireExchange::FailReceive(const char* text) {
    if (failure_) return;
    if (text) LogClientError(text);
    Fail(kCallReceiveFailed, TransferStatus::kConnection);
}

void WireExchange::FailMark(uint8_t byte) {
    if (failure_) return;
    ReportUnexpectedData(socket_, byte);
    Fail(kCallWrongByte, TransferStatus::kWrongMark);
}

// Overwrites without looking: the first failure wins only because callers test failure_
// beforehand.
void WireExchange::Fail(int code, TransferStatus status) {
    failure_ = code;
    SetTransferStatus(status_, status);
}

}  // namespace talv
