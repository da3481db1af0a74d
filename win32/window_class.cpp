// Window classes: registration by name (compared without case, as on the
// platform), atoms, class data, and the classes the window system registers
// itself.
#include <strings.h>

#include <cstring>
#include <list>

#include "win32/kernel.h"
#include "win32/text_buffer.h"
#include "win32/window.h"

namespace w32 {
namespace {

// The single registry behind FindClass, Register and UnregisterClassA; Classes() builds it on
// first use.
struct ClassTable {
    std::list<WindowClass> list;  // stable addresses: windows point at their class
    // Atoms are handed out from 0xC000 up. Register sets the counter back to 0xC000 when the
    // 16-bit value overflows, so 0, its failure result, is not used as an atom.
    ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
    static ClassTable classes;
    return classes;
}

// Linear search without regard to case, so "Button" and "BUTTON" name one class. The pointer
// returned leads into the list and holds until that class is removed.
WindowClass* FindByName(const std::string& name) {
    for (WindowClass& c : Classes().list)
        if (strcasecmp(c.name.c_str(), name.c_str()) == 0) return &c;
    return nullptr;
}

// Walks the live window handles and compares class pointers, not names. UnregisterClassA needs the
// answer because a window keeps a raw pointer to its class record.
bool ClassHasWindows(const WindowClass* cls) {
    for (uint32_t h : HandlesOfKind(Kind::Window))
        if (Window* w = Win(h); w && w->cls == cls) return true;
    return false;
}

// Common path of both registration calls and of AddSystemClass. Returns the new atom, or 0 with
// the last error set when the name is missing, empty or an integer, when an extra size lies
// outside 0 to 40000, or when the name is already taken.
ATOM Register(const WNDCLASSA& wc, HICON smallIcon, bool system) {
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpszClassName[0] ||
        wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindByName(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass c;
    c.name = wc.lpszClassName;
    c.atom = Classes().nextAtom++;
    if (Classes().nextAtom == 0) Classes().nextAtom = 0xC000;
    c.style = wc.style;
    c.proc = wc.lpfnWndProc;
    c.classExtra = wc.cbClsExtra;
    c.windowExtra = wc.cbWndExtra;
    c.instance = wc.hInstance;
    c.icon = wc.hIcon;
    c.smallIcon = smallIcon;
    c.cursor = wc.hCursor;
    c.background = wc.hbrBackground;
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c.menuName = wc.lpszMenuName;
    // Class extra bytes start as zero, and their count is fixed here: ReadExtra and WriteExtra
    // check slots against this vector's size.
    c.extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    c.system = system;
    Classes().list.push_back(std::move(c));
    return Classes().list.back().atom;
}

}  // namespace

WindowClass* FindClass(LPCSTR name) {
    if (!name) return nullptr;
    // An integer in place of a name is an atom; it is compared by value and must not be
    // dereferenced as text.
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (WindowClass& c : Classes().list)
            if (c.atom == atom) return &c;
        return nullptr;
    }
    return FindByName(name);
}

ATOM AddSystemClass(const WNDCLASSA& wc) { return Register(wc, 0, true); }

// Frees the class records, so no window that points at one may remain. The atom counter is not set
// back.
void ResetClasses() { Classes().list.clear(); }

}  // namespace w32

using namespace w32;

extern "C" {

ATOM RegisterClassA(const WNDCLASSA* wc) {
    EnsureWindowSystem();
    if (!wc) return 0;
    return Register(*wc, 0, false);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    EnsureWindowSystem();
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The extended form adds only its size field and the small icon, so the rest is repacked in
    // WNDCLASSA member order and the icon travels separately.
    WNDCLASSA a{wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    return Register(a, wc->hIconSm, false);
}

// Takes a name or an atom and ignores the instance. A system class is reported as nonexistent, and
// a class with live windows stays, since removing it would leave their cls pointers dangling.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    EnsureWindowSystem();
    WindowClass* cls = FindClass(className);
    if (!cls || cls->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (ClassHasWindows(cls)) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Classes().list.remove_if([cls](const WindowClass& c) { return &c == cls; });
    return TRUE;
}

// The name and menu strings returned point into the class record, so they hold only while the
// class stays registered. The small icon has no place in WNDCLASSA and is left out.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
    EnsureWindowSystem();
    WindowClass* cls = FindClass(className);
    if (!cls || !wc) return FALSE;
    *wc = WNDCLASSA{cls->style, cls->proc, cls->classExtra, cls->windowExtra, cls->instance,
                    cls->icon, cls->cursor, cls->background,
                    cls->menuName.empty() ? nullptr : cls->menuName.c_str(), cls->name.c_str()};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
    Window* w = Win(hwnd);
    if (!w || size <= 0) return 0;
    return CopyOut(w->cls->name, buffer, static_cast<size_t>(size));
}

// The named indexes are negative; a non-negative one addresses eight extra bytes at that byte
// offset. With 12 extra bytes, offset 4 is the last that fits (4 + 8 = 12).
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    switch (index) {
    case GCL_HBRBACKGROUND: return c.background;
    case GCL_HCURSOR: return c.cursor;
    case GCL_HICON: return c.icon;
    case GCL_HICONSM: return c.smallIcon;
    case GCL_HMODULE: return c.instance;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.windowExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.classExtra);
    case GCL_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default: {
        uint64_t v;
        if (ReadExtra(c.extra, index, 8, v)) return static_cast<ULONG_PTR>(v);
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    }
}

// The 32-bit form reads four extra bytes instead of eight and returns the procedure as an id,
// because a 64-bit pointer would be cut off.
DWORD GetClassLongA(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    if (index == GCL_WNDPROC) return static_cast<DWORD>(ProcedureId(w->cls->proc));
    if (index >= 0) {
        uint64_t v;
        if (ReadExtra(w->cls->extra, index, 4, v)) return static_cast<DWORD>(v);
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}

// Changes the record shared by all windows of the class. The extra sizes and the atom have no case
// here, so trying to set them ends in the invalid index error.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    // Read before the switch, which overwrites the value that has to be returned.
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    auto handle = static_cast<uint32_t>(value);
    switch (index) {
    case GCL_HBRBACKGROUND: c.background = handle; break;
    case GCL_HCURSOR: c.cursor = handle; break;
    case GCL_HICON: c.icon = handle; break;
    case GCL_HICONSM: c.smallIcon = handle; break;
    case GCL_HMODULE: c.instance = handle; break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    case GCL_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); break;
    default: {
        uint64_t was;
        if (WriteExtra(c.extra, index, 8, static_cast<uint64_t>(value), was)) break;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    }
    return old;
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    // Only an id issued by ProcedureId is accepted, as a pointer may not fit in a LONG. The proc
    // fields of existing windows are left alone.
    if (index == GCL_WNDPROC) {
        WNDPROC proc = ProcedureFromId(value);
        if (!proc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        DWORD old = static_cast<DWORD>(ProcedureId(w->cls->proc));
        w->cls->proc = proc;
        return old;
    }
    if (index >= 0) {
        uint64_t old;
        if (WriteExtra(w->cls->extra, index, 4, static_cast<uint32_t>(value), old))
            return static_cast<DWORD>(old);
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Handles are 32-bit: a handle value given as LONG is taken whole.
    return static_cast<DWORD>(SetClassLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
}

}  // extern "C"
