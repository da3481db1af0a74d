// Input scripts of any bytes: parsed or refused with a line number, never
// more steps than lines, every accepted step within its stated ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "win32/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(data, data + size);
    std::vector<w32::ScriptStep> steps;
    std::string error;
    bool ok = w32::ParseInputScript(text, steps, error);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (ok && steps.size() > lines) std::abort();
    if (!ok && error.rfind("line ", 0) != 0) std::abort();
    for (const w32::ScriptStep& s : steps) {
        if (s.kind == w32::ScriptStep::Answer && (s.answer < 1 || s.answer > 7)) std::abort();
        if ((s.kind == w32::ScriptStep::KeyDown || s.kind == w32::ScriptStep::KeyUp) && s.keys.size() != 1)
            std::abort();
        for (int k : s.keys)
            if (k <= 0 || k > 0xFF) std::abort();
    }
    return 0;
}
