// SPDX-License-Identifier: MIT
#include "frontend/reader/reader.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "console/keyboard.h"
#include "console/narration.h"
#include "console/screen.h"
#include "frontend/audio/audio.h"
#include "frontend/reader/reader_voice.h"
#include "frontend/terminal/keys.h"
#include "frontend/terminal/terminal_signals.h"
#include "game/program.h"
#include "platform/frontend.h"
#include "platform/utf8.h"
#include "prompt/flow.h"

namespace cap {

namespace {

bool utf8 = false;
bool input_ended = false;
std::string pending; // bytes typed and not yet made keys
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
    const int sig = pending_stop_signal();
    if (sig != 0) throw EndProgram{128 + sig, ""};
    // Nobody is left to answer (once every key typed has been taken) or to hear.
    if ((input_ended && pending.empty() && !key_waiting()) || output_gone)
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
        pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) input_ended = true;
    return false;
}

// The next byte, waiting briefly for the rest of a key that has begun; -1 for none.
int next_byte(int timeout_ms) {
    if (pending.empty() && !read_bytes(timeout_ms)) return -1;
    if (pending.empty()) return -1;
    const int b = static_cast<unsigned char>(pending[0]);
    pending.erase(0, 1);
    return b;
}

// An Esc alone is the Esc key; what comes with it at once is a sequence of a
// key the game may not know, never an Esc that would end the game.
std::string escape_key() {
    std::u32string rest;
    while (rest.size() < 32 && escape_sequence_continues(rest)) {
        const int b = next_byte(25);
        if (b < 0) break;
        rest.push_back(static_cast<char32_t>(b));
    }
    return key_from_escape(rest);
}

// Makes keys of the bytes that have come.
void take_keys() {
    for (int b = next_byte(0); b >= 0; b = next_byte(0)) {
        std::string key;
        if (b == 27) {
            key = escape_key();
        } else if (b == '\n' && !pending.empty() && pending[0] == '\r') {
            pending.erase(0, 1); // one Enter for CR LF and LF CR alike
            key = "\r";
        } else if (b == '\r' && !pending.empty() && pending[0] == '\n') {
            pending.erase(0, 1);
            key = "\r";
        } else if (b < 128) {
            key = key_from_char(static_cast<char32_t>(b), utf8);
        } else if (utf8) {
            Utf8Decoder d;
            d.take(static_cast<unsigned char>(b));
            while (d.state() == Utf8Decoder::Incomplete) {
                const int more = next_byte(10);
                if (more < 0) break;
                if (!d.take(static_cast<unsigned char>(more))) {
                    pending.insert(pending.begin(), static_cast<char>(more));
                    break;
                }
            }
            if (d.state() == Utf8Decoder::Complete) key = key_from_char(d.code_point(), true);
        }
        push_key(key);
    }
}

void speak() {
    write_out(voice->speak(narrator.at_wait(screen)));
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

bool locale_is_utf8() {
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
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

} // namespace

int run_with_screen_reader() {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    utf8 = locale_is_utf8();
    // A closed pipe is an error of the write, not a signal that kills the game.
    std::signal(SIGPIPE, SIG_IGN);
    install_terminal_signals(); // remembers the terminal's settings
    remember_terminal_reset();  // only the settings: no sequence was sent
    take_keys_one_by_one();
    set_audio_interruption([] { return pending_stop_signal() != 0; });
    start_audio();

    ReaderVoice reader_voice(utf8);
    voice = &reader_voice;
    install_default_platform();
    platform.await_input = reader_await_input;
    platform.await_input_for = reader_await_input_for;
    platform.check_stop = reader_check_stop;
    platform.present = reader_present;
    platform.key_wait = speak;
    platform.tone = play_tone;
    platform.bell = reader_bell;

    const int status = run_program();
    write_out(reader_voice.finish());
    voice = nullptr;
    emergency_terminal_reset(); // the settings from before, as on every way out
    forget_terminal_reset();
    close_audio();
    const std::string &message = last_exit_message();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

} // namespace cap
