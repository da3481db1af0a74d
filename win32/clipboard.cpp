// The process clipboard: formats and the blocks that hold them, who has it
// open and who owns it. Blocks handed to SetClipboardData belong to the
// clipboard until it is emptied.
#include "win32/clipboard.h"

#include <cstring>
#include <map>

#include "win32/clipboard_backend.h"
#include "win32/kernel.h"
#include "win32/system.h"
#include "win32/window.h"

namespace w32 {
namespace {

struct ClipboardState {
    bool open = false;
    HWND openedBy = 0;
    HWND owner = 0;
    bool changed = false;  // since it was opened
    std::map<UINT, HGLOBAL> formats;
    SystemClipboard* system = nullptr;
};

ClipboardState& Clipboard() {
    static ClipboardState clipboard;
    return clipboard;
}

void FreeAll(ClipboardState& c) {
    for (auto& [format, block] : c.formats) GlobalFree(block);
    c.formats.clear();
}

// The text of a CF_TEXT block: up to its first NUL, never past its end.
std::string TextOf(HGLOBAL block) {
    size_t size = GlobalSize(block);
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p) return {};
    std::string text(p, strnlen(p, size));
    GlobalUnlock(block);
    return text;
}

HGLOBAL BlockOf(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (char* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = 0;
        GlobalUnlock(block);
    }
    return block;
}

void ImportForeign(ClipboardState& c) {
    std::string text;
    if (!c.system || !c.system->TakeForeign(text)) return;
    FreeAll(c);
    c.owner = 0;
    if (HGLOBAL block = BlockOf(text)) c.formats[CF_TEXT] = block;
}

}  // namespace

void SetSystemClipboard(SystemClipboard* system) { Clipboard().system = system; }

void ResetClipboard() {
    // The handle table is being cleared with everything in it.
    SystemClipboard* system = Clipboard().system;
    Clipboard() = ClipboardState{};
    Clipboard().system = system;
}

}  // namespace w32

using namespace w32;

extern "C" {

BOOL OpenClipboard(HWND owner) {
    EnsureWindowSystem();
    ClipboardState& c = Clipboard();
    if (owner && !Win(owner)) return FALSE;
    if (c.open) return c.openedBy == owner ? TRUE : FALSE;
    c.open = true;
    c.openedBy = owner;
    c.changed = false;
    ImportForeign(c);
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& c = Clipboard();
    if (!c.open) return FALSE;
    c.open = false;
    c.openedBy = 0;
    if (c.changed && c.system) {
        auto it = c.formats.find(CF_TEXT);
        c.system->Publish(it == c.formats.end() ? std::string() : TextOf(it->second));
    }
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& c = Clipboard();
    if (!c.open) return FALSE;
    FreeAll(c);
    c.owner = c.openedBy;
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& c = Clipboard();
    // Rendering on request is not offered: a block must come with the call.
    if (!c.open || format == 0 || !data || !GlobalLock(data)) return 0;
    GlobalUnlock(data);
    auto it = c.formats.find(format);
    if (it != c.formats.end() && it->second != data) GlobalFree(it->second);
    c.formats[format] = data;
    c.changed = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& c = Clipboard();
    if (!c.open) return 0;
    auto it = c.formats.find(format);
    return it == c.formats.end() ? 0 : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    EnsureWindowSystem();
    ClipboardState& c = Clipboard();
    if (!c.open) ImportForeign(c);
    return c.formats.count(format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    EnsureWindowSystem();
    ClipboardState& c = Clipboard();
    if (!c.open) ImportForeign(c);
    return static_cast<int>(c.formats.size());
}

HWND GetClipboardOwner() { return Win(Clipboard().owner) ? Clipboard().owner : 0; }

HWND GetOpenClipboardWindow() { return Clipboard().open ? Clipboard().openedBy : 0; }

}  // extern "C"
