// Repeat groups over large sources, each against a reference in the same run:
// - paging a 20-row group through a file of 1,000,000 lines, a page at a time
//   to the end and back to the start, against one fread pass over the file
//   (target: at most 4 times as long; paging back never reads from the start);
// - scrolling a 20-row group by one row 10,000 times over a bound table of
//   100,000 rows against one of 1,000 (target: at most 1.5).
// The display-less build: drawing costs nothing, the walk is the runtime's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/current_pointers.h"
#include "runtime/function_codes.h"
#include "runtime/object_store.h"
#include "runtime/repeat_group.h"
#include "runtime/repeat_group_rows.h"

namespace {

using namespace kiv;

constexpr int kVisible = 20;
constexpr int kLines = 1000000;
const char* const kFile = "repeat_group_bench_lines.txt";

int16_t Call(int16_t code, std::vector<uint8_t>& block) {
    uint8_t c[2];
    StoreI16(c, code);
    DispatchCall(c, block.data());
    return LoadI16(block.data());
}

// A composite block: result word, table, parts B, C, D.
std::vector<uint8_t> Composite(std::vector<int16_t> table, size_t d) {
    table[0] = static_cast<int16_t>(2 * table.size());
    std::vector<uint8_t> b(2 + 2 * table.size() + ClampSize(table[1]) + ClampSize(table[2]) + d, 0);
    for (size_t i = 0; i < table.size(); ++i) StoreI16(&b[2 + 2 * i], table[i]);
    return b;
}

// A fresh session with panel "BENCH": one member of `width` characters at
// row 1, and repeat group 1 over it with room for 20 rows.
void MakeGroup(int width, const std::string& file) {
    std::vector<uint8_t> end(16, 0);
    Call(END_SESSION, end);
    std::vector<uint8_t> panel = Composite({0, 40, 76, 0}, 0);
    std::memcpy(&panel[2 + 8 + 40], "BENCH   ", 8);
    Call(SET_PANEL, panel);
    std::vector<uint8_t> field = Composite({0, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    const size_t b = 2 + 26;
    StoreI16(&field[b + 0], 1);
    StoreI16(&field[b + 10], 1);
    StoreI16(&field[b + 12], 1);
    StoreI16(&field[b + 22], static_cast<int16_t>(10 * width));
    StoreI16(&field[b + 24], 10);
    StoreI16(&field[b + 26], static_cast<int16_t>(width));
    StoreI16(&field[b + 28], static_cast<int16_t>(width));
    std::memset(&field[b + 44], ' ', 30);
    field[b + 44] = 'L';
    Call(SET_FIELD, field);
    const size_t d = 2 + (file.empty() ? 0 : 4 + ((file.size() + 1) & ~size_t{1}));
    std::vector<uint8_t> group = Composite({0, 44, 4, static_cast<int16_t>(d), 2}, d);
    const size_t gb = 2 + 10;
    StoreI16(&group[gb + rb::id], 1);
    StoreI16(&group[gb + rb::width], static_cast<int16_t>(10 * width));
    StoreI16(&group[gb + rb::height], 10 * (kVisible + 1));
    StoreI16(&group[gb + rb::rowCount], 1000);
    StoreI16(&group[gb + rb::memberCount], 1);
    const size_t gd = gb + 44 + 4;
    StoreI16(&group[gd], 1);
    if (!file.empty()) {
        StoreI16(&group[gd + 2], -1);
        StoreI16(&group[gd + 4], static_cast<int16_t>(file.size()));
        std::memcpy(&group[gd + 6], file.data(), file.size());
    }
    Call(SET_REPEAT_GROUP, group);
    CurrentPointers().RuntimeMode = 0;
    SelectRepeatGroup(1);
}

void WriteLines() {
    FILE* out = std::fopen(kFile, "wb");
    for (int i = 1; i <= kLines; ++i) std::fprintf(out, "line %d\n", i);
    std::fclose(out);
}

void BM_FreadPass(benchmark::State& state) {
    WriteLines();
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        FILE* in = std::fopen(kFile, "rb");
        long lines = 0;
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            for (size_t i = 0; i < got; ++i) lines += buffer[i] == '\n';
        std::fclose(in);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FreadPass)->Unit(benchmark::kMillisecond);

// The file's rows a page at a time: forward to the end, then back to the top.
void BM_PageFileToTheEndAndBack(benchmark::State& state) {
    WriteLines();
    for (auto _ : state) {
        state.PauseTiming();
        MakeGroup(12, kFile);
        state.ResumeTiming();
        TransferRepeatGroupRows();
        long pages = 0;
        for (int last = -1;;) {
            const ByteView b = CurrentPointers().repeatGroup.b;
            b.SetI16(rb::firstOccurrence, static_cast<int16_t>(b.I16(rb::firstOccurrence) + kVisible));
            TransferRepeatGroupRows();
            const int now = CurrentPointers().repeatGroup.b.I16(rb::firstOccurrence) + RepeatGroupLargePosition().base;
            if (now == last) break;
            last = now;
            ++pages;
        }
        while (CurrentPointers().repeatGroup.b.I16(rb::firstOccurrence) + RepeatGroupLargePosition().base > 0) {
            const ByteView b = CurrentPointers().repeatGroup.b;
            b.SetI16(rb::firstOccurrence, static_cast<int16_t>(std::max(b.I16(rb::firstOccurrence) - kVisible, 0)));
            TransferRepeatGroupRows();
            ++pages;
        }
        state.counters["pages"] = static_cast<double>(pages);
    }
}
BENCHMARK(BM_PageFileToTheEndAndBack)->Unit(benchmark::kMillisecond);

// A table of `rows` rows of 12 bytes, bound around its middle (at most
// 30,000 rows held), scrolled down and up by one row 10,000 times.
void ScrollOverTable(benchmark::State& state, int rows) {
    std::vector<char> table(static_cast<size_t>(rows) * 12, 'x');
    MakeGroup(12, "");
    const int middle = rows / 2, held = std::min(rows, 30000);
    const int firstHeld = std::max(0, middle - held / 2);
    std::vector<uint8_t> bind(2 + 16 + 18 + 24 + 16, 0);
    const int16_t table7[8] = {16, 18, 0, 24, 0, 0, 0, 16};
    for (int k = 0; k < 8; ++k) StoreI16(&bind[2 + 2 * k], table7[k]);
    const size_t words = 18, address = 36, position = 60;
    StoreI16(&bind[words + 0], 1);
    StoreI16(&bind[words + 4], -1);  // first row from the position
    StoreI16(&bind[words + 8], -1);  // kind 1, first held from the position
    StoreI16(&bind[words + 12], static_cast<int16_t>(held));
    StoreI16(&bind[words + 14], -1);  // row count from the position
    StoreU64(&bind[address], reinterpret_cast<uintptr_t>(table.data() + static_cast<size_t>(firstHeld) * 12));
    StoreI32(&bind[position + 4], middle);
    StoreI32(&bind[position + 8], firstHeld);
    StoreI32(&bind[position + 12], rows);
    Call(BIND_REPEAT_GROUP_AREAS, bind);
    SelectRepeatGroup(1);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) ScrollRepeatGroup((i / 250) % 2 == 0 ? 4 : 3, 0);
    }
    if (CurrentPointers().PendingEvent != 0) state.SkipWithError("rows were asked for");
}
void BM_ScrollOver100000Rows(benchmark::State& state) { ScrollOverTable(state, 100000); }
void BM_ScrollOver1000Rows(benchmark::State& state) { ScrollOverTable(state, 1000); }
BENCHMARK(BM_ScrollOver100000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOver1000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = bench::RunWithRatios(
        argc, argv,
        {{"paging 1,000,000 lines to the end and back / one fread pass", "BM_PageFileToTheEndAndBack",
          "BM_FreadPass", 4},
         {"scrolling over 100,000 rows / over 1,000 rows", "BM_ScrollOver100000Rows", "BM_ScrollOver1000Rows", 1.5}});
    std::remove(kFile);
    return result;
}
