#include "client/client_log.h"

#include <cstdio>
#include <string>

#include "client/client_config.h"
#include "client/client_text.h"
#include "win32/profile.h"

namespace talv {
namespace {

// Running sums of one direction of the LogTotal lines. The sums are 64-bit so
// that a busy interval cannot wrap them or the percentage.
struct CompressionSums {
    uint64_t total = 0;
    uint64_t sent = 0;
    int calls = 0;
};
// LogTotal's sums of calls sent and of replies received.
struct CompressionTotals {
    CompressionSums sending, returning;
};
CompressionTotals compressionTotals;

void ShowOnStandardError(std::string_view text, std::string_view title) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
}
// The error log: its name, read on first use, and where a text goes when it
// cannot be written.
struct ErrorLog {
    std::string name;
    void (*showMessage)(std::string_view, std::string_view) = ShowOnStandardError;
};
ErrorLog errorLog;

bool AppendLine(const std::string& fileName, std::string_view text) {
    if (fileName.empty()) return false;
    FILE* f = std::fopen(HostPath(fileName).c_str(), "ab");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fwrite("\r\n", 1, 2, f);
    return std::fclose(f) == 0;
}

std::string FormatStatistics(const char* format, std::string_view name, int count, uint32_t total,
                             uint32_t moved) {
    std::string n(name);
    char line[400];
    std::snprintf(line, sizeof line, format, n.c_str(), count, total, moved);
    return line;
}

void AddToTotals(CompressionSums& sums, uint32_t total, uint32_t moved, const char* format) {
    const ClientSettings& s = GetClientSettings();
    sums.total += total;
    sums.sent += moved;
    if (++sums.calls < s.logTotalInterval) return;
    // An interval in which nothing was to be compressed saved nothing: 0.
    uint32_t percent = sums.total ? static_cast<uint32_t>(100 - sums.sent * 100 / sums.total) : 0;
    char line[100];
    std::snprintf(line, sizeof line, format, percent);
    WriteDataLogLine(line);
    sums = CompressionSums{};
}

// One call or reply: its detail line and its share of the interval's sums.
void LogStatistics(const char* detailFormat, const char* totalFormat, CompressionSums& sums,
                   std::string_view programName, int argumentCount, uint32_t totalBytes, uint32_t moved) {
    const ClientSettings& s = GetClientSettings();
    if (s.dataLog.empty()) return;
    if (s.logDetail) WriteDataLogLine(FormatStatistics(detailFormat, programName, argumentCount, totalBytes, moved));
    if (s.logTotal) AddToTotals(sums, totalBytes, moved, totalFormat);
}

}  // namespace

void LogClientError(std::string_view text) {
    if (errorLog.name.empty()) {
        char name[255] = {};
        GetPrivateProfileStringA("ServerConfig", "LogFileName", "", name, sizeof name,
                                 GetIniFileName().c_str());
        errorLog.name = name;
    }
    if (UpperCased(errorLog.name) == "NULL") return;
    if (!AppendLine(errorLog.name, text)) ShowClientMessage(text, "Talverin Error - No Log File Named");
}

void LogSendStatistics(std::string_view programName, int argumentCount, uint32_t totalBytes,
                       uint32_t bytesSent) {
    LogStatistics("Calling %s with %d arguments, %u bytes compressed to %u bytes",
                  "Current sending compression percentage is %u", compressionTotals.sending, programName, argumentCount,
                  totalBytes, bytesSent);
}

void LogReceiveStatistics(std::string_view programName, int argumentCount, uint32_t totalBytes,
                          uint32_t bytesReceived) {
    LogStatistics("    %s returned %d arguments, %u bytes compressed to %u bytes",
                  "Current return compression percentage is %u", compressionTotals.returning, programName, argumentCount,
                  totalBytes, bytesReceived);
}

void WriteDataLogLine(std::string_view text) { AppendLine(GetClientSettings().dataLog, text); }

void ShowClientMessage(std::string_view text, std::string_view title) { errorLog.showMessage(text, title); }

void SetClientMessageBox(void (*show)(std::string_view, std::string_view)) {
    errorLog.showMessage = show ? show : ShowOnStandardError;
}

void ForgetClientLogs() {
    errorLog.name.clear();
    compressionTotals = CompressionTotals{};
}

}  // namespace talv
