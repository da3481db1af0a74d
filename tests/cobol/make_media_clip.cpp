// Writes the clip the media field program plays: make_media_clip PATH
// (its directory made when missing).
#include <filesystem>

#include "tests/win32/media_clips.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ignored);
    return mediatest::MakeVideo(argv[1]) ? 0 : 1;
}
