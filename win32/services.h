// Small services of the platform: help (no help viewer exists here, so
// WinHelpA answers as the platform does when it cannot show a help file),
// starting programs (WinExec runs the program itself, never a shell), ending
// the application on a fatal error, cursor and icon files, drawing icons,
// and the registry (read from a text file of ours, registry.h).
#pragma once

#include "win32/base_types.h"

typedef uint32_t HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003,
               HELP_HELPONHELP = 0x0004, HELP_SETINDEX = 0x0005, HELP_SETCONTENTS = 0x0005,
               HELP_CONTEXTPOPUP = 0x0008, HELP_FORCEFILE = 0x0009, HELP_FINDER = 0x000B,
               HELP_KEY = 0x0101, HELP_COMMAND = 0x0102, HELP_PARTIALKEY = 0x0105,
               HELP_MULTIKEY = 0x0201, HELP_SETWINPOS = 0x0203;
constexpr UINT DI_MASK = 0x0001, DI_IMAGE = 0x0002, DI_NORMAL = 0x0003, DI_COMPAT = 0x0004,
               DI_DEFAULTSIZE = 0x0008;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000, HKEY_CURRENT_USER = 0x80000001,
               HKEY_LOCAL_MACHINE = 0x80000002, HKEY_USERS = 0x80000003,
               HKEY_CURRENT_CONFIG = 0x80000005;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001, KEY_ENUMERATE_SUB_KEYS = 0x0008, KEY_READ = 0x20019;
constexpr DWORD ERROR_BAD_FORMAT = 11, ERROR_PATH_NOT_FOUND = 3, ERROR_MORE_DATA = 234,
                ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD REG_NONE = 0, REG_SZ = 1;

extern "C" {

// FALSE for every request that would show help, unless a test gave the
// headless system a viewer; HELP_QUIT answers TRUE.
BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data);
// The command line split into words (double quotes group blanks into one word
// and are taken away), the first word the program looked up along PATH.
// Above 31 when it started; ERROR_FILE_NOT_FOUND or ERROR_BAD_FORMAT when not.
UINT WinExec(LPCSTR commandLine, UINT show);
// The text on standard error, then exit with status 1.
[[noreturn]] void FatalAppExitA(UINT action, LPCSTR text);

HCURSOR LoadCursorFromFileA(LPCSTR fileName);
// index -1 answers how many icons the file has; 1 for a file that is no icon file.
HICON ExtractIconA(HINSTANCE instance, LPCSTR fileName, UINT index);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                UINT flags);

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD size);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD size, LPDWORD reserved, LPSTR className,
                   LPDWORD classSize, FILETIME* written);
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR value, LPLONG size);
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegCloseKey(HKEY key);

}  // extern "C"

namespace w32 {
void ResetHelp();  // no viewer, no requests seen
}  // namespace w32
