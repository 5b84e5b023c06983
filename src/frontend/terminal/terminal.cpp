// SPDX-License-Identifier: MIT
// The player's terminal: ncurses shows the screen model and delivers the keys.
#define NCURSES_NOMACROS
#include "frontend/terminal/terminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <curses.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "console/keyboard.h"
#include "frontend/audio/audio.h"
#include "frontend/common/run_game.h"
#include "frontend/common/stop_signals.h"
#include "frontend/common/text_locale.h"
#include "frontend/terminal/escape_sequence.h"
#include "frontend/terminal/keys.h"
#include "frontend/terminal/size_signal.h"
#include "frontend/terminal/terminal_display.h"
#include "frontend/terminal/terminal_signals.h"
#include "platform/services.h"
#include "platform/utf8.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

bool utf8 = false;
// The speaker gets ready beside the title screen; SDL is loaded when a tone is due.
void start_speaker() {
    set_audio_interruption([] { return pending_stop_signal() != 0; });
    start_audio();
}

// Keys typed while the terminal is too small for the game answer nothing: the
// player cannot see the question, so they are dropped. Esc is the exception,
// as the size message says: it ends the program at the next wait for a key.
bool escape_while_small = false;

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

bool hung_up = false;

// Looked at before every key is taken and during every wait, so that a stop
// request acts at once, whatever was typed ahead.
void terminal_check_stop() {
    end_if_stopped();
    // A closed terminal: nobody is left to answer.
    if (hung_up) throw EndProgram{128 + SIGHUP, ""};
}

bool terminal_hung_up() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

enum class Read { Key, Nothing, Resized };

// An Esc that ncurses did not match. What came with it (within the Esc delay)
// is already waiting: nothing more is the Esc key, at once. Once a control
// sequence has begun, its rest is awaited, for a link that delivers it in
// pieces; a sequence the game has no key for is dropped whole. Alt with a key,
// or a key the terminal description lacks, must not end the game as Esc does.
std::string escape_key() {
    EscapeSequence sequence;
    long long deadline = 0;
    for (;;) {
        int timeout = 0;
        if (sequence.awaiting_sequence()) {
            if (deadline == 0) deadline = now_ms() + kEscapeSequenceMs;
            timeout = static_cast<int>(std::max(0LL, deadline - now_ms()));
        }
        wtimeout(stdscr, timeout);
        errno = 0;
        const int c = wgetch(stdscr);
        if (c == ERR) {
            // A signal that asks for nothing (the window's size) leaves the wait on.
            if (errno == EINTR && pending_stop_signal() == 0 && sequence.awaiting_sequence() &&
                now_ms() < deadline)
                continue;
            return sequence.cut_short();
        }
        if (c > 255) {
            if (c == KEY_RESIZE) {
                display_resized();
                return "";
            }
            // Alt with a key ncurses knows (Alt-Up arrives as Esc and Up) is no
            // key of the game's; after a broken sequence it is the next key.
            return sequence.awaiting_sequence() ? key_from_code(c) : "";
        }
        if (sequence.take(static_cast<char32_t>(c)) == EscapeSequence::Done) return sequence.key();
    }
}

// The rest of a UTF-8 character whose first byte has come. The bytes of one
// character arrive together; a sequence that is cut short or broken is
// dropped at once, and a byte that does not belong to it is read again as
// the start of the next key.
char32_t utf8_rest(int lead) {
    Utf8Decoder d;
    d.take(static_cast<unsigned char>(lead));
    wtimeout(stdscr, 10);
    while (d.state() == Utf8Decoder::Incomplete) {
        int c = wgetch(stdscr);
        if (c == ERR) return kNoCharacter;
        if (c > 255 || !d.take(static_cast<unsigned char>(c))) {
            ungetch(c);
            return kNoCharacter;
        }
    }
    return d.state() == Utf8Decoder::Complete ? d.code_point() : kNoCharacter;
}

// A size change seen by the game's own handler: ncurses is told the new size
// and the screen is painted anew at the next show.
bool take_resize() {
    if (!take_size_change()) return false;
    int lines = 0, cols = 0;
    if (terminal_size(lines, cols)) resize_term(lines, cols);
    display_resized();
    return true;
}

// Waits until a key or a size change may be read, a signal comes or the time
// is up (-1: no limit). The pipe closes the gap between looking for a size
// change and starting to wait.
void wait_for_input(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {size_change_fd(), POLLIN, 0}};
    poll(fds, 2, timeout_ms);
}

// One read with the given timeout (-1: until something happens). Never
// throws: only the wait for a key ends the game.
Read read_key(int timeout_ms) {
    if (hung_up) return Read::Nothing;
    if (take_resize()) return Read::Resized;
    // Bytes, decoded here: a byte the locale's encoding does not allow must
    // cost nothing but itself. What ncurses holds already comes first.
    wtimeout(stdscr, 0);
    errno = 0;
    int ch = wgetch(stdscr);
    if (ch == ERR && timeout_ms != 0) {
        wait_for_input(timeout_ms);
        if (take_resize()) return Read::Resized;
        errno = 0;
        ch = wgetch(stdscr);
    }
    if (ch == ERR) {
        if (errno != EINTR && pending_stop_signal() == 0 && terminal_hung_up()) hung_up = true;
        return Read::Nothing;
    }
    if (ch == KEY_RESIZE) {
        display_resized();
        return Read::Resized;
    }
    std::string key;
    if (ch > 255)
        key = key_from_code(ch);
    else if (ch == 27)
        key = escape_key();
    else if (ch < 128)
        key = key_from_char(static_cast<char32_t>(ch), utf8);
    else if (utf8) {
        const char32_t c = utf8_rest(ch);
        if (c != kNoCharacter) key = key_from_char(c, true);
    }
    if (key.empty()) return Read::Nothing;
    if (display_fits())
        type_key(key);
    else if (is_escape(key))
        escape_while_small = true;
    return Read::Key;
}

// Takes in whatever was typed meanwhile, without waiting: the key queue keeps
// what it has room for, and the rest is dropped now, as the keyboard of the
// PC drops keys while the game is busy. Bounded by what a terminal buffers,
// so that a storm of keys cannot hold the game here.
void take_typed_keys() {
    for (int i = 0; i < 4096; ++i)
        if (read_key(0) == Read::Nothing) break;
}

void terminal_await_input() {
    await_sound();
    for (;;) {
        terminal_check_stop();
        if (escape_while_small) quit_on_escape();
        if (key_waiting()) return;
        show();
        int timeout = display_fits() && display_has_blinking() ? ms_to_next_blink() : -1;
        if (read_key(timeout) == Read::Key && display_fits()) {
            take_typed_keys();
            return;
        }
    }
}

// A timed wait (for another game's lock): keys that come are taken in.
void terminal_await_input_for(double seconds) {
    await_sound();
    terminal_check_stop();
    if (escape_while_small) quit_on_escape();
    if (key_waiting()) return;
    show();
    if (read_key(static_cast<int>(seconds * 1000)) == Read::Key) take_typed_keys();
}

void terminal_present() {
    await_sound_before_change();
    take_typed_keys();
    show();
}

void terminal_bell() {
    if (!play_beep()) ::beep();
}

bool can_address_cursor() {
    const char *cup = tigetstr(const_cast<char *>("cup"));
    return cup != nullptr && cup != reinterpret_cast<const char *>(-1);
}

SCREEN *terminal_screen = nullptr;

void close_terminal() {
    endwin();
    forget_terminal_reset();
    delscreen(terminal_screen);
    close_audio();
}

} // namespace

int run_in_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("capitolium: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    utf8 = take_players_locale();
    install_terminal_signals();
    watch_terminal_size();
    start_speaker();
    SCREEN *term = newterm(nullptr, stdout, stdin);
    if (term != nullptr && !can_address_cursor()) {
        // A terminal that cannot place the cursor (TERM=dumb) would show a
        // blank screen: it is refused like an unknown one.
        endwin();
        delscreen(term);
        term = nullptr;
    }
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
    // Ctrl-S and Ctrl-Q are keys of the game, not flow control that freezes
    // it; the settings from before are put back on every way out.
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) == 0) {
        settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        def_prog_mode();
    }
    display_start(utf8);

    terminal_screen = term;
    // The speaker's tones end early on a stop request.
    return run_game({.await_input = terminal_await_input,
                     .await_input_for = terminal_await_input_for,
                     .present = terminal_present,
                     .check_stop = terminal_check_stop,
                     .tone = play_tone,
                     .bell = terminal_bell},
                    close_terminal);
}

} // namespace cap
