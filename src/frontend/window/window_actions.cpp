// SPDX-License-Identifier: MIT
#include "frontend/window/window_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "frontend/audio/audio.h"
#include "frontend/window/screenshot.h"
#include "frontend/window/window_draw.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_layout.h"
#include "frontend/window/window_place.h"
#include "platform/steady_clock.h"

namespace cap {

namespace {

// Carries out the player's commands on the open window: full screen, screen shape, screenshot,
// size steps and sound. Most of them answer in the title bar, where say_in_title puts a message
// and notes in title_until when it ends. Nothing here runs a timer, so title_ms_left has to be
// called again once that time is up to put the usual title back.
constexpr double kTitleMomentMs = 4000;

// A new message replaces the one before and starts its four seconds afresh.
void say_in_title(WindowState &w, const std::string &what) {
    w.sdl->SetWindowTitle(w.window, (std::string("CAPITOLIUM - ") + what).c_str());
    w.title_until = now_ms() + kTitleMomentMs;
}

// A path as a player reads it: the home folder as "~".
std::string shown_path(const std::string &path) {
    const char *home = std::getenv("HOME");
    const std::string h = home != nullptr ? home : "";
    // The added slash keeps a neighbour from matching: with HOME=/home/ann, /home/ann/a.png
    // becomes ~/a.png, but /home/anna/a.png stays whole.
    if (!h.empty() && path.rfind(h + "/", 0) == 0) return std::string("~").append(path, h.size());
    return path;
}

std::string current_folder() {
    char here[4096];
    return getcwd(here, sizeof here) != nullptr ? here : ".";
}

} // namespace

void toggle_fullscreen(WindowState &w) {
    // The bit tested is also part of kWindowFullscreenDesktop (0x1001), so either kind of full
    // screen counts.
    bool full = w.sdl->GetWindowFlags(w.window) & sdlv::kWindowFullscreen;
    if (!full && fills_display(w)) {
        // SDL asks only for a change from what it knows: first it learns.
        full = true;
        w.sdl->SetWindowFullscreen(w.window, sdlv::kWindowFullscreenDesktop);
    }
    w.sdl->SetWindowFullscreen(w.window, full ? 0 : sdlv::kWindowFullscreenDesktop);
    forget_surface(w.frames);
}

void toggle_aspect(WindowState &w) {
    WindowFrames &f = w.frames;
    f.aspect = f.aspect == ScreenAspect::Square ? ScreenAspect::Monitor : ScreenAspect::Square;
    forget_surface(f);
    // The brackets name the shape that the next press brings.
    say_in_title(w, f.aspect == ScreenAspect::Monitor ? "4:3 (F8: 16:10)" : "16:10 (F8: 4:3)");
}

void take_screenshot(WindowState &w) {
    const std::string folder =
        pictures_folder(std::getenv("XDG_PICTURES_DIR"), std::getenv("XDG_CONFIG_HOME"),
                        std::getenv("HOME"), current_folder());
    std::string error;
    const std::string path = save_screenshot(w.frames.shown, folder, std::time(nullptr), error);
    say_in_title(w, path.empty() ? "no screenshot: " + error : "screenshot " + shown_path(path));
}

void step_size(WindowState &w, int step) {
    if (w.sdl->GetWindowFlags(w.window) & sdlv::kWindowFullscreen || fills_display(w)) return;
    const WindowFrames &f = w.frames;
    const bool monitor = f.aspect == ScreenAspect::Monitor && !f.whole_only;
    // For a screen of 640x400 the 4:3 block is 640x480; whole factors only keep the plain height.
    const int block_w = kScreenWidth, block_h = monitor ? kScreenWidth * 3 / 4 : kScreenHeight;
    int width = 0, height = 0;
    w.sdl->GetWindowSize(w.window, &width, &height);
    // The factor shown now, rounded to the nearest whole one.
    const double now =
        std::min(static_cast<double>(width) / block_w, static_cast<double>(height) / block_h);
    int k = std::max(1, static_cast<int>(std::lround(now)));
    // An in-between size steps to its nearest neighbour: at 1.56, k rounds to 2, so up gives 2 and
    // down gives 1. At exactly 2 they give 3 and 1.
    if (step > 0 && now >= k) ++k;
    if (step < 0 && now <= k) --k;
    const WindowPlace room = usable_room(w);
    if (room.width <= 0 || room.height <= 0) return;
    // At least 1, even in a room smaller than one block, since clamp needs its upper bound no
    // lower than its lower one.
    const int largest = std::max(1, std::min(room.width / block_w, room.height / block_h));
    k = std::clamp(k, 1, largest);
    if (k * block_w == width && k * block_h == height) return;
    w.sdl->SetWindowSize(w.window, k * block_w, k * block_h);
    keep_on_screen(w);
    forget_surface(w.frames);
    say_in_title(w, std::to_string(k) + "x (Ctrl+Plus, Ctrl+Minus)");
}

void toggle_sound(WindowState &w) {
    set_sound_muted(!sound_muted());
    // The title says it for as long as it holds, over any moment's words.
    w.title_until = 0;
    w.sdl->SetWindowTitle(w.window, window_title(sound_muted()));
}

// Returns the milliseconds until the title must change back, or -1 when no message is pending.
int title_ms_left(WindowState &w) {
    if (w.title_until <= 0) return -1;
    const double left = w.title_until - now_ms();
    // Rounded up, so that 0.3 ms left gives 1 and not a zero wait.
    if (left > 0) return static_cast<int>(std::ceil(left));
    w.title_until = 0;
    w.sdl->SetWindowTitle(w.window, window_title(sound_muted()));
    return -1;
}

} // namespace cap
