// Feeds arbitrary bytes, as a server would send them, to the receive paths of
// the client: a call reply into caller areas (with persistent delta on), the
// handshake reply, the probe of a kept connection, both decoders, and the
// transfer replies: a download, an upload, a pushed file, the server's version
// query, both version-control exchanges and the wait for a panel message. The
// first input byte picks the path; the rest arrive on a socket whose sender
// then closes. Files are written only inside the fuzzer's own directory: a
// push names its file there, and a wait for a panel message that could hold a
// push (an 0x2B byte anywhere) is not fed.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "client/client_config.h"
#include "client/cobol_argument.h"
#include "client/compression.h"
#include "client/auto_version_control.h"
#include "client/connection.h"
#include "client/exported_calls.h"
#include "client/file_transfer.h"
#include "client/remote_call.h"
#include "client/task_data.h"
#include "runtime/bytes.h"
#include "win32/kernel.h"

namespace {

// A Windows directory whose talverin.ini drops the error log, so that the
// texts are still composed but nothing is written.
std::string gIniDir;
void RemoveIniDir() {
    for (const char* name : {"talverin.ini", "source.bin", "dest.bin", "download.bin", "pushed.bin"})
        std::remove((gIniDir + "/" + name).c_str());
    rmdir(gIniDir.c_str());
}

// The bytes a push begins with, naming a file in the fuzzer's directory,
// followed by the input.
std::string PushNamingOwnFile(const uint8_t* data, size_t size) {
    std::string bytes(talv::kFileNameField, '\0');
    std::string name = gIniDir + "/pushed.bin";
    bytes.replace(0, name.size(), name);
    bytes.append(reinterpret_cast<const char*>(data), size);
    return bytes;
}

void SetUpOnce() {
    static bool done = [] {
        char pattern[] = "/tmp/talvfuzz.XXXXXX";
        std::string dir = gIniDir = mkdtemp(pattern);
        std::atexit(RemoveIniDir);
        std::ofstream(dir + "/talverin.ini")
            << "[ServerConfig]\nLogFileName=null\n[RemotePrograms]\nPROG=S\n[ManualVersionControl]\nDefaultDir=" << dir
            << "/\n[AutoVersionControlSourceFiles]\nsource.bin=" << dir << "/\n[AutoVersionControlDestFiles]\ndest.bin="
            << dir << "/\n";
        std::ofstream(dir + "/source.bin") << std::string(12000, 's');
        setenv("WINDIR", dir.c_str(), 1);
        talv::ClientInit();
        return true;
    }();
    (void)done;
}

constexpr size_t kGuard = 16;

struct Areas {
    uint8_t memory[kGuard + 16 + kGuard + 64 + kGuard + 8 + kGuard];
    uint8_t entries[3 * 16];
    Areas() {
        std::memset(memory, 0xEE, sizeof memory);
        Set(0, kGuard, 16, 0);
        Set(1, kGuard + 16 + kGuard, 64, 0);
        Set(2, kGuard + 16 + kGuard + 64 + kGuard, 0, 8);  // zero length, room 8
    }
    void Set(int i, size_t at, uint32_t length, uint32_t room) {
        kiv::StoreU64(entries + 16 * i, reinterpret_cast<uintptr_t>(memory + at));
        kiv::StoreU32(entries + 16 * i + 8, length);
        kiv::StoreU32(entries + 16 * i + 12, room);
    }
    void CheckGuards() const {
        const size_t guards[] = {0, kGuard + 16, kGuard + 16 + kGuard + 64, kGuard + 16 + kGuard + 64 + kGuard + 8};
        for (size_t g : guards)
            for (size_t i = g; i < g + kGuard; ++i)
                if (memory[i] != 0xEE) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size < 1 || size > 32768) return 0;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    int buffer = 256 * 1024;
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    const uint8_t path = data[0];
    std::string fed(reinterpret_cast<const char*>(data + 1), size - 1);
    if (path % 12 == 7) fed = PushNamingOwnFile(data + 1, size - 1);
    if (path % 12 == 10 && fed.find('\x2B') != std::string::npos) {
        close(pair[0]);
        close(pair[1]);
        return 0;
    }
    size_t sent = 0;
    while (sent < fed.size()) {
        ssize_t r = write(pair[1], fed.data() + sent, fed.size() - sent);
        if (r <= 0) break;
        sent += static_cast<size_t>(r);
    }
    shutdown(pair[1], SHUT_WR);

    talv::TaskData* td = talv::CurrentTaskData();
    uint8_t status[4];
    const kiv::ByteView statusArea(status, sizeof status);
    switch (path % 12) {
    case 0: {
        Areas areas;
        talv::CobolArgumentList list(areas.entries, 3);
        talv::StandardCallClientReceive(pair[0], 0x07, "PROG", list, "S");
        areas.CheckGuards();
        break;
    }
    case 1: {
        td->clientSlot = {true, pair[0], 0};
        int socket;
        uint32_t flags;
        std::string name = "CLIENT";
        talv::ConnectAndHandshake(socket, flags, name, -1, "");
        td->clientSlot = {};
        break;
    }
    case 2:
        talv::CheckConnectionAlive(pair[0]);
        break;
    case 5:
        talv::GetFileFromServer(statusArea, pair[0], gIniDir + "/download.bin", "F");
        break;
    case 6:
        talv::SendFileToServer(statusArea, pair[0], gIniDir + "/source.bin", "F");
        break;
    case 7:
        talv::HandleCopyToClient(pair[0]);
        break;
    case 8:
        talv::ClientGetVCFInfo(pair[0]);
        break;
    case 9:
        talv::ReceiveServerFilesToClient(pair[0]);
        break;
    case 10: {
        uint32_t length = 0;
        if (HGLOBAL block = talv::GetDataFromRPCServer(pair[0], length)) GlobalFree(block);
        break;
    }
    case 11:
        talv::SendClientFilesToServer(pair[0]);
        break;
    default: {
        uint8_t area[kGuard + 64 + kGuard];
        std::memset(area, 0xEE, sizeof area);
        uint32_t counter = 0;
        kiv::ByteView view(area + kGuard, 64);
        if (path % 12 == 3) talv::ClientUncompressArgument(pair[0], view, path, counter);
        else talv::ApplyDeltaData(pair[0], view.Sub(0, path), counter);
        for (size_t i = 0; i < kGuard; ++i)
            if (area[i] != 0xEE || area[kGuard + 64 + i] != 0xEE) std::abort();
        break;
    }
    }
    close(pair[0]);
    close(pair[1]);
    return 0;
}
