// SPDX-License-Identifier: MIT
#include "frontend/window/x11_watch.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace cap {

namespace {

// The X library SDL loads (the same copy).
void *x11_library() {
    static void *x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    return x11;
}

template <typename F> F x11_function(const char *name) {
    void *x11 = x11_library();
    return x11 != nullptr ? reinterpret_cast<F>(dlsym(x11, name)) : nullptr;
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

// Xlib's report of a failed request, as Xlib defines it.
struct XErrorReport {
    int type;
    void *display;
    unsigned long resource;
    unsigned long serial;
    unsigned char error_code, request_code, minor_code;
};
using XErrorHandler = int (*)(void *, XErrorReport *);

// Set once, before SDL starts, and read only by Xlib's handlers.
std::string watched_display;
XErrorHandler xlib_error_handler = nullptr;

// Xlib ends the program itself when the X server goes away, with lines of
// its own; the game says it in one line with its own status instead.
int display_gone(void *) {
    std::fprintf(stderr, "capitolium: the window's display went away (%s)\n",
                 watched_display.c_str());
    _exit(1);
}

// SDL wakes its own event wait by sending an event to the window through a
// second connection; the server may take the window's destruction from the
// first connection before that event, and then refuses it. Harmless: the
// wait it was to end is over. Every other error goes to Xlib's handler.
int x_error(void *display, XErrorReport *report) {
    constexpr unsigned char kBadWindow = 3, kSendEvent = 25;
    if (report->error_code == kBadWindow && report->request_code == kSendEvent) return 0;
    return xlib_error_handler != nullptr ? xlib_error_handler(display, report) : 0;
}

} // namespace

void take_x_errors() {
    const char *x = std::getenv("DISPLAY");
    if (x == nullptr || *x == '\0') return;
    watched_display = std::string("DISPLAY=") + x;
    using IoHandler = int (*)(void *);
    if (auto set_io = x11_function<IoHandler (*)(IoHandler)>("XSetIOErrorHandler"))
        set_io(display_gone);
    if (auto set = x11_function<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler"))
        xlib_error_handler = set(x_error);
}

bool CoverageWatch::start(void *sdl_display, unsigned long x_window) {
    auto name = x11_function<char *(*)(void *)>("XDisplayString");
    auto open = x11_function<void *(*)(const char *)>("XOpenDisplay");
    auto select = x11_function<int (*)(void *, unsigned long, long)>("XSelectInput");
    pending_ = x11_function<int (*)(void *)>("XPending");
    next_event_ = x11_function<int (*)(void *, void *)>("XNextEvent");
    sync_ = x11_function<int (*)(void *, int)>("XSync");
    close_ = x11_function<int (*)(void *)>("XCloseDisplay");
    if (!name || !open || !select || !pending_ || !next_event_ || !sync_ || !close_) return false;
    display_ = open(name(sdl_display));
    if (display_ == nullptr) return false;
    constexpr long kVisibilityChangeMask = 1L << 16;
    select(display_, x_window, kVisibilityChangeMask);
    sync_(display_, 0);
    return true;
}

void CoverageWatch::stop() {
    if (display_ != nullptr) close_(display_);
    *this = CoverageWatch{};
}

bool CoverageWatch::covered_now() {
    if (display_ == nullptr) return false;
    if (ask_) sync_(display_, 0);
    ask_ = false;
    constexpr int kVisibilityNotify = 15, kFullyObscured = 2;
    while (pending_(display_) > 0) {
        XEventRoom e;
        next_event_(display_, &e);
        if (e.type == kVisibilityNotify) covered_ = e.visibility.state == kFullyObscured;
    }
    return covered_;
}

} // namespace cap
