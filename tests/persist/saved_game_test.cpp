// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "economy/year_end.h"
#include "game/startup.h"
#include "persist/file_access.h"
#include "persist/replace_files.h"
#include "persist/saved_game.h"
#include "platform/services.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "support/file_calls.h"
#include "support/folder_helpers.h"
#include "support/harness.h"
#include "support/persist_helpers.h"
#include "support/robust_helpers.h"

namespace cap {
namespace {

using namespace cap::test;
namespace fs = std::filesystem;

const std::string kNewGameLine1 =
    "1,105000,0,0,0,0,105000,\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\",0,0,0";

void new_game_values() {
    set_new_game_values();
    // Shows up as the quoted "2" in kNewGameLine1, so the two must change together.
    gs.monitor_choice = "2";
    gs.colour_monitor = 1;
}

// A game in year 7 with three holdings, one sold away (the " 0" slot behind
// them); the balance sheet's totals are those of the two left.
void game_in_progress() {
    new_game_values();
    gs.year = 7;
    gs.cash = -1234.5f;
    gs.real_estate = 150000;
    // Equals slot 2's value text " 1.234568E+07" exactly. Real estate and debt likewise match slot
    // 1's " 150000" and " 120000". The load compares these totals with the holdings, so a change
    // to one side needs the same change on the other.
    gs.stocks_bonds = 12345680;
    gs.oil_gas = 0;
    gs.debt = 120000;
    // One digit more than the file keeps: it is written as 1.234568E+07 and comes back as
    // 12345680. It is not the sum of the other accounts either, and the game still loads.
    gs.net_worth = 12345678;
    gs.climate = "RECESSION";
    gs.forecast_certainty = 70;
    gs.prime_rate_text = "12.25";
    gs.money_market_text = " 9.1";
    gs.monitor_choice = "1";
    gs.slot_count = 2;
    gs.reserved1 = 42;
    gs.reserved2 = 7;
    // Gives 111111.5, 122223, 133334.5 and so on up to 166669. Each is exact as a float and has at
    // most seven digits, so the history can be compared for equality after a load.
    for (int n = 1; n <= 6; ++n) gs.net_worth_history[n] = 100000.0f + 11111.5f * n;
    // The seventeen fields go to ASSET.DAT four to a line, with the last one on a line of its own.
    // Field 2 is the year bought, 3 the value, 5 the category, 6 the price, 7 the debt, 8 to 11
    // the chances and sizes of a rise and a fall, 12 the loan term, 13 its rate and 15 the down
    // payment.
    gs.slots[1] = {" 93", "CONDO", " 3",  " 150000", "-1200", " 1", " 150000", " 120000", " 60",
                   " 12", " 20",   " 15", " 30",     " .108", "",   " 30000",  "KEPT A"};
    gs.slots[2] = {" 97", "BONDS AA", " 5", " 1.234568E+07", " 800", " 2", " 10000",
                   " 0",  " 50",      " 5", " 30",           " 4",   " 3", " 0",
                   "",    " 0",       ""};
    // Slot number " 0" means that this is not counted as a holding, which is why slot_count stays
    // 2. Its last field must still survive a save, and the comma in it shows that commas inside
    // quotes do not split items.
    gs.slots[3] = {" 0",
                   "",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   " 0",
                   "",
                   " 0",
                   "KEPT, WITH A COMMA"};
    // Slot 62 is the end of the table, and its last field lands on the file's final line: 61 * 5 +
    // 4 = 309, counted from 0.
    gs.slots[62][16] = "LAST SLOT";
}

class SavedGame : public GameTest {
  protected:
    // A save that works ends the program with status 0, and run turns that into a result. One that
    // fails returns to the game instead, so checking the outcome tells the two apart.
    void save() {
        auto result = run(save_game);
        ASSERT_EQ(result.outcome, Outcome::EndProgram);
        ASSERT_EQ(result.exit_status, 0);
    }
    // What start-up does for a continued game: new-game values, then the files.
    RunResult continue_game() {
        // The reset clears what the saving part of a test left in gs. Without it, a field that the
        // load forgot to set would still hold the right value and the test would pass.
        reset_all_state();
        new_game_values();
        return run(load_game);
    }
};

TEST_F(SavedGame, ANewGameSavedAtOnceWritesTheStartingLineAndTwentyZeros) {
    new_game_values();
    save();
    std::string expected = kNewGameLine1 + "\r\n";
    for (int n = 0; n < 20; ++n) expected += "0\r\n";
    EXPECT_EQ(file_bytes("CAPI.DAT"), expected);
    // A successful save leaves nothing on the screen.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_trimmed(row), "") << "row " << row;
}

TEST_F(SavedGame, TheAssetFileHasFiveLinesForEachOfTheSixtyTwoSlotsWithNoHoldings) {
    new_game_values();
    save();
    std::string bytes = file_bytes("ASSET.DAT");
    auto lines = crlf_lines(bytes);
    // 62 slots of five lines make 310. Slot k, counted from 1, starts at line (k - 1) * 5, and the
    // edits further down rely on this.
    ASSERT_EQ(lines.size(), 310u);
    for (int k = 0; k < 62; ++k) {
        for (int l = 0; l < 4; ++l) EXPECT_EQ(lines[k * 5 + l], R"("","","","")");
        EXPECT_EQ(lines[k * 5 + 4], R"("")");
    }
    // The last line needs its line end as well.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(SavedGame, NumbersAreWrittenInListFormWithoutTheLeadingBlank) {
    struct Case {
        float cash;
        std::string written;
        float continued;
    };
    // Seven digits are kept. 1234567.89 is written as 1234568, a fraction drops its leading zero
    // as in .108, and from eight digits before the point the exponent form takes over: 12345678
    // becomes 1.234568E+07 and is read back as 12345680.
    for (const Case &c :
         {Case{-1234.5f, "-1234.5", -1234.5f}, Case{1234567.89f, "1234568", 1234568},
          Case{0.108f, ".108", 0.108f}, Case{12345678, "1.234568E+07", 12345680}}) {
        SCOPED_TRACE(c.written);
        reset_all_state();
        new_game_values();
        gs.cash = c.cash;
        save();
        auto line1 = crlf_lines(file_bytes("CAPI.DAT")).at(0);
        // Searching from position 2 skips the comma after the one-digit year, so the text compared
        // ends just before the comma behind cash, as in "1,-1234.5".
        EXPECT_EQ(line1.substr(0, line1.find(",", 2)), "1," + c.written);
        ASSERT_EQ(continue_game().outcome, Outcome::Returned);
        EXPECT_EQ(gs.cash, c.continued);
    }
}

TEST_F(SavedGame, TheSlotTextsAreWrittenQuotedExactlyAsTheTableHoldsThem) {
    game_in_progress();
    save();
    auto lines = crlf_lines(file_bytes("ASSET.DAT"));
    ASSERT_EQ(lines.size(), 310u);
    EXPECT_EQ(lines[0], R"(" 93","CONDO"," 3"," 150000")");
    EXPECT_EQ(lines[1], R"("-1200"," 1"," 150000"," 120000")");
    EXPECT_EQ(lines[2], R"(" 60"," 12"," 20"," 15")");
    EXPECT_EQ(lines[3], R"(" 30"," .108",""," 30000")");
    EXPECT_EQ(lines[4], R"("KEPT A")");
    EXPECT_EQ(lines[10], R"(" 0",""," 0"," 0")");
    EXPECT_EQ(lines[309], R"("LAST SLOT")");
}

TEST_F(SavedGame, EverySavedVariableAndTheWholeSlotTableComeBack) {
    game_in_progress();
    // A copy is needed because continue_game clears gs before it loads.
    const GameState saved = gs;
    save();
    EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0),
              "7,-1234.5,150000,1.234568E+07,0,120000,1.234568E+07,\"RECESSION\",70,"
              "\"12.25\",\" 9.1\",\"1\",2,42,7");

    press({"1", "2"}); // keys typed while the game loads
    ASSERT_EQ(continue_game().outcome, Outcome::Returned);
    EXPECT_EQ(gs.year, 7);
    EXPECT_EQ(gs.cash, saved.cash);
    EXPECT_EQ(gs.real_estate, saved.real_estate);
    EXPECT_EQ(gs.stocks_bonds, saved.stocks_bonds);
    EXPECT_EQ(gs.oil_gas, saved.oil_gas);
    EXPECT_EQ(gs.debt, saved.debt);
    EXPECT_EQ(gs.net_worth, 12345680); // seven digits in the file
    EXPECT_EQ(gs.climate, "RECESSION");
    EXPECT_EQ(gs.forecast_certainty, 70);
    EXPECT_EQ(gs.prime_rate_text, "12.25");
    EXPECT_EQ(gs.money_market_text, " 9.1");
    EXPECT_EQ(gs.monitor_choice, "1");
    EXPECT_EQ(gs.slot_count, 2);
    EXPECT_EQ(gs.reserved1, 42);
    // The file says 7, but this item does not come back: it is 0 after a load.
    EXPECT_EQ(gs.reserved2, 0);
    EXPECT_EQ(gs.net_worth_history, saved.net_worth_history);
    for (int k = 1; k <= 62; ++k) EXPECT_EQ(gs.slots[k], saved.slots[k]) << "slot " << k;
    // The two keys typed before the load are gone, so they cannot answer the next question on the
    // screen.
    EXPECT_FALSE(key_waiting());

    // Saved again unchanged, the files are the same bytes (reserved 2 now 0).
    std::string capi = file_bytes("CAPI.DAT"), asset = file_bytes("ASSET.DAT");
    save();
    EXPECT_EQ(file_bytes("ASSET.DAT"), asset);
    // The old and new texts are both seven bytes long. The second reserved number is the one
    // difference allowed between the two files.
    capi.replace(capi.find(",42,7\r\n"), 7, ",42,0\r\n");
    EXPECT_EQ(file_bytes("CAPI.DAT"), capi);
}

TEST_F(SavedGame, KeysPressedWhileLoadingAreDroppedOnePerSlot) {
    new_game_values();
    save();
    // Values on both sides of the limit of 62 slots: 0, 5 and 62 keys leave none waiting, while 70
    // leave 70 - 62 = 8.
    for (int pressed : {0, 5, 62, 70}) {
        SCOPED_TRACE(pressed);
        // Keys left from the round before would otherwise be counted in this one.
        clear_keys();
        for (int i = 0; i < pressed; ++i) press({"Y"});
        ASSERT_EQ(continue_game().outcome, Outcome::Returned);
        int left = 0;
        while (!poll_key().empty()) ++left;
        EXPECT_EQ(left, std::max(0, pressed - 62));
    }
}

// Empty lines may follow the last one; anything else there is damage (a
// bad file, below).
TEST_F(SavedGame, EmptyLinesAtTheEndAreIgnored) {
    game_in_progress();
    save();
    // Two empty lines ending in CRLF and one in LF alone, so both kinds of line end are covered
    // after the last line.
    write_file("CAPI.DAT", file_bytes("CAPI.DAT") + "\r\n\r\n\n");
    write_file("ASSET.DAT", file_bytes("ASSET.DAT") + "\r\n");
    ASSERT_EQ(continue_game().outcome, Outcome::Returned);
    EXPECT_EQ(gs.year, 7);
    EXPECT_EQ(gs.slots[62][16], "LAST SLOT");
}

// Files written by hand or elsewhere: unquoted items lose their outer blanks,
// quoted ones keep everything between the quotes, and a line may end in LF alone.
TEST_F(SavedGame, ItemsAreReadByTheReadingRulesWhateverTheirLayout) {
    struct Case {
        const char *name;
        std::string capi;
    };
    std::string history;
    std::string history_lf;
    for (int n = 1; n <= 20; ++n) {
        const std::string item = n == 2 ? " 1.234568E+07 " : "0";
        history += item + "\r\n";
        history_lf += item + "\n";
    }
    const Case cases[] = {
        {"blanks around unquoted items", " 3 , -1500.5 ,0,0,0,0, 2E+05 ,  \"EQUILIBRIUM\" ,50,  \" "
                                         "8.8\"  ,\" 7.6\",\"2\",0, 4 ,9\r\n" +
                                             history},
        {"line ends of LF alone",
         "3,-1500.5,0,0,0,0,200000,\"EQUILIBRIUM\",50,\" 8.8\",\" 7.6\",\"2\",0,4,9\n" +
             history_lf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        new_game_values();
        // The hand-written game files have zero totals and a slot count of 0, so they agree with
        // the asset file of a new game. An asset file with holdings in it would be refused as
        // belonging to another game.
        save(); // a valid asset file
        write_file("CAPI.DAT", c.capi);
        ASSERT_EQ(continue_game().outcome, Outcome::Returned) << screen_dump();
        EXPECT_EQ(gs.year, 3);
        EXPECT_EQ(gs.cash, -1500.5f);
        EXPECT_EQ(gs.net_worth, 200000);
        EXPECT_EQ(gs.climate, "EQUILIBRIUM");
        EXPECT_EQ(gs.prime_rate_text, " 8.8");
        EXPECT_EQ(gs.money_market_text, " 7.6");
        EXPECT_EQ(gs.monitor_choice, "2");
        EXPECT_EQ(gs.reserved1, 4);
        // Both cases write 9 as the last item, and it is read as 0 all the same.
        EXPECT_EQ(gs.reserved2, 0);
        EXPECT_EQ(gs.net_worth_history[1], 0);
        EXPECT_EQ(gs.net_worth_history[2], 12345680);
        EXPECT_EQ(gs.net_worth_history[20], 0);
    }
}

// ---- files that cannot be loaded ----

struct BadFile {
    // Also becomes part of the test's name, so it must be unique in its table and hold letters,
    // digits or underscores only.
    const char *name;
    const char *file; // the file the report names
    // The whole text that follows the file name and ": " in the report. The tests compare it in
    // full, so a change of wording in the loader must be made here too.
    const char *cause;
    // Runs in the test's folder after a good pair has been saved, and edits or replaces those
    // files.
    std::function<void()> spoil;
};

// GoogleTest finds this by the type's namespace and uses it to show a parameter. Without it a
// failure would print the raw bytes of the struct.
void PrintTo(const BadFile &bad, std::ostream *os) {
    *os << bad.name;
}

std::string with_line1_item(int index, const std::string &value) {
    auto lines = crlf_lines(file_bytes("CAPI.DAT"));
    std::string &l = lines[0];
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        auto comma = l.find(',', pos);
        if (i == index) {
            // The last item has no comma behind it, so it runs to the end of the line. The value
            // goes in as it is: "7,8" at place 14 makes sixteen items out of fifteen.
            l.replace(pos, (comma == std::string::npos ? l.size() : comma) - pos, value);
            break;
        }
        pos = comma + 1;
    }
    return join_crlf(lines);
}

void replace_line(const char *file, std::size_t line, const std::string &text) {
    auto lines = crlf_lines(file_bytes(file));
    lines.at(line) = text;
    write_file(file, join_crlf(lines));
}

// Meant for cutting a file short. A count above the number of lines would add empty ones.
void keep_lines(const char *file, std::size_t count) {
    auto lines = crlf_lines(file_bytes(file));
    lines.resize(count);
    write_file(file, join_crlf(lines));
}

// Each entry damages a good pair in one way and gives the cause that must be reported. Several sit
// just outside a limit: years 0 and 21, slot counts -1 and 63, a climate of 16 letters, 309 asset
// lines instead of 310. When a limit in the loader moves, its entry here has to move with it.
const BadFile kBadFiles[] = {
    {"GameFileMissing", "CAPI.DAT", "FILE NOT FOUND", [] { fs::remove("CAPI.DAT"); }},
    {"AssetFileMissing", "ASSET.DAT", "FILE NOT FOUND", [] { fs::remove("ASSET.DAT"); }},
    {"GameFileIsADirectory", "CAPI.DAT", "IS A DIRECTORY",
     [] { fs::remove("CAPI.DAT"), fs::create_directory("CAPI.DAT"); }},
    {"AssetFileIsADirectory", "ASSET.DAT", "IS A DIRECTORY",
     [] { fs::remove("ASSET.DAT"), fs::create_directory("ASSET.DAT"); }},
    {"GameFileIsAPipe", "CAPI.DAT", "NOT A PLAIN FILE",
     [] { fs::remove("CAPI.DAT"), mkfifo("CAPI.DAT", 0644); }},
    {"GameFileEmpty", "CAPI.DAT", "TOO FEW ITEMS", [] { write_file("CAPI.DAT", ""); }},
    {"GameFileShort", "CAPI.DAT", "TOO FEW ITEMS", [] { keep_lines("CAPI.DAT", 20); }},
    {"GameFileLineOneShort", "CAPI.DAT", "TOO FEW ITEMS",
     [] { write_file("CAPI.DAT", "1,105000,0,0,0,0,105000,\"EQUILIBRIUM\",50\r\n"); }},
    {"AssetFileShort", "ASSET.DAT", "TOO FEW ITEMS", [] { keep_lines("ASSET.DAT", 309); }},
    {"UnterminatedQuote", "CAPI.DAT", "UNTERMINATED QUOTE IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(11, "\"1")); }},
    {"UnterminatedQuoteInSlot", "ASSET.DAT", "UNTERMINATED QUOTE IN LINE 13",
     [] { replace_line("ASSET.DAT", 12, R"(" 60"," 12"," 20"," 15)"); }},
    {"StrayQuote", "CAPI.DAT", "STRAY QUOTE IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(7, "EQ\"UI")); }},
    {"OverlongGameLine", "CAPI.DAT", "LINE TOO LONG",
     [] { write_file("CAPI.DAT", with_line1_item(7, '"' + std::string(5000, 'X') + '"')); }},
    {"OverlongAssetLine", "ASSET.DAT", "LINE TOO LONG",
     [] { replace_line("ASSET.DAT", 4, '"' + std::string(4097, 'X') + '"'); }},
    {"OverlongLastLineWithoutLineEnd", "ASSET.DAT", "LINE TOO LONG",
     [] {
         // The last line is "LAST SLOT" in quotes. Dropping its final six bytes, the letters LOT,
         // the quote and the line end, leaves an open quote followed by 5000 letters. The length
         // must be what is reported, not the missing quote, even though no line end ever comes.
         std::string bytes = file_bytes("ASSET.DAT");
         write_file("ASSET.DAT", bytes.substr(0, bytes.size() - 6) + std::string(5000, 'X'));
     }},
    {"CashBeyondDouble", "CAPI.DAT", "BAD NUMBER FOR CASH",
     [] { write_file("CAPI.DAT", with_line1_item(1, "1E999")); }},
    {"NetWorthBeyondSingle", "CAPI.DAT", "BAD NUMBER FOR NET WORTH",
     [] { write_file("CAPI.DAT", with_line1_item(6, "1E39")); }},
    {"CertaintyNotFinite", "CAPI.DAT", "BAD NUMBER FOR CERTAINTY",
     [] { write_file("CAPI.DAT", with_line1_item(8, "-1E999")); }},
    {"HistoryNotFinite", "CAPI.DAT", "BAD NUMBER FOR HISTORY",
     [] { replace_line("CAPI.DAT", 20, "1E999"); }},
    {"YearZero", "CAPI.DAT", "BAD YEAR", [] { write_file("CAPI.DAT", with_line1_item(0, "0")); }},
    {"YearTwentyOne", "CAPI.DAT", "BAD YEAR",
     [] { write_file("CAPI.DAT", with_line1_item(0, "21")); }},
    {"YearNotWhole", "CAPI.DAT", "BAD YEAR",
     [] { write_file("CAPI.DAT", with_line1_item(0, "1.5")); }},
    {"SlotCountNegative", "CAPI.DAT", "BAD SLOT COUNT",
     [] { write_file("CAPI.DAT", with_line1_item(12, "-1")); }},
    {"SlotCountSixtyThree", "CAPI.DAT", "BAD SLOT COUNT",
     [] { write_file("CAPI.DAT", with_line1_item(12, "63")); }},
    {"ClimateTooLong", "CAPI.DAT", "BAD CLIMATE",
     [] { write_file("CAPI.DAT", with_line1_item(7, '"' + std::string(16, 'X') + '"')); }},
    {"PrimeRateTooLong", "CAPI.DAT", "BAD RATE",
     [] { write_file("CAPI.DAT", with_line1_item(9, "\" 12.345\"")); }},
    {"MoneyMarketTooLong", "CAPI.DAT", "BAD RATE",
     [] { write_file("CAPI.DAT", with_line1_item(10, "\" 9.1234\"")); }},
    {"SlotNameTooLong", "ASSET.DAT", "TEXT TOO LONG IN SLOT 2",
     [] {
         // Builds a first line for slot 2 that is well formed apart from its name of 30 letters,
         // so nothing but the length of the name can be the cause.
         replace_line("ASSET.DAT", 5,
                      '"' + std::string(" 97\",\"") + std::string(30, 'N') + R"("," 5"," 100")");
     }},
    {"HoldingBoughtBeforeTheGame", "ASSET.DAT", "BAD YEAR BOUGHT IN SLOT 1",
     [] { replace_line("ASSET.DAT", 0, R"(" 93","CONDO","-5"," 150000")"); }},
    {"HoldingBoughtAfterTheGame", "ASSET.DAT", "BAD YEAR BOUGHT IN SLOT 2",
     [] { replace_line("ASSET.DAT", 5, R"(" 97","BONDS AA"," 21"," 10000")"); }},
    {"LineOneBrokenOverTwoLines", "CAPI.DAT", "TOO FEW ITEMS",
     [] {
         std::string bytes = file_bytes("CAPI.DAT");
         bytes.insert(bytes.find(",70,"), "\r\n");
         write_file("CAPI.DAT", bytes);
     }},
    {"LinesAfterTheGameFile", "CAPI.DAT", "TEXT AFTER THE LAST LINE",
     [] { write_file("CAPI.DAT", file_bytes("CAPI.DAT") + "99\r\nANYTHING\r\n"); }},
    {"LinesAfterTheAssetFile", "ASSET.DAT", "TEXT AFTER THE LAST LINE",
     [] { write_file("ASSET.DAT", file_bytes("ASSET.DAT") + "\"MORE\"\r\n"); }},
    {"ManyLinesAfterTheAssetFile", "ASSET.DAT", "TEXT AFTER THE LAST LINE",
     [] { write_file("ASSET.DAT", file_bytes("ASSET.DAT") + std::string(1 << 20, 'X')); }},
    {"ExtraItemOnLineOne", "CAPI.DAT", "TOO MANY ITEMS IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(14, "7,8")); }},
    {"ExtraItemOnAHistoryLine", "CAPI.DAT", "TOO MANY ITEMS IN LINE 3",
     [] { replace_line("CAPI.DAT", 2, "1,2"); }},
    {"ClimateNotQuoted", "CAPI.DAT", "TEXT NOT QUOTED IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(7, "RECESSION")); }},
    {"NumberQuoted", "CAPI.DAT", "NOT A NUMBER IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(1, "\"500\"")); }},
    {"NumberWithBytesBehindIt", "CAPI.DAT", "NOT A NUMBER IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(1, "26x")); }},
    {"NumberSpelledNan", "CAPI.DAT", "NOT A NUMBER IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(6, "NAN")); }},
    {"EmptyNumber", "CAPI.DAT", "NOT A NUMBER IN LINE 2", [] { replace_line("CAPI.DAT", 1, ""); }},
    {"ControlBytesInTheClimate", "CAPI.DAT", "CONTROL BYTES IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(7, std::string("\"RECE\x1b[2J\x07\"", 11))); }},
    {"ZeroByteInANumber", "CAPI.DAT", "CONTROL BYTES IN LINE 1",
     [] { write_file("CAPI.DAT", with_line1_item(1, std::string("26\0\1", 4))); }},
    {"CashBeyondAnyGame", "CAPI.DAT", "BAD NUMBER FOR CASH",
     [] { write_file("CAPI.DAT", with_line1_item(1, "3.402823E+38")); }},
    {"SlotValueBeyondAnyGame", "ASSET.DAT", "BAD NUMBER FOR SLOT 1",
     [] { replace_line("ASSET.DAT", 0, R"(" 93","CONDO"," 3"," 3.402823E+38")"); }},
    {"ExtraItemInASlot", "ASSET.DAT", "TOO MANY ITEMS IN LINE 6",
     [] { replace_line("ASSET.DAT", 5, R"(" 97","BONDS AA"," 5"," 10000"," 1")"); }},
    {"SlotNumberNotQuoted", "ASSET.DAT", "TEXT NOT QUOTED IN LINE 1",
     [] { replace_line("ASSET.DAT", 0, R"(93,"CONDO"," 3"," 150000")"); }},
    {"SlotNumberThatIsText", "ASSET.DAT", "NOT A NUMBER IN LINE 2",
     [] { replace_line("ASSET.DAT", 1, R"("-1200","X"," 150000"," 120000")"); }},
    {"ControlBytesInAName", "ASSET.DAT", "CONTROL BYTES IN LINE 1",
     [] {
         // The zero byte is added as a string of length 1, because a zero inside a plain literal
         // would end the text there and the rest of the line would be lost.
         replace_line("ASSET.DAT", 0,
                      "\" 93\",\"CON" + std::string(1, '\0') + "DO\",\" 3\",\" 150000\"");
     }},
    {"TextBehindAQuote", "ASSET.DAT", "TEXT AFTER A QUOTE IN LINE 1",
     [] { replace_line("ASSET.DAT", 0, R"(" 93","CONDO"X," 3"," 150000")"); }},
    {"SlotNumberNotFinite", "ASSET.DAT", "BAD NUMBER FOR SLOT 9",
     [] { replace_line("ASSET.DAT", 40, R"(" 93","X"," 1","1E999")"); }},
    // Figures that cannot be played: outside the balance sheet, no number at
    // the next year end, or beyond any sum by the end of the game.
    {"CategoryOutsideOneToThree", "ASSET.DAT", "BAD CATEGORY IN SLOT 1",
     [] { replace_line("ASSET.DAT", 1, R"("-1200"," 4"," 150000"," 120000")"); }},
    {"LoanTermOfAlmostNothing", "ASSET.DAT", "BAD LOAN TERM IN SLOT 1",
     [] { replace_line("ASSET.DAT", 3, R"("1E-30"," .108",""," 30000")"); }},
    {"LoanRateOfZero", "ASSET.DAT", "BAD LOAN IN SLOT 1",
     [] { replace_line("ASSET.DAT", 3, R"(" 30"," 0",""," 30000")"); }},
    {"LoanRateBelowMinusOne", "ASSET.DAT", "BAD LOAN IN SLOT 1",
     [] { replace_line("ASSET.DAT", 3, R"(" 25.5","-3",""," 30000")"); }},
    {"BondWithoutAPrice", "ASSET.DAT", "BAD PRICE IN SLOT 2",
     [] { replace_line("ASSET.DAT", 6, R"(" 800"," 2"," 0"," 0")"); }},
    {"RiseThatOutgrowsEverySum", "ASSET.DAT", "BAD RISK IN SLOT 1",
     [] { replace_line("ASSET.DAT", 2, R"(" 60"," 1E+07"," 20"," 15")"); }},
    {"NegativeFallOutgrowingEverySum", "ASSET.DAT", "BAD RISK IN SLOT 2",
     [] {
         // The new value of 10000 no longer fits the stocks total in CAPI.DAT, yet the risk must
         // be the cause reported: the figures of a slot are judged before the totals are compared.
         replace_line("ASSET.DAT", 5, R"(" 97","ACME"," 5"," 10000")");
         replace_line("ASSET.DAT", 7, R"(" 50"," 5"," 30","-1E+06")");
     }},
};

// Takes save and continue_game from SavedGame and adds the table entry as a parameter, so each
// kind of damage runs as a test of its own.
class LoadingABadFile : public SavedGame, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LoadingABadFile, IsARunErrorThatChangesNothing) {
    game_in_progress();
    save();
    GetParam().spoil();
    // Read after the damage, to show at the end that the load changed nothing on disk. A directory
    // cannot be read this way and opening a pipe could block, so those are skipped here and again
    // below.
    std::string capi = fs::is_regular_file("CAPI.DAT") ? file_bytes("CAPI.DAT") : "";
    std::string asset = fs::is_regular_file("ASSET.DAT") ? file_bytes("ASSET.DAT") : "";

    // The report waits for a key.
    reset_all_state();
    new_game_values();
    // A load that fails halfway must not leave part of the file in gs, so the state just before it
    // is kept for comparison.
    const GameState before = gs;
    // No key has been scripted, so the run stops where the report waits. A load that accepted the
    // file would return instead.
    ASSERT_EQ(run([] { load_game(); }).outcome, Outcome::ScriptEnded) << "loaded anyway";
    EXPECT_NE(row_text(11).find(std::string("CANNOT USE ") + GetParam().file + ": "),
              std::string::npos)
        << screen_dump();

    // The same load again, now with a key for the report. It can fail the same way twice because
    // these files stay where they are, unlike a mismatched pair, which is moved aside.
    press({"A"});
    auto result = run([] { load_game(); });
    EXPECT_EQ(result.outcome, Outcome::EndProgram);
    // Status 1 and a message set this end apart from that of a save, which has status 0.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.message,
              std::string("capitolium: ") + GetParam().file + ": " + GetParam().cause);

    EXPECT_EQ(gs.year, before.year);
    EXPECT_EQ(gs.cash, before.cash);
    EXPECT_EQ(gs.climate, before.climate);
    EXPECT_EQ(gs.slot_count, before.slot_count);
    EXPECT_EQ(gs.net_worth_history, before.net_worth_history);
    EXPECT_EQ(gs.slots, before.slots);
    if (fs::is_regular_file("CAPI.DAT")) {
        EXPECT_EQ(file_bytes("CAPI.DAT"), capi);
    }
    if (fs::is_regular_file("ASSET.DAT")) {
        EXPECT_EQ(file_bytes("ASSET.DAT"), asset);
    }
}

// The entry's name becomes the last part of the test name, so a single kind of damage can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, LoadingABadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- a pair whose files do not belong together ----

const BadFile kMismatchedPairs[] = {
    {"SlotCountAboveTheHoldings", "ASSET.DAT", "SLOT COUNT 62 IN CAPI.DAT BUT 2 HOLDINGS",
     [] { write_file("CAPI.DAT", with_line1_item(12, "62")); }},
    {"SlotCountBelowTheHoldings", "ASSET.DAT", "SLOT COUNT 1 IN CAPI.DAT BUT 2 HOLDINGS",
     [] { write_file("CAPI.DAT", with_line1_item(12, "1")); }},
    {"AHoldingAfterTheLast", "ASSET.DAT", "SLOT COUNT 2 IN CAPI.DAT BUT 3 HOLDINGS",
     [] { replace_line("ASSET.DAT", 40, R"(" 93","CONDO"," 3"," 150000")"); }},
    {"RealEstateTotalOfAnotherGame", "CAPI.DAT", "REAL ESTATE TOTAL IS NOT THAT OF ASSET.DAT",
     [] { write_file("CAPI.DAT", with_line1_item(2, "165000")); }},
    {"StocksTotalOfAnotherGame", "CAPI.DAT", "STOCKS TOTAL IS NOT THAT OF ASSET.DAT",
     [] { write_file("CAPI.DAT", with_line1_item(3, "1.1E+07")); }},
    {"OilTotalWithoutOil", "CAPI.DAT", "OIL TOTAL IS NOT THAT OF ASSET.DAT",
     [] { write_file("CAPI.DAT", with_line1_item(4, "5000")); }},
    {"DebtOfAnotherGame", "CAPI.DAT", "DEBT IS NOT THAT OF ASSET.DAT",
     [] { write_file("CAPI.DAT", with_line1_item(5, "110000")); }},
    {"AHoldingValuedAsInAnotherYear", "CAPI.DAT", "REAL ESTATE TOTAL IS NOT THAT OF ASSET.DAT",
     [] { replace_line("ASSET.DAT", 0, R"(" 93","CONDO"," 3"," 157500")"); }},
};

// Uses BadFile again, but here each file can be read by itself and the fault lies between the two.
// The file named is the one the report blames, not always the one edited: a slot count of 62 is
// written to CAPI.DAT, while the report names ASSET.DAT for having just 2 holdings.
class LoadingAMismatchedPair : public SavedGame, public ::testing::WithParamInterface<BadFile> {};

// Never played: the report names what is wrong, and both files are kept
// aside whole, so that the next save starts anew.
TEST_P(LoadingAMismatchedPair, IsRefusedAndKeptAside) {
    game_in_progress();
    save();
    GetParam().spoil();
    // Taken after the edit, since the copies kept aside must hold the mismatched bytes just as the
    // load found them.
    const std::string capi = file_bytes("CAPI.DAT"), asset = file_bytes("ASSET.DAT");
    reset_all_state();
    new_game_values();
    // The script ends while the report is waiting, so the checks below also show that both files
    // are moved before any key is pressed.
    ASSERT_EQ(run([] { load_game(); }).outcome, Outcome::ScriptEnded) << "loaded anyway";
    EXPECT_EQ(row_trimmed(11),
              std::string(" CANNOT USE ") + GetParam().file + ": " + GetParam().cause)
        << screen_dump();
    EXPECT_EQ(row_trimmed(13),
              " THE GAME ENDS. THE FILES ARE KEPT AS CAPI.DAT.damaged AND ASSET.DAT.damaged.");
    EXPECT_EQ(file_bytes("CAPI.DAT.damaged"), capi);
    EXPECT_EQ(file_bytes("ASSET.DAT.damaged"), asset);
    EXPECT_FALSE(fs::exists("CAPI.DAT"));
    EXPECT_FALSE(fs::exists("ASSET.DAT"));
    // The count is 0 in a new game, whereas the entries of the table hold 1, 2 or 62.
    EXPECT_EQ(gs.slot_count, 0) << "nothing of it was loaded";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingAMismatchedPair, ::testing::ValuesIn(kMismatchedPairs),
                         [](const auto &info) { return std::string(info.param.name); });

// Totals within the rounding of the game's own sums belong to their holdings.
TEST_F(SavedGame, TotalsWithinTheGamesRoundingLoad) {
    game_in_progress();
    save();
    // One dollar plus 1/8192 of 12495680, the largest account (the holdings'
    // values): 1526 dollars.
    write_file("CAPI.DAT", with_line1_item(3, "12347180"));
    // with_line1_item reads the file afresh, so this edit is added to the one before. Stocks are
    // now 1500 dollars above slot 2's value and real estate 90 cents above slot 1's, both within
    // the limit.
    write_file("CAPI.DAT", with_line1_item(2, "150000.9"));
    ASSERT_EQ(continue_game().outcome, Outcome::Returned) << screen_dump();
    EXPECT_EQ(gs.stocks_bonds, 12347180);
    // 12347400 is 1720 dollars above the 12345680 of the holdings and so past the limit of about
    // 1526. The state is set up again first because the load before this one succeeded and filled
    // gs.
    write_file("CAPI.DAT", with_line1_item(3, "12347400"));
    reset_all_state();
    new_game_values();
    EXPECT_EQ(run([] { load_game(); }).outcome, Outcome::ScriptEnded) << "beyond it";
}

// Another game holding the folder while this one loads: the bottom row says
// so, and the load goes on once it is free.
TEST_F(SavedGame, WhileAnotherGameUsesTheFilesTheLoadSaysSo) {
    game_in_progress();
    save();
    // The lock has to be held before the load starts, so that the load finds the folder taken, and
    // given up during the wait, or the load would not return.
    const LockGivenUpAtTheFirstWait other("CAPI.DAT");
    ASSERT_TRUE(other.taken());
    ASSERT_EQ(continue_game().outcome, Outcome::Returned) << screen_dump();
    // The message is 59 characters long, and the cut keeps whatever else stands on that row out of
    // the comparison.
    EXPECT_EQ(other.shown().substr(0, 59),
              "ANOTHER GAME IS USING THE SAVED GAME: WAITING. ESC TO QUIT.");
    EXPECT_EQ(gs.year, 7);
}

// Figures no offer makes, but that play: they load as they are.
struct OddFile {
    const char *name;
    // There is no cause beside it as in BadFile, because these files must load.
    std::function<void()> spoil;
};

void PrintTo(const OddFile &odd, std::ostream *os) {
    *os << odd.name;
}

// The counterpart of the refused figures above: a rise of 1E+05 loads where 1E+07 does not, a loan
// rate of 5 where 0 and -3 do not, and a price of 5 where 0 does not. The edits leave value,
// category and debt alone, so the totals still agree and the figure itself is what is tested.
const OddFile kOddFiles[] = {
    {"HouseWithNoChanceOfARiseOrAFall",
     [] { replace_line("ASSET.DAT", 2, R"(" 0"," 12"," 0"," 15")"); }},
    {"StockWithNoChanceOfARise",
     [] {
         replace_line("ASSET.DAT", 5, R"(" 97","ACME"," 5"," 1.234568E+07")");
         replace_line("ASSET.DAT", 7, R"(" 0"," 5"," 30"," 4")");
     }},
    {"LoanTermNoOfferMakes", [] { replace_line("ASSET.DAT", 3, R"(" 12"," .108",""," 30000")"); }},
    {"LoanRateAboveAnyOffer", [] { replace_line("ASSET.DAT", 3, R"(" 30"," 5",""," 30000")"); }},
    {"DownPaymentAbovePrice", [] { replace_line("ASSET.DAT", 3, R"(" 30"," .108",""," 1E+09")"); }},
    {"RiseAboveAnyOffer", [] { replace_line("ASSET.DAT", 2, R"(" 60"," 1E+05"," 20"," 15")"); }},
    {"PriceBelowAnyOffer", [] { replace_line("ASSET.DAT", 1, R"("-1200"," 1"," 5"," 120000")"); }},
};

class LoadingAnOddFile : public SavedGame, public ::testing::WithParamInterface<OddFile> {};

TEST_P(LoadingAnOddFile, LoadsAsItIs) {
    game_in_progress();
    save();
    GetParam().spoil();
    const std::string asset = file_bytes("ASSET.DAT");
    ASSERT_EQ(continue_game().outcome, Outcome::Returned) << screen_dump();
    EXPECT_EQ(gs.year, 7);
    const auto lines = crlf_lines(asset);
    for (int k = 1; k <= 2; ++k)
        for (int f = 0; f < kSlotFields; ++f)
            EXPECT_NE(lines[(k - 1) * 5 + f / 4].find('"' + gs.slots[k][f] + '"'),
                      std::string::npos)
                << "slot " << k << " field " << f;
    // And the rest of the game plays with numbers.
    while (gs.year < 20 && run(year_end_accounts).outcome == Outcome::Returned)
        ASSERT_EQ(first_non_finite(), "") << "year " << gs.year;
    // The loop above also stops when a year end does not return normally. Starting from year 7,
    // this asks for at least two years gained before that may happen.
    EXPECT_GT(gs.year, 8) << "year ends were played";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingAnOddFile, ::testing::ValuesIn(kOddFiles),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- saving that fails ----

// Every entry of the folder, to see that no temporary file is left behind.
std::vector<std::string> folder_entries() {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    // A directory is listed in no particular order, so the names are sorted to make lists
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class FailedSave : public SavedGame {
  protected:
    void SetUp() override {
        // The base class must set up first. The pair then saved is the game in year 7, while gs
        // ends as a new game, so the bytes on disk tell whether the old or the new game is there.
        SavedGame::SetUp();
        game_in_progress();
        save();
        old_capi = file_bytes("CAPI.DAT");
        old_asset = file_bytes("ASSET.DAT");
        reset_all_state();
        new_game_values(); // a different game to save over the old one
    }
    // The save fails: its report waits for a key, then the game goes on with
    // the screen as it was.
    void expect_report(const std::string &report, const std::string &changed) {
        // Colours, text and cursor position are given values that can be recognised, so that a
        // report which fails to put any of them back is noticed.
        set_colors(14, 1);
        move_cursor(5, 5);
        write_text("THE SCREEN OF THE GAME");
        move_cursor(22, 47, 1);
        const ScreenModel before = screen;
        // The save runs twice in this helper: here without a key, to look at the report, and below
        // with one, to see the game go on. Whatever makes it fail must therefore last for both
        // runs, and the first failure must leave the folder so that the second ends in the same
        // report.
        auto waiting = run(save_game);
        EXPECT_EQ(waiting.outcome, Outcome::ScriptEnded) << "the report waits for a key";
        EXPECT_EQ(row_trimmed(11), " " + report) << screen_dump();
        EXPECT_EQ(row_trimmed(13), " " + changed);
        EXPECT_EQ(row_trimmed(15), " PRESS ANY KEY TO RETURN TO THE GAME");
        EXPECT_EQ(cell(11, 2).bg, 4);

        // The first run was stopped with its report still showing. The game's screen is put back
        // so that the second run has the right one to restore.
        screen = before;
        press({"x"});
        // A failed save returns to its caller, unlike a successful one, which ends the program.
        EXPECT_EQ(run(save_game).outcome, Outcome::Returned);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                ASSERT_EQ(cell(r, c), before.at(r, c)) << r << "," << c;
        EXPECT_EQ(screen.row, before.row);
        EXPECT_EQ(screen.col, before.col);
        EXPECT_EQ(screen.fg, 14);
        EXPECT_EQ(screen.bg, 1);
        EXPECT_EQ(screen.cursor_visible, before.cursor_visible);
    }
    void expect_old_files() {
        EXPECT_EQ(file_bytes("CAPI.DAT"), old_capi);
        EXPECT_EQ(file_bytes("ASSET.DAT"), old_asset);
    }
    std::string old_capi, old_asset;
};

TEST_F(FailedSave, ADirectoryInTheAssetFilesPlaceLeavesTheOldGameFile) {
    fs::rename("ASSET.DAT", "old-asset");
    fs::create_directory("ASSET.DAT");
    // Listed after the directory is in place, so that it counts as part of the folder that must
    // stay the same.
    auto before = folder_entries();
    expect_report("CANNOT USE ASSET.DAT: IS A DIRECTORY", "NO FILE HAS BEEN CHANGED.");
    EXPECT_EQ(file_bytes("CAPI.DAT"), old_capi);
    EXPECT_EQ(folder_entries(), before);
}

TEST_F(FailedSave, AFullDiskWhileWritingTheAssetFileLeavesBothOldFiles) {
    // The game file fits under the limit, the asset file does not.
    ASSERT_LT(file_bytes("CAPI.DAT").size(), 600u);
    auto before = folder_entries();
    {
        // The limit holds within this block only, so the checks that follow run without it.
        FileSizeLimit full_disk(600);
        expect_report("CANNOT USE ASSET.DAT: WRITE FAILED: FILE TOO LARGE",
                      "NO FILE HAS BEEN CHANGED.");
    }
    expect_old_files();
    EXPECT_EQ(folder_entries(), before);
}

// A hook that fails the renames of the files whose names hold `part`.
FileCallHook failing_rename(const std::string &part, int error_number) {
    // The number returned is the error the call fails with, and 0 lets it go ahead. Calls other
    // than rename pass.
    return [part, error_number](const std::string &call, const std::string &path) {
        return call == "rename" && path.find(part) != std::string::npos ? error_number : 0;
    };
}

// The second rename fails (a disk error, say): the first is taken back.
TEST_F(FailedSave, ASecondRenameThatFailsUndoesTheFirst) {
    auto before = folder_entries();
    {
        // Only the rename of the new asset file matches. The new game file is in place by then,
        // and the rename that takes it back is let through.
        FileCallWatch watch(failing_rename("ASSET.DAT.tmp", EIO));
        expect_report("CANNOT USE ASSET.DAT: WRITE FAILED: INPUT/OUTPUT ERROR",
                      "NO FILE HAS BEEN CHANGED.");
    }
    expect_old_files();
    EXPECT_EQ(folder_entries(), before);
}

// When taking it back fails too, the report says what was changed, and the
// journal left behind lets the next start complete the save.
TEST_F(FailedSave, ASecondRenameThatCannotBeUndoneIsCompletedAtTheNextStart) {
    // Kept so that the same game can be saved once more at the end and compared with what the
    // repair produced.
    const GameState saving = gs;
    {
        // Fails two kinds of rename: the one that would bring in the new asset file, and those
        // with .old in the path, which would bring back the old game file. The pair is thus left
        // half changed, with the journal to settle it.
        FileCallWatch watch([](const std::string &call, const std::string &path) {
            const bool asset = path.find("ASSET.DAT.tmp") != std::string::npos;
            return call == "rename" && (asset || path.find(".old") != std::string::npos) ? ENOSPC
                                                                                         : 0;
        });
        expect_report("CANNOT USE ASSET.DAT: WRITE FAILED: DISK FULL",
                      "CAPI.DAT HAS BEEN CHANGED. THE NEXT START COMPLETES THE SAVE.");
    }
    EXPECT_EQ(file_bytes("ASSET.DAT"), old_asset);
    EXPECT_NE(file_bytes("CAPI.DAT"), old_capi);
    EXPECT_TRUE(fs::exists("CAPI.DAT.journal"));

    EXPECT_EQ(run(repair_saved_game).outcome, Outcome::ScriptEnded) << "the word waits";
    EXPECT_EQ(row_trimmed(11),
              " THE LAST SAVE WAS CUT SHORT: IT HAS NOW BEEN FINISHED AND IS KEPT.")
        << screen_dump();
    // The journal and the temporary files are gone although the notice is still waiting for its
    // key, so the repair is finished before it is announced.
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"ASSET.DAT", "CAPI.DAT"}));
    EXPECT_EQ(run(repair_saved_game).outcome, Outcome::Returned) << "said once";
    const std::string capi = file_bytes("CAPI.DAT"), asset = file_bytes("ASSET.DAT");
    // Saving the same state again gives the bytes that a whole save would have written. Equal
    // files show that the repair completed that save and did not mix two games.
    gs = saving;
    save();
    EXPECT_EQ(file_bytes("CAPI.DAT"), capi) << "the completed save is the one asked for";
    EXPECT_EQ(file_bytes("ASSET.DAT"), asset);
}

TEST_F(FailedSave, EscAtTheReportEndsTheProgramAndTheNextSaveWorks) {
    // With Esc the failed save ends the program with status 0, where the "x" in expect_report goes
    // back to the game.
    press({kEsc});
    {
        FileCallWatch watch(failing_rename("", EIO));
        auto result = run(save_game);
        EXPECT_EQ(result.outcome, Outcome::EndProgram);
        EXPECT_EQ(result.exit_status, 0);
    }
    expect_old_files();
    save();
    EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0), kNewGameLine1);
}

// ---- a save killed after its journal, with a new file that is not whole ----

// The save in a child process killed (as kill -9 would kill it) at the file
// call that kill_at picks; returns when the child is gone.
void save_killed_at(const std::function<bool(const std::string &call)> &kill_at) {
    // The kill has to hit a separate process, or it would end the test program. The child works in
    // the same folder, so the files it leaves half done are there for the parent to examine.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FileCallWatch watch([&kill_at](const std::string &call, const std::string &) {
            // SIGKILL cannot be caught, so no destructor or clean-up runs in the child and its
            // temporary files and journal stay behind.
            if (kill_at(call)) ::raise(SIGKILL);
            return 0;
        });
        run(save_game);
        // Reached only when kill_at picked no call. _exit keeps the child from running the rest of
        // the test program, and the parent then fails on WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

struct CutSave {
    const char *name;
    const char *file; // the new file that is not whole
    bool removed;     // gone altogether, else cut to half its length
};

void PrintTo(const CutSave &c, std::ostream *os) {
    *os << c.name;
}

class CutShortSave : public FailedSave, public ::testing::WithParamInterface<CutSave> {};

// The game is killed at its first rename, with the journal written; then a
// new file is lost (as a power cut may lose what the disk had not kept). The
// next start puts the old pair back, says so, and leaves nothing else.
TEST_P(CutShortSave, PutsTheOldPairBackAndSaysSo) {
    // An ASSERT that fails inside the helper leaves only the helper. This wrapper stops the test
    // as well, so it does not go on with a save that was never cut.
    ASSERT_NO_FATAL_FAILURE(
        save_killed_at([](const std::string &call) { return call == "rename"; }));
    ASSERT_TRUE(fs::exists("CAPI.DAT.journal"));
    for (const auto &e : fs::directory_iterator(".")) {
        const std::string name = e.path().filename();
        // The names of temporary files go on after .tmp, as in CAPI.DAT.tmp77-0, so the start of
        // the name is compared. rfind with position 0 matches at the beginning or not at all.
        if (name.rfind(std::string(GetParam().file) + ".tmp", 0) != 0) continue;
        if (GetParam().removed) {
            fs::remove(e.path());
        } else {
            const std::string bytes = file_bytes(e.path());
            // Half the bytes remain: the file still exists under the name the journal knows, so
            // its contents have to be checked to find the damage.
            write_file(e.path(), bytes.substr(0, bytes.size() / 2));
        }
    }

    reset_everything();
    EXPECT_EQ(run(repair_saved_game).outcome, Outcome::ScriptEnded) << "the report waits";
    EXPECT_EQ(row_trimmed(11), " THE LAST SAVE DID NOT FINISH: THE GAME SAVED BEFORE IT IS KEPT.")
        << screen_dump();
    EXPECT_EQ(row_trimmed(13), "");
    EXPECT_EQ(row_trimmed(15), " PRESS ANY KEY TO CONTINUE");
    expect_old_files();
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"ASSET.DAT", "CAPI.DAT"}));

    // Once put back, the next start says nothing and the old game loads.
    EXPECT_EQ(run(repair_saved_game).outcome, Outcome::Returned);
    ASSERT_EQ(continue_game().outcome, Outcome::Returned);
    EXPECT_EQ(gs.year, 7);
}

// Whichever of the new files is damaged, both old ones must come back, since one new file beside
// an old one would be a mismatched pair.
const CutSave kCutSaves[] = {
    {"AssetFileCutShort", "ASSET.DAT", false},
    {"AssetFileLost", "ASSET.DAT", true},
    {"GameFileCutShort", "CAPI.DAT", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CutShortSave, ::testing::ValuesIn(kCutSaves),
                         [](const auto &info) { return std::string(info.param.name); });

// A journal cut short while it was written, or one that is not the game's,
// names nothing that is followed: it goes, with the temporary files, and the
// start says that the last save did not finish.
TEST_F(FailedSave, AJournalThatIsNotWholeIsRemovedAndTheOldPairStays) {
    // The first journal breaks off in the middle of its entry and has no END line. The second has
    // one, but names a path outside the folder. Both mention the temporary file made below, so a
    // repair that followed them could put "new" in place of the saved game.
    for (const std::string &journal :
         {std::string("CAPITOLIUM REPLACES\nCAPI.DAT\tCAPI.DAT.tmp77-0\t-\t3\t"),
          std::string(
              "CAPITOLIUM REPLACES\n../elsewhere\tCAPI.DAT.tmp77-0\t-\t3\t0000000000000000\n"
              "END\t0000000000000000\n")}) {
        write_file("CAPI.DAT.tmp77-0", "new");
        write_file("CAPI.DAT.journal", journal);
        EXPECT_EQ(run(repair_saved_game).outcome, Outcome::ScriptEnded) << "the word waits";
        EXPECT_EQ(row_trimmed(11),
                  " THE LAST SAVE DID NOT FINISH: THE GAME SAVED BEFORE IT IS KEPT.")
            << screen_dump();
        expect_old_files();
        EXPECT_EQ(folder_entries(), (std::vector<std::string>{"ASSET.DAT", "CAPI.DAT"}));
    }
}

// A folder, a pipe or a link where the journal goes never blocks a save: it is
// moved aside, and the save goes on.
TEST_F(FailedSave, AJournalThatIsNoFileIsMovedAsideAndTheSaveGoesOn) {
    for (const auto &make : std::vector<std::function<void()>>{
             [] { fs::create_directory("CAPI.DAT.journal"); },
             [] { mkfifo("CAPI.DAT.journal", 0644); },
             [] { fs::create_symlink("nowhere", "CAPI.DAT.journal"); }}) {
        // Clears what the round before moved aside, so that each round must end with exactly one
        // .damaged entry under the plain name.
        for (const auto &e : fs::directory_iterator("."))
            if (e.path().filename().string().find(".damaged") != std::string::npos)
                fs::remove_all(e.path());
        make();
        save();
        EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0), kNewGameLine1);
        EXPECT_EQ(folder_entries(),
                  (std::vector<std::string>{"ASSET.DAT", "CAPI.DAT", "CAPI.DAT.journal.damaged"}));
    }
    // At a start it is said, before the title.
    fs::remove_all("CAPI.DAT.journal.damaged");
    // In the loop above it was the save that moved the entry aside, and it ended without a report.
    // Here it is the repair at the start, which must also tell the player what it did.
    fs::create_directory("CAPI.DAT.journal");
    EXPECT_EQ(run(repair_saved_game).outcome, Outcome::ScriptEnded) << "the word waits";
    EXPECT_EQ(row_trimmed(11),
              " CAPI.DAT.journal WAS NO FILE OF THE GAME'S: KEPT AS CAPI.DAT.journal.damaged.")
        << screen_dump();
}

TEST_F(FailedSave, TemporariesOfAKilledSaveAreRemovedByTheNextSave) {
    // The clean-up goes by the form of the name: .tmp or .old followed by a number. ASSET.DAT.tmp
    // has no number, so it is someone else's file and must stay.
    write_file("CAPI.DAT.tmp999-0", "half");
    write_file("ASSET.DAT.tmp999-3", "half");
    write_file("CAPI.DAT.old999", "a link to an old file");
    write_file("ASSET.DAT.tmp", "not a temporary file of the game");
    save();
    EXPECT_EQ(folder_entries(),
              (std::vector<std::string>{"ASSET.DAT", "ASSET.DAT.tmp", "CAPI.DAT"}));
}

TEST_F(FailedSave, AReadOnlyFolderWithWritableFilesIsSavedInPlace) {
    // Permission bits do not hold back the superuser, so this has to run as an ordinary user to
    // mean anything.
    expect_as_ordinary_user([] {
        // Without write permission on the folder no file can be created, renamed or removed in it,
        // but a file already there can still be opened for writing. The save therefore cannot
        // bring in new files by renaming and has to write over the old ones.
        const FolderPermissions read_only(fs::perms::owner_read | fs::perms::owner_exec);
        auto result = run(save_game);
        EXPECT_EQ(result.outcome, Outcome::EndProgram) << screen_dump();
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0), kNewGameLine1);
        EXPECT_EQ(crlf_lines(file_bytes("ASSET.DAT")).size(), 310u);
    });
}

// Rewritten in place and killed once the pair was marked done, with the new
// bytes kept behind ASSET.DAT damaged (as a power cut may leave them): the
// next start puts both old files back and says so.
TEST_F(FailedSave, ARewriteInPlaceWithDamagedNewBytesPutsTheOldPairBack) {
    expect_as_ordinary_user([this] {
        const FolderPermissions read_only(fs::perms::owner_read | fs::perms::owner_exec);
        // The child counts in its own copy of this variable after the fork, so it stays 0 in the
        // parent.
        int writes = 0;
        // The 4th: the first file written over, after both kept copies and the mark.
        ASSERT_NO_FATAL_FAILURE(save_killed_at(
            [&writes](const std::string &call) { return call == "pwrite" && ++writes == 4; }));
        std::string asset = file_bytes("ASSET.DAT");
        ASSERT_GT(asset.size(), 64 + old_asset.size() * 2) << "the copies are kept behind";
        // The place is counted back from the end: past 64 bytes and a stretch as long as the old
        // file, to the byte just before them, which is the last of the new bytes. Flipping one bit
        // changes the contents but not the length, so a check of sizes alone would miss it.
        asset[asset.size() - 64 - old_asset.size() - 1] ^= 1;
        write_file("ASSET.DAT", asset);

        reset_everything();
        EXPECT_EQ(run(repair_saved_game).outcome, Outcome::ScriptEnded);
        EXPECT_EQ(row_trimmed(11),
                  " THE LAST SAVE DID NOT FINISH: THE GAME SAVED BEFORE IT IS KEPT.")
            << screen_dump();
        expect_old_files();
        EXPECT_EQ(run(repair_saved_game).outcome, Outcome::Returned) << "once";
    });
}

TEST_F(FailedSave, AReadOnlyFolderWithoutTheFilesIsReportedAndTheGameGoesOn) {
    // With the files gone the save would have to create them, and that needs write permission on
    // the folder. The game file is the first to fail, so it is the one named.
    fs::remove("CAPI.DAT");
    fs::remove("ASSET.DAT");
    expect_as_ordinary_user([this] {
        const FolderPermissions read_only(fs::perms::owner_read | fs::perms::owner_exec);
        expect_report("CANNOT USE CAPI.DAT: CANNOT WRITE: PERMISSION DENIED",
                      "NO FILE HAS BEEN CHANGED.");
        EXPECT_TRUE(folder_entries().empty());
    });
}

// Two games saving in one folder at the same time: the folder always holds
// the two files of one of them, never one file of each.
TEST_F(SavedGame, SavesAtTheSameTimeLeaveOnePair) {
    constexpr int kGames = 6;
    constexpr int kSaves = 15;
    std::vector<pid_t> games;
    for (int g = 1; g <= kGames; ++g) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            new_game_values();
            // Each process marks both its files with its number g: cash of 1000 * g in CAPI.DAT
            // and the name "GAME g" in ASSET.DAT. Either file then tells which game wrote it.
            gs.cash = 1000.0f * g;
            gs.slots[1][kName] = "GAME " + std::to_string(g);
            for (int n = 0; n < kSaves; ++n)
                if (run(save_game).outcome != Outcome::EndProgram) _exit(2);
            // The child leaves by _exit so that it does not carry on with the parent's loop and
            // tests. A save that did not succeed shows as status 2.
            _exit(0);
        }
        games.push_back(pid);
    }
    // Meanwhile the pair is read as often as it can be.
    int mismatches = 0;
    for (int n = 0; n < 300; ++n) {
        // The lock is held while both files are read. Without it a save could put its pair in
        // place between the two reads and be counted as a mismatch.
        FolderLock lock = lock_folder_of("CAPI.DAT");
        if (fs::exists("CAPI.DAT") && fs::exists("ASSET.DAT")) {
            const auto line1 = crlf_lines(file_bytes("CAPI.DAT")).at(0);
            const auto asset = file_bytes("ASSET.DAT");
            // Skips the year and its comma, and stof stops at the next comma: "1,3000,0" gives
            // 3000, and divided by 1000 that is game 3.
            const int g = static_cast<int>(std::stof(line1.substr(2)) / 1000);
            if (asset.find("\"GAME " + std::to_string(g) + "\"") == std::string::npos) ++mismatches;
        }
    }
    for (pid_t pid : games) {
        int status = 0;
        // Every child is waited for before the final check, so no save is still running when the
        // folder is listed.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(mismatches, 0);
    const auto line1 = crlf_lines(file_bytes("CAPI.DAT")).at(0);
    const int g = static_cast<int>(std::stof(line1.substr(2)) / 1000);
    EXPECT_NE(file_bytes("ASSET.DAT").find("\"GAME " + std::to_string(g) + "\""),
              std::string::npos);
    std::vector<std::string> expected = {"ASSET.DAT", "CAPI.DAT"};
    EXPECT_EQ(folder_entries(), expected);
}

TEST_F(SavedGame, ASymbolicLinkInTheFilesPlaceIsReplacedNotWrittenThrough) {
    write_file("elsewhere.txt", "KEEP ME");
    fs::create_symlink("elsewhere.txt", "CAPI.DAT");
    fs::create_symlink("elsewhere.txt", "ASSET.DAT");
    new_game_values();
    save();
    // The target of both links is untouched because a rename replaces the link itself, where
    // opening the path for writing would have followed it.
    EXPECT_EQ(file_bytes("elsewhere.txt"), "KEEP ME");
    EXPECT_FALSE(fs::is_symlink("CAPI.DAT"));
    EXPECT_FALSE(fs::is_symlink("ASSET.DAT"));
    EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0), kNewGameLine1);
    EXPECT_EQ(crlf_lines(file_bytes("ASSET.DAT")).size(), 310u);
}

} // namespace
} // namespace cap

namespace cap {
namespace {

using namespace cap::test;

// These tests run the whole program from its first screen with scripted keys, so they need none of
// the helpers of SavedGame.
class SavedGamePlayed : public GameTest {};

// A save that fails at the year menu: the report, a key, and the year menu
// is back as it was; the game plays on and the next "6" saves.
TEST_F(SavedGamePlayed, AFailedSaveReturnsToTheYearMenuAndTheNextSixSaves) {
    press({"x", "n", "2"});
    ASSERT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    // The year menu as it looks when no save has been tried, kept to compare with the screen after
    // the failed one.
    const ScreenModel menu = screen;

    reset_everything();
    // Declared before the watch, whose hook refers to it, so that it lives longer. Only the first
    // rename fails, which lets the second "6" save normally.
    bool failed_once = false;
    FileCallWatch watch([&failed_once](const std::string &call, const std::string &) {
        if (call != "rename" || failed_once) return 0;
        failed_once = true;
        return ENOSPC;
    });
    // Static, so that the handler below can use both without capturing anything. Static variables
    // keep their values when a test is repeated, so the counter is set to 0 separately.
    static ScreenModel back;
    static int waited;
    waited = 0;
    press({"x", "n", "2", "6"});
    // Called when the scripted keys have run out and the program wants another. The first wait is
    // the report's and gets a key, the second is the year menu's and gets "6". A third is not
    // expected and ends the run.
    platform.await_input = [] {
        ++waited;
        if (waited == 1) {
            EXPECT_NE(row_text(11).find("CANNOT USE CAPI.DAT: WRITE FAILED: DISK FULL"),
                      std::string::npos)
                << screen_dump();
            press({" "});
        } else if (waited == 2) {
            back = screen;
            press({"6"});
        } else {
            throw ScriptEnded{};
        }
    };
    auto result = run_program_scripted();
    EXPECT_EQ(result.outcome, Outcome::EndProgram) << screen_dump();
    EXPECT_EQ(result.exit_status, 0);
    // Exactly two waits: the report asked once, and the second save went through without another.
    EXPECT_EQ(waited, 2);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) ASSERT_EQ(back.at(r, c), menu.at(r, c)) << r << "," << c;
    EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0), kNewGameLine1);
}

TEST_F(SavedGamePlayed, SavingAtTheFirstYearMenuAndContinuingGoesBackToIt) {
    press({"x", "n", "2", "6"});
    auto saved = run_program_scripted();
    EXPECT_EQ(saved.outcome, Outcome::EndProgram) << screen_dump();
    EXPECT_EQ(saved.exit_status, 0);
    EXPECT_EQ(crlf_lines(file_bytes("CAPI.DAT")).at(0), kNewGameLine1);

    // Keys typed before the game has loaded are dropped, so the monitor
    // answer comes when the question waits.
    reset_everything();
    // The "2" is typed too early and is lost during the load. The handler below gives it again
    // when the monitor question is really waiting.
    press({"x", "Y", "2"});
    static bool answered;
    answered = false;
    platform.await_input = [] {
        // The second wait is that of the year menu, so the run stops there with the menu on the
        // screen.
        if (answered) throw ScriptEnded{};
        answered = true;
        press({"2"});
    };
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    const std::string shown = screen_dump();
    EXPECT_NE(shown.find("ENTER SELECTION ?"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ADVANCE TO YEAR  2"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  105000  "), std::string::npos) << shown;
}

TEST_F(SavedGamePlayed, AGameSavedInYearSevenContinuesWithThatYearsEnd) {
    game_in_progress();
    // Cash and net worth can be changed freely here, because the load compares only the slot
    // count, the three asset totals and the debt with ASSET.DAT.
    gs.net_worth = 200000; // no milestone screen on the way
    gs.cash = 50000;
    ASSERT_EQ(run(save_game).outcome, Outcome::EndProgram);

    reset_everything();
    press({"x", "Y"});
    static int waited;
    waited = 0;
    // Answers the monitor question with "2" and every other wait with "N",
    // until the main screen shows the next year.
    platform.await_input = [] {
        // The limit of ten waits keeps the test from running forever if the year is never reached.
        // In that case the run ends here too, and the last check fails.
        if (++waited > 10 || text_at(1, 38, 6) == "YEAR 8") throw ScriptEnded{};
        press({row_text(17).find("ENTER 1 OR 2") != std::string::npos ? "2" : "N"});
    };
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(1, 38, 6), "YEAR 8") << screen_dump();
}

} // namespace
} // namespace cap
