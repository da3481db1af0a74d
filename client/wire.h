// The wire conventions of the remote-call protocol, both directions: every
// message is 0x7F, an opcode or status byte, the body, 0x7F. Integers on the
// wire are unsigned big-endian (caller data is little-endian: runtime/bytes.h).
// Header only; owns nothing.
#pragma once

#include <cstdint>

namespace talv {

constexpr int kNoSocket = -1;  // 0 is a valid descriptor

constexpr uint8_t kMessageMark = 0x7F;   // MESSAGE-MARK
constexpr uint8_t kPreambleMark = 0xFF;  // PREAMBLE-MARK

// Opcodes sent by the client.
constexpr uint8_t kOpCall = 0x22;             // OP-CALL
constexpr uint8_t kOpDisconnect = 0x23;       // OP-DISCONNECT
constexpr uint8_t kOpRemoteCommand = 0x29;    // OP-REMOTE-COMMAND
constexpr uint8_t kOpOpenDownload = 0x2A;     // OP-OPEN-DOWNLOAD
constexpr uint8_t kOpPutFile = 0x2B;          // OP-PUT-FILE (both directions)
constexpr uint8_t kOpNextBlock = 0x2C;        // OP-NEXT-BLOCK
constexpr uint8_t kOpEndTransfer = 0x2D;      // OP-END-TRANSFER
constexpr uint8_t kOpDataBlock = 0x2E;        // OP-DATA-BLOCK
constexpr uint8_t kOpVersionQuery = 0x2F;     // OP-VERSION-QUERY (both directions)
constexpr uint8_t kOpVersionInfo = 0x30;      // OP-VERSION-INFO
constexpr uint8_t kOpEndOfList = 0x31;        // OP-END-OF-LIST
constexpr uint8_t kOpFileCurrent = 0x32;      // OP-FILE-CURRENT
constexpr uint8_t kOpPanelData = 0x33;        // OP-PANEL-DATA (both directions)
// Sent by the server.
constexpr uint8_t kOpConnectionClosed = 0x28;  // OP-CONNECTION-CLOSED

// The handshake.
constexpr char kProtocolVersion[] = "TALVERIN21";  // 10 characters, no zero on the wire
constexpr uint32_t kHsDataCompression = 0x01;      // HS-DATA-COMPRESSION
constexpr uint32_t kHsDeltaCompression = 0x02;     // HS-DELTA-COMPRESSION
constexpr uint32_t kHsPersistentDelta = 0x04;      // HS-PERSISTENT-DELTA
constexpr uint32_t kHsAvcSource = 0x08;            // HS-AVC-SOURCE
constexpr uint32_t kHsAvcDestination = 0x10;       // HS-AVC-DESTINATION
constexpr uint32_t kHsServerSendsFiles = 0x20;     // HS-SERVER-SENDS-FILES
constexpr uint32_t kHsServerTakesFiles = 0x40;     // HS-SERVER-TAKES-FILES
constexpr uint8_t kHsAccepted = 0;                 // HS-ACCEPTED (2 is accepted too)
constexpr uint8_t kHsVersionMismatch = 3;          // HS-VERSION-MISMATCH

// Call replies.
constexpr uint8_t kCallOk = 0x24;             // CALL-OK
constexpr uint8_t kCallNotExecutable = 0x26;  // CALL-NOT-EXECUTABLE
constexpr uint8_t kCallCloseAfter = 0x80;     // CALL-CLOSE-AFTER

// Argument methods.
constexpr uint8_t kArgPlain = 0x22;      // ARG-PLAIN; also a literal run-length record
constexpr uint8_t kArgRunLength = 0x21;  // ARG-RUN-LENGTH; also a run record
constexpr uint8_t kArgDelta = 0x23;      // ARG-DELTA

inline void StoreBE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void StoreBE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline uint16_t LoadBE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t LoadBE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace talv
