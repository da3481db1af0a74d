// One input is a sequence of calls through the export, over every code of the
// build and a few past it, in a working directory that holds a library made
// first. Raw calls get blocks allocated at exactly the sizes their length
// words claim, some of them negative and some past the parts;
// shaped calls open, create and write libraries and panels under a few names
// so that sequences reach deep states. After every call:
//  - no library file is left locked (a probe from a description of its own);
//  - every library file passes the validator;
//  - members changed only as the call allows: WRITE-PANEL answered 0 adds or
//    replaces one member, WRITE-MENU, SAVE-FONT-TABLE and SAVE-COLOUR-TABLE
//    answered 0 change one, DELETE-MEMBER answered 0 removes the one named,
//    CREATE-LIBRARY answered 0 may empty a library, nothing else changes any;
//  - the export's value is the result word stored (kivd), or 0 (dm6local).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "local/screen_services.h"
#include "runtime/build.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/config.h"
#include "runtime/current_pointers.h"
#include "runtime/function_codes.h"
#include "runtime/library_file.h"
#include "runtime/object_store.h"
#include "runtime/window_list.h"
#include "tests/support/library_block.h"
#include "tests/support/library_validator.h"
#include "tests/support/scripted_display.h"

#if KIV_LOCAL_BUILD
extern "C" int ExportEntry(const void*, void*) __asm__("dm6local");
#else
extern "C" int ExportEntry(const void*, void*) __asm__("kivd");
#endif

namespace {

using kiv::LoadI16;
using kiv::StoreI16;

// The input, read from the front; zeros once it is used up.
struct Input {
    const uint8_t* data;
    size_t size, at = 0;
    bool Done() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Word() {
        const uint8_t low = Byte();
        return static_cast<int16_t>(low | (Byte() << 8));
    }
    // Mostly small, sometimes anything: sizes that lie now and then.
    int16_t Size() {
        const uint8_t b = Byte();
        if (b < 200) return static_cast<int16_t>(b);
        if (b < 240) return static_cast<int16_t>(b * 4);
        return Word();
    }
    template <typename T, size_t N>
    const T& Pick(const T (&choices)[N]) {
        return choices[Byte() % N];
    }
};

const char* const kLibraryNames[] = {"fz.pan", "two.pan", "pan_file.tmp", "sub/three.pan"};
const char* const kLetters[] = {"w ", "wy", "r ", "ry", "wn"};
const std::string kPanelNames[] = {"A", "B", "PAN1", std::string(8, ' '), std::string("\0       ", 8), "$SYS", "\xFFZ"};

std::string Padded(const std::string& name) {
    std::string p = name.substr(0, 8);
    p.resize(8, ' ');
    return p;
}

enum class Shape { Composite, LibraryBlock, Name, Text, Area, None, Handle, Device, HostControl };

Shape ShapeOf(int code) {
    switch (code) {
        case kiv::OPEN_LIBRARY: case kiv::CREATE_LIBRARY:
            return Shape::LibraryBlock;
        case kiv::LOAD_PANEL: case kiv::SET_CURRENT_PANEL: case kiv::COPY_PANEL: case kiv::RESTORE_PANEL:
        case kiv::NEXT_LIBRARY_PANEL: case kiv::DELETE_MEMBER: case kiv::SET_ICON_BASE_NAME:
        case kiv::SELECT_WINDOW: case kiv::ACTIVATE_WINDOW: case kiv::SET_PREFIX: case kiv::LOAD_AND_SHOW_PANEL:
        case kiv::LOAD_MENU:
        case kiv::DISPLAY_PANEL: case kiv::CLOSE_PANEL:
            return Shape::Name;
        case kiv::GET_VERSION: case kiv::SET_CONFIGURATION_TEXT: case kiv::SET_TYPE_AHEAD: case kiv::RUN_PROGRAM:
            return Shape::Text;
        case kiv::BIND_DATA_AREA: case kiv::BIND_CONTROL_AREA: case kiv::BIND_COLOUR_AREA:
        case kiv::BIND_STATE_AREA: case kiv::SET_MOUSE_POINTER:
            return Shape::Area;
        case kiv::NO_OPERATION: case kiv::NOT_AVAILABLE: case kiv::QUERY_DISPLAY_KIND: case kiv::NEW_STORE_SEGMENT:
        case kiv::END_SESSION: case kiv::CLOSE_LIBRARY: case kiv::WRITE_PANEL: case kiv::CLEAR_WINDOW:
        case kiv::CLOSE_WINDOW: case kiv::SHOW_WINDOW: case kiv::REFRESH_WINDOW: case kiv::WRITE_MENU:
        case kiv::SAVE_FONT_TABLE: case kiv::SAVE_COLOUR_TABLE: case kiv::REMOVE_MENU: case kiv::SELECT_COMPANION:
        case kiv::SELECT_COMPANION_OWNER: case kiv::DETACH_COMPANION:
            return Shape::None;
        case kiv::SET_OUTSIDE_PARENT:
            return Shape::Handle;
        case kiv::DRAW_PANEL:
            return Shape::Device;
        case kiv::CONTROL_HOST_SCREEN:
            return Shape::HostControl;
        default:
            return Shape::Composite;
    }
}

// Blocks made of the host's addresses, or kept by address after the call:
// random bytes there are no host, and the screen fuzzer drives them.
bool HoldsHostAddresses(int code) {
    return code == kiv::HOST_SCREEN_COMMAND || code == kiv::SET_HOST_KEY_LIST || code == kiv::SET_HOST_SECOND_KEY_LIST;
}

// Every code of the build, the unassigned ones too, and a few past the table.
const std::vector<int>& CalledCodes() {
    static const std::vector<int> codes = [] {
        std::vector<int> c;
        for (int code = 0; code < kiv::kKivHandlerCount + 2; ++code)
            if (!HoldsHostAddresses(code)) c.push_back(code);
        c.push_back(-1);
        return c;
    }();
    return codes;
}

// A block of the code's shape, at exactly the size its words claim.
std::vector<uint8_t> RawBlock(int code, Input& in) {
    std::vector<uint8_t> b;
    auto fill = [&](size_t from) {
        for (size_t i = from; i < b.size(); ++i) b[i] = in.Byte();
    };
    switch (ShapeOf(code)) {
        case Shape::Name:
            b.assign(10, 0);
            fill(2);
            break;
        case Shape::Text: {
            const int16_t length = in.Size();
            b.assign(4 + kiv::ClampSize(length), 0);
            StoreI16(&b[2], length);
            fill(4);
            break;
        }
        case Shape::None:
        case Shape::Area:
            b.assign(16, 0);
            break;
        case Shape::Handle:
            b.assign(4, 0);
            fill(0);
            break;
        case Shape::Device:
            b.assign(20, 0);
            fill(0);
            break;
        // A fixed block with no lengths table: its size is the interface's.
        case Shape::HostControl:
            b.assign(kiv::kHostControlBlockSize, 0);
            fill(0);
            break;
        case Shape::Composite:
        case Shape::LibraryBlock: {
            const int dWord = ShapeOf(code) == Shape::LibraryBlock ? 4 : 3;
            const int16_t first = in.Byte() % 8 == 0 ? in.Word() : static_cast<int16_t>(2 * (1 + in.Byte() % 12));
            const size_t tableSize = kiv::ClampSize(first);
            // Every word the table holds, as the runtime will read them.
            std::vector<int16_t> table(std::max<size_t>(1, tableSize / 2), 0);
            table[0] = first;
            for (size_t k = 1; k < table.size(); ++k) table[k] = in.Size();
            auto word = [&](size_t k) -> size_t {
                return k < table.size() && tableSize >= 2 * k + 2 ? kiv::ClampSize(table[k]) : 0;
            };
            size_t extent = word(1) + word(2) + word(static_cast<size_t>(dWord));
            // DISPLAY-AND-CONVERSE's words 3-9 size its position, options and areas.
            if (code == kiv::DISPLAY_AND_CONVERSE)
                for (size_t k = 3; k <= 9; ++k) extent += k == static_cast<size_t>(dWord) ? 0 : word(k);
            b.assign(std::max<size_t>(4, 2 + tableSize + extent), 0);
            for (size_t k = 0; k < table.size() && 2 + 2 * k + 2 <= b.size(); ++k) StoreI16(&b[2 + 2 * k], table[k]);
            fill(std::min(b.size(), 2 + 2 * table.size()));
            break;
        }
    }
    return b;
}

// A PanelBlock as a COBOL program lays it out: table {24, 40, 76, D, pieces}.
std::vector<uint8_t> PanelBlock(const std::string& name, Input& in) {
    const int16_t piece = static_cast<int16_t>(in.Byte() % 64);
    const int16_t table[12] = {24, 40, 76, static_cast<int16_t>(2 * piece), piece, piece};
    std::vector<uint8_t> b(2 + 24 + 40 + 76 + 2 * static_cast<size_t>(piece), 0);
    for (int i = 0; i < 12; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    StoreI16(&b[26], static_cast<int16_t>(in.Byte() % 80));  // width
    StoreI16(&b[28], static_cast<int16_t>(in.Byte() % 25));  // height
    std::memcpy(&b[66], Padded(name).data(), 8);
    for (size_t i = 142; i < b.size(); ++i) b[i] = in.Byte();
    return b;
}

std::vector<uint8_t> NameBlock(const std::string& name) {
    std::vector<uint8_t> b(10, 0);
    std::memcpy(&b[2], Padded(name).data(), 8);
    return b;
}

std::vector<uint8_t> TextBlock(const std::string& text) {
    std::vector<uint8_t> b(4 + text.size(), 0);
    StoreI16(&b[2], static_cast<int16_t>(text.size()));
    std::memcpy(&b[4], text.data(), text.size());
    return b;
}

// A window block: table {10, 42, 80, 80, 0}, the name and a size.
std::vector<uint8_t> WindowBlock(const std::string& name, Input& in) {
    std::vector<uint8_t> b(2 + 10 + 42 + 80 + 80, 0);
    const int16_t table[5] = {10, 42, 80, 80, 0};
    for (int i = 0; i < 5; ++i) StoreI16(&b[2 + 2 * i], table[i]);
    StoreI16(&b[12 + 8], static_cast<int16_t>(1 + in.Byte() % 80));
    StoreI16(&b[12 + 10], static_cast<int16_t>(1 + in.Byte() % 25));
    std::memcpy(&b[54], Padded(name).data(), 8);
    return b;
}

struct Call {
    int code;
    std::vector<uint8_t> block;
};

Call NextCall(Input& in) {
    const std::string& panel = in.Pick(kPanelNames);
    switch (in.Byte() % 12) {
        case 0: case 1: case 2: {
            const int code = CalledCodes()[in.Byte() % CalledCodes().size()];
            return {code, RawBlock(code, in)};
        }
        case 3:
            return {kiv::OPEN_LIBRARY, kiv::test::LibraryBlockFor(in.Pick(kLibraryNames), in.Pick(kLetters))};
        case 4:
            return {kiv::CREATE_LIBRARY, kiv::test::LibraryBlockFor(in.Pick(kLibraryNames), in.Pick(kLetters))};
        case 5:
            return {kiv::SET_PANEL, PanelBlock(panel, in)};
        case 6:
            return {kiv::WRITE_PANEL, std::vector<uint8_t>(16, 0)};
        case 7: {
            static const int16_t named[] = {kiv::LOAD_PANEL, kiv::NEXT_LIBRARY_PANEL, kiv::DELETE_MEMBER,
                                            kiv::SET_CURRENT_PANEL, kiv::COPY_PANEL, kiv::RESTORE_PANEL};
            return {in.Pick(named), NameBlock(panel)};
        }
        case 8:
            return {kiv::OPEN_WINDOW, WindowBlock(in.Pick(kPanelNames), in)};
        case 9: {
            const std::string prefix = kiv::kInitialPrefix;
            const std::string texts[] = {"", prefix + "DIR=sub", prefix + "DIR=sub;.", prefix + "DIR=;none"};
            return {kiv::SET_CONFIGURATION_TEXT, TextBlock(in.Pick(texts))};
        }
        case 10: {
            static const int16_t plain[] = {kiv::CLOSE_LIBRARY, kiv::CLOSE_WINDOW, kiv::CLEAR_WINDOW, kiv::END_SESSION};
            return {in.Pick(plain), std::vector<uint8_t>(16, 0)};
        }
        default:
            return {kiv::NEXT_LIBRARY_PANEL, NameBlock("")};
    }
}

using Members = std::map<std::string, std::vector<uint8_t>>;

// Every library file of the working directory (a file that starts as one),
// with its members; a fault of the validator or a lock left held stops the run.
std::map<std::string, Members> Libraries(const char* after) {
    std::map<std::string, Members> found;
    for (const char* dir : {".", "sub"}) {
        DIR* d = opendir(dir);
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            const std::string path = std::string(dir) + "/" + e->d_name;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 16) continue;
            const auto bytes = kiv::test::ReadWholeFile(path);
            if (bytes.size() < 16 || std::any_of(bytes.begin(), bytes.begin() + 8, [](uint8_t b) { return b != 0; }))
                continue;
            if (kiv::test::LockHeldOn(path)) {
                std::fprintf(stderr, "%s is locked after %s\n", path.c_str(), after);
                std::abort();
            }
            const auto report = kiv::test::ValidateLibraryBytes(bytes);
            if (!report.Ok()) {
                std::fprintf(stderr, "%s after %s:\n%s", path.c_str(), after, report.Text().c_str());
                std::abort();
            }
            Members& m = found[path];
            for (const auto& member : report.members) m[member.name] = member.data;
        }
        closedir(d);
    }
    return found;
}

void CheckChanges(const Call& call, int16_t result, const std::map<std::string, Members>& before,
                  const std::map<std::string, Members>& after) {
    int added = 0, removed = 0, emptied = 0;
    std::string removedName;
    for (const auto& [path, members] : after) {
        auto old = before.find(path);
        const Members none;
        const Members& was = old == before.end() ? none : old->second;
        if (!was.empty() && members.empty() && call.code == kiv::CREATE_LIBRARY) {
            ++emptied;
            continue;
        }
        for (const auto& [name, data] : members) {
            auto w = was.find(name);
            if (w == was.end() || w->second != data) ++added;
        }
        for (const auto& [name, data] : was)
            if (!members.count(name)) {
                ++removed;
                removedName = name;
            }
    }
    for (const auto& [path, members] : before)
        if (!after.count(path)) removed += static_cast<int>(members.size()) + 1;
    // A menu or a font or colour section written replaces its one member
    // (an empty section removes it).
    const bool writesOne = result == 0 && (call.code == kiv::WRITE_MENU || call.code == kiv::SAVE_FONT_TABLE ||
                                           call.code == kiv::SAVE_COLOUR_TABLE);
    const bool ok = writesOne                                         ? added + removed <= 1 && emptied == 0
                    : call.code == kiv::WRITE_PANEL && result == 0     ? added <= 1 && removed == 0
                    : call.code == kiv::DELETE_MEMBER && result == 0 ? added == 0 && removed <= 1 &&
                                                                           (removed == 0 || removedName == std::string(
                                                                               reinterpret_cast<const char*>(&call.block[2]), 8))
                    : call.code == kiv::CREATE_LIBRARY && result == 0 ? added == 0 && removed == 0 && emptied <= 1
                                                                       : added == 0 && removed == 0 && emptied == 0;
    if (!ok) {
        std::fprintf(stderr, "code %d answered %d: %d members added or changed, %d removed, %d libraries emptied\n",
                     call.code, result, added, removed, emptied);
        std::abort();
    }
}

void Fresh() {
    kiv::CloseAllWindows();
    kiv::FreeObjectStore();
    kiv::CloseAllLibraries();
    kiv::DeleteScratchPanel();
    kiv::ResetIconBaseName();
    kiv::ResetCurrentPointerTable();
    kiv::SetConfigText("", 0);
    kiv::SetPrefix(kiv::kInitialPrefix);
    kiv::SetLibrarySync(false);
    kiv::scripted::Reset();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
    std::filesystem::create_directory("sub", ec);
}

int16_t CallExport(Call& call) {
    uint8_t codeBlock[2];
    StoreI16(codeBlock, static_cast<int16_t>(call.code));
    StoreI16(call.block.data(), 0x7777);  // left alone by a call that answers nothing
    const int value = ExportEntry(codeBlock, call.block.data());
    const int16_t stored = LoadI16(call.block.data());
    const bool answered = stored != 0x7777;
    if (kiv::kLocalBuild ? value != 0 : answered ? value != stored : value != 0) {
        std::fprintf(stderr, "code %d: the export gave %d, the result word holds %d\n", call.code, value, stored);
        std::abort();
    }
    return answered ? stored : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/callfuzz.XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fresh();
    // The library made first, with one panel in it.
    Input seed{reinterpret_cast<const uint8_t*>("\x10\x20\x30\x40"), 4};
    std::vector<Call> first = {{kiv::CREATE_LIBRARY, kiv::test::LibraryBlockFor("fz.pan", "w ")},
                               {kiv::SET_PANEL, PanelBlock("A", seed)},
                               {kiv::WRITE_PANEL, std::vector<uint8_t>(16, 0)}};
    for (Call& c : first) CallExport(c);
    auto before = Libraries("the first calls");
    static bool swept = false;
    if (!swept) {
        swept = true;
        const uint8_t pattern[] = {0x08, 0x10, 0x20, 0x30, 0x00, 0x04, 0xFF, 0x7F, 0x02, 0x01};
        for (int code : CalledCodes()) {
            Input fixed{pattern, sizeof pattern};
            Call call{code, RawBlock(code, fixed)};
            const int16_t result = CallExport(call);
            auto after = Libraries("the sweep");
            CheckChanges(call, result, before, after);
            before = std::move(after);
        }
    }
    Input in{data, size};
    for (int step = 0; step < 48 && !in.Done(); ++step) {
        Call call = NextCall(in);
        const int16_t result = CallExport(call);
        const std::string what = "code " + std::to_string(call.code) + " (step " + std::to_string(step) + ")";
        auto after = Libraries(what.c_str());
        CheckChanges(call, result, before, after);
        before = std::move(after);
    }
    return 0;
}
