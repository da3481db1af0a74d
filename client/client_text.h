// Small text routines of the client: case, program-name extensions and the
// turning of configured file names into host paths. Owns no state; calls only
// the C++ library.
#pragma once

#include <string>
#include <string_view>

namespace talv {

// ASCII upper case, in place and as a copy.
void UpperCaseText(std::string& text);
std::string UpperCased(std::string_view text);

// 1 when the name ends in a '.' that is not its first character, followed by one
// to three characters (the last '.' of the name counts), else 0.
int ProgramNameHasExtension(std::string_view name);

// A file name from the configuration as the host opens it: '\' becomes '/'.
std::string HostPath(std::string_view name);

}  // namespace talv
