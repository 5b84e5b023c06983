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

#include "console/recording.h"
#include "console/transcript.h"
#include "frontend/audio/audio.h"
#include "frontend/common/run_game.h"
#include "frontend/launch/options.h"
#include "frontend/launch/saved_line.h"
#include "frontend/reader/reader.h"
#include "frontend/terminal/terminal.h"
#include "frontend/window/window.h"
#include "persist/carried_game.h"
#include "widgets/game_exit.h"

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

#ifndef CAPITOLIUM_VERSION
#define CAPITOLIUM_VERSION "0"
#endif

// A file named on the command line is the player's, from the folder the
// program was started in: made absolute before the game's folder is entered.
void make_absolute(std::string &file) {
    if (file.empty() || file[0] == '/') return;
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) file = std::string(here) + "/" + file;
}

// A yes from the player at the terminal; no when there is none to ask.
bool player_says_yes(const std::string &question) {
    if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return false;
    std::fputs(question.c_str(), stderr);
    std::fflush(stderr);
    char answer[64];
    if (std::fgets(answer, sizeof answer, stdin) == nullptr) return false;
    return answer[0] == 'y' || answer[0] == 'Y';
}

int export_game(const Options &o) {
    const CarryOutcome out = export_carried_game(o.export_file);
    if (!out.done) {
        std::fprintf(stderr, "capitolium: cannot export to %s: %s\n", o.export_file.c_str(),
                     out.cause.c_str());
        return 1;
    }
    std::string carried;
    for (const auto &f : out.files) carried += (carried.empty() ? "" : ", ") + f;
    return print_out("capitolium: " + o.export_file + " holds " + carried + "\n");
}

int import_game(const Options &o) {
    CarryOutcome out = import_carried_game(o.import_file, o.force);
    if (out.saved_game_in_the_way &&
        player_says_yes("capitolium: a saved game is here already. Replace it with the one of " +
                        o.import_file +
                        " (the old one is kept as CAPI.DAT.bak and ASSET.DAT.bak)? (y/N) "))
        out = import_carried_game(o.import_file, true);
    if (!out.done) {
        std::fprintf(stderr, "capitolium: %s was not imported, nothing was changed: %s\n",
                     o.import_file.c_str(), out.cause.c_str());
        return 1;
    }
    std::string written;
    for (const auto &f : out.files) written += (written.empty() ? "" : ", ") + f;
    return print_out("capitolium: imported " + o.import_file + ": wrote " + written + "\n");
}

// Recording, replay and transcript, as the options ask; false after printing
// why one cannot be started.
bool start_travel_files(const Options &o) {
    std::string cause;
    if (!o.replay_file.empty() &&
        !start_replay(o.replay_file, o.replay_speed, CAPITOLIUM_VERSION, cause)) {
        std::fprintf(stderr, "capitolium: cannot replay %s: %s\n", o.replay_file.c_str(),
                     cause.c_str());
        return false;
    }
    if (!o.record_file.empty() && !start_recording(o.record_file, CAPITOLIUM_VERSION, cause)) {
        std::fprintf(stderr, "capitolium: cannot record to %s: %s\n", o.record_file.c_str(),
                     cause.c_str());
        return false;
    }
    if (!o.transcript_file.empty() && !start_transcript(o.transcript_file, cause)) {
        std::fprintf(stderr, "capitolium: cannot write the transcript %s: %s\n",
                     o.transcript_file.c_str(), cause.c_str());
        return false;
    }
    // A build that cannot follow the recording ends the game there and says so.
    on_replay_difference = [](const std::string &report) {
        end_program(1, "capitolium: " + report);
    };
    return true;
}

int play(const Options &o, FrontEndChoice choice) {
    const std::string unrepaired = repair_carried_game();
    if (!unrepaired.empty()) {
        std::fprintf(stderr, "capitolium: an import was cut short here: %s\n", unrepaired.c_str());
        return 1;
    }
    if (!start_travel_files(o)) {
        stop_recording();
        stop_transcript();
        return 1;
    }
    int status = 0;
    switch (choice) {
    case FrontEndChoice::ScreenReader:
        status = run_with_screen_reader(o.verbatim);
        break;
    case FrontEndChoice::Window:
        status = run_in_window({.whole_scale = o.whole_scale, .aspect = o.aspect});
        break;
    default:
        status = run_in_terminal();
    }
    stop_recording();
    stop_transcript();
    return status;
}

} // namespace

int launch(int argc, const char *const *argv) {
    ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "capitolium: %s\n%s", parsed.error.c_str(), usage_text().c_str());
        return 2;
    }
    Options &o = parsed.options;
    if (o.help) return print_out(usage_text());
    if (o.version) return print_out(version_text());
    for (std::string *file :
         {&o.export_file, &o.import_file, &o.record_file, &o.replay_file, &o.transcript_file})
        make_absolute(*file);
    if (!enter_data_folder(o)) return 1;
    if (!o.export_file.empty()) return export_game(o);
    if (!o.import_file.empty()) return import_game(o);
    if (char *folder = getcwd(nullptr, 0)) {
        set_saved_game_line(saved_game_line(argc > 0 ? argv[0] : "", folder, o));
        std::free(folder);
    }
    set_sound_muted(o.mute);

    const bool tty = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    FrontEndChoice choice = o.front_end;
    if (choice == FrontEndChoice::Automatic) {
        if (tty && speakup_reads(ttyname(STDOUT_FILENO)))
            choice = FrontEndChoice::ScreenReader;
        else
            choice = tty ? FrontEndChoice::Terminal : FrontEndChoice::Window;
    }
    return play(o, choice);
}

} // namespace cap
