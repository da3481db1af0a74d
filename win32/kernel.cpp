// Kernel services: global memory blocks behind 32-bit handles, the version,
// process and thread ids, the last error, and the clock's GetTickCount and
// Sleep (which moves the test clock, or waits on a real display).
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <vector>

#include "win32/clock.h"
#include "win32/handle_table.h"
#include "win32/kernel.h"
#include "win32/system.h"

namespace w32 {
namespace {

struct MemoryBlock : Object {
    static constexpr Kind kKind = Kind::Memory;
    MemoryBlock() : Object(kKind) {}
    std::vector<uint8_t> bytes;
    UINT flags = 0;
    int locks = 0;
};

// Blocks stay where they are while they live: a pointer from GlobalLock is
// good until GlobalFree or GlobalReAlloc.
constexpr size_t kMaxBlock = size_t{1} << 31;

thread_local DWORD lastError = 0;

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    EnsureWindowSystem();
    if (bytes > kMaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto block = std::make_unique<MemoryBlock>();
    block->bytes.assign(bytes ? bytes : 1, 0);  // always zeroed: no stale data leaks
    block->bytes.resize(bytes);
    block->flags = flags;
    return AddObject(std::move(block));
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, UINT flags) {
    MemoryBlock* b = Find<MemoryBlock>(handle);
    if (!b || bytes > kMaxBlock) return 0;
    if (flags & GMEM_MODIFY) {
        b->flags = flags & ~GMEM_MODIFY;
        return handle;
    }
    // A locked block never moves: pointers from GlobalLock stay good.
    if (b->locks > 0 && bytes > b->bytes.capacity()) return 0;
    b->bytes.resize(bytes, 0);
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
    MemoryBlock* b = Find<MemoryBlock>(handle);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++b->locks;
    if (b->bytes.empty()) b->bytes.reserve(1);
    return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle) {
    MemoryBlock* b = Find<MemoryBlock>(handle);
    if (!b || b->locks == 0) return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    if (!Find<MemoryBlock>(handle)) return handle;  // failure answers the handle
    TakeObject(handle);
    return 0;
}

size_t GlobalSize(HGLOBAL handle) {
    MemoryBlock* b = Find<MemoryBlock>(handle);
    return b ? b->bytes.size() : 0;
}

UINT GlobalFlags(HGLOBAL handle) {
    MemoryBlock* b = Find<MemoryBlock>(handle);
    if (!b) return 0x8000;  // GMEM_INVALID_HANDLE
    return (b->flags & 0xFF00) | static_cast<UINT>(std::min(b->locks, 0xFF));
}

DWORD GetVersion() {
    // Version 4.0, build 1381, of the NT line (bit 31 clear).
    return (1381u << 16) | (0u << 8) | 4u;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

DWORD GetTickCount() { return Now(); }

void Sleep(DWORD milliseconds) { SleepFor(milliseconds); }

}  // extern "C"
