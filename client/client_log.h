// The client's two logs: the error log (one line per failure, named by
// [ServerConfig] LogFileName) and the statistics log of compression (named by
// [ClientConfig] DataLog). Owns the error log name and the running sums of the
// statistics. Calls the configuration (names and LogDetail/LogTotal settings)
// and the C library's files.
//
// Lines are the given text followed by "\r\n", appended; each write opens and
// closes the file. An error log that cannot be opened (none named either) shows
// the text as a message (title "Talverin Error - No Log File Named"); the name
// "null" in any case drops the text.
#pragma once

#include <cstdint>
#include <string_view>

namespace talv {

void LogClientError(std::string_view text);

void LogSendStatistics(std::string_view programName, int argumentCount, uint32_t totalBytes,
                       uint32_t bytesSent);
void LogReceiveStatistics(std::string_view programName, int argumentCount, uint32_t totalBytes,
                          uint32_t bytesReceived);
void WriteDataLogLine(std::string_view text);

// The message box of the client: an OK box with no owner. Until the host installs
// its own, the text goes to standard error, so that nothing waits for a user.
void ShowClientMessage(std::string_view text, std::string_view title);
void SetClientMessageBox(void (*show)(std::string_view text, std::string_view title));

// Forgets the log name and the sums, as at process start.
void ForgetClientLogs();

}  // namespace talv
