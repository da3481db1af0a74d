/*
 * Sends a program call with its arguments over the socket and stores the values of the reply back
 * in the caller's areas. Sending checks the whole list first, then encodes and sends one argument
 * at a time between two marks; receiving reads the values in the order the server sends them and
 * consumes even what does not fit, so that the stream stays in step. The two halves are joined by
 * the saved copies in TaskData: receiving fills them, and the next send encodes changes against
 * them.
 */
#include "client/remote_call.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/compression.h"
#include "client/connection.h"
#include "client/socket_io.h"
#include "client/task_data.h"
#include "client/wire.h"

namespace talv {
namespace {

// All three bits must be set: flags 0x07 pass, 0x03 do not.
bool KeepsSavedCopies(uint32_t flags) {
    return (flags & kPersistentDeltaFlags) == kPersistentDeltaFlags && !GetClientSettings().autoDisconnect;
}

// The encoders' output blocks, kept between calls (one exchange at a time).
struct EncoderBlocks {
    // An EncodedArgument may point into these blocks, so its body must be sent before the next
    // argument is encoded.
    std::vector<uint8_t> runLength, delta;
};
EncoderBlocks encoderBlocks;

struct EncodedArgument {
    uint8_t method;
    const uint8_t* body;
    size_t size;
};

// Picks the shortest form of one argument. A size of 0 from an encoder means that it has no result
// to offer, and plain is the fallback. The returned body is borrowed, either from the caller's
// data or from encoderBlocks.
EncodedArgument EncodeArgument(const TaskData& td, uint32_t flags, int position, const uint8_t* data,
                               size_t length) {
    EncodedArgument plain{kArgPlain, data, length};
    if (!(flags & kHsDataCompression)) return plain;
    size_t d = 0;
    bool deltaAllowed = (flags & kHsDeltaCompression) && (flags & kHsPersistentDelta) &&
                        !GetClientSettings().autoDisconnect && position < kSavedCopySlots;
    if (deltaAllowed) {
        const SavedCopy& saved = td.savedCopies[static_cast<size_t>(position)];
        // Changes are expressed against a copy of equal length only; an argument whose length
        // differs from the last reply goes run-length encoded or plain.
        if (saved.present && saved.bytes.size() == length)
            d = DeltaEncodeArgument(saved.bytes.data(), data, length, encoderBlocks.delta);
    }
    size_t r = CompressArgument(data, length, encoderBlocks.runLength);
    // Run length wins only when strictly shorter: with 40 bytes from both encoders the delta is
    // sent.
    if (r && (!d || r < d)) return {kArgRunLength, encoderBlocks.runLength.data(), r};
    if (d) return {kArgDelta, encoderBlocks.delta.data(), d};
    return plain;
}

// Checks the caller's list before anything is sent; the total on success.
bool CheckCall(std::string_view programName, const CobolArgumentList& arguments, uint32_t& total) {
    // Summed in 64 bits so that the total cannot wrap before it is compared with the 32-bit limit.
    uint64_t sum = 0;
    for (int i = 0; i < arguments.count(); ++i) {
        // A null address is accepted for an argument of length 0, as there is nothing to read from
        // it.
        if (arguments.Length(i) && !arguments.Address(i)) {
            LogClientError("Argument without a data area in StandardCallClientSend");
            return false;
        }
        sum += arguments.Length(i);
    }
    // The name length and the count travel in 16 bits, the total in 32. The casts here and in
    // StandardCallClientSend lose nothing because of this check.
    if (programName.size() > std::numeric_limits<uint16_t>::max() ||
        sum > std::numeric_limits<uint32_t>::max() || arguments.count() > std::numeric_limits<uint16_t>::max()) {
        LogClientError("Call too large for the protocol in StandardCallClientSend");
        return false;
    }
    total = static_cast<uint32_t>(sum);
    return true;
}

// One returned value into the area; the body bytes read go to counter.
int ReceiveArgumentBody(int socket, uint8_t method, uint32_t length, kiv::ByteView area, uint32_t& counter) {
    // The result is negative for an unknown method, 0 when receiving failed, and otherwise
    // positive; the caller turns the first two into different result codes.
    switch (method) {
    case kArgPlain:
        counter += length;
        // With an area of 10 bytes and a value of 25, 10 are stored and 15 discarded, which leaves
        // the socket at the next argument's method byte.
        if (!ClientReceiveData(socket, area.data(), std::min<size_t>(area.size(), length))) return 0;
        return ClientDiscardData(socket, length - std::min<size_t>(area.size(), length));
    case kArgRunLength:
        return ClientUncompressArgument(socket, area, length, counter);
    case kArgDelta:
        return ApplyDeltaData(socket, area.Sub(0, length), counter);
    default:
        return -1;
    }
}

// The saved copy of a position after its reply: the value when it arrived whole.
int SaveCopy(SavedCopy& slot, kiv::ByteView area, uint32_t length, bool whole) {
    // The old copy goes first, even when the new value was cut, so that no later call encodes
    // against an outdated one. Past the next line the value is known to fit its area, which keeps
    // the copy within bounds.
    slot = SavedCopy{};
    if (!whole) return kCallDone;
    try {
        slot.bytes.assign(area.data(), area.data() + length);
    } catch (const std::bad_alloc&) {
        return kCallNoMemory;
    }
    slot.present = true;
    return kCallDone;
}

// A returned value that did not fit was cut to its area (or, past the
// arguments passed, dropped): the caller's program gets less than the server
// sent, so the log says which value and by how much.
void LogCutValue(std::string_view programName, int k, uint32_t length, size_t area, int passed) {
    // Positions count from 0 in the code and from 1 in the log.
    std::string text = "The value returned for argument " + std::to_string(k + 1) + " of " + std::string(programName) +
                       " is " + std::to_string(length) + " bytes, ";
    if (k < passed)
        text += "longer than its area of " + std::to_string(area) + " bytes; the rest was dropped";
    else
        text += "but the call passed " + std::to_string(passed) + "; it was dropped";
    LogClientError(text + " in StandardCallClientReceive");
}

int ReceiveClosingMark(int socket) {
    uint8_t mark;
    if (!ReceiveByte(socket, mark)) return kCallReceiveFailed;
    if (mark != kMessageMark) {
        ReportUnexpectedData(socket, mark);
        return kCallWrongByte;
    }
    return kCallDone;
}

}  // namespace

int StandardCallClientSend(int socket, uint32_t flags, std::string_view programName,
                           const CobolArgumentList& arguments) {
    TaskData* td = FindTaskData(0);
    if (!td) {
        LogClientError("Cannot get task data handle in StandardCallClientSend");
        return 0;
    }
    uint32_t total = 0;
    // Runs before the message is begun, so a refused call puts nothing on the connection.
    if (!CheckCall(programName, arguments, total)) return 0;
    const auto count = static_cast<uint16_t>(arguments.count());
    BeginClientMessage();
    bool ok = SendByte(socket, kMessageMark) && SendByte(socket, kOpCall) &&
              SendShort(socket, static_cast<uint16_t>(programName.size())) &&
              ClientSendData(socket, programName.data(), programName.size()) && SendShort(socket, count) &&
              SendLong(socket, total);
    uint32_t bytesSent = 0;
    for (int i = 0; ok && i < count; ++i) {
        uint32_t length = arguments.Length(i);
        EncodedArgument e = EncodeArgument(*td, flags, i, arguments.Address(i), length);
        // The length sent is that of the original value, even for an encoded body; the encoded
        // size is not sent and only enters the statistics.
        ok = SendByte(socket, e.method) && SendLong(socket, length) && ClientSendData(socket, e.body, e.size);
        bytesSent += static_cast<uint32_t>(e.size);
    }
    ok = ok && SendByte(socket, kMessageMark);
    // The flush comes first in the condition and so runs even after a failed send.
    if (!FlushClientMessage(socket) || !ok) return 0;
    LogSendStatistics(programName, count, total, bytesSent);
    return 1;
}

int StandardCallClientReceive(int socket, uint32_t flags, std::string_view programName,
                              const CobolArgumentList& arguments, std::string_view serverName) {
    TaskData* td = FindTaskData(0);
    if (!td) return kCallNoTaskData;
    uint8_t mark, status;
    if (!ReceiveByte(socket, mark)) return kCallReceiveFailed;
    if (mark != kMessageMark) {
        ReportUnexpectedData(socket, mark);
        return kCallWrongByte;
    }
    if (!ReceiveByte(socket, status)) return kCallReceiveFailed;
    // The close bit is taken out before the status is compared: 0xA4 becomes 0x24, the normal
    // reply, with closeAfter set.
    bool closeAfter = status & kCallCloseAfter;
    status &= static_cast<uint8_t>(~kCallCloseAfter);

    if (status == kCallNotExecutable) {
        LogClientError("The following program could not be executed on the server:\n\n" + std::string(programName));
        // The answer stays "not executable" whether or not the closing mark arrives; a problem
        // with it is only logged or reported.
        if (!ReceiveByte(socket, mark))
            LogClientError("Cannot receive data from server in StandardCallClientReceive");
        else if (mark != kMessageMark)
            ReportUnexpectedData(socket, mark);
        if (closeAfter) DisconnectFromServer(socket, serverName);
        return kCallNotExecutableResult;
    }
    if (status != kCallOk) {
        LogServerText(socket,
                      "The following data was received from the server instead of a valid response.\r\n"
                      "This may be an error message generated by the Cobol runtime on the server.\r\n");
        return kCallNoCallReply;
    }

    uint16_t returned;
    uint32_t total;
    if (!ReceiveShort(socket, returned) || !ReceiveLong(socket, total)) return kCallReceiveFailed;
    const bool keepCopies = KeepsSavedCopies(flags);
    uint32_t bytesReceived = 0;
    // The server's count rules the loop, not the caller's, because values beyond the passed
    // arguments must still be read off the socket.
    for (int k = 0; k < returned; ++k) {
        uint8_t method;
        uint32_t length;
        if (!ReceiveByte(socket, method) || !ReceiveLong(socket, length)) return kCallReceiveFailed;
        kiv::ByteView area = arguments.Area(k);
        int r = ReceiveArgumentBody(socket, method, length, area, bytesReceived);
        if (r < 0) {
            ReportUnexpectedData(socket, method);
            return kCallWrongByte;
        }
        if (r == 0) return kCallReceiveFailed;
        // Decides both the log entry and whether the value may become a saved copy.
        bool whole = k < arguments.count() && length <= area.size();
        if (!whole) LogCutValue(programName, k, length, area.size(), arguments.count());
        // An argument passed with length 0 takes its length from the reply, limited to its area:
        // 120 bytes returned into an area of 80 set it to 80.
        if (k < arguments.count() && arguments.Length(k) == 0)
            arguments.SetLength(k, static_cast<uint32_t>(std::min<size_t>(length, area.size())));
        if (keepCopies && k < kSavedCopySlots) {
            // A nonzero result is an error code and ends the call; kCallDone is 0 and lets the
            // loop go on.
            if (int saved = SaveCopy(td->savedCopies[static_cast<size_t>(k)], area, length, whole)) return saved;
        }
    }
    if (int r = ReceiveClosingMark(socket)) return r;
    // Closing waits until the closing mark has been read, so the reply is complete by then. If it
    // fails, the caller gets kCallCannotClose although the values are already in place.
    if (closeAfter && !DisconnectFromServer(socket, serverName)) return kCallCannotClose;
    LogReceiveStatistics(programName, arguments.count(), total, bytesReceived);
    return kCallDone;
}

}  // namespace talv
