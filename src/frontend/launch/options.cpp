// SPDX-License-Identifier: MIT
#include "frontend/launch/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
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
    // An option that names a file: FILE as the next argument or after "=".
    auto file_option = [&](int &i, const std::string &arg, const char *name, std::string &file) {
        const std::string with = std::string(name) + "=";
        if (arg != name && arg.rfind(with, 0) != 0) return false;
        if (arg == name) {
            if (i + 1 < argc) file = argv[++i];
        } else {
            file = arg.substr(with.size());
        }
        if (file.empty()) parsed.error = std::string(name) + " needs a file";
        return true;
    };
    std::string speed_text;
    for (int i = 1; i < argc && parsed.error.empty(); ++i) {
        std::string arg = argv[i];
        if (file_option(i, arg, "--export", o.export_file) ||
            file_option(i, arg, "--import", o.import_file) ||
            file_option(i, arg, "--record", o.record_file) ||
            file_option(i, arg, "--replay", o.replay_file) ||
            file_option(i, arg, "--transcript", o.transcript_file))
            continue;
        if (arg == "--replay-speed" || arg.rfind("--replay-speed=", 0) == 0) {
            speed_text = arg == "--replay-speed" ? (i + 1 < argc ? argv[++i] : "")
                                                 : arg.substr(std::strlen("--replay-speed="));
            char *end = nullptr;
            o.replay_speed = std::strtod(speed_text.c_str(), &end);
            if (speed_text.empty() || *end != '\0' || !(o.replay_speed >= 0) ||
                o.replay_speed > 1e6)
                parsed.error = "--replay-speed takes a number, 0 or more";
            continue;
        }
        if (arg == "--force") {
            o.force = true;
            continue;
        }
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
        } else if (arg == "--aspect=4:3") {
            o.aspect = ScreenAspect::Monitor;
        } else if (arg == "--aspect=16:10") {
            o.aspect = ScreenAspect::Square;
        } else if (arg == "--aspect" || arg.rfind("--aspect=", 0) == 0) {
            parsed.error = "--aspect takes 4:3 or 16:10";
        } else if (arg == "--mute") {
            o.mute = true;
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
    if (!parsed.error.empty()) return parsed;
    const bool carrying = !o.export_file.empty() || !o.import_file.empty();
    if (!o.export_file.empty() && !o.import_file.empty())
        parsed.error = "--export and --import exclude each other";
    else if (carrying &&
             (!o.record_file.empty() || !o.replay_file.empty() || !o.transcript_file.empty()))
        parsed.error = std::string(o.export_file.empty() ? "--import" : "--export") +
                       " does not play: it excludes --record, --replay and --transcript";
    else if (o.force && o.import_file.empty())
        parsed.error = "--force goes with --import";
    else if (!speed_text.empty() && o.replay_file.empty())
        parsed.error = "--replay-speed goes with --replay";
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
