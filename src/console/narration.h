// SPDX-License-Identifier: MIT
// The screen in words, for players who hear or feel it rather than see it: at
// each wait for a key, the rows that changed since the last wait as plain
// lines in reading order, and the line that holds the prompt last. Drawings
// are said by the figures their code gave (describe_drawing), box, line and
// block glyphs and rows of decoration are left out, and a text that blinks or
// flashes is said once. Reads the screen model only; the game never knows.
#pragma once
#include <string>
#include <vector>

#include "console/screen.h"

namespace cap {

// What one wait for a key has to say.
struct Narration {
    bool changed = false;             // anything new on screen since the last wait
    std::vector<std::string> lines;   // changed rows above and below the prompt, "" a blank
    std::string prompt;               // the prompt's line as it stands (maybe unchanged)
    bool only_prompt_changed = false; // typing, say: the rest of the screen stayed
    bool prompt_gap = false;          // the cursor waits a blank or more behind the prompt
};

// A row as words: UTF-8, blanks trimmed at both ends and inner runs of blanks
// made two, box, line and block glyphs and runs of decoration ("-----",
// "....", "$$$$$") left out. The cells only, whatever drawing they are part of.
std::string row_words(const ScreenModel &model, int row);

// The whole screen as it stands, drawings by their figures, runs of blank
// rows as one blank line: what a player asks for to hear it all again.
std::vector<std::string> whole_screen(const ScreenModel &model);

class Narrator {
  public:
    // Every time the screen is shown: remembers what was there, so that a
    // text shown between two waits (a flashing warning) is still said, once.
    void observe(const ScreenModel &model);
    // At a wait for a key: what changed since the last wait.
    Narration at_wait(const ScreenModel &model);
    // Forget what was said: the next wait says the whole screen.
    void reset();

  private:
    using Spoken = std::vector<std::string>; // the lines one row gives
    Spoken said_[kRows];                     // each row as the last wait left it
    std::vector<Spoken> heard_[kRows];       // each row's texts since then, in order
    bool started_ = false;
    int prompt_row_ = 0;
};

} // namespace cap
