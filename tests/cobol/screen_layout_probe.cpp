// Reads the records a COBOL program built with the copybooks KIVSCRN, KIVHCTL
// and KIVHKEY the way the screen-command interpreter reads them, and says
// where the copybooks and the interpreter disagree.
//
// kiv_screen_layout_probe(descriptor, marks): the program set every address
// of the descriptor to marks + k, k the slot's place in the table (0 the
// command, 1 the screen name, ...). kiv_screen_record_probe(kind, record, size):
// a record filled by the program with its items' own offsets (C control block,
// E repeat entry, S scroll record, M message). Each answers its number of
// disagreements and prints them to standard error.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "local/screen_descriptor.h"
#include "local/screen_services.h"

namespace {

int Expect(const char* what, long got, long want) {
    if (got == want) return 0;
    std::fprintf(stderr, "%s: got %ld want %ld\n", what, got, want);
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int kiv_screen_layout_probe(const uint8_t* descriptor, const uint8_t* marks) {
    using namespace kiv;
    static constexpr struct {
        const char* name;
        size_t slot;
    } slots[] = {
        {"command", sd::command}, {"screenName", sd::screenName}, {"data", sd::data},
        {"attributes", sd::attributes}, {"types", sd::types}, {"cursorField", sd::cursorField},
        {"cursorPosition", sd::cursorPosition}, {"windowPosition", sd::windowPosition},
        {"exitKeys", sd::exitKeys}, {"exitKey", sd::exitKey}, {"tabIndex", sd::tabIndex},
        {"libraryName", sd::libraryName}, {"windowInfo", sd::windowInfo}, {"cursorInfo", sd::cursorInfo},
        {"cursorFlag", sd::cursorFlag}, {"fieldData", sd::fieldData}, {"message", sd::message},
        {"repeatGroups", sd::repeatGroups}, {"repeatGroupCount", sd::repeatGroupCount},
        {"valueText", sd::valueText}, {"secondKeys", sd::secondKeys}, {"inputMode", sd::inputMode},
        {"virtualSize", sd::virtualSize}, {"controlArea", sd::controlArea}, {"scrollRecord", sd::scrollRecord},
        {"outName", sd::outName},
    };
    int failures = 0;
    bool used[kDescriptorSize / kDescriptorSlotSize] = {};
    long k = 0;
    for (const auto& s : slots) {
        const uint8_t* area = DescriptorArea(descriptor, s.slot);
        failures += Expect(s.name, area ? area - marks : -1, k++);
        used[s.slot / kDescriptorSlotSize] = true;
    }
    // Every other slot is filler and stays zero.
    for (size_t slot = 0; slot < kDescriptorSize / kDescriptorSlotSize; ++slot)
        if (!used[slot]) failures += Expect("filler slot", DescriptorArea(descriptor, slot * 8) != nullptr, 0);
    return failures;
}

extern "C" __attribute__((visibility("default"))) int kiv_screen_record_probe(const char* kind, const uint8_t* record, int size) {
    using namespace kiv;
    struct Item {
        const char* name;
        size_t offset;
        int size;
    };
    int failures = 0;
    auto check = [&](const Item* items, size_t n, int want) {
        failures += Expect("record size", size, want);
        for (size_t i = 0; i < n; ++i) {
            long got = items[i].size == 1 ? record[items[i].offset] : LoadI16(record + items[i].offset);
            failures += Expect(items[i].name, got, static_cast<long>(items[i].offset) + 100);
        }
    };
    if (kind[0] == 'C') {
        static constexpr Item items[] = {{"result", hc::result, 2},     {"length", hc::length, 2},
                                         {"subFunction", hc::subFunction, 2}, {"windowName", hc::windowName, 1},
                                         {"positionFlag", hc::positionFlag, 2}, {"column4", hc::column4, 2},
                                         {"row4", hc::row4, 2},         {"windowMode", hc::windowMode, 2},
                                         {"pointerY", hc::pointerY, 2}, {"pointerX", hc::pointerX, 2}};
        check(items, std::size(items), static_cast<int>(kHostControlBlockSize));
    } else if (kind[0] == 'E') {
        static constexpr Item items[] = {{"first offset", 0, 2}, {"left offset", 4, 2}, {"current mark", 6, 1},
                                         {"first field", 8, 2},  {"last field", 10, 2}, {"visible rows", 12, 2},
                                         {"rows length", 16, 2}, {"row length", 18, 2}};
        check(items, std::size(items), static_cast<int>(kRepeatGroupEntrySize));
    } else if (kind[0] == 'S') {
        static constexpr Item items[] = {{"group id", 0, 2},      {"position mode", 2, 1}, {"mark", 3, 1},
                                         {"total rows", 4, 2},    {"visible offset", 8, 2}, {"side offset", 12, 2},
                                         {"first length", 24, 2}, {"second length", 40, 2}};
        check(items, std::size(items), static_cast<int>(kScrollRecordSize));
    } else if (kind[0] == 'M') {
        static constexpr Item items[] = {{"number", 0, 2}, {"second number", 2, 2}, {"text", 7, 1}};
        check(items, std::size(items), static_cast<int>(kMessageReferenceSize));
    } else {
        failures += Expect("kind", kind[0], 0);
    }
    return failures;
}
