// SPDX-License-Identifier: MIT
// The real program's command line: help, version and usage errors without a
// terminal (their output streams and exit statuses), and the folder of the
// game's files chosen by --data-dir and --user-data.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "tmux_terminal.h"

namespace cap::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the built program as a user would and checks its streams, exit status and saved files.
// Calls that should end at once go through run_without_terminal, most of them from the table
// kCalls. The folder tests start it in a Terminal instead, where play_until_saved goes from the
// title to a save, and then look at which folder received the files. Tests that need a folder of
// their own make a Scratch, so no saved game passes from one test to another.
std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing file and an empty one both leave the stream without text, so either gives "".
    out << in.rdbuf();
    return out.str();
}

// A scratch folder, gone at the end of the test.
class Scratch {
  public:
    Scratch() {
        // An array, not a pointer to a literal: mkdtemp writes the chosen name over the X's.
        char pattern[] = "/tmp/capitolium-cli-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (made != nullptr) path_ = made;
    }
    ~Scratch() {
        std::error_code ignored;
        // An empty path means that no folder was made. The error_code form keeps a failed removal
        // from throwing out of the destructor.
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

  private:
    fs::path path_;
};

struct Outputs {
    int status = -1;
    std::string out, err;
};

// The program with the arguments, standard input /dev/null, standard output
// a pipe and standard error a file: no terminal anywhere.
Outputs run_without_terminal(const std::vector<std::string> &args) {
    Scratch scratch;
    fs::path err = scratch.path() / "stderr";
    // After the script, bash takes "_" as $0 and the error file as $1. The shift drops that file,
    // so "$@" is the program and its arguments, and exec makes the status the program's own.
    std::vector<std::string> argv = {"bash", "-c",         "f=$1; shift; exec \"$@\" 2>\"$f\"",
                                     "_",    err.string(), CAPITOLIUM_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    CommandResult r = run_command(argv);
    // The error file is read while the result is built, before the end of scratch removes it.
    return {r.status, r.output, read_file(err)};
}

const char *const kUsageStart = "Usage: capitolium [OPTION]...\n";

struct Call {
    const char *name;
    std::vector<std::string> args;
    int status;
    const char *out_starts;   // what standard output begins with ("" for nothing)
    const char *err_contains; // what standard error says ("" for nothing)
};

// gtest finds this by its name and signature and shows the case by name in its messages instead of
// as raw bytes.
void PrintTo(const Call &c, std::ostream *os) {
    *os << c.name;
}

class WithoutTerminal : public ::testing::TestWithParam<Call> {};

TEST_P(WithoutTerminal, PrintsWhereItShouldAndEndsWithItsStatus) {
    const Call &c = GetParam();
    Outputs o = run_without_terminal(c.args);
    EXPECT_EQ(o.status, c.status);
    // An empty expectation needs its own branch: every output begins with "", so the prefix test
    // below would accept anything.
    if (*c.out_starts == '\0')
        EXPECT_EQ(o.out, "");
    else
        EXPECT_EQ(o.out.rfind(c.out_starts, 0), 0u) << o.out;
    if (*c.err_contains == '\0') {
        EXPECT_EQ(o.err, "");
    } else {
        EXPECT_NE(o.err.find(c.err_contains), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(kUsageStart), std::string::npos) << "the usage follows: " << o.err;
    }
    EXPECT_EQ((o.out + o.err).find('\x1b'), std::string::npos) << "no terminal codes";
}

// Usage errors end with 2 and leave standard output empty; help and version end with 0 and leave
// standard error empty.
const Call kCalls[] = {
    {"Help", {"--help"}, 0, kUsageStart, ""},
    {"ShortHelp", {"-h"}, 0, kUsageStart, ""},
    {"HelpAfterAnOption", {"--user-data", "--help"}, 0, kUsageStart, ""},
    {"Version", {"--version"}, 0, "capitolium 1.1\n", ""},
    {"ShortVersion", {"-V"}, 0, "capitolium 1.1\n", ""},
    {"UnknownOption", {"--colour"}, 2, "", "capitolium: unknown option --colour\n"},
    {"UnknownShortOption", {"-x"}, 2, "", "unknown option -x"},
    {"StrayArgument", {"SAVED"}, 2, "", "capitolium: unexpected argument SAVED\n"},
    {"DataDirWithoutFolder", {"--data-dir"}, 2, "", "--data-dir needs a folder"},
    {"TwoFolders", {"--user-data", "--data-dir", "/tmp"}, 2, "", "exclude each other"},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, WithoutTerminal, ::testing::ValuesIn(kCalls),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLine, HelpIsOneScreenOfOptions) {
    Outputs o = run_without_terminal({"--help"});
    for (const char *option : {"--data-dir DIR", "--user-data", "--mute", "--help", "--version"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
    EXPECT_LE(std::count(o.out.begin(), o.out.end(), '\n'), 24);
}

TEST(CommandLine, HelpThatCannotBeWrittenIsAnError) {
    for (const char *option : {"--help", "--version"}) {
        // Every write to /dev/full fails for want of space. Here $0 is the program and $1 the
        // option, and since standard output is lost, the message looked for must come by standard
        // error.
        CommandResult r = run_command(
            {"bash", "-c", "exec \"$0\" \"$1\" >/dev/full", CAPITOLIUM_BINARY, option}, 10s, true);
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_NE(r.output.find("cannot write to standard output"), std::string::npos) << r.output;
    }
}

TEST(CommandLine, AFolderThatIsNotThereIsAnErrorBeforeAnyScreen) {
    Scratch scratch;
    // The name lies in a folder just made, so it cannot exist.
    Outputs o = run_without_terminal({"--data-dir", (scratch.path() / "none").string()});
    // Status 1, not the 2 of a usage error: the command line is well formed, only the folder is
    // missing.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("cannot use the folder"), std::string::npos) << o.err;
}

// The recorded start of a new game on a colour monitor: the year menu; "6" saves.
void play_until_saved(Terminal &t) {
    ASSERT_TRUE(at_year_menu(t));
    t.type("6");
    EXPECT_EQ(t.wait_exit(), 0);
}

void expect_saved_game_in(const fs::path &folder) {
    for (const char *name : {"CAPI.DAT", "ASSET.DAT"})
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << folder / name;
}

TEST(DataFolder, DataDirKeepsTheSavedGameThere) {
    Scratch scratch;
    fs::path games = scratch.path() / "games";
    fs::create_directory(games);
    Terminal t(recorded_start({.args = {"--data-dir", games.string()}}));
    play_until_saved(t);
    expect_saved_game_in(games);
    EXPECT_TRUE(fs::is_empty(t.folder())) << "nothing in the folder it was started from";
}

TEST(DataFolder, WithoutOptionsTheGameKeepsItsFilesWhereItIsStarted) {
    Terminal t(recorded_start());
    play_until_saved(t);
    expect_saved_game_in(t.folder());
}

int mode_of(const fs::path &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    // The mask drops the file type but keeps the set-ID and sticky bits: a folder with st_mode
    // 040700 gives 0700, and any extra bit would make the comparison fail.
    return static_cast<int>(st.st_mode & 07777);
}

struct UserData {
    const char *name;
    const char *xdg_data_home; // relative to the scratch folder; nullptr: not set
    const char *folder;        // where the game's files must go, relative to it
};

void PrintTo(const UserData &u, std::ostream *os) {
    *os << u.name;
}

class UserDataFolder : public ::testing::TestWithParam<UserData> {};

TEST_P(UserDataFolder, IsMadePrivateAndKeepsTheSavedGame) {
    const UserData &u = GetParam();
    Scratch scratch;
    fs::path home = scratch.path() / "home";
    fs::create_directory(home);
    std::vector<std::string> env = {"HOME=" + home.string()};
    env.push_back(u.xdg_data_home == nullptr
                      ? std::string("XDG_DATA_HOME=")
                      : "XDG_DATA_HOME=" + (scratch.path() / u.xdg_data_home).string());
    fs::path folder = scratch.path() / u.folder;
    ASSERT_FALSE(fs::exists(folder));

    Terminal t(recorded_start({.env = env, .args = {"--user-data"}}));
    play_until_saved(t);
    EXPECT_EQ(mode_of(folder), 0700);
    expect_saved_game_in(folder);
    EXPECT_TRUE(fs::is_empty(t.folder()));

    // The next start finds the game there, from any folder.
    Terminal next({.env = env, .args = {"--user-data"}});
    ASSERT_TRUE(next.expect_text(23, 26, "(press any key to continue)"));
    next.keys({"Enter"});
    ASSERT_TRUE(next.expect_text(24, 19, "DO YOU WANT TO CONTINUE THE LAST GAME (Y/N) ? "));
    next.type("y");
    EXPECT_TRUE(next.expect_text(10, 24, "  PLEASE INDICATE MONITOR TYPE:  "));
    EXPECT_EQ(mode_of(folder), 0700);
}

// Neither xdg/data nor home/.local exists beforehand, so the parent folders have to be made as
// well.
const UserData kUserData[] = {
    {"XdgDataHome", "xdg/data", "xdg/data/capitolium"},
    {"HomeWhenXdgDataHomeIsEmpty", nullptr, "home/.local/share/capitolium"},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, UserDataFolder, ::testing::ValuesIn(kUserData),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace cap::e2e
