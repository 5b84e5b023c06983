// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "game/final_summary.h"
#include "persist/file_access.h"
#include "persist/high_score.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "support/folder_helpers.h"
#include "support/harness.h"
#include "support/persist_helpers.h"

namespace cap {
namespace {

using namespace cap::test;
namespace fs = std::filesystem;

// Places 1 to 10 with 1,000,000 down to 100,000, initials P1 to P10, and
// bytes 36-128 telling each record apart.
std::vector<ScoreRecord> full_table() {
    // Place n scores 1,100,000 less 100,000 times n, so place 7 holds 400,000. Tests index the
    // vector from 0, which puts place n at old[n - 1].
    std::vector<ScoreRecord> t;
    // append rather than "text" + std::string: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    for (int n = 1; n <= 10; ++n)
        t.push_back(score_record(1100000.0 - 100000.0 * n,
                                 std::string("P").append(std::to_string(n)),
                                 static_cast<unsigned char>(n)));
    return t;
}

class HighScore : public GameTest {
  protected:
    // Queues the keys before the run starts. With too few of them the run ends as ScriptEnded, so
    // an outcome of Returned also shows that no further key was waited for.
    RunResult enter(float worth, std::initializer_list<std::string> keys) {
        gs.net_worth = worth;
        press(keys);
        return run(enter_high_score);
    }
    // Reads the file anew at each call, so checks see what is on disk and not a copy from before
    // the entry.
    std::string scare() { return file_bytes("SCARE"); }
};

TEST_F(HighScore, AnEmptyTableTakesTheEntryFirstAndEmptyEntriesBelowIt) {
    ASSERT_EQ(enter(500000, {"A", "B", "C"}).outcome, Outcome::Returned);
    std::string bytes = scare();
    // Ten places and one record more: an entry above place 10 of an empty table pushes empty
    // entries down as far as record 11.
    ASSERT_EQ(bytes.size(), 11u * 128);
    ScoreRecord first = record_in(bytes, 1);
    EXPECT_EQ(first, score_record(500000, "ABC"));
    for (int n = 2; n <= 11; ++n) EXPECT_EQ(record_in(bytes, n), ScoreRecord{}) << "record " << n;
}

TEST_F(HighScore, TheEntryTakesItsPlaceAndTheLowerOnesMoveDown) {
    const auto old = full_table();
    write_file("SCARE", table_bytes(old));
    // 450,000 lies between place 6 with 500,000 and place 7 with 400,000, so the entry belongs in
    // place 7.
    ASSERT_EQ(enter(450000, {"N", "E", "W"}).outcome, Outcome::Returned);
    std::string bytes = scare();
    ASSERT_EQ(bytes.size(), 10u * 128);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(record_in(bytes, n), old[n - 1]) << "record " << n;
    ScoreRecord entry = old[6];
    // Only the first 35 bytes of a record are replaced by an entry. The rest stays as it was in
    // old place 7, and the fill bytes of full_table make that visible.
    for (int i = 0; i < 35; ++i) entry[i] = score_record(450000, "NEW")[i];
    EXPECT_EQ(record_in(bytes, 7), entry);
    // The old place 7 with the rest of the record last read (old place 8).
    ScoreRecord moved = old[7];
    for (int i = 0; i < 35; ++i) moved[i] = old[6][i];
    EXPECT_EQ(record_in(bytes, 8), moved);
    // From here on whole records move down: old places 8 and 9 land in 9 and 10, and old place 10
    // with its 100,000 drops out.
    EXPECT_EQ(record_in(bytes, 9), old[7]);
    EXPECT_EQ(record_in(bytes, 10), old[8]);
    for (int n = 1; n <= 10; ++n) EXPECT_NE(record_score(record_in(bytes, n)), 100000);
}

TEST_F(HighScore, PlacesNineAndTenPushTheOldEntryOneDown) {
    struct Case {
        float worth;
        int place;
    };
    // 250,000 fits between 300,000 and 200,000, which is place 9; 150,000 fits between 200,000 and
    // 100,000, which is place 10.
    for (Case c : {Case{250000, 9}, Case{150000, 10}}) {
        SCOPED_TRACE(c.place);
        const auto old = full_table();
        write_file("SCARE", table_bytes(old));
        ASSERT_EQ(enter(c.worth, {"X", "Y", "Z"}).outcome, Outcome::Returned);
        std::string bytes = scare();
        EXPECT_EQ(record_score(record_in(bytes, c.place)), c.worth);
        EXPECT_EQ(record_in(bytes, c.place + 1), old[c.place - 1]);
        // At place 10 the old tenth entry moves to record 11 and the file grows to 1408 bytes. At
        // place 9 it stays at 1280.
        EXPECT_EQ(bytes.size(), (c.place == 10 ? 11u : 10u) * 128);
    }
}

// Into an empty place: the places below it all get the empty entry, with
// bytes 36 to 128 of that place's record, the record last read.
TEST_F(HighScore, AnEmptyPlaceGivesItsRestToEveryPlaceBelow) {
    const auto first = score_record(900000, "ONE", 0x11);
    const auto empty = score_record(0, "", 0x55);
    // The third record has a fill of its own, 0x66, so the test can tell that it is overwritten
    // with the 0x55 of place 2 and not merely left alone.
    write_file("SCARE", table_bytes({first, empty, score_record(0, "", 0x66)}));
    ASSERT_EQ(enter(300000, {"T", "W", "O"}).outcome, Outcome::Returned);
    std::string bytes = scare();
    ASSERT_EQ(bytes.size(), 11u * 128);
    EXPECT_EQ(record_in(bytes, 1), first);
    EXPECT_EQ(record_in(bytes, 2), score_record(300000, "TWO", 0x55));
    for (int n = 3; n <= 11; ++n) EXPECT_EQ(record_in(bytes, n), empty) << "record " << n;
}

TEST_F(HighScore, ATieGoesBelowTheEqualScore) {
    write_file("SCARE", table_bytes(full_table()));
    // 800,000 equals the score of P3. The older entry keeps its place, so the new one goes to
    // place 4 and P4 moves to 5.
    ASSERT_EQ(enter(800000, {"T", "I", "E"}).outcome, Outcome::Returned);
    std::string bytes = scare();
    EXPECT_EQ(record_initials(record_in(bytes, 3)), "P3   ");
    EXPECT_EQ(record_initials(record_in(bytes, 4)), "TIE  ");
    EXPECT_EQ(record_score(record_in(bytes, 4)), 800000);
    EXPECT_EQ(record_initials(record_in(bytes, 5)), "P4   ");
}

TEST_F(HighScore, AWorthNotAboveTheTenthPlaceAsksNothingAndWritesNothing) {
    const std::string old = table_bytes(full_table());
    write_file("SCARE", old);
    // 100,000 equals the tenth score, and a tie there earns no place. The other values lie below
    // it, down to a negative worth.
    for (float worth : {100000.0f, 5.0f, 0.0f, -20.0f}) {
        SCOPED_TRACE(worth);
        // No keys are queued, so a prompt would end the run as ScriptEnded instead of Returned.
        EXPECT_EQ(enter(worth, {}).outcome, Outcome::Returned);
        EXPECT_EQ(row_trimmed(25), "");
        EXPECT_EQ(scare(), old);
    }
}

TEST_F(HighScore, ThePromptAndTheInitialsAsTyped) {
    // Enter counts as one of the three initials and is stored as a blank; it does not finish the
    // entry early.
    ASSERT_EQ(enter(1000, {kEnter, "B", kEnter}).outcome, Outcome::Returned);
    EXPECT_EQ(text_at(25, 16, 12), "HIGH SCORE !");
    EXPECT_EQ(cell(25, 16).fg, 31);
    EXPECT_EQ(cell(25, 16).bg, 0);
    EXPECT_EQ(text_at(25, 28, 22), "  ENTER YOUR INITIALS:");
    EXPECT_EQ(cell(25, 30).fg, 15);
    EXPECT_EQ(text_at(25, 51, 5), "  B  ");
    EXPECT_EQ(record_initials(record_in(scare(), 1)), " B   ");
}

TEST_F(HighScore, KeysWithoutACharacterGiveBothTheirCharactersCutToFiveBytes) {
    // F1 and the up arrow each give a zero byte and a second character. With the A between them
    // that makes 2 + 1 + 2 = 5 bytes, which just fills the field.
    ASSERT_EQ(enter(1000, {kF1, "A", kUp}).outcome, Outcome::Returned);
    EXPECT_EQ(record_initials(record_in(scare(), 1)), std::string("\0;A\0H", 5));

    // Without this the second entry would tie with the first at 1000 and go to place 2, while the
    // check reads place 1.
    fs::remove("SCARE");
    ASSERT_EQ(enter(1000, {kF1, kF1, kF1}).outcome, Outcome::Returned);
    // Three such keys give six bytes, so the last semicolon is cut off. The explicit length is
    // needed because the expected text begins with a zero byte.
    EXPECT_EQ(record_initials(record_in(scare(), 1)), std::string("\0;\0;\0", 5));
}

TEST_F(HighScore, TheWorthIsTruncatedToWholeDollars) {
    // A float holds 1234567.75 exactly, so the fraction really reaches the code. It is then cut
    // from the game state as well as from the record.
    ASSERT_EQ(enter(1234567.75f, {"A", "B", "C"}).outcome, Outcome::Returned);
    EXPECT_EQ(gs.net_worth, 1234567);
    EXPECT_EQ(record_score(record_in(scare(), 1)), 1234567.0);
}

TEST_F(HighScore, EscAtTheInitialsEndsTheGameAndLeavesTheFile) {
    const std::string old = table_bytes(full_table());
    write_file("SCARE", old);
    // Esc is tried as the first key and again after two initials, so a partly typed entry must not
    // reach the file either.
    for (auto keys : {std::vector<std::string>{kEsc}, std::vector<std::string>{"A", "B", kEsc}}) {
        // Removes keys a previous round may have left, which would otherwise be read as initials
        // in this one.
        clear_keys();
        for (const auto &k : keys) press({k});
        gs.net_worth = 2000000;
        auto result = run(enter_high_score);
        EXPECT_EQ(result.outcome, Outcome::EndProgram);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(scare(), old);
        EXPECT_EQ(row_trimmed(25), "");
    }
}

// ---- a table no game could have written ----

struct DamagedTable {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char *name;
    std::string bytes;
    std::string what; // the report's first line
};

// GoogleTest finds this overload by the argument's type and prints the short name in messages
// instead of the raw bytes.
void PrintTo(const DamagedTable &d, std::ostream *os) {
    *os << d.name;
}

// The place counts from 1. The other nine records stay valid, so a report naming this place shows
// that the right record was found.
std::string full_table_with(int place, double score) {
    auto table = full_table();
    table[place - 1] = score_record(score, "BAD");
    return table_bytes(table);
}

// The bad scores stand in different places, first and last included, so the place in the report is
// tested too. The quiet NaN is tried with both signs. In the ten bytes of text the first eight are
// read as a double and give a tiny fraction.
const DamagedTable kDamagedTables[] = {
    {"NotANumber", full_table_with(2, std::numeric_limits<double>::quiet_NaN()),
     "SCARE IS DAMAGED: A SCORE THAT IS NOT A NUMBER IN PLACE 2."},
    {"NotANumberFirst", full_table_with(1, -std::numeric_limits<double>::quiet_NaN()),
     "SCARE IS DAMAGED: A SCORE THAT IS NOT A NUMBER IN PLACE 1."},
    {"Infinite", full_table_with(1, std::numeric_limits<double>::infinity()),
     "SCARE IS DAMAGED: A SCORE BEYOND ANY GAME IN PLACE 1."},
    {"BeyondAnyGame", full_table_with(1, 2e15),
     "SCARE IS DAMAGED: A SCORE BEYOND ANY GAME IN PLACE 1."},
    {"BelowZero", full_table_with(10, -5), "SCARE IS DAMAGED: A SCORE BELOW ZERO IN PLACE 10."},
    {"NotWholeDollars", full_table_with(3, 800000.5),
     "SCARE IS DAMAGED: A SCORE THAT IS NOT WHOLE DOLLARS IN PLACE 3."},
    {"TinyFraction", full_table_with(4, 7.914e-237),
     "SCARE IS DAMAGED: A SCORE THAT IS NOT WHOLE DOLLARS IN PLACE 4."},
    {"TenBytesOfText", "0123456789",
     "SCARE IS DAMAGED: A SCORE THAT IS NOT WHOLE DOLLARS IN PLACE 1."},
};

// Joins the fixture's helpers with the parameter, so each test below runs once for each damaged
// table.
class DamagedHighScore : public HighScore, public ::testing::WithParamInterface<DamagedTable> {
  protected:
    // The table screen after the entry: the report above the new table.
    void expect_report_on_the_table(const std::string &aside) {
        // This key answers the table screen, whose outcome is then NewGame. The report itself asks
        // for no key of its own.
        press({"x"});
        gs.colour_monitor = 1;
        EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame);
        const std::string first = GetParam().what;
        const std::string second = "ITS BYTES ARE KEPT IN " + aside + "; A NEW TABLE IS STARTED.";
        // Centred on 80 columns with the half rounded down: a first line of 49 characters gets (80
        // - 49) / 2 = 15 blanks in front.
        EXPECT_EQ(row_trimmed(3), std::string((80 - first.size()) / 2, ' ') + first)
            << screen_dump();
        EXPECT_EQ(row_trimmed(4), std::string((80 - second.size()) / 2, ' ') + second);
        // Place n stands on row n + 8, so rows 9 and 10 show the new entry and an empty place
        // below it.
        EXPECT_EQ(text_at(9, 25, 36), " 1  ABC   ................   450000 ");
        EXPECT_EQ(text_at(10, 25, 31), " 2        ................   0 ");
    }
};

// The damaged bytes are kept whole beside the table, a new table takes the
// entry, and the table screen says what was wrong.
TEST_P(DamagedHighScore, IsSetAsideAndANewTableTakesTheEntry) {
    // A copy of the bytes is kept for the comparison after the entry has replaced the file of that
    // name.
    const std::string damaged = GetParam().bytes;
    write_file("SCARE", damaged);
    ASSERT_EQ(enter(450000, {"A", "B", "C"}).outcome, Outcome::Returned) << screen_dump();
    EXPECT_EQ(file_bytes("SCARE.damaged"), damaged);
    EXPECT_EQ(record_in(scare(), 1), score_record(450000, "ABC"));
    // Most of the damaged tables have good scores around the bad one. A zero here shows that none
    // of them is carried over into the new table.
    EXPECT_EQ(record_score(record_in(scare(), 2)), 0);
    expect_report_on_the_table("SCARE.damaged");

    // Shown once: the next table is plain.
    press({"x"});
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame);
    EXPECT_EQ(row_trimmed(3), "");
}

// A name already taken is never written over: the next number is used.
TEST_P(DamagedHighScore, KeepsEarlierDamagedFilesUnderTheirNames) {
    // The plain name and number 1 are both taken, so the search has to go past the first number
    // and reach 2.
    write_file("SCARE.damaged", "FIRST");
    write_file("SCARE.damaged1", "SECOND");
    write_file("SCARE", GetParam().bytes);
    ASSERT_EQ(enter(450000, {"A", "B", "C"}).outcome, Outcome::Returned);
    EXPECT_EQ(file_bytes("SCARE.damaged"), "FIRST");
    EXPECT_EQ(file_bytes("SCARE.damaged1"), "SECOND");
    EXPECT_EQ(file_bytes("SCARE.damaged2"), GetParam().bytes);
    expect_report_on_the_table("SCARE.damaged2");
}

// A bankrupt game shows the table without an entry: the damage is found there.
TEST_P(DamagedHighScore, IsReportedByTheTableAlone) {
    write_file("SCARE", GetParam().bytes);
    // Nothing but the key for the table is queued: no entry has been made before, so this screen
    // is the first to read the damaged file.
    press({"x"});
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame);
    EXPECT_NE(row_text(3).find(GetParam().what), std::string::npos) << screen_dump();
    EXPECT_EQ(file_bytes("SCARE.damaged"), GetParam().bytes);
    // Showing the table leaves an empty file in the place of the damaged one, so the damage is not
    // met again at the next start.
    EXPECT_EQ(scare(), "");
    EXPECT_EQ(text_at(9, 25, 31), " 1        ................   0 ");
}

// The generator puts the case's name into the test's name in place of its index, so a failure can
// be read and run on its own.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedHighScore, ::testing::ValuesIn(kDamagedTables),
                         [](const auto &info) { return std::string(info.param.name); });

// What the rules let a game write is kept as it is: ties, zeros between
// entries, the biggest worth a game reaches, a table cut short.
TEST_F(HighScore, TablesAGameCouldWriteAreNotDamaged) {
    // The second table has 0 above 300, so order is not part of the check. 700 bytes are five
    // records and 60 bytes of a sixth. Three zero bytes do not even fill a score and are read as
    // zero.
    const std::vector<std::string> tables = {
        table_bytes({score_record(1e15, "TOP"), score_record(5, "TIE"), score_record(5, "TIE")}),
        table_bytes({score_record(0, "ZRO"), score_record(300, "LOW")}),
        table_bytes(full_table()).substr(0, 700),
        std::string(3, '\0'),
    };
    for (const std::string &table : tables) {
        write_file("SCARE", table);
        press({"x"});
        EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame);
        EXPECT_EQ(row_trimmed(3), "") << screen_dump();
        // Looking at a valid table must not rewrite it, not even to fill up a short one.
        EXPECT_EQ(scare(), table);
        EXPECT_FALSE(fs::exists("SCARE.damaged"));
    }
}

TEST_F(HighScore, AFileOfMoreThanAMegabyteIsReadAndWrittenBackAsItsFirstElevenRecords) {
    auto table = full_table();
    table.push_back(score_record(5, "P11", 11));
    std::string bytes = table_bytes(table);
    // One byte over the megabyte. Everything after the eleventh record is filler that would make
    // senseless records if it were read as part of the table.
    bytes.resize((1 << 20) + 1, 'x');
    write_file("SCARE", bytes);
    ASSERT_EQ(enter(450000, {"N", "E", "W"}).outcome, Outcome::Returned) << screen_dump();
    bytes = scare();
    ASSERT_EQ(bytes.size(), 11u * 128);
    // NEW takes place 7 and moves P7 to P9 down to 8, 9 and 10. P10 drops out, and P11 is not
    // touched because the shifting ends at record 10.
    EXPECT_EQ(record_initials(record_in(bytes, 7)), "NEW  ");
    EXPECT_EQ(record_initials(record_in(bytes, 10)), "P9   ");
    EXPECT_EQ(record_initials(record_in(bytes, 11)), "P11  ");
}

TEST_F(HighScore, AShortFileReadsAsZerosAndRecordsBeyondTheEleventhAreKept) {
    // One record, then part of a second one.
    std::string shorter = table_bytes({score_record(300, "ONE", 9)}) + std::string(8, '\0') + "ZZ";
    write_file("SCARE", shorter);
    // 200 is below the 300 of the first record and above the zero of the second, so the entry goes
    // to place 2.
    ASSERT_EQ(enter(200, {"T", "W", "O"}).outcome, Outcome::Returned);
    std::string bytes = scare();
    EXPECT_EQ(record_initials(record_in(bytes, 1)), "ONE  ");
    EXPECT_EQ(record_initials(record_in(bytes, 2)), "TWO  ");
    // The places below get the old second record: its two bytes, then zeros.
    ScoreRecord empty{};
    // The score takes the first eight bytes, all zero in the file, so the two letters are bytes 9
    // and 10 of the record.
    empty[8] = empty[9] = 'Z';
    EXPECT_EQ(record_in(bytes, 3), empty);
    EXPECT_EQ(record_in(bytes, 11), empty);
    EXPECT_EQ(bytes.size(), 11u * 128);

    auto table = full_table();
    table.push_back(score_record(5, "P11", 11));
    table.push_back(score_record(4, "P12", 12));
    table.push_back(score_record(3, "P13", 13));
    write_file("SCARE", table_bytes(table));
    ASSERT_EQ(enter(2000000, {"A", "B", "C"}).outcome, Outcome::Returned);
    bytes = scare();
    // In contrast to the oversized file, 13 records stay 13. The entry at the top only shifts
    // records within the table, and the last two keep their bytes.
    ASSERT_EQ(bytes.size(), 13u * 128);
    EXPECT_EQ(record_in(bytes, 12), table[11]);
    EXPECT_EQ(record_in(bytes, 13), table[12]);
}

TEST_F(HighScore, AnotherGameEndingWhileTheInitialsAreTypedKeepsItsEntry) {
    // While this game waits for its first initial, another one writes its entry.
    static bool other_done;
    // A static keeps its value when the test is repeated in one process, so it is reset here; the
    // lambda below can use it without a capture.
    other_done = false;
    platform.await_input = [] {
        if (!other_done) {
            // Written after the entry has begun and before its initials are complete. A table read
            // earlier and written back now would lose this record.
            write_file("SCARE", table_bytes({score_record(600000, "OTH")}));
            other_done = true;
        }
        press({"M", "E", "E"});
    };
    // No keys are given, so the first initial has to be waited for and the callback runs.
    ASSERT_EQ(enter(500000, {}).outcome, Outcome::Returned);
    std::string bytes = scare();
    EXPECT_EQ(record_initials(record_in(bytes, 1)), "OTH  ");
    // 500,000 is below the other game's 600,000, so the place must be worked out from the table as
    // it is after the typing.
    EXPECT_EQ(record_initials(record_in(bytes, 2)), "MEE  ");
    EXPECT_EQ(record_score(record_in(bytes, 2)), 500000);
}

TEST_F(HighScore, GamesEndingAtTheSameTimeAllKeepTheirEntries) {
    constexpr int kGames = 8;
    // The pipe serves as a starting gate: nothing is ever written to it, and its closing is the
    // signal.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> games;
    for (int g = 1; g <= kGames; ++g) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child must give up its own copy of the writing end, or its read below would
            // never see the end of the pipe.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(3); // all start when the pipe closes
            // Each game has its own worth, so the final order does not depend on which process
            // writes first. Enter supplies a blank third initial.
            auto result = enter(100000.0f * g, {"G", std::to_string(g), kEnter});
            _exit(result.outcome == Outcome::Returned ? 0 : 2);
        }
        games.push_back(pid);
    }
    close(start[0]);
    // Closes the last writing end once all children exist, which makes their reads return 0
    // together.
    close(start[1]);
    for (pid_t pid : games) {
        int status = 0;
        // The table is read only after each child has ended; the exit status tells a failed start,
        // 3, from a failed entry, 2.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string bytes = scare();
    for (int place = 1; place <= kGames; ++place) {
        // The richest game comes first: place 1 belongs to game 8 with 800,000 and place 8 to game
        // 1 with 100,000.
        int g = kGames + 1 - place;
        EXPECT_EQ(record_score(record_in(bytes, place)), 100000.0 * g) << "place " << place;
        EXPECT_EQ(record_initials(record_in(bytes, place)),
                  std::string("G").append(std::to_string(g)) + "   ");
    }
}

TEST_F(HighScore, AFailedWriteIsReportedAndTheGameGoesOnToTheTable) {
    const std::string old = table_bytes(full_table());
    write_file("SCARE", old);
    press({"A", "B", "C"});
    gs.net_worth = 2000000;
    RunResult result;
    {
        // The table needs 1280 bytes, so the write starts and fails partway. The block ends the
        // limit before the checks that follow.
        FileSizeLimit full_disk(1000);
        result = run(enter_high_score);
    }
    // The report waits for its key, which leads straight to the table.
    EXPECT_EQ(result.outcome, Outcome::ScriptEnded);
    EXPECT_EQ(row_trimmed(11), " CANNOT USE SCARE: WRITE FAILED: FILE TOO LARGE");
    EXPECT_EQ(row_trimmed(13), " NO FILE HAS BEEN CHANGED.");
    EXPECT_EQ(row_trimmed(15), " PRESS ANY KEY TO SEE THE HIGH SCORES");
    // The old table is whole although the write had begun, so the new one must be complete before
    // it takes the old one's place.
    EXPECT_EQ(scare(), old);
    for (const auto &e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().filename(), "SCARE") << "nothing left behind";

    // At the end of a game: the initials, one key at the report, and the
    // table waits for its own key.
    clear_keys();
    // The fourth key answers the report. None is left for the table, so the script runs out there
    // with the table still on the screen.
    press({"A", "B", "C", "x"});
    {
        FileSizeLimit full_disk(1000);
        result = run(final_summary);
    }
    EXPECT_EQ(result.outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(6, 32, 17), "HIGHEST NET WORTH") << screen_dump();
    EXPECT_EQ(text_at(23, 20, 43), "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE");
    EXPECT_EQ(scare(), old);
}

TEST_F(HighScore, WhileAnotherGameHoldsTheFolderItSaysSoAndEscStillEnds) {
    const std::string old = table_bytes(full_table());
    write_file("SCARE", old);
    // Held until the test ends, so the entry cannot get the lock by waiting longer.
    FolderLock other = lock_folder_of("SCARE");
    ASSERT_GE(other.fd, 0);
    static int waited;
    waited = 0;
    // Called for each timed wait. Esc arrives only at the third, which shows that the waiting
    // repeats and still looks at the keyboard each time.
    platform.await_input_for = [](double) {
        if (++waited == 3) press({kEsc});
    };
    auto result = enter(2000000, {"A", "B", "C"});
    EXPECT_EQ(result.outcome, Outcome::EndProgram);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_GE(waited, 3);
    EXPECT_EQ(scare(), old);
}

TEST_F(HighScore, TheWaitForAnotherGamesLockIsShownOnTheBottomRow) {
    // Holds the folder's lock and releases it at the first wait, so the entry waits once and then
    // goes through.
    const LockGivenUpAtTheFirstWait other("SCARE");
    ASSERT_TRUE(other.taken());
    ASSERT_EQ(enter(500000, {"A", "B", "C"}).outcome, Outcome::Returned);
    // The message is 71 characters long. It was captured during the wait, because by now the row
    // shows the prompt again.
    EXPECT_EQ(other.shown().substr(0, 71),
              "ANOTHER GAME IS WRITING ITS FILES IN THIS FOLDER: WAITING. ESC TO QUIT.");
    EXPECT_EQ(text_at(25, 16, 12), "HIGH SCORE !") << "the row is put back";
    EXPECT_EQ(record_initials(record_in(scare(), 1)), "ABC  ");
}

// A folder that may not be listed cannot be locked: the report says so (not
// that a file was missing), and the game goes on to the table.
TEST_F(HighScore, AFolderThatCannotBeLockedIsReportedWithItsOwnCause) {
    const std::string old = table_bytes(full_table());
    write_file("SCARE", old);
    // The superuser is not held back by folder permissions, so the refusal can be seen only as an
    // ordinary user.
    expect_as_ordinary_user([this, &old] {
        {
            // With the execute bit alone files can still be reached by name, but the folder cannot
            // be opened for reading. The inner block ends this before the file is checked.
            const FolderPermissions only_passed_through(fs::perms::owner_exec);
            auto result = enter(2000000, {"A", "B", "C"});
            EXPECT_EQ(result.outcome, Outcome::ScriptEnded);
            EXPECT_EQ(row_trimmed(11),
                      " CANNOT USE SCARE: CANNOT LOCK THE FOLDER: PERMISSION DENIED");
            EXPECT_EQ(row_trimmed(13), " NO FILE HAS BEEN CHANGED.");
            press({"x", " "});
            result = run([] { show_high_scores(); });
            EXPECT_EQ(result.outcome, Outcome::NewGame);
        }
        EXPECT_EQ(scare(), old);
    });
}

TEST_F(HighScore, NoLockFileIsLeftInTheFolder) {
    ASSERT_EQ(enter(500000, {"A", "B", "C"}).outcome, Outcome::Returned);
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    // The whole list is compared, so a leftover temporary or backup would fail as well as a lock
    // file.
    EXPECT_EQ(names, std::vector<std::string>{"SCARE"});
}

TEST_F(HighScore, TemporariesOfAKilledUpdateAreRemovedByTheNextOne) {
    write_file("SCARE.tmp4242-0", "half a table");
    write_file("SCARE.old4242", "an old table");
    // Shares the start of the first name but has no number after it. The clean-up must look at
    // more than the prefix, or it would delete a file that belongs to somebody else.
    write_file("SCARE.tmpfile", "not ours");
    ASSERT_EQ(enter(500000, {"A", "B", "C"}).outcome, Outcome::Returned);
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(".")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SCARE", "SCARE.tmpfile"}));
}

// ---- the table screen ----

class HighScoreTable : public HighScore {};

TEST_F(HighScoreTable, TheExampleGameShowsItsRowAndNineEmptyPlaces) {
    ASSERT_EQ(enter(734512, {"A", "B", "C"}).outcome, Outcome::Returned);
    gs.colour_monitor = 1;
    // No key is queued, so the run stops at the prompt and the finished screen can be examined.
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(row_text(2),
              "----------------------------------CAPITOLIUM------------------------------------");
    EXPECT_EQ(row_trimmed(1), "");
    EXPECT_EQ(text_at(6, 32, 17), "HIGHEST NET WORTH");
    EXPECT_EQ(text_at(7, 30, 21), std::string(21, '_'));
    EXPECT_EQ(row_trimmed(9), std::string(24, ' ') + " 1  ABC   ................   734512");
    EXPECT_EQ(text_at(9, 25, 36), " 1  ABC   ................   734512 ");
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(text_at(n + 8, 25, 31),
                  std::string(" ").append(std::to_string(n)) + "        ................   0 ");
    // Place 10 starts one column further left, which puts its last digit under the single digits
    // of the rows above.
    EXPECT_EQ(text_at(18, 24, 32), " 10        ................   0 ");
    EXPECT_EQ(text_at(20, 30, 21), std::string(21, '_'));
    EXPECT_EQ(text_at(23, 20, 43), "PRESS ANY KEY FOR A NEW FINANCIAL CHALLENGE");
    EXPECT_EQ(screen.row, 23);
    EXPECT_EQ(screen.col, 54);
    EXPECT_EQ(cell(12, 5).bg, 1);
    EXPECT_EQ(cell(9, 30).fg, 15);
    EXPECT_EQ(screen.border, 1);
}

TEST_F(HighScoreTable, MonochromeIsWhiteOnBlack) {
    gs.colour_monitor = 0;
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::ScriptEnded);
    // Colour 1 of the other mode becomes 0 here, while the text stays 15 in both.
    EXPECT_EQ(cell(12, 5).bg, 0);
    EXPECT_EQ(cell(9, 30).fg, 15);
}

TEST_F(HighScoreTable, ScoresShowAllTheirDigits) {
    // The largest score stands third on purpose: rows follow the order of the file, and the screen
    // does not sort them.
    write_file("SCARE", table_bytes({score_record(20000000, "BIG"), score_record(1234567, "ODD"),
                                     score_record(999999999999999, "TOP")}));
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::ScriptEnded);
    EXPECT_EQ(text_at(9, 53, 10), " 20000000 ");
    EXPECT_EQ(text_at(10, 53, 9), " 1234567 ");
    // All fifteen digits are shown, with no exponent and no rounding; a double holds this value
    // exactly.
    EXPECT_EQ(text_at(11, 53, 17), " 999999999999999 ");
}

TEST_F(HighScoreTable, InitialBytesGoIntoCellsAsTheyAre) {
    write_file("SCARE", table_bytes({score_record(5, std::string("\x07\x01\xdb\0A", 5))}));
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::ScriptEnded);
    // The zero byte appears as a blank and the others unchanged. Byte 7 would ring the bell if it
    // were printed as a control character, which the count of bells below rules out.
    EXPECT_EQ(text_at(9, 29, 5), std::string("\x07\x01\xdb A", 5));
    EXPECT_EQ(bells, 0);
}

TEST_F(HighScoreTable, AMissingFileIsCreatedEmpty) {
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::ScriptEnded);
    // A file that is simply missing is no damage: the table creates it without setting anything
    // aside.
    ASSERT_TRUE(fs::is_regular_file("SCARE"));
    EXPECT_EQ(scare(), "");
    EXPECT_EQ(text_at(9, 25, 31), " 1        ................   0 ");
}

TEST_F(HighScoreTable, AKeyStartsANewGameAndEscEndsTheProgram) {
    press({"x"});
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame);
    press({kEsc});
    auto result = run(show_high_scores);
    EXPECT_EQ(result.outcome, Outcome::EndProgram);
    EXPECT_EQ(result.exit_status, 0);
    // Esc also clears the screen, so the first row of the table is gone when the program ends.
    EXPECT_EQ(row_trimmed(9), "");
}

// Something that is no file in the table's place is a damaged table: it is
// reported, set aside, and a new table takes the entry; the game goes on.
struct NoTable {
    const char *name;
    // A plain function pointer, which the lambdas below can convert to because they capture
    // nothing. It puts the object into the current folder.
    void (*make)();
    const char *cause;
};

void PrintTo(const NoTable &t, std::ostream *os) {
    *os << t.name;
}

// Opening a pipe for reading normally blocks until a writer comes, so that case would hang if the
// kind were not checked. The link has a name but no target, and must be treated as damage and not
// as a missing table.
const NoTable kNoTables[] = {
    {"Folder", [] { fs::create_directory("SCARE"); }, "IS A DIRECTORY"},
    {"Pipe", [] { mkfifo("SCARE", 0644); }, "NOT A PLAIN FILE"},
    {"DanglingLink", [] { fs::create_symlink("nowhere", "SCARE"); }, "FILE NOT FOUND"},
};

class NoTableInItsPlace : public HighScore, public ::testing::WithParamInterface<NoTable> {};

TEST_P(NoTableInItsPlace, IsSetAsideAndTheGameGoesOn) {
    GetParam().make();
    ASSERT_EQ(enter(450000, {"A", "B", "C"}).outcome, Outcome::Returned) << screen_dump();
    // exists on the path itself would follow the dangling link and report it missing;
    // symlink_status looks at the link.
    EXPECT_TRUE(fs::exists(fs::symlink_status("SCARE.damaged")));
    EXPECT_EQ(record_in(scare(), 1), score_record(450000, "ABC"));
    press({"x"});
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame);
    const std::string first =
        std::string("SCARE IS DAMAGED: IT CANNOT BE READ: ") + GetParam().cause + ".";
    EXPECT_EQ(row_trimmed(3), std::string((80 - first.size()) / 2, ' ') + first) << screen_dump();
    EXPECT_EQ(text_at(9, 25, 36), " 1  ABC   ................   450000 ");
}

TEST_P(NoTableInItsPlace, IsReportedByTheTableAlone) {
    GetParam().make();
    press({kEnter});
    EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame) << screen_dump();
    EXPECT_NE(row_text(3).find(GetParam().cause), std::string::npos) << screen_dump();
    EXPECT_TRUE(fs::exists(fs::symlink_status("SCARE.damaged")));
    // The object has made way for an ordinary, empty table file.
    EXPECT_EQ(scare(), "");
}

// A table the player may not read is no end of the game either: the game
// that has just ended goes on to the table and offers a new game.
TEST_F(HighScore, ATableThatMayNotBeReadIsSetAsideAndTheGameGoesOn) {
    write_file("SCARE", table_bytes(full_table()));
    expect_as_ordinary_user([this] {
        // Takes away the right to read the file, not the folder's rights. Renaming depends on the
        // folder, so the table can still be set aside.
        fs::permissions("SCARE", fs::perms::none);
        ASSERT_EQ(enter(450000, {"A", "B", "C"}).outcome, Outcome::Returned) << screen_dump();
        EXPECT_TRUE(fs::exists("SCARE.damaged"));
        press({"x"});
        EXPECT_EQ(run(show_high_scores).outcome, Outcome::NewGame) << screen_dump();
        EXPECT_NE(row_text(3).find("IT CANNOT BE READ: PERMISSION DENIED"), std::string::npos)
            << screen_dump();
        // The new table works at once, with the entry in place 1, although the old scores could
        // not be read.
        EXPECT_EQ(text_at(9, 25, 36), " 1  ABC   ................   450000 ");
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTableInItsPlace, ::testing::ValuesIn(kNoTables),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace cap
