// LOAD-PANEL of a 10 KB panel from a library of 2,000 members against reading
// the same bytes with pread; and looking a member up in a library of 2,000
// members against one of 20. Both pairs run in the same process and print
// their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/function_codes.h"
#include "runtime/library_file.h"
#include "runtime/panel_object.h"
#include "tests/support/library_block.h"

namespace {

using kiv::StoreI16;
using kiv::StoreU16;

// Seven digits with leading zeros give exactly eight characters, 1000 becoming P0001000, and make
// the names sort in number order.
std::string MemberName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%07d", i);
    return name;
}

// A sound panel definition with a part D of `textBytes` bytes.
std::vector<uint8_t> Definition(const std::string& name, size_t textBytes) {
    // Rounds the text up to an even size. For 10240 bytes the properties take 142 + 10240 = 10382
    // and the whole definition 10402. The table holds the size as a signed 16-bit number, so
    // textBytes must not exceed 32766.
    const size_t d = (textBytes + 1) & ~size_t{1};
    std::vector<uint8_t> def(20 + 142 + d, 0);
    StoreU16(&def[0], static_cast<uint16_t>(def.size()));
    StoreI16(&def[2], 8);
    StoreU16(&def[4], static_cast<uint16_t>(142 + d));
    uint8_t* props = &def[20];
    StoreU16(props, static_cast<uint16_t>(142 + d));
    const int16_t table[5] = {24, 40, 76, static_cast<int16_t>(d), static_cast<int16_t>(d)};
    for (int i = 0; i < 5; ++i) StoreI16(props + 2 + 2 * i, table[i]);
    std::memcpy(props + 66, name.data(), 8);
    for (size_t i = 0; i < d; ++i) props[142 + i] = static_cast<uint8_t>('a' + i % 26);
    return def;
}

using kiv::test::LibraryBlockFor;

struct Libraries {
    std::string dir, big, small;
    int bigSlot = -1, smallSlot = -1;
    // Only the big library has this member, as the small one ends at P0000019. It is set before
    // the constructor body runs, because Build compares each name with it.
    std::string tenKb = MemberName(1000);
    uint32_t tenKbOffset = 0;
    size_t tenKbSize = 0;

    Libraries() {
        char pattern[] = "/tmp/libbench.XXXXXX";
        dir = mkdtemp(pattern);
        big = dir + "/big.pan";
        small = dir + "/small.pan";
        kiv::SetLibrarySync(false);
        Build(small, 20);
        // Each slot is read straight after its Build, while that library is still the current one.
        // The big library comes last, so the directory search below runs in it.
        smallSlot = kiv::GetCurrentLibrarySlot();
        Build(big, 2000);
        bigSlot = kiv::GetCurrentLibrarySlot();
        // Where the member's head and data lie, for the pread reference.
        int position = 0;
        kiv::FindDirectoryEntry(reinterpret_cast<const uint8_t*>(tenKb.data()), &position);
        // Room for 16 bytes and 2000 directory entries of 14 bytes, 28016 in all. In an entry the
        // member's offset is at byte 8 and its length at byte 12; entry 1000 would begin at byte
        // 14016.
        std::vector<uint8_t> head(16 + 14 * 2000);
        int fd = open(big.c_str(), O_RDONLY);
        if (pread(fd, head.data(), head.size(), 0) > 0) {
            tenKbOffset = kiv::LoadU32(&head[16 + 14 * position + 8]);
            tenKbSize = 10 + kiv::LoadU16(&head[16 + 14 * position + 12]);
        }
        close(fd);
    }
    // The libraries are closed before their files are removed, and the files go before the
    // directory, since rmdir takes only an empty one.
    ~Libraries() {
        kiv::CloseAllLibraries();
        unlink(big.c_str());
        unlink(small.c_str());
        rmdir(dir.c_str());
    }
    // WriteMember is given no library, so the members go to the one just created, which stays
    // current for the caller.
    void Build(const std::string& path, int members) {
        auto block = LibraryBlockFor(path, "w ");
        kiv::CreateLibrary(block.data());
        for (int i = 0; i < members; ++i) {
            auto def = Definition(MemberName(i), MemberName(i) == tenKb ? 10240 : 200);
            kiv::WriteMember(reinterpret_cast<const uint8_t*>(MemberName(i).data()), def.data(),
                             static_cast<uint16_t>(def.size()));
        }
    }
};

Libraries& Fixture() {
    static Libraries libraries;
    return libraries;
}

int16_t Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    StoreI16(codeBlock, code);
    kiv::DispatchCall(codeBlock, block);
    return kiv::LoadI16(block);
}

void BM_LoadPanelFrom2000(benchmark::State& state) {
    Libraries& f = Fixture();
    // The current library is shared by the benchmarks and their runs are interleaved, so each run
    // selects its own slot.
    kiv::SelectLibrarySlot(f.bigSlot);
    // Two bytes for the result, then the eight-byte name. The call writes its result in front of
    // the name, so the block serves again without being refilled.
    uint8_t name[10] = {};
    std::memcpy(name + 2, f.tenKb.data(), 8);
    for (auto _ : state) {
        if (Call(kiv::LOAD_PANEL, name) != 0) state.SkipWithError("LOAD-PANEL failed");
        // Drops the loaded panel so that the next pass does not start with it in memory; the drop
        // is part of the measured time.
        kiv::DropPanelObject(name + 2);
    }
}
BENCHMARK(BM_LoadPanelFrom2000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PreadSameBytes(benchmark::State& state) {
    Libraries& f = Fixture();
    int fd = open(f.big.c_str(), O_RDONLY);
    std::vector<uint8_t> buffer(f.tenKbSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pread(fd, buffer.data(), buffer.size(), f.tenKbOffset));
        benchmark::ClobberMemory();
    }
    close(fd);
}
BENCHMARK(BM_PreadSameBytes)->Repetitions(5)->ReportAggregatesOnly(true);

void FindIn(benchmark::State& state, int slot, int members) {
    kiv::SelectLibrarySlot(slot);
    // The names are made in advance, so that formatting them is not timed with the look-ups.
    std::vector<std::array<uint8_t, 8>> names(static_cast<size_t>(members));
    // The names in a fixed scrambled order: each look-up takes its own road.
    for (int i = 0; i < members; ++i) {
        // The product wraps at 32 bits before the remainder is taken. The result lies between 0
        // and members - 1, so each name exists, but names can repeat: among 20, i = 0 and i = 12
        // both give 0.
        const int which = static_cast<int>((static_cast<uint32_t>(i) * 2654435761u) % static_cast<uint32_t>(members));
        std::memcpy(names[static_cast<size_t>(i)].data(), MemberName(which).data(), 8);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kiv::FindMemberLength(names[i].data()));
        kiv::UnlockLibrary();
        if (++i == names.size()) i = 0;
    }
}

void BM_FindIn2000(benchmark::State& state) { FindIn(state, Fixture().bigSlot, 2000); }
BENCHMARK(BM_FindIn2000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FindIn20(benchmark::State& state) { FindIn(state, Fixture().smallSlot, 20); }
BENCHMARK(BM_FindIn20)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// Medians of five runs each, the runs of the pairs interleaved, so that a
// burst of load on the machine does not fall on one side of a ratio.
int main(int argc, char** argv) {
    // The flag goes in right after the program name, ahead of the caller's own flags. The count is
    // taken after the insertion so that it includes the flag.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    // These names carry the repetition count and the aggregate, so they must change together with
    // Repetitions(5) above.
    return bench::RunWithRatios(count, args.data(),
                                {{"LOAD-PANEL of 10 KB / pread of its bytes", "BM_LoadPanelFrom2000/repeats:5_median",
                                  "BM_PreadSameBytes/repeats:5_median", 3},
                                 {"look-up among 2,000 / among 20", "BM_FindIn2000/repeats:5_median", "BM_FindIn20/repeats:5_median",
                                  2}});
}
