// SPDX-License-Identifier: MIT
// Helpers for the chance-event tests: finding a time of day whose draws give
// a wanted event, and reading an event line back from the screen.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/number_text.h"
#include "console/random.h"
#include "events/event_tables.h"
#include "support/harness.h"

namespace cap::test {

// The first time of day at which `fits`, run from the generator state
// `state`, returns true. `fits` reseeds and draws as the game would. The clock
// moves on by `step` at every reading, so that a second reseed does not repeat
// the first. Leaves the generator at `state` and the clock at the time found.
inline double find_clock(std::uint32_t state, const std::function<bool()> &fits,
                         double step = 1.37) {
    clock_step = step;
    for (long i = 0; i < 8'000'000; ++i) {
        double t = 3600.0 + static_cast<double>(i) * 0.01;
        random_state = state;
        clock_seconds = t;
        if (fits()) {
            random_state = state;
            clock_seconds = t;
            return t;
        }
    }
    ADD_FAILURE() << "no time of day gives the wanted draws";
    return -1;
}

struct ShownEvent {
    bool windfall;
    const EventRow *row;
    float amount;
};

// The event line written at column 6 of the row, matched against the tables.
inline std::optional<ShownEvent> shown_event(int screen_row) {
    std::string line = text_at(screen_row, 9, 72);
    for (bool windfall : {false, true}) {
        for (const EventRow &row : windfall ? windfall_rows() : expense_rows()) {
            std::string head = row.description + "......" + row.text + ".....$";
            if (line.compare(0, head.size(), head) == 0)
                return ShownEvent{windfall, &row,
                                  static_cast<float>(text_to_number(line.substr(head.size())))};
        }
    }
    return std::nullopt;
}

} // namespace cap::test
