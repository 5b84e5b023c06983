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
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "frontend/audio/audio.h"
#include "frontend/common/quiet_stderr.h"
#include "frontend/common/run_game.h"
#include "frontend/common/stop_signals.h"
#include "frontend/window/console_font.h"
#include "frontend/window/sdl_video.h"
#include "frontend/window/window_icon.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_layout.h"
#include "platform/services.h"
#include "platform/steady_clock.h"
#include "render/screen_fit.h"
#include "render/text_screen.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

const sdlv::Video *sdl = nullptr;
sdlv::Window *window = nullptr;

// ---- Signals ---------------------------------------------------------------
// The stop signals are blocked in every thread (they inherit the mask of the
// first) and taken by one thread of their own with sigwait, which wakes the
// event wait through SDL's queue: a signal handler could not.

// SDL wakes its event wait by a request to the window: none may be made while
// or after the window goes, so the waking and the closing take turns.
std::mutex events_mutex;
bool events_ready = false;

// Wakes the event wait, so that a stop request acts at once.
void wake_events() {
    std::lock_guard lock(events_mutex);
    if (events_ready) {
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

// ---- For tests and benchmarks ----------------------------------------------
// Built only with the tests. CAPITOLIUM_WINDOW_LOG names a file that gets a line for every key
// taken in, every frame sent and the window being covered or hidden, with the time;
// CAPITOLIUM_WINDOW_STATE a file that holds, after every frame, what that frame showed (the
// phases, where the screen sits in the window, and every cell), replaced whole each time.

#ifdef CAPITOLIUM_WINDOW_TEST_OUTPUTS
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

// A frame: when it was sent, its number, what drawing its pixels cost and
// what sending them to the display cost (ms), whether it was the whole window,
// and the window's size.
void log_frame(unsigned long n, double draw, double send, bool whole, int w, int h) {
    if (log_file)
        std::fprintf(log_file, "frame %.3f %lu %.3f %.3f %d %d %d\n", now_ms(), n, draw, send,
                     whole, w, h);
}

void write_state(unsigned long frame, bool blink, bool cursor, const ScreenFit &place, int w,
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

void close_test_outputs() {
    if (log_file) std::fclose(log_file);
}

#else
// The program players get writes neither.
void open_test_outputs() {}
void close_test_outputs() {}
void log_line(const char *, unsigned long) {}
void log_frame(unsigned long, double, double, bool, int, int) {}
void write_state(unsigned long, bool, bool, const ScreenFit &, int, int) {}
#endif

void set_icon();

// ---- Being covered -----------------------------------------------------------
// SDL tells nothing of a window that others cover whole: on X11 the game asks
// the X server itself, on a connection of its own (an event mask belongs to one
// connection, and SDL's is SDL's), and draws nothing while nobody can see it.

// The X library SDL loads (the same copy); the game links none of its own.
void *x11_library() {
    static void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return x11;
}

// Xlib's events as Xlib defines them: the visibility one, in room for any.
struct XVisibilityEvent {
    int type;
    unsigned long serial;
    int send_event;
    void *display;
    unsigned long window;
    int state;
};
union XEventRoom {
    int type;
    XVisibilityEvent visibility;
    long pad[24];
};

struct Coverage {
    void *display = nullptr;
    int (*pending)(void *) = nullptr;
    int (*next_event)(void *, XEventRoom *) = nullptr;
    int (*sync)(void *, int) = nullptr;
    int (*close)(void *) = nullptr;
    bool covered = false;
    bool ask = false; // the window was exposed: what the server said may be on its way
};

Coverage coverage;

void watch_coverage() {
    void *x11 = x11_library();
    if (x11 == nullptr) return;
    sdlv::SysWMInfo info{};
    info.major = 2;
    info.patch = 22;
    if (sdl->GetWindowWMInfo(window, &info) == 0 || info.subsystem != sdlv::kSysWMX11) return;
    auto name = reinterpret_cast<char *(*)(void *)>(dlsym(x11, "XDisplayString"));
    auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
    auto select =
        reinterpret_cast<int (*)(void *, unsigned long, long)>(dlsym(x11, "XSelectInput"));
    Coverage c;
    c.pending = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XPending"));
    c.next_event = reinterpret_cast<int (*)(void *, XEventRoom *)>(dlsym(x11, "XNextEvent"));
    c.sync = reinterpret_cast<int (*)(void *, int)>(dlsym(x11, "XSync"));
    c.close = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XCloseDisplay"));
    if (!name || !open || !select || !c.pending || !c.next_event || !c.sync || !c.close) return;
    c.display = open(name(info.info.x11.display));
    if (c.display == nullptr) return;
    constexpr long kVisibilityChangeMask = 1L << 16;
    select(c.display, info.info.x11.window, kVisibilityChangeMask);
    c.sync(c.display, 0);
    coverage = c;
}

void stop_watching_coverage() {
    if (coverage.display != nullptr) coverage.close(coverage.display);
    coverage = Coverage{};
}

// Whether the window is covered whole, from what the server has sent, taken
// without waiting (and after a round trip once the window was exposed).
bool covered_now() {
    if (coverage.display == nullptr) return false;
    if (coverage.ask) coverage.sync(coverage.display, 0);
    coverage.ask = false;
    constexpr int kVisibilityNotify = 15, kFullyObscured = 2;
    while (coverage.pending(coverage.display) > 0) {
        XEventRoom e;
        coverage.next_event(coverage.display, &e);
        if (e.type == kVisibilityNotify) coverage.covered = e.visibility.state == kFullyObscured;
    }
    return coverage.covered;
}

// ---- Drawing -----------------------------------------------------------------
// The screen is drawn as colour numbers (one byte a pixel) and turned into the
// window's pixels through the 16 colours mapped once for the window's format.

struct View {
    Glyphs glyphs{};
    bool whole_only = false;
    sdlv::Surface *surface = nullptr;
    ScreenFit fit;
    std::uint32_t mapped[16] = {};
    bool full = true; // the next frame draws the whole window, margin and all
    bool hidden = false;
    // What the screen shows now and what the window last showed, in colour
    // numbers: sized when the window opens (a terminal game never has them).
    std::vector<std::uint8_t> image, shown;
    bool drawn_any = false;
    unsigned long drawn_version = 0;
    bool drawn_blink = false, drawn_cursor = false;
    int drawn_border = -1;
    unsigned long frames = 0;
    int failures = 0;                    // frames in a row the window refused
    std::vector<int> touched;            // cells (row * 80 + column, from 0) drawn anew this frame
    std::vector<std::uint32_t> line;     // one scaled scan line in the window's pixels
    std::vector<ScaleTap> columns, rows; // sharp scaling, across the screen's rectangle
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
    // Blends are made a byte at a time, which is right for 8 bits a channel
    // only: other formats keep whole factors.
    view.fit = fit_screen(view.surface->w, view.surface->h, view.whole_only || bytes != 4);
    if (view.fit.smooth) {
        view.columns = sharp_taps(kScreenWidth, view.fit.factor, view.fit.width);
        view.rows = sharp_taps(kScreenHeight, view.fit.factor, view.fit.height);
    }
    for (int i = 0; i < 16; ++i) {
        const Rgb c = text_colour(i);
        view.mapped[i] = sdl->MapRGB(view.surface->format, c.r, c.g, c.b);
    }
    view.full = true;
    return true;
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
    if (x1 <= x0) return;
    for (int yy = y0; yy < y1; ++yy) {
        auto *row =
            static_cast<std::uint8_t *>(s->pixels) + static_cast<std::ptrdiff_t>(yy) * s->pitch;
        if (bytes == 4) {
            std::fill_n(reinterpret_cast<std::uint32_t *>(row) + x0, x1 - x0, pixel);
        } else {
            for (int xx = x0; xx < x1; ++xx) store(row + xx * bytes, pixel, bytes);
        }
    }
}

// The border colour around the screen's rectangle.
void fill_margins(std::uint32_t pixel) {
    const sdlv::Surface *s = view.surface;
    const ScreenFit &f = view.fit;
    fill(0, 0, s->w, f.y, pixel);
    fill(0, f.y + f.height, s->w, s->h - f.y - f.height, pixel);
    fill(0, f.y, f.x, f.height, pixel);
    fill(f.x + f.width, f.y, s->w - f.x - f.width, f.height, pixel);
}

// Each byte of two pixels mixed, `weight` of 256 on the second.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t even = (((a & 0x00ff00ffu) * keep + (b & 0x00ff00ffu) * weight) >> 8);
    const std::uint32_t odd =
        ((((a >> 8) & 0x00ff00ffu) * keep + ((b >> 8) & 0x00ff00ffu) * weight) >> 8);
    return (even & 0x00ff00ffu) | ((odd & 0x00ff00ffu) << 8);
}

// Sharp scaling of image columns [cx0, cx1) of image rows [iy0, iy1): the
// window pixels whose blends read them, clipped to the window. Each image row
// is scaled across once, into one of two lines kept (the window's rows go
// down the image), and the window's rows are those lines or a blend of two.
sdlv::Rect blit_sharp(int cx0, int cx1, int iy0, int iy1) {
    sdlv::Surface *s = view.surface;
    const ScreenFit &f = view.fit;
    // One window pixel more each side: its blend reaches into the area.
    const auto first_out = [](int image_at, int shown, int length) {
        return static_cast<int>(static_cast<long long>(image_at) * shown / length) - 1;
    };
    const int ox0 = std::max({0, first_out(cx0, f.width, kScreenWidth), -f.x});
    const int ox1 = std::min({f.width, first_out(cx1, f.width, kScreenWidth) + 3, s->w - f.x});
    const int oy0 = std::max({0, first_out(iy0, f.height, kScreenHeight), -f.y});
    const int oy1 = std::min({f.height, first_out(iy1, f.height, kScreenHeight) + 3, s->h - f.y});
    if (ox1 <= ox0 || oy1 <= oy0) return {0, 0, 0, 0};
    const auto n = static_cast<std::size_t>(ox1 - ox0);
    view.line.resize(2 * n);
    std::uint32_t *lines[2] = {view.line.data(), view.line.data() + n};
    int line_row[2] = {-1, -1};
    const auto across = [&](int iy) -> const std::uint32_t * {
        for (int i = 0; i < 2; ++i)
            if (line_row[i] == iy) return lines[i];
        const int i = line_row[0] < line_row[1] ? 0 : 1; // the row further up goes
        line_row[i] = iy;
        const std::uint8_t *src = view.image.data() + static_cast<std::size_t>(iy) * kScreenWidth;
        const ScaleTap *tap = view.columns.data() + ox0;
        std::uint32_t *out = lines[i];
        for (std::size_t x = 0; x < n; ++x, ++tap) {
            std::uint32_t pixel = view.mapped[src[tap->first]];
            if (tap->weight != 0) pixel = mix(pixel, view.mapped[src[tap->second]], tap->weight);
            out[x] = pixel;
        }
        return out;
    };
    for (int oy = oy0; oy < oy1; ++oy) {
        const ScaleTap &r = view.rows[static_cast<std::size_t>(oy)];
        auto *out =
            reinterpret_cast<std::uint32_t *>(static_cast<std::uint8_t *>(s->pixels) +
                                              static_cast<std::ptrdiff_t>(f.y + oy) * s->pitch) +
            f.x + ox0;
        const std::uint32_t *upper = across(r.first);
        if (r.weight == 0) {
            std::memcpy(out, upper, n * 4);
            continue;
        }
        const std::uint32_t *lower = across(r.second);
        const auto weight = static_cast<std::uint32_t>(r.weight);
        for (std::size_t x = 0; x < n; ++x)
            out[x] = upper[x] == lower[x] ? upper[x] : mix(upper[x], lower[x], weight);
    }
    return {f.x + ox0, f.y + oy0, ox1 - ox0, oy1 - oy0};
}

// One image row's pixels [cx0, cx1), each `K` times across, into `out`.
template <int K> void scale_across(const std::uint8_t *src, int cx0, int cx1, std::uint32_t *out) {
    for (int sx = cx0; sx < cx1; ++sx, out += K) {
        const std::uint32_t pixel = view.mapped[src[sx]];
        for (int i = 0; i < K; ++i) out[i] = pixel;
    }
}

// The common case of a whole factor: 4-byte pixels and the area inside the
// window. Each image row is scaled across straight into the window's first
// row of it and copied to the others.
sdlv::Rect blit_inside(int cx0, int cx1, int iy0, int iy1) {
    sdlv::Surface *s = view.surface;
    const int k = view.fit.factor;
    const int x0 = view.fit.x + cx0 * k;
    const auto n = static_cast<std::size_t>(cx1 - cx0) * static_cast<std::size_t>(k);
    for (int iy = iy0; iy < iy1; ++iy) {
        const std::uint8_t *src = view.image.data() + static_cast<std::size_t>(iy) * kScreenWidth;
        auto *first = static_cast<std::uint8_t *>(s->pixels) +
                      static_cast<std::ptrdiff_t>(view.fit.y + iy * k) * s->pitch;
        auto *out = reinterpret_cast<std::uint32_t *>(first) + x0;
        switch (k) {
        case 1:
            scale_across<1>(src, cx0, cx1, out);
            break;
        case 2:
            scale_across<2>(src, cx0, cx1, out);
            break;
        case 3:
            scale_across<3>(src, cx0, cx1, out);
            break;
        case 4:
            scale_across<4>(src, cx0, cx1, out);
            break;
        case 5:
            scale_across<5>(src, cx0, cx1, out);
            break;
        default:
            for (int sx = cx0; sx < cx1; ++sx, out += k) std::fill_n(out, k, view.mapped[src[sx]]);
        }
        for (int r = 1; r < k; ++r)
            std::memcpy(first + static_cast<std::ptrdiff_t>(r) * s->pitch + x0 * 4, first + x0 * 4,
                        n * 4);
    }
    return {x0, view.fit.y + iy0 * k, static_cast<int>(n), (iy1 - iy0) * k};
}

// Sends image columns [cx0, cx1) of image rows [iy0, iy1) to the window,
// scaled; returns the window rectangle they cover (clipped).
sdlv::Rect blit(int cx0, int cx1, int iy0, int iy1) {
    if (view.fit.smooth) return blit_sharp(cx0, cx1, iy0, iy1);
    sdlv::Surface *s = view.surface;
    const int bytes = s->format->BytesPerPixel;
    const int k = view.fit.factor;
    const int wx0 = view.fit.x + cx0 * k;
    const int x0 = std::max(0, wx0), x1 = std::min(s->w, view.fit.x + cx1 * k);
    if (x1 <= x0) return {0, 0, 0, 0};
    if (bytes == 4 && x0 == wx0 && x1 == view.fit.x + cx1 * k && view.fit.y + iy0 * k >= 0 &&
        view.fit.y + iy1 * k <= s->h)
        return blit_inside(cx0, cx1, iy0, iy1);
    // The whole scaled line, of which the window shows [x0, x1).
    view.line.resize(static_cast<std::size_t>((cx1 - cx0) * k));
    const std::uint32_t *shown = view.line.data() + (x0 - wx0);
    int top = s->h, bottom = 0;
    for (int iy = iy0; iy < iy1; ++iy) {
        const std::uint8_t *src = view.image.data() + static_cast<std::size_t>(iy) * kScreenWidth;
        std::uint32_t *out = view.line.data();
        for (int sx = cx0; sx < cx1; ++sx, out += k) std::fill_n(out, k, view.mapped[src[sx]]);
        for (int r = 0; r < k; ++r) {
            const int y = view.fit.y + iy * k + r;
            if (y < 0 || y >= s->h) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            auto *row =
                static_cast<std::uint8_t *>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            if (bytes == 4) {
                std::memcpy(row + x0 * 4, shown, static_cast<std::size_t>(x1 - x0) * 4);
            } else {
                for (int x = x0; x < x1; ++x) store(row + x * bytes, shown[x - x0], bytes);
            }
        }
    }
    if (bottom <= top) return {0, 0, 0, 0};
    return {x0, top, x1 - x0, bottom - top};
}

std::size_t cell_line_offset(int row, int col, int line) {
    return (static_cast<std::size_t>(row) * kGlyphHeight + line) * kScreenWidth +
           static_cast<std::size_t>(col) * kGlyphWidth;
}

void copy_cell_to_shown(int row, int col) {
    for (int line = 0; line < kGlyphHeight; ++line) {
        const std::size_t at = cell_line_offset(row, col, line);
        std::memcpy(view.shown.data() + at, view.image.data() + at, kGlyphWidth);
    }
}

bool cell_changed(int row, int col) {
    for (int line = 0; line < kGlyphHeight; ++line) {
        const std::size_t at = cell_line_offset(row, col, line);
        if (std::memcmp(view.image.data() + at, view.shown.data() + at, kGlyphWidth) != 0)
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
    // Nobody sees a minimised window: it is drawn whole when it shows again.
    if (view.hidden) return;
    // Nor one covered whole: drawn whole when it is seen again.
    const bool was_covered = coverage.covered;
    if (covered_now()) {
        if (!was_covered) log_line("covered", 1);
        return;
    }
    if (was_covered) {
        view.full = true;
        log_line("covered", 0);
    }
    if (view.surface == nullptr && !get_surface()) lost_window("no surface");
    const double started = now_ms(); // the pixels' cost, after any new surface

    // The cells to compare with what the window shows: all after a change of
    // the model, else only those the phases touch.
    std::vector<int> &touched = view.touched;
    touched.clear();
    if (model_changed || view.full) {
        for (int i = 0; i < kRows * kCols; ++i) {
            render_cell_colours(screen, view.glyphs, i / kCols + 1, i % kCols + 1, blink, cursor,
                                view.image.data());
            touched.push_back(i);
        }
    } else {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                if (screen.at(r, c).fg >= 16) touched.push_back((r - 1) * kCols + c - 1);
        if (cursor_blinks)
            touched.push_back((std::clamp(screen.row, 1, kRows) - 1) * kCols +
                              std::clamp(screen.col, 1, kCols) - 1);
        for (int i : touched)
            render_cell_colours(screen, view.glyphs, i / kCols + 1, i % kCols + 1, blink, cursor,
                                view.image.data());
    }
    const int border = screen.border & 15;
    if (border != view.drawn_border) view.full = true;

    int status = 0;
    const bool whole = view.full;
    double drawn_at = started;
    if (view.full) {
        fill_margins(view.mapped[border]);
        blit(0, kScreenWidth, 0, kScreenHeight);
        drawn_at = now_ms();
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
        drawn_at = now_ms();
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
    // After the first frame: the window shows first, its icon follows.
    if (view.frames == 1) set_icon();
    log_frame(view.frames, drawn_at - started, now_ms() - drawn_at, whole, view.surface->w,
              view.surface->h);
    write_state(view.frames, blink, cursor, view.fit, view.surface->w, view.surface->h);
}

// ---- Events ----------------------------------------------------------------

bool swallow_text = false;
std::atomic<bool> closed{false};
int keys_taken = 0;

// Whether the window fills its display, as full screen granted from outside
// (the window manager's own key or menu) does: SDL's flags do not follow that.
bool fills_display() {
    int w = 0, h = 0;
    sdl->GetWindowSize(window, &w, &h);
    sdlv::Rect bounds{0, 0, 0, 0};
    const int display = sdl->GetWindowDisplayIndex(window);
    return display >= 0 && sdl->GetDisplayBounds(display, &bounds) == 0 && w == bounds.w &&
           h == bounds.h;
}

void toggle_fullscreen() {
    bool full = sdl->GetWindowFlags(window) & sdlv::kWindowFullscreen;
    if (!full && fills_display()) {
        // SDL asks only for a change from what it knows: first it learns.
        full = true;
        sdl->SetWindowFullscreen(window, sdlv::kWindowFullscreenDesktop);
    }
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
        switch (e.window.event) {
        case sdlv::kWindowEventClose:
            closed = true;
            break;
        case sdlv::kWindowEventSizeChanged:
            view.surface = nullptr;
            view.full = true;
            break;
        case sdlv::kWindowEventHidden:
        case sdlv::kWindowEventMinimized:
            if (!view.hidden) log_line("hidden", 1);
            view.hidden = true;
            break;
        case sdlv::kWindowEventShown:
        case sdlv::kWindowEventRestored:
        case sdlv::kWindowEventMaximized:
        case sdlv::kWindowEventExposed:
            view.hidden = false;
            view.full = true;
            coverage.ask = true;
            break;
        default:
            break;
        }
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
    await_sound();
    for (;;) {
        end_if_stopped();
        end_if_closed();
        // The prompt shows before a key typed ahead answers it.
        draw();
        if (key_waiting()) return;
        const int before = keys_taken;
        sdlv::Event e;
        const int phase = ms_to_next_phase_turn(screen, static_cast<long long>(now_ms()));
        // A covered window is asked again at the phases' turns (a blink's half
        // when nothing blinks): SDL's wait cannot watch the game's connection.
        const int timeout = view.hidden        ? -1
                            : coverage.covered ? (phase < 0 ? kBlinkHalfMs : phase)
                            : view.full        ? 0
                                               : phase;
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
    await_sound_before_change();
    pump();
    end_if_closed();
    draw();
}

// What went wrong while a tone played, for the stop check after it.
std::thread::id game_thread;
std::optional<EndProgram> failed_during_tone;

// ---- Sound -------------------------------------------------------------------

// Looked at before every key is taken and during every wait, so that a stop
// request acts at once, whatever was typed ahead.
void window_check_stop() {
    if (failed_during_tone) {
        const EndProgram e = *failed_during_tone;
        failed_during_tone.reset();
        throw e;
    }
    end_if_stopped();
    end_if_closed();
}

// A timed wait (for another game's lock): what comes meanwhile is taken in.
void window_await_input_for(double seconds) {
    await_sound();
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

// While a tone plays the window keeps answering: the speaker asks this every
// few milliseconds. Keys typed meanwhile wait in the queue for the next
// prompt; a close or a stop signal cuts the tone short, and the console's
// stop check after it ends the game.
bool tone_interrupted() {
    if (pending_stop_signal() != 0 || closed.load()) return true;
    if (std::this_thread::get_id() != game_thread || failed_during_tone) return false;
    try {
        pump();
        draw();
    } catch (const EndProgram &e) {
        failed_during_tone = e;
    }
    return closed.load() || failed_during_tone.has_value();
}

// ---- Opening -----------------------------------------------------------------

// The display variables a window was looked for through, as NAME=value.
std::string displays_tried() {
    std::string tried;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        if (!tried.empty()) tried += ", ";
        tried += std::string(name) + "=" + value;
    }
    return tried;
}

// Xlib ends the program itself when the X server goes away, with lines of
// its own; the game says it in one line with its own status instead.
std::string watched_display;

int display_gone(void *) {
    std::fprintf(stderr, "capitolium: the window's display went away (%s)\n",
                 watched_display.c_str());
    _exit(1);
}

// Xlib's report of a failed request, as Xlib defines it.
struct XErrorReport {
    int type;
    void *display;
    unsigned long resource;
    unsigned long serial;
    unsigned char error_code, request_code, minor_code;
};
using XErrorHandler = int (*)(void *, XErrorReport *);
XErrorHandler xlib_error_handler = nullptr;

// SDL wakes its own event wait by sending an event to the window through a
// second connection; the server may take the window's destruction from the
// first connection before that event, and then refuses it. Harmless: the
// wait it was to end is over. Every other error goes to Xlib's handler.
int x_error(void *display, XErrorReport *report) {
    constexpr unsigned char kBadWindow = 3, kSendEvent = 25;
    if (report->error_code == kBadWindow && report->request_code == kSendEvent) return 0;
    return xlib_error_handler != nullptr ? xlib_error_handler(display, report) : 0;
}

// Takes Xlib's reports before SDL starts, so that SDL, which keeps the handler
// it finds and puts it back when it ends, hands them on to these to the last.
void take_x_errors() {
    const char *x = std::getenv("DISPLAY");
    if (x == nullptr || *x == '\0') return;
    watched_display = std::string("DISPLAY=") + x;
    void *x11 = x11_library();
    if (x11 == nullptr) return;
    using IoHandler = int (*)(void *);
    auto set_io_handler =
        reinterpret_cast<IoHandler (*)(IoHandler)>(dlsym(x11, "XSetIOErrorHandler"));
    if (set_io_handler != nullptr) set_io_handler(display_gone);
    auto set_handler =
        reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
    if (set_handler != nullptr) xlib_error_handler = set_handler(x_error);
}

// The game's icon for the window manager's title bar and task list; without
// the picture the window has none, and says nothing.
void set_icon() {
    char program[4096];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return;
    program[n] = '\0';
    const std::string path = window_icon_path(program);
    if (path.empty()) return;
    IconImage icon = read_png_icon(path);
    if (!icon.error.empty()) return;
    sdlv::Surface *surface = sdl->CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, sdlv::kPixelFormatRgba32);
    if (surface == nullptr) return;
    sdl->SetWindowIcon(window, surface);
    sdl->FreeSurface(surface);
}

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
    // X11 first where both are there (XWayland): there the window takes its
    // pixels as they are, and the compositor draws its title bar; SDL's
    // Wayland window needs OpenGL for the same frames and libdecor's plug-in for
    // a title bar. SDL_VIDEODRIVER still picks one by name.
    const char *asked_driver = std::getenv("SDL_VIDEODRIVER");
    const bool asked = asked_driver != nullptr && *asked_driver != '\0';
    if (!asked) sdl->SetHint(sdlv::kHintVideoDriver, "x11,wayland");
    // The display libraries SDL tries write their complaints to standard error
    // (Wayland's when there is no Wayland): the one line below says it all.
    const int saved_stderr = silence_stderr();
    take_x_errors();
    const int initialised = sdl->InitSubSystem(sdlv::kInitVideo);
    restore_stderr(saved_stderr);
    // Where no display answers, SDL may fall back to drivers that draw into
    // memory only: no window a player could see. Unless asked for by name.
    const char *driver = initialised == 0 ? sdl->GetCurrentVideoDriver() : nullptr;
    const bool unseen = driver != nullptr && !asked &&
                        (std::strcmp(driver, "offscreen") == 0 ||
                         std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0);
    if (initialised != 0 || unseen) {
        if (initialised == 0) sdl->QuitSubSystem(sdlv::kInitVideo);
        const std::string tried = displays_tried();
        if (tried.empty())
            return say_cannot_open("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
        return say_cannot_open("no display can be opened (" + tried + ")");
    }
    // X11 takes the pixels as they are (shared memory); SDL would otherwise put
    // an OpenGL renderer between, which on a machine without a graphics card
    // costs threads, memory and CPU at every frame. Elsewhere (Wayland) that
    // renderer is the only way, and SDL takes it.
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        sdl->SetHint(sdlv::kHintFramebufferAcceleration, "0");
    sdlv::Rect usable{0, 0, 0, 0};
    WindowSize size{kScreenWidth, kScreenHeight};
    if (sdl->GetDisplayUsableBounds(0, &usable) == 0)
        size = opening_size(usable.w, usable.h, view.whole_only);
    window = sdl->CreateWindow("CAPITOLIUM", sdlv::kWindowPosCentered, sdlv::kWindowPosCentered,
                               size.width, size.height, sdlv::kWindowResizable);
    if (window == nullptr) {
        const std::string why = sdl_error();
        sdl->QuitSubSystem(sdlv::kInitVideo);
        return say_cannot_open(why);
    }
    sdl->SetWindowMinimumSize(window, std::min(size.width, kScreenWidth),
                              std::min(size.height, kScreenHeight));
    sdl->StartTextInput();
    // SDL would post the sound devices coming and going from the speaker's
    // threads, waking the event wait through the window at any moment, even as
    // it closes: the game has no use for them.
    sdl->EventState(sdlv::kAudioDeviceAdded, sdlv::kIgnore);
    sdl->EventState(sdlv::kAudioDeviceRemoved, sdlv::kIgnore);
    view.image.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    view.shown = view.image;
    if (std::strcmp(driver, "x11") == 0) watch_coverage();
    std::lock_guard lock(events_mutex);
    events_ready = true;
    return true;
}

void close_window() {
    {
        std::lock_guard lock(events_mutex);
        events_ready = false;
    }
    stop_watching_coverage();
    if (window != nullptr) {
        sdl->StopTextInput();
        sdl->DestroyWindow(window);
        window = nullptr;
    }
    // SDL's video is left running to the end of the program: its shutdown puts
    // Xlib's own error handler back and then reads, on SDL's second connection,
    // the refusal of a wake-up sent to the window just destroyed, which that
    // handler reports and ends the program for.
}

} // namespace

int run_in_window(bool whole_scale) {
    view.whole_only = whole_scale;
    open_test_outputs();
    if (!open_window()) return 1;
    // The speaker gets ready beside the game, as in the terminal.
    game_thread = std::this_thread::get_id();
    set_audio_interruption(tone_interrupted);
    start_audio();

    // The speaker's tones end early on a stop signal.
    return run_game({.await_input = window_await_input,
                     .await_input_for = window_await_input_for,
                     .present = window_present,
                     .check_stop = window_check_stop,
                     .tone = play_tone,
                     .bell = window_bell},
                    [] {
                        close_window();
                        close_audio();
                        close_test_outputs();
                    });
}

} // namespace cap
