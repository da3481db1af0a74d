// The reference of the repaint benchmarks: a memcpy of a window surface of
// 32-bit pixels.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline void CopySurface(benchmark::State& state, int width, int height) {
    std::vector<uint32_t> from(static_cast<size_t>(width) * height, 0x123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace bench
