// A Talverin server of our own for the client's tests: real TCP on 127.0.0.1 at
// a free port, one thread per connection. It is written from the server's side
// of the protocol: it reads the preamble and the handshake, answers with the
// status and flags a test asks for, decodes calls in all three argument
// methods (holding its own copy of every returned position for persistent
// delta), answers them through the test's program handler, and can push raw
// bytes or close a connection whenever a test wants. It also scrambles and
// unscrambles panel payloads with a scrambler of its own.
//
// Files: it holds a set of named files. It serves downloads from them in
// blocks of the size a test sets, stores uploads into them, answers version
// queries about them, runs remote commands, holds both automatic
// version-control exchanges at connect when its reply flags ask for them, and
// runs a test's conversation (panel messages, pushed files, version queries)
// after the handshake, before it serves requests. Faults a test can ask for:
// breaking a download or push off after some bytes, refusing uploads or one
// of their blocks.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace talv_test {

using Bytes = std::vector<uint8_t>;

// What the server does after it has answered.
enum class After { kContinue, kClose, kSilent };

struct HandshakeReply {
    HandshakeReply(uint8_t s = 0, uint32_t f = 0, std::optional<Bytes> r = std::nullopt,
                   After a = After::kContinue)
        : status(s), flags(f), raw(std::move(r)), after(a) {}
    uint8_t status;
    uint32_t flags;
    std::optional<Bytes> raw;  // these bytes (none at all when empty) instead of a reply
    After after;
};

struct ReceivedArgument {
    uint8_t method = 0;
    uint32_t length = 0;  // as the request stated it
    Bytes body;           // as on the wire
    Bytes value;          // decoded
};

struct ReceivedCall {
    std::string program;
    uint32_t total = 0;
    std::vector<ReceivedArgument> arguments;
    bool decoded = true;  // every body decoded against a base of the right length
};

enum class Encoding { kPlain, kRunLength, kDelta };

struct ReturnedArgument {
    ReturnedArgument(Bytes v, Encoding e = Encoding::kPlain, std::optional<uint32_t> stated = std::nullopt,
                     std::optional<Bytes> b = std::nullopt)
        : value(std::move(v)), encoding(e), statedLength(stated), body(std::move(b)) {}
    Bytes value;
    Encoding encoding;
    std::optional<uint32_t> statedLength;  // a length other than the value's (hostile tests)
    std::optional<Bytes> body;             // a body other than the encoding's (hostile tests)
};

struct CallReply {
    enum Kind { kOk, kNotExecutable, kRaw } kind = kOk;
    bool closeAfter = false;  // sets CALL-CLOSE-AFTER and closes after the reply
    std::vector<ReturnedArgument> arguments;
    Bytes raw;  // kRaw: these bytes in place of a reply
    After after = After::kContinue;
};

// A file the server holds.
struct ServerFile {
    Bytes content;
    uint32_t time = 0;  // seconds since 1970, as version answers carry it
    std::string path;   // the path version answers name; "" gives "SERVER\\" + name
};

struct UploadRecord {
    std::string name;
    Bytes content;
    size_t blocks = 0;
    bool refused = false;  // the open was answered with a refusal
    bool ended = false;    // OP-END-TRANSFER arrived
};

struct RemoteCommandRecord {
    std::string first, second;  // the two texts without their zero filling
    uint8_t option = 0;
};

// The client's answer to a version query of the server.
struct VersionAnswer {
    std::string name;  // as asked
    uint32_t time = 0, size = 0;
    std::string localName;
};

struct PushRecord {
    std::string localName;
    bool created = false;           // the client's first answer was 'Y'
    std::vector<uint8_t> answers;   // its answers to the blocks
    bool completed = false;         // every block taken and the end sent
};

struct TransferOptions {
    size_t blockSize = 4096;  // of the blocks the server sends
    long breakAfter = -1;     // content bytes sent before a download or push breaks off
    int refuseUploadBlock = -1;  // the 0-based upload block answered 'N'
    bool refuseUploads = false;
};

struct Session {
    bool hadPreamble = false;
    std::string preamble;
    std::string version;  // the 10 characters after the opening mark
    uint32_t requestFlags = 0;
    uint32_t replyFlags = 0;
    std::vector<ReceivedCall> calls;
    std::vector<std::string> downloads;       // names the client asked for
    std::vector<UploadRecord> uploads;
    std::vector<std::string> versionQueries;  // names the client asked about
    size_t filesCurrent = 0;                  // OP-FILE-CURRENT from the client
    bool endOfList = false;                   // OP-END-OF-LIST from the client
    std::vector<RemoteCommandRecord> commands;
    std::vector<VersionAnswer> versionAnswers;  // to the server's queries
    std::vector<PushRecord> pushes;
    std::vector<Bytes> panelReplies;  // unscrambled
    bool conversationDone = false;
    bool disconnectReceived = false;  // OP-DISCONNECT
    bool closedByClient = false;
    bool protocolError = false;
};

class Conversation;

class FakeServer {
public:
    // Listens on the given loopback port, or on a free one (0).
    explicit FakeServer(int port = 0);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return port_; }
    void Stop();

    // Default: status 0 and the request flags that the server supports (0x1F).
    void SetHandshake(std::function<HandshakeReply(const Session&)> handshake);
    // Default: every program returns its arguments unchanged, plainly.
    void SetProgram(std::function<CallReply(const ReceivedCall&)> program);
    // Off: calls are answered but not kept (long benchmark runs).
    void SetRecording(bool on);

    std::vector<Session> Sessions();
    size_t SessionCount();
    // Waits (bounded, generously) until the condition holds on the sessions.
    bool WaitFor(const std::function<bool(const std::vector<Session>&)>& condition);
    // Writes bytes to / closes connection i (in order of acceptance).
    void SendToSession(size_t i, const Bytes& bytes);
    void CloseSession(size_t i);

    // The server's saved copy of an argument position (persistent delta).
    std::optional<Bytes> SavedCopy(size_t position);

    void SetServerFile(const std::string& name, ServerFile file);
    std::optional<ServerFile> ServerFileNamed(const std::string& name);
    void SetTransferOptions(const TransferOptions& options);
    // The 4 status bytes a remote command answers with; default "0000".
    void SetRemoteCommand(std::function<std::string(const RemoteCommandRecord&)> command);
    // When its reply flags hold HS-AVC-DESTINATION and HS-SERVER-SENDS-FILES, the
    // server asks about each of these files and pushes those whose client copy
    // is older or of another size, to the name the client answered (or to what
    // pushName makes of it).
    void SetDestinationFiles(std::vector<std::string> names,
                             std::function<std::string(const std::string&)> pushName = nullptr);
    // Runs on each new connection after the handshake and version control.
    void SetConversation(std::function<void(Conversation&)> conversation);

private:
    friend class Conversation;
    struct Connection;
    void AcceptLoop();
    void Serve(Connection& c);
    // What follows the call: nothing on a framing fault.
    std::optional<After> ServeCall(Connection& c, size_t sessionIndex);
    // A request after its opcode: false on a framing fault.
    bool ServeRequest(Connection& c, size_t sessionIndex, uint8_t opcode, std::optional<After>& next);
    bool ServeDownload(Connection& c, size_t sessionIndex);
    bool ServeUpload(Connection& c, size_t sessionIndex);
    bool ServeVersionQuery(Connection& c, size_t sessionIndex);
    bool ServeRemoteCommand(Connection& c, size_t sessionIndex);
    bool BringClientUpToDate(Connection& c, size_t sessionIndex);
    std::shared_ptr<const ServerFile> FindFile(const std::string& name);
    // Sends the content in blocks; false when it broke off (on purpose or not).
    bool SendFileBlocks(Connection& c, const Bytes& content, size_t blockSize, long breakAfter);
    void Update(size_t sessionIndex, const std::function<void(Session&)>& change);
    Session& SessionAt(size_t i) { return sessions_[i]; }

    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Session> sessions_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::optional<Bytes>> savedCopies_;
    std::function<HandshakeReply(const Session&)> handshake_;
    std::function<CallReply(const ReceivedCall&)> program_;
    bool recording_ = true;
    // Shared, so that serving a large file copies nothing.
    std::map<std::string, std::shared_ptr<const ServerFile>> files_;
    TransferOptions transfer_;
    std::function<std::string(const RemoteCommandRecord&)> command_;
    std::vector<std::string> destinationFiles_;
    std::function<std::string(const std::string&)> pushName_;
    std::function<void(Conversation&)> conversation_;
};


// The server's scrambler: the same generator and tables, built on its own.
class ServerScrambler {
public:
    explicit ServerScrambler(const std::array<uint8_t, 16>& key);
    bool on() const { return on_; }
    void Scramble(Bytes& payload) const;    // what the server sends
    void Unscramble(Bytes& reply) const;    // what the server receives
    uint8_t Forward(int table, uint8_t value) const { return forward_[table][value]; }

private:
    bool on_ = false;
    std::vector<std::array<uint8_t, 256>> forward_, inverse_;
};

// The server's side of a session after the handshake, for a test to drive: it
// runs on the connection's thread; every step records what the client did in
// the session.
class Conversation {
public:
    // A panel message; its payload is scrambled once a key with scrambling on
    // was sent.
    bool SendPanel(uint16_t type, const Bytes& payload);
    bool SendScrambleKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& mask);
    // The client's next reply, unscrambled; nullopt when none came.
    std::optional<Bytes> ReceivePanelReply();
    // Pushes a file to the named local file; breakAfter content bytes, when not
    // negative, break the connection off.
    PushRecord Push(const std::string& localName, const Bytes& content, size_t blockSize, long breakAfter = -1);
    std::optional<VersionAnswer> QueryVersion(const std::string& name);
    void SendRaw(const Bytes& bytes);
    // The preamble the client connected with ("" without one), so that one
    // server can hold different conversations with different clients.
    std::string Preamble();
    // Closes the connection once the conversation ends.
    void CloseAfter() { closeAfter_ = true; }

private:
    friend class FakeServer;
    Conversation(FakeServer& server, FakeServer::Connection& c, size_t session)
        : server_(server), c_(c), session_(session) {}
    FakeServer& server_;
    FakeServer::Connection& c_;
    size_t session_;
    std::optional<ServerScrambler> scrambler_;
    bool closeAfter_ = false;
};

// An OP-PANEL-DATA message: 0x7F 0x33 BE32 length, LE16 type, payload, 0x7F.
Bytes PanelDataMessage(uint16_t type, const Bytes& payload);
// The payload of a scramble-key message (type 115): key XOR mask.
Bytes ScrambleKeyPayload(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& mask);

}  // namespace talv_test
