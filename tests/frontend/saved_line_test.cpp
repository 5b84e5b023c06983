// SPDX-License-Identifier: MIT
#include "frontend/launch/saved_line.h"

#include <gtest/gtest.h>
#include <string>

namespace cap {
namespace {

TEST(SavedGameLine, SaysWhereTheGameIsAndHowToContinueIt) {
    struct Case {
        const char *program, *folder;
        const char *data_dir; // --data-dir as given
        bool user_data;
        const char *line;
    };
    // The folder printed is the absolute one. The data_dir as given only decides whether the
    // command names --data-dir, so "games" is printed as /home/ann/games and the command works
    // from any folder. The sentence shows the folder unquoted, and only the command quotes it.
    const Case cases[] = {
        {"capitolium", "/home/ann/games", "", false,
         "The game is saved in /home/ann/games. To continue it, run capitolium in that folder "
         "and answer Y."},
        // A relative --data-dir is named by the absolute folder it was.
        {"capitolium", "/home/ann/games", "games", false,
         "The game is saved in /home/ann/games. To continue it, run capitolium --data-dir "
         "/home/ann/games and answer Y."},
        {"/usr/games/capitolium", "/home/ann/.local/share/capitolium", "", true,
         "The game is saved in /home/ann/.local/share/capitolium. To continue it, run "
         "/usr/games/capitolium --user-data and answer Y."},
        // What the shell would split or expand is quoted.
        {"./build/capitolium", "/home/ann/my games", "my games", false,
         "The game is saved in /home/ann/my games. To continue it, run ./build/capitolium "
         "--data-dir '/home/ann/my games' and answer Y."},
        {"", "/tmp/x", "", false,
         "The game is saved in /tmp/x. To continue it, run capitolium in that folder and answer "
         "Y."},
    };
    // Only the two options that choose the folder are set, and the rest keep their defaults.
    for (const Case &c : cases) {
        Options o;
        o.data_dir = c.data_dir;
        o.user_data = c.user_data;
        EXPECT_EQ(saved_game_line(c.program, c.folder, o), c.line) << c.program;
    }
}

// Letters, digits, slashes, dots and dashes need no quotes.
TEST(SavedGameLine, ShellWordsAreQuotedOnlyWhereNeeded) {
    EXPECT_EQ(shell_word("/home/ann/games-2.1"), "/home/ann/games-2.1");
    EXPECT_EQ(shell_word("a b"), "'a b'");
    EXPECT_EQ(shell_word("$HOME"), "'$HOME'");
    // A single-quoted word cannot contain an apostrophe, so the quotes are closed, an escaped
    // apostrophe is added and they are opened again: 'ann', then \', then 's'.
    EXPECT_EQ(shell_word("ann's"), "'ann'\\''s'");
    EXPECT_EQ(shell_word(""), "''");
}

} // namespace
} // namespace cap
