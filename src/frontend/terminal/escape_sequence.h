// SPDX-License-Identifier: MIT
// What follows an Esc that the terminal library could not match to a key:
// nothing (the Esc key itself), a character (Alt with it), or a control
// sequence of the terminal (CSI "ESC [" or SS3 "ESC O" up to its final byte),
// read whole however its bytes are spread in time. A sequence the game has no
// key for, or one that breaks the form, is dropped whole: no byte of it ever
// becomes a key.
#pragma once
#include <string>

namespace cap {

// How long a reader that cannot wait on (the screen-reader mode's) waits for
// the rest of a sequence once "ESC [" or "ESC O" has come. The terminal
// waits for it however long it takes.
inline constexpr int kEscapeSequenceMs = 500;

class EscapeSequence {
  public:
    enum Step {
        More, // the sequence goes on: read the next character
        Done, // the sequence is whole: key() is its key, "" for none
    };
    // The next character after the Esc.
    Step take(char32_t c);
    // The game's key of a finished sequence; "" when it has none.
    const std::string &key() const { return key_; }
    // True when a finished control sequence had no key of the game's (or
    // broke the form): the player is told with a beep.
    bool dropped() const { return dropped_; }
    // What the characters so far stand for when no more come: the Esc key
    // when nothing followed it, Alt-O for "ESC O", otherwise no key.
    std::string cut_short() const;
    // Whether the next character may come later than those already here:
    // once a control sequence has begun it is awaited (kEscapeSequenceMs);
    // right after an Esc only what came with it counts.
    bool awaiting_sequence() const { return state_ != State::Start; }

  private:
    enum class State { Start, Csi, Ss3, LinuxFunction, Broken };
    Step finish(std::string key);
    // The key a CSI or SS3 sequence names by its final character, if any.
    Step at_final(char32_t c);
    State state_ = State::Start;
    std::string body_; // parameter and intermediate bytes
    std::string key_;
    bool dropped_ = false;
};

} // namespace cap
