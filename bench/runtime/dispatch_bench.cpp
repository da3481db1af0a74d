// A NO-OPERATION call through the exported "kiv" entry, after the trace decision,
// against a call of an empty exported function in the same run. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/ratio_reporter.h"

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

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"kiv NO-OPERATION / empty export", "BM_NoOperationThroughKiv",
                                  "BM_EmptyExportedFunction", 3}});
}
