// Handlers of the converse codes.
#include "runtime/blocks.h"
#include "runtime/converse.h"
#include "runtime/field_display.h"
#include "runtime/handlers.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// DISPLAY-AND-CONVERSE table words: 3 position part, 4 option letters,
// 5-9 the caller areas (DataArea, ColourArea, StateArea, skipped, ControlValueArea).
constexpr int kPositionWord = 3, kOptionWord = 4, kFirstAreaWord = 5, kAreaWords = 5;

}  // namespace

int16_t HandleConverse(uint8_t* block) { return Converse(block); }

int16_t HandleDisplayAndConverse(uint8_t* block) {
    const CompositeBlock converse(block);
    const ByteView table = converse.Table(), name = converse.PartC().Sub(0, kNameLength);
    if (name.Byte(0) > ' ') {
        if (SelectPanelByName(name.data()) != 0) {
            uint8_t load[kResultWordSize + kNameLength] = {};
            CopyPart(ByteView(load + kResultWordSize, kNameLength), name);
            if (HandleLoadPanel(load) != RC_OK) return RC_NOT_DONE;
        }
    } else if (!CurrentPanelObject()) {
        return RC_NOT_DONE;
    }
    auto size = [&](int w) { return ClampSize(table.I16(2 * static_cast<size_t>(w))); };
    const size_t options = kResultWordSize + size(0) + size(1) + size(2) + size(kPositionWord);
    const uint8_t showLetter = size(kOptionWord) > 1 ? block[options + 1] : 0;
    size_t at = options + size(kOptionWord);
    const size_t slots[kAreaWords] = {kRuntimeDataArea, kRuntimeColourArea, kRuntimeStateArea, 0, kRuntimeControlArea};
    if (CurrentPanelObject())
        for (int k = 0; k < kAreaWords; ++k) {
            const size_t n = size(kFirstAreaWord + k);
            if (n != 0 && slots[k] != 0) BindPanelArea(slots[k], block + at);
            at += n;
        }
    if (showLetter != 'n') ShowNewestWindow();
    Converse(block);
    return RC_OK;
}

}  // namespace kiv
