// SPDX-License-Identifier: MIT
// Drives the game as a player does: scripted keys in, the screen model out.
// A wait for a key with no scripted key left ends the scenario at once.
#pragma once
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/screen.h"
#include "support/key_script.h"

namespace cap::test {

inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kF1 = std::string("\0;", 2);
inline const std::string kUp = std::string("\0H", 2);

// Thrown by the test front-end when the game waits for a key and none is left.
struct ScriptEnded {};

struct Tone {
    double frequency; // 0 is silence
    double seconds;
};

enum class Outcome { Returned, ScriptEnded, EndProgram, NewGame };

// Recorded by the test front-end.
extern std::vector<Tone> tones;
extern int bells;
extern double clock_seconds; // time of day returned to the game
extern double clock_step;    // added after every reading (0: a stopped clock)
extern int waits;            // how often the game waited for a key

// Resets console, keys, random generator, state and records; installs the
// test front-end. Called by GameTest.
void reset_everything();

// The screen as at program start: blank cells in light grey on black, cursor home.
void reset_screen();

// Each string one key.
void press(std::initializer_list<std::string> keys);
// Each character one key.
void type(const std::string &chars);

struct RunResult {
    Outcome outcome;
    int exit_status = 0;
    std::string message;
};
RunResult run(const std::function<void()> &body);
// The whole program from the title screen.
RunResult run_program_scripted();

// Screen reading. Codes are returned as chars (code-page-437 codes).
std::string row_text(int row);
std::string text_at(int row, int col, int length);
const Cell &cell(int row, int col);
// The row with trailing blanks removed.
std::string row_trimmed(int row);
// A dump of the whole screen for failure messages.
std::string screen_dump();

// A fixture that resets everything and runs each test in its own empty folder.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path folder;

  private:
    std::filesystem::path previous;
};

} // namespace cap::test
