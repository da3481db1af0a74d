// Generating the copybook of a 500-field panel from the default template
// against writing the same bytes with fwrite. Prints the ratio of the two
// times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "editor/generator/code_generator.h"
#include "runtime/bytes.h"
#include "runtime/call_interface.h"
#include "runtime/field_record.h"
#include "runtime/function_codes.h"

namespace {

// Builds a panel of 500 fields in memory, generates its copybook and compares the time with
// writing the same bytes to a file. BuildPanel sends the panel and its fields through the call
// interface, and Setup then generates once and keeps the output as the reference. Both benchmarks
// share that one Setup through TheSetup, and both work in its temporary directory, which is the
// current directory of the process.
constexpr int kFields = 500;
// Exactly eight characters, as the copy into the panel block takes eight bytes; the generated file
// read back in Setup bears the same name.
const uint8_t* kName = reinterpret_cast<const uint8_t*>("BENCHPAN");

void Call(int16_t code, uint8_t* block) {
    uint8_t codeBlock[2];
    kiv::StoreI16(codeBlock, code);
    kiv::DispatchCall(codeBlock, block);
}

void BuildPanel() {
    std::vector<uint8_t> panel(2 + 24 + 40 + 76, 0);
    const int16_t table[4] = {24, 40, 76, 0};
    for (int i = 0; i < 4; ++i) kiv::StoreI16(&panel[2 + 2 * i], table[i]);
    std::memcpy(&panel[2 + 24 + 40], kName, 8);
    Call(kiv::SET_PANEL, panel.data());
    const char* pictures[] = {"X(20)", "-ZZZ9.99", "MM/DD/YYYY", "9(5)"};
    for (int id = 1; id <= kFields; ++id) {
        const std::string picture = pictures[id % 4];
        // Part D is rounded up to an even size, while the table also keeps the true length:
        // "X(20)" has 5 characters and takes 6 bytes.
        const size_t d = (picture.size() + 1) & ~size_t{1};
        std::vector<uint8_t> b(2 + 26 + 44 + 74 + d, 0);
        const int16_t t[5] = {26, 44, 74, static_cast<int16_t>(d), static_cast<int16_t>(picture.size())};
        for (int i = 0; i < 5; ++i) kiv::StoreI16(&b[2 + 2 * i], t[i]);
        kiv::StoreI16(&b[28 + kiv::fb::fieldId], static_cast<int16_t>(id));
        // Four fields share a row: id 3 gives row 1, column 61, and id 4 gives row 2, column 1.
        kiv::StoreI16(&b[28 + kiv::fb::row], static_cast<int16_t>(id / 4 + 1));
        kiv::StoreI16(&b[28 + kiv::fb::column], static_cast<int16_t>(1 + 20 * (id % 4)));
        kiv::StoreI16(&b[28 + kiv::fb::widthChars], static_cast<int16_t>(picture.size()));
        std::memset(&b[72], ' ', 30);
        const std::string name = "CUSTOMER-ITEM-" + std::to_string(id);
        std::memcpy(&b[72], name.data(), name.size());
        // Indexed by id % 4 like the pictures, so both lists must keep the same order: the 'd'
        // belongs to MM/DD/YYYY.
        const uint8_t classes[] = {0, 'n', 'd', 'n'};
        b[72 + kiv::fc::dataClass] = classes[id % 4];
        std::memcpy(&b[146], picture.data(), picture.size());
        Call(kiv::SET_FIELD, b.data());
    }
}

struct Setup {
    std::string dir;
    std::string bytes;
    Setup() {
        char pattern[] = "/tmp/generator_bench.XXXXXX";
        dir = mkdtemp(pattern);
        // The file names below are relative, so the directory changes first. DEFAULT_TEMPLATE must
        // then be an absolute path, or it would be looked for in the new directory.
        std::filesystem::current_path(dir);
        std::filesystem::copy_file(DEFAULT_TEMPLATE, "kiv.cbx");
        BuildPanel();
        kiv::GenerateForPanel(kName);
        std::ifstream in("BENCHPAN.cpy", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& TheSetup() {
    static Setup s;
    return s;
}

void WriteSameBytes(const std::string& bytes) {
    FILE* f = std::fopen("copy.cpy", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_GenerateCopybook(benchmark::State& state) {
    // The first call builds the panel and the reference copybook, which keeps that work out of the
    // timed loop.
    TheSetup();
    for (auto _ : state) kiv::GenerateForPanel(kName);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TheSetup().bytes.size()));
}
BENCHMARK(BM_GenerateCopybook);

void BM_FwriteSameBytes(benchmark::State& state) {
    const std::string& bytes = TheSetup().bytes;
    for (auto _ : state) WriteSameBytes(bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FwriteSameBytes);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"generator / fwrite of the same copybook", "BM_GenerateCopybook",
                                  "BM_FwriteSameBytes", 20}});
}
