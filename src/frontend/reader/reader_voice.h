// SPDX-License-Identifier: MIT
// What the screen-reader mode writes for a narration: plain lines, the prompt
// left open at the end with the cursor behind it, typed characters added to it
// and taken back with Backspace. No escape sequence, no colour, no position.
#pragma once
#include <string>

#include "console/narration.h"

namespace cap {

class ReaderVoice {
  public:
    // utf8: the terminal shows UTF-8; otherwise other characters are written
    // as ASCII stand-ins.
    explicit ReaderVoice(bool utf8) : utf8_(utf8) {}
    // The text to write for one wait's narration ("" when nothing is new).
    std::string speak(const Narration &n);
    // Ends the open prompt line, at the end of the program.
    std::string finish();

  private:
    std::string text(const std::string &utf8_text) const;
    bool utf8_;
    bool line_open_ = false;
    std::string shown_; // the prompt as written on the open line
};

} // namespace cap
