// SPDX-License-Identifier: MIT
#include "frontend/window/window_open.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "frontend/audio/audio.h"
#include "frontend/common/quiet_stderr.h"
#include "frontend/window/console_font.h"
#include "frontend/window/window_icon.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_layout.h"
#include "frontend/window/window_place.h"

namespace cap {

namespace {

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

bool say_cannot_open(const std::string &cause) {
    std::fprintf(stderr, "capitolium: cannot open the window: %s\n", cause.c_str());
    return false;
}

std::string sdl_error(const WindowState &w) {
    const char *e = w.sdl->GetError();
    return e != nullptr && *e != '\0' ? e : "unknown error";
}

bool load_font(WindowFrames &f) {
    const std::string font_path = console_font_path();
    FontLoad font = load_console_font(font_path);
    if (!font.ok)
        return say_cannot_open("the font " + font_path + " cannot be used: " + font.error);
    f.glyphs = font.glyphs;
    if (!font.missing.empty())
        std::fprintf(
            stderr,
            "capitolium: the font %s lacks %zu of the game's characters; they show as boxes\n",
            font_path.c_str(), font.missing.size());
    return true;
}

// Starts SDL's video; the driver's name, or nullptr after saying why not.
const char *start_video(WindowState &w) {
    const sdlv::Video *sdl = w.sdl;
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
    if (initialised == 0 && !unseen) return driver != nullptr ? driver : "";
    if (initialised == 0) sdl->QuitSubSystem(sdlv::kInitVideo);
    const std::string tried = displays_tried();
    if (tried.empty())
        say_cannot_open("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    else
        say_cannot_open("no display can be opened (" + tried + ")");
    return nullptr;
}

bool create_window(WindowState &w, const WindowMemory &memory) {
    const sdlv::Video *sdl = w.sdl;
    const WindowPlace usable = usable_area(w);
    WindowPlace p{sdlv::kWindowPosCentered, sdlv::kWindowPosCentered, kScreenWidth, kScreenHeight};
    if (usable.width > 0 && usable.height > 0)
        p = opening_place(memory, usable, w.frames.whole_only, w.frames.aspect);
    // A window manager puts a new window's frame where the window asks to be
    // (SDL knows no frame yet to allow for): ask for the frame's place.
    const bool placed = usable.width > 0 && usable.height > 0;
    const int x = placed ? p.x - memory.frame.left : p.x, y = placed ? p.y - memory.frame.top : p.y;
    w.window = sdl->CreateWindow(window_title(sound_muted()), x, y, p.width, p.height,
                                 sdlv::kWindowResizable);
    if (w.window == nullptr) {
        const std::string why = sdl_error(w);
        sdl->QuitSubSystem(sdlv::kInitVideo);
        return say_cannot_open(why);
    }
    w.windowed = p;
    sdl->SetWindowMinimumSize(w.window, std::min(p.width, kScreenWidth),
                              std::min(p.height, kScreenHeight));
    if (memory.known && memory.fullscreen)
        sdl->SetWindowFullscreen(w.window, sdlv::kWindowFullscreenDesktop);
    return true;
}

// What the game watches of the display beside SDL: on Wayland the connection
// (on X11 the window's coverage, once the first frame is out).
void watch_display(WindowState &w) {
    sdlv::SysWMInfo info{};
    info.major = 2;
    info.patch = 22;
    if (w.sdl->GetWindowWMInfo(w.window, &info) == 0) return;
    if (info.subsystem == sdlv::kSysWMWayland) {
        w.wayland = info.info.wl.display;
        const char *name = std::getenv("WAYLAND_DISPLAY");
        w.display_name =
            std::string("WAYLAND_DISPLAY=") + (name != nullptr && *name ? name : "wayland-0");
    }
}

} // namespace

bool open_window(WindowState &w, const WindowMemory &memory, void (*take_signals)()) {
    if (!load_font(w.frames)) return false;
    w.sdl = load_sdl_video();
    if (w.sdl == nullptr)
        return say_cannot_open(std::string("SDL 2 (") + sdl_video_library() + ") is not installed");
    take_signals();
    const char *driver = start_video(w);
    if (driver == nullptr) return false;
    // X11 takes the pixels as they are (shared memory); SDL would otherwise put
    // an OpenGL renderer between, which on a machine without a graphics card
    // costs threads, memory and CPU at every frame. Elsewhere (Wayland) that
    // renderer is the only way, and SDL takes it.
    const bool x11 = std::strcmp(driver, "x11") == 0;
    if (x11) w.sdl->SetHint(sdlv::kHintFramebufferAcceleration, "0");
    if (!create_window(w, memory)) return false;
    w.sdl->StartTextInput();
    // SDL would post the sound devices coming and going from the speaker's
    // threads, waking the event wait through the window at any moment, even as
    // it closes: the game has no use for them.
    w.sdl->EventState(sdlv::kAudioDeviceAdded, sdlv::kIgnore);
    w.sdl->EventState(sdlv::kAudioDeviceRemoved, sdlv::kIgnore);
    w.frames.image.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    w.frames.shown = w.frames.image;
    watch_display(w);
    std::lock_guard lock(w.events.mutex);
    w.events.ready = true;
    return true;
}

void close_window(WindowState &w) {
    {
        std::lock_guard lock(w.events.mutex);
        w.events.ready = false;
    }
    w.frames.coverage.stop();
    if (w.window != nullptr) remember_window(w);
    if (w.window != nullptr) {
        w.sdl->StopTextInput();
        w.sdl->DestroyWindow(w.window);
        w.window = nullptr;
    }
    // SDL's video is left running to the end of the program: its shutdown puts
    // Xlib's own error handler back and then reads, on SDL's second connection,
    // the refusal of a wake-up sent to the window just destroyed, which that
    // handler reports and ends the program for.
}

void watch_coverage(WindowState &w) {
    sdlv::SysWMInfo info{};
    info.major = 2;
    info.patch = 22;
    if (w.sdl->GetWindowWMInfo(w.window, &info) == 0 || info.subsystem != sdlv::kSysWMX11) return;
    w.frames.coverage.start(info.info.x11.display, info.info.x11.window);
}

void set_window_icon(WindowState &w) {
    char program[4096];
    const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return;
    program[n] = '\0';
    const std::string path = window_icon_path(program);
    if (path.empty()) return;
    IconImage icon = read_png_icon(path);
    if (!icon.error.empty()) return;
    sdlv::Surface *surface = w.sdl->CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, sdlv::kPixelFormatRgba32);
    if (surface == nullptr) return;
    w.sdl->SetWindowIcon(w.window, surface);
    w.sdl->FreeSurface(surface);
}

} // namespace cap
