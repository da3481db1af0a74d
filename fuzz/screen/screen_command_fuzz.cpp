// One input is a panel the window holds (or none) and a sequence of screen
// commands. Each command gets a descriptor whose slots are present or absent
// by the input, every area a heap block of exactly the size the descriptor's
// table states, so a read or write past one is caught. The sink answers each
// request with a result word and a converse key from the input, or hands it to
// the library's own handler. Host areas live until the input ends, since the
// key lists and scroll records are kept by address.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "local/screen_descriptor.h"
#include "local/screen_services.h"
#include "runtime/call_interface.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/function_codes.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/screen_command_hooks.h"
#include "runtime/window_list.h"

namespace {

using kiv::StoreI16;

struct Input {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Word() {
        const uint8_t low = Byte();
        return static_cast<int16_t>(low | (Byte() << 8));
    }
    bool Done() const { return at >= size; }
};

Input* input = nullptr;
std::vector<std::unique_ptr<uint8_t[]>> areas;

uint8_t* Area(size_t size) {
    areas.push_back(std::make_unique<uint8_t[]>(size));
    uint8_t* p = areas.back().get();
    for (size_t i = 0; i < size; ++i) p[i] = input->Byte();
    return p;
}

int16_t Responder(const uint8_t* code, uint8_t* block, size_t size) {
    const int16_t c = kiv::LoadI16(code);
    const uint8_t how = input->Byte();
    // The converse would wait for events: it is always answered here.
    if ((how & 1) && c != kiv::CONVERSE) {
        const int16_t result = kiv::HandlerFor(c)(block);
        if (result != -1 && size >= 2) StoreI16(block, result);
    } else if (size >= 2) {
        StoreI16(block, (how & 6) == 6 ? input->Word() : 0);
        if (c == kiv::CONVERSE && size >= 48) {
            StoreI16(block + 8, input->Word());       // key
            StoreI16(block + 8 + 4, input->Word());   // cursor field
            StoreI16(block + 8 + 18, input->Word());  // command value
        }
    }
    return 0;
}

void SetPanel() {
    // PanelBlock: table {24, 40, 76, 0, pieces 0}, parts B and C.
    std::vector<uint8_t> b(2 + 24 + 40 + 76, 0);
    StoreI16(&b[2], 24);
    StoreI16(&b[4], 40);
    StoreI16(&b[6], 76);
    for (int w = 0; w < 4; ++w) StoreI16(&b[26 + 2 * w], static_cast<int16_t>(input->Byte() % 90));
    const char* names[] = {"ABCD    ", "$$$$ABCD", "P1      "};
    std::memcpy(&b[66], names[input->Byte() % 3], 8);
    b[66 + 66] = input->Byte();  // part C byte 66: top line and bound-colour bits
    b[66 + 74] = input->Byte() & 1 ? 'd' : 0;
    kiv::DispatchInternalCall(kiv::SET_PANEL, b.data());
}

void RunCommand() {
    static const char* const commands[] = {"co ", "pr ", "cop", "prp", "co2", "sav", "res", "beg",
                                           "end", "cls", "clp", "vi ", "bee", "xyz"};
    std::vector<uint8_t> d(kiv::kDescriptorSize, 0);
    auto slot = [&](size_t at, size_t size) {
        uint8_t* p = Area(size);
        std::memcpy(&d[at], &p, 8);
        return p;
    };
    const uint32_t present = static_cast<uint32_t>(input->Word()) | (static_cast<uint32_t>(input->Word()) << 16);
    uint8_t* command = slot(kiv::sd::command, 3);
    std::memcpy(command, commands[input->Byte() % 14], 3);
    auto has = [&](int bit) { return (present >> bit) & 1; };
    if (has(0)) std::memcpy(slot(kiv::sd::screenName, 4), "ABCD", 4);
    const size_t fields = 0;  // the panel the input sets has no fields
    if (has(1)) slot(kiv::sd::attributes, fields);
    if (has(2)) slot(kiv::sd::types, fields);
    if (has(3)) slot(kiv::sd::cursorField, 2);
    if (has(4)) slot(kiv::sd::cursorPosition, 2);
    if (has(5)) slot(kiv::sd::windowPosition, 4);
    if (has(6)) {
        const size_t n = input->Byte() % 4;
        uint8_t* keys = slot(kiv::sd::exitKeys, 2 * (n + 1));
        StoreI16(keys + 2 * n, 0);
    }
    if (has(7)) slot(kiv::sd::exitKey, 2);
    if (has(8)) slot(kiv::sd::tabIndex, 2);
    if (has(9)) {
        uint8_t* name = slot(kiv::sd::libraryName, kiv::kLibraryNameArea);
        std::memset(name, 0, kiv::kLibraryNameArea);
        const char* file = input->Byte() & 1 ? "fz.pan" : "none.pan";
        std::memcpy(name, file, std::strlen(file));
    }
    if (has(10)) slot(kiv::sd::windowInfo, kiv::kWindowInfoSize);
    if (has(11)) slot(kiv::sd::cursorInfo, kiv::kCursorInfoSize);
    if (has(12)) slot(kiv::sd::cursorFlag, 1);
    if (has(13)) slot(kiv::sd::message, kiv::kMessageReferenceSize);
    if (has(14)) {
        const size_t count = input->Byte() % 4;
        if (has(15)) StoreI16(slot(kiv::sd::repeatGroupCount, 2), static_cast<int16_t>(count));
        slot(kiv::sd::repeatGroups, kiv::kRepeatGroupEntrySize * (has(15) ? count : 20));
    }
    if (has(16)) slot(kiv::sd::valueText, kiv::kValueTextSize);
    if (has(17)) {
        uint8_t* keys = slot(kiv::sd::secondKeys, 2 * kiv::kMaxHostKeys);
        if (has(18)) StoreI16(keys, 0);
    }
    if (has(19)) slot(kiv::sd::inputMode, 1)[0] = input->Byte() & 1 ? 'I' : ' ';
    if (has(20)) slot(kiv::sd::virtualSize, 4);
    if (has(21)) {
        uint8_t* r = slot(kiv::sd::scrollRecord, kiv::kScrollRecordSize);
        // The host's buffers, at the lengths the record gives them.
        const size_t n1 = input->Byte(), n2 = input->Byte();
        uint8_t* one = Area(n1);
        uint8_t* two = has(23) ? Area(n2) : nullptr;
        std::memcpy(r + 16, &one, 8);
        kiv::StoreI32(r + 24, static_cast<int32_t>(n1));
        std::memcpy(r + 32, &two, 8);
        kiv::StoreI32(r + 40, two ? static_cast<int32_t>(n2) : 0);
    }
    if (has(22)) slot(kiv::sd::outName, kiv::kOutNameSize);
    kiv::RunScreenCommand(d.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    input = &in;
    kiv::ReplaceScreenRequestSink(&Responder);
    if (in.Byte() & 1) SetPanel();
    for (int n = 0; n < 16 && !in.Done(); ++n) RunCommand();
    kiv::ResetHostKeysForTests();
    kiv::ResetScreenCommandsForTests();
    kiv::ResetScreenServicesForTests();
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::CloseAllLibraries();
    kiv::ResetCurrentPointerTable();
    areas.clear();
    input = nullptr;
    return 0;
}
