/*
 * Works on bytes and ASCII letters alone, so the locale plays no part and other characters pass
 * through unchanged.
 */
#include "client/client_text.h"

namespace talv {

void UpperCaseText(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string UpperCased(std::string_view text) {
    std::string s(text);
    UpperCaseText(s);
    return s;
}

int ProgramNameHasExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    // "PROG.CBL" has its dot at 4, and 8 - 4 - 1 = 3 answers 1; "PROG." leaves 0 and answers 0.
    size_t after = name.size() - dot - 1;
    return after >= 1 && after <= 3 ? 1 : 0;
}

std::string HostPath(std::string_view name) {
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace talv
