// SPDX-License-Identifier: MIT
// Shared setup of the economy tests: holdings in the slot table and clock
// times that make the generator give the draws a case needs.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/random.h"
#include "game/startup.h"
#include "platform/services.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap::test {

// The values a new game starts from, as far as the economy reads them.
inline void new_game_values() {
    set_new_game_values();
}

// A holding whose value never moves: no chance of a rise or a fall.
inline SlotRecord steady_holding(float category, float value, const std::string &name = "STOCK") {
    SlotRecord r;
    r.liquidity = 93;
    r.name = name;
    r.year_bought = 1;
    r.market_value = value;
    r.category = category;
    r.price_paid = value;
    r.loan_term = 3;
    return r;
}

// Appends a holding to the slot table as a purchase does; returns its slot.
inline int add_holding(const SlotRecord &r) {
    gs.slot_count = gs.slot_count + 1;
    int k = static_cast<int>(gs.slot_count);
    store_slot(k, r);
    return k;
}

// The draws random_unit gives right after a reseed at the given clock time,
// when the generator held `state` before the reseed.
inline std::vector<float> draws_after_reseed(std::uint32_t state, double clock, int n) {
    random_state = state;
    clock_seconds = clock;
    reseed_from_clock();
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(random_unit());
    return out;
}

inline int percent(float u) {
    return static_cast<int>(std::floor(u * 100));
}

// Searches the generator's state and the clock for a start at which `wanted`
// holds for what `draws` makes of it, and leaves both there. With a stopped
// clock every reseed of a step sets the same high bits, so the low byte the
// reseeds keep is searched too.
inline void find_start(const std::function<bool(std::uint32_t state, double clock)> &wanted) {
    for (std::uint32_t low = 0; low < 256; ++low) {
        for (int i = 0; i < 4000; ++i) {
            double clock = 3600.0 + i * 19.37;
            std::uint32_t state = 0x5A0000u | low;
            if (wanted(state, clock)) {
                random_state = state;
                clock_seconds = clock;
                return;
            }
        }
    }
    ADD_FAILURE() << "no start of the generator gives the draws wanted";
}

// The same for the draws right after one reseed.
inline void find_clock(int n, const std::function<bool(const std::vector<float> &)> &wanted) {
    find_start([&](std::uint32_t state, double clock) {
        return wanted(draws_after_reseed(state, clock, n));
    });
}

// Records every reseed an operation makes, so a test can tell how many draws
// follow each one: the pattern of reseeds and draws is what gives each draw
// its place in the generator's sequence.
class DrawTrace {
  public:
    DrawTrace() {
        active = this;
        previous = platform.time_of_day;
        platform.time_of_day = record;
    }
    ~DrawTrace() {
        platform.time_of_day = previous;
        active = nullptr;
    }
    DrawTrace(const DrawTrace &) = delete;
    DrawTrace &operator=(const DrawTrace &) = delete;

    // The number of draws after each reseed, up to the next one or the end;
    // -1 where the generator cannot be followed.
    std::vector<int> draws_after_each_reseed() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < reseeds.size(); ++i) {
            std::uint32_t from = state_after(reseeds[i]);
            std::uint32_t to = i + 1 < reseeds.size() ? reseeds[i + 1].state : random_state;
            int n = 0;
            while (from != to && n < 1000) {
                from = (from * 16598013u + 12820163u) & 0xFFFFFFu;
                ++n;
            }
            out.push_back(from == to ? n : -1);
        }
        return out;
    }

  private:
    struct Reseed {
        std::uint32_t state; // before the reseed
        double clock;
    };
    std::vector<Reseed> reseeds;
    double (*previous)() = nullptr;
    static inline DrawTrace *active = nullptr;
    static inline double replay_clock = 0;

    static double record() {
        double t = active->previous();
        active->reseeds.push_back({random_state, t});
        return t;
    }
    static double replay() { return replay_clock; }
    static std::uint32_t state_after(const Reseed &r) {
        const std::uint32_t saved_state = random_state;
        auto saved_clock = platform.time_of_day;
        random_state = r.state;
        replay_clock = r.clock;
        platform.time_of_day = replay;
        reseed_from_clock();
        std::uint32_t after = random_state;
        platform.time_of_day = saved_clock;
        random_state = saved_state;
        return after;
    }
};

} // namespace cap::test
