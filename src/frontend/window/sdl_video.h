// SPDX-License-Identifier: MIT
// SDL's video and events, loaded from its shared library at run time as the
// speaker loads SDL's audio: the game starts in a terminal without SDL, and a
// machine without SDL gets a clear message instead of a program that cannot
// start. The few SDL 2 types and functions the window uses are declared here as
// SDL 2 defines them; where SDL's headers are installed, the build checks these
// declarations against them.
#pragma once
#include <cstdint>

namespace cap {

namespace sdlv {

struct Window;
struct Palette;

struct Rect {
    int x, y, w, h;
};

struct PixelFormat {
    std::uint32_t format;
    Palette *palette;
    std::uint8_t BitsPerPixel;
    std::uint8_t BytesPerPixel;
    // (more fields follow that the window does not read)
};

struct Surface {
    std::uint32_t flags;
    PixelFormat *format;
    int w, h;
    int pitch;
    void *pixels;
    // (more fields follow that the window does not read)
};

struct Keysym {
    int scancode;
    std::int32_t sym;
    std::uint16_t mod;
    std::uint32_t unused;
};

struct KeyboardEvent {
    std::uint32_t type;
    std::uint32_t timestamp;
    std::uint32_t windowID;
    std::uint8_t state;
    std::uint8_t repeat;
    std::uint8_t padding2;
    std::uint8_t padding3;
    Keysym keysym;
};

struct TextInputEvent {
    std::uint32_t type;
    std::uint32_t timestamp;
    std::uint32_t windowID;
    char text[32];
};

struct WindowEvent {
    std::uint32_t type;
    std::uint32_t timestamp;
    std::uint32_t windowID;
    std::uint8_t event;
    std::uint8_t padding1;
    std::uint8_t padding2;
    std::uint8_t padding3;
    std::int32_t data1;
    std::int32_t data2;
};

// What SDL tells of a window's place in the display system. The caller names
// the SDL version it was written for; on X11 SDL fills in the display and the
// window's X id (and perhaps more of the union, which has room).
struct SysWMInfo {
    std::uint8_t major, minor, patch;
    int subsystem;
    union {
        struct {
            void *display;
            unsigned long window;
        } x11;
        struct {
            void *display; // the wl_display
            void *surface;
        } wl;
        std::uint8_t dummy[64];
    } info;
};
constexpr int kSysWMX11 = 2;
constexpr int kSysWMWayland = 6;

union Event {
    std::uint32_t type;
    KeyboardEvent key;
    TextInputEvent text;
    WindowEvent window;
    std::uint8_t padding[56];
};

constexpr std::uint32_t kInitVideo = 0x00000020u;
constexpr std::uint32_t kWindowFullscreen = 0x00000001u;
constexpr std::uint32_t kWindowResizable = 0x00000020u;
constexpr std::uint32_t kWindowFullscreenDesktop = 0x00001001u;
constexpr int kWindowPosCentered = 0x2FFF0000;
// Four bytes a pixel in the order red, green, blue, alpha in memory.
constexpr std::uint32_t kPixelFormatRgba32 = 0x16762004u;

constexpr std::uint32_t kQuit = 0x100;
constexpr std::uint32_t kWindowEvent = 0x200;
constexpr std::uint32_t kKeyDown = 0x300;
constexpr std::uint32_t kTextInput = 0x303;
constexpr std::uint32_t kUserEvent = 0x8000;

constexpr std::uint32_t kAudioDeviceAdded = 0x1100;
constexpr std::uint32_t kAudioDeviceRemoved = 0x1101;
constexpr int kIgnore = 0;

constexpr std::uint8_t kWindowEventShown = 1;
constexpr std::uint8_t kWindowEventHidden = 2;
constexpr std::uint8_t kWindowEventExposed = 3;
constexpr std::uint8_t kWindowEventSizeChanged = 6;
constexpr std::uint8_t kWindowEventMinimized = 7;
constexpr std::uint8_t kWindowEventMaximized = 8;
constexpr std::uint8_t kWindowEventRestored = 9;
constexpr std::uint8_t kWindowEventClose = 14;

constexpr std::uint16_t kModShift = 0x0003;
constexpr std::uint16_t kModCtrl = 0x00c0;
constexpr std::uint16_t kModLeftAlt = 0x0100;
constexpr std::uint16_t kModAlt = 0x0300;
constexpr std::uint16_t kModNum = 0x1000;

constexpr const char *kHintNoSignalHandlers = "SDL_NO_SIGNAL_HANDLERS";
constexpr const char *kHintAllowScreensaver = "SDL_VIDEO_ALLOW_SCREENSAVER";
constexpr const char *kHintBypassCompositor = "SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR";
constexpr const char *kHintAppName = "SDL_APP_NAME";
constexpr const char *kHintFramebufferAcceleration = "SDL_FRAMEBUFFER_ACCELERATION";
constexpr const char *kHintVideoDriver = "SDL_VIDEODRIVER";

// The functions the window calls, found in the loaded library.
struct Video {
    int (*InitSubSystem)(std::uint32_t flags);
    void (*QuitSubSystem)(std::uint32_t flags);
    const char *(*GetError)();
    const char *(*GetCurrentVideoDriver)();
    int (*SetHint)(const char *name, const char *value);
    int (*GetDisplayUsableBounds)(int display, Rect *rect);
    int (*GetDisplayBounds)(int display, Rect *rect);
    int (*GetWindowDisplayIndex)(Window *window);
    void (*GetWindowSize)(Window *window, int *w, int *h);
    Window *(*CreateWindow)(const char *title, int x, int y, int w, int h, std::uint32_t flags);
    void (*DestroyWindow)(Window *window);
    void (*SetWindowMinimumSize)(Window *window, int w, int h);
    int (*SetWindowFullscreen)(Window *window, std::uint32_t flags);
    std::uint32_t (*GetWindowFlags)(Window *window);
    Surface *(*GetWindowSurface)(Window *window);
    int (*UpdateWindowSurface)(Window *window);
    int (*UpdateWindowSurfaceRects)(Window *window, const Rect *rects, int count);
    std::uint32_t (*MapRGB)(const PixelFormat *format, std::uint8_t r, std::uint8_t g,
                            std::uint8_t b);
    int (*WaitEventTimeout)(Event *event, int timeout);
    int (*PollEvent)(Event *event);
    int (*PushEvent)(Event *event);
    void (*StartTextInput)();
    void (*StopTextInput)();
    std::uint8_t (*EventState)(std::uint32_t type, int state);
    Surface *(*CreateRGBSurfaceWithFormatFrom)(void *pixels, int width, int height, int depth,
                                               int pitch, std::uint32_t format);
    void (*FreeSurface)(Surface *surface);
    void (*SetWindowIcon)(Window *window, Surface *icon);
    int (*GetWindowWMInfo)(Window *window, SysWMInfo *info);
    void (*SetWindowTitle)(Window *window, const char *title);
    void (*SetWindowSize)(Window *window, int w, int h);
    void (*GetWindowPosition)(Window *window, int *x, int *y);
    void (*SetWindowPosition)(Window *window, int x, int y);
    int (*GetWindowBordersSize)(Window *window, int *top, int *left, int *bottom, int *right);
};

} // namespace sdlv

// The name of the library loaded (for messages).
const char *sdl_video_library();

// SDL's video functions, the library loaded the first time; nullptr when it
// is not installed (or lacks one of them).
const sdlv::Video *load_sdl_video();

} // namespace cap
