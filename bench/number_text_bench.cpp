// SPDX-License-Identifier: MIT
// The cost of one number text, on the kinds of figure the year end writes
// into every holding's slot: whole dollars, cents, rates and fractions.
// Build: g++ -O2 -std=c++20 -Isrc bench/number_text_bench.cpp
//        src/console/number_text.cpp -lbenchmark -lpthread
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

#include "console/number_text.h"

namespace {

std::vector<float> figures() {
    std::mt19937 rng(25);
    std::uniform_real_distribution<float> money(-2e5f, 3e6f);
    std::uniform_int_distribution<int> dollars(0, 900000);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> v;
    for (int i = 0; i < 1024; ++i) {
        switch (i % 4) {
        case 0:
            v.push_back(static_cast<float>(dollars(rng)));
            break;
        case 1:
            v.push_back(money(rng));
            break;
        case 2:
            v.push_back(unit(rng) * 0.2f);
            break;
        default:
            v.push_back(money(rng) * 1000.0f);
            break;
        }
    }
    return v;
}

void NumberToText(benchmark::State &state) {
    const std::vector<float> v = figures();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cap::number_to_text(v[i]));
        i = (i + 1) % v.size();
    }
}
BENCHMARK(NumberToText);

} // namespace

BENCHMARK_MAIN();
