// SPDX-License-Identifier: MIT
#include "frontend/launch/launcher.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/launch/options.h"
#include "frontend/reader/reader.h"
#include "frontend/terminal/terminal.h"
#include "frontend/window/window.h"

namespace cap {

namespace {

bool is_folder(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p, every folder made private to the player as the data folders of
// the desktop are; false with errno set when one cannot be made.
bool make_folders(const std::string &path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    if (!is_folder(path)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// The game reads and writes its files in the current folder: this makes it
// the one the options name. False after printing why it cannot be used.
bool enter_data_folder(const Options &o) {
    std::string folder = o.data_dir;
    if (o.user_data) {
        folder = user_data_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (folder.empty()) {
            std::fputs("capitolium: --user-data needs HOME or XDG_DATA_HOME to be set\n", stderr);
            return false;
        }
        if (!make_folders(folder)) {
            std::fprintf(stderr, "capitolium: cannot make the folder %s: %s\n", folder.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    if (folder.empty()) return true;
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "capitolium: cannot use the folder %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

// Speakup reads the console the game would be drawn on.
bool speakup_reads(const char *tty_name) {
    if (tty_name == nullptr) return false;
    // A plain read: the stream library's locale set-up would cost the start.
    std::string synth;
    int fd = open("/sys/accessibility/speakup/synth", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[256];
        ssize_t n = read(fd, text, sizeof text);
        close(fd);
        if (n > 0) synth.assign(text, static_cast<std::size_t>(n));
        std::size_t end = synth.find('\n');
        if (end != std::string::npos) synth.resize(end);
    }
    return screen_reader_in_use(tty_name, synth);
}

// Help and version go to standard output; a write that fails there (a full
// disk) is an error, not a silent success.
int print_out(const std::string &text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "capitolium: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int launch(int argc, const char *const *argv) {
    ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "capitolium: %s\n%s", parsed.error.c_str(), usage_text().c_str());
        return 2;
    }
    const Options &o = parsed.options;
    if (o.help) return print_out(usage_text());
    if (o.version) return print_out(version_text());
    if (!enter_data_folder(o)) return 1;

    const bool tty = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    FrontEndChoice choice = o.front_end;
    if (choice == FrontEndChoice::Automatic) {
        if (tty && speakup_reads(ttyname(STDOUT_FILENO)))
            choice = FrontEndChoice::ScreenReader;
        else
            choice = tty ? FrontEndChoice::Terminal : FrontEndChoice::Window;
    }
    switch (choice) {
    case FrontEndChoice::ScreenReader:
        return run_with_screen_reader(o.verbatim);
    case FrontEndChoice::Window:
        return run_in_window(o.whole_scale);
    default:
        return run_in_terminal();
    }
}

} // namespace cap
