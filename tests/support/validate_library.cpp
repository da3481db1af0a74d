// validate_library FILE...: checks each panel library file; the problems go
// to standard error and the exit status is 1 when any file has one.
#include <cstdio>

#include "tests/support/library_validator.h"

int main(int argc, char** argv) {
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        auto report = kiv::test::ValidateLibraryFile(argv[i]);
        if (report.Ok()) continue;
        std::fprintf(stderr, "%s:\n%s", argv[i], report.Text().c_str());
        bad = 1;
    }
    return argc > 1 ? bad : 2;
}
