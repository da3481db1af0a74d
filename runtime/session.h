// The end of a session, and of an application after a Yes to an abort question.
#pragma once

namespace kiv {

inline constexpr const char* kFatalExitText = "Your application will now be closed";

// END-SESSION: closes the row file, drops the font table, closes the
// configuration file and shuts the window layer down (which frees the stores).
void EndSession();

// Closes every top-level window, runs END-SESSION and ends the process: the
// fatal text goes to standard error and exit() lets the COBOL runtime close its
// files.
[[noreturn]] void CloseAllAndExit();

}  // namespace kiv
