// TaskData: per calling process, its connections (one entry per ServerTable
// index, and the client slot that the name "CLIENT" stands for) and the saved
// argument copies of persistent delta. Owns the table of at most 100 processes;
// a forked child is a process of its own and never uses its parent's sockets.
// Calls the connection module (InitializeSockets) and the error log.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace talv {

constexpr int kSavedCopySlots = 30;
constexpr int kTaskDataProcesses = 100;

struct ServerConnection {
    bool connected = false;
    int socket = -1;
    uint32_t flags = 0;  // as the server returned them in the handshake
};

// The value the last reply returned for one argument position.
struct SavedCopy {
    bool present = false;
    std::vector<uint8_t> bytes;
};

struct TaskData {
    ServerConnection clientSlot;  // nothing fills it: "CLIENT" has no connection
    std::array<SavedCopy, kSavedCopySlots> savedCopies;
    std::vector<ServerConnection> servers;  // per ServerTable index
};

// The record of a process (0: the current one), or null.
TaskData* FindTaskData(int processId);
TaskData* AddTaskData(int processId);
TaskData* InitTaskDataHandle();
// The current process's record, created when missing (null when that fails).
TaskData* CurrentTaskData();

int SetServerSocket(int index, int socket, int connected, uint32_t flags);
// 1 with the socket and flags when the entry is connected, else 0.
int GetServerSocket(int& socket, int index, uint32_t& flags);

// Forgets every record, as at process start (sockets are not closed).
void ForgetTaskData();

}  // namespace talv
