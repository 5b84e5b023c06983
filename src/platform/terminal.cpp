// The player's terminal: ncurses shows the screen model and delivers the keys.
#define NCURSES_NOMACROS
#include "platform/terminal.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <deque>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/platform.h"
#include "game/flow.h"
#include "game/program.h"
#include "platform/audio.h"
#include "platform/keys.h"
#include "platform/terminal_display.h"
#include "platform/terminal_signals.h"

namespace cap {

namespace {

bool utf8 = false;
// The speaker gets ready (SDL loaded and started, on a thread of its own) beside
// the title screen; the device itself is opened when a tone is due.
void start_speaker() {
    set_audio_interruption([] { return pending_stop_signal() != 0; });
    start_audio();
}

// Keys typed while the terminal is too small for the game: none of them is
// an answer to a screen the player cannot see, so they wait here.
std::deque<std::string> held_keys;

constexpr int kBlinkMs = 500;

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool blink_visible() {
    return (now_ms() / kBlinkMs) % 2 == 0;
}

int ms_to_next_blink() {
    return static_cast<int>(kBlinkMs - now_ms() % kBlinkMs) + 1;
}

void show() {
    display_show(blink_visible());
}

// A stop signal, or the terminal gone: the game ends without saving.
void end_if_stopped() {
    int sig = pending_stop_signal();
    if (sig != 0) throw EndProgram{128 + sig, ""};
}

bool hung_up = false;

bool terminal_hung_up() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

enum class Read { Key, Nothing, Resized };

// An Esc that ncurses did not match: what came with it (within the Esc delay)
// is already waiting, so it is read without waiting. Alt with a key, or a key
// the terminal description lacks, must not end the game as Esc does.
std::string escape_key() {
    std::u32string rest;
    wtimeout(stdscr, 0);
    while (rest.size() < 32) {
        wint_t c = 0;
        int r = wget_wch(stdscr, &c);
        if (r == ERR) break;
        if (r == KEY_CODE_YES) {
            // Alt with a key ncurses knows (Alt-Up arrives as Esc and Up).
            if (c == KEY_RESIZE) display_resized();
            return "";
        }
        rest.push_back(static_cast<char32_t>(c));
        if (!escape_sequence_continues(rest)) break;
    }
    return key_from_escape(rest);
}

// One read with the given timeout (-1: until something happens). Never
// throws: only the wait for a key ends the game.
Read read_key(int timeout_ms) {
    if (hung_up) return Read::Nothing;
    wtimeout(stdscr, timeout_ms);
    wint_t ch = 0;
    errno = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
        if (errno != EINTR && pending_stop_signal() == 0 && terminal_hung_up()) hung_up = true;
        return Read::Nothing;
    }
    if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
        display_resized();
        return Read::Resized;
    }
    std::string key = r == KEY_CODE_YES ? key_from_code(static_cast<int>(ch))
                      : ch == 27        ? escape_key()
                                        : key_from_char(ch, utf8);
    if (key.empty()) return Read::Nothing;
    if (display_fits())
        push_key(key);
    else
        held_keys.push_back(key);
    return Read::Key;
}

void release_held_keys() {
    if (!display_fits()) return;
    while (!held_keys.empty()) {
        push_key(held_keys.front());
        held_keys.pop_front();
    }
}

// Takes in whatever was typed meanwhile, without waiting.
void take_typed_keys() {
    for (int i = 0; i < 64; ++i)
        if (read_key(0) == Read::Nothing) break;
    release_held_keys();
}

void terminal_await_input() {
    for (;;) {
        end_if_stopped();
        // A closed terminal: nobody is left to answer.
        if (hung_up) throw EndProgram{128 + SIGHUP, ""};
        release_held_keys();
        if (key_waiting()) return;
        show();
        int timeout = display_fits() && display_has_blinking() ? ms_to_next_blink() : -1;
        if (read_key(timeout) == Read::Key && display_fits()) {
            take_typed_keys();
            return;
        }
    }
}

void terminal_present() {
    take_typed_keys();
    show();
}

void terminal_tone(double frequency, double seconds) {
    play_tone(frequency, seconds);
    // A tone cut short by a stop signal: the game ends now, not after the tune.
    end_if_stopped();
}

void terminal_bell() {
    if (!play_beep()) ::beep();
}

bool locale_is_utf8() {
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

} // namespace

int run_in_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("capitolium: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    std::setlocale(LC_ALL, "");
    // Only the characters follow the player's locale: numbers on screen and in
    // the saved files always have a decimal point, never a comma.
    std::setlocale(LC_NUMERIC, "C");
    utf8 = locale_is_utf8();
    install_terminal_signals();
    start_speaker();
    SCREEN *term = newterm(nullptr, stdout, stdin);
    if (term == nullptr) {
        close_audio();
        const char *name = std::getenv("TERM");
        std::fprintf(stderr, "capitolium: cannot use the terminal type \"%s\"\n",
                     name != nullptr ? name : "");
        return 1;
    }
    set_term(term);
    remember_terminal_reset();
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(25);
    display_start(utf8);

    install_default_platform(); // the time of day from the clock
    platform.await_input = terminal_await_input;
    platform.present = terminal_present;
    platform.tone = terminal_tone;
    platform.bell = terminal_bell;

    int status = run_program();
    std::string message = last_exit_message();

    endwin();
    forget_terminal_reset();
    delscreen(term);
    close_audio();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

} // namespace cap
