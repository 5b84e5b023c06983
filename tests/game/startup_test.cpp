// SPDX-License-Identifier: MIT
#include "game/startup.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "console/screen.h"
#include "game/program.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// A saved game as the save writes it: no holdings but the one given.
void write_saved_game(int year, const std::string &cash, const std::string &slot1_name = "") {
    // Binary mode writes each \r\n exactly as given. Both streams close when the function returns,
    // so the files are complete before a test starts the program.
    std::ofstream game("CAPI.DAT", std::ios::binary);
    game << year << "," << cash << ",0,0,0,0," << cash
         << ",\"RECESSION\",70,\" 9.9\",\" 6.1\",\"2\"," << (slot1_name.empty() ? 0 : 1)
         << ",0,0\r\n";
    // One line of worth history for each of the twenty years, all zero, so a test that finds a
    // value there knows the run itself stored it.
    for (int i = 0; i < 20; ++i) game << "0\r\n";
    std::ofstream assets("ASSET.DAT", std::ios::binary);
    // Each of the 62 slots takes five lines: four of four quoted items and one of a single item,
    // 17 in all. Empty slots are written out too, so every record keeps its place in the file.
    for (int k = 1; k <= 62; ++k) {
        if (k == 1 && !slot1_name.empty())
            assets << "\" 93\",\"" << slot1_name << "\",\" 1\",\" 5000\"\r\n"
                   << "\" 0\",\" 2\",\" 5000\",\" 0\"\r\n"
                   << "\" 50\",\" 10\",\" 30\",\" 5\"\r\n"
                   << "\" 3\",\" 0\",\"\",\" 0\"\r\n"
                   << "\"\"\r\n";
        else
            for (int line = 0; line < 4; ++line) assets << "\"\",\"\",\"\",\"\"\r\n";
        // The named slot 1 has already written its own fifth line above. A second one here would
        // push all later slots down by a line.
        if (k != 1 || slot1_name.empty()) assets << "\"\"\r\n";
    }
}

// The box is 10 rows by 33 columns, both ends included, which is why the texts checked against it
// are 33 characters long.
bool is_box_cell(int r, int c) {
    return r >= 9 && r <= 18 && c >= 24 && c <= 56;
}

void expect_monitor_box() {
    EXPECT_EQ(text_at(10, 24, 33), "  PLEASE INDICATE MONITOR TYPE:  ");
    EXPECT_EQ(text_at(12, 24, 33), "       1 - Monochrome            ");
    EXPECT_EQ(text_at(14, 24, 33), "       2 - Color                 ");
    EXPECT_EQ(text_at(17, 24, 33), "  ENTER 1 OR 2                   ");
    // Together with the four text rows above, these blank rows account for all ten rows of the
    // box.
    for (int r : {9, 11, 13, 15, 16, 18}) EXPECT_EQ(text_at(r, 24, 33), std::string(33, ' '));
    // The scan goes one cell past the box on every side, so a box drawn too large fails just as
    // one drawn too small does.
    for (int r = 8; r <= 19; ++r)
        for (int c = 23; c <= 57; ++c) {
            // Grey means black on colour 7. Comparing this flag with the box test checks both
            // directions at once: inside cells must have it and the border cells around them must
            // not.
            bool grey = cell(r, c).fg == 0 && cell(r, c).bg == 7;
            EXPECT_EQ(grey, is_box_cell(r, c)) << "row " << r << " column " << c;
        }
}

using TitleScreen = GameTest;

TEST_F(TitleScreen, BannerReleaseAndPrompt) {
    // No key is queued, so the run stops at the first wait for input and leaves the title on the
    // screen to be examined.
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(15, 34, 11), "RELEASE 1.1");
    EXPECT_EQ(text_at(23, 26, 27), "(press any key to continue)");
    EXPECT_EQ(screen.border, 1);
    EXPECT_FALSE(screen.cursor_visible);
    EXPECT_EQ(cell(15, 34).fg, 10);
    EXPECT_EQ(cell(15, 34).bg, 0);

    // Five rows of "$" letters from column 6: ten letters of six columns with
    // a blank column between them.
    for (int r = 1; r <= kRows; ++r) {
        // The string counts from 0 and the screen from 1, so column 12 is row[11]. That is why the
        // gap check below subtracts one.
        std::string row = row_text(r);
        bool banner_row = r >= 7 && r <= 11;
        EXPECT_EQ(row.find('$') != std::string::npos, banner_row) << screen_dump();
        if (!banner_row) continue;
        EXPECT_EQ(row.find_first_not_of(" $"), std::string::npos);
        EXPECT_EQ(row.substr(0, 5), "     ");
        for (int gap = 12; gap <= 75; gap += 7) EXPECT_EQ(row[gap - 1], ' ') << r << "," << gap;
    }
    // Letter n covers columns 6 + 7n to 11 + 7n, so the tenth one ends at column 74. Ten of its 30
    // cells must be "$", which catches a missing letter without fixing the shape of any.
    for (int letter = 0; letter < 10; ++letter) {
        int dollars = 0;
        for (int r = 7; r <= 11; ++r)
            for (int c = 6 + 7 * letter; c < 12 + 7 * letter; ++c)
                dollars += cell(r, c).code == '$';
        EXPECT_GE(dollars, 10) << "letter " << letter;
    }
}

TEST_F(TitleScreen, EscapeEndsTheProgram) {
    press({kEsc});
    RunResult r = run_program_scripted();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(last_exit_message(), "");
    // Leaving the program must also clear the screen, so no row may keep any text.
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(row_trimmed(row), "");
}

using RulesScreen = GameTest;

TEST_F(RulesScreen, TextsAndTheContinueQuestion) {
    // This key only gets past the title. The queue is then empty, and the run stops at the
    // question on the rules screen.
    press({"x"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    struct Line {
        int row, col;
        const char *text;
    };
    const Line lines[] = {
        {2, 18, "$$$$$       WELCOME TO CAPITOLIUM       $$$$$"},
        {6, 8, "YOU HAVE JUST INHERITED ONE HUNDRED THOUSAND DOLLARS.  YOUR CURRENT "},
        {7, 8, "EMPLOYMENT ENABLES YOU TO SAVE $5000 PER YEAR.  YOUR CHALLENGE IS TO"},
        {8, 8, "BECOME FINANCIALLY INDEPENDENT WITHIN A TWENTY YEAR PERIOD."},
        {11, 8, "EACH YEAR WILL OFFER THREE INVESTMENT OPPORTUNITIES, A FORTUNET, AND"},
        {12, 8, "A SUMMARY OF CURRENT INVESTMENTS.  DECISIONS TO BUY AND SELL ASSETS"},
        {13, 8, "SHOULD BE BASED UPON ECONOMIC CONDITIONS, RISK FACTORS, AND YIELD"},
        {14, 8, "CHARACTERISTICS.  ALL ACCOUNTS ARE UPDATED ANNUALLY AND AT THE TIME"},
        {15, 8, "OF TRANSACTION."},
        {18, 8, "FINANCIAL INDEPENDENCE IS MEASURED BY THE VALUE OF NET WORTH.  NET"},
        {19, 8, "WORTH IS THE DIFFERENCE BETWEEN ASSETS AND LIABILITIES.  YOU ARE"},
        {20, 8, "NOW READY TO TEST YOUR INVESTMENT SKILLS."},
        {24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "},
    };
    // The extra element lets the rows be indexed from 1 like the screen; element 0 is never
    // compared.
    std::string expected[kRows + 1];
    for (auto &row : expected) row = std::string(kCols, ' ');
    // Each text overwrites as many blanks as it has characters, so the row stays kCols wide. A
    // text at column 8 starts at index 7.
    for (const auto &l : lines)
        expected[l.row].replace(l.col - 1, std::string(l.text).size(), l.text);
    // Whole rows are compared, including those that must be blank, so stray text anywhere on the
    // screen fails the test.
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(row_text(r), expected[r]) << "row " << r;
    EXPECT_EQ(cell(6, 8).fg, 10);
    EXPECT_EQ(cell(6, 8).bg, 0);
    // The cursor does not follow the question, which is printed on row 24; it waits at row 21,
    // column 54.
    EXPECT_EQ(screen.row, 21);
    EXPECT_EQ(screen.col, 54);
}

TEST_F(RulesScreen, EscapeAtTheQuestionEndsTheProgram) {
    press({"x", kEsc});
    RunResult r = run_program_scripted();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.exit_status, 0);
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(row_trimmed(row), "");
}

class NewGameAnswer : public GameTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NewGameAnswer, StartsANewGameAtTheMonitorQuestion) {
    // A saved game is there, but this answer must not load it.
    write_saved_game(3, "1234");
    press({"x", GetParam()});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);

    // The saved game has year 3, cash 1234 and a recession, so each of these new-game values would
    // differ if the save had been loaded.
    EXPECT_EQ(text_at(1, 38, 7), "YEAR 1 ") << screen_dump();
    EXPECT_EQ(text_at(4, 2, 8), " 105000 ");
    EXPECT_EQ(text_at(4, 67, 8), " 105000 ");
    EXPECT_EQ(text_at(25, 3, 22), "ECON CLMT: EQUILIBRIUM");
    expect_monitor_box();

    EXPECT_EQ(gs.year, 1);
    EXPECT_EQ(gs.climate_phase, 3);
    EXPECT_EQ(gs.slot_count, 0);
    EXPECT_EQ(gs.forecast_certainty, 50);
    EXPECT_EQ(gs.climate, "EQUILIBRIUM");
    EXPECT_EQ(gs.money_market_text, " 7.6");
    // The f suffix matters for an exact comparison: 7.6 as a double is not the same value as 7.6f.
    EXPECT_EQ(gs.money_market_rate, 7.6f);
    EXPECT_EQ(gs.climate_factor, 1.05f);
    EXPECT_EQ(gs.prime_rate, 8.8f);
    EXPECT_EQ(gs.prime_rate_text, " 8.8");
    EXPECT_EQ(gs.cash, 105000);
    EXPECT_EQ(gs.annual_savings, 5000);
    EXPECT_EQ(gs.net_worth, 105000);
    EXPECT_EQ(gs.real_estate + gs.stocks_bonds + gs.oil_gas + gs.debt, 0);
    // While the monitor question is up, the balance sheet stands on rows 3 and 4; at the year menu
    // its values are on row 2.
    EXPECT_EQ(gs.sheet_label_row, 3);
    EXPECT_EQ(gs.sheet_value_row, 4);
    EXPECT_EQ(gs.colour_monitor, 0);
    EXPECT_EQ(gs.half_million_done, 0);
    EXPECT_EQ(gs.million_done, 0);
    for (float h : gs.net_worth_history) EXPECT_EQ(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, NewGameAnswer, ::testing::Values("n", "N", kEnter, kF1, "3"),
                         [](const auto &info) {
                             // Test names may hold only letters and digits and must be unique, so
                             // the keys that are not printable get a word instead.
                             const std::string &k = info.param;
                             if (k == kEnter) return std::string("Enter");
                             if (k == kF1) return std::string("F1");
                             return k == "n" ? std::string("n") : k == "N" ? "N" : "Digit";
                         });

class ContinueAnswer : public GameTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ContinueAnswer, LoadsTheSavedGameBeforeTheMainScreen) {
    write_saved_game(3, "1234");
    // Nothing is queued after the answer, so loading finds no key to drop and the run still stops
    // at the monitor question.
    press({"x", GetParam()});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(1, 38, 7), "YEAR 3 ") << screen_dump();
    EXPECT_EQ(text_at(4, 2, 6), " 1234 ");
    EXPECT_EQ(text_at(25, 3, 20), "ECON CLMT: RECESSION");
    expect_monitor_box();
    // What the save does not hold starts again from the new-game values.
    EXPECT_EQ(gs.annual_savings, 5000);
    EXPECT_EQ(gs.climate_factor, 1.05f);
    EXPECT_EQ(gs.climate_phase, 3);
    EXPECT_EQ(gs.colour_monitor, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ContinueAnswer, ::testing::Values("y", "Y"), [](const auto &info) {
    return std::string(info.param == std::string("y") ? "LowerY" : "UpperY");
});

using MonitorQuestion = GameTest;

TEST_F(MonitorQuestion, OnlyOneOrTwoAnswerEvenEscapeIsIgnored) {
    press({"x", kEsc, kF1, "0", "3", kEnter, "y"});
    // ScriptEnded shows that the function was still waiting after it had used up all seven keys.
    // Returned, expected below, means that it accepted an answer.
    EXPECT_EQ(run(ask_monitor_type).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.monitor_choice, "");
    EXPECT_EQ(gs.colour_monitor, 0);
    expect_monitor_box();
    EXPECT_EQ(bells, 0);

    press({"1"});
    EXPECT_EQ(run(ask_monitor_type).outcome, Outcome::Returned);
    EXPECT_EQ(gs.monitor_choice, "1");
    EXPECT_EQ(gs.colour_monitor, 0);

    // State is not reset between these runs, so the answer 2 has to replace the choice "1" left by
    // the run before. The Escape ahead of it must be skipped.
    press({kEsc, "2"});
    EXPECT_EQ(run(ask_monitor_type).outcome, Outcome::Returned);
    EXPECT_EQ(gs.monitor_choice, "2");
    EXPECT_EQ(gs.colour_monitor, 1);
}

// Whole scenarios through the year loop need the year menu, which waits for
// the player's choice.
class WholeGame : public GameTest {};

TEST_F(WholeGame, NewGameOnAColourMonitor) {
    press({"x", "n", "2"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.year, 1);
    EXPECT_EQ(gs.colour_monitor, 1);
    EXPECT_EQ(text_at(23, 30, 17), "ENTER SELECTION ?") << screen_dump();
    EXPECT_EQ(text_at(17, 10, 22), "4. ADVANCE TO YEAR  2 ");
    EXPECT_EQ(text_at(1, 4, 4), "CASH");
    EXPECT_EQ(text_at(2, 2, 8), " 105000 ");
    EXPECT_EQ(text_at(2, 67, 8), " 105000 ");
    EXPECT_EQ(text_at(25, 29, 11), " CERT: 50 %");
    EXPECT_EQ(text_at(25, 46, 12), "PRIME: 8.8 %");
    EXPECT_EQ(text_at(25, 64, 14), "MNY MKT: 7.6 %");
    EXPECT_EQ(cell(25, 3).bg, 1);
    EXPECT_EQ(screen.border, 1);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.row, 23);
    // The prompt fills columns 30 to 46, and the cursor waits at 48 after one blank column.
    EXPECT_EQ(screen.col, 48);
}

TEST_F(WholeGame, NewGameOnAMonochromeMonitor) {
    press({"x", "N", "1"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(23, 30, 17), "ENTER SELECTION ?") << screen_dump();
    EXPECT_EQ(gs.colour_monitor, 0);
    EXPECT_EQ(cell(25, 3).fg, 7);
    EXPECT_EQ(cell(25, 3).bg, 0);
    // The title screen sets the border to 1 before the monitor is known, so the answer 1 has to
    // bring it back to 0.
    EXPECT_EQ(screen.border, 0);
}

TEST_F(WholeGame, GameSavedInYearOneContinuesAtItsMenu) {
    write_saved_game(1, "4321", "BONDS AA");
    press({"x", "y"});
    // Loading drops one waiting key per slot.
    for (int k = 1; k <= 62; ++k) press({"z"});
    // The 62 filler keys are used up by the load, so this one reaches the monitor question. With
    // one filler fewer, the load would drop the 2.
    press({"2"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    // The year is still 1: a game saved in its first year goes straight to the menu, with no year
    // end run on the way.
    EXPECT_EQ(gs.year, 1);
    EXPECT_EQ(text_at(23, 30, 17), "ENTER SELECTION ?") << screen_dump();
    EXPECT_EQ(text_at(2, 2, 6), " 4321 ");
    EXPECT_EQ(load_slot(1).name, "BONDS AA");
    EXPECT_EQ(load_slot(1).market_value, 5000);
}

TEST_F(WholeGame, SixAtTheMenuSavesAndEndsTheProgram) {
    // The keys answer the title, the continue question, the monitor question and the menu, in that
    // order. No Enter is queued after the 6.
    press({"x", "n", "2", "6"});
    RunResult r = run_program_scripted();
    EXPECT_EQ(r.outcome, Outcome::EndProgram);
    EXPECT_EQ(r.exit_status, 0);
}

// A finished game gives way to a new one from the title screen, in the same
// outer loop.
TEST_F(WholeGame, BankruptContinuedGameLeadsBackToTheTitle) {
    write_saved_game(3, "-900000");
    press({"x", "y"});
    for (int k = 1; k <= 62; ++k) press({"z"});
    // The 1 answers the monitor question, the first x leaves the bankruptcy screen and the second
    // leaves the score table. The queue is then empty at the new title.
    press({"1", "x", "x"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(15, 34, 11), "RELEASE 1.1") << screen_dump();
    // The year is 0 and not 1 because the new-game values are set only after the title and the
    // continue question have been answered.
    EXPECT_EQ(gs.year, 0);
    EXPECT_EQ(gs.cash, 0);
}

// Neither the milestone flag nor the living expenses are saved: a game
// continued above $500,000 shows the milestone again before the monitor question.
TEST_F(WholeGame, ContinuedAboveHalfAMillionShowsTheMilestoneFirst) {
    write_saved_game(3, "600000");
    press({"x", "y"});
    for (int k = 1; k <= 62; ++k) press({"z"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(6, 9, 20), " CONGRATULATIONS!!! ") << screen_dump();
    // The flag is still 0 while the milestone waits for its key; the second run below answers it
    // and finds the flag set.
    EXPECT_EQ(gs.half_million_done, 0);
    EXPECT_NE(text_at(17, 24, 14), "  ENTER 1 OR 2");

    // The save is not written again. The reset leaves the files in place, and the second run loads
    // the same game.
    reset_everything();
    press({"x", "y"});
    for (int k = 1; k <= 62; ++k) press({"z"});
    press({" "});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    expect_monitor_box();
    EXPECT_EQ(text_at(1, 38, 7), "YEAR 3 ") << screen_dump();
    EXPECT_EQ(text_at(4, 67, 8), " 600000 ");
    EXPECT_EQ(gs.half_million_done, 1);
    // Passing the milestone turns the yearly 5000 of savings into a cost of 30000, a change of
    // 35000 a year.
    EXPECT_EQ(gs.annual_savings, -30000);
}

// The year end of a continued game draws over what the monitor answer left.
TEST_F(WholeGame, TheGreyBoxStaysOnAColourMonitorOnlyUntilTheNextScreen) {
    for (const char *answer : {"1", "2"}) {
        SCOPED_TRACE(answer);
        // Each pass needs a clean start, or the screen and monitor setting of the first answer
        // would carry over into the second.
        reset_everything();
        write_saved_game(7, "1000");
        press({"x", "y"});
        for (int k = 1; k <= 62; ++k) press({"z"});
        press({answer});
        // Ends at the key of the year end, the first wait after the question.
        EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
        EXPECT_EQ(text_at(22, 28, 25), "PRESS ANY KEY TO CONTINUE") << screen_dump();
        const bool colour = answer == std::string("2");
        // One comparison covers both passes: the old text must still be there after the answer 2
        // and must be gone after the answer 1.
        EXPECT_EQ(text_at(10, 24, 33) == "  PLEASE INDICATE MONITOR TYPE:  ", colour);
        EXPECT_EQ(cell(10, 24).bg, colour ? 7 : 0);
        EXPECT_EQ(text_at(1, 38, 7) == "YEAR 7 ", colour);
        EXPECT_EQ(screen.border, colour ? 1 : 0);
    }
}

// A game saved after year 1 resumes with that year's year end.
TEST_F(WholeGame, GameSavedInYearSevenResumesInYearEight) {
    write_saved_game(7, "1000");
    press({"x", "y"});
    for (int k = 1; k <= 62; ++k) press({"z"});
    press({"1"});
    // The climate step and the review of no holdings each wait for a key.
    press({"x", "x"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(gs.year, 8);
    EXPECT_EQ(text_at(23, 30, 17), "ENTER SELECTION ?") << screen_dump();
    EXPECT_EQ(text_at(17, 10, 22), "4. ADVANCE TO YEAR  9 ");
    // The year end ran first: interest at the new-game rate of 7.6 % and the savings.
    EXPECT_EQ(gs.net_worth_history[7], 1000 + 76 + 5000);
}

} // namespace
} // namespace cap::test
