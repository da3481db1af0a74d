// A fresh temporary directory that a test works in; removed afterwards.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kiv::test {

// Makes a uniquely named directory and enters it, then on destruction returns to the old one
// before deleting the tree. The working directory belongs to the whole process, so overlapping
// instances must nest.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/kivtest.XXXXXX";
        path_ = mkdtemp(pattern);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        // Errors land here instead of being thrown out of the destructor.
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

}  // namespace kiv::test
