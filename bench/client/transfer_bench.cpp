// A 50 MB file copied from the fake server over loopback with GetFileFromServer
// (in the server's 64 KB blocks, written beside the local file and renamed),
// against a plain socket copy of the same bytes into a file in the same run.
// Prints the ratio.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/support/ratio_reporter.h"
#include "client/client_config.h"
#include "client/connection.h"
#include "client/file_transfer.h"
#include "tests/support/fake_server.h"

namespace {

using Bytes = std::vector<uint8_t>;
// 50 << 20 is 52,428,800 bytes, exactly 800 server blocks of 64 KB.
constexpr size_t kFileSize = 50u << 20;
constexpr size_t kServerBlock = 64 * 1024;
// Equal to the server's block, so neither side gains from moving the data in larger pieces.
constexpr size_t kPiece = 64 * 1024;

Bytes FileContent() {
    Bytes b(kFileSize);
    uint32_t x = 12345;
    for (uint8_t& v : b) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same content in
        // every run. The byte is taken from bits 16 to 23 because the low bits of such a generator
        // repeat after very short periods.
        x = x * 1103515245u + 12345u;
        v = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

// One fake server holding the file, one client connection, and a plain
// sender of the same bytes on a socket of its own.
struct Loopback {
    Bytes content = FileContent();
    talv_test::FakeServer server;
    std::string dir;
    int clientSocket = -1;
    int plainListener = -1;
    // The thread reads content and plainListener through this, so it has to be joined before any
    // member is destroyed; the destructor's body does that.
    std::thread plainSender;

    Loopback() {
        server.SetRecording(false);
        server.SetServerFile("BIG.BIN", talv_test::ServerFile{content, 1, ""});
        server.SetTransferOptions(talv_test::TransferOptions{kServerBlock});
        char pattern[] = "/tmp/talvbench.XXXXXX";
        dir = mkdtemp(pattern);
        std::ofstream(dir + "/talverin.ini") << "[ServerConfig]\nPort=" << server.port()
                                             << "\nLogFileName=null\n[RemotePrograms]\nPROG=localhost\n";
        setenv("WINDIR", dir.c_str(), 1);
        talv::ClientInit();
        uint32_t flags = 0;
        std::string name = "localhost";
        talv::GetSocketForServer(clientSocket, flags, name);
        StartPlainSender();
    }
    ~Loopback() {
        // Shutting the listener down makes a blocked accept return with an error, which ends the
        // thread's loop; closing alone would not reliably wake it. The join also needs the
        // client's connection to be closed, as BM_PlainSocketCopy does before it returns, or the
        // thread would still be waiting in recv.
        shutdown(plainListener, SHUT_RDWR);
        close(plainListener);
        if (plainSender.joinable()) plainSender.join();
        std::filesystem::remove_all(dir);
    }
    // Sends the whole file for every request byte, on each connection in turn.
    void StartPlainSender() {
        plainListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // No port is set, so the system picks a free one and PlainPort asks for it afterwards.
        // Listening starts before the thread does, so a client that connects early waits in the
        // queue and is not refused.
        bind(plainListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(plainListener, 1);
        plainSender = std::thread([this] {
            for (int fd; (fd = accept(plainListener, nullptr, nullptr)) >= 0; close(fd)) {
                uint8_t request;
                // One byte asks for one whole file. When the client closes its end, recv returns 0
                // and the loop moves on to the next accept.
                while (recv(fd, &request, 1, MSG_WAITALL) == 1) {
                    for (size_t sent = 0; sent < content.size();) {
                        // send may take only part of the data, so the position moves by what it
                        // accepted. MSG_NOSIGNAL turns a vanished client into an error return;
                        // otherwise SIGPIPE would end the whole process.
                        ssize_t r = send(fd, content.data() + sent, content.size() - sent, MSG_NOSIGNAL);
                        if (r <= 0) break;
                        sent += static_cast<size_t>(r);
                    }
                }
            }
        });
    }
    int PlainPort() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(plainListener, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
};

Loopback& TheLoopback() {
    static Loopback loopback;
    return loopback;
}

void BM_DownloadFiftyMegabytes(benchmark::State& state) {
    Loopback& lb = TheLoopback();
    const std::string local = lb.dir + "/download.bin";
    for (auto _ : state) {
        uint8_t status[4];
        // Success needs both a zero return and the digit '0' in the last status byte. The status
        // is looked at only after a zero return.
        if (talv::GetFileFromServer(kiv::ByteView(status, 4), lb.clientSocket, local, "BIG.BIN") != 0 || status[3] != '0') {
            state.SkipWithError("download failed");
            break;
        }
    }
    // The total over all iterations, from which the library works out the bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_DownloadFiftyMegabytes)->Unit(benchmark::kMillisecond);

// The same bytes read from a plain socket and written to a new file.
void BM_PlainSocketCopy(benchmark::State& state) {
    Loopback& lb = TheLoopback();
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(lb.PlainPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const std::string local = lb.dir + "/plain.bin";
    std::vector<uint8_t> piece(kPiece);
    for (auto _ : state) {
        uint8_t request = 1;
        send(fd, &request, 1, 0);
        // Truncating makes each iteration write the file from empty. Opening and closing it stay
        // inside the timed loop, since the download also has to create its file.
        int out = open(local.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        size_t got = 0;
        while (got < kFileSize) {
            // The request is for at most what is still missing, so the last piece shrinks and got
            // can end exactly on kFileSize.
            ssize_t r = recv(fd, piece.data(), std::min(piece.size(), kFileSize - got), 0);
            // A piece counts only once it is both received and fully written. A failed open shows
            // up here too, as the write then returns -1, and the size check after the loop reports
            // it.
            if (r <= 0 || write(out, piece.data(), static_cast<size_t>(r)) != r) break;
            got += static_cast<size_t>(r);
        }
        close(out);
        if (got != kFileSize) {
            state.SkipWithError("plain copy failed");
            break;
        }
    }
    close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_PlainSocketCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The two benchmarks are timed separately and matched by these names, which must stay the same
    // as the function names.
    return bench::RunWithRatios(
        argc, argv, {{"50 MB download / plain socket copy", "BM_DownloadFiftyMegabytes", "BM_PlainSocketCopy", 2}});
}
