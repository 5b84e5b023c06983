// SPDX-License-Identifier: MIT
// How a game is left. The program has one outer loop (title, game, game over,
// title); these are the only ways out of a game, caught there and in the test
// harness.
#pragma once
#include <string>

namespace cap {

// The program ends (Esc, saving, a run error).
struct EndProgram {
    int exit_status = 0;
    std::string message; // printed after the terminal is restored, if not empty
};

// The finished game gives way to a new one from the title screen.
struct NewGame {};

// Throw EndProgram and NewGame: the outer loop catches them.
[[noreturn]] void end_program(int exit_status = 0, const std::string &message = {});
[[noreturn]] void start_new_game();

// Esc at a prompt: clear the screen and end the program without saving.
[[noreturn]] void quit_on_escape();

// True when the key is Esc (first code 27).
bool is_escape(const std::string &key);

// A file could not be read or written: the report is shown on the screen
// (naming the file and the cause), a key is awaited, and the program ends
// with status 1.
[[noreturn]] void run_error(const std::string &file, const std::string &cause);

// A file could not be written, and the game goes on: the report (the file,
// the cause, what was changed on the disk) is shown, a key is awaited (Esc
// ends the program), and the screen is put back as it was.
void write_error(const std::string &file, const std::string &cause, const std::string &changed,
                 const std::string &key_prompt);

} // namespace cap
