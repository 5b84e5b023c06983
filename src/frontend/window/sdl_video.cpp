// SPDX-License-Identifier: MIT
// Loading SDL's video.
#include "frontend/window/sdl_video.h"

#include <cstddef>
#include <mutex>
#include <string>

#include "frontend/audio/sdl_loader.h"

#ifdef CAPITOLIUM_SDL_HEADERS
#include <SDL.h>
#include <string_view>
#include <type_traits>
#endif

namespace cap {

namespace {

#ifdef CAPITOLIUM_SDL_HEADERS
// The declarations in sdl_video.h against SDL's own.
#define CAP_SAME_OFFSET(ours, theirs, field)                                                       \
    static_assert(offsetof(sdlv::ours, field) == offsetof(theirs, field))
// Finds SDL 2's video functions in the shared library at run time and hands out one table of
// pointers to them. Where SDL's headers are available, compile-time checks first hold the
// hand-written types, constants and some signatures against SDL's own, so that a mismatch stops
// the build instead of corrupting memory later. load_sdl_video takes the library from the audio
// loader, looks the names up into a local table and publishes it in the shared Loader only when it
// is complete. A mutex guards that state, and a pointer once handed out stays valid until the
// process ends.
static_assert(sizeof(sdlv::Rect) == sizeof(SDL_Rect));
CAP_SAME_OFFSET(Rect, SDL_Rect, x);
CAP_SAME_OFFSET(Rect, SDL_Rect, y);
CAP_SAME_OFFSET(Rect, SDL_Rect, w);
CAP_SAME_OFFSET(Rect, SDL_Rect, h);
// PixelFormat and Surface have no size check because sdlv declares only their leading fields. They
// are good only behind pointers that SDL returns: one created or copied here would be shorter than
// SDL's own.
CAP_SAME_OFFSET(PixelFormat, SDL_PixelFormat, format);
CAP_SAME_OFFSET(PixelFormat, SDL_PixelFormat, palette);
CAP_SAME_OFFSET(PixelFormat, SDL_PixelFormat, BitsPerPixel);
CAP_SAME_OFFSET(PixelFormat, SDL_PixelFormat, BytesPerPixel);
CAP_SAME_OFFSET(Surface, SDL_Surface, flags);
CAP_SAME_OFFSET(Surface, SDL_Surface, format);
CAP_SAME_OFFSET(Surface, SDL_Surface, w);
CAP_SAME_OFFSET(Surface, SDL_Surface, h);
CAP_SAME_OFFSET(Surface, SDL_Surface, pitch);
CAP_SAME_OFFSET(Surface, SDL_Surface, pixels);
static_assert(sizeof(sdlv::Keysym) == sizeof(SDL_Keysym));
CAP_SAME_OFFSET(Keysym, SDL_Keysym, scancode);
CAP_SAME_OFFSET(Keysym, SDL_Keysym, sym);
CAP_SAME_OFFSET(Keysym, SDL_Keysym, mod);
// sdlv writes plain int where SDL has these two enums, in Keysym and in the results of functions
// such as SetHint, so the sizes must agree.
static_assert(sizeof(SDL_Scancode) == sizeof(int) && sizeof(SDL_bool) == sizeof(int));
static_assert(sizeof(sdlv::KeyboardEvent) == sizeof(SDL_KeyboardEvent));
CAP_SAME_OFFSET(KeyboardEvent, SDL_KeyboardEvent, type);
CAP_SAME_OFFSET(KeyboardEvent, SDL_KeyboardEvent, windowID);
CAP_SAME_OFFSET(KeyboardEvent, SDL_KeyboardEvent, repeat);
CAP_SAME_OFFSET(KeyboardEvent, SDL_KeyboardEvent, keysym);
static_assert(sizeof(sdlv::TextInputEvent) == sizeof(SDL_TextInputEvent));
CAP_SAME_OFFSET(TextInputEvent, SDL_TextInputEvent, text);
static_assert(sizeof(sdlv::WindowEvent) == sizeof(SDL_WindowEvent));
CAP_SAME_OFFSET(WindowEvent, SDL_WindowEvent, event);
CAP_SAME_OFFSET(WindowEvent, SDL_WindowEvent, data1);
CAP_SAME_OFFSET(WindowEvent, SDL_WindowEvent, data2);
// SDL fills a whole SDL_Event in the caller's object, so a smaller union here would let
// WaitEventTimeout and PollEvent write past its end.
static_assert(sizeof(sdlv::Event) == sizeof(SDL_Event));
#undef CAP_SAME_OFFSET
static_assert(sdlv::kInitVideo == SDL_INIT_VIDEO);
// The hints are compared as string_view because == on two char pointers would compare addresses,
// not text.
static_assert(std::string_view(sdlv::kHintFramebufferAcceleration) ==
              SDL_HINT_FRAMEBUFFER_ACCELERATION);
static_assert(std::string_view(sdlv::kHintVideoDriver) == SDL_HINT_VIDEODRIVER);
static_assert(std::string_view(sdlv::kHintAllowScreensaver) == SDL_HINT_VIDEO_ALLOW_SCREENSAVER);
static_assert(std::string_view(sdlv::kHintBypassCompositor) ==
              SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR);
static_assert(std::string_view(sdlv::kHintAppName) == SDL_HINT_APP_NAME);
static_assert(std::string_view(sdlv::kHintNoSignalHandlers) == SDL_HINT_NO_SIGNAL_HANDLERS);
static_assert(sdlv::kWindowFullscreen == SDL_WINDOW_FULLSCREEN);
static_assert(sdlv::kWindowResizable == SDL_WINDOW_RESIZABLE);
static_assert(sdlv::kWindowFullscreenDesktop == SDL_WINDOW_FULLSCREEN_DESKTOP);
// The cast is there because SDL's macro is unsigned, while CreateWindow takes its positions as
// int; 0x2FFF0000 fits in both.
static_assert(sdlv::kWindowPosCentered == static_cast<int>(SDL_WINDOWPOS_CENTERED));
static_assert(sdlv::kPixelFormatRgba32 == SDL_PIXELFORMAT_RGBA32);
static_assert(sdlv::kQuit == SDL_QUIT && sdlv::kWindowEvent == SDL_WINDOWEVENT);
static_assert(sdlv::kKeyDown == SDL_KEYDOWN && sdlv::kTextInput == SDL_TEXTINPUT);
static_assert(sdlv::kUserEvent == SDL_USEREVENT);
static_assert(sdlv::kAudioDeviceAdded == SDL_AUDIODEVICEADDED);
static_assert(sdlv::kAudioDeviceRemoved == SDL_AUDIODEVICEREMOVED && sdlv::kIgnore == SDL_IGNORE);
static_assert(sdlv::kWindowEventShown == SDL_WINDOWEVENT_SHOWN);
static_assert(sdlv::kWindowEventHidden == SDL_WINDOWEVENT_HIDDEN);
static_assert(sdlv::kWindowEventMinimized == SDL_WINDOWEVENT_MINIMIZED);
static_assert(sdlv::kWindowEventMaximized == SDL_WINDOWEVENT_MAXIMIZED);
static_assert(sdlv::kWindowEventRestored == SDL_WINDOWEVENT_RESTORED);
static_assert(sdlv::kWindowEventExposed == SDL_WINDOWEVENT_EXPOSED);
static_assert(sdlv::kWindowEventSizeChanged == SDL_WINDOWEVENT_SIZE_CHANGED);
static_assert(sdlv::kWindowEventClose == SDL_WINDOWEVENT_CLOSE);
static_assert(sdlv::kModShift == KMOD_SHIFT && sdlv::kModCtrl == KMOD_CTRL);
static_assert(sdlv::kModLeftAlt == KMOD_LALT && sdlv::kModAlt == KMOD_ALT);
static_assert(sdlv::kModNum == KMOD_NUM);
#define CAP_SAME_TYPE(field, function)                                                             \
    static_assert(std::is_same_v<decltype(sdlv::Video::field), decltype(&function)>)
// Only signatures free of SDL's own types can be compared this way. A function taking sdlv::Window
// differs in type from one taking SDL_Window, and SetHint returns int here but SDL_bool there, so
// is_same_v would reject them although the calls match.
CAP_SAME_TYPE(InitSubSystem, SDL_InitSubSystem);
CAP_SAME_TYPE(QuitSubSystem, SDL_QuitSubSystem);
CAP_SAME_TYPE(GetError, SDL_GetError);
CAP_SAME_TYPE(GetCurrentVideoDriver, SDL_GetCurrentVideoDriver);
CAP_SAME_TYPE(StartTextInput, SDL_StartTextInput);
CAP_SAME_TYPE(StopTextInput, SDL_StopTextInput);
CAP_SAME_TYPE(EventState, SDL_EventState);
#undef CAP_SAME_TYPE
#endif

// `video` is written once, under the mutex, and `loaded` turns true only after that. Since nothing
// changes the table afterwards, callers may read it through the returned pointer without the lock.
struct Loader {
    std::mutex mutex;
    bool loaded = false;
    sdlv::Video video{};
};

Loader &loader() {
    // Allocated once and never deleted, so no destructor runs at exit and a thread still running
    // then can go on using the mutex and the table. The language makes this first initialisation
    // safe between threads.
    static Loader *l = new Loader;
    return *l;
}

// The pointer's type is deduced from the Video field passed in, so nothing checks that the name in
// the string belongs to that field: a wrong pair compiles and goes wrong only when called.
template <class Function> bool find(void *library, const char *name, Function &function) {
    return find_sdl_function(library, name, function);
}

} // namespace

const char *sdl_video_library() {
    return sdl_library_name();
}

// The lock is held through the whole lookup, so of two threads that call first together one does
// the work and the other finds it done. A failure is not remembered: `loaded` stays false and the
// next call tries again.
const sdlv::Video *load_sdl_video() {
    Loader &l = loader();
    std::lock_guard lock(l.mutex);
    if (l.loaded) return &l.video;
    // The one copy the speaker loads too, kept for the rest of the run.
    void *library = sdl_library();
    if (!library) return nullptr;
    // Filled apart from l.video, so a lookup that stops halfway leaves the shared table untouched;
    // the braces set every pointer to null first.
    sdlv::Video v{};
    // The chain stops at the first name not found: without SDL_SetHint, four pointers are set, the
    // rest stay null and the whole table is dropped. A field added to Video needs a line here too,
    // or it stays null while loading still reports success.
    const bool complete =
        find(library, "SDL_InitSubSystem", v.InitSubSystem) &&
        find(library, "SDL_QuitSubSystem", v.QuitSubSystem) &&
        find(library, "SDL_GetError", v.GetError) &&
        find(library, "SDL_GetCurrentVideoDriver", v.GetCurrentVideoDriver) &&
        find(library, "SDL_SetHint", v.SetHint) &&
        find(library, "SDL_GetDisplayUsableBounds", v.GetDisplayUsableBounds) &&
        find(library, "SDL_GetDisplayBounds", v.GetDisplayBounds) &&
        find(library, "SDL_GetWindowDisplayIndex", v.GetWindowDisplayIndex) &&
        find(library, "SDL_GetWindowSize", v.GetWindowSize) &&
        find(library, "SDL_CreateWindow", v.CreateWindow) &&
        find(library, "SDL_DestroyWindow", v.DestroyWindow) &&
        find(library, "SDL_SetWindowMinimumSize", v.SetWindowMinimumSize) &&
        find(library, "SDL_SetWindowFullscreen", v.SetWindowFullscreen) &&
        find(library, "SDL_GetWindowFlags", v.GetWindowFlags) &&
        find(library, "SDL_GetWindowSurface", v.GetWindowSurface) &&
        find(library, "SDL_UpdateWindowSurface", v.UpdateWindowSurface) &&
        find(library, "SDL_UpdateWindowSurfaceRects", v.UpdateWindowSurfaceRects) &&
        find(library, "SDL_MapRGB", v.MapRGB) &&
        find(library, "SDL_WaitEventTimeout", v.WaitEventTimeout) &&
        find(library, "SDL_PollEvent", v.PollEvent) &&
        find(library, "SDL_PushEvent", v.PushEvent) &&
        find(library, "SDL_StartTextInput", v.StartTextInput) &&
        find(library, "SDL_StopTextInput", v.StopTextInput) &&
        find(library, "SDL_EventState", v.EventState) &&
        find(library, "SDL_CreateRGBSurfaceWithFormatFrom", v.CreateRGBSurfaceWithFormatFrom) &&
        find(library, "SDL_FreeSurface", v.FreeSurface) &&
        find(library, "SDL_SetWindowIcon", v.SetWindowIcon) &&
        find(library, "SDL_GetWindowWMInfo", v.GetWindowWMInfo) &&
        find(library, "SDL_SetWindowTitle", v.SetWindowTitle) &&
        find(library, "SDL_SetWindowSize", v.SetWindowSize) &&
        find(library, "SDL_GetWindowPosition", v.GetWindowPosition) &&
        find(library, "SDL_SetWindowPosition", v.SetWindowPosition) &&
        find(library, "SDL_GetWindowBordersSize", v.GetWindowBordersSize);
    if (!complete) return nullptr;
    l.video = v;
    l.loaded = true;
    // Every successful call returns this same address.
    return &l.video;
}

} // namespace cap
