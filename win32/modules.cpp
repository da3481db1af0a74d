// Libraries over dlopen. "NAME.dll" (or "NAME" without an extension) is
// looked for as "NAME.so", then "libNAME.so" in lower case, first in the
// directory of the library that asks, then through the normal dlopen search.
// Each loaded library is one module handle with a count of loads.
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "win32/handle_table.h"
#include "win32/kernel.h"
#include "win32/system.h"
#include "win32/text_buffer.h"

namespace w32 {
namespace {

// One loaded library, or the program itself when library is null. The object owns a single dlopen
// reference, given back in the destructor; loads counts the LoadLibraryA calls sharing it.
struct Module : Object {
    static constexpr Kind kKind = Kind::Module;
    Module() : Object(kKind) {}
    ~Module() override {
        if (library) dlclose(library);
    }
    void* library = nullptr;
    int loads = 0;
    std::string path;
};

// Turns a Windows name into the file names to try, in order: "bin/Foo.dll" gives "bin/Foo.so",
// then "bin/libfoo.so". Another extension, as in "foo.drv", is returned unchanged as the one
// candidate. A dot before the last slash belongs to a directory and does not count as an
// extension.
std::vector<std::string> Candidates(const std::string& name) {
    std::string stem = name;
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("/\\");
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension) {
        if (strcasecmp(name.c_str() + dot, ".dll") != 0) return {name};
        stem = name.substr(0, dot);
    }
    std::string dir, base = stem;
    if (slash != std::string::npos) {
        dir = stem.substr(0, slash + 1);
        base = stem.substr(slash + 1);
    }
    std::string lower = base;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return {dir + base + ".so", dir + "lib" + lower + ".so"};
}

// The trailing slash is kept so that a file name can be appended directly. Empty when the address
// lies in no loaded object or its path has no slash.
std::string DirectoryOf(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname) return "";
    std::string f = info.dli_fname;
    size_t slash = f.rfind('/');
    return slash == std::string::npos ? "" : f.substr(0, slash + 1);
}

// dlopen answers the same pointer for a library that is already open, so comparing pointers finds
// the existing entry. Two loads leave one Module with loads at 2 and one dlopen reference.
HMODULE Register(void* library, const std::string& path) {
    for (uint32_t h : HandlesOfKind(Kind::Module)) {
        Module* m = Find<Module>(h);
        if (m && m->library == library) {
            ++m->loads;
            dlclose(library);  // our entry already holds one reference
            return h;
        }
    }
    auto m = std::make_unique<Module>();
    m->library = library;
    m->loads = 1;
    m->path = path;
    return AddObject(std::move(m));
}

}  // namespace
}  // namespace w32

using namespace w32;

extern "C" {

HMODULE LoadLibraryA(LPCSTR name) {
    EnsureWindowSystem();
    if (!name || !*name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    bool bare = n.find('/') == std::string::npos;
    // Must be read in this exported function itself: in a helper, the return address would lie in
    // LoadLibraryA and not in the calling library.
    std::string beside = DirectoryOf(__builtin_return_address(0));
    // For "foo.dll" asked from /opt/app/ the order is /opt/app/foo.so, foo.so, /opt/app/libfoo.so,
    // libfoo.so. A name with a directory skips the caller's directory.
    for (const std::string& c : Candidates(n)) {
        std::vector<std::string> tries;
        if (bare && !beside.empty()) tries.push_back(beside + c);
        tries.push_back(c);
        for (const std::string& path : tries) {
            if (void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return Register(lib, path);
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
}

// The handle of the program itself has no library and answers FALSE, so its entry stays. When the
// count reaches 0 the object is taken from the table.
BOOL FreeLibrary(HMODULE module) {
    Module* m = Find<Module>(module);
    if (!m || !m->library) return FALSE;
    if (--m->loads <= 0) TakeObject(module);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    Module* m = Find<Module>(module);
    if (!m || !name || IS_INTRESOURCE(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = m->library ? dlsym(m->library, name) : nullptr;
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc;
    static_assert(sizeof proc == sizeof symbol, "function and data pointers differ");
    // Copies the bits because C++ does not guarantee a cast from a data pointer to a function
    // pointer.
    std::memcpy(&proc, &symbol, sizeof proc);
    return proc;
}

// The program's own entry is made on the first call and found again later by its null library.
HMODULE GetModuleHandleA(LPCSTR name) {
    EnsureWindowSystem();
    if (name) return 0;  // only the program itself is known by handle
    for (uint32_t h : HandlesOfKind(Kind::Module))
        if (Module* m = Find<Module>(h); m && !m->library) return h;
    auto m = std::make_unique<Module>();
    m->stock = true;
    m->path = "";
    return AddObject(std::move(m));
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string path;
    Module* m = Find<Module>(module);
    // Handle 0 means the program; any other handle that finds no module fails.
    if (module && !m) return 0;
    if (m && m->library) {
        path = m->path;
    } else {
        char self[4096];
        // readlink writes no terminating zero, so the string is built from the returned length.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) path.assign(self, static_cast<size_t>(n));
    }
    return static_cast<DWORD>(CopyOut(path, buffer, size));
}

}  // extern "C"
