// SPDX-License-Identifier: MIT
// What the screen-reader mode writes for a narration: plain lines cut to the
// terminal's width between words (never inside a figure), the prompt left
// open at the end with the cursor behind it, typed characters added to it, and
// what Backspace took back said on a line of its own before the prompt again.
// No escape sequence, no colour, no position.
#pragma once
#include <string>
#include <vector>

#include "console/narration.h"

namespace cap {

class ReaderVoice {
  public:
    // utf8: the terminal shows UTF-8; otherwise other characters are written
    // as ASCII stand-ins.
    explicit ReaderVoice(bool utf8) : utf8_(utf8) {}
    // The text to write for one wait's narration ("" when nothing is new), its
    // lines no wider than width.
    std::string speak(const Narration &n, int width);
    // Lines asked for again (the whole screen, the accounts), then the prompt
    // as it stands, open again; the prompt is left out of lines that end with it.
    std::string again(std::vector<std::string> lines, int width);
    // Ends the open prompt line, at the end of the program.
    std::string finish();

  private:
    std::string text(const std::string &utf8_text) const;
    std::string lines_then_prompt(const std::vector<std::string> &lines, int width);
    bool utf8_;
    bool line_open_ = false;
    std::string prompt_; // the whole prompt as it stands, typing included
    bool prompt_gap_ = false;
    std::string shown_; // what the open line shows
};

// The width to cut lines to: the terminal's, else COLUMNS, else 80.
int reader_width(int terminal_columns, const char *columns_variable);

} // namespace cap
