// SPDX-License-Identifier: MIT
// The game in a window of its own: SDL's video shows the screen model as the
// colour text mode draws it, pixel by pixel, and delivers the keys.
//
// Waiting costs nothing: the program sleeps in SDL's event wait, woken by a key,
// by the window system, by a stop signal, or (only while something on the screen
// blinks) at the next blink edge. A frame is drawn only when the model changed
// or a blink phase turned, and then only the cells that changed are sent.
#include "frontend/window/window.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/audio/audio.h"
#include "frontend/common/run_game.h"
#include "frontend/common/stop_signals.h"
#include "frontend/window/console_font.h"
#include "frontend/window/sdl_video.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_layout.h"
#include "platform/frontend.h"
#include "prompt/flow.h"
#include "render/text_screen.h"

namespace cap {

namespace {

const sdlv::Video *sdl = nullptr;
sdlv::Window *window = nullptr;

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// ---- Signals ---------------------------------------------------------------
// The stop signals are blocked in every thread (they inherit the mask of the
// first) and taken by one thread of their own with sigwait, which wakes the
// event wait through SDL's queue: a signal handler could not.

std::atomic<bool> events_ready{false};

// Wakes the event wait, so that a stop request acts at once.
void wake_events() {
    if (events_ready.load()) {
        sdlv::Event e{};
        e.type = sdlv::kUserEvent;
        sdl->PushEvent(&e);
    }
}

void wait_for_signals() {
    const sigset_t set = stop_signal_set();
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        if (!note_stop_signal(sig)) die_of_signal(sig);
        wake_events();
    }
}

void take_stop_signals() {
    const sigset_t set = stop_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A file-size limit makes a write fail like a full disk (reported, the old
    // files kept) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::thread(wait_for_signals).detach();
}

void end_if_stopped() {
    int sig = pending_stop_signal();
    if (sig != 0) throw EndProgram{128 + sig, ""};
}

// ---- For tests and benchmarks ----------------------------------------------
// CAPITOLIUM_WINDOW_LOG names a file that gets a line for every key taken in
// and every frame sent, with the time; CAPITOLIUM_WINDOW_STATE a file that
// holds, after every frame, what that frame showed (the phases, where the
// screen sits in the window, and every cell), replaced whole each time.

std::FILE *log_file = nullptr;
std::string state_path;

void open_test_outputs() {
    if (const char *p = std::getenv("CAPITOLIUM_WINDOW_LOG"); p && *p) {
        log_file = std::fopen(p, "we");
        if (log_file) std::setvbuf(log_file, nullptr, _IOLBF, 0);
    }
    if (const char *p = std::getenv("CAPITOLIUM_WINDOW_STATE"); p && *p) state_path = p;
}

void log_line(const char *what, unsigned long n) {
    if (log_file) std::fprintf(log_file, "%s %.3f %lu\n", what, now_ms(), n);
}

void write_state(unsigned long frame, bool blink, bool cursor, const ScreenPlace &place, int w,
                 int h) {
    if (state_path.empty()) return;
    // Written when the model or the window changed, not at every blink: the
    // phases it names are those of that frame.
    static unsigned long written_version = 0;
    static int written_w = -1, written_h = -1, written_full = -1;
    const int full = (sdl->GetWindowFlags(window) & sdlv::kWindowFullscreen) != 0;
    if (frame > 1 && screen.version == written_version && w == written_w && h == written_h &&
        full == written_full)
        return;
    written_version = screen.version;
    written_w = w;
    written_h = h;
    written_full = full;
    std::string text = "frame " + std::to_string(frame) + " blink " + std::to_string(blink) +
                       " cursor " + std::to_string(cursor) + " border " +
                       std::to_string(screen.border & 15) + " fullscreen " + std::to_string(full) +
                       " cursor_visible " + std::to_string(screen.cursor_visible) + " row " +
                       std::to_string(screen.row) + " col " + std::to_string(screen.col) +
                       " scale " + std::to_string(place.scale) + " x " + std::to_string(place.x) +
                       " y " + std::to_string(place.y) + " width " + std::to_string(w) +
                       " height " + std::to_string(h) + "\n";
    static const char kHex[] = "0123456789abcdef";
    for (const auto &row : screen.cells) {
        for (const Cell &c : row)
            for (std::uint8_t b : {c.code, c.fg, c.bg}) {
                text += kHex[b >> 4];
                text += kHex[b & 15];
            }
        text += '\n';
    }
    const std::string temporary = state_path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (whole) rename(temporary.c_str(), state_path.c_str());
}

// ---- Drawing -----------------------------------------------------------------

struct View {
    Glyphs glyphs{};
    sdlv::Surface *surface = nullptr;
    ScreenPlace place;
    std::uint32_t mapped[16] = {};
    bool full = true; // the next frame draws the whole window, margin and all
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(kImageBytes);
    std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(kImageBytes);
    bool drawn_any = false;
    unsigned long drawn_version = 0;
    bool drawn_blink = false, drawn_cursor = false;
    int drawn_border = -1;
    unsigned long frames = 0;
    int failures = 0;                // frames in a row the window refused
    std::vector<int> touched;        // cells (row * 80 + column, from 0) drawn anew this frame
    std::vector<std::uint32_t> line; // one scaled scan line in the window's pixels
};

View view;

std::string sdl_error() {
    const char *e = sdl->GetError();
    return e != nullptr && *e != '\0' ? e : "unknown error";
}

[[noreturn]] void lost_window(const std::string &what) {
    throw EndProgram{1, "capitolium: the window cannot be drawn: " + what + ": " + sdl_error()};
}

bool get_surface() {
    view.surface = sdl->GetWindowSurface(window);
    if (view.surface == nullptr) return false;
    const int bytes = view.surface->format->BytesPerPixel;
    if (bytes < 2 || bytes > 4) {
        view.surface = nullptr;
        throw EndProgram{1, "capitolium: the window cannot be drawn: its pixels have " +
                                std::to_string(bytes) + " bytes"};
    }
    view.place = place_screen(view.surface->w, view.surface->h);
    for (int i = 0; i < 16; ++i) {
        const Rgb c = text_colour(i);
        view.mapped[i] = sdl->MapRGB(view.surface->format, c.r, c.g, c.b);
    }
    view.full = true;
    return true;
}

// The window's pixel for an image pixel (always one of the 16 colours).
std::uint32_t window_pixel(const std::uint8_t *rgba) {
    for (int i = 0; i < 16; ++i) {
        const Rgb c = text_colour(i);
        if (c.r == rgba[0] && c.g == rgba[1] && c.b == rgba[2]) return view.mapped[i];
    }
    return view.mapped[0];
}

void store(std::uint8_t *to, std::uint32_t pixel, int bytes) {
    std::memcpy(to, &pixel, static_cast<std::size_t>(bytes)); // the low bytes, as SDL keeps them
}

// Fills a rectangle of the window (clipped to it) with one pixel value.
void fill(int x, int y, int w, int h, std::uint32_t pixel) {
    sdlv::Surface *s = view.surface;
    const int bytes = s->format->BytesPerPixel;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(s->w, x + w), y1 = std::min(s->h, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        auto *row =
            static_cast<std::uint8_t *>(s->pixels) + static_cast<std::ptrdiff_t>(yy) * s->pitch;
        for (int xx = x0; xx < x1; ++xx) store(row + xx * bytes, pixel, bytes);
    }
}

// Sends image columns [cx0, cx1) of image rows [iy0, iy1) to the window,
// scaled; returns the window rectangle they cover (clipped).
sdlv::Rect blit(int cx0, int cx1, int iy0, int iy1) {
    sdlv::Surface *s = view.surface;
    const int bytes = s->format->BytesPerPixel;
    const int k = view.place.scale;
    const int wx0 = view.place.x + cx0 * k;
    const int x0 = std::max(0, wx0), x1 = std::min(s->w, view.place.x + cx1 * k);
    if (x1 <= x0) return {0, 0, 0, 0};
    view.line.resize(static_cast<std::size_t>(x1 - x0));
    int top = s->h, bottom = 0;
    for (int iy = iy0; iy < iy1; ++iy) {
        const std::uint8_t *src =
            view.image.data() + (static_cast<std::size_t>(iy) * kScreenWidth) * 4;
        for (int x = x0; x < x1; ++x)
            view.line[static_cast<std::size_t>(x - x0)] =
                window_pixel(src + static_cast<std::size_t>((x - view.place.x) / k) * 4);
        for (int r = 0; r < k; ++r) {
            const int y = view.place.y + iy * k + r;
            if (y < 0 || y >= s->h) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            auto *row =
                static_cast<std::uint8_t *>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            if (bytes == 4) {
                std::memcpy(row + x0 * 4, view.line.data(), view.line.size() * 4);
            } else {
                for (int x = x0; x < x1; ++x)
                    store(row + x * bytes, view.line[static_cast<std::size_t>(x - x0)], bytes);
            }
        }
    }
    if (bottom <= top) return {0, 0, 0, 0};
    return {x0, top, x1 - x0, bottom - top};
}

std::size_t cell_line_offset(int row, int col, int line) {
    return ((static_cast<std::size_t>(row) * kGlyphHeight + line) * kScreenWidth +
            static_cast<std::size_t>(col) * kGlyphWidth) *
           4;
}

void copy_cell_to_shown(int row, int col) {
    for (int line = 0; line < kGlyphHeight; ++line) {
        const std::size_t at = cell_line_offset(row, col, line);
        std::memcpy(view.shown.data() + at, view.image.data() + at, kGlyphWidth * 4);
    }
}

bool cell_changed(int row, int col) {
    for (int line = 0; line < kGlyphHeight; ++line) {
        const std::size_t at = cell_line_offset(row, col, line);
        if (std::memcmp(view.image.data() + at, view.shown.data() + at, kGlyphWidth * 4) != 0)
            return true;
    }
    return false;
}

// Brings the window up to date with the model and the blink phases; sends
// nothing when nothing changed.
void draw() {
    const double now = now_ms();
    const auto ms = static_cast<long long>(now);
    const bool blink = blink_phase_on(ms), cursor = cursor_phase_on(ms);
    const bool blinks = has_blinking_cells(screen), cursor_blinks = cursor_shown(screen);
    const bool model_changed = !view.drawn_any || screen.version != view.drawn_version;
    const bool phase_turned =
        (blinks && blink != view.drawn_blink) || (cursor_blinks && cursor != view.drawn_cursor);
    if (!view.full && !model_changed && !phase_turned && view.surface != nullptr) return;
    if (view.surface == nullptr && !get_surface()) lost_window("no surface");

    // The cells to compare with what the window shows: all after a change of
    // the model, else only those the phases touch.
    std::vector<int> &touched = view.touched;
    touched.clear();
    if (model_changed || view.full) {
        render_text_screen(screen, view.glyphs, blink, cursor, view.image.data());
        for (int i = 0; i < kRows * kCols; ++i) touched.push_back(i);
    } else {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                if (screen.at(r, c).fg >= 16) touched.push_back((r - 1) * kCols + c - 1);
        if (cursor_blinks)
            touched.push_back((std::clamp(screen.row, 1, kRows) - 1) * kCols +
                              std::clamp(screen.col, 1, kCols) - 1);
        for (int i : touched)
            render_cell(screen, view.glyphs, i / kCols + 1, i % kCols + 1, blink, cursor,
                        view.image.data());
    }
    const int border = screen.border & 15;
    if (border != view.drawn_border) view.full = true;

    int status = 0;
    if (view.full) {
        fill(0, 0, view.surface->w, view.surface->h, view.mapped[border]);
        blit(0, kScreenWidth, 0, kScreenHeight);
        status = sdl->UpdateWindowSurface(window);
    } else {
        // One rectangle a text row, from its first changed cell to its last.
        int first[kRows], last[kRows];
        std::fill(first, first + kRows, kCols);
        std::fill(last, last + kRows, -1);
        for (int i : touched) {
            const int r = i / kCols, c = i % kCols;
            if (!cell_changed(r, c)) continue;
            first[r] = std::min(first[r], c);
            last[r] = std::max(last[r], c);
        }
        sdlv::Rect rects[kRows];
        int count = 0;
        for (int r = 0; r < kRows; ++r) {
            if (last[r] < 0) continue;
            sdlv::Rect rect = blit(first[r] * kGlyphWidth, (last[r] + 1) * kGlyphWidth,
                                   r * kGlyphHeight, (r + 1) * kGlyphHeight);
            if (rect.w > 0 && rect.h > 0) rects[count++] = rect;
        }
        if (count > 0) status = sdl->UpdateWindowSurfaceRects(window, rects, count);
    }
    if (status != 0) {
        // The surface went with a change of size the events have not told yet.
        if (++view.failures > 100) lost_window("sending a frame failed");
        view.surface = nullptr;
        view.full = true;
        return;
    }
    if (touched.size() == static_cast<std::size_t>(kRows * kCols)) {
        view.shown = view.image;
    } else {
        for (int i : touched) copy_cell_to_shown(i / kCols, i % kCols);
    }
    view.failures = 0;
    view.full = false;
    view.drawn_any = true;
    view.drawn_version = screen.version;
    view.drawn_blink = blink;
    view.drawn_cursor = cursor;
    view.drawn_border = border;
    ++view.frames;
    log_line("frame", view.frames);
    write_state(view.frames, blink, cursor, view.place, view.surface->w, view.surface->h);
}

// ---- Events ----------------------------------------------------------------

bool swallow_text = false;
bool closed = false;
int keys_taken = 0;

void toggle_fullscreen() {
    const bool full = sdl->GetWindowFlags(window) & sdlv::kWindowFullscreen;
    sdl->SetWindowFullscreen(window, full ? 0 : sdlv::kWindowFullscreenDesktop);
    view.surface = nullptr;
    view.full = true;
}

void take_key(const std::string &key) {
    type_key(key);
    ++keys_taken;
    log_line("key", static_cast<unsigned long>(keys_taken));
}

void handle(const sdlv::Event &e) {
    switch (e.type) {
    case sdlv::kQuit:
        closed = true;
        break;
    case sdlv::kWindowEvent:
        if (e.window.event == sdlv::kWindowEventClose) closed = true;
        if (e.window.event == sdlv::kWindowEventSizeChanged) view.surface = nullptr;
        if (e.window.event == sdlv::kWindowEventExposed ||
            e.window.event == sdlv::kWindowEventSizeChanged)
            view.full = true;
        break;
    case sdlv::kKeyDown: {
        const sdlv::Keysym &k = e.key.keysym;
        WindowKey key = key_from_sdl_press(k.scancode, k.sym, k.mod, e.key.repeat != 0);
        swallow_text = key.swallow_text;
        if (key.fullscreen) toggle_fullscreen();
        if (key.stop) note_stop_signal(SIGINT); // Ctrl-C, as in the terminal
        if (!key.key.empty()) take_key(key.key);
        break;
    }
    case sdlv::kTextInput:
        if (swallow_text) {
            swallow_text = false;
            break;
        }
        for (const std::string &key : keys_from_sdl_text(e.text.text)) take_key(key);
        break;
    default:
        break;
    }
}

// Handles what is queued without waiting.
void pump() {
    sdlv::Event e;
    for (int i = 0; i < 256 && sdl->PollEvent(&e) == 1; ++i) handle(e);
}

// Closing the window ends the game as Esc does: nothing is written.
void end_if_closed() {
    if (closed) quit_on_escape();
}

void window_await_input() {
    for (;;) {
        end_if_stopped();
        end_if_closed();
        if (key_waiting()) return;
        draw();
        const int before = keys_taken;
        sdlv::Event e;
        const int timeout =
            view.full ? 0 : ms_to_next_phase_turn(screen, static_cast<long long>(now_ms()));
        if (sdl->WaitEventTimeout(&e, timeout) == 1) {
            handle(e);
            pump();
        }
        if (keys_taken != before) {
            end_if_closed();
            return;
        }
    }
}

void window_present() {
    pump();
    end_if_closed();
    draw();
}

// ---- Sound -------------------------------------------------------------------

// Looked at before every key is taken and during every wait, so that a stop
// request acts at once, whatever was typed ahead.
void window_check_stop() {
    end_if_stopped();
    end_if_closed();
}

// A timed wait (for another game's lock): what comes meanwhile is taken in.
void window_await_input_for(double seconds) {
    window_check_stop();
    if (key_waiting()) return;
    draw();
    sdlv::Event e;
    if (sdl->WaitEventTimeout(&e, static_cast<int>(seconds * 1000)) == 1) {
        handle(e);
        pump();
    }
    window_check_stop();
}

void window_bell() {
    play_beep();
}

// ---- Opening -----------------------------------------------------------------

bool say_cannot_open(const std::string &cause) {
    std::fprintf(stderr, "capitolium: cannot open the window: %s\n", cause.c_str());
    return false;
}

bool open_window() {
    const std::string font_path = console_font_path();
    FontLoad font = load_console_font(font_path);
    if (!font.ok)
        return say_cannot_open("the font " + font_path + " cannot be used: " + font.error);
    view.glyphs = font.glyphs;
    if (!font.missing.empty())
        std::fprintf(
            stderr,
            "capitolium: the font %s lacks %zu of the game's characters; they show as boxes\n",
            font_path.c_str(), font.missing.size());

    sdl = load_sdl_video();
    if (sdl == nullptr)
        return say_cannot_open(std::string("SDL 2 (") + sdl_video_library() + ") is not installed");
    // Before SDL starts any thread of its own, so that they all leave the stop
    // signals to the one that waits for them.
    take_stop_signals();
    sdl->SetHint(sdlv::kHintNoSignalHandlers, "1");
    sdl->SetHint(sdlv::kHintAllowScreensaver, "1");
    sdl->SetHint(sdlv::kHintBypassCompositor, "0");
    sdl->SetHint(sdlv::kHintAppName, "CAPITOLIUM");
    // The display libraries SDL tries write their complaints to standard error
    // (Wayland's when there is no Wayland): the one line below says it all.
    std::fflush(stderr);
    const int saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (const int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    const int initialised = sdl->InitSubSystem(sdlv::kInitVideo);
    if (saved_stderr >= 0) {
        dup2(saved_stderr, STDERR_FILENO);
        close(saved_stderr);
    }
    if (initialised != 0) {
        const char *x = std::getenv("DISPLAY"), *w = std::getenv("WAYLAND_DISPLAY");
        if ((x == nullptr || *x == '\0') && (w == nullptr || *w == '\0'))
            return say_cannot_open("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
        return say_cannot_open("no display can be opened: " + sdl_error());
    }
    // Where no display answers, SDL falls back to drivers that draw into
    // memory only: no window a player could see. Unless asked for by name.
    const char *driver = sdl->GetCurrentVideoDriver();
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if ((asked == nullptr || *asked == '\0') && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
        sdl->QuitSubSystem(sdlv::kInitVideo);
        const char *x = std::getenv("DISPLAY"), *w = std::getenv("WAYLAND_DISPLAY");
        if ((x == nullptr || *x == '\0') && (w == nullptr || *w == '\0'))
            return say_cannot_open("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
        return say_cannot_open("no display can be opened (DISPLAY=" + std::string(x ? x : "") +
                               ")");
    }
    // X11 takes the pixels as they are (shared memory); SDL would otherwise put
    // an OpenGL renderer between, which on a machine without a graphics card
    // costs threads, memory and CPU at every frame. Elsewhere (Wayland) that
    // renderer is the only way, and SDL takes it.
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        sdl->SetHint(sdlv::kHintFramebufferAcceleration, "0");
    sdlv::Rect usable{0, 0, 0, 0};
    int scale = 1;
    if (sdl->GetDisplayUsableBounds(0, &usable) == 0) scale = opening_scale(usable.w, usable.h);
    window = sdl->CreateWindow("CAPITOLIUM", sdlv::kWindowPosCentered, sdlv::kWindowPosCentered,
                               kScreenWidth * scale, kScreenHeight * scale, sdlv::kWindowResizable);
    if (window == nullptr) {
        const std::string why = sdl_error();
        sdl->QuitSubSystem(sdlv::kInitVideo);
        return say_cannot_open(why);
    }
    sdl->SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    sdl->StartTextInput();
    events_ready.store(true);
    return true;
}

void close_window() {
    events_ready.store(false);
    if (window != nullptr) {
        sdl->StopTextInput();
        sdl->DestroyWindow(window);
        window = nullptr;
    }
    sdl->QuitSubSystem(sdlv::kInitVideo);
}

} // namespace

int run_in_window() {
    open_test_outputs();
    if (!open_window()) return 1;
    // The speaker gets ready beside the game, as in the terminal.
    set_audio_interruption([] { return pending_stop_signal() != 0; });
    start_audio();

    Platform calls;
    calls.await_input = window_await_input;
    calls.await_input_for = window_await_input_for;
    calls.check_stop = window_check_stop;
    calls.present = window_present;
    calls.tone = play_tone; // ends early on a stop signal
    calls.bell = window_bell;
    return run_game(calls, [] {
        close_window();
        close_audio();
        if (log_file) std::fclose(log_file);
    });
}

} // namespace cap
