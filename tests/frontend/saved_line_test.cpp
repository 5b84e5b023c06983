// SPDX-License-Identifier: MIT
#include "frontend/launch/saved_line.h"

#include <gtest/gtest.h>
#include <string>

namespace cap {
namespace {

TEST(SavedGameLine, SaysWhereTheGameIsAndHowToContinueIt) {
    struct Case {
        const char *program, *folder;
        Options options;
        std::string line;
    };
    Options data_dir;
    data_dir.data_dir = "games";
    Options user_data;
    user_data.user_data = true;
    const Case cases[] = {
        {"capitolium",
         "/home/ann/games",
         {},
         "The game is saved in /home/ann/games. To continue it, run capitolium in that folder "
         "and answer Y."},
        // A relative --data-dir is named by the absolute folder it was.
        {"capitolium", "/home/ann/games", data_dir,
         "The game is saved in /home/ann/games. To continue it, run capitolium --data-dir "
         "/home/ann/games and answer Y."},
        {"/usr/games/capitolium", "/home/ann/.local/share/capitolium", user_data,
         "The game is saved in /home/ann/.local/share/capitolium. To continue it, run "
         "/usr/games/capitolium --user-data and answer Y."},
        // What the shell would split or expand is quoted.
        {"./build/capitolium", "/home/ann/my games", data_dir,
         "The game is saved in /home/ann/my games. To continue it, run ./build/capitolium "
         "--data-dir '/home/ann/my games' and answer Y."},
        {"",
         "/tmp/x",
         {},
         "The game is saved in /tmp/x. To continue it, run capitolium in that "
         "folder and answer Y."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saved_game_line(c.program, c.folder, c.options), c.line) << c.program;
}

TEST(SavedGameLine, ShellWordsAreQuotedOnlyWhereNeeded) {
    EXPECT_EQ(shell_word("/home/ann/games-2.1"), "/home/ann/games-2.1");
    EXPECT_EQ(shell_word("a b"), "'a b'");
    EXPECT_EQ(shell_word("$HOME"), "'$HOME'");
    EXPECT_EQ(shell_word("ann's"), "'ann'\\''s'");
    EXPECT_EQ(shell_word(""), "''");
}

} // namespace
} // namespace cap
