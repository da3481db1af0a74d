// Menu blocks as a library can hand them over: any table words, count and
// items through the text and back, the text bounded to its columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/menu_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kiv::editor;
    std::vector<uint8_t> block(kMenuBlockSize, 0);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    std::vector<uint8_t> text(kMenuTextSize, 0);
    MenuToText(block, text.data());
    for (size_t i = 0; i < kMenuTextSize; ++i) {
        const size_t column = i % kMenuLineSize;
        const uint8_t c = text[i];
        // Number columns hold digits or blanks, the tick 'x' or blank.
        if (column >= 40 && column < 46 && c != ' ' && (c < '0' || c > '9')) std::abort();
        if (column == 46 && c != ' ' && c != 'x') std::abort();
    }
    TextToMenu(text.data(), block);
    MenuBarLine(block);
    // Text read from the dialog may hold anything.
    if (size > kMenuTextSize) {
        std::vector<uint8_t> typed(data, data + kMenuTextSize);
        TextToMenu(typed.data(), block);
        MenuToText(block, text.data());
    }
    return 0;
}
