// SPDX-License-Identifier: MIT
#include "frontend/window/window_place.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace cap {

namespace {

// Keeps the window and its frame inside the display's usable area, and carries its size and place
// out of full screen from one run to the next in a small text file. keep_on_screen and
// note_windowed_place refresh w.windowed, and remember_window saves that rather than the live
// geometry. Full screen means SDL's flag or a window exactly as large as its display; both
// functions then leave w.windowed alone, so the last windowed place survives to be saved.
bool fullscreen_now(const WindowState &w) {
    return (w.sdl->GetWindowFlags(w.window) & sdlv::kWindowFullscreen) || fills_display(w);
}

// The frame the window manager told: none without one (or before it told).
FrameBorders told_frame(const WindowState &w) {
    FrameBorders b;
    // On failure a fresh, all-zero frame is returned, so nothing the call left in b is used.
    if (w.window == nullptr ||
        w.sdl->GetWindowBordersSize(w.window, &b.top, &b.left, &b.bottom, &b.right) != 0)
        return {};
    return b;
}

// That frame, else the guess (none told yet looks like no frame at all).
FrameBorders frame_of(const WindowState &w) {
    const FrameBorders b = told_frame(w);
    // One side above zero is enough: a frame that is only a title bar, say top 30 and the rest 0,
    // is taken as told.
    if (b.top > 0 || b.left > 0 || b.bottom > 0 || b.right > 0) return b;
    return kFrameGuess;
}

std::string config_folder() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts; a relative one falls through to HOME. With neither,
    // the empty result tells callers there is nowhere to read or write.
    if (config != nullptr && config[0] == '/') return std::string(config) + "/capitolium";
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/capitolium";
    return "";
}

} // namespace

WindowPlace usable_area(const WindowState &w) {
    sdlv::Rect usable{0, 0, 0, 0};
    // SDL answers a negative index on failure; that, like having no window yet, falls back to
    // display 0.
    const int display =
        w.window != nullptr ? std::max(0, w.sdl->GetWindowDisplayIndex(w.window)) : 0;
    if (w.sdl->GetDisplayUsableBounds(display, &usable) != 0) return {};
    return {usable.x, usable.y, usable.w, usable.h};
}

WindowPlace usable_room(const WindowState &w) {
    const WindowPlace usable = usable_area(w);
    if (usable.width <= 0 || usable.height <= 0) return {};
    return room_inside(usable, frame_of(w));
}

void keep_on_screen(WindowState &w) {
    if (fullscreen_now(w)) return;
    const WindowPlace room = usable_room(w);
    // Without this an unknown or used-up room would shrink the window to nothing below.
    if (room.width <= 0 || room.height <= 0) return;
    int x = 0, y = 0, width = 0, height = 0;
    w.sdl->GetWindowPosition(w.window, &x, &y);
    w.sdl->GetWindowSize(w.window, &width, &height);
    // Each side is cut on its own, so the proportions may change: 1280 by 1000 in a room of 1270
    // by 900 becomes 1270 by 900.
    const int fit_w = std::min(width, room.width), fit_h = std::min(height, room.height);
    if (fit_w != width || fit_h != height) w.sdl->SetWindowSize(w.window, fit_w, fit_h);
    // The place is worked out for the fitted size, so the shrinking has to be settled first.
    const WindowPlace p = place_window(room, fit_w, fit_h, &x, &y);
    if (p.x != x || p.y != y) w.sdl->SetWindowPosition(w.window, p.x, p.y);
    // This records what was asked for; note_windowed_place records what SDL reports.
    w.windowed = p;
}

void note_windowed_place(WindowState &w) {
    if (fullscreen_now(w)) return;
    WindowPlace p;
    w.sdl->GetWindowPosition(w.window, &p.x, &p.y);
    w.sdl->GetWindowSize(w.window, &p.width, &p.height);
    w.windowed = p;
}

std::string window_memory_path() {
    const std::string folder = config_folder();
    return folder.empty() ? "" : folder + "/window";
}

WindowMemory read_window_memory() {
    const std::string path = window_memory_path();
    if (path.empty()) return {};
    std::ifstream in(path);
    // A file that cannot be opened reads as empty text, so the parser sees "" on a first run.
    return parse_window_memory(
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

void remember_window(const WindowState &w) {
    const std::string folder = config_folder();
    if (folder.empty() || w.window == nullptr) return;
    WindowMemory m;
    m.known = m.has_place = true;
    m.x = w.windowed.x;
    m.y = w.windowed.y;
    m.width = w.windowed.width;
    m.height = w.windowed.height;
    m.fullscreen = fullscreen_now(w);
    m.aspect = w.frames.aspect;
    // The frame as told, none without a window manager: where the next
    // window asks to be is this place less it.
    m.frame = told_frame(w);
    // No windowed size was ever noted, so the file from an earlier run stays as it is.
    if (m.width <= 0 || m.height <= 0) return;
    // The folder's parent (XDG_CONFIG_HOME) may have to be made too.
    const std::size_t slash = folder.rfind('/');
    // Results are ignored because the folders usually exist already; if one is really missing, the
    // open below fails and nothing is written. Only one level of parent is made.
    if (slash != std::string::npos && slash > 0) mkdir(folder.substr(0, slash).c_str(), 0700);
    mkdir(folder.c_str(), 0755);
    // Whole or not at all: a new file put in the old one's place.
    const std::string path = folder + "/window", temporary = path + ".new";
    const std::string text = format_window_memory(m);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the test so that it runs even after a short write, and because some
    // write errors show only there. On either failure the old file stays.
    if (close(fd) == 0 && whole)
        std::rename(temporary.c_str(), path.c_str());
    else
        unlink(temporary.c_str());
}

bool fills_display(const WindowState &w) {
    int width = 0, height = 0;
    w.sdl->GetWindowSize(w.window, &width, &height);
    sdlv::Rect bounds{0, 0, 0, 0};
    const int display = w.sdl->GetWindowDisplayIndex(w.window);
    // The index is tested first, so a failed lookup never reaches GetDisplayBounds.
    return display >= 0 && w.sdl->GetDisplayBounds(display, &bounds) == 0 && width == bounds.w &&
           height == bounds.h;
}

} // namespace cap
