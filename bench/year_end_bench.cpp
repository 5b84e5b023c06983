// SPDX-License-Identifier: MIT
// The cost of one year end with 62 holdings of every kind (the slot table full),
// with the clock moving on at each reading as in a game.
// Build against a built core: g++ -O2 -std=c++20 -Isrc bench/year_end_bench.cpp
//        build-tests/libcapitolium_core.a -lbenchmark -lpthread
#include "console/number_text.h"
#include "economy/year_end.h"
#include "platform/services.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include <benchmark/benchmark.h>
using namespace cap;
static double t = 40000;
static void setup() {
    reset_all_state();
    gs.year = 5;
    gs.cash = 1e7f;
    gs.prime_rate = 8.8f;
    gs.money_market_rate = 7.6f;
    gs.climate = "RECESSION";
    gs.climate_factor = 1.1f;
    gs.slot_count = 62;
    for (int k = 1; k <= 62; ++k) {
        SlotRecord s;
        s.liquidity = 93;
        s.name = k % 3 == 0 ? "CONDO" : k % 3 == 1 ? "ZEB STOCK" : "OIL";
        s.category = static_cast<float>(k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 3);
        s.year_bought = 2;
        s.market_value = 40000 + 1234.5f * k;
        s.net_cash_flow = 321;
        s.price_paid = 40000 + 1000.0f * k;
        s.debt_owed = 30000;
        s.risk_up = 30;
        s.risk_ap = 40;
        s.risk_dwn = 20;
        s.risk_dep = 30;
        s.loan_term = 25;
        s.loan_rate = 0.115f;
        s.down_payment = 4000;
        store_slot(k, s);
    }
}
static void YearEnd62(benchmark::State &state) {
    platform.time_of_day = [] {
        t += 0.37;
        if (t > 86000) t = 1000;
        return t;
    };
    for (auto _ : state) {
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        year_end_accounts();
    }
}
BENCHMARK(YearEnd62);
BENCHMARK_MAIN();
