// Editing and de-editing one table of numbers through the picture engine,
// against a COBOL program doing the same MOVEs to and from numeric-edited
// items, in the same run. Prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <libcob.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/national.h"
#include "runtime/picture.h"

extern "C" int picture_moves(unsigned char* values, unsigned char* count, unsigned char* last);

namespace {

using namespace kiv;

constexpr int kValues = 1024;
constexpr int kDigits = 7;  // S9(5)V99

// The pictures of the COBOL program, in its order.
const char* const kPictures[] = {
    "ZZ,ZZ9.99-", "$$$,$$9.99", "ZZZZ9.99CR", "-9(5).99",
    "ZZ,ZZ9.99+", "$$$,$$9.99DB", "Z(4)9.99", "99999.99",
};
constexpr int kPictureCount = sizeof kPictures / sizeof kPictures[0];

struct Table {
    std::vector<uint8_t> cobolValues;             // S9(5)V99 DISPLAY, trailing overpunch
    std::vector<std::vector<uint8_t>> stored;     // per picture: what the field stores
    PictureField fields[kPictureCount];
    std::string pictures[kPictureCount];

    Table() : cobolValues(kValues * kDigits), stored(kPictureCount) {
        uint32_t seed = 12345;
        for (int i = 0; i < kValues; ++i) {
            seed = seed * 1103515245u + 12345u;
            uint32_t magnitude = (seed >> 8) % (i % 3 == 0 ? 100u : i % 3 == 1 ? 100000u : 10000000u);
            bool negative = (seed >> 30) & 1;
            uint8_t* v = &cobolValues[static_cast<size_t>(i) * kDigits];
            for (int k = kDigits - 1; k >= 0; --k, magnitude /= 10) v[k] = static_cast<uint8_t>('0' + magnitude % 10);
            EncodeSignOverpunchAs(v, kDigits, 'p', negative, false);
        }
        for (int p = 0; p < kPictureCount; ++p) {
            pictures[p] = kPictures[p];
            PictureField& f = fields[p];
            f.format = reinterpret_cast<const uint8_t*>(pictures[p].data());
            f.formatLength = static_cast<int>(pictures[p].size());
            f.dataClass = 'n';
            f.national.decimalFlags = 0;
            f.national.ebcdicSign = 'n';
            ExpandedPicture e;
            f.widthChars = ExpandFieldFormat(f.format, f.formatLength, f, e);
            stored[p] = cobolValues;
            if (e.signPosition < 0)  // an unsigned item holds the magnitude
                for (int i = 0; i < kValues; ++i) stored[p][static_cast<size_t>(i) * kDigits + kDigits - 1] &= 0xBF;
        }
    }
};

Table& TheTable() {
    static Table table;
    return table;
}

// One pass over the table through the engine: display text into a 500-byte
// buffer as the field layer keeps it, then the text back into the stored form.
void EngineTable(Table& t) {
    uint8_t text[kDisplayTextSize];
    uint8_t back[16];
    for (int i = 0; i < kValues; ++i) {
        for (int p = 0; p < kPictureCount; ++p) {
            uint8_t* v = &t.stored[p][static_cast<size_t>(i) * kDigits];
            EditValueForDisplay(t.fields[p], v, kDigits, 'p', ByteView(text, sizeof text));
            DeEditFieldInput(t.fields[p], text, t.fields[p].widthChars, 'p', ByteView(back, sizeof back));
        }
    }
    benchmark::DoNotOptimize(back);
    benchmark::ClobberMemory();
}

void CobolTable(Table& t) {
    int32_t count = kValues;
    uint8_t last[kDigits];
    picture_moves(t.cobolValues.data(), reinterpret_cast<unsigned char*>(&count), last);
    benchmark::DoNotOptimize(last);
    benchmark::ClobberMemory();
}

void BM_PictureEngine(benchmark::State& state) {
    Table& t = TheTable();
    for (auto _ : state) EngineTable(t);
    state.SetItemsProcessed(state.iterations() * kValues * kPictureCount);
}
BENCHMARK(BM_PictureEngine);

void BM_CobolMoves(benchmark::State& state) {
    Table& t = TheTable();
    for (auto _ : state) CobolTable(t);
    state.SetItemsProcessed(state.iterations() * kValues * kPictureCount);
}
BENCHMARK(BM_CobolMoves);

// Both in turn within every iteration, so that a busy machine slows both
// alike; the ratio of their summed times is the figure to read.
void BM_EngineAgainstCobol(benchmark::State& state) {
    Table& t = TheTable();
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, cobol{};
    for (auto _ : state) {
        Clock::time_point a = Clock::now();
        EngineTable(t);
        Clock::time_point b = Clock::now();
        CobolTable(t);
        cobol += Clock::now() - b;
        engine += b - a;
    }
    state.counters["cobol_over_engine"] =
        engine.count() > 0 ? static_cast<double>(cobol.count()) / static_cast<double>(engine.count()) : 0;
}
BENCHMARK(BM_EngineAgainstCobol);

// Prints the median over the repetitions of the interleaved ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.run_name.function_name != "BM_EngineAgainstCobol")
                continue;
            auto it = r.counters.find("cobol_over_engine");
            if (it != r.counters.end()) ratios_.push_back(it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (ratios_.empty()) return;
        std::sort(ratios_.begin(), ratios_.end());
        std::printf("ratio COBOL MOVEs / picture engine: %.2f (median of %zu; target: at least 1.5)\n",
                    ratios_[ratios_.size() / 2], ratios_.size());
    }

private:
    std::vector<double> ratios_;
};

}  // namespace

int main(int argc, char** argv) {
    cob_init(0, nullptr);
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (char* a : args) repetitions |= std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    static char defaultRepetitions[] = "--benchmark_repetitions=7";
    if (!repetitions) args.push_back(defaultRepetitions);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
