// A stand-in of the outside panel-request library for the thin client's tests,
// with its entry "_ProcessDM6Data". It answers every request with a reply that
// shows what it was given: "R", the message type in decimal, ":", the payload.
// A payload beginning "SILENT" is answered by no reply (-1), one beginning
// "END" by the reply and the end of the application (16), one beginning "FULL"
// by a reply that fills the whole buffer with 'F'.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/panel_request.h"

namespace {

constexpr size_t kBufferSize = DM6_PANEL_BUFFER_SIZE;

bool Begins(const char* payload, size_t n, const char* word) {
    size_t k = std::strlen(word);
    return n >= k && std::memcmp(payload, word, k) == 0;
}

}  // namespace

int16_t ProcessDM6Data(int type, void* buffer, int16_t* length) {
    auto* bytes = static_cast<char*>(buffer);
    size_t n = *length > 0 ? static_cast<size_t>(*length) : 0;
    if (Begins(bytes, n, "SILENT")) return -1;
    if (Begins(bytes, n, "FULL")) {
        std::memset(bytes, 'F', kBufferSize);
        *length = static_cast<int16_t>(kBufferSize);
        return 0;
    }
    std::string reply = "R" + std::to_string(type) + ":" + std::string(bytes, n);
    if (reply.size() > kBufferSize) reply.resize(kBufferSize);
    std::memcpy(bytes, reply.data(), reply.size());
    *length = static_cast<int16_t>(reply.size());
    return Begins(reply.data() + reply.find(':') + 1, n, "END") ? 16 : 0;
}
