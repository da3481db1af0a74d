// A recording sink for the screen-command interpreter's requests, with
// scripted answers or the library's own handlers behind it, and a host's
// descriptor whose areas are allocated at exactly their stated sizes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "local/screen_descriptor.h"
#include "local/screen_services.h"
#include "runtime/call_interface.h"
#include "runtime/function_codes.h"
#include "runtime/screen_command_hooks.h"
#include "tests/runtime/panel_test_support.h"

namespace kiv::test {

// One request as the sink saw it: the code and the block's bytes (an area
// passed by address, whose size the sink is not told, as its address).
struct Request {
    int16_t code;
    std::vector<uint8_t> bytes;
    const uint8_t* address;
    bool operator==(const Request& o) const { return code == o.code && bytes == o.bytes; }
};

inline std::ostream& operator<<(std::ostream& os, const Request& r) {
    os << "{" << r.code << ":";
    for (uint8_t b : r.bytes) os << " " << static_cast<int>(b);
    return os << "}";
}

struct Recorder {
    std::vector<Request> requests;
    // A scripted answer: called before the request is recorded as done; it
    // may change the block (the result word, a converse's key).
    std::function<void(int16_t code, uint8_t* block, size_t size)> respond;
    bool live = false;  // hand each request to the library's own handler
};

inline Recorder& TheRecorder() {
    static Recorder r;
    return r;
}

inline int16_t RecordingSink(const uint8_t* code, uint8_t* block, size_t size) {
    Recorder& r = TheRecorder();
    const int16_t c = LoadI16(code);
    if (r.live) {
        const int16_t result = HandlerFor(c)(block);
        if (result != -1) StoreI16(block, result);
    }
    if (r.respond) r.respond(c, block, size);
    Request q{c, {}, block};
    if (size == 0) {
        q.bytes.resize(8);
        std::memcpy(q.bytes.data(), &block, 8);
    } else {
        q.bytes.assign(block, block + size);
    }
    r.requests.push_back(std::move(q));
    return 0;
}

// Request builders, as the interpreter shapes them.
inline Request Empty(int16_t code) { return {code, {0, 0}, nullptr}; }
inline Request Named(int16_t code, const std::string& name) { return {code, NameBlock(name), nullptr}; }
inline Request Address(int16_t code, const void* area) {
    Request q{code, std::vector<uint8_t>(8), nullptr};
    std::memcpy(q.bytes.data(), &area, 8);
    return q;
}
// A control request: the block's bytes as the interpreter leaves them.
inline std::vector<uint8_t> ControlBytes(int16_t sub, const std::string& name = "", int16_t flag = 0,
                                         int16_t column4 = 0, int16_t row4 = 0, int16_t mode = 0) {
    std::vector<uint8_t> b(26, 0);
    StoreI16(&b[2], 26);
    StoreI16(&b[4], sub);
    if (!name.empty()) std::memcpy(&b[6], PaddedName(name).data(), 8);
    StoreI16(&b[14], flag);
    StoreI16(&b[16], column4);
    StoreI16(&b[18], row4);
    StoreI16(&b[20], mode);
    return b;
}
inline Request Control(int16_t sub) { return {CONTROL_HOST_SCREEN, ControlBytes(sub), nullptr}; }

// The host's side: areas of their stated sizes, their addresses in the
// descriptor.
class Host {
public:
    Host() : descriptor_(kDescriptorSize, 0) {}
    uint8_t* Set(size_t slot, size_t size) {
        areas_.push_back(std::make_unique<uint8_t[]>(size));
        uint8_t* p = areas_.back().get();
        std::memset(p, 0, size);
        std::memcpy(&descriptor_[slot], &p, 8);
        return p;
    }
    uint8_t* Text(size_t slot, const std::string& text, size_t size = 0) {
        uint8_t* p = Set(slot, size ? size : text.size());
        std::memcpy(p, text.data(), text.size());
        return p;
    }
    uint8_t* Words(size_t slot, std::vector<int16_t> words) {
        uint8_t* p = Set(slot, 2 * words.size());
        for (size_t k = 0; k < words.size(); ++k) StoreI16(p + 2 * k, words[k]);
        return p;
    }
    void Clear(size_t slot) { std::memset(&descriptor_[slot], 0, 8); }
    uint8_t* Area(size_t slot) const { return DescriptorArea(descriptor_.data(), slot); }
    std::string Command() const { return std::string(reinterpret_cast<char*>(Area(sd::command)), 3); }
    int16_t Word(size_t slot, size_t k = 0) const { return LoadI16(Area(slot) + 2 * k); }
    // Runs a command; the interpreter's answer (the entry stores none).
    int16_t Run(const std::string& command) {
        Text(sd::command, command);
        return RunScreenCommand(descriptor_.data());
    }
    uint8_t* Descriptor() { return descriptor_.data(); }

private:
    std::vector<uint8_t> descriptor_;
    std::vector<std::unique_ptr<uint8_t[]>> areas_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScreenTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        ResetScreenServicesForTests();
        ResetScreenCommandsForTests();
        ResetHostKeysForTests();
        TheRecorder() = Recorder{};
        old_ = ReplaceScreenRequestSink(&RecordingSink);
    }
    void TearDown() override {
        ReplaceScreenRequestSink(old_);
        TheRecorder() = Recorder{};
        ResetScreenServicesForTests();
        ResetScreenCommandsForTests();
        ResetHostKeysForTests();
        RuntimeTest::TearDown();
    }
    std::vector<Request>& Requests() { return TheRecorder().requests; }
    std::vector<int16_t> Codes() const {
        std::vector<int16_t> c;
        for (const Request& r : TheRecorder().requests) c.push_back(r.code);
        return c;
    }
    ScreenRequestSink old_ = nullptr;
};

}  // namespace kiv::test
