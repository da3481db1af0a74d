// Handlers of the converse codes.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/call_interface.h"
#include "runtime/companion_window.h"
#include "runtime/converse.h"
#include "runtime/field_display.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"
#include "runtime/handlers.h"
#include "runtime/key_translation.h"
#include "runtime/panel_object.h"
#include "runtime/results.h"
#include "runtime/window_list.h"

namespace kiv {

namespace {

// DISPLAY-AND-CONVERSE table words: 3 position part, 4 option letters,
// 5-9 the caller areas (DataArea, ColourArea, StateArea, skipped, ControlValueArea).
constexpr int kPositionWord = 3, kOptionWord = 4, kFirstAreaWord = 5, kAreaWords = 5;
constexpr size_t kMoveBlockSize = 6;  // mode, row, column
constexpr size_t kPanelRowWord = 2, kPanelColumnWord = 3, kPanelMenuWord = 13, kPanelMenuName = 8;
constexpr int kPanelCaptionPiece = 2;
constexpr int16_t kModeBit2 = 4;

// A top window without a menu takes the menu its panel names.
void LoadPanelMenu() {
    CurrentPointerTable& t = CurrentPointers();
    if (!CurrentWindowRecord() || t.window.b.I16(wb::menuFlag) != 0 || t.window.b.I16(wb::parent) != 0) return;
    const ByteView menu = t.properties.c.Sub(kPanelMenuName, kNameLength);
    // Nothing is loaded unless the menu word is nonzero and the name is a full kNameLength bytes
    // with a first byte above blank; a blank or zero there counts as no name.
    if (PanelWord(kPanelMenuWord) == 0 || menu.size() != kNameLength || menu.Byte(0) <= ' ') return;
    uint8_t load[kResultWordSize + kNameLength] = {};
    CopyPart(ByteView(load + kResultWordSize, kNameLength), menu);
    DispatchInternalCall(LOAD_MENU, load);
}

}  // namespace

int16_t HandleConverse(uint8_t* block) { return Converse(block); }

int16_t HandleDisplayAndConverse(uint8_t* block) {
    const CompositeBlock converse(block);
    const ByteView table = converse.Table(), name = converse.PartC().Sub(0, kNameLength);
    auto size = [&](int w) { return ClampSize(table.I16(2 * static_cast<size_t>(w))); };
    // Each part follows the one before, so an offset is the sum of the earlier sizes. With sizes
    // 20, 40, 106, 6 and 2 the position part starts at 2 + 20 + 40 + 106 = 168 and the options at
    // 174.
    const size_t positionAt = kResultWordSize + size(0) + size(1) + size(2);
    const size_t optionsAt = positionAt + size(kPositionWord);
    auto option = [&](size_t i) -> uint8_t { return size(kOptionWord) > i ? block[optionsAt + i] : 0; };
    // The move block as the caller gave it, zero-padded to its three words.
    uint8_t move[kMoveBlockSize] = {};
    // A short or absent position part leaves zeros behind, and mode 0 means no move.
    std::memcpy(move, block + positionAt, std::min(size(kPositionWord), kMoveBlockSize));
    const bool moves = LoadI16(move) != 0;
    const uint8_t open = option(0), display = option(1);

    if (open == 'y') {
        std::array<uint8_t, kNameLength> panel{};
        CopyPart(ByteView(panel.data(), panel.size()), name);
        if (panel[0] <= ' ' || OpenPanelWindow(panel.data(), moves ? move : nullptr, 0, 0) != RC_OK)
            return RC_NOT_DONE;
        if (display == 'o') return RC_OK;
    } else {
        // A named panel is loaded only if it cannot be selected; a blank name keeps the current
        // panel, and without one the call fails.
        if (name.Byte(0) > ' ') {
            if (SelectPanelByName(name.data()) != 0) {
                uint8_t load[kResultWordSize + kNameLength] = {};
                CopyPart(ByteView(load + kResultWordSize, kNameLength), name);
                if (HandleLoadPanel(load) != RC_OK) return RC_NOT_DONE;
            }
            if (moves) SetPanelOrigin(move);
        } else if (!CurrentPanelObject()) {
            return RC_NOT_DONE;
        }
        if (open == 'x') {
            SetPanelWord(kPanelRowWord, 0);
            SetPanelWord(kPanelColumnWord, 0);
            const ByteView caption = PanelPropertiesPiece(kPanelCaptionPiece);
            const std::vector<uint8_t> text(caption.data(), caption.data() + caption.size());
            StoreWindowCaption(text.data(), text.size());
            CopyCaptionToParent();
        }
        LoadPanelMenu();
    }
    CurrentPointerTable& t = CurrentPointers();
    const bool areasSwitched = (t.RuntimeMode & kModeBit2) != 0;
    // Bit 1 goes off here because HandleRefreshWindow carries the colour and state areas across a
    // companion repaint only while it is off. A mode of 5 becomes 4 now and 5 again after the
    // input.
    if (areasSwitched) t.RuntimeMode = kModeBit2;
    size_t at = optionsAt + size(kOptionWord);
    const size_t slots[kAreaWords] = {kRuntimeDataArea, kRuntimeColourArea, kRuntimeStateArea, 0, kRuntimeControlArea};
    if (CurrentPanelObject())
        for (int k = 0; k < kAreaWords; ++k) {
            const size_t n = size(kFirstAreaWord + k);
            // An empty area leaves its slot's binding alone. The skipped area has slot 0 and is
            // not bound, but its size still moves the offset on, or the control values would be
            // looked for too early.
            if (n != 0 && slots[k] != 0) BindPanelArea(slots[k], block + at);
            at += n;
        }
    if (display == 't' || (CurrentWindowRecord() && t.window.c.Byte(wc::paint) != 0)) {
        uint8_t none[kResultWordSize] = {};
        DispatchInternalCall(REFRESH_WINDOW, none);
    }
    // Option 'n' holds back the showing of an existing window; a newly opened one is shown
    // regardless.
    if (display != 'n' || open == 'y') ShowNewestWindow();
    // Converse's answer is dropped: from here the call returns RC_OK, and the key that ended the
    // input is read from the block.
    Converse(block);
    if (areasSwitched) t.RuntimeMode = static_cast<int16_t>(t.RuntimeMode | 1);
    return RC_OK;
}

}  // namespace kiv
