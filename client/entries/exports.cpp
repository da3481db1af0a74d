// The twelve exported entries of the client, with the C calling convention, in
// libdm6cl32.so and in the program dm6cl32. Nothing may unwind into a COBOL
// caller: each entry catches everything at its boundary (a failure there is
// taken as no memory, or as no socket and no message). Each entry connects the
// client to the process's window system first.
//
// The 16-bit argument count arrives as an int of which the low 16 bits count.
// Names given as C texts are read up to their zero byte; program and server
// names of more than 79 characters are refused, and the caller's text is
// never written.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "client/client_log.h"
#include "client/cobol_argument.h"
#include "client/exported_calls.h"
#include "client/remote_call.h"
#include "client/result_codes.h"
#include "client/window_hooks.h"

#define TALV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr size_t kLongestName = 79;

template <class Result, class Operation>
Result Guarded(Result onFailure, Operation operation) {
    try {
        talv::InstallClientWindowHooks();
        return operation();
    } catch (...) {
        return onFailure;
    }
}

talv::CobolArgumentList Arguments(int count, void* entries) {
    return talv::CobolArgumentList(entries, count & 0xFFFF);
}

// A caller's name text, or false when it is longer than the client handles.
bool NameText(const char* text, std::string& name, const char* routine) {
    size_t n = text ? strnlen(text, kLongestName + 1) : 0;
    if (n > kLongestName) {
        talv::LogClientError(std::string("A name longer than 79 characters was passed to ") + routine);
        return false;
    }
    name.assign(text ? text : "", n);
    return true;
}

}  // namespace

TALV_EXPORT int CallServer(const char* programName, int count, void* arguments) {
    return Guarded(talv::kCallNoMemory, [&] {
        std::string name;
        if (!NameText(programName, name, "CallServer")) return talv::kNoServerForProgram;
        return talv::CallServer(name, Arguments(count, arguments));
    });
}

TALV_EXPORT int RemoteCommand(void*, int count, void* arguments) {
    return Guarded(talv::kCallNoMemory, [&] { return talv::RemoteCommand(Arguments(count, arguments)); });
}

TALV_EXPORT int RemoteCopy(void*, int count, void* arguments) {
    return Guarded(talv::kCallNoMemory, [&] { return talv::RemoteCopy(Arguments(count, arguments)); });
}

TALV_EXPORT int IntCallRemoteProgram(void*, int count, void* arguments) {
    return Guarded(talv::kCallNoMemory, [&] { return talv::IntCallRemoteProgram(Arguments(count, arguments)); });
}

TALV_EXPORT int IntSetPrgServer(void*, int count, void* arguments) {
    return Guarded(talv::kNoConnection, [&] { return talv::IntSetPrgServer(Arguments(count, arguments)); });
}

TALV_EXPORT int IntVersionCheck(void*, int count, void* arguments) {
    return Guarded(talv::kCallNoMemory, [&] { return talv::IntVersionCheck(Arguments(count, arguments)); });
}

TALV_EXPORT int ConnectToRPCServerEx(const char* serverName, int port, const char* preamble) {
    return Guarded(0, [&] {
        std::string name;
        if (!NameText(serverName, name, "ConnectToRPCServer")) return 0;
        return talv::ConnectToRPCServer(name, port, preamble ? preamble : "");
    });
}

TALV_EXPORT int ConnectToRPCServer(const char* serverName, int port) {
    return ConnectToRPCServerEx(serverName, port, "");
}

TALV_EXPORT int DisconnectFromRPCServer(int socket) {
    return Guarded(1, [&] { return talv::DisconnectFromRPCServer(socket); });
}

TALV_EXPORT uint32_t GetDataFromRPCServer(int socket, uint32_t* length) {
    return Guarded(uint32_t{0}, [&] {
        uint32_t n = 0;
        uint32_t block = talv::GetDataFromRPCServer(socket, n);
        if (block && length) *length = n;
        return block;
    });
}

TALV_EXPORT int SendDataToRPCServer(int socket, const void* data, uint32_t length) {
    return Guarded(0, [&] {
        if (!data && length) return 0;
        return talv::SendDataToRPCServer(socket, static_cast<const uint8_t*>(data), length);
    });
}

TALV_EXPORT int StandardCallClientReceive(int socket, unsigned flags, const char* programName, int count,
                                          void* arguments, const char* serverName) {
    return Guarded(talv::kCallNoMemory, [&] {
        std::string program, server;
        if (!NameText(programName, program, "StandardCallClientReceive") ||
            !NameText(serverName, server, "StandardCallClientReceive"))
            return talv::kNoServerForProgram;
        return talv::StandardCallClientReceive(socket, flags, program, Arguments(count, arguments), server);
    });
}
