// SPDX-License-Identifier: MIT
#include "frontend/launch/options.h"

#include <cstring>

#ifndef CAPITOLIUM_VERSION
#define CAPITOLIUM_VERSION "0"
#endif

namespace cap {

ParsedOptions parse_options(int argc, const char *const *argv) {
    ParsedOptions parsed;
    Options &o = parsed.options;
    bool front_end_given = false;
    bool folder_given = false;
    auto choose_front_end = [&](FrontEndChoice choice) {
        if (front_end_given && o.front_end != choice)
            parsed.error = "--terminal and --window exclude each other";
        o.front_end = choice;
        front_end_given = true;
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
            choose_front_end(FrontEndChoice::Terminal);
        } else if (arg == "--window") {
            choose_front_end(FrontEndChoice::Window);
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
           "  --scale=whole    enlarge the window's screen by whole factors only\n"
           "                   (default: sharp, filling the window)\n"
           "  --data-dir DIR   keep the saved game and the high scores in DIR\n"
           "                   (default: the current folder)\n"
           "  --user-data      keep them in ~/.local/share/capitolium\n"
           "                   ($XDG_DATA_HOME/capitolium when that is set)\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n";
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
