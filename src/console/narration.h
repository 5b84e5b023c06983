// SPDX-License-Identifier: MIT
// The screen in words, for players who hear or feel it rather than see it: at
// each wait for a key, what changed since the last wait as plain lines in
// reading order, and the line that holds the prompt last. Drawings are said by
// the figures their code gave (describe_drawing), box, line and block glyphs
// and rows of decoration are left out, a text that blinks or flashes is said
// once, a sentence the screen wraps across rows is one line, and what was said
// before and did not change (the balance sheet, the economic line, a holding)
// is not said again. Reads the screen model only; the game never knows.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "console/screen.h"

namespace cap {

// How the narration words what the screen shows.
enum class Wording {
    Spoken,   // abbreviations as words, figures written so that speech reads them
    Verbatim, // the screen's own words (for braille readers who want them)
};

// What one wait for a key has to say.
struct Narration {
    bool changed = false;             // anything new on screen since the last wait
    std::vector<std::string> lines;   // what is new above and below the prompt, "" a blank
    std::string prompt;               // the prompt's line as it stands (maybe unchanged)
    bool only_prompt_changed = false; // typing, say: the rest of the screen stayed
    bool prompt_gap = false;          // the cursor waits a blank or more behind the prompt
    std::string typed;                // typing: what was added at the prompt's end
    std::string taken_back;           // typing: what Backspace took from its end
    bool nothing_taken_back = false;  // Backspace with nothing typed
};

// The narrator's own words for a Backspace: "took back 5", "nothing to take back".
std::string taken_back_words(const Narration &n);

// The plain lines one wait says, in order, the prompt last (while typing, what
// was typed; after a Backspace, what it took back, then the prompt). The one
// place a narration becomes lines of text: a transcript of the game taps it.
std::vector<std::string> said_lines(const Narration &n);

// A row as words: UTF-8, blanks trimmed at both ends and inner runs of blanks
// made two, box, line and block glyphs and runs of decoration ("-----",
// "....", "$$$$$") left out. The cells only, whatever drawing they are part of.
std::string row_words(const ScreenModel &model, int row);

// The screen's words as speech reads them: abbreviations as words ("ECON
// CLMT" ECONOMIC CLIMATE, "STKS/BNDS" STOCKS AND BONDS), a dollar amount
// glued to its sign ("$ 48806" $48806), a negative figure with the minus sign
// (U+2212) in front of its dollar sign ("$-489" becomes "−$489"), a percentage
// glued to its figure, the risk figures named.
std::string spoken_words(const std::string &screen_words);

// A line cut into pieces of at most width characters, between words and never
// inside a figure: a "$" stays with its amount, a "%" or ")" with its figure.
// A single word longer than the width is cut where it must be.
std::vector<std::string> wrap_line(const std::string &line, int width);

class Narrator {
  public:
    explicit Narrator(Wording wording = Wording::Spoken) : wording_(wording) {}

    // Every time the screen is shown: remembers what was there, so that a
    // text shown between two waits (a flashing warning) is still said, once.
    void observe(const ScreenModel &model);
    // At a wait for a key: what changed since the last wait. last_key is the
    // key that ended the previous wait (a Backspace that took nothing back).
    Narration at_wait(const ScreenModel &model, const std::string &last_key = "");

    // The keys to hear again; none changes what the next wait says.
    // The whole screen as it stands, the prompt last.
    std::vector<std::string> whole_screen(const ScreenModel &model) const;
    // The balance sheet and the economic line in full, as last shown.
    std::vector<std::string> accounts(const ScreenModel &model) const;
    // What the last wait that had news said, its prompt last.
    std::vector<std::string> last_message() const;

  private:
    struct Spoken {
        std::vector<std::string> lines; // the lines one row gives, in the screen's words
        std::string topic;
        bool operator==(const Spoken &) const = default;
    };
    using Rows = std::vector<Spoken>; // rows 1 to 25
    Rows spoken_rows(const ScreenModel &model) const;
    std::string word(const std::string &screen_words) const;
    // What one row's state adds to out (the lines to say) and to unchanged
    // (what is as before), by the row's topic.
    void say_row_state(const Spoken &state, std::vector<std::string> &out,
                       std::vector<std::string> &unchanged);
    void say_holding_line(const std::string &line, std::vector<std::string> &out,
                          std::vector<std::string> &unchanged);
    void say_menu_line(const std::string &line, std::vector<std::string> &out,
                       std::vector<std::string> &unchanged);
    void say_topic_line(const std::string &topic, const std::string &line,
                        std::vector<std::string> &out);
    // The pieces of a wait: the prompt's row (0 for none), the rows heard
    // since the last wait, the prompt's words, what was typed into it.
    int prompt_row(const ScreenModel &model) const;
    int say_heard_rows(const ScreenModel &model, int prompt, std::vector<std::string> &lines,
                       std::vector<std::string> &unchanged);
    void say_prompt(const ScreenModel &model, int prompt, Narration &n) const;
    void say_typing(Narration &n) const;

    Wording wording_;
    Rows said_;                                 // each row as the last wait left it
    std::vector<Spoken> heard_[kRows];          // each row's states since then, in order
    std::map<std::string, std::string> topics_; // each topic's line as last said
    // Each holding (its name and price paid): its item number and figures as last said.
    std::map<std::string, std::pair<std::string, std::string>> holdings_;
    std::vector<std::string> menu_before_, menu_now_; // the choices of the last menu said
    std::vector<std::string> last_message_;
    std::string last_prompt_;
    bool started_ = false;
    int prompt_row_ = 0;
};

} // namespace cap
