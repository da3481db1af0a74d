/*
 * Turns a function code into a call of its table handler and the handler's answer into what the
 * caller sees. DispatchCall surrounds the handler with the trace and the error box and stores a
 * 16-bit result at the start of the block. DispatchInternalCall does without both and stores one
 * byte. In either, RC_NO_RESULT leaves the block's result bytes alone and the caller gets RC_OK.
 */
#include "runtime/call_interface.h"

#include "runtime/bytes.h"
#include "runtime/call_trace.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/display_ops.h"
#include "runtime/handler_table.h"
#include "runtime/results.h"
#include "runtime/text_routines.h"

namespace kiv {

Handler HandlerFor(int code) {
    if (code < 0 || code >= kHandlerCount) return &HandleUnassignedCode;
    return HandlerTable()[code];
}

int16_t HandleUnassignedCode(uint8_t*) { return RC_NOT_DONE; }

int32_t DispatchCall(const void* codeBlock, void* parameterBlock) {
    auto* block = static_cast<uint8_t*>(parameterBlock);
    const int16_t code = LoadI16(codeBlock);
    NoteStateChange();
    if (CurrentTraceState() != TraceState::Off) BeginCallTrace(code);

    int16_t result = RC_NOT_DONE;
    // A code outside the table runs no handler, but its RC_NOT_DONE is stored and reported like a
    // handler's own.
    if (code >= 0 && code < kHandlerCount) result = HandlerTable()[code](block);

    if (result == RC_NO_RESULT) {
        result = RC_OK;
    } else {
        StoreI16(block, result);
        if (result != RC_OK) ShowCallErrorBox(code, result);
    }
    // The state is read again because the call may have changed it: END_SESSION closes the trace
    // in BeginCallTrace, so no return line follows.
    if (CurrentTraceState() != TraceState::Off) TraceCallResult(code, result);
    return result;
}

int16_t DispatchInternalCall(int16_t code, void* parameterBlock) {
    auto* block = static_cast<uint8_t*>(parameterBlock);
    // The editor passes only valid codes; anything else still never leaves the table.
    int16_t result = HandlerFor(code)(block);
    if (result == RC_NO_RESULT) return RC_OK;
    block[0] = static_cast<uint8_t>(result);  // low byte only; the second byte is kept
    return result;
}

bool IsErrorBoxEnabled() { return TraceErrorBoxEnabled(); }

int ShowCallErrorBox(int16_t code, int16_t result) {
    if (!TraceErrorBoxEnabled()) return 0;
    switch (code) {
        case NOT_AVAILABLE: case NEXT_LIBRARY_PANEL: case FONT_DIALOG: case COLOUR_DIALOG:
        case FILE_DIALOG: case QUERY_DISPLAY_KIND: case NEXT_FIELD: case NEXT_STATIC_ITEM:
        case NEXT_GROUP:
            return 0;  // their nonzero results are ordinary answers
        default:
            break;
    }
    // The trace so far reaches the disk before the question.
    if (CurrentTraceState() == TraceState::On) CloseCallTrace();

    char text[] = "$Function=000 Return=000 Would you like to abort the program?";
    char title[] = "$KIV error";
    // The offsets point at the two 000 groups: code 7 with result 12 reads "$Function=007
    // Return=012".
    WriteDecimalDigits(code, text + 10, 3);
    WriteDecimalDigits(result, text + 21, 3);
    const char* prefix = GetPrefix();
    for (int i = 0; i < 3 && prefix[i]; ++i) title[1 + i] = prefix[i];
    ShowMessageBox(text, title);
    return 0;
}

}  // namespace kiv
