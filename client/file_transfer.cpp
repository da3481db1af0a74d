/*
 * Moves files between client and server in blocks, in both directions, and answers the server's
 * version queries. A download asks for each block and an upload waits for an answer to each, while
 * a push lets the server drive and the client answer. Received data goes through a ReplacementFile
 * that is committed only after the transfer's end. Functions called for a server message start
 * behind its opening mark and opcode, which their caller has consumed.
 */
#include "client/file_transfer.h"

#include <sys/socket.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/exchange.h"
#include "client/local_files.h"
#include "client/result_codes.h"
#include "client/socket_io.h"
#include "client/wire.h"

namespace talv {
namespace {

// Blocks from the server go to the file in pieces of this size, however large
// the server makes them.
constexpr size_t kReceivePiece = 64 * 1024;

constexpr char kCouldNotDownload[] = "Could not download the following file:\n\n";

// Turns a lack of memory into false, so that callers can answer with a code or a refusal instead
// of an exception.
bool Allocate(std::vector<uint8_t>& block, size_t n) {
    try {
        block.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Receives n bytes of a block into the file. After a failed write the rest is
// still read, so the connection stays in step; written then says false.
bool ReceiveBlockIntoFile(WireExchange& x, uint32_t n, std::vector<uint8_t>& piece, ReplacementFile& file,
                          bool& written) {
    written = true;
    while (n > 0) {
        // A block of 150,000 bytes is taken as 65,536, 65,536 and 18,928, so the server's block
        // size never decides how much memory is used.
        size_t k = n < piece.size() ? n : piece.size();
        if (!x.TakeBytes(piece.data(), k)) return false;
        // After one failed write no other is tried, so the file cannot get a gap followed by later
        // data.
        if (written) written = file.Write(piece.data(), k);
        n -= static_cast<uint32_t>(k);
    }
    return true;
}

// The server's 0x7F ack 0x7F; nullopt after a failure.
std::optional<uint8_t> TakeAnswer(WireExchange& x) {
    uint8_t answer;
    // The closing mark is read before the answer is judged, so even a refusal leaves the
    // connection at a message boundary.
    if (!x.TakeMark() || !x.Take(answer) || !x.TakeMark()) return std::nullopt;
    return answer;
}

// Opens a download or an upload: true when the server acknowledged it. A
// refusal leaves status "0003" and no failure.
bool OpenTransfer(WireExchange& x, uint8_t opcode, std::string_view serverName, kiv::ByteView status) {
    x.Begin();
    x.Put(kMessageMark);
    x.Put(opcode);
    x.PutField(serverName, kFileNameField);
    x.Put(kMessageMark);
    if (!x.Flush()) return false;
    std::optional<uint8_t> ack = TakeAnswer(x);
    if (!ack) return false;
    // x has no failure here, so callers that return x.failure() return 0 and the refusal shows
    // only in the status.
    if (*ack != 'Y') {
        SetTransferStatus(status, TransferStatus::kRefused);
        return false;
    }
    return true;
}

}  // namespace

int GetFileFromServer(kiv::ByteView status, int socket, std::string_view localName,
                      std::string_view serverName) {
    SetTransferStatus(status, TransferStatus::kDone);
    ReplacementFile file;
    // The local file comes first: if it cannot be created, the server has not been asked for
    // anything.
    if (!file.Create(std::string(localName))) {
        SetTransferStatus(status, TransferStatus::kCannotCreate);
        return kCallDone;
    }
    std::vector<uint8_t> piece;
    if (!Allocate(piece, kReceivePiece)) {
        SetTransferStatus(status, TransferStatus::kNoMemory);
        return kCallNoMemory;
    }
    WireExchange x(socket,
                   {"Cannot send data to server in GetFileFromServer", "Cannot get data from server in GetFileFromServer"},
                   status);
    if (!OpenTransfer(x, kOpOpenDownload, serverName, status)) return x.failure();
    for (;;) {
        // The server sends a block only on request, so this has to go out before every receive,
        // the first included.
        if (!x.SendMarked(kOpNextBlock)) return x.failure();
        uint32_t n;
        bool written;
        uint8_t last;
        if (!x.TakeMark() || !x.TakeLong(n) || !ReceiveBlockIntoFile(x, n, piece, file, written) ||
            !x.Take(last) || !x.TakeMark())
            return x.failure();
        // The whole block message has been read by now, so the transfer can be ended in the
        // regular way and the connection kept.
        if (!written) {
            if (!x.SendMarked(kOpEndTransfer)) return x.failure();
            SetTransferStatus(status, TransferStatus::kIncomplete);
            return kLocalFileIncomplete;
        }
        if (last == 'Y') {
            // The server is told of the end before the commit, so a failing commit is purely a
            // local result. An empty file arrives as length 0 with 'Y' and is committed like any
            // other.
            if (!x.SendMarked(kOpEndTransfer)) return x.failure();
            if (!file.Commit()) {
                SetTransferStatus(status, TransferStatus::kIncomplete);
                return kLocalFileIncomplete;
            }
            return kCallDone;
        }
    }
}

int SendFileToServer(kiv::ByteView status, int socket, std::string_view localName,
                     std::string_view serverName) {
    SetTransferStatus(status, TransferStatus::kDone);
    LocalFileReader in;
    if (!in.Open(std::string(localName))) {
        SetTransferStatus(status, TransferStatus::kCannotOpen);
        return kCallDone;
    }
    WireExchange x(socket,
                   {"Cannot send data to server in SendFileToServer", "Cannot get data from server in SendFileToServer"},
                   status);
    if (!OpenTransfer(x, kOpPutFile, serverName, status)) return x.failure();
    std::vector<uint8_t> block;
    if (!Allocate(block, kUploadBlockSize)) {
        SetTransferStatus(status, TransferStatus::kNoMemory);
        return kCallNoMemory;
    }
    for (;;) {
        long n = in.Read(block.data(), block.size());
        if (n < 0) {
            LogClientError("Cannot read the following file in SendFileToServer:\n\n" + std::string(localName));
            SetTransferStatus(status, TransferStatus::kCannotOpen);
            // The regular end message would present the part sent so far as the whole file, so the
            // connection is broken instead. shutdown stops both directions but leaves the
            // descriptor open for its owner to close.
            shutdown(socket, SHUT_RDWR);
            return kCallDone;
        }
        // An empty file gets here on the first read: it is opened and ended without a block.
        if (n == 0) break;
        x.Begin();
        x.Put(kMessageMark);
        x.Put(kOpDataBlock);
        x.PutLong(static_cast<uint32_t>(n));
        x.PutBytes(block.data(), static_cast<size_t>(n));
        x.Put(kMessageMark);
        if (!x.Flush()) return x.failure();
        std::optional<uint8_t> answer = TakeAnswer(x);
        if (!answer) return x.failure();
        if (*answer != 'Y') {
            // The refusal shows in the status only. The end message is still sent, and the call
            // counts as done.
            SetTransferStatus(status, TransferStatus::kBlockRefused);
            break;
        }
        // A short block is the last one and saves a read. A file of exactly two full blocks needs
        // a third read, which returns 0 and ends the loop above.
        if (static_cast<size_t>(n) < block.size()) break;
    }
    if (!x.SendMarked(kOpEndTransfer)) return x.failure();
    return kCallDone;
}

namespace {

// A push, to any file or only to onlyName.
int ReceivePushedFile(int socket, std::optional<std::string_view> onlyName) {
    constexpr char kReceiveFailed[] = "Cannot receive data from client in HandleCopyToClient";
    WireExchange x(socket, {"Cannot send data to client in HandleCopyToClient", kReceiveFailed});
    uint8_t field[kFileNameField];
    if (!x.TakeBytes(field, sizeof field) || !x.TakeMark()) return x.failure();
    const std::string name = NameFieldText(field, sizeof field);
    // No onlyName admits every name, while an empty one admits none. Otherwise the names must
    // match exactly, case included.
    bool allowed = !onlyName || (!onlyName->empty() && name == *onlyName);
    if (!allowed) LogClientError("Refused a file from the server outside the configured directories:\n\n" + name);
    ReplacementFile file;
    std::vector<uint8_t> piece;
    // The order matters: a name that is not allowed never reaches Create, so nothing on disk is
    // touched for it.
    bool created = allowed && Allocate(piece, kReceivePiece) && file.Create(name);
    if (!x.SendMarked(created ? 'Y' : 'N')) return x.failure();
    // A declined push counts as handled, because the 'N' completed the exchange and the next
    // message can follow.
    if (!created) return 1;
    // Starts as 'Y' so that a push without any block, an empty file, is still committed.
    uint8_t answer = 'Y';
    for (bool complete = false; !complete;) {
        uint8_t opcode;
        if (!x.TakeMark() || !x.Take(opcode)) return x.failure();
        if (opcode == kOpEndTransfer) {
            if (!x.TakeMark()) return x.failure();
            complete = true;
        } else if (opcode == kOpDataBlock) {
            uint32_t n;
            // This read bypasses x, so a failure here answers 0 and not the receive code x would
            // give.
            if (!ReceiveLong(socket, n)) {
                LogClientError(kReceiveFailed);
                return 0;
            }
            bool written;
            if (!ReceiveBlockIntoFile(x, n, piece, file, written) || !x.TakeMark()) return x.failure();
            answer = written ? 'Y' : 'N';
            if (!x.SendMarked(answer)) return x.failure();
            // After an 'N' no end message is awaited; the code below abandons the file.
            if (answer != 'Y') break;
        } else {
            file.Abandon();
            LogClientError(kCouldNotDownload + name);
            return 0;
        }
    }
    // The commit is tried only when every block was written.
    if (answer != 'Y' || !file.Commit()) {
        file.Abandon();
        LogClientError(kCouldNotDownload + name);
        return 0;
    }
    return 1;
}

}  // namespace

int HandleCopyToClient(int socket) { return ReceivePushedFile(socket, std::nullopt); }

int HandleCopyToClientOf(int socket, std::string_view onlyName) { return ReceivePushedFile(socket, onlyName); }

int ClientGetVCFInfo(int socket) {
    WireExchange x(socket, {"Cannot send data to client in ClientGetVCFInfo",
                            "Cannot receive data from client in ClientGetVCFInfo"});
    uint8_t field[kVersionNameField];
    if (!x.TakeBytes(field, sizeof field) || !x.TakeMark()) return x.failure();
    const std::string name = NameFieldText(field, sizeof field);
    const std::string local = ReadIniText("ManualVersionControl", "DefaultDir", "", 249) + name;
    FileVersion version;
    // A name that fails the check is never looked up on disk; version then keeps its initial
    // values and the server still gets a complete answer.
    if (IsContainedName(name)) GetLocalFileVersion(local, version);
    x.Begin();
    x.Put(kMessageMark);
    x.Put(kOpVersionInfo);
    x.PutLong(version.time);
    x.PutLong(version.size);
    // The path is the local one, directory included, and goes out even when no version was found.
    x.PutField(local, kVersionPathField);
    x.Put(kMessageMark);
    return x.Flush() ? kCallDone : x.failure();
}

}  // namespace talv
