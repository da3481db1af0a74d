// The kernel-side services the display layer and the client call as platform:
// global memory blocks, libraries over dlopen, the version, process and thread
// ids, the last error, and the clock (GetTickCount and Sleep run on the one
// clock of the window system, which tests drive: win32/headless.h).
//
// Library names follow the project's rule: "NAME.dll" (or a name without an
// extension) is looked for as "NAME.so", then "libNAME.so" in lower case, first
// beside the library that asks, then through the normal dlopen search.
#pragma once

#include "win32/base_types.h"

typedef intptr_t(WINAPI* FARPROC)();

constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_NOCOMPACT = 0x0010,
               GMEM_NODISCARD = 0x0020, GMEM_ZEROINIT = 0x0040, GMEM_MODIFY = 0x0080,
               GMEM_DISCARDABLE = 0x0100, GMEM_SHARE = 0x2000, GMEM_DDESHARE = 0x2000,
               GHND = 0x0042, GPTR = 0x0040;
constexpr DWORD ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_NOT_ENOUGH_MEMORY = 8,
                ERROR_INVALID_HANDLE = 6, ERROR_INVALID_PARAMETER = 87,
                ERROR_PROC_NOT_FOUND = 127, ERROR_MOD_NOT_FOUND = 126,
                ERROR_INVALID_WINDOW_HANDLE = 1400, ERROR_CLASS_ALREADY_EXISTS = 1410,
                ERROR_CLASS_DOES_NOT_EXIST = 1411, ERROR_CLASS_HAS_WINDOWS = 1412,
                ERROR_CANNOT_FIND_WND_CLASS = 1407, ERROR_INVALID_INDEX = 1413,
                ERROR_TIMEOUT = 1460;

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
UINT GlobalFlags(HGLOBAL block);

HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

DWORD GetVersion();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
DWORD GetLastError();
void SetLastError(DWORD error);

DWORD GetTickCount();
void Sleep(DWORD milliseconds);

}  // extern "C"
