// SPDX-License-Identifier: MIT
// The line the shell shows after "6" has saved the game and ended the
// program: where the game is and the command that continues it.
#pragma once
#include <string>

#include "frontend/launch/options.h"

namespace cap {

// The line for a game saved in `folder` (absolute) by the program started as
// `program` (its argv[0]) with the options `o`: continued by the same program
// in that folder, or with --data-dir or --user-data when it was so started.
std::string saved_game_line(const std::string &program, const std::string &folder,
                            const Options &o);

// A word as the shell reads it back: as it is when it holds nothing the shell
// treats specially, else in single quotes.
std::string shell_word(const std::string &word);

} // namespace cap
