// The result codes of the client's operations and exports (0 is success), and
// the 4-character status texts that transfers and version checks leave in the
// caller's argument 1. Header only; owns nothing.
#pragma once

#include <cstdint>

#include "runtime/bytes.h"

namespace talv {

constexpr int kCallDone = 0;
constexpr int kNoConnection = 1;  // also a failed check of the calls that answer 0 or 1
constexpr int kCallNotExecutableResult = 2;
constexpr int kClientInitFailed = 101;
constexpr int kNoServerForProgram = 102;
constexpr int kCallNoMemory = 106;
constexpr int kCallCannotLock = 107;
constexpr int kCallCannotClose = 108;
constexpr int kCallNoTaskData = 109;
constexpr int kTooFewArguments = 110;
constexpr int kArgumentOneTooShort = 111;
constexpr int kLocalFileIncomplete = 112;
constexpr int kIniUnreadable = 113;
constexpr int kPushedFileFailed = 114;
constexpr int kCallSendFailed = 205;
constexpr int kCallReceiveFailed = 207;
constexpr int kCallWrongByte = 208;
constexpr int kCallNoCallReply = 301;  // also an opcode that is not expected

// Status texts "0000".."0008".
enum class TransferStatus : uint8_t {
    kDone = 0,          // written first, before anything else happens
    kConnection = 1,    // a send or receive on the connection failed
    kWrongMark = 2,     // the server sent a byte where a mark was due
    kRefused = 3,       // the server refused the request
    kCannotCreate = 4,  // the local file cannot be created
    kNoMemory = 5,      // no memory for a transfer block
    kIncomplete = 6,    // a block was not written completely to the local file
    kCannotOpen = 7,    // the local file does not exist, cannot be opened or read
    kBlockRefused = 8,  // the server refused a block
};

// Writes the status text into the first 4 bytes of the area (less when it is
// shorter).
inline void SetTransferStatus(kiv::ByteView area, TransferStatus status) {
    const char text[4] = {'0', '0', '0', static_cast<char>('0' + static_cast<uint8_t>(status))};
    area.CopyIn(0, text, 4);
}

}  // namespace talv
