/*
 * Compares listed files with the server's copies by time and size over a connected socket, and
 * copies those that need it in one or both directions. RunAutoVersionControl chooses the
 * directions from the handshake flags and calls them through a replaceable table, sending before
 * receiving. When sending, the client asks for the server's version of each file and then either
 * pushes the file or reports it current. When receiving, the roles are reversed: the server asks,
 * and the client answers with its version and local path. An end-of-list message closes either
 * direction, and both sides must keep to the same order of fields and marks.
 */
#include "client/auto_version_control.h"

#include <strings.h>

#include <optional>
#include <string>
#include <vector>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/download_window.h"
#include "client/exchange.h"
#include "client/file_transfer.h"
#include "client/local_files.h"
#include "client/socket_io.h"
#include "client/wire.h"
#include "win32/profile.h"

namespace talv {
namespace {

AutoVersionControlEntries autoVersionControlEntries{SendClientFilesToServer, ReceiveServerFilesToClient};

// An empty entry counts as a failed exchange: the 1 returned here makes RunAutoVersionControl
// stop.
int RunEntry(int (*entry)(int), int socket) {
    if (entry) return entry(socket);
    LogClientError("Automatic version control is not available in ConnectAndHandshake");
    return 1;
}

// The download window of one exchange: opened for its first copied file when
// ShowDownloadMessage is TRUE, closed at the exchange's end whatever the way out.
class DownloadWindowUse {
public:
    // The exchanges return from many places, so closing is left to the destructor, which acts only
    // if this object opened the window.
    ~DownloadWindowUse() {
        if (opened_) CloseDownloadWindow();
    }
    void ShowFile(std::string_view name) {
        if (!opened_ && GetClientSettings().showDownloadMessage) {
            ShowDownloadWindow();
            opened_ = true;
        }
        SetDownloadWindowText(name);
    }

private:
    bool opened_ = false;
};

struct SourceFile {
    std::string name;
    std::string directory;
};

// One line of [AutoVersionControlSourceFiles]; nullopt for a line to skip.
std::optional<SourceFile> ParseSourceLine(const std::string& line) {
    size_t eq = line.find('=');
    SourceFile f;
    // Without '=' the whole line is the name. The name ends at its first space, so a line
    // beginning with a space yields an empty name and is skipped like a ';' line.
    f.name = line.substr(0, eq);
    f.name = f.name.substr(0, f.name.find(' '));
    if (f.name.empty() || f.name[0] == ';') return std::nullopt;
    if (eq != std::string::npos) {
        size_t from = eq + 1;
        while (from < line.size() && static_cast<unsigned char>(line[from]) < '!') ++from;
        // "A.DAT= C:/DATA/,x" gives the directory "C:/DATA/": leading blanks are passed over and
        // the comma ends it. Without a comma the rest of the line is taken. The name is later
        // appended with nothing in between, so the entry needs its own closing separator.
        f.directory = line.substr(from, line.find(',', from) - from);
    }
    return f;
}

// The spelling of name among the keys of [AutoVersionControlDestFiles], or
// nullopt when it is none of them.
std::optional<std::string> DestinationKey(std::string_view name) {
    std::vector<char> keys(32768);
    // With a null key the call returns all key names of the section, each ended by a NUL, with one
    // more NUL after the last. For A.DAT and B.DAT the loop below looks at offsets 0 and 6, then
    // stops.
    uint32_t n = GetPrivateProfileStringA("AutoVersionControlDestFiles", nullptr, "", keys.data(),
                                          static_cast<uint32_t>(keys.size()), GetIniFileName().c_str());
    std::string wanted(name);
    for (size_t at = 0; at < n && keys[at];) {
        std::string key(keys.data() + at);
        if (strcasecmp(key.c_str(), wanted.c_str()) == 0) return key;
        at += key.size() + 1;
    }
    return std::nullopt;
}

struct Destination {
    std::string local;  // as answered: directory + name
    bool allowed = false;
};

Destination LocalDestination(const std::string& name) {
    // A name must pass IsContainedName and also be a key of the section. Otherwise it is answered
    // as received, with allowed false.
    std::optional<std::string> key = IsContainedName(name) ? DestinationKey(name) : std::nullopt;
    if (!key) return {name, false};
    // The path uses the key's spelling from the initialization file, not the one the server sent.
    return {ReadIniText("AutoVersionControlDestFiles", key->c_str(), "", 249) + *key, true};
}

bool Refused(const uint8_t status[4]) {
    return status[3] == '3' || status[3] == '8';
}

}  // namespace

int SendClientFilesToServer(int socket) {
    std::vector<std::string> lines;
    if (!ReadIniSectionLines("[AUTOVERSIONCONTROLSOURCEFILES]", lines)) {
        LogClientError("Cannot re-open the Talverin initialization file: " + GetIniFileName());
        return kIniUnreadable;
    }
    WireExchange x(socket, {"Cannot send data to server in SendClientFilesToServer",
                            "Cannot get data from server in SendClientFilesToServer"});
    DownloadWindowUse window;
    for (const std::string& line : lines) {
        std::optional<SourceFile> f = ParseSourceLine(line);
        if (!f) continue;
        const std::string local = f->directory + f->name;
        FileVersion mine;
        if (!GetLocalFileVersion(local, mine)) {
            LogClientError("Cannot access the following file listed in the AutoVersionControlSourceFiles entry:\n\n" +
                           f->name);
            // An unreadable file ends the list, so later files are not compared. The end-of-list
            // message after the loop is still sent, and the server is not left waiting.
            break;
        }
        x.Begin();
        x.Put(kMessageMark);
        x.Put(kOpVersionQuery);
        x.PutField(f->name, kVersionNameField);
        x.Put(kMessageMark);
        uint8_t opcode;
        if (!x.Flush() || !x.TakeMark() || !x.Take(opcode)) return x.failure();
        if (opcode != kOpVersionInfo) {
            ReportUnexpectedData(socket, opcode);
            break;
        }
        FileVersion theirs;
        // These reads go to the socket directly, between reads through x, which works only as long
        // as x takes no bytes ahead of what it was asked for.
        if (!ReceiveLong(socket, theirs.time) || !ReceiveLong(socket, theirs.size)) {
            LogClientError("Cannot receive data from server in SendClientFilesToServer");
            break;
        }
        uint8_t path[kVersionPathField];
        if (!x.TakeBytes(path, sizeof path) || !x.TakeMark()) return x.failure();
        // A file is sent when the server's copy is older or has another size. With equal sizes, a
        // server time of 100 against 90 here counts as current; with different sizes the file is
        // sent even though the server's is newer.
        if (theirs.time < mine.time || theirs.size != mine.size) {
            window.ShowFile(f->name);
            uint8_t status[4];
            if (SendFileToServer(kiv::ByteView(status, sizeof status), socket, local,
                                 NameFieldText(path, sizeof path)) != kCallDone)
                return kCallSendFailed;
            // A refusal concerns this file only: it is logged and the loop goes on, whereas a
            // failed transfer above ends the exchange.
            if (Refused(status))
                LogClientError("The server refused the following file in SendClientFilesToServer:\n\n" + f->name);
        } else if (!x.SendMarked(kOpFileCurrent)) {
            return x.failure();
        }
    }
    return x.SendMarked(kOpEndOfList) ? kCallDone : x.failure();
}

int ReceiveServerFilesToClient(int socket) {
    WireExchange x(socket, {"Cannot send data to client in ReceiveServerFilesToClient",
                            "Cannot receive data from client in ReceiveServerFilesToClient"});
    DownloadWindowUse window;
    for (;;) {
        uint8_t opcode;
        if (!x.TakeMark() || !x.Take(opcode)) return x.failure();
        if (opcode == kOpEndOfList) return x.TakeMark() ? kCallDone : x.failure();
        if (opcode != kOpVersionQuery) {
            LogClientError("Invalid function code received in ReceiveServerFilesToClient");
            return kCallNoCallReply;
        }
        uint8_t field[kVersionNameField];
        if (!x.TakeBytes(field, sizeof field) || !x.TakeMark()) return x.failure();
        const std::string name = NameFieldText(field, sizeof field);
        const Destination d = LocalDestination(name);
        FileVersion mine;
        // The result is not checked, so a missing file still gets an answer and the server can
        // push it. For a name that is not allowed the disk is not consulted, and mine keeps its
        // initial values.
        if (d.allowed) GetLocalFileVersion(d.local, mine);
        x.Begin();
        x.Put(kMessageMark);
        x.Put(kOpVersionInfo);
        x.PutLong(mine.time);
        x.PutLong(mine.size);
        x.PutField(d.local, kVersionPathField);
        x.Put(kMessageMark);
        if (!x.Flush() || !x.TakeMark() || !x.Take(opcode)) return x.failure();
        if (opcode == kOpFileCurrent) {
            if (!x.TakeMark()) return x.failure();
        } else if (opcode == kOpPutFile) {
            window.ShowFile(name);
            // The opcode has already been taken from the socket when the transfer starts. Only a
            // path built for an allowed name is handed over, and any result other than 1 ends the
            // exchange.
            if (HandleCopyToClientOf(socket, d.allowed ? d.local : "") != 1) return kPushedFileFailed;
        } else {
            LogClientError("Invalid function code received in ReceiveClientFiles");
            return kCallNoCallReply;
        }
    }
}

// Returns the built-in pair whatever has been set since, so a caller that replaced the entries can
// put them back.
AutoVersionControlEntries DefaultAutoVersionControlEntries() {
    return {SendClientFilesToServer, ReceiveServerFilesToClient};
}

void SetAutoVersionControlEntries(const AutoVersionControlEntries& entries) { autoVersionControlEntries = entries; }

int RunAutoVersionControl(int socket, unsigned flags) {
    // A direction runs only if both of its flags are set: the one for the file list and the one
    // for the server's part.
    auto both = [flags](uint32_t a, uint32_t b) { return (flags & a) && (flags & b); };
    if (both(kHsAvcSource, kHsServerTakesFiles)) {
        // A nonzero result is returned at once, so a failed send keeps the receiving direction
        // from starting on the same socket.
        if (int r = RunEntry(autoVersionControlEntries.sendClientFilesToServer, socket)) return r;
    }
    if (both(kHsAvcDestination, kHsServerSendsFiles)) {
        if (int r = RunEntry(autoVersionControlEntries.receiveServerFilesToClient, socket)) return r;
    }
    return 0;
}

}  // namespace talv
