// SPDX-License-Identifier: MIT
// The committed corpus of saved games and high-score files, loaded through the
// whole program. A damaged saved game ends the program with status 1 and a
// report naming the file, and leaves every file as it was; a valid one loads
// and plays on. Every high-score file gives a table of numbers and takes a new
// entry in its place.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/program.h"
#include "persist/high_score.h"
#include "platform/services.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/persist_helpers.h"
#include "support/robust_helpers.h"

namespace cap::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = CAPITOLIUM_CORPUS;

std::vector<std::string> entries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every entry of the current folder with its kind and bytes.
std::map<std::string, std::string> folder_contents() {
    std::map<std::string, std::string> contents;
    for (const auto &e : fs::directory_iterator(".")) {
        const auto st = fs::symlink_status(e.path());
        std::string kind = fs::is_regular_file(st) ? "file:"
                           : fs::is_symlink(st)    ? "link:"
                                                   : "other:";
        contents[e.path().filename().string()] =
            kind + (fs::is_regular_file(st) ? file_bytes(e.path()) : std::string());
    }
    return contents;
}

// What a continued game went through.
struct Continued {
    RunResult result;
    std::string report;  // the run-error screen, if one was shown
    bool loaded = false; // the monitor question came after the continue
    std::string problem; // an invariant broken after loading
    float year = 0, slot_count = 0;
};

Continued *seen = nullptr;
int keys_after_load = 0;

// Title, "Y" to continue, then: the report's key, the monitor question, and a
// few plain answers of a year before Esc ends the program.
void continue_await_input() {
    Continued &c = *seen;
    std::string key = kEsc;
    if (row_trimmed(11).find("CANNOT USE") != std::string::npos) {
        c.report = row_trimmed(11);
        key = " ";
    } else if (row_trimmed(23).find("(press any key to continue)") != std::string::npos) {
        key = " ";
    } else if (row_trimmed(24).find("DO YOU WANT TO CONTINUE") != std::string::npos) {
        key = "Y";
    } else if (!c.loaded && row_trimmed(17).find("ENTER 1 OR 2") != std::string::npos) {
        c.loaded = true;
        c.year = gs.year;
        c.slot_count = gs.slot_count;
        key = "2";
    } else if (c.loaded && keys_after_load < 40) {
        static const char *const answers[] = {" ", "N", kEnter.c_str(), "4", kEnter.c_str()};
        key = answers[keys_after_load % 5];
        ++keys_after_load;
    }
    if (c.loaded && c.problem.empty()) {
        if (!slot_count_in_range()) c.problem = "slot_count " + std::to_string(gs.slot_count);
        const std::string bad = first_non_finite();
        if (!bad.empty()) c.problem = "not finite: " + bad;
    }
    push_key(key);
}

Continued continue_game() {
    Continued c;
    seen = &c;
    keys_after_load = 0;
    platform.await_input = continue_await_input;
    c.result = run_program_scripted();
    if (c.result.outcome == Outcome::EndProgram) c.result.message = last_exit_message();
    seen = nullptr;
    return c;
}

// The file a case is about, from its name.
std::string file_named_by(const std::string &name) {
    if (name.rfind("bad-capi-", 0) == 0) return "CAPI.DAT";
    if (name.rfind("bad-asset-", 0) == 0) return "ASSET.DAT";
    return "";
}

std::vector<std::string> saved_cases() {
    return entries(kCorpus / "saved");
}

class SavedCorpus : public GameTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SavedCorpus, LoadsOrIsRefusedWithNothingChanged) {
    const std::string name = GetParam();
    for (const auto &f : entries(kCorpus / "saved" / name))
        fs::copy_file(kCorpus / "saved" / name / f, f);
    const auto before = folder_contents();
    const Continued c = continue_game();
    EXPECT_EQ(folder_contents(), before) << "a file in the folder was changed";
    ASSERT_EQ(c.result.outcome, Outcome::EndProgram);

    const std::string file = file_named_by(name);
    if (file.empty()) {
        // A file written by the game itself.
        EXPECT_EQ(c.result.exit_status, 0) << c.result.message << "\n" << c.report;
        EXPECT_TRUE(c.loaded);
        const auto line1 = crlf_lines(file_bytes("CAPI.DAT")).at(0);
        EXPECT_EQ(number_to_text(c.year).substr(1), line1.substr(0, line1.find(',')));
        EXPECT_EQ(c.problem, "");
        return;
    }
    const bool refused = c.result.exit_status == 1;
    EXPECT_TRUE(refused) << "exit status " << c.result.exit_status << ", loaded: " << c.loaded;
    EXPECT_NE(c.result.message.find(file), std::string::npos) << c.result.message;
    EXPECT_NE(c.report.find(file), std::string::npos) << "screen: " << c.report;
}

INSTANTIATE_TEST_SUITE_P(Corpus, SavedCorpus, ::testing::ValuesIn(saved_cases()),
                         [](const auto &info) {
                             std::string n = info.param;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Things in a file's place that no corpus can hold.
class FileInPlace : public GameTest {
  protected:
    void with_valid_files() {
        for (const char *f : {"CAPI.DAT", "ASSET.DAT"})
            fs::copy_file(kCorpus / "saved" / "valid-year7-holdings" / f, f);
    }
    void expect_refused(const std::string &file) {
        const auto before = folder_contents();
        const Continued c = continue_game();
        EXPECT_EQ(folder_contents(), before);
        ASSERT_EQ(c.result.outcome, Outcome::EndProgram);
        EXPECT_EQ(c.result.exit_status, 1);
        EXPECT_NE(c.result.message.find(file), std::string::npos) << c.result.message;
        EXPECT_NE(c.report.find(file), std::string::npos) << c.report;
    }
};

TEST_F(FileInPlace, DirectoryDeviceOrPipeInsteadOfASavedFile) {
    struct Case {
        const char *file;
        int kind; // 0 a directory, 1 a link to a device, 2 a named pipe
    };
    for (const Case &k : {Case{"CAPI.DAT", 0}, Case{"ASSET.DAT", 0}, Case{"CAPI.DAT", 1},
                          Case{"ASSET.DAT", 1}, Case{"CAPI.DAT", 2}, Case{"ASSET.DAT", 2}}) {
        SCOPED_TRACE(std::string(k.file) + " kind " + std::to_string(k.kind));
        reset_everything();
        for (const auto &e : entries(".")) fs::remove_all(e);
        with_valid_files();
        fs::remove(k.file);
        if (k.kind == 0) fs::create_directory(k.file);
        if (k.kind == 1) fs::create_symlink("/dev/zero", k.file);
        if (k.kind == 2) {
            ASSERT_EQ(mkfifo(k.file, 0600), 0);
        }
        expect_refused(k.file);
    }
}

// High-score files.
double score_in(const std::string &bytes, int n) {
    return record_score(record_in(bytes, n));
}

int expected_place(const std::string &bytes, double worth) {
    for (int p = 1; p <= 10; ++p) {
        // Raw values: nothing beats NaN.
        if (worth > score_in(bytes, p)) return p;
    }
    return 0;
}

std::vector<std::string> scare_cases() {
    return entries(kCorpus / "scare");
}

class ScoreCorpus : public GameTest, public ::testing::WithParamInterface<std::string> {};

// A table a game could have written takes the entry in its place; any other
// is set aside whole as SCARE.damaged, reported, and a new table takes it.
TEST_P(ScoreCorpus, ShowsNumbersAndTakesTheEntryInItsPlace) {
    const std::string table = file_bytes(kCorpus / "scare" / GetParam());
    const bool damaged = breaks_table_rules(table);
    for (float worth : {450000.0f, 1.0f, 2.5e7f}) {
        SCOPED_TRACE(worth);
        reset_everything();
        for (const auto &e : entries(".")) fs::remove_all(e);
        write_file("SCARE", table);
        gs.net_worth = worth;
        gs.colour_monitor = 1;
        const int place = damaged ? 1 : expected_place(table, worth);
        press({"J", "K", kEnter, " "});
        const RunResult r = run([] {
            enter_high_score();
            show_high_scores();
        });
        ASSERT_EQ(r.outcome, Outcome::NewGame) << screen_dump();
        for (int row = 9; row <= 18; ++row)
            EXPECT_EQ(text_at(row, 53, 28).find_first_not_of(" -.0123456789E+"), std::string::npos)
                << row_text(row);
        EXPECT_EQ(row_text(3).find("SCARE IS DAMAGED: ") != std::string::npos, damaged)
            << screen_dump();
        if (damaged) {
            EXPECT_EQ(file_bytes("SCARE.damaged"), table);
        } else {
            EXPECT_FALSE(fs::exists("SCARE.damaged"));
        }
        const std::string after = file_bytes("SCARE");
        if (place == 0) {
            EXPECT_EQ(after, table);
        } else {
            EXPECT_EQ(score_in(after, place), worth);
            EXPECT_EQ(record_initials(record_in(after, place)), "JK   ");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ScoreCorpus, ::testing::ValuesIn(scare_cases()),
                         [](const auto &info) {
                             std::string n = info.param;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Something that is no file in the table's place never ends the game: it is
// set aside whole, a new table takes the entry, and a new game is offered.
TEST_F(FileInPlace, DirectoryOrPipeInsteadOfTheHighScoreFile) {
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        reset_everything();
        fs::remove_all("SCARE");
        fs::remove_all("SCARE.damaged");
        if (kind == 0) fs::create_directory("SCARE");
        if (kind == 2) {
            ASSERT_EQ(mkfifo("SCARE", 0600), 0);
        }
        const auto before = folder_contents();
        gs.net_worth = 450000;
        press({"A", "B", "C", " ", " "});
        const RunResult r = run([] {
            enter_high_score();
            show_high_scores();
        });
        ASSERT_EQ(r.outcome, Outcome::NewGame) << screen_dump();
        EXPECT_NE(row_text(3).find("SCARE IS DAMAGED: IT CANNOT BE READ"), std::string::npos)
            << screen_dump();
        auto after = folder_contents();
        EXPECT_EQ(after.at("SCARE.damaged"), before.at("SCARE")) << "kept as it was";
        EXPECT_EQ(score_in(file_bytes("SCARE"), 1), 450000);
    }
}

} // namespace
} // namespace cap::test
