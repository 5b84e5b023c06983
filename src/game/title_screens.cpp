// SPDX-License-Identifier: MIT
// The title screen with its banner, and the rules screen with the continue question.
#include <array>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/title_screens.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/entry_field.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

// Draws the two screens that come before a game and reports whether the last game is to be
// continued. The banner is built row by row from letter patterns, while the rules come from a
// table that pairs each text with its screen row. The title must come first: it resets the state
// that the rules screen then leaves alone for a continued game. The answer goes back to
// start_program, which sets the new-game values in both cases and loads the saved game over them
// on a yes.
constexpr int kLetterRows = 5;
using Letter = std::array<const char *, kLetterRows>;

// Each letter six columns wide; the word takes columns 6 to 74.
constexpr Letter kC = {" $$$$$", "$$    ", "$$    ", "$$    ", " $$$$$"};
constexpr Letter kA = {" $$$$ ", "$$  $$", "$$$$$$", "$$  $$", "$$  $$"};
constexpr Letter kP = {"$$$$$ ", "$$  $$", "$$$$$ ", "$$    ", "$$    "};
constexpr Letter kI = {"$$$$$$", "  $$  ", "  $$  ", "  $$  ", "$$$$$$"};
constexpr Letter kT = {"$$$$$$", "  $$  ", "  $$  ", "  $$  ", "  $$  "};
constexpr Letter kO = {" $$$$ ", "$$  $$", "$$  $$", "$$  $$", " $$$$ "};
constexpr Letter kL = {"$$    ", "$$    ", "$$    ", "$$    ", "$$$$$$"};
constexpr Letter kU = {"$$  $$", "$$  $$", "$$  $$", "$$  $$", " $$$$ "};
constexpr Letter kM = {"$    $", "$$  $$", "$ $$ $", "$    $", "$    $"};

constexpr std::array<const Letter *, 10> kWord = {&kC, &kA, &kP, &kI, &kT, &kO, &kL, &kI, &kU, &kM};

// Joins row r of the ten letters with one blank between neighbours: ten times six columns plus
// nine blanks make 69, which from column 6 ends at column 74. r must lie in 0 to kLetterRows - 1.
std::string banner_row(int r) {
    std::string row;
    for (const Letter *letter : kWord) {
        if (!row.empty()) row += ' ';
        row += (*letter)[r];
    }
    return row;
}

struct RulesLine {
    int row;
    const char *text;
};

constexpr RulesLine kRules[] = {
    {6, "YOU HAVE JUST INHERITED ONE HUNDRED THOUSAND DOLLARS.  YOUR CURRENT "},
    {7, "EMPLOYMENT ENABLES YOU TO SAVE $5000 PER YEAR.  YOUR CHALLENGE IS TO"},
    {8, "BECOME FINANCIALLY INDEPENDENT WITHIN A TWENTY YEAR PERIOD."},
    {11, "EACH YEAR WILL OFFER THREE INVESTMENT OPPORTUNITIES, A FORTUNET, AND"},
    {12, "A SUMMARY OF CURRENT INVESTMENTS.  DECISIONS TO BUY AND SELL ASSETS"},
    {13, "SHOULD BE BASED UPON ECONOMIC CONDITIONS, RISK FACTORS, AND YIELD"},
    {14, "CHARACTERISTICS.  ALL ACCOUNTS ARE UPDATED ANNUALLY AND AT THE TIME"},
    {15, "OF TRANSACTION."},
    {18, "FINANCIAL INDEPENDENCE IS MEASURED BY THE VALUE OF NET WORTH.  NET"},
    {19, "WORTH IS THE DIFFERENCE BETWEEN ASSETS AND LIABILITIES.  YOU ARE"},
    {20, "NOW READY TO TEST YOUR INVESTMENT SKILLS."},
};

} // namespace

void show_title_screen() {
    // start_program runs again in the same process after a NewGame, so the reset keeps values of
    // the finished game out of the next one.
    reset_all_state();
    clear_screen();
    set_colors(10, 0, 1);
    clear_screen();
    // The first move hides the cursor for the rest of the screen.
    move_cursor(7, 6, 0);
    for (int r = 0; r < kLetterRows; ++r) {
        move_cursor(7 + r, 6);
        write_line(banner_row(r));
    }
    // The banner covers rows 7 to 11 (7 + 5 - 1).
    describe_drawing(7, 7 + kLetterRows - 1, {"CAPITOLIUM"});
    move_cursor(15, 34);
    write_line("RELEASE 1.1");
    press_any_key(23, 26, "(press any key to continue)", 55);
}

bool show_rules_and_ask_continue() {
    set_colors(10, 0, 1);
    clear_screen();
    move_cursor(2, 18);
    write_line("$$$$$       WELCOME TO CAPITOLIUM       $$$$$");
    for (const auto &line : kRules) {
        move_cursor(line.row, 8);
        write_line(line.text);
    }
    // Row 24: no line break after the question.
    move_cursor(24, 19);
    write_text("DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? ");
    move_cursor(21, 54);
    std::string key = wait_for_key();
    // Esc is tested before the answer; otherwise it would count as a key other than Y and begin a
    // new game.
    if (is_escape(key)) quit_on_escape();
    if (is_yes(key)) return true;
    // A new game: nothing of the title screens remains.
    reset_all_state();
    return false;
}

} // namespace cap
