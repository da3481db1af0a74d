// The end of an application: what a Yes to an abort question does.
#pragma once

namespace kiv {

inline constexpr const char* kFatalExitText = "Your application will now be closed";

// Closes every top-level window, runs END-SESSION and ends the process: the
// fatal text goes to standard error and exit() lets the COBOL runtime close its
// files.
[[noreturn]] void CloseAllAndExit();

}  // namespace kiv
