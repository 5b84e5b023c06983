// SPDX-License-Identifier: MIT
// The wager that may take the place of the third FORTUNET event. The odds are
// fair: a bet at n to 1 is won with chance 1 in n + 1.
#include "events/wager.h"

#include <cmath>
#include <string>

#include "console/random.h"
#include "console/screen.h"
#include "console/sound.h"
#include "events/event_tables.h"
#include "state/game_state.h"
#include "widgets/entry_field.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// A monochrome monitor keeps whatever colours are current.
void wager_colour(int colour) {
    if (on_colour_monitor()) set_colors(colour, 0, 1);
}

// Unlike wager_colour, this sets colours on a monochrome monitor too, light grey on black.
void banner_colour(int colour) {
    set_monitor_colors({colour, 0, 1}, {7, 0});
}

void play_wager_tune() {
    struct Step {
        int frequency;
        float ticks;
    };
    // G, C, E, G a little flat; 32767 is a rest. The fifth step really is a
    // short high tone.
    static const Step tune[] = {
        {163, 3},      {218, 3}, {275, 3},      {327, 3}, {12767, 0.3f}, {327, 2},
        {32767, 0.3f}, {327, 2}, {32767, 0.3f}, {275, 3}, {32767, 0.3f}, {275, 2},
        {32767, 0.3f}, {275, 2}, {218, 3},      {275, 3}, {218, 3},      {163, 5},
    };
    for (const Step &step : tune) sound_tone(step.frequency, step.ticks);
}

void draw_banner() {
    struct Piece {
        int column;
        const char *text;
        int colour;
    };
    // The gaps at columns 6 and 12 are not written, so whatever stood there on row 15 stays.
    static const Piece pieces[] = {
        {3, "*", 4},  {4, "*", 15},  {5, "*", 9},  {7, "WAGER", 14},
        {13, "*", 9}, {14, "*", 15}, {15, "*", 4},
    };
    for (const Piece &piece : pieces) {
        banner_colour(piece.colour);
        move_cursor(15, piece.column);
        write_line(piece.text);
    }
}

} // namespace

float wager_stake(float cash, int percentage) {
    // Multiplied in double precision and rounded down once at the end: 7 % of 12,345 is 864.15, a
    // stake of 864.
    return static_cast<float>(std::floor(static_cast<double>(cash) * percentage / 100));
}

void wager() {
    // From $100 on, even the smallest percentage, 1, gives a stake of at least one dollar.
    if (gs.cash < 100) return;

    play_wager_tune();
    draw_banner();

    reseed_from_clock();
    const int percentage = random_below(9) + 1;
    const float stake = wager_stake(gs.cash, percentage);
    const int odds = random_below(5) + 1;
    int event = random_below(10);
    // The draw runs from 0 to 9; turning 0 into 10 gives each of the ten wager rows the same
    // chance.
    if (event == 0) event = 10;
    const EventRow &row = lookup_row(wager_rows(), event);

    wager_colour(11);
    move_cursor(15, 18);
    write_text("$");
    write_number(stake);
    write_text(".....");
    write_number(static_cast<float>(odds));
    write_text("TO 1 ODDS......");
    write_line(row.description);

    wager_colour(10);
    std::string answer;
    // Anything but a yes or no beeps and asks again at the same place, so after the loop an answer
    // that is not no means yes.
    for (;;) {
        move_cursor(18, 30);
        write_line("PLACE WAGER (Y/N) ?");
        answer = read_entry(Entry::Wager);
        if (is_yes(answer) || is_no(answer)) break;
        beep();
    }

    // Declining leaves cash untouched, and the 25 blanks cover the question and the start of the
    // entry behind it.
    if (is_no(answer)) {
        move_cursor(18, 30);
        write_line(std::string(25, ' '));
        return;
    }

    // Seeded again after the answer, so the outcome does not continue the sequence that chose the
    // stake and odds.
    reseed_from_clock();
    // One of odds + 1 equally likely values wins. At 3 to 1 that is one chance in four, so three
    // wins' worth of stake once balances one stake lost three times.
    if (random_below(odds + 1) == odds) {
        // The stake was not taken beforehand, so a win adds the prize alone. With 10,000 in cash,
        // a stake of 500 and 3 to 1 odds, the player ends with 11,500 or 9,500.
        const float prize = static_cast<float>(odds) * stake;
        gs.cash = gs.cash + prize;
        move_cursor(18, 30);
        write_text("YOU WIN ...$");
        write_number(prize);
        write_text("!!");
        // The blanks wipe what is left of the longer question on this row.
        write_line(std::string(8, ' '));
    } else {
        gs.cash = gs.cash - stake;
        move_cursor(18, 30);
        write_text("YOU LOSE.....$");
        write_number(stake);
        write_line("!          ");
    }
}

} // namespace cap
