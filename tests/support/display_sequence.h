// The checker of whole display-call sequences: the scripted display's calls
// (only those named in `only`, when given) against the expected list, one
// call a line, so a failure shows the first difference in its context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_display.h"

namespace kiv::scripted {

inline std::string CallLines(const std::vector<std::string>& calls) {
    std::string s;
    for (const std::string& c : calls) s += c + "\n";
    return s;
}

inline void ExpectSequence(const std::vector<std::string>& expected, const std::vector<std::string>& only = {}) {
    EXPECT_EQ(CallLines(CallsNamed(only)), CallLines(expected));
}

}  // namespace kiv::scripted
