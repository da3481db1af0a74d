/*
 * Keeps a connection record for each process in a fixed table. Setting or getting a server socket
 * goes through CurrentTaskData, which looks up the running process's id and adds a record on first
 * use. After a fork the child's id finds no match, so it begins with an empty record of its own.
 */
#include "client/task_data.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/connection.h"

namespace talv {
namespace {

struct TaskDataEntry {
    int processId = 0;
    std::unique_ptr<TaskData> record;
};
// The TaskData records of at most 100 processes, found by process id.
using TaskDataTable = std::array<TaskDataEntry, kTaskDataProcesses>;
TaskDataTable taskDataTable;

int CurrentProcessId() { return static_cast<int>(getpid()); }

// The entry of a ServerTable index, grown to it while the index is one the
// tables can hold.
ServerConnection* ServerEntry(TaskData& td, int index) {
    if (index < 0) return nullptr;
    // With a maximum of 10 and a count of 12, index 11 grows the vector to 12 entries and index 12
    // is refused.
    size_t limit = static_cast<size_t>(std::max(GetServerCountMax(), GetServerCount()));
    size_t i = static_cast<size_t>(index);
    if (i >= td.servers.size()) {
        if (i >= limit) return nullptr;
        td.servers.resize(i + 1);
    }
    return &td.servers[i];
}

}  // namespace

TaskData* FindTaskData(int processId) {
    if (processId == 0) processId = CurrentProcessId();
    for (TaskDataEntry& e : taskDataTable)
        if (e.record && e.processId == processId) return e.record.get();
    return nullptr;
}

TaskData* AddTaskData(int processId) {
    if (!InitializeSockets()) return nullptr;
    if (processId == 0) processId = CurrentProcessId();
    // Takes the first free slot without looking for the id elsewhere; CurrentTaskData comes here
    // only after FindTaskData found nothing.
    for (TaskDataEntry& e : taskDataTable) {
        if (e.record) continue;
        TaskData* td = InitTaskDataHandle();
        if (!td) return nullptr;
        e.processId = processId;
        // From here the table owns the record, and callers only borrow the pointer.
        e.record.reset(td);
        return td;
    }
    return nullptr;  // a process beyond the table gets no record
}

TaskData* InitTaskDataHandle() {
    try {
        auto td = std::make_unique<TaskData>();
        // A negative maximum is raised to 0, as it would turn into a huge size_t.
        td->servers.resize(static_cast<size_t>(std::max(GetServerCountMax(), 0)));
        return td.release();
    } catch (const std::bad_alloc&) {
        LogClientError("Cannot allocate memory for task specific data in InitTaskDataHandle");
        return nullptr;
    }
}

TaskData* CurrentTaskData() {
    TaskData* td = FindTaskData(0);
    return td ? td : AddTaskData(0);
}

int SetServerSocket(int index, int socket, int connected, uint32_t flags) {
    TaskData* td = CurrentTaskData();
    if (!td) {
        LogClientError("Cannot get the handle of task specific data in SetServerSocket");
        return 0;
    }
    ServerConnection* entry = ServerEntry(*td, index);
    if (!entry) return 0;
    *entry = ServerConnection{connected != 0, socket, flags};
    return 1;
}

int GetServerSocket(int& socket, int index, uint32_t& flags) {
    TaskData* td = CurrentTaskData();
    if (!td) {
        LogClientError("Cannot get the handle of task specific data in GetServerSocket");
        return 0;
    }
    if (index < 0 || static_cast<size_t>(index) >= td->servers.size()) return 0;
    const ServerConnection& entry = td->servers[static_cast<size_t>(index)];
    // On a result of 0, socket and flags keep the caller's values.
    if (!entry.connected) return 0;
    socket = entry.socket;
    flags = entry.flags;
    return 1;
}

void ForgetTaskData() {
    for (TaskDataEntry& e : taskDataTable) e = TaskDataEntry{};
}

}  // namespace talv
