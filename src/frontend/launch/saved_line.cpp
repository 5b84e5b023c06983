// SPDX-License-Identifier: MIT
#include "frontend/launch/saved_line.h"

#include <cctype>
#include <string_view>

namespace cap {

// Builds the closing line with its command to copy, passing the program and folder through
// shell_word, which quotes all but plain words; an empty word becomes a pair of quotes.
std::string shell_word(const std::string &word) {
    bool plain = !word.empty();
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view("/._-+,:@%=").find(c) == std::string_view::npos)
            plain = false;
    if (plain) return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so each one closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string saved_game_line(const std::string &program, const std::string &folder,
                            const Options &o) {
    const std::string command = shell_word(program.empty() ? "capitolium" : program);
    std::string line = "The game is saved in " + folder + ". To continue it, run ";
    if (o.user_data) return line + command + " --user-data and answer Y.";
    if (!o.data_dir.empty())
        return line + command + " --data-dir " + shell_word(folder) + " and answer Y.";
    return line + command + " in that folder and answer Y.";
}

} // namespace cap
