// SPDX-License-Identifier: MIT
// The FORTUNET: three chance events of the year, the third perhaps a wager.
#include "events/fortunet.h"

#include <cmath>
#include <string>

#include "console/number_text.h"
#include "console/random.h"
#include "console/screen.h"
#include "events/event_tables.h"
#include "events/wager.h"
#include "state/game_state.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// On a monochrome monitor everything but the banner is light grey on black.
void event_colour(int colour) {
    set_monitor_colors({colour, 0, 1}, {7, 0});
}

// On a monochrome monitor the banner is reversed, black on light grey, which sets it off from the
// events.
void banner_colour(int colour) {
    set_monitor_colors({colour, 0, 1}, {0, 7});
}

// A piece without text marks the place where the year is written.
struct BannerPiece {
    int column;
    const char *text;
    int colour;
};

void draw_banner() {
    static const BannerPiece pieces[] = {
        {1, "*", 4},  {2, "FORTUNET", 15},  {10, "*", 4},      {11, "*", 15},
        {12, "*", 9}, {13, "*", 15},        {14, "*", 4},      {15, "FORTUNET", 15},
        {23, "*", 4}, {24, "*", 15},        {25, "*", 9},      {26, "FORTUNET", 15},
        {34, "*", 9}, {35, "*  ", 15},      {38, nullptr, 14}, {45, " *", 15},
        {47, "*", 9}, {48, "FORTUNET", 15}, {56, "*", 9},      {57, "*", 15},
        {58, "*", 4}, {59, "FORTUNET", 15}, {67, "*", 4},      {68, "*", 15},
        {69, "*", 9}, {70, "*", 15},        {71, "*", 4},      {72, "FORTUNET", 15},
        {80, "*", 4},
    };
    for (const BannerPiece &piece : pieces) {
        banner_colour(piece.colour);
        move_cursor(2, piece.column);
        if (piece.text) {
            write_line(piece.text);
        } else {
            write_text("YEAR");
            write_number_line(gs.year);
        }
    }
    // One description stands for the whole row, which is written in many small pieces.
    describe_drawing(2, 2, {"FORTUNET  YEAR" + number_to_text(gs.year)});
}

// Grows from both ends toward the middle, covering columns 1 to 79.
void draw_rule(int row) {
    set_colors(7, 0);
    const std::string line(1, static_cast<char>(205));
    // The first pass writes columns 79 and 1; on the last both ends meet in column 40.
    for (int i = 1; i <= 40; ++i) {
        move_cursor(row, 80 - i);
        write_text(line);
        move_cursor(row, i);
        write_text(line);
    }
}

// n runs from 1 to 3 and picks both letter and row. The third row, 15, is also where the wager
// draws itself, so only one of the two may be written in a year.
void write_event_line(int n, const EventRow &row, float amount) {
    static const char *letters[] = {"A. ", "B. ", "C. "};
    static const int rows[] = {7, 11, 15};
    move_cursor(rows[n - 1], 6);
    write_text(letters[n - 1]);
    write_text(row.description);
    write_text("......");
    write_text(row.text);
    write_text(".....");
    write_text("$");
    write_number_line(amount);
}

} // namespace

EventAmount event_amount(const std::string &code, const std::function<float()> &draw) {
    // steps(n) is a whole number from 0 to n - 1, so ZY1 runs from 5,000 to 25,000 in thousands
    // and A from 500 to 1,160 in tens.
    auto steps = [&](int n) { return std::floor(draw() * static_cast<float>(n)); };
    if (code == "ZY1") return {5000 + 1000 * steps(21), true};
    if (code == "ZY2") return {2000 + 1000 * steps(14), true};
    if (code == "ZY3") return {100 + 10 * steps(41), true};
    if (code == "A") return {500 + 10 * steps(67), false};
    if (code == "B") return {2500 + 150 * steps(76), false};
    if (code == "B1") return {1000 + 30 * steps(100), false};
    // A net worth of 100,000 and a draw of 5 give (500,000 + 10,000) / 50 = 10,200. The highest
    // draw, 15, takes 30 % of net worth plus 200.
    if (code == "B2") {
        // s is rounded once to a single-precision number before it is divided.
        const double net_worth_share = static_cast<double>(steps(16)) * gs.net_worth;
        const float s = static_cast<float>(net_worth_share + 10000);
        return {static_cast<float>(std::floor(static_cast<double>(s) / 50)), false};
    }
    // A fifth of the cash at hand: 50,000 gives 10,000.
    if (code == "C") {
        return {static_cast<float>(std::floor(static_cast<double>(0.2f) * gs.cash)), false};
    }
    // An unknown code yields a zero amount, which leaves cash as it was.
    return {};
}

int event_position(int drawn) {
    int p = drawn;
    // The last position is shared by both tables and kept in the game state, so it carries over
    // from one call to the next. A 7 after a 7 becomes 8. A repeated 12 in the windfall table
    // becomes 13, which lookup_row answers with the last row.
    if (static_cast<float>(p) == gs.last_event_row) {
        ++p;
        if (p == 35) p = 34;
    }
    gs.last_event_row = static_cast<float>(p);
    return p;
}

void fortunet() {
    reseed_from_clock();
    set_monitor_colors({15, 0, 1}, {7, 0});
    clear_screen();

    draw_banner();
    if (!on_colour_monitor()) draw_rule(4);

    for (int n = 1; n <= 3; ++n) {
        // One event in three is a windfall, drawn afresh for each of the three.
        const bool windfall = random_below(3) == 1;
        const std::vector<EventRow> &table = windfall ? windfall_rows() : expense_rows();
        event_colour(11);
        const int p = event_position(random_below(static_cast<int>(table.size())) + 1);
        const EventRow &row = lookup_row(table, p);
        // Worked out before the wager is decided, so the third event uses up its draw and position
        // even when a wager replaces it. Cash already holds the effect of the events before it,
        // which matters for code "C".
        const EventAmount amount = event_amount(row.code, random_unit);

        if (n < 3) write_event_line(n, row, amount.amount);
        // Drawn in each round but used only in the third, where one value of three leads to the
        // wager.
        int w = random_below(3);
        if (w == 2) w = 0;
        if (n == 3) {
            if (w == 1) {
                // With less than $100 of cash wager() returns at once, and the year then has two
                // events.
                wager(); // in place of the third event: it settles its own stake
                continue;
            }
            write_event_line(n, row, amount.amount);
        }
        if (amount.give)
            gs.cash = gs.cash + amount.amount;
        else
            gs.cash = gs.cash - amount.amount;
    }

    // draw_rule sets its own colours, so only the colour monitor needs them set here.
    if (on_colour_monitor())
        set_colors(15, 0, 1);
    else
        draw_rule(19);
}

} // namespace cap
