// SPDX-License-Identifier: MIT
// Keeping the player solvent: the cash-shortfall warning and bankruptcy.
#include "economy/cash_shortfall.h"

#include <string>

#include "console/screen.h"
#include "console/sound.h"
#include "persist/high_score.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// The warning's pauses last only milliseconds; the tunes give it its length.
// Showing the screen is all a pause needs to do.
void short_pause() {
    if (platform.present) platform.present();
}

void show_warning_text() {
    move_cursor(22, 10);
    write_line("CASH REQUIRED !!");
    move_cursor(22, 55);
    write_line("CASH REQUIRED !!");
}

void blank_warning_text() {
    move_cursor(22, 10);
    write_line(std::string(17, ' '));
    move_cursor(22, 55);
    write_line(std::string(17, ' '));
}

void cash_warning() {
    set_monitor_colors({10, 1, 1}, {0, 7});
    show_warning_text();
    play_music("MF T200 O0 P5 L2 EB");
    short_pause();
    if (!on_colour_monitor()) set_colors(7, 0);
    blank_warning_text();
    short_pause();
    if (!on_colour_monitor()) set_colors(0, 7);
    show_warning_text();
    play_music("MF T200 O0 P5 L2 BE");
    short_pause();
    if (!on_colour_monitor()) set_colors(7, 0);
    blank_warning_text();
    set_monitor_colors({15, 1, 1}, {7, 0});
}

void draw_frame() {
    const std::string edge(37, '$');
    move_cursor(7, 22);
    write_line(edge);
    for (int row = 8; row <= 14; ++row) {
        move_cursor(row, 22);
        write_line("$$" + std::string(33, ' ') + "$$");
    }
    move_cursor(15, 22);
    write_line(edge);
    move_cursor(10, 35);
    write_line("BANKRUPTCY");
}

void draw_game_over() {
    set_colors(15, 0, 0);
    move_cursor(12, 32);
    write_line("G-A-M-E  O-V-E-R");
}

} // namespace

float purchase_check(const OfferRecord &offer) {
    const float needed = offer.category == 1 ? offer.down_payment : offer.price;
    const float left = gs.cash - needed;
    if (left < 0) cash_warning();
    return left;
}

void cash_shortfall_check() {
    if (gs.cash < 0) cash_warning();
}

void bankruptcy() {
    set_colors(18, 0, 0);
    clear_screen();
    draw_frame();
    draw_game_over();
    describe_drawing(7, 15, {"BANKRUPTCY", "GAME OVER"});
    short_pause();
    set_colors(2, 0, 0);
    draw_frame();
    draw_game_over();

    press_any_key(21, 28, "PRESS ANY KEY TO CONTINUE");
    // The bankrupt game's net worth is not entered; the table only is shown.
    show_high_scores();
}

} // namespace cap
