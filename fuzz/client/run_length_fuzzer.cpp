// Arbitrary argument bytes through the run-length encoder: both scans (narrow
// lanes, and wide ones where the processor has them) give the same records,
// the records stay inside the argument's length, and read back they rebuild
// the argument byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "client/compression.h"
#include "client/run_length_scan.h"

namespace {

// The records as a reader takes them; false when they do not rebuild `in`.
bool Rebuilds(const uint8_t* records, size_t size, const uint8_t* in, size_t length) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < size;) {
        if (at + 3 > size) return false;
        const uint8_t kind = records[at];
        const size_t n = static_cast<size_t>(records[at + 1]) << 8 | records[at + 2];
        if (n == 0 || n > talv::kMaxRecordLength) return false;
        if (kind == 0x22) {
            if (at + 3 + n > size) return false;
            out.insert(out.end(), records + at + 3, records + at + 3 + n);
            at += 3 + n;
        } else if (kind == 0x21) {
            if (at + 4 > size || n < talv::kMinRun) return false;
            out.insert(out.end(), n, records[at + 3]);
            at += 4;
        } else {
            return false;
        }
    }
    return out.size() == length && (length == 0 || std::memcmp(out.data(), in, length) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs are what the encoder looks for: the first byte, when set, makes
    // each byte of the rest stand for a run of up to 70 copies.
    std::vector<uint8_t> in;
    if (size > 0 && (data[0] & 1)) {
        for (size_t i = 1; i + 1 < size && in.size() < 200000; i += 2) in.insert(in.end(), 1 + data[i] % 70, data[i + 1]);
    } else if (size > 1) {
        in.assign(data + 1, data + size);
    }
    std::vector<uint8_t> out;
    const size_t n = talv::CompressArgument(in.data(), in.size(), out);
    if (n > in.size()) std::abort();
    if (n > 0 && !Rebuilds(out.data(), n, in.data(), in.size())) std::abort();
    std::unique_ptr<uint8_t[]> narrow(new uint8_t[in.size() + 1]);
    if (talv::CompressRunLengthNarrow(in.data(), in.size(), narrow.get()) != n ||
        (n > 0 && std::memcmp(narrow.get(), out.data(), n) != 0))
        std::abort();
    if (talv::WideLanesAvailable()) {
        std::unique_ptr<uint8_t[]> wide(new uint8_t[in.size() + 1]);
        if (talv::CompressRunLengthWide(in.data(), in.size(), wide.get()) != n ||
            (n > 0 && std::memcmp(wide.get(), out.data(), n) != 0))
            std::abort();
    }
    return 0;
}
