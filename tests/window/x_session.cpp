// SPDX-License-Identifier: MIT
#include "x_session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

// Last: Xlib's macros (None, Status...) would spoil the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace cap::window_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The pointers lead into the given strings, so that vector must stay alive and unchanged while the
// array is in use. The null at the end is where exec stops reading.
std::vector<char *> c_strings(std::vector<std::string> &strings) {
    std::vector<char *> out;
    for (std::string &s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The environment every program started here gets, before its own settings.
std::vector<std::string> base_environment() {
    // Built from nothing instead of copied from the test program: what is not named here, DISPLAY
    // for one, stays out of the child unless the caller adds it.
    std::vector<std::string> env;
    const char *path = std::getenv("PATH");
    env.push_back(std::string("PATH=") + (path ? path : "/usr/local/bin:/usr/bin:/bin"));
    if (const char *home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
    // A sanitizer build's settings reach the program, but for the leak check
    // at exit: the libraries of the X client keep what they allocated, and
    // leaks are the in-process tests' job.
    for (const char *name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    const char *asan = std::getenv("ASAN_OPTIONS");
    // The leak setting goes last because the sanitizer lets a later option win: an inherited
    // detect_leaks=1 becomes detect_leaks=1:detect_leaks=0, and the check is off.
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "detect_leaks=0");
    return env;
}

// fork and exec with standard input from /dev/null and the outputs to the
// given file (or /dev/null); extra_fd, if not -1, becomes descriptor 3.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const fs::path &cwd,
            const fs::path &output, int extra_fd = -1) {
    // Both arrays are made before the fork, so the child has no memory to allocate between fork
    // and exec. They point into argv and env, this function's own copies.
    std::vector<char *> args = c_strings(argv), envp = c_strings(env);
    pid_t pid = fork();
    // The parent leaves here, also with the -1 of a failed fork, which kill_and_reap later
    // ignores.
    if (pid != 0) return pid;
    int in = open("/dev/null", O_RDONLY);
    int out =
        open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (extra_fd >= 0) dup2(extra_fd, 3);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // Descriptors of the test program below 256 are closed, so the child does not hold pipes or
    // connections open that belong to others. With extra_fd the loop starts at 4 to spare
    // descriptor 3.
    for (int fd = extra_fd >= 0 ? 4 : 3; fd < 256; ++fd) close(fd);
    // _exit, not exit: the child must not run the test program's exit handlers or flush its copied
    // output buffers. As in a shell, 126 tells of a failure before the program ran, and 127 below
    // of a program that could not be started.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    // A bare name such as Xvfb is looked up in the PATH of the test program itself, not in the one
    // inside envp.
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

// An end by signal is told as a shell tells it, 128 plus the number: SIGKILL, 9, gives 137. Real
// ends are thus zero or more, which leaves negative values free to mean no status yet.
int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for the child; its status, or -1 at the deadline (it keeps running).
int wait_child(pid_t pid, std::chrono::milliseconds deadline) {
    // Polls, since waitpid has no time limit of its own. The child is looked at before the clock,
    // so one that ends just at the deadline still gives its status. Once a status is returned the
    // child is reaped, and its pid must not be waited for again.
    const auto end = Clock::now() + deadline;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return exit_status_of(status);
        if (r < 0) return -1;
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(10ms);
    }
}

void kill_and_reap(pid_t pid) {
    // The guard matters: kill with 0 would signal the test's own process group, and with -1 every
    // process it may signal. The wait below can block without a deadline because SIGKILL cannot be
    // caught or ignored.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers that poll
// lean on this: no state file yet is simply no frame yet.
std::string read_text(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes lower-case digits; an upper-case one gives -1, and parse_frame then refuses the whole
// text.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads one line of name and value pairs, then kRows lines of cells with six hex digits each. On
// false, f may be half filled, so the caller has to throw it away.
bool parse_frame(const std::string &text, Frame &f) {
    std::istringstream in(text);
    std::string head;
    if (!std::getline(in, head)) return false;
    std::istringstream h(head);
    std::string name;
    long value = 0;
    // The pairs may come in any order; a name not listed is passed over with its value, and a
    // field not mentioned keeps its default.
    while (h >> name >> value) {
        if (name == "frame")
            f.number = static_cast<unsigned long>(value);
        else if (name == "blink")
            f.blink = value != 0;
        else if (name == "cursor")
            f.cursor = value != 0;
        else if (name == "border")
            f.model.border = static_cast<int>(value);
        else if (name == "cursor_visible")
            f.model.cursor_visible = value != 0;
        else if (name == "row")
            f.model.row = static_cast<int>(value);
        else if (name == "col")
            f.model.col = static_cast<int>(value);
        else if (name == "scale")
            f.scale = static_cast<int>(value);
        else if (name == "x")
            f.x = static_cast<int>(value);
        else if (name == "y")
            f.y = static_cast<int>(value);
        else if (name == "width")
            f.width = static_cast<int>(value);
        else if (name == "height")
            f.height = static_cast<int>(value);
        else if (name == "smooth")
            f.smooth = value != 0;
        else if (name == "screen_width")
            f.screen_width = static_cast<int>(value);
        else if (name == "screen_height")
            f.screen_height = static_cast<int>(value);
    }
    for (int r = 0; r < kRows; ++r) {
        std::string line;
        // A missing row or one of the wrong length means the text is incomplete. Refusing it here
        // also keeps the indexing below inside the line.
        if (!std::getline(in, line) || line.size() != kCols * 6) return false;
        for (int c = 0; c < kCols; ++c) {
            std::uint8_t b[3];
            for (int i = 0; i < 3; ++i) {
                // Byte i of cell c starts at c * 6 + i * 2: the second byte of cell 2 is at
                // characters 14 and 15. The digits 1f there give 1 * 16 + 15 = 31.
                int hi = hex(line[static_cast<std::size_t>(c * 6 + i * 2)]);
                int lo = hex(line[static_cast<std::size_t>(c * 6 + i * 2 + 1)]);
                if (hi < 0 || lo < 0) return false;
                b[i] = static_cast<std::uint8_t>(hi * 16 + lo);
            }
            f.model.cells[r][c] = Cell{b[0], b[1], b[2]};
        }
    }
    // Number 0 stands for no frame at all, which is how wait_for tells a default Frame from a real
    // one.
    return f.number > 0;
}

// An X error fails the test instead of ending the test program.
int report_x_error(Display *d, XErrorEvent *e) {
    // Most requests get no answer, so their errors turn up when Xlib next reads from the server.
    // The failure may therefore be recorded at a later XSync, not at the call that caused it.
    char text[256] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text << " (request " << static_cast<int>(e->request_code)
                  << ")";
    return 0;
}

// A connection for the length of one operation, closed on each way out of the scope. d is null
// when the display cannot be opened, so users test it first. The error handler is set for the
// whole process, not for this connection.
struct Connection {
    Display *d;
    explicit Connection(const std::string &display) : d(XOpenDisplay(display.c_str())) {
        XSetErrorHandler(report_x_error);
    }
    ~Connection() {
        if (d) XCloseDisplay(d);
    }
};

} // namespace

// ---- CoveringWindow --------------------------------------------------------

CoveringWindow::CoveringWindow(const XServer &x) {
    // The connection is kept as long as the object, because the server destroys a client's windows
    // when its connection closes.
    Display *d = XOpenDisplay(x.display().c_str());
    display_ = d;
    if (d == nullptr) return;
    XSetErrorHandler(report_x_error);
    const int screen = DefaultScreen(d);
    XSetWindowAttributes a{};
    a.override_redirect = True; // placed as asked, whatever manages windows
    a.background_pixel = WhitePixel(d, screen);
    window_ =
        XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(DisplayWidth(d, screen)),
                      static_cast<unsigned>(DisplayHeight(d, screen)), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, window_);
    // Waits until the server has handled the requests, so the screen is covered by the time the
    // constructor returns.
    XSync(d, False);
}

// Hides the window but does not destroy it; a second call changes nothing, as unmapping an
// unmapped window has no effect.
void CoveringWindow::remove() {
    auto *d = static_cast<Display *>(display_);
    if (d == nullptr || window_ == 0) return;
    XUnmapWindow(d, window_);
    XSync(d, False);
}

// Closing the connection also destroys the window, so remove need not have been called.
CoveringWindow::~CoveringWindow() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display *>(display_));
}

// ---- FullScreenRequests ----------------------------------------------------

FullScreenRequests::FullScreenRequests(const XServer &x) {
    Display *d = XOpenDisplay(x.display().c_str());
    display_ = d;
    if (d == nullptr) return;
    XSetErrorHandler(report_x_error);
    // False makes the server create the atom if no client has used the name yet, so the later
    // comparisons have a real value to work with.
    state_ = XInternAtom(d, "_NET_WM_STATE", False);
    fullscreen_ = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    // This makes the object act as the window manager: map requests and state messages sent to the
    // root now come here. The server grants the redirection to one client at a time, so a second
    // one on the same display gets an X error. The sync puts it in force before a game can be
    // started.
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
}

FullScreenRequests::~FullScreenRequests() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display *>(display_));
}

void FullScreenRequests::grant(unsigned long window, int width, int height) {
    auto *d = static_cast<Display *>(display_);
    if (d == nullptr) return;
    // Answers a request as a window manager would, with the state property and then the new
    // geometry. Replacing the property drops other states the window had. Xlib takes 32-bit items
    // as longs, so the address of an Atom fits as it is.
    Atom full = fullscreen_;
    XChangeProperty(d, window, state_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&full), 1);
    XMoveResizeWindow(d, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(d, False);
}

std::vector<long> FullScreenRequests::requests() {
    auto *d = static_cast<Display *>(display_);
    if (d == nullptr) return requests_;
    // XPending does not wait, so this takes what has arrived and returns. The list keeps growing
    // over the object's life: each call returns the earlier requests too.
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        // Because of the redirection a window stays hidden until it is mapped from here. A test
        // that holds this object has to call requests() before it can find the game's window.
        if (e.type == MapRequest) XMapWindow(d, e.xmaprequest.window);
        if (e.type != ClientMessage || e.xclient.message_type != state_) continue;
        // The message holds the action first (0 remove, 1 add, 2 toggle), then up to two states to
        // change, and full screen may be either one. A request to add it puts 1 in the list.
        const long *l = e.xclient.data.l;
        if (static_cast<unsigned long>(l[1]) == fullscreen_ ||
            static_cast<unsigned long>(l[2]) == fullscreen_)
            requests_.push_back(l[0]);
    }
    return requests_;
}

// ---- XServer ---------------------------------------------------------------

XServer::XServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe";
        return;
    }
    // With -displayfd the server picks a free display number and writes it to descriptor 3 once it
    // is ready, so tests running side by side do not collide. -noreset keeps it from resetting
    // when its last client leaves, which happens often here since Connection is so short-lived.
    pid_ = spawn(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"},
        base_environment(), {}, {}, fds[1]);
    // With the parent's copy of the write end closed, read returns 0 as soon as Xvfb dies.
    // Otherwise a failed start would use up the whole ten seconds.
    close(fds[1]);
    std::string got;
    const auto end = Clock::now() + 10s;
    // The number may come in pieces, so the newline is what marks it complete: without it a 1
    // could be the start of 12. The poll wakes every 100 ms to look at the deadline.
    while (Clock::now() < end && got.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (got.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        kill_and_reap(pid_);
        // The process is reaped, so its pid is forgotten and the destructor has nothing to signal.
        pid_ = -1;
        return;
    }
    display_number_ = std::atoi(got.c_str());
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    // SIGTERM first, which lets the server remove its lock and socket files; SIGKILL follows if it
    // has not ended after five seconds.
    kill(pid_, SIGTERM);
    if (wait_child(pid_, 5s) < 0) kill_and_reap(pid_);
}

// ---- Frame -----------------------------------------------------------------

std::string Frame::text(int row, int col, int length) const {
    // Rows and columns count from 1. The text is cut at the right edge: ten characters asked for
    // from column kCols - 2 give three, so a comparison with a longer string fails and nothing
    // past the row is read.
    std::string t;
    for (int c = col; c < col + length && c <= kCols; ++c)
        t += static_cast<char>(model.at(row, c).code);
    return t;
}

std::string Frame::dump() const {
    std::string d = "frame " + std::to_string(number) + " blink " + std::to_string(blink) +
                    " cursor " + std::to_string(cursor) + " fullscreen " +
                    std::to_string(fullscreen) + " scale " + std::to_string(scale) + " at " +
                    std::to_string(x) + "," + std::to_string(y) + " window " +
                    std::to_string(width) + "x" + std::to_string(height) + "\n";
    for (int r = 1; r <= kRows; ++r) d += text(r, 1, kCols) + "\n";
    return d;
}

// ---- Game ------------------------------------------------------------------

Game::Game(const XServer &x, const GameSetup &setup) : display_(x.display()) {
    char name[] = "/tmp/capitolium-window-XXXXXX";
    folder_ = mkdtemp(name) ? fs::path(name) : fs::temp_directory_path();
    // The files must be in place before the game starts, since the folder is its working
    // directory. Each stream is a temporary, closed and written out at the end of its statement.
    for (const auto &[file, contents] : setup.files)
        std::ofstream(folder_ / file, std::ios::binary) << contents;
    std::vector<std::string> argv = {CAPITOLIUM_BINARY};
    argv.insert(argv.end(), setup.args.begin(), setup.args.end());
    std::vector<std::string> env = base_environment();
    // Without this the game has no DISPLAY at all, because base_environment leaves it out.
    if (setup.with_display) env.push_back("DISPLAY=" + display_);
    // The two files are how the tests see the window: frame() reads the state, and frames_logged,
    // logged_at and wait_for_log read the log.
    env.push_back("CAPITOLIUM_WINDOW_STATE=" + (folder_ / "state").string());
    env.push_back("CAPITOLIUM_WINDOW_LOG=" + (folder_ / "log").string());
    env.insert(env.end(), setup.env.begin(), setup.env.end());
    // spawn sends standard output to the same file, so stderr_text() returns both.
    pid_ = spawn(argv, env, folder_, folder_ / "stderr.txt");
}

Game::~Game() {
    // A status of zero or more means the child has been reaped and its pid may already belong to
    // another process, so it is signalled only while the status is unknown.
    if (status_ < 0) kill_and_reap(pid_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

Frame Game::frame() const {
    Frame f;
    // A text that does not parse gives a default Frame with number 0, not the half-filled one.
    // Pollers simply try again.
    if (!parse_frame(read_text(folder_ / "state"), f)) return Frame{};
    return f;
}

bool Game::wait_for(const std::function<bool(const Frame &)> &test, const std::string &what,
                    std::chrono::milliseconds deadline) {
    // Looks at the state every 20 ms, so a frame shown for less time can be missed; wait for
    // something that lasts. The test function is called again for each look, also on a frame it
    // has already seen.
    const auto end = Clock::now() + deadline;
    Frame f;
    for (;;) {
        f = frame();
        if (f.number > 0 && test(f)) return true;
        if (Clock::now() > end) break;
        if (status_ < 0) {
            int s = 0;
            // A game that has ended will show nothing more, so there is no point in waiting on.
            // This waitpid reaps the child, so the status has to be stored here for wait_for_exit
            // to return it later.
            if (waitpid(pid_, &s, WNOHANG) == pid_) {
                status_ = exit_status_of(s);
                break;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the window never showed " << what << " (exit status " << status_
                  << ", standard error: " << stderr_text() << ")\n"
                  << f.dump();
    return false;
}

bool Game::wait_for_text(int row, int col, const std::string &text) {
    return wait_for(
        [&](const Frame &f) { return f.text(row, col, static_cast<int>(text.size())) == text; },
        "\"" + text + "\" at " + std::to_string(row) + "," + std::to_string(col));
}

bool Game::find_window() {
    // The window found first is kept for the life of the Game. screenshot, resize, close_window,
    // icon and set_mapped do not search for it themselves, so this, keys or type has to come
    // before them.
    if (window_ != 0) return true;
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
        Connection c(display_);
        if (c.d != nullptr) {
            Atom pid_atom = XInternAtom(c.d, "_NET_WM_PID", False);
            Window root = DefaultRootWindow(c.d), parent = 0, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(c.d, root, &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && window_ == 0; ++i) {
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, left = 0;
                    unsigned char *data = nullptr;
                    // Top-level windows are told apart by the process id their owner put on them;
                    // one without the property leaves data null. A 32-bit item arrives as an
                    // unsigned long, even where a long has 64 bits, hence the cast.
                    if (XGetWindowProperty(c.d, children[i], pid_atom, 0, 1, False, XA_CARDINAL,
                                           &type, &format, &items, &left, &data) == Success &&
                        data != nullptr && items == 1 && format == 32 &&
                        static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid_) {
                        XWindowAttributes a;
                        // A window not yet viewable is left for the next round: setting the
                        // keyboard focus on it would be an X error.
                        if (XGetWindowAttributes(c.d, children[i], &a) && a.map_state == IsViewable)
                            window_ = children[i];
                    }
                    if (data) XFree(data);
                }
                if (children) XFree(children);
            }
        }
        if (window_ != 0) return true;
        std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the game's window never appeared; standard error: " << stderr_text();
    return false;
}

void Game::keys(const std::vector<std::string> &names) {
    if (!find_window()) return;
    // The keys go to whichever window has the focus, so xdotool first sets it and waits until it
    // has moved. There are 40 ms between keys.
    std::vector<std::string> argv = {"xdotool", "windowfocus", "--sync", std::to_string(window_),
                                     "key",     "--delay",     "40"};
    argv.insert(argv.end(), names.begin(), names.end());
    EXPECT_EQ(run_quietly(argv, {"DISPLAY=" + display_}), 0) << "xdotool";
}

void Game::type(const std::string &text) {
    if (!find_window()) return;
    // The text is one argument with no shell in between, so spaces and quotes in it are typed as
    // they are.
    EXPECT_EQ(run_quietly({"xdotool", "windowfocus", "--sync", std::to_string(window_), "type",
                           "--delay", "40", text},
                          {"DISPLAY=" + display_}),
              0)
        << "xdotool";
}

Image Game::screenshot() const {
    Image out;
    Connection c(display_);
    if (c.d == nullptr || window_ == 0) return out;
    XWindowAttributes a;
    if (!XGetWindowAttributes(c.d, window_, &a)) return out;
    XImage *image = XGetImage(c.d, window_, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) return out;
    // Counts the zero bits below a colour's mask: 0xff0000 gives 16, 0xff00 gives 8, 0xff gives 0.
    // An empty mask gives 0 instead of looping for ever.
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(image->red_mask), gs = shift(image->green_mask),
              bs = shift(image->blue_mask);
    out.width = a.width;
    out.height = a.height;
    // Three bytes for each pixel, row after row with no padding, which is the layout write_png
    // expects.
    out.rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
    std::size_t at = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            // Cut out by mask and shift, since the byte order is the server's choice. With red in
            // the high byte, 0x123456 gives 0x12, 0x34 and 0x56. The masks have eight bits on the
            // 24-bit screen XServer asks for.
            out.rgb[at++] = static_cast<std::uint8_t>((p & image->red_mask) >> rs);
            out.rgb[at++] = static_cast<std::uint8_t>((p & image->green_mask) >> gs);
            out.rgb[at++] = static_cast<std::uint8_t>((p & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return out;
}

void Game::close_window() const {
    Connection c(display_);
    if (c.d == nullptr || window_ == 0) return;
    XEvent e{};
    // The message a window manager sends when the close button is pressed. The window is not
    // destroyed from here: the game receives the request and ends by itself. With no event mask it
    // goes to the client that created the window.
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.d, window_, False, NoEventMask, &e);
    XSync(c.d, False);
}

void Game::resize(int width, int height) const {
    Connection c(display_);
    if (c.d == nullptr || window_ == 0) return;
    // At the top left, so that the whole window is on the screen to be read back.
    XMoveResizeWindow(c.d, window_, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    // The server has the new size after this, but the game may not have drawn at it yet; wait for
    // a frame with the new width before a screenshot.
    XSync(c.d, False);
}

Image Game::icon() const {
    Image out;
    Connection c(display_);
    if (c.d == nullptr || window_ == 0) return out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(c.d, window_, XInternAtom(c.d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return out;
    // 32-bit items arrive as longs: width, height, then ARGB pixels.
    const auto *items = reinterpret_cast<const unsigned long *>(data);
    // The property may hold several icons one after the other, so it may be longer than the first
    // one, which is the one taken. A 16 by 16 icon needs 16 * 16 + 2 = 258 items; a shorter
    // property leaves the image empty.
    if (format == 32 && count >= 2 && items[0] * items[1] + 2 <= count) {
        out.width = static_cast<int>(items[0]);
        out.height = static_cast<int>(items[1]);
        out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
        for (std::size_t i = 0; i < static_cast<std::size_t>(out.width) * out.height; ++i) {
            const unsigned long argb = items[2 + i];
            // The casts keep the low byte and the alpha is dropped: 0xff102030 gives 0x10, 0x20
            // and 0x30.
            out.rgb[i * 3] = static_cast<std::uint8_t>(argb >> 16);
            out.rgb[i * 3 + 1] = static_cast<std::uint8_t>(argb >> 8);
            out.rgb[i * 3 + 2] = static_cast<std::uint8_t>(argb);
        }
    }
    XFree(data);
    return out;
}

void Game::set_mapped(bool mapped) const {
    // Hiding a window does not change its id, so window_ stays good for showing it again.
    Connection c(display_);
    if (c.d == nullptr || window_ == 0) return;
    if (mapped)
        XMapWindow(c.d, window_);
    else
        XUnmapWindow(c.d, window_);
    XSync(c.d, False);
}

int Game::frames_logged() const {
    // Counts from the log, which also has the frames that came and went between two looks at the
    // state file.
    std::istringstream in(read_text(folder_ / "log"));
    std::string line;
    int frames = 0;
    while (std::getline(in, line))
        if (line.rfind("frame ", 0) == 0) ++frames;
    return frames;
}

// A line is a name, a moment and a number: for "frame 1234.5 7", asking for frame 7 returns
// 1234.5. The first match counts. The log is read once with no waiting, so the line must already
// be there; otherwise the result is -1.
double Game::logged_at(const std::string &what, unsigned long n) const {
    std::istringstream in(read_text(folder_ / "log"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        double at = 0;
        unsigned long number = 0;
        if (words >> name >> at >> number && name == what && number == n) return at;
    }
    return -1;
}

bool Game::wait_for_log(const std::string &line) const {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        std::istringstream in(read_text(folder_ / "log"));
        std::string l;
        // The start of a line is enough, so a caller can leave out the moment and what follows.
        // The log is read from its beginning each round, so a line written before the call counts
        // too.
        while (std::getline(in, l))
            if (l.rfind(line, 0) == 0) return true;
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "no line \"" << line << "\" in the window's log";
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

void Game::signal(int sig) const {
    // For a game whose exit status has not been collected: after that the pid may belong to
    // another process.
    kill(pid_, sig);
}

int Game::wait_for_exit(std::chrono::milliseconds deadline) {
    // A child can be waited for once, so a status already collected, here or in wait_for, is
    // returned again. At the deadline the result is -1 and the game runs on; the call may be
    // repeated, and the destructor kills what is left.
    if (status_ >= 0) return status_;
    status_ = wait_child(pid_, deadline);
    return status_;
}

std::string Game::stderr_text() const {
    return read_text(folder_ / "stderr.txt");
}

// ---- Helpers ---------------------------------------------------------------

int run_quietly(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                std::string *stderr_text, std::chrono::milliseconds deadline) {
    std::vector<std::string> all = base_environment();
    all.insert(all.end(), env.begin(), env.end());
    char name[] = "/tmp/capitolium-run-XXXXXX";
    int fd = mkstemp(name);
    // mkstemp is used for the unique name; spawn opens the file again by that name for both
    // outputs of the program.
    if (fd >= 0) close(fd);
    pid_t pid = spawn(argv, all, {}, name);
    int status = wait_child(pid, deadline);
    // A program still running at the deadline is killed, and the caller gets -1.
    if (status < 0) kill_and_reap(pid);
    if (stderr_text) *stderr_text = read_text(name);
    unlink(name);
    return status;
}

namespace {

void chunk(std::string &png, const char *type, const std::string &data) {
    // A PNG chunk is a length, a type of four letters, the data and a checksum. The length counts
    // the data alone, while the checksum covers type and data, hence the joined body.
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    for (int i = 3; i >= 0; --i) png += static_cast<char>(n >> (8 * i));
    std::string body = std::string(type, 4) + data;
    png += body;
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size())));
    for (int i = 3; i >= 0; --i) png += static_cast<char>(crc >> (8 * i));
}

// Highest byte first, as PNG wants it whatever the machine's own order: 640 becomes 00 00 02 80.
std::string be32(std::uint32_t v) {
    std::string s;
    for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
    return s;
}

} // namespace

bool write_png(const fs::path &path, const Image &image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        // PNG puts a filter byte before each row, so a row 640 pixels wide takes 1 + 640 * 3 =
        // 1921 bytes.
        raw += '\0'; // no filter
        raw.append(reinterpret_cast<const char *>(image.rgb.data()) +
                       static_cast<std::size_t>(y) * image.width * 3,
                   static_cast<std::size_t>(image.width) * 3);
    }
    // The room needed in the worst case. compress2 changes size to the length really used, and the
    // string is cut to that before it becomes a chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                  reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()),
                  9) != Z_OK)
        return false;
    packed.resize(size);
    std::string png = "\x89PNG\r\n\x1a\n";
    // Width and height, then 8 bits a channel, colour type 2 (RGB), and zeros for compression,
    // filter and interlace: 13 bytes. The explicit 5 is needed because the string would otherwise
    // end at its first zero.
    chunk(png, "IHDR",
          be32(static_cast<std::uint32_t>(image.width)) +
              be32(static_cast<std::uint32_t>(image.height)) + std::string("\x08\x02\0\0\0", 5));
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << png;
    return static_cast<bool>(out);
}

// ---- Compositor --------------------------------------------------------------

Compositor::Compositor(const XServer &x) {
    char name[] = "/tmp/capitolium-wayland-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        error_ = "no runtime folder";
        return;
    }
    runtime_ = name;
    // The process id in the name keeps test programs that run at the same time apart.
    socket_ = "capitolium-" + std::to_string(getpid());
    std::vector<std::string> env = base_environment();
    env.push_back("DISPLAY=" + x.display());
    env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
    // Weston runs nested, its output a window on the X server given, so that server must be
    // running before this and outlive it. An idle time of 0 keeps it from blanking its screen
    // during a long test.
    pid_ = spawn({"weston", "--backend=x11-backend.so", "--socket=" + socket_, "--width=1280",
                  "--height=900", "--idle-time=0"},
                 env, runtime_, runtime_ / "weston.log");
    const auto end = Clock::now() + kDeadline;
    // The socket's appearance in the runtime folder is the sign that clients can connect.
    while (!fs::exists(runtime_ / socket_)) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_ || Clock::now() > end) {
            error_ = "weston did not start: " + read_text(runtime_ / "weston.log");
            kill_and_reap(pid_);
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

Compositor::~Compositor() {
    // The compositor goes first, since its socket and log are in the folder removed next.
    kill_now();
    std::error_code ignored;
    if (!runtime_.empty()) fs::remove_all(runtime_, ignored);
}

std::vector<std::string> Compositor::client_variables() const {
    // A client needs both: the socket's name is looked up in the runtime folder.
    return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.string()};
}

void Compositor::kill_now() {
    // SIGKILL leaves weston no chance to say goodbye, so its clients see the connection break.
    // Setting the pid to -1 makes a second call, such as the destructor's, do nothing.
    kill_and_reap(pid_);
    pid_ = -1;
}

} // namespace cap::window_test
