// SPDX-License-Identifier: MIT
// The cost of one number text, on the kinds of figure the year end writes
// into every holding's slot: whole dollars, cents, rates and fractions; beside
// the C library's printing of the same seven significant digits (the
// reference, measured in the same run). Each with the lowest and highest of
// the repetitions.
// Build: g++ -O2 -std=c++20 -Isrc bench/number_text_bench.cpp
//        src/console/number_text.cpp -lbenchmark -lpthread
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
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

void SnprintfSevenDigits(benchmark::State &state) {
    const std::vector<float> v = figures();
    std::size_t i = 0;
    char text[32];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%.7G", static_cast<double>(v[i]));
        benchmark::DoNotOptimize(text);
        i = (i + 1) % v.size();
    }
}

double lowest(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}
double highest(const std::vector<double> &v) {
    return *std::max_element(v.begin(), v.end());
}
BENCHMARK(NumberToText)->ComputeStatistics("min", lowest)->ComputeStatistics("max", highest);
BENCHMARK(SnprintfSevenDigits)->ComputeStatistics("min", lowest)->ComputeStatistics("max", highest);

} // namespace

BENCHMARK_MAIN();
