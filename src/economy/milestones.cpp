// SPDX-License-Identifier: MIT
// The two net-worth milestones: $500,000 (the player becomes self-employed)
// and $1,000,000 (a banner of the figure in dollar signs).
#include "economy/milestones.h"

#include <string>

#include "console/screen.h"
#include "console/sound.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// Esc ends the game before the milestone counts as shown.
void milestone_key_wait() {
    press_any_key(21, 28, "PRESS ANY KEY TO CONTINUE");
}

// Both milestone screens end with this, so that their own colours do not carry over into the
// screen that follows.
void main_screen_colours() {
    set_monitor_colors({15, 1, 1}, {7, 0});
}

// The figure $1,000,000, rows 12 to 19. Each row is exactly 80 characters, so
// started in column 2 it lands in column 1 of the row below.
const char *const kBanner[8] = {
    "$$$$$$$$  $$      $$$$$$$$  $$$$$$$$  $$$$$$$$      $$$$$$$$  $$$$$$$$  $$$$$$$$",
    "$$ $$     $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "$$ $$     $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "$$$$$$$$  $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "   $$ $$  $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "   $$ $$  $$      $$    $$  $$    $$  $$    $$      $$    $$  $$    $$  $$    $$",
    "$$$$$$$$  $$  $$  $$$$$$$$  $$$$$$$$  $$$$$$$$  $$  $$$$$$$$  $$$$$$$$  $$$$$$$$",
    "   $$         $$                                $$                              ",
};

} // namespace

// Four rising tones, a rest (32767), then the third and fourth pitches again, the last one held
// longest.
void play_fanfare() {
    sound_tone(218, 2);
    sound_tone(291, 2);
    sound_tone(366, 2);
    sound_tone(436, 2.4f);
    sound_tone(32767, 2.4f);
    sound_tone(366, 2);
    sound_tone(436, 6);
}

void half_million_screen() {
    clear_screen();
    set_monitor_colors({15, 0, 3}, {7, 0});
    play_fanfare();
    clear_screen();
    move_cursor(6, 9);
    write_line(" CONGRATULATIONS!!!   CONGRATULATIONS!!!   CONGRATULATIONS!!! ");
    if (on_colour_monitor()) set_colors(3, 0, 3);
    // The shorter lines are padded with blanks to the width of the first, so the four form an even
    // block in their background colour.
    static const char *const message[4] = {
        "YOU HAVE JUST OBTAINED A NET WORTH OF OVER $500,000.",
        "AS A PROFESSIONAL INVESTOR YOU ARE NOW SELF EMPLOYED",
        "AND THEREFORE AN ANNUAL ADJUSTMENT OF $30,000 WILL  ",
        "BE MADE FOR GENERAL LIVING EXPENSES.                ",
    };
    for (int i = 0; i < 4; ++i) {
        move_cursor(11 + i, 14);
        write_line(message[i]);
    }
    // year_end_accounts adds annual_savings to cash at each year end, so the negative value turns
    // the yearly saving into a yearly cost of 30,000.
    gs.annual_savings = -30000;
    if (on_colour_monitor()) set_colors(15, 0, 3);
    milestone_key_wait();
    gs.half_million_done = 1;
    main_screen_colours();
}

void million_screen() {
    set_monitor_colors({15, 4, 1}, {0, 7});
    play_fanfare();
    clear_screen();
    move_cursor(7, 30);
    write_line("YOU HAVE JUST EXCEEDED");
    if (on_colour_monitor()) set_colors(31, 4, 1);
    move_cursor(11, 2);
    // The top of the first dollar sign's stroke. Two blanks from column 2 put it in columns 4 and
    // 5, in line with the last banner row, which has three blanks but lands in column 1.
    write_line("  $$   ");
    for (int i = 0; i < 8; ++i) {
        move_cursor(11 + i, 2);
        write_line(kBanner[i]);
    }
    describe_drawing(11, 19, {"$1,000,000"}); // each banner row lands one row down
    set_monitor_colors({15, 4, 1}, {0, 7});
    milestone_key_wait();
    // When show_due_milestones leads here, the lower milestone is already marked, since a net
    // worth above 1,000,000 is also above 500,000. Setting it again covers a direct call, which
    // then marks the lower one without changing annual_savings.
    gs.half_million_done = 1;
    gs.million_done = 1;
    main_screen_colours();
}

// Both screens can appear in one call: with neither flag set, a net worth of 1,200,000 shows the
// $500,000 screen and then the $1,000,000 one. The limits must be exceeded, so exactly 500,000
// shows nothing. The flags are not cleared here when net worth falls again, which keeps a screen
// from returning.
void show_due_milestones() {
    clear_screen();
    if (gs.half_million_done == 0 && gs.net_worth > 500000) half_million_screen();
    clear_screen();
    if (gs.million_done == 0 && gs.net_worth > 1000000) million_screen();
}

} // namespace cap
