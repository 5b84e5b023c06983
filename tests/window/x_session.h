// SPDX-License-Identifier: MIT
// The real program in a window on a private X server (Xvfb) that the test
// starts and stops itself: keys through the X server's test extension
// (xdotool), screenshots of the window, and what each frame showed as the
// window reports it (CAPITOLIUM_WINDOW_STATE). Every wait has a deadline, so a
// test fails with what the window last showed instead of hanging.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "console/screen.h"

namespace cap::window_test {

using namespace std::chrono_literals;
inline constexpr auto kDeadline = 15s;

// An X server of 1600x1000 pixels (or the size given) in 24-bit colour, gone
// with the object.
class XServer {
  public:
    explicit XServer(int width = 1600, int height = 1000);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    bool running() const { return display_number_ >= 0; }
    // append rather than ":" + std::string: GCC 12 warns falsely (-Wrestrict) on that at -O3.
    std::string display() const { return std::string(":").append(std::to_string(display_number_)); }
    const std::string &error() const { return error_; }

  private:
    pid_t pid_ = -1;
    int display_number_ = -1;
    std::string error_;
};

// What one frame of the window showed, as the window wrote it.
struct Frame {
    unsigned long number = 0;
    bool blink = false, cursor = false, fullscreen = false;
    // The screen: enlarged `scale` times (then reduced to screen_width x
    // screen_height with smoothing when `smooth`) at x, y; the window's size.
    // `scale` across and `scale_y` down (both the same for square pixels).
    int scale = 0, scale_y = 0, x = 0, y = 0, width = 0, height = 0;
    bool smooth = false;
    int screen_width = 0, screen_height = 0;
    ScreenModel model{};
    std::string text(int row, int col, int length) const;
    std::string dump() const;
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel, rows from the top
};

// Where a window is on the display (its own pixels, in the root window's
// coordinates) and the frame a window manager put around it.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct GameSetup {
    std::vector<std::string> args = {"--window"};
    std::vector<std::string> env = {}; // more, as NAME=value
    bool with_display = true;
    // Files in the game's folder before it starts: name and contents.
    std::vector<std::pair<std::string, std::string>> files = {};
};

class Game {
  public:
    Game(const XServer &x, const GameSetup &setup = {});
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    const std::filesystem::path &folder() const { return folder_; }
    // The latest frame; number 0 before the first.
    Frame frame() const;
    // Waits until a frame satisfies the test; false (after a failure report
    // with the last frame) at the deadline.
    bool wait_for(const std::function<bool(const Frame &)> &test, const std::string &what,
                  std::chrono::milliseconds deadline = kDeadline);
    bool wait_for_text(int row, int col, const std::string &text);

    // xdotool's key names ("space", "Return", "F11", "alt+Return") and text.
    void keys(const std::vector<std::string> &names);
    void type(const std::string &text);

    unsigned long window() const { return window_; }
    // The game's process (-1 before it started).
    pid_t pid() const { return pid_; }
    // The window's title (_NET_WM_NAME).
    std::string title() const;
    Placement placement() const;
    // The window's pixels as the X server holds them.
    Image screenshot() const;
    // Asks the window to close, as a window manager's close button does.
    void close_window() const;
    void resize(int width, int height) const;
    // The window's icon as the window manager reads it (_NET_WM_ICON): its
    // first picture, empty without one.
    Image icon() const;
    // Unmaps the window (as minimising does) or maps it again.
    void set_mapped(bool mapped) const;
    // Frames the window has sent so far (CAPITOLIUM_WINDOW_LOG).
    int frames_logged() const;
    // Waits until the window's log has a line that starts with `line`; false at
    // the deadline.
    bool wait_for_log(const std::string &line) const;
    // When the window logged a line that starts with `what ` and has `n` as
    // its third word (a frame's number, a key's count), in ms of the steady
    // clock (which the tests share); -1 without one.
    double logged_at(const std::string &what, unsigned long n) const;
    void signal(int sig) const;

    // Waits for the program to end: its exit status (128 + signal if killed),
    // -1 at the deadline.
    int wait_for_exit(std::chrono::milliseconds deadline = kDeadline);
    std::string stderr_text() const;

  private:
    std::filesystem::path folder_;
    std::string display_;
    pid_t pid_ = -1;
    int status_ = -1;
    unsigned long window_ = 0;
    bool find_window();
};

// Another program's window over the whole display, mapped on top of all
// others until removed (or gone with the object).
class CoveringWindow {
  public:
    explicit CoveringWindow(const XServer &x);
    ~CoveringWindow();
    CoveringWindow(const CoveringWindow &) = delete;
    CoveringWindow &operator=(const CoveringWindow &) = delete;
    bool made() const { return window_ != 0; }
    // Unmaps it, as a program's window going away does.
    void remove();

  private:
    void *display_ = nullptr;
    unsigned long window_ = 0;
};

// Stands in for a window manager's handling of full screen: it takes the
// requests windows send to the root window (holding the root's redirection,
// which one client at a time may) and grants full screen from outside.
class FullScreenRequests {
  public:
    explicit FullScreenRequests(const XServer &x);
    ~FullScreenRequests();
    FullScreenRequests(const FullScreenRequests &) = delete;
    FullScreenRequests &operator=(const FullScreenRequests &) = delete;
    // Full screen set from outside: the window's state and the display's size.
    void grant(unsigned long window, int width, int height);
    // The requests about full screen received so far: 1 to enter, 0 to leave,
    // 2 to switch.
    std::vector<long> requests();

  private:
    void *display_ = nullptr;
    unsigned long state_ = 0, fullscreen_ = 0;
    std::vector<long> requests_;
};

// A window manager (openbox) on the X server, until the object goes: windows
// get frames and title bars.
class WindowManager {
  public:
    explicit WindowManager(const XServer &x);
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;
    bool running() const { return pid_ > 0; }
    const std::string &error() const { return error_; }

  private:
    std::string display_, error_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

// A Wayland compositor of the test's own (weston, drawing into a window of
// the X server), with its socket in a runtime folder of its own; gone with
// the object.
class Compositor {
  public:
    explicit Compositor(const XServer &x);
    ~Compositor();
    Compositor(const Compositor &) = delete;
    Compositor &operator=(const Compositor &) = delete;
    bool running() const { return pid_ > 0; }
    const std::string &error() const { return error_; }
    const std::string &socket() const { return socket_; }
    // What a client puts into its environment to show its window here.
    std::vector<std::string> client_variables() const;
    // Kills it at once, as a crash of the compositor does.
    void kill_now();

  private:
    pid_t pid_ = -1;
    std::filesystem::path runtime_;
    std::string socket_, error_;
};

// Runs a program to its end with standard input from /dev/null; its exit
// status, -1 when it did not end in time.
int run_quietly(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                std::string *stderr_text = nullptr, std::chrono::milliseconds deadline = kDeadline);

bool write_png(const std::filesystem::path &path, const Image &image);

} // namespace cap::window_test
