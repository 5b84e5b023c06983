// SPDX-License-Identifier: MIT
#include "frontend/window/window_draw.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "console/screen.h"
#include "frontend/window/wayland_watch.h"
#include "frontend/window/window_open.h"
#include "frontend/window/window_test_outputs.h"

namespace cap {

double window_now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void end_if_display_gone(const WindowState &w) {
    if (wayland_connection_lost(w.wayland))
        throw EndProgram{1, "capitolium: the window's display went away (" + w.display_name + ")"};
}

void forget_surface(WindowFrames &f) {
    f.surface = nullptr;
    f.full = true;
}

namespace {

std::string sdl_error(const WindowState &w) {
    const char *e = w.sdl->GetError();
    return e != nullptr && *e != '\0' ? e : "unknown error";
}

[[noreturn]] void lost_window(const WindowState &w, const std::string &what) {
    throw EndProgram{1, "capitolium: the window cannot be drawn: " + what + ": " + sdl_error(w)};
}

PixelArea area_of(const sdlv::Surface *s) {
    return {s->pixels, s->w, s->h, s->pitch, s->format->BytesPerPixel};
}

bool get_surface(WindowState &w) {
    WindowFrames &f = w.frames;
    f.surface = w.sdl->GetWindowSurface(w.window);
    if (f.surface == nullptr) return false;
    const int bytes = f.surface->format->BytesPerPixel;
    if (bytes < 2 || bytes > 4) {
        f.surface = nullptr;
        throw EndProgram{1, "capitolium: the window cannot be drawn: its pixels have " +
                                std::to_string(bytes) + " bytes"};
    }
    // Blends are made a byte at a time, which is right for 8 bits a channel
    // only: other formats keep whole factors.
    f.scaler.place(fit_screen(f.surface->w, f.surface->h, f.whole_only || bytes != 4));
    for (int i = 0; i < 16; ++i) {
        const Rgb c = text_colour(i);
        f.mapped[i] = w.sdl->MapRGB(f.surface->format, c.r, c.g, c.b);
    }
    f.full = true;
    return true;
}

std::size_t cell_line_offset(int row, int col, int line) {
    return (static_cast<std::size_t>(row) * kGlyphHeight + line) * kScreenWidth +
           static_cast<std::size_t>(col) * kGlyphWidth;
}

void copy_cell_to_shown(WindowFrames &f, int row, int col) {
    for (int line = 0; line < kGlyphHeight; ++line) {
        const std::size_t at = cell_line_offset(row, col, line);
        std::memcpy(f.shown.data() + at, f.image.data() + at, kGlyphWidth);
    }
}

bool cell_changed(const WindowFrames &f, int row, int col) {
    for (int line = 0; line < kGlyphHeight; ++line) {
        const std::size_t at = cell_line_offset(row, col, line);
        if (std::memcmp(f.image.data() + at, f.shown.data() + at, kGlyphWidth) != 0) return true;
    }
    return false;
}

// Whether the window is seen: nobody sees a minimised window nor one covered
// whole, drawn whole when it is seen again.
bool seen(WindowFrames &f) {
    if (f.hidden) return false;
    const bool was_covered = f.coverage.covered();
    if (f.coverage.covered_now()) {
        if (!was_covered) log_line("covered", 1);
        return false;
    }
    if (was_covered) {
        f.full = true;
        log_line("covered", 0);
    }
    return true;
}

// The cells to compare with what the window shows, drawn into the image: all
// after a change of the model, else only those the phases touch.
void render_touched(WindowFrames &f, bool everything, bool blink, bool cursor) {
    std::vector<int> &touched = f.touched;
    touched.clear();
    if (everything) {
        for (int i = 0; i < kRows * kCols; ++i) touched.push_back(i);
    } else {
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c)
                if (screen.at(r, c).fg >= 16) touched.push_back((r - 1) * kCols + c - 1);
        if (cursor_shown(screen))
            touched.push_back((std::clamp(screen.row, 1, kRows) - 1) * kCols +
                              std::clamp(screen.col, 1, kCols) - 1);
    }
    for (int i : touched)
        render_cell_colours(screen, f.glyphs, i / kCols + 1, i % kCols + 1, blink, cursor,
                            f.image.data());
}

// Draws the cells that changed into the surface: one rectangle a text row,
// from its first changed cell to its last. The number of rectangles.
int blit_changed(WindowFrames &f, sdlv::Rect rects[kRows]) {
    int first[kRows], last[kRows];
    std::fill(first, first + kRows, kCols);
    std::fill(last, last + kRows, -1);
    for (int i : f.touched) {
        const int r = i / kCols, c = i % kCols;
        if (!cell_changed(f, r, c)) continue;
        first[r] = std::min(first[r], c);
        last[r] = std::max(last[r], c);
    }
    int count = 0;
    const PixelArea area = area_of(f.surface);
    for (int r = 0; r < kRows; ++r) {
        if (last[r] < 0) continue;
        const PixelRect rect =
            f.scaler.blit(area, f.image.data(), f.mapped, first[r] * kGlyphWidth,
                          (last[r] + 1) * kGlyphWidth, r * kGlyphHeight, (r + 1) * kGlyphHeight);
        if (rect.w > 0 && rect.h > 0) rects[count++] = {rect.x, rect.y, rect.w, rect.h};
    }
    return count;
}

// What the window shows after a frame was sent.
void note_shown(WindowFrames &f, bool blink, bool cursor, int border) {
    if (f.touched.size() == static_cast<std::size_t>(kRows * kCols)) {
        f.shown = f.image;
    } else {
        for (int i : f.touched) copy_cell_to_shown(f, i / kCols, i % kCols);
    }
    f.failures = 0;
    f.full = false;
    f.drawn_any = true;
    f.drawn_version = screen.version;
    f.drawn_blink = blink;
    f.drawn_cursor = cursor;
    f.drawn_border = border;
    ++f.frames;
}

} // namespace

void draw_window(WindowState &w, bool held) {
    WindowFrames &f = w.frames;
    held = held && f.drawn_any && screen.version != f.drawn_version;
    const auto ms = static_cast<long long>(window_now_ms());
    // Held, the last frame's phases and pixels stay as they are.
    const bool blink = held ? f.drawn_blink : blink_phase_on(ms);
    const bool cursor = held ? f.drawn_cursor : cursor_phase_on(ms);
    const bool model_changed = !held && (!f.drawn_any || screen.version != f.drawn_version);
    const bool phase_turned = !held && ((has_blinking_cells(screen) && blink != f.drawn_blink) ||
                                        (cursor_shown(screen) && cursor != f.drawn_cursor));
    if (!f.full && !model_changed && !phase_turned && f.surface != nullptr) return;
    if (!seen(f)) return;
    if (f.surface == nullptr && !get_surface(w)) lost_window(w, "no surface");
    const double started = window_now_ms(); // the pixels' cost, after any new surface
    if (held)
        f.touched.clear();
    else
        render_touched(f, model_changed || f.full, blink, cursor);
    const int border = held ? f.drawn_border : screen.border & 15;
    if (border != f.drawn_border) f.full = true;

    const bool whole = f.full;
    int status = 0;
    double drawn_at = started;
    if (whole) {
        const PixelArea area = area_of(f.surface);
        f.scaler.fill_margins(area, f.mapped[border]);
        f.scaler.blit(area, f.image.data(), f.mapped, 0, kScreenWidth, 0, kScreenHeight);
        drawn_at = window_now_ms();
        status = w.sdl->UpdateWindowSurface(w.window);
    } else {
        sdlv::Rect rects[kRows];
        const int count = blit_changed(f, rects);
        drawn_at = window_now_ms();
        if (count > 0) status = w.sdl->UpdateWindowSurfaceRects(w.window, rects, count);
    }
    if (status != 0) {
        // The surface went with a change of size the events have not told yet,
        // or the display itself went.
        end_if_display_gone(w);
        if (++f.failures > 100) lost_window(w, "sending a frame failed");
        forget_surface(f);
        return;
    }
    const unsigned long shown_version = held ? f.drawn_version : screen.version;
    note_shown(f, blink, cursor, border);
    f.drawn_version = shown_version;
    // After the first frame: the window shows first, its icon follows.
    if (f.frames == 1) set_window_icon(w);
    log_frame(f.frames, drawn_at - started, window_now_ms() - drawn_at, whole, f.surface->w,
              f.surface->h);
    // (The state file tells the model: a held frame shows an older one.)
    if (!held)
        write_state(f.frames, blink, cursor, f.scaler.fit(), f.surface->w, f.surface->h,
                    (w.sdl->GetWindowFlags(w.window) & sdlv::kWindowFullscreen) != 0);
}

} // namespace cap
