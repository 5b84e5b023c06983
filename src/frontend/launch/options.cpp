// SPDX-License-Identifier: MIT
#include "frontend/launch/options.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#ifndef CAPITOLIUM_VERSION
#define CAPITOLIUM_VERSION "0"
#endif

namespace cap {

ParsedOptions parse_options(int argc, const char *const *argv) {
    ParsedOptions parsed;
    Options &o = parsed.options;
    std::string front_end_given; // the option that chose it
    bool folder_given = false;
    auto choose_front_end = [&](FrontEndChoice choice, const std::string &option) {
        if (!front_end_given.empty() && o.front_end != choice)
            parsed.error = std::min(front_end_given, option) + " and " +
                           std::max(front_end_given, option) + " exclude each other";
        o.front_end = choice;
        front_end_given = option;
    };
    auto choose_folder = [&]() {
        if (folder_given) parsed.error = "--data-dir and --user-data exclude each other";
        folder_given = true;
    };
    for (int i = 1; i < argc && parsed.error.empty(); ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "-V" || arg == "--version") {
            o.version = true;
        } else if (arg == "--terminal") {
            choose_front_end(FrontEndChoice::Terminal, arg);
        } else if (arg == "--window") {
            choose_front_end(FrontEndChoice::Window, arg);
        } else if (arg == "--screen-reader" || arg == "--screen-reader=verbatim") {
            choose_front_end(FrontEndChoice::ScreenReader, "--screen-reader");
            o.verbatim = arg != "--screen-reader";
        } else if (arg.rfind("--screen-reader=", 0) == 0) {
            parsed.error = "--screen-reader takes only verbatim";
        } else if (arg == "--scale=whole") {
            o.whole_scale = true;
        } else if (arg == "--scale=sharp") {
            o.whole_scale = false;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            parsed.error = "--scale takes whole or sharp";
        } else if (arg == "--user-data") {
            choose_folder();
            o.user_data = true;
        } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
            choose_folder();
            std::string dir;
            if (arg == "--data-dir") {
                if (i + 1 >= argc) {
                    parsed.error = "--data-dir needs a folder";
                    break;
                }
                dir = argv[++i];
            } else {
                dir = arg.substr(std::strlen("--data-dir="));
            }
            if (dir.empty()) parsed.error = "--data-dir needs a folder";
            o.data_dir = dir;
        } else if (!arg.empty() && arg[0] == '-') {
            parsed.error = "unknown option " + arg;
        } else {
            parsed.error = "unexpected argument " + arg;
        }
    }
    return parsed;
}

std::string usage_text() {
    return "Usage: capitolium [OPTION]...\n"
           "Twenty years to grow an inheritance of $100,000: real estate, stocks and bonds,\n"
           "oil and gas, on an 80x25 colour text screen.\n"
           "\n"
           "  --terminal       play in this terminal\n"
           "  --window         play in a window of its own\n"
           "                   (default: the terminal when there is one, else the window)\n"
           "  --screen-reader  play in this terminal as lines of text, for a screen reader\n"
           "                   or a braille display: nothing drawn by position, any size,\n"
           "                   TERM=dumb or a pipe (default on a Linux console that\n"
           "                   Speakup reads); F2 says the whole screen again, F3 the balance\n"
           "                   sheet and the economic line, F4 the last message\n"
           "  --screen-reader=verbatim\n"
           "                   the same, in the screen's own words and figures\n"
           "  --scale=whole    enlarge the window's screen by whole factors only\n"
           "                   (default: sharp, filling the window)\n"
           "  --data-dir DIR   keep the saved game and the high scores in DIR\n"
           "                   (default: the current folder)\n"
           "  --user-data      keep them in ~/.local/share/capitolium\n"
           "                   ($XDG_DATA_HOME/capitolium when that is set)\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n";
}

bool screen_reader_in_use(const std::string &tty_name, const std::string &speakup_synth) {
    const std::string console = "/dev/tty";
    const bool virtual_console = tty_name.size() > console.size() &&
                                 tty_name.compare(0, console.size(), console) == 0 &&
                                 std::isdigit(static_cast<unsigned char>(tty_name[console.size()]));
    std::string synth = speakup_synth;
    while (!synth.empty() && std::isspace(static_cast<unsigned char>(synth.back())))
        synth.pop_back();
    return virtual_console && !synth.empty() && synth != "none";
}

std::string version_text() {
    return "capitolium " CAPITOLIUM_VERSION "\n";
}

std::string user_data_folder(const char *xdg_data_home, const char *home) {
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
        return std::string(xdg_data_home) + "/capitolium";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/capitolium";
    return "";
}

} // namespace cap
