// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <algorithm>
#include <utility>

#include "console/number_text.h"
#include "console/sound.h"

namespace cap {

ScreenModel screen;

namespace {

void touch() {
    ++screen.version;
}

// The next row, scrolling the screen up one row below row 25 (the game never
// lets this happen, but the console must not write outside itself).
void next_row() {
    screen.col = 1;
    if (screen.row < kRows) {
        ++screen.row;
        return;
    }
    for (int r = 0; r + 1 < kRows; ++r)
        std::copy(std::begin(screen.cells[r + 1]), std::end(screen.cells[r + 1]),
                  std::begin(screen.cells[r]));
    for (auto &c : screen.cells[kRows - 1])
        c = Cell{' ', static_cast<std::uint8_t>(screen.fg), static_cast<std::uint8_t>(screen.bg)};
}

// The placement rule: an item that does not fit in the rest of the row starts
// on the next row, unless it already starts in column 1.
void put_item(const std::string &item) {
    int left = kCols - screen.col + 1;
    if (static_cast<int>(item.size()) > left && screen.col != 1) next_row();
    for (unsigned char ch : item) {
        if (ch == 7) {
            beep();
            continue;
        }
        screen.cells[screen.row - 1][screen.col - 1] =
            Cell{ch, static_cast<std::uint8_t>(screen.fg), static_cast<std::uint8_t>(screen.bg)};
        if (screen.col == kCols)
            next_row();
        else
            ++screen.col;
    }
    touch();
}

} // namespace

// The version goes on counting through both, so that a front-end never takes
// the screen put in place for one it has already drawn.
void restore_screen(const ScreenModel &saved) {
    const unsigned long version = screen.version;
    screen = saved;
    screen.version = version + 1;
}

void clear_screen() {
    for (auto &row : screen.cells)
        for (auto &c : row)
            c = Cell{' ', static_cast<std::uint8_t>(screen.fg),
                     static_cast<std::uint8_t>(screen.bg)};
    screen.row = 1;
    screen.col = 1;
    screen.figures.clear();
    touch();
}

void set_colors(int fg, int bg, int border) {
    screen.fg = fg & 31;
    screen.bg = bg & 7;
    if (border >= 0) {
        screen.border = border & 15;
        touch();
    }
}

void move_cursor(int row, int col, int visible) {
    screen.row = std::clamp(row, 1, kRows);
    screen.col = std::clamp(col, 1, kCols);
    if (visible >= 0) screen.cursor_visible = visible != 0;
    touch();
}

void write_text(const std::string &text) {
    put_item(text);
}

void write_line(const std::string &text) {
    put_item(text);
    next_row();
    touch();
}

void write_number(float value) {
    put_item(number_to_text(value) + " ");
}

void write_number_line(float value) {
    write_number(value);
    next_row();
    touch();
}

void write_using(const std::string &pattern, float value) {
    write_line(format_using(pattern, value));
}

namespace {

void describe(DrawnFigures figures) {
    std::erase_if(screen.figures, [&](const DrawnFigures &f) {
        return f.first_row <= figures.last_row && figures.first_row <= f.last_row;
    });
    screen.figures.push_back(std::move(figures));
    touch();
}

} // namespace

void describe_drawing(int first_row, int last_row, std::vector<std::string> lines,
                      std::string topic) {
    describe({first_row, last_row, std::move(lines), std::move(topic), false});
}

void describe_row(int row, std::string words, std::string topic) {
    describe({row, row, {std::move(words)}, std::move(topic), true});
}

} // namespace cap
