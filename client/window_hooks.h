// Connects the client to the window system of its process: the client's
// message box becomes an OK box with no owner (without a screen the window
// system answers it at once and writes it to standard error), and a receive that waits
// keeps the thread's windows served by taking their messages one at a time.
// Owns nothing. Calls the window system and installs into the error log and
// the socket I/O.
#pragma once

namespace talv {

// Installs both; once is enough, more is harmless.
void InstallClientWindowHooks();

// One waiting window message of the thread, translated and dispatched; 1 when
// there was one. A quit message is left for the message loop.
int PumpOneWindowMessage();

}  // namespace talv
