// SPDX-License-Identifier: MIT
// The command line: which front-end shows the game and where its files live.
#pragma once
#include <optional>
#include <string>

#include "render/screen_fit.h"

namespace cap {

enum class FrontEndChoice {
    Automatic, // the terminal when standard input and output are one, else the window
    Terminal,
    Window,
    ScreenReader, // the narration as lines, for a screen reader or a braille display
};

struct Options {
    FrontEndChoice front_end = FrontEndChoice::Automatic;
    std::string data_dir; // --data-dir; empty: the current folder
    bool user_data = false;
    bool whole_scale = false;           // --scale=whole: the window enlarges by whole factors only
    std::optional<ScreenAspect> aspect; // --aspect=4:3 or 16:10; none: the window's last
    bool mute = false;                  // --mute: no sound played, none opened
    bool verbatim = false;              // --screen-reader=verbatim: the screen's own words
    bool help = false;
    bool version = false;
    // Games that travel: each a file name, empty when not given.
    std::string export_file, import_file; // --export, --import: do that and exit
    bool force = false;                   // --force: --import replaces a saved game unasked
    std::string record_file, replay_file, transcript_file;
    double replay_speed = 1; // --replay-speed: times the recorded pace, 0 without pauses
};

struct ParsedOptions {
    Options options;
    std::string error; // not empty: what was wrong, for standard error with the usage
};

ParsedOptions parse_options(int argc, const char *const *argv);

// Whether a screen reader is known to read the terminal of tty_name: Speakup
// (the Linux console's own) with a synthesizer set (speakup_synth, the text of
// /sys/accessibility/speakup/synth, "" when there is none) reads the virtual
// consoles, /dev/ttyN.
bool screen_reader_in_use(const std::string &tty_name, const std::string &speakup_synth);

std::string usage_text();
std::string version_text();

// The folder --user-data plays in: $XDG_DATA_HOME/capitolium, where XDG_DATA_HOME
// is an absolute path, else $HOME/.local/share/capitolium; empty without either.
std::string user_data_folder(const char *xdg_data_home, const char *home);

} // namespace cap
