// Shared pieces of the client's tests: a fresh process state, a working
// directory holding "talverin.ini", the error log, and the caller's argument
// areas as a COBOL program lays them out.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/client_config.h"
#include "client/cobol_argument.h"
#include "client/client_log.h"
#include "client/connection.h"
#include "client/scramble.h"
#include "client/socket_io.h"
#include "client/task_data.h"
#include "runtime/bytes.h"
#include "tests/support/fake_server.h"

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

constexpr uint8_t kGuard = 0xEE;
constexpr size_t kGuardSize = 64;

// The caller's side as a COBOL program lays it out: data areas with guard bytes
// between them, and the 16-byte CobolArgument entries that point at them.
class CallerAreas {
public:
    // An area per size; a size of 0 makes a zero-length entry whose area size is
    // areaSizes[i] (the room the reply may fill).
    explicit CallerAreas(std::vector<uint32_t> lengths, std::vector<uint32_t> areaSizes = {})
        : lengths_(std::move(lengths)), entries_(lengths_.size() * 16) {
        areaSizes.resize(lengths_.size());
        size_t total = kGuardSize;
        for (size_t i = 0; i < lengths_.size(); ++i) {
            offsets_.push_back(total);
            rooms_.push_back(lengths_[i] ? lengths_[i] : areaSizes[i]);
            total += rooms_.back() + kGuardSize;
        }
        memory_.assign(total, kGuard);
        for (size_t i = 0; i < lengths_.size(); ++i) {
            kiv::StoreU64(&entries_[i * 16], reinterpret_cast<uintptr_t>(memory_.data() + offsets_[i]));
            kiv::StoreU32(&entries_[i * 16 + 8], lengths_[i]);
            kiv::StoreU32(&entries_[i * 16 + 12], areaSizes[i]);
            std::memset(memory_.data() + offsets_[i], 0, rooms_[i]);
        }
    }
    talv::CobolArgumentList List() { return talv::CobolArgumentList(entries_.data(), static_cast<int>(lengths_.size())); }
    // The entries as an export receives them.
    void* Entries() { return entries_.data(); }
    Bytes Area(size_t i) const {
        return Bytes(memory_.begin() + static_cast<long>(offsets_[i]),
                     memory_.begin() + static_cast<long>(offsets_[i] + rooms_[i]));
    }
    void Set(size_t i, const Bytes& value) { std::copy(value.begin(), value.end(), memory_.begin() + static_cast<long>(offsets_[i])); }
    uint32_t EntryLength(size_t i) const { return kiv::LoadU32(&entries_[i * 16 + 8]); }
    // True while every guard byte is as it was.
    bool GuardsIntact() const {
        size_t at = 0;
        for (size_t i = 0; i <= offsets_.size(); ++i) {
            size_t end = i < offsets_.size() ? offsets_[i] : memory_.size();
            for (; at < end; ++at)
                if (memory_[at] != kGuard) return false;
            if (i < offsets_.size()) at += rooms_[i];
        }
        return true;
    }

private:
    std::vector<uint32_t> lengths_;
    std::vector<uint8_t> entries_;
    std::vector<size_t> offsets_, rooms_;
    Bytes memory_;
};

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace talv_test
