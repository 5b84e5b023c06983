// SPDX-License-Identifier: MIT
#include "frontend/window/window_test_outputs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "console/screen.h"
#include "frontend/window/window_state.h"

namespace cap {

namespace {

// Writes two optional records of the window: a log of timed lines, and a state file with one
// frame's phases, geometry and cells. open_test_outputs fills the shared `outputs` from the
// environment, and an unset or empty variable leaves its half off, so the matching writers return
// at once. The log stays open until close_test_outputs, while the state goes to a temporary file
// that is renamed over the last one, so a reader never meets half a frame.
struct TestOutputs {
    std::FILE *log = nullptr;
    std::string state_path;
    // What the state file holds now.
    unsigned long written_version = 0;
    // -1 matches no real size or flag, so the first comparison in write_state always finds a
    // change.
    int written_w = -1, written_h = -1, written_full = -1;
};

TestOutputs outputs;

// Builds one line of names and values, then one line for each row of cells. Much of it comes from
// the global screen rather than the arguments, so it describes the model at the moment of the
// call.
std::string state_text(unsigned long frame, bool blink, bool cursor, const ScreenFit &place, int w,
                       int h, bool full) {
    std::string text =
        "frame " + std::to_string(frame) + " blink " + std::to_string(blink) + " cursor " +
        std::to_string(cursor) + " border " + std::to_string(screen.border & 15) + " fullscreen " +
        std::to_string(full) + " cursor_visible " + std::to_string(screen.cursor_visible) +
        " row " + std::to_string(screen.row) + " col " + std::to_string(screen.col) + " scale " +
        std::to_string(place.factor) + " smooth " + std::to_string(place.smooth) +
        " screen_width " + std::to_string(place.width) + " screen_height " +
        std::to_string(place.height) + " x " + std::to_string(place.x) + " y " +
        std::to_string(place.y) + " width " + std::to_string(w) + " height " + std::to_string(h) +
        "\n";
    static const char kHex[] = "0123456789abcdef";
    for (const auto &row : screen.cells) {
        for (const Cell &c : row)
            for (std::uint8_t b : {c.code, c.fg, c.bg}) {
                // Two digits a byte, high half first: code 65, foreground 15, background 1 come
                // out as "410f01".
                text += kHex[b >> 4];
                text += kHex[b & 15];
            }
        text += '\n';
    }
    return text;
}

} // namespace

void open_test_outputs() {
    if (const char *p = std::getenv("CAPITOLIUM_WINDOW_LOG"); p && *p) {
        outputs.log = std::fopen(p, "we");
        // Line buffering passes each line on as it ends, so the log can be followed while the game
        // runs.
        if (outputs.log) std::setvbuf(outputs.log, nullptr, _IOLBF, 0);
    }
    if (const char *p = std::getenv("CAPITOLIUM_WINDOW_STATE"); p && *p) outputs.state_path = p;
}

void close_test_outputs() {
    log_line("closed", 1);
    if (outputs.log) std::fclose(outputs.log);
    // Later log calls test this pointer and do nothing.
    outputs.log = nullptr;
}

void log_line(const char *what, unsigned long n) {
    if (outputs.log) std::fprintf(outputs.log, "%s %.3f %lu\n", what, window_now_ms(), n);
}

void log_frame(unsigned long n, double draw, double send, bool whole, int w, int h) {
    if (outputs.log)
        std::fprintf(outputs.log, "frame %.3f %lu %.3f %.3f %d %d %d\n", window_now_ms(), n, draw,
                     send, whole, w, h);
}

void write_state(unsigned long frame, bool blink, bool cursor, const ScreenFit &place, int w, int h,
                 bool fullscreen) {
    TestOutputs &o = outputs;
    if (o.state_path.empty()) return;
    const int full = fullscreen;
    // Frame 1 is written regardless, replacing a file left by an earlier run. Phases are not
    // compared: after a change at frame 5, unchanged frames 6 to 9 leave the file saying frame 5.
    if (frame > 1 && screen.version == o.written_version && w == o.written_w && h == o.written_h &&
        full == o.written_full)
        return;
    o.written_version = screen.version;
    o.written_w = w;
    o.written_h = h;
    o.written_full = full;
    const std::string text = state_text(frame, blink, cursor, place, w, h, fullscreen);
    const std::string temporary = o.state_path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // A short write leaves the previous state file in place.
    if (whole) rename(temporary.c_str(), o.state_path.c_str());
}

} // namespace cap
