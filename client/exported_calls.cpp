/*
 * Checks the COBOL arguments of each client operation, finds or opens the connection it needs and
 * runs one exchange on it. Remote commands, copies and version checks share RunWithStatusField,
 * which makes the checks and hands the socket to the operation's own function. Program calls go
 * through CallServer, which the long form of IntCallRemoteProgram reaches after checking the
 * declared argument sizes. The host program's functions at the end work on a socket the caller
 * holds, and their receive loop serves file pushes and version queries until panel data arrives.
 */
#include "client/exported_calls.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/client_text.h"
#include "client/connection.h"
#include "client/exchange.h"
#include "client/file_transfer.h"
#include "client/local_files.h"
#include "client/remote_call.h"
#include "client/result_codes.h"
#include "client/socket_io.h"
#include "client/wire.h"
#include "win32/kernel.h"

namespace talv {
namespace {

constexpr size_t kNameLimit = 80;
constexpr size_t kTextLimit = 250;
constexpr size_t kLongFormNameBytes = 80;
constexpr size_t kArgCountAt = 84;
// Messages up to this size are received straight into their block; larger
// ones are gathered first, so memory grows only as the server's bytes arrive.
constexpr size_t kDirectMessageLimit = 1 << 20;

void AutoDisconnect() {
    if (GetClientSettings().autoDisconnect) DisconnectAllServers();
}

// The server named by argument index (its first 80 bytes), else DefaultServer.
std::string ServerFromArgument(const CobolArgumentList& arguments, int index) {
    // A field holding only blanks or zero bytes comes back empty and so selects the default server
    // too.
    std::string server = CobolFieldToString(arguments, index, kNameLimit);
    return server.empty() ? GetClientSettings().defaultServer : server;
}

// A decimal number as the C library reads it from the bytes [at, at + n) of
// the view (what lies beyond the view is not read).
long ReadDecimal(kiv::ByteView bytes, size_t at, size_t n) {
    // The copy gives strtol the terminating zero a COBOL field lacks. "0012" reads as 12, and a
    // field without digits reads as 0.
    kiv::ByteView part = bytes.Sub(at, n);
    std::string text(reinterpret_cast<const char*>(part.data()), part.size());
    return std::strtol(text.c_str(), nullptr, 10);
}

// The status field: the first 4 bytes of argument 1.
kiv::ByteView StatusArea(const CobolArgumentList& arguments) { return arguments.Bytes(0).Sub(0, 4); }

// The path the server sent, up to its first zero, cut to the area and blank-filled.
void PutPathText(kiv::ByteView area, const uint8_t* path, size_t width) {
    // The server's field may be full and hold no zero byte, so width ends the scan as well.
    size_t n = 0;
    while (n < width && path[n]) ++n;
    // The blanks go in first, so whatever the path does not cover is already padded and nothing of
    // an earlier, longer path remains.
    area.Fill(' ');
    area.CopyIn(0, path, n);
}

// Callers append the file name directly, so a separator has to come from the setting or from the
// name.
std::string DefaultDir() { return ReadIniText("ManualVersionControl", "DefaultDir", "", 249); }

int VersionCheckOnConnection(const CobolArgumentList& arguments, int socket) {
    kiv::ByteView status = StatusArea(arguments);
    // Done is written in advance; a failure below, including one recorded by x, replaces it, and
    // success needs no further write.
    SetTransferStatus(status, TransferStatus::kDone);
    const std::string name = CobolFieldToString(arguments, 2, kTextLimit);
    FileVersion mine;
    if (!GetLocalFileVersion(DefaultDir() + name, mine)) {
        // An unreadable local version is told through the status alone: the call itself counts as
        // done, nothing is sent and arguments 4 to 6 stay as they were.
        SetTransferStatus(status, TransferStatus::kCannotOpen);
        return kCallDone;
    }
    WireExchange x(socket,
                   {"Cannot send data to server in IntVersionCheck", "Cannot get data from server in IntVersionCheck"},
                   status);
    x.Begin();
    x.Put(kMessageMark);
    x.Put(kOpVersionQuery);
    // The server gets the bare name, without the local directory.
    x.PutField(name, kVersionNameField);
    x.Put(kMessageMark);
    uint8_t opcode;
    // Each step records its own failure in x before it returns false, so failure() is the right
    // answer wherever the chain stops.
    if (!x.Flush() || !x.TakeMark() || !x.Take(opcode)) return x.failure();
    if (opcode != kOpVersionInfo) {
        // A wrong opcode is reported in the same way as a missing mark.
        x.FailMark(opcode);
        return x.failure();
    }
    FileVersion theirs;
    uint8_t path[kVersionPathField];
    if (!x.TakeLong(theirs.time) || !x.TakeLong(theirs.size) || !x.TakeBytes(path, sizeof path) || !x.TakeMark())
        return x.failure();
    // The local copy is outdated only by these two values. With mine at time 100 and size 50, a
    // server file of time 120 and size 50 gives 'N'; time 90, or size 51 at any time, gives 'Y'.
    bool current = theirs.time >= mine.time && theirs.size == mine.size;
    // Arguments 4 to 6 are written only after the closing mark has arrived, so a broken exchange
    // leaves them alone.
    arguments.Bytes(3).SetByte(0, current ? 'N' : 'Y');
    PutPathText(arguments.Bytes(4), path, sizeof path);
    PutPathText(arguments.Bytes(5), path, sizeof path);
    return kCallDone;
}

int RemoteCommandOnConnection(const CobolArgumentList& arguments, int socket) {
    // No status view is passed, so a failed exchange shows in the result code and not in argument
    // 1.
    WireExchange x(socket, {nullptr, nullptr});
    x.Begin();
    x.Put(kMessageMark);
    x.Put(kOpRemoteCommand);
    x.PutField(CobolFieldToString(arguments, 2, kTextLimit), kTextLimit);
    x.PutField(CobolFieldToString(arguments, 3, kTextLimit), kTextLimit);
    x.Put(arguments.Bytes(4).Byte(0));
    x.Put(kMessageMark);
    // The server itself supplies the four status bytes. They are held here until the closing mark
    // is seen, so argument 1 never gets a partial answer.
    uint8_t answer[4];
    if (!x.Flush() || !x.TakeMark() || !x.TakeBytes(answer, sizeof answer) || !x.TakeMark()) return x.failure();
    StatusArea(arguments).CopyIn(0, answer, sizeof answer);
    return kCallDone;
}

int CopyOnConnection(const CobolArgumentList& arguments, int socket) {
    const std::string local = CobolFieldToString(arguments, 2, kTextLimit);
    const std::string remote = CobolFieldToString(arguments, 3, kTextLimit);
    // Only 'I' or 'i' fetches the remote file into the local one; any other byte, a blank
    // included, sends the local file.
    const uint8_t direction = arguments.Bytes(4).Byte(0);
    return direction == 'I' || direction == 'i' ? GetFileFromServer(StatusArea(arguments), socket, local, remote)
                                                : SendFileToServer(StatusArea(arguments), socket, local, remote);
}

// The checks of an operation with a status field, and what each failure answers.
struct StatusFieldChecks {
    int initFailed;
    int arguments;  // at least this many
    const char* tooFewText;
    int tooFew;
    const char* shortFieldText;
    int shortField;
};
constexpr StatusFieldChecks kRemoteCommandChecks{
    kClientInitFailed, 5, "5 arguments are required when calling RMTCMD", kTooFewArguments,
    "RMTCMD - Argument 1 must be a 4 byte unsigned display numeric field", kArgumentOneTooShort};
constexpr StatusFieldChecks kRemoteCopyChecks{
    kClientInitFailed, 5, "5 arguments are required when calling RMTCOPY", kTooFewArguments,
    "RMTCMD - Argument 1 must be a 4 byte unsigned display numeric field", kArgumentOneTooShort};
// Every failed check of this operation answers kNoConnection, so the caller cannot tell them apart
// by code; the log texts do that.
constexpr StatusFieldChecks kVersionCheckChecks{
    kNoConnection, 6, "6 arguments are required when calling VersionCheck", kNoConnection,
    "VersionCheck - Argument 1 must be a 4 byte unsigned display numeric field", kNoConnection};

// The checks, the connection to the server of argument 2, the operation on it,
// and AutoDisconnect once a connection was asked for.
int RunWithStatusField(const CobolArgumentList& arguments, const StatusFieldChecks& checks,
                       int (*operation)(const CobolArgumentList&, int socket)) {
    if (!ClientInit()) return checks.initFailed;
    // The count comes before the length test, which needs argument 1 to be there.
    if (arguments.count() < checks.arguments) {
        LogClientError(checks.tooFewText);
        return checks.tooFew;
    }
    if (arguments.Length(0) < 4) {
        LogClientError(checks.shortFieldText);
        return checks.shortField;
    }
    std::string server = ServerFromArgument(arguments, 1);
    int socket = kNoSocket;
    uint32_t flags = 0;
    // The result is kept until AutoDisconnect has run, because the operation still needs the
    // socket.
    int result = GetSocketForServer(socket, flags, server) ? operation(arguments, socket) : kNoConnection;
    AutoDisconnect();
    return result;
}

// Receives the n bytes of a panel message into a new movable block.
HGLOBAL ReceivePanelMessage(int socket, uint32_t n) {
    std::vector<uint8_t> gathered;
    HGLOBAL block = 0;
    // A message of exactly 1,048,576 bytes still takes the direct way; one byte more is gathered
    // first. A length the server merely claims therefore cannot reserve a huge block.
    if (n <= kDirectMessageLimit) {
        block = GlobalAlloc(GMEM_MOVEABLE, n);
        if (!block) return 0;
        auto* p = static_cast<uint8_t*>(GlobalLock(block));
        // A failed lock counts as a failed receive, and both free the block, so the caller owns a
        // block only when the result is not 0.
        bool got = p && ClientReceiveData(socket, p, n);
        GlobalUnlock(block);
        if (got) return block;
        GlobalFree(block);
        return 0;
    }
    try {
        gathered.reserve(kDirectMessageLimit);
        uint8_t piece[64 * 1024];
        for (uint32_t left = n; left > 0;) {
            // The last piece is the remainder: 1,100,000 bytes arrive as 16 pieces of 65,536 and
            // one of 51,424.
            uint32_t k = left < sizeof piece ? left : static_cast<uint32_t>(sizeof piece);
            if (!ClientReceiveData(socket, piece, k)) return 0;
            gathered.insert(gathered.end(), piece, piece + k);
            left -= k;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The full size is allocated only now that all the bytes are here. For a moment the message is
    // in memory twice, until the vector goes at return.
    block = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!block) return 0;
    std::memcpy(GlobalLock(block), gathered.data(), n);
    GlobalUnlock(block);
    return block;
}

}  // namespace

std::string CobolFieldToString(const CobolArgumentList& arguments, int index, size_t limit) {
    kiv::ByteView bytes = arguments.Bytes(index);
    // The limit is applied before the trimming, so text beyond it never shows. Bytes from 0x80 up
    // are negative as signed numbers and are trimmed at the end as well: "AB", 0xE9 and a blank
    // give "AB", while a 0xE9 in front of a later letter stays.
    size_t n = bytes.size() < limit ? bytes.size() : limit;
    while (n > 0 && static_cast<int8_t>(bytes.Byte(n - 1)) <= 32) --n;
    return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

int CallServer(std::string_view programName, const CobolArgumentList& arguments) {
    if (!ClientInit()) return kClientInitFailed;
    std::string extended(programName);
    // The extended name serves only to look up the server; the send and the receive get the name
    // as the caller gave it.
    if (!ProgramNameHasExtension(extended)) extended += GetDefaultExtension();
    std::string server;
    if (!GetServerName(extended, server)) return kNoServerForProgram;
    int socket = kNoSocket;
    uint32_t flags = 0;
    if (!GetSocketForServer(socket, flags, server)) return kNoConnection;
    // This stays the answer when the send fails, whatever the cause; after a good send the receive
    // decides.
    int result = kCallSendFailed;
    if (StandardCallClientSend(socket, flags, programName, arguments))
        result = StandardCallClientReceive(socket, flags, programName, arguments, server);
    AutoDisconnect();
    return result;
}

int IntCallRemoteProgram(const CobolArgumentList& arguments) {
    if (arguments.count() < 1) return kNoConnection;
    // Argument 1 describes the call and is not passed on, so the count leaves it out.
    const int passed = arguments.count() - 1;
    kiv::ByteView first = arguments.Bytes(0);
    // Up to 80 bytes is the short form: the field is just the program name, and all remaining
    // arguments go with their lengths unchanged.
    if (first.size() <= kLongFormNameBytes)
        return CallServer(CobolFieldToString(arguments, 0, kNameLimit), arguments.Tail(1, passed));
    // The result is not tested here, because CallServer runs the same initialisation and answers
    // its failure.
    ClientInit();  // the extension below is a setting
    std::string name = CobolFieldToString(arguments, 0, kLongFormNameBytes);
    if (!ProgramNameHasExtension(name)) name += GetDefaultExtension();
    const long count = ReadDecimal(first, kArgCountAt, 4);
    // A count of 2 needs 80 + 8 * 3 = 104 bytes in argument 1, and a count of 0 still needs 88.
    // The negative test has to come first, since the cast would turn a negative count into a huge
    // one.
    if (count < 0 || count > passed || first.size() < kLongFormNameBytes + 8 * (static_cast<size_t>(count) + 1)) {
        LogClientError("Actual number of arguments does not match RPC-ARG-COUNT in call to " + name);
        return kNoConnection;
    }
    for (int i = 1; i <= count; ++i) {
        // Entry 1 lies at offset 88 and entry 2 at 96. An entry without digits reads as size 0,
        // which is accepted.
        long size = ReadDecimal(first, kLongFormNameBytes + 8 * static_cast<size_t>(i), 8);
        if (size < 0 || arguments.Length(i) < static_cast<unsigned long>(size)) {
            LogClientError("One of the parameters supplied in the call to " + name +
                           " is smaller than the corresponding value in RPC-ARG-SIZE");
            return kNoConnection;
        }
        // The declared size replaces the passed length. The check above lets it only shrink or
        // stay, so it never reaches past the caller's data.
        arguments.SetLength(i, static_cast<uint32_t>(size));
    }
    // Arguments beyond the declared count are dropped: with five passed and a count of 3, three go
    // to the server.
    return CallServer(name, arguments.Tail(1, static_cast<int>(count)));
}

int IntSetPrgServer(const CobolArgumentList& arguments) {
    if (arguments.count() < 2) return kNoConnection;
    return ChangePrgServer(CobolFieldToString(arguments, 0, kNameLimit), CobolFieldToString(arguments, 1, kNameLimit))
               ? kCallDone
               : kNoConnection;
}

int RemoteCommand(const CobolArgumentList& arguments) {
    return RunWithStatusField(arguments, kRemoteCommandChecks, RemoteCommandOnConnection);
}

int RemoteCopy(const CobolArgumentList& arguments) {
    return RunWithStatusField(arguments, kRemoteCopyChecks, CopyOnConnection);
}

int IntVersionCheck(const CobolArgumentList& arguments) {
    return RunWithStatusField(arguments, kVersionCheckChecks, VersionCheckOnConnection);
}

int ConnectToRPCServer(std::string_view serverName, int port, std::string_view preamble) {
    if (!InitializeSockets()) return 0;
    // The result is not tested, so the connection is tried even when this fails.
    ClientInit();
    SetServerPort(port);
    std::string name(serverName);
    int socket = kNoSocket;
    uint32_t flags = 0;
    // Failure becomes 0 here, as the host program expects, and not the kNoSocket used inside the
    // client.
    if (!ConnectAndHandshake(socket, flags, name, -1, preamble)) return 0;
    return socket;
}

// Answers 1 whether or not the socket was open.
int DisconnectFromRPCServer(int socket) {
    CloseSocketIfOpen(socket);
    return 1;
}

HGLOBAL GetDataFromRPCServer(int socket, uint32_t& length) {
    constexpr char kCannotGet[] = "Cannot get data from server in GetDataFromRPCServer";
    constexpr char kOutOfSequence[] = "Data stream is out of sequence in GetDataFromRPCServer";
    // One message is handled per pass. Pushes and version queries go round again; panel data or a
    // failure leaves the loop.
    for (;;) {
        uint8_t mark, opcode;
        if (!ReceiveByte(socket, mark)) {
            LogClientError(kCannotGet);
            return 0;
        }
        if (mark != kMessageMark) {
            LogClientError(kOutOfSequence);
            return 0;
        }
        if (!ReceiveByte(socket, opcode)) {
            LogClientError(kCannotGet);
            return 0;
        }
        if (opcode == kOpPutFile) {
            // The opcode is already consumed, so the handler starts at the bytes behind it. It
            // answers 1 also for a push it declined in good order, and waiting goes on; 0 or an
            // error code ends the call.
            if (HandleCopyToClient(socket) == 1) continue;
            return 0;
        }
        if (opcode == kOpVersionQuery) {
            // Success is kCallDone here, not the 1 of the push handler, so the two tests are not
            // interchangeable.
            if (ClientGetVCFInfo(socket) == kCallDone) continue;
            return 0;
        }
        if (opcode != kOpPanelData) {
            LogClientError("Unknown message type received in GetDataFromRPCServer");
            return 0;
        }
        uint32_t n;
        if (!ReceiveLong(socket, n)) {
            LogClientError(kCannotGet);
            return 0;
        }
        HGLOBAL block = ReceivePanelMessage(socket, n);
        if (!block) {
            LogClientError(kCannotGet);
            return 0;
        }
        uint8_t closing;
        bool received = ReceiveByte(socket, closing);
        // The first test keeps closing from being read when nothing was received into it.
        if (!received || closing != kMessageMark) {
            LogClientError(received ? kOutOfSequence : kCannotGet);
            // Until the closing mark is confirmed the block belongs to this function, so it is
            // freed here; after that the caller owns it.
            GlobalFree(block);
            return 0;
        }
        // Set only on success; a failed call leaves the caller's value alone.
        length = n;
        return block;
    }
}

int SendDataToRPCServer(int socket, const uint8_t* data, uint32_t length) {
    // Nothing is received in this exchange, so it has no receive text.
    WireExchange x(socket, {"Cannot send data to server in SendDataToRPCServer", nullptr});
    x.Begin();
    x.Put(kMessageMark);
    x.Put(kOpPanelData);
    x.PutLong(length);
    // A length of 0 sends an empty message, and data may then be null because PutBytes does not
    // look at it.
    x.PutBytes(data, length);
    x.Put(kMessageMark);
    return x.Flush() ? 1 : 0;
}

}  // namespace talv
