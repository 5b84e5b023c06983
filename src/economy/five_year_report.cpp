// SPDX-License-Identifier: MIT
// The bar chart of the last five years' net worth after years 5, 10 and 15.
#include "economy/five_year_report.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "console/number_text.h"
#include "console/screen.h"
#include "state/game_state.h"
#include "widgets/monitor_colours.h"

namespace cap {

namespace {

// Draws the last five closed years as horizontal bars, one row group per year, from
// gs.net_worth_history and on the scale held in gs.chart_scale. The axis goes down first, then the
// bars, then the axis once more in its second form. Each bar changes the current colours, so the
// report colours are set again before anything else is written. The loop also gathers the same
// figures as text, which are handed over as the description of the drawing.
void report_colours() {
    set_monitor_colors({15, 0, 0}, {7, 0});
}

const char *const kAxis = "+---------+---------+---------+---------+---------+---------+-----";

// Labels stand ten columns apart, and each scale doubles the step of the one before. second_form
// matters only at scale 1, where it puts "1,000" one column further left.
const char *labels(int scale, bool second_form) {
    switch (scale) {
    case 0:
        return "0        100       200       300       400       500       600   (thousands)";
    case 1:
        return second_form
                   ? "0        200       400       600       800     1,000      1,200  (thousands)"
                   : "0        200       400       600       800      1,000     1,200  (thousands)";
    case 2:
        return "0        400       800      1,200     1,600     2,000     2,400  (thousands)";
    default:
        return "0        800      1,600     2,400     3,200     4,000     4,800  (thousands)";
    }
}

// The net worth that fills 60 columns. Scale 0 shares the 1,200,000 of scale 1 because the caller
// doubles its bars, which makes 600,000 a full bar there.
float full_scale(int scale) {
    if (scale <= 1) return 1200000;
    if (scale == 2) return 2400000;
    return 4800000;
}

void draw_axis(int scale, bool second_form) {
    move_cursor(21, 5);
    write_line(kAxis);
    move_cursor(22, 5);
    write_text(labels(scale, second_form));
}

struct Bar {
    int row, bg;
};
constexpr Bar kBars[5] = {{6, 3}, {9, 4}, {12, 2}, {15, 7}, {18, 6}};

} // namespace

void five_year_report() {
    const int scale = static_cast<int>(gs.chart_scale);
    const float closed = gs.year - 1;

    report_colours();
    clear_screen();
    move_cursor(1, 23);
    write_line("FIVE YEAR REPORT OF NET WORTH");
    move_cursor(2, 27);
    write_text("FOR YEARS");
    write_number(closed - 4);
    write_text("THROUGH");
    write_number_line(closed);
    draw_axis(scale, false);

    std::vector<std::string> figures;
    for (int b = 0; b < 5; ++b) {
        const float y = closed - 4 + static_cast<float>(b);
        const int index = static_cast<int>(y);
        // A year outside 1 to 20 counts as zero, so the history is not read beyond those entries.
        const float worth = index >= 1 && index <= 20 ? gs.net_worth_history[index] : 0.0f;

        // Capped on both sides of the doubling, so no bar runs past column 64
        // when an earlier year was worth more than the current scale shows.
        float length = std::floor(worth * 60 / full_scale(scale));
        if (length > 60) length = 60;
        // At scale 0, 250,000 gives floor(12.5) = 12 and then 24 columns; the rounding comes
        // before the doubling, so these bars have even lengths.
        if (scale == 0) length = length * 2;
        if (length > 60) length = 60;
        const float last = length + 4;
        figures.push_back("YEAR" + number_to_text(y) + "  NET WORTH $" +
                          number_to_text(std::trunc(worth)));

        const int row = kBars[b].row;
        set_monitor_colors({15, kBars[b].bg, 0}, {0, 7});
        move_cursor(row, 5);
        write_number_line(y);
        // The bar starts behind the year number, though its length is counted from column 5. In a
        // one-digit year a length of 3 ends in column 7 and shows one cell; shorter or negative
        // lengths leave the loop without a pass.
        const int first = y <= 9 ? 7 : 8;
        for (int c = first; c <= last; ++c) {
            move_cursor(row, c);
            write_line(" ");
        }
        report_colours();
    }

    draw_axis(scale, true);
    describe_drawing(kBars[0].row, 22, std::move(figures));

    set_monitor_colors({4, 0, 0}, {7, 0});
    move_cursor(25, 28);
    write_text("PROCESSING, PLEASE WAIT ");
    report_colours();
}

} // namespace cap
