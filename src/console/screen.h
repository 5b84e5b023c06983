// SPDX-License-Identifier: MIT
// The 25x80 character screen of the game: every write lands here first; the
// terminal front-end shows it and the tests read it.
#pragma once
#include <cstdint>
#include <string>

namespace cap {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    std::uint8_t code = ' '; // code-page-437 character code
    std::uint8_t fg = 7;     // 0-15, +16 blinking
    std::uint8_t bg = 0;     // 0-7
    bool operator==(const Cell &) const = default;
};

struct ScreenModel {
    Cell cells[kRows][kCols]{}; // [row-1][col-1]
    int border = 0;
    int row = 1, col = 1; // cursor
    bool cursor_visible = true;
    int fg = 7, bg = 0;        // current colours
    unsigned long version = 0; // raised by every change, so a front-end knows when to redraw

    const Cell &at(int r, int c) const { return cells[r - 1][c - 1]; }
};

extern ScreenModel screen;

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

} // namespace cap
