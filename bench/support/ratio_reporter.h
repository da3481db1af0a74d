// Prints, after the console table, the ratio of two benchmarks' times from the
// same run, with the target it is held to.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    const char* what;
    const char* numerator;    // benchmark name
    const char* denominator;  // benchmark name; null: the numerator's "ratio" counter (see Interleaved)
    double atMost;            // the target; 0: none (a ratio kept for comparison with older runs)
};

// Runs `measured` and `reference` in turn within every iteration, each
// `batch` times, so that a busy machine slows both alike; the ratio of their
// summed times becomes the benchmark's "ratio" counter.
template <typename Measured, typename Reference>
void Interleaved(benchmark::State& state, int batch, Measured&& measured, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < batch; ++i) measured();
        const Clock::time_point t1 = Clock::now();
        for (int i = 0; i < batch; ++i) reference();
        b += Clock::now() - t1;
        a += t1 - t0;
    }
    state.counters["ratio"] = b.count() > 0 ? static_cast<double>(a.count()) / static_cast<double>(b.count()) : 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto it = r.counters.find("ratio");
            if (it != r.counters.end()) counters_[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios_) {
            if (!r.denominator) {
                if (counters_.count(r.numerator)) Print(r, counters_[r.numerator]);
                continue;
            }
            double x = times_[r.numerator], y = times_[r.denominator];
            if (x > 0 && y > 0) Print(r, x / y);
        }
    }

private:
    static void Print(const Ratio& r, double value) {
        if (r.atMost > 0) std::printf("ratio %s: %.2f (target: at most %g)\n", r.what, value, r.atMost);
        else std::printf("ratio %s: %.2f (no target: for comparison with older runs)\n", r.what, value);
    }

    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, double> counters_;
};

// main() of a benchmark program that reports these ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
