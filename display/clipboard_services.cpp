// The clipboard and small services of KIV: text to and from the clipboard,
// starting programs, the display kind and the display-updated hook.
// The clipboard block is laid out in runtime/service_blocks.h; its text is
// never read or written past the length the caller gives.
#include <cstring>

#include "display/window_layer.h"
#include "runtime/blocks.h"
#include "runtime/display_ops.h"
#include "runtime/service_blocks.h"
#include "runtime/window_list.h"

namespace kiv {
namespace {

HWND ClipboardOwner() {
    HWND window = CurrentWindowRecord() ? LoadTargetWindow() : 0;
    return window && IsWindow(window) ? window : 0;
}

}  // namespace

int16_t PutClipboardText(uint8_t* block) {
    const ByteView text = CompositeBlock(block, kClipboardLengthWord).PartD();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!memory) return 1;
    auto* copy = static_cast<uint8_t*>(GlobalLock(memory));
    text.CopyOut(0, copy, text.size());
    copy[text.size()] = 0;
    GlobalUnlock(memory);
    if (!OpenClipboard(ClipboardOwner())) {
        GlobalFree(memory);
        return 1;
    }
    EmptyClipboard();
    // The clipboard owns the memory from here on.
    if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    CloseClipboard();
    return 0;
}

int16_t GetClipboardText(uint8_t* block) {
    const CompositeBlock b(block, kClipboardLengthWord);
    if (!OpenClipboard(ClipboardOwner())) return 1;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!text) {
        CloseClipboard();
        return 1;
    }
    const size_t n = b.PartD().CopyIn(0, text, strnlen(text, b.PartD().size()));
    GlobalUnlock(data);
    CloseClipboard();
    b.SetWord(kClipboardLengthWord, static_cast<int16_t>(n));
    return 0;
}

// The window system starts the program itself, never through a shell.
int16_t RunProgram(const char* commandLine) { return WinExec(commandLine, SW_SHOWNORMAL) < 32 ? 1 : 0; }

int ReportDisplayKind() { return GetDisplayKind(); }
int NotifyDisplayUpdated() { return 0; }

}  // namespace kiv
