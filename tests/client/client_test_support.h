// Shared pieces of the client's tests: a fresh process state, a working
// directory holding "talverin.ini", and the error log as lines.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/client_config.h"
#include "client/client_log.h"
#include "client/connection.h"
#include "client/scramble.h"
#include "client/socket_io.h"
#include "client/task_data.h"

namespace talv_test {

// Everything the client keeps process-wide, back to its start, so that each test
// reads its own configuration.
inline void ResetClient() {
    talv::ForgetClientConfig();
    talv::ForgetClientLogs();
    talv::ForgetSocketIo();
    talv::ForgetConnectionSettings();
    talv::ForgetScrambleState();
    talv::ForgetTaskData();
    talv::SetClientMessageBox(nullptr);
}

inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A temporary directory made the current one; "talverin.ini" is written there
// and the client is reset, so the next ClientInit reads it.
class ClientWorkDir {
public:
    ClientWorkDir() {
        char pattern[] = "/tmp/talvtest.XXXXXX";
        path_ = mkdtemp(pattern);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        ResetClient();
    }
    ~ClientWorkDir() {
        ResetClient();
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ClientWorkDir(const ClientWorkDir&) = delete;
    ClientWorkDir& operator=(const ClientWorkDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    void WriteIni(const std::string& text) const { WriteFileText(File("talverin.ini"), text); }
    // The error log that the test's ini names "errors.log", as written.
    std::string ErrorLog() const { return ReadFileText(File("errors.log")); }

private:
    std::string path_;
    std::filesystem::path old_;
};

}  // namespace talv_test
