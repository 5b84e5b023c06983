// SPDX-License-Identifier: MIT
#define NCURSES_NOMACROS
#include "frontend/terminal/terminal_display.h"

#include <algorithm>
#include <cstdint>
#include <curses.h>
#include <string>

#include "console/screen.h"
#include "platform/glyphs.h"

namespace cap {

namespace {

bool utf8 = false;
bool colour = false;
bool sixteen = false; // the terminal has the eight bright colours of its own
// Starts true so that the first show paints everything. It is cleared once either the screen or
// the size message has been drawn.
bool full_redraw = true;
// While this is set the terminal holds the size message, so the shown array no longer describes it
// and the next show that fits must start from a cleared window.
bool showed_message = false;
bool blinking = false;
// The value -1 matches no real size, border, position or cursor state, so the first comparison
// always finds a difference.
int drawn_lines = -1, drawn_cols = -1, drawn_border = -1;
int drawn_row = -1, drawn_col = -1, drawn_cursor = -1;

// What each cell of the terminal holds, so that only changed cells are touched.
struct Shown {
    std::uint8_t code, fg, bg;
    bool operator==(const Shown &) const = default;
};
Shown shown[kRows][kCols];

// The PC palette in ncurses colour numbers.
constexpr short kCursesOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Both indexes are curses numbers as curses_colour returns them, at most 7 + 8 = 15, not PC colour
// numbers.
short pairs[16][16]; // by curses foreground and background; 0 not made yet
short next_pair = 1;

// PC and curses number the colours differently. PC colour 12 has low bits 4, which is COLOR_RED
// (1), and becomes 9 when the terminal has sixteen colours. Otherwise it stays 1 and put_cell adds
// bold.
short curses_colour(int pc) {
    short c = kCursesOf[pc & 7];
    if ((pc & 8) && sixteen) c = static_cast<short>(c + 8);
    return c;
}

short pair_of(int fg, int bg) {
    // Grey on black gets a pair of its own too: pair 0 is the terminal's own
    // colours, which may be anything.
    short f = curses_colour(fg), b = curses_colour(bg);
    short &p = pairs[f][b];
    // Pairs are made on first use and kept. When the numbers run out or init_pair refuses, the
    // entry stays 0, so the text appears in the terminal's own colours and a later call tries
    // again.
    if (p == 0 && next_pair < COLOR_PAIRS) {
        if (init_pair(next_pair, f, b) == OK) p = next_pair++;
    }
    return p;
}

void put(int y, int x, char32_t ch, attr_t attr, short pair) {
    // setcchar takes a wide string ended by a null, not a single character.
    wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attr, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cc);
}

void put_cell(int y, int x, const Shown &cell) {
    char32_t ch = utf8 ? cp437_to_unicode(cell.code) : cp437_to_ascii(cell.code);
    int fg = cell.fg & 15;
    attr_t attr = A_NORMAL;
    short pair = 0;
    if (colour) {
        pair = pair_of(fg, cell.bg);
        // With only eight colours, bold stands for the bright half of the palette.
        if (fg >= 8 && !sixteen) attr |= A_BOLD;
    } else {
        // Without colours, any background but black becomes reverse video, so highlighted text
        // still stands out.
        if (cell.bg != 0) attr |= A_REVERSE;
        if (fg >= 8) attr |= A_BOLD;
    }
    put(y, x, ch, attr, pair);
}

int top() {
    // With 30 lines this gives 2 rows above the screen and 3 below. It is used only after
    // display_fits has passed, so the result is not negative.
    return (LINES - kRows) / 2;
}
int left() {
    return (COLS - kCols) / 2;
}

void fill_margin(int border) {
    // Only spaces are drawn here, so the foreground does not matter. Without colours the margin
    // stays blank whatever the border is.
    short pair = colour ? pair_of(0, border) : 0;
    int t = top(), l = left();
    for (int y = 0; y < LINES; ++y)
        for (int x = 0; x < COLS; ++x)
            if (y < t || y >= t + kRows || x < l || x >= l + kCols) put(y, x, U' ', A_NORMAL, pair);
}

void show_size_message() {
    werase(stdscr);
    const std::string lines[] = {
        "CAPITOLIUM NEEDS A TERMINAL OF 80 x 25.",
        "THIS ONE IS " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
        "PLEASE MAKE IT LARGER OR PRESS ESC TO QUIT.",
    };
    int y = std::max(0, (LINES - 3) / 2);
    for (const std::string &line : lines) {
        if (y >= LINES) break;
        // Cut to the width before centring, so that a line never wraps in a narrow terminal.
        std::string text = line.substr(0, static_cast<std::size_t>(std::max(COLS, 0)));
        int x = std::max(0, (COLS - static_cast<int>(text.size())) / 2);
        mvwaddnstr(stdscr, y++, x, text.c_str(), static_cast<int>(text.size()));
    }
    curs_set(0);
    drawn_cursor = 0;
    wnoutrefresh(stdscr);
    doupdate();
}

} // namespace

void display_start(bool is_utf8) {
    utf8 = is_utf8;
    colour = has_colors();
    if (colour) {
        start_color();
        use_default_colors(); // pair 0, for the size message only: the terminal's own colours
        sixteen = COLORS >= 16;
    }
    full_redraw = true;
}

void display_resized() {
    full_redraw = true;
    clearok(curscr, TRUE); // the terminal may have moved what it showed: paint it anew
}

bool display_fits() {
    return LINES >= kRows && COLS >= kCols;
}

bool display_has_blinking() {
    return blinking;
}

namespace {

// After a resize or the size message: the terminal shows nothing of the model.
void forget_what_was_shown() {
    werase(stdscr);
    for (auto &row : shown)
        for (auto &c : row) c = Shown{0, 255, 255}; // matches no cell
    drawn_border = -1;
    drawn_row = drawn_col = drawn_cursor = -1;
    showed_message = false;
    full_redraw = false;
    drawn_lines = LINES;
    drawn_cols = COLS;
}

// Writes the cells that differ from what the terminal shows; true when any did.
// Blinking cells are blank in the phase that hides them.
bool draw_cells(bool blink_visible) {
    bool changed = false;
    int t = top(), l = left();
    blinking = false;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const Cell &cell = screen.cells[r][c];
            Shown want{cell.code, static_cast<std::uint8_t>(cell.fg & 15),
                       static_cast<std::uint8_t>(cell.bg & 7)};
            if (cell.fg >= 16) {
                blinking = true;
                if (!blink_visible) want.code = ' ';
            }
            if (want == shown[r][c]) continue;
            shown[r][c] = want;
            put_cell(t + r, l + c, want);
            changed = true;
        }
    return changed;
}

} // namespace

void display_show(bool blink_visible) {
    if (LINES != drawn_lines || COLS != drawn_cols) full_redraw = true;
    if (!display_fits()) {
        if (full_redraw || !showed_message) show_size_message();
        showed_message = true;
        full_redraw = false;
        drawn_lines = LINES;
        drawn_cols = COLS;
        blinking = false;
        return;
    }
    bool changed = false;
    if (full_redraw || showed_message) {
        forget_what_was_shown();
        changed = true;
    }
    int border = screen.border & 15;
    if (border != drawn_border) {
        fill_margin(border);
        drawn_border = border;
        changed = true;
    }
    if (draw_cells(blink_visible)) changed = true;
    int cursor = screen.cursor_visible ? 1 : 0;
    int row = std::clamp(screen.row, 1, kRows), col = std::clamp(screen.col, 1, kCols);
    if (cursor != drawn_cursor) {
        curs_set(cursor);
        drawn_cursor = cursor;
        changed = true;
    }
    if (row != drawn_row || col != drawn_col) {
        drawn_row = row;
        drawn_col = col;
        changed = true;
    }
    if (!changed) return;
    wmove(stdscr, top() + row - 1, left() + col - 1);
    wnoutrefresh(stdscr);
    doupdate();
}

} // namespace cap
