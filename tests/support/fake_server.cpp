/*
 * Runs a scripted TCP server on the loopback address: one thread accepts clients, and each
 * accepted client gets its own thread that runs the handshake, an optional file exchange, an
 * optional test-supplied conversation and then the request loop. What a client sent is decoded and
 * kept in a per-session record, which the test reads as a copy or waits on. The test's handlers,
 * files and options, the session records and the connection list share one mutex, and a change to
 * a record also signals a condition variable. Each socket has a separate write lock, because test
 * threads may send on it too. Conversation is the server-driven side over the same connection,
 * with ServerScrambler coding its panel payloads.
 */
#include "tests/support/fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <numeric>

namespace talv_test {
namespace {

// Opens and closes the framed messages in both directions. Bodies carry their own lengths or have
// fixed sizes, so a 0x7F inside data needs no escaping.
constexpr uint8_t kMark = 0x7F;
// Longest record the encoders below emit. Record lengths travel in 16 bits, so the limit has to
// stay at or below 65535.
constexpr size_t kRecordLimit = 30000;

void PutBE16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void PutBE32(Bytes& out, uint32_t v) {
    // The shift is a signed int so that the loop can end by going below zero. 0x01020304 goes out
    // as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The server's run-length encoder: runs of 6 and more, literals between them.
Bytes RunLengthBody(const Bytes& value) {
    Bytes out;
    // Bytes from literalStart up to i have been scanned but not yet written. They go out as
    // literals when a run or the end of the value is reached.
    size_t literalStart = 0, i = 0;
    auto flushLiteral = [&](size_t end) {
        // Writes the pending bytes as records of 0x22, 16-bit length and data. 40000 pending bytes
        // become one record of 30000 and one of 10000, and nothing pending writes nothing.
        while (literalStart < end) {
            size_t n = std::min(end - literalStart, kRecordLimit);
            out.push_back(0x22);
            PutBE16(out, static_cast<uint16_t>(n));
            out.insert(out.end(), value.begin() + static_cast<long>(literalStart),
                       value.begin() + static_cast<long>(literalStart + n));
            literalStart += n;
        }
    };
    while (i < value.size()) {
        size_t run = 1;
        while (i + run < value.size() && run < kRecordLimit && value[i + run] == value[i]) ++run;
        // "ABAAAAAAC" gives a literal of 2 (AB), a run of 6 (A) and a literal of 1 (C). A run of
        // 30003 equal bytes is cut at the limit: a run record of 30000, then 3 literal bytes.
        if (run >= 6) {
            flushLiteral(i);
            out.push_back(0x21);
            PutBE16(out, static_cast<uint16_t>(run));
            out.push_back(value[i]);
            i += run;
            literalStart = i;
        } else {
            // A short run advances by only one byte and is measured again from the next one, so
            // its bytes simply join the pending literal.
            ++i;
        }
    }
    flushLiteral(value.size());
    return out;
}

// The server's change encoder: every differing span against the base.
Bytes DeltaBody(const Bytes& base, const Bytes& value) {
    Bytes out;
    // Bytes beyond the end of the base count as different, so a value longer than its base carries
    // its tail in full. A shorter value leaves no trace here; the length stated before the body
    // tells where it ends.
    auto differs = [&](size_t i) { return i >= base.size() || base[i] != value[i]; };
    size_t i = 0;
    while (i < value.size()) {
        if (!differs(i)) {
            ++i;
            continue;
        }
        // Base "ABCD" and value "AXCDE" give two records, offset 1 length 1 "X" and offset 4
        // length 1 "E". A span over the limit goes on in another record that starts where this one
        // stopped.
        size_t start = i;
        while (i < value.size() && differs(i) && i - start < kRecordLimit) ++i;
        PutBE32(out, static_cast<uint32_t>(start));
        PutBE16(out, static_cast<uint16_t>(i - start));
        out.insert(out.end(), value.begin() + static_cast<long>(start), value.begin() + static_cast<long>(i));
    }
    // Offset 0 with length 0 ends the list. A real record holds at least one byte, so even one at
    // offset 0 cannot be taken for the end.
    out.insert(out.end(), 6, 0);
    return out;
}

}  // namespace

// One accepted client. The reading members belong to the session's own thread and take no lock,
// while writing and shutting down may come from other threads and go through writeMutex.
struct FakeServer::Connection {
    int fd = -1;
    std::mutex writeMutex;
    std::thread thread;
    // Received bytes. Those before pos have been handed out already and are dropped at the next
    // successful Fill.
    Bytes buffer;
    size_t pos = 0;
    Bytes wire;  // what the last read consumed, for the record of a body

    // Blocks for more input and appends up to 64 KiB. False means that the peer closed, the socket
    // was shut down or receiving failed; a call interrupted by a signal is repeated.
    bool Fill() {
        uint8_t chunk[65536];
        ssize_t r;
        do {
            r = recv(fd, chunk, sizeof chunk, 0);
        } while (r < 0 && errno == EINTR);
        if (r <= 0) return false;
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(pos));
        pos = 0;
        buffer.insert(buffer.end(), chunk, chunk + r);
        return true;
    }
    // All or nothing: blocks until n bytes are there, and on failure neither fills out nor moves
    // pos. The bytes handed out are also added to wire, which is how ServeCall can later cut out
    // an argument's body as it was sent.
    bool Read(uint8_t* out, size_t n) {
        if (n == 0) return true;
        while (buffer.size() - pos < n)
            if (!Fill()) return false;
        std::memcpy(out, buffer.data() + pos, n);
        wire.insert(wire.end(), buffer.begin() + static_cast<long>(pos),
                    buffer.begin() + static_cast<long>(pos + n));
        pos += n;
        return true;
    }
    bool Byte(uint8_t& b) { return Read(&b, 1); }
    bool BE16(uint16_t& v) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        v = static_cast<uint16_t>(b[0] << 8 | b[1]);
        return true;
    }
    bool BE32(uint32_t& v) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        // Each byte is widened to unsigned before shifting, since a byte of 0x80 or more shifted
        // by 24 as an int would run into the sign bit.
        v = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
            static_cast<uint32_t>(b[2]) << 8 | b[3];
        return true;
    }
    void Write(const Bytes& bytes) {
        // Held for the whole message, so bytes sent by a test through SendToSession cannot land in
        // the middle of a reply from the session's thread.
        std::lock_guard<std::mutex> lock(writeMutex);
        size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // vanished client into an error return instead of a SIGPIPE that would end the test
            // process.
            ssize_t r = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return;
            done += static_cast<size_t>(r);
        }
    }
    // Shuts the socket down without closing it: a recv blocked in the session's thread returns,
    // while the descriptor number stays taken until that thread closes it. The lock keeps this
    // from meeting the close halfway.
    void Shut() {
        std::lock_guard<std::mutex> lock(writeMutex);
        if (fd >= 0) shutdown(fd, SHUT_RDWR);
    }
};

FakeServer::FakeServer(int port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only
    address.sin_port = htons(static_cast<uint16_t>(port));
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t size = sizeof address;
    // With port 0 the system picks a free port, so the number actually bound is read back here.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // The pipe lets Stop wake the acceptor out of an endless poll. If it cannot be made, both ends
    // are -1, which poll ignores.
    if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    // By default the client is accepted with the low five of its requested flags. The mask clears
    // 0x20 and 0x40, so neither file exchange in Serve runs unless a test sets its own handshake.
    handshake_ = [](const Session& s) { return HandshakeReply{0, s.requestFlags & 0x1F, {}, After::kContinue}; };
    // The default program returns each argument's value as it came.
    program_ = [](const ReceivedCall& call) {
        CallReply reply;
        for (const ReceivedArgument& a : call.arguments) reply.arguments.push_back({a.value});
        return reply;
    };
    // Started last, because the new thread uses the listener, the pipe and the handlers set above.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

FakeServer::~FakeServer() { Stop(); }

// The order matters: raise the flag, wake and join the acceptor so that no connection can be
// added, then shut the sockets to free blocked readers, and only then join the session threads.
// Later calls return at once, so the destructor may follow an explicit Stop.
void FakeServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);  // no waiter misses the flag
        if (stopping_.exchange(true)) return;
    }
    if (wake_[1] >= 0 && write(wake_[1], "x", 1) < 0) {
        // the acceptor also wakes when the listener closes
    }
    changed_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<Connection*> all;
    {
        // The lock covers only the copying of the pointers. Holding it through the joins would
        // deadlock, since the session threads take the same mutex while finishing.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& c : connections_) all.push_back(c.get());
    }
    for (Connection* c : all) c->Shut();
    changed_.notify_all();
    for (Connection* c : all)
        if (c->thread.joinable()) c->thread.join();
    close(listener_);
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

void FakeServer::SetHandshake(std::function<HandshakeReply(const Session&)> handshake) {
    std::lock_guard<std::mutex> lock(mutex_);
    handshake_ = std::move(handshake);
}

void FakeServer::SetProgram(std::function<CallReply(const ReceivedCall&)> program) {
    std::lock_guard<std::mutex> lock(mutex_);
    program_ = std::move(program);
}

// Affects only the list of received calls; the other session records are kept either way.
void FakeServer::SetRecording(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    recording_ = on;
}

std::vector<Session> FakeServer::Sessions() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_;
}

size_t FakeServer::SessionCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_.size();
}

// Waits up to 20 seconds and returns what the condition last gave, so false means timeout. The
// condition runs with the mutex held, so it must look only at the sessions passed to it and not
// call back into methods that lock.
bool FakeServer::WaitFor(const std::function<bool(const std::vector<Session>&)>& condition) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return condition(sessions_); });
}

// Sessions are numbered in the order of acceptance, and an unknown number is ignored. The mutex is
// released before writing, so a client that is slow to read does not hold up the other sessions.
void FakeServer::SendToSession(size_t i, const Bytes& bytes) {
    Connection* c = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (i < connections_.size()) c = connections_[i].get();
    }
    if (c) c->Write(bytes);
}

void FakeServer::CloseSession(size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (i < connections_.size()) connections_[i]->Shut();
}

// Copies are kept per argument position and shared by all sessions of this server, so a later
// connection can send changes against a value returned in an earlier one.
std::optional<Bytes> FakeServer::SavedCopy(size_t position) {
    std::lock_guard<std::mutex> lock(mutex_);
    return position < savedCopies_.size() ? savedCopies_[position] : std::nullopt;
}

void FakeServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0 && errno != EINTR) return;
        // Checked again after poll, because the wake-up byte and a new client may arrive together.
        if (stopping_) return;
        // Also covers an interrupted poll, where revents still has its initial 0.
        if (!(p[0].revents & POLLIN)) continue;
        int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Held until the thread is stored: a session and its connection get the same index, and
        // the new thread's first lock in Serve waits until both entries are complete.
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.emplace_back();
        connections_.push_back(std::make_unique<Connection>());
        Connection& c = *connections_.back();
        c.fd = fd;
        c.thread = std::thread([this, &c] { Serve(c); });
    }
}

// Runs one client from handshake to close on its own thread. Each way out goes through finish,
// which closes the socket.
void FakeServer::Serve(Connection& c) {
    size_t index;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        index = static_cast<size_t>(std::find_if(connections_.begin(), connections_.end(),
                                                 [&](const auto& p) { return p.get() == &c; }) -
                                    connections_.begin());
    }
    auto update = [&](const std::function<void(Session&)>& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        f(SessionAt(index));
        changed_.notify_all();
    };
    auto finish = [&](After after) {
        // A silent session keeps its socket open and neither reads nor writes until Stop raises
        // the flag and signals, which lets a test see how the client copes with no answer.
        if (after == After::kSilent) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopping_.load(); });
        }
        // Closing and setting -1 happen under the write lock, so a later SendToSession or
        // CloseSession finds no socket and does nothing.
        std::lock_guard<std::mutex> lock(c.writeMutex);
        close(c.fd);
        c.fd = -1;
    };

    // Handshake: [0xFF preamble 0xFF] 0x7F "TALVERIN21" BE32 flags 0x7F.
    uint8_t b;
    Session s;
    // A client that leaves before its first byte is recorded as having closed, not as a protocol
    // error. The comma runs the update first, then finish.
    if (!c.Byte(b)) return update([](Session& x) { x.closedByClient = true; }), finish(After::kClose);
    if (b == 0xFF) {
        s.hadPreamble = true;
        while (c.Byte(b) && b != 0xFF) s.preamble.push_back(static_cast<char>(b));
        if (!c.Byte(b)) return finish(After::kClose);
    }
    char version[10];
    uint8_t closing = 0;
    // The conditions read the stream from left to right and stop at the first failure, so their
    // order is the order of the fields on the wire.
    if (b != kMark || !c.Read(reinterpret_cast<uint8_t*>(version), 10) || !c.BE32(s.requestFlags) ||
        !c.Byte(closing) || closing != kMark) {
        update([](Session& x) { x.protocolError = true; });
        return finish(After::kClose);
    }
    s.version.assign(version, 10);
    HandshakeReply reply;
    {
        // The handshake handler runs with the mutex held, so it must not call server methods that
        // lock. The program and command handlers are copied first and run without the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        reply = handshake_(s);
    }
    s.replyFlags = reply.flags;
    // The record is published before the reply goes out, so a client that has seen its reply can
    // already be found with its version and flags.
    update([&](Session& x) { x = s; });
    // Raw bytes replace the usual seven-byte reply (mark, status, four flag bytes, mark). The
    // flags in the reply still steer the steps below.
    if (reply.raw) {
        c.Write(*reply.raw);
    } else {
        Bytes out{kMark, reply.status};
        PutBE32(out, reply.flags);
        out.push_back(kMark);
        c.Write(out);
    }
    if (reply.after != After::kContinue) return finish(reply.after);

    // Serves the client's requests: all of them, or only until its
    // OP-END-OF-LIST. Answers how the session ends, or nullopt to go on.
    auto serveRequests = [&](bool untilEndOfList) -> std::optional<After> {
        for (;;) {
            // Starts the record of consumed bytes afresh, so offsets taken in ServeCall count from
            // the start of the current request.
            c.wire.clear();
            uint8_t mark, opcode;
            // The stream ending between two requests is a normal close by the client; ending after
            // a mark or inside a request is a protocol error.
            if (!c.Byte(mark)) return update([](Session& x) { x.closedByClient = true; }), After::kClose;
            if (mark != kMark || !c.Byte(opcode)) return update([](Session& x) { x.protocolError = true; }), After::kClose;
            if (opcode == 0x23) {  // OP-DISCONNECT
                bool ok = c.Byte(mark) && mark == kMark;
                update([&](Session& x) {
                    x.disconnectReceived = ok;
                    x.protocolError = !ok;
                });
                return After::kClose;
            }
            std::optional<After> next;
            // False means malformed input or a broken transfer. Only a call fills next, so after
            // the other requests the loop simply goes on.
            if (!ServeRequest(c, index, opcode, next)) return update([](Session& x) { x.protocolError = true; }), After::kClose;
            if (next && *next != After::kContinue) return *next;
            if (untilEndOfList && opcode == 0x31) return std::nullopt;
        }
    };
    // Automatic version control: the client offers its files, then the server
    // brings the client's files up to date.
    if ((reply.flags & 0x08) && (reply.flags & 0x40)) {
        // Runs only if the reply's flags hold both 0x08 and 0x40. An empty result means the client
        // sent its end of list, and the session continues.
        if (std::optional<After> end = serveRequests(true)) return finish(*end);
    }
    // Needs both 0x10 and 0x20. Coming after the client's offers, it compares against a file list
    // that already holds what the client has just uploaded.
    if ((reply.flags & 0x10) && (reply.flags & 0x20) && !BringClientUpToDate(c, index)) {
        update([](Session& x) { x.protocolError = true; });
        return finish(After::kClose);
    }
    std::function<void(Conversation&)> conversation;
    {
        // Copied so that the conversation runs without the lock; its own methods update the
        // session record and would otherwise deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        conversation = conversation_;
    }
    if (conversation) {
        Conversation talk(*this, c, index);
        conversation(talk);
        update([](Session& x) { x.conversationDone = true; });
        if (talk.closeAfter_) return finish(After::kClose);
    }
    // Dereferencing is sound because the loop gives an empty result only when asked to stop at the
    // end of the list.
    finish(*serveRequests(false));
}

// Reads one OP-CALL after its opcode and answers it.
std::optional<After> FakeServer::ServeCall(Connection& c, size_t index) {
    // An empty result from here on means that the request could not be read to its end. A body
    // that is well framed but does not fit its stated length only clears decoded, and the call
    // still reaches the program.
    ReceivedCall call;
    uint16_t nameLength, count;
    if (!c.BE16(nameLength)) return std::nullopt;
    call.program.resize(nameLength);
    if (!c.Read(reinterpret_cast<uint8_t*>(call.program.data()), nameLength) || !c.BE16(count) ||
        !c.BE32(call.total))
        return std::nullopt;
    for (uint16_t i = 0; i < count; ++i) {
        ReceivedArgument a;
        if (!c.Byte(a.method) || !c.BE32(a.length)) return std::nullopt;
        // Marks where the encoded body begins, after the method and length, so that exactly those
        // bytes can be kept in body next to the decoded value.
        size_t bodyStart = c.wire.size();
        if (a.method == 0x22) {
            a.value.resize(a.length);
            if (!c.Read(a.value.data(), a.length)) return std::nullopt;
        } else if (a.method == 0x21) {
            a.value.reserve(a.length);
            // Records are read until the stated length is reached. The last one may overshoot: for
            // a length of 10, two records of 6 give 12 bytes, and decoded becomes false.
            while (a.value.size() < a.length) {
                uint8_t kind, fill;
                uint16_t n;
                if (!c.Byte(kind) || !c.BE16(n)) return std::nullopt;
                if (kind == 0x22) {
                    Bytes part(n);
                    if (!c.Read(part.data(), n)) return std::nullopt;
                    a.value.insert(a.value.end(), part.begin(), part.end());
                } else if (kind == 0x21 && c.Byte(fill)) {
                    a.value.insert(a.value.end(), n, fill);
                } else {
                    return std::nullopt;
                }
            }
            call.decoded = call.decoded && a.value.size() == a.length;
        } else if (a.method == 0x23) {
            std::optional<Bytes> base = SavedCopy(i);
            call.decoded = call.decoded && base && base->size() == a.length;
            // Without a saved copy of exactly the stated length, zeros take its place. The change
            // records must still be read off the stream, or the next argument would start in the
            // wrong spot.
            a.value = base && base->size() == a.length ? *base : Bytes(a.length);
            for (;;) {
                uint32_t offset;
                uint16_t n;
                if (!c.BE32(offset) || !c.BE16(n)) return std::nullopt;
                if (offset == 0 && n == 0) break;
                Bytes part(n);
                if (!c.Read(part.data(), n)) return std::nullopt;
                // The sum is made in 64 bits so that a large offset cannot wrap round and pass the
                // check. A record reaching past the end has been read by now but is not applied.
                if (uint64_t{offset} + n > a.value.size()) call.decoded = false;
                else std::copy(part.begin(), part.end(), a.value.begin() + offset);
            }
        } else {
            return std::nullopt;
        }
        a.body.assign(c.wire.begin() + static_cast<long>(bodyStart), c.wire.end());
        call.arguments.push_back(std::move(a));
    }
    uint8_t mark;
    if (!c.Byte(mark) || mark != kMark) return std::nullopt;

    std::function<CallReply(const ReceivedCall&)> program;
    uint32_t replyFlags;
    {
        // Records the call before the program runs, so a test can wait for a call whose handler is
        // still busy. The handler is copied and then run without the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        program = program_;
        replyFlags = sessions_[index].replyFlags;
        if (recording_) sessions_[index].calls.push_back(call);
        changed_.notify_all();
    }
    CallReply reply = program(call);
    // Raw bytes go out exactly as given; no copies are saved and closeAfter is not looked at.
    if (reply.kind == CallReply::kRaw) {
        c.Write(reply.raw);
        return reply.after;
    }
    uint8_t status = reply.kind == CallReply::kOk ? 0x24 : 0x26;
    // The high bit announces that the server closes after this reply: 0x24 becomes 0xA4 and 0x26
    // becomes 0xA6. A failure reply is only mark, status and mark.
    Bytes out{kMark, static_cast<uint8_t>(status | (reply.closeAfter ? 0x80 : 0))};
    if (reply.kind == CallReply::kOk) {
        PutBE16(out, static_cast<uint16_t>(reply.arguments.size()));
        uint32_t total = 0;
        for (const ReturnedArgument& r : reply.arguments)
            total += r.statedLength.value_or(static_cast<uint32_t>(r.value.size()));
        PutBE32(out, total);
        for (size_t k = 0; k < reply.arguments.size(); ++k) {
            const ReturnedArgument& r = reply.arguments[k];
            // Changes are stated against the argument that the client sent in the same position. A
            // returned argument beyond those sent has an empty base, so its whole value goes out
            // as changed.
            const Bytes base = k < call.arguments.size() ? call.arguments[k].value : Bytes{};
            uint8_t method = r.encoding == Encoding::kPlain ? 0x22 : r.encoding == Encoding::kRunLength ? 0x21 : 0x23;
            // A test's own body replaces only the encoded bytes. The method still follows the
            // encoding and the length still follows statedLength or the value, so mismatches can
            // be scripted.
            Bytes body = r.body ? *r.body
                         : r.encoding == Encoding::kPlain     ? r.value
                         : r.encoding == Encoding::kRunLength ? RunLengthBody(r.value)
                                                              : DeltaBody(base, r.value);
            out.push_back(method);
            PutBE32(out, r.statedLength.value_or(static_cast<uint32_t>(r.value.size())));
            out.insert(out.end(), body.begin(), body.end());
        }
    }
    out.push_back(kMark);
    // The copies are the server's before the client can see the reply.
    if ((replyFlags & 0x07) == 0x07 && reply.kind == CallReply::kOk) {
        // Reached only when all three low flags were granted; 0x05, for example, saves nothing.
        // Positions beyond this reply's arguments keep their earlier copies.
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t k = 0; k < reply.arguments.size(); ++k) {
            if (savedCopies_.size() <= k) savedCopies_.resize(k + 1);
            savedCopies_[k] = reply.arguments[k].value;
        }
    }
    c.Write(out);
    return reply.closeAfter ? After::kClose : reply.after;
}

// The change runs under the mutex and waiting tests are woken after it, so it must not call
// methods that lock.
void FakeServer::Update(size_t index, const std::function<void(Session&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    change(SessionAt(index));
    changed_.notify_all();
}

void FakeServer::SetServerFile(const std::string& name, ServerFile file) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored as a shared constant object: replacing a file swaps the pointer, and a transfer
    // already under way finishes with the content it began with.
    files_[name] = std::make_shared<const ServerFile>(std::move(file));
}

std::optional<ServerFile> FakeServer::ServerFileNamed(const std::string& name) {
    std::shared_ptr<const ServerFile> file = FindFile(name);
    return file ? std::optional<ServerFile>(*file) : std::nullopt;
}

std::shared_ptr<const ServerFile> FakeServer::FindFile(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : it->second;
}

// Each transfer copies the options when it starts, so a change does not touch one already running.
void FakeServer::SetTransferOptions(const TransferOptions& options) {
    std::lock_guard<std::mutex> lock(mutex_);
    transfer_ = options;
}

void FakeServer::SetRemoteCommand(std::function<std::string(const RemoteCommandRecord&)> command) {
    std::lock_guard<std::mutex> lock(mutex_);
    command_ = std::move(command);
}

void FakeServer::SetDestinationFiles(std::vector<std::string> names,
                                     std::function<std::string(const std::string&)> pushName) {
    std::lock_guard<std::mutex> lock(mutex_);
    destinationFiles_ = std::move(names);
    pushName_ = std::move(pushName);
}

void FakeServer::SetConversation(std::function<void(Conversation&)> conversation) {
    std::lock_guard<std::mutex> lock(mutex_);
    conversation_ = std::move(conversation);
}

namespace {

// The text of a zero-filled name field.
std::string FieldText(const uint8_t* field, size_t width) {
    // A field filled to its full width has no zero, so the width bounds the scan.
    size_t n = 0;
    while (n < width && field[n]) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

void PutField(Bytes& out, const std::string& text, size_t width) {
    // Text longer than the field is cut, shorter text is padded with zeros. Text of exactly the
    // width leaves no zero at the end.
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

Bytes Answer(uint8_t byte) { return Bytes{kMark, byte, kMark}; }

std::string PathOf(const std::string& name, const ServerFile* file) {
    // A file with no path of its own, or no file at all, is reported under a made-up path: "A"
    // gives "SERVER\A".
    return file && !file->path.empty() ? file->path : "SERVER\\" + name;
}

// The message has a fixed size of 523 bytes: mark, opcode, two 32-bit numbers, 512 bytes of path,
// mark.
Bytes VersionInfo(uint32_t time, uint32_t size, const std::string& path) {
    Bytes out{kMark, 0x30};
    PutBE32(out, time);
    PutBE32(out, size);
    PutField(out, path, 512);
    out.push_back(kMark);
    return out;
}

}  // namespace

// Returns whether the request was well formed and the session can go on. For a call, next also
// says what follows the reply, and an empty next counts as malformed.
bool FakeServer::ServeRequest(Connection& c, size_t index, uint8_t opcode, std::optional<After>& next) {
    uint8_t mark;
    switch (opcode) {
    case 0x22:  // OP-CALL
        next = ServeCall(c, index);
        return next.has_value();
    case 0x29: return ServeRemoteCommand(c, index);
    case 0x2A: return ServeDownload(c, index);
    case 0x2B: return ServeUpload(c, index);
    case 0x2F: return ServeVersionQuery(c, index);
    case 0x31:  // OP-END-OF-LIST
    case 0x32:  // OP-FILE-CURRENT
        if (!c.Byte(mark) || mark != kMark) return false;
        Update(index, [&](Session& x) { opcode == 0x31 ? void(x.endOfList = true) : void(++x.filesCurrent); });
        return true;
    default: return false;
    }
}

bool FakeServer::ServeRemoteCommand(Connection& c, size_t index) {
    uint8_t texts[500], mark;
    RemoteCommandRecord r;
    // Two 250-byte text fields arrive as one block, followed by the option byte and the closing
    // mark.
    if (!c.Read(texts, sizeof texts) || !c.Byte(r.option) || !c.Byte(mark) || mark != kMark) return false;
    r.first = FieldText(texts, 250);
    r.second = FieldText(texts + 250, 250);
    std::function<std::string(const RemoteCommandRecord&)> command;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        command = command_;
        sessions_[index].commands.push_back(r);
        changed_.notify_all();
    }
    std::string status = command ? command(r) : "0000";
    // The answer needs exactly four characters: "12" becomes "1200", an empty status "0000", and
    // longer ones are cut.
    status.resize(4, '0');
    Bytes out{kMark};
    out.insert(out.end(), status.begin(), status.end());
    out.push_back(kMark);
    c.Write(out);
    return true;
}

// The client sets the pace: each block is sent only on a 0x2C request, and 0x2D ends the transfer.
// An empty file answers the first request with a block of length 0 that is already marked as last.
bool FakeServer::SendFileBlocks(Connection& c, const Bytes& content, size_t blockSize, long breakAfter) {
    size_t sent = 0;
    for (;;) {
        uint8_t mark, opcode;  // the client asks for a block, or ends
        if (!c.Byte(mark) || mark != kMark || !c.Byte(opcode) || !c.Byte(mark) || mark != kMark) return false;
        if (opcode == 0x2D) return true;
        if (opcode != 0x2C) return false;
        size_t n = std::min(blockSize, content.size() - sent);
        Bytes out;
        out.reserve(n + 7);
        out.push_back(kMark);
        PutBE32(out, static_cast<uint32_t>(n));
        // Breaks off inside a block: with blocks of 100 and breakAfter 150, the first goes out
        // whole, the second states 100 bytes but carries 50, then the socket is shut down. A
        // negative value means no break. Since sent cannot have passed breakAfter, the range is
        // valid. The false result marks the session as a protocol error.
        if (breakAfter >= 0 && sent + n > static_cast<size_t>(breakAfter)) {
            out.insert(out.end(), content.begin() + static_cast<long>(sent), content.begin() + breakAfter);
            c.Write(out);
            c.Shut();
            return false;
        }
        out.insert(out.end(), content.begin() + static_cast<long>(sent), content.begin() + static_cast<long>(sent + n));
        sent += n;
        // 'Y' tells the client that this was the last block, 'N' that more follow.
        out.push_back(sent == content.size() ? 'Y' : 'N');
        out.push_back(kMark);
        c.Write(out);
    }
}

bool FakeServer::ServeDownload(Connection& c, size_t index) {
    uint8_t field[250], mark;
    if (!c.Read(field, sizeof field) || !c.Byte(mark) || mark != kMark) return false;
    const std::string name = FieldText(field, sizeof field);
    std::shared_ptr<const ServerFile> file = FindFile(name);
    TransferOptions options;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        options = transfer_;
        // The name is recorded even if no such file exists. In that case the answer is 'N', no
        // blocks follow and the session goes on.
        sessions_[index].downloads.push_back(name);
        changed_.notify_all();
    }
    c.Write(Answer(file ? 'Y' : 'N'));
    return !file || SendFileBlocks(c, file->content, options.blockSize, options.breakAfter);
}

bool FakeServer::ServeUpload(Connection& c, size_t index) {
    uint8_t field[250], mark;
    if (!c.Read(field, sizeof field) || !c.Byte(mark) || mark != kMark) return false;
    UploadRecord upload;
    upload.name = FieldText(field, sizeof field);
    TransferOptions options;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        options = transfer_;
    }
    // Called on each way out once the upload has been answered, so a transfer broken off midway is
    // recorded too, with the blocks so far and ended still unset.
    auto record = [&] {
        Update(index, [&](Session& x) { x.uploads.push_back(upload); });
    };
    if (options.refuseUploads) {
        upload.refused = true;
        c.Write(Answer('N'));
        record();
        return true;
    }
    c.Write(Answer('Y'));
    for (;;) {
        uint8_t opcode;
        if (!c.Byte(mark) || mark != kMark || !c.Byte(opcode)) return record(), false;
        if (opcode == 0x2D) {
            if (!c.Byte(mark) || mark != kMark) return record(), false;
            upload.ended = true;
            break;
        }
        uint32_t n;
        if (opcode != 0x2E || !c.BE32(n)) return record(), false;
        Bytes block(n);
        if (!c.Read(block.data(), n) || !c.Byte(mark) || mark != kMark) return record(), false;
        // Blocks count from 0, so 0 refuses the first one. A refused block is answered 'N' and
        // left out of the content but still counted, so the same block sent again is accepted.
        bool refuse = static_cast<int>(upload.blocks) == options.refuseUploadBlock;
        ++upload.blocks;
        if (!refuse) upload.content.insert(upload.content.end(), block.begin(), block.end());
        c.Write(Answer(refuse ? 'N' : 'Y'));
    }
    record();
    // The upload becomes a server file stamped with the current time, which later version queries
    // and downloads will find. Its empty path makes PathOf build one from the name.
    SetServerFile(upload.name, ServerFile{upload.content, static_cast<uint32_t>(time(nullptr)), ""});
    return true;
}

bool FakeServer::ServeVersionQuery(Connection& c, size_t index) {
    // The name field is 256 bytes wide here, against 250 in the transfer requests.
    uint8_t field[256], mark;
    if (!c.Read(field, sizeof field) || !c.Byte(mark) || mark != kMark) return false;
    const std::string name = FieldText(field, sizeof field);
    Update(index, [&](Session& x) { x.versionQueries.push_back(name); });
    std::shared_ptr<const ServerFile> file = FindFile(name);
    // An unknown file is answered too, with time 0 and size 0, rather than treated as an error.
    c.Write(file ? VersionInfo(file->time, static_cast<uint32_t>(file->content.size()), PathOf(name, file.get()))
                 : VersionInfo(0, 0, PathOf(name, nullptr)));
    return true;
}

bool FakeServer::BringClientUpToDate(Connection& c, size_t index) {
    std::vector<std::string> names;
    std::function<std::string(const std::string&)> pushName;
    TransferOptions options;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        names = destinationFiles_;
        pushName = pushName_;
        options = transfer_;
    }
    Conversation talk(*this, c, index);
    for (const std::string& name : names) {
        std::optional<VersionAnswer> answer = talk.QueryVersion(name);
        if (!answer) return false;
        std::shared_ptr<const ServerFile> file = FindFile(name);
        // Against a server file of time 200 and size 50, a client's 150/50 and 300/49 are stale,
        // while 200/50 and 300/50 are current. A name the server does not have counts as current.
        bool stale = file && (answer->time < file->time || answer->size != file->content.size());
        if (!stale) {
            c.Write(Bytes{kMark, 0x32, kMark});
            continue;
        }
        std::string target = pushName ? pushName(answer->localName) : answer->localName;
        PushRecord push = talk.Push(target, file->content, options.blockSize, options.breakAfter);
        // A client that declines to create the file just moves the loop to the next name. A push
        // that was begun but not finished leaves the stream at an unknown point, so the session
        // ends.
        if (push.created && !push.completed) return false;
    }
    c.Write(Bytes{kMark, 0x31, kMark});
    return true;
}

bool Conversation::SendPanel(uint16_t type, const Bytes& payload) {
    Bytes body = payload;
    // Only the payload is scrambled, in a copy; the length and type around it stay readable.
    if (scrambler_) scrambler_->Scramble(body);
    c_.Write(PanelDataMessage(type, body));
    return c_.fd >= 0;
}

bool Conversation::SendScrambleKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& mask) {
    // The key message itself goes out unscrambled, even when an earlier key is in force. The new
    // key applies from the next payload on, in both directions, and a key whose first byte is 0
    // turns scrambling off.
    c_.Write(PanelDataMessage(115, ScrambleKeyPayload(key, mask)));
    ServerScrambler s(key);
    scrambler_.reset();
    if (s.on()) scrambler_.emplace(key);
    return c_.fd >= 0;
}

std::optional<Bytes> Conversation::ReceivePanelReply() {
    uint8_t mark, opcode;
    uint32_t n;
    if (!c_.Byte(mark) || mark != kMark || !c_.Byte(opcode) || opcode != 0x33 || !c_.BE32(n)) return std::nullopt;
    Bytes reply(n);
    if (!c_.Read(reply.data(), n) || !c_.Byte(mark) || mark != kMark) return std::nullopt;
    // The whole reply body is unscrambled before it is recorded, so the session record holds plain
    // bytes.
    if (scrambler_) scrambler_->Unscramble(reply);
    server_.Update(session_, [&](Session& x) { x.panelReplies.push_back(reply); });
    return reply;
}

// The server leads here: it asks the client to create the file and then waits for an answer after
// each block. The record is added at whichever exit is taken, so created, answers and completed
// show how far it got.
PushRecord Conversation::Push(const std::string& localName, const Bytes& content, size_t blockSize, long breakAfter) {
    PushRecord push;
    push.localName = localName;
    auto record = [&] {
        server_.Update(session_, [&](Session& x) { x.pushes.push_back(push); });
        return push;
    };
    Bytes open{kMark, 0x2B};
    PutField(open, localName, 250);
    open.push_back(kMark);
    c_.Write(open);
    uint8_t mark, answer;
    if (!c_.Byte(mark) || mark != kMark || !c_.Byte(answer) || !c_.Byte(mark) || mark != kMark) return record();
    push.created = answer == 'Y';
    if (!push.created) return record();
    size_t sent = 0;
    // Empty content skips the loop: the client gets only the request to create the file and the
    // end message, and the push counts as completed.
    while (sent < content.size()) {
        size_t n = std::min(blockSize, content.size() - sent);
        Bytes out{kMark, 0x2E};
        PutBE32(out, static_cast<uint32_t>(n));
        // Same cut as in SendFileBlocks: the header states the full block, the data stops at
        // breakAfter, and the socket is shut down.
        if (breakAfter >= 0 && sent + n > static_cast<size_t>(breakAfter)) {
            out.insert(out.end(), content.begin() + static_cast<long>(sent), content.begin() + breakAfter);
            c_.Write(out);
            c_.Shut();
            return record();
        }
        out.insert(out.end(), content.begin() + static_cast<long>(sent), content.begin() + static_cast<long>(sent + n));
        out.push_back(kMark);
        c_.Write(out);
        if (!c_.Byte(mark) || mark != kMark || !c_.Byte(answer) || !c_.Byte(mark) || mark != kMark) return record();
        push.answers.push_back(answer);
        // Any answer but 'Y' abandons the push without an end message and leaves completed unset.
        if (answer != 'Y') return record();
        sent += n;
    }
    c_.Write(Bytes{kMark, 0x2D, kMark});
    push.completed = true;
    return record();
}

std::optional<VersionAnswer> Conversation::QueryVersion(const std::string& name) {
    Bytes query{kMark, 0x2F};
    PutField(query, name, 256);
    query.push_back(kMark);
    c_.Write(query);
    VersionAnswer a;
    a.name = name;
    uint8_t mark, opcode, path[512];
    // Reads the same 523-byte layout that VersionInfo builds. A different opcode or a closed
    // stream gives an empty result and records nothing.
    if (!c_.Byte(mark) || mark != kMark || !c_.Byte(opcode) || opcode != 0x30 || !c_.BE32(a.time) ||
        !c_.BE32(a.size) || !c_.Read(path, sizeof path) || !c_.Byte(mark) || mark != kMark)
        return std::nullopt;
    a.localName = FieldText(path, sizeof path);
    server_.Update(session_, [&](Session& x) { x.versionAnswers.push_back(a); });
    return a;
}

void Conversation::SendRaw(const Bytes& bytes) { c_.Write(bytes); }

std::string Conversation::Preamble() { return server_.Sessions().at(session_).preamble; }

// Builds 256 substitution tables and their inverses from the key. Byte 0 only switches scrambling
// on; bytes 1 to 4, 6 to 9 and 11 to 14 form three little-endian words, and bytes 5, 10 and 15 are
// not used.
ServerScrambler::ServerScrambler(const std::array<uint8_t, 16>& key)
    : on_(key[0] != 0), forward_(256), inverse_(256) {
    auto word = [&](int at) {
        return static_cast<uint32_t>(key[at]) | static_cast<uint32_t>(key[at + 1]) << 8 |
               static_cast<uint32_t>(key[at + 2]) << 16 | static_cast<uint32_t>(key[at + 3]) << 24;
    };
    uint32_t x = word(1), y = word(6);
    const uint32_t z = word(11);
    for (int k = 0; k < 256; ++k) {
        std::array<uint32_t, 256> sortKey;
        for (uint32_t& v : sortKey) {
            // Each step adds the last two values, modulo 2^32, and XORs in z. With x=1, y=2 and
            // z=0 the keys run 3, 5, 8. The state carries over from table to table, so the tables
            // must be built in this order.
            uint32_t t = (y + x) ^ z;
            x = y;
            y = t;
            v = t;
        }
        std::array<uint8_t, 256> order;
        std::iota(order.begin(), order.end(), 0);
        // Sorting the numbers 0 to 255 by their keys gives a permutation, so each table can be
        // inverted. The sort must be stable: equal keys keep their numeric order, and the table
        // depends on the key alone.
        std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return sortKey[a] < sortKey[b]; });
        forward_[k] = order;
        // If order[0] is 7, byte 0 scrambles to 7 and the inverse maps 7 back to 0.
        for (int j = 0; j < 256; ++j) inverse_[k][order[j]] = static_cast<uint8_t>(j);
    }
}

void ServerScrambler::Scramble(Bytes& payload) const {
    if (!on_) return;
    // The table is chosen by position, and position 256 uses table 0 again. Each payload starts at
    // table 0, so messages do not depend on earlier ones.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = forward_[i % 256][payload[i]];
}

void ServerScrambler::Unscramble(Bytes& reply) const {
    if (!on_) return;
    for (size_t i = 0; i < reply.size(); ++i) reply[i] = inverse_[i % 256][reply[i]];
}

Bytes PanelDataMessage(uint16_t type, const Bytes& payload) {
    Bytes out{kMark, 0x33};
    // The length counts the two type bytes as well and is big-endian, while the type goes low byte
    // first. Type 115 with 16 payload bytes gives length 18 and type bytes 73 00.
    PutBE32(out, static_cast<uint32_t>(payload.size() + 2));
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(static_cast<uint8_t>(type >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
    out.push_back(kMark);
    return out;
}

Bytes ScrambleKeyPayload(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& mask) {
    Bytes out(16);
    // XOR with the same mask gives the key back, so a receiver needs the mask to read it.
    for (size_t i = 0; i < 16; ++i) out[i] = key[i] ^ mask[i];
    return out;
}

}  // namespace talv_test
