// A NO-OPERATION call through the exported "kiv" entry, after the trace decision,
// against a call of an empty exported function in the same run. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

extern "C" int empty_export(const void*, void*);
extern "C" int kiv_entry(const void*, void*) __asm__("kiv");

namespace {

uint8_t codeBlock[2] = {14, 0};  // NO-OPERATION
uint8_t parameterBlock[2] = {};

void BM_NoOperationThroughKiv(benchmark::State& state) {
    kiv_entry(codeBlock, parameterBlock);  // takes the trace decision
    for (auto _ : state) {
        benchmark::DoNotOptimize(kiv_entry(codeBlock, parameterBlock));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NoOperationThroughKiv);

void BM_EmptyExportedFunction(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(empty_export(codeBlock, parameterBlock));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyExportedFunction);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double kiv = times_["BM_NoOperationThroughKiv"], empty = times_["BM_EmptyExportedFunction"];
        if (kiv > 0 && empty > 0)
            std::printf("ratio kiv NO-OPERATION / empty export: %.2f (target: at most 3)\n",
                        kiv / empty);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
