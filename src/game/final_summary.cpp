// SPDX-License-Identifier: MIT
#include "game/final_summary.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "console/number_text.h"
#include "console/screen.h"
#include "persist/high_score.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// Shows the closing screen: the final net worth, a bar chart of twenty years, and then the high
// scores. final_summary draws the axes before the bars, passes the same yearly figures as text to
// describe_drawing, and waits for a key before the score table is shown. gs.chart_scale sets both
// the axis labels and the dollars each cell stands for.
constexpr int kAxisRow = 22;

void draw_axes_and_labels() {
    set_colors(15, 0, 0);
    move_cursor(4, 4);
    write_line("Dollars");
    for (int row = 6; row <= kAxisRow; ++row) {
        move_cursor(row, 13);
        write_line(std::string(1, static_cast<char>(219)));
    }
    for (int col = 14; col <= 73; ++col) {
        move_cursor(kAxisRow, col);
        write_line(std::string(1, static_cast<char>(220)));
    }
    move_cursor(23, 15);
    write_line(" 1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20  Year");

    auto label = [](int row, int col, const char *text) {
        move_cursor(row, col);
        write_line(text);
    };
    // final_summary makes the same test to choose the step, so the two must change together. At
    // 100,000 a cell, row 18 is the fourth cell above the axis, hence 400,000.
    if (gs.chart_scale < 2) {
        label(18, 5, "400,000");
        label(14, 5, "800,000");
        label(10, 3, "1,200,000");
        label(6, 3, "1,400,000");
    } else {
        label(18, 5, "800,000");
        label(14, 3, "1,600,000");
        label(10, 3, "2,400,000");
        label(6, 3, "2,800,000");
    }
}

// One bar: a cell for every step up to the worth, within half a step.
void draw_bar(float worth, int col, float step) {
    const float half_step = step / 2;
    float height = 0;
    // A bar taller than the screen stops at row 1 rather than run off it.
    for (int row = kAxisRow - 1; row >= 1; --row) {
        height += step;
        // Rounds to the nearest cell, halves upward: at a step of 100,000, a worth of 250,000
        // draws three cells and 240,000 draws two. Anything below half a step, a negative worth
        // included, draws none.
        if (height - half_step > worth) return;
        set_monitor_colors({1, 2, 0}, {0, 7});
        move_cursor(row, col);
        write_line(" ");
        set_colors(15, 0, 0);
    }
}

} // namespace

void final_summary() {
    clear_screen();
    set_colors(9, 0, 0);
    move_cursor(1, 1);
    write_line("CAPITOLIUM");
    move_cursor(1, 70);
    write_line("CAPITOLIUM");
    set_colors(10, 0, 0);
    move_cursor(1, 29);
    write_line("FINAL SUMMARY OF NET WORTH");

    // The cut toward zero is stored back, so whatever reads gs.net_worth afterwards sees whole
    // dollars; -12.7 becomes -12.
    gs.net_worth = std::trunc(gs.net_worth);
    move_cursor(3, 36);
    write_text("$");
    write_number_line(gs.net_worth);

    draw_axes_and_labels();
    const float step = gs.chart_scale < 2 ? 100000.0f : 200000.0f;
    std::vector<std::string> figures;
    for (int n = 1; n <= 20; ++n) {
        // Year 1 lands in column 16 and year 20 in column 73, the axis's last, each above the
        // final digit of its year label. Entry 0 of the history is not drawn.
        draw_bar(gs.net_worth_history[n], 13 + 3 * n, step);
        figures.push_back("YEAR" + number_to_text(static_cast<float>(n)) + "  NET WORTH $" +
                          number_to_text(std::trunc(gs.net_worth_history[n])));
    }
    describe_drawing(4, 23, std::move(figures));

    enter_high_score();

    press_any_key(25, 15, "             PRESS ANY KEY TO CONTINUE            ");
    show_high_scores();
}

} // namespace cap
