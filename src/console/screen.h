// SPDX-License-Identifier: MIT
// The 25x80 character screen of the game: every write lands here first; the
// terminal front-end shows it and the tests read it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cap {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    std::uint8_t code = ' '; // code-page-437 character code
    std::uint8_t fg = 7;     // 0-15, +16 blinking
    std::uint8_t bg = 0;     // 0-7
    bool operator==(const Cell &) const = default;
};

// What a drawing on rows first_row to last_row shows, in words: the narration
// for those who cannot see the screen says these lines in place of the drawn
// rows. The drawn cells themselves are as the game drew them.
struct DrawnFigures {
    int first_row = 0, last_row = 0;
    std::vector<std::string> lines;
    bool operator==(const DrawnFigures &) const = default;
};

struct ScreenModel {
    Cell cells[kRows][kCols]{}; // [row-1][col-1]
    int border = 0;
    int row = 1, col = 1; // cursor
    bool cursor_visible = true;
    int fg = 7, bg = 0;        // current colours
    unsigned long version = 0; // raised by every change, so a front-end knows when to redraw
    std::vector<DrawnFigures> figures; // forgotten by clear_screen

    const Cell &at(int r, int c) const { return cells[r - 1][c - 1]; }
};

extern ScreenModel screen;

// Back to the state at program start: blank cells in light grey on black, cursor home.
void reset_screen();
// Puts back a screen kept earlier (the one under a report, say).
void restore_screen(const ScreenModel &saved);

void clear_screen();
void set_colors(int fg, int bg, int border = -1);
void move_cursor(int row, int col, int visible = -1);
void write_text(const std::string &text);
void write_line(const std::string &text);
void write_number(float value);
void write_number_line(float value);
void write_using(const std::string &pattern, float value);

// Gives the figures behind a drawing (a chart, a banner) to the narration; the
// cells are not touched. A later description of the same rows replaces it.
void describe_drawing(int first_row, int last_row, std::vector<std::string> lines);

} // namespace cap
