// SPDX-License-Identifier: MIT
#include "frontend/launch/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#ifndef CAPITOLIUM_VERSION
// Turns the command line into a ParsedOptions and supplies the texts and folder rules that go with
// it. parse_options offers each argument to the methods of one OptionReader in turn; the first
// that knows it stores the value through references into the result and returns true, even when it
// has set an error. An error ends the reading. What depends on several options, such as --force
// without --import, is checked after the last argument.
#define CAPITOLIUM_VERSION "0"
#endif

namespace cap {

namespace {

// The command line as it is read: where it stands, and what earlier options
// chose that a later one may not choose again.
class OptionReader {
  public:
    OptionReader(int argc, const char *const *argv, ParsedOptions &parsed)
        : argc_(argc), argv_(argv), parsed_(parsed), o_(parsed.options) {}

    // Each takes the argument at i (and the next one for its value) when it
    // is one of its options: true then, with the error set where it is wrong.
    bool file_option(int &i, const std::string &arg);
    bool replay_speed(int &i, const std::string &arg);
    bool front_end(const std::string &arg);
    bool screen(const std::string &arg);
    bool folder(int &i, const std::string &arg);
    bool flag(const std::string &arg);
    // What options given together cannot do; "" when nothing.
    std::string combination_error() const;

  private:
    bool named_file(int &i, const std::string &arg, const char *name, std::string &file);
    void choose_front_end(FrontEndChoice choice, const std::string &option);
    void choose_folder();

    int argc_;
    const char *const *argv_;
    // References into the caller's result, so the reader must not outlive it; o_ is the options
    // part of parsed_.
    ParsedOptions &parsed_;
    Options &o_;
    std::string front_end_given_; // the option that chose it
    bool folder_given_ = false;
    std::string speed_text_;
};

// An option that names a file: FILE as the next argument or after "=".
bool OptionReader::named_file(int &i, const std::string &arg, const char *name, std::string &file) {
    // The "=" belongs to the prefix, so --exports=x is no form of --export. The separate form
    // takes whatever comes next, even a word with a dash: --export --mute names the file "--mute".
    const std::string with = std::string(name) + "=";
    if (arg != name && arg.rfind(with, 0) != 0) return false;
    if (arg == name) {
        if (i + 1 < argc_) file = argv_[++i];
    } else {
        file = arg.substr(with.size());
    }
    if (file.empty()) parsed_.error = std::string(name) + " needs a file";
    // True even with the error set: the argument was recognised, and false would let parse_options
    // replace the error with "unknown option".
    return true;
}

bool OptionReader::file_option(int &i, const std::string &arg) {
    return named_file(i, arg, "--export", o_.export_file) ||
           named_file(i, arg, "--import", o_.import_file) ||
           named_file(i, arg, "--record", o_.record_file) ||
           named_file(i, arg, "--replay", o_.replay_file) ||
           named_file(i, arg, "--transcript", o_.transcript_file);
}

bool OptionReader::replay_speed(int &i, const std::string &arg) {
    if (arg != "--replay-speed" && arg.rfind("--replay-speed=", 0) != 0) return false;
    speed_text_ = arg == "--replay-speed" ? (i + 1 < argc_ ? argv_[++i] : "")
                                          : arg.substr(std::strlen("--replay-speed="));
    char *end = nullptr;
    o_.replay_speed = std::strtod(speed_text_.c_str(), &end);
    // strtod leaves end on the closing zero byte of an empty text, so emptiness needs a test of
    // its own; "2x" stops at the x and fails the second test. The negated comparison refuses nan
    // as well as negative numbers, and the upper bound refuses inf.
    if (speed_text_.empty() || *end != '\0' || !(o_.replay_speed >= 0) || o_.replay_speed > 1e6)
        parsed_.error = "--replay-speed takes a number, 0 or more";
    return true;
}

void OptionReader::choose_front_end(FrontEndChoice choice, const std::string &option) {
    // Naming the same front-end twice is allowed. min and max put the two names in alphabetical
    // order, so --window --terminal and --terminal --window give the same message.
    if (!front_end_given_.empty() && o_.front_end != choice)
        parsed_.error = std::min(front_end_given_, option) + " and " +
                        std::max(front_end_given_, option) + " exclude each other";
    o_.front_end = choice;
    front_end_given_ = option;
}

bool OptionReader::front_end(const std::string &arg) {
    if (arg == "--terminal") {
        choose_front_end(FrontEndChoice::Terminal, arg);
    } else if (arg == "--window") {
        choose_front_end(FrontEndChoice::Window, arg);
    } else if (arg == "--screen-reader" || arg == "--screen-reader=verbatim") {
        // Recorded without "=verbatim", so that an error names the option alike for both forms.
        choose_front_end(FrontEndChoice::ScreenReader, "--screen-reader");
        o_.verbatim = arg != "--screen-reader";
    } else if (arg.rfind("--screen-reader=", 0) == 0) {
        parsed_.error = "--screen-reader takes only verbatim";
    } else {
        return false;
    }
    return true;
}

// Values are accepted only after "=", so --scale whole ends in the error for a bare --scale. A
// repeated option is allowed and the last one counts.
bool OptionReader::screen(const std::string &arg) {
    if (arg == "--scale=whole") {
        o_.whole_scale = true;
    } else if (arg == "--scale=sharp") {
        o_.whole_scale = false;
    } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
        parsed_.error = "--scale takes whole or sharp";
    } else if (arg == "--aspect=4:3") {
        o_.aspect = ScreenAspect::Monitor;
    } else if (arg == "--aspect=16:10") {
        o_.aspect = ScreenAspect::Square;
    } else if (arg == "--aspect" || arg.rfind("--aspect=", 0) == 0) {
        parsed_.error = "--aspect takes 4:3 or 16:10";
    } else {
        return false;
    }
    return true;
}

void OptionReader::choose_folder() {
    // Counts uses, not kinds: a second folder option is refused even when it repeats the first,
    // unlike a repeated front-end.
    if (folder_given_) parsed_.error = "--data-dir and --user-data exclude each other";
    folder_given_ = true;
}

bool OptionReader::folder(int &i, const std::string &arg) {
    if (arg == "--user-data") {
        choose_folder();
        o_.user_data = true;
        return true;
    }
    if (arg != "--data-dir" && arg.rfind("--data-dir=", 0) != 0) return false;
    choose_folder();
    std::string dir;
    if (arg == "--data-dir") {
        if (i + 1 >= argc_) {
            parsed_.error = "--data-dir needs a folder";
            return true;
        }
        dir = argv_[++i];
    } else {
        dir = arg.substr(std::strlen("--data-dir="));
    }
    // An empty data_dir stands for the current folder in enter_data_folder, so an empty name is
    // refused here rather than taken for that default.
    if (dir.empty()) parsed_.error = "--data-dir needs a folder";
    o_.data_dir = dir;
    return true;
}

bool OptionReader::flag(const std::string &arg) {
    if (arg == "--force")
        o_.force = true;
    else if (arg == "--mute")
        o_.mute = true;
    else if (arg == "-h" || arg == "--help")
        o_.help = true;
    else if (arg == "-V" || arg == "--version")
        o_.version = true;
    else
        return false;
    return true;
}

std::string OptionReader::combination_error() const {
    const bool carrying = !o_.export_file.empty() || !o_.import_file.empty();
    if (!o_.export_file.empty() && !o_.import_file.empty())
        return "--export and --import exclude each other";
    // Export together with import was refused above, so exactly one of the two files is set here,
    // and an empty export_file means the option was --import.
    if (carrying &&
        (!o_.record_file.empty() || !o_.replay_file.empty() || !o_.transcript_file.empty()))
        return std::string(o_.export_file.empty() ? "--import" : "--export") +
               " does not play: it excludes --record, --replay and --transcript";
    if (o_.force && o_.import_file.empty()) return "--force goes with --import";
    // Tests the text, not the number: --replay-speed 1 without --replay is refused although 1 is
    // also the default.
    if (!speed_text_.empty() && o_.replay_file.empty()) return "--replay-speed goes with --replay";
    return "";
}

} // namespace

ParsedOptions parse_options(int argc, const char *const *argv) {
    ParsedOptions parsed;
    OptionReader reader(argc, argv, parsed);
    // Starts at 1, past the program's name. A method that takes a separate value advances i onto
    // it, so the loop's own step lands on the next option.
    for (int i = 1; i < argc && parsed.error.empty(); ++i) {
        const std::string arg = argv[i];
        if (reader.file_option(i, arg) || reader.replay_speed(i, arg) || reader.front_end(arg) ||
            reader.screen(arg) || reader.folder(i, arg) || reader.flag(arg))
            continue;
        parsed.error =
            !arg.empty() && arg[0] == '-' ? "unknown option " + arg : "unexpected argument " + arg;
    }
    if (parsed.error.empty()) parsed.error = reader.combination_error();
    return parsed;
}

std::string usage_text() {
    return "Usage: capitolium [OPTION]...\n"
           "Twenty years to grow an inheritance of $100,000: real estate, stocks and bonds,\n"
           "oil and gas, on an 80x25 colour text screen.\n"
           "\n"
           "  --terminal, --window  play in this terminal, or in a window of its own\n"
           "                   (default: the terminal when there is one, else the window)\n"
           "  --screen-reader  lines of text for a screen reader or a braille display, in\n"
           "                   any terminal or pipe (default on a console Speakup reads);\n"
           "                   F2 says the screen again, F3 the balance sheet, F4 the last\n"
           "                   message; --screen-reader=verbatim: the screen's own words\n"
           "  --scale=whole    the window's screen by whole factors only (default: sharp)\n"
           "  --aspect=4:3     the window's screen at 4:3, as a monitor of its day showed\n"
           "                   it (--aspect=16:10: square pixels; default: as last time)\n"
           "  --mute           play without sound, no sound device opened (a refused key\n"
           "                   still rings the terminal's bell); F12: the window's sound\n"
           "  --data-dir DIR   keep the saved game and the high scores in DIR (default:\n"
           "                   the current folder)\n"
           "  --user-data      keep them in ~/.local/share/capitolium (or $XDG_DATA_HOME)\n"
           "  --export FILE, --import FILE  carry the saved game and the high scores in\n"
           "                   FILE; --force: replace a saved game here without asking\n"
           "  --record FILE, --replay FILE  keep a game's keys and clock readings, play\n"
           "                   them again (--replay-speed N: N times as fast, 0: no waits)\n"
           "  --transcript FILE  write what the screen says to FILE, as lines of text\n"
           "  -h, --help, -V, --version  show this help, or the version, and exit\n";
}

bool screen_reader_in_use(const std::string &tty_name, const std::string &speakup_synth) {
    const std::string console = "/dev/tty";
    // The size test refuses plain /dev/tty and ensures that a character follows the prefix. The
    // digit tells virtual consoles from other terminals: /dev/tty1 passes, /dev/ttyS0 and
    // /dev/pts/0 do not.
    const bool virtual_console = tty_name.size() > console.size() &&
                                 tty_name.compare(0, console.size(), console) == 0 &&
                                 std::isdigit(static_cast<unsigned char>(tty_name[console.size()]));
    // Trailing white space is cut from a copy, so "none" followed by a newline still equals
    // "none", and a text of blanks counts as no synthesizer.
    std::string synth = speakup_synth;
    while (!synth.empty() && std::isspace(static_cast<unsigned char>(synth.back())))
        synth.pop_back();
    return virtual_console && !synth.empty() && synth != "none";
}

std::string version_text() {
    // Neighbouring literals are joined by the compiler, so CAPITOLIUM_VERSION must be defined as a
    // quoted string.
    return "capitolium " CAPITOLIUM_VERSION "\n";
}

std::string user_data_folder(const char *xdg_data_home, const char *home) {
    // Either pointer may be null, as getenv returns for an unset variable. A relative
    // XDG_DATA_HOME is passed over: "data" with HOME "/home/p" gives
    // /home/p/.local/share/capitolium.
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
        return std::string(xdg_data_home) + "/capitolium";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/capitolium";
    return "";
}

} // namespace cap
