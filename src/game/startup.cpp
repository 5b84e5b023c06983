// SPDX-License-Identifier: MIT
// Start-up of every game: title, rules, new-game values, the saved game when
// asked for, the main screen, the monitor question, then the year loop.
#include "game/startup.h"
#include "economy/milestones.h"

#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/title_screens.h"
#include "game/year_loop.h"
#include "persist/saved_game.h"
#include "state/game_state.h"
#include "widgets/main_screen.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

const std::string kBoxBlanks(33, ' ');

constexpr const char *kMonitorLines[] = {
    "  PLEASE INDICATE MONITOR TYPE:  ",
    "       1 - Monochrome            ",
    "       2 - Color                 ",
};

void box_line(int row, const std::string &text) {
    move_cursor(row, 24);
    write_line(text);
}

} // namespace

void set_new_game_values() {
    gs.year = 1;
    gs.climate_phase = 3;
    gs.slot_count = 0;
    gs.forecast_certainty = 50;
    gs.climate = "EQUILIBRIUM";
    gs.money_market_text = " 7.6";
    gs.money_market_rate = 7.6f;
    gs.climate_factor = 1.05f;
    gs.prime_rate = 8.8f;
    gs.prime_rate_text = " 8.8";
    // The inheritance plus the first year's savings.
    gs.cash = 105000;
    gs.annual_savings = 5000;
    gs.net_worth = 105000;
    gs.sheet_label_row = 3;
    gs.sheet_value_row = 4;
}

void ask_monitor_type() {
    set_colors(0, 7);
    for (int i = 0; i < 3; ++i) {
        box_line(9 + 2 * i, kBoxBlanks);
        box_line(10 + 2 * i, kMonitorLines[i]);
    }
    box_line(15, kBoxBlanks);
    box_line(16, kBoxBlanks);
    box_line(17, "  ENTER 1 OR 2                   ");
    box_line(18, kBoxBlanks);
    // Only "1" and "2" answer; every other key, Esc too, is ignored.
    std::string key;
    do key = wait_for_key();
    while (key != "1" && key != "2");
    gs.monitor_choice = key;
    if (key == "2") gs.colour_monitor = 1;
}

void start_program() {
    repair_saved_game(); // a save cut short by a kill is finished or undone first
    show_title_screen();
    bool continue_requested = show_rules_and_ask_continue();

    clear_screen();
    set_new_game_values();
    set_colors(15, 0, 1);
    if (continue_requested) load_game();

    show_due_milestones();

    draw_main_screen();
    ask_monitor_type();
    if (on_colour_monitor()) {
        // The grey box stays until the next screen clears it.
        set_colors(15, 1, 1);
    } else {
        set_colors(7, 0, 0);
        clear_screen();
    }

    // A game in year 1 has had no year end yet: it starts at the year menu.
    run_year_loop(gs.year == 1 ? LoopEntry::YearMenu : LoopEntry::Top);
}

} // namespace cap
