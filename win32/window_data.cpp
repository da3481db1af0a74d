// Window data: styles, ids, user data, extra bytes, the window procedure
// (subclassing through procedure ids for the 32-bit calls), and window text.
#include <cstring>

#include "runtime/bytes.h"

#include "win32/kernel.h"
#include "win32/messages.h"
#include "win32/window.h"

namespace w32 {
namespace {

// Procedure ids: 0xFFFF0000 + n, a range no code address and no handle uses.
constexpr ULONG_PTR kProcIdBase = 0xFFFF0000u;

// Each distinct procedure is stored once, in order of its first request. Entries are not removed,
// so an id, built from the position plus one, stays good for the life of the process.
std::vector<WNDPROC>& Procs() {
    static std::vector<WNDPROC> procs;
    return procs;
}


// As on the platform, a new frame style takes effect at the next
// SetWindowPos with SWP_FRAMECHANGED; clipping follows at once.
void ChangeStyle(HWND hwnd, int index, DWORD value) {
    Window* w = Win(hwnd);
    if (!w) return;
    if (index == GWL_STYLE) {
        w->style = value;
    } else {
        w->exStyle = value;
    }
    // The style bits feed visibility and clipping, so device contexts have to recompute even
    // though no rectangle has changed.
    GeometryChanged();
}

}  // namespace

// A negative index is refused before the cast, which would turn it into a huge offset. In 8 extra
// bytes a 4-byte slot fits at index 4 (4 + 4 = 8) but not at 5. Callers must pass a width of 2, 4
// or 8, since the load treats other widths as 8.
bool ReadExtra(const std::vector<uint8_t>& extra, int index, size_t width, uint64_t& value) {
    if (index < 0 || static_cast<size_t>(index) + width > extra.size()) return false;
    const uint8_t* p = extra.data() + index;
    value = width == 2 ? kiv::LoadU16(p) : width == 4 ? kiv::LoadU32(p) : kiv::LoadU64(p);
    return true;
}

// ReadExtra does the bounds check and delivers the old value, so a refused slot leaves the bytes
// untouched.
bool WriteExtra(std::vector<uint8_t>& extra, int index, size_t width, uint64_t value, uint64_t& old) {
    if (!ReadExtra(extra, index, width, old)) return false;
    uint8_t* p = extra.data() + index;
    if (width == 2) {
        kiv::StoreU16(p, static_cast<uint16_t>(value));
    } else if (width == 4) {
        kiv::StoreU32(p, static_cast<uint32_t>(value));
    } else {
        kiv::StoreU64(p, value);
    }
    return true;
}

// Searches before adding, so the same pointer gives the same id. The first procedure gets
// 0xFFFF0001; 0 means a null procedure or a full table.
LONG ProcedureId(WNDPROC proc) {
    if (!proc) return 0;
    std::vector<WNDPROC>& procs = Procs();
    for (size_t i = 0; i < procs.size(); ++i)
        if (procs[i] == proc) return static_cast<LONG>(kProcIdBase + i + 1);
    // With 0xFFFE entries the last id is 0xFFFFFFFE; one more would give 0xFFFFFFFF, which is -1
    // as a LONG.
    if (procs.size() >= 0xFFFE) return 0;
    procs.push_back(proc);
    return static_cast<LONG>(kProcIdBase + procs.size());
}

// Only ids already issued count: with two procedures stored, 0xFFFF0001 and 0xFFFF0002 pass and
// 0xFFFF0003 does not. The value must be zero-extended.
bool IsProcedureId(ULONG_PTR value) {
    return value > kProcIdBase && value <= kProcIdBase + Procs().size();
}

WNDPROC ProcedureFromId(LONG id) {
    // Ids are negative as LONG; going through DWORD keeps the widening from filling the upper half
    // with ones, which would put the value outside the id range.
    ULONG_PTR v = static_cast<DWORD>(id);
    return IsProcedureId(v) ? Procs()[v - kProcIdBase - 1] : nullptr;
}

}  // namespace w32

using namespace w32;

extern "C" {

// A stored zero and a failure both return 0; only a failure sets the last error here.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return w->instance;
    case GWL_HWNDPARENT: return GetParent(hwnd);
    case GWL_ID: return w->id;
    // Sign-extended through LONG, so a style with its top bit set comes back as a negative number.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: {
        uint64_t v;
        if (ReadExtra(w->extra, index, 8, v)) return static_cast<LONG_PTR>(v);
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    }
}

// Extra bytes are read four at a time, so offset 4 of an 8-byte area works here, while the
// pointer-sized call refuses it.
LONG GetWindowLongA(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index == GWL_WNDPROC) return ProcedureId(w->proc);
    if (index >= 0) {
        uint64_t v;
        if (ReadExtra(w->extra, index, 4, v)) return static_cast<LONG>(static_cast<uint32_t>(v));
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Win(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        // A value in the issued id range is exchanged for its pointer; any other value is taken as
        // an address.
        if (IsProcedureId(static_cast<ULONG_PTR>(value))) {
            w->proc = ProcedureFromId(static_cast<LONG>(value));
        } else {
            w->proc = reinterpret_cast<WNDPROC>(value);
        }
        break;
    case GWL_HINSTANCE: w->instance = static_cast<HINSTANCE>(value); break;
    case GWL_ID: w->id = value; break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_HWNDPARENT:
        // For a window without WS_CHILD this index sets the owner, not the parent. The owner
        // becomes the top-level window of the handle given, so naming a control picks the window
        // that contains it; a handle that is not a live window clears the owner.
        if (!(w->style & WS_CHILD)) {
            Window* o = Win(static_cast<HWND>(value));
            w->owner = o ? TopLevelOf(o)->handle : 0;
        }
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: ChangeStyle(hwnd, index, static_cast<DWORD>(value)); break;
    default: {
        uint64_t was;
        if (WriteExtra(w->extra, index, 8, static_cast<uint64_t>(value), was)) break;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    }
    return old;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    Window* w = Win(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index == GWL_WNDPROC) {
        // Only a procedure id fits in 32 bits; a pointer needs SetWindowLongPtrA.
        WNDPROC proc = ProcedureFromId(value);
        if (!proc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // ProcedureId enters the current procedure in the table if it is new, so the caller can
        // later pass the returned id to this function and undo the subclassing.
        LONG old = ProcedureId(w->proc);
        w->proc = proc;
        return old;
    }
    if (index >= 0) {
        uint64_t old;
        if (WriteExtra(w->extra, index, 4, static_cast<uint32_t>(value), old))
            return static_cast<LONG>(static_cast<uint32_t>(old));
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Control ids and user data keep their sign, so -1 stays -1 in the wider type.
    LONG_PTR wide = value;
    // Handles and styles are unsigned 32-bit values.
    if (index == GWL_HINSTANCE || index == GWL_HWNDPARENT || index == GWL_STYLE ||
        index == GWL_EXSTYLE)
        wide = static_cast<LONG_PTR>(static_cast<DWORD>(value));
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, wide));
}

// Reaches extra bytes only: negative indexes fail in ReadExtra, and a failure gives 0 without
// setting an error here.
WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    uint64_t v = 0;
    return w && ReadExtra(w->extra, index, 2, v) ? static_cast<WORD>(v) : 0;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = Win(hwnd);
    uint64_t old = 0;
    return w && WriteExtra(w->extra, index, 2, value, old) ? static_cast<WORD>(old) : 0;
}

// Turns an id back into its pointer, then calls the procedure directly instead of going through
// Send. A null procedure answers 0.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(proc);
    if (IsProcedureId(v)) proc = ProcedureFromId(static_cast<LONG>(v));
    if (!proc) return 0;
    return proc(hwnd, message, wParam, lParam);
}

// The text is handed over by message, so the window's own procedure decides how to store it. Null
// is sent as an empty string.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!Win(hwnd)) return FALSE;
    return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Terminated before the handle check, so the caller finds an empty string even when the window
    // no longer exists.
    buffer[0] = 0;
    if (!Win(hwnd)) return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                 reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    if (!Win(hwnd)) return 0;
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

}  // extern "C"
