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
// rows (none: the rows' own words). The drawn cells themselves are as the game
// drew them. A topic names what the rows hold, so that the narration says it
// again only where it changed; cells_are_words: the rows are words already,
// and a narration in the screen's own words reads them rather than the lines.
struct DrawnFigures {
    int first_row = 0, last_row = 0;
    std::vector<std::string> lines;
    std::string topic;
    bool cells_are_words = false;
    bool operator==(const DrawnFigures &) const = default;
};

// The topics of described rows that the narration keeps from screen to screen.
inline const std::string kSheetTopic = "balance sheet";   // the accounts, one line
inline const std::string kEconomyTopic = "economic line"; // the status header
inline const std::string kHoldingTopic = "holding";       // a review line, its item number first
inline const std::string kHeadingTopic = "column headings";
inline const std::string kMenuTopic = "menu"; // numbered choices, each its own line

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

// Puts back a screen kept earlier (the one under a report, say).
void restore_screen(const ScreenModel &saved);

// Every cell blank in the current colours, the cursor to row 1, column 1.
void clear_screen();
// The colours of the following writes (fg 0-31, 16 and up blinking; bg 0-7);
// a border of 0 or more is set at once.
void set_colors(int fg, int bg, int border = -1);
// Moves the cursor (clamped to the screen); visible 0 hides it, 1 shows it,
// -1 leaves it as it is.
void move_cursor(int row, int col, int visible = -1);
// Writes at the cursor in the current colours; a text that does not fit in the
// rest of the row starts on the next, the screen scrolling up below row 25.
void write_text(const std::string &text);
// As write_text, then the cursor goes to column 1 of the next row.
void write_line(const std::string &text);
// The number's list form and a blank, placed as write_text places a text.
void write_number(float value);
void write_number_line(float value);
// The number formatted by the pattern (format_using), then a line break.
void write_using(const std::string &pattern, float value);

// Gives the figures behind a drawing (a chart, a banner) to the narration; the
// cells are not touched. A later description of the same rows replaces it.
void describe_drawing(int first_row, int last_row, std::vector<std::string> lines,
                      std::string topic = {});
// Gives the narration a row of words said otherwise (each figure with its name,
// say); a narration in the screen's own words reads the row itself.
void describe_row(int row, std::string words, std::string topic = {});

} // namespace cap
