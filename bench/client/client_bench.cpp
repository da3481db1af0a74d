// A remote call with ten 100-byte arguments to the fake server over loopback,
// against a raw TCP exchange of the same bytes with the same server; and the
// run-length and change encodings of a 32 KB argument, against copying it.
// Prints the ratios.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "client/client_config.h"
#include "client/cobol_argument.h"
#include "client/compression.h"
#include "client/connection.h"
#include "client/remote_call.h"
#include "runtime/bytes.h"
#include "tests/support/fake_server.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kArguments = 10;
// The raw exchange writes this size into a single byte of each argument's header, so a value above
// 255 would be cut there and the two sides would no longer send the same bytes.
constexpr uint32_t kArgumentSize = 100;

// One fake server and one client connection for the whole run.
struct Loopback {
    talv_test::FakeServer server;
    std::string dir;
    int socket = -1;
    uint32_t flags = 0;
    Loopback() {
        server.SetRecording(false);
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/talvbench.XXXXXX";
        dir = mkdtemp(pattern);
        // The stream is a temporary, closed and flushed at the end of this statement, so the file
        // is complete before ClientInit runs. The port comes from the running server, which is why
        // the settings are written afresh for each run.
        std::ofstream(dir + "/talverin.ini") << "[ServerConfig]\nPort=" << server.port()
                                             << "\n[RemotePrograms]\nPROG=localhost\n";
        setenv("WINDIR", dir.c_str(), 1);
        talv::ClientInit();
        std::string name = "localhost";
        talv::GetSocketForServer(socket, flags, name);
    }
    ~Loopback() { std::filesystem::remove_all(dir); }
};
// The static is built on first use and kept until the program exits. The benchmark library may
// call a benchmark function several times while it settles the iteration count, and those calls
// then share one server and one connection.
Loopback& TheLoopback() {
    static Loopback loopback;
    return loopback;
}

// The argument data together with the table that points into it. The entries hold raw addresses
// inside areas, so areas must not be resized, and a copied CallData would still point at the
// original's bytes.
struct CallData {
    Bytes areas = Bytes(kArguments * kArgumentSize);
    uint8_t entries[kArguments * 16];
    CallData() {
        for (size_t i = 0; i < areas.size(); ++i) areas[i] = static_cast<uint8_t>('A' + i * 7 % 26);
        for (int i = 0; i < kArguments; ++i) {
            // Each entry takes 16 bytes: the address in 8, the length in 4 and a zero in 4. Entry
            // 3 starts at byte 48 and points at areas + 300.
            kiv::StoreU64(entries + 16 * i, reinterpret_cast<uintptr_t>(areas.data() + i * kArgumentSize));
            kiv::StoreU32(entries + 16 * i + 8, kArgumentSize);
            kiv::StoreU32(entries + 16 * i + 12, 0);
        }
    }
};

void BM_RemoteCallTenArguments(benchmark::State& state) {
    Loopback& lb = TheLoopback();
    CallData data;
    talv::CobolArgumentList list(data.entries, kArguments);
    for (auto _ : state) {
        // The receive is tried only after a successful send, which returns true, while a good
        // receive returns 0. SkipWithError does not leave the loop by itself, hence the break.
        if (!talv::StandardCallClientSend(lb.socket, lb.flags, "PROG", list) ||
            talv::StandardCallClientReceive(lb.socket, lb.flags, "PROG", list, "localhost") != 0) {
            state.SkipWithError("call failed");
            break;
        }
    }
}
BENCHMARK(BM_RemoteCallTenArguments);

// The same request and reply bytes over a socket of its own, written and read
// directly.
void BM_RawExchangeOfTheSameBytes(benchmark::State& state) {
    Loopback& lb = TheLoopback();
    CallData data;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(lb.server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const uint8_t handshake[] = {0x7F, 'T', 'A', 'L', 'V', 'E', 'R', 'I', 'N', '2', '1', 0, 0, 0, 0, 0x7F};
    send(fd, handshake, sizeof handshake, 0);
    uint8_t reply[2000];
    // The 7-byte answer to the handshake is taken off the socket before the loop; left there, it
    // would be read as the start of the first timed reply.
    recv(fd, reply, 7, MSG_WAITALL);
    // The header is 14 bytes and ends in 0x03E8, which is 1000, the ten arguments of 100 bytes
    // together. That total is a literal and does not follow the constants. With 105 bytes for each
    // argument and the closing 0x7F, the request comes to 1065 bytes.
    Bytes request = {0x7F, 0x22, 0, 4, 'P', 'R', 'O', 'G', 0, kArguments, 0, 0, 0x03, 0xE8};
    for (int i = 0; i < kArguments; ++i) {
        request.insert(request.end(), {0x22, 0, 0, 0, static_cast<uint8_t>(kArgumentSize)});
        request.insert(request.end(), data.areas.begin() + i * kArgumentSize,
                       data.areas.begin() + (i + 1) * kArgumentSize);
    }
    request.push_back(0x7F);
    // This gives 8 + 10 * 105 + 1 = 1059 bytes, which must stay within the 2000 bytes of reply.
    // With too large a count the receive would wait for bytes that never come; with too small a
    // one the rest would spill into the next iteration.
    const size_t replySize = 8 + kArguments * (5 + kArgumentSize) + 1;
    for (auto _ : state) {
        if (send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()) ||
            recv(fd, reply, replySize, MSG_WAITALL) != static_cast<ssize_t>(replySize)) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    close(fd);
}
BENCHMARK(BM_RawExchangeOfTheSameBytes);

// 32 KB of record-like data: text, blank filler and digits, in 80-byte lines.
Bytes Records() {
    Bytes b(32768);
    for (size_t i = 0; i < b.size(); ++i) {
        size_t col = i % 80;
        // The letters step by 11 and so never repeat side by side, which leaves the 40 blanks of
        // each line as its only run. They depend on i and not on col, so lines differ: the first
        // starts with 'a', the second with 'w' (80 * 11 % 26 = 22).
        b[i] = col < 30 ? static_cast<uint8_t>('a' + (i * 11) % 26) : col < 70 ? ' ' : static_cast<uint8_t>('0' + col % 10);
    }
    return b;
}

void BM_RunLength32K(benchmark::State& state) {
    Bytes in = Records(), out;
    for (auto _ : state) benchmark::DoNotOptimize(talv::CompressArgument(in.data(), in.size(), out));
}
BENCHMARK(BM_RunLength32K);

void BM_Changes32K(benchmark::State& state) {
    Bytes saved = Records(), in = saved, out;
    // Flipping one bit guarantees that the byte differs from the saved one. Positions 500, 1500
    // and so on to 32500 give 33 scattered single-byte changes.
    for (size_t i = 500; i < in.size(); i += 1000) in[i] ^= 0x20;
    for (auto _ : state) benchmark::DoNotOptimize(talv::DeltaEncodeArgument(saved.data(), in.data(), in.size(), out));
}
BENCHMARK(BM_Changes32K);

// The encodings and the copy in turn, within every iteration.
void BM_RunLengthAgainstMemcpy(benchmark::State& state) {
    Bytes in = Records(), out, copy(in.size());
    // Both sides run under the same state, so this one benchmark yields a ratio by itself and its
    // row in main names no second benchmark.
    bench::Interleaved(
        state, 8, [&] { benchmark::DoNotOptimize(talv::CompressArgument(in.data(), in.size(), out)); },
        [&] {
            std::memcpy(copy.data(), in.data(), in.size());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_RunLengthAgainstMemcpy);

void BM_ChangesAgainstMemcpy(benchmark::State& state) {
    Bytes saved = Records(), in = saved, out, copy(in.size());
    for (size_t i = 500; i < in.size(); i += 1000) in[i] ^= 0x20;
    bench::Interleaved(
        state, 8, [&] { benchmark::DoNotOptimize(talv::DeltaEncodeArgument(saved.data(), in.data(), in.size(), out)); },
        [&] {
            std::memcpy(copy.data(), in.data(), in.size());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_ChangesAgainstMemcpy);

// The copy on its own, for an absolute time beside the two encodings timed alone; main's table
// uses none of these three.
void BM_Memcpy32K(benchmark::State& state) {
    Bytes in = Records(), out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy32K);

}  // namespace

int main(int argc, char** argv) {
    // The rows find benchmarks by name, so renaming a function means changing its string here too.
    // A null second name marks a benchmark that measures both sides itself.
    return bench::RunWithRatios(
        argc, argv,
        {{"remote call / raw exchange", "BM_RemoteCallTenArguments", "BM_RawExchangeOfTheSameBytes", 1.5},
         {"run-length 32 KB / memcpy, in turn", "BM_RunLengthAgainstMemcpy", nullptr, 5},
         {"changes 32 KB / memcpy, in turn", "BM_ChangesAgainstMemcpy", nullptr, 10}});
}
