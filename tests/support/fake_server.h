// A Talverin server of our own for the client's tests: real TCP on 127.0.0.1 at
// a free port, one thread per connection. It is written from the server's side
// of the protocol: it reads the preamble and the handshake, answers with the
// status and flags a test asks for, decodes calls in all three argument
// methods (holding its own copy of every returned position for persistent
// delta), answers them through the test's program handler, and can push raw
// bytes or close a connection whenever a test wants. It also scrambles and
// unscrambles panel payloads with a scrambler of its own.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

struct Session {
    bool hadPreamble = false;
    std::string preamble;
    std::string version;  // the 10 characters after the opening mark
    uint32_t requestFlags = 0;
    uint32_t replyFlags = 0;
    std::vector<ReceivedCall> calls;
    bool disconnectReceived = false;  // OP-DISCONNECT
    bool closedByClient = false;
    bool protocolError = false;
};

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

private:
    struct Connection;
    void AcceptLoop();
    void Serve(Connection& c);
    // What follows the call: nothing on a framing fault.
    std::optional<After> ServeCall(Connection& c, size_t sessionIndex);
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

// An OP-PANEL-DATA message: 0x7F 0x33 BE32 length, LE16 type, payload, 0x7F.
Bytes PanelDataMessage(uint16_t type, const Bytes& payload);
// The payload of a scramble-key message (type 115): key XOR mask.
Bytes ScrambleKeyPayload(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& mask);

}  // namespace talv_test
