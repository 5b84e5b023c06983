// SPDX-License-Identifier: MIT
#include "frontend/reader/reader.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/narration.h"
#include "console/recording.h"
#include "console/screen.h"
#include "frontend/audio/audio.h"
#include "frontend/common/run_game.h"
#include "frontend/common/stop_signals.h"
#include "frontend/common/text_locale.h"
#include "frontend/reader/reader_voice.h"
#include "frontend/terminal/escape_sequence.h"
#include "frontend/terminal/keys.h"
#include "frontend/terminal/terminal_signals.h"
#include "platform/pc_keys.h"
#include "platform/services.h"
#include "platform/utf8.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

bool utf8 = false;
bool input_ended = false;
std::deque<char> pending; // bytes typed and not yet made keys
Narrator narrator;
ReaderVoice *voice = nullptr;

// Everything is written, whatever the terminal takes at a time; a reader that
// has gone away (a closed pipe) ends the game at its next wait.
bool output_gone = false;
void write_out(const std::string &s) {
    std::size_t done = 0;
    while (done < s.size() && !output_gone) {
        const ssize_t n = write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            output_gone = true;
    }
}

void reader_check_stop() {
    end_if_stopped();
    // Nobody is left to answer (once every key typed has been taken) or to hear.
    if ((input_ended && pending.empty() && !key_waiting() && !replay_running()) || output_gone)
        throw EndProgram{128 + SIGHUP, ""};
}

// Waits up to timeout_ms (-1: for ever) for bytes; false when none came.
bool read_bytes(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
        pending.insert(pending.end(), buffer, buffer + n);
        return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) input_ended = true;
    return false;
}

// The next byte, waiting briefly for the rest of a key that has begun; -1 for none.
int next_byte(int timeout_ms) {
    if (pending.empty() && !read_bytes(timeout_ms)) return -1;
    if (pending.empty()) return -1;
    const int b = static_cast<unsigned char>(pending.front());
    pending.pop_front();
    return b;
}

// The width the lines are cut to, asked anew each time: the terminal may change.
int width() {
    winsize w{};
    const int columns =
        isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 ? w.ws_col : 0;
    return reader_width(columns, std::getenv("COLUMNS"));
}

// F2, F3 and F4 say again the whole screen, the accounts and the last message:
// keys of the narration, never handed to the game. False for any other key.
bool said_again(const std::string &key) {
    if (key == named_key(NamedKey::F2))
        write_out(voice->again(narrator.whole_screen(screen), width()));
    else if (key == named_key(NamedKey::F3))
        write_out(voice->again(narrator.accounts(screen), width()));
    else if (key == named_key(NamedKey::F4))
        write_out(voice->again(narrator.last_message(), width()));
    else
        return false;
    return true;
}

// An Esc alone is the Esc key; a sequence that follows it is read whole, as
// the terminal front-end reads it, and gives its key or none.
std::string escape_key() {
    EscapeSequence sequence;
    for (;;) {
        const int b = next_byte(sequence.awaiting_sequence() ? kEscapeSequenceMs : 25);
        if (b < 0) return sequence.cut_short();
        if (sequence.take(static_cast<char32_t>(b)) == EscapeSequence::Done) return sequence.key();
    }
}

// Makes keys of the bytes that have come: the key queue keeps what it has room
// for, and the rest is dropped now, as the keyboard of the PC drops keys while
// the game is busy. Bounded by what a pipe buffers, so that a storm of keys
// cannot hold the game here.
void take_keys() {
    for (int taken = 0; taken < 65536; ++taken) {
        const int b = next_byte(0);
        if (b < 0) break;
        std::string key;
        if (b == 27) {
            key = escape_key();
        } else if (b == '\n' && !pending.empty() && pending[0] == '\r') {
            pending.pop_front(); // one Enter for CR LF and LF CR alike
            key.push_back('\r'); // not key = "\r": GCC 12 -O3 warns falsely (-Wrestrict)
        } else if (b == '\r' && !pending.empty() && pending[0] == '\n') {
            pending.pop_front();
            key.push_back('\r');
        } else if (b < 128) {
            key = key_from_char(static_cast<char32_t>(b), utf8);
        } else if (utf8) {
            Utf8Decoder d;
            d.take(static_cast<unsigned char>(b));
            while (d.state() == Utf8Decoder::Incomplete) {
                const int more = next_byte(10);
                if (more < 0) break;
                if (!d.take(static_cast<unsigned char>(more))) {
                    pending.push_front(static_cast<char>(more));
                    break;
                }
            }
            if (d.state() == Utf8Decoder::Complete) key = key_from_char(d.code_point(), true);
        }
        if (!said_again(key)) type_key(key);
    }
}

void speak() {
    write_out(voice->speak(narrator.at_wait(screen, last_key_taken()), width()));
}

void reader_await_input() {
    for (;;) {
        reader_check_stop();
        take_keys();
        if (key_waiting()) return;
        read_bytes(-1);
    }
}

void reader_await_input_for(double seconds) {
    reader_check_stop();
    take_keys();
    if (key_waiting()) return;
    speak();
    if (read_bytes(static_cast<int>(seconds * 1000))) take_keys();
}

void reader_present() {
    narrator.observe(screen);
}

void reader_bell() {
    if (!play_beep()) write_out("\a");
}

// Keys one by one as they are typed, not echoed by the terminal (the game
// echoes what it accepts); Ctrl-C still signals. Put back on every way out.
void take_keys_one_by_one() {
    termios t{};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &t) != 0) return;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

// The prompt's line ended, the terminal's settings put back.
void close_reader() {
    write_out(voice->finish());
    emergency_terminal_reset();
    forget_terminal_reset();
    close_audio();
}

} // namespace

int run_with_screen_reader(bool verbatim) {
    utf8 = take_players_locale();
    install_terminal_signals(); // remembers the terminal's settings
    remember_terminal_reset();  // only the settings: no sequence was sent
    take_keys_one_by_one();
    set_audio_interruption([] { return pending_stop_signal() != 0; });
    start_audio();

    narrator = Narrator(verbatim ? Wording::Verbatim : Wording::Spoken);
    static ReaderVoice reader_voice(utf8);
    reader_voice = ReaderVoice(utf8);
    voice = &reader_voice;
    // The speaker's tones end early on a stop request.
    return run_game({.await_input = reader_await_input,
                     .await_input_for = reader_await_input_for,
                     .present = reader_present,
                     .key_wait = speak,
                     .check_stop = reader_check_stop,
                     .tone = play_tone,
                     .bell = reader_bell},
                    close_reader);
}

} // namespace cap
