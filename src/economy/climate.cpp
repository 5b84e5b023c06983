// SPDX-License-Identifier: MIT
// The economic climate, its certainty and the two interest rates, and the
// closing of a year: the prompt, the history entry and the chart scale.
#include "economy/climate.h"

#include <cmath>
#include <string>

#include "console/number_text.h"
#include "console/random.h"
#include "console/screen.h"
#include "economy/five_year_report.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

struct Climate {
    const char *name;
    float factor;
    float high_base, high_width; // prime rate with a certainty of 50 or more
    float low_base, low_width;   // with 49 or less
};

// Phases go in pairs: below 2 is the first entry, 2 and 3 the second, and from 8 up the last, so a
// step of 2 moves to a neighbouring climate.
const Climate &climate_of_phase(float phase) {
    static const Climate table[] = {
        {"EXPANSION", 1.0f, 13, 4, 11, 2},
        {"EQUILIBRIUM", 1.05f, 8.5f, 1.5f, 7, 1.5f},
        {"RECESSION", 1.1f, 10.5f, 1.5f, 9, 1.5f},
        {"DEPRESSION", 1.2f, 5.5f, 1.5f, 4, 1.5f},
        {"RECOVERY", 1.1f, 7, 2, 5, 2},
    };
    if (phase < 2) return table[0];
    if (phase < 4) return table[1];
    if (phase < 6) return table[2];
    if (phase < 8) return table[3];
    return table[4];
}

std::string first_five(const std::string &text) {
    return text.substr(0, 5);
}

} // namespace

// With a prime of 12.345 and d = 50, h is 1234 and m is (1234 - 200) / 100 = 10.34: the spread is
// one point plus d fiftieths. Both rates are read back from their cut texts, so the numbers agree
// with what is shown.
void set_rate_texts(float prime_drawn, float d) {
    float h = std::floor(prime_drawn * 100);
    gs.prime_rate_text = first_five(number_to_text(h / 100));
    gs.prime_rate = static_cast<float>(text_to_number(gs.prime_rate_text));
    // The spread is taken from the hundredths, not from the cut text.
    float m = (h - (2 * d + 100)) / 100;
    gs.money_market_text = first_five(number_to_text(m));
    gs.money_market_rate = static_cast<float>(text_to_number(gs.money_market_text));
}

void advance_climate() {
    reseed_from_clock();
    float r = std::floor(random_unit() * 100);
    // Last year's certainty decides, before it is redrawn below: at 80, a draw of 79 keeps the
    // phase and 80 moves it.
    if (r >= gs.forecast_certainty) {
        reseed_from_clock();
        float u = random_unit();
        if (u > 0.5f) {
            gs.climate_phase = gs.climate_phase + 2;
            if (gs.climate_phase > 9) gs.climate_phase = 1;
        } else {
            gs.climate_phase = gs.climate_phase - 2;
            // From phase 1 the step down gives -1, which becomes 3.
            if (gs.climate_phase < 1) gs.climate_phase = 3;
        }
    }
    const Climate &c = climate_of_phase(gs.climate_phase);
    gs.climate = c.name;
    gs.climate_factor = c.factor;

    reseed_from_clock();
    gs.forecast_certainty = std::floor(random_unit() * 100);
    if (gs.forecast_certainty == 0) gs.forecast_certainty = 1;

    // This draw is made whatever the certainty, so a low one uses the second number; skipping the
    // first would shift the draws after it.
    float prime = c.high_base + c.high_width * random_unit();
    if (gs.forecast_certainty <= 49) prime = c.low_base + c.low_width * random_unit();

    float d = std::floor(random_unit() * 100);
    if (d == 0) d = 1;
    set_rate_texts(prime, d);
}

void (*after_last_year)() = nullptr;

void close_year() {
    if (gs.progress_counter >= 1) {
        move_cursor(20, static_cast<int>(gs.progress_counter));
        write_line(" ");
    }
    press_any_key(22, 28, "PRESS ANY KEY TO CONTINUE");

    float closed = gs.year - 1;
    // The year has already moved on here; the history is indexed by the closed year, 1 to 20.
    if (closed >= 1 && closed <= 20)
        gs.net_worth_history[static_cast<std::size_t>(closed)] = gs.net_worth;

    // The last test passed wins: 1,500,000 gives 2. At 500,000 or less the scale stays as it was.
    if (gs.net_worth > 500000) gs.chart_scale = 1;
    if (gs.net_worth > 1000000) gs.chart_scale = 2;
    if (gs.net_worth > 2000000) gs.chart_scale = 3;

    // Runs once year 20 is in the history; when unset, the year closes normally.
    if (closed == 20 && after_last_year) after_last_year();
    if (closed == 5 || closed == 10 || closed == 15) {
        five_year_report();
        press_any_key(25, 28, "PRESS ANY KEY TO CONTINUE");
    }

    // Colours come first because clearing fills the cells with the current ones.
    set_monitor_colors({15, 1, 1}, {7, 0});
    clear_screen();
}

} // namespace cap
