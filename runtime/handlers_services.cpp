// Handlers of the services the display layer carries out: message boxes, the
// common dialogs, the clipboard, the mouse pointer, custom controls, drawing
// onto a device, starting programs and the outside parent window. Each one
// calls its display operation; the display-less build answers through its
// substitutes.
#include <cstring>

#include "runtime/blocks.h"
#include "runtime/build.h"
#include "runtime/display_ops.h"
#include "runtime/field_record.h"
#include "runtime/handlers.h"
#include "runtime/results.h"
#include "runtime/service_blocks.h"

namespace kiv {

namespace {

// The command line RUN-PROGRAM hands over: 127 characters and the terminator.
constexpr size_t kCommandLineCapacity = 128;

int16_t CustomControlRequest(uint8_t* block, int16_t request) {
    const CompositeBlock b(block, kPartDSizeWord);
    // Without a display there is no control to ask: the fixed answer is 0.
    if constexpr (kLocalBuild) return CallCustomControl(request, block);
    if (b.PartB().size() < 2 || SelectFieldById(b.PartB().I16(kCustomControlFieldId)) != 0) return RC_NOT_DONE;
    return CallCustomControl(request, block);
}

}  // namespace

int16_t HandleMessageBox(uint8_t* block) {
    ShowDefinedMessageBox(block);
    return RC_OK;
}

int16_t HandlePutClipboard(uint8_t* block) { return PutClipboardText(block); }
int16_t HandleGetClipboard(uint8_t* block) { return GetClipboardText(block); }

// The number stands where the answer goes.
int16_t HandleSetMousePointer(uint8_t* block) { return SetMousePointer(LoadI16(block)); }

int16_t HandleFontDialog(uint8_t* block) { return ShowFontDialog(block); }
int16_t HandleColourDialog(uint8_t* block) { return ShowColourDialog(block); }
int16_t HandleFileDialog(uint8_t* block) { return ShowFileDialog(block); }

int16_t HandleDrawPanel(uint8_t* block) {
    RenderPanelToDevice(block);
    return RC_NO_RESULT;
}

int16_t HandleCustomControlRequest2(uint8_t* block) { return CustomControlRequest(block, 2); }
int16_t HandleCustomControlRequest3(uint8_t* block) { return CustomControlRequest(block, 3); }

// The text is the whole command line: the program and its arguments, which
// the display layer starts without a shell.
int16_t HandleRunProgram(uint8_t* block) {
    const ByteView text = TextBlock(block).Text();
    size_t n = text.size();
    while (n > 0 && (text.Byte(n - 1) == ' ' || text.Byte(n - 1) == 0)) --n;
    if (n >= kCommandLineCapacity) return RC_NOT_DONE;
    char line[kCommandLineCapacity] = {};
    text.CopyOut(0, line, n);
    return RunProgram(line) == 0 ? RC_OK : RC_NOT_DONE;
}

// The block is the caller's 32-bit window handle.
int16_t HandleSetOutsideParent(uint8_t* block) {
    SetOutsideParentWindow(LoadU32(block));
    return RC_NO_RESULT;
}

}  // namespace kiv
