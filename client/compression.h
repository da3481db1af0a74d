// The encodings of one argument on the wire, both ways: run-length records and
// change records against a saved copy. Owns no state but the processor check
// that picks the widest lanes for the run-length scan (run_length_scan.h).
// Calls the socket I/O (the decoders read the records straight from the
// connection) and the error log.
//
// Run-length body: records until the argument's length is produced.
//   0x22 BE16 n, n bytes         literal (1 <= n <= 30,000)
//   0x21 BE16 n, 1 byte          the byte n times (6 <= n <= 30,000 when we encode)
//   Example: 100 blanks are 21 00 64 20.
// Change body: records, then an end record of 6 zero bytes.
//   BE32 offset, BE16 n (1 <= n <= 30,000), n bytes that replace the base there
//   Bytes no record names keep the base: the saved copy when sending, the
//   caller's area (what was sent) when receiving.
// Rules:
//   1. An encoder gives up (answers 0) as soon as its output would grow past
//      the argument's length; it checks before it writes, never after.
//   2. A decoder writes only inside the area it is given (the caller's area cut
//      to the argument's length); bytes of a record that fall outside are read
//      and dropped, so the connection stays in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/bytes.h"

namespace talv {

constexpr size_t kMaxRecordLength = 30000;
constexpr size_t kMinRun = 6;

// Size of the run-length encoding in out, or 0.
size_t CompressArgument(const uint8_t* data, size_t length, std::vector<uint8_t>& out);
// Size of the change encoding against saved (same length) in out, or 0.
size_t DeltaEncodeArgument(const uint8_t* saved, const uint8_t* data, size_t length,
                           std::vector<uint8_t>& out);
// Length of the run at data[0] when it is at least kMinRun, else 0.
size_t FindByteRun(const uint8_t* data, size_t remaining);
// Length of the changed span that starts at data[0].
size_t FindChangedSpanEnd(const uint8_t* saved, const uint8_t* data, size_t remaining);

// Decode a body of `length` bytes of argument from the connection into area;
// the number of body bytes read is added to counter.
int ClientUncompressArgument(int socket, kiv::ByteView area, uint32_t length, uint32_t& counter);
int ApplyDeltaData(int socket, kiv::ByteView area, uint32_t& counter);

}  // namespace talv
