// SPDX-License-Identifier: MIT
// Games that travel, through the real program: a saved game carried to
// another folder (--export, --import), recorded games replayed in the
// terminal and by the screen reader (--replay), and the transcript of a game
// played in the terminal (--transcript).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

namespace fs = std::filesystem;

// Each recording is a file <game>.rec, and the folder <game> beside it holds the files that game
// left. The tests take saved games from here and compare results with it, but write only to
// folders of their own.
const fs::path kRecordings = CAPITOLIUM_RECORDINGS;

// Binary mode keeps the "\r\n" of the saved files as it is. A file that cannot be opened gives an
// empty string, the same as an empty file, so where absence matters the caller checks for it
// separately.
std::string bytes_of(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are on disk before the program under test is started.
void put(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own, gone at the end of the test.
struct Scratch {
    // Stays empty when the folder could not be made.
    fs::path path;
    Scratch() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/capitolium-travel-XXXXXX";
        if (const char *made = mkdtemp(pattern)) path = made;
    }
    ~Scratch() {
        // With an error code remove_all reports a failure here instead of throwing a filesystem
        // error, which would end the whole test program when it left a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The program without a terminal (standard input /dev/null), its standard
// error with its output.
CommandResult run(std::vector<std::string> args) {
    // run_command takes the whole argv, so the program goes in front of its arguments.
    args.insert(args.begin(), CAPITOLIUM_BINARY);
    // The tests look for messages without caring which stream carried them, hence the merged
    // output. A replayed game gets 30 seconds instead of the default 10.
    return run_command(args, std::chrono::seconds(30), true);
}

// Every file a recorded game left is in the folder, byte for byte.
void expect_recorded_files(const fs::path &folder, const std::string &game) {
    for (const char *name : {"CAPI.DAT", "ASSET.DAT", "SCARE"}) {
        const fs::path recorded = kRecordings / game / name;
        // Both must exist or both be missing: a file that the recorded game did not leave is an
        // error here too. A failure ends only this helper, and the calling test goes on.
        ASSERT_EQ(fs::exists(folder / name), fs::exists(recorded)) << game << " " << name;
        if (fs::exists(recorded)) {
            EXPECT_EQ(bytes_of(folder / name), bytes_of(recorded)) << game << " " << name;
        }
    }
}

TEST(CarriedGame, AGameSavedInOneFolderContinuesInAnotherByteForByte) {
    Scratch from, to;
    const fs::path carried = from.path / "game.capitolium";
    // The folder is still empty, so the export has to fail with status 1 before the same command
    // succeeds below.
    ASSERT_EQ(run({"--data-dir", from.path.string(), "--export", carried.string()}).status, 1)
        << "nothing to carry yet";
    for (const char *name : {"CAPI.DAT", "ASSET.DAT"})
        fs::copy_file(kRecordings / "saved-game" / name, from.path / name);
    // SCARE comes from another recording. Only bytes are compared here, so the three files need
    // not belong to one game.
    fs::copy_file(kRecordings / "rich-game" / "SCARE", from.path / "SCARE");

    const CommandResult exported =
        run({"--data-dir", from.path.string(), "--export", carried.string()});
    ASSERT_EQ(exported.status, 0) << exported.output;
    EXPECT_NE(exported.output.find("holds CAPI.DAT, ASSET.DAT, SCARE"), std::string::npos)
        << exported.output;

    // The target folder is empty, so the import needs neither an answer nor --force.
    const CommandResult imported =
        run({"--data-dir", to.path.string(), "--import", carried.string()});
    ASSERT_EQ(imported.status, 0) << imported.output;
    for (const char *name : {"CAPI.DAT", "ASSET.DAT", "SCARE"})
        EXPECT_EQ(bytes_of(to.path / name), bytes_of(from.path / name)) << name;

    // A second import finds a saved game there: with nobody to say yes, nothing changes.
    put(to.path / "CAPI.DAT", "another game\r\n");
    const CommandResult refused =
        run({"--data-dir", to.path.string(), "--import", carried.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("nothing was changed: a saved game is here already"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(bytes_of(to.path / "CAPI.DAT"), "another game\r\n");

    // --force stands in for the player's yes. The file that was there is kept under its name with
    // .bak added, as the last check shows.
    const CommandResult forced =
        run({"--data-dir", to.path.string(), "--import", carried.string(), "--force"});
    ASSERT_EQ(forced.status, 0) << forced.output;
    EXPECT_EQ(bytes_of(to.path / "CAPI.DAT"), bytes_of(from.path / "CAPI.DAT"));
    EXPECT_EQ(bytes_of(to.path / "CAPI.DAT.bak"), "another game\r\n");
}

TEST(CarriedGame, ADamagedFileIsRefusedWithItsCauseAndChangesNothing) {
    Scratch folder;
    const fs::path carried = folder.path / "game.capitolium";
    // The length 3 agrees with the three bytes "abc", which leaves the CRC32 line as the part that
    // does not fit.
    std::string bytes = "CAPITOLIUM CARRIED GAME 1\nFILE SCARE 3\nabc\nCRC32 0badf00d\n";
    put(carried, bytes);
    const CommandResult r = run({"--data-dir", folder.path.string(), "--import", carried.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("was not imported, nothing was changed: it is damaged"),
              std::string::npos)
        << r.output;
    // SCARE is the one file the import would have made, so its absence shows that nothing was
    // written before the refusal.
    EXPECT_FALSE(fs::exists(folder.path / "SCARE"));
}

TEST(CarriedGame, ASavedGameHereIsReplacedAfterThePlayersYes) {
    Scratch from;
    for (const char *name : {"CAPI.DAT", "ASSET.DAT"})
        fs::copy_file(kRecordings / "saved-game" / name, from.path / name);
    const fs::path carried = from.path / "game.capitolium";
    ASSERT_EQ(run({"--data-dir", from.path.string(), "--export", carried.string()}).status, 0);

    // The files are in the game's folder before the program starts, so the import meets a saved
    // game. Unlike run(), the terminal has a keyboard to answer the question.
    Terminal t({.files = {{"CAPI.DAT", "old\r\n"}, {"ASSET.DAT", "old assets\r\n"}},
                .args = {"--import", carried.string()}});
    // The answer is typed only once the question is on the screen, so that it cannot arrive before
    // the program asks.
    ASSERT_TRUE(t.expect_somewhere("a saved game is here already. Replace it"));
    t.type("y");
    t.keys({"Enter"});
    // The files are compared only after the program has ended, when it can no longer be writing
    // them.
    ASSERT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(bytes_of(t.folder() / "CAPI.DAT"), bytes_of(from.path / "CAPI.DAT"));
    EXPECT_EQ(bytes_of(t.folder() / "CAPI.DAT.bak"), "old\r\n");
    EXPECT_EQ(bytes_of(t.folder() / "ASSET.DAT.bak"), "old assets\r\n");
}

TEST(Replay, ARecordedGameReplaysInTheTerminalAndLeavesItsFilesByteForByte) {
    // Each game gets a new Terminal, so the files left by the first cannot pass for those of the
    // second.
    for (const char *game : {"saved-game", "bankruptcy"}) {
        Terminal t({.args = {"--replay", (kRecordings / (std::string(game) + ".rec")).string(),
                             "--replay-speed", "0"}});
        ASSERT_EQ(t.wait_exit(std::chrono::seconds(30)), 0) << game << "\n" << t.plain();
        expect_recorded_files(t.folder(), game);
    }
}

TEST(Replay, AtTheRecordedPaceTheTitleStaysAsLongAsItDidThenTheKeyboardIsThePlayers) {
    // Without --replay-speed the recorded pauses are kept, which gives the polling below time to
    // see the title.
    Terminal t({.args = {"--replay", (kRecordings / "new-game-start.rec").string()}});
    // The title's key came more than a second after the start.
    ASSERT_TRUE(t.expect_text(23, 26, "(press any key to continue)"));
    ASSERT_TRUE(at_year_menu(t));
    // This key is not in the recording: it comes from the test after the replay has reached the
    // year menu, and it ends the program with status 0.
    t.type("6");
    ASSERT_EQ(t.wait_exit(), 0);
    expect_recorded_files(t.folder(), "new-game-start");
}

TEST(Replay, AScreenReaderHearsTheReplayedGame) {
    Scratch folder;
    // Standard input is /dev/null, so every key of this game has to come from the recording.
    const CommandResult r = run({"--screen-reader", "--data-dir", folder.path.string(), "--replay",
                                 (kRecordings / "saved-game.rec").string(), "--replay-speed", "0"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ?"), std::string::npos);
    EXPECT_NE(r.output.find("FORTUNET"), std::string::npos);
    expect_recorded_files(folder.path, "saved-game");
}

TEST(Replay, ARecordingThatThisBuildCannotFollowIsReportedAtTheFirstDifference) {
    Scratch folder;
    std::string text = bytes_of(kRecordings / "saved-game.rec");
    // The fifth key's screen is not this game's.
    std::size_t at = 0;
    // Searching from at + 1 steps past the match before, so after five rounds the position is the
    // line break in front of the fifth key's line.
    for (int k = 0; k < 5; ++k) at = text.find("\nK ", at + 1);
    // In "\nK 120 1a2b3c4d" with the line break at 0, the search starts at 3, finds the blank at 6
    // and ends at 7, the first digit of the screen's value.
    at = text.find(' ', at + 3) + 1; // behind "K <ms> "
    // Eight characters replace eight, so the line keeps its form and only the value differs.
    text.replace(at, 8, "0badf00d");
    put(folder.path / "other.rec", text);
    const CommandResult r = run({"--screen-reader", "--data-dir", folder.path.string(), "--replay",
                                 (folder.path / "other.rec").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("other.rec differs from this game at its key 5: the screen is not "
                            "the one recorded"),
              std::string::npos)
        << r.output;
    // A replay that stops at a difference must not leave a saved game behind.
    EXPECT_FALSE(fs::exists(folder.path / "CAPI.DAT"));
}

TEST(Transcript, TheTerminalsGameIsWrittenAsLinesOfText) {
    Scratch folder;
    const fs::path transcript = folder.path / "game.txt";
    // recorded_start adds the replay to this setup, so the program runs with the transcript and
    // the replay together.
    Terminal t(recorded_start({.args = {"--transcript", transcript.string()}}));
    ASSERT_TRUE(at_year_menu(t));
    t.type("6");
    ASSERT_EQ(t.wait_exit(), 0);
    const std::string text = bytes_of(transcript);
    // The line breaks around the texts require whole lines, so extra characters before or after
    // them would fail. The first has none in front because it may open the file.
    for (const char *line :
         {"WELCOME TO CAPITOLIUM\n", "\nDO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ?\n",
          "\nPLEASE INDICATE MONITOR TYPE:\n", "\nENTER 1 OR 2\n", "\n4. ADVANCE TO YEAR  2\n",
          "\nENTER SELECTION ?\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Escape starts the terminal's control sequences, none of which may reach the transcript.
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << "plain text only";
}

} // namespace
} // namespace cap::e2e
