// Kernel services: global memory blocks, libraries by the project's naming
// rule, the version and the ids.
#include <unistd.h>

#include <cstring>

#include "tests/win32/win32_test_support.h"

namespace w32test {
namespace {

class Kernel : public Win32Test {};

TEST_F(Kernel, GlobalBlocksLockUnlockAndFree) {
    HGLOBAL h = GlobalAlloc(GHND, 100);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GlobalSize(h), 100u);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << "zeroed";
    std::memset(p, 0xAB, 100);
    EXPECT_EQ(GlobalLock(h), p);  // a second lock, the same place
    EXPECT_TRUE(GlobalUnlock(h));  // still locked once
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));  // not locked at all
    // A locked block does not move, so it cannot grow past its room.
    GlobalLock(h);
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE), 0u);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 200, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 200u);
    auto* q = static_cast<uint8_t*>(GlobalLock(h));
    EXPECT_EQ(q[99], 0xAB);
    EXPECT_EQ(q[150], 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0u);
    EXPECT_EQ(GlobalFree(h), h);  // stale: refused
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, size_t{1} << 40), 0u);
}

TEST_F(Kernel, LibrariesAreFoundByTheNamingRule) {
    using Fn = int (*)();
    struct Case {
        const char* name;
        int answer;  // 0: not found
    };
    const Case cases[] = {
        {"W32PROBE.DLL", 42},  // "libw32probe.so" beside the program
        {"w32probe", 42},
        {"W32Exact.dll", 7},   // "W32Exact.so" beside the program
        {"NoSuchLibrary.dll", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        HMODULE m = LoadLibraryA(c.name);
        if (!c.answer) {
            EXPECT_EQ(m, 0u) << c.name;
            continue;
        }
        ASSERT_NE(m, 0u) << c.name;
        FARPROC f = GetProcAddress(m, "Probe");
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(f))(), c.answer) << c.name;
        EXPECT_EQ(GetProcAddress(m, "NoSuchEntry"), nullptr);
        EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(1)), nullptr);
        char path[512];
        EXPECT_GT(GetModuleFileNameA(m, path, sizeof path), 0u);
        EXPECT_TRUE(FreeLibrary(m));
        EXPECT_FALSE(FreeLibrary(m));
    }
    // Loaded twice, the same module until the last FreeLibrary.
    HMODULE a = LoadLibraryA("w32probe.dll"), b = LoadLibraryA("W32PROBE.DLL");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_NE(GetProcAddress(b, "Probe"), nullptr);
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(GetProcAddress(b, "Probe"), nullptr);
}

TEST_F(Kernel, VersionAndIds) {
    DWORD v = GetVersion();
    EXPECT_GE(LOBYTE(LOWORD(v)), 4);
    EXPECT_EQ(v & 0x80000000u, 0u);
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    HWND w = Make("W", WS_POPUP, 0, 0, 1, 1);
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(w, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
    SetLastError(123);
    EXPECT_EQ(GetLastError(), 123u);
}

}  // namespace
}  // namespace w32test
