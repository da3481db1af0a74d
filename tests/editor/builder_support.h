// A panel library made on disk from panel sources by the panel-library
// builder, as the build makes the editor's own: for tests that need panels,
// groups and menus a user's library holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace kiv::test {

// Runs the builder on `source` (written beside the library); its exit
// status, and what it said in `errors`.
inline int BuildLibraryFrom(const std::string& source, const std::string& library, std::string* errors = nullptr) {
    const std::string in = library + ".panel", err = library + ".err";
    std::ofstream(in) << source;
    const std::string command = std::string("DM6DBG= ") + PANEL_LIBRARY_BUILDER + " " + library + " " + in + " 2>" + err;
    const int status = std::system(command.c_str());
    if (errors) {
        std::ifstream e(err);
        *errors = std::string(std::istreambuf_iterator<char>(e), {});
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same, as a test's fixture: a build that fails fails the test.
inline void BuildLibraryOrFail(const std::string& source, const std::string& library) {
    std::string errors;
    ASSERT_EQ(BuildLibraryFrom(source, library, &errors), 0) << errors;
}

}  // namespace kiv::test
